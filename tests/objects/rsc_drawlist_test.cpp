// Draw lists built outside a classifier, and BMP pictures turned into
// multi-colour point marks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "common/oracle.h"
#include "common/test_paths.h"
#include "kstmap/drawlist.h"
#include "kstmap/messages.h"
#include "kstmap/signrecords.h"
#include "objects/kst_rsc_drawlist.h"
#include "platform/kst_text.h"

namespace kst::test {
namespace {

// Texts caught instead of being shown in a message box, in the order they were raised. SetUp
// empties the list, so a test sees its own reports.
std::vector<std::string> gReports;
int RecordReport(intptr_t, HWND, const WCHAR* text, const WCHAR*, int) {
  gReports.push_back(Utf16ToUtf8(text));
  return 1;
}

// The expected text is asked from the library with the same code and file name, so the tests do
// not depend on its wording. It arrives in the ANSI code page and goes through UTF-16 to UTF-8 to
// match what RecordReport keeps.
std::string ReportText(int code, const std::string& name) {
  char text[1024] = {};
  mapErrorMessageEx(0, code, name.c_str(), text);
  return Utf16ToUtf8(AnsiToUtf16(text));
}

class DrawListTest : public ::testing::Test {
 protected:
  // The callback is installed before the draw list is created, so a report from any later call is
  // caught.
  void SetUp() override {
    gReports.clear();
    mapMessageEnable(1);
    mapSetMessageBoxCall(RecordReport, 0);
    draw_ = mapCreateDraw();
    ASSERT_NE(draw_, 0);
  }
  // The callback is removed first, which keeps it from outliving the test; the list is then freed
  // exactly once.
  void TearDown() override {
    mapSetMessageBoxCall(nullptr, 0);
    EXPECT_EQ(mapFreeDraw(draw_), 1);
  }
  std::string Write(const std::string& name, const std::string& bytes) {
    std::string path = dir_.file(name);
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before its path is handed out.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  // The mark of the last element (function 143), read as a layer list.
  std::map<uint32_t, IMGMARKLAYER> Layers(int* count = nullptr) {
    // Elements count from 1, so the count is also the number of the last element.
    const int n = mapRscDrawCount(draw_);
    EXPECT_EQ(mapDrawElementImage(draw_, n), 143);
    const char* p = mapDrawElementParameters(draw_, n);
    IMGMULTIMARK head;
    // The parameters are a plain byte block, so the head and each layer are copied out rather than
    // read through a cast pointer that might be misaligned.
    std::memcpy(&head, p, sizeof head);
    // A 20-byte head is followed by layers of 132 bytes: 4 for the colour and 32 rows of 4 bytes
    // for the bits. Three colours make 20 + 3 * 132 = 416.
    EXPECT_EQ(head.Length, 20 + 132 * head.Count);
    EXPECT_EQ(head.Size, 8000);
    // The anchor is half the size in both directions, so the mark is centred on its point.
    EXPECT_EQ(head.PosV, 4000);
    EXPECT_EQ(head.PosH, 4000);
    if (count) *count = head.Count;
    std::map<uint32_t, IMGMARKLAYER> layers;
    for (int i = 0; i < head.Count; ++i) {
      IMGMARKLAYER layer;
      std::memcpy(&layer, p + 20 + 132 * i, sizeof layer);
      // Two layers of one colour would fall into one entry, so a map smaller than the count
      // betrays a repeated colour.
      layers[layer.Color] = layer;
    }
    return layers;
  }
  ScratchDir dir_{"drawlist"};
  HDRAW draw_ = 0;
};

TEST_F(DrawListTest, ElementsOfADrawList) {
  EXPECT_EQ(mapRscClearDraw(0), 0);
  ASSERT_EQ(mapRscClearDraw(draw_), 1);
  // A cleared list still takes 12 bytes.
  EXPECT_EQ(mapAllDrawLength(draw_), 12);
  const IMGLINE line{0xFF, 250};
  EXPECT_EQ(mapAppendElementDraw(draw_, 128, reinterpret_cast<const char*>(&line)), 1);
  EXPECT_EQ(mapAppendElementDrawWithInit(draw_, 129), 2);
  // Without parameters nothing is appended, which is why the next append answers 3 and not 4.
  EXPECT_EQ(mapAppendElementDraw(draw_, 128, nullptr), 0);
  EXPECT_EQ(mapAppendElementDrawWithInit(draw_, 142), 3);
  EXPECT_EQ(mapDrawElementImage(draw_, 2), 129);
  EXPECT_EQ(mapDrawElementLength(draw_, 1), 8);
  // The list now holds elements 1 to 3, so 0 and 4 are the nearest numbers outside it.
  for (int bad : {0, 4})
    EXPECT_TRUE(mapDrawElementImage(draw_, bad) == 0 && mapDrawElementParameters(draw_, bad) == nullptr &&
                mapDrawElementLength(draw_, bad) == 0 && mapDeleteElementDraw(draw_, bad) == 0 &&
                mapReplaceElementWithInitDraw(draw_, bad, 128) == 0)
        << bad;

  const int length = mapAllDrawLength(draw_);
  std::vector<char> copy(size_t(length), 'x');
  // One byte too few is refused before anything is written; the 'x' filling shows it.
  EXPECT_EQ(mapCopyDrawToMemory(draw_, copy.data(), length - 1), 0);
  EXPECT_EQ(copy[0], 'x');
  ASSERT_EQ(mapCopyDrawToMemory(draw_, copy.data(), length), 1);
  EXPECT_EQ(std::memcmp(copy.data(), reinterpret_cast<TDrawEdit*>(draw_)->Address(), size_t(length)), 0);

  // Moving an element to its own place counts as done and answers its number.
  EXPECT_EQ(mapMoveElementDraw(draw_, 2, 2), 2);
  EXPECT_EQ(mapDrawElementImage(draw_, 2), 129);
  EXPECT_EQ(mapMoveElementDraw(draw_, 1, 4), 0);
  // The order 128, 129, 142 becomes 129, 142, 128: the elements behind the moved one close up.
  EXPECT_GT(mapMoveElementDraw(draw_, 1, 3), 0);
  EXPECT_EQ(mapDrawElementImage(draw_, 3), 128);
  EXPECT_EQ(mapReplaceElementDraw(draw_, 3, 128, nullptr), 0);
  EXPECT_GT(mapDeleteElementDraw(draw_, 1), 0);
  EXPECT_EQ(mapRscDrawCount(draw_), 2);

  HDRAW fresh = mapCreateDraw();
  char none[4];
  EXPECT_EQ(mapCopyDrawToMemory(fresh, none, 0), 1);  // nothing to copy
  EXPECT_EQ(mapCopyMemoryToDraw(fresh, 128, reinterpret_cast<const char*>(&line)), 1);
  EXPECT_EQ(mapCopyMemoryToDraw(fresh, 128, nullptr), 0);
  EXPECT_EQ(mapFreeDraw(fresh), 1);
  EXPECT_EQ(mapFreeDraw(0), 0);
}

// A 40 x 40 picture: white, a red 8 x 8 square at the top left, a blue
// band from column 20; with `extra`, a last (bottom) row of 30 shades
// that lies outside the 32 rows kept.
std::string Picture(bool extra) {
  std::string ppm = "P6 40 40 255\n";
  // PPM rows run from the top down, so y = 0 is the top row of the picture.
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      unsigned char p[3] = {255, 255, 255};
      if (x < 8 && y < 8) p[1] = p[2] = 0;
      else if (x >= 20) p[0] = p[1] = 0;
      // These greys run from 0 to 232 in steps of 8. With white, red and blue the picture has 33
      // colours, too many for a 16-entry palette, which forces 8 bits per pixel.
      if (extra && y == 39 && x < 30) p[0] = p[1] = p[2] = (unsigned char)(x * 8);
      ppm.append(reinterpret_cast<char*>(p), 3);
    }
  return ppm;
}

bool Bit(const IMGMARKLAYER& layer, int row, int column) {
  // Each row takes 4 bytes with the leftmost column in the highest bit. Row 3, column 10 is byte
  // 13, mask 0x20.
  return layer.Bits[4 * row + column / 8] & (0x80 >> (column % 8));
}

TEST_F(DrawListTest, PicturesWrittenByImageMagick) {
  KST_NEED(std::system("convert -version > /dev/null 2>&1") == 0, "imagemagick (convert)");
  const std::string colours = Write("colours.ppm", Picture(false));
  const std::string shades = Write("shades.ppm", Picture(true));
  // The options end with the format prefix, which is joined directly to the output path, as in
  // BMP3:path. The depth in the last field is checked against the file really written.
  struct Case {
    const char* options;
    bool extra;
    int bits;
  } cases[] = {{"-type palette -compress none BMP3:", false, 4},
               {"-type palette -compress none BMP3:", true, 8},
               {"-type truecolor -compress none BMP3:", false, 24},
               {"-type truecoloralpha BMP:", false, 32}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    const std::string out = dir_.file("p" + std::to_string(c.bits) + ".bmp");
    ASSERT_EQ(std::system(("convert " + (c.extra ? shades : colours) + " " + c.options + out).c_str()), 0);
    std::ifstream in(out, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 30u);
    // Byte 28 of a BMP file holds the bits per pixel, so this proves that the intended decoding
    // branch is run.
    ASSERT_EQ(bytes[28], char(c.bits));
    const int before = mapRscDrawCount(draw_);
    // The cases share one list, so each picture becomes the next element and Layers reads the
    // newest one.
    ASSERT_EQ(mapAppendBMPtoDraw(draw_, out.c_str()), before + 1);
    int count = 0;
    auto layers = Layers(&count);
    EXPECT_EQ(count, 3);  // the shades below the kept rows add no colour
    // Colours keep red in the low byte: 0x0000FF is red and 0xFF0000 is blue.
    ASSERT_EQ(layers.count(0x0000FFu), 1u);
    ASSERT_EQ(layers.count(0xFF0000u), 1u);
    ASSERT_EQ(layers.count(0xFFFFFFu), 1u);
    const IMGMARKLAYER& red = layers[0x0000FFu];
    const IMGMARKLAYER& blue = layers[0xFF0000u];
    const IMGMARKLAYER& white = layers[0xFFFFFFu];
    // The mark keeps the top left 32 x 32 points of the 40 x 40 picture, so of the blue band
    // columns 20 to 31 remain.
    for (int r = 0; r < 32; ++r)
      for (int col = 0; col < 32; ++col) {
        const bool isRed = r < 8 && col < 8, isBlue = col >= 20;
        ASSERT_EQ(Bit(red, r, col), isRed) << r << " " << col;
        ASSERT_EQ(Bit(blue, r, col), isBlue) << r << " " << col;
        ASSERT_EQ(Bit(white, r, col), !isRed && !isBlue) << r << " " << col;
      }
  }
  EXPECT_TRUE(gReports.empty());
}

TEST_F(DrawListTest, OneBitPicturesCoverTheWholeGrid) {
  KST_NEED(std::system("convert -version > /dev/null 2>&1") == 0, "imagemagick (convert)");
  std::string ppm = "P6 40 40 255\n";
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) ppm.append(3, (x < 8 && y < 8) || y >= 36 ? char(0) : char(255));
  const std::string out = dir_.file("p1.bmp");
  ASSERT_EQ(std::system(("convert " + Write("mono.ppm", ppm) + " -type bilevel BMP3:" + out).c_str()), 0);
  ASSERT_EQ(mapAppendBMPtoDraw(draw_, out.c_str()), 1);
  int count = 0;
  auto layers = Layers(&count);
  ASSERT_EQ(count, 2);
  // References into a std::map stay valid when another key is looked up or added, so both layers
  // can be held at once.
  IMGMARKLAYER& black = layers[0];
  IMGMARKLAYER& white = layers[0xFFFFFFu];
  for (int r = 0; r < 32; ++r)
    for (int col = 0; col < 32; ++col) {
      // The picture is also black from row 36 down, but those rows lie outside the grid. Black at
      // any other place here would mean that rows were taken from the wrong end.
      ASSERT_EQ(Bit(black, r, col), r < 8 && col < 8) << r << " " << col;
      // The two layers are exact complements: no point is left empty or painted twice.
      ASSERT_NE(Bit(black, r, col), Bit(white, r, col));
    }
}

TEST_F(DrawListTest, ManyColoursAreMatchedWithinATolerance) {
  KST_NEED(std::system("convert -version > /dev/null 2>&1") == 0, "imagemagick (convert)");
  std::string ppm = "P6 32 32 255\n";
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      // Neighbouring colours differ by 2 in red and 1 in green, so n = 10 gives (20, 245, 40) and
      // n = 11 gives (22, 244, 40). More colours come in than the 63 layers allowed below, so
      // close ones have to share a layer.
      const int n = (y * 32 + x) % 100;  // 100 colours
      const unsigned char p[3] = {(unsigned char)(n * 2), (unsigned char)(255 - n), 40};
      ppm.append(reinterpret_cast<const char*>(p), 3);
    }
  const std::string out = dir_.file("many.bmp");
  ASSERT_EQ(std::system(("convert " + Write("many.ppm", ppm) + " -type truecolor -compress none BMP3:" + out).c_str()),
            0);
  ASSERT_EQ(mapAppendBMPtoDraw(draw_, out.c_str()), 1);
  int count = 0;
  auto layers = Layers(&count);
  EXPECT_GT(count, 1);
  EXPECT_LE(count, 63);
  EXPECT_EQ(layers.size(), size_t(count));  // no colour twice, full channels included
  // Every point of the grid has exactly one colour.
  for (int r = 0; r < 32; ++r)
    for (int col = 0; col < 32; ++col) {
      int owners = 0;
      for (auto& [colour, layer] : layers) owners += Bit(layer, r, col);
      ASSERT_EQ(owners, 1) << r << " " << col;
    }
}

