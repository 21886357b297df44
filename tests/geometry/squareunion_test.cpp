// Union of two areas by connection: two squares apart joined across the
// gap, judged by GEOS validity and the area the bridges add; holes carried
// over; refused inputs leave the result object as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/geos_compare.h"
#include "geometry/kst_squareunion.h"
#include "objects/kst_objinfo.h"

#if KST_HAVE_GEOS

namespace kst::test {
namespace {

using geos::Context;
using geos::Geom;
using geos::Ring;

Ring Box(double x1, double y1, double x2, double y2) {
  return {{x1, y1}, {x1, y2}, {x2, y2}, {x2, y1}, {x1, y1}};
}

void Fill(TObjectInfo& info, const std::vector<Ring>& rings) {
  info.CreateObject(nullptr, 1, int(kIdDouble2), 0);
  for (size_t n = 0; n < rings.size(); ++n) {
    if (n > 0) info.CreateSubject();
    for (const DOUBLEPOINT& p : rings[n]) info.AppendPointPlane(p.X, p.Y, int(n));
  }
}

std::vector<Ring> Rings(TObjectInfo& info) {
  std::vector<Ring> out;
  for (int n = 0; n < info.PolyCount(); ++n) {
    Ring r;
    for (int k = 1; k <= info.PointCount(n); ++k) {
      DOUBLEPOINT p{};
      info.GetPlanePoint(p, k, n);
      r.push_back(p);
    }
    out.push_back(r);
  }
  return out;
}

long long H(TObjectInfo& info) { return reinterpret_cast<long long>(&info); }

double Joined(const std::vector<Ring>& a, const std::vector<Ring>& b, double limit, std::vector<Ring>* rings) {
  TObjectInfo first, second, result;
  Fill(first, a);
  Fill(second, b);
  Fill(result, {Box(500, 500, 501, 501)});
  TSquareUnion u;
  if (u.Union(H(first), H(second), H(result), limit, 0) != 1) return -1;
  *rings = Rings(result);
  Context c;
  Geom g = geos::Polygon(c, (*rings)[0], std::vector<Ring>(rings->begin() + 1, rings->end()));
  geos::ExpectValid(c, g.get(), "joined");
  return geos::Area(c, g.get());
}

TEST(SquareUnion, TwoSquaresTenMetresApart) {
  // Facing sides 100 m long, 10 m apart: the bridges add the 10 x 100 gap,
  // whether the limit takes in the whole facing stretch or not.
  for (double limit : {0.0, 5.0, 15.0}) {
    std::vector<Ring> rings;
    const double area = Joined({Box(0, 0, 100, 100)}, {Box(0, 110, 100, 210)}, limit, &rings);
    EXPECT_NEAR(area, 10000 + 10000 + 1000, 1e-6) << "limit " << limit;
    EXPECT_EQ(rings.size(), 1u);
  }
}

TEST(SquareUnion, OffsetSquaresAndHoles) {
  std::vector<Ring> rings;
  // Offset by half a side: the bridges run from the nearer corners.
  const double area = Joined({Box(0, 0, 100, 100), Box(20, 20, 40, 40)}, {Box(50, 110, 150, 210), Box(60, 120, 70, 130)},
                             0.0, &rings);
  ASSERT_GT(area, 0);
  EXPECT_EQ(rings.size(), 3u) << "the holes of both inputs";
  EXPECT_NEAR(area, 20000 - 400 - 100 + 50 * 10, 1e-6);
}

TEST(SquareUnion, APocketWiderThanTheLimitStaysAHole) {
  // The second square's facing side recedes 50 m between X 30 and 70: the
  // gap is 10 m wide except in that notch, which lies 60 m from the first
  // square. With a limit of 15 m the notch and the strip of gap before it
  // stay open as a hole (40 x 60); with a limit past 60 m all is filled.
  const Ring notched{{0, 110}, {30, 110}, {30, 160}, {70, 160}, {70, 110},
                     {100, 110}, {100, 210}, {0, 210}, {0, 110}};
  struct Case {
    double limit;
    double area;
    size_t rings;
  };
  for (const Case& k : {Case{15.0, 10000 + 8000 + 1000 + 2000 - 2400, 2u}, Case{70.0, 10000 + 8000 + 3000, 1u}}) {
    std::vector<Ring> rings;
    const double area = Joined({Box(0, 0, 100, 100)}, {notched}, k.limit, &rings);
    EXPECT_NEAR(area, k.area, 1e-6) << "limit " << k.limit;
    EXPECT_EQ(rings.size(), k.rings) << "limit " << k.limit;
  }
}

TEST(SquareUnion, RefusedInputsLeaveTheResult) {
  TObjectInfo a, b, result, tri, few;
  Fill(a, {Box(0, 0, 10, 10)});
  Fill(b, {Box(0, 20, 10, 30)});
  Fill(result, {Box(500, 500, 501, 501)});
  Fill(tri, {{{0, 40}, {0, 50}, {10, 45}, {0, 40}}});
  Fill(few, {{{0, 40}, {0, 50}, {0, 40}}});
  const std::vector<Ring> before = Rings(result);
  TSquareUnion u;
  EXPECT_EQ(u.Union(H(a), H(a), H(result), 0, 0), 0) << "both inputs the same";
  EXPECT_EQ(u.Union(H(a), H(b), H(a), 0, 0), 0) << "result equal to an input";
  EXPECT_EQ(u.Union(H(a), H(few), H(result), 0, 0), 0) << "three points";
  EXPECT_EQ(u.Union(H(a), 0, H(result), 0, 0), 0);
  const std::vector<Ring> after = Rings(result);
  ASSERT_EQ(after.size(), before.size());
  for (size_t n = 0; n < after.size(); ++n) {
    ASSERT_EQ(after[n].size(), before[n].size());
    for (size_t k = 0; k < after[n].size(); ++k) {
      EXPECT_EQ(after[n][k].X, before[n][k].X);
      EXPECT_EQ(after[n][k].Y, before[n][k].Y);
    }
  }
  EXPECT_EQ(u.Union(H(a), H(tri), H(result), 0, 0), 1) << "a triangle is accepted";
}

}  // namespace
}  // namespace kst::test

#endif  // KST_HAVE_GEOS
