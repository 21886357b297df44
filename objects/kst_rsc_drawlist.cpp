/*
 * Turns small BMP pictures into multi-colour point marks and offers checked access to the elements
 * of a draw description. AppendBmpToDraw reads the file and BmpToMultiMark converts it: Bmp::Read
 * checks the headers, IndexedPoints or TrueColourPoints gives each grid point a colour number, and
 * each number in use becomes one bit layer. Bmp stores offsets and not the bytes, so its other
 * methods must get the same bytes that Read accepted, and only after it returned true. The element
 * functions test the number against the editor's count before they pass the call on.
 */
#include "objects/kst_rsc_drawlist.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "foundation/kst_catalogue.h"
#include "objects/kst_objhandles.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"

namespace kst {

namespace {

bool InRange(TDrawEdit* draw, int number) { return draw && number >= 1 && number <= draw->Count(); }

// Copies the bytes because BMP fields lie at offsets such as 2, 10 and 14, which are not aligned
// for a 4-byte read. The caller checks that the bytes exist.
uint32_t U32(std::string_view b, size_t at) {
  uint32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}
uint16_t U16(std::string_view b, size_t at) {
  uint16_t v;
  std::memcpy(&v, b.data() + at, 2);
  return v;
}

constexpr int kGrid = 32;
constexpr uint32_t kFillColour = 0xD0D0D0;
constexpr int kTrueColours = 63;

// A picture cut to the 32 x 32 grid: per grid point its colour number
// (0: no colour) and the colours by number (colour 0 the fill colour).
struct Grid {
  std::array<std::array<int, kGrid>, kGrid> point{};
  // Entry 0 is taken from the start, so real colours are numbered from 1 and a number is also the
  // index into this list.
  std::vector<uint32_t> colours{kFillColour};
};

// BMP headers read and checked against the file's bytes.
struct Bmp {
  int width = 0, height = 0, bits = 0;
  size_t stride = 0, pixels = 0;         // row length and offset of the pixel rows
  size_t palette = 0, paletteCount = 0;  // offset and entries of the palette
  uint32_t masks[3] = {0x00FF0000u, 0x0000FF00u, 0x000000FFu};

  bool Read(std::string_view f) {
    // The 54 bytes cover each header field read below and keep the subtraction of 14 from
    // wrapping.
    if (f.size() < 54 || f[0] != 'B' || f[1] != 'M') return false;
    // Only the low 16 bits of the stored file size are compared.
    if ((U32(f, 2) & 0xFFFF) != (f.size() & 0xFFFF)) return false;
    const uint32_t offset = U32(f, 10), info = U32(f, 14);
    if (info < 40 || info > f.size() - 14) return false;
    const int32_t w = int32_t(U32(f, 18)), h = int32_t(U32(f, 22));
    bits = U16(f, 28);
    const uint32_t compression = U32(f, 30), imageSize = U32(f, 34), used = U32(f, 46);
    // A row cannot hold more than 8 pixels per byte of the file, nor the file more rows than
    // bytes. These bounds keep the stride arithmetic small; a negative height, meaning rows stored
    // top-down, is refused too.
    if (bits > 32 || w <= 0 || h <= 0 || w > int32_t(8 * f.size()) || h > int32_t(f.size())) return false;
    if (compression == 3 && bits == 32) {
      // Channel masks: in the header behind its first 40 bytes, or behind it.
      const size_t at = 54;
      if (at + 12 > f.size()) return false;
      for (int i = 0; i < 3; ++i) masks[i] = U32(f, at + 4 * i);
      // Only the usual channel order passes, so the pixel code can take blue, green and red from
      // fixed bytes.
      if (masks[0] != 0x00FF0000u || masks[1] != 0x0000FF00u || masks[2] != 0x000000FFu) return false;
    } else if (compression != 0) {
      return false;
    }
    width = w;
    height = h;
    // Rows are padded to 4 bytes: 10 pixels of 24 bits are 240 bits, (240 + 31) / 32 = 8 words, so
    // 32 bytes.
    const size_t computed = (size_t(w) * size_t(bits) + 31) / 32 * 4;
    stride = computed;
    // A larger image size in the header means longer rows; a smaller one is ignored in favour of
    // the computed length.
    if (imageSize && imageSize / size_t(h) >= computed) stride = imageSize / size_t(h);
    // The offset is compared with the file size first, so the subtraction cannot wrap. After this
    // test each row lies inside the file.
    if (offset < 14 + info || offset > f.size() || stride * size_t(h) > f.size() - offset) return false;
    pixels = offset;
    if (bits <= 8) {
      palette = 14 + info;
      paletteCount = size_t(1) << bits;
      if (used && used < paletteCount) paletteCount = used;
      // The palette lies between the headers and the pixels.
      paletteCount = std::min(paletteCount, (offset - palette) / 4);
    }
    return true;
  }

