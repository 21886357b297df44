// Pictures and graphic marks: a PNG made by ImageMagick drawn at natural
// size against composite of the same PNG, the colour key, the shadow, the
// record lengths, the graphic mark's file, the hit tests, the decoders
// over truncated and corrupted bytes and the bitmap header checks.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <thread>
#include <string>
#include <vector>

#include "classifier/kst_maprsc.h"
#include "common/opened_rsc.h"
#include "common/oracle.h"
#include "common/test_paths.h"
#include "platform/kst_image_decode.h"
#include "mark_canvas.h"
#include "raster_fixture.h"
#include "render/kst_paint_metric.h"
#include "render/kst_img_signs.h"
#include "render/kst_picture.h"
#include "render/kst_sign_tables.h"

namespace kst {
namespace {

using marktest::Canvas;
using test::HasProgram;
using test::ScratchDir;
using test::Shape;

// Micrometres that become n screen pixels at 3000 pixels per metre.
int32_t Um(int n) { return n * 1000 / 3 + 1; }

// Lays out a picture record as the header followed by the raw picture bytes from kPictureData on.
// Sizes are given in screen pixels and stored in micrometres through Um, so 24 pixels become 8001.
// FrameColor and FrameThick are filled in even without a frame; HasFrame alone tells whether one
// is asked for.
std::vector<char> PictureRecord(const std::vector<unsigned char>& bytes, int w, int h, int shadow = 0,
                                bool transparent = false, bool frame = false) {
  std::vector<char> rec(kPictureData + bytes.size());
  IMGPICTURE p{};
  // Length counts the header and the picture bytes together. The record length test overwrites
  // this field to see which values are refused.
  p.Length = static_cast<int32_t>(rec.size());
  p.Height = Um(h), p.Width = Um(w), p.PosH = 0, p.PosV = 0, p.Shadow = Um(shadow);
  // The flag follows from the pixel count, because Um(0) is 1 and the stored Shadow is therefore
  // never zero.
  p.HasShadow = shadow > 0, p.IsTransparent = transparent, p.HasFrame = frame;
  p.FrameColor = 0x0000FF, p.FrameThick = 250;
  std::memcpy(rec.data(), &p, sizeof p);
  std::memcpy(rec.data() + kPictureData, bytes.data(), bytes.size());
  return rec;
}

// Writes the canvas as a binary PPM, top row first, so that ImageMagick can read what was painted.
// The alpha byte is dropped, since the format holds only red, green and blue.
void SavePpm(Canvas& c, const std::string& path) {
  std::ofstream f(path, std::ios::binary);
  f << "P6\n" << c.width << " " << c.height << "\n255\n";
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      const uint32_t v = c.At(x, y);
      const char rgb[3] = {char((v >> 16) & 0xFF), char((v >> 8) & 0xFF), char(v & 0xFF)};
      f.write(rgb, 3);
    }
}

// Gives each pixel its own colour, red growing with x and green with y, so a picture displaced by
// a single pixel shows up in a comparison. On the largest canvas used, 64 x 48, red reaches 63 * 3
// = 189 and green 47 * 4 = 188, so neither runs over into the next channel.
void Background(Canvas& c) {
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) c.At(x, y) = 0xFF000000u | uint32_t(x * 3) << 16 | uint32_t(y * 4) << 8 | 0x40;
}

// Switches a canvas to drawing through a Graphics object over its own device context. The metric
// receives the address of holder, so this object has to stay in scope for as long as signs are
// drawn on the canvas. Tests read holder.status afterwards to learn whether the drawing reported
// an error.
struct Antialiased {
  GraphicsHolder holder;
  explicit Antialiased(Canvas& c) {
    holder.graphics = gdiplus::Graphics::FromHdc(c.metric.Dib().DrawDC());
    c.metric.SetGraphics(&holder);
  }
};

class PicturesAgainstImageMagick : public testing::Test {
 protected:
  void SetUp() override {
    KST_NEED(HasProgram("convert") && HasProgram("composite") && HasProgram("compare"),
             "imagemagick (convert, composite, compare)");
  }
  ScratchDir dir{"pictures"};
  // A 24 x 18 opaque PNG whose top-left pixel's colour (white) also fills
  // a block inside it.
  std::vector<unsigned char> Png() {
    const std::string png = dir.file("pic.png");
    // The rectangle includes both of its corners, so the white block is 6 x 5 pixels. PNG colour
    // type 2 is plain RGB without an alpha channel, which keeps transparency out of the
    // comparisons.
    EXPECT_EQ(std::system(("convert -size 24x18 gradient:'#FF2000-#0040FF' -fill white -draw 'point 0,0' "
                           "-draw 'rectangle 8,6 13,10' -alpha off -depth 8 -define png:color-type=2 " + png)
                              .c_str()),
              0);
    return test::ReadBytes(png);
  }
};

