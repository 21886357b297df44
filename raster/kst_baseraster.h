// The raster reader family: the shared base TBaseRaster (virtual slots for
// palettes, coordinate system, samples and blocks), the random-access file
// TBaseFile (a local file, or the TIFF or overview of a server raster), the
// windowed read buffer TBufFile and the per-plane record TTifPlane.
//
// Nothing here reports an error code: each call answers false (or size 0)
// and leaves the object usable.
#ifndef KST_RASTER_BASERASTER_H
#define KST_RASTER_BASERASTER_H

#include <cstdint>
#include <string>

#include "kstdefs.h"
#include "kstgeom.h"
#include "kstmap/geodesy.h"
#include "platform/kst_sync.h"

namespace kst {

class TRst;
struct TIFIFD;

// Server parts of a raster's files.
enum : int { kTifServerPart = -101, kTofServerPart = -102 };

class KST_EXPORT TBaseFile {
 public:
  TBaseFile();
  ~TBaseFile();
  TBaseFile(const TBaseFile&) = delete;
  TBaseFile& operator=(const TBaseFile&) = delete;

  // Opens a local file (read, or read and write), sharing read and write;
  // disposition 0 opens the file or creates it when missing. A file opened
  // for reading alone is also mapped read-only, as long as it was when
  // opened, and read from the view; the rest is read from the file.
  bool Open(const char16_t* name, bool write, int disposition);
  // Binds to a server raster's part (-101 TIFF, -102 overview).
  bool OpenFromQuillon(TRst* raster, int part);
  void Close();
  bool IsOpen() const { return file_ != 0 || raster_ != nullptr; }
  bool IsServer() const { return raster_ != nullptr; }

  int64_t GetSize();
  int64_t GetOffset();
  // Native byte order, exactly length bytes.
  bool Read(int64_t position, void* buffer, int length);
  // The length bytes at position where the file is mapped (they stay valid
  // until Close), else null: a reader that only looks at them need not
  // copy them.
  const uint8_t* MappedBytes(int64_t position, int64_t length) const {
    return mapped_ && !raster_ && position >= 0 && length > 0 && position <= mappedSize_ - length ? mapped_ + position
                                                                                                    : nullptr;
  }
  bool ReadWord(int64_t position, uint16_t* value) { return Read(position, value, 2); }
  bool ReadInt(int64_t position, uint32_t* value) { return Read(position, value, 4); }
  bool ReadBigInt(int64_t position, uint64_t* value) { return Read(position, value, 8); }
  // Position -1 appends; a server-bound file never writes.
  bool Write(int64_t position, const void* buffer, int length);
  bool WriteInt(int64_t position, int value) { return Write(position, &value, 4); }
  // One directory entry: 12 bytes (classic) or 20 bytes (BigTIFF).
  bool WriteTag(bool bigTiff, int64_t position, uint16_t tag, uint16_t type, int64_t count, int64_t value);

  void Lock() { lock_.Enter(); }
  void UnLock() { lock_.Leave(); }

 private:
  CriticalSection lock_;
  HANDLE file_ = 0;
  TRst* raster_ = nullptr;
  int part_ = 0;
  HANDLE view_ = 0;
  const uint8_t* mapped_ = nullptr;
  int64_t mappedSize_ = 0;
};

// A read window over a TBaseFile into a buffer the caller owns. Several
// windows may share one buffer area: each stores its tag in the shared owner
// slot when it fills the buffer and trusts its bytes only while the slot
// still holds that tag.
class KST_EXPORT TBufFile {
 public:
  TBufFile(TBaseFile* file, int size, uint8_t* buffer, void** ownerSlot, void* ownerTag);

  bool ReadByteToByte(int64_t position, uint8_t* value);
  bool ReadByteToInt(int64_t position, int* value);
  bool ReadWordToWord(int64_t position, uint16_t* value);
  bool ReloadBuf(int64_t position);

  int64_t Start() const { return start_; }
  int64_t End() const { return end_; }

 private:
  bool Owned() const { return !ownerSlot_ || *ownerSlot_ == ownerTag_; }

