// Writing a temporary sheet back over a sheet: the sheet takes the
// source's objects whole, and a write-back that cannot finish (no head
// lock, a failed write, the process ending) leaves the old sheet.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>

#include <sys/wait.h>
#include <unistd.h>

#include "common/edit_map.h"
#include "common/test_paths.h"
#include "foundation/kst_messages.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"
#include "vectormap/kst_map.h"

namespace kst {
namespace {

using Objects = std::vector<std::string>;

// The metric records of sheet 1 of a map, or nothing when it does not open.
std::optional<Objects> Snapshot(const std::u16string& name) {
  TMap map;
  // A separate TMap reads the files afresh, so the result shows what is stored on disk and not
  // what the caches of a map under test hold.
  if (!map.OpenData(name.c_str()) || map.OpenList(1) != 1) return std::nullopt;
  Objects out;
  for (int i = 1; i <= map.GetObjectCount(1); ++i) {
    char* head = map.GetHead(i, 1);
    const char* metric = head ? map.GetData(head, 1) : nullptr;
    if (!metric) return std::nullopt;
    uint32_t length = 0;
    // The record carries its own length in bytes 4 to 7. The string is built with that length
    // because the binary data may contain zero bytes.
    std::memcpy(&length, metric + 4, 4);
    out.emplace_back(metric, length);
  }
  // A sheet whose description disagrees with the number of objects read counts as damaged, even if
  // each record could be read.
  if (static_cast<int>(out.size()) != map.GetStorage()->GetListDesc(1)->RecordCount) return std::nullopt;
  return out;
}

// Object i is a line from (base + i, 1) to (base + i + 1, 2). With base 50 the first runs from
// (50, 1) to (51, 2), so the target's lines, based at 0, never equal the source's.
std::vector<test::SheetObjectLayout> Lines(int n, int base, bool semantics) {
  std::vector<test::SheetObjectLayout> objects(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    objects[static_cast<size_t>(i)].points = {base + i, 1, base + i + 1, 2};
    if (semantics) objects[static_cast<size_t>(i)].semantics = test::SemanticsRecord(16);
  }
  return objects;
}

class SheetWriteBackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    oldMessages_ = SetMessageEnable(0);
    std::filesystem::create_directories(dir_.file("t"));
    std::filesystem::create_directories(dir_.file("s"));
    // The two sheets differ in count (3 against 5), in points and in semantics, so a mixture of
    // them matches neither snapshot.
    target_ = test::WriteEditMap(dir_.file("t"), "town.sit", "t1", Lines(3, 0, true));
    source_ = test::WriteEditMap(dir_.file("s"), "temp.sit", "s1", Lines(5, 50, false));
    // Both snapshots are taken before a test opens the maps. An empty optional must not be
    // dereferenced, so these maps have to be readable here.
    old_ = *Snapshot(target_);
    new_ = *Snapshot(source_);
  }
  void TearDown() override {
    // A failed ASSERT can leave a test with the fault still set, so it is cleared before closing
    // the maps, which may write.
    ClearWriteFault();
    map_.CloseData();
    temp_.CloseData();
    SetMessageEnable(oldMessages_);
  }
  void Open() {
    ASSERT_EQ(map_.OpenData(target_.c_str()), 1);
    ASSERT_EQ(map_.OpenList(1), 1);
    ASSERT_EQ(temp_.OpenData(source_.c_str()), 1);
  }
  void Close() {
    map_.CloseData();
    temp_.CloseData();
  }
  test::ScratchDir dir_{"vectormap_sheet_writeback"};
  std::u16string target_, source_;
  Objects old_, new_;
  TMap map_, temp_;
  int oldMessages_ = 0;
};

TEST_F(SheetWriteBackTest, TheSheetTakesTheSourcesObjects) {
  Open();
  // Index 2 is the semantics file; 0 is the head and 1 the metric.
  const std::u16string semantics = map_.GetStorage()->SheetFileNames(1)[2];
  ASSERT_TRUE(FileExists(semantics));
  EXPECT_EQ(map_.SaveTempList(1, temp_.GetStorage(), 0, 0), 1);
  EXPECT_EQ(map_.GetStorage()->GetListDesc(1)->RecordCount, 5);
  // Without semantics in the source the sheet's semantics file keeps only its head.
  EXPECT_EQ(test::ReadBytes(Utf16ToUtf8(semantics)).size(), 4u);
  Close();
  EXPECT_EQ(Snapshot(target_), new_);
  EXPECT_EQ(Snapshot(source_), new_) << "a copy leaves the source";
  // Bad calls.
  Open();
  // In turn: a sheet number below 1, no source, a sheet beyond the only one, and a map that was
  // never opened.
  EXPECT_EQ(map_.SaveTempList(0, temp_.GetStorage(), 0, 0), 0);
  EXPECT_EQ(map_.SaveTempList(1, nullptr, 0, 0), 0);
  EXPECT_EQ(map_.SaveTempList(2, temp_.GetStorage(), 0, 0), 0);
  EXPECT_EQ(map_.GetStorage()->GetLastError(), 60040);
  TMap none;
  EXPECT_EQ(none.SaveTempList(1, temp_.GetStorage(), 0, 0), 0);
}

