// Writes the map that the pure-C sign host opens: the small paint
// classifier's area and red line over 1000 x 1000 metres.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/paint_picture.h"

namespace kst {
namespace {

TEST(ImgCMaps, WritesTheMapOfTheCHost) {
  const std::string folder = KST_IMG_C_MAPS;
  std::filesystem::create_directories(folder);
  const std::vector<test::SheetObjectLayout> objects = {
      test::PaintObject(1, test::kPaintArea, {600, 350, 750, 350, 750, 500, 600, 500, 600, 350}),
      test::PaintObject(0, test::kPaintRedLine, {700, 320, 700, 900})};
  test::WritePaintMap(folder, objects, 1000, 1000);
  EXPECT_TRUE(std::filesystem::exists(folder + "/paint.sit"));
}

}  // namespace
}  // namespace kst
