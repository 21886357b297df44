// The transaction log: its files as stored, actions and records, the
// buffered flush and the split of long actions, choosing what undo and redo
// may take, damaged logs, and writers in two processes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/action_records.h"
#include "common/map_writer.h"
#include "common/test_paths.h"
#include "foundation/kst_messages.h"
#include "platform/kst_file.h"
#include "platform/kst_system.h"
#include "platform/kst_text.h"
#include "platform/kst_time.h"
#include "vectormap/kst_transaction.h"

namespace kst {
namespace {

using test::Get32;

using test::ActionRecord;
using test::Get16;


class TransactionTest : public ::testing::Test {
 protected:
  void SetUp() override { oldMessages_ = SetMessageEnable(0); }
  // Clears a write fault too, so that a test that stops early does not make the next one's writes
  // fail.
  void TearDown() override {
    SetMessageEnable(oldMessages_);
    ClearWriteFault();
  }
  std::u16string Name(const std::string& file) const { return Utf8ToUtf16(dir_.file(file)); }
  std::vector<unsigned char> Bytes(const std::string& file) const { return test::ReadBytes(dir_.file(file)); }
  // Types of every action of a log, read back by a fresh reader.
  std::vector<int> Types(const std::u16string& name) {
    // Opening read-only adds no action, so the list shows the log as the writers left it. It is
    // empty when the log does not open, and -1 stands for an action that cannot be read.
    TTransactionKst reader;
    std::vector<int> types;
    if (reader.Open(name.c_str(), kLogReadOnly, 3) != 1) return types;
    ACTIONHEAD head{};
    for (int n = 1; n <= reader.Count(); ++n) types.push_back(reader.ReadAction(n, &head) ? head.Type : -1);
    return types;
  }
  // A log with the opening action and actions of the given types, each with
  // one record keyed by its number in the list.
  std::u16string MakeLog(const std::string& file, const std::vector<int>& types) {
    std::u16string name = Name(file);
    TTransactionKst log;
    EXPECT_EQ(log.Open(name.c_str(), 0, 3), 1);
    // List entry i becomes action i + 2, as the opening action is number 1. The log closes when it
    // goes out of scope, which appends one more: three types give five actions.
    for (size_t i = 0; i < types.size(); ++i) {
      log.CreateAction(types[i]);
      ACTIONRECORD r = ActionRecord(static_cast<uint32_t>(i + 1));
      // Types from kActionOpen up are stored without a record.
      if (types[i] < kActionOpen) log.PutRecord(&r);
      log.CommitAction(0);
    }
    return name;
  }
  test::ScratchDir dir_{"translog"};
  int oldMessages_ = 0;
};

// ---- Files as stored -----------------------------------------------------------

TEST_F(TransactionTest, NewLogHoldsItsOpeningActionAndIndex) {
  auto name = Name("new.TAC");
  TTransactionKst log;
  ASSERT_EQ(log.Open(name.c_str(), 0, 3), 1);
  EXPECT_EQ(log.IsActionWrite(), 1);
  EXPECT_EQ(log.ActionTaskIdent(), test::HostIdent()) << "the computer's identifier";
  std::string computer = ComputerName();
  EXPECT_STREQ(log.ActionTaskName(), computer.c_str());

  auto b = Bytes("new.TAC");
  ASSERT_GE(b.size(), 32u);
  EXPECT_EQ(std::memcmp(b.data(), "TAK", 4), 0);
  EXPECT_EQ(Get32(b, 8), 256u);
  EXPECT_EQ(Get32(b, 12), 1u);
  EXPECT_EQ(Get16(b, 28), 1);  // opening counter
  EXPECT_EQ(Get16(b, 30), 1);  // writers
  // A name fills records of 16 bytes and is cut to two of them: none for an empty name, one for up
  // to 16 characters, two beyond that.
  size_t names = computer.empty() ? 0 : (computer.size() > 16 ? 2 : 1);
  // One more record is the action's head, so a name of 5 characters puts the end of data at 32 +
  // 16 * 3 = 80.
  EXPECT_EQ(Get32(b, 4), 32u + 16u * (names + 2)) << "head, name records and the version record";
  EXPECT_EQ(Get32(b, 24) + Get32(b, 4), b.size()) << "the reserve lies behind the end of data";
  EXPECT_EQ(Get16(b, 32), kActionLive);
  // The count leaves out the head itself: the name records plus the version record.
  EXPECT_EQ(Get16(b, 36), names + 1);
  EXPECT_EQ(Get16(b, 38), kActionOpen);
  // The version fills its 16 bytes without a closing zero, so the string is built with a length.
  std::string version(reinterpret_cast<const char*>(b.data()) + 32 + 16 * (names + 1), 16);
  EXPECT_EQ(version, "version 12.4.5 x");

  auto x = Bytes("new.TACX");
  ASSERT_GE(x.size(), 40u);
  EXPECT_EQ(std::memcmp(x.data(), "TAKX", 4), 0);
  EXPECT_EQ(Get32(x, 4), 1u);
  // The entry of action k lies at 32 + 4 * k and counts in units of 16 bytes from the end of the
  // log's 32-byte head, hence 0 for the first.
  EXPECT_EQ(Get32(x, 36), 0u) << "action 1 lies at 32";

  // Closing writes action 60001 and deregisters the writer.
  log.Close();
  b = Bytes("new.TAC");
  EXPECT_EQ(Get32(b, 12), 2u);
  EXPECT_EQ(Get16(b, 30), 0);
  EXPECT_EQ(Types(name), (std::vector<int>{kActionOpen, kActionClose}));
}

TEST_F(TransactionTest, OpeningActionCarriesTheWriterName) {
  struct Case {
    const char* name;  // null: the task name
    int nameRecords;
  } cases[] = {{"", 0}, {"sixteen-chars-16", 1}, {"a-name-of-twenty-chr", 2}, {"wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww", 2},
               {nullptr, -1}};
  auto name = Name("names.TAC");
  TTransactionKst log;
  ASSERT_EQ(log.Open(name.c_str(), 0, 3), 1);
  for (const Case& c : cases) {
    // An opening action is written by CreateAction itself; no commit is needed before it is read
    // back.
    int n = log.CreateAction(kActionOpen, 0, c.name);
    std::string written = c.name ? c.name : log.ActionTaskName();
    int expected = c.nameRecords >= 0 ? c.nameRecords : (written.empty() ? 0 : (written.size() > 16 ? 2 : 1));
    ACTIONHEAD head{};
    // The version record follows the name, so an empty name still leaves one record.
    ASSERT_EQ(log.ReadAction(n, &head), expected + 1) << written;
    std::vector<ACTIONRECORD> records(head.Count);
    ASSERT_EQ(log.GetActionRecords(n, head.Count, records.data()), 16 * head.Count);
    std::string text;
    for (int i = 0; i < expected; ++i) text.append(reinterpret_cast<const char*>(&records[i]), 16);
    text = text.c_str();
    // Two records hold 32 bytes, of which the last stays zero, so 31 characters are the longest
    // name kept.
    EXPECT_EQ(text, written.substr(0, 31)) << written;
  }
}

TEST_F(TransactionTest, ActionsAndRecordsReadBack) {
  auto name = Name("rw.TAC");
  TTransactionKst log;
  ASSERT_EQ(log.Open(name.c_str(), 0, 3), 1);
  int expected = log.CreateAction(4001);
  EXPECT_EQ(expected, 2);
  for (uint32_t k = 1; k <= 5; ++k) {
    ACTIONRECORD r = ActionRecord(k, 10 + k, 3);
    ASSERT_EQ(log.PutRecord(&r), 1);
  }
  int number = 0;
  EXPECT_EQ(log.CommitAction(0, &number), 5);
  EXPECT_EQ(number, 2);

  // An ordinary action without records is dropped; a work-mode action is not.
  log.CreateAction(4001);
  EXPECT_EQ(log.CommitAction(0), 0);
  EXPECT_EQ(log.Count(), 2);
  log.CreateAction(kActionWorkOn);
  EXPECT_EQ(log.Count(), 3);
  log.CreateAction(kActionMapInfo);
  // -1 tells an action kept without records from one that was dropped, which gives 0.
  EXPECT_EQ(log.CommitAction(0), -1) << "the change of the map's description is kept without records";
  EXPECT_EQ(log.ReadLastAction(0, 0), 2) << "and passed over by undo";
  // A record put outside an action becomes an action of type 0.
  ACTIONRECORD single = ActionRecord(99);
  EXPECT_EQ(log.PutRecord(&single), 1);
  ASSERT_EQ(log.Count(), 5);

  ACTIONHEAD head{};
  EXPECT_EQ(log.ReadAction(5, &head), 1);
  EXPECT_EQ(head.Type, 0);
  EXPECT_EQ(head.Count, 1);
  EXPECT_EQ(log.ReadAction(3, &head), 1) << "an action without records counts 1";
  EXPECT_EQ(head.Count, 0);

  ASSERT_EQ(log.ReadAction(2, &head), 5);
  EXPECT_EQ(head.Type, 4001);
  EXPECT_EQ(head.Task, log.ActionTaskIdent());
  ACTIONRECORD records[8];
  EXPECT_EQ(log.GetActionRecords(2, 4, records), 0) << "capacity below the count";
  // Returns the bytes of the whole capacity, 8 * 16 = 128, not of the 5 records; the places behind
  // them are zeroed.
  EXPECT_EQ(log.GetActionRecords(2, 8, records), 128);
  EXPECT_EQ(records[4].Key, 5u);
  EXPECT_EQ(records[4].Object, 15u);
  EXPECT_EQ(records[5].Key, 0u);
  ACTIONRECORD one{};
  EXPECT_EQ(log.GetActionRecord(2, 3, &one), 1);
  EXPECT_EQ(one.Key, 3u);
  // Number 0 stands for the action read last, here action 2 with its 5 records.
  EXPECT_EQ(log.GetActionRecord(0, 6, &one), 0) << "beyond the count";
  EXPECT_EQ(log.GetActionRecordCount(2), 5);
  EXPECT_EQ(log.GetActionRecordCount(0), 5) << "the last action read";

  // Marking changes the head's Ident and leaves the records readable.
  EXPECT_EQ(log.MarkAction(2), 16);
  EXPECT_EQ(log.ReadAction(2, &head), 5);
  EXPECT_EQ(head.Ident, kActionMarked);

  // A reader without the index finds every action by walking the log.
  log.Close();
  ASSERT_TRUE(DeleteFile(name + u"X"));
  TTransactionKst reader;
  ASSERT_EQ(reader.Open(name.c_str(), kLogReadOnly, 3), 1);
  EXPECT_FALSE(FileExists(name + u"X")) << "a reader creates no index";
  // The mixed order makes the walk go backwards as well as forwards between actions.
  for (int n : {6, 2, 5, 1, 3, 4}) {
    ASSERT_GT(reader.ReadAction(n, &head), 0) << n;
    EXPECT_EQ(head.Type, (std::vector<int>{kActionOpen, 4001, kActionWorkOn, kActionMapInfo, 0, kActionClose})[n - 1]) << n;
  }
  EXPECT_EQ(reader.GetActionRecord(2, 5, &one), 1);
  EXPECT_EQ(one.Key, 5u);
}

TEST_F(TransactionTest, LongActionsAreFlushedAndSplit) {
  auto name = Name("long.TAC");
  TTransactionKst log;
  ASSERT_EQ(log.Open(name.c_str(), 0, 3), 1);
  // The end of data before the action is where its head will lie; the record count is at offset 4
  // of the head.
  uint32_t end0 = Get32(Bytes("long.TAC"), 4);
  log.CreateAction(4001);
  // The buffer holds 1024 records: putting the 1025th flushes them and then keeps that one for the
  // commit.
  for (uint32_t k = 1; k <= 1025; ++k) {
    ACTIONRECORD r = ActionRecord(k);
    ASSERT_EQ(log.PutRecord(&r), 1);
  }
  // The first 1024 records are on disk with their head; the 1025th waits.
  auto b = Bytes("long.TAC");
  EXPECT_EQ(Get32(b, 4), end0 + 16u * 1025);
  EXPECT_EQ(Get16(b, end0 + 4), 1024);
  EXPECT_EQ(Get32(b, 12), 2u);
  EXPECT_EQ(log.CommitAction(0), 1025);
  b = Bytes("long.TAC");
  EXPECT_EQ(Get32(b, 4), end0 + 16u * 1026);
  // The commit updates the count in the head already written instead of adding a second action.
  EXPECT_EQ(Get16(b, end0 + 4), 1025);

  // The 64000th record closes the action; the next one opens another of the
  // same type and task.
  log.CreateAction(4602);
  // The count field has 16 bits, so an action must end before 65536 records; the log splits at
  // 64000.
  for (uint32_t k = 1; k <= 64001; ++k) {
    ACTIONRECORD r = ActionRecord(k);
    ASSERT_EQ(log.PutRecord(&r), 1) << k;
  }
  log.CommitAction(0);
  ACTIONHEAD head{};
  ASSERT_EQ(log.Count(), 4);
  EXPECT_EQ(log.ReadAction(3, &head), 64000);
  EXPECT_EQ(head.Type, 4602);
  EXPECT_EQ(log.ReadAction(4, &head), 1);
  EXPECT_EQ(head.Type, 4602);
  ACTIONRECORD last{};
  EXPECT_EQ(log.GetActionRecord(4, 1, &last), 1);
  EXPECT_EQ(last.Key, 64001u);
  EXPECT_EQ(log.GetActionRecord(3, 64000, &last), 1);
  EXPECT_EQ(last.Key, 64000u);
}

TEST_F(TransactionTest, FailedFlushKeepsTheRecordsForTheCommit) {
  auto name = Name("fault.TAC");
  TTransactionKst log;
  ASSERT_EQ(log.Open(name.c_str(), 0, 3), 1);
  log.CreateAction(4001);
  for (uint32_t k = 1; k <= 1024; ++k) {
    ACTIONRECORD r = ActionRecord(k);
    ASSERT_EQ(log.PutRecord(&r), 1);
  }
  // The buffer is exactly full here, so the next put is the one that has to write.
  SetWriteFault(WriteFault::kFail, 1);
  ACTIONRECORD r = ActionRecord(1025);
  // The record is kept in spite of the 0: the commit below writes all 1025, so a caller should not
  // put it again.
  EXPECT_EQ(log.PutRecord(&r), 0) << "the failed flush is reported";
  EXPECT_EQ(log.GetLastError(), 60004);
  ClearWriteFault();
  EXPECT_EQ(log.CommitAction(0), 1025);
  ACTIONHEAD head{};
  EXPECT_EQ(log.ReadAction(2, &head), 1025);
  EXPECT_EQ(log.GetActionRecord(2, 1025, &r), 1);
  EXPECT_EQ(r.Key, 1025u);
}

TEST_F(TransactionTest, OtherTasksRegisterAsWriters) {
  auto name = Name("link.TAC");
  TTransactionKst log;
  ASSERT_EQ(log.Open(name.c_str(), 0, 3), 1);
  const char task[] = "gateway-task-7";
  int ident = log.Link(task, static_cast<int>(sizeof task - 1));
  EXPECT_EQ(ident, log.GetIdent(task, static_cast<int>(sizeof task - 1)));
  EXPECT_NE(ident, log.ActionTaskIdent());
  EXPECT_EQ(log.GetIdent("", 0), log.ActionTaskIdent());
  EXPECT_EQ(log.GetUserCount(), 2);
  ACTIONHEAD head{};
  // One name record and the version record, as for the log's own opening.
  ASSERT_EQ(log.ReadAction(2, &head), 2);
  EXPECT_EQ(head.Type, kActionOpen);
  EXPECT_EQ(head.Task, ident);
  ACTIONRECORD text{};
  ASSERT_EQ(log.GetActionRecord(2, 1, &text), 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&text), 14), task);
  EXPECT_EQ(log.UnLink(log.ActionTaskIdent()), 0) << "the own registration stays";
  EXPECT_EQ(log.UnLink(ident), 1);
  EXPECT_EQ(log.GetUserCount(), 1);
  ASSERT_EQ(log.ReadAction(3, &head), 1);
  EXPECT_EQ(head.Type, kActionClose);
  EXPECT_EQ(head.Task, ident);
  // The identifier of a name: weights doubling over its first 15 bytes.
  EXPECT_EQ(TTransactionKst::TaskIdent("A", 1), 1u + ('A' - 31));
  EXPECT_EQ(TTransactionKst::TaskIdent("\x1f", 1), 1u);
  EXPECT_EQ(TTransactionKst::ComputerIdent("AB"), ('A' - 31) + 2u * ('B' - 31));
}

