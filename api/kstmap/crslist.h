/* The list of coordinate systems: an XML file ("crslist.xml" beside the host
   program by default) of projects, each one coordinate system with an
   optional EPSG code and text identifier. Projects are numbered from 1.
   8-bit texts are in the ANSI code page; wide buffers are sized in bytes.
   Edits stay in memory until mapCommitMapRegisterList or the close. */
#ifndef KSTMAP_CRSLIST_H
#define KSTMAP_CRSLIST_H

#include "geodesy.h"

KST_BEGIN_DECLS

/* A handle to the list of the file, or null when it cannot be read or has
   no "ProjectList" element. */
KST_API HANDLE mapOpenMapRegisterListUn(const WCHAR* path);
KST_API HANDLE mapOpenMapRegisterList(const char* path);
/* A handle to a new file with an empty "ProjectList", or null. */
KST_API HANDLE mapCreateMapRegisterListUn(const WCHAR* path);
KST_API HANDLE mapCreateMapRegisterList(const char* path);
/* Writes pending changes and frees the handle; null or a handle of another
   kind is left alone. */
KST_API void mapCloseMapRegisterList(HANDLE list);
/* The number of projects; 0 for a null handle. */
KST_API int mapMapRegisterListCount(HANDLE list);
/* The attribute text; the bytes (8-bit) or characters (wide) written, 0 for
   no such project, a null buffer or a buffer too small. */
KST_API int mapMapRegisterListName(HANDLE list, int number, char* name, int size);
KST_API int mapMapRegisterListComment(HANDLE list, int number, char* comment, int size);
KST_API int mapMapRegisterListCrsIdent(HANDLE list, int number, char* ident, int size);
KST_API int mapMapRegisterListNameUn(HANDLE list, int number, WCHAR* name, int size);
KST_API int mapMapRegisterListCommentUn(HANDLE list, int number, WCHAR* comment, int size);
KST_API int mapMapRegisterListCrsIdentUn(HANDLE list, int number, WCHAR* ident, int size);
/* The project's EPSG code; -1 when it has none. */
KST_API int mapMapRegisterListEPSG(HANDLE list, int number);
/* The number of the first project with the code, 0 when none. */
KST_API int mapSeekMapRegisterListByEPSG(HANDLE list, int code);
/* The project's system into the records (the register is required, the
   ellipsoid too when the project has one; the others may be null); 1 for a
   system of the projection table, 0 otherwise or when there is no project. */
KST_API int mapMapRegisterListParametersPro(HANDLE list, int number, MAPREGISTEREX* reg, DATUMPARAM* datum,
                                            ELLIPSOIDPARAM* ellipsoid, int* transformationKind,
                                            LOCALTRANSFORM* local);
/* The same without the local transformation. */
KST_API int mapMapRegisterListParameters(HANDLE list, int number, MAPREGISTEREX* reg, DATUMPARAM* datum,
                                         ELLIPSOIDPARAM* ellipsoid);
/* Appends a project built from the records; 1, or 0 for a null or empty
   name, a null register, a map type outside 1..23 or 5, or a projection
   kind outside 1..40. The shorter forms leave out the local transformation
   (and the text identifier). */
KST_API int mapAppendMapRegisterListParametersPro(HANDLE list, const WCHAR* name, const WCHAR* comment,
                                                  int epsg, const WCHAR* crsIdent, MAPREGISTEREX* reg,
                                                  DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid,
                                                  int transformationKind, LOCALTRANSFORM* local);
KST_API int mapAppendMapRegisterListParametersUn(HANDLE list, const WCHAR* name, const WCHAR* comment,
                                                 int epsg, const WCHAR* crsIdent, MAPREGISTEREX* reg,
                                                 DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid);
KST_API int mapAppendMapRegisterListParametersEx(HANDLE list, const char* name, const char* comment, int epsg,
                                                 const char* crsIdent, MAPREGISTEREX* reg, DATUMPARAM* datum,
                                                 ELLIPSOIDPARAM* ellipsoid);
KST_API int mapAppendMapRegisterListParameters(HANDLE list, const char* name, const char* comment, int epsg,
                                               MAPREGISTEREX* reg, DATUMPARAM* datum,
                                               ELLIPSOIDPARAM* ellipsoid);
/* Replaces the given texts and the code (0 leaves it, -1 empties it). */
KST_API int mapUpdateMapRegisterListNameUn(HANDLE list, int number, const WCHAR* name, const WCHAR* comment,
                                           int epsg, const WCHAR* crsIdent);
KST_API int mapUpdateMapRegisterListNameEx(HANDLE list, int number, const char* name, const char* comment,
                                           int epsg, const char* crsIdent);
KST_API int mapUpdateMapRegisterListName(HANDLE list, int number, const char* name, const char* comment,
                                         int epsg);
/* Removes the project; 1, or 0 when there is none. */
KST_API int mapDeleteMapRegisterListParameters(HANDLE list, int number);
/* Writes the list to its file; 1, or 0 when it cannot be written. */
KST_API int mapCommitMapRegisterList(HANDLE list);
/* Drops the unsaved changes by reading the file again; 1 or 0. */
KST_API int mapUndoMapRegisterList(HANDLE list);

KST_END_DECLS

#endif /* KSTMAP_CRSLIST_H */
