// The void maker beside a map whose folder takes no new files: its
// temporary map cannot be created, which is error 60011 reported with the
// temporary map's name, an answer of 0 and nothing written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/edit_map.h"
#include "common/file_modes.h"
#include "common/test_paths.h"
#include "kstmap.h"
#include "kstmap/messages.h"
#include "platform/kst_text.h"

namespace kst::test {
namespace {

std::vector<std::string> gReports;
int RecordReport(intptr_t, HWND, const WCHAR* text, const WCHAR*, int) {
  gReports.push_back(Utf16ToUtf8(reinterpret_cast<const char16_t*>(text)));
  return 1;
}

std::vector<std::string> Files(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(VoidMaker, AFolderWithoutRoomForTheTemporaryMapGives60011) {
  ScratchDir dir("void_folder");
  std::vector<SheetObjectLayout> objects(1);
  objects[0].local = 1;  // an area
  objects[0].points = {1000, 2000, 1000, 2600, 1400, 2600, 1400, 2000, 1000, 2000};
  const std::u16string name = WriteEditMap(dir.path(), "void.sit", "v1", objects, 1);
  HMAP map = mapOpenDataUn(name.c_str(), 0);
  ASSERT_NE(map, 0);
  HOBJ area = mapCreateObject(map, 1, 0x7FFC7FFC, 0);
  ASSERT_EQ(mapReadObjectByNumber(map, map, area, 1, 1), area);
  const std::vector<std::string> files = Files(dir.path());
  const int objectCount = mapGetObjectCount(map, 1);
  const int sites = mapGetSiteCount(map);
  char expected[1024] = {};
  mapErrorMessageEx(0, 60011, (dir.path() + "/void_temp.sit").c_str(), expected);
  chmod(dir.path().c_str(), 0555);
  RunBoundByFileModes([&] {
    gReports.clear();
    mapMessageEnable(1);
    mapSetMessageBoxCall(RecordReport, 0);
    EXPECT_EQ(mapCreateObjectVoid(map, map, area, 2), 0);
    mapSetMessageBoxCall(nullptr, 0);
    // (The user map's own creation reports its failure first.)
    ASSERT_FALSE(gReports.empty());
    EXPECT_EQ(gReports.back(), Utf16ToUtf8(AnsiToUtf16(expected)));
    EXPECT_EQ(mapGetSiteCount(map), sites);
    EXPECT_EQ(mapGetObjectCount(map, 1), objectCount);
  });
  chmod(dir.path().c_str(), 0755);
  EXPECT_EQ(Files(dir.path()), files);
  mapFreeObject(area);
  mapCloseData(map);
}

}  // namespace
}  // namespace kst::test
