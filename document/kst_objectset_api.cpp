// The exported functions of kstmap/objectset.h. Sets made here are listed
// while they live, so a null, freed or foreign set is refused.
#include <algorithm>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "document/kst_doclist.h"
#include "foundation/kst_library.h"
#include "kstmap/library.h"
#include "kstmap/objectset.h"
#include "objects/kst_objhandles.h"
#include "platform/kst_guard.h"
#include "select/kst_mapselect.h"
#include "select/kst_objectset.h"

namespace {

using kst::ObjectOf;
using kst::TObjectSet;

struct SetList {
  std::mutex lock;
  std::unordered_map<TObjectSet*, std::unique_ptr<TObjectSet>> live;
  // The handles of set objects given to the host, per set: listed with the
  // object handles while the set leaves its objects where they are.
  std::unordered_map<TObjectSet*, std::vector<HOBJ>> lent;
};

SetList& Sets() {
  static SetList* list = new SetList;
  return *list;
}

TObjectSet* SetOf(HOBJSET h) {
  SetList& list = Sets();
  std::lock_guard<std::mutex> hold(list.lock);
  auto it = list.live.find(reinterpret_cast<TObjectSet*>(h));
  return it == list.live.end() ? nullptr : it->second.get();
}

// The handle of an object of the set, listed so that every object function
// takes it.
HOBJ Lend(HOBJSET h, kst::TObjectInfo* object) {
  if (!object) return 0;
  SetList& list = Sets();
  std::lock_guard<std::mutex> hold(list.lock);
  HOBJ handle = kst::ListBorrowedHandle(object);
  std::vector<HOBJ>& lent = list.lent[reinterpret_cast<TObjectSet*>(h)];
  if (std::find(lent.begin(), lent.end(), handle) == lent.end()) lent.push_back(handle);
  return handle;
}

// The set before a call that may move or drop its objects: the handles
// given out for them are unlisted first.
TObjectSet* Changing(HOBJSET h) {
  SetList& list = Sets();
  std::lock_guard<std::mutex> hold(list.lock);
  auto it = list.live.find(reinterpret_cast<TObjectSet*>(h));
  if (it == list.live.end()) return nullptr;
  auto lent = list.lent.find(it->first);
  if (lent != list.lent.end()) {
    for (HOBJ handle : lent->second) kst::UnlistBorrowedHandle(handle);
    list.lent.erase(lent);
  }
  return it->second.get();
}

// A set call on the object that `info` names: the object is looked up
// before the set withdraws the handles it gave out, and an object of a set
// is copied, since the call may clear, move or drop the set's objects.
// Handles of the host's own pass as they are (a commit gives them their key).
template <class Call>
int OnObject(HOBJSET h, HOBJ info, Call&& call) {
  kst::TObjectInfo* object = ObjectOf(info);
  kst::TObjectInfo copy;
  bool lent = false;
  {
    SetList& list = Sets();
    std::lock_guard<std::mutex> hold(list.lock);
    for (const auto& given : list.lent)
      lent = lent || std::find(given.second.begin(), given.second.end(), info) != given.second.end();
  }
  if (lent) {
    copy = *object;
    object = &copy;
  }
  TObjectSet* set = Changing(h);
  return set && object ? call(*set, object) : 0;
}
// The same for a method that takes the object and one flag or code.
int OnObject(HOBJSET h, HOBJ info, int (TObjectSet::*method)(kst::TObjectInfo*, int), int argument) {
  return OnObject(h, info, [&](TObjectSet& set, kst::TObjectInfo* object) { return (set.*method)(object, argument); });
}

kst::TMapSelect* SelectOf(HSELECT h) { return reinterpret_cast<kst::TMapSelect*>(h); }

using CalcEntry = int (*)(void*, int64_t, int32_t, intptr_t, void*);

}  // namespace

