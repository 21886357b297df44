// Filling a container file by its border: the border mask of a block (one
// bit per element whose centre lies inside the border), the fill of the
// visible part block by block after the block flags, the masked fill of one
// decoded block, and the display reader of pixels clipped by the border.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "raster/kst_rmf.h"
#include "raster/kst_rmf_frames.h"
#include "raster/kst_rst_show.h"
#include "render/kst_paint_control.h"

namespace kst {

namespace {

constexpr uint32_t kLong2 = 0x7FFE7FFEu;

// True for labels whose 32-bit elements PutElement stores as one integer; a 32-bit block under
// another label gets three colour bytes and a zero.
bool IsMatrix32Label(uint32_t label) { return label == kLabelMtw || label == kLabelMtq || label == kLabelMtwSqlite; }
// These widths are the cases PutElement knows. The fill methods test this first, because
// PutElement silently writes nothing for another width.
bool HandledWidth(int bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32 || bits == 64;
}

// Mask row words for a block width.
int MaskPitch(int width) { return (width + 31) / 32 * 32; }

// pitch is in bits and a multiple of 32, so each row starts on a fresh word. The leftmost column
// is the highest bit: with pitch 64, r = 0 and c = 33 reads word 1, bit 30, the same bit
// BuildBorderMask sets as 0x80000000 >> 1.
inline bool MaskBit(const uint32_t* words, int pitch, int r, int c) {
  const int64_t k = int64_t(r) * pitch + c;
  return (words[k / 32] >> (31 - k % 32)) & 1;
}

// Writes value into element k of a decoded block in the element layout
// of PutPoint (24 and 32-bit rasters: blue, green, red bytes; 32-bit
// matrices one integer; 64 bits the value as a double).
void PutElement(uint8_t* b, int bits, bool matrix32, int64_t k, int32_t value) {
  switch (bits) {
    case 1: {
      // The first element sits in the highest bit: k = 10 goes to byte 1 with bit 0x20. The other
      // seven elements in the byte are kept.
      const uint8_t bit = uint8_t(0x80 >> (k % 8));
      b[k / 8] = uint8_t(value & 1 ? b[k / 8] | bit : b[k / 8] & ~bit);
      break;
    }
    case 4:
      // Even elements take the low half of the byte and odd ones the high half, so k = 5 lands in
      // the upper four bits of byte 2. The 4-bit case of GetRswPointByBorder must keep the same
      // order.
      if (k % 2 == 0) b[k / 2] = uint8_t((b[k / 2] & 0xF0) | (value & 0xF));
      else b[k / 2] = uint8_t((b[k / 2] & 0x0F) | ((value & 0xF) << 4));
      break;
    case 8: b[k] = uint8_t(value); break;
    case 16: {
      const uint16_t v = uint16_t(value);
      std::memcpy(b + 2 * k, &v, 2);
      break;
    }
    case 24:
      // The byte from bits 16-23 goes first: value 0x112233 is stored as 11 22 33. The display
      // reader puts the bytes together in the same order.
      b[3 * k] = uint8_t(value >> 16);
      b[3 * k + 1] = uint8_t(value >> 8);
      b[3 * k + 2] = uint8_t(value);
      break;
    case 32:
      if (matrix32) {
        std::memcpy(b + 4 * k, &value, 4);
      } else {
        b[4 * k] = uint8_t(value >> 16);
        b[4 * k + 1] = uint8_t(value >> 8);
        b[4 * k + 2] = uint8_t(value);
        b[4 * k + 3] = 0;
      }
      break;
    case 64: {
      const double v = value;
      std::memcpy(b + 8 * k, &v, 8);
      break;
    }
    default: break;
  }
}

// Every element of a decoded block of count elements set to value.
void FillAll(uint8_t* b, int bits, bool matrix32, int64_t count, int32_t value) {
  switch (bits) {
    // The size is rounded up, so 9 elements set 2 bytes, and the unused bits of the last byte take
    // the value too.
    case 1: std::memset(b, value & 1 ? 0xFF : 0, size_t((count + 7) / 8)); return;
    // Multiplying by 17 copies the low four bits into both halves of the byte: 0xA becomes 0xAA.
    case 4: std::memset(b, (value & 0xF) * 17, size_t((count + 1) / 2)); return;
    case 8: std::memset(b, uint8_t(value), size_t(count)); return;
    default:
      for (int64_t k = 0; k < count; ++k) PutElement(b, bits, matrix32, k, value);
  }
}

// The tag ahead of a border mask kept in the paint control's second half:
// the file and block it belongs to.
struct MaskTag {
  // Compared by address only; the tag does not own the file or keep it alive.
  const void* file;
  int32_t index;
  int32_t kind;  // 1: the mask follows, 2: the block is drawn whole
};
// The mask begins this many bytes into the second half. FillVisiblePart and GetRswPointByBorder
// both use this offset and add it to the size they request.
constexpr int kTagBytes = 16;
static_assert(sizeof(MaskTag) <= size_t(kTagBytes), "MaskTag");

}  // namespace

// ---- Border mask ----------------------------------------------------------------

int TRmf::BuildBorderMask(int row, int column, uint32_t* words, int pitch) {
  // Returns 0 without setting an error when no mask can be made; both callers then treat the block
  // as whole. words must have room for pitch / 32 words for each row of the block.
  if (!words || !InGrid(row, column)) return 0;
  const int w = CurrentBlockWidth(column), h = CurrentBlockHeight(row);
  if (w <= 0 || h <= 0 || pitch < w || pitch % 32 != 0) return 0;
  // The contours as closed rings of segments.
  struct Segment {
    // Coordinates are in elements of the whole raster, x along columns and y along rows, not
    // relative to the block.
    double x1, y1, x2, y2;
  };
  std::vector<Segment> segments;
  const int contours = border_.SubjectCount() + 1;
  for (int n = 0; n < contours; ++n) {
    if (!border_.FirstPointSubject(n)) continue;
    const int count = border_.PointCount();
    const double fx = border_.XDouble(), fy = border_.YDouble();
    double px = fx, py = fy;
    for (int i = 1; i < count && border_.NextPoint(); ++i) {
      const double x = border_.XDouble(), y = border_.YDouble();
      segments.push_back({px, py, x, y});
      px = x, py = y;
    }
    // Adds the closing side only if the contour does not already end on its first point. A ring
    // left open could give a row an odd number of crossings and upset the pairing below.
    if (count > 1 && (px != fx || py != fy)) segments.push_back({px, py, fx, fy});
  }
  // Contours of single points enclose nothing. The words are still untouched here, so the caller
  // must not read them after a 0.
  if (segments.empty()) return 0;
  const int rowWords = pitch / 32;
  // Bits are only ever switched on below, so the old mask has to be cleared first. If the border
  // misses the block the result is an all-zero mask and still 1.
  std::fill_n(words, size_t(rowWords) * size_t(h), 0u);
  const int64_t firstRow = int64_t(row) * h_.BlockHeight, firstColumn = int64_t(column) * h_.BlockWidth;
  std::vector<double> crossings;
  for (int r = 0; r < h; ++r) {
    const double y = double(firstRow + r) + 0.5;
    crossings.clear();
    for (const Segment& s : segments) {
      // An end exactly on the scan line counts as not above it, so a vertex shared by a segment
      // from below and one going on upwards is counted once. Horizontal segments always drop out
      // here, which also keeps the division below from being by zero.
      if ((s.y1 > y) == (s.y2 > y)) continue;
      crossings.push_back(s.x1 + (y - s.y1) * (s.x2 - s.x1) / (s.y2 - s.y1));
    }
    // Crossings of all contours are sorted together, so a contour lying inside another one cuts a
    // hole.
    std::sort(crossings.begin(), crossings.end());
    uint32_t* line = words + size_t(r) * size_t(rowWords);
    // Column c is inside when an odd number of crossings lie left of its
    // centre: c + 0.5 in (x[2k], x[2k + 1]].
    for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
      // Example with firstColumn 512 and crossings 514.2 and 516.5: from = 513 + 1 - 512 = 2 and
      // to = 516 - 512 = 4. Columns 2 to 4 are set; the centre 516.5 lies on the right crossing
      // and still counts.
      const double from = std::floor(crossings[k] - 0.5) + 1 - double(firstColumn);
      const double to = std::floor(crossings[k + 1] - 0.5) - double(firstColumn);
      // Clamping comes before the conversion to int, since a double out of int range has no
      // defined result. A span right of the block gives c0 = w, one left of it gives c1 = -1, and
      // the loop then runs zero times.
      const int c0 = int(std::clamp(from, 0.0, double(w)));
      const int c1 = int(std::clamp(to, -1.0, double(w - 1)));
      for (int c = c0; c <= c1; ++c) line[c / 32] |= 0x80000000u >> (c % 32);
    }
  }
  return 1;
}

