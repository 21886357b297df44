// The exported functions of kstmap/mapcopy.h: copying and deleting maps by
// name, and the switch of the structure control at open.
#include "kstmap/mapcopy.h"
#include "platform/kst_guard.h"
#include "vectormap/kst_map_copy.h"
#include "vectormap/kst_structure_seam.h"

extern "C" {

// Only the two names are tested; mode and error go on as given, and error may be null, as the call
// below shows.
KST_API int mapCopyMapPro(const WCHAR* source, const WCHAR* target, int mode, int* error) {
  return KST_TRY(0, source && target, kst::CopyMapByName(source, target, mode, error));
}
// Equals mapCopyMapPro with mode 0 and no place for an error code.
KST_API int mapCopyMapUn(const WCHAR* source, const WCHAR* target) {
  return KST_TRY(0, source && target, kst::CopyMapByName(source, target, 0, nullptr));
}
KST_API int mapCopyMap(const char* source, const char* target) {
  return KST_TRY(0, source && target, kst::CopyMapByAnsiName(source, target));
}
// Makes the same call as mapCopyMap under a second exported name; keep the two alike.
KST_API int CopyMap(const char* source, const char* target) {
  return KST_TRY(0, source && target, kst::CopyMapByAnsiName(source, target));
}
KST_API int mapDeleteMapByNameEx(const WCHAR* name, int flag) {
  return KST_TRY(0, name, kst::DeleteMapByName(name, flag));
}
// Equals mapDeleteMapByNameEx with flag 0.
KST_API int mapDeleteMapByNameUn(const WCHAR* name) { return KST_TRY(0, name, kst::DeleteMapByName(name, 0)); }
KST_API int mapDeleteMapByName(const char* name) { return KST_TRY(0, name, kst::DeleteMapByAnsiName(name)); }
KST_API int DeleteMap(const char* name) { return KST_TRY(0, name, kst::DeleteMapByAnsiName(name)); }
// Returns the previous flag, so a caller can put it back later; 0 can simply mean that the control
// was already off.
KST_API int mapSetStructureControlFlag(int flag) { return KST_TRY(0, true, kst::SetStructureControlFlag(flag)); }

}  // extern "C"
