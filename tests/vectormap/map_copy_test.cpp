// Copying, moving, deleting and reverting whole maps: what the copy holds,
// that it never shares the original's files, and that a copy cut at any
// write leaves either the old map or the complete new one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>

#include <sys/wait.h>
#include <unistd.h>

#include "common/edit_map.h"
#include "common/fake_server.h"
#include "common/rsc_writer.h"
#include "common/test_paths.h"
#include "foundation/kst_messages.h"
#include "kstmap/mapcopy.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"
#include "platform/kst_window.h"
#include "vectormap/kst_map.h"
#include "vectormap/kst_server_seam.h"

namespace kst {
namespace {

namespace fs = std::filesystem;

// The tests write small maps to a scratch folder, copy, move, delete or revert them, and then read
// the results back from disk. Snapshot turns a map into a comparable value, so the usual course is
// a snapshot before, the operation, then snapshots of source and target. Write faults are set only
// around the call under test and cleared before anything is read. The window handler gathers
// progress messages in this global list, which a test must empty before it starts listening.
std::vector<std::pair<UINT, int>> gMessages;
// The handler gets no context pointer, so it records into the global list. The cast to int makes
// values such as -1 and -2 compare as negative numbers.
LRESULT OnMessage(HWND, UINT message, WPARAM wparam, LPARAM) {
  gMessages.push_back({message, static_cast<int>(wparam)});
  return 0;
}

std::u16string W(const std::string& s) { return Utf8ToUtf16(s); }

// What a map holds, sheet by sheet: its objects' metric records. Empty
// when the map does not open or a sheet or object cannot be read.
using Content = std::vector<std::vector<std::string>>;
// A map object of its own reads the files, so the result shows what was saved and not what another
// open map holds in memory. Two failed snapshots compare equal, so a test that relies on the first
// one should assert that it has a value.
std::optional<Content> Snapshot(const std::u16string& name) {
  TMap map;
  if (!map.OpenData(name.c_str())) return std::nullopt;
  Content content;
  for (int sheet = 1; sheet <= map.Count(); ++sheet) {
    if (map.OpenList(sheet) != 1) return std::nullopt;
    std::vector<std::string> objects;
    for (int i = 1; i <= map.GetObjectCount(sheet); ++i) {
      char* head = map.GetHead(i, sheet);
      const char* metric = head ? map.GetData(head, sheet) : nullptr;
      if (!metric) return std::nullopt;
      // The record's length is a 32-bit number at byte 4. The record is copied by that length
      // because its bytes may include zeros, which would end a C string early.
      uint32_t length = 0;
      std::memcpy(&length, metric + 4, 4);
      objects.emplace_back(metric, length);
    }
    content.push_back(objects);
  }
  return content;
}

// The argument makes each line distinct: 1 gives (1, 1), (2, 2), (4, 5). Swapped or repeated
// objects therefore show up in a snapshot.
test::SheetObjectLayout Line(int a) {
  test::SheetObjectLayout o;
  o.points = {a, 1, a + 1, 2, a + 3, 5};
  return o;
}

class MapCopyTest : public ::testing::Test {
 protected:
  void SetUp() override { oldMessages_ = SetMessageEnable(0); }
  // The fault is cleared first, because a failed assertion can leave a test early with it still
  // set, and it would then hit the closing of the map or the next test.
  void TearDown() override {
    ClearWriteFault();
    map_.CloseData();
    SetMessageEnable(oldMessages_);
  }
  // A map of the given number of sheets ("s1", "s2", ...) with a companion
  // file; the passport's name.
  std::u16string Write(const std::string& folder, int sheets) {
    fs::create_directories(folder);
    test::PassportLayout l;
    l.mapName = "Copy";
    l.rscName = "map.rsc";
    l.scale = 10000;
    std::vector<std::vector<test::SheetObjectLayout>> objects;
    for (int s = 1; s <= sheets; ++s) {
      l.sheets.push_back(test::SheetFilesLayout("s" + std::to_string(s)));
      objects.push_back({Line(s), Line(10 * s), Line(100 * s)});
    }
    const std::string name = test::WriteSheetMap(folder, "town.sit", l, objects);
    test::WriteBytes(folder + "/map.rsc", test::SmallClassifier().Build());
    // The companion shares the passport's base name, so a copy called copy.sit must bring it along
    // as copy.omp.
    test::WriteText(folder + "/town.omp", "companion");
    return W(name);
  }
  std::vector<std::string> Files(const std::string& folder) {
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(folder))
      if (e.is_regular_file()) files.push_back(e.path().filename().string());
    // Directory order is unspecified, so the names are sorted to give a steady result.
    std::sort(files.begin(), files.end());
    return files;
  }
  test::ScratchDir dir_{"vectormap_map_copy"};
  TMap map_;
  int oldMessages_ = 0;
};

TEST_F(MapCopyTest, CopyToAnotherFolderCarriesEveryFileAndReportsProgress) {
  const std::u16string name = Write(dir_.file("a"), 2);
  const auto before = Snapshot(name);
  ASSERT_TRUE(before);
  ASSERT_EQ(map_.OpenData(name.c_str()), 1);
  const HWND window = 0x7713;
  RegisterWindow(window, OnMessage);
  const HWND old = SetNoticeWindow(window);
  gMessages.clear();
  // A start value of -1 shows that a successful copy really writes 0.
  int error = -1;
  // Neither b nor b/new exists yet, so the copy has to create both folders.
  const std::u16string target = W(dir_.file("b/new/copy.sit"));
  EXPECT_EQ(map_.CopyMap(target.c_str(), 0, &error), 1);
  SetNoticeWindow(old);
  RegisterWindow(window, nullptr);
  EXPECT_EQ(error, 0);
  // The first message carries -1 and the last -2. Between them comes the share done after each
  // sheet, 50 and 100 for two sheets.
  EXPECT_EQ(gMessages, (std::vector<std::pair<UINT, int>>{{0x593u, -1}, {0x590u, 50}, {0x590u, 100}, {0x590u, -2}}));
  EXPECT_EQ(Snapshot(target), before);
  const auto files = Files(dir_.file("b/new"));
  // The passport and its companion take the new name, while the classifier and the sheet files
  // keep theirs in another folder.
  for (const char* f : {"copy.sit", "copy.omp", "map.rsc", "s1.hdr", "s1.dat", "s2.hdr", "s2.dat"})
    EXPECT_NE(std::find(files.begin(), files.end(), f), files.end()) << f;
  for (const auto& f : files) EXPECT_EQ(f.find(".part"), std::string::npos) << f;
  // The original is untouched; its own name needs no copy.
  EXPECT_EQ(map_.CopyMap(name.c_str(), 0, &error), 1);
  map_.CloseData();
  EXPECT_EQ(Snapshot(name), before);
}

TEST_F(MapCopyTest, OneSheetCopySendsNoProgressAndBadCallsFail) {
  const std::u16string name = Write(dir_.file("a"), 1);
  ASSERT_EQ(map_.OpenData(name.c_str()), 1);
  const HWND window = 0x7714;
  RegisterWindow(window, OnMessage);
  const HWND old = SetNoticeWindow(window);
  gMessages.clear();
  // The error pointer may be null.
  EXPECT_EQ(map_.CopyMap(W(dir_.file("b/one.sit")).c_str(), 0, nullptr), 1);
  SetNoticeWindow(old);
  RegisterWindow(window, nullptr);
  EXPECT_TRUE(gMessages.empty());
  int error = 0;
  EXPECT_EQ(map_.CopyMap(nullptr, 0, &error), 0);
  // A null target and a map that isn't open report the same code.
  EXPECT_EQ(error, 60040);
  TMap closed;
  EXPECT_EQ(closed.CopyMap(W(dir_.file("c.sit")).c_str(), 0, &error), 0);
  EXPECT_EQ(error, 60040);
}

// A copy beside the original has sheet files of its own: editing one map
// leaves the other as it was, also when the new name is that of a sheet.
TEST_F(MapCopyTest, CopyInTheSameFolderHasItsOwnSheetFiles) {
  const std::string folder = dir_.file("a");
  const std::u16string name = Write(folder, 2);
  const auto before = Snapshot(name);
  ASSERT_EQ(map_.OpenData(name.c_str()), 1);
  // The last two names clash with the base names of the original's sheet files, so files named
  // after the new passport could land on s1.hdr or s2.hdr. Earlier copies stay in the folder, so
  // later ones must avoid their files as well.
  for (const char* copy : {"twin.sit", "s1.sit", "s2.sit"}) {
    SCOPED_TRACE(copy);
    const std::u16string target = W(folder + "/" + copy);
    ASSERT_EQ(map_.CopyMap(target.c_str(), 0, nullptr), 1);
    ASSERT_EQ(Snapshot(target), before);
    {
      TMap twin;
      ASSERT_EQ(twin.OpenData(target.c_str()), 1);
      ASSERT_EQ(twin.OpenList(2), 1);
      // Each file of one map is compared with each file of the other without regard to case, so
      // names that differ only in case count as shared.
      for (const auto& own : twin.GetStorage()->MapFileNames())
        for (const auto& theirs : map_.GetStorage()->MapFileNames()) EXPECT_FALSE(SameNameNoCase(own, theirs));
      HEADRECORD h{};
      h.Code = 1;
      const auto metric = test::LineMetric({7, 7, 8, 8});
      // One line is added to sheet 2 of the copy. If the maps shared a file, the original's
      // snapshot would change too.
      ASSERT_GT(twin.GetStorage()->AppendObjectData(2, &h, test::RecordOf(metric), nullptr, nullptr, 1,
                                                   twin.GetResource()),
                0);
    }
    map_.CloseData();
    EXPECT_EQ(Snapshot(name), before);
    const auto after = Snapshot(target);
    ASSERT_TRUE(after);
    // Three lines were copied and one was added, so the copy has 4.
    EXPECT_EQ((*after)[1].size(), 4u);
    ASSERT_EQ(map_.OpenData(name.c_str()), 1);
  }
}

// A write failing at any point of the copy: the original is whole, and the
// target is either absent or the whole copy; a failure is reported.
TEST_F(MapCopyTest, ACopyFailingAtAnyWriteLeavesTheOldOrTheNewMap) {
  for (bool sameFolder : {false, true}) {
    const std::string folder = dir_.file(sameFolder ? "same" : "src");
    const std::u16string name = Write(folder, 2);
    const auto before = Snapshot(name);
    ASSERT_TRUE(before);
    bool finished = false;
    // Each turn lets a later write fail, until the copy gets through and returns success. The
    // bound of 200 only stops an endless loop, and the check after it makes sure that success was
    // reached. Each turn has its own target, so remains of a failed copy can't help or hinder the
    // next one.
    for (int k = 1; k <= 200 && !finished; ++k) {
      SCOPED_TRACE(k);
      const std::u16string target = W(sameFolder ? folder + "/t" + std::to_string(k) + ".sit"
                                                 : dir_.file("dst" + std::to_string(k) + "/town.sit"));
      ASSERT_EQ(map_.OpenData(name.c_str()), 1);
      int error = 0;
      // The fault is set after the map is opened, so the count starts with the copy's own writes.
      SetWriteFault(WriteFault::kFail, k);
      const int result = map_.CopyMap(target.c_str(), 0, &error);
      ClearWriteFault();
      map_.CloseData();
      EXPECT_EQ(Snapshot(name), before);
      const auto copy = Snapshot(target);
      if (result) {
        EXPECT_EQ(copy, before);
        finished = true;
      } else {
        EXPECT_NE(error, 0);
        // Other files may remain after a failure, but without a passport they can't be taken for a
        // map.
        EXPECT_FALSE(FileExists(target)) << "a failed copy leaves no passport";
      }
    }
    EXPECT_TRUE(finished);
  }
}

// The process ends at the k-th write of a copy or a move: afterwards the
// original or the whole copy opens.
TEST_F(MapCopyTest, ACopyCutByTheProcessEndingLeavesAWholeMap) {
  const std::u16string name = Write(dir_.file("src"), 2);
  const auto before = Snapshot(name);
  ASSERT_TRUE(before);
  for (int move : {0, 1}) {
    for (int k : {1, 3, 6, 9, 12, 40}) {
      SCOPED_TRACE(testing::Message() << "move " << move << " write " << k);
      const std::string folder = dir_.file("m" + std::to_string(move) + "_" + std::to_string(k));
      // A move may remove its source, so each move gets a fresh one with the same content, while
      // the copies share one. That is why a single snapshot serves for both.
      const std::u16string source = move ? Write(folder + "_src", 2) : name;
      const std::u16string target = W(folder + "/town.sit");
      // The copy runs in a child process, so its end leaves the disk just as it was at that moment
      // while the test goes on in the parent.
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        auto* map = new TMap();  // never closed: the process ends
        if (!map->OpenData(source.c_str())) _exit(5);
        SetWriteFault(WriteFault::kDiskFull, k);
        const int copied = map->CopyMap(target.c_str(), move, nullptr);
        // _exit skips destructors and exit handlers, so the child neither closes the map nor runs
        // the fixture's clean-up. The status tells the parent the outcome: 3 for a reported
        // success, 4 for a failure, 5 when the source didn't open.
        _exit(copied ? 3 : 4);
      }
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      // The child must end by its own exit, so a crash during the copy fails the test.
      ASSERT_TRUE(WIFEXITED(status));
      const auto old = Snapshot(source);
      const auto copy = Snapshot(target);
      // After a move the source may be gone, so one whole map is enough. The checks below add that
      // a map which does open must be complete.
      EXPECT_TRUE(old == before || copy == before) << "neither map opens whole";
      if (WEXITSTATUS(status) == 3) {
        EXPECT_EQ(copy, before) << "a reported success must open";
      }
      if (copy) {
        EXPECT_EQ(copy, before);
      }
      if (old) {
        EXPECT_EQ(old, before);
      }
    }
  }
}

