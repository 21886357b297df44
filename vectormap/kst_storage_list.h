// The process-wide list of open map storages: one TMapStorage per passport
// file, shared by every map that shows it and reference counted, with the
// optional common read buffer of the storages' metric caches.
#ifndef KST_VECTORMAP_STORAGE_LIST_H
#define KST_VECTORMAP_STORAGE_LIST_H

#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/kst_sync.h"
#include "vectormap/kst_mapstorage.h"

namespace kst {

struct MAPITEM {
  int32_t Count;  // references
  int32_t Reserve;
  TMapStorage* Storage;
};
static_assert(sizeof(MAPITEM) == 16);

inline constexpr int kCommonBufferSize = 0x900000;
inline constexpr int kCommonBufferAlloc = 0x901000;

class KST_EXPORT TStorageList {
 public:
  TStorageList();
  ~TStorageList();
  TStorageList(const TStorageList&) = delete;
  TStorageList& operator=(const TStorageList&) = delete;

  // The open storage of that passport (names compared without regard to
  // case) with its count raised, or a newly opened one. Null with the
  // storage's error code in *error (may be null) when it cannot be opened.
  TMapStorage* Open(const char16_t* name, uint32_t mode, int* closedBadly, const char16_t* password,
                    int passwordLength, int* error, HMAP document);
  // Lowers the count; the last close closes and destroys the storage.
  void Close(int index);
  void Close(TMapStorage* storage);
  int ItemByName(const char16_t* name);
  int ItemByStorage(const TMapStorage* storage);
  int Append(const MAPITEM& item);
  int GetReferCount(const TMapStorage* storage);
  // The server map handle of the first other storage using the classifier
  // index whose handle differs from handle; 0 when none.
  intptr_t GetAliasForRsc(int rscIndex, intptr_t handle);
  void InitCommonBuffer();
  int IsCommonBuffer() const { return buffer_ != nullptr; }
  int CommonBufferSize() const { return bufferSize_; }
  int GetCommonBufferSize() const { return bufferSize_; }
  // Entries, free ones included.
  int Total() const;
  // 1 when an open storage uses the server link.
  int MapOnServer(HANDLE link);
  // The list's own lock, for a caller that must take it before a lock of
  // its own which an opening storage takes under it (the server links).
  CriticalSection& ListLock() { return lock_; }
  CriticalSection& CommonReadLock() { return readLock_; }
  CriticalSection& TempMapLock() { return tempLock_; }
  uint32_t StartTicks() const { return ticks_; }

  // ---- Storages of new maps ----
  // A new storage whose passport CreatePasp prepares with these arguments,
  // entered with count 1. Null when a map of that name is open (60011
  // reported) or the passport cannot be prepared (the storage's error in
  // *error, which may be null).
  TMapStorage* Create(const char16_t* name, const TMapRegister* reg, const char* rscName, int rscState,
                      int scaleTable, const DATUMPARAM* datum, const ELLIPSOIDPARAM* ellipsoid,
                      const char16_t* password, int passwordLength, TMapStorage* source, int* error,
                      bool formByName = true);
  // The identifier counter before it is raised by one; it starts at the
  // ticks taken when the list was built.
  uint32_t GetIdent();

 private:
  MAPITEM* Entry(int index);
  void CloseEntry(int index);

  std::vector<MAPITEM> items_;
  // items_.size(), read without the lock: a sheet asks for it while it holds
  // its own lock, and closing a storage takes sheet locks under the list's.
  std::atomic<int> total_{0};
  char* buffer_ = nullptr;
  int bufferUsers_ = 0;
  int bufferSize_ = 0;
  char bufferState_[256] = {};
  mutable CriticalSection lock_;
  CriticalSection readLock_;
  CriticalSection tempLock_;
  uint32_t ticks_ = 0;
  // ---- Storages of new maps ----
  uint32_t ident_ = 0;
  bool identStarted_ = false;
};

TStorageList& StorageList();
int GetTotalMapCount();
int GetMapOnServer(HANDLE link);
int IsCommonDataBuffer();
void InitCommonDataBuffer();
int GetCommonDataBufferSize();

}  // namespace kst

#endif
