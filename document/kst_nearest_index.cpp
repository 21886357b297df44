#include "document/kst_nearest_index.h"

#include <algorithm>
#include <cmath>
#include <queue>

#include "foundation/kst_box_pack.h"
#include "objects/kst_dataedit.h"
#include "objects/kst_objinfo.h"
#include "vectormap/kst_map.h"

namespace kst {
namespace {

constexpr int kFanout = 16;

// The box of the object's plane points; false without points.
bool PlaneBox(TObjectInfo& object, TNearestIndex::Item& box) {
  TDataEdit& edit = object.Metric();
  bool any = false;
  for (int n = 0; n <= edit.SubjectCount(); ++n) {
    const int count = edit.FirstPointSubject(n) ? edit.PointCount() : 0;
    DOUBLEPOINT p{};
    for (int k = 1; k <= count; ++k) {
      if (!object.GetObjectPlanePoint(p, k, n)) break;
      if (!std::isfinite(p.X) || !std::isfinite(p.Y)) continue;
      if (!any) {
        box.x1 = box.x2 = p.X;
        box.y1 = box.y2 = p.Y;
        any = true;
      } else {
        box.x1 = std::min(box.x1, p.X);
        box.x2 = std::max(box.x2, p.X);
        box.y1 = std::min(box.y1, p.Y);
        box.y2 = std::max(box.y2, p.Y);
      }
    }
  }
  return any;
}

// The distance of the point from the box, a hair short so that a contour
// point computed with rounding never lies nearer than its box says.
double BoxDistance(double x, double y, double x1, double y1, double x2, double y2) {
  const double dx = x < x1 ? x1 - x : x > x2 ? x - x2 : 0;
  const double dy = y < y1 ? y1 - y : y > y2 ? y - y2 : 0;
  const double d = std::hypot(dx, dy);
  return d - d * 1e-12 - 1e-9;
}

}  // namespace

bool TNearestIndex::Refresh(TMap& map) {
  const int sheets = map.GetListCount();
  std::vector<int> counts(static_cast<size_t>(std::max(sheets, 0)));
  for (int s = 1; s <= sheets; ++s) counts[size_t(s - 1)] = map.GetObjectCount(s);
  const std::u16string name = map.GetMapName();
  if (storage_ == map.GetStorage() && state_ == map.MapState() && counts_ == counts && name_ == name) return false;
  items_.clear();
  levels_.clear();
  TObjectInfo object;
  for (int s = 1; s <= sheets; ++s)
    for (int number = 1; number <= counts[size_t(s - 1)]; ++number) {
      if (!object.Object(&map, s, number) || !object.Metric().Metric()) continue;
      Item item{0, 0, 0, 0, s, number};
      if (PlaneBox(object, item)) items_.push_back(item);
    }
  Build();
  storage_ = map.GetStorage();
  state_ = map.MapState();
  counts_ = std::move(counts);
  name_ = name;
  return true;
}

void TNearestIndex::Build() {
  PackBoxes(items_, kFanout);
  std::vector<Node> level = PackParents<Node>(items_, kFanout);
  while (!level.empty()) {
    levels_.push_back(std::move(level));
    std::vector<Node>& below = levels_.back();
    if (below.size() <= size_t(kFanout)) break;
    PackBoxes(below, kFanout);
    level = PackParents<Node>(below, kFanout);
  }
}

void TNearestIndex::Nearest(double x, double y, double limit, const Visit& visit) const {
  if (levels_.empty()) return;
  struct Entry {
    double distance;
    int level;  // -1: an item
    int index;
    bool operator>(const Entry& o) const { return distance > o.distance; }
  };
  std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue;
  const int top = int(levels_.size()) - 1;
  for (size_t k = 0; k < levels_[size_t(top)].size(); ++k) {
    const Node& n = levels_[size_t(top)][k];
    queue.push({BoxDistance(x, y, n.x1, n.y1, n.x2, n.y2), top, int(k)});
  }
  while (!queue.empty()) {
    const Entry e = queue.top();
    queue.pop();
    if (e.distance > limit) break;
    if (e.level < 0) {
      limit = visit(items_[size_t(e.index)], e.distance);
      continue;
    }
    const Node& n = levels_[size_t(e.level)][size_t(e.index)];
    for (int k = n.first; k < n.first + n.count; ++k) {
      if (e.level == 0) {
        const Item& i = items_[size_t(k)];
        const double d = BoxDistance(x, y, i.x1, i.y1, i.x2, i.y2);
        if (d <= limit) queue.push({d, -1, k});
      } else {
        const Node& c = levels_[size_t(e.level - 1)][size_t(k)];
        const double d = BoxDistance(x, y, c.x1, c.y1, c.x2, c.y2);
        if (d <= limit) queue.push({d, e.level - 1, k});
      }
    }
  }
}

}  // namespace kst
