// Our WCS client library, loaded as "VOLNIK64.DLL" (libvolnik64.so): a
// layer "WCS#url=...&coverage=..." (optionally "crs", an EPSG code for
// wcsGetEPSGCode, default 4326) is fetched with a WCS 2.0.1 GetCoverage as a
// GeoTIFF into a local file, which wcsGetRealName names; the block container
// opens that file. An answer that is not a TIFF writes no file.
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "kst_webcommon.h"
#include "kstdefs.h"

#define VOLNIK_API extern "C" __attribute__((visibility("default")))

namespace {

std::mutex lock;
std::map<int64_t, std::string> layers;
int64_t nextHandle = 0x7C10;

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::map<std::string, std::string> Parms(const std::string& name) {
  if (Lower(name.substr(0, 4)) != "wcs#") return {};
  auto parms = kstweb::ParseConnection(name.substr(4));
  if (parms.empty() || parms["coverage"].empty()) return {};
  return parms;
}

std::string Fetch(const std::string& name) {
  auto parms = Parms(name);
  if (parms.empty()) return "";
  std::string body, type;
  const std::string url = kstweb::RequestUrl(parms["url"], {{"SERVICE", "WCS"},
                                                           {"VERSION", "2.0.1"},
                                                           {"REQUEST", "GetCoverage"},
                                                           {"COVERAGEID", parms["coverage"]},
                                                           {"FORMAT", "image/tiff"}});
  if (!kstweb::HttpGet(url, body, type)) return "";
  const bool tiff = body.size() > 8 && (std::memcmp(body.data(), "II*\0", 4) == 0 ||
                                        std::memcmp(body.data(), "MM\0*", 4) == 0);
  if (!tiff) return "";
  const std::string path = kstweb::CacheFile(name, ".tif");
  if (path.empty() || !kstweb::WriteWhole(path, body)) return "";
  return path;
}

}  // namespace

VOLNIK_API int64_t wcsOpenWCS(const WCHAR* name) {
  const std::string text = kstweb::ToUtf8(name);
  if (Parms(text).empty()) return 0;
  std::lock_guard<std::mutex> hold(lock);
  const int64_t handle = nextHandle++;
  layers[handle] = text;
  return handle;
}

VOLNIK_API void wcsCloseWCS(int64_t handle) {
  std::lock_guard<std::mutex> hold(lock);
  layers.erase(handle);
}

VOLNIK_API void wcsCloseAll() {
  std::lock_guard<std::mutex> hold(lock);
  layers.clear();
}

VOLNIK_API int32_t wcsCount() {
  std::lock_guard<std::mutex> hold(lock);
  return static_cast<int32_t>(layers.size());
}

VOLNIK_API int32_t wcsGetRealName(const WCHAR* name, WCHAR* buffer, int32_t size) {
  if (!buffer || size < 2) return 0;
  buffer[0] = 0;
  const std::string path = Fetch(kstweb::ToUtf8(name));
  if (path.empty() || !kstweb::PutUtf16(path, buffer, size)) {
    buffer[0] = 0;
    return 0;
  }
  return 1;
}

// The coverage is read whole from the local file: nothing to do per view.
VOLNIK_API int32_t wcsShowWCS(int64_t handle, HMAP, int32_t, DFRAME*) {
  std::lock_guard<std::mutex> hold(lock);
  return layers.count(handle) ? 1 : 0;
}

VOLNIK_API int32_t wcsGetEPSGCode(int64_t handle) {
  std::string name;
  {
    std::lock_guard<std::mutex> hold(lock);
    auto it = layers.find(handle);
    if (it == layers.end()) return 0;
    name = it->second;
  }
  auto parms = Parms(name);
  const std::string crs = Lower(parms["crs"]);
  if (crs.empty()) return 4326;
  const size_t colon = crs.rfind(':');
  return std::atoi(crs.substr(colon == std::string::npos ? 0 : colon + 1).c_str());
}
