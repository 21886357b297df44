// Hatching on devices: the pieces of each stripe line judged by GEOS
// against the intersection of the line with the area, the crossing rules
// at vertices, the stripe grid fixed to the map, turned stripes clipped to
// the area, short records; and the gradient frame shading.
#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <geos_c.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/kst_gdi.h"
#include "platform/kst_gdiplus.h"
#include "render/kst_compound.h"
#include "render/kst_device_draw.h"
#include "render/kst_glass.h"
#include "render/kst_gradient.h"
#include "render/kst_hatch_device.h"
#include "render/kst_paint_metric.h"
#include "render/kst_sign_tables.h"
#include "guarded_page.h"
#include "mark_canvas.h"

namespace kst {
namespace {

struct Poly {
  std::vector<std::vector<DRAWPOINT>> rings;
  std::vector<DRAWPOINT> pts;
  std::vector<int32_t> counts;
  POLYDATAEX data{};
  explicit Poly(std::vector<std::vector<DRAWPOINT>> r) : rings(std::move(r)) {
    for (auto ring : rings) {
      ring.push_back(ring.front());
      counts.push_back(static_cast<int32_t>(ring.size()));
      pts.insert(pts.end(), ring.begin(), ring.end());
    }
    data.Points = pts.data();
    data.PolyCounts = counts.data();
    data.Count = static_cast<int32_t>(counts.size());
    FRAME f{pts[0].X, pts[0].Y, pts[0].X, pts[0].Y};
    for (auto& p : pts) f = FRAME{std::min(f.X1, p.X), std::min(f.Y1, p.Y), std::max(f.X2, p.X), std::max(f.Y2, p.Y)};
    data.Border = f;
  }
};

// A printer page of its own, white.
struct Page {
  TPaintMetric m;
  HDC dc;
  int w, h;
  Page(int width, int height, int dpi) : dc(CreatePrinterDC(width, height, dpi)), w(width), h(height) {
    m.SetHDCMap(dc, 0, 0);
    COLORREF white = 0xFFFFFF;
    m.SetPaletteMap(1, &white, 100);
    m.SetDevicePathFlag(0);
  }
  ~Page() {
    m.RestoreHDCMap();
    DeleteDC(dc);
  }
  bool Ink(int x, int y) { return GetPixel(dc, x, y) != 0xFFFFFF; }
};

// GEOS over one polygon with its holes.
struct Geos {
  GEOSContextHandle_t ctx = GEOS_init_r();
  GEOSGeometry* area = nullptr;
  explicit Geos(const Poly& p) {
    auto ring = [&](std::vector<DRAWPOINT> r) {
      r.push_back(r.front());
      GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx, static_cast<unsigned>(r.size()), 2);
      for (unsigned i = 0; i < r.size(); ++i) GEOSCoordSeq_setXY_r(ctx, seq, i, r[i].X, r[i].Y);
      return GEOSGeom_createLinearRing_r(ctx, seq);
    };
    std::vector<GEOSGeometry*> holes;
    for (size_t i = 1; i < p.rings.size(); ++i) holes.push_back(ring(p.rings[i]));
    area = GEOSGeom_createPolygon_r(ctx, ring(p.rings[0]), holes.data(), static_cast<unsigned>(holes.size()));
  }
  ~Geos() {
    GEOSGeom_destroy_r(ctx, area);
    GEOS_finish_r(ctx);
  }
  // Pieces of the segment (x0, y0)-(x1, y1) inside the area, as ranges of
  // the coordinate `along` (0 x, 1 y) of their ends; pieces shorter than
  // two pixels are left out.
  std::vector<std::pair<double, double>> Cut(double x0, double y0, double x1, double y1, int along) {
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx, 2, 2);
    GEOSCoordSeq_setXY_r(ctx, seq, 0, x0, y0);
    GEOSCoordSeq_setXY_r(ctx, seq, 1, x1, y1);
    GEOSGeometry* line = GEOSGeom_createLineString_r(ctx, seq);
    GEOSGeometry* cut = GEOSIntersection_r(ctx, line, area);
    std::vector<std::pair<double, double>> out;
    const int n = GEOSGetNumGeometries_r(ctx, cut);
    for (int i = 0; i < n; ++i) {
      const GEOSGeometry* g = GEOSGetGeometryN_r(ctx, cut, i);
      if (GEOSGeomTypeId_r(ctx, g) != GEOS_LINESTRING) continue;
      const GEOSCoordSequence* s = GEOSGeom_getCoordSeq_r(ctx, g);
      unsigned size = 0;
      if (!s || !GEOSCoordSeq_getSize_r(ctx, s, &size) || size < 2) continue;
      double ax, ay, bx, by;
      GEOSCoordSeq_getXY_r(ctx, s, 0, &ax, &ay);
      GEOSCoordSeq_getXY_r(ctx, s, size - 1, &bx, &by);
      double a = along ? ay : ax, b = along ? by : bx;
      if (a > b) std::swap(a, b);
      out.push_back({a, b});
    }
    std::sort(out.begin(), out.end());
    // Pieces that only touch (the line through a vertex of a hole) are one.
    std::vector<std::pair<double, double>> merged;
    for (auto& p : out) {
      if (!merged.empty() && p.first - merged.back().second < 1e-9) merged.back().second = std::max(merged.back().second, p.second);
      else merged.push_back(p);
    }
    out = merged;
    GEOSGeom_destroy_r(ctx, cut);
    GEOSGeom_destroy_r(ctx, line);
    return out;
  }
  double Distance(double x, double y) {
    GEOSGeometry* pt = GEOSGeom_createPointFromXY_r(ctx, x, y);
    double d = 0;
    GEOSDistance_r(ctx, pt, area, &d);
    GEOSGeom_destroy_r(ctx, pt);
    return d;
  }
};