extern "C" {

KST_API HOBJSET mapCreateObjectSet(void) {
  return KST_TRY(HOBJSET(0), true, ([] {
    auto set = std::make_unique<TObjectSet>();
    TObjectSet* raw = set.get();
    SetList& list = Sets();
    std::lock_guard<std::mutex> hold(list.lock);
    list.live.emplace(raw, std::move(set));
    return reinterpret_cast<HOBJSET>(raw);
  })());
}

KST_API void mapFreeObjectSet(HOBJSET set) {
  std::unique_ptr<TObjectSet> gone;
  {
    SetList& list = Sets();
    std::lock_guard<std::mutex> hold(list.lock);
    auto it = list.live.find(reinterpret_cast<TObjectSet*>(set));
    if (it == list.live.end()) return;
    auto lent = list.lent.find(it->first);
    if (lent != list.lent.end()) {
      for (HOBJ handle : lent->second) kst::UnlistBorrowedHandle(handle);
      list.lent.erase(lent);
    }
    gone = std::move(it->second);
    list.live.erase(it);
  }
  KST_TRY_VOID(true, gone.reset());
}

KST_API int mapBuildObjectSet(HOBJSET set, HOBJ info) {
  return KST_TRY(0, SetOf(set) && ObjectOf(info), OnObject(set, info, &TObjectSet::Build, 0));
}
KST_API int mapBuildObjectSetByType(HOBJSET set, HOBJ info, int code) {
  return KST_TRY(0, SetOf(set) && ObjectOf(info), OnObject(set, info, &TObjectSet::Build, code));
}
KST_API int mapBuildSelect(HOBJSET set, HSELECT select) {
  return KST_TRY(0, SetOf(set) && select, Changing(set)->BuildSelect(SelectOf(select)));
}
KST_API int mapObjectSetCount(HOBJSET set) { return KST_TRY(0, SetOf(set), SetOf(set)->GetCount()); }
KST_API HOBJ mapObjectSetObject(HOBJSET set, int number) {
  return KST_TRY(HOBJ(0), SetOf(set), Lend(set, SetOf(set)->GetObjectW(number)));
}
KST_API int mapObjectSetFramePlane(HOBJSET set, DFRAME* frame) {
  return KST_TRY(0, SetOf(set) && frame, SetOf(set)->ViewObjectFramePlane(frame));
}
KST_API int mapObjectSetNominateLeader(HOBJSET set, int number) {
  return KST_TRY(0, SetOf(set), Changing(set)->NominateGeneral(number));
}
KST_API int mapObjectSetClearObject(HOBJSET set, int number, int commit) {
  return KST_TRY(0, SetOf(set), Changing(set)->Remove(number, commit));
}
KST_API void mapObjectSetClear(HOBJSET set, int save) { KST_TRY_VOID(SetOf(set), Changing(set)->RemoveAll(save)); }
KST_API int mapObjectSetIsGroup(HOBJSET set, HOBJ info, int* group) {
  return KST_TRY(0, SetOf(set) && ObjectOf(info), SetOf(set)->IsObjectGroup(ObjectOf(info), group));
}
KST_API int mapObjectSetGetTypeSemn(HOBJSET set, HOBJ info, int group) {
  return KST_TRY(0, SetOf(set) && ObjectOf(info), SetOf(set)->GetGroupSemn(ObjectOf(info), long(group)));
}
KST_API int mapObjectSetDelete(HOBJSET set) { return KST_TRY(0, SetOf(set), Changing(set)->Delete()); }
// Deleting an object's group codes moves and drops no object of the set, so
// the handles the set gave out (the object's own among them) stay listed.
KST_API int mapObjectSetDeleteSemantic(HOBJSET set, HOBJ info, int group) {
  return KST_TRY(0, SetOf(set) && ObjectOf(info), SetOf(set)->DeleteSemantic(ObjectOf(info), group));
}
KST_API int mapPaintObjectSet(HOBJSET set, HMAP hMap, HDC dc, RECT* rect) {
  return KST_TRY(0, SetOf(set) && kst::Doc(hMap) && dc && rect,
                 SetOf(set)->PaintGroup(kst::Doc(hMap), dc, rect, 0xFFFF00u, 2));
}
KST_API int mapObjectSetSave(HOBJSET set, int force) { return KST_TRY(0, SetOf(set), Changing(set)->Save(force)); }
KST_API int mapObjectSetRemoveNumber(HOBJSET set, int number, int commit) {
  return KST_TRY(0, SetOf(set), Changing(set)->RemoveNumber(number, commit));
}
KST_API int mapObjectSetAppendGeneral(HOBJSET set, HOBJ info, int commit) {
  return KST_TRY(0, SetOf(set) && ObjectOf(info), OnObject(set, info, &TObjectSet::AppendGeneral, commit));
}
KST_API int mapObjectSetAppendGeneralNew(HOBJSET set, HOBJ info, int commit) {
  return KST_TRY(0, SetOf(set) && ObjectOf(info), OnObject(set, info, &TObjectSet::AppendGeneralNew, commit));
}
KST_API int mapObjectSetAppendSubordinate(HOBJSET set, HOBJ info, int commit) {
  return KST_TRY(0, SetOf(set) && ObjectOf(info), OnObject(set, info, &TObjectSet::AppendSubordinate, commit));
}
KST_API int mapObjectSetAppendSubordinateNew(HOBJSET set, HOBJ info, int commit) {
  return KST_TRY(0, SetOf(set) && ObjectOf(info), OnObject(set, info, &TObjectSet::AppendSubordinateNew, commit));
}
KST_API HOBJ mapObjectSetFindGeneral(HOBJSET set, int group) {
  return KST_TRY(HOBJ(0), SetOf(set), Lend(set, SetOf(set)->FindGeneral(group)));
}
KST_API int mapObjectSetUnion(HOBJSET set, HOBJSET other, int kind, HOBJ info, int commit) {
  return KST_TRY(0, SetOf(set) && SetOf(other) && ObjectOf(info),
                 OnObject(set, info, [&](TObjectSet& s, kst::TObjectInfo* o) {
                   TObjectSet* from = Changing(other);
                   return from ? s.Union(from, kind, o, commit) : 0;
                 }));
}

KST_API int mapCalcCharacteristic(void* data, int64_t value, int kind, void* out) {
  return KST_TRY(0, true, ([&] {
    HINSTANCE library = 0;
    auto entry = reinterpret_cast<CalcEntry>(LoadMapLibrary("GRUNDEL64.DLL", library, "mtrCalcCharacteristic", 1));
    if (!entry) return 0;
    int result = entry(data, value, int32_t(kind), 0, out);
    mapFreeLibrary(library);
    return result;
  })());
}

}  // extern "C"
