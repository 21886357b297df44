// Registers, datums, ellipsoids and local transformations of arbitrary
// content: setting them up and converting through them ends, under the
// sanitizers, without undefined behaviour, and every answer is one the
// transformer documents.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>

#include "geodesy/kst_translate.h"

namespace {

using kst::TTranslate;

class Source {
 public:
  explicit Source(unsigned seed) : rng_(seed) {}
  int Int() {
    static const int kSpecial[] = {0, 1, -1, 5, 13, 15, 18, 21, 22, 23, 32, 33, 64, 65, 97, 215, 216, 218,
                                   1000, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
    switch (rng_() % 3) {
      case 0: return kSpecial[rng_() % std::size(kSpecial)];
      case 1: return static_cast<int>(rng_() % 50);
      default: return static_cast<int>(rng_());
    }
  }
  double Double() {
    static const double kSpecial[] = {0, 1, -1, 0.5, 1.5, 3.2, -7, 1e300, -1e300, 6378137,
                                      std::numeric_limits<double>::quiet_NaN(),
                                      std::numeric_limits<double>::infinity(),
                                      -std::numeric_limits<double>::infinity()};
    if (rng_() % 2) return kSpecial[rng_() % std::size(kSpecial)];
    return std::uniform_real_distribution<double>(-10, 10)(rng_);
  }

 private:
  std::mt19937 rng_;
};

TEST(TranslateFuzz, ArbitraryRecordsNeverMisbehave) {
  Source s(20261221);
  TTranslate other;
  for (int round = 0; round < 3000; ++round) {
    MAPREGISTEREX reg{};
    reg.Length = sizeof reg;
    reg.EllipsoideKind = s.Int();
    reg.MaterialProjection = s.Int() % 45;
    reg.CoordinateSystem = s.Int();
    reg.MapType = s.Int();
    reg.ZoneIdent = s.Int();
    reg.ZoneNumber = s.Int();
    double* doubles = &reg.FirstMainParallel;
    for (int i = 0; i < 10; ++i) doubles[i] = s.Double();
    DATUMPARAM datum{s.Double(), s.Double(), s.Double(), s.Double(), s.Double(), s.Double(), s.Double(),
                     s.Int() % 16, 0};
    ELLIPSOIDPARAM ellipsoid{s.Double() * 1e6, s.Double() / 100};
    LOCALTRANSFORM local{};
    for (double& v : local.Value) v = s.Double();
    TTranslate t;
    const int set = t.SetProjection(&reg, round % 2 ? &datum : nullptr, round % 3 ? &ellipsoid : nullptr,
                                    s.Int() % 4, &local);
    ASSERT_TRUE(set == 0 || set == 1) << round;
    double X, Y, B, L, H = s.Double();
    t.BL2XY(s.Double(), s.Double(), X, Y);
    t.XY2BL(s.Double() * 1e6, s.Double() * 1e6, B, L);
    // A conversion either succeeds or leaves the one code of a kind without
    // formulas (60100) or of a failed datum step (60040).
    ASSERT_TRUE(t.Error() == 0 || t.Error() == 60100 || t.Error() == 60040) << round << ": " << t.Error();
    B = s.Double();
    L = s.Double();
    t.BL2BL(B, L, H, other);
    other.BL2BL(B, L, t);
    t.SetNumberZone(s.Double());
    ASSERT_TRUE(t.GetNumberZone() >= 1 && t.GetNumberZone() <= 60) << round << ": " << t.GetNumberZone();
    t.CalcZoneByL(s.Double());
    t.CalcAxisMeridianByL(s.Double());
    t.CalcAxisMeridianByNumberZone(s.Int());
    t.InitMCK63ByZone(0);
    const int differ = t.CompareProjection(other);
    ASSERT_TRUE(differ == 0 || differ == 1) << round;
    t.DirectGeodetic(s.Double(), s.Double(), s.Double(), s.Double() * 1e5, B, L, &H);
    MAPREGISTEREX out{};
    const int got = t.GetProjection(&out, &datum, &ellipsoid);
    ASSERT_TRUE(got == 0 || got == 1) << round;
    // The ellipsoid a system ends with is one of the numbered ones, or its
    // own record.
    if (got) {
      ASSERT_TRUE((out.EllipsoideKind >= 1 && out.EllipsoideKind <= 47) || out.EllipsoideKind == 1000)
          << round << ": " << out.EllipsoideKind;
    }
    other = t;
  }
}

}  // namespace
