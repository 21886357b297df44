// The object code table in the passport: built from the classifier when it
// is missing or damaged, kept while the classifier matches it, and the
// re-registration of the objects when the classifier changed.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "classifier/kst_rsc_list.h"
#include "common/map_writer.h"
#include "common/rsc_writer.h"
#include "common/test_paths.h"
#include "foundation/kst_messages.h"
#include "platform/kst_text.h"
#include "platform/kst_window.h"
#include "vectormap/kst_map.h"
#include "vectormap/kst_mapexcode.h"

namespace kst {
namespace {

std::vector<std::pair<int, int>> gRelinked;  // sheet, number
std::vector<std::pair<UINT, intptr_t>> gNotices;

LRESULT Record(HWND, UINT message, WPARAM wparam, LPARAM) {
  gNotices.emplace_back(message, wparam);
  return 0;
}

class MapExcodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    oldMessages_ = SetMessageEnable(0);
    gRelinked.clear();
    gNotices.clear();
  }
  void TearDown() override {
    SetMessageEnable(oldMessages_);
    InstallObjectRelinkAccess(ObjectRelinkAccess{});
  }

  // A two-sheet map of three objects a sheet; table: the stored code table
  // data (behind its header), none when empty.
  std::u16string WriteMap(const std::vector<unsigned char>& table = {}, const test::RscFileLayout& rsc =
                                                                               test::SmallClassifier()) {
    test::PassportLayout l;
    l.mapName = "Town";
    l.rscName = "city.rsc";
    l.scale = 10000;
    l.sheets = {test::SheetFilesLayout("e1"), test::SheetFilesLayout("e2")};
    l.codeTable = table;
    std::vector<test::SheetObjectLayout> objects(3);
    for (size_t i = 0; i < objects.size(); ++i) objects[i].points = {int(i), 1, int(i) + 4, 9};
    test::WriteBytes(dir_.file("city.rsc"), rsc.Build());
    return Utf8ToUtf16(test::WriteSheetMap(dir_.path(), "town.sit", l, {objects, objects}));
  }
  // The stored header and codes of the passport's table; empty without one.
  std::vector<uint32_t> StoredTable() {
    std::vector<unsigned char> p = test::ReadBytes(dir_.file("town.sit"));
    const uint32_t at = test::Get32(p, 816);
    std::vector<uint32_t> words;
    if (!at || at + 48 > p.size() || test::Get32(p, at) != 0x7EEE7EEE) return words;
    const uint32_t length = test::Get32(p, at + 4);
    for (uint32_t o = 0; o + 4 <= length && at + o + 4 <= p.size(); o += 4) words.push_back(test::Get32(p, at + o));
    return words;
  }

  test::ScratchDir dir_{"vectormap_excode"};
  int oldMessages_ = 0;
};

// A map without a table gets one from its classifier when its first sheet
// opens: count x 4 + 52 bytes, the external code of each internal code.
TEST_F(MapExcodeTest, MissingTableIsBuiltOnFirstOpen) {
  auto name = WriteMap();
  {
    TMap map;
    ASSERT_EQ(map.OpenData(name.c_str()), 1);
    ASSERT_EQ(map.OpenList(1), 1);
  }
  std::vector<uint32_t> t = StoredTable();
  ASSERT_GE(t.size(), 13u);
  TMap map;
  ASSERT_EQ(map.OpenData(name.c_str()), 1);
  TMapRsc* rsc = map.GetResource();
  const int count = rsc->GetObjCount();
  ASSERT_GT(count, 1);
  EXPECT_EQ(t[1], uint32_t(count) * 4 + 52);
  EXPECT_EQ(t[3], uint32_t(rsc->Style()));
  EXPECT_EQ(t[4], rsc->LengthRscFile());
  EXPECT_EQ(t[11], uint32_t(count));
  ASSERT_EQ(t.size(), size_t(count) + 13);
  EXPECT_EQ(t[12], 0u);
  for (int i = 1; i <= count; ++i) EXPECT_EQ(t[size_t(12 + i)], uint32_t(rsc->GetObjExcode(i))) << i;

  TMapExcode table;
  ASSERT_EQ(excOpenTable(&table, &map, 1), 1);
  EXPECT_EQ(excGetExcode(&table, 1), rsc->GetObjExcode(1));
  EXPECT_EQ(excGetExcode(&table, 0), 0);
  EXPECT_EQ(excGetExcode(&table, count + 1), 0);
  EXPECT_EQ(excGetExcode(nullptr, 1), 0);
  // A matching table is left alone.
  const std::vector<unsigned char> before = test::ReadBytes(dir_.file("town.sit"));
  EXPECT_EQ(table.CheckCodeList(&map), 1);
  EXPECT_TRUE(gRelinked.empty());
  map.CloseData();
  EXPECT_EQ(test::ReadBytes(dir_.file("town.sit")), before);
}

