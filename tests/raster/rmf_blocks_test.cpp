// The block pool of a container file: slot reuse by use stamps, write-back
// of changed slots, placement of rewritten blocks, reads of packed blocks
// into a caller's buffers, damaged block tables, and the element access
// over it (points, lines, heights, frames, triangle interpolation).
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "common/test_paths.h"
#include "raster/kst_rmf.h"
#include "raster/rmf_fixture.h"
#include "render/kst_paint_control.h"

using kst::TRmf;
using kst::test::ScratchDir;
using rmftest::Wide;

namespace {

// An 8-bit raster of 5 x 2 blocks of 256 x 256 elements (the last column
// 44 wide, the last row 100 high).
void MakeRaster(TRmf& rmf, const std::string& path, int compress = 0) {
  ASSERT_EQ(rmf.Create(Wide(path).c_str(), 4 * 256 + 44, 356, 8, 1, 0, 1, nullptr), 1);
  rmf.Label(kst::kLabelRsw);
  rmf.CompressNumber(compress);
  ASSERT_EQ(rmf.BlockColumnCount(), 5);
  ASSERT_EQ(rmf.BlockStringCount(), 2);
}

std::vector<char> Pattern(int size, int seed) {
  std::vector<char> b(static_cast<size_t>(size));
  for (int i = 0; i < size; ++i) b[size_t(i)] = char((i / 64 + seed) & 0xFF);
  return b;
}

std::vector<char> Noise(int size, int seed) {
  std::mt19937 rng{uint32_t(seed)};
  std::vector<char> b(static_cast<size_t>(size));
  for (auto& c : b) c = char(rng());
  return b;
}

}  // namespace

TEST(RmfPool, FifthBlockEvictsTheSmallestStampAfterWritingIt) {
  ScratchDir dir("rmf_pool");
  TRmf rmf;
  MakeRaster(rmf, dir.file("pool.rsw"));
  ASSERT_EQ(rmf.AllocateBuffer(4), 4);
  // Blocks 0..3 of row 0 are created in the four slots; block 0 is used
  // last but one, block 1 has the smallest stamp.
  for (int c = 0; c < 4; ++c) {
    char* b = rmf.GetBlockAddressAndCreate(0, c);
    ASSERT_NE(b, nullptr) << c;
    std::memset(b, 10 + c, 256 * 256);
  }
  ASSERT_NE(rmf.GetBlockAddress(0, 0), nullptr);
  for (int s = 0; s < 4; ++s) EXPECT_EQ(rmf.SlotChanged(s), 1);
  EXPECT_EQ(rmf.BlockLength(1), 0u);
  const int victim = 1;  // the slot of block 1
  ASSERT_EQ(rmf.SlotBlock(victim), 1);
  // A fifth block takes slot 1; block 1 is written to the file first.
  ASSERT_NE(rmf.GetBlockAddressAndCreate(1, 0), nullptr);
  EXPECT_EQ(rmf.SlotBlock(victim), 5);
  EXPECT_EQ(rmf.BlockLength(1), 65536u);
  EXPECT_NE(rmf.BlockOffset(1), 0u);
  EXPECT_EQ(rmf.BlockLength(2), 0u);  // still in its slot
  // Reading block 1 back gives what was written.
  std::vector<char> back(65536);
  ASSERT_EQ(rmf.ReadBlock(0, 1, back.data(), int(back.size())), back.data());
  EXPECT_EQ(back[0], 11);
  EXPECT_EQ(back[65535], 11);
  EXPECT_EQ(rmf.SaveBuffer(), 1);
  for (int s = 0; s < 4; ++s) EXPECT_EQ(rmf.SlotChanged(s), 0);
}

TEST(RmfPool, LockedSlotsAreNotChosenAndStampsRestart) {
  ScratchDir dir("rmf_pool_lock");
  TRmf rmf;
  MakeRaster(rmf, dir.file("lock.rsw"));
  ASSERT_EQ(rmf.AllocateBuffer(2), 2);
  for (int c = 0; c < 3; ++c) {
    std::vector<char> data = Pattern(256 * 256, c);
    ASSERT_EQ(rmf.WriteBlock(0, c, data.data(), int(data.size())), 65536);
  }
  ASSERT_NE(rmf.GetBlockAddress(0, 0), nullptr);  // slot 0
  ASSERT_NE(rmf.GetBlockAddress(0, 1), nullptr);  // slot 1
  rmf.LockBlock(0);
  ASSERT_NE(rmf.GetBlockAddress(0, 2), nullptr);  // slot 0 is older but locked
  EXPECT_EQ(rmf.SlotBlock(0), 0);
  EXPECT_EQ(rmf.SlotBlock(1), 2);
  EXPECT_EQ(rmf.UnLockBlocks(), 2);
  // Near the limit every stamp restarts: the next current slot gets 1,
  // the others 0.
  rmf.UseCounter(TRmf::kStampLimit);
  ASSERT_NE(rmf.GetBlockAddress(0, 0), nullptr);
  EXPECT_EQ(rmf.UseCounter(), 1);
  EXPECT_EQ(rmf.SlotStamp(0), 1);
  EXPECT_EQ(rmf.SlotStamp(1), 0);
  // A hit on the current slot changes nothing.
  ASSERT_NE(rmf.GetBlockAddress(0, 0), nullptr);
  EXPECT_EQ(rmf.UseCounter(), 1);
}

