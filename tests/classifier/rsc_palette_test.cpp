// Palettes, CMYK colours, the font table and image libraries of a
// classifier, through the methods and the exported functions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "classifier/kst_rsc_imagelib.h"
#include "classifier/kst_rsc_interface.h"
#include "classifier/kst_rsc_palette.h"
#include "classifier/kst_rsc_rewrite.h"
#include "classifier/kst_rsc_signs.h"
#include "common/opened_rsc.h"
#include "kstmap/rscpalette.h"
#include "kstmap/signrecords.h"
#include "rsc_query_fixture.h"

namespace kst::test {
namespace {

// A 142 text in font code `code` as parameter words.
std::vector<uint32_t> TextWords(uint8_t code) {
  // The text is zeroed first, so apart from the height the font code is the one field that is set.
  // It sits in Reserve2, where FontOf reads it back.
  IMGTEXT text{};
  text.Height = 2000;
  text.Reserve2 = code;
  std::vector<uint32_t> w(sizeof text / 4);
  std::memcpy(w.data(), &text, sizeof text);
  return w;
}

// A draw list (147) of one 142 text in font `code`.
std::vector<uint32_t> DrawWords(uint8_t code) {
  std::vector<uint32_t> text = TextWords(code);
  // An element's length counts its own 4-byte head as well as the text words.
  const uint32_t element = 4 + 4 * uint32_t(text.size());
  // The second word is the length of the whole list: 12 bytes of head plus the element. The third
  // is the number of elements. The element head packs its length into the low 16 bits and the sign
  // function 142 into the high 16.
  std::vector<uint32_t> w = {0x7FFF7FFEu, 12 + element, 1, element | (142u << 16)};
  w.insert(w.end(), text.begin(), text.end());
  return w;
}

// A vector sign (149) of one text subject in font `code`, without points.
std::vector<uint32_t> VectorWords(uint8_t code) {
  std::vector<uint32_t> text = TextWords(code);
  std::vector<uint32_t> w(14, 0);
  // The total is the sum of the 56-byte head (14 words), the 4-byte subject head, the text and the
  // 4-byte point count at the end.
  w[0] = 56 + 4 + 4 * uint32_t(text.size()) + 4;
  // The last word of the head is the number of subjects.
  w[13] = 1;
  // The subject head packs three values: the kind 0 in the lowest byte, the function 142 in the
  // next one and the length of the parameters in bytes in the upper half.
  w.push_back(0u | 142u << 8 | uint32_t(4 * text.size()) << 16);
  w.insert(w.end(), text.begin(), text.end());
  // The point count closes the subject and is needed even when there are no points.
  w.push_back(0);
  return w;
}

// A library sign (250) of library code `code`, image 5.
std::vector<uint32_t> LibraryWords(uint32_t code) { return {16, code, 0, 5}; }

RscFileLayout Resources() {
  RscFileLayout s = QueryClassifier();
  // The codes 1, 2 and 4 leave a gap at 3, which the test of the lowest free code relies on.
  s.fonts = {{"Arial", "Main font", 1, 0, 204}, {"Courier", "Mono", 2, 0, 204}, {"Times", "Serif", 4, 0, 204}};
  // Font 4 is used in three kinds of records: a plain text, a text inside a print draw list and a
  // text inside a vector sign. Deleting that font must reach them all, however deeply the text is
  // nested.
  s.kinds[kLabel - 1].function = 142;
  s.kinds[kLabel - 1].params = TextWords(4);
  s.kinds[kLabel - 1].printFunction = 147;
  s.kinds[kLabel - 1].printParams = DrawWords(4);
  s.kinds[kTemplate - 1].function = 149;
  s.kinds[kTemplate - 1].params = VectorWords(4);
  s.kinds[kPoint - 1].function = 250;
  s.kinds[kPoint - 1].params = LibraryWords(1);
  s.libraries = {{"first.iml", "First", 1}};
  return s;
}

// The sign parameters follow the TABPAR head of the record. The text is copied out rather than
// read through a cast pointer, so its alignment does not matter.
uint8_t FontOf(const char* record) {
  IMGTEXT text;
  std::memcpy(&text, record + sizeof(TABPAR), sizeof text);
  return text.Reserve2;
}

// Opens the classifier from Resources() anew for each test. h_ is a view of rsc_ for the exported
// functions and owns nothing.
class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallRscRewrite(kst::RscRewrite);
    ASSERT_TRUE(rsc_.ok());
    h_ = reinterpret_cast<HRSC>(rsc_.get());
  }
  // Saves, then opens the file again into `again`.
  void Reopen(TMapRsc& again) {
    // The second object reads the file that was just written, so checks on it cannot be satisfied
    // by values that exist in memory alone.
    ASSERT_EQ(rsc_->Save(1), 1);
    ASSERT_EQ(again.OpenRsc(rsc_->GetRscPath(), 0), 1);
  }
  OpenedRsc rsc_{Resources(), 0, "resources"};
  HRSC h_ = 0;
};

