// The main colour of an object kind's screen sign: which word of the sign's
// parameters holds it, by image function, inside draw lists, vector signs
// and decorated lines too. Every read and write stays inside the sign's
// parameter bytes.
#include <algorithm>
#include <cstring>
#include <vector>

#include "classifier/kst_rsc_query.h"
#include "classifier/kst_rsc_query_util.h"

namespace kst {

using namespace rsc;

namespace {

constexpr size_t kVectorHead = 56;    // IMGVECTOREX head; subject count at 52
constexpr size_t kDecorHead = 32;     // IMGDECORHEAD of function 157
constexpr size_t kDecorateHead = 8;   // IMGDECORATELINE of function 146
constexpr size_t kMarkElement = 132;  // one colour layer of a multi-colour mark
constexpr uint32_t kDrawIdent = 0x7FFF7FFE;

// A block of sign parameters: its bytes and their count.
struct Block {
  char* p;
  size_t n;
  bool Has(size_t at, size_t width) const { return p && at + width <= n; }
};

// Replaces the 32-bit word at `at`; the old word.
uint32_t Swap(Block b, size_t at, uint32_t colour) {
  uint32_t old = Get32(b.p + at);
  Put32(b.p + at, colour);
  return old;
}

// Vector sign: going back from its last subject, the first one with at
// least 4 parameter bytes and more than one point gets the colour in its
// first parameter word.
bool VectorColour(Block b, uint32_t colour, uint32_t* old) {
  if (!b.Has(52, 4)) return false;
  uint32_t count = Get32(b.p + 52);
  std::vector<size_t> subjects;
  for (size_t at = kVectorHead; subjects.size() < count && b.Has(at, 8);) {
    size_t parm = Get16(b.p + at + 2);
    if (!b.Has(at + 4 + parm, 4)) break;
    uint64_t points = Get32(b.p + at + 4 + parm);
    uint64_t next = at + 8 + parm + 8 * points;
    if (next > b.n) break;
    subjects.push_back(at);
    at = size_t(next);
  }
  for (size_t i = subjects.size(); i-- > 0;) {
    size_t at = subjects[i], parm = Get16(b.p + at + 2);
    if (parm >= 4 && Get32(b.p + at + 4 + parm) > 1) {
      *old = Swap(b, at + 4, colour);
      return true;
    }
  }
  return false;
}

// Decorated lines (146, 157): the first of up to six parts after the head
// that has parameters holds the vector sign.
bool DecoratedColour(Block b, size_t head, uint32_t colour, uint32_t* old) {
  size_t at = head;
  for (int part = 0; part < 6 && b.Has(at, 4); ++part) {
    size_t length = Get16(b.p + at);
    if (length < 4 || at + length > b.n) return false;
    if (length > 4) return VectorColour({b.p + at + 4, length - 4}, colour, old);
    at += length;
  }
  return false;
}

// A multi-colour mark (143, 144): the colour of its last layer.
bool MarkColour(Block b, size_t countAt, size_t first, uint32_t colour, uint32_t* old) {
  if (!b.Has(countAt, 4)) return false;
  uint32_t k = Get32(b.p + countAt);
  if (k == 0) return false;
  size_t at = first + size_t(k - 1) * kMarkElement;
  if (!b.Has(at, 4)) return false;
  *old = Swap(b, at, colour);
  return true;
}

bool PrimitiveColour(int function, Block b, uint32_t colour, uint32_t* old);

// Draw list (147): the last line or area element, else by the function of
// its last element.
bool DrawColour(Block b, uint32_t colour, uint32_t* old) {
  if (!b.Has(0, 12) || Get32(b.p) != kDrawIdent) return false;
  size_t end = std::min<size_t>(b.n, Get32(b.p + 4));
  uint32_t count = Get16(b.p + 8);
  std::vector<Block> elements;
  std::vector<int> functions;
  for (size_t at = 12; elements.size() < count && at + 4 <= end;) {
    size_t length = Get16(b.p + at);
    if (length < 4 || at + length > end) break;
    elements.push_back({b.p + at + 4, length - 4});
    functions.push_back(Get16(b.p + at + 2));
    at += length;
  }
  for (size_t i = elements.size(); i-- > 0;) {
    int f = functions[i];
    if ((f == 128 || f == 129 || f == 148) && elements[i].Has(0, 4)) {
      *old = Swap(elements[i], 0, colour);
      return true;
    }
  }
  return !elements.empty() && PrimitiveColour(functions.back(), elements.back(), colour, old);
}

bool PrimitiveColour(int function, Block b, uint32_t colour, uint32_t* old) {
  switch (function) {
    case 135: case 136: case 142: case 151: case 152:
      if (!b.Has(0, 4)) return false;
      *old = Swap(b, 0, colour);
      return true;
    case 150:
      if (!b.Has(72, 4)) return false;
      *old = Swap(b, 72, colour);
      return true;
    case 143: return MarkColour(b, 4, 20, colour, old);
    case 144: return MarkColour(b, 8, 24, colour, old);
    case 149: case 161: return VectorColour(b, colour, old);
    case 146: return DecoratedColour(b, kDecorateHead, colour, old);
    case 157: return DecoratedColour(b, kDecorHead, colour, old);
    default: return false;
  }
}

}  // namespace

uint32_t TMapRsc::SetObjColorIndex(int code, uint32_t colour) {
  if (!IsActive()) return Error(kRscErrBad), 0;
  RSCOBJINDEX* e = rscKindEntry(this, code);
  if (!e) return 0;
  char* par = e->Par;
  int function = par && KST_RSC_GET(par, TABPAR, Length) >= sizeof(TABPAR) ? KST_RSC_GET(par, TABPAR, Number) : 0;
  if (function == 0) return 0;
  Block params{par + sizeof(TABPAR), KST_RSC_GET(par, TABPAR, Length) - uint32_t(sizeof(TABPAR))};
  uint32_t old = colour;
  switch (function) {
    case 147: DrawColour(params, colour, &old); return old;
    case 250: return 0;
    case 135: case 136: case 142: case 151:
    case 143: case 144: case 146: case 149: case 150: case 157:
      PrimitiveColour(function, params, colour, &old);
      return old;
    default: return colour;
  }
}

uint32_t TMapRsc::SetObjColor(int code, uint32_t colour) { return SetObjColorIndex(code, colour); }

}  // namespace kst
