// Whole-image operations through the exported functions: frames of
// elements per width, turned frames, writes by a mask, value ranges, the
// south-west block and colour flags.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/test_paths.h"
#include "kstmap/rmfblocks.h"
#include "raster/kst_rmf.h"
#include "raster/rmf_fixture.h"

using kst::TRmf;
using kst::test::ScratchDir;
using rmftest::Wide;

namespace {

HRMF H(TRmf& rmf) { return reinterpret_cast<HRMF>(&rmf); }

void Make(TRmf& rmf, const std::string& path, int width, int height, int bits, uint32_t label) {
  ASSERT_EQ(rmf.Create(Wide(path).c_str(), width, height, bits, 1, 0, 1, nullptr), 1);
  rmf.Label(label);
}

}  // namespace

TEST(RmfFrames, FourBitFramesSwapTheirNibbles) {
  ScratchDir dir("rmf_frames4");
  TRmf rmf;
  Make(rmf, dir.file("f.rsw"), 16, 2, 4, kst::kLabelRsw);
  for (int c = 0; c < 16; ++c) ASSERT_EQ(rmf.PutPoint(c, 0, c), 1);
  char buffer[8] = {};
  EXPECT_EQ(rmfGetFrame(H(rmf), buffer, 3, 0, 4, 1, 0), 0);
  EXPECT_EQ(rmf.Error(), 60040);
  ASSERT_EQ(rmfGetFrame(H(rmf), buffer, 4, 0, 5, 1, 0), 1);
  // Six columns 4..9: even element in the high nibble.
  EXPECT_EQ((unsigned char)buffer[0], 0x45);
  EXPECT_EQ((unsigned char)buffer[1], 0x67);
  EXPECT_EQ((unsigned char)buffer[2], 0x89);
  // Wholly outside: 0 with 60040 and the buffer filled with the empty value.
  rmf.PseudoCode(3);
  std::memset(buffer, 0, sizeof buffer);
  EXPECT_EQ(rmfGetFrame(H(rmf), buffer, 100, 100, 4, 1, 0), 0);
  EXPECT_EQ(rmf.Error(), 60040);
  EXPECT_EQ((unsigned char)buffer[0], 0x33);
}

TEST(RmfFrames, OneBitFramesSetTheBitsPastTheWidth) {
  ScratchDir dir("rmf_frames1");
  TRmf rmf;
  Make(rmf, dir.file("f.rsw"), 32, 3, 1, kst::kLabelRsw);
  for (int c = 0; c < 32; ++c) ASSERT_EQ(rmf.PutPoint(0, 1, c), 1);
  char buffer[2 * 3] = {};
  ASSERT_EQ(rmfGetFrame(H(rmf), buffer, 0, 1, 13, 3, 2), 1);  // 13 columns copied as 16
  EXPECT_EQ((unsigned char)buffer[0], 0x00);
  EXPECT_EQ((unsigned char)buffer[1], 0x07);  // the low three bits set
  // The third buffer row lies outside the image: the empty value, no bits
  // set; the second received data.
  EXPECT_EQ((unsigned char)buffer[3], 0x07);
  EXPECT_EQ((unsigned char)buffer[5], 0x00);
}

TEST(RmfFrames, MissingBlocksOfAMatrixKeepTheEmptyValue) {
  ScratchDir dir("rmf_frames_m");
  TRmf rmf;
  Make(rmf, dir.file("m.mtw"), 300, 10, 16, kst::kLabelMtw);  // two block columns
  rmf.PseudoCode(-32767);
  ASSERT_EQ(rmf.PutPoint(500, 0, 0), 1);
  std::vector<int16_t> frame(300 * 2);
  ASSERT_EQ(rmfGetFrame(H(rmf), reinterpret_cast<char*>(frame.data()), 0, 0, 300, 2, 0), 1);
  EXPECT_EQ(frame[0], 500);
  EXPECT_EQ(frame[299], -32767);  // second block never written
}