// A writer is known by the first up to 15 characters of its computer's
// name: characters below code 32 (as signed bytes) are passed over, and the
// sum is taken as 16 bits.
TEST_F(TransactionTest, TheWriterIsKnownByItsComputer) {
  // Skipped characters use up no weight, so the b behind the tab still counts twice. Fifteen
  // weights 1, 2, 4 and so on add up to 0x7FFF: fifteen A give 34 * 0x7FFF = 1114078, of which 16
  // bits leave 65502.
  struct Case {
    const char* name;
    uint32_t ident;
  } cases[] = {
      {"vm", 87 + 2 * 78},
      {"", 0},
      {"\x01\x1f", 0},
      {"a\tb", ('a' - 31) + 2u * ('b' - 31)},
      {"\xC0z", 'z' - 31},
      {"AAAAAAAAAAAAAAAZZZ", (34u * 0x7FFF) & 0xFFFF},  // the 16th character on is not counted
      {"~~~~~~~~~~~~~~~~", (95u * 0x7FFF) & 0xFFFF},
  };
  for (const Case& c : cases) EXPECT_EQ(TTransactionKst::ComputerIdent(c.name), c.ident) << c.name;

  // Created, opened again alone and beside a second writer: the identifier
  // of this computer's name each time, in the heads of its actions too.
  const int ident = test::HostIdent();
  auto name = Name("host.TAC");
  {
    // The scope ends before the log is opened again, so this writer has left it by then.
    TTransactionKst log;
    ASSERT_EQ(log.Open(name.c_str(), 0, 3), 1);
    EXPECT_EQ(log.ActionTaskIdent(), ident);
    ASSERT_EQ(log.Clear(), 1);
    EXPECT_EQ(log.ActionTaskIdent(), ident) << "emptied";
  }
  TTransactionKst first, second;
  ASSERT_EQ(first.Open(name.c_str(), 0, 3), 1);
  EXPECT_EQ(first.ActionTaskIdent(), ident);
  // A second writer beside one that is still active is no crash: Open gives 1, not the -1 of a
  // writer left behind.
  ASSERT_EQ(second.Open(name.c_str(), 0, 3), 1);
  EXPECT_EQ(second.ActionTaskIdent(), ident);
  EXPECT_EQ(first.GetUserCount(), 2);
  second.Close();
  first.Close();
  TTransactionKst reader;
  ASSERT_EQ(reader.Open(name.c_str(), kLogReadOnly, 3), 1);
  ACTIONHEAD head{};
  for (int n = 1; n <= reader.Count(); ++n) {
    ASSERT_GT(reader.ReadAction(n, &head), 0) << n;
    EXPECT_EQ(head.Task, ident) << n;
  }
}

