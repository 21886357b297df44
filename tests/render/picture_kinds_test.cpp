// Pictures of every bitmap kind (1, 4 and 8 bits, run-length 4 and 8,
// 16 bits as 5-5-5, 5-6-5 and bit fields with alpha, 24 and 32 bits,
// top-down rows, the old header), TIFF (LZW, palette, 16-bit, tiled) and
// icons decoded like ImageMagick decodes the same files, and drawn at
// natural size through the picture sign like its decoding.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "common/oracle.h"
#include "common/test_paths.h"
#include "mark_canvas.h"
#include "platform/kst_image_decode.h"
#include "raster_fixture.h"
#include "render/kst_paint_metric.h"
#include "render/kst_picture.h"
#include "render/kst_sign_tables.h"

namespace kst {
namespace {

using marktest::Canvas;
using test::HasProgram;
using test::ScratchDir;
using test::Shape;

using Bytes = std::vector<unsigned char>;

uint32_t Le32(const Bytes& b, size_t at) { uint32_t v; std::memcpy(&v, &b[at], 4); return v; }
void Put32(Bytes& b, size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); }
void Put16(Bytes& b, size_t at, uint16_t v) { std::memcpy(&b[at], &v, 2); }

// A bitmap file of a 40-byte header (or the 12-byte old one), the table
// (colour entries or masks) and the rows as given.
Bytes MakeBmp(int w, int h, int bits, uint32_t compression, const Bytes& table, const Bytes& rows, bool old = false) {
  const uint32_t info = old ? 12 : 40;
  // Sized once and filled in place (g++ 12 misjudges inserts into a vector
  // that has just grown).
  Bytes b(14 + info + table.size() + rows.size());
  b[0] = 'B', b[1] = 'M';
  Put32(b, 10, uint32_t(14 + info + table.size()));
  Put32(b, 14, info);
  if (old) {
    Put16(b, 18, uint16_t(w)), Put16(b, 20, uint16_t(h)), Put16(b, 22, 1), Put16(b, 24, uint16_t(bits));
  } else {
    Put32(b, 18, uint32_t(w)), Put32(b, 22, uint32_t(h)), Put16(b, 26, 1), Put16(b, 28, uint16_t(bits));
    Put32(b, 30, compression);
  }
  std::copy(table.begin(), table.end(), b.begin() + 14 + info);
  std::copy(rows.begin(), rows.end(), b.begin() + 14 + long(info + table.size()));
  Put32(b, 2, uint32_t(b.size()));
  return b;
}

struct Parsed {
  int w, h, bits;
  Bytes table, rows;  // rows bottom first
};
// The parts of a bitmap ImageMagick wrote with a 40-byte header.
Parsed Parts(const Bytes& b) {
  Parsed p{int(Le32(b, 18)), int(Le32(b, 22)), b[28] | b[29] << 8, {}, {}};
  const size_t off = Le32(b, 10);
  p.table.assign(b.begin() + 54, b.begin() + long(off));
  p.rows.assign(b.begin() + long(off), b.end());
  return p;
}

// Rows of 4-bit elements as run-length 4: pairs of equal elements as runs,
// the rest as absolute runs of 4 (padded to a word), then end of line.
Bytes Rle4(const Parsed& p) {
  const int rowBytes = (p.w * 4 + 31) / 32 * 4;
  Bytes out;
  for (int y = 0; y < p.h; ++y) {
    auto at = [&](int x) { const uint8_t v = p.rows[size_t(y * rowBytes + x / 2)]; return x & 1 ? v & 0x0F : v >> 4; };
    int x = 0;
    while (x < p.w) {
      if (x + 4 <= p.w && (x / 4) % 2 == 1) {
        out.push_back(0), out.push_back(4);
        out.push_back(uint8_t(at(x) << 4 | at(x + 1))), out.push_back(uint8_t(at(x + 2) << 4 | at(x + 3)));
        x += 4;
      } else {
        out.push_back(1), out.push_back(uint8_t(at(x) << 4));
        x += 1;
      }
    }
    out.push_back(0), out.push_back(0);
  }
  out.push_back(0), out.push_back(1);
  return out;
}

class PictureKinds : public testing::Test {
 protected:
  void SetUp() override { KST_NEED(HasProgram("convert"), "imagemagick (convert)"); }
  ScratchDir dir{"picture_kinds"};
  bool Run(const std::string& command) { return std::system((command + " > /dev/null 2>&1").c_str()) == 0; }
  std::string Write(const std::string& name, const Bytes& b) {
    const std::string path = dir.file(name);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    return path;
  }
  // ImageMagick's decoding of the file as 8-bit RGBA.
  Bytes Theirs(const std::string& path, int w, int h) {
    const std::string out = dir.file("theirs.rgba");
    EXPECT_TRUE(Run("convert '" + path + "' -depth 8 RGBA:" + out)) << path;
    Bytes b = test::ReadBytes(out);
    EXPECT_EQ(b.size(), size_t(w) * h * 4) << path;
    return b;
  }
};

struct Kind {
  std::string name;
  Bytes bytes;
  int tolerance;          // per channel
  bool fourBits = false;  // ImageMagick widens 4-bit channels by shifting (15 gives 240), we repeat the bits (255)
  // Colours compared as multiplied by alpha: libtiff hands unassociated
  // alpha multiplied in, which loses the colours of faint pixels.
  bool premultiplied = false;
};

TEST_F(PictureKinds, DecodedAndDrawnLikeImageMagick) {
  const std::string src = dir.file("src.png");
  ASSERT_TRUE(Run("convert -size 23x17 -seed 3 plasma:fractal -alpha off -depth 8 " + src));
  const std::string alpha = dir.file("alpha.png");
  ASSERT_TRUE(Run("convert " + src + " -alpha set -channel A -fx 'i/w' +channel " + alpha));
  auto im = [&](const std::string& from, const std::string& options, const std::string& name) {
    const std::string path = dir.file(name);
    EXPECT_TRUE(Run("convert " + from + " " + options + " " + path)) << name;
    return test::ReadBytes(path);
  };
  std::vector<Kind> kinds;
  kinds.push_back({"1 bit", im(src, "-monochrome", "BMP3:b1.bmp"), 0});
  const Bytes b4 = im(src, "-colors 12", "BMP3:b4.bmp");
  kinds.push_back({"4 bits", b4, 0});
  kinds.push_back({"8 bits", im(src, "-colors 100", "BMP3:b8.bmp"), 0});
  kinds.push_back({"run-length 8", im(src, "-colors 100 -compress RLE", "BMP3:b8r.bmp"), 0});
  const Bytes b24 = im(src, "", "BMP3:b24.bmp");
  kinds.push_back({"24 bits", b24, 0});
  kinds.push_back({"32 bits with alpha", im(alpha, "", "b32.bmp"), 0});
  const Bytes b555 = im(src, "-define bmp:subtype=RGB555", "b555.bmp");
  kinds.push_back({"16 bits 5-5-5 fields", b555, 1});
  kinds.push_back({"16 bits 5-6-5", im(src, "-define bmp:subtype=RGB565", "b565.bmp"), 1});
  kinds.push_back({"16 bits 4-4-4-4 with alpha", im(alpha, "-define bmp:subtype=ARGB4444", "b4444.bmp"), 0, true});
  {
    // Run-length 4 from the 4-bit rows.
    const Parsed p = Parts(b4);
    ASSERT_EQ(p.bits, 4);
    kinds.push_back({"run-length 4", MakeBmp(p.w, p.h, 4, 2, p.table, Rle4(p)), 0});
  }
  {
    // The 24-bit rows top-down, and under the old header.
    Parsed p = Parts(b24);
    const size_t rowBytes = p.rows.size() / size_t(p.h);
    Bytes flipped;
    for (int y = p.h - 1; y >= 0; --y)
      flipped.insert(flipped.end(), p.rows.begin() + long(y * rowBytes), p.rows.begin() + long((y + 1) * rowBytes));
    kinds.push_back({"top-down 24 bits", MakeBmp(p.w, -p.h, 24, 0, {}, flipped), 0});
    kinds.push_back({"old header 24 bits", MakeBmp(p.w, p.h, 24, 0, {}, p.rows, true), 0});
  }
  {
    // The 5-5-5 rows as plain 16 bits (default masks) and as bit fields
    // after a 40-byte header, top-down.
    const uint32_t off = Le32(b555, 10);
    const int w = int(Le32(b555, 18)), h = int(Le32(b555, 22));
    const Bytes rows(b555.begin() + off, b555.end());
    kinds.push_back({"16 bits plain", MakeBmp(w, h, 16, 0, {}, rows), 1});
    const size_t rowBytes = rows.size() / size_t(h);
    Bytes flipped;
    for (int y = h - 1; y >= 0; --y)
      flipped.insert(flipped.end(), rows.begin() + long(y * rowBytes), rows.begin() + long((y + 1) * rowBytes));
    Bytes masks(12);
    Put32(masks, 0, 0x7C00), Put32(masks, 4, 0x03E0), Put32(masks, 8, 0x001F);
    kinds.push_back({"16 bits fields top-down", MakeBmp(w, -h, 16, 3, masks, flipped), 1});
  }
  kinds.push_back({"TIFF LZW", im(src, "-compress lzw", "t.tif"), 0});
  // libtiff narrows 16-bit colour map entries by shifting, ImageMagick by rounding.
  kinds.push_back({"TIFF palette", im(src, "-colors 50 -type palette", "tp.tif"), 1});
  kinds.push_back({"TIFF 16 bits", im(src, "-depth 16", "t16.tif"), 1});
  kinds.push_back({"TIFF tiled deflate", im(src, "-define tiff:tile-geometry=16x16 -compress zip", "tt.tif"), 0});
  kinds.push_back({"TIFF big-endian with alpha", im(alpha, "-define tiff:endian=msb", "ta.tif"), 1, false, true});
  kinds.push_back({"icon", im(src, "-define icon:auto-resize=23", "i.ico"), 0});

  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    ASSERT_FALSE(k.bytes.empty());
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(DecodeImage(k.bytes.data(), k.bytes.size(), &px, &w, &h));
    const std::string path = Write("kind" + std::string(k.name.substr(0, 2)) + (k.bytes[0] == 'B' ? ".bmp" : k.bytes[0] == 0 ? ".ico" : ".tif"), k.bytes);
    ASSERT_EQ(w, 23);
    ASSERT_EQ(h, k.bytes[0] == 0 ? 23 : 17);  // icons are square
    const Bytes theirs = Theirs(path, w, h);
    ASSERT_EQ(theirs.size(), px.size() * 4);
    bool opaque = true;
    for (size_t n = 0; n < px.size(); ++n) {
      uint8_t t[4];
      for (int c = 0; c < 4; ++c) t[c] = k.fourBits ? uint8_t(theirs[n * 4 + c] | theirs[n * 4 + c] >> 4) : theirs[n * 4 + c];
      const uint32_t p = px[n];
      const int ours[4] = {int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF), int(p >> 24)};
      if (t[3] != 255) opaque = false;
      ASSERT_LE(std::abs(ours[3] - t[3]), k.tolerance) << "alpha of pixel " << n;
      if (t[3] == 0) continue;
      for (int c = 0; c < 3; ++c) {
        const int off = std::abs(ours[c] - t[c]);
        ASSERT_LE(k.premultiplied ? (off * t[3] + 127) / 255 : off, k.tolerance) << "pixel " << n << " channel " << c;
      }
    }
    if (!opaque) continue;
    // Drawn at natural size over a background, the picture covers it with
    // ImageMagick's pixels.
    Canvas canvas(40, 30);
    for (int y = 0; y < canvas.height; ++y)
      for (int x = 0; x < canvas.width; ++x) canvas.At(x, y) = 0xFF102030u;
    GraphicsHolder holder;
    holder.graphics = gdiplus::Graphics::FromHdc(canvas.metric.Dib().DrawDC());
    canvas.metric.SetGraphics(&holder);
    std::vector<char> rec(kPictureData + k.bytes.size());
    IMGPICTURE pic{};
    pic.Length = int32_t(rec.size());
    pic.Height = h * 1000 / 3 + 1, pic.Width = w * 1000 / 3 + 1;
    std::memcpy(rec.data(), &pic, sizeof pic);
    std::memcpy(rec.data() + kPictureData, k.bytes.data(), k.bytes.size());
    Shape point{{{5, 4}}};
    ASSERT_EQ(CallSign(MainFunc, 171, &canvas.metric, point.Data(), rec.data(), rec.size(), 1.0f), 1);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint8_t* t = &theirs[size_t(y * w + x) * 4];
        const uint32_t v = canvas.At(5 + x, 4 + y);
        const int drawn[3] = {int(v >> 16 & 0xFF), int(v >> 8 & 0xFF), int(v & 0xFF)};
        for (int c = 0; c < 3; ++c)
          ASSERT_LE(std::abs(drawn[c] - t[c]), k.tolerance) << "drawn pixel " << x << "," << y << " channel " << c;
      }
  }
}

