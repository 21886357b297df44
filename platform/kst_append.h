// Appending whole records to a file shared by several writers: each record
// goes to the file's end in one write, so records of different writers never
// mix even when they hold no lock.
#ifndef KST_PLATFORM_APPEND_H
#define KST_PLATFORM_APPEND_H

#include <cstddef>
#include <string>

#include "platform/kst_unique_fd.h"

namespace kst {

class AppendWriter {
 public:
  AppendWriter() = default;
  ~AppendWriter() { Close(); }
  AppendWriter(const AppendWriter&) = delete;
  AppendWriter& operator=(const AppendWriter&) = delete;

  // Opens an existing file (native name) for appending; writeThrough makes
  // every record reach the disk before Append returns. False on failure.
  bool Open(const std::string& native, bool writeThrough);
  void Close();
  bool IsOpen() const { return static_cast<bool>(fd_); }
  // Writes the record at the end of the file. True when all of it was written.
  bool Append(const void* data, size_t size);

 private:
  UniqueFd fd_;
};

}  // namespace kst

#endif