TEST_F(TransactionTest, ClearingStartsTheLogAnew) {
  auto name = MakeLog("clear.TAC", {4001, 4015, 4001});
  TTransactionKst log;
  ASSERT_EQ(log.Open(name.c_str(), 0, 3), 1);
  // The opening action, three of the list, the closing one, and the opening by this writer.
  ASSERT_EQ(log.Count(), 6);
  ASSERT_EQ(log.Clear(), 1);
  EXPECT_EQ(log.Count(), 1);
  ACTIONHEAD head{};
  ASSERT_GT(log.ReadAction(1, &head), 0);
  EXPECT_EQ(head.Type, kActionOpen);
  EXPECT_EQ(log.ReadAction(2, &head), 0);
  // 0 is a valid time, so -1 shows whether Date() wrote one.
  int date = 0, time = -1;
  EXPECT_EQ(log.Date(&date, &time), 1);
  EXPECT_GT(date, 20000101);
  EXPECT_GE(time, 0);
  log.Close();
  EXPECT_EQ(Types(name), (std::vector<int>{kActionOpen, kActionClose}));
  // The index is emptied with the log; without that it would still count the old actions.
  auto index = Bytes("clear.TACX");
  EXPECT_EQ(Get32(index, 4), 2u);
}

// ---- Undo, redo and time ----------------------------------------------------------

