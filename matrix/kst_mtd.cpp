// The point matrix file: creation with its point-block and code tables,
// opening with their checks, the pool of block buffers, putting points and
// the field accessors.
#include "matrix/kst_mtd.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "raster/kst_rmf_format.h"

namespace kst {

namespace {
// Tested with IsRmfLocal() before a point, a block or a table is written; without both the write
// is refused.
constexpr uint32_t kWriteAccess = 0x40000000u;
constexpr int kNoFile = kRmfErrorOpen;
constexpr int kWriteFault = kRmfErrorWrite;
// 15 below the largest int, so the ++counter_ in Touch cannot overflow when the counter is reset
// on reaching this value.
constexpr int kStampLimit = 0x7FFFFFF0;

// Millimetres of a plane offset or height, rounded half up (offsets are
// never negative; heights below the base round as those above it); false
// for values that are not numbers or do not fit 32 bits.
bool Millimetres(double value, int32_t& out) {
  // floor(v + 0.5) sends halves upward on both sides of zero: 2.5 gives 3 and -2.5 gives -2.
  const double v = std::floor(value + 0.5);
  // The test is negated so that NaN, for which both comparisons are false, is refused too. It must
  // come before the cast, because converting a double outside the int32_t range is undefined.
  if (!(v > -2147483648.0 && v < 2147483648.0)) return false;
  out = int32_t(v);
  return true;
}
}  // namespace

bool MtdBlockGrid(int height, int width, int blockHeight, int& rows, int& columns) {
  rows = columns = 0;
  const int side = blockHeight / 8;
  if (side < 1 || height < 1 || width < 1) return false;
  // Rounds up, in 64 bits so that height + side - 1 cannot overflow. A height of 1000 with
  // blockHeight 256 gives side 32 and (1000 + 31) / 32 = 32 rows, the last of them only partly
  // covered by the matrix.
  rows = int((int64_t(height) + side - 1) / side);
  columns = int((int64_t(width) + side - 1) / side);
  return true;
}

int MtdRecordSize(int format) { return format == 0 ? 16 : format == 1 ? 24 : 0; }

TMtd::TMtd() {
  PowerFactorsOne();
  RangeInMillimetres();
}

TMtd::~TMtd() { Close(); }

// ---- fields ----

int TMtd::RecordSize() {
  const MTLLAYERHEADER* h = LayerHeader();
  if (!h) return Error(kMtlErrorMemory), 16;
  return MtdRecordSize(h->PointFormat);
}

int32_t TMtd::CodeCount() { return Header() ? Header()->CodeCount : 0; }
int32_t TMtd::CodeCount(int32_t v) {
  MTLLAYERHEADER* h = Header();
  if (!h) return 0;
  // The code count and the point format live in the layer header, not in the addition like the
  // other table fields, so their setters flag the layer section as changed.
  IsLayerDesc(1);
  return h->CodeCount = v;
}
int32_t TMtd::PointFormat() { return Header() ? Header()->PointFormat : 0; }
int32_t TMtd::PointFormat(int32_t v) {
  MTLLAYERHEADER* h = Header();
  if (!h) return 0;
  IsLayerDesc(1);
  return h->PointFormat = v;
}

MTDBLOCKDESC* TMtd::Block(int index) {
  // The index is held against both the grid and the table, because the table's size follows its
  // byte length and may differ from rows * columns. Null comes without an error code; callers set
  // one where they need it.
  if (index < 0 || index >= BlockMtdCount() || size_t(index) >= blocks_.size()) return nullptr;
  return &blocks_[size_t(index)];
}

MTDCODEDESC* TMtd::Code(int i) {
  if (codes_.empty() || !LayerHeader()) return Error(kMtlErrorMemory), nullptr;
  if (i < 0 || i >= LayerHeader()->CodeCount || size_t(i) >= codes_.size()) return Error(kMtlErrorFormat), nullptr;
  return &codes_[size_t(i)];
}

uint32_t TMtd::CodeColor(int i) {
  const MTDCODEDESC* c = Code(i);
  return c ? c->CodeColor : 0;
}
uint32_t TMtd::CodeColor(int i, uint32_t colour) {
  MTDCODEDESC* c = Code(i);
  if (!c) return 0;
  codesChanged_ = 1;
  return c->CodeColor = colour;
}
int32_t TMtd::CodePointCount(int i) {
  const MTDCODEDESC* c = Code(i);
  return c ? c->CodePointCount : 0;
}
int32_t TMtd::CodePointCount(int i, int32_t count) {
  MTDCODEDESC* c = Code(i);
  if (!c) return 0;
  codesChanged_ = 1;
  return c->CodePointCount = count;
}
int32_t TMtd::CodeFlag(int i) {
  const MTDCODEDESC* c = Code(i);
  return c ? c->CodeFlag : 0;
}
int32_t TMtd::CodeFlag(int i, int32_t flag) {
  MTDCODEDESC* c = Code(i);
  if (!c) return 0;
  codesChanged_ = 1;
  return c->CodeFlag = flag;
}
const char* TMtd::CodeName(int i) {
  const MTDCODEDESC* c = Code(i);
  return c ? c->CodeName : nullptr;
}
const char* TMtd::CodeName(int i, const char* name) {
  if (!name) return Error(kMtlErrorArguments), nullptr;
  MTDCODEDESC* c = Code(i);
  if (!c) return nullptr;
  // Clears the whole field first, so a shorter name leaves no tail of the previous one behind.
  std::memset(c->CodeName, 0, sizeof c->CodeName);
  std::memcpy(c->CodeName, name, strnlen(name, sizeof c->CodeName));
  codesChanged_ = 1;
  return c->CodeName;
}

int TMtd::SetNonZeroBlockMtdCount() {
  // The result is a snapshot: putting points does not update nonZero_, so count again before
  // relying on NonZeroBlockMtdCount().
  nonZero_ = 0;
  for (const MTDBLOCKDESC& b : blocks_)
    if (b.MtdBlockPointCount != 0) ++nonZero_;
  return nonZero_;
}

// ---- tables ----

int TMtd::AllocateBlockDescAdd(int bytes) {
  if (bytes <= 0) return 0;
  try {
    // Rounds the byte length up to whole entries, so that a later read of that many bytes fits: 20
    // bytes give (20 + 15) / 16 = 2 entries. The entries start zeroed, which means no storage, no
    // points and capacity 0.
    blocks_.assign((size_t(bytes) + sizeof(MTDBLOCKDESC) - 1) / sizeof(MTDBLOCKDESC), MTDBLOCKDESC{});
  } catch (const std::bad_alloc&) {
    blocks_.clear();
    return Error(kMtlErrorMemory), 0;
  }
  return 1;
}

int TMtd::AllocateCodeDesc(int bytes) {
  if (bytes <= 0) return 0;
  try {
    codes_.assign((size_t(bytes) + sizeof(MTDCODEDESC) - 1) / sizeof(MTDCODEDESC), MTDCODEDESC{});
  } catch (const std::bad_alloc&) {
    codes_.clear();
    return Error(kMtlErrorMemory), 0;
  }
  return 1;
}

void TMtd::FreeCodeDesc() {
  codes_.clear();
  codes_.shrink_to_fit();
  // Dropping the flag discards unsaved edits of the code table, so a caller who wants them must
  // write the table first, as Close does through Save.
  codesChanged_ = 0;
}

void TMtd::FreeBlockDescAdd() {
  blocks_.clear();
  blocks_.shrink_to_fit();
  blocksChanged_ = 0;
  nonZero_ = 0;
}

int TMtd::ReadBlockDescAdd() {
  const uint32_t offset = BlockDescAddOffset();
  const int32_t length = BlockDescAddLength();
  // The signed cast refuses a zero offset and also offsets from 0x80000000 upward.
  if (int32_t(offset) <= 0 || length <= 0) return Error(kMtlErrorFormat), 0;
  // A table longer than the file is no table: nothing is allocated for it.
  if (int64_t(length) > LongFileLength()) return Error(kMtlErrorFormat), 0;
  // A table in memory that is already large enough is reused; otherwise it is allocated anew,
  // zeroed, before the read.
  if (blocks_.size() * sizeof(MTDBLOCKDESC) < size_t(length) && !AllocateBlockDescAdd(length)) return 0;
  if (ReadFile(offset, blocks_.data(), length, 0) != length) return Error(kMtlErrorRead), 0;
  Error(0);
  return 1;
}

int TMtd::ReadCodeDesc() {
  const uint32_t offset = CodeDescOffset();
  const int32_t length = CodeDescLength();
  if (int32_t(offset) <= 0 || length <= 0) return Error(kMtlErrorFormat), 0;
  if (int64_t(length) > LongFileLength()) return Error(kMtlErrorFormat), 0;
  if (codes_.size() * sizeof(MTDCODEDESC) < size_t(length) && !AllocateCodeDesc(length)) return 0;
  if (ReadFile(offset, codes_.data(), length, 0) != length) return Error(kMtlErrorRead), 0;
  Error(0);
  return 1;
}

int TMtd::WriteTable(uint32_t offset, int32_t length, const void* data) {
  // A file that may not be written, or a table without a place, gives 0 with the code cleared.
  // Callers that must report a failure therefore supply a code of their own.
  if (!IsRmfLocal() || !(AccessMode() & kWriteAccess) || offset == 0 || length == 0) return Error(0), 0;
  // Tables lie behind the header.
  const bool units = GetHeader()->OffsetFactor != 0;
  // With an offset factor the offset counts units instead of bytes, so the two cases have
  // different lower limits: 2 units or 320 bytes.
  if (units ? int32_t(offset) < 2 : offset <= 319) return Error(kMtlErrorFormat), 0;
  if (length < 0 || WriteFile(offset, data, length) != length) return Error(kWriteFault), 0;
  return 1;
}

int TMtd::WriteBlockDescAdd() {
  if (!IsActive() || blocks_.empty()) return Error(kNoFile), 0;
  // The length comes from the addition and can be set apart from the table, so it is checked here;
  // a longer one would make the write read past the end of blocks_. The max keeps a negative
  // length from becoming a huge size_t; WriteTable then refuses it.
  if (size_t(std::max(BlockDescAddLength(), 0)) > blocks_.size() * sizeof(MTDBLOCKDESC))
    return Error(kMtlErrorFormat), 0;
  if (!WriteTable(BlockDescAddOffset(), BlockDescAddLength(), blocks_.data())) return 0;
  blocksChanged_ = 0;
  int64_t sum = 0;
  for (const MTDBLOCKDESC& b : blocks_) sum += b.MtdBlockPointCount;
  // The total is derived again from the table at every write, summed in 64 bits and capped: two
  // blocks of 2000000000 points store 2147483647. The setter flags the addition as changed, so
  // this has to run before TMtl::Save.
  PointCount(int32_t(std::min<int64_t>(sum, INT32_MAX)));
  Error(0);
  return 1;
}

int TMtd::WriteCodeDesc() {
  if (!IsActive() || codes_.empty()) return Error(kNoFile), 0;
  if (size_t(std::max(CodeDescLength(), 0)) > codes_.size() * sizeof(MTDCODEDESC)) return Error(kMtlErrorFormat), 0;
  if (!WriteTable(CodeDescOffset(), CodeDescLength(), codes_.data())) return 0;
  codesChanged_ = 0;
  Error(0);
  return 1;
}

// ---- the pool ----

int TMtd::AllocateBufferMtd(int k) {
  // The old pool is dropped without writing it, so changed blocks must be saved before this call.
  FreeBufferMtd();
  if (k <= 0) return 0;
  // The buffer size is fixed here from the point format and MaxBlockPointCount, so both must be
  // set before the pool is made. 24-byte records and 1000 points give 24000 bytes per slot; the
  // limit of 256 MB allows 16777216 points of 16 bytes.
  const int64_t bytes = int64_t(RecordSize()) * std::max(MaxBlockPointCount(), 0);
  if (bytes > kMaxBufferBytes) return Error(kMtlErrorFormat), 0;
  bufferBytes_ = bytes;
  try {
    // Buffers are made when a slot is first used, so a large point limit
    // costs memory only for the blocks actually paged in.
    slots_.resize(size_t(std::min(k, kSlots)));
  } catch (const std::bad_alloc&) {
    slots_.clear();
    return Error(kMtlErrorMemory), 0;
  }
  ClearBufferMtd();
  return int(slots_.size());
}

// Makes the slots free but keeps their buffers for reuse. The changed flags go as well, so unsaved
// points in the pool are lost.
void TMtd::ClearBufferMtd() {
  for (Slot& s : slots_) {
    s.index = -1;
    s.row = s.column = 0;
    s.changed = 0;
    s.stamp = 0;
  }
  current_ = 0;
  counter_ = 0;
}

void TMtd::FreeBufferMtd() {
  slots_.clear();
  slots_.shrink_to_fit();
  bufferBytes_ = 0;
  current_ = 0;
  counter_ = 0;
}

int TMtd::SaveBufferMtd() {
  int result = 1;
  // Goes on after a failed block, so that one bad write does not keep the others out of the file.
  // The failed slot keeps its changed flag and is tried again at the next save.
  for (size_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].changed && !WriteBlockMtdByIndex(int(i))) result = 0;
  return result;
}

