// The services the matrix subsystem gives the folders below it: the height
// and quality matrices of the shared list of open container files
// (MatrixFileAccess of raster/kst_rmflist.h: creating, opening, closing and
// interpolating TMtr objects for TRmfList::Open of kinds 1 and 2 and for the
// geoid height functions).
#ifndef KST_MATRIX_MATRIX_INSTALL_H
#define KST_MATRIX_MATRIX_INSTALL_H

#include "kstdefs.h"

namespace kst {

// Installs every table above; called once at start-up, in layer order.
KST_EXPORT void InstallMatrixServices();

}  // namespace kst

#endif
