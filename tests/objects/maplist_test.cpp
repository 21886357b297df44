// Temporary sheet copies filled object by object and written back over
// their source sheet, whole or not at all; sheets copied between maps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "common/edit_map.h"
#include "common/test_paths.h"
#include "foundation/kst_messages.h"
#include "objects/kst_maplist.h"
#include "objects/kst_objinfo.h"
#include "objects/kst_objmap.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"
#include "platform/kst_window.h"
#include "vectormap/kst_map.h"

namespace kst {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

// The metric records of a sheet's live objects, in number order.
// The files of the list that exist.
std::vector<std::u16string> Existing(const std::vector<std::u16string>& files) {
  // The storage may name files that were not written, so callers filter its list first. A later
  // check that a file has gone, or is still there, then speaks of a file that really existed.
  std::vector<std::u16string> out;
  for (const auto& f : files)
    if (FileExists(f)) out.push_back(f);
  return out;
}

// The plane points (to the millimetre) of a sheet's live objects.
std::vector<std::vector<std::pair<long long, long long>>> Points(TMap& map, int sheet) {
  // Rounding to whole millimetres lets the nested vectors be compared with ==, where plain doubles
  // could differ in the last bits. A coordinate of 12.3456 becomes 12346. Just the points of
  // subject 0 are read.
  std::vector<std::vector<std::pair<long long, long long>>> out;
  TObjectInfo info;
  for (int i = 1; i <= map.GetObjectCount(sheet); ++i) {
    // Deleted objects leave no gap in the result, so a position in it equals object number minus
    // one only while nothing on the sheet is deleted.
    if (!info.Object(&map, sheet, i) || info.Desc().Cancel()) continue;
    std::vector<std::pair<long long, long long>> points;
    for (int k = 1; k <= info.Metric().SubjectPointCount(0); ++k) {
      DOUBLEPOINT p{};
      info.GetPlanePoint(p, k, 0);
      points.push_back({std::llround(p.X * 1000), std::llround(p.Y * 1000)});
    }
    out.push_back(points);
  }
  return out;
}

// The records are copied byte for byte, so a result taken before a write-back can still be
// compared after the sheet has been replaced or the map closed. Objects without a head or a metric
// are left out, which means the size may be below GetObjectCount.
std::vector<Bytes> Metrics(TMap& map, int sheet) {
  std::vector<Bytes> out;
  const int count = map.GetObjectCount(sheet);
  for (int i = 1; i <= count; ++i) {
    const char* head = map.GetHead(i, sheet);
    if (!head || (reinterpret_cast<const FVSPR*>(head)->State & kStateCancel)) continue;
    const char* metric = map.GetData(head, sheet);
    if (!metric) continue;
    // The record's own length stands in its bytes 4 to 7 and counts from the start of the record,
    // so metric + length is its end. It is copied out with memcpy because a char pointer promises
    // no alignment.
    uint32_t length = 0;
    std::memcpy(&length, metric + 4, 4);
    out.emplace_back(metric, metric + length);
  }
  return out;
}

// Fixture around map_, the source sheet of the temporary copies. Open writes the files and sets
// name_ and folder_, and Reopen and SheetFiles rely on that, so a test calls Open first. Messages
// are off during a test and the earlier setting is put back afterwards.
class TempListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    oldMessages_ = SetMessageEnable(0);
    InstallVectorMapServices();
  }
  // The write fault is cleared first: a failed ASSERT may leave a test while one is armed, and
  // closing the map or the next test would then run into it.
  void TearDown() override {
    ClearWriteFault();
    map_.CloseData();
    SetMessageEnable(oldMessages_);
  }
  // A one-sheet map of four lines in the folder.
  void Open(const std::string& folder = "") {
    const std::string at = folder.empty() ? dir_.path() : dir_.file(folder);
    fs::create_directories(at);
    std::vector<test::SheetObjectLayout> objects(4);
    // Each line differs in place and in shape, so a changed order or a lost object shows in the
    // comparisons. Object number 3 (i = 2) runs from 20, 1 to 25, 4.
    for (int i = 0; i < 4; ++i) objects[size_t(i)].points = {10 * i, 1, 10 * i + 5, 2 + i};
    name_ = test::WriteEditMap(at, "temp.sit", "t1", objects);
    folder_ = at;
    Reopen();
  }
  // Closing first makes the following reads come from the files and not from what the map holds in
  // memory. A failed ASSERT here leaves just this helper; the calling test runs on.
  void Reopen() {
    map_.CloseData();
    ASSERT_EQ(map_.OpenData(name_.c_str()), 1);
    ASSERT_EQ(map_.OpenList(1), 1);
  }
  // Fills the temporary sheet with the source's objects in reverse order,
  // leaving out the first: the expected new content.
  std::vector<Bytes> FillReversed(TMapTempList& list) {
    // With four objects the temporary sheet receives numbers 4, 3, 2, and the same order is
    // returned as the expected content. One object fewer and a new order make the result
    // distinguishable from the old sheet both by count and by bytes.
    std::vector<Bytes> expected;
    const int count = map_.GetObjectCount(1);
    for (int i = count; i >= 2; --i) {
      FVSPR head{};
      std::memcpy(&head, map_.GetHead(i, 1), sizeof head);
      const char* m = map_.GetData(reinterpret_cast<const char*>(&head), 1);
      uint32_t length = 0;
      std::memcpy(&length, m + 4, 4);
      // The metric goes into a buffer of its own, since TObjectData is given a writable pointer
      // and the bytes are kept for the comparison as well.
      Bytes metric(m, m + length);
      EXPECT_GT(list.AppendObject(TObjectDesc(&head), TObjectData(reinterpret_cast<LONGMETRIC*>(metric.data())),
                                  TObjectSemn(), TObjectDraw()),
                0);
      expected.push_back(metric);
    }
    return expected;
  }
  std::vector<std::string> SheetFiles() {
    std::vector<std::string> out;
    for (const auto& n : map_.GetStorage()->SheetFileNames(1)) out.push_back(Utf16ToUtf8(n));
    return out;
  }

  test::ScratchDir dir_{"objects_maplist"};
  std::u16string name_;
  std::string folder_;
  TMap map_;
  int oldMessages_ = 0;
};

