#include "platform/kst_file.h"
#include "platform/kst_unique_fd.h"
#include "platform/kst_folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/kst_text.h"

namespace kst {
namespace {

thread_local uint32_t tLastError = 0;

// Share modes are kept as OFD read locks on single bytes at the top of the
// 63-bit offset space, where no data lies: a handle marks what it does and
// what it denies, and an opener tests the marks of every other handle.
constexpr off_t kReservedBase = INT64_MAX - 255;
enum : off_t {
  kMarkOpenRead = 0,
  kMarkOpenWrite = 1,
  kMarkDenyRead = 2,
  kMarkDenyWrite = 3,
  kMarkDenyDelete = 4,
};

uint32_t ErrnoToSys(int err) {
  switch (err) {
    case 0: return kSysSuccess;
    case ENOENT: return kSysFileNotFound;
    case ENOTDIR: return kSysPathNotFound;
    case EACCES: case EPERM: case EROFS: case EISDIR: return kSysAccessDenied;
    case EEXIST: return kSysFileExists;
    case ENOSPC: case EDQUOT: case EFBIG: return kSysDiskFull;
    case ENAMETOOLONG: return kSysFilenameTooLong;
    case ENOMEM: return kSysNotEnoughMemory;
    case EBADF: return kSysInvalidHandle;
    case EINVAL: return kSysInvalidParameter;
    case EXDEV: return kSysNotSameDevice;
    case ENOTEMPTY: return kSysDirNotEmpty;
    case EAGAIN: return kSysLockViolation;
    case EBUSY: case ETXTBSY: return kSysSharingViolation;
    default: return kSysAccessDenied;
  }
}

bool Fail(uint32_t code) {
  tLastError = code;
  return false;
}
bool FailErrno() { return Fail(ErrnoToSys(errno)); }

}  // namespace

char16_t FoldNameChar(char16_t c) { return c == u'\\' ? u'/' : ToLower(c); }
unsigned char FoldNameChar(char c) {
  return c == '\\' ? '/' : ToLowerByte(static_cast<unsigned char>(c));
}

namespace {

std::u16string Fold(std::u16string_view s) {
  std::u16string out(s);
  for (auto& c : out) c = FoldNameChar(c);
  return out;
}

// ---- OFD locks -------------------------------------------------------------

bool OfdSet(int fd, short type, off_t start, off_t length, bool wait) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = start;
  fl.l_len = length;
  for (;;) {
    if (fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) == 0) return true;
    if (errno != EINTR) return false;
  }
}

// True when a handle other than this descriptor's holds any lock on the range.
bool OthersHold(int fd, off_t start, off_t length) {
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = start;
  fl.l_len = length;
  if (fcntl(fd, F_OFD_GETLK, &fl) != 0) return false;  // no lock support: nothing to test
  return fl.l_type != F_UNLCK;
}

bool OthersHoldMark(int fd, off_t mark) { return OthersHold(fd, kReservedBase + mark, 1); }

// Marks what a new handle does and denies, then tests the marks of the other
// handles. Marking before testing means two racing openers can both fail but
// never both succeed. False on a conflict.
bool TakeShareMarks(int fd, bool fdReadable, bool reads, bool writes, uint32_t share) {
  if (!fdReadable) return true;  // a write-only descriptor cannot hold read locks
  if (!reads && !writes) return true;  // a handle for queries only takes no part in sharing
  auto mark = [&](off_t m) { OfdSet(fd, F_RDLCK, kReservedBase + m, 1, false); };
  if (reads) mark(kMarkOpenRead);
  if (writes) mark(kMarkOpenWrite);
  if (!(share & kShareRead)) mark(kMarkDenyRead);
  if (!(share & kShareWrite)) mark(kMarkDenyWrite);
  if (!(share & kShareDelete)) mark(kMarkDenyDelete);
  if (reads && OthersHoldMark(fd, kMarkDenyRead)) return false;
  if (writes && OthersHoldMark(fd, kMarkDenyWrite)) return false;
  if (!(share & kShareRead) && OthersHoldMark(fd, kMarkOpenRead)) return false;
  if (!(share & kShareWrite) && OthersHoldMark(fd, kMarkOpenWrite)) return false;
  return true;
}

// ---- Handle registry -------------------------------------------------------

struct FileObject {
  UniqueFd fd;  // closed when the last user of the object lets go
  bool canRead = false;
  bool canWrite = false;
  bool fdWritable = false;
  bool deniesDelete = false;
  FileIdentity id;
  std::string path;
};

struct SearchObject {
  std::vector<FindEntry> entries;
  size_t next = 0;
};

struct Registry {
  std::mutex mutex;
  std::unordered_map<intptr_t, std::shared_ptr<FileObject>> files;
  std::unordered_map<intptr_t, std::shared_ptr<SearchObject>> searches;
  // Open handles that deny deletion, by file identity.
  std::map<std::pair<uint64_t, uint64_t>, int> undeletable;
  intptr_t next = 0x1000;
};

Registry& Reg() {
  static Registry* registry = new Registry;  // outlives every static destructor
  return *registry;
}

std::pair<uint64_t, uint64_t> Key(const FileIdentity& id) { return {id.device, id.inode}; }

FileIdentity IdentityOf(const struct stat& st) {
  return FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

// Enters the object under a new handle. When memory runs out the registry
// is left as it was and the exception leaves the object to its caller.
HANDLE Register(std::shared_ptr<FileObject> object) {
  Registry& r = Reg();
  std::lock_guard<std::mutex> lock(r.mutex);
  intptr_t handle = r.next;
  const bool deniesDelete = object->deniesDelete;
  const auto key = Key(object->id);
  auto entry = r.files.emplace(handle, object).first;
  if (deniesDelete) {
    try {
      r.undeletable[key]++;
    } catch (...) {
      r.files.erase(entry);
      throw;
    }
  }
  r.next += 4;
  return handle;
}

std::shared_ptr<FileObject> Lookup(HANDLE file) {
  Registry& r = Reg();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.files.find(file);
  if (it == r.files.end()) {
    tLastError = kSysInvalidHandle;
    return nullptr;
  }
  return it->second;
}

bool HeldUndeletableHere(const FileIdentity& id) {
  Registry& r = Reg();
  std::lock_guard<std::mutex> lock(r.mutex);
  return r.undeletable.count(Key(id)) != 0;
}

// True when a handle of this or another process holds the regular file
// with the given mark: kMarkDenyDelete (held open without allowing deletion)
// or kMarkDenyWrite (held open without allowing others to write).
bool HeldOpen(const std::string& path, const struct stat& st, off_t mark) {
  if (!S_ISREG(st.st_mode)) return false;
  if (mark == kMarkDenyDelete && HeldUndeletableHere(IdentityOf(st))) return true;
  UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!fd) return false;
  return OthersHoldMark(fd.Get(), mark);
}

