// Atlases created as local plans and world maps, their items read by
// sequence number and identifier, item settings changed under the edit
// rule with their journal actions, and deletion of items with their parts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/oracle.h"
#include "doc_fixture.h"
#include "document/kst_atlasitem.h"
#include "document/kst_atlaslist.h"
#include "common/test_paths.h"
#include "kstals.h"
#include "platform/kst_gdi.h"
#include "platform/kst_text.h"

namespace kst::test {
namespace {

constexpr int kDouble2D = 0x7FFC7FFC;

const WCHAR* Wc(const std::u16string& s) { return reinterpret_cast<const WCHAR*>(s.c_str()); }

class AtlasOps : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    rsc_ = dir_.file("arealist.rsc");
    WriteBytes(rsc_, ReadBytes(KST_AREALIST_RSC));
    atlas_ = alsCreateAreaListUn(Wc(U(dir_.file("atlas.sitx"))), Wc(U(rsc_)), 1);
    ASSERT_NE(atlas_, 0);
  }
  void TearDown() override {
    if (atlas_) alsCloseAreaList(atlas_);
    DocumentTest::TearDown();
  }
  // An item (owner 0) or a part of the square [x, x + 1000] x [0, 1000].
  int Object(double x, const std::string& path, int scale, int owner = 0) {
    HOBJ h = mapCreateObject(atlas_, 1, kDouble2D, 0);
    for (auto [px, py] : {std::pair{x, 0.0}, {x + 1000, 0.0}, {x + 1000, 1000.0}, {x, 1000.0}, {x, 0.0}})
      mapAppendPointPlane(h, px, py, 0);
    mapRegisterObjectByKey(h, "ATLASPLAN");
    auto text = [&](int code, const std::string& v) { mapAppendSemantic(h, code, v.c_str(), int(v.size() + 1)); };
    text(7701, path);
    text(7702, "Name " + path);
    text(7703, std::to_string(scale));
    int ident = owner;
    if (owner == 0) {
      EXPECT_GT(mapCommitObject(h), 0);
      ident = mapObjectKey(h);
      text(32801, std::to_string(ident));
    } else {
      text(32802, std::to_string(owner));
    }
    EXPECT_GT(mapCommitObject(h), 0);
    mapFreeObject(h);
    return ident;
  }
  // A semantic of the item (number 0) or of its n-th part.
  std::u16string Value(int ident, int number, int code) {
    HOBJ h = mapCreateObject(atlas_, 1, kDouble2D, 0);
    char16_t text[512] = {};
    if (alsSeekItem(atlas_, h, ident, number))
      mapSemanticCodeValueUn(h, code, reinterpret_cast<WCHAR*>(text), sizeof text, 1);
    else
      text[0] = u'?';
    mapFreeObject(h);
    return text;
  }
  double Number(int ident, int number, int code) {
    HOBJ h = mapCreateObject(atlas_, 1, kDouble2D, 0);
    const double v = alsSeekItem(atlas_, h, ident, number) ? AtlasNumber(h, code) : -1;
    mapFreeObject(h);
    return v;
  }
  int Actions() { return mapLogCount(atlas_, 0); }

  std::string rsc_;
  HMAP atlas_ = 0;
};

TEST_F(AtlasOps, CreatesLocalPlansAndWorldMapsAndClosesThem) {
  EXPECT_EQ(mapGetMapType(atlas_), 5);
  EXPECT_EQ(mapGetMapScale(atlas_), 10000);
  EXPECT_EQ(alsIsGlobalAreaList(atlas_), 0);
  EXPECT_NE(AtlasList().FindItem(atlas_), 0);
  EXPECT_EQ(alsGetItemCount(atlas_), 0);

  // The 8-bit form with the classifier beside the map, a world map.
  HMAP world = alsCreateAreaListEx(dir_.file("world.sitx").c_str(), nullptr, 0);
  ASSERT_NE(world, 0);
  EXPECT_EQ(mapGetMapType(world), 17);
  EXPECT_EQ(mapGetMapScale(world), 100000);
  EXPECT_NE(alsIsGlobalAreaList(world), 0);
  EXPECT_NE(AtlasList().FindItem(world), 0);
  alsCloseAreaList(world);
  EXPECT_EQ(AtlasList().FindItem(world), 0);

  EXPECT_EQ(alsCreateAreaListUn(nullptr, nullptr, 1), 0);
  EXPECT_EQ(alsCreateAreaList(nullptr, 0), 0);
  // Below a file no map can be made.
  EXPECT_EQ(alsCreateAreaListEx((rsc_ + "/x.sitx").c_str(), rsc_.c_str(), 1), 0);
  EXPECT_EQ(alsIsGlobalAreaList(0), 0);
}

