// The object interface's searches over the document's maps: by place, by
// search context, along shared contours, and the last object drawn.
#include <algorithm>
#include <cstring>
#include <vector>

#include "document/kst_docwalk.h"
#include "document/kst_objaccess.h"
#include "objects/kst_objhandles.h"

namespace kst {

namespace {
HOBJ Found(TObjectInfo* info) { return info ? HandleOf(info) : 0; }

// The number of the handle's map in the document (0 when not one of it).
int MapOfHandle(TKestrum& doc, TObjectInfo& info) { return std::max(0, MapNumberOf(doc, info.Map())); }
}  // namespace

HOBJ WhatObject(TKestrum& doc, TObjectInfo& info, const DFRAME& frame, int flags, int kind, TMapSelect* select,
                TPaintControl* paint) {
  // Only the document's own paint context is known to be alive here.
  if (paint && paint != &doc.GetPaintControl()) return 0;
  return Found(doc.WhatObjectFrame(&info, &frame, flags, kind, select, paint));
}

int WhatActiveObject(TKestrum& doc, TObjectInfo& info, const DFRAME& frame, int flags, int kind) {
  TMapSelect* active = doc.GetSeekSelect(doc.ActiveMapNumber());
  return active && doc.WhatObjectFrame(&info, &frame, flags, kind, active, nullptr) ? 1 : 0;
}

int SeekSelectObject(TKestrum& doc, TObjectInfo& info, TMapSelect* select, int flags) {
  return doc.SeekObjectEx(&info, select, flags, 0) ? 1 : 0;
}

HOBJ SeekViewObject(TKestrum& doc, TObjectInfo& info, TMapSelect* select, int flags) {
  const int number = select ? std::max(0, MapNumberOf(doc, select->GetMap())) : 0;
  return Found(doc.SeekViewObject(&info, select, flags, number));
}

int SeekAdjacentListEx(TKestrum& doc, TObjectInfo& info, MAPADJACENTLISTEX* list, int count, TMapSelect* select,
                       double precision, int skipSingle, int all) {
  return doc.SeekAdjacentList(info, list, count, select, precision, skipSingle, MapOfHandle(doc, info), all);
}

int SeekAdjacentListOld(TKestrum& doc, TObjectInfo& info, MAPADJACENTLIST* list, int count, TMapSelect* select,
                        double precision, int skipSingle, int all) {
  if (!list || count <= 0) return 0;
  std::vector<MAPADJACENTLISTEX> items(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    MAPADJACENTLISTEX& item = items[size_t(i)];
    std::memcpy(item.SheetName, list[i].SheetName, std::min(sizeof list[i].SheetName, sizeof item.SheetName - 1));
    item.SheetName[sizeof item.SheetName - 1] = 0;
    item.Key = list[i].Key;
    item.Code = list[i].Code;
    item.FirstPoint = list[i].FirstPoint;
    item.LastPoint = list[i].LastPoint;
  }
  const int found = SeekAdjacentListEx(doc, info, items.data(), count, select, precision, skipSingle, all);
  if (!found) return 0;
  std::memset(list, 0, sizeof(MAPADJACENTLIST) * size_t(count));
  for (int i = 0; i < count; ++i) {
    const MAPADJACENTLISTEX& item = items[size_t(i)];
    std::strncpy(list[i].SheetName, item.SheetName, 24);
    list[i].Key = item.Key;
    list[i].Code = item.Code;
    list[i].FirstPoint = item.FirstPoint;
    list[i].LastPoint = item.LastPoint;
  }
  return found;
}

int SeekAdjacentObject(TKestrum& doc, TObjectInfo& info, TObjectInfo& neighbour, MAPADJACENTSECTION& section,
                       TMapSelect* select, double precision, int flags, int all) {
  return doc.SeekAdjacentObject(info, neighbour, &section, select, precision, flags, MapOfHandle(doc, info), all);
}

int ReadLastViewObject(TKestrum& doc, TObjectInfo& info) {
  TPaintControl& paint = doc.GetPaintControl();
  const int number = MapNumberOf(doc, paint.lastViewMap);
  if (number < 0 || paint.lastViewSheet < 1 || paint.lastViewObject < 1) return 0;
  const HSITE site = number == 0 ? 0 : reinterpret_cast<HSITE>(doc.siteList.Chain(number));
  return ReadObjectByNumber(doc, site, info, paint.lastViewSheet, paint.lastViewObject) ? 1 : 0;
}

}  // namespace kst
