/* Raster files moved, copied and deleted with their companions, without
   opening them: the additional file (name + ".01"), the settings file
   (name + ".ini") and the work, backup and overview files of the base name
   (extension replaced by ".~~w", ".~rw", ".~rt" and ".tof").

   A raster file that a document of the process holds open is neither moved
   nor deleted, nor overwritten by a copy: the result is 0. 8-bit names are
   in the ANSI code page. */
#ifndef KSTMAP_RSTFILES_H
#define KSTMAP_RSTFILES_H

#include "../kstdefs.h"

KST_BEGIN_DECLS

/* Renames the file (across file systems: copied, flushed, then the source
   deleted), replacing an existing target, and moves its additional file
   when there is one. 1, or 0 with the source left in place. */
KST_API int mapMoveRstFileUn(const WCHAR* oldName, const WCHAR* newName);
KST_API int mapMoveRstFile(const char* oldName, const char* newName);
/* Copies the file and its additional file when there is one; with
   failIfExists an existing target fails. 1 only when every copy made
   succeeded. */
KST_API int mapCopyRstFileUn(const WCHAR* oldName, const WCHAR* newName, int failIfExists);
KST_API int mapCopyRstFile(const char* oldName, const char* newName, int failIfExists);
/* Deletes the file and then its six companions (their absence changes
   nothing): 1 when the main file was deleted. */
KST_API int mapDeleteRstFileUn(const WCHAR* name);
KST_API int mapDeleteRstFile(const char* name);

KST_END_DECLS

#endif
