// Building a road network from its network map: a counting pass that sizes
// every array, one data block holding them all, a record pass that fills
// nodes, edge records, outgoing-edge lists and turn bans, and the passes
// that turn the keys of the map into record numbers. Lookups by key, the
// parent sheets bound to the parent document, and road-type names.
#include "network/kst_net.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <numeric>

#include "foundation/kst_catalogue.h"
#include "kstmap.h"
#include "network/kst_net_search.h"
#include "platform/kst_window.h"

namespace kst {

namespace {

constexpr UINT kProgress = 0x593;
constexpr int kMaxRepeat = 1000;

// The semantics of one object, read once: codes and values as doubles.
class ObjectValues {
 public:
  void Read(HOBJ object) {
    values_.clear();
    const int n = mapSemanticAmount(object);
    for (int k = 1; k <= n; ++k) values_.push_back({mapSemanticCode(object, k), mapSemanticDoubleValue(object, k)});
  }
  // A code that is absent gives 0, the same as a stored 0, and callers read 0 as not given.
  double First(int code) const {
    for (const auto& v : values_)
      if (v.first == code) return v.second;
    return 0;
  }
  int32_t FirstInt(int code) const { return Truncate(First(code)); }
  // The occurrences in order, at most 1000, up to the first 0.
  void Repeated(int code, std::vector<int32_t>& out) const {
    out.clear();
    for (const auto& v : values_) {
      if (v.first != code) continue;
      const int32_t value = Truncate(v.second);
      // Values 5, 7, 0, 9 give 5 and 7. The cap keeps each list short enough for the 16-bit counts
      // in node and edge records.
      if (value == 0 || int(out.size()) >= kMaxRepeat) break;
      out.push_back(value);
    }
  }
  static int32_t Truncate(double v) {
    // Converting a double outside the int32_t range is undefined in C++; NaN fails both
    // comparisons and so also gives 0.
    if (!(v > -2147483648.0 && v < 2147483648.0)) return 0;
    return int32_t(v);
  }

