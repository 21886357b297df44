// The 3D block view of layer matrices: picture sizes (refused ones too),
// the six-shade palette and its index table for palettes of more than 32
// colours, the scale steps, the layer bands of a block face at the rows
// its thicknesses give, flat tops, ticks and labels by scale mode and
// elevation, the bounded label table, the mask plane shared with the height
// view, identical bytes from two builds and bad records. Pictures go to PNG
// files under the build folder, checked by pngcheck.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "document/doc_fixture.h"
#include "document/kst_doclist.h"
#include "document/kst_kestrum.h"
#include "document/kst_mtl3d.h"
#include "document/kst_mtr3d.h"
#include "kstmap/mtl.h"
#include "kstmap/mtr3d.h"
#include "matrix/kst_mtl.h"
#include "platform/kst_font.h"
#include "platform/kst_font_face.h"
#include "platform/kst_gdi.h"
#include "render/kst_paint_control.h"

namespace kst::test {
namespace {

constexpr double kSouth = 5000, kWest = 7000;  // south-west corner of the matrices
constexpr double kPi = 3.14159265358979323846;
constexpr uint32_t kLayerColours[2] = {0x2040E0, 0x30C060};  // red-first

bool Shell(const std::string& command) { return std::system((command + " > /dev/null 2>&1").c_str()) == 0; }

std::string PictureDir() {
  const std::string dir = std::string(KST_TEST_BINARY_DIR) + "/mtl3d_pictures";
  Shell("mkdir -p '" + dir + "'");
  return dir;
}

// A bottom-up 32-bit picture of the view as PNG; pngcheck judges the file
// when it is installed.
void WritePng(const std::string& name, const TMtl3D& view) {
  const std::string path = PictureDir() + "/" + name;
  const int W = view.Width(), H = view.Height();
  const auto* top = reinterpret_cast<const uint8_t*>(view.OutputPixels() + size_t(H - 1) * size_t(W));
  ASSERT_TRUE(SavePng(path, top, W, H, -ptrdiff_t(W) * 4, false)) << path;
  if (Shell("command -v pngcheck")) {
    EXPECT_TRUE(Shell("pngcheck -q '" + path + "'")) << path;
  }
}

uint32_t PixelOf(uint32_t c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }
uint32_t Times(uint32_t c, double f) {
  return uint32_t(int((c & 0xFF) * f)) | (uint32_t(int(((c >> 8) & 0xFF) * f)) << 8) |
         (uint32_t(int(((c >> 16) & 0xFF) * f)) << 16);
}

// The output pixel of column x and row y (from the top).
uint32_t At(const TMtl3D& view, int x, int y) {
  return view.OutputPixels()[size_t(view.Height() - 1 - y) * size_t(view.Width()) + size_t(x)] & 0xFFFFFF;
}

using Heights = std::function<double(int row, int column)>;

class Mtl3D : public DocumentTest {
 protected:
  void TearDown() override {
    for (HMAP h : handles_) mapCloseData(h);
    DocumentTest::TearDown();
  }
  // A layer matrix of rows x columns elements of `size` metres from the
  // south-west corner: 4-byte heights in metres, two layers of 2-byte
  // thicknesses in decimetres (t1, t2 metres everywhere), the bottom level
  // and the height extremes given.
  std::string Matrix(const std::string& name, int rows, int columns, double size, const Heights& heights,
                     double t1, double t2, double bottom, double low, double high) {
    const std::string path = dir_.file(name);
    BUILDMTL b{};
    b.Length = 160;
    b.X1 = kSouth;
    b.Y1 = kWest;
    b.X2 = kSouth + rows * size;
    b.Y2 = kWest + columns * size;
    b.ElementInPlane = size;
    b.LayerCount = 2;
    b.HeightSizeBytes = 4;
    b.LayerSizeBytes = 2;
    b.LayerMeasure = 1;
    b.Scale = 10000;
    b.BlockSide = 64;
    TMtl m;
    EXPECT_EQ(m.Create(U(path).c_str(), &b, nullptr), 1);
    const uint16_t thick[2] = {uint16_t(std::lround(t1 * 10)), uint16_t(std::lround(t2 * 10))};
    for (int br = 0; br < m.BlockStringCount(); ++br)
      for (int bc = 0; bc < m.BlockColumnCount(); ++bc) {
        const int w = m.CurrentBlockWidth(bc), h = m.CurrentBlockHeight(br);
        std::vector<char> block(size_t(w) * h * 8, 0);
        for (int r = 0; r < h; ++r)
          for (int c = 0; c < w; ++c) {
            const int32_t height = int32_t(std::lround(heights(br * 64 + r, bc * 64 + c)));
            char* e = block.data() + (size_t(r) * w + c) * 8;
            std::memcpy(e, &height, 4);
            std::memcpy(e + 4, thick, 4);
          }
        EXPECT_GT(m.TRmf::WriteBlock(br, bc, block.data(), int(block.size())), 0);
      }
    m.Minimum(low);
    m.Maximum(high);
    m.BotLevelMeter(bottom);
    for (int j = 1; j <= 2; ++j) m.LayerColor(j, kLayerColours[j - 1]);
    m.IsLayerDesc(1);
    m.Close();
    return path;
  }
  TKestrum* Open(const std::string& path) {
    const HMAP h = mapOpenMtl(path.c_str(), 0);
    if (!h) return nullptr;
    handles_.push_back(h);
    return Doc(h);
  }
  // A block of 200 x 200 elements of 4 m at 100 m over layers of 13 and
  // 17 m above the bottom level 60 m.
  TKestrum* Block() {
    return Open(Matrix("block.mtl", 200, 200, 4, [](int, int) { return 100.0; }, 13, 17, 60, 100, 100));
  }
  // The same block rising from 100 m in the west to 140 m in the east.
  TKestrum* Ramp() {
    return Open(Matrix("ramp.mtl", 200, 200, 4, [](int, int c) { return 100 + c / 5.0; }, 13, 17, 60, 100, 140));
  }
  static MTR3DVIEWEX Request(int width, int height, int elevation, int azimuth) {
    MTR3DVIEWEX v{};
    v.CenterX = kSouth + 400;
    v.CenterY = kWest + 400;
    v.Scale = 10000;
    v.ReliefHeight = 200;
    v.GridStep = 16;
    v.Elevation = int16_t(elevation);
    v.Azimuth = int16_t(azimuth);
    v.Width = width;
    v.Height = height;
    return v;
  }
  std::vector<HMAP> handles_;
};

TEST_F(Mtl3D, PictureSizes) {
  struct Case {
    int width, height;
    int W, H, cx, made;
  };
  const Case cases[] = {
      {100, 60, 128, 60, 50, 1},   {96, 60, 96, 60, 48, 1},        {1, 1, 32, 1, 0, 1},
      {0, 60, 0, 0, 0, 0},         {-5, 60, 0, 0, 0, 0},           {100, 0, 0, 0, 0, 0},
      {100, -1, 0, 0, 0, 0},       {70000, 10, 0, 0, 0, 0},        {65536, 65536, 0, 0, 0, 0},
      {INT_MAX, 2, 0, 0, 0, 0},    {INT_MIN, 2, 0, 0, 0, 0},       {2, INT_MAX, 0, 0, 0, 0},
      {65536, 16, 65536, 16, 32768, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    TMtl3D view(nullptr);
    EXPECT_EQ(view.OutputPixels(), nullptr);  // nothing before the first size
    EXPECT_EQ(view.SetDrawSize(c.width, c.height), c.made);
    EXPECT_EQ(view.Width(), c.W);
    EXPECT_EQ(view.Height(), c.H);
    EXPECT_EQ(view.CenterColumn(), c.cx);
    EXPECT_EQ(view.Levels() != nullptr, c.made == 1);
    EXPECT_EQ(view.OutputPixels() != nullptr, c.made == 1);
    if (c.made) {
      EXPECT_EQ(view.SetDrawSize(c.width, c.height), 0);  // the same size changes nothing
    }
    MTR3DVIEWEX request = Request(c.width, c.height, 30, 0);
    EXPECT_EQ(view.BuildMtl3D(&request) != 0, c.made == 1);
  }
  // A good view asked for a refused size keeps nothing of its old pictures.
  TMtl3D view(nullptr);
  MTR3DVIEWEX request = Request(64, 64, 30, 0);
  ASSERT_NE(view.BuildMtl3D(&request), 0);
  // Without a document the picture is the empty face colour.
  const uint32_t* out = view.OutputPixels();
  EXPECT_TRUE(std::all_of(out, out + 64 * 64, [](uint32_t p) { return p == TMtl3D::kFace; }));
  request.Height = 0;
  EXPECT_EQ(view.BuildMtl3D(&request), 0);
  EXPECT_EQ(view.Levels(), nullptr);
  EXPECT_EQ(view.OutputPixels(), nullptr);
  EXPECT_EQ(view.BuildMtl3D(nullptr), 0);
}

TEST_F(Mtl3D, ScaleSteps) {
  struct Case {
    double span;
    int relief;
    double step;
  };
  // f = 24 span / max(2, relief); the first step with f < 1.5 step.
  const Case cases[] = {
      {100, 200, 10},   {3, 480, 0.2},     {1, 2400, 0.05}, {1, 0, 10},
      {40, 200, 5},     {40, 100, 10},     {1e6, 2, 1000000}, {1, 1, 10},
      {5, 120, 1},      {5, 81, 1},        {5, 80, 2},  // f = 1.5 is not below 1.5 x 1
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(TMtl3D::ScaleStep(c.span, c.relief), c.step) << c.span << " " << c.relief;
}

TEST_F(Mtl3D, PaletteHoldsSixShadesOfThirtyTwoColours) {
  TKestrum* doc = Block();
  ASSERT_NE(doc, nullptr);
  TMtl3D view(doc);
  MTR3DVIEWEX request = Request(64, 64, 30, 0);
  ASSERT_NE(view.BuildMtl3D(&request), 0);
  const TMtrPalette& relief = doc->GetPaintControl().GetMtrPalette();
  ASSERT_GE(relief.Count(), 32);
  const uint32_t* p = view.Palette();
  const double shades[6] = {1, 0.8, 0.92, 0.74, 0.85, 0.68};
  for (int i = 0; i < 32; ++i)
    for (int s = 0; s < 6; ++s)
      EXPECT_EQ(p[32 * s + i], Times(PixelOf(uint32_t(relief.Colors().GetColor(i))), shades[s])) << i << " " << s;
  for (int i = 192; i < 258; ++i) EXPECT_EQ(p[i], 0u) << i;
  EXPECT_EQ(p[258], 0xA0D0D0u);
  EXPECT_EQ(p[259], 0u);
}

// Independent of the view: the face geometry of a column whose nearest
// ground is the top-view row r0 (from the top) at level l.
struct Face {
  int y;          // the face's top row
  double perMetre;  // rows per metre of thickness
};
// The ground rows before it in the column hold no data; its level stays
// the same for the rows behind it.
Face FaceOf(int H, int r0, int elevation, int relief, double hmin, double hmax, double bmin, int level, int scale) {
  const double e = elevation * kPi / 180;
  const double span = std::max(1.0, hmax - bmin);
  double d = std::cos(e) * std::max(2, relief);
  if (d < 0.001) d = 0;
  const double base = std::max(1.0, hmin - bmin) * d / span * 1.05;
  const double rise = scale == 3 ? base : base + level * std::max(1.0, hmax - hmin) * (d / 511) / span;
  // Rows without data stand at the reserve height (base) over their
  // baseline; ground shows once its top lies above the last of them.
  double B = H;
  int horizon = H - int(base);
  for (int r = H - 1; r > r0; --r, B -= std::sin(e)) horizon = int(B - base);
  for (int r = r0; r >= 0; --r, B -= std::sin(e))
    if (int(B - rise) < horizon) return Face{int(B - rise), d / span};
  return Face{-1000000, d / span};
}

// The nearest top-view row with ground in a column, or -1.
int NearestGround(const TMtl3D& view, int c) {
  const int W = view.Width(), H = view.Height();
  for (int r = H - 1; r >= 0; --r)
    if (view.Levels()[size_t(H - 1 - r) * W + c]) return r;
  return -1;
}

TEST_F(Mtl3D, BlockFaceCarriesTheLayerBands) {
  TKestrum* doc = Block();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetMaxLayerCount(), 2);
  TMtl3D view(doc);
  MTR3DVIEWEX request = Request(256, 400, 30, 0);
  request.LayerScale = 0;  // no ticks
  ASSERT_NE(view.BuildMtl3D(&request), 0);
  WritePng("block_bands.png", view);
  EXPECT_EQ(view.LayerCount(), 2);
  EXPECT_EQ(view.LabelCount(), 0);
  for (int c : {100, 127, 128, 150}) {
    SCOPED_TRACE(c);
    const int r0 = NearestGround(view, c);
    ASSERT_GT(r0, 0);
    ASSERT_LT(r0, 399);
    // Heights of 100 m = Hmin: level 1. Bottom 60 m: span 40 m.
    const Face f = FaceOf(400, r0, 30, 200, 100, 100, 60, 1, 0);
    ASSERT_GE(f.y, 2);
    // A straight front edge short of the picture's bottom row recedes from
    // where each matrix starts (the bottom row): its bands are darker.
    EXPECT_EQ(view.Columns()[c].tag, 1 | 0x8000);
    const uint32_t band1 = Times(PixelOf(kLayerColours[0]), 0.8), band2 = Times(PixelOf(kLayerColours[1]), 0.8);
    const int end1 = f.y + int(std::ceil(13 * f.perMetre)), end2 = f.y + int(std::ceil(30 * f.perMetre));
    EXPECT_EQ(At(view, c, f.y), 0u);  // the black top row
    for (int y = f.y + 1; y < end1; ++y) ASSERT_EQ(At(view, c, y), band1) << y;
    for (int y = end1; y < end2; ++y) ASSERT_EQ(At(view, c, y), band2) << y;
    // Below the bands: the face colour in odd columns (counting from 1),
    // the last layer's colour in even ones.
    const uint32_t fill = (c + 1) % 2 ? uint32_t(TMtl3D::kFace) : band2;
    for (int y = end2; y < end2 + 10; ++y) ASSERT_EQ(At(view, c, y), fill) << y;
  }
}

TEST_F(Mtl3D, ScaleModesTicksAndLabels) {
  TKestrum* ramp = Ramp();
  ASSERT_NE(ramp, nullptr);
  struct Case {
    const char* what;
    int layerScale, elevation;
    bool flatTop, ticks, labels;
  };
  const Case cases[] = {
      {"heights upward", 1, 30, false, true, true},
      {"depths downward", 2, 30, false, true, true},
      {"flat-topped block", 3, 30, true, true, true},
      {"no scale", 0, 30, false, false, false},
      {"steep: ticks without labels", 2, 46, false, true, false},
      {"steeper", 1, 60, false, true, false},
  };
  // The picture holds columns 240 and 480; the block covers both.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TMtl3D view(ramp);
    MTR3DVIEWEX request = Request(512, 480, c.elevation, 0);
    request.CenterY = kWest + 400;
    request.Scale = 5000;  // 0.756 pixels per metre: the block is 605 pixels wide
    request.LayerScale = int8_t(c.layerScale);
    ASSERT_NE(view.BuildMtl3D(&request), 0);
    WritePng(std::string("scale_") + std::to_string(c.layerScale) + "_" + std::to_string(c.elevation) + ".png",
             view);
    // The face top of two columns with different heights.
    const int W = 512;
    int tops[2];
    const int columns[2] = {100, 400};
    for (int i = 0; i < 2; ++i) {
      const int r0 = NearestGround(view, columns[i]);
      ASSERT_GT(r0, 0);
      const int level = view.Levels()[size_t(479 - r0) * W + columns[i]];
      const Face f = FaceOf(480, r0, c.elevation, 200, 100, 140, 60, level, c.layerScale);
      tops[i] = f.y;
      EXPECT_EQ(At(view, columns[i], f.y), 0u) << columns[i];
    }
    EXPECT_EQ(tops[0] == tops[1], c.flatTop);
    // Ticks darken band pixels by 0.8 (the bands themselves are darker on
    // a receding edge).
    const double dim = (view.Columns()[100].tag & 0x8000) ? 0.8 : 1.0;
    const uint32_t band1 = Times(PixelOf(kLayerColours[0]), dim), band2 = Times(PixelOf(kLayerColours[1]), dim);
    int ticks = 0;
    for (int y = tops[0] + 1; y < 480; ++y) {
      const uint32_t p = At(view, 100, y);
      ticks += p == Times(band1, 0.8) || p == Times(band2, 0.8);
    }
    EXPECT_EQ(ticks > 0, c.ticks) << ticks;
    // Labels only on columns 240 and 480, one face each.
    if (c.labels) {
      ASSERT_EQ(view.LabelCount(), 2);
      EXPECT_EQ(view.Labels()[0].column, 240);
      EXPECT_EQ(view.Labels()[1].column, 480);
      for (int f = 0; f < 2; ++f) {
        const TMtl3D::Label& label = view.Labels()[f];
        ASSERT_GT(label.count, 0);
        // Text is drawn right of the column, up from the tick's row.
        int dark = 0;
        for (int y = std::max(0, label.rows[0] - 16); y <= label.rows[0]; ++y)
          for (int x = label.column; x < std::min(W, label.column + 40); ++x) dark += At(view, x, y) == 0;
        EXPECT_GT(dark, 5) << label.column;
        // Heights read upwards: the walk starts at the bottom.
        if (c.layerScale == 1 && label.count > 1) {
          EXPECT_GT(label.rows[0], label.rows[1]);
        }
        if (c.layerScale == 2 && label.count > 1) {
          EXPECT_LT(label.rows[0], label.rows[1]);
        }
      }
    } else {
      EXPECT_EQ(view.LabelCount(), 0);
    }
  }
}

TEST_F(Mtl3D, LabelFaceIsMonospace) {
  // The labels ask for "Courier" (hosts also name "Courier New"): whichever
  // font the machine resolves that to, it must set the label texts in
  // columns and have every character they use.
  const char kLabelCharacters[] = " -.0123456789";
  for (const char* name : {"Courier", "courier new"}) {
    SCOPED_TRACE(name);
    {
      std::lock_guard<std::recursive_mutex> lock(FontLock());
      FT_Face face = OpenFace(name, false);
      ASSERT_NE(face, nullptr);
      EXPECT_TRUE(FT_IS_FIXED_WIDTH(face)) << face->family_name;
      FT_Set_Pixel_Sizes(face, 0, 16);
      std::set<FT_Pos> advances;
      for (const char* c = kLabelCharacters; *c; ++c) {
        const FT_UInt glyph = FT_Get_Char_Index(face, FT_ULong(*c));
        EXPECT_NE(glyph, 0u) << "'" << *c << "' in " << face->family_name;
        if (glyph && FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT) == 0) advances.insert(face->glyph->advance.x);
      }
      EXPECT_EQ(advances.size(), 1u) << face->family_name;
      FT_Done_Face(face);
    }
    // The drawing layer measures label texts of the same length alike.
    LOGFONTA lf{};
    lf.lfHeight = 16;
    lf.lfWeight = 700;
    std::strcpy(lf.lfFaceName, name);
    const HFONT font = CreateFontIndirectA(&lf);
    ASSERT_NE(font, 0);
    const HDC dc = CreateCompatibleDC(0);
    const HGDIOBJ old = SelectObject(dc, font);
    SIZE ones{}, digits{};
    ASSERT_TRUE(GetTextExtentPoint32A(dc, "  111", 5, &ones));
    ASSERT_TRUE(GetTextExtentPoint32A(dc, "-20.5", 5, &digits));
    EXPECT_GT(ones.cx, 0);
    EXPECT_EQ(ones.cx, digits.cx);
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
  }
}

TEST_F(Mtl3D, LabelTableStopsWhenFull) {
  // Wide and tall enough for more than 10 labelled columns and more than
  // 99 ticks per face: the table keeps 10 faces of 99 ticks.
  TKestrum* doc = Open(Matrix("wide.mtl", 100, 400, 8, [](int, int) { return 100.0; }, 13, 17, 60, 100, 100));
  ASSERT_NE(doc, nullptr);
  TMtl3D view(doc);
  // Elevation 40, relief height 3300 over a span of 40 m: step 0.2, ticks
  // about 12.6 rows apart on faces of more than 1400 rows.
  MTR3DVIEWEX request = Request(2880, 1600, 40, 0);
  request.CenterY = kWest + 1600;
  request.CenterX = kSouth + 400;
  request.Scale = 2500;
  request.ReliefHeight = 3300;
  request.LayerScale = 2;
  ASSERT_NE(view.BuildMtl3D(&request), 0);
  EXPECT_EQ(view.LabelCount(), TMtl3D::kLabelFaces);
  int full = 0;
  for (int f = 0; f < view.LabelCount(); ++f) {
    EXPECT_EQ(view.Labels()[f].column, 240 * (f + 1));
    EXPECT_LE(view.Labels()[f].count, TMtl3D::kLabelTicks);
    full += view.Labels()[f].count == TMtl3D::kLabelTicks;
  }
  EXPECT_GT(full, 0);
  WritePng("labels_full.png", view);
}

TEST_F(Mtl3D, BandsNeverOnTheTopTwoRows) {
  TKestrum* doc = Block();
  ASSERT_NE(doc, nullptr);
  TMtl3D view(doc);
  // The block fills the top view; its face begins about 96 rows above the
  // picture, so the second layer's band reaches the top rows.
  MTR3DVIEWEX request = Request(256, 200, 20, 0);
  request.ReliefHeight = 300;
  request.LayerScale = 2;
  ASSERT_NE(view.BuildMtl3D(&request), 0);
  WritePng("above.png", view);
  // The band colours, dimmed or not, ticked or not.
  std::set<uint32_t> bands;
  for (uint32_t c : kLayerColours)
    for (double f : {1.0, 0.8, 0.64}) bands.insert(Times(PixelOf(c), f));
  bands.insert(Times(Times(PixelOf(kLayerColours[0]), 0.8), 0.8));
  bands.insert(Times(Times(PixelOf(kLayerColours[1]), 0.8), 0.8));
  int banded = 0;
  for (int x = 0; x < 256; ++x) {
    for (int y = 0; y < 2; ++y) EXPECT_EQ(bands.count(At(view, x, y)), 0u) << x << ", " << y;
    banded += int(bands.count(At(view, x, 2)));
  }
  EXPECT_GT(banded, 200);
}

TEST_F(Mtl3D, PalettesOfMoreColoursStayWithinTheHeldOnes) {
  TKestrum* doc = Ramp();
  ASSERT_NE(doc, nullptr);
  TMtrPalette& relief = doc->GetPaintControl().GetMtrPalette();
  for (int count : {64, 260}) {
    SCOPED_TRACE(count);
    relief.Count(count);
    ASSERT_EQ(relief.MakePalette(), count);
    TMtl3D view(doc);
    MTR3DVIEWEX request = Request(512, 480, 60, 0);
    request.LayerScale = 0;
    ASSERT_NE(view.BuildMtl3D(&request), 0);
    // Without grid and shading every pixel is one of the 32 held colours,
    // a layer colour, black or the face colour.
    std::set<uint32_t> allowed{0u, uint32_t(TMtl3D::kFace)};
    for (int i = 0; i < 32; ++i) allowed.insert(view.Palette()[i] & 0xFFFFFF);
    for (uint32_t c : kLayerColours) {
      allowed.insert(PixelOf(c));
      allowed.insert(Times(PixelOf(c), 0.8));
    }
    std::set<uint32_t> relief32;
    int outside = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 512; ++x) {
        const uint32_t p = At(view, x, y);
        outside += !allowed.count(p);
        if (p != 0 && p != TMtl3D::kFace) relief32.insert(p);
      }
    EXPECT_EQ(outside, 0);
    // The ramp reaches the top of the range: its last held colour shows.
    EXPECT_TRUE(relief32.count(view.Palette()[31] & 0xFFFFFF));
  }
}

