/*
 * Runs the platform file layer against real files: opening, share modes, range locks, name lookup,
 * moves, copies, rewrites, temporary files, searches and folders. Tests set files up in a scratch
 * folder, often behind the layer's back, then check the result of a call and the FileLastError()
 * it leaves, which is read before another call can replace it. Rules between handles are tried
 * within this process and also against a forked child. Parent and child take turns over pipes, so
 * that the child's handle is known to be open while the parent makes its attempt.
 */
#include "platform/kst_file.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/file_modes.h"
#include "common/oracle.h"
#include "common/test_paths.h"
#include "platform/kst_text.h"

namespace kst {
namespace {

// The layer takes UTF-16 names, while the scratch folder and std::filesystem work with narrow
// paths.
std::u16string U(const std::string& s) { return Utf8ToUtf16(s); }

// Runs body in a child process; the child's exit code is body's result.
// The pipes let parent and child take turns.
class Child {
 public:
  // The child runs body inside the constructor and never returns from it. _exit() skips the
  // destructors and exit handlers copied by fork(), so the parent's test objects are not torn down
  // a second time. The handles that body opens itself are closed as it returns.
  template <class F>
  explicit Child(F body) {
    if (pipe(toChild_) != 0 || pipe(toParent_) != 0) std::abort();
    pid_ = fork();
    if (pid_ == 0) {
      close(toChild_[1]);
      close(toParent_[0]);
      _exit(body(*this));
    }
    // Each side closes the pipe ends it does not use. If the child dies before Signal(), or fork()
    // failed, no writer is left and AwaitChild() returns at end of file instead of hanging.
    close(toChild_[0]);
    close(toParent_[1]);
  }
  // After an explicit Wait() this does nothing, as pid_ is already 0.
  ~Child() { Wait(); }
  // Child side.
  void Signal() { char c = 1; (void)!write(toParent_[1], &c, 1); }
  // Blocks until one byte arrives or the last writing end closes. The negation under the void cast
  // quiets the compiler's warning about an ignored result.
  void AwaitParent() { char c; (void)!read(toChild_[0], &c, 1); }
  // Parent side.
  void AwaitChild() { char c; (void)!read(toParent_[0], &c, 1); }
  void Release() { char c = 1; (void)!write(toChild_[1], &c, 1); }
  // May be called again: the first call reaps the child and keeps its code. A child that sits in
  // AwaitParent() needs Release() first, because waitpid() blocks until it exits. A child ended by
  // a signal counts as 255, so it can't pass for the 0 of success.
  int Wait() {
    if (pid_ <= 0) return code_;
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = 0;
    code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 255;
    return code_;
  }

