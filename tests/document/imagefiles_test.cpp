// A document painted into files: BMP of 8 and 32 bits (layout, PIL and
// ImageMagick as judges of the pixels), the screen-size limits, big BMPs
// in strips, a device context saved and read back, malformed BMP files,
// PNG with and without alpha (pngcheck, ImageMagick, PIL), and enhanced
// metafiles read by emf2svg and rendered by rsvg against the DIB's
// picture of the same frame.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

#include "common/oracle.h"
#include "common/paint_picture.h"
#include "common/test_paths.h"
#include "document/kst_doclist.h"
#include "document/kst_kestrum.h"
#include "foundation/kst_font_table.h"
#include "foundation/kst_messages.h"
#include "kstmap/document.h"
#include "kstmap/imagefiles.h"
#include "kstmap/messages.h"
#include "kstmap/paint.h"
#include "kstmap/pictures.h"
#include "kstmap/view.h"
#include "platform/kst_file.h"
#include "platform/kst_gdi.h"
#include "platform/kst_text.h"
#include "platform/kst_window.h"
#include "render/kst_dib_memory.h"
#include "render/kst_picture_palette.h"

namespace kst::test {
namespace {

namespace fs = std::filesystem;

// Reads four bytes, lowest first, as BMP and EMF files store their numbers: 36 00 00 00 gives 54.
// Each byte is widened before its shift, so a top byte of 0x80 or more does not overflow an int.
// There is no bounds check; the caller has to know that at + 3 lies inside the vector.
uint32_t U32(const std::vector<unsigned char>& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
uint16_t U16(const std::vector<unsigned char>& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

// A Python with PIL, or empty.
std::string PilPython() {
  // A failed import writes only to the discarded error stream, so finding "pil" in the output
  // shows both that the interpreter runs and that the module loads. The name on the search path is
  // tried before the fixed location.
  for (const char* p : {"python3", "/usr/bin/python3"})
    if (CommandOutput(std::string(p) + " -c 'import PIL; print(\"pil\")' 2>/dev/null").find("pil") !=
        std::string::npos)
      return p;
  return {};
}

// What PIL reads: "mode width height" and then the requested expression.
std::string Pil(const std::string& file, const std::string& expression = "''") {
  const std::string python = PilPython();
  if (python.empty()) return {};
  // The error stream is joined to the output, so a Python exception ends up in the text that the
  // callers print when an expectation fails. The file name stands between single quotes inside a
  // double-quoted shell argument and therefore must not contain quotes.
  return CommandOutput(python + " -c \"from PIL import Image; im = Image.open('" + file +
                       "'); im.load(); print(im.mode, im.size[0], im.size[1], " + expression + ")\" 2>&1");
}

// ImageMagick's count of differing pixels (-1 when it cannot compare).
long Differences(const std::string& a, const std::string& b, const std::string& fuzz = "") {
  // The count comes on the error stream, hence the redirection, and null: drops the difference
  // image. Alpha is switched off so that the fourth byte of a pixel cannot count as a difference.
  const std::string out = CommandOutput("compare -alpha off -metric AE " + fuzz + " '" + a + "' '" + b +
                                        "' null: 2>&1");
  char* end = nullptr;
  // Parsed as a double because a large count may be printed in a form such as 1.2e+06. When no
  // number can be read, end stays at the start of the text and the result is -1, which callers
  // must tell apart from 0.
  const double n = std::strtod(out.c_str(), &end);
  return end == out.c_str() ? -1 : static_cast<long>(n);
}

// Gives each test its own folder, map and open document with a view in which one metre is one
// pixel. The screen size and the message switch are shared by the whole process, so SetUp keeps
// their old values and TearDown puts them back.
class ImageFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    messages_ = ReadyPaintTest();
    // A closed square from 10 to 90 with two lines crossing at (50, 50). The tests rely on this
    // layout: (30, 30) is inside the area and off both lines, while a pixel 3 from the left and 3
    // from the bottom is bare background.
    const std::vector<SheetObjectLayout> objects = {
        PaintObject(1, kPaintArea, {10, 10, 10, 90, 90, 90, 90, 10, 10, 10}),
        PaintObject(0, kPaintRedLine, {50, 5, 50, 95}), PaintObject(0, kPaintBlueLine, {5, 50, 95, 50})};
    doc_ = mapOpenDataUn(Utf8ToUtf16(WritePaintMap(dir_.path(), objects, 100, 100)).c_str(), 0);
    ASSERT_NE(doc_, 0);
    ReadyMetrePixelView(Pc(), 100, 100);
    // The DIB first (it reads the screen), then the screen sizes at load.
    ASSERT_NE(Pc().Dib().CreateDibDC(), 0);
    screen_[0] = ScreenWidth, screen_[1] = ScreenHeight;
    // Fixed numbers make the size limits of the BMP tests the same on every machine, because a
    // painted piece is cut to these two values.
    ScreenWidth = 1024, ScreenHeight = 768;
  }
  void TearDown() override {
    ScreenWidth = screen_[0], ScreenHeight = screen_[1];
    if (doc_) mapCloseData(doc_);
    SetMessageEnable(messages_);
  }
  TPaintControl& Pc() { return Doc(doc_)->GetPaintControl(); }
  std::string Path(const std::string& name) const { return (fs::path(dir_.path()) / name).string(); }
  std::u16string Wide(const std::string& name) const { return Utf8ToUtf16(Path(name)); }
  // What mapPaint shows of the rectangle, as a PNG.
  std::string Reference(RECT rect, const std::string& name) {
    // The rectangle was passed by value, so whatever mapPaint does through the pointer cannot
    // change the caller's copy. The canvas has exactly the rectangle's size, which the pixel
    // comparison needs in order to match the file.
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    Canvas c(w, h);
    mapPaint(doc_, c.dc, 0, &rect);
    SurfaceInfo s{};
    EXPECT_TRUE(GetSurface(c.dc, &s));
    const std::string file = Path(name);
    EXPECT_TRUE(SavePng(file, s.top, s.width, s.height, s.step, false));
    return file;
  }

  ScratchDir dir_{"imagefiles"};
  int messages_ = 0;
  int32_t screen_[2] = {};
  HMAP doc_ = 0;
};

TEST_F(ImageFiles, AThirtyTwoBitBmpHoldsThePaintedPixels) {
  RECT rect{0, 0, 100, 100};
  const std::string file = Path("map32.bmp");
  ASSERT_EQ(mapPaintMapToBMPUn(doc_, &rect, Utf8ToUtf16(file).c_str(), 32), 1);
  const auto b = ReadBytes(file);
  ASSERT_GE(b.size(), 54u);
  EXPECT_EQ(b[0], 'B');
  EXPECT_EQ(b[1], 'M');
  EXPECT_EQ(U32(b, 2), b.size()) << "the file size field";
  EXPECT_EQ(U32(b, 10), 54u);
  EXPECT_EQ(U32(b, 14), 40u);
  // The requested 100 pixels become 13 groups of 8, that is 104. The later sizes follow from it:
  // 104 * 100 * 4 = 41,600 bytes of pixels, and 41,654 with the 54 bytes of headers.
  EXPECT_EQ(int32_t(U32(b, 18)), 104) << "the width rounded up to 8";
  EXPECT_EQ(int32_t(U32(b, 22)), 100);
  EXPECT_EQ(U16(b, 28), 32);
  EXPECT_EQ(U32(b, 34), 104u * 100 * 4);
  EXPECT_EQ(b.size(), 54u + 104 * 100 * 4);
  // Plane (30, 30) is picture row 70: file row 29 from the bottom.
  EXPECT_EQ(U32(b, 54 + (29 * 104 + 30) * 4) & 0xFFFFFF, 0x00FF00u);

  const std::string pil = Pil(file);
  if (::kst::test::Wanted(!pil.empty(), "python3-pil")) { EXPECT_EQ(pil.substr(0, 11), "RGB 104 100") << pil; }
  KST_NEED(HasProgram("compare"), "imagemagick (compare)");
  // The reference is painted 104 wide as well, because the file holds the rounded width and a
  // comparison by pixel needs two pictures of equal size.
  RECT same{0, 0, 104, 100};
  EXPECT_EQ(Differences(file, Reference(same, "map32.png")), 0);
}

TEST_F(ImageFiles, EightBitRowsArePaddedAndShowTheSamePicture) {
  // A screen width of 130: rows of 130 pixels padded to 132 bytes.
  const int32_t width = ScreenWidth;
  // The 200 pixels asked for are cut to 130, which is not a multiple of 4, so the 8-bit rows need
  // filler. Both files are painted under this width so that they can be matched pixel by pixel.
  ScreenWidth = 130;
  RECT rect{0, 0, 200, 100};
  const std::string eight = Path("map8.bmp"), full = Path("map8_32.bmp");
  const int r8 = mapPaintMapToBMPUn(doc_, &rect, Utf8ToUtf16(eight).c_str(), 8);
  const int r32 = mapPaintMapToBMPUn(doc_, &rect, Utf8ToUtf16(full).c_str(), 32);
  ScreenWidth = width;
  ASSERT_EQ(r8, 1);
  ASSERT_EQ(r32, 1);
  const auto b = ReadBytes(eight);
  EXPECT_EQ(U32(b, 2), b.size());
  // 54 bytes of headers and 256 palette entries of 4 bytes make 1,078, where the pixel indexes
  // begin.
  EXPECT_EQ(U32(b, 10), 1078u);
  EXPECT_EQ(int32_t(U32(b, 18)), 130);
  EXPECT_EQ(U16(b, 28), 8);
  EXPECT_EQ(U32(b, 34), 132u * 100);
  EXPECT_EQ(b.size(), 1078u + 132 * 100);
  // The palette's first entry is the back colour.
  EXPECT_EQ((std::vector<int>{b[54], b[55], b[56]}), (std::vector<int>{0xCE, 0xCE, 0xCE}));
  // Every pixel is the nearest palette entry of the 32-bit file's.
  const auto c = ReadBytes(full);
  ASSERT_EQ(c.size(), 54u + 130 * 100 * 4);
  // The mapper is built from the palette stored in the file itself, so the check also covers the
  // palette as it was written.
  TPaletteMapper mapper(reinterpret_cast<const RGBQUAD*>(&b[54]));
  // Here y counts file rows, and both files run from the bottom up, so no flip is needed. Only the
  // row lengths differ: pixel (0, 1) is at 1078 + 132 = 1,210 in the 8-bit file and at 54 + 520 =
  // 574 in the other.
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 130; ++x)
      ASSERT_EQ(b[1078 + size_t(y) * 132 + x], mapper.Search(U32(c, 54 + (size_t(y) * 130 + x) * 4) & 0xFFFFFF))
          << x << "," << y;
  // Byte 130 of the first row is the first of its two filler bytes.
  EXPECT_EQ(b[1078 + 130], 0) << "filler";
  const std::string pil = Pil(eight);
  if (::kst::test::Wanted(!pil.empty(), "python3-pil")) { EXPECT_EQ(pil.substr(0, 9), "P 130 100") << pil; }
}

TEST_F(ImageFiles, APieceIsAtMostTheScreenAndOtherDepthsLeaveNoFile) {
  // Width is rounded up to 8 and then cut to the screen: 1,000 stays, 1,001 becomes 1,008, and
  // 2,005 becomes 2,008 and then 1,024. Height is only cut, so -5 to 10 gives 15 rows.
  struct Case {
    RECT rect;
    int width, height;
  } cases[] = {{{0, 0, 1000, 1000}, 1000, 768}, {{0, 0, 1001, 1000}, 1008, 768}, {{-5, -5, 2000, 10}, 1024, 15}};
  for (const Case& c : cases) {
    RECT rect = c.rect;
    const std::string file = Path("piece.bmp");
    ASSERT_EQ(mapPaintMapToBMP(doc_, &rect, file.c_str(), 32), 1);
    const auto b = ReadBytes(file);
    EXPECT_EQ(int32_t(U32(b, 18)), c.width);
    EXPECT_EQ(int32_t(U32(b, 22)), c.height);
    // All cases write to the same name, and the third file is much smaller than the second. The
    // exact size therefore also shows that nothing of the earlier file is left behind its end.
    EXPECT_EQ(b.size(), 54u + size_t(c.width) * c.height * 4);
  }
  RECT rect{0, 0, 100, 100};
  for (int bits : {24, 16, 1, 0, -8}) {
    const std::string file = Path("other.bmp");
    EXPECT_EQ(mapPaintMapToBMPUn(doc_, &rect, Utf8ToUtf16(file).c_str(), bits), 0) << bits;
    EXPECT_FALSE(fs::exists(file)) << bits;
  }
  // A pixel write that fails: the file is removed, not reported written.
  SetWriteFault(WriteFault::kShort, 2, 100);
  EXPECT_EQ(mapPaintMapToBMPUn(doc_, &rect, Wide("short.bmp").c_str(), 32), 0);
  // Cleared at once so that the refusals tested below come from their own arguments and not from
  // the injected fault.
  ClearWriteFault();
  EXPECT_FALSE(fs::exists(Path("short.bmp")));
  RECT empty{0, 0, 0, 100};
  EXPECT_EQ(mapPaintMapToBMPUn(doc_, &empty, Wide("e.bmp").c_str(), 32), 0);
  EXPECT_EQ(mapPaintMapToBMPUn(doc_, &rect, Wide("no/such/folder/e.bmp").c_str(), 32), 0);
  EXPECT_EQ(mapPaintMapToBMPUn(doc_, &rect, nullptr, 32), 0);
  EXPECT_EQ(mapPaintMapToBMPUn(0, &rect, Wide("e.bmp").c_str(), 32), 0);
  EXPECT_EQ(mapPaintMapToBMP(doc_, nullptr, Path("e.bmp").c_str(), 32), 0);
  EXPECT_EQ(mapPaintMapToBMP(doc_, &rect, "", 32), 0);
  EXPECT_FALSE(fs::exists(Path("e.bmp")));
}

// Kept outside the fixture because the callback is a plain function without access to it. It has
// to be emptied before each painting whose strips are counted.
std::vector<RECT> strips;
int32_t RecordStrip(void*, HDC, RECT* rect) {
  strips.push_back(*rect);
  return 1;
}

TEST_F(ImageFiles, ABigBmpIsPaintedInStripsOfAtMostFourMegabytes) {
  // A view over plane 0..10,000 x 0..2,000, so that every strip meets it.
  ReadyMetrePixelView(Pc(), 2000, 10000);
  Doc(doc_)->SetBeforePaintCallAndParm(RecordStrip, nullptr);
  RECT tall{0, 0, 100, 10000};
  strips.clear();
  // A row takes 104 * 4 = 416 bytes, so all 10,000 rows need 4,160,000 bytes, just under the
  // 4,194,304 of one strip.
  ASSERT_EQ(mapPaintMapToBigBMPUn(doc_, &tall, Wide("tall.bmp").c_str(), 32), 1);
  EXPECT_EQ(strips.size(), 1u) << "104 pixels a row: one strip";

  RECT big{0, 0, 2000, 10000};
  strips.clear();
  const std::string file = Path("big.bmp");
  ASSERT_EQ(mapPaintMapToBigBMPUn(doc_, &big, Utf8ToUtf16(file).c_str(), 32), 1);
  // A row of 2,000 pixels takes 8,000 bytes, so 4,194,304 bytes hold 524 whole rows. 19 strips
  // cover 9,956 rows and the twentieth takes the other 44.
  ASSERT_EQ(strips.size(), 20u);
  for (size_t i = 0; i + 1 < strips.size(); ++i) EXPECT_EQ(strips[i].bottom - strips[i].top, 524) << i;
  EXPECT_EQ(strips.back().bottom - strips.back().top, 44);
  // A BMP stores its lowest row first, so painting from the bottom lets each strip follow the
  // previous one in the file.
  EXPECT_EQ(strips.front().bottom, 10000) << "from the bottom up";
  EXPECT_EQ(strips.back().top, 0);
  Doc(doc_)->SetBeforePaintCallAndParm(nullptr, nullptr);

  // Its first screenful is the picture of one PaintToBmp.
  const std::string piece = Path("piece.bmp");
  ASSERT_EQ(mapPaintMapToBMPUn(doc_, &big, Utf8ToUtf16(piece).c_str(), 32), 1);
  const auto a = ReadBytes(file), b = ReadBytes(piece);
  ASSERT_EQ(a.size(), 54u + 2000u * 10000 * 4);
  EXPECT_EQ(U32(a, 2), a.size());
  ASSERT_EQ(b.size(), 54u + 1024u * 768 * 4);
  // The same picture row has different places in the two files: row 0 is file row 9,999 in the big
  // one and 767 in the piece. Only the first 4,096 of the big file's 8,000 bytes a row are
  // compared, since the piece is 1,024 pixels wide.
  for (int y = 0; y < 768; ++y) {
    const unsigned char* rowA = &a[54 + size_t(10000 - 1 - y) * 2000 * 4];
    const unsigned char* rowB = &b[54 + size_t(768 - 1 - y) * 1024 * 4];
    ASSERT_EQ(std::memcmp(rowA, rowB, 1024 * 4), 0) << "row " << y;
  }

  // A strip that cannot be written: no file claims rows it does not hold.
  SetWriteFault(WriteFault::kFail, 3);
  EXPECT_EQ(mapPaintMapToBigBMPUn(doc_, &big, Wide("failed.bmp").c_str(), 32), 0);
  ClearWriteFault();
  EXPECT_FALSE(fs::exists(Path("failed.bmp")));
  // 8 bits, any other value 32.
  RECT small{0, 0, 30, 20};
  ASSERT_EQ(mapPaintMapToBigBMP(doc_, &small, Path("s8.bmp").c_str(), 8), 1);
  // Unlike the function for a single piece, which refuses 24 bits, this one accepts the value and
  // writes a 32-bit file.
  ASSERT_EQ(mapPaintMapToBigBMP(doc_, &small, Path("s24.bmp").c_str(), 24), 1);
  EXPECT_EQ(U16(ReadBytes(Path("s8.bmp")), 28), 8);
  EXPECT_EQ(U32(ReadBytes(Path("s8.bmp")), 10), 1078u);
  EXPECT_EQ(U16(ReadBytes(Path("s24.bmp")), 28), 32);
  EXPECT_EQ(mapPaintMapToBigBMPUn(doc_, &small, Wide("no/such/x.bmp").c_str(), 8), 0);
}

TEST_F(ImageFiles, ASavedDeviceContextReadsBackAsItsBitmap) {
  Canvas c(100, 60);
  RECT all{0, 0, 100, 60};
  mapPaint(doc_, c.dc, 0, &all);
  const std::string file = Path("saved.bmp");
  ASSERT_EQ(mapSaveImageToBMPUn(c.dc, &all, Utf8ToUtf16(file).c_str()), 1);
  const auto b = ReadBytes(file);
  EXPECT_EQ(U32(b, 2), b.size());
  EXPECT_EQ(int32_t(U32(b, 18)), 104);
  // Starting from -1 shows that the loader sets all four sides, including the two that become 0.
  RECT size{-1, -1, -1, -1};
  const HBITMAP bitmap = mapLoadFromBMPUn(&size, Utf8ToUtf16(file).c_str());
  ASSERT_NE(bitmap, 0);
  EXPECT_EQ(size.left, 0);
  EXPECT_EQ(size.top, 0);
  EXPECT_EQ(size.right, 104);
  EXPECT_EQ(size.bottom, 60);
  BITMAPINFOHEADER header{};
  void* bits = nullptr;
  ASSERT_TRUE(GetBitmapInfo(bitmap, &header, &bits));
  EXPECT_EQ(header.biWidth, 104);
  EXPECT_EQ(header.biHeight, 60);
  // The bitmap in memory has a positive height and the same row order and row length as the file,
  // so its 24,960 bytes can be compared in one block.
  EXPECT_EQ(std::memcmp(bits, &b[54], 104 * 60 * 4), 0);
  // Beyond the context's picture: light grey.
  EXPECT_EQ(U32(b, 54 + (10 * 104 + 102) * 4) & 0xFFFFFF, 0xC0C0C0u);
  mapCloseBitmap(bitmap);
  const HBITMAP again = mapLoadFromBMP(nullptr, file.c_str());
  EXPECT_NE(again, 0);
  mapCloseBitmap(again);

  // 8- and 24-bit files are not read.
  RECT rect{0, 0, 100, 100};
  ASSERT_EQ(mapPaintMapToBMPUn(doc_, &rect, Wide("eight.bmp").c_str(), 8), 1);
  EXPECT_EQ(mapLoadFromBMPUn(&size, Wide("eight.bmp").c_str()), 0);
  // Four pixels of 3 bytes fill a 12-byte row without filler, so four rows take 48 bytes. The
  // header values set below are all under 256, which is why writing their lowest byte is enough.
  std::vector<unsigned char> b24(54 + 12 * 4, 0);
  b24[0] = 'B', b24[1] = 'M', b24[10] = 54, b24[14] = 40, b24[18] = 4, b24[22] = 4, b24[26] = 1, b24[28] = 24;
  WriteBytes(Path("b24.bmp"), b24);
  EXPECT_EQ(mapLoadFromBMPUn(&size, Wide("b24.bmp").c_str()), 0);
  EXPECT_EQ(mapSaveImageToBMPUn(c.dc, &all, Wide("no/such/s.bmp").c_str()), 0);
  RECT flat{0, 0, 100, 0};
  EXPECT_EQ(mapSaveImageToBMPUn(c.dc, &flat, Wide("flat.bmp").c_str()), 0);
  EXPECT_EQ(mapSaveImageToBMPUn(0, &all, Wide("none.bmp").c_str()), 0);
  EXPECT_FALSE(fs::exists(Path("flat.bmp")));
}

// A 4 x 3 32-bit file.
std::vector<unsigned char> SmallBmp() {
  // The whole buffer of 102 bytes is filled first and the header then cleared, so the pixels keep
  // a value other than zero. The clearing must come before the fields are set.
  std::vector<unsigned char> b(54 + 4 * 3 * 4, 0x5A);
  auto put = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
  };
  std::memset(b.data(), 0, 54);
  b[0] = 'B', b[1] = 'M';
  put(2, uint32_t(b.size()));
  put(10, 54);
  put(14, 40);
  put(18, 4);
  put(22, 3);
  b[26] = 1, b[28] = 32;
  put(34, 48);
  return b;
}

