// Saving edited 3D sign libraries: the live records are written anew at
// the library's own path with a back copy beside it; a library that is not
// edited, not writable or missing at its path is not written anywhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "classifier/kst_rsc_bytes.h"
#include "classifier/kst_rsc_files3d.h"
#include "common/test_paths.h"
#include "platform/kst_text.h"

namespace kst::test {
namespace {

// One open library of the shared table, as the fake access shows it.
struct FakeLibrary {
  std::u16string path;
  int write = 1, edit = 1;
  std::vector<char> head = std::vector<char>(24, 0x11);
  std::vector<std::vector<char>> records[3];
  std::vector<uint32_t> states[3];
};
FakeLibrary* g_library = nullptr;

// A record of `length` bytes (a length of 0 still takes its length word).
std::vector<char> Record(uint32_t length, char fill) {
  std::vector<char> r(std::max<uint32_t>(length, 4), fill);
  std::memcpy(r.data(), &length, 4);
  return r;
}

Rsc3DLibraryAccess FakeAccess() {
  Rsc3DLibraryAccess a;
  a.writeFlag = [](int n) { return n == 7 ? g_library->write : 0; };
  a.editFlag = [](int n) { return n == 7 ? g_library->edit : 0; };
  a.clearEditFlag = [](int n) {
    if (n == 7) g_library->edit = 0;
  };
  a.path = [](int n) { return n == 7 ? g_library->path.c_str() : nullptr; };
  a.head = [](int n) -> const char* { return n == 7 ? g_library->head.data() : nullptr; };
  a.recordCount = [](int n, int group) { return n == 7 ? int(g_library->records[group - 1].size()) : 0; };
  a.record = [](int n, int group, int i, const char** bytes, uint32_t* state) {
    if (n != 7 || i < 1 || i > int(g_library->records[group - 1].size())) return false;
    *bytes = g_library->records[group - 1][size_t(i - 1)].data();
    *state = g_library->states[group - 1][size_t(i - 1)];
    return true;
  };
  return a;
}

class Rsc3DLibrarySave : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = dir_.file("signs.p3d");
    WriteText(file_, "old library");
    library_.path = Utf8ToUtf16(file_);
    library_.records[0] = {Record(12, 'a'), Record(8, 'b')};
    library_.states[0] = {0, 2};  // the second is deleted
    library_.records[1] = {Record(4, 't')};
    library_.states[1] = {1};
    library_.records[2] = {Record(16, 'o'), Record(0, 0)};
    library_.states[2] = {0, 0};
    g_library = &library_;
    InstallRsc3DLibraryAccess(FakeAccess());
    std::memcpy(tabl3d_ + 296, &number_, 4);
  }
  void TearDown() override {
    InstallRsc3DLibraryAccess({});
    g_library = nullptr;
  }
  ScratchDir dir_{"files3d"};
  std::string file_;
  FakeLibrary library_;
  char tabl3d_[304] = {};
  uint32_t number_ = 7;
};

TEST_F(Rsc3DLibrarySave, WritesTheLiveRecordsWithABackCopy) {
  TRSCSAVEDATA data;
  ASSERT_EQ(rscGethFiles3D(nullptr, tabl3d_, &data), 1);
  std::vector<unsigned char> bytes = ReadBytes(file_);
  ASSERT_EQ(bytes.size(), 24u + 12 + 4 + 16);
  EXPECT_EQ(rsc::Get32(reinterpret_cast<const char*>(bytes.data()) + 4), uint32_t(bytes.size()));
  EXPECT_EQ(rsc::Get32(reinterpret_cast<const char*>(bytes.data()) + 12), 3u);  // records written
  EXPECT_EQ(bytes[16], 0);                        // the creation flag
  EXPECT_EQ(bytes[24 + 4], 'a');
  EXPECT_EQ(bytes[24 + 12], 4);  // the texture follows the first record: the deleted one is left out
  EXPECT_EQ(bytes[24 + 12 + 4 + 4], 'o');
  std::vector<unsigned char> back = ReadBytes(dir_.file("signs.~3D"));
  EXPECT_EQ(std::string(back.begin(), back.end()), "old library");
  EXPECT_EQ(library_.edit, 0);
}

TEST_F(Rsc3DLibrarySave, WritesNothingWhereItShouldNot) {
  TRSCSAVEDATA data;
  for (int write : {0, 1}) {
    library_.write = write;
    library_.edit = write ? 0 : 1;  // not writable, or not edited
    EXPECT_EQ(rscGethFiles3D(nullptr, tabl3d_, &data), 1);
    std::vector<unsigned char> bytes = ReadBytes(file_);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "old library");
  }
  // Missing at its own path: refused, and no file is made for it.
  library_.write = library_.edit = 1;
  library_.path = Utf8ToUtf16(dir_.file("gone/signs.p3d"));
  EXPECT_EQ(rscGethFiles3D(nullptr, tabl3d_, &data), 0);
  EXPECT_TRUE(ReadBytes(dir_.file("gone/signs.p3d")).empty());
  EXPECT_EQ(library_.edit, 1);
  // Without the shared table nothing is open: nothing to write.
  InstallRsc3DLibraryAccess({});
  EXPECT_EQ(rscGethFiles3D(nullptr, tabl3d_, &data), 1);
}

}  // namespace
}  // namespace kst::test
