/*
 * Packs and unpacks bytes as 12-bit codes, each code being the table slot that holds its string.
 * Encode and Decode start from the same 256 single-byte entries and make the same additions in the
 * same order, the decoder one code later. That order must match, because an entry's slot depends
 * on which slots are already taken.
 */
#include "lzw_reference.h"

#include <array>
#include <cstddef>

namespace lzwref {

namespace {

constexpr int kTable = 4096;
constexpr uint32_t kRoot = 0xFFFF;

struct Entry {
  bool used = false;
  uint32_t prefix = 0;
  uint8_t byte = 0;
  int link = 0;
  std::vector<uint8_t> text;  // the whole string of the entry
};

struct Table {
  std::array<Entry, kTable> e;
  int added = 0;

  // Takes bits 6 to 17 of the squared key, with the byte signed: prefix 0 and byte 200 give -56,
  // whose square modulo 2^32 is 3136, so slot 49.
  static int Start(uint32_t prefix, uint8_t byte) {
    int32_t value = int32_t(prefix) + (byte < 128 ? int32_t(byte) : int32_t(byte) - 256);
    value |= 2048;
    uint64_t sq = uint64_t(uint32_t(value)) * uint64_t(uint32_t(value));
    return int((sq % 4294967296ull) / 64 % 4096);
  }
  // Callers stop at 3840 additions, which with the 256 single bytes fill the table; one more and
  // the probe loop would not end.
  int Add(uint32_t prefix, uint8_t byte) {
    int at = Start(prefix, byte);
    if (e[at].used) {
      int tail = at;
      while (e[tail].link) tail = e[tail].link;
      int probe = (tail + 101) % kTable;
      while (e[probe].used) probe = (probe + 1) % kTable;
      e[tail].link = probe;
      at = probe;
    }
    Entry& n = e[at];
    n.used = true;
    n.prefix = prefix;
    n.byte = byte;
    n.link = 0;
    if (prefix == kRoot) {
      n.text.assign(1, byte);
    } else {
      n.text = e[prefix].text;
      n.text.push_back(byte);
    }
    return at;
  }
  int Find(uint32_t prefix, uint8_t byte) const {
    int at = Start(prefix, byte);
    if (!e[at].used) return -1;
    for (;;) {
      if (e[at].prefix == prefix && e[at].byte == byte) return at;
      at = e[at].link;
      if (at <= 0) return -1;
    }
  }
  Table() {
    // Byte 1 lands in slot 0 here, so no later entry can be linked at 0 and a zero link can mark a
    // chain's end.
    for (int b = 0; b < 256; ++b) Add(kRoot, uint8_t(b));
  }
};

}  // namespace

std::vector<uint8_t> Encode(const std::vector<uint8_t>& data) {
  if (data.empty()) return {};
  Table t;
  std::vector<int> codes;
  int w = t.Find(kRoot, data[0]);
  for (size_t i = 1; i < data.size(); ++i) {
    int wc = t.Find(uint32_t(w), data[i]);
    if (wc >= 0) {
      w = wc;
      continue;
    }
    codes.push_back(w);
    if (t.added < 3840) {
      t.Add(uint32_t(w), data[i]);
      ++t.added;
    }
    w = t.Find(kRoot, data[i]);
  }
  codes.push_back(w);
  // Twelve bits per code, most significant first, padded with zero bits
  // to whole bytes.
  std::vector<uint8_t> out;
  uint32_t acc = 0;
  int bits = 0;
  for (int c : codes) {
    acc = (acc << 12) | uint32_t(c);
    bits += 12;
    while (bits >= 8) {
      out.push_back(uint8_t(acc >> (bits - 8)));
      bits -= 8;
    }
  }
  if (bits > 0) out.push_back(uint8_t(acc << (8 - bits)));
  // 1000 bytes may pack to 800; 801 yields the empty vector.
  const size_t limit = size_t(0.8 * double(data.size()));
  if (out.size() > limit) return {};
  return out;
}

bool Decode(const std::vector<uint8_t>& packed, std::vector<uint8_t>& out) {
  out.clear();
  if (packed.size() < 2) return false;
  // Whole 12-bit codes; trailing pad bits (fewer than 12) are dropped.
  std::vector<int> codes;
  const size_t total = packed.size() * 8;
  for (size_t bit = 0; bit + 12 <= total; bit += 12) {
    int c = 0;
    for (int k = 0; k < 12; ++k) c = (c << 1) | ((packed[(bit + k) / 8] >> (7 - (bit + k) % 8)) & 1);
    codes.push_back(c);
  }
  Table t;
  if (!t.e[codes[0]].used) return false;
  out.push_back(t.e[codes[0]].text.back());
  int previous = codes[0];
  for (size_t i = 1; i < codes.size(); ++i) {
    std::vector<uint8_t> s;
    if (t.e[codes[i]].used) {
      s = t.e[codes[i]].text;
    } else {
      // A code for a slot still empty can only name the entry about to be added: the previous
      // string plus its own first byte. If the addition lands elsewhere, the check below fails.
      s = t.e[previous].text;
      s.push_back(s.front());
    }
    if (s.size() > 4096) return false;
    out.insert(out.end(), s.begin(), s.end());
    if (t.added < 3840) {
      t.Add(uint32_t(previous), s.front());
      ++t.added;
    }
    previous = codes[i];
    if (!t.e[previous].used) return false;
  }
  return true;
}

}  // namespace lzwref
