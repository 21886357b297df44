// The export runs of TGmlFeature: a selection of a document, or one object,
// written as a feature collection (or a slice of one) in one of the file
// modes, with a range, a scale filter and progress reports.
#include <cstdio>
#include <vector>

#include "formats/kst_gml_feature.h"
#include "geodesy/kst_epsgcode.h"
#include "kstmap/epsg.h"
#include "kstmap/mapinfo.h"
#include "kstmap/messages.h"
#include "kstmap/objects.h"
#include "kstmap/objheader.h"
#include "kstmap/objmetric.h"
#include "kstmap/objsemantics.h"
#include "kstovl.h"
#include "kstmap/selectcontext.h"
#include "kstmap/sites.h"
#include "objects/kst_objhandles.h"
#include "objects/kst_objinfo.h"
#include "platform/kst_guard.h"
#include "platform/kst_text.h"
#include "platform/kst_window.h"
#include "vectormap/kst_map.h"

namespace kst {

namespace {

constexpr UINT kProgressMessage = 0x585;
// A GeoJSON export whose coordinates no system can be named for.
constexpr int kErrorParameters = 60040;

// The EPSG code of the plane a map's coordinates are written in without a
// target system: the map's own code, else the one its register describes;
// 0 for a map without one and for a geographic map, whose plane is only a
// picture of the document.
int PlaneEpsg(TMap* map) {
  if (!map) return 0;
  const MAPREGISTEREX* reg = map->GetMapRegister();
  if (!reg || reg->MaterialProjection == 33) return 0;
  if (map->EPSGCode() > 0) return map->EPSGCode();
  return GetVelCSEPSGCode(reg, map->GetEllipsoidParameters(), map->GetMapDatum());
}

std::string Utf8OrEmpty(const char16_t* text) { return text ? Utf16ToUtf8(text) : std::string(); }

}  // namespace

bool TGmlFeature::JsonSystem(int code, TMap* map) {
  crsCode_ = 0;
  if (form_ != kFormJson) return true;
  if (code) {
    if (!system_) {
      SetAccessError(kErrorParameters);
      return false;
    }
    if (code != 4326) crsCode_ = code;
    return true;
  }
  crsCode_ = PlaneEpsg(map);
  // A map without a geodetic system (a local plan) has no system to name:
  // its plane metres are written as they are.
  if (crsCode_ > 0 || !map || !map->IsGeo()) return true;
  SetAccessError(kErrorParameters);
  return false;
}

namespace {

std::string SrsName(int form, int code) {
  char buffer[64];
  if (form == kFormJson) std::snprintf(buffer, sizeof buffer, "%d", code);
  else if (code) std::snprintf(buffer, sizeof buffer, "urn:ogc:def:crs:EPSG:%d", code);
  else std::snprintf(buffer, sizeof buffer, "SR-ORG:6707");
  return buffer;
}

// A search context made for the run, freed with it.
struct OwnSelect {
  HSELECT select = 0;
  ~OwnSelect() {
    if (select) mapDeleteSelectContext(select);
  }
};

// An object handle freed at the end.
struct OwnObject {
  HOBJ object = 0;
  ~OwnObject() {
    if (object) mapFreeObject(object);
  }
};

// The clipping quadrangle of a run: a template area of the four corners
// of frame 1 and frame 2 (X1 Y1 of frame 1, X1 Y1 of frame 2, X2 Y2 of
// frame 1, X2 Y2 of frame 2) and an overlay engine holding it.
struct Clipping {
  HANDLE engine = 0;
  HOBJ templet = 0, piece = 0;
  ~Clipping() {
    if (engine) ovlFree(engine);
    if (templet) mapFreeObject(templet);
    if (piece) mapFreeObject(piece);
  }
  bool Build(HMAP document, const DFRAME& f1, const DFRAME& f2) {
    templet = mapCreateObject(document, 1, 0x7FFC7FFC, 0);
    piece = mapCreateObject(document, 1, 0x7FFC7FFC, 0);
    if (!templet || !piece) return false;
    if (!mapRegisterObjectByKey(templet, "S1000000002")) mapRegisterObject(templet, 0, 1);
    const double corners[5][2] = {{f1.X1, f1.Y1}, {f2.X1, f2.Y1}, {f1.X2, f1.Y2}, {f2.X2, f2.Y2}, {f1.X1, f1.Y1}};
    for (const auto& c : corners)
      if (!mapAppendPointPlane(templet, c[0], c[1], 0)) return false;
    document_ = document;
    return Renew();
  }
  // A fresh engine over the template: one whose cut failed does not cut
  // the objects after it.
  bool Renew() {
    if (engine) ovlFree(engine);
    engine = ovlCreate(document_, 1, 1e-6);
    return engine && ovlSetTemplet(engine, templet, -1, 0);
  }
  HMAP document_ = 0;
};

// A ring of plane points with heights; a face is an outer ring and its holes.
struct RingPoint {
  double x, y, h;
};
using Ring = std::vector<RingPoint>;
using Face = std::vector<Ring>;

Ring ReadRing(HOBJ object, int subject) {
  Ring ring;
  const int count = mapPointCount(object, subject);
  ring.reserve(size_t(count > 0 ? count : 0));
  for (int k = 1; k <= count; ++k)
    ring.push_back({mapXPlane(object, k, subject), mapYPlane(object, k, subject), mapHPlane(object, k, subject)});
  return ring;
}

// What the quadrangle leaves of an area: kOutside, kWhole (nothing cut,
// the object is written as it is) or kCut (the faces inside are gathered).
enum class AreaCut { kOutside, kWhole, kCut };

// Cuts one polygon (outer ring and holes) by the quadrangle and appends
// the faces inside; a polygon the engine does not cut is kept whole.
AreaCut CutPolygon(Clipping& clipping, HMAP document, HOBJ polygon, std::vector<Face>& faces) {
  const int cross = ovlSetObjectCross(clipping.engine, polygon, -1, 1e-6, 0, 1, 0x360);
  if (cross == 2) return AreaCut::kOutside;
  if (cross == 3 || cross == 4) {
    const size_t before = faces.size();
    bool delivered = false;
    for (;;) {
      OwnObject piece;
      piece.object = mapCreateObject(document, 1, 0x7FFC7FFC, 0);
      if (!piece.object) break;
      const int got = ovlGetNextObject(clipping.engine, piece.object);
      if (!got) break;
      delivered = true;
      if (got == 2) continue;
      Face face;
      for (int n = 0; n < mapPolyCount(piece.object); ++n) {
        Ring ring = ReadRing(piece.object, n);
        if (!ring.empty()) face.push_back(std::move(ring));
      }
      if (!face.empty()) faces.push_back(std::move(face));
    }
    if (delivered) return faces.size() > before ? AreaCut::kCut : AreaCut::kOutside;
  }
  // Not cut (inside, or the engine refused it, as it refuses rings that
  // touch): the polygon is kept whole.
  if (cross != 1) clipping.Renew();
  Face face;
  for (int n = 0; n < mapPolyCount(polygon); ++n) {
    Ring ring = ReadRing(polygon, n);
    if (!ring.empty()) face.push_back(std::move(ring));
  }
  if (!face.empty()) faces.push_back(std::move(face));
  return AreaCut::kWhole;
}

// Cuts an area, each polygon of a multipolygon on its own (the engine
// takes every contour after the first as a hole), and gathers the faces
// that lie inside.
AreaCut CutArea(Clipping& clipping, HMAP document, HOBJ object, TObjectInfo* info, std::vector<Face>& faces) {
  if (!info->IsMultiPolygon()) return CutPolygon(clipping, document, object, faces);
  bool cut = false, outside = false;
  for (const std::vector<int>& rings : MultiPolygonRings(info)) {
    OwnObject polygon;
    polygon.object = mapCreateObject(document, 1, 0x7FFC7FFC, 0);
    if (!polygon.object) return AreaCut::kWhole;
    ObjectOf(polygon.object)->RegisterObject(int(info->ObjectExcode()), 1);
    for (size_t r = 0; r < rings.size(); ++r) {
      if (r > 0 && mapCreateSubject(polygon.object) <= 0) return AreaCut::kWhole;
      for (const RingPoint& p : ReadRing(object, rings[r])) {
        const int added = info->Is3D() ? mapAppendPointPlane3D(polygon.object, p.x, p.y, p.h, int(r))
                                       : mapAppendPointPlane(polygon.object, p.x, p.y, int(r));
        if (!added) return AreaCut::kWhole;
      }
    }
    const AreaCut result = CutPolygon(clipping, document, polygon.object, faces);
    cut |= result == AreaCut::kCut;
    outside |= result == AreaCut::kOutside;
  }
  if (faces.empty()) return AreaCut::kOutside;
  return cut || outside ? AreaCut::kCut : AreaCut::kWhole;
}

// Writes the gathered faces into an empty object: one face as an area
// with holes, several as a multipolygon (the outer rings after the first
// flagged -1, each hole numbered by its outer ring).
bool PutFaces(HOBJ object, const std::vector<Face>& faces, bool heights) {
  int contour = 0;
  std::vector<int> flags;
  for (size_t f = 0; f < faces.size(); ++f) {
    const int outer = contour;
    for (size_t r = 0; r < faces[f].size(); ++r, ++contour) {
      if (contour > 0 && mapCreateSubject(object) <= 0) return false;
      for (const RingPoint& p : faces[f][r]) {
        const int added = heights ? mapAppendPointPlane3D(object, p.x, p.y, p.h, contour)
                                  : mapAppendPointPlane(object, p.x, p.y, contour);
        if (!added) return false;
      }
      flags.push_back(r == 0 ? -1 : outer);
    }
  }
  if (faces.size() < 2) return true;
  if (!mapSetMultiPolygon(object, 1)) return false;
  // Setting a hole of contour 0 answers 0 as well, so the answers are not
  // taken as failures; the descriptor exists once switched on.
  for (int n = 1; n < contour; ++n) mapSetSubjectMultiFlag(object, n, flags[size_t(n)]);
  return true;
}

// Writes the pieces of a line into an empty object, one contour each.
bool PutLines(HOBJ object, const std::vector<Ring>& lines, bool heights) {
  for (size_t n = 0; n < lines.size(); ++n) {
    if (n > 0 && mapCreateSubject(object) <= 0) return false;
    for (const RingPoint& p : lines[n]) {
      const int added = heights ? mapAppendPointPlane3D(object, p.x, p.y, p.h, int(n))
                                : mapAppendPointPlane(object, p.x, p.y, int(n));
      if (!added) return false;
    }
  }
  return true;
}

}  // namespace

bool TGmlFeature::OpenOutput(const char16_t* fileName, int fileMode) {
  if (!fileName) return true;
  const bool create = fileMode == -1 || fileMode == 2;
  Flush();
  writeFailed_ = false;
  file_.Reset(OpenFile(fileName, kAccessReadWrite, kShareRead, create ? kCreateAlways : kOpenExisting));
  if (!file_) {
    mapErrorMessageUn(60006, fileName);
    return false;
  }
  if (!create) {
    SeekFile(file_.Get(), 0, kSeekEnd, nullptr);
    placeholder_ = form_ == kFormWfs ? 61 : form_ == kFormJson ? 42 : 0;
  }
  return true;
}

int TGmlFeature::GetFeaturies(TBsdSchema* schema, HMAP document, int sheet, HSELECT select, int first, int count,
                              int epsg, const DFRAME* frame1, uint32_t flags, int form, const char16_t* fileName,
                              const char16_t* mapId, int fileMode, int allKinds, HWND window,
                              const char16_t* requestId, int memberNamespace, const DFRAME* frame2, double scale) {
  if (!schema) return 0;
  schema_ = schema;
  flags_ = flags ? flags : (kGmlGeometry | kGmlNames);
  form_ = form;
  mapId_ = Utf8OrEmpty(mapId);
  requestId_ = Utf8OrEmpty(requestId);
  memberNamespace_ = memberNamespace;
  const bool ownDocument = document != 0;
  runDocument_ = document;
  site_ = 0;
  sheet_ = sheet;
  document_ = document ? document : schema->Document();
  if (!document_) return 0;
  TMap* map = static_cast<TMap*>(mapGetMap(document_, document_));
  if (!ownDocument && (!map || !map->IsOpen() || map->Count() < 1)) {
    HSITE site = mapGetSiteIdent(document_, 1);
    if (site) map = static_cast<TMap*>(mapGetMap(document_, site));
  }
  if (!map) return 0;

  const int code = NormalisedEpsg(epsg);
  if (system_) mapDeleteUserSystemParameters(system_);
  system_ = code ? mapCreateUserSystemParametersByEpsg(code) : 0;
  srsName_ = SrsName(form_, code);
  if (!JsonSystem(code, map)) return 0;

  OwnSelect own;
  if (!select) {
    own.select = mapCreateMapSelectContext(document_);
    if (!own.select) return 0;
    select = own.select;
  }
  if (sheet >= 1) {
    mapSelectList(select, -1, 0);
    mapSelectList(select, sheet, 1);
  }

  int firstMark = 0;
  if (fileMode == -1 || fileMode == 2) {
    if (!OpenOutput(fileName, fileMode)) return 0;
    if (!SaveFileBegin(select)) return 0;
    firstMark = 1;
  } else if (!OpenOutput(fileName, fileMode)) {
    return 0;
  }
  written_ = 0;

  // Progress: one slot per sheet of the main map (or one for a given
  // sheet), then one per user map.
  const int users = mapGetSiteCount(document_);
  const int mainSlots = sheet >= 1 ? 1 : map->Count();
  double step = 0;
  if (window) {
    const int total = mainSlots + users;
    if (total <= 0) return 0;
    step = 100.0 / total;
  }
  int lastPercent = 0;

  Clipping clipping;
  const bool clip = (flags_ & kGmlClip) && frame1 && frame2;
  if (clip && !clipping.Build(document_, *frame1, *frame2)) return 0;

  OwnObject object;
  object.object = mapCreateObject(document_, 1, 0x7FFC7FFC, 0);
  if (!object.object) return 0;
  TObjectInfo* info = ObjectOf(object.object);
  const int firstMode = own.select && ownDocument ? 0x20 : 0;
  const int nextMode = sheet >= 1 ? 0x24 : 4;
  int number = 0;
  bool stop = false;
  for (int found = mapSeekSelectObject(document_, object.object, select, firstMode); found && !stop;
       found = mapSeekSelectObject(document_, object.object, select, nextMode)) {
    if (scale != 0 && (info->TopScale() < scale || info->BotScale() > scale)) continue;
    if (first >= 1) {
      ++number;
      if (number < first) continue;
      --count;
    }
    auto write = [&](TObjectInfo* feature) {
      pieceOf_ = feature != info ? info : nullptr;
      const int result =
          form_ == kFormJson ? SaveFeatureJSON(feature, allKinds, firstMark) : SaveFeatureGML(feature, allKinds);
      pieceOf_ = nullptr;
      if (result > 0) {
        ++written_;
        firstMark = 0;
      }
    };
    // A piece of a cut object carries the object's kind, key and semantics.
    auto dress = [&](TObjectInfo* piece) {
      piece->RegisterObject(int(info->ObjectExcode()), info->Local());
      mapSetObjectKey(HandleOf(piece), int(info->ObjectKey()));
      const int amount = info->SemanticAmount();
      for (int n = 1; n <= amount; ++n) {
        char16_t value[1024] = {};
        info->SemanticValueUnicode(n, value, int(sizeof value));
        piece->AppendSemanticUnicode(info->SemanticCode(n), value, int(sizeof value));
      }
    };
    // A fresh handle per piece, so no semantics of the one before stay.
    auto freshPiece = [&]() -> TObjectInfo* {
      mapFreeObject(clipping.piece);
      clipping.piece = mapCreateObject(document_, 1, 0x7FFC7FFC, 0);
      return clipping.piece ? ObjectOf(clipping.piece) : nullptr;
    };
    const int local = info->Local();
    if (clip && local == 1) {
      // The parts of an area inside the quadrangle make one feature: an
      // area with holes, or a multipolygon of several parts.
      std::vector<Face> faces;
      const AreaCut cut = CutArea(clipping, document_, object.object, info, faces);
      if (cut == AreaCut::kWhole) {
        write(info);
      } else if (cut == AreaCut::kCut) {
        if (TObjectInfo* piece = freshPiece()) {
          dress(piece);
          if (PutFaces(clipping.piece, faces, info->Is3D())) write(piece);
        }
      }
    } else {
      const int cross = clip && local == 0 ? ovlSetObjectCross(clipping.engine, object.object, -1, 1e-6, 0, 0, 0x360) : 0;
      if (cross == 3 || cross == 4) {
        // The pieces of a line inside the quadrangle make one feature: a
        // line, or a multi-line of several pieces.
        std::vector<Ring> lines;
        OwnObject first;  // the first piece, written as it comes when alone
        int pieces = 0;
        for (;;) {
          if (!freshPiece()) break;
          const int got = ovlGetNextObject(clipping.engine, clipping.piece);
          if (!got) break;
          if (got == 2) continue;
          for (int n = 0; n < mapPolyCount(clipping.piece); ++n) {
            Ring line = ReadRing(clipping.piece, n);
            if (line.size() >= 2) lines.push_back(std::move(line));
          }
          if (++pieces == 1) {
            first.object = clipping.piece;
            clipping.piece = 0;
          }
        }
        if (pieces == 1) {
          dress(ObjectOf(first.object));
          write(ObjectOf(first.object));
        } else if (!lines.empty()) {
          if (TObjectInfo* piece = freshPiece()) {
            dress(piece);
            if (PutLines(clipping.piece, lines, info->Is3D())) write(piece);
          }
        }
      } else if (cross != 2) {
        if (clip && local == 0 && cross != 1) clipping.Renew();
        write(info);
      }
    }
    if (window) {
      HSITE site = mapGetObjectSiteIdent(document_, object.object);
      const int user = site && site != document_ ? mapGetSiteNumber(document_, site) : 0;
      const int listSheet = info->ListNumber();
      int objects = user ? 1 : mapGetObjectCount(document_, listSheet);
      if (objects <= 0) objects = 1;
      const double base = (user ? mainSlots + user - 1 : sheet >= 1 ? 0 : listSheet - 1) * step;
      const int percent = int(base + float(info->ObjectNumber() * step / objects + 0.01));
      if (percent > lastPercent) {
        lastPercent = percent;
        if (SendMessageTo(window, kProgressMessage, WPARAM(percent), LPARAM(written_)) == LRESULT(kProgressMessage))
          stop = true;
      }
    }
    if (first >= 1 && count <= 0) break;
  }

  if (fileMode == -1) {
    SaveFileEnd(written_, written_, nullptr, 0);
  } else if (fileMode == 1) {
    // The last run of a collection spread over several: the counts of the
    // earlier runs stand in the placeholder already.
    SaveFileEnd(written_, written_, nullptr, 0, true);
  } else if (written_ > 0) {
    AddToCounts(written_);
  }
  // A file that could not take the whole text is a failed run.
  if (!Flush()) return 0;
  return written_ ? int(written_) : kGmlNothingWritten;
}

int TGmlFeature::GetObjectFeature(TBsdSchema* schema, TObjectInfo* object, int epsg, uint32_t flags, int form,
                                  const char16_t* fileName, const char16_t* mapId, int fileMode,
                                  const char16_t* requestId, int memberNamespace, double scale) {
  if (!object) return 0;
  const int code = NormalisedEpsg(epsg);
  if (system_) mapDeleteUserSystemParameters(system_);
  system_ = code ? mapCreateUserSystemParametersByEpsg(code) : 0;
  schema_ = schema;
  flags_ = flags;
  form_ = form;
  mapId_ = Utf8OrEmpty(mapId);
  requestId_ = Utf8OrEmpty(requestId);
  memberNamespace_ = memberNamespace;
  if (scale != 0 && (object->TopScale() < scale || object->BotScale() > scale)) return 0;
  document_ = mapGetObjectDocIdent(HandleOf(object));
  runDocument_ = document_;
  site_ = document_ ? mapGetObjectSiteIdent(document_, HandleOf(object)) : 0;
  sheet_ = object->ListNumber();
  srsName_ = SrsName(form_, code);
  TMap* main = document_ ? static_cast<TMap*>(mapGetMap(document_, document_)) : nullptr;
  if (!JsonSystem(code, main ? main : object->Map())) return 0;
  int firstMark = 0;
  if (fileMode == -1 || fileMode == 2) {
    if (!OpenOutput(fileName, fileMode)) return 0;
    if (!SaveFileBegin()) return 0;
    written_ = 1;
    firstMark = 1;
  } else if (!OpenOutput(fileName, fileMode)) {
    return 0;
  }
  const int result = form_ == kFormJson ? SaveFeatureJSON(object, 0, firstMark) : SaveFeatureGML(object, 0);
  // A collection built object by object (modes 2, 0, then 1) counts every
  // object written in the header, not only the last one.
  const uint32_t added = result > 0 ? 1 : 0;
  if (fileMode == -1) SaveFileEnd(written_, written_, nullptr, 0);
  else if (fileMode == 1) SaveFileEnd(added, added, nullptr, 0, true);
  else AddToCounts(added);
  return Flush() ? 1 : 0;
}

}  // namespace kst
