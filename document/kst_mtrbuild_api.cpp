// Exported functions building matrices through the matrix-building library
// and optimising height matrices (kstmap/mtrbuild.h).
#include "kstmap/mtrbuild.h"

#include <cstring>
#include <string>

#include "document/kst_mtrbuild.h"
#include "platform/kst_guard.h"
#include "platform/kst_text.h"

using kst::BuildName;

namespace {

// Turns the exported building calls into kst calls, bringing names to the 8-bit form the library
// takes. The wide functions cast their names with Wide and convert them through Convert, while the
// templates FloodZone, Mtq and Surface serve the wide and 8-bit forms alike. A name that cannot be
// converted gives 0 before the library is loaded. The two older record forms are expanded into a
// local BUILDMTW first.
const char16_t* Wide(const WCHAR* name) { return reinterpret_cast<const char16_t*>(name); }

// A name that must be there, and one that may be null (null stays null).
struct Names {
  std::string first, second;
  bool ok = false;
  // Looks at given only to see whether it is null, so that a missing second name reaches the
  // library as null and not as an empty string.
  const char* Second(const void* given) const { return given ? second.c_str() : nullptr; }
};

// C selects the BuildName overload. The second name is not converted once the first has failed,
// and secondRequired matters only when the second is null.
template <class C>
Names Convert(const C* name, const C* second, size_t bytes, bool secondRequired) {
  Names n;
  n.ok = BuildName(name, bytes, n.first) && (second ? BuildName(second, bytes, n.second) : !secondRequired);
  return n;
}

template <class C>
int32_t FloodZone(bool absolute, HMAP hMap, const C* name, void* parm, int32_t count, double first, double second,
                  void* data) {
  // C is spelled out because it cannot be deduced from a null pointer argument. The result must be
  // a named local: the pointer from c_str has to last until the library call returns.
  const Names n = Convert<C>(name, nullptr, kst::kBuildNameBytes, false);
  return n.ok ? kst::BuildFloodZone(absolute, hMap, n.first.c_str(), parm, count, first, second, data) : 0;
}

template <class C>
int32_t Mtq(HMAP hMap, const C* name, void* parm, int32_t count, void* data, int32_t kind, double first,
            double second, double third, void* extra) {
  // The limit is 1024 bytes for the 8-bit and wide forms alike, so the converted name may have up
  // to 1023.
  const Names n = Convert<C>(name, nullptr, kst::kBuildNameBytes, false);
  return n.ok ? kst::BuildMtq(hMap, n.first.c_str(), parm, count, data, kind, first, second, third, extra) : 0;
}

template <class C>
int32_t Surface(HMAP hMap, const C* name, void* parm) {
  const Names n = Convert<C>(name, nullptr, kst::kBuildNameBytes, false);
  return n.ok ? kst::BuildMatrixSurface(hMap, n.first.c_str(), parm) : 0;
}

}  // namespace

