// Reads and writes of file contents, and the write-fault switch that every
// write passes.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>

#include "platform/kst_file.h"
#include "platform/kst_file_internal.h"

namespace kst {
namespace file_detail {
namespace {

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
// after short transfers; a read stops at the end of the file, or after its
// first transfer when once is set. *done receives the bytes moved.
bool MoveBytes(int fd, bool writing, int64_t offset, char* bytes, size_t size, size_t* done, bool once = false) {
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
    if (once && !writing) break;
  }
  *done = total;
  return ok;
}

}  // namespace

bool ReadDescriptor(int fd, int64_t offset, char* bytes, size_t size, size_t* done, bool once) {
  return MoveBytes(fd, false, offset, bytes, size, done, once);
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

}  // namespace file_detail

using namespace file_detail;

namespace {

bool Transfer(HANDLE file, bool writing, int64_t offset, char* bytes, size_t size, size_t* done, bool once = false) {
  if (done) *done = 0;
  auto f = Lookup(file);
  if (!f) return false;
  if (writing ? !f->canWrite : !f->canRead) return Fail(kSysAccessDenied);
  if (offset >= 0 && size > static_cast<uint64_t>(INT64_MAX - offset)) return Fail(kSysInvalidParameter);
  size_t total = 0;
  bool ok;
  if (f->gathered && offset >= 0) {
    ok = writing ? GatheredWrite(*f, static_cast<uint64_t>(offset), bytes, size, &total)
                 : GatheredRead(*f, static_cast<uint64_t>(offset), bytes, size, &total);
  } else {
    // At the file position the gathered bytes are written first.
    if (!Settle(*f)) return false;
    ok = writing ? WriteDescriptor(f->fd.Get(), offset, bytes, size, &total)
                 : ReadDescriptor(f->fd.Get(), offset, bytes, size, &total, once);
    if (writing) RetakeDiskSize(*f);
  }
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

bool WriteFaultPending() { return gFaultKind.load() != 0; }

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

bool ReadFileAtOnce(HANDLE file, uint64_t offset, void* buffer, size_t size, size_t* done) {
  if (offset > static_cast<uint64_t>(INT64_MAX)) {
    if (done) *done = 0;
    return Fail(kSysInvalidParameter);
  }
  return Transfer(file, false, static_cast<int64_t>(offset), static_cast<char*>(buffer), size, done, true);
}

bool WriteFileAt(HANDLE file, uint64_t offset, const void* buffer, size_t size, size_t* done) {
  if (offset > static_cast<uint64_t>(INT64_MAX)) {
    if (done) *done = 0;
    return Fail(kSysInvalidParameter);
  }
  return Transfer(file, true, static_cast<int64_t>(offset), static_cast<char*>(const_cast<void*>(buffer)), size, done);
}

}  // namespace kst
