/*
 * Unpacks a series record into fields, two fixed gate arrays and a heap buffer of cells, edits
 * them there and packs them again. Load, Create or Allocate has to supply the buffer before gates
 * can be added or cells set; AppendSemantic then opens a slot with one gate and AppendGate widens
 * the table from there. Widening and turning build the new table in the scratch half of the buffer
 * and copy it to the front. Inserted gates bring empty cells, which FillNullExtend closes
 * afterwards.
 */
#include "classifier/kst_rsc_seria_edit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "classifier/kst_rsc_bytes.h"

namespace kst {

namespace {

// Gates closer than this count as the same: with 5 in the list, 5.0000005 is not added.
constexpr double kGateTolerance = 1e-6;

}  // namespace

// The member initializers have already set buffer_ to null, so the assignment has nothing to free.
TSeriaEdit::TSeriaEdit(const TSeriaEdit& other) { *this = other; }

TSeriaEdit& TSeriaEdit::operator=(const TSeriaEdit& other) {
  // Without this test SetBuffer would free the very cells that are to be copied.
  if (this == &other) return *this;
  SetBuffer();
  // Allocate clears the fields through SetBuffer, so they can only be copied after it.
  if (other.buffer_ && Allocate(other.bufferSize_)) std::memcpy(buffer_, other.buffer_, size_t(bufferSize_));
  length_ = other.length_;
  excode_ = other.excode_;
  local_ = other.local_;
  semCount_ = other.semCount_;
  code1_ = other.code1_;
  default1_ = other.default1_;
  count1_ = other.count1_;
  code2_ = other.code2_;
  default2_ = other.default2_;
  count2_ = other.count2_;
  std::memcpy(gates1_, other.gates1_, sizeof gates1_);
  std::memcpy(gates2_, other.gates2_, sizeof gates2_);
  dirty_ = other.dirty_;
  return *this;
}

void TSeriaEdit::ClearFields() {
  length_ = excode_ = 0;
  local_ = 0;
  semCount_ = 0;
  code1_ = code2_ = 0;
  default1_ = count1_ = default2_ = count2_ = 0;
  std::memset(gates1_, 0, sizeof gates1_);
  std::memset(gates2_, 0, sizeof gates2_);
  dirty_ = 0;
}

void TSeriaEdit::SetBuffer() {
  delete[] buffer_;
  // cells_ is an alias of buffer_, not a second allocation; the two must change together.
  buffer_ = cells_ = nullptr;
  bufferSize_ = 0;
  ClearFields();
}

// The old contents are dropped before the size is looked at, so a size of 0 or less just frees the
// buffer. The new memory is zeroed, which reads as empty cells.
int TSeriaEdit::Allocate(int size) {
  SetBuffer();
  if (size <= 0) return 0;
  buffer_ = new (std::nothrow) uint8_t[size_t(size)]();
  if (!buffer_) return 0;
  bufferSize_ = size;
  cells_ = buffer_;
  return 1;
}

int TSeriaEdit::Create() {
  if (!buffer_) return Allocate(kBufferStep);
  std::memset(buffer_, 0, size_t(bufferSize_));
  ClearFields();
  return 1;
}

int TSeriaEdit::Realloc() {
  // The last size that can still grow is 64512, which becomes 65536.
  if (!buffer_ || bufferSize_ + kBufferStep > kMaxBuffer) return 0;
  uint8_t* grown = new (std::nothrow) uint8_t[size_t(bufferSize_ + kBufferStep)]();
  if (!grown) return 0;
  std::memcpy(grown, buffer_, size_t(bufferSize_));
  delete[] buffer_;
  // The cells have moved: a pointer into them taken before this call is stale. Gates and counts
  // are untouched.
  buffer_ = cells_ = grown;
  bufferSize_ += kBufferStep;
  return bufferSize_;
}

// Room for a table of `bytes` cells and its scratch area.
bool TSeriaEdit::Room(int bytes) {
  if (!buffer_) return false;
  // 600 cells need 1200 bytes, so a buffer of 1024 grows to 2048. Growth is one step per call, and
  // the test below decides whether it was enough.
  if (bufferSize_ < 2 * bytes) Realloc();
  return bufferSize_ >= 2 * bytes;
}

int TSeriaEdit::Load(const RSCSERIA* record, uint32_t size) {
  if (!record) {
    if (!buffer_) Allocate(kBufferStep);
    else Create();
    return 0;
  }
  if (size < sizeof(RSCSERIA)) return 0;
  RSCSERIA head;
  std::memcpy(&head, record, sizeof head);
  const int g1 = head.Count1, g2 = head.Count2;
  if (g1 > kMaxGates || g2 > kMaxGates) return 0;
  // A semantic without gates counts as one column or row, so the table has at least one cell.
  const int cells = (g1 ? g1 : 1) * (g2 ? g2 : 1);
  if (cells > kMaxCells) return 0;
  const uint32_t needed = sizeof(RSCSERIA) + 8u * uint32_t(g1 + g2) + uint32_t(cells);
  // The record may be longer than its contents but not shorter, and not longer than the caller's
  // size. Up to here nothing in the editor has changed, so a refused record leaves it as it was.
  if (head.Length < needed || head.Length > size) return 0;
  // 512 spare bytes are enough to reuse a buffer; a new one gets 1024 spare.
  if (!buffer_ || bufferSize_ < cells + 512) {
    if (!Allocate(cells + kBufferStep)) return 0;
  } else {
    std::memset(buffer_, 0, size_t(bufferSize_));
    ClearFields();
  }
  const char* bytes = reinterpret_cast<const char*>(record);
  std::memcpy(cells_, bytes + sizeof(RSCSERIA) + 8 * (g1 + g2), size_t(cells));
  length_ = head.Length;
  excode_ = head.Code;
  local_ = head.Local;
  code1_ = head.Semantic1;
  count1_ = g1;
  default1_ = head.Default1;
  code2_ = head.Semantic2;
  count2_ = g2;
  default2_ = head.Default2;
  // The record does not store the number of semantics; it follows from the nonzero codes.
  semCount_ = (code1_ != 0) + (code2_ != 0);
  std::memcpy(gates1_, bytes + sizeof(RSCSERIA), 8 * size_t(g1));
  std::memcpy(gates2_, bytes + sizeof(RSCSERIA) + 8 * g1, 8 * size_t(g2));
  // This is the computed length, which leaves out spare bytes that the record's own Length may
  // include.
  return Length();
}

int TSeriaEdit::Length() const { return int(sizeof(RSCSERIA)) + 8 * (count1_ + count2_) + GetExtendCount(); }

int TSeriaEdit::Unload(char* buffer, int size) const {
  const int length = Length();
  if (!buffer || !cells_ || size < length) return 0;
  RSCSERIA head{};
  head.Length = uint32_t(length);
  head.Code = excode_;
  head.Local = local_;
  head.Semantic1 = code1_;
  head.Count1 = uint16_t(count1_);
  head.Default1 = uint16_t(default1_);
  head.Semantic2 = code2_;
  head.Count2 = uint16_t(count2_);
  head.Default2 = uint16_t(default2_);
  std::memcpy(buffer, &head, sizeof head);
  std::memcpy(buffer + sizeof head, gates1_, 8 * size_t(count1_));
  std::memcpy(buffer + sizeof head + 8 * count1_, gates2_, 8 * size_t(count2_));
  std::memcpy(buffer + sizeof head + 8 * (count1_ + count2_), cells_, size_t(GetExtendCount()));
  return length;
}

double TSeriaEdit::GateValue(int s, int i) const {
  const int count = Second(s) ? count2_ : count1_;
  return i >= 0 && i < count ? FirstGate(s)[i] : 0.0;
}

int TSeriaEdit::CellIndex(int i, int j) const {
  if (!cells_ || semCount_ == 0 || i < 0 || j < 0) return -1;
  // With a single semantic only the index of its own slot counts and the other is ignored. With
  // two and 3 columns, gates 2 and 1 give cell 5.
  if (semCount_ == 1) {
    if (code1_) return i < count1_ ? i : -1;
    return j < count2_ ? j : -1;
  }
  return i < count1_ && j < count2_ ? i + j * Columns() : -1;
}

uint8_t TSeriaEdit::GetExtend(int i, int j) const {
  int at = CellIndex(i, j);
  return at < 0 ? 0 : cells_[at];
}

uint8_t TSeriaEdit::GetExtend(int pos) const {
  return cells_ && pos >= 0 && pos < GetExtendCount() ? cells_[pos] : 0;
}

int TSeriaEdit::AppendSemantic(int code, double value) {
  if (code <= 0 || semCount_ >= 2 || uint32_t(code) == code1_ || uint32_t(code) == code2_) return 0;
  // The first free slot is taken. Starting with exactly one gate keeps the number of cells
  // unchanged, so the existing table needs no move.
  if (!code1_) {
    code1_ = uint32_t(code);
    count1_ = 1;
    gates1_[0] = value;
    default1_ = 1;
  } else {
    code2_ = uint32_t(code);
    count2_ = 1;
    gates2_[0] = value;
    default2_ = 1;
  }
  ++semCount_;
  return 1;
}

int TSeriaEdit::DeleteSemantic(int code) {
  if (code == 0) return 0;
  const int s = uint32_t(code) == code1_ ? 0 : uint32_t(code) == code2_ ? 1 : -1;
  if (s < 0) return 0;
  // Removes gate 1 until only gate 0 is left, which DeleteGate refuses to remove; the cells of
  // that first gate survive.
  while (DeleteGate(s, 1)) {
  }
  if (s == 0) {
    code1_ = 0;
    default1_ = 0;
  } else {
    code2_ = 0;
    default2_ = 0;
  }
  --semCount_;
  return 1;
}

int TSeriaEdit::TurnSemantic() {
  if (!code2_ || !cells_) return 0;
  const int cells = GetExtendCount();
  // Room may move cells_, so the scratch pointer is taken only after it.
  if (!Room(cells)) return 0;
  const int columns = Columns(), rows = Rows();
  uint8_t* scratch = cells_ + cells;
  // Transposes the table: with 3 columns and 2 rows, cell 2 (column 2, row 0) goes to 4 (column 0,
  // row 2 of 2 columns).
  for (int i = 0; i < columns; ++i)
    for (int j = 0; j < rows; ++j) scratch[j + i * rows] = cells_[i + j * columns];
  std::memcpy(cells_, scratch, size_t(cells));
  std::memset(scratch, 0, size_t(cells));
  std::swap(code1_, code2_);
  std::swap(count1_, count2_);
  std::swap(default1_, default2_);
  std::swap(gates1_, gates2_);
  return cells;
}

int TSeriaEdit::AppendGate(int s, double value) {
  if (s != 0 && s != 1) return 0;
  int& count = s ? count2_ : count1_;
  double* gates = s ? gates2_ : gates1_;
  // A count of 0 means the semantic was not appended yet; AppendSemantic must come first.
  if (count < 1 || count >= kMaxGates) return 0;
  for (int k = 0; k < count; ++k)
    if (std::fabs(gates[k] - value) < kGateTolerance) return 0;
  // Both sizes are taken before the count changes, because Columns and Rows are computed from it.
  const int columns = Columns(), rows = Rows();
  const int newColumns = s ? columns : columns + 1, newRows = s ? rows + 1 : rows;
  if (!Room(newColumns * newRows)) return 0;
  int at = 0;
  while (at < count && gates[at] < value) ++at;
  std::memmove(gates + at + 1, gates + at, sizeof(double) * size_t(count - at));
  gates[at] = value;
  ++count;
  // The widened table is made in the scratch area and moved to the front.
  const int newCells = newColumns * newRows;
  uint8_t* scratch = cells_ + newCells;
  std::memset(scratch, 0, size_t(newCells));
  for (int j = 0; j < newRows; ++j)
    for (int i = 0; i < newColumns; ++i) {
      // Maps a new cell to its old place. Adding 20 to gates 10 and 30 gives at = 1: old column 1
      // moves to column 2, and the new column 1 stays empty.
      int oi = i, oj = j;
      if (s == 0) {
        if (i == at) continue;
        if (i > at) oi = i - 1;
      } else {
        if (j == at) continue;
        if (j > at) oj = j - 1;
      }
      scratch[i + j * newColumns] = cells_[oi + oj * columns];
    }
  std::memcpy(cells_, scratch, size_t(newCells));
  std::memset(scratch, 0, size_t(newCells));
  return 0;
}

int TSeriaEdit::DeleteGate(int s, int i) {
  if ((s != 0 && s != 1) || !cells_) return 0;
  int& count = s ? count2_ : count1_;
  int& byDefault = s ? default2_ : default1_;
  double* gates = s ? gates2_ : gates1_;
  // Gates count from 0 here, and the last remaining gate cannot be deleted.
  if (i < 0 || i >= count || count <= 1) return 0;
  const int columns = Columns(), rows = Rows(), cells = columns * rows;
  int out = 0;
  // Packs the kept cells in place; out never passes the cell being read. Deleting column 1 of a 3
  // by 2 table keeps cells 0, 2, 3 and 5.
  for (int j = 0; j < rows; ++j)
    for (int k = 0; k < columns; ++k)
      if (!(s == 0 ? k == i : j == i)) cells_[out++] = cells_[k + j * columns];
  std::memset(cells_ + out, 0, size_t(cells - out));
  std::memmove(gates + i, gates + i + 1, sizeof(double) * size_t(count - i - 1));
  gates[count - 1] = 0.0;
  --count;
  if (byDefault > count) byDefault = count;
  return 1;
}

int TSeriaEdit::SetDefaultGate(int g1, int g2) {
  // Default gates count from 1, and 0 means none. Both are checked before either is stored.
  if (g1 < 0 || g1 > count1_ || g2 < 0 || g2 > count2_) return 0;
  if (count1_) default1_ = g1;
  if (count2_) default2_ = g2;
  return 1;
}

int TSeriaEdit::SetExtend(int i, int j, int member) {
  // 0 is refused, so this cannot empty a cell.
  if (member < 1 || member > 255) return 0;
  int at = CellIndex(i, j);
  if (at < 0) return 0;
  cells_[at] = uint8_t(member);
  return 1;
}

int TSeriaEdit::TestExtendforUncode(const int32_t* values, int count) {
  if (!cells_) return 0;
  const int cells = GetExtendCount();
  for (int k = 0; k < cells; ++k) {
    int m = cells_[k];
    // values[m - 1] belongs to member m; a zero there empties the member's cells.
    if (m && m <= count && values && values[m - 1] == 0) cells_[k] = 0;
  }
  for (int k = 0; k < cells; ++k)
    if (cells_[k] > count) cells_[k] = 0;
  return 1;
}

// Gives 1 when there is no empty cell, and 0 as soon as one is found.
int TSeriaEdit::CheckNullExtend() const {
  if (!cells_) return 0;
  const int cells = GetExtendCount();
  for (int k = 0; k < cells; ++k)
    if (!cells_[k]) return 0;
  return 1;
}

int TSeriaEdit::FillNullExtend() {
  if (!cells_) return 0;
  if (CheckNullExtend()) return 1;
  const int cells = GetExtendCount();
  uint8_t fill = 0;
  // The member at the default gates fills the gaps, otherwise the first member found in the table.
  // Cells 0, 3, 0, 2 with default gate 4 become 2, 3, 2, 2.
  if (semCount_ == 2 && default1_ && default2_) fill = GetExtend(default1_ - 1, default2_ - 1);
  else if (semCount_ == 1 && code1_ && default1_) fill = GetExtend(default1_ - 1, 0);
  else if (semCount_ == 1 && code2_ && default2_) fill = GetExtend(0, default2_ - 1);
  for (int k = 0; k < cells && !fill; ++k) fill = cells_[k];
  if (!fill) return 0;
  for (int k = 0; k < cells; ++k)
    if (!cells_[k]) cells_[k] = fill;
  return 1;
}

int TSeriaEdit::CheckObjectCount() const {
  if (!cells_) return 0;
  const int cells = GetExtendCount();
  uint8_t first = 0;
  for (int k = 0; k < cells; ++k) {
    if (!cells_[k]) continue;
    // 1 means that at least two different members occur; empty cells do not count.
    if (!first) first = cells_[k];
    else if (cells_[k] != first) return 1;
  }
  return 0;
}

// Drops members that no cell names and renumbers the rest from 1, in both values and cells. Cells
// 1, 3, 3 with values 5, 5, 5 end as cells 1, 2, 2 and values 1, 0, 2.
int TSeriaEdit::Reduce(int32_t* values, int count) {
  if (!cells_ || !values || count < 0) return 0;
  const int cells = GetExtendCount();
  bool named[256] = {};
  for (int k = 0; k < cells; ++k) named[cells_[k]] = true;
  for (int m = 1; m <= count; ++m)
    if (m > 255 || !named[m]) values[m - 1] = 0;
  TestExtendforUncode(values, count);
  FillNullExtend();
  int next = 0;
  for (int m = 1; m <= count; ++m)
    if (values[m - 1]) values[m - 1] = ++next;
  // Cells above count or with a zero value were emptied before, so each lookup stays inside values
  // and gives a new number.
  for (int k = 0; k < cells; ++k)
    if (cells_[k]) cells_[k] = uint8_t(values[cells_[k] - 1] & 0xFF);
  return 0;
}

int TSeriaEdit::DeleteObject(int32_t* values, int count, int member) {
  if (!values || count < 2 || count < member || member < 1) return 0;
  const int cells = GetExtendCount();
  // Members above the deleted one move down: deleting 2 turns cells 1, 2, 3, 4 into 1, 0, 2, 3.
  for (int k = 0; cells_ && k < cells; ++k) {
    if (cells_[k] == member) cells_[k] = 0;
    else if (cells_[k] > member) --cells_[k];
  }
  for (int m = member; m < count; ++m) values[m] = values[m + 1];
  values[count] = 0;
  return 1;
}

int TSeriaEdit::FillDefault(int s, float* first, float* byDefault, float* last) const {
  const bool second = s == 1;
  const uint32_t code = second ? code2_ : code1_;
  if (semCount_ == 0 || !code) return 0;
  const int count = second ? count2_ : count1_, d = second ? default2_ : default1_;
  const double* gates = second ? gates2_ : gates1_;
  // The gates are ascending, so the ends of the list are the lowest and highest values.
  if (first) *first = count ? float(gates[0]) : 0.0f;
  if (last) *last = count ? float(gates[count - 1]) : 0.0f;
  if (byDefault) *byDefault = d >= 1 && d <= count ? float(gates[d - 1]) : 0.0f;
  return int(code);
}

}  // namespace kst
