// What the metric area functions need of a map (sheet origin, units, zero
// point, geodetic support and transformation) and the few coordinate
// conversions they use, kept apart so that the record headers need not see
// the transformer.
#ifndef KST_OBJECTS_MAPPLANE_H
#define KST_OBJECTS_MAPPLANE_H

#include "vectormap/kst_objectsource.h"

namespace kst {

class TTranslate;
class TMap;

// The facts of a map for a sheet (vectormap/kst_objectsource.h), read
// directly from the map: 1, or 0 without a map, an output or a storage.
// Sheets below 1 count as 1. The area functions that take a map
// (SquareReal, SquareRealByZone, SquareSubjectRealByZone,
// LoadSubjectTranslate2D, LoadDataPlane and SetTranslate of TDataEdit) give
// 0 when it answers 0.
int GetMetricMapPlane(TMap* map, int sheet, MetricMapPlane* out);

namespace metricgeo {

TTranslate* New();
void Delete(TTranslate* t);
void XY2BL(TTranslate* t, double x, double y, double& b, double& l);
void BL2XY(TTranslate* t, double b, double l, double& x, double& y);
// A transverse projection with axis meridian L, on the ellipsoid of `from`
// (WGS 84 when null). Returns 1.
int SetTopo(TTranslate* t, double L, TTranslate* from);
// A geographic system on the ellipsoid of `from`. Returns 1.
int SetLatLon(TTranslate* t, TTranslate* from);
double AxisMeridian(TTranslate* t);

}  // namespace metricgeo
}  // namespace kst

#endif
