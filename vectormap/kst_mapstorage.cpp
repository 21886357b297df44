// Opening, creating and closing a map storage, its sheet arrays and logs.
#include "vectormap/kst_mapstorage.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "foundation/kst_catalogue.h"
#include "foundation/kst_folders.h"
#include "foundation/kst_messages.h"
#include "platform/kst_file.h"
#include "platform/kst_system.h"
#include "platform/kst_text.h"
#include "vectormap/kst_server_seam.h"

namespace kst {

namespace {

// Process-wide and atomic, so threads may switch it while others open maps. OpenLocal and
// CreatePasp read it at the moment of opening, so a change does not touch passports already open.
std::atomic<int> gExclusive{0};

// The length is compared first, so a name shorter than the prefix is a plain mismatch. noCase
// folds letter case over the prefix part alone.
bool StartsWith(std::u16string_view name, std::u16string_view prefix, bool noCase) {
  if (name.size() < prefix.size()) return false;
  return noCase ? SameNameNoCase(name.substr(0, prefix.size()), prefix) : name.substr(0, prefix.size()) == prefix;
}


}  // namespace

// Answers the state just set, normalized to 0 or 1, not the previous one.
int SetExclusiveAccess(int on) {
  gExclusive.store(on ? 1 : 0);
  return on ? 1 : 0;
}
int GetExclusiveAccess() { return gExclusive.load(); }

TMapStorage::TMapStorage() {
  head_.Register.Length = 208;
  head_.Register.RealPlace = 1;
  freeMemoryKb_ = FreePhysicalMemoryKb();
}

TMapStorage::~TMapStorage() { ClosePasp(); }

// A request with neither of the two top bits counts as read and write: 0 gives 0xC0000000, while
// 0x80000003 loses its low bits and becomes 0x80000000.
uint32_t TMapStorage::AccessMode(uint32_t mode) {
  accessMode_ = mode < 0x40000000u ? kStorageReadWrite : (mode & 0xC0000000u);
  return accessMode_;
}

// Both the requested access and the granted rights must allow writing. Rights 5 and 0x89 lack bit
// 0x02, so a map that fell back to reading, or one working from its cache, is not editable; 7 and
// 0x107 have the bit.
int TMapStorage::IsEdit() const {
  return IsActive() && (accessMode_ & 0x40000000u) && (rights_ & 0x02) && !IsSleep() ? 1 : 0;
}

// Code 0 just clears the last error and reports nothing. Until the map's log is open, messages go
// to the library's general report instead.
void TMapStorage::ErrorMessage(int code, const char16_t* text) {
  lastError_ = code;
  if (code == 0) return;
  if (log_.IsLogActive())
    log_.ErrorMessage(code, text);
  else
    kst::ReportError(0, code, text, nullptr);
}

// Leaves RealPlace at 0, unlike the constructor and ClosePasp, which set it to 1; Length is
// restored because the zeroing wipes it.
void TMapStorage::ClearHead() {
  std::memset(&head_, 0, sizeof head_);
  head_.Register.Length = 208;
}

// ---- Open -----------------------------------------------------------------------

int TMapStorage::OpenPasp(const char16_t* name, uint32_t mode, int* closedBadly, char* buffer, int bufferSize,
                          char* bufferState, const char16_t* password, int passwordLength, HMAP document) {
  // The reread path keeps a common buffer that is already set and takes the given one only when
  // there is none. If the reread fails, the whole storage is closed, not just left unrefreshed.
  if (!name) {
    if (!IsActive()) return 0;
    CriticalLock hold(lock_);
    if (buffer && !commonBuffer_) {
      commonBuffer_ = buffer;
      commonBufferSize_ = bufferSize;
      commonBufferState_ = bufferState;
    }
    if (!ReadPasp(1)) return CloseAfterFailure();
    DecideSeparateNames();
    return 1;
  }
  lastError_ = 0;
  mapStateFlag_ = 0;
  CriticalLock hold(lock_);
  // Runs with lock_ held although ClosePasp takes lock_ again, so the lock has to admit its own
  // holder twice. It empties name_, so the name argument must not point at this storage's own
  // name. The temporary-map mark is cleared only afterwards, because closing deletes a temporary
  // map's files.
  if (IsActive()) ClosePasp();
  logOpened_ = 0;
  tempMap_ = 0;
  workMode_ = 1;
  accessMode_ = (mode & 0xC0000000u) ? (mode & 0xC0000000u) : kStorageReadWrite;
  shareMode_ = 3;
  name_.assign(name, std::min<size_t>(WideLength(name), 511));
  // A server path in any case of its prefix is kept as "HOST#", the form
  // by which the storage and its server calls know it.
  if (StartsWithNoCase(name_, u"HOST#")) name_.replace(0, 5, u"HOST#");

  // Stays 1 for local files. After a full server open it becomes 0, since OpenServer has already
  // had head_ filled by the server.
  int readMode = 1;
  if (name_.compare(0, 5, u"HOST#") == 0) {
    int opened = OpenServer(name_.c_str());
    if (opened <= 0) return 0;
    readMode = opened == 2 ? 1 : 0;
    if (opened == 2) {
      // A link working from its cache only: the passport and the sheet
      // records come from the sheets' local caches; no log is opened.
      if (!ReadPasp(1)) return CloseAfterFailure();
      return 1;
    }
  } else {
    // The WFS client exchanges the "WFS#" name for the name of a local passport, which replaces
    // name_; from there on the map opens like any local one. Without an installed client the open
    // ends with 60006.
    if (StartsWith(name_, u"WFS#", true)) {
      const ServerLinkAccess& server = GetServerLinkAccess();
      std::u16string real(8192, u'\0');
      wfs_ = server.openWfs ? server.openWfs(name_.c_str(), real.data(), 8192) : 0;
      if (!wfs_) {
        ErrorMessage(60006, name_.c_str());
        return 0;
      }
      real.resize(WideLength(real.c_str(), 8191));
      name_ = real.substr(0, 511);
    }
    if (!OpenLocal(mode)) return 0;
    folder_ = std::u16string(FolderOf(name_));
    char four[4] = {};
    // The first four bytes choose between a plain passport and the single-file form, so a file
    // shorter than that is refused with 60003.
    if (Read(passport_, 0, four, 4) != 4) {
      ErrorMessage(60003, name_.c_str());
      return CloseAfterFailure();
    }
    if (std::memcmp(four, "SITX", 4) == 0) {
      // The single-file object opens the file itself by name, so the plain handle is given up
      // first. passport_ is zeroed at once; otherwise a failure below would make ClosePasp close
      // the same handle again.
      CloseFile(passport_);
      passport_ = 0;
      // Uses accessMode_ rather than the caller's mode, because OpenLocal may have lowered it to
      // reading.
      uint32_t sitxMode = (accessMode_ & 0x40000000u) ? 0u : static_cast<uint32_t>(kAccessRead);
      int result = sitx_.Open(name_.c_str(), sitxMode, password, passwordLength, document);
      if (result != 1) {
        // Result 0 takes the single-file object's own error, or 60006 if it has none; a result
        // other than 0 and 1 is itself the error code.
        lastError_ = result == 0 ? (sitx_.Error() ? sitx_.Error() : 60006) : result;
        return CloseAfterFailure();
      }
      if (!sitx_.IsWrite()) {
        accessMode_ = kStorageRead;
        rights_ = 5;
      }
      passport_ = kRoutedPassport;
      sitxActive_ = 1;
    }
  }
  // A map opened with a common buffer gets no log here. A negative answer from OpenLog means the
  // transaction log was left unclosed; it is passed to the caller and the open goes on.
  if (!commonBuffer_ && !buffer) {
    logOpened_ = 1;
    if (OpenLog(name_.c_str(), 0) < 0 && closedBadly) *closedBadly = 1;
  }
  if (!ReadPasp(readMode)) return CloseAfterFailure();
  commonBuffer_ = buffer;
  commonBufferSize_ = bufferSize;
  commonBufferState_ = bufferState;
  // Maps of more than 512 sheets get a limit of 64 unless one was set before: 513 sheets get it,
  // 512 do not.
  if (head_.Count > 512 && openListLimit_ == 0) openListLimit_ = 64;
  DecideSeparateNames();
  // The memory count restarts from the passport's length, or from 0 when the passport is routed to
  // a server or a single file. memoryLock_ comes last, under lock_.
  const int64_t total = LocalPassport() ? FileSize(passport_) : 0;
  std::lock_guard<std::mutex> memory(memoryLock_);
  memoryTotal_ = total;
  return 1;
}

// 1 opened on the server, 2 from the link's cache only, 0 failed.
int TMapStorage::OpenServer(const char16_t* name) {
  const ServerLinkAccess& server = GetServerLinkAccess();
  // The server table may have empty entries; a missing linkByAlias is treated like an unknown
  // link.
  HANDLE link = server.linkByAlias ? server.linkByAlias(name) : 0;
  if (!link) {
    lastError_ = 60006;
    return 0;
  }
  ClearHead();
  int state = server.linkState ? server.linkState(link) : 0;
  if (state == 0) {
    passport_ = kRoutedPassport;
    rights_ = 0x89;
    serverMap_ = -1;
    link_ = link;
    passport_ = 0;
    return 0;
  }
  link_ = link;
  intptr_t map = 0;
  int rights = 0, flag = 0;
  if (state == 1) {
    map = server.openData ? server.openData(link, name, &head_, &rights, &flag) : 0;
    // A server lost on the way: a link that keeps caches works from them.
    if (map == 0 && server.linkState(link) == 2) state = 2;
  }
  if (state == 2) {
    // The failed openData call was given head_ to fill and may have left part of a head there. The
    // -1 set below makes IsSleep answer 1, and bit 0x80 of the rights 0x89 hides the passport.
    ClearHead();
    passport_ = kRoutedPassport;
    rights_ = 0x89;
    serverMap_ = -1;
    cacheOnly_ = 1;
    BuildCacheKey();
    return 2;
  }
  if (map == 0) {
    link_ = 0;
    lastError_ = 60006;
    return 0;
  }
  serverMap_ = map;
  rights_ = rights;
  mapStateFlag_ = flag;
  passport_ = kRoutedPassport;
  BuildCacheKey();
  return 1;
}

// Tries up to three ways: writing with other writers denied, writing with full sharing, then
// reading. Each failure falls through to the next, so a request to write can end as a successful
// open for reading, with accessMode_ and rights_ lowered to match.
int TMapStorage::OpenLocal(uint32_t mode) {
  rights_ = 0x107;
  const bool wantWrite = (accessMode_ & 0x40000000u) != 0;
  HANDLE file = 0;
  // Exclusive access is a preference: if this open is refused, the shared one below is tried and
  // shareMode_ goes back to 3.
  if (GetExclusiveAccess() && wantWrite) {
    file = OpenFile(name_, kAccessReadWrite, kShareRead, kOpenExisting);
    if (file) shareMode_ = 1;
  }
  if (!file && wantWrite) {
    shareMode_ = 3;
    file = OpenFile(name_, kAccessReadWrite, kShareReadWrite, kOpenExisting);
  }
  if (!file) {
    shareMode_ = 3;
    accessMode_ = kStorageRead;
    file = OpenFile(name_, kAccessRead, kShareReadWrite, kOpenExisting);
    if (file) rights_ = 5;
  }
  if (!file) {
    ErrorMessage(60006, name_.c_str());
    return 0;
  }
  passport_ = file;
  return 1;
}

// Depends on the first sheet's record, so it has to run after the sheet arrays are loaded; with no
// sheets the rule gets null.
void TMapStorage::DecideSeparateNames() {
  separateNames_ = SeparateSheetNames(NameRule(), sheets_.empty() ? nullptr : &sheets_[0]) ? 1 : 0;
}

// ---- Create ------------------------------------------------------------------------

void TMapStorage::FillNewHead(const TMapRegister& reg, const char* rscName, int rscState, int scaleTable) {
  ClearHead();
  head_.Signature = kPassportSignature;
  head_.SheetOffset = kHeadSize;
  head_.Version = kPassportVersion;
  head_.Mark = kPassportMark;
  // Copies just the MAPREGISTEREX part of the larger register, which is why EPSGCode is taken over
  // separately and Length is set again.
  head_.Register = static_cast<const MAPREGISTEREX&>(reg);
  head_.Register.Length = 208;
  head_.EPSGCode = reg.EPSGCode;
  if (rscName) CopyToBuffer(head_.RscName, sizeof head_.RscName, rscName);
  head_.RscState = rscState;
  head_.ScaleTable = static_cast<uint8_t>(scaleTable);
  const int device = reg.DeviceCapability;
  const int place = reg.RealPlace;
  // Chooses how coordinates are stored. Device -2 gives precision 2 of type 2, and -7 gives
  // precision 4; device 1000 with place 0 and scale 2000 gives precision 1 and keeps the ordinary
  // version. A changed version is stored only for place 0, so device -2 with place 1 gets
  // precision 2 under the ordinary version.
  if (device < 1 || (place == 0 && reg.Scale <= 5000)) {
    int version = kPassportVersion;
    if (device == -2) {
      head_.Precision = 2, head_.PrecisionType = 2, version = kPassportVersionPlane;
    } else if (device == -3) {
      head_.Precision = 2, head_.PrecisionType = 3, version = kPassportVersionPlane;
    } else if (device == -7) {
      head_.Precision = 4, head_.PrecisionType = 1, head_.Register.PlaneUnit = 64, version = kPassportVersionGeo;
    } else if (device < 1) {
      head_.Precision = 2, head_.PrecisionType = 1, version = kPassportVersionPlane;
    } else {
      head_.Precision = place == 0 && reg.Scale <= 5000 ? 1 : 0;
    }
    if (place == 0) head_.Version = version;
  }
  // The one-sheet names record.
  names_.assign(SheetNamesLength(1), 0);
  // The record starts zero-filled and the names are cut to 255 characters before copying. The map
  // name is the first non-empty one of MapName, Name2 and the 32-byte ANSI register name, which
  // may lack a terminator.
  auto* front = reinterpret_cast<SHEETNAMESHEAD*>(names_.data());
  front->Signature = kSheetNamesSignature;
  front->Length = SheetNamesLength(1);
  std::u16string rsc = AnsiToUtf16(head_.RscName);
  std::memcpy(front->RscName, rsc.data(), std::min<size_t>(rsc.size(), 255) * 2);
  std::u16string map = reg.MapName[0]        ? std::u16string(reg.MapName, WideLength(reg.MapName, 255))
                       : reg.Names.Name2[0] ? std::u16string(reg.Names.Name2, WideLength(reg.Names.Name2, 255))
                                            : AnsiToUtf16(std::string_view(head_.Register.Name, strnlen(head_.Register.Name, 32)));
  std::memcpy(front->MapName, map.data(), std::min<size_t>(map.size(), 255) * 2);
  auto* item = reinterpret_cast<SHEETNAMEITEM*>(names_.data() + kSheetNamesFront);
  std::memcpy(item, &reg.Names, sizeof *item);
  // The source names may fill their fields completely, so the last character of each is forced to
  // zero.
  item->Nomenclature[231] = item->SheetName[231] = item->FileName[231] = 0;
}

int TMapStorage::CreatePasp(const char16_t* name, const TMapRegister* reg, const char* rscName, int rscState,
                            int scaleTable, const DATUMPARAM* datum, const ELLIPSOIDPARAM* ellipsoid,
                            const char16_t* password, int passwordLength, TMapStorage* source, bool formByName) {
  // Closes the current map even if the arguments are then refused. It also empties name_, so name
  // must not point into this storage.
  ClosePasp();
  if (!name || !*name || !reg || !rscName) return 0;
  std::u16string file(name, std::min<size_t>(WideLength(name), 511));
  if (FileExists(file) && !DeleteFile(file)) {
    // A passport that cannot be deleted (open elsewhere) is never cut to
    // length 0 without the user's consent: with messages off the creation
    // stops.
    if (!::IsMessageEnable()) {
      ErrorMessage(60006, file.c_str());
      return 0;
    }
    std::u16string text = u" Probably the map is already opened - \n\n" + file +
                          u"\n\n Do you want to continue creation of a map ?";
    if (ShowMessageBox(0, text.c_str(), u"Create new map", 0x2024) != 6) return 0;
  }
  lastError_ = 0;
  accessMode_ = kStorageReadWrite;
  rights_ = 7;
  shareMode_ = 1;
  TMapRegister r = *reg;
  // The ending is compared without its dot and without regard to case, and the name needs at least
  // six characters: "a.sitx" is the shortest usual match.
  bool sitx = r.RealPlace == 2 || r.RealPlace == -2 ||
              (formByName && file.size() >= 6 && SameNameNoCase(std::u16string_view(file).substr(file.size() - 4), u"sitx"));
  FillNewHead(r, rscName, rscState, scaleTable);
  if (datum) head_.Datum = *datum;
  if (ellipsoid) head_.Ellipsoid = *ellipsoid;
  if (sitx) {
    int error = 0;
    if (!sitx_.Create(file.c_str(), password, passwordLength, &error, source)) {
      lastError_ = error ? error : 60011;
      return CloseAfterFailure();
    }
    // Place kind is brought to 2 or -2 by its sign: a map of place 1 made single-file by its name
    // becomes 2, and one of place 0 becomes -2.
    head_.Register.RealPlace = r.RealPlace > 0 ? 2 : -2;
    passport_ = kRoutedPassport;
    sitxActive_ = 1;
  }
  separateNames_ = 1;
  // Here the single sheet goes by the passport's file name, so that name is put into the local
  // register copy that ListRegister stores below.
  if (head_.Register.RealPlace != 0 && !sitx) {
    separateNames_ = 0;
    std::string own = Utf16ToAnsi(NameOf(file));
    CopyToBuffer(r.List.FileName, sizeof r.List.FileName, own);
  }
  if (!sitx) {
    // Creating with no sharing succeeds only for a file that did not exist; it is then reopened
    // with the sharing wanted. If the file is still there, which the user has agreed to, it is
    // opened shared and cut to length 0.
    HANDLE h = OpenFile(file, kAccessReadWrite, 0, kCreateNew);
    if (h) {
      CloseFile(h);
      h = OpenFile(file, kAccessReadWrite, GetExclusiveAccess() ? kShareRead : kShareReadWrite, kOpenAlways);
    } else {
      h = OpenFile(file, kAccessReadWrite, kShareReadWrite, kOpenAlways);
      if (h) SetFileSize(h, 0);
    }
    if (!h) {
      ErrorMessage(60006, file.c_str());
      return 0;
    }
    passport_ = h;
  }
  name_ = file;
  folder_ = std::u16string(FolderOf(file));
  // The new passport is still empty, so AllocateLists must skip its length check and its reading
  // of records. The mark is dropped before the result is tested, so that no later call inherits
  // it.
  creating_ = true;
  int allocated = AllocateLists(1);
  creating_ = false;
  if (!allocated) return CloseAfterFailure();
  head_.Count = 1;
  ListRegister(1, &r.List, nullptr);
  if (OpenLog(name_.c_str(), 0) >= 0 && log_.IsLogActive()) {
    std::string line = (GetKestrumLanguage() == 2 ? "\xD1\xCE\xC7\xC4\xC0\xCD\xC8\xC5 \xCA\xC0\xD0\xD2\xDB : "
                                                  : "CREATE MAP : ") +
                       Utf16ToAnsi(file).substr(0, 299);
    log_.WriteToLog(line.c_str(), TMapError::kEntryNote);
  }
  dirty_ = 1;
  return 1;
}

// ---- Sheet arrays ------------------------------------------------------------------

int TMapStorage::AllocateLists(int n) {
  // New arrays are built in local variables and swapped in at the end, so a failure along the way
  // leaves the old sheets in place and open.
  if (n <= 0) return 0;
  if (n > kMaxPassportSheets) n = 1, head_.Count = 1;
  // The records must lie in the passport before memory is taken for them.
  const int64_t need = static_cast<int64_t>(head_.SheetOffset) + static_cast<int64_t>(n) * kSheetRecordSize;
  const bool creating = creating_;
  if (!creating) {
    // The bound is the file's length for a local passport and the recorded passport length for a
    // single-file map; a server passport has no known bound, so the check passes there.
    int64_t size = LocalPassport() ? FileSize(passport_) : sitxActive_ ? sitx_.Head().PaspLength : INT64_MAX;
    if (head_.SheetOffset < kHeadSize || need > size) {
      ErrorMessage(60003, name_.c_str());
      return 0;
    }
  }
  std::vector<SHEETDESC> sheets;
  std::vector<std::unique_ptr<LISTSTACK>> states;
  try {
    sheets.assign(static_cast<size_t>(n), SHEETDESC{});
    states.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) states.push_back(std::make_unique<LISTSTACK>());
  } catch (const std::bad_alloc&) {
    ErrorMessage(60001, name_.c_str());
    return 0;
  }
  if (!creating && cacheOnly_) {
    // Each record from its sheet's local cache, which stays open.
    if (!ReadCachedSheets(sheets, states)) {
      ErrorMessage(60003, name_.c_str());
      return 0;
    }
  } else if (!creating) {
    int bytes = n * static_cast<int>(kSheetRecordSize);
    if (ReadPaspBytes(head_.SheetOffset, sheets.data(), bytes) != bytes) {
      ErrorMessage(60003, name_.c_str());
      return 0;
    }
  }
  // The sheets of the old arrays close before their states go.
  for (int i = 1; i <= static_cast<int>(states_.size()); ++i) CloseStackItem(i);
  // The remembered numbers refer to the old sheets. After the swap the locals hold the old arrays,
  // which are freed on return.
  std::fill(std::begin(recent_), std::end(recent_), 0);
  sheets_.swap(sheets);
  states_.swap(states);
  return 1;
}

