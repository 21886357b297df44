// Exported functions of the GeoJSON import (api/kstmap/geojsonimport.h):
// each a guard and one call of a TGeoJson made for the call.
#include "formats/kst_geojsonimport.h"
#include "kstmap/geojsonimport.h"
#include "platform/kst_guard.h"

using kst::TGeoJson;

namespace {

int Import(HMAP hMap, HSITE hSite, const WCHAR* name, HWND window) {
  TGeoJson json;
  return json.Load(hMap, hSite, name, window);
}

int Border(const WCHAR* name, DFRAME* frame) {
  *frame = DFRAME{0, 0, 0, 0};
  // The caller's frame is already zeroed here, so a file that cannot be opened leaves zeros beside
  // the result 0 instead of the caller's old values.
  TGeoJson json;
  if (!json.Open(name)) return 0;
  return json.GetBorder(*frame);
}

// A file that does not open gives 0 before CheckJSON is reached, so 0 does not prove that the file
// was read; 1 needs a root whose type is FeatureCollection.
int Check(const WCHAR* name) {
  TGeoJson json;
  return json.Open(name) ? json.CheckJSON() : 0;
}

}  // namespace

KST_API int gmlCreateObjectsFromJSON(HMAP hMap, HSITE hSite, const WCHAR* name) {
  return KST_TRY(0, hMap && name && *name, Import(hMap, hSite, name, 0));
}
KST_API int gmlCreateObjectsFromJSONEx(HMAP hMap, HSITE hSite, const WCHAR* name, int, int, int, int, HWND window) {
  return KST_TRY(0, hMap && name && *name, Import(hMap, hSite, name, window));
}
KST_API int gmlGetJSONBorder(const WCHAR* name, DFRAME* frame) {
  return KST_TRY(0, name && *name && frame, Border(name, frame));
}
KST_API int gmlCheckJSON(const WCHAR* name) { return KST_TRY(0, name && *name, Check(name)); }
