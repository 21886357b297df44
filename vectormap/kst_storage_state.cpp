// Change counters of a storage, its readers, and the checks for changes
// made by other documents, processes or users.
#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/kst_system.h"
#include "platform/kst_time.h"
#include "vectormap/kst_mapstorage.h"
#include "vectormap/kst_passport_lock.h"
#include "vectormap/kst_server_seam.h"

namespace kst {

namespace {

constexpr int kPolls = 33;
constexpr uint32_t kPollPause = 30;
constexpr uint32_t kUpdateInterval = 500;
constexpr int kMinLimitMemory = 204800;

// How many more times the access-denied message of a server map is shown.
std::atomic<int> gAccessMessages{10};

}  // namespace

// ---- Readers ----------------------------------------------------------------

// A reader counts itself, then looks for a refresh: a refresh raises its
// count before it waits for the readers, so either the reader sees it and
// passes the priority lock after it (as the refresh's own thread does at
// once), or the refresh sees the reader and waits for it.
int TAdjustStorage::HideAdjust() {
  const int readers = ++readers_;
  if (refreshes_.load() == 0) return readers;
  --readers_;
  CriticalLock priority(priority_);
  return ++readers_;
}

int TAdjustStorage::FreeAdjust() { return --readers_; }

bool TAdjustStorage::WaitReaders(int polls) {
  for (int i = 0; i < polls; ++i) {
    if (readers_.load() <= 0) return true;
    Sleep(kPollPause);
  }
  return false;
}

// ---- Change counters ----------------------------------------------------------

int TMapStorage::UpdateMode() {
  // Writers of different sheets raise the counter one at a time.
  CriticalLock transfers(passportLock_);
  uint32_t now = GetTickCount();
  if (!workMode_ && updated_ && now >= lastUpdate_ && now - lastUpdate_ <= kUpdateInterval) {
    ++head_.MapState;
    dirty_ = 1;
    return head_.MapState;
  }
  lastUpdate_ = now;
  updated_ = true;
  if (serverMap_ != 0) return ++head_.MapState;
  // The head is read, changed and written under the passport's lock, so
  // that two writers in different processes both advance the counter.
  PassportLock lock(LocalPassport() ? passport_ : 0);
  PASSPORTHEAD stored{};
  if (ReadPaspBytes(0, &stored, sizeof stored) != static_cast<int>(sizeof stored)) return 0;
  if (stored.MapState == head_.MapState) {
    ++head_.MapState;
    WritePaspBytes(0, &head_, sizeof head_);
  } else {
    ++stored.MapState;
    ++head_.MapState;
    WritePaspBytes(0, &stored, sizeof stored);
  }
  return head_.MapState;
}

int TMapStorage::UpdateModes(int sheet) {
  SHEETDESC* record = GetListDesc(sheet);
  if (!record || !workMode_ || serverMap_ != 0 || sheet != 1 || !LocalPassport()) {
    UpdateSheetMode(sheet);
    return UpdateMode();
  }
  UpdateSheetMode(record);
  CriticalLock transfers(passportLock_);
  lastUpdate_ = GetTickCount();
  updated_ = true;
  PassportLock lock(passport_);
  static_assert(kHeadSize == sizeof(PASSPORTHEAD) && kSheetRecordSize == sizeof(SHEETDESC));
  char image[kHeadSize + kSheetRecordSize];
  PASSPORTHEAD stored{};
  if (ReadPaspBytes(0, &stored, sizeof stored) != static_cast<int>(sizeof stored)) {
    // The record is still written, as UpdateSheetMode does on its own.
    if (WritePaspBytes(kHeadSize, record, sizeof *record) != static_cast<int>(sizeof *record)) Error(60004);
    return 0;
  }
  // As UpdateMode: another writer's newer head is kept, its state advanced.
  if (stored.MapState == head_.MapState) {
    ++head_.MapState;
    std::memcpy(image, &head_, sizeof head_);
  } else {
    ++stored.MapState;
    ++head_.MapState;
    std::memcpy(image, &stored, sizeof stored);
  }
  std::memcpy(image + kHeadSize, record, sizeof *record);
  if (WritePaspBytes(0, image, sizeof image) != static_cast<int>(sizeof image)) Error(60004);
  return head_.MapState;
}

int TMapStorage::UpdateSheetMode(SHEETDESC* record) {
  if (!record) return 0;
  ++record->ChangeCounter;
  SYSTEMTIME now{};
  GetSystemTime(now);
  int32_t date = now.wYear * 10000 + now.wMonth * 100 + now.wDay;
  int32_t time = now.wHour * 3600 + now.wMinute * 60 + now.wSecond;
  // Change date and time of the sheet register (offsets 516 and 520).
  auto* reg = reinterpret_cast<uint8_t*>(&record->Register);
  std::memcpy(reg + 516, &date, 4);
  std::memcpy(reg + 520, &time, 4);
  return record->ChangeCounter;
}

int TMapStorage::UpdateSheetMode(int sheet) {
  SHEETDESC* record = GetListDesc(sheet);
  if (!record) return 0;
  int mode = UpdateSheetMode(record);
  if (!workMode_) {
    dirty_ = 1;
    return mode;
  }
  int64_t at = kHeadSize + static_cast<int64_t>(sheet - 1) * kSheetRecordSize;
  if (WritePaspBytes(at, record, sizeof *record) != static_cast<int>(sizeof *record)) {
    Error(60004);
    return 0;
  }
  return mode;
}

int TMapStorage::SaveSheetMode(int sheet, int mode) {
  SHEETDESC* record = GetListDesc(sheet);
  if (!record) return 0;
  record->ChangeCounter = mode;
  dirty_ = 1;
  return mode;
}

// ---- Checks ------------------------------------------------------------------

int TMapStorage::CheckMode(int* exists) {
  if (exists) *exists = 1;
  LockAdjustPriority();
  if (!adjust_.WaitReaders(kPolls)) {
    UnLockAdjustPriority();
    return 0;
  }
  int result = 0;
  if (serverMap_ != 0) {
    const ServerLinkAccess& server = GetServerLinkAccess();
    int mode = -1;
    int r = link_ && server.checkMode ? server.checkMode(link_, &serverMap_, head_.MapState, name_.c_str(), &mode) : 0;
    UnLockAdjustPriority();
    if (r == 0 && mode == -3) {
      if (exists) *exists = 0;
      return 0;
    }
    if (mode == -2) return 2;
    if (mode != -1) {
      rights_ = mode;
      if (mode == 0) {
        if (--gAccessMessages > 0) ErrorMessage(60050, name_.c_str());
        return 2;
      }
    }
    return r;
  }
  if (sitxActive_) {
    result = sitx_.Adjust() > 0 ? 1 : 0;
  } else {
    PASSPORTHEAD stored{};
    int read = ReadPaspBytes(0, &stored, sizeof stored);
    result = read != static_cast<int>(sizeof stored) || stored.MapState != head_.MapState ? 1 : 0;
  }
  UnLockAdjustPriority();
  return result;
}

int TMapStorage::SetLoadState(int state) {
  int current = sitx_.LoadState();
  if (state != current && shareMode_ != 1 && !IsActionOpen() && !name_.empty())
    OpenLog(name_.c_str(), state ? 1 : shareMode_);
  int result = sitx_.SetLoadState(state);
  if (state) return WorkMode(0);
  return result;
}

int TMapStorage::SetLimitMemory(int limit) {
  int64_t value = std::max(limit, kMinLimitMemory);
  int64_t physical = PhysicalMemoryKb();
  if (physical > 0) value = std::min(value, std::min<int64_t>(physical, INT32_MAX));
  return limitMemory_ = static_cast<int>(value);
}

}  // namespace kst
