// The byte layer and the life of a file: the additional file past the
// limit of the RMF file, its length check, the 4 GiB limit of plain files,
// the order of Save, failed saves, read-only files, redirection files,
// server names without a server and the bounded adjustment wait.
#include <gtest/gtest.h>

#include <thread>

#include "common/oracle.h"
#include "common/test_paths.h"
#include "platform/kst_file.h"
#include "platform/kst_time.h"
#include "raster/kst_rmf.h"
#include "raster/kst_rmflist.h"
#include "raster/rmf_fixture.h"

using kst::TDataEdit;
using kst::TRmf;
using kst::test::ScratchDir;
using rmftest::Image;
using rmftest::Scheme;
using rmftest::Wide;

namespace {

// A 4-block raster created through TRmf in the scheme given.
void CreateSmall(TRmf& rmf, const std::string& path, Scheme scheme) {
  Image im;
  im.scheme = scheme;
  im.height = 400;
  im.width = 400;
  im.mapType = -1;
  kst::RMFHEADER h = rmftest::HeaderOf(im);
  kst::RMFADDITION a = rmftest::AdditionOf(im);
  // A fatal assertion leaves only this helper; the test that called it runs on.
  ASSERT_EQ(rmf.Create(Wide(path).c_str(), &h, &a, nullptr), 1) << rmf.Error();
}

// Appends the corners as one ring of five points, the first repeated to close it, so a border
// built here reads back with a TotalPointCount of 5.
void Square(TDataEdit& edit, int x1, int y1, int x2, int y2) {
  edit.Create(0x7FFE7FFE, 0);
  int points[5][2] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}, {x1, y1}};
  for (auto& p : points) edit.AppendPointSubject(0, p[0], p[1]);
}

// Brings the main file to its limit before the border is set, so that what Save appends has no
// room there and lands in the file named path plus .01. That file is then checked byte by byte,
// read through TRmf and finally damaged.
TEST(RmfFiles, RecordsPastTheLimitGoToTheAdditionalFile) {
  ScratchDir dir("rmf_files_add");
  const std::string path = dir.file("big.rsw");
  {
    TRmf rmf;
    CreateSmall(rmf, path, Scheme::kFactor);
    KST_NEED(kst::SetFileSize(rmf.GetFile(), kst::kMainFileLimit), "a file system that holds a sparse file of 4 GiB");
    TDataEdit border;
    Square(border, 0, 0, 400, 400);
    ASSERT_EQ(rmf.SetBorder(&border), 1);
    ASSERT_EQ(rmf.Save(0), -1) << rmf.Error();
    // The block flags start the additional file at byte 8; the border
    // follows at the next 256-byte boundary.
    EXPECT_EQ(rmf.BlockFlagsOffset(), 0xFFF060u);
    // Neither offset is a plain byte position in the additional file: the flags are read below at
    // byte 8 and the border at byte 256.
    EXPECT_EQ(rmf.BorderOffset(), 0x1000001u);
    EXPECT_EQ(kst::FileSizeOf(Wide(path)), int64_t(kst::kMainFileLimit));
  }
  std::string add = rmftest::ReadBytes(path + ".01");
  ASSERT_GE(add.size(), 256u + 56u);
  EXPECT_EQ(add.substr(0, 4), "RMFX");
  EXPECT_EQ(rmftest::Get32(add, 4), add.size());
  // One flag byte for each of the four blocks. The square runs along the raster's edge, so each
  // block of the 2 x 2 grid holds one of its corners and none lies wholly inside; hence four times
  // 2.
  EXPECT_EQ(std::string(add.data() + 8, 4), std::string("\x02\x02\x02\x02", 4));
  EXPECT_EQ(rmftest::Get32(add, 256), 0x7FFE7FFEu);
  {
    TRmf rmf;
    ASSERT_EQ(rmftest::OpenAndRead(rmf, path, kst::kLabelRsw), 1);
    EXPECT_NE(rmf.GetFileAdd(), 0);
    EXPECT_EQ(rmf.BlockVisible(3), 2);
    EXPECT_EQ(rmf.GetBorder()->TotalPointCount(), 5);
  }
  // A stored length that matches neither the file nor the header.
  rmftest::Put32(add, 4, 12345);
  // Only the four bytes at offset 4 differ from the file that opened above, so the refusal comes
  // from the length check alone.
  ASSERT_TRUE(rmftest::WriteBytes(path + ".01", add));
  TRmf rmf;
  EXPECT_EQ(rmf.Open(Wide(path).c_str()), 0);
  EXPECT_EQ(rmf.Error(), 60003);
  kst::DeleteFile(Wide(path));
}

