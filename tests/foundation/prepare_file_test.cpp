#include "foundation/kst_prepare_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/test_paths.h"
#include "kstmap.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"

namespace {

using kst::test::ReadText;
using kst::test::ScratchDir;
using kst::test::WriteText;

std::u16string U(const std::string& s) { return kst::Utf8ToUtf16(s); }

// Error reports shown while the test runs: the code's text and the name.
std::vector<std::u16string> gReports;
int RecordReport(intptr_t, HWND, const WCHAR* text, const WCHAR*, int) {
  gReports.push_back(text);
  return 1;
}

class FileProcessors : public ::testing::Test {
 protected:
  void SetUp() override {
    gReports.clear();
    mapSetKestrumLanguage(1);
    mapMessageEnable(1);
    mapSetMessageBoxCall(RecordReport, 0);
  }
  void TearDown() override { mapSetMessageBoxCall(nullptr, 0); }

  // True when exactly one report was shown, naming the file with the text.
  static bool ReportedOnce(const std::string& text, const std::string& name) {
    if (gReports.size() != 1) return false;
    std::string shown = kst::Utf16ToUtf8(gReports[0]);
    return shown.find(text) != std::string::npos && shown.find(name) != std::string::npos;
  }

  ScratchDir dir_{"processors"};
};

std::string Pattern(size_t size) {
  std::string s(size, '\0');
  for (size_t i = 0; i < size; ++i) s[i] = static_cast<char>('a' + (i * 7 + i / 1000) % 26);
  return s;
}

// A folder of its own with a short name, removed with everything in it.
struct ShortFolder {
  std::string path;
  bool Make() {
    char name[] = "/tmp/kst-names-XXXXXX";
    if (!mkdtemp(name)) return false;
    path = name;
    return true;
  }
  ~ShortFolder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

// Counts the blocks and bytes a run hands to Prepare; stops at a given block.
class CountingFile : public TPrepareFile {
 public:
  int Prepare(char*, int length) override {
    lengths.push_back(length);
    bytes += static_cast<uint64_t>(length);
    return static_cast<int>(lengths.size()) != stopAt;
  }
  std::vector<int> lengths;
  uint64_t bytes = 0;
  int stopAt = -1;
};

TEST_F(FileProcessors, OpenTheFileUnDefaultsAndLongNames) {
  EXPECT_EQ(OpenTheFileUn(nullptr, 0, 0, 0), 0);
  std::u16string name = U(dir_.file("new.bin"));
  // Access 0 reads and writes, disposition 0 creates a missing file.
  kst::FileHandle h(OpenTheFileUn(name.c_str(), 0, 0, 0));
  ASSERT_TRUE(h);
  EXPECT_TRUE(kst::WriteFile(h.Get(), "ab", 2, nullptr));
  char back[2];
  size_t done = 0;
  ASSERT_TRUE(kst::ReadFileAt(h.Get(), 0, back, 2, &done));
  EXPECT_EQ(done, 2u);
  h.Close();

  // Names of 255, 256 and more characters open; one that the long-name
  // prefix would push past 1023 characters is refused.
  // The lengths count from the root: a scratch folder deep in a long build
  // path leaves too little room, so the names go to a short folder then.
  std::string base = dir_.path() + "/";
  ShortFolder short_folder;
  if (base.size() > 180) {
    ASSERT_TRUE(short_folder.Make());
    base = short_folder.path + "/";
  }
  std::string deep = base + std::string(200, 'f') + "/" + std::string(200, 'g') + "/";
  std::filesystem::create_directories(deep);
  for (size_t length : {size_t{255}, size_t{256}, size_t{600}}) {
    std::string path = length < 300 ? base : deep;
    path += std::string(length - path.size(), 'n');
    kst::FileHandle f(OpenTheFileUn(U(path).c_str(), 0, 0, kst::kCreateNew));
    EXPECT_TRUE(f) << length;
  }
  std::u16string tooLong = U(base) + std::u16string(1020, u'x');
  EXPECT_EQ(OpenTheFileUn(tooLong.c_str(), 0, 0, 0), 0);
}

TEST_F(FileProcessors, RunHandsEveryBlockToPrepare) {
  struct Case {
    size_t size;
    int stopAt;
    int result;
    std::vector<int> lengths;
  } cases[] = {
      {10, -1, 1, {10}},
      {0x80000, -1, 1, {0x80000}},
      {0x80000 * 2 + 17, -1, 1, {0x80000, 0x80000, 17}},
      {0x80000 * 2 + 17, 2, 0, {0x80000, 0x80000}},  // Prepare stops the run
      {0x80000 * 2 + 17, 3, 0, {0x80000, 0x80000, 17}},  // the last block too
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    std::string path = dir_.file("run.bin");
    WriteText(path, Pattern(c.size));
    CountingFile run;
    run.stopAt = c.stopAt;
    EXPECT_EQ(run.Run(U(path).c_str(), kst::kAccessRead, kst::kShareReadWrite), c.result);
    EXPECT_EQ(run.lengths, c.lengths);
    // The source is closed after the run: the file can be deleted.
    EXPECT_TRUE(kst::DeleteFile(U(path)));
  }
  EXPECT_TRUE(gReports.empty());

  // An empty file gives 0 without a report; a missing one reports 60006.
  WriteText(dir_.file("empty"), "");
  CountingFile run;
  EXPECT_EQ(run.Run(dir_.file("empty").c_str(), kst::kAccessRead, kst::kShareReadWrite), 0);
  EXPECT_TRUE(gReports.empty());
  EXPECT_EQ(run.Run(dir_.file("missing").c_str(), kst::kAccessRead, kst::kShareReadWrite), 0);
  EXPECT_TRUE(ReportedOnce("Open fault", "missing"));
  EXPECT_TRUE(run.lengths.empty());
}

TEST_F(FileProcessors, FilesOfMoreThanTwoGigabytes) {
  // Sparse files: two of 2 GB + 1000 bytes that differ only in their last
  // byte, and one of 4 GB + 1 byte.
  const uint64_t big = (uint64_t{1} << 31) + 1000;
  std::string a = dir_.file("a.big"), b = dir_.file("b.big"), c = dir_.file("c.big");
  for (const auto& [path, last] : {std::pair{a, 'x'}, std::pair{b, 'y'}}) {
    kst::FileHandle h(kst::OpenFile(U(path), kst::kAccessReadWrite, 0, kst::kCreateAlways));
    ASSERT_TRUE(h);
    ASSERT_TRUE(kst::WriteFileAt(h.Get(), 0, "head", 4, nullptr));
    ASSERT_TRUE(kst::WriteFileAt(h.Get(), big - 1, &last, 1, nullptr));
  }
  CountingFile run;
  EXPECT_EQ(run.Run(U(a).c_str(), kst::kAccessRead, kst::kShareReadWrite), 1);
  EXPECT_EQ(run.bytes, big);
  EXPECT_EQ(mapCompareFiles(U(a).c_str(), U(b).c_str()), 0);

  // The quick test compares whole 64-bit sizes.
  {
    kst::FileHandle h(kst::OpenFile(U(c), kst::kAccessReadWrite, 0, kst::kCreateAlways));
    ASSERT_TRUE(kst::WriteFileAt(h.Get(), 0, "h", 1, nullptr));
    ASSERT_TRUE(kst::SetFileSize(h.Get(), (uint64_t{1} << 32) + 1));
  }
  WriteText(dir_.file("one"), "h");
  EXPECT_EQ(CompareFiles(U(c).c_str(), U(dir_.file("one")).c_str()), 0);
}

TEST_F(FileProcessors, CompareFiles) {
  std::string body = Pattern(0x80000 * 2 + 100);
  std::string lastDiffers = body;
  lastDiffers.back() ^= 1;
  struct Case {
    const char* what;
    std::string first, second;  // "<missing>" for no file
    int equal;
  } cases[] = {
      {"same bytes over three blocks", body, body, 1},
      {"last byte differs over three blocks", body, lastDiffers, 0},
      {"last byte differs in one block", "abcdef", "abcdeg", 0},
      {"sizes differ", "abc", "abcd", 0},
      {"both empty", "", "", 1},
      {"second missing", "abc", "<missing>", 0},
      {"both missing", "<missing>", "<missing>", 0},
      {"first missing, second empty", "<missing>", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string f1 = dir_.file("c1"), f2 = dir_.file("c2");
    std::filesystem::remove(f1);
    std::filesystem::remove(f2);
    if (c.first != "<missing>") WriteText(f1, c.first);
    if (c.second != "<missing>") WriteText(f2, c.second);
    TCompareFile compare;
    EXPECT_EQ(compare.Compare(U(f1).c_str(), U(f2).c_str()), c.equal);
    EXPECT_EQ(compare.Compare(U(f1).c_str(), U(f2).c_str()), c.equal);  // buffers reused
    // Neither file stays open.
    if (c.second != "<missing>") {
      EXPECT_TRUE(kst::DeleteFile(U(f2)));
    }
  }
  EXPECT_EQ(mapCompareFiles(nullptr, u"x"), 0);
}

TEST_F(FileProcessors, QuickSameFileTest) {
  WriteText(dir_.file("a"), std::string(40, 'a') + "1");
  WriteText(dir_.file("b"), std::string(40, 'a') + "2");  // same size, same first 32 bytes
  WriteText(dir_.file("c"), std::string(40, 'a') + "22");
  WriteText(dir_.file("d"), "b" + std::string(40, 'a'));
  std::u16string a = U(dir_.file("a"));
  EXPECT_EQ(CompareFiles(a.c_str(), a.c_str()), 1);
  EXPECT_EQ(CompareFiles(U(dir_.file("NONE")).c_str(), U(dir_.file("none")).c_str()), 1);  // names alone
  EXPECT_EQ(CompareFiles(a.c_str(), U(dir_.file("b")).c_str()), 1);
  EXPECT_EQ(CompareFiles(a.c_str(), U(dir_.file("c")).c_str()), 0);
  EXPECT_EQ(CompareFiles(a.c_str(), U(dir_.file("d")).c_str()), 0);
  EXPECT_EQ(CompareFiles(a.c_str(), U(dir_.file("missing")).c_str()), 0);
  EXPECT_EQ(CompareFiles(nullptr, a.c_str()), 0);
}

TEST_F(FileProcessors, WideCopy) {
  std::string body = Pattern(0x80000 + 5);
  std::string src = dir_.file("src.bin"), dst = dir_.file("dst.bin");
  WriteText(src, body);
  EXPECT_EQ(mapCopyFileUn(U(src).c_str(), U(dst).c_str()), 1);
  EXPECT_EQ(ReadText(dst), body);

  // Onto itself, by another case or another spelling: 1 and untouched.
  struct stat before, after;
  ASSERT_EQ(stat(src.c_str(), &before), 0);
  EXPECT_EQ(mapCopyFileUn(U(src).c_str(), U(dir_.file("SRC.BIN")).c_str()), 1);
  EXPECT_EQ(mapCopyFileUn(U(src).c_str(), U(dir_.path() + "/./src.bin").c_str()), 1);
  ASSERT_EQ(stat(src.c_str(), &after), 0);
  EXPECT_EQ(ReadText(src), body);
  EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);

  // An empty file copies.
  WriteText(dir_.file("empty"), "");
  EXPECT_EQ(mapCopyFileUn(U(dir_.file("empty")).c_str(), U(dst).c_str()), 1);
  EXPECT_EQ(kst::FileSizeOf(U(dst)), 0);
  EXPECT_TRUE(gReports.empty());

  // A missing source leaves the target alone; a target in a missing folder
  // is reported.
  WriteText(dst, "keep");
  EXPECT_EQ(mapCopyFileUn(U(dir_.file("missing")).c_str(), U(dst).c_str()), 0);
  EXPECT_EQ(ReadText(dst), "keep");
  EXPECT_TRUE(ReportedOnce("Open fault", "missing"));
  gReports.clear();
  EXPECT_EQ(mapCopyFileUn(U(src).c_str(), U(dir_.file("none/x.bin")).c_str()), 0);
  EXPECT_TRUE(ReportedOnce("Open fault", "none/x.bin"));
  EXPECT_EQ(mapCopyFileUn(nullptr, U(dst).c_str()), 0);
}

TEST_F(FileProcessors, EightBitCopy) {
  std::string body = Pattern(0x80000 * 3);
  std::string src = dir_.file("src.bin"), dst = dir_.file("dst.bin");
  WriteText(src, body);
  WriteText(dst, std::string(0x80000 * 4, 'z'));  // a longer target is cut
  EXPECT_EQ(mapCopyFile(src.c_str(), dst.c_str()), 1);
  EXPECT_EQ(ReadText(dst), body);
  EXPECT_EQ(mapCopyFile(src.c_str(), (dir_.path() + "/SRC.bin").c_str()), 1);
  EXPECT_EQ(ReadText(src), body);
  WriteText(dir_.file("empty"), "");
  EXPECT_EQ(mapCopyFile(dir_.file("empty").c_str(), dst.c_str()), 1);
  EXPECT_EQ(kst::FileSizeOf(U(dst)), 0);
  EXPECT_EQ(mapCopyFile(src.c_str(), nullptr), 0);
  EXPECT_EQ(mapCopyFile(dir_.file("missing").c_str(), dst.c_str()), 0);
  EXPECT_TRUE(std::filesystem::exists(dst));
}

// Names that differ only in case are two files here: both forms copy onto
// the other one. One file under another spelling, a link or a hard link
// stays the same file: 1 and untouched.
TEST_F(FileProcessors, CopyOntoAnotherFileOrTheSameFile) {
  using Copy = int (*)(const std::string&, const std::string&);
  const struct {
    const char* form;
    Copy copy;
  } forms[] = {
      {"wide", [](const std::string& a, const std::string& b) { return mapCopyFileUn(U(a).c_str(), U(b).c_str()); }},
      {"8-bit", [](const std::string& a, const std::string& b) { return mapCopyFile(a.c_str(), b.c_str()); }},
  };
  const std::string body = Pattern(0x80000 + 3);
  const std::string src = dir_.file("Case.dat"), other = dir_.file("case.dat");
  for (const auto& f : forms) {
    WriteText(src, body);
    WriteText(other, "its own bytes");
    EXPECT_EQ(f.copy(src, other), 1) << f.form;
    EXPECT_TRUE(ReadText(other) == body) << f.form;
    EXPECT_TRUE(ReadText(src) == body) << f.form;
    WriteText(other, "its own bytes");
    EXPECT_EQ(f.copy(other, src), 1) << f.form;
    EXPECT_TRUE(ReadText(src) == "its own bytes") << f.form;
  }

  WriteText(src, body);
  std::filesystem::create_symlink(src, dir_.file("link.dat"));
  std::filesystem::create_hard_link(src, dir_.file("hard.dat"));
  const std::string sameFile[] = {dir_.path() + "/./Case.dat", dir_.file("link.dat"), dir_.file("hard.dat")};
  struct stat before {}, after {};
  ASSERT_EQ(stat(src.c_str(), &before), 0);
  for (const auto& f : forms)
    for (const std::string& name : sameFile) {
      EXPECT_EQ(f.copy(src, name), 1) << f.form << " " << name;
      EXPECT_EQ(f.copy(name, src), 1) << f.form << " " << name;
    }
  ASSERT_EQ(stat(src.c_str(), &after), 0);
  EXPECT_TRUE(ReadText(src) == body);
  EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
  EXPECT_EQ(before.st_mtim.tv_sec, after.st_mtim.tv_sec);
  EXPECT_TRUE(gReports.empty());
}

// A copier whose wait for the target's lock is short enough for a test.
class ImpatientCopy : public TCopyFile {
 public:
  explicit ImpatientCopy(uint32_t waitMs) { lockWaitMs_ = waitMs; }
};

// Another process holds the target's first 64 KB for holdMs milliseconds,
// then checks that the target still holds what it held when it took the
// lock (nobody cut or wrote it meanwhile) and lets go. Returns the child's
// id once the lock is held; the child exits 0 when all went as described.
pid_t HoldTargetLock(const std::string& target, int holdMs) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    kst::FileHandle h(kst::OpenFile(U(target), kst::kAccessReadWrite, kst::kShareReadWrite, kst::kOpenExisting));
    bool locked = h && kst::LockFile(h.Get(), 0, 65536);
    std::string before = ReadText(target);
    char c = 1;
    (void)!write(ready[1], &c, 1);
    usleep(static_cast<useconds_t>(holdMs) * 1000);
    bool intact = ReadText(target) == before;
    kst::UnlockFile(h.Get(), 0, 65536);
    _exit(locked && intact ? 0 : 1);
  }
  char c = 0;
  bool ok = pid > 0 && read(ready[0], &c, 1) == 1;
  close(ready[0]);
  close(ready[1]);
  return ok ? pid : -1;
}

