/* Object sets: the objects of one sheet tied into a group by the group
   semantics 32801 (leader), 32802 (member of a led group) and 32803
   (member of an equal group), whose value is the group number. A set
   (HOBJSET) made by mapCreateObjectSet lives until mapFreeObjectSet; every
   function gives 0 (or does nothing) for a null, freed or foreign set and
   for a null object where one is required. Objects in a set are copies:
   changes reach the map through the commit flags or mapObjectSetSave. */
#ifndef KSTMAP_OBJECTSET_H
#define KSTMAP_OBJECTSET_H

#include "../kstdefs.h"

typedef intptr_t HOBJSET; /* object set */

KST_BEGIN_DECLS

/* A new empty set; null on failure. */
KST_API HOBJSET mapCreateObjectSet(void);
/* Destroys the set; an unlisted value is ignored. */
KST_API void mapFreeObjectSet(HOBJSET set);
/* Gathers the group of the object (any group code, or the given one):
   1, or 0. */
KST_API int mapBuildObjectSet(HOBJSET set, HOBJ info);
KST_API int mapBuildObjectSetByType(HOBJSET set, HOBJ info, int code);
/* The search context selects exactly the set's objects: 1, or 0. */
KST_API int mapBuildSelect(HOBJSET set, HSELECT select);
KST_API int mapObjectSetCount(HOBJSET set);
/* The set's handle of object n (1-based), owned by the set; null out of
   range. */
KST_API HOBJ mapObjectSetObject(HOBJSET set, int number);
/* The union of the objects' plane frames: 1, or 0. */
KST_API int mapObjectSetFramePlane(HOBJSET set, DFRAME* frame);
/* Makes the object with that number (0: any) the leader: 1, or 0. */
KST_API int mapObjectSetNominateLeader(HOBJSET set, int number);
/* Removes object n of the set (committing its release with the flag). */
KST_API int mapObjectSetClearObject(HOBJSET set, int number, int commit);
/* Dissolves the set in memory, saving with the flag. */
KST_API void mapObjectSetClear(HOBJSET set, int save);
/* The object's first group code, its value into group (may be null). */
KST_API int mapObjectSetIsGroup(HOBJSET set, HOBJ info, int* group);
/* The object's group code for the group number (0: the set's). */
KST_API int mapObjectSetGetTypeSemn(HOBJSET set, HOBJ info, int group);
/* Deletes the group from the map, the leader last: 1, or 0. */
KST_API int mapObjectSetDelete(HOBJSET set);
/* Deletes the object's group codes with that number (0: the set's). */
KST_API int mapObjectSetDeleteSemantic(HOBJSET set, HOBJ info, int group);
/* Paints the group: the leader as a solid yellow line, the members as a
   dotted one; 0 without document or device context. */
KST_API int mapPaintObjectSet(HOBJSET set, HMAP hMap, HDC dc, RECT* rect);
/* Writes the changed objects (all with force): 1, or 0. */
KST_API int mapObjectSetSave(HOBJSET set, int force);
KST_API int mapObjectSetRemoveNumber(HOBJSET set, int number, int commit);
/* Founding a led group, adding members, each optionally after releasing
   the object from its group: the object's place in its section, or 0. */
KST_API int mapObjectSetAppendGeneral(HOBJSET set, HOBJ info, int commit);
KST_API int mapObjectSetAppendGeneralNew(HOBJSET set, HOBJ info, int commit);
KST_API int mapObjectSetAppendSubordinate(HOBJSET set, HOBJ info, int commit);
KST_API int mapObjectSetAppendSubordinateNew(HOBJSET set, HOBJ info, int commit);
/* The set's handle of the leader of the group (0: the set's); null if none. */
KST_API HOBJ mapObjectSetFindGeneral(HOBJSET set, int group);
/* Merges the other set's group (kind 1, 2 or 3): 1, or 0. */
KST_API int mapObjectSetUnion(HOBJSET set, HOBJSET other, int kind, HOBJ info, int commit);
/* Calls the entry mtrCalcCharacteristic of the matrix building library
   GRUNDEL64.DLL with the arguments (and 0 before the last); its result,
   or 0 when the library (60107) or the entry (60108) is missing. */
KST_API int mapCalcCharacteristic(void* data, int64_t value, int kind, void* out);

KST_END_DECLS

#endif
