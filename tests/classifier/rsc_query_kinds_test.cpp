// Classifier queries of header fields, object kinds, signs, palettes,
// localizations and scale rows.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "classifier/kst_rsc_bytes.h"
#include "classifier/kst_rsc_query.h"
#include "classifier/rsc_query_fixture.h"
#include "classifier/kst_rsc_signs.h"
#include "foundation/kst_catalogue.h"
#include "platform/kst_text.h"

namespace kst::test {
namespace {

using namespace kst::rsc;

// Narrow names come back in the ANSI encoding while the literals here are UTF-8, so expected
// Cyrillic text must be converted before comparing.
std::string Ansi(const std::string& utf8) { return Utf16ToAnsi(Utf8ToUtf16(utf8)); }

// The steps share one open classifier and build on each other: change counts and stored values
// carry over from one block to the next, so reordering them alters the expected numbers.
TEST(RscQueryHeader, FieldsAndSetters) {
  OpenedRsc rsc(QueryClassifier());
  ASSERT_TRUE(rsc.ok()) << rsc->Error();
  EXPECT_STREQ(rsc->Name(), "Test classifier");
  EXPECT_STREQ(rsc->Type(), "TEST");
  EXPECT_EQ(std::u16string(rsc->TypeUn()), u"TEST");
  EXPECT_EQ(std::u16string(rsc->DescriptionUn()), u"Classifier for tests");
  // Exactly eight characters are taken, so the check does not depend on what follows the date.
  EXPECT_EQ(std::string(rsc->Date(), 8), "20261221");
  EXPECT_STREQ(rsc->ClassificatorCode(), "TST");
  EXPECT_EQ(rsc->Scale(), 100000);
  EXPECT_EQ(rsc->GetExampleScale(), 100);  // 0 in the file reads as 100
  EXPECT_EQ(rsc->GetLastFunction(), 255);

  // Setters that count a change, and those that refuse.
  EXPECT_EQ(rsc->SetExampleScale(5), 0);
  EXPECT_EQ(rsc->GetExampleScale(), 100);
  EXPECT_EQ(rsc->IsModify(), 0);
  EXPECT_EQ(rsc->SetExampleScale(500), 1);
  EXPECT_EQ(rsc->GetExampleScale(), 500);
  EXPECT_EQ(rsc->SetName(nullptr), 0);
  EXPECT_EQ(rsc->IsModify(), 2);  // a null name counts a change too
  std::string longName(40, 'N');
  EXPECT_EQ(rsc->SetName(longName.c_str()), 1);
  // Of the 40 letters 31 remain, and the setter still reports success for the shortened name.
  EXPECT_EQ(std::string(rsc->Name()), std::string(31, 'N'));
  EXPECT_EQ(rsc->SetTypeUn(u"Тип"), 1);
  EXPECT_EQ(std::u16string(rsc->TypeUn()), u"Тип");
  EXPECT_EQ(rsc->SetDescriptionUn(nullptr), 0);
  // The setter overload of Scale returns the stored value and takes a negative one unchanged.
  EXPECT_EQ(rsc->Scale(-7), -7);
  EXPECT_EQ(rsc->Scale(), -7);

  // Normalising setters.
  EXPECT_EQ(rsc->SetClassificatorLanguage(7), 2);
  EXPECT_EQ(rsc->SetClassificatorLanguage(1), 1);
  EXPECT_EQ(rsc->ScaleTableNumber(5), 1);
  EXPECT_EQ(rsc->ScaleTableNumber(), 1);
  EXPECT_EQ(rsc->SetRscObjectCodeType(2), 0);
  EXPECT_EQ(rsc->GetRscObjectCodeType(), 0);
  // The ten letters are cut to seven without a failure result.
  EXPECT_EQ(rsc->ClassificatorCode("ABCDEFGHIJ"), 1);
  EXPECT_STREQ(rsc->ClassificatorCode(), "ABCDEFG");

  // Counters: the previous value comes back, the next key is new.
  int mode = rsc->Mode();
  EXPECT_EQ(rsc->SetMode(), mode);
  EXPECT_EQ(rsc->Mode(), mode + 1);
  int key = rsc->MaxKey();
  EXPECT_EQ(rsc->SetMaxKey(), key + 1);
  int style = rsc->ColorStyle();
  // The argument 99 is not stored: the style merely advances by one, and the call returns the
  // style from before.
  EXPECT_EQ(rsc->ColorStyle(99), style);
  EXPECT_EQ(rsc->ColorStyle(), style + 1);

  EXPECT_EQ(rsc->SetCorrectDate(), 1);
  EXPECT_EQ(std::strlen(rsc->GetCorrectDate()), 8u);
  EXPECT_NE(rsc->SetComputerNameUn(), 0);
  EXPECT_NE(rsc->GetComputerNameUn()[0], u'\0');
}

// The count is normalised on both paths, when it comes from the file and when it is set: 300
// becomes 16 each time, while 64 is kept.
TEST(RscQueryHeader, ColourCountOutsideItsRangeReadsSixteen) {
  RscFileLayout layout = QueryClassifier();
  layout.colourCount = 300;
  OpenedRsc rsc(layout);
  ASSERT_TRUE(rsc.ok());
  EXPECT_EQ(rsc->GetRscColorCount(), 16);
  EXPECT_EQ(rsc->SetRscColorCount(300), 16);
  EXPECT_EQ(rsc->SetRscColorCount(64), 64);
  EXPECT_EQ(rsc->GetRscColorCount(), 64);
}

TEST(RscQueryKinds, LookupsByCode) {
  OpenedRsc rsc(QueryClassifier());
  ASSERT_TRUE(rsc.ok());
  EXPECT_EQ(rsc->GetObjCount(), kKindCount);
  EXPECT_EQ(rsc->GetObjIncode(62131000, 0), kLine);
  // The third argument is the series number, which picks one of the kinds that share code 500.
  EXPECT_EQ(rsc->GetObjIncode(500, 0, 2), kSeriesA2);
  // The cast selects the overload that takes semantics; a bare nullptr would not show which one is
  // meant. Without semantics the first kind of the series is found.
  EXPECT_EQ(rsc->GetObjIncode(500, 0, static_cast<const RscObjectSemantics*>(nullptr)), kSeriesA1);
  EXPECT_EQ(rsc->GetNextObjIncode(500, kSeriesA1), kSeriesA2);
  // This is the number of kinds with that code and localization, four for series B, although its
  // highest series number is 200.
  EXPECT_EQ(rsc->GetObjNumber(600, 2), 4);
  // The answer is 0 for a pair already in use and 1 for a free one: code 600 exists as a point but
  // not with localization 1.
  EXPECT_EQ(rsc->CheckObjectCode(600, 2), 0);
  EXPECT_EQ(rsc->CheckObjectCode(600, 1), 1);
  // Service kinds are addressed from 0, so 3 leads to internal code 4.
  EXPECT_EQ(rsc->GetServObjIncode(3), 4);
  EXPECT_EQ(rsc->GetServObjExcode(3), 1000004);
  EXPECT_EQ(rsc->GetFrameCode(), 15);
  EXPECT_EQ(rsc->GetFrameCodeEx(), 91000000);
  // The key is found although the argument has spaces around it and a lower-case letter.
  EXPECT_EQ(rsc->GetObjKeyIncode(" l1 "), kLine);
  EXPECT_EQ(rsc->GetObjIdentIncode(1000 + kArea), kArea);
  EXPECT_EQ(rsc->GetObjExcode(kArea), 71111110);
  EXPECT_EQ(rsc->GetObjSegment(kArea), 2);
  EXPECT_EQ(rsc->GetObjLocal(kLabel), 3);
  EXPECT_EQ(rsc->GetObjExtend(kSeriesB200), 200);
  EXPECT_EQ(rsc->GetObjExtsem(kArea), 1);
  EXPECT_STREQ(rsc->GetObjName(kPoint), Ansi("Колодец").c_str());
  EXPECT_STREQ(rsc->GetObjKey(kPoint), "P1");
  EXPECT_EQ(rsc->GetObjScale(kLine), 1);
  EXPECT_EQ(rsc->GetObjPress(kLine), 1);
  EXPECT_EQ(rsc->GetObjScaleLimit(kLine), 20);
  EXPECT_EQ(rsc->GetObjPressLimit(kLine), 30);
  EXPECT_EQ(rsc->GetObjDirect(kLine), 2);
  EXPECT_EQ(rsc->GetBoundInclude(kArea), 4);
  EXPECT_EQ(rsc->GetObjBot(kLine), 3);
  EXPECT_EQ(rsc->GetObjTop(kArea), 10);
  EXPECT_EQ(rsc->Error(), 0);
}

// Each query must return its own failure value and set the error, for zero, a negative code and
// the first code past the end, 29.
TEST(RscQueryKinds, CodesOutOfRangeGiveFailureAnd60105) {
  OpenedRsc rsc(QueryClassifier());
  ASSERT_TRUE(rsc.ok());
  const int bad[] = {0, -1, kKindCount + 1};
  struct Query {
    const char* name;
    std::function<long long(int)> call;
    long long failure;
  };
  // The wrappers bring different return types down to one number: pointers become 1 or 0 for
  // present or null, and strings become their length. The upper bound and both scale queries fail
  // with 15, so a caller cannot tell failure from the value alone and needs the error code.
  std::vector<Query> queries = {
      {"GetObjExcode", [&](int c) { return rsc->GetObjExcode(c); }, 0},
      {"GetObjSegment", [&](int c) { return rsc->GetObjSegment(c); }, 0},
      {"GetObjLocal", [&](int c) { return rsc->GetObjLocal(c); }, 0},
      {"GetObjIdent", [&](int c) { return rsc->GetObjIdent(c); }, 0},
      {"GetObjScale", [&](int c) { return rsc->GetObjScale(c); }, 0},
      {"GetObjDirect", [&](int c) { return rsc->GetObjDirect(c); }, 0},
      {"GetObjBot", [&](int c) { return rsc->GetObjBot(c); }, 0},
      {"GetObjTop", [&](int c) { return rsc->GetObjTop(c); }, 15},
      {"GetObjBotValue", [&](int c) { return rsc->GetObjBotValue(c); }, 15},
      {"GetObjTopValue", [&](int c) { return rsc->GetObjTopValue(c); }, 15},
      {"GetObjName empty", [&](int c) { return (long long)std::strlen(rsc->GetObjName(c)); }, 0},
      {"GetObjKey empty", [&](int c) { return (long long)std::strlen(rsc->GetObjKey(c)); }, 0},
      {"GetTabPar", [&](int c) { return rsc->GetTabPar(c) != nullptr; }, 0},
      {"GetParLength", [&](int c) { return rsc->GetParLength(c); }, 0},
      {"GetTabPrn", [&](int c) { return rsc->GetTabPrn(c) != nullptr; }, 0},
      {"GetObjMustSemCount", [&](int c) { return rsc->GetObjMustSemCount(c); }, 0},
      {"GetTabLim", [&](int c) { return rsc->GetTabLim(c) != nullptr; }, 0},
      {"GetObjOrderSem", [&](int c) { return rsc->GetObjOrderSem(c, 1); }, 0},
  };
  for (const Query& q : queries)
    for (int code : bad) {
      // Clearing the code before each call proves that this call set it, not an earlier one.
      rsc->Error(0);
      EXPECT_EQ(q.call(code), q.failure) << q.name << " " << code;
      EXPECT_EQ(rsc->Error(), 60105) << q.name << " " << code;
    }
  // These give their failure value without an error code.
  rsc->Error(0);
  EXPECT_EQ(rsc->GetBoundInclude(0), 0);
  EXPECT_EQ(rsc->GetObjExtsem(kKindCount + 1), 0);
  EXPECT_EQ(rsc->GetTemplateTable(0, nullptr), 0);
  EXPECT_EQ(rsc->Error(), 0);
}

// Stored bounds are places in a row of scales, so the test runs with both rows and compares with
// the row itself instead of fixed numbers.
TEST(RscQueryKinds, VisibilityBoundsAsScales) {
  for (uint32_t table : {0u, 1u}) {
    RscFileLayout layout = QueryClassifier();
    layout.scaleTable = table;
    // Each pass opens its classifier under its own name to keep the two files apart.
    OpenedRsc rsc(layout, 0, table ? "bounds1" : "bounds0");
    ASSERT_TRUE(rsc.ok());
    const uint32_t* row = RscTableScale[table];
    // A stored upper byte of 0 stands for every scale, whatever the row.
    EXPECT_EQ(rsc->GetObjTopValue(kLine), 40000000) << table;
    EXPECT_EQ(rsc->GetObjBotValue(kLine), int(row[3])) << table;
    // Bound inclusion 4 makes both bounds exclusive.
    EXPECT_EQ(rsc->GetObjBotValue(kArea), int(row[2]) + 1) << table;
    EXPECT_EQ(rsc->GetObjTopValue(kArea), int(row[10]) - 1) << table;
    // The point leaves bound inclusion at its default, so its place 12 gives the scale itself,
    // with no step of one as for the area.
    EXPECT_EQ(rsc->GetObjTopValue(kPoint), int(row[12])) << table;
    // Place 20 lies beyond the row and answers with the first scale.
    EXPECT_EQ(rsc->GetScaleItem(20), int(row[0]));
    EXPECT_EQ(rsc->GetScaleItem(5), int(row[5]));
    EXPECT_EQ(rsc->GetTableScaleItem(1, 3), 50);
    // At the same place table 7 gives 5000 where table 1 gives 50, so an unknown table number does
    // not select table 1.
    EXPECT_EQ(rsc->GetTableScaleItem(7, 3), 5000);
  }
}

// Buffer sizes are always given in bytes here, but the results differ by query: for the same
// 16-letter name GetObjNameUnicode answers 16 characters and GetObjectFullNameUn answers 32 bytes.
TEST(RscQueryKinds, WideNamesSizedInBytes) {
  OpenedRsc rsc(QueryClassifier());
  ASSERT_TRUE(rsc.ok());
  char16_t buffer[64];
  // The full name wins over the 8-bit name.
  EXPECT_EQ(rsc->GetObjNameUnicode(kPoint, buffer, sizeof buffer), 16);
  EXPECT_EQ(std::u16string(buffer), u"Колодец питьевой");
  // A 10-byte buffer holds four characters and the terminator.
  std::fill(std::begin(buffer), std::end(buffer), u'x');
  // A name that does not fit gives -1, yet the shortened text is still written.
  EXPECT_EQ(rsc->GetObjectFullNameUn(kPoint, buffer, 10), -1);
  EXPECT_EQ(std::u16string(buffer), u"Коло");
  EXPECT_EQ(rsc->GetObjectFullNameUn(kPoint, buffer, sizeof buffer), 32);
  // Eight bytes hold three characters and the terminator; unlike the full-name query, this one
  // reports the shortened length and not -1.
  EXPECT_EQ(rsc->GetObjNameUnicode(kLine, buffer, 8), 3);
  EXPECT_EQ(std::u16string(buffer), u"Roa");
  EXPECT_EQ(rsc->GetObjNameUnicode(kLine, nullptr, 8), 0);
  EXPECT_EQ(rsc->GetObjKeyUnicode(kLine, buffer, sizeof buffer), 2);
  EXPECT_EQ(std::u16string(buffer), u"L1");
  EXPECT_EQ(rsc->GetObjKeyUnicode(kKindCount + 5, buffer, sizeof buffer), 0);
  // A failed query still empties the buffer, so the key of the previous call does not remain in
  // it.
  EXPECT_EQ(std::u16string(buffer), u"");
}

TEST(RscQuerySigns, EffectiveSignsAndTemplates) {
  OpenedRsc rsc(QueryClassifier());
  ASSERT_TRUE(rsc.ok());
  // A label shows its print sign on the screen too.
  EXPECT_EQ(rsc->GetTabPar(kLabel), rsc->GetTabPrn(kLabel));
  // Lengths are in bytes of parameters: the six words of the print sign give 24, the two words of
  // the line give 8.
  EXPECT_EQ(rsc->GetParLength(kLabel), 24);
  EXPECT_EQ(rsc->GetPrnLength(kLabel), 24);
  EXPECT_EQ(rsc->GetParLength(kLine), 8);
  EXPECT_EQ(rsc->GetObjFunction(kLine), 128);
  EXPECT_EQ(Get32(rsc->GetPar(kLine)), 0x00808080u);
  EXPECT_EQ(rsc->GetTabPrn(kLine), nullptr);
  EXPECT_EQ(rsc->GetPrnLength(kLine), 0);
  TABLETEMPLATE table = {};
  EXPECT_EQ(rsc->GetTemplateTable(kTemplate, &table), 1);
  // Words starts at the second parameter word: the first is 100, so 101 is expected here.
  EXPECT_EQ(table.Words[0], 101);
  EXPECT_EQ(rsc->GetTemplateTable(kLine, &table), 0);
  // With the print sign gone the label falls back to its own screen sign, whose four words give
  // 16. The deletion is not counted as a change.
  rsc->DeleteTabPrn(kLabel);
  EXPECT_EQ(rsc->GetTabPrn(kLabel), nullptr);
  EXPECT_EQ(rsc->GetParLength(kLabel), 16);
  EXPECT_EQ(rsc->IsModify(), 0);
}

TEST(RscQueryPalettes, ColoursAndNames) {
  OpenedRsc rsc(QueryClassifier());
  ASSERT_TRUE(rsc.ok());
  EXPECT_EQ(rsc->GetPaletteCount(), 2);
  EXPECT_STREQ(rsc->GetPaletteName(2), "Night");
  // Palettes are numbered from 1, so with two of them 0 and 3 are the nearest numbers outside.
  for (int n : {0, 3}) {
    rsc->Error(0);
    EXPECT_EQ(rsc->GetPalette(n), nullptr);
    EXPECT_EQ(rsc->Error(), 60105);
    EXPECT_STREQ(rsc->GetPaletteName(n), "");
  }
  char16_t buffer[8];
  // Two bytes have room for the terminator only, so nothing is copied and the length is 0.
  EXPECT_EQ(rsc->GetPaletteName(1, buffer, 2), 0);
  EXPECT_EQ(rsc->GetPaletteName(1, buffer, 8), 3);
  EXPECT_EQ(std::u16string(buffer), u"Mai");
  // Colours are indexed from 0, unlike palettes: index 3 holds 3 * 0x00101010.
  EXPECT_EQ(rsc->GetRscColor(3), 0x00303030u);
  // An index outside the palette answers 0, which is also a valid colour, black at index 0.
  EXPECT_EQ(rsc->GetRscColor(256), 0u);
  EXPECT_EQ(rsc->GetRscPalette(-1), nullptr);
  EXPECT_EQ(rsc->GetDefaultColor(15), 0x00FFFFFFu);
  EXPECT_EQ(rsc->GetDefaultColor(16), 0u);
  EXPECT_EQ(rsc->IsModify(), 0);
  int style = rsc->ColorStyle();
  // The call returns the new colour, not the previous one. A successful change also advances the
  // colour style and the change count.
  EXPECT_EQ(rsc->SetRscColor(0x00123456, 3), 0x00123456u);
  EXPECT_EQ(rsc->GetRscColor(3), 0x00123456u);
  EXPECT_EQ(rsc->ColorStyle(), style + 1);
  EXPECT_EQ(rsc->IsModify(), 1);
  EXPECT_EQ(rsc->SetRscColor(1, 300), 0u);
}

// Localizations 0 to 5 map to six consecutive catalogue entries starting at 123, with language 1
// for English and 2 for Russian; a number on either side of that range gives an empty string.
TEST(RscQueryLocal, NamesFromTheSecondCatalogue) {
  EXPECT_STREQ(TMapRsc::GetLocalName(6, 0), "");
  EXPECT_EQ(std::u16string(TMapRsc::GetLocalNameUn(-1, 1)), u"");
  for (int loc = 0; loc < 6; ++loc) {
    EXPECT_EQ(std::u16string(TMapRsc::GetLocalNameUn(loc, 1)), std::u16string(_alltext2EN(123 + loc)));
    EXPECT_EQ(std::u16string(TMapRsc::GetLocalNameUn(loc, 2)), std::u16string(_alltext2RU(123 + loc)));
    // The narrow form is held to 15 characters, which leaves room for the terminator in 16 bytes.
    EXPECT_LE(std::strlen(TMapRsc::GetLocalName(loc, 2)), 15u);
  }
}

// The object is never opened, so the queries have no data to read. They answer with neutral values
// and leave the error at 0, where an open classifier would report 60105 for a bad code.
TEST(RscQueryClosed, QueriesOfAClosedClassifierFailQuietly) {
  TMapRsc rsc;
  char16_t buffer[16];
  EXPECT_STREQ(rsc.ClassificatorCode(), "");
  EXPECT_EQ(rsc.GetClassificatorLanguage(), 0);
  EXPECT_EQ(rsc.GetObjExcode(1), 0);
  // Failure values depend on the state: the key is null here but an empty string for a bad code in
  // an open classifier, and the top scale is 0 here but 15 there.
  EXPECT_EQ(rsc.GetObjKey(1), nullptr);
  EXPECT_EQ(rsc.GetObjTopValue(1), 0);
  EXPECT_EQ(rsc.GetTabPar(1), nullptr);
  EXPECT_EQ(rsc.GetPaletteCount(), 0);
  EXPECT_EQ(rsc.GetPalette(1), nullptr);
  EXPECT_EQ(rsc.GetRscColor(0), 0u);
  EXPECT_EQ(rsc.GetDefaultColor(1), 0u);
  EXPECT_EQ(rsc.GetScaleItem(1), 0);
  EXPECT_EQ(rsc.GetSemType(4), -1);
  EXPECT_EQ(rsc.GetClassificatorCount(4), 0);
  EXPECT_EQ(rsc.GetSegNameUnicode(1, buffer, sizeof buffer), 0);
  EXPECT_EQ(rsc.GetSegmentByShortName("SYS"), 0);
  EXPECT_EQ(rsc.GetObjIncode(1, 0), 0);
  EXPECT_EQ(rscGetObjIncodeSem(&rsc, 500, 0, nullptr), 0);
  EXPECT_EQ(rscGetSegmentObjectCount(&rsc, 0), 0);
  EXPECT_EQ(rsc.Error(), 0);
  EXPECT_EQ(rsc.IsModify(), 0);
}

}  // namespace
}  // namespace kst::test

