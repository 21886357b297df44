/*
 * Fills areas with a repeated 32 x 32 bit mark, as pixels on the screen and as pen strokes on
 * devices. The screen functions let SquareImage build the area's mask, align the pattern with
 * SquareMarkMaske and combine both word by word in a brush. The device path goes through
 * XFillSquare, which moves a copy of the polygon onto a cell grid, draws the whole mark in the
 * inside cells and then a cut mark in the outline cells. Both passes share one cell mask, so their
 * order matters.
 */
#include "render/kst_square_mark.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "render/kst_area_fill.h"
#include "render/kst_gdi_wrappers.h"
#include "render/kst_glass.h"
#include "render/kst_line_signs.h"
#include "render/kst_line_walker.h"
#include "render/kst_marks.h"
#include "render/kst_paint_metric.h"
#include "render/kst_square_cells.h"

namespace kst {

namespace {

using i64 = int64_t;

// As the background colour of a square mark this means no background: MetSquareMark then also
// leaves out the outline.
constexpr uint32_t kNoColour = 0xFFFFFFFFu;
constexpr uint32_t kLightGrey = 0xCFCFCF;

// The result lies in 0 .. p - 1 for negative a too, given p > 0: Mod(-5, 32) is 27, where a % p
// gives -5.
inline i64 Mod(i64 a, i64 p) {
  const i64 r = a % p;
  return r < 0 ? r + p : r;
}
inline i64 FloorDiv(i64 a, i64 b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
// A shift by 32 is undefined for a 32-bit value, so s = 0 is handled apart; s must stay within 0
// .. 31.
inline uint32_t RotateRight(uint32_t v, int s) { return s ? (v >> s) | (v << (32 - s)) : v; }
inline uint32_t BigEndian32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}
inline int32_t Hold(i64 v) { return static_cast<int32_t>(std::clamp<i64>(v, INT32_MIN, INT32_MAX)); }

bool Usable(const SQUAREVISUAL* v) { return v && v->RowStart && v->Words > 0 && v->Rows > 0; }

// Calls put(pixel of bit 0, mask word, pattern word) for every used word.
template <class Put>
void ForEachMaskWord(TPaintMetric* metric, const SQUAREVISUAL* v, const uint32_t rows[32], Put&& put) {
  PictureView pic;
  if (!Usable(v) || !ScreenPicture(metric, &pic)) return;
  for (int32_t r = 0; r < v->Rows; ++r) {
    // The pattern row counts from the frame's top, not the mask's, so the pattern keeps its place
    // on the object when the mask starts further down. With Top 40, FrameTop 30 and r = 0, row 10
    // is used.
    const uint32_t pattern = rows[Mod(static_cast<i64>(v->Top) + r - v->FrameTop, 32)];
    const auto* m = reinterpret_cast<const uint32_t*>(v->RowStart - static_cast<i64>(r) * v->RowStep);
    uint32_t* px = reinterpret_cast<uint32_t*>(pic.Top - static_cast<i64>(v->Top + r) * pic.Step) + v->Left;
    for (int32_t w = 0; w < v->Words; ++w) {
      uint32_t bits = m[w];
      // The last word may reach past the mask's right edge; LastMask drops those bits before
      // pixels are written.
      if (w == v->Words - 1) bits &= v->LastMask;
      // Bit 31 is the leftmost pixel of a word, so bit 0 belongs to the pixel 31 further right.
      // PutBits walks back from there.
      if (bits) put(px + 32 * w + 31, bits, pattern);
    }
  }
}

inline void PutBits(uint32_t* pixel, uint32_t bits, uint32_t colour) {
  // Takes the lowest set bit and clears it, so the loop runs once per set bit: bits 0b101 write
  // pixel[0] and pixel[-2].
  while (bits) {
    pixel[-__builtin_ctz(bits)] = colour;
    bits &= bits - 1;
  }
}

// The one-pixel outline of an area in a sign colour: opaque, or glass on a
// translucent map.
void Outline(TPaintMetric* metric, const POLYDATAEX* data, uint32_t colour) {
  const int transparent = metric->GetTransparent();
  if (transparent > 99) {
    IMGLINE line{metric->GetScreenColor(colour), 0};
    ImageThickLine(metric, data, &line, 1.0f);
  } else {
    IMGLINEGLASS glass{colour, 0, 0, 0, transparent};
    MetThickLineGlass(metric, data, &glass, 1.0f);
  }
}

}  // namespace

// Without a visual, parameters or a pattern the rows stay zero, which the brushes treat as no mark
// bits at all.
void SquareMarkMaske(const SQUAREVISUAL* v, const SQMARKPARM* parm, uint32_t rows[32]) {
  if (!rows) return;
  std::fill_n(rows, 32, 0u);
  if (!v || !parm || !parm->Pattern) return;
  const uint8_t* bits = parm->Pattern + 4;
  if (parm->Pattern[1] == 16) {
    const int s = static_cast<int>(Mod(v->FrameLeft, 16));
    for (int k = 0; k < 16; ++k) {
      const uint32_t half = (uint32_t{bits[2 * k]} << 8) | bits[2 * k + 1];
      // The doubled half has a period of 16 columns, so a shift by FrameLeft mod 16 is enough, and
      // rows k and k + 16 are the same.
      rows[k] = rows[k + 16] = RotateRight((half << 16) | half, s);
    }
    return;
  }
  const int s = static_cast<int>(Mod(v->FrameLeft, 32));
  // With FrameLeft 37 the shift is 5: pattern column 0 moves from bit 31 to bit 26, the sixth
  // pixel of a mask word.
  for (int k = 0; k < 32; ++k) rows[k] = RotateRight(BigEndian32(bits + 4 * k), s);
}

void SquareBrushVisual(TPaintMetric* metric, SQUAREVISUAL* v, const SQMARKPARM* parm, const uint32_t rows[32]) {
  if (!parm || !rows) return;
  const uint32_t mark = parm->MarkColor, fill = parm->FillColor;
  ForEachMaskWord(metric, v, rows, [mark, fill](uint32_t* p, uint32_t bits, uint32_t pattern) {
    // The two bit sets are disjoint and together make up the mask word, so no masked pixel is
    // written twice or left out.
    PutBits(p, bits & pattern, mark);
    PutBits(p, bits & ~pattern, fill);
  });
}

void IceSquareBrushVisual(TPaintMetric* metric, SQUAREVISUAL* v, const SQMARKPARM* parm, const uint32_t rows[32]) {
  if (!parm || !rows) return;
  const uint32_t mark = parm->MarkColor;
  ForEachMaskWord(metric, v, rows,
                  [mark](uint32_t* p, uint32_t bits, uint32_t pattern) { PutBits(p, bits & pattern, mark); });
}

int MetSquareMark(TPaintMetric* metric, const POLYDATAEX* data, const IMGSQUAREMARK* square, float) {
  if (!metric || !data || !square) return 0;
  SQUAREVISUAL v;
  if (!ScreenSquareVisual(metric, &v)) return 0;
  SquareImage(&v, data);
  if (!Usable(&v)) return 0;
  // The head's second byte, 32, makes SquareMarkMaske read 32 rows of 4 bytes.
  uint8_t pattern[4 + 128] = {0, 32, 0, 0};
  std::memcpy(pattern + 4, square->Mark.Bits, 128);
  SQMARKPARM parm{metric->GetScreenColor(square->Color), metric->GetScreenColor(square->Mark.Color), pattern};
  uint32_t rows[32];
  SquareMarkMaske(&v, &parm, rows);
  if (square->Color == kNoColour) {
    IceSquareBrushVisual(metric, &v, &parm, rows);
    return 1;
  }
  SquareBrushVisual(metric, &v, &parm, rows);
  // Drawn after the fill, so that the outline lies over the pattern at the area's edge.
  Outline(metric, data, square->Color);
  return 1;
}

bool MultiSquareMarkFits(const char* parameters, size_t length) {
  return MultiMarkFits(parameters, length, sizeof(IMGMULTISQUAREMARK));
}

int MetMultiSquareMark(TPaintMetric* metric, const POLYDATAEX* data, const char* record, float) {
  if (!metric || !data || !record) return 0;
  const auto* mark = reinterpret_cast<const IMGMULTIMARK*>(record + sizeof(IMGMULTISQUAREMARK));
  // A Length of -1 marks a record without a drawable multi-mark; the test comes before any layer
  // is read.
  if (mark->Length == -1) return 0;
  SQUAREVISUAL v;
  if (!ScreenSquareVisual(metric, &v)) return 0;
  SquareImage(&v, data);
  if (!Usable(&v)) return 0;
  const int layers = MultiMarkLayers(mark);
  uint8_t pattern[4 + 128] = {0, 32, 0, 0};
  // The area's mask is built once and serves all layers. Where set bits of two layers meet, the
  // later layer's colour stays; the fill colour 0 is never painted by this brush.
  for (int i = 0; i < layers; ++i) {
    const IMGMARKLAYER* layer = MultiMarkLayer(mark, i);
    std::memcpy(pattern + 4, layer->Bits, 128);
    SQMARKPARM parm{0, metric->GetScreenColor(layer->Color), pattern};
    uint32_t rows[32];
    SquareMarkMaske(&v, &parm, rows);
    IceSquareBrushVisual(metric, &v, &parm, rows);
  }
  return 1;
}

// ---- The device tiler ------------------------------------------------------

namespace {

// Fill state of one tiling: the cell grid in moved coordinates (the
// polygon moved by MoveX, MoveY so that its frame's corner falls on the
// arrangement period), the window of cells on the device page, its cell
// mask and the strokes of the whole mark.
class XFillSquare : public TSquareCells {
 public:
  // The mark is copied because Run raises its size to the minimum.
  XFillSquare(TPaintMetric* metric, const IMGSQUAREMARK* square) : metric_(metric), square_(*square) {}

