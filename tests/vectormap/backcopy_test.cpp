// Back copies of edited objects: the four back files of a sheet in the log
// folder, saving, reading, finding by key and cancelling copies.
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
using test::RecordOf;
const auto C = RecordOf;

// Next, Metric and Semantic are values the tests recognise later: a copy that keeps the positions
// 1000 and 2000 took no records of its own, while one saved with records gets new offsets.
HEADRECORD Head(uint32_t key, int32_t next = 5) {
  HEADRECORD h{};
  h.Next = next;
  h.Back = 3;
  h.Key = key;
  h.Code = 2;
  h.Metric = 1000;
  h.Semantic = 2000;
  return h;
}

class BackCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    oldMessages_ = SetMessageEnable(0);
    name_ = test::WriteEditMap(dir_.path(), "back.sit", "b1");
    ASSERT_EQ(map_.OpenData(name_.c_str()), 1);
    ASSERT_EQ(map_.OpenList(1), 1);
    s_ = map_.GetStorage();
  }
  // Runs also after a failed ASSERT, so the write fault is cleared here first; otherwise a test
  // stopped halfway would leave it set for CloseData and the tests that follow.
  void TearDown() override {
    ClearWriteFault();
    map_.CloseData();
    SetMessageEnable(oldMessages_);
  }
  std::string Back(const char* ext) { return dir_.file(std::string("LOG/b1") + ext); }
  // Declared before map_, so it is destroyed after it.
  test::ScratchDir dir_{"vectormap_backcopy"};
  std::u16string name_;
  TMap map_;
  TMapStorage* s_ = nullptr;
  int oldMessages_ = 0;
};

TEST_F(BackCopyTest, CopiesAreNumberedFromOneWithTheirRecords) {
  const Bytes metric = test::LineMetric({1, 2, 3, 4});
  const Bytes semantics = test::SemanticsRecord(24, 7);
  HEADRECORD h = Head(11);
  h.Local = 0x0010;  // metric positions in 16-byte units: cleared in the copy
  // The null graphics record leaves Graphic at 0 in the stored head.
  ASSERT_EQ(s_->SaveBackObject(1, &h, C(metric), C(semantics), nullptr), 1);
  EXPECT_EQ(s_->GetBackObjectCount(1), 1);
  HEADRECORD read{};
  ASSERT_EQ(s_->ReadBackObject(1, 1, &read), 1);
  EXPECT_EQ(read.Key, 11u);
  // The back metric file starts with a 4-byte signature, so its first record lies at offset 4 and
  // not at the sheet's 1000. The semantics file works the same way.
  EXPECT_EQ(read.Metric, 4u);
  EXPECT_EQ(read.Semantic, 4u);
  EXPECT_EQ(read.Graphic, 0u);
  EXPECT_EQ(read.Local & 0xF0, 0);
  std::vector<char> back(metric.size());
  ASSERT_EQ(s_->ReadBackData(1, read.Metric, back.data(), static_cast<int>(back.size())),
            static_cast<int>(back.size()));
  EXPECT_EQ(std::memcmp(back.data(), metric.data(), metric.size()), 0);
  // A head-only copy: -n, with bit 31 of its first word cleared on reading.
  HEADRECORD only = Head(11, 9);
  ASSERT_EQ(s_->SaveBackHead(1, &only), 2);
  // The sign tells the kinds apart: 2 would be a copy with its records, -2 is copy 2 holding a
  // head only. Numbers outside 1 to the count give 0.
  ASSERT_EQ(s_->ReadBackObject(1, 2, &read), -2);
  EXPECT_EQ(read.Next, 9);
  EXPECT_EQ(read.Metric, 1000u) << "the sheet's positions stay";
  EXPECT_EQ(s_->ReadBackObject(1, 3, &read), 0);
  EXPECT_EQ(s_->ReadBackObject(1, 0, &read), 0);
  map_.CloseData();
  // The files as they lie in the log folder.
  Bytes heads = test::ReadBytes(Back(".^HD"));
  // One 48-byte file header and two copies of 48 bytes, so copy n starts at 48 * n.
  ASSERT_EQ(heads.size(), 3u * 48);
  EXPECT_EQ(Bytes(heads.begin(), heads.begin() + 4), (Bytes{'H', 'D', 'R', 0}));
  EXPECT_EQ(test::Get32(heads, 16), 1u);
  EXPECT_EQ(test::Get32(heads, 44), 0x414E0700u);
  // Copy 2 starts at 96. Its Next of 9 is stored with bit 31 set, which marks it as head-only.
  EXPECT_EQ(test::Get32(heads, 96), 0x80000009u);
  Bytes data = test::ReadBytes(Back(".^DA"));
  EXPECT_EQ(Bytes(data.begin(), data.begin() + 4), (Bytes{'D', 'A', 'T', 0}));
  // Only the first copy added a record; the head-only copy wrote nothing here.
  EXPECT_EQ(Bytes(data.begin() + 4, data.end()), metric);
  EXPECT_EQ(test::ReadBytes(Back(".^SE")).size(), 4u + semantics.size());
  EXPECT_EQ(test::ReadBytes(Back(".^GR")), (Bytes{'D', 'R', 'W', 0}));
}

