// The series editor: gates, cells, repairs and the record it loads and
// writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "classifier/kst_rsc_seria_edit.h"

namespace kst::test {
namespace {

// A series record: head, gate values and cells.
std::vector<char> Record(uint32_t code1, std::vector<double> g1, uint32_t code2, std::vector<double> g2,
                         std::vector<uint8_t> cells, uint16_t d1 = 1, uint16_t d2 = 1) {
  // The parts follow one another without gaps: head, gates of the first semantic, gates of the
  // second, then one byte per cell. The default gates are numbered from 1.
  RSCSERIA head{};
  head.Code = 500;
  head.Local = 2;
  head.Semantic1 = code1;
  head.Count1 = uint16_t(g1.size());
  head.Default1 = d1;
  head.Semantic2 = code2;
  head.Count2 = uint16_t(g2.size());
  head.Default2 = d2;
  // Gates take 8 bytes and cells one. Two and three gates with six cells add 46 bytes to the head.
  head.Length = uint32_t(sizeof head + 8 * (g1.size() + g2.size()) + cells.size());
  std::vector<char> r(head.Length);
  std::memcpy(r.data(), &head, sizeof head);
  char* at = r.data() + sizeof head;
  for (double g : g1) std::memcpy(at, &g, 8), at += 8;
  for (double g : g2) std::memcpy(at, &g, 8), at += 8;
  for (uint8_t c : cells) *at++ = char(c);
  return r;
}

// The pointer leads into the vector's own bytes, so it is good only while that vector lives and is
// not resized.
const RSCSERIA* Head(const std::vector<char>& r) { return reinterpret_cast<const RSCSERIA*>(r.data()); }

// Copies the cells in stored order: the first semantic's gate runs fastest, so cell (i, j) is at i
// + j times the first gate count.
std::vector<uint8_t> Cells(const TSeriaEdit& e) {
  return std::vector<uint8_t>(e.GetFirstExtend(), e.GetFirstExtend() + e.GetExtendCount());
}

TEST(SeriaEdit, GatesStayAscendingAndWidenTheRows) {
  TSeriaEdit e;
  // Gives the editor its buffer for cells. Without it a second gate cannot be added, as the last
  // lines of BadRecordsAreRefused show.
  ASSERT_EQ(e.Create(), 1);
  // Code 0 means no semantic, so it cannot be added.
  EXPECT_EQ(e.AppendSemantic(0, 1.0), 0);
  ASSERT_EQ(e.AppendSemantic(5, 10.0), 1);
  EXPECT_EQ(e.AppendSemantic(5, 3.0), 0);
  e.AppendGate(0, 10.0000005);  // closer than 1e-6
  EXPECT_EQ(e.GetGateNumber(0), 1);
  e.AppendGate(0, 20.0);
  ASSERT_EQ(e.AppendSemantic(6, 1.0), 1);
  // Added out of order on purpose: 3 and then 2 must end up as 1, 2, 3.
  e.AppendGate(1, 3.0);
  e.AppendGate(1, 2.0);
  EXPECT_EQ(e.AppendSemantic(7, 1.0), 0);  // two already
  ASSERT_EQ(e.GetExtendCount(), 6);
  // Each cell gets its own index plus one, so the moves caused by later gates can be followed by
  // value.
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 3; ++j) ASSERT_EQ(e.SetExtend(i, j, 1 + i + 2 * j), 1);
  EXPECT_EQ(e.GetExtend(5), 6);  // cell 5 is (20, 3)
  EXPECT_EQ(e.GetExtend(1, 2), 6);
  EXPECT_EQ(e.GetExtend(6), 0);
  EXPECT_EQ(e.GetExtend(2, 0), 0);

