// Exported folder functions: the settings file, the host's folders, the
// common classifier folder and a document's settings-file name.
#include "foundation/kst_folders.h"
#include "kstmap/folders.h"
#include "platform/kst_guard.h"

extern "C" {

KST_API const char* mapGetIniPath(void) { return KST_TRY(static_cast<const char*>(""), true, kst::IniPath()); }
KST_API const WCHAR* mapGetIniPathUn(void) { return KST_TRY(static_cast<const WCHAR*>(u""), true, kst::IniPathUn()); }
KST_API void mapSetIniPath(const char* name) { KST_TRY_VOID(name, kst::SetIniPath(name)); }
KST_API int mapSetIniPathUn(const WCHAR* name) { return KST_TRY(0, true, kst::SetIniPathUn(name)); }

KST_API const WCHAR* mapGetPathShellUnicode(void) {
  return KST_TRY(static_cast<const WCHAR*>(u""), true, kst::ShellFolderUn());
}
KST_API const char* mapGetPathShell(void) { return KST_TRY(static_cast<const char*>(""), true, kst::ShellFolder()); }
KST_API void mapGetPathShellEx(char* buffer, int size) { KST_TRY_VOID(buffer && size > 0, kst::CopyShellFolder(buffer, size)); }
KST_API const WCHAR* mapGetPathShellUn(WCHAR* buffer, int size) {
  return KST_TRY(static_cast<const WCHAR*>(u""), true, kst::CopyShellFolderUn(buffer, size));
}
KST_API void mapSetPathShellUn(const WCHAR* path) { KST_TRY_VOID(path, kst::SetShellFolderUn(path)); }
KST_API void mapSetPathShell(const char* path) { KST_TRY_VOID(path, kst::SetShellFolder(path)); }

KST_API void mapSetDataPathUn(const WCHAR* path) { KST_TRY_VOID(true, kst::SetHostDataFolder(path)); }
KST_API void mapGetDataPathUn(WCHAR* buffer, int size) { KST_TRY_VOID(buffer && size > 0, kst::CopyHostDataFolder(buffer, size)); }

KST_API const char* mapSetCommonRscPath(const char* path) {
  return KST_TRY(static_cast<const char*>(""), true, kst::SetCommonRscFolder(path));
}
KST_API int mapSetCommonRscPathUn(const WCHAR* path) { return KST_TRY(0, true, kst::SetCommonRscFolderUn(path)); }
KST_API const char* mapGetCommonRscPath(void) { return KST_TRY(static_cast<const char*>(""), true, kst::CommonRscFolder()); }
KST_API const WCHAR* mapGetCommonRscPathUn(void) {
  return KST_TRY(static_cast<const WCHAR*>(u""), true, kst::CommonRscFolderUn());
}

KST_API int mapBuildIniName(const char* name, char* buffer, int size) {
  return KST_TRY(0, name && buffer && size >= 260, kst::BuildIniNameAnsi(name, buffer, size));
}

KST_API const WCHAR* mapSetMapIniNameUn(HMAP document, const WCHAR* name) {
  return KST_TRY_PTR(document && name, kst::SetDocumentIniNameUn(document, name));
}
KST_API const char* mapSetMapIniName(HMAP document, const char* name) {
  return KST_TRY_PTR(document && name, kst::SetDocumentIniName(document, name));
}
KST_API const char* mapGetMapIniName(HMAP document) {
  return KST_TRY(static_cast<const char*>(""), true, kst::DocumentIniName(document));
}
KST_API const WCHAR* mapGetMapIniNameEx(HMAP document) {
  return KST_TRY(static_cast<const WCHAR*>(u""), true, kst::DocumentIniNameUn(document));
}
KST_API int mapGetMapIniNameUn(HMAP document, WCHAR* buffer, int size) {
  return KST_TRY(0, document && buffer && size > 1, kst::CopyDocumentIniName(document, buffer, size));
}

}  // extern "C"