// ---- Filling one block ----------------------------------------------------------

char* TRmf::FillBlock(int row, int column, TPaintControl* paint) {
  if (!InGrid(row, column)) {
    Fail(kRmfErrorArguments);
    return nullptr;
  }
  const int64_t raw = RawBlockSize(row, column);
  if (!paint || raw <= 0) {
    Fail(kRmfErrorArguments);
    return nullptr;
  }
  int size = int(std::min<int64_t>(raw, INT32_MAX));
  // The returned pointer is this shared buffer of the paint control, not a copy: the caller must
  // not free it, and a later use of the same buffer overwrites it.
  char* buffer = paint->GetRmfCommonBlockAddrFirst(size);
  int packedSize = int(std::min<int64_t>(ExpectedSlotSize() + kDecodeSpare, INT32_MAX));
  char* packed = paint->GetRmfCommonDecompressBlockAddr(packedSize);
  if (!buffer || !packed) {
    Fail(kRmfErrorMemory);
    return nullptr;
  }
  std::unique_ptr<TBlockCoder>& coder = paint->Buffers().Coder();
  if (!coder) coder = std::make_unique<TCompress>();
  // The coder is kept in the paint control and reused between calls. If it already holds another
  // kind of coder, the cast gives null and that is what ReadBlock receives.
  auto* compressor = dynamic_cast<TCompress*>(coder.get());
  if (!ReadBlock(row, column, buffer, size, packed, packedSize, compressor)) return nullptr;
  return FillBlock(buffer, int(raw)) ? buffer : nullptr;
}

