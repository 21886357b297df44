// The object under a seek frame on a sheet written by the test writer: the
// priority of text objects and the cycle through objects lying on top of
// each other, the seek sizes, the frames-only search, points without
// metric, backward walks, broken draw-order chains, and the search trees in
// front of the tests (draw order kept, edits seen).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "common/map_writer.h"
#include "common/paint_picture.h"
#include "common/rsc_writer.h"
#include "common/test_paths.h"
#include "foundation/kst_messages.h"
#include "objects/kst_objinfo.h"
#include "platform/kst_text.h"
#include "render/kst_paint_control.h"
#include "select/kst_mapselect.h"
#include "vectormap/kst_headrecord.h"
#include "vectormap/kst_map.h"

namespace kst::test {
namespace {

constexpr uint16_t kText = 23;  // a label kind drawn as a line


SheetObjectLayout Object(uint16_t local, uint16_t code, std::vector<int32_t> points, uint16_t state = 0) {
  SheetObjectLayout o = PaintObject(local, code, std::move(points));
  o.state = state;
  return o;
}

// Objects over plane 0..100, a metre a unit, seen a metre a pixel:
// 1 the green area 10..90, 2 the red line X = 50, 3 a label on that line
// (Y 20..40), 4 a line at X = 95 whose own display range (lower band 15)
// hides it, 5 a point at (5, 5) stored without metric, 6 a line at X = 70
// marked deleted.
class SeekSheet : public ::testing::Test {
 protected:
  void SetUp() override { messages_ = ReadyPaintTest(); }
  void TearDown() override { SetMessageEnable(messages_); }

  static std::vector<SheetObjectLayout> Objects() {
    SheetObjectLayout point = Object(2, kPaintRedLine, {5, 5});
    point.noMetric = true;
    return {Object(1, kPaintArea, {10, 10, 10, 90, 90, 90, 90, 10, 10, 10}),
            Object(0, kPaintRedLine, {50, 5, 50, 95}),
            Object(3, kText, {50, 20, 50, 40}),
            Object(0, kPaintBlueLine, {95, 5, 95, 95}, uint16_t(kStateBotTop | (15 << 8))),
            point,
            Object(0, kPaintBlueLine, {70, 5, 70, 95}, kStateCancel)};
  }

  // edit: changes the head file's bytes before the map is opened.
  void Open(const std::vector<SheetObjectLayout>& objects,
            const std::function<void(std::vector<unsigned char>&)>& edit = nullptr) {
    RscFileLayout rsc = PaintClassifier();
    RscKindLayout text = KindLayout(80400, "TEXT", "Label", 3, 1);
    text.function = 128;
    text.params = {kPaintBlue, 500};
    rsc.kinds.push_back(text);
    const std::string name = WritePaintMap(dir_.path(), objects, 100, 100, rsc);
    if (edit) {
      auto b = ReadBytes(dir_.file("p1.hdr"));
      edit(b);
      WriteBytes(dir_.file("p1.hdr"), b);
    }
    ASSERT_EQ(map_.OpenData(Utf8ToUtf16(name).c_str()), 1);
    ASSERT_TRUE(ReadyPaintView(pc_));
  }

  // The object found in a frame of 2 m around (x, y), or 0.
  int At(double x, double y, int flags, int text = 1, int from = 0) {
    MAPOBJDESC desc{from ? &map_ : nullptr, from ? 1 : 0, from};
    DFRAME frame{x - 1, y - 1, x + 1, y + 1};
    return pc_.WhatObjectInMap(desc, frame, flags, &map_, nullptr, text) ? desc.Object : 0;
  }

