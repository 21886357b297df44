// The per-map search contexts and their installation into the vector map.
#include "select/kst_map_contexts.h"

#include <map>
#include <memory>
#include <mutex>

#include "objects/kst_objdesc.h"
#include "select/kst_mapselect.h"
#include "select/kst_select_install.h"
#include "vectormap/kst_map_seek.h"

namespace kst {
namespace {

// Keeps one table entry per map address, holding two borrowed selections and one owned selection,
// all guarded by a single mutex. InstallMapContexts hands the vector map callbacks that consult
// this table when the map searches, selects or edits objects. Lookups copy a pointer out under the
// lock and use it after the lock is released, so a registered selection must outlive its
// registration and any call still using it.
struct Contexts {
  TMapSelect* seek = nullptr;
  TMapSelect* view = nullptr;
  std::unique_ptr<TMapSelect> real;
};

std::mutex gLock;
// The map's address is the key. An entry left behind after its map is gone would be found by a
// later map at the same address, so ReleaseMapContexts must be called for each map.
std::map<const TMap*, Contexts> gContexts;

TMapSelect* Seek(TMap* map) {
  std::lock_guard<std::mutex> lock(gLock);
  auto it = gContexts.find(map);
  return it == gContexts.end() ? nullptr : it->second.seek;
}

}  // namespace

void InstallMapContexts() {
  InstallMapSelectAccess(MapSelectAccess{
      [](TMap* map, int sheet) {
        TMapSelect* s = Seek(map);
        // Without a seek selection the answer is 1, so every sheet passes.
        return s ? s->ListCheck(sheet) : 1;
      },
      [](TMap* map, const char* head, int number, int sheet) {
        TMapSelect* s = Seek(map);
        return s ? s->CheckObject(*reinterpret_cast<const FVSPR*>(head), number, sheet) : 1;
      },
      [](TMap* map) { return GetMapRealSelect(map); },
      [](TMap* map) {
        TMapSelect* s = GetMapRealSelect(map);
        return s ? s->IsSelectActive() : 0;
      },
      [](TMap* map) {
        if (TMapSelect* s = GetMapRealSelect(map)) s->SelectAll();
      },
      [](TMap* map, int force) {
        if (TMapSelect* s = GetMapRealSelect(map)) s->SetSelectByMap(map, force);
      },
      [](TMap* map) { ReleaseMapContexts(map); },
      [](TMap* map, int kind, const char* head, const char* metric, const char* semantics, int sheet, int number,
         int stateBefore) {
        if (!head) return;
        TMapSelect* seek = nullptr;
        TMapSelect* view = nullptr;
        {
          // The lock covers only the copying of the two pointers. The mutex is not recursive, so
          // an update made under it could not call back into this registry without blocking.
          std::lock_guard<std::mutex> lock(gLock);
          auto it = gContexts.find(map);
          if (it == gContexts.end()) return;
          seek = it->second.seek;
          view = it->second.view;
        }
        const auto* h = reinterpret_cast<const FVSPR*>(head);
        if (seek) seek->UpdateSelectCountByObject(sheet, number, h, metric, semantics, kind, stateBefore);
        // One context may serve as both seek and view. The comparison keeps it from counting the
        // same edit twice.
        if (view && view != seek) view->UpdateSelectCountByObject(sheet, number, h, metric, semantics, kind, stateBefore);
      }});
}

void SetMapSeekSelect(TMap* map, TMapSelect* seek) {
  if (!map) return;
  std::lock_guard<std::mutex> lock(gLock);
  Contexts& c = gContexts[map];
  c.seek = seek;
  // Removing the seek selection also drops the view, so a view meant to stay must be registered
  // afterwards. The real selection is untouched.
  if (!seek) c.view = nullptr;
}

void SetMapViewSelect(TMap* map, TMapSelect* view) {
  if (!map) return;
  std::lock_guard<std::mutex> lock(gLock);
  gContexts[map].view = view;
}

TMapSelect* GetMapSeekSelect(TMap* map) { return map ? Seek(map) : nullptr; }

TMapSelect* GetMapViewSelect(TMap* map) {
  if (!map) return nullptr;
  std::lock_guard<std::mutex> lock(gLock);
  auto it = gContexts.find(map);
  return it == gContexts.end() ? nullptr : it->second.view;
}

TMapSelect* GetMapRealSelect(TMap* map) {
  if (!map) return nullptr;
  std::lock_guard<std::mutex> lock(gLock);
  Contexts& c = gContexts[map];
  // The selection is built while the lock is held, so its constructor must not call the functions
  // of this registry.
  if (!c.real) c.real = std::make_unique<TMapSelect>(map);
  return c.real.get();
}

void ReleaseMapContexts(TMap* map) {
  // Declared outside the locked block so that the selection is destroyed after the lock is
  // released and the entry is gone.
  std::unique_ptr<TMapSelect> real;
  {
    std::lock_guard<std::mutex> lock(gLock);
    auto it = gContexts.find(map);
    if (it == gContexts.end()) return;
    real = std::move(it->second.real);
    gContexts.erase(it);
  }
}

}  // namespace kst
