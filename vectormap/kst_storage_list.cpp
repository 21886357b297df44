/*
 * Keeps one shared storage for each open passport and hands it to every caller that opens the same
 * name. Open either raises the count of an existing entry or builds a storage and enters it
 * through Append; Close lowers the count and destroys the storage at zero. Entry numbers start at
 * 1, with 0 for "not found", and a freed slot stays in place for reuse. Public calls take lock_
 * and call one another while holding it, so the lock must be re-entrant. The free functions at the
 * end work on the single list from StorageList.
 */
#include "vectormap/kst_storage_list.h"

#include <memory>

#include "platform/kst_file.h"
#include "platform/kst_time.h"

namespace kst {

TStorageList::TStorageList() : ticks_(GetTickCount()) {}

TStorageList::~TStorageList() {
  for (MAPITEM& item : items_) {
    delete item.Storage;
    item.Storage = nullptr;
  }
  delete[] buffer_;
}

// Turns a number from 1 up into an element, and gives null for 0, so a failed lookup can be passed
// straight in. The pointer goes stale when Append grows the vector, so use it only under lock_.
MAPITEM* TStorageList::Entry(int index) {
  if (index < 1 || static_cast<size_t>(index) > items_.size()) return nullptr;
  return &items_[static_cast<size_t>(index) - 1];
}

int TStorageList::ItemByName(const char16_t* name) {
  if (!name || !*name) return 0;
  CriticalLock hold(lock_);
  std::u16string_view wanted(name);
  for (size_t i = 0; i < items_.size(); ++i) {
    TMapStorage* s = items_[i].Storage;
    // Freed slots keep their place with a null Storage, so every walk over the list has to skip
    // them.
    if (!s) continue;
    std::u16string_view have(s->GetFileName());
    if (have.size() == wanted.size() && SameNameNoCase(have, wanted)) return static_cast<int>(i + 1);
  }
  return 0;
}

int TStorageList::ItemByStorage(const TMapStorage* storage) {
  if (!storage) return 0;
  CriticalLock hold(lock_);
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].Storage == storage) return static_cast<int>(i + 1);
  return 0;
}

// Fills the first free slot before growing, which keeps the numbers of the other entries
// unchanged. With three entries and the second free it returns 2 and the total stays 3.
int TStorageList::Append(const MAPITEM& item) {
  CriticalLock hold(lock_);
  for (size_t i = 0; i < items_.size(); ++i)
    if (!items_[i].Storage) {
      items_[i] = item;
      return static_cast<int>(i + 1);
    }
  items_.push_back(item);
  total_.store(static_cast<int>(items_.size()), std::memory_order_relaxed);
  return static_cast<int>(items_.size());
}

TMapStorage* TStorageList::Open(const char16_t* name, uint32_t mode, int* closedBadly, const char16_t* password,
                                int passwordLength, int* error, HMAP document) {
  CriticalLock hold(lock_);
  // An entry found here is returned as it was opened: mode, password and document are not applied,
  // and *closedBadly and *error are not written.
  if (int index = ItemByName(name)) {
    MAPITEM* item = Entry(index);
    ++item->Count;
    return item->Storage;
  }
  auto storage = std::make_unique<TMapStorage>();
  if (!storage->OpenPasp(name, mode, closedBadly, buffer_, bufferSize_, buffer_ ? bufferState_ : nullptr, password,
                         passwordLength, document)) {
    if (error) *error = storage->GetLastError();
    return nullptr;
  }
  // Counts this storage as a user of the common buffer it was just given; the count is taken back
  // if the entry fails.
  if (buffer_) ++bufferUsers_;
  MAPITEM item{1, 0, storage.get()};
  if (!Append(item)) {
    if (buffer_) --bufferUsers_;
    return nullptr;
  }
  return storage.release();
}

void TStorageList::CloseEntry(int index) {
  MAPITEM* item = Entry(index);
  if (!item || !item->Storage) return;
  // Other holders remain, so the storage stays open. Each successful Open or Create therefore
  // needs its own Close.
  if (--item->Count > 0) return;
  TMapStorage* storage = item->Storage;
  if (buffer_ && storage->GetCommonBuffer() == buffer_ && --bufferUsers_ <= 0) {
    delete[] buffer_;
    buffer_ = nullptr;
    bufferSize_ = 0;
    bufferUsers_ = 0;
  }
  storage->ClosePasp();
  delete storage;
  item->Storage = nullptr;
  item->Count = 0;
}

void TStorageList::Close(int index) {
  CriticalLock hold(lock_);
  CloseEntry(index);
}

void TStorageList::Close(TMapStorage* storage) {
  CriticalLock hold(lock_);
  // An unknown or null storage gives number 0, which CloseEntry ignores.
  CloseEntry(ItemByStorage(storage));
}

int TStorageList::GetReferCount(const TMapStorage* storage) {
  CriticalLock hold(lock_);
  MAPITEM* item = Entry(ItemByStorage(storage));
  return item ? item->Count : 0;
}

intptr_t TStorageList::GetAliasForRsc(int rscIndex, intptr_t handle) {
  if (rscIndex == 0) return 0;
  CriticalLock hold(lock_);
  for (const MAPITEM& item : items_)
    if (item.Storage && item.Storage->GetRscIdent() == rscIndex && item.Storage->GetAliasHandle() != handle)
      return item.Storage->GetAliasHandle();
  return 0;
}

void TStorageList::InitCommonBuffer() {
  CriticalLock hold(lock_);
  if (buffer_) return;
  // The allocation is 0x1000 bytes larger than the size reported to users. A failed allocation
  // leaves buffer_ null, and Open then passes no common buffer.
  buffer_ = new (std::nothrow) char[kCommonBufferAlloc];
  if (!buffer_) return;
  bufferSize_ = kCommonBufferSize;
  std::fill(bufferState_, bufferState_ + sizeof bufferState_, 0);
  bufferUsers_ = 0;
}

int TStorageList::Total() const { return total_.load(std::memory_order_relaxed); }

int TStorageList::MapOnServer(HANDLE link) {
  if (!link) return 0;
  CriticalLock hold(lock_);
  for (const MAPITEM& item : items_)
    if (item.Storage && item.Storage->GetServerHandle() == link) return 1;
  return 0;
}

TStorageList& StorageList() {
  // Built on the first call, which is also when the tick value behind GetIdent is taken.
  static TStorageList list;
  return list;
}

int GetTotalMapCount() { return StorageList().Total(); }
int GetMapOnServer(HANDLE link) { return StorageList().MapOnServer(link); }
int IsCommonDataBuffer() { return StorageList().IsCommonBuffer(); }
void InitCommonDataBuffer() { StorageList().InitCommonBuffer(); }
int GetCommonDataBufferSize() { return StorageList().CommonBufferSize(); }

}  // namespace kst
