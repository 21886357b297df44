// The process-wide cache of decoded blocks of local container files, kept
// for the raster display so that a view painted again decodes nothing: a
// block is found by its file object (a number renewed whenever the object
// closes), its level's object being apart, its index and where the block
// table stores it. Every write to any container file of the process
// empties the cache, and a block decoded before such a write is not kept.
// Bounded by bytes, least recently used first out; safe between threads.
#ifndef KST_RASTER_RMF_DECODED_H
#define KST_RASTER_RMF_DECODED_H

#include <cstdint>
#include <memory>

namespace kst {

namespace decoded_blocks {

// The bytes of one decoded block, held by whoever paints from them.
using Block = std::shared_ptr<const char[]>;

// Most bytes the cache keeps.
inline constexpr int64_t kBudget = int64_t(128) << 20;

struct Key {
  uint64_t owner = 0;     // NewOwner() of the file object
  int64_t index = 0;      // block index
  uint64_t stored = 0;    // offset and stored length from the block table
};

// A number no file object had before.
uint64_t NewOwner();
// The write count to give Keep for a block read from now on.
uint64_t Epoch();
// A write to a container file: every block kept so far goes.
void Invalidate();
// The block, or null.
Block Find(const Key& key);
// Keeps a copy of size bytes, unless a write came after `epoch`; the kept
// block (null when not kept).
Block Keep(const Key& key, const char* data, int64_t size, uint64_t epoch);
// Drops the blocks of a file object.
void Forget(uint64_t owner);
// Bytes and blocks kept.
int64_t KeptBytes();
int64_t KeptBlocks();

}  // namespace decoded_blocks

}  // namespace kst

#endif
