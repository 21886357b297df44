// The vector table of a storage and the vector records of a map.
#include "vectormap/kst_vectorfile.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace kst {

namespace {

// Stores fixed-length records in a file behind a head and a table of u32 file positions, where a
// record's number is its index in the table and entry 0 means no record. Open or Create chooses
// the sheet; after that, one block of the table and one run of records are held in memory as
// windows. Changes are flagged and reach the file when a window moves on, on Save, or at once with
// write-through. A table that becomes too small grows in place, and records in its way are moved.
// The map's vector records at the end go through map_ instead.
constexpr uint64_t kPositionLimit = UINT32_MAX;  // file positions are stored as u32

// Rounds up to a multiple of step, which must not be 0: RoundUp(10, 4) is 13 / 4 * 4 = 12.
uint64_t RoundUp(uint64_t value, uint64_t step) { return (value + step - 1) / step * step; }

}  // namespace

TTableFile::TTableFile(TVectorFileIo* storage) : io_(storage) {}

// Saving may still write through io_, so the storage has to be alive when the table is destroyed.
TTableFile::~TTableFile() { Save(); }

// Saving comes first because ForgetWindows drops the change flags. The sheet and head stay, so
// later calls can allocate the buffers again and go on.
void TTableFile::Free() {
  Save();
  ForgetWindows();
  offsetBuffer_.reset();
  recordBuffer_.reset();
  recordBufferLength_ = 0;
}

// Drops the windows without writing them, so callers that need the changes must save beforehand.
// The buffers themselves are kept.
void TTableFile::ForgetWindows() {
  offsetLoaded_ = offsetChanged_ = 0;
  recordSize_ = 0;
  recordChanged_ = 0;
}

void TTableFile::Clear() {
  ForgetWindows();
  sheet_ = 0;
  headChanged_ = 0;
}

// ---- Head ----------------------------------------------------------------------

uint64_t TTableFile::TableEnd() const {
  // Widened to 64 bits before multiplying, so that a large capacity read from a file cannot wrap
  // and slip past CheckHead.
  return uint64_t(head_.TablePosition) + uint64_t(head_.TableCapacity) * 4;
}

// A FirstRecord of 0 means that the records begin directly behind the table.
uint64_t TTableFile::FirstRecordPosition() const {
  return head_.FirstRecord ? uint64_t(head_.FirstRecord) : TableEnd();
}

// This is also where the next new record goes: with the first record at 1000 and 3 records of 50
// bytes, it is 1150.
uint64_t TTableFile::RecordsEnd() const {
  return FirstRecordPosition() + uint64_t(head_.RecordCount) * head_.RecordLength;
}

uint32_t TTableFile::RecordBlockBytes() const { return head_.RecordLength * kTableWindowRecords; }

// A head that this table can work with; anything else would send reads and
// writes outside the table and record areas.
int TTableFile::CheckHead() const {
  const TABLEHEAD& h = head_;
  bool ok = h.Ident == kTableIdent && h.Version == kTableVersion && h.RecordLength >= 1 &&
            h.RecordLength <= uint32_t(kTableRecordLimit) && h.TableCapacity % kTableBlockEntries == 0;
  // Before the first table is built there is nowhere to list a record, so the count must be 0.
  if (ok && h.TableCapacity == 0) ok = h.RecordCount == 0;
  if (ok && h.TableCapacity != 0) {
    ok = h.TablePosition == sizeof(TABLEHEAD) && TableEnd() <= kPositionLimit &&
         (h.FirstRecord == 0 || h.FirstRecord >= TableEnd()) && RecordsEnd() <= kPositionLimit;
  }
  return ok ? 1 : 0;
}

// Replaces head_ and drops its change flag even if the check then fails, so pending head changes
// must be saved first. The comma in the returns reports the error and then yields 0.
int TTableFile::ReadHead() {
  TABLEHEAD head;
  if (io_->ReadVectBuffer(sheet_, 0, &head, sizeof head) != int(sizeof head)) return Error(60003), 0;
  head_ = head;
  headChanged_ = 0;
  if (!CheckHead()) return Error(60005), 0;
  return 1;
}

