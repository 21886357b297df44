// Sign records of object kinds, palettes and sign sizes of an open
// classifier, and the sign records of a big-endian file after loading.
#include "classifier/kst_rsc_signs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "classifier/kst_rsc_access.h"
#include "classifier/kst_rsc_bytes.h"
#include "classifier/kst_rsc_format.h"
#include "classifier/kst_rsc_sign_size.h"
#include "common/rsc_writer.h"
#include "common/test_paths.h"
#include "foundation/kst_catalogue.h"
#include "platform/kst_text.h"
#include "foundation/kst_font_table.h"

namespace kst::test {
namespace {

using rsc::Get16;
using rsc::Get32;

constexpr int kPoint = 16, kLine = 17, kArea = 18, kLabel = 19;

// The small classifier with a print sign for the label kind and a dash
// line (nested records of 32-bit fields only) for the line kind.
RscFileLayout Layout() {
  RscFileLayout s = SmallClassifier();
  s.kinds[kLabel - 1].printFunction = 142;
  // The fixture writer turns parameters as 32-bit words: the 16-bit fields stay 0.
  s.kinds[kLabel - 1].printParams = {0x000000FF, 0xFFFFFFFF, 0xFFFFFFFF, 5000, 0, 0, 0, 0};
  s.kinds[kLine - 1].function = 158;
  s.kinds[kLine - 1].params = {20 + 20 + 12, 2, 0, 250, 0, 20, 128, 2000, 0x00112233, 500, 12, 127, 1000};
  return s;
}

class RscSigns : public ::testing::Test {
 protected:
  // Changes are not written back when the classifier closes.
  void SetUp() override {
    InstallRscRewrite([](TMapRsc*, const char16_t*, HANDLE) { return 1; });
    Open(Layout());
  }
  void TearDown() override {
    rsc_.reset();
    InstallRscRewrite(nullptr);
  }
  void Open(const RscFileLayout& layout) {
    rsc_ = std::make_unique<TMapRsc>();
    path_ = dir_.file("signs.rsc");
    std::vector<uint8_t> bytes = layout.Build();
    WriteBytes(path_, std::vector<unsigned char>(bytes.begin(), bytes.end()));
    ASSERT_EQ(rsc_->OpenRsc(Utf8ToUtf16(path_).c_str(), 0), 1) << rsc_->Error();
  }
  TMapRsc* rsc() { return rsc_.get(); }

