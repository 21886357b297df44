/*
 * Fills the check slot of the sign services with a forwarder, which answers 0 for a null
 * classifier, then installs the 3D library access.
 */
#include "classifier/kst_classifier_install.h"

#include "classifier/kst_maprsc.h"
#include "classifier/kst_p3dtable.h"
#include "classifier/kst_rsc_signs.h"

namespace kst {
namespace {

int CheckParamExtsem(TMapRsc* rsc, int function, const char* parameters, size_t length) {
  return rsc ? rsc->CheckParamExtsem(function, parameters, length) : 0;
}

}  // namespace

void InstallClassifierServices() {
  RscSignEditServices().CheckParamExtsem = CheckParamExtsem;
  InstallP3DLibraryAccess();
}

}  // namespace kst
