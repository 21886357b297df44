// Share modes and byte-range locks, both kept as open-file-description
// locks, so that every handle of every process using the library sees them.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "platform/kst_file.h"
#include "platform/kst_file_internal.h"

namespace kst {
namespace file_detail {
namespace {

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

bool HeldUndeletableHere(const FileIdentity& id) {
  Registry& r = Reg();
  std::lock_guard<std::mutex> lock(r.mutex);
  return r.undeletable.count(Key(id)) != 0;
}

}  // namespace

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

}  // namespace file_detail

using namespace file_detail;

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

}  // namespace kst
