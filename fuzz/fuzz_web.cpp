// The web services' answers, served by the HTTP peer of the process
// (kst_fuzz_http.h) while a host opens a layer and draws it. The first
// byte chooses the service: a WMS layer (capabilities, then the map
// picture), a WMTS layer (capabilities, then its tiles) or a WCS coverage
// (the GeoTIFF answer, made a height matrix that the host then opens and
// reads).
#include <cmath>
#include <cstdint>
#include <string>

#include "kst_fuzz_common.h"
#include "kst_fuzz_http.h"

// The clients' entries, as the library binds them.
extern "C" {
int64_t wmsOpenWMSUn(const WCHAR* name);
void wmsCloseAll();
int32_t wmsGetBorder(int64_t handle, DFRAME* frame);
int32_t wmsGetEPSGCode(int64_t handle);
double wmsGetWMTSScale(int64_t handle, double scale);
int64_t wmsCreateControl();
void wmsDeleteControl(int64_t control);
char* wmsGetImageEx(int64_t handle, RECT* rect, DFRAME* geo, DFRAME* frame, int32_t, double scale, HMAP, int32_t,
                    DIBCONTEXT*, int64_t control);
int32_t wmsGetImageSizeEx(int64_t handle, int32_t* width, int32_t* height, int64_t control);
int64_t wcsOpenWCS(const WCHAR* name);
void wcsCloseAll();
int32_t wcsGetRealName(const WCHAR* name, WCHAR* buffer, int32_t size);
int32_t wcsGetEPSGCode(int64_t handle);
}

namespace {

constexpr double kDeg = M_PI / 180;

// A layer drawn as a host's view asks for it: its box, its scale, and a
// picture of 100 x 100 pixels over the box.
void Draw(int64_t layer) {
  if (!layer) return;
  DFRAME geo{50 * kDeg, 30 * kDeg, 51 * kDeg, 31 * kDeg};
  DFRAME border{};
  if (wmsGetBorder(layer, &border) && std::isfinite(border.X1) && std::isfinite(border.X2) &&
      std::isfinite(border.Y1) && std::isfinite(border.Y2))
    geo = border;
  wmsGetEPSGCode(layer);
  wmsGetWMTSScale(layer, 100000);
  const int64_t control = wmsCreateControl();
  RECT rect{0, 0, 99, 99};
  DFRAME frame = geo;
  if (wmsGetImageEx(layer, &rect, &geo, &frame, 0, 100000, 0, 1, nullptr, control)) {
    int32_t width = 0, height = 0;
    wmsGetImageSizeEx(layer, &width, &height, control);
  }
  wmsDeleteControl(control);
}

void Session(int service) {
  const std::string& url = kst::fuzz::PeerUrl();
  if (service == 0) {
    Draw(wmsOpenWMSUn(kst::fuzz::Wide("WMS#url=" + url + "wms&layers=grid&crs=EPSG:4326").c_str()));
    wmsCloseAll();
  } else if (service == 1) {
    Draw(wmsOpenWMSUn(kst::fuzz::Wide("WMTS#url=" + url + "wmts&layer=grid").c_str()));
    wmsCloseAll();
  } else {
    const std::u16string name = kst::fuzz::Wide("WCS#url=" + url + "wcs&coverage=c");
    const int64_t layer = wcsOpenWCS(name.c_str());
    WCHAR matrix[1024] = {};
    if (layer && wcsGetRealName(name.c_str(), matrix, sizeof matrix)) {
      wcsGetEPSGCode(layer);
      kst::fuzz::WalkData(matrix);
    }
    // The coverage is fetched anew for the next input.
    wcsCloseAll();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  kst::fuzz::ServeWhile(data + 1, size - 1, [&] { Session(data[0] % 3); });
  kst::fuzz::Clean();
  return 0;
}
