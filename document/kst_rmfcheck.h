// The check that a height matrix joins matrices of its own kind
// (cntCheckMtrTypeRmf): the coordinate-system check itself is a member of
// the document core (TMapControl::CheckMapTypeRmf).
#ifndef KST_DOCUMENT_RMFCHECK_H
#define KST_DOCUMENT_RMFCHECK_H

#include "raster/kst_rmfchain.h"

namespace kst {

// 1 add, 0 do not add. A null item 0; kind 0 or -1 (no matrix shown yet) 1;
// an item without file 0; the file's MtrType (0 counted as 1) equal to kind
// 1; otherwise, while messages are enabled, the user is asked (OK and
// Cancel: Cancel 0), else 1.
int CheckMtrTypeRmf(RMFCHAIN* item, int kind);

}  // namespace kst

#endif
