/*
 * Moves elements between the blocks of a TRmf and caller buffers, keeps the header's value range
 * and hidden colours current, and finds the written block nearest the south-west corner. The work
 * is done in free functions that take the TRmf by reference; several TRmf methods at the end only
 * forward to them. A read clips the requested rectangle to the image, walks the blocks it touches
 * and copies the shared part of each row. Elements inside a block are packed at that block's
 * current width, so cut blocks at the edge have shorter rows.
 */
#include "raster/kst_rmf_frames.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kst {

namespace {

// Kinds whose frames are prefilled with the pseudo code. For other labels RmfGetFrame leaves the
// caller's bytes alone wherever no block supplies data.
bool HasEmptyFill(uint32_t label) {
  return label == kLabelRsw || label == kLabelRswTiff || label == kLabelMtw || label == kLabelMtwSqlite ||
         label == kLabelMtq;
}

// Truncates toward zero and clamps, because converting an out-of-range double to int32_t is
// undefined in C++. NaN gives 0, and 1e10 gives INT32_MAX.
int32_t ToInt(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return int32_t(v);
}

// Element e of a packed row (1 bit most significant first; 4 bits in the
// block's order, left element in the low nibble).
uint32_t Nibble(const uint8_t* row, int64_t e) { return e % 2 == 0 ? row[e / 2] & 0xF : row[e / 2] >> 4; }

}  // namespace