// The size 0xFFFFFFFE is 2 bytes short of 4 GiB, so the records of the border would pass the
// limit. Save must then return 0 with 60004 and leave the size, the offsets and the stored header
// alone.
TEST(RmfFiles, PlainFilesDoNotGrowPast4GiB) {
  ScratchDir dir("rmf_files_plain");
  const std::string path = dir.file("plain.rsw");
  TRmf rmf;
  CreateSmall(rmf, path, Scheme::kPlain);
  // Taken before the failed save, to be compared with byte 312 of the stored header at the end.
  const uint32_t addition = rmf.AdditionOffset();
  KST_NEED(kst::SetFileSize(rmf.GetFile(), 0xFFFFFFFEull), "a file system that holds a sparse file of 4 GiB");
  TDataEdit border;
  Square(border, 0, 0, 400, 400);
  ASSERT_EQ(rmf.SetBorder(&border), 1);
  EXPECT_EQ(rmf.Save(0), 0);
  EXPECT_EQ(rmf.Error(), 60004);
  EXPECT_EQ(kst::FileSizeOf(Wide(path)), int64_t(0xFFFFFFFEull));
  EXPECT_EQ(rmf.BlockFlagsOffset(), 0u);
  rmf.Close();
  // The stored header still describes the file as it was.
  std::string head(320, '\0');
  // Reads just the first 320 bytes through a handle; reading the whole file would load almost 4
  // GiB.
  kst::FileHandle f(kst::OpenFile(Wide(path), kst::kAccessRead, 3, kst::kOpenExisting));
  size_t done = 0;
  ASSERT_TRUE(kst::ReadFileAt(f.Get(), 0, head.data(), 320, &done));
  EXPECT_EQ(rmftest::Get32(head, 212), 0u);
  EXPECT_EQ(rmftest::Get32(head, 312), addition);
  f.Close();
  kst::DeleteFile(Wide(path));
}

// Note is static and gets its object as a void pointer, so it can be passed to SetWriteObserver as
// a plain function. Each Save below has its own recorder, so each list covers one Save.
struct Recorder {
  std::vector<int> sections;
  static void Note(void* self, int section, uint32_t, int) { static_cast<Recorder*>(self)->sections.push_back(section); }
};

// The header holds the offsets of other parts. Written last, it still describes the old state
// while those parts are being stored.
TEST(RmfFiles, SaveWritesTheMarkedPartsInOrderHeaderLast) {
  ScratchDir dir("rmf_files_save");
  const std::string path = dir.file("s.mtq");
  TRmf rmf;
  Recorder created;
  ASSERT_EQ(rmf.Create(Wide(path).c_str(), 300, 200, 8, 1, 0, 1, nullptr), 1);
  rmf.SetWriteObserver(&Recorder::Note, &created);
  ASSERT_EQ(rmf.Save(1), -1);
  // Nothing to write for flags, border, mask and limits.
  EXPECT_EQ(created.sections, (std::vector<int>{kst::kSectionPalette, kst::kSectionBlockDesc, kst::kSectionAddition,
                                                kst::kSectionHeader}));
  TDataEdit border, mask;
  Square(border, 0, 0, 300, 200);
  Square(mask, 10, 10, 20, 20);
  ASSERT_EQ(rmf.SetBorder(&border), 1);
  ASSERT_EQ(rmf.SetMask(&mask), 1);
  const double limits[] = {1, 2, 3};
  ASSERT_EQ(rmf.SetTopDiapason(limits, 3), 1);
  // The three setters add five sections to the four of the first save, nine in all, placed between
  // the block descriptors and the addition.
  Recorder full;
  rmf.SetWriteObserver(&Recorder::Note, &full);
  ASSERT_EQ(rmf.Save(1), -1);
  EXPECT_EQ(full.sections,
            (std::vector<int>{kst::kSectionPalette, kst::kSectionBlockDesc, kst::kSectionBlockFlags,
                              kst::kSectionBorder, kst::kSectionGivenBorder, kst::kSectionMask,
                              kst::kSectionTopDiapason, kst::kSectionAddition, kst::kSectionHeader}));
  Recorder idle;
  rmf.SetWriteObserver(&Recorder::Note, &idle);
  // The save before left nothing marked, so the result is 1 instead of the -1 of a save that
  // wrote, and the observer is not called.
  EXPECT_EQ(rmf.Save(0), 1);
  EXPECT_TRUE(idle.sections.empty());
}