// Compares our drawing with ImageMagick's composite of the same PNG over the same background and
// demands that not one pixel differs.
TEST_F(PicturesAgainstImageMagick, NaturalSizeEqualsComposite) {
  const std::vector<unsigned char> png = Png();
  ASSERT_FALSE(png.empty());
  Canvas canvas(64, 48);
  Background(canvas);
  // The background has to be saved before the sign is drawn, because composite starts from this
  // file.
  SavePpm(canvas, dir.file("bg.ppm"));
  Antialiased aa(canvas);
  auto rec = PictureRecord(png, 24, 18);
  Shape point{{{17, 9}}};
  ASSERT_EQ(CallSign(MainFunc, 171, &canvas.metric, point.Data(), rec.data(), rec.size(), 1.0f), 1);
  SavePpm(canvas, dir.file("ours.ppm"));
  ASSERT_EQ(std::system(("composite -geometry +17+9 " + dir.file("pic.png") + " " + dir.file("bg.ppm") +
                         " -depth 8 " + dir.file("theirs.ppm")).c_str()),
            0);
  // The AE metric is the number of differing pixels. compare prints it to standard error, hence
  // the redirection, and null: throws away the difference image. The printed number is judged
  // rather than the exit status.
  const std::string ae = test::CommandOutput("compare -metric AE " + dir.file("ours.ppm") + " " +
                                             dir.file("theirs.ppm") + " null: 2>&1");
  ASSERT_FALSE(ae.empty());
  EXPECT_EQ(std::stol(ae), 0);
  EXPECT_EQ(aa.holder.status, 0);
}

// Draws the same PNG three ways: with a colour key, with a shadow and at half scale. The expected
// pixels come from DecodeImage, so the test checks the painting on top of the decoder.
TEST_F(PicturesAgainstImageMagick, ColourKeyShadowAndScale) {
  const std::vector<unsigned char> png = Png();
  std::vector<uint32_t> px;
  int w = 0, h = 0;
  ASSERT_TRUE(DecodeImage(png.data(), png.size(), &px, &w, &h));
  // The key is the colour of the first decoded pixel. Were it not white, the block inside the
  // picture would not be keyed out and the check below would lose its meaning.
  ASSERT_EQ(px[0] & 0xFFFFFF, 0xFFFFFFu);
  // The key colour stays unpainted.
  {
    Canvas canvas(64, 48);
    Background(canvas);
    // A second canvas with the same background stands for the state before drawing, so unpainted
    // pixels can be compared one by one.
    Canvas before(64, 48);
    Background(before);
    Antialiased aa(canvas);
    auto rec = PictureRecord(png, 24, 18, 0, true);
    Shape point{{{10, 10}}};
    CallSign(MainFunc, 171, &canvas.metric, point.Data(), rec.data(), rec.size(), 1.0f);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // The key holds for the whole picture, so the white block in the middle must show the
        // background as well as the corner pixel. The other pixels must match the source exactly
        // at natural size.
        const uint32_t src = px[size_t(y) * w + x] & 0xFFFFFF;
        if (src == 0xFFFFFF) EXPECT_EQ(canvas.At(10 + x, 10 + y), before.At(10 + x, 10 + y)) << x << "," << y;
        else EXPECT_EQ(canvas.At(10 + x, 10 + y) & 0xFFFFFF, src) << x << "," << y;
      }
  }
  // The shadow lies Shadow pixels right and down: the strip beside the
  // picture is the background darkened by 0.3 of the colour at half alpha.
  {
    Canvas canvas(64, 48);
    Background(canvas);
    Canvas before(64, 48);
    Background(before);
    Antialiased aa(canvas);
    auto rec = PictureRecord(png, 24, 18, 4);
    Shape point{{{10, 10}}};
    CallSign(MainFunc, 171, &canvas.metric, point.Data(), rec.data(), rec.size(), 1.0f);
    // The picture covers x 10 to 33 and its shadow starts at (14, 14), so columns 34 to 37 show
    // shadow alone. The source pixel behind such a point is found by subtracting 14 from both
    // coordinates.
    for (int y = 14; y < 14 + h; ++y)
      for (int x = 10 + w; x < 14 + w; ++x) {
        const uint32_t src = px[size_t(y - 14) * w + (x - 14)], bg = before.At(x, y), got = canvas.At(x, y);
        for (int sh = 0; sh < 24; sh += 8) {
          // For example, a source blue of 255 gives a shade of 77; over the background's blue of
          // 64 the result is 64 + 13 * 128 / 255 = 70. A difference of 1 is allowed for rounding.
          const int s = int(((src >> sh) & 0xFF) * 0.3 + 0.5), d = (bg >> sh) & 0xFF;
          EXPECT_NEAR(int((got >> sh) & 0xFF), d + (s - d) * 128 / 255, 1) << x << "," << y;
        }
      }
    EXPECT_EQ(canvas.At(10 + w + 4, 10), before.At(10 + w + 4, 10));  // beyond the shadow
  }
  // Half the record's size draws half as many pixels across.
  {
    Canvas canvas(64, 48);
    canvas.Clear(0);
    Antialiased aa(canvas);
    auto rec = PictureRecord(png, 24, 18);
    Shape point{{{0, 0}}};
    CallSign(MainFunc, 171, &canvas.metric, point.Data(), rec.data(), rec.size(), 0.5f);
    // At scale 0.5 the 24 x 18 picture covers 12 x 9 pixels, so (11, 8) is its last painted pixel
    // and (12, 9) lies just outside.
    EXPECT_NE(canvas.At(11, 8), 0u);
    EXPECT_EQ(canvas.At(12, 9), 0u);
  }
}

