// Drawing the document's point matrices: the blocks walked on the calling
// thread as for layer matrices, each block either coloured element by
// element from the grid's code numbers (dense models) or drawn point by
// point as 4 x 4 squares from the point blocks it holds (sparse models),
// optionally outlined in white; everything lands in the picture given.
// Also the painter the document installs for its point-matrix chain
// (MatrixPaintAccess showMtd).
#include "document/kst_mtdshow.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "document/kst_doclist.h"
#include "document/kst_kestrum.h"
#include "document/kst_mapcontrol.h"
#include "document/kst_mtlshow.h"
#include "document/kst_mtrshow.h"
#include "matrix/kst_mtd.h"
#include "matrix/kst_mtlchain.h"
#include "raster/kst_rmfchain.h"
#include "render/kst_gdi_wrappers.h"
#include "render/kst_layer_paint.h"
#include "render/kst_paint_control.h"

namespace kst {

namespace {

// The error of a matrix without its code table or layer header.
constexpr int kNoTable = 60001;
constexpr COLORREF kWhite = 0xFFFFFF;


inline int64_t Pixel(double v) { return int64_t(std::trunc(std::clamp(v, -1e12, 1e12))); }

struct CodeLook {
  COLORREF colour = 0;
  bool byHeight = false;
};

// What the block painter of one point matrix reads besides the block
// walk's view: the model, its codes and colours, the view's plane-to-
// picture mapping (a plane point (X, Y) lies on picture row T - X x px and
// column Y x py - L) and the visible frame in metres.
struct MTDSHOWVIEW : MTRSHOWVIEW {
  TMtd* Mtd = nullptr;
  double loM = 0, hiM = 0;  // the colour range in metres
  int32_t Codes = 0;      // codes counted by the layer header
  bool CodeTable = false;
  std::vector<CodeLook> Code;
  COLORREF Palette[256] = {};  // the height palette's colours (Count of them)
  // Grid elements: the height's and the code's widths and places.
  int32_t HeightWidth = 0, CodeWidth = 0, Element = 0;
  bool Dense = false;
  bool Outline = false;
  HDC Dc = 0;  // the paint context's, for outlines of its own picture
  bool Own = true;
  double px = 0, py = 0, mx = 0, my = 0, T = 0, L = 0;
  DFRAME met{};
  // The model's placement: element side, south-west corner, north edge.
  double Side = 0, South = 0, West = 0, North = 0, Base = 0;
  int32_t Format = 0, Record = 16;
};

// The colour a code gives a height (metres): false when the pixel or point
// is left alone.
bool ColourOf(const MTDSHOWVIEW& v, int64_t code, bool hasHeight, double height, COLORREF& colour) {
  if (code < 0 || code >= v.Codes) return false;
  if (!v.CodeTable) {
    v.Mtd->Error(kNoTable);
    colour = 0;
    return true;
  }
  const CodeLook& look = v.Code[size_t(code)];
  if (!look.byHeight) {
    colour = look.colour;
    return true;
  }
  if (!hasHeight || v.Count < 1 || !(height >= v.loM && height <= v.hiM)) return false;
  const double i = std::min(double(v.Count - 1), std::trunc((height - v.loM) * v.Count / (v.hiM - v.loM)));
  if (!(i >= 0)) return false;
  colour = v.Palette[int(i) & 0xFF];
  return true;
}

inline void Put(uint8_t* p, COLORREF c) {
  p[0] = uint8_t(c >> 16), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c);
}

// A value of `width` bytes: 4 signed, 2 and 1 without sign with all ones
// read as -1 (an empty thickness).
int64_t CodeAt(const char* e, int width) {
  if (width == 4) {
    int32_t v;
    std::memcpy(&v, e, 4);
    return v;
  }
  if (width == 2) {
    uint16_t v;
    std::memcpy(&v, e, 2);
    return v == 0xFFFF ? -1 : int64_t(v);
  }
  const uint8_t v = uint8_t(*e);
  return v == 0xFF ? -1 : int64_t(v);
}

int64_t HeightAt(const char* e, int width) {
  if (width == 4) {
    int32_t v;
    std::memcpy(&v, e, 4);
    return v;
  }
  int16_t v;
  std::memcpy(&v, e, 2);
  return v;
}

// Grid colouring of the current block.
void ShowBlockDotsDib(MTRSHOWSTATE& s, const MTDSHOWVIEW& v, const char* block) {
  if (!(v.hiM - v.loM > 0) || v.Element <= 0) return;
  const DIBCONTEXT& t = *s.Target;
  if (t.Bytes < 3) return;
  MTRBLOCKWINDOW win;
  if (!MtrBlockWindow(s, win)) return;
  const TMtd& m = *v.Mtd;
  const double toMetre = m.HeightUnitToMeter(1.0);
  for (int64_t x = win.xTop; x >= win.xBottom; --x) {
    const int e = MtrBlockRow(s, x);
    uint8_t* p = t.Top - (int64_t(v.Xmax) - x) * t.Stride + (win.yLeft - v.Ymin) * t.Bytes;
    const char* row = block + int64_t(e) * s.W * v.Element;
    for (size_t k = 0; k < win.columns.size(); ++k, p += t.Bytes) {
      const char* element = row + int64_t(win.columns[k]) * v.Element;
      const int64_t code = CodeAt(element + v.HeightWidth, v.CodeWidth);
      const bool hasHeight = v.HeightWidth != 0;
      const double height = hasHeight ? double(HeightAt(element, v.HeightWidth)) * toMetre : 0;
      COLORREF colour;
      if (ColourOf(v, code, hasHeight, height, colour)) Put(p, colour);
    }
  }
}

// The current block's square in metres and whether it meets the visible
// frame widened by `pixels` pixel sizes.
// A point record of a block: its place (metres), height and code, when
// the code is one of the matrix's, the place within `near` and the height
// within the shown range.
bool TakePoint(const MTDSHOWVIEW& v, const char* record, const DFRAME& near, double& X, double& Y, double& H,
               uint32_t& code) {
  int32_t xyz[3];
  std::memcpy(xyz, record, 12);
  std::memcpy(&code, record + 12, 4);
  if (int64_t(code) >= int64_t(v.Codes)) return false;
  X = xyz[0] * 0.001 + v.South;
  Y = xyz[1] * 0.001 + v.West;
  if (X < near.X1 || X > near.X2 || Y < near.Y1 || Y > near.Y2) return false;
  H = (xyz[2] + v.Base) * 0.001;
  return !(H > v.hiM || H < v.loM);
}

struct Square {
  double x1, y1, x2, y2;
};

Square BlockSquare(const MTRSHOWSTATE& s, const MTDSHOWVIEW& v) {
  const double S = v.BlockHeight * v.Side;
  return Square{v.North - (s.Row + 1) * S, v.West + s.Column * S, v.North - s.Row * S, v.West + (s.Column + 1) * S};
}

bool Meets(const MTDSHOWVIEW& v, const Square& q, double pixels) {
  const double dx = v.mx * pixels, dy = v.my * pixels;
  return !(q.x2 < v.met.X1 - dx || q.x1 > v.met.X2 + dx || q.y2 < v.met.Y1 - dy || q.y1 > v.met.Y2 + dy);
}

// The conditions shared by point squares and outlines.
bool PointsDrawable(const MTRSHOWSTATE& s, const MTDSHOWVIEW& v) {
  TMtd& m = *v.Mtd;
  return s.Row >= 0 && s.Column >= 0 && s.Row < v.BlockRows && s.Column < v.BlockColumns &&
         m.BlockMtdColumnCount() > 0 && v.BlockHeight >= 8 && v.Side > 0 && (v.Format == 0 || v.Format == 1) &&
         v.hiM > v.loM;
}

// The picture the points and outlines go to: its rows and width in pixels.
bool PictureSize(const DIBCONTEXT& t, int64_t& rows, int64_t& width) {
  if (!t.Top || t.Bytes < 3 || t.Bytes > 4 || t.Stride < t.Bytes || t.Rows <= 0) return false;
  rows = t.Rows;
  width = t.Stride / t.Bytes;
  if (t.Width > 0) width = std::min<int64_t>(width, t.Width);
  return width > 0;
}

// The 4 x 4 pixel square of a point whose pixel is (row0, col0), within
// the picture's rows and width.
void PutSquare(const DIBCONTEXT& t, int64_t rows, int64_t width, int64_t row0, int64_t col0, COLORREF colour) {
  for (int64_t r = std::max<int64_t>(row0 - 1, 0); r <= std::min(row0 + 2, rows - 1); ++r) {
    uint8_t* line = t.Top - r * t.Stride;
    for (int64_t c = std::max<int64_t>(col0 - 1, 0); c <= std::min(col0 + 2, width - 1); ++c)
      Put(line + c * t.Bytes, colour);
  }
}

// Point squares of the current block.
void ShowBlockDotsContour(MTRSHOWSTATE& s, const MTDSHOWVIEW& v) {
  TMtd& m = *v.Mtd;
  if (!m.BlockDescAdd() || !PointsDrawable(s, v)) return;
  const DIBCONTEXT& t = *s.Target;
  int64_t rows = 0, width = 0;
  if (!PictureSize(t, rows, width)) return;
  const Square block = BlockSquare(s, v);
  if (!Meets(v, block, 1)) return;
  const int side = v.BlockHeight / 8;
  const double sideMetres = side * v.Side;
  const int pointRows = m.BlockMtdStringCount(), pointColumns = m.BlockMtdColumnCount();
  // The point blocks under the element block: all of them, also when the
  // block side is no multiple of 8.
  const int64_t r0 = int64_t(s.Row) * v.BlockHeight / side, r1 = (int64_t(s.Row + 1) * v.BlockHeight - 1) / side;
  const int64_t c0 = int64_t(s.Column) * v.BlockHeight / side, c1 = (int64_t(s.Column + 1) * v.BlockHeight - 1) / side;
  const bool masked = s.Flag == 2 && !s.Mask.empty();
  const DFRAME near{v.met.X1 - 2 * v.mx, v.met.Y1 - 2 * v.my, v.met.X2 + 2 * v.mx, v.met.Y2 + 2 * v.my};
  for (int64_t pr = r0; pr <= r1 && pr < pointRows; ++pr)
    for (int64_t pc = c0; pc <= c1 && pc < pointColumns; ++pc) {
      int count = m.MtdBlockPointCount(int(pr), int(pc));
      if (count <= 0) continue;
      const Square q{v.North - (pr + 1) * sideMetres, v.West + pc * sideMetres, v.North - pr * sideMetres,
                     v.West + (pc + 1) * sideMetres};
      if (!Meets(v, q, 1)) continue;
      const char* data = m.GetBlockMtdAddress(int(pr), int(pc));
      if (!data) continue;
      const int room = m.CurrentBlockMtdSize(int(pr), int(pc)) / v.Record;
      count = std::min(count, room);
      for (int n = 0; n < count; ++n) {
        double X, Y, H;
        uint32_t code;
        if (!TakePoint(v, data + int64_t(n) * v.Record, near, X, Y, H, code)) continue;
        if (masked) {
          const int e = int(std::clamp(std::trunc((block.x2 - X) / v.Side), 0.0, double(s.H - 1)));
          const int c = int(std::clamp(std::trunc((Y - block.y1) / v.Side), 0.0, double(s.W - 1)));
          if (!MtrMaskBit(s, e, c)) continue;
        }
        COLORREF colour;
        if (!ColourOf(v, int64_t(code), true, H, colour)) continue;
        const int64_t row0 = Pixel(v.T - X * v.px), col0 = Pixel(Y * v.py - v.L);
        PutSquare(t, rows, width, row0, col0, colour);
      }
    }
}

// A white line of the picture from one pixel to another in the same row
// or column, the last one left out (as the device context draws it).
void WhiteLine(const DIBCONTEXT& t, int64_t rows, int64_t width, int64_t c1, int64_t r1, int64_t c2, int64_t r2) {
  int64_t from, to;  // along the line, both included
  const bool across = r1 == r2;
  const int64_t a = across ? c1 : r1, b = across ? c2 : r2;
  if (a == b) return;
  if (a < b) from = a, to = b - 1;
  else from = b + 1, to = a;
  const int64_t fixed = across ? r1 : c1, limit = across ? width : rows;
  if (fixed < 0 || fixed >= (across ? rows : width)) return;
  from = std::max<int64_t>(from, 0), to = std::min(to, limit - 1);
  for (int64_t k = from; k <= to; ++k) {
    const int64_t r = across ? fixed : k, c = across ? k : fixed;
    Put(t.Top - r * t.Stride + c * t.Bytes, kWhite);
  }
}

// The outline of the current block: west, north, south and east sides.
void ShowBlockDotsBorders(MTRSHOWSTATE& s, const MTDSHOWVIEW& v) {
  if (!PointsDrawable(s, v)) return;
  const Square q = BlockSquare(s, v);
  if (!Meets(v, q, 1)) return;
  // Corners rounded to the nearest pixel, as the block walk places block
  // edges.
  const auto pixel = [](double p) { return std::clamp<int64_t>(Pixel(std::round(p)), -1000000000, 1000000000); };
  const int64_t north = pixel(v.T - q.x2 * v.px), south = pixel(v.T - q.x1 * v.px);
  const int64_t west = pixel(q.y1 * v.py - v.L), east = pixel(q.y2 * v.py - v.L);
  const int64_t sides[4][4] = {{west, north, west, south}, {west, north, east, north}, {west, south, east, south},
                               {east, north, east, south}};
  if (v.Own) {
    if (!v.Dc) return;
    XDrawHandle pen = xwSelectPen(v.Dc, 1, kWhite);
    for (const auto& l : sides) xwDrawLine(v.Dc, int(l[0]), int(l[1]), int(l[2]), int(l[3]));
    xwUnSelectPen(v.Dc, pen);
    return;
  }
  int64_t rows = 0, width = 0;
  if (!PictureSize(*s.Target, rows, width)) return;
  for (const auto& l : sides) WhiteLine(*s.Target, rows, width, l[0], l[1], l[2], l[3]);
}


// The block walk's painter of a view made by ShowChainMtd: grid or
// squares by the model's density, then the outline on a screen picture.
void ShowBlockMtdDib(MTRSHOWSTATE& s, const char* block) {
  if (!block || !s.View || !s.Target || !s.Matrix) return;
  const auto& v = static_cast<const MTDSHOWVIEW&>(*s.View);
  if (!v.Mtd) return;
  if (v.Dense)
    ShowBlockDotsDib(s, v, block);
  else
    ShowBlockDotsContour(s, v);
  if (v.Outline) ShowBlockDotsBorders(s, v);
}

// The turned view. A grid takes, for each pixel, the element under its
// unturned position (as the turned height and layer matrices do); point
// squares stand unturned at the turned places of their points. No block
// flags, border mask or outlines, as in the other turned views.
void ShowTurnedMtd(TPaintControl& paint, const MTDSHOWVIEW& v, const DIBCONTEXT& t, const DFRAME& D) {
  int64_t rows = 0, width = 0;
  if (!PictureSize(t, rows, width) || !(v.hiM > v.loM)) return;
  TMtd& m = *v.Mtd;
  if (v.Dense) {
    if (v.Element <= 0) return;
    const double toMetre = m.HeightUnitToMeter(1.0);
    ForTurnedElements(paint, v, t, D, rows, width, m.Height(), m.Width(), [&](uint8_t* p, int row, int column) {
      const char* element = m.GetElement(row, column);
      if (!element) return;
      const int64_t code = CodeAt(element + v.HeightWidth, v.CodeWidth);
      const bool hasHeight = v.HeightWidth != 0;
      const double height = hasHeight ? double(HeightAt(element, v.HeightWidth)) * toMetre : 0;
      COLORREF colour;
      if (ColourOf(v, code, hasHeight, height, colour)) Put(p, colour);
    });
    return;
  }
  if (!m.BlockDescAdd() || m.BlockMtdColumnCount() <= 0 || v.BlockHeight < 8 || !(v.Side > 0) ||
      (v.Format != 0 && v.Format != 1))
    return;
  // The picture's frame in plane metres (the unturned frame around it),
  // widened by two pixels for the squares' reach.
  DFRAME pixels{double(v.Xmin), double(v.Ymin), double(v.Xmax), double(v.Ymax)};
  paint.InverseFrame(pixels, pixels);
  const DFRAME near{pixels.X1 * v.mx - 2 * v.mx, pixels.Y1 * v.my - 2 * v.my, pixels.X2 * v.mx + 2 * v.mx,
                    pixels.Y2 * v.my + 2 * v.my};
  const int side = v.BlockHeight / 8;
  const double sideMetres = side * v.Side;
  const int pointRows = m.BlockMtdStringCount(), pointColumns = m.BlockMtdColumnCount();
  const auto index = [](double value, int count) {
    return int64_t(std::clamp(std::floor(value), -1.0, double(count)));
  };
  const int64_t r0 = std::max<int64_t>(0, index((v.North - near.X2) / sideMetres, pointRows));
  const int64_t r1 = std::min<int64_t>(pointRows - 1, index((v.North - near.X1) / sideMetres, pointRows));
  const int64_t c0 = std::max<int64_t>(0, index((near.Y1 - v.West) / sideMetres, pointColumns));
  const int64_t c1 = std::min<int64_t>(pointColumns - 1, index((near.Y2 - v.West) / sideMetres, pointColumns));
  for (int64_t pr = r0; pr <= r1; ++pr)
    for (int64_t pc = c0; pc <= c1; ++pc) {
      int count = m.MtdBlockPointCount(int(pr), int(pc));
      if (count <= 0) continue;
      const char* data = m.GetBlockMtdAddress(int(pr), int(pc));
      if (!data) continue;
      count = std::min(count, m.CurrentBlockMtdSize(int(pr), int(pc)) / v.Record);
      for (int n = 0; n < count; ++n) {
        double X, Y, H;
        uint32_t code;
        if (!TakePoint(v, data + int64_t(n) * v.Record, near, X, Y, H, code)) continue;
        COLORREF colour;
        if (!ColourOf(v, int64_t(code), true, H, colour)) continue;
        DOUBLEPOINT in{X * v.px, Y * v.py}, out{};
        paint.Turn(in, out);
        const int64_t row0 = Pixel(v.T - out.X), col0 = Pixel(out.Y - v.L);
        PutSquare(t, rows, width, row0, col0, colour);
      }
    }
}

}  // namespace

