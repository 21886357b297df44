// The raster import library ("PESTRIL64.DLL", the file libpestril64.so),
// loaded by the library at each use: the transformation of a raster into
// another coordinate system and the rebuilding of a raster file in place.
// It works over the library's own exported raster and coordinate classes.
// Its source ends in .cc so the platform folder's own library does not
// take it in.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "geodesy/kst_translate.h"
#include "raster/kst_rmf_format.h"
#include "raster/kst_rst.h"

namespace {

using kst::TRst;
using kst::TTranslate;

constexpr uint32_t kReadOnly = 0x80000000u;
constexpr int kResultChars = 1024;
// Target elements between two exactly transformed points; between them the
// source position is interpolated (the error stays far below an element).
constexpr int kGridStep = 16;

std::u16string Stem(const std::u16string& name) {
  const size_t slash = name.find_last_of(u"/\\");
  const size_t dot = name.find_last_of(u'.');
  return dot != std::u16string::npos && (slash == std::u16string::npos || dot > slash) ? name.substr(0, dot) : name;
}

size_t Length(const char16_t* text, size_t max) {
  size_t n = 0;
  while (n < max && text[n]) ++n;
  return n;
}

// One raster's plane placement: south-west corner, element sizes, rows.
struct Placement {
  double x1, y1, mx, my;
  int height, width;
  // Fractional source row and column of a plane point.
  void ToElement(double x, double y, double& row, double& column) const {
    row = (x1 + height * mx - x) / mx;
    column = (y - y1) / my;
  }
};

// The exact conversion of a target plane point into the source plane.
struct Conversion {
  TTranslate& target;
  TTranslate& source;
  void operator()(double x, double y, double& sx, double& sy) const {
    double b = 0, l = 0;
    target.XY2BL(x, y, b, l, source);
    source.BL2XY(b, l, sx, sy);
  }
};

// Writes the target raster block by block with nearest-neighbour values of
// the source.
class Reformer {
 public:
  Reformer(TRst& source, TRst& target, const Placement& from, const Placement& to, const Conversion& convert)
      : src_(source), dst_(target), from_(from), to_(to), convert_(convert) {}

  bool Run() {
    const int bits = src_.ElementSize();
    bytes_ = bits / 8;
    for (int br = 0; br < dst_.BlockStringCount(); ++br)
      for (int bc = 0; bc < dst_.BlockColumnCount(); ++bc)
        if (!Block(br, bc)) return false;
    return true;
  }

 private:
  // Source fractional row and column of the centres of target elements on
  // a grid over the block, interpolated bilinearly in between.
  bool Block(int br, int bc) {
    const int rows = dst_.CurrentBlockHeight(br), columns = dst_.CurrentBlockWidth(bc);
    const int row0 = br * dst_.BlockHeight(), column0 = bc * dst_.BlockWidth();
    // Grid lines every kGridStep elements, the last on the last element.
    const int gr = (rows - 1) / kGridStep + 2, gc = (columns - 1) / kGridStep + 2;
    grid_.resize(size_t(gr) * gc * 2);
    double minRow = 1e300, maxRow = -1e300, minColumn = 1e300, maxColumn = -1e300;
    for (int i = 0; i < gr; ++i)
      for (int j = 0; j < gc; ++j) {
        const double r = row0 + Line(i, rows) + 0.5;
        const double c = column0 + Line(j, columns) + 0.5;
        const double x = to_.x1 + (to_.height - r) * to_.mx, y = to_.y1 + c * to_.my;
        double sx = 0, sy = 0, sr = 0, sc = 0;
        convert_(x, y, sx, sy);
        from_.ToElement(sx, sy, sr, sc);
        if (!std::isfinite(sr) || !std::isfinite(sc)) sr = sc = -1e9;
        grid_[(size_t(i) * gc + j) * 2] = sr;
        grid_[(size_t(i) * gc + j) * 2 + 1] = sc;
        minRow = std::min(minRow, sr), maxRow = std::max(maxRow, sr);
        minColumn = std::min(minColumn, sc), maxColumn = std::max(maxColumn, sc);
      }
    block_.assign(size_t(rows) * columns * std::max(bytes_, 1), 0);

    // The source window the block reads, clipped to the image.
    const int firstRow = std::max(0, int(std::floor(minRow)) - 1);
    const int lastRow = std::min(from_.height - 1, int(std::floor(maxRow)) + 1);
    const int firstColumn = std::max(0, int(std::floor(minColumn)) - 1);
    const int lastColumn = std::min(from_.width - 1, int(std::floor(maxColumn)) + 1);
    const bool any = firstRow <= lastRow && firstColumn <= lastColumn;
    const int64_t window = any ? int64_t(lastRow - firstRow + 1) * (lastColumn - firstColumn + 1) : 0;
    const bool framed = bytes_ >= 1 && any && window <= int64_t(64) * rows * columns + 65536;
    const int windowWidth = framed ? lastColumn - firstColumn + 1 : 0;
    if (framed) {
      window_.resize(size_t(window) * bytes_);
      if (!src_.GetFrame(window_.data(), firstColumn, firstRow, windowWidth, lastRow - firstRow + 1,
                         windowWidth * bytes_))
        return false;
    }

    for (int r = 0; r < rows; ++r) {
      const int i = r / kGridStep;
      const double fr = Fraction(r, i, rows);
      for (int c = 0; c < columns; ++c) {
        const int j = c / kGridStep;
        const double fc = Fraction(c, j, columns);
        const double* a = &grid_[(size_t(i) * gc + j) * 2];
        const double* b = &grid_[(size_t(i) * gc + j + 1) * 2];
        const double* d = &grid_[(size_t(i + 1) * gc + j) * 2];
        const double* e = &grid_[(size_t(i + 1) * gc + j + 1) * 2];
        const double sr = (a[0] * (1 - fc) + b[0] * fc) * (1 - fr) + (d[0] * (1 - fc) + e[0] * fc) * fr;
        const double sc = (a[1] * (1 - fc) + b[1] * fc) * (1 - fr) + (d[1] * (1 - fc) + e[1] * fc) * fr;
        if (!(sr >= 0 && sc >= 0 && sr < from_.height && sc < from_.width)) continue;
        const int er = int(sr), ec = int(sc);
        if (framed) {
          if (er < firstRow || er > lastRow || ec < firstColumn || ec > lastColumn) continue;
          std::memcpy(&block_[(size_t(r) * columns + c) * bytes_],
                      &window_[(size_t(er - firstRow) * windowWidth + (ec - firstColumn)) * bytes_], bytes_);
        } else {
          int value = 0;
          if (src_.GetPoint(value, er, ec)) dst_.PutPoint(value, row0 + r, column0 + c);
        }
      }
    }
    if (bytes_ < 1) return true;  // 1- and 4-bit elements were put one by one
    return dst_.WriteBlock(br, bc, block_.data(), int(block_.size())) > 0;
  }