// Copies a rectangle that may reach beyond the image; elements without data keep the prefill. A
// rectangle wholly outside the image is an error and returns 0, but by then the buffer has already
// been prefilled.
int RmfGetFrame(TRmf& rmf, char* buffer, int firstColumn, int firstRow, int width, int height, int rowBytes) {
  if (!rmf.IsActive()) return rmf.Error(kRmfErrorOpen), 0;
  if (!buffer || width <= 0 || height <= 0) return rmf.Error(kRmfErrorArguments), 0;
  const int bits = rmf.ElementSize();
  const int requested = width;
  // Packed elements must start on a byte boundary of the buffer, so the first column has to be a
  // multiple of 2 or 8. The width is rounded up to whole bytes: 5 elements of 4 bits become 6, and
  // 13 of 1 bit become 16.
  if (bits == 4) {
    if (firstColumn % 2) return rmf.Error(kRmfErrorArguments), 0;
    width = (width + 1) / 2 * 2;
  } else if (bits == 1) {
    if (firstColumn % 8) return rmf.Error(kRmfErrorArguments), 0;
    width = (width + 7) / 8 * 8;
  }
  // A zero rowBytes means tightly packed rows, using the rounded width: 13 one-bit elements take 2
  // bytes. A negative rowBytes is refused below.
  const int64_t rowLength = rowBytes ? rowBytes : int64_t(bits) * width / 8;
  const int64_t dataBytes = int64_t(bits) * width / 8;
  if (rowLength <= 0) return rmf.Error(kRmfErrorArguments), 0;
  // Prefill with the empty value, row by row.
  if (HasEmptyFill(rmf.Label())) {
    const double p = rmf.PseudoCode();
    const int32_t pi = ToInt(p);
    for (int r = 0; r < height; ++r) {
      char* row = buffer + r * rowLength;
      switch (bits) {
        case 1: std::memset(row, p != 0 ? 255 : 0, size_t(rowLength)); break;
        // Multiplying by 17 repeats the nibble in both halves of the byte: 0xA becomes 0xAA.
        case 4: std::memset(row, (pi & 15) * 17, size_t(rowLength)); break;
        case 8: std::memset(row, uint8_t(pi), size_t(rowLength)); break;
        case 16:
          for (int k = 0; k < width; ++k) {
            const int16_t v = int16_t(pi);
            std::memcpy(row + 2 * k, &v, 2);
          }
          break;
        case 24:
          for (int k = 0; k < width; ++k) {
            // Three-byte elements are stored high byte first, so 0x112233 is written as 11 22 33.
            row[3 * k] = char(pi >> 16);
            row[3 * k + 1] = char(pi >> 8);
            row[3 * k + 2] = char(pi);
          }
          break;
        case 32:
          for (int k = 0; k < width; ++k) std::memcpy(row + 4 * k, &pi, 4);
          break;
        case 64:
          for (int k = 0; k < width; ++k) std::memcpy(row + 8 * k, &p, 8);
          break;
        default: break;
      }
    }
  }
  const int c1 = std::max(firstColumn, 0);
  // The sum is taken in 64 bits, since firstColumn + width may overflow an int. c2 and r2 are
  // exclusive ends.
  const int c2 = int(std::min<int64_t>(int64_t(firstColumn) + width, rmf.Width()));
  const int r1 = std::max(firstRow, 0);
  const int r2 = int(std::min<int64_t>(int64_t(firstRow) + height, rmf.Height()));
  if (c1 >= c2 || r1 >= r2 || rmf.BlockWidth() <= 0 || rmf.BlockHeight() <= 0)
    return rmf.Error(kRmfErrorArguments), 0;
  // One flag per requested row, set once a block supplies any part of it. The padding step at the
  // end needs it to leave rows without data as they were prefilled.
  std::vector<bool> filled(size_t(height), false);
  // The last block comes from r2 - 1 because r2 is exclusive. With 256-row blocks, rows 300 to 599
  // touch block rows 1 and 2.
  for (int br = r1 / rmf.BlockHeight(); br <= (r2 - 1) / rmf.BlockHeight(); ++br) {
    for (int bc = c1 / rmf.BlockWidth(); bc <= (c2 - 1) / rmf.BlockWidth(); ++bc) {
      const char* block = rmf.GetBlockAddress(br, bc);
      // A block that cannot be had is skipped without failing the call, and its area keeps the
      // prefill.
      if (!block) continue;
      const int bw = rmf.CurrentBlockWidth(bc), top = rmf.BlockBeginString(br), left = rmf.BlockBeginColumn(bc);
      const int from = std::max(c1, left), to = std::min(c2, left + bw);
      const int rowEnd = std::min(r2, top + rmf.CurrentBlockHeight(br));
      for (int r = std::max(r1, top); r < rowEnd; ++r) {
        char* out = buffer + (int64_t(r) - firstRow) * rowLength;
        filled[size_t(r - firstRow)] = true;
        const uint8_t* src = reinterpret_cast<const uint8_t*>(block);
        // Index of the row's first element within the block, counted at the block's own width bw
        // and not at BlockWidth.
        const int64_t base = int64_t(r - top) * bw;
        if (bits >= 8) {
          const int size = bits / 8;
          std::memcpy(out + int64_t(from - firstColumn) * size, src + (base + (from - left)) * size,
                      size_t(to - from) * size_t(size));
        } else {
          // Narrow elements are copied one at a time, because rows in the block follow each other
          // without padding. With a block width of 10, row 1 of a one-bit block starts at bit 2 of
          // byte 1, while the buffer row starts on a byte.
          for (int c = from; c < to; ++c) {
            const int64_t e = base + (c - left), k = c - firstColumn;
            uint8_t* o = reinterpret_cast<uint8_t*>(out);
            if (bits == 1) {
              const uint8_t mask = uint8_t(0x80 >> (k % 8));
              const bool on = (src[e / 8] >> (7 - e % 8)) & 1;
              o[k / 8] = uint8_t(on ? o[k / 8] | mask : o[k / 8] & ~mask);
            } else {
              // The buffer holds the even element in the high nibble.
              const uint32_t v = Nibble(src, e);
              o[k / 2] = uint8_t(k % 2 == 0 ? (o[k / 2] & 0x0F) | (v << 4) : (o[k / 2] & 0xF0) | v);
            }
          }
        }
      }
    }
  }
  // Sets the bits added by rounding the width to ones. For 13 requested elements the last byte is
  // ORed with 255 >> 5 = 7, its three low bits.
  if (bits == 1 && requested % 8) {
    const int64_t last = int64_t(width) / 8 - 1;
    for (int r = 0; r < height; ++r)
      if (filled[size_t(r)] && last < rowLength) buffer[r * rowLength + last] |= char(255 >> (requested % 8));
  }
  (void)dataBytes;
  return 1;
}

