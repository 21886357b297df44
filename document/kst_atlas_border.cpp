// Outlines of data sets in an atlas: appending a data set as an item with
// part objects (one outline per sheet, user map, height matrix, raster,
// quality matrix, or the whole document), its general border clipped by a
// contour, changing an item's border and reading it back in the data
// set's own system.
#include <memory>
#include <string>
#include <vector>

#include "document/kst_atlasitem.h"
#include "document/kst_doclist.h"
#include "document/kst_kestrum.h"
#include "kstmap.h"
#include "kstovl.h"
#include "platform/kst_text.h"
#include "raster/kst_rmf.h"

namespace kst {

namespace {

constexpr int kMbIconHand = 0x10, kMbTaskModal = 0x2000;
constexpr uint32_t kGenericRead = 0x80000000u;
constexpr int kDoubleMetric = 0x7FFC7FFC;

// An object handle freed on every way out.
struct Object {
  HOBJ h = 0;
  explicit Object(HOBJ handle) : h(handle) {}
  ~Object() {
    if (h) mapFreeObject(h);
  }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  HOBJ release() {
    HOBJ r = h;
    h = 0;
    return r;
  }
};

// A document opened for reading, closed on every way out.
struct DataSet {
  HMAP h = 0;
  explicit DataSet(const char16_t* path) : h(mapOpenDataUn(path, int(kGenericRead))) {}
  ~DataSet() {
    if (h) mapCloseData(h);
  }
  DataSet(const DataSet&) = delete;
  DataSet& operator=(const DataSet&) = delete;
};

// Messages switched off for a scope.
struct Quiet {
  int before;
  Quiet() : before(mapMessageEnable(0)) {}
  ~Quiet() { mapMessageEnable(before); }
};

void Ring(HOBJ object, const DFRAME& f) {
  mapAppendPointPlane(object, f.X1, f.Y1, 0);
  mapAppendPointPlane(object, f.X2, f.Y1, 0);
  mapAppendPointPlane(object, f.X2, f.Y2, 0);
  mapAppendPointPlane(object, f.X1, f.Y2, 0);
  mapAppendPointPlane(object, f.X1, f.Y1, 0);
}

std::u16string Text(int value) { return Utf8ToUtf16(std::to_string(value)); }

void AddText(HOBJ object, int code, const std::u16string& value) {
  mapAppendSemanticUnicode(object, code, reinterpret_cast<const WCHAR*>(value.c_str()),
                           int((value.size() + 1) * sizeof(char16_t)));
}

// The outline of a frame: five plane points, or with geodetic support 40
// points along the sides through WGS 84 and the first again in the atlas
// plane; the five-point ring of a map of 1:200,000 and smaller gets its
// midpoints and quarter points (13 points).
void BuildOutline(HOBJ work, HMAP data, const DFRAME& f, bool geodetic, int scale) {
  if (!geodetic) {
    if (scale >= 200000) {
      const double mx = (f.X1 + f.X2) / 2, my = (f.Y1 + f.Y2) / 2, dy = f.Y2 - f.Y1;
      const double points[13][2] = {{f.X1, f.Y1},          {mx, f.Y1},           {f.X2, f.Y1},
                                    {f.X2, f.Y1 + dy / 4}, {f.X2, my},           {f.X2, f.Y1 + 3 * dy / 4},
                                    {f.X2, f.Y2},          {mx, f.Y2},           {f.X1, f.Y2},
                                    {f.X1, f.Y1 + 3 * dy / 4}, {f.X1, my},       {f.X1, f.Y1 + dy / 4},
                                    {f.X1, f.Y1}};
      for (const auto& p : points) mapAppendPointPlane(work, p[0], p[1], 0);
      return;
    }
    Ring(work, f);
    return;
  }
  const double corners[5][2] = {{f.X1, f.Y1}, {f.X2, f.Y1}, {f.X2, f.Y2}, {f.X1, f.Y2}, {f.X1, f.Y1}};
  for (int side = 0; side < 4; ++side) {
    for (int k = 0; k < 10; ++k) {
      double x = corners[side][0] + (corners[side + 1][0] - corners[side][0]) * k / 10.0;
      double y = corners[side][1] + (corners[side + 1][1] - corners[side][1]) * k / 10.0;
      mapPlaneToGeoWGS84(data, &x, &y);
      mapAppendPointGeoWGS84(work, x, y, 0);
    }
  }
  mapAppendPointPlane(work, mapXPlane(work, 1, 0), mapYPlane(work, 1, 0), 0);
}

// The chain of a layer kind of the data set: 3 height matrices, 4 rasters,
// 5 quality matrices.
CHAININFO* ChainOf(TKestrum* doc, int kind) {
  if (!doc) return nullptr;
  return kind == 3 ? &doc->mtrChain : kind == 4 ? &doc->rstChain : &doc->mtqChain;
}

}  // namespace

HOBJ AtlasGeneralBorder(HMAP data, HOBJ contour) {
  if (!data || !contour) return 0;
  DFRAME total{};
  if (!mapGetTotalBorder(data, &total, 3)) return 0;
  Object frame(mapCreateObject(data, 1, kDoubleMetric, 0));
  if (!frame.h) return 0;
  Ring(frame.h, total);
  mapRegisterObject(frame.h, 0, 1);
  mapRegisterObject(contour, 0, 1);
  std::unique_ptr<void, void (*)(void*)> engine(reinterpret_cast<void*>(ovlCreate(data, 1, 1e-6)),
                                                 [](void* e) { ovlFree(HANDLE(e)); });
  if (!engine) return 0;
  const HANDLE overlay = HANDLE(engine.get());
  if (!ovlSetTemplet(overlay, contour, -1, 0)) {
    if (ovlGetErrorCode(overlay)) {
      const char* text = ovlGetError(overlay);
      mapMessageBox(0, text ? text : "", "", kMbIconHand | kMbTaskModal);
    }
    return 0;
  }
  const int where = ovlSetObjectCross(overlay, frame.h, 0, 0.001, 0, 1, 32);
  if (where == 2 || where == 0) return 0;
  if (where == 1) return mapCreateCopyObjectAsNew(data, frame.h);
  Object result(mapCreateObject(data, 1, kDoubleMetric, 0));
  Object piece(mapCreateObject(data, 1, kDoubleMetric, 0));
  if (!result.h || !piece.h) return 0;
  int contours = 0;
  for (int got = ovlGetNextObject(overlay, piece.h); got; got = ovlGetNextObject(overlay, piece.h)) {
    if (got != 1) continue;
    const int subject = contours == 0 ? 0 : mapCreateSubject(result.h);
    if (contours > 0 && subject <= 0) break;
    const int count = mapPointCount(piece.h, 0);
    for (int p = 1; p <= count; ++p) mapAppendPointPlane(result.h, mapXPlane(piece.h, p, 0), mapYPlane(piece.h, p, 0), subject);
    ++contours;
  }
  if (contours == 0) return 0;
  mapRegisterObject(result.h, 0, 1);
  return result.release();
}

int AtlasAppendItem(HMAP atlas, const char16_t* path) {
  if (!atlas || !path) return 0;
  Object work(mapCreateObject(atlas, 1, kDoubleMetric, 0));
  if (!work.h) return 0;
  if (AtlasSeekItemByName(atlas, work.h, path, 0)) return 1;
  DataSet data(path);
  if (!data.h) return 0;
  char16_t main[1024] = {};
  mapGetMainNameUn(atlas, reinterpret_cast<WCHAR*>(main), int(sizeof main));
  const WCHAR* shortName = mapBuildShortNameUn(reinterpret_cast<const WCHAR*>(main), reinterpret_cast<const WCHAR*>(path));
  const std::u16string stored = shortName ? std::u16string(reinterpret_cast<const char16_t*>(shortName)) : path;
  // Geodetic outlines need both systems: an atlas on a plan takes the
  // plane ring, which its plane can hold.
  const bool geodetic = mapIsGeoSupported(data.h) != 0 && mapIsGeoSupported(atlas) != 0;
  const int scale = mapGetMapScale(data.h);
  const char* key = AtlasKindKey(mapGetMapType(data.h));
  const int state = mapGetMapStateFlag(data.h, 0);
  TKestrum* doc = Doc(data.h);
  const bool wholeMap = mapIsMapSite(data.h) != 0;

  int item = 0, made = 0;
  for (int kind = 0; kind < 6; ++kind) {
    int count = 0;
    switch (kind) {
      case 0: count = wholeMap ? 1 : mapGetListCount(data.h); break;
      case 1: count = mapGetSiteCount(data.h); break;
      case 2: case 3: case 4: {
        CHAININFO* chain = ChainOf(doc, kind + 1);
        count = chain ? chain->Count : 0;
        break;
      }
      default: count = 1; break;
    }
    if (count < 1) continue;
    for (int i = 1; i <= count; ++i) {
      if (!mapClearSiteObject(work.h, atlas, 0)) return 0;
      DFRAME frame{};
      bool have = false;
      std::u16string nomenclature, name;
      int layerScale = 0;
      char16_t buffer[512] = {};
      WCHAR* wide = reinterpret_cast<WCHAR*>(buffer);
      if ((kind == 0 && wholeMap) || kind == 5) {
        have = made == 0 && mapGetTotalBorder(data.h, &frame, 3);
      } else if (kind == 0) {
        have = mapGetListFrame(data.h, i, &frame) != 0;
        if (mapGetListNameUn(data.h, i, wide, int(sizeof buffer))) nomenclature = buffer;
        layerScale = scale;
        buffer[0] = 0;
        if (mapGetMapNameUn(data.h, wide, int(sizeof buffer))) name = buffer;
      } else if (kind == 1) {
        HSITE site = mapGetSiteIdent(data.h, i);
        have = site && mapGetSiteBorder(data.h, site, &frame, 3);
        if (mapGetSiteListNameUn(data.h, site, 1, wide, int(sizeof buffer))) nomenclature = buffer;
        layerScale = mapGetSiteScale(data.h, site);
        buffer[0] = 0;
        if (mapGetSiteNameUn(data.h, site, wide, int(sizeof buffer))) name = buffer;
      } else {
        RMFCHAIN* layer = ChainOf(doc, kind + 1)->Find(i);
        if (DFRAME* metres = layer ? cntGetRmfFrameMeters(ChainOf(doc, kind + 1), i) : nullptr) {
          frame = *metres;
          have = true;
        }
        if (layer) {
          TRmf* file = layer->GetRmf();
          layerScale = file ? int(file->GetHeader()->Scale) : 0;
          if (kind == 3 && layerScale <= 0) layerScale = 1;
          if (kind == 4 && layerScale <= 0) layerScale = scale;
          if (const char16_t* own = layer->GetName(); own && kind != 4) name = own;
        }
      }
      if (!have) continue;
      BuildOutline(work.h, data.h, frame, geodetic, scale);
      mapRegisterDrawObject(work.h, 0, 1);
      mapRegisterObjectByKey(work.h, key);
      if (!nomenclature.empty()) AddText(work.h, kAlsSheet, nomenclature);
      // Sheets, user maps, height matrices and rasters carry their scale
      // and name; quality matrices and the whole document carry a scale
      // (the matrix's own, else the main map's) so that item lists show
      // them.
      const bool described = kind <= 3 && !(kind == 0 && wholeMap);
      if (described) {
        AddText(work.h, kAlsScale, Text(layerScale));
        AddText(work.h, kAlsName, name);
      } else {
        AddText(work.h, kAlsScale, Text(kind == 4 ? layerScale : scale));
      }
      AddText(work.h, kAlsPath, stored);
      AddText(work.h, kAlsScaleLow, u"1");
      AddText(work.h, kAlsScaleHigh, u"320000000");
      AddText(work.h, kAlsPriority, u"1");
      AddText(work.h, kAlsGroup, u"");
      AddText(work.h, kAlsState, Text(state));
      if (made == 0) {
        if (mapCommitObject(work.h) <= 0) return 0;
        item = mapObjectKey(work.h);
        AddText(work.h, kAlsItem, Text(item));
      } else {
        AddText(work.h, kAlsOwner, Text(item));
      }
      AddText(work.h, kAlsCount, Text(count));
      if (mapCommitObject(work.h) <= 0) return 0;
      ++made;
    }
  }
  // A data set whose kinds give no frame stores nothing.
  return made > 0 ? 1 : 0;
}

int AtlasBorderChange(HMAP atlas, const char16_t* path, HOBJ contour) {
  if (!atlas || !path) return 0;
  Object work(mapCreateObject(atlas, 1, kDoubleMetric, 0));
  Object keep(mapCreateObject(atlas, 1, kDoubleMetric, 0));
  if (!work.h || !keep.h) return 0;
  Quiet quiet;
  if (!AtlasSeekItemByName(atlas, work.h, path, 0)) return 0;
  if (contour) {
    DataSet data(path);
    if (!data.h) return 0;
    Object border(AtlasGeneralBorder(data.h, contour));
    if (!border.h || !mapChangeObjectMap(border.h, atlas, 0)) return 0;
    mapDeleteSubject(work.h, -1);
    const int subjects = mapPolyCount(border.h);
    for (int n = 0; n < subjects; ++n) {
      const int subject = n == 0 ? 0 : mapCreateSubject(work.h);
      if (n > 0 && subject <= 0) return 0;
      const int count = mapPointCount(border.h, n);
      for (int p = 1; p <= count; ++p) mapAppendPointPlane(work.h, mapXPlane(border.h, p, n), mapYPlane(border.h, p, n), subject);
    }
    return mapCommitObject(work.h) > 0 ? 1 : 0;
  }
  // Reset: the item is made anew from its data set, keeping its settings.
  // The old item goes with its parts, so that the fresh outlines do not
  // lie beside stale ones.
  AtlasObjectSemanticCopy(keep.h, work.h);
  const int ident = AtlasItemIdent(work.h);
  if (!mapDeleteObject(work.h)) return 0;
  while (AtlasSeekItem(atlas, work.h, ident, 1))
    if (!mapDeleteObject(work.h)) return 0;
  if (!AtlasAppendItem(atlas, path)) return 0;
  for (int n = 0; AtlasSeekItemByName(atlas, work.h, path, n); ++n) {
    AtlasObjectSemanticCopy(work.h, keep.h);
    mapCommitObject(work.h);
  }
  return 1;
}

int AtlasGetMapBorder(HMAP atlas, const char16_t* path, HOBJ object) {
  if (!atlas || !path || !object) return 0;
  Quiet quiet;
  DataSet data(path);
  if (!data.h) return 0;
  Object work(mapCreateObject(atlas, 1, kDoubleMetric, 0));
  if (!work.h || !AtlasSeekItemByName(atlas, work.h, path, 0)) return 0;
  if (!mapChangeObjectMap(work.h, data.h, 0)) return 0;
  // The caller's handle keeps its own map: the data set is closed on
  // return, so only the outline's coordinates in the data set's system
  // are copied into it, contour by contour.
  mapDeleteSubject(object, -1);
  const int subjects = mapPolyCount(work.h);
  for (int n = 0; n < subjects; ++n) {
    const int subject = n == 0 ? 0 : mapCreateSubject(object);
    if (n > 0 && subject <= 0) return 0;
    const int count = mapPointCount(work.h, n);
    for (int p = 1; p <= count; ++p) {
      if (!mapAppendPointPlane(object, mapXPlane(work.h, p, n), mapYPlane(work.h, p, n), subject)) return 0;
    }
  }
  return 1;
}

}  // namespace kst
