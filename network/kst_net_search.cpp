// The open list and the edge search of the road network.
#include "network/kst_net_search.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "kstmap.h"
#include "platform/kst_window.h"

namespace kst {

namespace {
// Finds cheapest routes over directed edge records. Start fills the open list, then ToNode or
// ToPlace repeatedly takes the cheapest listed edge, relaxes its successors and removes it, and
// Chain reads the route back through pred. Costs live in the open list's public cost array, which
// the search writes directly, so each write must be followed by Enter for a newly reached edge or
// Lowered for a known one. Equal costs are settled by slot, which makes the order of Enter and
// Remove calls part of the result.
bool gLinearOpenList = false;
}

// Takes effect for searches built afterwards: the NetSearch constructor hands the flag to its open
// list, so a running search keeps its mode.
void TNet::SetLinearOpenList(bool linear) { gLinearOpenList = linear; }

// Only a rise over the last value is sent, so callers may report at each step. A repeated or
// smaller percentage returns true, as does a missing window.
bool NetStage::Percent(int percent) {
  if (!window_ || percent <= last_) return true;
  last_ = percent;
  return SendMessageTo(window_, 0x593, WPARAM(percent), 0) != 0x590;
}

TOpenList::TOpenList(int edgeCount, bool linear)
    : cost(size_t(edgeCount), kNetInfinity), linear_(linear), slotOf_(size_t(edgeCount), -1) {
  // Each level has one bit per word of the level below: 100000 edges need 1563 words, then 25,
  // then 1. With no edges, each level still gets one word.
  size_t words = (size_t(edgeCount) + 63) / 64;
  for (auto& level : free_) {
    level.assign(words ? words : 1, 0);
    words = (words + 63) / 64;
  }
}

void TOpenList::Push(const Entry& entry) {
  const size_t front = heapBase_ ? size_t(heapBase_ - heapStore_.data()) : 0;
  if (!heapBase_ || front + heapSize_ + 1 > heapStore_.size()) {
    // Four spare entries in front let entry 1 start a 64-byte line.
    std::vector<Entry> grown(std::max<size_t>(256, 2 * heapSize_) + 4);
    const uintptr_t second = reinterpret_cast<uintptr_t>(grown.data() + 1);
    // If the storage starts on a 64-byte line, entry 1 would lie at offset 16, so the shift is 48
    // / 16 = 3 entries and moves it to offset 64.
    const size_t shift = ((64 - second % 64) % 64) / sizeof(Entry);
    std::copy(heapBase_, heapBase_ + heapSize_, grown.data() + shift);
    heapStore_.swap(grown);
    // heapBase_ points into heapStore_, so it must be set again whenever the storage is replaced.
    heapBase_ = heapStore_.data() + shift;
  }
  size_t at = heapSize_++;
  while (at > 0) {
    // The children of entry i are 4i + 1 to 4i + 4, so entry 8 has parent 7 / 4 = 1.
    const size_t parent = (at - 1) / 4;
    if (!(entry < *At(parent))) break;
    *At(at) = *At(parent);
    at = parent;
  }
  *At(at) = entry;
}

void TOpenList::PopTop() {
  const Entry moving = *At(--heapSize_);
  const size_t n = heapSize_;
  if (n == 0) return;
  // The hole at the top goes down along the smaller children to a leaf,
  // then the last entry rises from there to its place.
  size_t at = 0;
  for (;;) {
    const size_t first = 4 * at + 1;
    if (first >= n) break;
    size_t child = first;
    // A full group of four takes three comparisons, two pairs and a final. Only the last group of
    // the heap can be shorter.
    if (first + 4 <= n) {
      const size_t a = *At(first + 1) < *At(first) ? first + 1 : first;
      const size_t b = *At(first + 3) < *At(first + 2) ? first + 3 : first + 2;
      child = *At(b) < *At(a) ? b : a;
    } else {
      for (size_t c = first + 1; c < n; ++c)
        if (*At(c) < *At(child)) child = c;
    }
    *At(at) = *At(child);
    at = child;
  }
  while (at > 0) {
    const size_t parent = (at - 1) / 4;
    if (!(moving < *At(parent))) break;
    *At(at) = *At(parent);
    at = parent;
  }
  *At(at) = moving;
}

// A change climbs only while it turns a word from empty to non-empty or back. A set bit above thus
// means a non-zero word below, which TakeFreeSlot needs because __builtin_ctzll is undefined for
// 0.
void TOpenList::MarkFree(int slot, bool free) {
  size_t at = size_t(slot);
  for (int level = 0; level < 3; ++level) {
    uint64_t& word = free_[level][at / 64];
    const uint64_t bit = uint64_t(1) << (at % 64);
    if (free) {
      const bool was = word != 0;
      word |= bit;
      if (was) return;  // the levels above already know the word holds one
    } else {
      word &= ~bit;
      if (word) return;
    }
    at /= 64;
  }
}

int TOpenList::TakeFreeSlot() {
  const std::vector<uint64_t>& top = free_[2];
  for (size_t w = 0; w < top.size(); ++w) {
    if (!top[w]) continue;
    // The lowest set bit at each level leads to the lowest free slot, so if that one is past the
    // end, all others are too.
    size_t at = w * 64 + size_t(__builtin_ctzll(top[w]));
    at = at * 64 + size_t(__builtin_ctzll(free_[1][at]));
    at = at * 64 + size_t(__builtin_ctzll(free_[0][at]));
    const int slot = int(at);
    if (slot >= int(slots_.size())) return -1;  // only stale bits remain below the end
    MarkFree(slot, false);
    return slot;
  }
  return -1;
}

// cost[e] must be stored first, since the heap entry is made from it, and e must not be in the
// list already, or its old slot would keep naming it.
void TOpenList::Enter(int e) {
  int slot = TakeFreeSlot();
  if (slot >= 0) {
    slots_[size_t(slot)] = e;
  } else {
    slot = int(slots_.size());
    slots_.push_back(e);
  }
  slotOf_[size_t(e)] = slot;
  if (free_[0][size_t(slot) / 64] >> (slot % 64) & 1) MarkFree(slot, false);  // a stale bit at the end
  ++count_;
  if (!linear_) Push(MakeEntry(cost[size_t(e)], slot, e));
}

// The scan reads cost directly and needs no notice. An edge that has already been removed is not
// entered again.
void TOpenList::Lowered(int e) {
  if (linear_ || slotOf_[size_t(e)] < 0) return;
  Push(MakeEntry(cost[size_t(e)], slotOf_[size_t(e)], e));
}

int TOpenList::Top() {
  if (count_ == 0) return -1;
  if (!linear_) {
    while (heapSize_ > 0 && !Current(*At(0))) PopTop();
    return heapSize_ > 0 ? EdgeOf(*At(0)) : -1;
  }
  int best = -1;
  // The strict comparison keeps the earliest slot among equal costs, which matches the heap's
  // order.
  for (int32_t e : slots_)
    if (e >= 0 && (best < 0 || cost[size_t(e)] < cost[size_t(best)])) best = e;
  return best;
}

void TOpenList::Remove(int e) {
  const int slot = slotOf_[size_t(e)];
  if (slot < 0) return;
  // Removing the last slot also trims free slots before it, so the list never ends in a free one.
  // Their bits stay set until Enter appends there again.
  if (slot == int(slots_.size()) - 1) {
    slots_.pop_back();
    while (!slots_.empty() && slots_.back() < 0) slots_.pop_back();
  } else {
    slots_[size_t(slot)] = -1;
    MarkFree(slot, true);
  }
  --count_;
  // The edge's current entry goes when it is at the top (the usual case),
  // else it is dropped once it gets there.
  if (!linear_ && heapSize_ > 0 && EdgeOf(*At(0)) == e && Current(*At(0))) PopTop();
  // Cleared last, because Current compares the heap entry with this slot.
  slotOf_[size_t(e)] = -1;
}

NetSearch::NetSearch(TNet& n, const PATHPARM& p)
    : net(n),
      parm(p),
      mode(p.Weight),
      open(n.EdgeCount(), gLinearOpenList),
      pred(size_t(n.EdgeCount()), -1),
      weights(n.Weights(p.Weight)),
      fast(n.FastEdges()) {
  // Without selections permitted_ stays empty, and Permitted returns before it would index it.
  if (parm.SelectIn || parm.SelectOut) {
    object = mapCreateSiteObject(net.GetHMAP(), net.GetHMAP(), 0x7FFC7FFC, 0);
    permitted_.assign(size_t(net.EdgeCount()), -2);
  }
}

NetSearch::~NetSearch() {
  if (object) mapFreeObject(object);
}

int NetSearch::Permitted(int u) {
  const NETEDGE* e = net.Edge(u);
  if (parm.Filter && parm.Filter[e->TypeIndex] == 0) return 0;
  if (!parm.SelectIn && !parm.SelectOut) return 1;
  // The selection answer is cached, -1 included, so an object is not read again for the same edge.
  // The type filter above is tested on every call.
  int8_t& known = permitted_[size_t(u)];
  if (known != -2) return known;
  int result = -1;
  if (object && mapReadObjectByNumberEx(net.GetHMAP(), net.GetHMAP(), object, 1, e->Number) != 0) {
    result = 1;
    // SelectOut wins: an object that matches both selections is refused.
    if (parm.SelectOut && mapTestObject(object, parm.SelectOut)) result = 0;
    if (result && parm.SelectIn && !mapTestObject(object, parm.SelectIn)) result = 0;
  }
  // Both records of a two-way edge share the object.
  known = int8_t(result);
  // A reverse record has a negative key and follows its forward one. Key and Number are both
  // compared because the neighbour of a one-way edge belongs to another edge.
  const int twin = e->Key < 0 ? u - 1 : u + 1;
  if (twin >= 0 && twin < net.EdgeCount() && net.Edge(twin)->Key == -e->Key && net.Edge(twin)->Number == e->Number)
    permitted_[size_t(twin)] = int8_t(result);
  return result;
}

// Relax applies the same rules to its packed arrays, so a change to them belongs in both places.
int NetSearch::MayFollow(int e, int u) {
  const NETEDGE* from = net.Edge(e);
  const NETEDGE* to = net.Edge(u);
  if (!parm.IsSameRoad && std::abs(int64_t(from->Key)) == std::abs(int64_t(to->Key))) return 0;
  const int p = Permitted(u);
  if (p <= 0) return p;
  for (int k = 0; k < from->BanCount; ++k)
    if (from->Bans[k] == u) return 0;
  return 1;
}

bool NetSearch::Start(const std::vector<std::pair<int, double>>& entries) {
  for (const auto& [e, c] : entries) {
    // An edge given twice keeps its cheaper cost: 5 then 3 lowers it to 3, while 3 then 5 ignores
    // the second.
    if (c < open.cost[size_t(e)]) {
      const bool fresh = open.cost[size_t(e)] >= kNetInfinity;
      open.cost[size_t(e)] = c;
      pred[size_t(e)] = -1;
      if (fresh)
        open.Enter(e);
      else
        open.Lowered(e);
    }
  }
  return true;
}

bool NetSearch::Progress(int e) {
  if (!parm.Handle) return true;
  const NETEDGE* edge = net.Edge(e);
  if (edge->PointCount < 1) return true;
  const double dx = edge->Points[0].X - target.X, dy = edge->Points[0].Y - target.Y;
  const double d2 = dx * dx + dy * dy;
  if (d2 >= bestD2) return true;
  bestD2 = d2;
  if (startD2 <= 0) return true;
  // The share is of squared distances: with startD2 = 400 and d2 = 100 it is 25, giving 75
  // percent. Places farther away than the start count as 0.
  const double share = d2 * 100 / startD2;
  const int percent = 100 - (share < 100 ? int(share) : 100);
  if (percent <= lastPercent) return true;
  lastPercent = percent;
  if (SendMessageTo(parm.Handle, 0x593, WPARAM(percent), 0) == 0x590) {
    // ToNode and ToPlace report a stop like a missing path, so this flag is what tells them apart.
    cancelled = true;
    return false;
  }
  return true;
}

namespace {

// Relaxes the edges leaving e's end; false when the search must end.
template <typename Search>
bool Relax(Search& s, int e) {
  const TNet::FastEdge& from = s.fast[e];
  const int32_t* out = s.net.NodeRefArray() + from.OutBegin;
  const double base = s.open.cost[size_t(e)];
  const TNet::WeightKey* weight = s.weights;
  const bool rules = s.parm.Filter || s.parm.SelectIn || s.parm.SelectOut;
  const int32_t* bans = from.BanCount ? s.net.Edge(e)->Bans : nullptr;
  for (int k = 0; k < from.OutCount; ++k) {
    const int u = out[k];
    const TNet::WeightKey& wu = weight[u];
    if (!s.parm.IsSameRoad && wu.AbsKey == from.AbsKey) continue;
    if (rules) {
      const int p = s.Permitted(u);
      if (p < 0) return false;
      if (p == 0) continue;
    }
    bool banned = false;
    for (int b = 0; b < from.BanCount && !banned; ++b) banned = bans[b] == u;
    if (banned) continue;
    const double c = base + wu.Weight;
    double& cu = s.open.cost[size_t(u)];
    if (c < cu) {
      // Read before cu is overwritten, since an infinite cost is what marks an edge as not yet
      // entered.
      const bool fresh = cu >= kNetInfinity;
      cu = c;
      s.pred[size_t(u)] = e;
      if (fresh)
        s.open.Enter(u);
      else
        s.open.Lowered(u);
    }
  }
  return true;
}

}  // namespace

int NetSearch::ToNode(int target) {
  for (;;) {
    const int e = open.Top();
    if (e < 0) return -1;
    if (!Progress(e)) return -1;
    // Tested when the edge is settled, not when it is first reached, because a cheaper edge into
    // the target may still be waiting in the list.
    if (fast[e].End == target) return e;
    if (!Relax(*this, e)) return -1;
    // Removed only after Relax, so that no successor can take this edge's slot; doing it earlier
    // would change how ties fall.
    open.Remove(e);
  }
}

bool NetSearch::ToPlace(int f, double partial, int startNode, int* finish, int* before) {
  const NETEDGE* t = net.Edge(f);
  const int u = t->First, v = t->Second;
  const bool twoWay = !net.IsOneSideEdge(f);
  const double d = t->Weight[mode], i = partial;
  bool haveU = false, haveV = false;
  double costU = 0, costV = 0, bound = 0;
  int beforeU = -1, beforeV = -1;
  // Arriving through u costs i more and finishes along f; arriving through v costs d - i more and
  // finishes along f + 1. Each comparison below gives a tie to v.
  auto choose = [&](bool takeV) {
    *finish = takeV ? f + 1 : f;
    *before = takeV ? beforeV : beforeU;
    return true;
  };
  if (startNode >= 0) {
    if (startNode == u) {
      haveU = true;
      costU = bound = i;
    }
    if (twoWay && startNode == v) {
      if (haveU) return choose(d - i <= i);
      haveV = true;
      costV = bound = d - i;
    }
  }
  for (;;) {
    const int e = open.Top();
    if (e < 0) break;
    const double c = open.cost[size_t(e)];
    // The first arrival is not always the best. With d = 10 and i = 9, reaching u at 20 totals 29,
    // yet reaching v at 22 totals 23. The search goes on until the next edge alone costs more than
    // the total in hand.
    if ((haveU || haveV) && bound < c) break;
    if (!Progress(e)) return false;
    const int end = fast[e].End;
    if (twoWay && end == u && end == v && !haveU && !haveV) {
      beforeU = beforeV = e;
      return choose(d - i + c <= i + c);
    }
    // Only the first settled edge into each end matters, as later ones cost no less.
    if (end == u && !haveU) {
      if (haveV) {
        beforeU = e;
        return choose(costV <= i + c);
      }
      haveU = true;
      beforeU = e;
      costU = bound = c + i;
    } else if (twoWay && end == v && !haveV) {
      if (haveU) {
        beforeV = e;
        return choose(!(costU < c + d - i));
      }
      haveV = true;
      beforeV = e;
      costV = bound = c + d - i;
    }
    if (!Relax(*this, e)) return false;
    open.Remove(e);
  }
  // Only one end can be set here, because the second arrival returns from inside the loop.
  if (haveU || haveV) return choose(haveV && !haveU);
  return false;
}

void NetSearch::Chain(int e, std::vector<int32_t>& out) const {
  out.clear();
  // The guard ends the walk even if pred held a cycle.
  for (int guard = 0; e >= 0 && guard <= net.EdgeCount(); ++guard) {
    out.push_back(e);
    e = pred[size_t(e)];
  }
}

}  // namespace kst