TEST_F(TempListTest, AFilledTemporarySheetReplacesItsSourceAndGoes) {
  Open();
  const auto old = Metrics(map_, 1);
  ASSERT_EQ(old.size(), 4u);
  TMapTempList list;
  ASSERT_NE(list.Create(&map_, 1), 0);
  // The names are taken before Remove, because afterwards the temporary map they come from is
  // gone.
  const std::vector<std::u16string> tempFiles = Existing(list.TempMap().GetStorage()->MapFileNames());
  const auto expected = FillReversed(list);
  ASSERT_NE(list.FirstHead(), nullptr);
  EXPECT_EQ(list.IsFreeAppend(1), list.TempMap().IsFreeAppend(1));
  // The source stays as it was until the write-back.
  EXPECT_EQ(Metrics(map_, 1), old);
  // The second argument selects what is kept of the old state: 0 nothing, 1 the sheet's previous
  // files, 2 the passport too. The next test goes through the last two.
  ASSERT_EQ(list.Remove(0, 0, 0), 1);
  EXPECT_EQ(Metrics(map_, 1), expected);
  EXPECT_EQ(map_.GetObjectCount(1), 3);
  for (const auto& f : tempFiles) EXPECT_FALSE(FileExists(f)) << Utf16ToUtf8(f);
  EXPECT_FALSE(fs::exists(dir_.file("TempList")));
  // No set-aside file ending in .replaced may stay beside the sheet once the exchange is complete.
  for (const auto& f : SheetFiles()) EXPECT_FALSE(fs::exists(f + ".replaced")) << f;
  // The content was right in memory above; after reopening it must also be right on disk.
  Reopen();
  EXPECT_EQ(Metrics(map_, 1), expected);
}

