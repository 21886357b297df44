// Handles of the file layer: the error slot, the registry of open handles,
// opening and closing, and what a handle tells of its file.
#include "platform/kst_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <memory>
#include <mutex>

#include "platform/kst_file_internal.h"

namespace kst {
namespace file_detail {

// One slot for each thread, so a failure in one thread does not replace the code another is about
// to read.
thread_local constinit uint32_t tLastError = 0;

// Errors without a case of their own count as access denied, so only 0 turns into success.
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

Registry& Reg() {
  static Registry* registry = new Registry;  // outlives every static destructor
  return *registry;
}

// Enters the object under a new handle. When memory runs out the registry
// is left as it was and the exception leaves the object to its caller.
HANDLE Register(std::shared_ptr<FileObject> object) {
  Registry& r = Reg();
  std::lock_guard<std::mutex> lock(r.mutex);
  intptr_t handle = r.next;
  const bool deniesDelete = object->deniesDelete;
  const auto key = Key(object->id);
  // The handle goes in before the count of deletion-denying handles, and is taken out again if the
  // count cannot be made. That count goes by file identity: two such handles on one file make it
  // 2.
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

// Hands out a shared reference, so the object and its descriptor last through the caller's work
// even if another thread closes the handle meanwhile. A successful lookup leaves the error slot
// alone.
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
  // Without kShareDelete the file stays counted in undeletable until this handle is closed.
  object->deniesDelete = !(share & kShareDelete);
  object->id = IdentityOf(st);
  object->path = path;
  object->fd = std::move(fd);
  return Register(std::move(object));
}

}  // namespace file_detail

using namespace file_detail;

uint32_t FileLastError() { return tLastError; }
void SetFileLastError(uint32_t code) { tLastError = code; }

// ---- Handles -------------------------------------------------------------------

HANDLE OpenFile(std::u16string_view name, uint32_t access, uint32_t share, uint32_t disposition) {
  // Resolves the name, opens or creates the file, has gathered writes settled and takes the share
  // marks before it truncates anything, so a call refused for sharing leaves the old content in
  // place.
  if (disposition < kCreateNew || disposition > kTruncateExisting) return Fail(kSysInvalidParameter), 0;
  const bool reads = access & (kAccessRead | kAccessAll | 0x1u);
  const bool writes = access & (kAccessWrite | kAccessAll | 0x2u | 0x4u);
  if (disposition == kTruncateExisting && !writes) return Fail(kSysAccessDenied), 0;
  const bool mayCreate = disposition != kOpenExisting && disposition != kTruncateExisting;

  Resolved r;
  if (!Resolve(name, mayCreate, &r)) return 0;
  UniqueFd fd;
  bool fdReadable = true, fdWritable = true, created = false;
  struct stat folderBefore {};
  // A file missing at Resolve can appear before the open. The first try then ends in EEXIST, and
  // the second opens the file as an existing one, or fails with kSysFileExists for kCreateNew.
  for (int attempt = 0; attempt < 2 && !fd; ++attempt) {
    if (r.exists) {
      if (disposition == kCreateNew) return Fail(kSysFileExists), 0;
      if (S_ISDIR(r.st.st_mode)) return Fail(kSysAccessDenied), 0;
    }
    // With O_EXCL a successful open proves that this call made the file, which the removal on
    // failure below relies on. O_NOCTTY keeps a terminal from becoming the controlling one.
    int flags = O_CLOEXEC | O_NOCTTY | (r.exists ? 0 : O_CREAT | O_EXCL);
    // Must be read before the open changes the folder; NoteCreatedFile gets it at the end, as
    // zeros if it could not be learned.
    if (!r.exists && !FolderState(r.path, &folderBefore)) folderBefore = {};
    // Read and write whenever permitted, so that every handle can hold any
    // kind of lock; the handle's own access is enforced on each call.
    fd.Reset(open(r.path.c_str(), O_RDWR | flags, 0666));
    // A handle that wants only one kind of access can do with a narrower descriptor. Reading a
    // write-protected file fails with O_RDWR, then succeeds with O_RDONLY and leaves fdWritable
    // false. A handle that wants both fails.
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
  // Reached when both tries met EEXIST and neither got a descriptor.
  if (!fd) return Fail(kSysAccessDenied), 0;
  // A file this call created goes again when the call fails before its
  // handle exists, unless another opener has reached it meanwhile.
  RemoveUnlessKept removeCreated(r.path);
  if (!created) removeCreated.Keep();
  struct stat st;
  // Asks the descriptor rather than the name, which may have come to mean something else since
  // Resolve.
  if (fstat(fd.Get(), &st) != 0 || S_ISDIR(st.st_mode)) return Fail(kSysAccessDenied), 0;
  // A handle that gathers writes for the file puts them in it first.
  if (!created) SettleFile(IdentityOf(st));
  if (!TakeShareMarks(fd.Get(), fdReadable, reads, writes, share)) {
    // The marks are refused because another opener has the file, so even one created here must
    // stay.
    removeCreated.Keep();
    return Fail(kSysSharingViolation), 0;
  }
  // Done only once the share marks are held; O_TRUNC in the open would empty a file that another
  // handle refuses to share.
  if (!created && (disposition == kCreateAlways || disposition == kTruncateExisting)) {
    if (!fdWritable || ftruncate(fd.Get(), 0) != 0) {
      if (fdWritable) FailErrno(); else Fail(kSysAccessDenied);
      return 0;
    }
  }
  // A handle that neither reads nor writes is registered as sharing everything, so it does not
  // keep the file from being deleted.
  HANDLE handle = AdoptDescriptor(std::move(fd), r.path, reads, writes, fdWritable,
                                  reads || writes ? share : kShareReadWrite | kShareDelete);
  if (!handle) return 0;
  removeCreated.Keep();
  if (created) NoteCreatedFile(r.path, folderBefore);
  // Success sets the slot too: kCreateAlways and kOpenAlways on an existing file return a valid
  // handle along with kSysAlreadyExists.
  tLastError = (!created && (disposition == kCreateAlways || disposition == kOpenAlways)) ? kSysAlreadyExists
                                                                                          : kSysSuccess;
  return handle;
}

// Takes the handle out under the registry's lock but settles after releasing it, so slow writes do
// not hold up other handles. False can therefore also mean that the last writes failed, with the
// handle already gone.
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
      // With two denying handles on a file the first close leaves the count at 1; the second
      // removes the entry.
      if (u != r.undeletable.end() && --u->second == 0) r.undeletable.erase(u);
    }
    if (object->gathered) --r.gathering;
  }
  // Gathered writes go to the file; the handle is closed either way.
  return Settle(*object);  // the descriptor closes when the last user lets go
}

