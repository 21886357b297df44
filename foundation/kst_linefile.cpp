#include "foundation/kst_linefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/kst_file_rewrite.h"

LFILEKst::~LFILEKst() { flclose(); }

int LFILEKst::flopen(const char16_t* path, int) {
  flclose();
  if (!path || !*path) return 0;
  fd_ = ::open(kst::NativePath(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return 0;
  struct stat info;
  if (::fstat(fd_, &info) != 0 || S_ISDIR(info.st_mode)) {
    flclose();
    return 0;
  }
  low_ = 0;
  high_ = 0;
  eof_ = 0;
  lastLine_ = 0;
  return 1;
}

void LFILEKst::flclose() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

namespace {
ssize_t ReadAt(int fd, char* buffer, size_t size, uint64_t position) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::pread(fd, buffer + done, size - done, static_cast<off_t>(position + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return done ? static_cast<ssize_t>(done) : -1;
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(done);
}
}  // namespace

int LFILEKst::flgets(char* buffer, int size) {
  if (fd_ < 0 || !buffer || size < 1) return 0;
  uint64_t position = (uint64_t(uint32_t(high_)) << 32) | low_;
  ssize_t read = ReadAt(fd_, buffer, static_cast<size_t>(size), position);
  if (read <= 0) {  // a failed read counts as the end of the file
    eof_ = 1;
    buffer[0] = 0;
    return 0;
  }
  size_t count = static_cast<size_t>(read);
  size_t consumed;
  size_t end = 0;
  while (end < count && buffer[end] != '\r' && buffer[end] != '\n') ++end;
  if (end < count) {
    char first = buffer[end];
    char pair = first == '\r' ? '\n' : '\r';
    buffer[end] = 0;
    consumed = end + 1;
    if (end + 1 < count) {
      if (buffer[end + 1] == pair) ++consumed;
    } else {
      // the line end is the last byte read: its pair may follow in the file
      char next;
      if (ReadAt(fd_, &next, 1, position + count) == 1 && next == pair) ++consumed;
    }
  } else if (count < static_cast<size_t>(size)) {
    buffer[count] = 0;  // the last line, without a line end
    consumed = count + 1;
  } else {
    // a line longer than the buffer: its first size - 1 bytes now, the rest
    // from the next call
    buffer[size - 1] = 0;
    consumed = count > 1 ? count - 1 : 0;
    if (consumed == 0) return 0;
  }
  if (count < static_cast<size_t>(size) && consumed >= count) eof_ = 1;
  position += consumed;
  low_ = static_cast<uint32_t>(position);
  high_ = static_cast<int32_t>(position >> 32);
  lastLine_ = static_cast<double>(position);
  return static_cast<int>(consumed);
}

double LFILEKst::fllength() const {
  struct stat info;
  if (fd_ < 0 || ::fstat(fd_, &info) != 0) return 0;
  return static_cast<double>(info.st_size);
}

int LFILEKst::SetPosition(uint64_t position) {
  if (fd_ < 0 || position > static_cast<uint64_t>(INT64_MAX)) return 0;
  low_ = static_cast<uint32_t>(position);
  high_ = static_cast<int32_t>(position >> 32);
  eof_ = 0;  // reading resumes at the new position
  return 1;
}

int LFILEKst::flseek(double offset, int) {
  if (!(offset > 0) || offset >= 9.2e18) return 0;
  return SetPosition(static_cast<uint64_t>(offset));
}

uint32_t LFILEKst::flgetpos(int32_t* high) const {
  if (fd_ < 0 || !high) return 0;
  *high = high_;
  return low_;
}

int LFILEKst::flsetpos(uint32_t low, int32_t high) {
  if (high < 0) return 0;
  return SetPosition((uint64_t(uint32_t(high)) << 32) | low);
}
