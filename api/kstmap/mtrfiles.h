/* Height and quality matrix files: conversion between the two kinds, and
   deletion, moving and copying with their companion files, without opening
   them: the additional file (name + ".01"), the settings file (name +
   ".ini") and the work files of the base name (extension replaced by
   ".~~w", ".~mw" and ".~mt").

   The quality-matrix forms are the same functions. A matrix file that a
   document of the process holds open is neither moved nor deleted, nor
   overwritten by a copy: the result is 0. Names: the current name at most
   1020 characters, the new name at most 259 (256 when an additional file
   goes with it); longer names give 0 and touch nothing. 8-bit names are in
   the ANSI code page. */
#ifndef KSTMAP_MTRFILES_H
#define KSTMAP_MTRFILES_H

#include "../kstdefs.h"

KST_BEGIN_DECLS

/* Writes a copy of the matrix beside it with the other kind: a height
   matrix "N.E" becomes the quality matrix "N.mtq", a quality matrix the
   height matrix "N.mtw" (an existing file of that name is replaced). The
   elements are copied unchanged; the type word changes (a zero UserLabel
   takes the old type word) and the copy keeps no reduced copies.
   For a quality target: lowest < highest (metres) become its Minimum and
   Maximum; count colours of palette (0..256; 0 or a null palette: the
   source document's height palette) become its palette; with mode 2 the
   count non-decreasing limits become its diapason.
   1 on success; 0 for bad arguments (null name, lowest > highest, mode
   outside 0..2, count outside 0..256; mode 2 without count, palette or
   limits, or with decreasing limits); -1 the file does not open as data;
   -2 it is neither a height nor a quality matrix; -3 the copy cannot be
   made; -4 the copy does not open as a matrix of the target kind (a copy
   made is then left in place). */
KST_API int mapConvertMatrix(const WCHAR* name, double lowest, double highest, int count, int mode,
                             const COLORREF* palette, const double* limits);

/* Deletes the file, then its companions (their absence changes nothing):
   1 when the file itself was deleted. */
KST_API int mapDeleteMtrFileUn(const WCHAR* name);
KST_API int mapDeleteMtrFile(const char* name);
KST_API int mapDeleteMtqFileUn(const WCHAR* name);
KST_API int mapDeleteMtqFile(const char* name);

/* Renames the file (across file systems: copied, flushed, then the source
   deleted), replacing an existing target, then its additional file when
   there is one; when the additional file cannot follow, the file is moved
   back. 1 only when every move tried succeeded; 0 leaves the source. */
KST_API int mapMoveMtrFileUn(const WCHAR* oldName, const WCHAR* newName);
KST_API int mapMoveMtrFile(const char* oldName, const char* newName);
KST_API int mapMoveMtqFileUn(const WCHAR* oldName, const WCHAR* newName);
KST_API int mapMoveMtqFile(const char* oldName, const char* newName);

/* Copies the file and its additional file when there is one; with
   failIfExists an existing target of either fails before anything is
   copied. 1 only when every copy tried succeeded. */
KST_API int mapCopyMtrFileUn(const WCHAR* oldName, const WCHAR* newName, int failIfExists);
KST_API int mapCopyMtrFile(const char* oldName, const char* newName, int failIfExists);
KST_API int mapCopyMtqFileUn(const WCHAR* oldName, const WCHAR* newName, int failIfExists);
KST_API int mapCopyMtqFile(const char* oldName, const char* newName, int failIfExists);

KST_END_DECLS

#endif
