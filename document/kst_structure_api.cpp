// The exported structure control of a document's map.
#include "document/kst_doclist.h"
#include "document/kst_objaccess.h"
#include "kstmap/mapcopy.h"
#include "platform/kst_guard.h"
#include "vectormap/kst_structure_seam.h"

extern "C" {

KST_API int mapSiteStructureControl(HMAP hMap, HSITE hSite, int value, HWND window) {
  return KST_TRY(0, kst::Doc(hMap), kst::MapStructureControl(kst::SiteMap(*kst::Doc(hMap), hSite), value, window));
}

}  // extern "C"