  int64_t start_ = 0;
  int64_t end_ = 0;
  int64_t lastWord_ = 0;
  int64_t highest_ = 0;
  TBaseFile* file_;
  uint8_t* buffer_;
  void** ownerSlot_;
  void* ownerTag_;
  int size_;
  int half_;
};

// One plane of an image: its block offsets and its read window.
struct KST_EXPORT TTifPlane {
  TTifPlane() = default;
  ~TTifPlane();
  TTifPlane(const TTifPlane&) = delete;
  TTifPlane& operator=(const TTifPlane&) = delete;
  // A zeroed array of count offsets (the first argument is not used).
  bool Init(int, int count);

  uint64_t* offsets = nullptr;
  TBufFile* window = nullptr;
  int reserved = -1;
};

class KST_EXPORT TBaseRaster {
 public:
  TBaseRaster() = default;
  // Not virtual: each owner deletes the concrete class.
  ~TBaseRaster();
  TBaseRaster(const TBaseRaster&) = delete;
  TBaseRaster& operator=(const TBaseRaster&) = delete;

  virtual bool ReadPalette(RGBQUAD* palette);
  virtual void SetGrayPalette(RGBQUAD* palette);
  virtual void SetCoordSys(MAPREGISTEREX* reg, ELLIPSOIDPARAM* ellipsoid, DATUMPARAM* datum, AFFINCOEF* coef,
                           bool* defined);
  virtual bool GetPixel(int x, int y, int band, int* value);
  virtual bool GetBlock(int row, int col, char* buffer, int length);

  // The file's colour table, or the grey table when it has none.
  void GetPalette(RGBQUAD* palette);
  void ImageToEarth(double col, double row, double* x, double* y) const;
  void EarthToImage(double x, double y, double* col, double* row) const;
  // Both results truncated toward zero.
  void EarthToImageRound(double x, double y, int* col, int* row) const;
  // {height, 0, -1, 0, 1, 0}: X = height - row, Y = col.
  void SetUndefinedLocation(AFFINCOEF* coef) const;
  // Sample (x, y) of band 0 OR-ed (8 bits: stored) into element (col, row)
  // of a block whose rows are rowBytes long.
  bool SetBlockPixel1Bit(int x, int y, int col, int row, char* block, int rowBytes);
  bool SetBlockPixel4Bit(int x, int y, int col, int row, char* block, int rowBytes);
  bool SetBlockPixel8Bit(int x, int y, int col, int row, char* block, int rowBytes);

  const char16_t* FileName() const { return name_; }
  void SetFileName(const char16_t* name);
  // Takes the clip frame tester (freed with the reader).
  void SetFrameTester(HPOINTIN tester);
  HPOINTIN FrameTester() const { return frame_; }

  AFFINCOEF imageToPlane{};
  double planeToImage[6]{};
  double elementMeters = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t bands = 0;
  int32_t bits = 0;
  int32_t bytesPerSample = -1;
  int32_t colorCount = 0;
  int32_t blockWidth = 0;
  int32_t blockHeight = 0;
  int32_t blocksDown = 0;
  int32_t blocksAcross = 0;
  int32_t nameLength = 0;
  int32_t gdal = 0;
  int32_t stripped = 0;

 private:
  char16_t* name_ = nullptr;
  HPOINTIN frame_ = 0;
};

// Unsigned ceiling of a / b (0 for b 0).
KST_EXPORT uint32_t RoundUp(uint32_t a, uint32_t b);
KST_EXPORT void GetMinMaxInt(int a, int b, int c, int d, int* min, int* max);
KST_EXPORT void GetMinMaxDouble(double a, double b, double c, double d, double* min, double* max);
KST_EXPORT void SetRGBQuad(int red, int green, int blue, RGBQUAD* quad);
KST_EXPORT void SetDoubleOrder(bool swap, double* value);
// Folder and base name of name followed by extension (which includes its
// dot); out holds at least the result plus its terminator.
KST_EXPORT void ChangeFileExt(const char16_t* name, const char16_t* extension, char16_t* out);

}  // namespace kst

#endif
