/*
 * Paints a rectangle of a map document, or copies one from a device context, and stores it as an
 * uncompressed bitmap file or a GDI bitmap. The file writers share one course: Create opens the
 * file and fixes both headers in the members, the pixels go in at the pixel offset, the final
 * headers and any colour table follow, and Close keeps or deletes the result. Because the headers,
 * the palette and the open handle live in the object, a new Create discards a file still open. The
 * two screen-sized painters hold the view lock while they paint and read the shared DIB, whereas
 * the strip painter has its own buffer and is not bound to the screen size.
 */
#include "document/kst_mapbmp.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "document/kst_kestrum.h"
#include "document/kst_mappaint_scope.h"
#include "platform/kst_file.h"
#include "render/kst_dib_memory.h"
#include "render/kst_picture_palette.h"

namespace kst {

namespace {

constexpr uint32_t kFileHeaderSize = 14, kInfoHeaderSize = 40;
constexpr int64_t kStripBytes = 0x400000;

// Adding 7 and clearing the low three bits gives the next multiple of 8: 13 becomes 20, then 16,
// while 16 becomes 23 and falls back to 16.
int RoundUp8(int64_t width) { return static_cast<int>((width + 7) & ~int64_t{7}); }

// The painted piece of a rectangle: its width rounded up to 8 pixels, both
// sides at most the screen size and the DIB's; false when empty.
bool PieceOf(const RECT& rect, const TDibMemory& dib, RECT* piece) {
  // The sides are taken in 64 bits because right minus left of two extreme 32-bit coordinates
  // would overflow.
  const int64_t w = int64_t(rect.right) - rect.left, h = int64_t(rect.bottom) - rect.top;
  if (w <= 0 || h <= 0) return false;
  // Rounding comes before the caps, so 1001 pixels become 1008, but a width cut to the screen or
  // the DIB need not be a multiple of 8. The DIB holds 4 bytes per pixel, hence the division of
  // its row size. The piece may reach up to 7 pixels past the right edge asked for.
  const int64_t width = std::min<int64_t>({RoundUp8(std::min<int64_t>(w, 65536)), ScreenWidth, dib.RowBytes() / 4});
  const int64_t height = std::min<int64_t>({h, ScreenHeight, dib.Height()});
  if (width <= 0 || height <= 0 || rect.left + width > INT32_MAX || rect.top + height > INT32_MAX) return false;
  *piece = RECT{rect.left, rect.top, static_cast<int32_t>(rect.left + width), static_cast<int32_t>(rect.top + height)};
  return true;
}

// Paints the piece into the paint context's DIB by the mode, the node view
// off and the visual type `visual` meanwhile.
void PaintPiece(TKestrum& doc, RECT& piece, int mode, TMapSelect* select, COLORREF colour, TObjectInfo* info,
                int visual, int objectSelect) {
  TPaintControl& paint = doc.GetPaintControl();
  // The node view and visual type belong to the document's shared paint context, so both are saved
  // here and put back after painting; otherwise later screen painting would keep the export
  // settings.
  const int node = paint.GetNodeView();
  paint.SetNodeView(0);
  const int previous = paint.SetVisualType(visual);
  switch (mode) {
    case TMapBmp::kDocumentAndSelect: doc.Paint95AndSelect(0, 1, piece, select, colour, 0); break;
    case TMapBmp::kObject: doc.PaintObject(0, 1, piece, info, 0, paint); break;
    case TMapBmp::kDocumentAndObject: doc.PaintDib(0, 1, piece, info, objectSelect, colour, nullptr, paint); break;
    // Mode 0 and any unknown mode land here. The qualified call runs TMapPaint's own Paint, even
    // if a derived class overrides it.
    default: doc.TMapPaint::Paint(0, 1, piece, paint); break;
  }
  paint.SetVisualType(previous);
  paint.SetNodeView(node);
}

// Picture row y of the paint context's DIB.
const uint8_t* DibRow(const TDibMemory& dib, int y) { return dib.TopRow() - static_cast<ptrdiff_t>(y) * dib.RowBytes(); }

}  // namespace

TMapBmp::~TMapBmp() { Close(false); }

// Clearing the handle makes a second call harmless, so the destructor can run after any earlier
// Close. The name is still needed after closing, since the deletion goes by it.
void TMapBmp::Close(bool keep) {
  if (!file_) return;
  CloseFile(file_);
  file_ = 0;
  if (!keep) DeleteFile(name_);
}

// Bits are rounded up to bytes, then bytes to a multiple of 4: 10 pixels at 8 bits take 10 bytes,
// stored as 12.
int64_t TMapBmp::RowSize() const {
  return ((int64_t(infoHeader_.biWidth) * infoHeader_.biBitCount + 7) / 8 + 3) & ~int64_t{3};
}

int TMapBmp::Create(const char16_t* name, int width, int height, int bits) {
  if (!name || !*name || width <= 0 || height <= 0 || bits <= 0 || bits > 32) return 0;
  const int64_t row = ((int64_t(width) * bits + 7) / 8 + 3) & ~int64_t{3};
  // A colour table has 4 bytes for each of 2^bits entries, 1024 bytes at 8 bits; deeper images
  // have none.
  const int64_t colours = bits <= 8 ? int64_t{4} << bits : 0;
  // The whole file must fit the 32-bit size field. At 32 bits and 65536 pixels a row takes 262144
  // bytes, so 16383 rows pass and 16384 are refused. Refusals up to this point leave a file
  // already open untouched.
  if (row * height > int64_t{0xFFFFFFFF} - kFileHeaderSize - kInfoHeaderSize - colours) return 0;
  Close(false);
  name_ = name;
  file_ = OpenFile(name_, kAccessReadWrite, kShareReadWrite, kCreateAlways);
  if (!file_) return 0;
  // The pixels start at 14 + 40 = 54 without a colour table and at 54 + 1024 = 1078 for 8 bits.
  const uint32_t offset = kFileHeaderSize + kInfoHeaderSize + static_cast<uint32_t>(colours);
  // The size field holds the pixel offset for now; the real length replaces it once the pixels are
  // written.
  fileHeader_ = BITMAPFILEHEADER{0x4D42, offset, 0, 0, offset};
  infoHeader_ = BITMAPINFOHEADER{kInfoHeaderSize, width, height, 1, static_cast<uint16_t>(bits), 0,
                                 static_cast<uint32_t>(row * height), 0, 0, 0, 0};
  size_t done = 0;
  if (!WriteFileAt(file_, 0, &fileHeader_, kFileHeaderSize, &done) || done != kFileHeaderSize) {
    Close(false);
    return 0;
  }
  return 1;
}

// A failure here leaves the file open, and the caller decides its fate through Close. A count
// below the image size is accepted.
int TMapBmp::WriteImageToFile(const void* pixels, int64_t count) {
  if (!pixels || count <= 0 || count > int64_t{infoHeader_.biSizeImage} || !file_) return 0;
  size_t done = 0;
  // Pixels go first, beyond the room left for the headers and colour table, so the length read
  // next already covers the complete file.
  if (!WriteFileAt(file_, fileHeader_.bfOffBits, pixels, static_cast<size_t>(count), &done) ||
      done != static_cast<size_t>(count))
    return 0;
  const int64_t length = FileSize(file_);
  fileHeader_.bfSize = length > 0 && length <= int64_t{0xFFFFFFFF} ? static_cast<uint32_t>(length) : 0;
  if (!WriteFileAt(file_, 0, &fileHeader_, kFileHeaderSize, &done) || done != kFileHeaderSize) return 0;
  if (!WriteFileAt(file_, kFileHeaderSize, &infoHeader_, kInfoHeaderSize, &done) || done != kInfoHeaderSize)
    return 0;
  if (infoHeader_.biBitCount == 8 &&
      (!WriteFileAt(file_, kFileHeaderSize + kInfoHeaderSize, palette_, sizeof palette_, &done) ||
       done != sizeof palette_))
    return 0;
  return 1;
}

int TMapBmp::PaintToBmp(TKestrum& doc, RECT& rect, int mode, TMapSelect* select, COLORREF colour,
                        TObjectInfo* info, const char16_t* name, int bits) {
  if (!name) return 0;
  TPaintControl& paint = doc.GetPaintControl();
  // The lock stays held until return, because the pixels are copied out of the shared DIB after
  // painting and another paint in between would replace them.
  ViewLockScope lock(paint);
  if (!lock.Held()) return 0;
  TDibMemory& dib = paint.Dib();
  if (!dib.CreateDibDC()) return 0;
  RECT piece;
  if (!PieceOf(rect, dib, &piece)) return 0;
  const int width = piece.right - piece.left, height = piece.bottom - piece.top;
  if (!Create(name, width, height, bits)) return 0;
  // Any depth but 8 and 32 does not fit the painted pixels: the file is
  // refused and removed.
  if (bits != 8 && bits != 32) {
    Close(false);
    return 0;
  }
  // The palette must be built before the mapper and the colour table use it; both read palette_,
  // so the stored indexes and the table agree.
  if (bits == 8) doc.BuildPalette256(palette_, paint);
  PaintPiece(doc, piece, mode, select, colour, info, paint.GetVisualType() > 2 ? 6 : 1, -3);

  // Rows bottom first. 8-bit rows are padded to 4 bytes as the image size
  // counts them; 32-bit rows need no filler.
  const int64_t row = RowSize();
  std::vector<uint8_t> pixels(static_cast<size_t>(row * height), 0);
  TPaletteMapper mapper(palette_);
  for (int j = 0; j < height; ++j) {
    // File row 0 is the bottom of the picture: with 100 rows, j = 0 reads picture row 99.
    const uint8_t* src = DibRow(dib, height - 1 - j);
    uint8_t* dst = pixels.data() + j * row;
    if (bits == 8) mapper.MapRow(src, dst, width);
    else std::memcpy(dst, src, static_cast<size_t>(width) * 4);
  }
  const int written = WriteImageToFile(pixels.data(), static_cast<int64_t>(pixels.size()));
  Close(written != 0);
  return written;
}

int TMapBmp::PaintToBigBmp(TKestrum& doc, RECT& rect, const char16_t* name, int bits) {
  if (!name) return 0;
  const int64_t w = int64_t(rect.right) - rect.left, h = int64_t(rect.bottom) - rect.top;
  if (w <= 0 || h <= 0 || w > 65536 || h > INT32_MAX) return 0;
  // At most 65536 pixels pass the check above, and that is a multiple of 8, so rounding cannot
  // exceed it.
  const int width = RoundUp8(w), height = static_cast<int>(h);
  if (int64_t(rect.left) + width > INT32_MAX) return 0;
  bits = bits == 8 ? 8 : 32;
  if (!Create(name, width, height, bits)) return 0;
  TPaintControl& paint = doc.GetPaintControl();
  if (bits == 8) doc.BuildPalette256(palette_, paint);

  // No padding is needed: a width that is a multiple of 8 gives rows divisible by 4 at either
  // depth, equal to RowSize.
  const int64_t row = int64_t(width) * bits / 8;
  // At 1000 pixels and 32 bits a row is 4000 bytes, so a strip has 4194304 / 4000 = 1048 rows. A
  // picture that fits the limit is painted in one strip.
  const int strip = static_cast<int>(row * height <= kStripBytes ? height : std::max<int64_t>(kStripBytes / row, 4));
  std::vector<uint8_t> buffer;
  try {
    buffer.resize(static_cast<size_t>(row * strip));
  } catch (const std::bad_alloc&) {
    Close(false);
    return 0;
  }
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
  } info{};
  int64_t position = fileHeader_.bfOffBits;
  bool complete = true;
  // Strips run from the bottom up to match the file's row order, so each is simply appended. With
  // top 0, bottom 2500 and 1048 rows a strip, the bands are 1452 to 2500, 404 to 1452 and 0 to
  // 404.
  for (int64_t bottom = rect.bottom; bottom > rect.top && complete;) {
    const int rows = static_cast<int>(std::min<int64_t>(strip, bottom - rect.top));
    RECT band{rect.left, static_cast<int32_t>(bottom - rows), rect.left + width, static_cast<int32_t>(bottom)};
    // The strip needs its own height and image size, while infoHeader_ must keep those of the
    // whole picture for the file.
    info.header = infoHeader_;
    info.header.biHeight = rows;
    info.header.biSizeImage = static_cast<uint32_t>(row * rows);
    size_t done = 0;
    const size_t bytes = static_cast<size_t>(row * rows);
    complete = doc.TMapPaint::PaintToDib(&info.header, reinterpret_cast<char*>(buffer.data()), band, paint) == 1 &&
               WriteFileAt(file_, static_cast<uint64_t>(position), buffer.data(), bytes, &done) && done == bytes;
    position += static_cast<int64_t>(bytes);
    bottom -= rows;
  }
  // A strip that failed leaves the file shorter than its header says: it
  // is removed, not reported as written.
  if (!complete) {
    Close(false);
    return 0;
  }
  const int64_t length = FileSize(file_);
  fileHeader_.bfSize = length > 0 && length <= int64_t{0xFFFFFFFF} ? static_cast<uint32_t>(length) : 0;
  size_t done = 0;
  bool ok = WriteFileAt(file_, 0, &fileHeader_, kFileHeaderSize, &done) && done == kFileHeaderSize &&
            WriteFileAt(file_, kFileHeaderSize, &infoHeader_, kInfoHeaderSize, &done) && done == kInfoHeaderSize;
  if (ok && bits == 8)
    ok = WriteFileAt(file_, kFileHeaderSize + kInfoHeaderSize, palette_, sizeof palette_, &done) &&
         done == sizeof palette_;
  Close(ok);
  return ok ? 1 : 0;
}

