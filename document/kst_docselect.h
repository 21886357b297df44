// The document's side of the search-context interface: contexts made by
// the document's main map, and taking a context off its map's list or
// binding it to another map of a document.
#ifndef KST_DOCUMENT_DOCSELECT_H
#define KST_DOCUMENT_DOCSELECT_H

#include "kstdefs.h"

namespace kst {

class TMapSelect;

// mapCreateMapSelectContext: the document may be null.
HSELECT CreateMapSelectContext(HMAP document);
// Takes the context off its map's list when that map is still a map of a
// live document.
void UnbindSelectContext(TMapSelect& select);
// mapClearSelectContextEx; 1.
int ClearSelectContextEx(TMapSelect& select, HMAP document, HSITE site);
// mapDeleteSelectContext: only contexts created for the host are freed.
void DeleteSelectContext(TMapSelect* select);

}  // namespace kst

#endif
