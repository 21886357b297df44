// GeoTIFF keys to and from the library's coordinate-system records, and WKT
// texts through GDAL, behind the exported GeoTIFF functions. Output records
// other than the register may be null. The WKT functions give 0 while GDAL
// cannot be loaded.
#ifndef KST_GEODESY_GEOTIFF_H
#define KST_GEODESY_GEOTIFF_H

#include "kstmap/geotiff.h"

namespace kst {

// The system the keys describe: 1, or 0 when they describe none.
int GeoTiffProjection(GEOTIFFPARAM* parm, MAPREGISTEREX* reg, ELLIPSOIDPARAM* ellipsoid, DATUMPARAM* datum,
                      EPSGRECTSYS* rectSys, EPSGGEODSYS* geodSys, EPSGUNIT* unit);
// The affine location of the raster in the system: 1, or 0.
int GeoTiffLocation(GEOTIFFPARAM* parm, MAPREGISTEREX* reg, EPSGUNIT* unit, ELLIPSOIDPARAM* ellipsoid,
                    AFFINCOEF* location);
// Fills the records with the undefined system. Always 1.
int SetUndefinedGeoTiffProjection(GEOTIFFPARAM* parm, MAPREGISTEREX* reg, ELLIPSOIDPARAM* ellipsoid,
                                  DATUMPARAM* datum, EPSGRECTSYS* rectSys, EPSGGEODSYS* geodSys, EPSGUNIT* unit);
// The system (the undefined one when the keys describe none) and the
// location: 1, or 0 with the undefined system when there is no location.
int GeoTiffCoordSys(GEOTIFFPARAM* parm, MAPREGISTEREX* reg, ELLIPSOIDPARAM* ellipsoid, DATUMPARAM* datum,
                    EPSGRECTSYS* rectSys, EPSGGEODSYS* geodSys, EPSGUNIT* unit, AFFINCOEF* location);
int WktToGeoTiff(const char* wkt, GEOTIFFPARAM* parm);
int WktOfSystem(MAPREGISTEREX* reg, ELLIPSOIDPARAM* ellipsoid, DATUMPARAM* datum, char* buffer, int size);

}  // namespace kst

#endif