TEST_F(SheetWriteBackTest, AMoveTakesTheSourcesFiles) {
  Open();
  // The names are fetched before the move, while the source still has its sheet.
  const auto from = temp_.GetStorage()->SheetFileNames(1);
  EXPECT_EQ(map_.SaveTempList(1, temp_.GetStorage(), 0, 1), 1);
  EXPECT_FALSE(FileExists(from[0]));
  EXPECT_FALSE(FileExists(from[1]));
  Close();
  EXPECT_EQ(Snapshot(target_), new_);
}

// Another process holding the head lock: nothing is written.
TEST_F(SheetWriteBackTest, WithoutTheHeadLockTheSheetStays) {
  Open();
  const std::u16string head = map_.GetStorage()->SheetFileNames(1)[0];
  // The lock is taken through a handle of its own, which shares reading and writing because the
  // map already has the sheet open.
  HANDLE other = OpenFile(head, kAccessReadWrite, kShareReadWrite, kOpenExisting);
  ASSERT_NE(other, HANDLE(0));
  ASSERT_TRUE(LockFile(other, 0, 4));
  // The error is reset so that 60004 can only come from the call below.
  map_.GetStorage()->Error(0);
  EXPECT_EQ(map_.SaveTempList(1, temp_.GetStorage(), 0, 0), 0);
  EXPECT_EQ(map_.GetStorage()->GetLastError(), 60004);
  UnlockFile(other, 0, 4);
  CloseFile(other);
  Close();
  EXPECT_EQ(Snapshot(target_), old_);
}

TEST_F(SheetWriteBackTest, AFailedWriteLeavesTheOldSheet) {
  bool finished = false;
  // Round k makes write k fail. Each failed round must leave the old sheet, so the next one starts
  // from the same target. The first success ends the loop, since the target then holds the new
  // objects.
  for (int k = 1; k <= 100 && !finished; ++k) {
    SCOPED_TRACE(k);
    Open();
    SetWriteFault(WriteFault::kFail, k);
    const int result = map_.SaveTempList(1, temp_.GetStorage(), 0, 0);
    // The fault must be gone before closing and reading back, or it could strike there instead of
    // in the write-back.
    ClearWriteFault();
    Close();
    if (result) {
      EXPECT_EQ(Snapshot(target_), new_);
      finished = true;
    } else {
      EXPECT_EQ(Snapshot(target_), old_);
    }
  }
  // Without this check, a write-back that failed in all 100 rounds would pass.
  EXPECT_TRUE(finished);
}

TEST_F(SheetWriteBackTest, TheProcessEndingAtAnyWriteLeavesAWholeSheet) {
  for (int k : {1, 2, 3, 4, 5, 8}) {
    SCOPED_TRACE(k);
    const std::string folder = dir_.file("k" + std::to_string(k));
    std::filesystem::create_directories(folder);
    // Each round gets its own target, built like the fixture's so that old_ still describes it.
    // The source is shared, which works because the sheet is copied and not moved.
    const std::u16string target = test::WriteEditMap(folder, "town.sit", "t1", Lines(3, 0, true));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      auto* map = new TMap();  // never closed: the process ends
      auto* temp = new TMap();
      // Exit codes tell the parent the outcome: 5 for a failed preparation, 3 for a reported
      // success, 4 for a reported failure. With _exit no destructors run, so nothing is closed in
      // an orderly way.
      if (!map->OpenData(target.c_str()) || !map->OpenList(1) || !temp->OpenData(source_.c_str())) _exit(5);
      SetWriteFault(WriteFault::kDiskFull, k);
      _exit(map->SaveTempList(1, temp->GetStorage(), 0, 0) ? 3 : 4);
    }
    int status = 0;
    // The child must have ended before the sheet is read, so that its handles and locks are gone.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 5);
    const auto now = Snapshot(target);
    ASSERT_TRUE(now);
    // After a reported failure either whole sheet is accepted; after a reported success only the
    // new one is.
    EXPECT_TRUE(*now == old_ || *now == new_);
    if (WEXITSTATUS(status) == 3) {
      EXPECT_EQ(*now, new_);
    }
  }
}

}  // namespace
}  // namespace kst