TEST(RmfFiles, AFailedSaveLosesNothingStored) {
  ScratchDir dir("rmf_files_fail");
  const std::string path = dir.file("f.rsw");
  TRmf rmf;
  CreateSmall(rmf, path, Scheme::kPlain);
  rmf.Close();
  const std::string before = rmftest::ReadBytes(path);
  for (kst::WriteFault fault : {kst::WriteFault::kFail, kst::WriteFault::kDiskFull}) {
    TRmf edit;
    ASSERT_EQ(rmftest::OpenAndRead(edit, path, kst::kLabelRsw), 1);
    TDataEdit border;
    Square(border, 0, 0, 400, 400);
    ASSERT_EQ(edit.SetBorder(&border), 1);
    kst::SetWriteFault(fault, 1);
    EXPECT_EQ(edit.Save(0), 0);
    EXPECT_EQ(edit.Error(), 60004);
    kst::ClearWriteFault();
    // Sets the marks to 0 by hand so that Close, with the fault now lifted, has no pending border
    // to store. Otherwise the file would no longer show what the failed save left.
    edit.IsHeader(0), edit.IsBorder(0), edit.IsBlockFlags(0), edit.IsAddition(0);
    edit.Close();
    std::string after = rmftest::ReadBytes(path);
    // Only the old length is compared, since a save may have appended bytes before it failed; the
    // stored header does not refer to them.
    EXPECT_EQ(after.substr(0, before.size()), before);
    TRmf again;
    EXPECT_EQ(rmftest::OpenAndRead(again, path, kst::kLabelRsw), 1);
    EXPECT_EQ(again.GetBorder()->TotalPointCount(), 0);
  }
}

// SetBorder, SetMtqValueName, Save and WriteHeader are refused with 0, yet Error stays 0, so a
// caller must look at the return value.
TEST(RmfFiles, ReadOnlyFilesAreNeverWritten) {
  ScratchDir dir("rmf_files_ro");
  const std::string path = dir.file("r.rsw");
  {
    TRmf rmf;
    CreateSmall(rmf, path, Scheme::kPlain);
  }
  const std::string before = rmftest::ReadBytes(path);
  TRmf rmf;
  ASSERT_EQ(rmftest::OpenAndRead(rmf, path, kst::kLabelRsw, 0x80000000u), 1);
  EXPECT_EQ(rmf.AccessMode(), 0x80000000u);
  EXPECT_EQ(rmf.ShareMode(), 3);
  EXPECT_EQ(rmf.IsRmfEdit(), 0);
  rmf.Height(5);
  TDataEdit border;
  Square(border, 0, 0, 400, 400);
  EXPECT_EQ(rmf.SetBorder(&border), 0);
  EXPECT_EQ(rmf.SetMtqValueName(u"Depth"), 0);
  EXPECT_EQ(rmf.Save(1), 0);
  EXPECT_EQ(rmf.WriteHeader(), 0);
  EXPECT_EQ(rmf.Error(), 0);
  rmf.Close();
  EXPECT_EQ(rmftest::ReadBytes(path), before);
}

