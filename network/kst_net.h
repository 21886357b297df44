// A road network held in memory: nodes and directed edge records read from
// a network map (objects 5558 nodes, 5557 two-way and 5562 one-way edges,
// 5555 parent sheets, with the topology in their semantics), all in one
// data block that is cached beside the map in a ".wmn" file, and the
// searches over it: shortest paths between places, service areas and
// tours. A network has no lock of its own: one search at a time, since any
// search may rebuild the graph when the network map has changed.
#ifndef KST_NETWORK_NET_H
#define KST_NETWORK_NET_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "kston.h"

namespace kst {

// Object codes and semantics of network maps.
enum : int32_t {
  kNetSheetCode = 5555,
  kNetTwoWayCode = 5557,
  kNetNodeCode = 5558,
  kNetOneWayCode = 5562,
  kSemRoadType = 1052,
  kSemOutEdges = 32812,
  kSemFirstNode = 32813,
  kSemSecondNode = 32814,
  kSemPart = 32815,
  kSemParentRoad = 32816,
  kSemSpeed = 32817,
  kSemBackSpeed = 32818,
  kSemCost = 32819,
  kSemBans = 32821,
  kSemUTurn = 32822,
  kSemBackCost = 32824,
  kSemParentSheet = 32828,
  kSemNomenclature = 32829,
};

// The records lie in one block in this order: points, nodes, edges, node
// references, bans, road types, parent sheets; 4-byte packing keeps the
// parent sheets addressable wherever the 32-bit arrays end.
#pragma pack(push, 4)
struct NETNODE {
  int32_t* OutEdges;  // into the node reference array: edge keys while loading, numbers after
  int32_t Key;
  int32_t Number;     // object number of the node object
  int32_t Part;       // connected part
  uint16_t OutCount;
  uint16_t Reserve;
};

struct NETEDGE {
  double MinX, MinY, MaxX, MaxY;  // frame of the points
  double Weight[3];               // length in metres, time in hours, cost
  DOUBLEPOINT* Points;            // shared by a two-way edge's two records
  int32_t* Bans;                  // edge keys while loading, numbers after; null without bans
  int32_t MapLength;              // plane length truncated, at least 1
  int32_t First, Second;          // node keys while loading, node numbers after
  int32_t Key;                    // object key, negated for a backward record
  int32_t Number;                 // object number of the edge object
  int32_t Part;
  int32_t PointCount;
  int32_t ParentKey;              // key of the parent road object
  int32_t SheetIndex;             // parent sheet, -1 none
  uint16_t TypeIndex;             // place of the road type in the type list
  uint16_t BanCount;
};

struct NETSHEET {
  char Nomenclature[32];
  int32_t Key;      // key of the parent-sheet object
  int32_t Reserve1;
  HSITE Site;       // user map of the parent document holding the sheet; 0 until bound
  int32_t Sheet;    // its sheet number; 0 until bound
  int32_t Reserve2;
};

// Header of the ".wmn" cache file.
struct WMNHEADER {
  uint32_t Ident;        // 0x004E4D57
  int32_t Version;       // 2
  int32_t Valid;         // 1
  int32_t State;         // change state of the network map at the build
  uint64_t Address;      // address of the data block when it was written
  int32_t NodeCount, EdgeCount, NodeRefCount, BanCount, TypeCount, SheetCount, PointBytes;
  uint64_t MapDigest;    // digest of the network map's records at the build (never 0)
  char Reserve[116];
};
#pragma pack(pop)
static_assert(sizeof(NETNODE) == 24);
static_assert(sizeof(NETEDGE) == 112);
static_assert(sizeof(NETSHEET) == 56);
static_assert(sizeof(WMNHEADER) == 176 && offsetof(WMNHEADER, MapDigest) == 52);
static_assert(offsetof(NETEDGE, Points) == 56 && offsetof(NETEDGE, MapLength) == 72);
static_assert(offsetof(NETEDGE, ParentKey) == 100 && offsetof(NETEDGE, TypeIndex) == 108);
static_assert(offsetof(NETSHEET, Site) == 40 && offsetof(NETSHEET, Sheet) == 48);

inline constexpr uint32_t kWmnIdent = 0x004E4D57;
inline constexpr int32_t kWmnVersion = 2;
inline constexpr double kNetInfinity = 1e100;

class TNet;

// A path found: full edges (stored from the last travelled to the first)
// and a partly travelled first and last edge with their places.
struct TPath {
  TNet* Net = nullptr;
  int32_t IsGeo = 0;
  std::vector<int32_t> Edges;  // full edges, last travelled first
  int32_t FirstEdge = -1, LastEdge = -1;
  int32_t StartPos = 0, EndPos = 0;  // signed point numbers on the first and last edge
  DOUBLEPOINT StartPoint{}, EndPoint{};
  int32_t EdgeCount = 0;
  int32_t FirstPartEnd = -1, LastPartStart = -1;
  bool PointsBuilt = false;
  std::vector<DOUBLEPOINT> Points;
  // Where each path edge's points begin and end in Points.
  std::vector<int32_t> EdgeStart, EdgeEnd;

