#include "server/web/kst_weblibrary.h"

#include <cstring>
#include <string>
#include <type_traits>

#include "foundation/kst_library.h"
#include "kstmap/messages.h"
#include "platform/kst_library.h"
#include "platform/kst_text.h"
#include "render/kst_paint_control.h"
#include "server/web/kst_wmsbuffer.h"

namespace kst {

namespace {

constexpr char16_t kWcsFile[] = u"VOLNIK64.DLL";
constexpr char16_t kWfsFile[] = u"FARSEN64.DLL";
constexpr char16_t kWmsFile[] = u"MOLVAR64.DLL";

// Loads a client through the library loader with its first entry as probe.
template <typename F>
HINSTANCE LoadClient(const char16_t* file, const char16_t* probe, F& first) {
  HINSTANCE handle = 0;
  first = reinterpret_cast<F>(LoadMapLibrary(file, handle, probe, 1));
  if (!first) {
    if (handle) xwFreeLibrary(handle);
    return 0;
  }
  return handle;
}

bool HasWebPrefix(const char16_t* name, std::u16string_view prefix) {
  if (!name) return false;
  std::u16string_view text(name);
  return text.size() >= 5 && StartsWithNoCase(text, prefix);
}

}  // namespace

// ---- TWebClient ----

TWebClient::~TWebClient() {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  if (library_) xwFreeLibrary(library_);
  library_ = 0;
}

void* TWebClient::Entry(const char* name) const {
  void* entry = xwGetProcAddress(library_, name);
  if (!entry) {
    const std::u16string item = std::u16string(names_.file) + u" : " + Utf8ToUtf16(name);
    mapErrorMessageUn(kErrorLibraryBad, item.c_str());
  }
  return entry;
}

int TWebClient::LoadFunction() {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  if (library_) return 1;
  library_ = LoadClient(names_.file, Utf8ToUtf16(names_.open).c_str(), open_);
  if (!library_) return 0;
  close_ = reinterpret_cast<CloseEntry>(Entry(names_.close));
  closeAll_ = reinterpret_cast<CloseAllEntry>(Entry(names_.closeAll));
  count_ = reinterpret_cast<CountEntry>(Entry(names_.count));
  realName_ = reinterpret_cast<RealNameEntry>(Entry(names_.realName));
  LookUpOwn();
  return 1;
}

int64_t TWebClient::Open(const char16_t* name) {
  if (!HasWebPrefix(name, names_.prefix) || !LoadFunction()) return 0;
  std::lock_guard<std::recursive_mutex> hold(lock_);
  return open_ ? open_(name) : 0;
}

void TWebClient::Close(int64_t handle) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  if (library_ && close_ && handle) close_(handle);
  if (library_ && count_ && count_() == 0) CloseAll();
}

void TWebClient::CloseAll() {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  if (library_ && closeAll_) closeAll_();
  if (library_) xwFreeLibrary(library_);
  library_ = 0;
  open_ = nullptr;
  close_ = nullptr;
  closeAll_ = nullptr;
  count_ = nullptr;
  realName_ = nullptr;
  ClearOwn();
}

int TWebClient::GetRealName(const char16_t* name, char16_t* buffer, int size) {
  if (!LoadFunction() || !realName_) return 0;
  return realName_(name, buffer, size);
}

// ---- TMapWCS ----

TMapWCS::TMapWCS()
    : TWebClient({kWcsFile, u"WCS#", "wcsOpenWCS", "wcsCloseWCS", "wcsCloseAll", "wcsCount", "wcsGetRealName"}) {}

TMapWCS::~TMapWCS() = default;

void TMapWCS::LookUpOwn() {
  show_ = reinterpret_cast<WcsShowWCS>(Entry("wcsShowWCS"));
  epsg_ = reinterpret_cast<WcsGetEPSGCode>(Entry("wcsGetEPSGCode"));
}

void TMapWCS::ClearOwn() {
  show_ = nullptr;
  epsg_ = nullptr;
}

int TMapWCS::ShowWCS(int64_t handle, HMAP document, int number, DFRAME* frame) {
  if (!LoadFunction() || !show_) return 0;
  return show_(handle, document, number, frame);
}

int TMapWCS::GetEPSGCode(int64_t handle) {
  if (!LoadFunction() || !epsg_) return 0;
  return epsg_(handle);
}

