// The object handle's identity: registration by external code, key and
// special key, the names and the one-line description, scales and frames.
#include <gtest/gtest.h>

#include <string>

#include "classifier/kst_maprsc.h"
#include "kstmap/signrecords.h"
#include "objects/fake_map.h"

namespace kst::test {
namespace {

// Gives each test a new object on sheet 1 with a single plane point and no kind registered yet.
class ObjectIdentity : public FakeMapTest {
 protected:
  ObjectIdentity() {
    map_.sheets[0].name = "M-37-001";
    info_.CreateObject(map_.map(), 1, int(kIdDouble2), 0);
    info_.AppendPointPlane(1, 1, 0);
  }
  // Looks the expected kind up by its key, so the tests do not depend on the order of kinds in the
  // classifier.
  int KindOfKey(const char* key) { return map_.rsc->GetObjKeyIncode(key); }
  TObjectInfo info_;
};

TEST_F(ObjectIdentity, UnknownCodesAndKeysGiveTheServiceKindAndKeepTheCode) {
  EXPECT_EQ(info_.RegisterObject(62131000, kLocalLine), kObjLine);
  EXPECT_EQ(info_.ObjectExcode(), 62131000u);
  EXPECT_EQ(info_.SegmentNumber(), 1);

  int line = map_.rsc->GetServObjIncode(kLocalLine);
  // The classifier has no 12345, so the line's service kind is used and the code goes into the
  // semantics under kSemObjCode, from where ObjectExcode reads it back.
  EXPECT_EQ(info_.RegisterObject(12345, kLocalLine), line);
  EXPECT_EQ(info_.SemanticCodeDoubleValue(kSemObjCode, 1), 12345.0);
  EXPECT_EQ(info_.ObjectExcode(), 12345u);

  int area = map_.rsc->GetServObjIncode(kLocalSquare);
  EXPECT_EQ(info_.RegisterObject(-1, kLocalSquare), line);  // re-applies the current kind
  // Kind 0 drops the registered kind. Only then does the code -1 fall back to the service kind of
  // the localization passed in.
  info_.RegisterDrawObject(0, kLocalSquare);
  EXPECT_EQ(info_.Code(), 0);
  EXPECT_EQ(info_.RegisterObject(-1, kLocalSquare), area);

  TObjectInfo keyed(map_.map(), 1, int(kIdDouble2), 0);
  keyed.Desc().Local(kLocalPoint);
  EXPECT_EQ(keyed.RegisterObjectByKey("LAKE"), 21);
  // The unknown key gives the service kind of an area although the handle was first set to a
  // point, and the key text itself is kept under kSemObjectName.
  EXPECT_EQ(keyed.RegisterObjectByKey("NO-SUCH-KEY"), map_.rsc->GetServObjIncode(kLocalSquare));
  char text[64] = {};
  ASSERT_TRUE(keyed.SemanticCodeValue(kSemObjectName, text, sizeof text, 1));
  EXPECT_STREQ(text, "NO-SUCH-KEY");

  TObjectInfo bare;
  EXPECT_EQ(bare.RegisterObject(62131000, 0), 0);  // no map
}

TEST_F(ObjectIdentity, SpecialKeysSetSemanticsAndChooseTheKindByRule) {
  // Pairs after the 12-digit key give the values of the row's codes: 03 for
  // 1100, 12 for 1300; a pair of zeros only removes the code.
  info_.AppendSemanticLong(1100, 7);
  info_.AppendSemanticLong(1300, 8);
  // The first 12 digits are the key, then 03 and 12 are the two values. They replace the 7 and 8
  // set above, so the amount stays 2.
  EXPECT_EQ(info_.SetObjBySpecialKey("0099910020010312"), KindOfKey("00999100200101"));
  EXPECT_EQ(info_.SemanticAmount(), 2);
  EXPECT_EQ(info_.SemanticCodeDoubleValue(1100, 1), 3.0);
  EXPECT_EQ(info_.SemanticCodeDoubleValue(1300, 1), 12.0);
  info_.SetObjBySpecialKey("0099910020010012");
  EXPECT_EQ(info_.SemanticCodeValue(1100, nullptr, 0, 1), 0);
  EXPECT_EQ(info_.SetObjBySpecialKey("777777777777"), 0);

  // The same 12-digit key leads to three different kinds, and the value stored under 5253 decides
  // which: 1 picks the key ending in 02, 2 the plain key, 0 the one ending in 1.
  struct Case {
    int32_t value;
    const char* key;
  } cases[] = {{1, "11101500040602"}, {2, "111015000406"}, {0, "1110150004061"}};
  for (const Case& c : cases) {
    TObjectInfo o(map_.map(), 1, int(kIdDouble2), 0);
    o.AppendSemanticLong(5253, c.value);
    SCOPED_TRACE(c.key);
    EXPECT_EQ(o.SetObjBySpecialKeyEx("111015000406"), KindOfKey(c.key));
  }
}

TEST_F(ObjectIdentity, NamesAndTheOneLineDescription) {
  EXPECT_EQ(info_.ObjectNameSize(), 31);
  // Without a kind the name is the word for the localization; once a kind is described, it comes
  // from the classifier.
  info_.Desc().Local(kLocalSquare);
  EXPECT_STREQ(info_.ObjectName(), "POLYGON");
  info_.DescribeObject(kObjPoint, 0);
  EXPECT_STREQ(info_.ObjectName(), "Well");
  EXPECT_STREQ(info_.SegmentName(), "Wells");
  char16_t name[64];
  EXPECT_GT(info_.ObjectNameUn(name, sizeof name), 0);
  EXPECT_EQ(std::u16string(name), u"Well");
  // Sizes are in bytes, and one byte cannot hold even the UTF-16 terminator.
  EXPECT_EQ(info_.ObjectNameUn(name, 1), 0);
  EXPECT_STREQ(info_.ListName(), "M-37-001");

  // Key 125, no kind, an unnamed layer and the external code in 32800.
  TObjectInfo o(map_.map(), 1, int(kIdDouble2), 0);
  o.Desc().Key(125u);
  o.Desc().Segment(9);
  o.RegisterObject(4242, kLocalLine);
  // This comes after RegisterObject, which has stored 4242 in the semantics; the comment then
  // shows LINE as the name and still finds the code.
  o.RegisterDrawObject(9, kLocalLine);
  char16_t text[200];
  EXPECT_EQ(o.ObjectComment(text, 126), 0);
  ASSERT_EQ(o.ObjectComment(text, 400), 1);
  EXPECT_EQ(std::u16string(text), u"125 - LINE -  ?  - 4242 - M-37-001");
  // 126 bytes were refused above, while 128 are enough: 64 UTF-16 units, of which the terminator
  // takes one.
  ASSERT_EQ(o.ObjectComment(text, 128), 1);
  EXPECT_LE(std::u16string(text).size(), 63u);
}

TEST_F(ObjectIdentity, ScalesFramesAndFormType) {
  info_.DescribeObject(kObjPoint, 0);
  EXPECT_EQ(info_.BotScale(), map_.rsc->GetScaleItem(2));
  EXPECT_EQ(info_.TopScale(), map_.rsc->GetScaleItem(12));
  EXPECT_EQ(info_.ObjectScale(1), 0);  // only for objects without a kind
  int scale = map_.rsc->GetScaleItem(5);
  // Only the upper limit becomes the object's own; the lower one still comes from the kind, and
  // ClearBotTop brings the kind's upper limit back.
  EXPECT_EQ(info_.TopScale(scale), scale);
  EXPECT_TRUE(info_.Desc().IsBotTop());
  EXPECT_EQ(info_.TopScale(), scale);
  EXPECT_EQ(info_.BotScale(), map_.rsc->GetScaleItem(2));
  info_.ClearBotTop();
  EXPECT_EQ(info_.TopScale(), map_.rsc->GetScaleItem(12));

  DFRAME sheet{0, 0, 10, 10};
  // The answer is 0 for frames apart, 1 for an overlap and 2 for a frame inside the sheet. A frame
  // equal to the sheet counts as 1.
  struct Case {
    DFRAME object;
    int expected;
  } cases[] = {{{0, 0, 10, 10}, 1}, {{1, 1, 9, 9}, 2}, {{11, 0, 12, 10}, 0}, {{5, 5, 15, 15}, 1}};
  for (const Case& c : cases) EXPECT_EQ(TObjectInfo::InsideObjectList(c.object, sheet), c.expected);

  EXPECT_EQ(info_.SetObjectFormType(2), 0x0200);
  EXPECT_EQ(info_.GetObjectFormType(), 2);
  // A type that is not accepted resets the stored one to 0 instead of keeping the earlier 2.
  EXPECT_EQ(info_.SetObjectFormType(5), 0);
  EXPECT_EQ(info_.GetObjectFormType(), 0);
}

TEST_F(ObjectIdentity, StretchedTextOfTheObjectsOwnDescription) {
  info_.RegisterDrawObject(0, kLocalTitle);
  info_.Draw().Create();
  EXPECT_EQ(info_.IsObjectStretch(), 0);
  IMGTEXT text{};
  text.Height = 2000;
  ASSERT_TRUE(info_.Draw().AppendElement(142, reinterpret_cast<const char*>(&text)));
  EXPECT_EQ(info_.IsObjectStretch(), 0);
  // The first element stays in the description unstretched; one stretched text among them is
  // enough.
  text.Flags = 1;
  ASSERT_TRUE(info_.Draw().AppendElement(142, reinterpret_cast<const char*>(&text)));
  EXPECT_EQ(info_.IsObjectStretch(), 1);
  text.Flags = 0;
  text.Height = 0;  // no height: fitted to the line
  // A fresh handle is needed, as the flagged element above would already make the old one answer
  // 1.
  TObjectInfo other(map_.map(), 1, int(kIdDouble2), 0);
  other.Draw().Create();
  other.Draw().AppendElement(142, reinterpret_cast<const char*>(&text));
  EXPECT_EQ(other.IsObjectStretch(), 1);
}

TEST_F(ObjectIdentity, GuidAndVectorRecord) {
  map_.autoGuid = 1;
  EXPECT_EQ(info_.CheckOjectGUID(), 1);
  EXPECT_EQ(info_.CheckOjectGUID(), 0);
  char guid[40];
  // The 32 characters need a terminator as well, so a buffer of 32 bytes is refused.
  EXPECT_EQ(info_.ObjectGUID(guid, 32), 0);
  int n = info_.ObjectGUID(guid, sizeof guid);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(std::string(guid).size(), 32u);

  VECDATA v{};
  EXPECT_EQ(info_.GetVector(&v), 0);  // no vector bit
  VECDATA set{{1, 2, 3, 4, 5}};
  info_.SetVector(&set);
  ASSERT_EQ(info_.GetVector(&v), 1);
  EXPECT_EQ(v.Word[4], 5);
}

}  // namespace
}  // namespace kst::test
