// The transaction log of a map storage: opened with the passport, the work
// mode's actions, journal failures reported in the map's log, and the log's
// C functions over the maps a document names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/action_records.h"
#include "common/map_writer.h"
#include "common/test_paths.h"
#include "foundation/kst_messages.h"
#include "kstmap.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"
#include "vectormap/kst_mapstorage.h"
#include "vectormap/kst_translog_access.h"

namespace kst {
namespace {

using test::ActionRecord;

// The smallest passport these tests need, with a single sheet. Every map in the file is built from
// it.
test::PassportLayout OneSheet() {
  test::PassportLayout l;
  l.mapName = "Log map";
  l.rscName = "map.rsc";
  l.sheets.push_back(test::SheetFilesLayout("one"));
  return l;
}

// Each test works in its own scratch directory with messages switched off. The message switch, the
// write fault and the installed log access are shared by the whole process, so TearDown has to put
// them back.
class StorageLogTest : public ::testing::Test {
 protected:
  void SetUp() override { oldMessages_ = SetMessageEnable(0); }
  // Runs even when an ASSERT leaves the test body early. By then the storages of the test are
  // destroyed, and the empty MapLogAccess keeps the log functions from reaching them through gMain
  // and gUser.
  void TearDown() override {
    SetMessageEnable(oldMessages_);
    ClearWriteFault();
    InstallMapLogAccess(MapLogAccess{});
  }
  // Writes a fresh passport under the given name and returns its path in UTF-16, the form OpenPasp
  // takes. A second call with the same name overwrites the passport.
  std::u16string Map(const std::string& file) {
    test::WriteBytes(dir_.file(file), test::BuildPassport(OneSheet()));
    return Utf8ToUtf16(dir_.file(file));
  }
  // Lists the types of all actions in order; action numbers start at 1. An action that cannot be
  // read gives -1, so a failed read shows up in the comparison instead of shortening the list.
  std::vector<int> Types(TMapStorage& s) {
    std::vector<int> types;
    ACTIONHEAD head{};
    for (int n = 1; n <= s.ActionCount(); ++n) types.push_back(s.ReadAction(n, &head) ? head.Type : -1);
    return types;
  }
  test::ScratchDir dir_{"storage-log"};
  int oldMessages_ = 0;
};

TEST_F(StorageLogTest, WritableStorageKeepsItsLogBesideThePassport) {
  auto name = Map("a.sit");
  {
    // The storage lives in its own block, so it is destroyed and its log let go before the reader
    // opens the map and the log bytes are patched.
    TMapStorage s;
    ASSERT_EQ(s.OpenPasp(name.c_str(), 0), 1);
    EXPECT_TRUE(FileExists(Utf8ToUtf16(dir_.file("LOG/a.sit.TAC"))));
    EXPECT_EQ(s.IsActionWrite(), 1);
    EXPECT_EQ(s.WorkMode(), 1);
    s.WorkMode(0);
    // Repeating the mode is logged again: the expected types below hold kActionWorkOff twice.
    s.WorkMode(0);
    s.WorkMode(1);
    s.CreateAction(4001);
    ACTIONRECORD r = ActionRecord(5, 6, 1);
    EXPECT_EQ(s.PutActionRecord(&r), 1);
    EXPECT_EQ(s.PutActionRecord(nullptr), 0);
    int number = 0;
    // The opening is action 1 and the three WorkMode calls are 2 to 4, so this commit gets number
    // 5. The null record was refused, which leaves action 5 with one record.
    EXPECT_EQ(s.CommitAction(0, &number), 1);
    EXPECT_EQ(number, 5);
    EXPECT_EQ(Types(s), (std::vector<int>{kActionOpen, kActionWorkOff, kActionWorkOff, kActionWorkOn, 4001}));
    EXPECT_EQ(s.ReadLastAction(0), 5);
    EXPECT_EQ(s.GetActionRecordCount(5), 1);
  }
  // A reader of the map opens no log; a writer after a crash is told.
  {
    TMapStorage reader;
    ASSERT_EQ(reader.OpenPasp(name.c_str(), kStorageRead), 1);
    EXPECT_EQ(reader.IsActionWrite(), 0);
    EXPECT_EQ(reader.CreateAction(4001), 0);
  }
  auto log = test::ReadBytes(dir_.file("LOG/a.sit.TAC"));
  log[30] = 1;  // a writer registered, but nobody has the log open
  test::WriteBytes(dir_.file("LOG/a.sit.TAC"), log);
  TMapStorage s;
  int closedBadly = 0;
  ASSERT_EQ(s.OpenPasp(name.c_str(), 0, &closedBadly), 1);
  EXPECT_EQ(closedBadly, 1);
  auto types = Types(s);
  // Guards the next index: with fewer than two actions the unsigned size() - 2 would wrap round.
  // The crash entry stands second from the end because one more action is logged after it.
  ASSERT_GE(types.size(), 2u);
  EXPECT_EQ(types[types.size() - 2], kActionCrashed);
}

TEST_F(StorageLogTest, JournalFailureIsReportedInTheMapLog) {
  auto name = Map("b.sit");
  TMapStorage s;
  ASSERT_EQ(s.OpenPasp(name.c_str(), 0), 1);
  s.CreateAction(4001);
  ACTIONRECORD r = ActionRecord(1);
  ASSERT_EQ(s.PutActionRecord(&r), 1);
  // Armed only after the record has been put, so that the failure falls on the commit.
  SetWriteFault(WriteFault::kFail, 1);
  EXPECT_EQ(s.CommitAction(0, nullptr), 0);
  // Cleared before ClosePasp, so that closing does not run into a fault that is still armed.
  ClearWriteFault();
  EXPECT_EQ(s.GetLastError(), 60004);
  s.ClosePasp();
  std::string text = test::ReadText(dir_.file("LOG/b.sit.LOG"));
  EXPECT_NE(text.find(">>>> "), std::string::npos) << text;
}

// A document of two maps: the main map (0 or the document handle) and one
// user map (handle 2).
TMapStorage* gMain = nullptr;
// The lambdas of TwoMaps capture nothing and reach the test's storages through these globals.
TMapStorage* gUser = nullptr;
constexpr HMAP kDocument = 1000;
// The map and flags of each undo call, in order. It outlives a test, so the test clears it before
// use.
std::vector<std::pair<HSITE, int>> gUndone;

// Services for a document with one user map. No redo function is set, and the last check of the
// test relies on that.
MapLogAccess TwoMaps() {
  MapLogAccess a;
  // Map 0 or 1000 gives the main storage and 2 the user storage; any other map, such as 99, or
  // another document gives null.
  a.storage = [](HMAP document, HSITE map) -> TMapStorage* {
    if (document != kDocument) return nullptr;
    return map == 0 || map == kDocument ? gMain : map == 2 ? gUser : nullptr;
  };
  // Changes no log; it only notes the call. A 7 returned by a log function therefore shows that
  // the call came through here.
  a.undo = [](HMAP, HSITE map, int flags) {
    gUndone.emplace_back(map, flags);
    return 7;
  };
  a.siteCount = [](HMAP) { return 1; };
  // Number 0 is the document itself and 1 the user map, so a walk over the maps meets the main map
  // first.
  a.siteIdent = [](HMAP document, int n) -> HSITE { return n == 0 ? document : n == 1 ? 2 : 0; };
  a.isMapEdit = [](HMAP, HSITE) { return 1; };
  return a;
}

TEST_F(StorageLogTest, LogFunctionsReachTheMapsOfADocument) {
  // Until the document installs its services no map is found.
  EXPECT_EQ(mapLogCount(kDocument, 0), 0);
  EXPECT_STREQ(mapLogGetMyName(kDocument, 0), "");
  // Any access setting is process-wide here: 5 reads back as 1, and it is returned to 0 before the
  // maps are opened.
  EXPECT_EQ(mapSetExclusiveAccess(5), 1);
  EXPECT_EQ(mapGetExclusiveAccess(), 1);
  EXPECT_EQ(mapSetExclusiveAccess(0), 0);

  TMapStorage main, user;
  ASSERT_EQ(main.OpenPasp(Map("main.sit").c_str(), 0), 1);
  ASSERT_EQ(user.OpenPasp(Map("user.sit").c_str(), 0), 1);
  gMain = &main;
  gUser = &user;
  gUndone.clear();
  InstallMapLogAccess(TwoMaps());

  EXPECT_EQ(mapGetLogAccess(kDocument, 0), 1);
  // Answers the previous state, 1, while switching access off; the next line reads the new state.
  EXPECT_EQ(mapLogAccess(kDocument, 0, 0), 1);
  EXPECT_EQ(mapGetLogAccess(kDocument, 0), 0);
  EXPECT_EQ(mapLogAccess(kDocument, 99, 1), 0) << "no such map";
  int action = mapLogCreateAction(kDocument, 2, 4001);
  ACTIONRECORD r = ActionRecord(31, 4, 1);
  EXPECT_EQ(mapLogPutRecord(kDocument, 2, &r), 1);
  EXPECT_EQ(mapLogPutRecord(kDocument, 2, nullptr), 0);
  int number = 0;
  EXPECT_EQ(mapLogCommitActionEx(kDocument, 2, &number), 1);
  EXPECT_EQ(number, action);
  EXPECT_EQ(mapLogCount(kDocument, 2), number);
  ACTIONHEAD head{};
  EXPECT_EQ(mapLogReadAction(kDocument, 2, number, &head), 1);
  EXPECT_EQ(head.Type, 4001);
  EXPECT_EQ(mapLogGetActionRecordCountEx(kDocument, 2, number), 1);
  ACTIONRECORD back{};
  EXPECT_EQ(mapLogGetActionRecord(kDocument, 2, 1, &back), 1);
  EXPECT_EQ(back.Key, 31u);
  EXPECT_EQ(mapReadLastAction(kDocument, 2, &head), number);
  EXPECT_EQ(mapReadLastActionEx(kDocument, kDocument, &head, 1), 0) << "the main map has nothing to undo";
  // Still 1 although access to this log was set to 0 above, so the two answers are independent.
  EXPECT_EQ(mapLogIsWrite(kDocument, 0), 1);
  EXPECT_EQ(mapLogGetMyIdent(kDocument, 0), main.ActionTaskIdent());
  EXPECT_EQ(std::u16string(mapLogGetMyNameUn(kDocument, 0)), std::u16string(main.ActionTaskNameUn()));
  int date = 0, time = -1;
  EXPECT_EQ(mapLogDate(kDocument, 0, &date, &time), 1);
  EXPECT_GT(date, 20000101);

  // Undo goes to the map whose last undoable action is latest.
  HSITE chosen = -1;
  EXPECT_EQ(mapLogReadActionForUndo(kDocument, &chosen, 0), number);
  EXPECT_EQ(chosen, 2);
  EXPECT_EQ(mapLogUndoAction(kDocument, &chosen, 1), 7);
  ASSERT_EQ(gUndone.size(), 1u);
  EXPECT_EQ(gUndone[0], (std::pair<HSITE, int>(2, 1)));
  // With an action of the main map at the same moment, the first map wins.
  mapLogCreateAction(kDocument, 0, 4001);
  mapLogPutRecord(kDocument, 0, &r);
  mapLogCommitAction(kDocument, 0);
  mapLogReadAction(kDocument, 0, mapLogCount(kDocument, 0), &head);
  ACTIONHEAD userHead{};
  mapLogReadAction(kDocument, 2, number, &userHead);
  // The tie is checked only if both commits carry the same stamp. If the clock moved on between
  // them, the check is passed over.
  if (head.Date == userHead.Date && head.Time == userHead.Time) {
    EXPECT_GT(mapLogReadActionForUndo(kDocument, &chosen, 0), 0);
    // The winner is named by siteIdent, so the main map comes back as 1000 and not as 0.
    EXPECT_EQ(chosen, kDocument);
  }
  EXPECT_EQ(mapLogAbolitionLastActionEx(kDocument, 0, 3), 7);
  // Here the map is passed on as the caller gave it, so undo sees 0.
  EXPECT_EQ(gUndone.back(), (std::pair<HSITE, int>(0, 3)));
  EXPECT_EQ(mapLogRedoLastAction(kDocument, 0, 0), 0) << "no redo installed";
}

}  // namespace
}  // namespace kst
