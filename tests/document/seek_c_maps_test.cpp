// Writes the map that the search and sample C interface program opens: two
// sheets "M-north" and "M-south" of lines and an area, in metres.
#include <gtest/gtest.h>

#include <filesystem>

#include "document/doc_fixture.h"

namespace kst {
namespace {

// Sets only the points, code and key; the other fields keep the defaults of SheetObjectLayout, so
// a caller changes them afterwards.
test::SheetObjectLayout Line(std::vector<int32_t> points, uint16_t code, uint32_t key) {
  test::SheetObjectLayout o;
  o.points = std::move(points), o.code = code, o.key = key;
  return o;
}

TEST(SeekCMaps, WritesTheMapOfTheCProgram) {
  const std::string folder = KST_SEEK_C_MAPS;
  std::filesystem::create_directories(folder);
  test::PassportLayout l;
  l.mapName = l.wideMapName = "Seek";
  l.rscName = l.wideRscName = "map.rsc";
  l.scale = 10000;
  l.deviceCapability = 10000;
  std::vector<std::vector<test::SheetObjectLayout>> sheets(2);
  // Codes alternate 1 and 2 and keys run from 100 to 119: i = 3 gives code 2, key 103 and points
  // from (30, 0) to (30, 130).
  for (int i = 0; i < 20; ++i)
    sheets[0].push_back(Line({10 * i, 0, 10 * i, 50, 10 * i + 5, 90, 10 * i, 130}, uint16_t(1 + i % 2), 100 + i));
  // Turns the last line, key 119 and code 2, into the area; its contour repeats the first point to
  // close.
  sheets[0].back().local = 1;
  sheets[0].back().points = {0, 200, 0, 300, 100, 300, 100, 200, 0, 200};
  // Keys 200 to 204 stay apart from those of the first sheet.
  for (int i = 0; i < 5; ++i) sheets[1].push_back(Line({-500 - 10 * i, -500, -500 - 10 * i, -400}, 1, 200 + i));
  for (const char* base : {"north", "south"}) {
    l.sheets.push_back(test::SheetFilesLayout(base));
    const double frame[4] = {-1000, -1000, 1000, 1000};
    for (int k = 0; k < 4; ++k) l.sheets.back().frame[k] = frame[k];
  }
  // The file name must match l.rscName.
  test::WriteBytes(folder + "/map.rsc", test::SmallClassifier().Build());
  test::WriteSheetMap(folder, "seek.map", l, sheets);
  EXPECT_TRUE(std::filesystem::exists(folder + "/seek.map"));
}

}  // namespace
}  // namespace kst
