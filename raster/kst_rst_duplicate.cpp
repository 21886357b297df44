// Reduced copies of a raster: levels chained by DuplicateOffset inside the
// raster's own file, each a complete image four times coarser than the one
// above; their placement, their filling by worker threads beside the
// caller, the 4 x 4 reduction rules per bit depth, the choice of the level
// to draw, counting and rebuilding.
#include <algorithm>
#include <atomic>
#include <cstring>

#include "raster/kst_rmf_levels.h"
#include "raster/kst_rst.h"
#include "render/kst_paint_control.h"

namespace kst {

namespace {

// Builds, finds and refreshes the quarter-size levels of a raster. CreateDuplicate writes a
// level's header and reads it back, then CreateDuplicateImage splits the level's block rows and
// BuildDuplicateRows fills them through PutDuplicateBlock, PutDuplicateCells and the GetRect4x4
// rules. That order matters, because filling takes its block sizes from the child's header.
// GetRstClass walks down the children and reads or builds a missing one, while copyLoaded_ tells
// whether a child can be used as it stands. This count is shared by all rasters and may change
// while others read it, hence the atomic.
std::atomic<int> gDuplicateWorkers{4};


// The no-data prefill of a target block for bits per element.
void Prefill(char* data, int bits, int64_t shortSize, int64_t fullSize) {
  // The fill must suit the way PutDuplicateCells stores values: 1-bit cells clear bits, so they
  // start from ones, and 4-bit cells are ORed in, so they start from zeros. The wider patterns are
  // the low-byte-first forms of 0x8000 and 0x010000, the same values that method writes for a cell
  // without data.
  switch (bits) {
    case 1: std::memset(data, 0xFF, size_t(shortSize)); break;
    case 16:
      for (int64_t i = 0; i + 2 <= fullSize; i += 2) {
        data[i] = 0x00;
        data[i + 1] = char(0x80);
      }
      break;
    case 24:
      for (int64_t i = 0; i + 3 <= fullSize; i += 3) {
        data[i] = 0x00;
        data[i + 1] = 0x00;
        data[i + 2] = 0x01;
      }
      break;
    case 32:
      for (int64_t i = 0; i + 4 <= fullSize; i += 4) {
        data[i] = 0x00;
        data[i + 1] = 0x00;
        data[i + 2] = 0x01;
        data[i + 3] = 0x00;
      }
      break;
    default: std::memset(data, 0, size_t(shortSize)); break;
  }
}

// The most frequent of up to 16 values in the order given: the first value
// counted 8 times at once, else the largest count, the earliest on ties.
class Mode {
 public:
  // True when v has now been seen 8 times.
  bool Add(int v) {
    for (int i = 0; i < n_; ++i) {
      // Stopping at 8 is sound for at most 16 values: another value can then equal the count but
      // not exceed it.
      if (values_[i] == v) return ++counts_[i] >= 8;
    }
    values_[n_] = v;
    counts_[n_] = 1;
    ++n_;
    return false;
  }
  int Result() const {
    int best = 0;
    for (int i = 1; i < n_; ++i) {
      // The strict comparison keeps the earlier value on a tie: 3, 5, 5, 3 gives 3. At least one
      // value must have been added for the result to mean anything.
      if (counts_[i] > counts_[best]) best = i;
    }
    return values_[best];
  }

 private:
  int values_[16]{};
  int counts_[16]{};
  int n_ = 0;
};

// The cell rows and columns of source at (row, column), cut to the block;
// false when the cell starts outside it.
bool CellOf(const BLOCKPOSITION& s, int row, int column, int& rows, int& columns) {
  if (row < 0 || column < 0 || row >= s.Height || column >= s.Width) return false;
  // A cell at the edge shrinks instead of failing: column 8 in a block 10 wide gives 2 columns.
  // Callers can therefore count on at least one element when this returns true.
  rows = std::min(4, s.Height - row);
  columns = std::min(4, s.Width - column);
  return true;
}

// Along one axis, the raster blocks under a level block and the level
// cells each of them gives: a cell (4 x 4 elements) comes from the block
// holding its first element. A level block of L cells covers 4L raster
// elements, which are four raster blocks only when the raster's blocks are
// of the level's size.
struct CellSpan {
  int64_t start = 0;  // the level block's first raster element
  int64_t size = 1;   // raster elements per raster block
  // The default range is empty, so a span that SpanOf could not compute makes the block loops run
  // zero times.
  int first = 0, last = -1;  // the raster blocks under the level block

