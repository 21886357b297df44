// Renaming by native names, for writers that list a folder once and then
// add many new files to it without the per-name lookup of kst_file.h.
#ifndef KST_PLATFORM_NATIVE_RENAME_H
#define KST_PLATFORM_NATIVE_RENAME_H

#include <string>

namespace kst {

// Renames a file to a name in the same file system, both native names taken
// as they are (no lookup without regard to case), never over an existing
// target (kSysAlreadyExists in FileLastError).
bool RenameNativeNoReplace(const std::string& from, const std::string& to);

}  // namespace kst

#endif