TEST_F(TransactionTest, LastActionSkipsMarkedAndExcodeActionsAndStopsAtBarrier) {
  //                                   2     3     4          5     6     7
  auto name = MakeLog("undo.TAC", {4001, 4001, kActionBarrier, 4001, 4099, kActionExcode});
  TTransactionKst log;
  ASSERT_EQ(log.Open(name.c_str(), 0, 3), 1);  // 8 closed, 9 opened: never undone
  // 7 is an excode action and is passed over.
  EXPECT_EQ(log.ReadLastAction(0, 0), 6);
  log.MarkAction(6);
  EXPECT_EQ(log.ReadLastAction(0, 0), 5);
  log.MarkAction(5);
  // 4 is the barrier: actions 2 and 3 are unmarked, yet can no longer be reached.
  EXPECT_EQ(log.ReadLastAction(0, 0), 0) << "nothing behind the barrier";

  // Only own actions: another task's action is passed over.
  log.CreateAction(4001, 4242);
  ACTIONRECORD r = ActionRecord(7);
  log.PutRecord(&r);
  log.CommitAction(0);
  // The first argument 0 takes actions of whichever task; 1 limits the search to one task, with 0
  // as the second meaning the own one.
  EXPECT_EQ(log.ReadLastAction(0, 0), 10);
  EXPECT_EQ(log.ReadLastAction(1, 0), 0);
  EXPECT_EQ(log.ReadLastAction(1, 4242), 10);
}

