// Map-type defaults and completion of coordinate-system registers.
#include "geodesy/kst_regdefaults.h"

#include <cstring>

namespace kst {
namespace {

constexpr double kMercatorParallel = 0.4562290664713178;  // 26.14 degrees
constexpr double kThreeDegrees = 0.05235987755982988;

struct MapTypeDefaults {
  int ellipsoid, height, projection, system, frame;
  double scaleFactor, falseEasting;
};

// Defaults of one map type; false for the types without a projection.
bool DefaultsOf(int mapType, MapTypeDefaults& d) {
  switch (mapType) {
    case 1: d = {1, 1, 1, 1, 2, 1, 500000}; return true;
    case 215: d = {1, 1, 1, 1, 3, 1, 0}; return true;
    case 2: case 16: d = {9, 27, 33, 6, 3, 1, 0}; return true;
    case 3: case 6: d = {1, 1, 3, 6, 3, 1, 0}; return true;
    case 4: d = {1, 1, 1, 1, 3, 1, 0}; return true;
    case 7: d = {9, 1, 8, 6, 3, 1, 0}; return true;
    case 8: d = {1, 1, 3, 6, 2, 1, 0}; return true;
    case 9: d = {1, 1, 16, 6, 3, 1, 0}; return true;
    case 10: d = {5, 27, 17, 2, 2, 0.9996, 500000}; return true;
    case 11: case 12: d = {9, 27, 17, 2, 2, 0.9996, 500000}; return true;
    case 15: d = {9, 1, 17, 2, 2, 1, 0}; return true;
    case 218: d = {9, 1, 17, 4, 3, 0.9996, 0}; return true;
    case 13: case 18: d = {1, 1, 1, 5, 3, 1, 0}; return true;
    case 14: d = {1, 25, 1, 9, 2, 1, 500000}; return true;
    case 216: d = {1, 25, 1, 9, 3, 1, 0}; return true;
    case 17: d = {9, 27, 34, 6, 3, 1, 0}; return true;
    case 19: d = {45, 27, 35, 6, 3, 1, 0}; return true;
    case 20: d = {9, 27, 36, 6, 3, 1, 0}; return true;
    case 21: d = {46, 25, 1, 10, 2, 1, 500000}; return true;
    case 22: d = {9, 27, 17, 2, 2, 0.9996, 500000}; return true;
    case 23: d = {9, 27, 17, 2, 2, 0.9999, 500000}; return true;
    default: return false;
  }
}

// Map types whose projection parameters are always usable.
bool AlwaysUsable(int mapType) {
  switch (mapType) {
    case 2: case 16: case 3: case 7: case 9: case 13: case 18: case 17: case 19: case 20:
    case 22: case 23:
      return true;
    default:
      return false;
  }
}

}  // namespace

void RegisterFromMapType(MAPREGISTEREX& reg, int mapType) {
  reg.FirstMainParallel = reg.SecondMainParallel = reg.AxisMeridian = reg.MainPointParallel = 0;
  reg.FalseEasting = reg.FalseNorthing = 0;
  reg.ScaleFactor = 1;
  reg.MapType = mapType;
  MapTypeDefaults d{};
  if (!DefaultsOf(mapType, d)) {
    reg.EllipsoideKind = reg.HeightSystem = reg.MaterialProjection = -1;
    reg.CoordinateSystem = 4;
    reg.FrameKind = 3;
    reg.DataProjection = 0;
    if (mapType == 0) reg.MapType = -1;
    return;
  }
  reg.EllipsoideKind = d.ellipsoid;
  reg.HeightSystem = d.height;
  reg.MaterialProjection = d.projection;
  reg.CoordinateSystem = d.system;
  reg.FrameKind = d.frame;
  reg.ScaleFactor = d.scaleFactor;
  reg.FalseEasting = d.falseEasting;
  if (mapType == 7 || mapType == 20) reg.FirstMainParallel = kMercatorParallel;
  if (mapType == 13 || mapType == 18) {
    reg.ZoneNumber = 1;
    reg.SecondMainParallel = kThreeDegrees;
  }
  if (mapType == 22) reg.AxisMeridian = 1.8325957145940461;
  if (mapType == 23) reg.AxisMeridian = 1.780235837034216;
  if (AlwaysUsable(mapType)) reg.DataProjection = 1;
}

void DefaultRegister(MAPREGISTEREX& reg) {
  std::memset(&reg, 0, sizeof reg);
  reg.Length = sizeof reg;
  reg.Scale = 2000;
  reg.MapType = 16;
  reg.MaterialProjection = 33;
  reg.EllipsoideKind = 9;
  reg.HeightSystem = 27;
  reg.CoordinateSystem = 6;
  reg.FrameKind = 3;
  reg.RealPlace = 1;
  reg.DataProjection = 1;
  reg.DeviceCapability = -3;
  reg.ScaleFactor = 1;
}

void RegisterOfMapType(MAPREGISTEREX& reg, int mapType) {
  std::memset(&reg, 0, sizeof reg);
  reg.Length = sizeof reg;
  reg.Scale = 2000;
  reg.MapType = mapType;
  reg.RealPlace = 1;
  RegisterFromMapType(reg, mapType);
  reg.DeviceCapability = -3;
}

void FillMapRegister(MAPREGISTEREX& reg, int epsgCode) {
  reg.Length = sizeof reg;
  if (reg.Scale < 1) reg.Scale = 1;
  if (reg.EllipsoideKind < 1) reg.EllipsoideKind = 1000;
  if (reg.HeightSystem < 1) reg.HeightSystem = 27;
  if (reg.PlaneUnit < 1) reg.PlaneUnit = 0;
  if (reg.HeightUnit < 1) reg.HeightUnit = 0;
  if (reg.FrameKind < 1) reg.FrameKind = 3;
  switch (reg.MaterialProjection) {
    case 33:
      reg.MapType = 16;
      reg.CoordinateSystem = 7;
      reg.ScaleFactor = 1;
      break;
    case 17:
      reg.MapType = (reg.EllipsoideKind == 9 && reg.FalseNorthing == 0 && reg.FalseEasting == 500000) ? 11 : 15;
      reg.CoordinateSystem = 2;
      break;
    case -1:
      reg.MapType = 5;
      reg.CoordinateSystem = 4;
      reg.EllipsoideKind = -1;
      break;
    default:
      reg.MapType = 2;
      reg.CoordinateSystem = 6;
      break;
  }
  reg.DeviceCapability = -1;
  reg.DataProjection = 1;
  reg.RealPlace = 1;
  reg.EPSGCode = epsgCode;
}

}  // namespace kst