// Unlike Lookup, leaves the error slot alone when the handle is unknown.
bool IsFileHandle(HANDLE file) {
  Registry& r = Reg();
  std::lock_guard<std::mutex> lock(r.mutex);
  return r.files.count(file) != 0;
}

bool SeekFile(HANDLE file, int64_t distance, int origin, int64_t* position) {
  auto f = Lookup(file);
  if (!f) return false;
  int whence = origin == kSeekBegin ? SEEK_SET : origin == kSeekCurrent ? SEEK_CUR : origin == kSeekEnd ? SEEK_END : -1;
  if (whence < 0) return Fail(kSysInvalidParameter);
  // The kernel knows only the bytes already written, so its SEEK_END could fall short; the seek is
  // turned into one from the beginning.
  if (f->gathered && whence == SEEK_END) {
    // The end with the gathered bytes.
    const int64_t end = GatheredSize(*f);
    // Checked before the addition, so that the sum neither drops below 0 nor overflows. With an
    // end of 100, a distance of -100 reaches the start and -101 is refused.
    if (distance < -end || distance > INT64_MAX - end) return Fail(kSysInvalidParameter);
    distance += end;
    whence = SEEK_SET;
  }
  off_t at = lseek(f->fd.Get(), static_cast<off_t>(distance), whence);
  if (at < 0) return Fail(kSysInvalidParameter);
  if (position) *position = at;
  return true;
}

int64_t FilePosition(HANDLE file) {
  auto f = Lookup(file);
  if (!f) return -1;
  // A seek by 0 from the current place reads the position without moving it.
  return lseek(f->fd.Get(), 0, SEEK_CUR);
}

int64_t FileSize(HANDLE file) {
  auto f = Lookup(file);
  if (!f) return -1;
  if (f->gathered) return GatheredSize(*f);
  struct stat st;
  if (fstat(f->fd.Get(), &st) != 0) return FailErrno(), -1;
  return st.st_size;
}

