// The layouts of the sign parameter blocks, function by function: which
// bytes are 16- and 32-bit fields, where nested element blocks lie (draw
// lists, vector signs, decorated and shifted lines, templates, dash lines,
// hatching, plug-in signs), and how long a block is. One walker serves
// every reader that must follow the layouts (the byte-order turn, lengths).
#ifndef KST_CLASSIFIER_RSC_SIGN_LAYOUT_H
#define KST_CLASSIFIER_RSC_SIGN_LAYOUT_H

#include <cstddef>
#include <cstdint>

#include "kstmap/signrecords.h"

namespace kst {

inline constexpr uint32_t kDrawIdent = 0x7FFF7FFE;

// Receives the numeric fields of a block in layout order.
class TSignFieldVisitor {
 public:
  virtual ~TSignFieldVisitor() = default;
  // A field of 2 or 4 bytes at `at`; returns its value in this computer's
  // byte order (the walker reads counts and lengths through it).
  virtual uint32_t Field(uint8_t* at, int width) = 0;
  // Whether a block of this function is walked, at the top or nested;
  // a nested block that is not is passed over by its container's length.
  virtual bool Walks(int function) const = 0;
};

// True for the functions with a known layout: 128 to 138, 140 to 170 and
// 249 to 254.
bool HasSignLayout(int function);

// Walks the block of `function` at `block`, of at most `size` bytes: every
// field that lies wholly inside the block's own length (itself cut to size)
// goes to the visitor, nested blocks recursively. Returns the block's
// length cut to size; 0 when the visitor does not walk the function.
size_t WalkSignParam(int function, uint8_t* block, size_t size, TSignFieldVisitor& visitor);

// Length in bytes of a block in this computer's byte order, by its function
// (fixed, or from the length in its head), cut to size; 0 for a function
// without a known layout or a null block.
size_t SignParamLength(int function, const void* block, size_t size);

// One element of a draw list.
struct DrawElement {
  int Number = 0;                      // function number
  const uint8_t* Parameters = nullptr; // just behind the 4-byte head
  size_t Length = 0;                   // parameter bytes
};

// Read view of a draw list (IMGDRAW) of at most size bytes.
class TDrawList {
 public:
  TDrawList(const void* record, size_t size);
  // Signature 0x7FFF7FFE and a length of at least 12 that fits the size.
  bool IsCorrect() const;
  int Count() const;
  // Element n (1..Count): false for a wrong record, n out of range, or a
  // length on the way below 4 or running past the record.
  bool Element(int n, DrawElement* element) const;
  // Calls f(const DrawElement&) for the elements in order while it returns
  // true and the elements are sound; returns the number visited.
  template <class F>
  int ForEach(F&& f) const {
    int visited = 0;
    DrawElement e;
    for (size_t off = 12; visited < Count() && Next(&off, &e);) {
      ++visited;
      if (!f(static_cast<const DrawElement&>(e))) break;
    }
    return visited;
  }

 private:
  bool Next(size_t* offset, DrawElement* element) const;
  const uint8_t* record_;
  size_t length_ = 0;
};

}  // namespace kst

#endif
