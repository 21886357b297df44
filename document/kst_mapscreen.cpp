/*
 * Keeps off-screen 32-bit pictures of a map in a table of slots reached by handles. Each slot has
 * a map layer, filled by the document's painting, and an objects layer that is made on first need
 * as a copy of the map layer. Lines, text and bitmaps of the caller go onto the objects layer;
 * ClearObjects wipes them by copying map pixels back, and PaintScreen shows the objects layer when
 * there is one, else the map. The slot's x and y hold the picture position of the layers' top left
 * corner; DrawMap and Scroll set them, and drawing signs and redrawing under an object rely on
 * them. The slots hold plain handles, which CloseScreen releases.
 */
#include "document/kst_mapscreen.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "classifier/kst_rsc_format.h"
#include "classifier/kst_rsc_sign_size.h"
#include "classifier/kst_rsc_signs.h"
#include "document/kst_kestrum.h"
#include "foundation/kst_catalogue.h"
#include "objects/kst_objinfo.h"
#include "platform/kst_guard.h"
#include "render/kst_line_signs.h"

namespace kst {

namespace {

// Two of the size bits that PaintUserObject masks off the mode, leaving kCopyPen as the raster
// operation. The 0x2000000 bit also keeps signs drawn from here from growing above natural size.
constexpr uint32_t kFlagBits = 0x06000000u;
constexpr int kCopyPen = 13;

// Makes a 32-bit bitmap and gives the address of its top row. The positive height stores rows from
// the bottom up, so the top row is the last in memory: for 100 by 50 pixels it starts 400 * 49 =
// 19600 bytes in.
HBITMAP Section(HDC dc, int width, int height, uint8_t** top) {
  BITMAPINFO bi{};
  bi.bmiHeader = BITMAPINFOHEADER{40, width, height, 1, 32, 0, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  const HBITMAP bitmap = CreateDIBSection(dc, &bi, &bits);
  if (!bitmap || !bits) {
    if (bitmap) DeleteObject(bitmap);
    return 0;
  }
  *top = static_cast<uint8_t*>(bits) + static_cast<ptrdiff_t>(width) * 4 * (height - 1);
  return bitmap;
}

// Row y (from the top) of a layer.
uint8_t* Row(uint8_t* top, const MAPSCREEN& s, int y) { return top - static_cast<ptrdiff_t>(y) * s.rowSize; }

// Moves a layer's pixels by (-dx, -dy) in place.
void Shift(uint8_t* top, const MAPSCREEN& s, int dx, int dy) {
  // With a width of 100 and dx 10, the 90 columns from 10 to 99 move to 0 to 89. The strip
  // uncovered at the edge keeps its old pixels until it is drawn anew.
  const int columns = s.width - std::abs(dx), rows = s.height - std::abs(dy);
  if (columns <= 0 || rows <= 0) return;
  const int fromX = dx > 0 ? dx : 0, toX = dx > 0 ? 0 : -dx;
  const int fromY = dy > 0 ? dy : 0, toY = dy > 0 ? 0 : -dy;
  for (int i = 0; i < rows; ++i) {
    // Rows moving up are copied from the top and rows moving down from the bottom, so that no
    // source row is overwritten before it is read.
    const int r = dy >= 0 ? i : rows - 1 - i;
    // With dy 0 source and target lie in the same row and may overlap, which memcpy does not
    // allow.
    std::memmove(Row(top, s, toY + r) + 4 * toX, Row(top, s, fromY + r) + 4 * fromX, size_t(columns) * 4);
  }
}

}  // namespace

TMapScreen::TMapScreen() {
  // The drawing layer's tables are made first, so they outlive this one.
  IsDC(0);
}

TMapScreen::~TMapScreen() {
  for (MAPSCREEN& s : slots_) CloseScreen(s);
}

TMapScreen& TMapScreen::Instance() {
  static TMapScreen table;
  return table;
}

// The low 8 bits of the handle choose the slot. A set mapBitmap is the mark of a slot in use, here
// as in Open and CloseScreen.
MAPSCREEN* TMapScreen::Find(intptr_t handle) {
  MAPSCREEN& s = slots_[handle & 0xFF];
  return s.mapBitmap ? &s : nullptr;
}

// Makes both contexts but only the map's bitmap; the objects bitmap waits for OpenSecondScreen.
// The slot is overwritten without releasing anything, so it must be empty on entry. A failure at
// any step frees what was made before it and leaves the slot empty.
int TMapScreen::OpenFirstScreen(MAPSCREEN& s, int width, int height) {
  s = MAPSCREEN{};
  s.objectsDC = CreateCompatibleDC(0);
  if (!s.objectsDC) {
    ErrorMessage(kErrorMemory, "HDC-SCREEN");
    return 0;
  }
  s.mapDC = CreateCompatibleDC(0);
  if (!s.mapDC) {
    ErrorMessage(kErrorMemory, "HDC-MAPSCREEN");
    DeleteDC(s.objectsDC);
    s = MAPSCREEN{};
    return 0;
  }
  s.mapBitmap = Section(s.mapDC, width, height, &s.mapRow);
  if (!s.mapBitmap) {
    ErrorMessage(kErrorMemory, "MAP-SECTION");
    DeleteDC(s.mapDC);
    DeleteDC(s.objectsDC);
    s = MAPSCREEN{};
    return 0;
  }
  s.mapOld = SelectObject(s.mapDC, s.mapBitmap);
  // Pixels of 4 bytes need no row padding, so the row length is just the width times 4.
  s.width = width, s.height = height, s.rowSize = width * 4;
  return 1;
}

void TMapScreen::CloseScreen(MAPSCREEN& s) {
  if (!s.mapBitmap) return;
  // The contexts go before the bitmaps, because GDI does not delete a bitmap while it is selected
  // into a context.
  if (s.objectsDC) DeleteDC(s.objectsDC);
  if (s.mapDC) DeleteDC(s.mapDC);
  if (s.objectsBitmap) DeleteObject(s.objectsBitmap);
  DeleteObject(s.mapBitmap);
  s = MAPSCREEN{};
}

intptr_t TMapScreen::Open(int width, int height, HWND window) {
  if (width < 1 || width > kMaxWidth || height < 1 || height > kMaxHeight || count_ >= kSlots) return 0;
  int slot = 0;
  // With nothing open slot 0 is taken at once; otherwise the first free slot is searched for.
  if (count_ > 0)
    while (slot < kSlots && slots_[slot].mapBitmap) ++slot;
  if (slot >= kSlots) return 0;
  if (!OpenFirstScreen(slots_[slot], width, height)) return 0;
  ++count_;
  slots_[slot].window = window;
  // The slot number sits in the low byte, where Find takes it back out.
  return slot | kHandleBase;
}

void TMapScreen::Close(intptr_t handle) {
  MAPSCREEN* s = Find(handle);
  // A handle already closed finds nothing, so closing twice does not lower the count twice.
  if (!s) return;
  CloseScreen(*s);
  --count_;
}

// Calling it again is harmless: an existing objects layer is kept with its drawing and 1 is
// returned.
int TMapScreen::OpenSecondScreen(MAPSCREEN& s) {
  if (!s.mapBitmap) return 0;
  if (s.objectsBitmap) return 1;
  if (!s.objectsDC) {
    ErrorMessage(kErrorMemory, "HDC-SCREEN");
    return 0;
  }
  s.objectsBitmap = Section(s.objectsDC, s.width, s.height, &s.objectsRow);
  if (!s.objectsBitmap) {
    ErrorMessage(kErrorMemory, "MAP-SECTION");
    return 0;
  }
  s.objectsOld = SelectObject(s.objectsDC, s.objectsBitmap);
  // The block begins at the bottom row, height - 1 rows below the top row's address. Both layers
  // have the same size and row length, so one copy takes the whole picture.
  std::memcpy(s.objectsRow - static_cast<ptrdiff_t>(s.rowSize) * (s.height - 1),
              s.mapRow - static_cast<ptrdiff_t>(s.rowSize) * (s.height - 1), size_t(s.rowSize) * s.height);
  return 1;
}

int TMapScreen::ChangeSize(MAPSCREEN& s, int drop, int width, int height) {
  if (!s.mapBitmap || (width == s.width && height == s.height)) return 0;
  if (width < 1 || width > kMaxWidth || height < 1 || height > kMaxHeight) return 0;
  // The new layers are completed before the old ones are touched, so a failure leaves the slot as
  // it was. An unchanged size also gives 0.
  MAPSCREEN fresh;
  if (!OpenFirstScreen(fresh, width, height)) return 0;
  if (s.objectsBitmap && !OpenSecondScreen(fresh)) {
    CloseScreen(fresh);
    return 0;
  }
  if (!drop) {
    // Keeps the part common to both sizes, aligned at the top left: going from 800 by 600 to 1000
    // by 500 copies 800 columns and 500 rows.
    const int columns = std::min(width, s.width), rows = std::min(height, s.height);
    for (int y = 0; y < rows; ++y) {
      std::memcpy(Row(fresh.mapRow, fresh, y), Row(s.mapRow, s, y), size_t(columns) * 4);
      if (s.objectsRow) std::memcpy(Row(fresh.objectsRow, fresh, y), Row(s.objectsRow, s, y), size_t(columns) * 4);
    }
  }
  // The old handles must be released before the assignment overwrites them; the slot then owns
  // those of fresh, which is not closed.
  CloseScreen(s);
  s = fresh;
  return 1;
}

int TMapScreen::Scroll(MAPSCREEN& s, int dx, int dy, int mapOnly) {
  if (!s.mapBitmap) return 0;
  s.x += dx, s.y += dy;
  // The position has already moved, but a shift larger than the layer leaves no pixel to keep, so
  // 0 is returned with the layers unchanged. The 64-bit values keep abs defined for the smallest
  // int.
  if (std::abs(int64_t(dx)) > s.width || std::abs(int64_t(dy)) > s.height) return 0;
  Shift(s.mapRow, s, dx, dy);
  if (!mapOnly && s.objectsRow) Shift(s.objectsRow, s, dx, dy);
  return 1;
}

int TMapScreen::DrawMap(MAPSCREEN& s, TKestrum* doc, const RECT* rect, POINT* offset, int mapOnly) {
  if (!s.mapBitmap || !rect) return 0;
  RECT place = *rect;
  POINT shift{0, 0};
  if (offset) {
    // Negative offsets are raised to 0, and the caller sees the corrected values.
    offset->x = std::max(offset->x, 0);
    offset->y = std::max(offset->y, 0);
    shift = *offset;
  }
  // The corner of the layer in the picture: a place starting at 500 and drawn 20 columns into the
  // layer puts the corner at 480.
  s.x = place.left - shift.x, s.y = place.top - shift.y;
  if (!doc) return 0;
  TPaintControl& paint = doc->GetPaintControl();
  if (paint.GetVisualType() > 2) {
    // These visual types paint straight into the layer's context, so the offset is applied by
    // moving the viewport origin, which is reset for later drawing.
    if (offset) SetViewportOrgEx(s.mapDC, shift.x, shift.y, nullptr);
    doc->Paint95(s.mapDC, 1, place, 0);
    SetViewportOrgEx(s.mapDC, 0, 0, nullptr);
    return 1;
  }
  // With no context given the picture is made in the paint control's DIB, and the rows are copied
  // from there.
  doc->Paint95(0, 1, place, 0);
  TDibMemory& dib = paint.Dib();
  if (!dib.TopRow()) return 0;
  // The copy is held to the place, the DIB and what is left of the layer: a place 100 wide drawn
  // at column 750 of an 800 wide layer copies 50 columns.
  const int64_t columns = std::min<int64_t>({int64_t(place.right) - place.left, dib.RowBytes() / 4,
                                             int64_t(s.width) - shift.x});
  const int64_t rows = std::min<int64_t>({int64_t(place.bottom) - place.top, dib.Height(), int64_t(s.height) - shift.y});
  if (columns <= 0 || rows <= 0) return 0;
  for (int64_t y = 0; y < rows; ++y) {
    // The DIB is walked like the layers, from its top row towards lower addresses.
    const uint8_t* src = dib.TopRow() - y * dib.RowBytes();
    std::memcpy(Row(s.mapRow, s, static_cast<int>(shift.y + y)) + 4 * shift.x, src, size_t(columns) * 4);
    if (s.objectsRow && !mapOnly)
      std::memcpy(Row(s.objectsRow, s, static_cast<int>(shift.y + y)) + 4 * shift.x, src, size_t(columns) * 4);
  }
  return 1;
}

namespace {

// The widest line the object draws, in micrometres: its own graphic
// description, else its kind's sign in the classifier.
uint32_t ObjectLineWidth(TObjectInfo& info) {
  if (const IMGDRAW* own = info.Draw().Address()) return SignLineWidth(147, own, info.Draw().Length());
  TMapRsc* rsc = info.Resource();
  const char* record = rsc && info.Code() ? rscGetTabPar(rsc, info.Code()) : nullptr;
  if (!record) return 0;
  TABPAR head;
  // Copied out because the record is a plain byte address that need not be aligned for the
  // structure.
  std::memcpy(&head, record, sizeof head);
  // The record's length counts its head, so a length no greater than the head means there are no
  // sign parameters and no width.
  if (head.Length <= sizeof head) return 0;
  return SignLineWidth(head.Number, record + sizeof head, head.Length - sizeof head);
}

}  // namespace

int TMapScreen::ReDrawMapUnderObject(MAPSCREEN& s, TKestrum* doc, TObjectInfo* info, int mapOnly) {
  if (!s.mapBitmap) return 0;
  if (!info) {
    // Without an object the whole layer is redrawn at its present position.
    RECT all{s.x, s.y, s.x + s.width, s.y + s.height};
    return DrawMap(s, doc, &all, nullptr, mapOnly);
  }
  DFRAME frame{};
  if (!doc || !info->ViewObjectFramePlane(&frame, 0)) return 0;
  TPaintControl& paint = doc->GetPaintControl();
  // Two opposite corners, converted in place. Which one ends up left or upper does not matter, as
  // min and max sort them below.
  double x1 = frame.X2, y1 = frame.Y1, x2 = frame.X1, y2 = frame.Y2;
  paint.Plane2Picture(x1, y1);
  paint.Plane2Picture(x2, y2);
  // A line is drawn wider than its metric: a horizontal or vertical one has
  // an empty frame. The frame grows by the line's width on every side.
  const double widen = std::max(1, ScreenThickness(ObjectLineWidth(*info), 1.0f));
  const double left = std::min(x1, x2) - widen, right = std::max(x1, x2) + widen;
  const double top = std::min(y1, y2) - widen, bottom = std::max(y1, y2) + widen;
  // Cuts the widened frame to the part of the picture the layer covers; with nothing in common the
  // method returns 0 without painting.
  const double l = std::max<double>(left, s.x), t = std::max<double>(top, s.y);
  const double r = std::min<double>(right, double(s.x) + s.width), b = std::min<double>(bottom, double(s.y) + s.height);
  if (l >= double(s.x) + s.width || t >= double(s.y) + s.height || r <= l || b <= t) return 0;
  // Rounds outwards so that partly covered pixels are included: 10.7 to 20.2 becomes 10 to 21.
  RECT clipped{static_cast<int32_t>(l), static_cast<int32_t>(t), static_cast<int32_t>(std::ceil(r)),
               static_cast<int32_t>(std::ceil(b))};
  // For a layer at 480 and a clipped left edge of 500 the offset is 20, so the repainted piece
  // lands on the same columns it came from.
  POINT offset{clipped.left - s.x, clipped.top - s.y};
  const int32_t x = s.x, y = s.y;
  const int result = DrawMap(s, doc, &clipped, &offset, mapOnly);
  s.x = x, s.y = y;
  return result;
}

int TMapScreen::PaintScreen(MAPSCREEN& s, HDC dc, RECT* area, const POINT* offset) {
  if (!s.mapBitmap || !dc) return 0;
  RECT a = area ? *area : RECT{0, 0, s.width, s.height};
  const HDC source = s.objectsRow ? s.objectsDC : s.mapDC;
  // The area's right and bottom serve as width and height, not as edges: {10, 20, 300, 200} copies
  // 300 by 200 pixels from 10, 20.
  int tx = a.left, ty = a.top, sx = a.left, sy = a.top, w = a.right, h = a.bottom;
  if (s.objectsRow && offset) {
    // An offset of 30 moves the target right by 30, and one of -30 starts the source 30 further
    // right; either way a width of 300 shrinks to 270. Offsets count only when there is an objects
    // layer.
    if (offset->x >= 0) tx = a.left + offset->x, w = a.right - offset->x;
    else sx = a.left - offset->x, w = a.right + offset->x;
    if (offset->y >= 0) ty = a.top + offset->y, h = a.bottom - offset->y;
    else sy = a.top - offset->y, h = a.bottom + offset->y;
    // Tells the caller which piece was painted, again as left, top, width and height.
    if (area) *area = RECT{tx, ty, w, h};
  }
  if (w > 0 && h > 0) BitBlt(dc, tx, ty, w, h, source, sx, sy, kSrcCopy);
  return 1;
}

// Rebuilds the objects layer as the map moved by the offset, replacing whatever was drawn on it.
// The objects layer must already exist. With an x offset of 10, columns 0 to 9 turn white and
// column 10 shows map column 0.
int TMapScreen::DrawMapOffset(MAPSCREEN& s, const POINT* offset) {
  if (!s.mapBitmap || !offset || !s.mapRow || !s.objectsRow) return 0;
  for (int y = 0; y < s.height; ++y) {
    uint8_t* dst = Row(s.objectsRow, s, y);
    const int from = y - offset->y;
    if (from < 0 || from >= s.height) {
      std::memset(dst, 0xFF, size_t(s.rowSize));
      continue;
    }
    const uint8_t* src = Row(s.mapRow, s, from);
    for (int x = 0; x < s.width; ++x) {
      const int fx = x - offset->x;
      if (fx < 0 || fx >= s.width) std::memset(dst + 4 * x, 0xFF, 4);
      else std::memcpy(dst + 4 * x, src + 4 * fx, 4);
    }
  }
  return 1;
}

// Here the rectangle's right and bottom are edges, one past the last pixel, unlike the area of
// PaintScreen. Without a rectangle the whole layer is wiped.
void TMapScreen::ClearObjects(MAPSCREEN& s, const RECT* rect) {
  if (!s.mapBitmap || !s.objectsRow) return;
  int left = 0, top = 0, right = s.width, bottom = s.height;
  if (rect) {
    if (rect->right < 1 || rect->bottom < 1 || rect->left >= rect->right || rect->top >= rect->bottom) return;
    left = std::max(rect->left, 0), top = std::max(rect->top, 0);
    right = std::min(rect->right, s.width), bottom = std::min(rect->bottom, s.height);
  }
  // A rectangle wholly to the right of or below the layer ends up empty after the clipping, and
  // the copy size must not go negative.
  if (left >= right || top >= bottom) return;
  for (int y = top; y < bottom; ++y)
    std::memcpy(Row(s.objectsRow, s, y) + 4 * left, Row(s.mapRow, s, y) + 4 * left, size_t(right - left) * 4);
}

// The place is given in picture coordinates, so points land correctly only while s.x and s.y match
// the drawn map. Callers open the objects layer first, since objectsDC has no bitmap of its own
// until then.
int TMapScreen::PaintOnObjects(MAPSCREEN& s, TKestrum& doc, PAINTPARM& parm, POLYDATAEX& data) {
  RECT place{s.x, s.y, s.x + s.width, s.y + s.height};
  return doc.TMapPaint::PaintUserObject(s.objectsDC, place, &parm, &data, nullptr, doc.GetPaintControl());
}

namespace {

// One part of the caller's points, its frame the smallest rectangle
// holding them.
POLYDATAEX OnePart(std::vector<DRAWPOINT>& points, int32_t& count) {
  // The result points into the caller's vector and count, so both must outlive the painting. At
  // least one point is required, as the frame starts from the first.
  POLYDATAEX data{};
  data.Points = points.data();
  data.PolyCounts = &count;
  data.Count = 1;
  data.Height = -111111.0f;
  FRAME f{points[0].X, points[0].Y, points[0].X, points[0].Y};
  for (const DRAWPOINT& p : points)
    f.X1 = std::min(f.X1, p.X), f.Y1 = std::min(f.Y1, p.Y), f.X2 = std::max(f.X2, p.X), f.Y2 = std::max(f.Y2, p.Y);
  data.Border = f;
  return data;
}

}  // namespace

int TMapScreen::DrawGraphics(MAPSCREEN& s, TKestrum* doc, const DRAWPOINT* points, int count, int sign,
                             const char* parameters) {
  // OpenSecondScreen is tested last, so wrong arguments do not create an objects layer.
  if (!doc || !points || count <= 0 || count > 1000000 || !s.mapBitmap || !OpenSecondScreen(s)) return 0;
  IMGLINE line{0, 250};
  // A sign number outside 127 to 255 falls back to 128, and missing parameters to the default line
  // above.
  PAINTPARM parm{sign >= 127 && sign <= 255 ? sign : 128, int32_t(kFlagBits | kCopyPen),
                 parameters ? const_cast<char*>(parameters) : reinterpret_cast<char*>(&line)};
  // The description takes points it may write to, so the caller's constant ones are copied.
  std::vector<DRAWPOINT> copy(points, points + count);
  int32_t n = count;
  POLYDATAEX data = OnePart(copy, n);
  return PaintOnObjects(s, *doc, parm, data);
}

int TMapScreen::DrawText(MAPSCREEN& s, TKestrum* doc, const DRAWPOINT* points, int count, const char* text,
                         int height, COLORREF colour, int eighth) {
  if (!text || !doc || !points || count <= 0 || count > 1000000 || !s.mapBitmap || !OpenSecondScreen(s)) return 0;
  // The text sign's parameters are laid out by byte position: colour at 0, height at 12, weight at
  // 16 and the caller's last argument at 20.
  uint8_t record[32] = {};
  auto put32 = [&](int at, uint32_t v) { std::memcpy(record + at, &v, 4); };
  put32(0, colour);
  put32(4, 0xFFFFFFFFu);
  put32(8, 0xFFFFFFFFu);
  put32(12, static_cast<uint32_t>(height));
  // A negative value asks for the default of 24.
  const int16_t weight = 400, e = static_cast<int16_t>(eighth < 0 ? 24 : eighth);
  std::memcpy(record + 16, &weight, 2);
  std::memcpy(record + 20, &e, 2);
  record[30] = 1;
  PAINTPARM parm{142, int32_t(kFlagBits | kCopyPen), reinterpret_cast<char*>(record)};
  std::vector<DRAWPOINT> copy(points, points + count);
  int32_t n = count;
  POLYDATAEX data = OnePart(copy, n);
  // Takes at most 256 bytes, and stops earlier at the terminator; the copy is writable and
  // terminated again.
  std::string label(text, strnlen(text, 256));
  char* texts[1] = {label.data()};
  data.Texts = texts;
  return PaintOnObjects(s, *doc, parm, data);
}

int TMapScreen::DrawBitmap(MAPSCREEN& s, TKestrum* doc, const DRAWPOINT* centre, const uint8_t* image,
                           uint32_t transparent) {
  if (!doc || !centre || !image || image[0] != 'B' || image[1] != 'M') return 0;
  BITMAPFILEHEADER fh;
  BITMAPINFOHEADER ih;
  // The headers are copied out, as the image is a byte buffer with no promised alignment.
  std::memcpy(&fh, image, sizeof fh);
  const uint32_t fileSize = fh.bfSize;
  if (fileSize < 14 + 40 || fileSize < fh.bfOffBits) return 0;
  std::memcpy(&ih, image + 14, sizeof ih);
  // Takes only uncompressed images stored from the bottom up, which is what a positive height
  // means. The size limits also keep the products below well inside 64 bits.
  if (ih.biHeight <= 0 || ih.biWidth <= 0 || ih.biWidth > 65536 || ih.biHeight > 65536 || ih.biSize < 40 ||
      ih.biCompression != 0)
    return 0;
  if (!s.mapBitmap || !OpenSecondScreen(s)) return 0;
  const int bits = ih.biBitCount;
  // Rows are padded to 4 bytes; the pixels must lie within the stated
  // file size.
  const int64_t row = ((int64_t(ih.biWidth) * bits + 31) / 32) * 4;
  // A 24-bit row 10 pixels wide has 240 bits, which the rounding makes 32 bytes. The subtraction
  // cannot go negative, since the pixel offset was checked against the file size above.
  if (bits == 0 || row * ih.biHeight > int64_t(fileSize) - fh.bfOffBits) return 0;
  const int left = centre->X - ih.biWidth / 2, top = centre->Y - ih.biHeight / 2;
  // Images of 24 and 32 bits are handed to GDI whole; the transparent colour applies to 8-bit
  // images only. The result is then the number of rows set, not 1.
  if (bits != 8) {
    if (bits != 24 && bits != 32) return 0;
    std::vector<uint8_t> info(40);
    std::memcpy(info.data(), &ih, 40);
    // Only the first 40 bytes are kept, so a longer header must state the shorter size.
    reinterpret_cast<BITMAPINFOHEADER*>(info.data())->biSize = 40;
    return SetDIBitsToDevice(s.objectsDC, left, top, ih.biWidth, ih.biHeight, 0, 0, 0, ih.biHeight,
                             image + fh.bfOffBits, reinterpret_cast<const BITMAPINFO*>(info.data()));
  }
  // A count of 0 in the header means the full table of 256 colours.
  const uint32_t colours = ih.biClrUsed ? std::min<uint32_t>(ih.biClrUsed, 256) : 256;
  const int64_t tableAt = 14 + int64_t(ih.biSize);
  // The table follows the header, whatever its length, and has to end before the pixels begin.
  if (tableAt + int64_t(colours) * 4 > fh.bfOffBits) return 0;
  const uint8_t* table = image + tableAt;
  // Cuts the image to the layer, so the loops below need no checks on the target; a picture wholly
  // outside gives 0.
  const int x0 = std::max(left, 0), y0 = std::max(top, 0);
  const int x1 = std::min<int64_t>(int64_t(left) + ih.biWidth, s.width), y1 = std::min<int64_t>(int64_t(top) + ih.biHeight, s.height);
  if (x0 >= x1 || y0 >= y1) return 0;
  for (int y = y0; y < y1; ++y) {
    // Rows are stored from the bottom, so the top row of an image 10 high is row 9 in the file.
    const uint8_t* src = image + fh.bfOffBits + (int64_t(ih.biHeight) - 1 - (y - top)) * row;
    uint8_t* dst = Row(s.objectsRow, s, y);
    for (int x = x0; x < x1; ++x) {
      const uint8_t index = src[x - left];
      // An index past the table leaves the layer's pixel as it is.
      if (index >= colours) continue;
      uint32_t c;
      std::memcpy(&c, table + 4 * index, 4);
      // All four bytes are compared, in table order: blue lowest, then green, red and the reserved
      // byte. The layer's pixels have the same order, so the entry is copied as it stands.
      if (c == transparent) continue;
      std::memcpy(dst + 4 * x, &c, 4);
    }
  }
  return 1;
}

}  // namespace kst