// Gives the slot's buffer, allocating it at first use. A new buffer is not initialised: the caller
// must zero it or read a block into it. Null without a code means the buffer size is 0.
char* TMtd::SlotBuffer(int slot) {
  Slot& s = slots_[size_t(slot)];
  if (!s.buffer && bufferBytes_ > 0) {
    s.buffer.reset(new (std::nothrow) char[size_t(bufferBytes_)]);
    if (!s.buffer) return Error(kMtlErrorMemory), nullptr;
  }
  return s.buffer.get();
}

int TMtd::BufferBlockMtdInit(int slot) {
  if (slot < 0 || size_t(slot) >= slots_.size()) return 0;
  char* b = SlotBuffer(slot);
  if (!b) return 0;
  // The whole capacity of a block is written to the file, not just its points, so bytes left from
  // the slot's previous block would otherwise be stored with it.
  std::memset(b, 0, size_t(bufferBytes_));
  return 1;
}

void TMtd::Touch(int slot) {
  // When the counter reaches its limit all stamps restart from 0. The order of use among the other
  // slots is then forgotten until they are touched again, which affects the choice of the slot to
  // reuse but not the data.
  if (counter_ >= kStampLimit) {
    for (Slot& s : slots_) s.stamp = 0;
    counter_ = 0;
  }
  slots_[size_t(slot)].stamp = ++counter_;
  current_ = slot;
}