// Length becomes the largest of the head size, the table end, the record end and the present file
// length, so it does not fall below what the file already holds. It is capped at the u32 limit.
int TTableFile::WriteHead() {
  uint64_t end = std::max<uint64_t>(sizeof(TABLEHEAD), head_.TableCapacity ? TableEnd() : 0);
  if (head_.RecordCount) end = std::max(end, RecordsEnd());
  int64_t length = io_->GetVectFileLength(sheet_);
  if (length > 0) end = std::max(end, uint64_t(length));
  head_.Length = uint32_t(std::min(end, kPositionLimit));
  if (io_->WriteVectBuffer(sheet_, 0, &head_, sizeof head_) != int(sizeof head_)) return Error(60004), 0;
  headChanged_ = 0;
  return 1;
}

// ---- Opening -------------------------------------------------------------------

int TTableFile::Open(int sheet) {
  // The previous sheet's changes are written while sheet_ and head_ still describe it; Clear would
  // discard them.
  if (sheet_) Save();
  Clear();
  head_ = {};
  if (!io_ || sheet < 1 || !io_->OpenVectFile(sheet)) return Error(60006), 0;
  sheet_ = sheet;
  // A sheet with an unusable head is not left selected, so later calls see no open sheet instead
  // of working with wrong positions.
  if (!ReadHead()) {
    sheet_ = 0;
    head_ = {};
    return 0;
  }
  return 1;
}

int TTableFile::Create(int sheet, int recordLength) {
  // Changes pending for the same sheet are not saved, since its head is about to be replaced.
  if (sheet_ && sheet_ != sheet) Save();
  Clear();
  head_ = {};
  if (recordLength == 0) recordLength = sizeof(VECRECORD);
  if (recordLength < 1 || recordLength > kTableRecordLimit) return Error(60005), 0;
  if (!io_ || sheet < 1 || !io_->OpenVectFile(sheet)) return Error(60006), 0;
  head_.Ident = kTableIdent;
  head_.Length = sizeof(TABLEHEAD);
  head_.Version = kTableVersion;
  head_.TablePosition = sizeof(TABLEHEAD);
  head_.RecordLength = uint32_t(recordLength);
  // Only the head is written. The capacity stays 0 until GetRecordOffset builds the table on first
  // use, and sheet_ is set only once this write succeeds.
  if (io_->WriteVectBuffer(sheet, 0, &head_, sizeof head_) != int(sizeof head_)) {
    head_ = {};
    return Error(60004), 0;
  }
  sheet_ = sheet;
  return 1;
}

// ---- Raw transfers and saving ----------------------------------------------------

int TTableFile::Read(int64_t position, void* buffer, int length) {
  // Without a sheet a read gives -1, while Write gives 0.
  if (!io_ || !sheet_) return -1;
  return io_->ReadVectBuffer(sheet_, position, buffer, length);
}

int TTableFile::Write(int64_t position, const void* buffer, int length) {
  if (!io_ || !sheet_) return 0;
  return io_->WriteVectBuffer(sheet_, position, buffer, length);
}

int TTableFile::ReadPadded(uint64_t position, char* buffer, uint32_t length) {
  int done = io_->ReadVectBuffer(sheet_, int64_t(position), buffer, int(length));
  if (done < 0) return Error(60003), 0;
  // A short read past the end of the file is filled with zeros, so missing table entries read as
  // no record. If 100 of 160 bytes arrive, the last 60 are cleared.
  if (uint32_t(done) < length) std::memset(buffer + done, 0, length - uint32_t(done));
  return 1;
}

// A failed part does not stop the others, and its change flag stays set, so a later Save tries it
// again. Having no sheet counts as success.
int TTableFile::Save() {
  if (!io_ || !sheet_) return 1;
  int ok = 1;
  if (offsetLoaded_ && offsetChanged_ && !SaveOffsetBlock(0)) ok = 0;
  if (recordSize_ && recordChanged_ && !SaveRecordBlock(0)) ok = 0;
  if (headChanged_ && !WriteHead()) ok = 0;
  return ok;
}