TEST_F(MapCopyTest, MoveRemovesTheSourceOnlyAfterTheCopy) {
  const std::u16string name = Write(dir_.file("a"), 2);
  const auto before = Snapshot(name);
  ASSERT_EQ(map_.OpenData(name.c_str()), 1);
  const std::u16string blocked = W(dir_.file("blocked/town.sit"));
  // The second write fails while the move is still copying, so the source must survive, and the
  // map stays open for the next attempt.
  SetWriteFault(WriteFault::kFail, 2);
  EXPECT_EQ(map_.CopyMap(blocked.c_str(), 1, nullptr), 0);
  ClearWriteFault();
  EXPECT_TRUE(FileExists(name));
  const std::u16string target = W(dir_.file("b/moved.sit"));
  ASSERT_EQ(map_.CopyMap(target.c_str(), 1, nullptr), 1);
  // A finished move closes the map, because the files it had open are gone.
  EXPECT_FALSE(map_.IsActive());
  EXPECT_FALSE(FileExists(name));
  EXPECT_FALSE(FileExists(W(dir_.file("a/town.omp"))));
  EXPECT_EQ(Snapshot(target), before);
}

TEST_F(MapCopyTest, DeletingSheetsAndMaps) {
  const std::string folder = dir_.file("a");
  const std::u16string name = Write(folder, 2);
  ASSERT_EQ(map_.OpenData(name.c_str()), 1);
  // The map has only two sheets, so number 3 is refused.
  EXPECT_EQ(map_.DeleteList(3, 1), 0);
  EXPECT_NE(map_.DeleteList(1, 1), 0) << "the result of saving";
  EXPECT_EQ(map_.Count(), 1);
  EXPECT_FALSE(FileExists(W(folder + "/s1.hdr")));
  EXPECT_FALSE(FileExists(W(folder + "/s1.dat")));
  map_.CloseData();
  // The map is reopened from disk to show that the passport lost the sheet too. The former second
  // sheet is now number 1 but keeps its files named s2.
  auto left = Snapshot(name);
  ASSERT_TRUE(left);
  EXPECT_EQ(left->size(), 1u);
  ASSERT_EQ(map_.OpenData(name.c_str()), 1);
  // The argument decides about the classifier: 0 leaves it on disk, 1 in the second map below
  // removes it. Either way the map ends up closed.
  EXPECT_EQ(map_.DeleteMap(0), 1);
  EXPECT_FALSE(map_.IsActive());
  EXPECT_FALSE(FileExists(name));
  EXPECT_FALSE(FileExists(W(folder + "/s2.hdr")));
  EXPECT_TRUE(FileExists(W(folder + "/map.rsc"))) << "the classifier stays unless asked";
  const std::u16string second = Write(dir_.file("b"), 1);
  ASSERT_EQ(map_.OpenData(second.c_str()), 1);
  EXPECT_EQ(map_.DeleteMap(1), 1);
  EXPECT_FALSE(FileExists(W(dir_.file("b/map.rsc"))));
}

