// Exported GeoTIFF and WKT functions.
#include "geodesy/kst_geotiff.h"
#include "platform/kst_guard.h"

extern "C" {

KST_API int GetGeoTifProjection(GEOTIFFPARAM* parm, MAPREGISTEREX* reg, ELLIPSOIDPARAM* ellipsoid,
                                DATUMPARAM* datum, EPSGRECTSYS* rectSys, EPSGGEODSYS* geodSys, EPSGUNIT* unit) {
  // Only parm and reg are tested here; the other records may be null and are passed on as they
  // come, so the called function has to check each before writing to it.
  return KST_TRY(0, parm && reg, kst::GeoTiffProjection(parm, reg, ellipsoid, datum, rectSys, geodSys, unit));
}

// Here unit comes before ellipsoid, the reverse of the order in the neighbouring functions.
KST_API int GetGeoTifLocation(GEOTIFFPARAM* parm, MAPREGISTEREX* reg, EPSGUNIT* unit, ELLIPSOIDPARAM* ellipsoid,
                              AFFINCOEF* location) {
  // Unlike the other optional records, location must be non-null, since it carries the result.
  return KST_TRY(0, parm && reg && location, kst::GeoTiffLocation(parm, reg, unit, ellipsoid, location));
}

KST_API int SetUndefinedProjection(GEOTIFFPARAM* parm, MAPREGISTEREX* reg, ELLIPSOIDPARAM* ellipsoid,
                                   DATUMPARAM* datum, EPSGRECTSYS* rectSys, EPSGGEODSYS* geodSys, EPSGUNIT* unit) {
  return KST_TRY(0, parm && reg,
                 kst::SetUndefinedGeoTiffProjection(parm, reg, ellipsoid, datum, rectSys, geodSys, unit));
}

KST_API int GetGeoTifCoordSys(GEOTIFFPARAM* parm, MAPREGISTEREX* reg, ELLIPSOIDPARAM* ellipsoid, DATUMPARAM* datum,
                              EPSGRECTSYS* rectSys, EPSGGEODSYS* geodSys, EPSGUNIT* unit, AFFINCOEF* location) {
  // A 0 can also mean that the system was found but no location, and the records then hold the
  // undefined system.
  return KST_TRY(0, parm && reg && location,
                 kst::GeoTiffCoordSys(parm, reg, ellipsoid, datum, rectSys, geodSys, unit, location));
}

KST_API int WKTStrToGEOTIFFPARAM(const char* wkt, GEOTIFFPARAM* parm) {
  return KST_TRY(0, wkt && parm, kst::WktToGeoTiff(wkt, parm));
}

KST_API int mapSetWKTString(MAPREGISTEREX* reg, ELLIPSOIDPARAM* ellipsoid, DATUMPARAM* datum, char* buffer,
                            int size) {
  // The ellipsoid and datum are required here because they describe the system to be written.
  return KST_TRY(0, reg && ellipsoid && datum && buffer && size > 0,
                 kst::WktOfSystem(reg, ellipsoid, datum, buffer, size));
}

}  // extern "C"
