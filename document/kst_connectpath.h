// Connection-path finders held by hosts: the search of stretches shared
// with one contour of an object, over the objects a search context passes
// in a document. Finders are listed while they live; an unlisted handle
// gets the failure result.
#ifndef KST_DOCUMENT_CONNECTPATH_H
#define KST_DOCUMENT_CONNECTPATH_H

#include "kstdefs.h"
#include "kstmap/adjacent.h"

namespace kst {

class TMapSelect;
class TObjectInfo;

// A listed finder, or null for a negative subobject or tolerance or a
// source the finder cannot start from.
HANDLE CreateSeekConnectPath(HMAP doc, TMapSelect& select, TObjectInfo& source, int subject, TObjectInfo& work,
                             double tolerance);
// The next stretch: 1, or 0 when the search is over or the finder is not
// listed (or its document is closed).
int SeekConnectPath(HANDLE finder, CONNECTPATH& path);
// Destroys a listed finder; nothing for another value.
void FreeSeekConnectPath(HANDLE finder);

}  // namespace kst

#endif