TEST_F(Mtl3D, MaskPlaneIsTheHeightViewsOne) {
  TKestrum* doc = Block();
  ASSERT_NE(doc, nullptr);
  struct Case {
    int azimuth, step, flags;
  };
  const Case cases[] = {{0, 0, 0}, {0, 1, 1}, {30, 8, 1}, {135, 16, 0}, {-400, 5, 1}, {32767, 3, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.azimuth << " " << c.step << " " << c.flags);
    TMtl3D layers(doc);
    TMtr3D heights(doc, 100, 72);
    MTR3DVIEWEX request = Request(100, 72, 30, c.azimuth);
    request.GridStep = c.step;
    request.Flags = c.flags;
    request.ColorByHeight = 1;
    ASSERT_NE(layers.BuildMtl3D(&request), 0);
    ASSERT_NE(heights.BuildMtr3D(&request), 0);
    ASSERT_EQ(layers.Width(), heights.Width());
    const size_t n = size_t(layers.Width()) * size_t(layers.Height());
    EXPECT_TRUE(std::equal(layers.MaskPixels(), layers.MaskPixels() + n, heights.MaskPixels()));
    // The grid and the wedge are both there.
    EXPECT_GT(std::count(layers.MaskPixels(), layers.MaskPixels() + n, uint8_t(2)), 0);
    EXPECT_EQ(std::count(layers.MaskPixels(), layers.MaskPixels() + n, uint8_t(1)) > 0, c.flags == 1);
  }
}

