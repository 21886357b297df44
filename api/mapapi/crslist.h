/* The list of coordinate systems: an XML file ("crslist.xml" beside the host
   program by default) of projects, each one coordinate system with an
   optional EPSG code and text identifier. Projects are numbered from 1.
   8-bit texts are in the ANSI code page; wide buffers are sized in bytes.
   Edits stay in memory until mapCommitMapRegisterList or the close. */
#ifndef MAPAPI_CRSLIST_H
#define MAPAPI_CRSLIST_H

#include "geodesy.h"

KST_BEGIN_DECLS

KST_API HANDLE mapOpenMapRegisterListUn(const WCHAR* path);
KST_API HANDLE mapOpenMapRegisterList(const char* path);
KST_API HANDLE mapCreateMapRegisterListUn(const WCHAR* path);
KST_API HANDLE mapCreateMapRegisterList(const char* path);
/* Writes pending changes and frees the handle. */
KST_API void mapCloseMapRegisterList(HANDLE list);
KST_API int mapMapRegisterListCount(HANDLE list);
/* The attribute text; the bytes (8-bit) or characters (wide) written. */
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
/* The project's system; 1 for a system of the projection table, else 0. */
KST_API int mapMapRegisterListParametersPro(HANDLE list, int number, MAPREGISTEREX* reg, DATUMPARAM* datum,
                                            ELLIPSOIDPARAM* ellipsoid, int* transformationKind,
                                            LOCALTRANSFORM* local);
KST_API int mapMapRegisterListParameters(HANDLE list, int number, MAPREGISTEREX* reg, DATUMPARAM* datum,
                                         ELLIPSOIDPARAM* ellipsoid);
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
KST_API int mapDeleteMapRegisterListParameters(HANDLE list, int number);
KST_API int mapCommitMapRegisterList(HANDLE list);
KST_API int mapUndoMapRegisterList(HANDLE list);

KST_END_DECLS

#endif /* MAPAPI_CRSLIST_H */
