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
// A WFS 2.0 answer is read page by page, following the "next" link of each.
//
// wfsTransaction sends the records of a committed edit action of such a
// map back to the service as one Transaction (POST) of the layer's version:
// appended and restored objects as wfs:Insert, rewritten ones as
// wfs:Replace (2.0) or a wfs:Update of the geometry and every property
// (1.1.0), deleted ones as wfs:Delete, each addressed by the gml:id the
// import stored in the identifier semantic (32856), else by
// "<type>.<key>". A feature carries its geometry and the semantics whose
// classifier keys name its properties, in the type name's namespace.
//
// It links the library (libkestrum64.so) as an outside program would.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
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

bool HasMembers(const std::string& body) {
  return body.find("member>") != std::string::npos || body.find("featureMember") != std::string::npos;
}

// Reads the fetched pages of features into a new user map at path: false
// when the map cannot be made or a page with members gives no object.
bool BuildMap(const std::vector<std::string>& pages, const std::vector<bool>& members, const std::string& path,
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
  bool read = true;
  for (size_t i = 0; read && i < pages.size(); ++i) {
    const HANDLE import = gmlCreateObjectsFromXml(doc, 0, Wide(pages[i]).c_str(), std::atoi(parms["areacode"].c_str()),
                                                  std::atoi(parms["pointcode"].c_str()),
                                                  std::atoi(parms["linecode"].c_str()), 0);
    if (import) gmlFreeGmlClassHandle(import);
    read = import || !members[i];
  }
  mapCloseData(doc);
  if (!read) std::remove(path.c_str());
  return read;
}

// The value of an attribute of the root element's start tag, its
// references replaced; "" when it has none.
std::string RootAttribute(const std::string& body, const std::string& name) {
  size_t at = body.find("FeatureCollection");
  const size_t end = at == std::string::npos ? at : body.find('>', at);
  if (end == std::string::npos) return "";
  const std::string tag = body.substr(at, end - at);
  for (size_t p = tag.find(name + "="); p != std::string::npos; p = tag.find(name + "=", p + 1)) {
    if (p == 0 || !std::isspace(static_cast<unsigned char>(tag[p - 1]))) continue;
    const size_t open = p + name.size() + 1;
    if (open >= tag.size() || (tag[open] != '"' && tag[open] != '\'')) return "";
    const size_t close = tag.find(tag[open], open + 1);
    if (close == std::string::npos) return "";
    std::string value = tag.substr(open + 1, close - open - 1), out;
    for (size_t i = 0; i < value.size(); ++i) {
      static const std::pair<const char*, char> refs[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'},
                                                          {"&quot;", '"'}, {"&apos;", '\''}};
      bool replaced = false;
      for (const auto& [ref, c] : refs)
        if (value.compare(i, std::strlen(ref), ref) == 0) {
          out += c;
          i += std::strlen(ref) - 1;
          replaced = true;
          break;
        }
      if (!replaced) out += value[i];
    }
    return out;
  }
  return "";
}

constexpr int kMaxPages = 1000;

// Fetches the layer's features and builds its map: the map's path, "" on
// failure. A WFS 2.0 answer is read page by page, following the "next"
// link each page gives. The map of a layer already open is kept as it is.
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
  std::vector<std::string> pages;
  std::vector<bool> members;
  std::set<std::string> asked;
  for (std::string url = kstweb::RequestUrl(parms["url"], query); !url.empty();) {
    if (int(pages.size()) >= kMaxPages || !asked.insert(url).second) return "";
    std::string body, type;
    if (!kstweb::HttpGet(url, body, type)) return "";
    if (body.find("FeatureCollection") == std::string::npos || body.find("ExceptionReport") != std::string::npos)
      return "";
    const std::string extension = pages.empty() ? ".gml" : "." + std::to_string(pages.size() + 1) + ".gml";
    const std::string gml = kstweb::CacheFile(name, extension.c_str());
    if (gml.empty() || !kstweb::WriteWhole(gml, body)) return "";
    url = version.rfind("2.", 0) == 0 && HasMembers(body) ? RootAttribute(body, "next") : "";
    pages.push_back(gml);
    members.push_back(HasMembers(body));
  }
  const bool built = BuildMap(pages, members, path, parms);
  for (size_t i = 1; i < pages.size(); ++i) std::remove(pages[i].c_str());
  return built ? path : "";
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

