// The read-only view of a reader's file: what lies inside the file as it was
// opened is read from the view, what a writer appended later from the file,
// and both equal the bytes on disk.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "common/test_paths.h"
#include "platform/kst_text.h"
#include "raster/kst_baseraster.h"

namespace kst {
namespace {

TEST(BaseFileView, ReadsInsideAndPastTheOpenedLength) {
  test::ScratchDir dir("base_file_view");
  const std::string name = dir.file("f.bin");
  std::vector<unsigned char> bytes(10000);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i * 13 + 5);
  test::WriteBytes(name, bytes);

  TBaseFile file;
  ASSERT_TRUE(file.Open(Utf8ToUtf16(name).c_str(), false, 3));
  // Another writer appends while the reader has the file open.
  std::FILE* writer = std::fopen(name.c_str(), "ab");
  ASSERT_NE(writer, nullptr);
  const unsigned char tail[4] = {1, 2, 3, 4};
  ASSERT_EQ(std::fwrite(tail, 1, 4, writer), 4u);
  std::fclose(writer);

  struct Case {
    int64_t at;
    int length;
    bool ok;
  } cases[] = {
      {0, 1, true},       {0, 10000, true}, {4095, 2, true},  {9999, 1, true}, {9998, 4, true},
      {10000, 4, true},   {10001, 4, false}, {9999, 6, false}, {-1, 1, false}, {20000, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.at) + "+" + std::to_string(c.length));
    std::vector<unsigned char> got(size_t(c.length) + 1, 0xEE);
    EXPECT_EQ(file.Read(c.at, got.data(), c.length), c.ok);
    if (!c.ok) continue;
    for (int i = 0; i < c.length; ++i) {
      const int64_t at = c.at + i;
      const unsigned char want = at < 10000 ? bytes[size_t(at)] : tail[at - 10000];
      ASSERT_EQ(got[size_t(i)], want) << "byte " << at;
    }
    EXPECT_EQ(got[size_t(c.length)], 0xEE);
  }
  file.Close();
  unsigned char b = 0;
  EXPECT_FALSE(file.Read(0, &b, 1));
}

}  // namespace
}  // namespace kst
