// The walk over the objects of a document's maps behind every search of
// the document: by seek flags, within one map, by key and by place.
#include <algorithm>
#include <functional>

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
          FVSPR head;
          if (!ReadHead(map, sheet, number, head)) continue;
          if ((head.State & kStateCancel) && !(flags & 0x10)) continue;
          if (seek && !Passes(*seek, map, head, number, sheet, scratch)) continue;
          if (view && !Passes(*view, map, head, number, sheet, scratch)) continue;
          if (extra) {
            if (scratch.Map() != &map || scratch.ListNumber() != sheet || scratch.ObjectNumber() != number)
              if (!scratch.Object(&map, sheet, number)) continue;
            if (!(*extra)(*docMap, scratch)) continue;
          }
          if (count-- > 0) continue;
          desc = MAPOBJDESC{&map, sheet, number};
          return number;
        }
      }
    }
    return 0;
  }
};

bool Inside(const DOUBLEPOINT& p, const DFRAME& f) { return p.X >= f.X1 && p.X <= f.X2 && p.Y >= f.Y1 && p.Y <= f.Y2; }

// Whether the segment a-b meets the frame (Liang-Barsky clipping).
bool SegmentMeets(const DOUBLEPOINT& a, const DOUBLEPOINT& b, const DFRAME& f) {
  double t0 = 0, t1 = 1;
  const double dx = b.X - a.X, dy = b.Y - a.Y;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.X - f.X1, f.X2 - a.X, a.Y - f.Y1, f.Y2 - a.Y};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  return true;
}

// Whether the object's contours (or, for an area, its inside) meet the
// plane frame.
bool MeetsFrame(TObjectInfo& object, const DFRAME& frame) {
  DFRAME own;
  if (!object.ObjectFramePlane(&own)) return false;
  if (own.X2 < frame.X1 || own.X1 > frame.X2 || own.Y2 < frame.Y1 || own.Y1 > frame.Y2) return false;
  TDataEdit& edit = object.Metric();
  const DOUBLEPOINT centre{(frame.X1 + frame.X2) / 2, (frame.Y1 + frame.Y2) / 2};
  bool inside = false;
  for (int n = 0; n <= edit.SubjectCount(); ++n) {
    const int count = edit.FirstPointSubject(n) ? edit.PointCount() : 0;
    DOUBLEPOINT previous{}, p{};
    for (int k = 1; k <= count; ++k) {
      if (!object.GetPlanePoint(p, k, n)) break;
      if (Inside(p, frame)) return true;
      if (k > 1) {
        if (SegmentMeets(previous, p, frame)) return true;
        // Crossings of a ray from the frame's centre, for the inside of areas.
        if ((p.Y > centre.Y) != (previous.Y > centre.Y) &&
            centre.X < previous.X + (p.X - previous.X) * (centre.Y - previous.Y) / (p.Y - previous.Y))
          inside = !inside;
      }
      previous = p;
    }
  }
  return object.Local() == kLocalSquare && inside;
}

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
  return Walk{doc, select, mapSeek, nullptr}.Run(desc, flags, count);
}

int TMapControl::SeekObject(MAPOBJDESC& desc, TMapSelect* select, int flags, int count) {
  return WalkObjects(*this, desc, select, true, flags, count);
}

int TMapControl::SeekObjectInMap(MAPOBJDESC& desc, TMapSelect* select, int flags, int number) {
  TDocMap* map = GetMap(number);
  if (!map) return 0;
  if (desc.Map != &map->Map()) desc = MAPOBJDESC{&map->Map(), 0, 0};
  return Walk{*this, select, true, nullptr}.Run(desc, flags | 0x20, 0);
}

int TMapControl::SeekViewObjectInMap(MAPOBJDESC& desc, TMapSelect* select, int flags, int number) {
  return SeekObjectInMap(desc, select, flags | 0x40, number);
}

