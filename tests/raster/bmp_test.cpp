// Bitmap files: ImageMagick's BMP3 and BMP2 variants (bilevel, 16 colours,
// 8-bit palette, true colour, alpha) open and load to the pixels ImageMagick
// itself decodes, its 124-byte header form is refused without an error
// code, files written here pass identify and compare to their source with
// no differing pixel, the layout rules of the headers and rows, and
// truncated or patched files refused without a crash.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/oracle.h"
#include "common/test_paths.h"
#include "platform/kst_text.h"
#include "raster/kst_bmp.h"

namespace kst {
namespace {

using test::ScratchDir;

bool Shell(const std::string& command) { return std::system((command + " > /dev/null 2>&1").c_str()) == 0; }

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

// The temporary stream is destroyed at the end of the statement, which flushes and closes the file
// before the caller opens it again. An existing file is replaced.
void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A w x h colour picture as binary PPM.
void WritePpm(const std::string& path, int w, int h) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << w << " " << h << "\n255\n";
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) {
      // Red varies along both axes, green down the rows and blue as a 4 x 4 checker, so swapped
      // channels, flipped rows or a shifted row change the pixels. The casts wrap: column 29 of
      // row 0 gives red 261, stored as 5.
      const uint8_t px[3] = {uint8_t(c * 9 + r), uint8_t(r * 5), uint8_t((c / 4 + r / 4) % 2 ? 220 : 30)};
      out.write(reinterpret_cast<const char*>(px), 3);
    }
}

// RGB of each pixel of a picture decoded by ImageMagick, top row first.
std::vector<uint8_t> MagickRgb(const std::string& file, const std::string& scratch) {
  // The rgb: output is raw, three bytes a pixel with no header. A failed conversion returns an
  // empty vector, so callers check the size before they index.
  if (!Shell("convert " + file + " -depth 8 rgb:" + scratch)) return {};
  return ReadAll(scratch);
}

std::u16string U(const std::string& s) { return Utf8ToUtf16(s); }

bool HaveMagick() { return Shell("convert -version") && Shell("identify -version") && Shell("compare -version"); }

TEST(Bmp, MagickVariantsOpenAndLoad) {
  KST_NEED(HaveMagick(), "imagemagick (convert, identify, compare)");
  ScratchDir dir("bmp_magick");
  // The odd width makes stored rows need padding: 24-bit rows take 111 bytes rounded up to 112,
  // and bilevel rows 5 rounded up to 8.
  const int w = 37, h = 21;
  const std::string ppm = dir.file("source.ppm");
  WritePpm(ppm, w, h);
  // bits is the depth the opened file must report; 0 leaves it unchecked.
  struct Variant {
    const char* name;
    const char* options;
    int bits;
  };
  const Variant variants[] = {
      {"true24", "BMP3:", 24},      {"palette8", "-type Palette -compress None BMP3:", 8},
      {"colours16", "-colors 16 -type Palette -compress None BMP3:", 0}, {"bilevel", "-type Bilevel -compress None BMP3:", 1},
      {"alpha32", "-alpha set -define bmp3:alpha=true BMP3:", 32}, {"core24", "BMP2:", 24},
  };
  for (const Variant& v : variants) {
    const std::string bmp = dir.file(std::string(v.name) + ".bmp");
    const std::string prefix = v.options;
    // Splits at the last blank: the options go before the output name, while the format, such as
    // BMP3:, must touch it with no blank between. An entry without a blank is a format alone.
    const size_t colon = prefix.rfind(' ');
    const std::string options = colon == std::string::npos ? "" : prefix.substr(0, colon);
    const std::string format = colon == std::string::npos ? prefix : prefix.substr(colon + 1);
    ASSERT_TRUE(Shell("convert " + ppm + " " + options + " " + format + bmp)) << v.name;
    TBmpBase b;
    ASSERT_EQ(b.Open(U(bmp).c_str(), 0), 1) << v.name << " error " << b.Error();
    EXPECT_EQ(b.Width(), w);
    EXPECT_EQ(b.Height(), h);
    EXPECT_EQ(b.BmpIdentification(), 1);
    if (v.bits) {
      EXPECT_EQ(b.BitCount(), v.bits) << v.name;
    }
    // The output takes four bytes a pixel whatever the depth of the file, 37 * 21 * 4 = 3108 here,
    // and the load returns that count. Only red, green and blue are compared below, not the fourth
    // byte.
    std::vector<char> out(size_t(w) * h * 4);
    int32_t size = 0;
    ASSERT_EQ(b.LoadBmpToImage32(out.data(), int32_t(out.size()), size), w * h * 4) << v.name;
    const std::vector<uint8_t> truth = MagickRgb(bmp, dir.file("truth.rgb"));
    ASSERT_EQ(truth.size(), size_t(w) * h * 3) << v.name;
    // Output rows come in file order: the bottom row first.
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c)
        for (int k = 0; k < 3; ++k)
          ASSERT_EQ(uint8_t(out[(size_t(h - 1 - r) * w + c) * 4 + k]), truth[(size_t(r) * w + c) * 3 + k])
              << v.name << " row " << r << " column " << c;
  }
  // Run-length packed rows are not read as plain ones.
  {
    const std::string rle = dir.file("rle.bmp");
    ASSERT_TRUE(Shell("convert " + ppm + " -type Palette -compress RLE BMP3:" + rle));
    TBmpBase b;
    ASSERT_EQ(b.Open(U(rle).c_str(), 0), 1);
    ASSERT_EQ(b.CompressType(), 1u);
    std::vector<char> out(size_t(w) * h * 4);
    int32_t size = 0;
    EXPECT_EQ(b.LoadBmpToImage32(out.data(), int32_t(out.size()), size), 0);
  }
  // The 124-byte header form is refused without an error code.
  const std::string v5 = dir.file("v5.bmp");
  ASSERT_TRUE(Shell("convert " + ppm + " BMP:" + v5));
  TBmpBase b;
  EXPECT_EQ(b.Open(U(v5).c_str(), 0), 0);
  EXPECT_EQ(b.Error(), 0);
}

