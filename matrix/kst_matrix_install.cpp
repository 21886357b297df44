// The matrix subsystem's services for the folders below it.
#include "matrix/kst_matrix_install.h"

#include <new>

#include "matrix/kst_mtr.h"
#include "raster/kst_rmflist.h"

namespace kst {

namespace {

TRmf* CreateMatrix() { return new (std::nothrow) TMtr(); }

int OpenMatrix(TRmf* matrix, const char16_t* name, uint32_t mode) {
  return static_cast<TMtr*>(matrix)->Open(name, mode);
}

void DestroyMatrix(TRmf* matrix) {
  TMtr* mtr = static_cast<TMtr*>(matrix);
  mtr->Close(0);
  delete mtr;
}

TMtr* AsMatrix(TRmf* matrix) { return static_cast<TMtr*>(matrix); }

// The caller's height is written only when there is one.
int InterpolateMatrix(TRmf* matrix, int method, double x, double y, double* height) {
  double h = 0;
  if (!static_cast<TMtr*>(matrix)->GetInterpValue(method, x, y, h, nullptr)) return 0;
  *height = h;
  return 1;
}

}  // namespace

void InstallMatrixServices() {
  MatrixFileAccess files;
  files.create = CreateMatrix;
  files.open = OpenMatrix;
  files.destroy = DestroyMatrix;
  files.asMatrix = AsMatrix;
  files.interpolate = InterpolateMatrix;
  InstallMatrixFileAccess(files);
}

}  // namespace kst
