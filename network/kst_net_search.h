// The edge search of the road network: a Dijkstra search whose vertices
// are directed edge records, the cost of an edge being the cost of reaching
// its end. The open list keeps the order in which a linear scan of its
// slots would settle edges (the first of equal costs by slot), either by
// that scan or by a heap keyed on (cost, slot). Slots are unique, so the
// key orders the listed edges totally and the heap gives them in the
// scan's order.
#ifndef KST_NETWORK_NET_SEARCH_H
#define KST_NETWORK_NET_SEARCH_H

#include <bit>
#include <cstdint>
#include <vector>

#include "network/kst_net.h"

namespace kst {

// One stage of the progress protocol: the stage text when it begins,
// rising percentages (0x593 with the percentage; a reply of 0x590 asks to
// stop), and the end message at every exit once it began. Nothing without
// a window.
class NetStage {
 public:
  NetStage(HWND window, int text) : window_(window) { TNet::SendStageNameMessage(window_, text); }
  ~NetStage() { TNet::SendEndProcessingMessage(window_); }
  NetStage(const NetStage&) = delete;
  NetStage& operator=(const NetStage&) = delete;
  // False when the window asked to stop.
  bool Percent(int percent);
  bool Step(int done, int total) { return total <= 0 || Percent(int(100.0 / total * done)); }
  // A new count within the stage: percentages rise from 0 again.
  void Rewind() { last_ = -1; }

 private:
  HWND window_;
  int last_ = -1;
};

class TOpenList {
 public:
  TOpenList(int edgeCount, bool linear);
  // Enters edge e with its cost into the first free slot, else at the end.
  void Enter(int e);
  // The cost of edge e went down while it is in the list.
  void Lowered(int e);
  // The edge with the smallest cost, first of equal costs by slot; -1
  // for an empty list.
  int Top();
  void Remove(int e);
  bool Empty() const { return count_ == 0; }
  std::vector<double> cost;

 private:
  // A heap entry: the cost as an ordered 64-bit key (-0 counted as 0), then
  // the slot, then the edge, compared as one 128-bit number: by cost, then
  // by slot (unique), as the scan settles.
  using Entry = unsigned __int128;
  static uint64_t CostKey(double c) {
    const uint64_t bits = std::bit_cast<uint64_t>(c + 0.0);
    return bits >> 63 ? ~bits : bits | uint64_t(1) << 63;
  }
  static Entry MakeEntry(double c, int32_t slot, int32_t edge) {
    return Entry(CostKey(c)) << 64 | Entry(uint32_t(slot)) << 32 | uint32_t(edge);
  }
  static int32_t EdgeOf(Entry entry) { return int32_t(uint32_t(entry)); }
  // Heap mode keeps stale entries: a lowered cost enters the edge again and
  // the older entry stays until it comes to the top, where it is dropped (an
  // entry is current while its edge is listed under that slot and cost).
  bool Current(Entry entry) const {
    const int32_t edge = EdgeOf(entry);
    return slotOf_[size_t(edge)] == int32_t(uint32_t(entry >> 32)) &&
           CostKey(cost[size_t(edge)]) == uint64_t(entry >> 64);
  }
  void Push(const Entry& entry);
  void PopTop();
  Entry* At(size_t at) { return heapBase_ + at; }
  int TakeFreeSlot();
  void MarkFree(int slot, bool free);
  bool linear_;
  std::vector<int32_t> slots_;    // edge in each slot, -1 free
  std::vector<int32_t> slotOf_;   // slot of each edge, -1 outside the list
  // Free slots as bits, with two levels above them marking the words that
  // hold any; a bit at or past the list's end is stale.
  std::vector<uint64_t> free_[3];
  // Heap mode: a four-ary heap of heapSize_ entries whose storage is placed
  // so that the four children of an entry share one 64-byte line.
  std::vector<Entry> heapStore_;
  Entry* heapBase_ = nullptr;
  size_t heapSize_ = 0;
  int count_ = 0;
};

// One search over a network with the caller's rules.
struct NetSearch {
  NetSearch(TNet& net, const PATHPARM& parm);
  ~NetSearch();
  NetSearch(const NetSearch&) = delete;
  NetSearch& operator=(const NetSearch&) = delete;

  // Whether edge u may be used at all (road-type filter and selections);
  // -1 when its edge object cannot be read under a selection.
  int Permitted(int u);
  // Whether u may follow e.
  int MayFollow(int e, int u);
  // Start entries: (edge, cost) for the open list; false when the search
  // must end with no path (an unreadable edge object).
  bool Start(const std::vector<std::pair<int, double>>& entries);
  // Settles edges until one ends at the target node: that edge, or -1.
  int ToNode(int target);
  // Arrivals at a place on edge record f (a forward record) at partial
  // weight I from its first node: the edge record the path finishes along
  // (f, or f + 1 for a two-way edge reached at its second node) and the
  // settled edge before it (-1 for the start node itself); false for no
  // path. startNode: the start when it is a node (reached at cost 0), -1.
  bool ToPlace(int f, double partial, int startNode, int* finish, int* before);
  // The chain of predecessors from e, last travelled first.
  void Chain(int e, std::vector<int32_t>& out) const;
  bool Progress(int e);

  TNet& net;
  const PATHPARM& parm;
  int mode;
  TOpenList open;
  std::vector<int32_t> pred;
  const TNet::WeightKey* weights;  // of every record in the search's mode
  const TNet::FastEdge* fast;
  HOBJ object = 0;
  bool cancelled = false;
  // Progress: the squared distance between the snapped ends and the end.
  double startD2 = 0, bestD2 = kNetInfinity;
  DOUBLEPOINT target{};
  int lastPercent = -1;

 private:
  std::vector<int8_t> permitted_;  // per edge: -2 not tested yet, else Permitted's answer
};

}  // namespace kst

#endif
