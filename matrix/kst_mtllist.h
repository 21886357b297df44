// The process-wide lists of open layer matrices (TMtlList) and point
// matrices (TMtdList) that documents share by name (compared without case)
// with a reference count. Entries are numbered from 1 and keep their number
// while they live; a freed entry is reused by the next file opened. Each
// list has one critical section; the matrix itself is opened outside it.
#ifndef KST_MATRIX_MTLLIST_H
#define KST_MATRIX_MTLLIST_H

#include <cstdint>
#include <vector>

#include "matrix/kst_mtd.h"
#include "matrix/kst_mtl.h"
#include "platform/kst_sync.h"

namespace kst {

template <class Matrix>
struct MATRIXITEM {
  int32_t Count;
  Matrix* Item;
};
using MTLITEM = MATRIXITEM<TMtl>;
using MTDITEM = MATRIXITEM<TMtd>;
static_assert(sizeof(MTLITEM) == 16);

template <class Matrix>
class KST_EXPORT TMatrixList {
 public:
  TMatrixList() { items_.reserve(256); }
  // Matrices still listed when the list goes are not closed (the library
  // is being unloaded).
  ~TMatrixList() = default;
  TMatrixList(const TMatrixList&) = delete;
  TMatrixList& operator=(const TMatrixList&) = delete;

  // The entry of the matrix open under that name (without case), its count
  // raised; else a new matrix opened with mode. 0 when it cannot be opened
  // (nothing listed; 60001 reported for lack of memory).
  int Open(const char16_t* name, uint32_t mode, int unused = 0);
  // Releases one reference; the last closes and deletes the matrix and
  // frees the entry. Numbers without a matrix are ignored.
  void Close(int number);
  // The entry whose matrix has that name (without case), 0 when none or
  // for null.
  int ItemByName(const char16_t* name);
  // Into the first free entry, else at the end: its number.
  int Append(const MATRIXITEM<Matrix>& item);
  // The entry's matrix, null for numbers without one.
  Matrix* Item(int number);
  int ReferenceCount(int number);
  // Entries, free ones included.
  int Count();

 private:
  int FindLocked(const char16_t* name);
  bool InList(int number) const { return number >= 1 && size_t(number) <= items_.size(); }
  CriticalSection lock_;
  std::vector<MATRIXITEM<Matrix>> items_;
};

using TMtlList = TMatrixList<TMtl>;
using TMtdList = TMatrixList<TMtd>;

// The two lists of the process.
TMtlList& MtlList();
TMtdList& MtdList();

}  // namespace kst

#endif
