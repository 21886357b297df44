/* Road networks of the "on" family: a network is read from a network map
   (a vector map whose nodes, edges and parent-sheet objects carry the
   graph in their semantics), cached beside it in a ".wmn" file, and
   searched for shortest paths, service areas and tours.

   Handles are addresses: HNET of a network (shared by every opener of
   the same network map name, freed by the last close), HNETPATH of a
   path, HDISTGRAPH of a service area and HTSP of a tour; paths, areas
   and tours must be freed before their network is closed. Every function
   gives 0 (null, 0.0) for a null or unknown handle, a null pointer
   argument or a negative index unless said otherwise; none sets an error
   code. Numbers i of path edges, nodes, points and listed edges count
   from 0. Progress goes to the window of the call's record: message
   0x593 with wParam -1 and the stage text, the percentage, then -2; a
   reply of 0x590 stops the operation, which then fails. */
#ifndef KSTON_H
#define KSTON_H

#include "kstdefs.h"

KST_BEGIN_DECLS

typedef intptr_t HNET;
typedef intptr_t HNETPATH;
typedef intptr_t HDISTGRAPH;
typedef intptr_t HTSP;

/* Opening a network: the progress window of a build from the network map
   (may be 0) and the parent document whose user maps hold the roads the
   network was made from (may be 0). */
typedef struct OPENNETPARM {
  HWND Handle;
  HMAP ParentMap;
} OPENNETPARM;

/* A path search. The ends are points (plane metres, or WGS 84 latitude
   and longitude in radians with IsGeo) or, when a node key is non-zero,
   that node. Weight: 0 length, 1 time, 2 cost. IsSameRoad 0 forbids
   passing from an edge to an edge of the same road (no U-turn on a
   two-way road). Filter: flags by road-type index (0: the type is not
   used), may be null. An edge whose object satisfies SelectOut or fails
   SelectIn is not used (either may be 0). */
typedef struct PATHPARM {
  DOUBLEPOINT PointStart;
  DOUBLEPOINT PointEnd;
  HWND Handle;
  int32_t NodeKeyStart;
  int32_t NodeKeyEnd;
  int32_t IsGeo;
  int32_t Weight;
  int32_t IsSameRoad;
  int32_t Reserve;
  int32_t* Filter;
  HSELECT SelectIn;
  HSELECT SelectOut;
} PATHPARM;

/* A service area: the edges reached from a node within Limit (at least
   0.001) in the units of the weight mode; the other fields as in
   PATHPARM. */
typedef struct DISTGRAPHPARM {
  double Limit;
  HWND Handle;
  int32_t NodeKey;
  int32_t Weight;
  int32_t IsSameRoad;
  int32_t* Filter;
  HSELECT SelectIn;
  HSELECT SelectOut;
} DISTGRAPHPARM;

/* A tour through 2 to 13 points: IsOpen non-zero ends at the last point,
   else the tour returns to the first; Reserve is passed on to each path
   search; the other fields as in PATHPARM. */
typedef struct TSPPARM {
  HWND Handle;
  int32_t Count;
  DOUBLEPOINT* Points;
  int32_t IsOpen;
  int32_t IsGeo;
  int32_t Weight;
  int32_t IsSameRoad;
  int32_t Reserve;
  int32_t* Filter;
  HSELECT SelectIn;
  HSELECT SelectOut;
} TSPPARM;

/* ---- networks ---- */
/* Opens the network of the network map (or takes one more reference of
   the network already open under that name, ignoring case; the record is
   then not used). */
KST_API HNET onOpenNet(const WCHAR* name, OPENNETPARM* parm);
/* Gives up one reference; the last frees the network. */
KST_API void onCloseNet(HNET net);
KST_API void onCloseNetByName(const WCHAR* name);
/* The network map's document and the parent document. */
KST_API HMAP onGetHMAP(HNET net);
KST_API HMAP onGetParentMap(HNET net);
/* Road types: their number and the name of type index in the network
   map's classifier (value list of semantic 1052); size in bytes. */
KST_API int onGetParentRoadTypeCount(HNET net);
KST_API int onGetParentRoadTypeName(HNET net, int index, WCHAR* name, int size);

