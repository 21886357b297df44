#include "classifier/kst_rsc_turn_param.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "kstmap.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Writes a parameter block field by field in one byte order. Raw fields
// are those the turn must leave alone (texts, patterns, blocks of functions
// that are not turned): they are the same bytes in both orders.
class Rec {
 public:
  explicit Rec(bool big) : big_(big) {}
  Rec& U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) b_.push_back(uint8_t(v >> (big_ ? 24 - 8 * i : 8 * i)));
    return *this;
  }
  Rec& U16(uint16_t v) {
    for (int i = 0; i < 2; ++i) b_.push_back(uint8_t(v >> (big_ ? 8 - 8 * i : 8 * i)));
    return *this;
  }
  Rec& Words(int n, uint32_t first) {
    for (int i = 0; i < n; ++i) U32(first + 0x01010101u * i);
    return *this;
  }
  Rec& Raw(size_t n, uint8_t seed) {
    for (size_t i = 0; i < n; ++i) b_.push_back(uint8_t(seed + 7 * i));
    return *this;
  }
  Rec& Raw(const Bytes& bytes) {
    b_.insert(b_.end(), bytes.begin(), bytes.end());
    return *this;
  }
  // An element head {u16 length, u16 function} and its parameters.
  Rec& Element(uint16_t function, const Bytes& parameters) {
    U16(uint16_t(parameters.size() + 4)).U16(function);
    return Raw(parameters);
  }
  // Stores the record's length at `at` (the first word by default).
  Bytes Done(size_t at = 0) {
    Rec len(big_);
    len.U32(uint32_t(b_.size()));
    std::memcpy(b_.data() + at, len.b_.data(), 4);
    return b_;
  }
  Bytes Plain() const { return b_; }

 private:
  bool big_;
  Bytes b_;
};

Bytes Text(bool big) {
  Rec r(big);
  r.Words(4, 0x11223344).U16(700).Raw(2, 1).U16(0x1018).U16(3).Raw(8, 9);
  return r.Plain();
}

Bytes MultiMark(bool big, int count) {
  Rec r(big);
  r.U32(0).U32(count).U32(8000).U32(750).U32(1250);
  for (int i = 0; i < count; ++i) r.U32(0xF000000D + i).Raw(128, uint8_t(i));
  return r.Done();
}

Bytes Vector(bool big) {
  Rec r(big);
  r.U32(0).Words(9, 0x00010203).Raw(8, 40).U32(6000).U32(5);
  auto subject = [&](uint8_t kind, uint8_t image, const Bytes& parms, int points) {
    r.Raw({kind, image}).U16(uint16_t(parms.size())).Raw(parms).U32(points);
    for (int i = 0; i < points; ++i) r.U32(100 * i + 1).U32(0x00020000 + i);
  };
  subject(1, 128, Rec(big).U32(0xF0000001).U32(250).Plain(), 3);
  subject(1, 129, Rec(big).Words(4, 0x0A0B0C0D).Plain(), 2);
  subject(2, 135, Rec(big).U32(0x00FF0000).Plain(), 4);
  {
    Rec t(big);
    t.Raw(Text(big)).U32(9999).Raw(32, 'a');
    subject(1, 160, t.Plain(), 2);
  }
  // Another image: only its colour word is turned.
  subject(1, 50, Rec(big).U32(0x00123456).Raw(4, 77).Plain(), 1);
  return r.Done();
}

Bytes DrawList(bool big, bool nested);

