// What the parts of the file layer (kst_file*.cpp) share: the error slot,
// the handle registry, name resolution, share marks, descriptor transfers
// and the helpers of temporary files. Only those files include it.
#ifndef KST_PLATFORM_FILE_INTERNAL_H
#define KST_PLATFORM_FILE_INTERNAL_H

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/kst_file.h"
#include "platform/kst_unique_fd.h"

namespace kst::file_detail {

// ---- Errors (kst_file.cpp) ---------------------------------------------------

extern thread_local constinit uint32_t tLastError;

uint32_t ErrnoToSys(int err);
inline bool Fail(uint32_t code) {
  tLastError = code;
  return false;
}
inline bool FailErrno() { return Fail(ErrnoToSys(errno)); }

// ---- Handle registry (kst_file.cpp) --------------------------------------------

// Writes gathered in memory for a handle (GatherWrites): disjoint runs of
// bytes by their offsets, none touching another, and the size the file has
// on disk. Guarded by its own mutex.
struct Gathered {
  std::mutex mutex;
  size_t limit = 0;
  size_t bytes = 0;
  uint64_t diskSize = 0;
  std::map<uint64_t, std::string> runs;
};

struct FileObject {
  UniqueFd fd;  // closed when the last user of the object lets go
  bool canRead = false;
  bool canWrite = false;
  bool fdWritable = false;
  bool deniesDelete = false;
  FileIdentity id;
  std::string path;
  // Set once, before the handle is shared with other threads.
  std::unique_ptr<Gathered> gathered;
};

struct SearchObject {
  std::vector<FindEntry> entries;
  size_t next = 0;
};

struct Registry {
  std::mutex mutex;
  std::unordered_map<intptr_t, std::shared_ptr<FileObject>> files;
  std::unordered_map<intptr_t, std::shared_ptr<SearchObject>> searches;
  // Open handles that deny deletion, by file identity.
  std::map<std::pair<uint64_t, uint64_t>, int> undeletable;
  intptr_t next = 0x1000;
  // Open handles that gather writes (GatherWrites).
  int gathering = 0;
};

Registry& Reg();
inline std::pair<uint64_t, uint64_t> Key(const FileIdentity& id) { return {id.device, id.inode}; }
inline FileIdentity IdentityOf(const struct stat& st) {
  return FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}
// Enters the object under a new handle. When memory runs out the registry
// is left as it was and the exception leaves the object to its caller.
HANDLE Register(std::shared_ptr<FileObject> object);
// The object of a handle, or null (kSysInvalidHandle).
std::shared_ptr<FileObject> Lookup(HANDLE file);
// Makes a handle of an open descriptor. 0 on failure, the descriptor then
// closed (an exception closes it too).
HANDLE AdoptDescriptor(UniqueFd fd, const std::string& path, bool canRead, bool canWrite, bool fdWritable,
                       uint32_t share);

// ---- Gathered writes (kst_file_gather.cpp) ------------------------------------------

// Positioned transfers of a handle that gathers writes.
bool GatheredRead(FileObject& f, uint64_t offset, char* bytes, size_t size, size_t* done);
bool GatheredWrite(FileObject& f, uint64_t offset, const char* bytes, size_t size, size_t* done);
// The file's size with the gathered bytes.
int64_t GatheredSize(FileObject& f);
// Writes what the object has gathered (nothing to do for one that does not
// gather); false with the write's error when a write fails, whose bytes and
// those after it stay gathered. The disk size is taken again afterwards, for
// a call that is about to change it.
bool Settle(FileObject& f);
// Settles every handle that gathers writes for the file of the identity,
// before the file is opened, copied or measured by name; true when there
// was one.
bool SettleFile(const FileIdentity& id);
// Takes the disk size again after a call that may have changed it.
bool RetakeDiskSize(FileObject& f);

// ---- Share modes and locks (kst_file_share.cpp) -----------------------------------

// Share modes are kept as OFD read locks on single bytes at the top of the
// 63-bit offset space, where no data lies: a handle marks what it does and
// what it denies, and an opener tests the marks of every other handle.
constexpr off_t kReservedBase = INT64_MAX - 255;
enum : off_t {
  kMarkOpenRead = 0,
  kMarkOpenWrite = 1,
  kMarkDenyRead = 2,
  kMarkDenyWrite = 3,
  kMarkDenyDelete = 4,
};

bool OfdSet(int fd, short type, off_t start, off_t length, bool wait);
// Marks what a new handle does and denies, then tests the marks of the other
// handles. False on a conflict.
bool TakeShareMarks(int fd, bool fdReadable, bool reads, bool writes, uint32_t share);
// True when a handle of this or another process holds the regular file
// with the given mark: kMarkDenyDelete (held open without allowing deletion)
// or kMarkDenyWrite (held open without allowing others to write).
bool HeldOpen(const std::string& path, const struct stat& st, off_t mark);

// ---- Names (kst_file_paths.cpp) ------------------------------------------------

std::u16string Fold(std::u16string_view s);
// The case-blind lookups keep listings of folders (kst_file_paths.cpp):
// FolderChanged drops them all after any change this layer makes to a
// folder other than creating a file; NoteCreatedFile enters a file this
// layer has just created, given the state of its folder (FolderState) taken
// before the creation.
void FolderChanged();
void NoteCreatedFile(const std::string& path, const struct stat& before);
bool FolderState(const std::string& path, struct stat* st);
// Calls FolderChanged when it leaves scope: after the change it guards.
struct FolderChange {
  FolderChange() = default;
  FolderChange(const FolderChange&) = delete;
  FolderChange& operator=(const FolderChange&) = delete;
  ~FolderChange() { FolderChanged(); }
};
std::string JoinNative(const std::string& folder, const std::string& name);

struct Resolved {
  std::string path;
  bool exists = false;
  struct stat st {};
};

// Resolves a name for opening: an existing file by its exact or
// case-insensitive name; a missing file inside an existing folder by its
// folder's resolved name and the name's own last component.
bool Resolve(std::u16string_view name, bool allowMissing, Resolved* out);
uint32_t AttributesOf(const std::string& path, const struct stat& st);
int64_t TimeNs(const struct timespec& t);
void FillInfo(const std::string& path, const struct stat& st, FileInfo* info);

// ---- Transfers (kst_file_io.cpp) --------------------------------------------------

// Read or write size bytes at offset (-1: at the file position), going on
// after short transfers; a read stops at the end of the file, or after its
// first transfer when once is set. *done receives the bytes moved. Every
// write of file contents in this layer goes through WriteDescriptor, so that
// the write-fault switch sees each one.
bool ReadDescriptor(int fd, int64_t offset, char* bytes, size_t size, size_t* done, bool once = false);
bool WriteDescriptor(int fd, int64_t offset, const char* bytes, size_t size, size_t* done);

// ---- Copies and moves (kst_file_copy.cpp) ----------------------------------------

// Copies the bytes of one descriptor to another, keeping holes of a sparse
// source as holes. The target's size is set to the source's.
bool CopyDescriptor(int from, int to, off_t size);
// Flushes the folder entry of a file that was just renamed into place. It
// allocates nothing and cannot fail the call that made the rename.
void SyncFolderOf(const std::string& path) noexcept;

// ---- Temporary files (kst_file_rewrite.cpp) ---------------------------------------

// Creates a unique file from a template ending in "XXXXXX" plus suffixLength
// bytes; the template becomes the file's name in place, so that nothing is
// allocated between the file's creation and its owner's taking it over.
UniqueFd MakeTemp(std::string* templ, int suffixLength);

// Removes a file that a call created unless the call keeps it: every way out
// of the call but success, exceptions included, takes the file away again.
class RemoveUnlessKept {
 public:
  explicit RemoveUnlessKept(const std::string& path) noexcept : path_(&path) {}
  ~RemoveUnlessKept() {
    if (path_) {
      unlink(path_->c_str());
      FolderChanged();
    }
  }
  RemoveUnlessKept(const RemoveUnlessKept&) = delete;
  RemoveUnlessKept& operator=(const RemoveUnlessKept&) = delete;
  void Keep() noexcept { path_ = nullptr; }

 private:
  const std::string* path_;
};

}  // namespace kst::file_detail

#endif
