// The document class: construction, names, the settings-file name, the
// marker, the project legend copied into the settings file, and the
// control's small settings.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "document/doc_fixture.h"
#include "document/kst_doclist.h"
#include "foundation/kst_folders.h"
#include "kstmap.h"
#include "platform/kst_guard.h"
#include "vectormap/kst_server_seam.h"

namespace kst {
namespace {

using test::DocumentTest;

// Checks the document object in two ways: directly, as a TKestrum on the stack, and through the
// map functions, on a handle opened from the fixture's map and closed at the end of the test. The
// direct tests read back state after a setter, so refused input shows as an unchanged value. The
// interface tests also check the result codes and the access error, which is reset first because
// it outlives a call. The last test installs a fake server link that belongs to no document, so it
// has to take it out again.
class Kestrum : public DocumentTest {};

TEST_F(Kestrum, ANewDocumentIsEmpty) {
  TKestrum doc;
  EXPECT_STREQ(doc.GetMapDocName(), "");
  EXPECT_STREQ(doc.GetMainName(), "");
  EXPECT_EQ(doc.GetMapIniNameUn()[0], 0);  // nothing to build it from
  EXPECT_EQ(doc.GetCurrentPointFormat(), 1);
  DOUBLEPOINT p{};
  EXPECT_EQ(doc.GetMarkerPosition(&p), 0);
  EXPECT_EQ(doc.IsActive(), 0);
  EXPECT_EQ(doc.GetMap(0), &doc.mainMap);
  // Number 0 is the map built into the document. With nothing appended, the next number gives
  // null, so callers must test the pointer.
  EXPECT_EQ(doc.GetMap(1), nullptr);
  EXPECT_EQ(doc.ActiveMapNumber(), 0);
  EXPECT_EQ(doc.totalSeekMapRule, -1);
  EXPECT_EQ(doc.textPlace, 1);
  EXPECT_EQ(doc.GetBackColor(), 0xCECECEu);
  EXPECT_EQ(doc.GetGridParm().Step, 1000.0);
  EXPECT_EQ(doc.GetGridParm().Color, 0x040404);
  EXPECT_EQ(doc.IsGridActive(), 0);
  EXPECT_EQ(doc.WorkSystem().Register.MapType, 16);
  EXPECT_EQ(doc.WorkSystem().IsSet, 0);
  EXPECT_EQ(TKestrum::GetKestrumVersion(), mapGetKestrumVersion());
  TMapControl control;
  // A control built on its own starts at -2 while the document above starts at -1; the two
  // defaults differ and must not be merged.
  EXPECT_EQ(control.totalSeekMapRule, -2);
}

TEST_F(Kestrum, NamesAreCutToTheirBuffers) {
  TKestrum doc;
  // Longer than both name buffers, so each cut below comes from the buffer: 4096 and 1024
  // characters, less one for the terminator.
  std::u16string longName(5000, u'n');
  EXPECT_EQ(doc.SetMapDocName(nullptr), 0);
  EXPECT_EQ(doc.SetMapDocName(longName.c_str()), 1);
  EXPECT_EQ(std::u16string(doc.GetMapDocNameUn()).size(), 4095u);
  EXPECT_EQ(std::string(doc.GetMapDocName()).size(), 4095u);
  // No project name has been set yet, so this text came from SetMapDocName, which fills the
  // project name too and cuts it to the shorter buffer.
  EXPECT_EQ(std::u16string(doc.GetMapProjectNameUn()).size(), 1023u);
  EXPECT_EQ(doc.SetMapProjectName("proj.mpt"), 1);
  EXPECT_STREQ(doc.GetMainName(), doc.GetMapDocName());
  // This flag alone decides which of the two stored names GetMainName returns.
  doc.isProject = 1;
  EXPECT_STREQ(doc.GetMainName(), "proj.mpt");
  EXPECT_EQ(std::u16string(doc.GetMainNameUn()), u"proj.mpt");
}

TEST_F(Kestrum, NameFunctionsOfTheInterface) {
  HMAP doc = mapOpenDataUn(U(Map()).c_str(), 0);
  ASSERT_NE(doc, 0);
  char16_t buffer[8] = {u'x', u'x'};
  SetAccessError(0);
  // The size is in bytes. Two bytes hold just the terminator, enough for an empty project name;
  // one byte cannot hold a char16_t and is refused with 60040. The buffer starts with x so that a
  // terminator must really be written.
  EXPECT_EQ(mapGetProjectNameUn(doc, buffer, 2), 1);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(mapGetProjectNameUn(doc, buffer, 1), 0);
  EXPECT_EQ(mapGetAccessError(), 60040);
  // A cut name still returns 1, so success does not mean that the whole name fitted.
  EXPECT_EQ(mapGetMainMapNameUn(doc, buffer, sizeof buffer), 1);
  EXPECT_EQ(std::u16string(buffer).size(), 7u);  // cut to size / 2 - 1
  EXPECT_EQ(mapGetMainNameUn(doc, nullptr, 100), 0);
  EXPECT_EQ(mapSetMainNameUn(doc, u"/x/renamed.map"), 1);
  EXPECT_STREQ(mapGetMainName(doc), "/x/renamed.map");
  EXPECT_EQ(std::u16string(mapGetMainNameEx(doc)), u"/x/renamed.map");
  SetAccessError(0);
  // A zero handle gives an empty string rather than null, so the result can be used as text
  // without a check.
  EXPECT_STREQ(mapGetProjectName(0), "");
  EXPECT_EQ(mapGetAccessError(), 60040);
  EXPECT_STREQ(mapGetMainMapName(0), "");
  mapCloseData(doc);
}

TEST_F(Kestrum, SettingsFileNames) {
  char16_t buffer[300];
  const std::u16string map = U(dir_.file("town.sit"));
  // Sizes are in bytes here as well: the 300 characters of the buffer are 600 bytes. The same path
  // is refused at 518.
  EXPECT_EQ(mapBuildIniNameUn(map.c_str(), buffer, 518), 0);
  ASSERT_EQ(mapBuildIniNameUn(map.c_str(), buffer, 600), 1);
  EXPECT_EQ(std::u16string(buffer), map + u".ini");
  // A name of this form is no file path, so its settings go to the data folder. The characters : /
  // ? = and | become underscores while # stays.
  ASSERT_EQ(mapBuildIniNameUn(u"WMS#ortho:roads/1?x=2|y", buffer, 600), 1);
  EXPECT_EQ(std::u16string(buffer), std::u16string(DataFolderUn()) + u"WMS#ortho_roads_1_x_2_y.ini");
  // Server aliases cannot leave the data folder.
  ASSERT_EQ(mapBuildIniNameUn(u"HOST#srv#1#ALIAS#../../etc/x", buffer, 600), 1);
  EXPECT_EQ(std::u16string(buffer), std::u16string(DataFolderUn()) + u"HOST#srv#1#ALIAS#.._.._etc_x.ini");
  // An empty settings file beside the data stays where it is.
  test::WriteText(dir_.file("town.sit.ini"), "");
  ASSERT_EQ(mapBuildIniNameUn(map.c_str(), buffer, 600), 1);
  EXPECT_EQ(test::ReadText(dir_.file("town.sit.ini")), "");
  EXPECT_EQ(mapBuildIniNameUn(nullptr, buffer, 600), 0);
}

TEST_F(Kestrum, MarkerCallsTheHost) {
  TKestrum doc;
  int calls = 0;
  // The host's pointer comes back untyped, so calls must outlive its use by the document. The
  // callback returns the new count, 1 on the first call.
  doc.SetMarkerPositionCallAndParm([](void* parm) -> int32_t { return ++*static_cast<int*>(parm); }, &calls);
  EXPECT_EQ(doc.SetMarkerPosition(DOUBLEPOINT{10, 20}), 1);
  DOUBLEPOINT p{};
  EXPECT_EQ(doc.GetMarkerPosition(&p), 1);
  EXPECT_EQ(p.X, 10);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(doc.GetMarkerPosition(nullptr), 0);
}

TEST_F(Kestrum, ProjectLegendIsCopiedOnce) {
  const std::string project = dir_.file("p.mpt"), ini = dir_.file("p.ini");
  test::WriteText(project,
                  "[LEGEND]\r\nCount=1\r\nName0=roads\r\nGroup0=lines\r\nName1=*\r\nGroup1=x\r\n"
                  "RswCount=1\r\nRswName0=skipped\r\nRswName1=ortho\r\nRswGroup1=*\r\n");
  TKestrum doc;
  EXPECT_EQ(doc.SaveLegendFromMpt(nullptr, U(project).c_str()), 0);
  // In this data vector entries count from 0 and raster entries from 1: with both counts at 1,
  // Name0 and RswName1 are copied but RswName0 is not.
  EXPECT_EQ(doc.SaveLegendFromMpt(U(ini).c_str(), U(project).c_str()), 1);
  const std::string copied = test::ReadText(ini);
  EXPECT_NE(copied.find("Name0=roads"), std::string::npos);
  EXPECT_NE(copied.find("Group0=lines"), std::string::npos);
  // The leading line break matters: a plain search for Name1 would also match inside RswName1,
  // which is copied.
  EXPECT_EQ(copied.find("\nName1"), std::string::npos);
  EXPECT_EQ(copied.find("RswName0"), std::string::npos);
  EXPECT_NE(copied.find("RswName1=ortho"), std::string::npos);
  // A value of * is left out even though the name with the same number is kept.
  EXPECT_EQ(copied.find("RswGroup1"), std::string::npos);
  EXPECT_EQ(doc.SaveLegendFromMpt(U(ini).c_str(), U(project).c_str()), 0);  // already there
  EXPECT_EQ(test::ReadText(ini), copied);
}

TEST_F(Kestrum, ControlSettings) {
  TKestrum doc;
  struct Case {
    double precision, length, keptPrecision, keptLength;
  } cases[] = {{0, 0, 1e-6, 0.001}, {1e-3, 0.5, 1e-3, 0.5}, {-1, 1e-9, 1e-6, 0.001}};
  // Each field is corrected by itself. In the third case precision -1 becomes 1e-6, and length
  // 1e-9, below the least length, becomes 0.001.
  for (const Case& c : cases) {
    COMMITOBJECTPARM parm;
    parm.Precision = c.precision;
    parm.MinLength = c.length;
    doc.SetCommitObjectParm(&parm);
    COMMITOBJECTPARM kept;
    doc.GetCommitObjectParm(&kept);
    EXPECT_EQ(kept.Precision, c.keptPrecision);
    EXPECT_EQ(kept.MinLength, c.keptLength);
  }
  // The setter returns the previous value, so the 0 here is the old state and not a failure.
  EXPECT_EQ(doc.SetCalculationConventional(1), 0);
  EXPECT_EQ(doc.SetCalculationConventional(0), 1);
  EXPECT_EQ(doc.ActiveMapNumber(-1), 0);
  EXPECT_EQ(doc.ActiveMapNumber(1), 0);  // no user maps
  EXPECT_EQ(doc.ActiveMapNumber(0), 0);

  const double factor = doc.GetPaintControl().GetDrawScale();
  // Factors of 0 and 1e-6 are refused and leave the scale alone; an accepted factor multiplies the
  // current scale, as 2 does below.
  doc.ChangeViewScale(0, doc.GetPaintControl());
  EXPECT_DOUBLE_EQ(doc.GetPaintControl().GetDrawScale(), factor);
  doc.ChangeViewScale(1e-6, doc.GetPaintControl());
  EXPECT_DOUBLE_EQ(doc.GetPaintControl().GetDrawScale(), factor);
  doc.ChangeViewScale(2, doc.GetPaintControl());
  EXPECT_DOUBLE_EQ(doc.GetPaintControl().GetDrawScale(), 2 * factor);
}

TEST_F(Kestrum, StateAndCallbacksOfTheInterface) {
  HMAP doc = mapOpenDataUn(U(Map()).c_str(), 0);
  ASSERT_NE(doc, 0);
  EXPECT_EQ(mapSetAppendDataMode(doc, 1), 0);
  EXPECT_EQ(mapSetAppendDataMode(doc, 0), 1);
  // Unlike the append and adjust modes, this setter returns 1 for success, not the earlier value.
  EXPECT_EQ(mapSetObjectsDataAndUserFlag(doc, 7), 1);
  EXPECT_EQ(mapGetObjectsDataAndUserFlag(doc), 7);
  EXPECT_EQ(mapSetLoadState(doc, 0, 1), 1);
  EXPECT_EQ(mapGetLoadState(doc, 0), 0);  // whatever was set
  mapClearSiteCache(doc, 0);
  mapClearDocCache(doc);
  EXPECT_EQ(mapIsActive(doc), 1);
  EXPECT_EQ(mapIsMapFromServer(doc, 0), 0);
  EXPECT_EQ(mapIsMapFromServer(doc, 12345), 0);  // no such user map
  EXPECT_EQ(mapIsVectorMapActive(doc), 1);
  EXPECT_EQ(mapIsVectorMapEdit(doc), 1);
  EXPECT_EQ(mapSetAdjustMode(doc, 1), 0);
  EXPECT_EQ(mapSetAdjustMode(doc, 0), 1);
  // One break callback at a time: the later one replaces the other form.
  static int oneCalls = 0, twoCalls = 0;
  // The counters are static so that lambdas without captures, which convert to plain function
  // pointers, can reach them.
  mapSetBreakCallAndParmEx(doc, [](void*, int32_t) -> int32_t { return ++twoCalls, 0; }, nullptr);
  mapSetBreakCallAndParm(doc, [](void*) -> int32_t { return ++oneCalls, 0; }, nullptr);
  TPaintControl& paint = Doc(doc)->GetPaintControl();
  paint.SetPaintStep(2);
  paint.InitPaintCount();
  // Stops at the first call, or gives up after 400 rounds of at least 2 ms, about 0.8 s, so a lost
  // callback fails the test instead of hanging it.
  for (int i = 0; i < 400 && oneCalls == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    paint.CheckPaintAndBreak();
  }
  EXPECT_GT(oneCalls, 0);
  EXPECT_EQ(twoCalls, 0);
  mapCloseData(doc);
}

// Uploads that a fake server connection number 3 records.
std::vector<std::u16string> gUploads;

TEST_F(Kestrum, SavingOnAServerGoesThroughTheConnectionOfItsNumber) {
  const std::string name = Map();
  HMAP doc = mapOpenDataUn(U(name).c_str(), 0);
  ASSERT_NE(doc, 0);
  // Kept to prove that the refused saves below leave the map file as it was, byte for byte.
  const std::vector<unsigned char> before = test::ReadBytes(name);
  // No map-server client: no connection has a number, nothing is sent.
  EXPECT_EQ(mapSaveMapOnServer(1, u"srv", doc, 0, 1), 0);
  EXPECT_EQ(mapSaveMapOnServer(1, nullptr, doc, 0, 1), 0);
  EXPECT_EQ(mapSaveMapOnServer(1, u"srv", 0, 0, 1), 0);
  EXPECT_EQ(test::ReadBytes(name), before);
  EXPECT_EQ(mapIsMapHandleCorrect(doc), 1);

  ServerLinkAccess link;
  // Only number 3 has a connection; a zero handle for any other number makes the save return 0
  // before anything is uploaded.
  link.linkByNumber = [](int number) -> HANDLE { return number == 3 ? HANDLE(0x5A) : HANDLE(0); };
  link.saveFile = [](HANDLE, const char16_t* server, const char16_t* file, int, int) {
    gUploads.push_back(std::u16string(server) + u"|" + file);
    return 1;
  };
  InstallServerLinkAccess(link);
  gUploads.clear();
  EXPECT_EQ(mapSaveMapOnServer(2, u"srv", doc, 0, 1), 0);
  EXPECT_TRUE(gUploads.empty());
  EXPECT_EQ(mapSaveMapOnServer(3, u"srv", doc, 0, 1), 1);
  // The classifier (asked for), then the passport.
  ASSERT_EQ(gUploads.size(), 2u);
  EXPECT_EQ(gUploads[0], u"srv|" + U(dir_.file("map.rsc")));
  EXPECT_EQ(gUploads[1], u"srv|" + U(name));
  gUploads.clear();
  // With the last argument 0 the classifier is not sent, so the map's own file is the single
  // upload.
  EXPECT_EQ(mapSaveMapOnServer(3, u"srv", doc, 0, 0), 1);
  ASSERT_EQ(gUploads.size(), 1u);
  EXPECT_EQ(gUploads[0], u"srv|" + U(name));
  // An empty link removes the fake, so that tests run later in the same process do not record
  // uploads here.
  InstallServerLinkAccess({});
  mapCloseData(doc);
}

}  // namespace
}  // namespace kst