TEST(RmfPool, PlacementInPlaceAndAtTheEnd) {
  ScratchDir dir("rmf_place");
  TRmf rmf;
  MakeRaster(rmf, dir.file("place.rsw"), 1);
  // Noise does not pack below 80 %: stored raw.
  std::vector<char> noise = Noise(65536, 3);
  ASSERT_EQ(rmf.WriteBlock(0, 0, noise.data(), 65536), 65536);
  const uint32_t first = rmf.BlockOffset(0);
  // A pattern packs: written in place over the raw bytes.
  std::vector<char> smooth = Pattern(65536, 1);
  const int packed = rmf.WriteBlock(0, 0, smooth.data(), 65536);
  ASSERT_GT(packed, 0);
  EXPECT_LT(packed, 65536 * 8 / 10);
  EXPECT_EQ(rmf.BlockOffset(0), first);
  // Noise again no longer fits the packed size: appended at the end.
  const uint32_t end = rmf.FactorFileLength();
  ASSERT_EQ(rmf.WriteBlock(0, 0, noise.data(), 65536), 65536);
  EXPECT_EQ(rmf.BlockOffset(0), end);
  // Packed blocks read back through the pool and into caller buffers.
  ASSERT_EQ(rmf.WriteBlock(0, 1, smooth.data(), 65536), packed);
  char* pooled = rmf.GetBlockAddress(0, 1);
  ASSERT_NE(pooled, nullptr);
  EXPECT_EQ(std::memcmp(pooled, smooth.data(), 65536), 0);
  std::vector<char> mine(65536), room(packed);
  ASSERT_EQ(rmf.ReadBlock(0, 1, mine.data(), 65536, room.data(), packed), mine.data());
  EXPECT_EQ(mine, smooth);
  // Survives saving and reopening.
  ASSERT_NE(rmf.Save(0), 0);
  rmf.Close();
  TRmf again;
  ASSERT_EQ(again.Open(Wide(dir.file("place.rsw")).c_str()), 1);
  ASSERT_EQ(again.ReadBlockDesc(), 1);
  char* b = again.GetBlockAddress(0, 1);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(std::memcmp(b, smooth.data(), 65536), 0);
}

TEST(RmfPool, MissingAndRefusedBlocks) {
  ScratchDir dir("rmf_missing");
  TRmf rmf;
  MakeRaster(rmf, dir.file("missing.rsw"));
  rmf.Error(0);
  EXPECT_EQ(rmf.GetBlockAddress(1, 1), nullptr);
  EXPECT_EQ(rmf.Error(), 0);
  EXPECT_EQ(rmf.GetBlockAddress(2, 0), nullptr);
  EXPECT_EQ(rmf.Error(), 60040);
  EXPECT_EQ(rmf.GetBlockAddress(0, -1), nullptr);
  std::vector<char> data(65536, 1);
  EXPECT_EQ(rmf.WriteBlock(0, 0, data.data(), 65537), 0);
  EXPECT_EQ(rmf.Error(), 60040);
  EXPECT_EQ(rmf.WriteBlock(0, 0, nullptr, 10), 0);
  EXPECT_EQ(rmf.WriteBlock(0, 5, data.data(), 10), 0);
  // The last column holds 44 x 256 elements.
  EXPECT_EQ(rmf.RawBlockSize(0, 4), 44 * 256);
  EXPECT_EQ(rmf.RawBlockSize(1, 4), 44 * 100);
  ASSERT_EQ(rmf.WriteBlock(0, 0, data.data(), 65536), 65536);
  rmf.Save(0);
  rmf.Close();
  // Read only: a never-written block cannot be created.
  TRmf ro;
  ASSERT_EQ(ro.Open(Wide(dir.file("missing.rsw")).c_str(), 0x80000000u), 1);
  ASSERT_EQ(ro.ReadBlockDesc(), 1);
  EXPECT_EQ(ro.GetBlockAddressAndCreate(1, 1), nullptr);
  EXPECT_EQ(ro.Error(), 60004);
  EXPECT_NE(ro.GetBlockAddressAndCreate(0, 0), nullptr);
  EXPECT_EQ(ro.WriteBlock(0, 0, data.data(), 65536), 0);
}

