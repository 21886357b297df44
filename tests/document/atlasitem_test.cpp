// Atlas items on an area-list map made with the built "arealist.rsc": the
// classifier's kinds and semantics, the item check, lookups by identifier
// and path, item values, the copy of user settings and the item list.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "doc_fixture.h"
#include "document/kst_atlasitem.h"
#include "document/kst_atlaslist.h"
#include "kstals.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"

namespace kst::test {
namespace {

constexpr int kDouble2D = 0x7FFC7FFC;

// Tests share the single object work_, which a successful lookup fills with the object it found.
// Checks on it must therefore come before the next lookup. Objects get keys in the order they are
// added, starting from 1 in a fresh atlas, so the expected keys below are simply positions in the
// list of Add calls.
class AtlasItems : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    rsc_ = dir_.file("arealist.rsc");
    WriteBytes(rsc_, ReadBytes(KST_AREALIST_RSC));
    SITEPARMEXUN parm{};
    parm.Length = sizeof parm;
    // Twelve bytes are the five letters of the name plus the terminating zero, at two bytes each.
    std::memcpy(parm.Name, u"Atlas", 12);
    parm.MapType = 5;
    parm.Scale = 100000;
    atlas_ = mapCreateSiteUn(U(dir_.file("atlas.sitx")).c_str(), U(rsc_).c_str(), &parm);
    ASSERT_NE(atlas_, 0);
    work_ = mapCreateObject(atlas_, 1, kDouble2D, 0);
    ASSERT_NE(work_, 0);
  }
  void TearDown() override {
    // The handles are tested because Reopen sets them to zero, and SetUp can stop before either is
    // made. The work object belongs to the atlas, so it goes first.
    if (work_) mapFreeObject(work_);
    if (atlas_) mapCloseData(atlas_);
    DocumentTest::TearDown();
  }
  using Semantics = std::vector<std::pair<int, std::u16string>>;
  // A committed area object of the kind with the semantics; its key.
  int Add(const char* key, const Semantics& semantics, int local = 1) {
    HOBJ h = mapCreateObject(atlas_, 1, kDouble2D, 0);
    EXPECT_NE(h, 0);
    EXPECT_NE(mapRegisterObjectByKey(h, key), 0) << key;
    if (local != 1) mapRegisterObject(h, 0, local);
    // A closed ring: the fifth point repeats the first. Objects made by Add share this square, so
    // a test can tell them apart by key and semantics but not by position.
    const double ring[5][2] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}};
    for (const auto& p : ring) mapAppendPointPlane(h, p[0], p[1], 0);
    // The length is passed in bytes and includes the terminator: "12" gives 2 * 2 + 2 = 6.
    for (const auto& [code, value] : semantics)
      EXPECT_NE(mapAppendSemanticUn(h, code, value.c_str(), static_cast<int>(value.size() * 2 + 2)), 0) << code;
    EXPECT_NE(mapCommitObject(h), 0);
    // The key is read after the commit, which stores the object in the atlas, and before the
    // handle is freed.
    const int key_ = mapObjectKey(h);
    mapFreeObject(h);
    return key_;
  }
  std::u16string MainName() {
    char16_t name[1024] = {};
    EXPECT_NE(mapGetMainNameUn(atlas_, name, sizeof name), 0);
    return name;
  }
  // The atlas closed and opened again through the interface.
  HMAP Reopen() {
    // The name has to be taken while the atlas is still open, since it is read through atlas_.
    const std::u16string name = MainName();
    mapFreeObject(work_);
    // Zeroing both handles keeps TearDown from freeing them a second time. The handle returned
    // below is not put in atlas_, so the test that calls Reopen must close it with
    // alsCloseAreaList.
    work_ = 0;
    mapCloseData(atlas_);
    atlas_ = 0;
    return alsOpenAreaListUn(name.c_str());
  }
  std::u16string Value(HOBJ h, int code) {
    // The buffer starts as zeros, so a semantic the object lacks reads as an empty string. Tests
    // use this to prove that a value was removed.
    char16_t text[256] = {};
    mapSemanticCodeValueUn(h, code, text, sizeof text, 1);
    return text;
  }
  std::string rsc_;
  HMAP atlas_ = 0;
  HOBJ work_ = 0;
};

