// What appending one map to another needs of the map objects subsystem:
// sheets taken from another folder and sheets copied object by object
// (TMapList, objects/kst_maplist.h), and the check of a sheet's frame
// object, which builds and compares objects. Installed once by objects/
// (InstallVectorMapServices). Until then each call answers 0.
#ifndef KST_VECTORMAP_SHEET_COPY_SEAM_H
#define KST_VECTORMAP_SHEET_COPY_SEAM_H

#include "kstdefs.h"
#include "kstmap/register.h"

namespace kst {

class TMap;

struct MapSheetCopyAccess {
  // TMapList(map).CopyList(sheet, reg, folder).
  int (*copyList)(TMap* map, int sheet, const LISTREGISTER* reg, const char16_t* folder) = nullptr;
  // TMapList(map).CopyListAndChange(prefix, source, sheet, window).
  int (*copyListAndChange)(TMap* map, const char16_t* prefix, TMap* source, int sheet, HWND window) = nullptr;
  // TMap::GetAccordingProjection's work on a map that is not a real-place one.
  int (*accordingProjection)(TMap* map, int sheet) = nullptr;
};
void InstallMapSheetCopyAccess(const MapSheetCopyAccess& access);
const MapSheetCopyAccess& MapSheetCopy();

}  // namespace kst

#endif
