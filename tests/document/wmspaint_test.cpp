// Drawing a WMS layer over the stand-in client: the image asked for the
// covered part of the picture and composed pixel by pixel as the drawing
// rules give (opacity from the pixel's alpha and the layer's level, the
// layer's colour curve for opaque pixels, mixing with brightness and
// contrast for the others, the key colour never drawn), a layer covering a
// quarter of the view, a failed image that draws nothing, a tiled layer's
// larger image drawn through the mapping path, and supplied images.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "common/paint_picture.h"
#include "document/kst_kestrum.h"
#include "document/web_fixture.h"
#include "foundation/kst_colors.h"
#include "kstmap.h"
#include "server/web/kst_wmschain.h"

namespace kst::test {
namespace {

struct Box {
  int32_t left, top, right, bottom;
};

constexpr int kWidth = 80, kHeight = 60;
constexpr COLORREF kBack = 0x00604020;  // blue 0x60, green 0x40, red 0x20

// A mixed colour byte as the drawing rules give it: the target and image
// bytes weighed by m per cent, then brightness and contrast (per cent).
int MixByte(int target, int image, int m, int bright, int contrast) {
  int x = (target * (100 - m) + image * m) / 100;
  x += bright > 0 ? ((255 - x) * bright) / 100 : (x * bright) / 100;
  x = x - ((128 - x) * contrast) / 100;
  return std::clamp(x, 0, 255);
}

class WmsPaintTest : public WebClientTest {
 protected:
  void SetUp() override {
    WebClientTest::SetUp();
    UseClients("full");
    ASSERT_EQ(WmsLibrary().InitLibrary(), 1);
    Fake<void (*)()>("fakeReset")();
    doc_ = mapOpenWMSUn(u"WMS#layer");
    ASSERT_NE(doc_, 0);
    ASSERT_EQ(mapGetWMSCount(doc_), 1);
    mapSetBackColor(doc_, kBack);
  }
  void TearDown() override {
    if (doc_) mapCloseData(doc_);
    WebClientTest::TearDown();
  }
  // Paints layer n into the canvas (erased first): the request recorded.
  Box Paint(Canvas& canvas, int n = 1) {
    RECT rect{0, 0, kWidth, kHeight};
    DFRAME frame{};
    EXPECT_EQ(mapPaintWMS(doc_, n, canvas.dc, 1, &rect, &frame), 1);
    Box box{};
    DFRAME geo{};
    int translate = -1;
    calls_ = Fake<int (*)(Box*, DFRAME*, int*)>("fakeLastRequest")(&box, &geo, &translate);
    geo_ = geo;
    translate_ = translate;
    return box;
  }
  // A layer extent (radians) far beyond the view, so it covers the picture.
  void CoverAll(int type = 0) {
    Fake<void (*)(int, double, double, double, double, int)>("fakeSetLayer")(4326, -1.5, -3.0, 1.5, 3.0, type);
  }
  void Image(uint32_t argb, int pattern = 0, int fail = 0, int wider = 0) {
    Fake<void (*)(uint32_t, int, int, int)>("fakeSetImage")(argb, pattern, fail, wider);
  }
  HMAP doc_ = 0;
  int calls_ = 0, translate_ = -1;
  DFRAME geo_{};
};

TEST_F(WmsPaintTest, TheDirectPathPlacesEachImagePixelOnItsPicturePixel) {
  Image(0, 1);
  Canvas canvas(kWidth, kHeight);
  const Box box = Paint(canvas);
  ASSERT_GE(calls_, 1);
  EXPECT_EQ(translate_, 0) << "the layer's system is the document's";
  ASSERT_LE(box.left, box.right);
  ASSERT_LE(box.top, box.bottom);
  int inside = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const bool in = x >= box.left && x <= box.right && y >= box.top && y <= box.bottom;
      const COLORREF expected =
          in ? COLORREF(((y - box.top) & 0xFF) | ((x - box.left) & 0xFF) << 8 | 0x40 << 16) : kBack;
      ASSERT_EQ(canvas.At(x, y), expected) << x << ", " << y;
      inside += in;
    }
  EXPECT_GT(inside, 0);
}

TEST_F(WmsPaintTest, PixelsAreComposedByAlphaLevelCurveAndKeyColour) {
  struct Case {
    const char* what;
    uint32_t pixel;  // 0xAARRGGBB
    int level, bright, contrast;
    uint32_t key;  // document form, 0xFFFFFFFF none
  };
  const Case cases[] = {
      {"opaque", 0xFF3080C0, 100, 0, 0, 0xFFFFFFFF},
      {"opaque through the curve", 0xFF3080C0, 100, 8, 0, 0xFFFFFFFF},
      {"half alpha", 0x803080C0, 100, 0, 0, 0xFFFFFFFF},
      {"half level", 0xFF3080C0, 50, 0, 0, 0xFFFFFFFF},
      {"mixed with brightness and contrast", 0xC83080C0, 80, 4, -3, 0xFFFFFFFF},
      {"alpha under one per cent", 0x023080C0, 100, 0, 0, 0xFFFFFFFF},
      {"level zero", 0xFF3080C0, 0, 0, 0, 0xFFFFFFFF},
      {"the key colour", 0xFF3080C0, 100, 0, 0, 0x00C08030},
      {"no key: 0xFF010101 is not drawn", 0xFF010101, 100, 0, 0, 0xFFFFFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mapSetWMSTransparent(doc_, 1, c.level);
    mapSetWMSBright(doc_, 1, c.bright);
    mapSetWMSContrast(doc_, 1, c.contrast);
    mapSetWMSTransparentColor(doc_, 1, c.key);
    Image(c.pixel);
    Canvas canvas(kWidth, kHeight);
    const Box box = Paint(canvas);
    const int a = int((c.pixel >> 24) * 100 / 255), w = a * c.level;
    const int pb = c.pixel & 0xFF, pg = (c.pixel >> 8) & 0xFF, pr = (c.pixel >> 16) & 0xFF;
    const int tb = (kBack >> 16) & 0xFF, tg = (kBack >> 8) & 0xFF, tr = kBack & 0xFF;
    COLORREF expected = kBack;
    const bool key = c.key != 0xFFFFFFFF ? (c.pixel & 0xFFFFFF) == (((c.key & 0xFF) << 16) | (c.key & 0xFF00) |
                                                                    ((c.key >> 16) & 0xFF))
                                         : c.pixel == 0xFF010101;
    if (w >= 100 && !key) {
      if (w == 10000) {
        TBaseColors curve;
        curve.SetBright(c.bright);
        curve.SetContrast(c.contrast);
        curve.BuildColors();
        const COLORREF through = curve.GetColorFunction(c.pixel & 0xFFFFFF);  // bytes blue, green, red
        expected = ((through >> 16) & 0xFF) | (through & 0xFF00) | ((through & 0xFF) << 16);
      } else {
        const int m = w / 100;
        expected = COLORREF(MixByte(tr, pr, m, c.bright, c.contrast) | MixByte(tg, pg, m, c.bright, c.contrast) << 8 |
                            MixByte(tb, pb, m, c.bright, c.contrast) << 16);
      }
    }
    const int x = (box.left + box.right) / 2, y = (box.top + box.bottom) / 2;
    EXPECT_EQ(canvas.At(x, y), expected) << std::hex << canvas.At(x, y) << " " << expected;
    EXPECT_EQ(canvas.At(box.left, box.top), expected);
  }
}

TEST_F(WmsPaintTest, ALayerOverAQuarterOfTheViewIsAskedAndDrawnThere) {
  CoverAll();
  Image(0xFF00FF00);
  Canvas whole(kWidth, kHeight);
  const Box all = Paint(whole);
  ASSERT_EQ(all.left, 0);
  ASSERT_EQ(all.top, 0);
  // The south-east quarter of what the whole picture showed.
  const DFRAME g = geo_;
  Fake<void (*)(int, double, double, double, double, int)>("fakeSetLayer")(4326, g.X1, (g.Y1 + g.Y2) / 2,
                                                                         (g.X1 + g.X2) / 2, g.Y2, 0);
  Canvas quarter(kWidth, kHeight);
  const Box box = Paint(quarter);
  EXPECT_NEAR(box.left, kWidth / 2, 1);
  EXPECT_NEAR(box.top, kHeight / 2, 1);
  EXPECT_EQ(box.right, all.right);
  EXPECT_EQ(box.bottom, all.bottom);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const bool in = x >= box.left && x <= box.right && y >= box.top && y <= box.bottom;
      ASSERT_EQ(quarter.At(x, y), in ? COLORREF(0x00FF00) : kBack) << x << ", " << y;
    }
  // A layer beside the view is not asked for at all.
  Fake<void (*)(int, double, double, double, double, int)>("fakeSetLayer")(4326, g.X2 + 0.5, g.Y2 + 0.5, g.X2 + 0.6,
                                                                         g.Y2 + 0.6, 0);
  const int before = calls_;
  TKestrum* doc = Doc(doc_);
  EXPECT_EQ(doc->ShowWMSPlace(0, nullptr, doc->GetPaintControl()), 0);
  DFRAME unused{};
  int translate = 0;
  EXPECT_EQ(Fake<int (*)(Box*, DFRAME*, int*)>("fakeLastRequest")(nullptr, &unused, &translate), before);
}

TEST_F(WmsPaintTest, AFailedImageDrawsNothingAndFailsThePass) {
  Image(0xFF00FF00, 0, 1);
  Canvas canvas(kWidth, kHeight);
  Paint(canvas);
  for (int y = 0; y < kHeight; y += 7)
    for (int x = 0; x < kWidth; x += 7) ASSERT_EQ(canvas.At(x, y), kBack);
  TKestrum* doc = Doc(doc_);
  EXPECT_EQ(doc->ShowWMS(1, nullptr, doc->GetPaintControl()), 0);
  EXPECT_EQ(doc->ShowWMSPlace(0, nullptr, doc->GetPaintControl()), 0);
  EXPECT_EQ(doc->ShowWMS(2, nullptr, doc->GetPaintControl()), 0) << "no layer 2";
}

TEST_F(WmsPaintTest, ATiledLayersLargerImageIsDrawnThroughTheMappingPath) {
  CoverAll(1);
  Image(0, 1, 0, kWidth);  // twice as wide as asked
  Canvas canvas(kWidth, kHeight);
  const Box box = Paint(canvas);
  ASSERT_EQ(box.left, 0);
  // Across the picture the image's columns run twice as fast.
  const int y = (box.top + box.bottom) / 2;
  for (int x : {10, 20, 30}) {
    const int column = int((canvas.At(x, y) >> 8) & 0xFF);
    EXPECT_NEAR(column, 2 * x, 2) << x;
  }
}

TEST_F(WmsPaintTest, SuppliedImagesAreComposedOnlyIntoPicturesThatCanTakeThem) {
  Image(0xFF00FF00);
  Canvas canvas(kWidth, kHeight);
  const Box box = Paint(canvas);
  const int w = box.right - box.left + 1, h = box.bottom - box.top + 1;
  std::vector<uint32_t> image(size_t(w) * h, 0xFFFF0000);  // red
  std::vector<uint32_t> rows(size_t(kWidth) * kHeight, 0xFF000000);
  // Row r lies at the top pointer minus r strides: the top row is the last
  // in memory.
  DIBCONTEXT picture{reinterpret_cast<char*>(rows.data() + size_t(kWidth) * (kHeight - 1)), kWidth * 4, kHeight, 4,
                     0};
  EXPECT_EQ(mapCallPaintWMS(doc_, 1, &picture, reinterpret_cast<const char*>(image.data())), 1);
  const uint32_t* middle = rows.data() + size_t(kHeight - 1 - (box.top + box.bottom) / 2) * kWidth;
  EXPECT_EQ(middle[(box.left + box.right) / 2] & 0xFFFFFF, 0xFF0000u);
  std::vector<uint8_t> bytes(size_t(kWidth) * 3 * kHeight, 7);
  DIBCONTEXT narrow{reinterpret_cast<char*>(bytes.data()), kWidth * 3, kHeight, 3, 0};
  EXPECT_EQ(mapCallPaintWMS(doc_, 1, &narrow, reinterpret_cast<const char*>(image.data())), 1);
  EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 7; }))
      << "a 24-bit picture is not drawn into";
  EXPECT_EQ(mapCallPaintWMS(doc_, 1, &picture, nullptr), 0);
}

}  // namespace
}  // namespace kst::test
