// Exported functions of the placement, element sizes and coordinate
// systems of a document's rasters.
#include "document/kst_doclist.h"
#include "document/kst_rstdoc.h"
#include "document/kst_rstplace.h"
#include "kstmap/rstplace.h"
#include "platform/kst_guard.h"

using kst::RstItem;
using kst::RstValue;

extern "C" {

// Wraps the placement, element size and coordinate system helpers of namespace kst as C exports.
// KST_TRY takes the failure answer, a condition and the expression whose value is returned. The
// frame and location getters read the raster item directly, so they test it and the output pointer
// in that condition; functions that pass true there hand their arguments to the helper untested.
// Several exports share one helper and differ only in a fixed selector: an RstValue, the useY flag
// or a conversion kind. Nothing is remembered between calls, since the raster is looked up again
// from hMap and number.
KST_API int mapGetRstFrameMeters(HMAP hMap, DFRAME* frame, int number) {
  return KST_TRY(0, frame && RstItem(hMap, number), (*frame = RstItem(hMap, number)->FrameMeters, 1));
}
// Reports the X1/Y1 corner of the same FrameMeters that mapGetRstFrameMeters copies whole. The
// comma expression stores the point first and then yields 1 as the answer, so location has to be
// tested before it runs.
KST_API int mapGetRstLocation(HMAP hMap, int number, DOUBLEPOINT* location) {
  return KST_TRY(0, location && RstItem(hMap, number),
                 (*location = DOUBLEPOINT{RstItem(hMap, number)->FrameMeters.X1, RstItem(hMap, number)->FrameMeters.Y1},
                  1));
}
KST_API int mapSetRstLocation(HMAP hMap, int number, const DOUBLEPOINT* location) {
  return KST_TRY(0, true, kst::SetRstLocation(hMap, number, location));
}
KST_API int mapCheckExistenceRstLocation(HMAP hMap, int number) {
  return KST_TRY(0, true, kst::CheckRstLocation(hMap, number));
}

// Gives the same answer as mapGetRstMeterInElementX, because both ask for kElementX. Where
// elements are not square, the Y size has to be read separately.
KST_API int mapGetRstMeterInElement(HMAP hMap, int number, double* value) {
  return KST_TRY(0, true, kst::GetRstValue(hMap, number, RstValue::kElementX, value));
}
KST_API int mapGetRstMeterInElementX(HMAP hMap, int number, double* value) {
  return KST_TRY(0, true, kst::GetRstValue(hMap, number, RstValue::kElementX, value));
}
KST_API int mapGetRstMeterInElementY(HMAP hMap, int number, double* value) {
  return KST_TRY(0, true, kst::GetRstValue(hMap, number, RstValue::kElementY, value));
}
// With useY false this is the X size, exactly as in mapGetSizeRstElemXInPix.
KST_API int mapGetSizeRstElemInPix(HMAP hMap, int number, double* value) {
  return KST_TRY(0, true, kst::GetRstElementInPixels(hMap, number, false, value));
}
KST_API int mapGetSizeRstElemXInPix(HMAP hMap, int number, double* value) {
  return KST_TRY(0, true, kst::GetRstElementInPixels(hMap, number, false, value));
}
KST_API int mapGetSizeRstElemYInPix(HMAP hMap, int number, double* value) {
  return KST_TRY(0, true, kst::GetRstElementInPixels(hMap, number, true, value));
}
KST_API int mapRstElementToPixel(HMAP hMap, int number, double elements, double* pixels) {
  return KST_TRY(0, true, kst::ConvertRstElements(hMap, number, 0, elements, pixels));
}
// Kind 1 works from the Y element size, so for elements that are not square the result differs
// from mapRstElementToPixel, which uses the X size.
KST_API int mapRstHorElementToPixel(HMAP hMap, int number, double elements, double* pixels) {
  return KST_TRY(0, true, kst::ConvertRstElements(hMap, number, 1, elements, pixels));
}
// Kind 2 keeps the X element size of kind 0 but uses the vertical picture resolution, so the two
// agree when both resolutions are equal.
KST_API int mapRstVerElementToPixel(HMAP hMap, int number, double elements, double* pixels) {
  return KST_TRY(0, true, kst::ConvertRstElements(hMap, number, 2, elements, pixels));
}
// Kind 3 is the one conversion that runs backwards: pixels go in and elements come out. The
// horizontal and vertical variants above have no inverse here.
KST_API int mapPixelToRstElement(HMAP hMap, int number, double pixels, double* elements) {
  return KST_TRY(0, true, kst::ConvertRstElements(hMap, number, 3, pixels, elements));
}

KST_API int mapGetRstScale(HMAP hMap, int number, double* scale) {
  return KST_TRY(0, true, kst::GetRstValue(hMap, number, RstValue::kScale, scale));
}
KST_API int mapSetRstScale(HMAP hMap, int number, double scale) {
  return KST_TRY(0, true, kst::SetRstScale(hMap, number, scale));
}
KST_API int mapGetRstPrecision(HMAP hMap, int number, double* precision) {
  return KST_TRY(0, true, kst::GetRstValue(hMap, number, RstValue::kPrecision, precision));
}
KST_API int mapSetRstPrecision(HMAP hMap, int number, double precision) {
  return KST_TRY(0, true, kst::SetRstPrecisionChecked(hMap, number, precision));
}
// Hands scale, precision and both element sizes to one helper call, in that order; all four are
// plain doubles, so the compiler cannot catch a swap.
KST_API int mapSetRstParameters(HMAP hMap, int number, double scale, double precision, double metersX,
                                double metersY) {
  return KST_TRY(0, true, kst::SetRstParameters(hMap, number, scale, precision, metersX, metersY));
}

KST_API int mapGetRstProjectionDataPro(HMAP hMap, int number, MAPREGISTEREX* reg, DATUMPARAM* datum,
                                       ELLIPSOIDPARAM* ellipsoid, int* type, LOCALTRANSFORM* local) {
  return KST_TRY(0, true, kst::GetRstProjection(hMap, number, reg, datum, ellipsoid, type, local));
}
// Uses the helper of the Pro form with null for the datum, ellipsoid, type and local transform, so
// the caller receives only the registration data.
KST_API int mapGetRstProjectionData(HMAP hMap, int number, MAPREGISTEREX* reg) {
  return KST_TRY(0, true, kst::GetRstProjection(hMap, number, reg, nullptr, nullptr, nullptr, nullptr));
}
KST_API int mapSetRstProjectionDataPro(HMAP hMap, int number, const MAPREGISTEREX* reg, const DATUMPARAM* datum,
                                       const ELLIPSOIDPARAM* ellipsoid, int type, const LOCALTRANSFORM* local) {
  return KST_TRY(0, true, kst::SetRstProjection(hMap, number, reg, datum, ellipsoid, type, local));
}
// The helper sees null for the datum, ellipsoid and local transform, and type 0. Use the Pro form
// when any of these must be supplied.
KST_API int mapSetRstProjectionData(HMAP hMap, int number, const MAPREGISTEREX* reg) {
  return KST_TRY(0, true, kst::SetRstProjection(hMap, number, reg, nullptr, nullptr, 0, nullptr));
}
// Needs no document: the name alone selects the projection. Only name is tested here, while reg
// goes to the helper as given.
KST_API int mapGetRstProjectionDataByNameUn(const WCHAR* name, MAPREGISTEREX* reg) {
  return KST_TRY(0, name, kst::GetRstProjectionByName(name, reg));
}
KST_API int mapGetRstProjectionDataByName(const char* name, MAPREGISTEREX* reg) {
  return KST_TRY(0, name, kst::GetRstProjectionByNameAnsi(name, reg));
}
KST_API int mapGetRstEllipsoidParam(HMAP hMap, int number, ELLIPSOIDPARAM* ellipsoid) {
  return KST_TRY(0, true, kst::GetRstEllipsoid(hMap, number, ellipsoid));
}
KST_API int mapSetRstEllipsoidParam(HMAP hMap, int number, const ELLIPSOIDPARAM* ellipsoid) {
  return KST_TRY(0, true, kst::SetRstEllipsoid(hMap, number, ellipsoid));
}
KST_API int mapGetRstDatumParam(HMAP hMap, int number, DATUMPARAM* datum) {
  return KST_TRY(0, true, kst::GetRstDatum(hMap, number, datum));
}
KST_API int mapSetRstDatumParam(HMAP hMap, int number, const DATUMPARAM* datum) {
  return KST_TRY(0, true, kst::SetRstDatum(hMap, number, datum));
}
KST_API int mapWhereSouthWestRstPlane(HMAP hMap, int number, double* x, double* y) {
  return KST_TRY(0, true, kst::WhereSouthWestRst(hMap, number, x, y));
}
// Passes the addresses of the point's members, so point must be tested first. The answer is
// reduced to 1 or 0, whereas mapWhereSouthWestRstPlane returns the helper's result unchanged.
KST_API int mapGetPlanePointOfRstSouthWestBlock(HMAP hMap, int number, DOUBLEPOINT* point) {
  return KST_TRY(0, point, kst::WhereSouthWestRst(hMap, number, &point->X, &point->Y) ? 1 : 0);
}

}  // extern "C"
