// The block coders: the LZW-type coder against hand-derived vectors and an
// independent reference coder, the matrix delta coder against the runs its
// format gives, and both decoders over damaged streams.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "lzw_reference.h"
#include "raster/kst_compress.h"

using namespace kst;

namespace {

std::vector<uint8_t> Packed(TCompress& c, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> out(data.size() + 16);
  const int n = c.Compress(reinterpret_cast<const char*>(data.data()), int(data.size()),
                           reinterpret_cast<char*>(out.data()), int(out.size()));
  out.resize(size_t(n));
  return out;
}

std::vector<uint8_t> Unpacked(TCompress& c, const std::vector<uint8_t>& packed, size_t size) {
  std::vector<uint8_t> out(std::max(size, packed.size()));
  const int n = c.Decompress(reinterpret_cast<const char*>(packed.data()), int(packed.size()),
                             reinterpret_cast<char*>(out.data()), int(out.size()));
  out.resize(size_t(n));
  return out;
}

// Blocks of many kinds: constant runs, noise, few-symbol text, gradients
// and mixtures, of lengths from 1 to 65536 bytes.
std::vector<uint8_t> GeneratedBlock(std::mt19937& rng, int index) {
  std::uniform_int_distribution<int> lengthPick(1, index % 10 == 0 ? 65536 : 8192);
  const size_t n = size_t(lengthPick(rng));
  std::vector<uint8_t> b(n);
  const int kind = index % 6;
  for (size_t i = 0; i < n; ++i) {
    switch (kind) {
      case 0: b[i] = uint8_t(rng() % 256); break;
      case 1: b[i] = uint8_t(0x80 + rng() % 4); break;
      case 2: b[i] = uint8_t((i / 7) & 0xFF); break;
      case 3: b[i] = uint8_t(rng() % 3 == 0 ? rng() % 256 : 0xFF); break;
      case 4: b[i] = uint8_t("the quick brown fox "[rng() % 20]); break;
      default: b[i] = uint8_t((i * i / 97) ^ (rng() % 2)); break;
    }
  }
  return b;
}

}  // namespace

TEST(LzwCoder, InitialSlotsAndSignedHash) {
  // x = (0xFFFF + signed byte) | 0x800; slot = (x * x mod 2^32) >> 6 & 0xFFF.
  //   0x00: x = 0xFFFF, x^2 = 0xFFFE0001: 0x800.
  //   0x41: x = 0x10040 | 0x800 = 0x10840, x^2 mod 2^32 = 0x10001000: 64.
  //   0x80: x = 0xFF7F, x^2 = 0xFEFF4101: 0x904 = 2308.
  //   0xFF: x = 0xFFFE, x^2 = 0xFFFC0004: slot 0, taken by an earlier
  //   byte; the probe from the end of that chain plus 101 finds 303.
  struct Case {
    uint8_t byte;
    int hash, slot;
  } cases[] = {{0x00, 0x800, 0x800}, {0x41, 64, 64}, {0x80, 2308, 2308}, {0xFF, 0, 303}};
  TCompress c;
  ASSERT_EQ(c.InitTab(), 1);
  for (const Case& k : cases) {
    SCOPED_TRACE(int(k.byte));
    EXPECT_EQ(TCompress::Hash(TCompress::kNone, k.byte), k.hash);
    EXPECT_EQ(c.FindIndex(TCompress::kNone, k.byte), k.slot);
    EXPECT_EQ(c.Predecessors()[k.slot], TCompress::kNone);
    EXPECT_EQ(uint8_t(c.Followers()[k.slot]), k.byte);
  }
  // Bytes from 0x80 hash as negative values: unsigned arithmetic would
  // give another slot.
  for (int b = 0x80; b <= 0xFF; ++b) {
    const uint32_t x = uint32_t((0xFFFF + b) | 0x800);
    const int unsignedHash = int(((x * x) >> 6) & 0xFFF);
    const uint32_t s = uint32_t((0xFFFF + (b - 256)) | 0x800);
    EXPECT_EQ(TCompress::Hash(TCompress::kNone, uint8_t(b)), int(((s * s) >> 6) & 0xFFF));
    if (b == 0x80) {
      EXPECT_NE(TCompress::Hash(TCompress::kNone, uint8_t(b)), unsignedHash);
    }
  }
}

