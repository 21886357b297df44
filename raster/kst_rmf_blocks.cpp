// The block pool of a container file: slots of decoded blocks with use
// stamps and lock marks, block reads from the file and decoding, writes
// with compression in place or at the end of the file, and PseudoCode fill.
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "raster/kst_rmf.h"
#include "raster/kst_rmf_server.h"
#include "raster/kst_ttif.h"

namespace kst {

namespace {

// Writes whole values only: with size 10 and a 4-byte T it fills bytes 0 to 7 and leaves the last
// two alone. Copying by memcpy lets the buffer have any alignment.
template <class T>
void FillWith(char* buffer, int size, T value) {
  for (int at = 0; at + int(sizeof(T)) <= size; at += int(sizeof(T))) std::memcpy(buffer + at, &value, sizeof(T));
}

}  // namespace

// ---- Pool ------------------------------------------------------------------------

int TRmf::AllocateBuffer(int count, int) {
  // The old pool goes first, so block addresses handed out earlier become invalid and changed
  // slots are dropped without being written. If a later step fails, the object is left with no
  // pool.
  FreeBuffer();
  if (count < 1) return 0;
  if (count > kMaxSlots) count = kMaxSlots;
  const int64_t size = ExpectedSlotSize();
  if (size <= 0 || size > kMaxBlockBytes) return Fail(kRmfErrorMemory);
  // One allocation holds all slots and, behind them, the area for packed bytes. With 4 slots of
  // 65536 bytes the slots start at 0, 65536, 131072 and 196608, and decode_ at 262144 with 65536 +
  // kDecodeSpare bytes.
  pool_.reset(new (std::nothrow) char[size_t(size) * size_t(count) + size_t(size) + kDecodeSpare]);
  if (!pool_) return Fail(kRmfErrorMemory);
  slotSize_ = int(size);
  slotCount_ = count;
  for (int i = 0; i < count; ++i) slots_[i] = Slot{pool_.get() + size_t(i) * size_t(size)};
  decode_ = pool_.get() + size_t(count) * size_t(size);
  current_ = 0;
  counter_ = 0;
  return count;
}

int64_t TRmf::ExpectedSlotSize() const {
  if (h_.BlockWidth <= 0 || h_.BlockHeight <= 0 || h_.ElementSize <= 0) return 0;
  // Rounding the width up to 16 elements makes each row a whole number of bytes at any bit depth.
  // A 250 x 250 block of 1 bit takes 256 * 250 / 8 = 8000 bytes. The arithmetic is 64-bit so that
  // the caller can compare the true size with its limit.
  const int64_t width16 = (int64_t(h_.BlockWidth) + 15) / 16 * 16;
  return width16 * h_.ElementSize * h_.BlockHeight / 8;
}

int TRmf::EnsurePool() {
  // A pool made for another block geometry (the file was reopened) is made
  // again with its slot count.
  if (pool_ && slotSize_ == ExpectedSlotSize()) return 1;
  // A first pool gets 4 slots. The argument is evaluated before the call, so the old slotCount_ is
  // still there when AllocateBuffer frees the pool and zeroes it.
  return AllocateBuffer(pool_ ? slotCount_ : 4) > 0;
}

// Forgets the contents but keeps the memory. Changed slots are not written, so SaveBuffer has to
// come first if their data matters.
void TRmf::ClearBuffer() {
  for (int i = 0; i < slotCount_; ++i) {
    slots_[i].index = -1;
    slots_[i].row = slots_[i].column = 0;
    slots_[i].changed = slots_[i].stamp = slots_[i].locked = 0;
  }
  current_ = 0;
  counter_ = 0;
}

void TRmf::FreeBuffer() {
  pool_.reset();
  // Goes over the whole array, not just slotCount_ entries, so that no slot keeps an address
  // inside the released pool.
  for (Slot& s : slots_) s = Slot{};
  slotCount_ = 0;
  slotSize_ = 0;
  decode_ = nullptr;
  current_ = 0;
  counter_ = 0;
}

// Stamps give the order of use for VictimSlot. At the limit they restart from 0: the touched slot
// gets 1 and is still the newest, but the order among the others is lost.
void TRmf::Touch(int slot) {
  if (counter_ + 1 > kStampLimit) {
    for (int i = 0; i < slotCount_; ++i) slots_[i].stamp = 0;
    counter_ = 0;
  }
  slots_[slot].stamp = ++counter_;
  current_ = slot;
}

int TRmf::FindSlot(int index) const {
  for (int i = 0; i < slotCount_; ++i)
    if (slots_[i].index == index) return i;
  return -1;
}

// Picks the least recently used slot; equal stamps go to the lower number. Stamps 5, 2, 9 give
// slot 1, or slot 0 if slot 1 is locked and locks are considered.
int TRmf::VictimSlot(bool considerLocks) {
  int best = -1;
  for (int i = 0; i < slotCount_; ++i) {
    if (considerLocks && (slots_[i].locked || !slots_[i].buffer)) continue;
    if (best < 0 || slots_[i].stamp < slots_[best].stamp) best = i;
  }
  // With every slot excluded, slot 0 is taken all the same, so a lock is a preference and not a
  // guarantee.
  if (best < 0) best = 0;
  // Changed data is written before the slot is given away. If that fails, -1 makes the caller give
  // up, and the slot keeps its block.
  if (slots_[best].changed && slots_[best].index >= 0 && !WriteBlockByIndex(best)) return -1;
  return best;
}

int TRmf::UnLockBlocks() {
  for (int i = 0; i < slotCount_; ++i) slots_[i].locked = 0;
  return slotCount_;
}

int TRmf::WriteBlockByIndex(int slot) {
  if (!InSlots(slot)) return 0;
  Slot& s = slots_[slot];
  // An empty or unchanged slot has nothing to store and counts as success. The changed mark is
  // cleared only after a complete write, so a failed block stays pending for another try.
  if (!s.changed || s.index < 0) return 1;
  const int64_t raw = RawBlockSize(s.row, s.column);
  if (!WriteBlock(s.row, s.column, s.buffer, int(raw))) return 0;
  s.changed = 0;
  return 1;
}

int TRmf::SaveBlock(int row, int column) {
  if (!InGrid(row, column)) return Fail(kRmfErrorArguments);
  const int slot = FindSlot(BlockIndex(row, column));
  // A block that is in no slot has no pending changes, hence 1.
  return slot < 0 ? 1 : WriteBlockByIndex(slot);
}

int TRmf::SaveBuffer() {
  // A failed write does not stop the loop; that slot stays changed while the others are still
  // stored.
  for (int i = 0; i < slotCount_; ++i) WriteBlockByIndex(i);
  return 1;
}

// ---- Tables ------------------------------------------------------------------------

int TRmf::AllocateBlockDesc(int size) {
  try {
    // A negative size is turned into bad_alloc to share the failure path below. Converted to
    // size_t it would be huge, and assign would throw length_error, which is not caught here.
    if (size < 0) throw std::bad_alloc();
    // Zero offset and length are what ReadBlock takes as a block never written.
    blockDesc_.assign(size_t(size), RMFBLOCKDESC{0, 0});
    return 1;
  } catch (const std::bad_alloc&) {
    Close(1);
    return Fail(kRmfErrorMemory);
  }
}

int TRmf::AllocateBlockFlags(int size) {
  try {
    if (size < 0) throw std::bad_alloc();
    blockFlags_.assign(size_t(size), int8_t(1));
    return 1;
  } catch (const std::bad_alloc&) {
    Close(1);
    return Fail(kRmfErrorMemory);
  }
}

int TRmf::WhereBlock(RMFBLOCK& block, int row, int column) const {
  if (!InGrid(row, column)) return 0;
  block.FirstString = uint32_t(BlockBeginString(row));
  block.FirstColumn = uint32_t(BlockBeginColumn(column));
  // Last positions are inclusive: a block that begins at string 256 and is 100 high ends at 355.
  // Outside the grid the caller's structure is left untouched.
  block.LastString = block.FirstString + uint32_t(CurrentBlockHeight(row)) - 1;
  block.LastColumn = block.FirstColumn + uint32_t(CurrentBlockWidth(column)) - 1;
  return 1;
}

// ---- Coders --------------------------------------------------------------------------

int TRmf::Compress(int row, int column, const char* data, int size, char* out, int outSize, TCompress* compressor) {
  TCompress& c = compressor ? *compressor : compress_;
  // A result of 0 means "not packed", and WriteBlock then stores the elements raw. That covers
  // number 0, unknown numbers, and number 32 with elements other than 32 bits.
  switch (h_.CompressNumber) {
    case 1: return c.Compress(data, size, out, outSize);
    case 2: {
      // Packing the first JPEG block can change the header: an unset quality becomes 60 and the
      // version is raised to the JPEG one.
      if (h_.CompressJpegQuality == 0) CompressJpegQuality(60);
      if (h_.Version != kRmfVersionJpeg) Version(kRmfVersionJpeg);
      return c.CompressJpeg(data, CurrentBlockWidth(column), CurrentBlockHeight(row), h_.ElementSize,
                            h_.CompressJpegQuality, out, outSize);
    }
    case 32: return h_.ElementSize == 32 ? c.CompressMtr(data, size, out, outSize) : 0;
    default: return 0;
  }
}

int TRmf::Decompress(int row, int column, const char* data, int size, char* out, int outSize,
                     TCompress* compressor) {
  TCompress& c = compressor ? *compressor : compress_;
  switch (h_.CompressNumber) {
    case 0: return 0;
    case 2:
      return c.DecompressJpeg(data, size, CurrentBlockWidth(column), CurrentBlockHeight(row), h_.ElementSize, out,
                              outSize);
    case 32: return c.DecompressMtr(data, size, out, outSize);
    // Any number other than 0, 2 and 32 goes to the general decoder, although Compress packs only
    // number 1 with its counterpart.
    default: return c.Decompress(data, size, out, outSize);
  }
}

int TRmf::CompressMtr(const char* data, int size, char* out, int outSize, TCompress* compressor) {
  return (compressor ? *compressor : compress_).CompressMtr(data, size, out, outSize);
}

int TRmf::DecompressMtr(const char* data, int size, char* out, int outSize, TCompress* compressor) {
  return (compressor ? *compressor : compress_).DecompressMtr(data, size, out, outSize);
}

// ---- Reading -------------------------------------------------------------------------

int TRmf::ReadStored(int index, uint32_t offset, int length, char* target, int room) {
  if (length > room) return Fail(kRmfErrorFormat);
  // A server file: the local cache first; a file whose server sleeps
  // gives nothing more.
  TRmfCache* cache = alias_ != 0 ? GetCache() : nullptr;
  // Only a full-length answer counts as a hit; after a partial one the file read fills the target
  // again from its start.
  if (cache && cache->ReadBlock(target, length, index) == length) return length;
  if (IsRmfSleep()) return 0;
  const int got = ReadFile(offset, target, length, index);
  if (got != length) return Fail(kRmfErrorRead);
  // The cache receives the bytes as stored, before decoding, so a hit still has to pass through
  // Decompress when the block is packed.
  if (cache) cache->WriteBlock(target, length, index);
  return got;
}

// Takes the block from the TIFF, the tile store, raw bytes or packed bytes, in that order. The
// result is the caller's buffer or a pool slot, whose address holds only until the slot is reused.
// Null means either an error or a block that was never written; only the former calls Fail.
char* TRmf::ReadBlock(int row, int column, char* buffer, int bufferSize, char* packed, int packedSize,
                      TCompress* compressor) {
  if (!InGrid(row, column)) {
    Fail(kRmfErrorArguments);
    return nullptr;
  }
  const int index = BlockIndex(row, column);
  const uint32_t offset = BlockOffset(index);
  const uint32_t stored = BlockLength(index);
  const int64_t raw = RawBlockSize(row, column);
  if (raw <= 0 || raw > kMaxBlockBytes) {
    Fail(kRmfErrorFormat);
    return nullptr;
  }
  const RmfServerAccess& server = RmfServer();
  TTif* tif = GetTif();
  const bool store = !tif && sqlite_ != 0 && server.sqliteBlock != nullptr;
  // Never written: an empty block, not an error.
  if (!tif && !store && (offset == 0 || stored == 0)) return nullptr;
  if (!tif && IsRmfSleep() && !GetCache()) return nullptr;

  // The caller's buffer must hold the decoded block, not just its stored
  // bytes.
  const bool own = buffer && bufferSize >= raw;
  int slot = -1;
  char* target = buffer;
  int room = bufferSize;
  if (!own) {
    if (!EnsurePool()) return nullptr;
    if (raw > slotSize_) {
      Fail(kRmfErrorFormat);
      return nullptr;
    }
    slot = VictimSlot(true);
    if (slot < 0) return nullptr;
    // The slot counts as empty while it is being filled, so a read that fails midway cannot leave
    // a half-loaded block for FindSlot. VictimSlot has already written its old changes.
    slots_[slot].index = -1;
    slots_[slot].changed = 0;
    target = slots_[slot].buffer;
    room = slotSize_;
  }

  if (tif) {
    // The container's depth for the TIFF: 1 and 4 bits and one band of 8
    // bits as they are, other images as 24-bit display colours.
    const int depth = tif->bits < 8 || (tif->bits == 8 && tif->bands == 1) ? tif->bits : 24;
    if (depth != h_.ElementSize) {
      Fail(kRmfErrorFormat);
      return nullptr;
    }
    // The block's rectangle of the TIFF in this file's element layout; a
    // TIFF whose depth does not give the block's raw size is refused.
    if (!tif->ReadBlock(h_.BlockWidth * column, h_.BlockHeight * row, CurrentBlockWidth(column),
                        CurrentBlockHeight(row), target, int(raw))) {
      Fail(kRmfErrorRead);
      return nullptr;
    }
  } else if (store) {
    // The tile store delivers every block raw.
    if (server.sqliteBlock(sqlite_, target, int(raw), row, column) != int(raw)) {
      Fail(kRmfErrorRead);
      return nullptr;
    }
  } else if (int64_t(stored) == raw) {
    // Equal lengths mean raw elements even in a compressed file, because WriteBlock keeps packed
    // bytes only when they are shorter.
    if (!ReadStored(index, offset, int(raw), target, room)) return nullptr;
  } else {
    if (h_.CompressNumber == 0) {
      Fail(kRmfErrorRead);
      return nullptr;
    }
    char* packedAt;
    int packedRoom;
    if (own && packed && packedSize > 0) {
      packedAt = packed;
      packedRoom = packedSize;
    } else {
      if (!EnsurePool()) return nullptr;
      packedAt = decode_;
      packedRoom = slotSize_ + kDecodeSpare;
    }
    if (int64_t(stored) > packedRoom) {
      Fail(kRmfErrorFormat);
      return nullptr;
    }
    if (!ReadStored(index, offset, int(stored), packedAt, packedRoom)) return nullptr;
    int decoded;
    if (!own) {
      LockPoint();
      decoded = Decompress(row, column, packedAt, int(stored), target, room, compressor);
      UnLockPoint();
    } else {
      decoded = Decompress(row, column, packedAt, int(stored), target, room, compressor);
    }
    // A stream that stops short would leave part of the block as it was:
    // the block must decode whole (JPEG: rows at least the block's width).
    const bool whole = h_.CompressNumber == 2 ? decoded >= CurrentBlockWidth(column) : decoded == raw;
    if (decoded <= 0 || !whole) {
      Fail(kRmfErrorFormat);
      return nullptr;
    }
  }
  if (own) return buffer;
  Slot& s = slots_[slot];
  Touch(slot);
  s.row = row;
  s.column = column;
  s.index = index;
  s.changed = 0;
  return s.buffer;
}

const char* TRmf::ReadBlockKept(int row, int column, char* buffer, int bufferSize, char* packed, int packedSize,
                                TCompress* compressor, decoded_blocks::Block& hold) {
  hold.reset();
  // Server, TIFF-backed and tile-store blocks have caches of their own.
  if (!InGrid(row, column) || alias_ != 0 || sqlite_ != 0 || GetTif())
    return ReadBlock(row, column, buffer, bufferSize, packed, packedSize, compressor);
  const int index = BlockIndex(row, column);
  // The key joins position and length, so a block moved or stored with another length no longer
  // matches. Offset 0x1000 and length 0x200 give 0x0000100000000200.
  const decoded_blocks::Key key{decodedOwner_, index, uint64_t(BlockOffset(index)) << 32 | BlockLength(index)};
  hold = decoded_blocks::Find(key);
  // The pointer belongs to hold, which the caller must keep for as long as it uses the elements.
  if (hold) return hold.get();
  // Taken before the read, so the value given to Keep is never newer than the elements. Taken
  // afterwards, it could not reveal a change made in between.
  const uint64_t epoch = decoded_blocks::Epoch();
  char* block = ReadBlock(row, column, buffer, bufferSize, packed, packedSize, compressor);
  if (block) {
    hold = decoded_blocks::Keep(key, block, RawBlockSize(row, column), epoch);
    if (hold) decodedKept_.store(true, std::memory_order_relaxed);
  }
  return block;
}

char* TRmf::GetBlockAddress(int row, int column) {
  if (!InGrid(row, column)) {
    Fail(kRmfErrorArguments);
    return nullptr;
  }
  // The pool is checked before the search, since slots made for another geometry would be matched
  // by index alone.
  if (!EnsurePool()) return nullptr;
  const int slot = FindSlot(BlockIndex(row, column));
  if (slot >= 0) {
    // The current slot already has the newest stamp, so repeated access to one block does not use
    // up the counter.
    if (slot != current_) Touch(slot);
    return slots_[slot].buffer;
  }
  return ReadBlock(row, column, nullptr, 0);
}

char* TRmf::GetBlockAddressAndCreate(int row, int column) {
  if (char* block = GetBlockAddress(row, column)) return block;
  if (!InGrid(row, column)) return nullptr;
  if (!Writable()) {
    Fail(kRmfErrorWrite);
    return nullptr;
  }
  // A stored block that cannot be read (damaged, short) is not replaced by
  // a new one: its bytes would be overwritten at the next write-back.
  const int index = BlockIndex(row, column);
  if ((BlockOffset(index) != 0 && BlockLength(index) != 0) || sqlite_) return nullptr;
  if (!EnsurePool()) return nullptr;
  // Locks are ignored here, so creating a block may take a locked slot if it is the oldest.
  const int slot = VictimSlot(false);
  if (slot < 0) return nullptr;
  Slot& s = slots_[slot];
  s.index = -1;
  if (!FillBlock(s.buffer, slotSize_)) return nullptr;
  Touch(slot);
  s.row = row;
  s.column = column;
  s.index = BlockIndex(row, column);
  // The new block exists only in memory until the slot is reused or saved; the mark makes sure it
  // is written then.
  s.changed = 1;
  return s.buffer;
}

char* TRmf::GetFreeBlockAddress(int row, int column) {
  if (!InGrid(row, column)) {
    Fail(kRmfErrorArguments);
    return nullptr;
  }
  if (!EnsurePool()) return nullptr;
  int slot = FindSlot(BlockIndex(row, column));
  if (slot < 0) {
    slot = VictimSlot(true);
    if (slot < 0) return nullptr;
  }
  Slot& s = slots_[slot];
  Touch(slot);
  s.row = row;
  s.column = column;
  s.index = BlockIndex(row, column);
  // The slot is neither read nor filled, so it may still hold another block's elements. It is
  // marked changed at once, and the caller has to fill the whole block before it is written back.
  s.changed = 1;
  return s.buffer;
}

char* TRmf::ReadSourceBlock(int row, int column, char* buffer, int size, char* packed, int packedSize,
                            std::unique_ptr<TBlockCoder>& coder) {
  // The coder is made on first use and stays with the caller for later blocks. One of another type
  // is refused.
  if (!coder) coder = std::make_unique<TCompress>();
  TCompress* c = dynamic_cast<TCompress*>(coder.get());
  if (!c) return nullptr;
  // With this size ensured, ReadBlock decodes straight into the caller's buffer and takes no pool
  // slot.
  if (!buffer || int64_t(size) < RawBlockSize(row, column)) return nullptr;
  return ReadBlock(row, column, buffer, size, packed, packedSize, c);
}

// ---- Writing -------------------------------------------------------------------------

int TRmf::WriteBlock(int row, int column, const char* data, int size, char* packed, int packedSize,
                     TCompress* compressor) {
  const int64_t full = BlockSize();
  if (!data || size <= 0 || size > full || !InGrid(row, column)) return Fail(kRmfErrorArguments);
  if (!file_ && alias_ == 0) return Fail(kRmfErrorOpen);
  if (!Writable() || IsTiffBacked()) return 0;
  const int index = BlockIndex(row, column);
  const char* bytes = data;
  int length = size;
  // Only data of exactly the raw size is packed. In a compressed file another size is taken as
  // already packed and stored as given.
  if (h_.CompressNumber != 0 && int64_t(size) == RawBlockSize(row, column)) {
    char* out;
    int outSize;
    if (packed && packedSize > 0) {
      out = packed;
      outSize = packedSize;
    } else {
      if (!EnsurePool()) return 0;
      out = decode_;
      outSize = int(std::min<int64_t>(full, slotSize_ + kDecodeSpare));
    }
    const int packedLength = outSize >= size ? Compress(row, column, data, size, out, outSize, compressor) : 0;
    // A packed form must be shorter to be used. For 65536 raw bytes, 40000 packed ones are stored,
    // but at 65536 or more the raw elements are, which keeps equal length a sign of raw data.
    if (packedLength > 0 && packedLength < size) {
      bytes = out;
      length = packedLength;
    }
  }
  uint32_t offset = BlockOffset(index);
  const uint32_t old = BlockLength(index);
  int written;
  // A block is overwritten in place if it fits the recorded length, otherwise appended. With 5000
  // recorded, 4800 bytes go in place; the record then says 4800, so 4900 bytes next time go to the
  // end.
  if (offset != 0 && old >= uint32_t(length)) {
    written = WriteFile(offset, bytes, length);
  } else {
    // Finding the end and writing there happen under one lock, so that another writer taking the
    // same lock cannot get the same offset.
    Lock();
    offset = FactorFileLength();
    written = offset ? WriteFile(offset, bytes, length) : 0;
    UnLock();
  }
  if (written != length) {
    if (!error_) error_ = kRmfErrorWrite;
    return 0;
  }
  // The table changes only after a complete write, so a failed append leaves the entry pointing to
  // the previous bytes.
  BlockLength(index, uint32_t(length));
  BlockOffset(index, offset);
  isBlockDesc_ = isHeader_ = 1;
  RefreshUpdateTime();
  error_ = 0;
  RefreshPooledBlock(index, row, column, data, size);
  return length;
}

// A slot holding the block just stored takes the stored elements, so that
// the next read gives them and a later write-back of the slot does not
// bring the old ones back. A block given packed is decoded into it; one
// that cannot be decoded empties the slot, and the next read fetches what
// was stored.
void TRmf::RefreshPooledBlock(int index, int row, int column, const char* data, int size) {
  const int slot = FindSlot(index);
  // When a slot is being written back, data is its own buffer and there is nothing to copy.
  if (slot < 0 || !slots_[slot].buffer || slots_[slot].buffer == data) return;
  Slot& s = slots_[slot];
  const int64_t raw = RawBlockSize(row, column);
  if (int64_t(size) == raw) {
    std::memcpy(s.buffer, data, size_t(size));
    return;
  }
  try {
    // Decoding goes to a temporary buffer, so a failure cannot leave a mixture of old and new
    // elements in the slot.
    std::vector<char> decoded(static_cast<size_t>(raw));
    if (Decompress(row, column, data, size, decoded.data(), int(raw), nullptr) == raw) {
      std::memcpy(s.buffer, decoded.data(), size_t(raw));
      return;
    }
  } catch (const std::bad_alloc&) {
  }
  // Reached when decoding fails or memory runs out. Clearing changed as well keeps the outdated
  // elements from being written over the stored ones.
  s.index = -1;
  s.row = s.column = 0;
  s.changed = s.stamp = s.locked = 0;
}

// ---- PseudoCode fill -----------------------------------------------------------------

int TRmf::FillBlock(char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  const double p = h_.PseudoCode;
  auto asInt = [p]() -> int32_t {
    // Converting NaN or an out-of-range double to int is undefined in C++, so NaN becomes 0 and
    // large values are clamped first.
    if (!(p == p)) return 0;
    if (p >= 2147483647.0) return INT32_MAX;
    if (p <= -2147483648.0) return INT32_MIN;
    return int32_t(p);
  };
  switch (h_.ElementSize) {
    case 1: std::memset(buffer, p != 0 ? 0xFF : 0, size_t(size)); return 1;
    case 4: {
      const int v = asInt() & 0xF;
      // Each byte holds two elements, so the value is repeated in both halves: 5 gives 0x55 and -1
      // gives 0xFF.
      std::memset(buffer, v | (v << 4), size_t(size));
      return 1;
    }
    case 8: std::memset(buffer, uint8_t(asInt()), size_t(size)); return 1;
    // Only the low 16 bits are kept: 40000 is stored as -25536, which is the same bit pattern.
    case 16: FillWith(buffer, size, int16_t(asInt())); return 1;
    case 32: FillWith(buffer, size, asInt()); return 1;
    case 24: {
      const uint32_t v = uint32_t(asInt());
      for (int at = 0; at + 3 <= size; at += 3) {
        // The highest of the three bytes comes first: 0x112233 is laid out as 11 22 33. One or two
        // bytes left at the end stay as they were.
        buffer[at] = char(v >> 16);
        buffer[at + 1] = char(v >> 8);
        buffer[at + 2] = char(v);
      }
      return 1;
    }
    case 64: FillWith(buffer, size, p); return 1;
    default: return Fail(kRmfErrorFormat);
  }
}

}  // namespace kst