// ---- TMapWFS ----

TMapWFS::TMapWFS()
    : TWebClient({kWfsFile, u"WFS#", "wfsOpenWFS", "wfsCloseWFS", "wfsCloseAll", "wfsCount", "wfsGetRealName"}) {}

TMapWFS::~TMapWFS() = default;

void TMapWFS::LookUpOwn() { transaction_ = reinterpret_cast<WfsTransaction>(Entry("wfsTransaction")); }

void TMapWFS::ClearOwn() { transaction_ = nullptr; }

int TMapWFS::Transaction(int64_t a, int64_t b, const void* head, int number) {
  if (!LoadFunction() || !transaction_ || !head) return 0;
  unsigned char copy[16];
  std::memcpy(copy, head, sizeof copy);
  return transaction_(a, b, copy, number);
}

// ---- TWmsLibrary ----

TWmsLibrary::~TWmsLibrary() { FreeLibrary(); }

void TWmsLibrary::SetError(const char16_t* name) {
  std::u16string item = std::u16string(kWmsFile) + u" : " + (name ? name : u"");
  if (item.size() > 255) item.resize(255);
  mapErrorMessageUn(kErrorLibraryBad, item.c_str());
}

void TWmsLibrary::Clear() {
  HINSTANCE keep = 0;
  std::swap(keep, library);
  wmsOpenWMSUn = nullptr;
  wmsPortalMenu = nullptr;
  wmsCloseWMS = nullptr;
  wmsCloseAll = nullptr;
  wmsCount = nullptr;
  wmsGetEPSGCode = nullptr;
  wmsGetBorder = nullptr;
  wmsGetImage = nullptr;
  wmsGetImageEx = nullptr;
  wmsGetError = nullptr;
  wmsGetWMTSScale = nullptr;
  wmsGetImageSize = nullptr;
  wmsGetImageSizeEx = nullptr;
  wmsGetType = nullptr;
  wmsIsTranslate = nullptr;
  wmsSetTransparentColor = nullptr;
  wmsGetTransparentColor = nullptr;
  wmsEditWmsUn = nullptr;
  wmsClearCacheUn = nullptr;
  wmsGetGeoportalDateTime = nullptr;
  wmsSetGeoportalDateTime = nullptr;
  wmsGetPortalVersionUn = nullptr;
  wmsSetPortalVersionUn = nullptr;
  wmsShowGeoportalDateTimeDialog = nullptr;
  wmsGetShortNameUn = nullptr;
  wmsDeleteControl = nullptr;
  wmsCreateControl = nullptr;
  wmsGetBirFileType = nullptr;
  wmsGetBirGeoportalString = nullptr;
  wmsCreateSQLiteConnect = nullptr;
  wmsGetSQLiteMtwParams = nullptr;
  wmsDeleteSQLiteConnect = nullptr;
  wmsGetSQLiteMatrixRange = nullptr;
  wmsGetSQLiteMatrixBlock = nullptr;
  wmsGetSQLiteMatrixZoom = nullptr;
  wmsSaveBufToBmpFile = nullptr;
  if (keep) xwFreeLibrary(keep);
}

