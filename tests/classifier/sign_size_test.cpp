/*
 * Measures signs with SignSize and rscGetTextSize and compares the resulting IMAGESIZE with values
 * worked out by hand or taken from the font functions. Text, marks, pictures and draw lists are
 * built as records in memory, while vector and library signs are measured by callbacks held in the
 * shared SignSizeServices. A test that replaces these callbacks must put the old ones back, since
 * later tests see the same object. A last test feeds random bytes of many lengths and checks what
 * holds for any content.
 */
#include "classifier/kst_rsc_sign_size.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "kstmap.h"
#include "foundation/kst_font_table.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Fields not set here stay zero, so a test changes only the ones it is about, such as Flags or
// Align.
IMGTEXT Text(int font, uint32_t height) {
  IMGTEXT t{};
  t.Color = 0xF0000000;
  t.BkgndColor = t.ShadeColor = 0xFFFFFFFF;
  t.Height = height;
  t.Weight = 400;
  t.FontIndex = uint16_t(font);
  return t;
}

// A null string is measured with length 0. The check is an EXPECT because an ASSERT returns
// without a value and cannot stand in a function that returns one.
IMAGESIZE Measure(const IMGTEXT& t, const char* s) {
  IMAGESIZE z{};
  EXPECT_EQ(rscGetTextSize(&t, &z, s, s ? int(std::strlen(s)) : 0), 1);
  return z;
}

TEST(SignSize, TextLinesStandAtTheFontsInterval) {
  int font = kst::GetFontIndex("DejaVu Sans");
  ASSERT_GT(font, 0);
  IMGTEXT t = Text(font, 3000);
  // The record asks for 3000, but lines are measured at the height the font functions derive from
  // it, so all expected values below start from f.
  int f = kst::GetFontHeight(font, 3000);
  int interval = kst::GetFontInterval(font, f);
  ASSERT_GT(f, 3000);           // the font is higher than its capitals
  ASSERT_GT(interval, f - 1);   // and its lines stand at least that far apart

  IMAGESIZE one = Measure(t, "Map");
  IMAGESIZE two = Measure(t, "Map\nMapping");
  EXPECT_EQ(one.Height, f);
  EXPECT_EQ(one.Extent, f);
  EXPECT_EQ(one.OffsetB, f);
  // Both texts contain one full line of height f, so the difference is the interval alone.
  EXPECT_EQ(two.Height - one.Height, interval);
  EXPECT_EQ(two.Extent, two.Height);
  // The widest line is the size along the line.
  EXPECT_EQ(two.Length, kst::GetTextLength(font, 0, 0, f, 7, "Mapping"));
  EXPECT_GT(two.Length, one.Length);

  // A final line feed adds no line; CR LF is one break; a CR alone ends a
  // piece of the line without a new line.
  struct Case {
    // The expected height is f + (lines - 1) * interval. Empty and null texts still count as one
    // line and are f high.
    const char* text;
    int lines;
  } cases[] = {{"Map\n", 1}, {"Map\r\nMapping", 2}, {"Map\rping", 1}, {"a\nb\nc", 3}, {"", 1}, {nullptr, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "null");
    EXPECT_EQ(Measure(t, c.text).Height, f + (c.lines - 1) * interval);
  }
  // The pieces on both sides of the CR are not added up: the length is that of "ping" alone.
  EXPECT_EQ(Measure(t, "Map\rping").Length, kst::GetTextLength(font, 0, 0, f, 4, "ping"));
  EXPECT_EQ(Measure(t, nullptr).Length, 0);
  // Only the given length is read.
  IMAGESIZE z{};
  // Three characters end just before the line feed, so the second line is not seen.
  ASSERT_EQ(rscGetTextSize(&t, &z, "Map\nMapping", 3), 1);
  EXPECT_EQ(z.Height, f);
  // Bit 0 of the flags byte measures at 500 micrometres.
  t.Flags = 1;
  // The record still holds a Height of 3000; the flag overrides it.
  EXPECT_EQ(Measure(t, "Map").Height, kst::GetFontHeight(font, 500));
  EXPECT_EQ(rscGetTextSize(nullptr, &z, "x", 1), 0);
  EXPECT_EQ(rscGetTextSize(&t, nullptr, "x", 1), 0);
}

