/* A vector map of a document rewritten in another coordinate system. */
#ifndef KSTMAP_MAPTRANSFORM_H
#define KSTMAP_MAPTRANSFORM_H

#include "../kstdefs.h"
#include "geodesy.h"
#include "register.h"

KST_BEGIN_DECLS

/* Creates a map under newName (UTF-16; null: the map itself is replaced,
   working in the folder "TRM<document handle>" beside it) with the target
   register, datum and ellipsoid (each of the last two may be null), and
   copies every object into it with its key and sheet number, converting
   its coordinates; sheet corners are converted too. The register comes
   back with the source map's name, scale, frame kind, device capability
   and real-place flag. hSite 0 or hMap selects the main map. 1, or 0 when
   anything fails (then, in place, the source map is left as it was);
   60050 for a server map in place, 60001 when no working object can be
   made. */
KST_API int mapTransformationMap(HMAP hMap, HSITE hSite, const WCHAR* newName, MAPREGISTEREX* reg,
                                 DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid);

KST_END_DECLS

#endif