namespace kst::test {
namespace {

using namespace kst::rsc;

// Packs an element head into one word, with the byte length in the low half and the sign function
// in the high half. The length counts the head itself: Decor(12, 128) covers the head and two
// words.
uint32_t Decor(uint32_t length, uint32_t function) { return length | function << 16; }

// A vector sign of one line subject of two points with the colour.
std::vector<uint32_t> VectorSign(uint32_t colour) {
  std::vector<uint32_t> v(14, 0);
  // The byte length of the whole sign: 14 head words and 8 subject words make 22 * 4 = 88, so it
  // must follow any change in either part.
  v[0] = 88;
  v[13] = 1;  // subjects
  // The colour is the second word of the subject, which puts it at word 14 + 1 = 15 of the sign.
  std::vector<uint32_t> subject = {1u | 128u << 8 | 8u << 16, colour, 500, 2, 0, 0, 4500, 0};
  v.insert(v.end(), subject.begin(), subject.end());
  return v;
}

// Each sign function keeps its main colour at another place, so one kind is added per function
// with a distinct colour. Every case then checks the returned value, the word that changed and
// that the rest of the parameters stayed as they were.
TEST(RscQuerySigns, MainColourBySignFunction) {
  RscFileLayout layout = QueryClassifier();
  auto add = [&](uint16_t function, std::vector<uint32_t> params) {
    RscKindLayout k = KindLayout(80000000 + uint32_t(layout.kinds.size()), "C" + std::to_string(layout.kinds.size()),
                                 "Colour", 2, 0);
    k.function = function;
    k.params = std::move(params);
    layout.kinds.push_back(k);
    // The size after the push is the internal code of the new kind; the first one added gets 29,
    // behind the fixture's 28.
    return int(layout.kinds.size());
  };
  int dot = add(135, {0x11, 5});
  // Five head words are followed by two parts of 33 words, so the parts begin at words 5 and 38.
  // The expected colour is that of the second part.
  std::vector<uint32_t> mark(5 + 2 * 33, 0);
  mark[0] = uint32_t(4 * mark.size());
  mark[1] = 2;
  mark[5] = 0xA1;
  mark[38] = 0xA2;
  int multi = add(143, mark);
  // With no parts there is no word to change, and the call answers with the colour it was given.
  int emptyMark = add(144, {0, 0, 0, 0, 0, 0});
  // Eleven words make the 44 bytes named in the second word. The first element head is at word 3,
  // which places its colour at word 4.
  int draw = add(147, {0x7FFF7FFE, 44, 2, Decor(12, 128), 0xC1, 500, Decor(20, 142), 0xC2, 0, 0, 0});
  int vector = add(149, VectorSign(0xD1));
  // Eight words come before the two part heads, so the vector sign starts at word 10 and its
  // colour is at 10 + 15 = 25. Its part length is 4 + 88 = 92, head included.
  std::vector<uint32_t> decorated = {0, 0, 0, 0, 0, 0, 0, 0, Decor(4, 128), Decor(92, 149)};
  for (uint32_t w : VectorSign(0xD2)) decorated.push_back(w);
  // The total length can be filled in only once the vector sign has been appended.
  decorated[0] = uint32_t(4 * decorated.size());
  int decor = add(157, decorated);
  int library = add(250, {16, 0, 0, 0});
  OpenedRsc rsc(layout);
  ASSERT_TRUE(rsc.ok());

  struct Case {
    int kind;
    uint32_t result;  // the previous colour, or what the function answers
    size_t word;      // parameter word that takes the new colour, or SIZE_MAX
  } cases[] = {
      {dot, 0x11, 0},
      {multi, 0xA2, 38},
      {emptyMark, 0x77, SIZE_MAX},
      {draw, 0xC1, 4},        // the line element, not the later text
      {vector, 0xD1, 15},
      {decor, 0xD2, 25},      // the vector sign in the second part
      {kTemplate, 118, 18},   // the word at parameter byte 72
      {library, 0, SIZE_MAX},
      {kLine, 0x77, SIZE_MAX},  // a line keeps its colour
      {1, 0, SIZE_MAX},         // a kind without a sign
  };
  for (const Case& c : cases) {
    // The parameters follow an 8-byte head whose first word is the length of the whole sign, so
    // the copy takes that length less 8.
    char* params = rsc->GetTabRsc(c.kind)->Par + 8;
    std::vector<char> before(params, params + Get32(params - 8) - 8);
    EXPECT_EQ(rsc->SetObjColorIndex(c.kind, 0x77), c.result) << c.kind;
    std::vector<char> after(params, params + before.size());
    if (c.word != SIZE_MAX) {
      EXPECT_EQ(Get32(after.data() + 4 * c.word), 0x77u) << c.kind;
      // Putting the old colour back into the copy lets one comparison cover all the other bytes.
      Put32(after.data() + 4 * c.word, Get32(before.data() + 4 * c.word));
    }
    EXPECT_EQ(after, before) << c.kind << ": nothing else changes";
  }
  // The previous colour is 0x77 because the loop above has already recoloured this kind. Colour
  // changes in signs do not raise the change count.
  EXPECT_EQ(rsc->SetObjColor(dot, 0x12), 0x77u);
  EXPECT_EQ(rsc->IsModify(), 0);
  rsc->Error(0);
  EXPECT_EQ(rsc->SetObjColorIndex(0, 1), 0u);
  EXPECT_EQ(rsc->Error(), 60105);
  TMapRsc closed;
  EXPECT_EQ(closed.SetObjColorIndex(dot, 1), 0u);
  // Unlike the read queries, the setter reports an error on a closed classifier, and with a
  // different code than for a bad kind.
  EXPECT_EQ(closed.Error(), 60005);
}

}  // namespace
}  // namespace kst::test