bool ChildSucceeded(pid_t pid) {
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(FileProcessors, EightBitCopyWaitsForTheTargetLock) {
  // The copy neither cuts nor writes the target while the other process
  // holds the lock, and copies once it is let go.
  std::string body = Pattern(1000);
  std::string src = dir_.file("src.bin"), dst = dir_.file("dst.bin");
  WriteText(src, body);
  WriteText(dst, Pattern(200000));
  pid_t pid = HoldTargetLock(dst, 300);
  ASSERT_GT(pid, 0);
  EXPECT_EQ(mapCopyFile(src.c_str(), dst.c_str()), 1);
  EXPECT_TRUE(ChildSucceeded(pid)) << "the target changed while another process held its lock";
  EXPECT_EQ(ReadText(dst), body);
  EXPECT_TRUE(gReports.empty());
}

TEST_F(FileProcessors, EightBitCopyGivesUpWhenTheLockIsNotLetGo) {
  std::string src = dir_.file("src.bin"), dst = dir_.file("dst.bin");
  std::string held = Pattern(100000);
  WriteText(src, Pattern(1000));
  WriteText(dst, held);
  pid_t pid = HoldTargetLock(dst, 1500);
  ASSERT_GT(pid, 0);
  ImpatientCopy copy(200);
  EXPECT_EQ(copy.Copy(src.c_str(), dst.c_str()), 0);
  EXPECT_TRUE(ReportedOnce("Open fault", "dst.bin")) << gReports.size();
  EXPECT_TRUE(ChildSucceeded(pid));
  EXPECT_EQ(ReadText(dst), held);  // left as the other holder had it
}

TEST_F(FileProcessors, HeaderInFrontOfAFile) {
  std::string body = Pattern(0x80000 + 3);
  std::string path = dir_.file("map.sit");
  char header[] = "HEADER";
  auto tmpLeft = [&] { return std::filesystem::exists(dir_.file("map.tmp")); };

  WriteText(path, body);
  TPrepareFileHeader insert;
  EXPECT_EQ(insert.Insert(path.c_str(), header, 6), 1);
  EXPECT_EQ(ReadText(path), "HEADER" + body);
  EXPECT_FALSE(tmpLeft());

  // Into another file; the source stays as it was.
  std::string other = dir_.file("out.bin");
  EXPECT_EQ(insert.InsertAndRun(path.c_str(), other.c_str(), header, 3), 1);
  EXPECT_EQ(ReadText(other), "HEA" + ReadText(path));
  EXPECT_EQ(insert.InsertAndRun(path.c_str(), other.c_str(), nullptr, 0), 1);
  EXPECT_EQ(ReadText(other), ReadText(path));

  // An empty file gets the header alone.
  WriteText(dir_.file("empty.sit"), "");
  EXPECT_EQ(insert.Insert(dir_.file("empty.sit").c_str(), header, 6), 1);
  EXPECT_EQ(ReadText(dir_.file("empty.sit")), "HEADER");

  // A file that already ends in ".tmp" is not overwritten by its own copy.
  WriteText(dir_.file("x.tmp"), "data");
  EXPECT_EQ(insert.Insert(dir_.file("x.tmp").c_str(), header, 2), 1);
  EXPECT_EQ(ReadText(dir_.file("x.tmp")), "HEdata");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 4);  // no ".tmp" left

  // A negative header length is a write fault.
  std::string before = ReadText(path);
  EXPECT_EQ(insert.Insert(path.c_str(), header, -1), 0);
  EXPECT_TRUE(ReportedOnce("Write fault", "map.tmp"));
  EXPECT_EQ(ReadText(path), before);
}