// Sets the elements whose mask bit is on, leaves the others as they were and returns how many were
// set. A result of 0 therefore also occurs when the mask has no bit inside the block.
int TRmf::FillVisiblePartBlock(int row, int column, int value, char* buffer, TPaintControl*,
                               const RMFSHOWSTATE& state) {
  const int bits = h_.ElementSize;
  if (!buffer || !state.BitMask || !InGrid(row, column) || !HandledWidth(bits)) return Fail(kRmfErrorArguments);
  const int w = CurrentBlockWidth(column), h = CurrentBlockHeight(row);
  if (state.Pitch < w || state.Pitch % 32 != 0) return Fail(kRmfErrorArguments);
  auto* b = reinterpret_cast<uint8_t*>(buffer);
  const bool matrix32 = IsMatrix32Label(h_.Label);
  int set = 0;
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c)
      if (MaskBit(state.BitMask, state.Pitch, r, c)) {
        // Elements are packed by the real block width while mask rows use the pitch. With w = 500
        // and pitch 512, the first element of row 1 is element 500 but mask bit 512.
        PutElement(b, bits, matrix32, int64_t(r) * w + c, value);
        ++set;
      }
  return set;
}

// The same masked fill for 8-bit elements, storing the byte directly instead of choosing a layout
// for each element.
int TRmf::FillVisiblePartBlock256(int row, int column, int value, char* buffer, TPaintControl*,
                                  const RMFSHOWSTATE& state) {
  if (!buffer || !state.BitMask || !InGrid(row, column) || h_.ElementSize != 8) return Fail(kRmfErrorArguments);
  const int w = CurrentBlockWidth(column), h = CurrentBlockHeight(row);
  if (state.Pitch < w || state.Pitch % 32 != 0) return Fail(kRmfErrorArguments);
  const uint8_t byte = uint8_t(value);
  int set = 0;
  for (int r = 0; r < h; ++r) {
    uint8_t* line = reinterpret_cast<uint8_t*>(buffer) + size_t(r) * size_t(w);
    for (int c = 0; c < w; ++c)
      if (MaskBit(state.BitMask, state.Pitch, r, c)) {
        line[c] = byte;
        ++set;
      }
  }
  return set;
}

