// Crafted stored sign records: every entry of every table called with records of
// random bytes and lengths, and draw lists with broken element lengths and
// counts, never read past the record (AddressSanitizer judges) nor crash,
// answer 0 or 1 (drawn or not), and draw only inside the picture: the
// picture memory is wider and higher than the picture, and its margin keeps
// its colour.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>

#include "kstmap/signrecords.h"
#include "raster_fixture.h"
#include "render/kst_sign_tables.h"

namespace kst::test {
namespace {

constexpr uint32_t kMargin = 0x12345678;

// A picture of w x h pixels at the top left of a picture memory 32 pixels
// wider and higher, all of it in the margin colour.
struct FramedCanvas : Canvas {
  int pictureWidth, pictureHeight;
  FramedCanvas(int w, int h) : Canvas(w + 32, h + 32), pictureWidth(w), pictureHeight(h) {
    metric.GetDrawSize()[0] = w;
    metric.GetDrawSize()[1] = h;
    Clear(kMargin);
  }
  // Pixels of the margin that were drawn on.
  int MarginDrawn() {
    int n = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if ((x >= pictureWidth || y >= pictureHeight) && At(x, y) != kMargin) ++n;
    return n;
  }
};

TEST(SignRecordsFuzz, RandomRecordsStayInsideTheirLength) {
  std::mt19937 rng(2701);
  FramedCanvas canvas(96, 64);
  Shape shape{{{-50, 10}, {60, 40}, {200, -30}, {10, 50}, {-50, 10}}, {{20, 20}, {30, 20}, {30, 30}, {20, 20}}};
  const SignTable* tables[] = {&MainFunc, &SkeletFunc, &TestTable, &FillFunc, &FillFuncPS, &GlassFunc,
                               &ContourFunc, &SquareFunc, &LineFunc, &TextFunc};
  for (int round = 0; round < 4000; ++round) {
    size_t length = rng() % 64;
    // The record in a buffer of exactly its length, so that any read past
    // it is caught.
    std::unique_ptr<char[]> record(new char[length ? length : 1]);
    for (size_t i = 0; i < length; ++i) record[i] = static_cast<char>(rng());
    // Some records keep small, plausible sizes and lengths in their words.
    if (length >= 8 && round % 2) {
      uint32_t small = rng() % 4000, len = static_cast<uint32_t>(rng() % (length + 8));
      std::memcpy(&record[4], &small, 4);
      std::memcpy(&record[0], round % 4 == 1 ? &len : &small, 4);
    }
    int number = static_cast<int>(rng() % 258) - 1;
    const SignTable& table = *tables[round % 10];
    float scale = round % 7 == 0 ? 1.0e9f : 1.0f;
    SCOPED_TRACE(testing::Message() << "round " << round << ", function " << number);
    const int drawn = CallStoredSign(table, number, &canvas.metric, shape.Data(), record.get(), length, scale);
    ASSERT_TRUE(drawn == 0 || drawn == 1) << drawn;
    ASSERT_EQ(canvas.MarginDrawn(), 0);
  }
}

TEST(SignRecordsFuzz, BrokenDrawLists) {
  std::mt19937 rng(147);
  FramedCanvas canvas(64, 64);
  Shape line{{{5, 10}, {60, 40}}};
  for (int round = 0; round < 2000; ++round) {
    size_t length = 12 + rng() % 80;
    std::unique_ptr<char[]> list(new char[length]);
    for (size_t i = 0; i < length; ++i) list[i] = static_cast<char>(rng() % 8 == 0 ? rng() : rng() % 40);
    IMGDRAW head{0x7FFF7FFE, static_cast<uint32_t>(round % 3 ? length : length + rng() % 100),
                 static_cast<uint16_t>(rng() % 6), 0};
    std::memcpy(list.get(), &head, sizeof(head));
    // Elements of plausible numbers with random lengths.
    for (size_t at = 12; at + 4 <= length; at += 4) {
      uint16_t elementLength = static_cast<uint16_t>(rng() % 40), number = static_cast<uint16_t>(126 + rng() % 45);
      std::memcpy(&list[at], &elementLength, 2);
      std::memcpy(&list[at + 2], &number, 2);
      if (rng() % 2) break;
    }
    SCOPED_TRACE(testing::Message() << "round " << round);
    for (const SignTable* table : {&MainFunc, &FillFunc, &SkeletFunc}) {
      const int drawn = CallStoredSign(*table, 147, &canvas.metric, line.Data(), list.get(), length, 1.0f);
      ASSERT_TRUE(drawn == 0 || drawn == 1) << drawn;
    }
    ASSERT_EQ(canvas.MarginDrawn(), 0);
  }
}

}  // namespace
}  // namespace kst::test
