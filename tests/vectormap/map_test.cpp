// The vector map: opening with its classifier, sharing of storages and
// classifiers, linking, closing, sheets opened on first use and objects
// read through the map.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "classifier/kst_rsc_list.h"
#include "common/map_writer.h"
#include "common/rsc_writer.h"
#include "common/test_paths.h"
#include "foundation/kst_folders.h"
#include "foundation/kst_messages.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"
#include "vectormap/kst_map.h"
#include "vectormap/kst_storage_list.h"

namespace kst {
namespace {

using test::PassportLayout;
using test::SheetObjectLayout;

class MapTest : public ::testing::Test {
 protected:
  void SetUp() override { oldMessages_ = SetMessageEnable(0); }
  // The common classifier folder is a process-wide setting that ClassifierLookup changes; left in
  // place, it would let later tests find classifiers there.
  void TearDown() override {
    SetMessageEnable(oldMessages_);
    SetCommonRscFolderUn(u"");
  }

  // A map of two sheets; its classifier is written under rscFile into
  // rscFolder (empty: beside the passport; nothing when rscFolder is "-").
  std::u16string WriteMap(const std::string& rscFolder = "", const std::string& rscFile = "map.rsc") {
    PassportLayout l;
    l.mapName = "Town";
    l.rscName = rscFile;
    l.scale = 10000;
    l.ellipsoid = 9;  // its parameters are left for the map to complete
    l.sheets = {test::SheetFilesLayout("t1"), test::SheetFilesLayout("t2")};
    std::vector<SheetObjectLayout> objects(12);
    for (size_t i = 0; i < objects.size(); ++i) {
      objects[i].points = {int(i), 1, int(i) + 4, 9};
      objects[i].semantics = test::SemanticsRecord(24);
    }
    // Built from the same objects as both sheets, so it holds the bytes and record offsets that
    // the map's answers can be compared with.
    image_ = test::BuildSheetFiles(objects);
    auto name = test::WriteSheetMap(dir_.path(), "town.sit", l, {objects, objects});
    if (rscFolder != "-")
      test::WriteBytes((rscFolder.empty() ? dir_.path() : rscFolder) + "/" + rscFile, test::SmallClassifier().Build());
    return Utf8ToUtf16(name);
  }