TEST_F(MapCopyTest, RevertDropsUnsavedPassportChanges) {
  const std::u16string name = Write(dir_.file("a"), 2);
  ASSERT_EQ(map_.OpenData(name.c_str()), 1);
  EXPECT_EQ(map_.GetStorage()->Scale(), 10000);
  // The new scale exists only in memory until a save, so Revert can bring 10000 back from the
  // passport on disk.
  map_.GetStorage()->Scale(25000);
  EXPECT_EQ(map_.Revert(), 1);
  EXPECT_EQ(map_.GetStorage()->Scale(), 10000);
  map_.CloseData();
  // A closed map has nothing to reload, so the call returns 0.
  EXPECT_EQ(map_.Revert(), 0);
  ASSERT_EQ(map_.OpenData(name.c_str()), 1);
  EXPECT_EQ(map_.GetStorage()->Scale(), 10000);
}


// A single-file user map is copied as one file, under a new name beside it
// too, and a move takes that file along.
TEST_F(MapCopyTest, SingleFileMapsCopyAsOneFile) {
  const std::string folder = dir_.file("x");
  fs::create_directories(folder);
  test::WriteBytes(folder + "/map.rsc", test::SmallClassifier().Build());
  TMapRegister reg(1);
  reg.Scale = 10000;
  // Here place 2 goes with the .sitx name, which gives a map kept in one file.
  reg.RealPlace = 2;
  reg.DeviceCapability = -1;
  const std::u16string name = W(folder + "/one.sitx");
  {
    TMap made;
    ASSERT_NE(made.CreateData(name.c_str(), W(folder + "/map.rsc").c_str(), &reg, nullptr, nullptr), 0);
    ASSERT_EQ(made.OpenList(1), 1);
    HEADRECORD h{};
    h.Code = 1;
    const auto metric = test::LineMetric({1, 1, 2, 2});
    ASSERT_GT(made.GetStorage()->AppendObjectData(1, &h, test::RecordOf(metric), nullptr, nullptr, 1,
                                                 made.GetResource()),
              0);
  }
  const auto before = Snapshot(name);
  ASSERT_TRUE(before);
  ASSERT_EQ((*before)[0].size(), 1u);
  ASSERT_EQ(map_.OpenData(name.c_str()), 1);
  // The first target lies beside the source under a new name, the second keeps the name but needs
  // a new folder.
  for (const std::string& target : {folder + "/two.sitx", dir_.file("y/one.sitx")}) {
    SCOPED_TRACE(target);
    ASSERT_EQ(map_.CopyMap(W(target).c_str(), 0, nullptr), 1);
    EXPECT_EQ(Snapshot(W(target)), before);
  }
  ASSERT_EQ(map_.CopyMap(W(dir_.file("z/moved.sitx")).c_str(), 1, nullptr), 1);
  EXPECT_FALSE(FileExists(name));
  EXPECT_EQ(Snapshot(W(dir_.file("z/moved.sitx"))), before);
}

