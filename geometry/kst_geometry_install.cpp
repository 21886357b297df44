#include "geometry/kst_geometry_install.h"

#include "geometry/kst_ovlcreate.h"

namespace kst {

void InstallGeometryServices() {
  InstallZoneServices();
  InstallCrossObjectCut();
}

}  // namespace kst
