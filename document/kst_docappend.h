// Appending another map file to a document's main map.
#ifndef KST_DOCUMENT_DOCAPPEND_H
#define KST_DOCUMENT_DOCAPPEND_H

#include "kstdefs.h"

namespace kst {

// Opens the map file in a map of its own and appends all its sheets to the
// document's main map (TMap::Append); the access error is 60040 for a null
// document or name, 60001 without memory, 60006 when the map cannot be
// opened. The append's result, or 0.
int AppendMapToMainMap(HMAP document, const char16_t* name, HWND window);
// The same for a name in the ANSI code page; 0 for a null name.
int AppendMapToMainMap(HMAP document, const char* name, HWND window);

}  // namespace kst

#endif