TEST_F(TempListTest, CopyModesKeepThePreviousFilesAndPassport) {
  for (int mode : {1, 2}) {
    SCOPED_TRACE(mode);
    Open("m" + std::to_string(mode));
    // Files and passport are read before Create, so the bytes expected in the Copy folder are
    // those from before any of the work.
    const auto files = SheetFiles();
    std::vector<Bytes> before;
    for (const auto& f : files) before.push_back(test::ReadBytes(f));
    const Bytes passport = test::ReadBytes(Utf16ToUtf8(name_));
    TMapTempList list;
    ASSERT_NE(list.Create(&map_, 1), 0);
    FillReversed(list);
    ASSERT_EQ(list.Remove(0, mode, 1), 1);
    const std::string copy = folder_ + "/Copy/";
    for (size_t i = 0; i < files.size(); ++i) {
      const std::string kept = copy + fs::path(files[i]).filename().string();
      // A sheet file that yielded no bytes needs no copy. If a copy exists all the same, it must
      // be empty as well.
      if (before[i].empty() && !fs::exists(kept)) continue;
      EXPECT_EQ(test::ReadBytes(kept), before[i]) << kept;
    }
    EXPECT_EQ(fs::exists(copy + "temp.sit"), mode == 2);
    if (mode == 2) {
      EXPECT_EQ(test::ReadBytes(copy + "temp.sit"), passport);
    }
    map_.CloseData();
  }
}

TEST_F(TempListTest, CreateWithoutSourceDropsThePreviousTemporaryMap) {
  Open();
  TMapTempList list;
  ASSERT_NE(list.Create(&map_, 1), 0);
  const auto files = Existing(list.TempMap().GetStorage()->MapFileNames());
  // A null source is answered with 0 yet still drops the earlier temporary files. Source() goes on
  // naming the old map, so it does not tell whether a temporary sheet exists; Remove does, by
  // returning 0.
  EXPECT_EQ(list.Create(nullptr, 1), 0);
  for (const auto& f : files) EXPECT_FALSE(FileExists(f));
  EXPECT_EQ(list.Source(), &map_);
  EXPECT_EQ(list.Remove(), 0);  // nothing left to write back
  EXPECT_EQ(map_.GetObjectCount(1), 4);
  TMapTempList empty;
  EXPECT_EQ(empty.Remove(), 0);
  EXPECT_EQ(empty.FirstHead(), nullptr);
  EXPECT_EQ(empty.IsFreeAppend(1, 1), 0);
}

// Copies share the temporary sheet; its files go with the last holder.
TEST_F(TempListTest, CopiesShareTheTemporarySheet) {
  Open();
  // Held by pointer so that the first holder can be destroyed in the middle of the test while its
  // copy lives on.
  auto list = std::make_unique<TMapTempList>();
  ASSERT_NE(list->Create(&map_, 1), 0);
  const auto files = Existing(list->TempMap().GetStorage()->MapFileNames());
  const auto expected = FillReversed(*list);
  TMapTempList copy(*list);
  EXPECT_EQ(copy.Source(), &map_);
  EXPECT_EQ(copy.SourceList(), 1);
  ASSERT_EQ(copy.TempMap().GetStorage(), list->TempMap().GetStorage());
  list.reset();
  for (const auto& f : files) EXPECT_TRUE(FileExists(f)) << Utf16ToUtf8(f);
  TMapTempList assigned;
  assigned = copy;
  // Delete gives up the hold of this one copy. The sheet must stay usable through the last holder,
  // which then writes it back.
  copy.Delete();
  ASSERT_EQ(assigned.Remove(), 1);
  EXPECT_EQ(Metrics(map_, 1), expected);
}

