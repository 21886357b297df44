// The object read path of a storage: lookups through the sheet caches and
// the raw reads of the sheet files behind them.
#include <algorithm>
#include <cstring>
#include <optional>

#include "vectormap/kst_mapstorage.h"
#include "vectormap/kst_server_seam.h"
#include "vectormap/kst_storage_list.h"

namespace kst {

namespace {

// Holds what a lookup needs so that no writer patches or reallocates the
// cache under it: the storage list's common-buffer lock while the metric
// caches share the common read buffer, then the sheet's critical section.
// A caller that holds the sheet's section already (without the common
// buffer, which is taken before it) is not made to take it again.
class LookupGuard {
 public:
  LookupGuard(const TMapStorage& storage, LISTSTACK& s, bool held = false) : sheet_(s.section) {
    if (storage.GetCommonBuffer()) {
      common_.emplace(StorageList().CommonReadLock());
      held = false;
    }
    held_ = held;
    if (!held_) sheet_.Enter();
  }
  ~LookupGuard() {
    if (!held_) sheet_.Leave();
  }
  LookupGuard(const LookupGuard&) = delete;
  LookupGuard& operator=(const LookupGuard&) = delete;

 private:
  std::optional<CriticalLock> common_;
  CriticalSection& sheet_;
  bool held_ = false;
};

}  // namespace

int TMapStorage::ReadStream(int sheet, int stream, int64_t position, void* buffer, int length) {
  LISTSTACK* s = GetListStack(sheet);
  if (!s || !buffer || length <= 0 || position < 0) return 0;
  if (serverMap_ != 0) return ReadServerStream(sheet, s, stream, position, buffer, length);
  if (sitxActive_) return sitx_.ReadStream(stream, position, buffer, length);
  HANDLE file = s->files[stream];
  if (!file) return 0;
  // The first four bytes of the head and metric files are the range that
  // writers lock: their signature is supplied, never read.
  const bool signature = position == 0 && (stream == kStreamHead || (stream == kStreamData && length >= 5));
  if (!signature) return Read(file, position, buffer, length);
  char* out = static_cast<char*>(buffer);
  std::memcpy(out, stream == kStreamHead ? "HDR" : "DAT", static_cast<size_t>(std::min(length, 4)));
  if (length <= 4) return length;
  int got = Read(file, 4, out + 4, length - 4);
  return got + 4;
}

int TMapStorage::ReadDescBuffer(int sheet, int64_t position, void* buffer, int length) {
  return ReadStream(sheet, kStreamHead, position, buffer, length);
}
int TMapStorage::ReadData(int sheet, int64_t position, void* buffer, int length) {
  return ReadStream(sheet, kStreamData, position, buffer, length);
}
int TMapStorage::ReadSemn(int sheet, int64_t position, void* buffer, int length) {
  return ReadStream(sheet, kStreamSemn, position, buffer, length);
}
int TMapStorage::ReadDraw(int sheet, int64_t position, void* buffer, int length) {
  return ReadStream(sheet, kStreamDraw, position, buffer, length);
}

char* TMapStorage::GetHead(int sheet, int number, int* hint) {
  LISTSTACK* s = GetListStack(sheet);
  if (!s || number <= 0) return nullptr;
  LookupGuard guard(*this, *s);
  if ((s->files[kSlotHead] == 0 || !s->head.IsActive()) && OpenList(sheet) == 0) return nullptr;
  return s->head.GetData(number, sheet, hint);
}

char* TMapStorage::GetObject(int sheet, int number, int* hint, char** metric, char** semantics, bool sheetHeld) {
  *metric = *semantics = nullptr;
  LISTSTACK* s = GetListStack(sheet);
  if (!s || number <= 0) return nullptr;
  LookupGuard guard(*this, *s, sheetHeld);
  if ((s->files[kSlotHead] == 0 || !s->head.IsActive()) && OpenList(sheet) == 0) return nullptr;
  char* head = s->head.GetData(number, sheet, hint);
  if (!head) return nullptr;
  uint32_t metricAt, semanticsAt;
  uint16_t local;
  std::memcpy(&semanticsAt, head + 36, 4);
  std::memcpy(&metricAt, head + 40, 4);
  std::memcpy(&local, head + 8, 2);
  if (metricAt && s->files[kSlotHead] != 0) {
    int64_t position = metricAt;
    // Metric positions in 16-byte units (head unit 1 and the sheet's flag).
    const SHEETDESC* d = GetListDesc(sheet);
    if (((local >> 4) & 0x0F) == 1 && d && d->LargeMetric) position *= 16;
    *metric = s->data.GetData(position, sheet);
  }
  if (semanticsAt && s->files[kSlotHead] != 0) *semantics = s->semn.GetData(semanticsAt, sheet);
  return head;
}

char* TMapStorage::GetLongMetric(int sheet, int64_t position) {
  LISTSTACK* s = GetListStack(sheet);
  if (!s || s->files[kSlotHead] == 0) return nullptr;
  LookupGuard guard(*this, *s);
  return s->data.GetData(position, sheet);
}

char* TMapStorage::GetSemantic(int sheet, int64_t position) {
  LISTSTACK* s = GetListStack(sheet);
  if (!s || s->files[kSlotHead] == 0 || position < 0 || position > 0xFFFFFFFFLL) return nullptr;
  LookupGuard guard(*this, *s);
  return s->semn.GetData(static_cast<uint32_t>(position), sheet);
}

char* TMapStorage::GetGraphic(int sheet, int64_t position) {
  LISTSTACK* s = GetListStack(sheet);
  if (!s || s->files[kSlotHead] == 0 || position < 0 || position > 0xFFFFFFFFLL) return nullptr;
  LookupGuard guard(*this, *s);
  return s->draw.GetData(static_cast<uint32_t>(position), sheet);
}

int TMapStorage::UpdateHead(int sheet, int number, const char* head) {
  LISTSTACK* s = GetListStack(sheet);
  if (!s) return 0;
  LookupGuard guard(*this, *s);
  return s->head.Update(number, head, sheet);
}

int TMapStorage::IsDataHotReady(int sheet) {
  LISTSTACK* s = GetListStack(sheet);
  if (commonBuffer_ || !s || s->hot == -1 || s->files[kSlotHead] == 0) return 0;
  // A hot sheet answers without the lock: the state may change as soon as
  // the lock is left anyway, and every lookup takes the lock itself.
  if (s->hot == 1) return 1;
  CriticalLock hold(s->section);
  if (s->hot == 1) return 1;
  if (static_cast<int64_t>(s->data.GetMemorySize()) < s->data.GetLimit() ||
      static_cast<int64_t>(s->semn.GetMemorySize()) < s->semn.GetLimit() ||
      static_cast<int64_t>(s->draw.GetMemorySize()) < s->draw.GetLimit()) {
    s->hot = -1;
    return 0;
  }
  if (s->head.HotLoad(sheet) && s->data.HotLoad(sheet) && s->semn.HotLoad(sheet) && s->draw.HotLoad(sheet)) {
    s->hot = 1;
    return 1;
  }
  s->hot = -1;
  return 0;
}

int TMapStorage::UpdateListCache(int sheet) {
  LISTSTACK* s = GetListStack(sheet);
  if (!s || !GetListDesc(sheet)) {
    lastError_ = 60040;
    return 0;
  }
  if (serverMap_ == 0) return sheet;
  CriticalLock hold(s->section);
  if (serverMap_ > 0) {
    // The changed objects come into the caches (and the sheet's local
    // cache); when the server cannot say what changed, the local cache is
    // emptied and the heads are read again.
    ServerSheetCache* cache = GetMapCache(sheet);
    const int32_t remembered = s->updateNumber;
    if (cache && !cache->IsEmpty())
      s->updateNumber = std::min<int32_t>(s->updateNumber, static_cast<int32_t>(cache->UpdateNumber()));
    // The map state the storage last saw goes back by one, so that the next
    // poll of the map takes the server's state in again.
    --head_.MapState;
    if (UpdateListObjects(sheet, 1000, 0, nullptr, 0) >= 1) return sheet;
    s->updateNumber = remembered;
    // The emptied cache starts again from the sheet's mode and stamp (and
    // counts as changed, so its head is written when it closes).
    if (cache && cache->Clear()) cache->SetState(s->cacheStamp, static_cast<uint32_t>(remembered));
  }
  s->head.Clear();
  s->hot = 0;
  return sheet;
}

void TMapStorage::ClearListBuffers(int sheet) {
  LISTSTACK* s = GetListStack(sheet);
  if (!s) return;
  CriticalLock hold(s->section);
  s->head.Clear();
  s->data.Clear();
  s->semn.Clear();
  s->draw.Clear();
  s->hot = 0;
  if (s->files[kSlotHead] != 0) UpdateZeroHead(sheet);
}

void TMapStorage::ClearCache(int sheet) {
  LISTSTACK* s = GetListStack(sheet);
  // The sheet's local cache of an awake server map is emptied too (a
  // sleeping map keeps it: it has nothing else to read).
  if (s && serverMap_ > 0 && UsesServerCache()) {
    CriticalLock hold(s->section);
    ServerSheetCache* cache = s->serverCache;
    ServerSheetCache* made = nullptr;
    const int64_t none[4] = {};
    if (!cache) {
      made = GetServerLinkAccess().newSheetCache();
      if (made && !made->Open(name_.c_str(), sheet, none, cacheKey_)) {
        delete made;
        made = nullptr;
      }
      cache = made;
    }
    if (cache && cache->IsOpen() && cache->Clear()) cache->SetState(s->cacheStamp, 0);
    if (made) {
      made->Close();
      delete made;
    }
  }
  ClearListBuffers(sheet);
}

void TMapStorage::ClearCache() {
  for (int i = 1; i <= static_cast<int>(states_.size()); ++i) ClearCache(i);
  ReadPasp(1);
}

void TMapStorage::ClearDataBuffers() {
  for (int i = 1; i <= static_cast<int>(states_.size()); ++i) ClearListBuffers(i);
}

}  // namespace kst
