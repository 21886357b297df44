/*
 * Keeps three process-wide tables of function pointers behind one mutex. Installing swaps a table
 * whole and hands back the previous one, which lets a caller restore it. Readers get a copy taken
 * under the lock, so a later install does not change the table they hold.
 */
#include "objects/kst_objwrite.h"

#include <mutex>

namespace kst {
namespace {

std::mutex gLock;
ObjectWriteAccess gWrite;
ObjectCutAccess gCut;
FormulaAccess gFormula;

template <class T>
T Swap(T& slot, const T& value) {
  std::lock_guard<std::mutex> lock(gLock);
  T previous = slot;
  slot = value;
  return previous;
}

template <class T>
T Read(const T& slot) {
  std::lock_guard<std::mutex> lock(gLock);
  return slot;
}

}  // namespace

ObjectWriteAccess InstallObjectWriteAccess(const ObjectWriteAccess& access) { return Swap(gWrite, access); }
ObjectCutAccess InstallObjectCutAccess(const ObjectCutAccess& access) { return Swap(gCut, access); }
FormulaAccess InstallFormulaAccess(const FormulaAccess& access) { return Swap(gFormula, access); }
ObjectWriteAccess CurrentObjectWriteAccess() { return Read(gWrite); }
ObjectCutAccess CurrentObjectCutAccess() { return Read(gCut); }
FormulaAccess CurrentFormulaAccess() { return Read(gFormula); }

}  // namespace kst
