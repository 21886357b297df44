// Point matrices painted by their document: the grid coloured by the codes
// of its elements (own colours, palette colours by height, codes left
// alone), the choice between the grid and point squares by density, point
// squares landing in the picture given (cut at its edges, nothing in the
// paint context's own picture, nothing outside), the host's stop after
// the first block, white block outlines on screen pictures, empty and
// closed chains and unusable pictures; the grid and the point squares in a
// view turned by 90 degrees as the unturned picture turned.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "document/doc_fixture.h"
#include "document/kst_doclist.h"
#include "document/kst_kestrum.h"
#include "document/kst_mtdshow.h"
#include "document/kst_paintview.h"
#include "foundation/kst_font_table.h"
#include "foundation/kst_processors.h"
#include "kstmap/pictures.h"
#include "kstmap/view.h"
#include "matrix/kst_mtd.h"
#include "matrix/kst_mtr.h"
#include "objects/kst_dataedit.h"
#include "platform/kst_time.h"
#include "render/kst_layer_paint.h"
#include "render/kst_paint_control.h"

namespace kst::test {
namespace {

constexpr double kSouth = 5000, kWest = 7000;
constexpr int kColumns = 192, kRows = 128;
constexpr double kNorth = kSouth + kRows;
constexpr uint32_t kBackground = 0xFFFFFF;  // the paint context's own picture before layers
constexpr COLORREF kRed = 0x0000FF, kBlue = 0xFF0000;

// COLORREF (red low) as a picture pixel (blue low).
uint32_t PixelOf(COLORREF c) { return (c & 0xFF00) | ((c & 0xFF) << 16) | ((c >> 16) & 0xFF); }

// The grid's codes by element row: 0 own red, 1 by height, -1 empty, 5
// beyond the code count; heights 100 + column metres.
int32_t GridCode(int r) { return r < 32 ? 0 : r < 64 ? 1 : r < 96 ? -1 : 5; }

class MtdShow : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    processors_ = SetProcessorNumber(1);
  }
  void TearDown() override {
    for (HMAP h : handles_) mapCloseData(h);
    SetProcessorNumber(processors_);
    DocumentTest::TearDown();
  }
  // A point matrix of 1 m elements in blocks of 64 with codes 0 (red), 1
  // (by height) and 2 (blue), the points given and the density.
  std::string PointMatrix(const std::string& name, const std::vector<XYZC>& points, double density,
                          double borderColumn) {
    const std::string path = dir_.file(name);
    BUILDMTL b{};
    b.Length = 160;
    b.X1 = kSouth;
    b.Y1 = kWest;
    b.X2 = kNorth;
    b.Y2 = kWest + kColumns;
    b.ElementInPlane = 1;
    b.LayerCount = 1;
    b.HeightSizeBytes = 4;
    b.LayerSizeBytes = 4;
    b.Scale = 10000;
    b.BlockSide = 64;
    b.CodeCount = 3;
    TMtd m;
    std::vector<int> capacities(size_t(kRows / 8) * (kColumns / 8), 8);
    EXPECT_EQ(m.CreateByBlockPointCount(U(path).c_str(), &b, capacities.data(), nullptr), 1);
    for (int br = 0; br < m.BlockStringCount(); ++br)
      for (int bc = 0; bc < m.BlockColumnCount(); ++bc) {
        const int w = m.CurrentBlockWidth(bc), h = m.CurrentBlockHeight(br);
        std::vector<char> block(size_t(w) * h * 8, 0);
        for (int r = 0; r < h; ++r)
          for (int c = 0; c < w; ++c) {
            const int32_t values[2] = {100 + bc * 64 + c, GridCode(br * 64 + r)};
            std::memcpy(block.data() + (size_t(r) * w + c) * 8, values, 8);
          }
        EXPECT_GT(m.TRmf::WriteBlock(br, bc, block.data(), int(block.size())), 0);
      }
    m.CodeColor(0, kRed);
    m.CodeColor(1, 0x123456);
    m.CodeFlag(1, 1);
    m.CodeColor(2, kBlue);
    for (const XYZC& p : points) EXPECT_EQ(m.PutPlaneMtdDot(&p), 1) << p.X << " " << p.Y;
    m.ModelDensity(density);
    if (borderColumn > 0) {
      // Element columns 0..borderColumn, every row (X column, Y row).
      TDataEdit border;
      border.Create(int(kIdDouble2), 0);
      for (auto p : {std::pair{0.0, 0.0}, {borderColumn, 0.0}, {borderColumn, double(kRows)}, {0.0, double(kRows)},
                     {0.0, 0.0}})
        border.AppendPoint(p.first, p.second);
      EXPECT_EQ(m.SetBorder(&border), 1);
    }
    m.Close();
    return path;
  }
  // A document over a hidden height matrix of the same frame holding the
  // point matrix, its height range 100..292 (32 colours: 6 m bands).
  HMAP Document(const std::string& base, const std::vector<XYZC>& points, double density, double borderColumn = 0) {
    const std::string mtd = PointMatrix(base + ".mtd", points, density, borderColumn);
    const std::string mtw = dir_.file(base + ".mtw");
    {
      BUILDMTW b{};
      b.RecordLength = sizeof b;
      b.SkipSpaceCheck = 1;
      b.LocationX = kSouth;
      b.LocationY = kWest;
      b.WidthMeters = kColumns;
      b.HeightMeters = kRows;
      b.MeterInElement = 1;
      b.ElementBytes = 4;
      b.Scale = 10000;
      TMtr m;
      EXPECT_EQ(m.Create(U(mtw).c_str(), &b, nullptr), 1);
      m.Close();
    }
    const HMAP doc = mapOpenDataUn(U(mtw).c_str(), 0);
    if (!doc) return 0;
    handles_.push_back(doc);
    EXPECT_EQ(Doc(doc)->SetMtrView(1, 0), 0);
    EXPECT_EQ(Doc(doc)->OpenMtd(U(mtd).c_str(), 0), 1);
    Doc(doc)->SetUserHeightRange(100, 292, 0);
    return doc;
  }
  // The document painted at `metres` per pixel over the whole frame: the
  // paint context's own picture, top row first.
  std::vector<uint32_t> Paint(HMAP doc, double metres = 1, bool stop = false, int visual = -1) {
    const int w = int(kColumns / metres), h = int(kRows / metres);
    std::vector<uint32_t> picture(size_t(w) * h, kBackground);
    XIMAGEDESC image{reinterpret_cast<char*>(picture.data()), w, h, 32, 4, w * 4, 0};
    DFRAME frame{kSouth, kWest, kNorth, kWest + kColumns};
    const HPAINT handle = mapCreatePaintControl(doc);
    TPaintControl* paint = FindPaintControl(handle);
    EXPECT_NE(paint, nullptr);
    if (paint && stop) paint->SetBreakCallAndParmEx([](void*, int32_t) -> int32_t { return 1; }, nullptr);
    if (paint && visual >= 0) paint->SetVisualType(visual);
    mapPaintByFrameToXImagePro(doc, &image, 0, &frame, w, h, 0, 0, handle);
    if (paint && paint->Dib().TopRow())
      for (int r = 0; r < h; ++r)
        std::memcpy(picture.data() + size_t(r) * w, paint->Dib().TopRow() - ptrdiff_t(r) * paint->Dib().RowBytes(),
                    size_t(w) * 4);
    mapFreePaintControl(handle);
    return picture;
  }
  int processors_ = 0;
  std::vector<HMAP> handles_;
};

