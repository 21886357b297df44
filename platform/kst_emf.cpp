// Enhanced-metafile writer: records in the file's little-endian layout,
// logical coordinates as drawn, a header with the bounds and the frame.
#include <algorithm>
#include <cstring>

#include "platform/kst_file.h"
#include "platform/kst_gdi_internal.h"

namespace kst {

namespace {
// Low byte first whatever the host's byte order: 0x0102 is appended as 02 01 00 00.
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Set32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  // Overwrites four bytes that must already be there; Finish fills the reserved header this way.
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
constexpr size_t kHeaderSize = 108;
}  // namespace

EmfWriter::EmfWriter(int width, int height, int dpi) : width_(width), height_(height), dpi_(dpi) {
  // Reserves the header as zeros, since its bounds, size and record count are known only in
  // Finish. The header itself is the first record counted.
  bytes_.assign(kHeaderSize, 0);
  records_ = 1;
}

// Appends one record: type, size, then the body padded with zeros to a multiple of 4. The size
// field includes the 8 bytes of type and size, so a body of 10 bytes is padded to 12 and gives a
// size of 20.
void EmfWriter::Record(uint32_t type, const void* body, size_t bytes) {
  size_t padded = (bytes + 3) & ~size_t{3};
  Put32(bytes_, type);
  Put32(bytes_, static_cast<uint32_t>(8 + padded));
  const auto* p = static_cast<const uint8_t*>(body);
  if (bytes) bytes_.insert(bytes_.end(), p, p + bytes);
  bytes_.resize(bytes_.size() + (padded - bytes), 0);
  ++records_;
}

void EmfWriter::Bound(double x, double y) {
  // Clamped first because converting a double outside the int32_t range is undefined; the fraction
  // is then cut toward zero.
  int32_t xi = static_cast<int32_t>(std::clamp(x, -1e9, 1e9)), yi = static_cast<int32_t>(std::clamp(y, -1e9, 1e9));
  bl_ = std::min(bl_, xi);
  bt_ = std::min(bt_, yi);
  br_ = std::max(br_, xi);
  bb_ = std::max(bb_, yi);
}

// Creates and selects the new pen before deleting the previous one, so that the records do not
// delete an object that is still selected. SelectBrush and SelectFont keep the same order.
void EmfWriter::SelectPen(const PenObject* pen, HGDIOBJ) {
  uint32_t ih = NewHandle();
  std::vector<uint8_t> b;
  Put32(b, ih);
  // The short record has no room for dash lengths, so it serves only pens without their own
  // pattern and with bits 8 to 15 of the style clear.
  if (pen->user.empty() && !(pen->style & 0xFF00)) {
    Put32(b, pen->style & 0xF);
    Put32(b, static_cast<uint32_t>(pen->width));
    // The short record holds the width as a point, whose y half is written as 0.
    Put32(b, 0);
    Put32(b, pen->color);
    Record(kEmrCreatePen, b.data(), b.size());
  } else {
    Put32(b, 0);  // no bitmap
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, pen->style | (pen->Geometric() ? uint32_t{kPsGeometric} : 0u));
    Put32(b, static_cast<uint32_t>(pen->width));
    Put32(b, 0);  // solid brush
    Put32(b, pen->color);
    Put32(b, 0);
    // The count comes before the dash lengths, and is 0 for a pen without its own pattern.
    Put32(b, static_cast<uint32_t>(pen->user.size()));
    for (uint32_t e : pen->user) Put32(b, e);
    Record(kEmrExtCreatePen, b.data(), b.size());
  }
  Record1(kEmrSelectObject, ih);
  if (pen_) Record1(kEmrDeleteObject, pen_);
  pen_ = ih;
}

void EmfWriter::SelectBrush(const BrushObject* brush, HGDIOBJ) {
  uint32_t ih = NewHandle();
  uint32_t b[4] = {ih, brush->style, brush->color, 0};
  Record(kEmrCreateBrushIndirect, b, 16);
  Record1(kEmrSelectObject, ih);
  if (brush_) Record1(kEmrDeleteObject, brush_);
  brush_ = ih;
}

void EmfWriter::SelectFont(const FontObject* font) {
  uint32_t ih = NewHandle();
  // The body is the handle index followed by the LOGFONTW just as it lies in memory.
  std::vector<uint8_t> b(4 + sizeof(LOGFONTW));
  std::memcpy(b.data(), &ih, 4);
  std::memcpy(b.data() + 4, &font->log, sizeof(LOGFONTW));
  Record(kEmrExtCreateFontIndirectW, b.data(), b.size());
  Record1(kEmrSelectObject, ih);
  if (font_) Record1(kEmrDeleteObject, font_);
  font_ = ih;
}

