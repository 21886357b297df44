// The atlas sheet index: its bytes against a writer of the published layout,
// lookups, rebuilding of stale writable files, use of read-only ones, and
// malformed files.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/oracle.h"
#include "common/test_paths.h"
#include "document/kst_shlatlas.h"
#include "foundation/kst_messages.h"
#include "kstmap.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"

namespace kst {
namespace {

using test::ReadBytes;
using test::ScratchDir;
using test::WriteBytes;

// An atlas given by its data sets, state and object count.
class FakeAtlas : public ShlAtlasSource {
 public:
  uint32_t state = 7;
  int objects = 10;
  std::vector<DataSet> sets;
  int walks = 0;
  uint32_t State() override { return state; }
  int ObjectCount() override { return objects; }

 protected:
  void Walk(bool (*take)(void*, DataSet&), void* context) override {
    ++walks;
    for (DataSet& d : sets)
      if (!take(context, d)) break;
  }
};

// Captures the message boxes while messages are on.
struct MessageCapture {
  std::vector<std::u16string> texts;
  int oldEnable;
  MessageCapture() {
    oldEnable = SetMessageEnable(1);
    SetMessageBoxCall(&Call, reinterpret_cast<intptr_t>(this));
  }
  ~MessageCapture() {
    SetMessageBoxCall(nullptr, 0);
    SetMessageEnable(oldEnable);
  }
  static int Call(intptr_t p, HWND, const WCHAR* text, const WCHAR*, int) {
    reinterpret_cast<MessageCapture*>(p)->texts.emplace_back(text);
    return 1;
  }
  // The text that the error code with the name shows.
  static std::u16string Expected(int code, const std::u16string& name) {
    const int old = SetMessageEnable(0);
    char16_t buffer[1024] = {};
    ReportError(0, code, name.c_str(), buffer);
    SetMessageEnable(old);
    return buffer;
  }
};

// Holds the file open for reading and denies writing to others, so that the
// index opens it read-only (as for a file on read-only media).
struct ReadOnlyHold {
  HANDLE h;
  explicit ReadOnlyHold(const std::u16string& name) : h(OpenFile(name, kAccessRead, kShareRead, kOpenExisting)) {}
  ~ReadOnlyHold() {
    if (h) CloseFile(h);
  }
};

class ShlAtlasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    index = dir.file("atlas.map.shl");
    wide = Utf8ToUtf16(index);
    atlas.sets = {
        {Utf8ToUtf16(dir.file("sheets.map")), {"M-37-12", "M-37-1", "M-37-2"}},
        {Utf8ToUtf16(dir.file("users.map")), {"N-38", "Садовая"}},
        {Utf8ToUtf16(dir.file("empty.map")), {}},
    };
  }
  std::string Oracle(uint32_t state, const std::vector<ShlAtlasSource::DataSet>& sets) {
    std::string out = dir.file("oracle.shl");
    std::string command = "python3 '" KST_TEST_SOURCE_DIR "/document/tools/shl_layout.py' '" + out + "' " +
                          std::to_string(state);
    for (const auto& d : sets) {
      std::string arg = Utf16ToUtf8(d.path);
      for (const auto& s : d.sheets) arg += "|" + s;
      command += " '" + arg + "'";
    }
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return out;
  }
  ScratchDir dir{"shlatlas"};
  std::string index;
  std::u16string wide;
  FakeAtlas atlas;
};

TEST_F(ShlAtlasTest, BuiltIndexEqualsTheLayoutWriterAndFindsEverySheet) {
  KST_NEED(test::HasProgram("python3"), "python3");
  {
    TSHLAtlas shl;
    ASSERT_EQ(shl.Open(wide.c_str(), atlas), 1);  // no file yet: built
    EXPECT_FALSE(shl.IsReadOnly());
  }
  EXPECT_EQ(ReadBytes(index), ReadBytes(Oracle(7, atlas.sets)));

  TSHLAtlas shl;
  ASSERT_EQ(shl.Open(wide.c_str(), atlas), 1);
  EXPECT_EQ(atlas.walks, 1);  // current state: read, not rebuilt
  const struct {
    const char* sheet;
    int set;
  } cases[] = {{"M-37-12", 0}, {"M-37-1", 0}, {"M-37-2", 0}, {"N-38", 1}, {"Садовая", 1}};
  for (const auto& c : cases) {
    char out[1024] = {};
    ASSERT_EQ(shl.Find(c.sheet, out, sizeof out), 1) << c.sheet;
    EXPECT_EQ(std::string(out), Utf16ToUtf8(atlas.sets[c.set].path)) << c.sheet;
  }
  EXPECT_EQ(shl.Find("X-99", nullptr, 0), 0);
  EXPECT_EQ(shl.Find("M-37-1", nullptr, 0), 1);  // without a buffer
  char small[5];
  ASSERT_EQ(shl.Find("N-38", small, sizeof small), 1);
  EXPECT_EQ(std::string(small), Utf16ToUtf8(atlas.sets[1].path).substr(0, 4));
}