// ---- Names -----------------------------------------------------------------

std::string JoinNative(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// Owns an open directory stream, so an exception inside a listing loop
// cannot leak it.
struct DirCloser {
  void operator()(DIR* d) const { closedir(d); }
};
using DirStream = std::unique_ptr<DIR, DirCloser>;

// Finds an entry of the folder equal to name without regard to case; the
// smallest such name in byte order, so the choice does not depend on the
// order of the folder.
bool FindNoCase(const std::string& folder, const std::string& name, std::string* found) {
  DirStream dir(opendir(folder.empty() ? "." : folder.c_str()));
  if (!dir) return false;
  std::u16string want = Fold(Utf8ToUtf16(name));
  bool any = false;
  while (struct dirent* e = readdir(dir.get())) {
    std::string entry = e->d_name;
    if (entry == "." || entry == "..") continue;
    if (entry.size() < want.size() / 3 || entry.size() > want.size() * 3 + 3) continue;
    if (Fold(Utf8ToUtf16(entry)) != want) continue;
    if (!any || entry < *found) *found = entry;
    any = true;
  }
  return any;
}

// Walks the native name component by component. Returns the resolved name
// and the number of components resolved; *complete tells whether all were.
std::string ResolveComponents(const std::string& native, bool* complete, bool* lastMissing) {
  *complete = false;
  *lastMissing = false;
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= native.size()) {
    size_t slash = native.find('/', start);
    if (slash == std::string::npos) slash = native.size();
    parts.push_back(native.substr(start, slash - start));
    start = slash + 1;
  }
  std::string current = (!native.empty() && native[0] == '/') ? "/" : "";
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    if (part.empty()) continue;
    std::string candidate = JoinNative(current, part);
    struct stat st;
    if (part == "." || part == ".." || lstat(candidate.c_str(), &st) == 0) {
      current = candidate;
      continue;
    }
    std::string match;
    if (!FindNoCase(current, part, &match)) {
      bool last = true;
      for (size_t j = i + 1; j < parts.size(); ++j)
        if (!parts[j].empty()) last = false;
      *lastMissing = last;
      return current;
    }
    current = JoinNative(current, match);
  }
  *complete = true;
  return current;
}

struct Resolved {
  std::string path;
  bool exists = false;
  struct stat st {};
};

// Resolves a name for opening: an existing file by its exact or
// case-insensitive name; a missing file inside an existing folder by its
// folder's resolved name and the name's own last component.
bool Resolve(std::u16string_view name, bool allowMissing, Resolved* out) {
  std::string native = NativePath(name);
  while (native.size() > 1 && native.back() == '/') native.pop_back();
  if (native.empty()) return Fail(kSysPathNotFound);
  if (native.find('\0') != std::string::npos) return Fail(kSysInvalidName);  // would name another file
  if (stat(native.c_str(), &out->st) == 0) {
    out->path = native;
    out->exists = true;
    return true;
  }
  bool complete = false, lastMissing = false;
  std::string resolved = ResolveComponents(native, &complete, &lastMissing);
  if (complete && stat(resolved.c_str(), &out->st) == 0) {
    out->path = resolved;
    out->exists = true;
    return true;
  }
  if (!lastMissing) return Fail(kSysPathNotFound);
  if (!allowMissing) return Fail(kSysFileNotFound);
  size_t slash = native.find_last_of('/');
  std::string last = slash == std::string::npos ? native : native.substr(slash + 1);
  out->path = JoinNative(resolved, last);
  out->exists = false;
  return true;
}

uint32_t AttributesOf(const std::string& path, const struct stat& st) {
  uint32_t a = 0;
  if (S_ISDIR(st.st_mode)) {
    a |= kAttrDirectory;
  } else {
    a |= kAttrArchive;
    if (!(st.st_mode & S_IWUSR)) a |= kAttrReadOnly;
  }
  size_t slash = path.find_last_of('/');
  std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
  if (!last.empty() && last[0] == '.' && last != "." && last != "..") a |= kAttrHidden;
  return a;
}

int64_t TimeNs(const struct timespec& t) {
  return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

void FillInfo(const std::string& path, const struct stat& st, FileInfo* info) {
  info->attributes = AttributesOf(path, st);
  info->size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
  info->writeTimeNs = TimeNs(st.st_mtim);
  info->identity = IdentityOf(st);
}

// ---- Reads and writes of descriptors -----------------------------------------

// The write-fault switch: counts writes and fails the chosen one.
std::atomic<int> gFaultKind{0};
std::atomic<int64_t> gFaultCountdown{0};
std::atomic<int64_t> gFaultShortBy{0};

// Whether this write is the one to fail: 0 no, else the fault kind. A full
// disk fails this write and every later one.
int TakeWriteFault() {
  int kind = gFaultKind.load();
  if (kind == 0) return 0;
  if (kind == static_cast<int>(WriteFault::kDiskFull) && gFaultCountdown.load() <= 0) return kind;
  if (gFaultCountdown.fetch_sub(1) != 1) return 0;
  if (kind != static_cast<int>(WriteFault::kDiskFull)) gFaultKind.store(0);
  return kind;
}

// Reads or writes size bytes at offset (-1: at the file position), going on
// after short transfers; a read stops at the end of the file. *done
// receives the bytes moved.
bool MoveBytes(int fd, bool writing, int64_t offset, char* bytes, size_t size, size_t* done) {
  size_t total = 0;
  bool ok = true;
  while (total < size) {
    size_t want = std::min<size_t>(size - total, 0x40000000);
    off_t at = static_cast<off_t>(offset + static_cast<int64_t>(total));
    ssize_t n = writing ? (offset < 0 ? write(fd, bytes + total, want) : pwrite(fd, bytes + total, want, at))
                        : (offset < 0 ? read(fd, bytes + total, want) : pread(fd, bytes + total, want, at));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ok = FailErrno();
      break;
    }
    if (n == 0) {
      if (writing) ok = Fail(kSysWriteFault);
      break;
    }
    total += static_cast<size_t>(n);
  }
  *done = total;
  return ok;
}