// A write-back that cannot be completed leaves the source sheet, its
// record and the temporary sheet as they were, and says so.
TEST_F(TempListTest, AFailedWriteBackKeepsBothSheets) {
  Open();
  const auto files = SheetFiles();
  std::vector<Bytes> before;
  for (const auto& f : files) before.push_back(test::ReadBytes(f));
  const auto old = Metrics(map_, 1);
  // "Copy" is a file, so the previous files cannot be kept there.
  test::WriteText(folder_ + "/Copy", "not a folder");
  TMapTempList list;
  ASSERT_NE(list.Create(&map_, 1), 0);
  const auto tempFiles = Existing(list.TempMap().GetStorage()->MapFileNames());
  const auto expected = FillReversed(list);
  // Mode 1 has to put the previous files into Copy, where a plain file now blocks the folder, so
  // the write-back fails before the source may change.
  EXPECT_EQ(list.Remove(0, 1, 0), 0);
  for (size_t i = 0; i < files.size(); ++i) {
    if (!before[i].empty()) {
      EXPECT_EQ(test::ReadBytes(files[i]), before[i]) << files[i];
    }
  }
  EXPECT_EQ(map_.GetObjectCount(1), 4);
  EXPECT_EQ(Metrics(map_, 1), old);
  for (const auto& f : tempFiles) EXPECT_TRUE(FileExists(f)) << Utf16ToUtf8(f);
  const std::string log = test::ReadText(Utf16ToUtf8(map_.GetLogPath()) + "temp.sit.LOG");
  EXPECT_NE(log.find("SaveTempList - Write data error"), std::string::npos);
  // Once the obstacle is gone the kept temporary sheet is written back.
  fs::remove(folder_ + "/Copy");
  // The same list is used again without refilling: a failed Remove must leave the temporary sheet
  // complete enough for a second try.
  ASSERT_EQ(list.Remove(0, 1, 0), 1);
  EXPECT_EQ(Metrics(map_, 1), expected);
  Reopen();
  EXPECT_EQ(Metrics(map_, 1), expected);
}

// Whichever write of the write-back fails, the source sheet reopens with
// its old objects or with the new ones, and old ones mean a reported
// failure.
TEST_F(TempListTest, AWriteBackFailedAtAnyWriteLeavesTheSheetWhole) {
  int failures = 0;
  for (int k = 1; k <= 60; ++k) {
    SCOPED_TRACE(k);
    Open("k" + std::to_string(k));
    const auto old = Metrics(map_, 1);
    int result = 0;
    std::vector<Bytes> expected;
    {
      // The block ends the list's life before the map is reopened, so its cleanup is over when the
      // files are read again.
      TMapTempList list;
      ASSERT_NE(list.Create(&map_, 1), 0);
      expected = FillReversed(list);
      // The fault is armed after the filling, so k counts writes of the write-back and not those
      // that built the temporary sheet.
      SetWriteFault(WriteFault::kFail, k);
      // k % 3 runs through the copy modes and k % 2 through the third argument, so any six
      // successive rounds cover all six pairs. Round 7, for example, uses mode 1 with 1.
      result = list.Remove(0, k % 3, k % 2);
      ClearWriteFault();
    }
    Reopen();
    const auto now = Metrics(map_, 1);
    // Old content must come with a reported failure. New content is accepted with either result,
    // which also covers a k beyond the last write, where the fault never strikes.
    if (now == old) {
      ++failures;
      EXPECT_EQ(result, 0);
    } else {
      EXPECT_EQ(now, expected);
    }
    map_.CloseData();
  }
  // Some writes do fail the write-back (the copies of the sheet's files).
  EXPECT_GT(failures, 0);
}