TEST(Bmp, WrittenFilesPassIdentifyAndCompare) {
  KST_NEED(HaveMagick(), "imagemagick (convert, identify, compare)");
  ScratchDir dir("bmp_write");
  const int w = 30, h = 10;
  const std::string ppm = dir.file("source.ppm");
  WritePpm(ppm, w, h);
  const std::vector<uint8_t> rgb = MagickRgb(ppm, dir.file("source.rgb"));
  ASSERT_EQ(rgb.size(), size_t(w) * h * 3);
  // 24 bits by rows in file order, and 32 bits from RGBA pixels.
  {
    TBmpBase b;
    ASSERT_EQ(b.Create(U(dir.file("ours24.bmp")).c_str(), w, h, 24), 1);
    EXPECT_EQ(b.ImageOffset(), 54u);
    EXPECT_EQ(b.ImageStringSize(), 92);  // 90 bytes rounded up to 4
    // Rows go in bottom first and pixels as blue, green, red: picture row 0 lands in row 9, at
    // byte 9 * 92 = 828, and k = 0 takes the blue of rgb. The two padding bytes of each row stay
    // 0.
    std::vector<char> rows(size_t(b.ImageStringSize()) * h, 0);
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c)
        for (int k = 0; k < 3; ++k)
          rows[size_t(h - 1 - r) * size_t(b.ImageStringSize()) + size_t(c) * 3 + size_t(k)] =
              char(rgb[(size_t(r) * w + c) * 3 + size_t(2 - k)]);
    ASSERT_EQ(b.WriteImageToFile(rows.data(), int32_t(rows.size()), 0, h), 1);
    b.Close(1);
  }
  {
    TBmpBase b;
    ASSERT_EQ(b.Create(U(dir.file("ours32.bmp")).c_str(), w, h, 32), 1);
    std::vector<char> pixels(size_t(w) * h * 4);
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c) {
        // Rows are again bottom first, but the channels stay red, green, blue, alpha: this call
        // takes RGBA, where WriteImageToFile was given the bytes in the file's own order.
        char* p = &pixels[(size_t(h - 1 - r) * w + c) * 4];
        for (int k = 0; k < 3; ++k) p[k] = char(rgb[(size_t(r) * w + c) * 3 + size_t(k)]);
        p[3] = char(255);
      }
    // The call gets a writable pointer, so a copy is kept to show that the buffer ends as it
    // began.
    const std::vector<char> before = pixels;
    ASSERT_EQ(b.WriteRGBAToFile(pixels.data(), int32_t(pixels.size()), 0, h), 1);
    EXPECT_EQ(pixels, before) << "the caller's pixels are given back";
    b.Close(1);
  }
  for (const char* name : {"ours24.bmp", "ours32.bmp"}) {
    EXPECT_TRUE(Shell("identify -verbose " + dir.file(name))) << name;
    // AE counts the differing pixels and null: drops the difference picture. compare prints the
    // count on the error stream, so 2>&1 is needed to bring it into the pipe.
    FILE* p = popen(("compare -metric AE " + dir.file(name) + " " + ppm + " null: 2>&1").c_str(), "r");
    ASSERT_NE(p, nullptr);
    char text[64] = {};
    const size_t n = fread(text, 1, sizeof text - 1, p);
    pclose(p);
    EXPECT_EQ(std::string(text, n), "0") << name;
  }
}

