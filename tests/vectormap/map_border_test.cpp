// Sheet and map borders: margins by scale, the map frame over several
// sheets, a user map's sheet around its objects and the frame tests.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "common/map_writer.h"
#include "common/rsc_writer.h"
#include "common/test_paths.h"
#include "foundation/kst_messages.h"
#include "platform/kst_text.h"
#include "vectormap/kst_map.h"

namespace kst {
namespace {

// The tests build small maps in a scratch folder and compare the sheet frames and the map frame
// with numbers worked out by hand. Corners lays out a 1 km square, Create makes a map with that
// square as its first sheet, and a test then calls the border methods and reads the result from
// the sheet description or the storage. X grows to the north and Y to the east, and frames are
// held as X1, Y1, X2, Y2. The classifier has to be on disk before Create runs, so SetUp writes it.
class MapBorderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    oldMessages_ = SetMessageEnable(0);
    test::WriteBytes(dir_.file("city.rsc"), test::SmallClassifier().Build());
  }
  void TearDown() override { SetMessageEnable(oldMessages_); }

  // A new sheet map of the scale with one 1 km sheet at (x, y).
  int Create(TMap& map, const std::string& file, int scale, int place = 0) {
    // A nonzero place makes a user map, which here goes with a device capability of -1. A sheet
    // map gets 20000, so at scale 10000 one map unit is 10000 / 20000 = 0.5 m, the divisor used in
    // the frame checks.
    TMapRegister reg(1);
    reg.Scale = scale;
    reg.RealPlace = place;
    reg.DeviceCapability = place ? -1 : 20000;
    std::strcpy(reg.List.Nomenclature, "N-1");
    Corners(reg.List, 6000000, 500000);
    return map.CreateData(Utf8ToUtf16(dir_.file(file)).c_str(), Utf8ToUtf16(dir_.file("city.rsc")).c_str(), &reg,
                          nullptr, nullptr);
  }
  // The corners run south-west, north-west, north-east, south-east, so corners 1 and 3 are the
  // opposite ends that give the least and greatest coordinates.
  static void Corners(LISTREGISTER& r, double x, double y) {
    r.X1 = x, r.Y1 = y, r.X2 = x + 1000, r.Y2 = y, r.X3 = x + 1000, r.Y3 = y + 1000, r.X4 = x, r.Y4 = y + 1000;
  }

  test::ScratchDir dir_{"vectormap_border"};
  int oldMessages_ = 0;
};

// Sheets of small scales reach further south and west; user maps and large
// scales keep their corners.
TEST_F(MapBorderTest, SheetMarginsByScale) {
  // The margins aren't a plain product of the scale: 0.0025 * 50000 is 125, but 0.0025 * 499999 is
  // 1249.9975, while exactly 1250 is expected. The last row repeats 50000 for a user map, where
  // the margin is 0.
  struct Case {
    int scale, place;
    double margin;
  } cases[] = {{10000, 0, 0}, {25000, 0, 0}, {50000, 0, 125}, {499999, 0, 1250}, {1000000, 0, 5000}, {50000, 1, 0}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    TMap map;
    ASSERT_NE(Create(map, "m" + std::to_string(n++) + ".sit", c.scale, c.place), 0);
    // A user map gets its corners set on the open sheet once more, so the frame is computed from
    // known values whatever the creation left there.
    if (c.place) Corners(map.GetListDesc(1)->Register, 6000000, 500000);
    ASSERT_EQ(map.CreateListBorder(1), 1);
    const double* f = map.GetListDesc(1)->FrameMetres;
    // Only the south and west sides move. At 1:50000 the frame starts at 5999875 and 499875 but
    // still ends at 6001000 and 501000.
    EXPECT_EQ(f[0], 6000000 - c.margin);
    EXPECT_EQ(f[1], 500000 - c.margin);
    EXPECT_EQ(f[2], 6001000);
    EXPECT_EQ(f[3], 501000);
    EXPECT_EQ(map.CreateListBorder(2), 0);
  }
}

