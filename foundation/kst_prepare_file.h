// The one file-opening routine of the library and the block processors over
// one reading loop: a file is read in blocks of at most 512 KB through one
// reused buffer and each block is handed to Prepare. Copying a file, writing
// a header in front of a file and comparing two files are three Prepare
// hooks. Sizes, counts and positions are 64-bit.
//
// Failures are reported through mapErrorMessageUn with the code and the file
// name (60006 open, 60004 write, 60001 memory) and give 0.
#ifndef KST_FOUNDATION_PREPARE_FILE_H
#define KST_FOUNDATION_PREPARE_FILE_H

#include <cstdint>

#include "kstdefs.h"

// Opens a file. access 0 means read and write; share 0 is exclusive;
// disposition 0 means open-always (kst::kCreateNew ... kst::kTruncateExisting
// otherwise). A name of 256 characters or more gets the long-name prefix.
// Returns the handle (close it with kst::CloseFile), or 0 for a null name, a
// prefixed name longer than 1023 characters, or a failed open.
KST_EXPORT HANDLE OpenTheFileUn(const WCHAR* name, int access, int share, int disposition);

// Reads a file block by block and does nothing with the blocks.
class KST_EXPORT TPrepareFile {
 public:
  TPrepareFile() = default;
  ~TPrepareFile() { Close(); }
  TPrepareFile(const TPrepareFile&) = delete;
  TPrepareFile& operator=(const TPrepareFile&) = delete;

  // Reads the whole source, handing every block to Prepare: 1 when every
  // block was read and prepared, else 0. An empty source gives 0.
  int Run(const WCHAR* source, int access, int share);
  // The same for an 8-bit name (ANSI code page, at most 1023 characters).
  int Run(const char* source, int access, int share);
  // Opens the source and readies the buffer: 1, or 0 (also for an empty
  // source, without a report).
  int Open(const WCHAR* source, int access, int share);
  // Closes the source, frees the buffer and clears the counts.
  void Close();

  // Handles one block of length bytes; 0 stops the run.
  virtual int Prepare(char* block, int length);

 protected:
  enum : int { kBlockLimit = 0x80000 };  // 512 KB

  HANDLE source_ = 0;
  char* buffer_ = nullptr;
  int32_t blockSize_ = 0;    // bytes a block holds (at most the limit)
  int32_t blockLimit_ = 0;
  uint64_t remaining_ = 0;   // bytes not yet read
  uint64_t position_ = 0;    // source offset of the block being prepared
  int32_t bufferSize_ = 0;   // bytes allocated for buffer_
  bool sourceEmpty_ = false; // the last Open found the source empty

  void CloseSource();
};

// Copies a file: each block is appended to the target.
class KST_EXPORT TCopyFile : public TPrepareFile {
 public:
  TCopyFile() = default;
  ~TCopyFile() { CloseTarget(); }

  // 1 on success, also when both names denote the same file on disk (nothing
  // is touched then; names that differ only in case are two files) and for
  // an empty source (the target is created empty);
  // 0 on failure. Lets the system copy the file first.
  int Copy(const WCHAR* source, const WCHAR* target);
  // The 8-bit form: copies block by block under a lock on the target's
  // first 64 KB. The target is cut and written only while the lock is held;
  // when another holder keeps it past lockWaitMs_, the copy reports 60006
  // and gives 0, leaving the target as it was.
  int Copy(const char* source, const char* target);

  int Prepare(char* block, int length) override;

 protected:
  const WCHAR* targetName_ = nullptr;  // for reports only; borrowed
  HANDLE target_ = 0;
  // How long the 8-bit copy waits for the target's lock: long enough for
  // another copy of a settings file to finish, short enough that a stuck
  // holder does not hang the caller.
  uint32_t lockWaitMs_ = 30000;

  void CloseTarget();
  // Locks the target's first bytes, retrying while another handle holds
  // them, for at most lockWaitMs_; false when the lock was not taken.
  bool LockTarget(uint64_t bytes);
  // Reads the source into the open target; the result of the run.
  int CopyInto(const WCHAR* source);
};

// Writes a header in front of a file's contents.
class KST_EXPORT TPrepareFileHeader : public TCopyFile {
 public:
  // Writes the header (length bytes; none when null or 0), then the source,
  // into the target. When source and target are one file the result goes
  // to a ".tmp" file beside it, which then replaces the file; on failure the
  // file is untouched and the ".tmp" file is left. 1 or 0.
  int InsertAndRun(const char* source, const char* target, char* header, int length);
  // Puts the header in front of the file's own contents.
  int Insert(const char* name, char* header, int length) { return InsertAndRun(name, name, header, length); }
};

// Compares two files byte for byte.
class KST_EXPORT TCompareFile : public TPrepareFile {
 public:
  TCompareFile() = default;
  ~TCompareFile();

  // 1 when both files exist with the same size and the same bytes (two
  // empty files are equal), else 0.
  int Compare(const WCHAR* first, const WCHAR* second);

  int Prepare(char* block, int length) override;

 protected:
  HANDLE second_ = 0;
  char* secondBuffer_ = nullptr;
};

// Quick test whether two names denote the same file: the same name without
// regard to case, or two files of equal size whose first bytes (up to 32)
// agree. 0 for a null name or a file that cannot be opened.
KST_EXPORT int CompareFiles(const WCHAR* first, const WCHAR* second);

#endif
