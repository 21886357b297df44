// Exported functions of the nature, the datum and the ellipsoid of a map
// of a document, and of the document projection.
#include <cstdint>

#include "document/kst_doclist.h"
#include "kstmap/siteinfo.h"
#include "kstmap/siteproperties.h"
#include "platform/kst_guard.h"

using kst::Doc;
using kst::TDocMap;
using kst::TMapStorage;

namespace {

TDocMap* MapOf(HMAP hMap, HSITE hSite) { return kst::MapOfDocument(hMap, hSite); }
// Null means either that the pair names no map or that the map has no storage; callers treat both
// alike.
TMapStorage* StorageOf(HMAP hMap, HSITE hSite) {
  TDocMap* map = MapOf(hMap, hSite);
  return map ? map->GetStorage() : nullptr;
}
// The map when it has geodetic support, else null.
TDocMap* GeoMapOf(HMAP hMap, HSITE hSite) {
  TDocMap* map = MapOf(hMap, hSite);
  // Gives null for a map without geodetic support too, so one test in the datum and ellipsoid
  // functions covers both cases.
  return map && map->Map().IsGeo() ? map : nullptr;
}

// Sets the datum or the ellipsoid and recomputes the map's projection and
// the document's view of it.
template <class Set>
int SetGeodetic(TDocMap& map, Set set) {
  set(map.Map());
  // The order matters: the new values are set first, the map's projection is computed from them,
  // and only then is the document's view of the map reset. Reversed, the view would be reset
  // against the old projection.
  map.Map().SetDataProjection();
  map.ResetProjection();
  return 1;
}

// Sets the document projection and recomputes the region: 1, or 0.
int SetDocProjection(kst::TKestrum& doc, const MAPREGISTEREX* reg, const DATUMPARAM* datum,
                     const ELLIPSOIDPARAM* ellipsoid, int kind, const LOCALTRANSFORM* transform) {
  // The view takes copies; the caller's records are left as they are.
  MAPREGISTEREX r{};
  // The copies start zeroed and are filled only from records the caller gave.
  DATUMPARAM d{};
  ELLIPSOIDPARAM e{};
  LOCALTRANSFORM t{};
  if (reg) r = *reg;
  if (datum) d = *datum;
  if (ellipsoid) e = *ellipsoid;
  if (transform) t = *transform;
  // Presence is decided by the caller's pointers, not by the copies: a missing record goes on as
  // null, never as a zeroed record that could pass for real values.
  if (!doc.GetPaintControl().SetDocProjection(reg ? &r : nullptr, datum ? &d : nullptr, ellipsoid ? &e : nullptr,
                                              kind, transform ? &t : nullptr))
    return 0;
  // Reached only after the projection was accepted; a refused one leaves the region as it was.
  doc.SetRegion();
  return 1;
}

}  // namespace