  int FullCount() const { return int(Edges.size()); }
  void AddPoint(double x, double y) { Points.push_back({x, y}); }
  void SetPathAllEdgeCount();
  double GetLengthBetweenPoints(int a, int b) const;
  int GetPathNodeCount() const { return Edges.empty() ? 0 : int(Edges.size()) + 1; }
};

// A service area: edge numbers, ascending.
struct TDistGraph {
  TNet* Net = nullptr;
  std::vector<int32_t> Edges;
};

// A tour: its paths and the visit order (the last entry is the end).
struct TTSP {
  TTSP(int n, TPath** paths, const int32_t* order);
  ~TTSP();
  TTSP(const TTSP&) = delete;
  TTSP& operator=(const TTSP&) = delete;
  int Count = 0;
  TPath* Paths[13] = {};
  int32_t Order[13] = {};
};

double GetDist(double x1, double y1, double x2, double y2);
int32_t Factorial(int32_t n);

class TNet {
 public:
  TNet() = default;
  ~TNet() { FreeMemory(); }
  TNet(const TNet&) = delete;
  TNet& operator=(const TNet&) = delete;

  // Opens the network map and reads the cache or builds from the map.
  bool Load(const WCHAR* name, const OPENNETPARM* parm);
  void FreeMemory();
  void Clear();
  // Rebuilds when the network map changed since the graph was built or read.
  bool Synchronize(HWND window);
  bool LoadFromMap(HWND window);
  bool SaveToWmn();
  bool LoadFromWmn();
  // A digest of everything the build reads of the network map: the stored
  // heads of its objects and, of the live ones, their classifier codes,
  // metrics and semantics. Another map written under the same name (whose
  // change state, heads and file dates may well be the same) has another;
  // never 0.
  uint64_t MapDigest() const;
  bool SetParentSites();

  int GetNodeNum(int32_t key) const;
  int GetEdgeNum(int32_t key, int node) const;
  int GetFirstNodeWithMoreKey(int32_t key) const;
  int GetFirstEdgeWithMoreKey(int32_t key) const;

  int GetParentRoadTypeCount() const { return typeCount_; }
  bool GetParentRoadTypeName(int index, WCHAR* buffer, int size) const;
  HMAP GetHMAP() const { return map_; }
  HMAP GetParentMap() const { return parent_; }
  const std::u16string& GetMapName() const { return mapName_; }
  const std::u16string& GetCacheName() const { return cacheName_; }
  int32_t StateAtBuild() const { return state_; }

  // Counts and records (read-only views for queries and tests).
  int NodeCount() const { return nodeCount_; }
  int EdgeCount() const { return edgeCount_; }
  int NodeRefCount() const { return nodeRefCount_; }
  int BanCount() const { return banCount_; }
  int SheetCount() const { return sheetCount_; }
  int PointBytes() const { return pointBytes_; }
  const NETNODE* Node(int n) const { return nodes_ + n; }
  const NETEDGE* Edge(int n) const { return edges_ + n; }
  const NETSHEET* Sheet(int n) const { return sheets_ + n; }
  const int32_t* RoadTypes() const { return types_; }
  const DOUBLEPOINT* PointArray() const { return points_; }
  const int32_t* BanArray() const { return bans_; }
  const int32_t* NodeRefArray() const { return nodeRefs_; }
  bool IsOneSideEdge(int e) const { return e + 1 >= edgeCount_ || edges_[e + 1].Key != -edges_[e].Key; }
  // What the searches read of each record, kept side by side (made on
  // first use after a build): its end node, absolute key, the place and
  // length of the end node's outgoing list, its ban count; and the weights
  // of every record in one mode.
  struct FastEdge {
    int32_t End;
    int32_t AbsKey;
    int32_t OutBegin;  // into the node reference array
    uint16_t OutCount;
    uint16_t BanCount;
  };
  struct WeightKey {
    double Weight;
    int32_t AbsKey;
    int32_t Reserve;
  };
  const FastEdge* FastEdges();
  const WeightKey* Weights(int mode);