Poly Sample() {
  // Outer contour with two holes, edges of every slope.
  return Poly({{{10, 20}, {120, 8}, {190, 60}, {170, 150}, {95, 185}, {60, 120}, {15, 140}},
               {{60, 40}, {100, 45}, {90, 90}, {55, 80}},
               {{120, 80}, {160, 70}, {150, 120}, {130, 130}}});
}

TEST(DeviceHatch, StripePiecesEqualTheGeosIntersection) {
  Poly poly = Sample();
  Geos geos(poly);
  std::vector<ScanPiece> pieces;
  struct Axis {
    int kind, slope;
  } axes[] = {{0, 0}, {1, 0}, {2, -1}, {2, 1}};
  for (const Axis& a : axes) {
    const int from = a.kind == 2 && a.slope < 0 ? 20 : (a.kind == 2 ? -190 : 0);
    const int to = a.kind == 2 && a.slope < 0 ? 380 : (a.kind == 2 ? 180 : 200);
    int compared = 0;
    for (int level = from; level <= to; level += 3) {
      SCOPED_TRACE(testing::Message() << "axis " << a.kind << "/" << a.slope << " level " << level);
      ASSERT_TRUE(ScanLinePieces(&poly.data, a.kind, a.slope, level, true, pieces));
      std::vector<std::pair<double, double>> want;
      if (a.kind == 0) want = geos.Cut(level, -1000, level, 1000, 1);
      else if (a.kind == 1) want = geos.Cut(-1000, level, 1000, level, 0);
      else {
        // y - slope * x = level: x = (y - level) * slope.
        want = geos.Cut((-1000.0 - level) * a.slope, -1000, (1000.0 - level) * a.slope, 1000, 1);
      }
      // Each GEOS piece of 3 pixels and more is one of ours within a pixel
      // at both ends; each of ours of 3 and more is one of GEOS's.
      auto near = [](double a, double b, double c, double d) { return std::abs(a - c) <= 1.0 && std::abs(b - d) <= 1.0; };
      for (auto& w : want) {
        if (w.second - w.first < 3) continue;
        bool found = false;
        for (const ScanPiece& p : pieces) found |= near(p.From, p.To, w.first, w.second);
        EXPECT_TRUE(found) << w.first << "-" << w.second;
        ++compared;
      }
      for (const ScanPiece& p : pieces) {
        if (p.To - p.From < 3) continue;
        bool found = false;
        for (auto& w : want) found |= near(p.From, p.To, w.first, w.second);
        EXPECT_TRUE(found) << p.From << "-" << p.To;
      }
    }
    EXPECT_GT(compared, 20);
  }
}