 private:
  std::vector<std::pair<int, double>> values_;
};

// Reads object number n: false when it cannot be read or is deleted.
bool ReadLive(HMAP map, HOBJ object, int n) { return mapReadObjectByNumberEx(map, map, object, 1, n) == 2; }

// Extra ban entries one edge object needs: codes from 2 up add one to the forward record, codes 1
// and 3 one to the backward. Two-way with 3 gives 2, one-way with 1 gives 0. The result has to
// agree with what LoadGraphMap writes.
int UTurnBans(int32_t code, bool twoWay) {
  int n = code >= 2 ? 1 : 0;
  if (twoWay && (code == 1 || code == 3)) ++n;
  return n;
}

// Frees the object on every way out of its scope; a copy would free the same handle twice.
struct ObjectHandle {
  explicit ObjectHandle(HMAP map) : handle(mapCreateSiteObject(map, map, 0x7FFC7FFC, 0)) {}
  ~ObjectHandle() {
    if (handle) mapFreeObject(handle);
  }
  HOBJ handle;
};

}  // namespace

double GetDist(double x1, double y1, double x2, double y2) {
  return std::sqrt((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2));
}

// Multiplies unsigned, so overflow wraps instead of being undefined: 12 gives 479001600, the last
// that fits, while 13 wraps to 1932053504.
int32_t Factorial(int32_t n) {
  if (n < 0) return 0;
  int32_t f = 1;
  for (int32_t k = 2; k <= n; ++k) f = int32_t(uint32_t(f) * uint32_t(k));
  return f;
}

void TNet::SendStageNameMessage(HWND window, int number) {
  if (window) SendMessageTo(window, kProgress, WPARAM(-1), LPARAM(_alltext(number)));
}

void TNet::SendEndProcessingMessage(HWND window) {
  if (window) SendMessageTo(window, kProgress, WPARAM(-2), 0);
}

// Only forgets pointers and handles without releasing them, so Load calls FreeMemory first;
// otherwise the block and the open map would be lost.
void TNet::Clear() {
  map_ = parent_ = 0;
  mapName_.clear();
  cacheName_.clear();
  state_ = 0;
  nodeCount_ = edgeCount_ = nodeRefCount_ = banCount_ = pointBytes_ = sheetCount_ = typeCount_ = 0;
  nodes_ = nullptr;
  edges_ = nullptr;
  nodeRefs_ = bans_ = types_ = nullptr;
  points_ = nullptr;
  sheets_ = nullptr;
  block_ = nullptr;
  blockSize_ = 0;
  typeList_.clear();
  sheetList_.clear();
}

void TNet::FreeArrays() {
  if (block_) ::operator delete(block_, std::align_val_t{16});
  block_ = nullptr;
  blockSize_ = 0;
  nodes_ = nullptr;
  edges_ = nullptr;
  nodeRefs_ = bans_ = types_ = nullptr;
  points_ = nullptr;
  sheets_ = nullptr;
  nodeCount_ = edgeCount_ = nodeRefCount_ = banCount_ = pointBytes_ = sheetCount_ = typeCount_ = 0;
  typeList_.clear();
  sheetList_.clear();
  // Weights and FastEdges judge their caches by size alone, so a reload with the same number of
  // edges would go on using old values if these were not emptied here.
  for (auto& w : weights_) w.clear();
  fast_.clear();
}

// Builds the table for one mode on first use and returns the kept one later. Mode 0 is length, 1
// time and 2 cost, as LoadGraphMap fills them; the pointer holds until FreeArrays.
const TNet::WeightKey* TNet::Weights(int mode) {
  std::vector<WeightKey>& w = weights_[mode];
  if (int(w.size()) != edgeCount_) {
    w.resize(size_t(edgeCount_));
    for (int e = 0; e < edgeCount_; ++e)
      w[size_t(e)] = {edges_[e].Weight[mode], int32_t(std::abs(int64_t(edges_[e].Key))), 0};
  }
  return w.data();
}

const TNet::FastEdge* TNet::FastEdges() {
  if (int(fast_.size()) != edgeCount_) {
    fast_.resize(size_t(edgeCount_));
    for (int e = 0; e < edgeCount_; ++e) {
      const NETEDGE& edge = edges_[e];
      // Reads Second as a record number, so it works only after SetNodeNumInEdges has replaced the
      // node keys.
      const NETNODE& end = nodes_[edge.Second];
      fast_[size_t(e)] = {edge.Second, int32_t(std::abs(int64_t(edge.Key))), int32_t(end.OutEdges - nodeRefs_),
                          end.OutCount, edge.BanCount};
    }
  }
  return fast_.data();
}

void TNet::FreeMemory() {
  if (map_) mapCloseData(map_);
  map_ = 0;
  FreeArrays();
}

bool TNet::Load(const WCHAR* name, const OPENNETPARM* parm) {
  if (!name || !parm) return false;
  FreeMemory();
  Clear();
  parent_ = parm->ParentMap;
  map_ = mapOpenDataUn(name, 0);
  if (!map_) return false;
  std::u16string full(name);
  if (full.size() > 1023) full.resize(1023);
  mapName_ = full;
  cacheName_ = full + u".wmn";
  if (cacheName_.size() > 1023) cacheName_.resize(1023);
  // The cache file is tried first; the map's objects are read only when that fails. Either way the
  // sheets are then bound to the parent, if there is one.
  if (!LoadFromWmn() && !LoadFromMap(parm->Handle)) return false;
  return !parent_ || SetParentSites();
}

bool TNet::Synchronize(HWND window) {
  if (!map_) return false;
  // The arrays stay in use while state_ equals the map's present mode; otherwise they are rebuilt
  // straight from the map, without trying the cache.
  if (state_ == mapGetSiteMode(map_, 0) && block_) return true;
  FreeArrays();
  if (!LoadFromMap(window)) return false;
  return !parent_ || SetParentSites();
}

size_t TNet::BlockSize() const {
  // The factors are the record sizes AllocateMemory steps by, so both must change together. Two
  // points, nodes, edges and references with one type take 32 + 48 + 224 + 8 + 4 = 316 bytes.
  return size_t(pointBytes_) + 24 * size_t(nodeCount_) + 112 * size_t(edgeCount_) + 4 * size_t(nodeRefCount_) +
         4 * size_t(banCount_) + 4 * size_t(typeCount_) + 56 * size_t(sheetCount_);
}

bool TNet::AllocateMemory() {
  if (nodeCount_ < 0 || edgeCount_ < 0 || nodeRefCount_ < 0 || banCount_ < 0 || typeCount_ < 0 || sheetCount_ < 0 ||
      pointBytes_ < 0 || pointBytes_ % 16)
    return false;
  const size_t size = BlockSize();
  if (size == 0) return false;
  auto* block = static_cast<unsigned char*>(::operator new(size, std::align_val_t{16}, std::nothrow));
  if (!block) return false;
  std::memset(block, 0, size);
  if (block_) ::operator delete(block_, std::align_val_t{16});
  block_ = block;
  blockSize_ = size;
  unsigned char* p = block;
  // Points, nodes and edges go first because their sizes are multiples of 8, which keeps their
  // doubles and pointers aligned; the 4-byte arrays follow.
  points_ = reinterpret_cast<DOUBLEPOINT*>(p);
  p += pointBytes_;
  nodes_ = reinterpret_cast<NETNODE*>(p);
  p += 24 * size_t(nodeCount_);
  edges_ = reinterpret_cast<NETEDGE*>(p);
  p += 112 * size_t(edgeCount_);
  nodeRefs_ = reinterpret_cast<int32_t*>(p);
  p += 4 * size_t(nodeRefCount_);
  // A null bans_ tells LoadGraphMap and LoadFromMap that there are no bans to fill or resolve.
  bans_ = banCount_ ? reinterpret_cast<int32_t*>(p) : nullptr;
  p += 4 * size_t(banCount_);
  types_ = reinterpret_cast<int32_t*>(p);
  if (!typeList_.empty() && int(typeList_.size()) == typeCount_)
    std::memcpy(types_, typeList_.data(), 4 * typeList_.size());
  p += 4 * size_t(typeCount_);
  sheets_ = sheetCount_ ? reinterpret_cast<NETSHEET*>(p) : nullptr;
  if (sheets_ && int(sheetList_.size()) == sheetCount_)
    std::memcpy(static_cast<void*>(sheets_), sheetList_.data(), 56 * sheetList_.size());
  typeList_.clear();
  sheetList_.clear();
  return true;
}

// Sizes the arrays by the same rules that LoadGraphMap fills them by; a change to which objects
// count, or to a default, belongs in both.
bool TNet::SetArrayCount(HMAP map, HOBJ object, int count, HWND window) {
  NetStage stage(window, 225);
  nodeCount_ = edgeCount_ = nodeRefCount_ = banCount_ = pointBytes_ = sheetCount_ = typeCount_ = 0;
  typeList_.clear();
  sheetList_.clear();
  int64_t points = 0, edges = 0, refs = 0, bans = 0, nodes = 0;
  ObjectValues values;
  std::vector<int32_t> list;
  for (int n = 1; n <= count; ++n) {
    if (ReadLive(map, object, n)) {
      const int code = mapObjectExcode(object);
      if (code == kNetSheetCode) {
        NETSHEET sheet{};
        if (!mapSemanticCodeValue(object, kSemNomenclature, sheet.Nomenclature, sizeof sheet.Nomenclature, 1))
          return false;
        sheet.Key = mapObjectKey(object);
        sheetList_.push_back(sheet);
      } else if (code == kNetTwoWayCode || code == kNetOneWayCode) {
        values.Read(object);
        int32_t type = values.FirstInt(kSemRoadType);
        if (type == 0) type = 1;
        // Keeps the list ascending without repeats, 5, 2, 5 giving 2, 5, since LoadGraphMap
        // searches it by halving.
        auto at = std::lower_bound(typeList_.begin(), typeList_.end(), type);
        if (at == typeList_.end() || *at != type) typeList_.insert(at, type);
        if (values.FirstInt(kSemFirstNode) && values.FirstInt(kSemSecondNode)) {
          const bool twoWay = code == kNetTwoWayCode;
          edges += twoWay ? 2 : 1;
          // Both records of a two-way edge share one run of points, so points count once, while
          // the bans below count for each direction.
          points += std::max(0, mapPointCount(object, 0));
          values.Repeated(kSemBans, list);
          bans += int64_t(list.size()) * (twoWay ? 2 : 1) + UTurnBans(values.FirstInt(kSemUTurn), twoWay);
        }
      } else if (code == kNetNodeCode) {
        values.Read(object);
        values.Repeated(kSemOutEdges, list);
        ++nodes;
        refs += int64_t(list.size());
      }
    }
    if (!stage.Step(n, count)) return false;
  }
  constexpr int64_t kMax = 0x7FFFFFFF;
  if (nodes > kMax || edges > kMax || refs > kMax || bans > kMax || points * 16 > kMax ||
      sheetList_.size() > size_t(kMax))
    return false;
  nodeCount_ = int32_t(nodes);
  edgeCount_ = int32_t(edges);
  nodeRefCount_ = int32_t(refs);
  banCount_ = int32_t(bans);
  pointBytes_ = int32_t(points * 16);
  typeCount_ = int32_t(typeList_.size());
  sheetCount_ = int32_t(sheetList_.size());
  // Bans and sheets may be none; without nodes, references, edges, points or types there is no
  // network to build.
  return nodeCount_ && nodeRefCount_ && edgeCount_ && pointBytes_ && typeCount_;
}

bool TNet::LoadGraphMap(HMAP map, HOBJ object, int count, HWND window) {
  NetStage stage(window, 226);
  // The totals move into locals and the members restart from zero as write positions. Writes are
  // checked against the totals first, so a map that changed between the passes ends in failure,
  // not in writing past the block.
  const int32_t nodesWanted = nodeCount_, edgesWanted = edgeCount_, refsWanted = nodeRefCount_;
  const int32_t bansWanted = banCount_;
  nodeCount_ = edgeCount_ = nodeRefCount_ = banCount_ = 0;
  const int32_t pointsWanted = pointBytes_ / 16;
  int32_t pointCursor = 0;
  ObjectValues values;
  std::vector<int32_t> list, bans;
  // Records are filled in object order, then put in key order below: the
  // same order as inserting each at its key's place, without moving the
  // arrays at every insertion.
  for (int n = 1; n <= count; ++n) {
    if (ReadLive(map, object, n)) {
      const int code = mapObjectExcode(object);
      if (code == kNetNodeCode) {
        const int32_t key = mapObjectKey(object);
        if (key == 0 || nodeCount_ >= nodesWanted) return false;
        values.Read(object);
        values.Repeated(kSemOutEdges, list);
        if (nodeRefCount_ + int64_t(list.size()) > refsWanted) return false;
        NETNODE& node = nodes_[nodeCount_++];
        node.Key = key;
        node.Number = n;
        node.Part = values.FirstInt(kSemPart) ? values.FirstInt(kSemPart) : 1;
        // These are still edge keys; SetOutEdgeNumInNodes later turns them into record numbers in
        // place.
        node.OutEdges = nodeRefs_ + nodeRefCount_;
        node.OutCount = uint16_t(list.size());
        std::copy(list.begin(), list.end(), nodeRefs_ + nodeRefCount_);
        nodeRefCount_ += int32_t(list.size());
      } else if (code == kNetTwoWayCode || code == kNetOneWayCode) {
        const int32_t key = mapObjectKey(object);
        if (key == 0) return false;
        values.Read(object);
        const int32_t first = values.FirstInt(kSemFirstNode), second = values.FirstInt(kSemSecondNode);
        if (first && second) {
          const bool twoWay = code == kNetTwoWayCode;
          if (edgeCount_ + (twoWay ? 2 : 1) > edgesWanted) return false;
          const int points = std::max(0, mapPointCount(object, 0));
          if (pointCursor + int64_t(points) > pointsWanted) return false;
          NETEDGE& e = edges_[edgeCount_];
          e = NETEDGE{};
          e.Key = key;
          const double lengthInMap = mapLengthInMap(object);
          e.MapLength = lengthInMap >= 1 && lengthInMap < 2147483647.0 ? int32_t(lengthInMap) : 1;
          int32_t type = values.FirstInt(kSemRoadType);
          if (type == 0) type = 1;
          auto at = std::lower_bound(types_, types_ + typeCount_, type);
          if (at == types_ + typeCount_ || *at != type) return false;
          e.TypeIndex = uint16_t(at - types_);
          e.SheetIndex = -1;
          const int32_t sheetKey = values.FirstInt(kSemParentSheet);
          for (int s = 0; s < sheetCount_; ++s)
            if (sheets_[s].Key == sheetKey) {
              e.SheetIndex = s;
              break;
            }
          e.ParentKey = values.FirstInt(kSemParentRoad);
          const double length = mapLength(object);
          const int32_t speed = values.FirstInt(kSemSpeed);
          const double cost = values.First(kSemCost);
          e.Weight[0] = length;
          // Length over speed in thousands per hour: 120000 at 80 takes 1.5, and an edge without a
          // speed counts as 60.
          e.Weight[1] = speed ? length / (double(speed) * 1000.0) : length / 60000.0;
          e.Weight[2] = cost != 0 ? cost : 1.0;
          e.First = first;
          e.Second = second;
          e.Number = n;
          e.Part = values.FirstInt(kSemPart) ? values.FirstInt(kSemPart) : 1;
          e.PointCount = points;
          // The box starts inside out so that the first point sets all four sides; an edge without
          // points keeps it that way.
          e.MinX = e.MinY = kNetInfinity;
          e.MaxX = e.MaxY = -kNetInfinity;
          e.Points = points_ + pointCursor;
          for (int k = 0; k < points; ++k) {
            DOUBLEPOINT p{};
            if (!mapGetPlanePoint(object, &p, k + 1, 0)) return false;
            e.Points[k] = p;
            e.MinX = std::min(e.MinX, p.X);
            e.MinY = std::min(e.MinY, p.Y);
            e.MaxX = std::max(e.MaxX, p.X);
            e.MaxY = std::max(e.MaxY, p.Y);
          }
          pointCursor += points;
          values.Repeated(kSemBans, bans);
          const int32_t uturn = values.FirstInt(kSemUTurn);
          if (bans_) {
            const int64_t need = int64_t(bans.size()) * (twoWay ? 2 : 1) + UTurnBans(uturn, twoWay);
            if (banCount_ + need > bansWanted) return false;
            e.Bans = bans_ + banCount_;
            std::copy(bans.begin(), bans.end(), e.Bans);
            e.BanCount = uint16_t(bans.size());
            // The edge's own key bans the U-turn: SetBans looks it up from the far node, which
            // finds the record running the other way.
            if (uturn >= 2) e.Bans[e.BanCount++] = key;
            banCount_ += e.BanCount;
          }
          ++edgeCount_;
          if (twoWay) {
            NETEDGE& b = edges_[edgeCount_];
            // The copy shares the forward record's points, which stay in forward order, and takes
            // over its length, box, type and sheet.
            b = e;
            std::swap(b.First, b.Second);
            b.Key = -key;
            const int32_t backSpeed = values.FirstInt(kSemBackSpeed);
            const double backCost = values.First(kSemBackCost);
            // A missing back speed or back cost leaves the forward value.
            if (backSpeed) b.Weight[1] = length / (double(backSpeed) * 1000.0);
            if (backCost != 0) b.Weight[2] = backCost;
            // The copied pointer must go: SetBans packs each list in place, so two records cannot
            // share one.
            b.Bans = nullptr;
            b.BanCount = 0;
            if (bans_) {
              b.Bans = bans_ + banCount_;
              std::copy(bans.begin(), bans.end(), b.Bans);
              b.BanCount = uint16_t(bans.size());
              if (uturn == 1 || uturn == 3) b.Bans[b.BanCount++] = key;
              banCount_ += b.BanCount;
            }
            ++edgeCount_;
          }
        }
      }
    }
    if (!stage.Step(n, count)) return false;
  }
  if (nodeCount_ == 0 || edgeCount_ == 0) return false;
  // Key order: nodes by key, edges by absolute key with a two-way edge's
  // backward record right after its forward one; equal keys keep the order
  // of the map.
  std::vector<int32_t> order(static_cast<size_t>(nodeCount_));
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return nodes_[a].Key < nodes_[b].Key; });
  {
    // Moving the records leaves nodeRefs_ alone, so the OutEdges pointers copied with them stay
    // good.
    std::vector<NETNODE> sorted(static_cast<size_t>(nodeCount_));
    for (size_t i = 0; i < order.size(); ++i) sorted[i] = nodes_[order[i]];
    std::memcpy(static_cast<void*>(nodes_), sorted.data(), sorted.size() * sizeof(NETNODE));
  }
  std::vector<int32_t> units;  // first record of each edge object
  for (int32_t e = 0; e < edgeCount_; ++e) {
    units.push_back(e);
    // Equal points mark a true pair, not two objects that happen to have opposite keys. The sort
    // moves the pair as one unit, and the loop that writes it out must use the same test, or
    // records would be lost or doubled.
    if (e + 1 < edgeCount_ && edges_[e + 1].Key == -edges_[e].Key && edges_[e].Key > 0 &&
        edges_[e + 1].Points == edges_[e].Points)
      ++e;
  }
  std::stable_sort(units.begin(), units.end(),
                   [&](int32_t a, int32_t b) { return std::abs(int64_t(edges_[a].Key)) < std::abs(int64_t(edges_[b].Key)); });
  {
    std::vector<NETEDGE> sorted;
    sorted.reserve(size_t(edgeCount_));
    for (int32_t u : units) {
      sorted.push_back(edges_[u]);
      if (u + 1 < edgeCount_ && edges_[u + 1].Key == -edges_[u].Key && edges_[u].Key > 0 &&
          edges_[u + 1].Points == edges_[u].Points)
        sorted.push_back(edges_[u + 1]);
    }
    std::memcpy(static_cast<void*>(edges_), sorted.data(), sorted.size() * sizeof(NETEDGE));
  }
  return true;
}

