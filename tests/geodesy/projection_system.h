// A coordinate system of one projection kind given in degrees and metres,
// set up through the transformer's register, for the projection tests.
#ifndef KST_TESTS_GEODESY_PROJECTION_SYSTEM_H
#define KST_TESTS_GEODESY_PROJECTION_SYSTEM_H

#include <gtest/gtest.h>

#include <numbers>

#include "geodesy/kst_translate.h"
#include "register_builder.h"

namespace kst::test {

constexpr double kDegree = std::numbers::pi / 180;

struct System {
  int kind, ellipsoid;
  double phi1 = 0, phi2 = 0, lam0 = 0, phi0 = 0, fe = 0, fn = 0, k0 = 1;
};

inline TTranslate Make(const System& s, ELLIPSOIDPARAM* ellipsoid = nullptr) {
  MAPREGISTEREX reg = Register(0, s.kind, s.ellipsoid);
  reg.FirstMainParallel = s.phi1 * kDegree;
  reg.SecondMainParallel = s.phi2 * kDegree;
  reg.AxisMeridian = s.lam0 * kDegree;
  reg.MainPointParallel = s.phi0 * kDegree;
  reg.FalseEasting = s.fe;
  reg.FalseNorthing = s.fn;
  reg.ScaleFactor = s.k0;
  TTranslate t;
  EXPECT_EQ(t.SetProjection(&reg, nullptr, ellipsoid), 1) << "kind " << s.kind;
  return t;
}

}  // namespace kst::test

#endif
