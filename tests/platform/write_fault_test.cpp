// The write-fault switch of the file layer, for tests of writers above it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "common/open_files.h"
#include "common/oracle.h"
#include "common/test_paths.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"

namespace kst {
namespace {

TEST(WriteFault, FailsTheChosenWriteAndClearsItself) {
  test::ScratchDir dir("write_fault");
  auto name = Utf8ToUtf16(dir.file("f.bin"));
  HANDLE h = OpenFile(name, kAccessReadWrite, kShareReadWrite, kCreateAlways);
  ASSERT_NE(h, 0);
  const char data[10] = "abcdefghi";
  size_t done = 99;

  SetWriteFault(WriteFault::kFail, 2);
  EXPECT_TRUE(WriteFileAt(h, 0, data, 10, &done));
  EXPECT_FALSE(WriteFileAt(h, 10, data, 10, &done));
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(FileLastError(), kSysWriteFault);
  EXPECT_TRUE(WriteFileAt(h, 10, data, 10, &done));  // cleared after its fault

  SetWriteFault(WriteFault::kShort, 1, 4);
  EXPECT_FALSE(WriteFileAt(h, 20, data, 10, &done));
  EXPECT_EQ(done, 6u);
  EXPECT_EQ(FileLastError(), kSysDiskFull);
  EXPECT_EQ(FileSize(h), 26);

  SetWriteFault(WriteFault::kDiskFull, 1);
  EXPECT_FALSE(WriteFile(h, data, 10, &done));
  EXPECT_FALSE(WriteFileAt(h, 0, data, 10, &done));
  EXPECT_EQ(FileLastError(), kSysDiskFull);
  ClearWriteFault();
  EXPECT_TRUE(WriteFileAt(h, 0, data, 10, &done));
  EXPECT_EQ(done, 10u);
  CloseFile(h);
}

// A sparse file whose data a copy writes in three pieces: 1 MiB and half a
// MiB of data before a hole, then four bytes behind it.
std::string WriteSparseSource(const std::string& path) {
  std::string data(3 << 19, 'x');
  for (size_t i = 0; i < data.size(); i += 4096) data[i] = static_cast<char>('a' + i / 4096 % 26);
  FileHandle h(OpenFile(Utf8ToUtf16(path), kAccessReadWrite, 0, kCreateAlways));
  EXPECT_TRUE(WriteFileAt(h.Get(), 0, data.data(), data.size(), nullptr));
  EXPECT_TRUE(WriteFileAt(h.Get(), 8 << 20, "tail", 4, nullptr));
  std::string whole(data);
  whole.resize(8 << 20, '\0');
  return whole + "tail";
}

struct FaultKind {
  WriteFault kind;
  uint32_t error;
};
const FaultKind kFaultKinds[] = {
    {WriteFault::kFail, kSysWriteFault}, {WriteFault::kShort, kSysDiskFull}, {WriteFault::kDiskFull, kSysDiskFull}};

// The copy of a file writes through the switch like any handle: a fault at
// each of its writes fails the copy with the fault's code, leaves no part of
// the copy and no descriptor behind; past its last write the copy is whole.
TEST(WriteFault, ReachesEachWriteOfACopy) {
  test::ScratchDir dir("write_fault_copy");
  const std::string from = dir.file("sparse.bin"), to = dir.file("copy.bin");
  const std::string bytes = WriteSparseSource(from);
  const int descriptors = test::OpenDescriptorCount();
  for (const FaultKind& f : kFaultKinds) {
    int failures = 0;
    for (int k = 1; k <= 10; ++k) {
      SCOPED_TRACE(testing::Message() << "fault " << static_cast<int>(f.kind) << " at write " << k);
      SetWriteFault(f.kind, k);
      const bool copied = CopyFile(Utf8ToUtf16(from), Utf8ToUtf16(to), true);
      const uint32_t error = FileLastError();
      ClearWriteFault();
      EXPECT_EQ(test::OpenDescriptorCount(), descriptors);
      if (copied) {
        EXPECT_EQ(test::ReadText(to), bytes);
        std::filesystem::remove(to);
        break;
      }
      ++failures;
      EXPECT_EQ(error, f.error);
      EXPECT_FALSE(std::filesystem::exists(to));
    }
    EXPECT_EQ(failures, 3) << "one failure for each piece written";
  }
  EXPECT_EQ(test::ReadText(from), bytes);
}

// A move to another file system copies through a temporary file beside the
// target: a fault at any write leaves the source, no target and no
// temporary file.
TEST(WriteFault, ReachesEachWriteOfAMoveAcrossFileSystems) {
  test::ScratchDir dir("write_fault_move");
  struct stat here, shm;
  KST_NEED(stat(dir.path().c_str(), &here) == 0 && stat("/dev/shm", &shm) == 0 && here.st_dev != shm.st_dev &&
               access("/dev/shm", W_OK) == 0,
           "a second file system to move to (a writable /dev/shm apart from the build tree)");
  const std::string from = dir.file("sparse.bin");
  const std::string folder = "/dev/shm/kst-fault-move-" + std::to_string(getpid());
  std::filesystem::create_directories(folder);
  const std::string to = folder + "/moved.bin";
  const std::string bytes = WriteSparseSource(from);
  const int descriptors = test::OpenDescriptorCount();
  int failures = 0;
  for (int k = 1; k <= 10; ++k) {
    SCOPED_TRACE(k);
    SetWriteFault(WriteFault::kDiskFull, k);
    const bool moved = MoveFile(Utf8ToUtf16(from), Utf8ToUtf16(to), kMoveCopyAllowed);
    const uint32_t error = FileLastError();
    ClearWriteFault();
    EXPECT_EQ(test::OpenDescriptorCount(), descriptors);
    if (moved) {
      EXPECT_EQ(test::ReadText(to), bytes);
      EXPECT_FALSE(std::filesystem::exists(from));
      EXPECT_EQ(test::FolderEntries(folder), std::vector<std::string>{"moved.bin"});
      break;
    }
    ++failures;
    EXPECT_EQ(error, kSysDiskFull);
    EXPECT_EQ(test::ReadText(from), bytes);
    EXPECT_EQ(test::FolderEntries(folder), std::vector<std::string>());
  }
  EXPECT_EQ(failures, 3);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace kst