  // Paths (see kst_net_path.cpp and kst_net_pathinfo.cpp).
  TPath* CreatePath(const PATHPARM* parm);
  double GetPathLength(TPath* path);
  double GetPathTime(TPath* path);
  double GetPathCost(TPath* path);
  const NETEDGE* GetPathEdge(const TPath* path, int i) const;
  int GetPathEdgeNumber(const TPath* path, int i) const;  // edge record number, -1
  int32_t GetPathEdgeKey(const TPath* path, int i) const;
  int32_t GetPathEdgeNum(const TPath* path, int i) const;
  int32_t GetPathParentEdgeKey(const TPath* path, int i) const;
  int GetPathParentEdgeType(const TPath* path, int i) const;
  HSITE GetPathParentEdgeSite(const TPath* path, int i) const;
  int GetPathParentEdgeSheetNum(const TPath* path, int i) const;
  bool GetPathParentEdgeObject(const TPath* path, int i, HOBJ object) const;
  double GetPathEdgeLength(TPath* path, int i);
  double GetPathEdgeTime(TPath* path, int i);
  bool GetPathEdgeFirstPoint(TPath* path, int i, DOUBLEPOINT* point);
  bool GetPathEdgeLastPoint(TPath* path, int i, DOUBLEPOINT* point);
  bool GetPathEdgeFirstPointAngle(TPath* path, int i, double* angle);
  bool GetPathEdgeLastPointAngle(TPath* path, int i, double* angle);
  bool GetPathEdgeFirstSegmentDir(TPath* path, int i, double* dir);
  bool GetPathEdgeLastSegmentDir(TPath* path, int i, double* dir);
  const NETNODE* GetPathNode(const TPath* path, int i) const;
  int32_t GetPathNodeKey(const TPath* path, int i) const;
  int32_t GetPathNodeNum(const TPath* path, int i) const;
  int GetPathPointCount(TPath* path);
  bool GetPathPoint(TPath* path, int i, DOUBLEPOINT* point);
  bool GetPathObject(TPath* path, HOBJ object);
  bool GetPathSubject(TPath* path, HOBJ object, int subject);
  bool SetPathPoints(TPath* path);

  // Service areas and tours (kst_net_tour.cpp).
  TDistGraph* BuildDistGraph(const DISTGRAPHPARM* parm);
  TDistGraph* CreateDistGraph(int capacity, const uint8_t* flags);
  int32_t GetDistGraphEdgeKey(const TDistGraph* graph, int i) const;
  int32_t GetDistGraphEdgeNum(const TDistGraph* graph, int i) const;
  TTSP* CreateTSP(const TSPPARM* parm);

  // The open list of the edge search: true picks the minimum by a linear
  // scan (first of equal costs), false by an indexed heap that settles in
  // the same order. For tests and measurements.
  static void SetLinearOpenList(bool linear);

  // Where a place lies: a node, or a forward edge record with a signed
  // position (p > 0 inside segment p-1..p, p < 0 at point -p).
  struct Place {
    int Node = -1;
    int Edge = -1;
    int32_t Pos = 0;
    DOUBLEPOINT Point{};
  };
  bool GetNearEdgeOrNodeNum(double x, double y, Place* place) const;

  // Progress stage messages of the build and the searches.
  static void SendStageNameMessage(HWND window, int number);
  static void SendEndProcessingMessage(HWND window);

 private:
  friend struct NetSearch;
  bool SetArrayCount(HMAP map, HOBJ object, int count, HWND window);
  bool AllocateMemory();
  bool LoadGraphMap(HMAP map, HOBJ object, int count, HWND window);
  bool SetBans(HWND window);
  bool SetNodeNumInEdges(HWND window);
  bool SetOutEdgeNumInNodes(HWND window);
  bool CheckBlock();  // also clears the sheet bindings of a read block
  bool CheckGraph() const;
  void FreeArrays();
  size_t BlockSize() const;
  bool FindNearPoint(const PATHPARM* parm, bool end, Place* place) const;
  double GetWeightForward(int edge, int32_t pos, const DOUBLEPOINT& point, int mode) const;
  double DistanceAlong(int edge, int32_t pos, const DOUBLEPOINT& point) const;
  DOUBLEPOINT EdgePoint(int edge, int k) const;  // point k in the record's own direction

  HMAP map_ = 0;
  HMAP parent_ = 0;
  std::u16string mapName_, cacheName_;
  int32_t state_ = 0;
  int32_t nodeCount_ = 0, edgeCount_ = 0, nodeRefCount_ = 0, banCount_ = 0, pointBytes_ = 0;
  int32_t sheetCount_ = 0, typeCount_ = 0;
  NETNODE* nodes_ = nullptr;
  NETEDGE* edges_ = nullptr;
  int32_t* nodeRefs_ = nullptr;
  int32_t* bans_ = nullptr;
  DOUBLEPOINT* points_ = nullptr;
  int32_t* types_ = nullptr;
  NETSHEET* sheets_ = nullptr;
  unsigned char* block_ = nullptr;
  size_t blockSize_ = 0;
  // Separate arrays of the counting pass, moved into the block after it.
  std::vector<int32_t> typeList_;
  std::vector<NETSHEET> sheetList_;
  std::vector<WeightKey> weights_[3];
  std::vector<FastEdge> fast_;
};

}  // namespace kst

#endif
