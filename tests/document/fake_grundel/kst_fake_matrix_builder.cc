// A stand-in of the matrix-building library ("GRUNDEL64.DLL") with the
// building entries. Each appends one line with the arguments it received
// to the file named by $KST_GRUNDEL_LOG (fields joined by '|', the build
// record as hex bytes) and answers a value of its own. mtrBuildMatrix
// writes a real height matrix from the record through the library's
// container: element (row, column) holds row x 10 + column metres. A
// record with UserLabel 13 makes it fail (0) without writing a file.
// Its source ends in .cc so the test program does not take it in.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kstmap/mtr.h"
#include "matrix/kst_mtr.h"

namespace {

std::string Text(const char* s) { return s ? s : "(null)"; }

std::string Number(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

std::string Hex(const void* data, size_t size) {
  if (!data) return "(null)";
  static const char digits[] = "0123456789abcdef";
  std::string out;
  const unsigned char* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) {
    out += digits[p[i] >> 4];
    out += digits[p[i] & 15];
  }
  return out;
}

void Log(const std::string& line) {
  const char* path = std::getenv("KST_GRUNDEL_LOG");
  if (!path) return;
  if (std::FILE* f = std::fopen(path, "a")) {
    std::fprintf(f, "%s\n", line.c_str());
    std::fclose(f);
  }
}

std::string Handle(intptr_t h) { return std::to_string(h); }

// The tests hand it ASCII names: each byte widened.
std::u16string Wide(const char* name) {
  std::u16string out;
  for (const char* p = name; *p; ++p) out += char16_t(static_cast<unsigned char>(*p));
  return out;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int32_t mtrBuildMatrix(HMAP document, const char* name, const char* second,
                                                              BUILDMTW* record, HWND window) {
  Log("mtrBuildMatrix|" + Handle(document) + "|" + Text(name) + "|" + Text(second) + "|" + Handle(window) + "|" +
      Hex(record, record ? record->RecordLength : 0));
  if (!name || !record || record->RecordLength != sizeof(BUILDMTW) || record->UserLabel == 13) return 0;
  BUILDMTW copy = *record;
  copy.SkipSpaceCheck = 1;
  const std::u16string wide = Wide(name);
  kst::TMtr mtr;
  if (!mtr.Create(wide.c_str(), &copy, nullptr)) return 0;
  for (int r = 0; r < mtr.Height(); ++r)
    for (int c = 0; c < mtr.Width(); ++c) mtr.PutPointHight(r * 10.0 + c, r, c);
  mtr.Close(1);
  return 1;
}

__attribute__((visibility("default"))) int32_t mtrBuildRaster(HMAP document, const char* name, const char* second,
                                                              void* record, HWND window) {
  Log("mtrBuildRaster|" + Handle(document) + "|" + Text(name) + "|" + Text(second) + "|" +
      Handle(intptr_t(record)) + "|" + Handle(window));
  return 21;
}

__attribute__((visibility("default"))) int32_t mtrBuildFloodZone(HMAP document, const char* name, void* parm,
                                                                 int32_t count, double first, double second,
                                                                 void* data) {
  Log("mtrBuildFloodZone|" + Handle(document) + "|" + Text(name) + "|" + Handle(intptr_t(parm)) + "|" +
      std::to_string(count) + "|" + Number(first) + "|" + Number(second) + "|" + Handle(intptr_t(data)));
  return 31;
}

__attribute__((visibility("default"))) int32_t mtrBuildFloodZoneAbs(HMAP document, const char* name, void* parm,
                                                                    int32_t count, double first, double second,
                                                                    void* data) {
  Log("mtrBuildFloodZoneAbs|" + Handle(document) + "|" + Text(name) + "|" + Handle(intptr_t(parm)) + "|" +
      std::to_string(count) + "|" + Number(first) + "|" + Number(second) + "|" + Handle(intptr_t(data)));
  return 32;
}

__attribute__((visibility("default"))) int32_t mtrBuildMtq(HMAP document, const char* name, void* parm,
                                                           int32_t count, void* data, int32_t kind, double first,
                                                           double second, double third, void* extra) {
  Log("mtrBuildMtq|" + Handle(document) + "|" + Text(name) + "|" + Handle(intptr_t(parm)) + "|" +
      std::to_string(count) + "|" + Handle(intptr_t(data)) + "|" + std::to_string(kind) + "|" + Number(first) + "|" +
      Number(second) + "|" + Number(third) + "|" + Handle(intptr_t(extra)));
  return 41;
}

__attribute__((visibility("default"))) int32_t mtrBuildMatrixSurface(HMAP document, const char* name, void* parm) {
  Log("mtrBuildMatrixSurface|" + Handle(document) + "|" + Text(name) + "|" + Handle(intptr_t(parm)));
  return 51;
}

}  // extern "C"