TEST_F(AtlasItems, ClassifierHoldsTheAtlasKindsAndSemantics) {
  HRSC rsc = mapOpenRscUn(U(rsc_).c_str());
  ASSERT_NE(rsc, 0);
  // The range includes -1 and 15, which have no kind of their own and map to ATLASUNDEF. That
  // fallback key must be in the classifier as well.
  for (int type = -1; type <= 15; ++type) {
    const char* key = AtlasKindKey(type);
    const int incode = mapGetRscObjectKeyIncode(rsc, key);
    ASSERT_NE(incode, 0) << key;
    // Local 1 is what Add counts on when it registers an object by key alone.
    EXPECT_EQ(mapGetRscObjectLocal(rsc, incode), 1) << key;
    for (int code : {7701, 7703, 7713, 32801, 32802}) EXPECT_NE(mapGetRscSemanticObjectUsed(rsc, incode, code), 0);
  }
  EXPECT_STREQ(AtlasKindKey(-1), "ATLASUNDEF");
  EXPECT_STREQ(AtlasKindKey(15), "ATLASUNDEF");
  EXPECT_STREQ(AtlasKindKey(13), "ATLASTOPO63");
  EXPECT_STREQ(AtlasKindKey(7), "ATLASSEANAUTIC");
  EXPECT_EQ(kAlsKeyCount, 14);
  const struct {
    int code, type;
  } semantics[] = {{7701, 0}, {7702, 0}, {7703, 1}, {7704, 1}, {7705, 1}, {7706, 1}, {7707, 1}, {7708, 0},
                   {7709, 0}, {7710, 1}, {7711, 0}, {7712, 1}, {7713, 0}};
  for (const auto& s : semantics) {
    // Six of the rows expect type 0, which a zeroed record would match even if nothing had been
    // read. The assertion on the return value is what rules that out.
    RSCSEMANTIC record{};
    ASSERT_NE(mapGetRscSemantic(rsc, &record, s.code), 0) << s.code;
    EXPECT_EQ(static_cast<int>(record.Type), s.type) << s.code;
  }
  for (int code : {32801, 32802}) {
    RSCSEMANTIC record{};
    EXPECT_NE(mapGetRscSemantic(rsc, &record, code), 0) << code;
  }
  mapCloseRsc(rsc);
}

TEST_F(AtlasItems, IdentifiersOfItemsAndPartsAndTheirLookup) {
  Add("ATLASPLAN", {{7701, u"a.map"}, {32801, u"12"}});
  // The same text 11.95 counts as 12 when it names the owner in 32802, but as 11 when it is the
  // item's own identifier in 32801 on the next object.
  Add("ATLASPLAN", {{7701, u"a.map"}, {32802, u"11.95"}});   // part of 12
  Add("ATLASPLAN", {{7701, u"b.map"}, {32801, u"11.95"}});   // item 11
  Add("ATLASPLAN", {{7701, u"c.map"}});                      // neither
  Add("ATLASPLAN", {{7701, u"a.map"}, {32802, u"12"}});      // second part of 12

  // The last argument selects within one identifier: 0 is the item itself, 1 and up are its parts
  // in the order of the objects. Here 12 has parts 1 and 2, so asking for 3 fails.
  ASSERT_EQ(alsSeekItem(atlas_, work_, 12, 0), 1);
  EXPECT_EQ(alsCheckItem(work_), 1);
  EXPECT_EQ(AtlasNumber(work_, 32801), 12);
  ASSERT_EQ(alsSeekItem(atlas_, work_, 12, 1), 1);
  // The check tells the roles apart: 1 for an item, 2 for a part, 0 for an object with no usable
  // identifier or a null handle.
  EXPECT_EQ(alsCheckItem(work_), 2);
  EXPECT_DOUBLE_EQ(AtlasNumber(work_, 32802), 11.95);
  ASSERT_EQ(alsSeekItem(atlas_, work_, 12, 2), 1);
  EXPECT_EQ(AtlasNumber(work_, 32802), 12);
  EXPECT_EQ(alsSeekItem(atlas_, work_, 12, 3), 0);
  ASSERT_EQ(alsSeekItem(atlas_, work_, 11, 0), 1);
  EXPECT_EQ(Value(work_, 7701), u"b.map");
  // Zero and negative identifiers, a negative part number and a null atlas all give 0 rather than
  // some nearby match.
  EXPECT_EQ(alsSeekItem(atlas_, work_, 0, 0), 0);
  EXPECT_EQ(alsSeekItem(atlas_, work_, -12, 0), 0);
  EXPECT_EQ(alsSeekItem(atlas_, work_, 12, -1), 0);
  EXPECT_EQ(alsSeekItem(0, work_, 12, 0), 0);
  EXPECT_EQ(alsCheckItem(0), 0);

  // The part's identifier is its owner's.
  int32_t values[5] = {};
  ASSERT_EQ(alsSeekItem(atlas_, work_, 12, 1), 1);
  // The path and name buffers may be null with size 0 when just the numbers are wanted.
  ASSERT_EQ(alsGetItemValueUn(atlas_, work_, values, nullptr, 0, nullptr, 0), 1);
  EXPECT_EQ(values[0], 12);
  ASSERT_EQ(alsSeekItemByNameUn(atlas_, work_, U(dir_.file("C.MAP")).c_str(), 0), 0);  // no identifier
  HOBJ none = mapCreateObject(atlas_, 1, kDouble2D, 0);
  // The fourth object is read by its number, because the lookups pass over an object without an
  // identifier.
  mapReadObjectByNumber(atlas_, 0, none, 1, 4);
  EXPECT_EQ(alsCheckItem(none), 0);
  mapFreeObject(none);
}