TEST(Bmp, LayoutRules) {
  ScratchDir dir("bmp_layout");
  struct Row {
    int width, bits, rowSize, offset;
  };
  // A row is rounded up to 4 bytes: width 3 at 24 bits is 9, stored as 12; width 10 at 1 bit is 2,
  // stored as 4. The offset is 54 header bytes plus 4 for each palette entry: 2 entries give 62,
  // 16 give 118 and 256 give 1078.
  for (const Row& t : {Row{3, 24, 12, 54}, Row{10, 1, 4, 62}, Row{5, 8, 8, 1078}, Row{7, 4, 4, 118}, Row{3, 32, 12, 54}}) {
    TBmpBase b;
    ASSERT_EQ(b.Create(U(dir.file("l.bmp")).c_str(), t.width, 10, t.bits), 1);
    EXPECT_EQ(b.ImageStringSize(), t.rowSize) << t.width << " x " << t.bits;
    EXPECT_EQ(b.ImageOffset(), uint32_t(t.offset));
  }
  // One row at the top of a picture of height 10 goes after nine rows.
  {
    TBmpBase b;
    ASSERT_EQ(b.Create(U(dir.file("row.bmp")).c_str(), 4, 10, 8), 1);
    const char row[4] = {1, 2, 3, 4};
    ASSERT_EQ(b.WriteImageToFile(row, 4, 0, 1), 1);
    b.Close(1);
    const std::vector<uint8_t> bytes = ReadAll(dir.file("row.bmp"));
    ASSERT_GE(bytes.size(), size_t(1078 + 10 * 4));
    EXPECT_EQ(bytes[1078 + 9 * 4], 1);
    EXPECT_EQ(bytes[1078 + 9 * 4 + 3], 4);
  }
  // 1-bit width 10: 8 pixels from the first byte, 2 from the high bits of
  // the second; an 8-bit file whose colours-used field is 16 still gets 256
  // entries; a 300 x 200 picture cuts to a 256 x 128 texture of its top rows.
  {
    TBmpBase b;
    ASSERT_EQ(b.Create(U(dir.file("bits.bmp")).c_str(), 10, 1, 1), 1);
    b.Palette()[0] = RGBQUAD{0, 0, 0, 0};
    b.Palette()[1] = RGBQUAD{255, 255, 255, 0};
    // 0xA5 is 10100101 and the two high bits of 0x40 are 01, which gives the ten values of want.
    // The last two bytes pad the row to 4.
    const char row[4] = {char(0xA5), char(0x40), 0, 0};
    ASSERT_EQ(b.WriteImageToFile(row, 4, 0, 1), 1);
    b.Close(1);
    TBmpBase r;
    ASSERT_EQ(r.Open(U(dir.file("bits.bmp")).c_str(), 0), 1);
    std::vector<char> out(40);
    int32_t size = 0;
    ASSERT_EQ(r.LoadBmpToImage32(out.data(), 40, size), 40);
    const int want[10] = {1, 0, 1, 0, 0, 1, 0, 1, 0, 1};
    for (int k = 0; k < 10; ++k) EXPECT_EQ(uint8_t(out[size_t(k) * 4]), want[k] ? 255 : 0) << k;
  }
  {
    TBmpBase b;
    ASSERT_EQ(b.Create(U(dir.file("p8.bmp")).c_str(), 4, 2, 8), 1);
    for (int i = 0; i < 256; ++i) b.Palette()[i] = RGBQUAD{uint8_t(i), 0, 0, 0};
    const char rows[8] = {0, 17, char(200), char(255), 1, 2, 3, 4};
    ASSERT_EQ(b.WriteImageToFile(rows, 8, 0, 2), 1);
    b.Close(1);
    std::vector<uint8_t> bytes = ReadAll(dir.file("p8.bmp"));
    const uint32_t used = 16;
    // Byte 46 is the colours-used field, 32 bytes into the info header that follows the 14-byte
    // file header.
    std::memcpy(&bytes[46], &used, 4);
    WriteAll(dir.file("p8.bmp"), bytes);
    TBmpBase r;
    ASSERT_EQ(r.Open(U(dir.file("p8.bmp")).c_str(), 0), 1);
    EXPECT_EQ(r.UseColorCount(), 16u);
    // Entry 200 lies past the 16 that the field claims, so it is right only if the whole palette
    // was read.
    EXPECT_EQ(r.Palette()[200].rgbBlue, 200);
  }
  {
    TBmpBase b;
    ASSERT_EQ(b.Create(U(dir.file("big.bmp")).c_str(), 300, 200, 24), 1);
    std::vector<char> rows(size_t(b.ImageStringSize()) * 200);
    // Marks each row in the blue byte of its first pixel. The load puts blue at index 2 of a
    // pixel, so out[2] below names the file row that was taken first.
    for (int r = 0; r < 200; ++r) rows[size_t(r) * size_t(b.ImageStringSize())] = char(r);  // file row r
    ASSERT_EQ(b.WriteImageToFile(rows.data(), int32_t(rows.size()), 0, 200), 1);
    b.Close(1);
    TBmpBase r;
    ASSERT_EQ(r.Open(U(dir.file("big.bmp")).c_str(), 0), 1);
    // Both sides drop to a power of two, 300 to 256 and 200 to 128. File rows 72 to 199 are the
    // top 128, as the file runs from the bottom up.
    std::vector<char> out(256 * 128 * 4);
    int32_t rowsOut = 0, cols = 0, size = 0;
    ASSERT_EQ(r.LoadBmpToImage32WithCut(out.data(), int32_t(out.size()), rowsOut, cols, size), 1);
    EXPECT_EQ(cols, 256);
    EXPECT_EQ(rowsOut, 128);
    EXPECT_EQ(uint8_t(out[2]), 72) << "the first row taken is file row 200 - 128";
  }
}

