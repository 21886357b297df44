// What the metric area functions need of a map (sheet origin, units, zero
// point, geodetic support and transformation), the seam through which the
// vector map gives it, and the few coordinate conversions they use, kept
// apart so that the record headers need not see the transformer.
#ifndef KST_OBJECTS_MAPPLANE_H
#define KST_OBJECTS_MAPPLANE_H

namespace kst {

class TTranslate;
class TMap;

struct MetricMapPlane {
  double OriginX = 0, OriginY = 0;  // sheet origin, stored units
  double Unit = 1;                  // metres per stored unit
  double ZeroX = 0, ZeroY = 0;      // zero point, metres
  int IsGeo = 0;                    // the map converts to geodetic coordinates
  int IsRealGeo = 0;                // stored values + origin are B, L in radians
  int IsRealMetric = 0;             // stored values are plane metres already
  int MapType = 0;                  // the storage's map type
  int MaterialProjection = 0;       // the storage's material projection
  double AxisMeridian = 0;          // of the map's projection, radians
  TTranslate* Translate = nullptr;  // the map's transformation
};

// Installed once by the vector map. Until then GetMetricMapPlane answers 0
// and the area functions that take a map (SquareReal, SquareRealByZone,
// SquareSubjectRealByZone, LoadSubjectTranslate2D, LoadDataPlane and
// SetTranslate of TDataEdit) give 0.
struct MetricMapAccess {
  // Fills the facts of a map for a sheet (values below 1 count as 1): 1, or 0.
  int (*plane)(TMap* map, int sheet, MetricMapPlane* out) = nullptr;
};
// Returns the table installed before.
MetricMapAccess InstallMetricMapAccess(const MetricMapAccess& access);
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
