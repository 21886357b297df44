// Temporary files and whole-file rewrites through a temporary file beside
// the file replaced.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "platform/kst_file.h"
#include "platform/kst_file_internal.h"
#include "platform/kst_folders.h"
#include "platform/kst_text.h"

namespace kst {
namespace file_detail {
namespace {

mode_t CurrentUmask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::strtol(line.c_str() + 6, nullptr, 8));
  return 022;
}

}  // namespace

// Creates a unique file from a template ending in "XXXXXX" plus suffixLength
// bytes; the template becomes the file's name in place, so that nothing is
// allocated between the file's creation and its owner's taking it over.
UniqueFd MakeTemp(std::string* templ, int suffixLength) {
  return UniqueFd(mkostemps(templ->data(), suffixLength, O_CLOEXEC));
}

}  // namespace file_detail

using namespace file_detail;

HANDLE CreateTempFile(std::u16string_view folder, std::u16string_view prefix, std::u16string_view suffix,
                      std::u16string* name) {
  const FolderChange change;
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

// ---- Whole-file rewrite ----------------------------------------------------------

FileRewrite::~FileRewrite() { Abort(); }

bool FileRewrite::Begin(std::u16string_view name) {
  Abort();
  const FolderChange change;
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
  const FolderChange change;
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
  if (!tempName_.empty()) {
    unlink(tempName_.c_str());
    FolderChanged();
  }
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

}  // namespace kst
