// The library's process-wide folders and file names, each kept as UTF-16
// and as 8-bit ANSI text in a buffer of 1024 characters. A folder ends with
// the separator '/' unless it is empty.
#ifndef KST_FOUNDATION_FOLDERS_H
#define KST_FOUNDATION_FOLDERS_H

#include <string>
#include <string_view>

#include "kstdefs.h"

namespace kst {

// Capacity of every folder buffer, in characters with the terminator.
inline constexpr size_t kFolderBufferSize = 1024;

// A path split at its last separator ('/' or '\') and its last point:
// drive ("C:" in a Windows path, else empty), folder (with its final
// separator), base name and extension (with its point).
struct PathParts {
  std::u16string drive, folder, name, extension;
};
PathParts SplitPath(std::u16string_view path);

// The data folder (logs of server maps, settings of server documents):
// "Velmoran.LOG/" in the application data folder, created when missing, or
// the temporary folder when no application data folder is known. Resolved
// when the library is loaded; ResolveDataFolder repeats that step (after the
// environment changed) and returns 1 when the application data folder was
// used, 0 for the temporary folder.
int ResolveDataFolder();
const char16_t* DataFolderUn();
const char* DataFolder();

// The host program's folder (mapGetPathShellUnicode).
const char16_t* ShellFolderUn();
const char* ShellFolder();

// The common classifier folder; empty when not set.
const char16_t* CommonRscFolderUn();
const char* CommonRscFolder();

// The host's data folder (wide only); empty when not set.
const char16_t* HostDataFolderUn();

// The settings-file name of a document opened from name. Result is at most
// capacity characters; empty when a document's own name with its ending does
// not fit (server and web-layer names are cut instead). When neither the
// place beside the data nor the temporary folder can be written, the
// temporary name is given.
std::u16string BuildIniName(std::u16string_view name, size_t capacity);
// The wide form for callers with a buffer of size bytes (at least 520):
// 1 with the name in buffer, 0 for null arguments or a smaller buffer.
int BuildIniNameUn(const char16_t* name, char16_t* buffer, int size);

// The values behind the exported folder functions (arguments checked by
// the caller unless said otherwise).
const char* IniPath();
const char16_t* IniPathUn();
void SetIniPath(const char* name);
// null only refreshes the 8-bit form; the bytes of that form with its end.
int SetIniPathUn(const char16_t* name);
void CopyShellFolder(char* buffer, int size);
// buffer, or the library's own string without a buffer or with size < 2.
const char16_t* CopyShellFolderUn(char16_t* buffer, int size);
void SetShellFolder(const char* path);
void SetShellFolderUn(const char16_t* path);
// null or empty clears.
void SetHostDataFolder(const char16_t* path);
void CopyHostDataFolder(char16_t* buffer, int size);
// null clears; the path passed, or the empty stored folder when cleared.
const char* SetCommonRscFolder(const char* path);
int SetCommonRscFolderUn(const char16_t* path);
int BuildIniNameAnsi(const char* name, char* buffer, int size);

// A document's settings-file name through the document seam; null (or 0)
// until the document subsystem installs it. The getters give an empty
// string for a null document.
const char16_t* SetDocumentIniNameUn(HMAP document, const char16_t* name);
const char* SetDocumentIniName(HMAP document, const char* name);
const char* DocumentIniName(HMAP document);
const char16_t* DocumentIniNameUn(HMAP document);
int CopyDocumentIniName(HMAP document, char16_t* buffer, int size);

}  // namespace kst

#endif