TEST(DeviceHatch, CrossingsAtVerticesAndAlongEdges) {
  LEVELCROSSPOINT list[kLevelCrossLimit];
  const std::vector<DRAWPOINT> diamond = {{0, 5}, {5, 0}, {10, 5}, {5, 10}, {0, 5}};
  EXPECT_EQ(BuildVerticalCross(diamond.data(), 5, 0, nullptr, list), 0);   // touches at a vertex
  EXPECT_EQ(BuildVerticalCross(diamond.data(), 5, 5, nullptr, list), 2);   // passes two vertices
  EXPECT_EQ(BuildVerticalCross(diamond.data(), 5, 3, nullptr, list), 2);   // two inner crossings
  EXPECT_EQ(BuildHorizontalCross(diamond.data(), 5, 5, nullptr, list), 2);   // passes the side vertices
  const std::vector<DRAWPOINT> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
  EXPECT_EQ(BuildVerticalCross(square.data(), 5, 0, nullptr, list), 0);    // along an edge
  EXPECT_EQ(BuildVerticalCross(square.data(), 5, 10, nullptr, list), 0);
  DRAWPOINT out[4];
  ASSERT_EQ(BuildVerticalCross(square.data(), 5, 4, out, list), 2);
  EXPECT_EQ(out[0].X, 4);
  EXPECT_EQ(out[0].Y, 0);
  EXPECT_EQ(out[1].Y, 10);
  // A step: the line runs along the middle edge and the contour goes on
  // across it: one crossing.
  const std::vector<DRAWPOINT> step = {{0, 0}, {4, 0}, {4, 5}, {4, 8}, {8, 8}, {8, 12}, {0, 12}, {0, 0}};
  EXPECT_EQ(BuildVerticalCross(step.data(), 8, 4, nullptr, list) % 2, 0);
  ASSERT_EQ(BuildInclineCross(square.data(), 5, 10, out, list, -1), 2);  // x + y = 10 through two corners
  EXPECT_EQ(out[0].X + out[0].Y, 10);
  LEVELCROSSPOINT one;
  const DRAWPOINT edge[2] = {{0, 0}, {10, 4}};
  ASSERT_EQ(SeekInclineCross(edge, 3, &one, -1), 1);  // x + y = 3 on y = 0.4 x
  EXPECT_EQ(one.Coord, 1);
}

TEST(DeviceHatch, SquareWithSquareHoleGivesTwoPiecesAcrossTheHole) {
  Poly poly({{{0, 0}, {100, 0}, {100, 100}, {0, 100}}, {{30, 30}, {70, 30}, {70, 70}, {30, 70}}});
  std::vector<ScanPiece> pieces;
  for (int x = 1; x < 100; ++x) {
    ASSERT_TRUE(ScanLinePieces(&poly.data, 0, 0, x, true, pieces));
    EXPECT_EQ(pieces.size(), x > 30 && x < 70 ? 2u : 1u) << x;
  }
  // With a multipolygon block the second part is a second outer contour.
  std::vector<int32_t> counts = {5, 5, -1, -1};
  POLYDATAEX d = poly.data;
  d.PolyCounts = counts.data();
  d.Flags = POLYDATA_MULTIPOLYGON;
  ASSERT_TRUE(ScanLinePieces(&d, 0, 0, 50, true, pieces));
  EXPECT_EQ(pieces.size(), 2u);  // 0..100 and 30..70 each drawn
  counts = {5, 5, -1, 0};
  ASSERT_TRUE(ScanLinePieces(&d, 0, 0, 50, true, pieces));
  EXPECT_EQ(pieces.size(), 2u);  // cut as a hole of part 0
  EXPECT_EQ(pieces[0].To, 30);
}