TEST(RmfFrames, TurnedFramesAndMasks) {
  ScratchDir dir("rmf_turn");
  TRmf rmf;
  Make(rmf, dir.file("t.rsw"), 8, 8, 24, kst::kLabelRsw);
  ASSERT_EQ(rmf.PutPoint(0x00112233, 2, 0), 1);
  std::vector<int32_t> colours(4 * 2, -1);
  EXPECT_EQ(rmfGetFrameTurn(H(rmf), colours.data(), 1, 2, 0, 0, 0, 3), 0);
  EXPECT_EQ(rmfGetFrameTurn(H(rmf), nullptr, 4, 2, 0, 0, 0, 3), 0);
  // A line from (2, 0) to (3, 3): steps 1/3 row and 1 column, coordinates
  // rounded up by half a step's sign; the first sample is element (2, 0).
  ASSERT_EQ(rmfGetFrameTurn(H(rmf), colours.data(), 4, 2, 2, 0, 3, 3), 1);
  EXPECT_EQ(uint32_t(colours[0]), 0x00332211u);  // bytes 0 and 2 exchanged
  EXPECT_EQ(colours[1], 0);
  // Outside the image: 0.
  ASSERT_EQ(rmfGetFrameTurn(H(rmf), colours.data(), 4, 2, -20, 0, -20, 3), 1);
  EXPECT_EQ(colours[0], 0);

  TRmf bits;
  Make(bits, dir.file("b.rsw"), 64, 8, 1, kst::kLabelRsw);
  const char mask[8] = {};
  EXPECT_EQ(rmfPutBlockByMask(H(bits), 0, 0, mask, 7, 8, 1, 1), 0);
  EXPECT_EQ(bits.Error(), 60040);
  bits.PseudoCode(0);
  EXPECT_GT(rmfPutBlockByMask(H(bits), 0, 0, mask, 8, 8, 1, 1), 0);
  const char* block = bits.GetBlockAddress(0, 0);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ((unsigned char)block[0], 0xFF);
  EXPECT_EQ((unsigned char)block[1], 0x00);
}

TEST(RmfFrames, RangesSouthWestBlocksAndColourFlags) {
  ScratchDir dir("rmf_range");
  TRmf m;
  Make(m, dir.file("r.mtw"), 4, 4, 16, kst::kLabelMtw);
  m.PseudoCode(-32767);
  m.Minimum(10);
  m.Maximum(10);
  const int16_t values[4] = {-32767, 5, 40, -32767};
  ASSERT_EQ(rmfSetFrameRange(H(m), reinterpret_cast<const char*>(values), 2, 2, 1), 1);
  EXPECT_EQ(m.Minimum(), 5);
  EXPECT_EQ(m.Maximum(), 40);
  EXPECT_EQ(rmfSetFrameRange(H(m), reinterpret_cast<const char*>(values), 2, 2, 0), 0);
  // 8-bit matrix values are unsigned: 200 widens the range to 200.
  TRmf b;
  Make(b, dir.file("r8.mtw"), 4, 4, 8, kst::kLabelMtw);
  b.PseudoCode(0);
  b.Minimum(10);
  b.Maximum(10);
  const unsigned char bytes[2] = {200, 3};
  ASSERT_EQ(rmfSetFrameRange(H(b), reinterpret_cast<const char*>(bytes + 1), 1, 2, -1), 1);
  EXPECT_EQ(b.Maximum(), 200);
  EXPECT_EQ(b.Minimum(), 3);

  // Blocks at (block row from the bottom 2, column 0) and (0, 3): the first.
  TRmf r;
  Make(r, dir.file("sw.rsw"), 4 * 256, 3 * 256, 8, kst::kLabelRsw);
  std::vector<char> data(65536, 1);
  ASSERT_GT(r.WriteBlock(0, 0, data.data(), 65536), 0);  // from the bottom: 2
  ASSERT_GT(r.WriteBlock(2, 3, data.data(), 65536), 0);  // from the bottom: 0, column 3
  RMFBLOCK block{};
  ASSERT_EQ(rmfWhereSouthWestBlock(H(r), &block), 1);
  EXPECT_EQ(block.FirstString, 0u);
  EXPECT_EQ(block.FirstColumn, 0u);
  EXPECT_EQ(block.LastString, 255u);
  EXPECT_EQ(block.LastColumn, 255u);
  double x = 0, y = 0;
  ASSERT_EQ(rmfWhereSouthWestBlockPlane(H(r), &x, &y), 1);
  EXPECT_DOUBLE_EQ(x, r.LocationX() + (768 - 255 - 1) * r.MeterInElementX());

  // A 24-bit raster refuses visible-colour flags and leaves the buffer.
  TRmf c;
  Make(c, dir.file("c.rsw"), 4, 4, 24, kst::kLabelRsw);
  char flags[4] = {9, 9, 9, 9};
  EXPECT_EQ(rmfGetVisibleColors(H(c), flags, 4), 0);
  EXPECT_EQ(flags[0], 9);
  TRmf p;
  Make(p, dir.file("p.rsw"), 4, 4, 8, kst::kLabelRsw);
  const char hide[4] = {0, 2, 0, 1};
  EXPECT_EQ(rmfSetInvisibleColors(H(p), hide, 4), 2);
  EXPECT_EQ(rmfGetInvisibleColors(H(p), flags, 4), 2);
  EXPECT_EQ(flags[1], 1);
  EXPECT_EQ(rmfGetVisibleColors(H(p), flags, 4), 2);
  EXPECT_EQ(flags[1], 0);
  EXPECT_EQ(flags[2], 1);
  EXPECT_EQ(rmfGetFrame(0, flags, 0, 0, 1, 1, 0), 0);
}