TEST(RmfPool, DamagedBlockTables) {
  ScratchDir dir("rmf_damaged");
  TRmf rmf;
  MakeRaster(rmf, dir.file("damaged.rsw"), 1);
  std::vector<char> smooth = Pattern(65536, 2);
  const int packed = rmf.WriteBlock(0, 0, smooth.data(), 65536);
  ASSERT_GT(packed, 0);
  const uint32_t offset = rmf.BlockOffset(0);
  struct Case {
    const char* what;
    uint32_t length;
    int code;
  } cases[] = {
      {"stored size beyond the decode buffer", 65536 + 16 + 4096 + 1, 60005},
      {"stored size past the end of the file", 65000, 60003},
      {"cut to one byte", 1, 60005},
      {"cut in half", uint32_t(packed / 2), 60005},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rmf.ClearBuffer();
    rmf.BlockLength(0, c.length);
    rmf.Error(0);
    EXPECT_EQ(rmf.GetBlockAddress(0, 0), nullptr);
    EXPECT_EQ(rmf.Error(), c.code);
    // An unreadable stored block is not replaced by a fresh one.
    EXPECT_EQ(rmf.GetBlockAddressAndCreate(0, 0), nullptr);
  }
  // A caller's buffer smaller than the raw block is not written into: the
  // pool takes the block instead.
  rmf.BlockLength(0, uint32_t(packed));
  std::vector<char> small(size_t(packed) + 8, 'x');
  char* got = rmf.ReadBlock(0, 0, small.data(), int(small.size()));
  ASSERT_NE(got, nullptr);
  EXPECT_NE(got, small.data());
  EXPECT_EQ(small.back(), 'x');
  // A caller's packed room smaller than the stored size fails.
  std::vector<char> out(65536), room(10);
  EXPECT_EQ(rmf.ReadBlock(0, 0, out.data(), 65536, room.data(), 10), nullptr);
  EXPECT_EQ(rmf.Error(), 60005);
  // Without compression a packed size is a read fault.
  rmf.CompressNumber(0);
  rmf.ClearBuffer();
  EXPECT_EQ(rmf.GetBlockAddress(0, 0), nullptr);
  EXPECT_EQ(rmf.Error(), 60003);
  // Corrupted packed bytes never write outside the slot.
  rmf.CompressNumber(1);
  std::mt19937 rng(8);
  for (int round = 0; round < 50; ++round) {
    std::vector<char> bad(static_cast<size_t>(packed));
    ASSERT_EQ(rmf.ReadFile(offset, bad.data(), packed, 0), packed);
    for (int k = 0; k < 6; ++k) bad[rng() % bad.size()] = char(rng());
    std::vector<char> mine(65536), packedRoom(bad);
    rmf.ReadBlock(0, 0, mine.data(), 65536, packedRoom.data(), int(packedRoom.size()));
  }
}

TEST(RmfPool, ThePaintControlReadsThroughTheBlockSource) {
  ScratchDir dir("rmf_source");
  TRmf rmf;
  MakeRaster(rmf, dir.file("source.rsw"), 1);
  std::vector<char> a = Pattern(65536, 5), b = Pattern(65536, 9);
  ASSERT_GT(rmf.WriteBlock(0, 2, a.data(), 65536), 0);
  ASSERT_GT(rmf.WriteBlock(0, 3, b.data(), 65536), 0);
  kst::TPaintControl paint;
  char* first = paint.GetRmfCommonBlock(&rmf, 0, 2);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(std::memcmp(first, a.data(), 65536), 0);
  char* second = paint.GetRmfCommonBlock(&rmf, 0, 3);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(std::memcmp(second, b.data(), 65536), 0);
  EXPECT_EQ(paint.GetRmfCommonBlock(&rmf, 0, 2), first);
  EXPECT_EQ(paint.GetRmfCommonBlock(&rmf, 0, 0), nullptr);  // never written
  EXPECT_EQ(rmf.SlotCount(), 4);                             // the packed bytes went to the paint buffers
  EXPECT_EQ(rmf.SlotBlock(0), -1);
}
