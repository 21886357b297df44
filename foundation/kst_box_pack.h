// Packing of boxes for the static R-trees of the search indexes: boxes
// ordered sort-tile-recursive (slices by the centre's X, each slice by the
// centre's Y) so that neighbours share a parent, and the parents of each
// run of `fanout` boxes. A box type has members x1, y1, x2, y2; a node type
// is built as {x1, y1, x2, y2, first, count}.
#ifndef KST_FOUNDATION_BOX_PACK_H
#define KST_FOUNDATION_BOX_PACK_H

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace kst {

template <class T>
void PackBoxes(std::vector<T>& v, int fanout) {
  auto cx = [](const T& b) { return double(b.x1) + double(b.x2); };
  auto cy = [](const T& b) { return double(b.y1) + double(b.y2); };
  std::sort(v.begin(), v.end(), [&](const T& a, const T& b) { return cx(a) < cx(b); });
  const size_t parents = (v.size() + size_t(fanout) - 1) / size_t(fanout);
  const size_t slices = std::max<size_t>(1, size_t(std::ceil(std::sqrt(double(parents)))));
  const size_t per = slices * size_t(fanout);
  for (size_t at = 0; at < v.size(); at += per) {
    auto end = v.begin() + std::min(v.size(), at + per);
    std::sort(v.begin() + at, end, [&](const T& a, const T& b) { return cy(a) < cy(b); });
  }
}

template <class Node, class T>
std::vector<Node> PackParents(const std::vector<T>& v, int fanout) {
  std::vector<Node> out;
  out.reserve((v.size() + size_t(fanout) - 1) / size_t(fanout));
  for (size_t at = 0; at < v.size(); at += size_t(fanout)) {
    const size_t end = std::min(v.size(), at + size_t(fanout));
    Node n{v[at].x1, v[at].y1, v[at].x2, v[at].y2, int(at), int(end - at)};
    for (size_t k = at + 1; k < end; ++k) {
      n.x1 = std::min(n.x1, v[k].x1);
      n.y1 = std::min(n.y1, v[k].y1);
      n.x2 = std::max(n.x2, v[k].x2);
      n.y2 = std::max(n.y2, v[k].y2);
    }
    out.push_back(n);
  }
  return out;
}

}  // namespace kst

#endif
