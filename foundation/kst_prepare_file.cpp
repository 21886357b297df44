#include "foundation/kst_prepare_file.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "api/kstmap/messages.h"
#include "platform/kst_guard.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"
#include "platform/kst_time.h"

namespace {

enum : int { kErrorWrite = 60004, kErrorOpen = 60006 };

constexpr size_t kMaxName = 1023;
constexpr size_t kLongNamePrefix = 4;

// An 8-bit name in the ANSI code page as UTF-16; false when it does not fit
// the 1023 characters a name may have (a cut name would be another file).
bool WideName(const char* name, std::u16string* wide) {
  if (!name) return false;
  *wide = kst::AnsiToUtf16(name);
  return wide->size() <= kMaxName;
}

// Two names of one file: the same text, or one file on disk (device and
// inode, through "./" paths and links). Names that differ only in case are
// two files when both exist, so they are not compared as texts.
bool SameNames(const WCHAR* a, const WCHAR* b) {
  return a == b || std::u16string_view(a) == std::u16string_view(b) ||
         kst::SameFile(std::u16string_view(a), std::u16string_view(b));
}

void Report(int code, const WCHAR* name) { mapErrorMessageUn(code, name); }

// A copy whose source cannot be read must not create or truncate its target.
bool SourceReadable(const WCHAR* source) {
  kst::FileHandle probe(OpenTheFileUn(source, static_cast<int>(kst::kAccessRead),
                                      static_cast<int>(kst::kShareReadWrite), static_cast<int>(kst::kOpenExisting)));
  if (!probe) Report(kErrorOpen, source);
  return static_cast<bool>(probe);
}

}  // namespace

HANDLE OpenTheFileUn(const WCHAR* name, int access, int share, int disposition) {
  if (!name) return 0;
  // A name of 256 characters or more keeps room for the 4-character
  // long-name prefix ("\\?\") within the 1023 characters a name may have.
  std::u16string_view full(name);
  if (full.size() >= 256 && full.size() + kLongNamePrefix > kMaxName) {
    kst::SetFileLastError(kst::kSysFilenameTooLong);
    return 0;
  }
  uint32_t a = access == 0 ? kst::kAccessReadWrite : static_cast<uint32_t>(access);
  uint32_t d = disposition == 0 ? kst::kOpenAlways : static_cast<uint32_t>(disposition);
  return kst::OpenFile(full, a, static_cast<uint32_t>(share), d);
}

// ---- TPrepareFile ------------------------------------------------------------

void TPrepareFile::CloseSource() {
  if (source_) kst::CloseFile(source_);
  source_ = 0;
}

void TPrepareFile::Close() {
  CloseSource();
  delete[] buffer_;
  buffer_ = nullptr;
  bufferSize_ = 0;
  blockSize_ = 0;
  remaining_ = 0;
  position_ = 0;
}

int TPrepareFile::Prepare(char*, int) { return 1; }

int TPrepareFile::Open(const WCHAR* source, int access, int share) {
  blockLimit_ = kBlockLimit;
  CloseSource();
  position_ = 0;
  remaining_ = 0;
  sourceEmpty_ = false;
  if (!source) return 0;
  source_ = OpenTheFileUn(source, access, share, kst::kOpenExisting);
  if (!source_) {
    Report(kErrorOpen, source);
    return 0;
  }
  int64_t size = kst::FileSize(source_);
  if (size <= 0) {
    sourceEmpty_ = size == 0;
    CloseSource();
    return 0;
  }
  remaining_ = static_cast<uint64_t>(size);
  int32_t block = static_cast<int32_t>(std::min<uint64_t>(static_cast<uint64_t>(blockLimit_), remaining_));
  if (!buffer_ || bufferSize_ < block) {
    delete[] buffer_;
    bufferSize_ = 0;
    buffer_ = new (std::nothrow) char[static_cast<size_t>(block)];
    if (!buffer_) {
      Report(kst::kErrorMemory, source);
      Close();
      return 0;
    }
    bufferSize_ = block;
  }
  blockSize_ = block;
  return 1;
}

int TPrepareFile::Run(const WCHAR* source, int access, int share) {
  if (!Open(source, access, share)) return 0;
  while (remaining_ > 0) {
    int32_t length = static_cast<int32_t>(std::min<uint64_t>(static_cast<uint64_t>(blockSize_), remaining_));
    if (position_ != 0 && !kst::SeekFile(source_, static_cast<int64_t>(position_), kst::kSeekBegin, nullptr)) break;
    size_t done = 0;
    if (!kst::ReadFile(source_, buffer_, static_cast<size_t>(length), &done) || done == 0) break;
    if (!Prepare(buffer_, static_cast<int>(done))) break;
    // A file that shrank while being read ends the run at its new end, with
    // bytes still remaining: the run fails instead of skipping them.
    position_ += done;
    remaining_ -= done;
  }
  bool complete = remaining_ == 0;
  CloseSource();
  return complete ? 1 : 0;
}

