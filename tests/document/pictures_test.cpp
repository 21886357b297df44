// Pictures of fewer bits and memory pictures: a caller's DIB of 1, 8, 16,
// 24 and 32 bits against the painter's 32-bit picture, the document's
// 256-colour palette in its cases (map colours, device tables, matrix and
// raster stand-ins), nearest-colour mapping, grey and byte pictures
// painted in bands, the tiles of a caller's image, one object over a
// caller's pixels and the 8-bit bitmaps.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "common/paint_picture.h"
#include "common/test_paths.h"
#include "document/kst_kestrum.h"
#include "document/kst_mapbmp.h"
#include "foundation/kst_messages.h"
#include "kstmap/pictures.h"
#include "objects/kst_objinfo.h"
#include "platform/kst_gdi.h"
#include "platform/kst_text.h"
#include "render/kst_dib_memory.h"
#include "render/kst_layer_paint.h"
#include "render/kst_picture_palette.h"

namespace kst::test {
namespace {

// The three channels are equal, so this value reads the same as a COLORREF and as a DIB pixel. The
// tile test can therefore compare it with a pixel directly, without Pixel().
constexpr COLORREF kBack = 0xCECECE;

// Bytes of the DIB's (blue, green, red) of a COLORREF.
uint32_t Pixel(COLORREF c) { return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF); }

// A caller's DIB with the header and a 256-entry colour table in one buffer and the pixels in
// another, as PaintToDib takes them. Neither buffer is resized after construction, so the pointers
// handed out by header(), palette() and Row() stay valid as long as the object.
struct Dib {
  // A negative extra makes biSizeImage too small for the picture, a positive one makes the rows
  // longer than the width needs.
  Dib(int width, int height, int bits, int64_t extra = 0) : data(sizeof(BITMAPINFOHEADER) + 1024, 0) {
    // Rows are rounded up to whole 4-byte words: 98 pixels of 8 bits are 784 bits, (784 + 31) / 32
    // = 25 words, 100 bytes, of which the last two are filler.
    const uint32_t row = ((uint32_t(width) * bits + 31) / 32) * 4;
    header() = BITMAPINFOHEADER{40, width, height, 1, uint16_t(bits), 0,
                                static_cast<uint32_t>(int64_t(row) * height + extra), 0, 0, 0, 0};
    // The 16 bytes past biSizeImage and the 0xAB fill let a test tell bytes the painter wrote, or
    // cleared to 0, from bytes it left alone.
    pixels.assign(header().biSizeImage + 16, 0xAB);
  }
  BITMAPINFOHEADER& header() { return *reinterpret_cast<BITMAPINFOHEADER*>(data.data()); }
  RGBQUAD* palette() { return reinterpret_cast<RGBQUAD*>(data.data() + sizeof(BITMAPINFOHEADER)); }
  // The bytes of picture row y (from the top), the rows biSizeImage /
  // biHeight apart bottom-up.
  uint8_t* Row(int y) {
    // The row length comes from biSizeImage and not from the width, so the long rows made with
    // extra are found too: 409,600 / 100 = 4,096. It divides by biHeight, so Row() must not be
    // used on a header of height 0.
    const int64_t length = header().biSizeImage / header().biHeight;
    return pixels.data() + (header().biHeight - 1 - y) * length;
  }
  std::vector<uint8_t> data;
  std::vector<uint8_t> pixels;
};

// Holds one open document over a small painted map. A test calls Open() first, since Pc() and
// Picture32() go through doc_, which is null until then.
class Pictures : public ::testing::Test {
 protected:
  void SetUp() override { messages_ = ReadyPaintTest(); }
  // The document is destroyed first, while the message setting of the test still holds, and only
  // then is the earlier setting given back.
  void TearDown() override {
    doc_.reset();
    SetMessageEnable(messages_);
  }
  // Coordinate pairs are (up, right) in the plane: the line {50, 5, 50, 95} lies level at height
  // 50. The area's ring repeats its first point to close itself.
  static std::vector<SheetObjectLayout> Objects() {
    return {PaintObject(1, kPaintArea, {10, 10, 10, 90, 90, 90, 90, 10, 10, 10}),
            PaintObject(0, kPaintRedLine, {50, 5, 50, 95}), PaintObject(0, kPaintBlueLine, {5, 50, 95, 50})};
  }
  // Writes the three objects as a map of 100 x 100, opens it and sets a view in which plane (x, y)
  // falls on picture row 100 - x, column y; (30, 30) is row 70, column 30. An ASSERT here ends
  // only this helper, so after a failure the calling test still goes on.
  void Open(const RscFileLayout& rsc = PaintClassifier()) {
    const std::string name = WritePaintMap(dir_.path(), Objects(), 100, 100, rsc);
    doc_ = std::make_unique<TKestrum>();
    int32_t error = 0;
    ASSERT_EQ(doc_->OpenData(Utf8ToUtf16(name).c_str(), 0, &error, nullptr, 0), 1) << error;
    ReadyMetrePixelView(Pc(), 100, 100);
  }
  TPaintControl& Pc() { return doc_->GetPaintControl(); }
  // The 32-bit picture of the rectangle, row by row from the top.
  std::vector<uint32_t> Picture32(RECT rect) {
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    Dib dib(w, h, 32);
    // EXPECT and not ASSERT, because an ASSERT returns without a value and cannot stand in a
    // function that returns a vector.
    EXPECT_EQ(doc_->PaintToDib(&dib.header(), reinterpret_cast<char*>(dib.pixels.data()), rect, Pc()), 1);
    std::vector<uint32_t> out(size_t(w) * h);
    // The DIB is bottom-up, so rows are copied one at a time through Row() to give a top-down
    // picture. The result is the reference for the other depths.
    for (int y = 0; y < h; ++y) std::memcpy(&out[size_t(y) * w], dib.Row(y), size_t(w) * 4);
    return out;
  }