// Samples the image along a line from start to end for the first output row; the following rows
// are shifted at right angles to it. Pixels outside the image, or whose element cannot be read,
// stay 0. The width must be at least 2 because the step divides by width - 1.
int RmfGetFrameTurn(TRmf& rmf, int32_t* colours, int width, int height, double startRow, double startColumn,
                    double endRow, double endColumn) {
  if (!colours || width < 2 || height < 1) return rmf.Error(kRmfErrorArguments), 0;
  std::fill(colours, colours + int64_t(width) * height, 0);
  const double dRow = (endRow - startRow) / (width - 1), dColumn = (endColumn - startColumn) / (width - 1);
  const int bits = rmf.ElementSize();
  const COLORREF* palette = rmf.Palette();
  for (int i = 0; i < height; ++i) {
    // The step (dRow, dColumn) turned by 90 degrees is (dColumn, -dRow), which keeps the scale
    // equal in both directions. With dRow 0 and dColumn 1, output row i begins i rows further on,
    // at the same column.
    const double row0 = startRow + i * dColumn, column0 = startColumn - i * dRow;
    for (int k = 0; k < width; ++k) {
      const double r = row0 + k * dRow, c = column0 + k * dColumn;
      const int ri = ToInt(r + (dRow > 0 ? 0.5 : -0.5)), ci = ToInt(c + (dColumn > 0 ? 0.5 : -0.5));
      if (ri < 0 || ci < 0 || ri >= rmf.Height() || ci >= rmf.Width()) continue;
      // The error code is saved and put back around GetPoint, so one unreadable element does not
      // change the state the caller sees.
      const int keep = rmf.Error();
      int v = 0;
      const int ok = rmf.GetPoint(v, ri, ci);
      rmf.Error(keep);
      if (!ok) continue;
      uint32_t out;
      if (bits <= 8) {
        out = palette[uint32_t(v) & 0xFF];
      } else {
        const uint32_t u = uint32_t(v);
        // Swaps the lowest and third bytes and keeps the other two: 0x00112233 becomes 0x00332211.
        out = (u & 0xFF00FF00u) | ((u & 0xFF) << 16) | ((u >> 16) & 0xFF);
      }
      colours[int64_t(i) * width + k] = int32_t(out);
    }
  }
  return 1;
}

// Writes value into the elements of one block where the mask byte is 0; other mask bytes leave the
// element alone. The mask holds one byte per element, and its length must equal width times
// height. Only the part shared by mask and block is written, and a block not yet present is
// created first.
int RmfPutBlockByMask(TRmf& rmf, int blockRow, int blockColumn, const char* mask, int maskLength, int maskWidth,
                      int maskHeight, int value) {
  if (!mask || maskWidth <= 0 || maskHeight <= 0 || maskLength == 0 ||
      int64_t(maskLength) != int64_t(maskWidth) * maskHeight || blockRow < 0 || blockColumn < 0 ||
      blockRow >= rmf.BlockStringCount() || blockColumn >= rmf.BlockColumnCount())
    return rmf.Error(kRmfErrorArguments), 0;
  if (!rmf.IsActive()) return rmf.Error(kRmfErrorOpen), 0;
  if (!rmf.IsRmfEdit()) return rmf.Error(0), 0;
  const int bits = rmf.ElementSize();
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
    return rmf.Error(kRmfErrorFormat), 0;
  char* block = rmf.GetBlockAddressAndCreate(blockRow, blockColumn);
  if (!block) return 0;
  const int rows = rmf.CurrentBlockHeight(blockRow), columns = rmf.CurrentBlockWidth(blockColumn);
  const bool matrix = rmf.Label() == kLabelMtw || rmf.Label() == kLabelMtq || rmf.Label() == kLabelMtwSqlite;
  uint8_t* b = reinterpret_cast<uint8_t*>(block);
  for (int r = 0; r < std::min(maskHeight, rows); ++r) {
    // Mask rows run bottom to top: with maskHeight 4, block row 0 takes mask row 3.
    const char* m = mask + int64_t(maskHeight - 1 - r) * maskWidth;
    for (int c = 0; c < std::min(maskWidth, columns); ++c) {
      if (m[c] != 0) continue;
      const int64_t e = int64_t(r) * columns + c;
      const uint32_t v = uint32_t(value);
      switch (bits) {
        case 1: b[e / 8] = uint8_t(v & 1 ? b[e / 8] | (0x80 >> (e % 8)) : b[e / 8] & ~(0x80 >> (e % 8))); break;
        // Inside a block the even element sits in the low nibble, the opposite of the buffer order
        // in RmfGetFrame.
        case 4: b[e / 2] = uint8_t(e % 2 == 0 ? (b[e / 2] & 0xF0) | (v & 0xF) : (b[e / 2] & 0x0F) | ((v & 0xF) << 4)); break;
        case 8: b[e] = uint8_t(v); break;
        case 16: {
          const uint16_t s = uint16_t(v);
          std::memcpy(b + 2 * e, &s, 2);
          break;
        }
        case 24:
          b[3 * e] = uint8_t(v >> 16);
          b[3 * e + 1] = uint8_t(v >> 8);
          b[3 * e + 2] = uint8_t(v);
          break;
        default:
          // Matrices store the 32-bit number as it is in memory. Rasters store colour bytes high
          // first with a zero fourth byte, so 0x112233 becomes 11 22 33 00.
          if (matrix) {
            std::memcpy(b + 4 * e, &v, 4);
          } else {
            b[4 * e] = uint8_t(v >> 16);
            b[4 * e + 1] = uint8_t(v >> 8);
            b[4 * e + 2] = uint8_t(v);
            b[4 * e + 3] = 0;
          }
          break;
      }
      rmf.MarkCurrentChanged();
    }
  }
  rmf.Save(0);
  rmf.Error(0);
  return int(std::min<int64_t>(maskLength, int64_t(rows) * columns * bits / 8));
}

