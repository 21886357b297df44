/* The classifier as a list of tree nodes: layer nodes (depth 1, in the
   order of the layer names) and below them the object kinds nested by
   their external codes. A null handle gives 0. */
#ifndef KSTMAP_RSCTREE_H
#define KSTMAP_RSCTREE_H

#include "../kstdefs.h"

KST_BEGIN_DECLS

#pragma pack(push, 1)
typedef struct ELEMTREEE {
  int32_t Ident;   /* object kind identifier, 0 for a layer node */
  int32_t Depth;   /* 1 for a layer, 2 and more for kinds */
  int32_t Layer;
  int32_t Parent;  /* 0-based position of the parent node */
  int32_t Reserve;
  char Text[28];   /* layer: its place from 1; kind: " code L", series member " code L S n " */
} ELEMTREEE;
#pragma pack(pop)

/* Object kind count plus layer count: the most nodes a tree can have. */
KST_API int mapCountRscTreeObject(HRSC hRsc);
/* Fills the buffer (size in bytes, 48 per node) with the nodes of a tree
   filtered by the search context (0: all); their number, or 0 when there
   are none or the buffer is too small. */
KST_API int mapBuildRscTree(HRSC hRsc, HSELECT hSelect, int size, char* buffer);

KST_END_DECLS

#endif