TEST(DeviceHatch, MoreCrossingsThanTheListHoldsSkipTheLine) {
  // A comb of 200 teeth: a horizontal line through them crosses 400 edges.
  std::vector<DRAWPOINT> comb = {{0, 0}};
  for (int i = 0; i < 200; ++i) comb.insert(comb.end(), {{4 * i + 1, 0}, {4 * i + 1, 50}, {4 * i + 3, 50}, {4 * i + 3, 0}});
  comb.push_back({801, 0});
  comb.push_back({801, 100});
  comb.push_back({0, 100});
  Poly poly({comb});
  std::vector<ScanPiece> pieces;
  EXPECT_FALSE(ScanLinePieces(&poly.data, 1, 0, 25, true, pieces));
  EXPECT_TRUE(pieces.empty());
  EXPECT_TRUE(ScanLinePieces(&poly.data, 1, 0, 75, true, pieces));
  EXPECT_EQ(pieces.size(), 1u);
  // Drawn: nothing outside the comb on the crowded rows.
  Page page(820, 110, 254);
  struct {
    IMGHATCHSQUARESHIFT head;
    IMGLINE line;
  } rec{{28, 0, 100, 128, 0}, {0, 100}};
  pmetShadeSquareShift(&page.m, &poly.data, &rec.head, 1.0f);
  for (int x = 0; x < 800; x += 4) EXPECT_FALSE(page.Ink(x + 2, 25)) << x;  // gaps between teeth
}

// Every ink pixel lies on the stripe grid and within one pixel of the area.
TEST(DeviceHatch, StripesOnTheMapGridInsideTheArea) {
  struct Case {
    int32_t angle;
    int grid;  // 0 columns, 1 rows, 2 x + y
  } cases[] = {{90, 0}, {270, 0}, {0, 1}, {180, 1}, {45, 2}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.angle);
    Page page(220, 200, 254);  // 100 micrometres a pixel
    Poly a({{{13, 10}, {100, 10}, {100, 180}, {13, 180}}, {{40, 40}, {80, 40}, {80, 90}, {40, 90}}});
    Poly b({{{100, 10}, {207, 10}, {207, 180}, {100, 180}}});
    struct {
      IMGHATCHSQUARE head;
      IMGLINE line;
    } rec{{24, k.angle, 1000, 128}, {0, 100}};
    ASSERT_EQ(CallSign(FillFunc, 153, &page.m, &a.data, reinterpret_cast<const char*>(&rec), sizeof(rec), 1.0f), 1);
    ASSERT_EQ(CallSign(FillFunc, 153, &page.m, &b.data, reinterpret_cast<const char*>(&rec), sizeof(rec), 1.0f), 1);
    const int d = k.grid == 2 ? 14 : 10;
    int ink = 0;
    for (int y = 0; y < page.h; ++y)
      for (int x = 0; x < page.w; ++x) {
        if (!page.Ink(x, y)) continue;
        ++ink;
        const int v = k.grid == 0 ? x : k.grid == 1 ? y : x + y;
        ASSERT_EQ(v % d, 0) << x << "," << y;
        ASSERT_TRUE(x >= 12 && x <= 208 && y >= 9 && y <= 181) << x << "," << y;
        ASSERT_FALSE(x > 41 && x < 79 && y > 41 && y < 89) << "in the hole " << x << "," << y;
      }
    EXPECT_GT(ink, 500);
  }
}

