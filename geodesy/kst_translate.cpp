/*
 * Turns a register record into a ready coordinate system and then converts points between geodetic
 * radians and plane metres. SetProjection copies the parameters, chooses the ellipsoid and datum,
 * and prepares the constants of one projection kind; the conversions only read that state, so it
 * has to run before them unless the geographic defaults will do. Forward conversion clamps the
 * latitude, projects, then applies the local plane transformation, and the inverse undoes these
 * steps in reverse order. The overloads that take a second transformer add a datum change on the
 * geodetic side. The zone functions share one scheme, the axis of zone 1 and the zone width, which
 * the projection presets replace.
 */
#include "geodesy/kst_translate.h"

#include <cmath>
#include <cstring>

#include "geodesy/kst_tables.h"

namespace kst {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;
constexpr double kDegPerRad = 57.29577951308232;
constexpr double kRadPerDeg = 0.017453292519943295;

// Integer part of a double for zone arithmetic; NaN and values beyond the
// range of int give a bounded number instead of undefined behaviour.
int IntegerPart(double value) {
  // NaN would pass both range tests below and reach the cast, so it is caught first, by being
  // unequal to itself.
  if (!(value == value)) return 0;
  if (value > 1e9) return 1000000000;
  if (value < -1e9) return -1000000000;
  // The cast cuts toward zero, so -0.4 and 0.4 both give 0; this is why the zone functions add 360
  // to longitudes below the base before they divide.
  return static_cast<int>(value);
}
}  // namespace

TTranslate::TTranslate() { SetDefaults(); }

TTranslate::TTranslate(MAPREGISTEREX* reg, DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid, int localKind,
                       LOCALTRANSFORM* local) {
  SetDefaults();
  // Has to follow SetDefaults, which zeroes it; when a register is given, SetProjection replaces
  // it with the register's value.
  falseEasting_ = 500000;
  if (reg) SetProjection(reg, datum, ellipsoid, localKind, local);
}

void TTranslate::SetDefaults() {
  firstMainParallel_ = secondMainParallel_ = axisMeridian_ = mainPointParallel_ = 0;
  poleLatitude_ = poleLongitude_ = falseEasting_ = falseNorthing_ = turnAngle_ = 0;
  scaleFactor_ = 1;
  northingShift_ = eastingShift_ = 0;
  SetZoneScheme(3, 6);
  datum_ = DATUMPARAM{};
  molodenskyDA_ = molodenskyDF_ = 0;
  turnCos_ = 1;
  turnSin_ = 0;
  keepAxis_ = zoneIdent_ = coordinateSystem_ = zoneNumber_ = error_ = turnFlag_ = 0;
  polarMode_ = hemisphere_ = heightSystem_ = crsType_ = translationOnly_ = 0;
  projection_ = 33;
  mapType_ = 16;
  std::memset(constants_, 0, sizeof constants_);
  localKind_ = 0;
  localAngle_ = localX0_ = localY0_ = 0;
  localScale_ = 1;
  std::memset(affine_, 0, sizeof affine_);
  std::memset(inverse_, 0, sizeof inverse_);
  // Comes last because it reads the map type and the datum set above; with map type 16 and a
  // cleared datum it changes the ellipsoid alone.
  InitEllipsoid(9);
}

// Keeps the degree and radian copies in step. Zone 1 lies half a width to each side of its axis:
// (3, 6) covers 0 to 6 degrees, (183, 6) covers 180 to 186.
void TTranslate::SetZoneScheme(double axisDegrees, double widthDegrees) {
  zone1AxisDeg_ = axisDegrees;
  zone1Axis_ = axisDegrees * kRadPerDeg;
  zoneWidthDeg_ = widthDegrees;
  zoneWidth_ = widthDegrees * kRadPerDeg;
}

void TTranslate::SetTurn() {
  // A zero angle returns with the flag, cosine and sine as they were, so the caller must first
  // reset them to 0, 1 and 0, as SetProjection does.
  if (turnAngle_ == 0) return;
  turnFlag_ = 1;
  turnCos_ = std::cos(turnAngle_);
  turnSin_ = std::sin(turnAngle_);
}

