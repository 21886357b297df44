/*
 * Checks the bit sets of fixed and variable size and the default values and limits of the
 * parameter records. Fixed sets start with their bits set and wrap bit numbers modulo their size,
 * so the tests clear a set before building a pattern in it. A variable set instead ignores numbers
 * outside its buffer, and it owns that buffer until SetMemory lends it another.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "foundation/kst_bitset.h"
#include "foundation/kst_parms.h"

TEST(BitSet, FixedSetsStartFullAndWrapBitNumbers) {
  TBitSet1K set;
  // Check promises only a nonzero result for a set bit, so the tests compare with 0 and not with
  // 1.
  for (int n : {0, 1, 511, 1023}) EXPECT_NE(set.Check(n), 0) << n;
  set.Clear();
  set.Set(1023);
  EXPECT_NE(set.Check(1023), 0);
  EXPECT_EQ(set.Check(0), 0);
  set.Set(1024);  // taken modulo 1024
  EXPECT_NE(set.Check(0), 0);
  // 2047 modulo 1024 is 1023, the bit set above.
  set.Clear(1023 + 1024);
  EXPECT_EQ(set.Check(1023), 0);
  EXPECT_EQ(set.Check(-1), 0);  // -1 is bit 1023 as well

  TBitSet64K big;
  big.Clear();
  big.Set(65535);
  // Bit 65535 lies in byte 65535 / 8 = 8191 as bit 7, hence 0x80: bits are numbered from the low
  // end of each byte.
  EXPECT_EQ(big.Data()[8191], 0x80);
  EXPECT_NE(big.Check(-1), 0);
}

TEST(BitSet, Word32) {
  TBitSet32 set;
  EXPECT_TRUE(set == 0xFFFFFFFFu);
  set.Clear();
  set.Set(3);
  EXPECT_TRUE(set == 8u);
  EXPECT_FALSE(set != 8u);
  set.Set(35);  // modulo 32: bit 3 again
  EXPECT_TRUE(set == 8u);
  uint32_t mask = 0x0Cu;
  set.Or(&mask);
  EXPECT_TRUE(set == 0x0Cu);
  mask = 0x04u;
  set.And(&mask);
  EXPECT_TRUE(set == 0x04u);
  // A null operand leaves the set unchanged.
  set.And(nullptr);
  EXPECT_TRUE(set == 0x04u);
}

TEST(BitSet, AndOrCombineBlocksOfTheSameSize) {
  TBitSet4K a, b;
  a.Clear();
  b.Clear();
  a.Set(5);
  a.Set(4000);
  b.Set(4000);
  b.Set(7);
  TBitSet4K both = a;  // copying copies the bits
  both.And(b.Data());
  EXPECT_EQ(both.Check(5), 0);
  EXPECT_NE(both.Check(4000), 0);
  a.Or(b.Data());
  EXPECT_NE(a.Check(7), 0);
  EXPECT_NE(a.Check(5), 0);
  a.Or(nullptr);
  a.And(nullptr);
  EXPECT_NE(a.Check(5), 0);
}

TEST(BitSet, VariableSizesAndRange) {
  // The size is highest / 8 + 1 bytes, but at least 32. For 100 that gives 13, raised to 32; for
  // 256 it gives 33.
  struct { int highest; int bytes; } cases[] = {{100, 32}, {254, 32}, {255, 32}, {256, 33}, {1023, 128}, {1024, 129}};
  for (auto c : cases) {
    TBitSetVariable set(c.highest);
    EXPECT_EQ(set.Size(), c.bytes) << c.highest;
    EXPECT_EQ(set.IsOwner(), 1);
  }
  // A highest number of 0 allocates nothing. Calls on such a set do nothing, and checks return 0.
  TBitSetVariable none(0);
  EXPECT_EQ(none.Buffer(), nullptr);
  none.Set();
  none.Set(3);
  EXPECT_EQ(none.Check(3), 0);

  TBitSetVariable set(100);
  set.Clear();
  set.Set(300);  // outside the 32 bytes: ignored
  set.Set(-5);
  EXPECT_EQ(set.Check(300), 0);
  EXPECT_EQ(set.Check(-5), 0);
  // The limit is the buffer, not the highest number asked for: 32 bytes hold bits 0 to 255, so 255
  // works in a set made for 100.
  set.Set(255);
  EXPECT_NE(set.Check(255), 0);
  set.Clear(255);
  EXPECT_EQ(set.Check(255), 0);
  set.ChangeSize(1000);
  // 1000 / 8 + 1 = 126.
  EXPECT_EQ(set.Size(), 126);
}

TEST(BitSet, BorrowedMemoryIsNeitherFreedNorResized) {
  unsigned char memory[4] = {0x01, 0, 0, 0x80};
  {
    TBitSetVariable set(100);
    EXPECT_EQ(set.SetMemory(nullptr, 4), 0);
    EXPECT_EQ(set.SetMemory(memory, 0), 0);
    ASSERT_EQ(set.SetMemory(memory, 4), 1);
    EXPECT_EQ(set.IsOwner(), 0);
    EXPECT_NE(set.Check(0), 0);
    // The 0x80 in the last of the four bytes is bit 31, and bit 32 is already outside.
    EXPECT_NE(set.Check(31), 0);
    EXPECT_EQ(set.Check(32), 0);
    set.ChangeSize(5000);
    EXPECT_EQ(set.Size(), 4);
    EXPECT_EQ(set.Buffer(), memory);
    // Writes through to the lender's array: bit 9 is mask 0x02 in byte 1.
    set.Set(9);
    set.Free();
    EXPECT_EQ(set.Buffer(), nullptr);
    EXPECT_EQ(set.IsOwner(), 1);
  }
  const unsigned char expected[4] = {0x01, 0x02, 0, 0x80};
  // Compared after the set is destroyed, so neither Free nor the destructor may touch the borrowed
  // bytes.
  EXPECT_EQ(std::memcmp(memory, expected, 4), 0);
}

TEST(ParameterRecords, Defaults) {
  GRIDPARM grid;
  EXPECT_EQ(grid.Step, 1000.0);
  EXPECT_EQ(grid.Kind, 1);
  EXPECT_EQ(grid.Color, 263172);
  EXPECT_EQ(grid.Thick, 250);
  EXPECT_EQ(grid.Size, 2500);
  EXPECT_EQ(grid.Dash, 0);
  EXPECT_EQ(grid.Solid, 0);

  COMMITOBJECTPARM commit;
  unsigned char zero[sizeof(commit)] = {};
  // Compares the whole record byte by byte, so each field must start as zero.
  EXPECT_EQ(std::memcmp(&commit, zero, sizeof(commit)), 0);

  COMMITOBJECTPARM initial = kst::InitialCommitObjectParm();
  EXPECT_EQ(initial.Precision, 0.000001);
  EXPECT_EQ(initial.MinLength, 0.001);
  EXPECT_EQ(initial.Options[5], 0);
}

TEST(ParameterRecords, SetterRaisesSmallTolerances) {
  COMMITOBJECTPARM given;
  given.Precision = 1e-9;
  given.MinLength = 5.0;
  given.Options[2] = 77;
  COMMITOBJECTPARM set = kst::LimitCommitObjectParm(given);
  // 1e-9 is below the smallest precision and is raised to it, while the length of 5.0 is kept. A
  // negative length is raised in the same way.
  EXPECT_EQ(set.Precision, 0.000001);
  EXPECT_EQ(set.MinLength, 5.0);
  EXPECT_EQ(set.Options[2], 77);
  given.MinLength = -1;
  EXPECT_EQ(kst::LimitCommitObjectParm(given).MinLength, 0.001);
}