int TPrepareFile::Run(const char* source, int access, int share) {
  std::u16string name;
  if (!WideName(source, &name)) return 0;
  return Run(name.c_str(), access, share);
}

// ---- TCopyFile -----------------------------------------------------------------

void TCopyFile::CloseTarget() {
  if (target_) kst::CloseFile(target_);
  target_ = 0;
}

int TCopyFile::Prepare(char* block, int length) {
  size_t done = 0;
  if (!kst::WriteFile(target_, block, static_cast<size_t>(length), &done) || done != static_cast<size_t>(length)) {
    if (targetName_) Report(kErrorWrite, targetName_);
    return 0;
  }
  return 1;
}

int TCopyFile::CopyInto(const WCHAR* source) {
  int ok = Run(source, static_cast<int>(kst::kAccessRead), static_cast<int>(kst::kShareReadWrite));
  // An empty source copies as an empty target.
  return ok || sourceEmpty_ ? 1 : 0;
}

int TCopyFile::Copy(const WCHAR* source, const WCHAR* target) {
  if (!source || !target) return 0;
  if (SameNames(source, target)) return 1;
  if (kst::CopyFile(source, target, false)) return 1;
  if (!SourceReadable(source)) return 0;
  CloseTarget();
  target_ = OpenTheFileUn(target, static_cast<int>(kst::kAccessReadWrite), static_cast<int>(kst::kShareReadWrite),
                          static_cast<int>(kst::kCreateAlways));
  if (!target_) {
    Report(kErrorOpen, target);
    return 0;
  }
  kst::SetFileSize(target_, 0);
  targetName_ = target;
  int ok = CopyInto(source);
  targetName_ = nullptr;
  CloseTarget();
  return ok;
}

int TCopyFile::Copy(const char* source, const char* target) {
  std::u16string from, to;
  if (!WideName(source, &from) || !WideName(target, &to)) return 0;
  if (SameNames(from.c_str(), to.c_str())) return 1;
  if (!SourceReadable(from.c_str())) return 0;
  CloseTarget();
  // Opened without truncating: the target is cut only once its lock is held,
  // so a copy that never gets the lock leaves another writer's file whole.
  target_ = OpenTheFileUn(to.c_str(), static_cast<int>(kst::kAccessReadWrite), static_cast<int>(kst::kShareReadWrite),
                          static_cast<int>(kst::kOpenAlways));
  if (!target_) {
    Report(kErrorOpen, to.c_str());
    return 0;
  }
  // Another process copying onto the same target holds this lock while it
  // writes; the wait for it is bounded by lockWaitMs_.
  constexpr uint64_t kLockedBytes = 65536;
  if (!LockTarget(kLockedBytes)) {
    CloseTarget();
    Report(kErrorOpen, to.c_str());
    return 0;
  }
  int ok = 0;
  if (kst::SetFileSize(target_, 0)) ok = CopyInto(from.c_str());
  kst::UnlockFile(target_, 0, kLockedBytes);
  CloseTarget();
  return ok;
}

bool TCopyFile::LockTarget(uint64_t bytes) {
  constexpr uint32_t kPollMs = 50;
  const uint32_t start = kst::GetTickCount();
  for (;;) {
    if (kst::LockFile(target_, 0, bytes)) return true;
    if (kst::FileLastError() != kst::kSysLockViolation) return false;
    if (kst::GetTickCount() - start >= lockWaitMs_) return false;
    kst::Sleep(kPollMs);
  }
}

// ---- TPrepareFileHeader ------------------------------------------------------------