  test::ScratchDir dir_{"vectormap_map"};
  test::SheetFilesImage image_;
  int oldMessages_ = 0;
};

TEST_F(MapTest, OpenDataWithoutNameFails) {
  TMap map;
  // Both ways of opening refuse a null name with the same error, 60040, and the unopened map then
  // answers lookups with null or 0 instead of failing.
  EXPECT_EQ(map.OpenData(static_cast<const char16_t*>(nullptr)), 0);
  EXPECT_EQ(map.GetMapError(), 60040);
  EXPECT_EQ(map.OpenDataInfo(nullptr), 0);
  EXPECT_EQ(map.GetMapError(), 60040);
  EXPECT_EQ(map.GetHead(1, 1), nullptr);
  EXPECT_EQ(map.IsOpenList(1), 0);
}

TEST_F(MapTest, OpensWithItsClassifierAndReadsObjects) {
  auto name = WriteMap();
  TMap map;
  ASSERT_EQ(map.OpenData(name.c_str()), 1);
  ASSERT_NE(map.GetStorage(), nullptr);
  EXPECT_GT(map.GetRscIdent(), 0);
  EXPECT_EQ(map.GetStorage()->GetRscIdent(), map.GetRscIdent());
  EXPECT_TRUE(map.GetResource()->IsActive());
  EXPECT_EQ(map.Count(), 2);
  char16_t rsc[256];
  ASSERT_EQ(map.GetRscFileName(rsc, sizeof rsc), 1);
  EXPECT_TRUE(Utf16ToUtf8(rsc).ends_with("/map.rsc")) << Utf16ToUtf8(rsc);
  EXPECT_FALSE(map.BaseColors().empty());

  // Nothing has touched a sheet so far, and the call itself opens sheet 2. That makes sheet 2 the
  // preloaded one, so it has to come before the reads from sheet 1 below.
  EXPECT_EQ(map.IsOpenList(2), 1);
  EXPECT_EQ(map.GetStorage()->GetListStack(2)->hot, 1) << "the first sheet opened is preloaded";
  EXPECT_EQ(map.GetFirstObjectNumber(2), 1);
  EXPECT_EQ(map.GetLastObjectNumber(2), 12);
  // Object numbers start at 1 and the offsets in image_ at 0, hence n - 1 in the comparisons.
  for (int n = 1; n <= 12; ++n) {
    // The head is the way to the rest of an object: the metric, semantics and graphics are all
    // asked for with this pointer. The objects were written without graphics, so GetDraw gives
    // null.
    const char* head = map.GetHead(n, 1);
    ASSERT_NE(head, nullptr);
    const char* metric = map.GetData(head, 1);
    ASSERT_NE(metric, nullptr);
    EXPECT_EQ(std::memcmp(metric, image_.metric.data() + image_.metricAt[n - 1], 32), 0);
    const char* sem = map.GetSemn(head, 1);
    ASSERT_NE(sem, nullptr);
    EXPECT_EQ(std::memcmp(sem, image_.semantics.data() + image_.semanticsAt[n - 1], 24), 0);
    EXPECT_EQ(map.GetDraw(head, 1), nullptr);
  }
  EXPECT_NE(map.GetLastObject(1), nullptr);
  map.CloseData();
  EXPECT_EQ(map.GetStorage(), nullptr);
  EXPECT_EQ(map.GetRscIdent(), 0);
  // The only user has gone, so the storage must have left the shared list as well.
  EXPECT_EQ(StorageList().ItemByName(name.c_str()), 0);
}

// The classifier is looked for beside the map, then in the common
// classifier folder, then in the host program's folder; without one only
// the description can be opened.
TEST_F(MapTest, ClassifierLookup) {
  test::ScratchDir common{"vectormap_common_rsc"};
  const std::string host = Utf16ToUtf8(ShellFolderUn());
  // One round of the lookup: where the classifier is written, its file name, whether that folder
  // is made the common one, and the result expected from OpenData. The file names differ, so a
  // classifier left by one round cannot satisfy the next.
  struct Case {
    std::string folder, file;
    bool setCommon;
    int full;
  } cases[] = {
      {"", "beside.rsc", false, 1},
      {common.path(), "common.rsc", true, 1},
      {host, "kst_map_test_host.rsc", false, 1},
      {"-", "missing.rsc", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    auto name = WriteMap(c.folder, c.file);
    // Set in every round, to the empty name when unused, so the folder from the second case does
    // not carry over into the later ones.
    SetCommonRscFolderUn(c.setCommon ? Utf8ToUtf16(common.path()).c_str() : u"");
    // Taken before the open, to be compared with the file after a refusal.
    const auto before = test::ReadBytes(Utf16ToUtf8(name));
    TMap map;
    EXPECT_EQ(map.OpenData(name.c_str()), c.full);
    if (c.full) {
      char16_t rsc[512];
      ASSERT_EQ(map.GetRscFileName(rsc, sizeof rsc), 1);
      EXPECT_TRUE(Utf16ToUtf8(rsc).ends_with(c.file)) << Utf16ToUtf8(rsc);
    } else {
      EXPECT_EQ(map.GetMapError(), 60006);
      EXPECT_EQ(map.GetStorage(), nullptr);
      // A refused open writes nothing back into the passport.
      EXPECT_EQ(test::ReadBytes(Utf16ToUtf8(name)), before);
    }
    // Closed first so that the description below is opened by itself and not through a storage
    // this map still holds.
    map.CloseData();
    TMap info;
    EXPECT_EQ(info.OpenDataInfo(name.c_str()), 1);
    EXPECT_NE(info.GetStorage(), nullptr);
    char16_t buffer[512];
    // The name comes from the passport, so it is given even in the last case, where the classifier
    // does not exist.
    TMap probe;
    ASSERT_EQ(probe.GetRscNameByName(name.c_str(), buffer, sizeof buffer), 1);
    EXPECT_TRUE(Utf16ToUtf8(buffer).ends_with(c.file));
    // The host program's folder lies outside the scratch folders, so the file put there has to be
    // removed by hand.
    if (c.folder == host) std::remove((host + "/" + c.file).c_str());
  }
}

// A passport made elsewhere may name its classifier in a folder joined with
// '\': the classifier is found there, and its name is given with '/' only,
// also when only the description is open.
TEST_F(MapTest, ClassifierNamedWithABackslashIsGivenWithTheSlash) {
  // WriteMap is told to write no classifier, because the file has to go into a subfolder that is
  // created only afterwards.
  auto name = WriteMap("-", "rsc\\town.rsc");
  std::filesystem::create_directories(dir_.file("rsc"));
  test::WriteBytes(dir_.file("rsc/town.rsc"), test::SmallClassifier().Build());
  TMap map;
  ASSERT_EQ(map.OpenData(name.c_str()), 1);
  char16_t rsc[512];
  ASSERT_EQ(map.GetRscFileName(rsc, sizeof rsc), 1);
  EXPECT_EQ(std::u16string(rsc), Utf8ToUtf16(dir_.file("rsc/town.rsc")));
  map.CloseData();
  // With the classifier gone, a description-only open can give just the name from the passport:
  // relative, "rsc/town.rsc", where the full open gave the whole path.
  std::remove(dir_.file("rsc/town.rsc").c_str());
  TMap info;
  ASSERT_EQ(info.OpenDataInfo(name.c_str()), 1);
  ASSERT_EQ(info.GetRscFileName(rsc, sizeof rsc), 1);
  EXPECT_EQ(std::u16string(rsc), u"rsc/town.rsc");
}

TEST_F(MapTest, TwoMapsShareOneStorageAndClassifier) {
  auto name = WriteMap();
  TMap first, second;
  ASSERT_EQ(first.OpenData(name.c_str()), 1);
  ASSERT_EQ(second.OpenData(name.c_str()), 1);
  EXPECT_EQ(first.GetStorage(), second.GetStorage());
  EXPECT_EQ(first.GetRscIdent(), second.GetRscIdent());
  // The shared storage's log records one writer; the other map is one more
  // user.
  EXPECT_EQ(first.GetActionUserCount(), 1);
  EXPECT_EQ(first.GetUserCount(), 2);
  EXPECT_EQ(StorageList().GetReferCount(first.GetStorage()), 2);
  // Closing one of the two maps only lowers the count from 2 to 1. The storage and classifier must
  // stay usable for the other, which the reads below check.
  first.CloseData();
  EXPECT_EQ(second.GetUserCount(), 1);
  EXPECT_NE(second.GetHead(5, 2), nullptr);
  EXPECT_TRUE(second.GetResource()->IsActive());
}

TEST_F(MapTest, LinkedMapLeavesTheSourceOpen) {
  auto name = WriteMap();
  TMap source;
  ASSERT_EQ(source.OpenData(name.c_str()), 1);
  {
    TMap linked;
    EXPECT_EQ(linked.LinkStorage(nullptr), 0);
    ASSERT_EQ(linked.LinkStorage(&source), 1);
    EXPECT_EQ(linked.GetStorage(), source.GetStorage());
    EXPECT_NE(linked.GetHead(1, 1), nullptr);
    // A linked map gives back only its own use of the storage. After the block the count is 1
    // again, and the source still has its classifier and objects.
    linked.CloseData();
    EXPECT_EQ(linked.GetStorage(), nullptr);
  }
  EXPECT_EQ(StorageList().GetReferCount(source.GetStorage()), 1);
  EXPECT_NE(RscList().Item(source.GetRscIdent()), nullptr);
  EXPECT_NE(source.GetHead(12, 1), nullptr);
}

TEST_F(MapTest, ChangeRscNeedsAnEditableMap) {
  auto name = WriteMap();
  test::WriteBytes(dir_.file("other.rsc"), test::SmallClassifier().Build());
  const std::u16string other = Utf8ToUtf16(dir_.file("other.rsc"));
  {
    TMap reader;
    // Opened with read access only, so ChangeRsc is refused and the classifier in use stays the
    // same.
    ASSERT_EQ(reader.OpenData(name.c_str(), 0x80000000u), 1);
    const int before = reader.GetRscIdent();
    EXPECT_EQ(reader.ChangeRsc(other.c_str()), 0);
    EXPECT_EQ(reader.GetRscIdent(), before);
  }
  // Opened after the block above has ended, so this map does not share a storage with the
  // read-only one.
  TMap writer;
  ASSERT_EQ(writer.OpenData(name.c_str()), 1);
  EXPECT_EQ(writer.ChangeRsc(nullptr), 0);
  EXPECT_EQ(writer.ChangeRsc(other.c_str()), 1);
  char16_t rsc[512];
  ASSERT_EQ(writer.GetRscFileName(rsc, sizeof rsc), 1);
  EXPECT_TRUE(Utf16ToUtf8(rsc).ends_with("/other.rsc"));
  // The storage keeps the bare file name, while GetRscFileName gives the path.
  EXPECT_STREQ(writer.GetStorage()->GetRscName(), "other.rsc");
}

TEST_F(MapTest, SheetWithoutSignatureIsReportedOnce) {
  auto name = WriteMap();
  auto passport = test::ReadBytes(dir_.file("town.sit"));
  // Sheet 1's record starts at byte 848 and the next one 1728 bytes later, so the byte cleared is
  // 2576.
  passport[848 + 1728] = 0;  // sheet 2's signature
  test::WriteBytes(dir_.file("town.sit"), passport);
  TMap map;
  // The damaged sheet does not stop the map from opening. It is refused only when opened itself,
  // and sheet 1 stays usable.
  ASSERT_EQ(map.OpenData(name.c_str()), 1);
  EXPECT_EQ(map.OpenList(2), 0);
  EXPECT_EQ(map.GetStorage()->GetListDesc(2)->ErrorBits & 0x08, 0x08u);
  // Sheet numbers run from 1 to 2 here; those on either side are refused in the same way.
  EXPECT_EQ(map.OpenList(3), 0);
  EXPECT_EQ(map.OpenList(0), 0);
  EXPECT_EQ(map.OpenList(1), 1);
  EXPECT_EQ(map.GetHead(1, 2), nullptr);
}

TEST_F(MapTest, PaletteByNumber) {
  auto name = WriteMap();
  test::RscFileLayout rsc = test::SmallClassifier();
  rsc.colourCount = 16;
  rsc.palettes.resize(1);
  rsc.palettes[0].colors.assign(16, 0x00112233u);
  rsc.palettes.push_back({std::vector<uint32_t>(16, 0x00445566u), "night"});
  // Replaces the classifier WriteMap has just written, and must do so before the open, which takes
  // the colours from the first palette.
  test::WriteBytes(dir_.path() + "/map.rsc", rsc.Build());
  TMap map;
  ASSERT_EQ(map.OpenData(name.c_str()), 1);
  ASSERT_EQ(map.BaseColors().size(), 16u);
  EXPECT_EQ(map.BaseColors()[0], 0x00112233u);
  // 0 means that the map's colours equal those of the palette it has selected.
  EXPECT_EQ(map.IsPaletteUnique(), 0);

  // Numbers the classifier lacks leave the colours as they are.
  for (int n : {0, -1, 3}) {
    // The classifier has two palettes, so 3 is the first number too high. A refused number changes
    // neither the colours nor the selection.
    EXPECT_EQ(map.SetPaletteByNumber(n), 0) << n;
    EXPECT_EQ(map.BaseColors()[0], 0x00112233u) << n;
    EXPECT_EQ(map.GetPaletteNumber(), 1) << n;
  }
  ASSERT_EQ(map.SetPaletteByNumber(2), 1);
  EXPECT_EQ(map.GetPaletteNumber(), 2);
  ASSERT_EQ(map.BaseColors().size(), 16u);
  EXPECT_EQ(map.BaseColors()[15], 0x00445566u);
  EXPECT_EQ(map.IsPaletteUnique(), 0);
  // The first palette's colours differ from the second palette's.
  map.RestoreColors();
  EXPECT_NE(map.IsPaletteUnique(), 0);
}

}  // namespace
}  // namespace kst
