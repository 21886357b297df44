// Map-type defaults and completion of bare registers through the map register.
#include "geodesy/kst_regdefaults.h"

#include "geodesy/kst_register.h"

namespace kst {

void RegisterFromMapType(MAPREGISTEREX& reg, int mapType) {
  TMapRegister full;
  full = reg;
  full.RegisterFromMapType(mapType);
  reg = full;
}

void DefaultRegister(MAPREGISTEREX& reg) { reg = TMapRegister(); }

void RegisterOfMapType(MAPREGISTEREX& reg, int mapType) { reg = TMapRegister(mapType); }

void FillMapRegister(MAPREGISTEREX& reg, int epsgCode) { TMapRegister::FillMapRegister(&reg, epsgCode); }

}  // namespace kst