// A bottom-up BI_RGB picture of our own writing.
std::string OwnBmp(int width, int height, int bits, std::vector<uint32_t> palette = {}) {
  // BMP rows are padded to whole 4-byte units: 4 points of 24 bits are 96 bits or 12 bytes, while
  // 5 points are 120 bits and take 16.
  const int stride = (width * bits + 31) / 32 * 4;
  // The pixels follow the 14-byte file header, the 40-byte picture header and 4 bytes for each
  // palette entry.
  const uint32_t offset = 54 + 4 * uint32_t(palette.size());
  std::string b(offset + size_t(stride) * size_t(height), '\0');
  // The fields are copied in the machine's byte order, so the helper relies on a little-endian
  // machine, as the format is.
  auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); };
  auto put16 = [&](size_t at, uint16_t v) { std::memcpy(&b[at], &v, 2); };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, uint32_t(b.size()));
  put32(10, offset);
  put32(14, 40);
  put32(18, uint32_t(width));
  put32(22, uint32_t(height));
  put16(26, 1);
  put16(28, uint16_t(bits));
  put32(46, uint32_t(palette.size()));
  for (size_t i = 0; i < palette.size(); ++i) put32(54 + 4 * i, palette[i]);
  // A fixed byte pattern makes the pixels vary and still repeat from run to run.
  for (size_t i = offset; i < b.size(); ++i) b[i] = char(i * 7);
  return b;
}

