// Exported functions moving, copying and deleting raster files
// (kstmap/rstfiles.h).
#include "kstmap/rstfiles.h"

#include <string>

#include "platform/kst_guard.h"
#include "raster/kst_rstfiles.h"

namespace {
// The cast relies on WCHAR being a 16-bit unit, as it is on Windows. Null becomes an empty name.
std::u16string Name(const WCHAR* name) { return name ? std::u16string(reinterpret_cast<const char16_t*>(name)) : u""; }
// A name that cannot be converted, or is too long, becomes empty; the move, copy and delete
// functions refuse an empty name with 0, so no separate error path is needed here.
std::u16string Name(const char* name) {
  std::u16string wide;
  return kst::RstFileAnsiName(name, wide) ? wide : u"";
}
}  // namespace

extern "C" {

KST_API int mapMoveRstFileUn(const WCHAR* oldName, const WCHAR* newName) {
  return KST_TRY(0, oldName && newName, kst::MoveRstFile(Name(oldName), Name(newName)));
}
// The 8-bit variants differ from the wide ones just in the Name overload chosen; both end in the
// same kst function.
KST_API int mapMoveRstFile(const char* oldName, const char* newName) {
  return KST_TRY(0, oldName && newName, kst::MoveRstFile(Name(oldName), Name(newName)));
}
KST_API int mapCopyRstFileUn(const WCHAR* oldName, const WCHAR* newName, int failIfExists) {
  return KST_TRY(0, oldName && newName, kst::CopyRstFile(Name(oldName), Name(newName), failIfExists != 0));
}
KST_API int mapCopyRstFile(const char* oldName, const char* newName, int failIfExists) {
  return KST_TRY(0, oldName && newName, kst::CopyRstFile(Name(oldName), Name(newName), failIfExists != 0));
}
KST_API int mapDeleteRstFileUn(const WCHAR* name) { return KST_TRY(0, name, kst::DeleteRstFile(Name(name))); }
KST_API int mapDeleteRstFile(const char* name) { return KST_TRY(0, name, kst::DeleteRstFile(Name(name))); }

}  // extern "C"