TEST(SignSize, TextFlagsComeFromTheRecord) {
  // The field before is what stands in the result's Flags ahead of the call, because some
  // alignments keep bits that are already there. The font's index lands from bit 9 up: 3 gives
  // 0x600, and 0x1FF gives 0x3FE00, written in the table as two parts. In the fourth row an Align
  // of 0x12 turns 0x78 into 0x5C: bits 3 and 4 survive, while bit 5 is cleared.
  struct Case {
    uint16_t align;
    uint8_t wide, horizontal, italic;
    uint16_t font;
    int32_t before, flags;
  } cases[] = {
      {0x0000, 0, 0, 0, 0, 0, 0x4 | 0x08},
      {0x0008, 1, 1, 0, 3, 0, 0x1 | 0x4 | 0x10 | 0x80 | (3 << 9)},
      {0x0018 | 6, 2, 0, 1, 0x1FF, 0, 0x4 | 0x20 | 0x100 | (0xFF << 9) | 0x20000},
      {0x0010 | 2, 0, 0, 0, 0, 0x18 | 0x60, 0x4 | 0x18 | 0x40},  // 16 keeps bits 3-4
      {0x0004, 0, 0, 0, 0, 0x60, 0x4 | 0x08 | 0x60},             // 4 keeps bits 5-6
  };
  for (const Case& c : cases) {
    IMGTEXT t = Text(c.font, 2000);
    t.Align = c.align;
    t.Wide = c.wide;
    t.Horizontal = c.horizontal;
    t.Italic = c.italic;
    IMAGESIZE z{};
    // Flags is read as well as written by the call, so it must be set beforehand.
    z.Flags = c.before;
    ASSERT_EQ(rscGetTextSize(&t, &z, "A", 1), 1);
    EXPECT_EQ(z.Flags, c.flags) << std::hex << c.align;
  }
}

// Builds a 20-byte head of five words and then 132 bytes for each layer: one word, left zero, and
// 32 rows of 32 bits. The highest bit of a byte is the leftmost column. Row 5, column 10 of the
// second layer is thus bit 0x20 of byte 20 + 132 + 4 + 20 + 1 = 177.
Bytes MultiMark(std::vector<std::vector<std::pair<int, int>>> layers, int32_t side) {
  Bytes b(20 + 132 * layers.size(), 0);
  int32_t head[5] = {int32_t(b.size()), int32_t(layers.size()), side, 750, 1250};
  std::memcpy(b.data(), head, sizeof head);
  for (size_t i = 0; i < layers.size(); ++i)
    for (auto [row, column] : layers[i]) b[20 + 132 * i + 4 + row * 4 + column / 8] |= uint8_t(0x80 >> column % 8);
  return b;
}

