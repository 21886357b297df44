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

}  // namespace kst

#endif