int TMtd::FindSlotMtd(int index) const {
  // A free slot holds -1, so callers must pass a real block index; -1 would match the first free
  // slot.
  for (size_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].index == index) return int(i);
  return -1;
}

int TMtd::VictimSlotMtd() {
  // Slots not used yet have stamp 0 and so are taken before used ones; on equal stamps the lowest
  // number wins. Stamps 5, 0, 3, 0 give slot 1. The pool must not be empty; both callers check
  // that first.
  int best = 0;
  for (size_t i = 1; i < slots_.size(); ++i)
    if (slots_[i].stamp < slots_[size_t(best)].stamp) best = int(i);
  // Changed points leave memory only after they have reached the file. When the write fails the
  // slot stays as it was and the caller gives up its own block instead.
  if (slots_[size_t(best)].changed && !WriteBlockMtdByIndex(best)) return -1;
  return best;
}

// ---- blocks ----

int TMtd::MtdBlockPointCount(int row, int column) {
  if (!InBlockGrid(row, column)) return 0;
  const MTDBLOCKDESC* b = Block(row * BlockMtdColumnCount() + column);
  // A count that contradicts the limits reads as an empty block, so loops over the points do not
  // run past the pool buffer.
  if (!b || b->MtdBlockPointCount < 0 || b->MtdBlockPointCount > MaxBlockPointCount()) return 0;
  return b->MtdBlockPointCount;
}

