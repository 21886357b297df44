// Opening, listing, appending and closing documents through the exported
// functions, with bad names, cut passports and handles that are not listed.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <set>

#include "document/doc_fixture.h"
#include "document/kst_doclist.h"
#include "kstmap.h"
#include "platform/kst_guard.h"

namespace kst {
namespace {

using test::DocumentTest;

// The files of a folder, without the per-map logs ("LOG/") in which map
// storages record the errors they report.
std::set<std::string> Listing(const std::string& folder) {
  // Paths go into a set, so two listings compare equal whatever order the directory walk gives.
  // The filter looks at the whole path: a folder that itself lay under a "/LOG..." path would list
  // as empty.
  std::set<std::string> names;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
    if (e.path().string().find("/LOG") == std::string::npos) names.insert(e.path().string());
  return names;
}

class Open : public DocumentTest {};

TEST_F(Open, AMapBecomesAListedDocumentNamedAfterIt) {
  const std::string map = Map();
  int32_t err = 0;
  HMAP doc = mapOpenAnyData(U(map).c_str(), 0, &err);
  ASSERT_NE(doc, 0) << err;
  EXPECT_GT(mapIsMapHandleCorrect(doc), 0);
  EXPECT_EQ(mapIsActive(doc), 1);
  EXPECT_STREQ(mapGetMainMapName(doc), map.c_str());
  EXPECT_STREQ(mapGetMainName(doc), map.c_str());
  EXPECT_STREQ(mapGetProjectName(doc), map.c_str());
  char16_t ini[1024];
  // The size is passed in bytes, not characters: 1024 char16_t give 2048.
  ASSERT_EQ(mapGetMapIniNameUn(doc, ini, sizeof ini), 1);
  EXPECT_EQ(std::u16string(ini), U(map + ".ini"));
  EXPECT_STREQ(mapGetMapIniName(doc), (map + ".ini").c_str());
  EXPECT_FALSE(std::filesystem::exists(map + ".ini"));  // naming creates no file
  mapCloseData(doc);
  // doc still holds the old value here. The library has to recognise the closed handle by its
  // value alone, which is also what makes the second close below harmless.
  EXPECT_EQ(mapIsMapHandleCorrect(doc), 0);
  EXPECT_EQ(mapIsActive(doc), 0);
  mapCloseData(doc);  // a second close does nothing

  // The 8-bit and map-only forms.
  doc = mapOpenData(map.c_str(), 0);
  ASSERT_NE(doc, 0);
  // mapOpenData has no error parameter, so its result is read through mapGetAccessError, where 0
  // stands for success.
  EXPECT_EQ(mapGetAccessError(), 0);
  mapCloseMap(doc);
  doc = mapOpenMapUn(U(map).c_str(), 0);
  ASSERT_NE(doc, 0);
  EXPECT_STREQ(mapGetMapIniName(doc), (map + ".ini").c_str());  // built on first use
  mapCloseData(doc);
}

TEST_F(Open, ASheetMapOpensWithItsSheetsAndClassifier) {
  test::PassportLayout layout;
  layout.mapName = layout.wideMapName = "Sheets";
  // The passport names its classifier without a folder, so map.rsc is written into the same folder
  // as the map, and before the map is opened.
  layout.rscName = layout.wideRscName = "map.rsc";
  layout.scale = 25000;
  layout.sheets = {test::SheetFilesLayout("s1")};
  test::SheetObjectLayout object;
  object.points = {100, 200, 300, 400};
  test::WriteBytes(dir_.file("map.rsc"), test::SmallClassifier().Build());
  const std::string map = test::WriteSheetMap(dir_.path(), "sheets.map", layout, {{object}});
  // The kind is the file's first four bytes read as a little-endian number: 0x50 'P', 0x53 'S',
  // 0x50 'P', 0 give 0x00505350.
  EXPECT_EQ(uint32_t(mapCheckFileExUn(U(map).c_str())), 0x00505350u);
  // Starting from -1 makes the later check for 0 prove that a successful open writes the error
  // code, rather than leaving it alone.
  int32_t error = -1;
  HMAP doc = mapOpenAnyData(U(map).c_str(), 0, &error);
  ASSERT_NE(doc, 0) << error;
  EXPECT_EQ(error, 0);
  EXPECT_EQ(mapIsVectorMapActive(doc), 1);
  EXPECT_EQ(Doc(doc)->ActiveMapNumber(), 0);
  EXPECT_NE(mapGetRscIdent(doc, 0), 0);  // the classifier through the document
  mapCloseData(doc);
}

TEST_F(Open, FailuresGiveTheirCodes) {
  const std::string missing = dir_.file("none.map");
  // 777 is a marker: finding it again after the failed open shows that the access error was left
  // untouched. The 8-bit form below replaces it with 60007 for the same name.
  SetAccessError(777);
  EXPECT_EQ(mapOpenDataUn(U(missing).c_str(), 0), 0);
  EXPECT_EQ(mapGetAccessError(), 777);  // the Un form reports nowhere
  EXPECT_EQ(mapOpenData(missing.c_str(), 0), 0);
  EXPECT_EQ(mapGetAccessError(), 60007);
  EXPECT_EQ(mapOpenData(nullptr, 0), 0);

  struct Case {
    std::string name;
    int32_t code;
  } cases[] = {
      {missing, 60007},
      {Write("plain.unknown", {1, 2, 3, 4, 5}), 60040},              // no kind that opens
      {Write("sign.rsc", {'R', 'S', 'C', 0, 1, 1, 1, 1}), 60040},    // a classifier is no document
      {Write("dem.mtw", {'M', 'T', 'W', 0, 1, 2, 3, 4}), 60006},     // the opener fails
      {Write("image.rsw", {'R', 'S', 'W', 0, 1, 2, 3, 4}), 60006},
      {Write("broken.map", {'P', 'S', 'P', 0, 9, 9}), 0},            // the map's code
      {"", 60007},
      {std::string(5000, 'n'), 60007},
      {dir_.path(), 60007},  // a folder cannot be read as a file
      {"\x01\x02:*?", 60007},
  };
  for (const Case& c : cases) {
    // Set again for each case, so that a code left by the previous name cannot pass for this
    // one's.
    int32_t error = -1;
    EXPECT_EQ(mapOpenAnyData(U(c.name).c_str(), 0, &error), 0) << c.name.substr(0, 60);
    // A code of 0 in the table means that the exact number is not fixed: whatever the map reports
    // is accepted from 60001 up.
    if (c.code)
      EXPECT_EQ(error, c.code) << c.name.substr(0, 60);
    else
      EXPECT_GE(error, 60001) << c.name.substr(0, 60);
  }
  // A null name is told apart from an empty one: null gives 60040, as for a kind that does not
  // open, while "" in the table gives 60007, as for a file that is not there.
  int32_t error = 0;
  EXPECT_EQ(mapOpenAnyData(nullptr, 0, &error), 0);
  EXPECT_EQ(error, 60040);
  EXPECT_EQ(mapOpenAnyDataPro(U(missing).c_str(), 0, nullptr, nullptr, 0), 0);
  EXPECT_EQ(mapOpenMapUn(U(missing).c_str(), 0), 0);
  // The map-only form answers the missing file with 60006, where mapOpenData gave 60007 for the
  // same name.
  EXPECT_EQ(mapGetAccessError(), 60006);
}

TEST_F(Open, CutPassportsFailCleanlyAndWriteNothing) {
  const double frame[4] = {5000000, 400000, 5010000, 410000};
  std::vector<unsigned char> full = test::UtmPassport(100000, frame);
  // A folder of its own keeps the listing down to the classifier, the cut map and whatever an open
  // might add.
  test::ScratchDir cuts("cuts");
  test::WriteBytes(cuts.file("map.rsc"), test::SmallClassifier().Build());
  const std::string path = cuts.file("cut.map");
  // Lengths run from the empty file in steps of one byte up to 900, then in steps of 97: 899, 900,
  // 997, 1094. The full length itself is not tried.
  for (size_t n = 0; n < full.size(); n += (n < 900 ? 1 : 97)) {
    const std::vector<unsigned char> cut(full.begin(), full.begin() + static_cast<long>(n));
    test::WriteBytes(path, cut);
    // Taken after the cut file is written, so that the only difference a later listing can show
    // comes from the open.
    const std::set<std::string> before = Listing(cuts.path());
    int32_t error = -1;
    HMAP doc = mapOpenAnyData(U(path).c_str(), 0, &error);
    // A cut may still leave enough to open. Then the error must be 0, and the checks that nothing
    // was written are skipped, since they hold for failed opens only.
    if (doc) {
      EXPECT_EQ(error, 0);
      mapCloseData(doc);
      continue;
    }
    ASSERT_TRUE(error >= 60001 && error <= 60999) << n << ": " << error;
    ASSERT_EQ(Listing(cuts.path()), before) << n;
    // The listing compares names only, so the bytes are compared too: a failed open must not
    // repair or extend the passport in place.
    ASSERT_EQ(test::ReadBytes(path), cut) << n;
  }
  // Corrupted heads: a document or a code of the set, and no crash.
  for (unsigned seed = 1; seed <= 150; ++seed) {
    std::vector<unsigned char> bytes = full;
    std::vector<unsigned char> noise = test::RandomBytes(8, seed);
    // Eight noise bytes make four pairs; the first of a pair helps choose the offset, the second
    // is also the value stored. With 10, 20 and seed 3 the offset is 70 + 260 + 3 = 333, and byte
    // 333 becomes 20. The remainder keeps changes within the first 848 bytes, so the passport must
    // be at least that long.
    for (size_t k = 0; k + 1 < noise.size(); k += 2) bytes[(noise[k] * 7u + noise[k + 1] * 13u + seed) % 848] = noise[k + 1];
    test::WriteBytes(path, bytes);
    int32_t error = -1;
    HMAP doc = mapOpenAnyData(U(path).c_str(), 0, &error);
    if (doc) {
      mapCloseData(doc);
      continue;
    }
    ASSERT_TRUE(error >= 60001 && error <= 60999) << seed << ": " << error;
  }
}

TEST_F(Open, AppendingChecksTheDocumentAndTheKind) {
  HMAP doc = mapOpenDataUn(U(Map()).c_str(), 0);
  ASSERT_NE(doc, 0);
  struct Case {
    std::string name;
    int32_t code;
  } cases[] = {
      {dir_.file("none.sit"), 60007},
      {Write("plain.unknown", {1, 2, 3, 4}), 60040},
      {Write("points.mtd", {'M', 'T', 'D', 0, 1, 2}), 60040},   // opens as a document, not appended
      {Write("dot.sit", {'.', 'S', 'I', 'T', 1, 2}), 60040},
      {Write("dem.mtw", {'M', 'T', 'W', 0, 1, 2}), 60006},      // the opener fails
      {dir_.file("valley.map"), 60006},  // the main map is never also a user map
  };
  for (const Case& c : cases) {
    // Cleared before each append, because the code is read from the shared access error and could
    // otherwise be left over from the case before.
    SetAccessError(0);
    EXPECT_EQ(mapAppendAnyData(doc, U(c.name).c_str(), 0, -1), 0) << c.name;
    EXPECT_EQ(mapGetAccessError(), c.code) << c.name;
  }
  SetAccessError(0);
  EXPECT_EQ(mapAppendDataUn(doc, nullptr, 0), 0);
  EXPECT_EQ(mapGetAccessError(), 60040);
  EXPECT_EQ(mapAppendData(doc, nullptr, 0), 0);
  EXPECT_STREQ(mapGetMainMapName(doc), dir_.file("valley.map").c_str());  // appends keep the name
  mapCloseData(doc);
  SetAccessError(0);
  // Map() writes a valid map again, so the closed handle is what the call refuses. It shares the
  // code 60040 with a null name and an unsupported kind.
  EXPECT_EQ(mapAppendAnyDataPro(doc, U(Map()).c_str(), 0, -1, nullptr, 0), 0);  // closed handle
  EXPECT_EQ(mapGetAccessError(), 60040);
}

// Every kind that is added as a user map answers "PSP", the way the file
// check folds them, whichever function of the family appends it.
TEST_F(Open, AUserMapAppendedAnswersAsOneWhateverItsKind) {
  const std::string rsc = dir_.file("map.rsc");
  test::WriteBytes(rsc, test::SmallClassifier().Build());
  // A user map "SIT" from the 8-bit creator, one "SITX" from the UTF-16
  // one, and a passport.
  SITEPARMEX ansi{};
  ansi.Length = sizeof ansi;
  std::strcpy(ansi.Name, "Town");
  ansi.MapType = 16;
  HMAP made = mapCreateSiteEx(dir_.file("TOWN.sit").c_str(), rsc.c_str(), &ansi);
  ASSERT_NE(made, 0);
  mapCloseData(made);
  SITEPARMEXUN wide{};
  wide.Length = sizeof wide;
  // Ten bytes are five UTF-16 units: the four letters and the terminating zero.
  std::memcpy(wide.Name, u"Town", 10);
  wide.MapType = 16;
  made = mapCreateSiteUn(U(dir_.file("town.sitx")).c_str(), U(rsc).c_str(), &wide);
  ASSERT_NE(made, 0);
  mapCloseData(made);
  // Kinds are again little-endian: 0x00544953 is 'S', 'I', 'T', 0 and 0x58544953 is 'S', 'I', 'T',
  // 'X'. The expected answer of an append differs from both.
  const struct {
    std::string name;
    uint32_t kind;
  } files[] = {{dir_.file("TOWN.sit"), 0x00544953u}, {dir_.file("town.sitx"), 0x58544953u}, {Map("other.map"), 0x00505350u}};
  using Append = std::function<int(HMAP, const std::string&)>;
  // The lambdas give the four functions one signature, converting the name to UTF-16 where needed,
  // so that one loop can run each function over each file: 4 x 3 = 12 pairs.
  const std::pair<const char*, Append> family[] = {
      {"mapAppendAnyDataPro",
       [](HMAP doc, const std::string& name) { return mapAppendAnyDataPro(doc, U(name).c_str(), 0, -1, nullptr, 0); }},
      {"mapAppendAnyData", [](HMAP doc, const std::string& name) { return mapAppendAnyData(doc, U(name).c_str(), 0, -1); }},
      {"mapAppendDataUn", [](HMAP doc, const std::string& name) { return mapAppendDataUn(doc, U(name).c_str(), 0); }},
      {"mapAppendData", [](HMAP doc, const std::string& name) { return mapAppendData(doc, name.c_str(), 0); }},
  };
  for (const auto& [function, append] : family) {
    for (const auto& f : files) {
      SCOPED_TRACE(testing::Message() << function << " " << f.name);
      ASSERT_EQ(uint32_t(mapCheckFileExUn(U(f.name).c_str())), f.kind);  // the fixture is of its kind
      // Each pair gets a new document. With a shared one the site count would grow from pair to
      // pair and could not be compared with 1; the main map is not part of that count.
      HMAP doc = mapOpenDataUn(U(Map()).c_str(), 0);
      ASSERT_NE(doc, 0);
      EXPECT_EQ(uint32_t(append(doc, f.name)), 0x00505350u);
      EXPECT_EQ(Doc(doc)->GetSiteCount(), 1);
      mapCloseData(doc);
    }
  }
}

TEST_F(Open, ReopeningKeepsTheOldMapWhenTheNewOneFails) {
  const std::string first = Map("first.map"), second = Map("second.map");
  HMAP doc = mapOpenDataUn(U(first).c_str(), 0);
  ASSERT_NE(doc, 0);
  // The new map has to open before the old one is given up: after this failure the document is
  // still active and keeps its first name.
  EXPECT_EQ(mapReOpenMap(doc, dir_.file("none.map").c_str()), 0);
  EXPECT_EQ(mapIsActive(doc), 1);
  EXPECT_STREQ(mapGetMainMapName(doc), first.c_str());
  EXPECT_EQ(mapReOpenMapPro(doc, U(second).c_str(), nullptr, 0), 1);
  EXPECT_STREQ(mapGetMainMapName(doc), second.c_str());
  EXPECT_STREQ(mapGetMapIniName(doc), (second + ".ini").c_str());
  EXPECT_EQ(mapReOpenMap(0, first.c_str()), 0);
  EXPECT_EQ(mapReOpenMap(doc, nullptr), 0);
  mapCloseData(doc);
}

// A handle that is not listed is never read through: the sanitizers would
// report a read of the freed document.
TEST_F(Open, HandlesThatAreNotListedAreNeverRead) {
  HMAP freed = mapOpenDataUn(U(Map()).c_str(), 0);
  ASSERT_NE(freed, 0);
  mapCloseData(freed);
  std::vector<unsigned char> junk(4096, 0xA5);
  // One handle that was valid once, two small numbers, the address of readable memory that holds
  // no document, and -1. The junk block matters because reading it would not crash, so a check by
  // trial reading could be fooled.
  const HMAP handles[] = {freed, 1, 0x1234, reinterpret_cast<HMAP>(junk.data()), HMAP(-1)};
  for (HMAP h : handles) {
    // Known values, so that the checks at the end of the loop can show that refused calls left the
    // caller's coordinates alone.
    double x = 1, y = 2, z = 3;
    DOUBLEPOINT p[2] = {{1, 2}, {3, 4}};
    DFRAME f{};
    char16_t wide[64];
    char text[128];
    EXPECT_EQ(mapIsMapHandleCorrect(h), 0);
    EXPECT_EQ(mapIsActive(h), 0);
    EXPECT_EQ(mapAdjustData(h), 0);
    EXPECT_EQ(mapAppendDataUn(h, u"x", 0), 0);
    EXPECT_EQ(mapIsVectorMapActive(h), 0);
    EXPECT_EQ(mapSetAppendDataMode(h, 1), 0);
    EXPECT_EQ(mapGetMainNameUn(h, wide, sizeof wide), 0);
    // The two name functions refuse differently: this one returns an empty string that can be used
    // at once, mapGetMainNameEx a null pointer that callers must test.
    EXPECT_STREQ(mapGetMainName(h), "");
    EXPECT_EQ(mapGetMainNameEx(h), nullptr);
    EXPECT_EQ(mapSetMainNameUn(h, u"x"), 0);
    EXPECT_EQ(mapPlaneToGeo(h, &x, &y), 0);
    EXPECT_EQ(mapGeoToXYZ(h, &x, &y, &z), 0);
    EXPECT_EQ(mapSetCurrentPointFormat(h, 5), 0);
    EXPECT_EQ(mapPlaneToPointFormatString(h, &x, &y, nullptr, text, sizeof text), 0);
    EXPECT_EQ(mapGetTotalBorder(h, &f, 3), 0);
    // These calls have no result checked here. They pass by returning without a bad read, and the
    // transform, which has p as both source and target, must leave p[1].X at 3.
    mapTransformPoints(h, p, 3, p, 2, 2);
    mapSetBreakCallAndParm(h, nullptr, nullptr);
    mapClearDocCache(h);
    mapCloseData(h);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(p[1].X, 3);
  }
}

TEST_F(Open, ClosingTheLibraryLeavesDocumentsOpen) {
  HMAP doc = mapOpenDataUn(U(Map()).c_str(), 0);
  ASSERT_NE(doc, 0);
  // Closing the library does not release open documents: each still needs its own mapCloseData.
  // The call also succeeds again once the document is gone.
  EXPECT_EQ(mapCloseKestrum(), 1);
  EXPECT_EQ(mapIsActive(doc), 1);
  mapCloseData(doc);
  EXPECT_EQ(mapCloseKestrum(), 1);
}

// The log functions reach the main map of a listed document; an unlisted
// handle finds no map.
TEST_F(Open, TheLogFunctionsReachTheMainMap) {
  HMAP doc = mapOpenDataUn(U(Map()).c_str(), 0);
  ASSERT_NE(doc, 0);
  ASSERT_EQ(mapLogIsWrite(doc, 0), 1);
  // Counted before the action is created, so the check after the commit does not depend on what
  // the log already held.
  const int before = mapLogCount(doc, 0);
  ASSERT_GT(mapLogCreateAction(doc, 0, 1), 0);
  ACTIONRECORD record{};
  record.Key = 7;
  record.Object = 3;
  record.Operation = 1;
  record.List = 1;
  ASSERT_EQ(mapLogPutRecord(doc, 0, &record), 1);
  int number = 0;
  // An action is built in order: create, put records, commit. The commit hands back the number
  // under which the record is read again below.
  ASSERT_EQ(mapLogCommitActionEx(doc, 0, &number), 1);
  EXPECT_EQ(mapLogCount(doc, 0), before + 1);
  ACTIONHEAD head{};
  // Here the main map is named by the document's own handle cast to HSITE, while the other log
  // calls pass 0 for it.
  ASSERT_GT(mapReadLastAction(doc, reinterpret_cast<HSITE>(doc), &head), 0);
  EXPECT_EQ(head.Type, 1);
  EXPECT_EQ(head.Count, 1);
  ACTIONRECORD back{};
  ASSERT_EQ(mapLogGetActionRecordEx(doc, 0, number, 1, &back), 1);  // records count from 1
  EXPECT_EQ(back.Key, 7u);
  EXPECT_EQ(back.Object, 3u);
  HSITE site = 0;
  // The undo search answers with the action's number; as the action just committed is the last,
  // that equals the count.
  EXPECT_EQ(mapLogReadActionForUndo(doc, &site, 0), mapLogCount(doc, 0));
  mapCloseData(doc);
  EXPECT_EQ(mapLogCount(doc, 0), 0);
}

TEST_F(Open, FlushingSavesTheMainMapsChangedPassport) {
  const std::string name = Map();
  HMAP doc = mapOpenDataUn(U(name).c_str(), 0);
  ASSERT_NE(doc, 0);
  TKestrum* document = Doc(doc);
  ASSERT_NE(document, nullptr);
  TMapStorage* storage = document->mainMap.GetStorage();
  ASSERT_NE(storage, nullptr);
  storage->HeadForEdit().Register.AxisMeridian = 0.5;
  EXPECT_EQ(mapFlushData(doc, 0), 1);
  // Read while the document is still open, so the new value can only have come from the flush and
  // not from closing.
  const std::vector<unsigned char> saved = test::ReadBytes(name);
  // Guards the copy below, which takes eight bytes at the axis offset and would run past the end
  // of a shorter file.
  ASSERT_GE(saved.size(), test::kPassportAxis + 8);
  double axis = 0;
  std::memcpy(&axis, saved.data() + test::kPassportAxis, 8);
  EXPECT_DOUBLE_EQ(axis, 0.5);
  EXPECT_EQ(mapFlushData(doc, HSITE{12345}), 0);  // no such map
  mapCloseData(doc);
  EXPECT_EQ(mapFlushData(doc, 0), 0);  // the document is gone
}

}  // namespace
}  // namespace kst
