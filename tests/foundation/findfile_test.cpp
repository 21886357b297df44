#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <string>

#include "common/test_paths.h"
#include "foundation/kst_findfile.h"
#include "kstmap.h"
#include "platform/kst_text.h"

using kst::test::ReadText;
using kst::test::ScratchDir;
using kst::test::WriteText;

namespace {

std::u16string Wide(const std::string& path) { return kst::Utf8ToUtf16(path); }
std::string Narrow(const char16_t* text) { return kst::Utf16ToUtf8(text); }
bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// Every entry the search gives, as names relative to the folder.
std::set<std::string> Walk(const std::string& folder, const char16_t* mask, int folders) {
  std::set<std::string> names;
  TFindData find;
  TFindControl control;
  char16_t path[512];
  std::u16string wide = Wide(folder);
  for (int found = find.Find(control, mask, wide.c_str(), path, sizeof(path), folders); found;
       found = find.FindNext(control, wide.c_str(), path, sizeof(path), folders))
    names.insert(Narrow(path).substr(folder.size() + 1));
  return names;
}

}  // namespace

TEST(FolderSearch, FilesAndFoldersByMask) {
  ScratchDir dir("find");
  std::string root = dir.path();
  WriteText(root + "/a.txt", "a");
  WriteText(root + "/B.TXT", "bb");
  WriteText(root + "/c.dat", "ccc");
  WriteText(root + "/!first.txt", "");  // sorts before the dot names
  WriteText(root + "/.hidden.txt", "");
  mkdir((root + "/sub").c_str(), 0755);
  mkdir((root + "/!dir").c_str(), 0755);
  EXPECT_EQ(Walk(root, u"*.txt", 0), (std::set<std::string>{"!first.txt", "a.txt", "B.TXT", ".hidden.txt"}));
  EXPECT_EQ(Walk(root, nullptr, 0).size(), 5u);
  EXPECT_EQ(Walk(root, nullptr, 1), (std::set<std::string>{"!dir", "sub"}));  // never "." or ".."
  EXPECT_EQ(Walk(root, u"*.none", 0).size(), 0u);

  TFindData find;
  TFindControl control;
  char16_t path[8];
  ASSERT_EQ(find.Find(control, u"a.txt", Wide(root + "/").c_str(), path, sizeof(path), 0), 1);
  EXPECT_EQ(std::u16string(path), Wide(root + "/").substr(0, 7));  // size / 2 - 1 characters
  EXPECT_EQ(find.Find(control, u"*", u"", path, sizeof(path), 0), 0);
  EXPECT_EQ(find.Find(control, u"*", Wide(root + "/missing").c_str(), path, sizeof(path), 0), 0);
  EXPECT_EQ(find.FindNext(control, Wide(root).c_str(), path, sizeof(path), 0), 0);

  long long total = -1;
  EXPECT_EQ(find.GetFileCountAndSize(u"*.txt", Wide(root).c_str(), total), 4);
  EXPECT_EQ(total, 3);
  EXPECT_EQ(find.GetFileCountAndSize(nullptr, Wide(root).c_str(), total), 5);
  EXPECT_EQ(total, 6);
}

TEST(FolderSearch, RecursiveDeleteNeverFollowsLinks) {
  ScratchDir dir("delete");
  std::string root = dir.path() + "/tree";
  std::string outside = dir.path() + "/outside";
  mkdir(root.c_str(), 0755);
  mkdir((root + "/a").c_str(), 0755);
  mkdir((root + "/a/b").c_str(), 0755);
  mkdir(outside.c_str(), 0755);
  WriteText(outside + "/precious", "keep");
  WriteText(root + "/top", "1");
  WriteText(root + "/a/b/deep", "2");
  ASSERT_EQ(symlink(outside.c_str(), (root + "/a/link").c_str()), 0);
  ASSERT_EQ(symlink((outside + "/precious").c_str(), (root + "/filelink").c_str()), 0);
  WriteText(root + "/a/locked", "3");
  chmod((root + "/a/locked").c_str(), 0444);

  TFindData find;
  EXPECT_EQ(find.DeleteFolder(Wide(root).c_str(), 0), 0);  // the read-only file stays
  EXPECT_TRUE(Exists(root + "/a/locked"));
  EXPECT_FALSE(Exists(root + "/a/b"));
  EXPECT_EQ(find.DeleteFolder(Wide(root).c_str(), 1), 1);
  EXPECT_FALSE(Exists(root));
  EXPECT_EQ(ReadText(outside + "/precious"), "keep");
  ASSERT_EQ(symlink(outside.c_str(), (dir.path() + "/toplink").c_str()), 0);
  EXPECT_EQ(find.DeleteFolder(Wide(dir.path() + "/toplink").c_str(), 1), 1);
  EXPECT_FALSE(Exists(dir.path() + "/toplink"));
  EXPECT_EQ(ReadText(outside + "/precious"), "keep");

  // A file whose name begins with a point is left, and so is its folder.
  mkdir(root.c_str(), 0755);
  WriteText(root + "/.keep", "");
  WriteText(root + "/gone", "");
  EXPECT_EQ(DeleteTheDirectoryRecursively(root.c_str()), 0);
  EXPECT_TRUE(Exists(root + "/.keep"));
  EXPECT_FALSE(Exists(root + "/gone"));
  EXPECT_EQ(DeleteTheDirectoryRecursively(static_cast<const char*>(nullptr)), 0);
  EXPECT_EQ(DeleteTheDirectoryRecursively(""), 0);
  EXPECT_EQ(DeleteTheDirectoryRecursively(Wide(dir.path() + "/missing").c_str()), 0);
}

