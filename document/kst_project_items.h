// Helpers shared by the list sections of project files.
#ifndef KST_DOCUMENT_PROJECT_ITEMS_H
#define KST_DOCUMENT_PROJECT_ITEMS_H

#include <string>
#include <vector>

#include "document/kst_project.h"

namespace kst {

// The file of a list item: server and web names (with wcs also "WCS#"
// names) unchanged; in a project from the server a bare name goes behind
// the server folder; else the name resolved against the project's path,
// which must exist (or, when it cannot be resolved, the value itself). 1
// with the name in out, 0 when the file does not exist, -1 for a bare name
// of a server project without a server folder.
int ResolveProjectItem(const TMapProject& project, const char16_t* path, const std::u16string& value, bool wcs,
                       std::u16string& out);

// The palette entries a "COLOR" list hides: tokens separated by ',' (one
// in first place is skipped), the list ending at its end, at a ';' in first
// place, after limit tokens, at a token of 14 characters or more, or at a
// last token that no separator follows. Indexes outside 0..255 are passed
// over.
std::vector<int> HiddenColourIndexes(const char* text, int limit);

}  // namespace kst

#endif
