// Copies, moves and deletions of files, and folders made and removed.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include "platform/kst_file.h"
#include "platform/kst_file_internal.h"
#include "platform/kst_native_rename.h"

namespace kst {
namespace file_detail {

// Copies the bytes of one descriptor to another, keeping holes of a sparse
// source as holes. The target's size is set to the source's.
bool CopyDescriptor(int from, int to, off_t size) {
  // Data moves through this buffer at most 1 MiB at a time. Holes are skipped rather than written,
  // so they read as zeros only because both callers pass a target that starts empty.
  std::vector<char> buffer(1 << 20);
  off_t pos = 0;
  while (pos < size) {
    // Each round finds the next stretch of data and its end. With data at 0-4095, a hole up to 8
    // MiB and data up to a size of 10 MiB, the first round copies 4096 bytes, the second jumps
    // from 4096 to 8 MiB and copies 2 MiB.
    off_t data = lseek(from, pos, SEEK_DATA);
    if (data < 0) {
      if (errno == ENXIO) break;  // only a hole remains
      data = pos;                 // no hole support: copy everything
    }
    off_t hole = lseek(from, data, SEEK_HOLE);
    // Clamping to size keeps bytes appended to the source during the copy out of the target. It
    // also makes the rest one data run where holes can't be queried.
    if (hole < 0 || hole > size) hole = size;
    for (off_t at = data; at < hole;) {
      size_t want = static_cast<size_t>(std::min<off_t>(hole - at, static_cast<off_t>(buffer.size())));
      ssize_t got = pread(from, buffer.data(), want, at);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return FailErrno();
      // Zero bytes before size means the source has become shorter than when it was measured, so
      // the copy fails instead of being padded with zeros.
      if (got == 0) return Fail(kSysReadFault);
      size_t put = 0;
      if (!WriteDescriptor(to, at, buffer.data(), static_cast<size_t>(got), &put)) return false;
      at += got;
    }
    pos = hole;
  }
  // A hole at the end of the source was never written, so only this call brings the target to its
  // full length.
  if (ftruncate(to, size) != 0) return FailErrno();
  return true;
}

// Flushes the folder entry of a file that was just renamed into place. It
// allocates nothing and cannot fail the call that made the rename.
void SyncFolderOf(const std::string& path) noexcept {
  size_t slash = path.find_last_of('/');
  // A fixed buffer on the stack keeps the function free of allocations; a folder name that doesn't
  // fit simply goes unflushed.
  char folder[PATH_MAX];
  if (slash == std::string::npos) {
    std::strcpy(folder, ".");
  } else if (slash == 0) {
    std::strcpy(folder, "/");
  } else if (slash < sizeof folder) {
    std::memcpy(folder, path.data(), slash);
    folder[slash] = '\0';
  } else {
    return;
  }
  UniqueFd fd(open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd) fsync(fd.Get());
}

}  // namespace file_detail

using namespace file_detail;

bool DeleteFile(std::u16string_view name) {
  Resolved r;
  if (!Resolve(name, false, &r)) return false;
  const FolderChange change;
  struct stat lst;
  // lstat judges the name itself: a symbolic link skips the checks for regular files, and unlink
  // removes the link, not what it points to.
  if (lstat(r.path.c_str(), &lst) != 0) return FailErrno();
  if (S_ISDIR(lst.st_mode)) return Fail(kSysAccessDenied);
  if (S_ISREG(lst.st_mode)) {
    // unlink asks for write permission on the folder, not on the file, so a read-only file has to
    // be refused here.
    if (!(lst.st_mode & S_IWUSR)) return Fail(kSysAccessDenied);
    if (HeldOpen(r.path, lst, kMarkDenyDelete)) return Fail(kSysSharingViolation);
  }
  if (unlink(r.path.c_str()) != 0) return FailErrno();
  return true;
}

bool RenameNativeNoReplace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno == EEXIST) return Fail(kSysAlreadyExists);
  if (errno != EINVAL) return FailErrno();
  // A file system without the flag: a hard link refuses an existing target.
  if (link(from.c_str(), to.c_str()) != 0) return errno == EEXIST ? Fail(kSysAlreadyExists) : FailErrno();
  // After link both names denote the same file; dropping the old one completes the rename.
  unlink(from.c_str());
  return true;
}