// Bounds of the points, noted in the header's bounds and written to b.
void EmfWriter::PutBounds(std::vector<uint8_t>& b, const POINT* pts, size_t count) {
  // Starts inside out, so that the first point sets all four sides.
  int32_t l = INT32_MAX, t = INT32_MAX, r = INT32_MIN, bo = INT32_MIN;
  for (size_t i = 0; i < count; ++i) {
    l = std::min(l, pts[i].x), t = std::min(t, pts[i].y), r = std::max(r, pts[i].x), bo = std::max(bo, pts[i].y);
  }
  Bound(l, t);
  Bound(r, bo);
  for (int32_t v : {l, t, r, bo}) Put32(b, static_cast<uint32_t>(v));
}

void EmfWriter::Points(uint32_t type, const POINT* pts, int count) {
  std::vector<uint8_t> b;
  // The body is the bounds, the count and then 32-bit coordinate pairs, so type must be a record
  // of that layout.
  PutBounds(b, pts, static_cast<size_t>(count));
  Put32(b, static_cast<uint32_t>(count));
  for (int i = 0; i < count; ++i) {
    Put32(b, static_cast<uint32_t>(pts[i].x));
    Put32(b, static_cast<uint32_t>(pts[i].y));
  }
  Record(type, b.data(), b.size());
}

void EmfWriter::PolyPolygon(const POINT* pts, const int* counts, int parts) {
  std::vector<uint8_t> b;
  size_t total = 0;
  for (int i = 0; i < parts; ++i) total += static_cast<size_t>(counts[i]);
  // The points of all parts lie in pts one after another, and one box covers them. Two parts of 3
  // and 4 points write 2, 7, 3, 4 and then the 7 points.
  PutBounds(b, pts, total);
  Put32(b, static_cast<uint32_t>(parts));
  Put32(b, static_cast<uint32_t>(total));
  for (int i = 0; i < parts; ++i) Put32(b, static_cast<uint32_t>(counts[i]));
  for (size_t i = 0; i < total; ++i) {
    Put32(b, static_cast<uint32_t>(pts[i].x));
    Put32(b, static_cast<uint32_t>(pts[i].y));
  }
  Record(kEmrPolyPolygon, b.data(), b.size());
}

void EmfWriter::Box(uint32_t type, int l, int t, int r, int b) {
  // Bound takes the minimum and maximum of each corner it gets, so swapped corners give the same
  // bounds.
  Bound(l, t);
  Bound(r, b);
  int32_t v[4] = {l, t, r, b};
  Record(type, v, 16);
}

void EmfWriter::ArcRecord(uint32_t type, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  // Only the box counts toward the bounds; the start and end points give directions and may lie
  // far outside it.
  Bound(l, t);
  Bound(r, b);
  int32_t v[8] = {l, t, r, b, xs, ys, xe, ye};
  Record(type, v, 32);
}

void EmfWriter::Text(int x, int y, uint32_t options, const RECT* rect, const char16_t* text, int count, const int* dx) {
  std::vector<uint8_t> b;
  for (int i = 0; i < 4; ++i) Put32(b, 0xFFFFFFFFu);  // bounds not computed
  Put32(b, 1);                                        // compatible graphics mode
  float one = 1.0f;
  uint32_t f;
  std::memcpy(&f, &one, 4);
  Put32(b, f);
  Put32(b, f);
  // The text record: reference point, characters, options, rectangle, offsets.
  Put32(b, static_cast<uint32_t>(x));
  Put32(b, static_cast<uint32_t>(y));
  Put32(b, static_cast<uint32_t>(count));
  // Offsets count from the start of the record, while b starts after the 8 bytes that Record adds.
  // b holds 40 bytes here, and this offset, the options, the rectangle and the offset of the
  // advances take 28 more, so the characters start at 76.
  size_t stringAt = 8 + b.size() + 4 + 4 + 16 + 4;
  Put32(b, static_cast<uint32_t>(stringAt));
  Put32(b, options);
  if (rect)
    for (int32_t v : {rect->left, rect->top, rect->right, rect->bottom}) Put32(b, static_cast<uint32_t>(v));
  else
    for (int i = 0; i < 4; ++i) Put32(b, 0);
  // Two bytes a character, rounded up to 4: five characters take 10 bytes, padded to 12, so the
  // advances start at 88.
  size_t dxAt = stringAt + ((static_cast<size_t>(count) * 2 + 3) & ~size_t{3});
  Put32(b, static_cast<uint32_t>(dxAt));
  for (int i = 0; i < count; ++i) {
    b.push_back(static_cast<uint8_t>(text[i]));
    b.push_back(static_cast<uint8_t>(text[i] >> 8));
  }
  // Pads the characters up to the advances; the 8 is taken off because b lacks the record's type
  // and size.
  b.resize(dxAt - 8, 0);
  // Advances: given ones, or an even spread the reader may replace.
  for (int i = 0; i < count; ++i) Put32(b, static_cast<uint32_t>(dx ? dx[i] : 0));
  // The text is not measured here, so only its reference point widens the header's bounds.
  Bound(x, y);
  Record(kEmrExtTextOutW, b.data(), b.size());
}