  // Row r from the picture's top (the file holds the rows bottom-up).
  const unsigned char* Row(std::string_view f, int r) const {
    return reinterpret_cast<const unsigned char*>(f.data() + pixels + stride * size_t(height - 1 - r));
  }
  uint32_t PaletteColour(std::string_view f, size_t index) const {
    // An index behind a short palette gives the fill colour and reads nothing.
    if (index >= paletteCount) return kFillColour;
    const unsigned char* q = reinterpret_cast<const unsigned char*>(f.data() + palette + 4 * index);
    return uint32_t(q[2]) | uint32_t(q[1]) << 8 | uint32_t(q[0]) << 16;  // blue, green, red stored
  }
};

// Fills the grid from palette pictures. With 1 and 4 bits a colour's number is its palette index
// plus 1; with 8 bits numbers are given out on first use.
void IndexedPoints(std::string_view f, const Bmp& b, Grid& g) {
  const int rows = std::min(b.height, kGrid);
  if (b.bits == 1 || b.bits == 4) {
    for (size_t i = 0; i < b.paletteCount; ++i) g.colours.push_back(b.PaletteColour(f, i));
    const int perByte = 8 / b.bits, bytes = b.width / perByte;
    const int columns = std::min(bytes * perByte, kGrid);
    for (int r = 0; r < rows; ++r) {
      const unsigned char* row = b.Row(f, r);
      for (int c = 0; c < columns; ++c) {
        unsigned byte = row[c / perByte];
        // The leftmost pixel sits in the highest bits. In a 4-bit row that starts with byte 0xA3,
        // the first two pixels have values 10 and 3 and so colours 11 and 4.
        int value = b.bits == 1 ? (byte >> (7 - c % 8)) & 1 : (c % 2 ? byte & 0x0F : byte >> 4);
        int colour = b.bits == 1 ? (value ? 2 : 1) : value + 1;
        g.point[size_t(r)][size_t(c)] = colour < int(g.colours.size()) ? colour : 0;
      }
    }
    return;
  }
  // 8 bits: the colours of the byte values in the order they first appear.
  // A value beyond the palette is no colour.
  int number[256] = {};
  // Goes through the whole picture in file order, bottom row first, and not just the part inside
  // the grid. Colours that occur only outside the grid get a number here but no layer later.
  for (int r = 0; r < b.height; ++r) {
    const unsigned char* row = b.Row(f, b.height - 1 - r);
    for (int c = 0; c < b.width; ++c)
      if (!number[row[c]] && row[c] < b.paletteCount) {
        number[row[c]] = int(g.colours.size());
        g.colours.push_back(b.PaletteColour(f, row[c]));
      }
  }
  const int columns = std::min(b.width, kGrid);
  for (int r = 0; r < rows; ++r) {
    const unsigned char* row = b.Row(f, r);
    for (int c = 0; c < columns; ++c) g.point[size_t(r)][size_t(c)] = number[row[c]];
  }
}

// 24- and 32-bit pictures: exact colours up to 63, else colours matched
// within an eighth of each channel's range.
void TrueColourPoints(std::string_view f, const Bmp& b, Grid& g) {
  const int rows = std::min(b.height, kGrid), columns = std::min(b.width, kGrid), step = b.bits / 8;
  // Steps by 3 or 4 bytes per pixel; the fourth byte of a 32-bit pixel is not looked at.
  auto channels = [&](int r, int c) {
    const unsigned char* p = b.Row(f, r) + size_t(c) * size_t(step);
    return std::array<int, 3>{p[2], p[1], p[0]};  // red, green, blue
  };
  auto colourOf = [](const std::array<int, 3>& v) { return uint32_t(v[0]) | uint32_t(v[1]) << 8 | uint32_t(v[2]) << 16; };
  std::vector<std::array<int, 3>> listed;
  bool exact = true;
  // First try: each distinct colour gets its own number. The 64th distinct colour ends it, and the
  // points already set are overwritten by the second pass.
  for (int r = 0; r < rows && exact; ++r)
    for (int c = 0; c < columns && exact; ++c) {
      auto v = channels(r, c);
      auto at = std::find(listed.begin(), listed.end(), v);
      if (at == listed.end()) {
        if (int(listed.size()) == kTrueColours) {
          exact = false;
          break;
        }
        listed.push_back(v);
        at = listed.end() - 1;
      }
      g.point[size_t(r)][size_t(c)] = int(at - listed.begin()) + 1;
    }
  if (!exact) {
    std::array<int, 3> low{255, 255, 255}, high{0, 0, 0};
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c) {
        auto v = channels(r, c);
        for (int k = 0; k < 3; ++k) low[size_t(k)] = std::min(low[size_t(k)], v[size_t(k)]), high[size_t(k)] = std::max(high[size_t(k)], v[size_t(k)]);
      }
    std::array<int, 3> tolerance;
    // One eighth of the channel's range, and at least 1 so that the half-open window below is
    // never empty. A channel running from 0 to 255 gets 255 / 8 + 1 = 32, so a listed value of 100
    // takes in 68 to 131.
    for (int k = 0; k < 3; ++k) tolerance[size_t(k)] = (high[size_t(k)] - low[size_t(k)]) / 8 + 1;
    listed.clear();
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c) {
        auto v = channels(r, c);
        int found = 0;
        // The first listed colour that fits wins, not the nearest, so the result depends on the
        // scan from the top left.
        for (size_t i = 0; i < listed.size() && !found; ++i) {
          bool near = true;
          for (int k = 0; k < 3 && near; ++k) {
            int from = std::max(listed[i][size_t(k)] - tolerance[size_t(k)], 0);
            // Below the listed value plus the tolerance; a full channel (255)
            // still matches itself.
            int to = std::min(listed[i][size_t(k)] + tolerance[size_t(k)], 256);
            near = v[size_t(k)] >= from && v[size_t(k)] < to;
          }
          if (near) found = int(i) + 1;
        }
        // Once 63 colours are listed, a point that fits none of them keeps number 0 and belongs to
        // no layer.
        if (!found && int(listed.size()) < kTrueColours) {
          listed.push_back(v);
          found = int(listed.size());
        }
        g.point[size_t(r)][size_t(c)] = found;
      }
  }
  // The order of the list must stay as it is, since point numbers are list positions plus 1.
  for (const auto& v : listed) g.colours.push_back(colourOf(v));
}

}  // namespace

