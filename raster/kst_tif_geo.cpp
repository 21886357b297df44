// The GeoTIFF keys of the own TIFF reader, read by the raster import
// library, and the coordinate system and location made from them.
#include <cstring>

#include "foundation/kst_library.h"
#include "foundation/kst_messages.h"
#include "kstmap/document.h"
#include "raster/kst_tif.h"

namespace kst {

namespace {

// The kind of data set a classic TIFF of either byte order is given.
constexpr int kKindTiff = 0x4949;

using LoadKeys = int32_t (*)(HWND window, const char16_t* name, GEOTIFFPARAM* parm);

}  // namespace

bool TTifFile::GetGEOTIFFPARAM(GEOTIFFPARAM* parm) {
  if (!parm) return false;
  std::memset(parm, 0, sizeof(*parm));
  parm->Length = sizeof(*parm);
  const char16_t* name = FileName();
  if (!name) return false;
  const int kind = mapCheckFileExUn(reinterpret_cast<const WCHAR*>(name));
  if (kind == 0) return false;
  HINSTANCE library = 0;
  auto tiff = reinterpret_cast<LoadKeys>(LoadMapLibrary(u"PESTRIL64.DLL", library, u"LoadGeoTiffParametersUn", 1));
  if (!tiff) return false;
  auto other = reinterpret_cast<LoadKeys>(xwGetProcAddress(library, "pestrilLoadGdalGeoParametersUn"));
  const LoadKeys entry = kind == kKindTiff ? tiff : other;
  const bool read = entry && entry(NoticeWindow(), name, parm) != 0;
  xwFreeLibrary(library);
  parm->Length = sizeof(*parm);
  return read;
}

void TTifFile::SetCoordSys(MAPREGISTEREX* reg, ELLIPSOIDPARAM* ellipsoid, DATUMPARAM* datum, AFFINCOEF* coef,
                           bool* defined) {
  GEOTIFFPARAM parm;
  MAPREGISTEREX localReg{};
  EPSGRECTSYS rectSys{};
  EPSGGEODSYS geodSys{};
  EPSGUNIT unit{};
  AFFINCOEF location{};
  MAPREGISTEREX* r = reg ? reg : &localReg;
  bool ok = false;
  if (GetGEOTIFFPARAM(&parm))
    ok = GetGeoTifCoordSys(&parm, r, ellipsoid, datum, &rectSys, &geodSys, &unit, &location) != 0;
  else
    SetUndefinedProjection(&parm, r, ellipsoid, datum, &rectSys, &geodSys, &unit);
  if (defined) *defined = ok;
  if (coef) {
    if (ok)
      *coef = location;
    else
      SetUndefinedLocation(coef);
  }
}

}  // namespace kst
