// Exported coordinate-system list functions.
#include "geodesy/kst_crslist_access.h"
#include "platform/kst_guard.h"

using kst::ProjectList;

extern "C" {

// The handle owns the opened list until mapCloseMapRegisterList; 0 means that no list was opened
// and there is nothing to close.
KST_API HANDLE mapOpenMapRegisterListUn(const WCHAR* path) {
  return KST_TRY(HANDLE(0), path, kst::OpenProjectList(path, false));
}
// The argument type picks the 8-bit overload, which widens the path and cuts it to 1023 UTF-16
// units.
KST_API HANDLE mapOpenMapRegisterList(const char* path) {
  return KST_TRY(HANDLE(0), path, kst::OpenProjectList(path, false));
}
// Goes the same way as opening, but with the create flag set, so the list's Create runs in place
// of Open.
KST_API HANDLE mapCreateMapRegisterListUn(const WCHAR* path) {
  return KST_TRY(HANDLE(0), path, kst::OpenProjectList(path, true));
}
KST_API HANDLE mapCreateMapRegisterList(const char* path) {
  return KST_TRY(HANDLE(0), path, kst::OpenProjectList(path, true));
}
// The object is deleted only when its marker matches, and a null handle does nothing.
KST_API void mapCloseMapRegisterList(HANDLE list) { KST_TRY_VOID(kst::IsProjectList(list), kst::CloseProjectList(list)); }

// Project numbers start at 1, so a loop over the list runs from 1 up to and including this count.
KST_API int mapMapRegisterListCount(HANDLE list) { return KST_TRY(0, list, ProjectList(list).Count()); }

// On success the result is the number of bytes written; a number without a project gives 0 and an
// empty buffer.
KST_API int mapMapRegisterListName(HANDLE list, int number, char* name, int size) {
  return KST_TRY(0, list, kst::ProjectText(ProjectList(list), number, "Name", name, size));
}
KST_API int mapMapRegisterListComment(HANDLE list, int number, char* comment, int size) {
  return KST_TRY(0, list, kst::ProjectText(ProjectList(list), number, "Comment", comment, size));
}
KST_API int mapMapRegisterListCrsIdent(HANDLE list, int number, char* ident, int size) {
  return KST_TRY(0, list, kst::ProjectText(ProjectList(list), number, "CrsIdent", ident, size));
}
// The WCHAR buffer selects the UTF-16 overload, so success gives 1 and not a length, and the text
// does not pass through the ANSI code page.
KST_API int mapMapRegisterListNameUn(HANDLE list, int number, WCHAR* name, int size) {
  return KST_TRY(0, list, kst::ProjectText(ProjectList(list), number, "Name", name, size));
}
KST_API int mapMapRegisterListCommentUn(HANDLE list, int number, WCHAR* comment, int size) {
  return KST_TRY(0, list, kst::ProjectText(ProjectList(list), number, "Comment", comment, size));
}
KST_API int mapMapRegisterListCrsIdentUn(HANDLE list, int number, WCHAR* ident, int size) {
  return KST_TRY(0, list, kst::ProjectText(ProjectList(list), number, "CrsIdent", ident, size));
}

// Numbers below 1 give 0 without a lookup, the same answer as for a missing project; -1 tells that
// the project exists but has no code attribute.
KST_API int mapMapRegisterListEPSG(HANDLE list, int number) {
  return KST_TRY(0, list && number >= 1, ProjectList(list).GetProjectEPSG(number));
}

// When several projects share a code the lowest number wins: with the code on projects 3 and 8 the
// result is 3. That number can go straight to the other functions taking one.
KST_API int mapSeekMapRegisterListByEPSG(HANDLE list, int code) {
  return KST_TRY(0, list, ProjectList(list).GetProjectNumberByEPSG(code));
}

// A result of 0 is not always a failure: the local Pulkovo 1963 forms give it too, so callers that
// support them have to look at the values returned.
KST_API int mapMapRegisterListParametersPro(HANDLE list, int number, MAPREGISTEREX* reg, DATUMPARAM* datum,
                                            ELLIPSOIDPARAM* ellipsoid, int* kind, LOCALTRANSFORM* local) {
  return KST_TRY(0, list, ProjectList(list).GetProjectParameters(number, reg, datum, ellipsoid, kind, local));
}

// Passes null for the transformation kind and its values, so a caller that needs the local
// transformation has to use the Pro form.
KST_API int mapMapRegisterListParameters(HANDLE list, int number, MAPREGISTEREX* reg, DATUMPARAM* datum,
                                         ELLIPSOIDPARAM* ellipsoid) {
  return KST_TRY(0, list, ProjectList(list).GetProjectParameters(number, reg, datum, ellipsoid, nullptr, nullptr));
}

// Only the name is required; a null comment or ident is left out of the new project.
KST_API int mapAppendMapRegisterListParametersPro(HANDLE list, const WCHAR* name, const WCHAR* comment, int epsg,
                                                  const WCHAR* crsIdent, MAPREGISTEREX* reg, DATUMPARAM* datum,
                                                  ELLIPSOIDPARAM* ellipsoid, int kind, LOCALTRANSFORM* local) {
  return KST_TRY(0, list && name,
                 kst::AppendProject(ProjectList(list), name, comment, epsg, crsIdent, reg, datum, ellipsoid, kind,
                                    local));
}

// Stores the project with transformation kind 0 and no local transformation.
KST_API int mapAppendMapRegisterListParametersUn(HANDLE list, const WCHAR* name, const WCHAR* comment, int epsg,
                                                 const WCHAR* crsIdent, MAPREGISTEREX* reg, DATUMPARAM* datum,
                                                 ELLIPSOIDPARAM* ellipsoid) {
  return KST_TRY(0, list && name,
                 kst::AppendProject(ProjectList(list), name, comment, epsg, crsIdent, reg, datum, ellipsoid, 0,
                                    nullptr));
}

// The 8-bit overload supplies kind 0 and the null local transformation itself, so this gives the
// same project as the UTF-16 form for texts the code page can hold.
KST_API int mapAppendMapRegisterListParametersEx(HANDLE list, const char* name, const char* comment, int epsg,
                                                 const char* crsIdent, MAPREGISTEREX* reg, DATUMPARAM* datum,
                                                 ELLIPSOIDPARAM* ellipsoid) {
  return KST_TRY(0, list && name,
                 kst::AppendProject(ProjectList(list), name, comment, epsg, crsIdent, reg, datum, ellipsoid));
}

// The null ident means that the new project gets no CrsIdent value.
KST_API int mapAppendMapRegisterListParameters(HANDLE list, const char* name, const char* comment, int epsg,
                                               MAPREGISTEREX* reg, DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid) {
  return KST_TRY(0, list && name,
                 kst::AppendProject(ProjectList(list), name, comment, epsg, nullptr, reg, datum, ellipsoid));
}

// Unlike appending, this accepts a null name, because null leaves an attribute as it is. With null
// texts and an EPSG of -1, for example, only the code of the project is emptied; with an EPSG of 0
// nothing is replaced.
KST_API int mapUpdateMapRegisterListNameUn(HANDLE list, int number, const WCHAR* name, const WCHAR* comment,
                                           int epsg, const WCHAR* crsIdent) {
  return KST_TRY(0, list, kst::UpdateProject(ProjectList(list), number, name, comment, epsg, crsIdent));
}

// An empty string is not null: it is passed on as a given value and replaces the old text.
KST_API int mapUpdateMapRegisterListNameEx(HANDLE list, int number, const char* name, const char* comment, int epsg,
                                           const char* crsIdent) {
  return KST_TRY(0, list, kst::UpdateProject(ProjectList(list), number, name, comment, epsg, crsIdent));
}

// The null ident leaves the project's CrsIdent as it was.
KST_API int mapUpdateMapRegisterListName(HANDLE list, int number, const char* name, const char* comment, int epsg) {
  return KST_TRY(0, list,
                 kst::UpdateProject(ProjectList(list), number, name, comment, epsg, static_cast<const char*>(nullptr)));
}

KST_API int mapDeleteMapRegisterListParameters(HANDLE list, int number) {
  return KST_TRY(0, list, ProjectList(list).Delete(number));
}

// Edits stay in the open list until they are committed, which is why mapUndoMapRegisterList can
// still drop them.
KST_API int mapCommitMapRegisterList(HANDLE list) { return KST_TRY(0, list, ProjectList(list).Commit()); }

// The same object is opened again from its stored path, so the handle stays in use. Project
// numbers obtained after the dropped edits should be looked up again.
KST_API int mapUndoMapRegisterList(HANDLE list) { return KST_TRY(0, list, kst::UndoProjectList(ProjectList(list))); }

}  // extern "C"