// The caller owns the editor and returns it through FreeDraw.
TDrawEdit* CreateDraw() { return new (std::nothrow) TDrawEdit; }

int FreeDraw(TDrawEdit* draw) {
  if (!draw) return 0;
  delete draw;
  return 1;
}

int CopyDrawToMemory(TDrawEdit* draw, char* buffer, int size) {
  if (!draw || !buffer) return 0;
  if (!draw->Address()) return 1;
  const uint32_t length = draw->Length();
  // A negative size is caught before the cast, which would turn it into a huge unsigned one.
  if (size < 0 || uint32_t(size) < length) return 0;
  std::memcpy(buffer, draw->Address(), length);
  return 1;
}

int DrawElementImage(TDrawEdit* draw, int number) { return InRange(draw, number) ? draw->ElementIdent(number) : 0; }
char* DrawElementParameters(TDrawEdit* draw, int number) {
  return InRange(draw, number) ? draw->ElementParmAddress(number) : nullptr;
}
int DrawElementLength(TDrawEdit* draw, int number) {
  return InRange(draw, number) ? draw->ElementParmLength(number) : 0;
}
int ReplaceElementDraw(TDrawEdit* draw, int number, int function, const char* parameters) {
  return InRange(draw, number) && parameters ? draw->ReplaceElement(number, function, parameters) : 0;
}
int ReplaceElementWithInitDraw(TDrawEdit* draw, int number, int function) {
  return InRange(draw, number) ? draw->ReplaceElementWithInit(number, function) : 0;
}
int DeleteElementDraw(TDrawEdit* draw, int number) { return InRange(draw, number) ? draw->DeleteElement(number) : 0; }
int MoveElementDraw(TDrawEdit* draw, int from, int to) {
  return InRange(draw, from) && InRange(draw, to) ? draw->ElementMove(from, to) : 0;
}

