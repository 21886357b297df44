// Exported functions of road networks (api/kston.h). Networks are checked
// against the process list, and paths, service areas and tours against the
// set of live ones, so a wrong or freed handle gives the failure result; a
// network's paths forget it when its last opener closes it.
#include <mutex>
#include <unordered_map>

#include "kston.h"
#include "network/kst_net.h"
#include "network/kst_netlist.h"
#include "platform/kst_guard.h"

using kst::ProcessNetList;
using kst::TDistGraph;
using kst::TNet;
using kst::TPath;
using kst::TTSP;

namespace {

// Turns handles of the C interface back into objects and runs each request on them under the
// network list's lock. A handle is the object's address: networks are looked up in the process
// list, everything else in the Live map, where the create functions enter an object and the free
// functions take it out. OnNet, OnPath, OnGraph and OnTour do the locking and lookup, then call
// the given function or return the failure value. Paths and areas may outlive their network;
// Forget clears their Net pointer when the network goes, and they can still be freed afterwards.
enum Kind { kPath = 1, kTourPath = 2, kGraph = 3, kTour = 4 };

// Live objects handed out, with their kind. Guarded by the network list's
// lock, which every function holds while it works.
std::unordered_map<const void*, int>& Live() {
  // Allocated once and never deleted, so the map still stands for a call that arrives while static
  // objects are being destroyed.
  static auto* live = new std::unordered_map<const void*, int>;
  return *live;
}

// Compares the handle as an address and does not read through it, so a stale value is rejected
// without touching freed memory. The caller must hold the list's lock, and keep it while using the
// result, or another thread could close the network in between.
TNet* Net(HNET h) {
  TNet* net = reinterpret_cast<TNet*>(h);
  return net && ProcessNetList().Listed(net) ? net : nullptr;
}

template <typename T>
T* Find(intptr_t h, int kind, int kind2 = 0) {
  // The map is searched by address before anything is read through the handle, and the kind must
  // match too, so a graph handle passed as a path gives null. Kinds start at 1, which makes the
  // default kind2 of 0 match nothing.
  auto it = Live().find(reinterpret_cast<const void*>(h));
  if (!h || it == Live().end() || (it->second != kind && it->second != kind2)) return nullptr;
  return reinterpret_cast<T*>(h);
}

// Accepts a path made on its own or one belonging to a tour, but gives null once Forget has
// cleared its network. Callers may therefore use p->Net without a further check.
TPath* PathOf(HNETPATH h) {
  TPath* p = Find<TPath>(h, kPath, kTourPath);
  return p && p->Net ? p : nullptr;
}

// Runs f(net, path) for a live path of a listed network, else gives fail.
template <typename R, typename F>
R OnPath(HNETPATH h, R fail, F f) {
  // The lock is held until f has returned, so the network and the path cannot be closed or freed
  // through these functions while f works on them. It is recursive, which lets f or the lookup
  // lock the list again on the same thread.
  auto hold = ProcessNetList().Hold();
  TPath* p = PathOf(h);
  return p ? f(*p->Net, p) : fail;
}

template <typename R, typename F>
R OnNet(HNET h, R fail, F f) {
  auto hold = ProcessNetList().Hold();
  TNet* net = Net(h);
  return net ? f(*net) : fail;
}

// After a close: when the network is gone, its paths, areas and tours
// forget it.
void Forget(const TNet* net) {
  // Other openers may still hold the network after a close, and then its paths must stay usable.
  // With two openers the first close stops here and the second goes on to the loop. By then net
  // may be a destroyed object, so it serves only as an address to compare.
  if (ProcessNetList().Listed(net)) return;
  // Tours themselves are passed over: their paths have entries of their own, of kind kTourPath,
  // and are cleared through those.
  for (auto& [object, kind] : Live()) {
    if (kind == kPath || kind == kTourPath)
      if (static_cast<TPath*>(const_cast<void*>(object))->Net == net)
        static_cast<TPath*>(const_cast<void*>(object))->Net = nullptr;
    if (kind == kGraph && static_cast<TDistGraph*>(const_cast<void*>(object))->Net == net)
      static_cast<TDistGraph*>(const_cast<void*>(object))->Net = nullptr;
  }
}

// Takes out the tour and the paths entered with it by onCreateTSP. It reads Count and Paths, so it
// must run before the tour is deleted; otherwise the map would keep addresses of objects that are
// gone.
void Unregister(TTSP* tour) {
  for (int k = 0; k < tour->Count; ++k) Live().erase(tour->Paths[k]);
  Live().erase(tour);
}

template <typename R, typename F>
R OnGraph(HDISTGRAPH h, R fail, F f) {
  auto hold = ProcessNetList().Hold();
  TDistGraph* g = Find<TDistGraph>(h, kGraph);
  return g ? f(g) : fail;
}
template <typename R, typename F>
R OnTour(HTSP h, R fail, F f) {
  auto hold = ProcessNetList().Hold();
  TTSP* t = Find<TTSP>(h, kTour);
  return t ? f(t) : fail;
}

}  // namespace

