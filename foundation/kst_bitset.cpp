/*
 * Holds the bit-set operations that work on whole blocks, and the set of run-time size with its
 * buffer handling. The fixed sets pass their combinations to one word-wise helper and are
 * instantiated here for the sizes the header announces. In the variable set the buffer, its size
 * and the ownership flag change together: borrowing memory first frees what is owned, and freeing
 * returns to the owning state, so that a new size can be chosen again.
 */
#include "foundation/kst_bitset.h"

#include <cstring>
#include <new>

template <unsigned Bytes>
void TBitSetFixed<Bytes>::Set() { std::memset(bytes_, 0xFF, Bytes); }

template <unsigned Bytes>
void TBitSetFixed<Bytes>::Clear() { std::memset(bytes_, 0, Bytes); }

namespace {

// Combines a block with another of the same size word by word.
template <class Op>
void Combine(uint8_t* bytes, const void* other, unsigned size, Op op) {
  if (!other) return;
  for (unsigned i = 0; i < size; i += 4) {
    // Copying in and out of locals lets other start at any address, not only at a multiple of
    // four. size has to be a multiple of four, as 128, 512 and 8192 are, or the last word would
    // run past the block.
    uint32_t a, b;
    std::memcpy(&a, bytes + i, 4);
    std::memcpy(&b, static_cast<const uint8_t*>(other) + i, 4);
    a = op(a, b);
    std::memcpy(bytes + i, &a, 4);
  }
}

}  // namespace

template <unsigned Bytes>
void TBitSetFixed<Bytes>::And(const void* other) {
  Combine(bytes_, other, Bytes, [](uint32_t a, uint32_t b) { return a & b; });
}

template <unsigned Bytes>
void TBitSetFixed<Bytes>::Or(const void* other) {
  Combine(bytes_, other, Bytes, [](uint32_t a, uint32_t b) { return a | b; });
}

// The bodies of these templates are visible only here, and the header declares the same three as
// extern. A further size needs a line in both places, or its users will not link.
template class TBitSetFixed<128>;
template class TBitSetFixed<512>;
template class TBitSetFixed<8192>;

int TBitSetVariable::SizeFor(int highest) {
  // Negative numbers get 32 bytes as well. The two rules meet at 255, where (255 + 8) / 8 is 32;
  // 256 gives 33.
  if (highest < 255) return 32;
  // The sum is taken in 64 bits because highest + 8 would overflow an int near its upper limit.
  return static_cast<int>((static_cast<int64_t>(highest) + 8) / 8);
}

TBitSetVariable::TBitSetVariable(int highest) {
  // 0 means no buffer only here: ChangeSize(0) allocates 32 bytes.
  if (highest != 0) ChangeSize(highest);
}

TBitSetVariable::~TBitSetVariable() { Free(); }

void TBitSetVariable::ChangeSize(int highest) {
  // Borrowed memory keeps its size, which the caller fixed. After Free() the set owns again and
  // this call takes effect.
  if (!owner_) return;
  int size = SizeFor(highest);
  // The old bits are not carried over, so the caller has to fill the set again after a change of
  // size.
  uint8_t* fresh = new (std::nothrow) uint8_t[size];
  if (!fresh) return;  // keeps the old buffer rather than losing the set
  delete[] buffer_;
  buffer_ = fresh;
  size_ = size;
}

int TBitSetVariable::SetMemory(void* memory, int size) {
  // Tested before Free, so that refused arguments leave the present buffer in place.
  if (!memory || size <= 0) return 0;
  Free();
  buffer_ = static_cast<uint8_t*>(memory);
  size_ = size;
  owner_ = 0;
  return 1;
}

void TBitSetVariable::Free() {
  // Borrowed memory is only forgotten; releasing it stays with whoever gave it.
  if (owner_) delete[] buffer_;
  buffer_ = nullptr;
  size_ = 0;
  owner_ = 1;
}

void TBitSetVariable::Set() { if (buffer_) std::memset(buffer_, 0xFF, size_); }
void TBitSetVariable::Clear() { if (buffer_) std::memset(buffer_, 0, size_); }

void TBitSetVariable::Set(int n) {
  // Bit 10 lies in byte 1 (10 >> 3) at the value 4 (1 << 2).
  if (InRange(n)) buffer_[n >> 3] |= static_cast<uint8_t>(1u << (n & 7));
}

void TBitSetVariable::Clear(int n) {
  if (InRange(n)) buffer_[n >> 3] &= static_cast<uint8_t>(~(1u << (n & 7)));
}

int TBitSetVariable::Check(int n) const {
  // Gives the bit's value within its byte, 4 for bit 10, so callers should compare with 0 and not
  // with 1.
  return InRange(n) ? buffer_[n >> 3] & (1u << (n & 7)) : 0;
}