TEST_F(ImageFiles, MalformedBmpFilesGiveNullAndNothingIsReadPastThem) {
  const std::string file = Path("bad.bmp");
  const std::u16string wide = Utf8ToUtf16(file);
  WriteBytes(file, SmallBmp());
  // The unchanged file has to load first. Otherwise the refusals below could come from a mistake
  // in SmallBmp and would prove nothing about the altered fields.
  const HBITMAP good = mapLoadFromBMPUn(nullptr, wide.c_str());
  ASSERT_NE(good, 0);
  mapCloseBitmap(good);
  // Always replaces four bytes, even where the field has two. Offset 0 thus also clears the low
  // half of the file size, and offset 28 also covers the two bytes after the bit count, which are
  // 0 already.
  auto with = [](size_t at, uint32_t v) {
    auto b = SmallBmp();
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
    return b;
  };
  // Some values are chosen to wrap in 32 bits. A width of 0x40000000 times 3 rows times 4 bytes
  // becomes 0, and the offset 0xFFFFFFF0 plus 48 bytes of pixels becomes 32; both would then seem
  // to fit the file. The offset 100 is the plain case: 148 bytes needed, 102 present.
  struct Case {
    std::vector<unsigned char> bytes;
    const char* what;
  } cases[] = {
      {with(0, 0x00004D43), "not BM"},          {with(18, uint32_t(-4)), "negative width"},
      {with(22, uint32_t(-3)), "negative height"}, {with(18, 70000), "huge width"},
      {with(18, 0x40000000), "width times height times 4 overflowing"},
      {with(10, 100), "pixels beyond the end"},  {with(10, 0xFFFFFFF0u), "offset beyond any file"},
      {with(14, 12), "another header size"},     {with(28, 24), "24 bits"},
      {with(18, 0), "width 0"},                  {with(30, 3), "compressed"},
  };
  for (const Case& c : cases) {
    WriteBytes(file, c.bytes);
    EXPECT_EQ(mapLoadFromBMPUn(nullptr, wide.c_str()), 0) << c.what;
  }
  const auto whole = SmallBmp();
  // Tries every length from the empty file to one byte short of complete, so the cut falls in each
  // header field and in each pixel row.
  for (size_t n = 0; n < whole.size(); ++n) {
    WriteBytes(file, std::vector<unsigned char>(whole.begin(), whole.begin() + long(n)));
    ASSERT_EQ(mapLoadFromBMPUn(nullptr, wide.c_str()), 0) << "cut at " << n;
  }
  // The 8 noise bytes form four pairs of position and new value, with the position kept inside the
  // 54 header bytes. Either result is accepted, since a changed byte may leave a readable file;
  // the point is that loading ends normally. A bitmap that does load must be closed.
  for (unsigned seed = 1; seed <= 200; ++seed) {
    auto b = SmallBmp();
    const auto noise = RandomBytes(8, seed);
    for (size_t i = 0; i < noise.size(); i += 2) b[noise[i] % 54] = noise[i + 1];
    WriteBytes(file, b);
    if (const HBITMAP h = mapLoadFromBMPUn(nullptr, wide.c_str())) mapCloseBitmap(h);
  }
  EXPECT_EQ(mapLoadFromBMPUn(nullptr, Wide("missing.bmp").c_str()), 0);
  EXPECT_EQ(mapLoadFromBMPUn(nullptr, nullptr), 0);
}

