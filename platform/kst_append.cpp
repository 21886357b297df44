#include "platform/kst_append.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace kst {

bool AppendWriter::Open(const std::string& native, bool writeThrough) {
  Close();
  int flags = O_WRONLY | O_APPEND | O_CLOEXEC | (writeThrough ? O_DSYNC : 0);
  fd_.Reset(::open(native.c_str(), flags));
  return static_cast<bool>(fd_);
}

void AppendWriter::Close() { fd_.Close(); }

// O_APPEND places each write at the end atomically; a record is one write
// unless the disk fills up or a signal cuts it short.
bool AppendWriter::Append(const void* data, size_t size) {
  if (!fd_) return false;
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = ::write(fd_.Get(), bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace kst
