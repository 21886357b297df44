/* Copying and comparing files. Names are UTF-16 (Un) or 8-bit text in the
   ANSI code page; '\' and '/' both separate folders. */
#ifndef KSTMAP_FILES_H
#define KSTMAP_FILES_H

#include "../kstdefs.h"

KST_BEGIN_DECLS

/* 1 when both files exist with the same size and the same bytes (two empty
   files are equal), else 0 (also for a null name). */
KST_API int mapCompareFiles(const WCHAR* first, const WCHAR* second);

/* Copies source to target, replacing it: 1 on success, also when both names
   denote the same file on disk, through "./" paths or links (nothing is
   touched; names that differ only in letter case are two files), and for an
   empty source; 0 on
   failure or a null name. Failures are reported with 60006 (open) or 60004
   (write) and the file name while message boxes are enabled. */
KST_API int mapCopyFileUn(const WCHAR* source, const WCHAR* target);
/* The same for 8-bit names; copies under a lock on the target's first 64 KB. */
KST_API int mapCopyFile(const char* source, const char* target);

KST_END_DECLS

#endif
