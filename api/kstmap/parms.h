/* Parameter records of the grid drawn over a document and of committing an
   edited object to a map. In C++ their constructors set the defaults. */
#ifndef KSTMAP_PARMS_H
#define KSTMAP_PARMS_H

#include "../kstdefs.h"

/* The coordinate grid over a document. */
typedef struct GRIDPARM {
  double Step;     /* distance between lines, plane metres (<= 0 draws as 1000) */
  int32_t Kind;    /* 0 none, 2 strokes at crossings, 3 crosses, other: lines */
  int32_t Color;   /* RGB value */
  int32_t Thick;   /* line thickness */
  int32_t Size;    /* size of the crosses of kind 3 (mark size / 250 pixels, at least 3) */
  int32_t Dash;    /* non-zero: dashed lines, unless Solid is set */
  int32_t Solid;   /* non-zero: solid lines */
#ifdef __cplusplus
  GRIDPARM() : Step(1000.0), Kind(1), Color(263172), Thick(250), Size(2500), Dash(0), Solid(0) {}
#endif
} GRIDPARM;

/* The grid of a document's painter: GRIDPARM followed by the plane point
   the grid lines are aligned to. */
typedef struct GRIDPARMEX {
  double Step;
  int32_t Kind;
  int32_t Color;
  int32_t Thick;
  int32_t Size;
  int32_t Glass;    /* non-zero: translucent lines when the grid lies over the map */
  int32_t Under;    /* non-zero: the grid is drawn before the map */
  double OriginX;   /* plane metres */
  double OriginY;
#ifdef __cplusplus
  GRIDPARMEX()
      : Step(1000.0), Kind(1), Color(263172), Thick(250), Size(2500), Glass(0), Under(0), OriginX(0), OriginY(0) {}
#endif
} GRIDPARMEX;

/* Parameters applied when an edited object is committed. */
typedef struct COMMITOBJECTPARM {
  double Precision;  /* tolerance of cutting against existing objects (at least 1e-6 once set) */
  double MinLength;  /* pieces shorter than this are dropped (at least 0.001 once set) */
  int64_t Options[6]; /* further options, passed through unchanged */
#ifdef __cplusplus
  COMMITOBJECTPARM() : Precision(0), MinLength(0), Options{0, 0, 0, 0, 0, 0} {}
#endif
} COMMITOBJECTPARM;

#ifdef __cplusplus
static_assert(sizeof(GRIDPARM) == 32, "GRIDPARM");
static_assert(sizeof(GRIDPARMEX) == 48, "GRIDPARMEX");
static_assert(sizeof(COMMITOBJECTPARM) == 64, "COMMITOBJECTPARM");
#endif

#endif /* KSTMAP_PARMS_H */
