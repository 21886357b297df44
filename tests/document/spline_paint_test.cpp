// Splines on screen: a line stored with the smoothing-spline display flag
// is painted along the smoothed curve. The reference is the curve worked
// out from the corner rule of the smoothing (a quadratic piece at every
// corner between the fractions 0.7 and 0.3 of its segments, five points a
// piece, straight between the pieces) and drawn by cairo, aliased, one
// pixel wide; the two pictures agree within a pixel either way, and the
// polyline without smoothing does not.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <string>
#include <cstring>
#include <memory>
#include <vector>

#include "common/paint_picture.h"
#include "common/test_paths.h"
#include "document/kst_doclist.h"
#include "document/kst_kestrum.h"
#include "foundation/kst_font_table.h"
#include "foundation/kst_messages.h"
#include "kstmap.h"
#include "platform/kst_text.h"

namespace kst::test {
namespace {

constexpr int kSize = 100;
constexpr uint16_t kThinLine = 23;

struct P {
  double x, y;  // plane X (north), Y (east)
};

// The smoothed open line: the first point, a piece at each corner, the
// last point (display smoothing: 30 percent, so s = 0.7, and 5 points a
// piece).
std::vector<P> Smoothed(const std::vector<P>& v, double s = 0.7, int span = 5) {
  std::vector<P> out{v.front()};
  for (size_t i = 1; i + 1 < v.size(); ++i) {
    const P p0{v[i - 1].x + (v[i].x - v[i - 1].x) * s, v[i - 1].y + (v[i].y - v[i - 1].y) * s};
    const P p1 = v[i];
    const P p2{v[i].x + (v[i + 1].x - v[i].x) * (1 - s), v[i].y + (v[i + 1].y - v[i].y) * (1 - s)};
    out.push_back(p0);
    for (int k = 1; k <= span; ++k) {
      const double t = double(k) / (span + 1), a = (1 - t) * (1 - t), b = 2 * t * (1 - t), c = t * t;
      out.push_back({a * p0.x + b * p1.x + c * p2.x, a * p0.y + b * p1.y + c * p2.y});
    }
    out.push_back(p2);
  }
  out.push_back(v.back());
  return out;
}

using Pixels = std::vector<std::vector<bool>>;

// cairo's aliased one-pixel stroke through the points, a metre a pixel
// (column Y, row kSize - X, through the pixels' centres).
Pixels CairoLine(const std::vector<P>& points) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kSize, kSize);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, 1);
  for (size_t i = 0; i < points.size(); ++i) {
    const double col = points[i].y + 0.5, row = kSize - points[i].x + 0.5;
    if (i == 0) cairo_move_to(cr, col, row);
    else cairo_line_to(cr, col, row);
  }
  cairo_stroke(cr);
  cairo_surface_flush(s);
  Pixels out(kSize, std::vector<bool>(kSize));
  const unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int r = 0; r < kSize; ++r)
    for (int c = 0; c < kSize; ++c) {
      uint32_t v;
      std::memcpy(&v, data + r * stride + 4 * c, 4);
      out[r][c] = (v & 0xFFFFFF) != 0xFFFFFF;
    }
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  return out;
}

// The farthest any inked pixel of a lies from the ink of b (in pixels,
// the larger of the two axis distances); -1 when a has no ink.
int Farthest(const Pixels& a, const Pixels& b) {
  int worst = -1;
  for (int r = 0; r < kSize; ++r)
    for (int c = 0; c < kSize; ++c) {
      if (!a[r][c]) continue;
      int best = kSize;
      for (int rr = 0; rr < kSize; ++rr)
        for (int cc = 0; cc < kSize; ++cc)
          if (b[rr][cc]) best = std::min(best, std::max(std::abs(rr - r), std::abs(cc - c)));
      worst = std::max(worst, best);
    }
  return worst;
}

class SplinePaint : public ::testing::Test {
 protected:
  void SetUp() override { messages_ = ReadyPaintTest(); }
  void TearDown() override {
    if (doc_) mapCloseData(doc_);
    SetMessageEnable(messages_);
  }
  // Opens a map of the line and sets its display spline kind.
  void Open(const std::vector<P>& line, int spline) {
    RscFileLayout rsc = PaintClassifier();
    RscKindLayout thin = KindLayout(80400, "THIN", "Thin line", 0, 1);
    thin.function = 128;
    thin.params = {0x000000, 0};
    rsc.kinds.push_back(thin);
    std::vector<int32_t> points;
    for (const P& p : line) points.insert(points.end(), {int32_t(p.x), int32_t(p.y)});
    const std::string name = WritePaintMap(dir_.path(), {PaintObject(0, kThinLine, points)}, kSize, kSize, rsc);
    doc_ = mapOpenDataUn(reinterpret_cast<const WCHAR*>(Utf8ToUtf16(name).c_str()), 0);
    ASSERT_NE(doc_, 0);
    HOBJ object = mapCreateObject(doc_, 1, 0, 0);
    ASSERT_NE(mapReadObjectByNumber(doc_, doc_, object, 1, 1), 0);
    ASSERT_EQ(mapSetObjectSpline(object, spline), 1);
    ASSERT_NE(mapCommitObject(object), 0);
    mapFreeObject(object);
    ReadyMetrePixelView(Doc(doc_)->GetPaintControl(), kSize, kSize);
  }
  Pixels Painted() {
    TKestrum& doc = *Doc(doc_);
    std::vector<uint8_t> header(sizeof(BITMAPINFOHEADER), 0);
    auto& h = *reinterpret_cast<BITMAPINFOHEADER*>(header.data());
    h = BITMAPINFOHEADER{40, kSize, kSize, 1, 32, 0, uint32_t(kSize * kSize * 4), 0, 0, 0, 0};
    std::vector<uint32_t> pixels(kSize * kSize);
    RECT rect{0, 0, kSize, kSize};
    EXPECT_EQ(doc.PaintToDib(&h, reinterpret_cast<char*>(pixels.data()), rect, doc.GetPaintControl()), 1);
    // The line is black; the rest is the document's background.
    Pixels out(kSize, std::vector<bool>(kSize));
    for (int r = 0; r < kSize; ++r)
      for (int c = 0; c < kSize; ++c) out[r][c] = (pixels[size_t(kSize - 1 - r) * kSize + c] & 0xFFFFFF) == 0;
    return out;
  }
  ScratchDir dir_{"spline_paint"};
  int messages_ = 0;
  HMAP doc_ = 0;
};

