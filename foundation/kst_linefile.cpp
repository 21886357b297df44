#include "foundation/kst_linefile.h"

#include <cstdint>

#include "foundation/kst_prepare_file.h"
#include "platform/kst_file.h"

LFILEKst::~LFILEKst() { flclose(); }

int LFILEKst::flopen(const char16_t* path, int) {
  flclose();
  if (!path || !*path) return 0;
  file_ = OpenTheFileUn(path, static_cast<int>(kst::kAccessRead), static_cast<int>(kst::kShareReadWrite),
                        static_cast<int>(kst::kOpenExisting));
  if (!file_) return 0;
  low_ = 0;
  high_ = 0;
  eof_ = 0;
  lastLine_ = 0;
  return 1;
}

void LFILEKst::flclose() {
  if (file_) kst::CloseFile(file_);
  file_ = 0;
}

namespace {
// Bytes read at the position; 0 at the end of the file or on an error.
size_t ReadAt(HANDLE file, char* buffer, size_t size, uint64_t position) {
  size_t done = 0;
  return kst::ReadFileAt(file, position, buffer, size, &done) ? done : 0;
}
}  // namespace

int LFILEKst::flgets(char* buffer, int size) {
  if (!file_ || !buffer || size < 1) return 0;
  uint64_t position = (uint64_t(uint32_t(high_)) << 32) | low_;
  size_t count = ReadAt(file_, buffer, static_cast<size_t>(size), position);
  if (count == 0) {  // a failed read counts as the end of the file
    eof_ = 1;
    buffer[0] = 0;
    return 0;
  }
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
      if (ReadAt(file_, &next, 1, position + count) == 1 && next == pair) ++consumed;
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
  int64_t size = file_ ? kst::FileSize(file_) : -1;
  return size > 0 ? static_cast<double>(size) : 0;
}

int LFILEKst::SetPosition(uint64_t position) {
  if (!file_ || position > static_cast<uint64_t>(INT64_MAX)) return 0;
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
  if (!file_ || !high) return 0;
  *high = high_;
  return low_;
}

int LFILEKst::flsetpos(uint32_t low, int32_t high) {
  if (high < 0) return 0;
  return SetPosition((uint64_t(uint32_t(high)) << 32) | low);
}
