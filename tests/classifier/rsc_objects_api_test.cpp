// The exported object kind functions: listing by layer, lookups, keys,
// display-scale rules, failure results, and the document functions, which
// answer through the document's classifier once a document supplies it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "classifier/kst_maprsc.h"
#include "classifier/kst_rsc_interface.h"
#include "classifier/kst_rsc_rewrite.h"
#include "kstmap/rscobjects.h"
#include "rsc_api_fixture.h"

namespace kst::test {
namespace {

// The accessor installed in FailureResults captures nothing, so it reaches the classifier through
// this pointer. The pointer does not own it: the fixture's rsc_ must outlive the calls made
// through the document functions.
TMapRsc* g_documentRsc = nullptr;

using RscObjectsApi = RscApiTest;

TEST_F(RscObjectsApi, KindsOfALayerInInternalCodeOrder) {
  // Layer 2: the area and the label.
  EXPECT_EQ(mapGetRscObjectCountInLayer(h_, 2), 2);
  EXPECT_EQ(mapGetRscObjectCodeInLayer(h_, 2, 1), kArea);
  EXPECT_EQ(mapGetRscObjectCodeInLayer(h_, 2, 2), kLabel);
  // The layer has two kinds, so number 3 is past the end and gives 0; for names, a number outside
  // gives an empty string.
  EXPECT_EQ(mapGetRscObjectCodeInLayer(h_, 2, 3), 0);
  EXPECT_EQ(mapGetRscObjectExcodeInLayer(h_, 2, 1), 71111110);
  EXPECT_EQ(mapGetRscObjectLocalInLayer(h_, 2, 2), 3);
  EXPECT_STREQ(mapGetRscObjectNameInLayer(h_, 2, 1), "Lake");
  EXPECT_STREQ(mapGetRscObjectNameInLayer(h_, 2, 0), "");  // numbers count from 1
  // Eight bytes are enough for "Label" and its terminator. The one-byte size further down leaves
  // no room for a letter, and the call answers 0.
  char name[8];
  EXPECT_EQ(mapGetRscObjectNameInLayerEx(h_, 2, 2, name, sizeof name), 1);
  EXPECT_STREQ(name, "Label");
  EXPECT_EQ(mapGetRscObjectNameInLayerEx(h_, 2, 2, name, 1), 0);
  WCHAR wide[16];
  EXPECT_GT(mapGetRscObjectNameInLayerUn(h_, 2, 1, wide, sizeof wide), 0);
  EXPECT_EQ(std::u16string(wide), u"Lake");
}

TEST_F(RscObjectsApi, LookupsBySeriesNumberKeyAndName) {
  EXPECT_EQ(mapGetRscObjectsCount(h_, 500, 0), 3);
  EXPECT_EQ(mapGetRscObjectCodeByNumber(h_, 500, 0, 2), kSeriesA2);
  EXPECT_EQ(mapGetRscObjectCodeByNumber(h_, 500, 0, 4), 0);
  // A number past the end of the series finds nothing. A kind outside a series behaves like a
  // series of one: the area is found under number 1 and not under 2.
  EXPECT_EQ(mapGetRscObjectCodeByNumber(h_, 71111110, 1, 1), kArea);
  EXPECT_EQ(mapGetRscObjectCodeByNumber(h_, 71111110, 1, 2), 0);
  EXPECT_EQ(mapGetRscObjectNumber(h_, kSeriesB200), 200);
  EXPECT_EQ(mapGetRscImageSemanticCount(h_, kSeriesB1), 2);
  EXPECT_EQ(mapGetRscObjectCode(h_, 62131000, 0), kLine);
  EXPECT_EQ(mapGetRscObjectCodeByKey(h_, "A1"), kArea);
  EXPECT_EQ(mapGetRscObjectCodeByKeyUn(h_, u"A1"), kArea);
  EXPECT_EQ(mapGetRscObjectCodeByName(h_, "Road"), kLine);
  // The identifier taken from the line must lead back to the same internal code.
  EXPECT_EQ(mapGetRscObjectIdentIncode(h_, mapGetRscObjectIdent(h_, kLine)), kLine);
  // Without a buffer the call still answers 1, so it can be used to ask whether the key exists.
  // With two characters of room the key "L1" is cut to "L", again with the result 1.
  EXPECT_EQ(mapGetRscObjectKeyUn(h_, kLine, nullptr, 0), 1);
  WCHAR key[2];
  EXPECT_EQ(mapGetRscObjectKeyUn(h_, kLine, key, sizeof key), 1);
  EXPECT_EQ(std::u16string(key), u"L");
}

TEST_F(RscObjectsApi, AKeyOfAnotherKindIsRefused) {
  // "A1" is the area's key. The refusal shows as an empty string, and both kinds keep their keys.
  // Setting the line's own key again is not a conflict.
  EXPECT_STREQ(mapSetRscObjectKey(h_, kLine, "A1"), "");
  EXPECT_STREQ(mapGetRscObjectKey(h_, kLine), "L1");
  EXPECT_STREQ(mapGetRscObjectKey(h_, kArea), "A1");
  EXPECT_STREQ(mapSetRscObjectKey(h_, kLine, "L1"), "L1");
  EXPECT_STREQ(mapSetRscObjectKey(h_, kLine, "ROAD"), "ROAD");
  EXPECT_EQ(mapGetRscObjectCodeByKey(h_, "ROAD"), kLine);
}

TEST_F(RscObjectsApi, DisplayScaleRules) {
  // The area's bound-include code 4 excludes both borders; code 0 neither.
  EXPECT_EQ(mapGetRscObjectBotScaleInclude(h_, kArea), 0);
  EXPECT_EQ(mapGetRscObjectTopScaleInclude(h_, kArea), 0);
  EXPECT_EQ(mapGetRscObjectBotScaleInclude(h_, kLine), 1);
  EXPECT_EQ(mapGetRscObjectTopScaleInclude(h_, kLine), 1);
  EXPECT_EQ(mapGetRscObjectBottom(h_, kArea), 2);
  // The result 1 does not mean that the value was kept as given: 300 is read back as 250, and the
  // press limit 5 below is read back as 0.
  EXPECT_EQ(mapSetRscObjectScaleLimit(h_, kLine, 300), 1);
  EXPECT_EQ(mapGetRscObjectScaleLimit(h_, kLine), 250);
  EXPECT_EQ(mapSetRscObjectPressLimit(h_, kLine, 5), 1);
  EXPECT_EQ(mapGetRscObjectPressLimit(h_, kLine), 0);
  int bottom = -1, top = -1;
  EXPECT_EQ(mapGetRscObjectScaleBorder(h_, kArea, &bottom, &top), 1);
  EXPECT_GT(top, bottom);
}

TEST_F(RscObjectsApi, FailureResults) {
  TMapRsc closed;
  HRSC c = reinterpret_cast<HRSC>(&closed);
  EXPECT_STREQ(mapGetRscObjectName(0, kLine), "");
  EXPECT_STREQ(mapGetRscObjectName(c, kLine), "");
  // 9999 is past the last kind. The handle is valid here, yet the answer is the same empty string
  // as for a null or closed one.
  EXPECT_STREQ(mapGetRscObjectKey(h_, 9999), "");
  EXPECT_STREQ(mapSetRscObjectKey(0, kLine, "X"), "");
  EXPECT_EQ(mapGetRscObjectCountInLayer(c, 0), 0);
  EXPECT_EQ(mapGetRscObject(h_, kLine, nullptr), 0);
  EXPECT_EQ(mapGetRscObjectCodeByKeyUn(h_, nullptr), 0);
  EXPECT_EQ(mapGetRscObjectNameInLayerUn(h_, 2, 1, nullptr, 10), 0);
  EXPECT_EQ(mapGetRscObjectScaleBorder(0, kLine, nullptr, nullptr), 0);
  ::RSCOBJECT object = {};
  EXPECT_NE(mapGetRscObject(h_, kLine, &object), 0);
  EXPECT_EQ(object.Code, 62131000u);
  // The document functions answer nothing until a document supplies its map.
  HMAP document = 1;
  // These two checks have to stand before the accessor is installed; after that the same handle
  // leads to the fixture's classifier.
  EXPECT_EQ(mapRscObjectCount(document), 0);
  EXPECT_STREQ(mapRscObjectNameInLayer(document, 2, 1), "");
  g_documentRsc = rsc_.get();
  // The accessor ignores the document and site it is given and hands out the same classifier for
  // both.
  InstallRscDocumentAccess({[](HMAP, HSITE) { return g_documentRsc; }});
  EXPECT_EQ(mapRscObjectCount(document), rsc_->GetObjCount());
  EXPECT_EQ(mapRscObjectCodeInLayer(document, 2, 2), kLabel);
  EXPECT_EQ(mapRscObjectCode(document, 62131000, 0), kLine);
  char name[16];
  // The result is the length of the name, four for "Lake", unlike mapGetRscObjectNameInLayerEx,
  // which answers 1.
  EXPECT_EQ(mapRscObjectNameInLayerEx(document, 2, 1, name, sizeof name), 4);
  EXPECT_STREQ(name, "Lake");
  // The accessor would return a classifier for this handle too, so the 0 shows that a null
  // document is refused before the accessor's answer counts.
  EXPECT_EQ(mapRscObjectCount(0), 0);
}

}  // namespace
}  // namespace kst::test