// A sample block of every function that is turned, in either byte order.
Bytes Sample(int f, bool big) {
  Rec r(big);
  switch (f) {
    case 128: case 253: return r.Words(2, 0xA1B2C3D4).Plain();
    case 135: case 249: case 251: case 252: case 254: return r.Words(1, 0xA1B2C3D4).Plain();
    case 140: case 162: case 163: case 164: return r.Words(3, 0xA1B2C3D4).Plain();
    case 129: case 167: return r.Words(4, 0xA1B2C3D4).Plain();
    case 154: return r.Words(2, 0xA1B2C3D4).Plain();
    case 148: case 168: return r.Words(5, 0xA1B2C3D4).Plain();
    case 169: return r.Words(7, 0xA1B2C3D4).Plain();
    case 142: return Text(big);
    case 152: return r.Raw(Text(big)).Raw(32, 'F').Plain();
    case 151: return r.Raw(Text(big)).Raw(32, 'F').Words(7, 0x01000002).Plain();
    case 160: return r.Raw(Text(big)).U32(31001).Raw(32, 'T').Plain();
    case 143: return MultiMark(big, 2);
    case 144: return r.U16(0x5A5A).Raw(2, 1).Raw(MultiMark(big, 1)).Plain();
    case 170: return r.Words(3, 0x00000032).Raw(MultiMark(big, 2)).Plain();
    case 146:
      r.U32(0).U32(1500);
      r.Element(128, Sample(128, big));
      r.Element(30, Rec(false).Words(3, 0x01020304).Plain());  // passed over
      r.Element(149, Vector(big));
      r.Element(127, {});
      return r.Done();
    case 147: return DrawList(big, true);
    case 149: case 156: case 161: return Vector(big);
    case 150:
      r.U32(0).U32(60).Words(13, 0x00000100).U32(1).U32(2);
      r.Element(142, Text(big));
      r.Element(128, Sample(128, big));
      return r.Done();
    case 153: return r.U32(0).U32(45).U32(3000).U32(129).Raw(Sample(129, big)).Done();
    case 166: return r.U32(0).U32(135).U32(3000).U32(128).U32(-700).Raw(Sample(128, big)).Done();
    case 155: return r.U32(0).U16(0xA5A5).Raw(2, 1).U32(5000).U32(6000).U32(0).Raw(Vector(big)).Done();
    case 157:
      r.U32(0).Words(6, 0x00000400).Raw({255, 0, 0, 0});
      r.Element(128, Sample(128, big));
      r.Element(127, Rec(false).U32(0x01020304).Plain());  // passed over
      for (int i = 0; i < 4; ++i) r.Element(127, {});
      r.Element(149, Vector(big));
      return r.Done();
    case 158: {
      r.U32(0).U32(3).U32(1).U32(250).U32(0);
      Bytes line = Sample(128, big), mark = Sample(151, big);
      r.U32(12 + uint32_t(line.size())).U32(128).U32(2000).Raw(line);
      r.U32(12).U32(127).U32(500);
      r.U32(12 + uint32_t(mark.size())).U32(151).U32(1500).Raw(mark);
      return r.Done();
    }
    case 159: return r.U32(0).U32(-1200).Element(129, Sample(129, big)).Done();
    case 165: return r.U32(0).U32(2).Raw(260, 'p').Words(7, 0x00001000).Raw(16, 3).Plain();
    case 250: return r.U32(0).U32(7).U32(3).U32(44).Raw(DrawList(big, false)).Done();
    default: return {};
  }
}

Bytes DrawList(bool big, bool nested) {
  Rec r(big);
  r.U32(0x7FFF7FFE).U32(0).U16(nested ? 5 : 3).U16(1);
  r.Element(128, Sample(128, big));
  r.Element(142, Text(big));
  r.Element(149, Vector(big));
  if (nested) {
    // A function that is not turned keeps its bytes in both orders.
    r.Element(130, Rec(false).Words(6, 0x0D0C0B0A).Plain());
    r.Element(147, DrawList(big, false));
  }
  return r.Done(4);
}

std::vector<int> TurnedFunctions() {
  std::vector<int> all;
  for (int f = 0; f < 300; ++f)
    if (kst::IsTurnedSignFunction(f)) all.push_back(f);
  return all;
}