int ShowChainMtd(TMapControl& doc, MTLCHAIN& item, DIBCONTEXT* target, TPaintControl& paint, DFRAME D, FRAME F,
                 int blockFlags) {
  if (item.Kind != 1) return 0;
  TMtd* m = MtlChainGetMtd(item);
  if (!m) return 0;
  const DIBCONTEXT own = OwnShowPicture(paint, false);
  const DIBCONTEXT& out = target ? *target : own;
  const TAdjustReader reading(*m);
  if (!out.Top || out.Stride <= 0 || out.Rows <= 0) return 1;

  auto view = std::make_unique<MTDSHOWVIEW>();
  MTDSHOWVIEW& v = *view;
  v.Layer = 1;
  v.BlockPainter = ShowBlockMtdDib;
  v.Mtd = m;
  v.rc = paint.HorPix2Elem(1.0);
  v.rr = paint.VerPix2Elem(1.0);
  v.pc = paint.HorElem2Pix(1.0);
  v.pr = paint.VerElem2Pix(1.0);
  if (!(v.rc > 0) || !(v.rr > 0) || !(v.pc > 0) || !(v.pr > 0) || !ShowFinite(v.rc) || !ShowFinite(v.rr) || !ShowFinite(v.pc) ||
      !ShowFinite(v.pr))
    return 1;
  v.subRow = paint.GetSubElementOffsetX();
  v.subColumn = paint.GetSubElementOffsetY();
  v.Xmin = paint.GetDrawPlaceBottom();
  v.Xmax = paint.GetDrawPlaceTop();
  v.Ymin = paint.GetDrawPlaceLeft();
  v.Ymax = paint.GetDrawPlaceRight();
  v.Bits = m->ElementSize();
  v.ElementBytes = m->ElementSize() / 8;
  v.BlockWidth = m->BlockWidth();
  v.BlockHeight = m->BlockHeight();
  v.BlockRows = m->BlockStringCount();
  v.BlockColumns = m->BlockColumnCount();
  v.CutWidth = int32_t(m->CutBlockWidth());
  v.CutHeight = int32_t(m->CutBlockHeight());
  if (v.BlockWidth <= 0 || v.BlockHeight <= 0 || v.BlockRows <= 0 || v.BlockColumns <= 0) return 1;
  if (v.CutWidth <= 0 || v.CutWidth > v.BlockWidth) v.CutWidth = v.BlockWidth;
  if (v.CutHeight <= 0 || v.CutHeight > v.BlockHeight) v.CutHeight = v.BlockHeight;
  v.PseudoCode = m->PseudoCode();

  // Colours: the code table and the height palette's own list.
  const TMtrPalette& palette = paint.GetMtrPalette();
  v.Count = std::min(palette.Count(), 256);
  for (int i = 0; i < v.Count; ++i) v.Palette[i] = palette.Colors().GetColor(i);
  const bool header = m->LayerHeader() != nullptr;
  if (!header) m->Error(kNoTable);
  v.Codes = header ? m->CodeCount() : 0;
  if (MTDCODEDESC* codes = m->CodeDesc(); codes && v.Codes > 0) {
    const int n = int(std::min<int64_t>(v.Codes, int64_t(m->CodeDescLength()) / int64_t(sizeof(MTDCODEDESC))));
    v.Codes = std::max(n, 0);
    v.CodeTable = true;
    v.Code.resize(size_t(v.Codes));
    for (int k = 0; k < v.Codes; ++k) v.Code[size_t(k)] = CodeLook{codes[k].CodeColor, codes[k].CodeFlag != 0};
  }
  // lo and hi in the matrix's units, then back in metres.
  const double loUnit = m->HeightMeterToUnit(doc.GetHeightMin()), hiUnit = m->HeightMeterToUnit(doc.GetHeightMax());
  v.lo = loUnit, v.hi = hiUnit;
  v.loM = m->HeightUnitToMeter(loUnit);
  v.hiM = m->HeightUnitToMeter(hiUnit);
  // The grid's element: the height first, then the code as the first layer
  // (the widths the layer header gives, never beyond the element).
  if (header) {
    v.HeightWidth = int32_t(m->HeightSizeBytes());
    v.CodeWidth = int32_t(m->LayerSizeBytes());
    v.Element = v.ElementBytes;
    const bool widths = (v.HeightWidth == 0 || v.HeightWidth == 2 || v.HeightWidth == 4) &&
                        (v.CodeWidth == 1 || v.CodeWidth == 2 || v.CodeWidth == 4) &&
                        v.HeightWidth + v.CodeWidth <= v.Element;
    if (!widths) v.Element = 0;
  }
  v.Format = header ? m->PointFormat() : 0;
  v.Record = v.Format == 1 ? int32_t(sizeof(MTDPOINTLAS)) : int32_t(sizeof(MTDPOINT));
  v.Side = m->MeterInElement();
  v.South = m->LocationX();
  v.West = m->LocationY();
  v.North = m->Height() * v.Side + v.South;
  v.Base = m->Minimum();
  // The view: pixels per metre, metres per pixel, the picture's origin and
  // the visible frame.
  v.px = paint.GetVerPixInMet();
  v.py = paint.GetHorPixInMet();
  v.mx = paint.GetVerMetInPix();
  v.my = paint.GetHorMetInPix();
  v.T = paint.GetDrawPlaceTop();
  v.L = paint.GetDrawPlaceLeft();
  if (!(v.px > 0) || !(v.py > 0) || !ShowFinite(v.px) || !ShowFinite(v.py) || !ShowFinite(v.mx) || !ShowFinite(v.my)) return 1;
  v.met = DFRAME{v.Xmin / v.px, v.Ymin / v.py, v.Xmax / v.px, v.Ymax / v.py};
  // More than one point in 4 x 4 pixels: the grid.
  v.Dense = m->ModelDensity() > 1.0 / (16 * v.mx * v.mx);
  v.Own = target == nullptr;
  v.Dc = paint.GetCurrentDC();
  v.Outline = paint.GetVisualType() == 2;
  if (blockFlags && m->BlockFlags()) {
    v.BlockFlags = m->BlockFlags();
    v.FlagCount = m->BlockCount();
  }
  SetMtlViewBorder(*m, v);
  if (paint.TurnIsActive()) {
    ShowTurnedMtd(paint, v, out, D);
    return 1;
  }

  MTRSHOWSTATE s;
  int size = 0;
  if (!SetStripeBlocks(s, v, D, F, size)) return 1;
  s.Paint = &paint;
  s.View = &v;
  s.Matrix = m;
  s.Target = &out;
  s.D = D;
  s.F = F;
  int first = size;
  s.Block = paint.GetRmfCommonBlockAddrFirst(first);
  s.BlockSize = first;
  if (m->CompressNumber() != 0) {
    int packed = size;
    s.Packed = paint.GetRmfCommonDecompressBlockAddr(packed);
    s.PackedSize = packed;
    if (!s.Packed) s.Block = nullptr;
  }
  if (s.Block) ShowMtrBlocksThread(&s);
  paint.ClearRmfCommonBlock();
  return s.Stopped ? -1 : 1;
}

