// Engines of the overlay made ready in one call, for the library's own
// users (the commit of new objects, zones of subobjects): the template and
// the object given as map objects or metric editors in plane metres.
#ifndef KST_GEOMETRY_OVLCREATE_H
#define KST_GEOMETRY_OVLCREATE_H

#include "geometry/kst_crossobject.h"

namespace kst {

class TDataEdit;
class TObjectInfo;

// The template's first contour cuts the object's contours: flags & 7 the
// method (0 or 1, else null), flags & 0x360 the piece mode (0x20 when none
// of 0x20, 0x40, 0x100, 0x200 is given). Null on any failure.
TCrossObject* ovlCreateObjectsCross(TObjectInfo* templet, TObjectInfo* object, int flags, double precision);
// The first contour of the template editor (an area) cuts all contours of
// the object editor into inside pieces, segments on the template counted
// inside; result = the location (0 on failure). The engine is returned in
// every case but a failed allocation of the engine itself (then null); the
// caller frees it.
TCrossObject* ovlCreateDataEdit(TDataEdit* templet, TDataEdit* object, int method, double precision, int& result);
// The same for one contour of the object, pieces of both sides; result is
// written only when the template was set.
TCrossObject* ovlCreateDataEditSubject(TDataEdit* templet, TDataEdit* object, int subject, int method,
                                       double precision, int spare, int& result);

// Installs the overlay's cut of new objects by sheet borders
// (ObjectCutAccess of objects/kst_objwrite.h).
void InstallCrossObjectCut();

}  // namespace kst

#endif
