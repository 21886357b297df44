// The coordinate-system lists behind the handles of the exported list
// functions: the handle is the TProjectList. Texts go out in the ANSI code
// page (at most 1023 characters) or as UTF-16; 8-bit texts come in in the
// ANSI code page.
#ifndef KST_GEODESY_CRSLIST_ACCESS_H
#define KST_GEODESY_CRSLIST_ACCESS_H

#include "geodesy/kst_crslist.h"
#include "kstmap/crslist.h"

namespace kst {

// Opens (or creates) a list file: its handle, or 0.
HANDLE OpenProjectList(const char16_t* path, bool create);
HANDLE OpenProjectList(const char* path, bool create);
TProjectList& ProjectList(HANDLE list);
// True when the handle carries the list's marker.
bool IsProjectList(HANDLE list);
void CloseProjectList(HANDLE list);
// An attribute ("Name", "Comment", "CrsIdent") of project number: the
// bytes written (wide: 1), or 0 with the buffer emptied.
int ProjectText(TProjectList& list, int number, const char* attribute, char* buffer, int size);
int ProjectText(TProjectList& list, int number, const char* attribute, char16_t* buffer, int size);
// Appends a project; null comment and ident are left out.
int AppendProject(TProjectList& list, const char16_t* name, const char16_t* comment, int epsg,
                  const char16_t* crsIdent, MAPREGISTEREX* reg, DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid,
                  int kind, LOCALTRANSFORM* local);
int AppendProject(TProjectList& list, const char* name, const char* comment, int epsg, const char* crsIdent,
                  MAPREGISTEREX* reg, DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid);
// Replaces the attributes given (see TProjectList::UpdateProjectName).
int UpdateProject(TProjectList& list, int number, const char16_t* name, const char16_t* comment, int epsg,
                  const char16_t* crsIdent);
int UpdateProject(TProjectList& list, int number, const char* name, const char* comment, int epsg,
                  const char* crsIdent);
// Drops the edits and reads the file again.
int UndoProjectList(TProjectList& list);

}  // namespace kst

#endif
