// What a container file says about its data: the coordinate system and the
// rule to a caller's system, the border with the block flags derived from
// it, the mask, palette and hidden colours, and the value limits and names
// of quality matrices.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "geodesy/kst_register.h"
#include "raster/kst_rmf.h"
#include "raster/kst_ttif.h"

namespace kst {
namespace {

// The scale denominator as the register keeps it: a damaged header may give
// any double, so NaN and negatives become 0 and the largest are capped.
int32_t ScaleNumber(double scale) {
  // NaN fails both comparisons and so ends as 0. The cap comes first because casting a double
  // beyond the int32_t range is undefined.
  return scale >= 2147483647.0 ? 2147483647 : scale >= 0 ? int32_t(scale) : 0;
}

// The two metric kinds this code tells apart. SetBorder takes either one, SetMask takes only
// kLong2, and CreateBorderLong creates its target as kLong2.
constexpr uint32_t kLong2 = 0x7FFE7FFEu;
constexpr uint32_t kDouble2 = 0x7FFC7FFCu;

bool IsRaster(uint32_t label) { return label == kLabelRsw || label == kLabelRswTiff; }

// One straight piece of a border in element coordinates: ComputeBlockFlags compares it directly
// with block column times block width and block row times block height.
struct Segment {
  double x1, y1, x2, y2;
};

// The contours of a metric as segments, each contour closed.
std::vector<Segment> SegmentsOf(TDataEdit& edit) {
  std::vector<Segment> segments;
  // Contour 0 is the main one and subjects are numbered from 1, hence the extra one.
  const int contours = edit.SubjectCount() + 1;
  for (int n = 0; n < contours; ++n) {
    if (!edit.FirstPointSubject(n)) continue;
    const int count = edit.PointCount();
    double fx = edit.XDouble(), fy = edit.YDouble();
    double px = fx, py = fy;
    for (int i = 1; i < count && edit.NextPoint(); ++i) {
      double x = edit.XDouble(), y = edit.YDouble();
      segments.push_back({px, py, x, y});
      px = x;
      py = y;
    }
    // A square given as four points gets its fourth side here. If the first point is repeated at
    // the end, the contour is already closed and no zero-length segment is added.
    if (count > 1 && (px != fx || py != fy)) segments.push_back({px, py, fx, fy});
  }
  return segments;
}

// True when the segment meets the closed rectangle (Liang-Barsky clipping).
bool SegmentMeetsRect(const Segment& s, double xmin, double ymin, double xmax, double ymax) {
  // t0 and t1 bound the part of the segment still inside, as fractions of its length. For
  // (0,0)-(10,0) against x 2..4, y -1..1 the left side gives t0 = 0.2 and the right side t1 = 0.4,
  // so they meet.
  double t0 = 0, t1 = 1;
  const double dx = s.x2 - s.x1, dy = s.y2 - s.y1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {s.x1 - xmin, xmax - s.x1, s.y1 - ymin, ymax - s.y1};
  for (int i = 0; i < 4; ++i) {
    // The segment runs parallel to this side, so there is no crossing to compute: it is either
    // outside for its whole length or not limited by this side at all.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    double t = q[i] / p[i];
    // A negative p means the segment enters across this side and can only raise t0. A positive p
    // means it leaves and can only lower t1.
    if (p[i] < 0) {
      if (t > t1) return false;
      t0 = std::max(t0, t);
    } else {
      if (t < t0) return false;
      t1 = std::min(t1, t);
    }
  }
  return t0 <= t1;
}

// Bits are taken from the lowest up: colour 10 is bit 2 of byte 1. A set bit means the colour is
// hidden.
bool Hidden(const uint8_t* bits, int i) { return (bits[i >> 3] >> (i & 7)) & 1; }
void SetHidden(uint8_t* bits, int i, bool on) {
  if (on) bits[i >> 3] = uint8_t(bits[i >> 3] | (1u << (i & 7)));
  else bits[i >> 3] = uint8_t(bits[i >> 3] & ~(1u << (i & 7)));
}

// ---- Names of quality matrices ----

size_t PaddedTextBytes(const std::u16string& text) { return ((text.size() + 1) * 2 + 3) & ~size_t(3); }

// Lays out a 16-byte head, then one entry per name: signature, entry length including its own 8
// bytes, and zero-ended text padded to 4 bytes. Four zero bytes close the record. The value "m"
// alone takes 16 + 8 + 4 + 4 = 32 bytes. A null unit leaves its entry out entirely.
std::vector<char> BuildNames(const std::u16string& value, const std::u16string* unit) {
  const size_t valueBytes = PaddedTextBytes(value);
  const size_t unitBytes = unit ? PaddedTextBytes(*unit) : 0;
  const size_t total = 16 + 8 + valueBytes + (unit ? 8 + unitBytes : 0) + 4;
  std::vector<char> record(total, 0);
  auto put = [&](size_t at, uint32_t v) { std::memcpy(record.data() + at, &v, 4); };
  put(0, kNamesSignature);
  put(4, uint32_t(total));
  put(8, 1);
  put(12, 0);
  put(16, kNamesSignature);
  put(20, uint32_t(8 + valueBytes));
  // The terminating zero is not copied: the record starts zero-filled and PaddedTextBytes has
  // counted room for it.
  std::memcpy(record.data() + 24, value.data(), value.size() * 2);
  if (unit) {
    size_t at = 24 + valueBytes;
    put(at, kNamesSignature);
    put(at + 4, uint32_t(8 + unitBytes));
    std::memcpy(record.data() + at + 8, unit->data(), unit->size() * 2);
  }
  return record;
}

// One text entry of a names record at `at`: its text and the bytes its text
// may take; false when the entry is not whole inside the record.
bool NameEntry(const std::vector<char>& record, size_t total, size_t at, std::u16string* text, size_t* space) {
  if (at + 8 > total) return false;
  uint32_t signature, length;
  std::memcpy(&signature, record.data() + at, 4);
  std::memcpy(&length, record.data() + at + 4, 4);
  // Ten is the smallest entry that can hold text: 8 bytes of head and the two-byte terminating
  // zero of an empty name.
  if (signature != kNamesSignature || length < 10 || at + length > total) return false;
  const size_t chars = (length - 8) / 2;
  text->clear();
  for (size_t i = 0; i < chars; ++i) {
    char16_t c;
    std::memcpy(&c, record.data() + at + 8 + i * 2, 2);
    if (!c) {
      *space = length - 8;
      return true;
    }
    text->push_back(c);
  }
  return false;  // no terminating zero
}

// The size is in bytes and includes the terminating zero, so a longer text is cut: 8 bytes take
// three characters and the zero. With no room even for the zero the buffer is left untouched.
void CopyText(const std::u16string& text, char16_t* buffer, int bytes) {
  if (!buffer || bytes < 2) return;
  size_t n = std::min(text.size(), size_t(bytes / 2 - 1));
  std::memcpy(buffer, text.data(), n * 2);
  buffer[n] = 0;
}

}  // namespace

// ---- Coordinate system -------------------------------------------------------------

int TRmf::GetProjectionData(MTRPROJECTIONDATA* data) {
  if (!data) return 0;
  *data = MTRPROJECTIONDATA{};
  data->Length = int32_t(sizeof(MTRPROJECTIONDATA));
  // Zero and -1 both stand for no map type. Only -1 goes out, the form SetProjectionData stores,
  // and SetProjection sets isGeo_ only for types above zero.
  data->MapType = h_.MapType == 0 ? -1 : h_.MapType;
  data->ProjectionType = h_.ProjectionType;
  data->FirstMainParallel = h_.FirstMainParallel;
  data->SecondMainParallel = h_.SecondMainParallel;
  data->AxisMeridian = h_.AxisMeridian;
  data->MainPointParallel = h_.MainPointParallel;
  data->PoleLatitude = add_.PoleLatitude;
  data->PoleLongitude = add_.PoleLongitude;
  data->EllipsoideKind = add_.EllipsoideKind;
  data->HeightSystem = add_.HeightSystem;
  data->CoordinateSystem = add_.CoordinateSystem;
  data->ZoneNumber = add_.ZoneNumber;
  data->FalseEasting = add_.FalseEasting;
  data->FalseNorthing = add_.FalseNorthing;
  data->ScaleFactor = add_.ScaleFactor;
  data->TurnAngle = add_.TurnAngle;
  data->ZoneIdent = add_.ZoneIdent;
  return 1;
}

// The result is that of SetProjection, so 0 can also mean that the data was stored but gives no
// usable system. The EPSG code, datum and ellipsoid parameters are not part of this structure and
// keep their values.
int TRmf::SetProjectionData(const MTRPROJECTIONDATA* data) {
  if (!data) return 0;
  h_.MapType = data->MapType == 0 ? -1 : data->MapType;
  h_.ProjectionType = data->ProjectionType;
  h_.FirstMainParallel = data->FirstMainParallel;
  h_.SecondMainParallel = data->SecondMainParallel;
  h_.AxisMeridian = data->AxisMeridian;
  h_.MainPointParallel = data->MainPointParallel;
  add_.PoleLatitude = data->PoleLatitude;
  add_.PoleLongitude = data->PoleLongitude;
  add_.EllipsoideKind = data->EllipsoideKind;
  add_.HeightSystem = data->HeightSystem;
  add_.CoordinateSystem = data->CoordinateSystem;
  add_.ZoneNumber = data->ZoneNumber;
  add_.FalseEasting = data->FalseEasting;
  add_.FalseNorthing = data->FalseNorthing;
  add_.ScaleFactor = data->ScaleFactor;
  add_.TurnAngle = data->TurnAngle;
  add_.ZoneIdent = data->ZoneIdent;
  isHeader_ = isAddition_ = 1;
  return SetProjection();
}

// Succeeds only when the addition's offset and length are plausible and the record's own signature
// and length agree with them. On failure neither output is touched, so callers set kind to 0
// themselves. Either pointer may be null.
int TRmf::ReadLocalTransform(int* kind, LOCALTRANSFORM* local) {
  const int32_t length = add_.LocalTransformLength;
  if (!add_.LocalTransformOffset || length < kRmfLocalTransformMin || length > kRmfLocalTransformMax) return 0;
  RMFLOCALTRANSFORM record{};
  // Only the leading sizeof record bytes are read and checked against the file. The stored section
  // may be longer than that.
  if (!SectionInFile(add_.LocalTransformOffset, int64_t(sizeof record))) return 0;
  if (ReadFile(add_.LocalTransformOffset, &record, int(sizeof record), kSectionLocalTransform) != int(sizeof record))
    return 0;
  if (record.Signature != kLocalTransformSignature || record.Length != uint32_t(length)) return 0;
  if (kind) *kind = record.Kind;
  if (local) *local = record.Transform;
  return 1;
}

int TRmf::GetRegister(MAPREGISTEREX* reg, DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid, int* kind,
                      LOCALTRANSFORM* local) {
  if (const TTif* tif = GetTif()) {
    // A TIFF-backed raster's system is the one kept in its overview file.
    if (kind && local) *kind = 0;
    if (reg || datum || ellipsoid) tif->GetProjection(reg, ellipsoid, datum);
    if (reg) reg->Length = int32_t(sizeof(MAPREGISTEREX));
    return 1;
  }
  if (reg) {
    *reg = MAPREGISTEREX{};
    reg->Length = int32_t(sizeof(MAPREGISTEREX));
    // The zero type is replaced in the header itself, as SetProjection does, so later readers see
    // -1 as well.
    if (h_.MapType == 0) h_.MapType = -1;
    reg->MapType = h_.MapType;
    reg->MaterialProjection = h_.ProjectionType;
    reg->EPSGCode = h_.EPSGCode;
    reg->Scale = ScaleNumber(Scale());
    reg->EllipsoideKind = add_.EllipsoideKind;
    reg->HeightSystem = add_.HeightSystem;
    reg->CoordinateSystem = add_.CoordinateSystem;
    reg->ZoneNumber = add_.ZoneNumber;
    reg->ZoneIdent = add_.ZoneIdent;
    reg->RealPlace = 1;
    reg->FirstMainParallel = h_.FirstMainParallel;
    reg->SecondMainParallel = h_.SecondMainParallel;
    reg->AxisMeridian = h_.AxisMeridian;
    reg->MainPointParallel = h_.MainPointParallel;
    reg->PoleLatitude = add_.PoleLatitude;
    reg->PoleLongitude = add_.PoleLongitude;
    reg->FalseEasting = add_.FalseEasting;
    reg->FalseNorthing = add_.FalseNorthing;
    reg->ScaleFactor = add_.ScaleFactor;
    reg->TurnAngle = add_.TurnAngle;
  }
  if (datum) *datum = add_.DatumParam;
  if (ellipsoid) *ellipsoid = add_.EllipsoidParam;
  if (kind && local) {
    *kind = 0;
    // Kind 0 tells the caller that local was not filled. The pair is served only when both
    // pointers are given.
    if (!ReadLocalTransform(kind, local)) *kind = 0;
  }
  return 1;
}

// Most of the system goes into the header and addition in memory, while a local transform is
// written to the file at once. A null datum or ellipsoid keeps the stored one. As in
// SetProjectionData, the result is whether a usable system came out.
int TRmf::SetRegister(const MAPREGISTEREX* reg, const DATUMPARAM* datum, const ELLIPSOIDPARAM* ellipsoid, int kind,
                      const LOCALTRANSFORM* local) {
  if (!reg) return 0;
  if (TTif* tif = GetTif()) {
    // Kept where GetRegister reads it: the TIFF's overview file.
    MAPREGISTEREX copy = *reg;
    if (copy.MapType == 0) copy.MapType = -1;
    DATUMPARAM d = datum ? *datum : DATUMPARAM{};
    ELLIPSOIDPARAM e = ellipsoid ? *ellipsoid : ELLIPSOIDPARAM{};
    // Absent parameters are passed on as null rather than as the zeroed copies, so that the TIFF
    // side can tell "not given" from "all zeros".
    return tif->SetProjection(&copy, ellipsoid ? &e : nullptr, datum ? &d : nullptr);
  }
  h_.FirstMainParallel = reg->FirstMainParallel;
  h_.SecondMainParallel = reg->SecondMainParallel;
  h_.AxisMeridian = reg->AxisMeridian;
  h_.MainPointParallel = reg->MainPointParallel;
  h_.MapType = reg->MapType == 0 ? -1 : reg->MapType;
  h_.ProjectionType = reg->MaterialProjection;
  h_.EPSGCode = reg->EPSGCode;
  // Only labels other than the two raster ones take the scale from the register, and only a
  // positive one. Rasters keep their own.
  if (!IsRaster(h_.Label) && reg->Scale > 0) h_.Scale = reg->Scale;
  add_.EllipsoideKind = reg->EllipsoideKind;
  add_.HeightSystem = reg->HeightSystem;
  add_.CoordinateSystem = reg->CoordinateSystem;
  add_.ZoneNumber = reg->ZoneNumber;
  add_.FalseEasting = reg->FalseEasting;
  add_.FalseNorthing = reg->FalseNorthing;
  add_.ScaleFactor = reg->ScaleFactor;
  add_.TurnAngle = reg->TurnAngle;
  add_.PoleLatitude = reg->PoleLatitude;
  add_.PoleLongitude = reg->PoleLongitude;
  add_.ZoneIdent = reg->ZoneIdent;
  if (datum) add_.DatumParam = *datum;
  if (ellipsoid) add_.EllipsoidParam = *ellipsoid;
  // With kind 0 or no transform given, a record already in the file stays in force, and
  // SetProjection below will read it again.
  if (kind != 0 && local && Writable()) {
    RMFLOCALTRANSFORM record{};
    record.Signature = kLocalTransformSignature;
    record.Kind = kind;
    record.Transform = *local;
    int kept = 0;
    LOCALTRANSFORM old{};
    uint32_t at = 0;
    int32_t length = kRmfLocalTransformWritten;
    // A valid old record is overwritten in its place and keeps its old length, so the file does
    // not grow. Otherwise a new place is asked for.
    if (ReadLocalTransform(&kept, &old) && SectionInFile(add_.LocalTransformOffset, add_.LocalTransformLength)) {
      at = add_.LocalTransformOffset;
      length = add_.LocalTransformLength;
    } else {
      at = PlaceRecord(0, 0, kRmfLocalTransformWritten);
    }
    if (at) {
      std::vector<char> bytes(size_t(length), 0);
      // The length in the record must equal LocalTransformLength of the addition, or
      // ReadLocalTransform would reject the record on the next read.
      record.Length = uint32_t(length);
      std::memcpy(bytes.data(), &record, sizeof record);
      // The addition is pointed at the record only after the write has succeeded. A failed write
      // leaves the offset and length as they were.
      if (WriteSection(kSectionLocalTransform, at, bytes.data(), length)) {
        add_.LocalTransformOffset = at;
        add_.LocalTransformLength = length;
      }
    }
  }
  isHeader_ = isAddition_ = 1;
  // This has to come last: it reads the local transform back through the offset set above.
  return SetProjection();
}

// Rebuilds translate_ from the header, the addition and the local transform in the file. Call it
// after changing any of these, since translate_ does not follow them by itself. Returns isGeo_,
// which needs both an accepted projection and a map type above zero.
int TRmf::SetProjection() {
  if (h_.MapType == 0) h_.MapType = -1;
  MAPREGISTEREX reg{};
  reg.Length = int32_t(sizeof reg);
  // Defaults for the map type go in first, and the stored fields are then laid over them. The
  // other order would lose the stored values.
  TMapRegister::RegisterFromMapType(reg, h_.MapType);
  reg.MapType = h_.MapType;
  reg.MaterialProjection = h_.ProjectionType;
  reg.EPSGCode = h_.EPSGCode;
  reg.Scale = ScaleNumber(Scale());
  reg.EllipsoideKind = add_.EllipsoideKind;
  reg.HeightSystem = add_.HeightSystem;
  reg.CoordinateSystem = add_.CoordinateSystem;
  reg.ZoneNumber = add_.ZoneNumber;
  reg.ZoneIdent = add_.ZoneIdent;
  reg.FirstMainParallel = h_.FirstMainParallel;
  reg.SecondMainParallel = h_.SecondMainParallel;
  reg.AxisMeridian = h_.AxisMeridian;
  reg.MainPointParallel = h_.MainPointParallel;
  reg.PoleLatitude = add_.PoleLatitude;
  reg.PoleLongitude = add_.PoleLongitude;
  reg.FalseEasting = add_.FalseEasting;
  reg.FalseNorthing = add_.FalseNorthing;
  reg.ScaleFactor = add_.ScaleFactor;
  reg.TurnAngle = add_.TurnAngle;
  int kind = 0;
  LOCALTRANSFORM local{};
  if (!ReadLocalTransform(&kind, &local)) kind = 0;
  DATUMPARAM datum = add_.DatumParam;
  ELLIPSOIDPARAM ellipsoid = add_.EllipsoidParam;
  int ok = translate_.SetProjection(&reg, &datum, &ellipsoid, kind, kind ? &local : nullptr);
  isGeo_ = ok && h_.MapType > 0 ? 1 : 0;
  // For these two map types a zero zone is filled from translate_, which can give it only after
  // its SetProjection call above.
  if ((h_.MapType == 1 || h_.MapType == 14) && add_.ZoneNumber == 0) add_.ZoneNumber = translate_.ZoneNumber();
  return isGeo_;
}

// A nonzero CompareProjection is taken as the need to recompute coordinates. rule_ is set only in
// that case, so it has meaning only while needTranslate_ is 1.
int TRmf::CheckNeedTranslate(TTranslate* translate) {
  if (isGeo_ && translate && translate_.CompareProjection(*translate)) {
    translate_.SetTranslateRule(rule_, *translate);
    needTranslate_ = 1;
    return 1;
  }
  needTranslate_ = 0;
  return 0;
}

// The pointer returned leads into add_, so the next change of the addition shows through it.
// translate_ keeps its earlier ellipsoid until SetProjection runs.
const ELLIPSOIDPARAM* TRmf::EllipsoidParam(const ELLIPSOIDPARAM* param) {
  if (!param) return nullptr;
  add_.EllipsoidParam = *param;
  isAddition_ = 1;
  return &add_.EllipsoidParam;
}

const DATUMPARAM* TRmf::DatumParam(const DATUMPARAM* param) {
  if (!param) return nullptr;
  add_.DatumParam = *param;
  isAddition_ = 1;
  return &add_.DatumParam;
}

// ---- Border and block flags ----------------------------------------------------------

int TRmf::CreateBorderLong(TDataEdit& source, TDataEdit& target) {
  if (!target.Create(int(kLong2), 0)) return 0;
  const int contours = source.SubjectCount() + 1;
  for (int n = 0; n < contours; ++n) {
    // The subject is created even when the source contour turns out empty, so that number n means
    // the same contour in both metrics.
    if (n > 0 && !target.CreateSubject()) return 0;
    if (!source.FirstPointSubject(n)) continue;
    const int count = source.PointCount();
    for (int i = 0; i < count; ++i) {
      if (i > 0 && !source.NextPoint()) break;
      // Rounds to the nearest element with halves going up: 2.5 becomes 3 and -2.5 becomes -2.
      if (!target.AppendPointSubject(n, std::floor(source.XDouble() + 0.5), std::floor(source.YDouble() + 0.5)))
        return 0;
    }
  }
  return 1;
}

// Leaves one flag per block, row by row: 2 where the border passes, 1 inside, 0 outside. It works
// from border_, so the border must be loaded first. During the work -1 marks a block not yet
// reached by the border, and step 2 replaces all of these.
int TRmf::ComputeBlockFlags() {
  const int32_t rows = h_.BlockStringCount, columns = h_.BlockColumnCount;
  const size_t count = size_t(BlockCount());
  try {
    if (blockFlags_.size() < count) blockFlags_.resize(count, 1);
  } catch (const std::bad_alloc&) {
    return Fail(kRmfErrorMemory);
  }
  if (h_.BlockFlagsLength < int32_t(count)) h_.BlockFlagsLength = int32_t(count);
  const std::vector<Segment> segments = SegmentsOf(border_);
  std::fill(blockFlags_.begin(), blockFlags_.begin() + ptrdiff_t(count), int8_t(-1));
  const double bw = h_.BlockWidth, bh = h_.BlockHeight;
  // Step 1: every block whose rectangle, widened by one element, the border
  // reaches gets 2. Each segment visits only the blocks its frame covers.
  for (const Segment& s : segments) {
    const double xmin = std::min(s.x1, s.x2), xmax = std::max(s.x1, s.x2);
    const double ymin = std::min(s.y1, s.y2), ymax = std::max(s.y1, s.y2);
    // Clamping is done on doubles, before the cast, so coordinates far off the raster do not
    // overflow an int. The range has a spare block on both sides: with width 256, a segment over x
    // 300..600 visits columns 0 to 3.
    int c0 = int(std::clamp(std::floor((xmin - 1) / bw) - 1, 0.0, double(columns - 1)));
    int c1 = int(std::clamp(std::floor((xmax + 1) / bw) + 1, 0.0, double(columns - 1)));
    int r0 = int(std::clamp(std::floor((ymin - 1) / bh) - 1, 0.0, double(rows - 1)));
    int r1 = int(std::clamp(std::floor((ymax + 1) / bh) + 1, 0.0, double(rows - 1)));
    // Such a segment lies wholly before the first column or row, but clamping would still have it
    // tested against the blocks there.
    if (xmax < -1 - bw || ymax < -1 - bh) continue;
    for (int r = r0; r <= r1; ++r) {
      const double top = r * bh - 1, bottom = (r + 1) * bh + 1;
      for (int c = c0; c <= c1; ++c) {
        int8_t& flag = blockFlags_[size_t(r) * size_t(columns) + size_t(c)];
        if (flag == 2) continue;
        if (SegmentMeetsRect(s, c * bw - 1, top, (c + 1) * bw + 1, bottom)) flag = 2;
      }
    }
  }
  // Step 2: the others lie wholly inside or outside; the even-odd count of
  // crossings left of each block's centre on its centre row decides.
  std::vector<double> crossings;
  for (int r = 0; r < rows; ++r) {
    // The last row may be lower than the others, so the centre uses the row's real height. The
    // column centres below do the same with the width.
    const double y = r * bh + CurrentBlockHeight(r) / 2.0;
    crossings.clear();
    for (const Segment& s : segments) {
      // An end exactly on y counts as below it, so a vertex shared by two rising segments is
      // counted once: with y = 5, the piece 0 to 5 is skipped and 5 to 10 counts. Horizontal
      // segments always drop out here, which keeps the division below from meeting zero.
      if ((s.y1 > y) == (s.y2 > y)) continue;
      crossings.push_back(s.x1 + (y - s.y1) * (s.x2 - s.x1) / (s.y2 - s.y1));
    }
    std::sort(crossings.begin(), crossings.end());
    for (int c = 0; c < columns; ++c) {
      int8_t& flag = blockFlags_[size_t(r) * size_t(columns) + size_t(c)];
      if (flag == 2) continue;
      const double x = c * bw + CurrentBlockWidth(c) / 2.0;
      // With crossings at 100 and 900 and blocks 256 wide, column 1 has its centre at 384 with one
      // crossing to the left, so it is inside. Column 4, centred at 1152, has two and is outside.
      // Holes come out right by the same parity.
      size_t left = size_t(std::lower_bound(crossings.begin(), crossings.end(), x) - crossings.begin());
      flag = int8_t(left & 1);
    }
  }
  return 1;
}

// Accepts integer and double metrics, passing the latter to SetBorderDouble. More than three
// points are required: a triangle with its first point repeated has four. Nothing is saved here,
// only the change flags are raised.
int TRmf::SetBorder(TDataEdit* edit) {
  if (TTif* tif = GetTif()) return edit ? tif->SetFrame(edit, 1) : 0;
  if (!edit || !IsRmfLocal() || !Writable()) return 0;
  if (edit->Kind() == kDouble2) return SetBorderDouble(edit);
  if (edit->Kind() != kLong2 || edit->TotalPointCount() <= 3) return 0;
  if (border_.Load(edit) <= 0) return Fail(kRmfErrorMemory);
  // The flags are computed from border_, hence after the load.
  if (!ComputeBlockFlags()) return 0;
  // A new border also switches display by the border on.
  h_.BorderClipOff = 0;
  isHeader_ = isBlockFlags_ = isBorder_ = 1;
  return 1;
}

int TRmf::SetBorderDouble(TDataEdit* edit) {
  if (TTif* tif = GetTif()) return edit ? tif->SetFrame(edit, 1) : 0;
  if (!edit || !IsRmfLocal() || !Writable()) return 0;
  if (edit->Kind() != kDouble2 || edit->TotalPointCount() <= 3) return 0;
  if (border_.Load(edit) <= 0) return Fail(kRmfErrorMemory);
  if (!ComputeBlockFlags()) return 0;
  h_.BorderClipOff = 0;
  isHeader_ = isBlockFlags_ = isBorder_ = 1;
  return 1;
}

// Every block becomes visible again and the references to the stored borders are cleared. Unlike
// SetBorder, this calls Save straight away.
int TRmf::DeleteBorder() {
  if (TTif* tif = GetTif()) return tif->DeleteFrame();
  if (!IsRmfLocal() || !Writable()) return 0;
  if (!blockFlags_.empty()) {
    std::fill(blockFlags_.begin(), blockFlags_.end(), int8_t(1));
    isBlockFlags_ = 1;
  }
  border_.Free();
  if (h_.BorderOffset || h_.BorderLength) {
    h_.BorderOffset = 0;
    h_.BorderLength = 0;
    isHeader_ = 1;
  }
  if (add_.GivenBorderOffset || add_.GivenBorderLength) {
    add_.GivenBorderOffset = 0;
    add_.GivenBorderLength = 0;
    isAddition_ = 1;
  }
  // border_ is empty by now, so a border change still pending is dropped before Save runs.
  isBorder_ = 0;
  Save(0);
  return 1;
}

// Outside the TIFF case the result is the "clip off" field, so it runs opposite to the argument: 0
// after switching on, 1 after switching off.
int TRmf::ShowByBorder(int on) {
  if (TTif* tif = GetTif()) return tif->SetFrameVisible(on != 0);
  if (on) {
    // The flags kept in the file are preferred. They are recomputed from the border only when they
    // cannot be read and there is a border of enough points.
    if (!ReadBlockFlags() && !blockFlags_.empty() && border_.TotalPointCount() > 3) ComputeBlockFlags();
  } else {
    // All blocks are shown in memory only: isBlockFlags_ is not raised, since switching on again
    // asks ReadBlockFlags for the stored flags.
    std::fill(blockFlags_.begin(), blockFlags_.end(), int8_t(1));
  }
  h_.BorderClipOff = on ? 0 : 1;
  isHeader_ = 1;
  return h_.BorderClipOff;
}

int TRmf::GetShowByBorder() {
  if (const TTif* tif = GetTif()) return tif->GetFrameVisible() ? 1 : 0;
  return border_.TotalPointCount() > 0 && h_.BorderClipOff == 0 ? 1 : 0;
}

// ---- Mask ---------------------------------------------------------------------------

int TRmf::SetMask(TDataEdit* edit) {
  if (!edit || !IsRmfLocal() || !Writable() || edit->Kind() != kLong2) return 0;
  if (mask_.Load(edit) <= 0) return Fail(kRmfErrorMemory);
  // Setting a mask also turns on display by it.
  add_.MaskFlag = 1;
  isHeader_ = isAddition_ = isMask_ = 1;
  return 1;
}

int TRmf::DeleteMask() {
  if (!IsRmfLocal() || !Writable()) return 0;
  mask_.Free();
  if (add_.MaskOffset || add_.MaskLength) {
    add_.MaskOffset = 0;
    add_.MaskLength = 0;
    isHeader_ = isAddition_ = isMask_ = 1;
  }
  Save(0);
  isMask_ = 0;
  return 1;
}

// Without a mask the call returns 0 and leaves the stored flag alone.
int TRmf::ShowByMask(int on) {
  if (mask_.TotalPointCount() < 1) return 0;
  add_.MaskFlag = uint8_t(on);
  isAddition_ = 1;
  return on;
}

int TRmf::GetShowByMask() { return mask_.TotalPointCount() > 0 ? add_.MaskFlag : 0; }

// ---- Colours ---------------------------------------------------------------------------

const COLORREF* TRmf::Palette(const COLORREF* colours, int count) {
  if (!colours) return nullptr;
  // Entries beyond the given count keep their earlier colours.
  int n = std::clamp(count, 0, 256);
  std::memcpy(palette_, colours, size_t(n) * sizeof(COLORREF));
  isPalette_ = 1;
  return palette_;
}

// Writes 1 for a hidden colour and returns how many are hidden. Elements wider than 8 bits are
// refused with 0, the same number as for "none hidden".
int TRmf::GetInvisibleColors(char* flags, int count) {
  if (!flags || count < 1 || h_.ElementSize > 8) return 0;
  int n = std::min(count, 256), hidden = 0;
  for (int i = 0; i < n; ++i) hidden += flags[i] = Hidden(h_.InvisibleColorsBits, i) ? 1 : 0;
  return hidden;
}

int TRmf::SetInvisibleColors(const char* flags, int count) {
  if (!flags || count < 1 || h_.ElementSize > 8) return 0;
  int n = std::min(count, 256), hidden = 0;
  for (int i = 0; i < n; ++i) {
    // Only the value 1 hides a colour, and anything else shows it. Colours past the count keep
    // their state.
    SetHidden(h_.InvisibleColorsBits, i, flags[i] == 1);
    hidden += flags[i] == 1;
  }
  isHeader_ = 1;
  return hidden;
}

// The flags are the inverse of those of GetInvisibleColors, but the result still counts the hidden
// colours, not the visible ones. The limit of 8 bits applies here to one label only.
int TRmf::GetVisibleColors(char* flags, int count) {
  if (!flags || count < 1 || (h_.Label == kLabelRsw && h_.ElementSize > 8)) return 0;
  int n = std::min(count, 256), hidden = 0;
  for (int i = 0; i < n; ++i) {
    bool h = Hidden(h_.InvisibleColorsBits, i);
    flags[i] = h ? 0 : 1;
    hidden += h;
  }
  return hidden;
}

int TRmf::SetVisibleColors(const char* flags, int count) {
  if (!flags || count < 1 || h_.ElementSize > 8) return 0;
  int n = std::min(count, 256), hidden = 0;
  for (int i = 0; i < n; ++i) {
    // Only the value 1 shows a colour, and anything else hides it. The flags 1, 0, 1 hide one
    // colour and return 1.
    SetHidden(h_.InvisibleColorsBits, i, flags[i] != 1);
    hidden += flags[i] != 1;
  }
  isHeader_ = 1;
  return hidden;
}

COLORREF TRmf::GetTransperentColor() const {
  if (h_.ElementSize <= 8 || !add_.TransparentOn) return 0;
  const COLORREF c = add_.TransparentColor;
  if (h_.ElementSize == 16 && IsRaster(h_.Label)) {
    const uint32_t r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    // Red sits in the low byte of the source but in the top five bits of the result, and the low
    // three bits of each part are lost: pure red 0x0000FF becomes 0x7C00.
    return ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
  }
  return c;
}

// ---- Value limits and names ----------------------------------------------------------------

int TRmf::SetTopDiapason(const double* values, int count) {
  if (!values || count < 1 || count > 256) return 0;
  // The limits must rise strictly. The negated comparison also turns away NaN, which a plain "less
  // or equal" test would let through.
  for (int i = 1; i < count; ++i)
    if (!(values[i] > values[i - 1])) return 0;
  std::memcpy(topDiapason_, values, size_t(count) * sizeof(double));
  add_.TopDiapasonLength = kRmfTopDiapasonSize;
  isTopDiapason_ = isAddition_ = 1;
  return 1;
}

// Returns 1 with a checked record, 0 when the file has none and -1 when it was malformed. Both
// latter cases leave the vector empty. On success the value entry at byte 16 is known to be whole,
// which the callers rely on when they read its length at byte 20.
int TRmf::ReadNames(std::vector<char>& record) {
  record.clear();
  if (!add_.NamesOffset || add_.NamesLength <= 0) return 0;
  bool ok = add_.NamesLength > 28 && add_.NamesLength <= 0x10000 && SectionInFile(add_.NamesOffset, add_.NamesLength);
  if (ok) {
    record.resize(size_t(add_.NamesLength));
    ok = ReadFile(add_.NamesOffset, record.data(), add_.NamesLength, kSectionNames) == add_.NamesLength;
  }
  uint32_t signature = 0, total = 0;
  if (ok) {
    std::memcpy(&signature, record.data(), 4);
    std::memcpy(&total, record.data() + 4, 4);
    std::u16string value;
    size_t space = 0;
    ok = signature == kNamesSignature && total > 28 && total <= uint32_t(add_.NamesLength) &&
         NameEntry(record, total, 16, &value, &space);
  }
  if (!ok) {
    // An unreadable or malformed record is dropped.
    record.clear();
    if (IsRmfLocal() && Writable()) {
      add_.NamesOffset = 0;
      add_.NamesLength = 0;
      isAddition_ = 1;
    }
    return -1;
  }
  // Cut to the length the record itself states, so that callers can use its size as the bound for
  // NameEntry.
  record.resize(total);
  return 1;
}

// The record is read once and then served from names_; an empty names_ with namesRead_ set
// remembers that there is none. A missing unit is not an error: its buffer gets an empty text.
int TRmf::GetMtqNames(char16_t* value, int valueBytes, char16_t* unit, int unitBytes) {
  if (!namesRead_) {
    if (ReadNames(names_) < 0) return 0;
    namesRead_ = true;
  }
  if (names_.empty()) return 0;
  std::u16string v, u;
  size_t space = 0;
  if (!NameEntry(names_, names_.size(), 16, &v, &space)) return 0;
  CopyText(v, value, valueBytes);
  uint32_t valueLength;
  std::memcpy(&valueLength, names_.data() + 20, 4);
  // The unit entry follows the value entry directly. For the value "m" the entry length is 12, so
  // the unit is looked for at byte 28.
  if (NameEntry(names_, names_.size(), 16 + valueLength, &u, &space)) CopyText(u, unit, unitBytes);
  else if (unit && unitBytes >= 2) unit[0] = 0;
  return 1;
}

// A null or empty name means "keep the old one", so a name can be replaced here but not removed.
// The new text goes into the old record if it fits, otherwise a whole new record is built from the
// new and kept names.
int TRmf::SetMtqNames(const char16_t* value, const char16_t* unit) {
  const bool hasValue = value && *value, hasUnit = unit && *unit;
  if ((!hasValue && !hasUnit) || !IsRmfLocal() || !Writable()) return 0;
  std::vector<char> old;
  ReadNames(old);
  std::u16string oldValue, oldUnit;
  size_t valueSpace = 0, unitSpace = 0;
  bool haveUnit = false;
  uint32_t valueLength = 0;
  if (!old.empty()) {
    NameEntry(old, old.size(), 16, &oldValue, &valueSpace);
    std::memcpy(&valueLength, old.data() + 20, 4);
    haveUnit = NameEntry(old, old.size(), 16 + valueLength, &oldUnit, &unitSpace);
  }
  std::u16string newValue = hasValue ? std::u16string(value) : oldValue;
  std::u16string newUnit = hasUnit ? std::u16string(unit) : oldUnit;
  const bool keepUnit = hasUnit || haveUnit;
  std::vector<char> record;
  uint32_t at = 0;
  // Both names being changed must fit with their terminating zeros. A unit given where the old
  // record had none always forces a rebuild.
  const bool fits = !old.empty() && (!hasValue || (newValue.size() + 1) * 2 <= valueSpace) &&
                    (!hasUnit || (haveUnit && (newUnit.size() + 1) * 2 <= unitSpace));
  if (fits) {
    record = old;
    if (hasValue) {
      // The whole space is cleared first, so that no tail of a longer old name stays behind the
      // new one.
      std::memset(record.data() + 24, 0, valueSpace);
      std::memcpy(record.data() + 24, newValue.data(), newValue.size() * 2);
    }
    if (hasUnit) {
      size_t start = 16 + valueLength + 8;
      std::memset(record.data() + start, 0, unitSpace);
      std::memcpy(record.data() + start, newUnit.data(), newUnit.size() * 2);
    }
    at = add_.NamesOffset;
  } else {
    record = BuildNames(newValue, keepUnit ? &newUnit : nullptr);
    // Over the old record when it is the last record of the file.
    const uint32_t end = FactorFileLength();
    // In files counted in units the offset is in units while the length is in bytes, so the length
    // is rounded up to whole units before the two are added.
    const uint32_t oldUnits = IsUnits() ? (uint32_t(add_.NamesLength) + kRmfUnit - 1) / kRmfUnit : uint32_t(add_.NamesLength);
    if (!old.empty() && add_.NamesOffset + oldUnits >= end) at = PlaceRecord(add_.NamesOffset, INT32_MAX, int64_t(record.size()));
    else at = PlaceRecord(0, 0, int64_t(record.size()));
  }
  // The addition and the cached names_ change only after a successful write, so on failure both
  // still describe the old record.
  if (!at || !WriteSection(kSectionNames, at, record.data(), int(record.size()))) return 0;
  add_.NamesOffset = at;
  add_.NamesLength = int32_t(record.size());
  isAddition_ = 1;
  names_ = record;
  namesRead_ = true;
  return 1;
}

}  // namespace kst
