// The document's side of the object metric interface: moving by an offset
// in the document's units, arcs in map units, measures over the relief of
// the document's matrices, distances from a point in real metres, the zone
// of a line at the document's scale, visibility zones and voids.
#ifndef KST_DOCUMENT_OBJMETRIC_H
#define KST_DOCUMENT_OBJMETRIC_H

#include "document/kst_kestrum.h"
#include "kstmap/objmetric.h"
#include "objects/kst_objinfo.h"

namespace kst {

// mapRelocateObject: the offset in place kind 1 to 4 made plane metres.
int RelocateObjectByKind(TKestrum& doc, TObjectInfo& info, const DOUBLEPOINT& offset, int kind);
// mapCreateArc: 0 for a step of 0.
int CreateArc(TKestrum& doc, TObjectInfo& info, const DOUBLEPOINT& p1, const DOUBLEPOINT& p2, const DOUBLEPOINT& p3,
              double step);
// mapSquareWithHeightEx and mapLengthWithHeight.
double SquareWithHeight(HMAP document, TObjectInfo& info, double precision);
double LengthWithHeight(HMAP document, TObjectInfo& info);
// mapDistancePointObject (subject -1) and mapDistancePointSubject.
double DistancePointObject(HMAP document, TObjectInfo& info, int subject, const DOUBLEPOINT& point);
// mapZoneLineObject: the precision is one millimetre of the document's map.
int ZoneLineObjectOfDocument(TKestrum& doc, TObjectInfo& info, double distance);
// mapVisibilityZone(Un, Ex), mapVisibilityFromPoint.
int VisibilityZoneAnsi(HMAP document, const char* name, TBUILDZONEVISIBILITY* parm);
int VisibilityZone(HMAP document, const char16_t* name, TBUILDZONEVISIBILITY* parm, HANDLE paint);
int VisibilityFromPoint(HMAP document, const DOUBLEPOINT& observer, const DOUBLEPOINT& target, double height);
// mapCreateObjectVoid: 0 for user map 0 or option 0.
int CreateObjectVoid(HMAP document, HSITE site, TObjectInfo& area, int option);
// mapContourTotalSeekObjects: the outline around the objects of the
// document's total search (TContour) into the handle's metric.
int ContourTotalSeekObjects(TKestrum& doc, TObjectInfo& info, double step);

}  // namespace kst

#endif