TEST(SignSize, MarksAndPicturesMeasureFromTheirRecords) {
  IMAGESIZE z{};
  Bytes one = MultiMark({{{0, 0}}}, 8000);
  ASSERT_EQ(kst::SignSize(143, one.data(), one.size(), nullptr, 0, &z, nullptr), 1);
  // The side of 8000 is spread over 32 cells, so the single set bit measures 8000 / 32 = 250 both
  // ways.
  EXPECT_EQ(z.Length, 250);
  EXPECT_EQ(z.Extent, 250);
  EXPECT_EQ(z.OffsetB, 750);
  EXPECT_EQ(z.OffsetA, 1250);
  // Set bits in columns 3 and 10 of two layers, rows 2 to 5, at half size.
  Bytes two = MultiMark({{{2, 3}}, {{5, 10}}}, 4000);
  ASSERT_EQ(kst::SignSize(143, two.data(), two.size(), nullptr, 0, &z, nullptr), 1);
  // A cell is 4000 / 32 = 125. Columns 3 to 10 are 8 cells, or 1000, and rows 2 to 5 are 4 cells,
  // or 500; the box covers the bits of both layers together.
  EXPECT_EQ(z.Length, 1000);
  EXPECT_EQ(z.Extent, 500);
  // A count above the layers present reads only what is there.
  int32_t many = 50;
  std::memcpy(one.data() + 4, &many, 4);
  EXPECT_EQ(kst::SignSize(143, one.data(), one.size(), nullptr, 0, &z, nullptr), 1);
  // One byte less than the 20-byte head is refused outright, unlike a count that is too high.
  EXPECT_EQ(kst::SignSize(143, one.data(), 19, nullptr, 0, &z, nullptr), 0);

  IMGTRUETYPE tt{};
  tt.Text.Height = 4000;
  // The box spans 2500 + 1000 = 3500 one way and 500 + 3000 = 3500 the other. Down comes out as
  // OffsetA and Across as OffsetB.
  tt.Top = -3000, tt.Left = -1000, tt.Bottom = 500, tt.Right = 2500, tt.Across = 300, tt.Down = 700;
  z = {};
  ASSERT_EQ(kst::SignSize(151, &tt, sizeof tt, nullptr, 0, &z, nullptr), 1);
  EXPECT_EQ((std::vector<int32_t>{z.Height, z.OffsetA, z.OffsetB, z.Length, z.Extent}),
            (std::vector<int32_t>{4000, 700, 300, 3500, 3500}));

  IMGGRAPHICMARK g{};
  g.Height = 6000, g.Width = 8000, g.PosH = 4000, g.PosV = 3000;
  z = {};
  ASSERT_EQ(kst::SignSize(165, &g, sizeof g, nullptr, 0, &z, nullptr), 1);
  // The reported Height is 8000, which is the record's Width and not its Height; the latter comes
  // out as Extent.
  EXPECT_EQ((std::vector<int32_t>{z.Height, z.OffsetA, z.OffsetB, z.Length, z.Extent}),
            (std::vector<int32_t>{8000, 4000, 3000, 8000, 6000}));
  int32_t picture[15] = {60, 6000, 8000, 4000, 3000};
  z = {};
  ASSERT_EQ(kst::SignSize(171, picture, sizeof picture, nullptr, 0, &z, nullptr), 1);
  EXPECT_EQ((std::vector<int32_t>{z.Height, z.OffsetA, z.OffsetB, z.Length, z.Extent}),
            (std::vector<int32_t>{8000, 4000, 3000, 8000, 6000}));
  EXPECT_EQ(kst::SignSize(165, &g, sizeof g - 1, nullptr, 0, &z, nullptr), 0);
  // Function 135 has no size here, however many bytes are given.
  EXPECT_EQ(kst::SignSize(135, &g, sizeof g, nullptr, 0, &z, nullptr), 0);
}

TEST(SignSize, DrawListsMeasureTheirFirstElement) {
  // Columns 0 to 7 are 8 cells of 250, which gives the 2000 expected below.
  Bytes mark = MultiMark({{{0, 0}, {0, 7}}}, 8000);
  Bytes list(12, 0);
  uint32_t ident = 0x7FFF7FFE;
  std::memcpy(list.data(), &ident, 4);
  list[8] = 2;
  auto element = [&](uint16_t f, const Bytes& p) {
    uint16_t head[2] = {uint16_t(p.size() + 4), f};
    list.insert(list.end(), reinterpret_cast<uint8_t*>(head), reinterpret_cast<uint8_t*>(head) + 4);
    list.insert(list.end(), p.begin(), p.end());
  };
  element(143, mark);
  element(128, Bytes(8, 0));
  uint32_t length = uint32_t(list.size());
  std::memcpy(list.data() + 4, &length, 4);
  IMAGESIZE z{};
  ASSERT_EQ(kst::SignSize(147, list.data(), list.size(), nullptr, 0, &z, nullptr), 1);
  // The result names the function of the measured element, not the 147 of the list.
  EXPECT_EQ(z.Function, 143);
  EXPECT_EQ(z.Length, 2000);
  list[0] ^= 1;
  EXPECT_EQ(kst::SignSize(147, list.data(), list.size(), nullptr, 0, &z, nullptr), 0);
}

