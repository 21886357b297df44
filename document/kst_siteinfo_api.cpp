// Exported functions of where a map of a document lies and in which
// coordinate system.
#include <algorithm>
#include <cstring>
#include <string>

#include "document/kst_doccoords.h"
#include "document/kst_doclist.h"
#include "document/kst_kestrum.h"
#include "document/kst_site.h"
#include "kstmap/doccoords.h"
#include "kstmap/siteinfo.h"
#include "objects/kst_mapframe.h"
#include "objects/kst_objhandles.h"
#include "objects/kst_objinfo.h"
#include "platform/kst_guard.h"
#include "platform/kst_text.h"
#include "vectormap/kst_sheetcache.h"

using kst::Doc;
using kst::TDocMap;
using kst::TKestrum;

namespace {


// The frame of the map (sheet below 1) or of a sheet in plane metres of the
// document's system; false when the sheet has no frame.
bool PlaneFrame(TKestrum& doc, TDocMap& map, int sheet, DFRAME& frame) {
  // The whole-map frame and the stored sheet frame are in the map's own metres and pass through
  // the translation at the end. The frame-object branch returns before it, because its frame would
  // otherwise be translated a second time.
  kst::TMap& m = map.Map();
  if (sheet < 1) {
    frame = map.MetreFrame();
  } else {
    // The sheet must lie in 1..Count and have a descriptor before its number goes to the
    // coordinate calls below.
    if (!m.GetStorage() || sheet > m.Count() || !m.GetListDesc(sheet)) return false;
    // A sheet with a frame object is framed by it, already in the
    // document's system.
    if (const int number = m.GetListFrameNumber(sheet, nullptr)) {
      // If the frame object cannot be read the call fails; it does not fall back to the stored
      // frame.
      kst::TObjectInfo info;
      return info.Object(&m, sheet, number) && info.ObjectFramePlane(&frame);
    }
    // The stored frame counts in the storage's units from its zero point;
    // the sheet's metre frame is that frame back in metres.
    frame = DFRAME{m.XL1m(sheet), m.YL1m(sheet), m.XL2m(sheet), m.YL2m(sheet)};
  }
  if (m.IsNeedTranslate()) doc.TranslateFrameFromMap(frame, *m.GetTranslate());
  return true;
}

// The kind chooses the form of the result: 1 goes through PlaneToMap, 2 through PlaneToPicture, 3
// leaves plane metres and 4 gives a geodetic box. For another kind, or for 4 without geodetic
// support, the result is 0 while the frame already holds the plane values.
int Border(HMAP hMap, HSITE hSite, int sheet, DFRAME* frame, int kind) {
  TKestrum* doc = Doc(hMap);
  TDocMap* map = doc ? kst::MapOfDocument(*doc, hSite) : nullptr;
  if (!map || !frame) return 0;
  // Worked out in a local, so a failing PlaneFrame leaves the caller's frame untouched.
  DFRAME plane{};
  if (!PlaneFrame(*doc, *map, sheet, plane)) return 0;
  *frame = plane;
  switch (kind) {
    case 1:
      kst::PlaneToMap(*doc, frame->X1, frame->Y1);
      kst::PlaneToMap(*doc, frame->X2, frame->Y2);
      return 1;
    case 2:
      // The two corners are converted one by one and not sorted afterwards, so where an axis runs
      // the other way the first corner can hold the larger value.
      kst::PlaneToPicture(*doc, frame->X1, frame->Y1);
      kst::PlaneToPicture(*doc, frame->X2, frame->Y2);
      return 1;
    case 3: return 1;
    case 4: {
      if (!doc->IsGeoSupported()) return 0;
      // A straight edge in the plane is in general a curve in geodetic coordinates, so an extreme
      // can lie between two corners. The box is therefore taken over the four corners and the four
      // edge midpoints, which approximates the true extent. For X 0..100 and Y 0..40 the midpoints
      // are (50, 0), (50, 40), (0, 20) and (100, 20).
      const double xm = (plane.X1 + plane.X2) / 2, ym = (plane.Y1 + plane.Y2) / 2;
      const double points[8][2] = {{plane.X1, plane.Y1}, {plane.X2, plane.Y2}, {plane.X1, plane.Y2},
                                   {plane.X2, plane.Y1}, {xm, plane.Y1},       {xm, plane.Y2},
                                   {plane.X1, ym},       {plane.X2, ym}};
      for (int k = 0; k < 8; ++k) {
        // X is held within 10000000 either way before the conversion, so 12000000 goes in as
        // 10000000; Y goes in unchanged. Both variables start as plane values and are replaced in
        // place by PlaneToGeo.
        double b = std::clamp(points[k][0], -10000000.0, 10000000.0), l = points[k][1];
        kst::PlaneToGeo(*doc, b, l);
        // The first point sets all four sides, so no made-up start value can enter the minimum and
        // maximum.
        if (k == 0) {
          *frame = DFRAME{b, l, b, l};
          continue;
        }
        frame->X1 = std::min(frame->X1, b);
        frame->Y1 = std::min(frame->Y1, l);
        frame->X2 = std::max(frame->X2, b);
        frame->Y2 = std::max(frame->Y2, l);
      }
      return 1;
    }
    default: return 0;
  }
}

// One corner of the passport frame in the document's system.
double Corner(HMAP hMap, HSITE hSite, bool second, bool wantY) {
  TKestrum* doc = Doc(hMap);
  TDocMap* map = doc ? kst::MapOfDocument(*doc, hSite) : nullptr;
  // A missing document, map or storage gives 0.0, which can also be a real coordinate.
  if (!map || !map->GetStorage()) return 0.0;
  const DFRAME frame = map->MetreFrame();
  double x = second ? frame.X2 : frame.X1, y = second ? frame.Y2 : frame.Y1;
  // Both coordinates are translated although one is returned, since a change of projection can
  // make each depend on the other. The corner is moved as a single point, while PlaneFrame hands
  // over the whole frame, so the two can differ for a translated map.
  if (map->Map().IsNeedTranslate()) doc->TranslatePointFromMap(x, y, *map->Map().GetTranslate());
  return wantY ? y : x;
}

}  // namespace

