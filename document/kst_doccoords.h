// Coordinates through a document: the main map's units, picture pixels of
// the view, plane metres and geodetic radians of the document's system, the
// named datums (WGS 84, SK-42, SK-95, PZ-90), and the point formats in which
// a document shows a plane point. Values are converted in place.
#ifndef KST_DOCUMENT_DOCCOORDS_H
#define KST_DOCUMENT_DOCCOORDS_H

#include "document/kst_kestrum.h"

namespace kst {

// Coordinate kinds: 1 map units, 2 picture pixels, 3 plane metres, 4
// geodetic radians.
enum : int { kKindMap = 1, kKindPicture = 2, kKindPlane = 3, kKindGeo = 4 };

void MapToPlane(TKestrum& doc, double& x, double& y);
void PlaneToMap(TKestrum& doc, double& x, double& y);
void PictureToPlane(TKestrum& doc, double& x, double& y);
void PlaneToPicture(TKestrum& doc, double& x, double& y);
void MapToPicture(TKestrum& doc, double& x, double& y);
void PictureToMap(TKestrum& doc, double& x, double& y);
// 0 (unchanged) without geodetic support, else 1.
int PlaneToGeo(TKestrum& doc, double& x, double& y);
int GeoToPlane(TKestrum& doc, double& b, double& l);
int GeoToXYZ(TKestrum& doc, double& b, double& l, double& h);
int XYZToGeo(TKestrum& doc, double& x, double& y, double& z);
// Copies count points (when the arrays differ) and converts them from one
// kind to another; pairs with kind 4 do nothing without geodetic support.
void TransformPoints(TKestrum& doc, const DOUBLEPOINT* in, int from, DOUBLEPOINT* out, int to, int count);
// The document's region in a kind: 1, or 0 for another kind or kind 4
// without geodetic support.
int GetTotalBorder(TKestrum& doc, DFRAME& frame, int kind);
// The region in the system of an EPSG code: the code's kind (1 projected,
// 2 geographic), or 0.
int GetTotalBorderByEpsg(TKestrum& doc, DFRAME* plane, DFRAME* geo, int code);

// Named datums. A null height reads as 0 and is not written.
int GeoToGeoWgs84(TKestrum& doc, double& b, double& l, double* h);
int GeoWgs84ToGeo(TKestrum& doc, double& b, double& l, double* h);
int PlaneToGeoWgs84(TKestrum& doc, double& x, double& y, double* h);
int GeoWgs84ToPlane(TKestrum& doc, double& b, double& l, double* h);
int PlaneToGeo42(TKestrum& doc, double& x, double& y, double* h);
int PlaneToGeo95(TKestrum& doc, double& x, double& y, double* h);
int PlaneToGeoEp90(TKestrum& doc, double& x, double& y, double* h);
int Geo42ToPlane(TKestrum* doc, double& b, double& l, double* h);
int Geo95ToPlane(TKestrum& doc, double& b, double& l, double* h);
int GeoEp90ToPlane(TKestrum& doc, double& b, double& l, double* h);
int Geo42ToPlaneUtm(TKestrum& doc, double& b, double& l);

// Point formats (the document's current format, 1 to 18).
int PlaneToPointFormat(TKestrum& doc, double& x, double& y, double* h);
int PlaneToPointFormatString(TKestrum& doc, double x, double y, const double* h, char* buffer, int size);
int PlaneToPointFormatStringUn(TKestrum& doc, double x, double y, const double* h, char16_t* buffer, int size);

// ---- points of the document's own conversions ----
// Plane to map units of the values whose addresses are given: the last
// value converted (0 when none is).
double PlaneToMap(TKestrum& doc, double* x, double* y);
// Picture to map units: the map Y.
double PictureToMapValue(TKestrum& doc, double& x, double& y);
// Plane to an integer picture point, rounded half away from zero.
void PlaneToPicture(TKestrum& doc, const DOUBLEPOINT& plane, POINT& picture);
void PlaneToPicture(TKestrum& doc, const DOUBLEPOINT& plane, DRAWPOINT& picture);
// Map units to picture pixels in place; the integer point (may be null)
// takes the column and row truncated toward zero.
void MapToPicture(TKestrum& doc, DOUBLEPOINT& point, POINT* picture);
// Geodetic radians of the document's system to picture pixels in place,
// the integer point (may be null) as above: 1, or 0 with nothing written
// when the projection cannot convert the point.
int GeoToPicture(TKestrum& doc, DOUBLEPOINT& point, POINT* picture);
// One coordinate between plane metres and map units.
double Met2DisX(TKestrum& doc, double x);
double Met2DisY(TKestrum& doc, double y);
double Dis2MetX(TKestrum& doc, double x);
double Dis2MetY(TKestrum& doc, double y);
// SK-42 to WGS 84 (1), WGS 84 to SK-42, PZ-90 to SK-42 and SK-42 to PZ-90
// by the translator's datum steps: 1, or 0 with the point as the failed
// step left it when the translator reports an error. A null height reads
// as 0 and is not written.
int Geo42ToGeoWgs84(double& b, double& l, double* h);
int GeoWgs84ToGeo42(TKestrum& doc, double& b, double& l, double* h);
int GeoEp90ToGeo42(TKestrum& doc, double& b, double& l);
// PZ-90 to SK-42 with a height by the seven-parameter step alone: 1.
int GeoEp90ToGeo42(double& b, double& l, double& h);
int Geo42ToGeoEp90(TKestrum& doc, double& b, double& l, double* h);
// The view region in a kind (1 map units, 2 picture from (0, 0), 3 plane,
// 4 geodetic over the corners and the midpoints of the south and north
// edges): 1, or 0 for another kind or kind 4 without geodetic support.
int GetMapLimit(TKestrum& doc, DFRAME& frame, int kind);

// The document's conversions for the other subsystems (0 / nothing for a
// null document).
KST_EXPORT double kstPlaneToMap(TKestrum* doc, double* x, double* y);
KST_EXPORT void kstPictureToPlane(TKestrum* doc, double* x, double* y);
KST_EXPORT void kstPictureToMap(TKestrum* doc, double* x, double* y);
KST_EXPORT int kstGeoToPicture(TKestrum* doc, DOUBLEPOINT* point, POINT* picture);

}  // namespace kst

#endif