TEST_F(MtdShow, DenseGridTakesCodeColoursAndPaletteBands) {
  const HMAP doc = Document("grid", {XYZC{kNorth - 10.5, kWest + 20.5, 150, 2}}, 1.0);
  ASSERT_NE(doc, 0);
  const std::vector<uint32_t> picture = Paint(doc);
  TPaintControl palette;
  const TMtrPalette& relief = palette.GetMtrPalette();
  for (int c : {0, 5, 7, 64, 100, 191})
    for (int r : {0, 31, 32, 63, 64, 95, 96, 127}) {
      uint32_t expected = kBackground;
      if (GridCode(r) == 0) expected = PixelOf(kRed);
      if (GridCode(r) == 1) expected = PixelOf(relief.Colors().GetColor(std::min(c / 6, 31)));
      EXPECT_EQ(picture[size_t(r) * kColumns + c] & 0xFFFFFF, expected) << r << " " << c;
    }
}

TEST_F(MtdShow, DensityChoosesBetweenGridAndPointSquares) {
  // 0.01 points a square metre: squares at 1 m a pixel (0.01 <= 1/16), the
  // grid at 8 m a pixel (0.01 > 1/1024).
  const HMAP doc = Document("density", {XYZC{kNorth - 10.5, kWest + 100.5, 150, 2}}, 0.01);
  ASSERT_NE(doc, 0);
  const std::vector<uint32_t> fine = Paint(doc, 1);
  EXPECT_EQ(fine[size_t(5) * kColumns + 5] & 0xFFFFFF, kBackground);
  EXPECT_EQ(fine[size_t(10) * kColumns + 100] & 0xFFFFFF, PixelOf(kBlue));
  EXPECT_EQ(std::count_if(fine.begin(), fine.end(), [](uint32_t p) { return (p & 0xFFFFFF) != kBackground; }), 16);
  const std::vector<uint32_t> coarse = Paint(doc, 8);
  EXPECT_EQ(coarse[size_t(1) * (kColumns / 8) + 1] & 0xFFFFFF, PixelOf(kRed));
}