// A non-zero argument writes the block even if it is not flagged as changed.
int TTableFile::SaveOffsetBlock(int always) {
  if (!offsetBuffer_ || !offsetLoaded_ || !sheet_) return 0;
  if (!offsetChanged_ && !always) return 1;
  if (io_->WriteVectBuffer(sheet_, int64_t(offsetBegin_), offsetBuffer_.get(), kTableBlockBytes) != kTableBlockBytes)
    return Error(60004), 0;
  offsetChanged_ = 0;
  return 1;
}

int TTableFile::SaveRecordBlock(int always) {
  if (!recordBuffer_ || !recordSize_ || !sheet_) return 0;
  if (!recordChanged_ && !always) return 1;
  // Only the allocated records are written: the rest of the window is not
  // part of the file.
  uint64_t end = std::min(recordBegin_ + recordSize_, RecordsEnd());
  // For a window of 320 bytes at 1000 with the records ending at 1150, 150 bytes are written.
  if (end > recordBegin_) {
    int n = int(end - recordBegin_);
    if (io_->WriteVectBuffer(sheet_, int64_t(recordBegin_), recordBuffer_.get(), n) != n) return Error(60004), 0;
  }
  recordChanged_ = 0;
  return 1;
}

int TTableFile::Allocate() {
  if (!offsetBuffer_) offsetBuffer_ = std::make_unique<char[]>(kTableBlockBytes);
  uint32_t length = head_.RecordLength;
  if (length < 1 || length > uint32_t(kTableRecordLimit)) return Error(60005), 0;
  // Sheets may differ in record length. A new buffer holds nothing yet, so the window is marked
  // empty along with it.
  if (!recordBuffer_ || recordBufferLength_ != length) {
    recordBuffer_ = std::make_unique<char[]>(size_t(length) * kTableWindowRecords);
    recordBufferLength_ = length;
    recordSize_ = 0;
    recordChanged_ = 0;
  }
  return 1;
}

// ---- Windows ---------------------------------------------------------------------

uint32_t* TTableFile::ReadOffsetBlock(int number) {
  if (number < 0 || !sheet_) return nullptr;
  if (!offsetBuffer_) offsetBuffer_ = std::make_unique<char[]>(kTableBlockBytes);
  uint64_t position = uint64_t(head_.TablePosition) + uint64_t(number) * 4;
  if (!offsetLoaded_ || position < offsetBegin_ || position + 4 > offsetBegin_ + kTableBlockBytes) {
    if (offsetLoaded_ && offsetChanged_ && !SaveOffsetBlock(1)) return nullptr;
    // Windows start on block boundaries: if a block had 8 entries, entry 19 would lie in block 19
    // / 8 = 2.
    uint64_t begin = uint64_t(head_.TablePosition) + uint64_t(number / kTableBlockEntries) * kTableBlockBytes;
    // Marked as not loaded before reading, so a failed read cannot leave a half-filled buffer that
    // passes for a valid window.
    offsetLoaded_ = offsetChanged_ = 0;
    if (!ReadPadded(begin, offsetBuffer_.get(), kTableBlockBytes)) return nullptr;
    offsetBegin_ = begin;
    offsetLoaded_ = 1;
  }
  return reinterpret_cast<uint32_t*>(offsetBuffer_.get() + (position - offsetBegin_));
}

char* TTableFile::ReadRecordBlock(uint32_t position) {
  uint64_t first = FirstRecordPosition();
  uint32_t length = head_.RecordLength;
  // Turns away entry 0 and positions outside the record area, so a damaged table entry gives null
  // instead of foreign bytes.
  if (position == 0 || position < first || position >= RecordsEnd() || !sheet_) return nullptr;
  if (!recordBuffer_ || recordBufferLength_ != length) {
    if (!Allocate()) return nullptr;
  }
  if (recordSize_ && position >= recordBegin_ && position + length <= recordBegin_ + recordSize_)
    return recordBuffer_.get() + (position - recordBegin_);
  uint32_t block = RecordBlockBytes();
  // The grid is counted from the first record: with first 1000, a block of 320 and position 1700,
  // the block begins at 1000 + 700 / 320 * 320 = 1640.
  uint64_t begin = first + (position - first) / block * block;
  if (position + length > begin + block) return nullptr;  // an entry off the record grid
  // The outgoing window is written before its buffer is reused; if that fails, the window stays as
  // it was and its changes are kept.
  if (recordSize_ && recordChanged_ && !SaveRecordBlock(1)) return nullptr;
  recordSize_ = 0;
  recordChanged_ = 0;
  if (!ReadPadded(begin, recordBuffer_.get(), block)) return nullptr;
  recordBegin_ = begin;
  recordSize_ = block;
  return recordBuffer_.get() + (position - begin);
}

