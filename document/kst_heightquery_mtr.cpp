// The coordinate system of a document's height matrix, read and written
// through its container.
#include "document/kst_kestrum.h"
#include "matrix/kst_mtr.h"

namespace kst {

// Reads and writes the coordinate system of height matrix n by going from its chain entry to the
// TRmf behind it. A missing entry or a missing TRmf gives 0 in both directions, before any output
// is filled or anything is saved.
int TMapControl::GetMtrProjectionDataEx(int n, MAPREGISTEREX* reg, DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid,
                                        int* kind, LOCALTRANSFORM* local) {
  RMFCHAIN* item = GetMtrChain(n);
  TRmf* rmf = item ? item->GetRmf() : nullptr;
  return rmf ? rmf->GetRegister(reg, datum, ellipsoid, kind, local) : 0;
}

int TMapControl::SetMtrProjectionDataEx(int n, const MAPREGISTEREX* reg, const DATUMPARAM* datum,
                                        const ELLIPSOIDPARAM* ellipsoid, int kind, const LOCALTRANSFORM* local) {
  RMFCHAIN* item = GetMtrChain(n);
  TRmf* rmf = item ? item->GetRmf() : nullptr;
  if (!rmf) return 0;
  const int result = rmf->SetRegister(reg, datum, ellipsoid, kind, local);
  if (result) rmf->Save(0);
  // This runs after a refused write too, while Save runs just after an accepted one; the answer
  // stays that of SetRegister.
  SetRegion(paintControl);
  return result;
}

}  // namespace kst