TEST_F(AtlasOps, ReadsItemsByNumberAndIdentifier) {
  const std::string second = dir_.file("second.map");
  const int a = Object(0, "first.map", 50000);
  Object(1000, "first.map", 50000, a);
  const int b = Object(3000, second, 25000);
  EXPECT_EQ(alsGetItemCount(atlas_), 2);

  ALSITEM item{};
  ASSERT_EQ(alsGetItem(atlas_, 2, &item), 1);
  EXPECT_EQ(item.Ident, b);
  EXPECT_EQ(item.Scale, 25000);
  EXPECT_EQ(std::string(item.Name), second);
  ALSITEMEX ex{};
  ASSERT_EQ(alsGetItemEx(atlas_, 1, &ex), 1);
  EXPECT_EQ(ex.Ident, a);
  EXPECT_EQ(ex.Scale, 50000);
  EXPECT_EQ(ex.ScaleHigh, 320000000);
  EXPECT_EQ(alsGetItemByIdent(atlas_, b, &item), 2);
  EXPECT_EQ(alsGetItemByIdentEx(atlas_, a, &ex), 1);

  int32_t block[5] = {};
  char16_t path[1024] = {}, name[260] = {};
  EXPECT_EQ(alsGetItemExUn(atlas_, 1, block, reinterpret_cast<WCHAR*>(path), sizeof path,
                           reinterpret_cast<WCHAR*>(name), sizeof name),
            1);
  EXPECT_EQ(path, U(dir_.file("first.map")));  // made absolute
  EXPECT_EQ(std::u16string(name), u"Name first.map");
  EXPECT_EQ(alsGetItemByIdentExUn(atlas_, b, block, nullptr, 0, nullptr, 0), 2);
  EXPECT_EQ(block[1], 25000);

  EXPECT_EQ(alsGetItemPathUn(atlas_, 2, reinterpret_cast<WCHAR*>(path), sizeof path), 2);
  EXPECT_EQ(path, U(second));
  char ansi[260] = {};
  EXPECT_EQ(alsGetItemPath(atlas_, 1, ansi, sizeof ansi), 1);
  EXPECT_EQ(std::string(ansi), dir_.file("first.map"));
  EXPECT_EQ(alsGetItemNameUn(atlas_, 1, reinterpret_cast<WCHAR*>(name), sizeof name), 1);
  EXPECT_EQ(alsGetItemName(atlas_, 2, ansi, sizeof ansi), 1);
  EXPECT_EQ(std::string(ansi), "Name " + second);
  EXPECT_EQ(alsMapOccurrence(atlas_, second.c_str()), 1);
  EXPECT_EQ(alsMapOccurrenceUn(atlas_, Wc(U(dir_.file("other.map")))), 0);

  int32_t x = -1, y = -1;
  EXPECT_EQ(alsGetItemPosition(atlas_, a, &x, &y), 1);
  double px = 0, py = 0;
  mapPlaneToPicture(atlas_, &px, &py);
  EXPECT_EQ(x, int32_t(px));
  EXPECT_EQ(y, int32_t(py));

  // Bad input: numbers, identifiers, nulls and short buffers answer 0 and
  // leave the buffers alone where the size is refused.
  struct Case {
    const char* what;
    int got;
  };
  std::memset(ansi, 'x', sizeof ansi);
  const Case cases[] = {
      {"number 0", alsGetItem(atlas_, 0, &item)},
      {"number 3", alsGetItem(atlas_, 3, &item)},
      {"null record", alsGetItem(atlas_, 1, nullptr)},
      {"null atlas", alsGetItem(0, 1, &item)},
      {"ex number -1", alsGetItemEx(atlas_, -1, &ex)},
      {"ident 0", alsGetItemByIdent(atlas_, 0, &item)},
      {"ident unknown", alsGetItemByIdentEx(atlas_, 999999, &ex)},
      {"negative ident", alsGetItemByIdent(atlas_, -a, &item)},
      {"null buffers", alsGetItemExUn(atlas_, 1, block, nullptr, 0, nullptr, 0)},
      {"null block", alsGetItemByIdentExUn(atlas_, a, nullptr, nullptr, 0, nullptr, 0)},
      {"name 259 bytes", alsGetItemNameUn(atlas_, 1, reinterpret_cast<WCHAR*>(name), 259)},
      {"ansi name 259", alsGetItemName(atlas_, 1, ansi, 259)},
      {"path 1023 bytes", alsGetItemPathUn(atlas_, 1, reinterpret_cast<WCHAR*>(path), 1023)},
      {"ansi path 259", alsGetItemPath(atlas_, 1, ansi, 259)},
      {"path of number 0", alsGetItemPathUn(atlas_, 0, reinterpret_cast<WCHAR*>(path), sizeof path)},
      {"occurrence null", alsMapOccurrenceUn(atlas_, nullptr)},
      {"position null", alsGetItemPosition(atlas_, a, nullptr, &y)},
      {"position unknown", alsGetItemPosition(atlas_, 999999, &x, &y)},
      {"order null", alsGetOrderByIdent(atlas_, a, nullptr)},
      {"group ident 0", alsGetNameGroupByIdentUn(atlas_, 0, reinterpret_cast<WCHAR*>(name), sizeof name)},
      {"note null", alsGetNoteByIdent(atlas_, a, nullptr)},
      {"tiles number 0", alsGetPathTileUn(atlas_, 0, reinterpret_cast<WCHAR*>(name))},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, 0) << c.what;
  EXPECT_EQ(ansi[0], 'x');
}

