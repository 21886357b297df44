// The search contexts a vector map works with: the seek selection that its
// document keeps for it (consulted by the map's own searches) and the map's
// real selection, a context of what the map holds, made on first use and
// freed with the map. Installed into the vector map's searches
// (vectormap/kst_map_seek.h) when the selection subsystem is linked.
#ifndef KST_SELECT_MAP_CONTEXTS_H
#define KST_SELECT_MAP_CONTEXTS_H

namespace kst {

class TMap;
class TMapSelect;

// Registers the document's seek selection for the map (null: none, every
// sheet and object pass the map's searches; the view selection is dropped
// too). The context is not owned.
void SetMapSeekSelect(TMap* map, TMapSelect* seek);
// Registers the document's view selection for the map. The seek and view
// selections keep their cached counts across the map's object edits.
void SetMapViewSelect(TMap* map, TMapSelect* view);
TMapSelect* GetMapViewSelect(TMap* map);
TMapSelect* GetMapSeekSelect(TMap* map);
// The map's real selection, made on first use; null for a null map.
TMapSelect* GetMapRealSelect(TMap* map);
// Frees what the registry holds for the map.
void ReleaseMapContexts(TMap* map);

}  // namespace kst

#endif