// ---- Filling the visible part ---------------------------------------------------

int TRmf::FillVisiblePart(int value, TPaintControl* paint) {
  // Each block goes through the same steps: check its flag, get its present elements, fill all of
  // them or those under the mask, write it back, then refresh the pool's copy. The flags are only
  // read here, so they must be set before the call.
  if (!file_ && alias_ == 0) return Fail(kRmfErrorOpen);
  // Such a file is refused with 0 and no error set here, unlike the failures around it.
  if (IsTiffBacked()) return 0;
  if (!Writable()) return Fail(kRmfErrorWrite);
  const int bits = h_.ElementSize;
  if (!HandledWidth(bits) || h_.BlockWidth <= 0 || h_.BlockHeight <= 0) return Fail(kRmfErrorFormat);
  const int64_t full = BlockSize();
  // The pitch is in bits and comes from the full block width, so one mask buffer serves the
  // narrower edge blocks too. Width 500 gives 512 bits, or 64 bytes a row.
  const int pitch = MaskPitch(h_.BlockWidth);
  const int64_t maskBytes = int64_t(pitch / 8) * h_.BlockHeight;
  const int64_t packedWanted = ExpectedSlotSize() + kDecodeSpare;
  // Below 2^30 the block and mask sizes fit the int parameters used further on.
  if (full <= 0 || full >= (int64_t(1) << 30) || maskBytes + kTagBytes >= (int64_t(1) << 30))
    return Fail(kRmfErrorFormat);

  // The block, its mask and the packed bytes: the paint control's shared
  // buffers, or buffers of this call.
  char* block = nullptr;
  uint32_t* mask = nullptr;
  char* packed = nullptr;
  int blockRoom = 0, packedRoom = 0;
  TCompress* compressor = nullptr;
  std::vector<char> ownBlock, ownPacked;
  std::vector<uint32_t> ownMask;
  if (paint) {
    // Both halves are requested with one size, the larger of a block and a tagged mask, as
    // GetRswPointByBorder does.
    int halfSize = int(std::max<int64_t>(full, maskBytes + kTagBytes));
    block = paint->GetRmfCommonBlockAddrFirst(halfSize);
    char* second = block ? paint->GetRmfCommonBlockAddrSecond(halfSize) : nullptr;
    blockRoom = halfSize;
    packedRoom = int(std::min<int64_t>(packedWanted, INT32_MAX));
    packed = second ? paint->GetRmfCommonDecompressBlockAddr(packedRoom) : nullptr;
    if (!block || !second || !packed) return Fail(kRmfErrorMemory);
    // A mask kept for the display reader no longer matches any block.
    std::memset(second, 0, kTagBytes);
    mask = reinterpret_cast<uint32_t*>(second + kTagBytes);
    std::unique_ptr<TBlockCoder>& coder = paint->Buffers().Coder();
    if (!coder) coder = std::make_unique<TCompress>();
    compressor = dynamic_cast<TCompress*>(coder.get());
  } else {
    try {
      ownBlock.resize(size_t(full));
      ownPacked.resize(size_t(packedWanted));
      ownMask.resize(size_t(maskBytes / 4));
    } catch (const std::bad_alloc&) {
      return Fail(kRmfErrorMemory);
    }
    block = ownBlock.data();
    packed = ownPacked.data();
    mask = ownMask.data();
    blockRoom = int(full);
    packedRoom = int(packedWanted);
  }

  const bool matrix32 = IsMatrix32Label(h_.Label);
  const bool haveBorder = border_.TotalPointCount() > 0;
  RMFSHOWSTATE state;
  state.BitMask = mask;
  state.Pitch = pitch;
  for (int row = 0; row < h_.BlockStringCount; ++row)
    for (int column = 0; column < h_.BlockColumnCount; ++column) {
      const int index = BlockIndex(row, column);
      // 1 means the block is filled whole, 2 that the border crosses it; blocks with another flag
      // are not read or written.
      const int flag = BlockVisible(index);
      if (flag != 1 && flag != 2) continue;
      const int64_t raw = RawBlockSize(row, column);
      // The pool's copy holds edits not yet written; otherwise the stored
      // block. A block never written (or unreadable) is left alone.
      const int slot = FindSlot(index);
      if (slot >= 0) {
        std::memcpy(block, slots_[slot].buffer, size_t(raw));
      } else if (!ReadBlock(row, column, block, blockRoom, packed, packedRoom, compressor)) {
        // A failed read is not a failure of the fill, so its error is dropped before going on to
        // the next block.
        error_ = 0;
        continue;
      }
      bool whole = flag != 2;
      if (!whole) {
        // Without a border contour a crossed block shows whole.
        if (!haveBorder || !BuildBorderMask(row, column, mask, pitch)) whole = true;
      }
      if (whole) {
        FillAll(reinterpret_cast<uint8_t*>(block), bits, matrix32,
                int64_t(CurrentBlockWidth(column)) * CurrentBlockHeight(row), value);
      } else if (bits == 8) {
        FillVisiblePartBlock256(row, column, value, block, paint, state);
      } else {
        FillVisiblePartBlock(row, column, value, block, paint, state);
      }
      // The first failed write ends the fill. Blocks written before it keep the new value; there
      // is no rollback.
      if (!WriteBlock(row, column, block, int(raw), packed, packedRoom, compressor)) {
        if (!error_) error_ = kRmfErrorWrite;
        return 0;
      }
      if (slot >= 0) {
        // The pool's copy must get the filled elements, or later reads from it would show the old
        // ones. Its pending edits went out with this write, so it no longer counts as changed.
        std::memcpy(slots_[slot].buffer, block, size_t(raw));
        slots_[slot].changed = 0;
      }
    }
  if (paint) paint->ClearRmfCommonBlock();
  error_ = 0;
  return 1;
}