TEST(LzwCoder, SixteenEqualBytesGiveSixCodesInNineBytes) {
  // Codes A, AA, AAA, AAAA, AAAAA, A (1 + 2 + 3 + 4 + 5 + 1 = 16 bytes):
  // slots 64, 324, 2684, 3390, 2196, 64; the last one alone takes two bytes.
  TCompress c;
  const std::vector<uint8_t> data(16, 0x41);
  const std::vector<uint8_t> expect{0x04, 0x01, 0x44, 0xA7, 0xCD, 0x3E, 0x89, 0x40, 0x40};
  EXPECT_EQ(Packed(c, data), expect);
  EXPECT_EQ(Unpacked(c, expect, 16), data);
}

TEST(LzwCoder, AgreesWithTheReferenceCoder) {
  std::mt19937 rng(4242);
  TCompress c;
  int packedCount = 0;
  for (int i = 0; i < 1000; ++i) {
    const std::vector<uint8_t> block = GeneratedBlock(rng, i);
    const std::vector<uint8_t> ours = Packed(c, block);
    const std::vector<uint8_t> theirs = lzwref::Encode(block);
    ASSERT_EQ(ours, theirs) << "block " << i << " of " << block.size() << " bytes";
    if (ours.empty()) continue;
    ++packedCount;
    ASSERT_EQ(Unpacked(c, ours, block.size()), block) << "block " << i;
    std::vector<uint8_t> back;
    ASSERT_TRUE(lzwref::Decode(ours, back));
    ASSERT_EQ(back, block);
  }
  EXPECT_GT(packedCount, 400);
}

TEST(LzwCoder, SizesAndTheFullTable) {
  TCompress c;
  const std::vector<uint8_t> equal(1000, 7);
  EXPECT_LT(Packed(c, equal).size(), 100u);
  EXPECT_FALSE(Packed(c, equal).empty());
  std::mt19937 rng(1);
  std::vector<uint8_t> noise(4096);
  for (auto& b : noise) b = uint8_t(rng());
  EXPECT_TRUE(Packed(c, noise).empty());
  EXPECT_TRUE(Packed(c, {0x41}).empty());
  EXPECT_TRUE(Packed(c, {0x41, 0x41}).empty());  // limit 1 byte

  // A long input of few symbols passes 3840 additions; the table is full
  // (every slot used) and the stream still round-trips.
  std::vector<uint8_t> text(65536);
  for (auto& b : text) b = uint8_t('a' + rng() % 5);
  const std::vector<uint8_t> packed = Packed(c, text);
  ASSERT_FALSE(packed.empty());
  int used = 0;
  for (int s = 0; s < TCompress::kSlots; ++s) used += c.UsedFlags()[s];
  EXPECT_EQ(used, 256 + TCompress::kMaxAdditions);
  EXPECT_EQ(Unpacked(c, packed, text.size()), text);
}

TEST(LzwCoder, RefusedArguments) {
  TCompress c;
  char in[64] = {1}, out[64];
  EXPECT_EQ(c.Compress(nullptr, 10, out, 64), 0);
  EXPECT_EQ(c.Compress(in, 10, nullptr, 64), 0);
  EXPECT_EQ(c.Compress(in, 0, out, 64), 0);
  EXPECT_EQ(c.Compress(in, 64, out, 63), 0);
  EXPECT_EQ(c.Decompress(in, 0, out, 64), 0);
  EXPECT_EQ(c.Decompress(in, 64, out, 32), 0);
  // A one-byte stream has no whole code.
  EXPECT_EQ(c.Decompress(in, 1, out, 64), 0);
}

