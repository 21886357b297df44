// Storages of new maps in the process-wide storage list.
#include <memory>
#include <new>

#include "foundation/kst_messages.h"
#include "vectormap/kst_storage_list.h"

namespace kst {

TMapStorage* TStorageList::Create(const char16_t* name, const TMapRegister* reg, const char* rscName, int rscState,
                                  int scaleTable, const DATUMPARAM* datum, const ELLIPSOIDPARAM* ellipsoid,
                                  const char16_t* password, int passwordLength, TMapStorage* source, int* error,
                                  bool formByName) {
  if (error) *error = 0;
  // An empty name returns null with *error already cleared to 0, so a caller must test the pointer
  // and not only the code.
  if (!name || !*name) return nullptr;
  // Held until the new entry is in the list, so no second caller can open or create the same name
  // in between. ItemByName and Append take lock_ again, which requires a re-entrant lock.
  CriticalLock hold(lock_);
  // A map that is open cannot be made anew.
  if (ItemByName(name)) {
    if (error) *error = 60011;
    ReportError(0, 60011, name, nullptr);
    return nullptr;
  }
  std::unique_ptr<TMapStorage> storage(new (std::nothrow) TMapStorage());
  if (!storage) {
    if (error) *error = 60001;
    ReportError(0, 60001, name, nullptr);
    return nullptr;
  }
  if (!storage->CreatePasp(name, reg, rscName, rscState, scaleTable, datum, ellipsoid, password, passwordLength,
                           source, formByName)) {
    // A storage that failed without leaving a code is reported as 60011, so a null result here
    // comes with a nonzero *error.
    if (error) *error = storage->GetLastError() ? storage->GetLastError() : 60011;
    return nullptr;
  }
  // The list keeps a bare pointer, so ownership passes to it only with the release below; until
  // then the unique_ptr destroys the storage on a failed entry.
  if (!Append(MAPITEM{1, 0, storage.get()})) return nullptr;
  return storage.release();
}

uint32_t TStorageList::GetIdent() {
  CriticalLock hold(tempLock_);
  // With ticks_ at 5000 the first call returns 5000 and the next 5001; the unsigned counter wraps
  // to 0 after its highest value.
  if (!identStarted_) ident_ = ticks_, identStarted_ = true;
  return ident_++;
}

}  // namespace kst