TEST_F(TransactionTest, UndoActionsLeadBackToTheActionsTheyUndid) {
  auto name = MakeLog("redo.TAC", {4001, 4001});  // 2, 3
  TTransactionKst log;
  ASSERT_EQ(log.Open(name.c_str(), 0, 3), 1);  // 4 closed, 5 opened
  int undone = -1;
  EXPECT_EQ(log.ReadLastUndoAction(&undone, 0, 0), 0);
  // Undo of 3: mark it and append an undo action.
  log.MarkAction(3);
  log.CreateAction(kActionUndo);
  ACTIONRECORD r = ActionRecord(3);
  log.PutRecord(&r);
  log.CommitAction(0);  // 6
  // Neither the marked 3 nor the undo action 6 is offered, so the next undo takes 2.
  EXPECT_EQ(log.ReadLastAction(0, 0), 2);
  EXPECT_EQ(log.ReadLastUndoAction(&undone, 0, 0), 6);
  EXPECT_EQ(undone, 3);
  EXPECT_EQ(log.ReadLastActionWithUndo(0, 0, 0), 3);
  log.CreateAction(kActionBarrier);  // 7
  EXPECT_EQ(log.ReadLastUndoAction(&undone, 0, 0), 0) << "redo never looks past the barrier";
}

TEST_F(TransactionTest, UndoWalkPassesOverServiceAndUndoneActions) {
  //                                    2     3              4     5               6            7
  auto name = MakeLog("place.TAC", {4001, kActionWorkOn, 4015, kActionBarrier, kActionRedo, kActionSort});
  TTransactionKst log;
  ASSERT_EQ(log.Open(name.c_str(), 0, 3), 1);
  log.MarkAction(4);
  ACTIONHEAD head{};
  ACTIONPLACE place{};
  ACTIONRECORD records[4] = {};
  // The walk goes towards higher numbers from the one given, and place tells where it stopped.
  EXPECT_EQ(log.ReadActionByPlace(2, &head, &place, records, 4), 1);
  EXPECT_EQ(place.Number, 2);
  EXPECT_EQ(records[0].Key, 1u);
  EXPECT_EQ(log.ReadActionByPlace(3, &head, &place, records, 4), 1);
  EXPECT_EQ(place.Number, 5) << "the work-mode action and the undone action are passed over";
  EXPECT_EQ(head.Type, kActionBarrier);
  EXPECT_EQ(log.ReadActionByPlace(6, &head, &place, records, 4), 1);
  EXPECT_EQ(head.Type, kActionRedo);
  log.CreateAction(4001);
  for (uint32_t k = 1; k <= 6; ++k) {
    ACTIONRECORD r = ActionRecord(k);
    log.PutRecord(&r);
  }
  int big = 0;
  log.CommitAction(0, &big);
  // Six records do not fit in four: -1 differs from the 0 given past the last action.
  EXPECT_EQ(log.ReadActionByPlace(big, &head, &place, records, 4), -1) << "too little room";
  EXPECT_EQ(log.ReadActionByPlace(big + 1, &head, &place, records, 4), 0);
}

