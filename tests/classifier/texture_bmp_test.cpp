// Decoding of 3D texture bitmaps, judged against ImageMagick decoding the
// same files to raw RGB.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "classifier/kst_texture_bmp.h"
#include "common/oracle.h"
#include "common/test_paths.h"
#include "kstmap/rsc3d.h"
#include "platform/kst_text.h"

namespace kst::test {
namespace {

using Bytes = std::vector<uint8_t>;

// Describes one bitmap to build. The tables fill it by position, so a new field belongs at the
// end, or the existing rows shift their meaning.
struct BmpKind {
  const char* name;
  int width, height, bits;
  bool topDown = false, core = false;
  uint32_t colours = 0;      // colours-used field (0: the whole table)
  uint32_t compression = 0;  // 3: bit-field masks after the header
  uint32_t masks[3] = {};
};

void Put(Bytes& b, uint32_t v, int n) {
  for (int i = 0; i < n; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

// A bitmap of that kind whose palette and row bytes follow a fixed
// pattern, so every index, nibble, bit and channel differs along a row.
Bytes MakeBmp(const BmpKind& k) {
  // The old 12-byte core header goes with palette entries of 3 bytes, the 40-byte header with
  // entries of 4.
  const uint32_t info = k.core ? 12 : 40, entry = k.core ? 3 : 4;
  // Only depths up to 8 bits have a palette, and a colour count of 0 stands for the full one: 16
  // entries at 4 bits.
  const uint32_t count = k.bits <= 8 ? (k.colours ? k.colours : 1u << k.bits) : 0;
  const uint32_t masks = k.compression == 3 ? 12 : 0;
  // Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits and take 16 bytes.
  const uint32_t stride = (uint32_t(k.width) * k.bits + 31) / 32 * 4;
  // Pixels start behind the 14-byte file header, the info header, the masks and the palette. For a
  // full 8-bit table that is 14 + 40 + 256 * 4 = 1078.
  const uint32_t off = 14 + info + masks + count * entry, image = stride * uint32_t(k.height);
  Bytes b = {'B', 'M'};
  Put(b, off + image, 4), Put(b, 0, 4), Put(b, off, 4), Put(b, info, 4);
  if (k.core) {
    Put(b, k.width, 2), Put(b, k.height, 2), Put(b, 1, 2), Put(b, k.bits, 2);
  } else {
    // A negative height marks rows stored from the top down. The core header has no such form, so
    // topDown has no effect there.
    Put(b, k.width, 4), Put(b, uint32_t(k.topDown ? -k.height : k.height), 4), Put(b, 1, 2), Put(b, k.bits, 2);
    Put(b, k.compression, 4), Put(b, image, 4), Put(b, 2835, 4), Put(b, 2835, 4), Put(b, k.colours, 4), Put(b, 0, 4);
  }
  for (int i = 0; i < int(masks / 4); ++i) Put(b, k.masks[i], 4);
  for (uint32_t i = 0; i < count; ++i) {
    // The factors are odd, so within a byte's 256 values no two of 256 entries share a channel
    // value, and a wrong index shows in all three channels.
    b.push_back(uint8_t(i * 37 + 11)), b.push_back(uint8_t(255 - i * 13)), b.push_back(uint8_t(i * 71 + 5));
    if (!k.core) b.push_back(0);
  }
  for (uint32_t i = 0; i < image; ++i) {
    uint8_t v = uint8_t(i * 29 + i / stride * 7 + 3);
    // This limits whole bytes, which is enough at 8 bits, where a byte is one index. At a lower
    // depth a byte holds several indexes, and they would not be bounded by it.
    if (k.bits <= 8 && count < (1u << k.bits)) v = uint8_t(v % count);  // indexes within a short table
    b.push_back(v);
  }
  return b;
}

// The temporary stream is closed at the end of its statement, so the bytes are in the file before
// the path is returned and can be opened at once.
std::string Write(const std::string& path, const Bytes& b) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
  return path;
}

// A file that cannot be opened gives an empty vector, which the size check in the test then
// catches.
Bytes Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

TEST(TextureBmp, DecodesEveryDepthAndRowOrderAsImageMagickDoes) {
  KST_NEED(std::system("convert -version > /dev/null 2>&1") == 0, "imagemagick (convert)");
  ScratchDir dir;
  const BmpKind kinds[] = {
      {"1 bit, width 10", 10, 3, 1},
      {"1 bit, top-down", 13, 4, 1, true},
      {"4 bits, odd width", 5, 3, 4},
      {"4 bits, top-down", 7, 2, 4, true},
      {"8 bits", 7, 5, 8},
      {"8 bits, short table", 6, 3, 8, false, false, 16},
      {"8 bits, core header", 5, 4, 8, false, true},
      {"4 bits, core header", 9, 3, 4, false, true},
      {"16 bits, 5-5-5", 5, 3, 16},
      {"16 bits, 5-6-5 masks", 6, 3, 16, true, false, 0, 3, {0xF800, 0x07E0, 0x001F}},
      {"24 bits, width 3", 3, 4, 24},
      {"24 bits, top-down", 5, 3, 24, true},
      {"32 bits", 4, 3, 32},
      {"32 bits, masks", 3, 2, 32, false, false, 0, 3, {0xFF0000, 0xFF00, 0xFF}},
  };
  int n = 0;
  for (const BmpKind& k : kinds) {
    SCOPED_TRACE(k.name);
    const Bytes bmp = MakeBmp(k);
    const std::string path = Write(dir.file("t" + std::to_string(n) + ".bmp"), bmp);
    // The number is raised only here, after the bitmap's name has used it, so both files of a kind
    // share it.
    const std::string raw = dir.file("t" + std::to_string(n++) + ".rgb");
    // The raw output has no header, just three bytes per pixel from the top row down. The decoder
    // must therefore give the top row first, whichever way the file stores its rows.
    ASSERT_EQ(std::system(("convert " + path + " -depth 8 rgb:" + raw + " 2> /dev/null").c_str()), 0);
    const Bytes want = Read(raw);
    TextureImage image;
    ASSERT_TRUE(DecodeTextureBmp(bmp.data(), bmp.size(), &image));
    ASSERT_EQ(image.Width, k.width);
    ASSERT_EQ(image.Height, k.height);
    // This must hold before the loop, which takes its pixel count from the size of want.
    ASSERT_EQ(want.size(), size_t(k.width) * k.height * 3);
    for (size_t p = 0; p < want.size() / 3; ++p) {
      for (int c = 0; c < 3; ++c) EXPECT_EQ(int(image.Rgba[p * 4 + c]), int(want[p * 3 + c])) << "pixel " << p;
      // Alpha is 255 at 32 bits as well, although the pattern puts other values into the fourth
      // byte of those pixels.
      EXPECT_EQ(image.Rgba[p * 4 + 3], 255);
    }
    // The file's reader and the classifier's check give the same.
    TextureImage loaded;
    ASSERT_TRUE(LoadTextureBmp(Utf8ToUtf16(path), &loaded));
    EXPECT_EQ(loaded.Rgba, image.Rgba);
    EXPECT_EQ(mapLoadRsc3DTexture(0, path.c_str()), 1);
  }
}

TEST(TextureBmp, MalformedBitmapsDecodeToNothing) {
  // Its rows are padded from 7 to 8 bytes, so the file has 1078 + 5 * 8 = 1118 bytes.
  const Bytes good = MakeBmp({"8 bits", 7, 5, 8});
  // Takes the bytes by value and returns the changed copy, so good stays whole for the next case.
  // The offsets used below are those of the headers: 10 for the pixel offset, 14 for the header
  // size, 18 and 22 for the sides, 28 for the depth, 30 for the compression and 46 for the colour
  // count.
  auto at = [](Bytes b, size_t where, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b[where + i] = uint8_t(v >> (8 * i));
    return b;
  };
  const struct {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"rows cut short", Bytes(good.begin(), good.end() - 1)},
      {"no signature", at(good, 0, 'P', 1)},
      {"pixels before the colour table ends", at(good, 10, 54 + 100, 4)},
      {"pixel offset past the end", at(good, 10, uint32_t(good.size() + 1), 4)},
      {"more colours than the depth holds", at(good, 46, 257, 4)},
      {"run-length packed", at(good, 30, 1, 4)},
      {"zero width", at(good, 18, 0, 4)},
      {"two planes", at(good, 26, 2, 2)},
      {"2 bits per pixel", at(good, 28, 2, 2)},
      {"header size 20", at(good, 14, 20, 4)},
      {"header longer than the file", at(good, 14, 4000, 4)},
      {"side past the limit", at(good, 22, 70000, 4)},
      {"head only", Bytes(good.begin(), good.begin() + 30)},
  };
  TextureImage image;
  // The unchanged bitmap must decode first; otherwise the refusals below would prove nothing about
  // the one thing changed in each case.
  ASSERT_TRUE(DecodeTextureBmp(good.data(), good.size(), &image));
  for (const auto& c : cases) EXPECT_FALSE(DecodeTextureBmp(c.bytes.data(), c.bytes.size(), &image)) << c.name;
  // A 41-byte header with bit-field masks, the file ending before the masks
  // would: it is refused without a byte read past the file's end.
  const Bytes shortHeader = {
      0x42, 0x4D, 0x72, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x36, 0x00,
      0x00, 0x00, 0x29, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x01, 0x00,
      0x00, 0x00, 0x01, 0x00, 0x20, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0xCE, 0xF3, 0x18, 0xC3, 0x95, 0x87, 0xD1,
      0x8C, 0x40, 0x8A, 0xF9, 0x1E, 0x1B, 0x43, 0x68,
  };
  // The header ends at byte 14 + 41 = 55 and the file at 56, while twelve bytes of masks would
  // reach to 67.
  EXPECT_FALSE(DecodeTextureBmp(shortHeader.data(), shortHeader.size(), &image));
  EXPECT_FALSE(DecodeTextureBmp(nullptr, 0, &image));
  ScratchDir dir;
  // The check through a file must refuse the bitmap with its last byte missing too, and it reports
  // that as 0.
  EXPECT_EQ(mapLoadRsc3DTexture(0, Write(dir.file("bad.bmp"), cases[0].bytes).c_str()), 0);
}

}  // namespace
}  // namespace kst::test