TEST_F(AtlasItems, LookupByPathMakesStoredPathsAbsoluteAndIgnoresCase) {
  Add("ATLASTOPO", {{7701, u"sub/one.map"}, {32801, u"5"}});
  Add("ATLASTOPO", {{7701, u"sub/one.map"}, {32802, u"5"}});
  Add("ATLASTOPO", {{7701, u"sub/one.map"}, {32802, u"0"}});  // no owner: never a part
  Add("ATLASTOPO", {{7701, u"sub/one.map"}, {32802, u"5"}});
  const std::u16string full = U(dir_.file("SUB/One.map"));
  ASSERT_EQ(alsSeekItemByNameUn(atlas_, work_, full.c_str(), 0), 1);
  EXPECT_EQ(alsCheckItem(work_), 1);
  // The last argument counts from 0 over the items and parts stored under this path. Object 3 has
  // owner 0 and is skipped, so 0, 1, 2 lead to keys 1, 2, 4 and there is no match for 3.
  ASSERT_EQ(alsSeekItemByNameUn(atlas_, work_, full.c_str(), 2), 1);
  EXPECT_EQ(mapObjectKey(work_), 4);
  EXPECT_EQ(alsSeekItemByNameUn(atlas_, work_, full.c_str(), 3), 0);
  EXPECT_EQ(alsSeekItemByNameUn(atlas_, work_, full.c_str(), -1), 0);
  EXPECT_EQ(alsSeekItemByNameUn(atlas_, work_, nullptr, 0), 0);
  EXPECT_EQ(alsSeekItemByName(atlas_, work_, dir_.file("sub/one.map").c_str(), 1), 1);
  EXPECT_EQ(mapObjectKey(work_), 2);
  EXPECT_EQ(alsSeekItemByName(atlas_, work_, dir_.file("sub/two.map").c_str(), 0), 0);

  // Look-ups after edits see the atlas as the edits leave it: an item
  // appended under a new name, a part deleted.
  Add("ATLASTOPO", {{7701, u"sub/two.map"}, {32801, u"6"}});
  ASSERT_EQ(alsSeekItemByName(atlas_, work_, dir_.file("sub/two.map").c_str(), 0), 1);
  EXPECT_EQ(mapObjectKey(work_), 5);
  ASSERT_EQ(alsSeekItemByNameUn(atlas_, work_, full.c_str(), 2), 1);
  // This deletes key 4, which the lookup has just put in work_. Number 2 then has no match, while
  // number 1 still leads to key 2.
  ASSERT_NE(mapDeleteObject(work_), 0);
  EXPECT_EQ(alsSeekItemByNameUn(atlas_, work_, full.c_str(), 2), 0);
  ASSERT_EQ(alsSeekItemByNameUn(atlas_, work_, full.c_str(), 1), 1);
  EXPECT_EQ(mapObjectKey(work_), 2);
}

