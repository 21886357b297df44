#include "foundation/kst_datacoder.h"

#include <cstring>
#include <mutex>

namespace {

// Fixed values of the key schedule. Stored coded files depend on them.
constexpr uint32_t kDefaultRotation = 13;
constexpr uint32_t kKeyRotation0 = 7;
constexpr uint32_t kCounter0 = 3;
constexpr uint32_t kKeyRotationStep = 5;
constexpr uint32_t kKeyRotationBound = 31;
constexpr uint32_t kCounterStep = 3;
constexpr uint32_t kCounterBound = 29;
constexpr uint32_t kCounterWrap = 1;

constexpr uint8_t kBuiltInKey[32] = {
    0x5B, 0xC1, 0x3E, 0x97, 0x2D, 0x74, 0xE8, 0x0F, 0xA6, 0x53, 0x19, 0xCC, 0x81, 0x6E, 0xF2, 0x38,
    0x47, 0xB9, 0x0D, 0x65, 0xDA, 0x22, 0x9F, 0x7C, 0x13, 0xE4, 0x58, 0xAB, 0x36, 0xC7, 0x8D, 0x71};
constexpr uint8_t kBuiltInCheck[32] = {
    0x6B, 0x65, 0x73, 0x74, 0x72, 0x75, 0x6D, 0x2D, 0x63, 0x68, 0x65, 0x63, 0x6B, 0x2D, 0x62, 0x6C,
    0x6F, 0x63, 0x6B, 0x2D, 0x30, 0x31, 0x9A, 0x4E, 0x27, 0xD3, 0x85, 0x1C, 0xF0, 0x62, 0xB4, 0x09};

struct Defaults {
  std::mutex lock;
  uint8_t key[32];
  uint8_t check[32];
  Defaults() {
    std::memcpy(key, kBuiltInKey, 32);
    std::memcpy(check, kBuiltInCheck, 32);
  }
};

Defaults& TheDefaults() {
  static Defaults d;
  return d;
}

inline uint32_t Load32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline void Store32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}

// Rotates four words, word 0 least significant, right by n bits (1..31).
inline void RotateRight128(uint32_t* h, uint32_t n) {
  uint32_t w0 = h[0], w1 = h[1], w2 = h[2], w3 = h[3];
  h[0] = (w0 >> n) | (w1 << (32 - n));
  h[1] = (w1 >> n) | (w2 << (32 - n));
  h[2] = (w2 >> n) | (w3 << (32 - n));
  h[3] = (w3 >> n) | (w0 << (32 - n));
}
inline void RotateLeft128(uint32_t* h, uint32_t n) {
  uint32_t w0 = h[0], w1 = h[1], w2 = h[2], w3 = h[3];
  h[0] = (w0 << n) | (w3 >> (32 - n));
  h[1] = (w1 << n) | (w0 >> (32 - n));
  h[2] = (w2 << n) | (w1 >> (32 - n));
  h[3] = (w3 << n) | (w2 >> (32 - n));
}

// The schedule of one run: block position, key rotation and counter.
struct Schedule {
  uint32_t p = 0;
  uint32_t a = kKeyRotation0;
  uint32_t t = kCounter0;
  void StepCounters() {
    uint32_t oldT = t;
    t = t + kCounterStep > kCounterBound ? kCounterWrap : t + kCounterStep;
    a = a + kKeyRotationStep > kKeyRotationBound ? oldT : a + kKeyRotationStep;
  }
};

// The words (W0 most significant) rotated left by r bits.
inline void MixLeft(uint32_t* w, uint32_t r) {
  uint32_t l[4] = {w[3], w[2], w[1], w[0]};
  RotateLeft128(l, r);
  w[0] = l[3];
  w[1] = l[2];
  w[2] = l[1];
  w[3] = l[0];
}
inline void MixRight(uint32_t* w, uint32_t r) {
  uint32_t l[4] = {w[3], w[2], w[1], w[0]};
  RotateRight128(l, r);
  w[0] = l[3];
  w[1] = l[2];
  w[2] = l[1];
  w[3] = l[0];
}

// The key schedule of one block: the key half used by each round, with the
// run's counters advanced past the block. Coding and decoding share it.
struct BlockKeys {
  uint32_t half[8][4];
  uint32_t rotation;  // mixing rotation R of the block
};

void ScheduleBlock(const uint8_t* key, const uint32_t* kw, int mode, int rounds, Schedule& s, BlockKeys& out) {
  uint32_t wk[8];
  std::memcpy(wk, kw, sizeof wk);
  out.rotation = key[s.p] & 31u;
  if (out.rotation == 0) out.rotation = kDefaultRotation;
  for (int i = 0; i < rounds; ++i) {
    std::memcpy(out.half[i], (i & 1) ? wk + 4 : wk, 16);
    if (i & 1) {
      if (i != rounds - 1) {
        RotateRight128(wk, s.a);
        RotateRight128(wk + 4, s.a);
      }
      if (mode == 1) s.StepCounters();
    }
  }
  s.p = (s.p + 1) & 31u;
}