TEST(LzwCoder, DamagedStreamsStayInTheirBuffers) {
  std::mt19937 rng(99);
  TCompress c;
  std::vector<uint8_t> text(20000);
  for (auto& b : text) b = uint8_t('a' + rng() % 7);
  const std::vector<uint8_t> packed = Packed(c, text);
  ASSERT_FALSE(packed.empty());
  for (int round = 0; round < 400; ++round) {
    std::vector<uint8_t> bad = packed;
    if (round % 3 == 0) bad.resize(1 + rng() % bad.size());
    const int flips = 1 + int(rng() % 8);
    for (int k = 0; k < flips; ++k) bad[rng() % bad.size()] = uint8_t(rng());
    // A small exact output buffer: any write past it is caught.
    const size_t room = std::max(bad.size(), size_t(1 + rng() % 30000));
    std::vector<char> out(room);
    const int n = c.Decompress(reinterpret_cast<const char*>(bad.data()), int(bad.size()), out.data(), int(room));
    ASSERT_GE(n, 0);
    ASSERT_LE(size_t(n), room);
    // The reference decoder refuses the same streams and gives the same
    // bytes; an output buffer one byte short of them is refused.
    std::vector<uint8_t> theirs;
    if (!lzwref::Decode(bad, theirs)) {
      std::vector<char> ample(std::max<size_t>(bad.size(), 1 << 20));
      ASSERT_EQ(c.Decompress(reinterpret_cast<const char*>(bad.data()), int(bad.size()), ample.data(),
                             int(ample.size())),
                0)
          << "round " << round;
      continue;
    }
    if (theirs.size() < bad.size()) continue;  // an output buffer below the stream's length is refused anyway
    std::vector<char> exact(theirs.size());
    ASSERT_EQ(c.Decompress(reinterpret_cast<const char*>(bad.data()), int(bad.size()), exact.data(), int(exact.size())),
              int(theirs.size()))
        << "round " << round;
    ASSERT_EQ(std::memcmp(exact.data(), theirs.data(), theirs.size()), 0) << "round " << round;
    if (theirs.size() > bad.size()) {
      ASSERT_EQ(c.Decompress(reinterpret_cast<const char*>(bad.data()), int(bad.size()), exact.data(),
                             int(exact.size() - 1)),
                0)
          << "round " << round;
    }
  }
  // Cut to one byte.
  std::vector<char> out(64);
  EXPECT_EQ(c.Decompress(reinterpret_cast<const char*>(packed.data()), 1, out.data(), 64), 0);
  // Output that would pass the buffer fails.
  std::vector<char> small(packed.size());
  EXPECT_EQ(c.Decompress(reinterpret_cast<const char*>(packed.data()), int(packed.size()), small.data(),
                         int(small.size())),
            0);
}

namespace {

// Twelve-bit codes packed most significant first, the last byte padded.
std::vector<uint8_t> PackCodes(const std::vector<int>& codes) {
  std::vector<uint8_t> out;
  uint32_t acc = 0;
  int bits = 0;
  for (int code : codes) {
    acc = (acc << 12) | uint32_t(code);
    bits += 12;
    while (bits >= 8) {
      out.push_back(uint8_t(acc >> (bits - 8)));
      bits -= 8;
    }
  }
  if (bits > 0) out.push_back(uint8_t(acc << (8 - bits)));
  return out;
}

}  // namespace