  ScratchDir dir_{"pictures"};
  int messages_ = 0;
  std::unique_ptr<TKestrum> doc_;
};

TEST_F(Pictures, BadHeadersAreRefusedBeforeAnythingIsPainted) {
  Open();
  RECT rect{0, 0, 100, 100};
  struct Case {
    int width, height, bits;
    int64_t extra;
    const char* what;
  } cases[] = {
      {100, 100, 24, -1, "biSizeImage one byte short"},
      {100, 100, 16, -1, "16 bits one byte short"},
      {100, 100, 8, -1, "8 bits one byte short"},
      {100, 100, 1, -1, "1 bit one byte short"},
      {0, 100, 32, 0, "width 0"},
      {100, 0, 32, 0, "height 0"},
      {-100, 100, 32, 0, "negative width"},
      {100, 100, 4, 0, "an unknown depth"},
      {100, 100, 12, 0, "another unknown depth"},
  };
  const int before = Pc().Dib().Width();
  for (const Case& c : cases) {
    // The buffers are sized with at least 1 x 1 so that the helper itself works for width 0 or
    // -100; the bad numbers go into the header afterwards, while biSizeImage keeps its computed
    // value.
    Dib dib(std::max(c.width, 1), std::max(c.height, 1), c.bits, c.extra);
    dib.header().biWidth = c.width;
    dib.header().biHeight = c.height;
    EXPECT_EQ(doc_->PaintToDib(&dib.header(), reinterpret_cast<char*>(dib.pixels.data()), rect, Pc()), 0) << c.what;
    // The first byte in memory belongs to the bottom row. If it is still 0xAB the header was
    // turned down before any pixel was written.
    EXPECT_EQ(dib.pixels[0], 0xAB) << c.what;
  }
  // Rows whose total overflows 32 bits, null arguments, an empty rectangle.
  Dib huge(8, 8, 32);
  // The buffer behind this header holds 8 x 8 pixels only. A size computed in 32 bits would wrap
  // and could pass the check against biSizeImage, and the painter would then write far past the
  // end.
  huge.header().biWidth = 0x7FFFFFFF;
  huge.header().biHeight = 0x7FFFFFFF;
  huge.header().biSizeImage = 0xFFFFFFFFu;
  EXPECT_EQ(doc_->PaintToDib(&huge.header(), reinterpret_cast<char*>(huge.pixels.data()), rect, Pc()), 0);
  Dib dib(100, 100, 32);
  EXPECT_EQ(doc_->PaintToDib(nullptr, reinterpret_cast<char*>(dib.pixels.data()), rect, Pc()), 0);
  EXPECT_EQ(doc_->PaintToDib(&dib.header(), nullptr, rect, Pc()), 0);
  RECT empty{10, 10, 10, 60};
  EXPECT_EQ(doc_->PaintToDib(&dib.header(), reinterpret_cast<char*>(dib.pixels.data()), empty, Pc()), 0);
  EXPECT_EQ(mapPaintToDib(0, &dib.header(), reinterpret_cast<char*>(dib.pixels.data()), &rect), 0);
  EXPECT_EQ(Pc().Dib().Width(), before) << "the DIB keeps its size";
}

TEST_F(Pictures, SixteenTwentyFourAndThirtyTwoBitsComeFromThePaintedPixels) {
  Open();
  RECT rect{0, 0, 100, 100};
  // The reference is painted with the same rectangle and control as the two DIBs below, so pixel i
  // must be the same point in all three.
  const std::vector<uint32_t> p32 = Picture32(rect);
  // Plane (50, 20): the red line over the area; (30, 30) the green area.
  const int red = (100 - 50) * 100 + 20, green = (100 - 30) * 100 + 30;
  EXPECT_EQ(p32[red] & 0xFFFFFF, Pixel(kPaintRed));
  EXPECT_EQ(p32[green] & 0xFFFFFF, Pixel(kPaintGreen));

  Dib d16(100, 100, 16), d24(100, 100, 24);
  ASSERT_EQ(doc_->PaintToDib(&d16.header(), reinterpret_cast<char*>(d16.pixels.data()), rect, Pc()), 1);
  ASSERT_EQ(doc_->PaintToDib(&d24.header(), reinterpret_cast<char*>(d24.pixels.data()), rect, Pc()), 1);
  // Pixels are 16-bit words with the low byte first. A row of 100 pixels is 200 bytes, and Row()
  // undoes the bottom-up order, so i counts from the top left as in p32.
  auto at16 = [&](int i) {
    const uint8_t* r = d16.Row(i / 100) + 2 * (i % 100);
    return uint16_t(r[0] | r[1] << 8);
  };
  EXPECT_EQ(at16(red), 0x7C00) << "pure red in 5-5-5";
  EXPECT_EQ(at16(green), 0x03E0);
  for (int i = 0; i < 100 * 100; ++i) {
    const uint32_t p = p32[i];
    // The upper five bits of each channel are kept and the rest cut off, not rounded. For pure
    // red, 0xFF0000 >> 9 is 0x7F80, and the mask 0x7C00 leaves the top five bits.
    ASSERT_EQ(at16(i), uint16_t(((p >> 9) & 0x7C00) | ((p >> 6) & 0x3E0) | ((p >> 3) & 0x1F))) << i;
    const uint8_t* q = d24.Row(i / 100) + 3 * (i % 100);
    ASSERT_EQ(uint32_t(q[0] | q[1] << 8 | q[2] << 16), p & 0xFFFFFF) << i;
  }
}

TEST_F(Pictures, LongCallerRowsTakeNoMoreThanThePaintedRow) {
  Open();
  // 40 pixels a row (a DIB of 64), but rows 4,096 bytes apart: only the
  // painted row is copied, the rest of each caller row stays as it was.
  RECT rect{0, 0, 40, 100};
  // 40 pixels of 32 bits need 160 bytes, so extra adds 4096 - 160 bytes for each of the 100 rows.
  Dib dib(40, 100, 32, int64_t(4096 - 160) * 100);
  ASSERT_EQ(dib.header().biSizeImage / 100, 4096u);
  ASSERT_EQ(doc_->PaintToDib(&dib.header(), reinterpret_cast<char*>(dib.pixels.data()), rect, Pc()), 1);
  uint32_t p;
  std::memcpy(&p, dib.Row(70) + 4 * 30, 4);
  EXPECT_EQ(p & 0xFFFFFF, Pixel(kPaintGreen));
  // Byte 256 is the first one past 64 painted pixels. Nothing is asserted for bytes 160 to 255,
  // which lie past the rectangle but still inside the painted row.
  EXPECT_EQ(dib.Row(70)[64 * 4], 0xAB) << "beyond the painted DIB row";
}

std::vector<int> seenAlpha;
// Runs from inside PaintToDib, just when the text setting is in force; after the call it is
// already back at 0 and could not be seen. The test passes the paint control as parm, which the
// cast relies on.
int32_t RecordAlpha(void* parm, HDC, RECT*) {
  seenAlpha.push_back(static_cast<TPaintControl*>(parm)->GetOutTextWithAlpha());
  return 1;
}

TEST_F(Pictures, CoverageInTheFourthByteIsAskedForByTheImportantColours) {
  Open();
  RECT rect{0, 0, 100, 100};
  doc_->beforePaintCall = RecordAlpha;
  doc_->beforePaintParm = &Pc();
  seenAlpha.clear();
  // An important-colours field of 0 paints with 0, all ones with 255. The order of the two values
  // is the order expected in seenAlpha.
  for (uint32_t important : {0u, 0xFFFFFFFFu}) {
    Dib dib(100, 100, 32);
    dib.header().biClrImportant = important;
    ASSERT_EQ(doc_->PaintToDib(&dib.header(), reinterpret_cast<char*>(dib.pixels.data()), rect, Pc()), 1);
    EXPECT_EQ(Pc().GetOutTextWithAlpha(), 0) << "given back";
  }
  EXPECT_EQ(seenAlpha, (std::vector<int>{0, 255}));
  doc_->beforePaintCall = nullptr;
}

TEST_F(Pictures, OneBitPixelsAreSetAboveTheWhiteThreshold) {
  Open();
  RECT rect{0, 0, 100, 100};
  // The back colour shows at plane (3, 3): (252, 252, 252) is white enough,
  // (251, 255, 255) is not.
  struct Case {
    COLORREF back;
    int bit;
  } cases[] = {{0xFCFCFC, 1}, {0xFFFFFB, 0}, {0xFFFFFF, 1}, {0xFBFCFC, 0}};
  // Every channel must reach 252 by itself. 0xFFFFFB is red 251 with green and blue 255, a mean
  // above 253, and still gives 0; 0xFBFCFC fails on blue alone.
  for (const Case& c : cases) {
    doc_->SetBackColor(c.back);
    Dib dib(100, 100, 1);
    ASSERT_EQ(doc_->PaintToDib(&dib.header(), reinterpret_cast<char*>(dib.pixels.data()), rect, Pc()), 1);
    const int x = 3, y = 97;
    // The leftmost pixel is the highest bit: x = 3 is bit 4 of byte 0. In the next check column 30
    // is bit 1 of byte 3.
    EXPECT_EQ((dib.Row(y)[x / 8] >> (7 - x % 8)) & 1, c.bit) << std::hex << c.back;
    EXPECT_EQ((dib.Row(70)[30 / 8] >> (7 - 30 % 8)) & 1, 0) << "the green area";
    // 100 pixels fill 12.5 bytes and the row is padded to 16, so byte 13 is pure filler and would
    // still be 0xAB if left alone.
    EXPECT_EQ(dib.Row(y)[13], 0) << "the row's filler is cleared";
  }
}

TEST(PaletteMapper, TheNearestEntryWinsAndTheLowestIndexOnTies) {
  RGBQUAD palette[256] = {};
  palette[0] = {255, 255, 255, 0};
  palette[1] = {0, 0, 255, 0};    // red
  palette[2] = {0, 0, 255, 0};    // red again
  palette[3] = {10, 10, 10, 0};
  palette[4] = {30, 10, 10, 0};
  // Entries left at zero would be black and would win for dark pixels, so the rest of the table
  // gets a light grey. Entry 5, the first of them, is then the answer for 0xC8C8C8.
  for (int i = 5; i < 256; ++i) palette[i] = {200, 200, 200, 0};
  TPaletteMapper mapper(palette);
  struct Case {
    uint32_t pixel;  // 0x00RRGGBB as the DIB stores it
    int index;
  } cases[] = {
      {0xFF0000, 1},  {0xFE0000, 1},   {0xFFFFFF, 0}, {0x0A0A0A, 3},
      {0x0A0A14, 3},  // blue 20: 10 from both 3 and 4, the lower wins
      {0x0A0A15, 4},  {0xC8C8C8, 5},   {0x000000, 3},
  };
  // Search compares with the table directly, Index goes through the mapper's memory. Blue 21 is 11
  // away from entry 3 and 9 from entry 4, so one step past the tie the higher index wins.
  for (const Case& c : cases) {
    EXPECT_EQ(mapper.Search(c.pixel), c.index) << std::hex << c.pixel;
    EXPECT_EQ(mapper.Index(c.pixel | 0xFF000000u), c.index) << "remembered, fourth byte ignored";
    EXPECT_EQ(mapper.Index(c.pixel), c.index);
  }
  // Many colours through the memory agree with the search.
  for (uint32_t p = 0; p < 0x1000000; p += 0x10307)
    ASSERT_EQ(mapper.Index(p), mapper.Search(p)) << std::hex << p;
}

RscFileLayout TwentyColours() {
  RscFileLayout rsc = PaintClassifier();
  RscPaletteLayout palette;
  // The channels differ within a colour, so swapped red and blue would show. The largest product
  // is 3 * 20 = 60, so no channel carries into the next and the twenty colours stay distinct.
  for (uint32_t i = 0; i < 20; ++i) palette.colors.push_back(0x010203u * (i + 1));
  palette.name = "Twenty";
  rsc.palettes = {palette};
  rsc.colourCount = 20;
  return rsc;
}

TEST_F(Pictures, ThePaletteOfTwentyMapColoursOnScreen) {
  Open(TwentyColours());
  ASSERT_EQ(doc_->mainMap.Map().GetMapColors().GetColorCount(), 20);
  RGBQUAD p[256];
  // One entry for the back colour and 20 for the map make the 21 returned. The table is filled to
  // the end all the same: 216 cube entries from 21 and 19 greys from 237 add up to 256.
  EXPECT_EQ(doc_->BuildPalette256(p, Pc()), 21);
  EXPECT_EQ(doc_->BuildPalette256(nullptr, Pc()), 0);
  EXPECT_EQ((std::vector<int>{p[0].rgbRed, p[0].rgbGreen, p[0].rgbBlue}), (std::vector<int>{0xCE, 0xCE, 0xCE}));
  for (int i = 0; i < 20; ++i) {
    const COLORREF c = doc_->mainMap.Map().GetMapColors().GetColor(i);
    EXPECT_EQ(p[1 + i].rgbRed, c & 0xFF) << i;
    EXPECT_EQ(p[1 + i].rgbBlue, c >> 16 & 0xFF) << i;
  }
  // A 6 x 6 x 6 cube, blue outermost, red innermost.
  const int steps[6] = {0, 42, 85, 128, 170, 213};
  for (int b = 0; b < 6; ++b)
    for (int g = 0; g < 6; ++g)
      for (int r = 0; r < 6; ++r) {
        // For b = 1, g = 2, r = 3 the index is 21 + 36 + 12 + 3 = 72, which holds blue 42, green
        // 85 and red 128.
        const RGBQUAD& q = p[21 + b * 36 + g * 6 + r];
        ASSERT_EQ((std::vector<int>{q.rgbBlue, q.rgbGreen, q.rgbRed}), (std::vector<int>{steps[b], steps[g], steps[r]}));
      }
  // 19 greys stepping by 13.
  for (int i = 0; i < 19; ++i) EXPECT_EQ(p[237 + i].rgbRed, 13 * i) << i;
  EXPECT_EQ(p[255].rgbGreen, 234);
  RGBQUAD exported[256];
  EXPECT_EQ(mapGetBitmapPalette(reinterpret_cast<HMAP>(doc_.get()), exported), 0) << "not a listed document";
}

TEST_F(Pictures, DeviceTypesTakeWhiteAndThePreparedTables) {
  Open(TwentyColours());
  // With this type entry 0 is white instead of the document's back colour, and the map's colours
  // come from two tables of the paint control. The 41 entries taken leave one too few for a cube
  // of 216, so the cube drops to five steps.
  Pc().SetVisualType(6);
  RGBQUAD p[256];
  // Twenty prepared entries and twenty shaded ones.
  EXPECT_EQ(doc_->BuildPalette256(p, Pc()), 41);
  EXPECT_EQ((std::vector<int>{p[0].rgbRed, p[0].rgbGreen, p[0].rgbBlue}), (std::vector<int>{255, 255, 255}));
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(p[1 + i].rgbRed, Pc().PrintColorAt(i) & 0xFF) << i;
    EXPECT_EQ(p[21 + i].rgbGreen, Pc().FillColorAt(i) >> 8 & 0xFF) << i;
  }
  // 215 free: a 5 x 5 x 5 cube and 90 greys stepping by 2.
  EXPECT_EQ(p[41 + 124].rgbBlue, 204);
  EXPECT_EQ(p[41 + 125].rgbRed, 0);
  EXPECT_EQ(p[41 + 126].rgbRed, 2);
  // The 90 greys start at 41 + 125 = 166, so entry 255 is the last of them: 89 * 2 = 178.
  EXPECT_EQ(p[255].rgbRed, 178);
}

