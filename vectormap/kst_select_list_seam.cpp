#include "vectormap/kst_select_list_seam.h"

#include <mutex>

namespace kst {
namespace {

std::mutex gLock;
MapSelectListAccess gAccess;

}  // namespace

void InstallMapSelectListAccess(const MapSelectListAccess& access) {
  std::lock_guard<std::mutex> lock(gLock);
  gAccess = access;
}

MapSelectListAccess CurrentMapSelectListAccess() {
  std::lock_guard<std::mutex> lock(gLock);
  return gAccess;
}

MapSelectListHolder::MapSelectListHolder(TMap* map) {
  MapSelectListAccess a;
  {
    std::lock_guard<std::mutex> lock(gLock);
    a = gAccess;
  }
  if (a.create && a.destroy) {
    list_ = a.create(map);
    destroy_ = a.destroy;
  }
}

// The list is freed by the function that made it, even if the table has
// been replaced since.
MapSelectListHolder::~MapSelectListHolder() {
  if (list_ && destroy_) destroy_(list_);
}

}  // namespace kst
