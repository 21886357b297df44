/* Run-time loading of libraries. A library name is searched where the
   caller says (a full path), then in the host program's folder
   (mapGetPathShellUnicode), then on the system's library search path; never
   in the current working directory. A sibling library "NAME64.DLL" is the
   file "libname64.so". */
#ifndef KSTMAP_LIBRARY_H
#define KSTMAP_LIBRARY_H

#include "../kstdefs.h"

KST_BEGIN_DECLS

/* Loads the library and resolves the entry point function. Returns the entry
   point, with the library's handle in *handle; null when handle is null, when
   the library is missing (reported as 60107, handle 0) or the entry is
   missing (reported as 60108, library unloaded, handle 0). A null function
   returns null with the library loaded and its handle in *handle. */
KST_API void* mapLoadLibraryUn(const WCHAR* name, HINSTANCE* handle, const WCHAR* function);
/* The same with 8-bit names in the ANSI code page. */
KST_API void* mapLoadLibrary(const char* name, HINSTANCE* handle, const char* function);

/* The entry point of a loaded library; null when an argument is null, the
   handle is not a loaded library, or the entry is missing. */
KST_API void* mapGetProcAddress(HINSTANCE handle, const char* function);
KST_API void* mapGetProcAddressUn(HINSTANCE handle, const WCHAR* function);

/* Drops one load of the library: non-zero when it was released; 0 for a null
   or unknown handle. */
KST_API int mapFreeLibrary(HINSTANCE handle);

KST_END_DECLS

#endif