TEST_F(AtlasOps, SettersChangeItemAndPartsUnderTheEditRule) {
  const int a = Object(0, "sheets.map", 50000);
  Object(1000, "sheets.map", 50000, a);
  Object(2000, "sheets.map", 50000, a);
  const int b = Object(4000, "other.map", 10000);
  // Names, group names and orders change the item and both parts in one
  // journal action of type 4015 (between the edit mode's own marks).
  auto journaled = [&](const char* what, auto change) {
    const int before = Actions();
    EXPECT_EQ(change(), 1) << what;
    int edits = 0;
    for (int n = before + 1; n <= Actions(); ++n) {
      ACTIONHEAD head{};
      const int records = mapLogReadAction(atlas_, 0, n, &head);
      if (head.Type != 4015) continue;
      ++edits;
      EXPECT_EQ(records, 3) << what;
    }
    EXPECT_EQ(edits, 1) << what;
  };
  journaled("name", [&] { return alsSetItemNameUn(atlas_, a, Wc(u"Долина"), 14); });
  journaled("group", [&] { return alsSetItemGroupName(atlas_, a, "Group"); });
  journaled("order", [&] { return alsSetItemOrder(atlas_, a, 42); });
  EXPECT_EQ(alsSetItemNote(atlas_, a, "A note"), 1);
  EXPECT_EQ(alsSetItemMiniMax(atlas_, a, 2000, 90000), 1);
  EXPECT_EQ(alsSetItemPriority(atlas_, a, 7), 1);
  EXPECT_EQ(alsSetItemPathTileUn(atlas_, a, Wc(U(dir_.file("tiles/t.tif")))), 1);
  // A size cuts the text: "Дол" of "Долина".
  EXPECT_EQ(alsSetItemNameUn(atlas_, b, Wc(u"Долина"), 6), 1);
  EXPECT_EQ(Value(b, 0, 7702), u"Дол");

  for (int n = 0; n <= 2; ++n) {
    EXPECT_EQ(Value(a, n, 7702), u"Долина") << n;
    EXPECT_EQ(Value(a, n, 7708), u"Group") << n;
    EXPECT_EQ(Number(a, n, 7710), 42) << n;
    EXPECT_EQ(Value(a, n, 7709), u"A note") << n;
    EXPECT_EQ(Number(a, n, 7704), 2000) << n;
    EXPECT_EQ(Number(a, n, 7705), 90000) << n;
    EXPECT_EQ(Number(a, n, 7707), 7) << n;
    EXPECT_EQ(Value(a, n, 7711), u"tiles/t.tif") << n;  // stored relative
  }

  // Reading back.
  char16_t wide[260] = {};
  char ansi[260] = {};
  EXPECT_EQ(alsGetNameGroupByIdentUn(atlas_, a, reinterpret_cast<WCHAR*>(wide), 8), 1);
  EXPECT_EQ(std::u16string(wide), u"Gro");  // 8 bytes: three characters and the end
  EXPECT_EQ(alsGetNameGroupByIdent(atlas_, a, ansi), 1);
  EXPECT_EQ(std::string(ansi), "Group");
  EXPECT_EQ(alsGetNoteByIdentUn(atlas_, a, reinterpret_cast<WCHAR*>(wide), sizeof wide), 1);
  EXPECT_EQ(std::u16string(wide), u"A note");
  EXPECT_EQ(alsGetNoteByIdent(atlas_, b, ansi), 2);
  EXPECT_EQ(std::string(ansi), "");
  int32_t order = -1;
  EXPECT_EQ(alsGetOrderByIdent(atlas_, a, &order), 1);
  EXPECT_EQ(order, 42);
  EXPECT_EQ(alsGetOrderByIdent(atlas_, b, &order), 2);
  EXPECT_EQ(order, 0);
  EXPECT_EQ(alsGetPathTileByIdentUn(atlas_, a, reinterpret_cast<WCHAR*>(wide)), 1);
  EXPECT_EQ(std::u16string(wide), U(dir_.file("tiles/t.tif")));
  // Without a tile path the UTF-16 buffer stays, the 8-bit one is emptied.
  wide[0] = u'k';
  wide[1] = 0;
  EXPECT_EQ(alsGetPathTileUn(atlas_, 2, reinterpret_cast<WCHAR*>(wide)), 1);
  EXPECT_EQ(std::u16string(wide), u"k");
  std::strcpy(ansi, "k");
  EXPECT_EQ(alsGetPathTileByIdent(atlas_, b, ansi), 2);
  EXPECT_EQ(std::string(ansi), "");
  EXPECT_EQ(alsGetPathTile(atlas_, 1, ansi), 1);
  EXPECT_EQ(std::string(ansi), dir_.file("tiles/t.tif"));

  // Refused: unknown items (the note too), identifier 0, null texts,
  // order 0; nothing changes and no action is written.
  const int actions = Actions();
  EXPECT_EQ(alsSetItemNoteUn(atlas_, 999999, Wc(u"x"), 4), 0);
  EXPECT_EQ(alsSetItemNameUn(atlas_, 999999, Wc(u"x"), 4), 0);
  EXPECT_EQ(alsSetItemGroupNameUn(atlas_, 0, Wc(u"x"), 4), 0);
  EXPECT_EQ(alsSetItemName(atlas_, a, nullptr), 0);
  EXPECT_EQ(alsSetItemOrder(atlas_, a, 0), 0);
  EXPECT_EQ(alsSetItemPathTile(atlas_, a, nullptr), 0);
  EXPECT_EQ(alsSetItemPriority(atlas_, 0, 3), 0);
  EXPECT_EQ(Actions(), actions);
  EXPECT_EQ(Number(a, 0, 7710), 42);

  // A map that cannot be edited takes no setting, but deletion works.
  mapSetSiteEditFlag(atlas_, 0, 0);
  ASSERT_EQ(mapGetSiteEditFlag(atlas_, 0), 0);
  EXPECT_EQ(alsSetItemNameUn(atlas_, a, Wc(u"x"), 4), 0);
  EXPECT_EQ(alsSetItemMiniMax(atlas_, a, 1, 2), 0);
  EXPECT_EQ(alsSetItemPriority(atlas_, a, 1), 0);
  EXPECT_EQ(alsSetItemPathTile(atlas_, a, "t"), 0);
  EXPECT_EQ(Value(a, 0, 7702), u"Долина");
  EXPECT_EQ(Number(a, 0, 7707), 7);
  EXPECT_EQ(alsDeleteItem(atlas_, a), 1);
  EXPECT_EQ(Value(a, 0, 7702), u"?");
  EXPECT_EQ(Value(a, 1, 7702), u"?");
  EXPECT_EQ(alsGetItemCount(atlas_), 1);
  EXPECT_EQ(alsDeleteItem(atlas_, a), 0);
  EXPECT_EQ(alsDeleteItem(atlas_, 0), 0);
}