// Checks which record lengths are accepted, then the hit test of sign 171 for different base
// points, widths and scales.
TEST(Pictures, RecordLengthsAndHitTests) {
  std::vector<unsigned char> junk(16, 0x42);
  struct Case {
    int32_t length;
    size_t stored;
    bool accepted;  // handed to the primitive
  } cases[] = {{75, 75, false}, {76, 76, true}, {200, 76, false}, {-5, 76, false}};
  // The stated length and the number of bytes really passed vary separately: one byte too short,
  // just long enough, longer than what is stored, and negative.
  for (const Case& c : cases) {
    std::vector<char> rec = PictureRecord(junk, 10, 10);
    // Length is overwritten in the raw bytes and the record then cut to the stored size, so the
    // two can disagree.
    std::memcpy(rec.data(), &c.length, 4);
    rec.resize(c.stored);
    Canvas canvas(32, 32);
    canvas.Clear(0);
    Antialiased aa(canvas);
    Shape point{{{5, 5}}};
    CallSign(MainFunc, 171, &canvas.metric, point.Data(), rec.data(), rec.size(), 1.0f);
    // 16 bytes of junk reach the decoder, which refuses them.
    EXPECT_EQ(aa.holder.status != 0, c.accepted) << c.length;
    EXPECT_EQ(canvas.Count(0), 32u * 32u) << c.length;
  }
  // Hit tests against the middle of the test window.
  IMGPICTURE p{};
  // The base point offsets move the rectangle left and up from the point, and the scale applies to
  // them too. That is why a point at x 25 still hits the middle at x 10 when the scale is 3.
  p.Length = 76, p.Width = 2500, p.Height = 5000, p.PosH = 1250, p.PosV = 0;
  TPaintMetric m;
  m.SetTestSize(20, 20);  // middle (10, 10)
  struct Hit {
    DRAWPOINT at;
    int32_t width;
    float scale;
    int want;
  } hits[] = {{{12, 5}, 2500, 1.0f, 1}, {{16, 5}, 2500, 1.0f, 0}, {{12, 11}, 2500, 1.0f, 0}, {{12, 5}, 0, 1.0f, 1},
              {{25, 5}, 2500, 3.0f, 1}, {{12, 5}, 2500, 0.0f, 1}};
  // From x 12 to x 16 the left edge passes the middle, and from y 5 to y 11 the top edge does, so
  // both miss. A width of 0 and a scale of 0 are still expected to hit.
  for (const Hit& h : hits) {
    p.Width = h.width;
    Shape point{{{h.at.X, h.at.Y}}};
    EXPECT_EQ(TestTable[171](&m, point.Data(), reinterpret_cast<const char*>(&p), h.scale), h.want)
        << h.at.X << "," << h.at.Y << " " << h.scale;
  }
  // A shape without points has nowhere to place the picture, so the hit test answers 0.
  Shape none;
  none.counts = {0};
  EXPECT_EQ(TestPicture(&m, none.Data(), &p, 1.0f), 0);
}

