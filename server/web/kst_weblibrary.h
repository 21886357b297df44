// The process-wide bindings of the three web-service client libraries,
// loaded by file name on first use under their own locks: the WCS client
// "VOLNIK64.DLL" (TMapWCS), the WFS client "FARSEN64.DLL" (TMapWFS) and the
// WMS/WMTS client "MOLVAR64.DLL" (TWmsLibrary, its entry table, and
// TMapWMS, the layer calls and the conversion buffer of WMS drawing).
//
// A missing library is reported as 60107 with its file name and tried again
// at the next call; a missing WCS or WFS entry as 60108 "FILE : entry" while
// the library stays usable without it; a missing WMS entry as 60108 with the
// entry's report name, and the WMS library is then released. Every
// operation gives 0 (null) when its library or entry is unavailable.
#ifndef KST_SERVER_WEB_WEBLIBRARY_H
#define KST_SERVER_WEB_WEBLIBRARY_H

#include <cstdint>
#include <mutex>
#include <vector>

#include "kstdefs.h"
#include "platform/kst_webclient.h"

namespace kst {

class TPaintControl;

// The binding that the coverage and feature clients share: the library
// is loaded on first use with its open entry as probe and the common
// entries are looked up with it; closing the last layer unloads it.
class TWebClient {
 public:
  // The file, the layer-name prefix and the names of the open, close,
  // all-close, count and real-name entries.
  struct Names {
    const char16_t* file;
    const char16_t* prefix;
    const char* open;
    const char* close;
    const char* closeAll;
    const char* count;
    const char* realName;
  };
  explicit TWebClient(const Names& names) : names_(names) {}
  virtual ~TWebClient();
  TWebClient(const TWebClient&) = delete;
  TWebClient& operator=(const TWebClient&) = delete;
  // 1 when the library is loaded (loading it now when needed).
  int LoadFunction();
  int64_t Open(const char16_t* name);
  void Close(int64_t handle);
  // Calls the all-close entry, unloads the library and clears the entries.
  void CloseAll();
  int GetRealName(const char16_t* name, char16_t* buffer, int size);
  bool Loaded() const { return library_ != 0; }

 protected:
  // The client's own entries: looked up after the common ones, cleared
  // when the library is unloaded.
  virtual void LookUpOwn() = 0;
  virtual void ClearOwn() = 0;
  // An entry of the loaded library by name; a missing one is reported as
  // 60108 "FILE : entry" and gives null.
  void* Entry(const char* name) const;

  std::recursive_mutex lock_;
  HINSTANCE library_ = 0;

 private:
  using OpenEntry = int64_t (*)(const WCHAR* name);
  using CloseEntry = void (*)(int64_t layer);
  using CloseAllEntry = void (*)();
  using CountEntry = int32_t (*)();
  using RealNameEntry = int32_t (*)(const WCHAR* name, WCHAR* buffer, int32_t size);

  Names names_;
  OpenEntry open_ = nullptr;
  CloseEntry close_ = nullptr;
  CloseAllEntry closeAll_ = nullptr;
  CountEntry count_ = nullptr;
  RealNameEntry realName_ = nullptr;
};

// The coverage client. Names must begin "WCS#" (any case) and have at least
// 5 characters; closing the last layer unloads the library.
class TMapWCS : public TWebClient {
 public:
  TMapWCS();
  ~TMapWCS() override;
  int ShowWCS(int64_t handle, HMAP document, int number, DFRAME* frame);
  int GetEPSGCode(int64_t handle);

 private:
  void LookUpOwn() override;
  void ClearOwn() override;
  WcsShowWCS show_ = nullptr;
  WcsGetEPSGCode epsg_ = nullptr;
};

// The feature client. Names must begin "WFS#" (any case) and have at least
// 5 characters; closing the last layer unloads the library.
class TMapWFS : public TWebClient {
 public:
  TMapWFS();
  ~TMapWFS() override;
  // Passes a copy of the 16-byte action head.
  int Transaction(int64_t a, int64_t b, const void* head, int number);

 private:
  void LookUpOwn() override;
  void ClearOwn() override;
  WfsTransaction transaction_ = nullptr;
};

// The entry table of the WMS/WMTS client: usable only with all 36 entries.
struct TWmsLibrary {
  ~TWmsLibrary();
  // 1 when the library is loaded with every entry (loading it when needed).
  int InitLibrary();
  // Unloads the library and clears the table.
  void FreeLibrary();
  // Reports 60108 with "MOLVAR64.DLL : name".
  static void SetError(const char16_t* name);
  bool Loaded() const { return library != 0; }
  // Counts the loads: a drawing control belongs to the load that made it.
  uint32_t Generation() const { return generation; }

