// Raster container files moved, copied and deleted with their companion
// files, refused while the shared list of open files holds them.
#ifndef KST_RASTER_RSTFILES_H
#define KST_RASTER_RSTFILES_H

#include <string>

namespace kst {

// Each gives 1 on success, else 0.
int MoveRstFile(const std::u16string& from, const std::u16string& to);
int CopyRstFile(const std::u16string& from, const std::u16string& to, bool failIfExists);
int DeleteRstFile(const std::u16string& name);

// An 8-bit name of the ANSI code page in UTF-16: false for a null or empty
// name or one too long to name a file.
bool RstFileAnsiName(const char* name, std::u16string& wide);

}  // namespace kst

#endif
