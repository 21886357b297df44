// Image-library plug-ins: the name rule, shared and reference-counted
// slots, case-insensitive sharing, refusals of incomplete plug-ins, unsafe
// names and a host the plug-in rejects, the 65th library, and the calls
// that the sign tables make into a plug-in.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "common/test_paths.h"
#include "foundation/kst_folders.h"
#include "foundation/kst_library.h"
#include "kstmap/folders.h"
#include "platform/kst_text.h"
#include "raster_fixture.h"
#include "render/kst_iml_library.h"
#include "render/kst_sign_tables.h"

namespace kst::test {
namespace {

int32_t* State(int slot) {
  const LIBRARYLIST* s = Libraries().Slot(slot);
  if (!s) return nullptr;
  return reinterpret_cast<int32_t* (*)()>(xwGetProcAddress(s->Module, "imltestState"))();
}

// Every slot this test opened is freed at its end.
struct Opened {
  std::vector<int> slots;
  ~Opened() {
    for (int s : slots) Libraries().FreeLibrary(s);
  }
  int Open(const char16_t* name) {
    int s = llOpenLibrary(name);
    if (s) slots.push_back(s);
    return s;
  }
};

TEST(ImageLibraries, NameRuleSharingAndReferences) {
  Opened opened;
  int before = Libraries().LibraryCount();
  int slot = opened.Open(u"imlfull.iml");  // "64" is added
  ASSERT_GT(slot, 0);
  EXPECT_EQ(opened.Open(u"imlfull.iml64"), slot);  // already ends in "64"
  EXPECT_EQ(opened.Open(u"IMLFULL.IML"), slot);    // names differ only in case
  EXPECT_EQ(llIsLibraryActive(slot), 3);
  EXPECT_EQ(Libraries().LibraryCount(), before + 1);
  int32_t* state = State(slot);
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state[0], 1);  // opened once, with the host library's name
  EXPECT_EQ(state[7], 1);
  EXPECT_STREQ(Libraries().GetImageName(slot, 11, 0), "Well");
  EXPECT_EQ(llGetSemanticFlag(slot, 11), 3);
  EXPECT_EQ(llGetSemanticFlag(slot, 12), 0);  // no description
  EXPECT_EQ(llGetSemanticFlag(slot, 99), 0);
  // Closing drops references; the last one unloads after the close entry.
  Libraries().CloseLibrary(0, slot);
  Libraries().CloseLibrary(0, slot);
  EXPECT_EQ(llIsLibraryActive(slot), 1);
  EXPECT_EQ(state[4], 2);  // the plug-in freed its data for each close
  EXPECT_EQ(state[3], 0);
  Libraries().CloseLibrary(0, u"ImlFull.iml");  // by name, ignoring case
  EXPECT_EQ(llIsLibraryActive(slot), 0);
  EXPECT_EQ(Libraries().LibraryCount(), before);
  opened.slots.clear();
}

TEST(ImageLibraries, Refusals) {
  Opened opened;
  int before = Libraries().LibraryCount();
  EXPECT_GT(opened.Open(u"imlexample.iml"), 0);  // the plain sample entry is enough
  struct {
    const char16_t* name;
    const char* why;
  } refused[] = {
      {u"imlnoexample.iml", "no sample entry"},
      {u"imlnoopen.iml", "no open entry"},
      {u"imlrefuse.iml", "the plug-in refuses the host"},
      {u"imlmissing.iml", "no such file"},
      {u"../tests/imlfull.iml", "a step up the folders"},
      {u"/tmp/imlfull.iml", "an absolute path"},
      {nullptr, "no name"},
  };
  for (auto& r : refused) EXPECT_EQ(opened.Open(r.name), 0) << r.why;
  EXPECT_EQ(Libraries().LibraryCount(), before + 1);
  EXPECT_EQ(llIsLibraryActive(0), 0);
  EXPECT_EQ(llIsLibraryActive(65), 0);
}

TEST(ImageLibraries, SixtyFifthLibraryFails) {
  // 64 copies of the plug-in under their own names in the common folder.
  ScratchDir dir("iml_slots");
  std::string plugin = std::string(Utf16ToUtf8(ShellFolderUn())) + "/imlfull.iml64";
  ASSERT_TRUE(std::filesystem::exists(plugin)) << "the build puts the test plug-in beside the test program: " << plugin;
  for (int i = 0; i <= kLibrarySlots; ++i)
    std::filesystem::copy_file(plugin, dir.file("copy" + std::to_string(i) + ".iml64"));
  std::u16string saved = CommonRscFolderUn();
  ASSERT_NE(mapSetCommonRscPathUn(Utf8ToUtf16(dir.path()).c_str()), 0);
  Opened opened;
  int free = kLibrarySlots - Libraries().LibraryCount();
  for (int i = 0; i < free; ++i) EXPECT_GT(opened.Open(Utf8ToUtf16("copy" + std::to_string(i) + ".iml").c_str()), 0) << i;
  EXPECT_EQ(Libraries().LibraryCount(), kLibrarySlots);
  EXPECT_EQ(opened.Open(u"copy64.iml"), 0);
  // An open name still gets its reference.
  const int first = opened.slots.front();
  EXPECT_EQ(opened.Open(u"copy0.iml"), first);
  mapSetCommonRscPathUn(saved.c_str());
}

TEST(ImageLibraries, SignEntriesCallThePlugin) {
  Opened opened;
  int slot = opened.Open(u"imlfull.iml");
  ASSERT_GT(slot, 0);
  int32_t* state = State(slot);
  Canvas canvas(64, 64);
  canvas.Clear(0x00FFFFFF);
  Shape line{{{5, 30}, {60, 30}}};
  // The record: head, then the image's own parameter list.
  uint8_t record[28] = {};
  IMGLIBRARY head{sizeof(record), 0, slot, 11};
  IMGDRAW draw{0x7FFF7FFE, 12, 0, 0};
  std::memcpy(record, &head, sizeof(head));
  std::memcpy(record + 16, &draw, sizeof(draw));
  const char* parm = reinterpret_cast<const char*>(record);
  EXPECT_EQ(CallSign(MainFunc, 250, &canvas.metric, line.Data(), parm, sizeof(record), 1.0f), 1);
  EXPECT_EQ(state[1], 1);
  EXPECT_EQ(state[2], 11);
  EXPECT_EQ(state[8], 1);   // screen
  EXPECT_EQ(state[9], 1);   // with its parameters
  EXPECT_EQ(state[10], 1);  // an 88-byte context
  EXPECT_EQ(CallSign(FillFunc, 221, &canvas.metric, line.Data(), parm, sizeof(record), 1.0f), 1);
  EXPECT_EQ(state[8], 3);  // device
  EXPECT_EQ(CallSign(TestTable, 250, &canvas.metric, line.Data(), parm, sizeof(record), 1.0f), 1);
  EXPECT_EQ(state[5], 1);
  EXPECT_EQ(CallExample(&canvas.metric, &head, 1.0f, 0, 0, nullptr), 1);
  // A parameter list longer than the record is refused unread.
  IMGDRAW longer{0x7FFF7FFE, 4000, 0, 0};
  std::memcpy(record + 16, &longer, sizeof(longer));
  EXPECT_EQ(CallSign(MainFunc, 250, &canvas.metric, line.Data(), parm, sizeof(record), 1.0f), 0);
  EXPECT_EQ(CallSign(MainFunc, 250, &canvas.metric, line.Data(), parm, 20, 1.0f), 0);
  EXPECT_EQ(state[1], 2);
  // Sizing through the plug-in's frame.
  IMAGESIZE size{};
  EXPECT_EQ(llGetImageSize(&canvas.metric, &head, &size), 1);
  EXPECT_EQ(size.OffsetA, 5);
  EXPECT_EQ(size.OffsetB, 6);
  // A free slot draws the black default line and answers 0.
  IMGCONTEXT c{};
  c.Control = &canvas.metric;
  c.Kind = 1;
  c.Scale = 1.0f;
  EXPECT_EQ(llPaintImage(65, 11, line.Data(), nullptr, &c), 0);
  EXPECT_EQ(canvas.At(30, 30), 0u);
}

// Hit tests of compound signs, judged by the plug-in's answers (a hit for
// image 11 only).
TEST(ImageLibraries, CompoundHitTestsAskTheirElements) {
  Opened opened;
  int slot = opened.Open(u"imlfull.iml");
  ASSERT_GT(slot, 0);
  auto list = [&](std::vector<int> codes, uint16_t badNumber = 0) {
    std::vector<uint8_t> bytes(12, 0);
    uint16_t count = 0;
    for (int code : codes) {
      uint16_t length = 4 + sizeof(IMGLIBRARY), number = badNumber ? badNumber : 250;
      IMGLIBRARY sign{sizeof(IMGLIBRARY), 0, slot, code};
      size_t at = bytes.size();
      bytes.resize(at + length);
      std::memcpy(&bytes[at], &length, 2);
      std::memcpy(&bytes[at + 2], &number, 2);
      std::memcpy(&bytes[at + 4], &sign, sizeof(sign));
      ++count;
    }
    IMGDRAW head{0x7FFF7FFE, static_cast<uint32_t>(bytes.size()), count, 0};
    std::memcpy(bytes.data(), &head, sizeof(head));
    return bytes;
  };
  Canvas canvas(64, 64);
  Shape line{{{5, 30}, {60, 30}}};
  struct {
    std::vector<uint8_t> bytes;
    int hit;
  } cases[] = {{list({12, 11}), 1}, {list({12, 12}), 0}, {list({11}, 255), 0}, {list({}), 0}};
  for (auto& c : cases)
    EXPECT_EQ(CallSign(TestTable, 147, &canvas.metric, line.Data(), reinterpret_cast<const char*>(c.bytes.data()),
                       c.bytes.size(), 1.0f),
              c.hit);
}

}  // namespace
}  // namespace kst::test