void TTranslate::GetEllipsoidParam(ELLIPSOIDPARAM& ellipsoid) const {
  ellipsoid.SemiMajorAxis = a_;
  // Despite its name the field carries the flattening itself, such as 0.00335 and not 298.26;
  // InitEllipsoid reads it the same way, so a record can be passed back in.
  ellipsoid.InverseFlattening = f_;
}

void TTranslate::InitEllipsoid(int number, DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid) {
  if (number == kUserEllipsoid && ellipsoid && ellipsoid->SemiMajorAxis > 0 &&
      ellipsoid->InverseFlattening >= 0) {
    a_ = ellipsoid->SemiMajorAxis;
    f_ = ellipsoid->InverseFlattening;
  } else {
    // A user ellipsoid whose record is null or invalid also lands here, and its number is out of
    // the table's range, so it becomes 9.
    if (number < 1 || number >= SpheroidsCount) number = 9;
    a_ = Spheroids[number].A;
    f_ = Spheroids[number].F;
  }
  // Stores the number really used, not the one asked for, because the default datum lookup and
  // GetProjection depend on it.
  ellipsoidNumber_ = number;
  oneMinusF_ = 1 - f_;
  // Squared eccentricity from the flattening: 0.00335281 gives 0.00669438, and the second
  // eccentricity squared below becomes 0.00673950. A sphere gives 0 for both.
  e2_ = 2 * f_ - f_ * f_;
  e_ = e2_ > 0 ? std::sqrt(e2_) : 0;
  ep2_ = e2_ / (1 - e2_);
  // Equals the mean of the two semi-axes, since (a + a(1 - f)) / 2 = a(1 - f / 2).
  meanRadius_ = a_ * (1 - f_ / 2);

  if (datum) {
    int kind = datum->Count;
    if (kind == 0 || kind == 3 || kind == 7 || kind == 14) SetDatum(*datum);
    // A nonzero kind from the caller ends the search for a datum. If that kind is not one of the
    // four, the datum held so far stays; kind 0 goes on and may be replaced by the default of the
    // map type.
    if (kind != 0) return;
  }
  ApplyDefaultDatum();
  if (datum_.Count == 3) ApplyDatumRules();  // the Molodensky differences follow the ellipsoid
}

// Needs the map type, the ellipsoid number and the coordinate system to be current, which is why
// SetProjection assigns its two before it calls InitEllipsoid. For map types not named here the
// present datum stays as it is.
void TTranslate::ApplyDefaultDatum() {
  if (mapType_ == 22 || mapType_ == 23) {
    DATUMPARAM vn{-191.90441429, -39.30318279, -111.45032835, -0.00928836, 0.01975479, -0.00427372,
                  0.000000252906278, 7, 0};
    SetDatum(vn);
  } else if (mapType_ == 18 || mapType_ == 215 || mapType_ == 216) {
    DATUMPARAM def{};
    GetDefaultDatumParam(ellipsoidNumber_, coordinateSystem_, &def);
    SetDatum(def);
  }
}