int TMapStorage::AllocateOneList() {
  const uint32_t old = static_cast<uint32_t>(sheets_.size());
  try {
    // Capacity grows in steps: 16 records below 100 sheets, 32 below 260, then 64, and one at a
    // time when RealPlace is not 0. Growth may move the records, so pointers to a SHEETDESC taken
    // earlier no longer hold; the LISTSTACK objects stay where they are.
    size_t step = old < 100 ? 16 : old < 260 ? 32 : 64;
    if (head_.Register.RealPlace != 0) step = 1;
    if (sheets_.capacity() == sheets_.size()) sheets_.reserve(sheets_.size() + step);
    sheets_.push_back(SHEETDESC{});
    states_.push_back(std::make_unique<LISTSTACK>());
    const uint32_t count = old + 1;
    // The length is tested before the signature is read through the pointer. With no sheets the
    // one-sheet length is expected. A names record that does not match is dropped, and the head's
    // reference to it is cleared.
    const bool fits = names_.size() == SheetNamesLength(old ? old : 1) &&
                      reinterpret_cast<SHEETNAMESHEAD*>(names_.data())->Signature == kSheetNamesSignature;
    if (fits || names_.empty()) {
      if (names_.empty()) {
        names_.assign(SheetNamesLength(1), 0);
        auto* front = reinterpret_cast<SHEETNAMESHEAD*>(names_.data());
        front->Signature = kSheetNamesSignature;
      }
      names_.resize(SheetNamesLength(count), 0);
      reinterpret_cast<SHEETNAMESHEAD*>(names_.data())->Length = SheetNamesLength(count);
    } else {
      names_.clear();
      head_.NamesOffset = 0;
      head_.NamesLength = 0;
    }
    head_.Count = static_cast<int32_t>(count);
  } catch (const std::bad_alloc&) {
    // Memory may run out between the two appends; the extra record is taken off so that sheets_
    // and states_ keep equal lengths.
    if (sheets_.size() > states_.size()) sheets_.pop_back();
    ErrorMessage(60001, name_.c_str());
    return 0;
  }
  dirty_ = 1;
  return 1;
}