// Rewrites the path of the atlas object with the number; true when stored.
bool Rename(HMAP atlas, int number, const std::u16string& path) {
  // A separate object is used, so renaming leaves the fixture's work_ as the last lookup filled
  // it.
  HOBJ h = mapCreateObject(atlas, 1, kDouble2D, 0);
  bool done = mapReadObjectByNumber(atlas, 0, h, 1, number) != 0;
  // Semantics are walked from the last to the first, because deleting one moves the later ones
  // down a number and a forward walk would skip a neighbour.
  for (int n = mapSemanticAmount(h); done && n >= 1; --n) {
    if (mapSemanticCode(h, n) == 7701) mapDeleteSemantic(h, n);
  }
  // The new path is added once the old ones are gone, so the object holds a single path. The
  // commit rewrites the object in place, which is why callers still find it under its old key.
  done = done && mapAppendSemanticUn(h, 7701, path.c_str(), static_cast<int>(path.size() * 2 + 2)) != 0 &&
         mapCommitObject(h) != 0;
  mapFreeObject(h);
  return done;
}

TEST_F(AtlasItems, PathLookupsFoldNamesAndFollowRenames) {
  Add("ATLASTOPO", {{7701, u"sub/a.map"}, {32801, u"1"}});
  Add("ATLASTOPO", {{7701, u"sub/b.map"}, {32801, u"2"}});
  Add("ATLASTOPO", {{7701, u"sub/\u041a\u0430\u0440\u0442\u0430.map"}, {32801, u"3"}});
  std::u16string folder = U(dir_.file(""));
  // The folder itself is changed as well: "/tmp/a/" becomes "\TMP\A\", so the whole path has to
  // fold, not just the file name.
  for (char16_t& c : folder) c = c == u'/' ? u'\\' : ToUpper(c);
  // Case, the separator and Cyrillic letters all fold as file names do.
  const struct {
    std::u16string path;
    // Key of the object expected, with 0 for a path that must not be found: a trailing dot, a bare
    // folder or an empty text.
    int key;
  } cases[] = {{folder + u"SUB\\A.MAP", 1},
               {folder + u"sub/b.MAP", 2},
               {folder + u"Sub\\\u041a\u0410\u0420\u0422\u0410.map", 3},
               {folder + u"sub/a.map.", 0},
               {folder + u"sub/", 0},
               {u"", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.path));
    ASSERT_EQ(alsSeekItemByNameUn(atlas_, work_, c.path.c_str(), 0), c.key != 0 ? 1 : 0);
    if (c.key != 0) {
      EXPECT_EQ(mapObjectKey(work_), c.key);
    }
  }
  // The 8-bit form reads the path in the ANSI code page, ASCII or not.
  const std::string ascii = dir_.file("SUB/B.map");
  ASSERT_EQ(alsSeekItemByName(atlas_, work_, ascii.c_str(), 0), 1);
  EXPECT_EQ(mapObjectKey(work_), 2);
  const std::string other = dir_.file("sub/\xC0.map");
  // The path is stored in full here, and converted with the same code page the 8-bit lookup uses,
  // so the test does not depend on which letter the byte 0xC0 stands for.
  Add("ATLASTOPO", {{7701, AnsiToUtf16(other)}, {32801, u"4"}});
  ASSERT_EQ(alsSeekItemByName(atlas_, work_, other.c_str(), 0), 1);
  EXPECT_EQ(mapObjectKey(work_), 4);
  // Paths far longer than a file name can be must miss quietly, and the ordinary lookup after them
  // must still work.
  EXPECT_EQ(alsSeekItemByName(atlas_, work_, std::string(5000, 'a').c_str(), 0), 0);
  EXPECT_EQ(alsSeekItemByNameUn(atlas_, work_, (folder + std::u16string(3000, u'x')).c_str(), 0), 0);
  ASSERT_EQ(alsSeekItemByNameUn(atlas_, work_, cases[0].path.c_str(), 0), 1);
  EXPECT_EQ(mapObjectKey(work_), 1);

  // A renamed item is met under its new path only, the object count alike.
  ASSERT_TRUE(Rename(atlas_, 1, u"sub/c.map"));
  EXPECT_EQ(alsSeekItemByNameUn(atlas_, work_, U(dir_.file("sub/a.map")).c_str(), 0), 0);
  ASSERT_EQ(alsSeekItemByNameUn(atlas_, work_, U(dir_.file("sub/c.map")).c_str(), 0), 1);
  EXPECT_EQ(mapObjectKey(work_), 1);
  // Two objects under one path: the first answers until it is deleted.
  ASSERT_TRUE(Rename(atlas_, 2, u"sub/c.map"));
  ASSERT_EQ(alsSeekItemByNameUn(atlas_, work_, U(dir_.file("sub/c.map")).c_str(), 0), 1);
  EXPECT_EQ(mapObjectKey(work_), 1);
  ASSERT_NE(mapDeleteObject(work_), 0);
  ASSERT_EQ(alsSeekItemByNameUn(atlas_, work_, U(dir_.file("sub/c.map")).c_str(), 0), 1);
  EXPECT_EQ(mapObjectKey(work_), 2);
}