// Works in a fixed order: local transformation, map type, parameters, ellipsoid and datum, then
// the preparation by kind, and last the free-axis or keep-axis step. A null register changes
// nothing, but the other refusals come after fields have been overwritten, so a result of 0 does
// not mean that the former system is still in place.
int TTranslate::SetProjection(MAPREGISTEREX* reg, DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid, int localKind,
                              LOCALTRANSFORM* local) {
  if (!reg) return 0;
  // Zone identifier, keep-axis flag and local transformation.
  zoneIdent_ = reg->ZoneIdent;
  keepAxis_ = 0;
  localKind_ = 0;
  // Other kinds, or a null record, leave the system without a local transformation because the
  // kind was reset just above.
  if (localKind == 1 && local) {
    OFFSETSCALEROTATE osr{local->Value[0], local->Value[1], local->Value[2], local->Value[3]};
    SetRotateScaleOffset(&osr);
  } else if (localKind == 2 && local) {
    AFFINCOEF af{local->Value[0], local->Value[1], local->Value[2],
                 local->Value[3], local->Value[4], local->Value[5]};
    SetAffineTransformation(&af);
  }

  // Map type and the map types that keep the register's axis meridian.
  mapType_ = reg->MapType;
  int mt = mapType_;
  if (mt == 15 || mt == 18 || mt == 215 || mt == 216 || mt == 218) {
    keepAxis_ = 1;
    if (mt != 18) zoneIdent_ = reg->ZoneNumber;
    if (mt == 18 || mt == 215 || mt == 216) {
      // The forced values go into the caller's register and are read back from it further down, so
      // both sides agree: 215 gives coordinate system 1, 216 gives 9 and 18 gives 5.
      reg->EllipsoideKind = 1;
      reg->CoordinateSystem = mt == 215 ? 1 : (mt == 216 ? 9 : 5);
    }
  }
  // All negative map types become -1, the value that skips the preparation by projection kind.
  if (mapType_ < 0) mapType_ = -1;
  if (mt == 13 || mt == 18) {
    reg->CoordinateSystem = 5;
    reg->EllipsoideKind = 1;
    if (keepAxis_ && zoneIdent_ > 0) zoneNumber_ = reg->ZoneNumber;
  }

  // Parameters of the register.
  error_ = 0;
  turnFlag_ = 0;
  northingShift_ = eastingShift_ = 0;
  turnCos_ = 1;
  turnSin_ = 0;
  coordinateSystem_ = reg->CoordinateSystem;
  projection_ = reg->MaterialProjection;
  firstMainParallel_ = reg->FirstMainParallel;
  secondMainParallel_ = reg->SecondMainParallel;
  axisMeridian_ = reg->AxisMeridian;
  mainPointParallel_ = reg->MainPointParallel;
  poleLatitude_ = reg->PoleLatitude;
  poleLongitude_ = reg->PoleLongitude;
  falseEasting_ = reg->FalseEasting;
  falseNorthing_ = reg->FalseNorthing;
  heightSystem_ = reg->HeightSystem;
  double registerScale = reg->ScaleFactor;
  // An unset 0 and NaN fail this test and count as scale 1. The raw value and the verdict are kept
  // because the transverse Mercator branches below choose the scale again.
  bool validScale = registerScale > 0.5 && registerScale < 1.5;
  scaleFactor_ = validScale ? registerScale : 1;
  turnAngle_ = reg->TurnAngle;

  // Ellipsoid and datum.
  InitEllipsoid(reg->EllipsoideKind, datum, ellipsoid);

  // Kinds forced to transverse Mercator; undefined kinds refused.
  if (mapType_ == 15 || (mapType_ == 2 && projection_ == 1))
    projection_ = 17;
  else if (projection_ == 0 || projection_ == -1)
    return 0;

  // Preparation by projection kind.
  if (mapType_ != -1) {
    switch (projection_) {
      case 1: {
        if (keepAxis_) {
          northingShift_ = 0;
          eastingShift_ = 500000;
          SetZoneScheme(3, 6);
          scaleFactor_ = 1;
        } else if (mapType_ == 21) {
          northingShift_ = 0;
          eastingShift_ = 500000;
          SetZoneScheme(3, 6);
          scaleFactor_ = 1;
          // Without the keep-axis flag this moves the axis to the centre of its zone: 0.70 rad is
          // 40.1 degrees, which falls in zone 7, and the axis becomes 39 degrees.
          SetNumberZone(axisMeridian_);
        } else if (coordinateSystem_ == 5) {
          InitCK63(ellipsoidNumber_ != 1 ? 1 : 0);
          SetNumberZone(axisMeridian_);
          if (mapType_ == 0) mapType_ = 13;
          mainPointParallel_ = 0;
        } else {
          falseEasting_ = 500000;
          reg->FalseEasting = 500000;
          InitGKfor42(ellipsoidNumber_ != 1 ? 1 : 0);
          SetNumberZone(axisMeridian_);
        }
        InitTransverseMercator();
        break;
      }
      case 17: {
        northingShift_ = falseNorthing_;
        eastingShift_ = falseEasting_;
        // The register's scale factor holds for map type 23 (VN-2000/TM-3,
        // 0.9999); the UTM systems use 0.9996.
        scaleFactor_ = (mapType_ == 23 && validScale) ? registerScale : 0.9996;
        SetZoneScheme(183, 6);
        InitTransverseMercator();
        // Zone number 0 means that Y carries no prefix of millions.
        zoneNumber_ = 0;
        if (mapType_ == 0) mapType_ = 12;
        break;
      }
      case 32: {
        // The excepted case gets its district from InitMCK63ByZone in the keep-axis step at the
        // end. Otherwise the zone preset must yield an axis and both shifts, or the system is
        // refused.
        if (!(keepAxis_ && coordinateSystem_ == 5 && zoneIdent_ > 0)) {
          InitCK63(ellipsoidNumber_ != 1 ? 1 : 0);
          SetNumberZone(axisMeridian_);
          if (axisMeridian_ == 0 || northingShift_ == 0 || eastingShift_ == 0) return 0;
          if (mapType_ == 0) mapType_ = 13;
        }
        mainPointParallel_ = 0;
        InitTransverseMercator();
        break;
      }
      case 8:
        // This kind, like the others that return inside the switch, skips the later steps, so
        // neither the turn nor the zone shifts are set for it, even with a keep-axis map type.
        InitMercatorMap();
        if (mapType_ == 0) mapType_ = 7;
        return 1;
      case 33:
      case 34:
      case 35:
      case 36: {
        // Indexed by projection kind minus 33: kind 33 gives map type 16, 34 gives 17, and 35 and
        // 36 give 2.
        static const int kTypes[] = {16, 17, 2, 2};
        if (mapType_ == 0) mapType_ = kTypes[projection_ - 33];
        InitProjectionConstants();
        return 1;
      }
      case 2:
        // 0 counts as not set, so this kind cannot be given a false easting of 0.
        if (falseEasting_ == 0) {
          falseEasting_ = 8000000;
          reg->FalseEasting = 8000000;
        }
        InitProjectionConstants();
        if (mapType_ == 0) mapType_ = 2;
        return 1;
      case 27:
        InitProjectionConstants();
        if (mapType_ == 0) mapType_ = 2;
        return 1;
      case 15:
      case 40:
        InitProjectionConstants();
        return 1;
      default:
        // The conic, azimuthal, stereographic, world and cylindrical kinds
        // prepare their constants and go on to the zone step.
        InitProjectionConstants();
        break;
    }
  }

  // Free transverse Mercator.
  if (mapType_ == 15) {
    zoneNumber_ = 0;
    northingShift_ = eastingShift_ = 0;
    SetTurn();
    northingShift_ = falseNorthing_;
    eastingShift_ = falseEasting_;
    // Puts back the register's scale, which case 17 replaced by 0.9996; with a register scale out
    // of range the 0.9996 stays.
    if (validScale) scaleFactor_ = registerScale;
    // With such an identifier the register's fields change meaning: the axis meridian becomes the
    // axis of zone 1 and the second main parallel the zone width, both in radians. A value of
    // 0.05236 there means zones of 3 degrees.
    if (zoneIdent_ >= 1 && zoneIdent_ <= 59) {
      zoneNumber_ = zoneIdent_;
      zoneWidth_ = secondMainParallel_;
      zoneWidthDeg_ = secondMainParallel_ * kDegPerRad;
      zone1Axis_ = axisMeridian_;
      zone1AxisDeg_ = axisMeridian_ * kDegPerRad;
    }
    return 1;
  }

  // Map types that keep the register's axis meridian.
  if (!keepAxis_) return 1;
  SetTurn();
  if (coordinateSystem_ == 5 && zoneIdent_ > 0) {
    InitMCK63ByZone(ellipsoidNumber_ != 1 ? 1 : 0);
    // Here the pole longitude serves as a correction, in radians, to the district's axis.
    axisMeridian_ += poleLongitude_;
  } else if (zoneIdent_ != 0) {
    if (zone1AxisDeg_ == 0) SetZoneScheme(3, zoneWidthDeg_);
    if (zoneWidthDeg_ == 0) SetZoneScheme(zone1AxisDeg_, 6);
    // Finds the zone number as SetNumberZone does but leaves the register's axis alone; a result
    // below 1 keeps the earlier number.
    double ld = axisMeridian_ * kDegPerRad;
    double base = zone1AxisDeg_ - zoneWidthDeg_ / 2;
    if (ld < base) ld += 360;
    int n = IntegerPart((ld - base) / zoneWidthDeg_) + 1;
    if (n > 0) zoneNumber_ = n;
  } else {
    zoneNumber_ = 0;
  }
  northingShift_ += falseNorthing_;
  eastingShift_ += falseEasting_;
  return 1;
}

