// An index of the objects of one map of a document for the searches by
// distance: each object's box of plane points (metres of the map's own
// projection) in a packed R-tree, built on the first search and again when
// the map's state counter, its file or its sheets' object counts change.
#ifndef KST_DOCUMENT_NEAREST_INDEX_H
#define KST_DOCUMENT_NEAREST_INDEX_H

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace kst {

class TMap;

class TNearestIndex {
 public:
  struct Item {
    double x1, y1, x2, y2;
    int sheet, number;
  };
  // Visits an item whose box lies `distance` from the point at least and
  // gives back the distance the search must still beat (or tie).
  using Visit = std::function<double(const Item& item, double distance)>;

  // Held around Refresh and Nearest by the searches of several threads.
  std::mutex& Lock() { return lock_; }
  // Brings the index up to date with the map; true when it was rebuilt.
  bool Refresh(TMap& map);
  // Visits the items in order of their boxes' distance from (x, y), as
  // long as that distance does not exceed what the last visit gave back
  // (`limit` before the first).
  void Nearest(double x, double y, double limit, const Visit& visit) const;
  size_t Size() const { return items_.size(); }

 private:
  struct Node {
    double x1, y1, x2, y2;
    int first, count;  // children in the level below (items below level 0)
  };
  void Build();

  std::mutex lock_;
  // What the index was built from.
  const void* storage_ = nullptr;
  int state_ = -1;
  std::u16string name_;
  std::vector<int> counts_;
  std::vector<Item> items_;
  std::vector<std::vector<Node>> levels_;  // levels_[0] over items_, the last the roots
};

}  // namespace kst

#endif