  void Run(const POLYDATAEX* data, uint8_t* patternOut);

 private:
  // Cell window and mask; false when no cell of the frame lies on the page.
  bool ScaleDetermine();
  bool Selected(i64 col, i64 row) const;
  void FillSquareMark();
  void FillSquareMarkLine();
  // The pattern's part over the area, for the cell (col, row) of the window.
  void BuildCutMark(i64 col, i64 row, uint8_t cut[128]);
  void DrawStrokes(const StrokeBuffer& source, i64 col, i64 row);

  TPaintMetric* metric_;
  IMGSQUAREMARK square_;
  // Points to the moved points in Run's thread-local vector, valid while Run is working.
  std::vector<DRAWPOINT>* points_ = nullptr;
  double cell_ = 1;  // device pixels per pattern cell
  // whole_ is built once per run, cutStrokes_ anew for a partly covered cell, and work_ takes the
  // scaled copy that is drawn.
  StrokeBuffer whole_, work_, cutStrokes_;
  uint8_t lastCut_[128] = {};
  bool cutBuilt_ = false;
};

// Arrangement 0 or 0xFFFF takes all cells. Otherwise the cells alternate like a chessboard,
// counted from the frame's corner cell: 0x5A5A takes those with an odd sum, leaving out the corner
// cell, and other values take the even ones.
bool XFillSquare::Selected(i64 col, i64 row) const {
  const uint16_t a = square_.Arrangement;
  if (a == 0xFFFF || a == 0) return true;
  return ((col + row + parity_) & 1) == (a == 0x5A5A ? 1 : 0);
}

bool XFillSquare::ScaleDetermine() {
  HDC dc = metric_->GetCurrentDC();
  i64 width = dc ? GetDeviceCaps(dc, kHorzRes) : 0, height = dc ? GetDeviceCaps(dc, kVertRes) : 0;
  POINT origin{0, 0};
  if (dc) GetViewportOrgEx(dc, &origin);
  // A device without a page size is taken as a large page, so that no
  // frame makes the tiling endless.
  constexpr i64 kNoPage = 16384;
  width = width > 0 ? width : kNoPage;
  height = height > 0 ? height : kNoPage;
  // The page's logical columns -origin.x .. width - origin.x - 1, moved.
  thread_local std::vector<uint32_t> mask;
  // cells_ keeps pointing into mask after this returns, so the vector must outlive the call. No
  // cell limit is passed, since the page size bounds the window.
  return SetCellWindow(moveX_ - origin.x, moveY_ - origin.y, width, height, mask, 0);
}

void XFillSquare::DrawStrokes(const StrokeBuffer& source, i64 col, i64 row) {
  if (source.Data.Count < 1) return;
  work_.Data.Count = source.Data.Count;
  std::copy_n(source.Counts, source.Data.Count, work_.Counts);
  const double c = cell_;
  // For c = 10 the offsets are 10 - 5 = 5 to the right and -5 vertically; at one pixel per pattern
  // cell or less there is no offset.
  const double ax = c > 1 ? c - std::trunc(0.5 * c) : 0.0, ay = c > 1 ? -std::trunc(0.5 * c) : 0.0;
  // Marks are placed on the same cell step as the grid that selects them.
  const double x0 = static_cast<double>(col * colStep_) + ax - static_cast<double>(moveX_);
  // Subtracting the move leads from grid coordinates back to the caller's, in which the strokes
  // are drawn.
  const double y0 = static_cast<double>(row * rowStep_) + ay - static_cast<double>(moveY_);
  ScaleVectorMark(source.Points, &work_.Data, c, x0, y0);
  // With c = 10 the pen is 10 pixels wide for thick strokes, else 5. The cap keeps the conversion
  // to int in range.
  const double thick = square_.ThickStroke ? c : 0.5 * c;
  VisualVectorMark(metric_, &work_.Data, square_.Mark.Color, static_cast<int>(std::min(thick, 1.0e6)));
}

// Expects the outline cells to be cleared already, as it draws the full mark without cutting.
// CellSet takes indices within the window, while Selected and DrawStrokes take grid indices.
void XFillSquare::FillSquareMark() {
  for (i64 r = 0; r < rows_; ++r)
    for (i64 k = 0; k < cols_; ++k)
      if (CellSet(k, r) && Selected(firstCol_ + k, firstRow_ + r)) DrawStrokes(whole_, firstCol_ + k, firstRow_ + r);
}

void XFillSquare::BuildCutMark(i64 col, i64 row, uint8_t cut[128]) {
  // The polygon at 1 / c into a 32 x 32 window over the cell's mark.
  uint32_t window[32] = {};
  thread_local std::vector<DRAWPOINT> scaled;
  scaled.resize(points_->size());
  const double f = 1.0 / cell_;
  // One pattern cell becomes one pixel, with the mark's corner at 0, 0. With cell_ 10, colStep_
  // 400 and col 2, ox is 80, and a point at x = 1000 falls on window column 20.
  const i64 ox = static_cast<i64>(std::floor(static_cast<double>(col * colStep_) * f));
  const i64 oy = static_cast<i64>(std::floor(static_cast<double>(row * rowStep_) * f));
  auto sx = [&](i64 x) { return Hold(static_cast<i64>(std::floor(static_cast<double>(x) * f)) - ox); };
  auto sy = [&](i64 y) { return Hold(static_cast<i64>(std::floor(static_cast<double>(y) * f)) - oy); };
  for (size_t i = 0; i < scaled.size(); ++i) scaled[i] = DRAWPOINT{sx((*points_)[i].X), sy((*points_)[i].Y)};
  POLYDATAEX d = moved_;
  d.Points = scaled.data();
  d.Border = FRAME{sx(moved_.Border.X1), sy(moved_.Border.Y1), sx(moved_.Border.X2), sy(moved_.Border.Y2)};
  SQUAREVISUAL v{};
  v.Bits = reinterpret_cast<uint8_t*>(window);
  v.RowStep = -4;
  v.Width = 32, v.Height = 32;
  SquareImage(&v, &d);
  for (int r = 0; r < 32; ++r) {
    // Pattern bits survive where the polygon covers them. Writing them back high byte first keeps
    // the byte order of Mark.Bits, which the caller's memcmp relies on.
    const uint32_t w = window[r] & BigEndian32(square_.Mark.Bits + 4 * r);
    cut[4 * r] = static_cast<uint8_t>(w >> 24), cut[4 * r + 1] = static_cast<uint8_t>(w >> 16);
    cut[4 * r + 2] = static_cast<uint8_t>(w >> 8), cut[4 * r + 3] = static_cast<uint8_t>(w);
  }
}

void XFillSquare::FillSquareMarkLine() {
  for (i64 r = 0; r < rows_; ++r)
    for (i64 k = 0; k < cols_; ++k) {
      const i64 col = firstCol_ + k, row = firstRow_ + r;
      if (!CellSet(k, r) || !Selected(col, row)) continue;
      uint8_t cut[128];
      BuildCutMark(col, row, cut);
      std::memcpy(lastCut_, cut, sizeof(cut));
      cutBuilt_ = true;
      // An outline cell can still hold its mark completely, for example when the outline crosses
      // just the gap between marks; the prepared strokes are then reused.
      const bool whole = std::memcmp(cut, square_.Mark.Bits, sizeof(cut)) == 0;
      if (whole) {
        DrawStrokes(whole_, col, row);
      } else if (square_.WholeOnly != 1) {
        BuildVectorMark(&cutStrokes_.Data, cut);
        DrawStrokes(cutStrokes_, col, row);
      }
    }
}

void XFillSquare::Run(const POLYDATAEX* data, uint8_t* patternOut) {
  // The minimum of 2 keeps cell_ above zero, as BuildCutMark divides by it, and the steps are
  // never smaller than the mark, so neighbouring marks do not overlap their squares.
  square_.Mark.Size = std::max<int32_t>(square_.Mark.Size, 2);
  colStep_ = std::max<i64>(square_.Mark.PosH, square_.Mark.Size);
  rowStep_ = std::max<i64>(square_.Mark.PosV, square_.Mark.Size);
  cell_ = square_.Mark.Size / 32.0;
  const uint16_t a = square_.Arrangement;
  const i64 period = a == 0x5A5A || a == 0xA5A5 ? 2 : 4;
  const FRAME& b = data->Border;
  // Moves the frame's left edge to a multiple of the period. With X1 = 130, colStep_ = 100 and
  // period 2, the move is 70 and the edge lands on 200, the start of column 2. The pattern thus
  // follows the object.
  moveX_ = Mod(-static_cast<i64>(b.X1), period * colStep_);
  moveY_ = Mod(-static_cast<i64>(b.Y1), period * rowStep_);
  // The move is made on a copy: the caller's points stay as given.
  thread_local std::vector<DRAWPOINT> points;
  thread_local std::vector<int32_t> counts;
  points.clear(), counts.clear();
  ForEachPart(data, [&](const DRAWPOINT* p, int32_t n) {
    counts.push_back(n);
    for (int32_t i = 0; i < n; ++i) points.push_back(DRAWPOINT{Hold(p[i].X + moveX_), Hold(p[i].Y + moveY_)});
  });
  if (counts.empty()) return;
  points_ = &points;
  moved_ = *data;
  // The parts now stand one after another in a single point array with their own counts, so the
  // flag for the other layout has to go.
  moved_.Flags &= static_cast<uint8_t>(~POLYDATA_MULTIPOLYGON);
  moved_.Points = points.data();
  moved_.PolyCounts = counts.data();
  moved_.Count = static_cast<int32_t>(counts.size());
  moved_.Border = FRAME{Hold(b.X1 + moveX_), Hold(b.Y1 + moveY_), Hold(b.X2 + moveX_), Hold(b.Y2 + moveY_)};
  parity_ = static_cast<int>((FloorDiv(moved_.Border.X1, colStep_) + FloorDiv(moved_.Border.Y1, rowStep_)) & 1);
  if (!ScaleDetermine()) return;
  BuildVectorMark(&whole_.Data, square_.Mark.Bits);
  // Inside cells: the polygon's cells less the band along its outline.
  ScaleSquareImage(*points_);
  // Removing the outline cells here leaves them to the second pass; otherwise they would get an
  // uncut mark as well.
  Band(false);
  FillSquareMark();
  // Outline cells: the band alone.
  ClearCells();
  // The mask is reused, so this must follow FillSquareMark, which still reads the inside cells.
  Band(true);
  FillSquareMarkLine();
  // When no outline cell was cut, the caller's buffer keeps its contents.
  if (patternOut && cutBuilt_) std::memcpy(patternOut, lastCut_, sizeof(lastCut_));
}

}  // namespace

void DeviceSquareMark(TPaintMetric* metric, const POLYDATAEX* data, const IMGSQUAREMARK* square, uint8_t* pattern) {
  if (!metric || !data || !square || !data->Points || !data->PolyCounts || data->Count < 1) return;
  XFillSquare fill(metric, square);
  fill.Run(data, pattern);
}

int pmetMultiSquareMark(TPaintMetric* metric, const POLYDATAEX* data, const char* record, float) {
  if (!metric || !data || !record) return 0;
  IMGMULTISQUAREMARK head;
  std::memcpy(&head, record, sizeof(head));
  const auto* mark = reinterpret_cast<const IMGMULTIMARK*>(record + sizeof(IMGMULTISQUAREMARK));
  if (mark->Length == -1) return 0;
  const int layers = MultiMarkLayers(mark);
  if (layers < 1) return 0;
  const double f = metric->GetDeviceFactorX();
  // Converts micrometres to device pixels, rounding positive values to the nearest: 8000 at 0.02
  // pixels per micrometre gives 160. The clamp comes before the cast, because converting a double
  // out of range is undefined.
  auto device = [f](double micrometres) { return Hold(static_cast<i64>(std::clamp(micrometres * f + 0.5, -2.0e9, 2.0e9))); };
  IMGSQUAREMARK square{};
  square.Color = kNoColour;
  square.Arrangement = head.Arrangement;
  square.WholeOnly = head.WholeOnly;
  square.ThickStroke = head.ThickStroke;
  // Sizes up to 32 are not taken as micrometres but replaced by 8000, a mark of 8 millimetres.
  square.Mark.Size = device(mark->Size <= 32 ? 8000.0 : static_cast<double>(mark->Size));
  square.Mark.PosV = device(mark->PosV);
  square.Mark.PosH = device(mark->PosH);
  uint8_t all[128] = {};
  for (int i = 0; i < layers; ++i)
    for (int k = 0; k < 128; ++k) all[k] |= MultiMarkLayer(mark, i)->Bits[k];
  const int transparent = metric->GetTransparent();
  HDC dc = metric->GetCurrentDC();
  // This mode ANDs the pen with what is already on the device, so the ground shows through the
  // strokes.
  if (transparent <= 99) xwSetROPMode(dc, kR2MaskPen);
  for (int i = 0; i < layers; ++i) {
    const IMGMARKLAYER* layer = MultiMarkLayer(mark, i);
    uint32_t colour = metric->GetPrintColor(layer->Color);
    if (transparent <= 99) {
      // Each layer over the light grey alone, never over the layer before.
      uint32_t mixed = kLightGrey;
      IMGPOLYGONGLASS glass{colour, 0, 0, transparent};
      PrepareColor(&mixed, &glass, 0);
      // The high byte is cleared so that the value is a plain RGB COLORREF.
      colour = mixed & 0xFFFFFFu;
    }
    square.Mark.Color = colour;
    std::memcpy(square.Mark.Bits, layer->Bits, 128);
    uint8_t buffer[128];
    std::memcpy(buffer, all, sizeof(buffer));
    DeviceSquareMark(metric, data, &square, buffer);
  }
  // Sets the copy mode outright, not the mode found on entry, so later drawing replaces pixels
  // again.
  if (transparent <= 99) xwSetROPMode(dc, kR2CopyPen);
  return 1;
}

}  // namespace kst
