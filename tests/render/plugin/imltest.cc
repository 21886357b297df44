// A small image-library plug-in for the tests of the plug-in table, built
// in variants: complete (with the extended sample entry), with the plain
// sample entry only, without any sample entry, without the open entry, and
// one that refuses its host. It counts the calls it receives.
#include <cstdint>
#include <cstring>

#include "kstmap/imglibrary.h"

#define IML_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
int32_t state[16];  // opens, paints, last code, closes, frees, tests, samples, host seen
struct Description {
  char pad[8];
  int16_t semantic;
};
Description withFlag{{}, 3};
struct Entry {
  int64_t code;
  const Description* description;
  char pad[32];
};
struct List {
  int32_t pad;
  int32_t count;
  Entry entries[2];
} images{0, 2, {{11, &withFlag, {}}, {12, nullptr, {}}}};
}  // namespace

IML_EXPORT int32_t* imltestState() { return state; }

#ifndef IML_VARIANT_noopen
IML_EXPORT int imlOpenGisLibrary64(const char* host) {
  ++state[0];
  size_t n = host ? std::strlen(host) : 0;
  state[7] = n >= 13 && std::strcmp(host + n - 13, "KESTRUM64.DLL") == 0;
#ifdef IML_VARIANT_refuse
  return 0;
#else
  return 1;
#endif
}
#endif

IML_EXPORT void* imlGetImageList() { return &images; }
IML_EXPORT const char* imlGetImageName(int32_t a, int32_t) { return a == 11 ? "Well" : nullptr; }
IML_EXPORT int imlGetImageBorder(int32_t code, const POLYDATAEX*, const char*, const IMGCONTEXT*, FRAME* frame) {
  if (code != 11) return 0;
  *frame = {-5, -6, 7, 8};
  return 1;
}
IML_EXPORT int imlPaintImage(int32_t code, const POLYDATAEX* data, const char* parameters, const IMGCONTEXT* context) {
  ++state[1];
  state[2] = code;
  state[8] = context ? context->Kind : -1;
  state[9] = parameters ? 1 : 0;
  state[10] = context && context->Length == 88 ? 1 : 0;
  return 1;
}
#if defined(IML_VARIANT_example)
IML_EXPORT int imlPaintExample(int32_t, const char*, const IMGCONTEXT*) { return ++state[6]; }
#elif !defined(IML_VARIANT_noexample)
IML_EXPORT int imlPaintExampleEx(int32_t, const char*, const IMGCONTEXT*, HRSC, void*) { return ++state[6]; }
#endif
IML_EXPORT int imlTestVisible(int32_t code, const POLYDATAEX*, const char*, const IMGCONTEXT*) {
  ++state[5];
  return code == 11;
}
IML_EXPORT void imlFreeData(HRSC) { ++state[4]; }
IML_EXPORT void imlCloseGisLibrary64() { ++state[3]; }
