// Document-wide search: the total-seek rules, searches from a handle, by
// key, by sheet name and by place, counts, frames of found objects,
// samples and the freezing of map contents.
#include "document/kst_docsearch.h"

#include <algorithm>
#include <string_view>

#include "document/kst_doccoords.h"
#include "document/kst_docwalk.h"
#include "objects/kst_objinfo.h"
#include "platform/kst_text.h"
#include "select/kst_mapselect.h"
#include "select/kst_msl.h"
#include "select/kst_select_area.h"

namespace kst {
namespace {

// Cuts spaces only, not tabs or other white space. The result is a view into the caller's text, so
// it must not outlive that text.
std::string_view CutBlanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// A sheet without a name gives an empty view rather than a null pointer. The view borrows the
// string returned by the map.
std::string_view Nomenclature(TMap& map, int sheet) {
  const char* name = map.GetListName(sheet);
  return name ? std::string_view(name) : std::string_view();
}

// The nomenclature begins with the name (its trailing blanks cut, without
// case) and has only blanks after it.
bool SheetNamed(TMap& map, int sheet, std::string_view name) {
  std::string_view own = Nomenclature(map, sheet);
  // The prefix test has to come first: substr throws when the wanted name is longer than the
  // sheet's own. With "N-37" wanted, "n-37  " matches and "N-37-A" does not.
  return StartsWithNoCase(own, name) && CutBlanks(own.substr(name.size())).empty();
}

// Turns the result of a search into the answer of the public methods. When nothing was found the
// handle is left as it was, and a hit that cannot be loaded also gives null.
TObjectInfo* Load(TObjectInfo& info, MAPOBJDESC& desc, int found) {
  return found && info.Object(&desc) ? &info : nullptr;
}

// The descriptor of a continued search: the handle's stored object; else,
// when the handle is on the selection's map and that is allowed, its map,
// sheet and number; else a next search becomes a first one and a previous
// one a last one.
MAPOBJDESC Descriptor(TObjectInfo& info, TMapSelect* select, int& flags, bool fromHandle) {
  // A new object not yet stored (number 0) holds no object of the map.
  if (info.IsHead() && info.ObjectNumber() > 0) return MAPOBJDESC{info.Map(), info.ListNumber(), info.ObjectNumber()};
  // Without a selection this case is not taken, even when fromHandle allows it.
  if (fromHandle && info.Map() && select && info.Map() == select->GetMap())
    return MAPOBJDESC{info.Map(), info.ListNumber(), info.ObjectNumber()};
  // The flags belong to the caller and must be the ones it then searches with: 0x24 becomes 0x20,
  // and 0x28 becomes 0x22. 0x4 is tested first, so it wins when both bits are set.
  if (flags & 0x4)
    flags &= ~0x4;
  else if (flags & 0x8)
    flags = (flags & ~0x8) | 0x2;
  return MAPOBJDESC{nullptr, 0, 0};
}

// With 0x20 the search keeps to one map; a descriptor on another map
// starts afresh there.
void KeepToMap(MAPOBJDESC& desc, TMap* map) {
  // The flags stay as they are. Sheet 0 is enough, because the walk takes a descriptor as its
  // starting point only when its sheet is above 0; a next search then begins at the first sheet
  // and a previous one at the last.
  if (desc.Map != map) desc = MAPOBJDESC{map, 0, 0};
}

// The first frame is copied whole. Merging it into the zeroed total would pull the origin in: a
// frame from 100 to 200 would come out as 0 to 200.
void Widen(DFRAME& frame, const DFRAME& part, bool& any) {
  if (!any) {
    frame = part;
    any = true;
    return;
  }
  frame.X1 = std::min(frame.X1, part.X1);
  frame.Y1 = std::min(frame.Y1, part.Y1);
  frame.X2 = std::max(frame.X2, part.X2);
  frame.Y2 = std::max(frame.Y2, part.Y2);
}

}  // namespace

// ---- rules ----

void TKestrum::SetTotalSeekMapRule(int rule) {
  // Keeps the rule in the range -2 to the number of sites: -2 searches nothing, -1 searches every
  // map, and 0 or more names one map. With 3 sites, 3 is kept, 4 becomes 0 and -7 becomes -2.
  if (rule < -2)
    rule = -2;
  else if (rule > GetSiteCount())
    rule = 0;
  totalSeekMapRule = rule;
}

int TKestrum::GetTotalSeekMapRule() {
  if (totalSeekMapRule < 0) return totalSeekMapRule;
  // A stored number whose map is no longer there is reported as -2, but the field keeps it.
  // GetTotalSeekMap instead resets such a rule to 0.
  return GetMap(totalSeekMapRule) ? totalSeekMapRule : -2;
}

void TKestrum::SetTotalSeekMap(TMap* map) {
  if (!map) {
    totalSeekMapRule = -1;
    return;
  }
  // A map that does not belong to the document has a negative number and so selects map 0.
  totalSeekMapRule = std::max(0, MapNumberOf(*this, map));
}

TMap* TKestrum::GetTotalSeekMap() {
  if (totalSeekMapRule < 0) return nullptr;
  TDocMap* map = GetMap(totalSeekMapRule);
  if (!map) {
    // This getter changes state: a rule naming a map that is gone is replaced by 0, and later
    // searches follow the new rule.
    totalSeekMapRule = 0;
    map = GetMap(0);
  }
  return &map->Map();
}

int TKestrum::GetSelectedSeekViewRule() {
  // The main map answers for the document; site 1 stands in when the main map is not open, and -1
  // means there was neither.
  TDocMap* map = mainMap.IsOpen() ? &mainMap : GetMap(1);
  return map ? mslVisibleSeekSelect(map->SeekSelect()) : -1;
}

int TKestrum::GetSelectedSeekMapRule() {
  int taking = 0, first = -1, maps = 0;
  for (int n = 0; n <= GetSiteCount(); ++n) {
    TMapSelect* seek = GetSeekSelect(n);
    if (!seek) continue;
    ++maps;
    if (mslTotalSeekForMapSelect(seek)) {
      if (first < 0) first = n;
      ++taking;
    }
  }
  if (taking == 0) return 0;
  // All maps taking part gives -1, otherwise the lowest number that does. With maps 0 to 2 of
  // which 1 and 2 take part the answer is 1. A 0 can mean either no map or that map 0 is the first
  // of them.
  return taking == maps ? -1 : first;
}

// Tells whether a total search could find anything in this map: the rule must admit the number,
// and at least one object must pass. The search stops at the first hit, so this costs less than a
// count.
int TKestrum::IsTotalSeekMap(int number) {
  const int rule = totalSeekMapRule;
  if (rule == -2 || (rule != -1 && rule != number)) return 0;
  TDocMap* map = GetMap(number);
  TMapSelect* seek = GetSeekSelect(number);
  if (!map || !seek) return 0;
  // Sheet and object 0 with flags 0 start at the map's first object.
  MAPOBJDESC desc{&map->Map(), 0, 0};
  if (!totalSeekViewRule) return SeekObjectInMap(desc, seek, 0, number) ? 1 : 0;
  if (!map->visible) return 0;
  return SeekViewObjectInMap(desc, seek, 0, number) ? 1 : 0;
}

// ---- searches under the rules ----

// The selection of the rule with the flags it sets; false when the rule
// finds nothing.
bool TKestrum::TotalSeekSelection(TMapSelect*& select, int& flags) {
  select = nullptr;
  const int rule = totalSeekMapRule;
  if (rule == -2) return false;
  if (rule >= 0) {
    // A single-map rule hands over that map's own selection. Under -1 the selection stays null,
    // which makes the walk test each map by its own seek selection.
    select = GetSeekSelect(rule);
    if (!select) return false;
    flags |= 0x20;
  } else {
    flags &= ~0x20;
  }
  // The rules override the caller's 0x20 and 0x40 in both directions. Under rule -1 with the view
  // rule on, 0x24 becomes 0x44.
  flags = totalSeekViewRule ? flags | 0x40 : flags & ~0x40;
  return true;
}

TObjectInfo* TKestrum::TotalSeekObject(TObjectInfo& info, int flags, int count) {
  TMapSelect* select;
  if (!TotalSeekSelection(select, flags)) return nullptr;
  // The rule's selection must be known before the descriptor is built, since a handle holding no
  // object can still give a position on that selection's map.
  MAPOBJDESC desc = Descriptor(info, select, flags, true);
  if (flags & 0x20) KeepToMap(desc, select->GetMap());
  return Load(info, desc, TMapControl::SeekObject(desc, select, flags, count));
}

TObjectInfo* TKestrum::TotalSeekObject(TObjectInfo& info, int flags, int number, int sheet, int object) {
  TMapSelect* select;
  if (!TotalSeekSelection(select, flags)) return nullptr;
  TDocMap* map = GetMap(number);
  MAPOBJDESC desc{map ? &map->Map() : nullptr, sheet, object};
  // A position given on a map other than the rule's is dropped, and the search starts afresh on
  // the rule's map.
  if (flags & 0x20) KeepToMap(desc, select->GetMap());
  return Load(info, desc, TMapControl::SeekObject(desc, select, flags, 0));
}

int TKestrum::TotalSeekObjectCount() {
  const int rule = totalSeekMapRule;
  if (rule == -2) return 0;
  int total = 0;
  // One loop serves both cases: a rule of 2 makes a single pass with n = 2, while -1 runs from map
  // 0 through the last site.
  for (int n = rule < 0 ? 0 : rule; n <= (rule < 0 ? GetSiteCount() : rule); ++n) {
    TDocMap* map = GetMap(n);
    if (!map) continue;
    // Under the view rule an object must pass both the seek and the view selection, and hidden
    // maps add nothing.
    if (!totalSeekViewRule)
      total += CountSelected(*map, map->SeekSelect());
    else if (map->visible)
      total += CountSelected(*map, map->SeekSelect(), map->ViewSelect());
  }
  return total;
}

int TKestrum::GetTotalSeekBorder(DFRAME& frame) {
  TMapSelect* select;
  int flags = 0;
  if (!TotalSeekSelection(select, flags)) return 0;
  return GetSeekBorder(select, frame, nullptr, totalSeekViewRule, kKindPlane);
}

int TKestrum::GetSeekBorder(TMapSelect* select, DFRAME& frame, TMap* map, int view, int kind) {
  // With a selection the walk keeps to one map: the one passed, or the selection's own when map is
  // null.
  int flags = (view ? 0x40 : 0) | (select ? 0x20 : 0);
  MAPOBJDESC desc{map, 0, 0};
  TObjectInfo object;
  DFRAME total{}, part{};
  bool any = false;
  // Each hit rewrites desc, and 0x4 makes the next call go on from there. If 0x4 were not set
  // after the first hit, the loop would return the same object forever.
  while (TMapControl::SeekObject(desc, select, flags, 0)) {
    // An object that cannot be loaded or has no plane frame is passed over without ending the
    // walk.
    if (object.Object(&desc) && object.ObjectFramePlane(&part)) Widen(total, part, any);
    flags |= 0x4;
  }
  // The caller's frame is written only on success, so after a 0 it holds what it held before.
  if (!any) return 0;
  // The frame is gathered in plane coordinates and converted once at the end. Other kinds, and a
  // geodetic request without geodetic support, leave it in plane coordinates.
  if (kind == kKindPicture) {
    PlaneToPicture(*this, total.X1, total.Y1);
    PlaneToPicture(*this, total.X2, total.Y2);
  } else if (kind == kKindGeo && IsGeoSupported()) {
    XY2BL(total.X1, total.Y1);
    XY2BL(total.X2, total.Y2);
  }
  frame = total;
  return 1;
}

// The map number matters only with 0x20. The count is how many matching objects to pass over, so 0
// gives the first match and 2 the third; it carries on from one map to the next.
TObjectInfo* TKestrum::SeekObject(TObjectInfo* info, TMapSelect* select, int flags, int number, int count) {
  if (!info) return nullptr;
  MAPOBJDESC desc = Descriptor(*info, select, flags, false);
  if (flags & 0x20) {
    TDocMap* map = GetMap(number);
    if (!map) return nullptr;
    KeepToMap(desc, &map->Map());
  }
  return Load(*info, desc, TMapControl::SeekObject(desc, select, flags, count));
}

TObjectInfo* TKestrum::SeekObjectEx(TObjectInfo* info, TMapSelect* select, int flags, int count) {
  if (!info) return nullptr;
  // The handle's map, sheet and number may serve as the position only when the search keeps to one
  // map.
  MAPOBJDESC desc = Descriptor(*info, select, flags, (flags & 0x20) != 0);
  // Without a selection the descriptor's own map decides where a 0x20 search runs.
  if ((flags & 0x20) && select) KeepToMap(desc, select->GetMap());
  return Load(*info, desc, TMapControl::SeekObject(desc, select, flags, count));
}

TObjectInfo* TKestrum::SeekViewObject(TObjectInfo* info, TMapSelect* select, int flags, int number) {
  return SeekObject(info, select, flags | 0x40, number, 0);
}

// ---- by key and by sheet name ----

int TKestrum::SeekObjectInSheet(TObjectInfo* info, int sheet, uint32_t key, int number) {
  TDocMap* map = GetMap(number);
  if (!map) return 0;
  const int found = SeekObjectInList(&map->Map(), sheet, key, info ? 0 : 0x10);
  if (!found) return 0;
  if (!info) return found;
  // A key that is found but whose object does not load counts as not found.
  return info->Object(&map->Map(), sheet, found) ? 1 : 0;
}

TObjectInfo* TKestrum::SeekObject(TObjectInfo* info, int sheet, uint32_t key, int number) {
  return info && SeekObjectInSheet(info, sheet, key, number) ? info : nullptr;
}

int TKestrum::SeekObjectBySheetName(TObjectInfo* info, const char* name, uint32_t key) {
  if (!name) return 0;
  // The main map has precedence. Once it has a sheet of that name its answer is final: a key
  // missing there gives 0 and the sites are not tried.
  if (int sheet = mainMap.Map().SeekListByName(AnsiToUtf16(name).c_str())) return SeekObjectInSheet(info, sheet, key, 0);
  const std::string_view wanted(name);
  // Sites are tried from the last to the first, each by the name of its sheet 1, and the first
  // match decides.
  for (int n = GetSiteCount(); n >= 1; --n) {
    TDocMap* map = GetMap(n);
    if (map && map->IsOpen() && EqualNoCase(Nomenclature(map->Map(), 1), CutBlanks(wanted)))
      return SeekObjectInSheet(info, 1, key, n);
  }
  return 0;
}

TObjectInfo* TKestrum::SeekObject(TObjectInfo* info, const char* name, uint32_t key) {
  return info && SeekObjectBySheetName(info, name, key) ? info : nullptr;
}

// ---- by place ----

TObjectInfo* TKestrum::WhatObjectFrame(TObjectInfo* info, const DFRAME* frame, int flags, int kind,
                                       TMapSelect* select, TPaintControl* paint) {
  if (!info || !frame) return nullptr;
  // The conversions below work in place, so they are given a copy and the caller's frame is
  // unchanged.
  DFRAME plane = *frame;
  switch (kind) {
    case kKindMap:
      MapToPlane(*this, plane.X1, plane.Y1);
      MapToPlane(*this, plane.X2, plane.Y2);
      break;
    case kKindPicture:
      PictureToPlane(*this, plane.X1, plane.Y1);
      PictureToPlane(*this, plane.X2, plane.Y2);
      break;
    case kKindPlane:
      break;
    case kKindGeo:
      // Of the conversions here, this is the one whose failure is checked; either corner failing
      // ends the search with null.
      if (!GeoToPlane(*this, plane.X1, plane.Y1) || !GeoToPlane(*this, plane.X2, plane.Y2)) return nullptr;
      break;
    default:
      return nullptr;
  }
  MAPOBJDESC desc{nullptr, 0, 0};
  // Only a next or previous search takes its position from the handle. With a null map,
  // TMapControl::WhatObject turns such a search into one from the first or the last map.
  if ((flags & (0x4 | 0x8)) && info->IsHead()) desc = MAPOBJDESC{info->Map(), info->ListNumber(), info->ObjectNumber()};
  const int found = TMapControl::WhatObject(desc, plane, flags, select, paint ? *paint : GetPaintControl());
  return Load(*info, desc, found);
}

TObjectInfo* TKestrum::WhatObject(TObjectInfo* info, const DFRAME* frame, int flags, int kind, TPaintControl* paint) {
  // With no selection given, each map is tested by its own view selection, unless 0x80 is set.
  return WhatObjectFrame(info, frame, flags, kind, nullptr, paint);
}

TObjectInfo* TKestrum::WhatObject(TObjectInfo* info, const DFRAME* frame, int flags, TPaintControl* paint) {
  // Checked here as well as in WhatObjectFrame, because info is read before that call.
  if (!info || !frame) return nullptr;
  // Continuing from a new object (number 0) starts from the first or the
  // last object instead.
  if ((flags & (0x4 | 0x8)) && info->IsHead() && info->ObjectNumber() == 0) flags = (flags & 0x4) ? 0 : 2;
  return WhatObjectFrame(info, frame, flags, kKindMap, nullptr, paint);
}

// ---- counts ----

int TKestrum::SeekSelectObjectCount(TMapSelect* select) {
  if (select) {
    // The selection is counted on its own map; a map outside the document gives a negative number,
    // which becomes map 0.
    TDocMap* map = GetMap(std::max(0, MapNumberOf(*this, select->GetMap())));
    return map ? CountSelected(*map, select) : 0;
  }
  int total = 0;
  // Without a selection each map is counted by its own seek selection and the results are added
  // up.
  for (int n = 0; n <= GetSiteCount(); ++n)
    if (TDocMap* map = GetMap(n)) total += CountSelected(*map, map->SeekSelect());
  return total;
}

int TKestrum::SeekSelectObjectCount(TMapSelect* select, int flags) {
  if (!select) return 0;
  if (flags & 0x20) return SeekSelectObjectCount(select);
  int total = 0;
  MAPOBJDESC desc{nullptr, 0, 0};
  // The first step starts from the beginning and the later ones continue with 0x4. The caller's
  // other flags are not passed on, so hidden maps are counted and deleted objects are not.
  for (int step = 0; TMapControl::SeekObject(desc, select, step, 0); step = 0x4) ++total;
  return total;
}

int TKestrum::ViewSelectObjectCount(TMapSelect* select) {
  // A given selection is counted just as for a seek. Only the null case differs, taking each map's
  // view selection, hidden maps included.
  if (select) return SeekSelectObjectCount(select);
  int total = 0;
  for (int n = 0; n <= GetSiteCount(); ++n)
    if (TDocMap* map = GetMap(n)) total += CountSelected(*map, map->ViewSelect());
  return total;
}

// ---- area ----

int TKestrum::SetSeekArea(TObjectInfo& object, double distance, int filter, int mode, int view, int build,
                          int number, int subject) {
  TDataEdit& metric = object.Metric();
  // The area must be a closed contour; otherwise no selection or rule is touched.
  if (!metric.FirstPointSubject(0) || metric.PointCount() < 1 || !metric.IsClosedSubject(0)) return 0;
  int result = 1;
  for (int n = number < 0 ? 0 : number; n <= (number < 0 ? GetSiteCount() : number); ++n) {
    TDocMap* map = GetMap(n);
    if (!map) continue;
    TMapSelect* second = view ? map->ViewSelect() : nullptr;
    // A failure on one map does not stop the loop, so the other maps may already carry the new
    // area when the method returns 0.
    if (!AreaSet(*map->SeekSelect(), distance, object, filter, mode, build ? 1 : 0, second, subject)) result = 0;
  }
  if (!result) return 0;
  // The rules change only after every AreaSet has succeeded, so after a 0 the document searches
  // under its former rules.
  totalSeekMapRule = number < 0 ? -1 : GetMap(number) ? number : 0;
  totalSeekViewRule = view ? 1 : 0;
  return 1;
}

// ---- samples ----

int TKestrum::SampleBySheetName(const char* name, uint32_t key, bool seek) {
  if (!name) return 0;
  const std::string_view wanted = CutBlanks(name);
  auto append = [&](TDocMap& map, int sheet) {
    // The object is looked up before the selection is touched, so a missing key leaves the
    // selection unchanged.
    const int number = map.Map().SeekObjectInList(sheet, key, 0);
    if (!number) return 0;
    TMapSelect* select = seek ? map.SeekSelect() : map.ViewSelect();
    if (seek) {
      mslSetAllLocals(select);
      mslSetLocalFlag(select, 0);
    }
    // AppendSample takes the object number first and the sheet second, the reverse of the methods
    // here.
    return select->AppendSample(number, sheet);
  };
  // The first sheet with the name decides, even when it lacks the key.
  for (int sheet = 1; sheet <= mainMap.SheetCount(); ++sheet)
    if (SheetNamed(mainMap.Map(), sheet, wanted)) return append(mainMap, sheet);
  // These maps are matched by the name of sheet 1 alone, from the last one down.
  for (int n = GetSiteCount(); n >= 0; --n) {
    TDocMap* map = GetMap(n);
    if (map && map->IsOpen() && SheetNamed(map->Map(), 1, wanted)) return append(*map, 1);
  }
  return 0;
}

int TKestrum::SelectViewSample(const char* name, uint32_t key) { return SampleBySheetName(name, key, false); }
int TKestrum::SelectSeekSample(const char* name, uint32_t key) { return SampleBySheetName(name, key, true); }

TDocMap* TKestrum::SelectionMap(TMapSelect& select) {
  // A selection bound to no map works on the main map. A map that is not open gives null, which
  // the callers turn into 0.
  TDocMap* map = select.GetMap() ? GetMap(MapNumberOf(*this, select.GetMap())) : &mainMap;
  return map && map->IsOpen() ? map : nullptr;
}

int TKestrum::SetSample(TMapSelect* select, const char* name, uint32_t key) {
  if (!key || !select || !name || !*name) return 0;
  TDocMap* map = SelectionMap(*select);
  if (!map) return 0;
  for (int sheet = 1; sheet <= map->SheetCount(); ++sheet) {
    // The search stays in the selection's own map, and the name is compared whole, without cutting
    // blanks as SampleBySheetName does.
    if (!EqualNoCase(Nomenclature(map->Map(), sheet), std::string_view(name))) continue;
    const int number = map->Map().SeekObjectInList(sheet, key, 0);
    return number ? select->AppendSample(number, sheet) : 0;
  }
  return 0;
}

int TKestrum::SetSample(TMapSelect* select, int sheet, uint32_t key) {
  if (!sheet || !key || !select) return 0;
  TDocMap* map = SelectionMap(*select);
  // No map and no such key both end as number 0, which is never appended.
  const int number = map ? map->Map().SeekObjectInList(sheet, key, 0) : 0;
  return number ? select->AppendSample(number, sheet) : 0;
}

int TKestrum::SetSampleByNumber(TMapSelect* select, int sheet, int number) {
  if (!select || sheet < 1 || number < 1) return 0;
  TDocMap* map = SelectionMap(*select);
  // Object numbers run from 1 through the sheet's count: with 10 objects 10 is accepted and 11
  // refused. Whether the object is deleted is not tested.
  if (!map || number > map->Map().GetObjectCount(sheet)) return 0;
  return select->AppendSample(number, sheet);
}

int TKestrum::DeleteSampleByNumber(TMapSelect* select, int sheet, int number) {
  // The numbers go to the selection unchecked, unlike in SetSampleByNumber.
  return select ? select->DeleteSample(number, sheet) : 0;
}

void TKestrum::ClearSample(TMapSelect* select) {
  if (select) {
    select->ClearSample();
    return;
  }
  // Clears the seek selections only; samples held by view selections stay.
  for (int n = 0; n <= GetSiteCount(); ++n)
    if (TMapSelect* seek = GetSeekSelect(n)) seek->ClearSample();
}

// ---- freezing ----

int TKestrum::FreezeMapContents() {
  const int rule = totalSeekMapRule;
  // Under rule -1 the single results are not looked at and the answer is 1; in the other cases it
  // is what the one selection returns.
  if (rule == -1) {
    for (int n = 0; n <= GetSiteCount(); ++n)
      if (TMapSelect* seek = GetSeekSelect(n)) seek->FreezeMapStaff();
    return 1;
  }
  // Rule -2 still freezes map 0, and so does a rule whose map has no seek selection.
  TMapSelect* seek = rule == -2 ? GetSeekSelect(0) : GetSeekSelect(rule);
  if (!seek && rule >= 0) seek = GetSeekSelect(0);
  return seek ? seek->FreezeMapStaff() : 0;
}

int TKestrum::DefreezeMapContents() {
  // Goes through all maps whatever the rule is now, so maps frozen under an earlier rule are
  // reached too.
  for (int n = 0; n <= GetSiteCount(); ++n)
    if (TMapSelect* seek = GetSeekSelect(n)) seek->DefreezeMapStaff();
  return 1;
}

// ---- free functions ----

int kstSetTotalSeekMap(TKestrum* doc, TMap* map) { return doc ? (doc->SetTotalSeekMap(map), 1) : 0; }
TMap* kstGetTotalSeekMap(TKestrum* doc) { return doc ? doc->GetTotalSeekMap() : nullptr; }
// A null document gives -1, the same answer as a document with neither a main map open nor a site
// 1.
int kstGetSelectedSeekViewRule(TKestrum* doc) { return doc ? doc->GetSelectedSeekViewRule() : -1; }
int kstGetSelectedSeekMapRule(TKestrum* doc) { return doc ? doc->GetSelectedSeekMapRule() : 0; }
int kstSeekObjectInList(TKestrum* doc, TObjectInfo* info, int sheet, int key, int number) {
  // The signed key is converted bit for bit, so -1 is searched as 0xFFFFFFFF. The other functions
  // taking a key do the same.
  return doc ? doc->SeekObjectInSheet(info, sheet, uint32_t(key), number) : 0;
}
int kstSeekObjectByListName(TKestrum* doc, TObjectInfo* info, const char* name, int key) {
  return doc ? doc->SeekObjectBySheetName(info, name, uint32_t(key)) : 0;
}
int kstViewSelectObjectCount(TKestrum* doc, TMapSelect* select) {
  return doc ? doc->ViewSelectObjectCount(select) : 0;
}
int kstSelectViewSample(TKestrum* doc, const char* name, int key) {
  return doc ? doc->SelectViewSample(name, uint32_t(key)) : 0;
}
int kstSelectSeekSample(TKestrum* doc, const char* name, int key) {
  return doc ? doc->SelectSeekSample(name, uint32_t(key)) : 0;
}
int kstSetSampleByKeyListName(TKestrum* doc, TMapSelect* select, const char* name, int key) {
  return doc ? doc->SetSample(select, name, uint32_t(key)) : 0;
}
int kstSetSampleByKeyListNumber(TKestrum* doc, TMapSelect* select, int sheet, int key) {
  return doc ? doc->SetSample(select, sheet, uint32_t(key)) : 0;
}
int kstSetSampleByNumber(TKestrum* doc, TMapSelect* select, int sheet, int number) {
  return doc ? doc->SetSampleByNumber(select, sheet, number) : 0;
}
int kstClearSample(TKestrum* doc, TMapSelect* select) { return doc ? (doc->ClearSample(select), 1) : 0; }
int kstFreezeMapContents(TKestrum* doc) { return doc ? doc->FreezeMapContents() : 0; }
int kstDefreezeMapContents(TKestrum* doc) { return doc ? doc->DefreezeMapContents() : 0; }

}  // namespace kst
