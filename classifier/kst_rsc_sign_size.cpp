/*
 * Fills an IMAGESIZE record for a sign and tells how wide a line sign draws. rscGetImageSize picks
 * a kind's record, unwraps a draw list and sets the flag bits, then hands the function number and
 * parameters to SignSize, which branches on the number to the text, mark and picture measures or
 * to a service installed in SignSizeServices. Lengths are checked before a record is read, and a
 * record that is too short gives 0. SignLineWidth is a separate entry that calls none of these
 * measures.
 */
#include "classifier/kst_rsc_sign_size.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "classifier/kst_maprsc.h"
#include "classifier/kst_rsc_access.h"
#include "classifier/kst_rsc_bytes.h"
#include "classifier/kst_rsc_signs.h"
#include "platform/kst_guard.h"
#include "foundation/kst_font_table.h"
#include "classifier/kst_rsc_sign_layout.h"

namespace kst {

namespace {

// Copies the bytes, since a parameter block may start at an unaligned address. There is no range
// check here: the caller must know that off + 4 lies within the block.
int32_t WordAt(const uint8_t* p, size_t off) {
  int32_t v;
  std::memcpy(&v, p + off, 4);
  return v;
}

// Character heights beyond any real sign (8 m on the printed map) are
// measured as 8 m, so that the font arithmetic stays within int.
constexpr uint32_t kMaxTextHeight = 8000000;

int Bounded(uint32_t height) { return static_cast<int>(std::min(height, kMaxTextHeight)); }

// With flag bit 0 set the record's Height is ignored and 500 is used; the template sign (150) in
// SignSize takes 0 for the same bit.
int TextHeight(const IMGTEXT& text) { return (text.Flags & 1) ? 500 : Bounded(text.Height); }

// Bitmap marks (143): the box of the set bits over all layers.
int MultiMarkSize(const uint8_t* p, size_t length, IMAGESIZE* size) {
  if (length < sizeof(IMGMULTIMARK)) return 0;
  IMGMULTIMARK head;
  std::memcpy(&head, p, sizeof head);
  // The layer count is the smaller of what the bytes can hold and what the head states, so a Count
  // that is too large cannot lead past the block.
  size_t layers = (length - sizeof head) / sizeof(IMGMARKLAYER);
  if (head.Count > 0) layers = std::min(layers, static_cast<size_t>(head.Count));
  else layers = 0;
  // The start values lie outside the 32 by 32 grid, so the first set bit replaces all four;
  // maxColumn still at -1 afterwards means that no bit was set.
  int minColumn = 32, maxColumn = -1, minRow = 32, maxRow = -1;
  for (size_t i = 0; i < layers; ++i) {
    // A layer's pattern starts behind its first 4 bytes. Each row takes 4 bytes, with the leftmost
    // column in the highest bit.
    const uint8_t* bits = p + sizeof head + i * sizeof(IMGMARKLAYER) + 4;
    for (int row = 0; row < 32; ++row)
      for (int column = 0; column < 32; ++column)
        if (bits[row * 4 + column / 8] & (0x80 >> (column % 8))) {
          minColumn = std::min(minColumn, column);
          maxColumn = std::max(maxColumn, column);
          minRow = std::min(minRow, row);
          maxRow = std::max(maxRow, row);
        }
  }
  // An empty pattern is measured as a single cell, which gives Size / 32 each way.
  if (maxColumn < 0) minColumn = maxColumn = minRow = maxRow = 0;
  int64_t side = head.Size;
  // A cell is 250 units of a grid 8000 wide. Columns 4 to 19 with Size 3200 give (15 * 250 + 250)
  // * 3200 / 8000 = 1600, half the size for 16 of 32 columns. The product is taken in 64 bits
  // because it can exceed 32.
  size->Length = static_cast<int32_t>((int64_t(maxColumn - minColumn) * 250 + 250) * side / 8000);
  size->Extent = static_cast<int32_t>((int64_t(maxRow - minRow) * 250 + 250) * side / 8000);
  size->OffsetB = head.PosV;
  size->OffsetA = head.PosH;
  return 1;
}

// Pictures (171) and graphic marks (165) hold height, width, and the base
// point's distances from the left and top edges as four words in a row.
int PictureSize(const uint8_t* box, IMAGESIZE* size) {
  size->Extent = WordAt(box, 0);
  size->Height = size->Length = WordAt(box, 4);
  size->OffsetA = WordAt(box, 8);
  size->OffsetB = WordAt(box, 12);
  return 1;
}

}  // namespace

// The static is built at the first call, so a subsystem may install its functions during start-up
// in any order. Both users in SignSize test the pointer before calling.
TSignSizeServices& SignSizeServices() {
  static TSignSizeServices services;
  return services;
}

void SetTextSizeFlags(const IMGTEXT& text, IMAGESIZE* size) {
  uint32_t flags = static_cast<uint32_t>(size->Flags);
  flags = (flags & ~1u) | (text.Horizontal & 1u);
  flags |= 4u;
  // Align values 0, 8 and 24 become 0x08, 0x10 and 0 in bits 3 and 4; the value 16 leaves these
  // bits as the caller had them.
  switch (text.Align & 0x18) {
    case 0: flags = (flags & ~0x18u) | 0x08u; break;
    case 8: flags = (flags & ~0x18u) | 0x10u; break;
    case 24: flags &= ~0x18u; break;
    default: break;
  }
  // Likewise 6, 2 and 0 become 0x20, 0x40 and 0 in bits 5 and 6, while 4 leaves them alone.
  switch (text.Align & 0x06) {
    case 6: flags = (flags & ~0x60u) | 0x20u; break;
    case 2: flags = (flags & ~0x60u) | 0x40u; break;
    case 0: flags &= ~0x60u; break;
    default: break;
  }
  // Wide goes to bits 7 and 8, the font number to bits 9 to 16: Wide 2 with font 5 adds 0x100 and
  // 0xA00.
  flags = (flags & ~0x180u) | ((text.Wide & 3u) << 7);
  flags = (flags & ~0x1FE00u) | ((text.FontIndex & 0xFFu) << 9);
  size->Flags = static_cast<int32_t>(flags);
}

// Length becomes that of the widest line, Height and Extent that of all lines together. A null
// string gives Length 0 and the height of one line.
int TextSize(const IMGTEXT& text, IMAGESIZE* size, const char* string, int length) {
  SetTextSizeFlags(text, size);
  size->Length = 0;
  int font = text.FontIndex;
  int f = GetFontHeight(font, TextHeight(text));
  int lines = 1;
  if (string) {
    int start = 0, i = 0;
    // Measures from start to end; an empty stretch, such as the one between '\r' and '\n', is
    // passed over.
    auto measure = [&](int end) {
      if (end > start)
        size->Length = std::max(size->Length,
                                GetTextLength(font, text.Italic, text.Wide, f, end - start, string + start));
    };
    for (; i < length && string[i]; ++i) {
      if (string[i] != '\n' && string[i] != '\r') continue;
      measure(i);
      start = i + 1;
      // Only a '\n' with more text behind it adds a line. "AB\r\nC" measures AB and C and counts 2
      // lines; "AB\n" counts 1.
      if (string[i] == '\n' && i + 1 < length && string[i + 1]) ++lines;
    }
    // The last line has no break behind it and is measured here.
    measure(i);
  }
  // Lines stand one under another at the font's interval, as they are drawn.
  int64_t height = f + int64_t(lines - 1) * GetFontInterval(font, f);
  size->Height = size->Extent = static_cast<int32_t>(std::min<int64_t>(height, INT32_MAX));
  size->OffsetB = f;
  size->OffsetA = 0;
  // Bit 17 lies just above the font number, so it does not disturb what SetTextSizeFlags wrote.
  size->Flags = static_cast<int32_t>((static_cast<uint32_t>(size->Flags) & ~0x20000u) | ((text.Italic & 1u) << 17));
  return 1;
}

int SignSize(int function, const void* parameters, size_t length, const char* string, int stringLength,
             IMAGESIZE* size, TMapRsc* rsc) {
  const uint8_t* p = static_cast<const uint8_t*>(parameters);
  if (!p || !size) return 0;
  auto fits = [&](size_t n) { return length >= n; };
  switch (function) {
    case 142: {
      if (!fits(sizeof(IMGTEXT))) return 0;
      IMGTEXT text;
      std::memcpy(&text, p, sizeof text);
      return TextSize(text, size, string, stringLength);
    }
    case 143: return MultiMarkSize(p, length, size);
    case 147: {
      // Only the first element counts, and its number replaces Function. A list within the list is
      // refused, which keeps the recursion one level deep.
      DrawElement first;
      if (!TDrawList(p, length).Element(1, &first)) return 0;
      size->Function = first.Number;
      return first.Number == 147 ? 0 : SignSize(first.Number, first.Parameters, first.Length, string, stringLength, size, rsc);
    }
    case 149: {
      auto measure = SignSizeServices().VectorSize;
      if (!measure || !fits(sizeof(IMGVECTOREX))) return 0;
      return measure(reinterpret_cast<const IMGVECTOREX*>(p), length, size, rsc) ? 1 : 0;
    }
    case 150: {
      if (!fits(72 + sizeof(IMGTEXT))) return 0;
      IMGTEXT text;
      std::memcpy(&text, p + 72, sizeof text);
      SetTextSizeFlags(text, size);
      size->Extent = (text.Flags & 1) ? 0 : Bounded(text.Height);
      size->Height = GetFontHeight(text.FontIndex, size->Extent);
      size->Length = GetTextLength(text.FontIndex, text.Italic, text.Wide, size->Height, stringLength, string);
      return 1;
    }
    case 151:
      if (!fits(sizeof(IMGTRUETYPE))) return 0;
      size->Height = WordAt(p, 12);
      size->OffsetB = WordAt(p, 84);
      size->OffsetA = WordAt(p, 88);
      // Words 68 to 80 hold two opposite corners, which may come in either order: 300 and -200
      // give 500. The difference is taken in 64 bits so that it cannot overflow.
      size->Extent = static_cast<int32_t>(std::llabs(int64_t(WordAt(p, 76)) - WordAt(p, 68)));
      size->Length = static_cast<int32_t>(std::llabs(int64_t(WordAt(p, 80)) - WordAt(p, 72)));
      return 1;
    case 152: {
      if (!fits(sizeof(IMGTEXT))) return 0;
      IMGTEXT text;
      std::memcpy(&text, p, sizeof text);
      SetTextSizeFlags(text, size);
      // Takes out the width code and font number that SetTextSizeFlags has just put in bits 7 to
      // 16; this function is measured with font 0 whatever the record names.
      size->Flags &= ~0x1FF80;
      size->Extent = Bounded(text.Height);
      size->Height = GetFontHeight(0, size->Extent);
      size->Length = GetTextLength(0, text.Italic, text.Wide, size->Height, stringLength, string);
      return 1;
    }
    case 165: return fits(sizeof(IMGGRAPHICMARK)) ? PictureSize(p + 268, size) : 0;
    case 171: return fits(20) ? PictureSize(p + 4, size) : 0;
    case 250: {
      auto measure = SignSizeServices().LibrarySize;
      if (!measure || !fits(sizeof(IMGLIBRARY))) return 0;
      return measure(reinterpret_cast<const IMGLIBRARY*>(p), length, size);
    }
    default: return 0;
  }
}

uint32_t SignLineWidth(int function, const void* parameters, size_t length) {
  const uint8_t* p = static_cast<const uint8_t*>(parameters);
  if (!p) return 0;
  // The unsigned word at an offset, 0 past the parameters.
  auto word = [&](size_t off) -> uint64_t { return off + 4 <= length ? uint32_t(WordAt(p, off)) : 0; };
  // Sums run in 64 bits, since two 32-bit thicknesses may exceed 32; the return clamps the result
  // to UINT32_MAX.
  uint64_t width = 0;
  switch (function) {
    case 128:  // solid line: colour, thickness
    case 129:  // dotted line
    case 168:  // glass line
    case 169:  // dotted glass line
      width = word(4);
      break;
    case 162:
    case 163:  // widening line: both thicknesses
      width = std::max(word(4), word(8));
      break;
    case 131:  // double line: two solid lines
      width = std::max(word(4), word(12));
      break;
    case 130:
    case 134:
    case 145:  // a solid line with a dotted one over or beside it
      width = word(4) + word(12);
      break;
    case 132:  // dotted line and a double line
      width = word(4) + std::max(word(20), word(28));
      break;
    case 133:  // two dotted lines
      width = word(4) + word(20);
      break;
    case 148: {  // dotted line moved sideways
      // The shift is signed and counts by its absolute value: thickness 200 with shift -150 gives
      // 200 + 2 * 150 = 500.
      const int64_t shift = length >= 20 ? WordAt(p, 16) : 0;
      width = word(4) + 2 * uint64_t(std::llabs(shift));
      break;
    }
    case 147: {
      TDrawList list(p, length);
      if (!list.IsCorrect()) return 0;
      list.ForEach([&](const DrawElement& e) {
        // Skipping nested lists bounds the recursion. Returning true keeps the walk going over the
        // remaining elements.
        if (e.Number != 147) width = std::max<uint64_t>(width, SignLineWidth(e.Number, e.Parameters, e.Length));
        return true;
      });
      break;
    }
    default:
      break;
  }
  return static_cast<uint32_t>(std::min<uint64_t>(width, UINT32_MAX));
}

int rscGetImageSize(TMapRsc* rsc, int incode, IMAGESIZE* size, int length, const char* string, int print) {
  if (!size) return 0;
  *size = {};
  if (!rsc || !rsc->IsActive()) return 0;
  rsc->Error(0);
  RSCOBJINDEX* e = rscKindEntry(rsc, incode);
  if (!e) return 0;
  if (!e->Obj) {
    rsc->Error(kRscErrNotFound);
    return 0;
  }
  // Without a print record the screen record is measured, as rscGetTabPar chooses it.
  const char* record = print ? e->Prn : nullptr;
  if (!record) record = rscGetTabPar(rsc, incode);
  // A kind without a sign is stored with function 0.
  if (!record || KST_RSC_GET(record, TABPAR, Number) == 0) return 1;
  int function = KST_RSC_GET(record, TABPAR, Number);
  uint32_t recordLength = KST_RSC_GET(record, TABPAR, Length);
  const uint8_t* p = reinterpret_cast<const uint8_t*>(record) + sizeof(TABPAR);
  // The stored length includes the head; the comparison keeps a smaller value from wrapping round
  // to a huge size.
  size_t n = recordLength > sizeof(TABPAR) ? recordLength - sizeof(TABPAR) : 0;
  // The list is opened here so that Function and the test for 250 below see the element that is
  // measured.
  if (function == 147) {
    DrawElement first;
    if (TDrawList(p, n).Element(1, &first)) function = first.Number, p = first.Parameters, n = first.Length;
  }
  size->Function = function;
  // Library signs leave before the localization is looked at, so they get a size even for a kind
  // with Local 1.
  if (function == 250) return SignSize(250, p, n, string, length, size, rsc);
  switch (e->Local) {
    case 1: return 0;  // areas have no sign size
    case 2: size->Flags &= ~4; break;
    // Here bit 2 follows bit 0 of ExtLoc, which rscSetTabPar sets for vector signs. Functions that
    // call SetTextSizeFlags set bit 2 again afterwards.
    case 0: size->Flags = (size->Flags & ~4) | ((e->ExtLoc & 1) << 2); break;
    default: size->Flags |= 4; break;
  }
  return SignSize(function, p, n, string, length, size, rsc);
}

}  // namespace kst