TEST_F(ResourcesTest, ColourEntriesByNumberAndByReference) {
  ASSERT_EQ(mapGetRscColorCount(h_), 16);
  // A reference is 0xF0000000 plus an index from 0, while plain numbers count from 1. Index 0 is
  // number 1, and index 15 is number 16, the last of the 16 colours; index 16 is outside and gives
  // 0.
  EXPECT_EQ(mapGetRscColor(h_, 0xF0000000u, 1), mapGetRscColor(h_, 1, 1));
  EXPECT_EQ(mapGetRscColor(h_, 0xF000000Fu, 2), 0x00FFFFFFu - 15);
  EXPECT_EQ(mapGetRscColor(h_, 0xF0000010u, 1), 0u);
  EXPECT_EQ(mapGetRscColor(h_, 16, 1), 15u * 0x00101010u);
  EXPECT_EQ(mapGetRscColor(h_, 17, 1), 0u);
  EXPECT_EQ(mapGetRscColor(h_, 1, 3), 0u);
  EXPECT_EQ(mapGetRscColor(0, 1, 1), 0u);

  // The style counter tells users of the colours to refresh. The three refused calls must leave it
  // alone, and the accepted one raises it by exactly one.
  const int style = rsc_->ColorStyle();
  EXPECT_EQ(mapSetRscColor(h_, 0x123456, 0, 1), 0);
  EXPECT_EQ(mapSetRscColor(h_, 0x123456, 17, 1), 0);
  EXPECT_EQ(mapSetRscColor(h_, 0x123456, 1, 3), 0);
  EXPECT_EQ(rsc_->ColorStyle(), style);
  EXPECT_EQ(mapSetRscColor(h_, 0x123456, 3, 2), 1);
  // Number 3 is index 2 in a reference, so this reads the entry just written.
  EXPECT_EQ(mapGetRscColor(h_, 0xF0000002u, 2), 0x123456u);
  EXPECT_EQ(rsc_->ColorStyle(), style + 1);
}

TEST_F(ResourcesTest, ColourCountOnlyGrowsInSteps) {
  EXPECT_EQ(mapRscSetColorCount(h_, 20), 0);  // 16 stays 16
  // The wanted count is rounded down to 16, 32, 64 or 256. 40 becomes 32 and 200 becomes 64; 100
  // also becomes 64, which is no growth and gives 0, and 300 is held at 256.
  EXPECT_EQ(mapRscSetColorCount(h_, 40), 1);
  EXPECT_EQ(mapGetRscColorCount(h_), 32);
  EXPECT_EQ(mapRscSetColorCount(h_, 200), 1);
  EXPECT_EQ(mapGetRscColorCount(h_), 64);
  EXPECT_EQ(mapRscSetColorCount(h_, 100), 0);
  EXPECT_EQ(mapRscSetColorCount(h_, 300), 1);
  EXPECT_EQ(mapGetRscColorCount(h_), 256);
  // Each of these is one short of the next step and falls back to the step below.
  EXPECT_EQ(RoundColorCount(31), 16);
  EXPECT_EQ(RoundColorCount(63), 32);
  EXPECT_EQ(RoundColorCount(255), 64);
}

TEST_F(ResourcesTest, AppendedPalettesAreRoundedAndNamedApart) {
  std::vector<uint32_t> colours(256);
  // Entry i has the value 0x010101 * i, so a colour that is read back shows which source entry it
  // came from.
  for (uint32_t i = 0; i < 256; ++i) colours[i] = 0x010101u * i;
  const int style = rsc_->ColorStyle();
  EXPECT_EQ(mapRscAppendPalette(h_, colours.data(), 128, "main"), 1);
  ASSERT_EQ(mapGetRscPaletteCount(h_), 3);
  // The name is already taken by another palette, so the number of the new one is put at the end
  // to tell them apart.
  EXPECT_STREQ(mapGetRscPaletteName(h_, 3), "main         3");
  EXPECT_EQ(mapGetRscColorCount(h_), 64);  // 128 rounds to 64 colours
  EXPECT_EQ(mapGetRscColor(h_, 64, 3), 0x010101u * 63);
  const char* record = mapRscGetPalette(h_, 3);
  ASSERT_NE(record, nullptr);
  // This is the first word after the 64 colours kept. The source had 0x404040 there, so 0 shows
  // that the rest is cleared and not copied.
  uint32_t beyond;
  std::memcpy(&beyond, record + 4 * 64, 4);
  EXPECT_EQ(beyond, 0u);
  EXPECT_GT(rsc_->ColorStyle(), style);
  // The exported function refuses a null name. The method below accepts one and names the palette
  // by its number, "5".
  EXPECT_EQ(mapRscAppendPalette(h_, colours.data(), 16, nullptr), 0);
  EXPECT_EQ(mapRscAppendPaletteUn(h_, colours.data(), 16, u"Dusk"), 1);
  EXPECT_STREQ(mapGetRscPaletteName(h_, 4), "Dusk");
  EXPECT_EQ(rsc_->AppendPalette(colours.data(), 16, nullptr) != nullptr, true);
  EXPECT_STREQ(mapGetRscPaletteName(h_, 5), "5");
  EXPECT_EQ(mapRscGetPalette(h_, 6), nullptr);
  EXPECT_EQ(rsc_->Error(), 60105);

  TMapRsc again;
  Reopen(again);
  EXPECT_EQ(again.GetPaletteCount(), 5);
  EXPECT_STREQ(again.GetPaletteName(3), "main         3");
  EXPECT_EQ(mapGetRscColorCount(reinterpret_cast<HRSC>(&again)), 64);
}

