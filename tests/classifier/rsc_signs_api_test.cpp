// The exported sign functions: screen and print records, the primitives of
// simple and compound signs, and the failure results.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <iterator>
#include <vector>

#include "classifier/kst_maprsc.h"
#include "classifier/kst_rsc_rewrite.h"
#include "classifier/kst_rsc_signs.h"
#include "kstmap/rsc.h"
#include "kstmap/rscsigns.h"
#include "rsc_api_fixture.h"

namespace kst::test {
namespace {

using RscSignsApi = RscApiTest;

// A draw list of a line (128) and an area fill (129), or of no element.
std::vector<char> DrawList(bool empty) {
  // The third word holds the element count. The length in the second word is filled in at the end,
  // when the number of words is known: 4 * 8 = 32 bytes with both elements, 12 for the empty list.
  std::vector<uint32_t> words = {0x7FFF7FFEu, 0, empty ? 0u : 2u};
  if (!empty) {
    // The low half is the element's length with this word included, the high half its function: 12
    // bytes for the line with colour and width, 8 for the fill with its colour.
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
  // A simple sign is its own single primitive, so the number is ignored, even 0 and 99. A draw
  // list treats numbers strictly, as the next test shows.
  for (int number : {0, 1, 99}) EXPECT_EQ(mapGetRscPrimitiveFunction(h_, kLine, number, 0), 128);
  // The pointers are equal: the parameters are given in place, not as a copy.
  EXPECT_EQ(mapGetRscPrimitiveParameters(h_, kLine, 1, 0), mapGetRscObjectParameters(h_, kLine));
  // The length counts the 8 bytes before the parameters as well, unlike the parameter size of 8
  // above.
  EXPECT_EQ(mapGetRscPrimitiveLength(h_, kLine, 1, 0), 16);  // the record's length field
  // The label's print sign.
  EXPECT_EQ(mapGetRscPrintObjectFunction(h_, kLabel), 142);
  EXPECT_EQ(mapGetRscPrintObjectParametersSize(h_, kLabel), 24);
  EXPECT_EQ(mapGetRscPrintObjectFunction(h_, kLine), 0);
  // A kind without a print sign gives an empty string here and not null, so the function code 0 is
  // what tells that the sign is missing.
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
  // Elements are numbered from 1. Number 3 is past the end and gives function 0, and number 0
  // gives no parameters.
  EXPECT_EQ(mapGetRscPrimitiveFunction(h_, kArea, 1, 0), 128);
  EXPECT_EQ(mapGetRscPrimitiveFunction(h_, kArea, 2, 0), 129);
  EXPECT_EQ(mapGetRscPrimitiveFunction(h_, kArea, 3, 0), 0);
  // The length of an element includes its 4-byte head, so two parameter words make 12.
  EXPECT_EQ(mapGetRscPrimitiveLength(h_, kArea, 1, 0), 12);
  const char* p = mapGetRscPrimitiveParameters(h_, kArea, 2, 0);
  ASSERT_NE(p, nullptr);
  // The pointer leads past the element's head, so the first word read is the fill's colour.
  uint32_t colour;
  std::memcpy(&colour, p, 4);
  EXPECT_EQ(colour, 0x0000FF00u);
  EXPECT_EQ(mapGetRscPrimitiveParameters(h_, kArea, 0, 0), nullptr);
  draw = DrawList(true);
  ASSERT_NE(rscSetTabPar(rsc_.get(), kArea, int(draw.size()), 147, draw.data()), nullptr);
  // An empty list is accepted as a sign but has no primitives, so number 1 already lies outside
  // it.
  EXPECT_EQ(mapGetRscPrimitiveCount(h_, kArea, 0), 0);
  EXPECT_EQ(mapGetRscPrimitiveFunction(h_, kArea, 1, 0), 0);
}

TEST_F(RscSignsApi, FailureResults) {
  // A classifier object that was never opened gives a handle that is not null, which tests the
  // check for an open classifier apart from the check for a null handle.
  TMapRsc closed;
  HRSC c = reinterpret_cast<HRSC>(&closed);
  EXPECT_EQ(mapGetRscObjectFunction(0, kLine), 0);
  EXPECT_EQ(mapGetRscObjectFunction(c, kLine), 0);
  EXPECT_STREQ(mapGetRscObjectParameters(c, kLine), "");
  EXPECT_STREQ(mapGetRscObjectParameters(h_, 9999), "");
  // The two parameter calls fail differently: the one for the whole sign gives an empty string,
  // the one for a primitive gives null, so callers have to test for null here.
  EXPECT_EQ(mapGetRscPrimitiveParameters(c, kLine, 1, 0), nullptr);
  EXPECT_EQ(mapGetRscPrimitiveCount(h_, 9999, 0), 0);
  EXPECT_EQ(mapDeleteRscPrintObjectParameters(0, kLine), 0);
  EXPECT_EQ(mapGetRscImageSize(h_, kLine, nullptr, 0, nullptr), 0);
  IMAGESIZE size;
  EXPECT_EQ(mapGetRscImageSize(0, kLine, &size, 0, nullptr), 0);
}

TEST_F(RscSignsApi, ReplacingASignChecksItsFunction) {
  const uint32_t params[2] = {0x000000FF, 300};
  const char* p = reinterpret_cast<const char*>(params);
  EXPECT_EQ(mapSetRscObjectImage(h_, kLine, 8, 200, p), 0);  // no such sign function
  // A refused replacement must leave the old sign in place.
  EXPECT_EQ(mapGetRscObjectFunction(h_, kLine), 128);
  // Success is reported as the internal code of the kind, failure as 0.
  EXPECT_EQ(mapSetRscObjectImage(h_, kLine, 8, 129, p), kLine);
  EXPECT_EQ(mapGetRscObjectFunction(h_, kLine), 129);
  EXPECT_EQ(mapSetRscPrintObjectImage(h_, kLine, 8, 128, p), kLine);
  EXPECT_EQ(mapGetRscPrintObjectFunction(h_, kLine), 128);
  // Screen and print signs are separate records: setting the print sign to a line leaves the
  // screen sign an area fill.
  EXPECT_EQ(mapGetRscObjectFunction(h_, kLine), 129);
  // 16 bytes is a library head with no description behind it, and that is accepted.
  std::vector<char> library(16, 0);
  EXPECT_EQ(mapSetRscObjectImage(h_, kLine, int(library.size()), 250, library.data()), kLine);
  EXPECT_EQ(mapSetRscObjectImage(0, kLine, 8, 128, p), 0);
  EXPECT_EQ(mapSetRscObjectImage(h_, 9999, 8, 128, p), 0);
  EXPECT_EQ(mapSetRscObjectImage(h_, kLine, 8, 128, nullptr), 0);
}

TEST_F(RscSignsApi, AppendingPrimitives) {
  const uint32_t line[4] = {0x000000FF, 300, 0, 0};  // room for any of the functions used
  const char* p = reinterpret_cast<const char*>(line);
  // The 8 parameter bytes are copied out before anything is appended, because a pointer into the
  // classifier need not stay valid once its records change.
  const std::vector<char> screen(mapGetRscObjectParameters(h_, kLine), mapGetRscObjectParameters(h_, kLine) + 8);
  // A print flag on a kind without a print sign: the screen sign stays,
  // the print sign is a draw list of the screen primitive and the new one.
  EXPECT_EQ(mapAppendRscObjectPrimitive(h_, kLine, 0, 128, p, 1), 2);
  // The result 2 above is the number of primitives after the append. The old screen primitive has
  // become the first element of the new print list, and the screen sign itself must be untouched.
  EXPECT_EQ(mapGetRscObjectFunction(h_, kLine), 128);
  EXPECT_EQ(std::memcmp(mapGetRscObjectParameters(h_, kLine), screen.data(), 8), 0);
  EXPECT_EQ(mapGetRscPrintObjectFunction(h_, kLine), 147);
  EXPECT_EQ(mapGetRscPrimitiveCount(h_, kLine, 1), 2);
  EXPECT_EQ(std::memcmp(mapGetRscPrimitiveParameters(h_, kLine, 1, 1), screen.data(), 8), 0);
  // Of the four words passed, a line takes its own 8 bytes, so only these are compared.
  EXPECT_EQ(std::memcmp(mapGetRscPrimitiveParameters(h_, kLine, 2, 1), line, 8), 0);
  // A draw list grows; a function the localization does not allow changes nothing.
  EXPECT_EQ(mapAppendRscObjectPrimitive(h_, kLine, 0, 129, p, 1), 3);
  EXPECT_EQ(mapAppendRscObjectPrimitive(h_, kLine, 0, 143, p, 0), 0);  // a mark on a line
  EXPECT_EQ(mapAppendRscObjectPrimitive(h_, kLine, 0, 143, p, 1), 0);
  // Neither refused mark may leave a trace: the print list stays at three elements and the screen
  // sign stays a simple line.
  EXPECT_EQ(mapGetRscPrimitiveCount(h_, kLine, 1), 3);
  EXPECT_EQ(mapGetRscObjectFunction(h_, kLine), 128);
  // An empty draw list takes its first element.
  std::vector<char> empty = DrawList(true);
  ASSERT_NE(rscSetTabPar(rsc_.get(), kArea, int(empty.size()), 147, empty.data()), nullptr);
  // The result is 1 and not 2, since there is no earlier primitive to carry over.
  EXPECT_EQ(mapAppendRscObjectPrimitive(h_, kArea, 0, 129, p, 0), 1);
  EXPECT_EQ(mapGetRscPrimitiveFunction(h_, kArea, 1, 0), 129);

  // A library sign keeps its head and takes the element into its
  // description, without the localization check.
  std::vector<char> library(16, 0x5A);
  // The head of 16 bytes is followed by a complete draw list with two elements, so the append
  // below reports 3.
  std::vector<char> draw = DrawList(false);
  library.insert(library.end(), draw.begin(), draw.end());
  ASSERT_NE(rscSetTabPar(rsc_.get(), kLine, int(library.size()), 250, library.data()), nullptr);
  EXPECT_EQ(mapAppendRscObjectPrimitive(h_, kLine, 0, 135, p, 0), 3);
  EXPECT_EQ(mapGetRscObjectFunction(h_, kLine), 250);
  const char* sign = mapGetRscObjectParameters(h_, kLine);
  uint32_t head, drawLength;
  std::memcpy(&head, sign, 4);
  std::memcpy(&drawLength, sign + 16 + 4, 4);
  // The first word of the head is the length of the whole sign and has to grow with the
  // description. It was filled with 0x5A bytes before, so a match shows that the append wrote it.
  EXPECT_EQ(head, drawLength + 16);
  EXPECT_EQ(mapGetRscObjectParametersSize(h_, kLine), int(drawLength + 16));
  // The byte right after that length still has its fill value: the rest of the head is carried
  // over.
  EXPECT_EQ(sign[4], 0x5A);

  TMapRsc closed;
  EXPECT_EQ(mapAppendRscObjectPrimitive(reinterpret_cast<HRSC>(&closed), kLine, 0, 128, p, 0), 0);
  EXPECT_EQ(mapAppendRscObjectPrimitive(0, kLine, 0, 128, p, 0), 0);
  EXPECT_EQ(mapAppendRscObjectPrimitive(h_, 9999, 0, 128, p, 0), 0);
  EXPECT_EQ(mapAppendRscObjectPrimitive(h_, kLine, 0, 128, nullptr, 0), 0);
}

// Every sign, font and measure function with a null or closed handle and
// with internal codes outside the classifier: 0, and no crash.
TEST_F(RscSignsApi, BadHandlesAndCodesGiveZero) {
  TMapRsc closed;
  const HRSC c = reinterpret_cast<HRSC>(&closed);
  // The trailing zero words give room for functions that read more than the two words of a line.
  const uint32_t words[8] = {0x000000FF, 300, 0, 0, 0, 0, 0, 0};
  const char* p = reinterpret_cast<const char*>(words);
  LOGFONTW wide = {};
  LOGFONTA font = {};
  int32_t interval = 0, codes[4] = {};
  IMAGEFRAME frame;
  // The calls differ in their arguments, so each is wrapped to take just a handle and an internal
  // code. A new function joins the checks below by one more entry.
  const std::function<int(HRSC, int)> calls[] = {
      [&](HRSC h, int k) { return mapGetRscObjectBaseColor(h, k, 0); },
      [&](HRSC h, int k) { return mapGetRscObjectLabelSemantics(h, k, 2, 4, codes); },
      [&](HRSC h, int k) { return mapGetRscObjectFont(h, k, &wide, 1); },
      [&](HRSC h, int k) { return mapGetRscObjectSemanticFont(h, k, 9, &wide, 0); },
      [&](HRSC h, int k) { return mapGetRscLogFont(h, k, 2.0, &font, &interval); },
      [&](HRSC h, int k) { return mapAppendRscObjectPrimitive(h, k, 0, 128, p, 1); },
      [&](HRSC h, int k) { return mapSetRscObjectImage(h, k, 8, 128, p); },
      [&](HRSC h, int k) { return mapSetRscPrintObjectImage(h, k, 8, 128, p); },
  };
  for (size_t i = 0; i < std::size(calls); ++i) {
    // The wrappers have no names, so the index in the trace is what identifies a failing call.
    SCOPED_TRACE(testing::Message() << "function " << i);
    EXPECT_EQ(calls[i](0, kLine), 0);
    EXPECT_EQ(calls[i](c, kLine), 0);
    // The handle is good here, so the zero must come from the check of the code: below the range,
    // 0, and past the end.
    for (int code : {-1, 0, 9999}) EXPECT_EQ(calls[i](h_, code), 0) << "code " << code;
  }
  // This function takes a sign and not an internal code, so it does not fit the table and is
  // checked apart.
  EXPECT_EQ(mapGetRscMarkFrame(0, 128, p, 0, &frame), 0);
  EXPECT_EQ(mapGetRscMarkFrame(c, 128, p, 0, &frame), 0);
  // The handle is open and the missing file name alone causes the refusal; the next call has a
  // name but a closed classifier.
  EXPECT_EQ(mapRscSaveToXSD(h_, nullptr, nullptr, nullptr), 0);  // no schema file named
  EXPECT_EQ(mapRscSaveToXSDPro(c, u"x.xsd", nullptr, nullptr, 1, nullptr), 0);
}

}  // namespace
}  // namespace kst::test