// The same with the process ending at the k-th write: nothing written after
// it reaches the files, nothing is closed.
TEST_F(TempListTest, AWriteBackCutAtAnyWriteLeavesTheSheetWhole) {
  for (int k = 1; k <= 40; ++k) {
    SCOPED_TRACE(k);
    Open("c" + std::to_string(k));
    const auto old = Metrics(map_, 1);
    // The child's memory is lost to the parent, so the expected content is worked out here:
    // records 1, 2, 3, 4 lose the first and are reversed to 4, 3, 2, the order the child appends.
    std::vector<Bytes> expected = old;
    expected.erase(expected.begin());
    std::reverse(expected.begin(), expected.end());
    // The map is closed before the fork; otherwise parent and child would share its open file
    // descriptors and their file positions.
    map_.CloseData();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      auto* source = new TMap();  // never closed: the process ends
      if (!source->OpenData(name_.c_str()) || !source->OpenList(1)) _exit(5);
      auto* list = new TMapTempList();
      if (!list->Create(source, 1)) _exit(5);
      for (int i = source->GetObjectCount(1); i >= 2; --i) {
        FVSPR head{};
        std::memcpy(&head, source->GetHead(i, 1), sizeof head);
        // The index fits because none of the four objects is deleted, so record i stands at
        // position i - 1.
        Bytes metric = old[size_t(i - 1)];
        if (!list->AppendObject(TObjectDesc(&head), TObjectData(reinterpret_cast<LONGMETRIC*>(metric.data())),
                                TObjectSemn(), TObjectDraw()))
          _exit(5);
      }
      // Exit code 5 means the preparation failed, 3 that Remove reported success and 4 that it
      // reported failure. _exit runs no destructors or exit handlers, so nothing gets tidied up
      // after the cut.
      SetWriteFault(WriteFault::kDiskFull, k);
      _exit(list->Remove(0, k % 3, 0) ? 3 : 4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 5);
    Reopen();
    const auto now = Metrics(map_, 1);
    // Reported success binds the sheet to the new content. After a reported failure old or new is
    // accepted, but never a mixture.
    if (WEXITSTATUS(status) == 3) {
      EXPECT_EQ(now, expected);
    } else {
      EXPECT_TRUE(now == old || now == expected);
    }
    map_.CloseData();
  }
}

// A single-file user map takes its temporary copy back as a whole file.
TEST_F(TempListTest, ASingleFileMapTakesItsTemporarySheetBack) {
  Open();  // the classifier beside the maps
  TMapRegister reg(1);
  reg.Scale = 10000;
  reg.RealPlace = 2;
  reg.DeviceCapability = -1;
  const std::u16string name = Utf8ToUtf16(dir_.file("one.sitx"));
  TMap single;
  ASSERT_NE(single.CreateData(name.c_str(), Utf8ToUtf16(dir_.file("map.rsc")).c_str(), &reg, nullptr, nullptr), 0);
  ASSERT_EQ(single.IsSitX(), 1);
  for (int i = 0; i < 3; ++i) {
    const Bytes metric = test::LineMetric({100 * i, 10, 100 * i + 50, 60 + i});
    FVSPR head{};
    head.Code = 1;
    ASSERT_GT(single.AppendObject(1, &head, test::RecordOf(metric), nullptr, nullptr), 0);
  }
  const auto old = Metrics(single, 1);
  TMapTempList list;
  ASSERT_NE(list.Create(&single, 1), 0);
  std::vector<Bytes> expected;
  // FillReversed reads from map_, so the same filling is repeated here for the single-file map:
  // objects 3 and 2, without the first.
  for (int i = 3; i >= 2; --i) {
    FVSPR head{};
    std::memcpy(&head, single.GetHead(i, 1), sizeof head);
    Bytes metric = old[size_t(i - 1)];
    ASSERT_GT(list.AppendObject(TObjectDesc(&head), TObjectData(reinterpret_cast<LONGMETRIC*>(metric.data())),
                                TObjectSemn(), TObjectDraw()),
              0);
    expected.push_back(metric);
  }
  ASSERT_EQ(list.Remove(), 1);
  EXPECT_EQ(Metrics(single, 1), expected);
  EXPECT_FALSE(fs::exists(dir_.file("TempList/one.sitx")));
  single.CloseData();
  ASSERT_EQ(single.OpenData(name.c_str()), 1);
  ASSERT_EQ(single.OpenList(1), 1);
  EXPECT_EQ(Metrics(single, 1), expected);
}

// ---- Sheets copied between maps ----------------------------------------------

