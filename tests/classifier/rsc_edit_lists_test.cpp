// Editing of possible and obligatory semantics, defaults, value lists and
// the semantic lists of layers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "classifier/kst_rsc_bytes.h"
#include "classifier/kst_rsc_edit.h"
#include "classifier/kst_rsc_query.h"
#include "classifier/rsc_query_fixture.h"
#include "platform/kst_text.h"

namespace kst::test {
namespace {

using rsc::Get32;

// The list starts with its length; two 16-bit counts stand at offsets 12 and 14, then n codes from
// offset 16 and n order words behind them. With n = 3 the codes take bytes 16 to 27 and the order
// words 28 to 39. The kind must have a list, since its pointer is read without a check.
std::vector<uint32_t> OrderWords(TMapRsc* r, int incode) {
  const char* pos = r->GetTabPos(incode);
  uint32_t n = uint32_t(rsc::Get16(pos + 12)) + rsc::Get16(pos + 14);
  std::vector<uint32_t> words;
  // The length decides whether order words exist: three codes need 16 + 24 = 40 bytes. A shorter
  // list gives an empty vector instead of a read past its end.
  for (uint32_t k = 0; k < n && 16 + 8 * n <= Get32(pos); ++k) words.push_back(Get32(pos + 16 + 4 * n + 4 * k));
  return words;
}

TEST(RscEditLists, PossibleAndObligatorySemanticsOfAKind) {
  RscFileLayout layout = QueryClassifier();
  // No obligatory codes, three possible ones, and their order words: 9 is third, 4 first, 7
  // second. The numbers expected below all follow from this row.
  layout.pos[1] = {62131000, 0, {}, {9, 4, 7}, {3, 1, 2}};
  OpenedRsc rsc(layout, 0, "pos");
  ASSERT_TRUE(rsc.ok());
  TMapRsc* r = rsc.get();
  int modified = r->IsModify();
  EXPECT_EQ(r->AppendPosSemantic(kLine, 9, 0), 1);  // listed first: its place, no change
  EXPECT_EQ(r->IsModify(), modified);
  EXPECT_EQ(r->AppendPosSemantic(kLine, 20, 0), 4);  // a fourth possible code, ordered last
  EXPECT_EQ(r->GetObjSemOrderNumber(kLine, 20), 4);
  EXPECT_EQ(r->AppendPosSemantic(kLine, 777, 0), 0);
  EXPECT_EQ(r->Error(), 60105);
  // Removing a code renumbers the order words above it.
  EXPECT_EQ(r->DeletePosSemantic(kLine, 4, 0), kLine);
  // Before the removal the codes 9, 4, 7, 20 had the order 3, 1, 2, 4. Taking out 4, which was
  // first, lowers each remaining word by one.
  EXPECT_EQ(OrderWords(r, kLine), (std::vector<uint32_t>{2, 1, 3}));
  EXPECT_EQ(r->DeletePosSemantic(kLine, 20, 0), kLine);
  EXPECT_EQ(OrderWords(r, kLine), (std::vector<uint32_t>{2, 1}));
  // Possible to obligatory and back.
  EXPECT_EQ(r->AppendObjectSemantic(kLine, 7, 2, 0), 1);
  EXPECT_EQ(rscGetObjCanSem(r, kLine, 7), 2);
  EXPECT_EQ(rscGetObjMustSem(r, kLine, 1), 7);
  EXPECT_EQ(r->SetTypeMustSemantic(kLine, 7, 0), 1);
  EXPECT_EQ(r->SetTypeMustSemantic(kLine, 8, 0), 2);  // appended as obligatory
  EXPECT_EQ(rscGetObjMustSemCount(r, kLine), 2);
  // The list now has 8 as obligatory, then 9 and 7 as possible, so 7 is third overall and second
  // among the possible codes.
  EXPECT_EQ(r->SetTypePosSemantic(kLine, 7, 0), 3);
  EXPECT_EQ(rscGetObjOnlyPosSem(r, kLine, 2), 7);
  EXPECT_EQ(r->SetTypePosSemantic(kLine, 9, 0), 1);
  // Code 4 was deleted above. Unlike the obligatory call, which appended the unlisted 8, this one
  // does not bring a missing code back.
  EXPECT_EQ(r->SetTypePosSemantic(kLine, 4, 0), 0);
  // A series member changes only with the override.
  EXPECT_EQ(r->AppendPosSemantic(kSeriesA1, 9, 0), 0);
  EXPECT_GT(r->AppendPosSemantic(kSeriesA1, 9, 1), 0);
  EXPECT_EQ(rscGetObjCanSem(r, kSeriesA2, 9), 1);  // members share their list
  EXPECT_EQ(r->DeletePosSemantic(kSeriesA1, 7, 0), 0);  // its gate
  // A kind without a list gets an empty one.
  EXPECT_EQ(rscGetTabPos(r, kTemplate), nullptr);
  char* pos = rscAppendPos(r, kTemplate, 0);
  ASSERT_NE(pos, nullptr);
  EXPECT_EQ(Get32(pos), 20u);
  EXPECT_EQ(Get32(pos + 4), 70000000u);
  // A second call hands back the existing list, so it can be used as "get or create".
  EXPECT_EQ(rscAppendPos(r, kTemplate, 0), pos);
  EXPECT_EQ(r->DeletePos(kTemplate, 0), kTemplate);
  EXPECT_EQ(rscGetTabPos(r, kTemplate), nullptr);
}

TEST(RscEditLists, OrderOfSemantics) {
  RscFileLayout layout = QueryClassifier();
  // The empty last group leaves the list without order words, so the places first come from the
  // position in the list.
  layout.pos[1] = {62131000, 0, {}, {5, 7, 9, 4}, {}};
  OpenedRsc rsc(layout, 0, "order");
  ASSERT_TRUE(rsc.ok());
  TMapRsc* r = rsc.get();
  const uint32_t codes[] = {5, 7, 9, 4};
  int32_t out[4];
  EXPECT_EQ(r->IsObjSemOrdered(kLine), 0);
  ASSERT_EQ(r->SortObjSemantic(kLine, 4, codes, out), 1);
  EXPECT_EQ(std::vector<int32_t>(out, out + 4), (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(r->GetObjSemOrderNumber(kLine, 9), 3);
  const uint32_t given[] = {9, 5, 77};
  // 77 is not in the list and is skipped. 9 and 5 take places 1 and 2, and the codes not named, 7
  // and 4, follow in list order as 3 and 4. The words are stored by list position, so 5, 7, 9, 4
  // read 2, 3, 1, 4.
  EXPECT_EQ(r->SetObjSemanticOrder(kLine, 3, given), 4);
  EXPECT_EQ(r->IsObjSemOrdered(kLine), 1);
  EXPECT_EQ(OrderWords(r, kLine), (std::vector<uint32_t>{2, 3, 1, 4}));
  const uint32_t ask[] = {4, 77, 9, 5};
  ASSERT_EQ(r->SortObjSemantic(kLine, 4, ask, out), 1);
  // Each result belongs to the asked code at the same index. Among the asked codes 9 comes first,
  // 5 second and 4 third; the unlisted 77 is placed after them.
  EXPECT_EQ(std::vector<int32_t>(out, out + 4), (std::vector<int32_t>{3, 4, 1, 2}));
  EXPECT_EQ(r->SortObjSemantic(kLine, 4, ask, nullptr), 0);
}

TEST(RscEditLists, DefaultsAreAdjustedAndFollowTheirKinds) {
  OpenedRsc rsc(QueryClassifier(), 0, "defs");
  ASSERT_TRUE(rsc.ok());
  TMapRsc* r = rsc.get();
  // The arguments are minimum, default, maximum. The maximum wins a conflict: both 10 and 50 are
  // pulled down to 5, and the call succeeds.
  ASSERT_NE(r->AppendDef(kLine, 7, 10, 50, 5), nullptr);
  EXPECT_FLOAT_EQ(r->GetDefMin(kLine, 7), 5);
  EXPECT_FLOAT_EQ(r->GetDefDef(kLine, 7), 5);
  EXPECT_FLOAT_EQ(r->GetDefMax(kLine, 7), 5);
  // The same entry again is an update; entries beyond the spare room grow the list.
  int count = int(Get32(rscGetTabSem(r, 7) + 80));
  ASSERT_NE(r->AppendDef(kLine, 7, 1, 2, 3), nullptr);
  EXPECT_EQ(int(Get32(rscGetTabSem(r, 7) + 80)), count);
  for (int kind = 1; kind <= 25; ++kind) ASSERT_NE(r->AppendDef(kind, 7, 0, float(kind), 100), nullptr) << kind;
  EXPECT_FLOAT_EQ(r->GetDefDef(kLine, 7), float(kLine));
  // Kind 0 is the common entry. Entries for single kinds leave it alone, and it answers for a kind
  // that has none, as the 7.5 after DeleteDef shows.
  EXPECT_FLOAT_EQ(r->GetDefDef(0, 7), 7.5);
  EXPECT_EQ(r->AppendDef(kLine, 9, 0, 1, 2), nullptr);  // not numeric
  EXPECT_EQ(r->AppendDef(999, 7, 0, 1, 2), nullptr);
  ASSERT_NE(r->DeleteDef(kLine, 7), nullptr);
  EXPECT_FLOAT_EQ(r->GetDefDef(kLine, 7), 7.5);
  ASSERT_NE(r->DeleteDef(kLine, 7), nullptr);  // nothing to remove
  // This call names no semantic, which is why the check after it can look at semantic 4 instead of
  // 7.
  EXPECT_EQ(r->DeleteDefObject(kArea), kArea);
  EXPECT_FLOAT_EQ(r->GetDefDef(kArea, 4), 1);
  EXPECT_NE(r->UpdateDef(0, 4, 0, 3, 4), nullptr);  // a value-list semantic
  EXPECT_FLOAT_EQ(r->GetDefDef(0, 4), 3);
}

TEST(RscEditLists, ValueListsGetKeysNamesAndDefaults) {
  OpenedRsc rsc(QueryClassifier(), 0, "values");
  ASSERT_TRUE(rsc.ok());
  TMapRsc* r = rsc.get();
  ASSERT_NE(r->AppendCls(8, 1, "One"), nullptr);
  ASSERT_NE(r->AppendCls(8, 10, "Ten"), nullptr);
  EXPECT_EQ(r->AppendCls(8, 10, "Again"), nullptr);
  EXPECT_EQ(r->GetSemType(8), 16);
  EXPECT_EQ(r->GetClassificatorCount(8), 2);
  // A new value gets its own number in decimal as its key.
  EXPECT_STREQ(r->GetAddrKeyCls(8, 1), "1");
  EXPECT_STREQ(r->GetAddrKeyCls(8, 10), "10");
  // Success shows as a return equal to the given value. Value 10 gets back 1, the holder of the
  // key, and the missing value 5 gets 6, so testing for nonzero is not enough.
  EXPECT_EQ(r->SetAddrKeyCls(8, 1, " 30 "), 1u);
  EXPECT_EQ(r->SetAddrKeyCls(8, 10, "30"), 1u);  // taken by value 1
  EXPECT_EQ(r->SetAddrKeyCls(8, 5, "five"), 6u);  // no such value
  ASSERT_NE(r->AppendCls(8, 30, "Thirty"), nullptr);
  // The usual key "30" is held by value 1 since the call above, so a suffix keeps the keys of the
  // list distinct.
  EXPECT_STREQ(r->GetAddrKeyCls(8, 30), "30_1");
  EXPECT_EQ(r->GetClsKeyValue(8, "30_1"), 30u);
  EXPECT_FLOAT_EQ(r->GetDefMin(0, 8), 1);
  EXPECT_FLOAT_EQ(r->GetDefMax(0, 8), 30);
  // The common range is compared in full: 40000 stays the maximum.
  ASSERT_NE(r->AppendCls(8, 40000, "Far"), nullptr);
  ASSERT_NE(r->AppendCls(8, 20000, "Middle"), nullptr);
  EXPECT_FLOAT_EQ(r->GetDefMax(0, 8), 40000);
  EXPECT_FLOAT_EQ(r->GetDefMin(0, 8), 1);
  // Many values: the list moves into larger blocks and keeps every entry.
  for (uint32_t v = 100; v < 160; ++v) ASSERT_NE(r->AppendCls(8, v, "Many"), nullptr) << v;
  // Five values were there before the loop (1, 10, 30, 40000, 20000) and the loop adds 60.
  EXPECT_EQ(r->GetClassificatorCount(8), 65);
  EXPECT_STREQ(r->GetAddrKeyCls(8, 1), "30");
  EXPECT_STREQ(r->GetClassificatorName(8, 2), "Ten");
  EXPECT_EQ(r->CheckClassificatorCode(8, 10), 0);
  EXPECT_EQ(r->CheckClassificatorCode(8, 11), 1);
  // The answer for semantic 9 is 0 as well, so 0 alone does not prove that the value is listed.
  EXPECT_EQ(r->CheckClassificatorCode(9, 11), 0);
  EXPECT_EQ(r->UpdateClassificatorName(8, 0, "X"), 0);
  // The 2 is a place in the list counted from 1, not a value: it renames value 10.
  EXPECT_EQ(r->UpdateClassificatorName(8, 2, "Tenth"), 2);
  EXPECT_STREQ(r->GetClassificatorName(8, 2), "Tenth");
  EXPECT_EQ(r->AppendCls(7777, 1, "x"), nullptr);
  EXPECT_EQ(r->Error(), 60105);

  // Full names of values, in a list read from the file.
  char16_t buffer[64];
  int shallow = r->GetClsFullNameSizeUn(4, 1);
  EXPECT_GE(shallow, 26);
  EXPECT_EQ(r->SetClsFullNameUn(4, 2, u"Глубокая вода"), 26);
  // Thirteen letters make 26 bytes, which the setter returned; the getter counts the terminator
  // too, hence 28.
  EXPECT_EQ(r->GetClsFullNameUn(4, 2, buffer, sizeof buffer), 28);
  EXPECT_EQ(std::u16string(buffer), u"Глубокая вода");
  EXPECT_STREQ(r->GetAddrKeyCls(4, 3), "3");  // the records after it moved
  EXPECT_EQ(r->SetClsFullNameUn(4, 1, u"S"), 2);
  EXPECT_EQ(r->GetClsFullNameSizeUn(4, 1), 4);  // with its terminator
  EXPECT_EQ(r->GetClsFullNameUn(4, 1, buffer, sizeof buffer), 4);
  EXPECT_EQ(std::u16string(buffer), u"S");
  r->DeleteClsFullNameUn(4, 2);
  EXPECT_EQ(r->GetClsFullNameSizeUn(4, 2), 0);
  // Here 4 equals the letters of "Deep", not its UTF-16 bytes. A size of 0 from the call before
  // tells that no full name is stored.
  EXPECT_EQ(r->GetClsFullNameUn(4, 2, buffer, sizeof buffer), 4);  // the 8-bit name
  EXPECT_EQ(std::u16string(buffer), u"Deep");
  EXPECT_STREQ(r->GetAddrKeyCls(4, 4), "VERY");
  EXPECT_EQ(r->SetClsFullNameUn(4, 99, u"none"), 0);
}

TEST(RscEditLists, SemanticListsOfLayers) {
  OpenedRsc rsc(QueryClassifier(), 0, "layers");
  ASSERT_TRUE(rsc.ok());
  TMapRsc* r = rsc.get();
  EXPECT_EQ(r->GetSegSemCount(2), 2);
  EXPECT_EQ(r->AppendSegSemCode(2, 4), 0);  // listed
  EXPECT_EQ(r->AppendSegSemCode(2, 7), 3);
  EXPECT_EQ(r->GetSegSemCode(2, 3), 7u);
  EXPECT_EQ(r->DeleteSegSemCode(1, 9), 1);
  EXPECT_EQ(r->GetSegSemCount(1), 0);
  // 60 is 56 plus one 4-byte word, so an emptied list still keeps room for one code. Five codes
  // below take 56 + 20.
  EXPECT_EQ(Get32(rscGetTabSeg(r, 1)), 60u);
  EXPECT_EQ(r->DeleteSegSemCode(1, 9), 0);
  char* seg = r->BuildSegmentSemantic(1, 0);
  ASSERT_NE(seg, nullptr);
  // The point's 9, 4, 7, 8, 20, then the line's 20 and 7 again.
  std::vector<uint32_t> codes;
  for (int k = 1; k <= r->GetSegSemCount(1); ++k) codes.push_back(r->GetSegSemCode(1, k));
  EXPECT_EQ(codes, (std::vector<uint32_t>{9, 4, 7, 8, 20}));
  EXPECT_EQ(Get32(seg), 56u + 20u);
  // A rebuild replaces the list: the five codes shrink to two.
  r->BuildSegmentSemantic(1, 1);
  EXPECT_EQ(r->GetSegSemCount(1), 2);
  EXPECT_EQ(r->IsSemanticInSegment(1, 4), 2);
  char taken[] = " hydro ";
  EXPECT_EQ(r->SetSegShortName(1, taken), 0);
  // Blanks are cut in the caller's buffer even when the name is refused, so the argument must be a
  // writable array and not a literal.
  EXPECT_STREQ(taken, "hydro");
  char fresh[] = "  WAYS  ";
  EXPECT_EQ(r->SetSegShortName(1, fresh), 1);
  EXPECT_STREQ(r->GetSegShortName(1), "WAYS");
  EXPECT_EQ(r->SetSegShortName(9, fresh), 0);
}

}  // namespace
}  // namespace kst::test

namespace kst::test {
namespace {

// A value-key record whose length runs past the value list: the list is not
// walked beyond its end and edits that need it are refused.
TEST(RscEditLists, BrokenValueListsAreRefusedNotWalked) {
  std::vector<uint8_t> bytes = QueryClassifier().Build();
  const std::string key = "deep key";
  auto at = std::search(bytes.begin(), bytes.end(), key.begin(), key.end());
  ASSERT_NE(at, bytes.end());
  // The record's length word lies 8 bytes before the key text. The new length is still positive as
  // a signed number, but adding 16 to it would leave the signed range.
  WriteU32(bytes, size_t(at - bytes.begin()) - 8, 0x7FFFFFF0u);
  ScratchDir dir("broken_values");
  std::string path = dir.file("b.rsc");
  WriteBytes(path, std::vector<unsigned char>(bytes.begin(), bytes.end()));
  TMapRsc rsc;
  // Opening succeeds in spite of the bad length, so the calls below have to detect it themselves.
  ASSERT_EQ(rsc.OpenRsc(Utf8ToUtf16(path).c_str(), 0), 1);
  EXPECT_EQ(rsc.AppendCls(4, 9, "Nine"), nullptr);
  EXPECT_EQ(rsc.SetClsFullNameUn(4, 2, u"Deep"), 0);
  EXPECT_EQ(rsc.SetAddrKeyCls(4, 2, "other"), 0u);
  // The record of value 4 cannot be reached past the broken one, so no key is returned.
  EXPECT_EQ(rsc.GetAddrKeyCls(4, 4), nullptr);
  char16_t buffer[16];
  EXPECT_EQ(rsc.GetClsFullNameUn(4, 3, buffer, sizeof buffer), 0);
  rsc.DeleteClsFullNameUn(4, 1);
  // The refused append left the count of values as it was.
  EXPECT_EQ(rsc.GetClassificatorCount(4), 4);
}

}  // namespace
}  // namespace kst::test