  ScratchDir dir_{"paint_seek"};
  int messages_ = 0;
  TMap map_;
  TPaintControl pc_;
};

TEST_F(SeekSheet, TextFirstThenTheOthersThenNothing) {
  Open(Objects());
  // Without text priority the draw order decides: the area.
  EXPECT_EQ(At(50, 30, 0, 0), 1);
  // With it the label wins although it comes later; next from the label
  // gives the other objects in draw order, after the last of them nothing.
  EXPECT_EQ(At(50, 30, 0), 3);
  EXPECT_EQ(At(50, 30, 0x04, 1, 3), 1);
  EXPECT_EQ(At(50, 30, 0x04, 1, 1), 2);
  EXPECT_EQ(At(50, 30, 0x04, 1, 2), 0);
  // Where no label lies the first hit stays.
  EXPECT_EQ(At(50, 70, 0), 1);
  EXPECT_EQ(At(50, 70, 0x04, 1, 1), 2);
  // Backward: the last drawn first.
  EXPECT_EQ(At(50, 30, 0x02, 0), 3);
  EXPECT_EQ(At(50, 30, 0x08, 0, 3), 2);
  EXPECT_EQ(At(50, 30, 0x08, 0, 2), 1);
  EXPECT_EQ(At(50, 30, 0x08, 0, 1), 0);
}

TEST_F(SeekSheet, TwoPhaseBackwardWalkTestsLabelsLast) {
  // The label drawn last, as labels are.
  Open({Object(1, kPaintArea, {10, 10, 10, 90, 90, 90, 90, 10, 10, 10}), Object(0, kPaintRedLine, {50, 5, 50, 95}),
        Object(3, kText, {50, 20, 50, 40})});
  // Phase 1 the other objects from the end of the chain, phase 2 the
  // labels, which end at the first other object not shown above them.
  EXPECT_EQ(At(50, 30, 0x102, 1), 2);
  // Text priority walks backward so on a map that keeps no draw order.
  EXPECT_EQ(At(50, 30, 0x02, 1), 2);
  EXPECT_EQ(At(50, 30, 0x108, 1, 2), 1);
  EXPECT_EQ(At(50, 30, 0x108, 1, 1), 3);
  EXPECT_EQ(At(50, 30, 0x108, 1, 3), 0);
}

TEST_F(SeekSheet, HitsFollowTheDrawnSigns) {
  Open(Objects());
  struct Case {
    double x, y;
    int flags;
    int found;
  } cases[] = {
      {30, 30, 0, 1},     // inside the area
      {50, 93, 0, 2},     // the line beyond the area
      {95, 50, 0, 0},     // the line its range hides
      {95, 50, 0x80, 4},  // found when only frames count
      {5, 5, 0, 5},       // the point by its header frame
      {3, 30, 0, 0},      // nothing there
      {70, 95, 0, 0},     // the deleted line
  };
  for (const Case& c : cases) EXPECT_EQ(At(c.x, c.y, c.flags, 0), c.found) << c.x << ", " << c.y;
}

TEST_F(SeekSheet, SeekSizesOfTheFrame) {
  Open(Objects());
  MAPOBJDESC desc{nullptr, 0, 0};
  DFRAME frame{0, 0, 600, 600};  // 600 pixels at a metre a pixel
  pc_.WhatObjectInMapBase(desc, frame, 0, &map_, nullptr);
  EXPECT_EQ(pc_.GetSeekDrawSize()[0], 602);
  EXPECT_EQ(pc_.GetSeekDrawSize()[1], 602);
  EXPECT_EQ(pc_.GetSeekDrawSizeSquare()[0], 512);
  EXPECT_EQ(pc_.GetSeekDrawSizeSquare()[1], 512);
  // A frame given upside down is normalised.
  DFRAME turned{31, 31, 29, 29};
  EXPECT_EQ(pc_.WhatObjectInMapBase(desc, turned, 0, &map_, nullptr), 1);
  EXPECT_EQ(turned.X1, 29);
  EXPECT_EQ(desc.Object, 1);
  EXPECT_EQ(pc_.GetSeekDrawSize()[0], 4);
}

TEST_F(SeekSheet, SearchContextNarrowsTheSearch) {
  Open(Objects());
  TMapSelect select(&map_);
  select.ObjectClear();
  select.ObjectSet(kPaintRedLine);
  select.ObjectSelect(1);
  MAPOBJDESC desc{nullptr, 0, 0};
  DFRAME frame{49, 29, 51, 31};
  ASSERT_EQ(pc_.WhatObjectInMap(desc, frame, 0, &map_, &select, 1), 1);
  EXPECT_EQ(desc.Object, 2);
  // A context that leaves the sheet out finds nothing.
  select.ListClear();
  select.ListSelect(1);
  EXPECT_EQ(pc_.WhatObjectInMap(desc, frame, 0, &map_, &select, 1), 0);
}

TEST_F(SeekSheet, BadInputGivesNothing) {
  Open(Objects());
  MAPOBJDESC desc{nullptr, 0, 0};
  DFRAME frame{29, 29, 31, 31};
  EXPECT_EQ(pc_.WhatObjectInMap(desc, frame, 0, nullptr, nullptr, 1), 0);
  TMap closed;
  EXPECT_EQ(pc_.WhatObjectInMap(desc, frame, 0, &closed, nullptr, 1), 0);
  // A next search from an object of another map, or a sheet the map does
  // not have, starts afresh.
  MAPOBJDESC foreign{&closed, 1, 2};
  EXPECT_EQ(pc_.WhatObjectInMapBase(foreign, frame, 0x04, &map_, nullptr), 1);
  EXPECT_EQ(foreign.Object, 1);
  MAPOBJDESC far{&map_, 40, 2};
  EXPECT_EQ(pc_.WhatObjectInMapBase(far, frame, 0x04, &map_, nullptr), 1);
  EXPECT_EQ(far.Object, 1);
}

// A chain that runs in a circle (1 -> 2 -> 3 -> 1) ends after the sheet's
// object count, also in the repeated searches of the text priority.
TEST_F(SeekSheet, CircularChainEnds) {
  std::vector<SheetObjectLayout> objects = {Object(1, kPaintArea, {10, 10, 10, 90, 90, 90, 90, 10, 10, 10}),
                                            Object(0, kPaintRedLine, {50, 5, 50, 95}),
                                            Object(0, kPaintRedLine, {60, 5, 60, 95})};
  Open(objects, [](std::vector<unsigned char>& b) {
    Put32(b, 48 * 3, 1);      // 3 -> 1
    Put32(b, 48 * 1 + 4, 3);  // 1 <- 3
  });
  MAPOBJDESC desc{nullptr, 0, 0};
  DFRAME frame{79, 79, 81, 81};  // only the area
  EXPECT_EQ(pc_.WhatObjectInMap(desc, frame, 0, &map_, nullptr, 1), 1);
  EXPECT_EQ(desc.Object, 1);
  // Next from it comes round to it again: the chain leads there.
  EXPECT_EQ(pc_.WhatObjectInMap(desc, frame, 0x04, &map_, nullptr, 1), 1);
  EXPECT_EQ(desc.Object, 1);
  DFRAME none{3, 3, 4, 4};
  EXPECT_EQ(pc_.WhatObjectInMap(desc, none, 0x02, &map_, nullptr, 1), 0);
  EXPECT_EQ(pc_.WhatObjectInMap(desc, none, 0x108, &map_, nullptr, 1), 0);
}

// The chain runs 3 -> 1 -> 2, against the order of the numbers: the search
// keeps the draw order, and sees the map's edits at once.
TEST_F(SeekSheet, DrawOrderAndEditsThroughTheTree) {
  Open({Object(1, kPaintArea, {10, 10, 10, 90, 90, 90, 90, 10, 10, 10}),
        Object(1, kPaintArea, {20, 20, 20, 80, 80, 80, 80, 20, 20, 20}),
        Object(1, kPaintArea, {30, 30, 30, 70, 70, 70, 70, 30, 30, 30})},
       [](std::vector<unsigned char>& b) {
         Put32(b, 8, 3);            // first 3
         Put32(b, 12, 2);           // last 2
         Put32(b, 48 * 3, 1);       // 3 -> 1
         Put32(b, 48 * 3 + 4, 0);
         Put32(b, 48 * 1, 2);       // 1 -> 2
         Put32(b, 48 * 1 + 4, 3);
         Put32(b, 48 * 2, 0);       // 2 ends the chain
         Put32(b, 48 * 2 + 4, 1);
       });
  EXPECT_EQ(At(50, 50, 0, 0), 3);
  EXPECT_EQ(At(50, 50, 0x04, 0, 3), 1);
  EXPECT_EQ(At(50, 50, 0x04, 0, 1), 2);
  EXPECT_EQ(At(50, 50, 0x04, 0, 2), 0);
  EXPECT_EQ(At(50, 50, 0x02, 0), 2);
  EXPECT_EQ(At(50, 50, 0x08, 0, 2), 1);
  EXPECT_EQ(At(50, 50, 0x08, 0, 1), 3);
  EXPECT_EQ(At(15, 15, 0x02, 0), 1);
  EXPECT_EQ(At(95, 95, 0x02, 0), 0);

  // Area 2 moved to 85..99: it leaves the centre and covers (95, 95).
  TObjectInfo info;
  ASSERT_TRUE(info.Object(&map_, 1, 2));
  const double moved[5][2] = {{85, 85}, {85, 99}, {99, 99}, {99, 85}, {85, 85}};
  for (int k = 0; k < 5; ++k) ASSERT_TRUE(info.UpdatePointPlane(moved[k][0], moved[k][1], k + 1, 0));
  ASSERT_TRUE(info.Commit());
  EXPECT_EQ(At(50, 50, 0x02, 0), 1);
  EXPECT_EQ(At(95, 95, 0x02, 0), 2);
  // Area 1 deleted: the centre shows area 3 alone.
  ASSERT_TRUE(info.Object(&map_, 1, 1));
  ASSERT_TRUE(info.Delete());
  EXPECT_EQ(At(50, 50, 0x02, 0), 3);
  EXPECT_EQ(At(15, 15, 0x02, 0), 0);
  // A copy of area 3 as a new object: the two come in the order the chain
  // now gives them.
  ASSERT_TRUE(info.Object(&map_, 1, 3));
  ASSERT_TRUE(info.CommitAsNew());
  const int added = info.ObjectNumber();
  EXPECT_GT(added, 3);
  std::vector<int> chain;
  for (int n = map_.GetFirstObjectNumber(1); n > 0 && chain.size() < 8;
       n = reinterpret_cast<const HEADRECORD*>(map_.GetHead(n, 1))->Next)
    if (n == 3 || n == added) chain.push_back(n);
  ASSERT_EQ(chain.size(), 2u);
  EXPECT_EQ(At(50, 50, 0, 0), chain[0]);
  EXPECT_EQ(At(50, 50, 0x04, 0, chain[0]), chain[1]);
  EXPECT_EQ(At(50, 50, 0x02, 0), chain[1]);
  EXPECT_EQ(At(50, 50, 0x08, 0, chain[1]), chain[0]);
  EXPECT_EQ(At(50, 50, 0x08, 0, chain[0]), 0);
}

// Squares scattered over a 1,000 m plane, seen a metre a pixel (draw factor
// above 1) and 6.7 m a pixel (below 1, where pressed signs widen the
// frames): at points well clear of every edge, the first object in each
// direction and every step from it are the squares around the point in
// draw order.
TEST(SeekTree, SquaresInDrawOrderAtEveryScale) {
  const int messages = ReadyPaintTest();
  ScratchDir dir{"paint_seek_tree"};
  std::mt19937 random(7);
  std::uniform_int_distribution<int> at(0, 880), size(20, 120);
  struct Square {
    int x1, y1, x2, y2;
  };
  std::vector<Square> squares;
  std::vector<SheetObjectLayout> objects;
  for (int i = 0; i < 100; ++i) {
    const int x = at(random), y = at(random);
    const Square q{x, y, std::min(999, x + size(random)), std::min(999, y + size(random))};
    squares.push_back(q);
    objects.push_back(Object(1, kPaintArea, {q.x1, q.y1, q.x1, q.y2, q.x2, q.y2, q.x2, q.y1, q.x1, q.y1},
                             i % 3 == 0 ? uint16_t(kStatePress) : uint16_t(0)));
  }
  const std::string name = WritePaintMap(dir.path(), objects, 1000, 1000);
  TMap map;
  ASSERT_EQ(map.OpenData(Utf8ToUtf16(name).c_str()), 1);
  for (int viewScale : {3000, 20000}) {
    SCOPED_TRACE(viewScale);
    TPaintControl pc;
    ASSERT_TRUE(ReadyPaintView(pc));
    DFRAME region{0, 0, 1000, 1000};
    pc.InitRegion(&region, viewScale);
    int judged = 0;
    for (int probe = 0; probe < 400 && judged < 120; ++probe) {
      const double x = 5 + (probe * 7919 % 990), y = 5 + (probe * 104729 % 990);
      std::vector<int> under;
      bool clear = true;
      for (size_t i = 0; i < squares.size() && clear; ++i) {
        const Square& q = squares[i];
        const double inside = std::min({x - q.x1, q.x2 - x, y - q.y1, q.y2 - y});
        if (std::fabs(inside) < 25) clear = false;
        if (inside > 0) under.push_back(int(i) + 1);
      }
      if (!clear) continue;
      ++judged;
      auto find = [&](int flags, int from) {
        MAPOBJDESC desc{from ? &map : nullptr, from ? 1 : 0, from};
        DFRAME frame{x - 1, y - 1, x + 1, y + 1};
        return pc.WhatObjectInMap(desc, frame, flags, &map, nullptr, 0) ? desc.Object : 0;
      };
      std::vector<int> forward, backward;
      for (int n = find(0, 0); n && forward.size() <= under.size(); n = find(0x04, n)) forward.push_back(n);
      for (int n = find(0x02, 0); n && backward.size() <= under.size(); n = find(0x08, n)) backward.push_back(n);
      EXPECT_EQ(forward, under) << x << ", " << y;
      EXPECT_EQ(backward, std::vector<int>(under.rbegin(), under.rend())) << x << ", " << y;
      // The frames-only search takes the same squares' frames.
      EXPECT_EQ(find(0x82, 0), under.empty() ? 0 : under.back()) << x << ", " << y;
    }
    EXPECT_GE(judged, 40);
  }
  SetMessageEnable(messages);
}

// Two sheets over the same plane, each with an area under the frame: a next
// search from sheet 1 whose context leaves sheet 1 out goes on with the
// first object of sheet 2.
TEST(SeekSheets, NextSearchSkipsAnExcludedStartingSheet) {
  const int messages = ReadyPaintTest();
  ScratchDir dir{"paint_seek_sheets"};
  const RscFileLayout rsc = PaintClassifier();
  const auto bytes = rsc.Build();
  WriteBytes(dir.file("paint.rsc"), std::vector<unsigned char>(bytes.begin(), bytes.end()));
  PassportLayout l;
  l.mapName = "Two";
  l.rscName = "paint.rsc";
  l.scale = 10000;
  l.deviceCapability = 10000;
  for (const char* base : {"s1", "s2"}) {
    PassportSheetLayout sheet = SheetFilesLayout(base);
    const double frame[4] = {0, 0, 100, 100};
    const double corners[8] = {0, 0, 100, 0, 100, 100, 0, 100};
    std::copy(frame, frame + 4, sheet.frame);
    std::copy(corners, corners + 8, sheet.corners);
    l.sheets.push_back(sheet);
  }
  const std::vector<SheetObjectLayout> areas = {
      Object(1, kPaintArea, {10, 10, 10, 90, 90, 90, 90, 10, 10, 10}),
      Object(1, kPaintArea, {20, 20, 20, 80, 80, 80, 80, 20, 20, 20})};
  const std::string name = WriteSheetMap(dir.path(), "two.sit", l, {areas, areas});
  TMap map;
  ASSERT_EQ(map.OpenData(Utf8ToUtf16(name).c_str()), 1);
  TPaintControl pc;
  ASSERT_TRUE(ReadyPaintView(pc));
  DFRAME frame{49, 49, 51, 51};
  MAPOBJDESC desc{&map, 1, 1};
  ASSERT_EQ(pc.WhatObjectInMapBase(desc, frame, 0x04, &map, nullptr), 1);
  EXPECT_EQ(desc.List, 1);
  EXPECT_EQ(desc.Object, 2);
  TMapSelect select(&map);
  select.ListClear();
  select.ListSet(2);
  select.ListSelect(1);
  desc = MAPOBJDESC{&map, 1, 1};
  ASSERT_EQ(pc.WhatObjectInMapBase(desc, frame, 0x04, &map, &select), 1);
  EXPECT_EQ(desc.List, 2);
  EXPECT_EQ(desc.Object, 1);
  // From the last object of sheet 1 the next is the first of sheet 2.
  desc = MAPOBJDESC{&map, 1, 2};
  ASSERT_EQ(pc.WhatObjectInMapBase(desc, frame, 0x04, &map, nullptr), 1);
  EXPECT_EQ(desc.List, 2);
  EXPECT_EQ(desc.Object, 1);
  // Backward from the first object of sheet 2: the last of sheet 1.
  desc = MAPOBJDESC{&map, 2, 1};
  ASSERT_EQ(pc.WhatObjectInMapBase(desc, frame, 0x08, &map, nullptr), 1);
  EXPECT_EQ(desc.List, 1);
  EXPECT_EQ(desc.Object, 2);
  SetMessageEnable(messages);
}

}  // namespace
}  // namespace kst::test
