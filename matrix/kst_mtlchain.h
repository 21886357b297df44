// The operations of a document's layer and point matrix items (MTLCHAIN,
// defined with the other chain records in raster/kst_rmfchain.h): the
// item's entry in the shared list of its kind.
#ifndef KST_MATRIX_MTLCHAIN_H
#define KST_MATRIX_MTLCHAIN_H

#include "matrix/kst_mtllist.h"
#include "raster/kst_rmfchain.h"

namespace kst {

// Releases the entry the item held, then opens the file in the point list
// (point non-zero, kind 1) or the layer list (kind 0): the list number, 0
// on failure.
int MtlChainOpen(MTLCHAIN& item, const char16_t* name, uint32_t mode, int point);
// Releases the item's entry and clears its number.
void MtlChainClose(MTLCHAIN& item);
// The layer matrix of a kind-0 item, the point matrix of a kind-1 item;
// null otherwise. MtlChainMatrix gives either.
TMtl* MtlChainGetMtl(const MTLCHAIN& item);
TMtd* MtlChainGetMtd(const MTLCHAIN& item);
TMtl* MtlChainMatrix(const MTLCHAIN& item);
// View 0 hides at transparency 0; 1 shows at 100; 2, 3, 4 at 80, 62, 37;
// any other v at 120 - 20v clamped to 0..100. The view given.
int MtlChainSetView(MTLCHAIN& item, int view);
// 0 hidden, 1 opaque (or any transparency outside 1..99), 2 for 76..99, 3
// for 51..75, 4 for 26..50, 5 for 1..25.
int MtlChainCheckView(const MTLCHAIN& item);

}  // namespace kst

#endif
