// Sign samples for legends through the picture memory: the example
// object's margin and shape by sign and localization (with the sub-block
// shortening of decorated lines and its walk kept inside the record), and
// a line sample copied into a host's image lying on its diagonal, and the
// sample text of a text sign as a script table's text callback sees it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "common/paint_picture.h"
#include "common/test_paths.h"
#include "document/kst_doclist.h"
#include "document/kst_example.h"
#include "document/kst_kestrum.h"
#include "foundation/kst_messages.h"
#include "kstmap/document.h"
#include "kstmap/legend.h"
#include "kstmap/signrecords.h"
#include "render/kst_gdi_wrappers.h"
#include "platform/kst_text.h"

namespace kst::test {
namespace {

std::vector<int> Flat(const ExampleShape& s) {
  std::vector<int> out;
  for (const DRAWPOINT& p : s.points) out.insert(out.end(), {p.X, p.Y});
  return out;
}

TEST(ExampleObject, MarginsAndShapesFollowTheSignAndLocalization) {
  EXPECT_EQ(ExampleMargin(128, 40, 40), 4);
  EXPECT_EQ(ExampleMargin(128, 120, 60), 5);
  EXPECT_EQ(ExampleMargin(127, 120, 60), 0);
  struct Case {
    int function, localization;
    std::vector<int> points;
    std::vector<int32_t> counts;
  } cases[] = {
      {128, 0, {5, 54, 114, 5}, {2}},
      {128, 1, {5, 54, 114, 54, 114, 5, 5, 5, 5, 54}, {5}},
      {0, 0, {5, 5, 114, 54, 114, 5, 5, 54}, {2, 2}},
      {127, 0, {}, {0}},
      {140, 0, {59, 29}, {1}},
      {142, 0, {10, 51, 109, 25}, {2}},
      {149, 0, {54, 29, 64, 29}, {2}},
      {149, 2, {59, 29}, {1}},
      {151, 0, {59, 29, 114, 29}, {2}},
      {250, 4, {54, 29, 64, 29}, {2}},
      {135, 0, {5, 54, 114, 54, 114, 5, 5, 5, 5, 54}, {5}},
  };
  for (const Case& c : cases) {
    const ExampleShape s = BuildExampleObject(120, 60, c.function, nullptr, 0, c.localization);
    EXPECT_EQ(Flat(s), c.points) << c.function << "/" << c.localization;
    EXPECT_EQ(s.counts, c.counts) << c.function << "/" << c.localization;
  }
}

// A decorated line record (146: 8-byte header) with sub-blocks of the
// given lengths.
std::vector<char> Decorated(std::vector<uint16_t> blocks, int32_t total = 0) {
  std::vector<char> r(8, 0);
  for (uint16_t n : blocks) {
    std::vector<char> b(std::max<uint16_t>(n, 2), 0);
    std::memcpy(b.data(), &n, 2);
    r.insert(r.end(), b.begin(), b.end());
  }
  const int32_t length = total ? total : int32_t(r.size());
  std::memcpy(r.data(), &length, 4);
  return r;
}

TEST(ExampleObject, DecoratedLinesAreShortenedByTheirSubBlocks) {
  // 120 x 60: m 5, f 114, cy 29.
  struct Case {
    std::vector<uint16_t> blocks;
    int start, end;
  } cases[] = {
      {{}, 5, 114},             // nothing after the header
      {{8}, 5, 114},            // one block only
      {{8, 4, 8, 4}, 5, 41},    // a short second block, a third that fits: end (f + 2m) / 3
      {{8, 4}, 5, 114},         // a short second block, no third
      {{8, 8, 8, 4}, 32, 86},   // a long second block: start (3m + f) / 4, end (3f + m) / 4
      {{8, 8, 4}, 32, 114},     // a third block too short
      {{8, 8}, 5, 114},         // nothing left after the second
  };
  for (const Case& c : cases) {
    const std::vector<char> r = Decorated(c.blocks);
    const ExampleShape s = BuildExampleObject(120, 60, 146, r.data(), r.size(), 0);
    EXPECT_EQ(Flat(s), (std::vector<int>{c.start, 29, c.end, 29})) << c.blocks.size();
  }
  // Lengths that run past the record or below 4 end the walk; nothing is
  // read beyond the record's bytes.
  const std::vector<char> past = Decorated({8, 900}, 0);
  EXPECT_EQ(Flat(BuildExampleObject(120, 60, 146, past.data(), 18, 0)), (std::vector<int>{5, 29, 114, 29}));
  const std::vector<char> liar = Decorated({8, 8}, 4000);
  EXPECT_EQ(Flat(BuildExampleObject(120, 60, 157, liar.data(), liar.size(), 0)).size(), 4u);
  const std::vector<char> zero = Decorated({0, 0, 0});
  EXPECT_EQ(Flat(BuildExampleObject(120, 60, 146, zero.data(), zero.size(), 0)), (std::vector<int>{5, 29, 114, 29}));
}

// The paint classifier with a second font, of character set 0.
RscFileLayout TwoFontClassifier() {
  RscFileLayout rsc = PaintClassifier();
  rsc.fonts.push_back({"Courier New", "Plain font", 2, 0, 0});
  return rsc;
}

class LegendSamples : public ::testing::Test {
 protected:
  void SetUp() override {
    messages_ = ReadyPaintTest();
    const std::vector<SheetObjectLayout> objects = {PaintObject(0, kPaintRedLine, {50, 5, 50, 95})};
    doc_ = mapOpenDataUn(Utf8ToUtf16(WritePaintMap(dir_.path(), objects, 100, 100, TwoFontClassifier())).c_str(), 0);
    ASSERT_NE(doc_, 0);
    ReadyMetrePixelView(Doc(doc_)->GetPaintControl(), 100, 100);
  }
  void TearDown() override {
    if (doc_) mapCloseData(doc_);
    SetMessageEnable(messages_);
  }
  ScratchDir dir_{"legend_samples"};
  int messages_ = 0;
  HMAP doc_ = 0;
};

TEST_F(LegendSamples, ALineSampleLiesOnItsDiagonal) {
  std::vector<uint32_t> pixels(120 * 60, 0xFFFFFFFF);
  XIMAGEDESC image{reinterpret_cast<char*>(pixels.data()), 120, 60, 32, 4, 480, 0};
  RECT rect{0, 0, 120, 60};
  const IMGLINE line{0x000000, 250};
  ASSERT_EQ(mapPaintExampleObjectByFuncToXImageUn(doc_, &image, &rect, 128, reinterpret_cast<const char*>(&line), 0,
                                                  nullptr, nullptr, 0),
            1);
  // Every dark pixel lies within a pixel of the segment (5, 54)-(114, 5).
  int dark = 0;
  const double ax = 5, ay = 54, bx = 114, by = 5, len = std::hypot(bx - ax, by - ay);
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 120; ++x) {
      const uint32_t p = pixels[size_t(y) * 120 + x] & 0xFFFFFF;
      if ((p & 0xFF) + (p >> 8 & 0xFF) + (p >> 16 & 0xFF) > 3 * 96) continue;
      ++dark;
      const double t = std::clamp(((x - ax) * (bx - ax) + (y - ay) * (by - ay)) / (len * len), 0.0, 1.0);
      const double d = std::hypot(x - (ax + t * (bx - ax)), y - (ay + t * (by - ay)));
      ASSERT_LE(d, 1.5) << x << "," << y;
    }
  EXPECT_GT(dark, 100);
  // The data road on a caller's polygon, at an offset in the image.
  std::vector<DRAWPOINT> points = {{2, 10}, {40, 10}};
  int32_t count = 2;
  POLYDATAEX data{};
  data.Points = points.data();
  data.PolyCounts = &count;
  data.Count = 1;
  data.Height = -111111.0f;
  RECT small{0, 0, 50, 20};
  EXPECT_EQ(mapPaintExampleObjectByFuncDataToXImage(doc_, &image, 60, 30, &small, 128,
                                                    reinterpret_cast<const char*>(&line), &data, 0, nullptr),
            1);
  EXPECT_LT(pixels[size_t(40) * 120 + 80] & 0xFF, 96u);
  // Refusals.
  EXPECT_EQ(mapPaintExampleObjectByFuncToXImageUn(doc_, nullptr, &rect, 128, reinterpret_cast<const char*>(&line),
                                                  0, nullptr, nullptr, 0),
            0);
  EXPECT_EQ(mapPaintExampleObjectByFuncToXImage(doc_, &image, &rect, 128, nullptr, 0, nullptr, "x", 0), 0);
  RECT empty{0, 0, 0, 10};
  EXPECT_EQ(mapPaintExampleObjectByFuncToXImage(doc_, &image, &empty, 128, reinterpret_cast<const char*>(&line), 0,
                                                nullptr, nullptr, 0),
            0);
  EXPECT_EQ(mapPaintExampleObjectByFuncDataToXImageEx(0, &image, 1, 0, 0, &rect, 128,
                                                      reinterpret_cast<const char*>(&line), &data),
            0);
}

// A sign record of any layout as the bytes a sample is given.
template <class T>
std::vector<char> Record(const T& sign) {
  return std::vector<char>(reinterpret_cast<const char*>(&sign), reinterpret_cast<const char*>(&sign) + sizeof sign);
}

// A combined sign (150) of one line element: drawn as its line colour with
// the five strokes over it (an erase-less second painting).
std::vector<char> CombinedOfALine() {
  std::vector<char> r(68 + 12, 0);
  const int32_t total = int32_t(r.size()), count = 1;
  const uint16_t head[2] = {12, 128};
  const IMGLINE line{0x3060C0, 500};
  std::memcpy(r.data(), &total, 4);
  std::memcpy(r.data() + 64, &count, 4);
  std::memcpy(r.data() + 68, head, 4);
  std::memcpy(r.data() + 72, &line, 8);
  return r;
}

// A 32-bit image of w x h pixels, rows `row` pixels apart, filled with a
// marker that no sample paints.
struct HostImage {
  HostImage(int w, int h, int row) : pixels(size_t(row) * h, 0x5A3C1E0Fu) {
    desc = XIMAGEDESC{reinterpret_cast<char*>(pixels.data()), w, h, 32, 4, row * 4, 0};
  }
  std::vector<uint32_t> pixels;
  XIMAGEDESC desc;
};

// Samples into a host's 32-bit image hold the pixels the picture memory
// holds after the same painting, copied as the copying rule copies them:
// for every kind of sign painter (solid, dotted and double lines, fills,
// glass read back from the picture, marks, circles, texts through the
// device context, a combined sign drawn twice), at the image's corner and
// at an offset, in a wider image whose pixels beside the rectangle stay,
// and in an image too small for the rectangle; in the plain and in the
// antialiased screen types. The picture memory keeps what it held.
TEST_F(LegendSamples, SamplesInAHostImageEqualThePictureMemorysCopy) {
  IMGTEXT text{};
  text.Color = 0x202020;
  text.BkgndColor = text.ShadeColor = 0xFFFFFFFF;
  text.Height = 4000;
  text.Weight = 700;
  text.FontIndex = 1;
  IMGMARK mark{0x0000C0, 3000, 1500, 1500, {}};
  for (int i = 0; i < 128; i += 3) mark.Bits[i] = uint8_t(0xA5 ^ i);
  const struct Case {
    const char* name;
    int function, localization;
    std::vector<char> record;
  } cases[] = {
      {"line", 128, 0, Record(IMGLINE{0x000000, 250})},
      {"thick line round an area", 128, 1, Record(IMGLINE{0x00A000, 1200})},
      {"dotted line", 129, 0, Record(IMGDOT{0xC00000, 500, 2000, 1000})},
      {"double line", 131, 0, Record(IMGDOUBLELINE{{0x0000FF, 250}, {0xFF0000, 750}})},
      {"fill", 135, 1, Record(IMGSQUARE{0x40C0E0})},
      {"grid", 136, 1, Record(IMGSQUARECROSS{0x800080, 3, 250, 1500})},
      {"glass", 154, 1, Record(IMGSQUAREGLASS{-40, 20})},
      {"bit mark", 137, 2, Record(mark)},
      {"ring", 140, 2, Record(IMGCIRCLE{0x008080, 500, 3000})},
      {"text", 142, 0, Record(text)},
      {"combined", 150, 0, CombinedOfALine()},
  };
  TKestrum& doc = *Doc(doc_);
  TPaintControl& paint = doc.GetPaintControl();
  for (const int visual : {1, 6}) {
    paint.SetVisualType(visual);
    for (const Case& c : cases) {
      const std::string what = std::string(c.name) + " at type " + std::to_string(visual);
      // What the picture memory holds, copied by the copying rule.
      RECT rect{0, 0, 64, 32};
      HostImage expected(80, 40, 80);
      ASSERT_EQ(kstPaintExampleObjectByFuncToDib(&doc, &rect, c.function, c.record.data(), 0, nullptr, "Ab", c.localization, 0), 1) << what;
      ASSERT_EQ(xwCopyDibToImage(&paint.Dib(), &expected.desc, 0, 0, 64, 32), 1) << what;
      const std::vector<uint32_t> held(reinterpret_cast<const uint32_t*>(paint.Dib().TopRow()),
                                       reinterpret_cast<const uint32_t*>(paint.Dib().TopRow()) + 64);
      HostImage got(80, 40, 80);
      ASSERT_EQ(mapPaintExampleObjectByFuncToXImage(doc_, &got.desc, &rect, c.function, c.record.data(), 0,
                                                    nullptr, "Ab", c.localization),
                1)
          << what;
      EXPECT_EQ(got.pixels, expected.pixels) << what;
      EXPECT_TRUE(std::equal(held.begin(), held.end(), reinterpret_cast<const uint32_t*>(paint.Dib().TopRow())))
          << what;

      // On a caller's polygon at an offset, with and without the erase.
      ExampleShape shape = BuildExampleObject(40, 24, c.function, c.record.data(), c.record.size(), c.localization);
      POLYDATAEX data{};
      data.Points = shape.points.data();
      data.PolyCounts = shape.counts.data();
      data.Count = int32_t(shape.counts.size());
      data.Border = FRAME{0, 0, 40, 24};
      data.Height = -111111.0f;
      RECT small{0, 0, 40, 24};
      HostImage offsetExpected(80, 40, 96);
      ASSERT_EQ(kstPaintExampleObjectByFuncDataToDib(&doc, 1, &small, c.function, c.record.data(), &data, 0,
                                                     nullptr),
                1)
          << what;
      ASSERT_EQ(xwCopyDibToImage(&paint.Dib(), &offsetExpected.desc, 30, 11, 40, 24), 1) << what;
      HostImage offset(80, 40, 96);
      ASSERT_EQ(mapPaintExampleObjectByFuncDataToXImage(doc_, &offset.desc, 30, 11, &small, c.function,
                                                        c.record.data(), &data, 0, nullptr),
                1)
          << what;
      EXPECT_EQ(offset.pixels, offsetExpected.pixels) << what;
      // Drawn over what the picture memory holds, the image gets what the
      // picture memory then holds.
      HostImage over(80, 40, 96), overExpected(80, 40, 96);
      ASSERT_EQ(mapPaintExampleObjectByFuncDataToXImageEx(doc_, &over.desc, -2, 30, 11, &small, c.function,
                                                          c.record.data(), &data),
                1)
          << what;
      ASSERT_EQ(xwCopyDibToImage(&paint.Dib(), &overExpected.desc, 30, 11, 40, 24), 1) << what;
      EXPECT_EQ(over.pixels, overExpected.pixels) << what;

      // An image that holds a part of the rectangle gets that part.
      HostImage part(50, 20, 50);
      ASSERT_EQ(kstPaintExampleObjectByFuncToDib(&doc, &rect, c.function, c.record.data(), 0, nullptr, "Ab", c.localization, 0), 1) << what;
      HostImage partExpected(50, 20, 50);
      ASSERT_EQ(xwCopyDibToImage(&paint.Dib(), &partExpected.desc, 0, 0, 64, 32), 1) << what;
      ASSERT_EQ(mapPaintExampleObjectByFuncToXImage(doc_, &part.desc, &rect, c.function, c.record.data(), 0,
                                                    nullptr, "Ab", c.localization),
                1)
          << what;
      EXPECT_EQ(part.pixels, partExpected.pixels) << what;
    }
  }
  // The samples are not all blank: the fill covers the rectangle's inside.
  HostImage fill(64, 32, 64);
  RECT rect{0, 0, 64, 32};
  const IMGSQUARE square{0x40C0E0};
  ASSERT_EQ(mapPaintExampleObjectByFuncToXImage(doc_, &fill.desc, &rect, 135, reinterpret_cast<const char*>(&square),
                                                0, nullptr, nullptr, 1),
            1);
  EXPECT_EQ(fill.pixels[size_t(16) * 64 + 32] & 0xFFFFFF, 0xE0C040u);
  EXPECT_NE(fill.pixels[0], 0x5A3C1E0Fu);
  EXPECT_NE(fill.pixels[0] & 0xFFFFFF, 0xE0C040u);
}

// A sample painted with erase -2 into a host's image is drawn over the
// sample before it, on every road into the image: a 32-bit image (painted
// straight into its rows), one at an offset, a 16-bit one (through the
// picture memory), and after the forms of fixed erase. Any other erase
// value clears the rectangle first.
TEST_F(LegendSamples, EraseMinusTwoPaintsOverTheSampleBefore) {
  const IMGLINE red{0x0000FF, 500};
  const IMGSQUARE blue{0xFF0000};
  std::vector<DRAWPOINT> line = {{10, 10}, {100, 10}};
  std::vector<DRAWPOINT> area = {{20, 30}, {100, 30}, {100, 50}, {20, 50}, {20, 30}};
  int32_t two = 2, five = 5;
  POLYDATAEX lineData{}, areaData{};
  lineData.Points = line.data(), lineData.PolyCounts = &two, lineData.Count = 1;
  areaData.Points = area.data(), areaData.PolyCounts = &five, areaData.Count = 1;
  lineData.Height = areaData.Height = -111111.0f;
  lineData.Border = areaData.Border = FRAME{0, 0, 120, 60};
  RECT rect{0, 0, 120, 60};
  enum First { kEx, kFixed, kByFunc };
  struct Road {
    const char* name;
    int depth, width, height, x, y;
    First first;
  } roads[] = {
      {"32-bit", 32, 120, 60, 0, 0, kEx},
      {"32-bit at an offset", 32, 150, 80, 20, 12, kEx},
      {"32-bit too small", 32, 100, 50, 0, 0, kEx},
      {"16-bit", 16, 120, 60, 0, 0, kEx},
      {"15-bit", 15, 120, 60, 0, 0, kEx},
      {"after the erase-1 form", 32, 120, 60, 0, 0, kFixed},
      {"16-bit after the erase-1 form", 16, 120, 60, 0, 0, kFixed},
      {"after the sign form", 32, 120, 60, 0, 0, kByFunc},
  };
  for (const Road& r : roads) {
    const int cell = r.depth == 32 ? 4 : 2, row = (r.width * cell + 3) / 4 * 4;
    std::vector<uint8_t> bytes(size_t(row) * r.height, 0x5A);
    XIMAGEDESC image{reinterpret_cast<char*>(bytes.data()), r.width, r.height, r.depth, cell, row, 0};
    // Red is counted off the area and its edge pixels, blue everywhere.
    const int ox = r.first == kByFunc ? 0 : r.x, oy = r.first == kByFunc ? 0 : r.y;
    const auto count = [&](uint32_t want32, uint16_t want16, bool offArea) {
      int n = 0;
      for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) {
          if (offArea && x >= ox + 18 && x <= ox + 102 && y >= oy + 28 && y <= oy + 52) continue;
          const uint8_t* p = bytes.data() + size_t(y) * row + size_t(x) * cell;
          if (cell == 4) {
            uint32_t v;
            std::memcpy(&v, p, 4);
            n += (v & 0xFFFFFF) == want32;
          } else {
            uint16_t v;
            std::memcpy(&v, p, 2);
            n += v == want16;
          }
        }
      return n;
    };
    const uint16_t red16 = r.depth == 15 ? 0x7C00 : 0xF800;
    const auto reds = [&] { return count(0xFF0000, red16, true); };
    const auto blues = [&] { return count(0x0000FF, 0x001F, false); };
    const auto paintLine = [&] {
      const char* parm = reinterpret_cast<const char*>(&red);
      if (r.first == kFixed)
        return mapPaintExampleObjectByFuncDataToXImage(doc_, &image, r.x, r.y, &rect, 128, parm, &lineData, 0,
                                                       nullptr);
      if (r.first == kByFunc)
        return mapPaintExampleObjectByFuncToXImage(doc_, &image, &rect, 128, parm, 0, nullptr, nullptr, 0);
      return mapPaintExampleObjectByFuncDataToXImageEx(doc_, &image, 0, r.x, r.y, &rect, 128, parm, &lineData);
    };
    ASSERT_EQ(paintLine(), 1) << r.name;
    const int alone = reds();
    ASSERT_GT(alone, 40) << r.name;
    for (const int erase : {-2, -3, -1, 0, 1, 2}) {
      const std::string what = std::string(r.name) + ", erase " + std::to_string(erase);
      ASSERT_EQ(paintLine(), 1) << what;
      ASSERT_EQ(mapPaintExampleObjectByFuncDataToXImageEx(doc_, &image, erase, ox, oy, &rect, 135,
                                                          reinterpret_cast<const char*>(&blue), &areaData),
                1)
          << what;
      EXPECT_GT(blues(), 500) << what;
      EXPECT_EQ(reds(), erase == -2 ? alone : 0) << what;
    }
  }
}