TEST_F(MtdShow, PointSquaresLandInThePictureGiven) {
  struct Point {
    XYZC at;
    COLORREF colour;
  };
  TPaintControl palette;
  const COLORREF band16 = palette.GetMtrPalette().Colors().GetColor(16);
  const std::vector<Point> points = {
      {XYZC{kNorth - 10.5, kWest + 20.5, 150, 0}, kRed},
      {XYZC{kNorth - 40.5, kWest + 100.5, 200, 1}, band16},  // (200 - 100) * 32 / 192 = 16
      {XYZC{kNorth - 0.2, kWest + 0.3, 150, 2}, kBlue},      // the top left corner pixel
      {XYZC{kSouth + 0.2, kWest + 191.7, 150, 2}, kBlue},    // the bottom right one
      {XYZC{kNorth - 60.5, kWest + 60.5, 500, 0}, 0},        // above the height range
  };
  std::vector<XYZC> records;
  for (const Point& p : points) records.push_back(p.at);
  const HMAP doc = Document("squares", records, 0.0001);
  ASSERT_NE(doc, 0);
  TKestrum* d = Doc(doc);
  // The paint context's view set by a painting of the whole frame, at 1 m a
  // pixel.
  std::vector<uint32_t> picture(size_t(kColumns) * kRows, 0);
  XIMAGEDESC image{reinterpret_cast<char*>(picture.data()), kColumns, kRows, 32, 4, kColumns * 4, 0};
  DFRAME frame{kSouth, kWest, kNorth, kWest + kColumns};
  const HPAINT handle = mapCreatePaintControl(doc);
  TPaintControl* paint = FindPaintControl(handle);
  ASSERT_NE(paint, nullptr);
  ASSERT_EQ(mapPaintByFrameToXImagePro(doc, &image, 0, &frame, kColumns, kRows, 0, 0, handle), 1);
  {
    double h = 1.0, v = 1.0;
    d->SetViewScale(h, v, *paint);
    h = paint->GetHorizontalDrawScale(), v = paint->GetVerticalDrawScale();
    double x1 = frame.X2, y1 = frame.Y1, x2 = frame.X1, y2 = frame.Y2;
    paint->Plane2Picture(x1, y1);
    paint->Plane2Picture(x2, y2);
    h /= std::fabs(x2 - x1) / kColumns, v /= std::fabs(y2 - y1) / kRows;
    d->SetViewScale(h, v, *paint);
  }
  const double T = paint->GetDrawPlaceTop(), L = paint->GetDrawPlaceLeft();
  const double px = paint->GetVerPixInMet(), py = paint->GetHorPixInMet();
  ASSERT_NEAR(px, 1.0, 1e-9);
  ASSERT_NEAR(py, 1.0, 1e-9);
  // The own picture filled with a mark that must stay.
  TDibMemory& own = paint->Dib();
  ASSERT_NE(own.TopRow(), nullptr);
  for (int r = 0; r < own.Height(); ++r) std::memset(own.TopRow() - ptrdiff_t(r) * own.RowBytes(), 0xCD, size_t(own.RowBytes()));
  constexpr int kGuard = 64;
  std::vector<uint8_t> memory(size_t(kGuard) * 2 + size_t(kColumns) * 4 * kRows, 0xAB);
  DIBCONTEXT target;
  target.Top = memory.data() + kGuard + size_t(kColumns) * 4 * (kRows - 1);
  target.Stride = kColumns * 4;
  target.Rows = kRows;
  target.Bytes = 4;
  target.Width = kColumns;
  EXPECT_EQ(ShowMtdPlace(*d, d->GetMtdChainBegin(), 1, d->GetMtdChain(1)->ViewOrder, &target, *paint), 1);
  // The expected squares: rows row0 - 1 .. row0 + 2, columns col0 - 1 ..
  // col0 + 2 inside the picture.
  std::vector<int64_t> expected(size_t(kColumns) * kRows, -1);
  for (const Point& p : points) {
    if (p.at.Z > 292) continue;
    const int row0 = int(std::trunc(T - p.at.X * px)), col0 = int(std::trunc(p.at.Y * py - L));
    for (int r = row0 - 1; r <= row0 + 2; ++r)
      for (int c = col0 - 1; c <= col0 + 2; ++c)
        if (r >= 0 && r < kRows && c >= 0 && c < kColumns) expected[size_t(r) * kColumns + c] = PixelOf(p.colour);
  }
  EXPECT_EQ(std::count_if(expected.begin(), expected.end(), [](int64_t e) { return e >= 0; }), 16 + 16 + 9 + 4);
  int wrong = 0;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      const uint8_t* p = target.Top - ptrdiff_t(r) * target.Stride + c * 4;
      const uint32_t bgr = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
      const int64_t e = expected[size_t(r) * kColumns + c];
      wrong += e >= 0 ? bgr != uint32_t(e) : bgr != 0xABABABu;
    }
  EXPECT_EQ(wrong, 0);
  for (int k = 0; k < kGuard; ++k) {
    EXPECT_EQ(memory[size_t(k)], 0xAB);
    EXPECT_EQ(memory[memory.size() - 1 - size_t(k)], 0xAB);
  }
  int touched = 0;
  for (int r = 0; r < own.Height(); ++r) {
    const uint8_t* row = own.TopRow() - ptrdiff_t(r) * own.RowBytes();
    touched += int(std::count_if(row, row + own.RowBytes(), [](uint8_t b) { return b != 0xCD; }));
  }
  EXPECT_EQ(touched, 0);

  // Pictures that cannot be drawn into stay untouched, guards included.
  struct Case {
    bool top;
    int rows, stride, bytes;
  };
  for (const Case& c : {Case{false, kRows, kColumns * 4, 4}, Case{true, 0, kColumns * 4, 4}, Case{true, kRows, 0, 4},
                        Case{true, kRows, kColumns * 4, 7}, Case{true, kRows, kColumns * 2, 2}}) {
    std::fill(memory.begin(), memory.end(), 0xAB);
    DIBCONTEXT bad = target;
    bad.Top = c.top ? target.Top : nullptr;
    bad.Rows = c.rows, bad.Stride = c.stride, bad.Bytes = c.bytes;
    ShowMtdPlace(*d, d->GetMtdChainBegin(), 1, d->GetMtdChain(1)->ViewOrder, &bad, *paint);
    EXPECT_EQ(std::count(memory.begin(), memory.end(), 0xAB), ptrdiff_t(memory.size())) << c.rows << " " << c.bytes;
  }
  // Empty chains and closed matrices draw nothing; the installed painter
  // without a chain answers 0.
  EXPECT_EQ(ShowMtdPlace(*d, nullptr, 0, 0, &target, *paint), 0);
  EXPECT_EQ(MatrixPainters().showMtd(nullptr, 0, 0, 0, *paint), 0);
  MTLCHAIN closed = *d->GetMtdChain(1);
  closed.Next = nullptr;
  closed.Number = 0;
  EXPECT_EQ(ShowMtdPlace(*d, &closed, 1, closed.ViewOrder, &target, *paint), 0);
  EXPECT_EQ(ShowChainMtd(*d, closed, &target, *paint, DFRAME{}, FRAME{}), 0);
  mapFreePaintControl(handle);
}