TEST_F(ResourcesTest, ReplaceKeepsEveryColourAndDeleteMovesDown) {
  std::vector<uint32_t> colours(256);
  for (uint32_t i = 0; i < 256; ++i) colours[i] = 0x00020000u + i;
  // Replacing differs from appending in that all 256 colours are taken over, and the classifier's
  // colour count follows to 256.
  ASSERT_NE(rsc_->ReplacePalette(2, colours.data(), 256, "Bright"), nullptr);
  EXPECT_EQ(rsc_->GetRscColorCount(), 256);
  EXPECT_EQ(mapGetRscColor(h_, 200, 2), 0x00020000u + 199);
  EXPECT_STREQ(rsc_->GetPaletteName(2), "Bright");
  ASSERT_NE(rsc_->ReplacePalette(1, colours.data(), 8, nullptr), nullptr);
  EXPECT_STREQ(rsc_->GetPaletteName(1), "1");
  EXPECT_EQ(rsc_->ReplacePalette(0, colours.data(), 8, nullptr), nullptr);
  EXPECT_EQ(rsc_->ReplacePalette(1, colours.data(), 0, nullptr), nullptr);
  // Number 9 lies past the two palettes present. The palette is then appended as the third instead
  // of being refused, whereas number 0 and a count of 0 are refused above.
  ASSERT_NE(rsc_->ReplacePalette(9, colours.data(), 16, "Extra"), nullptr);
  EXPECT_EQ(rsc_->GetPaletteCount(), 3);

  EXPECT_EQ(rsc_->SetPaletteName(3, "Renamed"), 3);
  EXPECT_STREQ(rsc_->GetPaletteName(3), "Renamed");
  EXPECT_EQ(rsc_->DeletePalette(0), 0);
  EXPECT_EQ(rsc_->DeletePalette(4), 0);
  // Later palettes move down by one. The list "1", "Bright", "Renamed" becomes "Bright",
  // "Renamed", and after the next deletion "Renamed" alone, which stays.
  EXPECT_EQ(rsc_->DeletePalette(1), 1);
  EXPECT_EQ(rsc_->GetPaletteCount(), 2);
  EXPECT_STREQ(rsc_->GetPaletteName(1), "Bright");
  EXPECT_EQ(rsc_->DeletePalette(1), 1);
  EXPECT_EQ(rsc_->DeletePalette(1), 0);  // the last palette stays
  EXPECT_STREQ(rsc_->GetPaletteName(1), "Renamed");
}

TEST_F(ResourcesTest, CmykColours) {
  // Colours have red in the lowest byte, so 0x0000FF is pure red.
  const uint32_t rgb[3] = {0x0000FFu, 0x000000u, 0xFFFFFFu};
  uint32_t cmyk[3] = {};
  ASSERT_EQ(TMapRsc::CreateCMYK(3, rgb, cmyk), 1);
  // Splits a CMYK word into cyan, magenta, yellow and black, starting from the lowest byte.
  auto bytes = [](uint32_t v) {
    return std::vector<int>{int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF), int(v >> 24)};
  };
  // Red needs full magenta and yellow. Black below uses the black part alone, with the other three
  // at 0, and white uses none.
  EXPECT_EQ(bytes(cmyk[0]), (std::vector<int>{0, 255, 255, 0}));
  EXPECT_EQ(bytes(cmyk[1]), (std::vector<int>{0, 0, 0, 255}));
  EXPECT_EQ(bytes(cmyk[2]), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(TMapRsc::CreateCMYK(3, rgb, nullptr), 0);

  EXPECT_EQ(mapSetRscCMYKColor(h_, 0x11223344u, 2), 1);
  EXPECT_EQ(mapGetRscCMYKColor(h_, 2), 0x11223344u);
  EXPECT_EQ(mapGetRscCMYKColor(h_, 0), 0u);
  EXPECT_EQ(mapGetRscCMYKColor(h_, 17), 0u);
  // A count of 1 overwrites just the first entry. Entry 2, set before, must survive this, and it
  // is what the reopened file is checked for.
  EXPECT_EQ(rsc_->SetCMYKPalette(1, cmyk), 1);
  EXPECT_EQ(rsc_->GetCMYKPalette()[0], cmyk[0]);
  // 256 is the largest number of colours, so 257 is refused as a whole rather than cut.
  EXPECT_EQ(rsc_->SetCMYKPalette(257, cmyk), 0);

  TMapRsc again;
  Reopen(again);
  EXPECT_EQ(mapGetRscCMYKColor(reinterpret_cast<HRSC>(&again), 2), 0x11223344u);
}

