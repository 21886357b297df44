// The edge graph of a written network as the tests' own reference: one
// vertex per directed edge record, an arc e -> u for every edge u that may
// follow e at e's end node (no U-turn onto the same road unless allowed,
// no banned turn, its road type allowed), weighted by u's weight. Built
// from the description the map was written from, with the weights of the
// loaded records. Node pairs, and networkx's Dijkstra over such a graph.
#ifndef KST_TESTS_NETWORK_NET_ORACLE_H
#define KST_TESTS_NETWORK_NET_ORACLE_H

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "common/test_paths.h"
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

// Node pairs of a grid, drawn once per seed.
inline std::vector<std::pair<int32_t, int32_t>> Pairs(int nodes, int count, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<std::pair<int32_t, int32_t>> pairs;
  while (int(pairs.size()) < count) {
    const int32_t a = 1 + int32_t(random() % unsigned(nodes)), b = 1 + int32_t(random() % unsigned(nodes));
    if (a != b) pairs.push_back({a, b});
  }
  return pairs;
}

// Dijkstra path lengths by networkx, run by the system Python. Graph lines
// "mode from to weight" (records of the edge graph); case lines "mode" and
// tokens "s<record>:<weight>" (an arc from the source onto a record) and
// "t<record>:<weight>" (an arc from a record onto the target). One length
// per case, -1 where there is no path; empty when the script fails.
inline std::vector<double> NetworkxLengths(const ScratchDir& dir, const std::string& graph, const std::string& cases) {
  const std::string graphFile = dir.file("nx_graph.txt"), casesFile = dir.file("nx_cases.txt");
  const std::string script = dir.file("nx.py"), outFile = dir.file("nx.out");
  std::ofstream(graphFile) << graph;
  std::ofstream(casesFile) << cases;
  std::ofstream(script) << "import sys, networkx as nx\n"
                           "G = {}\n"
                           "for line in open(sys.argv[1]):\n"
                           "    m, a, b, w = line.split(); G.setdefault(m, nx.DiGraph()).add_edge(int(a), int(b), weight=float(w))\n"
                           "for line in open(sys.argv[2]):\n"
                           "    f = line.split(); H = G.get(f[0], nx.DiGraph()).copy()\n"
                           "    for t in f[1:]:\n"
                           "        r, w = t[1:].split(':')\n"
                           "        if t[0] == 's': H.add_edge('S', int(r), weight=float(w))\n"
                           "        else: H.add_edge(int(r), 'T', weight=float(w))\n"
                           "    try: print(repr(nx.dijkstra_path_length(H, 'S', 'T')))\n"
                           "    except Exception: print(-1)\n";
  std::vector<double> out;
  if (std::system(("/usr/bin/python3 " + script + " " + graphFile + " " + casesFile + " > " + outFile).c_str()) != 0)
    return out;
  std::ifstream results(outFile);
  for (double v; results >> v;) out.push_back(v);
  return out;
}

// The arcs of an edge graph as graph lines of the mode.
inline void GraphLines(std::ostream& out, const EdgeGraph& g, int mode) {
  for (int r = 0; r < g.records; ++r)
    for (const EdgeGraph::Arc& a : g.arcs[size_t(r)]) out << mode << " " << r << " " << a.to << " " << a.w << "\n";
}

// A case line for networkx from node a to node b: arcs from the source
// onto the records leaving a, and from every record ending at b onto the
// target.
inline void NodePairLine(std::ostream& out, const EdgeGraph& g, int mode, int32_t a, int32_t b) {
  out << mode;
  if (auto it = g.leaving.find(a); it != g.leaving.end())
    for (int u : it->second) out << " s" << u << ":" << g.weight[size_t(u)];
  for (int r = 0; r < g.records; ++r)
    if (g.endNode[size_t(r)] == b) out << " t" << r << ":0";
  out << "\n";
}

}  // namespace kst::test

#endif
