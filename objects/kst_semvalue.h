// One typed semantic value (TSemBase): a type byte, a scale or size byte and
// the value bytes. Free-standing it is 264 bytes; laid over a block of an
// object's semantics record it reads the value in place. Conversions between
// the stored forms, numbers and texts, the parsing of numbers from text, the
// comparison with a condition value or a text template, and the GUID texts.
#ifndef KST_OBJECTS_SEMVALUE_H
#define KST_OBJECTS_SEMVALUE_H

#include <cstdint>

#include "kstdefs.h"

namespace kst {

// Value types.
enum SemType : uint8_t {
  kSemDos = 0, kSemInt8 = 1, kSemInt16 = 2, kSemInt32 = 4, kSemDouble = 8, kSemGuid = 16,
  kSemAnsi = 126, kSemUnicode = 127, kSemLongUnicode = 128,
};

// Comparison results (bit values tested by search conditions).
enum SemCompare : int { kCmpNone = 0, kCmpLess = 1, kCmpEqual = 2, kCmpMore = 4, kCmpNoMatch = 5 };

#pragma pack(push, 1)
// A GUID value as stored: its 16 bytes in memory order.
struct INT64TWO {
  int64_t One;
  int64_t Two;
};
// The GUID record that CreateTheGUID fills.
struct INTQUAD {
  int32_t Int[4];
};

class TSemBase {
 public:
  TSemBase() = default;
  TSemBase(int type, const char* text) { LoadAnyString(type, text, 0); }
  explicit TSemBase(signed char v) { Set16(v), scale_ = 0; }
  explicit TSemBase(short v) { Set16(v), scale_ = 0; }
  explicit TSemBase(int32_t v) { Set32(v), scale_ = 0; }
  explicit TSemBase(double v) { Value(v); }

  // Type 2 or 4 with the scale kept; a double as type 8 with scale 0.
  signed char Value(signed char v) { return Set16(v), v; }
  short Value(short v) { return Set16(v), v; }
  int32_t Value(int32_t v) { return Set32(v), v; }
  double Value(double v);
  // An ANSI text as type 126, at most `size` bytes (255 when size is 0 or
  // above 254); the stored text.
  char* Value(const char* text, int size);
  // A UTF-16 text as type 127, at most 127 code units; the stored text.
  char16_t* Value(const char16_t* text);

  int Type() const { return type_; }
  int Type(int t) { return type_ = uint8_t(t); }
  int Scale() const { return int8_t(scale_); }
  int Scale(int n) { return int8_t(scale_ = uint8_t(n)); }
  int StringSize() const { return scale_; }
  int StringSize(int n) { return scale_ = uint8_t(n); }
  char* Data() { return value_; }
  const char* Data() const { return value_; }

  // Value length by type, the type and scale bytes included.
  int Length() const;
  int IsUnicode() const { return type_ == kSemUnicode || type_ == kSemLongUnicode; }

  // Parses a number from up to 39 bytes of text into the smallest fitting
  // form (type 2, 4 or 8 with a decimal scale); a text that is no number is
  // kept as type 126. Non-zero when something was stored; 0 for a null or
  // empty text, or an exponent form from which nothing converts.
  int LoadStringNumber(const char* text);
  // Sets the value of a type from text: numbers for types 1, 2, 4 and 8, a
  // GUID from its 32 hexadecimal digits for type 16, an ANSI text otherwise
  // (a DOS text recoded). 0 for a null text or a GUID text that cannot be read.
  int LoadAnyString(int type, const char* text, int size);
  int LoadAnyString(int type, const char16_t* text);

  double DoubleValue() const;
  // As a 32-bit integer: scaled values truncated and kept within
  // +-2147483392; -111111 for a type without a number.
  int32_t LongValue() const;
  // The 8-bit text recoded in place to the ANSI (or DOS) code page, its type
  // becoming 126 (or 0); null for other types.
  char* StringInAnsi();
  char* StringInDos();
  // The value as text in the buffer (size in bytes). The value itself is
  // never changed: a DOS text is recoded into the buffer only.
  int StringValue(char* buffer, int size) const;
  int StringUnicode(char16_t* buffer, int size) const;
  int StringUnicode8(char* buffer, int size) const;
  int QuidValue(INT64TWO* guid) const;
  // Compares this (tested) value with the reference: mode -1 asks whether the
  // reference text occurs in this text; other modes compare texts as
  // templates and numbers numerically. A result code of SemCompare.
  int Compare(const TSemBase* reference, int mode) const;

 private:
  void Set16(int16_t v);
  void Set32(int32_t v);
  void StoreAnsi(const char* text, size_t sourceLength, int size);
  // Texts of the value as the comparison sees them.
  bool Is8Bit() const { return type_ == kSemDos || type_ == kSemAnsi; }
  uint8_t type_ = 0;
  uint8_t scale_ = 0;
  char value_[262] = {};
};
#pragma pack(pop)
static_assert(sizeof(TSemBase) == 264);

// Template comparison of two 8-bit texts ('*' any run, '?' one character,
// leading '%' or '*' and two trailing '%' forms): a SemCompare code, 0 for a
// null argument.
int CompareTemplateString(const char* text, const char* pattern);
// The same for UTF-16 texts ('%' has no special meaning).
int CompareStringUn(const char16_t* text, const char16_t* pattern);
// -1, 0 or 1 by case-folded code units; 1 when either is null.
int WcsiCmp(const char16_t* a, const char16_t* b);
// Reads the 32 hexadecimal digits that GUIDToString writes (either case) into
// the 16 bytes; 1, or 0 with the destination unchanged.
int StringToGUID(const char* text, void* guid);
// Writes the 16 bytes as 32 upper-case hexadecimal digits and a zero; 33, or
// 0 for a null pointer.
int GUIDToString(const void* guid, char* buffer);
// A new random GUID; 1, or 0 for a null record or when the system has none.
int CreateTheGUID(INTQUAD* guid);

}  // namespace kst

#endif
