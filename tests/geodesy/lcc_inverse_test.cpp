// The inverse of the Lambert conformal conic pinned: the latitude iteration
// may be made cheaper, never different. The pins hold points of the three
// kinds of cone: inside the zone, near the pole, on the far side of the apex
// and far outside any map. The longitude is pinned to its exact double; the
// latitude to within 1e-15 rad (a few ulps), since the rounds are carried
// on the tangent of the half colatitude instead of the angle, which rounds
// the same latitude differently in its last bits.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "geodesy/kst_proj_util.h"
#include "projection_system.h"

namespace {

using kst::test::Make;
using kst::test::System;

constexpr double kLatitudeTolerance = 1e-15;

const System kSystems[] = {
    {22, 9, 40, 65, 39, 30, 500000, 0},        // northern cone, WGS 84
    {22, 1, -20, -45, 140, -30, 0, 10000000},  // southern cone, Krassovsky
    {22, 9, 52, 52, 10, 52, 0, 0},             // tangent cone
};

struct Pin {
  int system;
  double x, y, b, l;
};

const Pin kPins[] = {
    // northern cone, WGS 84
    {0, 0x0p+0, 0x1.e848p+18, 0x1.0c152382d8e74p-1, 0x1.5c81e15d4af9dp-1},
    {0, 0x1.5a3693dfa271ap+21, -0x1.53cb353f2837ap+20, 0x1.d0ad2c7c63efdp-1, 0x1.657184ae74484p-3},
    {0, 0x1.1100936e0215bp+22, 0x1.0d355cff82c35p+24, -0x1.0c152382cd518p-1, 0x1.38c35418a5bf6p+1},
    {0, 0x1.5ca93ef3faca2p+21, 0x1.9464d80428713p+18, 0x1.f22fd0ecbed96p-1, 0x1.4fff2febaabfp-1},
    {0, 0x1.4a9ade7637f1p+22, -0x1.6953f9c194633p+20, 0x1.3d3b25c13a312p+0, -0x1.657184ae74482p-2},
    {0, 0x1.b86a7e5701f8fp+22, 0x1.d3e73e2f3c4a9p+18, 0x1.91ad538033f4p+0, -0x1p-49},
    {0, 0x1.a0d89534749eep+24, 0x1.848b4ee9b15fap+24, -0x1.0c152382d72a4p+0, 0x1.becde5da115a9p+1},
    {0, 0x1.97e4a42bd81a7p+23, 0x1.eed6f7698a455p+22, 0x1.657184aeab57p-3, 0x1.becde5da115a9p+1},
    {0, 0x1.7adb7eae8e16fp+22, -0x1.2f1ffaac1795p+22, 0x1.921fb54442d17p-1, -0x1.0c152382d7364p+0},
    {0, 0x0p+0, 0x0p+0, 0x1.0ac28ff81eaaap-1, 0x1.30706ac274e91p-1},
    {0, 0x1.dcd65p+29, -0x1.dcd65p+29, -0x1.90ea2802b57eap+0, -0x1.2141368bfd241p+1},
    // southern cone, Krassovsky
    {1, 0x1.3e75bc89eec34p+23, -0x1.c0f9c00cd36abp+23, 0x1.0c152382d8e6ep-1, 0x1.5c81e15d4af9ep-1},
    {1, 0x1.e89bb272efde8p+22, -0x1.567c1aca94dfep+24, 0x1.d0ad2c7c63efdp-1, 0x1.657184ae7448p-3},
    {1, 0x1.312dp+23, 0x0p+0, -0x1.0c152382cd534p-1, 0x1.38c35418a5bf6p+1},
    {1, 0x1.b64a53c4e63ccp+23, -0x1.3e01471b2523ep+24, 0x1.f22fd0ecbed94p-1, 0x1.4fff2febaabfp-1},
    {1, 0x1.f7d255e8c60b8p+20, -0x1.0c11a18b520dap+25, 0x1.3d3b25c13a313p+0, -0x1.657184ae74488p-2},
    {1, 0x1.1b1ccb5974dbcp+27, -0x1.18933e8c9f38ap+29, 0x1.91ad538033f4p+0, 0x0p+0},
    {1, 0x1.54baf0edab5acp+22, 0x1.b0490318d6789p+21, -0x1.0c152382d72a4p+0, 0x1.becde5da115a9p+1},
    {1, 0x1.7c0294574b28dp+23, 0x1.e34ebc31a335fp+22, 0x1.657184aeab4dp-3, 0x1.becde5da115aap+1},
    {1, 0x1.36f5f779af85p+20, 0x1.486864b54c06ap+24, 0x1.921fb54442d18p-1, 0x1.4f1a6c638d03fp+2},
    {1, 0x0p+0, 0x0p+0, -0x1.921e880a13f6ep+0, 0x1.07c284bc75883p+3},
    {1, 0x1.dcd65p+29, -0x1.dcd65p+29, 0x1.9207b6bf29c2bp+0, 0x1.fcc390cd4579p-1},
    // tangent cone
    {2, -0x1.d287e9e9d77dp+20, 0x1.6332b78e9128ep+21, 0x1.0c152382d8e78p-1, 0x1.5c81e15d4af9dp-1},
    {2, 0x0p+0, 0x0p+0, 0x1.d0ad2c7c63efdp-1, 0x1.657184ae74487p-3},
    {2, 0x1.0cdacfdae53fep+23, 0x1.07f1f032da615p+24, -0x1.0c152382cd518p-1, 0x1.38c35418a5bf6p+1},
    {2, 0x1.6aff574465678p+19, 0x1.9df3b6604dba2p+20, 0x1.f22fd0ecbed95p-1, 0x1.4fff2febaabfp-1},
    {2, 0x1.250ef068ec0e8p+21, -0x1.1515d36916dcdp+20, 0x1.3d3b25c13a313p+0, -0x1.657184ae74486p-2},
    {2, 0x1.2e0faaa8f456ap+22, -0x1.8184074e4d936p+12, 0x1.91ad538033f4p+0, 0x1p-52},
    {2, 0x1.a31a3869a1e3ep+24, -0x1.639080304e32cp+24, -0x1.0c152382d72a4p+0, -0x1.657184ae74487p+1},
    {2, 0x1.6d22327415ec8p+23, -0x1.b930fe0bfd8a3p+22, 0x1.657184aeab57p-3, -0x1.657184ae74487p+1},
    {2, 0x1.9dd7dbdb5f6a6p+20, -0x1.213d3ede42f8cp+22, 0x1.921fb54442d18p-1, -0x1.0c152382d7364p+0},
    {2, 0x0p+0, 0x0p+0, 0x1.d0ad2c7c63efdp-1, 0x1.657184ae74487p-3},
    {2, 0x1.dcd65p+29, -0x1.dcd65p+29, -0x1.90fc01edfb708p+0, -0x1.67fae701b753ep+1},
};

TEST(LambertConformalConicInverse, ResultsArePinned) {
  for (const Pin& pin : kPins) {
    kst::TTranslate t = Make(kSystems[pin.system]);
    double b = 0, l = 0;
    t.XY2BL(pin.x, pin.y, b, l);
    EXPECT_NEAR(b, pin.b, kLatitudeTolerance)
        << "system " << pin.system << " at " << pin.x << ", " << pin.y << ": B " << b;
    EXPECT_EQ(std::bit_cast<uint64_t>(l), std::bit_cast<uint64_t>(pin.l))
        << "system " << pin.system << " at " << pin.x << ", " << pin.y << ": L " << l;
  }
}

// The iteration on the angles themselves: b' = pi/2 - 2 atan(t F(sin b))
// from pi/4 until two latitudes differ by less than 1e-9, at most 40 rounds.
double AngleIteration(double t, double e, int& rounds) {
  auto factor = [e](double b) {
    double s = std::sin(b);
    return std::pow((1 - e * s) / (1 + e * s), e / 2);
  };
  double b = kst::proj::kQuarterPi;
  for (rounds = 1; rounds <= 40; ++rounds) {
    double next = kst::proj::kHalfPi - 2 * std::atan(t * factor(b));
    bool done = std::fabs(next - b) < 1e-9;
    b = next;
    if (done) return b;
  }
  rounds = 40;
  return b;
}

// The term t of latitude b, which the iteration inverts.
double IsometricTerm(double b, double e) {
  double s = std::sin(b);
  return std::tan(kst::proj::kQuarterPi - b / 2) / std::pow((1 - e * s) / (1 + e * s), e / 2);
}

TEST(LambertConformalConicInverse, TakesTheRoundsOfTheAngleIteration) {
  const double inf = std::numeric_limits<double>::infinity();
  // WGS 84, Krassovsky, the sphere and an ellipsoid far flatter than the Earth.
  for (double e : {0.0818191908426215, 0.0818133340169312, 0.0, 0.6}) {
    const double first = std::pow((1 - e * std::sqrt(0.5)) / (1 + e * std::sqrt(0.5)), e / 2);
    std::vector<double> terms = {0, 1e-300, 1e-20, 1e20, 1e149, 1e151, 1e300, inf};
    for (int i = -9000; i <= 9000; ++i) terms.push_back(IsometricTerm(i * 0.01 * kst::test::kDegree, e));
    for (double d = -1e-9; d <= 1e-9; d += 1e-11) terms.push_back(IsometricTerm(kst::proj::kQuarterPi + d, e));
    for (double t : terms) {
      int expected = 0, rounds = 0;
      const double want = AngleIteration(t, e, expected);
      const double got = kst::proj::ConformalConeLatitude(t, e, first, rounds);
      EXPECT_EQ(rounds, expected) << "e " << e << ", t " << t;
      EXPECT_NEAR(got, want, kLatitudeTolerance) << "e " << e << ", t " << t;
    }
    int rounds = 0;
    EXPECT_TRUE(std::isnan(kst::proj::ConformalConeLatitude(std::nan(""), e, first, rounds)));
  }
}

TEST(LambertConformalConicInverse, NotANumberStaysNotANumber) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  kst::TTranslate t = Make(kSystems[0]);
  double b = 0, l = 0;
  t.XY2BL(nan, 0, b, l);
  EXPECT_TRUE(std::isnan(b));
  EXPECT_TRUE(std::isnan(l));
}

}  // namespace
