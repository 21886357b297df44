// The map's coordinate transformation: set up from the register, datum,
// ellipsoid and local transformation of the passport (or of the map's own
// copies while it has no storage), and the conversions over it.
#include <cstring>

#include "vectormap/kst_map.h"

namespace kst {

int TMap::SetDataProjection() {
  ++factsState_;
  realMetric_ = realGeo_ = 0;
  if (storage_) {
    const int precision = storage_->GetPrecision();
    if (precision == 2 || precision == 4) realMetric_ = 1;
    if (precision == 4) realGeo_ = 1;
  }
  geo_ = 1;
  if (storage_ && !storage_->IsHidePassport()) {
    const DATUMPARAM& datum = storage_->GetRealMapDatum();
    const MAPREGISTEREX& reg = storage_->GetRealMapRegister();
    if (datum.DX == 0 && (datum.Count == 14 || reg.EllipsoideKind == 1)) {
      DATUMPARAM filled{};
      GetDefaultDatumParam(reg.EllipsoideKind, reg.CoordinateSystem, &filled);
      storage_->SetMapDatum(filled);
    }
  }
  // The transformation may complete its copy of the register; the stored
  // one only takes the axis meridian and the zone number below.
  MAPREGISTEREX reg = *GetMapRegister();
  DATUMPARAM datum = *GetMapDatum();
  ELLIPSOIDPARAM ellipsoid = *GetEllipsoidParameters();
  LOCALTRANSFORM local{};
  const int localType = GetLocalTransformationType(&local);
  const int ok = translate_.SetProjection(&reg, &datum, ellipsoid.SemiMajorAxis > 0 ? &ellipsoid : nullptr, localType,
                                          localType ? &local : nullptr);
  const int type = GetMapRegister()->MapType;
  if (!ok || type == -1 || type == 5) {
    geo_ = 0;
    CheckNeedTranslate();
    return 0;
  }
  const double axis = translate_.GetAxisMeridian();
  const int zone = translate_.GetNumberZone();
  const bool withZone = type == 1 || type == 14;
  if (storage_) {
    // Only a real change reaches the passport, so that a map opened for
    // reading is not marked changed by its own set-up.
    const MAPREGISTEREX& stored = storage_->GetRealMapRegister();
    if (!storage_->IsHidePassport() && (stored.AxisMeridian != axis || (withZone && stored.ZoneNumber != zone))) {
      MAPREGISTEREX& to = storage_->HeadForEdit().Register;
      to.AxisMeridian = axis;
      if (withZone) to.ZoneNumber = zone;
    }
  } else {
    ownRegister_.AxisMeridian = axis;
    if (withZone) ownRegister_.ZoneNumber = zone;
  }
  CheckNeedTranslate();
  return 1;
}

int TMap::GetLocalTransformationType(LOCALTRANSFORM* transform) const {
  const int type = storage_ ? storage_->GetLocalTransformationType() : ownLocalType_;
  if (type && transform) *transform = *GetLocalTransformationParm();
  return type;
}

const LOCALTRANSFORM* TMap::GetLocalTransformationParm() const {
  return storage_ ? &storage_->GetLocalTransformationParm() : &ownLocal_;
}

int TMap::SetLocalTransformationParm(int type, const LOCALTRANSFORM* transform) {
  if (storage_ && !storage_->IsHidePassport()) {
    storage_->SetLocalTransformationParm(type, transform);
  } else {
    ownLocalType_ = type;
    if (transform) ownLocal_ = *transform;
  }
  SetDataProjection();
  return 1;
}

int TMap::Dis2Geo(double& x, double& y) {
  double mx = Dis2MetX(x), my = Dis2MetY(y);
  translate_.XY2BL(mx, my, x, y);
  return geo_;
}

int TMap::Geo2Dis(double& b, double& l) {
  double mx = 0, my = 0;
  translate_.BL2XY(b, l, mx, my);
  b = Met2DisX(mx);
  l = Met2DisY(my);
  return geo_;
}

}  // namespace kst