// Scrolling moves the picture over the map: the same area drawn with the
// view's picture offsets moved by (dx, dy), at points moved back by them,
// gets the same stripes at the same map places, in every direction.
TEST(DeviceHatch, StripesStayOnTheMapWhileTheViewScrolls) {
  constexpr int W = 220, H = 200;
  const std::vector<std::vector<DRAWPOINT>> rings = {{{30, 30}, {180, 24}, {190, 170}, {40, 160}},
                                                     {{80, 70}, {120, 70}, {110, 110}}};
  auto draw = [&](int32_t angle, int dx, int dy) {
    Page page(W, H, 254);
    RECT place{dx, dy, dx + W, dy + H};
    page.m.SetDrawPlace(place);
    std::vector<std::vector<DRAWPOINT>> moved = rings;
    for (auto& ring : moved)
      for (auto& p : ring) p.X -= dx, p.Y -= dy;
    Poly poly(moved);
    struct {
      IMGHATCHSQUARE head;
      IMGLINE line;
    } rec{{24, angle, 1300, 128}, {0, 200}};
    EXPECT_EQ(CallSign(FillFunc, 153, &page.m, &poly.data, reinterpret_cast<const char*>(&rec), sizeof(rec), 1.0f), 1);
    std::vector<std::pair<int, int>> ink;  // in map pixels
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        if (page.Ink(x, y)) ink.push_back({x + dx, y + dy});
    std::sort(ink.begin(), ink.end());
    return ink;
  };
  for (int32_t angle : {0, 90, 45, 135, 30}) {
    const auto still = draw(angle, 0, 0);
    ASSERT_GT(still.size(), 300u) << angle;
    for (auto [dx, dy] : {std::pair{7, 5}, std::pair{-13, 22}, std::pair{16, -9}}) {
      auto moved = draw(angle, dx, dy);
      // Only what both pictures show is compared.
      auto inside = [&](const std::pair<int, int>& p) {
        return p.first >= std::max(0, dx) && p.first < W + std::min(0, dx) && p.second >= std::max(0, dy) &&
               p.second < H + std::min(0, dy);
      };
      std::vector<std::pair<int, int>> a, b;
      std::copy_if(still.begin(), still.end(), std::back_inserter(a), inside);
      std::copy_if(moved.begin(), moved.end(), std::back_inserter(b), inside);
      // Axis-parallel and 45-degree stripes match pixel for pixel; the
      // crossings of the other diagonal and the turned lines are rounded
      // from coordinates that differ by the scroll, which moves a piece's
      // end by a pixel at most. A stripe that moved with the view would
      // differ almost everywhere.
      std::vector<std::pair<int, int>> differ;
      std::set_symmetric_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(differ));
      if (angle == 0 || angle == 90 || angle == 45) {
        EXPECT_TRUE(differ.empty()) << angle << " scrolled by " << dx << "," << dy;
      }
      if (angle != 30) {
        EXPECT_LE(differ.size(), a.size() / 200) << angle << " scrolled by " << dx << "," << dy;
        continue;
      }
      // Turned stripes run between truncated end points far outside the
      // area: they may lean by a pixel, never leave their place.
      const std::set<std::pair<int, int>> sa(a.begin(), a.end()), sb(b.begin(), b.end());
      auto near = [](const std::set<std::pair<int, int>>& in, std::pair<int, int> p) {
        for (int y = -1; y <= 1; ++y)
          for (int x = -1; x <= 1; ++x)
            if (in.count({p.first + x, p.second + y})) return true;
        return false;
      };
      size_t away = 0;
      for (const auto& p : differ) away += !near(sa.count(p) ? sb : sa, p);
      EXPECT_EQ(away, 0u) << angle << " scrolled by " << dx << "," << dy;
    }
  }
}

TEST(DeviceHatch, TurnedStripesAreClippedToTheArea) {
  Poly poly = Sample();
  Geos geos(poly);
  for (int flag : {0, 1}) {
    Page page(220, 210, 300);
    // With the flag and an antialiased drawing the clip is a path of it.
    GraphicsHolder holder;
    holder.graphics = gdiplus::Graphics::FromHdc(page.dc);
    if (flag) page.m.SetGraphics(&holder);
    page.m.SetDevicePathFlag(flag);
    struct {
      IMGHATCHSQUARE head;
      IMGLINE line;
    } rec{{24, 30, 500, 128}, {0xFF0000, 100}};
    ASSERT_EQ(pmetShadeSquare(&page.m, &poly.data, &rec.head, 1.0f), 1);
    int ink = 0;
    for (int y = 0; y < page.h; ++y)
      for (int x = 0; x < page.w; ++x)
        if (page.Ink(x, y)) {
          ++ink;
          ASSERT_LE(geos.Distance(x + 0.5, y + 0.5), 1.5) << flag << " " << x << "," << y;
        }
    EXPECT_GT(ink, 300) << flag;
    // The clip is gone afterwards: a line outside the area draws.
    DRAWPOINT pts[2] = {{0, 200}, {200, 200}};
    int32_t counts[1] = {2};
    POLYDATAEX line{};
    line.Points = pts, line.PolyCounts = counts, line.Count = 1, line.Border = FRAME{0, 200, 200, 200};
    IMGLINE plain{0, 100};
    pmetLine(&page.m, &line, &plain, 1.0f);
    EXPECT_TRUE(page.Ink(100, 200)) << flag;
    page.m.SetGraphics(nullptr);
  }
}

