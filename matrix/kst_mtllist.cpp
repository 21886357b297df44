// The shared lists of open layer and point matrices.
#include "matrix/kst_mtllist.h"

#include <new>
#include <string_view>

#include "foundation/kst_messages.h"
#include "platform/kst_text.h"

namespace kst {

// The caller must hold lock_. The result is the index plus one, so 0 can mean not found.
template <class Matrix>
int TMatrixList<Matrix>::FindLocked(const char16_t* name) {
  const std::u16string_view wanted(name);
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].Item && EqualNoCase(std::u16string_view(items_[i].Item->Name()), wanted)) return int(i + 1);
  return 0;
}

template <class Matrix>
int TMatrixList<Matrix>::ItemByName(const char16_t* name) {
  if (!name) return 0;
  CriticalLock hold(lock_);
  return FindLocked(name);
}

template <class Matrix>
int TMatrixList<Matrix>::Append(const MATRIXITEM<Matrix>& item) {
  CriticalLock hold(lock_);
  // Entries are never shifted, so numbers in use stay valid: with entry 2 of 3 freed, the next
  // matrix becomes number 2.
  for (size_t i = 0; i < items_.size(); ++i)
    if (!items_[i].Item) {
      items_[i] = item;
      return int(i + 1);
    }
  items_.push_back(item);
  return int(items_.size());
}

template <class Matrix>
int TMatrixList<Matrix>::Open(const char16_t* name, uint32_t mode, int) {
  if (!name || !name[0]) return 0;
  {
    CriticalLock hold(lock_);
    if (const int found = FindLocked(name)) {
      ++items_[size_t(found - 1)].Count;
      return found;
    }
  }
  // The matrix is listed only after its file has opened, so other threads never find a half-opened
  // one.
  Matrix* matrix = new (std::nothrow) Matrix;
  if (!matrix) {
    ReportError(0, kMtlErrorMemory, name, nullptr);
    return 0;
  }
  if (!matrix->Open(name, mode)) {
    delete matrix;
    return 0;
  }
  // Another thread may have listed the name meanwhile: its entry is
  // shared and this matrix dropped, so one name has one entry.
  CriticalLock hold(lock_);
  if (const int found = FindLocked(name)) {
    ++items_[size_t(found - 1)].Count;
    delete matrix;
    return found;
  }
  // Append takes lock_ again on this thread, so the lock must allow re-entry; holding it since the
  // search keeps the name from being listed twice.
  return Append(MATRIXITEM<Matrix>{1, matrix});
}

template <class Matrix>
void TMatrixList<Matrix>::Close(int number) {
  Matrix* gone = nullptr;
  {
    CriticalLock hold(lock_);
    if (!InList(number) || !items_[size_t(number - 1)].Item) return;
    MATRIXITEM<Matrix>& item = items_[size_t(number - 1)];
    // A count of 2 drops to 1 and returns; a count of 1 drops to 0 and goes on to free the entry.
    if (item.Count-- > 1) return;
    gone = item.Item;
    item = MATRIXITEM<Matrix>{0, nullptr};
  }
  // The entry is already empty, so the list can no longer hand out this matrix while it closes
  // outside the lock.
  gone->Close();
  delete gone;
}

// The pointer adds no reference: it stays valid only while the caller's own Open is not yet
// matched by Close.
template <class Matrix>
Matrix* TMatrixList<Matrix>::Item(int number) {
  CriticalLock hold(lock_);
  return InList(number) ? items_[size_t(number - 1)].Item : nullptr;
}

template <class Matrix>
int TMatrixList<Matrix>::ReferenceCount(int number) {
  CriticalLock hold(lock_);
  return InList(number) && items_[size_t(number - 1)].Item ? items_[size_t(number - 1)].Count : 0;
}

template <class Matrix>
int TMatrixList<Matrix>::Count() {
  CriticalLock hold(lock_);
  return int(items_.size());
}

// The member bodies are in this source file, so these instantiations supply the code that other
// files link to.
template class TMatrixList<TMtl>;
template class TMatrixList<TMtd>;

TMtlList& MtlList() {
  static TMtlList list;
  return list;
}

TMtdList& MtdList() {
  static TMtdList list;
  return list;
}

}  // namespace kst
