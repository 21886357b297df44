// The raster import library ("PESTRIL64.DLL", the file libpestril64.so),
// loaded by the library at each use: the GeoTIFF keys of a raster file, the
// transformation of a raster into another coordinate system and the
// rebuilding of a raster file in place. It works over the library's own
// exported raster and coordinate classes.
// Its source ends in .cc so the platform folder's own library does not
// take it in.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "geodesy/kst_translate.h"
#include "kstmap/geotiff.h"
#include "raster/kst_baseraster.h"
#include "raster/kst_gdalrst.h"
#include "raster/kst_rmf_format.h"
#include "raster/kst_rmflist.h"
#include "raster/kst_rst.h"
#include "matrix/kst_mtr.h"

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

// Packs a height matrix's raw blocks with the matrix coder when asked
// (compression 32), rebuilds its reduced copies and marks it processed
// (state 3 packed, 4 copies only). A matrix that a document holds open is
// worked on through the object the process's list shares, so the
// document's own header stays in step.
int OptimizeMatrix(const char16_t* sourceName, int compression) {
  constexpr int kMatrixCoder = 32;
  if (!sourceName || (compression != 0 && compression != kMatrixCoder)) return 0;
  const std::u16string name(sourceName, Length(sourceName, 1023));
  kst::TRmfList& list = kst::TRmfList::Instance();
  const int number = list.ItemByName(name.c_str());
  kst::TMtr* mtr = number ? dynamic_cast<kst::TMtr*>(list.GetRmf(number)) : nullptr;
  std::unique_ptr<kst::TMtr> own;
  if (!mtr) {
    own = std::make_unique<kst::TMtr>(name.c_str(), 0);
    if (!own->IsActive()) return 0;
    mtr = own.get();
  }
  if (mtr->Label() != kst::kLabelMtw || !(mtr->AccessMode() & 0x40000000u) || !mtr->IsRmfLocal()) return 0;
  if (compression == kMatrixCoder && mtr->CompressNumber() != kMatrixCoder) {
    // Each block is read as stored (raw), then written packed.
    std::vector<char> buffer(size_t(mtr->BlockSize()));
    const int stored = mtr->CompressNumber();
    for (int br = 0; br < mtr->BlockStringCount(); ++br)
      for (int bc = 0; bc < mtr->BlockColumnCount(); ++bc) {
        const int size = int(mtr->RawBlockSize(br, bc));
        const int index = br * mtr->BlockColumnCount() + bc;
        if (mtr->BlockOffset(index) == 0 || mtr->BlockLength(index) == 0) continue;
        mtr->CompressNumber(stored);
        if (!mtr->ReadBlock(br, bc, buffer.data(), size)) return 0;
        mtr->CompressNumber(kMatrixCoder);
        if (!mtr->TRmf::WriteBlock(br, bc, buffer.data(), size)) return 0;
      }
    mtr->CompressNumber(kMatrixCoder);
    mtr->IsHeader(1);
    if (!mtr->TRmf::Save(0)) return 0;
  }
  if (!mtr->UpdateDuplicates(nullptr)) return 0;
  mtr->SetProcessingState(compression == kMatrixCoder ? 3 : 4);
  if (!mtr->TRmf::Save(0)) return 0;
  if (own) own->Close();
  return 1;
}

// ---- GeoTIFF keys ----

// The GeoTIFF tags of a TIFF's first directory (either byte order, classic
// or BigTIFF) read into the key record. Every count and offset is checked
// against the file before it is read.
class GeoKeyReader {
 public:
  explicit GeoKeyReader(const char16_t* name) { open_ = file_.Open(name, false, 3); }