int TTranslate::GetProjection(MAPREGISTEREX* reg, DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid) {
  if (mapType_ == 13 || mapType_ == 18) return 0;
  if (reg) {
    // Clears just the first 8 bytes; later fields that are not assigned below keep what the caller
    // had in them.
    std::memset(reg, 0, 8);
    reg->Length = sizeof(MAPREGISTEREX);
    reg->MapType = mapType_;
    reg->CoordinateSystem = coordinateSystem_;
    reg->MaterialProjection = projection_;
    reg->ZoneNumber = zoneNumber_;
    reg->ZoneIdent = zoneIdent_;
    reg->EllipsoideKind = ellipsoidNumber_;
    reg->HeightSystem = heightSystem_;
    reg->FirstMainParallel = firstMainParallel_;
    reg->SecondMainParallel = secondMainParallel_;
    reg->AxisMeridian = axisMeridian_;
    reg->MainPointParallel = mainPointParallel_;
    reg->PoleLatitude = poleLatitude_;
    reg->PoleLongitude = poleLongitude_;
    reg->FalseEasting = falseEasting_;
    reg->FalseNorthing = falseNorthing_;
    reg->ScaleFactor = scaleFactor_;
    reg->TurnAngle = turnAngle_;
  }
  if (datum) {
    DATUMPARAM d = datum_;
    // The caller's Reserve value survives the copy of the whole record.
    d.Reserve = datum->Reserve;
    *datum = d;
  }
  if (ellipsoid) GetEllipsoidParam(*ellipsoid);
  return 1;
}