// Samples painted into hosts' images from several threads at once each
// get the pixels of the same sample painted alone: the drawing's view of
// one image is never seen by another thread's sample.
TEST_F(LegendSamples, SamplesFromSeveralThreadsKeepToTheirOwnImages) {
  const IMGLINE line{0x000000, 750};
  const IMGSQUARE fill{0x2080F0};
  const IMGCIRCLE ring{0x008080, 500, 3000};
  const struct {
    int function, localization;
    const char* record;
  } kinds[] = {{128, 0, reinterpret_cast<const char*>(&line)},
               {135, 1, reinterpret_cast<const char*>(&fill)},
               {140, 2, reinterpret_cast<const char*>(&ring)},
               {128, 1, reinterpret_cast<const char*>(&line)}};
  RECT rect{0, 0, 48, 24};
  std::vector<std::vector<uint32_t>> alone;
  for (const auto& k : kinds) {
    HostImage image(48, 24, 48);
    ASSERT_EQ(mapPaintExampleObjectByFuncToXImage(doc_, &image.desc, &rect, k.function, k.record, 0, nullptr,
                                                  nullptr, k.localization),
              1);
    alone.push_back(image.pixels);
  }
  constexpr int kThreads = 4, kRounds = 60;
  std::vector<int> wrong(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      const auto& k = kinds[t % 4];
      for (int i = 0; i < kRounds; ++i) {
        HostImage image(48, 24, 48);
        RECT r = rect;
        if (mapPaintExampleObjectByFuncToXImage(doc_, &image.desc, &r, k.function, k.record, 0, nullptr, nullptr,
                                                k.localization) != 1 ||
            image.pixels != alone[t % 4])
          ++wrong[t];
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(wrong, std::vector<int>(kThreads, 0));
}

// The texts that a script table's text callback received.
std::vector<std::u16string>* g_texts = nullptr;

TEST_F(LegendSamples, ATextSampleOfAPlainFontWrites12345) {
  std::vector<std::u16string> texts;
  g_texts = &texts;
  SCRIPTTABLEPRO table{};
  table.Text = [](int32_t, int32_t, const WCHAR* text, const LOGFONTW*, int32_t, int32_t, COLORREF, int32_t,
                  void*) -> int32_t {
    std::u16string t;
    for (const WCHAR* c = text; *c; ++c) t += char16_t(*c);
    g_texts->push_back(t);
    return 1;
  };
  Canvas canvas(120, 60);
  RECT rect{0, 0, 120, 60};
  const struct {
    uint16_t font;
    const char16_t* text;
  } cases[] = {
      {2, u"12345"},  // the font's character set is 0
      {9, u"12345"},  // no such font
  };
  for (const auto& c : cases) {
    IMGTEXT sign{};
    sign.Color = 0;
    sign.BkgndColor = sign.ShadeColor = 0xFFFFFFFF;
    sign.Height = 3000;
    sign.Weight = 400;
    sign.FontIndex = c.font;
    texts.clear();
    Doc(doc_)->GetPaintControl().SetScriptTable(&table, 0, nullptr);
    const int painted = mapPaintExampleObjectFunc(doc_, canvas.dc, &rect, 142, reinterpret_cast<const char*>(&sign),
                                                  0, nullptr, 0, nullptr);
    Doc(doc_)->GetPaintControl().ClearScriptTable();
    EXPECT_EQ(painted, 1) << c.font;
    ASSERT_FALSE(texts.empty()) << c.font;
    // The text may reach the callback in pieces (a character a call).
    std::u16string all;
    for (const std::u16string& t : texts) all += t;
    EXPECT_EQ(std::string(all.begin(), all.end()),
              std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)))
        << c.font;
  }
  g_texts = nullptr;
}