extern "C" {

// The 8-bit names go through unconverted, so BuildName's length and code page checks do not apply.
// The document may be null as far as this function is concerned.
KST_API int32_t mapBuildMtw(HMAP hMap, const char* name, const char* secondName, BUILDMTW* parm, HWND window) {
  return KST_TRY(int32_t(0), name && parm, kst::BuildMatrix(hMap, name, secondName, parm, window));
}
// Names here may take up to 2047 bytes after conversion, against 1023 in the shared templates.
KST_API int32_t mapBuildMtwUn(HMAP hMap, const WCHAR* name, const WCHAR* secondName, BUILDMTW* parm,
                              HWND window) {
  return KST_TRY(int32_t(0), name && parm, [&] {
    const Names n = Convert(Wide(name), Wide(secondName), kst::kBuildWideNameBytes, false);
    return n.ok ? kst::BuildMatrix(hMap, n.first.c_str(), n.Second(secondName), parm, window) : 0;
  }());
}
// The library gets a local record, so the caller's const one is not written to. At least 76 bytes
// must be readable at parm. Unlike mapBuildMtw, a document is required.
KST_API int32_t mapBuildMtrEx(HMAP hMap, const char* name, const char* secondName, const void* parm,
                              HWND window) {
  return KST_TRY(int32_t(0), hMap && name && parm, [&] {
    BUILDMTW record = kst::BuildRecordFromShort(parm);
    return kst::BuildMatrix(hMap, name, secondName, &record, window);
  }());
}
// Takes the older layout and has no second name, so null is passed in its place.
KST_API int32_t mapBuildMtr(HMAP hMap, const char* name, const void* parm, HWND window) {
  return KST_TRY(int32_t(0), hMap && name && parm, [&] {
    BUILDMTW record = kst::BuildRecordFromOlder(parm);
    return kst::BuildMatrix(hMap, name, nullptr, &record, window);
  }());
}

KST_API int32_t mapBuildRsw(HMAP hMap, const char* name, const char* secondName, void* parm, HWND window) {
  return KST_TRY(int32_t(0), true, kst::BuildRaster(hMap, name, secondName, parm, window));
}
// Unlike in mapBuildMtwUn, the second name must be present; a null one gives 0.
KST_API int32_t mapBuildRswUn(HMAP hMap, const WCHAR* name, const WCHAR* secondName, void* parm, HWND window) {
  return KST_TRY(int32_t(0), name && secondName, [&] {
    const Names n = Convert(Wide(name), Wide(secondName), kst::kBuildWideNameBytes, true);
    return n.ok ? kst::BuildRaster(hMap, n.first.c_str(), n.second.c_str(), parm, window) : 0;
  }());
}

KST_API int32_t mapBuildFloodZoneUn(HMAP hMap, const WCHAR* name, void* parm, int32_t count, double first,
                                    double second, void* data) {
  return KST_TRY(int32_t(0), name, FloodZone(false, hMap, Wide(name), parm, count, first, second, data));
}
// The 8-bit name also takes the way through UTF-16 and back, so a name the code page cannot
// reproduce is refused, as in the wide form.
KST_API int32_t mapBuildFloodZone(HMAP hMap, const char* name, void* parm, int32_t count, double first,
                                  double second, void* data) {
  return KST_TRY(int32_t(0), name, FloodZone(false, hMap, name, parm, count, first, second, data));
}
// Differs from mapBuildFloodZoneUn in the true passed on, which picks the Abs entry of the
// library.
KST_API int32_t mapBuildFloodZoneAbsUn(HMAP hMap, const WCHAR* name, void* parm, int32_t count, double first,
                                       double second, void* data) {
  return KST_TRY(int32_t(0), name, FloodZone(true, hMap, Wide(name), parm, count, first, second, data));
}
KST_API int32_t mapBuildFloodZoneAbs(HMAP hMap, const char* name, void* parm, int32_t count, double first,
                                     double second, void* data) {
  return KST_TRY(int32_t(0), name, FloodZone(true, hMap, name, parm, count, first, second, data));
}

// Only the name is tested here; parm, data and extra reach the library as given.
KST_API int32_t mapBuildMtqUn(HMAP hMap, const WCHAR* name, void* parm, int32_t count, void* data,
                              int32_t kind, double first, double second, double third, void* extra) {
  return KST_TRY(int32_t(0), name, Mtq(hMap, Wide(name), parm, count, data, kind, first, second, third, extra));
}
KST_API int32_t mapBuildMtq(HMAP hMap, const char* name, void* parm, int32_t count, void* data, int32_t kind,
                            double first, double second, double third, void* extra) {
  return KST_TRY(int32_t(0), name, Mtq(hMap, name, parm, count, data, kind, first, second, third, extra));
}

// The wide and 8-bit forms meet in the Surface template, with C deduced from the name's type.
KST_API int32_t mapBuildMatrixSurfaceUn(HMAP hMap, const WCHAR* name, void* parm) {
  return KST_TRY(int32_t(0), name, Surface(hMap, Wide(name), parm));
}
KST_API int32_t mapBuildMatrixSurface(HMAP hMap, const char* name, void* parm) {
  return KST_TRY(int32_t(0), name, Surface(hMap, name, parm));
}

KST_API int32_t mapOptimizationMtrByNameUn(const WCHAR* name, HWND window) {
  return KST_TRY(int32_t(0), name, kst::OptimizeMtrByName(Wide(name), window));
}
// A name longer than 1023 bytes is cut, not refused, and the cut name is then the one looked for.
// The wide copy lives in the lambda until the optimisation has returned.
KST_API int32_t mapOptimizationMtrByName(const char* name, HWND window) {
  return KST_TRY(int32_t(0), name, [&] {
    const std::u16string wide = kst::AnsiToUtf16(std::string_view(name, strnlen(name, 1023)));
    return kst::OptimizeMtrByName(wide.c_str(), window);
  }());
}

}  // extern "C"
