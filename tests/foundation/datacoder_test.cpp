// The block coder: runs, 4K pieces, keys, check values and key shifts.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/test_paths.h"
#include "foundation/kst_datacoder.h"

namespace {

std::vector<uint8_t> Random(size_t n, unsigned seed) { return kst::test::RandomBytes(n, seed); }

TEST(DataCoder, RoundTripInEveryModeAndLength) {
  const uint8_t key[32] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 11, 12, 13, 14, 15, 16,
                           17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 0};
  for (int mode : {1, 2}) {
    TDataCoder coder;
    EXPECT_EQ(coder.SetKey(key, 32, mode), 32);
    for (size_t n : {16u, 32u, 48u, 1024u, 4096u, 8192u + 16u}) {
      auto plain = Random(n, static_cast<unsigned>(n) + mode);
      auto data = plain;
      ASSERT_EQ(coder.Code(data.data(), static_cast<int>(n)), static_cast<int>(n));
      EXPECT_NE(data, plain) << n;
      ASSERT_EQ(coder.DeCode(data.data(), static_cast<int>(n)), static_cast<int>(n));
      EXPECT_EQ(data, plain) << "mode " << mode << " length " << n;
      data = plain;
      coder.Code4K(data.data(), static_cast<int>(n));
      coder.DeCode4K(data.data(), static_cast<int>(n));
      EXPECT_EQ(data, plain);
    }
  }
}

TEST(DataCoder, OnlyWholeBlocksAreProcessed) {
  TDataCoder coder;
  auto fifteen = Random(15, 1), copy = fifteen;
  EXPECT_EQ(coder.Code(fifteen.data(), 15), 0);
  EXPECT_EQ(coder.DeCode(fifteen.data(), 15), 0);
  EXPECT_EQ(fifteen, copy);
  auto forty = Random(40, 2), before = forty;
  EXPECT_EQ(coder.Code(forty.data(), 40), 32);
  EXPECT_TRUE(std::equal(forty.begin() + 32, forty.end(), before.begin() + 32));
  EXPECT_EQ(coder.Code(nullptr, 64), 0);
}

TEST(DataCoder, PiecesOf4KStartTheScheduleAfresh) {
  TDataCoder coder;
  auto plain = Random(8192, 3);
  auto pieces = plain, halves = plain, whole = plain;
  coder.Code4K(pieces.data(), 8192);
  coder.Code(halves.data(), 4096);
  coder.Code(halves.data() + 4096, 4096);
  coder.Code(whole.data(), 8192);
  EXPECT_EQ(pieces, halves);
  EXPECT_NE(pieces, whole);
  // Every block of a run is coded apart from its neighbours' content.
  auto a = Random(64, 4), b = a;
  b[20] ^= 1;
  coder.Code(a.data(), 64);
  coder.Code(b.data(), 64);
  EXPECT_TRUE(std::equal(a.begin(), a.begin() + 16, b.begin()));
  EXPECT_FALSE(std::equal(a.begin() + 16, a.begin() + 32, b.begin() + 16));
}

TEST(DataCoder, KeysAndCheckValues) {
  TDataCoder coder;
  uint8_t def[32], key[32], got[32];
  EXPECT_EQ(coder.GetKey(def, 32), 1);
  EXPECT_EQ(coder.GetKey(def, 31), 0);
  for (int i = 0; i < 32; ++i) key[i] = static_cast<uint8_t>(i + 1);
  EXPECT_EQ(coder.SetKey(key, 32, 2), 32);
  uint32_t check = coder.CheckCode(nullptr, 0);
  EXPECT_EQ(check, coder.CheckCode(nullptr, 0));
  // A key that begins with 0 keeps the key and the mode.
  uint8_t zero[32] = {0, 5, 5};
  EXPECT_EQ(coder.SetKey(zero, 32, 1), 1);
  EXPECT_EQ(coder.GetKey(got, 32), 2);
  EXPECT_EQ(0, std::memcmp(got, key, 32));
  // Another length restores the default key and keeps the mode.
  EXPECT_EQ(coder.SetKey(key, 16, 1), 1);
  EXPECT_EQ(coder.GetKey(got, 32), 2);
  EXPECT_EQ(0, std::memcmp(got, def, 32));
  TDataCoder other;
  EXPECT_NE(other.CheckCode(nullptr, 0), check);
  // The default key is a setting: a host may replace it.
  uint8_t mine[32];
  std::memset(mine, 0x5A, 32);
  kst::SetDataCoderDefaults(mine, nullptr);
  TDataCoder withSetting;
  withSetting.GetKey(got, 32);
  EXPECT_EQ(0, std::memcmp(got, mine, 32));
  kst::ResetDataCoderDefaults();
  TDataCoder again;
  again.GetKey(got, 32);
  EXPECT_EQ(0, std::memcmp(got, def, 32));
}

TEST(DataCoder, KeyShifts) {
  uint8_t block[16] = {0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80};
  // Right by 1: bit 0 wraps to bit 127, bit 127 moves to 126.
  EXPECT_EQ(TDataCoder::ShiftKey(block, 16, 1), 16);
  EXPECT_EQ(block[0], 0x00);
  EXPECT_EQ(block[15], 0xC0);
  EXPECT_EQ(TDataCoder::ShiftKey(block, 16, -1), 16);
  EXPECT_EQ(block[0], 0x01);
  EXPECT_EQ(block[15], 0x80);
  EXPECT_EQ(TDataCoder::ShiftKey(block, 16, 32), 0);
  EXPECT_EQ(TDataCoder::ShiftKey(block, 16, 0), 0);
  uint32_t words[4] = {1, 2, 3, 4};
  TDataCoder::ShiftKey4(words, 16, 1);
  EXPECT_EQ(words[0], 2u);
  EXPECT_EQ(words[3], 1u);
  TDataCoder::ShiftKey4(words, 16, -1);
  EXPECT_EQ(words[0], 1u);
  EXPECT_EQ(words[3], 4u);
}

}  // namespace