int ShowMtdPlace(TMapControl& doc, MTLCHAIN* chain, int count, int pass, DIBCONTEXT* target, TPaintControl& paint) {
  int drawn = 0;
  MTLCHAIN* item = chain;
  for (int n = 1; item && n <= count; ++n, item = item->Next) {
    if (item->ViewOrder != pass || item->View == 0) continue;
    const double scale = paint.GetShowScale();
    const double low = item->ScaleBottom < 2 ? 0.0 : double(item->ScaleBottom);
    if (scale < low || scale > double(item->ScaleTop)) continue;
    TMtd* m = MtlChainGetMtd(*item);
    if (!m) continue;
    DFRAME D{};
    FRAME F{};
      if (!PrepareMtlLayer(*item, *m, paint, D, F)) continue;
    SetHeightPaletteDib(paint);
    const int result = ShowChainMtd(doc, *item, target, paint, D, F, 1);
    if (result == -1) return -1;
    if (result != 0) drawn = 1;
  }
  return drawn;
}

int ShowMtd(TMapControl& doc, MTLCHAIN* chain, int count, int number, TPaintControl& paint) {
  MTLCHAIN* item = chain;
  for (int n = 1; item && n <= count; ++n, item = item->Next) {
    if (number >= 1 && n != number) continue;
    if (number < 1 && item->View == 0) continue;
    TMtd* m = MtlChainGetMtd(*item);
    if (!m) return 0;
    DFRAME D{};
    FRAME F{};
    if (PrepareMtlLayer(*item, *m, paint, D, F)) {
      SetHeightPaletteDib(paint);
      if (ShowChainMtd(doc, *item, nullptr, paint, D, F, number == 0 ? 1 : 0) == -1) return -1;
    }
    if (number >= 1) break;
  }
  return 1;
}

namespace {

int PaintPointChain(void* chain, int count, int number, int place, TPaintControl& paint) {
  auto* first = static_cast<MTLCHAIN*>(chain);
  TKestrum* doc = Doc(reinterpret_cast<HMAP>(paint.GetOwner()));
  if (!first || count < 1 || !doc) return 0;
  if (place >= 0) return ShowMtdPlace(*doc, first, count, place, nullptr, paint);
  return ShowMtd(*doc, first, count, number, paint);
}

}  // namespace

void InstallMtdPaint() {
  MatrixPaintAccess access = MatrixPainters();
  access.showMtd = PaintPointChain;
  InstallMatrixPaintAccess(access);
}

}  // namespace kst
