/*
 * Steps through a sign parameter block by its function number and hands its 16- and 32-bit fields
 * to a visitor. TWalk::Block picks the layout, and container layouts come back to it through
 * Nested, so one depth count covers the whole walk. The counts and lengths that steer the walk are
 * the values the visitor returns, which lets a visitor rewrite the bytes in place as long as it
 * returns the native value. SignParamLength is the same walk run with a visitor that only reads.
 * TDrawList works apart from the walker: its constructor checks the list head once, and Next
 * checks each element head as it steps.
 */
#include "classifier/kst_rsc_sign_layout.h"

#include <algorithm>
#include <cstring>

namespace kst {

namespace {

// Fixed lengths of the blocks made of plain 32-bit words only.
size_t WordRecordLength(int function) {
  switch (function) {
    case 135: case 249: case 251: case 252: case 254: return 4;
    case 128: case 154: case 253: return 8;
    case 140: case 141: case 162: case 163: case 164: return 12;
    case 129: case 131: case 136: case 167: return 16;
    case 148: case 168: return 20;
    case 130: case 134: case 145: return 24;
    case 169: return 28;
    case 132: case 133: return 32;
    default: return 0;
  }
}

// One walk over a block: offsets are checked against the block's own
// length `end` before any field is touched.
class TWalk {
 public:
  explicit TWalk(TSignFieldVisitor& visitor) : v_(visitor) {}

  size_t Block(int function, uint8_t* p, size_t size) {
    if (!p || size == 0 || !HasSignLayout(function) || !v_.Walks(function)) return 0;
    // A block cut short still yields its whole words: function 136 with 10 of its 16 bytes visits
    // the words at 0 and 4 and returns 10.
    if (size_t n = WordRecordLength(function)) return Words(p, 0, n / 4, std::min(n, size));
    switch (function) {
      case 137: return Mark(p, std::min<size_t>(size, sizeof(IMGMARK)));
      case 138: {
        size_t end = std::min<size_t>(size, sizeof(IMGSQUAREMARK));
        Word(p, 0, end);
        Half(p, 4, end);
        // The inner mark starts at byte 8, so pointer and limit both move by 8 and its offsets
        // count from its own start.
        if (end > 8) Mark(p + 8, end - 8);
        return end;
      }
      case 142: case 152: return Text(p, std::min<size_t>(size, function == 142 ? 32 : 64));
      case 151: {
        size_t end = std::min<size_t>(size, sizeof(IMGTRUETYPE));
        Text(p, end);
        // Text stops at byte 23 and these seven words take bytes 64 to 91; bytes 24 to 63 do not
        // reach the visitor.
        return Words(p, 64, 7, end);
      }
      case 160: {
        size_t end = std::min<size_t>(size, sizeof(IMGVECTORTEXT));
        Text(p, end);
        Word(p, 32, end);
        return end;
      }
      case 143: return MultiMark(p, size);
      case 144:
        Half(p, 0, size);
        return MarkAfter(p, size, 4);
      case 170:
        Words(p, 0, 3, std::min<size_t>(size, 12));
        return MarkAfter(p, size, 12);
      case 146: {
        size_t end = Length(p, size);
        Word(p, 4, end);
        return Elements(p, 8, end, SIZE_MAX, 30);
      }
      case 147: return Draw(p, size);
      case 149: case 156: case 161: return Vector(p, size);
      case 150: {
        size_t end = Length(p, size);
        Words(p, 4, 15, end);
        size_t count = Word(p, 64, end);
        return Elements(p, 68, end, count, -1);
      }
      case 153: case 166: {
        size_t end = Length(p, size);
        Words(p, 4, 2, end);
        int line = static_cast<int>(Word(p, 12, end));
        size_t head = 16;
        // Both expressions belong to the if: function 166 has one word more, so its inner line
        // starts at byte 20 instead of 16.
        if (function == 166) Word(p, head, end), head += 4;
        if (end > head) Nested(line, p + head, end - head);
        return end;
      }
      case 155: {
        size_t end = Length(p, size);
        Half(p, 4, end);
        Words(p, 8, 3, end);
        if (end > 20) Nested(149, p + 20, end - 20);
        return end;
      }
      case 157: {
        size_t end = Length(p, size);
        Words(p, 4, 6, end);
        return Elements(p, 32, end, SIZE_MAX, 127);
      }
      case 158: return Dash(p, size);
      case 159: {
        size_t end = Length(p, size);
        Word(p, 4, end);
        return Elements(p, 8, end, 1, -1);
      }
      case 165: {
        size_t end = std::min<size_t>(size, sizeof(IMGGRAPHICMARK));
        Words(p, 0, 2, end);
        return Words(p, 268, 7, end);
      }
      case 250: {
        size_t end = Length(p, size);
        Words(p, 4, 3, end);
        if (end > 16) Nested(147, p + 16, end - 16);
        return end;
      }
      default: return 0;
    }
  }