// The sheet index of an atlas whose items point to a three-sheet map, a
// project with two user maps and a map without sheets, made by the test
// writers, equals the file the layout script writes, and every sheet
// leads to its data set.
TEST_F(AtlasOps, SheetIndexOfThreeDataSetsEqualsTheLayoutWriter) {
  KST_NEED(test::HasProgram("python3"), "python3");
  const std::string sheets = MetreMap("sheets.map", {"1", "2", "3"}, {{}, {}, {}});
  const std::string base = MetreMap("base.map", {"b"}, {{}});
  const std::string project = dir_.file("users.mpt");
  {
    HMAP doc = mapOpenDataUn(Wc(U(base)), 0);
    ASSERT_NE(doc, 0);
    for (const char* name : {"u1.sitx", "u2.sitx"})
      ASSERT_NE(mapCreateAndAppendSiteForMapUn(doc, Wc(U(dir_.file(name))), Wc(U(rsc_)), 1), 0) << name;
    ASSERT_NE(mapSaveProjectUn(doc, Wc(U(project))), 0);
    mapCloseData(doc);
  }
  PassportLayout l;
  l.mapName = l.wideMapName = "Empty";
  l.rscName = l.wideRscName = "map.rsc";
  l.scale = 10000;
  // One sheet without a name: a data set that holds no named sheet.
  l.sheets.push_back(SheetFilesLayout("e"));
  l.sheets.back().nomenclature = l.sheets.back().wideNomenclature = "";
  const double frame[4] = {-1000, -1000, 1000, 1000};
  for (int k = 0; k < 4; ++k) l.sheets.back().frame[k] = frame[k];
  const std::string empty = WriteSheetMap(dir_.path(), "empty.map", l, {{}});
  const int a = Object(0, "sheets.map", 10000);
  Object(1000, "sheets.map", 10000, a);  // parts are not indexed again
  Object(3000, project, 10000);
  Object(5000, "empty.map", 10000);

  // The sheets the data sets answer with, as the index must hold them.
  std::vector<std::string> projectSheets;
  {
    HMAP doc = mapOpenDataUn(Wc(U(project)), 0x80000000);
    ASSERT_NE(doc, 0);
    EXPECT_EQ(mapGetSiteCount(doc), 2);
    char16_t name[256] = {};
    ASSERT_NE(mapGetListNameUn(doc, 1, reinterpret_cast<WCHAR*>(name), sizeof name), 0);
    projectSheets.push_back(Utf16ToUtf8(name));
    for (int n = 1; n <= 2; ++n) {
      name[0] = 0;
      mapGetSiteListNameUn(doc, mapGetSiteIdent(doc, n), 1, reinterpret_cast<WCHAR*>(name), sizeof name);
      projectSheets.push_back(Utf16ToUtf8(name));
    }
    mapCloseData(doc);
  }
  EXPECT_EQ(projectSheets[0], "M-b");
  EXPECT_FALSE(projectSheets[1].empty());
  EXPECT_FALSE(projectSheets[2].empty());

  char16_t path[1024] = {};
  ASSERT_EQ(alsFindMapBySheetNameUn(atlas_, Wc(u"M-2"), reinterpret_cast<WCHAR*>(path), sizeof path), 1);
  EXPECT_EQ(path, U(sheets));
  const std::string index = dir_.file("atlas.sitx.shl");
  const std::vector<unsigned char> bytes = ReadBytes(index);
  ASSERT_GE(bytes.size(), 64u);
  uint32_t state = 0;
  std::memcpy(&state, bytes.data() + 12, 4);

  std::string command = "python3 '" KST_TEST_SOURCE_DIR "/document/tools/shl_layout.py' '" + dir_.file("oracle.shl") +
                        "' " + std::to_string(state) + " '" + sheets + "|M-1|M-2|M-3' '" + project;
  for (const std::string& s : projectSheets) command += "|" + s;
  command += "' '" + empty + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  EXPECT_EQ(bytes, ReadBytes(dir_.file("oracle.shl")));

  const std::pair<std::string, std::string> cases[] = {
      {"M-1", sheets}, {"M-3", sheets}, {projectSheets[0], project}, {projectSheets[2], project}};
  for (const auto& [sheet, owner] : cases) {
    char16_t found[1024] = {};
    ASSERT_EQ(alsFindMapBySheetNameUn(atlas_, Wc(U(sheet)), reinterpret_cast<WCHAR*>(found), sizeof found), 1)
        << sheet;
    EXPECT_EQ(found, U(owner)) << sheet;
  }
}

