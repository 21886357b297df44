// The lines of the EPSG text tables: CR LF and LF endings, a last line
// without its end, lines longer than the record buffers, and moving back and
// forth between records of a table kept open.
#include <gtest/gtest.h>

#include <string>

#include "common/test_paths.h"
#include "geodesy/kst_epsg.h"
#include "kstmap.h"
#include "platform/kst_text.h"

namespace {

TEST(EpsgTableLines, RecordsAreFoundWhateverTheLineEnds) {
  kst::test::ScratchDir dir("epsglines");
  std::string longName(300, 'n');
  kst::test::WriteText(dir.file("epsg.csu"), ".CSU 1.0 handmade\r\n"
                                             "9001 0 1\r\nmetre\r\n"
                                             "9003 0 0.3048006096\n" + longName + "\n"
                                             "9122 1 0.0174532925199433\ndegree");
  mapMessageEnable(0);
  std::u16string folder = kst::Utf8ToUtf16(dir.path() + "/");
  mapSetPathShellUn(folder.c_str());

  kst::TUnitTable table;
  ASSERT_EQ(table.Open(), 1);
  EXPECT_EQ(table.GetRecCount(), 3);
  ASSERT_EQ(table.ReadByCode(9001), 1);
  EXPECT_STREQ(table.Unit.Name, "metre");
  ASSERT_EQ(table.ReadByCode(9003), 1);
  EXPECT_EQ(std::string(table.Unit.Name), longName.substr(0, sizeof table.Unit.Name - 1));
  EXPECT_EQ(table.Unit.Factor, 0.3048006096);
  ASSERT_EQ(table.ReadByNum(2), 1);
  EXPECT_EQ(table.Unit.Code, 9122);
  EXPECT_STREQ(table.Unit.Name, "degree");
  EXPECT_EQ(table.Read(), 0);  // past the last record
  ASSERT_EQ(table.ReadByNum(0), 1);
  EXPECT_EQ(table.Unit.Code, 9001);
  ASSERT_EQ(table.Read(), 1);
  EXPECT_EQ(table.Unit.Code, 9003);
  EXPECT_EQ(table.ReadByName("degree"), 1);
  EXPECT_EQ(table.ReadByName("Degree"), 0);
  EXPECT_EQ(table.ReadByCode(9002), 0);
  table.Close();
  EXPECT_FALSE(table.IsOpen());
}

}  // namespace