TEST(FolderSearch, FindsACopyOfAFileBelowAFolder) {
  ScratchDir dir("findcopy");
  std::string root = dir.path();
  mkdir((root + "/x").c_str(), 0755);
  mkdir((root + "/x/y").c_str(), 0755);
  mkdir((root + "/z").c_str(), 0755);
  WriteText(root + "/source.dat", "contents");
  WriteText(root + "/x/source.dat", "different");
  WriteText(root + "/x/y/SOURCE.DAT", "contents");
  WriteText(root + "/z/empty.dat", "");
  WriteText(root + "/empty.dat", "");
  TFindData find;
  char16_t path[512];
  ASSERT_EQ(find.FindFile(Wide(root + "/source.dat").c_str(), Wide(root + "/x").c_str(), path, sizeof(path)), 1);
  EXPECT_EQ(Narrow(path), root + "/x/y/SOURCE.DAT");
  EXPECT_EQ(find.FindFile(Wide(root + "/empty.dat").c_str(), Wide(root + "/z").c_str(), path, sizeof(path)), 0);
  EXPECT_EQ(find.FindFile(Wide(root + "/missing").c_str(), Wide(root).c_str(), path, sizeof(path)), 0);
  EXPECT_EQ(find.FindFile(Wide(root + "/source.dat").c_str(), Wide(root + "/z").c_str(), path, sizeof(path)), 0);
}

TEST(FileMapping, ViewsAre64KAligned) {
  ScratchDir dir("mapping");
  std::string path = dir.file("data.bin");
  std::string bytes(200000, 0);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  WriteText(path, bytes);
  FILEMAPPING record;
  ASSERT_EQ(mapOpenTheFileMapping(path.c_str(), 10, 70000, &record), 65536u);
  EXPECT_EQ(record.ViewOffset, 65536u);
  EXPECT_EQ(record.ViewSize, 65536u);
  EXPECT_EQ(record.StartInView, 4464u);
  const char* p = mapReadTheFileMapping(&record, 3, 7);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[0], bytes[70003]);
  EXPECT_EQ(mapReadTheFileMapping(&record, 0, 65536 - 4464), p - 3);
  EXPECT_EQ(mapReadTheFileMapping(&record, 60000, 2000), nullptr);  // begins inside, ends past
  EXPECT_EQ(mapReadTheFileMapping(&record, 0xFFFFFFFFu, 0xFFFFFFFFu), nullptr);
  mapCloseTheFileMapping(&record);
  EXPECT_EQ(record.View, nullptr);
  EXPECT_EQ(record.File, 0);
  EXPECT_EQ(mapReadTheFileMapping(&record, 0, 1), nullptr);

  // The rest of the file from an offset.
  ASSERT_EQ(mapOpenTheFileMappingUn(Wide(path).c_str(), 0, 131072 + 5, &record), 200000u - 131072u);
  EXPECT_NE(mapReadTheFileMapping(&record, 0, 200000 - 131077), nullptr);
  EXPECT_EQ(mapReadTheFileMapping(&record, 0, 200000 - 131076), nullptr);
  mapCloseTheFileMapping(&record);
}

TEST(FileMapping, BadRequestsFailWithoutFaulting) {
  ScratchDir dir("mapping_bad");
  int enabled = mapMessageEnable(0);
  std::string path = dir.file("small.bin");
  WriteText(path, std::string(80000, 'x'));
  FILEMAPPING record;
  EXPECT_EQ(mapOpenTheFileMapping(path.c_str(), 10, 70000, &record), 0u);  // the view would pass the end
  EXPECT_EQ(record.View, nullptr);
  EXPECT_EQ(mapOpenTheFileMapping(path.c_str(), 10, 200000, &record), 0u);
  EXPECT_EQ(mapOpenTheFileMapping(path.c_str(), 10, -1, &record), 0u);
  EXPECT_EQ(mapOpenTheFileMapping(path.c_str(), -5, 0, &record), 0u);
  EXPECT_EQ(mapOpenTheFileMapping(dir.file("missing").c_str(), 10, 0, &record), 0u);
  EXPECT_EQ(mapOpenTheFileMapping(nullptr, 10, 0, &record), 0u);
  EXPECT_EQ(mapOpenTheFileMapping(path.c_str(), 10, 0, nullptr), 0u);
  WriteText(dir.file("empty.bin"), "");
  EXPECT_EQ(mapOpenTheFileMapping(dir.file("empty.bin").c_str(), 0, 0, &record), 0u);
  mapCloseTheFileMapping(nullptr);
  mapMessageEnable(enabled);
}

TEST(FileQueries, LengthAndFreeSpace) {
  ScratchDir dir("disk");
  std::string path = dir.file("sparse.bin");
  int fd = open(path.c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, 5000000000LL), 0);
  close(fd);
  EXPECT_EQ(mapGetFileLength(path.c_str()), 5000000000.0);
  EXPECT_EQ(mapGetFileLengthUn(Wide(path).c_str()), 5000000000.0);
  EXPECT_EQ(mapGetFileLength(dir.file("missing").c_str()), 0.0);
  EXPECT_EQ(mapGetFileLength(nullptr), 0.0);

  EXPECT_EQ(CheckDiskFreeSpaceEx(dir.path().c_str(), 0), 1);
  EXPECT_EQ(CheckDiskFreeSpaceEx(dir.file("not/yet/made.bin").c_str(), 1), 1);
  EXPECT_EQ(CheckDiskFreeSpaceExUn(Wide(dir.path()).c_str(), 1e30), 0);
  EXPECT_EQ(CheckDiskFreeSpaceEx(nullptr, 0), 0);
}