// Stand-ins for the raster and matrix subsystems.
std::vector<COLORREF> rasterColours;
int rasterBits = 8;
int ShownOne(void*, int count) { return count > 0 ? 1 : 0; }
// Copies without looking at the room in the target, so a test must keep rasterColours within what
// the caller provides; 16 are used here.
int RasterPalette(void*, int, int, COLORREF* colours, int* bits) {
  std::copy(rasterColours.begin(), rasterColours.end(), colours);
  *bits = rasterBits;
  return static_cast<int>(rasterColours.size());
}
// Gives ten colours with only red set, 0x10 to 0xA0, or fewer when max is smaller.
int MatrixPalette(TPaintControl&, COLORREF* colours, int max) {
  const int n = std::min(max, 10);
  for (int i = 0; i < n; ++i) colours[i] = 0x000010u * (i + 1);
  return n;
}

TEST_F(Pictures, RasterAndMatrixPalettesComeThroughTheirSubsystems) {
  Open(TwentyColours());
  RGBQUAD p[256];
  // Until installed no raster or matrix is shown.
  doc_->rstChain.Count = 1;
  doc_->mtrChain.Count = 1;
  EXPECT_EQ(doc_->BuildPalette256(p, Pc()), 21);

  MatrixPaintAccess matrices;
  matrices.shownMtr = ShownOne;
  matrices.palette = MatrixPalette;
  InstallMatrixPaintAccess(matrices);
  EXPECT_EQ(doc_->BuildPalette256(p, Pc()), 31) << "the matrix palette after the map's colours";
  EXPECT_EQ(p[21].rgbRed, 0x10);
  EXPECT_EQ(p[30].rgbRed, 0xA0);
  // The installed functions are shared by the whole program, not held by the document. They are
  // taken out here so that the raster steps and later tests do not see them.
  InstallMatrixPaintAccess({});
  doc_->mtrChain.Count = 0;

  RasterPaintAccess rasters;
  rasters.shownCount = ShownOne;
  rasters.palette = RasterPalette;
  InstallRasterPaintAccess(rasters);
  rasterColours.clear();
  // 16 greys from 0 to 255 in steps of 17. Being grey throughout, they are followed by a grey ramp
  // and not by the colour cube.
  for (int i = 0; i < 16; ++i) rasterColours.push_back(COLORREF(i * 17) * 0x010101u);
  EXPECT_EQ(doc_->BuildPalette256(p, Pc()), 21) << "the map is visible: no raster colours";
  // Raster colours enter only once the map is hidden. Then the table is entry 0, 16 raster greys
  // and 239 greys from 0 to 238, which makes the 256 returned.
  doc_->MapVisible(0, 0);
  EXPECT_EQ(doc_->BuildPalette256(p, Pc()), 256) << "one 8-bit grey raster";
  for (int i = 0; i < 16; ++i) EXPECT_EQ(p[1 + i].rgbGreen, i * 17) << i;
  for (int i = 17; i < 256; ++i) ASSERT_EQ(p[i].rgbBlue, i - 17) << i;

  rasterColours[3] = 0x0000FF;  // not grey: the cube follows
  EXPECT_EQ(doc_->BuildPalette256(p, Pc()), 17);
  EXPECT_EQ(p[3 + 1].rgbRed, 255);
  rasterBits = 24;  // a 24-bit file lends no colours
  // Only the back colour is left: the map is hidden and the raster gives nothing.
  EXPECT_EQ(doc_->BuildPalette256(p, Pc()), 1);
  rasterBits = 8;
  InstallRasterPaintAccess({});
  doc_->rstChain.Count = 0;
}

