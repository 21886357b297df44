// Writes network maps for the road-network tests: a user map in plane
// metres beside a classifier with the network's object codes and
// semantics, its nodes, edges and parent-sheet objects made from a
// description through the object interface.
#ifndef KST_TESTS_NETWORK_NET_WRITER_H
#define KST_TESTS_NETWORK_NET_WRITER_H

#include <cstdint>
#include <string>
#include <vector>

#include "kstmap.h"

namespace kst::test {

struct NetNodeLayout {
  int32_t key = 0;
  DOUBLEPOINT at{};
  std::vector<int32_t> out;  // keys of the edges leaving the node
  int32_t part = 0;
};

struct NetEdgeLayout {
  int32_t key = 0;
  bool twoWay = true;
  int32_t first = 0, second = 0;      // node keys (0: the semantic left out)
  std::vector<DOUBLEPOINT> points;    // empty: the two nodes' places
  int32_t type = 0, speed = 0, backSpeed = 0;
  double cost = 0, backCost = 0;
  std::vector<int32_t> bans;          // edges not to be turned into at the end
  int32_t uturn = 0;
  int32_t parentRoad = 0, parentSheet = 0, part = 0;
};

struct NetSheetLayout {
  int32_t key = 0;
  std::string nomenclature;
};

struct NetworkLayout {
  std::vector<NetNodeLayout> nodes;
  std::vector<NetEdgeLayout> edges;
  std::vector<NetSheetLayout> sheets;
  // Objects are written nodes first, then edges (reversed when set, so
  // that keys do not come in order), then sheets.
  bool reverseEdges = false;
};

// The classifier of network maps: codes 5555, 5557, 5558, 5562 and the
// semantics 1052 (with road-type names "Highway" 1, "Street" 2, "Lane" 3)
// and 32812-32829.
std::vector<uint8_t> NetworkClassifier();

// Writes the map "<folder>/<name>" (with "net.rsc" beside it); its name.
std::string WriteNetworkMap(const std::string& folder, const std::string& name, const NetworkLayout& layout);

// The points of an edge as written.
std::vector<DOUBLEPOINT> EdgePoints(const NetworkLayout& layout, const NetEdgeLayout& edge);

// A grid of nx by ny nodes step metres apart, keys 1.. row by row; edges
// between neighbours (keys from 100000) with random speeds and costs from
// the seed; oneWayShare of them one-way, banShare of the node corners with
// one turn ban; the outgoing lists filled.
NetworkLayout GridNetwork(int nx, int ny, double step, unsigned seed, double oneWayShare, double banShare);

}  // namespace kst::test

#endif