bool MoveFile(std::u16string_view from, std::u16string_view to, uint32_t flags) {
  Resolved src, dst;
  if (!Resolve(from, false, &src)) return false;
  if (!Resolve(to, true, &dst)) return false;
  const FolderChange change;
  struct stat lsrc;
  if (lstat(src.path.c_str(), &lsrc) != 0) return FailErrno();
  if (HeldOpen(src.path, lsrc, kMarkDenyDelete)) return Fail(kSysSharingViolation);
  bool replace = (flags & kMoveReplaceExisting) != 0;
  // Lookup ignores case, so moving "Docs/readme.txt" to "Docs/README.TXT" may resolve the target
  // to the source itself. The target is then rebuilt from the existing folder "Docs/" and the last
  // component as the caller spelled it.
  if (dst.exists && IdentityOf(dst.st) == IdentityOf(src.st)) {
    // The same file under another spelling: a change of case renames it.
    size_t slash = dst.path.find_last_of('/');
    std::string folder = slash == std::string::npos ? "" : dst.path.substr(0, slash + 1);
    std::string last = NativePath(NameOf(to));
    if (last.empty()) return true;
    dst.path = folder + last;
    if (dst.path == src.path) return true;
    dst.exists = false;
    // The target found was the source, so the move must not be refused as if another file were in
    // the way.
    replace = true;
  } else if (dst.exists) {
    if (!replace) return Fail(kSysAlreadyExists);
    if (S_ISDIR(dst.st.st_mode)) return Fail(kSysAccessDenied);
    if (HeldOpen(dst.path, dst.st, kMarkDenyDelete)) return Fail(kSysSharingViolation);
  }
  int rc = replace ? rename(src.path.c_str(), dst.path.c_str())
                   : renameat2(AT_FDCWD, src.path.c_str(), AT_FDCWD, dst.path.c_str(), RENAME_NOREPLACE);
  // EINVAL here means the file system doesn't know RENAME_NOREPLACE, so an explicit lookup of the
  // target stands in for the flag.
  if (rc != 0 && !replace && errno == EINVAL) {
    struct stat st;
    if (lstat(dst.path.c_str(), &st) == 0) return Fail(kSysAlreadyExists);
    rc = rename(src.path.c_str(), dst.path.c_str());
  }
  if (rc == 0) {
    if (flags & kMoveWriteThrough) SyncFolderOf(dst.path);
    return true;
  }
  if (errno == EEXIST) return Fail(kSysAlreadyExists);
  if (errno != EXDEV) return FailErrno();
  // Only regular files are copied across file systems; folders and symbolic links give
  // kSysNotSameDevice even with kMoveCopyAllowed.
  if (!(flags & kMoveCopyAllowed) || !S_ISREG(lsrc.st_mode)) return Fail(kSysNotSameDevice);

  // Another file system: copy into a temporary file beside the target,
  // flush it, rename it into place, then remove the source.
  UniqueFd in(open(src.path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!in) return FailErrno();
  size_t slash = dst.path.find_last_of('/');
  // For "/data/a.bin" the template is "/data/.kstmove.XXXXXX". Sharing the target's folder keeps
  // the final rename within one file system.
  std::string templ = (slash == std::string::npos ? std::string() : dst.path.substr(0, slash + 1)) + ".kstmove.XXXXXX";
  UniqueFd out = MakeTemp(&templ, 0);
  if (!out) return FailErrno();
  RemoveUnlessKept removeTemp(templ);
  if (!CopyDescriptor(in.Get(), out.Get(), lsrc.st_size)) return false;
  if (fchmod(out.Get(), lsrc.st_mode & 07777) != 0) return FailErrno();
  // Times are set after the copy, since each write would move the modification time again.
  struct timespec times[2] = {lsrc.st_atim, lsrc.st_mtim};
  futimens(out.Get(), times);
  // The contents must reach the disk before the rename, or a crash could leave the target's name
  // on incomplete data.
  if (fsync(out.Get()) != 0) return FailErrno();
  in.Close();
  out.Close();
  rc = replace ? rename(templ.c_str(), dst.path.c_str())
               : renameat2(AT_FDCWD, templ.c_str(), AT_FDCWD, dst.path.c_str(), RENAME_NOREPLACE);
  if (rc != 0) return errno == EEXIST ? Fail(kSysAlreadyExists) : FailErrno();
  removeTemp.Keep();
  SyncFolderOf(dst.path);
  // The source goes last, so a failure in any earlier step leaves it in place.
  unlink(src.path.c_str());
  return true;
}

bool CopyFile(std::u16string_view from, std::u16string_view to, bool failIfExists) {
  FileHandle in(OpenFile(from, kAccessRead, kShareReadWrite, kOpenExisting));
  if (!in) return false;
  const FolderChange change;
  auto src = Lookup(in.Get());
  if (!src) return false;
  struct stat st;
  if (fstat(src->fd.Get(), &st) != 0) return FailErrno();
  Resolved dst;
  if (!Resolve(to, true, &dst)) return false;
  // This must come before the target is opened: kCreateAlways would truncate the source when both
  // names denote one file.
  if (dst.exists && IdentityOf(dst.st) == src->id) return Fail(kSysSharingViolation);
  FileHandle out(OpenFile(to, kAccessWrite, 0, failIfExists ? kCreateNew : kCreateAlways));
  if (!out) return false;
  auto dstObject = Lookup(out.Get());
  if (!dstObject) return false;
  // A copy that does not complete leaves no part of itself behind.
  RemoveUnlessKept removeTarget(dstObject->path);
  if (!CopyDescriptor(src->fd.Get(), dstObject->fd.Get(), st.st_size)) return false;
  fchmod(dstObject->fd.Get(), st.st_mode & 07777);
  struct timespec times[2] = {st.st_atim, st.st_mtim};
  futimens(dstObject->fd.Get(), times);
  removeTarget.Keep();
  // Opening an existing target stores kSysAlreadyExists, which a completed copy must not report.
  tLastError = kSysSuccess;
  return true;
}

bool CreateFolder(std::u16string_view name) {
  Resolved r;
  if (!Resolve(name, true, &r)) return false;
  if (r.exists) return Fail(kSysAlreadyExists);
  const FolderChange change;
  // EEXIST is still possible after the check above, when someone else creates the folder in
  // between.
  if (mkdir(r.path.c_str(), 0777) != 0) return errno == EEXIST ? Fail(kSysAlreadyExists) : errno == ENOENT ? Fail(kSysPathNotFound) : FailErrno();
  return true;
}

bool CreatePrivateFolder(std::u16string_view name) {
  Resolved r;
  if (!Resolve(name, true, &r)) return false;
  if (r.exists) return Fail(kSysAlreadyExists);
  const FolderChange change;
  // The mode is given to mkdir itself, so the folder is never open to others, not even briefly.
  if (mkdir(r.path.c_str(), S_IRWXU) != 0) return errno == EEXIST ? Fail(kSysAlreadyExists) : errno == ENOENT ? Fail(kSysPathNotFound) : FailErrno();
  return true;
}

// Works from the deepest name upwards by recursion: "a/b/c" first asks for "a/b", which asks for
// "a", and the folders are then made on the way back.
bool CreateFolders(std::u16string_view name) {
  std::u16string n(name);
  while (n.size() > 1 && IsPathSeparator(n.back())) n.pop_back();
  if (n.empty()) return Fail(kSysPathNotFound);
  if (FolderExists(n)) return true;
  std::u16string_view parent = FolderOf(n);
  // The result is ignored because a parent that couldn't be made shows up as the failure of
  // CreateFolder below. A parent of one character, such as "/", ends the recursion.
  if (parent.size() > 1 && parent.size() < n.size()) CreateFolders(parent.substr(0, parent.size() - 1));
  // The second test accepts a folder that another thread or process made in the meantime.
  return CreateFolder(n) || FolderExists(n);
}

bool RemoveFolder(std::u16string_view name) {
  Resolved r;
  if (!Resolve(name, false, &r)) return false;
  const FolderChange change;
  if (!S_ISDIR(r.st.st_mode)) return Fail(kSysInvalidName);
  // rmdir itself refuses a folder that still has entries, so nothing is listed beforehand.
  if (rmdir(r.path.c_str()) != 0) return FailErrno();
  return true;
}

}  // namespace kst