int TMapStorage::DeleteList(int sheet) {
  if (sheet < 1 || static_cast<size_t>(sheet) > sheets_.size()) return 0;
  const uint32_t n = static_cast<uint32_t>(sheets_.size());
  // The sheet is closed while its number still fits the arrays. Numbers above it then move down by
  // one: after deleting sheet 3 of 5, a recent list 5, 3, 1 holds 4 and 1, and the old sheets 4
  // and 5 carry Number 3 and 4.
  CloseStackItem(sheet);
  ForgetRecent(sheet);
  for (int& r : recent_) if (r > sheet) --r;
  sheets_.erase(sheets_.begin() + (sheet - 1));
  states_.erase(states_.begin() + (sheet - 1));
  for (size_t i = static_cast<size_t>(sheet) - 1; i < sheets_.size(); ++i) sheets_[i].Number = static_cast<int32_t>(i + 1);
  // n is the count before the deletion, so this tests whether the names record matched the old
  // sheets. For sheet 3 the cut starts two items after the front part.
  if (names_.size() == SheetNamesLength(n)) {
    size_t at = kSheetNamesFront + static_cast<size_t>(sheet - 1) * kSheetNamesItem;
    names_.erase(names_.begin() + static_cast<std::ptrdiff_t>(at),
                 names_.begin() + static_cast<std::ptrdiff_t>(at + kSheetNamesItem));
    reinterpret_cast<SHEETNAMESHEAD*>(names_.data())->Length = static_cast<uint32_t>(names_.size());
  } else {
    head_.NamesOffset = 0;
    head_.NamesLength = 0;
  }
  head_.Count = static_cast<int32_t>(n - 1);
  dirty_ = 1;
  return 1;
}