// The top view turns as the height view's: the line of sight up, the
// observer's right on the right. A plane rising 2 m an element northwards
// and 1 m an element eastwards; every pixel over the matrix, 2 elements or
// more inside it, holds the level of the plane's height there.
TEST_F(Mtl3D, TopViewTurnedSoThatTheSightPointsUp) {
  TKestrum* doc =
      Open(Matrix("tilted.mtl", 200, 200, 4, [](int r, int c) { return 2.0 * (199 - r) + c; }, 1, 1, -10, 0, 597));
  ASSERT_NE(doc, nullptr);
  const int previous = doc->GetShowScale();
  doc->SetShowScale(10000);
  const double kX = doc->GetPaintControl().GetVerPixInMet(), kY = doc->GetPaintControl().GetHorPixInMet();
  doc->SetShowScale(previous);
  const double hmin = doc->GetHeightMin(), s1 = 511 / std::max(1.0, doc->GetHeightMax() - hmin);
  const auto height = [](double X, double Y) { return 2 * ((X - kSouth) / 4 - 0.5) + ((Y - kWest) / 4 - 0.5); };
  constexpr int W = 128, H = 96;  // cx 64, cy 48
  for (int azimuth : {0, 30, 90, 217, 270}) {
    SCOPED_TRACE(azimuth);
    TMtl3D view(doc);
    MTR3DVIEWEX request = Request(W, H, 30, azimuth);
    ASSERT_NE(view.BuildMtl3D(&request), 0);
    ASSERT_EQ(view.Width(), W);
    const double north = std::cos(azimuth * kPi / 180), east = std::sin(azimuth * kPi / 180);
    int checked = 0;
    for (int r = 0; r < H; r += 3)
      for (int c = 0; c < W; c += 3) {
        const double u = c - 64, w = 48 - r;
        const double X = request.CenterX + (w * north - u * east) / kX;
        const double Y = request.CenterY + (w * east + u * north) / kY;
        if (X < kSouth + 8 || X > kSouth + 792 || Y < kWest + 8 || Y > kWest + 792) continue;
        const int want = int((height(X, Y) - hmin) * s1 + 1.0);
        const int got = view.Levels()[size_t(H - 1 - r) * W + c];
        ASSERT_LE(std::abs(got - want), 1) << c << ", " << r << ": " << got << " for " << want;
        ++checked;
      }
    EXPECT_GT(checked, 500);
  }
}