// ---- Display reader clipped by the border ---------------------------------------

int TRmf::GetRswPointByBorder(int& value, int row, int column, int& lastIndex, char*& lastBlock,
                              TPaintControl* paint) {
  const int bits = h_.ElementSize;
  const COLORREF transparent = GetTransperentColor();
  // Set before the checks, so that every early return leaves the transparent colour in value.
  value = int(transparent);
  if (!InImage(row, column)) return Fail(kRmfErrorFormat);
  if (!paint) return Fail(kRmfErrorArguments);
  // Unlike the fill, the reader has no case for 64-bit elements and refuses them.
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return Fail(kRmfErrorFormat);
  const int br = row / h_.BlockHeight, bc = column / h_.BlockWidth;
  const int index = BlockIndex(br, bc);
  const int flag = BlockVisible(index);
  if (flag != 1 && flag != 2) return 0;
  const int w = CurrentBlockWidth(bc);
  const int pitch = MaskPitch(h_.BlockWidth);
  const int64_t maskBytes = int64_t(pitch / 8) * h_.BlockHeight;
  const int64_t full = BlockSize();
  if (full <= 0 || full >= (int64_t(1) << 30) || maskBytes + kTagBytes >= (int64_t(1) << 30))
    return Fail(kRmfErrorFormat);
  int halfSize = int(std::max<int64_t>(full, maskBytes + kTagBytes));
  char* first = paint->GetRmfCommonBlockAddrFirst(halfSize);
  char* second = first ? paint->GetRmfCommonBlockAddrSecond(halfSize) : nullptr;
  if (!first || !second) return Fail(kRmfErrorMemory);
  MaskTag tag{};
  std::memcpy(&tag, second, sizeof tag);
  // The decoded block is reused only if the caller's lastBlock and lastIndex and the tag in the
  // second half all agree. FillVisiblePart zeroes the tag, so after it the block is read again
  // even when the caller's pair still matches.
  const bool kept = lastBlock == first && lastIndex == index && tag.file == this && tag.index == index;
  if (!kept) {
    int packedSize = int(std::min<int64_t>(ExpectedSlotSize() + kDecodeSpare, INT32_MAX));
    char* packed = paint->GetRmfCommonDecompressBlockAddr(packedSize);
    if (!packed) return Fail(kRmfErrorMemory);
    std::unique_ptr<TBlockCoder>& coder = paint->Buffers().Coder();
    if (!coder) coder = std::make_unique<TCompress>();
    // The tag and the caller's pair are dropped before the read overwrites the first half; after a
    // failed read nothing can pass for a kept block.
    std::memset(second, 0, kTagBytes);
    lastBlock = nullptr;
    lastIndex = -1;
    if (!ReadBlock(br, bc, first, halfSize, packed, packedSize, dynamic_cast<TCompress*>(coder.get())))
      return Fail(kRmfErrorFormat);
    // Kind 2 is the default, and it becomes 1 only when a mask was really built. The tag is stored
    // last, once block and mask are both ready.
    tag = MaskTag{this, index, 2};
    if (flag == 2 && border_.TotalPointCount() > 0 &&
        BuildBorderMask(br, bc, reinterpret_cast<uint32_t*>(second + kTagBytes), pitch))
      tag.kind = 1;
    std::memcpy(second, &tag, sizeof tag);
    lastBlock = first;
    lastIndex = index;
  }
  // Position inside the block: with 512 x 512 blocks, row 1030 lies in block row 2 at r = 6.
  const int r = row - br * h_.BlockHeight, c = column - bc * h_.BlockWidth;
  if (tag.kind == 1 && !MaskBit(reinterpret_cast<const uint32_t*>(second + kTagBytes), pitch, r, c)) return 0;
  const uint8_t* b = reinterpret_cast<const uint8_t*>(first);
  // Uses the real width w of this block, which can be smaller than BlockWidth in the last column.
  const int64_t k = int64_t(r) * w + c;
  uint32_t v;
  switch (bits) {
    case 1: v = (b[k / 8] >> (7 - k % 8)) & 1; break;
    case 4: v = k % 2 == 0 ? b[k / 2] & 0xF : b[k / 2] >> 4; break;
    case 8: v = b[k]; break;
    case 16: v = uint32_t(b[2 * k]) | uint32_t(b[2 * k + 1]) << 8; break;
    case 24: v = uint32_t(b[3 * k]) << 16 | uint32_t(b[3 * k + 1]) << 8 | b[3 * k + 2]; break;
    default: v = uint32_t(b[4 * k]) << 16 | uint32_t(b[4 * k + 1]) << 8 | b[4 * k + 2]; break;
  }
  // 16-bit elements are signed: 0xFFFE is returned as -2.
  value = bits == 16 ? int32_t(int16_t(uint16_t(v))) : int32_t(v);
  // A pixel of the transparent colour returns 0 although value holds its colour. Below 16 bits v
  // is an index and not a colour, so this test is left out.
  if (bits >= 16 && add_.TransparentOn) return v == transparent ? 0 : 1;
  return 1;
}

// ---- The mask ---------------------------------------------------------------------

int RmfSetMask(TRmf& rmf, TDataEdit* metric) {
  if (!metric) return 0;
  // A server or read-only file is left as it is, without an error.
  if (!rmf.IsActive() || !rmf.IsRmfLocal() || !(rmf.AccessMode() & 0x40000000u)) {
    rmf.Error(0);
    return 0;
  }
  // A metric of another kind is turned down with 0, and the file's present mask stays.
  if (uint32_t(metric->Kind()) != kLong2) return 0;
  // A different metric is handed over to SetMask. If it is already the file's mask, only the flags
  // below are set and the result is 1.
  if (metric != rmf.GetMask()) return rmf.SetMask(metric);
  rmf.Addition()->MaskFlag = 1;
  rmf.IsHeader(1);
  rmf.IsAddition(1);
  rmf.IsMask(1);
  return 1;
}

}  // namespace kst
