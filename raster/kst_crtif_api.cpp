// The exported GeoTIFF writer (kstmap/crtif.h).
#include "kstmap/crtif.h"

#include <memory>
#include <string>

#include "platform/kst_guard.h"
#include "platform/kst_text.h"
#include "raster/kst_crtif.h"

namespace {

constexpr size_t kMaxAnsiName = 1024;  // characters of an 8-bit name

// A plain cast with no check: the handle must come from a create call and not have been freed.
kst::TCrTif* Tif(HCREATETIFF tiff) { return reinterpret_cast<kst::TCrTif*>(tiff); }

// On success the caller owns the object through the handle until mapFreeTiff; on failure the
// unique_ptr destroys it and the handle is 0.
HCREATETIFF Create(const char16_t* name, int width, int height, const CREATETIFPARMEX* parm) {
  auto tif = std::make_unique<kst::TCrTif>();
  if (!tif->Create(name, width, height, parm)) return 0;
  return reinterpret_cast<HCREATETIFF>(tif.release());
}

// An 8-bit name in the ANSI code page; empty when it does not fit.
std::u16string AnsiName(const char* name) {
  const std::string_view text(name);
  // 1023 characters pass and 1024 do not. The empty result is then refused by TCrTif::Create, so
  // an overlong name is never shortened.
  if (text.size() >= kMaxAnsiName) return {};
  return kst::AnsiToUtf16(text);
}

}  // namespace

extern "C" {

KST_API HCREATETIFF mapCreateTiffExUn(const WCHAR* name, int width, int height, CREATETIFPARMEX* parm) {
  return KST_TRY(HCREATETIFF(0), name && parm, Create(reinterpret_cast<const char16_t*>(name), width, height, parm));
}
KST_API HCREATETIFF mapCreateTiffEx(const char* name, int width, int height, CREATETIFPARMEX* parm) {
  // The converted name is a temporary that lives until Create returns; nothing may keep its
  // pointer.
  return KST_TRY(HCREATETIFF(0), name && parm, Create(AnsiName(name).c_str(), width, height, parm));
}
KST_API HCREATETIFF mapCreateTiffUn(const WCHAR* name, int width, int height, CREATETIFPARM* parm) {
  // Runs before the argument check, which works because a null parm yields a zeroed record. Its
  // compression code 0 is refused later, so the call returns 0.
  const CREATETIFPARMEX ex = kst::ExtendTifParm(parm);
  return KST_TRY(HCREATETIFF(0), name, Create(reinterpret_cast<const char16_t*>(name), width, height, &ex));
}
KST_API HCREATETIFF mapCreateTiff(const char* name, int width, int height, CREATETIFPARM* parm) {
  const CREATETIFPARMEX ex = kst::ExtendTifParm(parm);
  return KST_TRY(HCREATETIFF(0), name, Create(AnsiName(name).c_str(), width, height, &ex));
}

// Deleting the object closes the dataset, so the file is complete only after this call, and the
// handle is dead from then on.
KST_API void mapFreeTiff(HCREATETIFF tiff) { KST_TRY_VOID(tiff, delete Tif(tiff)); }

// The block size GDAL settled on, which can differ from the one requested; buffers for
// mapWriteTiffBlock are to be sized by it.
KST_API int mapGetTiffBlockWidth(HCREATETIFF tiff) { return KST_TRY(0, tiff, Tif(tiff)->blockWidth); }
KST_API int mapGetTiffBlockHeight(HCREATETIFF tiff) { return KST_TRY(0, tiff, Tif(tiff)->blockHeight); }
KST_API int mapGetTiffBlockRowCount(HCREATETIFF tiff) { return KST_TRY(0, tiff, Tif(tiff)->GetBlockRowCount()); }
KST_API int mapGetTiffBlockColCount(HCREATETIFF tiff) { return KST_TRY(0, tiff, Tif(tiff)->GetBlockColCount()); }
KST_API int mapGetTiffBandPixelType(HCREATETIFF tiff) { return KST_TRY(0, tiff, Tif(tiff)->GetBandPixelType()); }

// Band, column and row all count from 0, with the column before the row.
KST_API int mapWriteTiffBlock(HCREATETIFF tiff, int band, int blockCol, int blockRow, void* data) {
  return KST_TRY(0, tiff, Tif(tiff)->WriteBlock(band, blockCol, blockRow, data) ? 1 : 0);
}
KST_API int mapSetTiffLocation(HCREATETIFF tiff, AFFINCOEF* location) {
  return KST_TRY(0, tiff, Tif(tiff)->SetLocation(location) ? 1 : 0);
}
// A result of 0 does not close the file: blocks can still be written and the handle must still be
// freed.
KST_API int mapSetTiffProjection(HCREATETIFF tiff, MAPREGISTEREX* reg, ELLIPSOIDPARAM* ellipsoid,
                                 DATUMPARAM* datum) {
  return KST_TRY(0, tiff, Tif(tiff)->SetProjection(reg, ellipsoid, datum) ? 1 : 0);
}

}  // extern "C"