namespace {
// Register of a UTM system on WGS 84 (the defaults of map type 11).
MAPREGISTEREX Utm84Register() {
  MAPREGISTEREX reg{};
  reg.Length = sizeof(MAPREGISTEREX);
  reg.MapType = 11;
  reg.MaterialProjection = 17;
  reg.CoordinateSystem = 2;
  reg.EllipsoideKind = 9;
  reg.HeightSystem = 27;
  reg.FalseEasting = 500000;
  reg.ScaleFactor = 0.9996;
  reg.RealPlace = 1;
  reg.DataProjection = 1;
  return reg;
}
}  // namespace

int TTranslate::SetTopoTranslate(double L, int ellipsoidNumber, ELLIPSOIDPARAM* ellipsoid) {
  MAPREGISTEREX reg = Utm84Register();
  reg.ScaleFactor = 1;
  reg.MapType = 15;
  ELLIPSOIDPARAM* record = nullptr;
  // Number 0 keeps ellipsoid 9, and a record passed along with it is ignored.
  if (ellipsoidNumber != 0) {
    reg.EllipsoideKind = ellipsoidNumber;
    record = ellipsoid;
  }
  SetProjection(&reg, nullptr, record, 0, nullptr);
  // Set after SetProjection, which has just copied the register's axis of 0 over it.
  axisMeridian_ = L;
  zoneNumber_ = 0;
  return 1;
}

int TTranslate::SetLatLonTranslate(int ellipsoidNumber, ELLIPSOIDPARAM* ellipsoid) {
  MAPREGISTEREX reg{};
  reg.Length = sizeof(MAPREGISTEREX);
  reg.MapType = 16;
  reg.MaterialProjection = 33;
  reg.CoordinateSystem = 7;
  reg.EllipsoideKind = 9;
  reg.HeightSystem = 27;
  reg.ScaleFactor = 1;
  reg.RealPlace = 1;
  reg.DataProjection = 1;
  ELLIPSOIDPARAM* record = nullptr;
  if (ellipsoidNumber != 0) {
    reg.EllipsoideKind = ellipsoidNumber;
    record = ellipsoid;
  }
  SetProjection(&reg, nullptr, record, 0, nullptr);
  return 1;
}

// ---- Conversions ----

TTranslate::Formulas TTranslate::FormulasOfKind() const {
  // These two tests outrank the projection kind. They send kind 1 with coordinate system 5 to the
  // formulas on the transformer's own ellipsoid instead of the series fixed to Krassowsky.
  if (mapType_ == 21 || coordinateSystem_ == 5) return Formulas::kTransverseMercator;
  switch (projection_) {
    case 1:
      return Formulas::kGaussKruger;
    case 17:
    case 32:
      return Formulas::kTransverseMercator;
    case 33:
      return Formulas::kLatLon;
    // The other kinds with formulas go through ProjectionForward/Inverse.
    default:
      // Not yet a failure: the callers then try the formulas of the other kinds, and record an
      // error only if those refuse as well.
      return Formulas::kNone;
  }
}