TEST(SignSize, VectorAndLibrarySignsAskTheirOwners) {
  IMGVECTOREX v{};
  v.Length = sizeof v;
  IMGLIBRARY lib{};
  lib.Length = sizeof lib;
  IMAGESIZE z{};
  // The callbacks are shared by the whole program. The checks that follow are EXPECTs, which go on
  // after a failure, so the restoring line at the end is still reached.
  kst::TSignSizeServices saved = kst::SignSizeServices();
  kst::SignSizeServices() = {};
  // With no callback set, both kinds have no size and give 0, even for complete records.
  EXPECT_EQ(kst::SignSize(149, &v, sizeof v, nullptr, 0, &z, nullptr), 0);
  EXPECT_EQ(kst::SignSize(250, &lib, sizeof lib, nullptr, 0, &z, nullptr), 0);
  kst::SignSizeServices().VectorSize = [](const IMGVECTOREX* s, size_t n, IMAGESIZE* out, kst::TMapRsc*) {
    out->Length = s->Length + int32_t(n);
    return 1;
  };
  kst::SignSizeServices().LibrarySize = [](const IMGLIBRARY*, size_t, IMAGESIZE* out) {
    out->Extent = 77;
    return 1;
  };
  EXPECT_EQ(kst::SignSize(149, &v, sizeof v, nullptr, 0, &z, nullptr), 1);
  // The callback adds the record's own length to the byte count passed on: 56 + 56 = 112.
  EXPECT_EQ(z.Length, 112);
  EXPECT_EQ(kst::SignSize(250, &lib, sizeof lib, nullptr, 0, &z, nullptr), 1);
  EXPECT_EQ(z.Extent, 77);
  EXPECT_EQ(kst::SignSize(149, &v, sizeof v - 1, nullptr, 0, &z, nullptr), 0);
  kst::SignSizeServices() = saved;
}

// Parameters of any content and length are measured within their bytes
// (each buffer is exactly as long as the length given, so that the
// sanitizers catch a read past it): a size only from parameters long enough
// for their function, nothing filled without one, and a picture's box from
// its own words.
TEST(SignSize, RandomParametersStayInsideTheirBytes) {
  // The fewest bytes from which a size may come. The check below goes one way only: a block this
  // long may still be refused for its content.
  auto least = [](int f) -> size_t {
    switch (f) {
      case 142:
      case 152: return sizeof(IMGTEXT);
      case 143: return sizeof(IMGMULTIMARK);
      case 147: return sizeof(IMGDRAW) + 4;  // the list's head and its first element's
      case 149: return sizeof(IMGVECTOREX);
      case 150: return 72 + sizeof(IMGTEXT);
      case 151: return sizeof(IMGTRUETYPE);
      case 165: return sizeof(IMGGRAPHICMARK);
      case 171: return 20;
      default: return sizeof(IMGLIBRARY);
    }
  };
  auto word = [](const Bytes& p, size_t at) {
    int32_t v;
    std::memcpy(&v, p.data() + at, 4);
    return v;
  };
  // The fixed seed makes the same bytes in each run, so a failing case can be repeated from its
  // trace.
  std::mt19937 random(7);
  for (int f : {142, 143, 147, 149, 150, 151, 152, 165, 171, 250}) {
    // Lengths up to 16 are all tried; beyond that the steps grow with n, to keep the number of
    // cases small.
    for (size_t n = 0; n <= 400; n += 1 + n / 16) {
      for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(testing::Message() << f << " of " << n << " bytes, round " << round);
        Bytes p(n);
        for (auto& b : p) b = uint8_t(random());
        // Random bytes would hardly ever form the signature, and the list would be refused before
        // its elements are read. The stated length is drawn from 0 to n, so it often cuts the list
        // short.
        if (f == 147 && n >= 12) {
          uint32_t head[2] = {0x7FFF7FFE, uint32_t(random() % (n + 1))};
          std::memcpy(p.data(), head, 8);
        }
        IMAGESIZE z{};
        const int got = kst::SignSize(f, p.data(), p.size(), "Map\nMapping", 11, &z, nullptr);
        ASSERT_TRUE(got == 0 || got == 1) << got;
        if (got == 0) {
          // A draw list names the function of its first element at most.
          IMAGESIZE none{};
          // Copying Function exempts that one field from the comparison; everything else must
          // still be zero.
          none.Function = z.Function;
          EXPECT_EQ(std::memcmp(&z, &none, sizeof z), 0);
          continue;
        }
        EXPECT_GE(n, least(f));
        if (f == 165 || f == 171) {
          // The four box words follow each other as height, width and the two positions, from byte
          // 268 in a function 165 record and from byte 4 in a function 171 one.
          const size_t box = f == 165 ? 268 : 4;
          EXPECT_EQ(z.Extent, word(p, box));
          EXPECT_EQ(z.Length, word(p, box + 4));
          EXPECT_EQ(z.OffsetA, word(p, box + 8));
          EXPECT_EQ(z.OffsetB, word(p, box + 12));
        }
        if (f == 142 || f == 150 || f == 152) {
          EXPECT_GE(z.Height, 0);
          EXPECT_GE(z.Length, 0);
        }
      }
    }
  }
}

}  // namespace
