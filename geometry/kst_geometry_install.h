// The services that geometry/ gives the folders below it, installed by one
// call at the library's start (document/kst_library_install.h makes the
// calls, in layer order).
#ifndef KST_GEOMETRY_GEOMETRY_INSTALL_H
#define KST_GEOMETRY_GEOMETRY_INSTALL_H

namespace kst {

// Installs every service below, keeping the tables' other members as they
// are. Callable again: it puts the same functions back.
void InstallGeometryServices();

// The zone members of the objects' ObjectZoneAccess (buffer and inside
// zones, one-sided zones, offset lines).
void InstallZoneServices();

}  // namespace kst

#endif