int TMtd::CurrentBlockMtdSize(int row, int column) {
  if (!InBlockGrid(row, column)) return 0;
  const MTDBLOCKDESC* b = Block(row * BlockMtdColumnCount() + column);
  if (!b || b->BlockMtdCapacity <= 0) return 0;
  // A capacity beyond the pool buffer (set through the table) is no size.
  const int64_t size = int64_t(RecordSize()) * b->BlockMtdCapacity;
  return size > bufferBytes_ && !slots_.empty() ? 0 : int(std::min<int64_t>(size, INT32_MAX));
}

int TMtd::BlockMtdMaxSize() { return int(std::min<int64_t>(int64_t(RecordSize()) * MaxBlockPointCount(), INT32_MAX)); }

uint32_t TMtd::GetBlockMtdOffset(int index) {
  const MTDBLOCKDESC* b = Block(index);
  if (!b) return Error(kMtlErrorFormat), 0;
  return b->BlockMtdOffset;
}

uint32_t TMtd::SetBlockMtdOffset(int index, uint32_t offset) {
  MTDBLOCKDESC* b = Block(index);
  if (!b) return Error(kMtlErrorFormat), 0;
  IsBlockDesc(1);
  IsHeader(1);
  // Without this flag Save(0) would skip the table and the new offset would stay in memory.
  blocksChanged_ = 1;
  return b->BlockMtdOffset = offset;
}

// Looks in the pool first and reads the file on a miss. The pointer belongs to the pool: paging in
// another block may reuse the same buffer, so do not keep it across calls for other blocks.
char* TMtd::GetBlockMtdAddress(int row, int column) {
  if (!InBlockGrid(row, column)) return Error(kMtlErrorArguments), nullptr;
  const int slot = FindSlotMtd(row * BlockMtdColumnCount() + column);
  if (slot < 0) return ReadBlockMtd(row, column);
  // The current slot already has the newest stamp, so repeated access to one block does not use up
  // the counter.
  if (slot != current_) Touch(slot);
  return slots_[size_t(slot)].buffer.get();
}

// Does not look in the pool itself. GetBlockMtdAddress calls it after its search has failed, which
// keeps a block from being held in two slots with different contents.
char* TMtd::ReadBlockMtd(int row, int column) {
  if (!InBlockGrid(row, column)) return Error(kMtlErrorArguments), nullptr;
  const int index = row * BlockMtdColumnCount() + column;
  const MTDBLOCKDESC* b = Block(index);
  if (!b || slots_.empty()) return nullptr;
  const int size = CurrentBlockMtdSize(row, column);
  // A block without storage or capacity is not an error here: the null tells
  // GetBlockMtdAddressAndCreate that it may start an empty one.
  if (b->BlockMtdOffset == 0 || size < 1) return nullptr;
  const uint32_t offset = b->BlockMtdOffset;
  const int slot = VictimSlotMtd();
  if (slot < 0) return nullptr;
  Slot& s = slots_[size_t(slot)];
  char* buffer = SlotBuffer(slot);
  if (!buffer) return nullptr;
  // The slot is released before the read because a short read may already have overwritten the
  // buffer. Under its old index the damaged contents would later be found as a valid block.
  s.index = -1;
  s.changed = 0;
  if (ReadFile(offset, buffer, size, 0) != size) return Error(kMtlErrorRead), nullptr;
  s.index = index;
  s.row = row;
  s.column = column;
  Touch(slot);
  return buffer;
}

char* TMtd::GetBlockMtdAddressAndCreate(int row, int column) {
  // Null here can mean no storage yet, a failed read or a bad position; the checks below let just
  // the first case go on to a new block.
  if (char* found = GetBlockMtdAddress(row, column)) return found;
  if (!InBlockGrid(row, column) || slots_.empty()) return nullptr;
  if (!IsRmfLocal() || !(AccessMode() & kWriteAccess)) return Error(kWriteFault), nullptr;
  const int index = row * BlockMtdColumnCount() + column;
  // A stored block that could not be read is never replaced by an empty
  // one: its points would be overwritten at the next write-back.
  const MTDBLOCKDESC* b = Block(index);
  if (!b || (b->BlockMtdOffset != 0 && CurrentBlockMtdSize(row, column) > 0)) return nullptr;
  const int slot = VictimSlotMtd();
  if (slot < 0) return nullptr;
  if (!BufferBlockMtdInit(slot)) return nullptr;
  Slot& s = slots_[size_t(slot)];
  s.index = index;
  s.row = row;
  s.column = column;
  // A new block exists only in the pool. The flag makes SaveBufferMtd or the reuse of the slot
  // write it, and that first write gives it its place in the file.
  s.changed = 1;
  Touch(slot);
  return s.buffer.get();
}

