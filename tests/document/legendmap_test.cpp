// Legend maps: the background and the grid of cells laid out from the
// main map's north-west corner in micrometres of the printed map, each
// cell's frame, sign sample and name, all grouped under the background by
// the group semantics; and the error codes of bad arguments.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "doc_fixture.h"
#include "kstmap.h"

namespace kst {
namespace {

using test::SheetObjectLayout;

struct Item {
  int local = 0, key = 0, points = 0;
  DOUBLEPOINT first{};
  std::string leader, slave;
};

class LegendMap : public test::DocumentTest {
 protected:
  void TearDown() override {
    if (doc_) mapCloseData(doc_);
    DocumentTest::TearDown();
  }
  void Open() {
    SheetObjectLayout line;
    line.local = 0, line.code = 2, line.points = {0, 0, 0, 100};
    doc_ = mapOpenDataUn(U(MetreMap("main.map", {"north"}, {{line}})).c_str(), 0);
    ASSERT_NE(doc_, 0);
  }
  static LEGENDPARM Parm(int perRow) {
    LEGENDPARM p{};
    p.Background = 0x00F0F0F0;
    p.FrameColor = 0x00000000;
    p.ItemsPerRow = perRow;
    p.CellHeight = 20000, p.CellWidth = 30000;
    p.BoxHeight = 15000, p.BoxWidth = 25000;
    p.Text.Text.Height = 2000;
    p.Text.Text.Weight = 400;
    std::strcpy(p.Text.FontName, "Arial");
    return p;
  }
  // The objects of the legend map file, in number order.
  std::vector<Item> Read(const std::string& file) {
    std::vector<Item> out;
    HMAP legend = mapOpenDataUn(U(file).c_str(), 0);
    EXPECT_NE(legend, 0);
    if (!legend) return out;
    scale_ = mapGetMapScale(legend);
    HOBJ h = mapCreateObject(legend, 1, 0x7FFC7FFC, 0);
    for (int n = 1; n <= mapGetSiteObjectCount(legend, 0); ++n) {
      if (!mapReadObjectByNumber(legend, 0, h, 1, n)) continue;
      Item item;
      item.local = mapObjectLocal(h);
      item.key = mapObjectKey(h);
      item.points = mapPointCount(h, 0);
      if (item.points) item.first = {mapXPlane(h, 1, 0), mapYPlane(h, 1, 0)};
      for (int s = 1; s <= mapSemanticAmount(h); ++s) {
        char value[64] = {};
        mapSemanticValue(h, s, value, sizeof value);
        if (mapSemanticCode(h, s) == 32801) item.leader = value;
        if (mapSemanticCode(h, s) == 32802) item.slave = value;
      }
      out.push_back(item);
    }
    mapFreeObject(h);
    mapCloseData(legend);
    return out;
  }
  HMAP doc_ = 0;
  int scale_ = 0;
};

// Seven kinds at three per row: a background of three cells by three rows
// and the cells at columns 1, 2, 3, 1, 2, 3, 1; every object carries
// 32802 with the background's key, which carries 32801 with its own.
TEST_F(LegendMap, SevenKindsAtThreePerRow) {
  Open();
  HSELECT select = mapCreateSiteSelectContext(doc_, 0);
  mapSelectObject(select, -1, 0);
  for (int j = 2; j <= 8; ++j) mapSelectObject(select, j, 1);
  LEGENDPARM parm = Parm(3);
  int error = 0;
  const std::string file = dir_.file("legend.map");
  ASSERT_EQ(mapCreateLegend(doc_, 0, U(file).c_str(), &parm, select, &error), 1);
  EXPECT_EQ(error, 1);
  mapDeleteSelectContext(select);
  const std::vector<Item> items = Read(file);
  ASSERT_GE(items.size(), 8u);
  const double g = scale_ ? scale_ / 1e6 : 1.0;
  const double x0 = mapGetSiteX2(doc_, doc_), y0 = mapGetSiteY1(doc_, doc_);
  // The background: three cells wide, three rows high.
  const Item& background = items[0];
  EXPECT_EQ(background.local, 1);
  EXPECT_EQ(background.points, 5);
  EXPECT_NEAR(background.first.X, x0, 1e-6);
  EXPECT_NEAR(background.first.Y, y0, 1e-6);
  ASSERT_NE(background.key, 0);
  EXPECT_EQ(background.leader, std::to_string(background.key));
  HMAP legend = mapOpenDataUn(U(file).c_str(), 0);
  HOBJ h = mapCreateObject(legend, 1, 0x7FFC7FFC, 0);
  ASSERT_TRUE(mapReadObjectByNumber(legend, 0, h, 1, 1));
  EXPECT_NEAR(mapYPlane(h, 2, 0) - y0, g * 30000 * 3, 1e-6);
  EXPECT_NEAR(x0 - mapXPlane(h, 3, 0), g * 20000 * 3, 1e-6);
  mapFreeObject(h);
  mapCloseData(legend);
  // The cell frames (localization 0, five points) by column and row.
  std::vector<int> columns, rows;
  for (size_t i = 1; i < items.size(); ++i) {
    EXPECT_EQ(items[i].slave, std::to_string(background.key)) << i;
    if (items[i].local != 0 || items[i].points != 5) continue;
    columns.push_back(int(std::lround((items[i].first.Y - y0) / (g * 30000))) + 1);
    rows.push_back(int(std::lround((x0 - items[i].first.X) / (g * 20000))) + 1);
  }
  EXPECT_EQ(columns, (std::vector<int>{1, 2, 3, 1, 2, 3, 1}));
  EXPECT_EQ(rows, (std::vector<int>{1, 1, 1, 2, 2, 2, 3}));
}

// A null selection stands for the map's active selection: the document's
// own for the main map, which selects every object from the map's opening
// and takes what the host sets; it stays bound to the main map and the
// host's context is left as it was.
TEST_F(LegendMap, NullSelectionTakesTheMainMapsActiveSelection) {
  Open();
  HSELECT read = mapCreateSiteSelectContext(doc_, 0);
  ASSERT_NE(read, 0);
  mapSelectObject(read, -1, 0);
  ASSERT_EQ(mapGetSiteActiveSelect(doc_, 0, read), 1);
  for (int code : {2, 16, 17}) EXPECT_EQ(mapCheckObject(read, code), 1) << code;

  HSELECT two = mapCreateSiteSelectContext(doc_, 0);
  mapSelectObject(two, -1, 0);
  mapSelectObject(two, 2, 1);
  mapSelectObject(two, 16, 1);
  ASSERT_EQ(mapSetSiteActiveSelect(doc_, doc_, two), 1);
  mapSelectObject(two, 17, 1);  // the document keeps its own copy
  ASSERT_EQ(mapGetSiteActiveSelect(doc_, 0, read), 1);
  EXPECT_EQ(mapCheckObject(read, 2), 1);
  EXPECT_EQ(mapCheckObject(read, 16), 1);
  EXPECT_EQ(mapCheckObject(read, 17), 0);

  // The legend of a null selection equals the one of the same kinds given.
  LEGENDPARM parm = Parm(0);
  int error = 0;
  const std::string byActive = dir_.file("active.map"), byGiven = dir_.file("given.map");
  ASSERT_EQ(mapCreateLegend(doc_, 0, U(byActive).c_str(), &parm, 0, &error), 1);
  EXPECT_EQ(error, 1);
  mapSelectObject(two, 17, 0);
  ASSERT_EQ(mapCreateLegend(doc_, 0, U(byGiven).c_str(), &parm, two, &error), 1);
  const std::vector<Item> active = Read(byActive), given = Read(byGiven);
  ASSERT_EQ(active.size(), given.size());
  for (size_t i = 0; i < active.size(); ++i) {
    EXPECT_EQ(active[i].local, given[i].local) << i;
    EXPECT_EQ(active[i].points, given[i].points) << i;
    EXPECT_DOUBLE_EQ(active[i].first.X, given[i].first.X) << i;
    EXPECT_DOUBLE_EQ(active[i].first.Y, given[i].first.Y) << i;
  }
  int frames = 0;
  for (const Item& i : active) frames += i.local == 0 && i.points == 5 && !i.slave.empty();
  EXPECT_EQ(frames, 2);
  // The active selection itself is unchanged by the legend.
  ASSERT_EQ(mapGetSiteActiveSelect(doc_, 0, read), 1);
  EXPECT_EQ(mapCheckObject(read, 17), 0);

  // Refusals: a null context, a foreign map handle.
  int foreign = 0;
  EXPECT_EQ(mapGetSiteActiveSelect(doc_, 0, 0), 0);
  EXPECT_EQ(mapSetSiteActiveSelect(doc_, 0, 0), 0);
  EXPECT_EQ(mapGetSiteActiveSelect(doc_, HSITE(&foreign), read), 0);
  EXPECT_EQ(mapSetSiteActiveSelect(0, 0, two), 0);
  mapDeleteSelectContext(two);
  mapDeleteSelectContext(read);
}

// Items per row of 0 count as one; a selection that passes no object gives
// an empty legend; bad arguments give their codes.
TEST_F(LegendMap, RowsEmptySelectionsAndErrors) {
  Open();
  HSELECT select = mapCreateSiteSelectContext(doc_, 0);
  mapSelectObject(select, -1, 0);
  mapSelectObject(select, 2, 1);
  mapSelectObject(select, 16, 1);
  LEGENDPARM parm = Parm(0);
  int error = 0;
  const std::string one = dir_.file("column.map");
  ASSERT_EQ(mapCreateLegend(doc_, doc_, U(one).c_str(), &parm, select, &error), 1);
  std::vector<Item> items = Read(one);
  std::vector<double> frames;
  for (const Item& i : items)
    if (i.local == 0 && i.points == 5 && i.slave.size()) frames.push_back(i.first.Y);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_DOUBLE_EQ(frames[0], frames[1]);

  // Zero and negative sizes lay out degenerate or mirrored cells, still
  // grouped under the background.
  for (int size : {0, -20000}) {
    LEGENDPARM odd = Parm(2);
    odd.CellHeight = odd.CellWidth = odd.BoxHeight = odd.BoxWidth = size;
    const std::string file = dir_.file("odd" + std::to_string(-size) + ".map");
    ASSERT_EQ(mapCreateLegend(doc_, 0, U(file).c_str(), &odd, select, &error), 1) << size;
    const std::vector<Item> made = Read(file);
    ASSERT_FALSE(made.empty()) << size;
    for (size_t i = 1; i < made.size(); ++i) EXPECT_EQ(made[i].slave, std::to_string(made[0].key)) << size;
  }

  // No object passes: success and no objects.
  mapSelectObject(select, -1, 0);
  mapSelectObject(select, 17, 1);
  const std::string none = dir_.file("none.map");
  ASSERT_EQ(mapCreateLegend(doc_, 0, U(none).c_str(), &parm, select, &error), 1);
  EXPECT_TRUE(Read(none).empty());

  EXPECT_EQ(mapCreateLegend(doc_, 0, U(dir_.file("a.map")).c_str(), nullptr, select, &error), 0);
  EXPECT_EQ(error, 60040);
  EXPECT_EQ(mapCreateLegend(doc_, 0, u"", &parm, select, &error), 0);
  EXPECT_EQ(error, 60040);
  EXPECT_EQ(mapCreateLegend(0, 0, U(dir_.file("b.map")).c_str(), &parm, select, nullptr), 0);
  int foreign = 0;
  EXPECT_EQ(mapCreateLegend(doc_, HSITE(&foreign), U(dir_.file("c.map")).c_str(), &parm, select, &error), 0);
  EXPECT_EQ(error, 60040);
  // A folder that is a file: the map cannot be created.
  EXPECT_EQ(mapCreateLegend(doc_, 0, U(one + "/e.map").c_str(), &parm, select, &error), 0);
  EXPECT_EQ(error, 60011);
  mapDeleteSelectContext(select);
}

}  // namespace
}  // namespace kst
