// The walk over the objects of a document's maps behind every search of
// the document: by seek flags, within one map, by key and by place.
#include <algorithm>

#include "document/kst_docwalk.h"
#include "document/kst_mapcontrol.h"
#include "objects/kst_objinfo.h"
#include "select/kst_mapselect.h"
#include "select/kst_select_area.h"

namespace kst {
namespace {

using ExtraTest = std::function<bool(TDocMap&, TObjectInfo&)>;
// Called on entering a map: -1 ends the search with no hit, 0 leaves the
// map without a hit, 1 searches it; `leave` follows every 1.
struct MapHook {
  std::function<int(TDocMap&)> enter;
  std::function<void(TDocMap&)> leave;
};

// A selection bound to the walked map reads what its conditions need from
// the stored records; one bound elsewhere is given the loaded object. An
// area condition holds for objects of the selection's own map, the
// inversion applying to it instead of the other conditions.
bool Passes(TMapSelect& select, TMap& map, const FVSPR& head, int number, int sheet, TObjectInfo& scratch) {
  if (!select.ListCheck(sheet)) return false;
  if (!select.GetMap() || select.GetMap() == &map) {
    if (!select.CheckObject(head, number, sheet)) return false;
    return !select.AreaSelect() || (CheckHeadForArea(select, head, sheet) != 0) == (select.InversionFlag() == 0);
  }
  if (scratch.Map() != &map || scratch.ListNumber() != sheet || scratch.ObjectNumber() != number)
    if (!scratch.Object(&map, sheet, number)) return false;
  return select.CheckObject(scratch) != 0;
}

}  // namespace

bool WalkPasses(TMap& map, TMapSelect* seek, TMapSelect* view, int flags, int sheet, int number,
                TObjectInfo& scratch) {
  FVSPR head;
  if (!ReadHead(map, sheet, number, head)) return false;
  if ((head.State & kStateCancel) && !(flags & 0x10)) return false;
  if (seek && !Passes(*seek, map, head, number, sheet, scratch)) return false;
  return !view || Passes(*view, map, head, number, sheet, scratch);
}

namespace {

struct Walk {
  TMapControl& control;
  TMapSelect* select;   // null: each map's seek selection
  bool mapSeek;         // without a selection, test the map's seek selection
  const ExtraTest* extra;
  const MapHook* hook = nullptr;
  // With 0x40, whether the map's view selection is tested too.
  bool viewTest = true;

  int Run(MAPOBJDESC& desc, int flags, int count) {
    int lo = 0, hi = control.GetSiteCount();
    if (flags & 0x20) {
      TMap* only = desc.Map ? desc.Map : select ? select->GetMap() : nullptr;
      int n = MapNumberOf(control, only);
      if (n < 0) return 0;
      lo = hi = n;
    }
    const bool back = !(flags & 0x4) && (flags & (0x2 | 0x8));
    const int step = back ? -1 : 1;
    // The descriptor is the starting point of a next or previous search
    // when it names an object of a walked map.
    int startMap = back ? hi : lo, startSheet = 0, startObject = 0;
    if (flags & (back ? 0x8 : 0x4)) {
      int n = MapNumberOf(control, desc.Map);
      if (n >= lo && n <= hi && desc.List > 0) {
        startMap = n;
        startSheet = desc.List;
        startObject = desc.Object + step;
      }
    }
    TObjectInfo scratch;
    for (int m = startMap; back ? m >= lo : m <= hi; m += step) {
      TDocMap* docMap = control.GetMap(m);
      if (!docMap || !docMap->IsOpen() || ((flags & 0x40) && !docMap->visible)) continue;
      if (hook) {
        const int entered = hook->enter(*docMap);
        if (entered < 0) return 0;
        if (entered == 0) continue;
      }
      const int found = RunMap(*docMap, m, startMap, startSheet, startObject, back, desc, flags, count, scratch);
      if (hook) hook->leave(*docMap);
      if (found) return found;
    }
    return 0;
  }