TEST_F(BackCopyTest, CopiesAreFoundByKeyAndCancelled) {
  // Copies 1 to 4 get the keys 7, 8, 7, 7, so key 7 owns copies 1, 3 and 4.
  for (uint32_t key : {7u, 8u, 7u, 7u}) {
    HEADRECORD h = Head(key);
    ASSERT_GT(s_->SaveBackHead(1, &h), 0);
  }
  HEADRECORD read{};
  // The second argument counts the key's copies back from the newest: 1 gives copy 4, 2 gives copy
  // 3, and 4 gives 0 because key 7 has just three.
  EXPECT_EQ(s_->ReadBackObjectHeadByNumber(1, 1, &read, 7), -4);
  EXPECT_EQ(s_->ReadBackObjectHeadByNumber(1, 2, &read, 7), -3);
  EXPECT_EQ(s_->ReadBackObjectHeadByNumber(1, 4, &read, 7), 0);
  // Another key's copy is not touched; a cancelled one counts as done.
  Bytes before = test::ReadBytes(Back(".^HD"));
  EXPECT_EQ(s_->DeleteObjectCopy(1, 2, 7), 0);
  EXPECT_EQ(test::ReadBytes(Back(".^HD")), before);
  EXPECT_EQ(s_->DeleteObjectCopy(1, 4, 7), 1);
  EXPECT_EQ(s_->DeleteObjectCopy(1, 4, 7), 1);
  EXPECT_EQ(s_->ReadBackObjectHeadByNumber(1, 1, &read, 7), -3) << "cancelled copies are passed over";
  EXPECT_EQ(s_->ReadBackObject(1, 4, &read), -4) << "a cancelled head-only copy still reads as one";
  EXPECT_EQ(s_->DeleteObjectCopyToNumber(1, 3, 7), 0) << "two live copies of key 7 were left";
  // Copies 1 and 3 were still live before the call above; now key 7 has none, while copy 2 of key
  // 8 is still found.
  EXPECT_EQ(s_->ReadBackObjectHeadByNumber(1, 1, &read, 7), 0);
  EXPECT_EQ(s_->ReadBackObjectHeadByNumber(1, 1, &read, 8), -2);
}

TEST_F(BackCopyTest, ACopyWhoseRecordCannotBeKeptIsNotSaved) {
  const Bytes metric = test::LineMetric({1, 2});
  HEADRECORD h = Head(3);
  // The files are opened before the fault is set, so the failure hits the save and not the
  // creation of the files.
  ASSERT_EQ(s_->OpenBackFiles(1), 1);
  SetWriteFault(WriteFault::kFail, 1);
  EXPECT_EQ(s_->SaveBackObject(1, &h, C(metric), nullptr, nullptr), 0);
  ClearWriteFault();
  EXPECT_EQ(s_->GetBackObjectCount(1), 0);
  // The failed save used up no number, so this copy is again number 1.
  EXPECT_EQ(s_->SaveBackObject(1, &h, C(metric), nullptr, nullptr), 1);
}

TEST_F(BackCopyTest, ASheetWithoutItsBackMetricFileHasNoBackFilesOpen) {
  // A folder under the metric file's name keeps that file from being opened.
  ASSERT_TRUE(CreateFolders(Utf8ToUtf16(Back(".^DA"))));
  EXPECT_EQ(s_->OpenBackFiles(1), 0);
  // Slots 5 to 8 hold the four back files. One failure leaves all of them empty, so no partly open
  // set remains.
  for (int i = 5; i < 9; ++i) EXPECT_EQ(s_->GetListStack(1)->files[i], HANDLE(0)) << i;
  // -1 means the back files are not open, unlike 0, which means open without copies.
  EXPECT_EQ(s_->GetBackObjectCount(1), -1);
  RemoveFolder(Utf8ToUtf16(Back(".^DA")));
  EXPECT_EQ(s_->OpenBackFiles(1), 1);
  // Deleting the back files removes all four.
  EXPECT_EQ(s_->DeleteBackFiles(1), 1);
  for (const char* ext : {".^HD", ".^DA", ".^SE", ".^GR"}) EXPECT_FALSE(FileExists(Utf8ToUtf16(Back(ext)))) << ext;
}

}  // namespace
}  // namespace kst