 private:
  uint32_t Field(uint8_t* at, int width) { return v_.Field(at, width); }

  // A 32-bit field at off when it lies inside end; its value, else 0.
  uint32_t Word(uint8_t* p, size_t off, size_t end) { return off + 4 <= end ? Field(p + off, 4) : 0; }
  uint32_t Half(uint8_t* p, size_t off, size_t end) { return off + 2 <= end ? Field(p + off, 2) : 0; }

  // n consecutive 32-bit words from off; returns end.
  size_t Words(uint8_t* p, size_t off, size_t n, size_t end) {
    for (size_t i = 0; i < n; ++i) Word(p, off + 4 * i, end);
    return end;
  }

  // The block's own length from its first word, cut to size (a length
  // shorter than the word itself still covers the word).
  size_t Length(uint8_t* p, size_t size) {
    // With size 40, a declared length of 100 gives 40 and a declared 0 gives 4. With size 3 the
    // word is not visited and the result is 3.
    size_t declared = Word(p, 0, size);
    return std::min(size, std::max<size_t>(declared, std::min<size_t>(size, 4)));
  }

  size_t Text(uint8_t* p, size_t end) {
    Words(p, 0, 4, end);
    Half(p, 16, end);
    Half(p, 20, end);
    Half(p, 22, end);
    return end;
  }

  size_t Mark(uint8_t* p, size_t end) { return Words(p, 0, 4, end); }

  size_t MultiMark(uint8_t* p, size_t size) {
    size_t end = Length(p, size);
    size_t count = Word(p, 4, end);
    Words(p, 8, 3, end);
    // The count comes from the data, so it is limited by the layers that fit whole behind the
    // 20-byte head.
    size_t layers = end > 20 ? (end - 20) / sizeof(IMGMARKLAYER) : 0;
    for (size_t i = 0; i < std::min(count, layers); ++i) Word(p, 20 + i * sizeof(IMGMARKLAYER), end);
    return end;
  }

  // A head of `head` bytes (already walked) followed by a multi-colour mark.
  size_t MarkAfter(uint8_t* p, size_t size, size_t head) {
    return size <= head ? size : head + MultiMark(p + head, size - head);
  }

  // A block inside another one. Nesting is bounded, so that a corrupt
  // record of lists within lists cannot exhaust the stack.
  void Nested(int function, uint8_t* p, size_t size) {
    if (depth_ >= kMaxDepth) return;
    ++depth_;
    Block(function, p, size);
    --depth_;
  }

  // Elements {u16 length, u16 function, parameters} from off up to end, at
  // most count of them; an element of function `skip` is passed over.
  size_t Elements(uint8_t* p, size_t off, size_t end, size_t count, int skip) {
    for (size_t i = 0; i < count && off + 4 <= end; ++i) {
      // Both head fields go to the visitor before the length is judged, so even the element that
      // ends the loop has had its head visited. A length below 4 must stop the walk, since a
      // length of 0 would leave off where it is.
      size_t length = Field(p + off, 2);
      int number = static_cast<int>(Field(p + off + 2, 2));
      if (length < 4) break;
      // The last element may claim more than is left: at offset 60 of 70 a length of 20 becomes
      // 10, and the nested block gets 6 bytes.
      length = std::min(length, end - off);
      if (number != skip && length > 4) Nested(number, p + off + 4, length - 4);
      off += length;
    }
    return end;
  }

  size_t Draw(uint8_t* p, size_t size) {
    Word(p, 0, size);
    // Here the block length is the second word, not the first, so Length does not fit; the minimum
    // is 8 bytes to cover both words already visited.
    size_t end = std::min(size, std::max<size_t>(Word(p, 4, size), std::min<size_t>(size, 8)));
    size_t count = Half(p, 8, end);
    Half(p, 10, end);
    return Elements(p, 12, end, count, -1);
  }

  size_t Vector(uint8_t* p, size_t size) {
    size_t end = Length(p, size);
    Words(p, 4, 9, end);
    Word(p, 48, end);
    size_t count = Word(p, 52, end);
    size_t off = 56;
    for (size_t i = 0; i < count && off + 4 <= end; ++i) {
      // The image number is a single byte, so it has no byte order and is read directly, not
      // through the visitor.
      int image = p[off + 1];
      size_t parms = Field(p + off + 2, 2);
      size_t at = off + 4;
      if (at + parms > end) parms = end - at;
      // These four image numbers are also function numbers with a layout of their own. For the
      // others only the first parameter word is visited, and not even that when parms is below 4.
      if (image == 128 || image == 129 || image == 135 || image == 160)
        Nested(image, p + at, parms);
      else
        Word(p, at, at + parms);
      at += parms;
      if (at + 4 > end) break;
      size_t points = Field(p + at, 4);
      at += 4;
      // Points are pairs of words. With 20 bytes left and a count of 5, room is 2: two points are
      // visited and the loop ends, so off is not moved by a count that exceeds the block.
      size_t room = (end - at) / 8;
      for (size_t k = 0; k < std::min(points, room); ++k) Words(p, at + 8 * k, 2, end);
      if (points > room) break;
      off = at + 8 * points;
    }
    return end;
  }