  ScratchDir dir_{"rsc_signs"};
  std::string path_;
  std::unique_ptr<TMapRsc> rsc_;
};

TEST_F(RscSigns, LabelPrintRecordStandsInForItsScreenRecord) {
  char* print = rscGetTabPrn(rsc(), kLabel);
  ASSERT_NE(print, nullptr);
  EXPECT_EQ(rscGetTabPar(rsc(), kLabel), print);
  EXPECT_EQ(rscGetParLength(rsc(), kLabel), 32);
  EXPECT_EQ(rscGetPar(rsc(), kLabel), print + 8);
  EXPECT_EQ(Get32(rscGetPar(rsc(), kLabel) + 12), 5000u);
  EXPECT_EQ(rscGetObjFunction(rsc(), kLabel), 142);
  ASSERT_EQ(rscDeleteTabPrn(rsc(), kLabel), 1);
  EXPECT_EQ(rscGetTabPrn(rsc(), kLabel), nullptr);
  EXPECT_EQ(rscGetParLength(rsc(), kLabel), 16);
  EXPECT_EQ(Get32(rscGetPar(rsc(), kLabel) + 8), 3000u);
  // Other kinds: no print record; bad codes set 60105.
  EXPECT_EQ(rscGetTabPrn(rsc(), kLine), nullptr);
  EXPECT_EQ(rscGetPrnLength(rsc(), kLine), 0);
  EXPECT_EQ(rscGetTabPar(rsc(), 0), nullptr);
  EXPECT_EQ(rsc()->Error(), 60105);
  EXPECT_EQ(rscGetTabPar(rsc(), 20), nullptr);
  EXPECT_EQ(rscGetTabPar(nullptr, kLine), nullptr);
  EXPECT_EQ(rscDeleteTabPrn(rsc(), 99), 0);
}

TEST_F(RscSigns, SettersReplaceRecordsInPlaceOrFromTheArena) {
  // A label kind's print setter replaces its screen record and drops the print record.
  IMGTEXT text{};
  text.Height = 1800;
  char* r = rscSetTabPrn(rsc(), kLabel, sizeof text, 142, reinterpret_cast<const char*>(&text));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(rscGetTabPrn(rsc(), kLabel), nullptr);
  EXPECT_EQ(rscGetTabPar(rsc(), kLabel), r);
  EXPECT_EQ(Get32(r), 40u);
  EXPECT_EQ(rsc()->GetTabRsc(kLabel)->Function, 142);

  // 200 bytes, then 100 bytes: the same record, length 108.
  std::vector<char> big(200, 7), small(100, 9);
  int before = rsc()->IsModify();
  char* first = rscSetTabPar(rsc(), kPoint, 200, 135, big.data());
  ASSERT_NE(first, nullptr);
  EXPECT_GT(rsc()->IsModify(), before);
  char* second = rscSetTabPar(rsc(), kPoint, 100, 135, small.data());
  EXPECT_EQ(second, first);
  EXPECT_EQ(Get32(second), 108u);
  EXPECT_EQ(Get16(second + 4), kPoint);
  EXPECT_EQ(Get16(second + 6), 135);
  EXPECT_EQ(second[8], 9);

  // A print record of another kind is its own; the screen function stays.
  int dot[4] = {0xFF, 250, 1000, 500};
  ASSERT_NE(rscSetTabPrn(rsc(), kArea, 16, 129, reinterpret_cast<const char*>(dot)), nullptr);
  EXPECT_EQ(rscGetPrnLength(rsc(), kArea), 16);
  EXPECT_EQ(rscGetObjFunction(rsc(), kArea), 129);

  // Refusals.
  EXPECT_EQ(rscSetTabPar(rsc(), 0, 4, 135, small.data()), nullptr);
  EXPECT_EQ(rsc()->Error(), 60105);
  EXPECT_EQ(rscSetTabPar(rsc(), kPoint, -8, 135, small.data()), nullptr);
  EXPECT_EQ(rsc()->Error(), 60105);
  EXPECT_EQ(rscSetTabPar(rsc(), kPoint, 4, 135, nullptr), nullptr);
  EXPECT_EQ(rscSetTabParHead(rsc(), kPoint, nullptr), nullptr);
}

TEST_F(RscSigns, DrawListWithAVectorSignGivesTheVectorLocalization) {
  std::vector<uint8_t> list(12, 0);
  uint32_t ident = 0x7FFF7FFE;
  std::memcpy(list.data(), &ident, 4);
  list[8] = 2;
  auto element = [&](uint16_t f, size_t n) {
    uint16_t head[2] = {uint16_t(n + 4), f};
    list.insert(list.end(), reinterpret_cast<uint8_t*>(head), reinterpret_cast<uint8_t*>(head) + 4);
    list.insert(list.end(), n, 0);
  };
  element(128, 8);
  element(149, 56);
  uint32_t length = uint32_t(list.size());
  std::memcpy(list.data() + 4, &length, 4);
  std::vector<uint8_t> head(8);
  uint32_t recordLength = uint32_t(list.size() + 8);
  std::memcpy(head.data(), &recordLength, 4);
  head[6] = 147;
  head.insert(head.end(), list.begin(), list.end());
  ASSERT_NE(rscSetTabParHead(rsc(), kLine, reinterpret_cast<const VIEPAR*>(head.data())), nullptr);
  EXPECT_EQ(rscGetObjExtloc(rsc(), kLine), 1);
  EXPECT_EQ(rscGetObjFunction(rsc(), kLine), 147);
  int line[2] = {0, 250};
  ASSERT_NE(rscSetTabPar(rsc(), kLine, 8, 128, reinterpret_cast<const char*>(line)), nullptr);
  EXPECT_EQ(rscGetObjExtloc(rsc(), kLine), 0);
}

// With the editing service that knows the semantic dependence of signs
// installed, the kind's flag follows its screen and print records.
TEST_F(RscSigns, SemanticDependenceFollowsTheRecords) {
  RscSignEditServices().CheckParamExtsem = [](TMapRsc*, int function, const char*, size_t) { return function == 149 ? 1 : 0; };
  std::vector<char> vector(56, 0), line(8, 0);
  RSCOBJINDEX* e = rsc()->GetTabRsc(kArea);
  ASSERT_NE(rscSetTabPar(rsc(), kArea, 56, 149, vector.data()), nullptr);
  EXPECT_EQ(e->Press, 1);
  EXPECT_EQ(e->Obj[87], 1);
  // A print record that depends keeps the flag when the screen record stops.
  ASSERT_NE(rscSetTabPrn(rsc(), kArea, 56, 149, vector.data()), nullptr);
  ASSERT_NE(rscSetTabPar(rsc(), kArea, 8, 128, line.data()), nullptr);
  EXPECT_EQ(e->Press, 1);
  ASSERT_NE(rscSetTabPrn(rsc(), kArea, 8, 128, line.data()), nullptr);
  EXPECT_EQ(e->Press, 0);
  EXPECT_EQ(e->Obj[87], 0);
  EXPECT_EQ(rscSetObjExtsem(rsc(), kArea, 5), 1);
  EXPECT_EQ(rsc()->SetObjExtsem(0, 1), 0);
  RscSignEditServices() = {};
}

TEST_F(RscSigns, PaletteColoursCountsAndDefaults) {
  ASSERT_EQ(rscGetPaletteCount(rsc()), 1);
  uint32_t fileColor = rscGetRscColor(rsc(), 5);
  uint8_t style = rsc()->GetRscId()->ColorStyle;
  std::vector<uint32_t> colours(300, 0x00123456);
  ASSERT_EQ(rscSetRscPalette(rsc(), colours.data(), 300), 1);
  EXPECT_EQ(rsc()->GetRscId()->ColorStyle, uint8_t(style + 257));
  EXPECT_EQ(rscGetRscColor(rsc(), 255), 0x00123456u);
  EXPECT_EQ(rscSetRscColor(rsc(), 0x00ABCDEF, 7), 0x00ABCDEFu);
  EXPECT_EQ(*rscGetRscPalette(rsc(), 7), 0x00ABCDEFu);
  EXPECT_EQ(rscSetRscColor(rsc(), 1, 256), 0u);
  EXPECT_EQ(rscGetRscPalette(rsc(), -1), nullptr);
  EXPECT_EQ(rscSetRscPalette(rsc(), colours.data(), 0), 0);

  for (auto [given, stored] : {std::pair{8, 16}, {300, 16}, {200, 200}}) {
    EXPECT_EQ(rscSetRscColorCount(rsc(), given), stored);
    EXPECT_EQ(rscGetRscColorCount(rsc()), stored);
  }
  EXPECT_EQ(rscGetDefaultColor(rsc(), 1), RGB16[1]);
  EXPECT_EQ(rscGetDefaultColor(rsc(), 16), 0u);

  // Reset from the file.
  ASSERT_NE(rscResetPalette(rsc(), 1), nullptr);
  EXPECT_EQ(rscGetRscColor(rsc(), 5), fileColor);
  EXPECT_EQ(rscResetPalette(rsc(), 2), nullptr);

  // Defaults: palette 1 takes the sixteen colours; number 2 is appended
  // under the catalogue's name; number 3 (two past the count) appends one
  // and is still missing.
  ASSERT_EQ(rscSetDefaultPalette(rsc(), 1), rscGetPalette(rsc(), 1));
  EXPECT_EQ(rscGetRscColor(rsc(), 3), RGB16[3]);
  char* second = rscSetDefaultPalette(rsc(), 2);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(rscGetPaletteCount(rsc()), 2);
  EXPECT_EQ(std::string(second + 1024), Utf16ToAnsi(_alltext2(113)));
  EXPECT_EQ(Get32(second + 4 * 15), RGB16[15]);
  EXPECT_EQ(rscSetDefaultPalette(rsc(), 4), nullptr);
  EXPECT_EQ(rsc()->Error(), 60105);
  EXPECT_EQ(rscGetPaletteCount(rsc()), 3);
  // A name already taken gets the number behind it.
  char* named = rscAppendPalette(rsc(), RGB16, 16, Utf16ToAnsi(_alltext2(113)).c_str());
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(std::string(named + 1024).substr(13), "4");
}

TEST_F(RscSigns, SignSizesOfKinds) {
  int font = GetFontIndex("DejaVu Sans");
  ASSERT_GT(font, 0);
  IMGTEXT text{};
  text.Height = 3000;
  text.FontIndex = uint16_t(font);
  ASSERT_NE(rscSetTabPar(rsc(), kLabel, sizeof text, 142, reinterpret_cast<const char*>(&text)), nullptr);
  IMAGESIZE one{}, two{};
  ASSERT_EQ(rscGetImageSize(rsc(), kLabel, &one, 3, "Map", 0), 1);
  ASSERT_EQ(rscGetImageSize(rsc(), kLabel, &two, 11, "Map\nMapping", 0), 1);
  int f = GetFontHeight(font, 3000);
  EXPECT_EQ(one.Function, 142);
  EXPECT_EQ(one.Height, f);
  EXPECT_EQ(two.Height - one.Height, GetFontInterval(font, f));
  EXPECT_EQ(two.Length, GetTextLength(font, 0, 0, f, 7, "Mapping"));
  EXPECT_NE(two.Flags & 4, 0);

  // An area kind has no size; the function is still given.
  IMAGESIZE z{};
  EXPECT_EQ(rscGetImageSize(rsc(), kArea, &z, 0, nullptr, 0), 0);
  EXPECT_EQ(z.Function, 129);
  // A point kind's mark, with the print flag and no print record.
  uint8_t mark[20 + 132] = {};
  int32_t head[5] = {152, 1, 8000, 100, 200};
  std::memcpy(mark, head, sizeof head);
  mark[24] = 0x80;
  ASSERT_NE(rscSetTabPar(rsc(), kPoint, sizeof mark, 143, reinterpret_cast<const char*>(mark)), nullptr);
  ASSERT_EQ(rscGetImageSize(rsc(), kPoint, &z, 0, nullptr, 1), 1);
  EXPECT_EQ(z.Function, 143);
  EXPECT_EQ(z.Length, 250);
  EXPECT_EQ(z.OffsetA, 200);
  EXPECT_EQ(z.Flags & 4, 0);  // point kinds clear the text bit
  // A kind without sign: 1 and a record of zeros; a bad code: 60105.
  z.Height = 5;
  EXPECT_EQ(rscGetImageSize(rsc(), 1, &z, 0, nullptr, 0), 1);
  EXPECT_EQ(z.Height, 0);
  EXPECT_EQ(rscGetImageSize(rsc(), 99, &z, 0, nullptr, 0), 0);
  EXPECT_EQ(rsc()->Error(), 60105);
  EXPECT_EQ(rscGetImageSize(rsc(), kPoint, nullptr, 0, nullptr, 0), 0);
}

// Every sign record of a big-endian file reads as that of the same file
// written little-endian, nested dash elements included.
TEST(RscSignsByteOrder, BigEndianSignRecordsLoadAsLittleEndian) {
  ScratchDir dir("rsc_signs_order");
  TMapRsc forms[2];
  for (int big = 0; big < 2; ++big) {
    RscFileLayout layout = Layout();
    layout.bigEndian = big == 1;
    std::string path = dir.file(big ? "big.rsc" : "little.rsc");
    std::vector<uint8_t> bytes = layout.Build();
    WriteBytes(path, std::vector<unsigned char>(bytes.begin(), bytes.end()));
    ASSERT_EQ(forms[big].OpenRsc(Utf8ToUtf16(path).c_str(), 0), 1) << forms[big].Error();
  }
  ASSERT_TRUE(forms[1].Turned());
  for (int incode = 1; incode <= rscGetObjCount(&forms[0]); ++incode) {
    SCOPED_TRACE(incode);
    for (auto get : {&rscGetTabPar, &rscGetTabPrn}) {
      char* a = get(&forms[0], incode);
      char* b = get(&forms[1], incode);
      ASSERT_EQ(a == nullptr, b == nullptr);
      if (a) {
        EXPECT_EQ(std::string(a, Get32(a)), std::string(b, Get32(b)));
      }
    }
  }
  EXPECT_EQ(Get32(rscGetPar(&forms[1], kLine) + 20 + 12), 0x00112233u);
}

}  // namespace
}  // namespace kst::test
