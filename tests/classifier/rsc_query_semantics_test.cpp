// Classifier queries of semantics: types, names and short names, the
// semantics of kinds in display order, value lists and display texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "classifier/kst_rsc_query.h"
#include "classifier/kst_rsc_semantic_record.h"
#include "classifier/rsc_query_fixture.h"
#include "kstmap/datetime.h"
#include "kstmap/degrees.h"
#include "kstmap/numbers.h"
#include "platform/kst_text.h"

namespace kst::test {
namespace {

// Expected texts are written in UTF-8 here, while the classifier hands out 8-bit strings, so the
// literal goes through UTF-16 into the same 8-bit code page before the two are compared.
std::string Ansi(const std::string& utf8) { return Utf16ToAnsi(Utf8ToUtf16(utf8)); }

TEST(RscSemantics, TableAndTypes) {
  OpenedRsc rsc(QueryClassifier());
  ASSERT_TRUE(rsc.ok());
  // Eleven of the file, then the service semantics opening appends.
  EXPECT_EQ(rsc->GetSemCount(), 36);
  // Positions count from 1, so 0 can mean that the code 77 is unknown.
  EXPECT_EQ(rsc->GetSemOrder(7), 3);
  EXPECT_EQ(rsc->GetSemOrder(77), 0);
  // Position and code must lead to the same table entry, not to two equal copies: semantic 7
  // stands at position 3. Position 37 is the first one past the count of 36 and gives null.
  EXPECT_EQ(rsc->GetTabSemByOrder(3), rsc->GetTabSemEx(7));
  EXPECT_EQ(rsc->GetTabSemByOrder(37), nullptr);
  EXPECT_EQ(rsc->GetSemOrderExcode(2), 4);
  EXPECT_STREQ(rsc->GetSemOrderName(1), "Name");
  struct Case {
    uint32_t code;
    int type;
  } cases[] = {{9, 0}, {4, 16}, {7, 1}, {12, 12}, {17, 17}, {18, 18}, {19, 19}};
  for (const Case& c : cases) EXPECT_EQ(rsc->GetSemType(c.code), c.type) << c.code;
  // Setting the error to 0 first makes sure that the 60105 read afterwards comes from the call in
  // between. The same pattern is used before the other error checks.
  rsc->Error(0);
  EXPECT_EQ(rsc->GetSemType(77), -1);
  EXPECT_EQ(rsc->Error(), 60105);
  EXPECT_STREQ(rsc->GetSemUnit(4), Ansi("м").c_str());
  EXPECT_STREQ(rsc->GetSemUnit(77), "");
  EXPECT_EQ(rsc->GetSemValuePoleSize(9), 64);
  EXPECT_EQ(rsc->GetSemValuePoleDecimal(20), 2);
  EXPECT_EQ(rsc->GetSemReply(20), 1);
  EXPECT_EQ(rsc->GetSemService(5), 1);
  EXPECT_EQ(rsc->GetSemanticNotEditFlag(5), 1);
  // The argument 2 is not stored as it stands: the flag was 1 before the call and reads back as 0
  // after it.
  EXPECT_EQ(rsc->SetSemanticNotEditFlag(5, 2), 1);
  EXPECT_EQ(rsc->GetSemanticNotEditFlag(5), 0);
  EXPECT_EQ(rsc->GetSemantic3DListFlag(7), 0);
  EXPECT_EQ(rsc->SetSemantic3DListFlag(7), 1);
  EXPECT_EQ(rsc->GetSemantic3DListFlag(7), 1);
  EXPECT_EQ(rsc->SetSemantic3DListFlag(77), 0);
  // Neither of the two flag setters above may mark the classifier as modified.
  EXPECT_EQ(rsc->IsModify(), 0);
}

TEST(RscSemantics, NamesAndShortNames) {
  OpenedRsc rsc(QueryClassifier());
  ASSERT_TRUE(rsc.ok());
  char16_t buffer[32];
  // The size is given in bytes, here 64 for 32 characters, while the result counts characters
  // without the terminator: 11 + 1 + 8 = 20.
  EXPECT_EQ(rsc->GetSemNameUnicode(9, buffer, sizeof buffer), 20);
  EXPECT_EQ(std::u16string(buffer), u"Собственное название");
  EXPECT_EQ(rsc->GetSemNameUnicode(4, buffer, sizeof buffer), 7);
  EXPECT_EQ(std::u16string(buffer), u"Глубина");
  // An unknown code must also empty the buffer, or the caller would go on reading the name left by
  // the previous call.
  EXPECT_EQ(rsc->GetSemNameUnicode(77, buffer, sizeof buffer), 0);
  EXPECT_EQ(std::u16string(buffer), u"");
  // Eight bytes hold four characters, so the name is cut to three letters plus the terminator.
  EXPECT_EQ(rsc->GetSemNameUnicodeByNumber(2, buffer, 8), 3);
  EXPECT_EQ(std::u16string(buffer), u"Глу");
  rsc->Error(0);
  EXPECT_EQ(rsc->GetSemNameUnicodeByNumber(37, buffer, sizeof buffer), 0);
  EXPECT_EQ(rsc->Error(), 60105);
  // Names are matched without regard to case, for Cyrillic letters as well as Latin ones.
  EXPECT_EQ(rsc->GetSemCodeByName(u"собственное НАЗВАНИЕ"), 9);
  EXPECT_EQ(rsc->GetSemCodeByName(u"width"), 7);
  EXPECT_EQ(rsc->GetSemCodeByName(u"Name"), 0);  // its full name hides the 8-bit one

  // The result is not a length in every case: the nine letters of this wide name give 1, while the
  // name "WIDTH" below gives its length 5.
  EXPECT_EQ(rsc->GetSemShortNameUn(5, buffer, sizeof buffer), 1);
  EXPECT_EQ(std::u16string(buffer), u"Служебная");
  EXPECT_EQ(rsc->GetSemShortNameUn(7, buffer, sizeof buffer), 5);
  EXPECT_EQ(std::u16string(buffer), u"WIDTH");
  EXPECT_EQ(rsc->GetSemShortNameUn(77, buffer, sizeof buffer), 0);

  struct Case {
    // Each key is looked up twice, once for the code and once for the position. Semantic 7 stands
    // at position 3 and semantic 5 at position 9; an empty or unknown key gives 0 from both calls.
    const char* text;
    int flag, code, position;
  } cases[] = {
      {"width", 0, 7, 3}, {"SERV", 0, 5, 9}, {"", 1, 0, 0}, {"NOPE", 1, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rsc->GetSemCodeByShortName(c.text, c.flag), c.code) << c.text;
    EXPECT_EQ(rsc->GetSemByShortName(c.text, c.flag), c.position) << c.text;
  }
  std::string wideKey = Ansi("СЛУЖЕБНАЯ");
  EXPECT_EQ(rsc->GetSemCodeByShortName(wideKey.c_str(), 0), 0);  // the wide names only with the flag
  EXPECT_EQ(rsc->GetSemCodeByShortName(wideKey.c_str(), 1), 5);
  EXPECT_EQ(rsc->GetSemByShortName(wideKey.c_str(), 1), 9);
  EXPECT_EQ(rsc->GetSemCodeByShortName(nullptr, 1), 0);
  // A wide key works the other way round: it finds this name without the flag, while "lanes" is
  // found only with it.
  EXPECT_EQ(rsc->GetSemCodeByShortNameUn(u"служебная", 0), 5);
  EXPECT_EQ(rsc->GetSemCodeByShortNameUn(u"lanes", 0), 0);
  EXPECT_EQ(rsc->GetSemCodeByShortNameUn(u"lanes", 1), 8);
  EXPECT_EQ(rsc->GetSemByShortNameUn(u"LANES", 1), 4);

  // The text moves to the front in place. Cells 2 and 3 held the letters and 4 and 5 the trailing
  // blanks, so checking from cell 2 on shows that nothing of the old text remains.
  char field[16] = "  ab  ";
  EXPECT_EQ(rsc->ClearofBlank(field, 16), 1);
  EXPECT_STREQ(field, "ab");
  for (int i = 2; i < 16; ++i) EXPECT_EQ(field[i], 0) << i;
}

TEST(RscSemantics, KindSemanticsInDisplayOrder) {
  OpenedRsc rsc(QueryClassifier());
  ASSERT_TRUE(rsc.ok());
  // The line lists {20, 7} with display order {2, 1}; the service
  // semantic 5 follows; the view semantic 31005 takes no place.
  EXPECT_EQ(rsc->GetObjOrderSem(kLine, 1), 7);
  EXPECT_EQ(rsc->GetObjOrderSem(kLine, 2), 20);
  EXPECT_EQ(rsc->GetObjOrderSem(kLine, 3), 5);
  EXPECT_EQ(rsc->GetObjOrderSem(kLine, 4), 0);
  rsc->Error(0);
  // Positions start at 1, so 0 is an error and not the first entry.
  EXPECT_EQ(rsc->GetObjOrderSem(kLine, 0), 0);
  EXPECT_EQ(rsc->Error(), 60105);
  uint32_t codes[8] = {};
  // The last argument counts array elements, not bytes. The result is the number of codes written:
  // 6 when all fit, and 2, not 6, when there is room for two.
  EXPECT_EQ(rsc->GetObjOrderSemList(kPoint, codes, 8), 6);
  std::vector<uint32_t> got(codes, codes + 6);
  EXPECT_EQ(got, (std::vector<uint32_t>{9, 4, 7, 8, 20, 5}));
  EXPECT_EQ(rsc->GetObjOrderSemList(kPoint, codes, 2), 2);
  EXPECT_EQ(rsc->GetObjOrderSemList(kPoint, codes, 0), 0);
  EXPECT_EQ(rsc->GetObjOrderSemList(kArea, codes, 8), 1);
  EXPECT_EQ(codes[0], 5u);
}

TEST(RscSemantics, LimitsAndDefaults) {
  OpenedRsc rsc(QueryClassifier());
  ASSERT_TRUE(rsc.ok());
  // The display order of the area holds semantic 5 alone, as the test above shows, yet a default
  // for semantic 4 is still answered for it.
  EXPECT_FLOAT_EQ(rsc->GetDefDef(kArea, 4), 2.0f);
  EXPECT_FLOAT_EQ(rsc->GetDefMax(kPoint, 4), 100.0f);
  RSCDEF def = {};
  EXPECT_EQ(rsc->GetDefValue(kLine, 7, &def), 1);
  EXPECT_DOUBLE_EQ(def.Default, 7.5);
  EXPECT_NE(rsc->GetTabDef(0, 4), nullptr);
  EXPECT_EQ(rsc->CheckTabDef(kLine, 9), nullptr);
}

TEST(RscValueLists, EntriesNamesAndKeys) {
  OpenedRsc rsc(QueryClassifier());
  ASSERT_TRUE(rsc.ok());
  EXPECT_EQ(rsc->GetClassificatorCount(4), 4);
  // A text semantic without a list and an unknown code are both reported as errors.
  for (uint32_t code : {9u, 77u}) {
    rsc->Error(0);
    EXPECT_EQ(rsc->GetClassificatorCount(code), 0) << code;
    EXPECT_EQ(rsc->Error(), 60105) << code;
  }
  EXPECT_EQ(rsc->GetClassificatorCount(7), 0);  // numeric without a list
  EXPECT_EQ(rsc->GetClassificatorValue(4, 2), 2);
  EXPECT_STREQ(rsc->GetClassificatorName(4, 1), "Shallow");
  // The list has positions 1 to 4, so 0 and 5 are the nearest wrong ones on either side. The entry
  // is null then, but the name is an empty string that can be used without a null check.
  for (int n : {0, 5}) {
    rsc->Error(0);
    EXPECT_EQ(rsc->GetTabCls(4, n), nullptr) << n;
    EXPECT_STREQ(rsc->GetClassificatorName(4, n), "") << n;
    EXPECT_EQ(rsc->Error(), 60105) << n;
  }
  // This goes from a value to its position, the reverse of GetClassificatorValue. No entry has the
  // value 9, which gives 0.
  EXPECT_EQ(rsc->GetClassificatorValueNumber(4, 3), 3);
  EXPECT_EQ(rsc->GetClassificatorValueNumber(4, 9), 0);
  char16_t buffer[8];
  // The 8 is a size in bytes, half of the array, so three letters and the terminator fit.
  EXPECT_EQ(rsc->GetClassificatorNameUnicode(4, 1, buffer, 8), 3);
  EXPECT_EQ(std::u16string(buffer), u"Sha");
  // The second argument is a value here, not a position. An unknown value gives an empty string,
  // whereas a semantic without a list gives null and sets the error, so callers have to tell the
  // two apart.
  EXPECT_STREQ(rsc->GetSemValueName(4, 2), "Deep");
  EXPECT_STREQ(rsc->GetSemValueName(4, 9), "");
  EXPECT_EQ(rsc->GetSemValueName(7, 1), nullptr);
  EXPECT_EQ(rsc->Error(), 60105);

  struct Case {
    const char* text;
    int value;
  } texts[] = {{" shallow ", 1}, {"DEEP", 2}, {"  SHALLOW", 1}, {"very", 4}, {"  Deep Key", 2},
               {"Shallow water", 1}, {"none", 0}};
  // Case and outer blanks do not matter, and an entry can be found by more than one text: "DEEP"
  // and "  Deep Key" both lead to value 2.
  for (const Case& c : texts) EXPECT_EQ(rsc->GetClassificatorCodeByName(4, c.text), c.value) << c.text;
  EXPECT_EQ(rsc->GetClassificatorCodeByName(4, u" shallow WATER "), 1);
  EXPECT_EQ(rsc->GetClassificatorCodeByName(4, u"deep"), 2);
  EXPECT_EQ(rsc->GetClassificatorCodeByName(4, u"very"), 4);  // its full name is "Ab"
  EXPECT_EQ(rsc->GetClassificatorCodeByName(4, u"nothing"), 0);

  EXPECT_EQ(rsc->GetClsKeyValue(4, " shallow "), 1u);
  EXPECT_EQ(rsc->GetClsKeyValue(4, "DEEP KEY"), 2u);
  rsc->Error(0);
  EXPECT_EQ(rsc->GetClsKeyValue(4, "missing"), 0u);
  EXPECT_EQ(rsc->Error(), 60105);
  EXPECT_EQ(rsc->IsModify(), 0);
}

// With valueKeys off the layout is built without keys for the list entries. The value 3 is then
// found under the key "3", and the search by name goes on working.
TEST(RscValueLists, OlderListsGetDecimalKeys) {
  RscFileLayout layout = QueryClassifier();
  layout.valueKeys = false;
  OpenedRsc rsc(layout);
  ASSERT_TRUE(rsc.ok());
  EXPECT_EQ(rsc->GetClassificatorCount(4), 4);
  EXPECT_EQ(rsc->GetClsKeyValue(4, "3"), 3u);
  EXPECT_EQ(rsc->GetClassificatorCodeByName(4, "Deep"), 2);
}

TEST(RscValueText, DisplayTextByType) {
  OpenedRsc rsc(QueryClassifier());
  ASSERT_TRUE(rsc.ok());
  // Codes such as 1004 and 2004 only keep several values apart within one record. The stored code
  // finds the value, and the separate code in the table below picks the semantic that formats it.
  std::vector<char> bytes = SemanticRecord()
                                .Int32(4, 1)
                                .Int32(1004, 2)
                                .Int32(2004, 3)
                                .Int32(3004, 9)
                                .Double(7, 12.345)
                                .Double(1007, 5000000000.0)
                                .Int16(2007, 1234, -2)
                                .Int32(17, 20261221)
                                .Int32(19, 101112)
                                .Double(18, 0)
                                .Text(1018, "0")
                                .Text(9, "Volga")
                                .Int32(77, 42)
                                .Bytes();
  RscSemanticRecord record(bytes.data());
  char angle[32];
  // The expected angle text is made by the library itself, so the test does not depend on how
  // degrees are written.
  ASSERT_NE(mapRadianToAngle(0, angle, sizeof angle), nullptr);
  struct Case {
    uint32_t stored, code;
    std::string text;
    // The result depends on the path taken: formatted numbers and list entries give the buffer
    // size 64, dates, times and angles give 1, and a value's own text gives its length, such as 5
    // for "Volga".
    int result;
  } cases[] = {
      {4, 4, "Shallow water", 64},  // the full name of the list entry
      {1004, 4, "Deep", 64},        // no full name: the 8-bit name
      {2004, 4, "3", 64},           // an entry without a name: its number
      {3004, 4, "9", 64},           // no such entry
      {7, 7, "12.3", 64},           // one decimal place
      {2007, 7, "12.3", 64},
      {1007, 7, "5000000000", 10},  // beyond the range: the value's own text
      {17, 17, "21/12/2026", 1},
      {19, 19, "10:11:12", 1},
      {18, 18, angle, 1},
      {1018, 18, "0", 1},  // a text 0 is not an angle
      {9, 9, "Volga", 5},
      {77, 77, "42", 2},  // no such semantic: the value's own text
  };
  for (const Case& c : cases) {
    const RscSemanticValue* v = record.FindCode(c.stored);
    ASSERT_NE(v, nullptr) << c.stored;
    // Clearing the buffer for each case keeps the text of the previous one from passing the
    // comparison.
    char buffer[64] = {};
    EXPECT_EQ(rsc->SemanticValueToString(c.code, v, buffer, sizeof buffer), c.result) << c.stored;
    EXPECT_EQ(std::string(buffer), c.text) << c.stored;
  }
  char tiny[4];
  // Four bytes take three letters and the terminator, and the result is again the size passed in.
  EXPECT_EQ(rsc->SemanticValueToString(4, record.FindCode(4), tiny, sizeof tiny), 4);
  EXPECT_STREQ(tiny, "Sha");
  EXPECT_EQ(rsc->SemanticValueToString(4, nullptr, tiny, sizeof tiny), 0);
  EXPECT_EQ(rsc->SemanticValueToString(4, record.FindCode(4), nullptr, 8), 0);
  EXPECT_EQ(rsc->IsModify(), 0);
}

}  // namespace
}  // namespace kst::test
