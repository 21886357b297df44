// Whether a sign uses a colour: the colour words of each sign function,
// read within the sign's own length.
#include <algorithm>
#include <cstring>

#include "classifier/kst_maprsc.h"
#include "classifier/kst_rsc_bytes.h"
#include "classifier/kst_rsc_sign_layout.h"
#include "kstmap/signrecords.h"

namespace kst {

namespace {

// A bounded view of sign bytes. Word indexes count 32-bit words, and a word that does not fit
// wholly inside compares as unequal; From past the end gives an empty block, so callers need no
// length checks of their own.
struct Block {
  const char* p;
  size_t size;
  bool Word(size_t i, uint32_t colour) const { return 4 * i + 4 <= size && rsc::Get32(p + 4 * i) == colour; }
  bool AnyWord(std::initializer_list<size_t> words, uint32_t colour) const {
    return std::any_of(words.begin(), words.end(), [&](size_t i) { return Word(i, colour); });
  }
  Block From(size_t offset) const { return offset <= size ? Block{p + offset, size - offset} : Block{p, 0}; }
};

// Declared ahead because ListUses and Uses call each other; `depth` counts the lists entered so
// far.
bool Uses(uint32_t colour, int function, Block b, int depth);

// The colour layers of a multi-colour mark: count at word 1, layers of 132
// bytes from byte 20, the colour first in each.
bool MarkLayers(uint32_t colour, Block b, size_t countWord, size_t first, size_t step) {
  // `countWord` is a word index, while `first` and `step` are bytes: with 20 and 132 the colours
  // lie at bytes 20, 152, 284. A count too large for the block ends at the block's end.
  if (4 * countWord + 4 > b.size) return false;
  const uint32_t count = rsc::Get32(b.p + 4 * countWord);
  for (uint32_t i = 0; i < count && first + step * i + 4 <= b.size; ++i)
    if (rsc::Get32(b.p + first + step * i) == colour) return true;
  return false;
}

// The subjects of a vector sign: images 128, 129 and 135 compare their
// first parameter word, 160 its first three.
bool VectorUses(uint32_t colour, Block b) {
  if (b.size < sizeof(IMGVECTOREX)) return false;
  // The walk is held to the smaller of the vector's own length word and the block.
  const size_t end = std::min<size_t>(b.size, rsc::Get32(b.p));
  const int32_t count = int32_t(rsc::Get32(b.p + offsetof(IMGVECTOREX, Count)));
  // Each subject is a 4-byte head, its parameters, a 32-bit point count and 8 bytes per point.
  // With 12 parameter bytes and 3 points the next subject starts 4 + 12 + 4 + 24 = 44 bytes on.
  size_t at = sizeof(IMGVECTOREX);
  for (int32_t i = 0; i < count && at + 4 <= end; ++i) {
    const uint8_t image = uint8_t(b.p[at + 1]);
    const size_t parm = rsc::Get16(b.p + at + 2);
    if (at + 4 + parm + 4 > end) return false;
    const Block params{b.p + at + 4, parm};
    if ((image == 128 || image == 129 || image == 135) && params.Word(0, colour)) return true;
    if (image == 160 && params.AnyWord({0, 1, 2}, colour)) return true;
    const size_t points = rsc::Get32(b.p + at + 4 + parm);
    // A point count larger than the length in bytes cannot fit, and stopping here keeps the
    // product below small.
    if (points > end) return false;
    at += 4 + parm + 4 + 8 * points;
  }
  return false;
}

// `found` is overwritten for each element, so the callback returns false at the first hit to end
// the walk with it still set. A list that fails its own check counts as not using the colour.
bool ListUses(uint32_t colour, Block b, int depth) {
  TDrawList draw(b.p, b.size);
  bool found = false;
  if (draw.IsCorrect())
    draw.ForEach([&](const DrawElement& e) {
      found = Uses(colour, e.Number, Block{reinterpret_cast<const char*>(e.Parameters), e.Length}, depth + 1);
      return !found;
    });
  return found;
}

// Parts of a decorated line from an offset: IMGDECOR heads; vector parts.
bool DecorUses(uint32_t colour, Block b, size_t at) {
  for (int part = 0; part < 7 && at + sizeof(IMGDECOR) <= b.size; ++part) {
    const size_t length = rsc::Get16(b.p + at);
    // A part shorter than its head ends the walk; a length of 0 would otherwise never advance.
    // Only vector parts (149) are examined, from byte 4, after the length and function.
    if (length < sizeof(IMGDECOR) || at + length > b.size) break;
    if (rsc::Get16(b.p + at + 2) == 149 && VectorUses(colour, Block{b.p + at + 4, length - 4})) return true;
    at += length;
  }
  return false;
}

// Elements of a dash line from an offset (as many as the count at
// `countAt` says), each beginning with its length.
bool DashUses(uint32_t colour, Block b, size_t countAt, size_t at) {
  if (countAt + 4 > b.size) return false;
  const uint32_t count = rsc::Get32(b.p + countAt);
  for (uint32_t i = 0; i < count && at + sizeof(IMGDASHELEMENT) <= b.size; ++i) {
    const size_t length = rsc::Get32(b.p + at);
    if (length < sizeof(IMGDASHELEMENT) || at + length > b.size) break;
    const Block e{b.p + at, length};
    const uint32_t function = rsc::Get32(b.p + at + 4);
    // The element's parameters begin at byte 12, so word 0 of a plain sign is word 3 here, and
    // words 0 to 2 are words 3 to 5.
    if (function == 128 && e.Word(3, colour)) return true;
    if (function == 151 && e.AnyWord({3, 4, 5}, colour)) return true;
    if (function == 149 && VectorUses(colour, e.From(12))) return true;
    at += length;
  }
  return false;
}

// The element count is at byte 64 and the elements follow from byte 68. Each has a 4-byte head of
// 16-bit length and function, so the offsets used in Uses shift by one word: the layers of 143
// start at 24 instead of 20.
bool TemplateUses(uint32_t colour, Block b) {
  if (b.size < 68) return false;
  const uint32_t count = rsc::Get32(b.p + 64);
  size_t at = 68;
  for (uint32_t i = 0; i < count && at + 4 <= b.size; ++i) {
    const size_t length = rsc::Get16(b.p + at);
    if (length < 4 || at + length > b.size) break;
    const Block e{b.p + at, length};
    switch (rsc::Get16(b.p + at + 2)) {
      case 128: if (e.Word(1, colour)) return true; break;
      case 142:
      case 151: if (e.AnyWord({1, 2, 3}, colour)) return true; break;
      case 143: if (MarkLayers(colour, e, 2, 24, 132)) return true; break;
      case 149: if (VectorUses(colour, e.From(4))) return true; break;
      default: break;
    }
    at += length;
  }
  return false;
}

bool Uses(uint32_t colour, int function, Block b, int depth) {
  // Lists can hold lists; beyond eight levels the colour is taken as unused, which bounds the
  // recursion.
  if (!b.p || depth > 8) return false;
  switch (function) {
    case 128: case 129: case 135: case 140: case 148: case 162: case 163: case 164: case 167: case 168:
    case 169:
      return b.Word(0, colour);
    case 142: case 151: case 152: return b.AnyWord({0, 1, 2}, colour);
    case 143: return MarkLayers(colour, b, 1, 20, 132);
    case 144: return MarkLayers(colour, b.From(4), 1, 20, 132);
    case 170: return MarkLayers(colour, b.From(12), 1, 20, 132);
    case 147: return ListUses(colour, b, depth);
    case 250: return ListUses(colour, b.From(16), depth);
    case 149: case 161: return VectorUses(colour, b);
    case 150: return TemplateUses(colour, b);
    case 153: return b.Word(4, colour);
    case 155: return VectorUses(colour, b.From(20));
    case 157: return DecorUses(colour, b, 32);
    case 158: return DashUses(colour, b, offsetof(IMGDASH, Count), sizeof(IMGDASH));
    // A sign that wraps another: the inner function is the 16-bit number at byte 10 and its
    // parameters start at byte 12. Hence word 3 for the plain lines, and 44 = 12 + 32 for the
    // decorated one.
    case 159: {
      if (b.size < 12) return false;
      const int inner = rsc::Get16(b.p + 10);
      if (inner == 128 || inner == 129) return b.Word(3, colour);
      if (inner == 158) return DashUses(colour, b, 16, 32);
      if (inner == 157) return DecorUses(colour, b, 44);
      return false;
    }
    case 165: return b.Word(72, colour);
    case 166: return b.Word(5, colour);
    case 171: return b.Word(8, colour);
    default: return false;
  }
}

// Bytes the rule of a function with a fixed layout reads, for signs whose
// length the sign layouts do not tell.
size_t FixedNeed(int function) {
  // Each size is the end of the last word that Uses reads for the function: word 72 of function
  // 165 ends at 4 * 72 + 4 = 292. A change of a word index there needs the same change here.
  switch (function) {
    case 142: case 151: case 152: return 12;
    case 153: return 20;
    case 165: return 292;
    case 166: return 24;
    case 171: return 36;
    case 128: case 129: case 135: case 140: case 148: case 162: case 163: case 164: case 167: case 168:
    case 169:
      return 4;
    default: return 0;
  }
}

}  // namespace

int TMapRsc::CheckParamColor(uint32_t colour, int function, const char* parameters) {
  if (!parameters) return 0;
  size_t size = SignParamLength(function, parameters, 65536);
  // For a function without a fixed size the block stays empty and the answer is 0. Otherwise the
  // caller's parameters must hold at least the fixed size.
  if (!size) size = FixedNeed(function);
  return Uses(colour, function, Block{parameters, size}, 0) ? 1 : 0;
}

int TMapRsc::CheckImgVectorColor(uint32_t colour, const char* vector) {
  if (!vector) return 0;
  // The vector's first word is its length, so at least 4 bytes must be readable; the length is
  // capped at 65536.
  return VectorUses(colour, Block{vector, std::min<size_t>(rsc::Get32(vector), 65536)}) ? 1 : 0;
}

}  // namespace kst
