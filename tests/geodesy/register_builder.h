// A minimal coordinate-system register for the transformer tests.
#ifndef KST_TESTS_GEODESY_REGISTER_BUILDER_H
#define KST_TESTS_GEODESY_REGISTER_BUILDER_H

#include "kstmap/geodesy.h"

namespace kst::test {

inline MAPREGISTEREX Register(int mapType, int kind, int ellipsoid = 9) {
  MAPREGISTEREX reg{};
  reg.Length = sizeof reg;
  reg.MapType = mapType;
  reg.MaterialProjection = kind;
  reg.EllipsoideKind = ellipsoid;
  reg.ScaleFactor = 1;
  reg.RealPlace = 1;
  return reg;
}

}  // namespace kst::test

#endif