// The map frame grows by each sheet; rebuilding from every sheet gives the
// same frame; the frames in map units follow.
TEST_F(MapBorderTest, MapFrameOverSheets) {
  TMap map;
  ASSERT_NE(Create(map, "two.sit", 10000), 0);
  TMapRegister second(1);
  std::strcpy(second.List.Nomenclature, "N-2");
  std::strcpy(second.List.FileName, "east");
  Corners(second.List, 6000000, 501000);
  // The new sheet's number is returned. It shares the first sheet's east side, Y = 501000, so the
  // two lie side by side.
  ASSERT_EQ(map.CreateList(&second.List, nullptr, 0), 2);
  TMapStorage* s = map.GetStorage();
  // The values are copied because s points at the live storage, which the rebuild below writes
  // again.
  const double grown[4] = {s->X1m(), s->Y1m(), s->X2m(), s->Y2m()};
  // Three sides lie 50 m outside the sheets, but Y2 is the second sheet's own edge of 502000 with
  // nothing added.
  EXPECT_EQ(grown[0], 6000000 - 50);
  EXPECT_EQ(grown[1], 500000 - 50);
  EXPECT_EQ(grown[2], 6001000 + 50);
  EXPECT_EQ(grown[3], 502000);
  ASSERT_EQ(map.CreateMapBorder(0), 1);
  EXPECT_EQ(s->X1m(), grown[0]);
  EXPECT_EQ(s->Y2m(), grown[3]);
  EXPECT_EQ(map.GetListDesc(2)->FrameUnits[1], (501000 - map.ZeroY()) / 0.5);
  EXPECT_EQ(map.GetListDesc(2)->OriginY, (501000 - map.ZeroY()) / 0.5 - 6400);
  // The order differs from that of a sheet: element 1 is Y2 here, while element 1 of FrameUnits
  // above is Y1. The value is cut to a whole number of units.
  const int32_t* units = s->MapFrameUnits();
  EXPECT_EQ(units[1], int32_t((502000 - map.ZeroY()) / 0.5)) << "Y2 in units";
  EXPECT_EQ(map.CreateMapBorder(3), 0);
}

// A user map's sheet wraps its live objects with the margin; without
// objects its corners are 0.
TEST_F(MapBorderTest, UserMapSheetAroundItsObjects) {
  test::PassportLayout l;
  l.mapName = "Site";
  l.rscName = "city.rsc";
  l.scale = 2000;
  l.placeKind = 1;
  l.deviceCapability = -1;
  l.precision = 2;
  test::PassportSheetLayout sheet = test::SheetFilesLayout("site");
  sheet.headFile = "site.shd";
  sheet.metricFile = "site.sda";
  sheet.semanticsFile = "site.sse";
  sheet.graphicsFile = "site.sgr";
  l.sheets = {sheet};
  std::vector<test::SheetObjectLayout> objects(3);
  // Points are X, Y pairs. The two live objects together span X from -40 to 150 and Y from 200 to
  // 320.
  objects[0].points = {100, 200, 150, 260};
  objects[1].points = {-40, 300, 10, 320};
  objects[2].points = {-9000, -9000, 9000, 9000};  // deleted below
  const std::string name = test::WriteSheetMap(dir_.path(), "site.sit", l, {objects});
  std::vector<unsigned char> heads = test::ReadBytes(dir_.file("site.shd"));
  // This sets the lowest bit of byte 34 in the fourth 48-byte block of the heads file, which marks
  // the third object as deleted. Were it still counted, the sheet would stretch to 9000 on each
  // side. The change must reach the disk before the map is opened.
  heads[48 * 3 + 34] |= 1;
  test::WriteBytes(dir_.file("site.shd"), heads);
  TMap map;
  ASSERT_EQ(map.OpenData(Utf8ToUtf16(name).c_str()), 1);
  ASSERT_EQ(map.UpdateListBorderByObjects(), 1);
  const LISTREGISTER& r = map.GetListDesc(1)->Register;
  const double m = 10;  // int(2000 / 200 + 0.9)
  // With the margin of 10 the sheet runs from (-50, 190) to (160, 330), and corner 2 takes its X
  // from corner 3 and its Y from corner 1.
  EXPECT_EQ(r.X1, -40 - m);
  EXPECT_EQ(r.Y1, 200 - m);
  EXPECT_EQ(r.X3, 150 + m);
  EXPECT_EQ(r.Y3, 320 + m);
  EXPECT_EQ(r.X2, r.X3);
  EXPECT_EQ(r.Y2, r.Y1);
  EXPECT_EQ(map.GetListDesc(1)->FrameMetres[0], -40 - m);
  // A pending border update is made by the next save and kept.
  map.GetListDesc(1)->Register.X1 = 12345;
  // X1 was just spoiled with 12345. Saving with the flag set must work the border out from the
  // objects again, which brings back -50, and must clear the flag. Reopening the map then shows
  // that the corrected value went to disk.
  map.SetUpdateBorder(1);
  EXPECT_NE(map.Save(0), 0);
  EXPECT_EQ(map.IsUpdateBorder(), 0);
  map.CloseData();
  ASSERT_EQ(map.OpenData(Utf8ToUtf16(name).c_str()), 1);
  EXPECT_EQ(map.GetListDesc(1)->Register.X1, -40 - m);
  EXPECT_EQ(map.GetListDesc(1)->FrameMetres[3], 320 + m);
  map.CloseData();

  TMap empty;
  ASSERT_NE(Create(empty, "empty.sit", 2000, 1), 0);
  // Nonzero corners are set first, so the zeros checked below must have been written by the
  // update.
  Corners(empty.GetListDesc(1)->Register, 5, 5);
  ASSERT_EQ(empty.UpdateListBorderByObjects(), 1);
  const LISTREGISTER& e = empty.GetListDesc(1)->Register;
  for (double v : {e.X1, e.Y1, e.X2, e.Y2, e.X3, e.Y3, e.X4, e.Y4}) EXPECT_EQ(v, 0);
  TMap sheets;
  ASSERT_NE(Create(sheets, "sheets.sit", 2000, 0), 0);
  EXPECT_EQ(sheets.UpdateListBorderByObjects(), 0) << "only for user maps";
}