void TTranslate::BL2XY_LatLon(double B, double L, double& X, double& Y) const {
  // Scales angles by the semi-major axis alone, with no regard to flattening or latitude. With a =
  // 6378137 one degree is 111319.49 m in either direction.
  X = (B - mainPointParallel_) * a_ + falseNorthing_;
  Y = (L - axisMeridian_) * a_ + falseEasting_;
}

void TTranslate::XY2BL_LatLon(double X, double Y, double& B, double& L) const {
  B = (X - falseNorthing_) / a_ + mainPointParallel_;
  L = (Y - falseEasting_) / a_ + axisMeridian_;
}

void TTranslate::BL2XY(double B, double L, double& X, double& Y) {
  if (B > kPi / 2)
    B = kPi / 2;
  else if (B < -kPi / 2)
    B = -kPi / 2;
  double x = 0, y = 0;
  switch (FormulasOfKind()) {
    case Formulas::kTransverseMercator:
      BL2XY_TransverseMercator(B, L, x, y);
      break;
    case Formulas::kGaussKruger:
      BL2XY_GK(B, L, &x, &y);
      break;
    case Formulas::kLatLon:
      BL2XY_LatLon(B, L, x, y);
      break;
    case Formulas::kNone:
      if (ProjectionForward(B, L, x, y)) break;
      // Returns before the local transformation, so the outputs are exactly 0 and not the local
      // offset. BL2XY does not clear the code on a later success; SetProjection does.
      error_ = kErrorUnknownProjection;
      X = Y = 0;
      return;
  }
  if (localKind_ == 1 || localKind_ == 2) {
    // Both results need the old x and y, hence the temporaries.
    double xl = affine_[1] * x + affine_[0] + affine_[2] * y;
    double yl = affine_[4] * x + affine_[3] + affine_[5] * y;
    x = xl;
    y = yl;
  }
  X = x;
  Y = y;
}

void TTranslate::XY2BL(double X, double Y, double& B, double& L) {
  if (localKind_ == 1 || localKind_ == 2) {
    // The offset goes first because the inverse matrix undoes only the rotation, scale and shear.
    double x = X - affine_[0], y = Y - affine_[3];
    X = inverse_[0] * x + inverse_[1] * y;
    Y = inverse_[2] * x + inverse_[3] * y;
  }
  double b = 0, l = 0;
  switch (FormulasOfKind()) {
    case Formulas::kTransverseMercator:
      XY2BL_TransverseMercator(X, Y, b, l);
      break;
    case Formulas::kGaussKruger:
      XY2BL_GK(X, Y, &b, &l);
      break;
    case Formulas::kLatLon:
      XY2BL_LatLon(X, Y, b, l);
      break;
    case Formulas::kNone:
      if (ProjectionInverse(X, Y, b, l)) break;
      error_ = kErrorUnknownProjection;
      B = L = 0;
      return;
  }
  B = b;
  L = l;
}

void TTranslate::BL2XY(double& B, double& L, double& X, double& Y, TTranslate& other) {
  // The point is taken at height 0 in the other system, and the height that comes out of the datum
  // change is dropped.
  double H = 0;
  other.BL2BL(B, L, H, *this);
  BL2XY(B, L, X, Y);
}

void TTranslate::XY2BL(double& X, double& Y, double& B, double& L, TTranslate& other) {
  double H = 0;
  XY2BL(X, Y, B, L);
  BL2BL(B, L, H, other);
}

void TTranslate::XY2BL(double& X, double& Y, double& B, double& L, double& H, TTranslate& other) {
  XY2BL(X, Y, B, L);
  BL2BL(B, L, H, other);
}

// ---- Zones ----