int TMtd::WriteBlockMtd(int row, int column, const char* data, int bytes) {
  if (!data || bytes <= 0 || !InBlockGrid(row, column)) return Error(kMtlErrorArguments), 0;
  if (int64_t(bytes) > int64_t(RecordSize()) * MaxBlockPointCount()) return Error(kMtlErrorArguments), 0;
  if (!IsActive()) return Error(kNoFile), 0;
  if (!IsRmfLocal() || !(AccessMode() & kWriteAccess)) return Error(0), 0;
  MTDBLOCKDESC* b = Block(row * BlockMtdColumnCount() + column);
  if (!b) return Error(kMtlErrorFormat), 0;
  const bool atEnd = b->BlockMtdOffset == 0;
  // Offset 0 means the block has not been stored yet, so it goes to the end of the file, measured
  // in the container's offset units.
  const uint32_t place = atEnd ? FactorFileLength() : b->BlockMtdOffset;
  const int64_t storage = int64_t(RecordSize()) * (atEnd ? MaxBlockPointCount() : b->BlockMtdCapacity);
  // Cuts the write to the block's storage so that it cannot run into what follows in the file.
  // With 16-byte records and capacity 10, 400 bytes given to a stored block write 160, and 160 is
  // returned.
  const int n = int(std::min<int64_t>(bytes, std::max<int64_t>(storage, 0)));
  if (n <= 0) return Error(kMtlErrorArguments), 0;
  if (WriteFile(place, data, n) != n) return Error(kWriteFault), 0;
  // The offset changes only after the write has succeeded, so a failed write leaves a new block
  // without storage instead of pointing at missing data.
  if (b->BlockMtdOffset != place) {
    b->BlockMtdOffset = place;
    // The new place must reach the file with the table.
    blocksChanged_ = 1;
  }
  IsBlockDesc(1);
  IsHeader(1);
  Error(0);
  return n;
}

int TMtd::WriteBlockMtdByIndex(int slot) {
  if (slot < 0 || size_t(slot) >= slots_.size()) return 0;
  Slot& s = slots_[size_t(slot)];
  // A free slot has index -1, for which Block gives null, so it is not written.
  if (!s.buffer || !Block(s.index)) return 0;
  // Writes the full capacity, which reserves room in the file for points added later.
  const int64_t n = int64_t(RecordSize()) * Block(s.index)->BlockMtdCapacity;
  if (n <= 0 || n > bufferBytes_) return 0;
  if (!WriteBlockMtd(s.row, s.column, s.buffer.get(), int(n))) return 0;
  s.changed = 0;
  return 1;
}

// ---- points ----

bool TMtd::EncodePoint(double x, double y, double z, int32_t out[3]) {
  // The plane values are offsets from the corner, and the height is taken from a base that is
  // already in thousandths: z = 125.3 with Minimum 100000 is stored as 25300. GetMtdDot reverses
  // this as 25.3 + 100.
  return Millimetres((x - LocationX()) * 1000.0, out[0]) && Millimetres((y - LocationY()) * 1000.0, out[1]) &&
         Millimetres(z * 1000.0 - Minimum(), out[2]);
}

int TMtd::PlaceOfPoint(double x, double y, int& row, int& column) {
  const double north = LocationX() + Height() * MeterInElementX();
  const double east = LocationY() + Width() * MeterInElementY();
  // X runs north and Y runs east. The negated test refuses NaN as well, since its comparisons are
  // false.
  if (!(x >= LocationX() && x <= north && y >= LocationY() && y <= east)) return Error(kMtlErrorFormat), 0;
  const double d = BlockMtdSideMeter();
  if (!(d > 0)) return Error(kMtlErrorFormat), 0;
  // Rows are counted from the northern edge down. With the north at 96, the south at 0 and blocks
  // of 32 m, x = 60 gives 36 / 32 = 1.125, row 1.
  const double r = (north - x) / d, c = (y - LocationY()) / d;
  // A point exactly on the southern edge would compute one row too many (96 / 32 = 3 with rows 0
  // to 2), so it is put into the last row. The min keeps the conversion to int within range.
  row = x == LocationX() ? BlockMtdStringCount() - 1 : int(std::min(r, double(INT32_MAX)));
  column = y == east ? BlockMtdColumnCount() - 1 : int(std::min(c, double(INT32_MAX)));
  return 1;
}

int TMtd::PutPlaneMtdDot(const XYZC* point) {
  if (!point) return 0;
  if (!IsActive()) return Error(kNoFile), 0;
  int row = 0, column = 0;
  if (!PlaceOfPoint(point->X, point->Y, row, column)) return 0;
  return PutMtdDot(row, column, point);
}

int TMtd::PutPlaneMtdDotLas(const XYZCLAS* point) {
  if (!point) return 0;
  if (!IsActive()) return Error(kNoFile), 0;
  int row = 0, column = 0;
  if (!PlaceOfPoint(point->X, point->Y, row, column)) return 0;
  return PutMtdDotLas(row, column, point);
}

int TMtd::PutMtdDot(int row, int column, const XYZC* point) {
  if (!point) return 0;
  if (!IsActive()) return Error(kNoFile), 0;
  if (!IsRmfLocal() || !(AccessMode() & kWriteAccess)) return Error(kWriteFault), 0;
  const int index = row * BlockMtdColumnCount() + column;
  MTDBLOCKDESC* b = InBlockGrid(row, column) ? Block(index) : nullptr;
  if (!b) return Error(kMtlErrorFormat), 0;
  // Capacity is the room reserved in the file, so a full block takes no more points even if the
  // pool buffer is larger.
  if (b->MtdBlockPointCount >= b->BlockMtdCapacity || b->MtdBlockPointCount < 0) return 0;
  const MTLLAYERHEADER* h = LayerHeader();
  if (h && h->PointFormat != 0) return 0;
  if (int64_t(16) * (b->MtdBlockPointCount + 1) > bufferBytes_) return Error(kMtlErrorFormat), 0;
  int32_t mm[3];
  // Encoded before a buffer is asked for, so a refused point neither pages anything in nor starts
  // an empty block.
  if (!EncodePoint(point->X, point->Y, point->Z, mm)) return Error(kMtlErrorArguments), 0;
  // Points usually arrive in runs for one block; when that block is already in the current slot
  // the pool search is skipped.
  char* buffer = slots_.empty() || slots_[size_t(current_)].index != index ? GetBlockMtdAddressAndCreate(row, column)
                                                                          : slots_[size_t(current_)].buffer.get();
  if (!buffer) return 0;
  // Without a layer section the point is still stored as a 16-byte record and 1 is returned, with
  // the code left in Error() as a notice.
  if (!h) Error(kMtlErrorMemory);
  const MTDPOINT record{mm[0], mm[1], mm[2], point->Code};
  std::memcpy(buffer + size_t(b->MtdBlockPointCount) * sizeof record, &record, sizeof record);
  ++b->MtdBlockPointCount;
  blocksChanged_ = 1;
  // The block is in the current slot on both paths: the shortcut has tested it, and
  // GetBlockMtdAddressAndCreate makes the slot it returns current. The buffer and the table need
  // separate flags because the count is kept in the table.
  slots_[size_t(current_)].changed = 1;
  return 1;
}

