/* Draw lists (graphic descriptions edited outside a classifier) and vector
   marks that a host builds and then hands to a classifier or an object.
   Elements are numbered from 1; a null handle gives 0. Each handle is made
   and freed only by these functions. */
#ifndef KSTMAP_DRAWLIST_H
#define KSTMAP_DRAWLIST_H

#include "../kstdefs.h"

KST_BEGIN_DECLS

typedef intptr_t HDRAW; /* draw list */
typedef intptr_t HMARK; /* vector mark */

KST_API HDRAW mapCreateDraw(void);
KST_API int mapFreeDraw(HDRAW hDraw);
/* Restarts the description with a sign; the element count. */
KST_API int mapCopyMemoryToDraw(HDRAW hDraw, int function, const char* parameters);
/* Copies the whole description; 1, or 0 when size is below its length. */
KST_API int mapCopyDrawToMemory(HDRAW hDraw, char* buffer, int size);
KST_API int mapAllDrawLength(HDRAW hDraw);
KST_API int mapRscDrawCount(HDRAW hDraw);
KST_API int mapDrawElementImage(HDRAW hDraw, int number);
KST_API char* mapDrawElementParameters(HDRAW hDraw, int number);
KST_API int mapDrawElementLength(HDRAW hDraw, int number);
KST_API int mapAppendElementDraw(HDRAW hDraw, int function, const char* parameters);
KST_API int mapAppendElementDrawWithInit(HDRAW hDraw, int function);
KST_API int mapReplaceElementDraw(HDRAW hDraw, int number, int function, const char* parameters);
KST_API int mapReplaceElementWithInitDraw(HDRAW hDraw, int number, int function);
KST_API int mapDeleteElementDraw(HDRAW hDraw, int number);
KST_API int mapMoveElementDraw(HDRAW hDraw, int from, int to);
KST_API int mapRscClearDraw(HDRAW hDraw);
/* Appends a BMP picture (at most 32768 bytes, up to 32 x 32 points used)
   as a multi-colour point mark; the element count. Errors 60006 (cannot
   open) and 60005 (too large or not a usable BMP) are reported. */
KST_API int mapAppendBMPtoDraw(HDRAW hDraw, const char* name);

KST_API HMARK mapCreateVectorMark(void);
/* 1, also for a null mark. */
KST_API int mapFreeVectorMark(HMARK hMark);
/* One subject of kind 0, 1, 6, 7 or 64..68 drawing with function 128 (8
   bytes of parameters), 129 (16), 135 (4) or 160 (68) through count points
   (pairs of int32); 1, or 0. */
KST_API int mapAppendFrameToVectorMark(HMARK hMark, int kind, int function, const char* parameters, int length,
                                       const int32_t* points, int count);
/* Appends the mark as a vector sign (149) to the object's own graphic
   description (as mapAppendDraw): the element count, or 0 for a null mark
   or a handle that is no object. */
KST_API int mapAppendVectorToDraw(HOBJ hObj, HMARK hMark);
/* Makes the mark the sign (print 0) or print sign (print 1) of a kind:
   the kind's code, as mapSetRscObjectImage answers, or 0. */
KST_API int mapAppendVectorToObjectImage(HRSC hRsc, int incode, HMARK hMark, int print);

KST_END_DECLS

#endif
