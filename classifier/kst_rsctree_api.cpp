// The exported functions of the classifier tree.
#include "classifier/kst_rsc_interface.h"
#include "classifier/kst_rsc_tree.h"
#include "kstmap/rsctree.h"
#include "platform/kst_guard.h"

// The tree leaves through an untyped char buffer, so no cast below compares the records; this
// stops the build when their sizes differ.
static_assert(sizeof(ELEMTREEE) == sizeof(kst::ELEMTREEE));

extern "C" {

KST_API int mapCountRscTreeObject(HRSC hRsc) {
  return KST_TRY(0, hRsc, kst::RscCountTreeObjects(kst::RscOfHandle(hRsc)));
}
KST_API int mapBuildRscTree(HRSC hRsc, HSELECT hSelect, int size, char* buffer) {
  return KST_TRY(0, hRsc, kst::RscBuildTree(kst::RscOfHandle(hRsc), hSelect, size, buffer));
}

}  // extern "C"