int TWmsLibrary::InitLibrary() {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  if (library) return 1;
  library = LoadClient(kWmsFile, u"wmsOpenWMSUn", wmsOpenWMSUn);
  if (!library) return 0;
  // The other entries in table order, each with the name its report gives.
  bool complete = true;
  auto need = [&](auto& entry, const char* symbol, const char16_t* report) {
    if (!complete) return;
    using F = std::remove_reference_t<decltype(entry)>;
    entry = reinterpret_cast<F>(xwGetProcAddress(library, symbol));
    if (!entry) {
      complete = false;
      Clear();
      SetError(report);
    }
  };
  need(wmsPortalMenu, "wmsPortalMenu", u"wmsPortalMenu");
  need(wmsCloseWMS, "wmsCloseWMS", u"wmsCloseWMS");
  need(wmsCloseAll, "wmsCloseAll", u"wmsCloseAll");
  need(wmsCount, "wmsCount", u"wmsCount");
  need(wmsGetEPSGCode, "wmsGetEPSGCode", u"wmsGetEPSGCode");
  need(wmsGetBorder, "wmsGetBorder", u"wmsGetBorder");
  need(wmsGetImage, "wmsGetImage", u"wmsGetImage");
  need(wmsGetImageEx, "wmsGetImageEx", u"wmsGetImage");
  need(wmsGetError, "wmsGetError", u"wmsGetError");
  need(wmsGetWMTSScale, "wmsGetWMTSScale", u"wmsGetWMTSScale");
  need(wmsGetImageSize, "wmsGetImageSize", u"wmsGetImageSize");
  need(wmsGetImageSizeEx, "wmsGetImageSizeEx", u"wmsGetImageSize");
  need(wmsGetType, "wmsGetType", u"wmsGetType");
  need(wmsIsTranslate, "wmsIsTranslate", u"wmsIsTranslate");
  need(wmsSetTransparentColor, "wmsSetTransparentColor", u"wmsSetTransparentColor");
  need(wmsGetTransparentColor, "wmsGetTransparentColor", u"wmsGetTransparentColor");
  need(wmsEditWmsUn, "wmsEditWmsUn", u"wmsEditWmsUn");
  need(wmsClearCacheUn, "wmsClearCacheUn", u"wmsClearCacheUn");
  need(wmsGetGeoportalDateTime, "wmsGetGeoportalDateTime", u"wmsGetGeoportalDateTime");
  need(wmsSetGeoportalDateTime, "wmsSetGeoportalDateTime", u"wmsSetGeoportalDateTime");
  need(wmsGetPortalVersionUn, "wmsGetPortalVersionUn", u"pwmsGetPortalVersion");
  need(wmsSetPortalVersionUn, "wmsSetPortalVersionUn", u"pwmsSetPortalVersion");
  need(wmsShowGeoportalDateTimeDialog, "wmsShowGeoportalDateTimeDialog", u"pwmsShowGeoportalDateTimeDialog");
  need(wmsGetShortNameUn, "wmsGetShortNameUn", u"pwmsGetShortNameUn");
  need(wmsDeleteControl, "wmsDeleteControl", u"pwmsDeleteControl");
  need(wmsCreateControl, "wmsCreateControl", u"pwmsCreateControl");
  need(wmsGetBirFileType, "wmsGetBirFileType", u"pwmsGetBirFileType");
  need(wmsGetBirGeoportalString, "wmsGetBirGeoportalString", u"pwmsGetBirGeoportalString");
  need(wmsCreateSQLiteConnect, "wmsCreateSQLiteConnect", u"pwmsCreateSQLiteConnect");
  need(wmsGetSQLiteMtwParams, "wmsGetSQLiteMtwParams", u"pwmsGetSQLiteMtwParams");
  need(wmsDeleteSQLiteConnect, "wmsDeleteSQLiteConnect", u"pwmsDeleteSQLiteConnect");
  need(wmsGetSQLiteMatrixRange, "wmsGetSQLiteMatrixRange", u"pwmsGetSQLiteMatrixRange");
  need(wmsGetSQLiteMatrixBlock, "wmsGetSQLiteMatrixBlock", u"pwmsGetSQLiteMatrixBlock");
  need(wmsGetSQLiteMatrixZoom, "wmsGetSQLiteMatrixZoom", u"pwmsGetSQLiteMatrixZoom");
  need(wmsSaveBufToBmpFile, "wmsSaveBufToBmpFile", u"pwmsSaveBufToBmpFile");
  if (complete) ++generation;
  return complete ? 1 : 0;
}

void TWmsLibrary::FreeLibrary() {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  Clear();
}

// ---- TMapWMS ----

TMapWMS::~TMapWMS() = default;

int TMapWMS::Available() { return WmsLibrary().InitLibrary(); }

int64_t TMapWMS::Open(const char16_t* name) {
  if (!Available() || !name) return 0;
  const std::u16string_view text(name);
  if (!StartsWithNoCase(text, u"WMS#") && !StartsWithNoCase(text, u"WMTS#")) return 0;
  std::lock_guard<std::recursive_mutex> hold(lock_);
  return WmsLibrary().wmsOpenWMSUn(name);
}

void TMapWMS::Close(int64_t handle) {
  if (!Available()) return;
  std::lock_guard<std::recursive_mutex> hold(lock_);
  TWmsLibrary& lib = WmsLibrary();
  if (handle) lib.wmsCloseWMS(handle);
  if (lib.wmsCount() == 0) lib.wmsCloseAll();
}

