// EPSG codes of coordinate systems: recognisers of the ellipsoids and datums
// the library names by code, the code of a register, and the refinement of a
// general transverse Mercator register into the library's Gauss-Krüger or
// UTM map types. Angles are radians; a null record is never recognised.
#ifndef KST_GEODESY_EPSGCODE_H
#define KST_GEODESY_EPSGCODE_H

#include "kstmap/geodesy.h"
#include "kstmap/epsg.h"

namespace kst {

// Krassowsky 1940 (a 6378245, f 1/298.3) and WGS 84, within 1e-12.
bool IsEllipsoidKrassowsky(const ELLIPSOIDPARAM* ellipsoid);
bool IsEllipsoidWGS84(const ELLIPSOIDPARAM* ellipsoid);
// The WGS 84 sphere of the pseudo-Mercator: a 6378137, f 0.
bool IsEllipsoidWGS84Sphere(const ELLIPSOIDPARAM* ellipsoid);
// Kind 0 or 7 with all seven parameters exactly 0.
bool IsDatumWGS84(const DATUMPARAM* datum);
// SK-42 and SK-95 in their kind-14 (through SGS 1985) or kind-7 form.
bool IsDatumSK42(const DATUMPARAM* datum);
bool IsDatumSK95(const DATUMPARAM* datum);

// Zone number (d + 3) / 6 of a whole-degree meridian d, else 0. L is taken
// from -pi to 2pi; a negative value counts from 2pi.
int GetZoneNumFromGreenwich(double L);
// 1 when L is the axis of a six-degree zone (3, 9, ..., 357 degrees), else 0.
int CheckTransverseMercatorAxisMeridian(double L);

// EPSG code of a coordinate system, 0 when it has none here.
int GetVelCSEPSGCode(const MAPREGISTEREX* reg, const ELLIPSOIDPARAM* ellipsoid, const DATUMPARAM* datum);
int GetLatLonEPSGCode(const ELLIPSOIDPARAM* ellipsoid, const DATUMPARAM* datum);
int GetTransverseMercatorEPSGCode(const MAPREGISTEREX* reg, const ELLIPSOIDPARAM* ellipsoid,
                                  const DATUMPARAM* datum);
int GetUTMEPSGCode(const MAPREGISTEREX* reg, const ELLIPSOIDPARAM* ellipsoid, const DATUMPARAM* datum);
int GetGaussKrugerEPSGCode(const MAPREGISTEREX* reg, const ELLIPSOIDPARAM* ellipsoid, const DATUMPARAM* datum);

// Turns a transverse Mercator register (kind 17) that is exactly a Pulkovo
// Gauss-Krüger or a WGS 84 UTM zone into that map type; any other register is
// left as it is.
void PreciseTransverseMercatorMapRegister(MAPREGISTEREX* reg, const ELLIPSOIDPARAM* ellipsoid,
                                          const DATUMPARAM* datum);

// The register's ellipsoid kind from the geodetic system's EPSG ellipsoid
// code, else from the ellipsoid's parameters (Krassowsky 1, WGS 84 9); the
// ellipsoid record and the description's ellipsoid name then follow the
// library's table. An ellipsoid it cannot name leaves all three unchanged.
void SetEllipsoidKind(MAPREGISTEREX* reg, EPSGGEODSYS* system, ELLIPSOIDPARAM* ellipsoid);

}  // namespace kst

#endif