bool ReadDescriptor(int fd, int64_t offset, char* bytes, size_t size, size_t* done) {
  return MoveBytes(fd, false, offset, bytes, size, done);
}

// Every write of file contents in this layer comes here, so that the fault
// switch sees each one.
bool WriteDescriptor(int fd, int64_t offset, const char* bytes, size_t size, size_t* done) {
  *done = 0;
  if (size == 0) return true;
  char* data = const_cast<char*>(bytes);
  switch (TakeWriteFault()) {
    case static_cast<int>(WriteFault::kFail):
      return Fail(kSysWriteFault);
    case static_cast<int>(WriteFault::kDiskFull):
      return Fail(kSysDiskFull);
    case static_cast<int>(WriteFault::kShort): {
      // Writes a part and reports the disk full, as a short write does.
      const size_t shortBy = static_cast<size_t>(gFaultShortBy.load());
      const size_t part = size > shortBy ? size - shortBy : 0;
      if (part) MoveBytes(fd, true, offset, data, part, done);
      return Fail(kSysDiskFull);
    }
    default:
      return MoveBytes(fd, true, offset, data, size, done);
  }
}

// Copies the bytes of one descriptor to another, keeping holes of a sparse
// source as holes. The target's size is set to the source's.
bool CopyDescriptor(int from, int to, off_t size) {
  std::vector<char> buffer(1 << 20);
  off_t pos = 0;
  while (pos < size) {
    off_t data = lseek(from, pos, SEEK_DATA);
    if (data < 0) {
      if (errno == ENXIO) break;  // only a hole remains
      data = pos;                 // no hole support: copy everything
    }
    off_t hole = lseek(from, data, SEEK_HOLE);
    if (hole < 0 || hole > size) hole = size;
    for (off_t at = data; at < hole;) {
      size_t want = static_cast<size_t>(std::min<off_t>(hole - at, static_cast<off_t>(buffer.size())));
      ssize_t got = pread(from, buffer.data(), want, at);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return FailErrno();
      if (got == 0) return Fail(kSysReadFault);
      size_t put = 0;
      if (!WriteDescriptor(to, at, buffer.data(), static_cast<size_t>(got), &put)) return false;
      at += got;
    }
    pos = hole;
  }
  if (ftruncate(to, size) != 0) return FailErrno();
  return true;
}

// Flushes the folder entry of a file that was just renamed into place. It
// allocates nothing and cannot fail the call that made the rename.
void SyncFolderOf(const std::string& path) noexcept {
  size_t slash = path.find_last_of('/');
  char folder[PATH_MAX];
  if (slash == std::string::npos) {
    std::strcpy(folder, ".");
  } else if (slash == 0) {
    std::strcpy(folder, "/");
  } else if (slash < sizeof folder) {
    std::memcpy(folder, path.data(), slash);
    folder[slash] = '\0';
  } else {
    return;
  }
  UniqueFd fd(open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd) fsync(fd.Get());
}

mode_t CurrentUmask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::strtol(line.c_str() + 6, nullptr, 8));
  return 022;
}

// Creates a unique file from a template ending in "XXXXXX" plus suffixLength
// bytes; the template becomes the file's name in place, so that nothing is
// allocated between the file's creation and its owner's taking it over.
UniqueFd MakeTemp(std::string* templ, int suffixLength) {
  return UniqueFd(mkostemps(templ->data(), suffixLength, O_CLOEXEC));
}

// Removes a file that a call created unless the call keeps it: every way out
// of the call but success, exceptions included, takes the file away again.
class RemoveUnlessKept {
 public:
  explicit RemoveUnlessKept(const std::string& path) noexcept : path_(&path) {}
  ~RemoveUnlessKept() {
    if (path_) unlink(path_->c_str());
  }
  RemoveUnlessKept(const RemoveUnlessKept&) = delete;
  RemoveUnlessKept& operator=(const RemoveUnlessKept&) = delete;
  void Keep() noexcept { path_ = nullptr; }

 private:
  const std::string* path_;
};

// Makes a handle of an open descriptor. 0 on failure, the descriptor then
// closed (an exception closes it too).
HANDLE AdoptDescriptor(UniqueFd fd, const std::string& path, bool canRead, bool canWrite, bool fdWritable,
                       uint32_t share) {
  struct stat st;
  if (fstat(fd.Get(), &st) != 0) return FailErrno(), 0;
  auto object = std::make_shared<FileObject>();
  object->canRead = canRead;
  object->canWrite = canWrite;
  object->fdWritable = fdWritable;
  object->deniesDelete = !(share & kShareDelete);
  object->id = IdentityOf(st);
  object->path = path;
  object->fd = std::move(fd);
  return Register(std::move(object));
}

}  // namespace

uint32_t FileLastError() { return tLastError; }
void SetFileLastError(uint32_t code) { tLastError = code; }

// ---- Names -------------------------------------------------------------------

std::string NativePath(std::u16string_view name) {
  std::u16string n(name);
  for (auto& c : n)
    if (c == u'\\') c = u'/';
  if (n.rfind(u"//?/UNC/", 0) == 0) {
    n.erase(2, 6);  // keeps "//" before the server name
  } else if (n.rfind(u"//?/", 0) == 0 || n.rfind(u"//./", 0) == 0) {
    n.erase(0, 4);
  }
  return Utf16ToUtf8(n);
}

std::u16string FromNativePath(std::string_view native) { return Utf8ToUtf16(native); }