void EmfWriter::Dib(int x, int y, int width, int height, const uint32_t* topRow, ptrdiff_t stepPixels) {
  // EMR_STRETCHDIBITS at the source's own size: the bitmap record that
  // metafile readers commonly draw.
  std::vector<uint8_t> b;
  Bound(x, y);
  Bound(x + width, y + height);
  for (int32_t v : {x, y, x + width, y + height}) Put32(b, static_cast<uint32_t>(v));
  // The bitmap header follows type and size (8 bytes), the bounds (16) and 14 words (56), so it
  // starts at 80 and the pixels 40 bytes later at 120.
  const uint32_t bmiAt = 8 + 16 + 4 * 14, bits = static_cast<uint32_t>(width) * height * 4;
  for (int32_t v : {x, y, 0, 0, width, height}) Put32(b, static_cast<uint32_t>(v));
  Put32(b, bmiAt);
  Put32(b, 40);
  Put32(b, bmiAt + 40);
  Put32(b, bits);
  Put32(b, 0);  // RGB colours
  Put32(b, kSrcCopy);
  Put32(b, static_cast<uint32_t>(width));
  Put32(b, static_cast<uint32_t>(height));
  BITMAPINFOHEADER h{40, width, height, 1, 32, 0, bits, 0, 0, 0, 0};
  const auto* hp = reinterpret_cast<const uint8_t*>(&h);
  b.insert(b.end(), hp, hp + 40);
  for (int j = height - 1; j >= 0; --j) {  // bottom-up rows
    // The step is signed, so a picture stored bottom row first works too, with topRow at its last
    // stored row.
    const uint32_t* row = topRow + stepPixels * j;
    for (int i = 0; i < width; ++i) Put32(b, row[i] & 0xFFFFFF);
  }
  Record(kEmrStretchDiBits, b.data(), b.size());
}

// Must be the last call, and made once: it appends the end record and then fills the header, whose
// size and record count are right only after that.
bool EmfWriter::Finish(const std::string& path) {
  // No palette entries, the offset where they would stand, and the record's own size again: 8 + 12
  // = 20.
  uint32_t eof[3] = {0, 16, 20};
  Record(kEmrEof, eof, 12);
  std::vector<uint8_t>& b = bytes_;
  // Bounds with left past right are empty and become zeros. Clamping to the picture can empty them
  // again, when everything was drawn outside it, so the test is repeated.
  if (bl_ > br_) bl_ = bt_ = br_ = bb_ = 0;
  bl_ = std::max(bl_, 0), bt_ = std::max(bt_, 0), br_ = std::min(br_, width_ - 1), bb_ = std::min(bb_, height_ - 1);
  if (bl_ > br_ || bt_ > bb_) bl_ = bt_ = br_ = bb_ = 0;
  size_t at = 0;
  // Fills the header in file order, four bytes a call; the 27 calls below make up exactly
  // kHeaderSize, so a field added or dropped shifts all that follow.
  auto put = [&](uint32_t v) {
    Set32(b, at, v);
    at += 4;
  };
  put(kEmrHeader);
  put(kHeaderSize);
  for (int32_t v : {bl_, bt_, br_, bb_}) put(static_cast<uint32_t>(v));
  // Frame in hundredths of a millimetre.
  put(0);
  put(0);
  // Multiplied in 64 bits so that wide pictures do not overflow; 96 pixels at 96 dpi give 2540,
  // one inch.
  put(static_cast<uint32_t>(static_cast<int64_t>(width_) * 2540 / dpi_));
  put(static_cast<uint32_t>(static_cast<int64_t>(height_) * 2540 / dpi_));
  put(0x464D4520);  // " EMF"
  put(0x10000);
  put(static_cast<uint32_t>(b.size()));
  put(records_);
  put(nextHandle_ & 0xFFFF);  // handles (16 bits) and a reserved word
  put(0);                     // no description
  put(0);
  put(0);  // palette entries
  put(static_cast<uint32_t>(width_));
  put(static_cast<uint32_t>(height_));
  // The device size in millimetres, with 25.4 / dpi kept in integers: 960 pixels at 96 dpi give
  // 254. The last two fields repeat it in micrometres, 254000.
  put(static_cast<uint32_t>(static_cast<int64_t>(width_) * 254 / (dpi_ * 10)));
  put(static_cast<uint32_t>(static_cast<int64_t>(height_) * 254 / (dpi_ * 10)));
  put(0);  // no pixel format
  put(0);
  put(0);  // no OpenGL
  put(static_cast<uint32_t>(static_cast<int64_t>(width_) * 25400 / dpi_));
  put(static_cast<uint32_t>(static_cast<int64_t>(height_) * 25400 / dpi_));
  // Written to a unique temporary file beside the target, flushed and
  // renamed over it; on any failure the temporary file is removed and the
  // old file stays as it was.
  return RewriteFile(FromNativePath(path), b.data(), b.size());
}

}  // namespace kst
