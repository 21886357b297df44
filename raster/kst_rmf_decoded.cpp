/*
 * Entries sit in a list ordered by use, and a hash map from key to list position finds them; both
 * change together under one mutex. A write raises an atomic counter, and lookups, insertions and
 * counts compare it with the epoch the cache was filled under, emptying everything when they
 * differ. A reader takes Epoch before it reads a block and hands it to Keep after decoding, so
 * bytes decoded across a write are turned away.
 */
#include "raster/kst_rmf_decoded.h"

#include <atomic>
#include <cstring>
#include <list>
#include <mutex>
#include <new>
#include <unordered_map>

namespace kst::decoded_blocks {

namespace {

struct KeyHash {
  size_t operator()(const Key& k) const {
    uint64_t h = k.owner * 0x9E3779B97F4A7C15ull;
    h ^= uint64_t(k.index) + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
    h ^= k.stored + (h << 6) + (h >> 2);
    return size_t(h);
  }
};
struct KeyEqual {
  bool operator()(const Key& a, const Key& b) const {
    return a.owner == b.owner && a.index == b.index && a.stored == b.stored;
  }
};

struct Entry {
  Key key;
  Block block;
  int64_t size;
};

struct Cache {
  std::mutex lock;
  std::list<Entry> order;  // most recently used first
  std::unordered_map<Key, std::list<Entry>::iterator, KeyHash, KeyEqual> where;
  int64_t bytes = 0;
  uint64_t epoch = 0;  // the write count the entries belong to
};

Cache& TheCache() {
  static Cache* cache = new Cache;  // lives to the process end: file objects close from static destructors
  return *cache;
}

std::atomic<uint64_t> gOwners{0};
std::atomic<uint64_t> gWrites{0};

// Under the lock: empties the cache when a write came since it was filled.
void Refresh(Cache& c) {
  const uint64_t now = gWrites.load(std::memory_order_acquire);
  if (c.epoch == now) return;
  c.where.clear();
  c.order.clear();
  c.bytes = 0;
  c.epoch = now;
}

// The size and the map entry go first, because both are reached through the list node that the
// last step destroys.
void Drop(Cache& c, std::list<Entry>::iterator at) {
  c.bytes -= at->size;
  c.where.erase(at->key);
  c.order.erase(at);
}

}  // namespace

uint64_t NewOwner() { return gOwners.fetch_add(1, std::memory_order_relaxed) + 1; }

uint64_t Epoch() { return gWrites.load(std::memory_order_acquire); }

void Invalidate() {
  gWrites.fetch_add(1, std::memory_order_acq_rel);
  Cache& c = TheCache();
  const std::lock_guard<std::mutex> guard(c.lock);
  Refresh(c);
}

Block Find(const Key& key) {
  Cache& c = TheCache();
  const std::lock_guard<std::mutex> guard(c.lock);
  Refresh(c);
  const auto found = c.where.find(key);
  if (found == c.where.end()) return nullptr;
  // Splicing relinks the node without copying it, so the iterator stored in the map stays valid.
  c.order.splice(c.order.begin(), c.order, found->second);
  return found->second->block;
}

Block Keep(const Key& key, const char* data, int64_t size, uint64_t epoch) {
  // One block may take at most an eighth of the budget, 16 MB of 128.
  if (!data || size <= 0 || size > kBudget / 8 || epoch != Epoch()) return nullptr;
  std::shared_ptr<char[]> copy(new (std::nothrow) char[size_t(size)]);
  if (!copy) return nullptr;
  // Copied before the lock is taken, so other threads do not wait for it.
  std::memcpy(copy.get(), data, size_t(size));
  Cache& c = TheCache();
  const std::lock_guard<std::mutex> guard(c.lock);
  Refresh(c);
  // A write since the block was read: its bytes may be old.
  if (c.epoch != epoch) return nullptr;
  const auto found = c.where.find(key);
  // A block kept again under its key gives back its old size before the budget is checked.
  if (found != c.where.end()) Drop(c, found->second);
  while (!c.order.empty() && c.bytes + size > kBudget) Drop(c, std::prev(c.order.end()));
  try {
    c.order.push_front(Entry{key, copy, size});
  } catch (const std::bad_alloc&) {
    return copy;
  }
  try {
    c.where.emplace(key, c.order.begin());
  } catch (const std::bad_alloc&) {
    // Without a map entry the node could not be found again; bytes has not been raised yet, so
    // removing the node restores the balance.
    c.order.pop_front();
    return copy;
  }
  c.bytes += size;
  return copy;
}

void Forget(uint64_t owner) {
  Cache& c = TheCache();
  const std::lock_guard<std::mutex> guard(c.lock);
  for (auto at = c.order.begin(); at != c.order.end();) {
    const auto next = std::next(at);
    if (at->key.owner == owner) Drop(c, at);
    at = next;
  }
}

int64_t KeptBytes() {
  Cache& c = TheCache();
  const std::lock_guard<std::mutex> guard(c.lock);
  Refresh(c);
  return c.bytes;
}

int64_t KeptBlocks() {
  Cache& c = TheCache();
  const std::lock_guard<std::mutex> guard(c.lock);
  Refresh(c);
  return int64_t(c.where.size());
}

}  // namespace kst::decoded_blocks
