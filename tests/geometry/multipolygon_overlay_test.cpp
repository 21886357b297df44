// The overlay of regions of several polygons (multipolygons: separate
// shells, their holes, islands in holes) and of lines of several parts,
// judged by GEOS: intersection, difference and union of the ring sets in
// either order, and the clipping of every part of a line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geometry/geos_compare.h"
#include "geometry/kst_objectcut_overlay.h"

#if KST_HAVE_GEOS

namespace kst::test {
namespace {

using geos::Context;
using geos::Geom;
using geos::Ring;

// One value serves twice: it is the tolerance handed to the overlay and the difference allowed
// when its shape is compared with GEOS's, so raising it loosens both at once.
constexpr double kTol = 0.001;

// Far from the origin, as on a map sheet.
constexpr double kX = 6000000, kY = 500000;

// Each box goes round the same way and repeats its first corner at the end. A hole built with it
// therefore runs in the same direction as its shell, and direction says nothing about a ring's
// role.
Ring Box(double x1, double y1, double x2, double y2) {
  x1 += kX, x2 += kX, y1 += kY, y2 += kY;
  return {{x1, y1}, {x1, y2}, {x2, y2}, {x2, y1}, {x1, y1}};
}
// The points are taken by value, so the shift to map coordinates works on a copy that is then
// returned.
Ring Line(std::vector<DOUBLEPOINT> points) {
  for (DOUBLEPOINT& p : points) p.X += kX, p.Y += kY;
  return points;
}

// The parts of a region given as polygons (shell, holes), as GEOS sees them.
using Parts = std::vector<std::vector<Ring>>;

// Drops the grouping into polygons: the overlay receives a bare list of rings and must find out
// from their nesting which are shells, holes and islands.
std::vector<Ring> Flat(const Parts& parts) {
  std::vector<Ring> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Puts the shell before its holes, the same order as in Parts, so results and inputs go through
// the same GEOS builder.
Parts FromPolygons(const std::vector<overlay::Polygon>& pieces) {
  Parts out;
  for (const overlay::Polygon& p : pieces) {
    std::vector<Ring> rings{p.shell};
    rings.insert(rings.end(), p.holes.begin(), p.holes.end());
    out.push_back(rings);
  }
  return out;
}

TEST(MultiPartOverlay, RegionsOfSeveralPolygonsAgreeWithGeos) {
  Context c;
  // M: two squares, the second with a hole holding an island.
  const Parts multi = {{Box(0, 0, 100, 100)},
                       {Box(200, 0, 300, 100), Box(220, 20, 280, 80)},
                       {Box(240, 40, 260, 60)}};
  // For the first case the intersection is 2500 from the first square, 2500 - 1500 from the second
  // with its hole, and 200 from the island: 3700 in all.
  const struct {
    const char* name;
    Parts other;
  } cases[] = {
      {"across both polygons", {{Box(50, 25, 250, 75)}}},
      {"inside the separate polygon's hole, around the island", {{Box(230, 30, 270, 70)}}},
      {"over the separate polygon alone", {{Box(150, 25, 250, 75)}}},
      {"between the two", {{Box(120, 20, 180, 80)}}},
      {"around every polygon", {{Box(-50, -50, 350, 150)}}},
      {"another multipolygon", {{Box(50, 50, 150, 150)}, {Box(250, 50, 350, 150)}}},
  };
  Geom gm = geos::MultiPolygon(c, multi);
  // The reference results mean something only if the input is valid for GEOS, which needs the
  // island to be a polygon of its own.
  ASSERT_EQ(GEOSisValid_r(c.get(), gm.get()), 1);
  for (const auto& t : cases) {
    Geom go = geos::MultiPolygon(c, t.other);
    const struct {
      overlay::Operation op;
      bool swap;
      const char* name;
    } ops[] = {{overlay::kIntersection, false, "intersection"},
               {overlay::kDifference, false, "M minus other"},
               {overlay::kDifference, true, "other minus M"},
               {overlay::kUnion, false, "union"}};
    // Only the difference depends on the order of its operands, so only it is run swapped as well.
    for (const auto& o : ops) {
      const std::string label = std::string(t.name) + ": " + o.name;
      const std::vector<Ring> a = o.swap ? Flat(t.other) : Flat(multi), b = o.swap ? Flat(multi) : Flat(t.other);
      Geom ours = geos::MultiPolygon(c, FromPolygons(overlay::Overlay(a, b, o.op, kTol)));
      const GEOSGeometry* ga = o.swap ? go.get() : gm.get();
      const GEOSGeometry* gb = o.swap ? gm.get() : go.get();
      Geom ref = geos::Own(c, o.op == overlay::kIntersection ? GEOSIntersection_r(c.get(), ga, gb)
                              : o.op == overlay::kDifference ? GEOSDifference_r(c.get(), ga, gb)
                                                              : GEOSUnion_r(c.get(), ga, gb));
      // Where boundaries merely touch, GEOS may also return lines or points; the overlay yields
      // polygons only, so the rest is removed before comparing.
      Geom polys = geos::OnlyType(c, ref.get(), GEOS_POLYGON);
      geos::ExpectValid(c, ours.get(), label);
      // The allowance is relative, so an empty reference, such as the intersection with the box
      // between the two squares, demands an area of exactly zero.
      EXPECT_NEAR(geos::Area(c, ours.get()), geos::Area(c, polys.get()), 1e-6 * geos::Area(c, polys.get())) << label;
      geos::ExpectSame(c, ours.get(), polys.get(), kTol, label);
    }
  }
}

TEST(MultiPartOverlay, LinePiecesInsideAndOutsideAgreeWithGeos) {
  Context c;
  const Parts multi = {{Box(0, 0, 100, 100)}, {Box(200, 0, 300, 100), Box(220, 20, 280, 80)}};
  Geom gm = geos::MultiPolygon(c, multi);
  const std::vector<Ring> lines = {Line({{-50, 50}, {350, 50}}), Line({{250, -10}, {250, 110}}),
                                   Line({{10, 10}, {290, 90}}), Line({{150, -10}, {150, 110}})};
  for (size_t i = 0; i < lines.size(); ++i)
    for (bool inside : {true, false}) {
      // Only the total length is compared, not the number, order or direction of the pieces. The
      // first line has 100 + 20 + 20 = 140 of its 400 units inside, leaving 260 outside.
      double ours = 0;
      for (const Ring& r : overlay::ClipLine(lines[i], Flat(multi), inside, kTol)) {
        Geom g = geos::Line(c, r);
        ours += geos::Length(c, g.get());
      }
      Geom gl = geos::Line(c, lines[i]);
      Geom ref = geos::Own(c, inside ? GEOSIntersection_r(c.get(), gl.get(), gm.get())
                                     : GEOSDifference_r(c.get(), gl.get(), gm.get()));
      const double want = geos::Length(c, ref.get());
      // The added 1 keeps some allowance when nothing is expected, as for the last line, which
      // passes between the squares.
      EXPECT_NEAR(ours, want, 1e-6 * (1 + want)) << "line " << i << (inside ? " inside" : " outside");
    }
}

}  // namespace
}  // namespace kst::test

#endif  // KST_HAVE_GEOS
