// The EPSG systems the library knows without the EPSG tables: one table that
// both the EPSG lookups and the parameters of an EPSG code read.
#ifndef KST_GEODESY_EPSG_BUILTIN_H
#define KST_GEODESY_EPSG_BUILTIN_H

#include "kstmap/epsg.h"

namespace kst {

// 1 when the code is a built-in projected system of the EPSG lookups
// (outputs, which may be null, filled); 0 when the tables must answer.
int BuiltInProjectedSystem(int code, MAPREGISTEREX* reg, EPSGRECTSYS* system);
// The same for a built-in geodetic system.
int BuiltInGeodeticSystem(int code, ELLIPSOIDPARAM* ellipsoid, DATUMPARAM* datum, EPSGGEODSYS* system);

// The parameters of a built-in code (a code below 1 reads as WGS 84): 1 for
// a projected system, 2 for a geographic one, 0 (outputs untouched) when the
// code is not built in.
int BuiltInParameters(int code, MAPREGISTEREX* reg, DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid);

}  // namespace kst

#endif
