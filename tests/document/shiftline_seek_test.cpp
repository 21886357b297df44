// The search of the object at a place finds a shifted line where its sign
// is drawn: open and closed lines in every direction, shifted to either
// side, against the model of the shifted line (the perpendicular offset of
// the shift in pixels, a metre a pixel), on a plane near the origin and on
// one where projected maps lie.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "classifier/kst_maprsc.h"
#include "common/map_writer.h"
#include "common/paint_picture.h"
#include "common/rsc_writer.h"
#include "common/test_paths.h"
#include "document/kst_doclist.h"
#include "document/kst_kestrum.h"
#include "foundation/kst_messages.h"
#include "kstmap.h"
#include "platform/kst_text.h"

namespace kst::test {
namespace {

constexpr int kSide = 400;  // plane 0..400 m, a metre a pixel
constexpr uint16_t kShiftLine = kPaintBlueLine + 1;

// The paint classifier with a line kind whose sign is a one-pixel red line
// (128) shifted by the given micrometres (159).
RscFileLayout ShiftClassifier(int32_t shift) {
  RscFileLayout rsc = PaintClassifier();
  RscKindLayout k = KindLayout(80400, "SHIFT", "Shifted line", 0, 1);
  k.function = 159;
  k.params = {20, static_cast<uint32_t>(shift), (128u << 16) | 12u, kPaintRed, 250};
  rsc.kinds.push_back(k);
  return rsc;
}

// The plane's start: (0, 0) or X 6,170 km, Y 7,430 km.
class ShiftedLineSeek : public ::testing::TestWithParam<std::pair<int32_t, int32_t>> {
 protected:
  void SetUp() override { messages_ = ReadyPaintTest(); }
  void TearDown() override {
    if (info_) mapFreeObject(info_);
    if (handle_) mapCloseData(handle_);
    SetMessageEnable(messages_);
  }
  // Opens a map of one shifted line of the points (X, Y pairs from the
  // plane's start).
  void Open(int32_t shift, std::vector<int32_t> points) {
    if (info_) mapFreeObject(info_), info_ = 0;
    if (handle_) mapCloseData(handle_), handle_ = 0;
    const auto [x0, y0] = GetParam();
    for (size_t i = 0; i < points.size(); ++i) points[i] += i % 2 ? y0 : x0;
    ScratchDir* dir = dirs_.emplace_back(std::make_unique<ScratchDir>("shiftseek")).get();
    const std::string name = WritePaintMap(dir->path(), {PaintObject(0, kShiftLine, points)}, kSide, kSide,
                                           ShiftClassifier(shift), x0, y0);
    handle_ = mapOpenDataUn(Utf8ToUtf16(name).c_str(), 0);
    ASSERT_NE(handle_, 0);
    ReadyMetrePixelView(Doc(handle_)->GetPaintControl(), kSide, kSide, x0, y0);
    info_ = mapCreateObject(handle_, 1, 0, 0);
    ASSERT_NE(info_, 0);
  }
  // Whether mapWhatObject finds the line in a frame of ±half metres about
  // the plane point (from the plane's start).
  bool Found(double x, double y, double half = 1.0) {
    x += GetParam().first;
    y += GetParam().second;
    const DFRAME frame{x - half, y - half, x + half, y + half};
    return mapWhatObject(handle_, info_, &frame, 0, 3) != 0;
  }

