// The local cache of a server map's sheets as the storage uses it: reads
// through it, records stored into it, its refresh when a sheet opens, and
// a map opened from it alone while its server cannot be reached.
#include <algorithm>
#include <climits>
#include <cstring>

#include "vectormap/kst_mapstorage.h"
#include "vectormap/kst_server_seam.h"

namespace kst {

namespace {

// The changed objects a sheet's cache takes in when it opens; a longer
// list may have been cut short, so the cache is emptied instead.
constexpr int kCacheRefreshLimit = 1000;
constexpr int kPassportHeadSize = 848;
constexpr int kSheetRecordAt = 848;

int64_t KnownLength(const LISTSTACK& s, int stream) {
  switch (stream) {
    case kStreamHead: return (static_cast<int64_t>(std::max(0, s.zero.Count)) + 1) * kObjectHeadSize;
    case kStreamData: return s.data.GetLimit();
    case kStreamSemn: return s.semn.GetLimit();
    default: return s.draw.GetLimit();
  }
}

}  // namespace

int TMapStorage::UsesServerCache() const {
  if (serverMap_ == 0 || !link_) return 0;
  const ServerLinkAccess& server = GetServerLinkAccess();
  return server.newSheetCache && server.usesCache && server.usesCache(link_) ? 1 : 0;
}

ServerSheetCache* TMapStorage::GetMapCache(int sheet) {
  LISTSTACK* s = GetListStack(sheet);
  return s && s->serverCache && s->serverCache->IsOpen() ? s->serverCache : nullptr;
}

void TMapStorage::DropSheetCache(LISTSTACK* s) {
  if (!s || !s->serverCache) return;
  s->serverCache->Close();
  delete s->serverCache;
  s->serverCache = nullptr;
}

ServerSheetCache* TMapStorage::OpenSheetCache(int sheet, LISTSTACK* s, const int64_t lengths[4]) {
  if (!s || !UsesServerCache()) return nullptr;
  if (!s->serverCache) s->serverCache = GetServerLinkAccess().newSheetCache();
  if (!s->serverCache) return nullptr;
  if (s->serverCache->IsOpen()) {
    s->serverCache->UpdateSize(lengths);
    return s->serverCache;
  }
  if (!s->serverCache->Open(name_.c_str(), sheet, lengths, cacheKey_)) {
    DropSheetCache(s);
    return nullptr;
  }
  return s->serverCache;
}

void TMapStorage::StoreServerRecord(int sheet, int stream, int64_t position, const void* data, int64_t length) {
  if (serverMap_ == 0 || !data || position < 0 || length <= 0 || length > INT_MAX || stream < kStreamHead ||
      stream > kStreamDraw)
    return;
  LISTSTACK* s = GetListStack(sheet);
  if (!s || !s->serverCache) return;
  s->serverCache->Write(stream, position, data, static_cast<int>(length));
}

int TMapStorage::ReadServerStream(int sheet, LISTSTACK* s, int stream, int64_t position, void* buffer, int length) {
  const int code = kRequestHead + stream;
  ServerSheetCache* cache = s->serverCache && s->serverCache->IsOpen() ? s->serverCache : nullptr;
  if (!cache) return ReadServer(sheet, code, position, buffer, length);
  char* out = static_cast<char*>(buffer);
  const int held = cache->Read(stream, position, out, length);
  if (held >= length) return length;
  // A part that reaches the end of the file is all there is to read.
  if (held > 0 && position + held >= KnownLength(*s, stream)) return held;
  if (serverMap_ <= 0) return held;
  const int got = ReadServer(sheet, code, position + held, out + held, length - held);
  if (got <= 0) return held;
  cache->Write(stream, position + held, out + held, got);
  return held + got;
}

void TMapStorage::SyncSheetCache(int sheet, LISTSTACK* s, SHEETDESC* d, const int64_t lengths[4]) {
  if (!UsesServerCache()) {
    DropSheetCache(s);
    return;
  }
  // The server's transaction count stamps the sheet's state: any edit on
  // the server, by whichever client, moves it on.
  const ServerLinkAccess& server = GetServerLinkAccess();
  int stamp = 0;
  if (server.actionInfo)
    stamp = ServerRetry([&] { return server.actionInfo(link_, serverMap_, nullptr, nullptr, nullptr, nullptr); });
  s->cacheStamp = static_cast<uint32_t>(stamp);
  ServerSheetCache* cache = OpenSheetCache(sheet, s, lengths);
  if (!cache) return;
  uint32_t updateNumber = 0;
  if (!cache->IsEmpty() && cache->CheckMode(s->cacheStamp, &s->zero)) {
    // Changed since the cache was filled: it takes the changed objects in,
    // or is emptied when the server cannot say what changed.
    s->updateNumber = static_cast<int32_t>(cache->UpdateNumber());
    const int got = UpdateListObjects(sheet, kCacheRefreshLimit, 0, nullptr, 0);
    if (got < 1 || got - 1 >= kCacheRefreshLimit) {
      if (!cache->Clear()) {
        DropSheetCache(s);
        return;
      }
      s->updateNumber = 0;
    }
    updateNumber = static_cast<uint32_t>(std::max(0, s->updateNumber));
  } else {
    updateNumber = cache->IsEmpty() ? 0 : cache->UpdateNumber();
  }
  cache->SetState(s->cacheStamp, updateNumber);
  // The server's zero head leads the head area, so that the heads behind
  // it are kept as they are read.
  cache->Write(kStreamHead, 0, &s->zero, static_cast<int>(sizeof s->zero));
  cache->WritePassport(0, &head_, kPassportHeadSize);
  cache->WritePassport(kSheetRecordAt, d, static_cast<int>(sizeof(SHEETDESC)));
}

int TMapStorage::ReadCachedPassport(PASSPORTHEAD* head) {
  const ServerLinkAccess& server = GetServerLinkAccess();
  if (!head || !UsesServerCache()) return 0;
  ServerSheetCache* probe = server.newSheetCache();
  if (!probe) return 0;
  const int usable = probe->CheckAccess(name_.c_str(), 1, cacheKey_, head);
  delete probe;
  return usable;
}

int TMapStorage::ReadCachedSheets(std::vector<SHEETDESC>& sheets, std::vector<std::unique_ptr<LISTSTACK>>& states) {
  const int64_t none[4] = {};
  for (size_t i = 0; i < sheets.size() && i < states.size(); ++i) {
    ServerSheetCache* cache = OpenSheetCache(static_cast<int>(i + 1), states[i].get(), none);
    if (!cache || cache->IsEmpty() ||
        cache->ReadPassport(kSheetRecordAt, &sheets[i], static_cast<int>(sizeof(SHEETDESC))) !=
            static_cast<int>(sizeof(SHEETDESC)) ||
        sheets[i].Signature != kSheetSignature) {
      for (auto& state : states) DropSheetCache(state.get());
      return 0;
    }
  }
  return 1;
}

int TMapStorage::CheckCacheState() {
  if (serverMap_ == 0 || !UsesServerCache()) return 0;
  uint32_t stamp = 0;
  bool asked = false;
  for (int i = 1; i <= Count(); ++i) {
    LISTSTACK* s = GetListStack(i);
    if (!s || !GetListDesc(i) || !s->serverCache) return 0;
    ServerSheetCache* cache = s->serverCache;
    if (!cache->IsOpen() || cache->IsEmpty()) continue;
    if (!asked) {
      // Awake, the server gives the current stamp; asleep only the zero
      // heads can tell.
      stamp = s->cacheStamp;
      const ServerLinkAccess& server = GetServerLinkAccess();
      if (serverMap_ > 0 && server.actionInfo)
        stamp = static_cast<uint32_t>(
            ServerRetry([&] { return server.actionInfo(link_, serverMap_, nullptr, nullptr, nullptr, nullptr); }));
      asked = true;
    }
    if (cache->CheckMode(serverMap_ > 0 ? stamp : cache->Stamp(), &s->zero)) return 1;
  }
  return 0;
}

}  // namespace kst
