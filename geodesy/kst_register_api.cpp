// Exported completion of a coordinate-system register.
#include "geodesy/kst_register.h"
#include "kstmap/register.h"
#include "platform/kst_guard.h"

extern "C" KST_API int mapFillMapRegister(MAPREGISTEREX* reg) {
  return KST_TRY(0, reg, (kst::TMapRegister::FillMapRegister(reg, 0), 1));
}