// The object's geometry as GML (3.2 or 3.1.1 by the namespace the
// transaction declares) in EPSG:4326, latitude first.
std::string Geometry(HOBJ object) {
  const std::string srs = " srsName=\"urn:ogc:def:crs:EPSG::4326\"";
  const int local = mapObjectLocal(object);
  if (local == 2 || local == 3)
    return "<gml:Point" + srs + "><gml:pos>" + Positions(object, 0) + "</gml:pos></gml:Point>";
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

// The WFS version a layer speaks: its transactions follow the version its
// features were read with.
struct Dialect {
  bool v2 = true;
  std::string Version() const { return v2 ? "2.0.0" : "1.1.0"; }
  // The filter addressing one feature.
  std::string Filter(const std::string& id) const {
    return v2 ? "<fes:Filter><fes:ResourceId rid=\"" + Escape(id) + "\"/></fes:Filter>"
              : "<ogc:Filter><ogc:FeatureId fid=\"" + Escape(id) + "\"/></ogc:Filter>";
  }
};

// True for a name that may stand as an XML element name.
bool XmlName(const std::string& name) {
  if (name.empty() || !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_')) return false;
  for (unsigned char c : name)
    if (!std::isalnum(c) && c != '_' && c != '-' && c != '.') return false;
  return true;
}

// The object's properties: the semantics whose classifier keys name them,
// as the import read them (list values by name), without the identifier.
std::vector<std::pair<std::string, std::string>> Properties(HOBJ object) {
  std::vector<std::pair<std::string, std::string>> out;
  const HRSC rsc = mapGetRscIdentByObject(object);
  const int count = mapSemanticAmount(object);
  for (int n = 1; rsc && n <= count; ++n) {
    const int code = mapSemanticCode(object, n);
    if (code <= 0 || code == kIdentifierSemantic) continue;
    WCHAR key[256] = {}, value[2048] = {};
    if (!mapGetRscSemanticKeyUn(rsc, code, key, sizeof key) || !key[0]) continue;
    const std::string name = kstweb::ToUtf8(key);
    if (!XmlName(name)) continue;
    // A value of a classifier list (a whole number) goes by its entry's
    // name, as the import takes it; any other value as it stands.
    mapSemanticValueUn(object, n, value, sizeof value);
    const double number = mapSemanticDoubleValue(object, n);
    if (mapGetRscSemanticTypeByCode(rsc, code) == 16 && number == std::floor(number) && std::fabs(number) < 1e9) {
      WCHAR entry[2048] = {};
      if (mapSemanticValueNameUn(object, n, entry, sizeof entry) && entry[0])
        std::copy(std::begin(entry), std::end(entry), std::begin(value));
    }
    out.push_back({name, kstweb::ToUtf8(value)});
  }
  return out;
}

// The namespace prefix of the type name with its ':', "" when it has none.
std::string Prefix(const std::string& type) {
  const size_t colon = type.find(':');
  return colon == std::string::npos ? "" : type.substr(0, colon + 1);
}

// The whole feature: its geometry, then its properties.
std::string Feature(HOBJ object, const std::string& type, const std::string& geometry) {
  std::string out = "<" + type + "><" + geometry + ">" + Geometry(object) + "</" + geometry + ">";
  for (const auto& [key, value] : Properties(object))
    out += "<" + Prefix(type) + key + ">" + Escape(value) + "</" + Prefix(type) + key + ">";
  return out + "</" + type + ">";
}

// A WFS 1.1.0 Update setting the geometry and every property of a feature.
std::string Update(HOBJ object, const std::string& type, const std::string& geometry, const Dialect& dialect,
                   const std::string& id) {
  auto property = [](const std::string& name, const std::string& value) {
    return "<wfs:Property><wfs:Name>" + Escape(name) + "</wfs:Name><wfs:Value>" + value + "</wfs:Value></wfs:Property>";
  };
  std::string out = "<wfs:Update typeName=\"" + Escape(type) + "\">" + property(geometry, Geometry(object));
  for (const auto& [key, value] : Properties(object)) out += property(Prefix(type) + key, Escape(value));
  return out + dialect.Filter(id) + "</wfs:Update>";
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
  kstweb::Guard([&] { layers.Remove(handle); });
}

FARSEN_API void wfsCloseAll() {
  kstweb::Guard([&] { layers.Clear(); });
}

FARSEN_API int32_t wfsCount() {
  return kstweb::Guard<int32_t>(0, [&]() -> int32_t { return layers.Count(); });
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
    Dialect dialect;
    dialect.v2 = !parms.count("version") || parms["version"].rfind("2.", 0) == 0;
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
        if (read && dialect.v2)
          body += "<wfs:Replace>" + Feature(object, type, geometry) + dialect.Filter(rid) + "</wfs:Replace>";
        else if (read)
          body += Update(object, type, geometry, dialect, rid);
      } else if (record.Operation == 2) {
        body += std::string("<wfs:Delete ") + (dialect.v2 ? "typeNames" : "typeName") + "=\"" + Escape(type) + "\">" +
                dialect.Filter(rid) + "</wfs:Delete>";
      }
    }
    if (object) mapFreeObject(object);
    if (body.empty()) return 0;
    const std::string spaces =
        dialect.v2 ? "xmlns:wfs=\"http://www.opengis.net/wfs/2.0\" xmlns:fes=\"http://www.opengis.net/fes/2.0\" "
                     "xmlns:gml=\"http://www.opengis.net/gml/3.2\""
                   : "xmlns:wfs=\"http://www.opengis.net/wfs\" xmlns:ogc=\"http://www.opengis.net/ogc\" "
                     "xmlns:gml=\"http://www.opengis.net/gml\"";
    const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<wfs:Transaction service=\"WFS\" version=\"" +
                             dialect.Version() + "\" " + spaces + TypeNamespace(type, parms["namespace"]) + ">" + body +
                             "</wfs:Transaction>\n";
    std::string answer, answerType;
    if (!kstweb::HttpPost(parms["url"], text, "text/xml", answer, answerType)) return 0;
    return answer.find("TransactionResponse") != std::string::npos &&
                   answer.find("ExceptionReport") == std::string::npos
               ? 1
               : 0;
  });
}