 private:
  int toChild_[2]{-1, -1}, toParent_[2]{-1, -1};
  pid_t pid_ = 0;
  // Outside the 0 to 255 of a real exit code, so a child that never started fails the comparison
  // with 0.
  int code_ = -1;
};

TEST(FileOpen, DispositionsOnExistingAndMissingFiles) {
  struct Case {
    uint32_t disposition;
    bool exists;
    bool opens;
    // A successful open can set an error too: kSysAlreadyExists tells that kCreateAlways or
    // kOpenAlways found a file. Only the handle tells success from failure.
    uint32_t error;
    int64_t size;  // size afterwards, -1 when no file
  } cases[] = {
      {kCreateNew, false, true, kSysSuccess, 0},
      {kCreateNew, true, false, kSysFileExists, 5},
      {kCreateAlways, false, true, kSysSuccess, 0},
      {kCreateAlways, true, true, kSysAlreadyExists, 0},
      {kOpenExisting, false, false, kSysFileNotFound, -1},
      {kOpenExisting, true, true, kSysSuccess, 5},
      {kOpenAlways, false, true, kSysSuccess, 0},
      {kOpenAlways, true, true, kSysAlreadyExists, 5},
      {kTruncateExisting, false, false, kSysFileNotFound, -1},
      {kTruncateExisting, true, true, kSysSuccess, 0},
      {0, true, false, kSysInvalidParameter, 5},
      {6, true, false, kSysInvalidParameter, 5},
  };
  test::ScratchDir dir("open");
  int n = 0;
  for (const auto& c : cases) {
    // A new name for each case, so that a file left by one disposition is not met by the next.
    std::string path = dir.file("f" + std::to_string(n++));
    if (c.exists) test::WriteText(path, "hello");
    HANDLE h = OpenFile(U(path), kAccessReadWrite, kShareReadWrite, c.disposition);
    SCOPED_TRACE("disposition " + std::to_string(c.disposition) + (c.exists ? " existing" : " missing"));
    EXPECT_EQ(h != 0, c.opens);
    EXPECT_EQ(FileLastError(), c.error);
    if (h) {
      EXPECT_TRUE(CloseFile(h));
    }
    // "hello" has 5 bytes: 5 means the contents were kept, 0 that the file is new or was emptied.
    // The invalid dispositions 0 and 6 must leave the 5 bytes alone.
    EXPECT_EQ(FileSizeOf(U(path)), c.size);
  }
}

TEST(FileOpen, FoldersMissingPathsAndBadHandles) {
  test::ScratchDir dir("open-bad");
  EXPECT_EQ(OpenFile(U(dir.path()), kAccessRead, kShareReadWrite, kOpenExisting), 0);
  EXPECT_EQ(FileLastError(), kSysAccessDenied);
  // kOpenAlways creates a missing file but not a missing folder, hence the path error and not the
  // file error.
  EXPECT_EQ(OpenFile(U(dir.file("no/such.txt")), kAccessRead, 0, kOpenAlways), 0);
  EXPECT_EQ(FileLastError(), kSysPathNotFound);
  EXPECT_EQ(OpenFile(u"", kAccessRead, 0, kOpenAlways), 0);
  // A name with a zero inside would reach only the file before the zero.
  test::WriteText(dir.file("a"), "a");
  // The zero is appended as a counted string, because a literal converted from a pointer would end
  // at it.
  EXPECT_EQ(OpenFile(U(dir.file("a")) + std::u16string(1, u'\0') + u"b", kAccessRead, 0, kOpenAlways), 0);
  EXPECT_EQ(FileLastError(), kSysInvalidName);
  EXPECT_FALSE(CloseFile(0));
  EXPECT_FALSE(CloseFile(12345));
  EXPECT_EQ(FileLastError(), kSysInvalidHandle);
  char b[4];
  // Starts at 7 so that the 0 expected below must come from the failed call.
  size_t done = 7;
  EXPECT_FALSE(ReadFile(777, b, 4, &done));
  EXPECT_EQ(done, 0u);
}

TEST(FileOpen, AccessIsEnforcedPerHandle) {
  test::ScratchDir dir("access");
  std::string path = dir.file("a.bin");
  test::WriteText(path, "abc");
  FileHandle reader(OpenFile(U(path), kAccessRead, kShareReadWrite, kOpenExisting));
  ASSERT_TRUE(reader);
  size_t done = 0;
  // The file itself is writable; it is the access asked for at opening that refuses the write.
  EXPECT_FALSE(WriteFile(reader.Get(), "x", 1, &done));
  EXPECT_EQ(FileLastError(), kSysAccessDenied);
  FileHandle writer(OpenFile(U(path), kAccessWrite, kShareReadWrite, kOpenExisting));
  ASSERT_TRUE(writer);
  char c;
  EXPECT_FALSE(ReadFile(writer.Get(), &c, 1, &done));
  // A file without write permission still opens for reading.
  reader.Close();
  writer.Close();
  chmod(path.c_str(), 0444);
  // Permission bits do not hold back a process with root rights, so the refusal can be expected
  // only where they bind.
  test::RunBoundByFileModes([&] {
    EXPECT_EQ(OpenFile(U(path), kAccessReadWrite, kShareReadWrite, kOpenExisting), 0);
    EXPECT_EQ(FileLastError(), kSysAccessDenied);
  });
  FileHandle again(OpenFile(U(path), kAccessRead, kShareReadWrite, kOpenExisting));
  ASSERT_TRUE(again);
  char buf[3];
  ASSERT_TRUE(ReadFile(again.Get(), buf, 3, &done));
  EXPECT_EQ(std::string(buf, done), "abc");
  chmod(path.c_str(), 0644);
}

TEST(FileIo, SixtyFourBitOffsetsOnASparseFile) {
  test::ScratchDir dir("sparse");
  FileHandle h(OpenFile(U(dir.file("big")), kAccessReadWrite, 0, kCreateAlways));
  ASSERT_TRUE(h);
  // This is 4294967301. Cut to 32 bits it would be 5, and the tail would land at the start of the
  // file.
  const uint64_t far = (uint64_t{1} << 32) + 5;  // past 4 GB
  // 3 GB is already too much for a signed 32-bit size. The file system normally keeps the
  // unwritten range as a hole, so the test costs little disk space.
  ASSERT_TRUE(SetFileSize(h.Get(), uint64_t{3} << 30));
  EXPECT_EQ(FileSize(h.Get()), int64_t{3} << 30);
  size_t done = 0;
  ASSERT_TRUE(WriteFileAt(h.Get(), far, "tail", 4, &done));
  EXPECT_EQ(done, 4u);
  EXPECT_EQ(FileSize(h.Get()), static_cast<int64_t>(far + 4));
  int64_t pos = 0;
  // The file ends at far + 4, so four bytes back from the end is far again.
  ASSERT_TRUE(SeekFile(h.Get(), -4, kSeekEnd, &pos));
  EXPECT_EQ(static_cast<uint64_t>(pos), far);
  char buf[8] = {};
  // Eight bytes are asked for and four are left: a short read is a success, and done tells how
  // much arrived.
  ASSERT_TRUE(ReadFile(h.Get(), buf, sizeof buf, &done));
  EXPECT_EQ(std::string(buf, done), "tail");
  ASSERT_TRUE(ReadFile(h.Get(), buf, sizeof buf, &done));
  EXPECT_EQ(done, 0u);  // at the end: success with nothing read
  EXPECT_FALSE(SeekFile(h.Get(), -1, kSeekBegin, nullptr));
  EXPECT_EQ(FileLastError(), kSysInvalidParameter);
  ASSERT_TRUE(SeekFile(h.Get(), 10, kSeekBegin, nullptr));
  // Cuts at the current position, which is why the seek to 10 comes first.
  ASSERT_TRUE(SetEndOfFile(h.Get()));
  EXPECT_EQ(FileSize(h.Get()), 10);
  EXPECT_TRUE(FlushFile(h.Get()));
}

// Share modes: the second open of a file while a first handle is open.
struct ShareCase {
  uint32_t firstAccess, firstShare, secondAccess, secondShare;
  bool opens;
};
// Sharing is checked both ways: the second access must be allowed by the first handle's share
// mode, and the first access by the second's. In the third case the second handle shares
// everything and is still refused, since the first one shares reading only. Access 0 neither needs
// permission nor takes any away.
const ShareCase kShareCases[] = {
    {kAccessRead, kShareReadWrite, kAccessReadWrite, kShareReadWrite, true},
    {kAccessRead, kShareRead, kAccessRead, kShareRead, true},
    {kAccessRead, kShareRead, kAccessWrite, kShareReadWrite, false},  // first denies writing
    {kAccessReadWrite, kShareReadWrite, kAccessRead, kShareRead, false},  // second denies the first's writing
    {kAccessRead, 0, kAccessRead, kShareReadWrite, false},               // exclusive
    {kAccessRead, kShareReadWrite, kAccessRead, 0, false},               // only if nobody has it open
    {kAccessWrite, kShareWrite, kAccessRead, kShareReadWrite, false},    // first denies reading
    {kAccessWrite, kShareWrite, kAccessWrite, kShareWrite, true},
    {0, 0, kAccessRead, kShareReadWrite, true},  // a query handle blocks nobody
    {kAccessRead, kShareReadWrite, 0, 0, true},
};

TEST(FileShare, SecondHandleInTheSameProcess) {
  test::ScratchDir dir("share");
  std::string path = dir.file("s.dat");
  test::WriteText(path, "x");
  int n = 0;
  for (const auto& c : kShareCases) {
    SCOPED_TRACE("case " + std::to_string(n++));
    // Both handles close at the end of each round, so no share mark is carried into the next case.
    FileHandle first(OpenFile(U(path), c.firstAccess, c.firstShare, kOpenExisting));
    ASSERT_TRUE(first);
    FileHandle second(OpenFile(U(path), c.secondAccess, c.secondShare, kOpenExisting));
    EXPECT_EQ(static_cast<bool>(second), c.opens);
    if (!c.opens) {
      EXPECT_EQ(FileLastError(), kSysSharingViolation);
    }
  }
}

TEST(FileShare, SecondHandleInAnotherProcess) {
  test::ScratchDir dir("share-fork");
  std::string path = dir.file("s.dat");
  test::WriteText(path, "x");
  int n = 0;
  for (const auto& c : kShareCases) {
    SCOPED_TRACE("case " + std::to_string(n++));
    // The child opens the first handle, reports, and holds it until released. The parent's open
    // therefore always meets a handle of another process.
    Child child([&](Child& self) {
      FileHandle first(OpenFile(U(path), c.firstAccess, c.firstShare, kOpenExisting));
      self.Signal();
      self.AwaitParent();
      return first ? 0 : 1;
    });
    child.AwaitChild();
    FileHandle second(OpenFile(U(path), c.secondAccess, c.secondShare, kOpenExisting));
    EXPECT_EQ(static_cast<bool>(second), c.opens);
    second.Close();
    child.Release();
    // Waiting for the exit also makes sure that the child's handle is gone before the next case
    // opens the file.
    EXPECT_EQ(child.Wait(), 0);
  }
  // Once the other process has closed, an exclusive open succeeds.
  FileHandle alone(OpenFile(U(path), kAccessReadWrite, 0, kOpenExisting));
  EXPECT_TRUE(alone);
}

TEST(FileShare, CreateAlwaysDoesNotTruncateAFileItCannotShare) {
  test::ScratchDir dir("share-trunc");
  std::string path = dir.file("keep.dat");
  test::WriteText(path, "precious");
  FileHandle holder(OpenFile(U(path), kAccessRead, kShareRead, kOpenExisting));
  ASSERT_TRUE(holder);
  // The share check has to come before the truncation. Emptying the file as part of the open would
  // lose the contents even though the call is then refused.
  EXPECT_EQ(OpenFile(U(path), kAccessReadWrite, kShareReadWrite, kCreateAlways), 0);
  EXPECT_EQ(test::ReadText(path), "precious");
}

TEST(FileLock, RangesConflictBetweenHandlesAndProcesses) {
  test::ScratchDir dir("lock");
  std::string path = dir.file("l.dat");
  test::WriteText(path, "0123456789");
  FileHandle a(OpenFile(U(path), kAccessReadWrite, kShareReadWrite, kOpenExisting));
  FileHandle b(OpenFile(U(path), kAccessReadWrite, kShareReadWrite, kOpenExisting));
  ASSERT_TRUE(a && b);
  // Handle a now holds bytes 0 to 31. The attempt on 16 to 47 overlaps it, while 32 to 63 only
  // touches it.
  ASSERT_TRUE(LockFile(a.Get(), 0, 32));
  EXPECT_FALSE(LockFile(b.Get(), 16, 32));
  EXPECT_EQ(FileLastError(), kSysLockViolation);
  EXPECT_TRUE(LockFile(b.Get(), 32, 32));  // adjacent range is free
  EXPECT_FALSE(LockFileEx(b.Get(), 0, 1, kLockFailImmediately));  // shared against exclusive
  EXPECT_TRUE(LockFile(b.Get(), 5, 0));                            // zero bytes: nothing to lock

  // A third handle of the same file closing does not release a's lock.
  {
    // Ordinary POSIX record locks vanish when the process closes any descriptor of the file. The
    // child's first attempt below shows that the lock of a has outlived this handle.
    FileHandle c(OpenFile(U(path), kAccessRead, kShareReadWrite, kOpenExisting));
    ASSERT_TRUE(c);
  }
  Child child([&](Child& self) {
    FileHandle h(OpenFile(U(path), kAccessReadWrite, kShareReadWrite, kOpenExisting));
    // A file that can't be opened must not count as a blocked lock, hence the test of h here and
    // in the next steps.
    bool blocked = h && !LockFile(h.Get(), 0, 1);
    self.Signal();
    self.AwaitParent();
    bool free = h && LockFile(h.Get(), 0, 1);  // after the parent unlocked
    // Without kLockFailImmediately the call may wait. Byte 100 is free, so it returns at once.
    bool waits = h && LockFileEx(h.Get(), 100, 1, kLockExclusive);
    return blocked && free && waits ? 0 : 1;
  });
  child.AwaitChild();
  // The unlock has to stand between AwaitChild() and Release(): earlier, the child might find byte
  // 0 free on its first try; later, its second try could fail.
  ASSERT_TRUE(UnlockFile(a.Get(), 0, 32));
  child.Release();
  EXPECT_EQ(child.Wait(), 0);

  // An offset of 2^63 does not fit a signed 64-bit file position.
  EXPECT_FALSE(LockFile(a.Get(), uint64_t{1} << 63, 1));
  EXPECT_EQ(FileLastError(), kSysInvalidParameter);
  // 1000 plus UINT64_MAX would wrap round in 64 bits, so the end of the range can't be found by
  // plain addition.
  EXPECT_TRUE(LockFile(a.Get(), 1000, UINT64_MAX));  // cut before the reserved bytes
}

TEST(FileNames, CaseInsensitiveLookupOfExistingNames) {
  test::ScratchDir dir("case");
  std::filesystem::create_directories(dir.file("Sub/Deep"));
  test::WriteText(dir.file("x.hdr"), "x");
  test::WriteText(dir.file("Sub/Deep/Data.BIN"), "d");
  test::WriteText(dir.file("\xd0\x9a\xd0\xb0\xd1\x80\xd1\x82\xd0\xb0.sit"), "k");  // "Карта.sit"
  struct Case {
    std::string name;
    std::string found;  // "" when nothing matches
  } cases[] = {
      {"X.HDR", "x.hdr"},
      {"sub/deep/data.bin", "Sub/Deep/Data.BIN"},
      {"SUB\\DEEP\\DATA.BIN", "Sub/Deep/Data.BIN"},
      {"\xd0\x9a\xd0\x90\xd0\xa0\xd0\xa2\xd0\x90.SIT", "\xd0\x9a\xd0\xb0\xd1\x80\xd1\x82\xd0\xb0.sit"},
      {"x.hdrx", ""},
      {"nosub/data.bin", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The result carries the spelling on disk, folder names included, not the spelling asked for.
    std::string found = FindExistingPath(U(dir.path() + "/" + c.name));
    EXPECT_EQ(found, c.found.empty() ? "" : dir.path() + "/" + c.found);
    FileHandle h(OpenFile(U(dir.path() + "/" + c.name), kAccessRead, kShareReadWrite, kOpenExisting));
    EXPECT_EQ(static_cast<bool>(h), !c.found.empty());
  }
  // Two kinds of missing are kept apart: a missing folder on the way gives the path error, a
  // missing last name in an existing folder the file error.
  EXPECT_EQ(GetFileAttributes(U(dir.file("nosub/data.bin"))), kAttrInvalid);
  EXPECT_EQ(FileLastError(), kSysPathNotFound);
  EXPECT_EQ(GetFileAttributes(U(dir.file("y.hdr"))), kAttrInvalid);
  EXPECT_EQ(FileLastError(), kSysFileNotFound);
  // Creating through another spelling reaches the existing file.
  FileHandle h(OpenFile(U(dir.file("SUB/deep/new.txt")), kAccessWrite, 0, kCreateNew));
  ASSERT_TRUE(h);
  EXPECT_TRUE(std::filesystem::exists(dir.file("Sub/Deep/new.txt")));
  EXPECT_TRUE(SameFile(U(dir.file("X.hdr")), U(dir.file("x.HDR"))));
  EXPECT_FALSE(SameFile(U(dir.file("x.hdr")), U(dir.file("Sub/Deep/Data.BIN"))));
  // Slash and backslash count as equal. The letter pairs need real case tables: U+0436 and U+0416
  // are 0x20 apart, but U+0401 and U+0451 are 0x50 apart, and the ANSI pair A8 and B8 only 0x10.
  EXPECT_TRUE(SameNameNoCase(u"C:\\Data\\\u0401\u0436.rsc", u"c:/data/\u0451\u0416.RSC"));
  EXPECT_TRUE(SameNameNoCase("C:\\Data\\\xA8\xE6.rsc", "c:/data/\xB8\xC6.RSC"));  // ANSI names
  EXPECT_FALSE(SameNameNoCase("c:/data/a.rsc", "c:/data/b.rsc"));
}

// Case-blind lookups keep the folder's listing between calls: what this
// layer creates, deletes and renames is seen at once, and so is what others
// do once the folder's time has moved; a listed name gone meanwhile is not
// reported.
TEST(FileNames, CaseBlindLookupsFollowTheFolder) {
  test::ScratchDir dir("listing");
  const std::string folder = dir.path();
  // Gives the name as it is spelled on disk, without the folder and its slash, or an empty string
  // when nothing is found.
  auto found = [&](const std::string& name) {
    const std::string path = FindExistingPath(U(folder + "/" + name));
    return path.empty() ? std::string() : path.substr(folder.size() + 1);
  };
  // This miss comes first on purpose: it lets the layer list the folder while it is still empty,
  // so the next lookup would fail on a stale listing.
  EXPECT_EQ(found("A.TXT"), "");
  { FileHandle h(OpenFile(U(folder + "/a.txt"), kAccessWrite, 0, kCreateNew)); ASSERT_TRUE(h); }
  EXPECT_EQ(found("A.TXT"), "a.txt") << "created through the layer";
  // Made by someone else, a clock tick later.
  test::WriteText(folder + "/B.TXT", "b");
  struct stat st {};
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  struct timespec later[2] = {st.st_atim, st.st_mtim};
  // Ten seconds ahead, so that the folder's time differs from the listed one even on a file system
  // with coarse time stamps.
  later[1].tv_sec += 10;
  ASSERT_EQ(utimensat(AT_FDCWD, folder.c_str(), later, 0), 0);
  EXPECT_EQ(found("b.txt"), "B.TXT");
  // Removed by someone else with the folder's time left as it was.
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  std::filesystem::remove(folder + "/a.txt");
  const struct timespec same[2] = {st.st_atim, st.st_mtim};
  ASSERT_EQ(utimensat(AT_FDCWD, folder.c_str(), same, 0), 0);
  EXPECT_EQ(found("A.TXT"), "") << "a listed name that is gone";
  // Renamed and deleted through the layer.
  EXPECT_TRUE(MoveFile(U(folder + "/b.txt"), U(folder + "/C.txt"), 0));
  EXPECT_EQ(found("c.TXT"), "C.txt");
  EXPECT_EQ(found("b.txt"), "");
  EXPECT_TRUE(DeleteFile(U(folder + "/c.txt")));
  EXPECT_EQ(found("C.TXT"), "");
  // A new file through another spelling than an existing one reaches it.
  test::WriteText(folder + "/D.dat", "d");
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  later[0] = st.st_atim, later[1] = st.st_mtim;
  // Moves the folder's time on again, so that D.dat, made outside the layer, is seen.
  later[1].tv_sec += 20;
  ASSERT_EQ(utimensat(AT_FDCWD, folder.c_str(), later, 0), 0);
  { FileHandle h(OpenFile(U(folder + "/d.DAT"), kAccessWrite, 0, kOpenAlways)); ASSERT_TRUE(h); }
  // kOpenAlways would have created d.DAT beside D.dat if the lookup had missed.
  EXPECT_FALSE(std::filesystem::exists(folder + "/d.DAT"));
}

TEST(FileNames, NativeFormsAndParts) {
  EXPECT_EQ(NativePath(u"a\\b/c.txt"), "a/b/c.txt");
  EXPECT_EQ(NativePath(u"\\\\?\\/tmp/x"), "/tmp/x");
  EXPECT_EQ(NativePath(u"\\\\?\\UNC\\server\\share"), "//server/share");
  // The folder keeps its last separator and its original slashes, so FolderOf() followed by
  // NameOf() gives the whole path again, also when there is no folder.
  EXPECT_EQ(FolderOf(u"a\\b/c.txt"), u"a\\b/");
  EXPECT_EQ(NameOf(u"a\\b/c.txt"), u"c.txt");
  EXPECT_EQ(FolderOf(u"c.txt"), u"");
  std::u16string tmp = TempFolderWide();
  ASSERT_FALSE(tmp.empty());
  EXPECT_EQ(tmp.back(), u'/');
}

TEST(FileNames, DeleteAndMoveAreRefusedWhileHeldOpen) {
  test::ScratchDir dir("held");
  std::string a = dir.file("a.txt"), b = dir.file("b.txt");
  test::WriteText(a, "A");
  test::WriteText(b, "B");
  {
    // Reading and writing are shared but deleting is not, and a move counts as a deletion of the
    // old name. POSIX itself would allow both, so the refusal comes from the layer.
    FileHandle h(OpenFile(U(a), kAccessRead, kShareReadWrite, kOpenExisting));
    EXPECT_FALSE(DeleteFile(U(a)));
    EXPECT_EQ(FileLastError(), kSysSharingViolation);
    EXPECT_FALSE(MoveFile(U(a), U(dir.file("c.txt")), 0));
    EXPECT_FALSE(MoveFile(U(b), U(a), kMoveReplaceExisting));  // target held open
    EXPECT_TRUE(std::filesystem::exists(a));
  }
  {
    FileHandle h(OpenFile(U(a), kAccessRead, kShareReadWrite | kShareDelete, kOpenExisting));
    EXPECT_TRUE(MoveFile(U(a), U(dir.file("c.txt")), 0));  // allowed by the share mode
    // Moved back, because the steps below still need a.txt.
    EXPECT_TRUE(MoveFile(U(dir.file("c.txt")), U(a), 0));
  }
  // Another process holding the file open also prevents deletion.
  Child child([&](Child& self) {
    FileHandle h(OpenFile(U(a), kAccessRead, kShareReadWrite, kOpenExisting));
    self.Signal();
    self.AwaitParent();
    return h ? 0 : 1;
  });
  child.AwaitChild();
  EXPECT_FALSE(DeleteFile(U(a)));
  child.Release();
  EXPECT_EQ(child.Wait(), 0);

  // The child has exited by now, so only the existing target stands in the way.
  EXPECT_FALSE(MoveFile(U(a), U(b), 0));
  EXPECT_EQ(FileLastError(), kSysAlreadyExists);
  EXPECT_TRUE(MoveFile(U(a), U(b), kMoveReplaceExisting | kMoveWriteThrough));
  EXPECT_EQ(test::ReadText(b), "A");
  // The target, looked up case-blind, is the source itself. It must not be taken for an existing
  // file in the way, even without kMoveReplaceExisting.
  EXPECT_TRUE(MoveFile(U(b), U(dir.file("B.TXT")), 0));  // a change of case
  EXPECT_TRUE(std::filesystem::exists(dir.file("B.TXT")));
  EXPECT_FALSE(std::filesystem::exists(b));

  // POSIX removes a read-only file if the folder is writable. The layer refuses until the
  // attribute is cleared.
  ASSERT_TRUE(SetFileAttributes(U(dir.file("B.TXT")), kAttrReadOnly));
  EXPECT_EQ(GetFileAttributes(U(dir.file("b.txt"))) & kAttrReadOnly, kAttrReadOnly);
  EXPECT_FALSE(DeleteFile(U(dir.file("B.TXT"))));
  EXPECT_EQ(FileLastError(), kSysAccessDenied);
  ASSERT_TRUE(SetFileAttributes(U(dir.file("B.TXT")), kAttrNormal));
  EXPECT_TRUE(DeleteFile(U(dir.file("b.txt"))));
  EXPECT_FALSE(DeleteFile(U(dir.file("b.txt"))));
  EXPECT_EQ(FileLastError(), kSysFileNotFound);
}

TEST(FileNames, MoveAcrossFileSystemsCopiesAndFlushes) {
  test::ScratchDir dir("cross");
  struct stat here, shm;
  // A rename works only within one file system, so the copying path needs two with different
  // device numbers.
  KST_NEED(stat(dir.path().c_str(), &here) == 0 && stat("/dev/shm", &shm) == 0 && here.st_dev != shm.st_dev &&
               access("/dev/shm", W_OK) == 0,
           "a second file system to move to (a writable /dev/shm apart from the build tree)");
  std::string from = dir.file("m.bin");
  // The target lies outside the scratch folder: the process id keeps parallel runs apart, and the
  // unlink at the end removes it.
  std::string to = "/dev/shm/kst-move-" + std::to_string(getpid()) + ".bin";
  test::WriteText(from, "moved bytes");
  // An unusual mode that common umasks do not produce, so finding it on the target shows that it
  // was carried over.
  chmod(from.c_str(), 0604);
  EXPECT_FALSE(MoveFile(U(from), U(to), 0));
  EXPECT_EQ(FileLastError(), kSysNotSameDevice);
  ASSERT_TRUE(MoveFile(U(from), U(to), kMoveCopyAllowed));
  EXPECT_EQ(test::ReadText(to), "moved bytes");
  EXPECT_FALSE(std::filesystem::exists(from));
  struct stat st;
  ASSERT_EQ(stat(to.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0604u);
  test::WriteText(from, "again");
  // Permission to copy is not permission to replace; each needs its own flag.
  EXPECT_FALSE(MoveFile(U(from), U(to), kMoveCopyAllowed));  // the target exists
  EXPECT_EQ(FileLastError(), kSysAlreadyExists);
  EXPECT_TRUE(MoveFile(U(from), U(to), kMoveCopyAllowed | kMoveReplaceExisting));
  EXPECT_EQ(test::ReadText(to), "again");
  unlink(to.c_str());
}

TEST(FileCopy, CopiesBytesKeepsHolesAndRefusesItself) {
  test::ScratchDir dir("copy");
  std::string a = dir.file("a.bin"), b = dir.file("b.bin");
  {
    FileHandle h(OpenFile(U(a), kAccessReadWrite, 0, kCreateAlways));
    ASSERT_TRUE(WriteFileAt(h.Get(), 0, "head", 4, nullptr));
    // The tail begins at 8 MB, with a hole between it and the four bytes of the head.
    ASSERT_TRUE(WriteFileAt(h.Get(), 8 << 20, "tail", 4, nullptr));
  }
  ASSERT_TRUE(CopyFile(U(a), U(b), true));
  EXPECT_EQ(FileSizeOf(U(b)), (8 << 20) + 4);
  struct stat st;
  ASSERT_EQ(stat(b.c_str(), &st), 0);
  // st_blocks counts units of 512 bytes. Less than 1 MB in use for a file of over 8 MB means that
  // the zeros were not written out.
  EXPECT_LT(st.st_blocks * 512, 1 << 20);  // the hole stayed a hole
  auto bytes = test::ReadBytes(b);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "head");
  EXPECT_EQ(std::string(bytes.end() - 4, bytes.end()), "tail");
  // The last argument true refuses an existing target.
  EXPECT_FALSE(CopyFile(U(a), U(b), true));
  EXPECT_EQ(FileLastError(), kSysFileExists);
  // A.BIN is a.bin in another spelling. Even with overwriting allowed the copy must be refused,
  // since emptying the target would destroy the source.
  EXPECT_FALSE(CopyFile(U(a), U(dir.file("A.BIN")), false));
  EXPECT_EQ(FileSizeOf(U(a)), (8 << 20) + 4);
  EXPECT_FALSE(CopyFile(U(dir.file("none")), U(b), false));
  EXPECT_EQ(FileLastError(), kSysFileNotFound);
}

TEST(FileRewriteTest, ReplacesWholeOrLeavesTheOldFile) {
  test::ScratchDir dir("rewrite");
  std::string path = dir.file("settings.ini");
  test::WriteText(path, "old contents");
  chmod(path.c_str(), 0640);
  // Counts the entries other than settings.ini, such as a temporary file left behind.
  auto leftovers = [&] {
    int n = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path())) n += e.path().filename() != "settings.ini";
    return n;
  };