namespace kst::test {
namespace {

TEST(RscObjectsApiRelations, RelatedKindsByCodeAndPosition) {
  RscFileLayout layout = QueryClassifier();
  // The point gets two relations, told apart by their semantics 9 and 4. Just the first one fills
  // the further fields, so that their transfer can be checked below.
  layout.kinds[kPoint - 1].relations = {{uint32_t(1000 + kLabel), 9, 7, 3, 1}, {uint32_t(1000 + kArea), 4, 0, 0, 0}};
  layout.kinds[3].relations = {{uint32_t(1000 + kLabel), 9, 0, 0, 0}};  // a service kind's are not read
  OpenedRsc rsc(layout, 0, "relations_api");
  ASSERT_TRUE(rsc.ok());
  HRSC h = reinterpret_cast<HRSC>(rsc.get());
  EXPECT_EQ(mapGetRscObjectRelateCount(h, kPoint), 2);
  // The lookup goes by the semantic of the relation: 9 leads to the label and 4 to the area, while
  // 8 is used by neither and gives 0.
  EXPECT_EQ(mapGetRscObjectRelate(h, kPoint, 9), kLabel);
  EXPECT_EQ(mapGetRscObjectRelate(h, kPoint, 4), kArea);
  EXPECT_EQ(mapGetRscObjectRelate(h, kPoint, 8), 0);
  EXPECT_EQ(mapGetRscObjectRelateCount(h, 4), 0);
  ::RSCRELATION relation = {};
  EXPECT_EQ(mapGetRscObjectRelateOrder(h, kPoint, 1, &relation), 1);
  // The file stores the identifier 1000 + kLabel; the record handed out holds the internal code,
  // so the identifier has been resolved.
  EXPECT_EQ(relation.Incode, uint32_t(kLabel));
  EXPECT_EQ(relation.Semantic, 9u);
  EXPECT_EQ(relation.Word, 7u);
  EXPECT_EQ(relation.Limit, 1);
  // Positions count from 1, and the point has two relations, so 3 is the first one outside.
  EXPECT_EQ(mapGetRscObjectRelateOrder(h, kPoint, 3, &relation), 0);
  EXPECT_EQ(mapGetRscObjectRelateOrder(h, kPoint, 1, nullptr), 0);
  EXPECT_EQ(mapGetRscObjectRelate(0, kPoint, 9), 0);
}

TEST_F(RscObjectsApi, SeekByCodeKeyAndName) {
  // The search compares through the object subsystem's template matcher.
  EXPECT_EQ(mapGetRscSeekObjectCode(h_, 0, 1, "6213"), kLine);
  EXPECT_EQ(mapGetRscSeekObjectCode(h_, 0, 1, "6213100000"), 0);  // ten digits: the whole code
  EXPECT_EQ(mapGetRscSeekObjectCode(h_, 0, 1, "62131000"), kLine);
  // The second argument is the kind after which the search goes on. From 0 the first match is kind
  // 1, and passing 1 back finds 2; a caller walks through the matches by repeating this.
  EXPECT_EQ(mapGetRscSeekObjectCode(h_, 0, 1, "100000"), 1);
  EXPECT_EQ(mapGetRscSeekObjectCode(h_, 1, 1, "100000"), 2);
  EXPECT_EQ(mapGetRscSeekObjectCode(h_, 0, 2, "SA"), kSeriesA1);
  EXPECT_EQ(mapGetRscSeekObjectCode(h_, kSeriesA1, 2, "SA"), kSeriesA2);
  EXPECT_EQ(mapGetRscSeekObjectCode(h_, 0, 4, "Lak"), kArea);
  // With 3 as the way of searching the text plays no part: the answer is simply the next kind, 7 +
  // 1 = 8.
  EXPECT_EQ(mapGetRscSeekObjectCode(h_, 7, 3, "anything"), 8);
  // 0 is the lowest start. A negative one finds nothing rather than being treated as the
  // beginning.
  EXPECT_EQ(mapGetRscSeekObjectCode(h_, -1, 1, "6"), 0);
  EXPECT_EQ(mapGetRscSeekObjectCode(h_, 0, 1, nullptr), 0);
}

}  // namespace
}  // namespace kst::test