void TMapWMS::CloseAll() {
  if (!Available()) return;
  std::lock_guard<std::recursive_mutex> hold(lock_);
  WmsLibrary().wmsCloseAll();
}

int TMapWMS::ResizeBuffer(int width, int height) {
  if (!Available() || width < 1 || height < 1) return 0;
  std::vector<uint32_t> fresh;
  try {
    fresh.assign(size_t(width + 10) * size_t(height + 10), 0);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  buffer_.swap(fresh);
  width_ = width + 10;
  height_ = height + 10;
  return 1;
}

int TMapWMS::GetEPSGCode(int64_t handle) {
  return Available() && handle ? WmsLibrary().wmsGetEPSGCode(handle) : 0;
}
int TMapWMS::GetBorder(int64_t handle, DFRAME& frame) {
  return Available() && handle ? WmsLibrary().wmsGetBorder(handle, &frame) : 0;
}
double TMapWMS::GetWMTSScale(int64_t handle, double scale) {
  return Available() && handle ? WmsLibrary().wmsGetWMTSScale(handle, scale) : 0;
}
int TMapWMS::GetType(int64_t handle) { return Available() && handle ? WmsLibrary().wmsGetType(handle) : 0; }
int TMapWMS::SetPortalVersion(int64_t handle, const char16_t* text) {
  return Available() && handle ? WmsLibrary().wmsSetPortalVersionUn(handle, text ? text : u"") : 0;
}
int TMapWMS::GetPortalVersion(int64_t handle, char16_t* buffer, int size) {
  return Available() && handle && buffer ? WmsLibrary().wmsGetPortalVersionUn(handle, buffer, size) : 0;
}
int TMapWMS::SetGeoportalDateTime(int64_t handle, double date) {
  return Available() && handle ? WmsLibrary().wmsSetGeoportalDateTime(handle, date) : 0;
}
int TMapWMS::GetGeoportalDateTime(int64_t handle, double* date) {
  return Available() && handle && date ? WmsLibrary().wmsGetGeoportalDateTime(handle, date) : 0;
}
int TMapWMS::IsTranslateWMS(int64_t handle) {
  return Available() && handle && WmsLibrary().wmsIsTranslate(handle) == -1 ? 1 : 0;
}

char* TMapWMS::GetImageEx(int64_t handle, RECT& rect, DFRAME& geo, DFRAME& plane, int translate, double scale,
                          HMAP document, int number, DIBCONTEXT* target, TPaintControl& paint) {
  TWMSControlBuffer* buffer = WmsBufferOf(paint);
  if (!Available() || !handle || !buffer) return nullptr;
  return WmsLibrary().wmsGetImageEx(handle, &rect, &geo, &plane, translate, scale, document, number, target,
                                    buffer->control);
}

int TMapWMS::GetImageSize(int64_t handle, int& width, int& height, TPaintControl& paint) {
  TWMSControlBuffer* buffer = WmsBufferOf(paint);
  if (!Available() || !handle || !buffer) return 0;
  int32_t w = width, h = height;
  const int result = WmsLibrary().wmsGetImageSizeEx(handle, &w, &h, buffer->control);
  width = w;
  height = h;
  return result;
}

uint32_t TMapWMS::SetTransparentColor(int64_t handle, uint32_t colour) {
  if (!Available()) return 0;
  if (!handle) return kNoWmsColour;
  return SwapWmsColour(WmsLibrary().wmsSetTransparentColor(handle, SwapWmsColour(colour)));
}

uint32_t TMapWMS::GetTransparentColor(int64_t handle) {
  if (!Available()) return 0;
  if (!handle) return kNoWmsColour;
  return SwapWmsColour(WmsLibrary().wmsGetTransparentColor(handle));
}

void TMapWMS::ClearCacheByName(const char16_t* name) {
  if (Available() && name) WmsLibrary().wmsClearCacheUn(name);
}

// ---- the process-wide objects ----

TMapWCS& MapWCS() {
  static TMapWCS object;
  return object;
}
TMapWFS& MapWFS() {
  static TMapWFS object;
  return object;
}
TWmsLibrary& WmsLibrary() {
  static TWmsLibrary table;
  return table;
}
TMapWMS& MapWMS() {
  static TMapWMS object;
  return object;
}

void FreeWebLibraries() { WmsLibrary().FreeLibrary(); }

}  // namespace kst
