// The object-by-object work of sorting a map, done by the map objects
// (objects/kst_mapsort.*), which repair metrics with the metric editor and
// commit into a rebuilt map through the object handle. Until installed,
// TMap::MapSorting and TMap::MapSortingEx answer 0.
#ifndef KST_VECTORMAP_MAPSORT_SEAM_H
#define KST_VECTORMAP_MAPSORT_SEAM_H

#include <cstdint>

#include "kstdefs.h"
#include "kstmap/mapsort.h"

namespace kst {

class TMap;

struct MapSortRequest {
  HWND window = 0;
  int mode = 0;
  SORTINGCALL call = nullptr;
  void* parm = nullptr;
  int format = 0;
  int passwordMode = 0;
  const char16_t* password = nullptr;
  // The rebuild's sorted copy (size in bytes), error code and message.
  char16_t* resultName = nullptr;
  int resultSize = 0;
  int32_t* error = nullptr;
  char16_t* message = nullptr;
  int messageSize = 0;
};

// A request with every field given.
inline MapSortRequest MakeSortRequest(HWND window, int mode, SORTINGCALL call, void* parm, int format = 0,
                                      int passwordMode = 0, const char16_t* password = nullptr,
                                      char16_t* resultName = nullptr, int resultSize = 0, int32_t* error = nullptr,
                                      char16_t* message = nullptr, int messageSize = 0) {
  MapSortRequest r;
  r.window = window;
  r.mode = mode;
  r.call = call;
  r.parm = parm;
  r.format = format;
  r.passwordMode = passwordMode;
  r.password = password;
  r.resultName = resultName;
  r.resultSize = resultName ? resultSize : 0;
  r.error = error;
  r.message = message;
  r.messageSize = messageSize;
  return r;
}

struct MapSortAccess {
  int (*inPlace)(TMap* map, const MapSortRequest& request) = nullptr;
  int (*rebuild)(TMap* map, const MapSortRequest& request) = nullptr;
};
void InstallMapSortAccess(const MapSortAccess& access);
const MapSortAccess& GetMapSortAccess();

// Writes a line of sorting into the map's log: English at library language
// 1, Russian at 2, nothing at other languages.
void WriteSortLog(TMap* map, const char16_t* english, const char16_t* russian);

}  // namespace kst

#endif
