// GDAL for the benchmarks that compare with it, bound at run time: the
// library is opened once per program (libgdal.so.32, else libgdal.so) and
// its drivers registered; entries are looked up by name into pointers of
// their own types. GDAL's headers give the types only.
#ifndef KST_BENCH_GDAL_BOUND_H
#define KST_BENCH_GDAL_BOUND_H

#include <dlfcn.h>
#include <gdal.h>

#include <type_traits>

namespace kst::bench {

// The opened library with its drivers registered, or null.
inline void* GdalLibrary() {
  static void* const lib = [] {
    void* l = dlopen("libgdal.so.32", RTLD_NOW);
    if (!l) l = dlopen("libgdal.so", RTLD_NOW);
    if (!l) return static_cast<void*>(nullptr);
    auto allRegister = reinterpret_cast<decltype(&GDALAllRegister)>(dlsym(l, "GDALAllRegister"));
    if (!allRegister) return static_cast<void*>(nullptr);
    allRegister();
    return l;
  }();
  return lib;
}

// Sets f to the entry of that name: true when the library has it.
template <class F>
bool GdalEntry(F& f, const char* name) {
  void* lib = GdalLibrary();
  f = lib ? reinterpret_cast<std::remove_reference_t<F>>(dlsym(lib, name)) : nullptr;
  return f != nullptr;
}

}  // namespace kst::bench

#endif
