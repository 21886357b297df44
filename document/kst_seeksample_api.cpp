// The exported functions of kstmap/seeksample.h: the document's total
// search, samples, areas, freezing and nearest objects and points.
#include <algorithm>
#include <cmath>
#include <string>

#include "document/kst_doclist.h"
#include "document/kst_docsearch.h"
#include "document/kst_docview.h"
#include "document/kst_docwalk.h"
#include "document/kst_reliefstep.h"
#include "kstmap/objects.h"
#include "kstmap/objmetric.h"
#include "kstmap/seeksample.h"
#include "kstmap/siteinfo.h"
#include "objects/kst_objhandles.h"
#include "objects/kst_objinfo.h"
#include "platform/kst_guard.h"
#include "platform/kst_text.h"
#include "select/kst_map_contexts.h"
#include "select/kst_mapselect.h"
#include "select/kst_msl.h"
#include "select/kst_sample_walk.h"
#include "select/kst_select_area.h"

using kst::Doc;
using kst::ObjectOf;
using kst::TDocMap;
using kst::TKestrum;
using kst::TMapSelect;
using kst::TObjectInfo;

namespace {

// Turns a handle into the context's address by a plain cast. Nothing is checked here, so only
// handles that were made from a TMapSelect may be passed in.
TMapSelect* Select(HSELECT h) { return reinterpret_cast<TMapSelect*>(h); }
// Dereferences at once. The handle must have been tested for zero first, which the exported
// functions do in the condition argument of KST_TRY.
TMapSelect& S(HSELECT h) { return *Select(h); }
// Valid only after Has has accepted the same handle, because the result of ObjectOf is
// dereferenced unseen.
TObjectInfo& O(HOBJ h) { return *ObjectOf(h); }
// Tests two things: the handle is not zero, and ObjectOf finds an object behind it. The order
// matters, as ObjectOf is not called for a zero handle.
bool Has(HOBJ h) { return h && ObjectOf(h); }
// Null when the document has no map for this site, so callers must test the result before using
// it.
kst::TMap* TMapOf(HMAP hMap, HSITE hSite) {
  TDocMap* map = kst::MapOfDocument(hMap, hSite);
  return map ? &map->Map() : nullptr;
}

// 8-bit names of the host in the ANSI code page, cut as the interface does.
std::string Ansi(const WCHAR* text, size_t max) {
  // The limit counts UTF-16 units before the conversion, not bytes of the result. Null text
  // becomes an empty string, so callers that must refuse null test the name themselves.
  return text ? kst::Utf16ToAnsi(std::u16string_view(text, kst::WideLength(text, max))) : std::string();
}
// Works in the other order than Ansi: the whole text is converted first and cut afterwards, so
// here too the limit counts UTF-16 units. Null gives an empty string.
std::u16string Wide(const char* text, size_t max) {
  return text ? kst::CutText(kst::AnsiToUtf16(text), max) : std::u16string();
}

// Resets the seek context of every map that has one. With access 0 each is then narrowed to local
// 1 alone; any other value leaves it as SelectAll made it. The result is 1 even if no map had a
// context.
int SetTotalSeekAccess(TKestrum& doc, int access) {
  // Map numbers run from 0 to GetSiteCount() inclusive: with a count of 2 the maps 0, 1 and 2 are
  // visited. A loop with < would lose the last one.
  for (int n = 0; n <= doc.GetSiteCount(); ++n) {
    TMapSelect* seek = doc.GetSeekSelect(n);
    if (!seek) continue;
    // Runs for both kinds of access, so conditions set earlier in the context are dropped either
    // way.
    seek->SelectAll();
    if (access == 0) {
      // Clearing has to come before setting, otherwise the flag of local 1 would be wiped again.
      kst::mslClearAllLocals(seek);
      kst::mslSetLocalFlag(seek, 1);
    }
  }
  return 1;
}

// Gives 1 only if the object's map belongs to the document, the seek rule admits that map, and the
// map's seek context accepts the object. With rule 2, an object of map 1 yields 0 without its
// context being asked.
int TotalTestObject(TKestrum& doc, TObjectInfo& object) {
  const int number = kst::MapNumberOf(doc, object.Map());
  // A negative number means the map was not found in this document; it must not go on as an index
  // to GetSeekSelect.
  if (number < 0) return 0;
  const int rule = doc.GetTotalSeekMapRule();
  // A rule of -1 admits all maps; another value admits just the map with that number.
  if (rule != -1 && rule != number) return 0;
  TMapSelect* seek = doc.GetSeekSelect(number);
  return seek && seek->CheckObject(object) ? 1 : 0;
}

// Inverts the sample only when the requested value differs from the stored flag, so repeating a
// call does no harm. From flag 0, value 1 inverts once, a second 1 changes nothing, and 0 inverts
// back.
int SetInversion(TMapSelect& select, int value) {
  // The comparison needs the old flag, so it stands before the line that stores the new one.
  if (value != select.InversionFlag()) select.InvertSample();
  select.InversionFlag(value);
  return value;
}

// Narrows the context by the real context of the map. If the map or its real context is absent,
// the result is 0 and the passed context stays as it was.
int AndUsedSelect(TMapSelect& select, HMAP hMap, HSITE hSite) {
  kst::TMap* map = TMapOf(hMap, hSite);
  if (!map) return 0;
  // Done before the real context is fetched, so that the intersection uses its state after the
  // adjustment.
  map->AdjustRealSelect(1);
  TMapSelect* real = kst::GetMapRealSelect(map);
  return real ? select.SelectAndSelect(real) : 0;
}

// The view argument picks which of the map's two contexts is asked. A result of 0 covers three
// cases: no map, no context, or a context without a sample.
int CheckSample(HMAP hMap, HSITE hSite, bool view) {
  TDocMap* map = kst::MapOfDocument(hMap, hSite);
  if (!map) return 0;
  TMapSelect* select = view ? map->ViewSelect() : map->SeekSelect();
  return select && select->IsSample() ? 1 : 0;
}

// Finds a map by its name, ignoring case. If several maps share a name, the lowest number wins.
// Null, empty and unknown names all give -1, so the caller cannot tell them apart.
int MapNumberByName(TKestrum& doc, const WCHAR* name) {
  if (!name || !*name) return -1;
  for (int n = 0; n <= doc.GetSiteCount(); ++n) {
    // A number within the range may still have no map; such numbers are skipped.
    TDocMap* map = doc.GetMap(n);
    if (map && kst::EqualNoCase(std::u16string_view(map->Map().GetMapName()), std::u16string_view(name))) return n;
  }
  return -1;
}

// Clears the area in each seek context, from the last map down to map 0. Maps without a context
// are passed over, and the result is 1 even when there was nothing to clear.
int UnselectArea(TKestrum& doc) {
  for (int n = doc.GetSiteCount(); n >= 0; --n)
    if (TMapSelect* seek = doc.GetSeekSelect(n)) kst::AreaClear(*seek);
  return 1;
}

// Common path of mapSelectSeekArea and of the frame variant below: checks the object, picks the
// second context and leaves the work to AreaSet, whose result is returned.
int SeekArea(TMapSelect& select, TObjectInfo& object, double distance, int filter, int mode, int visible, int build) {
  // Refused before AreaSet is called, so an unsuitable object leaves the area already in the
  // context untouched.
  if (!object.Metric().GetExclusiveSubject(0)) return 0;
  // A view context is handed over only if visible is set and the context is bound to a map;
  // otherwise AreaSet gets null.
  TMapSelect* second = visible && select.GetMap() ? kst::GetMapViewSelect(select.GetMap()) : nullptr;
  return kst::AreaSet(select, distance, object, filter, mode, build, second, 0);
}

// Builds an object from the frame and sends it through SeekArea, so a frame obeys the same rules
// as any other area object. The object is local and ends with this call.
int SeekAreaFrame(TMapSelect& select, const DFRAME& frame, double distance, int filter, int mode, int visible,
                  int build) {
  TObjectInfo area;
  // If no object can be made from the frame, the context keeps its present area.
  if (!kst::FrameArea(area, select.GetMap(), frame)) return 0;
  return SeekArea(select, area, distance, filter, mode, visible, build);
}

// The point at the distance (metres over the relief; negative: backward
// toward point 1) along the subobject from the start point. A temporary
// line collects the points walked and is measured over the relief; the
// side where the distance is reached is walked in relief steps.
int PointByDistanceWithHeight(HMAP hMap, TObjectInfo& object, int start, double distance, DOUBLEPOINT* out,
                              int subject) {
  // Points are numbered from 1, so a start of 0 or below is taken as the first point.
  start = std::max(start, 1);
  if (distance == 0) {
    if (!object.GetPlanePoint(*out, start, subject)) return 0;
    // A negative result means the place found is exactly that point: -5 is point 5, while 5 is a
    // place on the side from point 5 to point 6. As numbers begin at 1, 0 is free to mean failure.
    return -start;
  }
  TKestrum& doc = *Doc(hMap);
  // If none of these four counts is positive there is no relief to measure over, and the object's
  // own search along the line answers without a temporary line.
  if (doc.GetMtrCount() <= 0 && doc.GetMtlCount() <= 0 && doc.GetTinCount() <= 0 && doc.GetMtdCount() <= 0)
    return object.SeekVirtualPointByDistance(start, distance, out, subject);
  const int count = object.PointCount(subject);
  DOUBLEPOINT previous{};
  if (start > count || !object.GetPlanePoint(previous, start, subject)) return 0;
  // Double points: plane metres of millions keep their millimetres.
  HOBJ walk = mapCreateObject(hMap, 1, 0x7FFC7FFC, 0);
  if (!walk) return 0;
  // Frees the temporary line on every way out below, including the early returns inside the loop.
  struct Release {
    HOBJ object;
    ~Release() { mapFreeObject(object); }
  } release{walk};
  const double step = kst::relief::WalkStep(doc);
  // The sign of the distance is split off into the direction: -30 becomes a goal of 30 walked with
  // falling point numbers.
  const double goal = std::fabs(distance);
  const int way = distance < 0 ? -1 : 1;
  // The start point goes in first, so the first measurement already covers one whole side.
  mapAppendPointPlane(walk, previous.X, previous.Y, 0);
  // Number of points now in the temporary line, and so the number of its last point. It must
  // change with every append and delete.
  int walked = 1;
  // Relief length from the start up to the point in previous. The two are updated together; the
  // remainder on the last side is computed from both.
  double measured = 0;
  // Starts at the neighbour of the start point. Going forward from the last point, or backward
  // from point 1, the loop does not run and the result is 0.
  for (int i = start + way; i >= 1 && i <= count; i += way) {
    DOUBLEPOINT point{};
    if (!object.GetPlanePoint(point, i, subject)) return 0;
    mapAppendPointPlane(walk, point.X, point.Y, 0);
    ++walked;
    // Measures the whole line walked so far, not just the newest side, so it compares directly
    // with the goal.
    const double length = mapLengthWithHeight(hMap, walk);
    // Within a millimetre the place counts as the point itself and the negative form is returned.
    if (std::fabs(length - goal) < 0.001) {
      *out = point;
      return -i;
    }
    // With a goal of 25 and lengths of 10, 22 and 31, the first two sides pass here and the third
    // is cut, with measured at 22.
    if (length < goal) {
      measured = length;
      previous = point;
      continue;
    }
    // The distance is reached on this side: from its first point in relief
    // steps while at least a step is left, the rest taken in the plane.
    mapDeletePointPlane(walk, walked--, 0);
    // The X difference is the first argument, so the sine belongs to X and the cosine to Y. A side
    // of 3 by 4 gives dx 0.6 and dy 0.8.
    const double angle = std::atan2(point.X - previous.X, point.Y - previous.Y);
    const double dx = std::sin(angle), dy = std::cos(angle);
    // This is the plane length and limits along, whereas rest is a length over the relief.
    const double side = std::hypot(point.X - previous.X, point.Y - previous.Y);
    double along = 0, rest = goal - measured;
    // The end of the side is never reached here: with a side of 10 and a step of 4, along stops at
    // 8, since 12 is beyond it.
    while (rest >= step && along + step < side) {
      along += step;
      mapAppendPointPlane(walk, previous.X + along * dx, previous.Y + along * dy, 0);
      ++walked;
      const double now = mapLengthWithHeight(hMap, walk);
      // Takes off what the step gained over the relief, which on a slope is more than the step
      // itself: a plane step of 4 that lengthens the line from 22 to 26.5 reduces rest by 4.5.
      rest -= now - measured;
      measured = now;
    }
    // A steep last step can leave rest below zero, and the sum then moves the place back: 8 and
    // -0.5 give 7.5. The clamp keeps it on the side, so 8 and 3 on a side of 10 give 10.
    along = std::clamp(along + rest, 0.0, side);
    out->X = previous.X + along * dx;
    out->Y = previous.Y + along * dy;
    // Names the side by its lower point number in both directions: between points 3 and 4 the
    // result is 3, whether i is 4 going forward or 3 going backward.
    return way > 0 ? i - 1 : i;
  }
  // The subobject ended before the distance was reached; nothing has been written to the output
  // point.
  return 0;
}

}  // namespace