// The entry must point into the current window. If the block has other pending changes the whole
// block is written, otherwise just these 4 bytes.
int TTableFile::WriteOffsetEntry(const uint32_t* entry) {
  if (offsetChanged_) return SaveOffsetBlock(1);
  uint64_t position = offsetBegin_ + uint64_t(reinterpret_cast<const char*>(entry) - offsetBuffer_.get());
  if (io_->WriteVectBuffer(sheet_, int64_t(position), entry, 4) != 4) return Error(60004), 0;
  return 1;
}

// ---- Records -----------------------------------------------------------------------

char* TTableFile::GetRecord(int number) {
  // Entry 0 of the table is not used for a record, so a capacity of 8 serves numbers 1 to 7. The
  // pointer returned leads into the record window and holds until that window moves.
  if (number < 1 || !io_ || !sheet_ || head_.RecordCount == 0 || uint32_t(number) >= head_.TableCapacity)
    return nullptr;
  if (head_.RecordLength < 1) return Error(60005), nullptr;
  if (!Allocate()) return nullptr;
  uint32_t* entry = ReadOffsetBlock(number);
  if (!entry) return nullptr;
  return ReadRecordBlock(*entry);
}

int TTableFile::GetRecord(int sheet, int number, void* buffer, int length) {
  if (!buffer || length < 0 || sheet < 1) return 0;
  if (sheet != sheet_ && !Open(sheet)) return 0;
  // Tested only after a possible Open, because head_ must belong to the requested sheet. A shorter
  // length copies just the start of the record.
  if (uint32_t(length) > head_.RecordLength) return 0;
  const char* record = GetRecord(number);
  if (!record) return 0;
  std::memcpy(buffer, record, size_t(length));
  return 1;
}

int TTableFile::PutRecord(int sheet, int number, const void* data, int length, int writeThrough) {
  if (!io_ || number < 1 || sheet < 1 || (data && length < 0)) return 0;
  if (sheet != sheet_ && !Open(sheet)) {
    // A file with a head of another kind is kept as it is.
    if (error_ == 60005 || !Create(sheet, sizeof(VECRECORD))) return 0;
  }
  // May build or enlarge the table, which can move records, so no position obtained earlier may be
  // used after it.
  uint32_t* entry = GetRecordOffset(number);
  if (!entry) return 0;
  // Null data removes the record by clearing its entry. RecordCount stays as it is, and new
  // records still go to the end of the area.
  if (!data) {
    *entry = 0;
    if (writeThrough) return WriteOffsetEntry(entry);
    offsetChanged_ = 1;
    return 1;
  }
  uint32_t recordLength = head_.RecordLength;
  if (*entry == 0) {
    uint64_t position = RecordsEnd();
    if (position + recordLength > kPositionLimit) return Error(60004), 0;
    *entry = uint32_t(position);
    if (writeThrough) {
      // The entry is taken back, since it would otherwise point at a slot that RecordCount does
      // not cover.
      if (!WriteOffsetEntry(entry)) return *entry = 0, 0;
    } else {
      offsetChanged_ = 1;
    }
    // The count has to rise before the window is read: ReadRecordBlock refuses a position at or
    // beyond RecordsEnd, which is exactly where the new record lies.
    head_.RecordCount++;
    head_.Modify++;
    headChanged_ = 1;
  }
  uint32_t position = *entry;
  char* record = ReadRecordBlock(position);
  if (!record) return 0;
  // Longer data is cut to the record length and shorter data is filled up with zeros, so no bytes
  // of an earlier record remain.
  size_t n = std::min<size_t>(size_t(length), recordLength);
  std::memcpy(record, data, n);
  if (n < recordLength) std::memset(record + n, 0, recordLength - n);
  if (!writeThrough) {
    recordChanged_ = 1;
    return 1;
  }
  // Writes this record alone; other changed records in the window keep waiting under their flag.
  if (io_->WriteVectBuffer(sheet_, position, record, int(recordLength)) != int(recordLength))
    return Error(60004), 0;
  if (headChanged_ && !WriteHead()) return 0;
  return 1;
}

