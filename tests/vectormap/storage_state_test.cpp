// Change counters of a storage and the checks for changes made elsewhere:
// the map state advanced by writers of two processes, its throttle, sheet
// change counters, and waiting for readers.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "common/map_writer.h"
#include "common/test_paths.h"
#include "foundation/kst_messages.h"
#include "platform/kst_text.h"
#include "platform/kst_time.h"
#include "vectormap/kst_mapstorage.h"
#include "vectormap/kst_site_list.h"

namespace kst {
namespace {

using test::Get32;

uint32_t gTicks = 0;
// A clock that moves only when a test adds to gTicks, so the throttle can be tried to the
// millisecond without waiting.
uint32_t FakeTicks() { return gTicks; }

// Each test starts from a passport on disk with map state 40 and two sheets. The tests compare
// what a storage answers from memory with what the file holds.
class StorageStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    oldMessages_ = SetMessageEnable(0);
    test::PassportLayout l;
    l.mapName = "State";
    l.mapState = 40;
    auto s = test::SheetFilesLayout("one");
    // Both sheets share one layout; the tests tell them apart by number only.
    l.sheets = {s, s};
    test::WriteBytes(dir_.file("s.sit"), test::BuildPassport(l));
    name_ = Utf8ToUtf16(dir_.file("s.sit"));
  }
  // Takes FakeTicks out again, or later tests would run on a clock that stands still.
  void TearDown() override {
    SetMessageEnable(oldMessages_);
    SetTickSource(nullptr);
  }
  // Reads the map state, 32 bits at byte 20 of the passport, straight from disk. It shows what was
  // written, not what a storage holds in memory.
  uint32_t FileState() { return Get32(test::ReadBytes(dir_.file("s.sit")), 20); }
  test::ScratchDir dir_{"storage-state"};
  std::u16string name_;
  int oldMessages_ = 0;
};

TEST_F(StorageStateTest, WritersOfTwoProcessesBothAdvanceTheMapState) {
  constexpr int kCalls = 60;
  TMapStorage s;
  ASSERT_EQ(s.OpenPasp(name_.c_str(), 0), 1);
  ASSERT_EQ(s.WorkMode(), 1) << "no throttle in work mode";
  pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child opens a storage of its own rather than using the copy of s it got from fork. It
  // leaves through _exit, so it neither destroys that copy nor returns into the test runner. Exit
  // codes 1 and 2 tell a failed open from a failed update.
  if (child == 0) {
    TMapStorage other;
    if (other.OpenPasp(name_.c_str(), 0) != 1) _exit(1);
    for (int i = 0; i < kCalls; ++i)
      if (!other.UpdateMode()) _exit(2);
    other.IsDirty(0);
    other.ClosePasp();
    _exit(0);
  }
  // Runs while the child does the same, so the updates of the two processes interleave.
  for (int i = 0; i < kCalls; ++i) ASSERT_GT(s.UpdateMode(), 0);
  int status = 0;
  waitpid(child, &status, 0);
  // The exit code means something only if the child ended by itself, so this is checked first.
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  // 40 + 2 * 60 = 160; a lost update would leave less.
  EXPECT_EQ(FileState(), 40u + 2 * kCalls) << "no update of either writer is lost";
  s.IsDirty(0);
}

TEST_F(StorageStateTest, OutsideWorkModeTheDiskIsUpdatedAtMostEvery500Ms) {
  SetTickSource(FakeTicks);
  gTicks = 100000;
  TMapStorage s;
  ASSERT_EQ(s.OpenPasp(name_.c_str(), 0), 1);
  s.WorkMode(0);
  EXPECT_EQ(s.UpdateMode(), 41);
  EXPECT_EQ(FileState(), 41u);
  s.IsDirty(0);
  // Tick 100499 is 499 ms after the first write, so the disk is left alone. At 100501 the wait is
  // over and the file goes from 41 to 42, while memory, which counted both calls, is at 43.
  gTicks += 499;
  EXPECT_EQ(s.UpdateMode(), 42);
  EXPECT_EQ(FileState(), 41u) << "only the memory copy";
  EXPECT_EQ(s.IsDirty(), 1);
  gTicks += 2;
  EXPECT_EQ(s.UpdateMode(), 43);
  EXPECT_EQ(FileState(), 42u) << "the file's counter advances by one per write";
  // Another writer's change is kept and counted.
  auto bytes = test::ReadBytes(dir_.file("s.sit"));
  // Stands for another writer that moved the state from 42 to 90.
  test::Put32(bytes, 20, 90);
  test::WriteBytes(dir_.file("s.sit"), bytes);
  int exists = -1;
  EXPECT_EQ(s.CheckMode(&exists), 1);
  EXPECT_EQ(exists, 1);
  gTicks += 1000;
  // Memory goes on from its own 43 to 44, but the file goes on from the value found on disk, 90 to
  // 91.
  EXPECT_EQ(s.UpdateMode(), 44);
  EXPECT_EQ(FileState(), 91u);
  s.IsDirty(0);
}