// A 24-bit bottom-up BMP of one dark colour.
std::vector<unsigned char> DarkBmp(int w, int h) {
  const int row = (w * 3 + 3) / 4 * 4;
  std::vector<unsigned char> b(54 + static_cast<size_t>(row) * h, 0x20);
  auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); };
  std::memset(b.data(), 0, 54);
  b[0] = 'B', b[1] = 'M';
  put32(2, uint32_t(b.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, uint32_t(w)), put32(22, uint32_t(h));
  b[26] = 1, b[28] = 24;
  return b;
}

// Pictures (171) and graphic marks (165) are moved so that their box is
// centred in the sample, and kept two pixels in from its left and top
// edges when larger than the sample.
TEST_F(LegendSamples, PictureSamplesAreCentredAndKeptInside) {
  const std::vector<unsigned char> bmp = DarkBmp(8, 4);
  const std::string file = dir_.file("mark.bmp");
  WriteBytes(file, bmp);
  struct Case {
    int function;
    int32_t width, height, posH, posV;  // micrometres
  } cases[] = {{171, 10000, 5000, 2500, 1250}, {171, 10000, 5000, 0, 0}, {171, 40000, 20000, 5000, 2500},
               {165, 10000, 5000, 2500, 1250}, {165, 40000, 20000, 0, 0}};
  for (const Case& c : cases) {
    const std::string what = std::to_string(c.function) + " " + std::to_string(c.width) + "x" +
                             std::to_string(c.height) + " at " + std::to_string(c.posH) + "," + std::to_string(c.posV);
    std::vector<char> record;
    if (c.function == 171) {
      record.assign(60 + bmp.size(), 0);
      const int32_t head[5] = {static_cast<int32_t>(record.size()), c.height, c.width, c.posH, c.posV};
      std::memcpy(record.data(), head, sizeof head);
      std::memcpy(record.data() + 60, bmp.data(), bmp.size());
    } else {
      IMGGRAPHICMARK g{};
      std::snprintf(g.FileName, sizeof g.FileName, "%s", file.c_str());
      g.Height = c.height, g.Width = c.width, g.PosH = c.posH, g.PosV = c.posV;
      record.assign(reinterpret_cast<const char*>(&g), reinterpret_cast<const char*>(&g) + sizeof g);
    }
    Canvas canvas(120, 60);
    canvas.Fill(0xFFFFFF);
    RECT rect{0, 0, 120, 60};
    // Graphic marks keep their files in the classifier's file table.
    TMapRsc* rsc = Doc(doc_)->GetMap(0)->Map().GetResource();
    ASSERT_EQ(mapPaintExampleFunc(doc_, canvas.dc, &rect, c.function, record.data(), 0, nullptr, 1, nullptr, 2,
                                  rsc, 1),
              1)
        << what;
    int x1 = 1 << 30, y1 = 1 << 30, x2 = -1, y2 = -1;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 120; ++x)
        if ((canvas.At(x, y) & 0xFF) < 0x80)
          x1 = std::min(x1, x), y1 = std::min(y1, y), x2 = std::max(x2, x), y2 = std::max(y2, y);
    ASSERT_GE(x2, 0) << what;
    // The point (59, 29), the middle of the sample, moves to
    // max(2, x - width / 2) + across and max(2, y - height / 2) + down at
    // 250 micrometres a pixel; the sign then places its box around it at
    // the picture's own k pixels a micrometre.
    const double k = (x2 - x1 + 1) / double(c.width);
    const double left = std::max(2, 59 - c.width / 500) + c.posH / 250 - c.posH * k;
    const double top = std::max(2, 29 - c.height / 500) + c.posV / 250 - c.posV * k;
    EXPECT_NEAR(x1, left, 1) << what;
    EXPECT_NEAR(y1, top, 1) << what;
    if (x2 < 119) {
      EXPECT_NEAR(k, 3000 / 1e6, 0.0002) << what;
    }
  }
}

}  // namespace
}  // namespace kst::test