TEST(DeviceHatch, DottedStripesAndShortRecords) {
  Page page(120, 120, 254);
  Poly poly({{{0, 0}, {110, 0}, {110, 110}, {0, 110}}});
  struct {
    IMGHATCHSQUARE head;
    IMGDOT dot;
  } rec{{32, 90, 2000, 129}, {0, 100, 500, 500}};
  pmetShadeSquare(&page.m, &poly.data, &rec.head, 1.0f);
  int on = 0, off = 0;
  for (int y = 5; y < 105; ++y) (page.Ink(20, y) ? on : off)++;
  EXPECT_GT(on, 20);
  EXPECT_GT(off, 20);
  // A dotted line record cut short by the record's length: nothing is read
  // beyond the 24 stored bytes.
  std::vector<char> stored(24);
  IMGHATCHSQUARE head{24, 90, 2000, 129};
  std::memcpy(stored.data(), &head, sizeof(head));
  auto* bytes = new char[24];
  std::memcpy(bytes, stored.data(), 24);
  EXPECT_EQ(pmetShadeSquare(&page.m, &poly.data, reinterpret_cast<const IMGHATCHSQUARE*>(bytes), 1.0f), 0);
  delete[] bytes;
}

TEST(DeviceHatch, MixedCompoundElementsDrawThroughTheGlassEntries) {
  Poly poly({{{0, 0}, {100, 0}, {100, 100}, {0, 100}}});
  VECTORMIX mix{0x00FF00, 0, 0, 100, -1, 100};
  struct {
    IMGHATCHSQUARESHIFT head;
    IMGLINE line;
  } shifted{{28, 90, 1000, 128, 0}, {0xFF, 100}};
  struct {
    IMGHATCHSQUARE head;
    IMGLINE line;
  } plain{{24, 0, 1000, 128}, {0xFF, 100}};
  for (int number : {153, 166}) {
    Page page(110, 110, 254);
    const char* rec = number == 153 ? reinterpret_cast<const char*>(&plain) : reinterpret_cast<const char*>(&shifted);
    const size_t size = number == 153 ? sizeof(plain) : sizeof(shifted);
    ASSERT_EQ(pmetDrawElementMixed(number, &page.m, &poly.data, rec, size, 1.0f, &mix), 1);
    int green = 0;
    for (int y = 0; y < 110; ++y)
      for (int x = 0; x < 110; ++x) green += GetPixel(page.dc, x, y) == 0x00FF00;
    EXPECT_GT(green, 100) << number;
  }
}