// ---- Logs ------------------------------------------------------------------------

int TMapStorage::OpenLog(const char16_t* name, int share) {
  // Answers 0 without a name, -1 when the transaction log was left unclosed, else 1, even if no
  // log was opened. logPath_ is set in either of the last two cases, since other service files use
  // it too.
  CloseLog();
  if (!name || !*name) return 0;
  if (share == 0) share = shareMode_;
  std::u16string_view n(name);
  // Compared with exact case, which works because OpenPasp has already rewritten the prefix as
  // "HOST#".
  if (n.compare(0, 5, u"HOST#") == 0) {
    logPath_ = DataFolderUn();
  } else {
    logPath_ = std::u16string(FolderOf(n));
    if (!tempMap_) logPath_ += u"LOG/";
  }
  if (tempMap_) return 1;
  // If the log folder cannot be made, for instance beside a map on a read-only medium, the logs go
  // to the temporary folder.
  if (!CreateFolders(logPath_)) logPath_ = TempFolderWide();
  if (!IsEdit() || IsSleep()) return 1;
  std::u16string base = logPath_ + std::u16string(n.compare(0, 5, u"HOST#") == 0 ? n : NameOf(n));
  log_.Open((base + u".LOG").c_str(), share);
  // The transaction log of a map on the server is kept by the server.
  if (!IsMapLocal()) return 1;
  // -1: an earlier writer ended without closing the transaction log.
  return transaction_.Open((base + u".TAC").c_str(), accessMode_, share) < 0 ? -1 : 1;
}