TEST_F(ResourcesTest, FontsAppendOnceAndTakeTheLowestFreeCode) {
  RSCFONT font{};
  // Both the font and its display name differ from the third entry in case alone. That counts as
  // the same font, so the existing code 4 comes back and nothing is added.
  std::strcpy(font.Font, "TIMES");
  std::strcpy(font.Name, "serif");
  font.CharSet = 204;
  EXPECT_EQ(rsc_->AppendFont(&font), 4);  // equal to font code 4
  EXPECT_EQ(rsc_->GetFontCount(), 3);
  // A different display name makes it a new font. Codes 1, 2 and 4 are in use, so it gets 3, and
  // appending it once more returns that same code.
  std::strcpy(font.Name, "Serif bold");
  EXPECT_EQ(rsc_->AppendFont(&font), 3);
  EXPECT_EQ(rsc_->GetFontCount(), 4);
  EXPECT_EQ(rsc_->GetFontFixedChar(4), 48);
  EXPECT_EQ(rsc_->AppendFont(&font), 3);

  RSCFONT read{};
  // Fonts are asked for by position and answer with their code: the fourth font has code 3.
  EXPECT_EQ(rsc_->GetFont(4, &read), 3);
  EXPECT_STREQ(read.Name, "Serif bold");
  EXPECT_EQ(rsc_->GetFont(5, &read), 0);
  std::strcpy(font.Name, "Renamed");
  EXPECT_EQ(rsc_->ReplaceFont(1, &font), 1);
  EXPECT_STREQ(rsc_->GetFontName(1), "Renamed");
  EXPECT_EQ(rsc_->ReplaceFont(0, &font), 0);
  EXPECT_EQ(rsc_->SetTextOrder(256), 0);
  EXPECT_GE(rsc_->SetTextOrder(1), 1);

  TMapRsc again;
  Reopen(again);
  EXPECT_EQ(again.GetFontCount(), 4);
  EXPECT_EQ(again.GetFontcode(4), 3);
  EXPECT_STREQ(again.GetFontName(4), "Serif bold");
}

TEST_F(ResourcesTest, DeletingAFontRetargetsEveryText) {
  // Font 1 cannot be deleted, since it is the one texts fall back to, and code 9 is not in the
  // table. Neither attempt may touch the texts.
  EXPECT_EQ(rsc_->DeleteFont(1, 2), 0);
  EXPECT_EQ(rsc_->DeleteFont(9, 2), 0);
  EXPECT_EQ(FontOf(rsc_->GetTabRsc(kLabel)->Par), 4);
  // The first argument is the code to delete and the second the one that takes its place in the
  // texts.
  ASSERT_EQ(rsc_->DeleteFont(4, 2), 1);
  EXPECT_EQ(rsc_->GetFontCount(), 2);
  EXPECT_EQ(FontOf(rsc_->GetTabRsc(kLabel)->Par), 2);
  // The print sign's text inside its draw list: head 8 + list head 12 + element head 4.
  IMGTEXT text;
  std::memcpy(&text, rsc_->GetTabRsc(kLabel)->Prn + 8 + 12 + 4, sizeof text);
  EXPECT_EQ(text.Reserve2, 2);
  // The text subject of a vector sign: head 8 + vector head 56 + subject head 4.
  std::memcpy(&text, rsc_->GetTabRsc(kTemplate)->Par + 8 + 56 + 4, sizeof text);
  EXPECT_EQ(text.Reserve2, 2);
  // Replacement by itself, or by a font that does not exist, lands on font 1.
  ASSERT_EQ(rsc_->DeleteFont(2, 2), 1);
  EXPECT_EQ(FontOf(rsc_->GetTabRsc(kLabel)->Par), 1);

  TMapRsc again;
  Reopen(again);
  EXPECT_EQ(again.GetFontCount(), 1);
  EXPECT_EQ(FontOf(again.GetTabRsc(kLabel)->Par), 1);
}

// A value-driven sign item: IMAGEVALUE head (length, value, function) and parameters.
std::vector<char> GrsSign(uint32_t function, uint32_t colour) {
  // 20 is the length of the five words in bytes. The value is left at 0 because it is handed to
  // AppendGrsItem separately; colour and 100 are the parameters after the 12-byte head.
  const uint32_t words[5] = {20, 0, function, colour, 100};
  return std::vector<char>(reinterpret_cast<const char*>(words), reinterpret_cast<const char*>(words) + 20);
}

