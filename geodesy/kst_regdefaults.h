// The map register's defaults and completion applied to a bare register
// record, as the EPSG tables, the EPSG parameter lookup and the
// coordinate-system list build their registers.
#ifndef KST_GEODESY_REGDEFAULTS_H
#define KST_GEODESY_REGDEFAULTS_H

#include "mapapi/geodesy.h"

namespace kst {

// The projection of a map type: ellipsoid, height system, projection kind,
// coordinate-system kind, frame kind, scale factor, false easting and the
// few further parameters of the type. The pole, turn, zone (but for types 13
// and 18), EPSG code, units and device capability are left alone.
void RegisterFromMapType(MAPREGISTEREX& reg, int mapType);
// The register of a geographic system on WGS 84 with every other field 0.
void DefaultRegister(MAPREGISTEREX& reg);
// A zeroed register of the map type, as a fresh map register of that type.
void RegisterOfMapType(MAPREGISTEREX& reg, int mapType);
// Completes a register filled in part: length, scale, ellipsoid, height and
// frame defaults, map type and coordinate-system kind from the projection
// kind, and the EPSG code given.
void FillMapRegister(MAPREGISTEREX& reg, int epsgCode);

}  // namespace kst

#endif
