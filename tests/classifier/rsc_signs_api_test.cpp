// The exported sign functions: screen and print records, the primitives of
// simple and compound signs, and the failure results.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "classifier/kst_maprsc.h"
#include "classifier/kst_rsc_rewrite.h"
#include "classifier/kst_rsc_signs.h"
#include "kstmap/rscsigns.h"
#include "rsc_api_fixture.h"

namespace kst::test {
namespace {

using RscSignsApi = RscApiTest;

// A draw list of a line (128) and an area fill (129), or of no element.
std::vector<char> DrawList(bool empty) {
  std::vector<uint32_t> words = {0x7FFF7FFEu, 0, empty ? 0u : 2u};
  if (!empty) {
    words.push_back(12 | 128u << 16);
    words.push_back(0x00FF0000);
    words.push_back(250);
    words.push_back(8 | 129u << 16);
    words.push_back(0x0000FF00);
  }
  words[1] = uint32_t(4 * words.size());
  std::vector<char> bytes(4 * words.size());
  std::memcpy(bytes.data(), words.data(), bytes.size());
  return bytes;
}

TEST_F(RscSignsApi, SimpleSignsHaveOnePrimitive) {
  EXPECT_EQ(mapGetRscObjectFunction(h_, kLine), 128);
  EXPECT_EQ(mapGetRscObjectParametersSize(h_, kLine), 8);
  EXPECT_EQ(mapGetRscPrimitiveCount(h_, kLine, 0), 1);
  for (int number : {0, 1, 99}) EXPECT_EQ(mapGetRscPrimitiveFunction(h_, kLine, number, 0), 128);
  EXPECT_EQ(mapGetRscPrimitiveParameters(h_, kLine, 1, 0), mapGetRscObjectParameters(h_, kLine));
  EXPECT_EQ(mapGetRscPrimitiveLength(h_, kLine, 1, 0), 16);  // the record's length field
  // The label's print sign.
  EXPECT_EQ(mapGetRscPrintObjectFunction(h_, kLabel), 142);
  EXPECT_EQ(mapGetRscPrintObjectParametersSize(h_, kLabel), 24);
  EXPECT_EQ(mapGetRscPrintObjectFunction(h_, kLine), 0);
  EXPECT_STREQ(mapGetRscPrintObjectParameters(h_, kLine), "");
  EXPECT_EQ(mapDeleteRscPrintObjectParameters(h_, kLabel), 1);
  EXPECT_EQ(mapGetRscPrintObjectFunction(h_, kLabel), 0);
  EXPECT_EQ(mapGetRscImageSuitable(h_, 0, kLine), 1);
  EXPECT_EQ(mapGetRscImageSuitable(h_, 2, kLine), 0);
}

TEST_F(RscSignsApi, PrimitivesOfADrawList) {
  std::vector<char> draw = DrawList(false);
  ASSERT_NE(rscSetTabPar(rsc_.get(), kArea, int(draw.size()), 147, draw.data()), nullptr);
  EXPECT_EQ(mapGetRscPrimitiveCount(h_, kArea, 0), 2);
  EXPECT_EQ(mapGetRscPrimitiveCount(h_, kArea, 1), 2);  // no print sign: the screen sign
  EXPECT_EQ(mapGetRscPrimitiveFunction(h_, kArea, 1, 0), 128);
  EXPECT_EQ(mapGetRscPrimitiveFunction(h_, kArea, 2, 0), 129);
  EXPECT_EQ(mapGetRscPrimitiveFunction(h_, kArea, 3, 0), 0);
  EXPECT_EQ(mapGetRscPrimitiveLength(h_, kArea, 1, 0), 12);
  const char* p = mapGetRscPrimitiveParameters(h_, kArea, 2, 0);
  ASSERT_NE(p, nullptr);
  uint32_t colour;
  std::memcpy(&colour, p, 4);
  EXPECT_EQ(colour, 0x0000FF00u);
  EXPECT_EQ(mapGetRscPrimitiveParameters(h_, kArea, 0, 0), nullptr);
  draw = DrawList(true);
  ASSERT_NE(rscSetTabPar(rsc_.get(), kArea, int(draw.size()), 147, draw.data()), nullptr);
  EXPECT_EQ(mapGetRscPrimitiveCount(h_, kArea, 0), 0);
  EXPECT_EQ(mapGetRscPrimitiveFunction(h_, kArea, 1, 0), 0);
}

TEST_F(RscSignsApi, FailureResults) {
  TMapRsc closed;
  HRSC c = reinterpret_cast<HRSC>(&closed);
  EXPECT_EQ(mapGetRscObjectFunction(0, kLine), 0);
  EXPECT_EQ(mapGetRscObjectFunction(c, kLine), 0);
  EXPECT_STREQ(mapGetRscObjectParameters(c, kLine), "");
  EXPECT_STREQ(mapGetRscObjectParameters(h_, 9999), "");
  EXPECT_EQ(mapGetRscPrimitiveParameters(c, kLine, 1, 0), nullptr);
  EXPECT_EQ(mapGetRscPrimitiveCount(h_, 9999, 0), 0);
  EXPECT_EQ(mapDeleteRscPrintObjectParameters(0, kLine), 0);
  EXPECT_EQ(mapGetRscImageSize(h_, kLine, nullptr, 0, nullptr), 0);
  IMAGESIZE size;
  EXPECT_EQ(mapGetRscImageSize(0, kLine, &size, 0, nullptr), 0);
}

}  // namespace
}  // namespace kst::test
