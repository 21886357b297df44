// The transaction log: finding actions through the index or by walking the
// log, reading their records, and choosing what undo and redo may take.
#include <algorithm>
#include <cstring>

#include "platform/kst_file.h"
#include "vectormap/kst_transaction.h"

namespace kst {

namespace {

constexpr uint32_t kLogHeadSize = 32;
constexpr uint32_t kStep = 16;
// Entries of the index written in one piece while it is rebuilt.
constexpr int kIndexChunk = 32768;
// Bytes read at a time by the backward walk.
constexpr uint32_t kBackChunk = 256;

bool IsHeadIdent(uint16_t ident) { return static_cast<int16_t>(ident) > 32765; }

uint32_t ActionBytes(const ACTIONHEAD& head) { return kStep * (head.Count + 1u); }

bool IsBefore(const ACTIONHEAD& head, uint32_t date, uint32_t time) {
  return head.Date < date || (head.Date == date && head.Time < time);
}

}  // namespace

// ---- Index ------------------------------------------------------------------

uint32_t TTransactionKst::GetActionPosition(int n) {
  if (!index_ || n < 1) return 0;
  if (static_cast<uint32_t>(n) > header_.Count) {
    ReadHeader();
    if (static_cast<uint32_t>(n) > header_.Count) return 0;
  }
  int count = static_cast<int>(header_.Count);
  // A damaged count must not size the window beyond what an index can hold.
  if (windowCapacity_ == 0) windowCapacity_ = count < 20480 ? 1024 : std::min(count / 20, 1 << 16);
  int size = static_cast<int>(window_.size());
  if (window_.empty() || n < windowFirst_ || n >= windowFirst_ + size) {
    int first;
    if (n >= lastRead_) {
      first = std::max(1, std::min(n, count - windowCapacity_ + 1));
    } else {
      first = windowCapacity_ < n ? n - windowCapacity_ + 1 : 1;
    }
    int last = std::min(count, first + windowCapacity_ - 1);
    window_.assign(static_cast<size_t>(last - first + 1), 0);
    size_t done = 0;
    ReadFileAt(index_, kLogHeadSize + 4ull * static_cast<uint64_t>(first), window_.data(), window_.size() * 4, &done);
    std::fill(window_.begin() + static_cast<std::ptrdiff_t>(done / 4), window_.end(), 0u);
    windowFirst_ = first;
  }
  uint64_t entry = window_[static_cast<size_t>(n - windowFirst_)];
  if (entry == 0 && n >= 2) return 0;
  uint64_t position = entry * kStep + kLogHeadSize;
  return position < header_.End ? static_cast<uint32_t>(position) : 0;
}

int TTransactionKst::SaveActionPosition(int n, uint32_t position, int flag) {
  if (!index_ || n < 0) return 0;
  uint32_t entry = position >= kLogHeadSize ? (position - kLogHeadSize) / kStep : 0;
  if (!WriteAt(index_, kLogHeadSize + 4u * static_cast<uint32_t>(n), &entry, 4)) return 0;
  if (n >= windowFirst_ && n < windowFirst_ + static_cast<int>(window_.size()))
    window_[static_cast<size_t>(n - windowFirst_)] = entry;
  if (flag && static_cast<uint32_t>(n) == header_.Count) return WriteAt(index_, 4, &header_.Count, 4) ? 1 : 0;
  return 1;
}

int TTransactionKst::InitActionListX(const char16_t* name, int from) {
  indexed_ = false;
  window_.clear();
  windowFirst_ = 0;
  windowCapacity_ = 0;
  if (name) {
    if (index_) CloseFile(index_);
    index_ = OpenFile(name, kAccessReadWrite, kShareReadWrite, kCreateAlways);
    from = 0;
  }
  if (!index_) return 0;
  if (from == 0) {
    uint8_t start[kLogHeadSize + 4] = {};
    std::memcpy(start, "TAKX", 4);
    if (!SetFileSize(index_, 0) || !WriteAt(index_, 0, start, sizeof start)) {
      CloseFile(index_);
      index_ = 0;
      return 0;
    }
  }
  // The heads are found by walking the log while the index is detached.
  HANDLE index = index_;
  index_ = 0;
  std::vector<uint32_t> entries;
  for (int first = from + 1; first <= static_cast<int>(header_.Count); first += kIndexChunk) {
    int last = std::min(static_cast<int>(header_.Count), first + kIndexChunk - 1);
    entries.assign(static_cast<size_t>(last - first + 1), 0);
    for (int k = first; k <= last && k <= static_cast<int>(header_.Count); ++k)
      if (ReadAction(k, nullptr)) entries[static_cast<size_t>(k - first)] = (lastPosition_ - kLogHeadSize) / kStep;
    size_t done = 0;
    if (!WriteFileAt(index, kLogHeadSize + 4ull * static_cast<uint64_t>(first), entries.data(), entries.size() * 4, &done) ||
        done != entries.size() * 4)
      break;
  }
  index_ = index;
  WriteAt(index_, 4, &header_.Count, 4);
  return 1;
}

int TTransactionKst::CheckActionListX(const char16_t* name) {
  if (!index_) return write_ ? InitActionListX(name, 0) : 0;
  TACXHEAD head{};
  size_t done = 0;
  bool valid = ReadFileAt(index_, 0, &head, sizeof head, &done) && done == sizeof head &&
               std::memcmp(head.Ident, "TAKX", 4) == 0;
  if (valid && head.Count == header_.Count) return 1;
  if (!write_) {
    // A reader never rewrites the index: it walks the log instead.
    CloseFile(index_);
    index_ = 0;
    return 0;
  }
  return InitActionListX(nullptr, valid && head.Count < header_.Count ? static_cast<int>(head.Count) : 0);
}

// ---- Finding an action --------------------------------------------------------

void TTransactionKst::CutAt(int reached) {
  if (reached < static_cast<int>(header_.Count)) {
    header_.Count = static_cast<uint32_t>(std::max(reached, 0));
    // Only a writer repairs the file; a reader just stops at the damage.
    if (write_ && Lock()) {
      SaveHead(1);
      UnLock();
    }
  }
  lastRead_ = 0;
  lastPosition_ = 0;
}

int TTransactionKst::WalkForward(int fromNumber, uint32_t fromPosition, int n) {
  uint32_t position = kLogHeadSize;
  int number = 1;
  if (fromNumber > 0) {
    position = fromPosition + ActionBytes(lastHead_);
    number = fromNumber + 1;
  }
  for (;;) {
    ACTIONHEAD head{};
    if (!ReadAt(log_, position, &head, sizeof head)) {
      CutAt(number - 1);
      // The walk ran out exactly at the end of data: the count now matches.
      if (position == header_.End) Trust();
      return 0;
    }
    if (!IsHeadIdent(head.Ident)) {
      if (position != kLogHeadSize) {
        position += kStep;
        continue;
      }
      // A damaged first head stands for the opening action.
      head = ACTIONHEAD{kActionLive, 0, 2, static_cast<uint16_t>(kActionOpen), 0, 0};
    }
    if (number == n) {
      lastHead_ = head;
      lastPosition_ = position;
      lastRead_ = n;
      return 1;
    }
    uint64_t next = static_cast<uint64_t>(position) + ActionBytes(head);
    if (next >= 0xFFFFFFFFull) {
      CutAt(number);
      return 0;
    }
    position = static_cast<uint32_t>(next);
    ++number;
  }
}

// Walks back from the last head read (or from the end of data) to action n:
// each previous head is the one whose action ends where the found one
// begins.
int TTransactionKst::WalkBackward(int n) {
  int number = lastRead_ > 0 && n < lastRead_ ? lastRead_ : static_cast<int>(header_.Count) + 1;
  uint32_t begin = number == lastRead_ ? lastPosition_ : header_.End;
  uint8_t chunk[kBackChunk];
  while (number > n) {
    bool found = false;
    // An action holds at most kMaxRecords records.
    uint32_t limit = begin > kLogHeadSize + kStep * (kMaxRecords + 1u) ? begin - kStep * (kMaxRecords + 1u) : kLogHeadSize;
    uint32_t at = begin;
    while (!found && at > limit) {
      uint32_t from = std::max(limit, at >= kBackChunk ? at - kBackChunk : 0u);
      from = std::max(from, kLogHeadSize);
      uint32_t size = at - from;
      if (size < kStep) break;
      size_t done = 0;
      if (!ReadFileAt(log_, from, chunk, size, &done) || done != size) return 0;
      for (uint32_t off = size; off >= kStep; off -= kStep) {
        ACTIONHEAD head;
        std::memcpy(&head, chunk + off - kStep, sizeof head);
        uint32_t place = from + off - kStep;
        if (IsHeadIdent(head.Ident) && place + ActionBytes(head) == begin) {
          begin = place;
          lastHead_ = head;
          found = true;
          break;
        }
      }
      at = from;
    }
    if (!found) return 0;
    --number;
  }
  lastRead_ = n;
  lastPosition_ = begin;
  return 1;
}

int TTransactionKst::WalkTo(int n) {
  int count = static_cast<int>(header_.Count);
  if (lastRead_ > 0 && n < lastRead_) {
    if (lastRead_ - n <= n / 2 && WalkBackward(n)) return 1;
    lastRead_ = 0;
    return WalkForward(0, 0, n);
  }
  int from = lastRead_;
  // Counting back from the end of data needs a count that matches the log.
  if (!CountTrusted() || count - n >= (n - from) / 2) return WalkForward(from, lastPosition_, n);
  if (WalkBackward(n)) return 1;
  lastRead_ = 0;
  return WalkForward(0, 0, n);
}

int TTransactionKst::ReadAction(int n, ACTIONHEAD* head) {
  CriticalLock hold(section_);
  if (!log_ || n < 1) return 0;
  if (static_cast<uint32_t>(n) > header_.Count) {
    ReadHeader();
    if (static_cast<uint32_t>(n) > header_.Count) return 0;
  }
  if (lastRead_ > static_cast<int>(header_.Count)) lastRead_ = 0;
  if (n != lastRead_) {
    uint32_t position = GetActionPosition(n);
    ACTIONHEAD found{};
    if (position && ReadAt(log_, position, &found, sizeof found) && IsHeadIdent(found.Ident)) {
      lastHead_ = found;
      lastPosition_ = position;
      lastRead_ = n;
    } else if (!WalkTo(n)) {
      return 0;
    }
  }
  if (head) *head = lastHead_;
  return lastHead_.Count ? lastHead_.Count : 1;
}

// Finds out whether the header's count matches the log: the last action,
// found through a matching index or by walking from the start, ends at the
// end of data. A count found too high is lowered (and saved by a writer).
void TTransactionKst::VerifyCount() {
  trustedEnd_ = 0;
  int count = static_cast<int>(header_.Count);
  if (count == 0) {
    if (header_.End == kLogHeadSize) Trust();
    return;
  }
  TACXHEAD index{};
  size_t done = 0;
  uint32_t entry = 0;
  if (index_ && ReadFileAt(index_, 0, &index, sizeof index, &done) && done == sizeof index &&
      std::memcmp(index.Ident, "TAKX", 4) == 0 && index.Count == header_.Count &&
      ReadFileAt(index_, kLogHeadSize + 4ull * static_cast<uint64_t>(count), &entry, 4, &done) && done == 4) {
    uint64_t position = static_cast<uint64_t>(entry) * kStep + kLogHeadSize;
    ACTIONHEAD head{};
    if (position < header_.End && ReadAt(log_, static_cast<uint32_t>(position), &head, sizeof head) &&
        IsHeadIdent(head.Ident) && position + ActionBytes(head) == header_.End) {
      lastHead_ = head;
      lastPosition_ = static_cast<uint32_t>(position);
      lastRead_ = count;
      Trust();
      return;
    }
  }
  lastRead_ = 0;
  if (WalkForward(0, 0, count) && static_cast<uint64_t>(lastPosition_) + ActionBytes(lastHead_) == header_.End) Trust();
}

// A writer's repair of a header that does not match the log: the actions
// are counted by walking the whole file, and the end of data follows the
// last whole action, so that new actions can be found again.
void TTransactionKst::Recount() {
  int64_t length = FileSize(log_);
  if (length < kLogHeadSize || length > 0xFFFFFFF0ll) return;
  // The index may point anywhere: it is rebuilt from the walk.
  HANDLE index = index_;
  index_ = 0;
  window_.clear();
  header_.End = static_cast<uint32_t>(length);
  header_.Count = 0x7FFFFFF0u;
  lastRead_ = 0;
  WalkForward(0, 0, static_cast<int>(header_.Count));
  RepairTail();
  VerifyCount();
  index_ = index;
  if (index_) InitActionListX(nullptr, 0);
}

// A log cut short behind its end of data: the actions that no longer fit
// are dropped, so that the next action follows the last whole one.
void TTransactionKst::RepairTail() {
  // Every action takes at least its 16-byte head: a count beyond what the
  // data can hold is lowered to that first, so that the walk back ends.
  const uint32_t most = header_.End > kLogHeadSize ? (header_.End - kLogHeadSize) / kStep : 0;
  if (header_.Count > most) header_.Count = most;
  while (header_.Count > 0) {
    int last = static_cast<int>(header_.Count);
    ACTIONHEAD head{};
    if (ReadAction(last, &head) && static_cast<uint64_t>(lastPosition_) + ActionBytes(head) <= header_.End) {
      header_.End = lastPosition_ + ActionBytes(head);  // a part of an action behind it is dropped
      break;
    }
    if (static_cast<int>(header_.Count) < last) continue;  // the walk already cut the count
    if (lastRead_ == last) header_.End = lastPosition_;
    header_.Count = static_cast<uint32_t>(last - 1);
    lastRead_ = 0;
  }
  if (header_.Count == 0) header_.End = kLogHeadSize;
  if (Lock()) {
    SaveHead(1);
    UnLock();
  }
}

// ---- Records ------------------------------------------------------------------

int TTransactionKst::GetActionRecords(int n, int capacity, ACTIONRECORD* records) {
  CriticalLock hold(section_);
  if (!log_ || !records || capacity < 1) return 0;
  if (n != 0 && n != lastRead_ && !ReadAction(n, nullptr)) return 0;
  if (lastRead_ == 0 || capacity < lastHead_.Count) return 0;
  uint32_t count = lastHead_.Count;
  if (count && !ReadAt(log_, lastPosition_ + kStep, records, count * kStep)) return Fail(60003);
  std::memset(records + count, 0, (static_cast<size_t>(capacity) - count) * sizeof(ACTIONRECORD));
  return capacity * static_cast<int>(kStep);
}

int TTransactionKst::GetActionRecord(int n, int index, ACTIONRECORD* record) {
  CriticalLock hold(section_);
  if (!log_ || !record) return 0;
  if (n != 0 && n != lastRead_ && !ReadAction(n, nullptr)) return 0;
  if (lastRead_ == 0 || index < 1 || index > lastHead_.Count) return 0;
  return ReadAt(log_, lastPosition_ + kStep * static_cast<uint32_t>(index), record, kStep) ? 1 : 0;
}

int TTransactionKst::GetActionRecordCount(int n) {
  CriticalLock hold(section_);
  // Action 0 is the last action read, as for GetActionRecord.
  if (n == 0) return log_ && lastRead_ ? lastHead_.Count : 0;
  if (!ReadAction(n, nullptr)) return 0;
  return lastHead_.Count;
}

int TTransactionKst::MarkAction(int n) {
  CriticalLock hold(section_);
  if (!log_ || !write_ || !ReadAction(n, nullptr)) return 0;
  ACTIONHEAD head = lastHead_;
  head.Ident = kActionMarked;
  if (!WriteAt(log_, lastPosition_, &head, sizeof head)) return 0;
  lastHead_ = head;
  return static_cast<int>(kStep);
}

// ---- Undo and redo ----------------------------------------------------------------

bool TTransactionKst::TaskPasses(const ACTIONHEAD& head, int onlyOwn, int task) const {
  if (!(onlyOwn & 1)) return true;
  return head.Task == static_cast<uint16_t>(task ? task : static_cast<int>(task_));
}

int TTransactionKst::ReadActionByPlace(int n, ACTIONHEAD* head, ACTIONPLACE* place, ACTIONRECORD* records,
                                       int capacity) {
  CriticalLock hold(section_);
  if (!log_ || !head || n < 1) return 0;
  ReadHeader();
  int count = static_cast<int>(header_.Count);
  if (n > count) return 0;
  if (place && place->Number > 0 && place->Number <= count && place->Position >= static_cast<int32_t>(kLogHeadSize)) {
    ACTIONHEAD known{};
    if (ReadAt(log_, static_cast<uint32_t>(place->Position), &known,
               sizeof known) &&
        IsHeadIdent(known.Ident)) {
      lastHead_ = known;
      lastPosition_ = static_cast<uint32_t>(place->Position);
      lastRead_ = place->Number;
    }
  }
  int result = 0;
  for (int k = n; k <= static_cast<int>(header_.Count); ++k) {
    result = ReadAction(k, head);
    if (!result) return 0;
    if (place) {
      place->Number = k;
      place->Position = static_cast<int32_t>(lastPosition_);
    }
    int type = head->Type;
    bool passOver = head->Ident == kActionMarked ||
                    (type >= kActionOpen && type != kActionBarrier && type != kActionRedo && type != kActionSort);
    if (!passOver) break;
  }
  if (capacity > 0 && records && head->Type != kActionBarrier && head->Type != kActionSort) {
    if (capacity < head->Count) return -1;
    if (head->Count && !ReadAt(log_, lastPosition_ + kStep, records, head->Count * kStep)) return 0;
  }
  return result;
}

int TTransactionKst::ReadLastAction(int onlyOwn, int task) {
  CriticalLock hold(section_);
  if (!ReadHeader()) return Fail(60005);
  for (int n = static_cast<int>(header_.Count); n >= 1;) {
    ACTIONHEAD head{};
    if (!ReadAction(n, &head)) {
      n = std::min(static_cast<int>(header_.Count), n) - 1;
      continue;
    }
    if (head.Ident != kActionMarked) {
      if (head.Type == kActionBarrier) return 0;
      bool undoable = (head.Type < kActionOpen && head.Type != kActionExcode) || head.Type == kActionRedo;
      if (undoable && TaskPasses(head, onlyOwn, task)) return n;
    }
    --n;
  }
  return 0;
}

int TTransactionKst::ReadLastUndoAction(int* undone, int onlyOwn, int task) {
  CriticalLock hold(section_);
  if (undone) *undone = 0;
  if (!ReadHeader()) return Fail(60005);
  int result = 0;
  for (int n = static_cast<int>(header_.Count); n >= 1;) {
    ACTIONHEAD head{};
    if (!ReadAction(n, &head)) {
      n = std::min(static_cast<int>(header_.Count), n) - 1;
      continue;
    }
    bool marked = head.Ident == kActionMarked;
    if (!marked && head.Type == kActionBarrier) break;
    if (TaskPasses(head, onlyOwn, task)) {
      if (!marked && head.Type == kActionUndo) {
        result = n;
      } else if (marked) {
        break;
      }
    }
    --n;
  }
  if (result && undone) *undone = ReadLastActionWithUndo(result, onlyOwn, task);
  return result;
}

int TTransactionKst::ReadLastActionWithUndo(int n, int onlyOwn, int task) {
  CriticalLock hold(section_);
  if (n == 0) n = ReadLastUndoAction(nullptr, onlyOwn, task);
  if (n == 0) return 0;
  int counter = 0;
  for (int k = n - 1; k >= 1; --k) {
    ACTIONHEAD head{};
    if (!ReadAction(k, &head)) continue;
    bool passes = TaskPasses(head, onlyOwn, task);
    bool marked = head.Ident == kActionMarked;
    if (head.Type == kActionUndo && passes) {
      ++counter;
    } else if (marked && passes) {
      if (counter == 0) return k;
      --counter;
    } else if (!marked && head.Type == kActionBarrier) {
      return 0;
    }
  }
  return 0;
}

// ---- Time ---------------------------------------------------------------------------

// The latest action that lies before the moment: its number, 0 when none
// does, -1 when the log cannot be read.
int TTransactionKst::LastActionBefore(uint32_t date, int32_t time) {
  if (!ReadHeader()) return -1;
  for (int n = static_cast<int>(header_.Count); n >= 1; --n) {
    ACTIONHEAD head{};
    if (!ReadAction(n, &head)) return -1;
    if (IsBefore(head, date, static_cast<uint32_t>(time))) return n;
  }
  return 0;
}

int TTransactionKst::GetActionNumberByTime(uint32_t date, int32_t time) {
  CriticalLock hold(section_);
  if (!log_ || date == 0 || time < 0) return 0;
  int before = LastActionBefore(date, time);
  if (before <= 0 || before == static_cast<int>(header_.Count)) return 0;
  return before + 1;
}

int TTransactionKst::GetActionCountForMap(const char16_t* mapName, uint32_t date, int32_t time) {
  if (!mapName || !*mapName || date == 0 || time < 0) return 0;
  std::u16string_view map(mapName);
  std::u16string name = std::u16string(FolderOf(map)) + u"LOG/" + std::u16string(NameOf(map)) + u".TAC";
  TTransactionKst other;
  if (!other.Open(name.c_str(), kLogReadOnly, 3)) return 0;
  // The actions at or after the moment: all of them when none lies before.
  int count = other.Count();
  int before = other.LastActionBefore(date, time);
  other.Close();
  return before < 0 ? 0 : count - before;
}

}  // namespace kst
