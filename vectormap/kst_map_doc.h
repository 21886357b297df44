// What the vector map needs of the document that shows it: the document's
// coordinate transformation, so that points convert between the map's
// system and the document's. The document subsystem installs the table
// once; until then (or for a member left null) a map has no document
// transformation and its document coordinates are its own plane metres.
#ifndef KST_VECTORMAP_MAP_DOC_H
#define KST_VECTORMAP_MAP_DOC_H

#include "kstdefs.h"

namespace kst {

class TTranslate;

struct MapDocumentAccess {
  // The transformation of the document behind the handle, or null when the
  // handle is no document.
  TTranslate* (*translate)(HMAP document) = nullptr;
  // ---- Structure control ----
  // The document's flag that a structure check was declined, or null.
  int* (*structureDeclined)(HMAP document) = nullptr;
};
void InstallMapDocumentAccess(const MapDocumentAccess& access);
MapDocumentAccess CurrentMapDocumentAccess();
// The document's transformation, null while the table is missing.
TTranslate* DocumentTranslate(HMAP document);
// The document's declined-structure-check flag, null while the table is
// missing or the handle is no document.
int* DocumentStructureDeclined(HMAP document);

}  // namespace kst

#endif
