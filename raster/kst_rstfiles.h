// Raster container files moved, copied and deleted with their companion
// files, refused while the shared list of open files holds them.
#ifndef KST_RASTER_RSTFILES_H
#define KST_RASTER_RSTFILES_H

#include <initializer_list>
#include <string>

namespace kst {

// Each gives 1 on success, else 0.
int MoveRstFile(const std::u16string& from, const std::u16string& to);
int CopyRstFile(const std::u16string& from, const std::u16string& to, bool failIfExists);
int DeleteRstFile(const std::u16string& name);

// The same operations for any container file (rasters and matrices), with
// the kind's work files named by extensions that replace the file's own.
// Each refuses (0) a file or a target that the shared list holds open.
//
// MoveContainerFile renames the file (across file systems: copied, flushed,
// then the source deleted), replacing an existing target, then its
// additional file when one can be read; when that second move fails the
// file is moved back, so a failed move leaves the source whole. 1 only when
// every move tried succeeded.
int MoveContainerFile(const std::u16string& from, const std::u16string& to);
// Copies the file and, when one can be read, its additional file; with
// failIfExists an existing target of either fails before anything is
// copied. When the additional copy fails, a main copy that replaced no
// file is removed again. 1 only when every copy tried succeeded.
int CopyContainerFile(const std::u16string& from, const std::u16string& to, bool failIfExists);
// Deletes the file, then (their results ignored) its additional file, its
// settings file (name + ".ini") and the work files of the extensions: the
// result of the first deletion.
int DeleteContainerFile(const std::u16string& name, std::initializer_list<const char16_t*> workExtensions);
// The name of the additional file (name + ".01") and true when it can be
// opened for reading.
std::u16string AdditionalFileName(const std::u16string& name);
bool AdditionalFileExists(const std::u16string& name);

// An 8-bit name of the ANSI code page in UTF-16: false for a null or empty
// name or one too long to name a file.
bool RstFileAnsiName(const char* name, std::u16string& wide);

}  // namespace kst

#endif
