// Cutting by a line: a square and star polygons split by lines, judged by
// the areas of shapely's split on the noded line (python3-shapely; skipped without it)
// and piece by piece by the faces of GEOS's noded union of the area and the
// line; the order of the sides and of the parts a hole splits off, holes in
// the pieces, lines that do not run across the area, lines cut by lines,
// and the caller's line left as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/oracle.h"
#include "geometry/geos_compare.h"
#include "geometry/kst_cutbyline.h"

#if KST_HAVE_GEOS

namespace kst::test {
namespace {

using geos::Ring;

constexpr double kTol = 0.001;

Ring Box(double x1, double y1, double x2, double y2) {
  return {{x1, y1}, {x1, y2}, {x2, y2}, {x2, y1}, {x1, y1}};
}

std::vector<char> Bytes(TDataEdit& m) {
  const char* p = reinterpret_cast<const char*>(m.Metric());
  return std::vector<char>(p, p + m.Length());
}

struct Piece {
  std::vector<Ring> rings;
  double area;
};

// The pieces in their order; *collected tells whether the collector
// assembled them (the states of the second pass were saved).
std::vector<Piece> CutArea(TDataEdit& line, TDataEdit& area, bool* collected = nullptr) {
  TObjectCutByLine cut;
  std::vector<Piece> out;
  const int loaded = cut.LoadObjects(line, area, 1, kTol);
  if (collected) *collected = !cut.FirstStates.empty();
  if (loaded)
    while (TDataEdit* r = cut.GetNextObject()) {
      double a = r->SquareSubject(0);
      for (int n = 1; n <= r->SubjectCount(); ++n) a -= r->SquareSubject(n);
      out.push_back(Piece{geos::FromMetric(*r), a});
    }
  return out;
}

std::string Wkt(const std::vector<Ring>& rings, bool polygon) {
  std::ostringstream s;
  s.precision(17);
  s << (polygon ? "POLYGON(" : "LINESTRING");
  for (size_t i = 0; i < rings.size(); ++i) {
    s << (i ? ",(" : "(");
    for (size_t k = 0; k < rings[i].size(); ++k) s << (k ? "," : "") << rings[i][k].Y << " " << rings[i][k].X;
    s << ")";
  }
  if (polygon) s << ")";
  return s.str();
}

// The areas of the pieces of shapely's split by the noded line (a line
// that crosses itself split at its crossings): the faces of the polygonized
// union of the area's boundary and the line that lie in the area, largest
// first; empty when shapely cannot be run.
std::vector<double> ShapelySplit(const std::vector<Ring>& area, const Ring& line, bool* ran) {
  const std::string cmd = "/usr/bin/python3 -c \"from shapely import wkt, ops; "
                          "a = wkt.loads('" + Wkt(area, true) + "'); l = wkt.loads('" + Wkt({line}, false) + "'); "
                          "r = [f for f in ops.polygonize(ops.unary_union([a.boundary, l])) "
                          "if a.contains(f.representative_point())]; "
                          "print(' '.join(repr(g.area) for g in sorted(r, key=lambda g: -g.area)))\" 2>/dev/null";
  std::vector<double> out;
  *ran = false;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  std::string text;
  while (size_t n = fread(buf, 1, sizeof buf, p)) text.append(buf, n);
  *ran = pclose(p) == 0;
  std::istringstream in(text);
  for (double a; in >> a;) out.push_back(a);
  return out;
}

TEST(CutByLine, AreasEqualThoseOfShapelySplit) {
  KST_NEED(HavePython3Module("shapely"), "python3-shapely");
  std::mt19937 rng(7);
  struct Case {
    std::string name;
    std::vector<Ring> area;
    Ring line;
  };
  std::vector<Case> cases = {
      {"square by a line through its middle", {Box(0, 0, 10, 10)}, {{-5, 5}, {15, 5}}},
      {"square by a bent line", {Box(0, 0, 10, 10)}, {{-5, 2}, {5, 8}, {15, 3}}},
      {"square with a hole by a line through the hole", {Box(0, 0, 10, 10), Box(4, 4, 6, 6)}, {{5, -5}, {5, 15}}},
      {"square by a line zigzagging across it", {Box(0, 0, 10, 10)}, {{-1, 1}, {11, 3}, {-1, 5}, {11, 7}}},
      {"square by a line crossing itself inside", {Box(0, 0, 10, 10)}, {{-2, 2}, {8, 8}, {8, 2}, {2, 8}, {2, 12}}},
      {"square by a line with a loop inside", {Box(0, 0, 10, 10)}, {{-2, 5}, {7, 5}, {7, 8}, {4, 8}, {4, 2}, {12, 2}}},
      {"square with a hole by a line crossing itself", {Box(0, 0, 10, 10), Box(1, 1, 3, 3)},
       {{5, -2}, {5, 8}, {8, 8}, {8, 6}, {-2, 6}}},
  };
  for (unsigned seed = 1; seed <= 3; ++seed)
    cases.push_back({"star " + std::to_string(seed), {geos::Star(rng, 40, 0, 0, 100)}, {{-150, -20.0 * seed}, {150, 10.0 * seed}}});
  for (const Case& t : cases) {
    TDataEdit line, area;
    geos::ToMetric({t.line}, line, false);
    geos::ToMetric(t.area, area);
    bool ran = false;
    const std::vector<double> ref = ShapelySplit(t.area, t.line, &ran);
    ASSERT_TRUE(ran) << t.name;
    std::vector<Piece> pieces = CutArea(line, area);
    ASSERT_EQ(pieces.size(), ref.size()) << t.name;
    std::vector<double> ours;
    for (const Piece& p : pieces) ours.push_back(p.area);
    std::sort(ours.rbegin(), ours.rend());
    for (size_t i = 0; i < ref.size(); ++i) EXPECT_NEAR(ours[i], ref[i], 1e-6 * (1 + ref[i])) << t.name << " piece " << i;
  }
}

// The faces of GEOS's noded union of the area's rings and the line that
// lie inside the area, largest first: the reference pieces of a cut.
std::vector<geos::Geom> GeosFaces(const geos::Context& c, const GEOSGeometry* area, const Ring& line) {
  GEOSContextHandle_t h = c.get();
  geos::Geom edges = geos::Own(c, GEOSBoundary_r(h, area));
  geos::Geom cutter = geos::Line(c, line);
  geos::Geom noded = geos::Own(c, GEOSUnion_r(h, edges.get(), cutter.get()));
  const GEOSGeometry* input[] = {noded.get()};
  geos::Geom faces = geos::Own(c, GEOSPolygonize_r(h, input, 1));
  std::vector<geos::Geom> out;
  for (int i = 0; faces && i < GEOSGetNumGeometries_r(h, faces.get()); ++i) {
    const GEOSGeometry* f = GEOSGetGeometryN_r(h, faces.get(), i);
    geos::Geom inner = geos::Own(c, GEOSPointOnSurface_r(h, f));
    if (GEOSWithin_r(h, inner.get(), area) == 1) out.push_back(geos::Own(c, GEOSGeom_clone_r(h, f)));
  }
  std::sort(out.begin(), out.end(), [&](const geos::Geom& a, const geos::Geom& b) {
    return geos::Area(c, a.get()) > geos::Area(c, b.get());
  });
  return out;
}

// Random stars, with and without holes, cut by straight, bent and
// zigzag lines and by a line that crosses twice in the same direction
// (coming back round outside): every piece valid and equal to its GEOS
// face, the pieces of the first side all before those of the second.
TEST(CutByLine, PiecesEqualTheFacesOfGeos) {
  geos::Context c;
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> across(-60, 60);
  struct Case {
    std::string name;
    std::vector<Ring> area;
    Ring line;
    bool collected;  // the collector assembles the pieces, not the overlay
  };
  std::vector<Case> cases = {
      {"square crossed twice the same way",
       {Box(0, 0, 10, 10)},
       {{3, -5}, {3, 15}, {20, 15}, {20, -5}, {7, -5}, {7, 15}},
       false},
      {"square with a hole crossed twice the same way through the hole",
       {Box(0, 0, 10, 10), Box(2, 4, 8, 6)},
       {{3, -5}, {3, 15}, {20, 15}, {20, -5}, {7, -5}, {7, 15}},
       false},
      {"square along part of a side", {Box(0, 0, 10, 10)}, {{-5, 3}, {0, 3}, {0, 6}, {5, 6}, {15, 6}}, true},
      {"square with a side touched from outside", {Box(0, 0, 10, 10)}, {{-5, 3}, {15, 3}, {15, 6}, {10, 8}, {15, 10}}, true},
      {"narrow strip entered along its side", {Box(0, 0, 1.5, 20)}, {{-1, 2}, {0, 2}, {0, 4}, {2.5, 6}}, true},
      {"square through two corners", {Box(0, 0, 10, 10)}, {{-5, -5}, {15, 15}}, true},
      {"square with a U-shaped hole across the line",
       {Box(0, 0, 10, 10), {{1, 2}, {7, 2}, {7, 3}, {2, 3}, {2, 7}, {7, 7}, {7, 8}, {1, 8}, {1, 2}}},
       {{5, -5}, {5, 15}},
       true},
      {"square with a hole by a zigzag", {Box(0, 0, 10, 10), Box(3, 3, 7, 7)}, {{-1, 1}, {11, 5}, {-1, 9}}, true},
  };
  for (int seed = 0; seed < 12; ++seed) {
    Ring line{{-150, across(rng)}};
    const int bends = 1 + seed % 4;
    for (int k = 1; k <= bends; ++k) line.push_back(DOUBLEPOINT{-150 + 300.0 * k / (bends + 1), across(rng)});
    line.push_back(DOUBLEPOINT{150, across(rng)});
    std::vector<Ring> area{geos::Star(rng, 30 + 10 * seed, 0, 0, 100)};
    if (seed % 3 == 1) {
      // Holes of the GEOS star with holes, judged valid there.
      geos::Geom g = geos::StarWithHoles(c, rng, 30 + 10 * seed, 0, 0, 100, 3);
      if (g) area = geos::PolygonRings(c, g.get());
    }
    cases.push_back({"star " + std::to_string(seed), area, line, true});
  }
  for (const Case& t : cases) {
    TDataEdit line, area;
    geos::ToMetric({t.line}, line, false);
    geos::ToMetric(t.area, area);
    std::vector<Ring> holes(t.area.begin() + 1, t.area.end());
    geos::Geom polygon = geos::Polygon(c, t.area[0], holes);
    const std::vector<geos::Geom> ref = GeosFaces(c, polygon.get(), t.line);
    bool collected = false;
    std::vector<Piece> pieces = CutArea(line, area, &collected);
    EXPECT_EQ(collected, t.collected) << t.name;
    if (ref.size() < 2) {
      EXPECT_LE(pieces.size(), 1u) << t.name;
      continue;
    }
    EXPECT_EQ(pieces.size(), ref.size()) << t.name;
    if (pieces.size() != ref.size()) continue;
    std::vector<geos::Geom> ours;
    for (const Piece& p : pieces) {
      std::vector<Ring> h(p.rings.begin() + 1, p.rings.end());
      ours.push_back(geos::Polygon(c, p.rings[0], h));
      geos::ExpectValid(c, ours.back().get(), t.name);
    }
    // Each face against the piece nearest to it (pieces of equal area may
    // come in any order).
    std::vector<bool> used(ours.size(), false);
    for (size_t i = 0; i < ref.size(); ++i) {
      size_t best = 0;
      double least = 1e300;
      for (size_t k = 0; k < ours.size(); ++k) {
        if (used[k]) continue;
        geos::Geom d = geos::Own(c, GEOSSymDifference_r(c.get(), ours[k].get(), ref[i].get()));
        const double a = d ? geos::Area(c, d.get()) : 1e300;
        if (a < least) least = a, best = k;
      }
      used[best] = true;
      geos::ExpectSame(c, ours[best].get(), ref[i].get(), kTol, t.name + " piece " + std::to_string(i));
    }
  }
}

TEST(CutByLine, SidesInOrderAndHolesInTheirPieces) {
  TDataEdit line, area;
  // The line runs north (X grows) at Y = 5: left of it lies Y < 5.
  geos::ToMetric({{{-5, 5}, {15, 5}}}, line, false);
  geos::ToMetric({Box(0, 0, 10, 10), Box(2, 1, 4, 3), Box(6, 7, 8, 9)}, area);
  const std::vector<char> before = Bytes(line);
  const std::vector<Piece> pieces = CutArea(line, area);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(Bytes(line), before) << "the caller's line is left as it was";
  for (size_t i = 0; i < 2; ++i) {
    ASSERT_EQ(pieces[i].rings.size(), 2u) << "each piece keeps its hole";
    EXPECT_NEAR(pieces[i].area, 46.0, 1e-9);
    double maxY = -1e9;
    for (const DOUBLEPOINT& p : pieces[i].rings[0]) maxY = std::max(maxY, p.Y);
    EXPECT_EQ(maxY, i == 0 ? 5.0 : 10.0) << "left side first";
  }
}

// A piece that a hole splits: its largest part comes first, the part the
// hole encloses with the line next, then the other side.
TEST(CutByLine, PartsSplitOffByAHoleFollowTheirPiece) {
  TDataEdit line, area;
  // The line runs west (Y falls) at X = 5: left of it lies the south,
  // X < 5. The U-shaped hole opens north across the line.
  geos::ToMetric({{{5, 15}, {5, -5}}}, line, false);
  geos::ToMetric({Box(0, 0, 10, 10), {{1, 2}, {7, 2}, {7, 3}, {2, 3}, {2, 7}, {7, 7}, {7, 8}, {1, 8}, {1, 2}}}, area);
  const std::vector<Piece> pieces = CutArea(line, area);
  ASSERT_EQ(pieces.size(), 3u);
  // South: the half (50) less the U's share (12) and its inside (3 x 4);
  // north: the half less the tips of the U's arms (2 x 2 x 1).
  const double expected[] = {26, 12, 46};
  for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(pieces[i].area, expected[i], 1e-9) << "piece " << i;
}

TEST(CutByLine, LinesThatDoNotRunAcross) {
  TDataEdit area;
  geos::ToMetric({Box(0, 0, 10, 10)}, area);
  const struct {
    const char* name;
    Ring line;
    size_t pieces;
  } cases[] = {
      {"starts inside and leaves once", {{5, 5}, {15, 5}}, 0},
      {"apart", {{20, 0}, {20, 10}}, 0},
      {"ends 1.5 short of the far side", {{-5, 5}, {8.5, 5}}, 2},
      {"starts 1.5 short of the near side", {{1.5, 5}, {15, 5}}, 2},
  };
  for (const auto& t : cases) {
    TDataEdit line;
    geos::ToMetric({t.line}, line, false);
    EXPECT_EQ(CutArea(line, area).size(), t.pieces) << t.name;
  }
}

TEST(CutByLine, LineObjectCutIntoItsPiecesBetweenCrossings) {
  TDataEdit cutter, object;
  geos::ToMetric({{{5, -10}, {5, 20}}}, cutter, false);
  geos::ToMetric({{{0, 0}, {10, 0}, {10, 10}, {0, 10}}}, object, false);
  TObjectCutByLine cut;
  ASSERT_EQ(cut.LoadObjects(cutter, object, 0, kTol), 1);
  std::vector<size_t> sizes;
  while (TDataEdit* r = cut.GetNextObject()) sizes.push_back(size_t(r->SubjectPointCount(0)));
  EXPECT_EQ(sizes, (std::vector<size_t>{2, 4, 2}));
  // A closed line gives its two arcs between the crossings, one per pass.
  TDataEdit ring;
  geos::ToMetric({Box(0, 0, 10, 10)}, ring);
  ASSERT_EQ(cut.LoadObjects(cutter, ring, 0, kTol), 1);
  std::vector<double> lengths;
  while (TDataEdit* r = cut.GetNextObject()) {
    const std::vector<Ring> piece = geos::FromMetric(*r);
    double length = 0;
    for (size_t k = 1; k < piece[0].size(); ++k)
      length += std::hypot(piece[0][k].X - piece[0][k - 1].X, piece[0][k].Y - piece[0][k - 1].Y);
    lengths.push_back(length);
    const DOUBLEPOINT a = piece[0].front(), b = piece[0].back();
    EXPECT_NEAR(a.X, 5, 1e-9);
    EXPECT_NEAR(b.X, 5, 1e-9);
  }
  ASSERT_EQ(lengths.size(), 2u);
  EXPECT_NEAR(lengths[0], 20, 1e-9);
  EXPECT_NEAR(lengths[1], 20, 1e-9);
}

TEST(CutByLine, BadInput) {
  TDataEdit open, line, empty, nan;
  geos::ToMetric({{{0, 0}, {0, 10}, {10, 10}}}, open, false);
  geos::ToMetric({{{-5, 5}, {15, 5}}}, line, false);
  geos::ToMetric({{{-5, 5}, {std::nan(""), 5}}}, nan, false);
  TObjectCutByLine cut;
  EXPECT_EQ(cut.LoadObjects(line, open, 1, kTol), 0) << "an open area";
  EXPECT_EQ(cut.LoadObjects(empty, open, 0, kTol), 0);
  EXPECT_EQ(cut.LoadObjects(nan, open, 0, kTol), 0);
  EXPECT_EQ(cut.LoadObjects(line, open, 2, kTol), 0);
  EXPECT_EQ(cut.GetNextObject(), nullptr);
  TObjectCutSubLine sub;
  EXPECT_EQ(sub.LoadObjects(open, line, 1, kTol, 0), 1);
  EXPECT_EQ(sub.ErrorCode, kCrossErrNotClosed);
  EXPECT_EQ(sub.TObjectCut::GetNextObject(), nullptr);
  EXPECT_EQ(sub.LoadObjects(empty, line, 1, kTol, 0), 0);
}

}  // namespace
}  // namespace kst::test

#endif  // KST_HAVE_GEOS