TEST(RmfFiles, RedirectionFiles) {
  ScratchDir dir("rmf_files_ref");
  const std::string target = dir.file("real file.rsw");
  {
    TRmf rmf;
    CreateSmall(rmf, target, Scheme::kPlain);
  }
  const std::string ref = dir.file("link.rsw");
  // The target name holds a space and ends at the zero byte; the word after it must not become
  // part of the name.
  ASSERT_TRUE(rmftest::WriteBytes(ref, ".rEf " + target + std::string(1, '\0') + "trailing"));
  TRmf rmf;
  ASSERT_EQ(rmftest::OpenAndRead(rmf, ref, kst::kLabelRsw), 1);
  EXPECT_EQ(std::u16string(rmf.Name()), Wide(target));
  rmf.Close();
  const std::string missing = dir.file("missing.rsw");
  ASSERT_TRUE(rmftest::WriteBytes(ref, ".REF " + missing));
  // No zero byte follows the name this time, so the end of the file ends it. After the failure
  // Name gives the missing target, not the redirection file.
  EXPECT_EQ(rmf.Open(Wide(ref).c_str()), 0);
  EXPECT_EQ(rmf.Error(), 60006);
  EXPECT_EQ(std::u16string(rmf.Name()), Wide(missing));
}

TEST(RmfFiles, ServerAndWebNamesFailWithoutTheServerClient) {
  struct Case {
    const char16_t* name;
    int error;
  } cases[] = {{u"HOST#server#raster.rsw", 60003}, {u"host#Server#matrix.mtw", 60003}, {u"WCS#coverage", 60006}};
  // An empty cache folder: no local cache stands in for the server.
  ScratchDir cacheDir("rmf_files_cache");
  ASSERT_EQ(kst::SetCachePath(cacheDir.path().c_str()), 1);
  for (const Case& c : cases) {
    TRmf rmf;
    EXPECT_EQ(rmf.Open(c.name), 0);
    EXPECT_EQ(rmf.Error(), c.error);
    // The two codes leave different states: after 60003 the object still counts as active, after
    // 60006 it does not.
    EXPECT_EQ(rmf.IsActive(), c.error == 60003 ? 1 : 0);
  }
  // The path set above is a scratch folder of this test, so it must not stay set for later ones.
  kst::ResetCachePath();
}

TEST(RmfFiles, AdjustmentWaitIsBounded) {
  ScratchDir dir("rmf_files_adjust");
  const std::string path = dir.file("a.rsw");
  TRmf rmf;
  CreateSmall(rmf, path, Scheme::kPlain);
  EXPECT_EQ(rmf.AdjustData(1), 0);
  // Another user hides adjustment for longer than the wait: "not changed".
  rmf.HideAdjust();
  uint32_t start = kst::GetTickCount();
  EXPECT_EQ(rmf.AdjustData(1), 0);
  // The difference is unsigned, so it stays right if the tick counter wraps during the wait.
  EXPECT_LT(kst::GetTickCount() - start, 20000u);
  rmf.FreeAdjust();
}

// The map storage counts the entries of the shared list of open container
// files, free ones included.
TEST(RmfFiles, OpenFilesAreCountedForTheMapStorage) {
  kst::InstallRasterServices();
  ScratchDir dir("rmf_files_count");
  {
    TRmf rmf;
    CreateSmall(rmf, dir.file("c.rsw"), Scheme::kPlain);
  }
  kst::TRmfList& list = kst::TRmfList::Instance();
  const int number = list.Open(Wide(dir.file("c.rsw")).c_str(), 0, 0);
  ASSERT_NE(number, 0);
  // Compared with list.Count, not with a fixed number, because the list is shared and other tests
  // in the process may have left entries in it.
  EXPECT_EQ(kst::GetTotalRmfCount(), list.Count());
  EXPECT_GE(kst::GetTotalRmfCount(), number);
  list.Close(number);
  EXPECT_EQ(kst::GetTotalRmfCount(), list.Count());
}

}  // namespace
