// TBmpBase: plain uncompressed Windows bitmap files (BMP). A 14-byte file
// header, a 40-byte information header (or the 12-byte core header when
// reading), a colour table for up to 8 bits per pixel and rows padded to 4
// bytes stored bottom-up. Reading serves 3D sign textures (32-bit RGBA
// pixels); writing creates a file and stores rows into it.
//
// Results: 1 (or a count) on success, 0 on failure with the code in Error()
// (60001 memory, 60003 read, 60004 write, 60006 no file or not opened).
#ifndef KST_RASTER_BMP_H
#define KST_RASTER_BMP_H

#include <cstdint>
#include <vector>

#include "kstdefs.h"
#include "platform/kst_gdi.h"

namespace kst {

class KST_EXPORT TBmpBase {
 public:
  TBmpBase();
  TBmpBase(const char* name, uint32_t useAccess);
  TBmpBase(const char16_t* name, uint32_t useAccess);
  ~TBmpBase();
  TBmpBase(const TBmpBase&) = delete;
  TBmpBase& operator=(const TBmpBase&) = delete;

  // ---- Opening, creating, closing ----
  // Opens an existing file (useAccess non-zero: the object's access mode,
  // else read). A header other than 40 or 12 bytes, a width below 1, a
  // height of 0, bits of 0 or above 32 or an image above 2 GiB fail without
  // an error code; a failed read gives 60003.
  int Open(const char16_t* name, int useAccess);
  int Open(const char* name, int useAccess);
  // A new file for writing (width, height, bits non-zero; the image within
  // 2 GiB); nothing is written until the headers are saved.
  int Create(const char16_t* name, int32_t width, int32_t height, int32_t bits);
  int Create(const char* name, int32_t width, int32_t height, int32_t bits);
  void Close(int final);
  int Save(int force);

  // ---- Reading ----
  int ReadFileHeader();
  int ReadImageHeaderSize();
  int ReadImageHeader(int size);
  int ReadPalette(uint32_t position);
  // Exactly length bytes of pixels at position into the buffer: the count, 0.
  int ReadImage(uint32_t position, int length);
  // The next chunk of the pixels into the buffer (allocated beforehand).
  int ReadFile();
  int64_t FileLength();
  int AllocateBuffer(int size);
  void FreeBuffer();
  // The image as rows of red, green, blue, 255 (the bottom row of the file
  // first): the size width x height x 4, or 0 (also for run-length packed
  // rows).
  int LoadBmpToImage32(char* out, int32_t length, int32_t& size);
  // A power-of-two texture (each side at most 2048) from the top rows and
  // left columns: 1, or 0.
  int LoadBmpToImage32WithCut(char* out, int32_t length, int32_t& rows, int32_t& cols, int32_t& size);

  // ---- Writing ----
  int WriteFileHeader();
  int WriteImageHeader();
  int WritePalette();
  // rowCount rows from firstRow (counted from the top), in file order.
  int WriteImageToFile(const char* rows, int32_t length, int firstRow, int rowCount);
  // The same for 4-byte RGBA pixels (stored as BGRA); the caller's pixels
  // are given back as they were.
  int WriteRGBAToFile(char* pixels, int32_t length, int firstRow, int rowCount);
  int WriteImageStrings(const char* rows, int firstRow, int ignored, int rowCount, int sourceStride, int flip);

  // ---- Accessors ----
  char* Bits() { return buffer_.empty() ? nullptr : reinterpret_cast<char*>(buffer_.data()); }
  int IsActive() const { return file_ != 0 ? 1 : 0; }
  int IsEdit() const { return file_ != 0 && (access_ & 0x40000000u) ? 1 : 0; }
  uint32_t AccessMode() const { return access_; }
  uint32_t AccessMode(uint32_t mode);
  uint32_t ShareMode() const { return share_; }
  int Error() const { return error_; }
  int Error(int32_t code) { return error_ = code; }
  const char* Name() const { return name_; }
  const char* Name(const char* name);
  const char16_t* NameUn() const { return nameUn_; }
  const char16_t* NameUn(const char16_t* name);
  RGBQUAD* Palette() { return palette_; }
  int BmpIdentification() const { return file_header_.bfType == 0x4D42 ? 1 : 0; }
  int Label() const { return file_header_.bfType; }
  uint32_t Length() const { return file_header_.bfSize; }
  uint32_t ImageOffset() const { return file_header_.bfOffBits; }
  uint32_t ImageHeaderLength() const { return info_.biSize; }
  int32_t Width() const { return info_.biWidth; }
  int32_t Width(int32_t width);
  int32_t Height() const { return info_.biHeight; }
  int32_t Height(int32_t height);
  void SetSizeImage();
  int PlanesCount() const { return info_.biPlanes; }
  int BitCount() const { return info_.biBitCount; }
  // 2 to the power of the bits (0 above 31 bits).
  uint32_t ColorCount() const { return info_.biBitCount < 32 ? 1u << info_.biBitCount : 0u; }
  uint32_t CompressType() const { return info_.biCompression; }
  int32_t ImageSize() const { return imageSize_; }
  int32_t ImageStringSize() const { return info_.biHeight == 0 ? 0 : int32_t(rowSize_); }
  int32_t HorizontalResolution() const { return info_.biXPelsPerMeter; }
  int32_t HorizontalResolution(int32_t v);
  int32_t VerticalResolution() const { return info_.biYPelsPerMeter; }
  int32_t VerticalResolution(int32_t v);
  uint32_t UseColorCount() const { return info_.biClrUsed; }
  uint32_t BaseColorCount() const { return info_.biClrImportant; }
  void ClearAll();

 private:
  int Fail(int code) {
    error_ = code;
    return 0;
  }
  // Row size and image size of the current header (image size negative
  // for a top-down image; 0 when either overflows).
  void Sizes();
  bool PixelsRange(int firstRow, int rowCount, int64_t& position) const;
  // The palette entry count of the bits (0 above 8 bits).
  int PaletteEntries() const { return info_.biBitCount <= 8 ? 1 << info_.biBitCount : 0; }
  void ConvertRow(const uint8_t* row, int columns, uint8_t* out, bool cut) const;

  std::vector<uint8_t> buffer_;
  HANDLE file_ = 0;
  uint32_t toRead_ = 0, nextRead_ = 0;
  int32_t capacity_ = 0;
  uint32_t access_ = 0x80000000u;
  uint32_t share_ = 1;
  int32_t error_ = 0;
  int32_t paletteChanged_ = 0, headerChanged_ = 0;
  BITMAPFILEHEADER file_header_{};
  BITMAPINFOHEADER info_{};
  RGBQUAD palette_[256] = {};
  char name_[1024] = {};
  char16_t nameUn_[1024] = {};
  int64_t rowSize_ = 0;
  int32_t imageSize_ = 0;
};

}  // namespace kst

#endif