  size_t Dash(uint8_t* p, size_t size) {
    size_t end = Length(p, size);
    size_t count = Word(p, 4, end);
    Words(p, 8, 3, end);
    size_t off = 20;
    for (size_t i = 0; i < count && off + 12 <= end; ++i) {
      // Element heads here are three 32-bit words, and length includes those 12 bytes. The third
      // word steers nothing but must still reach the visitor.
      size_t length = Field(p + off, 4);
      int number = static_cast<int>(Field(p + off + 4, 4));
      Field(p + off + 8, 4);
      if (length < 12) break;
      length = std::min(length, end - off);
      if (length > 12) Nested(number, p + off + 12, length - 12);
      off += length;
    }
    return end;
  }

  // The outermost block runs at depth 0, so up to 16 levels can lie inside it; anything deeper is
  // skipped while its container goes on.
  static constexpr int kMaxDepth = 16;
  TSignFieldVisitor& v_;
  int depth_ = 0;
};

// Reads fields in this computer's order and changes nothing.
class TReader final : public TSignFieldVisitor {
 public:
  uint32_t Field(uint8_t* at, int width) override {
    if (width == 2) {
      uint16_t v;
      // Fields may lie at any address, because element lengths need not be multiples of 4, so the
      // bytes are copied rather than read through a cast pointer.
      std::memcpy(&v, at, 2);
      return v;
    }
    uint32_t v;
    std::memcpy(&v, at, 4);
    return v;
  }
  bool Walks(int) const override { return true; }
};

}  // namespace

bool HasSignLayout(int function) {
  return (function >= 128 && function <= 170 && function != 139) || (function >= 249 && function <= 254);
}

size_t WalkSignParam(int function, uint8_t* block, size_t size, TSignFieldVisitor& visitor) {
  return TWalk(visitor).Block(function, block, size);
}

size_t SignParamLength(int function, const void* block, size_t size) {
  // The reader only reads: the walk never writes through the pointer.
  TReader reader;
  return WalkSignParam(function, static_cast<uint8_t*>(const_cast<void*>(block)), size, reader);
}

// The view keeps the caller's pointer and copies nothing, so the record must outlive it. A failed
// check leaves length_ at 0, which is what marks the list as wrong.
TDrawList::TDrawList(const void* record, size_t size) : record_(static_cast<const uint8_t*>(record)) {
  if (!record_ || size < sizeof(IMGDRAW)) return;
  IMGDRAW head;
  std::memcpy(&head, record_, sizeof head);
  // The limit kept is the list's own length, not size, so bytes behind the list are not taken for
  // elements.
  if (head.Ident == kDrawIdent && head.Length >= sizeof(IMGDRAW) && head.Length <= size) length_ = head.Length;
}

bool TDrawList::IsCorrect() const { return length_ != 0; }

int TDrawList::Count() const {
  if (!IsCorrect()) return 0;
  uint16_t count;
  std::memcpy(&count, record_ + 8, 2);
  return count;
}

bool TDrawList::Next(size_t* offset, DrawElement* element) const {
  // With length_ 0 this test fails at once, so a wrong record is not read here. On failure offset
  // and element stay unchanged.
  if (*offset + sizeof(IMGDECOR) > length_) return false;
  IMGDECOR head;
  std::memcpy(&head, record_ + *offset, sizeof head);
  if (head.Length < sizeof(IMGDECOR) || *offset + head.Length > length_) return false;
  element->Number = head.Number;
  element->Parameters = record_ + *offset + sizeof(IMGDECOR);
  element->Length = head.Length - sizeof(IMGDECOR);
  *offset += head.Length;
  return true;
}

bool TDrawList::Element(int n, DrawElement* element) const {
  if (n < 1 || n > Count() || !element) return false;
  // Elements vary in length, so number n is reached by stepping over those before it, and the cost
  // grows with n. The local copy keeps the caller's element untouched if a step fails.
  size_t off = sizeof(IMGDRAW);
  DrawElement e;
  for (int i = 1; i <= n; ++i)
    if (!Next(&off, &e)) return false;
  *element = e;
  return true;
}

}  // namespace kst
