/*
 * Feeds one function of row and column into two outputs, a matrix's blocks and a text grid, so
 * that tests can compare the two. The matrix must be created first, since both writers take their
 * dimensions and empty value from it. With integer elements the function should return whole
 * numbers, because Fill drops fractions that WriteAsciiGrid prints.
 */
#include "matrix/mtr_fixture.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace mtrtest {

// Each byte becomes one UTF-16 unit without decoding, so the text must be ASCII.
std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

kst::BUILDMTW Record(int columns, int rows, double size, int bytes, int unit, double x, double y) {
  kst::BUILDMTW b{};
  b.RecordLength = sizeof(kst::BUILDMTW);
  b.SkipSpaceCheck = 1;
  b.LocationX = x;
  b.LocationY = y;
  // Extents are in metres: 40 columns of 10 m give 400.
  b.WidthMeters = columns * size;
  b.HeightMeters = rows * size;
  b.MeterInElement = size;
  b.ElementBytes = uint32_t(bytes);
  b.HeightUnit = uint32_t(unit);
  b.Scale = 100000;
  return b;
}

void Fill(kst::TMtr& m, const Values& values) {
  const int bytes = m.ElementSizeBytes();
  for (int br = 0; br < m.BlockStringCount(); ++br) {
    for (int bc = 0; bc < m.BlockColumnCount(); ++bc) {
      const int w = m.CurrentBlockWidth(bc), h = m.CurrentBlockHeight(br);
      std::vector<char> block(size_t(w) * h * size_t(bytes));
      for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c) {
          // Offsets use the full block size, not w and h, which can be smaller at the edges: with
          // blocks 256 high, row 3 of block row 1 is matrix row 259.
          double v = values(br * m.BlockHeight() + r, bc * m.BlockWidth() + c);
          // The negated comparison also turns NaN into the empty value.
          if (!(v > m.PseudoCode())) v = m.PseudoCode();
          char* e = block.data() + (size_t(r) * w + c) * size_t(bytes);
          if (bytes == 1) {
            *reinterpret_cast<uint8_t*>(e) = uint8_t(int(v));
          } else if (bytes == 2) {
            const int16_t s = int16_t(v);
            std::memcpy(e, &s, 2);
          } else if (bytes == 4) {
            const int32_t s = int32_t(v);
            std::memcpy(e, &s, 4);
          } else {
            std::memcpy(e, &v, 8);
          }
        }
      }
      m.TRmf::WriteBlock(br, bc, block.data(), int(block.size()));
    }
  }
}

void WriteAsciiGrid(const std::string& path, kst::TMtr& m, const Values& values, bool metres) {
  FILE* f = std::fopen(path.c_str(), "w");
  if (!f) return;
  std::fprintf(f, "ncols %d\nnrows %d\nxllcorner %.6f\nyllcorner %.6f\ncellsize %.6f\nNODATA_value -111111\n",
               m.Width(), m.Height(), m.LocationY(), m.LocationX(), m.MeterInElement());
  // Row 0 is the northernmost, as the grid format expects, so no flip is needed.
  for (int r = 0; r < m.Height(); ++r) {
    for (int c = 0; c < m.Width(); ++c) {
      const double v = values(r, c);
      if (!(v > m.PseudoCode())) std::fprintf(f, "-111111 ");
      else std::fprintf(f, "%.12g ", metres ? m.HeightUnitToMeter(v) : v);
    }
    std::fprintf(f, "\n");
  }
  std::fclose(f);
}

}  // namespace mtrtest