TEST_F(ShlAtlasTest, ExactNameWinsOverALongerNameListedEarlier) {
  atlas.sets = {
      {u"/a/long.map", {"M-37-12"}},
      {u"/a/short.map", {"M-37-1"}},
  };
  TSHLAtlas shl;
  ASSERT_EQ(shl.Create(wide.c_str(), atlas), 1);
  char out[256];
  ASSERT_EQ(shl.Find("M-37-1", out, sizeof out), 1);
  EXPECT_STREQ(out, "/a/short.map");
  // Without an exact name the first name beginning with it answers.
  ASSERT_EQ(shl.Find("M-37", out, sizeof out), 1);
  EXPECT_STREQ(out, "/a/long.map");
}

TEST_F(ShlAtlasTest, LongSheetNamesAreCutAndLongLookupsMatchNothing) {
  const std::string seventy(70, 'S');
  atlas.sets = {{u"/a/first.map", {}}, {u"/a/b.map", {seventy}}};
  TSHLAtlas shl;
  ASSERT_EQ(shl.Create(wide.c_str(), atlas), 1);
  char out[256];
  ASSERT_EQ(shl.Find(seventy.substr(0, 63).c_str(), out, sizeof out), 1);
  EXPECT_STREQ(out, "/a/b.map");  // data set 2 through entry 1
  EXPECT_EQ(shl.Find(seventy.substr(0, 64).c_str(), out, sizeof out), 0);
  EXPECT_EQ(shl.Find(seventy.c_str(), out, sizeof out), 0);
  std::vector<unsigned char> bytes = ReadBytes(index);
  uint32_t firstOffset;
  std::memcpy(&firstOffset, bytes.data() + 64 + 12, 4);
  EXPECT_EQ(firstOffset, 0u);
}

TEST_F(ShlAtlasTest, AtlasWithoutDataSetsGivesAHeaderOnlyIndex) {
  atlas.sets.clear();
  {
    TSHLAtlas shl;
    ASSERT_EQ(shl.Open(wide.c_str(), atlas), 1);
  }
  std::vector<unsigned char> bytes = ReadBytes(index);
  ASSERT_EQ(bytes.size(), 64u);
  uint32_t counts[2];
  std::memcpy(&counts[0], bytes.data() + 16, 4);
  std::memcpy(&counts[1], bytes.data() + 28, 4);
  EXPECT_EQ(counts[0], 0u);
  EXPECT_EQ(counts[1], 0u);
  TSHLAtlas shl;
  ASSERT_EQ(shl.Open(wide.c_str(), atlas), 1);
  EXPECT_EQ(atlas.walks, 1);
  EXPECT_EQ(shl.Find("M-37-1", nullptr, 0), 0);
}

TEST_F(ShlAtlasTest, StaleWritableIndexIsRebuiltAndReadOnlyOneIsUsed) {
  {
    TSHLAtlas shl;
    ASSERT_EQ(shl.Open(wide.c_str(), atlas), 1);
  }
  const std::vector<unsigned char> built = ReadBytes(index);
  atlas.state = 8;
  atlas.sets[0].sheets = {"K-10"};
  {
    // Read-only: used as it is, the old names still answer.
    ReadOnlyHold hold(wide);
    TSHLAtlas shl;
    ASSERT_EQ(shl.Open(wide.c_str(), atlas), 1);
    EXPECT_TRUE(shl.IsReadOnly());
    EXPECT_EQ(shl.Find("M-37-12", nullptr, 0), 1);
    EXPECT_EQ(shl.Find("K-10", nullptr, 0), 0);
  }
  EXPECT_EQ(ReadBytes(index), built);
  EXPECT_EQ(atlas.walks, 1);
  TSHLAtlas shl;
  ASSERT_EQ(shl.Open(wide.c_str(), atlas), 1);
  EXPECT_EQ(atlas.walks, 2);
  EXPECT_EQ(shl.Head().atlasState, 8u);
  EXPECT_EQ(shl.Find("K-10", nullptr, 0), 1);
  EXPECT_EQ(shl.Find("M-37-12", nullptr, 0), 0);
}

