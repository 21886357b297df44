// The exported virtual-file callbacks and geoid functions over the list of
// open container files (kstmap/rmflist.h).
#include "kstmap/rmflist.h"

#include <string>

#include "platform/kst_guard.h"
#include "platform/kst_text.h"
#include "raster/kst_rmflist.h"
#include "raster/kst_rst.h"

namespace {

// A handle is the list number plus a bias, so entry 1 is 0x7F0011 here and 0xF000F1 for a geoid,
// while 0 stays free to mean failure. The distance between the two biases keeps handles of one
// family from matching low entry numbers in the other.
constexpr int32_t kVsiBias = 0x7F0010;
constexpr int32_t kGeoidBias = 0xF000F0;

kst::TRst* VsiRaster(int32_t handle) {
  if (handle <= kVsiBias) return nullptr;
  return kst::TRmfList::Instance().GetRst(handle - kVsiBias);
}

int32_t OpenGeoid(const char16_t* name) {
  // The kind matters only for a file not yet listed: a raster already open under this name is
  // returned as it is, which is why ReadGeoid checks the entry again.
  const int number = kst::TRmfList::Instance().Open(name, 0x80000000u, kst::kRmfItemMatrix);
  return number ? number + kGeoidBias : 0;
}

int32_t ReadGeoid(int32_t handle, int32_t method, double latitude, double longitude, double* height) {
  if (handle == 0 || !height || !kst::GeoidLongitude(latitude, longitude)) return 0;
  // The interpolation is the height matrix's; an entry that is not one
  // gives no height.
  kst::TRmfList& list = kst::TRmfList::Instance();
  // No range check is needed here, since a handle below the bias gives a negative number and
  // GetMtr answers null for it.
  const int number = handle - kGeoidBias;
  const kst::MatrixFileAccess& matrices = kst::MatrixFiles();
  if (!list.GetMtr(number) || !matrices.interpolate) return 0;
  kst::TRmf* matrix = list.GetRmf(number);
  double x = 0, y = 0;
  // BL2XY turns the angles into the matrix's plane coordinates, which interpolate expects; the
  // longitude was already brought into -pi..pi by GeoidLongitude.
  matrix->GetTranslate()->BL2XY(latitude, longitude, x, y);
  return matrices.interpolate(matrix, method, x, y, height);
}

}  // namespace

extern "C" {

KST_API int32_t mapVSIGetHandleByName(const WCHAR* name) {
  return KST_TRY(0, name, [&] {
    // The name search takes entries of either kind, so a matrix also gets a handle, but VsiRaster
    // then finds no raster and its size and reads are 0.
    const int number = kst::TRmfList::Instance().ItemByName(name);
    return number ? number + kVsiBias : 0;
  }());
}

KST_API int64_t mapVSIGetFileSize(int32_t handle) {
  return KST_TRY(int64_t(0), true, [&]() -> int64_t {
    kst::TRst* raster = VsiRaster(handle);
    return raster ? raster->GetSizeEx(-101) : 0;
  }());
}

KST_API int32_t mapVSIReadFile(int32_t handle, int64_t offset, char* buffer, int32_t length) {
  return KST_TRY(0, buffer, [&] {
    kst::TRst* raster = VsiRaster(handle);
    return raster ? raster->ReadServer(offset, buffer, length, -101) : 0;
  }());
}

KST_API int32_t mapOpenEgm2008Un(const WCHAR* name) { return KST_TRY(0, name, OpenGeoid(name)); }

KST_API int32_t mapOpenEgm2008(const char* name) {
  return KST_TRY(0, name, [&] {
    std::u16string wide = kst::AnsiToUtf16(std::string_view(name, strnlen(name, 1023)));
    return wide.empty() ? 0 : OpenGeoid(wide.c_str());
  }());
}

KST_API void mapCloseEgm2008(int32_t handle) {
  KST_TRY_VOID(handle > kGeoidBias, kst::TRmfList::Instance().Close(handle - kGeoidBias));
}

KST_API int32_t mapReadEgm2008(int32_t handle, int32_t method, double latitude, double longitude, double* height) {
  return KST_TRY(0, height, ReadGeoid(handle, method, latitude, longitude, height));
}

}  // extern "C"
