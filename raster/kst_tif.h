// The own reader of uncompressed TIFF and BigTIFF images: the first
// directory only, 1, 4, 8 or 16 bits per sample, strips or tiles, chunky or
// planar, either byte order. Whatever it refuses opens through GDAL
// instead. Samples come through per-plane read windows, whole blocks by one
// direct read per plane.
#ifndef KST_RASTER_TIF_H
#define KST_RASTER_TIF_H

#include <cstdint>

#include "kstmap/geotiff.h"
#include "raster/kst_baseraster.h"

namespace kst {

// The tag values of one directory as the reader keeps them. A value field
// holds the value itself or the offset of the values, as TIFF defines.
struct TIFIFD {
  uint64_t width;               // 256
  uint64_t height;              // 257
  uint64_t photometric;         // 262 (1000000 when absent)
  uint64_t bitsValue;           // 258
  uint64_t bitsCount;
  uint64_t stripOffsets;        // 273
  uint64_t stripOffsetsCount;
  uint64_t rowsPerStrip;        // 278
  uint64_t stripByteCounts;     // 279
  uint64_t stripByteCountsCount;
  uint64_t tileWidth;           // 322
  uint64_t tileLength;          // 323
  uint64_t tileOffsets;         // 324
  uint64_t tileOffsetsCount;
  uint64_t tileByteCounts;      // 325
  uint64_t tileByteCountsCount;
  uint64_t planar;              // 284
  uint64_t colorMap;            // 320
  uint64_t compression;         // 259
  uint64_t tag65200;
  uint64_t tag65204;
  uint64_t tag65201;
  uint64_t tag65202;
  uint64_t tag65203;
  uint64_t tag65203Count;
  uint64_t tag65203Position;    // file position of the 65203 entry
};
static_assert(sizeof(TIFIFD) == 26 * 8, "TIFIFD");

// A zeroed record with photometric absent.
KST_EXPORT void InitTifIfd(TIFIFD* ifd);

class KST_EXPORT TBaseTif : public TBaseRaster {
 public:
  TBaseTif() = default;
  ~TBaseTif();

  // A server raster's part, or the named file (which must exist); then Init.
  bool Open(TRst* raster, int part, const char16_t* name, bool write);
  // The header and the first directory, then DecodeIfd.
  bool Init();
  bool ReadIfd(TIFIFD* ifd, uint32_t offset);
  bool ReadBigTifIfd(TIFIFD* ifd, int64_t offset);
  virtual bool DecodeIfd(TIFIFD* ifd);

  bool SetBandParm(TIFIFD* ifd);
  bool SetWidthHeight(TIFIFD* ifd);
  bool DecodeColorSpace(TIFIFD* ifd);
  bool SetPlaneParm(TIFIFD* ifd);
  bool SetStripFlag(TIFIFD* ifd);
  bool SetTilesParm(TIFIFD* ifd);
  bool NewPlanes();
  bool ReadTilesOffsets(TIFIFD* ifd);

  // A read window per plane over its share of the caller's buffer.
  bool CreateBufFile(int size, uint8_t* buffer, void** ownerSlot, void* ownerTag);
  bool ImageToFileOffset(int x, int y, int* block, int* offset, uint8_t* mask, int* shift);
  bool GetPixel(int x, int y, int band, int* value) override;
  bool ReadByteOrWordFromTile(TTifPlane* plane, int block, int offset, int* value);
  bool ReadPalette(RGBQUAD* palette) override;
  void SetGrayPalette(RGBQUAD* palette) override;

  int PlaneCount() const { return planeCount; }
  TTifPlane* Plane(int i) const { return planes && i >= 0 && i < planeCount ? planes[i] : nullptr; }
  TBaseFile& File() { return file; }
  // Bytes the block needs in the file (fewer rows in the last block row).
  int64_t NeededBytes(int blockRow) const;

  int64_t colorMapOffset = 0;
  int32_t planeCount = 0;
  int32_t bytesPerBlockRow = 0;
  int32_t bytesPerBlock = 0;
  int32_t offsetsPerPlane = 0;
  int32_t photometric = 1000000;
  int32_t swap = 0;
  TBaseFile file;
  TTifPlane** planes = nullptr;
  int32_t planarFlag = 0;
  int32_t bigTiff = 0;

 protected:
  // Two bands are refused in a TIFF (GDAL reads it instead) but accepted in
  // the overview file, which holds as many bands as its image.
  bool acceptTwoBands = false;
  void FreePlanes();
  uint16_t Swap16(uint16_t v) const { return swap ? uint16_t((v >> 8) | (v << 8)) : v; }
  uint32_t Swap32(uint32_t v) const { return swap ? __builtin_bswap32(v) : v; }
  uint64_t Swap64(uint64_t v) const { return swap ? __builtin_bswap64(v) : v; }

 private:
  bool StoreTag(TIFIFD* ifd, uint16_t tag, uint64_t count, uint64_t value, int64_t entryPosition);
};

class KST_EXPORT TTifFile final : public TBaseTif {
 public:
  // One block as stored (8 and 16 bits; 16-bit "MM" words in host order),
  // or one byte per element for one-band 1- and 4-bit images. A length
  // below what the block needs is refused.
  bool GetBlock(int row, int col, char* buffer, int length) override;

  // The GeoTIFF keys of the file (a zeroed record of 8976 bytes) through the
  // raster import library: a TIFF by "LoadGeoTiffParametersUn", another
  // kind by "pestrilLoadGdalGeoParametersUn". False when the file's kind is
  // unknown, the reader has no file name (a server raster), the library or
  // its entry is missing (reported by the loader) or it finds no keys.
  bool GetGEOTIFFPARAM(GEOTIFFPARAM* parm);
  // The coordinate system and location from the keys; without them, the
  // undefined system and location and defined false.
  void SetCoordSys(MAPREGISTEREX* reg, ELLIPSOIDPARAM* ellipsoid, DATUMPARAM* datum, AFFINCOEF* coef,
                   bool* defined) override;
};

}  // namespace kst

#endif