// Steps, shifts and widths from 0 to the extremes over an area far larger
// than the page: every record is drawn and ends, nothing lands beside the
// page, and the context's clip is given back (a line drawn afterwards
// outside the next area shows).
TEST(DeviceHatch, BadValuesEndAndStayOnThePage) {
  GuardedPage guarded(64, 64);
  TPaintMetric m;
  m.SetHDCMap(guarded.dc(), 0, 0);
  COLORREF white = 0xFFFFFF;
  m.SetPaletteMap(1, &white, 100);
  m.SetDevicePathFlag(0);
  Poly huge({{{-6300000, -6300000}, {6300000, -6300000}, {6300000, 6300000}, {-6300000, 6300000}}});
  Poly corner({{{0, 0}, {8, 0}, {8, 8}, {0, 8}}});
  for (int32_t angle : {0, 90, 45, 135, 30, 400, -720})
    for (uint32_t step : {0u, 1u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
      SCOPED_TRACE(testing::Message() << "angle " << angle << ", step " << step);
      struct {
        IMGHATCHSQUARESHIFT head;
        IMGLINE line;
      } rec{{28, angle, step, 128, static_cast<int32_t>(step)}, {0, step}};
      EXPECT_EQ(pmetShadeSquareShift(&m, &huge.data, &rec.head, 1.0f), 1);
      EXPECT_EQ(pmetShadeSquareShift(&m, &corner.data, &rec.head, 1.0f), 1);
      ASSERT_EQ(guarded.ChangedGuardPixels(), 0);
    }
  DRAWPOINT pts[2] = {{0, 40}, {63, 40}};
  int32_t counts[1] = {2};
  POLYDATAEX line{};
  line.Points = pts, line.PolyCounts = counts, line.Count = 1, line.Border = FRAME{0, 40, 63, 40};
  IMGLINE plain{0x0000FF, 100};
  pmetLine(&m, &line, &plain, 1.0f);
  EXPECT_EQ(guarded.At(32, 40), 0x0000FFu);
  EXPECT_EQ(guarded.ChangedGuardPixels(), 0);
  m.RestoreHDCMap();
}

// ---- Gradient frame shading ----------------------------------------------------

TEST(Gradient, TonesOfOneByte) {
  EXPECT_EQ(GradientDark(200, 50), 100);
  EXPECT_EQ(GradientLight(200, 50), 220);
  EXPECT_EQ(GradientDark(200, 100), 0);
  EXPECT_EQ(GradientLight(200, 100), 240);
  EXPECT_EQ(GradientLight(250, 0), 240);
  EXPECT_GE(GradientDark(200, -1000), 0);
  EXPECT_LE(GradientDark(200, -1000), 255);
}

TEST(Gradient, HighlightColumnAndNothingInsideTheHole) {
  marktest::Canvas c(120, 80);
  c.Clear(0x00FFFFFF);
  Poly poly({{{0, 40}, {10, 5}, {89, 5}, {99, 40}, {89, 75}, {10, 75}}, {{40, 30}, {60, 30}, {60, 50}, {40, 50}}});
  IMGVECTORGRADIENT g{0x00C8C8C8, 50, 2, 50};
  ASSERT_EQ(VerticalFrameColorShade(&c.metric, &poly.data, &g, 1.0f), 1);
  const uint32_t base = c.metric.GetScreenColor(g.Color) & 0xFF;
  const uint32_t light = GradientLight(static_cast<int>(base), 50), dark = GradientDark(static_cast<int>(base), 50);
  EXPECT_EQ(c.At(50, 20) & 0xFF, light);
  EXPECT_EQ(c.At(25, 20) & 0xFF, base);
  EXPECT_EQ(c.At(2, 40) & 0xFF, dark + (base - dark) * 2 / 25);
  EXPECT_EQ(c.At(50, 40), 0x00FFFFFFu) << "inside the hole";
  EXPECT_EQ(c.At(110, 40), 0x00FFFFFFu);
  // Position 0 draws nothing; above 100 only what lies in the frame.
  marktest::Canvas z(120, 80);
  z.Clear(0x00FFFFFF);
  IMGVECTORGRADIENT none{0x00C8C8C8, 0, 2, 50};
  VerticalFrameColorShade(&z.metric, &poly.data, &none, 1.0f);
  EXPECT_EQ(z.Count(0x00FFFFFF), 120u * 80u);
  IMGVECTORGRADIENT far{0x00C8C8C8, 0xFFFFFFFFu, 2, 50};
  VerticalFrameColorShade(&z.metric, &poly.data, &far, 1.0f);
  EXPECT_EQ(z.At(110, 40), 0x00FFFFFFu);
}

TEST(Gradient, DeviceDrawsOneSideForSidesBelowTwo) {
  Poly poly({{{0, 40}, {10, 5}, {89, 5}, {99, 40}, {89, 75}, {10, 75}}});
  for (int sides : {1, 2}) {
    Page page(120, 80, 96);
    IMGVECTORGRADIENT g{0x00808080, 50, sides, 50};
    ASSERT_EQ(pmetVerticalFrameColorShade(&page.m, &poly.data, &g, 1.0f), 1);
    EXPECT_TRUE(page.Ink(30, 40));
    EXPECT_EQ(page.Ink(80, 40), sides >= 2) << sides;
  }
}

}  // namespace
}  // namespace kst
