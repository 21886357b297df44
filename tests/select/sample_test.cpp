// Samples: the bytes of the buffer after out-of-order insertions into
// several sheets (block moves included), deletion, searches with their
// insertion point, walks, copies, growth, damaged offsets and concurrent
// insertion.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "objects/fake_map.h"
#include "select/kst_sample.h"

namespace kst::test {
namespace {

std::vector<int32_t> Words(const TSample& s) {
  const int32_t* p = s.GetSampleMemory();
  return p ? std::vector<int32_t>(p, p + s.GetSampleMemoryLength() / 4) : std::vector<int32_t>();
}

class Sample : public FakeMapTest {
 protected:
  Sample() { map_.sheets.resize(3); }
};

TEST_F(Sample, BytesAfterOutOfOrderInsertsWithBlockMoves) {
  TSample s(map_.map());
  EXPECT_EQ(s.AppendSample(5, 1), 1);
  EXPECT_EQ(s.AppendSample(3, 1), 1);
  EXPECT_EQ(s.AppendSample(9, 1), 1);
  EXPECT_EQ(s.AppendSample(5, 1), -1);
  EXPECT_EQ(Words(s), (std::vector<int32_t>{12, 0, 0, 3, 3, 5, 9}));
  EXPECT_EQ(s.GetSampleListCount(), 3);
  // Sheet 2's block goes behind sheet 1's; an insertion into sheet 1 then
  // moves it 4 bytes on and raises its table entry.
  EXPECT_EQ(s.AppendSample(7, 2), 1);
  EXPECT_EQ(Words(s), (std::vector<int32_t>{12, 28, 0, 3, 3, 5, 9, 1, 7}));
  EXPECT_EQ(s.AppendSample(4, 1), 1);
  EXPECT_EQ(Words(s), (std::vector<int32_t>{12, 32, 0, 4, 3, 4, 5, 9, 1, 7}));
  EXPECT_EQ(s.AppendSample(1, 3), 1);
  EXPECT_EQ(s.AppendSample(2, 2), 1);  // moves sheet 3's block, not sheet 1's
  EXPECT_EQ(Words(s), (std::vector<int32_t>{12, 32, 44, 4, 3, 4, 5, 9, 2, 2, 7, 1, 1}));
  EXPECT_EQ(s.GetSampleMemorySize(), 12 + 4096);
  EXPECT_EQ(s.IsSample(), 1);
  EXPECT_EQ(s.IsChanged(), 1);
  // Deleting a middle number and the only number of a block.
  EXPECT_EQ(s.DeleteSample(4, 1), 1);
  EXPECT_EQ(s.DeleteSample(1, 3), 1);
  EXPECT_EQ(s.DeleteSample(1, 3), 0);
  EXPECT_EQ(Words(s), (std::vector<int32_t>{12, 28, 0, 3, 3, 5, 9, 2, 2, 7}));
  EXPECT_EQ(s.CheckSample(3), 0);
  EXPECT_EQ(s.GetSamplesCount(3), 0);
  // Removing sheet 1's block moves sheet 2's down over it.
  for (int n : {3, 5, 9}) EXPECT_EQ(s.DeleteSample(n, 1), 1);
  EXPECT_EQ(Words(s), (std::vector<int32_t>{0, 12, 0, 2, 2, 7}));
}

TEST_F(Sample, RefusesSheetsOutsideTheCountFixedAtTheFirstBuffer) {
  TSample s(map_.map());
  EXPECT_EQ(s.AppendSample(0, 1), 0);
  EXPECT_EQ(s.AppendSample(1, 0), 0);
  EXPECT_EQ(s.AppendSample(1, 3), 1);
  map_.sheets.resize(5);
  EXPECT_EQ(s.AppendSample(1, 4), 0);
  EXPECT_EQ(s.GetSample(1, 4), 0);
  s.ClearSample();
  EXPECT_EQ(s.AppendSample(1, 4), 1);
  EXPECT_EQ(s.GetSampleListCount(), 5);
  TSample none(nullptr);
  EXPECT_EQ(none.AppendSample(1, 1), 1);
  EXPECT_EQ(none.GetSampleListCount(), 1);
}

TEST_F(Sample, SearchesAdjustmentAndWalks) {
  TSample s(map_.map());
  for (int n : {9, 3, 5}) s.AppendSample(n, 1);
  EXPECT_EQ(s.CheckSample(5, 1), 2);
  EXPECT_EQ(s.CheckSample(6, 1), 0);
  EXPECT_EQ(s.GetInsertPoint(), 3);
  EXPECT_EQ(s.CheckSample(10, 1), 0);
  EXPECT_EQ(s.GetInsertPoint(), 0);
  struct Case {
    int number, flags, result, cursor;
  } cases[] = {{6, 4, 1, 2}, {6, 8, 1, 3}, {5, 0, 2, 2}, {1, 4, 1, 0}, {10, 4, 0, -1}, {10, 8, 0, -1}, {6, 0, 0, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number * 100 + c.flags);
    int before = s.GetCursor();
    EXPECT_EQ(s.Adjustment(c.number, 1, c.flags), c.result);
    EXPECT_EQ(s.GetCursor(), c.cursor < 0 ? before : c.cursor);
  }
  s.Adjustment(1, 1, 4);  // cursor 0: the next number is the first
  EXPECT_EQ(s.GetNextSample(1), 3);
  EXPECT_EQ(s.GetLastSample(1), 9);
  EXPECT_EQ(s.GetNextSample(1), 0);
  EXPECT_EQ(s.GetCursor(), 3);
  EXPECT_EQ(s.GetPrevSample(1), 5);
  EXPECT_EQ(s.GetFirstSample(1), 3);
  EXPECT_EQ(s.GetPrevSample(1), 0);
  EXPECT_EQ(s.GetSample(0, 1), 0);
  EXPECT_EQ(s.GetSample(3, 1), 9);
  int32_t* block = s.SeekSample(1);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(s.SeekPosition(block, 4), block + 2);
  EXPECT_EQ(s.SeekPosition(block, 100), block + 4);
  EXPECT_EQ(s.SeekPosition(block, 5), reinterpret_cast<int32_t*>(~uintptr_t(0)));
  EXPECT_EQ(s.SeekPosition(block + 100, 5), nullptr);
}

TEST_F(Sample, LoadGrowthAndBulkFilling) {
  TSample s(map_.map()), copy(nullptr), empty(map_.map());
  copy.AppendSample(1, 1);
  EXPECT_EQ(copy.Load(&empty), 1);
  EXPECT_EQ(copy.IsSample(), 0);
  EXPECT_EQ(copy.Load(nullptr), 0);
  // Ascending bulk filling of sheet 2 behind sheet 1: past the first buffer
  // the buffer grows by 65536 bytes and keeps its contents.
  s.AppendSample(4, 1);
  for (int n = 1; n <= 3000; ++n) ASSERT_EQ(s.FastAppendSample(n, 2), 1);
  EXPECT_EQ(s.GetSampleMemorySize(), 12 + 4096 + 65536);
  EXPECT_EQ(s.GetSamplesCount(2), 3000);
  EXPECT_EQ(s.GetSample(3000, 2), 3000);
  // Filling a block that is not the last moves the later ones instead of
  // writing over them.
  EXPECT_EQ(s.FastAppendSample(8, 1), 1);
  EXPECT_EQ(s.GetSamplesCount(1), 2);
  EXPECT_EQ(s.GetSample(1, 2), 1);
  s.SampleComplex(1);
  ASSERT_EQ(copy.Load(&s), 1);
  EXPECT_EQ(Words(copy), Words(s));
  EXPECT_EQ(copy.SampleComplex(), 1);
  EXPECT_NE(copy.GetSampleMemory(), s.GetSampleMemory());
  TSample assigned = s;
  EXPECT_EQ(Words(assigned), Words(s));
  EXPECT_EQ(s.Allocate(0), 0);
  EXPECT_EQ(s.IsSample(), 0);
  EXPECT_EQ(s.GetSampleMemory(), nullptr);
}

// A run appended at once leaves the bytes that appending its numbers one
// by one leaves: a new block, behind the last block, into a block that is
// not the last, out of order, with duplicates, past the first buffer.
TEST_F(Sample, RunAppendMatchesAppendingOneByOne) {
  std::vector<int32_t> large(5000);
  for (size_t k = 0; k < large.size(); ++k) large[k] = int32_t(3 * k + 20);
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> before;  // (number, sheet)
    std::vector<int32_t> run;
    int sheet;
  } cases[] = {
      {"new block", {}, {2, 5, 9}, 1},
      {"new block behind another sheet's", {{4, 2}}, {2, 5, 9}, 1},
      {"behind the last block", {{1, 1}, {3, 1}}, {4, 8}, 1},
      {"into a block that is not the last", {{1, 1}, {7, 2}}, {4, 8}, 1},
      {"within the block", {{1, 1}, {10, 1}}, {4, 8, 12}, 1},
      {"with duplicates", {{4, 1}, {8, 1}}, {4, 6, 8}, 1},
      {"out of order", {{1, 3}}, {9, 3, 5, 3}, 3},
      {"with a zero", {}, {0, 4}, 2},
      {"past the first buffer", {{2, 1}}, large, 2},
      {"empty", {{2, 1}}, {}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TSample bulk(map_.map()), single(map_.map());
    for (auto [number, sheet] : c.before) bulk.AppendSample(number, sheet), single.AppendSample(number, sheet);
    int expected = 1;
    for (int32_t n : c.run)
      if (!single.AppendSample(n, c.sheet)) expected = 0;
    EXPECT_EQ(bulk.AppendSamples(c.run.data(), int(c.run.size()), c.sheet), expected);
    EXPECT_EQ(Words(bulk), Words(single));
    EXPECT_EQ(bulk.IsSample(), single.IsSample());
  }
  // A sheet outside the table and a damaged block store nothing.
  TSample s(map_.map());
  const int32_t run[] = {1, 2};
  EXPECT_EQ(s.AppendSamples(run, 2, 4), 0);
  s.AppendSample(3, 1);
  const_cast<int32_t*>(s.GetSampleMemory())[0] = 13;
  const std::vector<int32_t> damaged = Words(s);
  EXPECT_EQ(s.AppendSamples(run, 2, 1), 0);
  EXPECT_EQ(Words(s), damaged);
}

TEST_F(Sample, DamagedOffsetsAreRefused) {
  TSample s(map_.map());
  s.AppendSample(3, 1);
  s.AppendSample(5, 2);
  auto* table = const_cast<int32_t*>(s.GetSampleMemory());
  struct Case {
    int32_t entry;
    const char* what;
  } cases[] = {{4, "inside the table"}, {13, "unaligned"}, {4000, "behind the used part"}, {-8, "negative"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    table[0] = c.entry;
    EXPECT_EQ(s.SeekSample(1), nullptr);
    EXPECT_EQ(s.GetSamplesCount(1), 0);
    EXPECT_EQ(s.CheckSample(3, 1), 0);
    EXPECT_EQ(s.AppendSample(4, 1), 0);
    EXPECT_EQ(s.DeleteSample(3, 1), 0);
    EXPECT_EQ(s.GetFirstSample(1), 0);
  }
  table[0] = 12;
  table[3] = 1000;  // a count past the used part
  EXPECT_EQ(s.GetSample(1, 1), 0);
  EXPECT_EQ(s.AppendSample(4, 1), 0);
  table[3] = 1;
  EXPECT_EQ(s.GetSample(1, 1), 3);
  EXPECT_EQ(s.GetSample(1, 2), 5);
}

TEST_F(Sample, ConcurrentInsertionsKeepEveryBlockSorted) {
  TSample s(map_.map());
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t)
    workers.emplace_back([&s, t] {
      for (int i = 0; i < 2000; ++i) s.AppendSample(4 * (1999 - i) + t + 1, 1 + (i % 3));
    });
  for (auto& w : workers) w.join();
  int total = 0;
  for (int sheet = 1; sheet <= 3; ++sheet) {
    int n = s.GetSamplesCount(sheet);
    total += n;
    for (int i = 2; i <= n; ++i) ASSERT_LT(s.GetSample(i - 1, sheet), s.GetSample(i, sheet));
  }
  EXPECT_EQ(total, 8000);
}

}  // namespace
}  // namespace kst::test
