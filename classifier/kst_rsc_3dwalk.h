// Bounded walks over a 3D sign tree: functions inside the tree's length,
// nodes inside their function, descriptions inside their node, elements
// inside their description. Walks give 1 when they went to the end, 0 when
// the callback stopped them, -1 when an item's length or count reaches past
// the item holding it.
#ifndef KST_CLASSIFIER_RSC_3DWALK_H
#define KST_CLASSIFIER_RSC_3DWALK_H

#include <cstdint>

#include "classifier/kst_rsc_3d_records.h"

namespace kst {

class TreeWalk {
 public:
  explicit TreeWalk(const char* tree) : t_(tree), length_(tree ? Get3D<int32_t>(tree, 4) : 0) {}

  // The head length of a function by its type, or -1 when the function is
  // too short to hold what the head length depends on.
  static int64_t HeadLength(const char* f, int64_t length) {
    if (length < 16) return -1;
    int type = Get3D<int32_t>(f, 4);
    auto flag = [&](int64_t at) { return length > at && f[at] != 0; };
    switch (type) {
      case 2: case 4: return length < 152 ? -1 : flag(94) ? 296 : 152;
      case 3: return length < 200 ? -1 : flag(142) ? 344 : 200;
      case 5: return length < 216 ? -1 : flag(158) ? 360 : 216;
      case 6: case 11: case 14: return 72;
      case 7: case 9: return 88;
      case 8: case 15: case 19: return 56;
      case 12: return length < 64 ? -1 : 64;
      case 16: {
        if (length < 84) return -1;
        int64_t extra = Get3D<int32_t>(f, 76);
        return extra < 0 ? -1 : 88 + extra;
      }
      case 17: return 96;
      case 18: return 208;
      default: return 16;
    }
  }

  // The node count of a function by its type (its head lies in the function).
  static int32_t NodeCountOf(const char* f) {
    switch (Get3D<int32_t>(f, 4)) {
      case 2: case 4: return Get3D<int32_t>(f, 144);
      case 3: return Get3D<int32_t>(f, 192);
      case 5: return Get3D<int32_t>(f, 208);
      case 6: case 7: case 8: case 9: case 11: case 14: case 15: case 17: case 18: case 19: return 1;
      case 12: return Get3D<int32_t>(f, 60);
      case 16: return Get3D<int32_t>(f, 80);
      default: return 0;
    }
  }

  // Offset of function n (from 1), or -1.
  int64_t Function(int n) const {
    if (!t_ || length_ < 16 || n < 1 || n > Get3D<int32_t>(t_, 12)) return -1;
    int64_t at = 16;
    for (int i = 1;; ++i) {
      if (at + 16 > length_) return -1;
      int64_t len = Get3D<int32_t>(t_, at);
      if (len < 16 || at + len > length_) return -1;
      if (i == n) return at;
      at += len;
    }
  }

  // Calls fn(node, length) for the nodes of the function at f.
  template <class F>
  int Nodes(int64_t f, F&& fn) const {
    int64_t flen = Get3D<int32_t>(t_, f);
    int64_t head = HeadLength(t_ + f, flen);
    if (head < 0 || head > flen) return -1;
    int32_t count = NodeCountOf(t_ + f);
    if (count < 0) return -1;
    int64_t at = f + head, end = f + flen;
    for (int32_t i = 0; i < count; ++i) {
      if (at + 64 > end) return -1;
      int64_t len = Get3D<int32_t>(t_, at);
      if (len < 64 || at + len > end) return -1;
      if (!fn(at, len)) return 0;
      at += len;
    }
    return 1;
  }

