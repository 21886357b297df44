// The colour set of a vector map: palettes chosen by number keep the map's
// brightness and contrast, and the palette services of the bound map.
#include <gtest/gtest.h>

#include "common/map_writer.h"
#include "common/rsc_writer.h"
#include "common/test_paths.h"
#include "foundation/kst_messages.h"
#include "platform/kst_text.h"
#include "vectormap/kst_map.h"

namespace kst {
namespace {

// The tests open a one-sheet map whose classifier has two palettes, each filled with a single
// grey, so any colour read back tells which palette and which correction produced it. The map owns
// a colour set that keeps the palette's base colours apart from the brightness and contrast
// applied to them. Choosing a palette through the map or through the colour set changes the same
// state, and palettes are numbered from 1.
class MapColours : public ::testing::Test {
 protected:
  void SetUp() override {
    oldMessages_ = SetMessageEnable(0);
    test::PassportLayout l;
    l.mapName = "Colours";
    l.rscName = "c.rsc";
    l.sheets = {test::SheetFilesLayout("c1")};
    std::vector<test::SheetObjectLayout> objects(1);
    objects[0].points = {1, 2, 3, 4};
    name_ = Utf8ToUtf16(test::WriteSheetMap(dir_.path(), "c.sit", l, {objects}));
    test::RscFileLayout rsc = test::SmallClassifier();
    // Each palette below has as many entries as this count. The file name must match the one in
    // the passport, or the map won't find its palettes.
    rsc.colourCount = 16;
    rsc.palettes = {{std::vector<uint32_t>(16, 0x00404040u), "day"}, {std::vector<uint32_t>(16, 0x00808080u), "night"}};
    test::WriteBytes(dir_.path() + "/c.rsc", rsc.Build());
  }
  void TearDown() override { SetMessageEnable(oldMessages_); }

  test::ScratchDir dir_{"vectormap_colours"};
  std::u16string name_;
  int oldMessages_ = 0;
};

TEST_F(MapColours, APaletteChangeKeepsBrightnessAndContrast) {
  TMap map;
  ASSERT_EQ(map.OpenData(name_.c_str()), 1);
  TMapColors& colours = map.GetMapColors();
  EXPECT_EQ(colours.GetColor(0), 0x404040u);
  colours.SetBright(-4);  // halves every byte
  colours.SetContrast(0);
  EXPECT_EQ(colours.GetColor(0), 0x202020u);
  ASSERT_EQ(map.SetPaletteByNumber(2), 1);
  // The base colour proves the change of palette, since the corrected night colour, 0x80 halved to
  // 0x40, equals the uncorrected day colour.
  EXPECT_EQ(colours.GetBaseColor(0), 0x808080u);
  EXPECT_EQ(colours.GetBright(), -4);
  EXPECT_EQ(colours.GetColor(0), 0x404040u);
  // Number 0 is refused and leaves the night palette in place.
  EXPECT_EQ(map.SetPaletteByNumber(0), 0);
  EXPECT_EQ(colours.GetBaseColor(0), 0x808080u);
  // The colour set reloads the map's palette, corrections kept.
  colours.SetColor(0x010101, 0);
  colours.RestoreColors();
  EXPECT_EQ(colours.GetBaseColor(0), 0x808080u);
  EXPECT_EQ(colours.GetBright(), -4);
}

TEST_F(MapColours, PaletteServicesNeedAnOpenMap) {
  TMap map;
  // This set belongs to a map that isn't open, so it must answer with a zero count, an empty name
  // and a null pointer.
  TMapColors unbound(&map);
  EXPECT_EQ(unbound.GetPaletteCount(), 0);
  EXPECT_STREQ(unbound.GetPaletteName(1), "");
  EXPECT_EQ(unbound.GetPaletteByNumber(1), nullptr);

  ASSERT_EQ(map.OpenData(name_.c_str()), 1);
  TMapColors& colours = map.GetMapColors();
  EXPECT_EQ(colours.GetMap(), &map);
  EXPECT_EQ(colours.GetPaletteCount(), 2);
  EXPECT_STREQ(colours.GetPaletteName(2), "night");
  char16_t wide[16];
  // The size is given in bytes, 32 for these 16 characters, not as a character count.
  ASSERT_GT(colours.GetPaletteName(2, wide, sizeof wide), 0);
  EXPECT_EQ(std::u16string(wide), u"night");
  // The call selects the palette and returns the set itself, not a separate copy, so the map's
  // palette number becomes 2 as well. A number past the last palette gives null.
  EXPECT_EQ(colours.GetPaletteByNumber(2), &colours);
  EXPECT_EQ(map.GetPaletteNumber(), 2);
  EXPECT_EQ(colours.GetPaletteByNumber(7), nullptr);
}

}  // namespace
}  // namespace kst
