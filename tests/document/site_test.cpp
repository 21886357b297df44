// User maps opened into a document: reuse by file, new records, the main
// map's own file, closing and renumbering, the coordinate-system question
// and the per-map settings by number.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "document/doc_fixture.h"
#include "document/kst_kestrum.h"
#include "document/kst_site.h"
#include "foundation/kst_messages.h"
#include "kstmap.h"

namespace kst {
namespace {

using test::OpenedDocumentTest;

// Works on the document object directly: UserMap writes a small map file, Open adds it to the
// document, and the tests check the record that comes back and its number in the list. User maps
// are numbered from 1 and the main map is 0, so closing or reordering changes what a number means
// while the record pointer of a map still open stays the same. The message box and change notices
// arrive through plain callbacks that get the address of a test's local, and the tests take these
// callbacks out again before that local goes away.
constexpr double kPi = 3.14159265358979323846;

// The answer defaults to 2, which cancels, so a test wanting another outcome must set it first.
struct Asked {
  int calls = 0, answer = 2, style = 0;
  std::u16string text, caption;
};

// The parameter carries the address of an Asked. Both strings are copied so that the test can read
// them after the box call has returned.
int AskBox(intptr_t parameter, HWND, const WCHAR* text, const WCHAR* caption, int style) {
  Asked& asked = *reinterpret_cast<Asked*>(parameter);
  ++asked.calls;
  asked.text = reinterpret_cast<const char16_t*>(text);
  asked.caption = reinterpret_cast<const char16_t*>(caption);
  asked.style = style;
  return asked.answer;
}

class Sites : public OpenedDocumentTest {
 protected:
  // A one-sheet UTM map on WGS 84 with the given axis meridian; precision 4
  // stores it in geodetic coordinates.
  std::u16string UserMap(const std::string& name, double axisDegrees = 39, int precision = 0) {
    test::PassportLayout l;
    l.mapName = l.wideMapName = "User";
    l.rscName = l.wideRscName = "map.rsc";
    l.scale = 100000;
    l.mapType = 11;
    l.ellipsoid = 9;
    l.heightSystem = 27;
    l.projection = 17;
    l.coordinateSystem = 2;
    l.frameKind = 2;
    l.scaleFactor = 0.9996;
    l.dataProjection = 1;
    l.precision = static_cast<uint8_t>(precision);
    test::PassportSheetLayout sheet;
    sheet.nomenclature = sheet.wideNomenclature = "N-37-U";
    sheet.name = sheet.wideName = "User";
    sheet.registerFile = sheet.wideFile = "user";
    // Two corners as north, east pairs, 10000 apart each way. With the easting of 500000 set
    // below, 400000 lies 100 km west of the axis.
    const double frame[4] = {5000000, 400000, 5010000, 410000};
    for (int k = 0; k < 4; ++k) sheet.frame[k] = frame[k];
    // The sheet is copied into the list here, so its fields and frame must be complete before this
    // line.
    l.sheets = {sheet};
    std::vector<unsigned char> b = test::BuildPassport(l);
    // The passport is already built, so these values are written over its bytes; the four doubles
    // stand 8 bytes apart.
    for (int k = 0; k < 4; ++k) test::PutDouble(b, test::kPassportFrame + 8 * k, frame[k]);
    // The axis is stored in radians: 39 degrees becomes about 0.6807.
    test::PutDouble(b, test::kPassportAxis, axisDegrees * kPi / 180);
    test::PutDouble(b, test::kPassportEasting, 500000.0);
    return U(MapOf(name, b));
  }
  // The transform rule decides what happens to a map in another coordinate system: -1 asks the
  // user, 0 reprojects on the fly without asking, and 1 rewrites the map into the document's
  // system.
  SITCHAIN* Open(const std::u16string& name, int transform = -1) {
    return doc_->OpenSite(name.c_str(), 0, nullptr, transform, nullptr, 0, 0);
  }
};

TEST_F(Sites, TheMainMapsOwnFileIsNeverAUserMap) {
  EXPECT_EQ(Open(U(dir_.file("valley.map"))), nullptr);
  // The comparison ignores the letter case of the name.
  EXPECT_EQ(Open(U(dir_.file("VALLEY.MAP"))), nullptr);
  // The count covers user maps only, so the open main map does not show in it.
  EXPECT_EQ(doc_->GetSiteCount(), 0);
  EXPECT_EQ(doc_->OpenSite(nullptr, 0, nullptr, 0, nullptr, 0, 0), nullptr);
}

TEST_F(Sites, TheSameFileGivesItsRecordBackAndAnotherFileWithTheSameKeyIsNew) {
  // The two names agree in their first eight letters, which is all the key holds, so the key alone
  // cannot tell the files apart.
  const std::u16string first = UserMap("sharedkey_a.map"), second = UserMap("sharedkey_b.map");
  SITCHAIN* a = Open(first);
  ASSERT_NE(a, nullptr);
  // Exactly eight characters are read, so the test does not depend on a terminator after the key.
  EXPECT_EQ(std::string(a->nameKey, 8), "sharedke");
  EXPECT_EQ(a->place, 1);
  SITCHAIN* b = Open(second);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(doc_->GetSiteCount(), 2);
  // The map opened last becomes the active one.
  EXPECT_EQ(doc_->activeMapNumber, 2);
  // Opening the first again reuses it and makes it active.
  EXPECT_EQ(Open(first), a);
  EXPECT_EQ(doc_->GetSiteCount(), 2);
  EXPECT_EQ(doc_->activeMapNumber, 1);
  // Maps by number, handles and map pointers agree.
  EXPECT_EQ(doc_->GetMap(1), &a->map);
  EXPECT_EQ(doc_->GetMap(2), &b->map);
  EXPECT_EQ(doc_->GetMap(3), nullptr);
  // The number can be looked up from the user map object or from the inner map it wraps; the main
  // map's inner object gives 0.
  EXPECT_EQ(doc_->GetMapNumber(&b->map), 2);
  EXPECT_EQ(doc_->GetMapNumber(&b->map.Map()), 2);
  EXPECT_EQ(doc_->GetMapNumber(&doc_->mainMap.Map()), 0);
  // The address of the record serves as the site handle.
  EXPECT_EQ(doc_->siteList.ItemNumber(HSITE(b)), 2);
  // The document's own handle is not in the list of user maps, so the lookup gives 0, as it does
  // for an arbitrary number.
  EXPECT_EQ(doc_->siteList.ItemByIdent(HSITE(handle_)), 0);
  EXPECT_EQ(doc_->siteList.ItemByIdent(HSITE(0x1234)), 0);
  EXPECT_EQ(doc_->GetSeekSelect(2), b->map.SeekSelect());
  // The map knows its record and its document.
  EXPECT_EQ(b->map.Map().GetSiteIdent(), HSITE(b));
}

TEST_F(Sites, ClosingRenumbersAndClosingAllEmptiesTheList) {
  SITCHAIN* a = Open(UserMap("one.map"));
  SITCHAIN* b = Open(UserMap("two.map"));
  SITCHAIN* c = Open(UserMap("three.map"));
  ASSERT_TRUE(a && b && c);
  // The result is the number of user maps left. Of a, b, c the middle one goes, so c moves from
  // number 3 to 2.
  EXPECT_EQ(doc_->CloseSite(2), 2);
  EXPECT_EQ(doc_->GetSiteChainByNumber(1), a);
  EXPECT_EQ(doc_->GetSiteChainByNumber(2), c);
  EXPECT_EQ(doc_->CloseSite(7), 2);  // no such map: nothing closes
  // Number 0 closes all user maps, but the main map stays open and becomes the active one.
  EXPECT_EQ(doc_->CloseSite(0), 0);
  EXPECT_EQ(doc_->activeMapNumber, 0);
  EXPECT_EQ(doc_->GetSiteCount(), 0);
  EXPECT_TRUE(doc_->mainMap.IsOpen());
}

// The change notices a host receives, read from the notice's bytes: site
// identifier (0), sheet (8), kind (10), parts (11), key (12), number (16).
struct Notice {
  int64_t site;
  int sheet, kind, parts;
  int32_t key, number;
};
// Copies the fields out at fixed byte offsets, so the notice needs no matching struct here. The
// vector to fill comes in through parm.
int32_t RecordNotice(void* parm, void* notice) {
  const auto* p = static_cast<const unsigned char*>(notice);
  Notice n{};
  std::memcpy(&n.site, p, 8);
  // The sheet takes two bytes; a four-byte copy would also pull in the kind and the parts at
  // offsets 10 and 11.
  uint16_t sheet;
  std::memcpy(&sheet, p + 8, 2);
  n.sheet = sheet, n.kind = p[10], n.parts = p[11];
  std::memcpy(&n.key, p + 12, 4);
  std::memcpy(&n.number, p + 16, 4);
  static_cast<std::vector<Notice>*>(parm)->push_back(n);
  return 0;
}

TEST_F(Sites, ClosingEveryUserMapNotifiesTheHostFromTheLastToTheFirst) {
  SITCHAIN* a = Open(UserMap("one.map"));
  SITCHAIN* b = Open(UserMap("two.map"));
  SITCHAIN* c = Open(UserMap("three.map"));
  ASSERT_TRUE(a && b && c);
  std::vector<Notice> notices;
  // Set only after the three openings, so that the vector holds nothing but the notices of
  // closing.
  doc_->SetChangeCall(RecordNotice, &notices);
  EXPECT_EQ(doc_->CloseSite(0), 0);
  ASSERT_EQ(notices.size(), 3u);
  const SITCHAIN* order[3] = {c, b, a};
  for (int k = 0; k < 3; ++k) {
    // The maps are closed by now, so the record pointers serve only as numbers to compare and must
    // not be followed.
    EXPECT_EQ(notices[k].site, int64_t(reinterpret_cast<intptr_t>(order[k]))) << k;
    EXPECT_EQ(notices[k].sheet, 0) << "every sheet";
    EXPECT_EQ(notices[k].kind, 4);
    EXPECT_EQ(notices[k].parts, 0xFF);
    EXPECT_EQ(notices[k].key, -1);
    EXPECT_EQ(notices[k].number, -1);
  }
  // The vector is a local of this test, so the callback has to go before it does.
  doc_->SetChangeCall(nullptr, nullptr);
}

TEST_F(Sites, AdjustingClosesAUserMapWhoseFilesAreGone) {
  SITCHAIN* a = Open(UserMap("one.map"));
  SITCHAIN* b = Open(UserMap("two.map"));
  SITCHAIN* c = Open(UserMap("three.map"));
  ASSERT_TRUE(a && b && c);
  std::filesystem::remove(dir_.file("two.map"));
  EXPECT_EQ(doc_->AdjustData(), TMapControl::kAdjustChanged);
  EXPECT_EQ(doc_->GetSiteCount(), 2);
  EXPECT_EQ(doc_->GetSiteChainByNumber(1), a);
  EXPECT_EQ(doc_->GetSiteChainByNumber(2), c);
  // A second pass finds nothing to do, which shows that the first one dropped the map for good.
  EXPECT_EQ(doc_->AdjustData(), TMapControl::kAdjustNone);
  EXPECT_EQ(doc_->CheckMapStateFlag(), 0);
}

TEST_F(Sites, ReorderingMovesTheRecord) {
  SITCHAIN* a = Open(UserMap("one.map"));
  SITCHAIN* b = Open(UserMap("two.map"));
  SITCHAIN* c = Open(UserMap("three.map"));
  ASSERT_TRUE(a && b && c);
  // Moving a map to its own number counts as success and returns 1, not the number 2; an unknown
  // number returns 0.
  EXPECT_EQ(doc_->siteList.ChangeOrder(2, 2), 1);
  EXPECT_EQ(doc_->siteList.ChangeOrder(9, 1), 0);
  // The map is taken out and put in at the new number, not swapped: a, b, c becomes c, a, b.
  EXPECT_EQ(doc_->siteList.ChangeOrder(3, 1), 3);
  EXPECT_EQ(doc_->GetSiteChainByNumber(1), c);
  EXPECT_EQ(doc_->GetSiteChainByNumber(2), a);
  EXPECT_EQ(doc_->GetSiteChainByNumber(3), b);
}

TEST_F(Sites, AnotherProjectionAsksAndCancelOpensNothing) {
  // An axis of 45 degrees against the document's 39 makes the systems differ, which raises the
  // question.
  const std::u16string name = UserMap("east.map", 45);
  Asked asked;
  SetMessageBoxCall(AskBox, reinterpret_cast<intptr_t>(&asked));
  SetMessageEnable(1);
  SITCHAIN* site = Open(name);
  SetMessageEnable(0);
  SetMessageBoxCall(nullptr, 0);
  EXPECT_EQ(site, nullptr);
  EXPECT_EQ(doc_->GetSiteCount(), 0);
  ASSERT_EQ(asked.calls, 1);
  EXPECT_EQ(asked.caption, u"Open map");
  EXPECT_EQ(asked.style, 0x2023);
  // Must stop the test if the text is too short: the subtraction in the next line is unsigned and
  // would wrap to a huge position.
  ASSERT_GT(asked.text.size(), name.size());
  EXPECT_EQ(asked.text.substr(asked.text.size() - name.size()), name);
  // Position 0 means that the text begins with this phrase, while the check above shows that it
  // ends with the file name.
  EXPECT_EQ(asked.text.find(u" Coordinate system of new map"), 0u);

  // Without messages the answer is No: the map is reprojected on the fly.
  site = Open(name);
  ASSERT_NE(site, nullptr);
  EXPECT_EQ(site->map.Map().IsNeedTranslate(), 1);
  EXPECT_EQ(asked.calls, 1);
}

TEST_F(Sites, NoAnswerAndRuleZeroReprojectOnTheFly) {
  Asked asked;
  asked.answer = 7;
  SetMessageBoxCall(AskBox, reinterpret_cast<intptr_t>(&asked));
  SetMessageEnable(1);
  // The two maps lie on either side of the document's axis, at 45 and 33 degrees, and only the
  // first is opened under the asking rule.
  SITCHAIN* asked1 = Open(UserMap("east.map", 45));
  SITCHAIN* never = Open(UserMap("west.map", 33), 0);
  SetMessageEnable(0);
  SetMessageBoxCall(nullptr, 0);
  ASSERT_TRUE(asked1 && never);
  EXPECT_EQ(asked.calls, 1);  // rule 0 never asks
  EXPECT_EQ(asked1->map.Map().IsNeedTranslate(), 1);
  EXPECT_EQ(never->map.Map().IsNeedTranslate(), 1);
  // A map in the document's own system needs nothing.
  SITCHAIN* same = Open(UserMap("same.map", 39), 1);
  ASSERT_NE(same, nullptr);
  EXPECT_EQ(same->map.Map().IsNeedTranslate(), 0);
}

TEST_F(Sites, AGeodeticMapIsNeverTransformed) {
  // Rule 1 would rewrite a plane map to the document's axis; this one keeps its 45 degrees.
  SITCHAIN* site = Open(UserMap("geodetic.map", 45, 4), 1);
  ASSERT_NE(site, nullptr);
  EXPECT_EQ(site->map.Map().IsRealGeo(), 1);
  EXPECT_NEAR(site->map.Register().AxisMeridian, 45 * kPi / 180, 1e-12);
}

TEST_F(Sites, AUserMapOfAnEmptyDocumentIsLeftAsItIs) {
  TKestrum empty;
  const std::u16string name = UserMap("east.map", 45);
  // This document has no main map and so no system to convert to, which is why rule 1 changes
  // nothing.
  SITCHAIN* site = empty.OpenSite(name.c_str(), 0, nullptr, 1, nullptr, 0, 0);
  ASSERT_NE(site, nullptr);
  EXPECT_NEAR(site->map.Register().AxisMeridian, 45 * kPi / 180, 1e-12);
  EXPECT_EQ(site->map.Map().IsNeedTranslate(), 0);
}

TEST_F(Sites, ATemporaryMapTakesTheMainMapsClassifierAndTheDocumentsSystem) {
  SITCHAIN* temp = Open(u"");
  ASSERT_NE(temp, nullptr);
  EXPECT_EQ(temp->map.Map().IsTempMap(), 1);
  EXPECT_EQ(std::string(temp->nameKey, 8), std::string(8, '\0'));
  EXPECT_NEAR(temp->map.Register().AxisMeridian, test::kAxis39, 1e-9);
  EXPECT_EQ(temp->map.Map().IsNeedTranslate(), 0);
  // A second empty name is another temporary map.
  SITCHAIN* other = Open(u"");
  ASSERT_NE(other, nullptr);
  EXPECT_NE(other, temp);
  // Without any classifier there is none.
  TKestrum empty;
  EXPECT_EQ(empty.OpenSite(u"", 0, nullptr, 0, nullptr, 0, 0), nullptr);
}

TEST_F(Sites, SettingsByNumber) {
  SITCHAIN* site = Open(UserMap("one.map"));
  ASSERT_NE(site, nullptr);
  // A value of -1 only reads the setting. The result is also -1 when no map has the number, as
  // with 5 here.
  EXPECT_EQ(doc_->MapVisible(5, -1), -1);
  EXPECT_EQ(doc_->MapVisible(1, -1), 1);
  EXPECT_EQ(doc_->MapViewOrder(0, -1), -1);
  // Returns the new place, which was 1 after opening.
  EXPECT_EQ(doc_->MapViewOrder(1, 0), 0);
  EXPECT_EQ(site->place, 0);
  // Unlike the place and the visibility, this call returns the value from before the change: 1
  // now, and 0 on the next read.
  EXPECT_EQ(doc_->MapInquiry(1, 0), 1);
  EXPECT_EQ(doc_->MapInquiry(1, -1), 0);
  // An unknown number still reads as editable here, while setting the flag for it fails with -1.
  EXPECT_EQ(doc_->IsUserMapEdit(9), 1);
  EXPECT_EQ(doc_->MapEdit(9, 0), -1);
  EXPECT_EQ(doc_->MapFileName(1), U(dir_.file("one.map")));
  EXPECT_EQ(doc_->MapFileName(4), u"");
  EXPECT_EQ(doc_->MapSheetName(1), "User");
  EXPECT_EQ(doc_->MapSheetName(4), "");
  // An invisible map shows no objects, whatever its selection.
  EXPECT_EQ(doc_->MapVisible(1, 0), 0);
  EXPECT_EQ(doc_->GetViewObjectCount(1), 0);
}

TEST_F(Sites, AppendingAUserMapAddsItToTheDocument) {
  const std::u16string name = UserMap("user.map");
  // The exported function is given the handle, and the result is then checked on doc_, so both
  // must reach the same document.
  EXPECT_NE(mapAppendAnyData(handle_, reinterpret_cast<const WCHAR*>(name.c_str()), 0, 0), 0);
  EXPECT_EQ(doc_->GetSiteCount(), 1);
  EXPECT_EQ(doc_->MapFileName(1), name);
}

TEST_F(Sites, FilesThatAreNoMapsOpenNothing) {
  const std::string folder = dir_.file("folder.map");
  std::filesystem::create_directories(folder);
  // The name has 5004 characters before the folder is added, to go past what a path may hold.
  const std::u16string tooLong = U(dir_.file(std::string(5000, 'x') + ".map"));
  for (const std::u16string& name : {U(dir_.file("missing.map")), U(Write("junk.map", {1, 2, 3, 4, 5, 6, 7, 8})),
                                     U(folder), tooLong})
    EXPECT_EQ(Open(name), nullptr);
  // None of the four failures may leave a record behind in the list.
  EXPECT_EQ(doc_->GetSiteCount(), 0);
}

}  // namespace
}  // namespace kst