int TMtd::PutMtdDotLas(int row, int column, const XYZCLAS* point) {
  if (!point) return 0;
  if (!IsActive()) return Error(kNoFile), 0;
  if (!IsRmfLocal() || !(AccessMode() & kWriteAccess)) return Error(kWriteFault), 0;
  const int index = row * BlockMtdColumnCount() + column;
  MTDBLOCKDESC* b = InBlockGrid(row, column) ? Block(index) : nullptr;
  if (!b) return Error(kMtlErrorFormat), 0;
  if (b->MtdBlockPointCount >= b->BlockMtdCapacity || b->MtdBlockPointCount < 0) return 0;
  const MTLLAYERHEADER* h = LayerHeader();
  // Unlike the plain put, this one needs the layer section: without it the file cannot be known to
  // hold 24-byte records.
  if (!h) return Error(kMtlErrorMemory), 0;
  if (h->PointFormat != 1) return 0;
  if (int64_t(24) * (b->MtdBlockPointCount + 1) > bufferBytes_) return Error(kMtlErrorFormat), 0;
  int32_t mm[3];
  if (!EncodePoint(point->X, point->Y, point->Z, mm)) return Error(kMtlErrorArguments), 0;
  char* buffer = slots_.empty() || slots_[size_t(current_)].index != index ? GetBlockMtdAddressAndCreate(row, column)
                                                                          : slots_[size_t(current_)].buffer.get();
  if (!buffer) return 0;
  MTDPOINTLAS record{};
  record.X = mm[0];
  record.Y = mm[1];
  record.Z = mm[2];
  record.Code = point->Code;
  // The masks keep a value from spilling into its neighbours; higher bits are dropped. Return 1 of
  // 2 with class 5 and the rest 0 gives 1 + (2 << 3) + (5 << 8) = 1297.
  record.Attributes = (uint32_t(point->ReturnNumber) & 7u) | (uint32_t(point->NumberOfReturns) & 7u) << 3 |
                      (uint32_t(point->ScanDirection) & 1u) << 6 | (uint32_t(point->EdgeOfFlightLine) & 1u) << 7 |
                      (uint32_t(point->Classification) & 0xFFu) << 8 | (uint32_t(point->ScanAngle) & 0xFFu) << 16 |
                      (uint32_t(point->UserData) & 0xFFu) << 24;
  record.Value1 = uint16_t(point->Value1);
  record.Value2 = uint16_t(point->Value2);
  std::memcpy(buffer + size_t(b->MtdBlockPointCount) * sizeof record, &record, sizeof record);
  ++b->MtdBlockPointCount;
  blocksChanged_ = 1;
  slots_[size_t(current_)].changed = 1;
  return 1;
}

int TMtd::GetMtdDot(int row, int column, int i, XYZC* point) {
  if (!point) return Error(kMtlErrorArguments), 0;
  if (!IsActive()) return Error(kNoFile), 0;
  const int count = MtdBlockPointCount(row, column);
  if (i < 0 || i >= count) return Error(kMtlErrorArguments), 0;
  const int size = RecordSize();
  // Makes sure that the points counted lie within the block's bytes, so the copy below stays
  // inside the buffer.
  if (size == 0 || int64_t(size) * count > CurrentBlockMtdSize(row, column)) return Error(kMtlErrorFormat), 0;
  const char* block = GetBlockMtdAddress(row, column);
  if (!block) return 0;
  MTDPOINT p;
  // Both formats begin with the same four fields, so the 16-byte prefix is read with the file's
  // own record size as the step; plain reads thus work on laser files too.
  std::memcpy(&p, block + size_t(i) * size_t(size), sizeof p);
  point->X = p.X / 1000.0 + LocationX();
  point->Y = p.Y / 1000.0 + LocationY();
  point->Z = p.Z / 1000.0 + Minimum() / 1000.0;
  point->Code = p.Code;
  return 1;
}