TEST_F(MtdShow, PointsOfCrossedBlocksFollowTheBorderMask) {
  // The border keeps columns 0..96: block column 0 lies inside, column 1 is
  // crossed, column 2 outside.
  const std::vector<XYZC> points = {XYZC{kNorth - 10.5, kWest + 20.5, 150, 2}, XYZC{kNorth - 10.5, kWest + 80.5, 150, 2},
                                    XYZC{kNorth - 10.5, kWest + 110.5, 150, 2},
                                    XYZC{kNorth - 10.5, kWest + 150.5, 150, 2}};
  const HMAP doc = Document("border", points, 0.0001, 96);
  ASSERT_NE(doc, 0);
  const std::vector<uint32_t> picture = Paint(doc);
  for (const auto& [column, drawn] : {std::pair{20, true}, {80, true}, {110, false}, {150, false}})
    EXPECT_EQ((picture[size_t(10) * kColumns + column] & 0xFFFFFF) == PixelOf(kBlue), drawn) << column;
}

TEST_F(MtdShow, StopAfterTheFirstBlockLeavesItDrawn) {
  static uint32_t now = 0;
  const TickSource saved = SetTickSource([]() -> uint32_t { return now += 1000; });
  const HMAP doc = Document("stop", {}, 1.0);
  ASSERT_NE(doc, 0);
  const std::vector<uint32_t> whole = Paint(doc);
  const std::vector<uint32_t> stopped = Paint(doc, 1, true);
  SetTickSource(saved);
  // The first block (rows 0..63, columns 0..63) is drawn, the others not.
  int first = 0, rest = 0, restPainted = 0;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      const size_t k = size_t(r) * kColumns + c;
      if (r < 64 && c < 64) {
        first += stopped[k] == whole[k];
      } else if (r < 64) {
        ++restPainted;
        rest += stopped[k] == whole[k];
      }
    }
  EXPECT_EQ(first, 64 * 64);
  EXPECT_EQ(rest, 0) << restPainted;
}

