#include "platform/kst_unique_fd.h"

#include <unistd.h>

namespace kst {

bool UniqueFd::Close() noexcept {
  if (fd_ < 0) return true;
  // On Linux the descriptor is released even when close fails (EINTR
  // included), so it is never closed twice.
  int fd = fd_;
  fd_ = -1;
  return ::close(fd) == 0;
}

}  // namespace kst