TEST_F(StorageStateTest, SheetChangeCountersAndStamps) {
  TMapStorage s;
  ASSERT_EQ(s.OpenPasp(name_.c_str(), 0), 1);
  // The first sheet record starts at byte 848 and each takes 1728 bytes, so the second starts at
  // 2576. The change counter is the last 4 bytes of a record, at offset 1724.
  const size_t record2 = 848 + 1728;
  // In work mode the sheet record is written at once.
  EXPECT_EQ(s.UpdateSheetMode(2), 1);
  auto bytes = test::ReadBytes(dir_.file("s.sit"));
  EXPECT_EQ(Get32(bytes, record2 + 1724), 1u);
  SYSTEMTIME now{};
  GetSystemTime(now);
  uint32_t date = Get32(bytes, record2 + 96 + 516);
  // Dates are stored as year, month and day in one number, so this bound is 1 January of the
  // current year, for example 20240101.
  EXPECT_GE(date, now.wYear * 10000u + 101);
  EXPECT_EQ(s.UpdateSheetMode(3), 0);
  // Outside it the passport is only marked dirty.
  s.WorkMode(0);
  s.IsDirty(0);
  EXPECT_EQ(s.UpdateSheetMode(1), 1);
  EXPECT_EQ(Get32(test::ReadBytes(dir_.file("s.sit")), 848 + 1724), 0u);
  EXPECT_EQ(s.IsDirty(), 1);
  // Sets the counter to the given value, where UpdateSheetMode adds one to it.
  EXPECT_EQ(s.SaveSheetMode(1, 77), 77);
  EXPECT_EQ(s.GetListDesc(1)->ChangeCounter, 77);
  EXPECT_EQ(s.SaveSheetMode(5, 1), 0);
  s.IsDirty(0);
}

TEST_F(StorageStateTest, ChecksWaitForReadersAndGiveUpQuietly) {
  TMapStorage s;
  ASSERT_EQ(s.OpenPasp(name_.c_str(), 0), 1);
  int exists = 0;
  EXPECT_EQ(s.CheckMode(&exists), 0) << "nothing changed";
  // Each call counts one more reader and answers the new count; FreeAdjust takes one off.
  EXPECT_EQ(s.HideAdjust(), 1);
  EXPECT_EQ(s.HideAdjust(), 2);
  auto bytes = test::ReadBytes(dir_.file("s.sit"));
  test::Put32(bytes, 20, 41);
  test::WriteBytes(dir_.file("s.sit"), bytes);
  uint32_t start = GetTickCount();
  EXPECT_EQ(s.CheckMode(&exists), 0) << "readers inside";
  // The check must have waited at least 33 * 30 - 30 = 960 ms for the readers before it gave up
  // with 0.
  EXPECT_GE(GetTickCount() - start, 33u * 30 - 30);
  EXPECT_EQ(s.FreeAdjust(), 1);
  EXPECT_EQ(s.FreeAdjust(), 0);
  // The change is still on disk, so the check finds it once both readers have left.
  EXPECT_EQ(s.CheckMode(&exists), 1);
  EXPECT_EQ(s.SetLimitMemory(100000), 204800);
  EXPECT_GE(s.SetLimitMemory(300000), 204800);
}

// Readers count themselves without the priority lock while no refresh
// holds it; while one does, a reader of another thread waits until it is
// left, and the refresh's own thread reads at once.
TEST(AdjustStorageTest, ReadersWaitForARefreshThatHoldsThePriorityLock) {
  TAdjustStorage a;
  EXPECT_EQ(a.HideAdjust(), 1);
  EXPECT_EQ(a.FreeAdjust(), 0);
  a.LockAdjustPriority();
  // Written by the reader's thread and read by this one, hence atomic.
  std::atomic<int> counted{0};
  std::thread reader([&] { counted = a.HideAdjust(); });
  // Gives the reader time to arrive at the lock. A reader that starts late is also still at 0, so
  // a slow machine does not fail the check.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(counted.load(), 0) << "the reader waits for the refresh";
  EXPECT_EQ(a.IsHideAdjust(), 0);
  EXPECT_EQ(a.HideAdjust(), 1) << "the refresh's own thread reads at once";
  EXPECT_EQ(a.FreeAdjust(), 0);
  a.UnLockAdjustPriority();
  reader.join();
  EXPECT_EQ(counted.load(), 1);
  // The reader's thread has ended without leaving, and its count stays. The FreeAdjust below,
  // called from this thread, takes it off: the count is not tied to a thread.
  EXPECT_EQ(a.IsHideAdjust(), 1);
  // A counted reader keeps a refresh waiting.
  a.LockAdjustPriority();
  EXPECT_FALSE(a.WaitReaders(2));
  a.UnLockAdjustPriority();
  EXPECT_EQ(a.FreeAdjust(), 0);
  a.LockAdjustPriority();
  EXPECT_TRUE(a.WaitReaders(1));
  a.UnLockAdjustPriority();
}

}  // namespace
}  // namespace kst

namespace kst {
namespace {

TEST(SiteListTest, KeepsTheUserMapsInOrderWithoutOwningThem) {
  // Two records standing for the document's user-map records.
  int records[2] = {1, 2};
  auto* first = reinterpret_cast<SITCHAIN*>(&records[0]);
  auto* second = reinterpret_cast<SITCHAIN*>(&records[1]);
  {
    TSiteList list;
    EXPECT_EQ(list.Append(first), 1);
    EXPECT_EQ(list.Append(nullptr), 0);
    // The refused null took no place, so this record gets position 2.
    EXPECT_EQ(list.Append(second), 2);
    EXPECT_EQ(list.Item(2), second);
    EXPECT_EQ(list.Item(1), first);
    EXPECT_EQ(list.Item(3), nullptr);
    EXPECT_EQ(list.Item(0), nullptr);
  }
  EXPECT_EQ(records[0], 1) << "the records outlive the list";
}

}  // namespace
}  // namespace kst