  // For raster block k: the level cell offset, the cells and the first
  // source element of the first cell; false when it gives no cell.
  bool Cells(int k, int cells, int& offset, int& count, int& element) const {
    const int64_t begin = int64_t(k) * size - start;
    // With start 0, blocks of 10 elements and 8 cells, block 0 gives cells 0 to 2, and block 1
    // gives cells 3 and 4, starting at its element 12 - 10 = 2. Cell 2 covers elements 8 to 11 but
    // belongs to block 0, which supplies just elements 8 and 9. Rounding up at both ends gives a
    // cell to exactly one block.
    const int64_t from = std::max<int64_t>(0, (begin + 3) / 4);
    // The block's full size, as for the standard step: a cut block's
    // missing cells fall outside it.
    const int64_t to = std::min<int64_t>(cells, (begin + size + 3) / 4);
    if (to <= from) return false;
    offset = int(from);
    count = int(to - from);
    element = int(4 * from - begin);
    return true;
  }
};

// Level block number n of cells cells, in level blocks of levelBlock
// cells, over raster blocks of rasterBlock elements.
CellSpan SpanOf(int n, int cells, int levelBlock, int rasterBlock) {
  CellSpan span;
  if (rasterBlock < 1 || levelBlock < 1 || cells < 1) return span;
  // For level block 1 of 256 cells over raster blocks of 100, start is 1024 and the raster blocks
  // are 10 to 20; over raster blocks of 256 they are 4 to 7. The products are taken in 64 bits so
  // that large block numbers do not overflow.
  span.start = 4 * int64_t(n) * levelBlock;
  span.size = rasterBlock;
  span.first = int(span.start / rasterBlock);
  span.last = int(std::min<int64_t>(INT32_MAX, (span.start + 4 * int64_t(cells) - 1) / rasterBlock));
  return span;
}

}  // namespace

// The upper limit of 4 matches the ranges array that CreateDuplicateImage passes to
// DuplicateRowSplit; raising it means enlarging that array too.
void TRst::SetDuplicateWorkers(int count) { gDuplicateWorkers.store(std::clamp(count, 0, 4)); }
int TRst::GetDuplicateWorkers() { return gDuplicateWorkers.load(); }

// Returns how many half-open row ranges were filled in; the rows after the last range belong to
// none. With 12 rows and 4 workers the step is 2, the ranges cover rows 0 to 7, and rows 8 to 11
// are left over. Fewer than 4 rows, or a worker count of 0, give no ranges.
int TRst::DuplicateRowSplit(int rows, int (*ranges)[2]) {
  const int allowed = GetDuplicateWorkers();
  // Four rows are too few for the division by five below, so they are halved: rows 0 and 1 go into
  // a range, rows 2 and 3 stay outside.
  if (rows == 4) {
    if (allowed < 1) return 0;
    ranges[0][0] = 0;
    ranges[0][1] = 2;
    return 1;
  }
  if (rows < 5) return 0;
  const int step = rows / 5;
  const int count = std::min(allowed, 4);
  for (int i = 0; i < count; ++i) {
    ranges[i][0] = i * step;
    ranges[i][1] = (i + 1) * step;
  }
  return count;
}

// ---- The 4 x 4 rules -------------------------------------------------------------

int TRst::GetRect4x4Color(int row, int column, const BLOCKPOSITION& s, int& value) const {
  int rows, columns;
  // The result has three states: 1 with value set, 0 for a cell starting outside the block or an
  // unsupported depth, and -1 for a 24- or 32-bit cell holding nothing but no-data. In the last
  // two, value stays as the caller left it.
  if (!CellOf(s, row, column, rows, columns)) return 0;
  const auto* data = reinterpret_cast<const uint8_t*>(s.Data);
  switch (s.Bits) {
    case 8: {
      Mode mode;
      for (int r = 0; r < rows; ++r) {
        const uint8_t* line = data + size_t(row + r) * size_t(s.BytesPerRow) + column;
        for (int c = 0; c < columns; ++c) {
          if (mode.Add(line[c])) {
            value = line[c];
            return 1;
          }
        }
      }
      value = mode.Result();
      return 1;
    }
    case 16: {
      // The three 5-bit fields are averaged apart so that one cannot carry into another. Bit 15 is
      // dropped, so the result is at most 0x7FFF and cannot equal the 0x8000 fill.
      int sums[3] = {0, 0, 0}, n = 0;
      for (int r = 0; r < rows; ++r) {
        const uint8_t* line = data + size_t(row + r) * size_t(s.BytesPerRow) + size_t(column) * 2;
        for (int c = 0; c < columns; ++c) {
          const int v = line[2 * c] | (line[2 * c + 1] << 8);
          sums[0] += v & 0x1F;
          sums[1] += (v >> 5) & 0x1F;
          sums[2] += (v >> 10) & 0x1F;
          ++n;
        }
      }
      // Adding n / 2 rounds to the nearest: a sum of 37 over 16 elements gives 45 / 16 = 2, and a
      // sum of 10 over 4 gives 3. n is at least 1 because CellOf accepted the cell.
      const int a0 = (sums[0] + n / 2) / n, a1 = (sums[1] + n / 2) / n, a2 = (sums[2] + n / 2) / n;
      value = (a2 << 10) + (a1 << 5) + a0;
      return 1;
    }
    case 24:
    case 32: {
      const int bytes = s.Bits / 8;
      const uint32_t empty = 0x010000u;
      int sums[4] = {0, 0, 0, 0}, n = 0;
      for (int r = 0; r < rows; ++r) {
        const uint8_t* line = data + size_t(row + r) * size_t(s.BytesPerRow) + size_t(column) * size_t(bytes);
        for (int c = 0; c < columns; ++c) {
          const uint8_t* e = line + c * bytes;
          uint32_t v = uint32_t(e[0]) | (uint32_t(e[1]) << 8) | (uint32_t(e[2]) << 16);
          if (bytes == 4) v |= uint32_t(e[3]) << 24;
          // No-data elements stay out of both the sums and the count, so a cell partly without
          // data keeps the colour of the rest. At 32 bits the fourth byte takes part in the
          // comparison: 0x010000 with a non-zero top byte counts as a value.
          if (v == empty) continue;
          for (int b = 0; b < bytes; ++b) sums[b] += e[b];
          ++n;
        }
      }
      if (n == 0) return -1;
      uint32_t result = 0;
      for (int b = 0; b < bytes; ++b) result |= uint32_t((sums[b] + n / 2) / n) << (8 * b);
      // A top byte of 0x80 or more makes this int negative; PutDuplicateCells casts it back to
      // unsigned before taking it apart.
      value = int(result);
      return 1;
    }
    default: return 0;
  }
}

int TRst::GetRect4x4Color4(int row, int column, const BLOCKPOSITION& s, int& value) const {
  int rows, columns;
  if (!CellOf(s, row, column, rows, columns)) return 0;
  const auto* data = reinterpret_cast<const uint8_t*>(s.Data);
  Mode mode;
  for (int r = 0; r < rows; ++r) {
    const uint8_t* line = data + size_t(row + r) * size_t(s.BytesPerRow);
    for (int c = 0; c < columns; ++c) {
      const int k = column + c;
      // Even columns lie in the low half of a byte, odd ones in the high half: column 5 is the
      // high half of byte 2. PutDuplicateCells writes with the same layout.
      const int v = k & 1 ? line[k / 2] >> 4 : line[k / 2] & 0x0F;
      if (mode.Add(v)) {
        value = v;
        return 1;
      }
    }
  }
  value = mode.Result();
  return 1;
}

int TRst::GetRect4x4Color1(int row, int column, const BLOCKPOSITION& s, int& value) const {
  int rows, columns;
  if (!CellOf(s, row, column, rows, columns)) return 0;
  const auto* data = reinterpret_cast<const uint8_t*>(s.Data);
  Mode mode;
  for (int r = 0; r < rows; ++r) {
    const uint8_t* line = data + size_t(row + r) * size_t(s.BytesPerRow);
    for (int c = 0; c < columns; ++c) {
      const int k = column + c;
      // The leftmost element is the highest bit: column 10 is bit 5 of byte 1. Writing in
      // PutDuplicateCells follows the same order.
      const int v = (line[k / 8] >> (7 - k % 8)) & 1;
      if (mode.Add(v)) {
        value = v;
        return 1;
      }
    }
  }
  value = mode.Result();
  return 1;
}

// ---- One level-1 block ----------------------------------------------------------------

int TRst::PutDuplicateBlockFrame(int a, int b, BLOCKPOSITION& t, const BLOCKPOSITION& s) {
  // The plain case, where the source block's first element begins a cell: a quarter of the block
  // size in each direction goes to (a, b), cut to what is left of the target.
  if (b >= t.Width || a >= t.Height || a < 0 || b < 0) return 0;
  return PutDuplicateCells(a, b, std::min(BlockHeight() / 4, t.Height - a), std::min(BlockWidth() / 4, t.Width - b),
                           0, 0, t, s);
}

// Reduces rows x columns cells of s, starting at its element (y, x), into t at cell (a, b). The
// target must already hold the fill for its depth. The caller keeps a + rows and b + columns
// within t, since they are not checked here.
int TRst::PutDuplicateCells(int a, int b, int rows, int columns, int y, int x, BLOCKPOSITION& t,
                            const BLOCKPOSITION& s) {
  const int bits = ElementSize();
  const int none = bits == 24 || bits == 32 ? 0x10000 : bits == 16 ? 0x8000 : 0;
  auto* out = reinterpret_cast<uint8_t*>(t.Data);
  if (bits >= 8) {
    const int bytes = bits / 8;
    for (int r = 0; r < rows; ++r) {
      uint8_t* line = out + size_t(a + r) * size_t(t.BytesPerRow);
      for (int c = 0; c < columns; ++c) {
        int v = 0;
        const int sr = y + 4 * r, sc = x + 4 * c;
        int got = GetRect4x4Color(sr, sc, s, v);
        // If even the first cell starts outside the source, the block gives nothing, and 0 is
        // returned before a byte of the target has changed.
        if (got == 0 && r == 0 && c == 0) return 0;
        if (got == -1) {
          // No value in the cell: the windows shifted by one element.
          got = GetRect4x4Color(sr + 1, sc, s, v) == 1;
          // Shifting up or left is tried just from the second row or column of cells on, where the
          // shifted window still starts inside the area given to this call. The order is down, up,
          // right, left, and the first window with a value wins.
          if (!got && r > 0) got = GetRect4x4Color(sr - 1, sc, s, v) == 1;
          if (!got) got = GetRect4x4Color(sr, sc + 1, s, v) == 1;
          if (!got && c > 0) got = GetRect4x4Color(sr, sc - 1, s, v) == 1;
        }
        // Covers cells starting past the source's edge as well as cells whose shifted windows were
        // empty too, so stale bytes cannot remain there.
        if (got != 1) v = none;
        uint8_t* e = line + size_t(b + c) * size_t(bytes);
        for (int k = 0; k < bytes; ++k) e[k] = uint8_t(uint32_t(v) >> (8 * k));
      }
    }
    return 1;
  }
  if (bits != 1 && bits != 4) return 1;
  for (int r = 0; r < rows; ++r) {
    uint8_t* line = out + size_t(a + r) * size_t(t.BytesPerRow);
    for (int c = 0; c < columns; ++c) {
      int v = 0;
      const int sr = y + 4 * r, sc = x + 4 * c;
      const int got = bits == 1 ? GetRect4x4Color1(sr, sc, s, v) : GetRect4x4Color4(sr, sc, s, v);
      if (got != 1) {
        if (r == 0 && c == 0) return 0;
        // A cell past the source's last column ends this row only; the
        // rows below still take their cells.
        break;
      }
      const int k = b + c;
      if (bits == 1) {
        // Ones are already in place from the prefill, so a 1 needs no write.
        if (v == 0) line[k / 8] = uint8_t(line[k / 8] & ~(1u << (7 - k % 8)));
      } else {
        // The OR works because the target half-byte is still zero; writing the same cell twice
        // would mix the two values.
        line[k / 2] = uint8_t(line[k / 2] | ((v & 0x0F) << (k & 1 ? 4 : 0)));
      }
    }
  }
  return 1;
}

// Rebuilds one whole level block from the raster blocks beneath it and returns how many of them
// contributed. With 0 the target holds nothing but the fill, and the callers here do not write it.
// t.Data needs room for the larger of BlockSize() and the target's own rows, because the prefill
// can run that far.
int TRst::PutDuplicateBlock(int row, int column, BLOCKPOSITION& t, char* source, int sourceSize, char* packed,
                            int packedSize, TCompress* compressor) {
  if (!source || !t.Data || int64_t(sourceSize) < int64_t(t.Height) * t.BytesPerRow) return 0;
  const int bits = ElementSize();
  const int64_t used = int64_t(t.Height) * t.BytesPerRow;
  Prefill(t.Data, bits, used, std::max(BlockSize(), used));
  if (row < 0 || column < 0) return 0;
  // Positions follow the child's block size, which may differ from this raster's; without a child
  // this raster's own size stands in.
  const CellSpan down = SpanOf(row, t.Height, Child() ? Child()->BlockHeight() : BlockHeight(), BlockHeight());
  const CellSpan across = SpanOf(column, t.Width, Child() ? Child()->BlockWidth() : BlockWidth(), BlockWidth());
  int count = 0;
  // The span may run past the raster's last block, for example when the level's width was rounded
  // up, so the block count limits the loop as well.
  for (int br = down.first; br <= down.last && br < BlockStringCount(); ++br) {
    int a, rows, y;
    if (!down.Cells(br, t.Height, a, rows, y)) continue;
    for (int bc = across.first; bc <= across.last && bc < BlockColumnCount(); ++bc) {
      int b, columns, x;
      if (!across.Cells(bc, t.Width, b, columns, x)) continue;
      if (int64_t(sourceSize) < RawBlockSize(br, bc)) continue;
      // Never-written blocks are skipped without an error.
      if (BlockOffset(br * BlockColumnCount() + bc) == 0 && GetSQLite() == 0) continue;
      // A block that can't be read is passed over like an unwritten one; its cells keep the fill
      // and the remaining blocks are still used.
      if (!ReadBlock(br, bc, source, sourceSize, packed, packedSize, compressor)) continue;
      const int width = CurrentBlockWidth(bc);
      const BLOCKPOSITION s{source, width, CurrentBlockHeight(br), int32_t(int64_t(width) * bits / 8), bits};
      if (PutDuplicateCells(a, b, rows, columns, y, x, t, s)) ++count;
    }
  }
  return count;
}

// ---- Reading and placing a level ----------------------------------------------------------

int TRst::ReadDuplicate(uint32_t position, int factor) {
  // Cleared first and set again on the last step, so a failed read at whatever point leaves the
  // level marked as not loaded.
  copyLoaded_ = 0;
  if (position == 0 || !IsActive()) return 0;
  if (Level() > kMaxDuplicateDepth) return Error(kRmfErrorFormat), 0;
  if (IsRmfLocal()) {
    uint32_t label = 0;
    GetHeader()->OffsetFactor = uint8_t(factor);
    if (ReadFile(position, &label, 4, kSectionHeader) != 4) return Error(kRmfErrorRead), 0;
    if (label != kLabelRsw) return Error(kRmfErrorFormat), 0;
  }
  if (!ReadHeader(position, factor)) return 0;
  if (!Verify(kLabelRsw)) return Error(kRmfErrorFormat), 0;
  if (!AllocateBlockDesc(BlockCount()) || !AllocateBlockFlags(BlockCount())) return Error(kRmfErrorMemory), 0;
  if (!ReadBlockDesc()) return 0;
  Error(0);
  // The border is optional: the result is ignored and the error cleared, so a level without a
  // readable border still loads.
  ReadBorder();
  Error(0);
  // A missing section is accepted; the read fails just when an error was recorded as well. The
  // mask below follows the same rule.
  if (!ReadAddition() && Error()) return 0;
  Error(0);
  if (GetShowByBorder() && !ReadBlockFlags() && Error() == 0) return 0;
  Error(0);
  if (!ReadMask() && Error()) return 0;
  ClearBuffer();
  copyLoaded_ = 1;
  return 1;
}

// Offsets must grow along the chain and stay inside the file. A link pointing back or to itself,
// such as 100 after 100, is refused, so a damaged chain cannot loop.
bool TRst::NextLevelPosition(uint32_t previous, uint32_t next) const {
  if (next == 0 || next <= previous) return false;
  return next < const_cast<TRst*>(this)->FactorFileLength();
}

int TRst::GetDuplicatesCount() {
  if (DuplicateOffset() == 0 || !IsActive()) return 0;
  // One temporary level is reread for each position in turn, leaving this raster's own child chain
  // and its loaded state untouched.
  TRst level(this);
  int count = 0;
  uint32_t previous = uint32_t(HeaderOffset());
  uint32_t position = DuplicateOffset();
  while (count < kMaxDuplicateDepth && NextLevelPosition(previous, position)) {
    // An unreadable level ends the count; the readable ones above it still count.
    if (!level.ReadDuplicate(position, OffsetFactor())) break;
    ++count;
    previous = position;
    position = level.DuplicateOffset();
  }
  return count;
}

int TRst::CreateDuplicateHeader(uint64_t position, int width, int height, int bits, double scale, double precision,
                                double metersX, double metersY, const DOUBLEPOINT* location, int factor,
                                int compression, int quality) {
  copyLoaded_ = 0;
  if (position == 0 || width < 1 || height < 1 || bits < 1) return Error(kRmfErrorFormat), 0;
  // The levels below an old copy at this place are gone with it.
  DestroyChild();
  RMFHEADER& h = *GetHeader();
  RMFADDITION& add = *Addition();
  // Taken by value before h is cleared: without a parent the source is this very header, and a
  // reference would read zeros.
  const RMFHEADER parent = Parent() ? *Parent()->GetHeader() : h;
  h = RMFHEADER{};
  add = RMFADDITION{};
  h.Label = kLabelRsw;
  h.Version = IsBig() ? 0x201 : 0x200;
  h.Width = width;
  h.Height = height;
  h.ElementSize = bits;
  int32_t blockRows = 0, blockColumns = 0;
  if (!RmfDefaultBlock(bits, &blockRows, &blockColumns)) return Error(kRmfErrorFormat), 0;
  // An image smaller than the default block gets one block of its own size. With blocks of 256, a
  // height of 600 gives 3 block rows, the last one 600 - 512 = 88 high; a height of 512 gives 2,
  // and the last is a full 256.
  h.BlockHeight = std::min(blockRows, height);
  h.BlockWidth = std::min(blockColumns, width);
  h.BlockStringCount = (height + h.BlockHeight - 1) / h.BlockHeight;
  h.BlockColumnCount = (width + h.BlockWidth - 1) / h.BlockWidth;
  h.CutBlockHeight = height - (h.BlockStringCount - 1) * h.BlockHeight;
  h.CutBlockWidth = width - (h.BlockColumnCount - 1) * h.BlockWidth;
  h.Scale = std::max(1.0, scale);
  h.Precision = precision;
  h.MeterInElement = std::max(1.0, scale) / std::max(1.0, precision);
  h.LocationX = location ? location->X : 0.0;
  h.LocationY = location ? location->Y : 0.0;
  h.LocationGiven = 1;
  h.OffsetFactor = uint8_t(factor == -1 || IsBig() ? 0 : factor);
  h.CompressNumber = uint8_t(compression);
  h.CompressJpegQuality = uint8_t(quality);
  h.PseudoCode = parent.PseudoCode;
  h.Negative = parent.Negative;
  h.PaletteLength = parent.PaletteLength;
  h.BlockDescLength = h.BlockColumnCount * h.BlockStringCount * int32_t(sizeof(RMFBLOCKDESC));
  // Offsets count in units of 256 bytes when a factor is set or the file is big, and in bytes
  // otherwise. position must come in the same unit, and the header then takes 2 units.
  const bool units = h.OffsetFactor || IsBig();
  h.BlockDescOffset = uint32_t(position + (units ? 2 : kRmfHeaderSize));
  // The palette follows the block table.
  if (h.PaletteLength > 0) {
    const uint32_t unit = units ? 256 : 1;
    // The table length is rounded up to whole units: 1000 bytes take 4 units of 256, so the
    // palette does not overlap the table's end.
    h.PaletteOffset = h.BlockDescOffset + (uint32_t(h.BlockDescLength) + unit - 1) / unit;
  }
  add.MeterInElementX = metersX;
  add.MeterInElementY = metersY;
  HeaderOffset(position);
  GetBorder()->Free();
  GetMask()->Free();
  if (Parent()) std::memcpy(Palette(), Parent()->Palette(), sizeof(COLORREF) * 256);
  IsCreate(1);
  IsHeader(1);
  IsAddition(1);
  IsBlockDesc(1);
  IsPalette(h.PaletteLength > 0 ? 1 : 0);
  if (!AllocateBlockDesc(BlockCount())) return Error(kRmfErrorMemory), 0;
  if (!TRmf::Save(1)) return 0;
  return 1;
}

int TRst::CreateDuplicate(int width, int height, int bits, double scale, double precision, double metersX,
                          double metersY, const DOUBLEPOINT* location, int compression, int quality) {
  TRmf::Save(0);
  TRst* level = MakeChild();
  if (!level) return 0;
  // An old copy passes this test if it can be read and its recorded length equals the distance
  // from its start to the given length: a copy at 40 with length 100 must record 60.
  const uint32_t position = NewLevelPlace(*this, [this, level](uint32_t old, uint32_t length) {
    return NextLevelPosition(uint32_t(HeaderOffset()), old) && level->ReadDuplicate(old, OffsetFactor()) &&
           level->Length() == length - old;
  });
  // Unlinks the level from the saved header before the child goes, so the raster does not keep
  // pointing at a half-made level.
  const auto fail = [this]() {
    DuplicateOffset(0);
    IsHeader(1);
    TRmf::Save(0);
    DestroyChild();
    return 0;
  };
  if (!level->CreateDuplicateHeader(position, width, height, bits, scale, precision, metersX, metersY, location,
                                    IsBig() ? -1 : OffsetFactor(), compression, quality))
    return fail();
  level->Name(Name());
  // Reading the header back from the file checks what was just written and sets copyLoaded_.
  if (!level->ReadDuplicate(position, OffsetFactor())) return fail();
  // This recorded length is what the test above compares when the level is created again.
  level->Length(FactorFileLength() - position);
  if (!level->TRmf::Save(0)) return fail();
  // A new place is linked after the level itself has been saved, so a failure before this leaves
  // no link to it.
  if (DuplicateOffset() != position) {
    DuplicateOffset(position);
    TRmf::Save(0);
  }
  return 1;
}

int TRst::CreateDuplicate(TPaintControl* paint, int defer) {
  int width = Width() < 4 ? 1 : Width() / 4;
  const int height = Height() < 4 ? 1 : Height() / 4;
  // Rounding up keeps rows at whole bytes: a raster 1003 wide gives 250, which stays 250 at 4 bits
  // and becomes 256 at 1 bit.
  if (ElementSize() == 4) width = (width + 1) & ~1;
  if (ElementSize() == 1) width = (width + 7) & ~7;
  const double scale = std::max(1.0, GetHeader()->Scale);
  const double precision = GetHeader()->Precision < 1.0 ? 0.25 : GetHeader()->Precision * 0.25;
  const DOUBLEPOINT location{TRmf::LocationX(), TRmf::LocationY()};
  if (!CreateDuplicate(width, height, ElementSize(), scale, precision, 4 * TRmf::MeterInElementX(),
                       4 * TRmf::MeterInElementY(), &location, CompressNumber(), CompressJpegQuality()))
    return 0;
  return CreateDuplicateImage(paint, defer);
}

// ---- Filling level 1 ------------------------------------------------------------------

int TRst::BuildDuplicateRows(int first, int end, TPaintControl* paint) {
  TRst* level = Child();
  if (!level) return 0;
  // The coder and the buffers are local to the call, so calls for separate row ranges do not share
  // them.
  TCompress compress;
  // One buffer size for this raster's blocks and the level's, which can
  // be the larger when the raster's blocks are small.
  const int64_t block = std::max(BlockSize(), level->BlockSize());
  if (block <= 0 || block > INT32_MAX / 2) return 0;
  TLevelBuffers buffers;
  if (!buffers.Take(paint, int(block), true)) return 0;
  const int bits = ElementSize();
  for (int r = first; r < end; ++r) {
    for (int c = 0; c < level->BlockColumnCount(); ++c) {
      const int width = level->CurrentBlockWidth(c);
      BLOCKPOSITION t{buffers.target, width, level->CurrentBlockHeight(r), int32_t(int64_t(width) * bits / 8), bits};
      // A level block that received no cells is not written at all.
      if (PutDuplicateBlock(r, c, t, buffers.source, buffers.sourceSize, buffers.packed, buffers.packedRoom,
                            &compress) <= 0)
        continue;
      // The level's block table and the end of the file are shared: one
      // writer at a time, each with its own coder and packing buffer.
      level->Lock();
      level->TRmf::WriteBlock(r, c, buffers.target, t.Height * t.BytesPerRow, buffers.packed, buffers.packedRoom,
                              &compress);
      level->UnLock();
    }
  }
  return 1;
}

int TRst::CreateDuplicateImage(TPaintControl* paint, int defer) {
  TRst* level = Child();
  // The child must already have its header from CreateDuplicate, as its block counts drive the
  // split.
  if (!level || !IsRmfLocal() || !IsRmfEdit()) return 0;
  if (level->BlockStringCount() < 1 || level->BlockColumnCount() < 1) {
    DuplicateOffset(0);
    TRmf::Save(0);
    DestroyChild();
    return 0;
  }
  const int rows = level->BlockStringCount();
  int ranges[4][2];
  const int planned = DuplicateRowSplit(rows, ranges);
  RunLevelRows(rows, ranges, planned, paint,
               [this](int first, int end, TPaintControl* p) { return BuildDuplicateRows(first, end, p); });
  CloseLevel(*this, *level);
  level->copyLoaded_ = 1;
  // With defer set the caller must call SaveDuplicates itself, as UpdateDuplicate does once at the
  // end of its chain.
  if (!defer) SaveDuplicates(0);
  return 1;
}

// ---- Choosing a level to draw -----------------------------------------------------------

TRst* TRst::GetRstClass(int level, TPaintControl* paint) {
  if (level <= 0) return this;
  if (CompressNumber() == 2 && (BlockColumnCount() < 5 || BlockStringCount() < 5)) return this;
  if (Level() >= kMaxDuplicateDepth) return this;
  LockPoint();
  // The destructor releases the lock on each return below, so the child stays protected while it
  // is being read or built.
  struct Unlock {
    TRst* r;
    ~Unlock() { r->UnLockPoint(); }
  } unlock{this};
  TRst* one = MakeChild();
  if (!one) return this;
  // Each step down lowers the wanted level by one: 3 asks the child for 2, which asks its own
  // child for 1, which returns the level beneath it.
  const auto ask = [one, paint](int wanted) -> TRst* {
    if (wanted >= 3) return one->GetRstClass(2, paint);
    if (wanted == 2) return one->GetRstClass(1, paint);
    if (wanted == 1) return one;
    return nullptr;
  };
  if (one->copyLoaded_) {
    if (TRst* answer = ask(level)) return answer;
  }
  bool built = false;
  if (!NextLevelPosition(uint32_t(HeaderOffset()), DuplicateOffset()) ||
      !one->ReadDuplicate(DuplicateOffset(), OffsetFactor())) {
    // A raster that can't be written is drawn from its full image when the level is missing or
    // unreadable.
    if (!IsRmfLocal() || !IsRmfEdit()) return this;
    if (!CreateDuplicate(paint, 0)) return this;
    built = true;
    // The pointer is fetched again because creating the level may have replaced the child.
    one = Child();
    if (!one) return this;
  }
  TRst* answer = level > 3 ? this : ask(level);
  if (level == 3 && built && answer) {
    SetProcessingState(CompressNumber() == 2 ? 9 : CompressNumber() == 1 ? 10 : 12);
  }
  return answer ? answer : this;
}

// ---- Rebuilding ----------------------------------------------------------------------------

int TRst::UpdateDuplicates(TPaintControl* paint) {
  if (!IsRmfLocal() || !IsRmfEdit()) return 0;
  return UpdateDuplicate(1, paint);
}

int TRst::UpdateDuplicate(int first, TPaintControl* paint) {
  // first = 1 rebuilds three levels, first = 2 two, and 3 or more still one.
  const int levels = std::max(1, 4 - first);
  TRst* object = this;
  TRst* last = this;
  for (int i = 0; i < levels; ++i) {
    // Levels go from the top down because each is reduced from the one just built. A failure
    // returns 0 and leaves the levels finished so far in place.
    if (!object->CreateDuplicate(paint, 1) || !object->Child()) return 0;
    last = object;
    object = object->Child();
  }
  last->SaveDuplicates(0);
  return 1;
}

// Refreshes just the first level below, after a change in one raster block; the deeper levels are
// not touched.
int TRst::UpdateDuplicateAsBlock(int row, int column, TPaintControl*) {
  if (!IsRmfLocal() || !IsRmfEdit() || row < -3 || column < -3 || DuplicateOffset() == 0) return 0;
  TRst* level = Child();
  if (!level || !level->copyLoaded_) {
    if (!NextLevelPosition(uint32_t(HeaderOffset()), DuplicateOffset())) return 0;
    level = MakeChild();
    if (!level || !level->ReadDuplicate(DuplicateOffset(), OffsetFactor())) return 0;
  }
  // The level block under the raster block's first element (one level
  // block holds four raster blocks' worth of elements along each axis).
  const auto under = [](int n, int rasterBlock, int levelBlock) {
    // With both block sizes 256, raster block 5 gives 1280 / 1024 = 1. Division truncates toward
    // zero, so block -3 gives -768 / 1024 = 0 and lands in the first level block.
    return levelBlock < 1 ? -1 : int(int64_t(n) * rasterBlock / (4 * int64_t(levelBlock)));
  };
  const int r = under(row, BlockHeight(), level->BlockHeight()), c = under(column, BlockWidth(), level->BlockWidth());
  if (r < 0 || c < 0 || r >= level->BlockStringCount() || c >= level->BlockColumnCount()) return 0;
  // One buffer size for this raster's blocks and the level's, which can
  // be the larger when the raster's blocks are small.
  const int64_t block = std::max(BlockSize(), level->BlockSize());
  if (block <= 0 || block > INT32_MAX / 2) return 0;
  TLevelBuffers buffers;
  if (!buffers.Take(nullptr, int(block), false)) return Error(kRmfErrorMemory), 0;
  const int width = level->CurrentBlockWidth(c);
  BLOCKPOSITION t{buffers.target, width, level->CurrentBlockHeight(r), int32_t(int64_t(width) * ElementSize() / 8),
                  ElementSize()};
  // The level block is rebuilt from all the readable raster blocks under it, not just the changed
  // one, because the prefill wipes the target first.
  if (PutDuplicateBlock(r, c, t, buffers.source, buffers.sourceSize, nullptr, 0, nullptr) <= 0) return 0;
  return level->TRmf::WriteBlock(r, c, buffers.target, t.Height * t.BytesPerRow);
}

}  // namespace kst