// Follows FileNumber through the outcomes of loading: 0 in a fresh record means not tried, and -1
// means the attempt failed. The sign writes this field back into the record although it receives
// it as const char*, so the record must be writable memory.
TEST(Pictures, GraphicMarkFileIsLoadedOnceAndAMissingOneMarked) {
  ScratchDir dir("graphicmark");
  test::OpenedRsc opened(test::SmallClassifier());
  ASSERT_TRUE(opened.ok());
  TMapRsc& rsc = *opened;
  IMGGRAPHICMARK g{};
  std::snprintf(g.FileName, sizeof g.FileName, "%s", dir.file("absent.png").c_str());
  g.Width = Um(8), g.Height = Um(8);
  Shape point{{{4, 4}}};
  POLYDATAEX* data = point.Data();
  data->MapRsc = &rsc;
  Canvas canvas(16, 16);
  canvas.Clear(0);
  Antialiased aa(canvas);
  CallSign(MainFunc, 165, &canvas.metric, data, reinterpret_cast<const char*>(&g), sizeof g, 1.0f);
  EXPECT_EQ(g.FileNumber, -1);
  // Not tried again while the record lives, even once the file exists.
  std::vector<unsigned char> bmp = {'B', 'M'};
  test::WriteBytes(dir.file("absent.png"), bmp);
  CallSign(MainFunc, 165, &canvas.metric, data, reinterpret_cast<const char*>(&g), sizeof g, 1.0f);
  EXPECT_EQ(g.FileNumber, -1);
  // A failed load must not leave an entry behind in the classifier.
  EXPECT_EQ(rsc.FurtherFile(1), nullptr);
  // A name without its terminator is not a name.
  IMGGRAPHICMARK bad{};
  // Fills the whole array, so no zero byte ends the name and reading it as a C string would run
  // past the field.
  std::memset(bad.FileName, 'a', sizeof bad.FileName);
  CallSign(FillFunc, 165, &canvas.metric, data, reinterpret_cast<const char*>(&bad), sizeof bad, 1.0f);
  EXPECT_EQ(bad.FileNumber, -1);
  // No classifier: nothing drawn, nothing written.
  IMGGRAPHICMARK free{};
  data->MapRsc = nullptr;
  CallSign(MainFunc, 165, &canvas.metric, data, reinterpret_cast<const char*>(&free), sizeof free, 1.0f);
  // Without a classifier the number stays 0 rather than -1, so the record still counts as not
  // tried.
  EXPECT_EQ(free.FileNumber, 0);
  // The canvas is checked once at the end and covers all the calls above: none of them may have
  // painted anything.
  EXPECT_EQ(canvas.Count(0), 16u * 16u);
}

// A 4 x 3 24-bit bitmap written by hand from the layout.
std::vector<unsigned char> Bmp24() {
  // A row of 4 pixels at 3 bytes is 12 bytes, already a multiple of 4, so no padding is needed.
  const int w = 4, h = 3, row = 12;
  std::vector<unsigned char> b(54 + row * h, 0);
  auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); };
  b[0] = 'B', b[1] = 'M';
  put32(2, uint32_t(b.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, w), put32(22, h);
  b[26] = 1, b[28] = 24;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Rows are stored bottom first and each pixel as blue, green, red. Blue tells the column and
      // green the row, so all twelve cells differ, and none is white.
      unsigned char* p = &b[54 + y * row + x * 3];
      p[0] = uint8_t(40 * x), p[1] = uint8_t(60 * y), p[2] = 200;
    }
  return b;
}

// Damages one header field at a time in a good bitmap and expects ParseBitmap to refuse it.
// DecodeImage is run on the same bytes, because it accepts some kinds that ParseBitmap does not.
TEST(PictureBytes, BitmapHeaderChecks) {
  std::vector<unsigned char> good = Bmp24();
  BitmapView v;
  ASSERT_TRUE(ParseBitmap(good.data(), good.size(), &v));
  EXPECT_EQ(v.Width, 4);
  EXPECT_EQ(v.Height, 3);
  EXPECT_EQ(v.RowBytes, 12);
  struct Case {
    const char* name;
    size_t at;
    uint32_t value;
    int width;  // bytes written
  } cases[] = {
      {"rows beyond the bytes", 10, 60, 4},    {"rows before the header", 10, 20, 4},
      {"huge width", 18, 0x7FFFFFFF, 4},       {"negative width", 18, uint32_t(-4), 4},
      {"top-down rows", 22, uint32_t(-3), 4},  {"height beyond the bytes", 22, 4, 4},
      {"bit count 16", 28, 16, 2},             {"bit count 1", 28, 1, 2},
      {"compressed", 30, 1, 4},                {"two planes", 26, 2, 2},
      {"header size beyond the bytes", 14, 4000, 4}, {"short header", 14, 12, 4},
      {"palette beyond its room", 28, 8, 2},   // an 8-bit palette of 256 entries before offset 54
  };
  for (const Case& c : cases) {
    std::vector<unsigned char> b = good;
    // Only the field's own width is written, low bytes first, so the neighbouring field stays
    // intact. An offset of 60, for instance, puts the end of the 36 row bytes at 96, beyond the
    // file's 90.
    std::memcpy(&b[c.at], &c.value, c.width);
    EXPECT_FALSE(ParseBitmap(b.data(), b.size(), &v)) << c.name;
    // Top-down rows and 16 bits are not drawn straight from the rows, but
    // decode.
    const bool decodes = c.at == 22 ? c.value == uint32_t(-3) : c.at == 28 && c.value == 16;
    std::vector<uint32_t> px;
    int w, h;
    EXPECT_EQ(DecodeImage(b.data(), b.size(), &px, &w, &h), decodes) << c.name;
  }
  // An 8-bit bitmap whose palette count exceeds 256.
  std::vector<unsigned char> b8(54 + 1024 + 4, 0);
  std::memcpy(b8.data(), good.data(), 54);
  // Offset 46 holds the number of palette colours used. 300 is more than 8 bits can index and is
  // refused, while 0 stands for the full 256.
  uint32_t off = 54 + 1024, used = 300;
  std::memcpy(&b8[10], &off, 4);
  b8[28] = 8;
  // Makes the picture 1 x 1, so its single row, padded to 4 bytes, fills the rest of the buffer
  // exactly.
  std::memcpy(&b8[18], "\x01\0\0\0\x01\0\0\0", 8);
  std::memcpy(&b8[46], &used, 4);
  EXPECT_FALSE(ParseBitmap(b8.data(), b8.size(), &v));
  used = 0;
  std::memcpy(&b8[46], &used, 4);
  EXPECT_TRUE(ParseBitmap(b8.data(), b8.size(), &v));
  EXPECT_EQ(v.PaletteCount, 256);
}