extern "C" {

KST_API int mapGetSiteMapBorder(HMAP hMap, HSITE hSite, DFRAME* frame) {
  // This frame stays in the map's own metres with no translation, unlike kind 3 of
  // mapGetSiteBorderEx. The comma expression stores it and then yields 1.
  return KST_TRY(0, frame && kst::MapOfDocument(hMap, hSite), (*frame = kst::MapOfDocument(hMap, hSite)->MetreFrame(), 1));
}
KST_API int mapGetSiteBorderEx(HMAP hMap, HSITE hSite, int sheet, DFRAME* frame, int kind) {
  // The condition is plain true because Border tests the handles, the pointer and the sheet
  // itself.
  return KST_TRY(0, true, Border(hMap, hSite, sheet, frame, kind));
}
KST_API int mapGetSiteBorder(HMAP hMap, HSITE hSite, DFRAME* frame, int kind) {
  // Sheet 0 asks PlaneFrame for the frame of the whole map.
  return KST_TRY(0, true, Border(hMap, hSite, 0, frame, kind));
}
KST_API int mapGetSiteListFrame(HMAP hMap, HSITE hSite, int sheet, DFRAME* frame) {
  // Numbers below 1 must be stopped here, or Border would take them for the whole map.
  return KST_TRY(0, sheet >= 1, Border(hMap, hSite, sheet, frame, 3));
}
KST_API double mapGetSiteX1(HMAP hMap, HSITE hSite) { return KST_TRY(0.0, true, Corner(hMap, hSite, false, false)); }
KST_API double mapGetSiteY1(HMAP hMap, HSITE hSite) { return KST_TRY(0.0, true, Corner(hMap, hSite, false, true)); }
KST_API double mapGetSiteX2(HMAP hMap, HSITE hSite) { return KST_TRY(0.0, true, Corner(hMap, hSite, true, false)); }
KST_API double mapGetSiteY2(HMAP hMap, HSITE hSite) { return KST_TRY(0.0, true, Corner(hMap, hSite, true, true)); }
KST_API int mapGetSiteLocalTransformationType(HMAP hMap, HSITE hSite) {
  // Zero can mean no map, no storage or a storage of type 0; the next function takes all three as
  // nothing to copy.
  return KST_TRY(0, kst::MapOfDocument(hMap, hSite) && kst::MapOfDocument(hMap, hSite)->GetStorage(),
                 kst::MapOfDocument(hMap, hSite)->GetStorage()->GetLocalTransformationType());
}
KST_API int mapGetSiteLocalTransformationParm(HMAP hMap, HSITE hSite, LOCALTRANSFORM* transform) {
  // A nonzero type already shows that the map and its storage exist, so the body uses both without
  // a test. With type 0 the caller's structure is not written.
  return KST_TRY(0, transform && mapGetSiteLocalTransformationType(hMap, hSite) != 0, [&] {
    *transform = kst::MapOfDocument(hMap, hSite)->GetStorage()->GetLocalTransformationParm();
    return mapGetSiteLocalTransformationType(hMap, hSite);
  }());
}
KST_API int mapGetEPSGCode(HMAP hMap, HSITE hSite) {
  return KST_TRY(0, kst::MapOfDocument(hMap, hSite), kst::MapOfDocument(hMap, hSite)->Map().EPSGCode());
}
KST_API int mapSetEPSGCode(HMAP hMap, HSITE hSite, int code) {
  // The result is the code passed in, so setting 0 cannot be told from a missing map by the
  // result.
  return KST_TRY(0, kst::MapOfDocument(hMap, hSite), (kst::MapOfDocument(hMap, hSite)->Map().EPSGCode(code), code));
}

KST_API int mapGetSiteInfoPro(HMAP hMap, HSITE hSite, MAPREGISTEREX* reg, LISTREGISTER* sheetRegister,
                              SHEETNAMES* sheetNames, int sheet) {
  return KST_TRY(0, reg && kst::MapOfDocument(hMap, hSite), [&] {
    kst::TMap& map = kst::MapOfDocument(hMap, hSite)->Map();
    // Zero is kept for failure, which is why an empty sheet needs a different result below.
    if (!map.ListToRegister(reg, sheetRegister, sheetNames, sheet)) return 0;
    const kst::FVZER* zero = map.GetStorage() && sheet >= 1 && sheet <= map.Count() ? map.GetZeroHead(sheet) : nullptr;
    // A Count of 25 returns 25. A Count of 0, a sheet outside 1..Count or a missing head returns
    // -1, which still means that the registers were filled.
    return zero && zero->Count >= 1 ? int(zero->Count) : -1;
  }());
}
KST_API int mapGetSiteInfoEx(HMAP hMap, HSITE hSite, MAPREGISTEREX* reg, LISTREGISTER* sheetRegister, int sheet) {
  // Passes on the -1 for success without objects too, so a caller has to compare with 0 and not
  // test for a positive result.
  return mapGetSiteInfoPro(hMap, hSite, reg, sheetRegister, nullptr, sheet);
}
KST_API int mapGetSiteInfo(HMAP hMap, HSITE hSite, MAPREGISTER* reg, LISTREGISTER* sheetRegister) {
  return KST_TRY(0, reg, [&] {
    MAPREGISTEREX full{};
    // Sheet 1 is always the one read. A result of -1 is nonzero, so an empty sheet still counts as
    // success and becomes 1 here.
    if (!mapGetSiteInfoPro(hMap, hSite, &full, sheetRegister, nullptr, 1)) return 0;
    // The short register is filled from the leading bytes of the full one, which holds only while
    // the two structures begin with the same fields.
    std::memcpy(reg, &full, sizeof *reg);
    // The copied length belongs to the full register and is replaced by the size of the short one.
    reg->Length = sizeof *reg;
    return 1;
  }());
}
KST_API int mapSetLocalTransformation(HMAP hMap, HSITE hSite, int kind, const LOCALTRANSFORM* transform) {
  // The 1 says only that the map was found; what SetLocalTransformationParm returns is not passed
  // on.
  return KST_TRY(0, kst::MapOfDocument(hMap, hSite), (kst::MapOfDocument(hMap, hSite)->Map().SetLocalTransformationParm(kind, transform), 1));
}
KST_API int mapGetCRSIdentUn(HMAP hMap, HSITE hSite, WCHAR* buffer, int size) {
  // The size is in bytes, and 2 is the least that holds the terminating zero.
  return KST_TRY(0, buffer && size >= 2 && kst::MapOfDocument(hMap, hSite) && kst::MapOfDocument(hMap, hSite)->GetStorage(), [&] {
    char ident[1024] = {};
    if (!kst::MapOfDocument(hMap, hSite)->GetStorage()->GetCRSIdent(ident, sizeof ident)) return 0;
    const std::u16string wide = kst::AnsiToUtf16(std::string_view(ident, strnlen(ident, sizeof ident - 1)));
    // Half the byte size less one for the zero: a size of 20 leaves 9 characters and a size of 2
    // leaves none. A longer identifier is cut, and the returned count leaves out the zero.
    const size_t n = std::min(wide.size(), size_t(size) / 2 - 1);
    std::memcpy(buffer, wide.data(), n * sizeof(char16_t));
    buffer[n] = 0;
    return static_cast<int>(n);
  }());
}
KST_API int mapGetCRSIdent(HMAP hMap, HSITE hSite, char* buffer, int size) {
  return KST_TRY(0, buffer && size > 0, [&] {
    WCHAR wide[1024] = {};
    // The size goes over in bytes, as the wide function expects. Its own text buffer has 1024
    // bytes, so what it converts fits here with the zero.
    if (!mapGetCRSIdentUn(hMap, hSite, wide, sizeof wide)) return 0;
    const std::string ansi = kst::Utf16ToAnsi(std::u16string_view(wide));
    // Here one byte is one unit of the size, so a size of 10 leaves 9 bytes of text and the zero.
    const size_t n = std::min(ansi.size(), size_t(size) - 1);
    std::memcpy(buffer, ansi.data(), n);
    buffer[n] = 0;
    return static_cast<int>(n);
  }());
}
KST_API int mapSetCRSIdentUn(HMAP hMap, HSITE hSite, const WCHAR* ident) {
  return KST_TRY(0, ident && kst::MapOfDocument(hMap, hSite) && kst::MapOfDocument(hMap, hSite)->GetStorage(), [&] {
    std::string ansi = kst::Utf16ToAnsi(std::u16string_view(ident, kst::WideLength(ident, 1023)));
    // Cut after the conversion, so the limit of 63 applies to the 8-bit bytes and not to the wide
    // characters.
    if (ansi.size() > 63) ansi.resize(63);
    return kst::MapOfDocument(hMap, hSite)->GetStorage()->SetCRSIdent(ansi.c_str());
  }());
}
KST_API int mapSetCRSIdent(HMAP hMap, HSITE hSite, const char* ident) {
  // The text goes to the storage as given; the cut to 63 bytes belongs to the wide variant.
  return KST_TRY(0, ident && kst::MapOfDocument(hMap, hSite) && kst::MapOfDocument(hMap, hSite)->GetStorage(),
                 kst::MapOfDocument(hMap, hSite)->GetStorage()->SetCRSIdent(ident));
}
KST_API int mapGetDataIdent(HMAP hMap, HSITE hSite, int sheet, char* buffer, int size) {
  // The sheet number is not tested here and reaches the storage as given.
  return KST_TRY(0, buffer && size > 0 && kst::MapOfDocument(hMap, hSite) && kst::MapOfDocument(hMap, hSite)->GetStorage(),
                 kst::MapOfDocument(hMap, hSite)->GetStorage()->GetDataIdent(sheet, buffer, size));
}
KST_API int mapSetDataIdent(HMAP hMap, HSITE hSite, int sheet, const char* ident) {
  return KST_TRY(0, ident && kst::MapOfDocument(hMap, hSite) && kst::MapOfDocument(hMap, hSite)->GetStorage(),
                 kst::MapOfDocument(hMap, hSite)->GetStorage()->SetDataIdent(sheet, ident));
}
KST_API int mapGetSiteSecurityCode(HMAP hMap, HSITE hSite) {
  return KST_TRY(0, kst::MapOfDocument(hMap, hSite) && kst::MapOfDocument(hMap, hSite)->GetStorage(),
                 kst::MapOfDocument(hMap, hSite)->GetStorage()->SecurityCode());
}
KST_API int mapSetSiteSecurityCode(HMAP hMap, HSITE hSite, int code) {
  // With an argument SecurityCode sets and without one it reads. The setter's own result is
  // returned, while mapSetEPSGCode returns the code it was given.
  return KST_TRY(0, kst::MapOfDocument(hMap, hSite) && kst::MapOfDocument(hMap, hSite)->GetStorage(),
                 kst::MapOfDocument(hMap, hSite)->GetStorage()->SecurityCode(code));
}

KST_API int mapUpdateSiteInfo(HMAP hMap, HSITE hSite, const MAPREGISTEREX* reg, const LISTREGISTER* sheetRegister,
                              const SHEETNAMES* sheetNames, const WCHAR* name, int sheet, const DATUMPARAM* datum,
                              const ELLIPSOIDPARAM* ellipsoid, int transformKind, const LOCALTRANSFORM* transform,
                              int flag) {
  // Only the map register and the map are required; the other pointers are handed over as they
  // come, and the shorter variants below pass null for some of them.
  return KST_TRY(0, reg && kst::MapOfDocument(hMap, hSite),
                 kst::MapOfDocument(hMap, hSite)->Map().UpdateMapInfo(reg, sheetRegister, sheetNames,
                                                                      reinterpret_cast<const char16_t*>(name), sheet,
                                                                      datum, ellipsoid, transformKind, transform, flag));
}
KST_API int mapUpdateSiteInfoPro(HMAP hMap, HSITE hSite, const MAPREGISTEREX* reg, const LISTREGISTER* sheetRegister,
                                 const SHEETNAMES* sheetNames, const WCHAR* name, int sheet, const DATUMPARAM* datum,
                                 const ELLIPSOIDPARAM* ellipsoid, int flag) {
  // Kind 0 with a null transform stands for a call that gives no local transformation.
  return mapUpdateSiteInfo(hMap, hSite, reg, sheetRegister, sheetNames, name, sheet, datum, ellipsoid, 0, nullptr,
                           flag);
}
KST_API int mapUpdateSiteInfoEx(HMAP hMap, HSITE hSite, const MAPREGISTEREX* reg, const LISTREGISTER* sheetRegister,
                                int sheet, const DATUMPARAM* datum, const ELLIPSOIDPARAM* ellipsoid, int flag) {
  return mapUpdateSiteInfo(hMap, hSite, reg, sheetRegister, nullptr, nullptr, sheet, datum, ellipsoid, 0, nullptr,
                           flag);
}
KST_API int mapGetSiteListFrameObject(HMAP hMap, HSITE hSite, int sheet, HOBJ hObj) {
  return KST_TRY(0, kst::ObjectOf(hObj) && sheet >= 1 && kst::MapOfDocument(hMap, hSite), [&] {
    kst::TMap& map = kst::MapOfDocument(hMap, hSite)->Map();
    kst::TObjectInfo* info = kst::ObjectOf(hObj);
    if (!map.GetStorage() || sheet > map.Count()) return 0;
    // An existing frame object is read into the caller's object and ends the call; only a sheet
    // without one goes on to have a frame built.
    if (const int number = map.GetListFrameNumber(sheet, nullptr))
      return info->Object(&map, sheet, number) ? 1 : 0;
    // Only maps in sheet units of the types with sheet frames get one built.
    MAPREGISTEREX reg{};
    // The register is fetched for its MapType alone, which the next test needs.
    if (!map.ListToRegister(&reg, nullptr, nullptr, sheet) || map.GetStorage()->IsRealPlace() > 0) return 0;
    if (reg.MapType != 1 && reg.MapType != 14 && reg.MapType != 21) return 0;
    kst::TMapRsc* rsc = map.GetResource();
    // The object code of the frame comes from the map's classifier, so without a classifier no
    // frame can be built.
    if (!rsc || !kst::TMapFrame().CreateFrameMap(&map, sheet, rsc->GetFrameCodeEx(), info)) return 0;
    // A built frame is committed only if IsHead holds, and the result is then that of Commit; an
    // existing frame returns earlier without a commit.
    return info->IsHead() ? info->Commit(1) : 0;
  }());
}
KST_API int mapSetSiteBorder(HMAP hMap, HSITE hSite, const DOUBLEPOINT* points, int kind) {
  return KST_TRY(0, kst::MapOfDocument(hMap, hSite), [&] {
    kst::TMap& map = kst::MapOfDocument(hMap, hSite)->Map();
    // With null points, or with a storage whose IsRealPlace is not positive, the border stays as
    // it is, but the region is still set and 1 returned.
    if (points && (!map.GetStorage() || map.GetStorage()->IsRealPlace() > 0)) {
      // The caller's points are copied, so the transformation works on locals. Each corner goes
      // from the given kind to 3, the number Border uses for plane metres.
      DOUBLEPOINT corners[2] = {points[0], points[1]}, plane[2] = {};
      mapTransformPoints(hMap, &corners[0], kind, &plane[0], 3, 1);
      mapTransformPoints(hMap, &corners[1], kind, &plane[1], 3, 1);
      map.UpdateListBorder(1, &plane[0], &plane[1]);
    }
    // Comes after the border update so that it works from the new border. The document is known to
    // exist here, since its map was found.
    Doc(hMap)->SetRegion();
    return 1;
  }());
}
KST_API int mapGetSiteDateAndTime(HMAP hMap, HSITE hSite, int sheet, int* date, int* time) {
  return KST_TRY(0, kst::MapOfDocument(hMap, hSite), [&] {
    kst::TMap& map = kst::MapOfDocument(hMap, hSite)->Map();
    // A missing storage and a sheet outside 1..Count both end as a null descriptor, so one test
    // below covers them.
    const kst::SHEETDESC* desc = map.GetStorage() && sheet >= 1 && sheet <= map.Count() ? map.GetListDesc(sheet) : nullptr;
    if (!desc) return 0;
    // The sheet register keeps the change date and time at bytes 516 and 520.
    const auto* reg = reinterpret_cast<const unsigned char*>(&desc->Register);
    int32_t d = 0, t = 0;
    // Copied byte by byte because the fields are reached through a byte pointer, which may not be
    // read as an integer directly.
    std::memcpy(&d, reg + 516, 4);
    std::memcpy(&t, reg + 520, 4);
    // Either pointer may be null when the caller wants only one of the two values.
    if (date) *date = d;
    if (time) *time = t;
    return 1;
  }());
}

}  // extern "C"