  bool Read(GEOTIFFPARAM* p) {
    if (!open_ || !Directory()) return false;
    bool any = false;
    std::vector<double> values;
    if (Doubles(kPixelScale, values) && values.size() >= 2) {
      for (size_t i = 0; i < 3 && i < values.size(); ++i) p->ModelPixelScale[i] = values[i];
      p->ModelPixelScaleIsSet = 1;
      any = true;
    }
    if (Doubles(kTiepoint, values) && values.size() >= 6) {
      const size_t kept = std::min<size_t>(values.size() / 6 * 6, GEOTIFF_MAX_TIEPOINT_VALUES / 6 * 6);
      std::copy(values.begin(), values.begin() + long(kept), p->ModelTiepoint);
      p->ModelTiepointCount = WORD(kept);
      any = true;
    }
    if (Doubles(kTransformation, values) && values.size() == 16) {
      std::copy(values.begin(), values.end(), p->ModelTransformation);
      p->ModelTransformationIsSet = 1;
      any = true;
    }
    std::vector<uint16_t> keys;
    if (Shorts(kKeyDirectory, keys) && keys.size() >= 4) {
      std::vector<double> params;
      Doubles(kDoubleParams, params);
      // Header: version, revision, minor revision, key count; then four
      // shorts a key: id, tag of its value (0: the value itself), count,
      // value or index.
      const size_t count = std::min<size_t>(keys[3], (keys.size() - 4) / 4);
      for (size_t k = 0; k < count; ++k) {
        const uint16_t* key = &keys[4 + 4 * k];
        Key(p, key[0], key[1], key[2], key[3], keys, params);
      }
      any = true;
    }
    return any;
  }

 private:
  enum : uint16_t {
    kPixelScale = 33550, kTiepoint = 33922, kTransformation = 34264,
    kKeyDirectory = 34735, kDoubleParams = 34736, kAsciiParams = 34737,
  };
  // At most this many values of one tag are read (the largest the record
  // holds is the tie points).
  static constexpr uint64_t kMaxValues = 65536;

  struct Entry {
    uint16_t type = 0;
    uint64_t count = 0;
    uint8_t field[8] = {};  // the value field as stored
    bool present = false;
  };

  uint16_t U16(const uint8_t* b) const {
    return swap_ ? uint16_t(b[0] << 8 | b[1]) : uint16_t(b[1] << 8 | b[0]);
  }
  uint32_t U32(const uint8_t* b) const {
    return swap_ ? uint32_t(U16(b)) << 16 | U16(b + 2) : uint32_t(U16(b + 2)) << 16 | U16(b);
  }
  uint64_t U64(const uint8_t* b) const {
    return swap_ ? uint64_t(U32(b)) << 32 | U32(b + 4) : uint64_t(U32(b + 4)) << 32 | U32(b);
  }

  bool Directory() {
    uint8_t header[16];
    const int64_t size = file_.GetSize();
    if (size < 8 || !file_.Read(0, header, 8)) return false;
    if (header[0] == 'I' && header[1] == 'I')
      swap_ = false;
    else if (header[0] == 'M' && header[1] == 'M')
      swap_ = true;
    else
      return false;
    const uint16_t version = U16(header + 2);
    uint64_t at = 0, count = 0;
    size_t entrySize = 12, countSize = 2;
    if (version == 42) {
      at = U32(header + 4);
    } else if (version == 43) {
      if (size < 16 || !file_.Read(0, header, 16)) return false;
      at = U64(header + 8);
      big_ = true;
      entrySize = 20;
      countSize = 8;
    } else {
      return false;
    }
    uint8_t raw[8];
    if (at > uint64_t(size) || uint64_t(size) - at < countSize || !file_.Read(int64_t(at), raw, int(countSize)))
      return false;
    count = big_ ? U64(raw) : U16(raw);
    const uint64_t start = at + countSize;
    if (count == 0 || count > (uint64_t(size) - start) / entrySize) return false;
    std::vector<uint8_t> entries(size_t(count) * entrySize);
    if (entries.size() > size_t(INT32_MAX) || !file_.Read(int64_t(start), entries.data(), int(entries.size())))
      return false;
    for (uint64_t i = 0; i < count; ++i) {
      const uint8_t* e = entries.data() + i * entrySize;
      Entry* slot = Slot(U16(e));
      if (!slot) continue;
      slot->type = U16(e + 2);
      slot->count = big_ ? U64(e + 4) : U32(e + 4);
      std::memcpy(slot->field, e + (big_ ? 12 : 8), big_ ? 8 : 4);
      slot->present = true;
    }
    return true;
  }

