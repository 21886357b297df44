// Replacing a whole file safely: the new contents go to a temporary file in
// the same folder, which is flushed and then renamed over the old file, so
// the old file stays intact until the new one is complete.
#ifndef KST_PLATFORM_FILE_REWRITE_H
#define KST_PLATFORM_FILE_REWRITE_H

#include <string>
#include <string_view>

namespace kst {

// A library path (UTF-16 or UTF-8, '\' or '/') as a file-system name.
std::string NativePath(std::u16string_view path);
std::string NativePath(std::string_view path);

enum ReplaceResult : int {
  kReplaceDone = 0,
  kReplaceNoTempFile = 1,   // the temporary file could not be created
  kReplaceWriteFailed = 2,  // writing, flushing or moving it failed
};

// Writes contents to a temporary file named prefix + a unique suffix in the
// folder of path (else path + "tmp"), with the permission bits mode, and
// moves it over path; when the move fails the temporary file is copied over
// path and deleted. tempName receives the temporary file's name.
ReplaceResult ReplaceFileContents(const std::string& path, std::string_view contents,
                                  const char* prefix, int mode, std::string* tempName = nullptr);

// Copies a file whole (the target is created or truncated). True on success.
bool CopyWholeFile(const std::string& from, const std::string& to);

}  // namespace kst

#endif
