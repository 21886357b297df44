#include "formats/kst_geojsonimport.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "formats/kst_service_map.h"
#include "kstmap/epsg.h"
#include "kstmap/messages.h"
#include "kstmap/objects.h"
#include "kstmap/objheader.h"
#include "kstmap/objmetric.h"
#include "kstmap/objsemantics.h"
#include "kstmap/objtexts.h"
#include "kstmap/rsc.h"
#include "kstmap/rscsemantics.h"
#include "kstmap/siteobjects.h"
#include "kstmap/siteproperties.h"
#include "platform/kst_guard.h"
#include "platform/kst_text.h"
#include "platform/kst_window.h"

namespace kst {

namespace {

constexpr double kDegree = 57.29577951308232;
constexpr int kDouble2 = 0x7FFC7FFC;
constexpr int kDouble3 = 0x7FF87FF8;
// A collection in a system that cannot be resolved here, or a feature
// whose degrees lie outside their ranges.
constexpr int kErrorParameters = 60040;

bool Member(const JSONNODE& parent, const char* name, JSONNODE& out) { return parent.FindNextNode(name, out, 0) == 1; }

std::string ValueText(const JSONNODE& node, int size) {
  std::string buffer(size_t(size), '\0');
  if (!node.GetValue(buffer.data(), size)) return std::string();
  buffer.resize(std::strlen(buffer.c_str()));
  return buffer;
}

// The EPSG code of a crs name: "EPSG:code" or the URN form with colons
// before EPSG ("urn:ogc:def:crs:EPSG::3857", "urn:ogc:def:crs:EPSG:6.6:3857");
// 4326 for CRS84; 0 for any other form.
int EpsgOfName(const std::string& name) {
  if (StartsWithNoCase(name, "EPSG:")) return std::atoi(name.c_str() + 5);
  if (!StartsWithNoCase(name, "urn:ogc:def:crs:")) return 0;
  const std::string rest = name.substr(16);
  if (StartsWithNoCase(rest, "OGC:") && EndsWithNoCase(rest, "CRS84")) return 4326;
  if (!StartsWithNoCase(rest, "EPSG:")) return 0;
  const size_t last = rest.rfind(':');
  return std::atoi(rest.c_str() + last + 1);
}

// Walks the positions of a geometry's coordinates: each group of two or
// three numbers, with the flag set when a new part starts after it.
template <class Visit>
void Positions(JSONNODE& coordinates, Visit visit) {
  double v[3];
  int part = 0, last = 1;
  for (int next = 0;; next = 1) {
    const int n = coordinates.GetArrayNextValue(v, 3, part, next);
    if (n < 1) break;
    if (n >= 2 && !visit(v, n)) break;
    if (part > last) {
      last = part;
      if (!visit(nullptr, 0)) break;
    }
  }
}

}  // namespace

TGeoJson::~TGeoJson() { FreeSystem(); }

void TGeoJson::FreeSystem() {
  if (system_) mapDeleteUserSystemParameters(system_);
  system_ = 0;
}

bool TGeoJson::ReadSystem() {
  FreeSystem();
  JSONNODE crs, properties, name;
  if (!Member(Root, "crs", crs) || !Member(crs, "properties", properties) || !Member(properties, "name", name))
    return true;
  const int code = EpsgOfName(ValueText(name, 256));
  if (code <= 0 || code == 4326) return true;
  system_ = mapCreateUserSystemParametersByEpsg(code);
  if (!system_) return false;
  systemType_ = mapGetUserSystemType(system_) == 1 ? 1 : 2;
  return true;
}

void TGeoJson::ToWgs84(double first, double second, double& b, double& l, double* h) {
  if (!system_) {
    b = second / kDegree;
    l = first / kDegree;
    return;
  }
  if (systemType_ == 1) {
    b = second;  // northing is X
    l = first;
    if (h) mapUserPlaneToGeoWGS843D(system_, &b, &l, h);
    else mapUserPlaneToGeoWGS84(system_, &b, &l);
    return;
  }
  b = second / kDegree;
  l = first / kDegree;
  if (h) mapUserGeoToGeoWGS843D(system_, &b, &l, h);
  else mapUserGeoToGeoWGS84(system_, &b, &l);
}

int TGeoJson::CheckJSON() {
  JSONNODE type;
  return Member(Root, "type", type) && type.Kind == kJsonString && type.CheckValue("FeatureCollection") ? 1 : 0;
}

int TGeoJson::Load(HMAP document, HSITE site, const char16_t* name, HWND window) {
  if (!Open(name)) {
    if (error_) mapErrorMessageUn(error_, name);
    return 0;
  }
  return Load(document, site, 0, 0, 0, 0, window);
}

int TGeoJson::Load(HMAP document, HSITE site, const char* text, int length, HWND window) {
  if (!LoadFromStream(text, length)) {
    mapErrorMessage(kJsonEmptyFile, "geojson");
    return 0;
  }
  return Load(document, site, 0, 0, 0, 0, window);
}

bool TGeoJson::AppendPosition(HOBJ object, const double* v, int n, int contour) {
  // Degrees beyond the longitude and latitude ranges are no position: they
  // would be stored near the poles or wrapped round the globe.
  if (systemType_ == 2 && !(std::fabs(v[0]) <= 180.0 && std::fabs(v[1]) <= 90.0)) {
    badPosition_ = true;
    return false;
  }
  double b, l, h = n > 2 ? v[2] : 0.0;
  ToWgs84(v[0], v[1], b, l, n > 2 ? &h : nullptr);
  if (n > 2 && mapGetObjectKind(object) != kDouble3) mapSetObjectKind(object, kDouble3);
  const int appended =
      n > 2 ? mapAppendPointGeoWGS843D(object, b, l, h, contour) : mapAppendPointGeoWGS84(object, b, l, contour);
  return appended > 0;
}

int TGeoJson::LoadMultiPolygon(HOBJ object, const JSONNODE& coordinates) {
  // The rings, found by their depth: the coordinates array is depth 1, a
  // polygon 2, a ring 3. Brackets inside strings do not count.
  struct Ring {
    int polygon;
    char* begin;
    char* end;
  };
  std::vector<Ring> rings;
  int depth = 0, polygon = -1;
  char* ringBegin = nullptr;
  for (char* p = coordinates.Value; p && p <= coordinates.End; ++p) {
    if (*p == '"') {
      for (++p; p <= coordinates.End && *p != '"'; ++p)
        if (*p == '\\') ++p;
      continue;
    }
    if (*p == '[') {
      ++depth;
      if (depth == 2) ++polygon;
      if (depth == 3) ringBegin = p;
    } else if (*p == ']') {
      if (depth == 3 && ringBegin && polygon >= 0) rings.push_back(Ring{polygon, ringBegin, p});
      if (--depth <= 0) break;
    }
  }
  // Contour 0 is the first polygon's outer ring; every later outer ring is
  // marked -1 and each hole with the contour of its polygon's outer ring.
  // A polygon whose outer ring has no position is left out with its holes.
  std::vector<int> marks;  // by contour from 1
  int contours = 0, polygons = 0, outer = -1, current = -1;
  for (const Ring& ring : rings) {
    const bool first = ring.polygon != current;
    if (first) {
      current = ring.polygon;
      outer = -1;
    } else if (outer < 0) {
      continue;
    }
    JSONNODE node;
    node.Kind = kJsonArray;
    node.Begin = node.Value = ring.begin;
    node.End = ring.end;
    double v[3];
    int part = 0, contour = -1;
    for (int next = 0;; next = 1) {
      const int n = node.GetArrayNextValue(v, 3, part, next);
      if (n < 1) break;
      if (n < 2) continue;
      if (contour < 0) {
        contour = contours == 0 ? 0 : mapCreateSubject(object);
        if (contour <= 0 && contours > 0) return 0;
        if (contours > 0) marks.push_back(first ? -1 : outer);
        ++contours;
      }
      if (!AppendPosition(object, v, n, contour)) return 0;
    }
    if (contour < 0) continue;
    if (first) {
      outer = contour;
      ++polygons;
    }
  }
  if (contours == 0) return 0;
  if (polygons < 2) return 1;  // one polygon: its later contours are its holes
  if (!mapSetMultiPolygonEx(object, 1, 0)) return 0;
  for (size_t i = 0; i < marks.size(); ++i) mapSetSubjectMultiFlag(object, int(i + 1), marks[i]);
  return 1;
}

int TGeoJson::LoadMetric(HOBJ object, const JSONNODE& feature, int& local) {
  JSONNODE type, geometry, geometryType, coordinates;
  if (!Member(feature, "type", type) || !type.CheckValue("Feature")) return 0;
  if (!Member(feature, "geometry", geometry) || !Member(geometry, "type", geometryType)) return 0;
  const std::string kind = ValueText(geometryType, 64);
  if (EqualNoCase(kind, "Polygon") || EqualNoCase(kind, "MultiPolygon")) local = 1;
  else if (EqualNoCase(kind, "Point") || EqualNoCase(kind, "MultiPoint")) local = 2;
  else local = 0;
  if (!Member(geometry, "coordinates", coordinates) || coordinates.Kind != kJsonArray) return 0;
  // A point that cannot be appended (no geodetic system, a failed
  // conversion) fails the whole feature: it is not written in part.
  if (EqualNoCase(kind, "MultiPolygon")) return LoadMultiPolygon(object, coordinates);
  int contour = 0;
  bool failed = false;
  Positions(coordinates, [&](const double* v, int n) {
    if (!v) {
      contour = mapCreateSubject(object);
      failed = contour <= 0;
      return !failed;
    }
    failed = !AppendPosition(object, v, n, contour);
    return !failed;
  });
  if (failed) return 0;
  if (local == 0 && mapPointCount(object, 0) <= 2) local = 4;
  return 1;
}

void TGeoJson::Properties(HOBJ object, HSITE site, HMAP document, const JSONNODE& properties, int& local) {
  const HRSC rsc = mapGetRscIdent(document, site);
  std::string key;
  int code = -1;
  bool title = false;
  // Semantic codes by short name, looked up once per import.
  auto& cache = semantics_;
  if (semanticsRsc_ != rsc) {
    cache.clear();
    semanticsRsc_ = rsc;
  }
  auto semanticCode = [&](const std::string& name) {
    const std::string folded = ToLower(name);
    auto found = cache.find(folded);
    if (found != cache.end()) return found->second;
    const std::u16string wide = Utf8ToUtf16(name);
    int c = rsc ? mapGetRscSemanticCodeByKeyUn(rsc, wide.c_str()) : 0;
    if (c <= 0 && rsc && name.size() > 1 && name[0] == '_' && name[1] >= '0' && name[1] <= '9')
      c = mapGetRscSemanticCodeByKeyUn(rsc, wide.c_str() + 1);
    if (c < 0) c = 0;
    cache.emplace(folded, c);
    return c;
  };
  auto append = [&](int semantic, const std::string& utf8) {
    const std::u16string wide = Utf8ToUtf16(utf8);
    mapAppendSemanticUnicode(object, semantic, wide.c_str(), int((wide.size() + 1) * 2));
  };
  // A reserved name in another letter case stays a semantic when the
  // classifier has one of that short name (our export writes "name" for the
  // kind's name and "NAME" for a semantic NAME).
  char name[128];
  auto reserved = [&](const JSONNODE& m, const char* word) {
    if (!m.CheckName(word)) return false;
    return std::strcmp(name, word) == 0 || semanticCode(name) <= 0;
  };
  JSONNODE member;
  for (int next = 0; properties.FindNextNode(member, next); next = 1) {
    member.NodeName(name, sizeof name);
    if (reserved(member, "key") && key.empty()) {
      key = ValueText(member, 256);
    } else if (reserved(member, "code") && code == -1) {
      member.GetValueAsInt(code);
    } else if (reserved(member, "title") && !title) {
      title = true;
      local = 3;
      const std::u16string text = Utf8ToUtf16(ValueText(member, 1024));
      mapPutTextUn(object, text.c_str(), 0);
    } else if (reserved(member, "schema") || reserved(member, "name") || reserved(member, "id") ||
               reserved(member, "layer")) {
    } else if (member.Kind != kJsonNull && member.Kind != kJsonNone) {
      const int semantic = semanticCode(name);
      if (semantic <= 0) continue;
      if (member.Kind == kJsonArray) {
        char value[1024];
        int part = 0;
        for (int n = 0; member.GetArrayNextValue(value, sizeof value, part, n); n = 1) append(semantic, value);
      } else {
        append(semantic, ValueText(member, 1024));
      }
    }
  }
  // Registration: by key on military maps, else by code.
  if (mapIsSiteArmy(document, site) && !key.empty() && mapRegisterObjectByKey(object, key.c_str()) &&
      mapObjectCode(object) >= 15 && (local != 1 || mapObjectLocal(object) == 1))
    return;
  if (code > 0) {
    const int registered = mapRegisterObject(object, code, local);
    if ((!registered || registered <= 14) && local == 4) mapRegisterObject(object, code, 0);
  }
}

int TGeoJson::Load(HMAP document, HSITE site, int, int, int, int, HWND window) {
  systemType_ = 2;
  if (!ReadSystem()) {
    error_ = kErrorParameters;
    SetAccessError(kErrorParameters);
    return 0;
  }
  JSONNODE features;
  if (!CheckJSON() || !Member(Root, "features", features) ||
      (features.Kind != kJsonObject && features.Kind != kJsonObjectArray)) {
    error_ = kJsonEmptyFile;
    return 0;
  }
  HOBJ object = mapCreateSiteObject(document, site, kDouble2, 0);
  if (!object) {
    error_ = kJsonNoMemory;
    return 0;
  }
  if (window) SendMessageTo(window, kImportProgressMessage, WPARAM(-1), 0);
  const double length = double(Root.End - Root.Begin + 1);
  int sent = -1, count = 0;
  JSONNODE feature;
  for (int next = 0; features.FindNextNode(feature, next); next = 1) {
    if (window) {
      const int percent = int(double(feature.Begin - Root.Begin) * 100.0 / length);
      if (percent > sent) {
        sent = percent;
        if (SendMessageTo(window, kImportProgressMessage, WPARAM(percent), 0) == kImportProgressMessage) break;
      }
    }
    mapClearObject(object, 1, kDouble2);
    int local = 0;
    badPosition_ = false;
    if (!LoadMetric(object, feature, local)) {
      if (badPosition_) SetAccessError(kErrorParameters);
      continue;
    }
    JSONNODE properties;
    if (Member(feature, "properties", properties) && properties.Kind == kJsonObject)
      Properties(object, site, document, properties, local);
    if (mapCommitObject(object) > 0) ++count;
  }
  mapFreeObject(object);
  if (window) SendMessageTo(window, kImportProgressMessage, WPARAM(-2), 0);
  return count;
}

int TGeoJson::GetBorder(DFRAME& frame) {
  frame = DFRAME{0, 0, 0, 0};
  systemType_ = 2;
  if (!ReadSystem()) {
    error_ = kErrorParameters;
    SetAccessError(kErrorParameters);
    return 0;
  }
  JSONNODE bbox;
  if (Member(Root, "bbox", bbox) && bbox.Kind == kJsonArray) {
    double v[4];
    if (bbox.GetArrayFirstValue(v, 4) == 4) {
      double b1, l1, b2, l2;
      ToWgs84(v[0], v[1], b1, l1, nullptr);
      ToWgs84(v[2], v[3], b2, l2, nullptr);
      frame = DFRAME{b1, l1, b2, l2};
      return 1;
    }
  }
  JSONNODE features;
  if (!CheckJSON() || !Member(Root, "features", features) ||
      (features.Kind != kJsonObject && features.Kind != kJsonObjectArray))
    return 0;
  // Each feature is built as an object of a temporary map and measured
  // there; the frame is the union of the measured ones.
  TServiceMap service;
  if (!service.Object()) return 0;
  int measured = 0;
  JSONNODE feature;
  for (int next = 0; features.FindNextNode(feature, next); next = 1) {
    mapClearObject(service.Object(), 1, kDouble2);
    int local = 0;
    DFRAME own{};
    if (!LoadMetric(service.Object(), feature, local) || !service.Frame(service.Object(), own)) continue;
    MergeFrame(frame, own, measured == 0);
    ++measured;
  }
  return measured;
}

}  // namespace kst