TEST_F(AtlasItems, TwoAtlasesFromTwoThreadsKeepTheirOwnItems) {
  // A second atlas in a folder of its own holding the same relative paths
  // for other identifiers.
  ScratchDir other{"document"};
  WriteBytes(other.file("arealist.rsc"), ReadBytes(KST_AREALIST_RSC));
  SITEPARMEXUN parm{};
  parm.Length = sizeof parm;
  std::memcpy(parm.Name, u"Atlas", 12);
  parm.MapType = 5;
  parm.Scale = 100000;
  HMAP second = mapCreateSiteUn(U(other.file("atlas.sitx")).c_str(), U(other.file("arealist.rsc")).c_str(), &parm);
  ASSERT_NE(second, 0);
  constexpr int kItems = 40;
  for (int k = 1; k <= kItems; ++k) {
    const std::u16string path = U("m" + std::to_string(k) + ".map");
    Add("ATLASTOPO", {{7701, path}, {32801, U(std::to_string(k))}});
    // Add writes to whatever atlas_ holds, so the second atlas is swapped in for one call and put
    // back. Item k has identifier k in the first atlas and 100 + k in the second, under the same
    // relative path.
    HMAP keep = atlas_;
    atlas_ = second;
    Add("ATLASTOPO", {{7701, path}, {32801, U(std::to_string(100 + k))}});
    atlas_ = keep;
  }
  // Each thread alternates between the atlases with work objects of its own.
  const HMAP atlases[2] = {atlas_, second};
  const std::string folders[2] = {dir_.file(""), other.file("")};
  // Threads count their mismatches in separate integers instead of using test assertions, and the
  // counts are read after both threads are joined.
  auto look = [&](int first, int* wrong) {
    HOBJ work[2] = {mapCreateObject(atlases[0], 1, kDouble2D, 0), mapCreateObject(atlases[1], 1, kDouble2D, 0)};
    for (int round = 0; round < 50; ++round)
      for (int k = 1; k <= kItems; ++k) {
        // The parity changes with both k and the round, so a thread asks both atlases for every k.
        // For k = 1 in round 0 the first thread takes atlas 1 and expects 101, while the second
        // takes atlas 0 and expects 1.
        const int a = (first + k + round) % 2;
        const std::string path = folders[a] + "M" + std::to_string(k) + ".map";
        // The identifier is read only after a successful lookup; otherwise the work object would
        // still hold an earlier item.
        if (alsSeekItemByName(atlases[a], work[a], path.c_str(), 0) != 1 ||
            AtlasNumber(work[a], 32801) != (a == 0 ? k : 100 + k))
          ++*wrong;
      }
    for (HOBJ h : work) mapFreeObject(h);
  };
  int wrong[2] = {};
  std::thread one(look, 0, &wrong[0]), two(look, 1, &wrong[1]);
  one.join();
  two.join();
  EXPECT_EQ(wrong[0], 0);
  EXPECT_EQ(wrong[1], 0);
  // A closed atlas answers nothing; the other still does.
  mapCloseData(second);
  EXPECT_EQ(alsSeekItemByName(second, work_, other.file("m1.map").c_str(), 0), 0);
  ASSERT_EQ(alsSeekItemByName(atlas_, work_, dir_.file("m1.map").c_str(), 0), 1);
  EXPECT_EQ(AtlasNumber(work_, 32801), 1);
}

