/*
 * Opens shared libraries and keeps count of the handles it gives out, so that a handle from
 * elsewhere is refused before it reaches the loader. Opening rewrites the name, loads the file and
 * adds one to the handle's count in a mutex-guarded registry. Symbol and path lookups ask that
 * registry first, and closing takes one off again. The text of a failed open is kept per thread
 * until that thread's next open.
 */
#include "platform/kst_library.h"

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <mutex>
#include <unordered_map>

#include "platform/kst_text.h"

namespace kst {
namespace {

// Handles given out by OpenLibrary with the number of opens not yet closed.
struct Registry {
  std::mutex mutex;
  std::unordered_map<void*, int> opens;
};
Registry& Handles() {
  static Registry* registry = new Registry;  // outlives static destructors of callers
  return *registry;
}

thread_local std::string tLastError;

}  // namespace

std::string LibraryFileName(std::string_view name) {
  size_t cut = name.find_last_of("/\\");
  size_t start = cut == std::string_view::npos ? 0 : cut + 1;
  std::string_view file = name.substr(start);
  // A bare ".dll" has no stem and stays unchanged, while "sub\NAME64.DLL" becomes
  // "sub\libname64.so", its folder part kept as written.
  if (!EndsWithNoCase(file, ".dll", kCodePageUtf8) || file.size() <= 4) return std::string(name);
  std::string result(name.substr(0, start));
  result += "lib";
  // Only ASCII letters fold: the bytes of a UTF-8 name stay as they are.
  for (char c : file.substr(0, file.size() - 4))
    result.push_back(static_cast<char>(ToLowerByte(static_cast<unsigned char>(c), kCodePageUtf8)));
  result += ".so";
  return result;
}

void* OpenLibrary(const std::string& name) {
  tLastError.clear();
  if (name.empty()) {
    tLastError = "empty library name";
    return nullptr;
  }
  std::string file = LibraryFileName(name);
  // Backslashes turn into slashes before the check below, so "sub\x.dll" is refused as a relative
  // path just like "sub/x.dll".
  for (char& c : file)
    if (c == '\\') c = '/';
  if (file[0] != '/' && file.find('/') != std::string::npos) {
    tLastError = "relative library path refused: " + file;
    return nullptr;
  }
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* text = dlerror();
    tLastError = text ? text : "cannot load " + file;
    return nullptr;
  }
  Registry& registry = Handles();
  std::lock_guard<std::mutex> lock(registry.mutex);
  // The loader returns the same handle when a library is opened again, so this is a count and not
  // a flag.
  ++registry.opens[handle];
  return handle;
}

bool IsLibraryHandle(void* handle) {
  if (!handle) return false;
  Registry& registry = Handles();
  std::lock_guard<std::mutex> lock(registry.mutex);
  return registry.opens.count(handle) != 0;
}

void* FindSymbol(void* handle, const char* symbol) {
  if (!symbol || !IsLibraryHandle(handle)) return nullptr;
  dlerror();
  return dlsym(handle, symbol);
}

bool CloseLibrary(void* handle) {
  if (!handle) return false;
  Registry& registry = Handles();
  std::lock_guard<std::mutex> lock(registry.mutex);
  auto found = registry.opens.find(handle);
  if (found == registry.opens.end()) return false;
  // After two opens the first close leaves 1 and the handle stays valid; the second erases it, and
  // a third returns false without calling dlclose.
  if (--found->second == 0) registry.opens.erase(found);
  return dlclose(handle) == 0;
}

std::string LoadedLibraryPath(void* handle) {
  if (!IsLibraryHandle(handle)) return {};
  link_map* map = nullptr;
  if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name) return {};
  return map->l_name;
}

std::vector<std::string> GdalLibraryNames() {
  if (const char* chosen = std::getenv("KESTRUM_GDAL_LIBRARY")) return {chosen};
  return {"libgdal.so.32", "libgdal.so"};
}

void* OpenGdalLibrary() {
  // Each attempt clears the error text, so when all names fail LastLibraryError() tells of the
  // last one tried.
  for (const std::string& name : GdalLibraryNames())
    if (void* handle = OpenLibrary(name)) return handle;
  return nullptr;
}

std::string LastLibraryError() { return tLastError; }

}  // namespace kst
