// Editing of object kinds: generated keys, default signs, visibility
// borders, copies, updates and deletion.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "classifier/kst_rsc_bytes.h"
#include "classifier/kst_rsc_edit.h"
#include "classifier/kst_rsc_edit_vector.h"
#include "classifier/kst_rsc_query.h"
#include "classifier/kst_rsc_signs.h"
#include "classifier/rsc_query_fixture.h"

namespace kst::test {
namespace {

using rsc::Get16;
using rsc::Get32;

// Edits the kinds of a small fixture classifier and checks the result through the getters and,
// where the layout matters, through raw bytes of the kind records and signs. Obj fills the short
// request that AppendObject takes; Object fills the longer one for AppendObjectDefaultView. Params
// copies a kind's sign out for comparison. Each test opens its own classifier, but the steps
// inside a test share it, so later counts, keys and stored borders depend on the edits before
// them.
RSCOBJ Obj(uint32_t code, int local, int layer = 1, const char* name = "New") {
  RSCOBJ o = {};
  o.Code = code;
  o.Local = uint16_t(local);
  o.Segment = uint16_t(layer);
  std::strncpy(o.Name, name, 31);
  return o;
}

// Length has to carry the size of the record: the default-view append refuses a record whose
// Length is 60 with error 60202.
RSCOBJECT Object(uint32_t code, uint32_t local, uint32_t bot = 0, uint32_t top = 0) {
  RSCOBJECT o = {};
  o.Length = sizeof o;
  o.Code = code;
  o.Local = local;
  o.Segment = 1;
  o.Bot = bot;
  o.Top = top;
  std::strcpy(o.Name, "Described");
  return o;
}

// Returns a copy, so a sign can be compared after further edits; a kind with no sign gives an
// empty vector.
std::vector<uint8_t> Params(TMapRsc* rsc, int incode) {
  const char* p = rscGetPar(rsc, incode);
  return p ? std::vector<uint8_t>(p, p + rscGetParLength(rsc, incode)) : std::vector<uint8_t>();
}

TEST(RscEditKinds, AppendedKindsGetGeneratedKeysAndIdentifiers) {
  OpenedRsc rsc(QueryClassifier(), 0, "append");
  ASSERT_TRUE(rsc.ok());
  TMapRsc* r = rsc.get();
  int count = r->GetObjCount(), style = r->Style(), key = r->MaxKey();
  uint32_t length = r->GetRscId()->Obj.Length;
  RSCOBJ line = Obj(12345, 0);
  // A key is the letter of the localization and the code padded to ten digits. When that key is
  // taken, a number is added: the second kind with code 12345 ends in 1, the third in 2.
  const char* expected[] = {"L0000012345", "L00000123451", "L00000123452"};
  for (int i = 0; i < 3; ++i) {
    int incode = r->AppendObject(&line, 0);
    ASSERT_EQ(incode, count + 1 + i);
    EXPECT_STREQ(r->GetObjKey(incode), expected[i]);
    // Identifiers continue from the largest key read before the first append.
    EXPECT_EQ(r->GetObjIdent(incode), key + 1 + i);
    EXPECT_EQ(r->GetObjDirect(incode), 0);
  }
  EXPECT_EQ(r->GetObjCount(), count + 3);
  EXPECT_EQ(r->Style(), style + 3);
  EXPECT_EQ(r->GetRscId()->Obj.Length, length + 3 * 112);
  // Three kinds now share this code and localization; the lookup gives the first of them.
  EXPECT_EQ(rscGetObjIncode(r, 12345, 0), count + 1);
  // With the check flag a used pair is refused; other localizations have their letters.
  EXPECT_EQ(rscAppendObject(r, &line, 1), 0);
  EXPECT_EQ(r->Error(), 60200);
  RSCOBJ label = Obj(7, 3), templ = Obj(8, 5);
  EXPECT_STREQ(r->GetObjKey(r->AppendObject(&label, 1)), "T0000000007");
  EXPECT_EQ(r->GetObjDirect(r->GetObjCount()), 1);
  EXPECT_STREQ(r->GetObjKey(r->AppendObject(&templ, 1)), "C0000000008");
  // Localizations run from 0 to 5, so 6 is refused even without the check flag.
  RSCOBJ bad = Obj(9, 6);
  EXPECT_EQ(r->AppendObject(&bad, 0), 0);
  // Past the spare entries the index grows and keeps every kind.
  for (int i = 0; i < 150; ++i) {
    RSCOBJ more = Obj(20000 + i, i % 6);
    ASSERT_NE(r->AppendObject(&more, 1), 0) << i;
  }
  // The last pass has i = 149: code 20149 and localization 149 % 6 = 5.
  EXPECT_EQ(rscGetObjIncode(r, 20149, 5), r->GetObjCount());
  EXPECT_STREQ(r->GetObjKey(kLine), "L1");
}

TEST(RscEditKinds, DefaultSignsAreWrittenByteForByte) {
  OpenedRsc rsc(QueryClassifier(), 0, "defaults");
  ASSERT_TRUE(rsc.ok());
  // Expected function and sign length for each localization. The last case asks for localization
  // 7, which is stored as 0 and so must get the same sign as the first case.
  TMapRsc* r = rsc.get();
  struct Case {
    uint32_t local;
    int function, length;
  } cases[] = {{0, 128, 8}, {1, 135, 4}, {2, 143, 152}, {3, 142, 32}, {4, 149, 88}, {5, 150, 104}, {7, 128, 8}};
  std::vector<std::vector<uint8_t>> signs;
  for (const Case& c : cases) {
    RSCOBJECT o = Object(80000 + c.local, c.local);
    int incode = r->AppendObjectDefaultView(&o);
    ASSERT_NE(incode, 0) << c.local;
    EXPECT_EQ(r->GetObjLocal(incode), c.local > 5 ? 0 : int(c.local));
    EXPECT_EQ(r->GetObjFunction(incode), c.function);
    signs.push_back(Params(r, incode));
    ASSERT_EQ(int(signs.back().size()), c.length) << c.local;
    // The word 0xF000000D sits at a different offset in each layout: after the five head words of
    // a point (20), after 56 head bytes and a 4-byte subject head of a vector (60), and at the
    // start of the others. A template begins with its own length instead.
    EXPECT_EQ(Get32(reinterpret_cast<const char*>(signs.back().data()) + (c.local == 2 ? 20 : c.local == 4 ? 60 : 0)),
              c.local == 5 ? 104u : 0xF000000Du);
  }
  EXPECT_EQ(signs[6], signs[0]);
  auto word = [](const std::vector<uint8_t>& p, size_t at) { return Get32(reinterpret_cast<const char*>(p.data()) + at); };
  EXPECT_EQ(word(signs[0], 4), 250u);
  // Point: 152, one layer, 8000, anchor 750/750, the colour, a 7-cell cross.
  const uint32_t head[] = {152, 1, 8000, 750, 750};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(word(signs[2], 4 * size_t(i)), head[i]);
  const uint8_t cross[] = {0x82, 0x44, 0x28, 0x10, 0x28, 0x44, 0x82};
  // The mask is 32 rows of 4 bytes from offset 24, which ends at 24 + 128 = 152, the whole sign.
  // Only the first byte of the first seven rows is set.
  for (size_t row = 0; row < 32; ++row)
    for (size_t b = 0; b < 4; ++b)
      EXPECT_EQ(signs[2][24 + 4 * row + b], row < 7 && b == 0 ? cross[row] : 0) << row;
  // Label.
  const std::vector<uint8_t> text = {0x0D, 0, 0, 0xF0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                     0x60, 0x09, 0, 0, 0x90, 0x01, 0, 0, 0, 0, 0, 0,
                                     0, 1, 0, 0, 0, 1, 0xFF, 1};
  EXPECT_EQ(signs[3], text);
  // Vector: the head words, one subject of a line with two points.
  const uint32_t vector[] = {88, 500, 500, 4500, 0, 2500, 2500, 0, 2500, 2500, 0, 0, 0, 1};
  for (int i = 0; i < 14; ++i) EXPECT_EQ(word(signs[4], 4 * size_t(i)), vector[i]) << i;
  EXPECT_EQ(signs[4][56], 1);
  EXPECT_EQ(signs[4][57], 128);
  EXPECT_EQ(Get16(reinterpret_cast<const char*>(signs[4].data()) + 58), 8);
  // The editor is laid over the test's own copy of the bytes, not over the classifier's memory.
  TVectorImageEdit edit(reinterpret_cast<IMGVECTOREX*>(signs[4].data()));
  EXPECT_EQ(edit.PolyCount(), 1);
  EXPECT_EQ(edit.XN(2), 4500);
  // Template: the head words, then one text element with its last byte 0.
  const uint32_t templ[] = {104, 60, 0, 4};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(word(signs[5], 4 * size_t(i)), templ[i]);
  for (size_t at = 16; at < 56; ++at) EXPECT_EQ(signs[5][at], 0) << at;
  EXPECT_EQ(word(signs[5], 56), 1u);
  EXPECT_EQ(word(signs[5], 60), 1u);
  EXPECT_EQ(word(signs[5], 64), 1u);
  // The text element is 4 bytes of length and function plus the 32-byte label sign, 36 in all;
  // from offset 68 it ends at 104. Function 142 is the one a label kind gets.
  EXPECT_EQ(Get16(reinterpret_cast<const char*>(signs[5].data()) + 68), 36);
  EXPECT_EQ(Get16(reinterpret_cast<const char*>(signs[5].data()) + 70), 142);
  std::vector<uint8_t> last(text);
  last[31] = 0;
  EXPECT_EQ(std::vector<uint8_t>(signs[5].begin() + 72, signs[5].end()), last);

  // Refusals of the described append.
  RSCOBJECT bad = Object(90001, 0);
  bad.Length = 60;
  EXPECT_EQ(r->AppendObjectDefaultView(&bad), 0);
  EXPECT_EQ(r->Error(), 60202);
  // The fixture already has this code with localization 0. Unlike AppendObject, this call takes no
  // check flag and refuses the pair anyway.
  RSCOBJECT used = Object(62131000, 0);
  EXPECT_EQ(r->AppendObjectDefaultView(&used), 0);
  EXPECT_EQ(r->Error(), 60200);
  RSCOBJECT far = Object(90002, 1);
  // A layer that does not exist does not stop the append; the kind goes to layer 0.
  far.Segment = 99;
  int incode = r->AppendObjectDefaultView(&far);
  EXPECT_EQ(r->GetObjSegment(incode), 0);
}

TEST(RscEditKinds, ScaleBordersReadBackAsTheirScaleRow) {
  OpenedRsc rsc(QueryClassifier(), 0, "borders");
  ASSERT_TRUE(rsc.ok());
  TMapRsc* r = rsc.get();
  // Each scale moves to a nearby row, and the upper border is stored as 15 minus its row. For
  // 30000 to 60000 the rows are 25000 (5) and 50000 (6), stored as 5 and 9. A row lying outside
  // the range asked for is flagged as excluded: 2 for the lower border, which reads back as 25001,
  // and 1 for the upper, as 99999 for 90000. A range that falls on one row has no flags, and an
  // upper scale below the lower one is raised to it.
  struct Case {
    uint32_t lower, upper;
    int bot, storedTop, flags, readLower, readUpper;
  } cases[] = {
      {30000, 60000, 5, 9, 2, 25001, 50000},
      {30000, 30000, 5, 10, 0, 25000, 25000},
      {25000, 50000, 5, 9, 0, 25000, 50000},
      {40000, 90000, 6, 8, 1, 50000, 99999},
      {1, 40000000, 0, 0, 0, 1, 40000000},
      {900000000, 1, 15, 0, 0, 40000000, 40000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lower);
    ASSERT_EQ(rscSetObjectScaleBorder(r, kLine, c.lower, c.upper), 1);
    const char* obj = r->GetTabRsc(kLine)->Obj;
    EXPECT_EQ(uint8_t(obj[83]), c.bot);
    EXPECT_EQ(uint8_t(obj[84]), c.storedTop);
    EXPECT_EQ(uint8_t(obj[94]), c.flags);
    int lower = 0, upper = 0;
    ASSERT_EQ(rscGetObjectScaleBorder(r, kLine, &lower, &upper), 1);
    EXPECT_EQ(lower, c.readLower);
    EXPECT_EQ(upper, c.readUpper);
  }
  int modified = r->IsModify();
  // Two zeros succeed without changing the borders or the modification state.
  EXPECT_EQ(rscSetObjectScaleBorder(r, kLine, 0, 0), 1);
  EXPECT_EQ(r->IsModify(), modified);
  EXPECT_EQ(uint8_t(r->GetTabRsc(kLine)->Obj[84]), 0);
  EXPECT_EQ(rscSetObjectScaleBorder(r, 999, 1, 1), 0);
  EXPECT_EQ(r->Error(), 60202);
  // Limits, bounds and border flags.
  struct Limit {
    int given, stored;
  } limits[] = {{10, 0}, {11, 11}, {250, 250}, {300, 250}, {-5, 0}};
  for (const Limit& l : limits) {
    EXPECT_EQ(r->SetObjPressLimit(kLine, l.given), 1);
    EXPECT_EQ(r->GetObjPressLimit(kLine), l.stored) << l.given;
    EXPECT_EQ(r->SetObjScaleLimit(kLine, l.given), 1);
    EXPECT_EQ(r->GetObjScaleLimit(kLine), l.stored) << l.given;
  }
  EXPECT_EQ(r->SetObjTop(kLine, 20), 0);
  // The call returns the stored form, 15 - 3 = 12. An index past the last row, such as 20 above,
  // gives 0.
  EXPECT_EQ(r->SetObjTop(kLine, 3), 12);
  EXPECT_EQ(r->SetObjBot(kLine, -1), 0);
  EXPECT_EQ(r->SetObjBotTopInclude(kLine, 1, 0), 1);
  EXPECT_EQ(r->GetBoundInclude(kLine), 2);
  EXPECT_EQ(r->SetObjScale(kLine, 2), 0);
  // Hiding the point-like kinds beyond 1:50 000 (row index 6).
  // Points, labels and templates: service kinds 3, 4 and 6, the point, the
  // label, the template and the four members of series B.
  EXPECT_EQ(r->SetObjectView(40000), 10);
  EXPECT_EQ(uint8_t(r->GetTabRsc(kPoint)->Obj[84]), 15 - 7);
  // The line is not a point-like kind, so it keeps the 12 stored by SetObjTop above.
  EXPECT_EQ(uint8_t(r->GetTabRsc(kLine)->Obj[84]), 12);
}

TEST(RscEditKinds, DirectionsFollowTheLocalization) {
  OpenedRsc rsc(QueryClassifier(), 0, "direct");
  ASSERT_TRUE(rsc.ok());
  TMapRsc* r = rsc.get();
  // The result is the direction stored, which can differ from the one given. Lines keep 1 and 3,
  // and other values become 0; an area turns 1 into 2; a point ends at 0, a label and a template
  // at 1, whatever was asked.
  struct Case {
    int incode, given, stored;
  } cases[] = {{kLine, 1, 1}, {kLine, 3, 3}, {kLine, 2, 0}, {kLine, -1, 0}, {kLine, 7, 0},
               {kArea, 4, 4}, {kArea, 1, 2}, {kArea, 9, 0}, {kPoint, 3, 0}, {kLabel, 0, 1},
               {kTemplate, 3, 1}};
  for (const Case& c : cases) EXPECT_EQ(rscSetObjDirect(r, c.incode, c.given), c.stored) << c.incode << " " << c.given;
  int modified = r->IsModify();
  EXPECT_EQ(rscSetObjSegment(r, kLine, 1), 1);  // the layer it has
  EXPECT_EQ(r->IsModify(), modified);
  EXPECT_EQ(rscSetObjSegment(r, kLine, 3), 3);
  EXPECT_EQ(r->GetObjSegment(kLine), 3);
}

TEST(RscEditKinds, DeletingMarksTheKindAndDropsWhatPointsAtIt) {
  RscFileLayout layout = QueryClassifier();
  // The first relation names the label's identifier and the second an unrelated one, so deleting
  // the label must remove exactly one of them.
  layout.kinds[kLine - 1].relations = {{1000 + kLabel, 9, 0, 0, 0}, {5555, 7, 0, 0, 0}};
  OpenedRsc rsc(layout, 0, "delete");
  ASSERT_TRUE(rsc.ok());
  TMapRsc* r = rsc.get();
  // Refused with 0: service kind 15, a member of a series, and a number past the end of the index.
  EXPECT_EQ(r->DeleteObject(15), 0);
  EXPECT_EQ(r->DeleteObject(kSeriesA1), 0);
  EXPECT_EQ(r->DeleteObject(999), 0);
  int style = r->Style();
  ASSERT_EQ(r->DeleteObject(kLabel), kLabel);
  EXPECT_EQ(r->Style(), style + 2);
  // The entry stays in the index with code 0 and a blank key, so the numbers of the other kinds do
  // not shift.
  EXPECT_EQ(r->GetObjExcode(kLabel), 0);
  EXPECT_STREQ(r->GetObjKey(kLabel), " ");
  EXPECT_EQ(rscGetObjIncode(r, 91000001, 3), 0);
  const char* line = r->GetTabRsc(kLine)->Obj;
  // Byte 90 counts the relations, and the list starts at byte 96. The remaining relation has moved
  // up into the first place.
  ASSERT_EQ(uint8_t(line[90]), 1);
  EXPECT_EQ(Get32(line + 96), 5555u);
  EXPECT_EQ(rscDeleteObjectRelate(r, kLine, 7), 5555);  // the removed relation's identifier
  EXPECT_EQ(uint8_t(line[90]), 0);
}

TEST(RscEditKinds, FullNamesAreCutToTheBuffer) {
  OpenedRsc rsc(QueryClassifier(), 0, "fullname");
  ASSERT_TRUE(rsc.ok());
  TMapRsc* r = rsc.get();
  std::u16string forty(40, u'ж');
  // Sizes are in bytes and include the terminator: (40 + 1) x 2 = 82.
  EXPECT_EQ(r->SetObjectFullNameUn(kLine, forty.c_str()), 82);
  EXPECT_EQ(r->GetObjectFullNameSizeUn(kLine), 82);
  char16_t buffer[5];
  // Ten bytes hold four letters and the terminator; -1 reports that the name was cut.
  EXPECT_EQ(r->GetObjectFullNameUn(kLine, buffer, 10), -1);
  EXPECT_EQ(std::u16string(buffer), std::u16string(4, u'ж'));
  r->DeleteObjectFullNameUn(kLine);
  EXPECT_EQ(r->GetObjectFullNameSizeUn(kLine), 0);
  // A wide name fills an empty 8-bit name.
  r->SetObjName(kLine, "");
  EXPECT_EQ(r->SetObjNameUnicode(kLine, u"Шоссе"), 12);
  // The same five letters in Windows-1251, one byte each.
  EXPECT_STREQ(r->GetObjName(kLine), "\xD8\xEE\xF1\xF1\xE5");
  // A key holds at most 31 characters; the last three of these 34 are dropped.
  EXPECT_STREQ(r->SetObjKey(kLine, "0123456789012345678901234567890123"), "0123456789012345678901234567890");
}

TEST(RscEditKinds, CopiesTakeSignsListsAndKeys) {
  OpenedRsc rsc(QueryClassifier(), 0, "copy");
  ASSERT_TRUE(rsc.ok());
  TMapRsc* r = rsc.get();
  int style = r->Style();
  int copy = r->CopyObject(kPoint);
  ASSERT_EQ(copy, r->GetObjCount());
  EXPECT_EQ(r->Style(), style + 1);
  // The copy gets a new code from 1000000000 so that it does not share the original's, while its
  // key stays the same.
  EXPECT_EQ(r->GetObjExcode(copy), 1000000000);
  EXPECT_STREQ(r->GetObjKey(copy), "P1");
  EXPECT_STREQ(r->GetObjName(copy), r->GetObjName(kPoint));
  EXPECT_EQ(Params(r, copy), Params(r, kPoint));
  // The sign must be a separate block, as it stores the number of its own kind at offset 4; a
  // shared one could name only one of the two kinds.
  EXPECT_NE(r->GetTabRsc(copy)->Par, r->GetTabRsc(kPoint)->Par);
  EXPECT_EQ(Get16(r->GetTabRsc(copy)->Par + 4), copy);
  EXPECT_EQ(r->GetObjMustSemCount(copy), 2);
  // The possible-semantics record is copied under the new code, which ties it to the copy rather
  // than to the original.
  EXPECT_EQ(Get32(r->GetTabPos(copy) + 4), 1000000000u);
  char16_t name[32];
  EXPECT_GT(r->GetObjectFullNameUn(copy, name, sizeof name), 0);
  EXPECT_EQ(std::u16string(name), u"Колодец питьевой");
  // A label keeps its print sign apart from its screen sign.
  int label = r->CopyObject(kLabel);
  EXPECT_EQ(rscGetPrnLength(r, label), rscGetPrnLength(r, kLabel));
  EXPECT_EQ(r->GetTabRsc(label)->Par != nullptr, true);

  // Copying onto an existing kind.
  EXPECT_EQ(r->CopyObject(kSeriesA1, kArea), 0);  // a series member is no target
  // The target comes first and the source second. The line takes the area's localization, name and
  // sign but keeps its own number at offset 8 of its record, and the source keeps its code.
  ASSERT_EQ(r->CopyObject(kLine, kArea), kLine);
  EXPECT_EQ(r->GetObjLocal(kLine), 1);
  EXPECT_EQ(r->GetObjExcode(kLine), 1000000000);
  EXPECT_STREQ(r->GetObjName(kLine), "Lake");
  EXPECT_EQ(Get32(r->GetTabRsc(kLine)->Obj + 8), uint32_t(kLine));
  EXPECT_EQ(Get32(r->GetTabRsc(kLine)->Obj), 112u);
  EXPECT_EQ(Params(r, kLine), Params(r, kArea));
  EXPECT_EQ(r->GetTabRsc(kArea)->Code, 71111110u);
}

TEST(RscEditKinds, UpdatesCheckCodesAndFitSignsToANewLocalization) {
  OpenedRsc rsc(QueryClassifier(), 0, "update");
  ASSERT_TRUE(rsc.ok());
  TMapRsc* r = rsc.get();
  RSCOBJECT o = {};
  // The request starts from the kind's present description, so only the fields changed below
  // differ from what is stored.
  ASSERT_EQ(rscGetDescribeObj(r, kLine, &o), kLine);
  o.Code = 71111110;  // the lake's code
  o.Local = 1;
  EXPECT_EQ(r->UpdateObject(kLine, &o), 0);
  EXPECT_EQ(r->Error(), 60200);
  o.Code = 4444;
  o.Local = 2;
  std::strcpy(o.Name, "Pole");
  int style = r->Style();
  // The change from line to point makes the old sign unusable, so it is replaced by function 143,
  // the default of a point. The lookup and the possible-semantics record must follow the new code
  // too.
  ASSERT_EQ(r->UpdateObject(kLine, &o), kLine);
  EXPECT_GT(r->Style(), style);
  EXPECT_EQ(r->GetObjLocal(kLine), 2);
  EXPECT_EQ(r->GetObjExcode(kLine), 4444);
  EXPECT_EQ(rscGetObjIncode(r, 4444, 2), kLine);
  EXPECT_STREQ(r->GetObjName(kLine), "Pole");
  EXPECT_EQ(r->GetObjFunction(kLine), 143);  // 128 does not suit a point
  EXPECT_EQ(Get32(r->GetTabPos(kLine) + 4), 4444u);
  // A series member keeps code, localization and layer; all three changed at once is refused.
  RSCOBJECT member = {};
  rscGetDescribeObj(r, kSeriesA1, &member);
  member.Code = 1;
  member.Local = 1;
  member.Segment = 1;
  EXPECT_EQ(r->UpdateObject(kSeriesA1, &member), 0);
  EXPECT_EQ(r->Error(), 60202);
  // With the localization back at 0 the update is accepted, yet code 1 is not taken: the member
  // stays at 500.
  member.Local = 0;
  ASSERT_EQ(r->UpdateObject(kSeriesA1, &member), kSeriesA1);
  EXPECT_EQ(r->GetObjExcode(kSeriesA1), 500);
  EXPECT_EQ(r->UpdateObject(kLine, nullptr), 0);
  EXPECT_EQ(r->Error(), 60202);
  EXPECT_EQ(rscGetImageSuitable(6, 128), 0);
  EXPECT_EQ(rscGetImageSuitable(6, 147), 1);
  EXPECT_EQ(rscGetImageSuitable(1, 167), 1);
}

}  // namespace
}  // namespace kst::test