// Scans down from the end and gives the place after equal keys: keys 2, 5, 5, 9 with key 5 give 3.
// If no key is greater, the result is nodeCount_.
int TNet::GetFirstNodeWithMoreKey(int32_t key) const {
  int n = nodeCount_;
  while (n > 0 && nodes_[n - 1].Key > key) --n;
  return n;
}

int TNet::GetFirstEdgeWithMoreKey(int32_t key) const {
  const int64_t k = std::abs(int64_t(key));
  int n = edgeCount_;
  while (n > 0 && std::abs(int64_t(edges_[n - 1].Key)) > k) --n;
  return n;
}

namespace {

// Binary search over ascending keys: the ends of the remaining range are
// tested first, then it is halved; ten or fewer records are scanned.
template <typename KeyOf>
int SearchKey(int count, int64_t key, KeyOf keyOf) {
  int lo = 0, hi = count - 1;
  while (lo <= hi) {
    if (hi - lo < 10) {
      for (int i = lo; i <= hi; ++i)
        if (keyOf(i) == key) return i;
      return -1;
    }
    if (keyOf(lo) == key) return lo;
    if (keyOf(hi) == key) return hi;
    if (key < keyOf(lo) || key > keyOf(hi)) return -1;
    const int mid = lo + (hi - lo) / 2;
    const int64_t m = keyOf(mid);
    if (m == key) return mid;
    if (m < key)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  return -1;
}

}  // namespace

int TNet::GetNodeNum(int32_t key) const {
  if (!nodes_) return -1;
  return SearchKey(nodeCount_, key, [&](int i) { return int64_t(nodes_[i].Key); });
}

// Finds the record of this edge that leaves from node. The node must be given in the form First
// holds at that time: a key before SetNodeNumInEdges, a record number after it.
int TNet::GetEdgeNum(int32_t key, int node) const {
  if (!edges_) return -1;
  const int found = SearchKey(edgeCount_, std::abs(int64_t(key)), [&](int i) { return std::abs(int64_t(edges_[i].Key)); });
  if (found < 0) return -1;
  if (edges_[found].First == node) return found;
  // The search may land on either record of a pair, and the backward one, with the negative key,
  // comes right after the forward: with 7 at record 4 and -7 at 5, a hit on 5 looks at 4.
  const int twin = edges_[found].Key < 0 ? found - 1 : found + 1;
  if (twin >= 0 && twin < edgeCount_ && std::abs(int64_t(edges_[twin].Key)) == std::abs(int64_t(key)) &&
      edges_[twin].First == node)
    return twin;
  return -1;
}

bool TNet::SetBans(HWND window) {
  NetStage stage(window, 227);
  for (int e = 0; e < edgeCount_; ++e) {
    NETEDGE& edge = edges_[e];
    int kept = 0;
    for (int k = 0; k < edge.BanCount; ++k) {
      // A ban works at the edge's end, so the banned edge must start there; entries that do not
      // are dropped. Packing in place cannot overwrite unread keys, as kept never passes k.
      const int num = GetEdgeNum(edge.Bans[k], edge.Second);
      if (num >= 0) edge.Bans[kept++] = num;
    }
    edge.BanCount = uint16_t(kept);
    if (!stage.Step(e, edgeCount_)) return false;
  }
  return true;
}

bool TNet::SetNodeNumInEdges(HWND window) {
  NetStage stage(window, 228);
  for (int e = 0; e < edgeCount_; ++e) {
    NETEDGE& edge = edges_[e];
    // Replaces keys with record numbers, so it can run only once per load. A key without a node
    // fails the whole load, because FastEdges indexes nodes_ with the result unchecked.
    edge.Second = GetNodeNum(edge.Second);
    edge.First = GetNodeNum(edge.First);
    if (edge.Second < 0 || edge.First < 0) return false;
    if (!stage.Step(e, edgeCount_)) return false;
  }
  return true;
}

bool TNet::SetOutEdgeNumInNodes(HWND window) {
  NetStage stage(window, 229);
  for (int n = 0; n < nodeCount_; ++n) {
    NETNODE& node = nodes_[n];
    int kept = 0;
    for (int k = 0; k < node.OutCount; ++k) {
      // Here n is a record number, matching what First holds after SetNodeNumInEdges; listed edges
      // that do not start at this node are dropped.
      const int num = GetEdgeNum(node.OutEdges[k], n);
      if (num >= 0) node.OutEdges[kept++] = num;
    }
    node.OutCount = uint16_t(kept);
    if (!stage.Step(n, nodeCount_)) return false;
  }
  return true;
}

bool TNet::LoadFromMap(HWND window) {
  if (!map_) return false;
  FreeArrays();
  const int count = mapGetSiteObjectCount(map_, map_);
  ObjectHandle object(map_);
  if (!object.handle) return false;
  bool ok = SetArrayCount(map_, object.handle, count, window);
  if (ok && !AllocateMemory()) {
    mapErrorMessageUn(60001, mapName_.c_str());
    ok = false;
  }
  ok = ok && LoadGraphMap(map_, object.handle, count, window);
  ok = ok && (!bans_ || SetBans(window));
  // The order matters: SetBans compares node keys, SetNodeNumInEdges overwrites those keys, and
  // SetOutEdgeNumInNodes compares the numbers it leaves.
  ok = ok && SetNodeNumInEdges(window) && SetOutEdgeNumInNodes(window);
  if (!ok) {
    FreeArrays();
    return false;
  }
  // Nothing here depends on the outcome: the loaded network is used whether or not the cache got
  // written.
  SaveToWmn();
  return true;
}

bool TNet::SetParentSites() {
  if (!parent_) return false;
  // A network without sheets has nothing to bind, which counts as success, so Load does not fail.
  if (!sheets_) return true;
  const int sites = mapGetSiteCount(parent_);
  for (int m = 0; m <= sites; ++m) {
    const HSITE site = mapGetSiteIdent(parent_, m);
    if (!site) continue;
    const int count = mapGetSiteListCount(parent_, site);
    for (int s = 1; s <= count; ++s) {
      MAPREGISTEREX reg{};
      LISTREGISTER sheet{};
      if (!mapGetSiteInfoEx(parent_, site, &reg, &sheet, s)) return false;
      for (int k = 0; k < sheetCount_; ++k)
        if (std::strncmp(sheets_[k].Nomenclature, sheet.Nomenclature, 32) == 0) {
          // Names are compared over at most 32 characters. If several sites hold a sheet of the
          // same name, the last one visited stays.
          sheets_[k].Site = site;
          sheets_[k].Sheet = s;
          break;
        }
    }
  }
  return true;
}

// The index is an edge's TypeIndex, a place in types_, not the road-type code itself; the code
// found there is then sought among the classifier's entries.
bool TNet::GetParentRoadTypeName(int index, WCHAR* buffer, int size) const {
  if (index < 0 || index >= typeCount_ || !buffer || size < 1 || !map_) return false;
  const HRSC rsc = mapGetRscIdent(map_, map_);
  if (!rsc) return false;
  const int count = mapGetRscSemanticClassificatorCount(rsc, kSemRoadType);
  for (int entry = 1; entry <= count; ++entry)
    if (mapGetRscSemanticClassificatorCode(rsc, kSemRoadType, entry) == types_[index])
      return mapGetRscSemanticClassificatorNameUn(rsc, kSemRoadType, entry, buffer, size) != 0;
  return false;
}

// Takes over the paths it stores: the destructor deletes them, so the caller must create them with
// new and not delete them.
TTSP::TTSP(int n, TPath** paths, const int32_t* order) : Count(n) {
  for (int k = 0; k < n && k < 13; ++k) {
    Paths[k] = paths[k];
    Order[k] = order[k];
  }
}

TTSP::~TTSP() {
  for (int k = 0; k < Count && k < 13; ++k) delete Paths[k];
}

}  // namespace kst