int TMtd::GetMtdDotLas(int row, int column, int i, XYZCLAS* point) {
  if (!point) return Error(kMtlErrorArguments), 0;
  XYZC plain;
  // Checks the arguments and the index and pages the block in, so the second GetBlockMtdAddress
  // below finds it in the pool.
  if (!GetMtdDot(row, column, i, &plain)) return 0;
  if (RecordSize() != 24) return Error(kMtlErrorFormat), 0;
  MTDPOINTLAS p;
  std::memcpy(&p, GetBlockMtdAddress(row, column) + size_t(i) * sizeof p, sizeof p);
  point->X = plain.X;
  point->Y = plain.Y;
  point->Z = plain.Z;
  point->Code = plain.Code;
  point->ReturnNumber = int32_t(p.Attributes & 7u);
  point->NumberOfReturns = int32_t(p.Attributes >> 3 & 7u);
  point->ScanDirection = int32_t(p.Attributes >> 6 & 1u);
  point->EdgeOfFlightLine = int32_t(p.Attributes >> 7 & 1u);
  point->Classification = int32_t(p.Attributes >> 8 & 0xFFu);
  point->ScanAngle = int32_t(p.Attributes >> 16 & 0xFFu);
  point->UserData = int32_t(p.Attributes >> 24 & 0xFFu);
  point->Value1 = p.Value1;
  point->Value2 = p.Value2;
  return 1;
}

int TMtd::PutPlaneElementCode(double x, double y, int code) { return PutPlanePower(x, y, double(code), 1); }

int TMtd::GetPlaneElementCode(double x, double y) {
  double value = 0;
  // A failed read returns 0 as well, so the value alone does not tell it from a stored code of 0.
  if (!GetPlanePower(value, x, y, 1)) return 0;
  return int(value);
}

// ---- files ----

int TMtd::CreatePoints(const char16_t* name, BUILDMTL* build, int maxBlockPoints, const int* capacities,
                       const MTRPROJECTIONDATA* projection) {
  if (!name || !build) return Error(kMtlErrorArguments), 0;
  // Everything that can be refused is checked before a file exists.
  BUILDMTL probe = *build;
  int rows = 0, columns = 0;
  if (const int code = CheckBuildMtl(probe, rows, columns)) return Error(code), 0;
  const MTLBLOCKS down = MtlBlocks(rows, probe.BlockSide);
  int blockRows = 0, blockColumns = 0;
  if (!MtdBlockGrid(rows, columns, down.Side, blockRows, blockColumns)) return Error(kMtlErrorArguments), 0;
  const int64_t blocks = int64_t(blockRows) * blockColumns;
  // The table's byte length is stored in 32 bits, which allows at most 134217727 blocks of 16
  // bytes.
  if (blocks * int64_t(sizeof(MTDBLOCKDESC)) > INT32_MAX) return Error(kMtlErrorArguments), 0;
  const int format = build->PointFormat == 1 ? 1 : 0;
  int largest = maxBlockPoints;
  if (capacities) {
    // The caller's array must hold blockRows * blockColumns entries. Capacities 5, 0, 12 make the
    // limit 12, which sets the size of the pool buffers.
    largest = 0;
    for (int64_t i = 0; i < blocks; ++i) {
      if (capacities[i] < 0) return Error(kMtlErrorArguments), 0;
      largest = std::max(largest, capacities[i]);
    }
    if (largest == 0) return Error(kMtlErrorArguments), 0;
  }
  if (largest < 0 || int64_t(largest) * MtdRecordSize(format) > kMaxBufferBytes) return Error(kMtlErrorArguments), 0;
  const int codeCount = std::max(build->CodeCount, 1);
  // Keeps the code table's length well inside 32 bits: at most 8388607 entries of 128 bytes.
  if (int64_t(codeCount) * int64_t(sizeof(MTDCODEDESC)) > INT32_MAX / 2) return Error(kMtlErrorArguments), 0;

  // Only now is a matrix that was open before closed, so a call refused above leaves it open.
  Close();
  if (!TMtl::Create(name, build, projection)) {
    // The code is kept across Close, whose own saving and closing may change it.
    const int code = Error();
    Close();
    Error(code);
    return 0;
  }
  PowerFactorsOne();
  Label(kMtdLabel);
  IsHeader(1);
  // The base height of the point records.
  Minimum(0.0);
  BlockMtdStringCount(blockRows);
  BlockMtdColumnCount(blockColumns);
  BlockDescAddLength(int32_t(blocks * int32_t(sizeof(MTDBLOCKDESC))));
  const bool units = GetHeader()->OffsetFactor != 0;
  // With an offset factor the table goes to the end of the file, in units; otherwise it follows
  // the layer descriptions directly, in bytes.
  BlockDescAddOffset(units ? FactorFileLength() : LayerDescOffset() + LayerDescLength());
  const auto fail = [this](int code) {
    Close();
    Error(code);
    return 0;
  };
  if (!AllocateBlockDescAdd(BlockDescAddLength())) return fail(kMtlErrorMemory);
  // Capacities must be in the table before it is first written below.
  if (capacities)
    for (int64_t i = 0; i < blocks; ++i) blocks_[size_t(i)].BlockMtdCapacity = capacities[i];
  // A refused write may leave the code at 0; the fallback ensures that the caller sees a failure
  // code.
  if (!WriteBlockDescAdd()) return fail(Error() ? Error() : int(kWriteFault));
  MaxBlockPointCount(largest);
  CodeCount(codeCount);
  PointFormat(format);
  CodeDescLength(codeCount * int32_t(sizeof(MTDCODEDESC)));
  // In units the place is again the end of the file, so the block table must already be written;
  // otherwise both tables would get the same offset.
  CodeDescOffset(units ? FactorFileLength() : BlockDescAddOffset() + uint32_t(BlockDescAddLength()));
  if (!AllocateCodeDesc(CodeDescLength())) return fail(kMtlErrorMemory);
  if (!WriteCodeDesc()) return fail(Error() ? Error() : int(kWriteFault));
  // Comes after the format and the point limit are set, since they determine the buffer size.
  if (AllocateBufferMtd(kSlots) != kSlots) return fail(kMtlErrorMemory);
  IsAddition(1);
  IsLayerDesc(1);
  InitiationForMethod1();
  Error(0);
  return 1;
}

