// The exported semantic functions: the two record layouts, value lists by
// entry, the semantic lists of object kinds, and the failure results.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "classifier/kst_maprsc.h"
#include "classifier/kst_rsc_interface.h"
#include "classifier/kst_rsc_rewrite.h"
#include "kstmap/rscsemantics.h"
#include "rsc_api_fixture.h"

namespace kst::test {
namespace {

// Read by the access function at the end of the last test. That lambda captures nothing, so it
// reaches the fixture's classifier through this pointer.
TMapRsc* g_semanticsRsc = nullptr;

using RscSemanticsApi = RscApiTest;

TEST_F(RscSemanticsApi, TheTwoRecordLayoutsOfADescription) {
  ::RSCSEMANTICEX ex;
  // Filled with a pattern to show which fields the call writes. Reserve must still hold the
  // pattern afterwards.
  std::memset(&ex, 0x5A, sizeof ex);
  ASSERT_NE(mapGetRscSemanticEx(h_, &ex, 7), 0);
  EXPECT_EQ(ex.Code, 7u);
  EXPECT_STREQ(ex.Name, "Width");  // byte 20
  EXPECT_EQ(ex.Reserve, 0x5A5A5A5Au);
  EXPECT_EQ(ex.Size, 6u);
  EXPECT_EQ(ex.Decimal, 1u);
  EXPECT_STREQ(ex.ShortName, "WIDTH");
  EXPECT_EQ(ex.Default, 7.5);
  // This call fills a different layout, with the name at byte 24 where the record above has it at
  // byte 20. The buffer is zeroed, so the text ends even if the call writes no zero.
  char library[112] = {};
  ASSERT_NE(mapGetRscSemanticExByCode(h_, library, 7), 0);
  EXPECT_STREQ(library + 24, "Width");

  // A semantic appended from the short record reads back alike; the
  // caller's use field is left alone.
  ::RSCSEMANTIC in = {};
  in.Code = 777;
  in.Type = 1;
  in.Reply = 1;
  // Given as 3 but never read back: the output record below keeps its own pattern in this field.
  in.Enable = 3;
  std::strcpy(in.Name, "Height");
  std::strcpy(in.Unit, "m");
  in.Minimum = 1;
  in.Default = 2;
  in.Maximum = 300;
  ASSERT_NE(mapAppendRscSemantic(h_, &in), 0);
  ::RSCSEMANTIC out;
  // A pattern other than the input's 3, so a field that is left alone can be told from one that is
  // copied.
  std::memset(&out, 0x11, sizeof out);
  ASSERT_NE(mapGetRscSemantic(h_, &out, 777), 0);
  EXPECT_EQ(out.Code, 777u);
  EXPECT_EQ(out.Type, 1u);
  EXPECT_EQ(out.Reply, 1u);
  EXPECT_EQ(out.Enable, 0x11111111u);
  EXPECT_STREQ(out.Name, "Height");
  EXPECT_STREQ(out.Unit, "m");
  EXPECT_EQ(out.Default, 2);
  EXPECT_EQ(out.Maximum, 300);
  EXPECT_EQ(mapAppendRscSemantic(h_, nullptr), 0);
}

TEST_F(RscSemanticsApi, ValueListsByEntry) {
  EXPECT_EQ(mapGetRscSemanticClassificatorCount(h_, 4), 4);
  EXPECT_STREQ(mapGetRscSemanticClassificatorName(h_, 4, 2), "Deep");
  EXPECT_EQ(mapGetRscSemanticClassificatorCode(h_, 4, 4), 4);
  EXPECT_STREQ(mapRscSemanticClassificatorShortName(h_, 4, 4), "Very");
  // An entry past the end gives null for the short name, but the key below gives an empty text.
  // Callers must allow for both.
  EXPECT_EQ(mapRscSemanticClassificatorShortName(h_, 4, 99), nullptr);
  EXPECT_STREQ(mapGetRscClsKey(h_, 4, 1), "SHALLOW");
  EXPECT_STREQ(mapGetRscClsKey(h_, 4, 9), "");
  EXPECT_EQ(mapGetRscClsKeyValue(h_, 4, "VERY"), 4);
  WCHAR wide[32];
  // The size comes before the buffer here, while mapGetRscSemanticClassificatorFullNameUn below
  // takes the buffer first. Both sizes are in bytes, not characters.
  EXPECT_GT(mapGetRscClsFullNameUn(h_, 4, 1, sizeof wide, wide), 0);
  EXPECT_EQ(std::u16string(wide), u"Shallow water");
  EXPECT_GT(mapSetRscClsFullNameUn(h_, 4, 2, u"Deep water"), 0);
  EXPECT_GT(mapGetRscSemanticClassificatorFullNameUn(h_, 4, 2, wide, sizeof wide), 0);
  EXPECT_EQ(std::u16string(wide), u"Deep water");
  // The result is the new value, 5. The list had four entries, so 5 is its entry number as well
  // and serves for both in the calls below.
  EXPECT_EQ(mapAppendRscClassificatorUn(h_, 4, 5, u"Abyss"), 5);
  EXPECT_EQ(mapAppendRscClassificator(h_, 4, 5, "Again"), 0);  // the value is in the list
  EXPECT_EQ(mapUpdateRscClassificatorNameUn(h_, 4, 5, u"Abyssal"), 5);
  // The search finds the new name, so the update replaced the text and did not add an entry.
  EXPECT_EQ(mapFindRscClassificatorCode(h_, 4, "Abyssal"), 5);
  EXPECT_NE(mapSetRscClsKey(h_, 4, 5, "ABYSS"), 0);
  EXPECT_EQ(mapGetRscClsKeyValue(h_, 4, "ABYSS"), 5);
}

TEST_F(RscSemanticsApi, SemanticListsOfObjectKinds) {
  // The last argument selects the list: 1 for possible semantics, 2 for obligatory ones and 4 for
  // both together. Any difference between 4 and the sum of the two would show a semantic lost or
  // counted twice.
  int possible = mapGetRscSemanticObjectCount(h_, kPoint, 1), must = mapGetRscSemanticObjectCount(h_, kPoint, 2);
  EXPECT_EQ(mapGetRscSemanticObjectCount(h_, kPoint, 4), possible + must);
  EXPECT_EQ(mapGetRscSemanticObjectCount(h_, kPoint, 5), 0);
  EXPECT_EQ(mapGetRscSemanticObjectCode(h_, kPoint, 1, 9), 0);
  // A series semantic is not changed; one the kind lacks is appended.
  EXPECT_EQ(mapGetRscSemanticObjectUsed(h_, kSeriesA1, 7), 3);
  EXPECT_EQ(mapUpdateRscSemanticObject(h_, kSeriesA1, 7, 2), 0);
  EXPECT_EQ(mapGetRscSemanticObjectUsed(h_, kSeriesA1, 7), 3);
  // Semantic 12 goes through every state in turn: unused, possible, obligatory and unused again.
  // Each step relies on the one before it.
  EXPECT_EQ(mapGetRscSemanticObjectUsed(h_, kLine, 12), 0);
  EXPECT_NE(mapUpdateRscSemanticObject(h_, kLine, 12, 1), 0);
  EXPECT_EQ(mapGetRscSemanticObjectUsed(h_, kLine, 12), 1);
  EXPECT_NE(mapUpdateRscSemanticObject(h_, kLine, 12, 2), 0);
  EXPECT_EQ(mapGetRscSemanticObjectUsed(h_, kLine, 12), 2);
  EXPECT_NE(mapDeleteRscSemanticObject(h_, kLine, 12), 0);
  EXPECT_EQ(mapGetRscSemanticObjectUsed(h_, kLine, 12), 0);
  // The semantic has already gone from the kind, so a second deletion gives 0.
  EXPECT_EQ(mapDeleteRscSemanticObject(h_, kLine, 12), 0);
}

TEST_F(RscSemanticsApi, FlagsNamesAndFailureResults) {
  EXPECT_EQ(mapSetRscSemanticNotEditFlag(h_, 7, 1), 1);
  EXPECT_EQ(mapGetRscSemanticNotEditFlag(h_, 7), 1);
  // The value 2 clears the flag and 1 sets it. Both calls return 1, so only reading the flag back
  // tells them apart.
  EXPECT_EQ(mapSetRscSemanticNotEditFlag(h_, 7, 2), 1);
  EXPECT_EQ(mapGetRscSemanticNotEditFlag(h_, 7), 0);
  // Keys are found whatever their case: the stored key is "WIDTH".
  EXPECT_EQ(mapGetRscSemanticCodeByKey(h_, "width"), 7);
  EXPECT_EQ(mapGetRscSemanticCodeByKeyUn(h_, u"WIDTH"), 7);
  EXPECT_STREQ(mapGetRscSemanticKey(h_, 7), "WIDTH");
  int32_t possible = -1, obligatory = -1, series = -1;
  EXPECT_NE(mapGetRscApplySemantic(h_, 7, &possible, &obligatory, &series), 0);
  EXPECT_GE(series, 1);
  // Without a classifier this function gives an empty text, while the short name below gives null.
  EXPECT_STREQ(mapGetRscSemanticNameByNumber(0, 1), "");
  EXPECT_EQ(mapGetRscSemanticShortName(0, 7), nullptr);
  EXPECT_EQ(mapGetRscSemanticEx(h_, nullptr, 7), 0);
  EXPECT_EQ(mapSortRscObjSemantic(h_, kPoint, 1, nullptr, nullptr), 0);
  // Through a document: the empty text for none, null while it has no
  // open classifier, then its classifier's answers.
  HMAP document = 1;
  EXPECT_STREQ(mapRscSemanticName(0, 7), "");
  EXPECT_EQ(mapRscSemanticName(document, 7), nullptr);
  EXPECT_EQ(mapRscSemanticCount(document), 0);
  // Set before the access function is installed, because that function returns whatever this
  // pointer holds when it is called.
  g_semanticsRsc = rsc_.get();
  InstallRscDocumentAccess({[](HMAP, HSITE) { return g_semanticsRsc; }});
  EXPECT_STREQ(mapRscSemanticName(document, 7), "Width");
  EXPECT_EQ(mapRscSemanticCount(document), rsc_->GetSemCount());
  EXPECT_EQ(mapRscSemanticCodeByKey(document, "LANES"), 8);
  // The number of a semantic must lead to the same code through the document and through the
  // classifier's handle.
  EXPECT_EQ(mapRscSemanticCode(document, 1), mapGetRscSemanticCodeByNumber(h_, 1));
}

}  // namespace
}  // namespace kst::test
