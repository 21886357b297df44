#include "peer_coder.h"

#include <algorithm>
#include <cstring>

namespace peer {
namespace {

const CoderValues kValues;

uint32_t Word(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
void PutWord(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

// A 128-bit number held as four words, v[0] least significant.
void RotR(uint32_t v[4], unsigned n) {
  if (n == 0) return;
  uint32_t r[4];
  for (int i = 0; i < 4; ++i) r[i] = (v[i] >> n) | (v[(i + 1) % 4] << (32 - n));
  std::memcpy(v, r, sizeof r);
}
void RotL(uint32_t v[4], unsigned n) {
  if (n == 0) return;
  uint32_t r[4];
  for (int i = 0; i < 4; ++i) r[i] = (v[i] << n) | (v[(i + 3) % 4] >> (32 - n));
  std::memcpy(v, r, sizeof r);
}

}  // namespace

Coder::Coder() { std::memcpy(key_, kValues.defaultKey, 32); }

void Coder::Key(const uint8_t key[32], int mode) {
  if (key[0] == 0) return;
  std::memcpy(key_, key, 32);
  mode_ = mode;
}

void Coder::Run(uint8_t* data, size_t length, bool decode) const {
  const int rounds = mode_ == 1 ? 4 : 8;
  uint32_t p = 0, a = kValues.rotation0, t = kValues.counter0;
  for (size_t b = 0; b + 16 <= length; b += 16) {
    // The round keys of this block, as the schedule makes them.
    uint32_t work[8];
    for (int i = 0; i < 8; ++i) work[i] = Word(key_ + 4 * i);
    unsigned r = key_[p] & 31u;
    if (r == 0) r = kValues.defaultRotation;
    uint32_t roundKey[8][4];
    for (int i = 0; i < rounds; ++i) {
      const uint32_t* half = (i % 2) ? work + 4 : work;
      for (int k = 0; k < 4; ++k) roundKey[i][k] = half[k];
      if (i % 2 == 1) {
        if (i != rounds - 1) {
          RotR(work, a);
          RotR(work + 4, a);
        }
        if (mode_ == 1) {
          const uint32_t oldT = t;
          t = t + kValues.counterStep > kValues.counterBound ? kValues.counterWrap : t + kValues.counterStep;
          a = a + kValues.rotationStep > kValues.rotationBound ? oldT : a + kValues.rotationStep;
        }
      }
    }
    uint8_t* block = data + b;
    uint32_t w[4] = {Word(block), Word(block + 4), Word(block + 8), Word(block + 12)};
    // The four words as one number with w[0] most significant.
    auto asNumber = [](const uint32_t x[4], uint32_t n[4]) {
      n[0] = x[3];
      n[1] = x[2];
      n[2] = x[1];
      n[3] = x[0];
    };
    if (!decode) {
      for (int i = 0; i < rounds; ++i) {
        const uint32_t* c = roundKey[i];
        uint32_t x[4] = {w[0] ^ w[1] ^ c[0], w[1] ^ c[1], w[2] ^ w[3] ^ c[2], w[3] ^ c[3]};
        uint32_t n[4];
        asNumber(x, n);
        RotL(n, r);
        asNumber(n, w);
      }
    } else {
      for (int i = rounds - 1; i >= 0; --i) {
        const uint32_t* c = roundKey[i];
        uint32_t n[4];
        asNumber(w, n);
        RotR(n, r);
        uint32_t x[4];
        asNumber(n, x);
        const uint32_t w1 = x[1] ^ c[1], w3 = x[3] ^ c[3];
        w[0] = x[0] ^ w1 ^ c[0];
        w[1] = w1;
        w[2] = x[2] ^ w3 ^ c[2];
        w[3] = w3;
      }
    }
    for (int k = 0; k < 4; ++k) PutWord(block + 4 * k, w[k]);
    p = (p + 1) % 32;
  }
}

void Coder::Encode(uint8_t* data, size_t length) const { Run(data, length, false); }
void Coder::Decode(uint8_t* data, size_t length) const { Run(data, length, true); }
void Coder::Encode4K(uint8_t* data, size_t length) const {
  for (size_t at = 0; at < length; at += 4096) Run(data + at, std::min<size_t>(4096, length - at), false);
}
void Coder::Decode4K(uint8_t* data, size_t length) const {
  for (size_t at = 0; at < length; at += 4096) Run(data + at, std::min<size_t>(4096, length - at), true);
}

}  // namespace peer