int TMapControl::SeekObjectInList(TMap* map, int sheet, uint32_t key, int flags) {
  return map ? map->SeekObjectInList(sheet, key, flags) : 0;
}

namespace {

// The search under a frame in the maps the flags name: objects that pass
// the selection (bound to the searched map, else that map has no hit) or,
// without one and unless 0x80 says otherwise, their map's view selection.
int WhatObjectWalk(TMapControl& control, MAPOBJDESC& desc, const DFRAME& frame, int flags, TMapSelect* select,
                   const MapHook* outer) {
  const DFRAME plane{std::min(frame.X1, frame.X2), std::min(frame.Y1, frame.Y2), std::max(frame.X1, frame.X2),
                     std::max(frame.Y1, frame.Y2)};
  const ExtraTest test = [&](TDocMap&, TObjectInfo& object) { return MeetsFrame(object, plane); };
  const bool viewTest = select || !(flags & 0x80);
  const MapHook hook{[&](TDocMap& map) {
                       if (select && select->GetMap() && select->GetMap() != &map.Map()) return 0;
                       if (viewTest && !map.ViewSelect()) return 0;
                       return outer ? outer->enter(map) : 1;
                     },
                     [&](TDocMap& map) {
                       if (outer) outer->leave(map);
                     }};
  Walk walk{control, select, false, &test, &hook, viewTest};
  return walk.Run(desc, flags | 0x40, 0);
}

}  // namespace

int TMapControl::WhatObject(MAPOBJDESC& desc, const DFRAME& frame, int flags, TMapSelect* select,
                            TPaintControl& paint) {
  // One map only, with a selection of another map: its map is searched,
  // from its beginning or its end.
  if ((flags & 0x20) && select && select->GetMap() && select->GetMap() != desc.Map) {
    desc = MAPOBJDESC{select->GetMap(), 0, 0};
    if (flags & 0x4) flags &= ~0x4;
    if (flags & 0x8) flags = (flags & ~0x8) | 0x2;
  }
  const double scale = paint.GetShowScale();
  bool locked = false;
  // Maps hidden or outside their scale range are passed over; while the
  // view is being painted (its paint lock held) the search gives up.
  const MapHook outer{[&](TDocMap& map) {
                        const double low = map.scaleLow < 2 ? 0.0 : double(map.scaleLow);
                        if (!map.visible || scale < low || scale > double(map.scaleHigh)) return 0;
                        if (paint.GetLockCount() > 0) return -1;
                        locked = paint.ClassLock() != 0;
                        return 1;
                      },
                      [&](TDocMap&) {
                        if (locked) paint.ClassUnLock();
                        locked = false;
                      }};
  if (paint.GetLockCount() > 0) return 0;
  return WhatObjectWalk(*this, desc, frame, flags, select, &outer);
}

int TMapControl::WhatObjectInMap(MAPOBJDESC& desc, const DFRAME& frame, int flags, int number, TMapSelect* select,
                                 TPaintControl&) {
  TDocMap* map = GetMap(number);
  if (!map) return 0;
  if (desc.Map != &map->Map()) desc = MAPOBJDESC{&map->Map(), 0, 0};
  return WhatObjectWalk(*this, desc, frame, flags | 0x20, select, nullptr);
}

int TMapControl::CountSelected(TDocMap& map, TMapSelect* select, TMapSelect* other) {
  if (!map.IsOpen()) return 0;
  TMap& m = map.Map();
  TObjectInfo scratch;
  int total = 0;
  for (int sheet = 1; sheet <= map.SheetCount(); ++sheet) {
    const int objects = m.GetObjectCount(sheet);
    for (int number = 1; number <= objects; ++number) {
      FVSPR head;
      if (!ReadHead(m, sheet, number, head) || (head.State & kStateCancel)) continue;
      if (select && !Passes(*select, m, head, number, sheet, scratch)) continue;
      if (other && !Passes(*other, m, head, number, sheet, scratch)) continue;
      ++total;
    }
  }
  return total;
}

}  // namespace kst