  int RunMap(TDocMap& docMapRef, int m, int startMap, int startSheet, int startObject, bool back, MAPOBJDESC& desc,
             int flags, int& count, TObjectInfo& scratch) {
    TDocMap* docMap = &docMapRef;
    const int step = back ? -1 : 1;
    {
      TMap& map = docMap->Map();
      TMapSelect* seek = select ? select : mapSeek ? docMap->SeekSelect() : nullptr;
      TMapSelect* view = (flags & 0x40) && viewTest ? docMap->ViewSelect() : nullptr;
      const int sheets = docMap->SheetCount();
      // A descriptor past the map's sheets resumes from its end.
      const bool resume = m == startMap && startSheet > 0 && startSheet <= sheets;
      if (m == startMap && startSheet > sheets && !back) return 0;
      for (int sheet = resume ? startSheet : back ? sheets : 1; back ? sheet >= 1 : sheet <= sheets;
           sheet += step) {
        const int objects = map.GetObjectCount(sheet);
        int number = resume && sheet == startSheet ? startObject : back ? objects : 1;
        if (back) number = std::min(number, objects);
        for (; back ? number >= 1 : number <= objects; number += step) {
          if (!WalkPasses(map, seek, view, flags, sheet, number, scratch)) continue;
          if (count-- > 0) continue;
          desc = MAPOBJDESC{&map, sheet, number};
          return number;
        }
      }
    }
    return 0;
  }
};

}  // namespace

TMapSelect* TMapControl::GetSeekSelect(int number) {
  TDocMap* map = GetMap(number);
  return map ? map->SeekSelect() : nullptr;
}

TMapSelect* TMapControl::GetViewSelect(int number) {
  TDocMap* map = GetMap(number);
  return map ? map->ViewSelect() : nullptr;
}

int WalkObjects(TMapControl& doc, MAPOBJDESC& desc, TMapSelect* select, bool mapSeek, int flags, int count) {
  return Walk{doc, select, mapSeek}.Run(desc, flags, count);
}

int TMapControl::SeekObject(MAPOBJDESC& desc, TMapSelect* select, int flags, int count) {
  return WalkObjects(*this, desc, select, true, flags, count);
}

int TMapControl::SeekObjectInMap(MAPOBJDESC& desc, TMapSelect* select, int flags, int number) {
  TDocMap* map = GetMap(number);
  if (!map) return 0;
  if (desc.Map != &map->Map()) desc = MAPOBJDESC{&map->Map(), 0, 0};
  return Walk{*this, select, true}.Run(desc, flags | 0x20, 0);
}

int TMapControl::SeekViewObjectInMap(MAPOBJDESC& desc, TMapSelect* select, int flags, int number) {
  return SeekObjectInMap(desc, select, flags | 0x40, number);
}

int TMapControl::SeekObjectInList(TMap* map, int sheet, uint32_t key, int flags) {
  return map ? map->SeekObjectInList(sheet, key, flags) : 0;
}

namespace {

// The paint control's search in one map under its class lock: non-zero
// when an object was found (then in desc).
int SearchMapLocked(TPaintControl& paint, MAPOBJDESC& desc, DFRAME seek, int flags, TMap& map, TMapSelect* test,
                    int textPlace) {
  paint.ClassLock();
  int found = 0;
  try {
    found = paint.WhatObjectInMap(desc, seek, flags, &map, test, textPlace);
  } catch (...) {
    paint.ClassUnLock();
    throw;
  }
  paint.ClassUnLock();
  return found;
}

}  // namespace

int TMapControl::WhatObject(MAPOBJDESC& desc, const DFRAME& frame, int flags, TMapSelect* select,
                            TPaintControl& paint) {
  // The hit tests draw nothing, but the primitives expect the picture's
  // device context.
  paint.Dib().CreateDibDC();
  int lo = 0, hi = GetSiteCount();
  if (flags & 0x20) {
    TMap* only = desc.Map ? desc.Map : select ? select->GetMap() : nullptr;
    // A selection of another map moves the search there; the position in
    // the old map no longer applies.
    if (select && select->GetMap() && select->GetMap() != only) {
      only = select->GetMap();
      if (flags & 0x4) flags &= ~0x4;
      if (flags & 0x8) flags = (flags & ~0x8) | 0x2;
    }
    const int n = MapNumberOf(*this, only);
    if (n < 0) return 0;
    lo = hi = n;
  }
  // A next or previous search from an object of no map of the document
  // starts afresh or from the end.
  int start = -1;
  if (flags & (0x4 | 0x8)) {
    start = desc.Map ? MapNumberOf(*this, desc.Map) : -1;
    if (start < lo || start > hi) {
      start = -1;
      flags = (flags & 0x4) ? flags & ~0x4 : (flags & ~0x8) | 0x2;
    }
  }
  const bool back = !(flags & 0x4) && (flags & (0x2 | 0x8));
  if (start < 0) start = back ? hi : lo;
  const double show = paint.GetShowScale();
  for (int m = start; back ? m >= lo : m <= hi; m += back ? -1 : 1) {
    TDocMap* docMap = GetMap(m);
    if (docMap && docMap->IsOpen() && docMap->visible) {
      const double low = docMap->scaleLow < 2 ? 0.0 : double(docMap->scaleLow);
      if (low <= show && show <= double(docMap->scaleHigh)) {
        TMap& map = docMap->Map();
        // Painting is in progress (or another thread holds the view): no
        // answer rather than a wait.
        if (paint.GetLockCount() > 0) return 0;
        int mapFlags = flags;
        TMapSelect* test = nullptr;
        bool searched = true;
        if (select) {
          test = select;
          mapFlags |= 0x80;
          searched = !select->GetMap() || select->GetMap() == &map;
        } else if (!(flags & 0x80)) {
          test = docMap->ViewSelect();
          searched = test != nullptr;
        }
        if (searched) {
          if (SearchMapLocked(paint, desc, frame, mapFlags, map, test, textPlace)) return desc.Object;
        }
      }
    }
    // The next map is searched from its beginning or its end.
    if (flags & 0x4) flags &= ~0x4;
    if (flags & 0x8) flags = (flags & ~0x8) | 0x2;
  }
  return 0;
}

int TMapControl::WhatObjectInMap(MAPOBJDESC& desc, const DFRAME& frame, int flags, int number, TMapSelect* select,
                                 TPaintControl& paint) {
  TDocMap* docMap = GetMap(number);
  if (!docMap || !docMap->IsOpen()) return 0;
  TMap& map = docMap->Map();
  // An object of another map: this map is searched from its beginning or
  // its end.
  if (desc.Map != &map) {
    desc = MAPOBJDESC{&map, 0, 0};
    if (flags & 0x4) flags &= ~0x4;
    if (flags & 0x8) flags = (flags & ~0x8) | 0x2;
  }
  int mapFlags = flags;
  TMapSelect* test = nullptr;
  if (select) {
    if (select->GetMap() && select->GetMap() != &map) return 0;
    test = select;
    mapFlags |= 0x80;
  } else if (!(flags & 0x80)) {
    test = docMap->ViewSelect();
    if (!test) return 0;
  }
  paint.Dib().CreateDibDC();
  return SearchMapLocked(paint, desc, frame, mapFlags, map, test, textPlace) ? desc.Object : 0;
}

int TMapControl::CountSelected(TDocMap& map, TMapSelect* select, TMapSelect* other) {
  if (!map.IsOpen()) return 0;
  TMap& m = map.Map();
  TObjectInfo scratch;
  int total = 0;
  for (int sheet = 1; sheet <= map.SheetCount(); ++sheet) {
    const int objects = m.GetObjectCount(sheet);
    int hint = 0;
    for (int number = 1; number <= objects; ++number) {
      FVSPR head;
      if (!ReadHead(m, sheet, number, head, &hint) || (head.State & kStateCancel)) continue;
      if (select && !Passes(*select, m, head, number, sheet, scratch)) continue;
      if (other && !Passes(*other, m, head, number, sheet, scratch)) continue;
      ++total;
    }
  }
  return total;
}

}  // namespace kst
