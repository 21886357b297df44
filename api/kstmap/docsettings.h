/* Settings of a map document kept by the document subsystem. */
#ifndef KSTMAP_DOCSETTINGS_H
#define KSTMAP_DOCSETTINGS_H

#include "../kstdefs.h"

KST_BEGIN_DECLS

/* Always 0. */
KST_API int mapMarkVectorization(void);
/* The document settings below take the document subsystem's services
   (DocumentAccess in foundation/kst_seams.h): until that subsystem installs
   them, each answers 0.
   Saves the map (0 or the document handle: the main map) of the document;
   1, or 0 for a null document or an unknown map. */
KST_API int mapFlushData(HMAP document, HSITE map);
/* Only for a main map with a passport and map type 1 or 14: sets its axis
   meridian to the middle of the 6-degree zone of the longitude (radians), or
   of the zone number in the millions of the plane Y (metres), and saves the
   map. 1, else 0. */
KST_API int mapSetAxisMeridianByMeridian(HMAP document, double longitude);
KST_API int mapSetAxisMeridianByPlaneY(HMAP document, double y);
/* The document's node-view mode; 0 for a null document. The setter returns
   the mode it set. */
KST_API int mapGetNodeView(HMAP document);
KST_API int mapSetNodeView(HMAP document, int mode);

KST_END_DECLS

#endif