std::string FindExistingPath(std::u16string_view name) {
  Resolved r;
  if (!Resolve(name, false, &r)) return std::string();
  return r.path;
}

std::u16string_view FolderOf(std::u16string_view name) {
  size_t i = name.size();
  while (i > 0 && !IsPathSeparator(name[i - 1])) --i;
  return name.substr(0, i);
}

std::u16string_view NameOf(std::u16string_view name) { return name.substr(FolderOf(name).size()); }

namespace {
template <class C>
bool SameFoldedName(std::basic_string_view<C> a, std::basic_string_view<C> b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldNameChar(a[i]) != FoldNameChar(b[i])) return false;
  return true;
}
}  // namespace

bool SameNameNoCase(std::u16string_view a, std::u16string_view b) { return SameFoldedName(a, b); }
bool SameNameNoCase(std::string_view a, std::string_view b) { return SameFoldedName(a, b); }

std::u16string TempFolderWide() { return FromNativePath(TempFolder()); }

// ---- Handles -------------------------------------------------------------------

HANDLE OpenFile(std::u16string_view name, uint32_t access, uint32_t share, uint32_t disposition) {
  if (disposition < kCreateNew || disposition > kTruncateExisting) return Fail(kSysInvalidParameter), 0;
  const bool reads = access & (kAccessRead | kAccessAll | 0x1u);
  const bool writes = access & (kAccessWrite | kAccessAll | 0x2u | 0x4u);
  if (disposition == kTruncateExisting && !writes) return Fail(kSysAccessDenied), 0;
  const bool mayCreate = disposition != kOpenExisting && disposition != kTruncateExisting;

  Resolved r;
  if (!Resolve(name, mayCreate, &r)) return 0;
  UniqueFd fd;
  bool fdReadable = true, fdWritable = true, created = false;
  for (int attempt = 0; attempt < 2 && !fd; ++attempt) {
    if (r.exists) {
      if (disposition == kCreateNew) return Fail(kSysFileExists), 0;
      if (S_ISDIR(r.st.st_mode)) return Fail(kSysAccessDenied), 0;
    }
    int flags = O_CLOEXEC | O_NOCTTY | (r.exists ? 0 : O_CREAT | O_EXCL);
    // Read and write whenever permitted, so that every handle can hold any
    // kind of lock; the handle's own access is enforced on each call.
    fd.Reset(open(r.path.c_str(), O_RDWR | flags, 0666));
    if (!fd && (errno == EACCES || errno == EROFS || errno == ETXTBSY || errno == EPERM) &&
        !(reads && writes)) {
      int mode = writes ? O_WRONLY : O_RDONLY;
      fd.Reset(open(r.path.c_str(), mode | flags, 0666));
      fdReadable = mode == O_RDONLY;
      fdWritable = mode == O_WRONLY;
    }
    if (!fd) {
      if (errno == EEXIST && !r.exists) {  // created by someone else meanwhile
        r.exists = stat(r.path.c_str(), &r.st) == 0;
        continue;
      }
      return FailErrno(), 0;
    }
    created = !r.exists;
  }
  if (!fd) return Fail(kSysAccessDenied), 0;
  // A file this call created goes again when the call fails before its
  // handle exists, unless another opener has reached it meanwhile.
  RemoveUnlessKept removeCreated(r.path);
  if (!created) removeCreated.Keep();
  struct stat st;
  if (fstat(fd.Get(), &st) != 0 || S_ISDIR(st.st_mode)) return Fail(kSysAccessDenied), 0;
  if (!TakeShareMarks(fd.Get(), fdReadable, reads, writes, share)) {
    removeCreated.Keep();
    return Fail(kSysSharingViolation), 0;
  }
  if (!created && (disposition == kCreateAlways || disposition == kTruncateExisting)) {
    if (!fdWritable || ftruncate(fd.Get(), 0) != 0) {
      if (fdWritable) FailErrno(); else Fail(kSysAccessDenied);
      return 0;
    }
  }
  HANDLE handle = AdoptDescriptor(std::move(fd), r.path, reads, writes, fdWritable,
                                  reads || writes ? share : kShareReadWrite | kShareDelete);
  if (!handle) return 0;
  removeCreated.Keep();
  tLastError = (!created && (disposition == kCreateAlways || disposition == kOpenAlways)) ? kSysAlreadyExists
                                                                                          : kSysSuccess;
  return handle;
}

bool CloseFile(HANDLE file) {
  std::shared_ptr<FileObject> object;
  {
    Registry& r = Reg();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.files.find(file);
    if (it == r.files.end()) return Fail(kSysInvalidHandle);
    object = std::move(it->second);
    r.files.erase(it);
    if (object->deniesDelete) {
      auto u = r.undeletable.find(Key(object->id));
      if (u != r.undeletable.end() && --u->second == 0) r.undeletable.erase(u);
    }
  }
  return true;  // the descriptor closes when the last user lets go
}

bool IsFileHandle(HANDLE file) {
  Registry& r = Reg();
  std::lock_guard<std::mutex> lock(r.mutex);
  return r.files.count(file) != 0;
}

namespace {

bool Transfer(HANDLE file, bool writing, int64_t offset, char* bytes, size_t size, size_t* done) {
  if (done) *done = 0;
  auto f = Lookup(file);
  if (!f) return false;
  if (writing ? !f->canWrite : !f->canRead) return Fail(kSysAccessDenied);
  if (offset >= 0 && size > static_cast<uint64_t>(INT64_MAX - offset)) return Fail(kSysInvalidParameter);
  size_t total = 0;
  bool ok = writing ? WriteDescriptor(f->fd.Get(), offset, bytes, size, &total)
                    : ReadDescriptor(f->fd.Get(), offset, bytes, size, &total);
  if (done) *done = total;
  return ok;
}

}  // namespace

void SetWriteFault(WriteFault kind, int64_t nth, int64_t shortBy) {
  gFaultKind.store(0);
  gFaultCountdown.store(nth);
  gFaultShortBy.store(shortBy < 1 ? 1 : shortBy);
  gFaultKind.store(nth > 0 ? static_cast<int>(kind) : 0);
}

