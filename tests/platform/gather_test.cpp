// Writes gathered in memory by a handle: what the handle and a reader by
// name see at every step, the runs' writes as the write-fault switch counts
// them, and failures of the writes that put the runs in the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "common/test_paths.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"

namespace kst {
namespace {

std::u16string U(const std::string& s) { return Utf8ToUtf16(s); }

// The file's bytes as a plain file would hold them after the same writes.
struct Model {
  std::string bytes;
  void Write(uint64_t at, const std::string& data) {
    if (bytes.size() < at + data.size()) bytes.resize(at + data.size(), '\0');
    bytes.replace(at, data.size(), data);
  }
};

std::string ReadAt(HANDLE h, uint64_t at, size_t size) {
  std::string out(size, '?');
  size_t done = 0;
  EXPECT_TRUE(ReadFileAt(h, at, out.data(), size, &done));
  out.resize(done);
  return out;
}

std::string OnDisk(const std::string& path) {
  std::string bytes;
  EXPECT_TRUE(ReadWholeFile(U(path), &bytes));
  return bytes;
}

// Appends, rewrites of recent bytes, writes at the start, writes spanning
// several runs and writes past the end that leave a hole, with a limit
// small enough to be passed many times: reads through the handle, its size
// and a reader by name agree with a plain file at every step.
TEST(GatheredWrites, ReadsAndSizesAgreeWithAPlainFileAtEveryStep) {
  test::ScratchDir dir("gather");
  const std::string path = dir.file("records.dat");
  HANDLE h = OpenFile(U(path), kAccessReadWrite, kShareReadWrite, kCreateAlways);
  ASSERT_NE(h, 0);
  Model model;
  model.Write(0, "HEAD0000");
  ASSERT_TRUE(WriteFileAt(h, 0, model.bytes.data(), model.bytes.size(), nullptr));
  ASSERT_TRUE(GatherWrites(h, 4096));
  uint32_t seed = 12345;
  auto next = [&](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  for (int step = 0; step < 3000; ++step) {
    SCOPED_TRACE(step);
    const uint64_t size = model.bytes.size();
    uint64_t at = 0;
    std::string data(1 + next(300), char('a' + step % 26));
    switch (next(6)) {
      case 0: case 1: at = size; break;                                   // append
      case 2: at = size > 64 ? size - 1 - next(64) : 0; break;            // recent bytes
      case 3: at = next(16); data.resize(std::min<size_t>(data.size(), 16)); break;  // the head
      case 4: at = next(uint32_t(size) + 1); data.resize(data.size() * 20); break;   // over several runs
      default: at = size + next(5000); break;                             // past the end: a hole
    }
    size_t done = 0;
    ASSERT_TRUE(WriteFileAt(h, at, data.data(), data.size(), &done));
    ASSERT_EQ(done, data.size());
    model.Write(at, data);
    ASSERT_EQ(FileSize(h), int64_t(model.bytes.size()));
    const uint64_t from = next(uint32_t(model.bytes.size()));
    const size_t length = 1 + next(9000);
    ASSERT_EQ(ReadAt(h, from, length), model.bytes.substr(from, length));
    if (step % 500 == 499) {
      ASSERT_EQ(OnDisk(path), model.bytes);  // opened by name
    }
  }
  int64_t end = 0;
  ASSERT_TRUE(SeekFile(h, 0, kSeekEnd, &end));
  EXPECT_EQ(end, int64_t(model.bytes.size()));
  EXPECT_EQ(ReadAt(h, end, 10), "");
  ASSERT_TRUE(CloseFile(h));
  EXPECT_EQ(OnDisk(path), model.bytes);
}

// Writes within the limit cost no write of the file until they are put
// there, one write a run; a run whose write fails stays gathered with the
// runs after it, and a write that needs room it cannot get is not made.
TEST(GatheredWrites, RunsAreWrittenOnceAndFailuresKeepThem) {
  test::ScratchDir dir("gather_fault");
  const std::string path = dir.file("heads.hdr");
  HANDLE h = OpenFile(U(path), kAccessReadWrite, kShareReadWrite, kCreateAlways);
  ASSERT_NE(h, 0);
  ASSERT_TRUE(GatherWrites(h, 1 << 16));
  Model model;
  SetWriteFault(WriteFault::kFail, 2);
  for (int n = 1; n <= 500; ++n) {
    const std::string head(32, char('A' + n % 26));
    ASSERT_TRUE(WriteFileAt(h, 32u * n, head.data(), head.size(), nullptr));
    model.Write(32u * n, head);
    const std::string zero = "Z" + std::to_string(n);  // the first record, rewritten each time
    ASSERT_TRUE(WriteFileAt(h, 0, zero.data(), zero.size(), nullptr));
    model.Write(0, zero);
  }
  EXPECT_TRUE(WriteFaultPending());  // nothing written yet
  // Two runs (the first record, the rest): the second write fails.
  EXPECT_FALSE(FlushGathered(h));
  EXPECT_EQ(FileLastError(), kSysWriteFault);
  EXPECT_FALSE(WriteFaultPending());
  EXPECT_EQ(ReadAt(h, 0, model.bytes.size()), model.bytes);
  EXPECT_EQ(OnDisk(path), model.bytes);  // opening by name writes what remained

  // A write that passes the limit while the disk is full fails and is not
  // made; the gathered bytes stay readable.
  const std::string more(40000, 'm');
  ASSERT_TRUE(WriteFileAt(h, model.bytes.size(), more.data(), more.size(), nullptr));
  model.Write(model.bytes.size(), more);
  SetWriteFault(WriteFault::kDiskFull, 1);
  size_t done = 99;
  EXPECT_FALSE(WriteFileAt(h, model.bytes.size(), more.data(), more.size(), &done));
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(FileLastError(), kSysDiskFull);
  EXPECT_EQ(FileSize(h), int64_t(model.bytes.size()));
  EXPECT_EQ(ReadAt(h, 0, model.bytes.size()), model.bytes);
  EXPECT_FALSE(CloseFile(h));  // closed, but what it gathered could not be written
  EXPECT_FALSE(IsFileHandle(h));
  ClearWriteFault();

  FileHandle read(OpenFile(U(path), kAccessRead, kShareReadWrite, kOpenExisting));
  ASSERT_TRUE(read);
  EXPECT_FALSE(GatherWrites(read.Get(), 4096));
  EXPECT_EQ(FileLastError(), kSysInvalidParameter);
}

// The calls that change the file or read it outside the gathered writes
// find them written first.
TEST(GatheredWrites, OtherCallsOnTheHandleSeeTheGatheredBytes) {
  test::ScratchDir dir("gather_calls");
  const std::string path = dir.file("f.bin");
  FileHandle h(OpenFile(U(path), kAccessReadWrite, kShareReadWrite, kCreateAlways));
  ASSERT_TRUE(h);
  ASSERT_TRUE(GatherWrites(h.Get(), 1 << 20));
  ASSERT_TRUE(WriteFileAt(h.Get(), 0, "0123456789", 10, nullptr));
  ASSERT_TRUE(SetFileSize(h.Get(), 6));
  EXPECT_EQ(FileSize(h.Get()), 6);
  EXPECT_EQ(ReadAt(h.Get(), 0, 10), "012345");
  ASSERT_TRUE(WriteFileAt(h.Get(), 6, "abc", 3, nullptr));
  ASSERT_TRUE(SeekFile(h.Get(), 2, kSeekBegin, nullptr));
  char buf[16] = {};
  size_t done = 0;
  ASSERT_TRUE(ReadFile(h.Get(), buf, sizeof buf, &done));
  EXPECT_EQ(std::string(buf, done), "2345abc");
  ASSERT_TRUE(WriteFileAt(h.Get(), 9, "xyz", 3, nullptr));
  FileInfo info;
  ASSERT_TRUE(FileInfoOf(U(path), &info));
  EXPECT_EQ(info.size, 12u);
  ASSERT_TRUE(WriteFileAt(h.Get(), 12, "!", 1, nullptr));
  EXPECT_EQ(FileSizeOf(U(path)), 13);
  ASSERT_TRUE(WriteFileAt(h.Get(), 13, "?", 1, nullptr));
  ASSERT_TRUE(CopyFile(U(path), U(dir.file("copy.bin")), false));
  EXPECT_EQ(OnDisk(dir.file("copy.bin")), "012345abcxyz!?");
}

// A single positioned read answers fewer bytes only where the file ends,
// on a plain handle and on one whose gathered bytes lie past the disk's end.
TEST(GatheredWrites, OneReadEndsWhereTheFileEnds) {
  test::ScratchDir dir("gather");
  const std::string path = dir.file("heads.hdr");
  HANDLE h = OpenFile(U(path), kAccessReadWrite, kShareReadWrite, kCreateAlways);
  ASSERT_NE(h, 0);
  const std::string bytes(100, 'h');
  ASSERT_TRUE(WriteFileAt(h, 0, bytes.data(), bytes.size(), nullptr));
  struct Case {
    uint64_t at;
    size_t size, done;
  } const cases[] = {{0, 96, 96}, {52, 96, 48}, {4, 96, 96}, {99, 8, 1}, {100, 8, 0}, {4000, 8, 0}};
  for (bool gathering : {false, true}) {
    if (gathering) {
      ASSERT_TRUE(GatherWrites(h, 4096));
      // Gathered bytes make the file 200 bytes long.
      ASSERT_TRUE(WriteFileAt(h, 100, bytes.data(), bytes.size(), nullptr));
    }
    const uint64_t shift = gathering ? 100 : 0;
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << (gathering ? "gathering, " : "") << "at " << c.at + shift);
      std::string out(c.size, '?');
      size_t done = 99;
      EXPECT_TRUE(ReadFileAtOnce(h, c.at + shift, out.data(), c.size, &done));
      EXPECT_EQ(done, c.done);
      EXPECT_EQ(out.substr(0, done), std::string(done, 'h'));
    }
  }
  EXPECT_TRUE(CloseFile(h));
}

}  // namespace
}  // namespace kst