// ---- Offset table ----------------------------------------------------------------------

int TTableFile::WriteZeroBlocks(uint64_t from, uint64_t to) {
  std::vector<char> zero(kTableBlockBytes, 0);
  // Covers [from, to), with a shorter last piece if the range is not a whole number of blocks.
  for (uint64_t at = from; at < to; at += kTableBlockBytes) {
    int n = int(std::min<uint64_t>(kTableBlockBytes, to - at));
    if (io_->WriteVectBuffer(sheet_, int64_t(at), zero.data(), n) != n) return Error(60004), 0;
  }
  return 1;
}

uint32_t* TTableFile::GetRecordOffset(int number) {
  if (number < 1 || !io_ || !sheet_) return nullptr;
  if (!Allocate()) return nullptr;
  if (head_.TableCapacity == 0) {
    // Sized for the expected number of entries at 4 bytes each, and at least one block when
    // nothing is expected.
    uint64_t blocks = std::max<uint64_t>(1, RoundUp(uint64_t(expected_) * 4, kTableBlockBytes) / kTableBlockBytes);
    head_.TablePosition = sizeof(TABLEHEAD);
    head_.FirstRecord = 0;
    if (!WriteZeroBlocks(head_.TablePosition, head_.TablePosition + blocks * kTableBlockBytes)) return nullptr;
    // The capacity is raised only after the zeroed table is in the file, so the head does not
    // announce entries that were not written.
    head_.TableCapacity = uint32_t(blocks * kTableBlockEntries);
    head_.Modify++;
    offsetLoaded_ = offsetChanged_ = 0;
    if (!WriteHead()) return nullptr;
  }
  if (uint32_t(number) >= head_.TableCapacity) {
    // Asks for 32 entries more than needed, so number 100 requests 132 before rounding to whole
    // blocks. The limit keeps the addition from overflowing int.
    if (number > INT_MAX - 32 || !ReplaceOffset(number + 32)) return nullptr;
  }
  return ReadOffsetBlock(number);
}

// Copies bytes from one file position to a higher one, last chunk first,
// so that overlapping ranges come out whole.
int TTableFile::MoveRecords(uint64_t from, uint64_t to, uint64_t bytes) {
  uint32_t chunk = RecordBlockBytes();
  std::vector<char> buffer(chunk);
  // With 700 bytes and a chunk of 320, the pieces start at 380, 60 and 0, the last one being 60
  // bytes.
  for (uint64_t rest = bytes; rest > 0;) {
    uint32_t n = uint32_t(std::min<uint64_t>(chunk, rest));
    rest -= n;
    if (!ReadPadded(from + rest, buffer.data(), n)) return 0;
    if (io_->WriteVectBuffer(sheet_, int64_t(to + rest), buffer.data(), int(n)) != int(n)) return Error(60004), 0;
  }
  return 1;
}

// Adds the displacement to every entry of the table that points into
// [from, to), writing each changed block back.
int TTableFile::ShiftEntries(uint64_t from, uint64_t to, int64_t displacement) {
  for (uint32_t number = 0; number < head_.TableCapacity; number += kTableBlockEntries) {
    // Moving to the next block saves the previous one if it changed, so only the last block is
    // left for the save after the loop.
    uint32_t* entries = ReadOffsetBlock(int(number));
    if (!entries) return 0;
    for (int i = 0; i < kTableBlockEntries; ++i) {
      // Empty entries are skipped too: they are 0, which lies below from.
      if (number + uint32_t(i) == 0 || entries[i] < from || entries[i] >= to) continue;
      entries[i] = uint32_t(int64_t(entries[i]) + displacement);
      offsetChanged_ = 1;
    }
  }
  return offsetLoaded_ ? SaveOffsetBlock(0) : 1;
}