void ClearWriteFault() { gFaultKind.store(0); }

bool ReadFile(HANDLE file, void* buffer, size_t size, size_t* done) {
  return Transfer(file, false, -1, static_cast<char*>(buffer), size, done);
}

bool WriteFile(HANDLE file, const void* buffer, size_t size, size_t* done) {
  return Transfer(file, true, -1, static_cast<char*>(const_cast<void*>(buffer)), size, done);
}

bool ReadFileAt(HANDLE file, uint64_t offset, void* buffer, size_t size, size_t* done) {
  if (offset > static_cast<uint64_t>(INT64_MAX)) {
    if (done) *done = 0;
    return Fail(kSysInvalidParameter);
  }
  return Transfer(file, false, static_cast<int64_t>(offset), static_cast<char*>(buffer), size, done);
}

bool WriteFileAt(HANDLE file, uint64_t offset, const void* buffer, size_t size, size_t* done) {
  if (offset > static_cast<uint64_t>(INT64_MAX)) {
    if (done) *done = 0;
    return Fail(kSysInvalidParameter);
  }
  return Transfer(file, true, static_cast<int64_t>(offset), static_cast<char*>(const_cast<void*>(buffer)), size, done);
}

bool SeekFile(HANDLE file, int64_t distance, int origin, int64_t* position) {
  auto f = Lookup(file);
  if (!f) return false;
  int whence = origin == kSeekBegin ? SEEK_SET : origin == kSeekCurrent ? SEEK_CUR : origin == kSeekEnd ? SEEK_END : -1;
  if (whence < 0) return Fail(kSysInvalidParameter);
  off_t at = lseek(f->fd.Get(), static_cast<off_t>(distance), whence);
  if (at < 0) return Fail(kSysInvalidParameter);
  if (position) *position = at;
  return true;
}

int64_t FilePosition(HANDLE file) {
  auto f = Lookup(file);
  if (!f) return -1;
  return lseek(f->fd.Get(), 0, SEEK_CUR);
}

int64_t FileSize(HANDLE file) {
  auto f = Lookup(file);
  if (!f) return -1;
  struct stat st;
  if (fstat(f->fd.Get(), &st) != 0) return FailErrno(), -1;
  return st.st_size;
}

bool SetEndOfFile(HANDLE file) {
  auto f = Lookup(file);
  if (!f) return false;
  if (!f->canWrite || !f->fdWritable) return Fail(kSysAccessDenied);
  off_t at = lseek(f->fd.Get(), 0, SEEK_CUR);
  if (at < 0 || ftruncate(f->fd.Get(), at) != 0) return FailErrno();
  return true;
}

bool SetFileSize(HANDLE file, uint64_t size) {
  auto f = Lookup(file);
  if (!f) return false;
  if (!f->canWrite || !f->fdWritable) return Fail(kSysAccessDenied);
  if (size > static_cast<uint64_t>(kReservedBase)) return Fail(kSysInvalidParameter);
  if (ftruncate(f->fd.Get(), static_cast<off_t>(size)) != 0) return FailErrno();
  return true;
}

bool FlushFile(HANDLE file) {
  auto f = Lookup(file);
  if (!f) return false;
  if (fsync(f->fd.Get()) != 0 && errno != EINVAL) return FailErrno();
  return true;
}

bool FileInfoOf(HANDLE file, FileInfo* info) {
  auto f = Lookup(file);
  if (!f || !info) return false;
  struct stat st;
  if (fstat(f->fd.Get(), &st) != 0) return FailErrno();
  FillInfo(f->path, st, info);
  return true;
}

std::string HandlePath(HANDLE file) {
  auto f = Lookup(file);
  return f ? f->path : std::string();
}

namespace {

bool LockRange(HANDLE file, uint64_t offset, uint64_t length, short type, bool wait) {
  auto f = Lookup(file);
  if (!f) return false;
  if (length == 0 && type != F_UNLCK) return true;
  if (offset >= static_cast<uint64_t>(kReservedBase)) return Fail(kSysInvalidParameter);
  uint64_t end = length > static_cast<uint64_t>(kReservedBase) - offset ? static_cast<uint64_t>(kReservedBase)
                                                                         : offset + length;
  if (type == F_WRLCK && !f->fdWritable) type = F_RDLCK;  // a read-only file can hold only shared locks
  if (OfdSet(f->fd.Get(), type, static_cast<off_t>(offset), static_cast<off_t>(end - offset), wait)) return true;
  return Fail(errno == EAGAIN || errno == EACCES ? kSysLockViolation : ErrnoToSys(errno));
}

}  // namespace

bool LockFile(HANDLE file, uint64_t offset, uint64_t length) {
  return LockRange(file, offset, length, F_WRLCK, false);
}

bool LockFileEx(HANDLE file, uint64_t offset, uint64_t length, uint32_t flags) {
  return LockRange(file, offset, length, (flags & kLockExclusive) ? F_WRLCK : F_RDLCK,
                   !(flags & kLockFailImmediately));
}

bool UnlockFile(HANDLE file, uint64_t offset, uint64_t length) {
  if (length == 0) return Lookup(file) != nullptr;
  return LockRange(file, offset, length, F_UNLCK, false);
}

// ---- Files by name -------------------------------------------------------------

uint32_t GetFileAttributes(std::u16string_view name) {
  Resolved r;
  if (!Resolve(name, false, &r)) return kAttrInvalid;
  return AttributesOf(r.path, r.st);
}

bool SetFileAttributes(std::u16string_view name, uint32_t attributes) {
  Resolved r;
  if (!Resolve(name, false, &r)) return false;
  if (S_ISDIR(r.st.st_mode)) return true;
  mode_t mode = r.st.st_mode & 07777;
  mode_t next = (attributes & kAttrReadOnly) ? (mode & ~(S_IWUSR | S_IWGRP | S_IWOTH)) : (mode | S_IWUSR);
  if (next != mode && chmod(r.path.c_str(), next) != 0) return FailErrno();
  return true;
}

bool FileInfoOf(std::u16string_view name, FileInfo* info) {
  Resolved r;
  if (!info || !Resolve(name, false, &r)) return false;
  FillInfo(r.path, r.st, info);
  return true;
}

