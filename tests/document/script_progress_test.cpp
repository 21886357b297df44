// Progress of a script painting: one unit per sheet of the main map, the
// percentages sent after each sheet, in order, ending with 100.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "doc_fixture.h"
#include "kstmap.h"
#include "objects/kst_objmap.h"

namespace kst {
namespace {

std::vector<int>* g_percents = nullptr;

class ScriptProgress : public test::DocumentTest {};

TEST_F(ScriptProgress, EachSheetOfTheMainMapIsAUnit) {
  InstallVectorMapServices();
  std::vector<test::SheetObjectLayout> north(1), south(1);
  north[0].points = {0, 0, 0, 100};
  south[0].points = {-500, -500, -500, -400};
  const std::string path = MetreMap("progress.map", {"north", "south"}, {north, south});
  HMAP doc = mapOpenDataUn(U(path).c_str(), 0);
  ASSERT_NE(doc, 0);
  std::vector<int> percents;
  g_percents = &percents;
  SCRIPTTABLEPRO table{};
  table.Percent = [](int32_t percent, void*) -> int32_t {
    g_percents->push_back(percent);
    return 1;
  };
  ASSERT_EQ(mapPaintToScriptPro(doc, 3000, 3000, &table, nullptr, 0), 1);
  // 0 at the start, 50 after the first sheet, 100 after the second, and
  // 100 at the end.
  ASSERT_GE(percents.size(), 4u);
  EXPECT_EQ(percents.front(), 0);
  EXPECT_NE(std::find(percents.begin(), percents.end(), 50), percents.end());
  EXPECT_EQ(percents.back(), 100);
  for (size_t i = 1; i + 1 < percents.size(); ++i) EXPECT_LE(percents[i - 1], percents[i]) << i;
  g_percents = nullptr;
  mapCloseData(doc);
}

}  // namespace
}  // namespace kst
