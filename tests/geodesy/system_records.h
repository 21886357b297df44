// The records that describe one coordinate system as the GeoTIFF, WKT and
// EPSG readers fill them.
#ifndef KST_TESTS_GEODESY_SYSTEM_RECORDS_H
#define KST_TESTS_GEODESY_SYSTEM_RECORDS_H

#include "kstmap/epsg.h"

namespace kst::test {

struct SystemRecords {
  MAPREGISTEREX reg{};
  ELLIPSOIDPARAM ellipsoid{};
  DATUMPARAM datum{};
  EPSGRECTSYS rect{};
  EPSGGEODSYS geod{};
  EPSGUNIT unit{};
};

}  // namespace kst::test

#endif
