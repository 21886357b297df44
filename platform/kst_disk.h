// Disk queries, symbolic-link tests and read-only file mappings.
#ifndef KST_PLATFORM_DISK_H
#define KST_PLATFORM_DISK_H

#include <cstdint>
#include <string_view>

#include "kstdefs.h"

namespace kst {

// True when the name itself is a symbolic link (whatever it points to).
bool IsSymbolicLink(std::u16string_view name);

// Free space of the file system holding the path (or its nearest existing
// folder; the current folder for an empty path): the bytes available to the
// caller and all free bytes. False when it cannot be learned.
bool DiskFreeSpace(std::u16string_view path, uint64_t* available, uint64_t* free);

// Maps size bytes of an open file (a handle of kst_file.h) read-only from
// offset, which must be a multiple of the page size. The whole range must lie
// inside the file, so that no access to the view can fault. Returns a
// mapping handle and the view, or 0 (kSysInvalidParameter for a range past
// the end, kSysNotEnoughMemory when mapping fails).
HANDLE MapFileView(HANDLE file, uint64_t offset, uint64_t size, const void** view);
// Unmaps a view; false for an unknown handle.
bool UnmapFileView(HANDLE mapping);

}  // namespace kst

#endif
