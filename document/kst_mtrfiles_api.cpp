// Exported functions converting, deleting, moving and copying matrix files
// (kstmap/mtrfiles.h).
#include "kstmap/mtrfiles.h"

#include <string>

#include "document/kst_mtrfiles.h"
#include "platform/kst_guard.h"
#include "raster/kst_rstfiles.h"

namespace {
// A null name becomes an empty one, which DeleteMtrFile, MoveMtrFile and CopyMtrFile refuse with
// 0. The cast relies on WCHAR being a 16-bit unit, like char16_t.
std::u16string Name(const WCHAR* name) { return name ? std::u16string(reinterpret_cast<const char16_t*>(name)) : u""; }
// A name that cannot be converted ends up empty as well, so the call gives 0 and no file operation
// runs on a half-converted name.
std::u16string Name(const char* name) {
  std::u16string wide;
  return kst::RstFileAnsiName(name, wide) ? wide : u"";
}

template <class C>
int Delete(const C* name) {
  return KST_TRY(0, name, kst::DeleteMtrFile(Name(name)));
}
template <class C>
int Move(const C* oldName, const C* newName) {
  return KST_TRY(0, oldName && newName, kst::MoveMtrFile(Name(oldName), Name(newName)));
}
// The character type picks the Name overload, so the WCHAR and char exports share one path. Any
// nonzero failIfExists counts as true.
template <class C>
int Copy(const C* oldName, const C* newName, int failIfExists) {
  return KST_TRY(0, oldName && newName, kst::CopyMtrFile(Name(oldName), Name(newName), failIfExists != 0));
}
}  // namespace

extern "C" {

// Unlike the exports below, this one hands the name on as it came, and ConvertMatrix checks the
// arguments itself. Success is 1 alone: its failures are 0 and also -1 to -4, so a test for
// nonzero is not enough.
KST_API int mapConvertMatrix(const WCHAR* name, double lowest, double highest, int count, int mode,
                             const COLORREF* palette, const double* limits) {
  return KST_TRY(0, name, kst::ConvertMatrix(name, lowest, highest, count, mode, palette, limits));
}

// The Mtr and Mtq exports do the same work: nothing here looks at the matrix kind, and
// DeleteMtrFile passes one list of companion extensions for both.
KST_API int mapDeleteMtrFileUn(const WCHAR* name) { return Delete(name); }
KST_API int mapDeleteMtrFile(const char* name) { return Delete(name); }
KST_API int mapDeleteMtqFileUn(const WCHAR* name) { return Delete(name); }
KST_API int mapDeleteMtqFile(const char* name) { return Delete(name); }

KST_API int mapMoveMtrFileUn(const WCHAR* oldName, const WCHAR* newName) { return Move(oldName, newName); }
KST_API int mapMoveMtrFile(const char* oldName, const char* newName) { return Move(oldName, newName); }
KST_API int mapMoveMtqFileUn(const WCHAR* oldName, const WCHAR* newName) { return Move(oldName, newName); }
KST_API int mapMoveMtqFile(const char* oldName, const char* newName) { return Move(oldName, newName); }

KST_API int mapCopyMtrFileUn(const WCHAR* oldName, const WCHAR* newName, int failIfExists) {
  return Copy(oldName, newName, failIfExists);
}
KST_API int mapCopyMtrFile(const char* oldName, const char* newName, int failIfExists) {
  return Copy(oldName, newName, failIfExists);
}
KST_API int mapCopyMtqFileUn(const WCHAR* oldName, const WCHAR* newName, int failIfExists) {
  return Copy(oldName, newName, failIfExists);
}
KST_API int mapCopyMtqFile(const char* oldName, const char* newName, int failIfExists) {
  return Copy(oldName, newName, failIfExists);
}

}  // extern "C"