bool SetEndOfFile(HANDLE file) {
  auto f = Lookup(file);
  if (!f) return false;
  // canWrite is what the caller asked for and fdWritable what the descriptor allows; changing the
  // size needs both.
  if (!f->canWrite || !f->fdWritable) return Fail(kSysAccessDenied);
  // Gathered bytes go out first, since writing them after the cut could lengthen the file again.
  if (!Settle(*f)) return false;
  off_t at = lseek(f->fd.Get(), 0, SEEK_CUR);
  if (at < 0 || ftruncate(f->fd.Get(), at) != 0) return FailErrno();
  return RetakeDiskSize(*f);
}

bool SetFileSize(HANDLE file, uint64_t size) {
  auto f = Lookup(file);
  if (!f) return false;
  if (!f->canWrite || !f->fdWritable) return Fail(kSysAccessDenied);
  if (size > static_cast<uint64_t>(kReservedBase)) return Fail(kSysInvalidParameter);
  if (!Settle(*f)) return false;
  if (ftruncate(f->fd.Get(), static_cast<off_t>(size)) != 0) return FailErrno();
  return RetakeDiskSize(*f);
}

bool FlushFile(HANDLE file) {
  auto f = Lookup(file);
  if (!f) return false;
  if (!Settle(*f)) return false;
  // EINVAL means that this kind of file cannot be synced, as with a pipe, and is not taken as a
  // failure.
  if (fsync(f->fd.Get()) != 0 && errno != EINVAL) return FailErrno();
  return true;
}

bool FileInfoOf(HANDLE file, FileInfo* info) {
  auto f = Lookup(file);
  if (!f || !info) return false;
  // Settled first, so that the size and times reported take in the gathered writes.
  if (!Settle(*f)) return false;
  struct stat st;
  if (fstat(f->fd.Get(), &st) != 0) return FailErrno();
  FillInfo(f->path, st, info);
  return true;
}

bool SetFileWriteTime(HANDLE file, int64_t writeTimeNs) {
  auto f = Lookup(file);
  if (!f) return Fail(kSysInvalidHandle);
  timespec times[2];
  times[0].tv_sec = writeTimeNs / 1000000000;
  times[0].tv_nsec = writeTimeNs % 1000000000;
  // Division cuts toward zero, but futimens wants nanoseconds from 0 to 999999999. A time of -1 ns
  // comes out as 0 s and -1 ns, and is turned into -1 s and 999999999 ns.
  if (times[0].tv_nsec < 0) {
    times[0].tv_nsec += 1000000000;
    --times[0].tv_sec;
  }
  // The first entry is the access time and the second the write time; both get the same value.
  times[1] = times[0];
  if (futimens(f->fd.Get(), times) != 0) return FailErrno();
  return true;
}

bool SetFileOwnerOnly(HANDLE file) {
  auto f = Lookup(file);
  if (!f) return Fail(kSysInvalidHandle);
  // Replaces the whole mode, so execute bits and the rights of group and others go as well.
  if (fchmod(f->fd.Get(), S_IRUSR | S_IWUSR) != 0) return FailErrno();
  return true;
}

std::string HandlePath(HANDLE file) {
  auto f = Lookup(file);
  return f ? f->path : std::string();
}

bool SameFile(HANDLE a, HANDLE b) {
  auto fa = Lookup(a), fb = Lookup(b);
  // Compares the identity taken from the open files, not their paths, so different names of one
  // file can match.
  return fa && fb && fa->id == fb->id;
}

bool ReadWholeFile(std::u16string_view name, std::string* bytes, uint64_t limit) {
  if (!bytes) return Fail(kSysInvalidParameter);
  FileHandle file(OpenFile(name, kAccessRead, kShareReadWrite, kOpenExisting));
  if (!file) return false;
  int64_t size = FileSize(file.Get());
  if (size < 0) return false;
  // Tested before the buffer grows, so limit also bounds the memory asked for.
  if (static_cast<uint64_t>(size) > limit) return Fail(kSysNotEnoughMemory);
  bytes->resize(static_cast<size_t>(size));
  size_t done = 0;
  if (!ReadFileAt(file.Get(), 0, bytes->data(), bytes->size(), &done)) return false;
  // The file may have shrunk since its size was taken, so only the bytes really read are kept;
  // bytes added meanwhile are not read.
  bytes->resize(done);
  return true;
}

}  // namespace kst