void TTranslate::SetNumberZone(double L) {
  if (!(zoneWidthDeg_ > 0)) SetZoneScheme(zone1AxisDeg_, 6);
  double base = zone1AxisDeg_ - zoneWidthDeg_ / 2;
  double ld = L * kDegPerRad;
  // One added turn is enough for longitudes from -180 degrees up. With the scheme (183, 6), -75
  // becomes 285, and (285 - 180) / 6 = 17.5 gives zone 18.
  if (ld < base) ld += 360;
  int n = IntegerPart((ld - base) / zoneWidthDeg_) + 1;
  if (n <= 0) n = 1;
  if (n > 60) n = 60;
  zoneNumber_ = n;
  if (keepAxis_) {
    axisMeridian_ = L;
  } else {
    double axis = zone1AxisDeg_ + zoneWidthDeg_ * (n - 1.0);
    // In the scheme (183, 6) longitude 3 is zone 31, whose axis comes out as 363 and is brought
    // back to 3. An axis of 285 stays 285 and does not become -75.
    if (axis > 360) axis -= 360;
    axisMeridian_ = axis * kRadPerDeg;
  }
}

// The argument type selects the overload: an int stores the number and leaves the axis where it
// is, while a double is a longitude in radians that sets both.
int TTranslate::SetNumberZone(int number) { return zoneNumber_ = number < 1 ? 1 : number; }

double TTranslate::SetAxisMeridian(double L) {
  SetNumberZone(L);
  return axisMeridian_;
}

int TTranslate::CalcZoneNumber(double L) {
  // Falls back to a width of 6 in a local variable, so unlike SetNumberZone and CalcZoneByL this
  // leaves the stored scheme untouched.
  double width = zoneWidthDeg_ > 0 ? zoneWidthDeg_ : 6;
  double base = zone1AxisDeg_ - width / 2;
  double ld = L * kDegPerRad;
  if (ld < base) ld += 360;
  int n = IntegerPart((ld - base) / width) + 1;
  if (n <= 0) n = 1;
  if (n > 60) n = 60;
  return n;
}

int TTranslate::CalcZoneByL(double L) {
  // A zero axis or width counts as unset and is repaired in the object itself, so this query can
  // change the scheme for later calls. The result is not limited to 60.
  if (zone1AxisDeg_ == 0) SetZoneScheme(3, zoneWidthDeg_);
  if (zoneWidthDeg_ == 0) SetZoneScheme(zone1AxisDeg_, 6);
  double base = zone1AxisDeg_ - zoneWidthDeg_ / 2;
  double ld = L * kDegPerRad;
  if (ld < base) ld += 360;
  return IntegerPart((ld - base) / zoneWidthDeg_) + 1;
}

double TTranslate::CalcAxisMeridianByL(double L) {
  if (zone1AxisDeg_ == 0) SetZoneScheme(3, zoneWidthDeg_);
  if (zoneWidthDeg_ == 0) SetZoneScheme(zone1AxisDeg_, 6);
  double base = zone1AxisDeg_ - zoneWidthDeg_ / 2;
  double ld = L * kDegPerRad;
  if (ld < base) ld += 360;
  int whole = IntegerPart((ld - base) / zoneWidthDeg_);
  // Not reduced to one turn: in the scheme (183, 6) longitude 3 gives 363 degrees in radians,
  // about 6.3355, where SetNumberZone would store 3 degrees.
  return (zone1AxisDeg_ + whole * zoneWidthDeg_) * kRadPerDeg;
}

double TTranslate::CalcAxisMeridianByNumberZone(int number) {
  double axis = ((number - 1.0) * zoneWidthDeg_ + zone1AxisDeg_) * kRadPerDeg;
  if (axis > kTwoPi) axis -= kTwoPi;
  return axis;
}

// ---- Local plane transformation ----

int TTranslate::SetRotateScaleOffset(OFFSETSCALEROTATE* parm) {
  if (!parm) {
    // Resetting the kind is enough, as the conversions use the matrices under kinds 1 and 2 only.
    localKind_ = 0;
    return 0;
  }
  // Zero, tiny and negative scales act as 1, which also keeps the divisions below finite. The
  // field localScale_ still holds the value as given, so that is what GetLocalTransformationParm
  // reports.
  double s = parm->Scale < 0.000001 ? 1 : parm->Scale;
  double c = std::cos(parm->Angle), n = std::sin(parm->Angle);
  localKind_ = 1;
  localAngle_ = parm->Angle;
  localScale_ = parm->Scale;
  localX0_ = parm->XOffset;
  localY0_ = parm->YOffset;
  affine_[0] = parm->XOffset;
  // Rotation times scale, with its exact inverse below. A quarter turn with scale 2 and no offset
  // takes (1, 0) to (0, 2), and the inverse takes (0, 2) back to (1, 0).
  affine_[1] = s * c;
  affine_[2] = -s * n;
  affine_[3] = parm->YOffset;
  affine_[4] = s * n;
  affine_[5] = s * c;
  inverse_[0] = c / s;
  inverse_[1] = n / s;
  inverse_[2] = -n / s;
  inverse_[3] = c / s;
  return 1;
}

