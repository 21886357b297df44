/*
 * Decodes a stored semantics record in place, without copying it. The record constructor checks
 * the signature and fixes the range of blocks; FindCode walks that range with ValueLength and
 * hands out a view of the first block with the code, which reads its bytes as a number or as text
 * on request. The views point into the caller's memory, so the record must outlive them. One
 * shared slot holds the result, so the next hit replaces the previous one.
 */
#include "classifier/kst_rsc_semantic_record.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/kst_text.h"

namespace kst {
namespace {

template <class T>
T Read(const char* p) {
  // A value can start at any offset, so its bytes are copied out instead of read through a cast
  // that could be misaligned.
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Text of an integer scaled by a power of ten: decimals for a negative
// scale, trailing zeros for a positive one.
std::string ScaledText(int64_t value, int scale) {
  if (scale >= 0) {
    std::string t = std::to_string(value);
    // 5 with scale 3 becomes 5000, while zero stays a single 0.
    if (value != 0) t.append(size_t(std::min(scale, 18)), '0');
    return t;
  }
  char format[16];
  // Scale -2 builds %.2f, so 1234 prints as 12.34.
  std::snprintf(format, sizeof format, "%%.%df", std::min(-scale, 20));
  return FormatDouble(format, double(value) * std::pow(10.0, scale));
}

}  // namespace

uint32_t RscStoredValue::ValueLength(const char* v, uint32_t available) {
  if (!v || available < 2) return 0;
  uint8_t type = uint8_t(v[0]), scale = uint8_t(v[1]);
  uint64_t need;
  switch (type) {
    case 0:
    case 126: need = uint64_t(scale) + 3; break;
    case 127: need = uint64_t(scale) + 4; break;
    // The 32-bit length is read only when its bytes are there; the 64-bit sum keeps 0xFFFFFFFF + 6
    // from wrapping to a small size.
    case 128: need = available >= 6 ? uint64_t(Read<uint32_t>(v + 2)) + 6 : 6; break;
    case 1: need = 3; break;
    case 2: need = 4; break;
    case 4: need = 6; break;
    case 8: need = 10; break;
    case 16: need = 18; break;
    // Any other type number is itself the count of value bytes, so type 12 takes 14 bytes.
    default: need = uint64_t(type) + 2; break;
  }
  return need <= available ? uint32_t(need) : 0;
}

bool RscStoredValue::IsText() const {
  uint8_t t = p_ ? uint8_t(p_[0]) : 0;
  return t == 0 || t == 126 || t == 127 || t == 128;
}

int RscStoredValue::Kind() const {
  if (!p_ || IsText()) return 0;
  return uint8_t(p_[0]);
}

double RscStoredValue::DoubleValue() const {
  if (!p_) return 0;
  int scale = int8_t(p_[1]);
  switch (uint8_t(p_[0])) {
    case 1: return Read<int8_t>(p_ + 2) * std::pow(10.0, scale);
    case 2: return Read<int16_t>(p_ + 2) * std::pow(10.0, scale);
    case 4: return Read<int32_t>(p_ + 2) * std::pow(10.0, scale);
    case 8: return Read<double>(p_ + 2);
    default: break;
  }
  if (!IsText()) return 0;
  char text[264];
  StringValue(text, sizeof text);
  double v = 0;
  return ParseDouble(text, &v) ? v : 0;
}

int32_t RscStoredValue::LongValue() const {
  double v = DoubleValue();
  // The negated test also turns NaN into 0; the open bounds let -2147483648.9 truncate to the
  // lowest int32.
  if (!(v > -2147483649.0 && v < 2147483648.0)) return 0;
  return int32_t(v);
}

int RscStoredValue::StringValue(char* buffer, int size) const {
  if (!buffer || size < 1) return 0;
  // Emptied first, so an unknown type leaves an empty string.
  buffer[0] = 0;
  if (!p_) return 0;
  uint8_t type = uint8_t(p_[0]);
  int scale = int8_t(p_[1]);
  std::string text;
  switch (type) {
    case 0:
    case 126: {
      size_t n = strnlen(p_ + 2, length_ - 2);
      std::string_view raw(p_ + 2, n);
      text = type == 0 ? Utf16ToAnsi(CodePageToUtf16(raw, OemCodePage())) : std::string(raw);
      break;
    }
    case 127:
    case 128: {
      uint32_t bytes = type == 127 ? uint8_t(p_[1]) : Read<uint32_t>(p_ + 2);
      const char* w = p_ + (type == 127 ? 2 : 6);
      std::u16string wide;
      // An odd last byte is ignored: with 5 bytes the units at 0 and 2 are read.
      for (uint32_t i = 0; i + 1 < bytes; i += 2) {
        char16_t ch = Read<char16_t>(w + i);
        if (!ch) break;
        wide.push_back(ch);
      }
      text = Utf16ToAnsi(wide);
      break;
    }
    case 1: text = ScaledText(Read<int8_t>(p_ + 2), scale); break;
    case 2: text = ScaledText(Read<int16_t>(p_ + 2), scale); break;
    case 4: text = ScaledText(Read<int32_t>(p_ + 2), scale); break;
    case 8: text = FormatDouble("%.15g", Read<double>(p_ + 2)); break;
    case 16:
      for (int i = 0; i < 16; ++i) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X", uint8_t(p_[2 + i]));
        text += hex;
      }
      break;
    default: return 0;
  }
  return int(CopyToBuffer(buffer, size_t(size), text));
}

RscSemanticRecord::RscSemanticRecord(const char* record, uint32_t available) {
  if (!record || available < 4 || Read<uint16_t>(record) != 0x7FFF) return;
  uint32_t length = Read<uint16_t>(record + 2);
  uint32_t head = 4;
  if (length == 0xFFFF) {
    if (available < 8) return;
    length = Read<uint32_t>(record + 4);
    head = 8;
  }
  // The stored length counts from the signature, head included.
  length = std::min(length, available);
  if (length <= head + 4) return;  // a data part of 4 bytes or less holds no blocks
  first_ = record + head;
  end_ = record + length;
}

const RscSemanticValue* RscSemanticRecord::FindCode(uint32_t code) const {
  for (const char* p = first_; p && end_ - p >= 4;) {
    uint32_t length = RscStoredValue::ValueLength(p + 2, uint32_t(end_ - p - 2));
    // Without a length the next block cannot be located, so the walk ends here.
    if (!length) break;
    if (Read<uint16_t>(p) == code) {
      found_ = RscStoredValue(p + 2, length);
      return &found_;
    }
    p += 2 + length;
  }
  return nullptr;
}

}  // namespace kst
