// Base colours, value-forming semantics and turned frames of signs. Every
// read stays inside the parameter bytes the sign gives.
#include "classifier/kst_rsc_sign_measures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "classifier/kst_rsc_access.h"
#include "classifier/kst_rsc_bytes.h"
#include "classifier/kst_rsc_interface.h"
#include "classifier/kst_rsc_sign_size.h"
#include "classifier/kst_rsc_signs.h"

namespace kst {

using namespace rsc;

namespace {

// The subject count of a vector sign is the word at 52, and the first subject follows directly at
// 56.
constexpr size_t kVectorHead = 56, kVectorCountAt = 52;
// A mark layer is a 4-byte colour followed by a 128-byte mask, 132 bytes in all.
constexpr size_t kMarkLayer = 132, kMarkMask = 128;
// Distance from the start of a library block to the draw list inside it.
constexpr size_t kLibraryHead = 16;

struct Block {
  const char* p;
  size_t n;
  // Comparing width with n - at, after at <= n is known, avoids a sum that could overflow. With n
  // = 10, Has(8, 4) is false because only 2 bytes remain.
  bool Has(size_t at, size_t width) const { return p && at <= n && width <= n - at; }
  // A missing word reads as 0, so callers that must tell it from a stored 0 ask Has first.
  uint32_t Word(size_t at) const { return Has(at, 4) ? Get32(p + at) : 0; }
  // Starting past the end gives a null block on which Has is false, so the result can be passed on
  // without a check.
  Block From(size_t at) const { return at <= n ? Block{p + at, n - at} : Block{nullptr, 0}; }
};

// Each subject of a vector sign: its image byte and parameters.
void ForEachSubject(Block v, const std::function<void(int image, Block parameters)>& body) {
  if (!v.Has(kVectorCountAt, 4)) return;
  uint32_t count = v.Word(kVectorCountAt);
  size_t at = kVectorHead;
  for (uint32_t i = 0; i < count && v.Has(at, 4); ++i) {
    size_t parm = Get16(v.p + at + 2);
    // The word behind the parameters is the point count. A subject is reported only when its
    // parameters and points fit whole; the walk stops at the first that does not.
    if (!v.Has(at + 4 + parm, 4)) return;
    // The sum is made in 64 bits because a 32-bit count times 8 can exceed 32 bits. At 56, with 4
    // parameter bytes and 3 points, the next subject is at 56 + 8 + 4 + 24 = 92.
    uint64_t next = uint64_t(at) + 8 + parm + 8 * uint64_t(v.Word(at + 4 + parm));
    if (next > v.n) return;
    body(uint8_t(v.p[at + 1]), Block{v.p + at + 4, parm});
    at = size_t(next);
  }
}

// Each element of a graphic description: function and parameters.
void ForEachElement(Block d, const std::function<void(int function, Block parameters)>& body) {
  for (int n = 1, count = RscDrawCount(d.p, d.n); n <= count; ++n) {
    const char* e = RscDrawElement(d.p, d.n, n);
    if (!e) return;
    body(Get16(e + 2), Block{e + 4, size_t(Get16(e)) - 4});
  }
}

// The parts of a decorated sign (157): up to seven {u16 length, u16
// function} parts from byte 32; those of function 149 hold a vector sign.
void ForEachDecoratedVector(Block b, const std::function<void(Block vector)>& body) {
  size_t at = 32;
  for (int part = 0; part < 7 && b.Has(at, 4); ++part) {
    size_t length = Get16(b.p + at);
    // A length below 4 cannot cover the part's own head, and stopping on it also keeps the length
    // - 4 below from wrapping.
    if (length < 4 || !b.Has(at, length)) return;
    if (Get16(b.p + at + 2) == 149) body(Block{b.p + at + 4, length - 4});
    at += length;
  }
}

// The elements of function 158 from byte `first`: {u32 length, u32
// function, ..., parameters at 12}; count at `countAt`.
void ForEachLongElement(Block b, size_t countAt, size_t first,
                        const std::function<void(int function, Block element)>& body) {
  uint32_t count = b.Word(countAt);
  size_t at = first;
  for (uint32_t i = 0; i < count && b.Has(at, 12); ++i) {
    size_t length = b.Word(at);
    if (length < 12 || !b.Has(at, length)) return;
    // The body receives the whole element with its 12-byte head, so callers can read the word at 8
    // and take the parameters with From(12).
    body(int(b.Word(at + 4)), Block{b.p + at, length});
    at += length;
  }
}

// ---- Base colours -----------------------------------------------------------

uint32_t VectorBase(Block v) {
  // The colour of image 135 wins over that of 128, 129 and 160 wherever they stand. Within each
  // group the last subject wins.
  uint32_t area = kNoColour, line = kNoColour;
  ForEachSubject(v, [&](int image, Block p) {
    if (!p.Has(0, 4)) return;
    if (image == 135) area = p.Word(0);
    if (image == 128 || image == 129 || image == 160) line = p.Word(0);
  });
  return area != kNoColour ? area : line;
}

uint32_t MarkBase(Block b, size_t countAt, size_t first) {
  uint32_t count = b.Word(countAt);
  if (count == 0 || !b.Has(first, 4)) return kNoColour;
  // A single layer gives its colour without a look at the mask, so only the first word has to be
  // present.
  if (count == 1) return b.Word(first);
  uint32_t colour = kNoColour;
  for (uint32_t i = 0; i < count; ++i) {
    size_t at = first + size_t(i) * kMarkLayer;
    // The count is not checked beforehand; the first layer that does not fit whole ends the loop,
    // and the colour found so far stands.
    if (!b.Has(at, kMarkLayer)) break;
    const char* mask = b.p + at + 4;
    if (std::any_of(mask, mask + kMarkMask, [](char c) { return (c & 0x7F) != 0; })) colour = b.Word(at);
  }
  return colour;
}

// Declared ahead because TemplateBase calls PrimBase for its elements while PrimBase calls
// TemplateBase for function 150.
uint32_t PrimBase(int function, Block b);

uint32_t LongElementsBase(Block b, size_t countAt, size_t first) {
  uint32_t line = kNoColour, largest = 0, symbol = kNoColour, vector = kNoColour;
  ForEachLongElement(b, countAt, first, [&](int function, Block e) {
    Block p = e.From(12);
    // Among elements of function 128 the one with the largest word at 8 gives the colour. The
    // comparison is strict, so for 500, 1500, 1500 the second is taken, and an element with 0
    // there is not chosen.
    if (function == 128 && e.Word(8) > largest && p.Has(0, 4)) largest = e.Word(8), line = p.Word(0);
    if (function == 151 && p.Has(0, 4)) symbol = p.Word(0);
    if (function == 149) vector = VectorBase(p);
  });
  // The order of preference is fixed and does not depend on the order of elements: function 128,
  // then 151, then 149.
  return line != kNoColour ? line : symbol != kNoColour ? symbol : vector;
}

uint32_t TemplateBase(Block b) {
  uint32_t count = b.Word(64), colour = kNoColour;
  bool vector = false, mark = false;
  uint32_t vectorColour = kNoColour, markColour = kNoColour;
  size_t at = 68;
  for (uint32_t i = 0; i < count && b.Has(at, 4); ++i) {
    size_t length = Get16(b.p + at);
    if (length < 4 || !b.Has(at, length)) break;
    int function = Get16(b.p + at + 2);
    Block p{b.p + at + 4, length - 4};
    if ((function == 128 || function == 142) && p.Has(0, 4)) colour = p.Word(0);
    // Functions 151, 149 and 143 count only after an element of 128 or 142 has given a colour. A
    // vector sign placed before that element has no effect on the result.
    if (colour != kNoColour) {
      if (function == 151 && p.Has(0, 4)) colour = p.Word(0);
      if (function == 149) vector = true, vectorColour = PrimBase(149, p);
      if (function == 143) mark = true, markColour = PrimBase(143, p);
    }
    at += length;
  }
  // A vector sign outranks a mark, and a mark outranks the plain colour, but only if a colour was
  // found in it; otherwise the next choice applies.
  if (vector && vectorColour != kNoColour) return vectorColour;
  if (mark && markColour != kNoColour) return markColour;
  return colour;
}

uint32_t PrimBase(int function, Block b) {
  switch (function) {
    case 128: case 129: case 135: case 140: case 142: case 148: case 151: case 152: case 162:
      return b.Has(0, 4) ? b.Word(0) : kNoColour;
    // The inner line block starts at byte 16, and its first word is the colour.
    case 153: return b.Has(16, 4) ? b.Word(16) : kNoColour;
    case 143: return MarkBase(b, 4, 20);
    // The same mark as in 143 but 4 bytes further on, so both offsets grow by 4.
    case 144: return MarkBase(b, 8, 24);
    case 147: {
      uint32_t colour = kNoColour;
      ForEachElement(b, [&](int f, Block p) {
        // In a draw list the last element that has a colour decides; elements without one leave
        // the earlier colour in place.
        if (uint32_t c = PrimBase(f, p); c != kNoColour) colour = c;
      });
      return colour;
    }
    case 149: case 161: return VectorBase(b);
    case 155: return VectorBase(b.From(20));
    case 157: {
      uint32_t colour = kNoColour;
      ForEachDecoratedVector(b, [&](Block v) {
        // Unlike the draw list above, the first vector part with a colour decides here.
        if (colour == kNoColour) colour = VectorBase(v);
      });
      return colour;
    }
    case 150: return TemplateBase(b);
    case 158: return LongElementsBase(b, 4, 20);
    case 159: {
      // One element head lies at byte 8 as {u16 length, u16 function}, so the wrapped function is
      // at 10 and its parameters start at 12.
      if (!b.Has(10, 2)) return kNoColour;
      int wrapped = Get16(b.p + 10);
      if (wrapped == 128 || wrapped == 129) return b.Has(12, 4) ? b.Word(12) : kNoColour;
      if (wrapped == 158) return LongElementsBase(b.From(12), 4, 20);
      return kNoColour;
    }
    default: return kNoColour;
  }
}

uint32_t FromPalette(TMapRsc* rsc, uint32_t colour) {
  // A top byte of F0 marks a palette index in the low 24 bits: 0xF0000005 asks for entry 5. Other
  // values are returned unchanged, and an index beyond the palette gives 0.
  if ((colour & 0xFF000000u) != 0xF0000000u) return colour;
  uint32_t n = colour & 0x00FFFFFFu;
  return n < uint32_t(rscGetRscColorCount(rsc)) ? rscGetRscColor(rsc, int(n)) : 0;
}

// ---- Semantics of vector parts ------------------------------------------------

void AddCode(std::vector<int32_t>& found, uint32_t code) {
  // Code 0 means nothing to record, and a repeated code is dropped, so the list holds distinct
  // codes in the order they were first met.
  if (code && std::find(found.begin(), found.end(), int32_t(code)) == found.end()) found.push_back(int32_t(code));
}

void VectorSemantics(Block v, std::vector<int32_t>& found) {
  ForEachSubject(v, [&](int image, Block p) {
    // In image 160 the code is the word at byte 32, behind the text fields; shorter parameters are
    // passed over.
    if (image == 160 && p.Has(32, 4)) AddCode(found, p.Word(32));
  });
}

void SignSemantics(int function, Block b, std::vector<int32_t>& found, int depth) {
  if (depth > 8) return;  // nested library signs end somewhere
  switch (function) {
    case 149: case 161: VectorSemantics(b, found); break;
    case 155: VectorSemantics(b.From(20), found); break;
    case 157: ForEachDecoratedVector(b, [&](Block v) { VectorSemantics(v, found); }); break;
    case 158:
      ForEachLongElement(b, 4, 20, [&](int f, Block e) {
        if (f == 149) VectorSemantics(e.From(12), found);
      });
      break;
    case 159:
      if (b.Has(10, 2)) {
        int wrapped = Get16(b.p + 10);
        if (wrapped == 157 || wrapped == 158) SignSemantics(wrapped, b.From(12), found, depth + 1);
      }
      break;
    case 147: ForEachElement(b, [&](int f, Block p) { SignSemantics(f, p, found, depth + 1); }); break;
    case 250:
      // The library head is skipped to reach the draw list. Each level of lists adds 1 to depth,
      // which is what the limit at the top counts.
      ForEachElement(b.From(kLibraryHead), [&](int f, Block p) { SignSemantics(f, p, found, depth + 1); });
      break;
    default: break;
  }
}

Block RecordParameters(const char* record) {
  if (!record) return {nullptr, 0};
  uint32_t length = Get32(record);
  // The record's first word is its full length including the VIEPAR head, so the parameters are
  // what remains. A null or too short record gives an empty block.
  return length >= sizeof(VIEPAR) ? Block{record + sizeof(VIEPAR), length - sizeof(VIEPAR)} : Block{nullptr, 0};
}

// A null record gives 0, a number that no case here handles, so it yields no semantics.
int RecordFunction(const char* record) { return record ? Get16(record + offsetof(VIEPAR, Number)) : 0; }

// ---- Frames ------------------------------------------------------------------------

void SetCorners(IMAGEFRAME* frame, const double (&x)[4], const double (&y)[4]) {
  for (int i = 0; i < 4; ++i) {
    frame->Points[i].X = x[i];
    frame->Points[i].Y = y[i];
  }
}

int MarkFrame(Block b, IMAGEFRAME* frame) {
  const int32_t layers = int32_t(b.Word(4)), size = int32_t(b.Word(8));
  const double anchor1 = int32_t(b.Word(12)), anchor2 = int32_t(b.Word(16));
  // The mask is a square grid with cells of 250 units. A size of 8000 gives n = 32, rows of 4
  // bytes and layers of 4 + 4 * 32 = 132 bytes.
  const int n = size > 0 ? size / 250 : 0;
  const size_t row = size_t(n + 7) / 8, layer = 4 + row * size_t(n);
  int firstRow = -1, lastRow = -1, firstColumn = -1, lastColumn = -1;
  for (int l = 0; l < layers && n > 0; ++l) {
    size_t at = 20 + size_t(l) * layer;
    if (!b.Has(at, layer)) break;
    const char* mask = b.p + at + 4;
    for (int r = 0; r < n; ++r)
      for (int c = 0; c < n; ++c) {
        // The leftmost cell is the highest bit: column 10 is bit 0x20 of byte 1 in its row. The
        // limits span the set cells of all layers read.
        if (!(uint8_t(mask[size_t(r) * row + size_t(c / 8)]) & (0x80 >> (c % 8)))) continue;
        if (firstRow < 0 || r < firstRow) firstRow = r;
        lastRow = std::max(lastRow, r);
        if (firstColumn < 0 || c < firstColumn) firstColumn = c;
        lastColumn = std::max(lastColumn, c);
      }
  }
  // With no cell set there is no extent, so the four corners fall together on one point and the
  // call still succeeds.
  if (firstRow < 0) {
    SetCorners(frame, {anchor1, anchor1, anchor1, anchor1}, {-anchor2, -anchor2, -anchor2, -anchor2});
    return 1;
  }
  // X runs up and Y to the right, so rows are subtracted from the first anchor while the second is
  // subtracted from columns. With both anchors 4000 and first row and column 8, top is 2000 and
  // left is -2000.
  const double top = anchor1 - firstRow * 250.0, bottom = anchor1 - lastRow * 250.0;
  const double left = firstColumn * 250.0 - anchor2, right = lastColumn * 250.0 - anchor2;
  SetCorners(frame, {top, top, bottom, bottom}, {left, right, right, left});
  return 1;
}

int VectorFrame(TMapRsc* rsc, Block b, double angle, IMAGEFRAME* frame) {
  IMAGESIZE size = {};
  auto measure = SignSizeServices().VectorSize;
  // The measuring function is supplied from outside and may be absent; then, or when it fails, 0
  // is returned and the frame is left untouched.
  if (!measure || !measure(reinterpret_cast<const IMGVECTOREX*>(b.p), b.n, &size, rsc)) return 0;
  const double p0 = -double(size.OffsetA), q0 = -double(size.OffsetB), u = size.Length, v = size.Extent;
  const double p[4] = {p0, p0 + u, p0 + u, p0}, q[4] = {q0, q0, q0 + v, q0 + v};
  const double s = std::sin(angle), c = std::cos(angle);
  double x[4], y[4];
  for (int i = 0; i < 4; ++i) {
    // Turns the box into X up, Y right. At angle 0 this is x = -q, y = p: offsets 1000 and 500 put
    // the first corner at X 500, Y -1000.
    x[i] = -p[i] * s - q[i] * c;
    y[i] = p[i] * c - q[i] * s;
  }
  SetCorners(frame, x, y);
  return 1;
}

int LibraryFrame(Block b, double angle, IMAGEFRAME* frame) {
  FRAME f = {};
  auto border = SignSizeServices().LibraryFrame;
  if (!border || !border(reinterpret_cast<const IMGLIBRARY*>(b.p), b.n, &f)) return 0;
  const double h[4] = {double(f.X1), double(f.X1), double(f.X2), double(f.X2)};
  const double k[4] = {double(f.Y1), double(f.Y2), double(f.Y2), double(f.Y1)};
  const double s = std::sin(angle), c = std::cos(angle);
  double x[4], y[4];
  for (int i = 0; i < 4; ++i) {
    // Here the second axis already points up, so the signs differ from VectorFrame: at angle 0 a
    // border corner of X1 = 100, Y1 = 200 becomes X 200, Y -100.
    x[i] = k[i] * c + h[i] * s;
    y[i] = k[i] * s - h[i] * c;
  }
  SetCorners(frame, x, y);
  return 1;
}

}  // namespace

uint32_t rscGetBasePrimColor(TMapRsc* rsc, int function, const char* parameters, size_t length) {
  // Null parameters are given length 0, so the reads below find nothing whatever length the caller
  // passed.
  uint32_t colour = PrimBase(function, Block{parameters, parameters ? length : 0});
  return colour == kNoColour ? colour : FromPalette(rsc, colour);
}

uint32_t rscGetObjectBaseColor(TMapRsc* rsc, int incode, int print) {
  if (!rsc || !rsc->IsActive()) return 0;
  if (incode < 1 || incode > rsc->GetObjCount()) return rsc->Error(kRscErrNotFound), 0;
  const char* record = RscSignRecord(rsc, incode, print);
  if (!record) return 0;
  const int function = RecordFunction(record);
  Block p = RecordParameters(record);
  // Only lists of elements need the choice by object kind below; other functions have one base
  // colour.
  if (function != 147 && function != 250) return rscGetBasePrimColor(rsc, function, p.p, p.n);
  if (function == 250) p = p.From(kLibraryHead);
  const int local = rsc->GetObjLocal(incode);
  uint32_t running = kNoColour, result = kNoColour;
  bool filled = false;
  ForEachElement(p, [&](int f, Block e) {
    // running is the last colour met so far, and result is a copy of it taken at elements that
    // suit the object's kind. An element without a colour of its own therefore passes on the one
    // before it.
    if (uint32_t c = PrimBase(f, e); c != kNoColour) running = c;
    if (local == 1) {
      // For kind 1 an element of 135 decides, and once one is seen 144, 153 and 155 no longer
      // change the result; a later 135 still does.
      if (f == 135) filled = true, result = running;
      else if (!filled && (f == 144 || f == 153 || f == 155)) result = running;
    } else if ((local == 0 || local == 4) && (f == 128 || f == 129)) {
      result = running;
    }
  });
  // If no element suited the kind, the last colour in the list is used.
  uint32_t colour = result != kNoColour ? result : running;
  return colour == kNoColour ? colour : FromPalette(rsc, colour);
}

int RscSemanticListFormingView(TMapRsc* rsc, int incode, int which, int size, int32_t* list) {
  if (!rsc || !rsc->IsActive()) return 0;
  rsc->Error(0);
  // This record must exist even when which is 1 and only the other table is read below.
  if (!rscGetTabPar(rsc, incode)) return 0;
  std::vector<int32_t> found;
  if (which == 0 || which == 2) {
    const char* r = rscGetTabPar(rsc, incode);
    Block p = RecordParameters(r);
    SignSemantics(RecordFunction(r), p, found, 0);
  }
  // With which 2 both records add to the same list, so a code present in both is returned once.
  if (which == 1 || which == 2) {
    if (const char* r = rscGetTabPrn(rsc, incode)) SignSemantics(RecordFunction(r), RecordParameters(r), found, 0);
  }
  // size is in bytes, and one entry is kept back: 16 bytes take 3 codes, and below 8 none is
  // written. The result is the full number found, so a null list serves to ask for it.
  const size_t room = list && size >= 8 ? size_t(size) / 4 - 1 : 0;
  for (size_t i = 0; i < std::min(room, found.size()); ++i) list[i] = found[i];
  return int(found.size());
}

int rscGetImageFrame(TMapRsc* rsc, int function, const char* parameters, double angle, IMAGEFRAME* frame) {
  if (!rsc || !rsc->IsActive() || !parameters || !frame) return 0;
  // The caller gives no length, so the block gets a fixed upper limit; the parameters must hold
  // the whole sign their own counts describe.
  Block b{parameters, kUnboundedParameters};
  if (function == 147) {
    // The first mark, vector or library element stands for the list.
    int chosen = 0;
    Block element{nullptr, 0};
    // The draw list carries its length in the word at 4, which replaces the general limit when it
    // is smaller.
    ForEachElement(Block{parameters, std::min<size_t>(Get32(parameters + 4), kUnboundedParameters)},
                   [&](int f, Block p) {
                     if (!chosen && (f == 143 || f == 149 || f == 250)) chosen = f, element = p;
                   });
    // The chosen element takes the place of the list for the switch below. If none was chosen,
    // function stays 147 and the default frame applies.
    if (chosen) function = chosen, b = element;
  }
  switch (function) {
    case 143: return MarkFrame(b, frame);
    case 149: return VectorFrame(rsc, b, angle, frame);
    case 250: return LibraryFrame(b, angle, frame);
    // Other functions get a fixed square of 8000 by 8000 from the origin; the angle is not applied
    // to it, nor to marks.
    default: SetCorners(frame, {0, 0, 8000, 8000}, {0, 8000, 8000, 0}); return 1;
  }
}

}  // namespace kst
