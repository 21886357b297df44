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