TEST_F(Mtl3D, SameViewTwiceGivesTheSameBytes) {
  TKestrum* doc = Ramp();
  ASSERT_NE(doc, nullptr);
  MTR3DVIEWEX request = Request(320, 240, 35, 20);
  request.Scale = 5000;
  request.LayerScale = 1;
  request.Grid = 1;
  request.ShowShadow = 1;
  request.Flags = 1;
  TMtl3D first(doc), second(doc);
  ASSERT_NE(first.BuildMtl3D(&request), 0);
  ASSERT_NE(second.BuildMtl3D(&request), 0);
  const size_t n = size_t(first.Width()) * size_t(first.Height());
  EXPECT_TRUE(std::equal(first.OutputPixels(), first.OutputPixels() + n, second.OutputPixels()));
  std::vector<uint32_t> before(first.OutputPixels(), first.OutputPixels() + n);
  ASSERT_NE(first.BuildMtl3D(&request), 0);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), first.OutputPixels()));
  WritePng("twice.png", first);
  // Projection-only changes reuse the top view; the ground's do not.
  EXPECT_EQ(first.TopViews(), 1);
  request.Elevation = 50;
  request.ReliefHeight = 90;
  request.LayerScale = 2;
  ASSERT_NE(first.BuildMtl3D(&request), 0);
  EXPECT_EQ(first.TopViews(), 1);
  request.Azimuth = 90;
  ASSERT_NE(first.BuildMtl3D(&request), 0);
  EXPECT_EQ(first.TopViews(), 2);
  request.Width = 352;
  ASSERT_NE(first.BuildMtl3D(&request), 0);
  EXPECT_EQ(first.TopViews(), 3);
  // A record taken without building still leaves the ground to compare.
  request.CenterX += 50;
  first.Set3DParm(&request);
  EXPECT_EQ(first.View().CenterX, request.CenterX);
  ASSERT_NE(first.BuildMtl3D(&request), 0);
  EXPECT_EQ(first.TopViews(), 4);
  // The document's display scale is set back.
  const int scale = doc->GetShowScale();
  request.Scale = 20000;
  ASSERT_NE(first.BuildMtl3D(&request), 0);
  EXPECT_EQ(doc->GetShowScale(), scale);
}