int TMapBmp::SaveToBmp(HDC dc, RECT& rect, const char16_t* name) {
  if (!dc || !name) return 0;
  const int64_t w = int64_t(rect.right) - rect.left, h = int64_t(rect.bottom) - rect.top;
  if (w <= 0 || h <= 0 || w > 65536 || h > 65536) return 0;
  const int width = RoundUp8(w), height = static_cast<int>(h);
  if (!Create(name, width, height, 32)) return 0;
  BITMAPINFO bi{};
  // A positive height makes the section bottom-up, the row order of the file, so its memory can be
  // written out unchanged.
  bi.bmiHeader = BITMAPINFOHEADER{40, width, height, 1, 32, 0, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  const HBITMAP bitmap = CreateDIBSection(dc, &bi, &bits);
  const HDC memory = bitmap ? CreateCompatibleDC(dc) : 0;
  int result = 0;
  if (memory && bits) {
    SelectObject(memory, bitmap);
    RECT all{0, 0, width, height};
    // Filled before the copy, so that pixels the copy does not write stay grey.
    FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(1)));
    BitBlt(memory, 0, 0, width, height, dc, rect.left, rect.top, kSrcCopy);
    result = WriteImageToFile(bits, int64_t(width) * height * 4);
  }
  // The context goes before the bitmap, since GDI does not delete a bitmap still selected into
  // one. The pixel memory belongs to the bitmap, so the file is written before this.
  if (memory) DeleteDC(memory);
  if (bitmap) DeleteObject(bitmap);
  Close(result != 0);
  return result;
}