int TTranslate::SetAffineTransformation(AFFINCOEF* parm) {
  if (!parm) {
    localKind_ = 0;
    return 0;
  }
  localKind_ = 2;
  affine_[0] = parm->X0;
  affine_[1] = parm->A1;
  affine_[2] = parm->B1;
  affine_[3] = parm->Y0;
  affine_[4] = parm->A2;
  affine_[5] = parm->B2;
  double d = parm->A1 * parm->B2 - parm->B1 * parm->A2;
  // Keeps the division finite for a nearly singular matrix; XY2BL then no longer returns the point
  // that BL2XY started from.
  if (std::fabs(d) < 0.000001) d = 0.000001;
  inverse_[0] = parm->B2 / d;
  inverse_[1] = -parm->B1 / d;
  inverse_[2] = -parm->A2 / d;
  inverse_[3] = parm->A1 / d;
  return 1;
}

int TTranslate::GetLocalTransformationParm(LOCALTRANSFORM* parm) {
  if (!parm) return 0;
  // Kind 1 fills four values only, so clearing first makes the rest 0, and a system without a
  // transformation yields an all-zero record.
  std::memset(parm, 0, sizeof *parm);
  if (localKind_ == 2) {
    for (int i = 0; i < 6; ++i) parm->Value[i] = affine_[i];
  } else if (localKind_ == 1) {
    parm->Value[0] = localAngle_;
    parm->Value[1] = localScale_;
    parm->Value[2] = localX0_;
    parm->Value[3] = localY0_;
  } else {
    return 0;
  }
  return localKind_;
}

// ---- Comparison ----

int TTranslate::CompareProjection(TTranslate& other) {
  if (mapType_ <= 0 || other.mapType_ <= 0 || mapType_ == 5 || other.mapType_ == 5) return 0;
  if (projection_ != other.projection_) return 1;
  double d = std::fabs(axisMeridian_ - other.axisMeridian_);
  // Axes a full turn apart are the same meridian, for example 285 and -75 degrees. The first
  // tolerance, 0.00001 rad, is about 64 m along the equator.
  if (d > 0.00001 && std::fabs(d - kTwoPi) >= 0.000001) return 1;
  if (std::fabs(firstMainParallel_ - other.firstMainParallel_) > 0.00001 ||
      std::fabs(secondMainParallel_ - other.secondMainParallel_) > 0.00001 ||
      std::fabs(mainPointParallel_ - other.mainPointParallel_) > 0.00001)
    return 1;
  if (mapType_ == 13 && std::fabs(poleLongitude_ - other.poleLongitude_) > 0.00001) return 1;
  double da = a_ - other.a_, df = f_ - other.f_;
  if (da < -0.1 || da > 0.1 || df < -0.0001 || df > 0.0001) return 1;
  if (CompareDatum(other.datum_)) return 1;
  // These three are compared without tolerance, so even a rounding difference makes the systems
  // differ.
  if (scaleFactor_ != other.scaleFactor_ || falseEasting_ != other.falseEasting_ ||
      falseNorthing_ != other.falseNorthing_)
    return 1;
  bool mine = localKind_ >= 1 && localKind_ <= 254, theirs = other.localKind_ >= 1 && other.localKind_ <= 254;
  if (!mine && !theirs) return 0;
  if (localKind_ != other.localKind_) return 1;
  auto near = [](double x, double y) { return std::fabs(x - y) <= 0.000001; };
  if (localKind_ == 2) {
    // The forward coefficients are enough here, since the inverse ones are derived from them.
    for (int i = 0; i < 6; ++i)
      if (!near(affine_[i], other.affine_[i])) return 1;
  } else if (localKind_ == 1) {
    if (!near(localAngle_, other.localAngle_) || !near(localScale_, other.localScale_) ||
        !near(localX0_, other.localX0_) || !near(localY0_, other.localY0_))
      return 1;
  }
  return 0;
}

}  // namespace kst