TEST_F(MapBorderTest, FrameTests) {
  TMap map;
  ASSERT_NE(Create(map, "frame.sit", 10000), 0);
  // The sheet covers 6000000 to 6001000 by 500000 to 501000. Sharing a single corner counts as
  // overlap, and a gap of 1 m on one axis is enough for none. The last frame holds the whole
  // sheet, so the test can't rely on corners falling inside it.
  struct Case {
    DFRAME frame;
    int overlaps;
  } cases[] = {{{6000500, 500500, 6000600, 500600}, 1},
               {{6001000, 501000, 6002000, 502000}, 1},  // touching corners
               {{6001001, 500000, 6002000, 501000}, 0},
               {{5990000, 500000, 5999999, 501000}, 0},
               {{6000000, 501001, 6001000, 502000}, 0},
               {{5000000, 400000, 7000000, 600000}, 1}};
  for (const Case& c : cases) EXPECT_EQ(map.CheckMetFrame(1, &c.frame), c.overlaps);
  EXPECT_EQ(map.CheckMetFrame(2, &cases[0].frame), 0);
  EXPECT_EQ(map.CheckMetFrame(1, nullptr), 0);
  DFRAME f{};
  EXPECT_EQ(map.GetListFrame(2, &f), 0);
  const DOUBLEPOINT a{6000100, 500100}, b{6000900, 500900};
  ASSERT_EQ(map.UpdateListBorder(1, &a, &b), 1);
  ASSERT_EQ(map.GetListFrame(1, &f), 1);
  EXPECT_DOUBLE_EQ(f.X1, 6000100);
  EXPECT_DOUBLE_EQ(f.Y2, 500900);
  // The map frame follows the sheet inward, from 5999950 to 6000050, so it is rebuilt here and not
  // merely grown.
  EXPECT_EQ(map.GetStorage()->X1m(), 6000100 - 50);
  // Back to the corners, and the geodetic corners from them.
  ASSERT_EQ(map.UpdateListBorder(1, 0), 1);
  EXPECT_EQ(map.GetListDesc(1)->FrameMetres[0], 6000000);
}

}  // namespace
}  // namespace kst