// Feeds shortened and altered pictures to the decoder and the sign. A damaged picture may still
// decode, so the only demand is that the pixel count then matches the reported size; the drawing
// calls just have to return.
TEST(PictureBytes, TruncatedAndCorruptedPicturesDecodeToNothingOrSafely) {
  std::vector<std::vector<unsigned char>> samples = {Bmp24()};
  if (::kst::test::Wanted(HasProgram("convert"), "imagemagick (convert)")) {
    ScratchDir dir("fuzz");
    for (const char* kind : {"png", "jpg", "gif", "bmp", "tif", "ico"}) {
      const std::string f = dir.file(std::string("p.") + kind);
      // A format that this ImageMagick cannot write is left out instead of failing the test.
      if (std::system(("convert -size 19x13 -seed 7 plasma:fractal " + f + " 2>/dev/null").c_str()) == 0)
        samples.push_back(test::ReadBytes(f));
    }
  }
  for (const auto& s : samples) {
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(DecodeImage(s.data(), s.size(), &px, &w, &h)) << s.size();
    EXPECT_EQ(px.size(), size_t(w) * h);
    // The step grows with the sample, which keeps the cuts below a hundred. A 90-byte bitmap is
    // cut at every length, starting with no bytes at all.
    for (size_t n = 0; n < s.size(); n += 1 + s.size() / 97) {
      // Truncated: a copy of exactly n bytes, so a read beyond trips the
      // address sanitizer.
      std::vector<unsigned char> cut(s.begin(), s.begin() + n);
      if (DecodeImage(cut.data(), cut.size(), &px, &w, &h)) {
        EXPECT_EQ(px.size(), size_t(w) * h);
      }
    }
    for (unsigned seed = 1; seed <= 60; ++seed) {
      std::vector<unsigned char> bad = s;
      std::vector<unsigned char> r = test::RandomBytes(8, seed);
      // Two random bytes choose a position and another gives the bits to flip. The bytes 1 and 4,
      // for example, give 260, which in a 90-byte sample falls on byte 80.
      for (int k = 0; k < 4; ++k) bad[(r[2 * k] * 256 + r[2 * k + 1]) % bad.size()] ^= uint8_t(1 + r[k]);
      if (DecodeImage(bad.data(), bad.size(), &px, &w, &h)) {
        EXPECT_EQ(px.size(), size_t(w) * h);
      }
      // And the same bytes drawn as a picture, on the screen and on a device.
      std::vector<char> rec = PictureRecord(bad, 12, 9, 2, true, true);
      Canvas canvas(32, 32);
      Antialiased aa(canvas);
      Shape point{{{3, 3}}};
      CallSign(MainFunc, 171, &canvas.metric, point.Data(), rec.data(), rec.size(), 1.0f);
      // Without the Graphics object the same record goes through the plain drawing path, here
      // enlarged; the next call then treats the canvas as a device.
      canvas.metric.SetGraphics(nullptr);
      CallSign(MainFunc, 171, &canvas.metric, point.Data(), rec.data(), rec.size(), 2.5f);
      canvas.metric.SetHDCMap(canvas.metric.Dib().DrawDC(), 0, 0);
      CallSign(FillFunc, 171, &canvas.metric, point.Data(), rec.data(), rec.size(), 1.0f);
    }
  }
}

