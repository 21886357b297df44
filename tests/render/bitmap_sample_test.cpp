// The bitmap readers: nearest cell, nine-cell average and triangle
// interpolation over 4-, 8-, 24- and 32-bit images with the transparency
// modes, grey reading and the image's edges.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "render/kst_bitmap_sample.h"

namespace kst {
namespace {

// A 3 x 2 image of each bit count; row 0 (top) is stored last.
struct Image {
  std::vector<uint8_t> bytes;
  uint32_t palette[256] = {};
  BMPDATA data;
  // cells[row][column]: palette index for 4 and 8 bits, BGR for 24/32.
  Image(int bits, const std::vector<std::vector<uint32_t>>& cells) {
    const int h = static_cast<int>(cells.size()), w = static_cast<int>(cells[0].size());
    const int rowBytes = (w * bits + 31) / 32 * 4;
    bytes.assign(static_cast<size_t>(rowBytes) * h, 0);
    for (int r = 0; r < h; ++r) {
      uint8_t* row = bytes.data() + static_cast<size_t>(h - 1 - r) * rowBytes;
      for (int c = 0; c < w; ++c) {
        const uint32_t v = cells[r][c];
        if (bits == 4) row[c / 2] |= static_cast<uint8_t>(c % 2 ? v : v << 4);
        else if (bits == 8) row[c] = static_cast<uint8_t>(v);
        else std::memcpy(row + c * bits / 8, &v, 3);
      }
    }
    for (int i = 0; i < 256; ++i) palette[i] = 0x10000u * i + 0x101u * (255 - i);
    data.Bits = bytes.data();
    data.Palette = palette;
    data.Width = w, data.Height = h, data.BitCount = bits, data.RowBytes = rowBytes;
    data.Back = 0x00ABCDEF;
  }
};

TEST(BitmapSample, GetColorCellsTransparencyAndEdges) {
  // Bottom-left cell (the first stored) is index 5 / colour 0x050505.
  const std::vector<std::vector<uint32_t>> indexed = {{0, 1, 2}, {5, 0, 7}};
  const std::vector<std::vector<uint32_t>> rgb = {{0x112233, 0x445566, 0x050505}, {0x050505, 0x778899, 0xAABBCC}};
  struct Case {
    int bits, transparency, grey, transparentResult, row, column;
    int result;
    uint32_t colour;  // 0x12345678: unchanged
  } cases[] = {
      {8, 0, 0, 0, 0, 1, 1, 0xFF000000u | (0x10000u * 1 + 0x101u * 254)},
      {8, 0, 0, 0, 1, 0, 1, 0xFF000000u | (0x10000u * 5 + 0x101u * 250)},
      {8, 2, 0, 1, 0, 0, 1, 0x00ABCDEF},   // index 0 is transparent, counted
      {8, 2, 0, 0, 1, 1, 0, 0x00ABCDEF},   // counted as missing
      {8, 1, 0, 0, 1, 0, 0, 0x00ABCDEF},   // the first stored cell's index (5)
      {8, 1, 0, 0, 0, 0, 1, 0xFF00FFFFu},  // index 0 is opaque in mode 1
      {8, 0, 1, 0, 0, 2, 1, 0xFF606060u},  // grey
      {8, 2, 1, 1, 0, 0, 1, 0x00ABCDEF},   // grey leaves transparent cells alone
      {8, 0, 0, 0, 2, 0, 0, 0x12345678u},  // row = Height
      {8, 0, 0, 0, 0, 3, 0, 0x12345678u},  // column = Width
      {8, 0, 0, 0, -1, 0, 0, 0x12345678u},
      {4, 0, 0, 0, 0, 2, 1, 0xFF000000u | (0x10000u * 2 + 0x101u * 253)},
      {4, 0, 0, 0, 1, 2, 1, 0xFF000000u | (0x10000u * 7 + 0x101u * 248)},
      {4, 1, 0, 1, 1, 0, 1, 0x00ABCDEF},  // the high nibble of the first byte
      {4, 1, 0, 1, 0, 1, 1, 0xFF000000u | (0x10000u * 1 + 0x101u * 254)},
      {24, 0, 0, 0, 0, 1, 1, 0xFF445566u},
      {24, 1, 0, 0, 0, 2, 0, 0x00ABCDEF},  // equal to the first stored cell
      {24, 1, 0, 0, 1, 2, 1, 0xFFAABBCCu},
      {32, 1, 0, 1, 1, 0, 1, 0x00ABCDEF},
      {32, 0, 1, 0, 1, 1, 1, 0xFF606060u},
  };
  for (const Case& c : cases) {
    Image image(c.bits, c.bits <= 8 ? indexed : rgb);
    image.data.Transparency = c.transparency;
    image.data.Grey = c.grey;
    image.data.TransparentResult = c.transparentResult;
    uint32_t colour = 0x12345678u;
    EXPECT_EQ(GetColor(&image.data, &colour, c.row, c.column), c.result) << c.bits << " " << c.row << "," << c.column;
    EXPECT_EQ(colour, c.colour) << c.bits << " " << c.row << "," << c.column;
  }
  uint32_t colour = 1;
  EXPECT_EQ(GetColor(nullptr, &colour, 0, 0), 0);
}

TEST(BitmapSample, NineCellAverageAndTriangle) {
  // 24-bit 3 x 3: a grey ramp by column, centre brighter.
  const std::vector<std::vector<uint32_t>> cells = {
      {0x101010, 0x404040, 0x707070}, {0x101010, 0xF0F0F0, 0x707070}, {0x101010, 0x404040, 0x707070}};
  Image image(24, cells);
  struct Case {
    int which;  // 9: GetColor9, 3: GetColorTriangle
    double row, column;
    uint32_t in;
    int result;
    uint32_t out;
  } cases[] = {
      // Diamond around (1,1): cells (0,0) (0,2) (1,1) (2,0) (2,2) inside, four outside.
      {9, 1.7, 1.2, 0x11000000u, 1, 0xFF000000u | 0x010101u * ((0 + 0x10 + 0x70 + 0xF0 + 0x10 + 0x70) / 6)},
      {9, 40, 40, 0x11223344u, 0, 0x11223344u},  // all nine outside: unchanged
      // Cell centres give the cell's own colour; alpha stays as it came.
      {3, 1.5, 1.5, 0x7F000000u, 1, 0x7FF0F0F0u},
      {3, 0.5, 2.5, 0x00000000u, 1, 0x00707070u},
      // Corner of the shared cells: the average of the four.
      {3, 1.999, 1.999, 0, 1, 0x010101u * ((0xF0 + 0x70 + 0x40 + 0x70) / 4)},
  };
  for (const Case& c : cases) {
    uint32_t colour = c.in;
    int r = c.which == 9 ? GetColor9(&image.data, &colour, c.row, c.column)
                         : GetColorTriangle(&image.data, &colour, c.row, c.column);
    EXPECT_EQ(r, c.result) << c.row << "," << c.column;
    if (c.which == 3 && c.row > 1.9) {
      // Near the corner the value lies within a step of the average.
      for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(int((colour >> 8 * ch) & 0xFF), int((c.out >> 8 * ch) & 0xFF), 2);
    } else {
      EXPECT_EQ(colour, c.out) << c.row << "," << c.column;
    }
  }
  // A corner cell whose three neighbours lie outside: 0, the cell copied.
  Image one(24, {{0x123456}});
  uint32_t colour = 0xAA000000u;
  EXPECT_EQ(GetColorTriangle(&one.data, &colour, 0.2, 0.2), 0);
  EXPECT_EQ(colour, 0xAA123456u);
  // Outside the image: 0 and unchanged.
  colour = 5;
  EXPECT_EQ(GetColorTriangle(&one.data, &colour, 1.2, 0.2), 0);
  EXPECT_EQ(colour, 5u);
  // Every result lies between the vertex values.
  for (double r = 0.01; r < 3; r += 0.07)
    for (double c = 0.01; c < 3; c += 0.07) {
      uint32_t v = 0;
      GetColorTriangle(&image.data, &v, r, c);
      EXPECT_GE(v & 0xFF, 0x10u);
      EXPECT_LE(v & 0xFF, 0xF0u);
    }
}

}  // namespace
}  // namespace kst