// Codes (or decodes) the whole blocks of one run in place.
int Run(const uint8_t* key, int mode, uint8_t* bytes, int length, bool decode) {
  if (!bytes || length < 16) return 0;
  const int rounds = mode == 1 ? 4 : 8;
  uint32_t kw[8];
  for (int i = 0; i < 8; ++i) kw[i] = Load32(key + 4 * i);
  Schedule s;
  BlockKeys keys;
  const int blocks = length / 16;
  for (int b = 0; b < blocks; ++b) {
    uint8_t* block = bytes + 16 * b;
    ScheduleBlock(key, kw, mode, rounds, s, keys);
    uint32_t w[4] = {Load32(block), Load32(block + 4), Load32(block + 8), Load32(block + 12)};
    if (!decode) {
      for (int i = 0; i < rounds; ++i) {
        const uint32_t* c = keys.half[i];
        uint32_t x[4] = {w[0] ^ w[1] ^ c[0], w[1] ^ c[1], w[2] ^ w[3] ^ c[2], w[3] ^ c[3]};
        MixLeft(x, keys.rotation);
        std::memcpy(w, x, sizeof w);
      }
    } else {
      for (int i = rounds - 1; i >= 0; --i) {
        const uint32_t* c = keys.half[i];
        MixRight(w, keys.rotation);
        uint32_t w1 = w[1] ^ c[1], w3 = w[3] ^ c[3];
        w[0] = w[0] ^ w1 ^ c[0];
        w[2] = w[2] ^ w3 ^ c[2];
        w[1] = w1;
        w[3] = w3;
      }
    }
    for (int j = 0; j < 4; ++j) Store32(block + 4 * j, w[j]);
  }
  return blocks * 16;
}

int RunCode(const uint8_t* key, int mode, uint8_t* bytes, int length) { return Run(key, mode, bytes, length, false); }
int RunDeCode(const uint8_t* key, int mode, uint8_t* bytes, int length) { return Run(key, mode, bytes, length, true); }

template <typename Run>
int RunPieces(uint8_t* bytes, int length, Run run) {
  if (!bytes || length < 16) return 0;
  int total = 0;
  for (int at = 0; at < length; at += 4096) {
    int piece = length - at < 4096 ? length - at : 4096;
    int done = run(bytes + at, piece);
    if (done == 0) break;
    total += done;
  }
  return total;
}

}  // namespace

namespace kst {

void SetDataCoderDefaults(const uint8_t* defaultKey, const uint8_t* checkBlock) {
  Defaults& d = TheDefaults();
  std::lock_guard<std::mutex> hold(d.lock);
  if (defaultKey) std::memcpy(d.key, defaultKey, 32);
  if (checkBlock) std::memcpy(d.check, checkBlock, 32);
}

void ResetDataCoderDefaults() { SetDataCoderDefaults(kBuiltInKey, kBuiltInCheck); }

}  // namespace kst

TDataCoder::TDataCoder() { SetKey(nullptr, 0, 1); }

int TDataCoder::SetKey(const void* key, int length, int mode) {
  if (!key || length != 32) {
    Defaults& d = TheDefaults();
    std::lock_guard<std::mutex> hold(d.lock);
    std::memcpy(key_, d.key, 32);
    return 1;
  }
  if (static_cast<const uint8_t*>(key)[0] == 0) return 1;
  std::memcpy(key_, key, 32);
  mode_ = mode;
  return 32;
}

int TDataCoder::GetKey(void* buffer, int size) const {
  if (!buffer || size < 32) return 0;
  std::memcpy(buffer, key_, 32);
  return mode_;
}

int TDataCoder::Code(void* buffer, int length) const {
  return RunCode(key_, mode_, static_cast<uint8_t*>(buffer), length);
}

int TDataCoder::DeCode(void* buffer, int length) const {
  return RunDeCode(key_, mode_, static_cast<uint8_t*>(buffer), length);
}

int TDataCoder::Code4K(void* buffer, int length) const {
  return RunPieces(static_cast<uint8_t*>(buffer), length,
                   [this](uint8_t* b, int n) { return RunCode(key_, mode_, b, n); });
}

int TDataCoder::DeCode4K(void* buffer, int length) const {
  return RunPieces(static_cast<uint8_t*>(buffer), length,
                   [this](uint8_t* b, int n) { return RunDeCode(key_, mode_, b, n); });
}

uint32_t TDataCoder::CheckCode(const void* key, int length) const {
  uint8_t block[32];
  if (key && length == 32) {
    std::memcpy(block, key, 32);
  } else {
    Defaults& d = TheDefaults();
    std::lock_guard<std::mutex> hold(d.lock);
    std::memcpy(block, d.check, 32);
  }
  if (Code(block, 32) != 32) return 0;
  return Load32(block) + Load32(block + 4) + Load32(block + 8) + Load32(block + 12);
}

int TDataCoder::ShiftKey(void* buffer, int length, int n) {
  if (!buffer || length < 16 || n == 0 || n > 31 || n < -31) return 0;
  uint8_t* bytes = static_cast<uint8_t*>(buffer);
  const int blocks = length / 16;
  for (int b = 0; b < blocks; ++b) {
    uint8_t* block = bytes + 16 * b;
    uint32_t h[4] = {Load32(block), Load32(block + 4), Load32(block + 8), Load32(block + 12)};
    if (n > 0)
      RotateRight128(h, static_cast<uint32_t>(n));
    else
      RotateLeft128(h, static_cast<uint32_t>(-n));
    for (int j = 0; j < 4; ++j) Store32(block + 4 * j, h[j]);
  }
  return blocks * 16;
}

int TDataCoder::ShiftKey4(void* buffer, int length, int n) {
  if (!buffer || length < 16 || n == 0) return 0;
  uint8_t* bytes = static_cast<uint8_t*>(buffer);
  const int steps = (n > 0 ? n : -n) & 3;
  const int blocks = length / 16;
  for (int b = 0; b < blocks; ++b) {
    uint8_t* block = bytes + 16 * b;
    uint32_t w[4], out[4];
    for (int j = 0; j < 4; ++j) w[j] = Load32(block + 4 * j);
    for (int j = 0; j < 4; ++j) out[j] = n > 0 ? w[(j + steps) & 3] : w[(j - steps + 4) & 3];
    for (int j = 0; j < 4; ++j) Store32(block + 4 * j, out[j]);
  }
  return blocks * 16;
}