LRESULT CountProgress(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

struct Progress {
  std::vector<std::pair<UINT, std::pair<int, int>>> messages;
  LRESULT answer = 0;
};
// A window procedure receives no pointer of the test's own, so the record is reached through this
// global. It points to a local of the running test and must be set back to null before that local
// goes.
Progress* gProgress = nullptr;

LRESULT CountProgress(HWND, UINT message, WPARAM wparam, LPARAM lparam) {
  if (gProgress) gProgress->messages.push_back({message, {int(wparam), int(lparam)}});
  return gProgress ? gProgress->answer : 0;
}

// Here map_ is the map that receives sheets. Write names map.rsc as classifier without creating
// it, so Open() has to run first in the same folder.
class MapListTest : public TempListTest {
 protected:
  // A sheet map of n lines with the given scale, map type and axis.
  std::u16string Write(const std::string& file, int n, int scale = 10000, int deleted = 0) {
    std::vector<test::SheetObjectLayout> objects(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      objects[size_t(i)].points = {i, 1, i + 1, 2 + i % 7};
      // The first objects are the deleted ones: with deleted = 3, numbers 1 to 3 carry the cancel
      // state.
      if (i < deleted) objects[size_t(i)].state = kStateCancel;
    }
    test::PassportLayout l;
    l.mapName = "List";
    l.rscName = "map.rsc";
    l.scale = scale;
    l.sheets = {test::SheetFilesLayout(file)};
    std::string name = test::WriteSheetMap(dir_.path(), file + ".sit", l, {objects});
    return Utf8ToUtf16(name);
  }
};

TEST_F(MapListTest, ObjectByObjectCopySkipsDeletedObjectsAndReportsEachRecord) {
  Open();  // writes map.rsc beside the maps
  TMap source;
  ASSERT_EQ(source.OpenData(Write("src", 250, 10000, 3).c_str()), 1);
  ASSERT_EQ(source.OpenList(1), 1);
  Progress progress;
  gProgress = &progress;
  const HWND window = 0x5851;
  RegisterWindow(window, CountProgress);
  TMapList list(&map_);
  EXPECT_EQ(list.CopyListAndChange(u"p", &source, 1, window), 1);
  RegisterWindow(window, nullptr);
  gProgress = nullptr;
  ASSERT_EQ(map_.Count(), 2);
  // Deleted records are reported too, hence 250 messages for 247 copied objects. The first value
  // is a whole percentage: record 2 of 250 is 0.8, sent as 0, and the last is 100.
  ASSERT_EQ(progress.messages.size(), 250u);
  EXPECT_EQ(progress.messages[0].second, std::make_pair(0, 1));
  EXPECT_EQ(progress.messages[1].second, std::make_pair(0, 1));
  EXPECT_EQ(progress.messages.back().second.first, 100);
  EXPECT_EQ(progress.messages[0].first, 0x585u);
  EXPECT_EQ(map_.GetObjectCount(2), 247);
  EXPECT_EQ(Points(map_, 2), Points(source, 1));
  EXPECT_EQ(std::string(map_.NameHDR(2)).rfind("psrc", 0), 0u) << map_.NameHDR(2);
}

// Sheet 1 taken from another folder: the files of the register's names
// come in, and the map's passport goes out there unless a file of its name
// (another map's passport) is in the way.
TEST_F(MapListTest, SheetFilesComeInFromAnotherFolder) {
  Open("own");
  TMap other;
  const std::string there = dir_.file("there");
  fs::create_directories(there);
  const std::u16string otherName = test::WriteEditMap(there, "other.sit", "t1", {});
  ASSERT_EQ(other.OpenData(otherName.c_str()), 1);
  TMapRegister reg;
  ASSERT_NE(other.ListToRegister(&reg, 1), 0);
  other.CloseData();
  const Bytes heads = test::ReadBytes(there + "/t1.hdr");
  for (bool occupied : {true, false}) {
    SCOPED_TRACE(occupied);
    // Removes what the previous round left, so the second round finds the name free and the
    // passport can be written there.
    fs::remove(there + "/temp.sit");
    if (occupied) test::WriteText(there + "/temp.sit", "another map");
    EXPECT_NE(TMapList(&map_).CopyList(1, &reg.List, Utf8ToUtf16(there + "/").c_str()), 0);
    // The incoming sheet has no objects while the map's own had four, so in the first round a
    // count of 0 shows that the sheet was really exchanged.
    EXPECT_EQ(map_.GetObjectCount(1), 0);
    EXPECT_EQ(test::ReadBytes(folder_ + "/t1.hdr"), heads);
    if (occupied) {
      EXPECT_EQ(test::ReadText(there + "/temp.sit"), "another map");
    } else {
      EXPECT_EQ(test::ReadBytes(there + "/temp.sit"), test::ReadBytes(Utf16ToUtf8(name_)));
    }
  }
}

// A map opened for reading takes no sheet from elsewhere: under its own
// sheet's file names or under others, CopyList answers 0 with every file of
// its folder as it was, and so does the object-by-object copy.
TEST_F(MapListTest, AMapOpenForReadingTakesNoSheet) {
  Open("own");
  const auto points = Points(map_, 1);
  const std::string there = dir_.file("there");
  fs::create_directories(there);
  std::vector<test::SheetObjectLayout> objects(2);
  objects[0].points = {500, 500, 600, 700};
  objects[1].points = {800, 100, 900, 300};
  struct Case {
    const char* what;
    std::string base;
  } cases[] = {{"the map's own sheet names", "t1"}, {"other names", "o1"}};
  map_.CloseData();
  ASSERT_EQ(map_.OpenData(name_.c_str(), 0x80000000u), 1);
  // Confirms the open mode took effect; otherwise the refusals below would say nothing about maps
  // open for reading.
  ASSERT_EQ(map_.IsWrite(), 0);
  const auto before = test::FolderFiles(folder_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TMap other;
    ASSERT_EQ(other.OpenData(test::WriteEditMap(there, c.base + ".sit", c.base, objects).c_str()), 1);
    TMapRegister reg;
    ASSERT_NE(other.ListToRegister(&reg, 1), 0);
    // The source sheet is opened and valid, so the refusals come from the receiving map and not
    // from the source.
    ASSERT_EQ(other.OpenList(1), 1);
    TMapList list(&map_);
    EXPECT_EQ(list.CopyList(1, &reg.List, Utf8ToUtf16(there + "/").c_str()), 0);
    EXPECT_EQ(list.CopyListAndChange(nullptr, &other, 1, 0), 0);
    EXPECT_EQ(map_.Count(), 1);
    EXPECT_EQ(test::FolderFiles(folder_), before);
  }
  map_.CloseData();
  // Compared again after closing, since a map could still write pending changes at that point.
  EXPECT_EQ(test::FolderFiles(folder_), before);
  Reopen();
  EXPECT_EQ(Points(map_, 1), points);
}

TEST_F(MapListTest, AnAnswerOfTheProgressMessageCancelsTheCopy) {
  Open();
  TMap source;
  ASSERT_EQ(source.OpenData(Write("cancel", 10).c_str()), 1);
  ASSERT_EQ(source.OpenList(1), 1);
  Progress progress;
  // The copy goes on while the window answers 0; answering with the message's own number stops it.
  // The result is then -1, distinct from the 0 of refused input, and no second message follows.
  progress.answer = 0x585;
  gProgress = &progress;
  const HWND window = 0x5852;
  RegisterWindow(window, CountProgress);
  EXPECT_EQ(TMapList(&map_).CopyListAndChange(nullptr, &source, 1, window), -1);
  RegisterWindow(window, nullptr);
  gProgress = nullptr;
  EXPECT_EQ(progress.messages.size(), 1u);
  TMapList none(&map_);
  EXPECT_EQ(none.CopyListAndChange(nullptr, nullptr, 1, 0), 0);
  // The source has a single sheet, so number 5 is out of range.
  EXPECT_EQ(none.CopyListAndChange(nullptr, &source, 5, 0), 0);
  EXPECT_EQ(none.CopyList(1, nullptr, u"/tmp/"), 0);
}

}  // namespace
}  // namespace kst
