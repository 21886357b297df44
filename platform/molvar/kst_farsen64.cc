// Our WFS client library, loaded as "FARSEN64.DLL" (libfarsen64.so): a
// layer "WFS#url=...&typenames=..." (optionally "version", default 2.0.0,
// and "outputformat") is fetched with GetFeature into a local file, which
// wfsGetRealName names; the map storage opens that file. An answer that is
// an exception report, or no feature collection, writes no file.
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "kst_webcommon.h"
#include "kstdefs.h"

#define FARSEN_API extern "C" __attribute__((visibility("default")))

namespace {

kstweb::LayerTable layers(0x3F10);
using kstweb::Lower;

// Fetches the layer's features into its cache file: the path, "" on failure.
std::string Fetch(const std::string& name) {
  if (Lower(name.substr(0, 4)) != "wfs#") return "";
  auto parms = kstweb::ParseConnection(name.substr(4));
  if (parms.empty() || parms["typenames"].empty()) return "";
  const std::string version = parms.count("version") ? parms["version"] : "2.0.0";
  std::vector<std::pair<std::string, std::string>> query = {
      {"SERVICE", "WFS"}, {"VERSION", version}, {"REQUEST", "GetFeature"}};
  query.push_back({version.rfind("2.", 0) == 0 ? "TYPENAMES" : "TYPENAME", parms["typenames"]});
  if (parms.count("outputformat")) query.push_back({"OUTPUTFORMAT", parms["outputformat"]});
  std::string body, type;
  if (!kstweb::HttpGet(kstweb::RequestUrl(parms["url"], query), body, type)) return "";
  if (body.find("FeatureCollection") == std::string::npos || body.find("ExceptionReport") != std::string::npos)
    return "";
  const std::string path = kstweb::CacheFile(name, ".gml");
  if (path.empty() || !kstweb::WriteWhole(path, body)) return "";
  return path;
}

}  // namespace

FARSEN_API int64_t wfsOpenWFS(const WCHAR* name) {
  const std::string text = kstweb::ToUtf8(name);
  if (Fetch(text).empty()) return 0;
  return layers.Add(text);
}

FARSEN_API void wfsCloseWFS(int64_t handle) { layers.Remove(handle); }

FARSEN_API void wfsCloseAll() { layers.Clear(); }

FARSEN_API int32_t wfsCount() { return layers.Count(); }

FARSEN_API int32_t wfsGetRealName(const WCHAR* name, WCHAR* buffer, int32_t size) {
  if (!buffer || size < 2) return 0;
  return kstweb::PutRealName(Fetch(kstweb::ToUtf8(name)), buffer, size);
}

// Edits are not sent back to the service by this client.
FARSEN_API int32_t wfsTransaction(int64_t, int64_t, void*, int32_t) { return 0; }