// Draws a keyed bitmap with no Graphics object set, first on a canvas and then on a printer
// context.
TEST(Pictures, BitmapWithoutAntialiasedDrawing) {
  std::vector<unsigned char> bmp = Bmp24();
  // Transparent: the first stored cell's colour (bottom-left, 0x0000C8).
  auto rec = PictureRecord(bmp, 8, 6, 0, true);
  Canvas canvas(20, 20);
  canvas.Clear(0x123456);
  Shape point{{{2, 2}}};
  ASSERT_EQ(CallSign(MainFunc, 171, &canvas.metric, point.Data(), rec.data(), rec.size(), 1.0f), 1);
  EXPECT_EQ(canvas.At(2, 2 + 5), 0x123456u);  // bottom-left source cell: transparent
  // The 4 x 3 bitmap is drawn at 8 x 6, so each cell covers 2 x 2 pixels. This point falls in the
  // second column and the middle row, whose colour is not the key.
  EXPECT_NE(canvas.At(2 + 3, 2 + 2), 0x123456u);
  EXPECT_EQ(canvas.At(2 + 8, 2), 0x123456u);  // beyond the rectangle
  // A printer: opaque cells set, transparent ones untouched.
  HDC dc = CreatePrinterDC(40, 40, 300);
  TPaintMetric m;
  m.SetHDCMap(dc, 0, 0);
  auto onDevice = PictureRecord(bmp, 8, 6, 0, true);
  CallSign(FillFunc, 171, &m, point.Data(), onDevice.data(), onDevice.size(), 1.0f);
  int set = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) set += GetPixel(dc, x, y) != 0xFFFFFF;
  // At 300 dots per inch the picture has another size than on the canvas, so only the presence of
  // painted pixels is checked.
  EXPECT_GT(set, 0);
  // The metric lets go of the device context before it is deleted.
  m.RestoreHDCMap();
  DeleteDC(dc);
}

// Draws a keyed picture straight through gdiplus and then twice through the sign, and wants
// identical pixels. The record is shared by both passes while the canvas is new, so the second
// pass shows whether anything kept from the first still draws the same.
TEST(Pictures, KeptResampledCopyDrawsWhatDirectSamplingDraws) {
  const std::vector<unsigned char> bmp = Bmp24();
  auto image = gdiplus::Bitmap::FromMemory(bmp.data(), bmp.size());
  ASSERT_TRUE(image);
  for (bool shadow : {false, true}) {
    Canvas direct(24, 24);
    Background(direct);
    gdiplus::ImageAttributes key;
    // Equal lower and upper bounds make a single colour transparent, that of the image's first
    // pixel.
    key.SetColorKey(image->Bits()[0], image->Bits()[0]);
    auto g = gdiplus::Graphics::FromHdc(direct.metric.Dib().DrawDC());
    if (shadow) {
      // The shadow's attributes start as a copy of the key, so keyed cells cast no shadow. The
      // matrix keeps 0.3 of each colour and half of the alpha.
      gdiplus::ImageAttributes dark = key;
      const float shade[5][5] = {{0.3f, 0, 0, 0, 0}, {0, 0.3f, 0, 0, 0}, {0, 0, 0.3f, 0, 0}, {0, 0, 0, 0.5f, 0},
                                 {0, 0, 0, 0, 1}};
      dark.SetColorMatrix(shade);
      g->DrawImage(*image, 5, 6, 10, 7, &dark);
    }
    g->DrawImage(*image, 3, 4, 10, 7, &key);
    auto rec = PictureRecord(bmp, 10, 7, shadow ? 2 : 0, true);
    Shape point{{{3, 4}}};
    for (int again = 0; again < 2; ++again) {
      Canvas once(24, 24);
      Background(once);
      Antialiased onceAa(once);
      CallSign(MainFunc, 171, &once.metric, point.Data(), rec.data(), rec.size(), 1.0f);
      EXPECT_TRUE(once.Copy() == direct.Copy()) << shadow << " " << again;
    }
  }
}

TEST(Pictures, ScriptPaintingHandsThePictureToTheHost) {
  struct Seen {
    int calls = 0;
    int32_t left = 0, top = 0, width = 0, height = 0, count = 0;
    const char* bytes = nullptr;
  } seen;
  SCRIPTTABLEPRO table{};
  // The lambda captures nothing, so it converts to a plain function pointer. It reaches seen
  // through parm, the pointer given to SetScriptTable.
  table.Picture = [](int32_t l, int32_t t, int32_t w, int32_t h, const char* b, int32_t n, void* parm) -> int32_t {
    auto* s = static_cast<Seen*>(parm);
    *s = {s->calls + 1, l, t, w, h, n, b};
    return 1;
  };
  const std::vector<unsigned char> bmp = Bmp24();
  auto rec = PictureRecord(bmp, 8, 6);
  HDC dc = CreatePrinterDC(64, 64, 300);
  TPaintMetric m;
  m.SetHDCMap(dc, 0, 0);
  m.SetScriptTable(&table, 0, &seen);
  Shape point{{{20, 30}}};
  EXPECT_EQ(CallSign(FillFunc, 171, &m, point.Data(), rec.data(), rec.size(), 1.0f), 1);
  EXPECT_EQ(seen.calls, 1);
  EXPECT_EQ(seen.left, 20);
  EXPECT_EQ(seen.top, 30);
  // Um(8) is 2667 micrometres, which at 300 dots per inch is 31.5 and rounds up to 32 device
  // pixels.
  EXPECT_EQ(seen.width, int(int(Um(8)) * 300 / 25400.0 + 0.5));
  EXPECT_EQ(seen.count, int32_t(bmp.size()));
  // The host gets a pointer into the record itself, not a copy, so the bytes last only as long as
  // the record does.
  EXPECT_EQ(seen.bytes, rec.data() + kPictureData);
  int drawn = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) drawn += GetPixel(dc, x, y) != 0xFFFFFF;
  EXPECT_EQ(drawn, 0);  // the host draws it
  m.ClearScriptTable();
  m.RestoreHDCMap();
  DeleteDC(dc);
}

