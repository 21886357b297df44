// Reduced copies of height and quality matrices, kept in the matrix's own
// file and chained by DuplicateOffset: each level has a quarter of the rows
// and columns of the level above and elements four times larger, every
// element the truncated mean of the values above the empty value of a
// 4 x 4 square above it. Their placement, their building by worker threads
// beside the caller, reading and counting them, handing them out by level,
// rebuilding them and keeping them in step with the full matrix.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "matrix/kst_mtr.h"
#include "raster/kst_rmf_levels.h"
#include "render/kst_paint_control.h"

namespace kst {

namespace {

// Shared by every matrix in the process and atomic, so the setting can change while another thread
// reads it. The setter keeps it within 0 to 4, and at 0 no rows are planned for workers.
std::atomic<int> gDuplicateWorkers{4};

// Lies below INT32_MAX, so a mean cut to plus or minus this value converts to int32_t without
// overflow.
constexpr double kIntLimit = 2147483392.0;

bool IsMatrixLabel(uint32_t label) { return label == kLabelMtw || label == kLabelMtq || label == kLabelMtwSqlite; }

// Rows and columns of the square at (row, column) cut to the block; false
// when it starts outside it.
bool SquareOf(const BLOCKPOSITION& s, unsigned row, unsigned column, int& rows, int& columns) {
  // The subtraction is done in 64 bits so that a row or column past the edge gives a negative
  // number instead of wrapping. In a block of height 10, row 8 leaves 2 rows, and row 12 gives -2
  // and is refused.
  if (int64_t(s.Height) - int64_t(row) <= 0 || int64_t(s.Width) - int64_t(column) <= 0) return false;
  rows = std::min(4, int(s.Height - int(row)));
  columns = std::min(4, int(s.Width - int(column)));
  return true;
}

// The sum and count of the values above empty in the square; T the
// stored element type.
template <class T>
void SumSquare(const BLOCKPOSITION& s, unsigned row, unsigned column, int rows, int columns, double empty,
               double& sum, int& count) {
  sum = 0;
  count = 0;
  for (int r = 0; r < rows; ++r) {
    // The row offset is formed in size_t, so a large block does not overflow 32 bits. Rows are
    // stepped by BytesPerRow, not by the element count.
    const char* line = s.Data + size_t(row + unsigned(r)) * size_t(s.BytesPerRow) + size_t(column) * sizeof(T);
    for (int c = 0; c < columns; ++c) {
      T v;
      // Copying the bytes avoids any alignment demand on the block's data.
      std::memcpy(&v, line + size_t(c) * sizeof(T), sizeof(T));
      const double d = double(v);
      // The test is strict: the empty value itself and anything below it count as no data. A NaN
      // fails the comparison too and so cannot spoil the sum.
      if (d > empty) {
        sum += d;
        ++count;
      }
    }
  }
}

// Converting a double outside the int range is undefined, so both ends are cut first: an empty
// value of -1e10 becomes INT32_MIN. The negated comparison sends NaN to INT32_MIN as well.
int32_t TruncatedEmpty(double empty) {
  if (!(empty > -2147483648.0)) return INT32_MIN;
  if (empty >= 2147483647.0) return INT32_MAX;
  return int32_t(empty);
}

// Writes v in the element's width at element (row, column) of a block.
void StoreInt(const BLOCKPOSITION& t, int row, int column, int32_t v) {
  char* e = t.Data + size_t(row) * size_t(t.BytesPerRow) + size_t(column) * size_t(t.Bits / 8);
  switch (t.Bits) {
    case 8: *reinterpret_cast<uint8_t*>(e) = uint8_t(v); break;
    case 16: {
      const int16_t s = int16_t(v);
      std::memcpy(e, &s, 2);
      break;
    }
    default: std::memcpy(e, &v, 4); break;
  }
}

void StoreDouble(const BLOCKPOSITION& t, int row, int column, double v) {
  std::memcpy(t.Data + size_t(row) * size_t(t.BytesPerRow) + size_t(column) * 8, &v, 8);
}

}  // namespace

// Values outside the range are cut, not refused: 9 becomes 4 and -1 becomes 0.
void TMtr::SetDuplicateWorkers(int count) { gDuplicateWorkers.store(std::clamp(count, 0, 4)); }
int TMtr::GetDuplicateWorkers() { return gDuplicateWorkers.load(); }

// Plans half-open row ranges for workers and returns how many were filled; ranges needs room for
// four. With 23 rows the step is 4, so the ranges end at rows 4, 8, 12 and 16, and rows 16 to 22
// stay outside them. A result of 0 leaves ranges untouched.
int TMtr::DuplicateRowSplit(int rows, int (*ranges)[2]) {
  const int allowed = GetDuplicateWorkers();
  if (allowed < 1 || rows < 4) return 0;
  // With four rows a fifth would be zero and the ranges empty, so a single range takes rows 0 and
  // 1, and rows 2 and 3 stay outside it.
  if (rows == 4) {
    ranges[0][0] = 0;
    ranges[0][1] = 2;
    return 1;
  }
  const int step = rows / 5;
  for (int i = 0; i < 4; ++i) {
    ranges[i][0] = i * step;
    ranges[i][1] = (i + 1) * step;
  }
  return 4;
}

// ---- Means of 4 x 4 squares ---------------------------------------------------------------

int TMtr::GetRect4x4Byte(unsigned row, unsigned column, const BLOCKPOSITION& s, int& value) const {
  int rows, columns, count;
  double sum;
  if (!SquareOf(s, row, column, rows, columns)) return 0;
  // Bytes are unsigned heights, as the container reads and draws them.
  SumSquare<uint8_t>(s, row, column, rows, columns, PseudoCode(), sum, count);
  // The conversion drops the fraction towards zero: 3, 4 and 4 sum to 11 and give 3. A square
  // without data still returns 1, with the empty value; a return of 0 means the square starts
  // outside the block.
  value = count ? int(sum / count) : TruncatedEmpty(PseudoCode());
  return 1;
}

int TMtr::GetRect4x4Short(unsigned row, unsigned column, const BLOCKPOSITION& s, int& value) const {
  int rows, columns, count;
  double sum;
  if (!SquareOf(s, row, column, rows, columns)) return 0;
  SumSquare<int16_t>(s, row, column, rows, columns, PseudoCode(), sum, count);
  // Truncation is towards zero for negative heights too: -3 and -4 average -3.5 and give -3.
  value = count ? int(sum / count) : TruncatedEmpty(PseudoCode());
  return 1;
}

int TMtr::GetRect4x4Int(unsigned row, unsigned column, const BLOCKPOSITION& s, int& value) const {
  int rows, columns, count;
  double sum;
  if (!SquareOf(s, row, column, rows, columns)) return 0;
  SumSquare<int32_t>(s, row, column, rows, columns, PseudoCode(), sum, count);
  if (!count) {
    value = TruncatedEmpty(PseudoCode());
    return 1;
  }
  // Sixteen 32-bit values add up exactly in a double, so only the division can round.
  const double m = sum / count;
  value = m < -kIntLimit ? -int32_t(kIntLimit) : m > kIntLimit ? int32_t(kIntLimit) : int32_t(m);
  return 1;
}

int TMtr::GetRect4x4Double(unsigned row, unsigned column, const BLOCKPOSITION& s, double& value) const {
  int rows, columns, count;
  double sum;
  if (!SquareOf(s, row, column, rows, columns)) return 0;
  SumSquare<double>(s, row, column, rows, columns, PseudoCode(), sum, count);
  if (!count) {
    value = PseudoCode();
    return 1;
  }
  const double m = sum / count;
  // The double copy also holds whole numbers and has the same limits as the 32-bit one, so 12.9 is
  // stored as 12.
  value = m < -kIntLimit ? -kIntLimit : m > kIntLimit ? kIntLimit : std::trunc(m);
  return 1;
}

// ---- One block of the copy ------------------------------------------------------------------

int TMtr::PutDuplicateBlockFrame(unsigned a, unsigned b, BLOCKPOSITION& t, const BLOCKPOSITION& s) {
  // Fills the part of the target starting at (a, b) from one source block. The part is a quarter
  // of the block size, cut at the target's edge: with blocks of 256 rows, a = 64 and a target of
  // 100 rows, 36 rows are written. Returns 0 if nothing could be written.
  if (int64_t(t.Height) - int64_t(a) <= 0 || int64_t(t.Width) - int64_t(b) <= 0) return 0;
  // A level of fewer than 4 rows or columns (a single block) still gives
  // its one copy row or column.
  const int rows = std::min(std::max(1, BlockHeight() / 4), t.Height - int(a));
  const int columns = std::min(std::max(1, BlockWidth() / 4), t.Width - int(b));
  for (int p = 0; p < rows; ++p) {
    for (int q = 0; q < columns; ++q) {
      // Each target element covers its own source square: p = 3 reads source rows 12 to 15, and p
      // = 63 reads the last four rows of a 256-row block.
      const unsigned sr = 4u * unsigned(p), sc = 4u * unsigned(q);
      int got;
      if (t.Bits == 64) {
        double v;
        got = GetRect4x4Double(sr, sc, s, v);
        if (got) StoreDouble(t, int(a) + p, int(b) + q, v);
      } else {
        int v = 0;
        got = t.Bits == 8 ? GetRect4x4Byte(sr, sc, s, v)
              : t.Bits == 16 ? GetRect4x4Short(sr, sc, s, v)
                             : GetRect4x4Int(sr, sc, s, v);
        if (got) StoreInt(t, int(a) + p, int(b) + q, v);
      }
      if (!got) {
        // Failure at the very first square means the source gave nothing. Later failures only mean
        // that a smaller edge block has ended, which still counts as success.
        if (p == 0 && q == 0) return 0;
        break;  // the rest of this target row stays as it is
      }
    }
  }
  return 1;
}

// Covers the same extent as PutDuplicateBlockFrame, so a source block that is missing or cannot be
// read leaves exactly its own quarter empty.
int TMtr::ClearDuplicateBlockFrame(unsigned a, unsigned b, BLOCKPOSITION& t) {
  if (int64_t(t.Height) - int64_t(a) <= 0 || int64_t(t.Width) - int64_t(b) <= 0) return 0;
  const int rows = std::min(std::max(1, BlockHeight() / 4), t.Height - int(a));
  const int columns = std::min(std::max(1, BlockWidth() / 4), t.Width - int(b));
  const int32_t empty = TruncatedEmpty(PseudoCode());
  for (int p = 0; p < rows; ++p) {
    for (int q = 0; q < columns; ++q) {
      if (t.Bits == 64) StoreDouble(t, int(a) + p, int(b) + q, PseudoCode());
      else StoreInt(t, int(a) + p, int(b) + q, empty);
    }
  }
  return 1;
}

// Builds target block (row, column) from the source blocks at rows 4 * row to 4 * row + 3 and the
// matching columns: target (2, 1) draws on rows 8 to 11 and columns 4 to 7. Returns how many
// source blocks contributed; the callers write nothing when that is 0.
int TMtr::PutDuplicateBlock(unsigned row, unsigned column, BLOCKPOSITION& t, char* source, unsigned sourceSize,
                            char* packed, unsigned packedSize, TCompress* compressor) {
  // The source buffer must hold at least as many bytes as the target block. Each source block is
  // checked again before it is read.
  if (!source || !t.Data || int64_t(sourceSize) < int64_t(t.BytesPerRow) * t.Height) return 0;
  // A target whose sixteen source blocks are all absent stays absent: its
  // cost is that of the look-ups, not of its elements.
  bool stored = GetSQLite() != 0;
  for (unsigned i = 0; i < 4 && !stored; ++i)
    for (unsigned j = 0; j < 4 && !stored; ++j) {
      // The block numbers are 64-bit so that four times a large row does not wrap before it is
      // compared with the grid.
      const int64_t br = int64_t(4) * row + i, bc = int64_t(4) * column + j;
      stored = br < BlockStringCount() && bc < BlockColumnCount() && BlockOffset(int(br * BlockColumnCount() + bc)) != 0;
    }
  if (!stored) return 0;
  // Parts of the target no source quarter reaches hold the empty value, not
  // what the buffer held before.
  for (int r = 0; r < t.Height; ++r) {
    for (int c = 0; c < t.Width; ++c) {
      if (t.Bits == 64) StoreDouble(t, r, c, PseudoCode());
      else StoreInt(t, r, c, TruncatedEmpty(PseudoCode()));
    }
  }
  const int bits = ElementSize();
  int count = 0;
  for (unsigned i = 0; i < 4; ++i) {
    for (unsigned j = 0; j < 4; ++j) {
      // Below 4 rows or columns a block's quarters are all the first one,
      // which only the first source block fills.
      if ((i > 0 && BlockHeight() < 4) || (j > 0 && BlockWidth() < 4)) continue;
      // The quarters' corners follow from the block size: 256 rows give a = 0, 64, 128 and 192.
      const unsigned a = i * unsigned(BlockHeight() / 4), b = j * unsigned(BlockWidth() / 4);
      const int64_t br = int64_t(4) * row + i, bc = int64_t(4) * column + j;
      const bool inGrid = br < BlockStringCount() && bc < BlockColumnCount();
      const char* read = nullptr;
      // The unpacked size is checked before reading so that ReadBlock is not asked to fill a
      // buffer that is too small. A zero offset marks a block that is not stored, except with
      // SQLite, where the offset does not decide.
      if (inGrid && int64_t(sourceSize) >= RawBlockSize(int(br), int(bc)) &&
          (BlockOffset(int(br * BlockColumnCount() + bc)) != 0 || GetSQLite() != 0))
        read = ReadBlock(int(br), int(bc), source, int(sourceSize), packed, int(packedSize), compressor);
      if (!read) {
        ClearDuplicateBlockFrame(a, b, t);
        continue;
      }
      // Blocks at the right and bottom edges are narrower or lower, so the row stride must come
      // from the current width, not from the nominal block width.
      const int width = CurrentBlockWidth(int(bc));
      const BLOCKPOSITION s{source, width, CurrentBlockHeight(int(br)), int32_t(int64_t(width) * bits / 8), bits};
      if (PutDuplicateBlockFrame(a, b, t, s) == 1) ++count;
    }
  }
  return count;
}

// ---- Reading and counting the copies ---------------------------------------------------------

int TMtr::ReadDuplicate(uint32_t offset, int offsetFactor) {
  // Cleared first and set again only at the end, so any failed reading leaves the level marked as
  // unusable for GetMtrClass and UpdateDuplicateAsBlock.
  ready_ = 0;
  if (offset == 0 || !IsActive()) return 0;
  if (Level() > kMaxDuplicateDepth) return Error(kRmfErrorFormat), 0;
  GetHeader()->OffsetFactor = uint8_t(offsetFactor);
  if (IsRmfLocal()) {
    uint32_t label = 0;
    // In a local file the label is tested on its own first, so a position that does not hold a
    // matrix is refused before its header is taken over.
    if (ReadFile(offset, &label, 4, kSectionHeader) != 4) return Error(kRmfErrorRead), 0;
    if (!IsMatrixLabel(label)) return Error(kRmfErrorFormat), 0;
  }
  if (!ReadHeader(offset, offsetFactor)) return 0;
  if (!IsMatrixLabel(Label()) || !Verify(Label())) return Error(kRmfErrorFormat), 0;
  // The tables are sized from the block count of the header just read, so this cannot come before
  // ReadHeader.
  if (!AllocateBlockDesc(BlockCount()) || !AllocateBlockFlags(BlockCount())) return Error(kRmfErrorMemory), 0;
  if (!ReadBlockDesc()) return 0;
  // The border is optional: its result is ignored and its error wiped. The wipes between sections
  // keep an error of one from being taken for a failure of the next.
  Error(0);
  ReadBorder();
  Error(0);
  // Missing flags are tolerated; only a failure that also sets an error stops the reading. The
  // addition below follows the same rule.
  if (GetShowByBorder() && !ReadBlockFlags() && Error()) return 0;
  Error(0);
  if (!ReadAddition() && Error()) return 0;
  Error(0);
  // A quality matrix must have its top range, while its palette may be missing.
  if (Label() == kLabelMtq && !ReadTopDiapason()) return 0;
  if (Label() == kLabelMtq) {
    Error(0);
    ReadPalette();
  }
  Error(0);
  // Blocks pooled from an earlier level or an earlier state of this one must not be served under
  // the new header.
  ClearBuffer();
  ready_ = 1;
  return 1;
}

// Each level must lie strictly after the one above and inside the file. As positions can only
// grow, a damaged chain cannot loop: after 1000, a next position of 1000 or 400 is refused.
bool TMtr::NextLevelPosition(uint32_t previous, uint32_t next) {
  if (next == 0 || next <= previous) return false;
  return next < FactorFileLength();
}

int TMtr::GetDuplicatesCount() {
  if (DuplicateOffset() == 0 || !IsActive()) return 0;
  // One temporary object is reread at each position, so the levels already held as children are
  // not touched. Counting stops at the first level that cannot be read.
  TMtr level(this);
  int count = 0;
  uint32_t previous = uint32_t(HeaderOffset());
  uint32_t position = DuplicateOffset();
  while (count < kMaxDuplicateDepth && NextLevelPosition(previous, position)) {
    if (!level.ReadDuplicate(position, OffsetFactor())) break;
    ++count;
    previous = position;
    position = level.DuplicateOffset();
  }
  // The reading object leaves the file as it found it.
  level.AccessMode(0x80000000u);
  return count;
}

// ---- Building the first copy --------------------------------------------------------------

void TMtr::CopyDescription(TMtr& copy) const {
  // The casts are needed only because the accessors are not const; the matrix is read, not
  // changed. Size, scale, blocks and offsets are left out, as they belong to the copy and are set
  // by CreateDuplicateHeader.
  const RMFHEADER& h = *const_cast<TMtr*>(this)->GetHeader();
  const RMFADDITION& a = *const_cast<TMtr*>(this)->Addition();
  RMFHEADER& ch = *copy.GetHeader();
  RMFADDITION& ca = *copy.Addition();
  ch.Label = h.Label;
  ch.UserLabel = h.UserLabel;
  std::memcpy(ch.UserName, h.UserName, sizeof ch.UserName);
  ch.MapType = h.MapType;
  ch.ProjectionType = h.ProjectionType;
  ch.FirstMainParallel = h.FirstMainParallel;
  ch.SecondMainParallel = h.SecondMainParallel;
  ch.AxisMeridian = h.AxisMeridian;
  ch.MainPointParallel = h.MainPointParallel;
  ch.MaskType = h.MaskType;
  ch.MaskStep = h.MaskStep;
  ch.Bright = h.Bright;
  ch.Contrast = h.Contrast;
  ch.Gamma = h.Gamma;
  ch.Minimum = h.Minimum;
  ch.Maximum = h.Maximum;
  ch.PseudoCode = h.PseudoCode;
  copy.Measure(int(h.Measure > 3 ? 3 : h.Measure));
  ch.MtrType = h.MtrType;
  ch.Method = h.Method;
  ch.HeightSuper = h.HeightSuper;
  ch.Extremum = h.Extremum;
  ca.EllipsoideKind = a.EllipsoideKind;
  ca.HeightSystem = a.HeightSystem;
  ca.CoordinateSystem = a.CoordinateSystem;
  ca.ZoneNumber = a.ZoneNumber;
  ca.FalseEasting = a.FalseEasting;
  ca.FalseNorthing = a.FalseNorthing;
  ca.AbsHeightDifference = a.AbsHeightDifference;
  ca.QualityPaletteCount = a.QualityPaletteCount;
  ca.ScaleFactor = a.ScaleFactor;
  ca.TurnAngle = a.TurnAngle;
  ca.EllipsoidParam = a.EllipsoidParam;
  ca.DatumParam = a.DatumParam;
  // Marks both sections as changed, so the caller's next Save writes them.
  copy.IsHeader(1);
  copy.IsAddition(1);
}

int TMtr::CreateDuplicateHeader(uint32_t offset, int columns, int rows, int bits, double scale, double,
                                double metersX, double metersY, DOUBLEPOINT corner, int offsetFactor,
                                int compression) {
  ready_ = 0;
  if (offset == 0 || columns < 1 || rows < 1 || bits < 1) return Error(kRmfErrorFormat), 0;
  // Deeper levels stored after an old copy at this place are gone with it.
  DestroyChild();
  RMFHEADER& h = *GetHeader();
  RMFADDITION& add = *Addition();
  // Everything starts from defaults, so nothing of a level read earlier into this object survives.
  // Fields taken from the parent must therefore be copied afterwards.
  h = RMFHEADER{};
  add = RMFADDITION{};
  HeaderOffset(offset);
  h.Version = 0x200;
  h.Label = kLabelMtw;
  h.LocationX = corner.X;
  h.LocationY = corner.Y;
  h.LocationGiven = 1;
  // The caller passes -1 for a big file, which is recorded by the version and not by a factor.
  if (offsetFactor == -1) {
    h.Version = 0x201;
  } else {
    h.OffsetFactor = uint8_t(offsetFactor);
  }
  GetBorder()->Free();
  GetMask()->Free();
  h.Scale = std::max(1.0, scale);
  h.MeterInElement = metersX;
  add.MeterInElementX = metersX;
  add.MeterInElementY = metersY;
  h.Width = columns;
  h.Height = rows;
  h.ElementSize = bits;
  int32_t blockRows = 0, blockColumns = 0;
  if (!RmfDefaultBlock(bits, &blockRows, &blockColumns)) return Error(kRmfErrorFormat), 0;
  // A copy smaller than the default block becomes one block of its own size. Block counts round
  // up: 600 columns in blocks of 256 give (600 + 255) / 256 = 3.
  h.BlockWidth = std::min(blockColumns, columns);
  h.BlockHeight = std::min(blockRows, rows);
  h.BlockColumnCount = (columns + h.BlockWidth - 1) / h.BlockWidth;
  h.BlockStringCount = (rows + h.BlockHeight - 1) / h.BlockHeight;
  // A copy of a damaged matrix's declared size may need more blocks than
  // a block table holds.
  if (int64_t(h.BlockColumnCount) * h.BlockStringCount > kMaxBlocks) return Error(kRmfErrorFormat), 0;
  // The last column of blocks holds what is left: 600 - 2 * 256 = 88 columns.
  h.CutBlockWidth = columns - (h.BlockColumnCount - 1) * h.BlockWidth;
  h.CutBlockHeight = rows - (h.BlockStringCount - 1) * h.BlockHeight;
  h.BlockDescLength = h.BlockColumnCount * h.BlockStringCount * int32_t(sizeof(RMFBLOCKDESC));
  // The block table follows the header directly. Its distance is 2 in offset units when a factor
  // or version 0x201 applies, and the header size otherwise.
  h.BlockDescOffset = offset + (h.OffsetFactor || h.Version == 0x201 ? 2u : uint32_t(kRmfHeaderSize));
  h.CompressNumber = uint8_t(compression);
  IsCreate(1);
  IsHeader(1);
  IsAddition(1);
  IsBlockDesc(1);
  if (!AllocateBlockDesc(BlockCount())) return Error(kRmfErrorMemory), 0;
  // Every marked section (a copy has no palette of its own yet).
  if (!TRmf::Save(0)) return 0;
  return 1;
}

int TMtr::CreateDuplicate(int columns, int rows, int bits, double scale, double precision, double metersX,
                          double metersY, DOUBLEPOINT corner, int compression) {
  // Pending changes of the parent go out first, so the place for the copy is chosen against a file
  // that already holds them.
  TRmf::Save(0);
  TMtr* copy = MakeChild();
  if (!copy) return Error(kRmfErrorMemory), 0;
  // The test accepts an old level only if it can be read and its recorded length reaches exactly
  // to the given end: at position 1000 with an end of 5000, its length must be 4000.
  const uint32_t offset = NewLevelPlace(*this, [this, copy](uint32_t old, uint32_t length) {
    return NextLevelPosition(uint32_t(HeaderOffset()), old) && copy->ReadDuplicate(old, OffsetFactor()) &&
           copy->Length() == length - old;
  });
  // After a failure the parent must not point at a half-written level, so the link is cleared and
  // saved before the child is dropped.
  const auto fail = [this]() {
    if (DuplicateOffset() != 0) {
      DuplicateOffset(0);
      IsHeader(1);
      TRmf::Save(0);
    }
    DestroyChild();
    return 0;
  };
  if (!copy->CreateDuplicateHeader(offset, columns, rows, bits, scale, precision, metersX, metersY, corner,
                                   IsBig() ? -1 : OffsetFactor(), compression))
    return fail();
  // Must follow CreateDuplicateHeader, which resets the header and sets a plain height label; the
  // parent's label and description replace it here and need a second save.
  CopyDescription(*copy);
  if (!copy->TRmf::Save(0)) return fail();
  // Reading the level back from the file loads its tables as a later opening would and sets ready_
  // again.
  if (!copy->ReadDuplicate(offset, OffsetFactor())) return fail();
  copy->Length(FactorFileLength() - offset);
  if (!copy->TRmf::Save(0)) return fail();
  // The link is written last, so the parent refers to the copy only once the copy is in the file.
  // A reused place needs no change.
  if (DuplicateOffset() != offset) {
    DuplicateOffset(offset);
    TRmf::Save(0);
  }
  return 1;
}

int TMtr::CreateDuplicate(TPaintControl* paint, int update) {
  // The division drops the remainder: 10 columns give 2, and source columns 8 and 9 have no
  // element in the copy. Sizes below 4 still give one.
  const int columns = Width() < 4 ? 1 : Width() / 4;
  const int rows = Height() < 4 ? 1 : Height() / 4;
  const double precision = std::max(1.0, GetHeader()->Precision * 0.25);
  double mx = Addition()->MeterInElementX, my = Addition()->MeterInElementY;
  // When either element size is missing or close to zero, the single value from the header serves
  // both axes.
  if (mx < 1e-6 || my < 1e-6) mx = my = MeterInElement();
  const DOUBLEPOINT corner{LocationX(), LocationY()};
  if (!CreateDuplicate(columns, rows, ElementSize(), std::max(1.0, GetHeader()->Scale), precision, 4 * mx, 4 * my,
                       corner, CompressNumber()))
    return 0;
  TMtr* copy = Child();
  // The copy of an SQLite matrix gets a connection instead of an image; its label makes
  // CreateDuplicateImage return at once.
  if (GetSQLite() != 0) {
    copy->Label(kLabelMtwSqlite);
    std::memcpy(copy->Addition()->SourceExtension, Addition()->SourceExtension, 5);
    copy->IsAddition(1);
    if (!copy->CreateSQLiteDuplicateConnect(GetSQLite())) return 0;
    copy->WriteSQLiteBlockDesc();
  }
  if (Label() == kLabelMtq) {
    copy->Addition()->QualityPaletteCount = Addition()->QualityPaletteCount;
    if (TopDiapasonOffset() != 0 && TopDiapasonLength() != 0) copy->SetTopDiapason(TopDiapason(), 256);
    // The colours go with the count, so the copy shows as its parent.
    if (PaletteLength() > 0) {
      std::memcpy(copy->Palette(), Palette(), sizeof(COLORREF) * 256);
      copy->PaletteLength(PaletteLength());
      // The palette is placed at the current end of the file, so the offset is taken just before
      // the save that writes it.
      copy->PaletteOffset(copy->FactorFileLength());
    }
    copy->IsAddition(1);
  }
  if (!copy->TRmf::Save(0)) return 0;
  return CreateDuplicateImage(paint, update);
}

// ---- Building the image of the first copy ----------------------------------------------------

int TMtr::BuildDuplicateRows(int first, int end, TPaintControl* paint) {
  // Runs for one range of rows, possibly beside other calls. Buffers and coder are local to the
  // call, so building a block needs no lock and only the write is serialised.
  TMtr* copy = Child();
  if (!copy) return 0;
  TCompress compress;
  const int64_t block = BlockSize();
  if (block <= 0 || block > kMaxBlockBytes) return 0;
  TLevelBuffers buffers;
  if (!buffers.Take(paint, int(block), true)) return 0;
  const int bits = ElementSize();
  for (int r = first; r < end; ++r) {
    for (int c = 0; c < copy->BlockColumnCount(); ++c) {
      const int width = copy->CurrentBlockWidth(c);
      BLOCKPOSITION t{buffers.target, width, copy->CurrentBlockHeight(r), int32_t(int64_t(width) * bits / 8), bits};
      // A target block without any source data is skipped and stays absent from the copy's file.
      if (PutDuplicateBlock(unsigned(r), unsigned(c), t, buffers.source, unsigned(buffers.sourceSize),
                            buffers.packed, unsigned(buffers.packedRoom), &compress) <= 0)
        continue;
      // The copy's block table and the end of the file are shared: one
      // writer at a time, each with its own coder and packing buffer.
      copy->Lock();
      copy->TRmf::WriteBlock(r, c, buffers.target, t.Height * t.BytesPerRow, buffers.packed, buffers.packedRoom,
                             &compress);
      copy->UnLock();
    }
  }
  return 1;
}

int TMtr::CreateDuplicateImage(TPaintControl* paint, int update) {
  TMtr* copy = Child();
  if (!copy || !IsRmfLocal() || !IsRmfEdit()) return 0;
  if (copy->Label() == kLabelMtwSqlite) return 1;
  // A copy without blocks is useless, so the link to it is removed from the file before the child
  // is destroyed.
  if (copy->BlockStringCount() < 1 || copy->BlockColumnCount() < 1) {
    DuplicateOffset(0);
    TRmf::Save(0);
    DestroyChild();
    return 0;
  }
  const int rows = copy->BlockStringCount();
  int ranges[4][2];
  const int planned = DuplicateRowSplit(rows, ranges);
  RunLevelRows(rows, ranges, planned, paint,
               [this](int first, int end, TPaintControl* p) { return BuildDuplicateRows(first, end, p); });
  CloseLevel(*this, *copy);
  // Set only after the level is closed; from here GetMtrClass may hand the copy out without
  // rereading it.
  copy->ready_ = 1;
  // A caller rebuilding several levels passes a nonzero update and saves the chain once at the
  // end.
  if (!update) SaveDuplicates(0);
  return 1;
}

// ---- Levels -----------------------------------------------------------------------------

TMtr* TMtr::GetMtrClass(int level, TPaintControl* paint) {
  // Descends one level per call: level 3 here is level 2 of the first copy and level 1 of the
  // second. When the wanted level cannot be had, the result falls back to this object; a failed
  // SQLite connection gives null, so callers must test for it.
  if (level == 0) return this;
  if (level < 0 || level > 3 || Level() >= kMaxDuplicateDepth) return this;
  LockPoint();
  // Releases the lock on every return below, including those after a long build.
  struct Unlock {
    TMtr* m;
    ~Unlock() { m->UnLockPoint(); }
  } unlock{this};
  TMtr* one = MakeChild();
  if (!one) return this;
  if (level == 1 && one->ready_) return one;
  if (level == 2 && one->ready_) {
    // A deeper result equal to the first copy means that it fell back to itself, so the search
    // goes on to read or build the level.
    if (TMtr* deeper = one->GetMtrClass(1, paint)) {
      if (deeper != one) return deeper;
    }
  }
  // A stored copy is preferred; one is built only if reading fails and the file is local and open
  // for editing.
  const bool read = NextLevelPosition(uint32_t(HeaderOffset()), DuplicateOffset()) &&
                    one->ReadDuplicate(DuplicateOffset(), OffsetFactor());
  if (read) {
    if (GetSQLite() != 0 && !one->CreateSQLiteDuplicateConnect(GetSQLite())) return nullptr;
    if (level == 1) return one;
    TMtr* deeper = one->GetMtrClass(level - 1, paint);
    return deeper && deeper != one ? deeper : this;
  }
  if (!IsRmfLocal() || !IsRmfEdit()) return this;
  if (!CreateDuplicate(paint, 0)) return this;
  one = Child();
  if (!one) return this;
  if (level == 1) return one;
  TMtr* deeper = one->GetMtrClass(level - 1, paint);
  if (!deeper || deeper == one) return this;
  if (level == 3) SetProcessingState(CompressNumber() == 32 ? 11 : 12);
  return deeper;
}

int TMtr::UpdateDuplicates(TPaintControl* paint) {
  if (!IsRmfLocal() || !IsRmfEdit()) return 0;
  return UpdateDuplicate(1, paint);
}

int TMtr::UpdateDuplicate(int level, TPaintControl* paint) {
  // Rebuilds from the given level down to the third: level 1 gives three builds, level 3 one. Each
  // build takes the copy just made as its source, so the order matters.
  const int builds = std::max(1, 4 - level);
  TMtr* object = this;
  TMtr* last = this;
  for (int i = 0; i < builds; ++i) {
    if (!object->CreateDuplicate(paint, 1) || !object->Child()) return 0;
    last = object;
    object = object->Child();
  }
  // Saved from the parent of the deepest copy, which is the last object that still has a level
  // below it.
  return last->SaveDuplicates(0) ? 1 : 0;
}

int TMtr::UpdateDuplicateAsBlock(int row, int column, TPaintControl* paint) {
  // Row and column are block numbers of this matrix. Values down to -3 pass because integer
  // division takes -3 / 4 to 0, the first block of the copy.
  if (!IsRmfLocal() || !IsRmfEdit() || row < -3 || column < -3 || DuplicateOffset() == 0) return 0;
  TMtr* copy = Child();
  if (!copy || !copy->ready_) {
    if (!NextLevelPosition(uint32_t(HeaderOffset()), DuplicateOffset())) return 0;
    copy = MakeChild();
    if (!copy || !copy->ReadDuplicate(DuplicateOffset(), OffsetFactor())) return 0;
  }
  // Block row 9 falls into copy row 9 / 4 = 2. The grid test after it is needed because the copy
  // drops remainders and may have no block there.
  const int r = row / 4, c = column / 4;
  if (r < 0 || c < 0 || r >= copy->BlockStringCount() || c >= copy->BlockColumnCount()) return 0;
  const int64_t block = BlockSize();
  if (block <= 0 || block > kMaxBlockBytes) return 0;
  TLevelBuffers buffers;
  if (!buffers.Take(paint, int(block), false)) return paint ? 0 : (Error(kRmfErrorMemory), 0);
  const int width = copy->CurrentBlockWidth(c);
  BLOCKPOSITION t{buffers.target, width, copy->CurrentBlockHeight(r), int32_t(int64_t(width) * ElementSize() / 8),
                  ElementSize()};
  if (PutDuplicateBlock(unsigned(r), unsigned(c), t, buffers.source, unsigned(buffers.sourceSize), buffers.packed,
                        unsigned(buffers.packedRoom), nullptr) <= 0)
    return 0;
  // Changed elements of the copy go out first; its pool then forgets the
  // old block, so reads of the copy see the new one.
  copy->SaveBuffer();
  const int written =
      copy->TRmf::WriteBlock(r, c, buffers.target, t.Height * t.BytesPerRow, buffers.packed, buffers.packedRoom, nullptr);
  copy->ClearBuffer();
  return written;
}

// ---- Keeping the stored copies in step -------------------------------------------------------

int TMtr::SaveDuplicates(int mode) {
  // Without copies this is an ordinary save. Otherwise the matrix goes first, then each level down
  // the chain takes over its scale, element size, origin and border from the full matrix.
  if (DuplicateOffset() == 0) return TRmf::Save(mode);
  if (!IsActive() || !IsRmfLocal() || !IsRmfEdit()) return 0;
  const auto ownLength = [this]() { return FactorFileLength() - uint32_t(HeaderOffset()); };
  // The length runs from this header to the end of the file, so it takes in the copies stored
  // behind it.
  Length(ownLength());
  IsHeader(1);
  if (!TRmf::Save(mode)) return 0;
  TDataEdit* border = GetBorder();
  const bool hasBorder = border->Metric() && border->SubjectPointCount(0) > 0;
  double mx = Addition()->MeterInElementX, my = Addition()->MeterInElementY;
  if (mx < 1e-6 || my < 1e-6) mx = my = MeterInElement();

  TMtr* above = this;
  uint32_t previous = uint32_t(HeaderOffset());
  uint32_t position = DuplicateOffset();
  double f = 4;
  // f is the reduction against the full matrix, 4 to the power k: 10 m elements become 40 m on the
  // first copy and 160 m on the second.
  for (int k = 1; position != 0; ++k, f *= 4) {
    // A chain that turns back, leaves the file or passes the depth limit
    // is not followed.
    if (k > kMaxDuplicateDepth || !NextLevelPosition(previous, position)) return 0;
    TMtr* level = above->MakeChild();
    if (!level || !level->ReadDuplicate(position, OffsetFactor())) return 0;
    const uint32_t before = FactorFileLength();
    RMFHEADER& h = *level->GetHeader();
    RMFADDITION& add = *level->Addition();
    h.Scale = std::max(1.0, GetHeader()->Scale);
    h.MeterInElement = mx * f;
    add.MeterInElementX = mx * f;
    add.MeterInElementY = my * f;
    h.LocationGiven = 1;
    // Every level starts at the same corner, so the location is taken over unscaled.
    h.LocationX = LocationX();
    h.LocationY = LocationY();
    level->IsHeader(1);
    level->IsAddition(1);

    TDataEdit* own = level->GetBorder();
    // The border is rewritten only if it changed or if the level's own differs in subjects or
    // points, which spares the file needless growth.
    if (hasBorder && (borderChanged_ || !own->Metric() || own->SubjectCount() != border->SubjectCount() ||
                      own->SubjectPointCount(0) != border->SubjectPointCount(0))) {
      // The border is kept in element coordinates of each level.
      TDataEdit scaled;
      if (ScaleLevelBorder(border, f, scaled) && level->TRmf::SetBorder(&scaled) && level->DuplicateOffset() != 0)
        level->borderChanged_ = 1;
      if (!level->TRmf::Save(mode)) return 0;
      // The rewritten border may have lengthened the file; the level's length grows by the same
      // amount.
      level->Length(level->Length() + (FactorFileLength() - before));
    }
    if (borderChanged_) level->Length(FactorFileLength() - uint32_t(level->HeaderOffset()));
    level->TRmf::ShowByBorder(GetShowByBorder());
    if (!level->TRmf::Save(mode)) return 0;
    previous = position;
    position = level->DuplicateOffset();
    above = level;
  }
  if (blockChanged_) {
    // Only the first copy's block is rebuilt here, after the chain has been read, so the child is
    // ready for writing.
    if (!UpdateDuplicateAsBlock(changedRow_, changedColumn_, nullptr)) return 0;
    if (Child() && !Child()->TRmf::Save(mode)) return 0;
  }
  // Reached only when everything succeeded; an earlier failure leaves the marks set, so the next
  // save tries again.
  blockChanged_ = borderChanged_ = 0;
  // The steps above may have added to the file, so the length is compared once more and saved only
  // if it differs.
  if (Length() != ownLength()) {
    Length(ownLength());
    TRmf::Save(mode);
  }
  return 1;
}

}  // namespace kst
