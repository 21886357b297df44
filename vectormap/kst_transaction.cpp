// The transaction log: opening, creating, writing and committing actions.
#include "vectormap/kst_transaction.h"

#include <algorithm>
#include <cstring>

#include "foundation/kst_messages.h"
#include "foundation/kst_version.h"
#include "platform/kst_file.h"
#include "platform/kst_system.h"
#include "platform/kst_text.h"
#include "platform/kst_time.h"
#include "vectormap/kst_mapstorage.h"

namespace kst {

namespace {

// Also the position of the first action and the length of the range that Lock takes.
constexpr uint32_t kLogHeadSize = 32;
// With the pause below, one round of tries lasts about 500 x 10 ms = 5 seconds.
constexpr int kLockTries = 500;
constexpr uint32_t kLockPause = 10;
constexpr int kAnswerYes = 6;
constexpr int kQuestionBox = 0x2024;

// Packs the date as decimal yyyymmdd and the time as seconds since midnight: 5 March 2024,
// 01:02:03 gives 20240305 and 3723.
void NowUtc(uint32_t* date, uint32_t* time) {
  SYSTEMTIME now{};
  GetSystemTime(now);
  *date = now.wYear * 10000u + now.wMonth * 100u + now.wDay;
  *time = now.wHour * 3600u + now.wMinute * 60u + now.wSecond;
}

}  // namespace

TTransactionKst::~TTransactionKst() { Close(); }

// ---- Identifiers and names ------------------------------------------------

uint32_t TTransactionKst::ComputerIdent(const char* name) {
  // Sums code - 31 with weights 1, 2, 4 and so on over at most 15 characters: "AB" gives 34 + 2 x
  // 35 = 104. Characters below 32, and those above 127, which are negative when signed, are
  // skipped without using up a weight. Null gives 0.
  uint32_t sum = 0, weight = 1;
  for (int i = 0; name && i < 15 && name[i]; ++i) {
    int code = static_cast<signed char>(name[i]);
    if (code < 32) continue;
    sum += weight * static_cast<uint32_t>(code - 31);
    weight *= 2;
  }
  return sum & 0xFFFFu;
}

uint32_t TTransactionKst::TaskIdent(const char* name, int length) {
  // Unlike ComputerIdent, the sum starts at 1 and only code 31 is skipped, so "AB" gives 105. A
  // zero byte does not end the text, so the length must be right.
  uint32_t sum = 1, weight = 1;
  for (int i = 0; name && i < std::min(length, 15); ++i) {
    int code = static_cast<signed char>(name[i]);
    if (code == 31) continue;
    sum += weight * static_cast<uint32_t>(code - 31);
    weight *= 2;
  }
  sum &= 0xFFFFu;
  // 0 means "no task" elsewhere in this class, so it is replaced.
  return sum == 0 ? 777 : sum;
}

int TTransactionKst::GetIdent(const char* name, int length) const {
  if (!name || length <= 0 || !*name) return task_ ? static_cast<int>(task_) : 1;
  return static_cast<int>(TaskIdent(name, length));
}

void TTransactionKst::SetUserName(const char* name) {
  CopyToBuffer(taskName_, sizeof taskName_, name ? std::string_view(name) : std::string_view());
}

void TTransactionKst::SetUserName(const char16_t* name) {
  CopyToWideBuffer(userName_, sizeof userName_, name ? std::u16string_view(name) : std::u16string_view());
}

// taskName_ gets the computer name, and userName_ gets "user&computer", or " - " when both are
// empty. task_ may come out as 0; Open and Clear then put another number in its place.
void TTransactionKst::SetNames() {
  std::string computer = ComputerName();
  std::string user = UserName();
  SetUserName(computer.c_str());
  std::u16string who = u" - ";
  if (!user.empty() || !computer.empty()) who = Utf8ToUtf16(user) + u"&" + AnsiToUtf16(computer);
  SetUserName(who.c_str());
  task_ = ComputerIdent(computer.c_str());
}

// ---- File access ------------------------------------------------------------

bool TTransactionKst::ReadAt(HANDLE file, uint32_t position, void* buffer, uint32_t size) {
  if (!file) return false;
  // Nothing of the log lies at or behind the end of data.
  if (file == log_ && position != 0 && position >= header_.End) return false;
  // A short read is an error as well: callers get the whole block or false.
  size_t done = 0;
  if (!ReadFileAt(file, position, buffer, size, &done) || done != size) {
    error_ = 60003;
    return false;
  }
  return true;
}

bool TTransactionKst::WriteAt(HANDLE file, uint32_t position, const void* data, uint32_t size) {
  if (!file) return false;
  size_t done = 0;
  if (!WriteFileAt(file, position, data, size, &done) || done != size) {
    error_ = 60003;
    return false;
  }
  return true;
}

// header_ is replaced only after the new head has passed both checks, so a failed read keeps the
// last good one.
bool TTransactionKst::ReadHeader() {
  TACHEAD head{};
  size_t done = 0;
  if (!log_ || !ReadFileAt(log_, 0, &head, kLogHeadSize, &done) || done != kLogHeadSize) return false;
  if (std::memcmp(head.Ident, "TAK", 4) != 0 || head.Value256 != 256) return false;
  header_ = head;
  return true;
}

int TTransactionKst::SaveHead(int flag) {
  if (!log_ || !write_) return 0;
  if (!WriteAt(log_, 0, &header_, kLogHeadSize)) return 0;
  // The index keeps its own copy of the count at byte 4; a failure to write it does not fail the
  // save.
  if (flag && index_) WriteAt(index_, 4, &header_.Count, 4);
  return 1;
}

// ---- Lock -------------------------------------------------------------------

int TTransactionKst::Lock() {
  // Nested calls only raise the depth, and each successful one needs its UnLock. A log opened for
  // one user alone takes no file lock, and UnLock skips it the same way.
  if (!log_ || !write_) return 0;
  if (share_ == 1) return 1;
  if (lockDepth_ > 0) return ++lockDepth_;
  for (;;) {
    for (int i = 0; i < kLockTries; ++i) {
      if (LockFile(log_, 0, kLogHeadSize)) return lockDepth_ = 1;
      Sleep(kLockPause);
    }
    // With messages off the call gives up after one round of tries; otherwise each Yes starts
    // another round.
    if (!MessageEnableValue()) return 0;
    bool russian = KestrumLanguageValue() == 2;
    const char16_t* text = russian ? u"Карта занята выполнением другой операции. Повторить обращение ?"
                                   : u"The map is locked. Repeat operation ?";
    const char16_t* caption = russian ? u"Запись данных на карту" : u"Updating map";
    if (ShowMessageBox(NoticeWindow(), text, caption, kQuestionBox) != kAnswerYes) return 0;
  }
}

void TTransactionKst::UnLock() {
  if (share_ == 1 || lockDepth_ == 0) return;
  if (--lockDepth_ == 0) UnlockFile(log_, 0, kLogHeadSize);
}

// ---- Open, create, clear, close ---------------------------------------------

int TTransactionKst::Open(const char16_t* name, uint32_t access, int share) {
  // Returns 1 for an opened log, -1 when a writer before this one did not sign off, and 0 on
  // failure. A writer also creates a log that cannot be opened and starts a damaged one anew.
  Close();
  if (!name || !*name) return 0;
  CriticalLock hold(section_);
  name_ = name;
  std::u16string indexName = name_ + u"X";
  share_ = share == 1 ? 1 : 3;
  uint32_t sharing = share_ == 1 ? 0u : static_cast<uint32_t>(kShareReadWrite);
  bool alone = false;
  if (access != kLogReadOnly) {
    write_ = 1;
    // Opening with no sharing succeeds only while nobody else has the log open, which tells
    // whether this is the sole writer. The probe must be closed again before the real open.
    HANDLE probe = OpenFile(name_, kAccessReadWrite, 0, kOpenExisting);
    alone = probe != 0;
    if (probe) CloseFile(probe);
    log_ = OpenFile(name_, kAccessReadWrite, sharing, kOpenExisting);
    if (log_) index_ = OpenFile(indexName, kAccessReadWrite, sharing, kOpenExisting);
  }
  // If opening for writing fails, reading is tried next, with write_ cleared, so even a writer may
  // end up with a read-only log.
  if (!log_) {
    write_ = 0;
    log_ = OpenFile(name_, kAccessRead, kShareReadWrite, kOpenExisting);
    if (!log_) return access == kLogReadOnly ? 0 : Create(name_.c_str());
    index_ = OpenFile(indexName, kAccessRead, kShareReadWrite, kOpenExisting);
  }
  SetNames();
  if (!ReadHeader()) {
    error_ = 60005;
    // A reader never rewrites a log; a writer starts a damaged one anew.
    if (!write_) {
      CloseFiles();
      return 0;
    }
    int created = Create(name_.c_str());
    if (created) error_ = 60005;
    return created;
  }
  int result = 1;
  if (write_) {
    // The header is changed under the lock from a fresh copy, so that an
    // action another writer appended meanwhile is kept.
    int locked = Lock();
    ReadHeader();
    int64_t length = FileSize(log_);
    int64_t reserve = length - static_cast<int64_t>(header_.End);
    bool validate = false;
    // The header claims more data than the file holds. With length 5000 and End 5200, End is drawn
    // back to 5000, and the tail is repaired further down. With End 4200 the reserve would simply
    // be 800.
    if (reserve < 0) {
      header_.End = static_cast<uint32_t>(std::max<int64_t>(length, kLogHeadSize));
      header_.Reserve = 0;
      validate = true;
    } else {
      header_.Reserve = static_cast<uint32_t>(reserve);
    }
    int writers = header_.Writers;
    const uint32_t computed = task_;  // from the computer name (SetNames)
    if (alone) {
      header_.Opening = 1;
      header_.Writers = 1;
      task_ = 1;
      // Nobody else has the log open, so a writer count still above 0 was left by one that never
      // reached Deregister. The count starts again at 1.
      result = writers < 1 ? 1 : -1;
    } else {
      header_.Writers = static_cast<int16_t>(writers + 1);
      header_.Opening = static_cast<int16_t>(header_.Opening + 1);
      task_ = static_cast<uint16_t>(header_.Opening);
      if (task_ == 0) task_ = 1;
    }
    // The writer is known by its computer; the opening stands in only for
    // a computer whose name gives no identifier.
    if (computed != 0) task_ = computed;
    if (locked) {
      SaveHead(0);
      UnLock();
    }
    // The order matters: the tail is put right before the actions are counted, and the index is
    // checked against that count.
    if (validate) RepairTail();
    VerifyCount();
    if (!CountTrusted()) Recount();
    CheckActionListX(indexName.c_str());
    // The crash is logged before this session's own opening action, so the log shows the two in
    // order.
    if (result < 0) {
      CreateAction(kActionCrashed);
      CommitAction(0);
    }
  } else {
    VerifyCount();
    CheckActionListX(indexName.c_str());
  }
  if (write_) CreateAction(kActionOpen);
  error_ = 0;
  return result;
}

int TTransactionKst::Create(const char16_t* name) {
  if (!name || !*name) return 0;
  // Copied before anything else, since Open passes the text of name_ itself, which is assigned
  // below.
  std::u16string logName(name);
  Close();
  CriticalLock hold(section_);
  name_ = logName;
  std::u16string indexName = logName + u"X";
  log_ = OpenFile(logName, kAccessReadWrite, kShareReadWrite, kCreateAlways);
  index_ = log_ ? OpenFile(indexName, kAccessReadWrite, kShareReadWrite, kCreateAlways) : 0;
  if (!log_ || !index_) {
    CloseFiles();
    return Fail(60011);
  }
  int share = share_;
  share_ = 1;  // nobody else has the new files: no locks needed
  int cleared = Clear();
  // Restored before the result is looked at, so a failed Clear does not leave the log marked as
  // unshared.
  share_ = share;
  CloseFiles();
  if (!cleared) return 0;
  // The files are opened a second time because the sharing used while filling them may differ from
  // the one wanted for work.
  uint32_t sharing = GetExclusiveAccess() ? static_cast<uint32_t>(kShareRead) : static_cast<uint32_t>(kShareReadWrite);
  log_ = OpenFile(logName, kAccessReadWrite, sharing, kOpenExisting);
  index_ = log_ ? OpenFile(indexName, kAccessReadWrite, sharing, kOpenExisting) : 0;
  if (!log_ || !index_) {
    CloseFiles();
    return Fail(60006);
  }
  write_ = 1;
  if (!ReadHeader()) {
    CloseFiles();
    return Fail(60006);
  }
  return 1;
}

// Empties the log and starts it anew, dropping buffered records and also the actions still waiting
// for the lock.
int TTransactionKst::Clear() {
  CriticalLock hold(section_);
  if (!log_) return 0;
  actionOpen_ = 0;
  records_.clear();
  pending_.clear();
  flushed_ = 0;
  lastRead_ = 0;
  if (!SetFileSize(log_, 0)) return Fail(60004);
  SetNames();
  std::u16string computer = AnsiToUtf16(taskName_);
  SetUserName(computer.c_str());
  if (task_ == 0) task_ = 1;  // a computer name that gives no identifier
  TACHEAD head{};
  std::memcpy(head.Ident, "TAK", 4);
  head.End = kLogHeadSize;
  head.Value256 = 256;
  NowUtc(&head.Date, &head.Time);
  head.Reserve = kReserve;
  head.Opening = 1;
  head.Writers = 1;
  header_ = head;
  write_ = 1;
  Trust();
  // The file gets its reserve at once while End stays at 32, so that later actions need not
  // enlarge the file each time.
  if (!SetFileSize(log_, kLogHeadSize + kReserve) || !SaveHead(0)) {
    CloseFiles();
    return Fail(60004);
  }
  // The index is reset before the opening action is appended, so that this action becomes its
  // first entry.
  InitActionListX(nullptr, 0);
  CreateAction(kActionOpen);
  return 1;
}

// Lets go of the lock before the handles and resets the state tied to them. An open action is
// dropped here without being written, so Close commits it first.
void TTransactionKst::CloseFiles() {
  if (lockDepth_ > 0 && log_ && share_ != 1) UnlockFile(log_, 0, kLogHeadSize);
  lockDepth_ = 0;
  if (log_) CloseFile(log_);
  if (index_) CloseFile(index_);
  log_ = index_ = 0;
  trustedEnd_ = 0;
  indexed_ = false;
  window_.clear();
  windowFirst_ = 0;
  lastRead_ = 0;
  actionOpen_ = 0;
  write_ = 0;
  flushed_ = 0;
  records_.clear();
  pending_.clear();
}

// The open action is committed and the writer signed off while the handles and write_ still stand,
// as both steps write to the log.
void TTransactionKst::Close() {
  CriticalLock hold(section_);
  if (!log_) return;
  if (actionOpen_) CommitAction(0);
  if (write_) Deregister(0);
  CloseFiles();
}

// ---- Actions ------------------------------------------------------------------

void TTransactionKst::StartAction(int type, int task) {
  action_ = ACTIONHEAD{};
  action_.Ident = kActionLive;
  // Task 0 stands for this log's own task.
  action_.Task = static_cast<uint16_t>(task ? task : static_cast<int>(task_));
  action_.Type = static_cast<uint16_t>(type);
  NowUtc(&action_.Date, &action_.Time);
  records_.clear();
  flushed_ = 0;
  actionOpen_ = 1;
}

// An action still open is committed first. Types from kActionOpen to kActionBarrier are written at
// once; others stay open for PutRecord.
int TTransactionKst::CreateAction(int type, int task, const char* name) {
  CriticalLock hold(section_);
  if (!log_ || !write_) return 0;
  if (actionOpen_) CommitAction(0);
  StartAction(type, task);
  // The number the action should get, with waiting actions counted in: 10 in the log and 2 waiting
  // give 13. Another writer may append before it is written; CommitAction reports the number
  // really given.
  int number = static_cast<int>(header_.Count + pending_.size()) + 1;
  if (type >= kActionOpen && type <= kActionBarrier) {
    auto text = [this](const char* bytes, size_t length) {
      ACTIONRECORD record{};
      std::memcpy(&record, bytes, std::min<size_t>(length, sizeof record));
      records_.push_back(record);
      ++action_.Count;
    };
    if (type == kActionOpen) {
      std::string who = name ? name : taskName_;
      // The name takes at most two records: 20 characters give one of 16 and one of 4. The version
      // follows, cut to one record.
      if (who.size() > 31) who.resize(31);
      if (!who.empty()) text(who.data(), who.size());
      if (who.size() > 16) text(who.data() + 16, who.size() - 16);
      std::string version = ApplicationVersion();
      text(version.data(), version.size());
    }
    CommitAction(0);
  }
  return number;
}

int TTransactionKst::PutRecord(const ACTIONRECORD* record) {
  CriticalLock hold(section_);
  if (!log_ || !write_ || !record) return 0;
  error_ = 0;
  // Without an open action the record is written at once as an action of its own.
  if (!actionOpen_) {
    StartAction(kActionSingle, 0);
    records_.push_back(*record);
    action_.Count = 1;
    CommitAction(0);
    return error_ ? 0 : 1;
  }
  int result = 1;
  // A full buffer is written as a part of the action. CommitAction clears actionOpen_ on some
  // paths, so it is set again for the records that follow.
  if (records_.size() >= static_cast<size_t>(kBufferRecords)) {
    CommitAction(1);
    actionOpen_ = 1;
    if (error_) result = 0;
  }
  records_.push_back(*record);
  ++action_.Count;
  // An action at its limit is closed, and another of the same type and task goes on with the
  // following records.
  if (action_.Count >= kMaxRecords) {
    int type = action_.Type, task = action_.Task;
    CommitAction(0);
    if (error_) result = 0;
    StartAction(type, task);
  }
  return result;
}

// Mode 0 ends the action; any other mode writes out the buffer and keeps the action open with the
// lock held. Returns the record count, -1 for a written action without records, and 0 when nothing
// was written or an error occurred.
int TTransactionKst::CommitAction(int mode, int* number) {
  CriticalLock hold(section_);
  error_ = 0;
  if (number) *number = 0;
  if (!log_ || !write_ || !actionOpen_) return 0;
  actionOpen_ = 0;
  int count = action_.Count;
  int type = action_.Type;
  if (count == 0 && !(type >= kActionOpen && type <= kActionMapInfo)) return 0;
  // All counted records are already in the file and the last flush brought the head up to date, so
  // only the lock is left to give back.
  if (records_.empty() && count > 0) {
    if (flushed_) UnLock();
    flushed_ = 0;
    return 0;
  }
  // The lock is taken at the first write and held until the final one. No other writer can then
  // append between the parts, and the records stay in one run behind their head.
  if (flushed_ == 0 && !Lock()) {
    error_ = 60004;
    if (mode != 0) {
      actionOpen_ = 1;  // the records stay buffered for the final commit
    } else {
      // Kept and written before the next action that gets the lock.
      pending_.push_back(Pending{action_, std::move(records_)});
      records_.clear();
    }
    return 0;
  }
  // Actions that waited for the lock go first, so the log keeps the order in which they were made.
  if (flushed_ == 0 && !WritePending()) {
    UnLock();
    if (mode != 0) actionOpen_ = 1;
    return 0;
  }
  int written;
  // The first write puts head and records down as one block; later writes add records only, and
  // AppendBytes then renews the head.
  if (flushed_ == 0) {
    std::vector<uint8_t> bytes(sizeof(ACTIONHEAD) + records_.size() * sizeof(ACTIONRECORD));
    std::memcpy(bytes.data(), &action_, sizeof action_);
    if (!records_.empty()) std::memcpy(bytes.data() + sizeof action_, records_.data(), records_.size() * sizeof(ACTIONRECORD));
    written = AppendBytes(bytes.data(), static_cast<uint32_t>(bytes.size()), true, number);
  } else {
    written = AppendBytes(records_.data(), static_cast<uint32_t>(records_.size() * sizeof(ACTIONRECORD)), false, number);
  }
  if (!written) {
    bool onDisk = flushed_ != 0;
    UnLock();
    flushed_ = 0;
    if (onDisk) {
      // The part already written stands as an action of its own; the
      // records that could not follow it are lost.
      records_.clear();
      if (mode != 0) StartAction(type, action_.Task);
    } else if (mode != 0) {
      actionOpen_ = 1;
    }
    error_ = 60004;
    return 0;
  }
  records_.clear();
  if (mode != 0) {
    // Not 0 from here on, which tells later calls that the head is in the file and the lock is
    // held.
    flushed_ = count;
  } else {
    flushed_ = 0;
    UnLock();
  }
  return count ? count : -1;
}

// Gives up an action only while it has no records and nothing of it is in the file; otherwise
// returns 0 and leaves it open.
int TTransactionKst::DropAction() {
  CriticalLock hold(section_);
  if (!actionOpen_ || action_.Count != 0 || flushed_ != 0) return 0;
  actionOpen_ = 0;
  records_.clear();
  return 1;
}

// The caller must hold the lock. An action leaves the queue only after it is written, so a failure
// keeps it and those behind it for the next commit.
int TTransactionKst::WritePending() {
  while (!pending_.empty()) {
    Pending& first = pending_.front();
    first.head.Count = static_cast<uint16_t>(first.records.size());
    std::vector<uint8_t> bytes(sizeof(ACTIONHEAD) + first.records.size() * sizeof(ACTIONRECORD));
    std::memcpy(bytes.data(), &first.head, sizeof first.head);
    if (!first.records.empty())
      std::memcpy(bytes.data() + sizeof first.head, first.records.data(), first.records.size() * sizeof(ACTIONRECORD));
    if (!AppendBytes(bytes.data(), static_cast<uint32_t>(bytes.size()), true, nullptr)) {
      error_ = 60004;
      return 0;
    }
    pending_.erase(pending_.begin());
  }
  return 1;
}

// Appends bytes at the end of data under the held lock: an action with its
// head (counted and indexed), or further records of the flushed action
// (whose head is then rewritten with the current count).
int TTransactionKst::AppendBytes(const void* data, uint32_t size, bool withHead, int* number) {
  // Cleared at the start, so that any early return below makes the next call check the index
  // again.
  const bool known = indexed_;
  indexed_ = false;
  if (!ReadHeader()) return Fail(60003);
  // A header equal to the one after this object's last indexed append means that nobody else
  // wrote, and the check is skipped. Otherwise an index that lags behind is completed from its own
  // count, or closed if that fails.
  if (index_ && !(known && std::memcmp(&header_, &indexedHead_, sizeof header_) == 0)) {
    TACXHEAD index{};
    size_t done = 0;
    if (ReadFileAt(index_, 0, &index, sizeof index, &done) && done == sizeof index &&
        std::memcmp(index.Ident, "TAKX", 4) == 0 && index.Count < header_.Count) {
      if (!InitActionListX(nullptr, static_cast<int>(index.Count))) {
        CloseFile(index_);
        index_ = 0;
      }
    }
  }
  bool trusted = CountTrusted();
  uint32_t position = header_.End;
  // Positions are 32-bit values, so an append that would pass the limit is refused before anything
  // is written.
  if (static_cast<uint64_t>(position) + size > 0xFFFFFFF0u) return Fail(60004);
  // Data is written before the header. If writing stops in between, the stored End still lies
  // before the new bytes and readers do not see them.
  if (!WriteAt(log_, position, data, size)) return Fail(60004);
  header_.End = position + size;
  int64_t reserve = static_cast<int64_t>(header_.Reserve) - size;
  bool indexedNow = true;
  if (withHead) {
    ++header_.Count;
    indexedNow = SaveActionPosition(static_cast<int>(header_.Count), position, 1) != 0;
    if (number) *number = static_cast<int>(header_.Count);
  }
  // Once the reserve left is smaller than the block just written, the file grows to a full reserve
  // behind End.
  if (reserve < static_cast<int64_t>(size)) {
    if (!SetFileSize(log_, static_cast<uint64_t>(header_.End) + kReserve)) return Fail(60004);
    reserve = kReserve;
  }
  header_.Reserve = static_cast<uint32_t>(reserve);
  if (!SaveHead(0)) return Fail(60004);
  if (trusted) Trust();
  if (index_ && indexedNow) {
    indexedHead_ = header_;
    indexed_ = true;
  }
  if (!withHead) {
    // Head and records take 16 bytes each: with End at 10000 and 300 records the head lies at
    // 10000 - 16 x 301 = 5184. This works only because the action's records lie in one run.
    uint32_t headAt = header_.End - 16u * (action_.Count + 1u);
    ACTIONHEAD head = action_;
    if (!WriteAt(log_, headAt, &head, sizeof head)) return Fail(60004);
  }
  return 1;
}

// ---- Header values ------------------------------------------------------------

int TTransactionKst::Count() {
  CriticalLock hold(section_);
  if (!log_) return 0;
  // Read afresh, since other writers may have appended; if that fails, the last known count is
  // returned.
  ReadHeader();
  return static_cast<int>(header_.Count);
}

int TTransactionKst::GetUserCount() {
  CriticalLock hold(section_);
  if (!log_) return 0;
  ReadHeader();
  return header_.Writers;
}

// Gives the date and time that Clear stored when the log was started, from the header in memory.
int TTransactionKst::Date(int* date, int* time) {
  CriticalLock hold(section_);
  if (!log_) return 0;
  if (date) *date = static_cast<int>(header_.Date);
  if (time) *time = static_cast<int>(header_.Time);
  return 1;
}

// ---- Other writers ------------------------------------------------------------

int TTransactionKst::Link(const char* name, int length) {
  // Signs on a further task and logs its opening. A name that gives the log's own identifier is
  // not counted a second time.
  CriticalLock hold(section_);
  if (!log_ || !write_) return 0;
  int ident = static_cast<int>(TaskIdent(name, length));
  if (task_ != 0 && ident == static_cast<int>(task_)) return ident;
  if (task_ == 0) task_ = static_cast<uint32_t>(ident);
  ChangeWriters(1);
  std::string who = name ? std::string(name, static_cast<size_t>(std::max(length, 0))) : std::string();
  // Cuts at the first zero byte, since the given length may take in padding behind the name.
  who = who.substr(0, who.find('\0'));
  CreateAction(kActionOpen, ident, who.c_str());
  return ident;
}

int TTransactionKst::UnLink(int task) {
  CriticalLock hold(section_);
  // The log's own task is refused here; Close signs it off.
  if (!log_ || !write_ || task == static_cast<int>(task_)) return 0;
  Deregister(task);
  return 1;
}

void TTransactionKst::ChangeWriters(int delta) {
  if (!Lock()) return;
  // The count is read again under the lock, so changes by other writers are not lost, and it never
  // falls below 0.
  if (ReadHeader()) {
    header_.Writers = static_cast<int16_t>(std::max(0, header_.Writers + delta));
    SaveHead(0);
  }
  UnLock();
}

// Task 0 signs off the log's own task. The closing action is logged before the writer is taken off
// the count.
void TTransactionKst::Deregister(int task) {
  CreateAction(kActionClose, task);
  CommitAction(0);
  ChangeWriters(-1);
}

}  // namespace kst