HBITMAP TMapBmp::LoadFromBmp(RECT* rect, const char16_t* name) {
  if (!name || !*name) return 0;
  FileHandle file(OpenFile(name, kAccessRead, kShareReadWrite, kOpenExisting));
  if (!file.Get()) return 0;
  const int64_t length = FileSize(file.Get());
  BITMAPFILEHEADER fh{};
  BITMAPINFOHEADER ih{};
  size_t done = 0;
  if (!ReadFileAt(file.Get(), 0, &fh, kFileHeaderSize, &done) || done != kFileHeaderSize || fh.bfType != 0x4D42)
    return 0;
  if (!ReadFileAt(file.Get(), kFileHeaderSize, &ih, kInfoHeaderSize, &done) || done != kInfoHeaderSize ||
      ih.biSize != kInfoHeaderSize || ih.biBitCount != 32 || ih.biCompression != 0)
    return 0;
  // Stored sizes are checked against the bitmap limits and the file before
  // anything is made or read.
  if (ih.biWidth <= 0 || ih.biHeight <= 0 || ih.biWidth > 65536 || ih.biHeight > 65536) return 0;
  const int64_t bytes = int64_t(ih.biWidth) * ih.biHeight * 4;
  // The pixels may take at most 1 GiB, which 16384 x 16384 reaches exactly. The offset may leave a
  // gap after the headers but must not point into them.
  if (bytes > (int64_t{1} << 30) || fh.bfOffBits < kFileHeaderSize + kInfoHeaderSize ||
      int64_t(fh.bfOffBits) + bytes > length)
    return 0;
  BITMAPINFO bi{};
  bi.bmiHeader = BITMAPINFOHEADER{40, ih.biWidth, ih.biHeight, 1, 32, 0, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  const HDC memory = CreateCompatibleDC(0);
  const HBITMAP bitmap = CreateDIBSection(memory, &bi, &bits);
  if (memory) DeleteDC(memory);
  if (!bitmap || !bits) {
    if (bitmap) DeleteObject(bitmap);
    return 0;
  }
  if (!ReadFileAt(file.Get(), fh.bfOffBits, bits, static_cast<size_t>(bytes), &done) ||
      done != static_cast<size_t>(bytes)) {
    DeleteObject(bitmap);
    return 0;
  }
  // Set on success alone, so a failed load leaves the caller's rectangle as it was. The caller
  // owns the returned bitmap and must delete it.
  if (rect) *rect = RECT{0, 0, ih.biWidth, ih.biHeight};
  return bitmap;
}

HBITMAP TMapBmp::PaintToBitmap8(TKestrum& doc, RECT& rect, int mode, TMapSelect* select, COLORREF colour,
                                TObjectInfo* info) {
  TPaintControl& paint = doc.GetPaintControl();
  ViewLockScope lock(paint);
  if (!lock.Held()) return 0;
  TDibMemory& dib = paint.Dib();
  if (!dib.CreateDibDC()) return 0;
  RECT piece;
  if (!PieceOf(rect, dib, &piece)) return 0;
  const int width = piece.right - piece.left, height = piece.bottom - piece.top;
  doc.BuildPalette256(palette_, paint);
  // Unlike PaintToBmp, the visual type is 1 whatever the context had, and the object selection is
  // 0.
  PaintPiece(doc, piece, mode, select, colour, info, 1, 0);

  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
  } bi{};
  bi.header = BITMAPINFOHEADER{40, width, height, 1, 8, 0, 0, 0, 0, 256, 0};
  std::memcpy(bi.colours, palette_, sizeof palette_);
  void* bits = nullptr;
  const HDC memory = CreateCompatibleDC(0);
  if (!memory) return 0;
  const HBITMAP bitmap = CreateDIBSection(memory, reinterpret_cast<const BITMAPINFO*>(&bi), &bits);
  DeleteDC(memory);
  if (!bitmap || !bits) {
    if (bitmap) DeleteObject(bitmap);
    return 0;
  }
  // Rows padded to 4 bytes, bottom row first, so the picture stays upright.
  const int64_t row = (int64_t(width) + 3) & ~int64_t{3};
  TPaletteMapper mapper(palette_);
  for (int y = 0; y < height; ++y)
    mapper.MapRow(DibRow(dib, y), static_cast<uint8_t*>(bits) + (height - 1 - y) * row, width);
  return bitmap;
}

}  // namespace kst
