/* A host's table of drawing callbacks for script painting, and a host's
   image in its own memory. */
#ifndef KSTMAP_SCRIPT_H
#define KSTMAP_SCRIPT_H

#include "../kstdefs.h"

KST_BEGIN_DECLS

typedef int32_t (*SCRIPTBEGIN)(int32_t width, int32_t height, void* parm);
typedef int32_t (*SCRIPTPERCENT)(int32_t percent, void* parm);
typedef int32_t (*SCRIPTLINE)(int32_t x1, int32_t y1, int32_t x2, int32_t y2, void* parm);
typedef int32_t (*SCRIPTPOLYLINE)(const POINT* points, int32_t count, void* parm);
typedef int32_t (*SCRIPTPEN)(COLORREF colour, int32_t transparency, int32_t thickness, void* parm);
typedef int32_t (*SCRIPTPOLYGON)(const POINT* points, const int32_t* counts, int32_t parts, void* parm);
typedef int32_t (*SCRIPTBRUSH)(COLORREF colour, int32_t transparency, int32_t hatch, int32_t style, void* parm);
typedef int32_t (*SCRIPTTEXT)(int32_t x, int32_t y, const WCHAR* text, const LOGFONTW* font, int32_t align,
                              int32_t horizontal, COLORREF colour, int32_t transparency, void* parm);
/* Curves of vector signs: a brush colour (-1 none) and a pen colour and
   width (-1 none) at once; a dash pattern in multiples of the width; a turn
   (radians) about a point that later curves use until the next turn; an
   ellipse by centre and radii; an elliptic arc by centre, start and end
   points, radii and turn. */
typedef int32_t (*SCRIPTPENBRUSH)(COLORREF brush, int32_t transparency, COLORREF pen, int32_t width, void* parm);
typedef int32_t (*SCRIPTDASH)(COLORREF colour, int32_t transparency, int32_t width, int32_t dash, int32_t blank,
                              void* parm);
typedef int32_t (*SCRIPTROTATE)(double angle, int32_t x, int32_t y, void* parm);
typedef int32_t (*SCRIPTELLIPSE)(int32_t x, int32_t y, int32_t rx, int32_t ry, void* parm);
/* A picture drawn by a point sign: its rectangle (left, top, width,
   height, device pixels) and the picture file's bytes. */
typedef int32_t (*SCRIPTPICTURE)(int32_t left, int32_t top, int32_t width, int32_t height, const char* bytes,
                                 int32_t count, void* parm);
typedef int32_t (*SCRIPTARC)(int32_t x, int32_t y, int32_t xs, int32_t ys, int32_t xe, int32_t ye, int32_t rx,
                             int32_t ry, double angle, void* parm);

/* 34 slots (272 bytes); a null slot makes its drawing do nothing. */
typedef struct SCRIPTTABLEPRO {
  SCRIPTBEGIN Begin;          /* 0 */
  SCRIPTPERCENT Percent;      /* 1: 0 asks to stop */
  SCRIPTLINE Line;            /* 2 */
  SCRIPTPOLYLINE Polyline;    /* 3 */
  SCRIPTPEN Pen;              /* 4 */
  SCRIPTPOLYGON Polygon;      /* 5 */
  SCRIPTBRUSH Brush;          /* 6 */
  void* Reserved7[5];         /* 7..11 */
  SCRIPTTEXT Text;            /* 12 */
  SCRIPTPENBRUSH PenBrush;    /* 13 */
  SCRIPTDASH Dash;            /* 14 */
  SCRIPTROTATE Rotate;        /* 15 */
  SCRIPTELLIPSE Ellipse;      /* 16 */
  SCRIPTARC Arc;              /* 17 */
  SCRIPTPICTURE Picture;      /* 18 */
  void* Reserved19[15];       /* 19..33 */
} SCRIPTTABLEPRO;

/* The older host table: six slots and no host parameter. The polygon
   receives the frame of its first part (right and bottom exclusive), the
   text 8-bit text in the ANSI code page (at most 1,023 bytes). */
typedef int32_t (*SCRIPTEXPOLYLINE)(const POINT* points, int32_t count);
typedef int32_t (*SCRIPTEXPOLYGON)(const POINT* points, const int32_t* counts, int32_t parts, const RECT* border);
typedef int32_t (*SCRIPTEXTEXT)(int32_t x, int32_t y, const char* text, const LOGFONTW* font, int32_t align,
                                COLORREF colour);
typedef int32_t (*SCRIPTEXPEN)(int32_t thickness, COLORREF colour);
typedef int32_t (*SCRIPTEXBRUSH)(COLORREF colour, int32_t transparency, int32_t hatch, int32_t style);
typedef int32_t (*SCRIPTEXPERCENT)(int32_t percent);

typedef struct SCRIPTTABLEEX {
  SCRIPTEXPOLYLINE Polyline;  /* 0 */
  SCRIPTEXPOLYGON Polygon;    /* 1 */
  SCRIPTEXTEXT Text;          /* 2 */
  SCRIPTEXPEN Pen;            /* 3 */
  SCRIPTEXBRUSH Brush;        /* 4 */
  SCRIPTEXPERCENT Percent;    /* 5: 0 asks to stop */
} SCRIPTTABLEEX;

/* A host's image: rows from the picture's top downwards. */
typedef struct XIMAGEDESC {
  char* Point;        /* first byte of the top row */
  int32_t Width;      /* pixels per row */
  int32_t Height;     /* rows */
  int32_t Depth;      /* bits per pixel: 15 (5-5-5), 16 (5-6-5), 32 */
  int32_t CellSize;   /* bytes per pixel */
  int32_t RowSize;    /* bytes from one row to the next */
  int32_t Reserved;
} XIMAGEDESC;

#ifdef __cplusplus
static_assert(sizeof(SCRIPTTABLEPRO) == 272, "SCRIPTTABLEPRO");
static_assert(sizeof(SCRIPTTABLEEX) == 48, "SCRIPTTABLEEX");
static_assert(sizeof(XIMAGEDESC) == 32, "XIMAGEDESC");
#endif

KST_END_DECLS

#endif
