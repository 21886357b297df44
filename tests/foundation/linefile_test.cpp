#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/test_paths.h"
#include "foundation/kst_linefile.h"
#include "platform/kst_text.h"

using kst::test::ScratchDir;
using kst::test::WriteText;

namespace {

struct Line {
  int consumed;
  std::string text;
};

std::vector<Line> ReadAll(LFILEKst& file, int size) {
  std::vector<Line> lines;
  std::vector<char> buffer(size);
  while (!file.fleof() && lines.size() < 100) {
    int n = file.flgets(buffer.data(), size);
    if (n == 0) break;
    lines.push_back({n, buffer.data()});
  }
  return lines;
}

}  // namespace

TEST(LineReader, LineEndsAndCounts) {
  ScratchDir dir("lines");
  struct {
    const char* text;
    std::vector<Line> lines;
  } cases[] = {
      {"a\r\nb\r\nc", {{3, "a"}, {3, "b"}, {2, "c"}}},
      {"a\n\nb\n", {{2, "a"}, {1, ""}, {2, "b"}}},
      {"a\n\rb\r\r\nc\r\n", {{3, "a"}, {2, "b"}, {2, ""}, {3, "c"}}},
      {"", {}},
  };
  for (auto& c : cases) {
    std::string path = dir.file("l.txt");
    WriteText(path, c.text);
    LFILEKst file;
    ASSERT_EQ(file.flopen(kst::Utf8ToUtf16(path).c_str()), 1);
    std::vector<Line> lines = ReadAll(file, 100);
    ASSERT_EQ(lines.size(), c.lines.size()) << c.text;
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].consumed, c.lines[i].consumed) << c.text << " line " << i;
      EXPECT_EQ(lines[i].text, c.lines[i].text) << c.text << " line " << i;
    }
    EXPECT_EQ(file.fleof(), 1) << c.text;
  }
}

TEST(LineReader, PositionsAndLongLines) {
  ScratchDir dir("lines_pos");
  std::string path = dir.file("p.txt");
  WriteText(path, "first\r\nsecond line\r\n");
  LFILEKst file;
  EXPECT_EQ(file.fltell(), 0);
  EXPECT_EQ(file.flopen(nullptr), 0);
  EXPECT_EQ(file.flopen(kst::Utf8ToUtf16(dir.file("missing")).c_str()), 0);
  ASSERT_EQ(file.flopen(kst::Utf8ToUtf16(path).c_str()), 1);
  EXPECT_EQ(file.fllength(), 20.0);

  // A buffer of 4 bytes: the long line arrives in pieces of 3 bytes.
  char small[4];
  EXPECT_EQ(file.flgets(small, 4), 3);
  EXPECT_STREQ(small, "fir");
  EXPECT_EQ(file.flgets(small, 4), 4);  // "st" and CR LF
  EXPECT_STREQ(small, "st");
  EXPECT_EQ(file.fltell(), 7.0);

  char buffer[100];
  EXPECT_EQ(file.flseek(3.0), 1);
  EXPECT_EQ(file.fltell(), 7.0);  // still the position after the last line
  EXPECT_EQ(file.flseek(0.0), 0);
  EXPECT_EQ(file.flgets(buffer, sizeof(buffer)), 4);
  EXPECT_STREQ(buffer, "st");
  int32_t high = -1;
  EXPECT_EQ(file.flgetpos(&high), 7u);
  EXPECT_EQ(high, 0);
  EXPECT_EQ(file.flgetpos(nullptr), 0u);

  // CR at the buffer's last byte with LF behind it in the file.
  EXPECT_EQ(file.flsetpos(8, 0), 1);
  char exact[11];
  EXPECT_EQ(file.flgets(exact, 11), 12);
  EXPECT_STREQ(exact, "econd line");
  EXPECT_EQ(file.flgets(exact, 11), 0);
  EXPECT_EQ(file.fleof(), 1);

  EXPECT_EQ(file.flsetpos(0, 0), 1);
  EXPECT_EQ(file.fleof(), 0);
  EXPECT_EQ(file.flgets(buffer, sizeof(buffer)), 7);
  EXPECT_STREQ(buffer, "first");
  EXPECT_EQ(file.flsetpos(0, -1), 0);
  file.flclose();
  EXPECT_EQ(file.flgets(buffer, sizeof(buffer)), 0);
  EXPECT_EQ(file.fllength(), 0);
}

TEST(LineReader, PositionsBeyondFourGigabytes) {
  ScratchDir dir("lines_big");
  std::string path = dir.file("sparse.txt");
  int fd = open(path.c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  const uint64_t at = (uint64_t{1} << 32) + 10;
  ASSERT_EQ(pwrite(fd, "far\nend", 7, static_cast<off_t>(at)), 7);
  close(fd);
  LFILEKst file;
  ASSERT_EQ(file.flopen(kst::Utf8ToUtf16(path).c_str()), 1);
  EXPECT_EQ(file.fllength(), static_cast<double>(at + 7));
  ASSERT_EQ(file.flsetpos(10, 1), 1);
  char buffer[16];
  EXPECT_EQ(file.flgets(buffer, sizeof(buffer)), 4);
  EXPECT_STREQ(buffer, "far");
  int32_t high = 0;
  EXPECT_EQ(file.flgetpos(&high), 14u);
  EXPECT_EQ(high, 1);
  EXPECT_EQ(file.fltell(), static_cast<double>(at + 4));
  EXPECT_EQ(file.flseek(static_cast<double>(at)), 1);
  EXPECT_EQ(file.flgets(buffer, sizeof(buffer)), 4);
  EXPECT_STREQ(buffer, "far");
}

// Random texts of letters and line ends read through buffers of every small
// size: each byte is consumed once, the text always ends inside the buffer.
TEST(LineReader, RandomTextsAndBufferSizes) {
  ScratchDir dir("lines_random");
  std::string path = dir.file("r.txt");
  uint32_t seed = 12345;
  auto next = [&]() { return seed = seed * 1103515245u + 12345u; };
  for (int round = 0; round < 60; ++round) {
    std::string text;
    int length = static_cast<int>(next() % 200);
    for (int i = 0; i < length; ++i) text += "ab\r\n"[next() % 4];
    WriteText(path, text);
    for (int size = 2; size <= 9; ++size) {
      LFILEKst file;
      ASSERT_EQ(file.flopen(kst::Utf8ToUtf16(path).c_str()), 1);
      std::vector<char> buffer(size);
      uint64_t total = 0;
      for (int calls = 0; calls < 1000 && !file.fleof(); ++calls) {
        int n = file.flgets(buffer.data(), size);
        if (n == 0) break;
        EXPECT_LT(std::char_traits<char>::length(buffer.data()), static_cast<size_t>(size));
        total += n;
        EXPECT_EQ(file.fltell(), static_cast<double>(total));
      }
      EXPECT_TRUE(total == text.size() || total == text.size() + 1) << round << " size " << size;
    }
  }
}
