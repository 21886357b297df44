// The services that objects/ gives the folders below it, installed by one
// call at the library's start (document/kst_library_install.h makes the
// calls, in layer order): the foundation's template comparison
// (mapCompareString), the classifier's reader of stored semantics records,
// and the vector map's point search, re-registration of objects, sheet
// copy and sorting (InstallVectorMapServices).
#ifndef KST_OBJECTS_OBJECTS_INSTALL_H
#define KST_OBJECTS_OBJECTS_INSTALL_H

namespace kst {

// Installs every table named above. Callable again: it puts the same
// functions back, replacing stand-ins a test may have installed.
void InstallObjectsServices();

}  // namespace kst

#endif
