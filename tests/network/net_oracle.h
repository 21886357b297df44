// The edge graph of a written network as the tests' own reference: one
// vertex per directed edge record, an arc e -> u for every edge u that may
// follow e at e's end node (no U-turn onto the same road unless allowed,
// no banned turn, its road type allowed), weighted by u's weight. Built
// from the description the map was written from, with the weights of the
// loaded records.
#ifndef KST_TESTS_NETWORK_NET_ORACLE_H
#define KST_TESTS_NETWORK_NET_ORACLE_H

#include <cstdint>
#include <map>
#include <vector>

#include "network/kst_net.h"
#include "network/net_writer.h"

namespace kst::test {

struct EdgeGraph {
  struct Arc {
    int to;
    double w;
  };
  int records = 0;
  std::vector<std::vector<Arc>> arcs;    // per record
  std::vector<int32_t> key;              // signed key per record
  std::vector<int32_t> endNode;          // node key at the record's end
  std::vector<double> weight;            // per record
  std::map<int32_t, std::vector<int>> leaving;  // node key -> records leaving it
};

inline EdgeGraph BuildEdgeGraph(const NetworkLayout& layout, const TNet& net, int mode, bool sameRoad,
                                const int32_t* filter = nullptr) {
  EdgeGraph g;
  std::map<int32_t, int> recordOf;  // signed key -> net record
  for (int e = 0; e < net.EdgeCount(); ++e) recordOf[net.Edge(e)->Key] = e;
  g.records = net.EdgeCount();
  g.arcs.resize(size_t(g.records));
  g.key.resize(size_t(g.records));
  g.endNode.resize(size_t(g.records));
  g.weight.resize(size_t(g.records));
  std::map<int32_t, const NetEdgeLayout*> byKey;
  for (const NetEdgeLayout& e : layout.edges)
    if (e.first && e.second) byKey[e.key] = &e;
  std::map<int32_t, std::vector<int32_t>> outKeys;
  for (const NetNodeLayout& n : layout.nodes) outKeys[n.key] = n.out;
  auto startOf = [&](int32_t signedKey) {
    const NetEdgeLayout* e = byKey.at(signedKey > 0 ? signedKey : -signedKey);
    return signedKey > 0 ? e->first : e->second;
  };
  for (auto& [k, r] : recordOf) {
    const NetEdgeLayout* e = byKey.at(k > 0 ? k : -k);
    g.key[size_t(r)] = k;
    g.endNode[size_t(r)] = k > 0 ? e->second : e->first;
    g.weight[size_t(r)] = net.Edge(r)->Weight[mode];
  }
  // Records leaving each node: those the node lists whose start is there.
  for (auto& [node, keys] : outKeys)
    for (int32_t k : keys)
      for (int32_t s : {k, -k})
        if (recordOf.count(s) && startOf(s) == node) g.leaving[node].push_back(recordOf[s]);
  for (int r = 0; r < g.records; ++r) {
    const int32_t k = g.key[size_t(r)];
    const NetEdgeLayout* e = byKey.at(k > 0 ? k : -k);
    const int32_t end = g.endNode[size_t(r)];
    for (int u : g.leaving[end]) {
      const int32_t ku = g.key[size_t(u)];
      if (!sameRoad && (ku == k || ku == -k)) continue;
      if (filter && !filter[net.Edge(u)->TypeIndex]) continue;
      bool banned = false;
      for (int32_t b : e->bans)
        if (b == ku || b == -ku) banned = true;
      // U-turns: code 2 or more at the forward end, 1 or 3 at the backward end.
      if ((ku == -k) && ((k > 0 && e->uturn >= 2) || (k < 0 && (e->uturn == 1 || e->uturn == 3)))) banned = true;
      if (!banned) g.arcs[size_t(r)].push_back({u, g.weight[size_t(u)]});
    }
  }
  return g;
}

}  // namespace kst::test

#endif
