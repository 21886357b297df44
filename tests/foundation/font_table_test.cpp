#include "foundation/kst_font_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "kstmap.h"

namespace {

using namespace kst;

TEST(FontTable, FaceNamesShareEntriesByNameAndCharset) {
  int a = GetFontIndex("DejaVu Sans");
  ASSERT_GT(a, 0);
  EXPECT_EQ(GetFontIndex("DEJAVU SANS"), a);
  EXPECT_EQ(MapFont(a)->CharSet, 204);
  EXPECT_EQ(MapFont(a)->RefCount, 1);
  EXPECT_EQ(AllocateFont("dejavu sans", 204, 0), a);
  EXPECT_EQ(MapFont(a)->RefCount, 2);
  int other = AllocateFont("DejaVu Sans", 0, 0);
  EXPECT_NE(other, a);
  EXPECT_GT(other, 0);
  // Freeing the last reference frees the entry; its index is reused.
  EXPECT_EQ(FreeFont(other), other);
  EXPECT_EQ(MapFont(other)->RefCount, 0);
  EXPECT_EQ(MapFont(other)->Name[0], 0);
  int again = AllocateFont("DejaVu Serif", 204, 0);
  EXPECT_EQ(again, other);
  FreeFont(again);
  EXPECT_EQ(FreeFont(600), 0);
  EXPECT_EQ(GetFontIndex(nullptr), 0);
  EXPECT_EQ(GetFontIndex(""), 0);
}

TEST(FontTable, LookupsWhileOtherThreadsAllocateAndFree) {
  // Readers search while writers take and free entries: a found index is a
  // real entry, a held face is always found, and every reference comes back.
  int held = AllocateFont("DejaVu Sans Mono", 204, 0);
  ASSERT_GT(held, 0);
  std::vector<std::thread> threads;
  std::vector<int> bad(4, 0);
  for (int w = 0; w < 2; ++w)
    threads.emplace_back([w] {
      const char* face = w ? "DejaVu Serif" : "DejaVu Sans";
      for (int i = 0; i < 200; ++i) FreeFont(AllocateFont(face, 100 + w, 0));
    });
  for (int r = 0; r < 2; ++r)
    threads.emplace_back([r, held, &bad] {
      for (int i = 0; i < 2000; ++i) {
        int churn = FontTable().FindFontIndex(r ? "DejaVu Serif" : "DejaVu Sans");
        if (churn != -1 && (churn < 1 || churn > 511)) ++bad[r];
        if (FontTable().FindFontIndex("dejavu sans mono") != held) ++bad[2 + r];
      }
    });
  for (auto& t : threads) t.join();
  for (int count : bad) EXPECT_EQ(count, 0);
  EXPECT_EQ(MapFont(held)->RefCount, 1);
  FreeFont(held);
}

TEST(FontTable, MetricsAreMeasuredFromTheFont) {
  int i = AllocateFont("DejaVu Sans", 204, 0);
  const FONTENTRY* e = MapFont(i);
  // Measured at 128 pixels: ascent + descent is the cell height.
  EXPECT_EQ(e->Ascent + e->Descent, 128);
  EXPECT_GT(e->InternalLeading, 0);
  // The ink height of "B" is that of a capital letter: about 0.73 em.
  EXPECT_GT(e->CharHeight, 60);
  EXPECT_LT(e->CharHeight, e->Ascent);
  // Widths follow the glyphs: "W" is wider than "i", Cyrillic bytes are measured.
  EXPECT_GT(e->Widths['W'], e->Widths['i']);
  EXPECT_GT(e->Widths[0xC0], 0);
  EXPECT_GT(e->ItalicWidths['W'], 0);
  // The interval of two lines exceeds the cell height by the external leading.
  EXPECT_GE(e->Interval, 128);
  FreeFont(i);
}

TEST(FontTable, DefaultsOfAnUnmeasuredEntry) {
  // Index 0 and indexes past the table mean entry 1; a never-used entry
  // carries the defaults.
  const FONTENTRY* last = MapFont(511);
  if (last->RefCount == 0) {
    EXPECT_EQ(last->CharHeight, 89);
    EXPECT_EQ(GetFontHeight(511, 89), 128);
    EXPECT_EQ(GetFontAscent(511, 128), 103);
    EXPECT_EQ(GetFontInterval(511, 64), 66);
  }
  EXPECT_EQ(MapFont(0), MapFont(1));
  EXPECT_EQ(MapFont(512), MapFont(1));
  EXPECT_EQ(GetFontHeight(511, 0), 0);
  EXPECT_EQ(GetFontWidth(511, 0, 128), 256);
  EXPECT_EQ(GetFontWidth(511, 1, 128), 213);
  EXPECT_EQ(GetFontWidth(511, 2, 128), 307);
}

TEST(FontTable, LogFontOfATextSign) {
  IMGTEXT text{};
  text.Height = 1000;
  text.FontIndex = 511;  // unmeasured: character height 89
  text.Weight = 700;
  text.Italic = 1;
  text.CharSet = 204;
  LOGFONTA lf{};
  ASSERT_EQ(GetLogFont(&text, 1.0, &lf), 1);
  EXPECT_EQ(lf.lfHeight, 5);  // c 3000, d 4315, 4 raised to 5
  EXPECT_EQ(lf.lfWeight, 700);
  EXPECT_EQ(lf.lfItalic, 1);
  EXPECT_EQ(lf.lfCharSet, 204);
  EXPECT_EQ(lf.lfOutPrecision, 2);
  EXPECT_EQ(lf.lfPitchAndFamily, 16);
  text.Height = 10000;
  ASSERT_EQ(GetLogFont(&text, 2.0, &lf), 1);
  EXPECT_EQ(lf.lfHeight, 86);  // 60000 * 128 / 89 = 86292
  EXPECT_EQ(GetLogFont(&text, 0, &lf), 0);
  EXPECT_EQ(GetLogFont(nullptr, 1, &lf), 0);
  EXPECT_EQ(GetLogFont(&text, 1, nullptr), 0);
}

TEST(FontTable, AlignmentCodes) {
  struct { int flags, code; } cases[] = {{0, 26}, {0x18 | 6, 22}, {0x18, 20}, {0x18 | 2, 21}, {0x1018, 23},
                                         {8, 29}, {8 | 6, 31}, {2, 27}};
  for (auto c : cases) {
    int code = GetTextAlignCode(c.flags);
    EXPECT_EQ(code, c.code) << c.flags;
    EXPECT_EQ(TableAlignH[code - 20], c.flags & 6) << c.flags;
    EXPECT_EQ(TableAlignV[code - 20], c.flags & 0x1018) << c.flags;
  }
}

TEST(FontTable, TextLengthTakesTheLongestLine) {
  int i = AllocateFont("DejaVu Sans", 204, 0);
  const FONTENTRY* e = MapFont(i);
  int one = GetTextLength(i, 0, 0, 128, 3, "WWW");
  EXPECT_EQ(one, 3 * e->Widths['W']);
  EXPECT_EQ(GetTextLength(i, 0, 0, 128, 7, "WWW\nii"), one);
  EXPECT_EQ(GetTextLength(i, 0, 0, 128, 100, "ii\r\nWWW"), one);
  EXPECT_EQ(GetTextLength(i, 0, 0, 0, 3, "WWW"), 0);
  EXPECT_EQ(GetTextLength(i, 0, 0, 128, 1, nullptr), e->Widths['2']);
  // The height at which the text is as long as its own width at 128 pixels.
  IMGTEXT t{};
  t.FontIndex = static_cast<uint16_t>(i);
  double h = GetTextHeight(t, 3.0 + one, 3, "WWW");
  EXPECT_NEAR(h, 128.0, 1e-9);
  EXPECT_EQ(GetTextHeight(t, 0, 3, "WWW"), 0);
  FreeFont(i);
}

TEST(FontTable, FormattedCopies) {
  char out[16];
  EXPECT_EQ(StrCopyFormat(out, sizeof out, "abc", 3, 1, 1), 5);
  EXPECT_STREQ(out, "A B C");
  EXPECT_EQ(StrCopyFormat(out, 4, "abcdef", 6, 0, 0), 3);
  EXPECT_STREQ(out, "abc");
  // Spaced into too small a room: size - n letters.
  EXPECT_EQ(StrCopyFormat(out, 10, "abcdefgh", 8, 1, 0), 3);
  EXPECT_STREQ(out, "a b");
  char cyr[] = "\xE0\xB8\xB3z";
  StrCopyFormat(out, sizeof out, cyr, 4, 0, 1);
  EXPECT_STREQ(out, "\xC0\xA8\xB2Z");
  char16_t w[8];
  StrCopyFormatUn(w, 8, u"\u0430\u0451q", 6, 0, 1);
  EXPECT_EQ(std::u16string(w), u"\u0410\u0401Q");
  // The library's one folding: Cyrillic outside the alphabet's block,
  // Armenian and Georgian letters too; a division sign is no letter.
  StrCopyFormat(out, sizeof out, "\xBA\xBF\x9A\xF7", 4, 0, 1);
  EXPECT_STREQ(out, "\xAA\xAF\x8A\xD7");
  StrCopyFormatUn(w, 8, u"\u0561\u10D0\u048B\u00F7", 8, 0, 1);
  EXPECT_EQ(std::u16string(w), u"\u0531\u10A0\u048A\u00F7");
}

TEST(FontTable, ExportedLookups) {
  EXPECT_EQ(mapGetMapFontIndex(0, "No Such Face 123"), -1);
  EXPECT_EQ(mapGetMapFont(0, 0), mapGetMapFont(0, 1));
  char name[8] = "xxxxxxx";
  EXPECT_EQ(mapGetMapFontName(0, 1, nullptr, 8), 0);
  EXPECT_EQ(mapGetMapFontName(0, 1, name, 8), 1);
  EXPECT_EQ(mapSetMapFontName(0, 1, "X"), 0);
  mapSetKestrumLanguage(1);
  EXPECT_EQ(mapGetWinCharSet(), 1);
  mapSetKestrumLanguage(5);
  EXPECT_EQ(mapGetWinCharSet(), 204);
  mapSetKestrumLanguage(1);
  EXPECT_STREQ(mapGetDialogStringFont(), "MS Sans Serif");
  EXPECT_STREQ(mapSetDialogTableFont("A very long face name that goes past 31"), "A very long face name that goes");
  mapSetDialogTableFont("Courier New");
  EXPECT_EQ(mapSetDialogStringFontSize(10), 10);
  EXPECT_EQ(mapGetDialogStringFontSize(), 10);
  mapSetDialogStringFontSize(8);
}

}  // namespace

namespace {

TEST(FontTable, AbsurdHeightsAndScalesSaturate) {
  IMGTEXT text{};
  text.Height = 0xFFFFFFFFu;
  text.FontIndex = 511;
  LOGFONTA lf{};
  ASSERT_EQ(kst::GetLogFont(&text, 1e300, &lf), 1);
  EXPECT_GT(lf.lfHeight, 0);
  ASSERT_EQ(kst::GetLogFont(&text, -1e300, &lf), 1);
  EXPECT_EQ(lf.lfHeight, 5);
  EXPECT_EQ(kst::GetFontHeight(511, 2147483647), 2147483647);
  EXPECT_GT(kst::GetFontWidth(511, 2, 2147483647), 0);
}

}  // namespace
