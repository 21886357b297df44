/* Service objects of a map of a document: a straight line, a sheet frame
   with an outer line and a filled border, a title cut to the length of its
   text, and the marginal representation of a sheet built from a text
   template. Coordinates are plane metres of the document (X north, Y
   east); sizes given in millimetres of the printed map are converted with
   the map's scale. When angle (radians) is not 0 and centre is not null,
   each object is rotated about centre before it is stored.

   hSite must not be 0; hSite equal to hMap names the main map, any other
   hSite must be a user map of the document. */
#ifndef KSTMAP_SITESERVICE_H
#define KSTMAP_SITESERVICE_H

#include "../kstdefs.h"

KST_BEGIN_DECLS

/* A line object of the classification code from (x1, y1) to (x2, y2): 1
   when it was stored, else 0. */
KST_API int mapCreateLineSite(HMAP hMap, HSITE hSite, int code, double x1, double y1, double x2, double y2,
                              double angle, DOUBLEPOINT* centre);
/* Around the frame: its line (frameCode), the line of the frame widened
   by offset metres (outerCode), and the area between the frame and that
   rectangle widened once more by 2 mm of the printed map (fillCode). A
   code of 0 makes no object. 1 when every requested object was stored; 0
   at the first that was not (those before stay) or for a null frame. */
KST_API int mapCreateFrameFillSite(HMAP hMap, HSITE hSite, int frameCode, int fillCode, int outerCode,
                                   double offset, DFRAME* frame, double angle, DOUBLEPOINT* centre);
/* A title of the code with the 8-bit text along (x1, y1) to (x2, y2), the
   vector cut to the text's printed length at the document's scale: kind 1
   centred on the vector's middle, 2 ending at (x2, y2), else beginning at
   (x1, y1); topAligned not 0 aligns the text at its top. 1 when it was
   stored, else 0. The Un form takes a UTF-16 text. */
KST_API int mapCreateTitleSite(HMAP hMap, HSITE hSite, int code, const char* text, double x1, double y1, double x2,
                               double y2, int kind, int topAligned, double angle, DOUBLEPOINT* centre);
KST_API int mapCreateTitleSiteUn(HMAP hMap, HSITE hSite, int code, const WCHAR* text, double x1, double y1,
                                 double x2, double y2, int kind, int topAligned, double angle, DOUBLEPOINT* centre);

/* Among the first min(strlen(text), length) bytes, every byte 0xFF becomes
   the low byte of substitute ("^" when it is 0); Post turns every such
   byte back into 0xFF. 0 for a null text or a length of 0, else 1. */
KST_API int mapPreSscanf(char* text, int length, int substitute);
KST_API int mapPostSscanf(char* text, int length, int substitute);

/* The marginal representation of the 8-bit template file (first line
   "FRAME", then the directives .RSCLINE, .RSCFRAME, .RSCTEXT, .DIRECTION
   and .GEOTEXT) around the frame; the direction object is not rotated.
   A directive whose objects cannot be made is passed over. 1 when the
   template was read to its end; 0 for a null argument, a file that does
   not open or whose first line is not "FRAME", or work objects that
   cannot be made. The Un form takes a UTF-16 path. */
KST_API int mapAddMarginalRepresentationSiteEx(HMAP hMap, HSITE hSite, const char* path, DFRAME* frame,
                                               double angle, DOUBLEPOINT* centre);
KST_API int mapAddMarginalRepresentationSite(HMAP hMap, HSITE hSite, const char* path, DFRAME* frame);
KST_API int mapAddMarginalRepresentationSiteUn(HMAP hMap, HSITE hSite, const WCHAR* path, DFRAME* frame,
                                               double angle, DOUBLEPOINT* centre);

KST_END_DECLS

#endif /* KSTMAP_SITESERVICE_H */
