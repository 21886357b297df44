// Bit sets over numbered things (object codes, layers, sheets). The fixed
// sets start with every bit set, so a new filter lets everything through
// until bits are cleared. Bit n lies in byte n / 8 at the value 1 << (n % 8).
#ifndef KST_FOUNDATION_BITSET_H
#define KST_FOUNDATION_BITSET_H

#include <cstdint>

#include "kstdefs.h"

// One 32-bit word; bit numbers are taken modulo 32.
class KST_EXPORT TBitSet32 {
 public:
  TBitSet32() : bits_(0xFFFFFFFFu) {}
  void Set() { bits_ = 0xFFFFFFFFu; }
  void Clear() { bits_ = 0; }
  void Set(int n) { bits_ |= Mask(n); }
  void Clear(int n) { bits_ &= ~Mask(n); }
  // The bit's value within the word, or 0.
  uint32_t Check(int n) const { return bits_ & Mask(n); }
  // A null word changes nothing.
  void And(const uint32_t* other) { if (other) bits_ &= *other; }
  void Or(const uint32_t* other) { if (other) bits_ |= *other; }
  bool operator==(uint32_t word) const { return bits_ == word; }
  bool operator!=(uint32_t word) const { return bits_ != word; }
  uint32_t Word() const { return bits_; }

 private:
  static uint32_t Mask(int n) { return 1u << (static_cast<uint32_t>(n) & 31u); }
  uint32_t bits_;
};

// A fixed block of Bytes bytes; bit numbers are taken modulo 8 * Bytes. Sets
// are combined with other blocks of the same size as arrays of 32-bit words.
template <unsigned Bytes>
class KST_EXPORT TBitSetFixed {
 public:
  static constexpr unsigned kBits = Bytes * 8;
  TBitSetFixed() { Set(); }
  void Set();
  void Clear();
  void Set(int n) { bytes_[Index(n)] |= Mask(n); }
  void Clear(int n) { bytes_[Index(n)] &= static_cast<uint8_t>(~Mask(n)); }
  // The bit's value within its byte, or 0.
  int Check(int n) const { return bytes_[Index(n)] & Mask(n); }
  // A null block changes nothing.
  void And(const void* other);
  void Or(const void* other);
  const uint8_t* Data() const { return bytes_; }

 private:
  static unsigned Index(int n) { return (static_cast<unsigned>(n) % kBits) >> 3; }
  static uint8_t Mask(int n) { return static_cast<uint8_t>(1u << (static_cast<unsigned>(n) & 7u)); }
  alignas(4) uint8_t bytes_[Bytes];
};

extern template class TBitSetFixed<128>;
extern template class TBitSetFixed<512>;
extern template class TBitSetFixed<8192>;

class KST_EXPORT TBitSet1K : public TBitSetFixed<128> {};
class KST_EXPORT TBitSet4K : public TBitSetFixed<512> {};
class KST_EXPORT TBitSet64K : public TBitSetFixed<8192> {};

// A set whose size is chosen at run time. It owns its buffer, or uses memory
// given with SetMemory without owning it. Bit numbers outside the buffer are
// ignored. Not copyable.
class KST_EXPORT TBitSetVariable {
 public:
  // 0 gives a set without a buffer; otherwise an owned buffer for bits 0..n
  // (32 bytes below 255, else (n + 8) / 8 bytes). Its bits are undefined
  // until Set() or Clear().
  explicit TBitSetVariable(int highest = 0);
  ~TBitSetVariable();
  TBitSetVariable(const TBitSetVariable&) = delete;
  TBitSetVariable& operator=(const TBitSetVariable&) = delete;

  // Replaces an owned buffer by one for the new highest bit number; does
  // nothing for borrowed memory.
  void ChangeSize(int highest);
  // Frees an owned buffer and borrows memory of size bytes. 1, or 0 for null
  // memory or size 0.
  int SetMemory(void* memory, int size);
  // Frees an owned buffer; leaves no buffer and the ownership flag at 1.
  void Free();

  void Set();
  void Clear();
  void Set(int n);
  void Clear(int n);
  // Non-zero when bit n is set; 0 when clear, out of range or without buffer.
  int Check(int n) const;

  const uint8_t* Buffer() const { return buffer_; }
  int Size() const { return size_; }
  int IsOwner() const { return owner_; }

  // Bytes of a set made for the highest bit number n.
  static int SizeFor(int highest);

 private:
  bool InRange(int n) const { return buffer_ && n >= 0 && (n >> 3) < size_; }
  uint8_t* buffer_ = nullptr;
  int32_t size_ = 0;
  int32_t owner_ = 1;
};

#endif