TEST_F(SplinePaint, ASmoothedLineIsPaintedAlongItsCurve) {
  const std::vector<P> line = {{10, 8}, {85, 30}, {20, 55}, {80, 92}};
  Open(line, 2);
  const Pixels painted = Painted();
  const Pixels curve = CairoLine(Smoothed(line)), corners = CairoLine(line);
  EXPECT_LE(Farthest(painted, curve), 1);
  EXPECT_LE(Farthest(curve, painted), 1);
  EXPECT_GE(Farthest(corners, painted), 4) << "the corners were cut";
}

// A map that stores geodetic coordinates is smoothed in its plane (it was
// drawn unsmoothed): the object is entered by plane points of a transverse
// Mercator map, kept as latitudes and longitudes, and the picture follows
// the curve of those plane points.
TEST_F(SplinePaint, AGeodeticMapIsSmoothedInItsPlane) {
  const double x0 = 5000000, y0 = 500000;  // the plane corner of the picture
  RscFileLayout rsc = PaintClassifier();
  RscKindLayout thin = KindLayout(80400, "THIN", "Thin line", 0, 1);
  thin.function = 128;
  thin.params = {0x000000, 0};
  rsc.kinds.push_back(thin);
  const auto bytes = rsc.Build();
  WriteBytes(dir_.path() + "/paint.rsc", std::vector<unsigned char>(bytes.begin(), bytes.end()));
  PassportLayout l;
  l.mapName = "Geodetic";
  l.rscName = "paint.rsc";
  l.scale = 10000;
  l.deviceCapability = 10000;
  l.precision = 4;  // latitudes and longitudes in radians
  SetTransverseMercator(l, 27);
  PassportSheetLayout sheet = SheetFilesLayout("g1");
  const double frame[4] = {x0, y0, x0 + kSize, y0 + kSize};
  const double edges[8] = {x0, y0, x0 + kSize, y0, x0 + kSize, y0 + kSize, x0, y0 + kSize};
  std::copy(frame, frame + 4, sheet.frame);
  std::copy(edges, edges + 8, sheet.corners);
  l.sheets.push_back(sheet);
  const std::string name = WriteSheetMap(dir_.path(), "geo.sit", l, {{}});
  doc_ = mapOpenDataUn(reinterpret_cast<const WCHAR*>(Utf8ToUtf16(name).c_str()), 0);
  ASSERT_NE(doc_, 0);
  ASSERT_EQ(Doc(doc_)->mainMap.Map().IsRealGeo(), 1);
  const std::vector<P> line = {{12, 10}, {88, 35}, {15, 60}, {82, 90}};
  HOBJ object = mapCreateObject(doc_, 1, 0x7FFC7FFC, 0);
  ASSERT_NE(object, 0);
  ASSERT_NE(mapRegisterObject(object, 80400, 0), 0);
  for (const P& p : line) ASSERT_NE(mapAppendPointPlane(object, x0 + p.x, y0 + p.y, 0), 0);
  ASSERT_EQ(mapSetObjectSpline(object, 2), 1);
  ASSERT_NE(mapCommitObject(object), 0);
  mapFreeObject(object);
  TPaintControl& paint = Doc(doc_)->GetPaintControl();
  paint.SetVisualType(1);
  HorPixelInMeter = VerPixelInMeter = 3000;
  double px = 3000, py = 3000;
  paint.SetPixel(px, py);
  DFRAME region{x0, y0, x0 + kSize, y0 + kSize};
  paint.InitRegion(&region, 3000);
  paint.SetShowScale(10000);
  const Pixels painted = Painted();
  const Pixels curve = CairoLine(Smoothed(line)), corners = CairoLine(line);
  EXPECT_LE(Farthest(painted, curve), 1);
  EXPECT_LE(Farthest(curve, painted), 1);
  EXPECT_GE(Farthest(corners, painted), 4) << "the corners were cut";
}

}  // namespace
}  // namespace kst::test