TEST_F(MapCopyTest, CopyAndDeleteByName) {
  const std::u16string name = Write(dir_.file("a"), 2);
  const auto before = Snapshot(name);
  const std::u16string target = W(dir_.file("b/c.sit"));
  int error = 0;
  // A source that doesn't exist is reported with its own code, unlike the bad arguments of
  // CopyMap.
  EXPECT_EQ(mapCopyMapPro(W(dir_.file("none.sit")).c_str(), target.c_str(), 0, &error), 0);
  EXPECT_EQ(error, 60006);
  // Copying a map onto itself counts as success, as it does for an open map.
  EXPECT_EQ(mapCopyMapPro(name.c_str(), name.c_str(), 0, &error), 1);
  EXPECT_EQ(mapCopyMapUn(name.c_str(), target.c_str()), 1);
  EXPECT_EQ(Snapshot(target), before);
  EXPECT_EQ(mapCopyMapPro(nullptr, target.c_str(), 0, &error), 0);
  // A map held open is not deleted.
  ASSERT_EQ(map_.OpenData(target.c_str()), 1);
  EXPECT_EQ(mapDeleteMapByNameUn(target.c_str()), 0);
  map_.CloseData();
  EXPECT_TRUE(FileExists(target));
  // The second argument of 1 also takes the classifier. The source in folder a has files of the
  // same names, and the last check shows that they stay.
  EXPECT_EQ(mapDeleteMapByNameEx(target.c_str(), 1), 1);
  EXPECT_FALSE(FileExists(target));
  EXPECT_FALSE(FileExists(W(dir_.file("b/s1.hdr"))));
  EXPECT_FALSE(FileExists(W(dir_.file("b/map.rsc"))));
  EXPECT_EQ(mapDeleteMapByNameUn(nullptr), 0);
  EXPECT_EQ(Snapshot(name), before);
}