// The item list into a TAreaList, the object forms of picking and
// enabling, and a user map appended as a whole document keeping its scale
// so that the list shows it.
TEST_F(AtlasOps, ListsAndObjectFormsOfPicking) {
  SITEPARMEXUN parm{};
  parm.Length = sizeof parm;
  std::memcpy(parm.Name, u"User", 10);
  parm.MapType = 5;
  parm.Scale = 25000;
  const std::string user = dir_.file("user.sitx");
  HMAP site = mapCreateSiteUn(Wc(U(user)), Wc(U(rsc_)), &parm);
  ASSERT_NE(site, 0);
  HOBJ mark = mapCreateObject(site, 1, kDouble2D, 0);
  for (auto [x, y] : {std::pair{0.0, 0.0}, {100.0, 0.0}, {100.0, 100.0}, {0.0, 100.0}, {0.0, 0.0}})
    mapAppendPointPlane(mark, x, y, 0);
  mapRegisterObjectByKey(mark, "ATLASPLAN");
  ASSERT_GT(mapCommitObject(mark), 0);
  mapFreeObject(mark);
  mapCloseData(site);
  ASSERT_EQ(alsAppendItemUn(atlas_, Wc(U(user))), 1);
  ALSITEM got{};
  ASSERT_EQ(alsGetItem(atlas_, 1, &got), 1);
  EXPECT_EQ(got.Scale, 25000);

  const int coarse = Object(0, "coarse.map", 100000);
  const int fine = Object(10000, "fine.map", 10000);
  Object(11000, "fine.map", 10000, fine);
  TAreaList list;
  list.Append(got);  // emptied first
  ASSERT_EQ(alsItemList(atlas_, &list, nullptr), 3);
  EXPECT_EQ(list.Item(1)->Ident, coarse);
  EXPECT_EQ(list.Item(2)->Scale, 25000);
  EXPECT_EQ(list.Item(3)->Ident, fine);
  EXPECT_EQ(alsItemList(atlas_, nullptr, nullptr), 0);
  EXPECT_EQ(alsItemList(0, &list, nullptr), 0);

  // An object over the fine item's part picks the fine item going down
  // from 50,000, and nothing coarser overlaps it.
  HOBJ probe = mapCreateObject(atlas_, 1, kDouble2D, 0);
  for (auto [x, y] : {std::pair{11200.0, 200.0}, {11400.0, 200.0}, {11400.0, 400.0}, {11200.0, 400.0}, {11200.0, 200.0}})
    mapAppendPointPlane(probe, x, y, 0);
  EXPECT_EQ(alsGoItemDownByScaleEx(atlas_, 50000, probe, &got), 1);
  EXPECT_EQ(got.Ident, fine);
  EXPECT_EQ(alsGoItemUpByScaleEx(atlas_, 10000, probe, &got), 0);
  EXPECT_EQ(alsGoItemUpByScaleEx(atlas_, 10000, 0, &got), 1);  // every item passes
  EXPECT_EQ(got.Scale, 25000);
  EXPECT_EQ(alsEnableItemEx(atlas_, 50000, probe, 1), 0);
  EXPECT_EQ(alsEnableItemEx(atlas_, 50000, probe, 2), 1);
  mapFreeObject(probe);
}