TEST_F(MtdShow, ScreenPicturesOutlineEachBlockInWhite) {
  const HMAP doc = Document("outline", {}, 1.0);
  ASSERT_NE(doc, 0);
  const std::vector<uint32_t> plain = Paint(doc);
  const std::vector<uint32_t> outlined = Paint(doc, 1, false, 2);
  const auto at = [&](const std::vector<uint32_t>& p, int r, int c) { return p[size_t(r) * kColumns + c] & 0xFFFFFF; };
  EXPECT_NE(at(plain, 10, 64), 0xFFFFFFu);
  // The west side of the blocks of column 1 and the north side of row 1.
  EXPECT_EQ(at(outlined, 10, 64), 0xFFFFFFu);
  EXPECT_EQ(at(outlined, 64, 10), 0xFFFFFFu);
  EXPECT_EQ(at(outlined, 10, 10), at(plain, 10, 10));
}

// The grid or the point squares painted by the document's point-matrix
// painter into a 128 x 128 picture around plane (centreX, centreY) of a
// view of a pixel a metre turned by `angle`: the pixels (0x00RRGGBB), top
// row first.
std::vector<uint32_t> PaintAround(TKestrum& doc, TPaintControl& paint, double angle, double centreX, double centreY) {
  paint.SetTurnAngle(angle, 0);
  doc.SetRegion(paint);
  double x = centreX, y = centreY;
  paint.Plane2Picture(x, y);
  RECT rect{int(std::lround(x)) - 64, int(std::lround(y)) - 64, int(std::lround(x)) + 64, int(std::lround(y)) + 64};
  EXPECT_EQ(paint.SetDrawPlace(rect), 1);
  std::vector<uint8_t> memory(size_t(128) * 128 * 4, 0xFF);
  DIBCONTEXT target;
  target.Top = memory.data() + size_t(128) * 4 * 127;
  target.Stride = 128 * 4;
  target.Rows = 128;
  target.Bytes = 4;
  target.Width = 128;
  EXPECT_EQ(ShowMtdPlace(doc, doc.GetMtdChainBegin(), 1, doc.GetMtdChain(1)->ViewOrder, &target, paint), 1);
  std::vector<uint32_t> out(size_t(128) * 128);
  for (int r = 0; r < 128; ++r)
    for (int c = 0; c < 128; ++c) {
      const uint8_t* p = target.Top - ptrdiff_t(r) * target.Stride + c * 4;
      out[size_t(r) * 128 + c] = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    }
  paint.SetTurnAngle(0, 0);
  doc.SetRegion(paint);
  return out;
}