TEST_F(Pictures, EightBitPixelsAreTheNearestEntriesOfTheDocumentsPalette) {
  Open();
  // 98 pixels a row: two filler bytes.
  RECT rect{0, 0, 98, 100};
  const std::vector<uint32_t> p32 = Picture32(rect);
  Dib dib(98, 100, 8);
  ASSERT_EQ(doc_->PaintToDib(&dib.header(), reinterpret_cast<char*>(dib.pixels.data()), rect, Pc()), 1);
  // The mapper is built from the table PaintToDib wrote behind this header, so the check covers
  // the palette and the pixels together.
  TPaletteMapper mapper(dib.palette());
  for (int i = 0; i < 98 * 100; ++i) ASSERT_EQ(dib.Row(i / 98)[i % 98], mapper.Search(p32[i] & 0xFFFFFF)) << i;
  EXPECT_EQ(dib.Row(97)[3], 0) << "the back colour is entry 0";
  // The signs' own colours lie between the cube's steps: the nearest step.
  const RGBQUAD green = dib.palette()[dib.Row(70)[30]];
  EXPECT_EQ((std::vector<int>{green.rgbBlue, green.rgbGreen, green.rgbRed}), (std::vector<int>{0, 213, 0}));
  EXPECT_EQ(dib.Row(0)[98], 0) << "the row's filler is cleared";
  EXPECT_EQ(dib.Row(0)[99], 0);
}