  // The same over raw items: descriptions of a node, elements of a
  // description (base is the buffer the offsets count from).
  template <class F>
  static int Descriptions(const char* base, int64_t node, int64_t nodeLength, F&& fn) {
    const char* n = base + node;
    int32_t count = Get3D<int32_t>(n, 56);
    if (count < 0) return -1;
    int64_t at = node + 64 + (static_cast<uint8_t>(n[4]) > 0 ? 144 : 0), end = node + nodeLength;
    for (int32_t i = 0; i < count; ++i) {
      if (at + 168 > end) return -1;
      int64_t len = Get3D<int32_t>(base, at);
      if (len < 168 || at + len > end) return -1;
      if (!fn(at, len)) return 0;
      at += len;
    }
    return 1;
  }

  // fn(element, length, block): block is the 144-byte block before the
  // element, or -1.
  template <class F>
  static int Elements(const char* base, int64_t d, int64_t dLength, F&& fn) {
    const char* p = base + d;
    int32_t count = Get3D<int32_t>(p, 160);
    if (count < 0) return -1;
    int64_t extra = static_cast<uint8_t>(p[164]) > 0 ? 144 : 0;
    int64_t at = d + 168, end = d + dLength;
    for (int32_t i = 0; i < count; ++i) {
      int64_t block = extra ? at : -1;
      at += extra;
      if (at + 8 > end) return -1;
      int64_t len = Get3D<int32_t>(base, at);
      if (len < 8 || at + len > end) return -1;
      if (!fn(at, len, block)) return 0;
      at += len;
    }
    return 1;
  }

  // fn(function offset) for the functions in order, in one pass.
  template <class F>
  int ForEachFunction(F&& fn) const {
    int32_t count = t_ && length_ >= 16 ? Get3D<int32_t>(t_, 12) : 0;
    int64_t at = 16;
    for (int32_t n = 1; n <= count; ++n) {
      if (at + 16 > length_) return -1;
      int64_t len = Get3D<int32_t>(t_, at);
      if (len < 16 || at + len > length_) return -1;
      if (!fn(at)) return 0;
      at += len;
    }
    return 1;
  }

  template <class F>
  int ForEachNode(F&& fn) const {
    int result = 1;
    int walk = ForEachFunction([&](int64_t f) {
      result = Nodes(f, fn);
      return result > 0;
    });
    return walk < 0 ? -1 : walk == 0 ? result : 1;
  }

  // The item that the path names: its offset and level (1 function, 2
  // node, 3 description, 4 element), or -1.
  int64_t Resolve(const DTREEPLACE& place, int* level) const {
    int64_t f = Function(place.Function);
    if (f < 0) return -1;
    if (level) *level = 1;
    if (place.Node == 0) return f;
    int64_t node = -1, nodeLength = 0;
    int k = 0;
    if (place.Node < 0 || Nodes(f, [&](int64_t at, int64_t len) {
          if (++k < place.Node) return true;
          node = at;
          nodeLength = len;
          return false;
        }) != 0)
      return -1;
    if (level) *level = 2;
    if (place.Describe == 0) return node;
    int64_t d = -1, dLength = 0;
    k = 0;
    if (place.Describe < 0 || Descriptions(t_, node, nodeLength, [&](int64_t at, int64_t len) {
          if (++k < place.Describe) return true;
          d = at;
          dLength = len;
          return false;
        }) != 0)
      return -1;
    if (level) *level = 3;
    if (place.Element == 0) return d;
    int64_t e = -1;
    k = 0;
    if (place.Element < 0 || Elements(t_, d, dLength, [&](int64_t at, int64_t, int64_t) {
          if (++k < place.Element) return true;
          e = at;
          return false;
        }) != 0)
      return -1;
    if (level) *level = 4;
    return e;
  }

 private:
  const char* t_;
  int64_t length_;
};

// Mark sizes and resizing with the mark's nodes trusted only up to limit
// bytes from the mark's start.
int ExactMarkSizeWithin(F3DMARK* mark, int64_t limit);
int ChangeMarkSizeWithin(F3DMARK* mark, const IMG3DPOINT* factors, int64_t limit);

}  // namespace kst

#endif