// The outline of an item and its part drawn in the given colour around the
// picture point of the item's first point; an unknown item draws nothing.
TEST_F(AtlasOps, SelectedItemOutlineIsDrawnInItsColour) {
  const int a = Object(0, "sheets.map", 10000);
  Object(1000, "sheets.map", 10000, a);
  int32_t px = 0, py = 0;
  ASSERT_EQ(alsGetItemPosition(atlas_, a, &px, &py), 1);
  HDC dc = CreateDibDC(40, 40, nullptr);
  ASSERT_NE(dc, 0);
  RECT all{0, 0, 40, 40};
  HBRUSH white = CreateSolidBrush(0xFFFFFF);
  FillRect(dc, &all, white);
  DeleteObject(white);
  auto coloured = [&] {
    int n = 0;
    for (int x = 0; x < 40; ++x)
      for (int y = 0; y < 40; ++y) n += GetPixel(dc, x, y) == COLORREF(0x0000FF);
    return n;
  };
  RECT rect{px - 20, py - 20, px + 20, py + 20};
  alsPaintSelectItem(atlas_, dc, &rect, 999999, 0x0000FF, 4);
  EXPECT_EQ(coloured(), 0);
  alsPaintSelectItem(atlas_, dc, &rect, a, 0x0000FF, 4);
  EXPECT_GT(coloured(), 0);
  alsPaintSelectItem(atlas_, dc, nullptr, a, 0x0000FF, 4);  // nothing to do
  alsPaintSelectItem(0, dc, &rect, a, 0x0000FF, 4);
  DeleteDC(dc);
}

}  // namespace
}  // namespace kst::test
