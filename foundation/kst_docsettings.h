// Settings of a map document that the foundation sets through the document
// seam (DocumentAccess in foundation/kst_seams.h); each gives 0 until the
// document subsystem installs it.
#ifndef KST_FOUNDATION_DOCSETTINGS_H
#define KST_FOUNDATION_DOCSETTINGS_H

#include "kstmap/docsettings.h"

namespace kst {

int FlushMap(HMAP document, HSITE map);
// Only for a main map with a passport and map type 1 or 14: the axis
// meridian of the 6-degree zone of the longitude (radians) or of the zone in
// the millions of the plane Y (metres). 1, else 0.
int SetAxisMeridianByLongitude(HMAP document, double longitude);
int SetAxisMeridianByPlaneY(HMAP document, double y);
int NodeView(HMAP document);
// Sets the mode and gives the mode the document then has.
int SetNodeView(HMAP document, int mode);

}  // namespace kst

#endif
