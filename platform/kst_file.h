// Files and folders with the semantics the library was written against:
// access rights, share modes and creation dispositions as the library passes
// them, 64-bit sizes and offsets, byte-range locks, case-insensitive lookup of
// existing names, and whole-file rewrites that never lose the old contents.
//
// Names are UTF-16 and may use '\' or '/' (and the long-name prefix "\\?\");
// they are turned into native names only at the file-system boundary. A name
// passed here must not be null (callers test their arguments first).
//
// Every call that fails stores a system error code (kSysError...) in a
// per-thread slot read by FileLastError(); calls that succeed may store
// kSysAlreadyExists (an existing file was opened or replaced) or 0.
#ifndef KST_PLATFORM_FILE_H
#define KST_PLATFORM_FILE_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kstdefs.h"

namespace kst {

// Access rights (combinable). Access 0 opens a file for queries only:
// size, identity and locks, no reading or writing, and no part in sharing.
enum : uint32_t {
  kAccessRead = 0x80000000u,
  kAccessWrite = 0x40000000u,
  kAccessAll = 0x10000000u,  // read and write
  kAccessReadWrite = kAccessRead | kAccessWrite,
};

// Share modes: what other handles (of any of our processes) may do while
// this one is open. 0 is exclusive.
enum : uint32_t {
  kShareRead = 1,
  kShareWrite = 2,
  kShareDelete = 4,  // the file may be deleted or moved while open
  kShareReadWrite = kShareRead | kShareWrite,
};

// Creation dispositions.
enum : uint32_t {
  kCreateNew = 1,         // fails with kSysFileExists when the file exists
  kCreateAlways = 2,      // creates or truncates an existing file
  kOpenExisting = 3,      // fails with kSysFileNotFound when missing
  kOpenAlways = 4,        // opens or creates
  kTruncateExisting = 5,  // opens and truncates; needs write access
};

// Seek origins.
enum : int { kSeekBegin = 0, kSeekCurrent = 1, kSeekEnd = 2 };

// Lock flags of LockFileEx.
enum : uint32_t { kLockFailImmediately = 1, kLockExclusive = 2 };

// Flags of MoveFile.
enum : uint32_t {
  kMoveReplaceExisting = 1,
  kMoveCopyAllowed = 2,  // copy and delete when the target is on another file system
  kMoveWriteThrough = 8, // the move is flushed to disk before the call returns
};

// File attributes.
enum : uint32_t {
  kAttrReadOnly = 0x1,
  kAttrHidden = 0x2,  // the name begins with '.'
  kAttrDirectory = 0x10,
  kAttrArchive = 0x20,
  kAttrNormal = 0x80,
  kAttrInvalid = 0xFFFFFFFFu,  // result for a name that does not exist
};

// System error codes stored for FileLastError().
enum : uint32_t {
  kSysSuccess = 0,
  kSysFileNotFound = 2,
  kSysPathNotFound = 3,
  kSysAccessDenied = 5,
  kSysInvalidHandle = 6,
  kSysNotEnoughMemory = 8,
  kSysNotSameDevice = 17,
  kSysNoMoreFiles = 18,
  kSysWriteFault = 29,
  kSysReadFault = 30,
  kSysSharingViolation = 32,
  kSysLockViolation = 33,
  kSysHandleEof = 38,
  kSysFileExists = 80,
  kSysInvalidParameter = 87,
  kSysDiskFull = 112,
  kSysInvalidName = 123,
  kSysDirNotEmpty = 145,
  kSysAlreadyExists = 183,
  kSysFilenameTooLong = 206,
};

uint32_t FileLastError();
void SetFileLastError(uint32_t code);

// Identity of a file on this machine: the same file reached by two spellings
// or links has one identity.
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

struct FileInfo {
  uint32_t attributes = kAttrInvalid;
  uint64_t size = 0;             // bytes (0 for a folder)
  int64_t writeTimeNs = 0;       // last modification, nanoseconds since 1970 UTC
  FileIdentity identity;
};

// ---- Names ----------------------------------------------------------------

// The native form of a name: '\' becomes '/', the prefixes "\\?\" and
// "\\?\UNC\" are removed, the text becomes UTF-8. No lookup is done.
std::string NativePath(std::u16string_view name);
// Back from a native name to the library's UTF-16 form (separators stay '/').
std::u16string FromNativePath(std::string_view native);

// The native name of an existing file or folder: the exact name when it
// exists, else the first entry of each folder that equals the name's
// component without regard to case. Empty when nothing matches.
std::string FindExistingPath(std::u16string_view name);

// True when the character is '\' or '/'.
inline bool IsPathSeparator(char16_t c) { return c == u'\\' || c == u'/'; }
// Folder part of a name including its final separator ("" when there is none).
std::u16string_view FolderOf(std::u16string_view name);
// Last component of a name (after the last separator).
std::u16string_view NameOf(std::u16string_view name);
// A character of a name folded for comparisons without regard to case:
// small letters as kst::ToLower gives them, and '\' becomes '/'.
char16_t FoldNameChar(char16_t c);
// The same for a byte of a name in the ANSI code page.
unsigned char FoldNameChar(char c);
// Compares two names without regard to case (Latin and Cyrillic letters
// fold); '\' and '/' are equal. 8-bit names are in the ANSI code page.
bool SameNameNoCase(std::u16string_view a, std::u16string_view b);
bool SameNameNoCase(std::string_view a, std::string_view b);

// The temporary folder of kst::TempFolder (kst_folders.h) in UTF-16.
std::u16string TempFolderWide();

// ---- Handles ---------------------------------------------------------------

// Opens or creates a file. Returns 0 on failure (kSysFileNotFound,
// kSysPathNotFound, kSysAccessDenied, kSysSharingViolation, kSysFileExists,
// kSysInvalidParameter). A name that is a folder gives kSysAccessDenied, one
// with a zero character inside kSysInvalidName.
// Opening an existing file with kCreateAlways or kOpenAlways succeeds and
// stores kSysAlreadyExists. A file is never truncated before the share check
// has passed.
HANDLE OpenFile(std::u16string_view name, uint32_t access, uint32_t share, uint32_t disposition);
// Closes the handle; false for 0 or an unknown handle (kSysInvalidHandle).
bool CloseFile(HANDLE file);
// True while the handle is open.
bool IsFileHandle(HANDLE file);

// Reads up to size bytes at the file position; *done receives the count
// (less than size at the end of the file, 0 past it). False on an error or
// without read access.
bool ReadFile(HANDLE file, void* buffer, size_t size, size_t* done);
// Writes size bytes at the file position; *done (may be null) receives the
// count, which is size unless the call fails (kSysDiskFull, ...).
bool WriteFile(HANDLE file, const void* buffer, size_t size, size_t* done);
// Positioned forms: the file position does not move; safe from many threads.
// Fault switch for tests of the writers above this layer: the nth write
// from now (1 is the next) of any handle fails (kFail, kSysWriteFault),
// writes all but shortBy bytes and reports kSysDiskFull (kShort), or fails
// with kSysDiskFull together with every later write (kDiskFull). The switch
// clears itself after a kFail or kShort fault; nth 0 clears it.
enum class WriteFault { kFail = 1, kShort = 2, kDiskFull = 3 };
void SetWriteFault(WriteFault kind, int64_t nth, int64_t shortBy = 1);
void ClearWriteFault();
// True while a kFail or kShort fault has not yet struck (and while a full
// disk is set).
bool WriteFaultPending();
bool ReadFileAt(HANDLE file, uint64_t offset, void* buffer, size_t size, size_t* done);
// One positioned read: a regular file answers fewer bytes than asked only
// at its end, so *done below size tells where the file ends without a seek.
bool ReadFileAtOnce(HANDLE file, uint64_t offset, void* buffer, size_t size, size_t* done);
bool WriteFileAt(HANDLE file, uint64_t offset, const void* buffer, size_t size, size_t* done);

// Gathered writes, for a file that only this handle changes while it is
// open: the handle's positioned writes stay in memory, up to limit bytes,
// and go to the file in runs of adjacent bytes, each with one write. Its
// positioned reads, FileSize and SeekFile from the end see them. They are
// written when the limit would be passed (a write that finds them
// unwritable fails and is not made), by FlushGathered and FlushFile, before
// any other call that changes or reads the file through the handle (at the
// file position, its size, its information, a view), when the file is
// opened, measured or copied by name, and by CloseFile, which returns
// false when they could not be written (the handle is closed all the same).
// A write of limit bytes or more goes to the file at once. False for a
// handle without write access or a limit of 0 (kSysInvalidParameter).
bool GatherWrites(HANDLE file, size_t limit);
// Writes what the handle has gathered; false with the failed write's error
// (kSysDiskFull, ...), the unwritten bytes staying gathered.
bool FlushGathered(HANDLE file);

// Moves the file position; *position (may be null) receives the new one.
// Positions below 0 fail with kSysInvalidParameter; past the end is allowed.
bool SeekFile(HANDLE file, int64_t distance, int origin, int64_t* position);
// Current file position, or -1.
int64_t FilePosition(HANDLE file);
// File size in bytes, or -1 for a bad handle.
int64_t FileSize(HANDLE file);
// Cuts or extends the file at the file position (extension reads as zeros).
bool SetEndOfFile(HANDLE file);
// Cuts or extends the file to size bytes; the position does not move.
bool SetFileSize(HANDLE file, uint64_t size);
// Writes the file's data and size to the disk.
bool FlushFile(HANDLE file);
bool FileInfoOf(HANDLE file, FileInfo* info);
// Sets the access and modification times of an open file (nanoseconds
// since 1970 UTC).
bool SetFileWriteTime(HANDLE file, int64_t writeTimeNs);
// Lets only the file's owner read and write it (mode 0600).
bool SetFileOwnerOnly(HANDLE file);
// The native name the handle was opened with ("" for a bad handle).
std::string HandlePath(HANDLE file);

// Byte-range locks, shared with every other handle of any process that uses
// this library. LockFile takes an exclusive lock and fails at once
// (kSysLockViolation) when another handle holds any part of the range.
// LockFileEx takes a shared lock unless kLockExclusive is given, and waits
// unless kLockFailImmediately is given. A length of 0 locks nothing and
// succeeds. Ranges end before the last 256 bytes of the 63-bit offset space,
// which the share-mode emulation keeps for itself (an offset there gives
// kSysInvalidParameter; a range reaching into it is cut). Locks are
// advisory: reads and writes are not checked against them. A file that the
// system lets us open only for reading holds shared locks in place of
// exclusive ones.
bool LockFile(HANDLE file, uint64_t offset, uint64_t length);
bool LockFileEx(HANDLE file, uint64_t offset, uint64_t length, uint32_t flags);
bool UnlockFile(HANDLE file, uint64_t offset, uint64_t length);

// Owner of a handle: closes it when destroyed.
class FileHandle {
 public:
  FileHandle() = default;
  explicit FileHandle(HANDLE file) : file_(file) {}
  ~FileHandle() { Close(); }
  FileHandle(FileHandle&& other) noexcept : file_(other.Release()) {}
  FileHandle& operator=(FileHandle&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;

  HANDLE Get() const { return file_; }
  explicit operator bool() const { return file_ != 0; }
  HANDLE Release() { HANDLE f = file_; file_ = 0; return f; }
  void Reset(HANDLE file = 0) { Close(); file_ = file; }
  bool Close() {
    bool ok = file_ == 0 || CloseFile(file_);
    file_ = 0;
    return ok;
  }

 private:
  HANDLE file_ = 0;
};

// ---- Files by name ---------------------------------------------------------

// kAttrInvalid (kSysFileNotFound / kSysPathNotFound) for a missing name.
uint32_t GetFileAttributes(std::u16string_view name);
// Only kAttrReadOnly has an effect: it clears or restores the write bits.
bool SetFileAttributes(std::u16string_view name, uint32_t attributes);
bool FileInfoOf(std::u16string_view name, FileInfo* info);
bool FileExists(std::u16string_view name);    // an existing file, not a folder
bool FolderExists(std::u16string_view name);  // an existing folder
// Size of an existing file, or -1.
int64_t FileSizeOf(std::u16string_view name);
// True when the file could be written without changing anything first: an
// existing file that the process may write, or a missing one whose folder
// exists and takes new files. Nothing is created, changed or deleted.
bool IsWritablePlace(std::u16string_view name);
// True when both names denote one existing file (device and inode).
bool SameFile(std::u16string_view a, std::u16string_view b);
bool SameFile(HANDLE a, HANDLE b);

// Deletes a file. Refused (kSysSharingViolation) while a handle without
// kShareDelete holds it open, and (kSysAccessDenied) for a read-only file or
// a folder.
bool DeleteFile(std::u16string_view name);
// Renames a file or folder. Without kMoveReplaceExisting an existing target
// gives kSysAlreadyExists. Across file systems a file is copied, flushed and
// the source deleted when kMoveCopyAllowed is given (else kSysNotSameDevice).
// Refused like DeleteFile while the source or the target is held open.
bool MoveFile(std::u16string_view from, std::u16string_view to, uint32_t flags);
// Copies a file with its permission bits and modification time. With
// failIfExists an existing target gives kSysFileExists. A target that is the
// source itself gives kSysSharingViolation and is left untouched.
bool CopyFile(std::u16string_view from, std::u16string_view to, bool failIfExists);

// Creates one folder: kSysAlreadyExists when it exists, kSysPathNotFound
// when its parent is missing.
bool CreateFolder(std::u16string_view name);
// The same for a folder only its owner may enter, list and change (0700).
bool CreatePrivateFolder(std::u16string_view name);
// Creates a folder with all missing parents; true when it exists afterwards.
bool CreateFolders(std::u16string_view name);
// Removes an empty folder (kSysDirNotEmpty otherwise).
bool RemoveFolder(std::u16string_view name);

// Creates a new empty file with a unique name (mkstemp) in the folder
// (the temporary folder when empty): prefix + six random characters +
// suffix. Returns the handle (read and write, shared for reading and
// writing) and stores the name; 0 on failure.
HANDLE CreateTempFile(std::u16string_view folder, std::u16string_view prefix,
                      std::u16string_view suffix, std::u16string* name);
// The same, closing the file at once: the empty file is left for the
// caller. Returns the name, or an empty string.
std::u16string CreateTempFileName(std::u16string_view folder, std::u16string_view prefix,
                                  std::u16string_view suffix);

// Reads a whole file into bytes. Fails (kSysNotEnoughMemory) for a file
// larger than limit bytes.
bool ReadWholeFile(std::u16string_view name, std::string* bytes, uint64_t limit = UINT64_MAX);

// ---- Whole-file rewrite ------------------------------------------------------

// Rewrites a file through a temporary file in the same folder: the new
// contents go to the temporary file, which is flushed and renamed over the
// file when Commit is called. Until then, and when anything fails, the old
// file is untouched; the destructor removes an uncommitted temporary file.
// A new file gets the permission bits that a created file would have; an
// existing one keeps its own. A symbolic link is followed: the file it
// points to is replaced.
class FileRewrite {
 public:
  FileRewrite() = default;
  ~FileRewrite();
  FileRewrite(const FileRewrite&) = delete;
  FileRewrite& operator=(const FileRewrite&) = delete;

