// The GeoTIFF writer: a file made by GDAL's "GTiff" driver from a creation
// record, written block by block, with its location and projection. The
// handle of the exported TIFF-writing functions is the address of a TCrTif.
// Nothing here stores an error code; every call answers false or 0.
#ifndef KST_RASTER_CRTIF_H
#define KST_RASTER_CRTIF_H

#include <cstdint>

#include "kstmap/crtif.h"

namespace kst {

class KST_EXPORT TCrTif {
 public:
  TCrTif() = default;
  // Closes the dataset (GDAL completes the file) and frees the options.
  ~TCrTif();
  TCrTif(const TCrTif&) = delete;
  TCrTif& operator=(const TCrTif&) = delete;

  // Creates the file; false when an argument or the record is refused, GDAL
  // is missing, or GDAL fails. A failed create keeps nothing open.
  bool Create(const char16_t* name, int width, int height, const CREATETIFPARMEX* parm);
  int GetBlockRowCount() const;
  int GetBlockColCount() const;
  // The GDAL data type of the first band (0 before a create).
  int GetBandPixelType() const;
  // One block of a band (0-based) in GDAL's layout.
  bool WriteBlock(int band, int blockCol, int blockRow, void* data);
  bool SetLocation(const AFFINCOEF* location);
  bool SetProjection(MAPREGISTEREX* reg, ELLIPSOIDPARAM* ellipsoid, DATUMPARAM* datum);
  // Adds name=value (an integer in decimal) to the creation options.
  void AddStrParm(const char* name, const char* value);
  void AddIntParm(const char* name, int value);
  // The creation options built so far (a GDAL string list; null when empty).
  char** Options() const { return options; }

  char** options = nullptr;
  void** bandList = nullptr;
  void* dataset = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int32_t bandCount = 0;
  int32_t blockWidth = 0;
  int32_t blockHeight = 0;

 private:
  bool BuildOptions(int width, const CREATETIFPARMEX& parm);
  bool SetPalette(const CREATETIFPARMEX& parm);
  void Release();
};

// The extended record of a short one (zeroed when parm is null).
KST_EXPORT CREATETIFPARMEX ExtendTifParm(const CREATETIFPARM* parm);

}  // namespace kst

#endif