// Lets one thread and then eight draw the same mark record at once. Each has its own canvas and
// shape, but the record and the classifier are shared, so loading the file and storing its number
// must hold up against concurrent calls.
TEST(Pictures, GraphicMarkLoadsItsFileOnceWhicheverThreadDrawsFirst) {
  ScratchDir dir("graphicthreads");
  const std::vector<unsigned char> bmp = Bmp24();
  test::WriteBytes(dir.file("mark.bmp"), bmp);
  // The same picture drawn from a picture record is what each thread draws.
  Canvas want(24, 24);
  Background(want);
  Shape point{{{5, 5}}};
  auto rec = PictureRecord(bmp, 8, 6, 0, true);
  CallSign(MainFunc, 171, &want.metric, point.Data(), rec.data(), rec.size(), 1.0f);
  for (int workers : {1, 8}) {
    // A new classifier for each round makes the numbering of loaded files start again at 1.
    test::OpenedRsc opened(test::SmallClassifier());
    ASSERT_TRUE(opened.ok());
    TMapRsc& rsc = *opened;
    IMGGRAPHICMARK g{};
    std::snprintf(g.FileName, sizeof g.FileName, "%s", dir.file("mark.bmp").c_str());
    g.Width = Um(8), g.Height = Um(6), g.IsTransparent = 1;
    // Sized before the threads start, so each one writes its own element and nothing is
    // reallocated under them.
    std::vector<std::vector<uint32_t>> results(workers);
    std::vector<std::thread> threads;
    for (int t = 0; t < workers; ++t)
      threads.emplace_back([&, t] {
        Canvas canvas(24, 24);
        Background(canvas);
        Shape p{{{5, 5}}};
        POLYDATAEX* data = p.Data();
        data->MapRsc = &rsc;
        CallSign(MainFunc, 165, &canvas.metric, data, reinterpret_cast<const char*>(&g), sizeof g, 1.0f);
        results[t] = canvas.Copy();
      });
    // All threads must have finished before the results and FileNumber are read.
    for (auto& t : threads) t.join();
    EXPECT_EQ(g.FileNumber, 1) << workers;
    EXPECT_NE(rsc.FurtherFile(1), nullptr);
    EXPECT_EQ(rsc.FurtherFile(2), nullptr);  // loaded once
    for (const auto& r : results) EXPECT_TRUE(r == want.Copy()) << workers;
  }
}

// Draws the same record with and without a size semantic of 50, which halves 8 x 6 pixels to 4 x
// 3.
TEST(Pictures, SizeSemanticScalesTheDrawingButNotTheHitTest) {
  // A semantics record of one block: 31001, a 32-bit integer of 50.
  const unsigned char semantics[12] = {0xFF, 0x7F, 12, 0, 0x19, 0x79, 4, 0, 50, 0, 0, 0};
  auto rec = PictureRecord(Bmp24(), 8, 6);
  for (bool half : {false, true}) {
    Canvas canvas(20, 20);
    canvas.Clear(0x123456);
    Shape point{{{0, 0}}};
    POLYDATAEX* data = point.Data();
    if (half) data->Semantic = const_cast<unsigned char*>(semantics);
    CallSign(MainFunc, 171, &canvas.metric, data, rec.data(), rec.size(), 1.0f);
    int drawn = 0;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x) {
        if (canvas.At(x, y) == 0x123456u) continue;
        ++drawn;
        EXPECT_LT(x, half ? 4 : 8);
        EXPECT_LT(y, half ? 3 : 6);
      }
    EXPECT_GT(drawn, half ? 2 : 8);
    TPaintMetric m;
    m.SetTestSize(14, 14);  // middle (7, 7); the rectangle is 8 x 8 pixels at least
    // The middle (7, 7) lies outside the halved drawing, yet a hit is expected in both rounds,
    // because the hit test does not follow the semantic.
    EXPECT_EQ(TestTable[171](&m, data, rec.data(), 1.0f), 1) << half;
  }
}


