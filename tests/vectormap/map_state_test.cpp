// The vector map's sheet locks for readers and writers, its refresh after a
// change made by another process, its registers without and with a storage,
// and the journalled change of its description.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <thread>

#include "common/map_writer.h"
#include "common/rsc_writer.h"
#include "common/test_paths.h"
#include "foundation/kst_messages.h"
#include "platform/kst_text.h"
#include "platform/kst_time.h"
#include "vectormap/kst_map.h"
#include "vectormap/kst_site.h"
#include "vectormap/kst_storage_list.h"

namespace kst {
namespace {

using test::PassportLayout;
using test::SheetObjectLayout;

// Fixture for tests on one two-sheet map. Each test gets its own scratch folder, and messages are
// switched off for its duration, with the earlier setting kept in oldMessages_ and put back
// afterwards.
class MapStateTest : public ::testing::Test {
 protected:
  void SetUp() override { oldMessages_ = SetMessageEnable(0); }
  void TearDown() override { SetMessageEnable(oldMessages_); }
  // Writes the passport harbour.sit and, beside it, the classifier under the same name the
  // passport gives, map.rsc, since a full open needs both. The two sheets, h1 and h2, carry the
  // same six objects; the last of them, for instance, gets the points 5, 1, 9, 9. Returns the
  // passport's path in UTF-16.
  std::u16string WriteMap() {
    PassportLayout l;
    l.mapName = "Harbour";
    l.rscName = "map.rsc";
    l.scale = 25000;
    l.sheets = {test::SheetFilesLayout("h1"), test::SheetFilesLayout("h2")};
    std::vector<SheetObjectLayout> objects(6);
    for (size_t i = 0; i < objects.size(); ++i) objects[i].points = {int(i), 1, int(i) + 4, 9};
    auto name = test::WriteSheetMap(dir_.path(), "harbour.sit", l, {objects, objects});
    test::WriteBytes(dir_.path() + "/map.rsc", test::SmallClassifier().Build());
    return Utf8ToUtf16(name);
  }
  // Reads the state word at byte 20 of the passport on disk, bypassing the library, so it shows
  // what another process has written even while the open map still holds the old value.
  uint32_t FileState() { return test::Get32(test::ReadBytes(dir_.file("harbour.sit")), 20); }
  test::ScratchDir dir_{"vectormap_map_state"};
  int oldMessages_ = 0;
};

TEST_F(MapStateTest, ReadersTakeWhatTheirSheetNeedsAndGiveItBack) {
  TMap closed;
  // Mode 0 means that nothing was taken. A map that was never opened answers it, and giving 0 back
  // must be harmless.
  EXPECT_EQ(closed.LockListForRead(1), 0);
  closed.UnLockListForRead(1, 0);
  auto name = WriteMap();
  TMap map;
  ASSERT_EQ(map.OpenData(name.c_str()), 1);
  TMapStorage* s = map.GetStorage();
  ASSERT_EQ(map.OpenList(1), 1);
  // A hot sheet: counted, no lock held.
  ASSERT_EQ(map.IsDataHotReady(1), 1);
  // The returned mode says what was taken and has to be handed to UnLockListForRead unchanged: -1
  // is a count only, 1 the sheet's own lock, 2 the common read lock, 0 nothing.
  int mode = map.LockListForRead(1);
  EXPECT_EQ(mode, -1);
  EXPECT_EQ(s->IsHideAdjust(), 1);
  map.UnLockListForRead(1, mode);
  EXPECT_EQ(s->IsHideAdjust(), 0);
  // A sheet whose files cannot all be held: its lock is taken.
  s->GetListStack(2)->hot = -1;
  mode = map.LockListForRead(2);
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(s->IsHideAdjust(), 1);
  // Starts as true so that the check after join passes only if the thread really ran and was
  // turned away.
  bool entered = true;
  // The attempt comes from a second thread because the lock is meant to keep other threads out.
  // TryEnter returns at once, so join cannot hang on the reader, and a lock gained by mistake is
  // left again.
  std::thread other([&] {
    entered = s->GetListStack(2)->section.TryEnter();
    if (entered) s->GetListStack(2)->section.Leave();
  });
  other.join();
  EXPECT_FALSE(entered) << "another thread waits for the reader";
  map.UnLockListForRead(2, mode);
  EXPECT_EQ(s->IsHideAdjust(), 0);
  // The no-lock flag takes nothing.
  map.SetNoLock(1);
  // Sheet 2 is still marked as not held, which gave mode 1 above, so the 0 here comes from the
  // no-lock flag alone.
  EXPECT_EQ(map.LockListForRead(2), 0);
  map.UnLockListForRead(2, 0);
  EXPECT_EQ(s->IsHideAdjust(), 0);
  map.CloseData();

  // While the common read buffer is in use, readers of all maps take turns.
  InitCommonDataBuffer();
  // Opened after InitCommonDataBuffer, so that its storage has the common buffer. That buffer is
  // what turns the mode for sheet 1 from -1 into 2.
  TMap common;
  ASSERT_EQ(common.OpenData(name.c_str()), 1);
  ASSERT_NE(common.GetStorage()->GetCommonBuffer(), nullptr);
  mode = common.LockListForRead(1);
  EXPECT_EQ(mode, 2);
  // The lock tried here belongs to the storage list and not to one storage, which is why a single
  // reader holds up the readers of every map that uses the buffer.
  std::thread reader([&] {
    entered = StorageList().CommonReadLock().TryEnter();
    if (entered) StorageList().CommonReadLock().Leave();
  });
  reader.join();
  EXPECT_FALSE(entered);
  common.UnLockListForRead(1, mode);
  EXPECT_EQ(common.GetStorage()->IsHideAdjust(), 0);
  // entered is false from the check before, so only a successful TryEnter can make it true: the
  // unlock with mode 2 has released the common lock.
  std::thread after([&] {
    entered = StorageList().CommonReadLock().TryEnter();
    if (entered) StorageList().CommonReadLock().Leave();
  });
  after.join();
  EXPECT_TRUE(entered);
  common.CloseData();
  EXPECT_EQ(IsCommonDataBuffer(), 0) << "the buffer goes with its last user";
}

TEST_F(MapStateTest, MapNoticesAndReloadsWhatAnotherProcessChanged) {
  auto name = WriteMap();
  TMap map;
  ASSERT_EQ(map.OpenData(name.c_str()), 1);
  ASSERT_EQ(map.OpenList(1), 1);
  EXPECT_EQ(map.AdjustData(), 0) << "nothing changed";
  // Changes sheet 1 and the map in a child process and waits for it to end, so the file is
  // complete when the lambda returns. The result tells where it stopped: 0 for success, 1 when the
  // open failed, 2 when an update failed, 100 when the child did not exit normally.
  auto change = [&] {
    pid_t child = fork();
    if (child == 0) {
      TMap other;
      // The child leaves with _exit on every path. A plain return or exit would run the rest of
      // the test, or the exit handlers inherited from the parent, a second time.
      if (other.OpenData(name.c_str()) != 1) _exit(1);
      if (!other.UpdateSheetMode(1) || !other.UpdateMode()) _exit(2);
      other.CloseData();
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
  };
  ASSERT_EQ(change(), 0);
  // The open map does not follow the file by itself: until AdjustData is called its state stays
  // behind. AdjustData answers -1 when it has reloaded and 0 when it has done nothing.
  EXPECT_NE(static_cast<uint32_t>(map.MapState()), FileState());
  EXPECT_EQ(map.AdjustData(), -1);
  EXPECT_EQ(static_cast<uint32_t>(map.MapState()), FileState());
  EXPECT_EQ(map.GetStorage()->GetListDesc(1)->ChangeCounter, 1) << "the other writer's sheet record";
  EXPECT_EQ(map.AdjustData(), 0);

  // With a reader inside, the refresh waits about a second and gives up.
  ASSERT_EQ(change(), 0);
  // The reader is taken after the change and before the refresh, so AdjustData has something to
  // load but may not replace data that is being read.
  int mode = map.LockListForRead(1);
  uint32_t start = GetTickCount();
  EXPECT_EQ(map.AdjustData(), 0);
  // The limit of 900 leaves room below a full second for the clock's steps. The unsigned
  // difference stays right when the tick count wraps: from 0xFFFFFF00 to 0x300 it gives 0x400, or
  // 1024.
  EXPECT_GE(GetTickCount() - start, 900u);
  map.UnLockListForRead(1, mode);
  // Giving up has not lost the change: the state still differs from the file, so the first call
  // after the reader has left reloads it.
  EXPECT_EQ(map.AdjustData(), -1);
  EXPECT_EQ(static_cast<uint32_t>(map.MapState()), FileState());
}

TEST_F(MapStateTest, RegistersWithoutAndWithAStorage) {
  // Without a storage the map answers from a register of its own, which MapRegister can fill.
  TMap bare;
  EXPECT_EQ(bare.GetPrecision(), 1);
  EXPECT_EQ(bare.GetPrecisionType(), 1);
  MAPREGISTEREX reg{};
  reg.Length = 200;
  reg.Scale = 50000;
  EXPECT_EQ(bare.MapRegister(&reg), 0) << "only a register of 208 bytes";
  reg.Length = 208;
  EXPECT_EQ(bare.MapRegister(&reg), 1);
  EXPECT_EQ(bare.Scale(), 50000);
  LISTREGISTER sheet{};
  // Preset to a wrong value to show that ListToRegister clears the sheet register and sets its
  // length even though the map has no sheets.
  sheet.Flag1 = 9;
  EXPECT_EQ(bare.ListToRegister(&reg, &sheet, nullptr, 1), 1);
  EXPECT_EQ(sheet.Length, 544);
  EXPECT_EQ(sheet.Flag1, 0);

  auto name = WriteMap();
  TMap map;
  ASSERT_EQ(map.OpenData(name.c_str()), 1);
  EXPECT_EQ(map.Scale(), 25000);
  // Compared with the count after the change, so the test does not depend on how many records the
  // log already holds.
  int before = map.ActionCount();
  // A change of the description is saved and journalled.
  MAPREGISTEREX changed = *map.GetMapRegister();
  // The edits go into a copy; the map's own register must change only through UpdateMapInfo, which
  // also writes the journal record.
  changed.AxisMeridian = 0.75;
  changed.MapType = 8;
  ASSERT_EQ(map.UpdateMapInfo(&changed, nullptr, nullptr, u"Гавань", 1, nullptr, nullptr, 0, nullptr, 0), 1);
  EXPECT_EQ(map.AxisMeridian(), 0.75);
  EXPECT_EQ(map.MapType(), 8);
  ASSERT_EQ(map.ActionCount(), before + 1);
  ACTIONHEAD head{};
  ASSERT_GT(map.ReadAction(before + 1, &head), 0);
  EXPECT_EQ(head.Type, kActionMapInfo);
  EXPECT_EQ(map.GetStorage()->IsDirty(), 0) << "saved";
  map.CloseData();
  TMap info;
  TMapRegister described;
  // The number picks the sheet whose description is returned: 2 gives M-h2, while 3 lies past the
  // last sheet and gives 0. In both cases the map that was asked keeps no storage open.
  EXPECT_EQ(info.GetMapInfoByName(name.c_str(), 2, &described), 6);
  EXPECT_EQ(described.AxisMeridian, 0.75);
  EXPECT_STREQ(described.List.Nomenclature, "M-h2");
  EXPECT_EQ(info.GetMapInfoByName(name.c_str(), 3, &described), 0);
  EXPECT_EQ(info.GetStorage(), nullptr) << "closed again";
  TMap again;
  ASSERT_EQ(again.OpenData(name.c_str()), 1);
  // The map that made the change was closed before, so the values seen here have come back from
  // the file.
  EXPECT_EQ(again.AxisMeridian(), 0.75);
  EXPECT_EQ(std::u16string(again.GetStorage()->MainName()), u"Гавань");
}

}  // namespace
}  // namespace kst

namespace kst {
namespace {

// Fixture for maps whose sheets are chosen by each test, given as pairs of nomenclature and name.
class MapServicesTest : public ::testing::Test {
 protected:
  void SetUp() override { oldMessages_ = SetMessageEnable(0); }
  void TearDown() override { SetMessageEnable(oldMessages_); }
  // Every call writes the same sheets.sit, so a map opened from an earlier call has to be closed
  // first. Sheet files are numbered from 1, s1, s2 and so on, with two objects each.
  std::u16string WriteMap(const std::vector<std::pair<std::string, std::string>>& sheets) {
    test::PassportLayout l;
    l.mapName = "Sheets";
    l.rscName = "map.rsc";
    std::vector<std::vector<test::SheetObjectLayout>> objects;
    for (size_t i = 0; i < sheets.size(); ++i) {
      auto s = test::SheetFilesLayout("s" + std::to_string(i + 1));
      s.nomenclature = sheets[i].first;
      s.name = sheets[i].second;
      // The wide texts are emptied so that the lookups have only the narrow nomenclature and name
      // to work with.
      s.wideNomenclature = s.wideName = "";
      l.sheets.push_back(s);
      objects.push_back(std::vector<test::SheetObjectLayout>(2));
      for (auto& o : objects.back()) o.points = {1, 1, 2, 2};
      // Index 1 is object number 2, the number GetListFrameNumber is later expected to return for
      // this sheet.
      if (sheets[i].second == "Middle") objects.back()[1].code = 15;  // its frame object
    }
    auto name = test::WriteSheetMap(dir_.path(), "sheets.sit", l, objects);
    test::WriteBytes(dir_.path() + "/map.rsc", test::SmallClassifier().Build());
    return Utf8ToUtf16(name);
  }
  test::ScratchDir dir_{"vectormap_map_services"};
  int oldMessages_ = 0;
};

TEST_F(MapServicesTest, SheetsAreFoundByNomenclatureAndName) {
  TMap one;
  ASSERT_EQ(one.OpenData(WriteMap({{"N-1", "Alone"}}).c_str()), 1);
  EXPECT_EQ(one.GetListNumberBySheetName(u"alone"), 1);
  one.CloseData();
  TMap map;
  ASSERT_EQ(map.OpenData(WriteMap({{"0.M-37-1  ", "North"}, {"0.0.5", "Middle"}, {"M-37-1", "North"}}).c_str()), 1);
  EXPECT_EQ(map.GetListNumberBySheetName(u"NORTH"), 1) << "the first sheet of that name";
  EXPECT_EQ(map.GetListNumberBySheetName(u"Nort"), 0);
  // Sheets 1 and 3 both match, the first through its "0." prefix and with its trailing blanks
  // ignored. The search runs backwards, so 3 wins; once sheet 3 is renamed, the same text leads to
  // sheet 1.
  EXPECT_EQ(map.SeekListByName(u"M-37-1 "), 3) << "from the last sheet";
  map.Nomenclature("M-38-1", 3);
  EXPECT_EQ(map.SeekListByName(u"m-37-1"), 1) << "0. and the name";
  // Taking one "0." off "0.0.5" would leave "0.5", yet that is no match: this sheet is found only
  // by its whole nomenclature.
  EXPECT_EQ(map.SeekListByName(u"0.5"), 0);
  EXPECT_EQ(map.SeekListByName(u"0.0.5"), 2);
  // Blanks at the end are cut when a nomenclature is stored, those at the front are kept.
  EXPECT_EQ(map.Nomenclature("  padded   ", 2), 1);
  EXPECT_STREQ(map.Nomenclature(2), "  padded");
  char16_t name[8];
  // The size is in bytes. "Middle" with its closing zero takes 7 * 2 = 14, and a buffer of just 14
  // is still refused; the 16 bytes of the whole array are accepted.
  EXPECT_EQ(map.GetSheetName(2, name, 14), 0);
  ASSERT_EQ(map.GetSheetName(2, name, sizeof name), 1);
  EXPECT_EQ(std::u16string(name), u"Middle");
  int32_t heads = 0, metric = 0, semantics = -1, graphics = -1;
  ASSERT_EQ(map.GetStorage()->GetSheetFilesLength(1, &heads, &metric, &semantics, nullptr), 1);
  EXPECT_EQ(heads, 48 * 3) << "the zero head and two objects";
  EXPECT_GT(metric, 0);
  EXPECT_GE(semantics, 0);
  EXPECT_EQ(map.GetStorage()->GetSheetFilesLength(9, &heads, nullptr, nullptr, &graphics), 0);
  EXPECT_EQ(map.GetStorage()->UpdateObjectCount(1), 0);
  EXPECT_EQ(map.GetListDesc(1)->RecordCount, 2);
  EXPECT_EQ(map.GetObjectCount(1), 2);
  EXPECT_EQ(map.GetObjectCount(), 6);
  EXPECT_EQ(map.GetObjectCount(4), 0);
  // A second parameter of 0 is not kept: it reads back as 298.257, while the axis stays as given.
  ELLIPSOIDPARAM flat{6378245, 0};
  map.SetEllipsoidParameters(&flat);
  EXPECT_EQ(map.Eccentricity(), 298.257);
  EXPECT_EQ(map.BigAxis(), 6378245);
  TMap closed;
  EXPECT_EQ(closed.BigAxis(), 6378137.0);
  EXPECT_STREQ(closed.Nomenclature(1), "");

  // Objects by key, and the frame object of a sheet.
  uint32_t key = test::Get32(std::vector<unsigned char>(map.GetHead(2, 1), map.GetHead(2, 1) + 48), 28);
  // The key was read from byte 28 of the head of object 2, so the search must lead back to number
  // 2. An unknown key, or sheet 0, gives 0.
  EXPECT_EQ(map.SeekObjectInList(1, key, 0), 2);
  EXPECT_EQ(map.SeekObjectInList(1, 999999, 0), 0);
  EXPECT_EQ(map.SeekObjectInList(0, key, 0), 0);
  EXPECT_EQ(map.GetListFrameNumber(1, nullptr), 0);
  EXPECT_EQ(map.GetListDesc(1)->FrameObject, -1) << "none, remembered";
  EXPECT_EQ(map.GetFrameDesc(1), nullptr);
  char* frame = nullptr;
  EXPECT_EQ(map.GetListFrameNumber(2, &frame), 2);
  EXPECT_EQ(frame, map.GetHead(2, 2));
  EXPECT_EQ(map.GetListDesc(2)->FrameObject, 2);

  // A file error of a sheet is reported once.
  map.ShowError(1, 60003, "SEM");
  uint32_t bits = map.GetListDesc(1)->ErrorBits;
  EXPECT_EQ(bits, 1u << 13);
  map.ShowError(1, 60003, "SEM");
  EXPECT_EQ(map.GetListDesc(1)->ErrorBits, bits);
  map.ShowError(1, 60011, "DAT");
  EXPECT_EQ(map.GetListDesc(1)->ErrorBits & 1u, 1u) << "an unnamed code silences the sheet";
  // The order matters: the code before has set bit 0, and from then on a named error such as this
  // one no longer adds its own bit.
  map.ShowError(1, 60005, "HDR");
  EXPECT_EQ(map.GetListDesc(1)->ErrorBits & (1u << 7), 0u);
}

TEST_F(MapServicesTest, FlagsAndUnitsOfMapsAndUserMaps) {
  TMap closed;
  EXPECT_EQ(closed.IsOpen(), 0);
  EXPECT_EQ(closed.ActionCount(), 0);
  EXPECT_STREQ(closed.ActionTaskName(), "");
  EXPECT_EQ(closed.IsMapLocal(), 1);
  EXPECT_EQ(closed.IsRealPlace(), 1);
  EXPECT_EQ(closed.AccessMode(0), 0u);
  // The value is clamped to 0..100 and the clamped one is returned: 150 becomes 100, -5 becomes 0.
  // IsTransparent is 0 at the upper end and 1 at the lower.
  EXPECT_EQ(closed.SetTransparent(150), 100);
  EXPECT_EQ(closed.IsTransparent(), 0);
  EXPECT_EQ(closed.SetTransparent(-5), 0);
  EXPECT_EQ(closed.IsTransparent(), 1);
  TMap map;
  ASSERT_EQ(map.OpenData(WriteMap({{"N-1", "One"}}).c_str()), 1);
  EXPECT_EQ(map.IsOpen(), 1);
  EXPECT_EQ(map.IsWrite(), 1);
  EXPECT_EQ(map.AccessMode(0), 0xC0000000u);
  EXPECT_EQ(map.AccessMode(0x40000000u), 0x40000000u);
  map.AccessMode(0);
  map.HideObject(5, 1);
  EXPECT_EQ(map.GetHideObjectNumber(), 5);
  map.UnhideObject();
  EXPECT_EQ(map.GetHideObjectList(), 0);
  TSite site;
  // With no map behind it the site converts one to one, so negative and fractional distances come
  // back unchanged.
  EXPECT_EQ(site.Dis2MetX(-3), -3);
  EXPECT_EQ(site.Dis2MetX(-3.5), -3.5);
  EXPECT_EQ(site.GetMetInDis(), 1.0);
  EXPECT_EQ(site.Dis2MetSquare(7.0), 7.0);
}

}  // namespace
}  // namespace kst
