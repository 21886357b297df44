/* The look of a document kept from one run to the next in its settings
   file: the "DESKTOP" section (view scale, colour model, display settings of
   the main map, the work coordinate system and the document projection),
   the layer lists of a document that is not a project, and the selections
   of its maps, which the selection library "talmir64" keeps itself. */
#ifndef KSTMAP_MAPSTATE_H
#define KSTMAP_MAPSTATE_H

#include "../kstdefs.h"

KST_BEGIN_DECLS

/* Writes the state into the document's settings file (mapGetMapIniNameEx);
   point, when given, is stored as "PLANEX"/"PLANEY". 1 when written; 0
   when a part of it could not be written (reported with 60004), for a bad
   handle, a document without open data or without a settings-file name. */
KST_API int mapSaveMapState(HMAP hMap, DOUBLEPOINT* point);

/* Reads the state back into the document; point, when given, receives the
   stored "PLANEX"/"PLANEY". A settings file on a network share written on
   another computer ("a.sit.PC7.ini") is used when this computer has none of
   its own ("a.sit.ini" is tried then). 1 when the file was found and read,
   0 for a bad handle, a document without open data or settings-file name,
   or no settings file. */
KST_API int mapRestoreMapState(HMAP hMap, DOUBLEPOINT* point);

KST_END_DECLS

#endif
