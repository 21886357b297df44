// The services the geometry folder gives the folders below it, installed
// once by the library's start (document/kst_library_install.h).
#ifndef KST_GEOMETRY_INSTALL_H
#define KST_GEOMETRY_INSTALL_H

namespace kst {

// The cut of new objects by sheet borders (ObjectCutAccess).
void InstallGeometryServices();

}  // namespace kst

#endif