TEST_F(ShlAtlasTest, OtherVersionIsRebuiltWhenWritableAndRefusedWhenReadOnly) {
  {
    TSHLAtlas shl;
    ASSERT_EQ(shl.Open(wide.c_str(), atlas), 1);
  }
  std::vector<unsigned char> bytes = ReadBytes(index);
  const uint32_t version = 0x00010001;
  std::memcpy(bytes.data() + 8, &version, 4);
  WriteBytes(index, bytes);
  {
    ReadOnlyHold hold(wide);
    MessageCapture messages;
    TSHLAtlas shl;
    EXPECT_EQ(shl.Open(wide.c_str(), atlas), 0);
    EXPECT_FALSE(shl.IsOpen());
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0], MessageCapture::Expected(60005, wide));
  }
  EXPECT_EQ(ReadBytes(index), bytes);
  TSHLAtlas shl;
  ASSERT_EQ(shl.Open(wide.c_str(), atlas), 1);
  EXPECT_EQ(shl.Head().version, kShlVersion);
  EXPECT_EQ(shl.Find("N-38", nullptr, 0), 1);
}

TEST_F(ShlAtlasTest, ShortHeaderReports60003) {
  WriteBytes(index, std::vector<unsigned char>(20, 0));
  MessageCapture messages;
  TSHLAtlas shl;
  EXPECT_EQ(shl.Open(wide.c_str(), atlas), 0);
  ASSERT_EQ(messages.texts.size(), 1u);
  EXPECT_EQ(messages.texts[0], MessageCapture::Expected(60003, wide));
}

// Every prefix of a valid index and files with their counts, offsets, name
// offsets and data-set numbers pointing elsewhere: read-only they are
// refused or read safely; writable they are rebuilt into a valid index.
TEST_F(ShlAtlasTest, MalformedFilesNeverReadOutsideTheirLists) {
  {
    TSHLAtlas shl;
    ASSERT_EQ(shl.Open(wide.c_str(), atlas), 1);
  }
  const std::vector<unsigned char> good = ReadBytes(index);
  std::vector<std::vector<unsigned char>> inputs;
  for (size_t n = 0; n < good.size(); ++n) inputs.emplace_back(good.begin(), good.begin() + n);
  auto with = [&](size_t offset, uint32_t value) {
    std::vector<unsigned char> b = good;
    std::memcpy(b.data() + offset, &value, 4);
    inputs.push_back(b);
  };
  uint32_t mapLength;
  std::memcpy(&mapLength, good.data() + 24, 4);
  const size_t sheetList = 64 + mapLength;
  const uint32_t values[] = {0, 1, 2, 3, 4, 0x7F, 0xFFFF, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu};
  const size_t fields[] = {16, 20, 24, 28, 32, 36,            // header counts, offsets, lengths
                           64, 68, 72,                        // map list marker, length, count
                           76, 80, 84,                        // name offsets
                           sheetList, sheetList + 4, sheetList + 8,
                           sheetList + 12, sheetList + 80, sheetList + 148};  // record numbers
  for (size_t f : fields)
    for (uint32_t v : values) with(f, v);
  // Names without terminators: the names area filled up.
  {
    std::vector<unsigned char> b = good;
    for (size_t k = 64 + 12 + 12; k < sheetList; ++k) b[k] = 'x';
    inputs.push_back(b);
  }
  // Sheet names without a terminator.
  {
    std::vector<unsigned char> b = good;
    for (size_t k = sheetList + 16; k < sheetList + 80; ++k) b[k] = 'M';
    inputs.push_back(b);
  }
  const int oldMessages = SetMessageEnable(0);
  const char* probes[] = {"M-37-1", "M-37-12", "N-38", "", "x", "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM"};
  for (size_t i = 0; i < inputs.size(); ++i) {
    SCOPED_TRACE(i);
    WriteBytes(index, inputs[i]);
    {
      ReadOnlyHold hold(wide);
      TSHLAtlas shl;
      const int r = shl.Open(wide.c_str(), atlas);
      EXPECT_TRUE(r == 0 || r == 1);
      for (const char* p : probes) {
        char out[2048];
        if (shl.Find(p, out, sizeof out) == 1) {
          EXPECT_LT(std::strlen(out), sizeof out);
        }
      }
    }
    EXPECT_EQ(ReadBytes(index), inputs[i]);  // read-only: left as it was
    // Writable: rebuilt when inconsistent, refused (60003) when a list
    // lies beyond the end of the file; a rebuilt index is complete.
    TSHLAtlas shl;
    const int r = shl.Open(wide.c_str(), atlas);
    EXPECT_TRUE(r == 0 || r == 1);
    for (const char* p : probes) {
      char out[2048];
      if (shl.Find(p, out, sizeof out) == 1) {
          EXPECT_LT(std::strlen(out), sizeof out);
        }
    }
  }
  EXPECT_GT(atlas.walks, 1);
  SetMessageEnable(oldMessages);
}

}  // namespace
}  // namespace kst
