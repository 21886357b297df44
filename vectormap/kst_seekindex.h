// The head frames of a map's sheets in packed R-trees, with each object's
// place in its sheet's draw-order chain, for the searches of the object
// under a frame: a query gives the chain positions of the objects whose
// head frame meets a box, so that a search tests those alone, in the order
// of the chain. A sheet's tree is built on its first query and again when
// the storage, its state counter, the sheet's change counter or its zero
// head change.
#ifndef KST_VECTORMAP_SEEKINDEX_H
#define KST_VECTORMAP_SEEKINDEX_H

#include <cstdint>
#include <mutex>
#include <vector>

namespace kst {

class TMap;

class TMapSeekIndex {
 public:
  // A box in the sheet's units, ends included.
  struct Box {
    int64_t x1, y1, x2, y2;
  };

  // The objects of sheet `sheet` (queried under the caller's read lock of
  // that sheet) whose head frame meets the box, in the order a walk of the
  // chain visits them: forward from the first object, or backward from
  // the last when `back` is set; after (before) object `start` alone when
  // it is given (> 0). `stretch` > 0 widens the box's low sides by that
  // many times the widest head frame of objects other than lines and
  // areas, for tests that stretch such frames. False when the sheet cannot
  // be indexed: a server map (whose heads may change without its state
  // counter), a broken chain (a head missing, a loop, the two directions
  // disagreeing, more links than records), or a start outside the chain;
  // the caller then walks the chain itself.
  bool Query(TMap& map, int sheet, Box box, double stretch, bool back, int start, std::vector<int>& numbers);
  // Forgets every tree (the map closes or opens other data).
  void Clear();

 private:
  struct Item {
    int32_t x1, y1, x2, y2;
    int place;
  };
  struct Node {
    int32_t x1, y1, x2, y2;
    int first, count;  // children in the level below (items below level 0)
  };
  struct Sheet {
    bool built = false, usable = false;
    const void* storage = nullptr;
    int state = 0, change = 0, count = 0, first = 0, last = 0;
    std::vector<int> numbers;  // by chain position
    std::vector<int> places;   // by object number, -1 outside the chain
    std::vector<Item> items;
    std::vector<std::vector<Node>> levels;  // levels[0] over items, the last the roots
    int64_t spanX = 0, spanY = 0;
  };
  // Brings the sheet's tree up to date: false when it cannot be indexed.
  bool Refresh(TMap& map, int sheet);
  void Build(Sheet& s);

  // Held around a refresh and a query, for searches from several threads.
  std::mutex lock_;
  std::vector<Sheet> sheets_;  // sheets_[n - 1] for sheet n
};

}  // namespace kst

#endif