TEST(TurnParam, EveryFunctionTurnsBetweenTheTwoByteOrders) {
  ASSERT_EQ(TurnedFunctions().size(), 4u + 3u + 25u + 6u);
  for (int f : TurnedFunctions()) {
    SCOPED_TRACE(f);
    Bytes big = Sample(f, true), little = Sample(f, false);
    ASSERT_FALSE(big.empty());
    ASSERT_NE(big, little);
    Bytes b = big;
    EXPECT_EQ(kst::TurnSignParam(f, b.data(), b.size(), true), b.size());
    EXPECT_EQ(b, little);
    EXPECT_EQ(kst::TurnSignParam(f, b.data(), b.size(), false), b.size());
    EXPECT_EQ(b, big);
    // The exported pair, bounded by the blocks' own lengths.
    char* start = reinterpret_cast<char*>(b.data());
    EXPECT_EQ(rscTurnParam(f, start), start + b.size());
    EXPECT_EQ(b, little);
    EXPECT_EQ(rscTurnParamBack(f, start), start + b.size());
    EXPECT_EQ(b, big);
  }
}

TEST(TurnParam, OtherFunctionsStayAsStored) {
  Bytes block = Sample(168, true);
  for (int f : {0, 1, 127, 130, 131, 132, 133, 134, 136, 137, 138, 139, 141, 145, 171, 199, 200, 201, 221, 248, 255, 300, -1}) {
    SCOPED_TRACE(f);
    Bytes b = block;
    char* start = reinterpret_cast<char*>(b.data());
    EXPECT_EQ(kst::TurnSignParam(f, b.data(), b.size(), true), 0u);
    EXPECT_EQ(rscTurnParam(f, start), start);
    EXPECT_EQ(rscTurnParamBack(f, start), start);
    EXPECT_EQ(b, block);
  }
  EXPECT_EQ(rscTurnParam(128, nullptr), nullptr);
  EXPECT_EQ(rscTurnParamBack(128, nullptr), nullptr);
}

// Every block cut short and every block with corrupted bytes is turned
// within its buffer (each copy is exactly as large as the bytes given, so
// the sanitizer sees any read or write past it).
TEST(TurnParam, CutAndCorruptBlocksStayInsideTheirBuffers) {
  std::mt19937 random(20261221);
  for (int f : TurnedFunctions()) {
    SCOPED_TRACE(f);
    for (bool big : {true, false}) {
      Bytes whole = Sample(f, big);
      for (size_t k = 0; k <= whole.size(); ++k) {
        Bytes cut(whole.begin(), whole.begin() + k);
        EXPECT_LE(kst::TurnSignParam(f, cut.data(), cut.size(), big), k);
      }
      for (int round = 0; round < 200; ++round) {
        Bytes bad = whole;
        for (int n = 1 + round % 4; n > 0; --n) bad[random() % bad.size()] = uint8_t(random());
        Bytes copy = bad;
        size_t there = kst::TurnSignParam(f, copy.data(), copy.size(), big);
        EXPECT_LE(there, copy.size());
        // Fields are only reversed, so turning back restores a block whose
        // counts and lengths are read the same way both times.
        if (round % 2 == 0) {
          kst::TurnSignParam(f, copy.data(), copy.size(), !big);
          EXPECT_EQ(copy, bad);
        }
      }
    }
  }
}

// Lengths inside a block that claim more than the block holds never lead
// the exported call past the block's own length.
TEST(TurnParam, NestedLengthsAreBoundedByTheOuterBlock) {
  Bytes list = DrawList(false, false);
  // Third element (the vector sign) claims a huge length and subject count.
  size_t vector = 12 + 4 + 8 + 4 + 32 + 4;
  list[vector - 4] = 0xFF;
  list[vector - 3] = 0xFF;
  list[vector + 0] = 0xFF;
  list[vector + 1] = 0xFF;
  list[vector + 52] = 0xFF;
  list[vector + 53] = 0xFF;
  char* start = reinterpret_cast<char*>(list.data());
  EXPECT_EQ(rscTurnParamBack(147, start), start + list.size());
  EXPECT_EQ(rscTurnParam(147, start), start + list.size());
  EXPECT_EQ(list[vector - 4], 0xFF);
}

}  // namespace
