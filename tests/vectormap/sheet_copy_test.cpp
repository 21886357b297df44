// Whole-sheet file operations: emptying a sheet under the head lock, and
// copying its files to and from another folder without ever losing the
// files already there.
#include <gtest/gtest.h>

#include <cstring>

#include "common/edit_map.h"
#include "common/test_paths.h"
#include "foundation/kst_messages.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"
#include "vectormap/kst_map.h"

namespace kst {
namespace {

using Bytes = std::vector<unsigned char>;

class SheetCopyTest : public ::testing::Test {
 protected:
  void SetUp() override { oldMessages_ = SetMessageEnable(0); }
  void TearDown() override {
    ClearWriteFault();
    map_.CloseData();
    SetMessageEnable(oldMessages_);
  }
  void Open() {
    std::vector<test::SheetObjectLayout> objects(3);
    for (int i = 0; i < 3; ++i) {
      objects[static_cast<size_t>(i)].points = {i, 1, i + 1, 2};
    }
    name_ = test::WriteEditMap(dir_.path(), "copy.sit", "c1", objects);
    Reopen();
  }
  void Reopen() {
    map_.CloseData();
    ASSERT_EQ(map_.OpenData(name_.c_str()), 1);
    ASSERT_EQ(map_.OpenList(1), 1);
    s_ = map_.GetStorage();
  }
  // The sheet's head, metric, semantics, graphics, vector and show index
  // file names (UTF-8).
  std::vector<std::string> Files() {
    std::vector<std::string> out;
    for (const auto& n : s_->SheetFileNames(1)) out.push_back(Utf16ToUtf8(n));
    return out;
  }
  std::vector<Bytes> Contents(const std::vector<std::string>& files) {
    std::vector<Bytes> out;
    for (const auto& f : files) out.push_back(test::ReadBytes(f));
    return out;
  }
  static std::string Under(const std::string& folder, const std::string& file) {
    return folder + "/" + Utf16ToUtf8(NameOf(Utf8ToUtf16(file)));
  }
  test::ScratchDir dir_{"vectormap_sheet_copy"};
  std::u16string name_;
  TMap map_;
  TMapStorage* s_ = nullptr;
  int oldMessages_ = 0;
};

TEST_F(SheetCopyTest, ClearingASheetLeavesAFreshEmptySheet) {
  Open();
  const auto files = Files();
  ASSERT_EQ(map_.ClearList(1), 1);
  map_.CloseData();
  const Bytes head = test::ReadBytes(files[0]);
  ASSERT_EQ(head.size(), 48u);
  FVZER z{};
  std::memcpy(&z, head.data(), 48);
  EXPECT_EQ(z.Ident, kHeadFileSignature);
  EXPECT_EQ(z.Count, 0);
  EXPECT_EQ(z.NextKey, 1);
  EXPECT_EQ(z.Version, kZeroHeadVersion);
  EXPECT_EQ(z.Mark, kZeroHeadMark);
  EXPECT_EQ(test::ReadBytes(files[1]).size(), 8u);
  if (FileExists(Utf8ToUtf16(files[2]))) {
    EXPECT_EQ(test::ReadBytes(files[2]).size(), 8u);
  }
  EXPECT_FALSE(FileExists(Utf8ToUtf16(files[3])));
  EXPECT_FALSE(FileExists(Utf8ToUtf16(files[4])));
  // The emptied sheet opens with no objects and takes new ones.
  Reopen();
  EXPECT_EQ(s_->GetListDesc(1)->RecordCount, 0);
  EXPECT_EQ(s_->GetZeroHead(1)->Count, 0);
  HEADRECORD h{};
  h.Code = 1;
  const Bytes metric = test::LineMetric({1, 1, 2, 2});
  EXPECT_EQ(s_->AppendObjectData(1, &h, test::RecordOf(metric), nullptr, nullptr, 1, map_.GetResource()), 1);
}

// Without the head lock, or when the zero head cannot be written, the
// sheet keeps every object it had.
TEST_F(SheetCopyTest, AClearThatCannotWriteLeavesTheSheetWhole) {
  Open();
  const auto files = Files();
  const auto before = Contents({files[0], files[1], files[2]});
  SetWriteFault(WriteFault::kFail, 1);
  s_->Error(0);
  EXPECT_EQ(map_.ClearList(1), 0);
  EXPECT_EQ(s_->GetLastError(), 60004);
  ClearWriteFault();
  EXPECT_EQ(s_->GetZeroHead(1)->Count, 3);
  HANDLE other = OpenFile(Utf8ToUtf16(files[0]), kAccessReadWrite, kShareReadWrite, kOpenExisting);
  ASSERT_NE(other, HANDLE(0));
  ASSERT_TRUE(LockFile(other, 0, 4));
  EXPECT_EQ(map_.ClearList(1), 0);
  UnlockFile(other, 0, 4);
  CloseFile(other);
  map_.CloseData();
  EXPECT_EQ(Contents({files[0], files[1], files[2]}), before);
  Reopen();
  EXPECT_EQ(s_->GetListDesc(1)->RecordCount, 3);
}

TEST_F(SheetCopyTest, CopyingToAndFromAnotherFolder) {
  Open();
  const auto files = Files();
  const auto before = Contents({files[0], files[1], files[2]});
  // The map's own folder: nothing to do.
  EXPECT_EQ(map_.CopyList(1, Utf8ToUtf16(dir_.path()).c_str(), 1, 0), 1);
  EXPECT_EQ(Contents({files[0], files[1], files[2]}), before);
  // A folder inside the map's folder is created and receives the files.
  EXPECT_EQ(map_.CopyList(1, u"\\saved\\", 1, 0), 1);
  const std::string saved = dir_.file("saved");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(test::ReadBytes(Under(saved, files[static_cast<size_t>(i)])), before[static_cast<size_t>(i)]);
  EXPECT_EQ(Contents({files[0], files[1], files[2]}), before);
  // The sheet is emptied, then taken back from the saved copy.
  map_.OpenList(1);
  ASSERT_EQ(map_.ClearList(1), 1);
  EXPECT_EQ(map_.CopyList(1, Utf8ToUtf16(saved).c_str(), 0, 0), 1);
  EXPECT_EQ(Contents({files[0], files[1], files[2]}), before);
  Reopen();
  EXPECT_EQ(s_->GetZeroHead(1)->Count, 3);
  // A move back from the saved copy leaves no source behind.
  ASSERT_EQ(map_.ClearList(1), 1);
  EXPECT_EQ(map_.CopyList(1, Utf8ToUtf16(saved).c_str(), 0, 1), 1);
  EXPECT_FALSE(FileExists(Utf8ToUtf16(Under(saved, files[0]))));
  EXPECT_FALSE(FileExists(Utf8ToUtf16(Under(saved, files[1]))));
  EXPECT_EQ(Contents({files[0], files[1]}), (std::vector<Bytes>{before[0], before[1]}));
  Reopen();
  // Bad sheets and paths.
  s_->Error(0);
  EXPECT_EQ(map_.CopyList(2, Utf8ToUtf16(saved).c_str(), 1, 0), 0);
  EXPECT_EQ(s_->GetLastError(), 60040);
  EXPECT_EQ(map_.CopyList(1, nullptr, 1, 0), 0);
  EXPECT_EQ(map_.CopyList(1, u"\\no\\such\\place\\", 1, 0), 0);
  EXPECT_EQ(s_->GetLastError(), 60011);
}

// A copy that fails part way leaves the old target files whole and is
// reported as a failure.
TEST_F(SheetCopyTest, AFailedCopyKeepsTheOldTarget) {
  Open();
  const auto files = Files();
  const std::string target = dir_.file("target");
  ASSERT_EQ(map_.CopyList(1, u"\\target\\", 1, 0), 1);
  const auto old = Contents({Under(target, files[0]), Under(target, files[1])});
  Reopen();
  const Bytes metric = test::LineMetric({5, 5, 6, 6});
  HEADRECORD h{};
  h.Code = 1;
  ASSERT_GT(s_->AppendObjectData(1, &h, test::RecordOf(metric), nullptr, nullptr, 1, map_.GetResource()), 0);
  int failures = 0;
  for (int k = 1; k <= 8; ++k) {
    SCOPED_TRACE(k);
    SetWriteFault(WriteFault::kFail, k);
    const int result = map_.CopyList(1, Utf8ToUtf16(target).c_str(), 1, 0);
    ClearWriteFault();
    const auto now = Contents({Under(target, files[0]), Under(target, files[1])});
    if (result == 0) {
      ++failures;
      // Each target file is either the old one or the new one, never cut.
      const auto fresh = Contents({files[0], files[1]});
      for (size_t i = 0; i < 2; ++i) EXPECT_TRUE(now[i] == old[i] || now[i] == fresh[i]);
    }
    ASSERT_EQ(map_.CopyList(1, u"\\target\\", 1, 0), 1);
    Reopen();
    // Restore the old target for the next round.
    test::WriteBytes(Under(target, files[0]), old[0]);
    test::WriteBytes(Under(target, files[1]), old[1]);
  }
  EXPECT_GT(failures, 0) << "no write fault reached the copies";
}

}  // namespace
}  // namespace kst