TEST_F(DrawListTest, CraftedHeadersAreRefused) {
  const std::string good = OwnBmp(4, 4, 24);
  std::string mark;
  // The unchanged picture is accepted first, so each refusal below comes from the one field that
  // was altered.
  ASSERT_EQ(BmpToMultiMark(good, &mark), 1);
  // The low bytes of the value overwrite a copy, 4 of them by default and 2 for word fields such
  // as the signature and the bits.
  auto with = [&](size_t at, uint32_t value, int width = 4) {
    std::string b = good;
    std::memcpy(&b[at], &value, size_t(width));
    return b;
  };
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"file size", with(2, 1000)},
      {"signature", with(0, 'B' | 'X' << 8, 2)},
      {"bits", with(28, 48, 2)},
      {"compression", with(30, 1)},
      {"negative height", with(22, uint32_t(-4))},
      {"zero width", with(18, 0)},
      {"huge width", with(18, 0x7FFFFFFF)},
      {"huge height", with(22, 0x7FFFFFFF)},
      {"offset past the file", with(10, 5000)},
      {"offset inside the header", with(10, 20)},
      {"header size", with(14, 1000)},
      {"short header", with(14, 12)},
      {"image size", with(34, 0x7FFFFFF0)},
  };
  for (const Case& c : cases) EXPECT_EQ(BmpToMultiMark(c.bytes, &mark), 0) << c.what;
  // Every cut and every changed byte stays inside the file.
  for (size_t n = 0; n < good.size(); ++n) BmpToMultiMark(std::string_view(good).substr(0, n), &mark);
  for (size_t at = 0; at < 54; ++at)
    for (int v : {0x00, 0x7F, 0xFF}) {
      std::string b = good;
      b[at] = char(v);
      // A changed byte may still leave a valid picture, so either answer is allowed; an accepted
      // one must give at least the 20-byte head.
      if (BmpToMultiMark(b, &mark)) {
        ASSERT_GE(mark.size(), 20u);
      }
    }
  // Palette entries a picture cannot hold are no colour.
  std::string indexed = OwnBmp(8, 2, 8, {0x00FF0000});
  // The pixels start at byte 58 and hold 150, 157 and so on up to 255. None of them names entry 0,
  // the one entry the palette has.
  ASSERT_EQ(BmpToMultiMark(indexed, &mark), 1);
  IMGMULTIMARK head;
  std::memcpy(&head, mark.data(), sizeof head);
  EXPECT_LE(head.Count, 1);
}