// An icon of two images gives the larger; one whose mask marks pixels
// leaves them transparent, as ImageMagick reads it.
TEST_F(PictureKinds, IconsGiveTheirLargestImageAndTheirMask) {
  const std::string src = dir.file("src.png");
  ASSERT_TRUE(Run("convert -size 32x32 -seed 5 plasma:fractal -alpha set -channel A -fx 'i<8?0:1' +channel " + src));
  const std::string ico = dir.file("two.ico");
  ASSERT_TRUE(Run("convert " + src + " -define icon:auto-resize=16,32 " + ico));
  const Bytes b = test::ReadBytes(ico);
  std::vector<uint32_t> px;
  int w = 0, h = 0;
  ASSERT_TRUE(DecodeImage(b.data(), b.size(), &px, &w, &h));
  ASSERT_EQ(w, 32);
  ASSERT_EQ(h, 32);
  // ImageMagick's frame of that size.
  int frame = -1;
  for (int k = 0; k < 2 && frame < 0; ++k) {
    const std::string size = test::CommandOutput("identify -format '%w' '" + ico + "[" + std::to_string(k) + "]'");
    if (size.rfind("32", 0) == 0) frame = k;
  }
  ASSERT_GE(frame, 0);
  const Bytes theirs = Theirs(ico + "[" + std::to_string(frame) + "]", 32, 32);
  ASSERT_EQ(theirs.size(), px.size() * 4);
  int transparent = 0;
  for (size_t n = 0; n < px.size(); ++n) {
    const uint8_t* t = &theirs[n * 4];
    ASSERT_EQ(int(px[n] >> 24), int(t[3])) << n;
    if (t[3] == 0) {
      ++transparent;
      continue;
    }
    ASSERT_EQ(px[n] & 0xFFFFFF, uint32_t(t[0]) << 16 | uint32_t(t[1]) << 8 | t[2]) << n;
  }
  EXPECT_EQ(transparent, 8 * 32);
}

