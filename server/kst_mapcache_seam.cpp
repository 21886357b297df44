// The sheet cache as the map storage reaches it (ServerSheetCache of the
// server seam): a TMapCache under a lock of its own, whose areas only ever
// grow from their end, so that every span before an area's last one is
// whole and a read never returns bytes that were not written.
#include <algorithm>
#include <climits>
#include <mutex>
#include <new>

#include "server/kst_mapcache.h"
#include "vectormap/kst_server_seam.h"

namespace kst {
namespace {

int Limit(int64_t length) { return static_cast<int>(std::clamp<int64_t>(length, 0, INT_MAX)); }

class TSheetCache final : public ServerSheetCache {
 public:
  int Open(const char16_t* path, int sheet, const int64_t lengths[4], const uint8_t key[32]) override {
    std::lock_guard<std::mutex> hold(lock_);
    if (!path || !lengths || !key || sheet < 1) return 0;
    if (!cache_.Open(path, sheet, Limit(lengths[0]), Limit(lengths[1]), Limit(lengths[2]), Limit(lengths[3]), key,
                     32))
      return 0;
    // An area with a span missing before its end was damaged: it holds
    // nothing that can be trusted, so the cache starts again.
    for (int area = 0; area < 4; ++area) {
      bool whole = true;
      End(area, &whole);
      if (!whole) return cache_.Clear() ? 1 : 0;
    }
    return cache_.IsOpen();
  }

  int CheckAccess(const char16_t* path, int sheet, const uint8_t key[32], PASSPORTHEAD* head) override {
    std::lock_guard<std::mutex> hold(lock_);
    if (!path || !key || sheet < 1) return 0;
    TMapCache probe;
    return probe.CheckAccess(path, sheet, key, head);
  }

  int IsOpen() override {
    std::lock_guard<std::mutex> hold(lock_);
    return cache_.IsOpen();
  }

  int IsEmpty() override {
    std::lock_guard<std::mutex> hold(lock_);
    return cache_.BlockCount() == 0 ? 1 : 0;
  }

  int Read(int area, int64_t position, void* buffer, int length) override {
    std::lock_guard<std::mutex> hold(lock_);
    const int got = cache_.ReadArea(area, position, buffer, length);
    return got > 0 ? got : 0;
  }

  int Write(int area, int64_t position, const void* data, int length) override {
    std::lock_guard<std::mutex> hold(lock_);
    if (!cache_.IsOpen() || cache_.IsReadOnly() || area < 0 || area > 3 || position < 0 || length <= 0) return 0;
    bool whole = true;
    const int64_t end = End(area, &whole);
    // In place within what is held, or from the end on; a gap is refused.
    if (position > end) return 0;
    if (!whole && position + length > end) {
      // The new bytes cannot all be kept: the old ones they replace go.
      for (int64_t span = position / TMapCache::kBlock; span * TMapCache::kBlock < end; ++span)
        cache_.SetBlockNumber(area, static_cast<int>(span), 0);
      return 0;
    }
    const int put = cache_.WriteArea(area, position, data, length);
    return put > 0 ? put : 0;
  }

  int ReadPassport(int position, void* buffer, int length) override {
    std::lock_guard<std::mutex> hold(lock_);
    return cache_.ReadPaspRecord(position, buffer, length);
  }

  int WritePassport(int position, const void* data, int length) override {
    std::lock_guard<std::mutex> hold(lock_);
    return cache_.WritePaspRecord(position, data, length);
  }

  int CheckMode(uint32_t stamp, const void* zero) override {
    std::lock_guard<std::mutex> hold(lock_);
    return cache_.CheckMode(stamp, zero);
  }

  uint32_t Stamp() override {
    std::lock_guard<std::mutex> hold(lock_);
    return cache_.ListMode();
  }

  uint32_t UpdateNumber() override {
    std::lock_guard<std::mutex> hold(lock_);
    return cache_.Transaction();
  }

  void SetState(uint32_t stamp, uint32_t updateNumber) override {
    std::lock_guard<std::mutex> hold(lock_);
    cache_.SetListMode(stamp);
    cache_.SetTransaction(updateNumber);
    cache_.Adjust();
  }

  void SetUpdateNumber(uint32_t updateNumber) override {
    std::lock_guard<std::mutex> hold(lock_);
    cache_.SetTransaction(updateNumber);
  }

  int UpdateSize(const int64_t lengths[4]) override {
    std::lock_guard<std::mutex> hold(lock_);
    if (!lengths || !cache_.IsOpen()) return 0;
    return cache_.UpdateSize(Limit(lengths[0]), Limit(lengths[1]), Limit(lengths[2]), Limit(lengths[3]));
  }

  int Clear() override {
    std::lock_guard<std::mutex> hold(lock_);
    return cache_.Clear();
  }

  void Close() override {
    std::lock_guard<std::mutex> hold(lock_);
    cache_.Close();
  }

 private:
  // The end of what the area holds from position 0. whole is false when a
  // span before the last one has no block: the area then ends before it.
  int64_t End(int area, bool* whole) const {
    *whole = true;
    const MAPCACHEAREA* a = cache_.AreaOf(area);
    if (!a || (a->LastSpan == 0 && a->LastUsed == 0)) return 0;
    for (uint32_t span = 0; span <= a->LastSpan; ++span) {
      const int block = cache_.GetBlockNumber(area, static_cast<int>(span));
      if (block == 0 || static_cast<uint32_t>(block) > cache_.BlockCount()) {
        *whole = false;
        return static_cast<int64_t>(span) * TMapCache::kBlock;
      }
    }
    return static_cast<int64_t>(a->LastSpan) * TMapCache::kBlock + a->LastUsed;
  }

  std::mutex lock_;
  TMapCache cache_;
};

}  // namespace

ServerSheetCache* NewServerSheetCache() { return new (std::nothrow) TSheetCache(); }

}  // namespace kst
