/*
 * Answers questions about names and file systems through lstat and statvfs, and maps ranges of
 * open files read-only. A mapping's address and length go into a process-wide table under a handle
 * number, because munmap needs both while the caller holds only the handle. MapFileView fills the
 * table and UnmapFileView empties it; the mutex is held for the table work alone, not during mmap
 * or munmap.
 */
#include "platform/kst_disk.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <string>

#include "platform/kst_unique_fd.h"
#include "platform/kst_file.h"

namespace kst {

bool IsSymbolicLink(std::u16string_view name) {
  struct stat st;
  std::string native = NativePath(name);
  // With a trailing slash lstat would follow the link, so one is taken off; "/" itself stays.
  if (!native.empty() && native.size() > 1 && native.back() == '/') native.pop_back();
  return !native.empty() && lstat(native.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool DiskFreeSpace(std::u16string_view path, uint64_t* available, uint64_t* free) {
  std::string native = NativePath(path);
  if (native.empty()) native = ".";
  struct statvfs fs;
  // Climbs one folder per failed try: /a/b, then /a, then /. A relative path with no slash left
  // ends at the current folder.
  while (statvfs(native.c_str(), &fs) != 0) {
    size_t slash = native.find_last_of('/');
    if (slash == std::string::npos) {
      native = ".";
      if (statvfs(native.c_str(), &fs) != 0) return false;
      break;
    }
    if (slash == 0) {
      if (statvfs("/", &fs) != 0) return false;
      break;
    }
    native.resize(slash);
  }
  if (available) *available = uint64_t{fs.f_bavail} * fs.f_frsize;
  if (free) *free = uint64_t{fs.f_bfree} * fs.f_frsize;
  return true;
}

namespace {

struct View {
  void* address;
  size_t length;
};

struct Views {
  std::mutex mutex;
  std::map<intptr_t, View> views;
  intptr_t next = 0x7000;
};

Views& Registry() {
  // Never deleted, so views can still be unmapped while static destructors run.
  static Views* views = new Views;
  return *views;
}

}  // namespace

HANDLE MapFileView(HANDLE file, uint64_t offset, uint64_t size, const void** view) {
  if (view) *view = nullptr;
  // The view reads the file itself: gathered writes go to it first.
  if (!FlushGathered(file)) return 0;
  int64_t length = FileSize(file);
  if (length < 0) return 0;
  // The subtraction cannot wrap, as offset is at most length by then; offset + size could.
  if (size == 0 || offset % static_cast<uint64_t>(sysconf(_SC_PAGESIZE)) != 0 ||
      offset > static_cast<uint64_t>(length) || size > static_cast<uint64_t>(length) - offset) {
    SetFileLastError(kSysInvalidParameter);
    return 0;
  }
  UniqueFd fd(open(HandlePath(file).c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) {
    SetFileLastError(kSysAccessDenied);
    return 0;
  }
  void* address = mmap(nullptr, static_cast<size_t>(size), PROT_READ, MAP_SHARED, fd.Get(), static_cast<off_t>(offset));
  fd.Close();  // the mapping keeps the file
  if (address == MAP_FAILED) {
    SetFileLastError(kSysNotEnoughMemory);
    return 0;
  }
  Views& reg = Registry();
  std::lock_guard<std::mutex> hold(reg.mutex);
  intptr_t handle = reg.next;
  reg.next += 4;
  reg.views.emplace(handle, View{address, static_cast<size_t>(size)});
  if (view) *view = address;
  return handle;
}

bool UnmapFileView(HANDLE mapping) {
  Views& reg = Registry();
  View found;
  {
    std::lock_guard<std::mutex> hold(reg.mutex);
    auto it = reg.views.find(mapping);
    if (it == reg.views.end()) return false;
    // Copied and erased under one lock, so of two calls with the same handle only one reaches
    // munmap.
    found = it->second;
    reg.views.erase(it);
  }
  return munmap(found.address, found.length) == 0;
}

}  // namespace kst
