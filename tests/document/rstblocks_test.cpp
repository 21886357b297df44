// Whole raster blocks written through the exported interface over a block
// the pool already holds, and rasters without a palette section saved and
// reopened.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "common/test_paths.h"
#include "kstmap.h"
#include "platform/kst_text.h"
#include "raster/kst_rmf_format.h"

using kst::test::ScratchDir;

namespace {

std::u16string U(const std::string& s) { return kst::Utf8ToUtf16(s); }

// Block (0, 0) of a raster of that element width, every element
// k of it (row-major within the block) set to seed + k in its low bits.
std::vector<char> Block(HMAP doc, int bytes, int seed) {
  const int size = mapGetRstCurrentBlockSize(doc, 1, 0, 0);
  std::vector<char> b(size_t(size > 0 ? size : 0));
  for (size_t k = 0; k + size_t(bytes) <= b.size(); k += size_t(bytes)) {
    const uint32_t v = uint32_t(seed) + uint32_t(k / size_t(bytes)) * 7u;
    std::memcpy(&b[k], &v, size_t(bytes));
  }
  return b;
}

struct BlockCase {
  const char* name;
  int bits;
  int compress;   // compression of the blocks written
  bool edited;    // an element of the pooled block changed before the write
};

// A block written whole after the pool read it (and, in some cases, after an
// element of it changed there) reads back as written, before and after the
// save, and after reopening; the neighbouring block is kept.
TEST(RstWholeBlockWrite, ReplacesThePooledCopyOfTheBlock) {
  ScratchDir dir("rstblocks_write");
  const BlockCase cases[] = {
      {"plain8", 8, 0, false}, {"edited8", 8, 0, true},   {"packed8", 8, 1, true},
      {"plain24", 24, 0, true}, {"packed24", 24, 1, false},
  };
  for (const BlockCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = dir.file(std::string(c.name) + ".rsw");
    COLORREF palette[256];
    for (int k = 0; k < 256; ++k) palette[k] = COLORREF(k * 0x010101);
    HMAP doc = mapCreateRstUn(U(name).c_str(), 512, 256, c.bits, c.bits <= 8 ? palette : nullptr,
                              c.bits <= 8 ? 256 : 0, 10000, 100);
    ASSERT_NE(doc, 0);
    const int bytes = c.bits / 8;
    ASSERT_EQ(mapSetRstCompressNumber(doc, 1, c.compress), 1);
    const std::vector<char> first = Block(doc, bytes, 3), second = Block(doc, bytes, 100);
    ASSERT_FALSE(first.empty());
    ASSERT_GT(mapWriteRstBlock(doc, 1, 0, 0, first.data(), int(first.size())), 0);
    ASSERT_GT(mapWriteRstBlock(doc, 1, 0, 1, first.data(), int(first.size())), 0);
    const char* pooled = mapGetRstBlock(doc, 1, 0, 0);
    ASSERT_NE(pooled, nullptr);
    ASSERT_EQ(std::memcmp(pooled, first.data(), first.size()), 0);
    if (c.edited) {
      ASSERT_EQ(mapPutRstPoint(doc, 1, 1, 3, 4), 1);
    }
    ASSERT_GT(mapWriteRstBlock(doc, 1, 0, 0, second.data(), int(second.size())), 0);
    auto same = [&](const std::vector<char>& want, int column) {
      const char* b = mapGetRstBlock(doc, 1, 0, column);
      return b && std::memcmp(b, want.data(), want.size()) == 0;
    };
    EXPECT_TRUE(same(second, 0));
    // 24-bit elements are stored with their high byte first.
    const size_t element = size_t(3 * mapGetRstCurrentBlockWidth(doc, 1, 0) + 4);
    const unsigned char* at = reinterpret_cast<const unsigned char*>(&second[element * bytes]);
    const int32_t expected = bytes == 3 ? at[0] << 16 | at[1] << 8 | at[2] : at[0];
    int32_t value = -1;
    ASSERT_EQ(mapGetRstPoint(doc, 1, &value, 3, 4), 1);
    EXPECT_EQ(value, expected);
    EXPECT_NE(mapSaveRst(doc, 1), 0);
    EXPECT_TRUE(same(second, 0));
    mapCloseData(doc);

    doc = mapOpenRstUn(U(name).c_str(), 0);
    ASSERT_NE(doc, 0);
    EXPECT_TRUE(same(second, 0));
    EXPECT_TRUE(same(first, 1));
    mapCloseData(doc);
  }
}

// A raster file whose header has no palette section (16 and 24 bits need
// none), as other writers make it.
void DropPaletteSection(const std::string& name) {
  std::vector<unsigned char> bytes = kst::test::ReadBytes(name);
  ASSERT_GE(bytes.size(), sizeof(kst::RMFHEADER));
  const uint32_t zero = 0;
  std::memcpy(&bytes[offsetof(kst::RMFHEADER, PaletteOffset)], &zero, 4);
  std::memcpy(&bytes[offsetof(kst::RMFHEADER, PaletteLength)], &zero, 4);
  kst::test::WriteBytes(name, bytes);
}

// The forced save of a raster without a palette section writes the block
// table and the header: a second reader sees the elements put before the
// save while the document is still open, and so does the reopened file.
TEST(RstSaveWithoutPalette, WritesTheOtherSectionsAndReopens) {
  ScratchDir dir("rstblocks_save");
  for (int bits : {16, 24}) {
    SCOPED_TRACE(bits);
    const std::string name = dir.file("np" + std::to_string(bits) + ".rsw");
    HMAP doc = mapCreateRstUn(U(name).c_str(), 300, 280, bits, nullptr, 0, 10000, 100);
    ASSERT_NE(doc, 0);
    mapCloseData(doc);
    DropPaletteSection(name);
    doc = mapOpenRstUn(U(name).c_str(), 0);
    ASSERT_NE(doc, 0);
    const int mask = bits == 16 ? 0xFFFF : 0xFFFFFF;
    struct Put {
      int row, column, value;
    };
    const Put puts[] = {{0, 0, 0x123456}, {10, 290, 0x00FF00}, {279, 299, 0xABCDEF}, {270, 5, 0x7FFF}};
    for (const Put& p : puts) ASSERT_EQ(mapPutRstPoint(doc, 1, p.value & mask, p.row, p.column), 1);
    EXPECT_NE(mapSaveRst(doc, 1), 0);
    auto check = [&](HMAP reader) {
      for (const Put& p : puts) {
        int32_t v = -1;
        EXPECT_EQ(mapGetRstPoint(reader, 1, &v, p.row, p.column), 1);
        // 16-bit elements read back signed.
        EXPECT_EQ(v, bits == 16 ? int32_t(int16_t(p.value & mask)) : p.value & mask) << p.row << "," << p.column;
      }
    };
    {
      HMAP second = mapOpenRstUn(U(name).c_str(), 0);
      ASSERT_NE(second, 0);
      check(second);
      mapCloseData(second);
    }
    // Saving again with nothing changed succeeds as well.
    EXPECT_NE(mapSaveRst(doc, 1), 0);
    mapCloseData(doc);

    doc = mapOpenRstUn(U(name).c_str(), 0);
    ASSERT_NE(doc, 0);
    EXPECT_EQ(mapGetRstWidth(doc, 1), 300);
    EXPECT_EQ(mapGetRstHeight(doc, 1), 280);
    check(doc);
    mapCloseData(doc);
  }
}

}  // namespace