TEST_F(Pictures, GreyAndBytePicturesPaintInBandsOnBothRoads) {
  Open();
  RECT rect{0, 0, 50, 100};
  // Painted before the DIB is cut to 64 x 24 below, so the reference does not depend on the bands
  // being tested.
  const std::vector<uint32_t> p32 = Picture32(rect);
  // A DIB of 64 x 24 pixels: bands of 24 x 64 / 56 = 27 rows.
  ASSERT_EQ(Pc().Dib().CreateDib32(64, 24, 4), 1);
  Dib grey(50, 100, 8);
  ASSERT_EQ(doc_->PaintToDibGrayScale(&grey.header(), reinterpret_cast<char*>(grey.pixels.data()), rect, Pc()), 1);
  // Entry i is grey i, so a pixel's byte is its grey value and can be compared with the mean
  // directly.
  for (int i = 0; i < 256; ++i) ASSERT_EQ(grey.palette()[i].rgbGreen, i);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 50; ++x) {
      const uint32_t p = p32[size_t(y) * 50 + x];
      const int sum = int(p & 0xFF) + int(p >> 8 & 0xFF) + int(p >> 16 & 0xFF);
      // The mean, rounded, ties to the darker grey.
      const int mean = (2 * sum + 3) / 6 - ((2 * sum + 3) % 6 == 0 ? 1 : 0);
      ASSERT_EQ(grey.Row(y)[x], std::clamp(mean, 0, 255)) << x << "," << y;
    }
  EXPECT_EQ(Pc().Dib().RowBytes(), 64 * 4) << "the DIB's description is given back";
  EXPECT_EQ(Pc().Dib().Height(), 24);

  // Bytes without filler, 50 a row, against the 8-bit DIB.
  Dib eight(50, 100, 8);
  ASSERT_EQ(doc_->PaintToDib(&eight.header(), reinterpret_cast<char*>(eight.pixels.data()), rect, Pc()), 1);
  std::vector<uint8_t> bytes(50 * 100 + 8, 0xAB);
  RGBQUAD palette[256];
  // The size passed, 60 x 120, is larger than the rectangle; the rows still follow each other at
  // the rectangle's width of 50 bytes.
  ASSERT_EQ(doc_->PaintToImage256(palette, reinterpret_cast<char*>(bytes.data()), 60, 120, rect, Pc()), 1);
  EXPECT_EQ(std::memcmp(palette, eight.palette(), sizeof palette), 0);
  // The byte picture runs from the top down without padding, while the DIB is bottom-up with rows
  // of 52 bytes. So rows are compared singly and over 50 bytes only.
  for (int y = 0; y < 100; ++y) ASSERT_EQ(std::memcmp(&bytes[size_t(y) * 50], eight.Row(y), 50), 0) << y;
  EXPECT_EQ(bytes[50 * 100], 0xAB) << "nothing past the rows";

  // The device road paints through the memory device context.
  Pc().SetVisualType(6);
  Dib device(50, 100, 8);
  ASSERT_EQ(doc_->PaintToDibGrayScale(&device.header(), reinterpret_cast<char*>(device.pixels.data()), rect, Pc()), 1);
  EXPECT_EQ(device.Row(97)[3], 255) << "white paper behind device signs";
  EXPECT_LT(device.Row(70)[30], 200) << "the area";

  EXPECT_EQ(doc_->PaintToImage256(nullptr, reinterpret_cast<char*>(bytes.data()), 50, 100, rect, Pc()), 0);
  EXPECT_EQ(doc_->PaintToImage256(palette, reinterpret_cast<char*>(bytes.data()), 0, 100, rect, Pc()), 0);
  EXPECT_EQ(doc_->PaintToImage256(palette, reinterpret_cast<char*>(bytes.data()), -5, 100, rect, Pc()), 0);
  // The full size is 52 * 100 = 5,200; one byte less is refused, as in PaintToDib.
  grey.header().biSizeImage -= 1;
  EXPECT_EQ(doc_->PaintToDibGrayScale(&grey.header(), reinterpret_cast<char*>(grey.pixels.data()), rect, Pc()), 0);
}