int TMtd::Create(const char16_t* name, BUILDMTL* build, int maxBlockPoints, const MTRPROJECTIONDATA* projection) {
  return CreatePoints(name, build, maxBlockPoints, nullptr, projection);
}

int TMtd::CreateByBlockPointCount(const char16_t* name, BUILDMTL* build, const int* capacities,
                                  const MTRPROJECTIONDATA* projection) {
  if (!capacities) return Error(kMtlErrorArguments), 0;
  return CreatePoints(name, build, 0, capacities, projection);
}

int TMtd::CheckTables() {
  int rows = 0, columns = 0;
  if (!MtdBlockGrid(Height(), Width(), BlockHeight(), rows, columns)) return kMtlErrorFormat;
  if (rows != BlockMtdStringCount() || columns != BlockMtdColumnCount()) return kMtlErrorFormat;
  const int64_t need = int64_t(rows) * columns * int64_t(sizeof(MTDBLOCKDESC));
  // The loop below reads rows * columns entries, and the table was allocated from its length, so a
  // shorter table must be refused first.
  if (need > BlockDescAddLength()) return kMtlErrorFormat;
  const int32_t max = MaxBlockPointCount();
  const int format = PointFormat() == 1 ? 1 : 0;
  if (max < 0 || int64_t(max) * MtdRecordSize(format) > kMaxBufferBytes) return kMtlErrorFormat;
  for (int64_t i = 0; i < int64_t(rows) * columns; ++i) {
    const MTDBLOCKDESC& b = blocks_[size_t(i)];
    // Together these give 0 <= count <= capacity <= max, so a negative capacity fails too and a
    // block passed here fits a pool buffer.
    if (b.MtdBlockPointCount < 0 || b.MtdBlockPointCount > b.BlockMtdCapacity || b.BlockMtdCapacity > max)
      return kMtlErrorFormat;
  }
  if (CodeCount() < 0 || int64_t(CodeCount()) * int64_t(sizeof(MTDCODEDESC)) > CodeDescLength())
    return kMtlErrorFormat;
  return 0;
}

int TMtd::Open(const char16_t* name, uint32_t mode) {
  Close();
  if (!TMtl::Open(name, mode)) return 0;
  PowerFactorsOne();
  // A refused file is closed without writing anything back.
  const auto refuse = [this](int code) {
    // Close saves a file open for writing, and the corrections to the code table and the format
    // below may already have set flags, so they are cleared before it is called.
    IsLayerDesc(0);
    IsAddition(0);
    IsHeader(0);
    blocksChanged_ = codesChanged_ = 0;
    FreeBufferMtd();
    Close();
    Error(code);
    return 0;
  };
  if (Label() != kMtdLabel) return refuse(kMtlErrorFormat);
  if (!ReadBlockDescAdd()) return refuse(Error() ? Error() : int(kMtlErrorFormat));
  // A file with no code table length is taken to have one entry; ReadCodeDesc still needs a valid
  // offset for it.
  if (CodeDescLength() < 1) {
    CodeCount(1);
    CodeDescLength(int32_t(sizeof(MTDCODEDESC)));
  }
  if (!ReadCodeDesc()) return refuse(Error() ? Error() : int(kMtlErrorFormat));
  // A format outside 0..1 reads as 0 (and is written back so).
  if (PointFormat() != 0 && PointFormat() != 1) PointFormat(0);
  // Runs after the format is corrected, because the record size it checks depends on the format.
  if (const int code = CheckTables()) return refuse(code);
  if (AllocateBufferMtd(kSlots) != kSlots) return refuse(Error() ? Error() : int(kMtlErrorMemory));
  InitiationForMethod1();
  Error(0);
  return 1;
}

int TMtd::Save(int force) {
  if (!IsActive() || !IsRmfLocal() || !(AccessMode() & kWriteAccess)) return 0;
  // The order matters: storing a new block sets its offset in the table, and writing the table
  // updates the point total in the addition, which is left to TMtl::Save. A failed step does not
  // stop the later ones but makes the result 0.
  int result = SaveBufferMtd();
  if ((force || blocksChanged_) && !blocks_.empty() && !WriteBlockDescAdd()) result = 0;
  if ((force || codesChanged_) && !codes_.empty() && !WriteCodeDesc()) result = 0;
  const int rest = TMtl::Save(force);
  return result ? rest : 0;
}

void TMtd::Close() {
  // Must come before anything is freed, since the pool and the tables hold the unsaved data. On a
  // closed matrix this is skipped, so Close may be called repeatedly, as Create, Open and the
  // destructor rely on.
  if (IsActive() && IsRmfLocal() && (AccessMode() & kWriteAccess)) Save(0);
  FreeBufferMtd();
  FreeCodeDesc();
  FreeBlockDescAdd();
  // Returns the height search to its starting values, so a radius or height from this file is not
  // carried over to the next.
  initialRadius_ = radius_ = -1.0;
  result_ = -111111.0;
  TMtl::Close();
}

}  // namespace kst