  Entry* Slot(uint16_t tag) {
    switch (tag) {
      case kPixelScale: return &entries_[0];
      case kTiepoint: return &entries_[1];
      case kTransformation: return &entries_[2];
      case kKeyDirectory: return &entries_[3];
      case kDoubleParams: return &entries_[4];
      case kAsciiParams: return &entries_[5];
      default: return nullptr;
    }
  }

  // The bytes of a tag's values: in the value field when they fit, else at
  // the offset it holds. False when absent, of another size, or outside
  // the file.
  bool Values(uint16_t tag, uint16_t type, size_t unit, std::vector<uint8_t>& bytes) {
    const Entry* e = Slot(tag);
    bytes.clear();
    if (!e || !e->present || e->type != type || e->count == 0 || e->count > kMaxValues) return false;
    const uint64_t length = e->count * unit;
    const size_t fieldSize = big_ ? 8 : 4;
    bytes.resize(size_t(length));
    if (length <= fieldSize) {
      std::memcpy(bytes.data(), e->field, size_t(length));
      return true;
    }
    const uint64_t at = big_ ? U64(e->field) : U32(e->field);
    const int64_t size = file_.GetSize();
    if (at > uint64_t(size) || length > uint64_t(size) - at) return false;
    return file_.Read(int64_t(at), bytes.data(), int(length));
  }

  bool Doubles(uint16_t tag, std::vector<double>& out) {
    std::vector<uint8_t> bytes;
    out.clear();
    if (!Values(tag, 12, 8, bytes)) return false;
    for (size_t i = 0; i + 8 <= bytes.size(); i += 8) {
      const uint64_t bits = U64(&bytes[i]);
      double v;
      std::memcpy(&v, &bits, 8);
      out.push_back(v);
    }
    return true;
  }

  bool Shorts(uint16_t tag, std::vector<uint16_t>& out) {
    std::vector<uint8_t> bytes;
    out.clear();
    if (!Values(tag, 3, 2, bytes)) return false;
    for (size_t i = 0; i + 2 <= bytes.size(); i += 2) out.push_back(U16(&bytes[i]));
    return true;
  }

  static GEOTIFFSHORTKEY* ShortKey(GEOTIFFPARAM* p, int id) {
    switch (id) {
      case 1024: return &p->GTModelTypeGeoKey;
      case 1025: return &p->GTRasterTypeGeoKey;
      case 2048: return &p->GeographicTypeGeoKey;
      case 2050: return &p->GeogGeodeticDatumGeoKey;
      case 2051: return &p->GeogPrimeMeridianGeoKey;
      case 2052: return &p->GeogLinearUnitsGeoKey;
      case 2054: return &p->GeogAngularUnitsGeoKey;
      case 2056: return &p->GeogEllipsoidGeoKey;
      case 2060: return &p->GeogAzimuthUnitsGeoKey;
      case 3072: return &p->ProjectedCSTypeGeoKey;
      case 3074: return &p->ProjectionGeoKey;
      case 3075: return &p->ProjCoordTransGeoKey;
      case 3076: return &p->ProjLinearUnitsGeoKey;
      case 4096: return &p->VerticalCSTypeGeoKey;
      case 4098: return &p->VerticalDatumGeoKey;
      case 4099: return &p->VerticalUnitsGeoKey;
      default: return nullptr;
    }
  }

  static GEOTIFFDOUBLEKEY* DoubleKey(GEOTIFFPARAM* p, int id) {
    switch (id) {
      case 2053: return &p->GeogLinearUnitSizeGeoKey;
      case 2055: return &p->GeogAngularUnitSizeGeoKey;
      case 2057: return &p->GeogSemiMajorAxisGeoKey;
      case 2058: return &p->GeogSemiMinorAxisGeoKey;
      case 2059: return &p->GeogInvFlatteningGeoKey;
      case 2061: return &p->GeogPrimeMeridianLongGeoKey;
      default: break;
    }
    // Keys 3077 to 3095 lie in the record in key order.
    if (id >= 3077 && id <= 3095)
      return reinterpret_cast<GEOTIFFDOUBLEKEY*>(reinterpret_cast<char*>(p) +
                                                 offsetof(GEOTIFFPARAM, ProjLinearUnitSizeGeoKey) +
                                                 sizeof(GEOTIFFDOUBLEKEY) * size_t(id - 3077));
    return nullptr;
  }

