// New classifiers: their service kinds, layer, palette and font, the
// creation record's limits, and the file on disk after creation.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "classifier/kst_maprsc.h"
#include "classifier/kst_rsc_access.h"
#include "classifier/kst_rsc_create.h"
#include "classifier/kst_rsc_rewrite.h"
#include "common/test_paths.h"
#include "foundation/kst_catalogue.h"
#include "platform/kst_text.h"
#include "platform/kst_time.h"

namespace kst::test {
namespace {

// Builds classifiers with rscCreateRsc in a scratch folder and checks them through TMapRsc, either
// still open after creation or opened again from the file. SetUp installs the rewrite function
// before a test body creates anything, and each test has its own folder. Tests that create several
// classifiers at one path scope each TMapRsc to its pass, so the object is gone before the next
// creation replaces the file. Limits are checked by what reads back, not by what was asked for.
class RscCreate : public ::testing::Test {
 protected:
  void SetUp() override { InstallRscRewrite(kst::RscRewrite); }
  ScratchDir dir{"rsc_create"};
  std::u16string Path(const char* name = "new.rsc") { return Utf8ToUtf16(dir.file(name)); }
};

// Expected names are fetched by message number instead of being spelled out, so the checks compare
// with whatever text the catalogue gives.
std::string Message(int number) {
  char text[32] = {};
  _alltext2(number, text, sizeof text);
  return text;
}

TEST_F(RscCreate, ANewClassifierHasItsServiceKindsLayerPaletteAndFont) {
  RSCCREATE create = {};
  std::strcpy(create.Name, "Topography");
  std::strcpy(create.Type, "TOPO");
  std::strcpy(create.Code, "TOPO100");
  create.Scale = 50000;
  {
    // The inner scope destroys the creating object first, so the checks below see only what
    // reached the disk.
    TMapRsc rsc;
    ASSERT_EQ(rscCreateRsc(&rsc, Path().c_str(), &create, nullptr, 1), 1);
    EXPECT_EQ(rsc.IsModify(), 0);
  }
  // What the file gives when opened again.
  TMapRsc rsc;
  ASSERT_EQ(rsc.OpenRsc(Path().c_str(), 0), 1);
  ASSERT_EQ(rsc.GetObjCount(), 15);
  // The first six kinds take localizations 0 to 5, one each; the other nine are localization 0.
  // Kinds 7 to 14 share message 121 as their name.
  const uint32_t codes[15] = {1000000001, 1000000002, 1000000003, 1000000004, 1000000005,
                              1000000006, 1000000007, 1000000008, 1000000009, 1000000010,
                              1000000011, 1000000012, 1000000013, 1000000014, 91000000};
  const int locals[15] = {0, 1, 2, 3, 4, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  const int names[15] = {115, 116, 117, 118, 119, 120, 121, 121, 121, 121, 121, 121, 121, 121, 114};
  for (int i = 1; i <= 15; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(uint32_t(rsc.GetObjExcode(i)), codes[i - 1]);
    EXPECT_EQ(rsc.GetObjLocal(i), locals[i - 1]);
    EXPECT_EQ(std::string(rsc.GetObjName(i)), Message(names[i - 1]));
    EXPECT_NE(rsc.GetObjFunction(i), 0);
  }
  EXPECT_EQ(rsc.GetObjScale(3), 1);
  EXPECT_EQ(rsc.GetObjScale(6), 1);
  EXPECT_EQ(rsc.GetObjFunction(15), 128);
  ASSERT_EQ(rsc.GetParLength(15), 8);
  EXPECT_EQ(RscRead<uint32_t>(rsc.GetPar(15)), 0xF0000000u);
  EXPECT_EQ(RscRead<uint32_t>(rsc.GetPar(15) + 4), 250u);
  EXPECT_EQ(rsc.GetFrameCodeEx(), int(kRscFrameExcode));
  EXPECT_EQ(rsc.GetSegCount(), 1);
  EXPECT_EQ(std::string(rsc.GetSegShortName(0)), "SYSTEM");
  EXPECT_EQ(std::string(rsc.GetSegName(0)), Message(122));
  EXPECT_EQ(rsc.GetSegOrder(0), 255);
  EXPECT_EQ(rsc.GetPaletteCount(), 1);
  EXPECT_EQ(std::string(rsc.GetPaletteName(1)), Message(113));
  EXPECT_EQ(rsc.GetRscColorCount(), 16);
  // No palette record was passed to the creation, so the sixteen colours must be those of RGB16.
  for (int c = 0; c < 16; ++c) EXPECT_EQ(rsc.GetRscColor(c), RGB16[c]);
  EXPECT_EQ(rsc.GetRscId()->Txt.Count, 1u);
  EXPECT_EQ(std::string(rsc.GetAddrTxt(), 5), "Arial");
  // Read as unsigned: where char is signed, the byte 204 would compare as -52.
  EXPECT_EQ(uint8_t(rsc.GetAddrTxt()[69]), 204);
  EXPECT_EQ(std::string(rsc.Name()), "Topography");
  EXPECT_EQ(std::string(rsc.Type()), "TOPO");
  EXPECT_EQ(std::string(rsc.ClassificatorCode()), "TOPO100");
  EXPECT_EQ(rsc.Scale(), 50000);
  EXPECT_EQ(rsc.ScaleTableNumber(), 1);
  // The system semantics, and with the flag the standard ones.
  EXPECT_NE(rsc.GetTabSem(32800), nullptr);
  EXPECT_GT(rsc.GetSemCount(), 20);
  for (int i = 1; i <= 14; ++i) EXPECT_GE(rsc.GetObjPosSemCount(i), 1);
  // Today's date, year x 10000 + month x 100 + day.
  SYSTEMTIME now = {};
  GetSystemTime(now);
  char today[32];
  std::snprintf(today, sizeof today, "%04u%02u%02u", unsigned(now.wYear), unsigned(now.wMonth), unsigned(now.wDay));
  // The zero-padded month and day keep the text at eight characters, and exactly eight are taken
  // from the header field.
  EXPECT_EQ(std::string(rsc.GetRscId()->Date, 8), today);
}

TEST_F(RscCreate, ScaleIsLimitedAndSelectsTheScaleRow) {
  // Scales 0 and -3 are raised to 1, and 50000000 is cut to 40000000. The row follows the scale:
  // 5000 gives row 0, 50000 gives row 1.
  struct Case {
    int32_t scale;
    int stored, row;
  } cases[] = {{5000, 5000, 0}, {50000, 50000, 1}, {0, 1, 0}, {50000000, 40000000, 1}, {-3, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    RSCCREATE create = {};
    create.Scale = c.scale;
    TMapRsc rsc;
    ASSERT_EQ(rscCreateRsc(&rsc, Path().c_str(), &create, nullptr, 0), 1);
    EXPECT_EQ(rsc.Scale(), c.stored);
    EXPECT_EQ(rsc.ScaleTableNumber(), c.row);
  }
}

TEST_F(RscCreate, PaletteRecordsOfEveryCount) {
  PALETTE256 palette = {0x300, 0, {}};
  // The product is taken before the mask, which clears the top byte: entry 0 is 0x010203, and
  // entry 255 is 0x01020300 cut to 0x020300.
  for (int i = 0; i < 256; ++i) palette.Colors[i] = 0x00010203u * uint32_t(i + 1) & 0x00FFFFFF;
  // A count of 20 leaves colour 255 reading as 0. Counts 0 and 300 both read back as 16 colours,
  // but 0 starts with RGB16[0] while 300, more than the record can hold, starts with 0.
  struct Case {
    uint16_t count;
    int colours;  // read back
    uint32_t colour0, colour255;
  } cases[] = {{256, 256, palette.Colors[0], palette.Colors[255]},
               {20, 20, palette.Colors[0], 0},
               {0, 16, RGB16[0], 0},
               {300, 16, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    palette.Count = c.count;
    TMapRsc rsc;
    ASSERT_EQ(rscCreateRsc(&rsc, Path().c_str(), nullptr, &palette, 0), 1);
    EXPECT_EQ(rsc.GetRscColorCount(), c.colours);
    EXPECT_EQ(rsc.GetRscColor(0), c.colour0);
    EXPECT_EQ(rsc.GetRscColor(255), c.colour255);
  }
}

TEST_F(RscCreate, AnExistingFileIsReplacedOnlyByAWholeClassifier) {
  std::string file = dir.file("old.rsc");
  WriteText(file, "old contents");
  // Into a folder that does not exist: the error of a file that cannot be made.
  TMapRsc rsc;
  EXPECT_EQ(rscCreateRsc(&rsc, Utf8ToUtf16(dir.file("none/new.rsc")).c_str(), nullptr, nullptr, 0), 0);
  EXPECT_EQ(rsc.Error(), 60006);
  EXPECT_EQ(rscCreateRsc(nullptr, Path().c_str(), nullptr, nullptr, 0), 0);
  EXPECT_EQ(rscCreateRsc(&rsc, nullptr, nullptr, nullptr, 0), 0);
  // The three refused calls must leave the older file as it was; the next call, which succeeds,
  // replaces it.
  EXPECT_EQ(ReadText(file), "old contents");
  ASSERT_EQ(rscCreateRsc(&rsc, Utf8ToUtf16(file).c_str(), nullptr, nullptr, 0), 1);
  EXPECT_EQ(rsc.GetObjCount(), 15);
  std::vector<unsigned char> bytes = ReadBytes(file);
  ASSERT_GE(bytes.size(), 8u);
  EXPECT_EQ(bytes[0], 'R');
  // Bytes 4 to 7 hold the length of the whole file, low byte first: 0x10, 0x02, 0, 0 would mean
  // 528.
  EXPECT_EQ(size_t(bytes[4] | bytes[5] << 8 | bytes[6] << 16 | bytes[7] << 24), bytes.size());
}

TEST_F(RscCreate, ServiceKindsAreAppendedOnlyAtTheirOwnCodes) {
  TMapRsc rsc;
  ASSERT_EQ(rscCreateRsc(&rsc, Path().c_str(), nullptr, nullptr, 0), 1);
  // The kinds are there: a second set cannot take internal codes 1..15.
  EXPECT_EQ(rscCreateServObjects(&rsc), 0);
  EXPECT_EQ(rscCreateServObjects(nullptr), 0);
}

}  // namespace
}  // namespace kst::test
