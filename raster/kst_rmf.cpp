// TRmf: construction, the creation forms, opening, verifying, saving,
// closing and the check for changes made by others.
#include "raster/kst_rmf.h"
#include "raster/kst_rst_show.h"
#include "raster/kst_ttif.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "foundation/kst_findfile.h"
#include "foundation/kst_seams.h"
#include "platform/kst_disk.h"
#include "platform/kst_file.h"
#include "raster/kst_rmflist.h"
#include "platform/kst_text.h"
#include "platform/kst_time.h"
#include "raster/kst_rmf_server.h"

namespace kst {

namespace {

// Create and a local Open raise this count, and Close lowers it when counted_ is set. An open that
// fails before the increment, a server file and a child level therefore leave it balanced.
std::atomic<int> gOpenFiles{0};

// What stands for the file handle of a server file: never used for file
// operations.
constexpr HANDLE kServerFileMarker = -0x5246;

// Polls of the adjustment wait, 30 ms apart, as the vector map storage
// waits for its readers.
constexpr int kAdjustPolls = 33;


bool IsServerName(const char16_t* name) { return StartsWithNoCase(name, u"HOST#"); }

// Calendar time (UTC) of a time in nanoseconds since 1970.
SYSTEMTIME SystemTimeOfNs(int64_t ns) {
  // C++ division truncates toward zero, so a time before 1970 can leave a negative remainder. It
  // borrows one day: -1 ms gives days 0 and rest -1, which become day -1 and 86399999 ms,
  // 23:59:59.999 of the day before.
  int64_t ms = ns / 1000000;
  int64_t days = ms / 86400000;
  int64_t rest = ms % 86400000;
  if (rest < 0) {
    rest += 86400000;
    --days;
  }
  // Civil date from days since 1970-01-01 (proleptic Gregorian).
  int64_t z = days + 719468;
  // 146097 days make one 400-year cycle. Negative day numbers are shifted first so that the
  // division rounds down and doe stays within 0 to 146096.
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;
  // The three corrections take out the leap days, so that dividing by 365 gives the year of the
  // cycle, 0 to 399. For day 0, doe is 135080, yoe 369 and y 1969.
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t y = yoe + era * 400;
  // Days and months are counted from 1 March, which puts the leap day at the end of the counted
  // year. Day 0 gives doy 306, mp 10, d 1 and m 1.
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  int64_t d = doy - (153 * mp + 2) / 5 + 1;
  int64_t m = mp < 10 ? mp + 3 : mp - 9;
  // January and February belong to the counted year that began the March before, so the calendar
  // year is one higher: 1969 becomes 1970 for day 0.
  if (m <= 2) ++y;
  SYSTEMTIME t{};
  t.wYear = uint16_t(y);
  t.wMonth = uint16_t(m);
  t.wDay = uint16_t(d);
  // Sunday is 0. Adding 11 keeps the sum positive for days before 1970: day 0 gives 11 % 7 = 4,
  // and day -1 gives 10 % 7 = 3, a Wednesday.
  t.wDayOfWeek = uint16_t(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
  t.wHour = uint16_t(rest / 3600000);
  t.wMinute = uint16_t(rest / 60000 % 60);
  t.wSecond = uint16_t(rest / 1000 % 60);
  t.wMilliseconds = uint16_t(rest % 1000);
  return t;
}

// Equality here means the same hour, minute and second. The date and the milliseconds take no
// part.
bool SameClock(const SYSTEMTIME& a, const SYSTEMTIME& b) {
  return a.wHour == b.wHour && a.wMinute == b.wMinute && a.wSecond == b.wSecond;
}

// Block grid of one side: full block size, count and cut size.
void GridSide(int32_t size, int32_t block, int32_t* full, int32_t* count, int32_t* cut) {
  // A side shorter than the block becomes one block shrunk to that side: 100 with block 256 gives
  // full 100, count 1, cut 100. Otherwise 1000 gives 4 blocks with a cut of 232, and 512 gives 2
  // with a cut of 256, so an exact fit yields a whole last block and not a cut of 0.
  if (size < block) {
    *full = size;
    *count = 1;
    *cut = size;
    return;
  }
  *full = block;
  *count = int32_t((int64_t(size) + block - 1) / block);
  *cut = size % block ? size % block : block;
}

// 60005 unless the grid of a header is one the format can hold: known
// element width, positive sizes, cut sizes within the block, a block count
// whose table fits and blocks whose raw size fits 32 bits.
bool SoundGrid(const RMFHEADER& h) {
  if (!IsRmfElementSize(h.ElementSize)) return false;
  if (h.Height < 1 || h.Width < 1 || h.BlockHeight < 1 || h.BlockWidth < 1) return false;
  if (h.BlockColumnCount < 1 || h.BlockStringCount < 1) return false;
  if (h.CutBlockHeight < 1 || h.CutBlockWidth < 1) return false;
  if (h.CutBlockHeight > h.BlockHeight || h.CutBlockWidth > h.BlockWidth) return false;
  // The product is taken in 64 bits because two valid 32-bit counts can overflow 32 bits when
  // multiplied.
  if (int64_t(h.BlockColumnCount) * h.BlockStringCount > TRmf::kMaxBlocks) return false;
  // The arithmetic is in double for the same reason. ElementSize is in bits, hence the division by
  // 8 to get the bytes of one block.
  if (double(h.BlockHeight) * h.BlockWidth * h.ElementSize / 8 > INT32_MAX) return false;
  return true;
}

bool GridCovers(const RMFHEADER& h) {
  // The last block counts with its cut size, the others with the full one: 4 rows of 256 with a
  // cut of 232 reach 3 x 256 + 232 = 1000. Reaching past the image is accepted. The callers run
  // SoundGrid first, so the counts are at least 1 here.
  return int64_t(h.BlockStringCount - 1) * h.BlockHeight + h.CutBlockHeight >= h.Height &&
         int64_t(h.BlockColumnCount - 1) * h.BlockWidth + h.CutBlockWidth >= h.Width;
}

bool IsRaster(uint32_t label) { return label == kLabelRsw || label == kLabelRswTiff; }
bool IsHeightOrQuality(uint32_t label) { return label == kLabelMtw || label == kLabelMtq; }

}  // namespace

// Sizes are in elements, rows first. A 1-bit block takes 512 x 512 / 8 = 32768 bytes, an 8-bit one
// 65536 and a 64-bit one 128 x 64 x 8 = 65536. For an unlisted width the outputs stay untouched,
// so callers must test the result before reading them.
bool RmfDefaultBlock(int32_t bits, int32_t* rows, int32_t* columns) {
  switch (bits) {
    case 1: *rows = *columns = 512; return true;
    case 4: case 8: case 16: case 32: *rows = *columns = 256; return true;
    case 24: *rows = *columns = 128; return true;
    case 64: *rows = 128; *columns = 64; return true;
    default: return false;
  }
}

int TRmf::OpenFileCount() { return gOpenFiles.load(); }

namespace {

// The exported block coders run on a temporary compressor each. The JPEG
// decoder takes its arguments in the order the exported function passes
// them: source, its length, block width, block height, bits.
int CompressLzwTemp(const char* source, int length, char* target, int size) {
  return TCompress().Compress(source, length, target, size);
}
int DecompressLzwTemp(const char* source, int length, char* target, int size) {
  return TCompress().Decompress(source, length, target, size);
}
int CompressJpegTemp(const char* source, int width, int height, int bits, int quality, char* target, int size) {
  return TCompress().CompressJpeg(source, width, height, bits, quality, target, size);
}
int DecompressJpegTemp(const char* source, int length, int width, int height, int bits, char* target, int size) {
  return TCompress().DecompressJpeg(source, length, width, height, bits, target, size);
}

}  // namespace

// The other layers reach the raster code through function addresses registered here, so the
// registration must have run before they need the count, the block coders or the painting.
void InstallRasterServices() {
  // Open data counted by the vector map storage: the entries of the shared
  // list of open container files.
  InstallRmfCount(&TRmfList::TotalCount);
  BlockCoderAccess coders;
  coders.compressLzw = CompressLzwTemp;
  coders.decompressLzw = DecompressLzwTemp;
  coders.compressJpeg = CompressJpegTemp;
  coders.decompressJpeg = DecompressJpegTemp;
  InstallBlockCoderAccess(coders);
  // The document's raster layers paint through the raster display.
  InstallRasterPaint();
}

// ---- Construction -------------------------------------------------------------

TRmf::TRmf() = default;

// A child level borrows the handles and the server link of its parent. Its level is at least 1,
// which is what makes CloseHandles drop the handles without closing them and Close leave the
// server file open. When the parent reopens, UpdateFileHandle must pass the new handles on. A null
// parent gives an empty object.
TRmf::TRmf(TRmf* parent) {
  if (!parent) return;
  alias_ = parent->alias_;
  link_ = parent->link_;
  file_ = parent->file_;
  fileAdd_ = parent->fileAdd_;
  big_ = parent->big_;
  name_ = parent->name_;
  access_ = parent->access_;
  share_ = parent->share_;
  level_ = std::max(parent->level_, 0) + 1;
}

TRmf::TRmf(const char16_t* name, int width, int height, int bits, const COLORREF* palette, double scale,
           double precision) {
  // Replacing non-positive values first keeps the division below defined. A scale of 100000 with a
  // precision of 20000 gives elements of 5 metres. A constructor returns nothing, so the caller
  // learns of a failure from the object's error code.
  if (scale <= 0) scale = 1;
  if (precision <= 0) precision = 1;
  Create(name, width, height, bits, scale / precision, 0, scale, palette);
}

TRmf::TRmf(const char16_t* name, const RMFHEADER* header, const RMFADDITION* addition, const COLORREF* palette) {
  Create(name, header, addition, palette);
}

// Destroying a writable object still saves the sections marked as changed, but the result of that
// save is lost. Call Save first when it matters.
TRmf::~TRmf() { Close(1); }

// The pointer is borrowed: SetTif and Close destroy the object behind it.
TTif* TRmf::GetTif() const { return tif_ && IsTiffAccess() && tif_->IsActive() ? tif_.get() : nullptr; }

// Ownership passes to this object, and the reader held before is destroyed.
void TRmf::SetTif(TTif* tif) { tif_.reset(tif); }

// Names are cut to 1023 characters. The returned pointer refers to name_ and is good until the
// name next changes, which includes Close.
const char16_t* TRmf::Name(const char16_t* text) {
  if (!text) return nullptr;
  name_.assign(text, std::min<size_t>(std::char_traits<char16_t>::length(text), 1023));
  return name_.c_str();
}

// The size is in bytes and includes the terminating zero: a size of 10 leaves room for 4
// characters. Longer names are cut without an error.
int TRmf::GetName(char16_t* buffer, int size) const {
  if (!buffer || size < 2) return 0;
  size_t n = std::min<size_t>(name_.size(), size_t(size / 2 - 1));
  std::memcpy(buffer, name_.data(), n * sizeof(char16_t));
  buffer[n] = 0;
  return 1;
}

const char* TRmf::UserName(const char* name) {
  if (!name) return nullptr;
  size_t n = strnlen(name, sizeof h_.UserName);
  // Clearing the whole field first keeps the tail of a longer earlier name out of the saved
  // header.
  std::memset(h_.UserName, 0, sizeof h_.UserName);
  std::memcpy(h_.UserName, name, n);
  isHeader_ = 1;
  return h_.UserName;
}

// Copies as many bytes as the header field has, so the caller's array must be at least that long.
const uint8_t* TRmf::InvisibleColorsBits(const uint8_t* bits) {
  if (!bits) return nullptr;
  std::memcpy(h_.InvisibleColorsBits, bits, sizeof h_.InvisibleColorsBits);
  isHeader_ = 1;
  return h_.InvisibleColorsBits;
}

// The label lives in the header and the flag in the addition, so both sections are marked for
// saving. The flag is stored in 8 bits, but the value returned is the one passed in.
int TRmf::AccessFlag(uint32_t label, int flag) {
  h_.Label = label;
  add_.AccessFlag = int8_t(flag);
  isHeader_ = isAddition_ = 1;
  return flag;
}

// The header is marked along with the table so that the next Save writes both. A result of 0 means
// either an index outside the table or a stored 0.
uint32_t TRmf::BlockOffset(int n, uint32_t v) {
  if (!InTable(n)) return 0;
  blockDesc_[size_t(n)].Offset = v;
  isHeader_ = isBlockDesc_ = 1;
  return v;
}

uint32_t TRmf::BlockLength(int n, uint32_t v) {
  if (!InTable(n)) return 0;
  blockDesc_[size_t(n)].Length = v;
  isHeader_ = isBlockDesc_ = 1;
  return v;
}

// Without a flag table the answer is visible for whatever index is asked; with one, an index
// outside it counts as hidden.
int TRmf::BlockVisible(int n) const {
  if (blockFlags_.empty()) return 1;
  if (n < 0 || n >= BlockCount() || size_t(n) >= blockFlags_.size()) return 0;
  return blockFlags_[size_t(n)];
}

// Does not create the flag table: while there is none, nothing is stored and the answer is 0, the
// same as for storing 0.
int TRmf::BlockVisible(int n, int v) {
  if (blockFlags_.empty() || n < 0 || n >= BlockCount() || size_t(n) >= blockFlags_.size()) return 0;
  blockFlags_[size_t(n)] = int8_t(v);
  isHeader_ = isBlockFlags_ = 1;
  return v;
}

// An index outside the 256 entries sets the error and answers with the header's PseudoCode, so the
// caller gets a value that stands for no data instead of a plausible 0.
double TRmf::TopDiapason(int n) {
  if (n < 0 || n >= 256) {
    error_ = kRmfErrorFormat;
    return h_.PseudoCode;
  }
  return topDiapason_[n];
}

double TRmf::TopDiapason(int n, double v) {
  if (n < 0 || n >= 256) {
    error_ = kRmfErrorFormat;
    return h_.PseudoCode;
  }
  isTopDiapason_ = 1;
  return topDiapason_[n] = v;
}

// The unit is a power of ten of units per metre: unit 2 gives 100 units per metre and 0.01 metre
// per unit. Both factors must change together with the header field. Calling this marks the header
// as changed, even when the value came from a header just read.
int TRmf::Measure(int unit) {
  static const double kFactors[4] = {1, 10, 100, 1000};
  if (unit < 0 || unit > 3) return Fail(kRmfErrorArguments);
  h_.Measure = uint32_t(unit);
  unitPerMeter_ = kFactors[unit];
  meterPerUnit_ = 1 / kFactors[unit];
  isHeader_ = 1;
  return 1;
}

// ---- Creation -------------------------------------------------------------------

void TRmf::ResetState() {
  // Handles, name, access and block tables are left alone. Create and Open therefore call this
  // after Close has released the old file and before they set anything for the new one.
  h_ = RMFHEADER{};
  add_ = RMFADDITION{};
  headerOffset_ = 0;
  std::memset(palette_, 0, sizeof palette_);
  std::memset(topDiapason_, 0, sizeof topDiapason_);
  isCreate_ = isBlockDesc_ = isBlockFlags_ = isBorder_ = isPalette_ = isTopDiapason_ = isHeader_ = isAddition_ =
      isMask_ = 0;
  error_ = 0;
  unitPerMeter_ = meterPerUnit_ = 1;
  isGeo_ = needTranslate_ = 0;
  big_ = 0;
  names_.clear();
  namesRead_ = false;
  border_.Free();
  mask_.Free();
}

// Whatever this object had open is saved and closed first. An existing file of the same name is
// then emptied, so callers finish their argument checks before coming here. The new file is opened
// without sharing.
int TRmf::Create(const char16_t* name) {
  Close(1);
  ResetState();
  if (!name || !*name) return Fail(kRmfErrorOpen);
  HANDLE f = OpenFile(name, kAccessReadWrite, 0, kCreateAlways);
  if (!f) return Fail(kRmfErrorOpen);
  file_ = f;
  counted_ = true;
  ++gOpenFiles;
  Name(name);
  access_ = 0xC0000000u;
  share_ = 0;
  h_.Version = kRmfVersionPlain;
  h_.PaletteLength = kRmfPaletteSize;
  h_.AdditionLength = kRmfAdditionSize;
  isCreate_ = 1;
  RefreshUpdateTime();
  return 1;
}

// The block table of a new file, then every section. A failure closes and
// removes the partly created file.
int TRmf::FinishCreate(bool setProjection) {
  int code = 0;
  try {
    // The table starts with zero offsets and lengths and must exist before Save, which writes it
    // out with the other sections.
    blockDesc_.assign(size_t(BlockCount()), RMFBLOCKDESC{0, 0});
  } catch (const std::bad_alloc&) {
    code = kRmfErrorMemory;
  }
  if (!code) {
    if (setProjection) SetProjection();
    // Save answers -1 when it wrote something and 1 when it had nothing to write, so only 0 counts
    // as failure.
    if (Save(1) == 0) code = error_ ? error_.load() : kRmfErrorWrite;
  }
  if (!code) return 1;
  // Close clears name_, so a copy is needed to delete the file afterwards.
  std::u16string name = name_;
  // With the marks cleared and the access set to read-only, the Close below does not try the
  // failed save again.
  isHeader_ = isAddition_ = isPalette_ = isBlockDesc_ = isBlockFlags_ = isBorder_ = isMask_ = isTopDiapason_ = 0;
  access_ = 0x80000000u;  // nothing more is written on the way out
  Close(1);
  DeleteFile(name);
  if (h_.OffsetFactor) DeleteFile(name + u".01");
  // Set last because Close resets the error to 0.
  error_ = code;
  return 0;
}

int TRmf::CreateGrid(const char16_t* name, int width, int height, int bits, const COLORREF* palette) {
  int32_t blockRows = 0, blockColumns = 0;
  // The upper limit on the width leaves room for the rounding below without overflow.
  if (width < 1 || height < 1 || bits < 1 || width > INT32_MAX - 8) return Fail(kRmfErrorFormat);
  if (!RmfDefaultBlock(bits, &blockRows, &blockColumns)) return Fail(kRmfErrorFormat);
  // Rows must fill whole bytes: a width of 1001 becomes 1002 at 4 bits and 1008 at 1 bit. The grid
  // is worked out from the rounded width, which is also the one stored.
  if (bits == 4) width += width & 1;
  if (bits == 1) width = (width + 7) & ~7;
  int32_t fullRows, rowCount, cutRows, fullColumns, columnCount, cutColumns;
  GridSide(height, blockRows, &fullRows, &rowCount, &cutRows);
  GridSide(width, blockColumns, &fullColumns, &columnCount, &cutColumns);
  // Tested before Create empties the file, so a refused size leaves an existing file as it was.
  if (int64_t(rowCount) * columnCount > kMaxBlocks) return Fail(kRmfErrorFormat);
  if (!Create(name)) return 0;
  h_.Height = height;
  h_.Width = width;
  h_.ElementSize = bits;
  h_.BlockHeight = fullRows;
  h_.BlockStringCount = rowCount;
  h_.CutBlockHeight = cutRows;
  h_.BlockWidth = fullColumns;
  h_.BlockColumnCount = columnCount;
  h_.CutBlockWidth = cutColumns;
  // The decision uses the raw size of the image in bytes and comes before the section offsets
  // below, which depend on the form chosen.
  if (double(bits) * width * height / 8 > double(kBigImageBytes)) {
    h_.Version = kRmfVersionBig;
    big_ = 1;
  }
  if (palette) {
    // Palettes hold 2, 16 or 256 colours of 4 bytes, and the caller's array must have that many.
    // For the other widths nothing is copied and the stored palette stays zero.
    size_t bytes = bits == 1 ? 8 : bits == 4 ? 64 : bits == 8 ? 1024 : 0;
    std::memcpy(palette_, palette, bytes);
  }
  // Offsets are bytes in the plain form and units in the other. There the header takes units 0 and
  // 1 and the palette 2 to 5, so the block table starts at 6.
  h_.PaletteOffset = IsUnits() ? 2 : kRmfHeaderSize;
  h_.PaletteLength = kRmfPaletteSize;
  h_.BlockDescLength = BlockCount() * 8;
  h_.BlockDescOffset = IsUnits() ? 6 : kRmfHeaderSize + kRmfPaletteSize;
  return 1;
}

int TRmf::Create(const char16_t* name, int width, int height, int bits, double metersInElement, double metersX,
                 double scale, const COLORREF* palette) {
  if (!CreateGrid(name, width, height, bits, palette)) return 0;
  // The lower limits keep the precision finite. A scale of 100000 and elements of 5 metres give a
  // precision of 20000 elements per metre of the sheet.
  h_.Scale = std::max(1.0, scale);
  h_.MeterInElement = std::max(0.001, metersInElement);
  h_.Precision = h_.Scale / h_.MeterInElement;
  add_.MeterInElementX = add_.MeterInElementY = h_.MeterInElement;
  // A given metersX replaces the step along X alone; Y keeps the element size.
  if (metersX > 1e-6) add_.MeterInElementX = metersX;
  return FinishCreate(false);
}

int TRmf::Create(const char16_t* name, const RMFHEADER* header, const RMFADDITION* addition,
                 const COLORREF* palette) {
  if (!name || !header) return Fail(kRmfErrorFormat);
  const RMFHEADER& src = *header;
  // SoundGrid goes first because GridCovers relies on positive counts. All checks of the header
  // come before Create, which empties the file. The header and the addition must not lie inside
  // this object, since Create also resets its own.
  if (!SoundGrid(src) || !GridCovers(src)) return Fail(kRmfErrorFormat);
  if (src.OffsetFactor != 0 && src.OffsetFactor != kRmfOffsetFactor) return Fail(kRmfErrorFormat);
  if (src.PaletteLength < 0 || src.PaletteLength > kRmfPaletteSize) return Fail(kRmfErrorFormat);
  if (IsHeightOrQuality(src.Label) && src.Measure > 3) return Fail(kRmfErrorFormat);
  if (!Create(name)) return 0;
  h_.Label = src.Label;
  h_.UserLabel = src.UserLabel;
  // The last byte is kept for the terminating zero, whatever the source holds.
  std::memcpy(h_.UserName, src.UserName, 31);
  h_.UserName[31] = 0;
  h_.ElementSize = src.ElementSize;
  h_.Height = src.Height;
  h_.Width = src.Width;
  h_.BlockColumnCount = src.BlockColumnCount;
  h_.BlockStringCount = src.BlockStringCount;
  h_.BlockHeight = src.BlockHeight;
  h_.BlockWidth = src.BlockWidth;
  h_.CutBlockHeight = src.CutBlockHeight;
  h_.CutBlockWidth = src.CutBlockWidth;
  h_.OffsetFactor = src.OffsetFactor;
  h_.MapType = src.MapType;
  h_.ProjectionType = src.ProjectionType;
  h_.FirstMainParallel = src.FirstMainParallel;
  h_.SecondMainParallel = src.SecondMainParallel;
  h_.AxisMeridian = src.AxisMeridian;
  h_.MainPointParallel = src.MainPointParallel;
  h_.LocationX = src.LocationX;
  h_.LocationY = src.LocationY;
  h_.MaskType = src.MaskType;
  h_.MaskStep = src.MaskStep;
  h_.PseudoCode = src.PseudoCode;
  h_.PaletteLength = src.PaletteLength;
  h_.Scale = std::max(1.0, src.Scale);
  h_.Precision = std::max(1.0, src.Precision);
  // Worked out anew from the limited scale and precision instead of copied, so that the three
  // fields agree.
  h_.MeterInElement = h_.Scale / h_.Precision;
  h_.LocationGiven = 1;
  if (double(src.ElementSize) * src.Width * src.Height / 8 > double(kBigImageBytes)) {
    h_.Version = kRmfVersionBig;
    big_ = 1;
  }
  if (addition) {
    const RMFADDITION& a = *addition;
    add_.PoleLatitude = a.PoleLatitude;
    add_.PoleLongitude = a.PoleLongitude;
    add_.EllipsoideKind = a.EllipsoideKind;
    add_.HeightSystem = a.HeightSystem;
    add_.CoordinateSystem = a.CoordinateSystem;
    add_.ZoneNumber = a.ZoneNumber;
    add_.MeterInElementX = a.MeterInElementX;
    add_.MeterInElementY = a.MeterInElementY;
    add_.FalseEasting = a.FalseEasting;
    add_.FalseNorthing = a.FalseNorthing;
    add_.ScaleFactor = a.ScaleFactor;
    add_.TurnAngle = a.TurnAngle;
    add_.EllipsoidParam = a.EllipsoidParam;
    add_.DatumParam = a.DatumParam;
    add_.AbsHeightDifference = a.AbsHeightDifference;
    if (IsHeightOrQuality(src.Label)) add_.QualityPaletteCount = a.QualityPaletteCount;
  }
  // A missing or tiny step on either axis replaces both, which also covers a call without an
  // addition.
  if (add_.MeterInElementX < 1e-6 || add_.MeterInElementY < 1e-6)
    add_.MeterInElementX = add_.MeterInElementY = h_.Scale / h_.Precision;
  if (IsRaster(src.Label)) {
    std::memcpy(h_.InvisibleColorsBits, src.InvisibleColorsBits, sizeof h_.InvisibleColorsBits);
    // Removes the second file left by an earlier raster of the same name, so its old blocks cannot
    // be mixed with the new ones.
    if (h_.OffsetFactor == kRmfOffsetFactor) DeleteFile(name_ + u".01");
  } else if (IsHeightOrQuality(src.Label)) {
    h_.Minimum = src.Minimum;
    h_.Maximum = src.Maximum;
    // The range was tested before the file was created, so this cannot fail here. It also sets the
    // conversion factors.
    Measure(int(src.Measure));
    h_.MtrType = src.MtrType;
    h_.Method = src.Method;
    h_.HeightSuper = src.HeightSuper;
    h_.Extremum = src.Extremum;
  }
  h_.PaletteOffset = IsUnits() ? 2 : kRmfHeaderSize;
  if (palette && h_.PaletteLength > 0) std::memcpy(palette_, palette, size_t(h_.PaletteLength));
  h_.BlockDescLength = BlockCount() * 8;
  // The palette length is rounded up to whole units, so the table starts on a unit boundary; in
  // the plain form it follows the palette directly.
  h_.BlockDescOffset =
      h_.PaletteOffset + (IsUnits() ? (uint32_t(h_.PaletteLength) + kRmfUnit - 1) / kRmfUnit : uint32_t(h_.PaletteLength));
  return FinishCreate(true);
}

int TRmf::CreateGeo(const char16_t* name, int width, int height, int bits, const COLORREF* palette, double scale,
                    double precision, double metersX, double metersY, const DOUBLEPOINT* origin) {
  double s = std::max(1.0, scale), p = std::max(1.0, precision);
  double mx = metersX, my = metersY;
  if (mx < 1e-6 || my < 1e-6) mx = my = s / p;
  // The given pair is kept only when both values are usable and their quotient matches the step in
  // metres. Otherwise the step wins and a scale is sought for it.
  if ((std::fabs(scale) < 1e-6 || std::fabs(precision) < 1e-6 || std::fabs(mx - s / p) > 1e-6) && mx > 1e-6) {
    // A scale whose precision (elements per metre of the sheet) lies between
    // 96 elements per inch and 200000.
    s = 100000;
    // Each pass moves the scale by a factor of ten. A step of 0.1 gives p = 1000000, then s =
    // 10000 and p = 100000; a step of 100 gives p = 1000, then s = 1000000 and p = 10000. The
    // accepted range spans more than a factor of ten, so a move cannot jump over it.
    for (int guard = 0; guard < 64; ++guard) {
      p = s / mx;
      if (p > 200000) {
        s /= 10;
      } else if (p > 1e-6 && p < 3779.527559055118) {
        s *= 10;
      } else {
        break;
      }
    }
  }
  if (!CreateGrid(name, width, height, bits, palette)) return 0;
  h_.Scale = s;
  h_.Precision = p;
  add_.MeterInElementX = mx;
  add_.MeterInElementY = my;
  h_.MeterInElement = mx;
  if (origin) {
    h_.LocationX = origin->X;
    h_.LocationY = origin->Y;
    h_.LocationGiven = 1;
  }
  return FinishCreate(false);
}

// ---- Opening ----------------------------------------------------------------------

int TRmf::OpenLocal(const char16_t* name, uint32_t mode, int share) {
  HANDLE f = 0;
  // A file that cannot be opened for writing is still opened read-only, with full sharing in place
  // of the share asked for. access_ tells the rest of the class which of the two happened.
  if (mode != 0x80000000u) {
    f = OpenFile(name, kAccessReadWrite, uint32_t(share), kOpenExisting);
    if (f) {
      access_ = 0xC0000000u;
      share_ = share;
    }
  }
  if (!f) {
    f = OpenFile(name, kAccessRead, kShareReadWrite, kOpenExisting);
    if (!f) return Fail(kRmfErrorOpen);
    access_ = 0x80000000u;
    share_ = 3;
  }
  file_ = f;
  return 1;
}

int TRmf::Open(const char16_t* name, uint32_t mode, int share) {
  printFlag_ = 1;
  const RmfServerAccess& server = RmfServer();
  if (name && IsServerName(name)) {
    Close(1);
    ResetState();
    Name(name);
    link_ = server.linkByAlias ? server.linkByAlias(name, 0) : 0;
    // alias_ tells the kinds of file apart: 0 is a local file, -1 a server file without a server
    // handle, and another value the handle itself. The marker in file_ makes tests for an open
    // file succeed, and the read-only access keeps Save from writing.
    alias_ = -1;
    file_ = kServerFileMarker;
    access_ = 0x80000000u;
    if (link_) {
      int32_t flags = 0;
      RMFHEADER header{};
      SYSTEMTIME time{};
      int32_t handle = server.openRmf ? server.openRmf(link_, name_.c_str(), &flags, &header, &time) : 0;
      if (flags & 8) printFlag_ = 0;
      if (!handle) return Fail(kRmfErrorOpen);
      alias_ = handle;
      updateTime_ = time;
      h_ = header;
      big_ = h_.Version == kRmfVersionBig;
      if (h_.Measure <= 3) Measure(int(h_.Measure));
      // Measure has just marked the header as changed, though it came from the server and needs no
      // saving.
      isHeader_ = 0;
      if (h_.Label == 0) {
        alias_ = -1;
        return Fail(kRmfErrorRead);
      }
      OpenServerCache();
      return 1;
    }
    // No connection: the file opens from its local cache alone, when there
    // is one (any update time is taken).
    auto cache = std::make_unique<TRmfCache>();
    // The cache must be in place before ReadHeader, since there is no connection the header could
    // come from.
    if (cache->Open(name_.c_str(), 0, level_, SYSTEMTIME{})) cache_ = std::move(cache);
    if (!ReadHeader(0, 0)) {
      cache_.reset();
      h_.Label = 0;
      return 0;
    }
    return 1;
  }

  std::u16string path;
  if (name) {
    path = name;
    Close(1);
  } else if (file_ && alias_ == 0 && !name_.empty()) {
    // A null name reopens the current local file. The path is copied before Close clears it, and
    // Close(0) keeps the buffers and block tables.
    path = name_;
    Close(0);
  } else {
    Close(1);
    return Fail(kRmfErrorOpen);
  }
  ResetState();
  if (StartsWithNoCase(path, u"WCS#") && server.wcsOpen) {
    wcs_ = server.wcsOpen(path.c_str());
    if (wcs_) {
      // The size passed is in bytes and leaves out the last element, so the text stays terminated
      // even when it fills the buffer.
      std::vector<char16_t> real(4097, 0);
      if (server.wcsRealName && server.wcsRealName(wcs_, real.data(), int(real.size() * 2 - 2)) && real[0])
        path = real.data();
    }
  }
  if (share == 0) share = GetExclusiveAccess() ? 1 : 3;
  // Close resets the error, so the code is saved first. A code of 0 means that the failing call
  // has already set error_.
  auto fail = [this](int code) {
    int keep = code ? code : error_.load();
    access_ = 0x80000000u;  // a refused file is never written
    Close(1);
    error_ = keep;
    return 0;
  };
  if (!OpenLocal(path.c_str(), mode, share)) return fail(kRmfErrorOpen);
  char first[1024];
  size_t done = 0;
  if (!ReadFileAt(file_, 0, first, sizeof first, &done)) return fail(kRmfErrorRead);
  // A file that starts with this mark holds, instead of an image, the UTF-8 path of the real one,
  // up to a zero byte or the end of the 1024 bytes read. One step is followed: the target is not
  // searched for a further reference. The share used for it is the one the first file was opened
  // with.
  if (done >= 5 && StartsWithNoCase(std::string_view(first, 5), ".REF ")) {
    size_t end = 5;
    while (end < done && first[end]) ++end;
    path = Utf8ToUtf16(std::string_view(first + 5, end - 5));
    CloseFile(file_);
    file_ = 0;
    Name(path.c_str());
    if (path.empty() || !OpenLocal(path.c_str(), mode, share_)) {
      Close(1);
      Name(path.c_str());
      return Fail(kRmfErrorOpen);
    }
  }
  // Counted after a reference has been followed, so that the pair of files counts once.
  counted_ = true;
  ++gOpenFiles;
  error_ = 0;
  Name(path.c_str());
  RefreshUpdateTime();
  if (!ReadHeader(0, 0)) return fail(0);
  if (h_.Label == kLabelMtwSqlite) {
    // The addition holds the extension of the store, so it must be read before the store's name
    // can be built.
    if (!ReadAddition()) return fail(kRmfErrorRead);
    std::u16string store = name_;
    size_t slash = store.find_last_of(u"\\/");
    size_t dot = store.find_last_of(u'.');
    // A dot counts as the start of an extension only after the last slash: /a.b/map has none and
    // keeps its whole name.
    if (dot != std::u16string::npos && (slash == std::u16string::npos || dot > slash)) store.resize(dot);
    store += u'.';
    // The extension is read up to a zero or 6 characters, so a full field needs no terminator.
    store += AnsiToUtf16(std::string_view(add_.SourceExtension, strnlen(add_.SourceExtension, 6)));
    sqlite_ = server.sqliteConnect ? server.sqliteConnect(store.c_str(), 0, 256, 256) : 0;
    if (!sqlite_) return fail(kRmfErrorOpen);
  }
  // The further levels hold copies of the handles, which are stale after a reopening.
  if (next_) next_->UpdateFileHandle(this);
  return 1;
}

void TRmf::UpdateFileHandle(TRmf* parent) {
  if (!parent) return;
  file_ = parent->file_;
  fileAdd_ = parent->fileAdd_;
  big_ = parent->big_;
  if (next_) next_->UpdateFileHandle(this);
}

bool TRmf::GridIsSound() const { return SoundGrid(h_) && GridCovers(h_); }

int TRmf::Verify(uint32_t label) {
  if (!file_) return Fail(kRmfErrorOpen);
  if (h_.Label != label) return Fail(kRmfErrorFormat);
  // The length is in units for the unit form, where two units hold the header, and in bytes
  // otherwise.
  if (FactorFileLength() < (IsUnits() ? 2u : uint32_t(kRmfHeaderSize))) return Fail(kRmfErrorFormat);
  if (!SoundGrid(h_) || !GridCovers(h_)) return Fail(kRmfErrorFormat);
  return 1;
}

// The block cache of a server file, unless its server runs on this
// computer: opened with the image's block count, its level as the number
// and the server's update time. Without it blocks come from the server.
void TRmf::OpenServerCache() {
  // For HOST#srv#map the host is the text between the first two # signs, srv. A name without a
  // second # gets no cache. The header and the update time must be set before this call, since the
  // block count and the cache's age check come from them.
  cache_.reset();
  const std::u16string_view name(name_);
  const size_t first = name.find(u'#');
  const size_t second = first == std::u16string_view::npos ? first : name.find(u'#', first + 1);
  if (second == std::u16string_view::npos) return;
  const std::u16string_view host = name.substr(first + 1, second - first - 1);
  if (EqualNoCase(host, u"localhost") || host == u"127.0.0.1") return;
  auto cache = std::make_unique<TRmfCache>();
  if (!cache->Open(name_.c_str(), BlockCount(), level_, updateTime_)) return;
  // The header came with the server's answer to the opening.
  cache->WriteByType(reinterpret_cast<const char*>(&h_), int(sizeof h_), kSectionHeader);
  cache_ = std::move(cache);
}

// ---- Saving and closing --------------------------------------------------------------

int TRmf::Save(int force) {
  // The result is 0 for a read-only file or a failure, -1 when a section was written and 1 when
  // nothing had to be.
  if (!Writable()) return 0;
  // Changed blocks first: their writes change the block table.
  SaveBuffer();
  int result = 1;
  // Save also answers 0 for a level that is not writable, so the level's error code decides
  // whether it failed.
  if (next_ && next_->Save(0) == 0 && next_->Error()) result = 0;
  const uint64_t before = writes_;
  // Each writer writes nothing when its part has nothing to write; a failed
  // write stops the save before the header, so the stored header still
  // describes the sections it was written with.
  auto step = [&](int mark, int (TRmf::*writer)()) {
    if (!result || !(force || mark)) return;
    // A writer may answer 0 merely because it had nothing to write. Clearing the error first lets
    // the two cases be told apart, and an older error is put back when the writer did not fail.
    int keep = error_;
    error_ = 0;
    if (!(this->*writer)() && error_) {
      result = 0;
      return;
    }
    error_ = keep;
  };
  step(isPalette_, &TRmf::WritePalette);
  step(isBlockDesc_, &TRmf::WriteBlockDesc);
  step(isBlockFlags_, &TRmf::WriteBlockFlags);
  step(isBorder_, &TRmf::WriteBorder);
  step(isMask_, &TRmf::WriteMask);
  step(isTopDiapason_, &TRmf::WriteTopDiapason);
  step(isAddition_, &TRmf::WriteAddition);
  // The header goes last and is also written when one of the sections was, even if nobody marked
  // it as changed.
  if (result && (force || isHeader_ || writes_ != before) && !WriteHeader()) result = 0;
  if (!result) return 0;
  return writes_ != before ? -1 : 1;
}

void TRmf::CloseHandles() {
  // Only level 0 of a local file owns its handles; the other levels just forget their copies.
  if (level_ == 0 && alias_ == 0) {
    if (fileAdd_) CloseFile(fileAdd_);
    if (file_) CloseFile(file_);
  }
  fileAdd_ = 0;
  file_ = 0;
}

void TRmf::Close(int freeBuffers) {
  // Saving comes first, while the handles, the change marks and the block table are still there.
  if (Writable()) Save(0);
  ClearBuffer();
  // The next file this object opens starts with no decoded blocks.
  if (decodedKept_.exchange(false)) decoded_blocks::Forget(decodedOwner_);
  decodedOwner_ = decoded_blocks::NewOwner();
  cache_.reset();
  tif_.reset();
  if (freeBuffers) FreeBuffer();
  const RmfServerAccess& server = RmfServer();
  if (alias_ != 0) {
    if (level_ == 0 && alias_ != -1 && link_ && server.closeRmf && server.linkIsUp && server.linkIsUp(link_, 0, 0))
      server.closeRmf(link_, alias_);
    // alias_ becomes 0 here, which CloseHandles takes for a local file. The marker must be cleared
    // first or it would be passed to CloseFile.
    file_ = 0;
    fileAdd_ = 0;
    alias_ = 0;
    link_ = 0;
  }
  if (wcs_) {
    if (server.wcsClose) server.wcsClose(wcs_);
    wcs_ = 0;
  }
  if (sqlite_) {
    if (server.sqliteDelete) server.sqliteDelete(sqlite_);
    sqlite_ = 0;
  }
  CloseHandles();
  if (counted_) {
    --gOpenFiles;
    counted_ = false;
  }
  names_.clear();
  namesRead_ = false;
  isCreate_ = isBlockDesc_ = isBlockFlags_ = isBorder_ = isPalette_ = isTopDiapason_ = isHeader_ = isAddition_ =
      isMask_ = 0;
  // A caller that wants to report why it closes must keep the code and set it again after Close.
  error_ = 0;
  headerOffset_ = 0;
  big_ = 0;
  name_.clear();
  border_.Free();
  mask_.Free();
  // Swapping with an empty vector gives the memory back, which clear() need not do. After Close(0)
  // the tables stay for the reopening.
  if (freeBuffers) {
    std::vector<RMFBLOCKDESC>().swap(blockDesc_);
    std::vector<int8_t>().swap(blockFlags_);
  }
}

// ---- Changes made by others ------------------------------------------------------------

void TRmf::RefreshUpdateTime() {
  FileInfo info;
  if (file_ && alias_ == 0 && FileInfoOf(file_, &info)) updateTime_ = SystemTimeOfNs(info.writeTimeNs);
}

int TRmf::GetSystemTime(SYSTEMTIME& time) {
  if (!file_) return Fail(kRmfErrorOpen);
  if (alias_ != 0) {
    const RmfServerAccess& server = RmfServer();
    if (!link_ || !server.updateTime) return 0;
    return server.updateTime(link_, &alias_, &time, name_.c_str());
  }
  FileInfo info;
  if (!FileInfoOf(file_, &info)) return Fail(kRmfErrorOpen);
  time = SystemTimeOfNs(info.writeTimeNs);
  return 1;
}

// Answers 1 when the data changed, 0 when it did not or could not be checked, and passes on -2
// from the time query. The priority lock is taken first, so each way out has to release it.
int TRmf::AdjustData(int wait) {
  LockAdjustPriority();
  // Another user keeps adjustment hidden: look 33 times, 30 ms apart, and
  // answer "not changed" when it is still hidden.
  if (!WaitReaders(kAdjustPolls)) {
    UnLockAdjustPriority();
    return 0;
  }
  int result = 0;
  const RmfServerAccess& server = RmfServer();
  if (alias_ != 0) {
    // The link is looked up again by name, since it can differ from the one stored at opening.
    intptr_t link = server.linkByAlias ? server.linkByAlias(name_.c_str(), 1) : 0;
    if (link) {
      link_ = link;
      if (wait && !(server.linkIsUp && server.linkIsUp(link, 1, 1))) {
        UnLockAdjustPriority();
        return 0;
      }
      if (next_) next_->AdjustData(0);
      if (IsRmfSleep()) {
        UnLockAdjustPriority();
        return 1;
      }
    }
  }
  // Without wait, or while no update time is known (year 0), no times are compared. updateTime_ is
  // not moved here, so a change keeps being reported until the file is reopened or the time is
  // refreshed.
  if (wait && updateTime_.wYear != 0) {
    SYSTEMTIME now{};
    int r = GetSystemTime(now);
    if (r == -2) {
      result = -2;
    } else if (r && !SameClock(now, updateTime_)) {
      result = 1;
    }
  }
  UnLockAdjustPriority();
  return result;
}

// ---- Disk space and sizes ------------------------------------------------------------

double TRmf::CalculationFileLength(int width, int height, int bits) {
  // The sum is in double so that large images do not overflow. An image of 1000 x 1000 at 8 bits
  // has 4 x 4 blocks and needs 1000000 + 8 x 16 + 1344 = 1001472 bytes.
  int32_t rows = 0, columns = 0;
  if (width < 1 || height < 1 || !RmfDefaultBlock(bits, &rows, &columns)) {
    error_ = kRmfErrorFormat;
    return 0;
  }
  double w = width;
  // Below 8 bits the width is rounded up to a multiple of 8, which is never less than the rounding
  // done at creation.
  if (bits < 8) w = std::ceil(w / 8) * 8;
  double blocks = std::ceil(w / columns) * std::ceil(double(height) / rows);
  return w * height * bits / 8 + 8 * blocks + 1344;
}

int TRmf::DiskFreeSpace(const char16_t* path) {
  if (!path) return 0;
  double need = CalculationFileLength(h_.Width, h_.Height, h_.ElementSize);
  uint64_t available = 0, free = 0;
  // When the free space cannot be found out, the answer is yes, so the query alone does not block
  // the work. The prefix kst:: is needed because the method hides the free function of the same
  // name.
  if (!kst::DiskFreeSpace(path, &available, &free)) return 1;
  if (available == 0) return 0;
  return need <= double(available) ? 1 : 0;
}

int TRmf::DiskFreeSpace(const char* path) {
  if (!path) return 0;
  return CheckDiskFreeSpaceEx(path, CalculationFileLength(h_.Width, h_.Height, h_.ElementSize));
}

// ---- SQLite-backed matrices --------------------------------------------------------------

int TRmf::CreateSQLiteDuplicateConnect(intptr_t parentConnection) {
  const RmfServerAccess& server = RmfServer();
  // A zoom of 0 stands for no connection or no answer and ends the call. Otherwise the new
  // connection is made two steps below the parent's zoom, 10 for 12, with this level's own block
  // size.
  int zoom = parentConnection && server.sqliteZoom ? server.sqliteZoom(parentConnection) : 0;
  if (!zoom) return Fail(kRmfErrorOpen);
  std::u16string store = name_;
  size_t slash = store.find_last_of(u"\\/");
  size_t dot = store.find_last_of(u'.');
  if (dot != std::u16string::npos && (slash == std::u16string::npos || dot > slash)) store.resize(dot);
  store += u'.';
  store += AnsiToUtf16(std::string_view(add_.SourceExtension, strnlen(add_.SourceExtension, 6)));
  sqlite_ = server.sqliteConnect ? server.sqliteConnect(store.c_str(), zoom - 2, h_.BlockWidth, h_.BlockHeight) : 0;
  if (!sqlite_) return Fail(kRmfErrorOpen);
  return 1;
}

int TRmf::WriteSQLiteBlockDesc() {
  // The table must already have its full size. The lengths assume 2 bytes per element, so a block
  // of 256 x 256 gets 131072, and blocks at the right and bottom edges take their own size.
  // Offsets are not changed.
  if (blockDesc_.size() < size_t(BlockCount())) return Fail(kRmfErrorArguments);
  for (int r = 0; r < h_.BlockStringCount; ++r)
    for (int c = 0; c < h_.BlockColumnCount; ++c)
      blockDesc_[size_t(r) * size_t(h_.BlockColumnCount) + size_t(c)].Length =
          uint32_t(CurrentBlockWidth(c)) * uint32_t(CurrentBlockHeight(r)) * 2;
  // Marked before the call because the writers skip a section that has nothing to write.
  isBlockDesc_ = 1;
  return WriteBlockDesc();
}

}  // namespace kst
