// The services that geometry/ gives the folders below it, installed by one
// call at the library's start (document/kst_library_install.h makes the
// calls, in layer order): the zone members of the objects' ObjectZoneAccess
// (buffer and inside zones, one-sided zones, offset lines).
#ifndef KST_GEOMETRY_GEOMETRY_INSTALL_H
#define KST_GEOMETRY_GEOMETRY_INSTALL_H

namespace kst {

// Installs every member named above, keeping the table's other members as
// they are. Callable again: it puts the same functions back.
void InstallGeometryServices();

}  // namespace kst

#endif