TEST_F(ResourcesTest, ValueDrivenSignsKeepTheirValuesInOrder) {
  // Signs are chosen by the values of a semantic, so one without a value list cannot have them.
  EXPECT_EQ(rsc_->AppendGrs(9, 0), 0);  // no value list
  const int number = rsc_->AppendGrs(4, 7);
  ASSERT_EQ(number, 1);
  EXPECT_EQ(rsc_->AppendGrs(4, 8), 1);  // the semantic has one already
  // Three different functions, so that a result shows which of the signs was found.
  const std::vector<char> a = GrsSign(128, 0xFF), b = GrsSign(129, 0xFF00), c = GrsSign(135, 0xFF0000);
  EXPECT_EQ(rsc_->AppendGrsItem(number, 5, a.data()), 0);  // 5 is not in the list
  EXPECT_EQ(rsc_->Error(), 60105);
  // Just one set of signs exists, so number 2 is outside.
  EXPECT_EQ(rsc_->AppendGrsItem(2, 1, a.data()), 0);
  // Value 3 is added before value 1 on purpose: the items must end up ordered by value and not by
  // time of adding.
  ASSERT_EQ(rsc_->AppendGrsItem(number, 3, a.data()), number);
  ASSERT_EQ(rsc_->AppendGrsItem(number, 1, b.data()), number);
  EXPECT_EQ(rsc_->GetGrsItemCount(), 3);
  // A second sign for the same value takes the place of the first, so the item count stays as it
  // was.
  ASSERT_EQ(rsc_->AppendGrsItem(number, 3, c.data()), number);  // replaces the sign of 3
  EXPECT_EQ(rsc_->GetGrsItemCount(), 3);
  EXPECT_EQ(rsc_->GetTabGrsItem(1)->Item != nullptr && rsc_->GetGrsItemFunction(number, 1) == 129, true);
  EXPECT_EQ(rsc_->GetGrsItemFunction(number, 3), 135);
  EXPECT_EQ(rsc_->GetGrsItemFunction(number, 2), 0);
  // The semantic is checked along with the number and the value: 4 is the one this set was made
  // for, and with 7 nothing is found.
  EXPECT_NE(rsc_->GetGrsItem(number, 4, 3), nullptr);
  EXPECT_EQ(rsc_->GetGrsItem(number, 7, 3), nullptr);

  TMapRsc again;
  Reopen(again);
  EXPECT_EQ(again.GetGrsItemFunction(number, 1), 129);
  EXPECT_EQ(again.GetGrsItemFunction(number, 3), 135);
  // The pointer leads past the length, value and function, so the first word read from it is the
  // colour.
  const char* p = again.GetGrsItemParam(number, 3);
  ASSERT_NE(p, nullptr);
  uint32_t colour;
  std::memcpy(&colour, p, 4);
  EXPECT_EQ(colour, 0xFF0000u);
  // The reopened classifier still knows that semantic 4 has its set and returns that number
  // instead of making another.
  EXPECT_EQ(again.AppendGrs(4, 7), number);
}

// The failure result depends on the function: counts and codes give 0, palette and image names
// give a null pointer, but the library name gives an empty string. Callers may rely on the
// difference.
TEST(RscPaletteApi, NullHandlesGiveTheFailureResults) {
  const uint32_t colours[16] = {};
  char16_t wide[8];
  EXPECT_EQ(mapGetRscPaletteCount(0), 0);
  EXPECT_EQ(mapGetRscPaletteName(0, 1), nullptr);
  EXPECT_EQ(mapGetRscPaletteNameUn(0, 1, wide, sizeof wide), 0);
  EXPECT_EQ(mapRscGetPalette(0, 1), nullptr);
  EXPECT_EQ(mapGetRscColorCount(0), 0);
  EXPECT_EQ(mapSetRscColor(0, 1, 1, 1), 0);
  EXPECT_EQ(mapRscSetColorCount(0, 64), 0);
  EXPECT_EQ(mapRscAppendPalette(0, colours, 16, "x"), 0);
  EXPECT_EQ(mapRscAppendPaletteUn(0, colours, 16, u"x"), 0);
  EXPECT_EQ(mapGetRscCMYKColor(0, 1), 0u);
  EXPECT_EQ(mapSetRscCMYKColor(0, 1, 1), 0);
  EXPECT_EQ(mapGetRscImlCount(0), 0);
  EXPECT_EQ(mapGetRscImlOrder(0, 1), 0);
  EXPECT_EQ(mapGetRscImlIndex(0, 1), 0);
  EXPECT_EQ(mapGetRscImlCode(0, 1), 0);
  EXPECT_STREQ(mapGetRscImlName(0, 1), "");
  EXPECT_EQ(mapGetRscImlNameUn(0, 1, wide, sizeof wide), 0);
  EXPECT_EQ(mapAppendRscIml(0, "a.iml", "A"), 0);
  EXPECT_EQ(mapAppendRscImlUn(0, u"a.iml", u"A"), 0);
  EXPECT_EQ(mapGetRscImageName(0, 1, 1, 1), nullptr);
  EXPECT_EQ(mapGetRscImageList(0, 1), nullptr);
}