TEST_F(AtlasItems, ProjectPathsFindTheNthItemObject) {
  WriteText(dir_.file("p.mpt"), "[MPT]\n");  // a project file by its name
  ASSERT_EQ(static_cast<uint32_t>(mapCheckFileExUn(U(dir_.file("p.mpt")).c_str())), 0x0054504Du);
  // The identifier is a single digit built from k, which works up to 9. Three items share one
  // path, so number 2, counted from 0, is the item with identifier 3.
  for (int k = 1; k <= 3; ++k) Add("ATLASGEO", {{7701, u"p.mpt"}, {32801, std::u16string(1, u'0' + k)}});
  ASSERT_EQ(alsSeekItemByNameUn(atlas_, work_, U(dir_.file("p.mpt")).c_str(), 2), 1);
  EXPECT_EQ(AtlasNumber(work_, 32801), 3);
}

TEST_F(AtlasItems, ItemValuesTakeDefaultsAndFitTheBuffers) {
  Add("ATLASUTM", {{7701, u"maps/n.map"}, {7702, u"Северная"}, {7703, u"50000"}, {7704, u"0"},
                   {7707, u"3"}, {32801, u"9"}});
  ASSERT_EQ(alsSeekItem(atlas_, work_, 9, 0), 1);
  ALSITEM item;
  // Filling the record with 0x55 makes a field the call leaves unset show up as a wrong value.
  std::memset(&item, 0x55, sizeof item);
  ASSERT_EQ(alsGetItemValue(atlas_, work_, &item), 1);
  EXPECT_EQ(item.Ident, 9);
  EXPECT_EQ(item.Scale, 50000);
  // No usable limits are stored, as 7704 is 0 and 7705 is absent, so the defaults 1 and 320000000
  // come back.
  EXPECT_EQ(item.ScaleLow, 1);
  EXPECT_EQ(item.ScaleHigh, 320000000);
  EXPECT_EQ(item.Priority, 3);
  EXPECT_EQ(std::string(item.Name), dir_.file("maps/n.map"));
  EXPECT_EQ(AnsiToUtf16(item.ItemName), u"Северная");

  int32_t values[5] = {};
  // The sizes are given in bytes: 16 bytes hold seven characters and the terminator, and the
  // name's 8 bytes hold three. Longer texts are cut to fit and the call still returns 1.
  char16_t path[8];
  char16_t name[4];
  std::memset(path, 0x55, sizeof path);
  ASSERT_EQ(alsGetItemValueUn(atlas_, work_, values, path, sizeof path, name, sizeof name), 1);
  EXPECT_EQ(std::u16string(path), U(dir_.file("maps/n.map")).substr(0, 7));
  EXPECT_EQ(std::u16string(name), u"Сев");
  EXPECT_EQ(values[1], 50000);
  // The array of numbers is required, unlike the text buffers: without it the call returns 0.
  EXPECT_EQ(alsGetItemValueUn(atlas_, work_, nullptr, path, sizeof path, nullptr, 0), 0);
  EXPECT_EQ(alsGetItemValue(atlas_, work_, nullptr), 0);
  EXPECT_EQ(alsGetItemValue(atlas_, 0, &item), 0);
}

// An atlas made elsewhere joins the folders of its stored paths with '\':
// the paths the atlas gives back use '/' only.
TEST_F(AtlasItems, StoredPathsComeBackWithThePlatformSeparator) {
  Add("ATLASUTM", {{kAlsPath, u"maps\\north\\n.map"}, {kAlsTiles, u"tiles\\n"}, {32801, u"9"}});
  ASSERT_EQ(alsSeekItem(atlas_, work_, 9, 0), 1);
  const std::string item = dir_.file("maps/north/n.map");
  int32_t values[5] = {};
  char16_t path[1024] = {};
  ASSERT_EQ(alsGetItemValueUn(atlas_, work_, values, path, sizeof path, nullptr, 0), 1);
  EXPECT_EQ(std::u16string(path), U(item));
  ALSITEM record{};
  ASSERT_EQ(alsGetItemValue(atlas_, work_, &record), 1);
  EXPECT_EQ(std::string(record.Name), item);
  char16_t tiles[260] = {};
  // The tile path is found by the identifier alone, without a work object.
  ASSERT_NE(alsGetPathTileByIdentUn(atlas_, 9, tiles), 0);
  EXPECT_EQ(std::u16string(tiles), U(dir_.file("tiles/n")));
  // The path with '/' also finds the object whose stored path uses '\', so callers can pass back
  // what the atlas gave them.
  ASSERT_EQ(alsSeekItemByNameUn(atlas_, work_, U(item).c_str(), 0), 1);
  EXPECT_EQ(mapObjectKey(work_), 1);
}