TEST_F(MtdShow, TurnedViewIsTheUnturnedPictureTurned) {
  struct Case {
    const char* name;
    double density;  // 1: the grid, 0.0001: point squares
    std::vector<XYZC> points;
  };
  const Case cases[] = {
      {"turngrid", 1.0, {}},
      {"turnpoints", 0.0001,
       {XYZC{kSouth + 100.5, kWest + 60.5, 150, 0}, XYZC{kSouth + 20.5, kWest + 120.5, 200, 1},
        XYZC{kSouth + 64.5, kWest + 140.5, 150, 2}, XYZC{kSouth + 10.5, kWest + 40.5, 150, 2}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const HMAP handle = Document(k.name, k.points, k.density);
    ASSERT_NE(handle, 0);
    TKestrum& doc = *Doc(handle);
    const HPAINT context = mapCreatePaintControl(handle);
    TPaintControl* paint = FindPaintControl(context);
    ASSERT_NE(paint, nullptr);
    // A pixel a metre: the draw factor of the map scale over the pixels a
    // metre of the process.
    doc.SetRegion(*paint);
    double h = paint->GetMapScale() / HorPixelInMeter, v = paint->GetMapScale() / VerPixelInMeter;
    doc.SetViewScale(h, v, *paint);
    ASSERT_NEAR(paint->GetHorPixInMet(), 1.0, 1e-9);
    ASSERT_NEAR(paint->GetVerPixInMet(), 1.0, 1e-9);
    const double centreX = kSouth + 64, centreY = kWest + 96;
    const std::vector<uint32_t> upright = PaintAround(doc, *paint, 0, centreX, centreY);
    const std::vector<uint32_t> turned = PaintAround(doc, *paint, 3.14159265358979323846 / 2, centreX, centreY);
    mapFreePaintControl(context);
    // Turned by 90 degrees, pixel (c, r) shows upright pixel (r, 127 - c);
    // edges may move by a pixel.
    int drawnUpright = 0, drawnTurned = 0, moved = 0;
    for (int r = 0; r < 128; ++r)
      for (int c = 0; c < 128; ++c) {
        drawnUpright += upright[size_t(r) * 128 + c] != kBackground;
        const uint32_t got = turned[size_t(r) * 128 + c];
        drawnTurned += got != kBackground;
        const int c0 = r, r0 = 127 - c;
        if (upright[size_t(r0) * 128 + c0] == got) continue;
        bool near = false;
        for (int dr = -1; dr <= 1 && !near; ++dr)
          for (int dc = -1; dc <= 1 && !near; ++dc) {
            const int rr = r0 + dr, cc = c0 + dc;
            near = rr >= 0 && rr < 128 && cc >= 0 && cc < 128 && upright[size_t(rr) * 128 + cc] == got;
          }
        EXPECT_TRUE(near) << c << ", " << r;
        ++moved;
      }
    EXPECT_GT(drawnUpright, k.density == 1.0 ? 128 * 60 : 60);
    EXPECT_NEAR(drawnTurned, drawnUpright, k.density == 1.0 ? 3 * 128 : 8);
    EXPECT_LT(moved, k.density == 1.0 ? 4 * 128 : 40);
  }
}
}  // namespace
}  // namespace kst::test