TEST(LzwCoder, HandMadeStreams) {
  // 'A' is slot 64; (64, 'A') is added at 324, (324, 'A') at 2684, so a
  // code the step itself defines stands for the previous string and its
  // first byte. `unused` is a slot the initial table leaves free.
  TCompress c;
  ASSERT_EQ(c.InitTab(), 1);
  int unused = 0;
  while (c.UsedFlags()[unused]) ++unused;
  ASSERT_EQ(c.UsedFlags()[2684], 0);
  struct Case {
    const char* name;
    std::vector<uint8_t> stream;
    int room;
    int result;
    const char* text;
  } cases[] = {
      {"one root", PackCodes({64}), 16, 1, "A"},
      {"the code being defined", PackCodes({64, 324}), 16, 3, "AAA"},
      {"two codes being defined", PackCodes({64, 324, 2684}), 16, 6, "AAAAAA"},
      {"a byte after the last code", [] {
         std::vector<uint8_t> s = PackCodes({64, 324});
         s.push_back(0xFF);
         return s;
       }(), 16, 3, "AAA"},
      {"an unused first code", PackCodes({unused, 64}), 16, 0, ""},
      {"an unused code past the one being defined", PackCodes({64, 2684}), 16, 0, ""},
      {"an unused code later", PackCodes({64, 324, 64, unused}), 16, 0, ""},
      {"exact output", PackCodes({64, 324, 2684}), 6, 6, "AAAAAA"},
      {"output one byte short", PackCodes({64, 324, 2684}), 5, 0, ""},
      {"exact output, a known code last", PackCodes({64, 324, 2684, 324}), 8, 8, "AAAAAAAA"},
      {"output short at a known code", PackCodes({64, 324, 2684, 324}), 7, 0, ""},
      {"one byte", {0x04}, 16, 0, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ASSERT_GE(k.room, int(k.stream.size()));
    // Guard bytes past the output buffer show any write beyond it.
    std::vector<char> out(size_t(k.room) + 32, '#');
    const int n = c.Decompress(reinterpret_cast<const char*>(k.stream.data()), int(k.stream.size()), out.data(), k.room);
    ASSERT_EQ(n, k.result);
    if (n > 0) {
      EXPECT_EQ(std::string(out.data(), size_t(n)), k.text);
    }
    for (size_t at = size_t(k.room); at < out.size(); ++at) ASSERT_EQ(out[at], '#');
  }
}

TEST(LzwCoder, DecodingLeavesTheEncodersTable) {
  // Both sides build the same table: after a decoding the table steps and
  // the table read the entries that encoding the same block made.
  std::mt19937 rng(31);
  TCompress enc, dec;
  for (int i = 0; i < 12; ++i) {
    const std::vector<uint8_t> block = GeneratedBlock(rng, i * 7 + 1);
    const std::vector<uint8_t> packed = Packed(enc, block);
    if (packed.empty()) continue;
    ASSERT_EQ(Unpacked(dec, packed, block.size()), block);
    SCOPED_TRACE(i);
    EXPECT_EQ(std::memcmp(enc.UsedFlags(), dec.UsedFlags(), TCompress::kSlots), 0);
    EXPECT_EQ(std::memcmp(enc.Followers(), dec.Followers(), TCompress::kSlots), 0);
    EXPECT_EQ(std::memcmp(enc.NextLinks(), dec.NextLinks(), TCompress::kSlots * 4), 0);
    EXPECT_EQ(std::memcmp(enc.Predecessors(), dec.Predecessors(), TCompress::kSlots * 4), 0);
    const int code = enc.FindIndex(TCompress::kNone, block[0]);
    ASSERT_EQ(dec.FindIndex(TCompress::kNone, block[0]), code);
    if (block.size() > 1) {
      EXPECT_EQ(dec.FindIndex(code, block[1]), enc.FindIndex(code, block[1]));
    }
  }
}

namespace {

std::vector<char> Values(const std::vector<int32_t>& v) {
  std::vector<char> bytes(v.size() * 4);
  std::memcpy(bytes.data(), v.data(), bytes.size());
  return bytes;
}

std::vector<uint8_t> PackedMtr(TCompress& c, const std::vector<int32_t>& v) {
  const std::vector<char> in = Values(v);
  std::vector<uint8_t> out(in.size());
  const int n = c.CompressMtr(in.data(), int(in.size()), reinterpret_cast<char*>(out.data()), int(out.size()));
  out.resize(size_t(n));
  return out;
}

std::vector<int32_t> UnpackedMtr(TCompress& c, const std::vector<uint8_t>& packed, size_t count) {
  std::vector<int32_t> out(std::max(count, packed.size() / 4 + 1));
  const int n = c.DecompressMtr(reinterpret_cast<const char*>(packed.data()), int(packed.size()),
                                reinterpret_cast<char*>(out.data()), int(out.size() * 4));
  out.resize(size_t(n / 4));
  return out;
}

struct MtrRun {
  int kind, count;
  bool operator==(const MtrRun& o) const { return kind == o.kind && count == o.count; }
};

// The runs of a matrix stream (kind, count), read by their control bytes.
std::vector<MtrRun> Runs(const std::vector<uint8_t>& s) {
  static const int payload2[8] = {0, 0, 1, 2, 3, 4, 6, 8};  // half-bytes per value
  std::vector<MtrRun> runs;
  size_t at = 0;
  while (at < s.size()) {
    const int kind = s[at] & 0xE0;
    int n = s[at++] & 0x1F;
    if (n == 0) n = s[at++] + 32;
    runs.push_back({kind, n});
    at += size_t(payload2[kind >> 5] * n + 1) / 2;
  }
  return runs;
}

}  // namespace

TEST(MatrixCoder, EmptyBlocksPackIntoRunsOf287) {
  TCompress c;
  const std::vector<int32_t> empty(1000, INT32_MIN);
  const std::vector<uint8_t> p = PackedMtr(c, empty);
  const std::vector<uint8_t> expect{0x00, 255, 0x00, 255, 0x00, 255, 0x00, 107};
  EXPECT_EQ(p, expect);
  EXPECT_EQ(UnpackedMtr(c, p, 1000), empty);
}

TEST(MatrixCoder, RisingValuesPackIntoFourBitRuns) {
  TCompress c;
  std::vector<int32_t> v(600);
  for (int k = 0; k < 600; ++k) v[size_t(k)] = 1000 + 3 * k;
  const std::vector<uint8_t> p = PackedMtr(c, v);
  const std::vector<MtrRun> expect{{0x80, 1}, {0x40, 287}, {0x40, 287}, {0x40, 25}};
  EXPECT_EQ(Runs(p), expect);
  ASSERT_EQ(p.size(), 309u);
  EXPECT_EQ(p[0], 0x81);
  EXPECT_EQ(p[1], 0xE8);  // 1000 = 0x3E8: low byte, then the top nibble
  EXPECT_EQ(p[2], 0x03);
  EXPECT_EQ(p[5], 0x33);
  EXPECT_EQ(p.back(), 0x03);  // the odd last difference in a low nibble
  EXPECT_EQ(UnpackedMtr(c, p, 600), v);
}

TEST(MatrixCoder, RunKinds) {
  TCompress c;
  // A jump of 10,000,000 takes a 32-bit run.
  std::vector<int32_t> jump(100, 7);
  jump[50] = 10000007;
  const std::vector<uint8_t> p = PackedMtr(c, jump);
  bool found = false;
  for (const MtrRun& r : Runs(p)) found = found || r.kind == 0xE0;
  EXPECT_TRUE(found);
  EXPECT_EQ(UnpackedMtr(c, p, 100), jump);
  // Equal values: the first in a 4-bit run, every following one a run of
  // kind 0x20 with a single value.
  const std::vector<int32_t> same(40, 7);
  const std::vector<MtrRun> runs = Runs(PackedMtr(c, same));
  ASSERT_EQ(runs.size(), 40u);
  EXPECT_EQ(runs[0], (MtrRun{0x40, 1}));
  for (size_t k = 1; k < runs.size(); ++k) EXPECT_EQ(runs[k], (MtrRun{0x20, 1}));
  // Every width of difference and empties inside wider runs round-trip.
  std::mt19937 rng(5);
  for (int round = 0; round < 200; ++round) {
    std::vector<int32_t> v(1 + rng() % 2000);
    int32_t x = int32_t(rng());
    const int spread[] = {3, 100, 2000, 30000, 8000000, 2000000000};
    for (auto& e : v) {
      if (rng() % 11 == 0) {
        e = INT32_MIN;
        continue;
      }
      const int s = spread[rng() % (round % 6 + 1)];
      x = int32_t(uint32_t(x) + uint32_t(int64_t(rng() % uint64_t(2 * int64_t(s) + 1)) - s));
      if (x == INT32_MIN) x = 0;
      e = x;
    }
    const std::vector<uint8_t> packed = PackedMtr(c, v);
    if (!packed.empty()) {
      ASSERT_EQ(UnpackedMtr(c, packed, v.size()), v) << "round " << round;
    }
  }
}

TEST(MatrixCoder, AWrapToTheEmptyMarkIsStoredRaw) {
  // 1, then 1 + 0x80000000: the 32-bit difference is exactly the empty
  // mark, which would read back as an empty element.
  TCompress c;
  std::vector<int32_t> v(64, 1);
  v[10] = INT32_MIN + 1;
  EXPECT_TRUE(PackedMtr(c, v).empty());
  // One step off the mark packs and reads back.
  v[10] = INT32_MIN + 2;
  const std::vector<uint8_t> p = PackedMtr(c, v);
  ASSERT_FALSE(p.empty());
  EXPECT_EQ(UnpackedMtr(c, p, v.size()), v);
}

TEST(MatrixCoder, DamagedAndRefusedStreams) {
  TCompress c;
  char out[4096];
  const std::vector<uint8_t> truncatedCount{0x40};              // a count byte missing
  const std::vector<uint8_t> shortPayload{0x45, 0x33};          // 5 nibbles need 3 bytes
  const std::vector<uint8_t> shortWide{0xE1, 1, 2, 3};           // 4 bytes needed
  const std::vector<uint8_t> pastOut{0x00, 255, 0x00, 255, 0x00, 255, 0x00, 255};  // 1148 values
  EXPECT_EQ(c.DecompressMtr(reinterpret_cast<const char*>(truncatedCount.data()), 1, out, 4096), 0);
  EXPECT_EQ(c.DecompressMtr(reinterpret_cast<const char*>(shortPayload.data()), 2, out, 4096), 0);
  EXPECT_EQ(c.DecompressMtr(reinterpret_cast<const char*>(shortWide.data()), 4, out, 4096), 0);
  EXPECT_EQ(c.DecompressMtr(reinterpret_cast<const char*>(pastOut.data()), 8, out, 4096), 0);
  EXPECT_EQ(c.DecompressMtr(out, 8, out, 4096), 0);
  EXPECT_EQ(c.CompressMtr(out, 3, out + 8, 100), 0);
  std::mt19937 rng(17);
  std::vector<int32_t> v(1024);
  for (size_t k = 0; k < v.size(); ++k) v[k] = int32_t(k * k % 5000);
  const std::vector<uint8_t> packed = PackedMtr(c, v);
  ASSERT_FALSE(packed.empty());
  for (int round = 0; round < 400; ++round) {
    std::vector<uint8_t> bad = packed;
    bad.resize(1 + rng() % bad.size());
    for (int k = 0; k < 4; ++k) bad[rng() % bad.size()] = uint8_t(rng());
    std::vector<char> room(std::max<size_t>(bad.size(), 4 * (1 + rng() % 1500)));
    const int n = c.DecompressMtr(reinterpret_cast<const char*>(bad.data()), int(bad.size()), room.data(),
                                  int(room.size()));
    ASSERT_LE(size_t(n), room.size());
  }
}
