// Element access of a container file: single elements by position and by
// plane point, lines, rectangles of elements, and the interpolation of
// heights on triangles of neighbouring elements.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "raster/kst_compress.h"
#include "raster/kst_rmf.h"
#include "render/kst_paint_control.h"

namespace kst {

namespace {

bool IsRasterLabel(uint32_t label) { return label == kLabelRsw || label == kLabelRswTiff; }
bool IsHeightOrQualityLabel(uint32_t label) {
  return label == kLabelMtw || label == kLabelMtq || label == kLabelMtwSqlite;
}

// Truncates toward zero after settling the cases a plain cast leaves undefined: NaN gives 0 and
// values beyond the int32 range stick at its ends. 3.9 gives 3, -3.9 gives -3 and 1e12 gives
// 2147483647.
int32_t ToInt(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return int32_t(v);
}

// Rounds half away from zero.
int32_t RoundAway(double v) { return ToInt(v + (v >= 0 ? 0.5 : -0.5)); }

// The element (r, c) of a decoded block whose rows are `width` elements.
uint32_t ReadPacked(const char* block, int bits, int width, int r, int c) {
  // Rows follow each other without padding, so a row may begin inside a byte. At 1 bit and width
  // 10, element (1, 3) is e = 13, which is byte 1, shifted down by 7 - 5 = 2.
  const size_t e = size_t(r) * size_t(width) + size_t(c);
  const uint8_t* b = reinterpret_cast<const uint8_t*>(block);
  switch (bits) {
    case 1: return (b[e / 8] >> (7 - e % 8)) & 1;
    // The even element is the low half: byte 0x21 holds 1 and then 2.
    case 4: return e % 2 == 0 ? b[e / 2] & 0xF : b[e / 2] >> 4;
    case 8: return b[e];
    case 16: {
      int16_t v;
      std::memcpy(&v, b + 2 * e, 2);
      // The sign is extended, so a stored -2 comes back as 0xFFFFFFFE; callers that need the bare
      // 16 bits mask the result.
      return uint32_t(int32_t(v));
    }
    case 24: return uint32_t(b[3 * e]) << 16 | uint32_t(b[3 * e + 1]) << 8 | b[3 * e + 2];
    case 32: {
      uint32_t v;
      std::memcpy(&v, b + 4 * e, 4);
      return v;
    }
    default: return 0;
  }
}

// The counterpart of ReadPacked: the value is cut to the element's width, and neighbours sharing
// its byte are kept. matrix32 picks the 32-bit layout: true copies the value whole, false stores
// its low three bytes, highest first, and a zero fourth byte. A width not listed writes nothing.
void WritePacked(char* block, int bits, int width, int r, int c, uint32_t value, bool matrix32) {
  const size_t e = size_t(r) * size_t(width) + size_t(c);
  uint8_t* b = reinterpret_cast<uint8_t*>(block);
  switch (bits) {
    case 1: {
      const uint8_t mask = uint8_t(0x80 >> (e % 8));
      b[e / 8] = uint8_t(value & 1 ? b[e / 8] | mask : b[e / 8] & ~mask);
      break;
    }
    case 4:
      if (e % 2 == 0) b[e / 2] = uint8_t((b[e / 2] & 0xF0) | (value & 0xF));
      else b[e / 2] = uint8_t((b[e / 2] & 0x0F) | ((value & 0xF) << 4));
      break;
    case 8: b[e] = uint8_t(value); break;
    case 16: {
      const uint16_t v = uint16_t(value);
      std::memcpy(b + 2 * e, &v, 2);
      break;
    }
    case 24:
      b[3 * e] = uint8_t(value >> 16);
      b[3 * e + 1] = uint8_t(value >> 8);
      b[3 * e + 2] = uint8_t(value);
      break;
    case 32:
      if (matrix32) {
        std::memcpy(b + 4 * e, &value, 4);
      } else {
        b[4 * e] = uint8_t(value >> 16);
        b[4 * e + 1] = uint8_t(value >> 8);
        b[4 * e + 2] = uint8_t(value);
        b[4 * e + 3] = 0;
      }
      break;
    default: break;
  }
}

}  // namespace

// The plane conversions divide by these sizes, so they call this first. If either size is missing
// or nearly zero, both are replaced by the header's single size, even when the other one was
// usable.
void TRmf::CheckElementSizes() {
  if (add_.MeterInElementX < 1e-6 || add_.MeterInElementY < 1e-6) {
    add_.MeterInElementX = add_.MeterInElementY = h_.MeterInElement;
    isAddition_ = 1;
  }
}

// Finds the block holding an element and gives the element's place in it. The paint control is
// asked first, then the slot used last, then GetBlockAddress, so repeated reads in one block skip
// the search. With blocks 256 high, row 700 lies in block row 2 at r = 188. Row and column must
// have passed InImage, and the pointer may lead into a pool slot, so it is used under the point
// lock.
const char* TRmf::ElementBlock(int row, int column, TPaintControl* paint, int& r, int& c, int& width) {
  const int br = row / h_.BlockHeight, bc = column / h_.BlockWidth;
  r = row - br * h_.BlockHeight;
  c = column - bc * h_.BlockWidth;
  width = CurrentBlockWidth(bc);
  if (paint) {
    if (const char* block = paint->GetRmfCommonBlock(this, br, bc)) return block;
  }
  if (InSlots(current_) && slots_[current_].index == BlockIndex(br, bc)) return slots_[current_].buffer;
  return GetBlockAddress(br, bc);
}

// Besides the bounds this asks for an open file and positive block sizes, so code behind it can
// divide by them.
bool TRmf::InImage(int row, int column) const {
  return file_ != 0 && row >= 0 && column >= 0 && row < h_.Height && column < h_.Width && h_.BlockHeight > 0 &&
         h_.BlockWidth > 0;
}

// ---- Reading -----------------------------------------------------------------------

int TRmf::GetPoint(int& value, int row, int column, TPaintControl* paint) {
  if (IsRasterLabel(h_.Label)) return GetRswPoint(value, row, column);
  // Set before the checks, so a failed read still leaves the pseudo code in value.
  value = ToInt(h_.PseudoCode);
  if (!file_ && alias_ == 0) return Fail(kRmfErrorOpen);
  if (!InImage(row, column)) return Fail(kRmfErrorFormat);
  const int bits = h_.ElementSize;
  if (bits != 8 && bits != 16 && bits != 32) return Fail(kRmfErrorFormat);
  // The lock spans both the lookup and the read, because the pool slot behind the pointer is
  // shared with other threads.
  LockPoint();
  int r, c, width;
  const char* block = ElementBlock(row, column, paint, r, c, width);
  int result = 0;
  if (block) {
    const uint32_t raw = ReadPacked(block, bits, width, r, c);
    // 8-bit elements are unsigned, so byte 200 gives 200, while 16 and 32 bits keep their sign.
    value = bits == 8 ? int(raw & 0xFF) : int32_t(raw);
    result = 1;
  }
  UnLockPoint();
  return result;
}

// Result 0 has two meanings: the read failed and value holds the transparent colour, or
// transparency is on and a pixel of 16 bits or more equals that colour. In the second case value
// holds the pixel that was read.
int TRmf::GetRswPoint(int& value, int row, int column) {
  const int bits = h_.ElementSize;
  const COLORREF transparent = GetTransperentColor();
  value = int(transparent);
  if (!InImage(row, column)) return Fail(kRmfErrorFormat);
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return Fail(kRmfErrorFormat);
  LockPoint();
  int r, c, width;
  const char* block = ElementBlock(row, column, nullptr, r, c, width);
  int result = 0;
  if (!block) {
    error_ = kRmfErrorFormat;
  } else {
    uint32_t v;
    if (bits == 32) {
      const uint8_t* b = reinterpret_cast<const uint8_t*>(block) + 4 * (size_t(r) * size_t(width) + size_t(c));
      // Joins the first three bytes highest first and ignores the fourth, the layout WritePacked
      // gives 32-bit raster pixels.
      v = uint32_t(b[0]) << 16 | uint32_t(b[1]) << 8 | b[2];
    } else {
      v = ReadPacked(block, bits, width, r, c);
    }
    // Undoes the sign extension of ReadPacked for the comparison below: a stored 0xFFFE is
    // compared as 65534 while value receives -2.
    if (bits == 16) v &= 0xFFFF;
    value = bits == 16 ? int32_t(int16_t(uint16_t(v))) : int32_t(v);
    result = 1;
    if (bits >= 16 && add_.TransparentOn) result = v == transparent ? 0 : 1;
  }
  UnLockPoint();
  return result;
}

// Fills values row by row with what GetRswPoint would give, and stops at the first pixel that
// fails or is transparent. Entries after that pixel keep what they held, so on 0 the array is
// filled only in part.
int TRmf::GetRswWindow(int* values, int row, int column, int rows, int columns) {
  if (!values || rows <= 0 || columns <= 0) return Fail(kRmfErrorArguments);
  const int bits = h_.ElementSize;
  const int lastRow = row + rows - 1, lastColumn = column + columns - 1;
  // A window not wholly inside, or of a width read elsewhere, goes pixel by
  // pixel so that it stops where GetRswPoint stops.
  if (!InImage(row, column) || !InImage(lastRow, lastColumn) ||
      (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)) {
    for (int i = 0; i < rows; ++i)
      for (int j = 0; j < columns; ++j)
        if (!GetRswPoint(values[i * columns + j], row + i, column + j)) return 0;
    return 1;
  }
  const COLORREF transparent = GetTransperentColor();
  const bool checkTransparent = bits >= 16 && add_.TransparentOn;
  // If both corners share a block, one lookup serves the whole window. With blocks 256 wide,
  // columns 250 to 260 touch blocks 0 and 1, so the block is looked up for each pixel.
  const bool oneBlock =
      row / h_.BlockHeight == lastRow / h_.BlockHeight && column / h_.BlockWidth == lastColumn / h_.BlockWidth;
  LockPoint();
  int r0 = 0, c0 = 0, width = 0;
  const char* shared = oneBlock ? ElementBlock(row, column, nullptr, r0, c0, width) : nullptr;
  int result = 1;
  for (int i = 0; i < rows && result; ++i) {
    for (int j = 0; j < columns; ++j) {
      int& value = values[i * columns + j];
      // In a shared block the place follows from the first pixel's; otherwise ElementBlock
      // overwrites r and c below.
      int r = r0 + i, c = c0 + j;
      const char* block = shared;
      if (!oneBlock) block = ElementBlock(row + i, column + j, nullptr, r, c, width);
      if (!block) {
        value = int(transparent);
        error_ = kRmfErrorFormat;
        result = 0;
        break;
      }
      uint32_t v;
      if (bits == 32) {
        const uint8_t* b = reinterpret_cast<const uint8_t*>(block) + 4 * (size_t(r) * size_t(width) + size_t(c));
        v = uint32_t(b[0]) << 16 | uint32_t(b[1]) << 8 | b[2];
      } else {
        v = ReadPacked(block, bits, width, r, c);
      }
      if (bits == 16) v &= 0xFFFF;
      value = bits == 16 ? int32_t(int16_t(uint16_t(v))) : int32_t(v);
      if (checkTransparent && v == transparent) {
        result = 0;
        break;
      }
    }
  }
  UnLockPoint();
  return result;
}

// Reads 64-bit elements itself and sends other widths through the integer form. When that fails,
// value keeps the pseudo code unrounded, since the integer result goes to a separate variable.
int TRmf::GetPoint(double& value, int row, int column, TPaintControl* paint) {
  value = h_.PseudoCode;
  if (h_.ElementSize != 64) {
    int v;
    if (!GetPoint(v, row, column, paint)) return 0;
    value = v;
    return 1;
  }
  if (!file_ && alias_ == 0) return Fail(kRmfErrorOpen);
  if (!InImage(row, column)) return Fail(kRmfErrorFormat);
  LockPoint();
  int r, c, width;
  const char* block = ElementBlock(row, column, paint, r, c, width);
  int result = 0;
  if (block) {
    std::memcpy(&value, block + 8 * (size_t(r) * size_t(width) + size_t(c)), 8);
    result = 1;
  }
  UnLockPoint();
  return result;
}

// x runs north and y east, so rows count down from X2 and columns up from LocationY. With X2 =
// 1000 and elements of 10, x = 985 gives 15 / 10 = 1.5 and so row 1.
bool TRmf::PlaneToElement(double x, double y, int& row, int& column) {
  CheckElementSizes();
  // Written as a negated whole so that a NaN coordinate fails it too; ToInt would otherwise turn
  // NaN into element 0.
  if (!(x >= X1() && x <= X2() && y >= Y1() && y <= Y2())) return false;
  // The frame holds its whole boundary: a point on the south or east edge
  // belongs to the last row or column, as in the triangle read and the
  // plane write.
  row = x == h_.LocationX ? h_.Height - 1 : ToInt((X2() - x) / add_.MeterInElementX);
  column = y == Y2() ? h_.Width - 1 : ToInt((y - h_.LocationY) / add_.MeterInElementY);
  return true;
}

int TRmf::GetPlanePoint(int& value, double x, double y) {
  int row, column;
  if (!PlaneToElement(x, y, row, column)) {
    // GetPoint, which would set value, is not reached for a point outside.
    value = ToInt(h_.PseudoCode);
    return Fail(kRmfErrorFormat);
  }
  return GetPoint(value, row, column, nullptr);
}

int TRmf::GetPlanePoint(double& value, double x, double y, TPaintControl* paint) {
  int row, column;
  if (!PlaneToElement(x, y, row, column)) {
    value = h_.PseudoCode;
    return Fail(kRmfErrorFormat);
  }
  return GetPoint(value, row, column, paint);
}

// ---- Writing -----------------------------------------------------------------------

char* TRmf::WritableElementBlock(int row, int column, int& r, int& c, int& width) {
  const int br = row / h_.BlockHeight, bc = column / h_.BlockWidth;
  r = row - br * h_.BlockHeight;
  c = column - bc * h_.BlockWidth;
  width = CurrentBlockWidth(bc);
  // The paint control is not asked here, as the caller is about to change the block. Callers then
  // mark the current slot, so no other block may be fetched between this call and
  // MarkCurrentChanged.
  if (InSlots(current_) && slots_[current_].index == BlockIndex(br, bc)) return slots_[current_].buffer;
  return GetBlockAddressAndCreate(br, bc);
}

int TRmf::PutPoint(int value, int row, int column) {
  if (!Writable()) return Fail(kRmfErrorWrite);
  if (!InImage(row, column)) return Fail(kRmfErrorFormat);
  const int bits = h_.ElementSize;
  // 64-bit elements are refused here; the double form of PutPoint takes them.
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return Fail(kRmfErrorFormat);
  int r, c, width;
  char* block = WritableElementBlock(row, column, r, c, width);
  if (!block) return 0;
  // The label decides the 32-bit layout: matrices keep the whole value, rasters three colour
  // bytes.
  WritePacked(block, bits, width, r, c, uint32_t(value), IsHeightOrQualityLabel(h_.Label));
  MarkCurrentChanged();
  return 1;
}

// The checks both forms of PutChangedElements make before any block: -1
// to go on, else what the call answers.
int TRmf::CheckChangedElements(const uint8_t* values, const uint8_t* original, int row, int column, int rows,
                               int columns, size_t pitch) {
  if (!values || !original || rows < 0 || columns < 0 || pitch < size_t(columns)) return Fail(kRmfErrorArguments);
  // Tested before Writable, so an empty rectangle succeeds even on a file that cannot be written.
  if (rows == 0 || columns == 0) return 1;
  if (!Writable()) return Fail(kRmfErrorWrite);
  // Two opposite corners inside the image put the whole rectangle inside.
  if (!InImage(row, column) || !InImage(row + rows - 1, column + columns - 1)) return Fail(kRmfErrorFormat);
  const int bits = h_.ElementSize;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return Fail(kRmfErrorFormat);
  return -1;
}

// Writes the elements whose value differs from original; both arrays hold one byte per element
// whatever the stored width, with rows pitch bytes apart. A block is fetched at its first
// difference, so blocks without changes are neither loaded nor created. A block that cannot be had
// makes the result 0, but the others are still written.
int TRmf::PutChangedElements(const uint8_t* values, const uint8_t* original, int row, int column, int rows,
                              int columns, size_t pitch) {
  if (const int checked = CheckChangedElements(values, original, row, column, rows, columns, pitch); checked >= 0)
    return checked;
  const int bits = h_.ElementSize;
  const bool matrix32 = IsHeightOrQualityLabel(h_.Label);
  const int bh = h_.BlockHeight, bw = h_.BlockWidth, rowEnd = row + rows, columnEnd = column + columns;
  int result = 1;
  // Blocks in rows from the north-west, each block's elements row by row:
  // the order in which element writes would take the blocks into the pool,
  // so the pool writes the same blocks back at the same moments.
  for (int top = row / bh * bh; top < rowEnd; top += bh)
    for (int left = column / bw * bw; left < columnEnd; left += bw) {
      char* block = nullptr;
      int width = 0;
      bool refused = false;
      for (int r = std::max(top, row); r < std::min(rowEnd, top + bh) && !refused; ++r) {
        const size_t line = size_t(r - row) * pitch;
        const int from = std::max(left, column), to = std::min(columnEnd, left + bw);
        // Runs of unchanged elements are passed over eight at a time.
        int c = from;
        while (c < to) {
          // The bound keeps the comparison within this block's part of the row. With 16 elements
          // and a change only at 3, elements 0 to 3 are taken singly, 4 to 11 are skipped at once
          // and 12 to 15 are taken singly.
          if (c + 8 <= to && std::memcmp(values + line + size_t(c - column), original + line + size_t(c - column), 8) == 0) {
            c += 8;
            continue;
          }
          const size_t k = line + size_t(c - column);
          if (values[k] == original[k]) {
            ++c;
            continue;
          }
          if (!block) {
            int br, bc;
            block = WritableElementBlock(r, c, br, bc, width);
            if (!block) {
              // Ends the work on this block alone; asking again at its next changed element would
              // repeat the failed fetch.
              refused = true;
              result = 0;
              break;
            }
          }
          if (bits == 4) {
            // The nibble straight away: the even element of a byte in its
            // low half.
            uint8_t* b = reinterpret_cast<uint8_t*>(block);
            const size_t e = size_t(r - top) * size_t(width) + size_t(c - left);
            const uint8_t v = values[k] & 0xF;
            b[e / 2] = e % 2 == 0 ? uint8_t((b[e / 2] & 0xF0) | v) : uint8_t((b[e / 2] & 0x0F) | (v << 4));
          } else {
            WritePacked(block, bits, width, r - top, c - left, values[k], matrix32);
          }
          ++c;
        }
      }
      // One mark after all the rows is enough, because no other block is fetched while this one is
      // being changed.
      if (block) MarkCurrentChanged();
    }
  return result;
}

// Gives the same elements as the form above, but prepares blocks in parallel and hands them to
// WriteBlock instead of marking pool slots. run must call the job once for each number from 0 to n
// - 1 and return only when all calls have ended, since the storing loop then reads what they made.
int TRmf::PutChangedElements(const uint8_t* values, const uint8_t* original, int row, int column, int rows,
                              int columns, size_t pitch, const BlockRunner& run) {
  // Blocks of a server, a tile store or a TIFF come through their own
  // caches, and JPEG blocks through the sibling library: one at a time.
  if (!run || alias_ != 0 || sqlite_ != 0 || GetTif() || h_.CompressNumber == 2)
    return PutChangedElements(values, original, row, column, rows, columns, pitch);
  if (const int checked = CheckChangedElements(values, original, row, column, rows, columns, pitch); checked >= 0)
    return checked;
  const int bits = h_.ElementSize;
  const bool matrix32 = IsHeightOrQualityLabel(h_.Label);
  const int bh = h_.BlockHeight, bw = h_.BlockWidth, rowEnd = row + rows, columnEnd = column + columns;
  const int firstRow = row / bh, firstColumn = column / bw;
  const int blockColumns = (columnEnd - 1) / bw - firstColumn + 1;
  // Counts the blocks the rectangle touches. With blocks 256 high, rows 200 to 599 give 599 / 256
  // - 0 + 1 = 3 block rows.
  const size_t count = size_t((rowEnd - 1) / bh - firstRow + 1) * size_t(blockColumns);
  // Blocks are made in waves, so at most a wave's blocks are held at once.
  constexpr size_t kWave = 64;
  // What became of a block: kUntouched needs no write, kChanged has its finished bytes in made,
  // and kRefused turns the result to 0 while the other blocks are still stored.
  enum : uint8_t { kUntouched, kChanged, kRefused };
  std::vector<std::vector<char>> made(std::min(count, kWave));
  // Bytes rather than vector<bool>, whose packed bits could not be set from several threads at
  // once.
  std::vector<uint8_t> state(made.size());
  int result = 1;
  for (size_t wave = 0; wave < count; wave += kWave) {
    const size_t n = std::min(kWave, count - wave);
    // The workers only read the pool and the block table; each changes a
    // block of its own.
    run(n, [&](size_t k) {
      const size_t b = wave + k;
      // Blocks are numbered row by row: with 5 block columns, b = 12 is the third block row and
      // third block column of the rectangle.
      const int br = firstRow + int(b / size_t(blockColumns)), bc = firstColumn + int(b % size_t(blockColumns));
      const int top = br * bh, left = bc * bw;
      const int r1 = std::max(top, row), r2 = std::min(rowEnd, top + bh);
      const int c1 = std::max(left, column), c2 = std::min(columnEnd, left + bw);
      state[k] = kUntouched;
      bool any = false;
      for (int r = r1; r < r2 && !any; ++r) {
        const size_t at = size_t(r - row) * pitch + size_t(c1 - column);
        // Compares whole row parts and stops at the first differing row, so an unchanged block
        // costs no allocation and no decoding.
        any = std::memcmp(values + at, original + at, size_t(c2 - c1)) != 0;
      }
      if (!any) return;
      // Set in advance, so each early return below, after a bad size, a failed allocation, a
      // failed read or a failed fill, counts as refused.
      state[k] = kRefused;
      const int64_t raw = RawBlockSize(br, bc);
      if (raw <= 0 || raw > kMaxBlockBytes) return;
      std::vector<char>& block = made[k];
      try {
        // The buffers in made outlive the wave, so later waves reuse their memory where it is
        // large enough.
        block.resize(size_t(raw));
      } catch (const std::bad_alloc&) {
        return;
      }
      // The pool's copy is the newest; a stored block that cannot be read
      // is not replaced by a new one.
      const int index = BlockIndex(br, bc);
      // The sources are tried in a fixed order: the pool slot, the stored block, and, for a table
      // entry with offset or length 0, a new block from FillBlock.
      const int slot = FindSlot(index);
      if (slot >= 0) {
        std::memcpy(block.data(), slots_[slot].buffer, size_t(raw));
      } else if (BlockOffset(index) != 0 && BlockLength(index) != 0) {
        // Each worker thread has its own coder and packed buffer and keeps them between blocks, so
        // workers share no decoding state.
        thread_local std::unique_ptr<TCompress> coder;
        thread_local std::vector<char> packed;
        try {
          if (!coder) coder = std::make_unique<TCompress>();
          packed.resize(size_t(BlockLength(index)));
        } catch (const std::bad_alloc&) {
          return;
        }
        if (!ReadBlock(br, bc, block.data(), int(raw), packed.data(), int(packed.size()), coder.get())) return;
      } else if (!FillBlock(block.data(), int(raw))) {
        return;
      }
      const int width = CurrentBlockWidth(bc);
      if (bits == 4) {
        // Two elements a byte (the even one in the low half): each byte
        // takes the changed halves at once.
        uint8_t* p = reinterpret_cast<uint8_t*>(block.data());
        for (int r = r1; r < r2; ++r) {
          const uint8_t* v = values + size_t(r - row) * pitch + size_t(c1 - column);
          const uint8_t* o = original + size_t(r - row) * pitch + size_t(c1 - column);
          size_t e = size_t(r - top) * size_t(width) + size_t(c1 - left);
          const size_t end = e + size_t(c2 - c1);
          // An odd first element shares its byte with an element left of the range, so only the
          // high half is replaced.
          if (e % 2 == 1) {
            if (*v != *o) p[e / 2] = uint8_t((p[e / 2] & 0x0F) | (*v << 4));
            ++v, ++o, ++e;
          }
          for (; e + 2 <= end; e += 2, v += 2, o += 2) {
            // The mask selects the halves that differ from original. If the new pair is 7 and 9
            // and only the second changed, the mask is 0xF0, and a block byte 0x21 becomes 0x91.
            const uint8_t mask = uint8_t((v[0] != o[0] ? 0x0F : 0) | (v[1] != o[1] ? 0xF0 : 0));
            const uint8_t both = uint8_t((v[0] & 0x0F) | (v[1] << 4));
            p[e / 2] = uint8_t((p[e / 2] & ~mask) | (both & mask));
          }
          // A last element left over is the even one of its byte; the high half belongs to the
          // element after the range and stays.
          if (e < end && *v != *o) p[e / 2] = uint8_t((p[e / 2] & 0xF0) | (*v & 0x0F));
        }
        state[k] = kChanged;
        return;
      }
      for (int r = r1; r < r2; ++r) {
        const size_t line = size_t(r - row) * pitch;
        int c = c1;
        while (c < c2) {
          if (c + 8 <= c2 &&
              std::memcmp(values + line + size_t(c - column), original + line + size_t(c - column), 8) == 0) {
            c += 8;
            continue;
          }
          const size_t k2 = line + size_t(c - column);
          if (values[k2] != original[k2])
            WritePacked(block.data(), bits, width, r - top, c - left, values[k2], matrix32);
          ++c;
        }
      }
      state[k] = kChanged;
    });
    // Stored in the order of the blocks (a slot holding one takes it too).
    for (size_t k = 0; k < n; ++k) {
      // Storing runs on the calling thread after the whole wave is made, so the order of writes
      // does not depend on how the workers were scheduled.
      const size_t b = wave + k;
      const int br = firstRow + int(b / size_t(blockColumns)), bc = firstColumn + int(b % size_t(blockColumns));
      if (state[k] == kRefused) result = 0;
      if (state[k] == kChanged && !WriteBlock(br, bc, made[k].data(), int(made[k].size()))) result = 0;
    }
  }
  return result;
}

// Takes 64-bit elements only. Unlike the double GetPoint it does not fall back to the integer
// form, so callers with narrower elements must round and use that form themselves.
int TRmf::PutPoint(double value, int row, int column) {
  if (!Writable()) return 0;
  if (h_.ElementSize != 64) return Fail(kRmfErrorFormat);
  if (!InImage(row, column)) return Fail(kRmfErrorFormat);
  int r, c, width;
  char* block = WritableElementBlock(row, column, r, c, width);
  if (!block) return 0;
  std::memcpy(block + 8 * (size_t(r) * size_t(width) + size_t(c)), &value, 8);
  MarkCurrentChanged();
  return 1;
}

// The arithmetic of PlaneToElement without its frame check; the result is true in every case.
// PutPlanePoint checks the frame beforehand, while PutPlaneLine leaves it to PutPoint to refuse an
// element outside the image.
bool TRmf::PlaneToWriteElement(double x, double y, int& row, int& column) {
  CheckElementSizes();
  row = x == h_.LocationX ? h_.Height - 1 : ToInt((X2() - x) / add_.MeterInElementX);
  column = y == Y2() ? h_.Width - 1 : ToInt((y - h_.LocationY) / add_.MeterInElementY);
  return true;
}

int TRmf::PutPlanePoint(int value, double x, double y) {
  CheckElementSizes();
  // A NaN coordinate fails this test as well, so it does not reach the conversion, where it would
  // become element 0.
  if (!(x >= X1() && x <= X2() && y >= Y1() && y <= Y2())) return Fail(kRmfErrorFormat);
  int row, column;
  PlaneToWriteElement(x, y, row, column);
  return PutPoint(value, row, column);
}

int TRmf::PutPlanePoint(double value, double x, double y) {
  CheckElementSizes();
  if (!(x >= X1() && x <= X2() && y >= Y1() && y <= Y2())) return Fail(kRmfErrorFormat);
  int row, column;
  PlaneToWriteElement(x, y, row, column);
  return PutPoint(value, row, column);
}

// Converts a height from metres to stored units and writes it. In a kLabelMtw matrix, heights of
// -111111 or lower are replaced by a fixed code for the element width, and that path returns
// before the extremes are updated, so the codes do not pull the minimum down.
int TRmf::PutPlanePointHeight(double height, double x, double y) {
  const int bits = h_.ElementSize;
  if (h_.Label == kLabelMtw && height <= -111111.0) {
    switch (bits) {
      case 8: return PutPlanePoint(-127, x, y);
      case 16: return PutPlanePoint(-32767, x, y);
      case 32: return PutPlanePoint(-32767000, x, y);
      // The decimal point picks the double overload, the one that can write 64-bit elements.
      case 64: return PutPlanePoint(-32767000.0, x, y);
      default: return Fail(kRmfErrorFormat);
    }
  }
  const double units = HeightMeterToUnit(height);
  double stored;
  int result;
  if (bits == 64) {
    stored = units;
    result = PutPlanePoint(units, x, y);
  } else {
    // 12.5 units become 13 and -12.5 become -13.
    const int32_t v = RoundAway(units);
    stored = v;
    result = PutPlanePoint(v, x, y);
  }
  if (result) {
    // The extremes follow the value really stored, after rounding, and only once the write has
    // succeeded. A lowest height left below the header's minimum would be taken as missing by
    // ReadCounted.
    if (stored < h_.Minimum) Minimum(stored);
    if (stored > h_.Maximum) Maximum(stored);
  }
  return result;
}

// Steps along the longer axis with an integer error term and puts an extra element at each
// sideways step, so neighbours in the line share a side. From (0, 0) to (2, 4) it puts (0, 0), (1,
// 0), (1, 1), (1, 2), (2, 2), (2, 3) and (2, 4). At the first element that cannot be written it
// stops, and those already put stay.
int TRmf::PutLine(int value, int row1, int column1, int row2, int column2) {
  if (!PutPoint(value, row1, column1)) return 0;
  // Differences are taken in 64 bits, so coordinates far apart do not overflow.
  const int64_t dr = int64_t(row2) - row1, dc = int64_t(column2) - column1;
  const bool rowsMajor = std::llabs(dr) >= std::llabs(dc);
  const int64_t count = rowsMajor ? std::llabs(dr) : std::llabs(dc);
  const int64_t minor = rowsMajor ? std::llabs(dc) : std::llabs(dr);
  const int majorStep = int((rowsMajor ? dr : dc) < 0 ? -1 : 1);
  const int minorStep = int((rowsMajor ? dc : dr) < 0 ? -1 : 1);
  int64_t term = 2 * minor - count;
  int r = row1, c = column1;
  for (int64_t k = 0; k < count; ++k) {
    while (term >= 0 && minor > 0) {
      if (rowsMajor) c += minorStep;
      else r += minorStep;
      if (!PutPoint(value, r, c)) return 0;
      term -= 2 * count;
    }
    if (rowsMajor) r += majorStep;
    else c += majorStep;
    if (!PutPoint(value, r, c)) return 0;
    term += 2 * minor;
  }
  return 1;
}

int TRmf::PutPlaneLine(int value, double x1, double y1, double x2, double y2) {
  int r1, c1, r2, c2;
  PlaneToWriteElement(x1, y1, r1, c1);
  PlaneToWriteElement(x2, y2, r2, c2);
  return PutLine(value, r1, c1, r2, c2);
}

// Copies packed rows into the blocks and clips them to the image. data stands for element (row,
// column) even when that lies outside, so source places are counted from the unclipped corner.
// With direction -1 each following row lies before the previous one in memory, and data points at
// the row that goes to image row row.
int TRmf::PutFrame(const char* data, int column, int row, int width, int height, int direction, int rowBytes) {
  if (!Writable()) return 0;
  if (!data || (direction != 1 && direction != -1)) return Fail(kRmfErrorArguments);
  const int bits = h_.ElementSize;
  const int requested = width;
  // Narrow elements are handled in whole source bytes: column must start one, and the width is
  // rounded up to fill the last. 13 pixels of 1 bit become 16, and 5 elements of 4 bits become 6.
  if (bits == 1) {
    if (column % 8) return Fail(kRmfErrorArguments);
    width = (width + 7) / 8 * 8;
  } else if (bits == 4) {
    if (column % 2) return Fail(kRmfErrorArguments);
    width = (width + 1) / 2 * 2;
  }
  if (width <= 0 || height <= 0) return Fail(kRmfErrorArguments);
  const int c1 = std::max(column, 0), c2 = std::min(int(std::min<int64_t>(int64_t(column) + width, h_.Width)), h_.Width);
  const int r1 = std::max(row, 0), r2 = int(std::min<int64_t>(int64_t(row) + height, h_.Height));
  if (c1 >= c2 || r1 >= r2) return Fail(kRmfErrorArguments);
  // A rowBytes of 0 stands for rows without gaps: 16 pixels of 1 bit lie 2 bytes apart.
  const int64_t step = int64_t(direction) * (rowBytes ? rowBytes : int64_t(width) * bits / 8);
  for (int br = r1 / h_.BlockHeight; br <= (r2 - 1) / h_.BlockHeight; ++br) {
    for (int bc = c1 / h_.BlockWidth; bc <= (c2 - 1) / h_.BlockWidth; ++bc) {
      char* block = GetBlockAddressAndCreate(br, bc);
      if (!block) return 0;
      const int bw = CurrentBlockWidth(bc);
      const int first = BlockBeginColumn(bc), top = BlockBeginString(br);
      const int from = std::max(c1, first), to = std::min(c2, first + bw);
      for (int r = std::max(r1, top); r < std::min(r2, top + CurrentBlockHeight(br)); ++r) {
        const char* src = data + (int64_t(r) - row) * step;
        for (int c = from; c < to; ++c) {
          // The element's place in the source row, counted from the unclipped column: with column
          // -3, image column 0 reads source element 3.
          const int64_t e = int64_t(c) - column;
          uint32_t v;
          const uint8_t* s = reinterpret_cast<const uint8_t*>(src);
          switch (bits) {
            case 1: v = (s[e / 8] >> (7 - e % 8)) & 1; break;
            case 4: v = e % 2 == 0 ? s[e / 2] >> 4 : s[e / 2] & 0xF; break;  // given high nibble first
            case 8: v = s[e]; break;
            case 16: v = uint32_t(s[2 * e]) | uint32_t(s[2 * e + 1]) << 8; break;
            case 24: v = uint32_t(s[3 * e]) << 16 | uint32_t(s[3 * e + 1]) << 8 | s[3 * e + 2]; break;
            case 32: std::memcpy(&v, s + 4 * e, 4); break;
            default: {
              // Eight bytes do not fit in v, so they go straight into the block, and continue
              // passes over the common write below.
              std::memcpy(block + 8 * (size_t(r - top) * size_t(bw) + size_t(c - first)), s + 8 * e, 8);
              continue;
            }
          }
          // Copied as given for rasters and matrices alike, so the caller supplies 32-bit pixels
          // in their stored byte order.
          if (bits == 32) std::memcpy(block + 4 * (size_t(r - top) * size_t(bw) + size_t(c - first)), &v, 4);
          else WritePacked(block, bits, bw, r - top, c - first, v, true);
        }
        // Applies in the block that holds the right end of the copied range. With column 8 and 13
        // pixels requested, the copy reaches column 23 and columns 21 to 23 are set to 1.
        if (bits == 1 && requested % 8 && c2 == std::min(int64_t(column) + width, int64_t(h_.Width)) &&
            to == c2) {
          // Bits past the requested width in the last copied byte become 1.
          for (int c = int(std::max<int64_t>(int64_t(column) + requested, from)); c < to; ++c)
            WritePacked(block, 1, bw, r - top, c - first, 1, true);
        }
      }
      MarkCurrentChanged();
      // 4-bit blocks are only marked as changed and stay in the pool; other widths are written at
      // once. A failure here ends the call with the earlier blocks already written.
      if (bits != 4 && !WriteBlockByIndex(current_)) return 0;
    }
  }
  return 1;
}

// ---- Triangle interpolation ----------------------------------------------------------

int TRmf::ReadCounted(int row, int column, double& value, TPaintControl* paint) {
  // Neighbours outside the image are normal along its edge, so they are answered here before
  // GetPoint would treat them as errors.
  if (row < 0 || column < 0 || row >= h_.Height || column >= h_.Width) return 0;
  // The caller's error code is put back after the read, so a missing neighbour leaves no trace in
  // it.
  const int keep = error_;
  double v;
  const int ok = GetPoint(v, row, column, paint);
  error_ = keep;
  // An element below the header's minimum counts as missing; a pseudo code that lies below the
  // minimum is kept out of the interpolation this way.
  if (!ok || v < h_.Minimum) return 0;
  value = v;
  return 1;
}

namespace {

// The triangle interpolation at fractional element position (r, c) inside
// the image, reading elements through read(row, column, value), which
// answers 0 for an element outside, unreadable or below the minimum.
template <class Read>
int TriangleAt(double& value, double r, double c, Read read) {
  // An element's value belongs to its centre (i + 0.5, j + 0.5). The quarter of the element in
  // which the point lies chooses one row neighbour, one column neighbour and the diagonal one
  // between them. The result comes from the plane through the centre, the corner shared by the
  // four elements, which gets their mean, and the centre of one side neighbour.
  const int i = int(r), j = int(c);
  const double dr = r - i, dc = c - j;
  double centre;
  if (!read(i, j, centre)) return 0;
  // With r = 5.3 and c = 7.8 the neighbours are row 4 and column 8.
  const int vi = dr < 0.5 ? i - 1 : i + 1, vj = dc < 0.5 ? j - 1 : j + 1;
  double rowN = centre, colN = centre, diag = 0;
  const int hasRow = read(vi, j, rowN);
  const int hasCol = read(i, vj, colN);
  const int hasDiag = read(vi, vj, diag);
  // The mean is taken over the elements present; the element's own value is returned when it
  // stands alone.
  const int n = 1 + hasRow + hasCol + hasDiag;
  if (n == 1) {
    value = centre;
    return 1;
  }
  const double mean = (centre + (hasRow ? rowN : 0) + (hasCol ? colN : 0) + (hasDiag ? diag : 0)) / n;
  // A missing side neighbour may still be the plane's third point, so it takes the centre's value.
  if (!hasRow) rowN = centre;
  if (!hasCol) colN = centre;
  const bool up = dr < 0.5, left = dc < 0.5;
  // The quarter is split by its diagonal, and the point uses the side neighbour across the edge it
  // is nearer to. At dr = 0.2, dc = 0.4 the upper edge is nearer, so the row neighbour is used.
  bool takeRow;
  if (up && left) takeRow = dr < dc;
  else if (up) takeRow = dr < 1 - dc;
  else if (left) takeRow = dc > 1 - dr;
  else takeRow = dr > dc;
  // Offsets from the own centre: (a1, b1) leads to the shared corner and (a2, b2) to the chosen
  // neighbour's centre.
  const double a1 = up ? -0.5 : 0.5, b1 = left ? -0.5 : 0.5;
  const double a2 = takeRow ? (up ? -1.0 : 1.0) : 0.0, b2 = takeRow ? 0.0 : (left ? -1.0 : 1.0);
  const double v1 = mean - centre, v2 = (takeRow ? rowN : colN) - centre;
  const double pr = r - (i + 0.5), pc = c - (j + 0.5);
  // Solves the plane by determinants; the divisor is 0.5 or -0.5 in each case, so it cannot be
  // zero. With centre 10, row neighbour 14, column neighbour 12 and diagonal 16 the mean is 13. At
  // dr = 0.2, dc = 0.4 this gives 10 + (-0.6 - 0.1) / -0.5 = 11.4.
  value = centre + (pr * (v1 * b2 - v2 * b1) + pc * (v2 * a1 - v1 * a2)) / (a1 * b2 - b1 * a2);
  return 1;
}

}  // namespace

int TRmf::InterpolateTriangle(double& value, double r, double c, TPaintControl* paint) {
  value = h_.PseudoCode;
  // The self-comparisons catch NaN, which must not reach the int conversion in TriangleAt.
  if (!(r == r) || !(c == c) || r < 0 || c < 0 || r >= h_.Height || c >= h_.Width) return Fail(kRmfErrorFormat);
  return TriangleAt(value, r, c,
                    [&](int row, int column, double& v) { return ReadCounted(row, column, v, paint); });
}

// Takes fractional element positions, not plane coordinates. On failure height holds the pseudo
// code, not converted to metres.
int TRmf::GetHeightTriangle(double& height, double row, double column) {
  const int ok = InterpolateTriangle(height, row, column, nullptr);
  if (ok) height = HeightUnitToMeter(height);
  return ok;
}

int TRmf::GetPlanePointTriangle(double& value, double x, double y, TPaintControl* paint) {
  CheckElementSizes();
  if (!(x >= X1() && x <= X2() && y >= Y1() && y <= Y2())) {
    value = h_.PseudoCode;
    return Fail(kRmfErrorFormat);
  }
  // On the south edge the division would give Height, which InterpolateTriangle refuses, so the
  // last row's number is used instead.
  const double r = x == h_.LocationX ? h_.Height - 1 : (X2() - x) / add_.MeterInElementX;
  const double c = y == Y2() ? h_.Width - 1 : (y - h_.LocationY) / add_.MeterInElementY;
  return InterpolateTriangle(value, r, c, paint);
}

// Read copies the needed elements out of the file and Interpolate works from that copy alone. Both
// outputs hold rowCount * columnCount entries, row by row. A point without a value gets the pseudo
// code and found 0 but does not make the result 0.
int TRmf::GetPlaneTriangleGrid(const double* xs, int rowCount, const double* ys, int columnCount, double* values,
                               uint8_t* found, TPaintControl* paint) {
  if (!values || !found) return 0;
  TRmfTriangleGrid grid;
  if (!grid.Read(*this, xs, rowCount, ys, columnCount, paint)) return 0;
  grid.Interpolate(0, rowCount, values, found);
  return 1;
}

namespace {

// Elements of one stored type, count of them from raw, into doubles; an
// element counts when it is not below the minimum.
template <class T>
void ConvertElements(const uint8_t* raw, int count, double minimum, double* out, uint8_t* has) {
  for (int k = 0; k < count; ++k) {
    T w;
    // Copied rather than cast, because raw need not be aligned for T.
    std::memcpy(&w, raw + sizeof(T) * size_t(k), sizeof(T));
    const double v = double(w);
    out[k] = v;
    // Negated like the test in ReadCounted, so a NaN element counts as present in both.
    has[k] = !(v < minimum);
  }
}

}  // namespace

// Turns the coordinates into fractional element positions, finds the rectangle of elements they
// and their neighbours need, and loads it as doubles with a presence flag each. Only bad arguments
// give 0; coordinates outside the frame and blocks that cannot be read show up later as points not
// found.
int TRmfTriangleGrid::Read(TRmf& file, const double* xs, int rowCount, const double* ys, int columnCount,
                           TPaintControl* paint, const Runner& run) {
  // Earlier results are cleared before the arguments are checked, so a refused call does not leave
  // an old grid behind.
  rs_.clear();
  cs_.clear();
  grid_.reset();
  present_.reset();
  columns_.clear();
  lowRow_ = lowColumn_ = 0;
  highRow_ = highColumn_ = -1;
  if (!xs || !ys || rowCount < 1 || columnCount < 1) return 0;
  const RMFHEADER& h = file.h_;
  // Everything shared (the element sizes, the error code, the block pool)
  // is touched under the point lock only; the rest is this grid's own.
  file.LockPoint();
  file.CheckElementSizes();
  const double x1 = file.X1(), x2 = file.X2(), y1 = file.Y1(), y2 = file.Y2();
  const double elementX = file.add_.MeterInElementX, elementY = file.add_.MeterInElementY;
  file.UnLockPoint();
  pseudo_ = h.PseudoCode;
  // The fractional element positions of the rows and columns, as the
  // single-point query works them out; NaN where it answers nothing.
  const double none = std::numeric_limits<double>::quiet_NaN();
  rs_.assign(size_t(rowCount), none);
  cs_.assign(size_t(columnCount), none);
  // The range starts out empty, low above high, and stays so if no coordinate falls inside the
  // frame.
  int lowRow = h.Height, highRow = -1, lowColumn = h.Width, highColumn = -1;
  for (int k = 0; k < rowCount; ++k) {
    const double x = xs[k];
    if (!(x >= x1 && x <= x2)) continue;
    const double r = x == h.LocationX ? h.Height - 1 : (x2 - x) / elementX;
    if (!(r == r) || r < 0 || r >= h.Height) continue;
    rs_[size_t(k)] = r;
    // One row is added on both sides, because the neighbour depends on which half of the element
    // is hit: r = 5.3 asks for rows 4 to 6.
    lowRow = std::min(lowRow, int(r) - 1), highRow = std::max(highRow, int(r) + 1);
  }
  for (int k = 0; k < columnCount; ++k) {
    const double y = ys[k];
    if (!(y >= y1 && y <= y2)) continue;
    const double c = y == y2 ? h.Width - 1 : (y - h.LocationY) / elementY;
    if (!(c == c) || c < 0 || c >= h.Width) continue;
    cs_[size_t(k)] = c;
    lowColumn = std::min(lowColumn, int(c) - 1), highColumn = std::max(highColumn, int(c) + 1);
  }
  lowRow = std::max(lowRow, 0), highRow = std::min(highRow, h.Height - 1);
  lowColumn = std::max(lowColumn, 0), highColumn = std::min(highColumn, h.Width - 1);
  // With no row or no column inside the frame, grid_ stays null and Interpolate answers the pseudo
  // code for each point.
  if (lowRow > highRow || lowColumn > highColumn) return 1;
  lowRow_ = lowRow, highRow_ = highRow, lowColumn_ = lowColumn, highColumn_ = highColumn;
  // What the triangle step needs of each column, worked out once.
  columns_.resize(size_t(columnCount));
  for (int k = 0; k < columnCount; ++k) {
    const double c = cs_[size_t(k)];
    if (!(c == c)) continue;
    Column& col = columns_[size_t(k)];
    const int j = int(c);
    // Places are relative to the grid's first column. With c = 7.8 and lowColumn = 4, own is 3,
    // fraction 0.8, neighbour 8 - 4 = 4 and fromCentre 0.3.
    col.own = j - lowColumn;
    col.fraction = c - j;
    const int vj = col.fraction < 0.5 ? j - 1 : j + 1;
    // -1 marks a neighbour outside the image, since the range already includes one column on both
    // sides of each position.
    col.neighbour = vj < lowColumn || vj > highColumn ? -1 : vj - lowColumn;
    col.fromCentre = c - (j + 0.5);
  }

  // The elements those positions touch, read once, block by block; an
  // element counts as ReadCounted counts it (read and not below the
  // minimum).
  const int height = highRow - lowRow + 1, width = highColumn - lowColumn + 1;
  // Left unset here: the blocks' jobs write every entry, so their pages
  // are first touched on the workers.
  grid_ = MakeLargeArray<double>(size_t(height) * size_t(width));
  present_ = MakeLargeArray<uint8_t>(size_t(height) * size_t(width));
  const int bits = h.ElementSize;
  // Copying by blocks suits matrices with the four widths GetPoint and its double form read;
  // rasters and other cases go element by element through ReadCounted.
  const bool direct = !IsRasterLabel(h.Label) && (file.file_ != 0 || file.alias_ != 0) && h.BlockHeight > 0 &&
                      h.BlockWidth > 0 && (bits == 8 || bits == 16 || bits == 32 || bits == 64);
  if (direct) {
    const int firstRow = lowRow / h.BlockHeight, firstColumn = lowColumn / h.BlockWidth;
    const int blockColumns = highColumn / h.BlockWidth - firstColumn + 1;
    const size_t blocks = size_t(highRow / h.BlockHeight - firstRow + 1) * size_t(blockColumns);
    const size_t bytes = size_t(bits / 8);
    // A local file's blocks that neither the paint control nor the pool
    // holds are read on the workers into buffers of their own, at the same
    // time (positioned reads, the point lock held only to look in the
    // pool); the blocks of other files come through the pool one at a time.
    const bool shared = file.alias_ == 0 && file.sqlite_ == 0 && !file.GetTif() && h.CompressNumber != 2;
    // Read failures leave the error code as it was before the read.
    file.LockPoint();
    const int keep = file.error_;
    file.UnLockPoint();
    // One block: its rectangle of the grid is copied out (under the point
    // lock when it comes from the pool), then converted.
    const std::function<void(size_t)> block = [&](size_t n) {
      const int br = firstRow + int(n / size_t(blockColumns)), bc = firstColumn + int(n % size_t(blockColumns));
      const int top = br * h.BlockHeight, first = bc * h.BlockWidth;
      const int r1 = std::max(lowRow, top), r2 = std::min(highRow, top + h.BlockHeight - 1);
      const int c1 = std::max(lowColumn, first), c2 = std::min(highColumn, first + h.BlockWidth - 1);
      const size_t rowBytes = size_t(c2 - c1 + 1) * bytes;
      thread_local std::vector<uint8_t> raw;
      raw.resize(size_t(r2 - r1 + 1) * rowBytes);
      auto copyOut = [&](const char* from, int bw) {
        const uint8_t* b = reinterpret_cast<const uint8_t*>(from);
        for (int row = r1; row <= r2; ++row)
          std::memcpy(raw.data() + size_t(row - r1) * rowBytes,
                      b + (size_t(row - top) * size_t(bw) + size_t(c1 - first)) * bytes, rowBytes);
      };
      // A pointer from the paint control or the pool is used only under this lock, so the
      // rectangle is copied into raw before unlocking. The slower conversion then runs outside it.
      file.LockPoint();
      const char* at = nullptr;
      if (shared) {
        at = paint ? paint->GetRmfCommonBlock(&file, br, bc) : nullptr;
        if (!at) {
          const int slot = file.FindSlot(file.BlockIndex(br, bc));
          if (slot >= 0) at = file.slots_[slot].buffer;
        }
        if (at) copyOut(at, file.CurrentBlockWidth(bc));
      } else {
        int br0, bc0, bw;
        at = file.ElementBlock(r1, c1, paint, br0, bc0, bw);
        if (at) copyOut(at, bw);
        file.error_ = keep;
      }
      file.UnLockPoint();
      thread_local std::vector<char> whole, packed;
      // Reached for a block found neither in the paint control nor in the pool. Reading and
      // decoding run without the lock, in buffers belonging to the thread.
      if (!at && shared) {
        thread_local std::unique_ptr<TCompress> coder;
        const int index = file.BlockIndex(br, bc);
        const int64_t size = file.RawBlockSize(br, bc);
        if (size > 0 && size <= TRmf::kMaxBlockBytes) {
          try {
            if (!coder) coder = std::make_unique<TCompress>();
            whole.resize(size_t(size));
            // At least one byte, so that data() points at real storage even for a block of stored
            // length 0.
            packed.resize(std::max<size_t>(1, file.BlockLength(index)));
            at = file.ReadBlock(br, bc, whole.data(), int(size), packed.data(), int(packed.size()), coder.get());
          } catch (const std::bad_alloc&) {
            at = nullptr;
          }
        }
      }
      // The rows of the rectangle: in raw, or in the worker's own block.
      const uint8_t* source = raw.data();
      size_t pitch = rowBytes;
      // Tells a block decoded into whole from a rectangle copied to raw. Rows in whole lie a full
      // block width apart and the rectangle begins inside it; rows in raw are packed tightly from
      // its start.
      if (at && at == whole.data()) {
        pitch = size_t(file.CurrentBlockWidth(bc)) * bytes;
        source = reinterpret_cast<const uint8_t*>(at) + size_t(r1 - top) * pitch + size_t(c1 - first) * bytes;
      }
      for (int row = r1; row <= r2; ++row) {
        const size_t k = size_t(row - lowRow) * size_t(width) + size_t(c1 - lowColumn);
        if (!at) {
          // The matching entries of grid_ stay unset, so a reader must look at the flag before the
          // value, as Interpolate does.
          std::fill(&present_[k], &present_[k] + (c2 - c1 + 1), uint8_t(0));
          continue;
        }
        const uint8_t* from = source + size_t(row - r1) * pitch;
        double* out = &grid_[k];
        uint8_t* has = &present_[k];
        const int count = c2 - c1 + 1;
        if (bits == 8)
          ConvertElements<uint8_t>(from, count, h.Minimum, out, has);
        else if (bits == 16)
          ConvertElements<int16_t>(from, count, h.Minimum, out, has);
        else if (bits == 32)
          ConvertElements<int32_t>(from, count, h.Minimum, out, has);
        else
          ConvertElements<double>(from, count, h.Minimum, out, has);
      }
    };
    // Blocks fill separate parts of grid_ and present_, so they may run in any order or at the
    // same time.
    if (run && blocks > 1)
      run(blocks, block);
    else
      for (size_t n = 0; n < blocks; ++n) block(n);
    // Reads on the workers may have changed the error code; it is put back once, after all of them
    // have finished.
    if (shared) {
      file.LockPoint();
      file.error_ = keep;
      file.UnLockPoint();
    }
  } else {
    // ReadCounted leads to GetPoint, which takes this lock again, so it must be one that its
    // holder can enter twice.
    file.LockPoint();
    for (int row = lowRow; row <= highRow; ++row)
      for (int column = lowColumn; column <= highColumn; ++column) {
        const size_t k = size_t(row - lowRow) * size_t(width) + size_t(column - lowColumn);
        present_[k] = uint8_t(file.ReadCounted(row, column, grid_[k], paint));
      }
    file.UnLockPoint();
  }
  return 1;
}

// Output row i belongs to grid row first + i, while columns keep their place in a full row even
// for a partial range. Only the outputs are written, so calls for separate rows or column ranges
// can run at the same time on one grid. A negative toColumn means up to the last column.
void TRmfTriangleGrid::Interpolate(int first, int count, double* values, uint8_t* found, int fromColumn,
                                   int toColumn) const {
  if (!values || !found || first < 0 || count < 1 || first >= RowCount()) return;
  count = std::min(count, RowCount() - first);
  const size_t columns = cs_.size();
  const size_t from = size_t(std::clamp(fromColumn, 0, int(columns)));
  // The end is held at or above from, so a reversed range becomes an empty one.
  const size_t to = toColumn < 0 ? columns : std::max(from, size_t(std::min(toColumn, int(columns))));
  for (int i = 0; i < count; ++i) {
    // Each point begins as not found, which lets the loops below simply pass over those without a
    // value.
    std::fill(values + size_t(i) * columns + from, values + size_t(i) * columns + to, pseudo_);
    std::fill(found + size_t(i) * columns + from, found + size_t(i) * columns + to, uint8_t(0));
  }
  if (!grid_) return;
  const size_t width = size_t(highColumn_ - lowColumn_ + 1);
  // TriangleAt over the grid's elements, with what depends on the row or
  // the column alone worked out once: the same operations in the same
  // order, so the same values.
  for (int i = 0; i < count; ++i) {
    const double r = rs_[size_t(first + i)];
    if (!(r == r)) continue;
    const int ri = int(r);
    const double dr = r - ri;
    const bool up = dr < 0.5;
    const int vi = up ? ri - 1 : ri + 1;
    const double pr = r - (ri + 0.5);
    const double* own = &grid_[size_t(ri - lowRow_) * width];
    const uint8_t* ownHas = &present_[size_t(ri - lowRow_) * width];
    // Read loaded one row on both sides of each position, so a neighbour row outside the grid is
    // outside the image.
    const bool rowInside = vi >= lowRow_ && vi <= highRow_;
    const double* other = rowInside ? &grid_[size_t(vi - lowRow_) * width] : nullptr;
    const uint8_t* otherHas = rowInside ? &present_[size_t(vi - lowRow_) * width] : nullptr;
    const double a1 = up ? -0.5 : 0.5, rowStep = up ? -1.0 : 1.0;
    double* out = values + size_t(i) * columns;
    uint8_t* got = found + size_t(i) * columns;
    for (size_t j = from; j < to; ++j) {
      const double c = cs_[j];
      if (!(c == c)) continue;
      const Column& col = columns_[j];
      // Without the element's own value there is no result, even if its neighbours are present.
      if (!ownHas[col.own]) continue;
      const double centre = own[col.own];
      double rowN = centre, colN = centre, diag = 0;
      const int hasRow = rowInside && otherHas[col.own];
      if (hasRow) rowN = other[col.own];
      const int hasCol = col.neighbour >= 0 && ownHas[col.neighbour];
      if (hasCol) colN = own[col.neighbour];
      const int hasDiag = rowInside && col.neighbour >= 0 && otherHas[col.neighbour];
      if (hasDiag) diag = other[col.neighbour];
      got[j] = 1;
      const int n = 1 + hasRow + hasCol + hasDiag;
      if (n == 1) {
        out[j] = centre;
        continue;
      }
      // A change to the formula in TriangleAt must be made here as well, or the grid and the
      // single-point query would give different heights.
      const double mean = (centre + (hasRow ? rowN : 0) + (hasCol ? colN : 0) + (hasDiag ? diag : 0)) / n;
      const double dc = col.fraction;
      const bool left = dc < 0.5;
      bool takeRow;
      if (up && left) takeRow = dr < dc;
      else if (up) takeRow = dr < 1 - dc;
      else if (left) takeRow = dc > 1 - dr;
      else takeRow = dr > dc;
      const double b1 = left ? -0.5 : 0.5;
      const double a2 = takeRow ? rowStep : 0.0, b2 = takeRow ? 0.0 : (left ? -1.0 : 1.0);
      const double v1 = mean - centre, v2 = (takeRow ? rowN : colN) - centre;
      const double pc = col.fromCentre;
      out[j] = centre + (pr * (v1 * b2 - v2 * b1) + pc * (v2 * a1 - v1 * a2)) / (a1 * b2 - b1 * a2);
    }
  }
}

// Fills the cells that still hold -111111 and leaves the rest, so several matrices can be laid
// into one array in turn. The result is 1 when no such cell stays unfilled, minus the number of
// those left, or 0 for bad arguments. Rows run from X2 downwards and cells in a row from Y1
// upwards.
int TRmf::GetPlaneFrame(int32_t* values, int countX, int countY, int decimals, const DFRAME& frame, double& min,
                        double& max, TPaintControl* paint) {
  if (!values || countX < 1 || countY < 1) return 0;
  CheckElementSizes();
  // With meterPerUnit_ 0.1 and 2 decimals the factor is 10, so a stored 1234 becomes 12340. More
  // than 4 decimals count as 4.
  double factor = meterPerUnit_;
  for (int d = 0; d < std::min(decimals, 4); ++d) factor *= 10;
  // countX counts the cells of a row, which runs along Y, so the divisions go crosswise. An X
  // extent of 100 with countY 50 gives steps of 2, and the last row lies at X1 + 2.
  const double stepX = (frame.X2 - frame.X1) / countY, stepY = (frame.Y2 - frame.Y1) / countX;
  // Interpolation pays when elements are clearly coarser than the cells: elements of 10 are
  // interpolated at a step of 5 (10 > 6.25) but read directly at a step of 8 (10 > 10 is false).
  const bool interpolate = h_.MeterInElement > 1.25 * stepY;
  int64_t unfilled = 0;
  for (int t = 0; t < countY; ++t) {
    const double x = frame.X2 - stepX * t;
    for (int k = 0; k < countX; ++k) {
      int32_t& cell = values[int64_t(t) * countX + k];
      if (cell != -111111) continue;
      const double y = frame.Y1 + k * stepY;
      const int keep = error_;
      double v;
      const int ok = interpolate ? GetPlanePointTriangle(v, x, y, paint) : GetPlanePoint(v, x, y, paint);
      // Cells outside the matrix are expected, so the error codes they raise are dropped.
      error_ = keep;
      if (!ok) {
        ++unfilled;
        continue;
      }
      cell = RoundAway(v * factor);
      // min and max are widened from what the caller passed in, so they must be initialised
      // beforehand; they are in scaled cell units.
      min = std::min(min, double(cell));
      max = std::max(max, double(cell));
    }
  }
  // The count is capped so that its negative still fits an int.
  return unfilled == 0 ? 1 : -int(std::min<int64_t>(unfilled, INT32_MAX));
}

}  // namespace kst
