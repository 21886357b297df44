/* Sign samples for legends drawn through the document's picture memory
   into a host's image: the example object that fits the sign and the
   localization (0 line, 1 area, 2 point, 3 label, 4 vector, 5 template)
   in the rectangle's size, with a sample text. The rectangle is cut to
   the picture memory first. 1 when the sample was copied into the image;
   0 for a null image, rectangle, parameters or document, no picture
   memory or an empty rectangle. */
#ifndef KSTMAP_LEGEND_H
#define KSTMAP_LEGEND_H

#include "../kstdefs.h"
#include "polydata.h"
#include "script.h"

KST_BEGIN_DECLS

#pragma pack(push, 1)
/* The caller's record of mapPaintExample: the device context and sample
   rectangle, the sign (function number and parameters), a prepared
   polygon (null: an example object is built), an ANSI text (may be null),
   the scale value, the palette, the visual type and the real flag
   (non-zero paints on the caller's polygon as a sample). */
typedef struct EXAMPLEPARM {
  HDC Hdc;              /* +0 */
  RECT* Rect;           /* +8 */
  int32_t Function;     /* +16 */
  const char* Parm;     /* +20 */
  POLYDATAEX* Data;     /* +28 */
  const char* Text;     /* +36 */
  int32_t Reserve;      /* +44 not read */
  float Scale;          /* +48 used as an integer */
  int32_t Colors;       /* +52 */
  COLORREF* Palette;    /* +56 */
  int32_t VisualType;   /* +64 */
  int32_t Real;         /* +68 */
} EXAMPLEPARM;
#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(EXAMPLEPARM) == 72, "EXAMPLEPARM");
static_assert(offsetof(EXAMPLEPARM, Parm) == 20 && offsetof(EXAMPLEPARM, Scale) == 48 &&
                  offsetof(EXAMPLEPARM, Palette) == 56 && offsetof(EXAMPLEPARM, Real) == 68,
              "EXAMPLEPARM layout");
#else
_Static_assert(sizeof(EXAMPLEPARM) == 72, "EXAMPLEPARM");
#endif

/* The sample of an object kind of the main map's classifier by its
   internal code onto the device context (an unknown kind: a grey cross):
   1; 0 for a null document or rectangle or no main map. The Ex form takes
   the visual type, the Un form also a UTF-16 text and the scale value. */
KST_API int mapPaintExampleObject(HMAP hMap, HDC hdc, RECT* rect, int incode);
KST_API int mapPaintExampleObjectEx(HMAP hMap, HDC hdc, RECT* rect, int incode, int visualType);
KST_API int mapPaintExampleObjectUn(HMAP hMap, HDC hdc, RECT* rect, int incode, int visualType, const WCHAR* text,
                                    float scale);
/* A sign by its function number and parameters on its example object for
   line localization onto the device context (no parameters or function
   0: a grey cross): 1; 0 for a null document or rectangle. The text may
   be null. */
KST_API int mapPaintExampleObjectFunc(HMAP hMap, HDC hdc, RECT* rect, int function, const char* parm, int colors,
                                      COLORREF* palette, int visualType, const char* text);
KST_API int mapPaintExampleObjectFuncUn(HMAP hMap, HDC hdc, RECT* rect, int function, const char* parm, int colors,
                                        COLORREF* palette, int visualType, const WCHAR* text);
/* The same for a localization (0 line, 1 area, 2 point, 3 label, 4
   vector, 5 template), the classifier (TMapRsc*, may be null) and the
   erase flag. */
KST_API int mapPaintExampleFunc(HMAP hMap, HDC hdc, RECT* rect, int function, const char* parm, int colors,
                                COLORREF* palette, int visualType, const WCHAR* text, int local, void* rsc,
                                int erase);
/* A sign on the caller's polygon (points relative to the rectangle's
   corner; null: an example object), its classifier the document's: 1; 0
   for a null document or rectangle. */
KST_API int mapPaintExampleObjectRealByFuncDataUn(HMAP hMap, HDC hdc, RECT* rect, int function, const char* parm,
                                                  POLYDATAEX* data, int colors, COLORREF* palette, int visualType,
                                                  const WCHAR* text);
KST_API int mapPaintExampleObjectRealByFuncData(HMAP hMap, HDC hdc, RECT* rect, int function, const char* parm,
                                                POLYDATAEX* data, int colors, COLORREF* palette, int visualType,
                                                const char* text);
/* A sample by the caller's record: 1; 0 for a null document, record or
   rectangle, or when a prepared polygon cannot be painted (no parameters
   or function 0). */
KST_API int mapPaintExample(HMAP hMap, EXAMPLEPARM* parm);

/* The sign on the caller's polygon (points relative to the rectangle's
   corner), copied into the image at (x, y); the palette is the caller's
   (the Ex form: the document's) and the Ex form takes the erase flag (-2
   draws over the picture memory's pixels). */
KST_API int mapPaintExampleObjectByFuncDataToXImage(HMAP hMap, XIMAGEDESC* image, int x, int y, RECT* rect,
                                                    int function, const char* parm, POLYDATAEX* data, int colours,
                                                    COLORREF* palette);
KST_API int mapPaintExampleObjectByFuncDataToXImageEx(HMAP hMap, XIMAGEDESC* image, int erase, int x, int y,
                                                      RECT* rect, int function, const char* parm, POLYDATAEX* data);
/* The sign on its example object for the localization with the text (null
   or empty: "12345" for text signs whose font has character set 0, else
   "AaBbCc"), copied into the image at (0, 0). */
KST_API int mapPaintExampleObjectByFuncToXImageUn(HMAP hMap, XIMAGEDESC* image, RECT* rect, int function,
                                                  const char* parm, int colours, COLORREF* palette,
                                                  const WCHAR* text, int localization);
KST_API int mapPaintExampleObjectByFuncToXImage(HMAP hMap, XIMAGEDESC* image, RECT* rect, int function,
                                                const char* parm, int colours, COLORREF* palette, const char* text,
                                                int localization);

KST_END_DECLS

#endif /* KSTMAP_LEGEND_H */
