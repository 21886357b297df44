// Number texts of the demonstration program.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

#include "kst_format.h"

namespace {

// Expects fifteen significant digits with trailing zeros dropped, so 359.99999999999994 rounds up
// to 360. Fifteen integer digits still print plainly while sixteen switch to an exponent; on the
// small side 0.00001 is plain and 0.000001234 is not.
TEST(OmbrelFormat, GeneralFloatText) {
  // The expected texts have a decimal point, which another LC_NUMERIC could turn into a comma.
  std::setlocale(LC_NUMERIC, "C");
  struct Case { double value; const char* text; } cases[] = {
      {53.80104224969172, "53.8010422496917"},  // fifteen significant digits
      {0.9390053 * 180.0 / 3.141592653589793, "53.8010406304157"},
      {0, "0"},
      {45, "45"},
      {-12.5, "-12.5"},
      {0.1, "0.1"},
      {1.0 / 3, "0.333333333333333"},
      {0.00001, "0.00001"},
      {0.000001234, "1.234E-6"},
      {123456789012345.0, "123456789012345"},
      {1234567890123456.0, "1.23456789012346E15"},
      {-1e20, "-1E20"},
      {359.99999999999994, "360"},
  };
  for (const auto& c : cases) EXPECT_EQ(ombrel::FloatToStr(c.value), c.text) << c.value;
  EXPECT_EQ(ombrel::FloatToStr(std::numeric_limits<double>::quiet_NaN()), "NAN");
  EXPECT_EQ(ombrel::FloatToStr(-std::numeric_limits<double>::infinity()), "-INF");
}

// Kilometres are rounded to the nearest metre: 1234.5678 gives 1234.568. A negative value that
// rounds to zero keeps its sign, as in -0.000.
TEST(OmbrelFormat, DistanceHasThreeDecimals) {
  std::setlocale(LC_NUMERIC, "C");
  struct Case { double km; const char* text; } cases[] = {
      {5897.08252, "5897.083 км"},
      {1234567.8 / 1000.0, "1234.568 км"},
      {0, "0.000 км"},
      {12, "12.000 км"},
      {-0.0004, "-0.000 км"},
  };
  for (const auto& c : cases) EXPECT_EQ(ombrel::DistanceText(c.km), c.text) << c.km;
}

}  // namespace