bool FileExists(std::u16string_view name) {
  Resolved r;
  return Resolve(name, false, &r) && !S_ISDIR(r.st.st_mode);
}

bool FolderExists(std::u16string_view name) {
  Resolved r;
  return Resolve(name, false, &r) && S_ISDIR(r.st.st_mode);
}

bool IsWritablePlace(std::u16string_view name) {
  Resolved r;
  if (Resolve(name, false, &r)) {
    // Opening for writing without creating or truncating changes nothing,
    // and fails for everything that would refuse the writer (rights, a
    // read-only medium, a running program).
    if (S_ISDIR(r.st.st_mode)) return false;
    return static_cast<bool>(UniqueFd(::open(r.path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)));
  }
  // A missing file: its folder must exist and take new files.
  std::u16string_view folder = FolderOf(name);
  std::string place = folder.empty() ? std::string(".") : NativePath(folder);
  struct stat st {};
  return stat(place.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && access(place.c_str(), W_OK | X_OK) == 0;
}

int64_t FileSizeOf(std::u16string_view name) {
  Resolved r;
  if (!Resolve(name, false, &r) || S_ISDIR(r.st.st_mode)) return -1;
  return r.st.st_size;
}

bool SameFile(std::u16string_view a, std::u16string_view b) {
  Resolved ra, rb;
  if (!Resolve(a, false, &ra) || !Resolve(b, false, &rb)) return false;
  return IdentityOf(ra.st) == IdentityOf(rb.st);
}

bool SameFile(HANDLE a, HANDLE b) {
  auto fa = Lookup(a), fb = Lookup(b);
  return fa && fb && fa->id == fb->id;
}

bool DeleteFile(std::u16string_view name) {
  Resolved r;
  if (!Resolve(name, false, &r)) return false;
  struct stat lst;
  if (lstat(r.path.c_str(), &lst) != 0) return FailErrno();
  if (S_ISDIR(lst.st_mode)) return Fail(kSysAccessDenied);
  if (S_ISREG(lst.st_mode)) {
    if (!(lst.st_mode & S_IWUSR)) return Fail(kSysAccessDenied);
    if (HeldOpen(r.path, lst, kMarkDenyDelete)) return Fail(kSysSharingViolation);
  }
  if (unlink(r.path.c_str()) != 0) return FailErrno();
  return true;
}

bool MoveFile(std::u16string_view from, std::u16string_view to, uint32_t flags) {
  Resolved src, dst;
  if (!Resolve(from, false, &src)) return false;
  if (!Resolve(to, true, &dst)) return false;
  struct stat lsrc;
  if (lstat(src.path.c_str(), &lsrc) != 0) return FailErrno();
  if (HeldOpen(src.path, lsrc, kMarkDenyDelete)) return Fail(kSysSharingViolation);
  bool replace = (flags & kMoveReplaceExisting) != 0;
  if (dst.exists && IdentityOf(dst.st) == IdentityOf(src.st)) {
    // The same file under another spelling: a change of case renames it.
    size_t slash = dst.path.find_last_of('/');
    std::string folder = slash == std::string::npos ? "" : dst.path.substr(0, slash + 1);
    std::string last = NativePath(NameOf(to));
    if (last.empty()) return true;
    dst.path = folder + last;
    if (dst.path == src.path) return true;
    dst.exists = false;
    replace = true;
  } else if (dst.exists) {
    if (!replace) return Fail(kSysAlreadyExists);
    if (S_ISDIR(dst.st.st_mode)) return Fail(kSysAccessDenied);
    if (HeldOpen(dst.path, dst.st, kMarkDenyDelete)) return Fail(kSysSharingViolation);
  }
  int rc = replace ? rename(src.path.c_str(), dst.path.c_str())
                   : renameat2(AT_FDCWD, src.path.c_str(), AT_FDCWD, dst.path.c_str(), RENAME_NOREPLACE);
  if (rc != 0 && !replace && errno == EINVAL) {
    struct stat st;
    if (lstat(dst.path.c_str(), &st) == 0) return Fail(kSysAlreadyExists);
    rc = rename(src.path.c_str(), dst.path.c_str());
  }
  if (rc == 0) {
    if (flags & kMoveWriteThrough) SyncFolderOf(dst.path);
    return true;
  }
  if (errno == EEXIST) return Fail(kSysAlreadyExists);
  if (errno != EXDEV) return FailErrno();
  if (!(flags & kMoveCopyAllowed) || !S_ISREG(lsrc.st_mode)) return Fail(kSysNotSameDevice);

  // Another file system: copy into a temporary file beside the target,
  // flush it, rename it into place, then remove the source.
  UniqueFd in(open(src.path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!in) return FailErrno();
  size_t slash = dst.path.find_last_of('/');
  std::string templ = (slash == std::string::npos ? std::string() : dst.path.substr(0, slash + 1)) + ".kstmove.XXXXXX";
  UniqueFd out = MakeTemp(&templ, 0);
  if (!out) return FailErrno();
  RemoveUnlessKept removeTemp(templ);
  if (!CopyDescriptor(in.Get(), out.Get(), lsrc.st_size)) return false;
  if (fchmod(out.Get(), lsrc.st_mode & 07777) != 0) return FailErrno();
  struct timespec times[2] = {lsrc.st_atim, lsrc.st_mtim};
  futimens(out.Get(), times);
  if (fsync(out.Get()) != 0) return FailErrno();
  in.Close();
  out.Close();
  rc = replace ? rename(templ.c_str(), dst.path.c_str())
               : renameat2(AT_FDCWD, templ.c_str(), AT_FDCWD, dst.path.c_str(), RENAME_NOREPLACE);
  if (rc != 0) return errno == EEXIST ? Fail(kSysAlreadyExists) : FailErrno();
  removeTemp.Keep();
  SyncFolderOf(dst.path);
  unlink(src.path.c_str());
  return true;
}

bool CopyFile(std::u16string_view from, std::u16string_view to, bool failIfExists) {
  FileHandle in(OpenFile(from, kAccessRead, kShareReadWrite, kOpenExisting));
  if (!in) return false;
  auto src = Lookup(in.Get());
  if (!src) return false;
  struct stat st;
  if (fstat(src->fd.Get(), &st) != 0) return FailErrno();
  Resolved dst;
  if (!Resolve(to, true, &dst)) return false;
  if (dst.exists && IdentityOf(dst.st) == src->id) return Fail(kSysSharingViolation);
  FileHandle out(OpenFile(to, kAccessWrite, 0, failIfExists ? kCreateNew : kCreateAlways));
  if (!out) return false;
  auto dstObject = Lookup(out.Get());
  if (!dstObject) return false;
  // A copy that does not complete leaves no part of itself behind.
  RemoveUnlessKept removeTarget(dstObject->path);
  if (!CopyDescriptor(src->fd.Get(), dstObject->fd.Get(), st.st_size)) return false;
  fchmod(dstObject->fd.Get(), st.st_mode & 07777);
  struct timespec times[2] = {st.st_atim, st.st_mtim};
  futimens(dstObject->fd.Get(), times);
  removeTarget.Keep();
  tLastError = kSysSuccess;
  return true;
}

bool CreateFolder(std::u16string_view name) {
  Resolved r;
  if (!Resolve(name, true, &r)) return false;
  if (r.exists) return Fail(kSysAlreadyExists);
  if (mkdir(r.path.c_str(), 0777) != 0) return errno == EEXIST ? Fail(kSysAlreadyExists) : errno == ENOENT ? Fail(kSysPathNotFound) : FailErrno();
  return true;
}

bool CreateFolders(std::u16string_view name) {
  std::u16string n(name);
  while (n.size() > 1 && IsPathSeparator(n.back())) n.pop_back();
  if (n.empty()) return Fail(kSysPathNotFound);
  if (FolderExists(n)) return true;
  std::u16string_view parent = FolderOf(n);
  if (parent.size() > 1 && parent.size() < n.size()) CreateFolders(parent.substr(0, parent.size() - 1));
  return CreateFolder(n) || FolderExists(n);
}

bool RemoveFolder(std::u16string_view name) {
  Resolved r;
  if (!Resolve(name, false, &r)) return false;
  if (!S_ISDIR(r.st.st_mode)) return Fail(kSysInvalidName);
  if (rmdir(r.path.c_str()) != 0) return FailErrno();
  return true;
}

HANDLE CreateTempFile(std::u16string_view folder, std::u16string_view prefix, std::u16string_view suffix,
                      std::u16string* name) {
  std::u16string dir = folder.empty() ? TempFolderWide() : std::u16string(folder);
  Resolved r;
  if (!Resolve(dir, false, &r)) return 0;
  if (!S_ISDIR(r.st.st_mode)) return Fail(kSysPathNotFound), 0;
  std::string tail = NativePath(suffix);
  std::string templ = JoinNative(r.path, CutUtf8(NativePath(prefix), 160) + "XXXXXX" + tail);
  UniqueFd fd = MakeTemp(&templ, static_cast<int>(tail.size()));
  if (!fd) return FailErrno(), 0;
  RemoveUnlessKept removeTemp(templ);
  // The name is made before the handle, so that nothing can fail once the
  // handle exists.
  std::u16string made = name ? FromNativePath(templ) : std::u16string();
  TakeShareMarks(fd.Get(), true, true, true, kShareReadWrite | kShareDelete);
  HANDLE handle = AdoptDescriptor(std::move(fd), templ, true, true, true, kShareReadWrite | kShareDelete);
  if (!handle) return 0;
  removeTemp.Keep();
  if (name) name->swap(made);
  tLastError = kSysSuccess;
  return handle;
}

std::u16string CreateTempFileName(std::u16string_view folder, std::u16string_view prefix,
                                  std::u16string_view suffix) {
  std::u16string name;
  HANDLE handle = CreateTempFile(folder, prefix, suffix, &name);
  if (!handle) return std::u16string();
  CloseFile(handle);
  return name;
}

bool ReadWholeFile(std::u16string_view name, std::string* bytes, uint64_t limit) {
  if (!bytes) return Fail(kSysInvalidParameter);
  FileHandle file(OpenFile(name, kAccessRead, kShareReadWrite, kOpenExisting));
  if (!file) return false;
  int64_t size = FileSize(file.Get());
  if (size < 0) return false;
  if (static_cast<uint64_t>(size) > limit) return Fail(kSysNotEnoughMemory);
  bytes->resize(static_cast<size_t>(size));
  size_t done = 0;
  if (!ReadFileAt(file.Get(), 0, bytes->data(), bytes->size(), &done)) return false;
  bytes->resize(done);
  return true;
}

// ---- Whole-file rewrite ----------------------------------------------------------

FileRewrite::~FileRewrite() { Abort(); }

bool FileRewrite::Begin(std::u16string_view name) {
  Abort();
  Resolved r;
  if (!Resolve(name, true, &r)) return false;
  std::string target = r.path;
  if (r.exists) {
    // A read-only file is not replaced, as it could not be written over.
    if (!S_ISREG(r.st.st_mode) || !(r.st.st_mode & S_IWUSR)) return Fail(kSysAccessDenied);
    std::unique_ptr<char, decltype(&std::free)> real(realpath(r.path.c_str(), nullptr), &std::free);
    if (real) target = real.get();
  }
  size_t slash = target.find_last_of('/');
  std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  std::string templ = folder + "." + CutUtf8(base, 160) + ".XXXXXX";
  const mode_t mode = r.exists ? (r.st.st_mode & 07777) : (0666 & ~CurrentUmask());
  // From the temporary file's creation on, a failure (an exception
  // included) closes it and removes it again.
  UniqueFd fd = MakeTemp(&templ, 0);
  if (!fd) return FailErrno();
  RemoveUnlessKept removeTemp(templ);
  fchmod(fd.Get(), mode);
  if (r.exists && fchown(fd.Get(), r.st.st_uid, r.st.st_gid) != 0) {
    // Another owner cannot be kept without privileges; the file becomes ours.
  }
  HANDLE handle = AdoptDescriptor(std::move(fd), templ, true, true, true, kShareRead);
  if (!handle) return false;
  // Nothing below can fail: the handle and both names pass to the members.
  removeTemp.Keep();
  temp_.Reset(handle);
  target_.swap(target);
  tempName_.swap(templ);
  failed_ = false;
  return true;
}

bool FileRewrite::Write(const void* data, size_t size) {
  if (!temp_) return Fail(kSysInvalidHandle);
  if (failed_) return false;
  size_t done = 0;
  if (!WriteFile(temp_.Get(), data, size, &done) || done != size) failed_ = true;
  return !failed_;
}

bool FileRewrite::Commit() {
  if (!temp_) return Fail(kSysInvalidHandle);
  uint32_t error = kSysSuccess;
  if (failed_) error = tLastError ? tLastError : kSysWriteFault;
  if (!error && !FlushFile(temp_.Get())) error = tLastError;
  if (!error) {
    // Replacing the file is refused, as writing over it would be, while a
    // handle denies writing to it.
    struct stat st;
    if (stat(target_.c_str(), &st) == 0 && HeldOpen(target_, st, kMarkDenyWrite)) error = kSysSharingViolation;
  }
  temp_.Close();
  if (!error && rename(tempName_.c_str(), target_.c_str()) != 0) error = ErrnoToSys(errno);
  if (error) {
    unlink(tempName_.c_str());
    tempName_.clear();
    return Fail(error);
  }
  SyncFolderOf(target_);
  tempName_.clear();
  tLastError = kSysSuccess;
  return true;
}

void FileRewrite::Abort() {
  temp_.Close();
  if (!tempName_.empty()) unlink(tempName_.c_str());
  tempName_.clear();
  failed_ = false;
}

bool RewriteFile(std::u16string_view name, const void* data, size_t size) {
  FileRewrite rewrite;
  return rewrite.Begin(name) && rewrite.Write(data, size) && rewrite.Commit();
}

bool RewriteFile(std::u16string_view name, const std::function<bool(HANDLE)>& write) {
  FileRewrite rewrite;
  if (!rewrite.Begin(name)) return false;
  if (!write(rewrite.Handle())) {
    uint32_t error = tLastError ? tLastError : kSysWriteFault;
    rewrite.Abort();
    return Fail(error);
  }
  return rewrite.Commit();
}

// ---- Folder listing ----------------------------------------------------------------

bool MatchesMask(std::u16string_view name, std::u16string_view mask) {
  if (mask.empty() || mask == u"*" || mask == u"*.*") return !name.empty();
  // Iterative wildcard match with backtracking to the last '*'.
  size_t n = 0, m = 0, starM = std::u16string_view::npos, starN = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == u'?' || FoldNameChar(mask[m]) == FoldNameChar(name[n]))) {
      ++n;
      ++m;
    } else if (m < mask.size() && mask[m] == u'*') {
      starM = m++;
      starN = n;
    } else if (starM != std::u16string_view::npos) {
      m = starM + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == u'*') ++m;
  // "name.*" also matches "name" without an extension.
  if (m + 2 == mask.size() && mask[m] == u'.' && mask[m + 1] == u'*') return true;
  return m == mask.size();
}