TEST_F(ResourcesTest, NullArgumentsAndRangesOfTheColourFunctions) {
  EXPECT_EQ(mapRscAppendPalette(h_, nullptr, 16, "x"), 0);
  // The classifier's own first palette serves as valid colours here, so that the null name is the
  // one reason left for the refusal.
  EXPECT_EQ(mapRscAppendPalette(h_, rsc_->GetRscPalette(0), 16, nullptr), 0);
  EXPECT_EQ(mapRscAppendPaletteUn(h_, rsc_->GetRscPalette(0), 16, nullptr), 0);
  EXPECT_EQ(mapGetRscPaletteCount(h_), 2);
  EXPECT_EQ(mapAppendRscIml(h_, nullptr, "A"), 0);
  EXPECT_EQ(mapAppendRscIml(h_, "a.iml", nullptr), 0);
  // Colour numbers count from 1 to 16 in this classifier, so 0 and 17 are the nearest values
  // outside.
  EXPECT_EQ(mapSetRscCMYKColor(h_, 1, 0), 0);
  EXPECT_EQ(mapSetRscCMYKColor(h_, 1, 17), 0);
  EXPECT_EQ(mapGetRscColor(h_, 0, 1), 0u);
  EXPECT_EQ(mapGetRscColor(h_, 1, 0), 0u);
}

TEST(RscFontTable, CodesOutsideTheTableTakeTheirPlace) {
  // 256 and 0 both lie outside the codes 1 to 255.
  RscFileLayout s = QueryClassifier();
  s.fonts = {{"Arial", "A", 1, 0, 204}, {"Arial", "B", 256, 0, 204}, {"Arial", "C", 0, 0, 204}};
  OpenedRsc rsc(s, 0, "font_codes");
  ASSERT_TRUE(rsc.ok());
  EXPECT_EQ(rsc->GetFontcode(2), 1);  // its place from 0
  EXPECT_EQ(rsc->GetFontcode(3), 2);
  EXPECT_EQ(rsc->FontNumber(256), 0);
}

// A stand-in for the plug-in table: records what it was asked to load.
struct FakeLibraries {
  // The functions in the table capture nothing, so what they record has to be static. It outlives
  // a test and must be reset before the next one counts on it.
  static inline std::vector<std::u16string> opened;
  static inline int closed = 0;
  static RscImageLibraryAccess Access() {
    RscImageLibraryAccess a;
    a.open = [](const char16_t* folder, const char16_t* name) {
      opened.push_back(std::u16string(folder) + u"|" + name);
      // 7 is the number under which the library counts as loaded. It differs from the library's
      // code 1 and its place 1, so a mix-up of the three shows in the checks.
      return 7;
    };
    a.close = [](TMapRsc*, int) { ++closed; };
    // Answers for image 5 of library 7 alone, so a name comes back only if the classifier passed
    // on the number from open.
    a.imageName = [](int number, int first, int) { return number == 7 && first == 5 ? "Image five" : nullptr; };
    a.semanticFlag = [](int, int64_t image) { return image == 5 ? 1 : 0; };
    return a;
  }
};

class ImageLibraryTest : public ResourcesTest {
 protected:
  void SetUp() override {
    FakeLibraries::opened.clear();
    FakeLibraries::closed = 0;
    ResourcesTest::SetUp();
    // Opened again, now with the stand-in table in place.
    InstallRscImageLibraryAccess(FakeLibraries::Access());
    // The path is copied, since the pointer belongs to the object that is about to be opened
    // again.
    const std::u16string path = rsc_->GetRscPath();
    ASSERT_EQ(rsc_->OpenRsc(path.c_str(), 0), 1);
  }
  void TearDown() override { InstallRscImageLibraryAccess({}); }
};

TEST_F(ImageLibraryTest, OpeningLinksTheLibrariesAndTheirSigns) {
  ASSERT_EQ(FakeLibraries::opened.size(), 1u);
  EXPECT_NE(FakeLibraries::opened[0].find(u"|first.iml"), std::u16string::npos);
  EXPECT_EQ(mapGetRscImlCount(h_), 1);
  // The index is the number returned by open, 7, while the order below is the place in the
  // classifier's own list.
  EXPECT_EQ(mapGetRscImlIndex(h_, 1), 7);
  EXPECT_EQ(mapGetRscImlOrder(h_, 1), 1);
  EXPECT_STREQ(mapGetRscImageName(h_, 1, 5, 0), "Image five");
  EXPECT_EQ(mapGetRscImageName(h_, 2, 5, 0), nullptr);
  // The sign holds its length, the library code, the library number and the image. The number at
  // offset 8 was written as 0 by LibraryWords and is filled in when the file is opened.
  const char* sign = rsc_->GetTabRsc(kPoint)->Par + sizeof(TABPAR);
  uint32_t number;
  std::memcpy(&number, sign + 8, 4);
  EXPECT_EQ(number, 7u);
  EXPECT_EQ(rsc_->GetObjExtsem(kPoint), 1);  // the fake reports image 5 as semantic
}

