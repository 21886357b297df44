/*
 * Draws striped areas by combining a one-bit mask of the area with a generated stripe pattern and
 * writing the colour where both have a bit set. Screen records given by angle and step are first
 * turned into a stripe record by HatchToCross; all screen entries then meet in
 * MetGlassSquareCrossMixing, which builds the mask and picks a writer by kind. The writers share
 * WriteStripes and supply a row test and a pattern word. Pattern rows live in one scratch buffer
 * per thread, so a row is valid only until the next one is built. For devices a 32 x 32 tile goes
 * to the mark filler instead.
 */
#include "render/kst_hatch.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "render/kst_area_fill.h"
#include "render/kst_line_walker.h"
#include "render/kst_paint_metric.h"
#include "render/kst_square_mark.h"

namespace kst {

namespace {

using i64 = int64_t;

constexpr uint32_t kNoColour = 0xFFFFFFFFu;

// The mathematical remainder, 0..p - 1 (p > 0).
inline i64 Mod(i64 a, i64 p) {
  // The % operator keeps the dividend's sign: -3 % 10 is -3, and adding 10 gives the wanted 7.
  // Without this the stripe phase would break for negative offsets.
  const i64 r = a % p;
  return r < 0 ? r + p : r;
}

// Scratch words for the pattern rows: memory of their own, so no used mask
// row can share them whatever the picture's shape.
uint32_t* Scratch(size_t words) {
  // The buffer only grows, and growing may move it, so pointers from earlier calls must not be
  // kept. Old contents remain; StripeBits clears what it uses.
  thread_local std::vector<uint32_t> scratch;
  if (scratch.size() < words) scratch.resize(words);
  return scratch.data();
}

// Bits 0..count-1 of `row` (bit 0 the top bit of word 0): set where
// (base + k) mod p < t; the words after the last bit are cleared.
void StripeBits(uint32_t* row, size_t words, i64 count, i64 base, i64 t, i64 p) {
  std::fill_n(row, words, 0u);
  // The phase is carried along to save a division per bit. With base -1, t 2 and p 5 it starts at
  // 4, so bits 1, 2, 6 and 7 of the first eight are set.
  i64 phase = Mod(base, p);
  for (i64 k = 0; k < count; ++k) {
    if (phase < t) row[k >> 5] |= 0x80000000u >> (k & 31);
    if (++phase == p) phase = 0;
  }
}

// 32 bits of a pattern row starting at bit `at` (the row holds one more
// word than the bits read).
inline uint32_t BitsAt(const uint32_t* row, i64 at) {
  const i64 q = at >> 5;
  const int o = static_cast<int>(at & 31);
  // Offset 0 is handled apart because a shift by 32 is undefined. For bit 35 the result is the low
  // 29 bits of word 1 followed by the top 3 bits of word 2.
  return o ? (row[q] << o) | (row[q + 1] >> (32 - o)) : row[q];
}

bool Usable(const SQUAREVISUAL* v) { return v && v->RowStart && v->Words > 0 && v->Rows > 0; }

// Every used row r for which rowOn(r) holds: the mask words ANDed with
// pattern(r, w), the set bits written in the colour.
template <class RowOn, class Pattern>
void WriteStripes(TPaintMetric* metric, const SQUAREVISUAL* v, uint32_t colour, RowOn&& rowOn, Pattern&& pattern) {
  PictureView pic;
  if (!Usable(v) || !ScreenPicture(metric, &pic)) return;
  for (int32_t r = 0; r < v->Rows; ++r) {
    // The row test is called exactly once per row, in rising order, even where the mask is empty;
    // RowPhase counts on this.
    if (!rowOn(r)) continue;
    // Mask and picture rows are both found by subtracting the row step from the first row's
    // address.
    const auto* m = reinterpret_cast<const uint32_t*>(v->RowStart - static_cast<i64>(r) * v->RowStep);
    uint32_t* px = reinterpret_cast<uint32_t*>(pic.Top - static_cast<i64>(v->Top + r) * pic.Step) + v->Left;
    for (int32_t w = 0; w < v->Words; ++w) {
      uint32_t bits = m[w] & pattern(r, w);
      // The last word can reach past the used range; without LastMask pixels to the right of it
      // could be written.
      if (w == v->Words - 1) bits &= v->LastMask;
      if (bits) PutValueByElement(px + 32 * w + 31, bits, colour);
    }
  }
}

// The vertical stripe row: bit i of the used range set where
// (Left + i - FrameLeft) mod p < t.
const uint32_t* SquareVertCrossMaske(const SQUAREVISUAL* v, i64 t, i64 g) {
  uint32_t* row = Scratch(static_cast<size_t>(v->Words) + 1);
  // Counting from the frame's left edge keeps the stripes in place when the area is cut at the
  // picture's edge: with FrameLeft -7, Left 0, t 2 and g 3 the first visible column has phase 2
  // and lies in a gap.
  StripeBits(row, static_cast<size_t>(v->Words) + 1, v->UsedBits, static_cast<i64>(v->Left) - v->FrameLeft, t, t + g);
  return row;
}

// The long diagonal row of Words + ceil(Rows / 32) + 1 words: row r of the
// used range reads it from bit r (rising) or Rows - 1 - r (falling).
const uint32_t* SquareInclineCrossMaske(const SQUAREVISUAL* v, i64 t, i64 g, bool rising) {
  // One row serves the whole area, since each diagonal row is its neighbour shifted by one bit.
  // The extra words cover the shift of up to Rows - 1 bits and the additional word BitsAt may
  // read.
  const size_t words = static_cast<size_t>(v->Words) + (static_cast<size_t>(v->Rows) + 31) / 32 + 1;
  uint32_t* row = Scratch(words);
  // The falling base is lowered by Rows - 1 so that reading from bit Rows - 1 - r gives the right
  // phase for row r without a negative bit position.
  const i64 base = rising ? static_cast<i64>(v->Left) + v->Top - v->FrameLeft - v->FrameTop
                          : static_cast<i64>(v->Left) - v->Top - v->FrameLeft + v->FrameTop - (v->Rows - 1);
  StripeBits(row, words, static_cast<i64>(v->UsedBits) + v->Rows, base, t, t + g);
  return row;
}

// Rows on by (Top + r - FrameTop) mod p < t, counted with a phase.
struct RowPhase {
  i64 phase, t, p;
  RowPhase(const SQUAREVISUAL* v, i64 thick, i64 gap)
      : phase(Mod(static_cast<i64>(v->Top) - v->FrameTop, thick + gap)), t(thick), p(thick + gap) {}
  // Ignores the row number and advances on each call, so every walk needs a fresh object and must
  // start at row 0.
  bool operator()(int32_t) {
    const bool on = phase < t;
    if (++phase == p) phase = 0;
    return on;
  }
};

}  // namespace

// The result is at least 1, so the period t + g is at least 2 and Mod never divides by 0.
int32_t HatchPixels(int32_t micrometres) { return micrometres < 250 ? 1 : micrometres / 250; }

void PutValueByElement(uint32_t* pixel, uint32_t bits, uint32_t colour) {
  while (bits) {
    // __builtin_ctz is undefined for 0, which the loop condition rules out. For bits 101 in
    // binary, pixel[0] and pixel[-2] are written.
    const int k = __builtin_ctz(bits);
    pixel[-k] = colour;
    bits &= bits - 1;
  }
}

void SquareHorCrossVisual(TPaintMetric* metric, SQUAREVISUAL* v, uint32_t colour, int32_t t, int32_t g) {
  if (!Usable(v)) return;
  WriteStripes(metric, v, colour, RowPhase(v, t, g), [](int32_t, int32_t) { return 0xFFFFFFFFu; });
}

void SquareVertCrossVisual(TPaintMetric* metric, SQUAREVISUAL* v, uint32_t colour, int32_t t, int32_t g) {
  // Tested here as well as in WriteStripes because the pattern row is built from the visual's
  // sizes first.
  if (!Usable(v)) return;
  const uint32_t* row = SquareVertCrossMaske(v, t, g);
  WriteStripes(metric, v, colour, [](int32_t) { return true; }, [row](int32_t, int32_t w) { return row[w]; });
}

void SquareQuadrCrossVisual(TPaintMetric* metric, SQUAREVISUAL* v, uint32_t colour, int32_t t, int32_t g) {
  if (!Usable(v)) return;
  const uint32_t* row = SquareVertCrossMaske(v, t, g);
  // Row test and column bits must both hold, so the colour lands in blocks of t x t pixels
  // repeated every t + g, not in crossing lines.
  WriteStripes(metric, v, colour, RowPhase(v, t, g), [row](int32_t, int32_t w) { return row[w]; });
}

void SquareIncline45CrossVisual(TPaintMetric* metric, SQUAREVISUAL* v, uint32_t colour, int32_t t, int32_t g) {
  if (!Usable(v)) return;
  const uint32_t* row = SquareInclineCrossMaske(v, t, g, true);
  // Reading one bit further on in each lower row moves the stripes one pixel to the left, which
  // makes them rise to the right.
  WriteStripes(metric, v, colour, [](int32_t) { return true; },
               [row](int32_t r, int32_t w) { return BitsAt(row, static_cast<i64>(r) + 32 * static_cast<i64>(w)); });
}

void SquareIncline135CrossVisual(TPaintMetric* metric, SQUAREVISUAL* v, uint32_t colour, int32_t t, int32_t g) {
  if (!Usable(v)) return;
  const uint32_t* row = SquareInclineCrossMaske(v, t, g, false);
  const i64 last = v->Rows - 1;
  WriteStripes(metric, v, colour, [](int32_t) { return true; },
               [row, last](int32_t r, int32_t w) { return BitsAt(row, last - r + 32 * static_cast<i64>(w)); });
}

int MetGlassSquareCrossMixing(TPaintMetric* metric, const POLYDATAEX* data, const IMGSQUARECROSS* cross,
                              const IMGPOLYGONGLASS* mix) {
  if (!metric || !data || !cross) return 0;
  const uint32_t colour = mix && mix->Color != kNoColour ? mix->Color : cross->Color;
  const uint32_t pixel = metric->GetScreenColor(colour);
  // Read as signed, so a negative gap stored by HatchToCross becomes one pixel and not a huge
  // distance.
  const int32_t t = HatchPixels(static_cast<int32_t>(cross->Thick));
  const int32_t g = HatchPixels(static_cast<int32_t>(cross->Gap));
  SQUAREVISUAL v;
  if (!ScreenSquareVisual(metric, &v)) return 0;
  SquareImage(&v, data);
  // An area that leaves no mask returns 0, the same as a missing record.
  if (!Usable(&v)) return 0;
  switch (cross->Kind) {
    case 2: SquareVertCrossVisual(metric, &v, pixel, t, g); break;
    case 3: SquareQuadrCrossVisual(metric, &v, pixel, t, g); break;
    case 4: SquareIncline45CrossVisual(metric, &v, pixel, t, g); break;
    case 5: SquareIncline135CrossVisual(metric, &v, pixel, t, g); break;
    // Kind 1 and every unknown kind are drawn as horizontal stripes.
    default: SquareHorCrossVisual(metric, &v, pixel, t, g); break;
  }
  return 1;
}

int MetGlassSquareCross(TPaintMetric* metric, const POLYDATAEX* data, const IMGSQUARECROSS* cross, float) {
  return MetGlassSquareCrossMixing(metric, data, cross, nullptr);
}

bool HatchToCross(const IMGHATCHSQUARE* hatch, size_t lineOffset, IMGSQUARECROSS* cross) {
  if (!hatch || !cross || hatch->Length < 24) return false;
  switch (hatch->Angle) {
    case 45:
    case 225: cross->Kind = 4; break;
    case 90:
    case 270: cross->Kind = 2; break;
    case 135:
    case 315: cross->Kind = 5; break;
    // Only multiples of 45 degrees have a stripe kind of their own; 0, 180 and free angles such as
    // 30 become horizontal here.
    default: cross->Kind = 1; break;
  }
  // Step is widened to 64 bits so that the subtractions below cannot overflow before they are
  // clamped.
  const int64_t step = static_cast<int32_t>(hatch->Step);
  if (hatch->LineFunction == 128 || hatch->LineFunction == 129) {
    // The line record must lie within the record's own length.
    if (hatch->Length < lineOffset + sizeof(IMGLINE)) return false;
    IMGLINE line;
    // Copied bytewise because the line record sits at a byte offset inside another record. For 129
    // only these leading fields are used, so a dotted line gives solid stripes.
    std::memcpy(&line, reinterpret_cast<const char*>(hatch) + lineOffset, sizeof(line));
    cross->Color = line.Color;
    cross->Thick = line.Thick;
    // Step is the whole period: 2000 with Thick 500 leaves a gap of 1500, which is 2 + 6 pixels. A
    // line thicker than the step gives a negative gap.
    cross->Gap = static_cast<uint32_t>(std::clamp<int64_t>(step - static_cast<int32_t>(line.Thick), INT32_MIN, INT32_MAX));
  } else {
    cross->Color = 0;
    // Other line functions give stripes of colour 0, one pixel thick: Step 2000 leaves a gap of
    // 1999, or 7 pixels, and again a period of 8.
    cross->Thick = 1;
    cross->Gap = static_cast<uint32_t>(std::clamp<int64_t>(step - 1, INT32_MIN, INT32_MAX));
  }
  return true;
}

int MetHatchSquareMixing(TPaintMetric* metric, const POLYDATAEX* data, const IMGHATCHSQUARE* hatch,
                         const IMGPOLYGONGLASS* mix) {
  IMGSQUARECROSS cross;
  if (!metric || !data || !HatchToCross(hatch, sizeof(IMGHATCHSQUARE), &cross)) return 0;
  return MetGlassSquareCrossMixing(metric, data, &cross, mix);
}

int MetHatchSquare(TPaintMetric* metric, const POLYDATAEX* data, const IMGHATCHSQUARE* hatch, float) {
  return MetHatchSquareMixing(metric, data, hatch, nullptr);
}

int MetHatchSquareShiftMixing(TPaintMetric* metric, const POLYDATAEX* data, const IMGHATCHSQUARESHIFT* hatch,
                              const IMGPOLYGONGLASS* mix) {
  IMGSQUARECROSS cross;
  if (!metric || !data ||
      !HatchToCross(reinterpret_cast<const IMGHATCHSQUARE*>(hatch), sizeof(IMGHATCHSQUARESHIFT), &cross))
    return 0;
  return MetGlassSquareCrossMixing(metric, data, &cross, mix);
}

int MetHatchSquareShift(TPaintMetric* metric, const POLYDATAEX* data, const IMGHATCHSQUARESHIFT* hatch, float) {
  return MetHatchSquareShiftMixing(metric, data, hatch, nullptr);
}

int BuildHatchMark32x32(int32_t kind, int32_t t, int32_t g, uint8_t pattern[128]) {
  // Pairs t'/g' whose period divides 32, by t (1..8, then any other) and
  // by gap group (1, 2, 3, 4, 5, 6..8, 9 and more).
  static constexpr uint8_t kPairs[9][7][2] = {
      {{1, 1}, {1, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 7}, {1, 15}},
      {{2, 2}, {2, 2}, {2, 2}, {3, 5}, {2, 6}, {2, 6}, {2, 14}},
      {{3, 1}, {2, 2}, {2, 2}, {3, 5}, {3, 5}, {3, 5}, {3, 13}},
      {{3, 1}, {3, 1}, {4, 4}, {4, 4}, {4, 4}, {3, 5}, {4, 12}},
      {{5, 3}, {5, 3}, {5, 3}, {5, 3}, {4, 4}, {4, 4}, {5, 11}},
      {{6, 2}, {6, 2}, {6, 2}, {4, 4}, {4, 4}, {4, 4}, {6, 10}},
      {{7, 1}, {7, 1}, {6, 2}, {6, 2}, {6, 2}, {7, 9}, {7, 9}},
      {{6, 2}, {6, 2}, {6, 2}, {6, 2}, {6, 2}, {8, 8}, {8, 8}},
      {{8, 8}, {8, 8}, {8, 8}, {8, 8}, {8, 8}, {8, 8}, {8, 8}},
  };
  // For t = 3 and g = 4 this picks row 2, column 3, the pair 3/5 with period 8, and the result is
  // 773. A thickness outside 1 to 8 ends in the last row, which is 8/8 for every gap.
  const int row = t >= 1 && t <= 8 ? t - 1 : 8;
  const int column = g <= 1 ? 0 : g <= 5 ? g - 1 : g <= 8 ? 5 : 6;
  const int tp = kPairs[row][column][0], gp = kPairs[row][column][1];
  const int p = tp + gp;
  // With a null pattern only the chosen pair is returned.
  if (pattern) {
    std::memset(pattern, 0, 128);
    if (kind >= 1 && kind <= 3) {
      for (int r = 0; r < 32; ++r) {
        // As p divides 32, the last row and column of the tile run on into the first ones of the
        // next tile without a seam.
        const bool rowOn = r % p < tp;
        for (int c = 0; c < 32; ++c) {
          const bool colOn = c % p < tp;
          const bool on = kind == 1 ? rowOn : kind == 2 ? colOn : rowOn && colOn;
          // Column 10 of a row is bit 0x20 of its second byte.
          if (on) pattern[r * 4 + c / 8] |= static_cast<uint8_t>(0x80 >> (c % 8));
        }
      }
    }
  }
  return tp * 256 + gp;
}

int pmetSquareCross(TPaintMetric* metric, const POLYDATAEX* data, const IMGSQUARECROSS* cross, float) {
  if (!metric || !data || !cross) return 0;
  auto device = [](int32_t v) { return v < 250 ? 1 : v >= 4000 ? 15 : v / 250; };
  int32_t t = device(static_cast<int32_t>(cross->Thick)), g = device(static_cast<int32_t>(cross->Gap));
  // Large pairs are halved, rounding up, which brings t to 8 at most and so into the table's own
  // rows: 15 and 15 become 8 and 8, 12 and 5 become 6 and 3.
  if (t + g >= 17) t = (t + 1) / 2, g = (g + 1) / 2;
  IMGSQUAREMARK square{};
  square.Color = kNoColour;
  square.Arrangement = 0xFFFF;
  BuildHatchMark32x32(static_cast<int32_t>(cross->Kind), t, g, square.Mark.Bits);
  square.Mark.Color = metric->GetPrintColor(cross->Color);
  const double size = 32.0 * metric->GetScreenToDevice();
  // Technology 1 keeps one device pixel per pattern pixel; otherwise the tile grows with the
  // resolution, so a factor of 4.2 gives 134.4, rounded to 134. The clamp comes before the cast to
  // keep it in range.
  square.Mark.Size = metric->GetTechnology() == 1
                         ? 32
                         : static_cast<int32_t>(std::clamp(std::trunc(size + (size < 0 ? -0.5 : 0.5)), -2.0e9, 2.0e9));
  // The filler gets its own copy of the bits, apart from those in the record it also receives.
  uint8_t buffer[128];
  std::memcpy(buffer, square.Mark.Bits, sizeof(buffer));
  DeviceSquareMark(metric, data, &square, buffer);
  return 1;
}

}  // namespace kst
