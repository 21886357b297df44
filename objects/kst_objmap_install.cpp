// What objects/ installs into the lower folders' seams: the point search
// over stored objects, the re-registration of stored objects after a
// classifier change, the sheet copy and map sorting.
#include "objects/kst_maplist.h"
#include "objects/kst_mapsort.h"
#include "vectormap/kst_mapexcode.h"
#include "objects/kst_objmap.h"
#include "vectormap/kst_map.h"

namespace kst {

void InstallVectorMapServices() {
  InstallObjectPointSeek();
  InstallObjectRelinkAccess(ObjectRelinkAccess{RelinkStoredObject});
  InstallMapSheetCopy();
  InstallMapSorting();
}
}  // namespace kst
