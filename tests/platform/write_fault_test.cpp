// The write-fault switch of the file layer, for tests of writers above it.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace kst