std::vector<RECT> tiles;
// Called once for each painted tile with the tile's rectangle, so the tests read both the number
// and the order of the tiles from the list.
int32_t RecordTile(void*, HDC, RECT* rect) {
  tiles.push_back(*rect);
  return 1;
}

TEST_F(Pictures, ACallersImageIsPaintedTileByTile) {
  Open();
  // A view over plane 0..2000 x 0..3000, so that every tile meets it.
  ReadyMetrePixelView(Pc(), 3000, 2000);
  ASSERT_EQ(Pc().Dib().CreateDib32(1024, 768, 4), 1);
  doc_->beforePaintCall = RecordTile;
  std::vector<uint32_t> pixels(3000 * 2000, 7);
  XIMAGEDESC image{reinterpret_cast<char*>(pixels.data()), 3000, 2000, 32, 4, 3000 * 4, 0};
  RECT rect{0, 0, 3000, 2000};
  tiles.clear();
  ASSERT_EQ(doc_->PaintToXImage(&image, 0, 0, rect, false, nullptr, 0), 1);
  ASSERT_EQ(tiles.size(), 9u);
  const int rows[3] = {768, 768, 464}, columns[3] = {1024, 1024, 952};
  for (int b = 0; b < 3; ++b)
    for (int t = 0; t < 3; ++t) {
      // Tiles come band by band from the top, left to right within a band. A DIB of 1024 x 768
      // cuts the width 3000 into 1024 + 1024 + 952 and the height 2000 into 768 + 768 + 464.
      const RECT& r = tiles[size_t(b) * 3 + t];
      EXPECT_EQ(r.bottom - r.top, rows[b]) << b << t;
      EXPECT_EQ(r.right - r.left, columns[t]) << b << t;
    }
  // Plane (30, 30) lies at picture (30, 1970): the area's green.
  EXPECT_EQ(pixels[size_t(1970) * 3000 + 30] & 0xFFFFFF, Pixel(kPaintGreen));
  // Row 1000, column 2500 lies in the second band and third column, far from the objects, so it
  // shows that tiles other than the first are copied to their place.
  EXPECT_EQ(pixels[size_t(1000) * 3000 + 2500] & 0xFFFFFF, kBack);

  // Depth 4 is refused after the first tile.
  XIMAGEDESC four{reinterpret_cast<char*>(pixels.data()), 3000, 2000, 4, 1, 1500, 0};
  tiles.clear();
  EXPECT_EQ(doc_->PaintToXImage(&four, 0, 0, rect, false, nullptr, 0), 0);
  EXPECT_EQ(tiles.size(), 1u);
  doc_->beforePaintCall = nullptr;
  EXPECT_EQ(doc_->PaintToXImage(nullptr, 0, 0, rect, false, nullptr, 0), 0);
  RECT empty{0, 0, 0, 10};
  EXPECT_EQ(doc_->PaintToXImage(&image, 0, 0, empty, false, nullptr, 0), 0);
}