TEST_F(ImageFiles, PngFilesKeepAlphaOnlyWhenAskedTo) {
  RECT rect{0, 0, 100, 100};
  const std::string opaque = Path("opaque.bmp"), clear = Path("clear.png");
  ASSERT_EQ(mapPaint95ToFileUn(doc_, Utf8ToUtf16(opaque).c_str(), 0, &rect, 0, nullptr, 0), 1);
  ASSERT_EQ(mapPaint95ToFile(doc_, clear.c_str(), 0, &rect, 1, nullptr, 0), 1);
  const auto head = ReadBytes(opaque);
  ASSERT_GE(head.size(), 8u);
  EXPECT_EQ(std::memcmp(head.data(), "\x89PNG\r\n\x1a\n", 8), 0) << "PNG whatever the extension";
  if (::kst::test::Wanted(HasProgram("pngcheck"), "pngcheck")) {
    EXPECT_NE(CommandOutput("pngcheck -q '" + opaque + "' >/dev/null 2>&1 && echo ok").find("ok"), std::string::npos);
    EXPECT_NE(CommandOutput("pngcheck -q '" + clear + "' >/dev/null 2>&1 && echo ok").find("ok"), std::string::npos);
  }
  if (::kst::test::Wanted(HasProgram("identify"), "imagemagick (identify)")) {
    EXPECT_NE(CommandOutput("identify -format '%[channels]' '" + clear + "'").find("srgba"), std::string::npos);
  }
  // Pixel (3, 97) is background. The opaque file must have a lowest alpha of 255 over the whole
  // picture, while the clear one has alpha 0 at this pixel and plain green at (30, 70), inside the
  // area. Without PIL the text is empty and the check is left out.
  const std::string a = Pil(opaque, "min(im.convert('RGBA').getdata(3)), im.getpixel((3, 97))");
  if (!a.empty()) { EXPECT_NE(a.find("100 100 255"), std::string::npos) << a; }
  const std::string b = Pil(clear, "im.getpixel((3, 97))[3], im.getpixel((30, 70))[:3]");
  if (!b.empty()) { EXPECT_NE(b.find("100 100 0 (0, 255, 0)"), std::string::npos) << b; }

  DFRAME frame{0, 0, 100, 100};
  EXPECT_EQ(mapPaintByFrameToFileUn(doc_, Wide("frame.png").c_str(), 0, &frame, 50, 50), 1);
  const std::string f = Pil(Path("frame.png"));
  if (!f.empty()) { EXPECT_EQ(f.substr(0, 10), "RGBA 50 50") << f; }
  EXPECT_EQ(mapPaintByFrameToFileUn(doc_, Wide("flat.png").c_str(), 0, &frame, 0, 50), 0);
  EXPECT_EQ(mapPaint95ToFileUn(doc_, Wide("no/such/x.png").c_str(), 0, &rect, 0, nullptr, 0), 0);
  // A path through missing folders must fail without creating them.
  EXPECT_FALSE(fs::exists(Path("no")));
  EXPECT_EQ(mapPaint95ToFileUn(doc_, Wide("x.png").c_str(), 0, nullptr, 0, nullptr, 0), 0);
  EXPECT_EQ(mapPaintMapObject95ToFileUn(doc_, Wide("obj.png").c_str(), &rect, nullptr, 0, 1), 0) << "no object";
}

