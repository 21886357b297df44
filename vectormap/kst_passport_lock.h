// The byte-range lock of a local passport's first four bytes, held while
// its head is rewritten, so that writers of several processes take turns.
#ifndef KST_VECTORMAP_PASSPORT_LOCK_H
#define KST_VECTORMAP_PASSPORT_LOCK_H

#include "kstdefs.h"
#include "platform/kst_file.h"
#include "platform/kst_time.h"

namespace kst {

// Holds the lock while a save or a change-counter update rewrites the head;
// tried as the sheet files' locks are, 700 times 10 ms apart. The rewrite
// goes on without the lock when it cannot be had.
class PassportLock {
 public:
  explicit PassportLock(HANDLE file) {
    for (int i = 0; file && i < 700; ++i) {
      if (LockFileEx(file, 0, 4, kLockExclusive | kLockFailImmediately)) {
        file_ = file;
        return;
      }
      Sleep(10);
    }
  }
  ~PassportLock() {
    if (file_) UnlockFile(file_, 0, 4);
  }
  PassportLock(const PassportLock&) = delete;
  PassportLock& operator=(const PassportLock&) = delete;

 private:
  HANDLE file_ = 0;
};

}  // namespace kst

#endif
