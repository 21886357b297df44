// Two processes writing into one transaction log, and a writer that cannot
// get the log's lock.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "common/action_records.h"
#include "common/test_paths.h"
#include "foundation/kst_messages.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"
#include "vectormap/kst_transaction.h"

namespace kst {
namespace {

using test::ActionRecord;

// A pipe that lets a parent and a forked child wait for each other.
class Signal {
 public:
  // Must be constructed before fork(), so that parent and child inherit the same pipe.
  Signal() { EXPECT_EQ(pipe(fd_), 0); }
  ~Signal() {
    close(fd_[0]);
    close(fd_[1]);
  }
  void Raise() { (void)!write(fd_[1], "x", 1); }
  // Blocks until a byte arrives. Both processes hold both pipe ends, so the exit of the other side
  // does not end the wait: Raise() has to be reached on the failure paths too.
  bool Wait() {
    char c = 0;
    return read(fd_[0], &c, 1) == 1;
  }

 private:
  int fd_[2] = {-1, -1};
};

// Gives the child's exit code, or 100 when it did not exit normally, a value the children here do
// not use themselves.
int WaitChild(pid_t child) {
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

// Actions of writer w: number i holds i % 5 + 1 records keyed
// w << 24 | i << 8 | record; every tenth is long enough to be flushed
// while the other writer waits.
constexpr int kActions = 120;
int Records(int i) { return i % 10 == 9 ? 2500 : i % 5 + 1; }

int WriteActions(TTransactionKst& log, uint32_t writer) {
  for (int i = 0; i < kActions; ++i) {
    log.CreateAction(4001);
    for (int k = 1; k <= Records(i); ++k) {
      // The record number takes the low 12 bits, since 2500 does not fit in 8, the action number
      // the bits above and the writer the top byte: writer 2, action 9, record 2500 gives
      // 0x020099C4.
      ACTIONRECORD r = ActionRecord(writer << 24 | static_cast<uint32_t>(i) << 12 | static_cast<uint32_t>(k));
      if (!log.PutRecord(&r)) return 1;
    }
    // The commit counts the whole action, including records flushed before it, so a long action
    // still gives 2500.
    if (log.CommitAction(0) != Records(i)) return 2;
  }
  return 0;
}

class TransactionProcessTest : public ::testing::Test {
 protected:
  void SetUp() override { oldMessages_ = SetMessageEnable(0); }
  void TearDown() override {
    SetMessageEnable(oldMessages_);
    SetMessageBoxCall(nullptr, 0);
  }
  test::ScratchDir dir_{"translog-process"};
  int oldMessages_ = 0;
};

TEST_F(TransactionProcessTest, TwoProcessesAppendWholeActionsIntoOneLog) {
  auto name = Utf8ToUtf16(dir_.file("two.TAC"));
  TTransactionKst log;
  ASSERT_EQ(log.Open(name.c_str(), 0, 3), 1);
  Signal opened, go;
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    TTransactionKst other;
    int r = other.Open(name.c_str(), 0, 3);
    int ident = other.ActionTaskIdent();
    // Raised even when Open failed, as the parent would otherwise go on waiting.
    opened.Raise();
    go.Wait();
    int code = r != 1 ? 10 : ident != test::HostIdent() ? 11 : WriteActions(other, 2);
    other.Close();
    // _exit skips destructors and the test framework's shutdown, which belong to the parent; the
    // log is therefore closed by hand above. The code tells which check failed: 10 open, 11
    // identifier, 1 or 2 from WriteActions.
    _exit(code);
  }
  ASSERT_TRUE(opened.Wait());
  go.Raise();
  EXPECT_EQ(WriteActions(log, 1), 0);
  EXPECT_EQ(WaitChild(child), 0);
  int ownTask = log.ActionTaskIdent();
  log.Close();

  TTransactionKst reader;
  ASSERT_EQ(reader.Open(name.c_str(), kLogReadOnly, 3), 1);
  std::map<uint32_t, std::vector<int>> seen;  // writer -> action numbers in order
  std::map<uint32_t, int> tasks;
  for (int n = 1; n <= reader.Count(); ++n) {
    ACTIONHEAD head{};
    ASSERT_GT(reader.ReadAction(n, &head), 0) << n;
    if (head.Type != 4001) continue;
    std::vector<ACTIONRECORD> records(head.Count);
    ASSERT_EQ(reader.GetActionRecords(n, head.Count, records.data()), 16 * head.Count) << n;
    uint32_t writer = records[0].Key >> 24;
    int i = static_cast<int>(records[0].Key >> 12 & 0xFFF);
    // The first record's key names the writer and the action; a count or key that does not follow
    // from them would mean that records of the two writers were mixed.
    ASSERT_EQ(head.Count, Records(i)) << n;
    for (int k = 0; k < head.Count; ++k)
      ASSERT_EQ(records[k].Key, writer << 24 | static_cast<uint32_t>(i) << 12 | static_cast<uint32_t>(k + 1)) << n;
    seen[writer].push_back(i);
    tasks[writer] = head.Task;
  }
  for (uint32_t writer : {1u, 2u}) {
    // The writers' actions may interleave in the log, but each writer's own must be complete and
    // in rising order.
    ASSERT_EQ(seen[writer].size(), static_cast<size_t>(kActions)) << writer;
    for (int i = 0; i < kActions; ++i) EXPECT_EQ(seen[writer][i], i) << writer;
  }
  // Both writers run on this computer: both write under its identifier.
  EXPECT_EQ(ownTask, test::HostIdent());
  EXPECT_EQ(tasks[1], ownTask);
  EXPECT_EQ(tasks[2], ownTask);
  EXPECT_EQ(reader.GetUserCount(), 0) << "both writers deregistered";
}

TEST_F(TransactionProcessTest, WriterThatEndedWithoutClosingIsNoticed) {
  auto name = Utf8ToUtf16(dir_.file("crash.TAC"));
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto* log = new TTransactionKst;  // never closed: the process ends first
    int r = log->Open(name.c_str(), 0, 3);
    _exit(r == 1 ? 0 : 1);
  }
  ASSERT_EQ(WaitChild(child), 0);
  TTransactionKst log;
  // -1 still opens the log, but reports that an earlier writer was left registered; that
  // registration is dropped, leaving this writer alone.
  EXPECT_EQ(log.Open(name.c_str(), 0, 3), -1);
  EXPECT_EQ(log.GetUserCount(), 1);
  ACTIONHEAD head{};
  ASSERT_EQ(log.Count(), 3);
  log.ReadAction(2, &head);
  EXPECT_EQ(head.Type, kActionCrashed);
  log.ReadAction(3, &head);
  EXPECT_EQ(head.Type, kActionOpen);
  log.Close();
  TTransactionKst again;
  EXPECT_EQ(again.Open(name.c_str(), 0, 3), 1) << "closed properly this time";
}

int gAnswers = 0;
// Answers the lock question in place of a user; with 7 the commit gives up instead of trying
// again.
int AnswerNo(intptr_t, HWND, const WCHAR* text, const WCHAR* caption, int style) {
  ++gAnswers;
  EXPECT_EQ(std::u16string(text), u"The map is locked. Repeat operation ?");
  EXPECT_EQ(std::u16string(caption), u"Updating map");
  EXPECT_EQ(style, 0x2024);
  return 7;
}

TEST_F(TransactionProcessTest, ActionRefusedTheLockIsKeptForTheNextCommit) {
  auto name = Utf8ToUtf16(dir_.file("locked.TAC"));
  TTransactionKst log;
  ASSERT_EQ(log.Open(name.c_str(), 0, 3), 1);
  Signal locked, release;
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    HANDLE f = OpenFile(name, kAccessReadWrite, kShareReadWrite, kOpenExisting);
    // The lock covers the first 32 bytes and is held by another process until it exits; nothing
    // unlocks it explicitly.
    int ok = f && LockFile(f, 0, 32);
    locked.Raise();
    release.Wait();
    _exit(ok ? 0 : 1);
  }
  ASSERT_TRUE(locked.Wait());
  SetMessageEnable(1);
  SetMessageBoxCall(AnswerNo, 0);
  gAnswers = 0;
  log.CreateAction(4001);
  ACTIONRECORD r = ActionRecord(11);
  log.PutRecord(&r);
  EXPECT_EQ(log.CommitAction(0), 0) << "the user declined to wait";
  EXPECT_EQ(log.GetLastError(), 60004);
  EXPECT_EQ(gAnswers, 1);
  SetMessageEnable(0);
  release.Raise();
  // The child must be gone, and its lock with it, before the next commit is tried.
  ASSERT_EQ(WaitChild(child), 0);

  log.CreateAction(4015);
  r = ActionRecord(22);
  log.PutRecord(&r);
  int number = 0;
  // The commit writes the kept action first, as number 2, but returns and numbers the current one:
  // one record, action 3.
  EXPECT_EQ(log.CommitAction(0, &number), 1);
  EXPECT_EQ(number, 3);
  ACTIONHEAD head{};
  ASSERT_EQ(log.ReadAction(2, &head), 1);
  EXPECT_EQ(head.Type, 4001) << "the refused action was written first";
  EXPECT_EQ(log.GetActionRecord(2, 1, &r), 1);
  EXPECT_EQ(r.Key, 11u);
  ASSERT_EQ(log.ReadAction(3, &head), 1);
  EXPECT_EQ(head.Type, 4015);
}

}  // namespace
}  // namespace kst