TEST_F(TransactionTest, ActionsAreFoundByTime) {
  auto name = MakeLog("time.TAC", {4001, 4001, 4001, 4001, 4001});
  ASSERT_EQ(Types(name).size(), 7u);  // 60000, five actions, 60001
  // Stamp action k with 2024-01-01, k * 100 seconds, at the heads the index
  // names.
  {
    auto index = Bytes("time.TACX");
    auto log = Bytes("time.TAC");
    for (uint32_t k = 1; k <= 7; ++k) {
      // An index entry of 5 would put the head at 32 + 16 * 5 = 112; its date and time lie at
      // offsets 8 and 12.
      size_t at = 32 + 16 * static_cast<size_t>(Get32(index, 32 + 4 * k));
      ASSERT_EQ(Get16(log, at), kActionLive) << k;
      test::Put32(log, at + 8, 20240101);
      test::Put32(log, at + 12, k * 100);
    }
    test::WriteBytes(dir_.file("time.TAC"), log);
  }
  TTransactionKst log;
  ASSERT_EQ(log.Open(name.c_str(), kLogReadOnly, 3), 1);
  // Gives the first action at or after the moment: 400 is too early, so action 5 with 500.
  EXPECT_EQ(log.GetActionNumberByTime(20240101, 450), 5);
  EXPECT_EQ(log.GetActionNumberByTime(20240101, 200), 2) << "at the moment counts as after it";
  // 0 covers both ends: a moment before action 1, stamped 100, and one after the last action.
  EXPECT_EQ(log.GetActionNumberByTime(20240101, 50), 0) << "no action before the moment";
  EXPECT_EQ(log.GetActionNumberByTime(20991231, 0), 0) << "after the last action";
  EXPECT_EQ(log.GetActionNumberByTime(0, 0), 0);
  log.Close();
  // The actions of another map's log at or after the moment.
  ASSERT_TRUE(CreateFolder(Name("LOG")));
  ASSERT_TRUE(MoveFile(name, Name("LOG/m.sit.TAC"), 0));
  ASSERT_TRUE(MoveFile(name + u"X", Name("LOG/m.sit.TACX"), 0));
  auto map = Name("m.sit");
  // Actions 5, 6 and 7, at 500, 600 and 700 seconds.
  EXPECT_EQ(TTransactionKst::GetActionCountForMap(map.c_str(), 20240101, 450), 3);
  // Unlike in GetActionNumberByTime, a moment before the log is no special case: the whole log
  // counts.
  EXPECT_EQ(TTransactionKst::GetActionCountForMap(map.c_str(), 20240101, 50), 7);
  EXPECT_EQ(TTransactionKst::GetActionCountForMap(map.c_str(), 20991231, 0), 0);
}

}  // namespace
}  // namespace kst
