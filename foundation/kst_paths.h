// Path names relative to a template file, display forms of names and prefix
// lists, as the exported path functions give them (arguments checked there).
#ifndef KST_FOUNDATION_PATHS_H
#define KST_FOUNDATION_PATHS_H

#include <string>
#include <string_view>

#include "kstmap/paths.h"

namespace kst {

int IsNormalName(const char* name);
int IsNormalName(const char16_t* name);
int AliasToNormalName(const char* name, char* buffer, int size);
int AliasToNormalName(const char16_t* name, char16_t* buffer, int size);
// The tail of name after the template's folder (a pointer into name).
const char* ShortName(const char* templateName, const char* name);
const char16_t* ShortName(const char16_t* templateName, const char16_t* name);
// The same against the shell folder; name itself without one.
const char16_t* ShellShortName(const char16_t* name);
char* CutPathName(const char* templateName, const char* name, char* buffer, int size);
char16_t* CutPathName(const char16_t* templateName, const char16_t* name, char16_t* buffer, int size);
// The 8-bit form takes any argument: null for a null name, name itself when
// there is no template or buffer or the full name does not fit.
const char* UnionPathName(const char* templateName, const char* name, char* buffer, int size);
char16_t* UnionPathName(const char16_t* templateName, const char16_t* name, char16_t* buffer, int size);
// A name read back from a stored file (a project, an atlas, a passport) in
// the platform's form: the separators of an ordinary path become '/'.
// Server and web-layer names stay as stored.
std::u16string PlatformName(std::u16string_view name);
// The full name into a buffer of 260 characters.
int LongName(const char16_t* templateName, const char16_t* name, char16_t* buffer);
int ShortPath(const char* path, char* buffer, int size);
int ShortPath(const char16_t* path, char16_t* buffer, int size);
// Prefix lists read from up to four files: a handle, or 0 when none was read.
HANDLE OpenPrefixFiles(const char* file1, const char* file2, const char* file3, const char* file4);
void ClosePrefixFiles(HANDLE handle);
int DeletePrefixFromText(HANDLE handle, char* text, int list);

}  // namespace kst

#endif
