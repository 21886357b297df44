// Our WFS client library, loaded as "FARSEN64.DLL" (libfarsen64.so): a
// layer "WFS#url=...&typenames=...&rsc=..." (optionally "version", default
// 2.0.0, "outputformat", and the codes "pointcode", "linecode", "areacode"
// given to features that bring none; for transactions "geometry", the
// geometry property, and "namespace", the URI of the type name's prefix)
// is fetched with GetFeature into a local GML file, and its features are
// read into a single-file user map ("<layer file>.sitx", with the
// classifier "rsc") beside it through the
// library's own GML import. wfsGetRealName names that map; the map storage
// opens it. An answer that is an exception report, or no feature
// collection, writes nothing.
//
// wfsTransaction sends the records of a committed edit action of such a
// map back to the service as one WFS 2.0 Transaction (POST): appended and
// restored objects as wfs:Insert, rewritten ones as wfs:Replace, deleted
// ones as wfs:Delete, each addressed by the gml:id the import stored in
// the identifier semantic (32856), else by "<type>.<key>".
//
// It links the library (libkestrum64.so) as an outside program would.
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "kst_webcommon.h"
#include "kstmap.h"

#define FARSEN_API extern "C" __attribute__((visibility("default")))

namespace {

kstweb::LayerTable layers(0x3F10);
using kstweb::Lower;

constexpr int kIdentifierSemantic = 32856;
constexpr double kDegree = 180 / 3.14159265358979323846;

std::map<std::string, std::string> Parms(const std::string& name) {
  if (Lower(name.substr(0, 4)) != "wfs#") return {};
  auto parms = kstweb::ParseConnection(name.substr(4));
  if (parms.empty() || parms["typenames"].empty()) return {};
  return parms;
}

std::u16string Wide(const std::string& text) {
  std::vector<char16_t> buffer(text.size() + 1, 0);
  kstweb::PutUtf16(text, buffer.data(), int(buffer.size() * 2));
  return buffer.data();
}

// Reads the fetched features into a new user map at path: false when the
// map cannot be made or a feature collection with members gives no object.
bool BuildMap(const std::string& gml, const std::string& path, const std::string& body,
              std::map<std::string, std::string>& parms) {
  if (parms["rsc"].empty()) return false;
  std::remove(path.c_str());
  SITEPARMEXUN parm{};
  parm.Length = sizeof parm;
  const std::u16string title = Wide(parms["typenames"].substr(0, 120));
  for (size_t i = 0; i < title.size() && i < 127; ++i) parm.Name[i] = title[i];
  parm.MapType = 19;  // geographic
  parm.Scale = 100000;
  const HMAP doc = mapCreateSiteUn(Wide(path).c_str(), Wide(parms["rsc"]).c_str(), &parm);
  if (!doc) return false;
  const HANDLE import = gmlCreateObjectsFromXml(doc, 0, Wide(gml).c_str(), std::atoi(parms["areacode"].c_str()),
                                                std::atoi(parms["pointcode"].c_str()),
                                                std::atoi(parms["linecode"].c_str()), 0);
  if (import) gmlFreeGmlClassHandle(import);
  mapCloseData(doc);
  const bool members = body.find("member>") != std::string::npos || body.find("featureMember") != std::string::npos;
  if (!import && members) {
    std::remove(path.c_str());
    return false;
  }
  return true;
}

// Fetches the layer's features and builds its map: the map's path, "" on
// failure. The map of a layer already open is kept as it is.
std::string Fetch(const std::string& name) {
  auto parms = Parms(name);
  if (parms.empty()) return "";
  const std::string path = kstweb::CacheFile(name, ".sitx");
  if (path.empty()) return "";
  if (layers.Has(name)) return path;
  const std::string version = parms.count("version") ? parms["version"] : "2.0.0";
  std::vector<std::pair<std::string, std::string>> query = {
      {"SERVICE", "WFS"}, {"VERSION", version}, {"REQUEST", "GetFeature"}};
  query.push_back({version.rfind("2.", 0) == 0 ? "TYPENAMES" : "TYPENAME", parms["typenames"]});
  if (parms.count("outputformat")) query.push_back({"OUTPUTFORMAT", parms["outputformat"]});
  std::string body, type;
  if (!kstweb::HttpGet(kstweb::RequestUrl(parms["url"], query), body, type)) return "";
  if (body.find("FeatureCollection") == std::string::npos || body.find("ExceptionReport") != std::string::npos)
    return "";
  const std::string gml = kstweb::CacheFile(name, ".gml");
  if (gml.empty() || !kstweb::WriteWhole(gml, body)) return "";
  if (!BuildMap(gml, path, body, parms)) return "";
  return path;
}

// ---- transactions ----

std::string Escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string Positions(HOBJ object, int subject) {
  std::string out;
  const int count = mapPointCount(object, subject);
  for (int k = 1; k <= count; ++k) {
    DOUBLEPOINT p{};
    if (!mapGetGeoPointWGS84(object, &p, k, subject)) continue;
    char pair[80];
    std::snprintf(pair, sizeof pair, "%s%.10f %.10f", out.empty() ? "" : " ", p.X * kDegree, p.Y * kDegree);
    out += pair;
  }
  return out;
}

// The object's geometry as GML 3.2 in EPSG:4326 (latitude first).
std::string Geometry(HOBJ object) {
  const std::string srs = " srsName=\"urn:ogc:def:crs:EPSG::4326\"";
  const int local = mapObjectLocal(object);
  if (local == 2 || local == 3) return "<gml:Point" + srs + "><gml:pos>" + Positions(object, 0) + "</gml:pos></gml:Point>";
  if (local == 1) {
    std::string rings = "<gml:exterior><gml:LinearRing><gml:posList>" + Positions(object, 0) +
                        "</gml:posList></gml:LinearRing></gml:exterior>";
    for (int n = 1; n < mapPolyCount(object); ++n)
      rings += "<gml:interior><gml:LinearRing><gml:posList>" + Positions(object, n) +
               "</gml:posList></gml:LinearRing></gml:interior>";
    return "<gml:Polygon" + srs + ">" + rings + "</gml:Polygon>";
  }
  return "<gml:LineString" + srs + "><gml:posList>" + Positions(object, 0) + "</gml:posList></gml:LineString>";
}

std::string Identifier(HOBJ object, const std::string& type, uint32_t key) {
  WCHAR value[512] = {};
  if (object && mapSemanticCodeValueUn(object, kIdentifierSemantic, value, sizeof value, 1) && value[0])
    return kstweb::ToUtf8(value);
  return type + "." + std::to_string(key);
}

std::string Feature(HOBJ object, const std::string& type, const std::string& geometry) {
  return "<" + type + "><" + geometry + ">" + Geometry(object) + "</" + geometry + "></" + type + ">";
}

std::string Filter(const std::string& rid) {
  return "<fes:Filter><fes:ResourceId rid=\"" + Escape(rid) + "\"/></fes:Filter>";
}

// The declaration of the feature type's prefix ("ns:name") when the layer
// names its namespace URI ("namespace").
std::string TypeNamespace(const std::string& type, const std::string& uri) {
  const size_t colon = type.find(':');
  if (colon == std::string::npos || uri.empty()) return "";
  return " xmlns:" + Escape(type.substr(0, colon)) + "=\"" + Escape(uri) + "\"";
}

// The open layer whose map is the document's map `site`, "" when none.
std::string LayerOfMap(HMAP document, HSITE site) {
  for (const std::string& name : layers.Names()) {
    for (const std::string& file : {kstweb::CacheFile(name, ".sitx"), name}) {
      const HSITE found = mapGetSiteIdentByNameUn(document, Wide(file).c_str());
      if (found && (found == site || (site == 0 && found == document))) return name;
    }
  }
  return "";
}

}  // namespace

