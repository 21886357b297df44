#include "document/kst_docwalk.h"

#include <cstring>

#include "objects/kst_objinfo.h"
#include "select/kst_mapselect.h"

namespace kst {

bool ReadHead(TMap& map, int sheet, int number, FVSPR& head) {
  int mode = map.LockListForRead(sheet);
  const char* at = map.GetHead(number, sheet);
  if (at) std::memcpy(&head, at, sizeof head);
  map.UnLockListForRead(sheet, mode);
  return at != nullptr;
}

int MapNumberOf(TKestrum& doc, const TMap* map) {
  for (int n = 0; map && n <= doc.GetSiteCount(); ++n) {
    TDocMap* docMap = doc.GetMap(n);
    if (docMap && &docMap->Map() == map) return n;
  }
  return -1;
}

int DocumentWalk::Seek(TObjectInfo& info, int flags) {
  int firstMap = 0, lastMap = doc_.GetSiteCount();
  if (flags & 0x20) firstMap = lastMap = mapNumber_;
  int startMap = firstMap, startSheet = 1, startObject = 1;
  if ((flags & 0x4) && info.IsHead()) {
    int n = MapNumberOf(doc_, info.Map());
    if (n >= firstMap && n <= lastMap) {
      startMap = n;
      startSheet = info.ListNumber();
      startObject = info.ObjectNumber() + 1;
    }
  }
  for (int m = startMap; m <= lastMap; ++m) {
    TDocMap* docMap = doc_.GetMap(m);
    if (!docMap || !docMap->IsOpen() || ((flags & 0x40) && !docMap->visible)) continue;
    TMap& map = docMap->Map();
    for (int sheet = m == startMap ? startSheet : 1; sheet <= docMap->SheetCount(); ++sheet) {
      int count = map.GetObjectCount(sheet);
      int first = m == startMap && sheet == startSheet ? startObject : 1;
      for (int number = first; number <= count; ++number) {
        FVSPR head;
        if (!ReadHead(map, sheet, number, head)) continue;
        if ((head.State & kStateCancel) && !(flags & 0x10)) continue;
        if (!info.Object(&map, sheet, number)) continue;
        if (!select_ || select_->CheckObject(info)) return 1;
      }
    }
  }
  return 0;
}

}  // namespace kst