int TPrepareFileHeader::InsertAndRun(const char* source, const char* target, char* header, int length) {
  std::u16string from, to;
  if (!WideName(source, &from) || !WideName(target, &to)) return 0;
  bool same = source == target || SameNames(from.c_str(), to.c_str());
  if (!SourceReadable(from.c_str())) return 0;
  std::u16string output = to;
  if (same) {
    // The same folder and name with the extension ".tmp"; a file that
    // already has that extension gets a unique temporary name instead.
    size_t folder = kst::FolderOf(to).size();
    size_t dot = to.find_last_of(u'.');
    output = (dot == std::u16string::npos || dot < folder ? to : to.substr(0, dot)) + u".tmp";
    if (kst::SameNameNoCase(output, to))
      output = kst::CreateTempFileName(kst::FolderOf(to), kst::NameOf(to), u".tmp");
    if (output.empty()) {
      Report(kErrorOpen, to.c_str());
      return 0;
    }
  }
  CloseTarget();
  target_ = OpenTheFileUn(output.c_str(), static_cast<int>(kst::kAccessReadWrite), 0,
                          static_cast<int>(kst::kCreateAlways));
  if (!target_) {
    Report(kErrorOpen, output.c_str());
    return 0;
  }
  if (header && length != 0) {
    size_t done = 0;
    if (length < 0 || !kst::WriteFile(target_, header, static_cast<size_t>(length), &done) ||
        done != static_cast<size_t>(length)) {
      Report(kErrorWrite, output.c_str());
      CloseTarget();
      return 0;
    }
  }
  int ok = Run(from.c_str(), static_cast<int>(kst::kAccessReadWrite), static_cast<int>(kst::kShareReadWrite));
  ok = ok || sourceEmpty_;
  if (ok && !kst::FlushFile(target_)) ok = 0;
  CloseTarget();
  if (!ok) return 0;
  if (same) {
    // The finished file replaces the original in one rename; the original
    // stays until then.
    if (!kst::MoveFile(output, to, kst::kMoveReplaceExisting | kst::kMoveCopyAllowed | kst::kMoveWriteThrough))
      return 0;
  }
  return 1;
}

// ---- TCompareFile ------------------------------------------------------------------

TCompareFile::~TCompareFile() {
  if (second_) kst::CloseFile(second_);
  second_ = 0;
  delete[] secondBuffer_;
  secondBuffer_ = nullptr;
}

int TCompareFile::Prepare(char* block, int length) {
  size_t done = 0;
  if (!kst::ReadFileAt(second_, position_, secondBuffer_, static_cast<size_t>(length), &done) ||
      done != static_cast<size_t>(length))
    return 0;
  return std::memcmp(block, secondBuffer_, static_cast<size_t>(length)) == 0 ? 1 : 0;
}

int TCompareFile::Compare(const WCHAR* first, const WCHAR* second) {
  if (!first || !second) return 0;
  int64_t a = kst::FileSizeOf(first), b = kst::FileSizeOf(second);
  if (std::max<int64_t>(a, 0) != std::max<int64_t>(b, 0)) return 0;
  if (second_) kst::CloseFile(second_);
  second_ = OpenTheFileUn(second, static_cast<int>(kst::kAccessRead), static_cast<int>(kst::kShareReadWrite),
                          static_cast<int>(kst::kOpenExisting));
  if (!second_) return 0;
  if (!secondBuffer_) secondBuffer_ = new (std::nothrow) char[kBlockLimit];
  int ok = 0;
  if (secondBuffer_) {
    ok = Run(first, static_cast<int>(kst::kAccessRead), static_cast<int>(kst::kShareReadWrite));
    // Two empty files hold the same bytes.
    if (!ok && sourceEmpty_ && kst::FileSize(second_) == 0) ok = 1;
  }
  kst::CloseFile(second_);
  second_ = 0;
  return ok;
}

int CompareFiles(const WCHAR* first, const WCHAR* second) {
  if (!first || !second) return 0;
  if (first == second) return 1;
  if (kst::SameNameNoCase(first, second)) return 1;
  kst::FileHandle a(OpenTheFileUn(first, static_cast<int>(kst::kAccessRead), static_cast<int>(kst::kShareReadWrite),
                                  static_cast<int>(kst::kOpenExisting)));
  if (!a) return 0;
  kst::FileHandle b(OpenTheFileUn(second, static_cast<int>(kst::kAccessRead), static_cast<int>(kst::kShareReadWrite),
                                  static_cast<int>(kst::kOpenExisting)));
  if (!b) return 0;
  int64_t size = kst::FileSize(a.Get());
  if (size != kst::FileSize(b.Get())) return 0;
  char ba[32], bb[32];
  size_t na = 0, nb = 0;
  size_t want = static_cast<size_t>(std::min<int64_t>(size, 32));
  if (!kst::ReadFileAt(a.Get(), 0, ba, want, &na) || !kst::ReadFileAt(b.Get(), 0, bb, want, &nb)) return 0;
  return na == nb && std::memcmp(ba, bb, na) == 0 ? 1 : 0;
}