extern "C" {

// ---- the nature of a map ----

KST_API int mapIsTempSite(HMAP hMap, HSITE hSite) {
  // Any nonzero answer is reduced to 1.
  return KST_TRY(0, StorageOf(hMap, hSite), StorageOf(hMap, hSite)->IsTempMap() ? 1 : 0);
}
KST_API int mapIsSiteSitX(HMAP hMap, HSITE hSite) {
  return KST_TRY(0, StorageOf(hMap, hSite), StorageOf(hMap, hSite)->IsSitXActive() ? 1 : 0);
}
KST_API int mapIsSiteLimited(HMAP hMap, HSITE hSite) {
  // Takes the sign bit of IsRealPlace, so the result is 1 only for a negative value: -1 becomes
  // 0xFFFFFFFF and gives 1, while 0 and 1 both give 0. The cast to unsigned keeps the shift from
  // copying the sign.
  return KST_TRY(0, StorageOf(hMap, hSite),
                 int((static_cast<uint32_t>(StorageOf(hMap, hSite)->IsRealPlace()) >> 31) & 1u));
}
KST_API int mapIsSiteRealGeo(HMAP hMap, HSITE hSite) {
  return KST_TRY(0, MapOf(hMap, hSite), MapOf(hMap, hSite)->Map().IsRealGeo());
}
KST_API int mapIsSiteMarine(HMAP hMap, HSITE hSite) {
  return KST_TRY(0, MapOf(hMap, hSite), MapOf(hMap, hSite)->Map().IsSiteMarine());
}
KST_API int mapIsSiteSeanutic(HMAP hMap, HSITE hSite) { return mapIsSiteMarine(hMap, hSite); }
KST_API int mapIsSiteArmy(HMAP hMap, HSITE hSite) {
  return KST_TRY(0, MapOf(hMap, hSite), MapOf(hMap, hSite)->Map().IsSiteArmy());
}
KST_API int mapIsSiteAero(HMAP hMap, HSITE hSite) {
  return KST_TRY(0, MapOf(hMap, hSite), MapOf(hMap, hSite)->Map().IsSiteAero());
}

KST_API int mapGetMapInfoPro(HMAP hMap, int sheet, MAPREGISTEREX* reg, LISTREGISTER* sheetRegister,
                             SHEETNAMES* sheetNames) {
  // The sheet moves from second place to last, and site 0 is passed on.
  return mapGetSiteInfoPro(hMap, 0, reg, sheetRegister, sheetNames, sheet);
}

// ---- datum and ellipsoid ----

KST_API int mapGetSiteDatum(HMAP hMap, HSITE hSite, DATUMPARAM* datum) {
  // The comma expression copies the whole record and then yields 1. On failure the caller's record
  // is not written.
  return KST_TRY(0, datum && GeoMapOf(hMap, hSite), (*datum = *GeoMapOf(hMap, hSite)->Map().GetMapDatum(), 1));
}
KST_API int mapGetSiteEllipsoidParameters(HMAP hMap, HSITE hSite, ELLIPSOIDPARAM* ellipsoid) {
  return KST_TRY(0, ellipsoid && GeoMapOf(hMap, hSite),
                 (*ellipsoid = *GeoMapOf(hMap, hSite)->Map().GetEllipsoidParameters(), 1));
}
KST_API int mapSetSiteDatum(HMAP hMap, HSITE hSite, const DATUMPARAM* datum) {
  // The lambda holds datum by reference, which is enough because SetGeodetic runs it before
  // returning. The result is 1 once the map qualifies; the setter reports nothing back.
  return KST_TRY(0, datum && GeoMapOf(hMap, hSite),
                 SetGeodetic(*GeoMapOf(hMap, hSite), [&](kst::TMap& map) { map.SetMapDatum(datum); }));
}
KST_API int mapSetSiteEllipsoidParameters(HMAP hMap, HSITE hSite, const ELLIPSOIDPARAM* ellipsoid) {
  // Shares SetGeodetic with the datum, so both changes refresh the projection and the view in the
  // same order.
  return KST_TRY(0, ellipsoid && GeoMapOf(hMap, hSite),
                 SetGeodetic(*GeoMapOf(hMap, hSite), [&](kst::TMap& map) { map.SetEllipsoidParameters(ellipsoid); }));
}

// ---- the document projection ----

KST_API int mapSetDocProjectionPro(HMAP hMap, const MAPREGISTEREX* reg, const DATUMPARAM* datum,
                                   const ELLIPSOIDPARAM* ellipsoid, int transformKind,
                                   const LOCALTRANSFORM* transform) {
  return KST_TRY(0, Doc(hMap), SetDocProjection(*Doc(hMap), reg, datum, ellipsoid, transformKind, transform));
}
KST_API int mapSetDocProjection(HMAP hMap, const MAPREGISTEREX* reg, const DATUMPARAM* datum,
                                const ELLIPSOIDPARAM* ellipsoid) {
  // The short form is the Pro form with kind 0 and no local transform.
  return KST_TRY(0, Doc(hMap), SetDocProjection(*Doc(hMap), reg, datum, ellipsoid, 0, nullptr));
}
KST_API int mapClearDocProjection(HMAP hMap) {
  // Clearing is the same call with every record null, so the region is recomputed here as well.
  return KST_TRY(0, Doc(hMap), SetDocProjection(*Doc(hMap), nullptr, nullptr, nullptr, 0, nullptr));
}
KST_API int mapGetDocProjectionPro(HMAP hMap, MAPREGISTEREX* reg, DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid,
                                   int32_t* transformKind, LOCALTRANSFORM* transform) {
  return KST_TRY(0, Doc(hMap),
                 Doc(hMap)->GetPaintControl().GetDocProjection(reg, datum, ellipsoid, transformKind, transform));
}
KST_API int mapGetDocProjection(HMAP hMap, MAPREGISTEREX* reg, DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid) {
  // Null is passed for the two transform outputs, so GetDocProjection has to go on accepting null
  // there.
  return KST_TRY(0, Doc(hMap), Doc(hMap)->GetPaintControl().GetDocProjection(reg, datum, ellipsoid, nullptr, nullptr));
}
KST_API int mapIsDocProjection(HMAP hMap) {
  return KST_TRY(0, Doc(hMap), Doc(hMap)->GetPaintControl().IsDocProjection());
}

}  // extern "C"
