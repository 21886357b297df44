// The process-wide list of atlases opened through the als functions, each
// with its sheet index once a sheet name was looked up.
#ifndef KST_DOCUMENT_ATLASLIST_H
#define KST_DOCUMENT_ATLASLIST_H

#include <cstdint>

#include "document/kst_shlatlas.h"
#include "foundation/kst_lists.h"
#include "kstdefs.h"

namespace kst {

#pragma pack(push, 1)
struct AtlasEntry {
  HMAP atlas;
  TSHLAtlas* index;  // null until the first lookup by sheet name
};
#pragma pack(pop)
static_assert(sizeof(AtlasEntry) == 16);

class TAtlasList : public TSimpleListKst {
 public:
  TAtlasList() : TSimpleListKst(sizeof(AtlasEntry), 16) {}
  // The entry's number (from 1) or 0; the entry or null. Not locked.
  int FindItem(HMAP atlas) const;
  AtlasEntry* GetItem(HMAP atlas) const;
};

// The list of open atlases (made with the library's data).
TAtlasList& AtlasList();

HMAP AtlasOpen(const char16_t* name);
// Lists an atlas once; false when the list cannot grow.
bool AtlasListAppend(HMAP atlas);
// Closes an atlas of the list with its index; nothing for any other.
void AtlasClose(HMAP atlas);
// The absolute path of the data set that holds the sheet, into path (size
// in bytes); 1 or 0.
int AtlasFindMapBySheetName(HMAP atlas, const char16_t* name, char16_t* path, int size);

}  // namespace kst

#endif