  // The result is 0 although the gate goes in between 10 and 20, so the count and the values below
  // are what show the outcome.
  EXPECT_EQ(e.AppendGate(0, 15.0), 0);
  EXPECT_EQ(e.GetGateNumber(0), 3);
  EXPECT_DOUBLE_EQ(e.GateValue(0, 1), 15.0);
  EXPECT_DOUBLE_EQ(e.GateValue(0, 3), 0.0);
  // Each row grows from two cells to three with an empty one in the middle: 1, 2 becomes 1, 0, 2.
  // Existing members stay with their gates.
  EXPECT_EQ(Cells(e), (std::vector<uint8_t>{1, 0, 2, 3, 0, 4, 5, 0, 6}));
  e.AppendGate(1, 0.5);  // a new first row
  EXPECT_EQ(Cells(e), (std::vector<uint8_t>{0, 0, 0, 1, 0, 2, 3, 0, 4, 5, 0, 6}));
  EXPECT_EQ(e.AppendGate(2, 7.0), 0);
  // Odd numbers, negative ones too, lead to the second semantic and even ones to the first: -1 and
  // -3 give the second, 2 gives the first.
  EXPECT_EQ(e.GetGateNumber(-1), 4);
  EXPECT_EQ(e.SemanticCode(-3), 6);
  EXPECT_EQ(e.SemanticCode(2), 5);
}

TEST(SeriaEdit, DeleteGateTurnAndDeleteSemantic) {
  std::vector<char> r = Record(5, {10, 20}, 6, {1, 2, 3}, {1, 2, 3, 4, 5, 6}, 2, 3);
  TSeriaEdit e(Head(r));
  ASSERT_EQ(e.Length(), int(r.size()));
  // A copy is turned, so the cells of the original remain to compare with.
  TSeriaEdit turned(e);
  // Swaps the two semantics along with their gates and defaults. The result is the code that is
  // now first, and cell (i, j) moves to (j, i).
  ASSERT_EQ(turned.TurnSemantic(), 6);
  EXPECT_EQ(turned.SemanticCode(0), 6);
  EXPECT_EQ(turned.DefaultGateNumber(0), 3);
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(turned.GetExtend(j, i), e.GetExtend(i, j)) << i << j;

  EXPECT_EQ(e.DeleteGate(2, 0), 0);
  EXPECT_EQ(e.DeleteGate(1, 3), 0);
  // Taking out the third gate of the second semantic drops the last row, 5 and 6.
  ASSERT_EQ(e.DeleteGate(1, 2), 1);
  EXPECT_EQ(e.DefaultGateNumber(1), 2);  // lowered to the new count
  EXPECT_EQ(Cells(e), (std::vector<uint8_t>{1, 2, 3, 4}));
  // Here a column goes: rows 1, 2 and 3, 4 keep only their second cells.
  ASSERT_EQ(e.DeleteGate(0, 0), 1);
  EXPECT_EQ(Cells(e), (std::vector<uint8_t>{2, 4}));
  EXPECT_EQ(e.DeleteGate(0, 0), 0);  // a single gate stays

  EXPECT_EQ(e.DeleteSemantic(9), 0);
  // Takes a semantic's code, not its position. Of the two cells left, 2 and 4, the one in the
  // first row stays.
  ASSERT_EQ(e.DeleteSemantic(6), 1);
  EXPECT_EQ(e.SemanticCount(), 1);
  EXPECT_EQ(e.SemanticCode(1), 0);
  EXPECT_EQ(e.GetExtendCount(), 1);
  // There is no second semantic to swap with.
  EXPECT_EQ(e.TurnSemantic(), 0);
  // With one semantic left, the second index has no effect.
  EXPECT_EQ(e.GetExtend(0, 5), 2);
}

TEST(SeriaEdit, RepairsOfTheCells) {
  std::vector<char> r = Record(5, {10, 20}, 6, {1, 2}, {0, 3, 0, 0}, 1, 1);
  TSeriaEdit e(Head(r));
  EXPECT_EQ(e.CheckNullExtend(), 0);
  EXPECT_EQ(e.CheckObjectCount(), 0);
  ASSERT_EQ(e.FillNullExtend(), 1);  // the default cell is empty: the first non-empty
  EXPECT_EQ(Cells(e), (std::vector<uint8_t>{3, 3, 3, 3}));

  std::vector<char> empty = Record(5, {10, 20}, 0, {}, {0, 0});
  TSeriaEdit none(Head(empty));
  // With every cell empty there is no member to fill with, so the call gives 0 and changes
  // nothing.
  EXPECT_EQ(none.FillNullExtend(), 0);
  EXPECT_EQ(Cells(none), (std::vector<uint8_t>{0, 0}));

  std::vector<char> two = Record(5, {1, 2, 3, 4}, 0, {}, {2, 4, 0, 2}, 2);
  TSeriaEdit reduced(Head(two));
  int32_t values[4] = {11, 12, 13, 14};
  // Empty cells are filled first, giving 2, 4, 4, 2. Then the members in use are renumbered
  // without gaps: 2 becomes 1 and 4 becomes 2.
  EXPECT_EQ(reduced.Reduce(values, 4), 0);
  // The caller's values are replaced by the new number of each old member, with 0 for members 1
  // and 3, which no cell uses.
  EXPECT_EQ(std::vector<int32_t>(values, values + 4), (std::vector<int32_t>{0, 1, 0, 2}));
  EXPECT_EQ(Cells(reduced), (std::vector<uint8_t>{1, 2, 2, 1}));  // the default cell (member 4) filled cell 2

  std::vector<char> three = Record(5, {1, 2, 3}, 0, {}, {1, 2, 3});
  TSeriaEdit members(Head(three));
  int32_t keep[3] = {1, 0, 1};
  // Only two flags are given. Member 2 is cleared because its flag is 0, and member 3 because it
  // lies beyond the count, whatever the array holds there.
  members.TestExtendforUncode(keep, 2);
  EXPECT_EQ(Cells(members), (std::vector<uint8_t>{1, 0, 0}));
  TSeriaEdit removed(Head(three));
  // Members are numbered from 1, so element 0 is not used.
  int32_t list[4] = {0, 21, 22, 23};
  EXPECT_EQ(removed.DeleteObject(list, 1, 1), 0);
  // Removes member 2 of 3. Its cell becomes empty, member 3 is renumbered to 2 in the cells, and
  // its entry in the list moves down with a 0 behind it.
  ASSERT_EQ(removed.DeleteObject(list, 3, 2), 1);
  EXPECT_EQ(Cells(removed), (std::vector<uint8_t>{1, 0, 2}));
  EXPECT_EQ(std::vector<int32_t>(list, list + 4), (std::vector<int32_t>{0, 21, 23, 0}));
  EXPECT_EQ(removed.CheckObjectCount(), 1);

  float low, mid, high;
  // Gives the first, the default and the last gate value, and returns the semantic's code. The
  // default is gate 1 here, so low and mid are equal.
  EXPECT_EQ(removed.FillDefault(0, &low, &mid, &high), 5);
  EXPECT_FLOAT_EQ(low, 1.0f);
  EXPECT_FLOAT_EQ(mid, 1.0f);
  EXPECT_FLOAT_EQ(high, 3.0f);
  EXPECT_EQ(removed.FillDefault(1, &low, &mid, &high), 0);
  // The gate number comes first and the semantic second. Gates count from 1, so 4 is past the
  // three there are.
  EXPECT_EQ(removed.SetDefaultGate(4, 0), 0);
  EXPECT_EQ(removed.SetDefaultGate(3, 0), 1);
  EXPECT_EQ(removed.DefaultGateNumber(0), 3);
}

TEST(SeriaEdit, UnloadWritesTheRecordItLoads) {
  std::vector<char> r = Record(5, {10, 20}, 6, {1, 2, 3}, {1, 2, 3, 4, 5, 6}, 2, 3);
  TSeriaEdit e(Head(r));
  e.AppendGate(0, 30.0);
  ASSERT_EQ(e.SetExtend(2, 1, 7), 1);
  std::vector<char> out(size_t(e.Length()));
  // One byte too few is refused as a whole, with 0 as the result.
  EXPECT_EQ(e.Unload(out.data(), e.Length() - 1), 0);
  ASSERT_EQ(e.Unload(out.data(), int(out.size())), int(out.size()));
  // Three gates in each semantic make 6 values of 8 bytes and 9 cells.
  EXPECT_EQ(out.size(), sizeof(RSCSERIA) + 8 * 6 + 9);
  TSeriaEdit back(Head(out), uint32_t(out.size()));
  EXPECT_EQ(back.GetGateNumber(0), 3);
  EXPECT_DOUBLE_EQ(back.GateValue(0, 2), 30.0);
  EXPECT_EQ(back.GetExtend(2, 1), 7);
  // This cell was the last of six and is now in a wider row. It must be found by its gates and not
  // by its old index.
  EXPECT_EQ(back.GetExtend(1, 2), 6);
  EXPECT_EQ(back.Excode(), 500u);
  EXPECT_EQ(back.Local(), 2);
  EXPECT_EQ(back.DefaultGateNumber(1), 3);
}

TEST(SeriaEdit, BadRecordsAreRefused) {
  // The record agrees with itself: ascending gates, a full set of 90000 cells and the right
  // length. Its size alone must make the load fail.
  std::vector<uint8_t> big(300 * 300, 1);
  std::vector<double> gates(300);
  for (int i = 0; i < 300; ++i) gates[size_t(i)] = i;
  std::vector<char> huge = Record(5, gates, 6, gates, big);
  TSeriaEdit e;
  EXPECT_EQ(e.Load(Head(huge), uint32_t(huge.size())), 0);

  std::vector<char> r = Record(5, {10, 20}, 6, {1, 2, 3}, {1, 2, 3, 4, 5, 6});
  EXPECT_EQ(e.Load(Head(r), uint32_t(r.size() - 1)), 0);  // longer than the room given
  std::vector<char> shortened = r;
  RSCSERIA head;
  std::memcpy(&head, shortened.data(), sizeof head);
  head.Length -= 1;  // its length misses the last cell
  std::memcpy(shortened.data(), &head, sizeof head);
  EXPECT_EQ(e.Load(Head(shortened), uint32_t(shortened.size())), 0);
  EXPECT_EQ(e.Load(Head(r), 16), 0);
  EXPECT_EQ(e.Load(nullptr), 0);
  // After refused loads the editor holds no semantics, yet its cell buffer is there, so the
  // pointer below is not null.
  EXPECT_EQ(e.SemanticCount(), 0);
  EXPECT_NE(e.GetFirstExtend(), nullptr);
  EXPECT_EQ(e.IsDirty(5), 1);
  EXPECT_EQ(e.Load(Head(r), uint32_t(r.size())), int(r.size()));
  // A good load leaves the editor marked as unchanged, whatever IsDirty gave before it.
  EXPECT_EQ(e.IsDirty(), 0);

  TSeriaEdit bare;  // no buffer: nothing to write into
  EXPECT_EQ(bare.AppendSemantic(5, 1.0), 1);
  // The semantic and its first gate are taken without a buffer, but there is no cell to set. A
  // second gate is not taken either, as it would need more cells.
  EXPECT_EQ(bare.SetExtend(0, 0, 1), 0);
  bare.AppendGate(0, 2.0);
  EXPECT_EQ(bare.GetGateNumber(0), 1);
  EXPECT_EQ(bare.Realloc(), 0);
}

TEST(SeriaEdit, CutAndChangedRecordsStayInsideTheirBytes) {
  const std::vector<char> good = Record(5, {10, 20}, 6, {1, 2, 3}, {1, 2, 3, 4, 5, 6});
  // Tries every length from nothing to the whole record. Only the whole one may load.
  for (size_t n = 0; n <= good.size(); ++n) {
    std::vector<char> cut(good.begin(), good.begin() + std::ptrdiff_t(n));
    // The vector holds just the cut bytes, so that reading further would leave its storage. At
    // least one byte is kept so that there is an address to pass; the length given to Load is
    // still n.
    cut.resize(std::max<size_t>(n, 1));
    TSeriaEdit e;
    const int length = e.Load(Head(cut), uint32_t(n));
    EXPECT_EQ(length != 0, n == good.size()) << n;
  }
  for (size_t at = 0; at < sizeof(RSCSERIA); ++at)
    for (int v : {0x00, 0x01, 0x7F, 0xFF}) {
      std::vector<char> b = good;
      b[at] = char(v);
      TSeriaEdit e;
      // A changed head may be accepted or refused. When it is accepted, its length must stay
      // within the bytes given and the same length must be written back.
      if (int length = e.Load(Head(b), uint32_t(b.size()))) {
        ASSERT_LE(size_t(length), b.size()) << at;
        std::vector<char> out(static_cast<size_t>(length));
        ASSERT_EQ(e.Unload(out.data(), length), length);
      }
    }
}

TEST(SeriaEdit, GatesStopAtWhatTheRecordCanCount) {
  TSeriaEdit e;
  ASSERT_EQ(e.Create(), 1);
  ASSERT_EQ(e.AppendSemantic(5, 0.0), 1);
  // With the gate at 0 this makes 300 attempts, all with different values. Those past the limit
  // leave the count as it is.
  for (int i = 1; i < 300; ++i) e.AppendGate(0, double(i));
  EXPECT_EQ(e.GetGateNumber(0), TSeriaEdit::kMaxGates);
  std::vector<char> out(size_t(e.Length()));
  // An editor filled to the limit must still write a record that it can load again with every
  // gate.
  ASSERT_EQ(e.Unload(out.data(), int(out.size())), int(out.size()));
  TSeriaEdit back(Head(out), uint32_t(out.size()));
  EXPECT_EQ(back.GetGateNumber(0), TSeriaEdit::kMaxGates);
}

}  // namespace
}  // namespace kst::test
