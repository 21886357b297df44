// Hash lookups of an open classifier by code: the kind of an (external
// code, localization) and the SEM record of a semantic code. Each gives
// what a walk of its table in order gives, the first match, and is built
// on first use after the classifier announced a change (SetModify, open,
// close) or after its tables moved or changed length.
#ifndef KST_CLASSIFIER_RSC_CODE_INDEX_H
#define KST_CLASSIFIER_RSC_CODE_INDEX_H

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace kst {

class TMapRsc;
struct RSCOBJINDEX;

class RscCodeIndex {
 public:
  // Internal code of the first kind of the index with an object record,
  // the external code and the localization; 0 when none.
  int Kind(TMapRsc* rsc, uint32_t excode, uint8_t local);
  // The first SEM record with the code; null when none.
  char* Semantic(TMapRsc* rsc, uint32_t code);
  // The tables are built again at the next lookup.
  void Changed() { fresh_.store(false, std::memory_order_release); }

 private:
  // Open addressing over a power-of-two table; a value of 0 is an empty
  // slot, so values are stored from 1.
  struct Slot {
    uint64_t key;
    uint32_t value;
  };
  class Table {
   public:
    void Reset(size_t items);
    void AddFirst(uint64_t key, uint32_t value);  // keeps a value already there
    uint32_t Find(uint64_t key) const;

   private:
    size_t Home(uint64_t key) const { return size_t((key * 0x9E3779B97F4A7C15ull) >> shift_); }
    std::vector<Slot> slots_;
    size_t mask_ = 0;
    int shift_ = 63;
  };
  // What the tables were built over.
  struct Shape {
    const RSCOBJINDEX* index = nullptr;
    uint32_t objects = 0;
    const char* sem = nullptr;
    uint32_t semantics = 0;
    bool operator==(const Shape&) const = default;
  };

  static Shape ShapeOf(TMapRsc* rsc);
  // False when the tables could not be built (no memory): callers walk.
  bool Ready(TMapRsc* rsc);
  void Build(TMapRsc* rsc, const Shape& shape);

  std::atomic<bool> fresh_{false};
  bool built_ = false;
  Shape shape_;
  Table kinds_, semantics_;
  std::mutex build_;
};

}  // namespace kst

#endif
