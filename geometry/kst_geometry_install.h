// The services that geometry/ gives the folders below it, installed by one
// call at the library's start (document/kst_library_install.h makes the
// calls, in layer order).
#ifndef KST_GEOMETRY_GEOMETRY_INSTALL_H
#define KST_GEOMETRY_GEOMETRY_INSTALL_H

namespace kst {

class TDataEdit;
class TObjectInfo;

// Installs every service below, keeping the tables' other members as they
// are. Callable again: it puts the same functions back, replacing stand-ins
// a test may have installed.
void InstallGeometryServices();

// The zone members of the objects' ObjectZoneAccess (buffer and inside
// zones, one-sided zones, offset lines).
void InstallZoneServices();

// The installed insertion of the object handle's crossing points
// (ObjectCrossAccess): the crossing points of subobject `otherSubject` of
// other are inserted into subobject `subject` of info where they are not
// vertices yet; the number inserted.
int GeometryInsertPointCross(TObjectInfo* info, TObjectInfo* other, int flag, int otherSubject, int subject);

// The installed union of the object handle's group union
// (ObjectUnionAccess) over TObjectUnion: 1 united, 0 no result (error the
// engine's code), -1 not loaded.
int GeometryUniteMetrics(TDataEdit& first, TDataEdit& second, int local, double tolerance, TDataEdit& united,
                         int* error);

}  // namespace kst

#endif
