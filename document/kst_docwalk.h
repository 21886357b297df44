// The walk over the objects of a document's maps that the document's
// geometric searches use: maps in order (0 the main map, then the user
// maps), their sheets and objects in stored order.
#ifndef KST_DOCUMENT_DOCWALK_H
#define KST_DOCUMENT_DOCWALK_H

#include "document/kst_adjacent.h"
#include "document/kst_kestrum.h"
#include "objects/kst_objdesc.h"

namespace kst {

// Copies the stored head of an object under the sheet's reader lock:
// true, or false when the object has none.
bool ReadHead(TMap& map, int sheet, int number, FVSPR& head);

class DocumentWalk final : public ObjectWalk {
 public:
  // Flag 0x20 of a search keeps it to map `mapNumber`.
  DocumentWalk(TKestrum& doc, int mapNumber) : doc_(doc), mapNumber_(mapNumber) {}
  // Flags as ObjectWalk says, and 0x20 (one map), 0x40 (maps shown only).
  int Seek(TObjectInfo& info, int flags) override;

 private:
  // The document's number of the handle's map, -1 when it is not one.
  int NumberOf(const TObjectInfo& info);
  TKestrum& doc_;
  int mapNumber_;
};

}  // namespace kst

#endif
