// Elements of a layer matrix: finding them by row and column or by plane
// point, making missing blocks on write, the height and thicknesses of an
// element in metres, and interpolation over element-centre triangles.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "matrix/kst_mtl.h"
#include "raster/kst_rmf_format.h"

namespace kst {

namespace {
// Finds an element's bytes in the container's pooled block buffers and reads, writes or
// interpolates the height and layer thicknesses packed there, height first. Calls with a plane
// point turn it into a row and column first; the writing ones take their pointer from the creating
// form and then mark the current slot changed. The triangle calls gather the centre element and up
// to three neighbours, blend them in stored units and convert to metres last. The pool is shared,
// so a pointer holds only until another block is fetched, and values are copied out before that.
constexpr int kNoFile = kRmfErrorOpen;
constexpr int kMaxLayers = 256;

// Unsigned little-endian value of 1, 2 or 4 bytes.
uint32_t ReadUnsigned(const char* p, uint32_t size) {
  if (size == 1) return uint8_t(*p);
  if (size == 2) {
    uint16_t v;
    // Copied bytewise because a packed value may start at an address unaligned for its type.
    std::memcpy(&v, p, 2);
    return v;
  }
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// A size other than 2 is read as 4 bytes, so the caller has to rule out other height widths first.
int32_t ReadSigned(const char* p, uint32_t size) {
  if (size == 2) {
    int16_t v;
    std::memcpy(&v, p, 2);
    return v;
  }
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// Rounds half away from zero; false when the result is not a number or
// lies outside [low, high] (a cast would be undefined there).
bool RoundInto(double value, double low, double high, int64_t& out) {
  if (!std::isfinite(value)) return false;
  const double r = value < 0 ? value - 0.5 : value + 0.5;
  // Half is added and the cast cuts the fraction: 2.5 gives 3 and -2.5 gives -3. The test is one
  // wider than the range because the cast still brings 255.9 down to 255; with 0..255 a value of
  // 255.4 is kept and 255.5 refused.
  if (r <= low - 1 || r >= high + 1) return false;
  out = int64_t(r);
  return out >= int64_t(low) && out <= int64_t(high);
}

bool SoundWidth(uint32_t size) { return size == 1 || size == 2 || size == 4; }
}  // namespace

// ---- elements by row and column --------------------------------------------------

char* TMtl::GetElement(int row, int column) {
  if (!IsActive()) return Error(kNoFile), nullptr;
  if (row < 0 || column < 0 || row >= Height() || column >= Width()) return Error(kRmfErrorArguments), nullptr;
  const int br = row / BlockHeight(), bc = column / BlockWidth();
  const int index = br * BlockColumnCount() + bc;
  // The current slot is tried first, so a run of elements in one block skips the block lookup.
  char* block = SlotBlock(CurrentSlot()) == index ? SlotAddress(CurrentSlot()) : GetBlockAddress(br, bc);
  if (!block) return nullptr;
  // The last block column is stored with its rows cut to CutBlockWidth(), which sets the stride.
  // With a width of 100, blocks of 64 and a cut of 36, row 2 column 70 lies in block column 1 at
  // place 2 * 36 + 6 = 78. The last block row needs no such care, since its height does not alter
  // the stride.
  const int w = bc == BlockColumnCount() - 1 ? int(CutBlockWidth()) : BlockWidth();
  return block + (int64_t(row % BlockHeight()) * w + column % BlockWidth()) * ElementSizeBytes();
}

char* TMtl::GetElementAndCreate(int row, int column) {
  if (!IsActive()) return Error(kNoFile), nullptr;
  if (row < 0 || column < 0 || row >= Height() || column >= Width()) return Error(kRmfErrorArguments), nullptr;
  const int br = row / BlockHeight(), bc = column / BlockWidth();
  const int index = br * BlockColumnCount() + bc;
  char* block = SlotBlock(CurrentSlot()) == index ? SlotAddress(CurrentSlot()) : GetBlockAddressAndCreate(br, bc);
  if (!block) return nullptr;
  const int w = bc == BlockColumnCount() - 1 ? int(CutBlockWidth()) : BlockWidth();
  return block + (int64_t(row % BlockHeight()) * w + column % BlockWidth()) * ElementSizeBytes();
}

char* TMtl::GetBlockAddressAndCreate(int blockRow, int blockColumn) {
  if (!IsActive()) return Error(kNoFile), nullptr;
  // A block that is found is returned before the editing test, so the call also serves a file that
  // may not be written.
  if (char* block = GetBlockAddress(blockRow, blockColumn)) return block;
  if (blockRow < 0 || blockColumn < 0 || blockRow >= BlockStringCount() || blockColumn >= BlockColumnCount())
    return nullptr;
  if (!IsRmfEdit()) return Error(kRmfErrorWrite), nullptr;
  // A stored block that could not be read is never replaced by a new one:
  // its bytes would be overwritten at the next write-back.
  const int index = blockRow * BlockColumnCount() + blockColumn;
  if (BlockOffset(index) != 0 && BlockLength(index) != 0) return nullptr;
  // Without a layer section the width counts as 0: the block is still made and keeps its 0xFF
  // bytes.
  const uint32_t hs = LayerHeader() ? HeightSizeBytes() : 0;
  if (hs != 0 && hs != 2 && hs != 4) return Error(kMtlErrorFormat), nullptr;
  // A free slot (a changed one written back first), marked changed and
  // current, then filled as a new block.
  char* block = GetFreeBlockAddress(blockRow, blockColumn);
  if (!block) return nullptr;
  // The height width was checked above, so the fill cannot fail.
  BufferBlockInit(CurrentSlot());
  return block;
}

int TMtl::BufferBlockInit(int slot) {
  char* buffer = SlotAddress(slot);
  if (!buffer || SlotSize() <= 0) return 0;
  const MTLLAYERHEADER* h = LayerHeader();
  if (h && h->HeightSizeBytes != 0 && h->HeightSizeBytes != 2 && h->HeightSizeBytes != 4)
    return Error(kMtlErrorFormat), 0;
  // The whole slot is set first, then the heights go over it. All ones are what GetPowers takes
  // for an empty first thickness.
  std::memset(buffer, 0xFF, size_t(SlotSize()));
  if (!h) return Error(kMtlErrorMemory), 1;
  const int e = ElementSizeBytes();
  if (h->HeightSizeBytes == 0 || e <= 0) return 1;
  const int32_t empty = int32_t(PseudoCode());
  const int16_t empty16 = int16_t(empty);
  // Steps over the full slot by whole elements; rows are packed without padding, so this also
  // suits blocks of a cut width. Bytes after the last whole element stay 0xFF.
  for (int64_t at = 0; at + e <= SlotSize(); at += e) {
    if (h->HeightSizeBytes == 2)
      std::memcpy(buffer + at, &empty16, 2);
    else
      std::memcpy(buffer + at, &empty, 4);
  }
  return 1;
}

int TMtl::PutElement(const char* bytes, int count, int row, int column) {
  if (!IsActive()) return Error(kNoFile), 0;
  if (!IsRmfEdit()) return Error(0), 0;
  if (!bytes || count != ElementSizeBytes()) return Error(kRmfErrorArguments), 0;
  // The byte count is tested before this call because it may make a block, and a refused call must
  // not leave one behind.
  char* element = GetElementAndCreate(row, column);
  if (!element) return 0;
  std::memcpy(element, bytes, size_t(count));
  // The mark goes to the current slot, so no other block may be fetched between taking the pointer
  // and this call.
  MarkCurrentChanged();
  return 1;
}

// ---- elements by plane point ------------------------------------------------------

bool TMtl::PlaneElement(double x, double y, int& row, int& column) {
  double r, c;
  if (!PlanePosition(x, y, r, c)) return false;
  row = int(r);
  column = int(c);
  // Rounding in the division can carry a point just inside the southern or eastern edge to
  // Height() or Width(); it is brought back into the last element.
  if (row >= Height()) row = Height() - 1;
  if (column >= Width()) column = Width() - 1;
  return true;
}

bool TMtl::PlanePosition(double x, double y, double& row, double& column) {
  const double step = MeterInElement();
  // A file opened without an addition record has no element sizes along
  // the axes yet; a layer matrix's are both MeterInElement.
  const double x2 = LocationX() + Height() * (MeterInElementX() > 1e-6 ? MeterInElementX() : step);
  const double y2 = LocationY() + Width() * (MeterInElementY() > 1e-6 ? MeterInElementY() : step);
  // Written as negated comparisons so that a coordinate or step that is not a number is refused
  // too.
  if (!(step > 0) || !(x >= LocationX()) || x > x2 || !(y >= LocationY()) || y > y2) {
    Error(kMtlErrorFormat);
    return false;
  }
  // X grows northwards while rows grow southwards, hence x2 - x. With LocationX() 1000, 50 rows
  // and a step of 10, x2 is 1500 and x = 1475 gives 2.5, the middle of row 2. At x = 1000 the
  // division would give 50, past the last row, so the edge is set to 49.
  row = x == LocationX() ? Height() - 1 : (x2 - x) / step;
  column = y == y2 ? Width() - 1 : (y - LocationY()) / step;
  return true;
}

char* TMtl::GetPlaneElement(double x, double y) {
  if (!IsActive()) return Error(kNoFile), nullptr;
  int row, column;
  if (!PlaneElement(x, y, row, column)) return nullptr;
  return GetElement(row, column);
}

char* TMtl::GetPlaneElementAndCreate(double x, double y) {
  if (!IsActive()) return Error(kNoFile), nullptr;
  int row, column;
  if (!PlaneElement(x, y, row, column)) return nullptr;
  return GetElementAndCreate(row, column);
}

int TMtl::PutPlaneElement(const char* bytes, int count, double x, double y) {
  if (!IsActive()) return Error(kNoFile), 0;
  if (!IsRmfEdit()) return Error(0), 0;
  int row, column;
  if (!PlaneElement(x, y, row, column)) return 0;
  if (!bytes || count != ElementSizeBytes()) return Error(kRmfErrorArguments), 0;
  return PutElement(bytes, count, row, column);
}

// ---- heights and thicknesses ------------------------------------------------------

int TMtl::GetHeight(int32_t& value, int row, int column) {
  const MTLLAYERHEADER* h = LayerHeader();
  // A closed file passes on to GetElement, which sets the error and returns null, so h is not read
  // below without a section.
  if (IsActive() && !h) return Error(kMtlErrorMemory), 0;
  if (h && h->HeightSizeBytes != 2 && h->HeightSizeBytes != 4) return Error(kMtlErrorFormat), 0;
  const char* element = GetElement(row, column);
  if (!element) return 0;
  value = ReadSigned(element, h->HeightSizeBytes);
  // value holds the stored number even when the result is 0. A 2-byte height is widened with its
  // sign first, so an empty value within 16 bits compares equal.
  return value != int32_t(PseudoCode()) ? 1 : 0;
}

int TMtl::GetPower(uint32_t& value, int row, int column, int layer) {
  const MTLLAYERHEADER* h = LayerHeader();
  if (!IsActive()) return Error(kNoFile), 0;
  if (!h) return Error(kMtlErrorMemory), 0;
  if (layer < 1 || uint32_t(layer) > h->LayerCount) return Error(kRmfErrorArguments), 0;
  if (!SoundWidth(h->LayerSizeBytes)) return Error(kMtlErrorFormat), 0;
  const char* element = GetElement(row, column);
  if (!element) return 0;
  // Layers follow the height without gaps: with a 4-byte height and 2-byte layers, layer 3 starts
  // at 4 + 2 * 2 = 8.
  value = ReadUnsigned(element + h->HeightSizeBytes + size_t(layer - 1) * h->LayerSizeBytes, h->LayerSizeBytes);
  return value != h->LayerPseudoCode ? 1 : 0;
}

const char* TMtl::GetPowers(int row, int column) {
  const MTLLAYERHEADER* h = LayerHeader();
  if (!IsActive()) return Error(kNoFile), nullptr;
  if (!h) return Error(kMtlErrorMemory), nullptr;
  if (!SoundWidth(h->LayerSizeBytes) || h->LayerCount == 0) return Error(kMtlErrorFormat), nullptr;
  const char* element = GetElement(row, column);
  if (!element) return nullptr;
  const char* first = element + h->HeightSizeBytes;
  // All ones in the layer width; 4 bytes stand apart because shifting a 32-bit value by 32 is
  // undefined. This mark, and not LayerPseudoCode, decides here whether the element is empty.
  const uint32_t all = h->LayerSizeBytes == 4 ? 0xFFFFFFFFu : (1u << (8 * h->LayerSizeBytes)) - 1;
  return ReadUnsigned(first, h->LayerSizeBytes) == all ? nullptr : first;
}

int TMtl::GetPlaneHeight(double& meters, double x, double y) {
  if (!IsActive()) return Error(kNoFile), 0;
  const MTLLAYERHEADER* h = LayerHeader();
  if (!h || h->HeightSizeBytes == 0) return Error(kMtlErrorFormat), 0;
  int row, column;
  if (!PlaneElement(x, y, row, column)) return 0;
  int32_t value;
  if (!GetHeight(value, row, column)) return 0;
  meters = HeightUnitToMeter(value);
  return 1;
}

int TMtl::GetPlanePower(double& meters, double x, double y, int layer) {
  if (!IsActive()) return Error(kNoFile), 0;
  const MTLLAYERHEADER* h = LayerHeader();
  if (!h) return Error(kMtlErrorMemory), 0;
  if (layer < 1 || uint32_t(layer) > h->LayerCount) return Error(kRmfErrorArguments), 0;
  int row, column;
  if (!PlaneElement(x, y, row, column)) return 0;
  uint32_t value;
  if (!GetPower(value, row, column, layer)) return 0;
  meters = PowerUnitToMeter(value);
  return 1;
}

int TMtl::PutPlaneHeight(double x, double y, double meters) {
  if (!IsActive()) return Error(kNoFile), 0;
  const MTLLAYERHEADER* h = LayerHeader();
  if (!h || (h->HeightSizeBytes != 2 && h->HeightSizeBytes != 4)) return Error(kMtlErrorFormat), 0;
  if (!IsRmfEdit()) return Error(0), 0;
  int row, column;
  if (!PlaneElement(x, y, row, column)) return 0;
  const bool wide = h->HeightSizeBytes == 4;
  int64_t value;
  // The empty height would read back as no height: refused like a value
  // that does not fit.
  if (!RoundInto(HeightMeterToUnit(meters), wide ? INT32_MIN : INT16_MIN, wide ? INT32_MAX : INT16_MAX, value) ||
      double(value) == std::trunc(PseudoCode()))
    return Error(kRmfErrorArguments), 0;
  // The block is made only after the value, the point and the right to write have passed, so a
  // value refused above adds no block.
  char* element = GetElementAndCreate(row, column);
  if (!element) return 0;
  if (wide) {
    const int32_t v = int32_t(value);
    std::memcpy(element, &v, 4);
  } else {
    const int16_t v = int16_t(value);
    std::memcpy(element, &v, 2);
  }
  MarkCurrentChanged();
  return 1;
}

int TMtl::PutPlanePower(double x, double y, double meters, int layer) {
  if (!IsActive()) return Error(kNoFile), 0;
  const MTLLAYERHEADER* h = LayerHeader();
  if (!h) return Error(kMtlErrorMemory), 0;
  if (layer < 1 || uint32_t(layer) > h->LayerCount) return Error(kRmfErrorArguments), 0;
  if (!SoundWidth(h->LayerSizeBytes)) return Error(kMtlErrorFormat), 0;
  if (!IsRmfEdit()) return Error(0), 0;
  int row, column;
  if (!PlaneElement(x, y, row, column)) return 0;
  // Largest value the width holds. At 100 units to the metre a one-byte layer ends at 255, so 2.6
  // m becomes 260 and is refused.
  const double high = h->LayerSizeBytes == 4 ? 4294967295.0 : h->LayerSizeBytes == 2 ? 65535.0 : 255.0;
  int64_t value;
  // The empty thickness would read back as no thickness: refused too.
  if (!RoundInto(PowerMeterToUnit(meters), 0, high, value) || value == int64_t(h->LayerPseudoCode))
    return Error(kRmfErrorArguments), 0;
  char* element = GetElementAndCreate(row, column);
  if (!element) return 0;
  char* at = element + h->HeightSizeBytes + size_t(layer - 1) * h->LayerSizeBytes;
  const uint32_t v = uint32_t(value);
  if (h->LayerSizeBytes == 1) {
    *at = char(uint8_t(v));
  } else if (h->LayerSizeBytes == 2) {
    const uint16_t s = uint16_t(v);
    std::memcpy(at, &s, 2);
  } else {
    std::memcpy(at, &v, 4);
  }
  MarkCurrentChanged();
  return 1;
}

// ---- triangle interpolation -------------------------------------------------------

double TMtl::TrianglePlane(double fr, double fc, double h0, double vertical, double horizontal, double corner) {
  // The signs follow the same halves as Around, so vertical and horizontal are the neighbours on
  // the point's side; an exact 0.5 goes south and east.
  const double dv = fr < 0.5 ? -1.0 : 1.0, dh = fc < 0.5 ? -1.0 : 1.0;
  const double toV = fr < 0.5 ? fr : 1 - fr, toH = fc < 0.5 ? fc : 1 - fc;
  // z = h0 + a (r - t) + b (c - o) through the centre, the chosen
  // neighbour's centre (one element away) and the corner (half an element
  // away along both axes).
  double a, b;
  // The nearer edge picks the triangle. On the diagonal both planes pass through the centre and
  // the corner, so the value does not jump there. With h0 10, vertical 20, corner 20, fr 0.25 and
  // fc 0.6: dv is -1, dh is 1, a = -10, b = (20 - 10 - 5) / 0.5 = 10, and the result is 10 + 2.5 +
  // 1 = 13.5.
  if (toV < toH) {
    a = (vertical - h0) / dv;
    b = (corner - h0 - a * 0.5 * dv) / (0.5 * dh);
  } else {
    b = (horizontal - h0) / dh;
    a = (corner - h0 - b * 0.5 * dh) / (0.5 * dv);
  }
  return h0 + a * (fr - 0.5) + b * (fc - 0.5);
}

bool TMtl::CountingHeight(int row, int column, double& value) {
  // At the frame's edge Around yields -1, Height() or Width(); this test drops such neighbours
  // before GetHeight, which would report them as wrong arguments.
  if (row < 0 || column < 0 || row >= Height() || column >= Width()) return false;
  int32_t v;
  if (!GetHeight(v, row, column)) return false;
  value = v;
  return true;
}

bool TMtl::CountingPower(int row, int column, int layer, double& value) {
  if (row < 0 || column < 0 || row >= Height() || column >= Width()) return false;
  uint32_t v;
  if (!GetPower(v, row, column, layer)) return false;
  value = v;
  return true;
}

namespace {
// The neighbours of the element under (r, c): vertical, horizontal and
// diagonal, on the sides nearer the point.
struct Neighbours {
  int i, j, vr, hc;
  double fr, fc;
};

Neighbours Around(double r, double c) {
  Neighbours n{};
  // The callers have refused negative and non-finite positions, so the cast is the floor: 3.3
  // gives i = 3, fr = 0.3 and the row above, vr = 2.
  n.i = int(r);
  n.j = int(c);
  n.fr = r - n.i;
  n.fc = c - n.j;
  n.vr = n.fr < 0.5 ? n.i - 1 : n.i + 1;
  n.hc = n.fc < 0.5 ? n.j - 1 : n.j + 1;
  return n;
}

// The corner value and the interpolated one from the centre and whichever
// neighbours count.
double Interpolated(const Neighbours& n, double h0, bool cv, double v, bool ch, double hz, bool cd, double d,
                    double (*plane)(double, double, double, double, double, double)) {
  // The corner is the mean of the centre and the neighbours that count: a centre of 10 with only a
  // vertical 16 gives 13. A side neighbour that does not count is replaced by h0; with none at all
  // the centre's value holds for the whole element.
  double sum = h0;
  int count = 1;
  if (cv) sum += v, ++count;
  if (ch) sum += hz, ++count;
  if (cd) sum += d, ++count;
  if (count == 1) return h0;
  return plane(n.fr, n.fc, h0, cv ? v : h0, ch ? hz : h0, sum / count);
}
}  // namespace

int TMtl::GetHeightTriangle(double& meters, double row, double column) {
  // Set before the tests, so a failed call leaves the empty value in meters; GetPowerTriangle
  // leaves meters untouched instead.
  meters = PseudoCode();
  if (!std::isfinite(row) || !std::isfinite(column) || row < 0 || column < 0 || row >= Height() ||
      column >= Width())
    return Error(kRmfErrorArguments), 0;
  const Neighbours n = Around(row, column);
  double h0, v = 0, hz = 0, d = 0;
  if (!CountingHeight(n.i, n.j, h0)) return 0;
  const bool cv = CountingHeight(n.vr, n.j, v);
  const bool ch = CountingHeight(n.i, n.hc, hz);
  const bool cd = CountingHeight(n.vr, n.hc, d);
  meters = HeightUnitToMeter(Interpolated(n, h0, cv, v, ch, hz, cd, d, &TrianglePlane));
  return 1;
}

int TMtl::GetPlaneHeightTriangle(double& meters, double x, double y) {
  if (!IsActive()) return Error(kNoFile), 0;
  double r, c;
  if (!PlanePosition(x, y, r, c)) return 0;
  return GetHeightTriangle(meters, r, c);
}

int TMtl::GetPowerTriangle(double& meters, double row, double column, int layer) {
  if (!std::isfinite(row) || !std::isfinite(column) || row < 0 || column < 0 || row >= Height() ||
      column >= Width())
    return Error(kRmfErrorArguments), 0;
  const Neighbours n = Around(row, column);
  double p0, v = 0, hz = 0, d = 0;
  uint32_t centre;
  // The centre is read by GetPower itself, which tests the file, the section, the layer and the
  // width and sets the error; the neighbours go through CountingPower.
  if (!GetPower(centre, n.i, n.j, layer)) return 0;
  p0 = centre;
  const bool cv = CountingPower(n.vr, n.j, layer, v);
  const bool ch = CountingPower(n.i, n.hc, layer, hz);
  const bool cd = CountingPower(n.vr, n.hc, layer, d);
  meters = PowerUnitToMeter(Interpolated(n, p0, cv, v, ch, hz, cd, d, &TrianglePlane));
  return 1;
}

int TMtl::GetPlanePowerTriangle(double& meters, double x, double y, int layer) {
  if (!IsActive()) return Error(kNoFile), 0;
  double r, c;
  if (!PlanePosition(x, y, r, c)) return 0;
  return GetPowerTriangle(meters, r, c, layer);
}

int TMtl::GetPowersTriangle(double row, double column, double* out) {
  if (!out) return Error(kRmfErrorArguments), 0;
  const MTLLAYERHEADER* h = LayerHeader();
  if (!IsActive()) return Error(kNoFile), 0;
  if (!h) return Error(kMtlErrorMemory), 0;
  if (!std::isfinite(row) || !std::isfinite(column) || row < 0 || column < 0 || row >= Height() ||
      column >= Width())
    return Error(kRmfErrorArguments), 0;
  // Keeps k within the local arrays: for 300 layers, 256 entries of out are written.
  const int k = int(h->LayerCount < uint32_t(kMaxLayers) ? h->LayerCount : kMaxLayers);
  const uint32_t size = h->LayerSizeBytes, empty = h->LayerPseudoCode;
  const Neighbours n = Around(row, column);
  // The thicknesses are copied out at once: reading a neighbour may reuse
  // the pool slot of the element read before it.
  uint32_t centre[kMaxLayers], nv[kMaxLayers] = {}, nh[kMaxLayers] = {}, nd[kMaxLayers] = {};
  const auto copy = [&](const char* p, uint32_t* into) {
    if (!p) return false;
    for (int m = 0; m < k; ++m) into[m] = ReadUnsigned(p + size_t(m) * size, size);
    return true;
  };
  // A neighbour lends each layer it holds, as for one layer.
  const auto neighbour = [&](int r, int c, uint32_t* into) {
    if (r < 0 || c < 0 || r >= Height() || c >= Width()) return false;
    // GetPowers would give null for a neighbour whose first thickness is all ones and lose its
    // other layers, so the element is taken directly.
    const char* element = GetElement(r, c);
    return copy(element ? element + h->HeightSizeBytes : nullptr, into);
  };
  // This has to come before the neighbours, which use size without a test of their own: GetPowers
  // refuses an unsupported width. A centre whose first thickness is all ones ends the call with
  // out unwritten.
  if (!copy(GetPowers(n.i, n.j), centre)) return 0;
  const bool cv = neighbour(n.vr, n.j, nv);
  const bool ch = neighbour(n.i, n.hc, nh);
  const bool cd = neighbour(n.vr, n.hc, nd);
  // Each layer by itself: an empty thickness never enters, and an empty
  // centre gives the layer no thickness.
  for (int m = 0; m < k; ++m)
    out[m] = centre[m] == empty ? kEmptyPowerMeters
                                : PowerUnitToMeter(Interpolated(n, centre[m], cv && nv[m] != empty, nv[m],
                                                                ch && nh[m] != empty, nh[m], cd && nd[m] != empty,
                                                                nd[m], &TrianglePlane));
  return 1;
}

int TMtl::GetPlanePowersTriangle(double x, double y, double* out, int length) {
  if (!IsActive()) return Error(kNoFile), 0;
  const MTLLAYERHEADER* h = LayerHeader();
  if (!h) return Error(kMtlErrorMemory), 0;
  if (!out || length < 0 || uint32_t(length) != h->LayerCount) return Error(kRmfErrorArguments), 0;
  double r, c;
  if (!PlanePosition(x, y, r, c)) return 0;
  return GetPowersTriangle(r, c, out);
}

}  // namespace kst
