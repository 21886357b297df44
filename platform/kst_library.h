// Run-time loading of shared libraries (dlopen/dlsym). A handle is the
// loader's handle; only handles given out here are accepted back, so a wrong
// handle fails instead of crashing. The loader keeps a reference count per
// library: each successful open must be matched by one close.
#ifndef KST_PLATFORM_LIBRARY_H
#define KST_PLATFORM_LIBRARY_H

#include <string>
#include <string_view>
#include <vector>

namespace kst {

// The file of a library name: a sibling library "NAME64.DLL" (extension
// ".dll" in any case) is the file "libname64.so"; other names are returned
// unchanged. Only the last path component is rewritten.
std::string LibraryFileName(std::string_view name);

// Loads exactly the name given (after LibraryFileName): an absolute path as
// it stands, a bare name through the system's library search path (which
// never includes the working directory). A relative path with a folder is
// refused, so nothing is ever loaded from the working directory. Null on
// failure (LastLibraryError() tells why).
void* OpenLibrary(const std::string& name);

// The address of a symbol, null when the handle is not ours or the symbol is
// missing.
void* FindSymbol(void* handle, const char* symbol);

// Drops one reference; true when the handle was ours and was released.
bool CloseLibrary(void* handle);

// True while the handle is one given out by OpenLibrary and not fully closed.
bool IsLibraryHandle(void* handle);

// Full path of the file a handle was loaded from; empty when unknown.
std::string LoadedLibraryPath(void* handle);

// The file names GDAL is tried under, in order: "libgdal.so.32", then
// "libgdal.so". The environment variable KESTRUM_GDAL_LIBRARY, when set,
// replaces both by the one name it holds (a path or a bare name), so that
// a test run can bind another build or none at all.
std::vector<std::string> GdalLibraryNames();

// GDAL under the first of GdalLibraryNames() that loads. Null when missing.
void* OpenGdalLibrary();

// The loader's text for the last failure of this thread (may be empty).
std::string LastLibraryError();

}  // namespace kst

#endif
