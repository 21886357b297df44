// The services that geometry/ gives the folders below it, installed by one
// call at the library's start (document/kst_library_install.h makes the
// calls, in layer order): the object handle's insertion of the crossing
// points of two objects (ObjectCrossAccess) over the crossing-point engine.
#ifndef KST_GEOMETRY_GEOMETRY_INSTALL_H
#define KST_GEOMETRY_GEOMETRY_INSTALL_H

namespace kst {

class TObjectInfo;

// Installs every table named above. Callable again: it puts the same
// functions back, replacing stand-ins a test may have installed.
void InstallGeometryServices();

// The installed insertion: the crossing points of subobject `otherSubject`
// of other are inserted into subobject `subject` of info where they are not
// vertices yet; the number inserted.
int GeometryInsertPointCross(TObjectInfo* info, TObjectInfo* other, int flag, int otherSubject, int subject);

}  // namespace kst

#endif