  // The element of grid line i of a block side of n elements, and where
  // element k lies between line i and the next (0..1).
  static int Line(int i, int n) { return std::min(i * kGridStep, n - 1); }
  static double Fraction(int k, int i, int n) {
    const int span = Line(i + 1, n) - Line(i, n);
    return span > 0 ? double(k - Line(i, n)) / span : 0.0;
  }

  TRst& src_;
  TRst& dst_;
  const Placement& from_;
  const Placement& to_;
  const Conversion& convert_;
  int bytes_ = 0;
  std::vector<double> grid_;
  std::vector<char> block_;
  std::vector<char> window_;
};

int Reform(const char16_t* sourceName, char16_t* resultName, MAPREGISTEREX* reg, DATUMPARAM* datum,
           ELLIPSOIDPARAM* ellipsoid) {
  if (!sourceName || !resultName || !reg) return 0;
  const std::u16string name(sourceName, Length(sourceName, 1023));
  TRst source;
  if (!source.Open(name.c_str(), kReadOnly) || source.Label() != kst::kLabelRsw) return 0;

  MAPREGISTEREX sourceReg{};
  DATUMPARAM sourceDatum{};
  ELLIPSOIDPARAM sourceEllipsoid{};
  LOCALTRANSFORM local{};
  int kind = 0;
  if (!source.GetRegister(&sourceReg, &sourceDatum, &sourceEllipsoid, &kind, &local)) return 0;
  TTranslate from, to;
  if (!from.SetProjection(&sourceReg, &sourceDatum, &sourceEllipsoid, kind, &local)) return 0;
  MAPREGISTEREX targetReg = *reg;
  if (!to.SetProjection(&targetReg, datum, ellipsoid)) return 0;

  const Placement in{source.LocationX(), source.LocationY(), source.MeterInElementX(), source.MeterInElementY(),
                     source.Height(), source.Width()};
  if (!(in.mx > 0) || !(in.my > 0) || in.height < 1 || in.width < 1) return 0;

  // The target frame bounds the source's outline carried into the target.
  double x1 = 1e300, y1 = 1e300, x2 = -1e300, y2 = -1e300;
  constexpr int kSide = 64;
  for (int k = 0; k <= kSide; ++k)
    for (int side = 0; side < 4; ++side) {
      const double t = double(k) / kSide;
      double x = in.x1, y = in.y1;
      const double dx = in.height * in.mx, dy = in.width * in.my;
      if (side == 0) y += t * dy;
      if (side == 1) x += dx, y += t * dy;
      if (side == 2) x += t * dx;
      if (side == 3) x += t * dx, y += dy;
      double b = 0, l = 0, tx = 0, ty = 0;
      from.XY2BL(x, y, b, l, to);
      to.BL2XY(b, l, tx, ty);
      if (!std::isfinite(tx) || !std::isfinite(ty)) return 0;
      x1 = std::min(x1, tx), x2 = std::max(x2, tx), y1 = std::min(y1, ty), y2 = std::max(y2, ty);
    }
  const double rows = std::ceil((x2 - x1) / in.mx), columns = std::ceil((y2 - y1) / in.my);
  // A system that stretches the raster beyond reason is refused rather than
  // filled.
  if (!(rows >= 1 && columns >= 1) || rows * columns > 16.0 * in.height * in.width + 1e6 || rows > 2e9 ||
      columns > 2e9)
    return 0;
  // The whole elements the frame takes share their overhang between both
  // sides, so each edge lies within half an element of the outline.
  x1 -= (rows * in.mx - (x2 - x1)) / 2;
  y1 -= (columns * in.my - (y2 - y1)) / 2;
  const Placement out{x1, y1, in.mx, in.my, int(rows), int(columns)};

  const std::u16string targetName = Stem(name) + u"_t.rsw";
  if (targetName.size() >= kResultChars) return 0;
  TRst target;
  const DOUBLEPOINT origin{out.x1, out.y1};
  if (!target.Create(targetName.c_str(), out.width, out.height, source.ElementSize(), source.Palette(),
                     source.Scale(), source.Precision(), out.mx, out.my, &origin))
    return 0;
  target.SetRegister(&targetReg, datum, ellipsoid, 0, nullptr);
  char flags[256];
  if (source.ElementSize() <= 8 && source.GetInvisibleColors(flags, 256) >= 0) target.SetInvisibleColors(flags, 256);

  Conversion convert{to, from};
  Reformer reformer(source, target, in, out, convert);
  const bool done = reformer.Run();
  target.Close();
  source.Close();
  if (!done) return 0;
  std::memset(resultName, 0, kResultChars * sizeof(char16_t));
  std::memcpy(resultName, targetName.data(), targetName.size() * sizeof(char16_t));
  return 1;
}

// Rewrites every raw block LZW-type packed (files already packed stay as
// they are) and, when asked, builds the reduced copies afresh.
int Rebuild(const char16_t* sourceName, int pack, int copies) {
  if (!sourceName) return 0;
  const std::u16string name(sourceName, Length(sourceName, 1023));
  TRst raster;
  if (!raster.Open(name.c_str(), 0) || !(raster.AccessMode() & 0x40000000u)) return 0;
  if (pack && raster.CompressNumber() == 0) {
    std::vector<char> buffer(size_t(raster.BlockSize()));
    raster.CompressNumber(1);
    for (int br = 0; br < raster.BlockStringCount(); ++br)
      for (int bc = 0; bc < raster.BlockColumnCount(); ++bc) {
        const int size = int(raster.RawBlockSize(br, bc));
        const int index = br * raster.BlockColumnCount() + bc;
        if (raster.BlockOffset(index) == 0 || raster.BlockLength(index) == 0) continue;
        if (!raster.ReadBlock(br, bc, buffer.data(), size)) return 0;
        if (!raster.TRmf::WriteBlock(br, bc, buffer.data(), size)) return 0;
      }
    raster.IsHeader(1);
    if (!raster.TRmf::Save(1)) return 0;
  }
  if (copies && !raster.CreateDuplicate(nullptr, 0)) return 0;
  raster.Close();
  return 1;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int32_t RswProjectionReformingExUn(HWND, const char16_t* source,
                                                                          char16_t* result, MAPREGISTEREX* reg,
                                                                          DATUMPARAM* datum,
                                                                          ELLIPSOIDPARAM* ellipsoid) {
  try {
    return Reform(source, result, reg, datum, ellipsoid);
  } catch (...) {
    return 0;
  }
}

// Optimising passes kind 2 (24-bit) or 1, then 0, 0, 1, 1, 0: the blocks are
// packed (c) and the reduced copies rebuilt (d). Rebuilding the copies
// alone passes 0, then 0, 0, 0, 1, 0. The source and target are one file.
__attribute__((visibility("default"))) int32_t LoadRstOptimizationWithSurveyImageUn(
    HWND, intptr_t, const char16_t* source, const char16_t* target, int32_t, int32_t, int32_t, int32_t c, int32_t d,
    int32_t) {
  try {
    if (!source || (target && std::u16string_view(source) != std::u16string_view(target))) return 0;
    return Rebuild(source, c, d);
  } catch (...) {
    return 0;
  }
}

}  // extern "C"
