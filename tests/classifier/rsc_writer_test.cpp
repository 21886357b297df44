// The fixture writer lays the file out as the format fixes it.
#include <gtest/gtest.h>

#include "classifier/kst_rsc_format.h"
#include "common/rsc_writer.h"

namespace {

using kst::test::ReadU32;

// Packs three letters with the first in the lowest byte and a zero on top, as ReadU32 sees a tag
// in a little-endian file: "HDR" gives 0x00524448. The uint8_t casts keep a negative char from
// spreading its sign bits.
uint32_t Tag(const char* t) { return uint32_t(uint8_t(t[0])) | uint32_t(uint8_t(t[1])) << 8 | uint32_t(uint8_t(t[2])) << 16; }

TEST(RscWriter, LittleEndianLayout) {
  auto fixture = kst::test::SmallClassifier();
  auto f = fixture.Build();
  EXPECT_EQ(ReadU32(f, 0), 0x00435352u);
  EXPECT_EQ(ReadU32(f, 4), f.size());
  EXPECT_EQ(ReadU32(f, 8), 0x0702u);
  EXPECT_EQ(ReadU32(f, 12), 16718u);
  // Offsets in the header point at a section's data, and its tag sits in the 4 bytes before: 332 -
  // 4 = 328 here, 1360 - 4 = 1356 for TAB.
  EXPECT_EQ(ReadU32(f, 304), 332u);
  EXPECT_EQ(ReadU32(f, 328), Tag("HDR"));
  EXPECT_EQ(ReadU32(f, 276), 1360u);
  EXPECT_EQ(ReadU32(f, 1356), Tag("TAB"));
  const char* tags[] = {"OBJ", "SEM", "CLS", "DEF", "POS", "SEG", "LIM", "PAR"};
  const uint32_t dirs[] = {120, 132, 144, 156, 168, 180, 192, 204};
  for (int i = 0; i < 8; ++i) {
    // Each directory entry starts with its section's offset. The data, not the tag, is aligned to
    // 16 bytes.
    uint32_t off = ReadU32(f, dirs[i]);
    EXPECT_EQ(off % 16, 0u) << tags[i];
    EXPECT_EQ(ReadU32(f, off - 4), Tag(tags[i])) << tags[i];
  }
  // Layer records: 60 bytes without semantics, 56 + 4k with k of them.
  uint32_t seg = ReadU32(f, 180);
  EXPECT_EQ(ReadU32(f, seg), 60u);
  EXPECT_EQ(ReadU32(f, seg + 60), 60u);
  // Each record starts with its own length, so the third lies at 60 + 60 = 120. Its 64 is 56 + 4 *
  // 2, a layer with two semantics.
  EXPECT_EQ(ReadU32(f, seg + 120), 64u);
  // The records read back through the format's structures.
  const auto* head = reinterpret_cast<const kst::RSCHEAD*>(f.data());
  EXPECT_EQ(head->Obj.Count, 19u);
  EXPECT_EQ(head->Encoding, kst::kRscEncodingAnsi);
  // Kind records are 112 bytes and codes start at 1, so index 15 holds code 16.
  const auto* kind = reinterpret_cast<const kst::TABOBJ*>(f.data() + head->Obj.Offset + 112 * 15);
  EXPECT_EQ(kind->Incode, 16u);
  EXPECT_EQ(kind->Code, 31410000u);
  EXPECT_EQ(kind->Local, 2);
  EXPECT_EQ(kind->Top, 0);  // upper bound 15 stored inverted
  // Value-list offset in SEM is absolute and points into CLS.
  uint32_t sem = ReadU32(f, 132), cls = ReadU32(f, 144);
  // Steps over one 84-byte record to the second semantic.
  EXPECT_EQ(ReadU32(f, sem + 84 + 68), cls);
  EXPECT_EQ(ReadU32(f, sem + 84 + 72), 2u);
  EXPECT_EQ(ReadU32(f, cls), 1u);
}

TEST(RscWriter, BigEndianTurnsHeaderWordsAndTags) {
  auto fixture = kst::test::SmallClassifier();
  fixture.bigEndian = true;
  fixture.withHdr = false;
  auto f = fixture.Build();
  // ReadU32 reads little-endian, so each word of this file is swapped back before comparing.
  EXPECT_EQ(__builtin_bswap32(ReadU32(f, 12)), 19256u);
  EXPECT_EQ(__builtin_bswap32(ReadU32(f, 4)), f.size());
  uint32_t obj = __builtin_bswap32(ReadU32(f, 120));
  EXPECT_EQ(__builtin_bswap32(ReadU32(f, obj - 4)), Tag("OBJ"));
  // Without the HDR section its offset stays 0, which needs no swap.
  EXPECT_EQ(ReadU32(f, 304), 0u);
}

TEST(RscWriter, SeriesRecordsArePaddedToEightBytes) {
  kst::test::RscFileLayout fixture;
  fixture.series.push_back({100, 2, 4, 0, {1, 2, 3}, 0, 0, {}, {1, 2, 3}});
  auto f = fixture.Build();
  uint32_t lim = ReadU32(f, 192);
  // The unpadded 59 bytes are no multiple of eight, so the record shows 5 bytes of padding,
  // counted in its stored length.
  EXPECT_EQ(ReadU32(f, lim), 64u);  // 32 + 24 + 3, padded to 64
}

}  // namespace
