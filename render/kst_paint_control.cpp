/*
 * Prepares a fresh paint context and later switches its display projection as a unit: the register
 * is filled first, the transformer is set from it, and a refusal puts both back.
 */
#include "render/kst_paint_control.h"

namespace kst {

TPaintControl::TPaintControl(void* owner) : owner_(owner) {
  InitNodeImage();
  SetVisualType(6);
  SetPrintBackColor(0xFFFFFF);
  InitShadowTables();
}

int TPaintControl::InitDocProjection(MAPREGISTEREX* reg, DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid,
                                     int localKind, LOCALTRANSFORM* local, int geoSupported) {
  if (!reg) return 0;
  const TMapRegister previousRegister = register_;
  const TTranslate previousTranslate = translate_;
  register_.RegisterFromData(reg, nullptr, nullptr, nullptr);
  if (!translate_.SetProjection(static_cast<MAPREGISTEREX*>(&register_), datum, ellipsoid, localKind, local)) {
    register_ = previousRegister;
    translate_ = previousTranslate;
    return 0;
  }
  // Set only after success, so a refusal leaves the flag alone.
  SetGeoSupported(geoSupported);
  return 1;
}

}  // namespace kst
