// BMP files of a document's picture (TMapBmp, one writer per call): the
// rectangle painted into the paint context's DIB and written as 8 or 32
// bits per pixel, a large rectangle painted in strips, a device context's
// rectangle saved, a 32-bit file read back into a bitmap, and the 8-bit
// bitmaps of a rectangle. Rows are stored bottom row first, each padded to
// 4 bytes. A file that cannot be completed is removed.
#ifndef KST_DOCUMENT_MAPBMP_H
#define KST_DOCUMENT_MAPBMP_H

#include <cstdint>
#include <string>

#include "platform/kst_gdi.h"

namespace kst {

class TKestrum;
class TMapSelect;
class TObjectInfo;

class KST_EXPORT TMapBmp {
 public:
  // What PaintToBmp and PaintToBitmap8 paint.
  enum : int { kDocument = 0, kDocumentAndSelect = 1, kObject = 2, kDocumentAndObject = 3 };

  TMapBmp() = default;
  // Closes a file still open; an incomplete one is removed.
  ~TMapBmp();
  TMapBmp(const TMapBmp&) = delete;
  TMapBmp& operator=(const TMapBmp&) = delete;

  // Creates the file (always new) and writes its 14-byte file header; the
  // information header says width x height at bits, the image size height
  // rows of ((width x bits + 7) / 8 + 3) & ~3 bytes. 1; 0 for a null name,
  // a width, height or bits of 0 or less, sizes whose image passes 4 GB, or
  // a file that cannot be made.
  int Create(const char16_t* name, int width, int height, int bits);
  // Writes count bytes of pixels at the pixel offset, then both headers
  // (the file size its length) and for 8 bits the colour table. 1; 0 for
  // null pixels, a count of 0 or less or above the image size, no file, a
  // failed write.
  int WriteImageToFile(const void* pixels, int64_t count);
  // The rectangle (width rounded up to 8 pixels, at most ScreenWidth x
  // ScreenHeight and the DIB) of the document, the document with the
  // selection marked in the colour, one object, or the document and the
  // object marked, as a file of 8 or 32 bits. 1; 0 on failure.
  int PaintToBmp(TKestrum& doc, RECT& rect, int mode, TMapSelect* select, COLORREF colour, TObjectInfo* info,
                 const char16_t* name, int bits);
  // The whole rectangle in strips of at most 4 MB from the bottom up; bits
  // 8, anything else 32. 1; 0 on failure.
  int PaintToBigBmp(TKestrum& doc, RECT& rect, const char16_t* name, int bits);
  // The device context's rectangle as a 32-bit file over light grey. 1; 0
  // on failure.
  int SaveToBmp(HDC dc, RECT& rect, const char16_t* name);
  // A 32-bit file read into a 32-bit bitmap, rect (when given) set to
  // (0, 0, width, height). Null for a file that is cut, not "BM", of another
  // depth or header size, of sizes of 0 or less or beyond 65536, or whose
  // pixels lie beyond its end.
  HBITMAP LoadFromBmp(RECT* rect, const char16_t* name);
  // An 8-bit bitmap of the rectangle (sizes as PaintToBmp) with the
  // document's palette as its colour table, rows padded to 4 bytes: the
  // document with the selection (mode 1), one object (2) or the document
  // with the object marked (3). Null on failure.
  HBITMAP PaintToBitmap8(TKestrum& doc, RECT& rect, int mode, TMapSelect* select, COLORREF colour,
                         TObjectInfo* info);

  const BITMAPFILEHEADER& FileHeader() const { return fileHeader_; }
  const BITMAPINFOHEADER& InfoHeader() const { return infoHeader_; }

 private:
  // Closes the file: kept complete, or removed.
  void Close(bool keep);
  int64_t RowSize() const;
  HANDLE file_ = 0;
  std::u16string name_;
  BITMAPFILEHEADER fileHeader_{};
  BITMAPINFOHEADER infoHeader_{};
  RGBQUAD palette_[256] = {};
};

}  // namespace kst

#endif
