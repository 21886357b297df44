/*
 * Finds the objects of a document's maps one after another: Seek turns the caller's object into a
 * position, lets WalkObjects move it on, and hands the position found back to that object.
 */
#include "document/kst_docwalk.h"

#include <cstring>

#include "objects/kst_objinfo.h"
#include "select/kst_mapselect.h"

namespace kst {

bool ReadHead(TMap& map, int sheet, int number, FVSPR& head, int* hint) {
  int mode = map.LockListForRead(sheet);
  const char* at = map.GetHead(number, sheet, hint);
  if (at) std::memcpy(&head, at, sizeof head);
  map.UnLockListForRead(sheet, mode);
  return at != nullptr;
}

int MapNumberOf(TMapControl& doc, const TMap* map) {
  for (int n = 0; map && n <= doc.GetSiteCount(); ++n) {
    TDocMap* docMap = doc.GetMap(n);
    if (docMap && &docMap->Map() == map) return n;
  }
  return -1;
}

int DocumentWalk::Seek(TObjectInfo& info, int flags) {
  MAPOBJDESC desc{info.IsHead() ? info.Map() : nullptr, info.ListNumber(), info.ObjectNumber()};
  if (flags & 0x20) {
    TDocMap* only = doc_.GetMap(mapNumber_);
    if (!only) return 0;
    // A position on any other map restarts the search at sheet 0, object 0 of the one allowed map.
    if (desc.Map != &only->Map()) desc = MAPOBJDESC{&only->Map(), 0, 0};
  }
  if (!WalkObjects(doc_, desc, select_, false, flags, 0)) return 0;
  return info.Object(&desc) ? 1 : 0;
}

}  // namespace kst
