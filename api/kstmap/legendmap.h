/* Legends of a map of a document: a new legend map with a framed cell per
   object kind (its sign sample and name) on a background, and a legend
   XML file with PNG images of the kinds' signs. hSite equal to hMap (or
   0) names the main map, any other hSite a user map of the document. */
#ifndef KSTMAP_LEGENDMAP_H
#define KSTMAP_LEGENDMAP_H

#include "../kstdefs.h"
#include "signrecords.h"

KST_BEGIN_DECLS

#pragma pack(push, 1)
/* The layout of a legend map; sizes in micrometres of the printed map. */
typedef struct LEGENDPARM {
  uint32_t Background;  /* +0 the area fill (function 135) of the background */
  uint32_t FrameColor;  /* +4 colour of the cell frames */
  int32_t ItemsPerRow;  /* +8 below 1: one */
  int32_t CellHeight;   /* +12 step between rows (along X) */
  int32_t CellWidth;    /* +16 step between items of a row (along Y) */
  int32_t BoxHeight;    /* +20 sign box */
  int32_t BoxWidth;     /* +24 */
  int32_t Reserve;      /* +28 not read */
  IMGTRUETEXT Text;     /* +32 the text element (function 152) of the names */
} LEGENDPARM;
#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(LEGENDPARM) == 96, "LEGENDPARM");
#else
_Static_assert(sizeof(LEGENDPARM) == 96, "LEGENDPARM");
#endif

/* Creates and closes the legend map `name` (classifier of the selected
   map) for the kinds that `select` (null: the selected map's active selection)
   passes, laid out from the main map's north-west corner. *error (may be
   null) gets 1, or on failure 60040 (null document or parameters, empty
   name), 60001 (no register, selection, classifier or work object), 60011
   (the map cannot be created) or 60103 (the background fill). 1 on
   success, also when no kind is shown; else 0. */
KST_API int mapCreateLegend(HMAP hMap, HSITE hSite, const WCHAR* name, LEGENDPARM* parm, HSELECT select,
                            int* error);

/* The legend XML file (UTF-8) of the selected map's classifier, listing
   each layer with its kinds that have a key, and one PNG image (RGBA,
   square) of each such kind's sign per size, named by the key. With an
   XML name the images go to its folder in subfolders by size (16, 24, 32
   and size when above 0) and, for a colour key, by the key in hexadecimal;
   with a null name to imgPath (size above 0: only that size, directly).
   colourKey (0 none; blue in bits 0-7, green 8-15, red 16-23) makes its
   colour transparent. With select and useAll 0 only the selected layers
   and kinds are listed and no image is made (unless xmlName is null).
   Existing files are kept; keys that cannot be file names make no image.
   size is clamped to 0..1024. 1 when the work was done; 0 for a null
   document, a null or empty imgPath, no classifier, or an XML file that
   cannot be written. */
KST_API int mapCreateLegendFromXMLEx(HMAP hMap, HSITE hSite, HSELECT select, const WCHAR* xmlName,
                                     const WCHAR* imgPath, int useAll, int size, COLORREF colourKey);
KST_API int mapCreateLegendFromXML(HMAP hMap, HSITE hSite, HSELECT select, const WCHAR* xmlName,
                                   const WCHAR* imgPath, int useAll, int size);

KST_END_DECLS

#endif /* KSTMAP_LEGENDMAP_H */