  std::vector<std::unique_ptr<ScratchDir>> dirs_;
  int messages_ = 0;
  HMAP handle_ = 0;
  HOBJ info_ = 0;
};

// An open line of two points, its midpoint shifted by s pixels to the
// right of its direction in the picture: plane offset s / L · (−dY, dX).
TEST_P(ShiftedLineSeek, OpenLinesAreFoundWhereTheirSignLies) {
  struct Case {
    int x1, y1, x2, y2;
  };
  const Case lines[] = {{200, 100, 200, 300}, {200, 300, 200, 100}, {100, 200, 300, 200},
                        {300, 200, 100, 200}, {100, 100, 300, 300}, {300, 120, 110, 310}};
  for (int32_t shift : {2500, -2500, 5000}) {
    const double s = shift / 250;
    for (const Case& c : lines) {
      SCOPED_TRACE(::testing::Message() << "shift " << shift << " line (" << c.x1 << ", " << c.y1 << ")-(" << c.x2
                                        << ", " << c.y2 << ")");
      Open(shift, {c.x1, c.y1, c.x2, c.y2});
      const double dx = c.x2 - c.x1, dy = c.y2 - c.y1, len = std::hypot(dx, dy);
      const double mx = (c.x1 + c.x2) / 2.0, my = (c.y1 + c.y2) / 2.0;
      EXPECT_TRUE(Found(mx - s * dy / len, my + s * dx / len));
      EXPECT_FALSE(Found(mx, my));
      EXPECT_FALSE(Found(mx + s * dy / len, my - s * dx / len));
    }
  }
}

// A shift beyond 20000 micrometres is tested 16 pixels to the right.
TEST_P(ShiftedLineSeek, ALargeShiftIsTestedSixteenPixelsAside) {
  Open(30000, {200, 100, 200, 300});
  EXPECT_TRUE(Found(184, 200));
  EXPECT_FALSE(Found(200, 200));
}

// A closed square whose points run clockwise in the picture (north, east,
// south, west) is shifted inwards by a positive shift and outwards by a
// negative one, and found on each shifted side alone.
TEST_P(ShiftedLineSeek, ClosedLinesAreFoundOnTheirShiftedSides) {
  for (int32_t shift : {2500, -2500}) {
    SCOPED_TRACE(shift);
    Open(shift, {100, 100, 300, 100, 300, 300, 100, 300, 100, 100});
    const double s = shift / 250;
    // The middles of the west, north, east and south sides, moved inwards.
    const double sides[4][4] = {{200, 100, 0, 1}, {300, 200, -1, 0}, {200, 300, 0, -1}, {100, 200, 1, 0}};
    for (const auto& d : sides) {
      EXPECT_TRUE(Found(d[0] + s * d[2], d[1] + s * d[3])) << d[0] << ", " << d[1];
      EXPECT_FALSE(Found(d[0], d[1])) << d[0] << ", " << d[1];
      EXPECT_FALSE(Found(d[0] - s * d[2], d[1] - s * d[3])) << d[0] << ", " << d[1];
    }
  }
}

// A kind whose sign becomes a shifted line while the document is open is
// found where the new sign lies at the next search.
TEST_P(ShiftedLineSeek, ASignChangedToAShiftedLineIsFoundAtOnce) {
  Open(0, {200, 100, 200, 300});
  TMapRsc* rsc = Doc(handle_)->mainMap.Map().GetResource();
  ASSERT_NE(rsc, nullptr);
  const uint32_t line[2] = {kPaintRed, 250};
  ASSERT_NE(rsc->SetTabPar(kShiftLine, sizeof line, 128, reinterpret_cast<const char*>(line)), nullptr);
  EXPECT_TRUE(Found(200, 200));
  EXPECT_FALSE(Found(190, 200));
  const uint32_t shifted[5] = {20, 2500, (128u << 16) | 12u, kPaintRed, 250};
  ASSERT_NE(rsc->SetTabPar(kShiftLine, sizeof shifted, 159, reinterpret_cast<const char*>(shifted)), nullptr);
  EXPECT_TRUE(Found(190, 200));
  EXPECT_FALSE(Found(200, 200));
}

INSTANTIATE_TEST_SUITE_P(Planes, ShiftedLineSeek,
                         ::testing::Values(std::pair<int32_t, int32_t>{0, 0},
                                           std::pair<int32_t, int32_t>{6170000, 7430000}));

}  // namespace
}  // namespace kst::test