TEST_F(ImageFiles, TheMemoryPictureFunctionsReachTheDocument) {
  RECT rect{0, 0, 100, 100};
  std::vector<uint32_t> pixels(100 * 100, 7);
  // 400 is the row length in bytes, 100 pixels of 4. Rows run from the top here, so plane (30, 30)
  // is read at row 70 directly, without the flip that the BMP files need.
  XIMAGEDESC image{reinterpret_cast<char*>(pixels.data()), 100, 100, 32, 4, 400, 0};
  ASSERT_EQ(mapPaintToXImage(doc_, &image, 0, 0, &rect), 1);
  EXPECT_EQ(pixels[70 * 100 + 30] & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(mapPaintToXImage(doc_, nullptr, 0, 0, &rect), 0);
  EXPECT_EQ(mapPaintAndSelectToXImage(doc_, &image, 0, 0, &rect, 0, 0xFF), 1);
  DFRAME frame{0, 0, 100, 100};
  EXPECT_EQ(mapPaintByFrameToXImage(doc_, &image, &frame, 100, 100, 0), 1);
  EXPECT_EQ(mapPaintByFrameToXImagePro(doc_, &image, -2, &frame, 100, 100, 0, 0, 0), 1);
  const HPAINT paint = mapCreatePaintControl(doc_);
  // The order matters: a new paint control has no picture to hand out, so the copy gives 0 until
  // something has been painted through that control.
  EXPECT_EQ(mapCopyPaintControlToXImage(paint, &image), 0) << "nothing painted yet";
  EXPECT_EQ(mapPaintByFrameToXImagePro(doc_, &image, 0, &frame, 100, 100, 0, 0, paint), 1);
  // The buffer already holds the picture from the call above. Overwriting it makes sure that the
  // change seen in pixels[0] comes from the copy.
  std::fill(pixels.begin(), pixels.end(), 7);
  EXPECT_EQ(mapCopyPaintControlToXImage(paint, &image), 1);
  EXPECT_NE(pixels[0], 7u);
  mapFreePaintControl(paint);
  EXPECT_EQ(mapCopyPaintControlToXImage(0, &image), 0);

  RGBQUAD palette[256];
  // Entry 0 is the back colour, and the 16 classifier colours bring the count to 17.
  EXPECT_EQ(mapGetBitmapPalette(doc_, palette), 17) << "16 colours of the small classifier";
  EXPECT_EQ(mapGetBitmapPalette(doc_, nullptr), 0);
  std::vector<uint8_t> bytes(100 * 100);
  EXPECT_EQ(mapPaintToImage(doc_, palette, reinterpret_cast<char*>(bytes.data()), 100, 100, &rect), 1);
  EXPECT_EQ(bytes[97 * 100 + 3], 0) << "the back colour";
  EXPECT_EQ(mapPaintObjectToImage(doc_, palette, reinterpret_cast<char*>(bytes.data()), 100, 100, &rect, 0), 0);
  std::vector<uint32_t> rows(100 * 100, 0);
  // The pointer is to the last of the 100 rows in the buffer, so the painting has to move towards
  // lower addresses. Moving upwards would leave the vector after one row.
  EXPECT_EQ(mapPaintToDib32(doc_, reinterpret_cast<char*>(rows.data() + 99 * 100), 400, 100, &rect), 1);
  const HBITMAP eight = mapPaintMapAndSelectToBitmap(doc_, &rect, 0, 0xFF);
  ASSERT_NE(eight, 0);
  BITMAPINFOHEADER header{};
  ASSERT_TRUE(GetBitmapInfo(eight, &header, nullptr));
  EXPECT_EQ(header.biBitCount, 8);
  mapCloseBitmap(eight);
  EXPECT_EQ(mapPaintObjectToBitmap(0, &rect, 0), 0);
  const HBITMAP bitmap = mapCreateBitmapEx(100, 100);
  EXPECT_EQ(mapPaintToBitmap(doc_, bitmap, 0, &rect), 1);
  mapCloseBitmap(bitmap);
}

// The window procedure is a plain function, so its records live outside the fixture. Both vectors
// grow together, and the same index in each belongs to one message.
std::vector<METAFILEPAINTNOTICE> notices;
std::vector<WPARAM> noticeContexts;
LRESULT NoticeWindow(HWND, UINT message, WPARAM w, LPARAM l) {
  if (message == 0x684) {
    // The structure behind l is copied, so the record does not depend on that pointer after the
    // call returns.
    notices.push_back(*reinterpret_cast<const METAFILEPAINTNOTICE*>(l));
    noticeContexts.push_back(w);
  }
  return 0;
}

TEST_F(ImageFiles, MetafilesAreWrittenAtTheScaleAndAnnounced) {
  const HWND window = 0x6840;
  RegisterWindow(window, NoticeWindow);
  const HWND previous = mapSetHandleForMessage(window);
  notices.clear();
  // 100 m at 1:1,000 on a 96-dpi reference: about 378 pixels.
  METAFILEBUILDPARMEX request{};
  request.X1 = 0, request.Y1 = 0, request.X2 = 100, request.Y2 = 100;
  request.Scale = 1000;
  // The metafile is painted at its own scale and precision. Both current values are noted here to
  // show afterwards that the call has put them back.
  const int show = Pc().GetShowScale();
  const double precision = HorPixelInMeter;
  const std::string file = Path("map.emf");
  ASSERT_EQ(mapPaintToEmfExUn(doc_, Utf8ToUtf16(file).c_str(), &request), 1);
  EXPECT_EQ(Pc().GetShowScale(), show) << "given back";
  EXPECT_DOUBLE_EQ(HorPixelInMeter, precision);
  ASSERT_EQ(notices.size(), 1u);
  // Copied out of the vector because notices is cleared further down, while this size is still
  // needed for the comparison at the end.
  const RECT r = notices[0].Rect;
  // 100 m at 1:1,000 is 0.1 m of paper, and 96 dpi is 3,779.5 pixels a metre, which gives 377.95.
  // The tolerance leaves room for rounding at both edges.
  EXPECT_NEAR(r.right - r.left, 378, 2);
  EXPECT_NEAR(r.bottom - r.top, 378, 2);
  EXPECT_EQ(notices[0].One, 1.0);
  EXPECT_NEAR(notices[0].ShowScale, 1000, 1);
  EXPECT_NE(noticeContexts[0], 0);
  const auto bytes = ReadBytes(file);
  ASSERT_GT(bytes.size(), 108u);
  EXPECT_EQ(U32(bytes, 0), 1u) << "EMR_HEADER";

  // The other modes and the frame.
  const int modes[][2] = {{1, 0}, {2, 1}, {3, 0}, {3, 1}, {0, 1}};
  std::vector<std::string> files = {file};
  for (const auto& m : modes) {
    METAFILEBUILDPARMEX other = request;
    other.Mode = int8_t(m[0]);
    other.Frame = int8_t(m[1]);
    other.Intensity = 40;
    // The names carry mode and frame. The comparison below opens mode2_1.emf and mode3_1.emf by
    // name, so those two pairs must stay in the list.
    files.push_back(Path("mode" + std::to_string(m[0]) + "_" + std::to_string(m[1]) + ".emf"));
    EXPECT_EQ(mapPaintToEmfEx(doc_, files.back().c_str(), &other), 1) << m[0];
  }

  // The older request: (10,000, 20,000), 100 x 50 mm at 1:10,000 paints
  // the plane frame (9,750, 19,500)-(10,250, 20,500).
  METAFILEBUILDPARM old{10000, 20000, 100, 50, 10000, 0, {}};
  // Drops what the paintings above announced, so that the count of one belongs to this call alone.
  notices.clear();
  ASSERT_EQ(mapPaintToEmfUn(doc_, Wide("old.emf").c_str(), &old), 1);
  ASSERT_EQ(notices.size(), 1u);
  const double pixels = 3779.527559 / 10000;  // a metre at 1:10,000 on 96 dpi
  // 100 mm at 1:10,000 is 1,000 m, or 378 pixels at 0.378 a metre, and 50 mm gives 189. Y runs
  // east and X north, so the picture is wider than it is high although the X range is named first.
  EXPECT_NEAR(notices[0].Rect.right - notices[0].Rect.left, 1000 * pixels, 1.5) << "1,000 m east";
  EXPECT_NEAR(notices[0].Rect.bottom - notices[0].Rect.top, 500 * pixels, 1.5) << "500 m north";

  // A scale of 0 writes nothing.
  METAFILEBUILDPARMEX none = request;
  none.Scale = 0;
  EXPECT_EQ(mapPaintToEmfExUn(doc_, Wide("none.emf").c_str(), &none), 0);
  EXPECT_FALSE(fs::exists(Path("none.emf")));
  EXPECT_EQ(mapPaintToEmfExUn(doc_, Wide("null.emf").c_str(), nullptr), 0);
  EXPECT_EQ(mapPaintToEmfExUn(doc_, Wide("no/such/x.emf").c_str(), &request), 0);
  // The window is taken back before the checks for external programs, so this cleanup is done even
  // if the test goes no further than one of them.
  mapSetHandleForMessage(previous);
  RegisterWindow(window, nullptr);

  KST_NEED(HasProgram("emf2svg-conv"), "emf2svg (emf2svg-conv)");
  for (const std::string& f : files) {
    const std::string svg = f + ".svg";
    EXPECT_NE(CommandOutput("emf2svg-conv -i '" + f + "' -o '" + svg + "' >/dev/null 2>&1 && echo ok").find("ok"),
              std::string::npos)
        << f;
    EXPECT_TRUE(fs::exists(svg) && fs::file_size(svg) > 0) << f;
  }
  KST_NEED(HasProgram("rsvg-convert"), "librsvg2-bin (rsvg-convert)");
  KST_NEED(HasProgram("compare"), "imagemagick (compare)");
  // Each metafile's picture, at the size its bounds give, against the
  // DIB's of the same frame at the same precision, visual type and fill
  // intensity: mode 0 paints through the DIB with visual type 0, mode 2
  // with 2, mode 3 with device signs (type 15) as metafile records. The
  // framed mode-3 file's bounds are its whole picture.
  const int w = r.right - r.left, h = r.bottom - r.top;
  struct Compared {
    std::string emf;
    int visual, intensity;
  } compared[] = {{file, 0, 0}, {Path("mode2_1.emf"), 2, 0}, {Path("mode3_1.emf"), 15, 40}};
  for (const Compared& k : compared) {
    const std::string svg = ReadText(k.emf + ".svg");
    // The numbers are read straight from the SVG text: 7 and 8 are the lengths of the two search
    // strings, and atof stops at the first character that is not part of a number.
    const size_t at = svg.find("width=\""), at2 = svg.find("height=\"");
    ASSERT_NE(at, std::string::npos);
    // The smaller of both sizes is used because the reference is cut from a canvas of w by h
    // pixels and must not reach beyond it. The next two checks allow a loss of at most 2 pixels.
    const int sw = std::min(w, int(std::atof(svg.c_str() + at + 7))), sh = std::min(h, int(std::atof(svg.c_str() + at2 + 8)));
    ASSERT_GT(sw, w - 3) << k.emf;
    ASSERT_GT(sh, h - 3) << k.emf;
    const std::string rendered = k.emf + ".png";
    CommandOutput("rsvg-convert -b '#ffffff' '" + k.emf + ".svg' -o '" + rendered + "' 2>&1");
    ASSERT_TRUE(fs::exists(rendered)) << k.emf;
    SetScreenPrecisionEx(3779.527559, 3779.527559);
    const int type = Pc().SetVisualType(k.visual);
    const int intensity = Pc().SetFillIntensity(k.intensity);
    Canvas c(w, h);
    c.Fill(0xFFFFFF);  // the paper behind device signs
    DFRAME frame{0, 0, 100, 100};
    // The result is only stored here and checked after visual type, intensity and precision have
    // been put back. A failing ASSERT leaves the test at once and would otherwise let the changed
    // precision reach later tests.
    const int painted = mapPaintByFrame(doc_, c.dc, 0, &frame, w, h);
    Pc().SetVisualType(type);
    Pc().SetFillIntensity(intensity);
    SetScreenPrecisionEx(precision, precision);
    ASSERT_EQ(painted, 1);
    SurfaceInfo s{};
    ASSERT_TRUE(GetSurface(c.dc, &s));
    const std::string reference = k.emf + ".dib.png";
    // Only sw by sh pixels are saved, but the step stays that of the full canvas, so each row
    // still starts at the right place.
    ASSERT_TRUE(SavePng(reference, s.top, sw, sh, s.step, false));
    const long differing = Differences(rendered, reference, "-fuzz 20%");
    // Must come before the limit below: -1 means that the pictures could not be compared, and it
    // would pass as a small count.
    ASSERT_GE(differing, 0) << k.emf;
    // For 378 by 378 pixels the limit is 142,884 / 50 = 2,857. The 20 % fuzz and this allowance
    // absorb the differences in edge smoothing between two renderers.
    EXPECT_LE(differing, sw * sh / 50) << k.emf << ": at most 2 % of the pixels";
  }
}

}  // namespace
}  // namespace kst::test
