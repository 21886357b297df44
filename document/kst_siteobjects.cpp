// Counts of matches and the nearest-object search on one map of a
// document.
#include "document/kst_siteobjects.h"

#include <cmath>
#include <memory>
#include <mutex>

#include "document/kst_doclist.h"
#include "document/kst_docwalk.h"
#include "document/kst_nearest_index.h"
#include "document/kst_site.h"
#include "objects/kst_dataedit.h"
#include "objects/kst_objinfo.h"
#include "select/kst_mapselect.h"

namespace kst {
namespace {

// The map's projection differs from the document's.
bool NeedsTranslation(TKestrum& doc, TDocMap& map) {
  return map.IsGeo() && doc.IsGeoSupported() && map.GetTranslate().CompareProjection(*doc.GetTranslate());
}

// The foot of the point on segment a-b.
DOUBLEPOINT Foot(const DOUBLEPOINT& p, const DOUBLEPOINT& a, const DOUBLEPOINT& b) {
  const double dx = b.X - a.X, dy = b.Y - a.Y, length = dx * dx + dy * dy;
  if (length <= 0) return a;
  double t = ((p.X - a.X) * dx + (p.Y - a.Y) * dy) / length;
  t = t < 0 ? 0 : t > 1 ? 1 : t;
  return DOUBLEPOINT{a.X + t * dx, a.Y + t * dy};
}

// The point of the object's contours (in plane metres of its map's own
// projection) nearest to r, with its distance; false without points.
bool NearestOnContours(TObjectInfo& object, const DOUBLEPOINT& r, DOUBLEPOINT& best, double& distance) {
  TDataEdit& edit = object.Metric();
  bool any = false;
  for (int n = 0; n <= edit.SubjectCount(); ++n) {
    const int count = edit.FirstPointSubject(n) ? edit.PointCount() : 0;
    DOUBLEPOINT previous{}, p{};
    for (int k = 1; k <= count; ++k) {
      if (!object.GetObjectPlanePoint(p, k, n)) break;
      const DOUBLEPOINT candidate = k == 1 ? p : Foot(r, previous, p);
      const double d = std::hypot(candidate.X - r.X, candidate.Y - r.Y);
      if (!any || d < distance) {
        best = candidate;
        distance = d;
        any = true;
      }
      previous = p;
    }
  }
  return any;
}

}  // namespace

int SiteMapNumber(HMAP document, HSITE site) {
  TKestrum* doc = Doc(document);
  if (!doc) return -1;
  if (site == 0 || site == static_cast<HSITE>(document)) return 0;
  const int n = doc->GetSiteChainNumber(site);
  return n > 0 ? n : -1;
}

TMap* MapOfAnyHandle(HMAP handle) {
  if (!handle) return nullptr;
  TDocumentList& list = DocumentList();
  for (int n = 1; n <= list.Count(); ++n) {
    TKestrum* doc = list.Item(n);
    if (doc && doc->GetSiteChainByIdent(static_cast<HSITE>(handle)))
      return &reinterpret_cast<SITCHAIN*>(handle)->map.Map();
  }
  TKestrum* doc = Doc(handle);
  return doc ? &doc->mainMap.Map() : nullptr;
}

int SeekSelectCount(TKestrum& doc, int number, TMapSelect& select, int flags) {
  TDocMap* map = doc.GetMap(number);
  if (!map) return 0;
  // One walk over the map finds what repeated searches from each hit would.
  if (!(flags & 0x40)) return doc.CountSelected(*map, &select);
  return map->visible && map->ViewSelect() ? doc.CountSelected(*map, &select, map->ViewSelect()) : 0;
}

int SeekSelectCountForList(TKestrum& doc, int number, TMapSelect& select, int sheet) {
  TDocMap* map = doc.GetMap(number);
  if (!map || sheet < 1) return 0;
  if (!select.ListCheck(sheet)) return 0;
  if (select.IsSample()) return select.CheckSample(sheet) ? select.GetSamplesCount(sheet) : 0;
  if (sheet > map->SheetCount()) return 0;
  // From the sheet's beginning: a descriptor on object 0 of the sheet.
  MAPOBJDESC desc{&map->Map(), sheet, 0};
  int total = 0;
  while (doc.SeekObjectInMap(desc, &select, 0x24, number) && desc.List == sheet) ++total;
  return total;
}

int SeekNearestObject(TKestrum& doc, int number, TObjectInfo& info, const DOUBLEPOINT& point, DOUBLEPOINT* nearest,
                      TMapSelect& select, int flags) {
  TDocMap* map = doc.GetMap(number);
  if (!map || !map->IsOpen()) return 0;
  const int own = flags & (0x10 | 0x40);
  if ((own & 0x40) && !map->visible) return 0;
  const bool translate = NeedsTranslation(doc, *map);
  // The reference point in plane metres of the map's own projection, where
  // every candidate is measured too (whatever units the metric is stored
  // in).
  DOUBLEPOINT r = point;
  if (translate) doc.GetPaintControl().TranslatePointToMap(r.X, r.Y, map->GetTranslate());
  // Candidates come from the map's index by the distance of their boxes;
  // of equal distances the first in stored order (sheet, then number) wins,
  // as a walk over the map in that order keeps it.
  if (!map->nearestIndex) map->nearestIndex = std::make_shared<TNearestIndex>();
  TNearestIndex& index = *map->nearestIndex;
  std::lock_guard<std::mutex> hold(index.Lock());
  index.Refresh(map->Map());
  TMap& stored = map->Map();
  TMapSelect* view = (own & 0x40) ? map->ViewSelect() : nullptr;
  double best = 40000000.0;
  MAPOBJDESC kept{nullptr, 0, 0};
  DOUBLEPOINT keptPoint{};
  TObjectInfo object, scratch;
  index.Nearest(r.X, r.Y, best, [&](const TNearestIndex::Item& item, double) {
    if (!WalkPasses(stored, &select, view, own, item.sheet, item.number, scratch)) return best;
    if (!object.Object(&stored, item.sheet, item.number) || !object.Metric().Metric()) return best;
    DOUBLEPOINT candidate{};
    double d = 0;
    if (!NearestOnContours(object, r, candidate, d)) return best;
    const bool earlier = item.sheet < kept.List || (item.sheet == kept.List && item.number < kept.Object);
    if (d < best || (kept.Map && d == best && earlier)) {
      best = d;
      kept = MAPOBJDESC{&stored, item.sheet, item.number};
      keptPoint = candidate;
    }
    return best;
  });
  if (!kept.Map) return 0;
  if (!info.Object(&kept)) return 0;
  if (nearest) {
    if (translate) doc.GetPaintControl().TranslatePointFromMap(keptPoint.X, keptPoint.Y, map->GetTranslate());
    *nearest = keptPoint;
  }
  return 1;
}

int ObjectCountInList(TMap& map, int sheet) {
  if (!map.GetStorage() || sheet < 1 || sheet > map.GetListCount() || !map.IsOpenList(sheet)) return 0;
  const FVZER* zero = map.GetStorage()->GetZeroHead(sheet);
  return zero ? zero->Count : 0;
}

}  // namespace kst
