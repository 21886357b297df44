// The raster reader over GDAL: images the own TIFF reader refuses
// (compressed TIFFs, other formats, server rasters under GDAL's virtual
// paths), block by block in GDAL's natural blocks, one band after another,
// with a one-block cache per band for single samples. Every call answers
// false without an error code; with GDAL absent nothing opens.
#ifndef KST_RASTER_GDALRST_H
#define KST_RASTER_GDALRST_H

#include <cstdint>

#include "kstmap/geotiff.h"
#include "raster/kst_baseraster.h"

namespace kst {

class KST_EXPORT TGdalBand {
 public:
  TGdalBand() = default;
  ~TGdalBand();
  TGdalBand(const TGdalBand&) = delete;
  TGdalBand& operator=(const TGdalBand&) = delete;

  // Binds band index (0-based): Byte (8, 4 or 1 bits by its colour table of
  // none or 256, 16 or 2 entries), UInt16 or Int16.
  bool Init(void* dataset, int index);
  bool ImageToTile(int x, int y, int* blockCol, int* blockRow, int* offset) const;
  // The sample at the offset of the block, read from GDAL only when the
  // block is not the one in the cache.
  bool GetPixel(int blockCol, int blockRow, int offset, int* value);

  uint32_t word = 0;
  uint8_t* buffer = nullptr;
  void* band = nullptr;
  int32_t cacheCol = -1;
  int32_t cacheRow = -1;
  int32_t blockWidth = 0;
  int32_t blockHeight = 0;
  int32_t bits = 0;
  int32_t bytesPerBlockRow = 0;
  int32_t width = 0;
  int32_t height = 0;
  int64_t bufferSize = 0;
  int64_t reads = 0;  // blocks read from GDAL into the cache
};

class KST_EXPORT TGdalRst final : public TBaseRaster {
 public:
  TGdalRst() { gdal = 1; }
  ~TGdalRst();

  // Read-only whatever write says.
  bool Open(const char16_t* name, bool write);
  const char* GetWKTStr();
  // The dataset's coordinate-system text parsed into GeoTIFF keys and its
  // geotransform as the transformation matrix (set flag 2), in a zeroed
  // record of 8976 bytes: true when either was had.
  bool GetGEOTIFFPARAM(GEOTIFFPARAM* parm);

  bool ReadPalette(RGBQUAD* palette) override;
  void SetGrayPalette(RGBQUAD* palette) override;
  void SetCoordSys(MAPREGISTEREX* reg, ELLIPSOIDPARAM* ellipsoid, DATUMPARAM* datum, AFFINCOEF* coef,
                   bool* defined) override;
  bool GetPixel(int x, int y, int band, int* value) override;
  // Each band's block one after another (16-bit samples in host order); a
  // length below bands x block bytes is refused.
  bool GetBlock(int row, int col, char* buffer, int length) override;

  TGdalBand* Band(int i) const { return bandList && i >= 0 && i < bands ? bandList[i] : nullptr; }
  int64_t BlockBytes() const;

  TGdalBand** bandList = nullptr;
  void* dataset = nullptr;
};

}  // namespace kst

#endif
