// Writes the maps that the user-map C interface program opens: a main map
// and two user maps of one sheet each beside the small classifier.
#include <gtest/gtest.h>

#include <filesystem>

#include "document/doc_fixture.h"

namespace kst {
namespace {

TEST(SiteCMaps, WritesTheMapsOfTheCProgram) {
  const std::string folder = KST_SITE_C_MAPS;
  std::filesystem::create_directories(folder);
  test::WriteBytes(folder + "/map.rsc", test::SmallClassifier().Build());
  const double frame[4] = {5000000, 400000, 5010000, 410000};
  for (const char* name : {"main.map", "first.map", "second.map"})
    test::WriteBytes(folder + "/" + name, test::UtmPassport(100000, frame));
  EXPECT_TRUE(std::filesystem::exists(folder + "/second.map"));
}

}  // namespace
}  // namespace kst