  // The writer fails midway: the old file is intact and no temporary remains.
  EXPECT_FALSE(RewriteFile(U(path), [](HANDLE h) {
    size_t done = 0;
    // The bytes really are written before failure is reported, so there is a partly filled file to
    // throw away.
    return WriteFile(h, "new", 3, &done) && false;
  }));
  EXPECT_EQ(test::ReadText(path), "old contents");
  EXPECT_EQ(leftovers(), 0);

  // Abandoned before Commit: the same.
  {
    FileRewrite rw;
    ASSERT_TRUE(rw.Begin(U(path)));
    ASSERT_TRUE(rw.Write("partial", 7));
    // Until Commit() a reader of the path sees the old contents, as the new bytes go elsewhere.
    EXPECT_EQ(test::ReadText(path), "old contents");
  }
  EXPECT_EQ(leftovers(), 0);

  // While a handle denies writing the replacement is refused.
  {
    // The holder shares reading only, so a replacement counts as writing and must be refused,
    // though a rename alone would get through.
    FileHandle holder(OpenFile(U(path), kAccessRead, kShareRead, kOpenExisting));
    EXPECT_FALSE(RewriteFile(U(path), "blocked", 7));
    EXPECT_EQ(FileLastError(), kSysSharingViolation);
  }
  EXPECT_EQ(test::ReadText(path), "old contents");
  EXPECT_EQ(leftovers(), 0);