TEST_F(Mtl3D, BadRecordsAndEmptyDocuments) {
  TKestrum* doc = Block();
  ASSERT_NE(doc, nullptr);
  TMtl3D view(doc);
  HDC dc = CreateDibDC(64, 64, nullptr);
  ASSERT_NE(dc, 0);
  // Null records and contexts do nothing.
  EXPECT_EQ(view.BuildMtl3D(nullptr), 0);
  view.Paint(dc, nullptr);
  view.Set3DParm(nullptr);
  view.PaintDevice(dc);
  MTR3DVIEWEX request = Request(64, 64, 30, 0);
  view.Paint(0, &request);
  EXPECT_EQ(view.OutputPixels(), nullptr);

  // An unterminated name is read within its 256 bytes and matches nothing.
  std::memset(request.MatrixName, 'x', sizeof request.MatrixName);
  ASSERT_NE(view.BuildMtl3D(&request), 0);
  EXPECT_EQ(std::strlen(view.View().MatrixName), 255u);
  EXPECT_EQ(request.MatrixName[255], 'x');
  const uint16_t* levels = view.Levels();
  EXPECT_TRUE(std::all_of(levels, levels + 64 * 64, [](uint16_t l) { return l == 0; }));
  view.Set3DParm(&request);
  EXPECT_EQ(std::strlen(view.View().MatrixName), 255u);
  // The matrix's own name (case not compared) selects it.
  const std::string name = ToUpper(std::string_view(dir_.file("block.mtl")));
  std::snprintf(request.MatrixName, sizeof request.MatrixName, "%s", name.c_str());
  ASSERT_NE(view.BuildMtl3D(&request), 0);
  EXPECT_GT(view.Levels()[32 * 64 + 32], 0);
  view.Paint(dc, &request);
  SurfaceInfo surface{};
  ASSERT_TRUE(GetSurface(dc, &surface));
  // The copy is the picture, row for row.
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      ASSERT_EQ(reinterpret_cast<const uint32_t*>(surface.top + y * surface.step)[x] & 0xFFFFFF, At(view, x, y));
  DeleteDC(dc);

  // Angles out of range turn and tilt like their remainders; nothing is
  // written outside the pictures (the sanitizer watches).
  for (int16_t angle : {int16_t(32767), int16_t(-32768), int16_t(-90), int16_t(720)}) {
    MTR3DVIEWEX odd = Request(96, 64, angle, angle);
    odd.ReliefHeight = INT_MAX;
    odd.GridStep = INT_MIN;
    odd.LayerScale = 1;
    odd.Grid = 1;
    odd.ShowShadow = 1;
    EXPECT_NE(view.BuildMtl3D(&odd), 0) << angle;
  }

  // A document without layer matrices draws only the face colour.
  TKestrum* empty = Open(Matrix("empty.mtl", 8, 8, 4, [](int, int) { return 100.0; }, 1, 1, 60, 100, 100));
  ASSERT_NE(empty, nullptr);
  ASSERT_EQ(empty->GetMtlCount(), 1);
  empty->CloseMtl(1);
  ASSERT_EQ(empty->GetMtlCount(), 0);
  TMtl3D bare(empty);
  MTR3DVIEWEX plain = Request(64, 64, 30, 0);
  ASSERT_NE(bare.BuildMtl3D(&plain), 0);
  EXPECT_EQ(bare.LayerCount(), 0);
  const uint32_t* out = bare.OutputPixels();
  EXPECT_TRUE(std::all_of(out, out + 64 * 64, [](uint32_t p) { return p == TMtl3D::kFace; }));
}

}  // namespace
}  // namespace kst::test
