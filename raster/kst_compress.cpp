#include "raster/kst_compress.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "foundation/kst_library.h"
#include "platform/kst_sync.h"

namespace kst {

// ---- LZW-type table ------------------------------------------------------------

namespace {

// The string of each initial entry: its byte, with room behind it for an
// sixteen-byte load.
struct RootBytes {
  uint8_t b[256 + 16];
  constexpr RootBytes() : b{} {
    for (int i = 0; i < 256 + 16; ++i) b[i] = uint8_t(i);
  }
};
constexpr RootBytes kRootBytes;

inline int HashOf(int predecessor, uint8_t byte) {
  const int32_t x = (int32_t(predecessor) + int32_t(int8_t(byte))) | 0x800;
  const uint32_t square = uint32_t(x) * uint32_t(x);
  return int((square >> 6) & 0xFFF);
}

// The initial entries as the table steps place them, worked out by the
// compiler: each byte's slot and the slot starting the chain it is on, the
// last slot of each chain and the unused-slot bits.
struct RootTable {
  uint16_t slot[256] = {};
  uint16_t chain[256] = {};
  uint16_t chainEnd[256] = {};
  uint64_t freeBits[64] = {};
  constexpr RootTable() {
    bool used[4096] = {};
    int next[4096] = {};
    int chainOf[4096] = {};
    int end[4096] = {};
    for (int b = 0; b < 256; ++b) {
      const int32_t x = (int32_t(0xFFFF) + int32_t(b < 128 ? b : b - 256)) | 0x800;
      int at = int(((uint32_t(x) * uint32_t(x)) >> 6) & 0xFFF);
      if (used[at]) {
        int last = at;
        while (next[last] != 0) last = next[last];
        int probe = (last + 101) & 0xFFF;
        while (used[probe]) probe = (probe + 1) & 0xFFF;
        next[last] = probe;
        chainOf[probe] = chainOf[at];
        at = probe;
      } else {
        chainOf[at] = at;
      }
      used[at] = true;
      end[chainOf[at]] = at;
      slot[b] = uint16_t(at);
    }
    for (int b = 0; b < 256; ++b) {
      chain[b] = uint16_t(chainOf[slot[b]]);
      chainEnd[b] = uint16_t(end[chainOf[slot[b]]]);
    }
    for (int w = 0; w < 64; ++w) {
      uint64_t bits = ~uint64_t(0);
      for (int k = 0; k < 64; ++k)
        if (used[w * 64 + k]) bits &= ~(uint64_t(1) << k);
      freeBits[w] = bits;
    }
  }
};
constexpr RootTable kRoots;

// Copies a decoded string sixteen bytes at a time; count + 15 bytes fit at
// `to`. The string lies wholly before `to` (or in the constant table), so
// its bytes are never overwritten by the copy, and the few bytes past it
// stay inside the output and are written over next.
[[gnu::always_inline]] inline void CopyString(uint8_t* to, const uint8_t* from, uint32_t count) {
  uint64_t w0, w1;
  std::memcpy(&w0, from, 8);
  std::memcpy(&w1, from + 8, 8);
  std::memcpy(to, &w0, 8);
  std::memcpy(to + 8, &w1, 8);
  for (uint32_t k = 16; k < count; k += 16) [[unlikely]] {
    std::memcpy(&w0, from + k, 8);
    std::memcpy(&w1, from + k + 8, 8);
    std::memcpy(to + k, &w0, 8);
    std::memcpy(to + k + 8, &w1, 8);
  }
}

}  // namespace

int TCompress::Hash(int predecessor, uint8_t byte) { return HashOf(predecessor, byte); }

int TCompress::FirstFree(int from) const {
  int word = from >> 6;
  uint64_t bits = freeBits_[word] & (~uint64_t(0) << (from & 63));
  for (int k = 0; k <= 64; ++k) {
    if (bits) return (word << 6) + __builtin_ctzll(bits);
    word = (word + 1) & 63;
    bits = freeBits_[word];
  }
  return -1;
}

inline int TCompress::AddSlot(int predecessor, uint8_t byte) {
  const int start = HashOf(predecessor, byte);
  int slot = start;
  if (used_[slot]) {
    // Chains only grow at their end, so the hint is still on this chain.
    int last = tailHint_[start];
    while (next_[last] != 0) last = next_[last];
    // The table never fills: at most 256 + 3840 entries use its 4096 slots.
    slot = FirstFree((last + 101) & 0xFFF);
    next_[last] = slot;
    tailHint_[start] = slot;
  }
  freeBits_[slot >> 6] &= ~(uint64_t(1) << (slot & 63));
  used_[slot] = 1;
  follower_[slot] = int8_t(byte);
  next_[slot] = 0;
  pred_[slot] = predecessor;
  return slot;
}

int TCompress::FillTab(int predecessor, uint8_t byte) {
  SettleTable();
  return AddSlot(predecessor, byte);
}

int TCompress::InitTab() {
  if (!work_) {
    work_.reset(new (std::nothrow) char[kWorkSize]);
    if (!work_) return 0;
    used_ = reinterpret_cast<uint8_t*>(work_.get());
    follower_ = reinterpret_cast<int8_t*>(work_.get() + 4096);
    next_ = reinterpret_cast<int32_t*>(work_.get() + 8192);
    pred_ = reinterpret_cast<int32_t*>(work_.get() + 24576);
  }
  decodedAdditions_ = -1;
  std::memset(work_.get(), 0, kWorkSize);
  std::memset(freeBits_, 0xFF, sizeof freeBits_);
  for (int i = 0; i < kSlots; ++i) tailHint_[i] = i;
  for (int b = 0; b < 256; ++b) AddSlot(kNone, uint8_t(b));
  return 1;
}

// The decoder's additions were (code before, first byte of the code's
// string) for each code after the first.
void TCompress::WriteDecodedTable() {
  const int additions = decodedAdditions_;
  InitTab();
  for (int k = 1; k <= additions; ++k)
    AddSlot(decodedCodes_[k - 1], uint8_t(decodedInfo_[decodedCodes_[k]] >> 12));
}

int TCompress::FindIndex(int predecessor, uint8_t byte) {
  SettleTable();
  return Lookup(predecessor, byte);
}

int TCompress::Lookup(int predecessor, uint8_t byte) const {
  int slot = HashOf(predecessor, byte);
  // An unused start slot holds zeros, which would match (0, 0x00) once slot
  // 0 is a code: it is no entry.
  if (!used_[slot]) return kNone;
  while (pred_[slot] != predecessor || follower_[slot] != int8_t(byte)) {
    slot = next_[slot];
    if (slot < 1) return kNone;
  }
  return slot;
}

// ---- LZW-type coder ------------------------------------------------------------

int TCompress::Compress(const char* data, int length, char* out, int outSize) {
  if (!data || !out || length < 1 || outSize < length) return 0;
  const int limit = int(0.8 * double(length));
  if (limit < 2 || !InitTab()) return 0;
  const uint8_t* in = reinterpret_cast<const uint8_t*>(data);
  uint8_t* o = reinterpret_cast<uint8_t*>(out);
  int at = 0;
  int pending = -1;  // first code of a pair not yet written
  int additions = 0;
  auto emit = [&](int code) -> bool {
    if (pending < 0) {
      pending = code;
      return true;
    }
    if (at + 3 > limit) return false;
    o[at++] = uint8_t(pending >> 4);
    o[at++] = uint8_t(((pending & 0xF) << 4) | (code >> 8));
    o[at++] = uint8_t(code);
    pending = -1;
    return true;
  };
  int code = Lookup(kNone, in[0]);
  for (int i = 1; i < length; ++i) {
    const int found = Lookup(code, in[i]);
    if (found != kNone) {
      code = found;
      continue;
    }
    if (!emit(code)) return 0;
    if (additions < kMaxAdditions) {
      AddSlot(code, in[i]);
      ++additions;
    }
    code = Lookup(kNone, in[i]);
  }
  if (!emit(code)) return 0;
  if (pending >= 0) {
    if (at + 2 > limit) return 0;
    o[at++] = uint8_t(pending >> 4);
    o[at++] = uint8_t((pending & 0xF) << 4);
  }
  return at;
}

int TCompress::Decompress(const char* data, int length, char* out, int outSize) {
  if (!data || !out || length < 2 || outSize < length) return 0;
  if (!work_) {
    if (!InitTab()) return 0;
  }
  // The initial entries; every other slot is unused (length 0).
  std::memcpy(freeBits_, kRoots.freeBits, sizeof freeBits_);
  std::memset(decodedInfo_, 0, sizeof decodedInfo_);
  for (int b = 0; b < 256; ++b) {
    const int slot = kRoots.slot[b];
    decodedInfo_[slot] = 1u | (uint32_t(b) << 12) | (uint32_t(kRoots.chain[b]) << 20);
    chainEnd_[kRoots.chain[b]] = kRoots.chainEnd[b];
    stringAt_[slot] = kRootBytes.b + b;
  }
  decodedAdditions_ = 0;

  const uint8_t* const in = reinterpret_cast<const uint8_t*>(data);
  uint8_t* const o = reinterpret_cast<uint8_t*>(out);
  // The tables are arrays inside the object, addressed from `this` alone.
  uint32_t (&info)[kSlots] = decodedInfo_;
  const uint8_t* (&stringAt)[kSlots] = stringAt_;
  uint16_t (&chainEnd)[kSlots] = chainEnd_;
  uint64_t (&freeBits)[64] = freeBits_;
  uint16_t (&codesRead)[kMaxAdditions + 1] = decodedCodes_;
  // Twelve bits a code, most significant first: code i starts at bit 12 i.
  // A single byte left after the last whole code ends the stream.
  const int codes = int((int64_t(length) * 8) / 12);
  auto codeAt = [in](int i) -> int {
    const int at = (3 * i) >> 1;
    const int v = (in[at] << 8) | in[at + 1];
    return (v >> (((i & 1) ^ 1) << 2)) & 0xFFF;
  };
  int previous = codeAt(0);
  codesRead[0] = uint16_t(previous);
  uint32_t previousInfo = info[previous];
  if (!(previousInfo & 0xFFF)) return 0;
  o[0] = uint8_t(previousInfo >> 12);
  int64_t at = 1;
  int64_t previousAt = 0;
  // Wide copies may run 15 bytes past a string: they stay before fastEnd.
  const int64_t fastEnd = int64_t(outSize) - 16;
  uint32_t longest = 1;
  // A bit per word of freeBits that has an unused slot.
  uint64_t wordsWithRoom = 0;
  for (int w = 0; w < 64; ++w) wordsWithRoom |= uint64_t(freeBits[w] != 0) << w;
  // Each code after the first adds (previous code, first byte of its
  // string) until 3840 entries were added. The string of an added slot is
  // the previous string followed by that byte: it stands in the output
  // already, where the previous string was written, so a string is one copy
  // from the output (the same bytes as walking the predecessor links). No
  // string can pass 4095 bytes: each added one is one byte longer than an
  // earlier one, and there are at most 3840 additions.
  // One code that adds an entry; false ends the stream as refused.
  auto add = [&](int i, int code) -> bool {
    codesRead[i] = uint16_t(code);
    uint8_t* const to = o + at;
    uint32_t codeInfo = info[code];
    const bool known = (codeInfo & 0xFFF) != 0;
    if (known) [[likely]] {
      const uint32_t count = codeInfo & 0xFFF;
      if (at + count <= fastEnd) [[likely]] {
        CopyString(to, stringAt[code], count);
      } else {
        if (count > uint32_t(outSize - at)) {
          decodedAdditions_ = i - 1;
          return false;
        }
        std::memcpy(to, stringAt[code], count);
      }
    } else {
      // The code being defined by this step: the previous string and its
      // own first byte.
      const uint32_t count = (previousInfo & 0xFFF) + 1;
      if (count > uint32_t(outSize - at)) {
        decodedAdditions_ = i - 1;
        return false;
      }
      std::memcpy(to, o + previousAt, count - 1);
      to[count - 1] = uint8_t(previousInfo >> 12);
      codeInfo = (previousInfo & 0xFFFFF) + 1;
    }
    // The slot of the addition, as the table steps give it: the hash slot
    // when unused, else the first unused slot from 101 past the end of the
    // chain the hash slot is on.
    const int start = HashOf(previous, uint8_t(codeInfo >> 12));
    const uint32_t startInfo = info[start];
    int slot = start, chain = start;
    if (startInfo & 0xFFF) {
      chain = int(startInfo >> 20);
      const int from = (chainEnd[chain] + 101) & 0xFFF;
      int word = from >> 6;
      uint64_t bits = freeBits[word] & (~uint64_t(0) << (from & 63));
      if (!bits) {
        // The next word after this one with an unused slot, cyclically (this
        // one again holds only slots before `from`). The table never fills
        // here: at most 256 + 3839 slots are used.
        const uint64_t later = wordsWithRoom & (~uint64_t(1) << word);
        word = __builtin_ctzll(later ? later : wordsWithRoom);
        bits = freeBits[word];
      }
      slot = (word << 6) + __builtin_ctzll(bits);
    }
    chainEnd[chain] = uint16_t(slot);
    const uint64_t left = freeBits[slot >> 6] & ~(uint64_t(1) << (slot & 63));
    freeBits[slot >> 6] = left;
    wordsWithRoom &= ~(uint64_t(left == 0) << (slot >> 6));
    info[slot] = ((previousInfo & 0xFFFFF) + 1) | (uint32_t(chain) << 20);
    stringAt[slot] = o + previousAt;
    if (!known && slot != code) [[unlikely]] {
      // An unused code that this step did not define.
      codesRead[i] = uint16_t(slot);
      decodedAdditions_ = i;
      return false;
    }
    const uint32_t count = codeInfo & 0xFFF;
    longest = count > longest ? count : longest;
    previous = code;
    previousInfo = codeInfo;
    previousAt = at;
    at += count;
    return true;
  };
  const int addEnd = codes < 1 + kMaxAdditions ? codes : 1 + kMaxAdditions;
  // Code 1 ends the first three bytes; then two codes from the three bytes
  // at 3 i / 2 (i even), read as one word while four bytes remain.
  int i = 1;
  if (i < addEnd && !add(i++, codeAt(1))) return 0;
  const int pairEnd = std::min(addEnd, 2 * ((length - 4) / 3));
  for (; i + 1 < pairEnd; i += 2) {
    uint32_t word;
    std::memcpy(&word, in + (3 * i >> 1), 4);
    word = __builtin_bswap32(word);
    if (!add(i, int(word >> 20)) || !add(i + 1, int((word >> 8) & 0xFFF))) return 0;
  }
  for (; i < addEnd; ++i)
    if (!add(i, codeAt(i))) return 0;
  decodedAdditions_ = i - 1;
  // Once the table is full every slot is used and nothing more is added: a
  // code is one copy. No string is longer than `widest`, so a run of codes
  // that cannot reach fastEnd goes without a check each.
  const uint32_t widest = longest + 1;
  for (;;) {
    int64_t safe = at < fastEnd ? (fastEnd - at) / widest : 0;
    if (safe > codes - i) safe = codes - i;
    if (safe < 8) break;
    const int stop = i + int(safe);
    if (widest <= 16) {
      auto copy16 = [&](int code) {
        CopyString(o + at, stringAt[code], 16);
        at += info[code] & 0xFFF;
      };
      if (i & 1) copy16(codeAt(i++));
      // Two codes from the three bytes at 3 i / 2, read as one word while
      // four bytes remain.
      const int pairStop = std::min(stop, 2 * ((length - 4) / 3));
      for (; i + 1 < pairStop; i += 2) {
        uint32_t word;
        std::memcpy(&word, in + (3 * i >> 1), 4);
        word = __builtin_bswap32(word);
        copy16(int(word >> 20));
        copy16(int((word >> 8) & 0xFFF));
      }
      for (; i < stop; ++i) copy16(codeAt(i));
    } else {
      for (; i < stop; ++i) {
        const int code = codeAt(i);
        const uint32_t count = info[code] & 0xFFF;
        CopyString(o + at, stringAt[code], count);
        at += count;
      }
    }
  }
  for (; i < codes; ++i) {
    const int code = codeAt(i);
    const uint32_t count = info[code] & 0xFFF;
    if (count > uint32_t(outSize - at)) return 0;
    if (at + count <= fastEnd) {
      CopyString(o + at, stringAt[code], count);
    } else {
      std::memcpy(o + at, stringAt[code], count);
    }
    at += count;
  }
  return int(at);
}

// ---- Matrix coder --------------------------------------------------------------

namespace {

enum : int { kEmpty = 0x00, kSame = 0x20, k4 = 0x40, k8 = 0x60, k12 = 0x80, k16 = 0xA0, k24 = 0xC0, k32 = 0xE0 };

int KindBits(int kind) {
  static const int bits[8] = {0, 0, 4, 8, 12, 16, 24, 32};
  return bits[kind >> 5];
}

int PayloadBytes(int kind, int n) {
  switch (kind) {
    case k4: return (n + 1) / 2;
    case k8: return n;
    case k12: return (3 * n + 1) / 2;
    case k16: return 2 * n;
    case k24: return 3 * n;
    case k32: return 4 * n;
    default: return 0;
  }
}

int32_t ReadI32(const char* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// The kind of value v against the running value r.
int Classify(int32_t v, int32_t r, int32_t emptyLimit) {
  if (v < emptyLimit) return kEmpty;
  const double d = std::fabs(double(v) - double(r));
  if (d > 8388607.0) return k32;
  if (v == r) return kSame;
  if (d < 8) return k4;
  if (d <= 127) return k8;
  if (d < 2048) return k12;
  if (d < 32768) return k16;
  return k24;
}

}  // namespace

int TCompress::CompressMtr(const char* values, int length, char* out, int outSize, int32_t emptyLimit) {
  if (!values || !out || length < 4 || outSize < length) return 0;
  const int n = length / 4;
  int budget = int(0.8 * double(length));
  uint8_t* o = reinterpret_cast<uint8_t*>(out);
  int at = 0;
  int32_t r = 0;  // the true running value
  int i = 0;
  // Writes count values from `first` as one run of `kind`; false when the
  // budget runs out or a difference would read back as the empty mark.
  auto writeRun = [&](int first, int count, int kind) -> bool {
    const int control = count >= 32 ? 2 : 1;
    const int payload = PayloadBytes(kind, count);
    budget -= control;
    if (budget <= 0) return false;
    budget -= payload;
    if (payload > 0 && budget <= 0) return false;
    if (count >= 32) {
      o[at++] = uint8_t(kind);
      o[at++] = uint8_t(count - 32);
    } else {
      o[at++] = uint8_t(kind | count);
    }
    int half = -1;  // 4- and 12-bit values waiting for their partner
    for (int k = 0; k < count; ++k) {
      const int32_t v = ReadI32(values + 4 * size_t(first + k));
      const bool empty = v < emptyLimit;
      const uint32_t diff = uint32_t(v) - uint32_t(r);
      if (!empty) r = v;
      switch (kind) {
        case kEmpty:
        case kSame: break;
        case k4: {
          const int q = empty ? 8 : int(diff & 0xF);
          if (half < 0) {
            half = q;
          } else {
            o[at++] = uint8_t(half | (q << 4));
            half = -1;
          }
          break;
        }
        case k8: o[at++] = uint8_t(empty ? 0x80 : diff & 0xFF); break;
        case k12: {
          const int q = empty ? 0x800 : int(diff & 0xFFF);
          if (half < 0) {
            half = q;
          } else {
            o[at++] = uint8_t(half & 0xFF);
            o[at++] = uint8_t(((half >> 8) & 0xF) | ((q & 0xF) << 4));
            o[at++] = uint8_t(q >> 4);
            half = -1;
          }
          break;
        }
        case k16: {
          const uint32_t q = empty ? 0x8000u : diff & 0xFFFF;
          o[at++] = uint8_t(q);
          o[at++] = uint8_t(q >> 8);
          break;
        }
        case k24: {
          const uint32_t q = empty ? 0x800000u : diff & 0xFFFFFF;
          o[at++] = uint8_t(q);
          o[at++] = uint8_t(q >> 8);
          o[at++] = uint8_t(q >> 16);
          break;
        }
        default: {
          // A difference of exactly 0x80000000 is the empty mark: such a
          // block is stored raw.
          if (!empty && diff == 0x80000000u) return false;
          const uint32_t q = empty ? 0x80000000u : diff;
          std::memcpy(o + at, &q, 4);
          at += 4;
          break;
        }
      }
    }
    if (half >= 0) {
      if (kind == k4) {
        o[at++] = uint8_t(half);
      } else {
        o[at++] = uint8_t(half & 0xFF);
        o[at++] = uint8_t((half >> 8) & 0xF);
      }
    }
    return true;
  };
  while (i < n) {
    int32_t rc = r;
    const int32_t v0 = ReadI32(values + 4 * size_t(i));
    const int kind = Classify(v0, rc, emptyLimit);
    if (kind != kEmpty) rc = v0;
    int count = 1;
    int trailing = 0;
    for (int j = i + 1; j < n && count < kMatrixMaxRun; ++j) {
      const int32_t v = ReadI32(values + 4 * size_t(j));
      const int d = Classify(v, rc, emptyLimit);
      if (d > kind || (kind == kSame && (d == kEmpty || d == kSame))) break;
      if (d != kEmpty) rc = v;
      ++count;
      if (count == kMatrixMaxRun) break;
      if (d == kind) {
        trailing = 0;
      } else if ((KindBits(kind) - KindBits(d)) * ++trailing >= 16) {
        count -= trailing;
        break;
      }
    }
    if (!writeRun(i, count, kind)) return 0;
    i += count;
  }
  return at;
}

int TCompress::DecompressMtr(const char* data, int length, char* out, int outSize) {
  if (!data || !out || data == out || length < 1 || outSize < length) return 0;
  const uint8_t* in = reinterpret_cast<const uint8_t*>(data);
  const int capacity = outSize / 4;
  int pos = 0, count = 0;
  int32_t r = 0;
  auto put = [&](int32_t v) {
    std::memcpy(out + 4 * size_t(count), &v, 4);
    ++count;
  };
  while (pos < length) {
    const int control = in[pos++];
    const int kind = control & 0xE0;
    int n = control & 0x1F;
    if (n == 0) {
      if (pos >= length) return 0;
      n = in[pos++] + 32;
    }
    if (n > capacity - count) return 0;
    if (PayloadBytes(kind, n) > length - pos) return 0;
    switch (kind) {
      case kEmpty:
        for (int k = 0; k < n; ++k) put(kMatrixEmpty);
        break;
      case kSame:
        for (int k = 0; k < n; ++k) put(r);
        break;
      case k4:
        for (int k = 0; k < n; ++k) {
          const int q = k % 2 == 0 ? in[pos] & 0xF : in[pos++] >> 4;
          if (q == 8) {
            put(kMatrixEmpty);
          } else {
            r = int32_t(uint32_t(r) + uint32_t(q >= 8 ? q - 16 : q));
            put(r);
          }
        }
        if (n % 2) ++pos;
        break;
      case k8:
        for (int k = 0; k < n; ++k) {
          const int q = in[pos++];
          if (q == 0x80) {
            put(kMatrixEmpty);
          } else {
            r = int32_t(uint32_t(r) + uint32_t(int8_t(q)));
            put(r);
          }
        }
        break;
      case k12:
        for (int k = 0; k < n; ++k) {
          int q;
          if (k % 2 == 0) {
            q = in[pos] | ((in[pos + 1] & 0xF) << 8);
            if (k == n - 1) pos += 2;
          } else {
            q = (in[pos + 1] >> 4) | (in[pos + 2] << 4);
            pos += 3;
          }
          if (q == 0x800) {
            put(kMatrixEmpty);
          } else {
            r = int32_t(uint32_t(r) + uint32_t(q >= 0x800 ? q - 0x1000 : q));
            put(r);
          }
        }
        break;
      case k16:
        for (int k = 0; k < n; ++k, pos += 2) {
          const int q = in[pos] | (in[pos + 1] << 8);
          if (q == 0x8000) {
            put(kMatrixEmpty);
          } else {
            r = int32_t(uint32_t(r) + uint32_t(int16_t(q)));
            put(r);
          }
        }
        break;
      case k24:
        for (int k = 0; k < n; ++k, pos += 3) {
          const int q = in[pos] | (in[pos + 1] << 8) | (in[pos + 2] << 16);
          if (q == 0x800000) {
            put(kMatrixEmpty);
          } else {
            r = int32_t(uint32_t(r) + uint32_t(q >= 0x800000 ? q - 0x1000000 : q));
            put(r);
          }
        }
        break;
      default:
        for (int k = 0; k < n; ++k, pos += 4) {
          uint32_t q;
          std::memcpy(&q, in + pos, 4);
          if (q == 0x80000000u) {
            put(kMatrixEmpty);
          } else {
            r = int32_t(uint32_t(r) + q);
            put(r);
          }
        }
        break;
    }
  }
  return count * 4;
}

// ---- JPEG --------------------------------------------------------------------

namespace {

using JpegSave = int (*)(const char* data, int width, int height, int bits, int quality, char* out, int outSize);
using JpegLoad = int (*)(const char* data, int length, char* out, int outSize);

struct JpegBinding {
  CriticalSection lock;
  HINSTANCE library = 0;
  bool tried = false;
  JpegLoad load = nullptr;
  JpegSave save = nullptr;
};

JpegBinding& Jpeg() {
  static JpegBinding* binding = new JpegBinding;  // outlives static destructors of callers
  return *binding;
}

}  // namespace

int BindJpegLibrary() {
  JpegBinding& j = Jpeg();
  j.lock.Enter();
  if (!j.library && !j.tried) {
    j.tried = true;
    HINSTANCE handle = 0;
    void* load = LoadMapLibrary(u"JURNEL64.DLL", handle, u"jpgMemLoad", 1);
    if (load && handle) {
      void* save = xwGetProcAddress(handle, "jpgMemSave");
      if (save) {
        j.library = handle;
        j.load = reinterpret_cast<JpegLoad>(load);
        j.save = reinterpret_cast<JpegSave>(save);
      } else {
        xwFreeLibrary(handle);
        j.tried = false;
      }
    }
  }
  const int bound = j.library ? 1 : 0;
  j.lock.Leave();
  return bound;
}

void FreeJpegLibrary() {
  JpegBinding& j = Jpeg();
  j.lock.Enter();
  if (j.library) xwFreeLibrary(j.library);
  j.library = 0;
  j.tried = false;
  j.load = nullptr;
  j.save = nullptr;
  j.lock.Leave();
}

int TCompress::CompressJpeg(const char* data, int width, int height, int bits, int quality, char* out, int outSize) {
  if (!data || !out || outSize < 1 || width <= 0 || height <= 0 || (bits != 8 && bits != 24)) return 0;
  if (int64_t(width) * height * bits < 32768) return 0;
  if (!BindJpegLibrary()) return 0;
  return Jpeg().save(data, width, height, bits, quality, out, outSize);
}

int TCompress::DecompressJpeg(const char* data, int length, int width, int height, int bits, char* out,
                              int outSize) {
  if (!data || !out || length < 1 || outSize < 1 || width <= 0 || height <= 0 || (bits != 8 && bits != 24))
    return 0;
  if (!BindJpegLibrary()) return 0;
  const int w = Jpeg().load(data, length, out, outSize);
  if (w <= 0) return 0;
  if (w > width) {
    const size_t step = size_t(bits / 8);
    for (int i = 1; i < height; ++i) {
      const size_t from = size_t(i) * size_t(w) * step, to = size_t(i) * size_t(width) * step;
      const size_t row = size_t(width) * step;
      if (from + row > size_t(outSize)) break;
      std::memmove(out + to, out + from, row);
    }
  }
  return w;
}

}  // namespace kst