TEST_F(DrawListTest, SixteenBitsGiveNoColoursAndBigFilesAreReported) {
  const std::string sixteen = Write("sixteen.bmp", OwnBmp(8, 8, 16));
  // A depth of 16 bits is not refused: the element is appended with a head and no layers, hence
  // the length of 20.
  ASSERT_EQ(mapAppendBMPtoDraw(draw_, sixteen.c_str()), 1);
  int count = -1;
  Layers(&count);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(mapDrawElementLength(draw_, 1), 20);

  const std::string big = Write("big.bmp", OwnBmp(200, 50, 32));  // 40 054 bytes
  EXPECT_EQ(mapAppendBMPtoDraw(draw_, big.c_str()), 0);
  const std::string missing = dir_.file("missing.bmp");
  EXPECT_EQ(mapAppendBMPtoDraw(draw_, missing.c_str()), 0);
  // Both failures were reported, in call order, each with its own code and the path it was given.
  ASSERT_EQ(gReports.size(), 2u);
  EXPECT_EQ(gReports[0], ReportText(60005, big));
  EXPECT_EQ(gReports[1], ReportText(60006, missing));
  EXPECT_EQ(mapAppendBMPtoDraw(draw_, nullptr), 0);
  // The failed calls left no element behind, so the 16-bit picture stands alone.
  EXPECT_EQ(mapRscDrawCount(draw_), 1);
}

}  // namespace
}  // namespace kst::test
