/* Path names: ordinary paths against server and web-layer names, names
   relative to a template file and back, display forms, and prefix lists
   that strip abbreviations from object names.

   8-bit texts are in the ANSI code page; '\' and '/' both separate folders.
   A server name begins "HOST#" or "ALIAS#", a web layer name "WMS#",
   "WMTS#", "WFS#" or "WCS#" (any letter case). */
#ifndef KSTMAP_PATHS_H
#define KSTMAP_PATHS_H

#include "../kstdefs.h"

KST_BEGIN_DECLS

/* 1 for a non-empty name that is neither a server nor a web layer name. */
KST_API int mapIsNormalPath(const char* name);
KST_API int mapIsNormalPathUn(const WCHAR* name);

/* Displayable form of a name: a server name without "HOST#...ALIAS#", a web
   layer name with '"', '/', ':', '=', '?', '|' replaced by '_', any other
   name unchanged. size in bytes (wide: at most size/2 - 1 characters).
   1, or 0 for a null or empty name or a result that does not fit. */
KST_API int mapAliasToNormalName(const char* name, char* buffer, int size);
KST_API int mapAliasToNormalNameUn(const WCHAR* name, WCHAR* buffer, int size);

/* The part of name after the template file's folder when name lies in that
   folder or below it (compared without regard to case), else name itself;
   null for a null argument. */
KST_API const char* mapBuildShortName(const char* templateName, const char* name);
KST_API const WCHAR* mapBuildShortNameUn(const WCHAR* templateName, const WCHAR* name);
/* The same against the host program's folder; name itself while that
   folder is not known. */
KST_API const WCHAR* mapBuildShellShortNameUnicode(const WCHAR* name);

/* Writes name relative to the template file's folder as "./" and the rest,
   or name unchanged when it lies elsewhere. Returns buffer, or null when the
   result does not fit in size - 1 characters (wide: size in bytes). */
KST_API char* mapCutPath(const char* templateName, const char* name, char* buffer, int size);
KST_API WCHAR* mapCutPathUn(const WCHAR* templateName, const WCHAR* name, WCHAR* buffer, int size);

/* Full path of a name given relative to the template file's folder: a name
   beginning "./" (or ".\") or without a folder of its own is joined to that
   folder; an absolute name (a drive, a leading separator), a server or web
   layer name, or a template beginning '#' keeps the name unchanged.
   mapUnionPath returns buffer, or name itself when the result does not fit
   in size - 1 characters or buffer is name; mapUnionPathUn (size in bytes)
   returns buffer or null. */
KST_API const char* mapUnionPath(const char* templateName, const char* name, char* buffer, int size);
KST_API WCHAR* mapUnionPathUn(const WCHAR* templateName, const WCHAR* name, WCHAR* buffer, int size);
/* mapUnionPath with a size of 260. */
KST_API const char* mapBuildLongName(const char* templateName, const char* name, char* buffer);
/* buffer of at least 260 characters: 1 when the full path (at most 259
   characters) was written; 0 for a null argument, a longer result, or a
   buffer that is name itself. */
KST_API int mapBuildLongNameUn(const WCHAR* templateName, const WCHAR* name, WCHAR* buffer);

/* A form of the path that fits in size - 1 characters for display (size in
   characters, at least 4): the beginning of the folder, "../" and the whole
   file name where they fit. 1, or 0 for a null argument or a smaller size. */
KST_API int mapPathToShort(const char* path, char* buffer, int size);
KST_API int mapPathToShortUn(const WCHAR* path, WCHAR* buffer, int size);

/* Reads up to four prefix list files (null: not used; text, one prefix of at
   most 16 characters a line). Returns a handle, or 0 when none was read. */
KST_API HANDLE mapOpenPreFiles(const char* file1, const char* file2, const char* file3, const char* file4);
/* Frees the lists and the handle. */
KST_API void mapClosePrefFile(HANDLE lists);
/* Removes one prefix of list 1..4 from text in place (at the start, or
   standing behind the name after a blank) and trims blanks: 1 when a prefix
   was removed, 2 when none was, 0 for a null or empty text, a bad handle, a
   list number outside 1..4 or an empty list. */
KST_API int mapDeletePrefFromString(HANDLE lists, char* text, int list);

KST_END_DECLS

#endif
