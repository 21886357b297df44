// The files of a sheet: names, opening with the memory budget and the limit
// on open sheets, creation, closing and the byte-range locks that guard
// their first four bytes between processes.
#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/kst_file.h"
#include "platform/kst_system.h"
#include "platform/kst_text.h"
#include "platform/kst_time.h"
#include "vectormap/kst_mapstorage.h"
#include "vectormap/kst_server_seam.h"
#include "vectormap/kst_storage_list.h"

namespace kst {

namespace {

// Both limits are read by SizeMetricCache when a sheet opens, so changing them does not resize
// metric caches that already exist. The size limit starts at 512 MiB and is compared with the
// length of a single metric file.
std::atomic<int> gMaxOpenCount{1024};
std::atomic<int64_t> gMaxOpenSize{0x20000000};
std::atomic<int (*)()> gRmfCount{nullptr};

// With a pause of 10 ms between tries, 700 tries wait about seven seconds before LockHead gives
// up.
constexpr int kLockTries = 700;
constexpr int kLockPauseMs = 10;
// The metric, semantics and graphics parts take the next three values. They only mark a slot as
// open and are not system handles.
constexpr int kSitxSlot = kRequestHead;  // a single-file map's head slot

// Only the last dot counts, so "town.v2.shd" gives "town.v2", and a name without a dot comes back
// whole.
std::u16string_view NamePart(std::u16string_view path) {
  path = NameOf(path);
  size_t dot = path.rfind(u'.');
  return dot == std::u16string_view::npos ? path : path.substr(0, dot);
}

// Reading stops at the terminator or after 264 bytes, so a name that fills all 264 bytes needs no
// terminator.
std::u16string RecordName(const char* field) { return AnsiToUtf16(std::string_view(field, strnlen(field, 264))); }

// The slots of a sheet hold either system handles or request numbers. This test keeps the request
// numbers, and the single-file values taken from the same range, away from CloseFile, LockFile and
// UnlockFile.
bool LocalHandle(HANDLE h) { return h != 0 && (h < kRequestHead || h > kRequestBackLast); }

}  // namespace

void SetOpenDataLimit(int count, int64_t size) {
  gMaxOpenCount.store(count);
  gMaxOpenSize.store(size);
}
int GetOpenDataCountLimit() { return gMaxOpenCount.load(); }
int64_t GetOpenDataSizeLimit() { return gMaxOpenSize.load(); }
void InstallRmfCount(int (*count)()) { gRmfCount.store(count); }
int (*CurrentRmfCount())() { return gRmfCount.load(); }
int GetTotalRmfCount() {
  // The pointer is loaded once, so the null test and the call use the same function even if
  // another thread installs a new one in between. Without a function the count is 0.
  int (*count)() = gRmfCount.load();
  return count ? count() : 0;
}

// ---- Names --------------------------------------------------------------------

LISTSTACK* TMapStorage::GetListStack(int sheet) {
  // Sheets are numbered from 1, so sheet 1 is states_[0]. Zero, negative and too large numbers
  // give null, which callers must test.
  if (sheet < 1 || static_cast<size_t>(sheet) > states_.size()) return nullptr;
  return states_[static_cast<size_t>(sheet) - 1].get();
}

int TMapStorage::IsListOpen(int sheet) {
  LISTSTACK* s = GetListStack(sheet);
  // Request numbers and single-file values count as open too, since only zero marks a closed slot.
  return s && s->files[kSlotHead] != 0 ? 1 : 0;
}

// which: 0 head, 1 metric, 2 semantics, 3 graphics, 4 vector, 5 show index.
std::u16string SheetFileNameFor(const SheetNameRule& rule, const SHEETDESC& d, int sheet, int which) {
  // The order follows the values 0 to 4 of which, so the array can be indexed with it directly.
  static constexpr const char16_t* kPlaceExt[] = {u".shd", u".sda", u".sse", u".sgr", u".sve"};
  const std::u16string folder(FolderOf(rule.passport));
  const bool sheetMap = !rule.realPlace;
  // Only sheet 1 of a user map may take the passport's name: a further
  // sheet has files of its own.
  const bool byRecord = sheetMap || rule.separate || !rule.local || sheet > 1;
  std::u16string name;
  if (which == 0 || which == 5) {
    // A single-file map has its head inside the passport file itself, so the passport path serves
    // as the head name, and the show index becomes that path plus ".sin".
    if (rule.sitx)
      name = rule.passport;
    else
      name = folder + (byRecord ? RecordName(d.HeadFile) : std::u16string(NamePart(rule.passport)) + kPlaceExt[0]);
    // The extension is added to the full head name: "town.shd" gives "town.shd.sin".
    if (which == 5) name += u".sin";
  } else if (which == 4) {
    // Sheet records have no field for the vector file in use here, so its name is built from the
    // head file's stem. A record with "a1.shd" gives "a1.vec" on a sheet map and "a1.sve" on a
    // further sheet of a local user map.
    if (sheetMap || !rule.local)
      name = folder + std::u16string(NamePart(RecordName(d.HeadFile))) + u".vec";
    else if (sheet > 1)
      name = folder + std::u16string(NamePart(RecordName(d.HeadFile))) + kPlaceExt[4];
    else
      name = folder + std::u16string(NamePart(rule.passport)) + kPlaceExt[4];
  } else {
    const char* field = which == 1 ? d.MetricFile : which == 2 ? d.SemanticsFile : d.GraphicsFile;
    // For a local user map "town" without separate names, sheet 1 has its metric in "town.sda",
    // while sheet 2 takes the name stored in its own record.
    name = folder + (byRecord ? RecordName(field) : std::u16string(NamePart(rule.passport)) + kPlaceExt[which]);
  }
  return name;
}

bool SeparateSheetNames(const SheetNameRule& rule, const SHEETDESC* first) {
  // True means that names come from the sheet records. Only a local user map that is not a single
  // file can follow its passport, and only when its first head file has the passport's stem,
  // compared without case.
  if (!rule.realPlace || !rule.local || rule.sitx || !first) return true;
  return !SameNameNoCase(NamePart(RecordName(first->HeadFile)), NamePart(rule.passport));
}

SheetNameRule TMapStorage::NameRule() const {
  SheetNameRule rule;
  rule.passport = name_;
  rule.realPlace = head_.Register.RealPlace != 0;
  rule.local = IsMapLocal() != 0;
  rule.sitx = sitxActive_ != 0;
  // Only the value 1 counts as separate; with other values sheet 1 of a local user map is named
  // after the passport.
  rule.separate = separateNames_ == 1;
  return rule;
}

int TMapStorage::SheetName(int sheet, int which, char16_t* buffer, int size) {
  // The size is in bytes, not characters. Four bytes are the least that hold one character and the
  // terminator.
  if (!buffer || size < 4) return 0;
  const SHEETDESC* d = GetListDesc(sheet);
  if (!d || sheet > head_.Count) {
    lastError_ = 60040;
    return 0;
  }
  SheetNameRule rule = NameRule();
  // The folder is taken from folder_ and only the last part from name_, so the sheet files are
  // looked for in folder_ even if name_ carries another path.
  rule.passport = folder_ + std::u16string(NameOf(name_));
  const std::u16string name = SheetFileNameFor(rule, *d, sheet, which);
  // One character is kept for the terminator: a buffer of 2048 bytes holds 1023 characters. A
  // longer name is cut without an error.
  const size_t limit = static_cast<size_t>(size / 2 - 1);
  const size_t n = std::min(name.size(), limit);
  std::memcpy(buffer, name.data(), n * 2);
  buffer[n] = 0;
  // The name is already in the buffer at this point. The result -1 says that the record does not
  // list the file, so callers that only test for nonzero can still use the name; CreateList
  // depends on this to delete leftovers.
  if (which == 2 && !(d->FileFlags & kSheetSemantics)) return -1;
  if (which == 3 && !(d->FileFlags & kSheetGraphics)) return -1;
  return 1;
}

int TMapStorage::GetHeadName(int sheet, char16_t* buffer, int size) { return SheetName(sheet, 0, buffer, size); }
int TMapStorage::GetDataName(int sheet, char16_t* buffer, int size) { return SheetName(sheet, 1, buffer, size); }
int TMapStorage::GetSemnName(int sheet, char16_t* buffer, int size) { return SheetName(sheet, 2, buffer, size); }
int TMapStorage::GetDrawName(int sheet, char16_t* buffer, int size) { return SheetName(sheet, 3, buffer, size); }
int TMapStorage::GetVectName(int sheet, char16_t* buffer, int size) { return SheetName(sheet, 4, buffer, size); }
int TMapStorage::GetSinName(int sheet, char16_t* buffer, int size) { return SheetName(sheet, 5, buffer, size); }

// ---- Locks --------------------------------------------------------------------

int TMapStorage::LockHead(HANDLE file) {
  // Server, temporary and single-file maps take no lock and report success, so callers need no
  // special case for them.
  if (serverMap_ != 0 || tempMap_ || sitxActive_) return 1;
  if (!LocalHandle(file)) return 0;
  for (int i = 0; i < kLockTries; ++i) {
    if (LockFile(file, 0, 4)) return 1;
    // No pause follows the last try, as nothing would be tried after it.
    if (i + 1 < kLockTries) Sleep(kLockPauseMs);
  }
  return 0;
}

void TMapStorage::UnLockHead(HANDLE file) {
  // The conditions mirror those of LockHead, so nothing is unlocked that LockHead would not have
  // locked. Call it only after LockHead returned 1 for the same file.
  if (serverMap_ != 0 || tempMap_ || sitxActive_ || !LocalHandle(file)) return;
  UnlockFile(file, 0, 4);
}

// ---- Opening ------------------------------------------------------------------

// Opens an existing sheet file with the storage's access: shared while the
// storage is shared, first unshared-for-writers when it is exclusive, read
// only as the last resort (a one-sheet map then becomes read only).
HANDLE TMapStorage::OpenSheetFile(const std::u16string& name, bool oneSheetSwitch, bool sharedRetry) {
  HANDLE h = 0;
  if (accessMode_ & 0x40000000u) {
    if (IsExclusiveAccess()) {
      // Sharing for reading only fails while another process has the file open for writing. The
      // retry then accepts other writers, unless the caller passed sharedRetry as false.
      h = OpenFile(name, kAccessReadWrite, kShareRead, kOpenExisting);
      if (!h && sharedRetry) h = OpenFile(name, kAccessReadWrite, kShareReadWrite, kOpenExisting);
    } else {
      h = OpenFile(name, kAccessReadWrite, kShareReadWrite, kOpenExisting);
    }
    if (h) return h;
    // With a single sheet the whole storage turns read only, so later opens do not ask for write
    // access again. With more sheets only this file is opened for reading and the storage keeps
    // its mode.
    if (oneSheetSwitch && head_.Count == 1) {
      accessMode_ = kStorageRead;
      rights_ &= ~0x02;
    }
  }
  return OpenFile(name, kAccessRead, kShareReadWrite, kOpenExisting);
}

void TMapStorage::ForgetRecent(int sheet) {
  // The list keeps the latest sheet first and zeros at the end. Removing a sheet closes the gap
  // and refills the tail with zeros. The mutex is not recursive, so callers must not hold
  // memoryLock_ here.
  std::lock_guard<std::mutex> hold(memoryLock_);
  int* end = std::remove(recent_, recent_ + 64, sheet);
  std::fill(end, recent_ + 64, 0);
}

void TMapStorage::PlaceRecent(int sheet) {
  if (!openListLimit_) return;
  // Removing the sheet first keeps it in the list only once. ForgetRecent takes memoryLock_
  // itself, so it has to run before the lock below.
  ForgetRecent(sheet);
  std::lock_guard<std::mutex> hold(memoryLock_);
  // ApplyOpenLimit leaves the first entry at zero for the sheet being opened. Then nothing needs
  // to move; otherwise the entries shift by one and the oldest of 64 drops off.
  if (recent_[0] != 0) std::memmove(recent_ + 1, recent_, 63 * sizeof(int));
  recent_[0] = sheet;
}

// Keeps at most the limit of sheets open: the oldest ones are closed before
// another opens. The sheet being opened is never closed here. The caller
// holds the sheet's lock: a sheet in use by another thread stays open.
void TMapStorage::ApplyOpenLimit(int sheet) {
  if (!openListLimit_) return;
  int last, atLimit;
  bool none;
  {
    // The candidates are copied under the lock and closed after it is released, because closing a
    // sheet reaches ForgetRecent and Budget data, which take the same mutex.
    std::lock_guard<std::mutex> hold(memoryLock_);
    // The first entry alone may be a reserved zero, so the second is tested as well before the
    // list counts as empty.
    none = recent_[0] == 0 && recent_[1] == 0;
    last = recent_[63];
    // With a limit of 10 this is recent_[9], the tenth latest sheet, whose closing leaves room for
    // the new one. A limit of 64 is covered by recent_[63] above.
    atLimit = openListLimit_ <= 63 ? recent_[openListLimit_ - 1] : 0;
  }
  if (none) {
    // Without an order of use there is no oldest sheet to pick, so every other idle sheet is
    // closed.
    for (int i = 1; i <= static_cast<int>(states_.size()); ++i)
      if (i != sheet) CloseIdleSheet(i);
    return;
  }
  if (last && last != sheet) CloseIdleSheet(last);
  if (atLimit && atLimit != sheet) CloseIdleSheet(atLimit);
  std::lock_guard<std::mutex> hold(memoryLock_);
  std::memmove(recent_ + 1, recent_, 63 * sizeof(int));
  recent_[0] = 0;
}

int TMapStorage::OpenList(int sheet, uint32_t* failedFile) {
  LISTSTACK* s = GetListStack(sheet);
  if (!s) return 0;
  if (IsLoadState() && !IsExclusiveAccess()) {
    if (!logOpened_) {
      OpenLog(name_.c_str(), 0);
      logOpened_ = 1;
    }
  }
  if (sitxActive_ && sitx_.LoadState() > 0) sitx_.SetLoadState(0);
  // OpenLockList and CloseStackItem enter the same section again on this thread, so the section
  // has to allow nested entry.
  CriticalLock hold(s->section);
  int result = OpenLockList(sheet, failedFile);
  if (result == 0) return 0;
  Budget(sheet, s);
  // The open data exceed three quarters of the free memory: fewer sheets
  // stay open.
  const int64_t needKb = MemoryTotal() / 768;
  // Dividing bytes by 768 gives kilobytes times four thirds. Open data of 768 MiB therefore need
  // 1048576 KB, and less free memory than that means the data exceed three quarters of it.
  if (freeMemoryKb_ > 0 && freeMemoryKb_ < needKb) {
    bool closeAll = false;
    // Both steps can apply in one call: with no limit yet and 20 sheets open, the limit becomes 64
    // and then 19. Later shortages lower it further, but not below 1.
    if (!openListLimit_) {
      openListLimit_ = 64;
      closeAll = true;
    }
    if (openSheets_ > 1 && openListLimit_ > 1 && openSheets_ - 1 < openListLimit_) {
      openListLimit_ = openSheets_ - 1;
      closeAll = true;
    }
    if (closeAll) {
      // Closing every sheet closes this one too: open it again, so that
      // the result says what the caller gets. Sheets in use by other
      // threads stay open.
      for (int i = 1; i <= static_cast<int>(states_.size()); ++i) CloseIdleSheet(i);
      // The second opening reports into its own variable, so what the first one stored in
      // failedFile is replaced only when the sheet fails to open again.
      uint32_t again = 0;
      result = OpenLockList(sheet, &again);
      if (result == 0) {
        if (failedFile) *failedFile = again;
        return 0;
      }
      // Closing set the sheet's share of the memory total to zero, so it has to be added again.
      Budget(sheet, s);
    }
  }
  // A map of more than 64 sheets also gets the limit when the physical memory is below the same
  // need, even if the free memory did not trigger it.
  if (!openListLimit_ && head_.Count > 64) {
    const int64_t physical = PhysicalMemoryKb();
    if (physical > 0 && physical < needKb) openListLimit_ = 64;
  }
  return result;
}

void TMapStorage::Budget(int /*sheet*/, LISTSTACK* s) {
  const int64_t c = s->head.GetLimit() + s->data.GetLimit() + s->semn.GetLimit() + s->draw.GetLimit();
  // Not the storage lock: the caller holds the sheet lock, and closing the
  // storage takes sheet locks under the storage lock.
  std::lock_guard<std::mutex> hold(memoryLock_);
  // The sheet remembers what it last added, so a repeated call adds only the difference: a change
  // from 3 MB to 5 MB raises the total by 2 MB. CloseStackItem later subtracts the remembered
  // amount.
  if (s->memory == 0) {
    s->memory = c;
    memoryTotal_ += c;
  } else if (s->memory != c) {
    memoryTotal_ += c - s->memory;
    s->memory = c;
  }
}

// Sizes the head cache for the records present plus 64, or for less when
// memory is short.
int TMapStorage::HeadCacheFor(int sheet, LISTSTACK* s, uint32_t* failedFile) {
  const int64_t length = sitxActive_ ? sitx_.GetHeadSize() : serverMap_ != 0 ? 0 : FileSize(s->files[kSlotHead]);
  const uint64_t full = (static_cast<uint64_t>(std::max(0, s->zero.Count)) + 64) * kObjectHeadSize;
  // Allocate takes a 32-bit size, so the value is capped first rather than wrapped to a small one
  // by the cast.
  const uint64_t capped = std::min<uint64_t>(full, 0xFFFFFFFFull);
  int made = s->head.Allocate(static_cast<uint32_t>(capped), this, length, &s->zero);
  if (made == 0) {
    // Closing the previous sheet may free enough memory for the second attempt. It is skipped if
    // another thread is using it.
    if (sheet > 1) CloseIdleSheet(sheet - 1);
    uint64_t reduced = capped;
    // This is 24 bytes for each of the same Count + 64 records, since 1536 is 64 times 24. Small
    // caches without a common buffer are retried at their full size.
    if (full > 0x78000 || commonBuffer_) reduced = static_cast<uint64_t>(std::max(0, s->zero.Count)) * 24 + 1536;
    made = s->head.Allocate(static_cast<uint32_t>(std::min<uint64_t>(reduced, 0xFFFFFFFFull)), this, length, &s->zero);
    // Bit 1 of shortMemory makes the metric, semantics and graphics caches opened afterwards
    // smaller as well.
    if (made) s->shortMemory = 1;
  }
  if (made == 0) {
    if (failedFile) *failedFile = kFailedHead;
    lastError_ = 60001;
    return 0;
  }
  return 1;
}

// Metric cache: the whole file, unless many data are open or the file is
// very long.
void TMapStorage::SizeMetricCache(LISTSTACK* s, int64_t length) {
  // All open maps, the RMF count and the sheets of this map share one limit on the number of data.
  const int64_t sum = static_cast<int64_t>(GetTotalMapCount()) + GetTotalRmfCount() + head_.Count;
  int64_t size = length;
  s->data.SetOwner(s);
  if (sum > GetOpenDataCountLimit() || length > GetOpenDataSizeLimit()) {
    if (s->shortMemory) {
      size = 0x40000;
    } else {
      // Each of the counted data gets an equal share of 8 GiB, but at least 512 KiB. With 2000
      // data the share is about 4 MB; above 16384 data it falls under the minimum and the sheet is
      // marked short of memory.
      const int64_t quotient = (int64_t{1} << 33) / std::max<int64_t>(sum, 1);
      if (quotient < 0x80000) s->shortMemory = 1;
      size = std::max<int64_t>(quotient, 0x80000);
    }
    // A cache larger than the file would be wasted, so the file's length is the upper bound.
    size = std::min(size, length);
    s->data.Allocate(static_cast<uint64_t>(std::max<int64_t>(size, 0)), this, length);
    s->shortMemory |= 2;  // the metric cache was limited
    return;
  }
  s->data.Allocate(static_cast<uint64_t>(std::max<int64_t>(size, 0)), this, length);
}

int TMapStorage::OpenLockList(int sheet, uint32_t* failedFile) {
  lastError_ = 0;
  if (failedFile) *failedFile = 0;
  SHEETDESC* d = GetListDesc(sheet);
  if (!d || sheet > head_.Count) {
    lastError_ = 60040;
    return 0;
  }
  if (d->Signature != kSheetSignature) {
    lastError_ = 60005;
    return 0;
  }
  LISTSTACK* s = GetListStack(sheet);
  if (!s) return 0;
  // The result is 1 for a newly opened sheet, -1 for one that was already open and 0 for a
  // failure, so callers must compare with 0 and not with 1.
  CriticalLock hold(s->section);
  if (!logOpened_) {
    OpenLog(name_.c_str(), 0);
    logOpened_ = 1;
  }
  // This runs before the sheet's own files open, so the limit holds while the new handles are
  // being added.
  ApplyOpenLimit(sheet);
  if (serverMap_ != 0) return OpenServerList(sheet, s, d, failedFile);

  s->head.Init(this);
  if (s->files[kSlotHead] != 0) {
    // Closed only in its caches: size the head cache again.
    const int64_t f = sitxActive_ ? sitx_.GetHeadSize() : FileSize(s->files[kSlotHead]);
    // The zero head takes the place of one record, hence the minus one: a file of 101 record sizes
    // holds 100 records. Here the count only grows, so records not yet in the file are not
    // dropped.
    if (f / kObjectHeadSize - 1 > s->zero.Count) s->zero.Count = static_cast<int32_t>(f / kObjectHeadSize - 1);
    d->RecordCount = s->zero.Count;
    if (!HeadCacheFor(sheet, s, failedFile)) return 0;
    s->hot = 0;
    return -1;
  }

  char16_t name[1024];
  // Head file.
  if (sitxActive_) {
    s->files[kSlotHead] = kSitxSlot;
  } else {
    if (!GetHeadName(sheet, name, sizeof name)) return 0;
    // Only the head file may switch a one-sheet storage to read only; the other files pass false.
    HANDLE h = OpenSheetFile(name, true);
    if (!h) {
      if (failedFile) *failedFile = kFailedHead;
      lastError_ = 60006;
      return 0;
    }
    s->files[kSlotHead] = h;
  }
  // The count goes up as soon as the head slot is set, because CloseStackItem lowers it for a set
  // head slot when a later step fails.
  ++openSheets_;
  auto fail = [&](uint32_t file, int code) {
    if (failedFile) *failedFile = file;
    lastError_ = code;
    CloseStackItem(sheet);
    // Closing writes out pending vector data and may change lastError_, so the code is set again
    // for the caller.
    lastError_ = code;
    return 0;
  };
  // Zero head.
  FVZER zero{};
  if (ReadDescBuffer(sheet, 0, &zero, sizeof zero) != static_cast<int>(sizeof zero)) return fail(kFailedHead, 60003);
  if (zero.Ident != kHeadFileSignature || zero.Mark != kZeroHeadMark) return fail(kFailedHead, 60005);
  if (zero.Count < 0) zero.Count = 0;
  s->zero = zero;
  const int64_t f = sitxActive_ ? sitx_.GetHeadSize() : FileSize(s->files[kSlotHead]);
  // The count follows the records in the file: records appended after the
  // last zero-head update count, a count beyond the file does not.
  s->zero.Count = static_cast<int32_t>(std::clamp<int64_t>(f / kObjectHeadSize - 1, 0, INT32_MAX));
  d->RecordCount = s->zero.Count;
  // The marks are cleared before the head cache is sized, since HeadCacheFor may set them and the
  // later caches read them.
  s->shortMemory = 0;
  if (!HeadCacheFor(sheet, s, failedFile)) return fail(kFailedHead, 60001);

  // Metric file.
  s->data.Init(this);
  if (sitxActive_) {
    // A metric part shorter than the 8-byte head that CreateDataFile writes cannot be valid, so it
    // is created anew. An error code set there is kept.
    if (sitx_.GetDataSize() < 8 && !CreateDataFile(sheet)) return fail(kFailedData, lastError_ ? lastError_ : 60011);
    s->files[kSlotData] = kSitxSlot + 1;
  } else {
    GetDataName(sheet, name, sizeof name);
    HANDLE h = OpenSheetFile(name, false);
    if (!h) {
      // A metric file that the record lists must open, and its absence is an error. Otherwise an
      // empty one is created, because the sheet needs a metric head.
      if (d->FileFlags & kSheetMetric) return fail(kFailedData, 60006);
      if (!CreateDataFile(sheet)) return fail(kFailedData, lastError_ ? lastError_ : 60011);
    } else {
      s->files[kSlotData] = h;
    }
  }
  {
    // The lock matters only where other processes may write the file, so exclusive, temporary and
    // single-file maps skip it.
    const bool lock = !sitxActive_ && !tempMap_ && !IsExclusiveAccess();
    bool locked = !lock || LockHead(s->files[kSlotData]);
    if (locked) {
      char four[4] = {};
      // Four bytes are compared, so the zero after "DAT" has to match too.
      if (ReadData(sheet, 0, four, 4) != 4 || std::memcmp(four, "DAT", 4) != 0) {
        // The lock must go before fail closes the handle it belongs to.
        if (lock) UnLockHead(s->files[kSlotData]);
        return fail(kFailedData, 60005);
      }
      const int64_t v = sitxActive_ ? sitx_.GetDataSize() : FileSize(s->files[kSlotData]);
      // The mark is set above 4080 MiB, that is 16 MiB before the end of the 32-bit range, and is
      // worked out again whenever the sheet opens.
      d->LargeMetric = v > 0xFF000000LL ? 1 : 0;
      SizeMetricCache(s, v);
      if (lock) UnLockHead(s->files[kSlotData]);
    }
    // When another process holds the lock throughout, the sheet opens
    // without its metric cache.
  }

  // Semantics file.
  s->semn.Init(this);
  // Trouble with the semantics does not stop the opening. The sheet still returns 1, and
  // failedFile and lastError_ tell the caller what is wrong.
  bool semnOpen = false;
  if (sitxActive_) {
    semnOpen = sitx_.GetSemnSize() > 0;
    if (semnOpen) s->files[kSlotSemn] = kSitxSlot + 2;
  } else {
    GetSemnName(sheet, name, sizeof name);
    HANDLE h = OpenSheetFile(name, false);
    if (h) {
      s->files[kSlotSemn] = h;
      semnOpen = true;
    } else if (d->FileFlags & kSheetSemantics) {
      if (failedFile) *failedFile = kFailedSemn;
      lastError_ = 60006;
    }
  }
  if (semnOpen) {
    char four[4] = {};
    if (ReadSemn(sheet, 0, four, 4) != 4 || std::memcmp(four, "SEM", 4) != 0) {
      if (failedFile) *failedFile = kFailedSemn;
      lastError_ = 60005;
      s->semn.Free();
    } else {
      const int64_t length = sitxActive_ ? sitx_.GetSemnSize() : FileSize(s->files[kSlotSemn]);
      int64_t size = length;
      // Short memory or a common buffer limits the cache to 64 KiB. A limited metric cache alone
      // allows 256 KiB, and a shorter file is then cached whole.
      if ((s->shortMemory & 1) || commonBuffer_) size = 0x10000;
      else if ((s->shortMemory & 2) && length > 0x40000) size = 0x40000;
      s->semn.Allocate(static_cast<uint32_t>(std::clamp<int64_t>(size, 0, 0xFFFFFF00LL)), this, length);
    }
  }

  // Graphics file.
  s->draw.Init(this);
  if (sitxActive_) {
    const int64_t length = sitx_.GetDrawSize();
    if (length > 8) {
      d->FileFlags |= kSheetGraphics;
      s->files[kSlotDraw] = kSitxSlot + 3;
      s->draw.Allocate(static_cast<uint32_t>(std::min<int64_t>(length, 0xFFFFFF00LL)), this, length);
    } else {
      d->FileFlags &= static_cast<uint8_t>(~kSheetGraphics);
    }
  } else {
    // Only 0 is a failure here. The result -1 still supplies the name, which the search below
    // needs for files the record does not list.
    const int probe = GetDrawName(sheet, name, sizeof name);
    if (probe == 0) return fail(kFailedDraw, 60040);
    // Bit 0x100 remembers that the file was looked for and not found, so later openings do not
    // search the disk again while it is set.
    if (!(d->FileFlags & kSheetGraphics) && !(s->errorBits & 0x100)) {
      if (FileExists(name))
        d->FileFlags |= kSheetGraphics;
      else
        s->errorBits |= 0x100;
    }
    if (d->FileFlags & kSheetGraphics) {
      // Passing false for the shared retry means that, in exclusive mode, a file others are
      // writing is opened for reading only.
      HANDLE h = OpenSheetFile(name, false, false);
      if (!h) {
        if (failedFile) *failedFile = kFailedDraw;
        lastError_ = 60006;
      } else {
        const int before = lastError_;
        char four[4] = {};
        if (ReadFileAt(h, 0, four, 4, nullptr) && std::memcmp(four, "DRW", 4) == 0) {
          // An error left by the semantics file is kept, and below a wrong signature is reported
          // only if no earlier file has failed.
          lastError_ = before;
        } else if (!failedFile || *failedFile == 0) {
          if (failedFile) *failedFile = kFailedDraw;
          lastError_ = 60005;
        }
        const int64_t length = FileSize(h);
        if (length > 4) {
          s->files[kSlotDraw] = h;
          int64_t size = (s->shortMemory & 1) ? 0x10000 : length;
          s->draw.Allocate(static_cast<uint32_t>(std::min<int64_t>(size, 0xFFFFFF00LL)), this, length);
        } else {
          // An empty graphics file counts as absent.
          CloseFile(h);
          DeleteFile(name);
          d->FileFlags &= static_cast<uint8_t>(~kSheetGraphics);
          dirty_ = 1;
        }
      }
    }
  }
  s->hot = 0;
  PlaceRecent(sheet);
  return 1;
}

int TMapStorage::OpenServerList(int sheet, LISTSTACK* s, SHEETDESC* d, uint32_t* failedFile) {
  const ServerLinkAccess& server = GetServerLinkAccess();
  if (!link_) return 0;
  const bool wasOpen = s->files[kSlotHead] != 0;
  int64_t lengths[4] = {};
  // A negative serverMap_ stands for a map that is asleep and works from its local cache; a
  // positive one is passed to the server.
  if ((!wasOpen || !s->head.IsActive()) && serverMap_ < 0) {
    // Asleep: the zero head comes from the sheet's local cache, and every
    // file counts as empty until the cache shows more.
    ServerSheetCache* cache = OpenSheetCache(sheet, s, lengths);
    FVZER zero{};
    if (!cache || cache->Read(kStreamHead, 0, &zero, sizeof zero) != static_cast<int>(sizeof zero) ||
        zero.Ident != kHeadFileSignature) {
      lastError_ = 60003;
      return 0;
    }
    s->zero = zero;
  } else if (!wasOpen || !s->head.IsActive()) {
    if (!server.openList || serverMap_ <= 0) {
      lastError_ = 60003;
      return 0;
    }
    uint32_t failed = 0;
    int got = server.openList(link_, serverMap_, sheet, &s->zero, &failed, lengths);
    // The result -1 asks for a new check of the map. checkMode receives the address of serverMap_
    // and can change it, so the call is repeated once with the current value.
    if (got == -1) {
      int mode = 0;
      if (server.checkMode) server.checkMode(link_, &serverMap_, head_.MapState, name_.c_str(), &mode);
      got = server.openList(link_, serverMap_, sheet, &s->zero, &failed, lengths);
    }
    if (failedFile) *failedFile = failed;
    if (got <= 0) {
      lastError_ = 60003;
      return 0;
    }
  }
  if (!wasOpen) ++openSheets_;
  // The slots receive request numbers in place of handles. They mark the sheet as open, and
  // LocalHandle keeps them from being closed as files.
  for (int i = 0; i < 5; ++i) s->files[i] = kRequestHead + i;
  for (int i = 5; i < 9; ++i) s->files[i] = kRequestBackFirst + (i - 5);
  // A count or last record beyond the reported length is cut back. A length of zero says nothing
  // about the records, so then both values stay.
  const int64_t limit = lengths[0] / kObjectHeadSize - 1;
  if (lengths[0] > 0 && s->zero.Count > limit) s->zero.Count = static_cast<int32_t>(std::max<int64_t>(limit, 0));
  if (lengths[0] > 0 && s->zero.Last > limit) s->zero.Last = static_cast<int32_t>(std::max<int64_t>(limit, 0));
  d->RecordCount = s->zero.Count;
  s->head.Init(this);
  const uint64_t full = (static_cast<uint64_t>(std::max(0, s->zero.Count)) + 64) * kObjectHeadSize;
  if (!s->head.Allocate(static_cast<uint32_t>(std::min<uint64_t>(full, 0xFFFFFFFFull)), this, lengths[0], &s->zero)) {
    if (failedFile) *failedFile = kFailedHead;
    lastError_ = 60001;
    return 0;
  }
  // Only the head cache had been released, so the other three caches are left as they are.
  if (wasOpen) return -1;
  s->data.Init(this);
  s->semn.Init(this);
  s->draw.Init(this);
  s->data.Allocate(static_cast<uint64_t>(lengths[1]), this, lengths[1]);
  s->semn.Allocate(static_cast<uint32_t>(std::min<int64_t>(lengths[2], 0xFFFFFF00LL)), this, lengths[2]);
  if (lengths[3] != 0) s->draw.Allocate(static_cast<uint32_t>(std::min<int64_t>(lengths[3], 0xFFFFFF00LL)), this, lengths[3]);
  // A map that is asleep has just been read from the local cache, so there is nothing to bring up
  // to date from the server.
  if (serverMap_ > 0) SyncSheetCache(sheet, s, d, lengths);
  s->hot = 0;
  PlaceRecent(sheet);
  return 1;
}

// ---- Closing ------------------------------------------------------------------

void TMapStorage::CloseStackItem(int sheet) {
  LISTSTACK* s = GetListStack(sheet);
  if (!s) return;
  {
    // The vector table writes what it holds of the sheet before the
    // sheet's files close.
    CriticalLock table(vectorLock_);
    // The table is released under its own lock, and only if it holds this sheet, so the loaded
    // vectors of another sheet stay.
    if (vectors_.Sheet() == sheet) vectors_.Free();
  }
  {
    CriticalLock hold(s->section);
    if (serverMap_ != 0) {
      if (s->files[kSlotHead] && openSheets_ > 0) --openSheets_;
      std::fill(std::begin(s->files), std::end(s->files), HANDLE{0});
    } else {
      // The count drops only for a set head slot, so closing a sheet twice does not lower it
      // twice.
      if (s->files[kSlotHead] && openSheets_ > 0) --openSheets_;
      for (HANDLE& h : s->files) {
        if (LocalHandle(h)) CloseFile(h);
        h = 0;
      }
      s->showIndex.Close();
    }
    s->head.Free();
    s->data.Free();
    s->semn.Free();
    s->draw.Free();
    DropSheetCache(s);
    s->hot = 0;
    s->keepReplaced = 0;
  }
  // ForgetRecent locks memoryLock_ itself, so it must run before the lock below or the thread
  // would block on its own mutex.
  if (openListLimit_) ForgetRecent(sheet);
  std::lock_guard<std::mutex> memory(memoryLock_);
  memoryTotal_ -= s->memory;
  s->memory = 0;
}

void TMapStorage::CloseIdleSheet(int sheet) {
  LISTSTACK* s = GetListStack(sheet);
  // The section is only tried, never waited for. This avoids a deadlock between two threads that
  // each hold one sheet and want to close the other's.
  if (!s || !s->section.TryEnter()) return;
  CloseStackItem(sheet);
  s->section.Leave();
}

int64_t TMapStorage::CloseList(int sheet) {
  if (sheet != -1) {
    CloseStackItem(sheet);
    return 0;
  }
  {
    std::lock_guard<std::mutex> memory(memoryLock_);
    // With the shares set to zero, the closings below subtract nothing, and the total can then be
    // replaced as a whole by the passport's length.
    for (auto& s : states_) s->memory = 0;
  }
  for (int i = 1; i <= static_cast<int>(states_.size()); ++i) CloseStackItem(i);
  const int64_t total = LocalPassport() ? FileSize(passport_) : 0;
  std::lock_guard<std::mutex> memory(memoryLock_);
  memoryTotal_ = total;
  return total;
}

// ---- Creation -----------------------------------------------------------------

int TMapStorage::CreateDataFile(int sheet) {
  LISTSTACK* s = GetListStack(sheet);
  SHEETDESC* d = GetListDesc(sheet);
  if (!s || !d) return 0;
  // The first four bytes are the ones OpenLockList compares with "DAT".
  static const char kHead[8] = {'D', 'A', 'T', 0, 0, 0, 0, 0};
  if (sitxActive_) {
    if (sitx_.WriteData(0, kHead, 8) != 8) {
      lastError_ = 60011;
      return 0;
    }
    s->files[kSlotData] = kSitxSlot + 1;
  } else if (serverMap_ == 0) {
    char16_t name[1024];
    if (!GetDataName(sheet, name, sizeof name)) return 0;
    // The old handle is closed first, since it could prevent the file from being created anew
    // under the same name.
    if (LocalHandle(s->files[kSlotData])) CloseFile(s->files[kSlotData]);
    s->files[kSlotData] = 0;
    HANDLE h = OpenFile(name, kAccessReadWrite, IsExclusiveAccess() ? kShareRead : kShareReadWrite, kCreateAlways);
    if (!h) {
      lastError_ = 60011;
      return 0;
    }
    size_t done = 0;
    // The handle reaches the slot only after the whole head is written; until then a failure
    // closes it here.
    if (!WriteFileAt(h, 0, kHead, 8, &done) || done != 8) {
      CloseFile(h);
      lastError_ = 60011;
      return 0;
    }
    s->files[kSlotData] = h;
  }
  // From now on OpenLockList treats a missing metric file as an error instead of creating one.
  d->FileFlags |= kSheetMetric;
  s->data.Init(this);
  s->data.Allocate(0, this, 8, 1);
  return 1;
}

int TMapStorage::CreateList(int sheet) {
  SHEETDESC* d = GetListDesc(sheet);
  if (!d || sheet > head_.Count) {
    lastError_ = 60040;
    return 0;
  }
  LISTSTACK* s = GetListStack(sheet);
  if (!s) return 0;
  lastError_ = 0;
  if (d->Signature != kSheetSignature) {
    lastError_ = 60005;
    return 0;
  }
  CriticalLock hold(s->section);
  ApplyOpenLimit(sheet);
  // The new zero head is built once and serves the server, single-file and ordinary branches
  // alike.
  FVZER zero = NewZeroHead();
  s->head.Free();
  s->data.Free();
  s->semn.Free();
  s->draw.Free();
  s->hot = 0;
  if (serverMap_ != 0) {
    const ServerLinkAccess& server = GetServerLinkAccess();
    if (!link_ || !server.createList || !server.createList(link_, serverMap_, sheet, d, &zero)) return 0;
    for (int i = 0; i < 5; ++i) s->files[i] = kRequestHead + i;
    for (int i = 5; i < 9; ++i) s->files[i] = kRequestBackFirst + (i - 5);
    s->zero = zero;
    s->head.Init(this);
    s->draw.Init(this);
    int made = s->head.Allocate(0, this, kObjectHeadSize, &s->zero);
    s->draw.Allocate(0, this, 0);
    PlaceRecent(sheet);
    return made ? 1 : 0;
  }
  if (sitxActive_) {
    // A single-file map holds one sheet only, so further sheets are refused.
    if (sheet != 1) return 0;
    s->files[kSlotHead] = kSitxSlot;
    if (sitx_.WriteHead(0, &zero, sizeof zero) != static_cast<int>(sizeof zero)) {
      lastError_ = 60004;
      return 0;
    }
  } else {
    char16_t name[1024];
    if (!GetHeadName(sheet, name, sizeof name)) return 0;
    // The slots are emptied before the files are replaced and deleted, so no handle of the former
    // sheet remains in use.
    for (HANDLE& h : s->files) {
      if (LocalHandle(h)) CloseFile(h);
      h = 0;
    }
    const uint32_t share = tempMap_ ? 0u : IsExclusiveAccess() || GetExclusiveAccess() ? kShareRead : kShareReadWrite;
    HANDLE h = OpenFile(name, kAccessReadWrite, share, kCreateAlways);
    // If the file cannot be replaced, for example because another process has it open, the
    // existing one is opened shared. Its old contents are then removed by SetFileSize below.
    if (!h) h = OpenFile(name, kAccessReadWrite, kShareReadWrite, kOpenAlways);
    if (!h) {
      lastError_ = 60006;
      return 0;
    }
    s->files[kSlotHead] = h;
    ++openSheets_;
    char16_t other[1024];
    // Files left from an earlier sheet of the same name would otherwise be found at the next
    // opening, which also accepts semantics and graphics that the record does not list.
    if (GetDataName(sheet, other, sizeof other)) DeleteFile(other);
    if (GetSemnName(sheet, other, sizeof other)) DeleteFile(other);
    if (GetDrawName(sheet, other, sizeof other)) DeleteFile(other);
    if (GetVectName(sheet, other, sizeof other)) DeleteFile(other);
    SetFileSize(h, 0);
    size_t done = 0;
    if (!WriteFileAt(h, 0, &zero, sizeof zero, &done) || done != sizeof zero) {
      lastError_ = 60004;
      return 0;
    }
  }
  s->zero = zero;
  s->head.Init(this);
  s->head.Allocate(0, this, kObjectHeadSize, IsLoadState() ? nullptr : &s->zero);
  s->draw.Init(this);
  s->draw.Allocate(0, this, 0);
  d->Sorted = 0;
  // The flags are reset before CreateDataFile runs, because that call adds kSheetMetric to them.
  d->FileFlags = kSheetCreated;
  d->Number = sheet;
  d->LargeMetric = 0;
  d->RecordCount = 0;
  d->DeletedCount = 0;
  d->ChangeCounter = 0;
  // A sheet whose metric file has no head would not open again.
  if (!CreateDataFile(sheet)) return 0;
  dirty_ = 1;
  PlaceRecent(sheet);
  if (serverMap_ == 0 && !(sitxActive_ && sitx_.LoadState() < 0)) {
    char16_t sin[1024];
    if (GetSinName(sheet, sin, sizeof sin)) s->showIndex.Create(sin);
  }
  return 1;
}

// ---- Zero head ----------------------------------------------------------------

FVZER* TMapStorage::GetZeroHead(int sheet) {
  LISTSTACK* s = GetListStack(sheet);
  if (!s) {
    lastError_ = 60040;
    // The result is never null. For an unknown sheet callers get a shared empty head that is
    // cleared on each such call, so values written to it do not last.
    emptyZero_ = FVZER{};
    return &emptyZero_;
  }
  // The sheet is opened on demand. If that fails, the head last kept for the sheet is returned,
  // and the reason is in lastError_.
  if (s->files[kSlotHead] == 0) OpenList(sheet);
  if (serverMap_ == 0 && s->zero.Ident != kHeadFileSignature && s->files[kSlotHead] != 0) UpdateZeroHead(sheet);
  return &s->zero;
}

int TMapStorage::UpdateZeroHead(int sheet) {
  LISTSTACK* s = GetListStack(sheet);
  if (!s) {
    lastError_ = 60040;
    return 0;
  }
  // For a server map the zero head arrives when the sheet is opened, so there is no local file to
  // read.
  if (serverMap_ != 0) return 1;
  FVZER zero{};
  if (ReadDescBuffer(sheet, 0, &zero, sizeof zero) != static_cast<int>(sizeof zero)) {
    lastError_ = 60003;
    return 0;
  }
  s->zero = zero;
  // The count is taken as stored in the zero head, while OpenLockList derives it from the length
  // of the file.
  if (SHEETDESC* d = GetListDesc(sheet)) d->RecordCount = zero.Count;
  return 1;
}

// ---- Vector file --------------------------------------------------------------

int TMapStorage::OpenVectFile(int sheet) {
  LISTSTACK* s = GetListStack(sheet);
  if (!s || !GetListDesc(sheet)) {
    lastError_ = 60040;
    return 0;
  }
  if (s->files[kSlotVector] != 0) return 1;
  if (serverMap_ != 0) {
    s->files[kSlotVector] = kRequestVector;
    return 1;
  }
  char16_t name[1024];
  if (!GetVectName(sheet, name, sizeof name)) return 0;
  HANDLE h = 0;
  // With write access a missing vector file is created empty. Without it the file must exist, or
  // the call ends with 60006.
  if (accessMode_ & 0x40000000u) h = OpenFile(name, kAccessReadWrite, kShareReadWrite, kOpenAlways);
  if (!h) h = OpenFile(name, kAccessRead, kShareReadWrite, kOpenExisting);
  if (!h) {
    lastError_ = 60006;
    return 0;
  }
  s->files[kSlotVector] = h;
  return 1;
}

int64_t TMapStorage::GetVectFileLength(int sheet) {
  // Zero can mean an empty file, one that did not open or a server map, so callers cannot tell
  // these cases apart by the length.
  if (!OpenVectFile(sheet)) return 0;
  if (serverMap_ != 0) return 0;
  int64_t size = FileSize(GetListStack(sheet)->files[kSlotVector]);
  return size < 0 ? 0 : size;
}

int TMapStorage::ReadVectBuffer(int sheet, int64_t position, void* buffer, int length) {
  if (serverMap_ != 0) return ReadServer(sheet, kRequestVector, position, buffer, length);
  if (!buffer || length <= 0 || position < 0) return -1;
  if (!OpenVectFile(sheet)) return -1;
  size_t done = 0;
  if (!ReadFileAt(GetListStack(sheet)->files[kSlotVector], static_cast<uint64_t>(position), buffer,
                  static_cast<size_t>(length), &done)) {
    lastError_ = 60003;
    return -1;
  }
  // At the end of the file fewer bytes than asked for may come back, so callers must compare the
  // result with length. Errors give -1.
  return static_cast<int>(done);
}

int TMapStorage::WriteVectBuffer(int sheet, int64_t position, const void* buffer, int length) {
  if (serverMap_ != 0) {
    // WriteServer takes the position by address, so it gets a copy.
    int64_t at = position;
    return WriteServer(sheet, kRequestVector, &at, buffer, length);
  }
  if (!OpenVectFile(sheet)) return 0;
  return Write(GetListStack(sheet)->files[kSlotVector], position, buffer, length);
}

int TMapStorage::ReadVector(int sheet, int number, void* buffer, int length) {
  LISTSTACK* s = GetListStack(sheet);
  if (!s || number < 1 || number > s->zero.Count || !buffer || length <= 0) return 0;
  CriticalLock hold(vectorLock_);
  // The result is the requested length and not the number of bytes the record holds. The lock
  // keeps CloseStackItem from releasing the table during the read.
  return vectors_.GetRecord(sheet, number, buffer, length) ? length : 0;
}

int TMapStorage::WriteVector(int sheet, int number, const void* record, int length) {
  if (!GetListStack(sheet) || number < 1) return 0;
  CriticalLock hold(vectorLock_);
  // Written through, so that other users of the file see the record.
  return vectors_.PutRecord(sheet, number, record, length, 1) ? (record ? length : 1) : 0;
}

}  // namespace kst
