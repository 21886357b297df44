// Copying and deleting maps by file name, for the exported functions.
#ifndef KST_VECTORMAP_MAP_COPY_H
#define KST_VECTORMAP_MAP_COPY_H

namespace kst {

// Opens the source for reading in a map of its own and copies it (mode:
// the move flag of TMap::CopyMap). 1, or 0 with the error in error (60006
// when the source does not open).
int CopyMapByName(const char16_t* source, const char16_t* target, int mode, int* error);
// The same for 8-bit names in the ANSI code page: 0 for a name longer than
// 1023 bytes.
int CopyMapByAnsiName(const char* source, const char* target);
// Deletes the named map (and its classifier when asked) unless any process
// holds its file open: the result of TMap::DeleteMap, or 0.
int DeleteMapByName(const char16_t* name, int deleteRsc);
// The same for an 8-bit name: 0 for one longer than 1023 bytes.
int DeleteMapByAnsiName(const char* name);

}  // namespace kst

#endif
