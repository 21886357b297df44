// The list of search contexts that hosts create over a map (TSelectList of
// the selection subsystem). Every map owns one from construction to
// destruction; the selection subsystem installs how one is made and freed.
// Until it is installed a map has no list (null).
#ifndef KST_VECTORMAP_SELECT_LIST_SEAM_H
#define KST_VECTORMAP_SELECT_LIST_SEAM_H

namespace kst {

class TMap;

struct MapSelectListAccess {
  void* (*create)(TMap* map) = nullptr;
  void (*destroy)(void* list) = nullptr;
};
void InstallMapSelectListAccess(const MapSelectListAccess& access);
MapSelectListAccess CurrentMapSelectListAccess();

// The member of a map that holds its list.
class MapSelectListHolder {
 public:
  explicit MapSelectListHolder(TMap* map);
  ~MapSelectListHolder();
  MapSelectListHolder(const MapSelectListHolder&) = delete;
  MapSelectListHolder& operator=(const MapSelectListHolder&) = delete;
  void* Get() const { return list_; }

 private:
  void* list_ = nullptr;
  void (*destroy_)(void*) = nullptr;
};

}  // namespace kst

#endif