// A number outside the image libraries has the empty name through the
// exported function, while the classifier's own query answers one blank.
TEST_F(ImageLibraryTest, ANumberOutsideTheLibrariesHasAnEmptyName) {
  ASSERT_EQ(mapGetRscImlCount(h_), 1);
  EXPECT_STRNE(mapGetRscImlName(h_, 1), "");
  for (int number : {0, -1, 2, 9, 0x7FFFFFFF}) {
    EXPECT_STREQ(mapGetRscImlName(h_, number), "") << number;
    EXPECT_STREQ(mapGetRscImlNameDLL(h_, number), "") << number;
    EXPECT_STREQ(rsc_->GetImlName(number), " ") << number;
  }
}

TEST_F(ImageLibraryTest, AppendRefusesUnsafeNamesAndRepeats) {
  // Blanks around the file name are dropped. The next call differs in case alone, so it returns
  // the existing number 2 and adds nothing.
  EXPECT_EQ(mapAppendRscIml(h_, "  Second.iml  ", "Second"), 2);
  EXPECT_STREQ(mapGetRscImlNameDLL(h_, 2), "Second.iml");
  EXPECT_EQ(mapAppendRscIml(h_, "SECOND.IML", "Other"), 2);
  EXPECT_EQ(mapGetRscImlCount(h_), 2);
  // The names that step up, start at the root, name a drive or are empty are refused before
  // anything is added. A plain subfolder, tried after them, is accepted.
  for (const char* bad : {"../evil.iml", "sub/../../evil.iml", "/tmp/evil.iml", "\\evil.iml", "C:evil.iml", ""})
    EXPECT_EQ(mapAppendRscIml(h_, bad, "Bad"), 0) << bad;
  EXPECT_EQ(mapGetRscImlCount(h_), 2);
  EXPECT_EQ(mapAppendRscImlUn(h_, u"sub/third.iml", nullptr), 3);
  EXPECT_STREQ(mapGetRscImlName(h_, 3), "");
  // A refused name must not have reached open either, so the recorded calls are searched for a
  // step up.
  for (const auto& name : FakeLibraries::opened) EXPECT_EQ(name.find(u".."), std::u16string::npos);

  char16_t wide[8];
  // The results count characters without the terminator. The 16-byte buffer holds seven of them,
  // so "Second" fits with 6, and "Second.iml" is cut to 7. A size of one byte holds nothing and
  // gives 0.
  EXPECT_EQ(mapGetRscImlNameUn(h_, 2, wide, sizeof wide), 6);
  EXPECT_EQ(std::u16string(wide), u"Second");
  EXPECT_EQ(mapGetRscImlNameDLLUn(h_, 2, wide, sizeof wide), 7);
  EXPECT_EQ(mapGetRscImlNameDLLUn(0, 2, wide, sizeof wide), 0);
  EXPECT_EQ(mapGetRscImlNameUn(h_, 2, wide, 1), 0);
  EXPECT_STREQ(mapGetRscImlNameDLL(0, 1), "");
  EXPECT_STREQ(mapGetRscImlName(h_, 9), "");
  EXPECT_STREQ(mapGetRscImlNameDLL(h_, 9), "");

  TMapRsc again;
  Reopen(again);
  EXPECT_EQ(again.GetImlCount(), 3);
  EXPECT_STREQ(again.GetImlNameDLL(2), "second.iml");  // names are lower-cased when linked
}

TEST_F(ImageLibraryTest, DeleteClearsTheSignsOfTheLibrary) {
  EXPECT_EQ(rsc_->DeleteLibrary(5), 0);
  EXPECT_EQ(rsc_->DeleteLibrary(1), 1);
  // The library was loaded once, so deleting it must close it exactly once; the refused deletion
  // before it closes nothing.
  EXPECT_EQ(FakeLibraries::closed, 1);
  EXPECT_EQ(rsc_->GetImlCount(), 0);
  const char* sign = rsc_->GetTabRsc(kPoint)->Par + sizeof(TABPAR);
  // The sign keeps its record, but both links to the library, the code at offset 4 and the number
  // at offset 8, are cleared, so it cannot refer to a closed library.
  uint32_t code, number;
  std::memcpy(&code, sign + 4, 4);
  std::memcpy(&number, sign + 8, 4);
  EXPECT_EQ(code, 0u);
  EXPECT_EQ(number, 0u);
}

TEST(RscImageLibraries, NamesFromTheFileThatLeaveTheFolderAreNotLoaded) {
  FakeLibraries::opened.clear();
  InstallRscImageLibraryAccess(FakeLibraries::Access());
  RscFileLayout s = QueryClassifier();
  s.libraries = {{"../evil.iml", "Evil", 1}, {"/tmp/abs.iml", "Absolute", 2}, {"good.iml", "Good", 3}};
  {
    OpenedRsc rsc(s, 0, "iml_names");
    ASSERT_TRUE(rsc.ok());
    // The two entries whose names leave the folder stay in the list, which keeps the places of the
    // others, but they are not loaded and have index 0.
    EXPECT_EQ(rsc->GetImlCount(), 3);
    EXPECT_EQ(rsc->GetImlIndex(1), 0);
    EXPECT_EQ(rsc->GetImlIndex(2), 0);
    EXPECT_EQ(rsc->GetImlIndex(3), 7);
    ASSERT_EQ(FakeLibraries::opened.size(), 1u);
    EXPECT_NE(FakeLibraries::opened[0].find(u"|good.iml"), std::u16string::npos);
  }
  // The inner block has ended, so the classifier is gone before the table it was opened with is
  // removed.
  InstallRscImageLibraryAccess({});
}