  // The other spelling replaces settings.ini instead of adding a second file, and the mode 0640 is
  // passed on to the new contents.
  ASSERT_TRUE(RewriteFile(U(dir.file("SETTINGS.INI")), "new contents", 12));
  EXPECT_EQ(test::ReadText(path), "new contents");
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(leftovers(), 0);

  // A read-only file is not replaced.
  chmod(path.c_str(), 0440);
  // Replacing by rename needs rights on the folder only, so the layer has to look at the file's
  // own mode.
  EXPECT_FALSE(RewriteFile(U(path), "x", 1));
  EXPECT_EQ(FileLastError(), kSysAccessDenied);
  EXPECT_EQ(test::ReadText(path), "new contents");
  chmod(path.c_str(), 0640);

  // A new file inside a missing folder cannot be written.
  EXPECT_FALSE(RewriteFile(U(dir.file("none/x.ini")), "x", 1));
  EXPECT_EQ(FileLastError(), kSysPathNotFound);
  // Empty contents are valid and still create the file.
  ASSERT_TRUE(RewriteFile(U(dir.file("fresh.ini")), "", 0));
  EXPECT_EQ(FileSizeOf(U(dir.file("fresh.ini"))), 0);
}

TEST(FileTemp, UniqueNamesInTheFolderAsked) {
  test::ScratchDir dir("temp");
  std::u16string n1, n2;
  FileHandle a(CreateTempFile(U(dir.path()), u"kst", u".tmp", &n1));
  FileHandle b(CreateTempFile(U(dir.path()), u"kst", u".tmp", &n2));
  ASSERT_TRUE(a && b);
  EXPECT_NE(n1, n2);
  EXPECT_EQ(FolderOf(n1), U(dir.path() + "/"));
  EXPECT_EQ(NameOf(n1).substr(0, 3), u"kst");
  EXPECT_EQ(n1.substr(n1.size() - 4), u".tmp");
  // Three characters of prefix, six generated ones and four of suffix.
  EXPECT_EQ(NameOf(n1).size(), 3u + 6u + 4u);
  EXPECT_TRUE(WriteFile(a.Get(), "t", 1, nullptr));
  // An empty folder name stands for the system's temporary folder. The call also creates the file,
  // which reserves the name, so the caller has to delete it.
  std::u16string n3 = CreateTempFileName(u"", u"x", u"");
  EXPECT_TRUE(FileExists(n3));
  EXPECT_EQ(FolderOf(n3), TempFolderWide());
  EXPECT_TRUE(DeleteFile(n3));
  EXPECT_EQ(CreateTempFile(U(dir.file("missing")), u"k", u"", nullptr), 0);
}

TEST(FileFind, MasksAndOrder) {
  // Masks follow the Windows habit: "*.*" also takes names without a dot, and "noext.*" takes
  // "noext". The mask must cover the whole name, so "a*c" refuses "abcd", and an empty name
  // matches nothing.
  struct Case {
    const char16_t* name;
    const char16_t* mask;
    bool matches;
  } cases[] = {
      {u"map.rsc", u"*.*", true},   {u"noext", u"*.*", true},      {u"map.rsc", u"*.RSC", true},
      {u"map.rsc", u"*.sit", false}, {u"a1.txt", u"a?.txt", true}, {u"a12.txt", u"a?.txt", false},
      {u"abc", u"a*c", true},       {u"abcd", u"a*c", false},      {u"noext", u"noext.*", true},
      {u"x.tar.gz", u"*.gz", true}, {u"", u"*", false},
  };
  for (const auto& c : cases) EXPECT_EQ(MatchesMask(c.name, c.mask), c.matches) << Utf16ToUtf8(c.name);

  test::ScratchDir dir("find");
  std::filesystem::create_directories(dir.file("Folder"));
  test::WriteText(dir.file("b.RSC"), "12");
  test::WriteText(dir.file("a.rsc"), "1");
  test::WriteText(dir.file("c.sit"), "123");
  FindEntry e;
  HANDLE s = FindFirstFile(U(dir.path() + "\\*.*"), &e);
  ASSERT_NE(s, 0);
  // The first match arrives with the search handle, so it is taken before the loop asks for the
  // next one.
  std::vector<std::u16string> names{e.name};
  while (FindNextFile(s, &e)) names.push_back(e.name);
  // Tells a search that ran to its end from one that broke off.
  EXPECT_EQ(FileLastError(), kSysNoMoreFiles);
  EXPECT_TRUE(FindClose(s));
  // The order ignores case, after the two dot entries. By byte value "Folder" would come before
  // "a.rsc".
  EXPECT_EQ(names, (std::vector<std::u16string>{u".", u"..", u"a.rsc", u"b.RSC", u"c.sit", u"Folder"}));

  s = FindFirstFile(U(dir.path() + "/*.rsc"), &e);
  ASSERT_NE(s, 0);
  EXPECT_EQ(e.name, u"a.rsc");
  EXPECT_EQ(e.size, 1u);
  EXPECT_EQ(e.attributes & kAttrDirectory, 0u);
  ASSERT_TRUE(FindNextFile(s, &e));
  EXPECT_EQ(e.name, u"b.RSC");
  EXPECT_FALSE(FindNextFile(s, &e));
  FindClose(s);
  // A mask without matches is a file error; a missing folder, tried next, is a path error.
  EXPECT_EQ(FindFirstFile(U(dir.path() + "/*.none"), &e), 0);
  EXPECT_EQ(FileLastError(), kSysFileNotFound);
  EXPECT_EQ(FindFirstFile(U(dir.path() + "/missing/*.*"), &e), 0);
  EXPECT_EQ(FileLastError(), kSysPathNotFound);
  EXPECT_NE(GetFileAttributes(U(dir.file("folder"))) & kAttrDirectory, 0u);
}

TEST(FileFolders, CreateAndRemove) {
  test::ScratchDir dir("folders");
  EXPECT_TRUE(CreateFolder(U(dir.file("one"))));
  EXPECT_FALSE(CreateFolder(U(dir.file("ONE"))));
  EXPECT_EQ(FileLastError(), kSysAlreadyExists);
  // CreateFolder() makes one level only, so the missing parent is an error. CreateFolders() below
  // makes the whole chain and accepts a closing separator.
  EXPECT_FALSE(CreateFolder(U(dir.file("a/b"))));
  EXPECT_EQ(FileLastError(), kSysPathNotFound);
  EXPECT_TRUE(CreateFolders(U(dir.file("a\\b\\c\\"))));
  EXPECT_TRUE(FolderExists(U(dir.file("a/b/c"))));
  // The folder still holds b, and removal does not descend into it.
  EXPECT_FALSE(RemoveFolder(U(dir.file("a"))));
  EXPECT_EQ(FileLastError(), kSysDirNotEmpty);
  EXPECT_TRUE(RemoveFolder(U(dir.file("A/B/C"))));
}

}  // namespace
}  // namespace kst