TEST_F(Pictures, OneObjectIsDrawnOverTheCallersPixelsAndTheDibIsGivenBack) {
  Open();
  TObjectInfo info;
  ASSERT_TRUE(info.Object(&doc_->mainMap.Map(), 1, 1));
  // Gives the DIB a device context before the state is recorded, so that the comparison of dc
  // below is not between two zeros.
  ASSERT_NE(Pc().Dib().CreateDibDC(), 0);
  const TDibMemory::View before = Pc().Dib().GetView();
  std::vector<uint32_t> pixels(40 * 30, 0x00123456);
  RECT rect{0, 0, 100, 100};
  // Width 31 is refused and width 40 taken with the same buffer, height and object, so the width
  // alone decides.
  EXPECT_EQ(doc_->PaintMapObjectToDib(reinterpret_cast<char*>(pixels.data()), 31, 30, rect, nullptr, &info), 0);
  ASSERT_EQ(doc_->PaintMapObjectToDib(reinterpret_cast<char*>(pixels.data()), 40, 30, rect, nullptr, &info), 1);
  // The area covers picture rows 10..90: rows 10..29 of the buffer's top
  // part (bottom-up: the picture's top row is the buffer's last).
  auto at = [&](int x, int y) { return pixels[size_t(29 - y) * 40 + x] & 0xFFFFFF; };
  EXPECT_EQ(at(30, 20), Pixel(kPaintGreen));
  // Picture point (3, 3) is outside the area, and the caller's own colour must still be there: the
  // object is drawn over the pixels without a background.
  EXPECT_EQ(at(3, 3), 0x123456u) << "nothing is cleared";
  const TDibMemory::View after = Pc().Dib().GetView();
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(after.dc, before.dc);
  EXPECT_EQ(after.rowBytes, before.rowBytes);
  EXPECT_EQ(doc_->PaintMapObjectToDib(reinterpret_cast<char*>(pixels.data()), 40, 0, rect, nullptr, &info), 0);
  EXPECT_EQ(doc_->PaintMapObjectToDib(reinterpret_cast<char*>(pixels.data()), 40, 30, rect, nullptr, nullptr), 0);
}