extern "C" {

// ---- total search ----
KST_API int mapGetTotalSeekMapRule(HMAP hMap) { return KST_TRY(0, Doc(hMap), Doc(hMap)->GetTotalSeekMapRule()); }
KST_API int mapIsTotalSeekMapRule(HMAP hMap, int number) {
  return KST_TRY(0, Doc(hMap), Doc(hMap)->IsTotalSeekMap(number));
}
// Returns the rule read back from the document after setting it, so the caller sees what is really
// in force.
KST_API int mapSetTotalSeekMapRule(HMAP hMap, int rule) {
  return KST_TRY(0, Doc(hMap), (Doc(hMap)->SetTotalSeekMapRule(rule), Doc(hMap)->GetTotalSeekMapRule()));
}
// Returns the argument itself, unlike mapSetTotalSeekMapRule; use the getter to learn what the
// document holds.
KST_API int mapSetTotalSeekViewRule(HMAP hMap, int rule) {
  return KST_TRY(0, Doc(hMap), (Doc(hMap)->SetTotalSeekViewRule(rule), rule));
}
KST_API int mapGetTotalSeekViewRule(HMAP hMap) { return KST_TRY(0, Doc(hMap), Doc(hMap)->GetTotalSeekViewRule()); }
KST_API int mapSetTotalSelectFlag(HMAP hMap, int flag) {
  return KST_TRY(0, Doc(hMap), (Doc(hMap)->SetTotalSelectFlag(flag), flag));
}
KST_API int mapGetTotalSelectFlag(HMAP hMap) { return KST_TRY(0, Doc(hMap), Doc(hMap)->GetTotalSelectFlag()); }
KST_API int mapSetTotalSeekAccess(HMAP hMap, int access) {
  return KST_TRY(0, Doc(hMap), SetTotalSeekAccess(*Doc(hMap), access));
}
KST_API int mapTotalSeekObjectCount(HMAP hMap) { return KST_TRY(0, Doc(hMap), Doc(hMap)->TotalSeekObjectCount()); }
KST_API int mapTotalSeekObject(HMAP hMap, HOBJ hObj, int flags) {
  return KST_TRY(0, Doc(hMap) && Has(hObj), Doc(hMap)->TotalSeekObject(O(hObj), flags, 0) ? 1 : 0);
}
KST_API int mapTotalSeekObjectEx(HMAP hMap, HOBJ hObj, int flags, int number, int sheet, int object) {
  return KST_TRY(0, Doc(hMap) && Has(hObj),
                 Doc(hMap)->TotalSeekObject(O(hObj), flags, number, sheet, object) ? 1 : 0);
}
KST_API int mapTotalTestObject(HMAP hMap, HOBJ hObj) {
  return KST_TRY(0, Doc(hMap) && Has(hObj), TotalTestObject(*Doc(hMap), O(hObj)));
}
KST_API int mapGetTotalSeekBorder(HMAP hMap, DFRAME* frame) {
  return KST_TRY(0, Doc(hMap) && frame, Doc(hMap)->GetTotalSeekBorder(*frame));
}
// The select argument decides the source: with a context the border comes from GetSeekBorder and
// sheet plays no part; without one it is the site's border, for which sheet is passed on.
KST_API int mapGetSiteSeekBorder(HMAP hMap, HSITE hSite, int sheet, HSELECT select, DFRAME* frame, int kind) {
  return KST_TRY(0, Doc(hMap) && frame,
                 select ? Doc(hMap)->GetSeekBorder(Select(select), *frame, TMapOf(hMap, hSite), 0, kind)
                        : mapGetSiteBorderEx(hMap, hSite, sheet, frame, kind));
}
KST_API int mapTotalPaintSelect95(HMAP hMap, HDC hdc, RECT* rect, COLORREF colour) {
  return KST_TRY(0, Doc(hMap) && rect, Doc(hMap)->TotalPaintSelect95(hdc, *rect, colour));
}
KST_API int mapTotalViewSelect(HMAP hMap, HWND window, DOUBLEPOINT* point, COLORREF colour, int kind) {
  return KST_TRY(0, Doc(hMap) && point, kst::TotalViewSelect(*Doc(hMap), window, point, colour, kind));
}

// ---- contexts and samples ----
KST_API int mapIsSelectActive(HSELECT select) { return KST_TRY(0, select, S(select).IsSelectActive()); }
KST_API int mapGetDrawObjectsFlag(HSELECT select) { return KST_TRY(0, select, S(select).DrawObjectSelect()); }
KST_API int mapSetDrawObjectsFlag(HSELECT select, int value) {
  return KST_TRY(0, select, S(select).SetDrawObjectsFlag(value));
}
KST_API int mapGetAreaSelectFlag(HSELECT select) { return KST_TRY(0, select, S(select).AreaSelect()); }
KST_API int mapIsSample(HSELECT select) { return KST_TRY(0, select, S(select).IsSample() ? 1 : 0); }
KST_API int mapGetSampleCount(HSELECT sample, int sheet) {
  return KST_TRY(0, sample, S(sample).GetSamplesCount(sheet));
}
// Keys pass through this interface as int. One above 0x7FFFFFFF comes out negative, and the casts
// to uint32_t in the functions that take a key restore it.
KST_API int mapGetSampleByNumber(HSELECT sample, int sheet, int position) {
  return KST_TRY(0, sample, int(kst::SampleKey(S(sample), sheet, position)));
}
// Returns the value in force before the call, hence the read ahead of the write.
KST_API int mapSetSampleComplex(HSELECT select, int value) {
  return KST_TRY(0, select, [&] {
    const int previous = S(select).SampleComplex();
    S(select).SampleComplex(value);
    return previous;
  }());
}
KST_API int mapSetSampleAllObjects(HSELECT sample, int sheet) {
  return KST_TRY(0, sample, kst::SetSampleAllObjects(S(sample), sheet));
}
KST_API int mapSelectSampleByObject(HSELECT select, int code) {
  return KST_TRY(0, select, S(select).SetSampleByObject(code, 0));
}
KST_API int mapUnselectSampleByObject(HSELECT select, int code) {
  return KST_TRY(0, select, S(select).SetSampleByObject(code, 1));
}
KST_API int mapInvertSample(HSELECT select) { return KST_TRY(0, select, S(select).InvertSample()); }
KST_API int mapSetInversionSelect(HSELECT select, int value) {
  return KST_TRY(0, select, SetInversion(S(select), value));
}
KST_API int mapGetInversionSelect(HSELECT select) { return KST_TRY(0, select, S(select).InversionFlag()); }
KST_API int mapSelectAndSelect(HSELECT select, HSELECT other) {
  return KST_TRY(0, select && other, S(select).SelectAndSelect(Select(other)));
}
KST_API int mapSelectOrSelect(HSELECT select, HSELECT other) {
  return KST_TRY(0, select && other, S(select).SelectOrSelect(Select(other)));
}
KST_API int mapSelectAndUsedSelect(HSELECT select, HMAP hMap, HSITE hSite) {
  return KST_TRY(0, select, AndUsedSelect(S(select), hMap, hSite));
}
KST_API int mapSelectSample(HSELECT sample, const char* name, int key) {
  return KST_TRY(0, sample && name, kst::SelectSampleByName(S(sample), name, uint32_t(key)));
}
KST_API int mapSelectSampleUn(HSELECT sample, const WCHAR* name, int key) {
  return KST_TRY(0, sample && name, kst::SelectSampleByName(S(sample), Ansi(name, 1023).c_str(), uint32_t(key)));
}
KST_API int mapSelectSampleByList(HSELECT sample, int sheet, int key) {
  return KST_TRY(0, sample, kst::SelectSampleByList(S(sample), sheet, uint32_t(key)));
}
// Zero for sheet or number is refused here. Note that AppendSample takes the number first and the
// sheet second.
KST_API int mapSelectSampleByNumber(HSELECT sample, int sheet, int number) {
  return KST_TRY(0, sample && sheet && number, S(sample).AppendSample(number, sheet));
}
KST_API int mapUnselectSampleUn(HSELECT sample, const WCHAR* name, int key) {
  return KST_TRY(0, sample && name, kst::UnselectSampleByName(S(sample), Ansi(name, 1024).c_str(), uint32_t(key)));
}
// Widens the name and goes through the UTF-16 function, so both variants share one path to the
// sample.
KST_API int mapUnselectSample(HSELECT sample, const char* name, int key) {
  return KST_TRY(0, sample && name, mapUnselectSampleUn(sample, Wide(name, 1024).c_str(), key));
}
KST_API int mapUnselectSampleByList(HSELECT sample, int sheet, int key) {
  return KST_TRY(0, sample, kst::UnselectSampleByList(S(sample), sheet, uint32_t(key)));
}
KST_API int mapUnselectSampleByNumber(HSELECT sample, int sheet, int number) {
  return KST_TRY(0, sample, S(sample).DeleteSample(number, sheet));
}
KST_API int mapClearSample(HSELECT sample) {
  // The counts follow the cleared sample.
  return KST_TRY(0, sample, (S(sample).ClearSample(), S(sample).IsChanged(1), 1));
}
KST_API int mapSelectViewSample(HMAP hMap, const char* name, int key) {
  return KST_TRY(0, Doc(hMap) && name && key, kst::kstSelectViewSample(Doc(hMap), name, key));
}
KST_API int mapSelectViewSampleUn(HMAP hMap, const WCHAR* name, int key) {
  return KST_TRY(0, Doc(hMap) && name && key, kst::kstSelectViewSample(Doc(hMap), Ansi(name, 1023).c_str(), key));
}
KST_API int mapSelectSeekSample(HMAP hMap, const char* name, int key) {
  return KST_TRY(0, Doc(hMap) && key, kst::kstSelectSeekSample(Doc(hMap), name, key));
}
KST_API int mapSelectSeekSampleUn(HMAP hMap, const WCHAR* name, int key) {
  return KST_TRY(0, Doc(hMap) && key && name, kst::kstSelectSeekSample(Doc(hMap), Ansi(name, 1023).c_str(), key));
}
KST_API int mapSetTotalSeekSample(HMAP hMap, const char* name, int key) {
  return KST_TRY(0, true, kst::kstSelectSeekSample(Doc(hMap), name, key));
}
KST_API int mapSetTotalSeekSampleUn(HMAP hMap, const WCHAR* name, int key) {
  return KST_TRY(0, name, kst::kstSelectSeekSample(Doc(hMap), Ansi(name, 1023).c_str(), key));
}
KST_API int mapCheckViewSample(HMAP hMap, HSITE hSite) { return KST_TRY(0, Doc(hMap), CheckSample(hMap, hSite, true)); }
KST_API int mapCheckSeekSample(HMAP hMap, HSITE hSite) {
  return KST_TRY(0, Doc(hMap), CheckSample(hMap, hSite, false));
}

// ---- areas ----
KST_API int mapSelectAreaUn(HMAP hMap, HOBJ hObj, double distance, int filter, int mode, int visible,
                            const WCHAR* name, int build) {
  // The name is reduced to a map number before the search; a null, empty or unknown name arrives
  // in SetSeekArea as -1.
  return KST_TRY(0, Doc(hMap) && Has(hObj),
                 Doc(hMap)->SetSeekArea(O(hObj), distance, filter, mode, visible, build,
                                        MapNumberByName(*Doc(hMap), name), 0));
}
KST_API int mapSelectArea(HMAP hMap, HOBJ hObj, double distance, int filter, int mode, int visible, const char* name,
                          int build) {
  // Null is refused here, since Wide would turn it into an empty name that mapSelectAreaUn
  // accepts.
  return KST_TRY(0, name, mapSelectAreaUn(hMap, hObj, distance, filter, mode, visible, Wide(name, 1024).c_str(), build));
}
KST_API int mapSelectAreaEx(HMAP hMap, HOBJ hObj, double distance, int filter, int mode, int visible, int build,
                            int number) {
  return KST_TRY(0, Doc(hMap) && Has(hObj),
                 Doc(hMap)->SetSeekArea(O(hObj), distance, filter, mode, visible, build, number, 0));
}
KST_API int mapSelectAreaPro(HMAP hMap, HOBJ hObj, double distance, int filter, int mode, int visible, int build,
                             int number, int subject) {
  return KST_TRY(0, Doc(hMap) && Has(hObj),
                 Doc(hMap)->SetSeekArea(O(hObj), distance, filter, mode, visible, build, number, subject));
}
KST_API int mapUnselectArea(HMAP hMap) { return KST_TRY(0, Doc(hMap), UnselectArea(*Doc(hMap))); }
// Sets the area in the one given context, whereas the mapSelectArea functions above go through the
// document.
KST_API int mapSelectSeekArea(HSELECT select, HOBJ hObj, double distance, int filter, int mode, int visible,
                              int build) {
  return KST_TRY(0, select && Has(hObj), SeekArea(S(select), O(hObj), distance, filter, mode, visible, build));
}
KST_API int mapSelectSeekAreaFrame(HSELECT select, const DFRAME* frame, double distance, int filter, int mode,
                                   int visible, int build) {
  return KST_TRY(0, select && frame, SeekAreaFrame(S(select), *frame, distance, filter, mode, visible, build));
}
KST_API int mapUnselectSeekArea(HSELECT select) { return KST_TRY(0, select, (kst::AreaClear(S(select)), 1)); }

// ---- freezing ----
KST_API int mapFreezeMapContents(HMAP hMap) { return KST_TRY(0, Doc(hMap), kst::kstFreezeMapContents(Doc(hMap))); }
KST_API int mapDefreezeMapContents(HMAP hMap) {
  return KST_TRY(0, Doc(hMap), kst::kstDefreezeMapContents(Doc(hMap)));
}

// ---- nearest objects and points ----
KST_API int mapSeekSelectNearestObject(HMAP hMap, HOBJ hObj, DOUBLEPOINT* point, DOUBLEPOINT* nearest,
                                       HSELECT select, int flags) {
  return KST_TRY(0, Doc(hMap) && Has(hObj) && point,
                 Doc(hMap)->SeekNearestObject(&O(hObj), point, nearest, Select(select), flags));
}
// Passes -1 as the subject; mapSeekNearVirtualPointSubject makes the same call with the caller's
// own value.
KST_API int mapSeekNearVirtualPoint(HMAP, HOBJ hObj, DOUBLEPOINT* point, DOUBLEPOINT* out) {
  return KST_TRY(0, Has(hObj) && point && out, O(hObj).SeekNearVirtualPoint(point->X, point->Y, out, -1));
}
KST_API int mapSeekNearVirtualPointSubject(HMAP, HOBJ hObj, int subject, DOUBLEPOINT* point, DOUBLEPOINT* out) {
  return KST_TRY(0, Has(hObj) && point, O(hObj).SeekNearVirtualPoint(point->X, point->Y, out, subject));
}
KST_API int mapSeekNearPoint(HOBJ hObj, DOUBLEPOINT* point, int subject) {
  return KST_TRY(0, Has(hObj) && point, O(hObj).SeekNearPoint(point->X, point->Y, subject));
}
// A start of 0 is an error here, while mapSeekVirtualPointByDistanceWithHeight takes it as point
// 1.
KST_API int mapSeekVirtualPointByDistance(HOBJ hObj, int start, double distance, DOUBLEPOINT* out, int subject) {
  return KST_TRY(0, Has(hObj) && out && start, O(hObj).SeekVirtualPointByDistance(start, distance, out, subject));
}
KST_API int mapSeekVirtualPointByDistanceInMap(HOBJ hObj, int start, double distance, DOUBLEPOINT* out,
                                               int subject) {
  return KST_TRY(0, Has(hObj) && out && start,
                 O(hObj).SeekVirtualPointByDistanceInMap(start, distance, out, subject));
}
KST_API int mapSeekVirtualPointByDistanceWithHeight(HMAP hMap, HOBJ hObj, int start, double distance,
                                                    DOUBLEPOINT* out, int subject) {
  return KST_TRY(0, Doc(hMap) && Has(hObj) && out, PointByDistanceWithHeight(hMap, O(hObj), start, distance, out, subject));
}
KST_API int mapSeekPointObjectByDistance(HMAP hMap, HSITE hSite, HOBJ hObj, DOUBLEPOINT* point, double distance,
                                         int code) {
  // The map is looked up twice, once for the condition and once for the call.
  return KST_TRY(0, Has(hObj) && point && TMapOf(hMap, hSite),
                 TMapOf(hMap, hSite)->SeekPointObjectByDistance(&O(hObj), point, distance, code, nullptr, 0));
}
KST_API int mapSeekPointObjectByDistanceAndName(HMAP hMap, HSITE hSite, HOBJ hObj, HOBJ found, double distance,
                                                int code, const WCHAR* text, int flag) {
  // Both handles must already hold objects, found included.
  return KST_TRY(0, Has(hObj) && Has(found) && TMapOf(hMap, hSite),
                 TMapOf(hMap, hSite)->SeekPointObjectByDistanceAndName(&O(hObj), &O(found), distance, code, text,
                                                                        flag));
}

}  // extern "C"
