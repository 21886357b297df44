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

kstweb::LayerTable layers(0x7C10);
using kstweb::Lower;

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
  return layers.Add(text);
}

VOLNIK_API void wcsCloseWCS(int64_t handle) { layers.Remove(handle); }

VOLNIK_API void wcsCloseAll() { layers.Clear(); }

VOLNIK_API int32_t wcsCount() { return layers.Count(); }

VOLNIK_API int32_t wcsGetRealName(const WCHAR* name, WCHAR* buffer, int32_t size) {
  if (!buffer || size < 2) return 0;
  return kstweb::PutRealName(Fetch(kstweb::ToUtf8(name)), buffer, size);
}

// The coverage is read whole from the local file: nothing to do per view.
VOLNIK_API int32_t wcsShowWCS(int64_t handle, HMAP, int32_t, DFRAME*) {
  std::string name;
  return layers.Find(handle, name) ? 1 : 0;
}

VOLNIK_API int32_t wcsGetEPSGCode(int64_t handle) {
  std::string name;
  if (!layers.Find(handle, name)) return 0;
  auto parms = Parms(name);
  const std::string crs = Lower(parms["crs"]);
  if (crs.empty()) return 4326;
  const size_t colon = crs.rfind(':');
  return std::atoi(crs.substr(colon == std::string::npos ? 0 : colon + 1).c_str());
}