// A map open from the server is saved as local files: passport and sheet
// files arrive whole or not at all.
TEST_F(MapCopyTest, AServerMapIsSavedAsLocalFiles) {
  test::FakeSheetServer server;
  test::PassportLayout l;
  l.mapName = "Remote";
  l.rscName = "map.rsc";
  l.scale = 10000;
  l.sheets.push_back(test::SheetFilesLayout("r1"));
  // The count in the passport must agree with the three objects built below. One of them has
  // semantics, so that part of the sheet has content to transfer as well.
  l.sheets[0].recordCount = 3;
  l.sheets[0].fileFlags = 0x07;
  std::vector<test::SheetObjectLayout> objects = {Line(1), Line(2), Line(3)};
  objects[1].semantics = test::SemanticsRecord(16);
  server.passport = test::BuildPassport(l);
  server.files = test::BuildSheetFiles(objects);
  // The access is installed for the whole process and refers to the local server object, so it is
  // replaced with an empty one at the end of the test, before the server goes out of scope.
  InstallServerLinkAccess(test::SheetServerAccess(&server));
  bool finished = false;
  for (int k = 1; k <= 40 && !finished; ++k) {
    SCOPED_TRACE(k);
    // Each turn opens the remote passport into new storage and hands it to the map. The test
    // doesn't delete it itself.
    auto* storage = new TMapStorage();
    ASSERT_EQ(storage->OpenPasp(u"HOST#link#ALIAS#remote", 0), 1);
    TMap remote;
    remote.SetPrivateStorage(storage);
    const std::string folder = dir_.file("local" + std::to_string(k));
    std::filesystem::create_directories(folder);
    const std::u16string target = W(folder + "/remote.sit");
    int error = 0;
    // As in the local test, the fault is set after opening and moves one write further each turn
    // until a save succeeds.
    SetWriteFault(WriteFault::kFail, k);
    const int result = remote.SaveMapAs(target.c_str(), &error);
    ClearWriteFault();
    remote.CloseData();
    // The test supplies the classifier itself once the save is over, so that the snapshot can open
    // the local map.
    test::WriteBytes(folder + "/map.rsc", test::SmallClassifier().Build());
    const auto copy = Snapshot(target);
    if (result) {
      ASSERT_TRUE(copy);
      ASSERT_EQ(copy->size(), 1u);
      EXPECT_EQ((*copy)[0].size(), 3u);
      finished = true;
    } else {
      EXPECT_NE(error, 0);
      EXPECT_FALSE(FileExists(target)) << "a failed save leaves no passport";
    }
  }
  InstallServerLinkAccess(ServerLinkAccess{});
  EXPECT_TRUE(finished);
}

}  // namespace
}  // namespace kst