TEST(Bmp, DamagedFilesAreRefused) {
  ScratchDir dir("bmp_damaged");
  TBmpBase b;
  ASSERT_EQ(b.Create(U(dir.file("good.bmp")).c_str(), 13, 7, 8), 1);
  std::vector<char> rows(size_t(b.ImageStringSize()) * 7, 5);
  ASSERT_EQ(b.WriteImageToFile(rows.data(), int32_t(rows.size()), 0, 7), 1);
  b.Close(1);
  const std::vector<uint8_t> good = ReadAll(dir.file("good.bmp"));
  // Returns whether Open took the file. The results of both loads are ignored, since a damaged
  // file may load or not; what counts is that they return without a crash.
  auto attempt = [&](const std::vector<uint8_t>& bytes) {
    WriteAll(dir.file("bad.bmp"), bytes);
    TBmpBase r;
    if (!r.Open(U(dir.file("bad.bmp")).c_str(), 0)) return 0;
    std::vector<char> out(64 * 64 * 4);
    int32_t size = 0, rowsOut = 0, cols = 0;
    r.LoadBmpToImage32(out.data(), int32_t(out.size()), size);
    r.LoadBmpToImage32WithCut(out.data(), int32_t(out.size()), rowsOut, cols, size);
    return 1;
  };
  // Every truncation opens or is refused; none crashes.
  for (size_t n = 0; n < good.size(); n += 7) attempt(std::vector<uint8_t>(good.begin(), good.begin() + ptrdiff_t(n)));
  // Patched fields: width, height, bits, header size, pixel offset.
  struct Patch {
    size_t at;
    uint32_t value;
    int bytes;
    int opens;
  };
  // 0xFFFFFFF9 is -7 as a signed height, which the format uses for rows stored top down, so the
  // file still opens. A depth of 3 and a pixel offset far past the end open as well, so the loads
  // in attempt have to cope with both.
  for (const Patch& p : {Patch{18, 0, 4, 0}, Patch{18, 0x80000000u, 4, 0}, Patch{22, 0, 4, 0}, Patch{28, 0, 2, 0},
                         Patch{28, 64, 2, 0}, Patch{28, 3, 2, 1}, Patch{14, 124, 4, 0}, Patch{18, 0x7FFFFFFF, 4, 0},
                         Patch{10, 0xFFFFFFF0u, 4, 1}, Patch{22, 0xFFFFFFF9u, 4, 1}}) {
    std::vector<uint8_t> bytes = good;
    // On a little-endian host the low bytes of value come first, as the file stores them; a
    // two-byte patch relies on this to write the low half.
    std::memcpy(&bytes[p.at], &p.value, size_t(p.bytes));
    EXPECT_EQ(attempt(bytes), p.opens) << "offset " << p.at << " value " << p.value;
  }
}

}  // namespace
}  // namespace kst
