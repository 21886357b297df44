/*
 * Fills polygons by parity. Each contour edge toggles every visible row it crosses once, and a
 * pixel is inside when an odd number of toggles lie at or left of it. SquarePart walks a contour
 * and hands the toggles of ToggleEdge to a callback, which either inverts mask bits (Toggle) or
 * collects columns (Spans). SQUAREVISUAL carries the state: ScreenSquareVisual must set it up
 * first, then UsedRange or Determine narrows it to the frame, and the mask is painted last.
 * Filling tries Spans first and takes the mask when a row has too many toggles.
 */
#include "render/kst_area_fill.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "render/kst_glass.h"
#include "render/kst_line_signs.h"
#include "render/kst_line_walker.h"
#include "render/kst_paint_metric.h"
#include "render/kst_paint_seams.h"
#include "render/kst_walk.h"

namespace kst {

using walk::i128;
using walk::i64;

namespace {

constexpr uint32_t kNoColour = 0xFFFFFFFFu;

// Rows are stored bottom-up: Bits is the address of row 0, and each further row lies RowStep bytes
// lower in memory.
inline uint32_t* MaskRow(const SQUAREVISUAL* v, i64 y) {
  return reinterpret_cast<uint32_t*>(v->Bits - y * static_cast<i64>(v->RowStep));
}

// Inverts row y from column x to the end of the used range; rows outside
// the used range and columns at or beyond the mask's width change nothing.
inline void Toggle(const SQUAREVISUAL* v, i64 x, i64 y) {
  // A column left of the range is moved to its left edge instead of being dropped, because it
  // still changes the parity of all pixels to its right.
  if (y < v->Top || y >= static_cast<i64>(v->Top) + v->Rows || y >= v->Height || x >= v->Width) return;
  i64 from = std::max<i64>(x, v->Left) - v->Left;
  i64 end = v->UsedBits;
  if (from >= end) return;
  uint32_t* row = MaskRow(v, y) + v->Left / 32;
  i64 w = from / 32;
  // The leftmost pixel is the highest bit. With Left = 32 and x = 40, the first word is inverted
  // with 0x00FFFFFF and all later words of the range completely.
  row[w] ^= 0xFFFFFFFFu >> (from % 32);
  for (++w; w < end / 32; ++w) row[w] = ~row[w];
}

enum Direction { kNone, kDown, kUp };

// The rows an edge toggles, each at the first pixel of its run; the row of
// the start point is left out when the edge goes on in the direction of
// the one before.
template <class T>
void ToggleEdge(SQUAREVISUAL* v, const DRAWPOINT& s, const DRAWPOINT& e, T&& toggle) {
  // The difference of two 32-bit coordinates can exceed 32 bits, so the walk is done in 64.
  i64 dx = static_cast<i64>(e.X) - s.X, dy = static_cast<i64>(e.Y) - s.Y;
  i64 cx = std::llabs(dx) + 1, cy = std::llabs(dy) + 1;
  v->X = s.X, v->Y = s.Y;
  v->DeltaX = static_cast<int32_t>(dx), v->DeltaY = static_cast<int32_t>(dy);
  v->CountX = static_cast<int32_t>(cx), v->CountY = static_cast<int32_t>(cy);
  const bool same = v->SameDirection == 1;
  // INT64_MIN equals no row, so nothing is left out when the direction changes. At a peak or
  // valley both edges then toggle the shared row; where the contour goes on, it is toggled once.
  const i64 skipRow = same ? static_cast<i64>(s.Y) : INT64_MIN;
  // Visible rows: the used rows.
  const i64 rLo = v->Top, rHi = std::min<i64>(static_cast<i64>(v->Top) + v->Rows, v->Height) - 1;
  if (cx > cy && dy == 0) {
    if (!same) toggle(std::max(s.X, e.X), s.Y);
    return;
  }
  // A flat edge is walked from its left end, whichever way it was drawn. From (0, 0) to (9, 2), cx
  // = 10 and cy = 3 give the columns 0, 4 and 7 for the three rows.
  if (cx > cy) {
    const DRAWPOINT& l = dx > 0 ? s : e;
    const DRAWPOINT& o = dx > 0 ? e : s;
    const int sy = o.Y > l.Y ? 1 : -1;
    const i64 n = cy - 1;
    // The steps are cut to the visible rows beforehand, so an edge reaching far outside costs no
    // more than the rows shown. For a rising edge the limits swap, since row = l.Y - k.
    i64 kLo = sy > 0 ? rLo - l.Y : l.Y - rHi, kHi = sy > 0 ? rHi - l.Y : l.Y - rLo;
    kLo = std::max<i64>(kLo, 0), kHi = std::min<i64>(kHi, n);
    if (kLo > kHi) return;
    // q = ceil(k * cx / cy), t = q * cy - k * cx in [0, cy).
    const i64 a = cx / cy, b = cx % cy;
    i64 q = walk::MulDivCeil(kLo, cx, cy);
    i64 t = kLo == 0 ? 0 : static_cast<i64>(static_cast<i128>(q) * cy - static_cast<i128>(kLo) * cx);
    for (i64 k = kLo;; ++k) {
      i64 row = l.Y + sy * k;
      if (row != skipRow) toggle(l.X + q, row);
      if (k == kHi) break;
      if (b > t) q += a + 1, t += cy - b;
      else q += a, t -= b;
    }
    return;
  }
  // A steep or diagonal edge has one pixel in each row and is walked from the top. From (0, 0) to
  // (2, 6), cx = 3 and cy = 7 give the columns 0, 0, 0, 1, 1, 2, 2.
  const DRAWPOINT& u = dy >= 0 ? s : e;
  const DRAWPOINT& o = dy >= 0 ? e : s;
  const int sx = o.X > u.X ? 1 : (o.X < u.X ? -1 : 0);
  i64 kLo = std::max<i64>(rLo - u.Y, 0), kHi = std::min<i64>(rHi - u.Y, cy - 1);
  if (kLo > kHi) return;
  // f = floor(k * cx / cy), r = k * cx - f * cy in [0, cy).
  i64 f = walk::MulDivFloor(kLo, cx, cy);
  i64 r = kLo == 0 ? 0 : static_cast<i64>(static_cast<i128>(kLo) * cx - static_cast<i128>(f) * cy);
  for (i64 k = kLo;; ++k) {
    i64 row = u.Y + k;
    if (row != skipRow) toggle(u.X + sx * f, row);
    if (k == kHi) break;
    // As cx <= cy here, the remainder passes cy at most once a row and a single subtraction is
    // enough.
    r += cx;
    if (r >= cy) r -= cy, ++f;
  }
}

// One contour; `edge` is asked before each edge is toggled and a true
// answer ends the walk (the answer is then true).
template <class T, class E>
bool SquarePart(SQUAREVISUAL* v, const DRAWPOINT* p, int32_t n, T&& toggle, E&& edge) {
  const i64 W = v->Width, H = v->Height;
  // The walk starts as if an edge going down had come before, so a first edge going down leaves
  // out its start row. The toggle after the loop settles this once the direction of the last edge
  // is known.
  Direction d = kDown;
  int32_t i = 0;
  while (i < n - 1) {
    // Stretches wholly right of, above or below the mask can toggle nothing and are passed over.
    // Points left of it get no such shortcut, as their toggles count. d becomes kNone because no
    // edge before has toggled the start row of the next one.
    if (p[i].X >= W && p[i + 1].X >= 0) {
      d = kNone;
      while (i < n - 1 && p[i + 1].X >= W) ++i;
      if (i >= n - 1) return false;
    }
    if (p[i].Y < 0) {
      d = kNone;
      while (i < n - 1 && p[i + 1].Y < 0) ++i;
      if (i >= n - 1) return false;
    } else if (p[i].Y >= H && p[i + 1].Y >= 0) {
      d = kNone;
      while (i < n - 1 && p[i + 1].Y >= H) ++i;
      if (i >= n - 1) return false;
    }
    const DRAWPOINT& s = p[i];
    const DRAWPOINT& e = p[i + 1];
    ++i;
    // A repeated point must leave d alone; taken as an edge it would count as going down and upset
    // the parity of its row.
    if (s.X == e.X && s.Y == e.Y) continue;
    Direction dir = e.Y >= s.Y ? kDown : kUp;
    if (edge(s, e)) return true;
    v->SameDirection = dir == d ? 1 : 0;
    ToggleEdge(v, s, e, toggle);
    d = dir;
  }
  const DRAWPOINT& last = p[n - 1];
  // The closed rectangle (0,0), (9,0), (9,5), (0,5), (0,0) ends with an edge going up, which
  // toggles row 0 at column 0. This toggle cancels it, leaving rows 1 to 5 filled from column 0 to
  // 8.
  if (d != kDown && last.Y >= 0 && last.Y < H && last.X < W) toggle(last.X, last.Y);
  return false;
}
template <class T>
void SquarePart(SQUAREVISUAL* v, const DRAWPOINT* p, int32_t n, T&& toggle) {
  SquarePart(v, p, n, toggle, [](const DRAWPOINT&, const DRAWPOINT&) { return false; });
}

}  // namespace

// The mask can be smaller than the picture, so the size is the smaller of both. The used range
// stays zero until UsedRange sets it.
bool ScreenSquareVisual(TPaintMetric* metric, SQUAREVISUAL* v) {
  *v = {};
  PictureView pic;
  if (!ScreenPicture(metric, &pic)) return false;
  TDibMemory& dib = metric->Dib();
  if (!dib.FirstMaskTop()) return false;
  v->Bits = dib.FirstMaskTop();
  v->RowStep = dib.MaskRowBytes();
  v->Width = std::min(pic.Width, dib.MaskRowBytes() * 8);
  v->Height = std::min(pic.Height, dib.MaskRows());
  return true;
}

namespace {
// The used range from the frame (Determine without the clearing).
int UsedRange(SQUAREVISUAL* v, const POLYDATAEX* data) {
  if (!v || !v->Bits || !data || v->Width <= 0 || v->Height <= 0) return 1;
  const FRAME& b = data->Border;
  v->FrameLeft = b.X1;
  v->FrameTop = b.Y1;
  if (b.X1 >= v->Width || b.Y1 >= v->Height || b.X2 < 0 || b.Y2 < 0) return 1;
  // The range starts and ends on whole 32-bit words: X1 = 70 and X2 = 130 in a wide mask give Left
  // = 64, UsedBits = 96 and 3 words.
  v->Left = b.X1 <= 31 ? 0 : (b.X1 & ~31);
  v->Top = b.Y1 < 0 ? 0 : b.Y1;
  i64 end;
  if (b.X2 > v->Width) {
    end = v->Width;
    // With Width = 100 the last word keeps its 4 highest bits (0xF0000000), which are columns 96
    // to 99.
    v->LastMask = (v->Width & 31) ? ~(0xFFFFFFFFu >> (v->Width & 31)) : 0xFFFFFFFFu;
  } else {
    end = b.X2;
    v->LastMask = 0xFFFFFFFFu;
  }
  i64 used = ((end + 31) & ~static_cast<i64>(31)) - v->Left;
  if (used <= 0) return 1;
  v->UsedBits = static_cast<int32_t>(used);
  if (b.Y2 < v->Height) {
    if (b.Y2 < v->Top) return 1;
    v->Rows = b.Y2 - v->Top + 1;
  } else {
    v->Rows = v->Height - v->Top;
  }
  v->Words = v->UsedBits / 32;
  v->RowStart = v->Bits + v->Left / 8 - static_cast<i64>(v->Top) * v->RowStep;
  return 0;
}
}  // namespace

// Clears just the words of the used range; the rest of the mask keeps what it had. Returns 1 when
// nothing of the frame is visible.
int Determine(SQUAREVISUAL* v, const POLYDATAEX* data) {
  if (UsedRange(v, data)) return 1;
  for (int32_t r = 0; r < v->Rows; ++r)
    std::fill_n(reinterpret_cast<uint32_t*>(v->RowStart - static_cast<i64>(r) * v->RowStep), v->Words, 0u);
  return 0;
}

// Inverts rather than clears, so a second call with the same point restores the row. It relies on
// the range set by Determine.
void EraseLine(SQUAREVISUAL* v, int32_t x, int32_t y) {
  if (v && y >= 0) Toggle(v, x, y);
}

int SquareImage(SQUAREVISUAL* v, const POLYDATAEX* data) {
  if (Determine(v, data)) return 0;
  if (!data->Points || !data->PolyCounts) return 0;
  const DRAWPOINT* p = data->Points;
  for (int32_t i = 0; i < data->Count; ++i) {
    int32_t n = data->PolyCounts[i];
    if (n <= 0) return 0;
    // A closed contour repeats its first point, so a triangle has 4 points and shorter parts
    // enclose nothing. Their points are still stepped over to reach the next part.
    if (n >= 4) SquarePart(v, p, n, [v](i64 x, i64 y) { Toggle(v, x, y); });
    p += n;
  }
  return 1;
}

// Returns -1 when nothing is visible, 1 when the test stopped the walk and 0 otherwise. After 1
// the mask holds just the edges walked so far.
int SquareImageTest(SQUAREVISUAL* v, const POLYDATAEX* data, SquareEdgeTest edge, void* context) {
  if (Determine(v, data)) return -1;
  if (!data->Points || !data->PolyCounts || !edge) return 0;
  const DRAWPOINT* p = data->Points;
  auto ask = [edge, context](const DRAWPOINT& s, const DRAWPOINT& e) { return edge(context, s, e); };
  for (int32_t i = 0; i < data->Count; ++i) {
    int32_t n = data->PolyCounts[i];
    if (n <= 0) return 0;
    if (n >= 4 && SquarePart(v, p, n, [v](i64 x, i64 y) { Toggle(v, x, y); }, ask)) return 1;
    p += n;
  }
  return 0;
}

namespace {
// Calls put(pixel) for every picture pixel whose mask bit is set.
// Calls run(first pixel, count) for every run of picture pixels whose
// mask bits are set, runs carried across words of a row.
template <class Run>
void ForEachSetRun(TPaintMetric* metric, const SQUAREVISUAL* v, Run&& run) {
  PictureView pic;
  if (!v || !ScreenPicture(metric, &pic) || v->Words < 1 || v->Rows < 1 || !v->RowStart) return;
  for (int32_t r = 0; r < v->Rows; ++r) {
    const uint32_t* m = reinterpret_cast<const uint32_t*>(v->RowStart - static_cast<i64>(r) * v->RowStep);
    uint32_t* px = reinterpret_cast<uint32_t*>(pic.Top - static_cast<i64>(v->Top + r) * pic.Step) + v->Left;
    uint32_t* open = nullptr;  // start of a run that reaches the end of the last word
    for (int32_t w = 0; w < v->Words; ++w) {
      uint32_t bits = m[w];
      // Bits past the mask's width are dropped here, since they would stand for pixels beyond the
      // row.
      if (w == v->Words - 1) bits &= v->LastMask;
      uint32_t* base = px + 32 * w;
      int j = 0;
      while (j < 32) {
        uint32_t rest = bits << j;  // bit 31: column j
        if (!open) {
          // The count of leading zeros is undefined for 0, so an empty rest must leave the loop
          // first.
          if (!rest) break;
          j += __builtin_clz(rest);
          open = base + j;
        } else {
          // The zeros shifted in from the right count as gaps, so j does not pass 32. A run begun
          // inside a word is thus handed over by the word's end, and the callback may get one
          // stretch in several pieces.
          uint32_t gaps = ~rest;
          if (!gaps) break;  // the run goes on into the next word
          j += __builtin_clz(gaps);
          run(open, static_cast<int>(base + j - open));
          open = nullptr;
        }
      }
      if (open && !(bits & 1u)) {  // a run ends with the word
        run(open, static_cast<int>(base + 32 - open));
        open = nullptr;
      }
    }
    if (open) run(open, static_cast<int>(px + 32 * v->Words - open));
  }
}
}  // namespace

void SquareVisual(TPaintMetric* metric, SQUAREVISUAL* v, uint32_t colour) {
  ForEachSetRun(metric, v, [colour](uint32_t* p, int n) { std::fill_n(p, n, colour); });
}

void SquareGlassVisual(TPaintMetric* metric, SQUAREVISUAL* v, const IMGPOLYGONGLASS* glass, int alpha) {
  if (!glass) return;
  // The rule works on each byte alone: one table per byte for the fill.
  if (glass->Transparency <= 0) return;
  GlassTable table(*glass, alpha);
  ForEachSetRun(metric, v, [&table](uint32_t* p, int n) {
    for (int i = 0; i < n; ++i) p[i] = table.Apply(p[i]);
  });
}

namespace {
// The fill as spans straight into the picture: the toggles of each row
// collected (at most kSpanToggles a row), sorted and paired by the parity
// rule. False, with nothing written, for a polygon with more toggles in a
// row than that (the mask path then draws it).
template <class Run>
bool Spans(TPaintMetric* metric, SQUAREVISUAL* v, const POLYDATAEX* data, Run&& run) {
  PictureView pic;
  if (!ScreenPicture(metric, &pic) || !data || !data->Points || !data->PolyCounts) return false;
  // A polygon out of view counts as drawn, so the caller does not turn to the mask for it.
  if (UsedRange(v, data)) return true;
  thread_local std::vector<int32_t> cols;
  thread_local std::vector<uint8_t> counts;
  const size_t rows = static_cast<size_t>(v->Rows);
  // Both buffers grow together and are kept for the thread's later fills. The counters are bytes,
  // so kSpanToggles must not exceed 255.
  if (counts.size() < rows) counts.resize(rows), cols.resize(rows * kSpanToggles);
  std::fill_n(counts.begin(), rows, uint8_t(0));
  bool overflow = false;
  auto toggle = [&](i64 x, i64 y) {
    if (y < v->Top || y >= static_cast<i64>(v->Top) + v->Rows || y >= v->Height || x >= v->Width) return;
    size_t r = static_cast<size_t>(y - v->Top);
    if (counts[r] == kSpanToggles) {
      overflow = true;
      return;
    }
    cols[r * kSpanToggles + counts[r]++] = static_cast<int32_t>(std::max<i64>(x, v->Left));
  };
  const DRAWPOINT* p = data->Points;
  for (int32_t i = 0; i < data->Count && !overflow; ++i) {
    int32_t n = data->PolyCounts[i];
    if (n <= 0) break;
    if (n >= 4) SquarePart(v, p, n, toggle);
    p += n;
  }
  // This has to come before the first run: the mask path draws the whole polygon again, and glass
  // applied twice would change the pixels twice.
  if (overflow) return false;
  const i64 end = v->LastMask == 0xFFFFFFFFu ? static_cast<i64>(v->Left) + v->UsedBits : v->Width;
  for (size_t r = 0; r < rows; ++r) {
    int c = counts[r];
    if (!c) continue;
    int32_t* t = &cols[r * kSpanToggles];
    for (int i = 1; i < c; ++i)
      for (int k = i; k > 0 && t[k - 1] > t[k]; --k) std::swap(t[k - 1], t[k]);
    uint32_t* row = reinterpret_cast<uint32_t*>(pic.Top - static_cast<i64>(v->Top + r) * pic.Step);
    // Toggles at 12, 3 and 20 give columns 3 to 11 and 20 to the end. The last one stays unpaired
    // when its partner lay beyond the right edge and was dropped; two equal columns give an empty
    // run.
    for (int i = 0; i < c; i += 2) {
      i64 from = t[i], to = std::min<i64>(i + 1 < c ? t[i + 1] : end, end);
      if (to > from) run(row + from, static_cast<int>(to - from));
    }
  }
  return true;
}
}  // namespace

int SquareSpans(TPaintMetric* metric, SQUAREVISUAL* v, const POLYDATAEX* data, uint32_t colour) {
  return Spans(metric, v, data, [colour](uint32_t* p, int n) { std::fill_n(p, n, colour); }) ? 1 : 0;
}

// Returns 0 when the caller must use the mask instead; missing or fully inactive glass gives 1, as
// there is nothing to draw.
int SquareGlassSpans(TPaintMetric* metric, SQUAREVISUAL* v, const POLYDATAEX* data, const IMGPOLYGONGLASS* glass,
                     int alpha) {
  if (!glass) return 1;
  if (glass->Transparency <= 0) return 1;
  GlassTable table(*glass, alpha);
  return Spans(metric, v, data, [&table](uint32_t* p, int n) {
           for (int i = 0; i < n; ++i) p[i] = table.Apply(p[i]);
         })
             ? 1
             : 0;
}

// A fixed colour, or data without Semantic, keeps the given colour. Otherwise 31002 wins over
// 31013, which is asked for only with orTone.
uint32_t SignColour(const POLYDATAEX* data, uint32_t colour, bool orTone) {
  if (!data || !data->Semantic || (data->Flags & POLYDATA_FIXEDCOLOR)) return colour;
  uint32_t v = 0;
  if (SemanticColour(data, 31002, &v)) return v;
  if (orTone && SemanticColour(data, 31013, &v)) return v;
  return colour;
}

namespace {
void FillAndOutline(TPaintMetric* metric, const POLYDATAEX* data, uint32_t pixel) {
  SQUAREVISUAL v;
  if (!ScreenSquareVisual(metric, &v)) return;
  if (!SquareSpans(metric, &v, data, pixel)) {
    SquareImage(&v, data);
    SquareVisual(metric, &v, pixel);
  }
  // The parity rule leaves out some border pixels, such as a rectangle's top row and right column,
  // so the outline is drawn after the fill in the same pixel value.
  IMGLINE outline{pixel, 0};
  ImageThickLine(metric, data, &outline, 1.0f);
}
}  // namespace

int MetSquare(TPaintMetric* metric, const POLYDATAEX* data, const IMGSQUARE* square, float scale) {
  if (!metric || !data || !square || square->Color == kNoColour) return 0;
  uint32_t colour = SignColour(data, square->Color, true);
  // The glass gets the colour as it is, before GetScreenColor; only the opaque fill converts it
  // here.
  if (metric->GetTransparent() <= 99) {
    IMGPOLYGONGLASS glass{colour, 0, 0, metric->GetTransparent()};
    return MetPolygonGlass(metric, data, &glass, scale);
  }
  FillAndOutline(metric, data, metric->GetScreenColor(colour));
  return 1;
}

int MetSquare2(TPaintMetric* metric, const POLYDATAEX* data, const COLORREF* colour, float) {
  if (!metric || !data || !colour || *colour == kNoColour) return 0;
  uint32_t c = *colour;
  // Swaps the lowest and the third byte: 0x00123456 becomes 0x00563412.
  FillAndOutline(metric, data, (c & 0xFF00FF00u) | ((c & 0xFF) << 16) | ((c >> 16) & 0xFF));
  return 1;
}

int RealMaxSideLength(const DRAWPOINT* p, const DRAWPOINT* q, float* ratio) {
  if (!p || !q) return 0;
  i64 ax = std::llabs(static_cast<i64>(q->X) - p->X), ay = std::llabs(static_cast<i64>(q->Y) - p->Y);
  // The longer side counts its pixels with both ends, so it is at least 1 and the division below
  // cannot be by zero. From (0, 0) to (30, 40), major = 41 and minor = 30 give length 50 and ratio
  // 0.82.
  double major = static_cast<double>(ax > ay ? ax + 1 : ay + 1);
  double minor = static_cast<double>(ax > ay ? ay : ax);
  double l = std::trunc(std::sqrt(major * major + minor * minor));
  if (ratio) *ratio = static_cast<float>(major / l);
  return static_cast<int>(std::min(l, 2147483647.0));
}

}  // namespace kst
