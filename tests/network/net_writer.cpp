/*
 * Builds road networks for tests, either as layouts in memory or as map files on disk. GridNetwork
 * makes a random layout from a seed, and WriteNetworkMap turns a layout into a map by first
 * writing the classifier and then adding nodes, edges and sheets through one reused object. The
 * object and semantic codes declared in the classifier are the same ones the writer registers and
 * appends, so the two must change together. EdgePoints gives tests the geometry that the writer
 * stores for an edge.
 */
#include "network/net_writer.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>

#include "common/rsc_writer.h"
#include "common/test_paths.h"
#include "platform/kst_text.h"

namespace kst::test {

std::vector<uint8_t> NetworkClassifier() {
  RscFileLayout s;
  // WriteNetworkMap registers none of these 15 kinds. The network's own kinds follow them, so they
  // do not start at the first position in the classifier.
  for (int i = 1; i <= 15; ++i)
    s.kinds.push_back(KindLayout(1000000 + i, "S" + std::to_string(i), "Service " + std::to_string(i),
                                 i <= 6 ? uint8_t(i - 1) : 0, 0));
  // The fourth argument, 2 for sheets and nodes and 0 for edges, is repeated in s.pos below and in
  // the writer's mapRegisterObject calls. All three places have to agree for a code.
  s.kinds.push_back(KindLayout(5555, "SHEET", "Parent sheet", 2, 1));
  s.kinds.push_back(KindLayout(5557, "ROAD2", "Two-way edge", 0, 1));
  s.kinds.push_back(KindLayout(5558, "NODE", "Node", 2, 1));
  s.kinds.push_back(KindLayout(5562, "ROAD1", "One-way edge", 0, 1));
  RscSemanticLayout type = SemanticLayout(1052, 1, "Road type", "ROADTYPE", 8);
  // These three values cover the types 1 to 3 that GridNetwork draws.
  type.values = {{1, "Highway", "HIGHWAY", "Highway"}, {2, "Street", "STREET", "Street"}, {3, "Lane", "LANE", "Lane"}};
  s.semantics.push_back(type);
  const uint32_t numeric[] = {32812, 32813, 32814, 32815, 32816, 32817, 32818, 32819, 32821, 32822, 32824, 32828};
  std::vector<uint32_t> all = {1052};
  for (uint32_t code : numeric) {
    RscSemanticLayout sem = SemanticLayout(code, 1, "N" + std::to_string(code), "N" + std::to_string(code), 16);
    // The two costs are written as doubles and need decimals. The other numeric codes are written
    // as whole numbers.
    sem.decimals = code == 32819 || code == 32824 ? 6 : 0;
    // A node lists several leaving edges and an edge several banned turns, each as a separate
    // value of the same code.
    if (code == 32812 || code == 32821) sem.repeat = 1;
    s.semantics.push_back(sem);
    all.push_back(code);
  }
  s.semantics.push_back(SemanticLayout(32829, 0, "Nomenclature", "NOMEN", 32));
  all.push_back(32829);
  for (uint32_t code : {5555u, 5557u, 5558u, 5562u}) s.pos.push_back({code, uint8_t(code == 5557 || code == 5562 ? 0 : 2), {}, all, {}});
  s.layers = {{"System", "SYS", 0, 0, {}, "", {}}, {"Network", "NET", 1, 1, {}, "", {}}};
  RscPaletteLayout palette;
  palette.name = "Main";
  for (uint32_t c = 0; c < 16; ++c) palette.colors.push_back(c * 0x00101010u);
  s.palettes.push_back(palette);
  s.fonts = {{"Arial", "Main font", 1, 0, 204}};
  return s.Build();
}

namespace {

// Explicit points win over the straight line from first to second. A node key that is not in the
// layout is skipped, so the result can have fewer than two points.
std::vector<DOUBLEPOINT> PointsOf(const std::map<int32_t, DOUBLEPOINT>& places, const NetEdgeLayout& edge) {
  if (!edge.points.empty()) return edge.points;
  std::vector<DOUBLEPOINT> pts;
  for (int32_t key : {edge.first, edge.second}) {
    auto it = places.find(key);
    if (it != places.end()) pts.push_back(it->second);
  }
  return pts;
}

std::map<int32_t, DOUBLEPOINT> Places(const NetworkLayout& layout) {
  std::map<int32_t, DOUBLEPOINT> places;
  // emplace keeps the first node when a key occurs twice, so edges are drawn to that one although
  // the writer outputs both nodes.
  for (const NetNodeLayout& n : layout.nodes) places.emplace(n.key, n.at);
  return places;
}

}  // namespace

std::vector<DOUBLEPOINT> EdgePoints(const NetworkLayout& layout, const NetEdgeLayout& edge) {
  return PointsOf(Places(layout), edge);
}

namespace {

// The key has to be set before the commit that stores the object. A key of 0 skips the setting.
bool Commit(HOBJ obj, int32_t key) {
  if (key) mapSetObjectKey(obj, key);
  return mapCommitObject(obj) != 0;
}

}  // namespace

std::string WriteNetworkMap(const std::string& folder, const std::string& name, const NetworkLayout& layout) {
  // The classifier must be on disk before mapCreateSite is given its path. Maps written to the
  // same folder share this file, and each call rewrites it with the same content.
  WriteBytes(folder + "/net.rsc", NetworkClassifier());
  const std::string file = folder + "/" + name;
  SITEPARM parm{};
  parm.Length = sizeof parm;
  std::snprintf(parm.Name, sizeof parm.Name, "Network");
  parm.MapType = 16;
  parm.Scale = 10000;
  HMAP map = mapCreateSite(file.c_str(), (folder + "/net.rsc").c_str(), &parm);
  if (!map) return {};
  HOBJ obj = mapCreateSiteObject(map, map, 0x7FFC7FFC, 0);
  // After a failure ok stays false and the remaining loops stop at once, but control still reaches
  // the release of the object and the map at the end.
  bool ok = obj != 0;
  for (const NetNodeLayout& n : layout.nodes) {
    if (!ok) break;
    // The object still carries the previous node's points and semantics, and without clearing them
    // they would be stored again with this one.
    mapClearObject(obj, 1, 0x7FFC7FFC);
    mapRegisterObject(obj, 5558, 2);
    mapAppendPointPlane(obj, n.at.X, n.at.Y, 0);
    for (int32_t e : n.out) mapAppendSemanticLong(obj, 32812, e);
    if (n.part) mapAppendSemanticLong(obj, 32815, n.part);
    ok = Commit(obj, n.key);
  }
  const std::map<int32_t, DOUBLEPOINT> places = Places(layout);
  std::vector<const NetEdgeLayout*> edges;
  for (const NetEdgeLayout& e : layout.edges) edges.push_back(&e);
  // Only the pointers are reversed, so the edges are stored in another order while the caller's
  // layout stays as it was.
  if (layout.reverseEdges) std::reverse(edges.begin(), edges.end());
  for (const NetEdgeLayout* e : edges) {
    if (!ok) break;
    mapClearObject(obj, 1, 0x7FFC7FFC);
    mapRegisterObject(obj, e->twoWay ? 5557 : 5562, 0);
    for (const DOUBLEPOINT& p : PointsOf(places, *e)) mapAppendPointPlane(obj, p.X, p.Y, 0);
    // From here on a zero field is left out of the object, not stored as 0. This lets a layout
    // describe an edge that lacks a given semantic.
    if (e->type) mapAppendSemanticLong(obj, 1052, e->type);
    if (e->first) mapAppendSemanticLong(obj, 32813, e->first);
    if (e->second) mapAppendSemanticLong(obj, 32814, e->second);
    if (e->part) mapAppendSemanticLong(obj, 32815, e->part);
    if (e->parentRoad) mapAppendSemanticLong(obj, 32816, e->parentRoad);
    if (e->speed) mapAppendSemanticLong(obj, 32817, e->speed);
    if (e->backSpeed) mapAppendSemanticLong(obj, 32818, e->backSpeed);
    if (e->cost) mapAppendSemanticDouble(obj, 32819, e->cost);
    if (e->backCost) mapAppendSemanticDouble(obj, 32824, e->backCost);
    for (int32_t b : e->bans) mapAppendSemanticLong(obj, 32821, b);
    if (e->uturn) mapAppendSemanticLong(obj, 32822, e->uturn);
    if (e->parentSheet) mapAppendSemanticLong(obj, 32828, e->parentSheet);
    ok = Commit(obj, e->key);
  }
  for (const NetSheetLayout& s : layout.sheets) {
    if (!ok) break;
    mapClearObject(obj, 1, 0x7FFC7FFC);
    mapRegisterObject(obj, 5555, 2);
    mapAppendPointPlane(obj, 0, 0, 0);
    // The length includes the terminating zero.
    mapAppendSemantic(obj, 32829, s.nomenclature.c_str(), int(s.nomenclature.size()) + 1);
    ok = Commit(obj, s.key);
  }
  if (obj) mapFreeObject(obj);
  mapCloseData(map);
  // A failed write can leave a partial map on disk, so callers must go by the empty name and not
  // by the file's existence.
  return ok ? file : std::string();
}

// All random choices come from one generator in a fixed order. Adding or moving a draw changes
// everything after it, and so the networks that tests get from their seeds.
NetworkLayout GridNetwork(int nx, int ny, double step, unsigned seed, double oneWayShare, double banShare) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  NetworkLayout layout;
  // Keys start at 1 and run along the rows. With nx = 9, column 2 of row 1 gets 1 + 9 + 2 = 12,
  // and the last node's key equals nx * ny.
  auto nodeKey = [&](int i, int j) { return int32_t(1 + j * nx + i); };
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      NetNodeLayout n;
      n.key = nodeKey(i, j);
      // A little jitter so that lengths differ and ties are improbable.
      n.at = {i * step + unit(random) * step * 0.2, j * step + unit(random) * step * 0.2};
      layout.nodes.push_back(n);
    }
  // Edge keys start far above the node keys, so the two ranges stay apart for grids of fewer than
  // 100000 nodes.
  int32_t key = 100000;
  std::map<int32_t, std::vector<size_t>> at;  // node key -> edges touching it
  auto add = [&](int32_t a, int32_t b) {
    NetEdgeLayout e;
    e.key = key++;
    // The draw is below 1 and at least 0, so a share of 0 makes each edge two-way and a share of 1
    // makes each one-way. Half of the one-way edges are then turned round, or they would all lead
    // to higher node keys.
    e.twoWay = unit(random) >= oneWayShare;
    if (!e.twoWay && unit(random) < 0.5) std::swap(a, b);
    e.first = a;
    e.second = b;
    e.type = 1 + int32_t(random() % 3);
    e.speed = 20 + int32_t(random() % 80);
    // A 0 here means no separate backward speed, and the writer then omits that semantic. backCost
    // works the same way.
    e.backSpeed = e.twoWay && unit(random) < 0.5 ? 20 + int32_t(random() % 80) : 0;
    e.cost = 0.5 + unit(random) * 10;
    e.backCost = e.twoWay && unit(random) < 0.5 ? 0.5 + unit(random) * 10 : 0;
    layout.edges.push_back(e);
    // Indices are kept because layout.edges is still growing and may move its elements.
    at[a].push_back(layout.edges.size() - 1);
    at[b].push_back(layout.edges.size() - 1);
  };
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      // Linking only to the right and to the next row adds each edge once. A 3 by 2 grid gets 4 +
      // 3 = 7 edges.
      if (i + 1 < nx) add(nodeKey(i, j), nodeKey(i + 1, j));
      if (j + 1 < ny) add(nodeKey(i, j), nodeKey(i, j + 1));
    }
  for (NetNodeLayout& n : layout.nodes) {
    for (size_t e : at[n.key]) {
      const NetEdgeLayout& edge = layout.edges[e];
      // A one-way edge is listed only at its first node, a two-way edge at both ends.
      if (edge.first == n.key || edge.twoWay) n.out.push_back(edge.key);
    }
  }
  // Turn bans: at the end of an edge, into another edge at that node.
  for (NetEdgeLayout& e : layout.edges) {
    if (unit(random) >= banShare) continue;
    const std::vector<size_t>& there = at[e.second];
    // The list holds at least e itself, so the modulo never divides by zero. Drawing e adds no
    // ban, which at a corner with two edges happens about half the time, so fewer edges than
    // banShare suggests get one.
    const NetEdgeLayout& other = layout.edges[there[random() % there.size()]];
    if (other.key != e.key) e.bans.push_back(other.key);
    if (unit(random) < 0.3) e.uturn = 1 + int32_t(random() % 3);
  }
  return layout;
}

}  // namespace kst::test