  // Creates the temporary file; false on failure (nothing is changed),
  // kSysAccessDenied for a read-only file or a folder.
  bool Begin(std::u16string_view name);
  // Handle of the temporary file (read and write); 0 before Begin.
  HANDLE Handle() const { return temp_.Get(); }
  bool Write(const void* data, size_t size);
  // Flushes, closes and renames the temporary file over the file. Refused
  // (kSysSharingViolation) while the file is held open without kShareDelete.
  bool Commit();
  // Removes the temporary file; the file stays as it was.
  void Abort();

 private:
  FileHandle temp_;
  std::string target_;  // native name of the file replaced
  std::string tempName_;
  bool failed_ = false;
};

// Rewrites name with the bytes given, or with what write() puts into the
// handle it receives (write returns false to abandon the rewrite).
bool RewriteFile(std::u16string_view name, const void* data, size_t size);
bool RewriteFile(std::u16string_view name, const std::function<bool(HANDLE)>& write);

// ---- Folder listing ----------------------------------------------------------

struct FindEntry {
  std::u16string name;  // file or folder name without its folder
  uint32_t attributes = 0;
  uint64_t size = 0;
  int64_t writeTimeNs = 0;
};

// Lists the entries of a folder whose names match a mask of '*' and '?'
// (without regard to case; "*.*" and "*" match every name), sorted without
// regard to case, "." and ".." first when they match. The pattern is a
// folder, a separator and the mask ("C/x/*.rsc"). Returns a search handle
// and the first entry, or 0 when nothing matches (kSysFileNotFound) or the
// folder is missing (kSysPathNotFound).
HANDLE FindFirstFile(std::u16string_view pattern, FindEntry* entry);
// The next entry; false at the end (kSysNoMoreFiles).
bool FindNextFile(HANDLE search, FindEntry* entry);
bool FindClose(HANDLE search);
// True when name matches the mask as FindFirstFile matches it.
bool MatchesMask(std::u16string_view name, std::u16string_view mask);

}  // namespace kst

#endif