extern "C" {

KST_API HNET onOpenNet(const WCHAR* name, OPENNETPARM* parm) {
  // Opening a name that is already open gives the same handle again with a higher count, so each
  // successful open needs its own close. Open takes the lock itself.
  return KST_TRY(HNET(0), name && parm, HNET(ProcessNetList().Open(name, parm)));
}

KST_API void onCloseNet(HNET net) {
  KST_TRY_VOID(net, {
    auto hold = ProcessNetList().Hold();
    if (TNet* n = Net(net)) {
      ProcessNetList().Close(n);
      // Both steps run under one hold of the lock. Released in between, it would let another
      // thread use a path whose Net points to the destroyed network, or open a new network at the
      // same address, which Listed would then take for the old one.
      Forget(n);
    }
  });
}

KST_API void onCloseNetByName(const WCHAR* name) {
  KST_TRY_VOID(name, {
    auto hold = ProcessNetList().Hold();
    const int item = ProcessNetList().ItemByName(name);
    if (item) {
      // The pointer is taken before the close, because the last close sets the slot's Net to null
      // and Forget would have no address to look for.
      const TNet* n = static_cast<kst::NETITEM*>(ProcessNetList().Item(item))->Net;
      ProcessNetList().Close(item);
      Forget(n);
    }
  });
}

KST_API HMAP onGetHMAP(HNET net) {
  return KST_TRY(HMAP(0), net, OnNet(net, HMAP(0), [](TNet& n) { return n.GetHMAP(); }));
}
KST_API HMAP onGetParentMap(HNET net) {
  return KST_TRY(HMAP(0), net, OnNet(net, HMAP(0), [](TNet& n) { return n.GetParentMap(); }));
}
KST_API int onGetParentRoadTypeCount(HNET net) {
  return KST_TRY(0, net, OnNet(net, 0, [](TNet& n) { return n.GetParentRoadTypeCount(); }));
}
KST_API int onGetParentRoadTypeName(HNET net, int index, WCHAR* name, int size) {
  return KST_TRY(0, net && name && size >= 1 && index >= 0,
                 OnNet(net, 0, [&](TNet& n) { return int(n.GetParentRoadTypeName(index, name, size)); }));
}

KST_API HNETPATH onCreatePath(HNET net, PATHPARM* parm) {
  return KST_TRY(HNETPATH(0), net && parm, OnNet(net, HNETPATH(0), [&](TNet& n) {
                   TPath* path = n.CreatePath(parm);
                   // Entered while the lock is still held, so the handle is known to the other
                   // functions before the caller receives it. A failed creation enters nothing and
                   // returns 0.
                   if (path) Live()[path] = kPath;
                   return HNETPATH(path);
                 }));
}

KST_API void onFreePath(HNETPATH path) {
  KST_TRY_VOID(path, {
    auto hold = ProcessNetList().Hold();
    if (TPath* p = Find<TPath>(path, kPath)) {
      Live().erase(p);
      delete p;
    }
  });
}

KST_API int onGetPathEdgeCount(HNETPATH path) {
  // The count is stored in the path, yet the call goes through OnPath and so gives 0 once the
  // network is closed.
  return KST_TRY(0, path, OnPath(path, 0, [](TNet&, TPath* p) { return int(p->EdgeCount); }));
}
KST_API double onGetPathLength(HNETPATH path) {
  return KST_TRY(0.0, path, OnPath(path, 0.0, [](TNet& n, TPath* p) { return n.GetPathLength(p); }));
}
KST_API double onGetPathTime(HNETPATH path) {
  return KST_TRY(0.0, path, OnPath(path, 0.0, [](TNet& n, TPath* p) { return n.GetPathTime(p); }));
}
KST_API int onGetPathEdgeKey(HNETPATH path, int i) {
  return KST_TRY(0, path && i >= 0, OnPath(path, 0, [&](TNet& n, TPath* p) { return n.GetPathEdgeKey(p, i); }));
}
KST_API int onGetPathEdgeNum(HNETPATH path, int i) {
  return KST_TRY(0, path && i >= 0, OnPath(path, 0, [&](TNet& n, TPath* p) { return n.GetPathEdgeNum(p, i); }));
}
KST_API int onGetPathParentEdgeKey(HNETPATH path, int i) {
  return KST_TRY(0, path && i >= 0,
                 OnPath(path, 0, [&](TNet& n, TPath* p) { return n.GetPathParentEdgeKey(p, i); }));
}
KST_API int onGetPathParentEdgeObject(HNETPATH path, int i, HOBJ info) {
  return KST_TRY(0, path && i >= 0 && info,
                 OnPath(path, 0, [&](TNet& n, TPath* p) { return int(n.GetPathParentEdgeObject(p, i, info)); }));
}
KST_API int onGetPathParentEdgeType(HNETPATH path, int i) {
  // Fails with -1 because 0 is a valid road type index, as onGetParentRoadTypeName accepts indexes
  // from 0.
  return KST_TRY(-1, path && i >= 0,
                 OnPath(path, -1, [&](TNet& n, TPath* p) { return n.GetPathParentEdgeType(p, i); }));
}
KST_API HSITE onGetPathParentEdgeSite(HNETPATH path, int i) {
  // Does its own lookup because OnPath would merge two cases that differ here: an unknown handle
  // gives 0, while a live path whose network has closed gives -1. The lambda is called on the
  // spot, and its lock lasts until the site has been fetched.
  return KST_TRY(HSITE(0), path && i >= 0, [&] {
    auto hold = ProcessNetList().Hold();
    TPath* p = Find<TPath>(path, kPath, kTourPath);
    if (!p) return HSITE(0);
    if (!p->Net) return HSITE(-1);
    return p->Net->GetPathParentEdgeSite(p, i);
  }());
}
KST_API int onGetPathParentEdgeSheetNum(HNETPATH path, int i) {
  return KST_TRY(0, path && i >= 0,
                 OnPath(path, 0, [&](TNet& n, TPath* p) { return n.GetPathParentEdgeSheetNum(p, i); }));
}
KST_API double onGetPathEdgeLength(HNETPATH path, int i) {
  return KST_TRY(0.0, path && i >= 0,
                 OnPath(path, 0.0, [&](TNet& n, TPath* p) { return n.GetPathEdgeLength(p, i); }));
}
KST_API double onGetPathEdgeTime(HNETPATH path, int i) {
  return KST_TRY(0.0, path && i >= 0, OnPath(path, 0.0, [&](TNet& n, TPath* p) { return n.GetPathEdgeTime(p, i); }));
}
KST_API int onGetPathEdgeFirstPoint(HNETPATH path, int i, DOUBLEPOINT* point) {
  return KST_TRY(0, path && i >= 0 && point,
                 OnPath(path, 0, [&](TNet& n, TPath* p) { return int(n.GetPathEdgeFirstPoint(p, i, point)); }));
}
KST_API int onGetPathEdgeLastPoint(HNETPATH path, int i, DOUBLEPOINT* point) {
  return KST_TRY(0, path && i >= 0 && point,
                 OnPath(path, 0, [&](TNet& n, TPath* p) { return int(n.GetPathEdgeLastPoint(p, i, point)); }));
}
KST_API int onGetPathEdgeFirstPointAngle(HNETPATH path, int i, double* angle) {
  return KST_TRY(0, path && i >= 0 && angle,
                 OnPath(path, 0, [&](TNet& n, TPath* p) { return int(n.GetPathEdgeFirstPointAngle(p, i, angle)); }));
}
KST_API int onGetPathEdgeLastPointAngle(HNETPATH path, int i, double* angle) {
  return KST_TRY(0, path && i >= 0 && angle,
                 OnPath(path, 0, [&](TNet& n, TPath* p) { return int(n.GetPathEdgeLastPointAngle(p, i, angle)); }));
}
KST_API int onGetPathEdgeFirstSegmentDir(HNETPATH path, int i, double* dir) {
  return KST_TRY(0, path && i >= 0 && dir,
                 OnPath(path, 0, [&](TNet& n, TPath* p) { return int(n.GetPathEdgeFirstSegmentDir(p, i, dir)); }));
}
KST_API int onGetPathEdgeLastSegmentDir(HNETPATH path, int i, double* dir) {
  return KST_TRY(0, path && i >= 0 && dir,
                 OnPath(path, 0, [&](TNet& n, TPath* p) { return int(n.GetPathEdgeLastSegmentDir(p, i, dir)); }));
}
KST_API int onGetPathNodeCount(HNETPATH path) {
  return KST_TRY(0, path, OnPath(path, 0, [](TNet&, TPath* p) { return p->GetPathNodeCount(); }));
}
KST_API int onGetPathNodeKey(HNETPATH path, int i) {
  return KST_TRY(0, path && i >= 0, OnPath(path, 0, [&](TNet& n, TPath* p) { return n.GetPathNodeKey(p, i); }));
}
KST_API int onGetPathNodeNum(HNETPATH path, int i) {
  return KST_TRY(0, path && i >= 0, OnPath(path, 0, [&](TNet& n, TPath* p) { return n.GetPathNodeNum(p, i); }));
}
KST_API int onGetPathObject(HNETPATH path, HOBJ info) {
  return KST_TRY(0, path && info, OnPath(path, 0, [&](TNet& n, TPath* p) { return int(n.GetPathObject(p, info)); }));
}
KST_API int onGetPathSubject(HNETPATH path, HOBJ info, int subject) {
  return KST_TRY(0, path && info && subject >= 0,
                 OnPath(path, 0, [&](TNet& n, TPath* p) { return int(n.GetPathSubject(p, info, subject)); }));
}
KST_API int onGetPathPointCount(HNETPATH path) {
  return KST_TRY(0, path, OnPath(path, 0, [](TNet& n, TPath* p) { return n.GetPathPointCount(p); }));
}
KST_API int onGetPathPoint(HNETPATH path, int i, DOUBLEPOINT* point) {
  return KST_TRY(0, path && i >= 0 && point,
                 OnPath(path, 0, [&](TNet& n, TPath* p) { return int(n.GetPathPoint(p, i, point)); }));
}

KST_API HDISTGRAPH onCreateDistGraph(HNET net, DISTGRAPHPARM* parm) {
  return KST_TRY(HDISTGRAPH(0), net && parm, OnNet(net, HDISTGRAPH(0), [&](TNet& n) {
                   TDistGraph* graph = n.BuildDistGraph(parm);
                   if (graph) Live()[graph] = kGraph;
                   return HDISTGRAPH(graph);
                 }));
}

KST_API void onFreeDistGraph(HDISTGRAPH graph) {
  KST_TRY_VOID(graph, {
    auto hold = ProcessNetList().Hold();
    if (TDistGraph* g = Find<TDistGraph>(graph, kGraph)) {
      Live().erase(g);
      delete g;
    }
  });
}


KST_API int onGetDistGraphEdgeCount(HDISTGRAPH graph) {
  // Answered from the graph's own edge list, so it still works after the network has closed; the
  // key and number of an edge need the network and give 0 then.
  return KST_TRY(0, graph, OnGraph(graph, 0, [](TDistGraph* g) { return int(g->Edges.size()); }));
}
KST_API int onGetDistGraphEdgeKey(HDISTGRAPH graph, int i) {
  return KST_TRY(0, graph && i >= 0,
                 OnGraph(graph, 0, [&](TDistGraph* g) { return g->Net ? g->Net->GetDistGraphEdgeKey(g, i) : 0; }));
}
KST_API int onGetDistGraphEdgeNum(HDISTGRAPH graph, int i) {
  return KST_TRY(0, graph && i >= 0,
                 OnGraph(graph, 0, [&](TDistGraph* g) { return g->Net ? g->Net->GetDistGraphEdgeNum(g, i) : 0; }));
}

KST_API HTSP onCreateTSP(HNET net, TSPPARM* parm) {
  return KST_TRY(HTSP(0), net && parm, OnNet(net, HTSP(0), [&](TNet& n) {
                   TTSP* tour = n.CreateTSP(parm);
                   if (tour) {
                     Live()[tour] = kTour;
                     // The paths get a kind of their own: the path reading functions accept them,
                     // while onFreePath does not, since the tour still refers to them. Tour and
                     // paths are entered under one lock, so no other call sees half of them.
                     for (int k = 0; k < tour->Count; ++k) Live()[tour->Paths[k]] = kTourPath;
                   }
                   return HTSP(tour);
                 }));
}

KST_API void onFreeTSP(HTSP tour) {
  KST_TRY_VOID(tour, {
    auto hold = ProcessNetList().Hold();
    if (TTSP* t = Find<TTSP>(tour, kTour)) {
      // The entries go first, while the tour's path list can still be read.
      Unregister(t);
      delete t;
    }
  });
}

KST_API int onGetTSPPathCount(HTSP tour) {
  return KST_TRY(0, tour, OnTour(tour, 0, [](TTSP* t) { return t->Count; }));
}
KST_API HNETPATH onGetTSPPath(HTSP tour, int i) {
  return KST_TRY(HNETPATH(0), tour && i >= 0,
                 OnTour(tour, HNETPATH(0), [&](TTSP* t) { return i < t->Count ? HNETPATH(t->Paths[i]) : HNETPATH(0); }));
}
KST_API int onGetTSPPathFirstPoint(HTSP tour, int i) {
  return KST_TRY(-1, tour, OnTour(tour, -1, [&](TTSP* t) {
                   if (i < 0 || i >= t->Count) return -1;
                   // Path i ends at Order[i] and starts where the path before it ended; the first
                   // starts at point 0. With Order 2, 1, 3 the paths run 0 to 2, 2 to 1 and 1 to
                   // 3. As 0 is a real point number, failure is -1.
                   return i == 0 ? 0 : int(t->Order[i - 1]);
                 }));
}
KST_API int onGetTSPPathLastPoint(HTSP tour, int i) {
  return KST_TRY(-1, tour, OnTour(tour, -1, [&](TTSP* t) { return i < 0 || i >= t->Count ? -1 : int(t->Order[i]); }));
}

}  // extern "C"
