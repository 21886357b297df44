// Exported path functions: names relative to a template file, display forms
// of names and prefix lists.
#include "foundation/kst_paths.h"
#include "platform/kst_guard.h"

extern "C" {

// The condition covers what the inner function needs: it builds a string view on name, which is
// not allowed for a null pointer.
KST_API int mapIsNormalPath(const char* name) { return KST_TRY(0, name, kst::IsNormalName(name)); }
KST_API int mapIsNormalPathUn(const WCHAR* name) { return KST_TRY(0, name, kst::IsNormalName(name)); }

KST_API int mapAliasToNormalName(const char* name, char* buffer, int size) {
  return KST_TRY(0, name && *name, kst::AliasToNormalName(name, buffer, size));
}
KST_API int mapAliasToNormalNameUn(const WCHAR* name, WCHAR* buffer, int size) {
  // The size is in bytes for the wide form too.
  return KST_TRY(0, name && *name, kst::AliasToNormalName(name, buffer, size));
}

KST_API const char* mapBuildShortName(const char* templateName, const char* name) {
  // The result points into name, so the caller must keep name alive while using it.
  return KST_TRY_PTR(templateName && name, kst::ShortName(templateName, name));
}
KST_API const WCHAR* mapBuildShortNameUn(const WCHAR* templateName, const WCHAR* name) {
  return KST_TRY_PTR(templateName && name, kst::ShortName(templateName, name));
}
KST_API const WCHAR* mapBuildShellShortNameUnicode(const WCHAR* name) {
  // No condition is needed, since ShellShortName deals with a null name itself.
  return KST_TRY(name, true, kst::ShellShortName(name));
}

KST_API char* mapCutPath(const char* templateName, const char* name, char* buffer, int size) {
  return KST_TRY_PTR(templateName && name && buffer, kst::CutPathName(templateName, name, buffer, size));
}
KST_API WCHAR* mapCutPathUn(const WCHAR* templateName, const WCHAR* name, WCHAR* buffer, int size) {
  return KST_TRY_PTR(templateName && name && buffer, kst::CutPathName(templateName, name, buffer, size));
}

KST_API const char* mapUnionPath(const char* templateName, const char* name, char* buffer, int size) {
  // UnionPathName handles null arguments itself, so they are let through here.
  return KST_TRY(name, true, kst::UnionPathName(templateName, name, buffer, size));
}
KST_API WCHAR* mapUnionPathUn(const WCHAR* templateName, const WCHAR* name, WCHAR* buffer, int size) {
  return KST_TRY_PTR(templateName && name && buffer, kst::UnionPathName(templateName, name, buffer, size));
}
KST_API const char* mapBuildLongName(const char* templateName, const char* name, char* buffer) {
  // No size is passed by the caller: the buffer must hold 260 bytes.
  return KST_TRY(name, true, kst::UnionPathName(templateName, name, buffer, 260));
}
KST_API int mapBuildLongNameUn(const WCHAR* templateName, const WCHAR* name, WCHAR* buffer) {
  // The buffer must hold 260 characters, that is 520 bytes, and must differ from name.
  return KST_TRY(0, templateName && name && buffer && buffer != name, kst::LongName(templateName, name, buffer));
}

KST_API int mapPathToShort(const char* path, char* buffer, int size) {
  // At least 4 leaves room for three characters and the closing zero, and keeps size - 1 inside
  // from wrapping.
  return KST_TRY(0, path && buffer && size >= 4, kst::ShortPath(path, buffer, size));
}
KST_API int mapPathToShortUn(const WCHAR* path, WCHAR* buffer, int size) {
  // Here size counts characters, not bytes as in mapUnionPathUn.
  return KST_TRY(0, path && buffer && size >= 4, kst::ShortPath(path, buffer, size));
}

KST_API HANDLE mapOpenPreFiles(const char* file1, const char* file2, const char* file3, const char* file4) {
  // Null or empty file names are allowed; their lists stay empty.
  return KST_TRY(HANDLE{0}, true, kst::OpenPrefixFiles(file1, file2, file3, file4));
}
KST_API void mapClosePrefFile(HANDLE handle) { KST_TRY_VOID(handle, kst::ClosePrefixFiles(handle)); }
KST_API int mapDeletePrefFromString(HANDLE handle, char* text, int list) {
  // The list number is used as an index after subtracting 1, so it must be checked here.
  return KST_TRY(0, text && *text && list >= 1 && list <= 4, kst::DeletePrefixFromText(handle, text, list));
}

}  // extern "C"