TEST_F(AtlasItems, UserSettingsCopyReplacesTheDestinations) {
  Add("ATLASPLAN", {{7701, u"a.map"}, {7704, u"10"}, {7708, u"Roads"}, {7709, u"old"}, {7703, u"2000"},
                    {32801, u"1"}});
  Add("ATLASPLAN", {{7701, u"b.map"}, {7705, u"5000"}, {7707, u"4"}, {7709, u"new"}, {32801, u"2"}});
  Add("ATLASPLAN", {{7701, u"c.map"}, {32801, u"3"}});
  HOBJ source = mapCreateObject(atlas_, 1, kDouble2D, 0);
  ASSERT_EQ(alsSeekItem(atlas_, source, 2, 0), 1);
  ASSERT_EQ(alsSeekItem(atlas_, work_, 1, 0), 1);
  // The destination's settings are removed before the source's are added. 7704 and 7708 vanish
  // although the source has neither, and 7709 changes from "old" to "new". Both objects change in
  // memory only, as nothing is committed.
  EXPECT_EQ(alsObjectSemanticCopy(work_, source), 1);
  EXPECT_EQ(Value(work_, 7704), u"");
  EXPECT_EQ(Value(work_, 7708), u"");
  EXPECT_EQ(AtlasNumber(work_, 7705), 5000);
  EXPECT_EQ(AtlasNumber(work_, 7707), 4);
  EXPECT_EQ(Value(work_, 7709), u"new");
  EXPECT_EQ(AtlasNumber(work_, 7703), 2000);  // not a user setting
  EXPECT_EQ(Value(work_, 7701), u"a.map");
  // From an object without settings: the destination's are removed.
  ASSERT_EQ(alsSeekItem(atlas_, source, 3, 0), 1);
  // A result of 0 means nothing was copied, not that nothing changed: the destination has still
  // lost its settings.
  EXPECT_EQ(alsObjectSemanticCopy(work_, source), 0);
  EXPECT_EQ(Value(work_, 7705), u"");
  EXPECT_EQ(Value(work_, 7709), u"");
  EXPECT_EQ(AtlasNumber(work_, 32801), 1);
  EXPECT_EQ(alsObjectSemanticCopy(work_, 0), 0);
  mapFreeObject(source);
}

// A data set stored below the atlas's folder as "sub\name": its sheets lead
// to its name with '/' only.
TEST_F(AtlasItems, SheetNamesLeadToDataSetsWithThePlatformSeparator) {
  std::filesystem::create_directories(dir_.file("sub"));
  const std::string nested = MetreMap("sub/nested.map", {"39-7"}, {{}});
  WriteBytes(dir_.file("sub/map.rsc"), ReadBytes(dir_.file("map.rsc")));
  Add("ATLASPLAN", {{kAlsPath, u"sub\\nested.map"}, {32801, u"1"}});
  HMAP atlas = Reopen();
  ASSERT_NE(atlas, 0);
  char16_t path[1024] = {};
  ASSERT_EQ(alsFindMapBySheetNameUn(atlas, u"M-39-7", path, sizeof path), 1);
  EXPECT_EQ(std::u16string(path), U(nested));
  // The test closes this handle itself, since TearDown knows only atlas_, which Reopen left at
  // zero.
  alsCloseAreaList(atlas);
}

