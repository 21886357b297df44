// Run-time loading of sibling libraries, plug-ins and GDAL through one search
// routine, and the help viewer.
#ifndef KST_FOUNDATION_LIBRARY_H
#define KST_FOUNDATION_LIBRARY_H

#include "kstdefs.h"

// Error codes of the loader and the help viewer.
enum : int { kErrorLibraryNotFound = 60107, kErrorLibraryBad = 60108, kErrorFileNotFound = 60007 };

// Loads a library and resolves an entry point. The name is tried as an
// absolute path when it is one, then as the host program's folder plus its
// file name, then by its file name on the system's search path; a relative
// name is never resolved against the working directory. Returns the entry
// point with the library in handle; null when the name is null, nothing
// loaded (60107 reported when report is non-zero, handle 0), or the entry is
// missing (library unloaded, handle 0, 60108 with "name : function"). A null
// function returns null with the library loaded in handle. When size (bytes
// of the name buffer) is at least 2 and the library came from the host
// folder or the search path, its full path is written back into name.
void* LoadMapLibraryEx(char16_t* name, int size, HINSTANCE& handle, const char16_t* function, int report);
void* LoadMapLibrary(const char16_t* name, HINSTANCE& handle, const char16_t* function, int report);
// 8-bit names in the ANSI code page (at most 1023 characters each).
void* LoadMapLibrary(const char* name, HINSTANCE& handle, const char* function, int report);

// The system load of exactly the name given (no folder search); 0 for null.
HINSTANCE xwLoadLibrary(const char16_t* name);
HINSTANCE xwLoadLibrary(const char* name);
void* xwGetProcAddress(HINSTANCE handle, const char* function);
// The same for a wide function name (at most 255 characters, converted).
void* ProcAddress(HINSTANCE handle, const char16_t* function);
// Non-zero when one load was released.
int xwFreeLibrary(HINSTANCE handle);

// The help file for the message language: drive and folder kept, ".engl",
// ".fr" or ".ua" added to the base name unless it ends with it, extension
// ".chm". 1, or 0 for null arguments or size <= 0 (the wide form's size is
// in bytes).
int HelpNameLang(const char* name, char* buffer, int size);
int HelpNameLangUn(const char16_t* name, char16_t* buffer, int size);

// Starts the help viewer for the file and topic (null or empty: none) without
// waiting. A missing file is looked for as the host folder's base name + ".chm"
// and reported as 60007 when missing there too. The viewer is the program
// named by $KESTRUM_HELP_VIEWER, "hh.exe" by default, searched on $PATH, and
// receives the path (with "::topic.htm") as one argument.
void HelpExecUn(const char16_t* file, const char16_t* topic);
void HelpExec(const char16_t* file, const char16_t* topic);
void HelpExecA(const char* file, const char* topic);
// The same for the language's help file.
void HelpExecLangUn(const char16_t* file, const char16_t* topic);
void HelpExecLang(const char* file, const char* topic);

#endif
