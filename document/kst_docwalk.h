// The walk over the objects of a document's maps that the document's
// geometric searches use: maps in order (0 the main map, then the user
// maps), their sheets and objects in stored order.
#ifndef KST_DOCUMENT_DOCWALK_H
#define KST_DOCUMENT_DOCWALK_H

#include "document/kst_adjacent.h"
#include "document/kst_kestrum.h"
#include "objects/kst_objdesc.h"

namespace kst {

class TMapSelect;
class TObjectInfo;

// Copies the stored head of an object under the sheet's reader lock:
// true, or false when the object has none. A walk over a sheet in order
// keeps `hint` from one call to the next: the cached block of heads that
// served the last object is looked at first.
bool ReadHead(TMap& map, int sheet, int number, FVSPR& head, int* hint = nullptr);

// The document's number of a map (0 the main map), -1 when it is not one.
int MapNumberOf(TMapControl& doc, const TMap* map);

// Whether the walk finds object `number` of the sheet: it has a head, is
// live unless flags hold 0x10, and passes the seek selection and the view
// selection where they are given.
bool WalkPasses(TMap& map, TMapSelect* seek, TMapSelect* view, int flags, int sheet, int number,
                TObjectInfo& scratch);

// The walk behind the document's searches (TMapControl::SeekObject), with
// the choice, when no selection is given, of testing each map's seek
// selection (mapSeek) or passing every object.
int WalkObjects(TMapControl& doc, MAPOBJDESC& desc, TMapSelect* select, bool mapSeek, int flags, int count);

class DocumentWalk final : public ObjectWalk {
 public:
  // Flag 0x20 of a search keeps it to map `mapNumber`. With a search
  // context, only the objects it passes are found.
  DocumentWalk(TKestrum& doc, int mapNumber, TMapSelect* select = nullptr)
      : doc_(doc), mapNumber_(mapNumber), select_(select) {}
  // Flags as ObjectWalk says, and 0x20 (one map), 0x40 (maps shown only).
  int Seek(TObjectInfo& info, int flags) override;

 private:
  TKestrum& doc_;
  int mapNumber_;
  TMapSelect* select_;
};

}  // namespace kst

#endif
