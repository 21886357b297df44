// The file layer when memory runs out: every allocation of a call is made
// to fail in turn. Whatever the call had taken by then (descriptors, the
// temporary file of a rewrite, a file it created, its share marks) is
// released again, and the files it was to change are as they were.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "common/failing_new.h"
#include "common/open_files.h"
#include "common/test_paths.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"

namespace kst {
namespace {

std::u16string U(const std::string& s) { return Utf8ToUtf16(s); }

struct Case {
  const char* name;
  // The call; true when it succeeded. It may also throw std::bad_alloc.
  std::function<bool(const std::string& folder)> call;
  // Entries of the folder after a successful call (the old file included).
  size_t entriesAfterSuccess;
};

// Runs the call with allocation n failing, for n = 0, 1, ... until a call
// needs no failed allocation. A call may get over a failed allocation and
// succeed all the same; a failed one leaves the folder as it was.
void EveryAllocationFails(const Case& c) {
  SCOPED_TRACE(c.name);
  test::ScratchDir dir("file_alloc");
  const std::string old = dir.file("old.txt");
  test::WriteText(old, "old contents");
  const int descriptors = test::OpenDescriptorCount();
  ASSERT_GT(descriptors, 0);
  for (long n = 0; n < 10000; ++n) {
    bool ok = false;
    try {
      ok = test::WithFailingAllocation(n, [&] { return c.call(dir.path()); });
    } catch (const std::bad_alloc&) {
      ok = false;
    }
    ASSERT_EQ(test::OpenDescriptorCount(), descriptors) << "allocation " << n;
    EXPECT_EQ(test::ReadText(old), "old contents") << "allocation " << n;
    const std::vector<std::string> entries = test::FolderEntries(dir.path());
    if (ok) {
      ASSERT_EQ(entries.size(), c.entriesAfterSuccess) << "allocation " << n;
      ASSERT_EQ(test::HiddenEntries(dir.path()), std::vector<std::string>()) << "allocation " << n;
      for (const std::string& e : entries)
        if (e != "old.txt") std::filesystem::remove(dir.file(e));
    } else {
      ASSERT_EQ(entries, std::vector<std::string>{"old.txt"}) << "allocation " << n;
    }
    // No share mark of a lost handle outlives the call: the old file can be
    // opened exclusively.
    FileHandle exclusive(OpenFile(U(old), kAccessReadWrite, 0, kOpenExisting));
    ASSERT_TRUE(exclusive) << "allocation " << n;
    if (!test::gAllocationFailed) {
      EXPECT_TRUE(ok);
      return;
    }
  }
  FAIL() << "the call never completed";
}

TEST(FileLayerUnderMemoryFailure, ReleasesWhatEachCallTook) {
  const std::vector<Case> cases = {
      {"a rewrite of a new file",
       [](const std::string& f) {
         FileRewrite rewrite;
         return rewrite.Begin(U(f + "/new.txt")) && rewrite.Write("new", 3) && rewrite.Commit();
       },
       2},
      {"a rewrite of an existing file, abandoned",
       [](const std::string& f) {
         FileRewrite rewrite;
         return rewrite.Begin(U(f + "/old.txt")) && rewrite.Write("new", 3);
       },
       1},
      {"a rewrite through a writer",
       [](const std::string& f) {
         return RewriteFile(U(f + "/new.txt"), [](HANDLE h) { return WriteFile(h, "new", 3, nullptr); });
       },
       2},
      {"a temporary file",
       [](const std::string& f) {
         std::u16string name;
         FileHandle temp(CreateTempFile(U(f), u"tmp", u".bin", &name));
         return temp && !name.empty();
       },
       2},
      {"a temporary name", [](const std::string& f) { return !CreateTempFileName(U(f), u"tmp", u".bin").empty(); },
       2},
      {"a new file",
       [](const std::string& f) {
         FileHandle created(OpenFile(U(f + "/created.bin"), kAccessReadWrite, 0, kCreateNew));
         return static_cast<bool>(created);
       },
       2},
      {"an existing file held exclusively",
       [](const std::string& f) {
         FileHandle held(OpenFile(U(f + "/old.txt"), kAccessReadWrite, 0, kOpenExisting));
         return static_cast<bool>(held);
       },
       1},
      {"a copy", [](const std::string& f) { return CopyFile(U(f + "/old.txt"), U(f + "/copy.txt"), true); }, 2},
  };
  for (const Case& c : cases) EveryAllocationFails(c);
}

}  // namespace
}  // namespace kst