HANDLE FindFirstFile(std::u16string_view pattern, FindEntry* entry) {
  std::u16string_view folder = FolderOf(pattern);
  std::u16string_view mask = NameOf(pattern);
  std::string dirPath;
  if (folder.empty()) {
    dirPath = ".";
  } else {
    Resolved r;
    if (!Resolve(folder, false, &r)) return Fail(kSysPathNotFound), 0;
    if (!S_ISDIR(r.st.st_mode)) return Fail(kSysPathNotFound), 0;
    dirPath = r.path;
  }
  DirStream dir(opendir(dirPath.c_str()));
  if (!dir) return FailErrno(), 0;
  auto search = std::make_shared<SearchObject>();
  while (struct dirent* e = readdir(dir.get())) {
    FindEntry item;
    item.name = FromNativePath(e->d_name);
    if (!MatchesMask(item.name, mask)) continue;
    std::string full = JoinNative(dirPath, e->d_name);
    struct stat st;
    if (stat(full.c_str(), &st) != 0 && lstat(full.c_str(), &st) != 0) continue;
    item.attributes = AttributesOf(full, st);
    item.size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
    item.writeTimeNs = TimeNs(st.st_mtim);
    search->entries.push_back(std::move(item));
  }
  dir.reset();
  auto rank = [](const std::u16string& n) { return n == u"." ? 0 : n == u".." ? 1 : 2; };
  std::sort(search->entries.begin(), search->entries.end(), [&](const FindEntry& a, const FindEntry& b) {
    if (rank(a.name) != rank(b.name)) return rank(a.name) < rank(b.name);
    std::u16string fa = Fold(a.name), fb = Fold(b.name);
    return fa != fb ? fa < fb : a.name < b.name;
  });
  if (search->entries.empty()) return Fail(kSysFileNotFound), 0;
  if (entry) *entry = search->entries[0];
  search->next = 1;
  Registry& reg = Reg();
  std::lock_guard<std::mutex> lock(reg.mutex);
  intptr_t handle = reg.next;
  reg.next += 4;
  reg.searches.emplace(handle, std::move(search));
  tLastError = kSysSuccess;
  return handle;
}

bool FindNextFile(HANDLE search, FindEntry* entry) {
  std::shared_ptr<SearchObject> s;
  {
    Registry& reg = Reg();
    std::lock_guard<std::mutex> lock(reg.mutex);
    auto it = reg.searches.find(search);
    if (it == reg.searches.end()) return Fail(kSysInvalidHandle);
    s = it->second;
  }
  if (s->next >= s->entries.size()) return Fail(kSysNoMoreFiles);
  if (entry) *entry = s->entries[s->next];
  ++s->next;
  return true;
}

bool FindClose(HANDLE search) {
  Registry& reg = Reg();
  std::lock_guard<std::mutex> lock(reg.mutex);
  if (reg.searches.erase(search) == 0) return Fail(kSysInvalidHandle);
  return true;
}

}  // namespace kst
