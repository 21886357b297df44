/* Records of the adjacency searches: the state of a stepwise search for
   stretches of an object's contour that lie along other objects, and one
   entry of an adjacency list covering the whole contour. Point numbers count
   from 1. */
#ifndef KSTMAP_ADJACENT_H
#define KSTMAP_ADJACENT_H

#include "../kstdefs.h"

#pragma pack(push, 1)

/* State and result of a stepwise search (12 bytes). */
typedef struct MAPADJACENTSECTION {
  int32_t Counter;     /* stretches reported so far in this search */
  int32_t FirstPoint;  /* first point of the reported stretch; 0 while none is open */
  int32_t LastPoint;   /* last point of the reported stretch */
} MAPADJACENTSECTION;

/* One entry of an adjacency list (56 bytes). A free stretch, along which no
   neighbour lies, has every identification field 0. */
typedef struct MAPADJACENTLISTEX {
  char SheetName[32];    /* nomenclature of the neighbour's sheet, zero-terminated */
  int32_t Sheet;         /* sheet number of the neighbour */
  int32_t Key;           /* key of the neighbour */
  int32_t ObjectNumber;  /* object number of the neighbour */
  int32_t Code;          /* classifier code of the neighbour */
  int32_t FirstPoint;    /* first point of the stretch, numbered through the whole object */
  int32_t LastPoint;     /* last point of the stretch */
} MAPADJACENTLISTEX;

/* The older adjacency list entry (44 bytes): no sheet or object number,
   sheet names of at most 24 significant characters. */
typedef struct MAPADJACENTLIST {
  char SheetName[28];
  int32_t Key;
  int32_t Code;
  int32_t FirstPoint;
  int32_t LastPoint;
} MAPADJACENTLIST;

/* One stretch of a found contour running along the given contour (24
   bytes). Points count from 1, contours from 0 (the main contour). */
typedef struct CONNECTPATH {
  int32_t Direct;     /* 1: a single point, or run in the given contour's point order */
  int32_t MainFirst;  /* the given contour's point matching the stretch's first point */
  int32_t MainLast;   /* the given contour's point matching the stretch's last point */
  int32_t Subject;    /* contour of the found object holding the stretch */
  int32_t First;      /* first point of the stretch in that contour */
  int32_t Last;       /* last point of the stretch */
} CONNECTPATH;

#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(MAPADJACENTSECTION) == 12, "MAPADJACENTSECTION");
static_assert(sizeof(MAPADJACENTLISTEX) == 56, "MAPADJACENTLISTEX");
static_assert(sizeof(MAPADJACENTLIST) == 44, "MAPADJACENTLIST");
static_assert(sizeof(CONNECTPATH) == 24, "CONNECTPATH");
#else
_Static_assert(sizeof(MAPADJACENTSECTION) == 12, "MAPADJACENTSECTION");
_Static_assert(sizeof(MAPADJACENTLISTEX) == 56, "MAPADJACENTLISTEX");
_Static_assert(sizeof(MAPADJACENTLIST) == 44, "MAPADJACENTLIST");
_Static_assert(sizeof(CONNECTPATH) == 24, "CONNECTPATH");
#endif

#endif
