#include "platform/kst_file_rewrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/kst_text.h"

namespace kst {

std::string NativePath(std::string_view path) {
  std::string native(path);
  std::replace(native.begin(), native.end(), '\\', '/');
  return native;
}

std::string NativePath(std::u16string_view path) { return NativePath(Utf16ToUtf8(path)); }

namespace {

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

ReplaceResult ReplaceFileContents(const std::string& path, std::string_view contents,
                                  const char* prefix, int mode, std::string* tempName) {
  std::string folder = FolderOf(path);
  std::string temp = folder + "/" + (prefix ? prefix : "") + "XXXXXX";
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    temp = path + "tmp";
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  }
  if (tempName) *tempName = temp;
  if (fd < 0) return kReplaceNoTempFile;
  ::fchmod(fd, static_cast<mode_t>(mode));  // the new file keeps the old one's permissions
  bool ok = WriteAll(fd, contents.data(), contents.size()) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (!ok) {
    ::unlink(temp.c_str());
    return kReplaceWriteFailed;
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    bool copied = CopyWholeFile(temp, path);
    ::unlink(temp.c_str());
    if (!copied) return kReplaceWriteFailed;
  }
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return kReplaceDone;
}

bool CopyWholeFile(const std::string& from, const std::string& to) {
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat info;
  mode_t mode = ::fstat(in, &info) == 0 ? (info.st_mode & 07777) : 0644;
  int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (out < 0) {
    ::close(in);
    return false;
  }
  std::vector<char> buffer(1 << 16);
  bool ok = true;
  for (;;) {
    ssize_t n = ::read(in, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    if (!WriteAll(out, buffer.data(), static_cast<size_t>(n))) {
      ok = false;
      break;
    }
  }
  ok = ::fsync(out) == 0 && ok;
  ok = ::close(out) == 0 && ok;
  ::close(in);
  return ok;
}

}  // namespace kst
