// The services that select/ gives the folders below it, installed by one
// call at the library's start (document/kst_library_install.h makes the
// calls, in layer order). Each part is defined beside what it installs.
#ifndef KST_SELECT_SELECT_INSTALL_H
#define KST_SELECT_SELECT_INSTALL_H

namespace kst {

// Every part below. Callable again: it puts the same functions back,
// replacing stand-ins a test may have installed.
void InstallSelectServices();

// The vector map's search contexts (vectormap/kst_map_seek.h,
// MapSelectAccess; kst_map_contexts.cpp).
void InstallMapContexts();
// The structure control at open (vectormap/kst_structure_seam.h;
// kst_mapcntrl.cpp).
void InstallStructureControl();
// The list of search contexts that every map owns
// (vectormap/kst_select_list_seam.h; kst_msl.cpp).
void InstallSelectLists();
// The classifier tree's filter by a search context
// (classifier/kst_rsc_tree.h; kst_mapselect.cpp).
void InstallRscTreeSelect();

}  // namespace kst

#endif