void TMapStorage::CloseLog() {
  transaction_.Close();
  if (log_.IsLogActive()) log_.Close(1);
}

int TMapStorage::DeleteServiceFiles(const char16_t* name) {
  // Refuses both a connected server map and a sleeping one, whose value is -1.
  if (serverMap_ != 0) return 0;
  // Copied before anything closes; a null name means the storage's own map. The logs are closed
  // next, since their files are among those deleted.
  std::u16string file = name ? std::u16string(name) : name_;
  if (file.empty()) return 0;
  CloseLog();
  std::u16string base = logPath_ + std::u16string(NameOf(file));
  for (const char16_t* ext : {u".LOG", u".ini", u".TAC", u".TACX", u".vcl"}) DeleteFile(base + ext);
  if (!logPath_.empty()) RemoveFolder(logPath_);
  DeleteFile(file + u".ini");
  return 1;
}

int TMapStorage::CloseAfterFailure() {
  // ClosePasp resets lastError_ to 0, so the code is carried across it for the caller.
  int code = lastError_;
  ClosePasp();
  lastError_ = code;
  return 0;
}

// ---- Close -----------------------------------------------------------------------

void TMapStorage::ClosePasp() {
  lastError_ = 0;
  CriticalLock hold(lock_);
  // Collected first, because the steps below clear the names and records they are built from; the
  // files are deleted at the very end, when their handles are closed.
  const std::vector<std::u16string> tempFiles = TempFileNames();
  const ServerLinkAccess& server = GetServerLinkAccess();
  if (wfs_ && server.closeWfs) server.closeWfs(wfs_);
  wfs_ = 0;
  // A sleeping map holds -1 and has no data open on the server, so there is nothing to close
  // there.
  if (serverMap_ > 0 && link_ && server.closeData) server.closeData(link_, serverMap_);
  {
    // The vector table works through this storage's own vector-file calls, so it is freed while
    // the sheets and their files are still available.
    CriticalLock table(vectorLock_);
    vectors_.Free();
  }
  // Sheets close while serverMap_ and link_ still tell a server map from a local one; clearing
  // those first would make it look local.
  CloseList(-1);
  serverMap_ = 0;
  link_ = 0;
  cacheOnly_ = 0;
  sheets_.clear();
  states_.clear();
  std::fill(std::begin(recent_), std::end(recent_), 0);
  openSheets_ = 0;
  {
    CriticalLock transfers(passportLock_);
    if (sitxActive_ || sitx_.IsActive()) sitx_.Close();
    // Routed maps hold a marker value in passport_, not a real handle; LocalPassport keeps it from
    // being passed to CloseFile.
    if (LocalPassport()) CloseFile(passport_);
    passport_ = 0;
    sitxActive_ = 0;
  }
  head_.Register.RealPlace = 1;
  head_.Count = 0;
  // Closed late, so that errors from the steps above can still be written to the map's log.
  CloseLog();
  name_.clear();
  names_.clear();
  std::memset(cacheKey_, 0, sizeof cacheKey_);
  std::memset(rscKey_, 0, sizeof rscKey_);
  for (const std::u16string& file : tempFiles) DeleteFile(file);
}

}  // namespace kst
