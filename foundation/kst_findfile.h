// Folder search, recursive folder deletion, the search for a copy of a file,
// and the free-space test.
#ifndef KST_FOUNDATION_FINDFILE_H
#define KST_FOUNDATION_FINDFILE_H

#include <cstdint>

#include "kstdefs.h"
#include "platform/kst_file.h"

// The state of one folder search: the current entry and the search handle.
class KST_EXPORT TFindControl {
 public:
  TFindControl() = default;
  ~TFindControl() { Close(); }
  TFindControl(const TFindControl&) = delete;
  TFindControl& operator=(const TFindControl&) = delete;
  // Closes an open search.
  void Close();

  kst::FindEntry Entry;
  HANDLE Search = 0;
};

// Operations on a caller's TFindControl. Paths written to buffers are the
// folder, a separator when it lacks one, and the entry's name; sizes are in
// bytes (at most size / 2 - 1 characters are written, always terminated).
class KST_EXPORT TFindData {
 public:
  // The first entry of the folder matching mask (null: "*.*"): a file, or a
  // subfolder when folders is set; names beginning with '.' are skipped.
  // 1 with the search left open, or 0.
  int Find(TFindControl& control, const char16_t* mask, const char16_t* folder, char16_t* path, int size,
           int folders);
  // The next matching entry of the open search ("." and ".." never). 1 or 0.
  int FindNext(TFindControl& control, const char16_t* folder, char16_t* path, int size, int folders);
  // Deletes the folder with every file and subfolder below it. Symbolic links
  // are deleted as links; what they point to is never touched. With force, a
  // file that cannot be deleted is retried once without its read-only
  // attribute. 1 when everything was deleted.
  int DeleteFolder(const char16_t* folder, int force);
  // Deletes one folder's files (not those whose names begin with '.') and
  // then the folder. 1 when the folder and every file were deleted.
  int DeleteFolder(TFindControl& control, const char16_t* folder, int force);
  // Looks in the folder and below it for a file with the same name and the
  // same contents as file (which must be readable and not empty). 1 with its
  // path in the buffer, else 0.
  int FindFile(const char16_t* file, const char16_t* folder, char16_t* path, int size);
  // The number of files matching mask in the folder (not below it); total
  // receives their summed size.
  int GetFileCountAndSize(const char16_t* mask, const char16_t* folder, long long& total);
};

// DeleteFolder(folder, 0); the 8-bit form (ANSI code page) gives 0 for a
// null or empty name.
KST_EXPORT int DeleteTheDirectoryRecursively(const char16_t* folder);
KST_EXPORT int DeleteTheDirectoryRecursively(const char* folder);

// 1 when the disk holding the path has at least bytes free for the caller,
// 0 when it has not, when it has no free byte at all, or when its free space
// cannot be learned.
KST_EXPORT int CheckDiskFreeSpaceExUn(const char16_t* path, double bytes);
KST_EXPORT int CheckDiskFreeSpaceEx(const char* path, double bytes);

#endif
