// The adjacency and nearest-object searches of a document over the objects
// a search context selects.
#include <vector>

#include "document/kst_adjacent.h"
#include "document/kst_docwalk.h"
#include "document/kst_kestrum.h"
#include "objects/kst_objinfo.h"
#include "select/kst_mapselect.h"

namespace kst {

int TKestrum::SeekAdjacentObjectSubject(TObjectInfo* target, TObjectInfo* neighbour, MAPADJACENTSECTION* section,
                                        int* subject, TMapSelect* select, double distance, int flags, int mapNumber) {
  if (!target || !neighbour || !section || !subject || !select) return 0;
  // The walk lives for this call only. Whatever a repeated search needs in order to go on has to
  // be in the caller's target, neighbour, section and subject.
  DocumentWalk walk(*this, mapNumber, select);
  return SeekAdjacentStep(*target, *neighbour, *section, *subject, walk, distance, flags);
}

// Searches from a copy of the target with a subject number of its own, starting at 0, and drops
// both afterwards. A hit returns the section's Counter instead of 1, so a section whose Counter is
// 0 reads the same as no hit.
int TKestrum::SeekAdjacentObject(TObjectInfo& target, TObjectInfo& neighbour, MAPADJACENTSECTION* section,
                                 TMapSelect* select, double distance, int flags, int mapNumber, int all) {
  if (!section || !select) return 0;
  TObjectInfo copy;
  CopyTarget(copy, target, all);
  int subject = 0;
  return SeekAdjacentObjectSubject(&copy, &neighbour, section, &subject, select, distance, flags, mapNumber)
             ? section->Counter
             : 0;
}

int TKestrum::SeekAdjacentListSubject(TObjectInfo* target, MAPADJACENTLISTEX* items, int* subjects, int room,
                                      TMapSelect* select, double distance, int skipSingle, int mapNumber) {
  if (!target || !items || !subjects || !select || room <= 0) return 0;
  DocumentWalk walk(*this, mapNumber, select);
  // The kst:: prefix is needed: inside the class the plain name finds the member SeekAdjacentList,
  // which hides the namespace function.
  return kst::SeekAdjacentList(*target, items, subjects, room, walk, distance, skipSingle);
}

int TKestrum::SeekAdjacentList(TObjectInfo& target, MAPADJACENTLISTEX* items, int room, TMapSelect* select,
                               double distance, int skipSingle, int mapNumber, int all) {
  if (!items || !select || room <= 0) return 0;
  // The caller did not ask for subject numbers, so they go to a scratch array, zeroed and 16
  // longer than room: 26 for a room of 10. The test above must come first, since a negative room
  // would become a huge size here.
  std::vector<int> subjects(static_cast<size_t>(room) + 16, 0);
  TObjectInfo copy;
  CopyTarget(copy, target, all);
  return SeekAdjacentListSubject(&copy, items, subjects.data(), room, select, distance, skipSingle, mapNumber);
}

int TKestrum::SeekNearestObject(TObjectInfo* handle, DOUBLEPOINT* point, DOUBLEPOINT* nearest, TMapSelect* select,
                                int flags) {
  if (!handle || !point) return 0;
  // select may be null here, unlike in the adjacency searches; the walk then gets map number 0 and
  // no selection. Otherwise the number is that of the selection's own map.
  DocumentWalk walk(*this, select ? MapNumberOf(*this, select->GetMap()) : 0, select);
  return SeekNearest(*handle, *point, nearest, walk, flags, select);
}

// Entry for callers that hold a plain document pointer: a null document gives 0, and the member
// checks the other pointers.
int kstSeekAdjacentObjectSubject(TKestrum* doc, TObjectInfo* target, TObjectInfo* neighbour,
                                 MAPADJACENTSECTION* section, int* subject, TMapSelect* select, double distance,
                                 int flags, int mapNumber) {
  return doc ? doc->SeekAdjacentObjectSubject(target, neighbour, section, subject, select, distance, flags, mapNumber)
             : 0;
}

int kstSeekAdjacentListSubject(TKestrum* doc, TObjectInfo* target, MAPADJACENTLISTEX* items, int* subjects,
                               int room, TMapSelect* select, double distance, int skipSingle, int mapNumber) {
  return doc ? doc->SeekAdjacentListSubject(target, items, subjects, room, select, distance, skipSingle, mapNumber)
             : 0;
}

}  // namespace kst
