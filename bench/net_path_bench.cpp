// Shortest paths on a road network of about a million edge records (a
// grid of two-way streets), 100 random node pairs: TNet::CreatePath beside
// Boost's Dijkstra on a compressed sparse row graph of the same edge graph
// (one vertex per edge record, plus one per node leading into the records
// leaving it), stopped when the first record ending at the target is
// settled; a closed tour through 10 points; and the reopening of an
// unchanged network of about 100,000 edges from its cache.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>

#include "kstmap.h"
#include "network/kst_net.h"
#include "network/net_writer.h"
#include "platform/kst_text.h"

#if KST_HAVE_BOOST_GRAPH
#include <boost/graph/compressed_sparse_row_graph.hpp>
#include <boost/property_map/property_map.hpp>
#include <boost/graph/dijkstra_shortest_paths.hpp>
#endif

namespace {

// 500 x 500 nodes: 499,000 two-way edges, 998,000 records (KST_NET_BENCH_SIDE
// gives another side for a quick look).
const int kSide = std::getenv("KST_NET_BENCH_SIDE") ? std::atoi(std::getenv("KST_NET_BENCH_SIDE")) : 500;

struct Network {
  std::string folder;
  kst::test::NetworkLayout layout;
  std::unique_ptr<kst::TNet> net;
  std::vector<std::pair<int32_t, int32_t>> pairs;
};

Network& Shared() {
  static Network* n = [] {
    auto* s = new Network;
    char pattern[] = "/tmp/kst_net_bench_XXXXXX";
    s->folder = mkdtemp(pattern);
    s->layout = kst::test::GridNetwork(kSide, kSide, 50, 1, 0.0, 0.0);
    const std::string file = kst::test::WriteNetworkMap(s->folder, "grid.sit", s->layout);
    s->net = std::make_unique<kst::TNet>();
    OPENNETPARM parm{};
    const std::u16string name = kst::Utf8ToUtf16(file);
    if (!s->net->Load(name.c_str(), &parm)) std::abort();
    std::mt19937 random(9);
    while (s->pairs.size() < 100) {
      const int32_t a = 1 + int32_t(random() % (kSide * kSide)), b = 1 + int32_t(random() % (kSide * kSide));
      if (a != b) s->pairs.push_back({a, b});
    }
    return s;
  }();
  return *n;
}

void BM_NetPath(benchmark::State& state) {
  Network& n = Shared();
  for (auto _ : state) {
    double total = 0;
    for (auto [a, b] : n.pairs) {
      PATHPARM parm{};
      parm.NodeKeyStart = a;
      parm.NodeKeyEnd = b;
      std::unique_ptr<kst::TPath> path(n.net->CreatePath(&parm));
      if (path) total += n.net->GetPathLength(path.get());
    }
    benchmark::DoNotOptimize(total);
  }
  state.counters["records"] = n.net->EdgeCount();
}
BENCHMARK(BM_NetPath)->Unit(benchmark::kMillisecond)->Iterations(3);

#if KST_HAVE_BOOST_GRAPH
struct Found {};
struct StopAt : boost::default_dijkstra_visitor {
  StopAt(const std::vector<int32_t>* ends, int32_t target) : ends(ends), target(target) {}
  template <typename G>
  void examine_vertex(size_t v, const G&) const {
    if (v < ends->size() && (*ends)[v] == target) throw Found{};
  }
  const std::vector<int32_t>* ends;
  int32_t target;
};

void BM_BoostPath(benchmark::State& state) {
  Network& n = Shared();
  const kst::TNet& net = *n.net;
  const int records = net.EdgeCount(), nodes = net.NodeCount();
  // Records 0..records-1, then one vertex per node.
  std::vector<std::pair<size_t, size_t>> arcs;
  std::vector<double> weights;
  std::vector<int32_t> ends(static_cast<size_t>(records));
  for (int e = 0; e < records; ++e) {
    const kst::NETEDGE* edge = net.Edge(e);
    ends[size_t(e)] = edge->Second;
    const kst::NETNODE* end = net.Node(edge->Second);
    for (int k = 0; k < end->OutCount; ++k) {
      const int u = end->OutEdges[k];
      if (std::abs(net.Edge(u)->Key) == std::abs(edge->Key)) continue;  // no U-turn on the road
      arcs.push_back({size_t(e), size_t(u)});
      weights.push_back(net.Edge(u)->Weight[0]);
    }
  }
  for (int v = 0; v < nodes; ++v)
    for (int k = 0; k < net.Node(v)->OutCount; ++k) {
      const int u = net.Node(v)->OutEdges[k];
      arcs.push_back({size_t(records + v), size_t(u)});
      weights.push_back(net.Edge(u)->Weight[0]);
    }
  using Graph = boost::compressed_sparse_row_graph<boost::directedS, boost::no_property,
                                                   boost::property<boost::edge_weight_t, double>>;
  Graph g(boost::edges_are_unsorted_multi_pass, arcs.begin(), arcs.end(), weights.begin(), size_t(records + nodes));
  std::vector<double> dist(static_cast<size_t>(records + nodes));
  std::vector<size_t> pred(static_cast<size_t>(records + nodes));
  for (auto _ : state) {
    double total = 0;
    for (auto [a, b] : n.pairs) {
      const size_t source = size_t(records + net.GetNodeNum(a));
      const int32_t target = net.GetNodeNum(b);
      try {
        boost::dijkstra_shortest_paths(
            g, source,
            boost::predecessor_map(boost::make_iterator_property_map(pred.begin(), boost::get(boost::vertex_index, g)))
                .distance_map(boost::make_iterator_property_map(dist.begin(), boost::get(boost::vertex_index, g)))
                .visitor(StopAt(&ends, target)));
      } catch (const Found&) {
      }
      for (int e = 0; e < records; ++e)
        if (ends[size_t(e)] == target && dist[size_t(e)] < 1e300) {
          total += dist[size_t(e)];
          break;
        }
    }
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_BoostPath)->Unit(benchmark::kMillisecond)->Iterations(3);
#endif

void BM_NetTour10(benchmark::State& state) {
  Network& n = Shared();
  std::mt19937 random(3);
  std::vector<DOUBLEPOINT> points;
  for (int k = 0; k < 10; ++k) points.push_back({double(random() % (kSide * 50)), double(random() % (kSide * 50))});
  for (auto _ : state) {
    TSPPARM parm{};
    parm.Count = 10;
    parm.Points = points.data();
    std::unique_ptr<kst::TTSP> tour(n.net->CreateTSP(&parm));
    benchmark::DoNotOptimize(tour.get());
  }
}
BENCHMARK(BM_NetTour10)->Unit(benchmark::kMillisecond)->Iterations(2);

// A grid of 225 x 225 nodes: 100,800 two-way edges. Its cache is written
// by the first opening; every reopening reads it and checks it against the
// map.
struct ReopenNetwork {
  std::string folder;
  std::u16string name;
};

ReopenNetwork& Reopened() {
  static ReopenNetwork* n = [] {
    auto* s = new ReopenNetwork;
    char pattern[] = "/tmp/kst_net_reopen_XXXXXX";
    s->folder = mkdtemp(pattern);
    const std::string file =
        kst::test::WriteNetworkMap(s->folder, "reopen.sit", kst::test::GridNetwork(225, 225, 50, 2, 0.0, 0.0));
    s->name = kst::Utf8ToUtf16(file);
    kst::TNet net;
    OPENNETPARM parm{};
    if (!net.Load(s->name.c_str(), &parm) || !std::filesystem::exists(file + ".wmn")) std::abort();
    return s;
  }();
  return *n;
}

void BM_NetReopen(benchmark::State& state) {
  ReopenNetwork& n = Reopened();
  int edges = 0;
  for (auto _ : state) {
    kst::TNet net;
    OPENNETPARM parm{};
    if (!net.Load(n.name.c_str(), &parm)) std::abort();
    edges = net.EdgeCount();
  }
  state.counters["records"] = edges;
}
BENCHMARK(BM_NetReopen)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  mapMessageEnable(0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  Network& n = Shared();
  n.net.reset();
  std::filesystem::remove_all(n.folder);
  std::filesystem::remove_all(Reopened().folder);
  return 0;
}