// Damaged tables are rebuilt; a read-only map is refused and unchanged.
TEST_F(MapExcodeTest, DamagedTablesAndReadOnlyMaps) {
  struct Case {
    const char* name;
    std::vector<unsigned char> data;
  } cases[] = {{"length disagrees with the count", std::vector<unsigned char>(5 * 4, 0)},
               {"a table of no codes", std::vector<unsigned char>(2 * 4, 0)}};
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto name = WriteMap(c.data);
    TMap map;
    ASSERT_EQ(map.OpenData(name.c_str(), 0x80000000u), 1);
    TMapExcode table;
    EXPECT_EQ(table.CheckCodeList(&map), -1);
    map.CloseData();
    EXPECT_EQ(StoredTable().size(), c.data.size() / 4 + 12) << "left as it was";
    ASSERT_EQ(map.OpenData(name.c_str()), 1);
    EXPECT_NE(table.CheckCodeList(&map), 0);
    map.CloseData();
    std::vector<uint32_t> t = StoredTable();
    ASSERT_GE(t.size(), 12u);
    EXPECT_EQ(t.size(), size_t(t[11]) + 13) << "rebuilt whole";
  }
}

// Re-registering with a stored table, as sorting does: a map without one
// gets it; a read-only map is left alone.
TEST_F(MapExcodeTest, RegisterObjectsWithTheStoredTable) {
  auto name = WriteMap();
  InstallObjectRelinkAccess(ObjectRelinkAccess{[](TMap*, int sheet, int number, const TMapExcode&) {
    gRelinked.emplace_back(sheet, number);
    return 0;
  }});
  TMapExcode table;
  EXPECT_EQ(excMapRegisterObjects(&table, nullptr), 0);
  {
    TMap map;
    ASSERT_EQ(map.OpenData(name.c_str(), 0x80000000u), 1);
    EXPECT_EQ(excMapRegisterObjects(&table, &map), 1);
  }
  EXPECT_TRUE(StoredTable().empty());
  {
    TMap map;
    ASSERT_EQ(map.OpenData(name.c_str()), 1);
    EXPECT_EQ(excMapRegisterObjects(&table, &map), 1) << "a new table is saved";
    EXPECT_TRUE(gRelinked.empty());
    EXPECT_EQ(excMapRegisterObjects(&table, &map), 1) << "the stored one re-registers";
    EXPECT_EQ(gRelinked.size(), 6u);
  }
  EXPECT_FALSE(StoredTable().empty());
}

// A classifier whose description count differs from the table's makes the
// map re-register every object of every sheet, with its stage texts, and
// store a new table.
TEST_F(MapExcodeTest, ChangedClassifierReRegistersEveryObject) {
  auto name = WriteMap();
  {
    TMap map;
    ASSERT_EQ(map.OpenData(name.c_str()), 1);
    ASSERT_EQ(map.OpenList(1), 1);
  }
  const std::vector<uint32_t> old = StoredTable();
  test::RscFileLayout grown = test::SmallClassifier();
  grown.kinds.push_back(test::KindLayout(62132000, "L2", "Track", 0, 1));
  test::WriteBytes(dir_.file("city.rsc"), grown.Build());
  InstallObjectRelinkAccess(ObjectRelinkAccess{[](TMap*, int sheet, int number, const TMapExcode& table) {
    EXPECT_GT(table.Count(), 1);
    gRelinked.emplace_back(sheet, number);
    return 0;
  }});
  const HWND window = 0x7712;
  RegisterWindow(window, Record);
  HWND previous = SetNoticeWindow(window);
  SetMessageEnable(1);
  {
    TMap map;
    ASSERT_EQ(map.OpenData(name.c_str()), 1);
    ASSERT_EQ(map.OpenList(1), 1);
  }
  SetMessageEnable(0);
  SetNoticeWindow(previous);
  RegisterWindow(window, nullptr);
  const std::vector<std::pair<int, int>> all = {{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2}, {2, 3}};
  EXPECT_EQ(gRelinked, all);
  ASSERT_GE(gNotices.size(), 2u);
  EXPECT_EQ(gNotices.front(), std::make_pair(UINT(0x590), intptr_t(-1)));
  EXPECT_EQ(gNotices.back(), std::make_pair(UINT(0x590), intptr_t(-2)));
  std::vector<uint32_t> now = StoredTable();
  ASSERT_GE(now.size(), 12u);
  EXPECT_EQ(now[11], old[11] + 1);
  EXPECT_NE(test::ReadText(dir_.file("LOG/town.sit.LOG")).find("Relink map with classificator"), std::string::npos);
}

}  // namespace
}  // namespace kst
