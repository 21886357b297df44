// A classifier file image being laid out in memory, as the writer and the
// creation of a new classifier build it.
#ifndef KST_CLASSIFIER_RSC_IMAGE_H
#define KST_CLASSIFIER_RSC_IMAGE_H

#include <algorithm>
#include <cstdint>
#include <string>

#include "classifier/kst_rsc_bytes.h"

namespace kst {

// The new file image: tables are placed at (length + 20) rounded down to a
// multiple of 16 with their tag in the four bytes before.
class RscImage {
 public:
  explicit RscImage(std::string& bytes) : b_(bytes) {}
  uint32_t Size() const { return uint32_t(b_.size()); }
  uint32_t Begin(uint32_t tag) {
    uint32_t at = (Size() + 20) / 16 * 16;
    b_.resize(at, '\0');
    rsc::Put32(&b_[at - 4], tag);
    return at;
  }
  void Append(const void* data, size_t n) {
    if (n) b_.append(static_cast<const char*>(data), n);
  }
  void Zeros(size_t n) { b_.append(n, '\0'); }
  void Word(uint32_t v) { Append(&v, 4); }
  // A record with its length word set to the padded length, padded with zeros.
  void Padded(const char* record, uint32_t length, uint32_t unit) {
    uint32_t padded = (length + unit - 1) / unit * unit;
    uint32_t at = Size();
    Append(record, length);
    Zeros(padded - length);
    rsc::Put32(&b_[at], padded);
  }
  char* At(uint32_t offset) { return &b_[offset]; }
  bool TooLarge() const { return b_.size() > 0xFFFFFFF0u; }

 private:
  std::string& b_;
};

// The CMYK table of the first count colours (0x00BBGGRR) of a palette:
// per colour the bytes cyan, magenta, yellow, black.
inline void RscFillCmyk(char* cmy, const char* palette, uint32_t count) {
  for (uint32_t i = 0; i < count && i < 256; ++i) {
    uint32_t c = rsc::Get32(palette + 4 * i);
    int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    int k = 255 - std::max({r, g, b});
    cmy[4 * i] = char(255 - r - k);
    cmy[4 * i + 1] = char(255 - g - k);
    cmy[4 * i + 2] = char(255 - b - k);
    cmy[4 * i + 3] = char(k);
  }
}

}  // namespace kst

#endif
