// Writes the empty quality matrix that the matrix block C interface
// program fills: 300 x 300 elements of 2 m in decimetres, three colours.
#include <gtest/gtest.h>

#include <filesystem>

#include "kstmap/mtr.h"
#include "matrix/kst_mtr.h"
#include "platform/kst_text.h"

namespace kst {
namespace {

TEST(MtrBlocksCFiles, WritesTheQualityMatrixOfTheCProgram) {
  const std::string folder = KST_MTRBLOCKS_C_FILES;
  std::filesystem::create_directories(folder);
  const std::string name = folder + "/values.mtq";
  std::filesystem::remove(name);
  BUILDMTW b{};
  b.RecordLength = sizeof b;
  b.SkipSpaceCheck = 1;
  b.LocationX = 6000;
  b.LocationY = 4000;
  b.WidthMeters = b.HeightMeters = 600;
  b.MeterInElement = 2;
  b.ElementBytes = 4;
  b.HeightUnit = 1;
  b.Scale = 10000;
  const COLORREF colours[3] = {0x0000FF, 0x00FF00, 0xFF0000};
  TMtr m;
  ASSERT_EQ(m.CreateMtqFileEx(Utf8ToUtf16(name).c_str(), &b, nullptr, colours, 3), 1);
  m.Close();
  EXPECT_TRUE(std::filesystem::exists(name));
}

}  // namespace
}  // namespace kst
