// Compound signs: draw lists walked element by element up to a broken or
// ending element, the skeleton and legend forms, mixed drawing in a
// caller's colour, and lists refused by their lengths or holding records
// that only callers may build.
#include <gtest/gtest.h>

#include <cstring>

#include "kstmap/signrecords.h"
#include "raster_fixture.h"
#include "render/kst_compound.h"
#include "render/kst_sign_tables.h"

namespace kst::test {
namespace {

// A draw list built element by element.
struct List {
  std::vector<uint8_t> bytes = std::vector<uint8_t>(12, 0);
  List& Add(uint16_t number, std::vector<uint32_t> words) {
    uint16_t length = static_cast<uint16_t>(4 + 4 * words.size());
    size_t at = bytes.size();
    bytes.resize(at + length);
    std::memcpy(&bytes[at], &length, 2);
    std::memcpy(&bytes[at + 2], &number, 2);
    std::memcpy(&bytes[at + 4], words.data(), 4 * words.size());
    ++count;
    return *this;
  }
  const char* Data() {
    IMGDRAW head{0x7FFF7FFE, static_cast<uint32_t>(bytes.size()), count, 0};
    std::memcpy(bytes.data(), &head, sizeof(head));
    return reinterpret_cast<const char*>(bytes.data());
  }
  uint16_t count = 0;
};

constexpr uint32_t kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000;
uint32_t Pix(uint32_t rgb) { return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF); }

TEST(Compound, WalkStopsAtAnEndingElement) {
  Canvas canvas(64, 64);
  Shape line{{{5, 10}, {60, 10}}};
  Shape area{{{5, 20}, {30, 20}, {30, 40}, {5, 40}, {5, 20}}};
  List list;
  list.Add(128, {kRed, 0}).Add(128, {kGreen, 1000}).Add(0, {kBlue, 0}).Add(128, {kBlue, 3000});
  const char* p = list.Data();
  CallSign(MainFunc, 147, &canvas.metric, line.Data(), p, list.bytes.size(), 1.0f);
  EXPECT_EQ(canvas.At(30, 10), Pix(kGreen));  // drawn over the first
  EXPECT_EQ(canvas.At(30, 8), Pix(kGreen));
  EXPECT_TRUE(canvas.Where(Pix(kBlue)).empty());
  // Elements are walked within the list's own length only.
  canvas.Clear(0);
  EXPECT_EQ(CallSign(MainFunc, 147, &canvas.metric, line.Data(), p, list.bytes.size() - 1, 1.0f), 0);
  EXPECT_EQ(canvas.Where(0).size(), 64u * 64u);
  // An area element fills.
  canvas.Clear(0);
  List fill;
  fill.Add(135, {kBlue});
  CallSign(MainFunc, 147, &canvas.metric, area.Data(), fill.Data(), fill.bytes.size(), 1.0f);
  EXPECT_EQ(canvas.At(15, 30), Pix(kBlue));
}

TEST(Compound, StoredListsNeverFollowPointers) {
  Canvas canvas(64, 64);
  Shape line{{{5, 10}, {60, 10}}};
  List list;
  // A 201 element as a file could hold it: a pointer and a mix.
  list.Add(201, {0x12345678, 0x1, 0, 0, 0, 0, 0, 0}).Add(200, {0x12345678, 0x1, 0, 0, 0, 0, 0, 0}).Add(128, {kRed, 0});
  CallSign(MainFunc, 147, &canvas.metric, line.Data(), list.Data(), list.bytes.size(), 1.0f);
  EXPECT_EQ(canvas.At(30, 10), Pix(kRed));
  canvas.Clear(0);
  CallSign(FillFunc, 147, &canvas.metric, line.Data(), list.Data(), list.bytes.size(), 1.0f);
}

TEST(Compound, SkeletonOfAnEmptyListIsTheDefaultLine) {
  Canvas canvas(64, 64);
  canvas.Clear(0x00FFFFFF);
  Shape line{{{5, 10}, {60, 10}}};
  List empty;
  CallSign(SkeletFunc, 147, &canvas.metric, line.Data(), empty.Data(), empty.bytes.size(), 1.0f);
  EXPECT_EQ(canvas.Where(0).size(), 56u);
}

TEST(Compound, MixedDrawingTakesTheCallersColour) {
  Canvas canvas(64, 64);
  Shape line{{{5, 10}, {60, 10}}};
  List list;
  list.Add(128, {0xFFFFFF, 0}).Add(128, {kGreen, 1000});
  DRAWMIXED mixed{list.Data(), {static_cast<int32_t>(kRed), 0, 0, 100, -1, 100}};
  CallSign(MainFunc, 201, &canvas.metric, line.Data(), reinterpret_cast<const char*>(&mixed), sizeof(mixed), 1.0f);
  EXPECT_EQ(canvas.At(30, 8), Pix(kRed));  // the green line in the mix colour
  // A white line keeps its colour: drawn first, then covered where the
  // red band lies; its other pixels stay white.
  canvas.Clear(0);
  List white;
  white.Add(128, {0xFFFFFF, 0});
  mixed.Draw = white.Data();
  CallSign(MainFunc, 201, &canvas.metric, line.Data(), reinterpret_cast<const char*>(&mixed), sizeof(mixed), 1.0f);
  EXPECT_EQ(canvas.At(30, 10), 0x00FFFFFFu);
  // Half transparency mixes with the picture.
  canvas.Clear(0);
  List area;
  area.Add(135, {kGreen});
  mixed.Draw = area.Data();
  mixed.Mix.Transparency = 50;
  Shape square{{{5, 20}, {30, 20}, {30, 40}, {5, 40}, {5, 20}}};
  CallSign(MainFunc, 201, &canvas.metric, square.Data(), reinterpret_cast<const char*>(&mixed), sizeof(mixed), 1.0f);
  EXPECT_EQ(canvas.At(15, 30), 0x007F0000u);
}

TEST(Compound, LegendSampleScale) {
  Shape line{{{5, 30}, {60, 30}}};
  List list;
  list.Add(128, {kRed, 500});  // two pixels at natural size
  struct {
    float scale, sample;
    int rows;
  } cases[] = {{-1, 2, 4}, {-1, -1, 2}, {1.5f, 2, 3}};
  for (auto c : cases) {
    Canvas canvas(64, 64);
    ExampleDraw(&canvas.metric, line.Data(), list.Data(), list.bytes.size(), c.scale, c.sample);
    int rows = 0;
    for (int y = 0; y < 64; ++y) rows += canvas.At(30, y) == Pix(kRed);
    EXPECT_EQ(rows, c.rows) << c.scale << " " << c.sample;
  }
}

TEST(Compound, DeviceWalkLeavesTheLineFlagCleared) {
  Canvas canvas(64, 64);
  Shape line{{{5, 30}, {60, 30}}};
  List list;
  list.Add(128, {kRed, 0}).Add(128, {kGreen, 0});
  POLYDATAEX* d = line.Data();
  d->Flags = POLYDATA_LINEDRAWN;
  pmetDraw(&canvas.metric, d, list.Data(), 1.0f);
  EXPECT_EQ(d->Flags & POLYDATA_LINEDRAWN, 0);
}

}  // namespace
}  // namespace kst::test