TEST_F(FileProcessors, FailedInsertKeepsTheOriginal) {
  std::string path = dir_.file("map.sit");
  WriteText(path, "original");
  char header[] = "H";
  TPrepareFileHeader insert;
  {
    // A handle that denies writing keeps the run from opening the file.
    kst::FileHandle holder(kst::OpenFile(U(path), kst::kAccessRead, kst::kShareRead, kst::kOpenExisting));
    EXPECT_EQ(insert.Insert(path.c_str(), header, 1), 0);
  }
  EXPECT_EQ(ReadText(path), "original");
  {
    // A handle that denies deletion lets the run go but not the replacement.
    kst::FileHandle holder(kst::OpenFile(U(path), kst::kAccessRead, kst::kShareReadWrite, kst::kOpenExisting));
    EXPECT_EQ(insert.Insert(path.c_str(), header, 1), 0);
  }
  EXPECT_EQ(ReadText(path), "original");
  EXPECT_TRUE(std::filesystem::exists(dir_.file("map.tmp")));  // left behind after a failure
  EXPECT_EQ(insert.Insert(path.c_str(), header, 1), 1);
  EXPECT_EQ(ReadText(path), "Horiginal");
  EXPECT_FALSE(std::filesystem::exists(dir_.file("map.tmp")));
  EXPECT_EQ(insert.Insert(dir_.file("missing").c_str(), header, 1), 0);
  EXPECT_EQ(insert.InsertAndRun(nullptr, path.c_str(), header, 1), 0);
}

}  // namespace