// The frame of a graphic mark or a picture is the box it paints: the
// picture moved by its base point offsets, grown by its shadow and its
// frame line, read back from the painted pixels through ImageMagick's trim.
TEST(Pictures, GraphicMarkAndPictureFramesAreTheirPaintedBoxes) {
  ScratchDir dir("graphicframe");
  test::WriteBytes(dir.file("mark.bmp"), Bmp24());
  test::OpenedRsc opened(test::SmallClassifier());
  ASSERT_TRUE(opened.ok());
  const bool magick = test::Wanted(HasProgram("convert"), "imagemagick (convert)");
  struct Case {
    int w, h, posH, posV, shadow;
    bool frame;
  } cases[] = {{8, 6, 0, 0, 0, false}, {12, 9, 6, 4, 0, false}, {8, 6, 4, 3, 3, false}, {10, 10, 5, 5, 0, true}};
  for (const Case& c : cases) {
    for (int number : {165, 171}) {
      const std::string what = std::to_string(number) + " " + std::to_string(c.w) + "x" + std::to_string(c.h) + " at " +
                               std::to_string(c.posH) + "," + std::to_string(c.posV) + " shadow " +
                               std::to_string(c.shadow) + (c.frame ? " framed" : "");
      IMGGRAPHICMARK g{};
      std::snprintf(g.FileName, sizeof g.FileName, "%s", dir.file("mark.bmp").c_str());
      // Um(1) makes the frame line one screen pixel thick. Case two places a 12 x 9 box about 6
      // pixels left of and 4 above the base point (20, 20).
      g.Width = Um(c.w), g.Height = Um(c.h), g.PosH = Um(c.posH), g.PosV = Um(c.posV);
      g.Shadow = Um(c.shadow), g.HasShadow = c.shadow > 0;
      g.HasFrame = c.frame, g.FrameColor = 0x0000FF, g.FrameThick = c.frame ? Um(1) : 0;
      Canvas canvas(48, 48);
      canvas.Clear(0xFFFFFF);
      Shape point{{{20, 20}}};
      POLYDATAEX* data = point.Data();
      data->MapRsc = &*opened;
      // The picture record of the same look, the file's bytes inside it.
      std::vector<char> picture = PictureRecord(Bmp24(), c.w, c.h, c.shadow, false, c.frame);
      // The header is copied out, changed and copied back, since PictureRecord takes no offsets
      // and sets a fixed frame thickness.
      IMGPICTURE head;
      std::memcpy(&head, picture.data(), sizeof head);
      head.PosH = g.PosH, head.PosV = g.PosV, head.FrameThick = g.FrameThick;
      std::memcpy(picture.data(), &head, sizeof head);
      const char* record = number == 165 ? reinterpret_cast<const char*>(&g) : picture.data();
      const size_t length = number == 165 ? sizeof g : picture.size();
      CallSign(MainFunc, number, &canvas.metric, data, record, length, 1.0f);
      // The bounds start inside out, so the first painted pixel sets all four. If nothing was
      // painted x2 stays -1, which stops the test before trim is run on a blank image.
      int x1 = 1 << 30, y1 = 1 << 30, x2 = -1, y2 = -1;
      for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x)
          if ((canvas.At(x, y) & 0xFFFFFF) != 0xFFFFFF)
            x1 = std::min(x1, x), y1 = std::min(y1, y), x2 = std::max(x2, x), y2 = std::max(y2, y);
      ASSERT_GE(x2, 0) << what;
      if (magick) {
        SavePpm(canvas, dir.file("mark.ppm"));
        const std::string out = dir.file("trim.txt");
        // Trim cuts away the white border, and %X and %Y give the offset of what remains with a
        // sign, such as +14, which the stream still reads as an integer.
        ASSERT_EQ(std::system(("convert " + dir.file("mark.ppm") + " -trim -format \"%w %h %X %Y\" info: > " + out).c_str()), 0);
        std::ifstream in(out);
        int w = 0, h = 0, x = 0, y = 0;
        in >> w >> h >> x >> y;
        EXPECT_EQ(x, x1) << what;
        EXPECT_EQ(y, y1) << what;
        EXPECT_EQ(x + w - 1, x2) << what;
        EXPECT_EQ(y + h - 1, y2) << what;
      }
      IMGCONTEXT context{};
      context.Length = sizeof context;
      context.Kind = 1;
      context.Control = &canvas.metric;
      context.Scale = 1.0f;
      // Pixels per micrometre: 3000 per metre is 0.003, so the 2667 micrometres of Um(8) come to 8
      // pixels.
      context.HorFactor = context.VerFactor = 3000 / 1e6;
      // An inside-out frame contains nothing, so the bounds found afterwards come from the sign
      // alone.
      FRAME frame{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
      ASSERT_EQ(imgPrepareBorderEx(data, number, record, &context, &frame), 1) << what;
      // The frame's right and bottom bounds lie one past the last pixel.
      EXPECT_NEAR(frame.X1, x1, 1) << what;
      EXPECT_NEAR(frame.Y1, y1, 1) << what;
      EXPECT_NEAR(frame.X2, x2 + 1, 1) << what;
      EXPECT_NEAR(frame.Y2, y2 + 1, 1) << what;
    }
  }
}

}  // namespace
}  // namespace kst
