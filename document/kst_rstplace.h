// Placement, element sizes and coordinate systems of a document's rasters
// beyond one call of the raster chain. Each answers 0 on failure.
#ifndef KST_DOCUMENT_RSTPLACE_H
#define KST_DOCUMENT_RSTPLACE_H

#include "kstdefs.h"
#include "kstmap/geodesy.h"

namespace kst {

int SetRstLocation(HMAP document, int n, const DOUBLEPOINT* location);
int CheckRstLocation(HMAP document, int n);
// Item values: 0 frame X1/Y1 into a point, else the named double.
enum class RstValue { kElementX, kElementY, kScale, kPrecision };
int GetRstValue(HMAP document, int n, RstValue which, double* value);
// One element along X (useY false) or Y in picture pixels.
int GetRstElementInPixels(HMAP document, int n, bool useY, double* value);
// Elements to pixels (kind 0 X over horizontal, 1 Y over horizontal, 2 X
// over vertical) and pixels to elements (kind 3).
int ConvertRstElements(HMAP document, int n, int kind, double value, double* result);
int SetRstScale(HMAP document, int n, double scale);
int SetRstPrecisionChecked(HMAP document, int n, double precision);
int SetRstParameters(HMAP document, int n, double scale, double precision, double metersX, double metersY);
int GetRstProjection(HMAP document, int n, MAPREGISTEREX* reg, DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid,
                     int* type, LOCALTRANSFORM* local);
int SetRstProjection(HMAP document, int n, const MAPREGISTEREX* reg, const DATUMPARAM* datum,
                     const ELLIPSOIDPARAM* ellipsoid, int type, const LOCALTRANSFORM* local);
int GetRstProjectionByName(const char16_t* name, MAPREGISTEREX* reg);
int GetRstProjectionByNameAnsi(const char* name, MAPREGISTEREX* reg);
int GetRstEllipsoid(HMAP document, int n, ELLIPSOIDPARAM* ellipsoid);
int SetRstEllipsoid(HMAP document, int n, const ELLIPSOIDPARAM* ellipsoid);
int GetRstDatum(HMAP document, int n, DATUMPARAM* datum);
int SetRstDatum(HMAP document, int n, const DATUMPARAM* datum);
int WhereSouthWestRst(HMAP document, int n, double* x, double* y);

}  // namespace kst

#endif