FARSEN_API int64_t wfsOpenWFS(const WCHAR* name) {
  return kstweb::Guard<int64_t>(0, [&]() -> int64_t {
    const std::string text = kstweb::ToUtf8(name);
    if (Fetch(text).empty()) return 0;
    return layers.Add(text);
  });
}

FARSEN_API void wfsCloseWFS(int64_t handle) {
  kstweb::Guard([&] { layers.Remove(handle);
  });
}

FARSEN_API void wfsCloseAll() {
  kstweb::Guard([&] { layers.Clear();
  });
}

FARSEN_API int32_t wfsCount() {
  return kstweb::Guard<int32_t>(0, [&]() -> int32_t { return layers.Count();
  });
}

FARSEN_API int32_t wfsGetRealName(const WCHAR* name, WCHAR* buffer, int32_t size) {
  return kstweb::Guard<int32_t>(0, [&]() -> int32_t {
    if (!buffer || size < 2) return 0;
    const std::string got = Fetch(kstweb::ToUtf8(name));
    return kstweb::PutRealName(got, buffer, size);
  });
}

// 1 when the service took the transaction, 0 when the map is no open
// layer's, the action has no records or the service refused.
FARSEN_API int32_t wfsTransaction(int64_t documentHandle, int64_t siteHandle, void* head, int32_t number) {
  return kstweb::Guard<int32_t>(0, [&]() -> int32_t {
    const HMAP document = reinterpret_cast<HMAP>(documentHandle);
    const HSITE site = reinterpret_cast<HSITE>(siteHandle);
    if (!document || !head || number < 1) return 0;
    const std::string name = LayerOfMap(document, site);
    if (name.empty()) return 0;
    auto parms = Parms(name);
    std::string type = parms["typenames"];
    type = type.substr(0, type.find(','));
    const std::string geometry = parms.count("geometry") ? parms["geometry"] : "geometry";
    const int count = static_cast<const ACTIONHEAD*>(head)->Count;
    std::string body;
    HOBJ object = mapCreateSiteObject(document, site, 0x7FFC7FFC, 0);
    for (int i = 1; i <= count; ++i) {
      ACTIONRECORD record{};
      if (!mapLogGetActionRecordEx(document, site, number, i, &record)) continue;
      const bool read = object && mapReadObjectByNumber(document, site, object, record.List, int(record.Object)) != 0;
      const std::string rid = Identifier(read ? object : 0, type, record.Key);
      if (record.Operation == 1 || record.Operation == 8) {
        if (read) body += "<wfs:Insert>" + Feature(object, type, geometry) + "</wfs:Insert>";
      } else if (record.Operation == 4) {
        if (read) body += "<wfs:Replace>" + Feature(object, type, geometry) + Filter(rid) + "</wfs:Replace>";
      } else if (record.Operation == 2) {
        body += "<wfs:Delete typeNames=\"" + Escape(type) + "\">" + Filter(rid) + "</wfs:Delete>";
      }
    }
    if (object) mapFreeObject(object);
    if (body.empty()) return 0;
    const std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<wfs:Transaction service=\"WFS\" version=\"2.0.0\" "
        "xmlns:wfs=\"http://www.opengis.net/wfs/2.0\" xmlns:fes=\"http://www.opengis.net/fes/2.0\" "
        "xmlns:gml=\"http://www.opengis.net/gml/3.2\"" + TypeNamespace(type, parms["namespace"]) + ">" +
        body + "</wfs:Transaction>\n";
    std::string answer, answerType;
    if (!kstweb::HttpPost(parms["url"], text, "text/xml", answer, answerType)) return 0;
    return answer.find("TransactionResponse") != std::string::npos &&
                   answer.find("ExceptionReport") == std::string::npos
               ? 1
               : 0;
  });
}