// Makes the table hold at least count entries without moving its start. The head is written last,
// after records, entries and the new table part are in place.
int TTableFile::ReplaceOffset(int count) {
  if (count < 1 || !io_ || !sheet_) return 0;
  // What is only in memory reaches the file before the head is read again
  // and records move, so that no allocation and no record is lost.
  if (!Save()) return 0;
  ForgetWindows();
  if (!ReadHead()) return 0;
  uint64_t oldEnd = TableEnd();
  uint64_t newEnd = uint64_t(head_.TablePosition) + RoundUp(uint64_t(count) * 4, kTableBlockBytes);
  // The table is already large enough, which counts as success.
  if (newEnd <= oldEnd) return 1;
  if (newEnd > kPositionLimit) return Error(60004), 0;
  uint64_t first = FirstRecordPosition();
  uint64_t records = head_.RecordCount;
  uint64_t newFirst = head_.FirstRecord;
  if (records == 0) {
    // Records directly behind the old table always come here, since their start equals the old
    // end.
    newFirst = 0;
  } else if (newEnd > first) {
    uint64_t block = RecordBlockBytes();
    uint64_t used = (records + kTableWindowRecords - 1) / kTableWindowRecords;  // blocks in use
    // With first 1000, a block of 320 and the new end at 1400, the table needs (400 + 319) / 320 =
    // 2 blocks.
    uint64_t covered = (newEnd - first + block - 1) / block;                    // blocks the table needs
    // With a single block, or when the table reaches into all of them, nothing can stay in place,
    // so the whole area moves to 32 bytes behind the new table.
    if (used == 1 || covered >= used) {
      uint64_t to = newEnd + 32;
      uint64_t bytes = records * head_.RecordLength;
      if (to + bytes > kPositionLimit) return Error(60004), 0;
      if (!MoveRecords(first, to, bytes) || !ShiftEntries(first, first + bytes, int64_t(to - first))) return 0;
      newFirst = to;
    } else {
      // The first blocks go to the block boundary behind the last record.
      // The record area then starts with the blocks that stayed and keeps
      // its grid; the free slots of its last block count as allocated.
      uint64_t to = first + used * block;
      uint64_t bytes = covered * block;
      if (to + bytes > kPositionLimit) return Error(60004), 0;
      if (!MoveRecords(first, to, bytes) || !ShiftEntries(first, first + bytes, int64_t(to - first))) return 0;
      // With 5 blocks of 320 used from 1000 and 2 covered, those two move to 2600 and the area now
      // starts at 1640, again 5 blocks long.
      newFirst = first + covered * block;
      head_.RecordCount = uint32_t(used * kTableWindowRecords);
    }
  }
  ForgetWindows();
  // Zeroed only after the move, because this range may have held records until then; their old
  // bytes would read as table entries.
  if (!WriteZeroBlocks(oldEnd, newEnd)) return 0;
  head_.Modify++;
  head_.FirstRecord = uint32_t(newFirst);
  head_.TableCapacity = uint32_t((newEnd - head_.TablePosition) / 4);
  return WriteHead();
}

// ---- Vector records of a map ---------------------------------------------------------------

int TVectorFile::Record(int sheet, int number, VECDATA* vector) const {
  if (!map_ || !vector || number < 1) return 0;
  VECRECORD record;
  // The caller's vector is written only after a successful read, so on failure it keeps its
  // contents.
  if (!map_->ReadVector(sheet, number, &record, sizeof record)) return 0;
  *vector = record.Data;
  return 1;
}

int TVectorFile::Record(int sheet, const VECDATA* vector, int number, uint32_t key) const {
  if (!map_ || !vector || number < 1) return 0;
  // The number is stored inside the record as well as being passed to WriteVector, together with
  // the key.
  VECRECORD record{number, key, *vector};
  return map_->WriteVector(sheet, number, &record, sizeof record);
}

}  // namespace kst