/* ---- paths ---- */
KST_API HNETPATH onCreatePath(HNET net, PATHPARM* parm);
KST_API void onFreePath(HNETPATH path);
/* Edges travelled, with a partly travelled first and last edge. */
KST_API int onGetPathEdgeCount(HNETPATH path);
KST_API double onGetPathLength(HNETPATH path);
KST_API double onGetPathTime(HNETPATH path);
/* Path edge i: its absolute key, the object number of its edge object in
   the network map, its parent road's key, road-type index (-1 when
   absent), the parent sheet's user map (-1 when the path has no network)
   and sheet number, and the parent road object read into info (1). */
KST_API int onGetPathEdgeKey(HNETPATH path, int i);
KST_API int onGetPathEdgeNum(HNETPATH path, int i);
KST_API int onGetPathParentEdgeKey(HNETPATH path, int i);
KST_API int onGetPathParentEdgeObject(HNETPATH path, int i, HOBJ info);
KST_API int onGetPathParentEdgeType(HNETPATH path, int i);
KST_API HSITE onGetPathParentEdgeSite(HNETPATH path, int i);
KST_API int onGetPathParentEdgeSheetNum(HNETPATH path, int i);
/* Length and time of path edge i (the travelled part of a partial edge). */
KST_API double onGetPathEdgeLength(HNETPATH path, int i);
KST_API double onGetPathEdgeTime(HNETPATH path, int i);
/* First and last point of path edge i; turn angles where it begins and
   ends and directions of its first and last segment, radians: 1 or 0. */
KST_API int onGetPathEdgeFirstPoint(HNETPATH path, int i, DOUBLEPOINT* point);
KST_API int onGetPathEdgeLastPoint(HNETPATH path, int i, DOUBLEPOINT* point);
KST_API int onGetPathEdgeFirstPointAngle(HNETPATH path, int i, double* angle);
KST_API int onGetPathEdgeLastPointAngle(HNETPATH path, int i, double* angle);
KST_API int onGetPathEdgeFirstSegmentDir(HNETPATH path, int i, double* dir);
KST_API int onGetPathEdgeLastSegmentDir(HNETPATH path, int i, double* dir);
/* Nodes between the fully travelled edges: count (full edges + 1, or 0),
   key and object number of node i. */
KST_API int onGetPathNodeCount(HNETPATH path);
KST_API int onGetPathNodeKey(HNETPATH path, int i);
KST_API int onGetPathNodeNum(HNETPATH path, int i);
/* The path's polyline written into the object's metric (replacing every
   contour) or into one subobject: 1 or 0. */
KST_API int onGetPathObject(HNETPATH path, HOBJ info);
KST_API int onGetPathSubject(HNETPATH path, HOBJ info, int subject);
/* The path's points (WGS 84 radians for a geodetic search). */
KST_API int onGetPathPointCount(HNETPATH path);
KST_API int onGetPathPoint(HNETPATH path, int i, DOUBLEPOINT* point);

/* ---- service areas ---- */
KST_API HDISTGRAPH onCreateDistGraph(HNET net, DISTGRAPHPARM* parm);
KST_API void onFreeDistGraph(HDISTGRAPH graph);
KST_API int onGetDistGraphEdgeCount(HDISTGRAPH graph);
/* Absolute key and edge object number of listed edge i (0 past the end). */
KST_API int onGetDistGraphEdgeKey(HDISTGRAPH graph, int i);
KST_API int onGetDistGraphEdgeNum(HDISTGRAPH graph, int i);

/* ---- tours ---- */
KST_API HTSP onCreateTSP(HNET net, TSPPARM* parm);
KST_API void onFreeTSP(HTSP tour);
KST_API int onGetTSPPathCount(HTSP tour);
/* Path i of the tour, owned by the tour (not for onFreePath). */
KST_API HNETPATH onGetTSPPath(HTSP tour, int i);
/* Point numbers where path i starts and ends; -1 for a null tour or i out
   of range. */
KST_API int onGetTSPPathFirstPoint(HTSP tour, int i);
KST_API int onGetTSPPathLastPoint(HTSP tour, int i);

KST_END_DECLS

#endif /* KSTON_H */