// Malformed headers of the newly read kinds decode to nothing.
TEST(PictureKindBytes, MalformedKindsDecodeToNothing) {
  Bytes palette(8, 0);
  palette[4] = palette[5] = palette[6] = 0xFF;
  const Bytes rows(4 * 3, 0x55);
  std::vector<uint32_t> px;
  int w, h;
  struct Case {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"run-length 8 with 4 bits", MakeBmp(4, 3, 4, 1, palette, rows)},
      {"run-length 4 top-down", MakeBmp(4, -3, 4, 2, Bytes(64, 0), rows)},
      {"bit fields with 24 bits", MakeBmp(4, 3, 24, 3, Bytes(12, 0xFF), Bytes(36, 0))},
      {"bit fields without masks", MakeBmp(4, 3, 16, 3, Bytes(12, 0), Bytes(24, 0))},
      {"bit fields beyond the table", MakeBmp(4, 3, 16, 3, {}, {})},
      {"1 bit rows beyond the bytes", MakeBmp(40, 30, 1, 0, palette, rows)},
      {"unknown compression", MakeBmp(4, 3, 8, 9, Bytes(1024, 0), rows)},
      {"icon without entries", Bytes{0, 0, 1, 0, 0, 0}},
      {"icon entry beyond the bytes", Bytes{0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0, 32, 0, 0, 4, 0, 0, 22, 0, 0, 0}},
      {"TIFF header only", Bytes{'I', 'I', 42, 0, 8, 0, 0, 0}},
      {"TIFF directory beyond the bytes", Bytes{'I', 'I', 42, 0, 0xF0, 0xFF, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_FALSE(DecodeImage(c.bytes.data(), c.bytes.size(), &px, &w, &h)) << c.name;
  // A run-length stream that stops early leaves the rest transparent.
  const Bytes stop{2, 1, 0, 0};
  const Bytes rle = MakeBmp(4, 3, 8, 1, Bytes(1024, 0), stop);
  ASSERT_TRUE(DecodeImage(rle.data(), rle.size(), &px, &w, &h));
  ASSERT_EQ(px.size(), 12u);
  EXPECT_EQ(px[8] >> 24, 0xFFu) << "the first run lies on the bottom row";
  EXPECT_EQ(px[9] >> 24, 0xFFu);
  EXPECT_EQ(px[10], 0u);
  EXPECT_EQ(px[0], 0u);
}

}  // namespace
}  // namespace kst