int BmpToMultiMark(std::string_view f, std::string* mark) {
  Bmp b;
  // The size limit is tested before Read, whose int32_t casts and products rely on small files.
  if (!mark || f.size() > kDrawPictureLimit || !b.Read(f)) return 0;
  Grid g;
  if (b.bits == 1 || b.bits == 4 || b.bits == 8) IndexedPoints(f, b, g);
  else if (b.bits == 24 || b.bits == 32) TrueColourPoints(f, b, g);
  // The colours that points have, in colour order, each with its bit rows.
  std::vector<int> used;
  // Starts at 1, so points without a colour are set in no layer.
  for (int colour = 1; colour < int(g.colours.size()); ++colour) {
    bool any = false;
    for (const auto& row : g.point)
      for (int p : row) any = any || p == colour;
    if (any) used.push_back(colour);
  }
  if (used.size() > 256) return 0;
  IMGMULTIMARK head{};
  // The head counts 20 bytes and each layer 132, that is its colour and 32 rows of 4 bytes. Three
  // colours give 20 + 396 = 416.
  head.Length = int32_t(20 + 132 * used.size());
  head.Count = int32_t(used.size());
  head.Size = 8000;
  head.PosV = head.PosH = 4000;
  mark->assign(reinterpret_cast<const char*>(&head), sizeof head);
  for (int colour : used) {
    IMGMARKLAYER layer{};
    layer.Color = g.colours[size_t(colour)];
    // Each grid row takes 4 bytes with the leftmost point in the highest bit: row 2, column 10 is
    // byte 4 * 2 + 1 = 9, bit 0x20.
    for (int r = 0; r < kGrid; ++r)
      for (int c = 0; c < kGrid; ++c)
        if (g.point[size_t(r)][size_t(c)] == colour) layer.Bits[4 * r + c / 8] |= uint8_t(0x80 >> (c % 8));
    mark->append(reinterpret_cast<const char*>(&layer), sizeof layer);
  }
  return 1;
}

int AppendBmpToDraw(TDrawEdit* draw, const char* name) {
  if (!draw || !name) return 0;
  // At most 1023 bytes of the name are read, so a longer name is cut.
  const std::u16string path = AnsiToUtf16(std::string_view(name, strnlen(name, 1023)));
  const int64_t size = FileSizeOf(path);
  // The size query comes first so that a file that cannot be opened gets its own message, apart
  // from one that is too large or unusable.
  if (size < 0) return ErrorMessage(60006, name), 0;
  std::string bytes, mark;
  if (size > int64_t(kDrawPictureLimit) || !ReadWholeFile(path, &bytes, kDrawPictureLimit) ||
      !BmpToMultiMark(bytes, &mark))
    return ErrorMessage(60005, name), 0;
  return draw->AppendElement(143, mark.data());
}

int AppendVectorToDraw(HOBJ object, TVectorImageEdit* mark) {
  TObjectInfo* info = ObjectOf(object);
  if (!mark || !mark->Address() || !info) return 0;
  return info->AppendDraw(149, mark->Address());
}

}  // namespace kst