TEST_F(Pictures, BitmapsOfThirtyTwoAndEightBits) {
  Open();
  EXPECT_EQ(mapCreateBitmap(0, 10, 0, nullptr), 0);
  EXPECT_EQ(mapCreateBitmapEx(0, 10), 0);
  EXPECT_EQ(imgCreateBitmap(0, 0, 10, nullptr), 0);
  void* bits = nullptr;
  const HBITMAP bitmap = mapCreateBitmap(0, 100, 100, &bits);
  ASSERT_NE(bitmap, 0);
  ASSERT_NE(bits, nullptr);
  RECT rect{0, 0, 100, 100};
  ASSERT_EQ(doc_->PaintToBitmap(bitmap, 0, rect), 1);
  // The bitmap is bottom-up, so picture row 70 is memory row 100 - 70 - 1 = 29.
  EXPECT_EQ(static_cast<uint32_t*>(bits)[(100 - 70 - 1) * 100 + 30] & 0xFFFFFF, Pixel(kPaintGreen));
  mapCloseBitmap(bitmap);
  mapCloseBitmap(0);
  EXPECT_EQ(doc_->PaintToBitmap(bitmap, 0, rect), 0) << "closed";

  // An 8-bit bitmap whose width (the screen width, 130) is no multiple of
  // 4: rows padded to 132 bytes, the palette its colour table.
  const int32_t width = ScreenWidth;
  ScreenWidth = 130;
  RECT wide{0, 0, 200, 100};
  TMapBmp maker;
  const HBITMAP eight = maker.PaintToBitmap8(*doc_, wide, 1, nullptr, 0, nullptr);
  // The global width is put back before the first ASSERT, so a failure cannot leave 130 behind for
  // other tests.
  ScreenWidth = width;
  ASSERT_NE(eight, 0);
  BITMAPINFOHEADER header{};
  void* pixels = nullptr;
  ASSERT_TRUE(GetBitmapInfo(eight, &header, &pixels));
  EXPECT_EQ(header.biWidth, 130);
  EXPECT_EQ(header.biBitCount, 8);
  RGBQUAD table[256], palette[256];
  EXPECT_EQ(GetDIBColorTable(eight, table, 256), 256);
  doc_->BuildPalette256(palette, Pc());
  EXPECT_EQ(std::memcmp(table, palette, sizeof table), 0);
  // Picture row 70 is again memory row 29, but the step is the padded 132 bytes, so it starts at
  // byte 3,828.
  const uint8_t* row = static_cast<uint8_t*>(pixels) + (100 - 1 - 70) * 132;
  EXPECT_EQ(row[30], TPaletteMapper(palette).Search(Pixel(kPaintGreen)));
  EXPECT_EQ(row[130], 0) << "filler";
  DeleteObject(eight);
  RECT empty{0, 0, 0, 0};
  EXPECT_EQ(maker.PaintToBitmap8(*doc_, empty, 1, nullptr, 0, nullptr), 0);
}

}  // namespace
}  // namespace kst::test