// Lays the words out one after another in memory order, as the sign parameters are read.
std::vector<char> Bytes(std::initializer_list<uint32_t> words) {
  std::vector<char> b(4 * words.size());
  size_t at = 0;
  for (uint32_t w : words) std::memcpy(b.data() + 4 * at++, &w, 4);
  return b;
}

TEST(RscParamColor, ColourWordsOfEachSign) {
  const uint32_t c = 0x00123456;
  // A template: line element of another colour, then a text element in c.
  std::vector<char> templ(68, 0);
  // The template head has 64 bytes followed by the number of elements, which makes the 68 bytes
  // reserved above.
  const uint32_t two = 2;
  std::memcpy(templ.data() + 64, &two, 4);
  // Element heads hold the length in the low half and the function in the high half. The line has
  // 4 + 2 * 4 = 12 bytes and the text 4 + 9 * 4 = 40, with c in its third parameter word.
  std::vector<char> line = Bytes({12u | 128u << 16, 0x999999, 100});
  std::vector<char> text = Bytes({40u | 142u << 16, 0x111111, 0x222222, c, 0, 0, 0, 0, 0, 0});
  templ.insert(templ.end(), line.begin(), line.end());
  templ.insert(templ.end(), text.begin(), text.end());
  // The first word is the length of the whole template, so it can be written only after both
  // elements have been added: 68 + 12 + 40 = 120.
  const uint32_t length = uint32_t(templ.size());
  std::memcpy(templ.data(), &length, 4);
  struct Case {
    const char* what;
    int function;
    std::vector<char> params;
    int uses;
  } cases[] = {
      {"line", 128, Bytes({c, 100}), 1},
      {"line of another colour", 128, Bytes({c + 1, 100}), 0},
      {"text shadow", 142, Bytes({0, 0, c, 100, 0, 0, 0, 0, 0}), 1},
      {"picture", 171, Bytes({0, 0, 0, 0, 0, 0, 0, 0, c}), 1},
      {"draw list", 147, Bytes({0x7FFF7FFE, 24, 1, 12u | 129u << 16, c, 0}), 1},
      {"template", 150, templ, 1},
      {"unknown", 200, Bytes({c}), 0},
  };
  // The colour sits at a different word for each function, and in lists it has to be looked for
  // element by element. An unknown function reports no use, even with the colour in its first
  // word.
  for (const Case& k : cases)
    EXPECT_EQ(TMapRsc::CheckParamColor(c, k.function, k.params.data()), k.uses) << k.what;
  EXPECT_EQ(TMapRsc::CheckParamColor(c, 128, nullptr), 0);
  // The first case gives 1 through the method, so the 0 here comes from the null handle.
  EXPECT_EQ(mapRscCheckParamColor(0, c, 128, cases[0].params.data()), 0);
}

TEST(RscVectorExtsem, TextsFromSemanticsAndMarkedFixedTexts) {
  // Header, then one subject of the kind under test with 32 bytes of
  // parameters holding the text from subject offset 40, and no points.
  auto vector = [](uint8_t kind, const char* text) {
    // After the header come the subject head of 4 bytes, 68 bytes of parameters and the point
    // count of 4. The text starts 40 bytes into the subject, which leaves it 4 + 68 - 40 = 32
    // bytes.
    std::vector<char> v(sizeof(IMGVECTOREX) + 4 + 68 + 4, 0);
    IMGVECTOREX head{};
    head.Length = int32_t(v.size());
    head.Count = 1;
    std::memcpy(v.data(), &head, sizeof head);
    char* s = v.data() + sizeof head;
    s[0] = char(kind);
    s[1] = char(160);
    // The length of the parameters goes into bytes 2 and 3 of the subject head and does not
    // include the head itself.
    const uint16_t parm = 68;
    std::memcpy(s + 2, &parm, 2);
    std::memcpy(s + 40, text, std::strlen(text));
    return v;
  };
  struct Case {
    uint8_t kind;
    const char* text;
    int depends;
  } cases[] = {{69, "", 1}, {68, "Depth #4", 1}, {68, "Plain", 0}, {0, "#", 0}};
  for (const Case& c : cases) {
    std::vector<char> v = vector(c.kind, c.text);
    EXPECT_EQ(TMapRsc::CheckVectorExtsem(v.data(), uint32_t(v.size())), c.depends) << int(c.kind) << c.text;
  }
  std::vector<char> v = vector(69, "");
  // The given size ends two bytes into the subject head. The check must stop at that size,
  // although the length in the header claims more, and then reports no dependence.
  EXPECT_EQ(TMapRsc::CheckVectorExtsem(v.data(), sizeof(IMGVECTOREX) + 2), 0);  // subject cut off
}

}  // namespace
}  // namespace kst::test
