/* The library's folders and file names and a document's settings file.
   Folders end with the separator '/' unless empty. Returned texts live in
   the library's static buffers (1024 characters) and stay valid until the
   value is set again. */
#ifndef KSTMAP_FOLDERS_H
#define KSTMAP_FOLDERS_H

#include "../kstdefs.h"

KST_BEGIN_DECLS

/* The shared settings file: "Velmoran64.ini" in the folder "Velmoran" of the
   user's application data folder (computed on first use, not created). */
KST_API const char* mapGetIniPath(void);
KST_API const WCHAR* mapGetIniPathUn(void);
/* Stores the settings file name (at most 1023 bytes); null changes nothing. */
KST_API void mapSetIniPath(const char* name);
/* Stores the name (at most 511 characters); null only refreshes the 8-bit
   form. Returns the bytes of the 8-bit form with its terminator. */
KST_API int mapSetIniPathUn(const WCHAR* name);

/* The host program's folder (from its executable on first use). */
KST_API const WCHAR* mapGetPathShellUnicode(void);
KST_API const char* mapGetPathShell(void);
/* Copies the 8-bit shell folder into buffer (at most size - 1 bytes). */
KST_API void mapGetPathShellEx(char* buffer, int size);
/* size in bytes: copies at most size/2 - 1 characters and returns buffer;
   without a buffer or with size < 2 returns the library's own string. */
KST_API const WCHAR* mapGetPathShellUn(WCHAR* buffer, int size);
/* Sets the shell folder from a folder or a file's full name (the file name
   is dropped); null changes nothing. */
KST_API void mapSetPathShell(const char* path);
KST_API void mapSetPathShellUn(const WCHAR* path);

/* The host's data folder, set as the shell folder is; null or empty clears. */
KST_API void mapSetDataPathUn(const WCHAR* path);
/* size in characters: copies the folder when it is shorter than size, else
   writes an empty string; nothing for a null buffer. */
KST_API void mapGetDataPathUn(WCHAR* buffer, int size);

/* The common classifier folder; a null, empty or one-character path clears
   it. The 8-bit setter returns the path passed, or the empty stored folder
   when it was cleared; the wide setter returns 1. */
KST_API const char* mapSetCommonRscPath(const char* path);
KST_API int mapSetCommonRscPathUn(const WCHAR* path);
KST_API const char* mapGetCommonRscPath(void);
KST_API const WCHAR* mapGetCommonRscPathUn(void);

/* The settings-file name of a document opened from name, into buffer of size
   bytes: name + ".ini" (with "." and the computer name for a file on a
   network share), in the data folder for server names and web layers, or in
   the temporary folder when the place is not writable. 1, or 0 for a null
   argument, size < 260 or a name that does not fit with its ending. Server
   names are told by the server client's rule and web layers named by it
   (ServerNameAccess in foundation/kst_seams.h); until it is installed the
   "HOST#"/"ALIAS#" prefix rule applies and web layers keep their settings
   in the data folder. */
KST_API int mapBuildIniName(const char* name, char* buffer, int size);

/* A document's settings-file name. Setters return the name stored, or null.
   Getters give an empty string for a null document; the Un getter copies at
   most size/2 - 1 characters (size in bytes) and returns 1, or 0 for null
   arguments, no name or size <= 1. The name is kept by the document
   subsystem: until it installs its services (DocumentAccess in
   foundation/kst_seams.h) the setters answer null, the getters an empty
   string and the Un getter 0. */
KST_API const WCHAR* mapSetMapIniNameUn(HMAP document, const WCHAR* name);
KST_API const char* mapSetMapIniName(HMAP document, const char* name);
KST_API const char* mapGetMapIniName(HMAP document);
KST_API const WCHAR* mapGetMapIniNameEx(HMAP document);
KST_API int mapGetMapIniNameUn(HMAP document, WCHAR* buffer, int size);

KST_END_DECLS

#endif