// An atlas of two readable data sets and one missing, opened through the
// interface: its sheet index is built beside it at the first lookup, and
// each sheet leads to its data set.
TEST_F(AtlasItems, SheetNamesLeadToTheirDataSets) {
  const std::string sheets = MetreMap("sheets.map", {"37-12", "37-1", "37-2"}, {{}, {}, {}});
  const std::string other = MetreMap("other.map", {"38-5"}, {{}});
  Add("ATLASPLAN", {{7701, u"sheets.map"}, {32801, u"1"}});
  Add("ATLASPLAN", {{7701, u"sheets.map"}, {32802, u"1"}});  // a part: not indexed twice
  Add("ATLASPLAN", {{7701, u"gone.map"}, {32801, u"3"}});
  Add("ATLASPLAN", {{7701, U(other)}, {32801, u"4"}});
  // The name is kept now because atlas_ is zero after Reopen, and the index file is named after
  // it.
  const std::u16string mainName = MainName();
  HMAP atlas = Reopen();
  ASSERT_NE(atlas, 0);
  // An atlas is in the shared list from alsOpenAreaListUn until alsCloseAreaList, as the last
  // check of this test confirms.
  EXPECT_NE(AtlasList().FindItem(atlas), 0);
  const struct {
    const char16_t* sheet;
    std::string path;
  } cases[] = {{u"M-37-1", sheets}, {u"M-37-12", sheets}, {u"M-37-2", sheets}, {u"M-38-5", other}};
  for (const auto& c : cases) {
    char16_t path[1024] = {};
    ASSERT_EQ(alsFindMapBySheetNameUn(atlas, c.sheet, path, sizeof path), 1);
    EXPECT_TRUE(SameNameNoCase(std::u16string(path), U(c.path))) << c.path;
  }
  char16_t path[1024];
  EXPECT_EQ(alsFindMapBySheetNameUn(atlas, u"M-99", path, sizeof path), 0);
  // Eight bytes leave room for seven characters and the terminator, so the path is cut but the
  // lookup still succeeds.
  char ansi[8];
  ASSERT_EQ(alsFindMapBySheetName(atlas, "M-38-5", ansi, sizeof ansi), 1);
  EXPECT_EQ(std::string(ansi), other.substr(0, 7));
  const std::string index = Utf16ToUtf8(mainName) + ".shl";
  std::vector<unsigned char> bytes = ReadBytes(index);
  // The size is checked first because the counts are read at offsets 16 and 28.
  ASSERT_GE(bytes.size(), 64u);
  uint32_t counts[2];
  std::memcpy(&counts[0], bytes.data() + 16, 4);
  std::memcpy(&counts[1], bytes.data() + 28, 4);
  // Two data sets are indexed: the part repeats sheets.map and gone.map does not exist. The four
  // sheets are three from sheets.map and one from other.map.
  EXPECT_EQ(counts[0], 2u);
  EXPECT_EQ(counts[1], 4u);
  alsCloseAreaList(atlas);
  EXPECT_EQ(AtlasList().FindItem(atlas), 0);
}

TEST_F(AtlasItems, AtlasesOpenedElsewhereAreNeitherClosedNorSearched) {
  char16_t path[64];
  // The fixture made atlas_ with mapCreateSiteUn, so it is not in the list of atlases opened
  // through the interface. The lookup finds nothing, and the close below leaves the atlas open.
  EXPECT_EQ(alsFindMapBySheetNameUn(atlas_, u"M-37-1", path, sizeof path), 0);
  alsCloseAreaList(atlas_);
  EXPECT_NE(mapGetObjectCount(atlas_, 1), -1);  // still open
  EXPECT_EQ(alsOpenAreaListUn(nullptr), 0);
  EXPECT_EQ(alsOpenAreaListUn(U(dir_.file("none.sitx")).c_str()), 0);
  EXPECT_EQ(alsFindMapBySheetNameUn(0, u"M", path, sizeof path), 0);
}

TEST(AtlasAreaList, CopiesHoldRecordsOfTheirOwn) {
  TAreaList list;
  ALSITEM item{};
  for (int k = 1; k <= 300; ++k) {
    item.Ident = k;
    // Append returns the number of the new record, and numbers start from 1.
    ASSERT_EQ(list.Append(item), k);
  }
  {
    // The copies live in an inner block so that they are destroyed before the list is read again
    // below.
    TAreaList copy(list);
    TAreaList assigned;
    assigned = list;
    // If the copy shared its records, this write would show up in the original as 1000.
    copy.Item(1)->Ident = 1000;
    EXPECT_EQ(list.Item(1)->Ident, 1);
    EXPECT_EQ(assigned.Count(), 300);
    EXPECT_EQ(assigned.Item(300)->Ident, 300);
  }
  EXPECT_EQ(list.Item(300)->Ident, 300);  // the copies freed their own records
  // Numbers just outside 1 to 300 give a null pointer.
  EXPECT_EQ(list.Item(0), nullptr);
  EXPECT_EQ(list.Item(301), nullptr);
}

}  // namespace
}  // namespace kst::test