  // One key into its field; keys the record has no field for (citations
  // among them) are passed over.
  static void Key(GEOTIFFPARAM* p, uint16_t id, uint16_t location, uint16_t count, uint16_t value,
                  const std::vector<uint16_t>& keys, const std::vector<double>& params) {
    constexpr uint16_t kTowgs84 = 2062;
    if (location == 0) {
      if (GEOTIFFSHORTKEY* key = ShortKey(p, id)) *key = GEOTIFFSHORTKEY{value, 1, {}};
    } else if (location == kKeyDirectory) {
      if (GEOTIFFSHORTKEY* key = ShortKey(p, id); key && count >= 1 && value < keys.size())
        *key = GEOTIFFSHORTKEY{keys[value], 1, {}};
    } else if (location == kDoubleParams && count >= 1 && value < params.size()) {
      if (id == kTowgs84) {
        if ((count == 3 || count == 7) && size_t(value) + count <= params.size()) {
          for (int i = 0; i < count; ++i) p->TOWGS84[i] = params[size_t(value) + size_t(i)];
          p->TOWGS84Count = count;
        }
      } else if (GEOTIFFDOUBLEKEY* key = DoubleKey(p, id)) {
        *key = GEOTIFFDOUBLEKEY{params[value], 1, {}};
      }
    }
  }

  kst::TBaseFile file_;
  bool open_ = false;
  bool swap_ = false;
  bool big_ = false;
  Entry entries_[6];
};

// The system and geotransform of any raster GDAL reads.
int GdalKeys(const char16_t* name, GEOTIFFPARAM* parm) {
  kst::TGdalRst raster;
  if (!raster.Open(name, false)) return 0;
  return raster.GetGEOTIFFPARAM(parm) ? 1 : 0;
}

void ClearKeys(GEOTIFFPARAM* parm) {
  std::memset(parm, 0, sizeof(*parm));
  parm->Length = GEOTIFFPARAM_LENGTH;
}

}  // namespace

extern "C" {

// The GeoTIFF keys of a TIFF file into the record: 1 when the file holds
// any GeoTIFF tag, 0 for an unreadable or malformed file or one without.
__attribute__((visibility("default"))) int32_t LoadGeoTiffParametersUn(HWND, const char16_t* name,
                                                                       GEOTIFFPARAM* parm) {
  try {
    if (!name || !parm) return 0;
    ClearKeys(parm);
    GeoKeyReader reader(name);
    const bool read = reader.Read(parm);
    parm->Length = GEOTIFFPARAM_LENGTH;
    return read ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

// The same for a raster of another format, read through GDAL: its
// coordinate-system text and geotransform. 0 when GDAL is missing, cannot
// open the file or finds neither.
__attribute__((visibility("default"))) int32_t pestrilLoadGdalGeoParametersUn(HWND, const char16_t* name,
                                                                              GEOTIFFPARAM* parm) {
  try {
    if (!name || !parm) return 0;
    ClearKeys(parm);
    return GdalKeys(name, parm);
  } catch (...) {
    return 0;
  }
}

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

// Optimising a height matrix in place: compression 32 packs it and
// rebuilds its reduced copies, 0 rebuilds the copies alone. The source and
// target are one file; the document and the last three numbers are not
// read.
__attribute__((visibility("default"))) int32_t LoadMtrOptimizationWithSurveyImageUn(
    HWND, intptr_t, const char16_t* source, const char16_t* target, int32_t compression, int32_t, int32_t, int32_t) {
  try {
    if (!source || (target && std::u16string_view(source) != std::u16string_view(target))) return 0;
    return OptimizeMatrix(source, compression);
  } catch (...) {
    return 0;
  }
}

}  // extern "C"