// Widens the header's Minimum and Maximum to take in the given elements. The range never shrinks
// here, even if the elements that once set it have been replaced.
int RmfSetFrameRange(TRmf& rmf, const char* elements, int width, int height, int direction) {
  if (!elements || (direction != 1 && direction != -1) || width <= 0 || height <= 0)
    return rmf.Error(kRmfErrorArguments), 0;
  const int bits = rmf.ElementSize();
  if (bits != 8 && bits != 16 && bits != 32 && bits != 64) return rmf.Error(kRmfErrorFormat), 0;
  const int size = bits / 8;
  // With direction -1, elements points at the row highest in memory and later rows lie before it.
  // Stepping back height - 1 rows gives the lowest address, so one forward pass covers everything:
  // 10 by 3 elements of 2 bytes start 40 bytes earlier.
  const char* first = direction == 1 ? elements : elements - int64_t(width) * (height - 1) * size;
  const double empty = rmf.PseudoCode();
  double lo = rmf.Minimum(), hi = rmf.Maximum();
  const int64_t n = int64_t(width) * height;
  for (int64_t k = 0; k < n; ++k) {
    const char* e = first + k * size;
    double v;
    switch (bits) {
      // 8-bit matrix elements are unsigned, as the element readers take them.
      case 8: v = uint8_t(*e); break;
      case 16: {
        int16_t s;
        std::memcpy(&s, e, 2);
        v = s;
        break;
      }
      case 32: {
        int32_t s;
        std::memcpy(&s, e, 4);
        v = s;
        break;
      }
      default: std::memcpy(&v, e, 8); break;
    }
    // Passes over the empty value, anything below it and NaN, for which the comparison is false.
    if (!(v > empty)) continue;
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  rmf.GetHeader()->Minimum = lo;
  rmf.GetHeader()->Maximum = hi;
  rmf.IsHeader(1);
  return 1;
}

// Finds the written block nearest the bottom left corner, where i counts block rows upward from
// the bottom, j counts columns from the left, and the distance is max(i, j). On a tie the lower
// row wins, as it is searched first. Returns 0 and leaves block untouched if none is written.
int RmfWhereSouthWestBlock(TRmf& rmf, RMFBLOCK& block) {
  const int rows = rmf.BlockStringCount(), columns = rmf.BlockColumnCount();
  if (rows <= 0 || columns <= 0) return 0;
  int bestI = -1, bestJ = -1, bestD = 0;
  for (int i = 0; i < rows; ++i) {
    if (bestI >= 0 && i >= bestD) break;  // no later row can be nearer
    for (int j = 0; j < columns; ++j) {
      const int d = std::max(i, j);
      // The distance cannot fall as j grows, so the rest of the row is useless. If the bottom row
      // first has a block at j = 3, row i = 1 is tried only for j up to 2.
      if (bestI >= 0 && d >= bestD) break;
      // The block table runs from the top row down, so i is turned over: with 3 rows of 4 columns,
      // i = 0 and j = 0 give entry 8.
      const int n = (rows - i - 1) * columns + j;
      if (rmf.BlockOffset(n) == 0 || rmf.BlockLength(n) == 0) continue;
      bestI = i;
      bestJ = j;
      bestD = d;
      break;
    }
  }
  if (bestI < 0) return 0;
  block.FirstColumn = uint32_t(bestJ * rmf.BlockWidth());
  block.LastColumn = block.FirstColumn + uint32_t(rmf.CurrentBlockWidth(bestJ)) - 1;
  block.FirstString = uint32_t((rows - bestI - 1) * rmf.BlockHeight());
  // Only the bottom block row, bestI 0, has the cut height. For 1100 rows in blocks of 512 with a
  // cut height of 76, it spans rows 1024 to 1099.
  block.LastString = block.FirstString + uint32_t(bestI == 0 ? rmf.CutBlockHeight() : rmf.BlockHeight()) - 1;
  return 1;
}

// Gives the plane position of that block's south-west corner, or the image's own location if no
// block is written; both cases return 1.
int RmfWhereSouthWestBlockPlane(TRmf& rmf, double& x, double& y) {
  if (!rmf.IsActive()) return 0;
  RMFBLOCK b{};
  if (!RmfWhereSouthWestBlock(rmf, b)) {
    x = rmf.LocationX();
    y = rmf.LocationY();
    return 1;
  }
  // X grows upward while rows are counted downward, so the offset is the number of rows below the
  // block. With height 1100, LastString 1099 gives 0 and LastString 1023 gives 76 elements.
  x = rmf.LocationX() + (rmf.Height() - double(b.LastString) - 1) * rmf.MeterInElementX();
  y = rmf.LocationY() + double(b.FirstColumn) * rmf.MeterInElementY();
  return 1;
}

char* RmfGetBlockAddressAndLock(TRmf& rmf, int blockRow, int blockColumn) {
  char* block = rmf.GetBlockAddress(blockRow, blockColumn);
  // CurrentSlot must still be the slot of the block just fetched, so no other block access may
  // come between these two calls.
  if (block) rmf.LockBlock(rmf.CurrentSlot());
  return block;
}

// Sets flags to 1 for hidden colours and returns how many are hidden. Bits are taken lowest first:
// colour 10 is bit 2 of byte 1. At most 256 flags are written.
int RmfGetInvisibleColors(TRmf& rmf, char* flags, int count) {
  if (!flags || count < 1 || rmf.ElementSize() > 8) return 0;
  const uint8_t* bits = rmf.InvisibleColorsBits();
  int hidden = 0;
  for (int i = 0; i < std::min(count, 256); ++i) hidden += flags[i] = (bits[i / 8] >> (i % 8)) & 1;
  return hidden;
}

// Colours at or above count keep their earlier bits, and the result counts hidden colours only
// among those passed.
int RmfSetInvisibleColors(TRmf& rmf, const char* flags, int count) {
  if (!flags || count < 1 || rmf.ElementSize() > 8) return 0;
  uint8_t* bits = rmf.GetHeader()->InvisibleColorsBits;
  int hidden = 0;
  for (int i = 0; i < std::min(count, 256); ++i) {
    if (flags[i]) bits[i / 8] = uint8_t(bits[i / 8] | (1 << (i % 8)));
    else bits[i / 8] = uint8_t(bits[i / 8] & ~(1 << (i % 8)));
    hidden += flags[i] != 0;
  }
  rmf.IsHeader(1);
  return hidden;
}

// The flags are the inverse of RmfGetInvisibleColors, 1 for a visible colour, yet the result is
// still the number of hidden ones.
int RmfGetVisibleColors(TRmf& rmf, char* flags, int count) {
  if (!flags || count < 1) return 0;
  // The raster type word with its bytes in reverse order. The width limit applies just to these
  // two labels, so wide matrices go on to the flags.
  const uint32_t reversed = RmfLabel(0, 'W', 'S', 'R');
  if ((rmf.Label() == kLabelRsw || rmf.Label() == reversed) && rmf.ElementSize() >= 9) return 0;
  const uint8_t* bits = rmf.InvisibleColorsBits();
  int hidden = 0;
  for (int i = 0; i < std::min(count, 256); ++i) {
    const int h = (bits[i / 8] >> (i % 8)) & 1;
    flags[i] = char(h ? 0 : 1);
    hidden += h;
  }
  return hidden;
}

int RmfPutShowByBorder(TRmf& rmf, int flag) { return rmf.ShowByBorder(flag); }

// ---- TRmf forwards ------------------------------------------------------------------

int TRmf::GetFrame(char* buffer, int firstColumn, int firstRow, int width, int height, int rowBytes) {
  return RmfGetFrame(*this, buffer, firstColumn, firstRow, width, height, rowBytes);
}

int TRmf::GetFrameTurn(int32_t* colours, int width, int height, double startRow, double startColumn, double endRow,
                       double endColumn) {
  return RmfGetFrameTurn(*this, colours, width, height, startRow, startColumn, endRow, endColumn);
}

int TRmf::PutBlockByMask(int blockRow, int blockColumn, const char* mask, int maskLength, int maskWidth,
                         int maskHeight, int value) {
  return RmfPutBlockByMask(*this, blockRow, blockColumn, mask, maskLength, maskWidth, maskHeight, value);
}

int TRmf::WhereSouthWestBlockPlane(double& x, double& y) { return RmfWhereSouthWestBlockPlane(*this, x, y); }

}  // namespace kst