  HINSTANCE library = 0;
  uint32_t generation = 0;
  WmsOpenWMSUn wmsOpenWMSUn = nullptr;
  WmsPortalMenu wmsPortalMenu = nullptr;
  WmsCloseWMS wmsCloseWMS = nullptr;
  WmsCloseAll wmsCloseAll = nullptr;
  WmsCount wmsCount = nullptr;
  WmsGetEPSGCode wmsGetEPSGCode = nullptr;
  WmsGetBorder wmsGetBorder = nullptr;
  WmsGetImage wmsGetImage = nullptr;
  WmsGetImageEx wmsGetImageEx = nullptr;
  WmsGetError wmsGetError = nullptr;
  WmsGetWMTSScale wmsGetWMTSScale = nullptr;
  WmsGetImageSize wmsGetImageSize = nullptr;
  WmsGetImageSizeEx wmsGetImageSizeEx = nullptr;
  WmsGetType wmsGetType = nullptr;
  WmsIsTranslate wmsIsTranslate = nullptr;
  WmsSetTransparentColor wmsSetTransparentColor = nullptr;
  WmsGetTransparentColor wmsGetTransparentColor = nullptr;
  WmsEditWmsUn wmsEditWmsUn = nullptr;
  WmsClearCacheUn wmsClearCacheUn = nullptr;
  WmsGetGeoportalDateTime wmsGetGeoportalDateTime = nullptr;
  WmsSetGeoportalDateTime wmsSetGeoportalDateTime = nullptr;
  WmsGetPortalVersionUn wmsGetPortalVersionUn = nullptr;
  WmsSetPortalVersionUn wmsSetPortalVersionUn = nullptr;
  WmsShowGeoportalDateTimeDialog wmsShowGeoportalDateTimeDialog = nullptr;
  WmsGetShortNameUn wmsGetShortNameUn = nullptr;
  WmsDeleteControl wmsDeleteControl = nullptr;
  WmsCreateControl wmsCreateControl = nullptr;
  WmsGetBirFileType wmsGetBirFileType = nullptr;
  WmsGetBirGeoportalString wmsGetBirGeoportalString = nullptr;
  WmsCreateSQLiteConnect wmsCreateSQLiteConnect = nullptr;
  WmsGetSQLiteMtwParams wmsGetSQLiteMtwParams = nullptr;
  WmsDeleteSQLiteConnect wmsDeleteSQLiteConnect = nullptr;
  WmsGetSQLiteMatrixRange wmsGetSQLiteMatrixRange = nullptr;
  WmsGetSQLiteMatrixBlock wmsGetSQLiteMatrixBlock = nullptr;
  WmsGetSQLiteMatrixZoom wmsGetSQLiteMatrixZoom = nullptr;
  WmsSaveBufToBmpFile wmsSaveBufToBmpFile = nullptr;

 private:
  void Clear();
  std::recursive_mutex lock_;
};

// Colours of a WMS layer: the document's 0x00BBGGRR, the record's 0xFFBBGGRR
// and the client's 0xAARRGGBB convert into each other by exchanging the
// lowest and the third byte and setting the top byte; 0x01010101 (none)
// passes unchanged.
inline constexpr uint32_t kNoWmsColour = 0x01010101;
inline uint32_t SwapWmsColour(uint32_t colour) {
  if (colour == kNoWmsColour) return colour;
  return 0xFF000000u | ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

// The layer calls of the WMS client and the process-wide conversion buffer
// of WMS drawing into 24-bit pictures.
class TMapWMS {
 public:
  ~TMapWMS();
  // 1 when the WMS client is usable.
  int Available();
  // 0 unless the client is usable and the name begins "WMS#" or "WMTS#".
  int64_t Open(const char16_t* name);
  // Closes the layer; the client's all-close runs when no layer is left.
  void Close(int64_t handle);
  void CloseAll();
  // Reallocates the conversion buffer for (width + 10) x (height + 10)
  // pixels: 1, or 0 without the client or for a size below 1.
  int ResizeBuffer(int width, int height);
  uint32_t* Buffer() { return buffer_.empty() ? nullptr : buffer_.data(); }
  int BufferWidth() const { return width_; }
  int BufferHeight() const { return height_; }
  bool HasBuffer() const { return !buffer_.empty(); }
  // The conversion buffer is one for the process: drawings into 24-bit
  // pictures hold this lock while they use it.
  std::recursive_mutex& BufferLock() { return bufferLock_; }

  int GetEPSGCode(int64_t handle);
  int GetBorder(int64_t handle, DFRAME& frame);
  double GetWMTSScale(int64_t handle, double scale);
  int GetType(int64_t handle);
  int SetPortalVersion(int64_t handle, const char16_t* text);
  int GetPortalVersion(int64_t handle, char16_t* buffer, int size);
  int SetGeoportalDateTime(int64_t handle, double date);
  int GetGeoportalDateTime(int64_t handle, double* date);
  // 1 when the client marks the layer translating (-1).
  int IsTranslateWMS(int64_t handle);
  // With the drawing control of the paint control's WMS buffer (null
  // without one).
  char* GetImageEx(int64_t handle, RECT& rect, DFRAME& geo, DFRAME& plane, int translate, double scale,
                   HMAP document, int number, DIBCONTEXT* target, TPaintControl& paint);
  int GetImageSize(int64_t handle, int& width, int& height, TPaintControl& paint);
  // Record form in and out (0xFFBBGGRR); 0x01010101 for a zero handle, 0
  // without the client.
  uint32_t SetTransparentColor(int64_t handle, uint32_t colour);
  uint32_t GetTransparentColor(int64_t handle);
  void ClearCacheByName(const char16_t* name);

 private:
  std::recursive_mutex lock_;
  std::recursive_mutex bufferLock_;
  std::vector<uint32_t> buffer_;
  int width_ = 2560, height_ = 2560;
};

TMapWCS& MapWCS();
TMapWFS& MapWFS();
TWmsLibrary& WmsLibrary();
TMapWMS& MapWMS();

// mapCloseKestrum's part: releases the WMS client.
void FreeWebLibraries();

}  // namespace kst

#endif
