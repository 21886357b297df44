// GeoTIFF keys to and from the library's coordinate-system records, and WKT
// texts through GDAL's spatial-reference functions.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "geodesy/kst_geotiff.h"

#include "foundation/kst_catalogue.h"
#include "geodesy/kst_epsgcode.h"
#include "geodesy/kst_datum.h"
#include "geodesy/kst_register.h"
#include "geodesy/kst_tables.h"
#include "kstmap/geotiff.h"
#include "platform/kst_text.h"
#include "platform/kst_transform.h"
#include "foundation/kst_gdal.h"

namespace kst {
namespace {

// Coordinate systems are read from GeoTIFF keys in steps: the EPSG tables are asked first, then
// the individual projection, ellipsoid and datum keys, and a metre, degree or WGS 84 default fills
// what is still missing. The raster location comes after that, because it needs the projection
// kind, unit and ellipsoid that the first step settled. GeoTiffCoordSys runs both steps and falls
// back to an undefined system. The WKT half fills the same key record from a text, so its result
// can go through the same reading, and in the other direction builds a text from a register,
// ellipsoid and datum. Both WKT directions share the GdalAccess object and need its Init to
// succeed before a spatial reference is made.
constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = 0.0174532925199433;
// Number of the sphere in the library's ellipsoid list, as GetEllipsoidParam and
// GetEllipsoidNameByNumber take it.
constexpr int kWgs84Sphere = 45;

bool Has(const GEOTIFFSHORTKEY& key) { return key.IsSet != 0; }
bool Has(const GEOTIFFDOUBLEKEY& key) { return key.IsSet != 0; }
// An unset key reads as 0, the same as a key that holds 0. Where that difference matters, the code
// asks Has instead.
int Value(const GEOTIFFSHORTKEY& key) { return Has(key) ? key.Value : 0; }
double Value(const GEOTIFFDOUBLEKEY& key) { return Has(key) ? key.Value : 0; }

void Copy(char* target, size_t size, const std::string& text) { CopyToBuffer(target, size, text); }
template <size_t N>
void Copy(char (&target)[N], const std::string& text) {
  Copy(target, N, text);
}

// The three wrappers treat code 0, which is what an unset key yields, as not found without a table
// lookup. Callers can therefore chain them with their fallbacks.
int EpsgProjected(int code, MAPREGISTEREX* reg, EPSGRECTSYS* system) {
  return code >= 1 ? mapGetEPSGProjectedSystem(code, reg, system) : 0;
}
int EpsgGeodetic(int code, ELLIPSOIDPARAM* ellipsoid, DATUMPARAM* datum, EPSGGEODSYS* system) {
  return code >= 1 ? mapGetEPSGGeodeticSystem(code, ellipsoid, datum, system) : 0;
}
int EpsgUnit(int code, EPSGUNIT* unit) { return code >= 1 ? mapGetEPSGUnit(code, unit) : 0; }

std::string Number(double value) { return FormatDouble("%lf", value); }

// The outputs of a reading, with records of its own for those the caller
// did not give.
struct Outputs {
  // The register has no substitute of its own, so reg must not be null: Clear writes through it at
  // once. The other five pointers are never null after construction, which lets the readers use
  // them unchecked.
  Outputs(MAPREGISTEREX* r, ELLIPSOIDPARAM* e, DATUMPARAM* d, EPSGRECTSYS* rs, EPSGGEODSYS* gs, EPSGUNIT* u)
      : reg(r), ellipsoid(e ? e : &ownEllipsoid), datum(d ? d : &ownDatum), rect(rs ? rs : &ownRect),
        geod(gs ? gs : &ownGeod), unit(u ? u : &ownUnit) {}
  // A pointer may refer to a record inside the same object. A copy would keep pointing into the
  // source object, so copying is ruled out.
  Outputs(const Outputs&) = delete;
  Outputs& operator=(const Outputs&) = delete;
  // Can be const although it wipes the records, since it changes what the pointers refer to and
  // not the pointers themselves.
  void Clear() const {
    std::memset(reg, 0, sizeof *reg);
    std::memset(ellipsoid, 0, sizeof *ellipsoid);
    std::memset(datum, 0, sizeof *datum);
    std::memset(rect, 0, sizeof *rect);
    std::memset(geod, 0, sizeof *geod);
    std::memset(unit, 0, sizeof *unit);
  }
  MAPREGISTEREX* reg;
  ELLIPSOIDPARAM* ellipsoid;
  DATUMPARAM* datum;
  EPSGRECTSYS* rect;
  EPSGGEODSYS* geod;
  EPSGUNIT* unit;
  ELLIPSOIDPARAM ownEllipsoid{};
  DATUMPARAM ownDatum{};
  EPSGRECTSYS ownRect{};
  EPSGGEODSYS ownGeod{};
  EPSGUNIT ownUnit{};
};


// ---- units ----

void SetLinUnitMeter(EPSGUNIT* unit) {
  *unit = EPSGUNIT{9001, 0, 1, {}};
  Copy(unit->Name, "meter");
}

// The file gives a unit by size alone, so the record gets code 0 and the name "unknown". A size of
// 0, or no size key, returns 0 and leaves the unit untouched for the caller's next fallback.
int SetLinUnitFromGeoTIF(const GEOTIFFPARAM* parm, EPSGUNIT* unit) {
  const double size = Value(parm->ProjLinearUnitSizeGeoKey);
  if (size == 0) return 0;
  *unit = EPSGUNIT{0, 0, size, {}};
  Copy(unit->Name, "unknown");
  return 1;
}

// The order of trust is the unit code of the projected system, then the unit size key, then
// metres. One of the three applies, so the unit is filled on return.
void SetLinUnit(const GEOTIFFPARAM* parm, const EPSGRECTSYS* rect, EPSGUNIT* unit) {
  if (EpsgUnit(rect->UnitCode, unit)) return;
  if (!SetLinUnitFromGeoTIF(parm, unit)) SetLinUnitMeter(unit);
}

void SetAngUnit(const GEOTIFFPARAM*, const EPSGGEODSYS* geod, EPSGUNIT* unit) {
  if (EpsgUnit(geod->UnitCode, unit)) return;
  *unit = EPSGUNIT{9102, 1, kDegree, {}};
  Copy(unit->Name, "degree");
}

// Brings a semi-axis to metres: an explicit unit size wins over the unit code, and with neither
// the value is taken as metres already. With a size of 0.3048, an axis of 1000 becomes 304.8.
double RadiusToMeter(const GEOTIFFPARAM* parm, double r) {
  const double size = Value(parm->GeogLinearUnitSizeGeoKey);
  if (size != 0) return r * size;
  EPSGUNIT unit{};
  const int code = Value(parm->GeogLinearUnitsGeoKey);
  if (code != 0 && EpsgUnit(code, &unit) && unit.Factor != 0) return r * unit.Factor;
  return r;
}

// Turns register values read raw from keys into radians and metres. With degrees, an axis meridian
// of 39 becomes 0.680678; with a factor of 0.3048, a false easting of 1640000 becomes 499872. The
// scale factor has no unit and is left alone. A second call on the same register would scale the
// values twice, so it belongs only to values that came from keys.
void SetProjectionUnit(MAPREGISTEREX* reg, const EPSGUNIT* linear, const EPSGUNIT* angular) {
  if (angular->Factor > 0 && angular->Factor != 1) {
    reg->FirstMainParallel *= angular->Factor;
    reg->SecondMainParallel *= angular->Factor;
    reg->AxisMeridian *= angular->Factor;
    reg->MainPointParallel *= angular->Factor;
  }
  if (linear->Factor > 0 && linear->Factor != 1) {
    reg->FalseEasting *= linear->Factor;
    reg->FalseNorthing *= linear->Factor;
  }
}

// ---- coordinate system from keys ----

int SetRectSysFromGeoTIF(const GEOTIFFPARAM* p, MAPREGISTEREX* reg, EPSGRECTSYS* rect) {
  std::memset(reg, 0, sizeof *reg);
  std::memset(rect, 0, sizeof *rect);
  // A missing key leaves the field as it is, so the zero from the clearing above remains.
  auto take = [](const GEOTIFFDOUBLEKEY& key, double& field) {
    if (Has(key)) field = key.Value;
  };
  // The choice goes by presence and not by value: a first key that is set to 0 still wins over the
  // second.
  auto takeEither = [](const GEOTIFFDOUBLEKEY& first, const GEOTIFFDOUBLEKEY& second, double& field) {
    if (Has(first))
      field = first.Value;
    else if (Has(second))
      field = second.Value;
  };
  // The small numbers are the GeoTIFF method codes and those from 9800 on are EPSG method codes.
  // Both spellings of a method share a case, as WktToGeoTiffParam writes the EPSG ones.
  switch (Value(p->ProjCoordTransGeoKey)) {
    case 1:
    case 9807:
    case 9808:  // transverse Mercator
      reg->MaterialProjection = 17;
      takeEither(p->ProjNatOriginLongGeoKey, p->ProjCenterLongGeoKey, reg->AxisMeridian);
      takeEither(p->ProjNatOriginLatGeoKey, p->ProjCenterLatGeoKey, reg->MainPointParallel);
      take(p->ProjScaleAtNatOriginGeoKey, reg->ScaleFactor);
      break;
    case 7:
    case 9804:  // Mercator, one standard parallel
      reg->MaterialProjection = 8;
      take(p->ProjNatOriginLongGeoKey, reg->AxisMeridian);
      take(p->ProjNatOriginLatGeoKey, reg->MainPointParallel);
      take(p->ProjScaleAtNatOriginGeoKey, reg->ScaleFactor);
      break;
    case 8:
    case 9802:  // Lambert conformal conic, two parallels
      // A WKT text names the origin as the natural one: taken when the
      // false origin is not given.
      reg->MaterialProjection = 22;
      takeEither(p->ProjFalseOriginLongGeoKey, p->ProjNatOriginLongGeoKey, reg->AxisMeridian);
      takeEither(p->ProjFalseOriginLatGeoKey, p->ProjNatOriginLatGeoKey, reg->MainPointParallel);
      take(p->ProjStdParallel1GeoKey, reg->FirstMainParallel);
      take(p->ProjStdParallel2GeoKey, reg->SecondMainParallel);
      break;
    case 10:
    case 9820:  // Lambert azimuthal equal area; a WKT text gives its centre
      reg->MaterialProjection = 24;
      takeEither(p->ProjNatOriginLongGeoKey, p->ProjCenterLongGeoKey, reg->AxisMeridian);
      takeEither(p->ProjNatOriginLatGeoKey, p->ProjCenterLatGeoKey, reg->MainPointParallel);
      break;
    case 15:
    case 9810:  // polar stereographic
      reg->MaterialProjection = 13;
      take(p->ProjNatOriginLatGeoKey, reg->MainPointParallel);
      take(p->ProjStdParallel1GeoKey, reg->FirstMainParallel);
      take(p->ProjNatOriginLongGeoKey, reg->AxisMeridian);
      break;
    case 16:
    case 9809:  // oblique stereographic, through the conformal sphere
      reg->MaterialProjection = 39;
      take(p->ProjNatOriginLongGeoKey, reg->AxisMeridian);
      take(p->ProjNatOriginLatGeoKey, reg->MainPointParallel);
      take(p->ProjScaleAtNatOriginGeoKey, reg->ScaleFactor);
      break;
    case 22:
    case 9818:  // polyconic
      reg->MaterialProjection = 10;
      take(p->ProjNatOriginLongGeoKey, reg->AxisMeridian);
      take(p->ProjNatOriginLatGeoKey, reg->MainPointParallel);
      break;
    case 9805:  // Mercator, two standard parallels
      reg->MaterialProjection = 36;
      take(p->ProjStdParallel1GeoKey, reg->FirstMainParallel);
      take(p->ProjNatOriginLongGeoKey, reg->AxisMeridian);
      break;
    case 9827:  // Bonne; a WKT text gives its parallel as the standard one
      reg->MaterialProjection = 40;
      take(p->ProjNatOriginLongGeoKey, reg->AxisMeridian);
      takeEither(p->ProjNatOriginLatGeoKey, p->ProjStdParallel1GeoKey, reg->MainPointParallel);
      break;
    default:
      return 0;
  }
  // Methods of a false origin or a centre give their false easting and
  // northing under the keys of that point.
  if (!Has(p->ProjFalseEastingGeoKey))
    takeEither(p->ProjFalseOriginEastingGeoKey, p->ProjCenterEastingGeoKey, reg->FalseEasting);
  // Easting and northing are decided separately, so a file may give one under the plain key and
  // the other under the key of the false origin or centre.
  if (!Has(p->ProjFalseNorthingGeoKey))
    takeEither(p->ProjFalseOriginNorthingGeoKey, p->ProjCenterNorthingGeoKey, reg->FalseNorthing);
  take(p->ProjFalseEastingGeoKey, reg->FalseEasting);
  take(p->ProjFalseNorthingGeoKey, reg->FalseNorthing);
  *rect = EPSGRECTSYS{Value(p->ProjectedCSTypeGeoKey), Value(p->GeographicTypeGeoKey),
                      Value(p->ProjLinearUnitsGeoKey), 0, 4, 1, {}};
  Copy(rect->Name, "unknown");
  TMapRegister::FillMapRegister(reg, Value(p->ProjectedCSTypeGeoKey));
  return 1;
}

// A count other than 3 or 7 leaves the datum in its default state. The scale is stored as a plain
// ratio, so 2 parts per million becomes 0.000002; SetOsrEllipsoidDatum multiplies it back on the
// way out.
void ReadDatumFromGeoTif(const GEOTIFFPARAM* p, DATUMPARAM* datum) {
  *datum = DATUMPARAM{};
  const int count = p->TOWGS84Count;
  if (count != 3 && count != 7) return;
  // Three shifts, or the seven parameters with the scale in parts per million.
  for (int i = 0; i < count; ++i)
    datum->*kDatumFields[i].value = i == kDatumScaleField ? p->TOWGS84[i] * 1e-6 : p->TOWGS84[i];
  datum->Count = count;
}

// Last resort when neither geodetic code is in the tables. The record keeps the codes of the file,
// and its names say that they were not found, so a user can see what was substituted.
void SetGeoSysFromGeoTIF(const GEOTIFFPARAM* p, ELLIPSOIDPARAM* ellipsoid, DATUMPARAM* datum, EPSGGEODSYS* geod) {
  const int code = Value(p->GeographicTypeGeoKey), ellipsoidCode = Value(p->GeogEllipsoidGeoKey);
  const int datumCode = Value(p->GeogGeodeticDatumGeoKey);
  geod->Code = code;
  geod->UnitCode = Value(p->GeogAngularUnitsGeoKey);
  geod->EllipsoidCode = ellipsoidCode;
  geod->TransformationCode = datumCode;
  Copy(geod->Name, "not found geokey " + std::to_string(code));
  Copy(geod->TransformationName, "not found datum " + std::to_string(datumCode));

  const double a = Value(p->GeogSemiMajorAxisGeoKey), b = Value(p->GeogSemiMinorAxisGeoKey);
  const double inverse = Value(p->GeogInvFlatteningGeoKey);
  // A usable ellipsoid needs the major axis and one of the minor axis or the inverse flattening.
  // Anything less is replaced as a whole by WGS 84, without mixing in the axis that was read.
  if (a != 0 && (b != 0 || inverse != 0)) {
    ellipsoid->SemiMajorAxis = RadiusToMeter(p, a);
    // The field holds the flattening itself despite its name: 298.257223563 is stored as about
    // 0.00335281. The inverse key is preferred, and otherwise the ratio of the axes is used, which
    // needs no conversion because the unit cancels out.
    ellipsoid->InverseFlattening = Has(p->GeogInvFlatteningGeoKey) && inverse != 0 ? 1 / inverse : (a - b) / a;
    // Equal axes give a flattening of 0, so the reciprocal for the text is guarded and a sphere is
    // shown with 0.
    const double shown = ellipsoid->InverseFlattening != 0 ? 1 / ellipsoid->InverseFlattening : 0;
    Copy(geod->EllipsoidName, "not found ellipsoid " + std::to_string(ellipsoidCode) + ", read a = " +
                                  Number(ellipsoid->SemiMajorAxis) + ", 1/f = " + Number(shown));
  } else {
    ellipsoid->SemiMajorAxis = 6378137;
    ellipsoid->InverseFlattening = 0.0033528106647474805;
    Copy(geod->EllipsoidName, "not found ellipsoid " + std::to_string(ellipsoidCode) + ", set to WGS84 (a = " +
                                  Number(6378137) + ", 1/f = " + Number(298.257223563) + ")");
  }
  ReadDatumFromGeoTif(p, datum);
}

// ---- reading ----

int GeoTifProjection(const GEOTIFFPARAM* p, const Outputs& o) {
  o.Clear();
  const int projected = Value(p->ProjectedCSTypeGeoKey), geographic = Value(p->GeographicTypeGeoKey);
  bool fromKeys = false;
  if (!EpsgProjected(projected, o.reg, o.rect)) {
    if (SetRectSysFromGeoTIF(p, o.reg, o.rect)) {
      fromKeys = true;
    } else {
      // The geographic path is open only when the file names no projected code. A projected code
      // that could not be resolved is thus reported as a failure and not read as latitude and
      // longitude.
      if (Has(p->GeographicTypeGeoKey) && projected == 0 && EpsgGeodetic(geographic, o.ellipsoid, o.datum, o.geod)) {
        SetAngUnit(p, o.geod, o.unit);
        SetEllipsoidKind(o.reg, o.geod, o.ellipsoid);
        o.reg->MaterialProjection = 33;
        TMapRegister::FillMapRegister(o.reg, geographic);
        return 1;
      }
      o.Clear();
      return 0;
    }
  }
  // Taken before SetEllipsoidKind is handed the register, so that the test for projection 35 below
  // sees the ellipsoid that came with the projection.
  const int tableEllipsoid = o.reg->EllipsoideKind;
  // The file's own geographic code goes first and the geodetic code of the projected system
  // second. The keys are read one by one only when both lookups fail.
  if (!EpsgGeodetic(geographic, o.ellipsoid, o.datum, o.geod) &&
      !EpsgGeodetic(o.rect->GeodeticCode, o.ellipsoid, o.datum, o.geod))
    SetGeoSysFromGeoTIF(p, o.ellipsoid, o.datum, o.geod);
  SetLinUnit(p, o.rect, o.unit);
  SetEllipsoidKind(o.reg, o.geod, o.ellipsoid);
  // The pseudo-Mercator keeps the WGS 84 sphere of its projection although
  // its geodetic system is WGS 84 on the ellipsoid.
  if (o.reg->MaterialProjection == 35 && (projected == 3857 || tableEllipsoid == kWgs84Sphere)) {
    o.reg->EllipsoideKind = kWgs84Sphere;
    GetEllipsoidParam(kWgs84Sphere, *o.ellipsoid);
    GetEllipsoidNameByNumber(KestrumLanguageValue(), kWgs84Sphere, o.geod->EllipsoidName,
                             static_cast<int>(sizeof o.geod->EllipsoidName));
  }
  // Only a register built from keys still holds the file's units. The angular unit is looked up
  // apart from o.unit, which carries the linear one here, and an unknown code is taken as degrees.
  if (fromKeys) {
    EPSGUNIT angular{};
    if (!EpsgUnit(o.geod->UnitCode, &angular)) angular.Factor = kDegree;
    SetProjectionUnit(o.reg, o.unit, &angular);
  }
  // Comes last, since it is given the register together with the ellipsoid and datum, which are
  // settled and converted only by now.
  if (o.reg->MaterialProjection == 17) PreciseTransverseMercatorMapRegister(o.reg, o.ellipsoid, o.datum);
  return 1;
}

// Names the system as undefined but still works out a linear unit, so that GeoTifLocation can
// scale the raster position afterwards.
void UndefinedProjection(const GEOTIFFPARAM* p, const Outputs& o) {
  o.Clear();
  o.reg->MaterialProjection = -1;
  TMapRegister::FillMapRegister(o.reg, 0);
  o.rect->FirstAxisCode = 4;
  o.rect->SecondAxisCode = 1;
  Copy(o.rect->Name, "Undefined");
  Copy(o.geod->Name, "Undefined");
  Copy(o.geod->EllipsoidName, "Undefined");
  Copy(o.geod->TransformationName, "Undefined");
  // The projected system's unit when its code is known, else the size of
  // the linear unit, else metres.
  const int code = Value(p->ProjLinearUnitsGeoKey);
  if (code != 0 && EpsgUnit(code, o.unit)) return;
  if (!SetLinUnitFromGeoTIF(p, o.unit)) SetLinUnitMeter(o.unit);
}

// Fits an affine transform to tie points of six values each: column, row and height, then easting,
// northing and height. Incomplete groups are dropped, so 17 values count as 2 points. Returns 0
// without touching the location when there are fewer than two points or the fit fails.
int GetLocationByFewPoints(const GEOTIFFPARAM* p, AFFINCOEF* location) {
  const int count = std::min<int>(p->ModelTiepointCount, GEOTIFF_MAX_TIEPOINT_VALUES) / 6;
  if (count < 2) return 0;
  std::vector<DOUBLEPOINT> source(count), target(count);
  for (int n = 0; n < count; ++n) {
    const double* tie = p->ModelTiepoint + 6 * n;
    source[n] = DOUBLEPOINT{tie[0], tie[1]};
    target[n] = DOUBLEPOINT{tie[4], tie[3]};  // northing first
  }
  void* transform = CreateTransform(count, source.data(), target.data(), kTransformAffine);
  if (!transform) return 0;
  double values[6];
  const int ok = GetTransformParam(transform, values);
  // Released before the result is tested, so the failing path frees it too.
  FreeTransform(transform);
  if (!ok) return 0;
  *location = AFFINCOEF{values[0], values[1], values[2], values[3], values[4], values[5]};
  return 1;
}

// Coefficients follow X = X0 + A1 * column + B1 * row and Y = Y0 + A2 * column + B2 * row, with X
// pointing north and Y east. The result is assembled in a local record and written to out only on
// success.
int GeoTifLocation(const GEOTIFFPARAM* p, const MAPREGISTEREX* reg, const EPSGUNIT* unit,
                   const ELLIPSOIDPARAM* ellipsoid, AFFINCOEF* out) {
  AFFINCOEF c{};
  // The count from the file is capped at the size of the array, which keeps the tie point reads
  // inside it.
  const int values = std::min<int>(p->ModelTiepointCount, GEOTIFF_MAX_TIEPOINT_VALUES);
  if (p->ModelTransformationIsSet) {
    const double* m = p->ModelTransformation;
    // The GeoTIFF matrix gives easting in its first row and northing in its second, so the rows
    // change places here.
    c = AFFINCOEF{m[7], m[4], m[5], m[3], m[0], m[1]};
  } else if (p->ModelPixelScaleIsSet && values / 6 == 1) {
    const double* tie = p->ModelTiepoint;
    const double sx = p->ModelPixelScale[0], sy = p->ModelPixelScale[1];
    // Moves the tie point back to pixel (0, 0). With pixel (10, 20) at easting 500000 and northing
    // 6000000 and a pixel of 2, X0 is 6000040 and Y0 is 499980. Rows run south, hence the negative
    // step.
    c = AFFINCOEF{tie[4] + tie[1] * sy, 0, -sy, tie[3] - tie[0] * sx, sx, 0};
  } else if (values < 12 || !GetLocationByFewPoints(p, &c)) {
    return 0;
  }
  const int kind = reg->MaterialProjection;
  // Applies to transverse Mercator kinds with scale 1, where the millions of the easting carry the
  // zone number. A projection with scale 0.9996 is left out by the tolerance.
  if ((kind == 1 || kind == 17 || kind == 32) && std::fabs(reg->ScaleFactor - 1) <= 1e-12) {
    // Makes the prefix of the raster's easting agree with the register. With a false easting of
    // 7500000 the zone is 7, so a Y0 of 412000 becomes 7412000. If the false easting has no
    // millions, the zone number of the register decides; when that is 0 too, a prefix in Y0 is
    // removed.
    double zone = std::trunc(reg->FalseEasting / 1e6);
    if (zone == 0) zone = reg->ZoneNumber;
    const double prefix = std::trunc(c.Y0 / 1e6);
    // Infinite or undefined values are passed over, as subtracting their prefix would make no
    // sense.
    if (std::isfinite(prefix) && std::isfinite(zone) && prefix != zone) {
      c.Y0 -= prefix * 1e6;
      if (zone != 0) c.Y0 += zone * 1e6;
    }
  }
  if (Value(p->GTRasterTypeGeoKey) == 2) {
    c.X0 += (c.A1 + c.B1) / 2;
    c.Y0 += (c.A2 + c.B2) / 2;
  }
  double* v[6] = {&c.X0, &c.A1, &c.B1, &c.Y0, &c.A2, &c.B2};
  // All six coefficients are scaled, because the pixel steps are in the same unit as the origin.
  // For a geographic system this yields the radians that the next step expects.
  if (unit && unit->Factor != 0 && unit->Factor != 1)
    for (double* value : v) *value *= unit->Factor;
  if (kind == 33) {
    for (double* value : v)
      if (!(std::fabs(*value) <= 2 * kPi)) return 0;
    const double a = ellipsoid ? ellipsoid->SemiMajorAxis : 0;
    // Geographic rasters are placed in metres as radians times the major axis: on WGS 84, 30
    // degrees is 0.523599 radians and becomes about 3339585.
    for (double* value : v) *value *= a;
  }
  *out = c;
  return 1;
}

// ---- WKT ----

// A spatial reference of GDAL, destroyed with the scope.
class SpatialReference {
 public:
  // GdalAccess.Init must have succeeded before this runs. The reference member is declared first
  // because the handle's initialiser uses it. The handle may be null, so users test get().
  SpatialReference() : gdal_(GdalAccess), srs_(gdal_.OSRNewSpatialReference(nullptr)) {}
  ~SpatialReference() {
    if (srs_) gdal_.OSRDestroySpatialReference(srs_);
  }
  SpatialReference(const SpatialReference&) = delete;
  SpatialReference& operator=(const SpatialReference&) = delete;
  void* get() const { return srs_; }

 private:
  TGdalAccess& gdal_;
  void* srs_;
};

double Degrees(double radians) { return radians * 180 / kPi; }


// Returns 0 and leaves the key unset when the value does not fit, which WktToGeoTiffParam uses to
// go on to its method table.
int SetGEOTIFFPARAMTagInt(GEOTIFFSHORTKEY& key, int value) {
  // A key holds 16 bits: a code beyond them is left out rather than cut.
  if (value <= 0 || value > 0xFFFF) return 0;
  key.Value = static_cast<WORD>(value);
  key.IsSet = 1;
  return 1;
}

// A zero is not stored, since an unset key already reads as 0. The return of 0 also tells the
// caller to try another parameter name.
int SetGEOTIFFPARAMTagDouble(GEOTIFFDOUBLEKEY& key, double value) {
  if (value == 0 || !std::isfinite(value)) return 0;
  key.Value = value;
  key.IsSet = 1;
  return 1;
}

// Codes of other authorities count as none, because the keys written from them are read back as
// EPSG numbers.
int GetEpsgCodeFromGdalCoordSys(void* srs, const char* node) {
  const TGdalAccess& gdal = GdalAccess;
  const char* authority = gdal.OSRGetAuthorityName(srs, node);
  if (!authority || std::strcmp(authority, "EPSG") != 0) return 0;
  const char* code = gdal.OSRGetAuthorityCode(srs, node);
  if (!code || !*code) return 0;
  long value = 0;
  for (const char* c = code; *c; ++c) {
    // The limit is tested before the multiplication, so the largest step gives 134217727 * 10 + 9
    // = 1342177279, which still fits 32 bits. A character that is not a digit rejects the whole
    // code.
    if (*c < '0' || *c > '9' || value > 0x7FFFFFF) return 0;
    value = value * 10 + (*c - '0');
  }
  return static_cast<int>(value);
}

int SetGEOTIFFPARAMProjTag(void* srs, const char* name, GEOTIFFDOUBLEKEY& key) {
  int error = 0;
  const double value = GdalAccess.OSRGetProjParm(srs, name, 0, &error);
  return error == 0 ? SetGEOTIFFPARAMTagDouble(key, value) : 0;
}

// The caller's record stays untouched until the text has been parsed; from then on it is cleared
// and rebuilt, and the function returns 1 even if few keys could be set.
int WktToGeoTiffParam(const char* wkt, GEOTIFFPARAM* p) {
  TGdalAccess& gdal = GdalAccess;
  if (!gdal.Init()) return 0;
  SpatialReference reference;
  void* srs = reference.get();
  if (!srs) return 0;
  char* text = const_cast<char*>(wkt);  // GDAL moves its own copy of the pointer
  if (gdal.OSRImportFromWkt(srs, &text) != 0) return 0;

  std::memset(p, 0, sizeof *p);
  p->Length = GEOTIFFPARAM_LENGTH;
  if (gdal.OSRIsProjected(srs))
    SetGEOTIFFPARAMTagInt(p->GTModelTypeGeoKey, 1);
  else if (gdal.OSRIsGeographic(srs))
    SetGEOTIFFPARAMTagInt(p->GTModelTypeGeoKey, 2);
  SetGEOTIFFPARAMTagInt(p->GTRasterTypeGeoKey, 1);

  const struct {
    const char* node;
    GEOTIFFSHORTKEY& key;
  } codes[] = {{"GEOGCS", p->GeographicTypeGeoKey},     {"DATUM", p->GeogGeodeticDatumGeoKey},
               {"PRIMEM", p->GeogPrimeMeridianGeoKey},  {"GEOGCS|UNIT", p->GeogAngularUnitsGeoKey},
               {"SPHEROID", p->GeogEllipsoidGeoKey},    {"PROJCS", p->ProjectedCSTypeGeoKey},
               {"PROJCS|UNIT", p->ProjLinearUnitsGeoKey}, {"VERT_CS", p->VerticalCSTypeGeoKey},
               {"VERT_DATUM", p->VerticalDatumGeoKey},  {"VERT_CS|UNIT", p->VerticalUnitsGeoKey}};
  for (const auto& code : codes) SetGEOTIFFPARAMTagInt(code.key, GetEpsgCodeFromGdalCoordSys(srs, code.node));

  SetGEOTIFFPARAMTagDouble(p->GeogAngularUnitSizeGeoKey, gdal.OSRGetAngularUnits(srs, nullptr));
  int error = 0;
  double value = gdal.OSRGetSemiMajor(srs, &error);
  // GDAL reports a missing spheroid through the error and not through the value, so each value is
  // stored only without one. A sphere has the inverse flattening 0, which is not stored; its two
  // equal axes then give the flattening 0 on reading.
  if (error == 0) SetGEOTIFFPARAMTagDouble(p->GeogSemiMajorAxisGeoKey, value);
  value = gdal.OSRGetSemiMinor(srs, &error);
  if (error == 0) SetGEOTIFFPARAMTagDouble(p->GeogSemiMinorAxisGeoKey, value);
  value = gdal.OSRGetInvFlattening(srs, &error);
  if (error == 0) SetGEOTIFFPARAMTagDouble(p->GeogInvFlatteningGeoKey, value);
  SetGEOTIFFPARAMTagDouble(p->ProjLinearUnitSizeGeoKey, gdal.OSRGetLinearUnits(srs, nullptr));

  // Many texts give no EPSG code for the method, so its name is compared exactly with the list. A
  // name that is not listed leaves the key unset.
  if (!SetGEOTIFFPARAMTagInt(p->ProjCoordTransGeoKey, GetEpsgCodeFromGdalCoordSys(srs, "PROJECTION"))) {
    static const struct {
      const char* name;
      int method;
    } kMethods[] = {{"Albers_Conic_Equal_Area", 9822},
                    {"Cassini_Soldner", 9806},
                    {"Cylindrical_Equal_Area", 9835},
                    {"Bonne", 9827},
                    {"Gauss_Schreiber_Transverse_Mercator", 9807},
                    {"Hotine_Oblique_Mercator", 9812},
                    {"Laborde_Oblique_Mercator", 9813},
                    {"Lambert_Conformal_Conic_1SP", 9801},
                    {"Lambert_Conformal_Conic_2SP", 9802},
                    {"Lambert_Conformal_Conic_2SP_Belgium", 9803},
                    {"Lambert_Azimuthal_Equal_Area", 9820},
                    {"Mercator_1SP", 9804},
                    {"Mercator_2SP", 9805},
                    {"New_Zealand_Map_Grid", 9811},
                    {"Oblique_Stereographic", 9809},
                    {"Orthographic", 9840},
                    {"Polar_Stereographic", 9810},
                    {"Polyconic", 9818},
                    {"Swiss_Oblique_Cylindrical", 9814},
                    {"Transverse_Mercator", 9807},
                    {"Transverse_Mercator_South_Orientated", 9808},
                    {"Tunisia_Mining_Grid", 9816},
                    {"Krovak", 9819}};
    if (const char* name = gdal.OSRGetAttrValue(srs, "PROJECTION", 0))
      for (const auto& method : kMethods)
        if (std::strcmp(name, method.name) == 0) SetGEOTIFFPARAMTagInt(p->ProjCoordTransGeoKey, method.method);
  }

  SetGEOTIFFPARAMProjTag(srs, "standard_parallel_1", p->ProjStdParallel1GeoKey);
  SetGEOTIFFPARAMProjTag(srs, "standard_parallel_2", p->ProjStdParallel2GeoKey);
  // The second name is tried when the first is missing or zero. Both go to the same key.
  if (!SetGEOTIFFPARAMProjTag(srs, "central_meridian", p->ProjNatOriginLongGeoKey))
    SetGEOTIFFPARAMProjTag(srs, "longitude_of_origin", p->ProjNatOriginLongGeoKey);
  SetGEOTIFFPARAMProjTag(srs, "latitude_of_origin", p->ProjNatOriginLatGeoKey);
  SetGEOTIFFPARAMProjTag(srs, "false_easting", p->ProjFalseEastingGeoKey);
  SetGEOTIFFPARAMProjTag(srs, "false_northing", p->ProjFalseNorthingGeoKey);
  SetGEOTIFFPARAMProjTag(srs, "longitude_of_center", p->ProjCenterLongGeoKey);
  SetGEOTIFFPARAMProjTag(srs, "latitude_of_center", p->ProjCenterLatGeoKey);
  SetGEOTIFFPARAMProjTag(srs, "scale_factor", p->ProjScaleAtNatOriginGeoKey);

  double shift[7] = {};
  // GDAL returns an error when the text has no shift. The count then stays 0, and
  // ReadDatumFromGeoTif keeps a default datum.
  if (gdal.OSRGetTOWGS84(srs, shift, 7) == 0) {
    std::memcpy(p->TOWGS84, shift, sizeof shift);
    p->TOWGS84Count = 7;
  }
  return 1;
}

// The register holds radians while GDAL takes degrees, hence the conversions at the top. Returns 0
// for a projection that has no case or that GDAL refuses.
int SetOsrProjection(void* srs, const MAPREGISTEREX* reg) {
  const TGdalAccess& g = GdalAccess;
  const double lat = Degrees(reg->MainPointParallel), axis = Degrees(reg->AxisMeridian);
  const double p1 = Degrees(reg->FirstMainParallel), p2 = Degrees(reg->SecondMainParallel);
  const double k = reg->ScaleFactor, fe = reg->FalseEasting, fn = reg->FalseNorthing;
  int error = 0;
  switch (reg->MaterialProjection) {
    case 1:
    case 32:
      if (reg->MapType == 18) return 0;
      // The zone is put in front of the false easting: zone 7 with 500000 gives 7500000.
      // GeoTifLocation takes the zone back from these millions.
      error = g.OSRSetTM(srs, lat, axis, k, reg->ZoneNumber * 1000000.0 + fe, fn);
      break;
    case 17:
      error = g.OSRSetTM(srs, lat, axis, k, fe, fn);
      break;
    case 2:
    case 22:
      error = g.OSRSetLCC(srs, p1, p2, lat, axis, fe, fn);
      break;
    case 4:
    case 24:
    case 30:
      error = g.OSRSetLAEA(srs, lat, axis, fe, fn);
      break;
    case 5:
      error = g.OSRSetStereographic(srs, lat, axis, k, fe, fn);
      break;
    case 39:
      error = g.OSRSetOS(srs, lat, axis, k, fe, fn);
      break;
    case 8:
      error = g.OSRSetMercator(srs, lat, axis, k, fe, fn);
      break;
    case 10:
    case 29:
      error = g.OSRSetPolyconic(srs, lat, axis, fe, fn);
      break;
    case 13:
      error = g.OSRSetPS(srs, lat, axis, k, fe, fn);
      break;
    case 15:
      error = g.OSRSetGnomonic(srs, lat, axis, fe, fn);
      break;
    case 19:
      error = g.OSRSetMollweide(srs, axis, fe, fn);
      break;
    case 20:
      error = g.OSRSetEC(srs, p1, p2, lat, axis, fe, fn);
      break;
    case 28:
      error = g.OSRSetCEA(srs, lat, axis, fe, fn);
      break;
    case 34:
      error = g.OSRSetMC(srs, lat, axis, fe, fn);
      break;
    case 36:  // its origin lies on the equator whatever the register's parallel of origin
      error = g.OSRSetMercator2SP(srs, p1, 0, axis, fe, fn);
      break;
    case 40:
      error = g.OSRSetBonne(srs, lat, axis, fe, fn);
      break;
    case 33:
      // A geographic system has no projection to set, so the reference is left for
      // SetOsrEllipsoidDatum to complete.
      return 1;
    default:
      return 0;
  }
  return error == 0 ? 1 : 0;
}

// Names are given only to the recognised pairs of ellipsoid and datum and otherwise stay empty;
// the figures are written in either case.
int SetOsrEllipsoidDatum(void* srs, const ELLIPSOIDPARAM* ellipsoid, const DATUMPARAM* datum) {
  const TGdalAccess& g = GdalAccess;
  const char *system = "", *datumName = "", *spheroid = "";
  if (IsEllipsoidKrassowsky(ellipsoid)) {
    spheroid = "Krassowsky 1940";
    if (IsDatumSK42(datum))
      system = datumName = "Pulkovo 1942";
    else if (IsDatumSK95(datum))
      system = datumName = "Pulkovo 1995";
  } else if (IsEllipsoidWGS84(ellipsoid)) {
    system = "WGS 84";
    datumName = "World Geodetic System 1984";
    spheroid = "WGS 84";
  }
  const DATUMPARAM* d = datum;
  // A recognised datum with a Count of 14 is written with the table's seven parameters in place of
  // its own.
  if (datum->Count == 14 && IsDatumSK42(datum))
    d = &kDatumSk42;
  else if (datum->Count == 14 && IsDatumSK95(datum))
    d = &kDatumSk95;
  double s[7];
  for (int i = 0; i < 7; ++i) s[i] = d->*kDatumFields[i].value;
  // A sphere (flattening 0) has the inverse flattening 0 in GDAL's terms.
  const double f = ellipsoid->InverseFlattening;
  const double inverse = f != 0 ? 1 / f : 0;
  if (g.OSRSetGeogCS(srs, system, datumName, spheroid, ellipsoid->SemiMajorAxis, inverse, nullptr, 0, nullptr, 0) !=
      0)
    return 0;
  return g.OSRSetTOWGS84(srs, s[0], s[1], s[2], s[3], s[4], s[5], s[6] * 1000000) == 0 ? 1 : 0;
}

// An EPSG code is preferred, as GDAL then supplies the full definition with its names. Without a
// code, or when GDAL cannot import it, the system is built from the records.
int SetWktString(MAPREGISTEREX* reg, ELLIPSOIDPARAM* ellipsoid, DATUMPARAM* datum, char* buffer, int size) {
  TGdalAccess& gdal = GdalAccess;
  if (!gdal.Init()) return 0;
  SpatialReference reference;
  void* srs = reference.get();
  if (!srs) return 0;
  const int code = GetVelCSEPSGCode(reg, ellipsoid, datum);
  if (code == 0 || gdal.OSRImportFromEPSG(srs, code) != 0) {
    if (!SetOsrProjection(srs, reg) || !SetOsrEllipsoidDatum(srs, ellipsoid, datum)) return 0;
  }
  char* text = nullptr;
  const int error = gdal.OSRExportToWkt(srs, &text);
  int result = 0;
  if (error == 0 && text) {
    const size_t length = std::strlen(text);
    // The text is delivered whole or not at all: a size of 10 takes at most 9 characters and the
    // terminator. On failure the buffer is not written.
    if (size > 0 && length + 1 <= static_cast<size_t>(size)) {
      std::memcpy(buffer, text, length + 1);
      result = 1;
    }
  }
  // The text belongs to GDAL's allocator and must go back through its own release function, also
  // when it did not fit.
  if (text) gdal.VSIFree(text);
  return result;
}

}  // namespace

int GeoTiffProjection(GEOTIFFPARAM* parm, MAPREGISTEREX* reg, ELLIPSOIDPARAM* ellipsoid, DATUMPARAM* datum,
                      EPSGRECTSYS* rectSys, EPSGGEODSYS* geodSys, EPSGUNIT* unit) {
  // The temporary lives until the call has returned, so the substitute records inside it remain
  // valid throughout the reading.
  return GeoTifProjection(parm, Outputs(reg, ellipsoid, datum, rectSys, geodSys, unit));
}

int GeoTiffLocation(GEOTIFFPARAM* parm, MAPREGISTEREX* reg, EPSGUNIT* unit, ELLIPSOIDPARAM* ellipsoid,
                    AFFINCOEF* location) {
  return GeoTifLocation(parm, reg, unit, ellipsoid, location);
}

int SetUndefinedGeoTiffProjection(GEOTIFFPARAM* parm, MAPREGISTEREX* reg, ELLIPSOIDPARAM* ellipsoid,
                                  DATUMPARAM* datum, EPSGRECTSYS* rectSys, EPSGGEODSYS* geodSys, EPSGUNIT* unit) {
  UndefinedProjection(parm, Outputs(reg, ellipsoid, datum, rectSys, geodSys, unit));
  return 1;
}

// Returns 1 when a location was found, even if the projection had to be set to undefined. Without
// a location the projection that was read is dropped too, so a return of 0 comes with an undefined
// system and an unchanged location.
int GeoTiffCoordSys(GEOTIFFPARAM* parm, MAPREGISTEREX* reg, ELLIPSOIDPARAM* ellipsoid, DATUMPARAM* datum,
                    EPSGRECTSYS* rectSys, EPSGGEODSYS* geodSys, EPSGUNIT* unit, AFFINCOEF* location) {
  const Outputs out(reg, ellipsoid, datum, rectSys, geodSys, unit);
  if (!GeoTifProjection(parm, out)) UndefinedProjection(parm, out);
  if (GeoTifLocation(parm, out.reg, out.unit, out.ellipsoid, location)) return 1;
  UndefinedProjection(parm, out);
  return 0;
}

int WktToGeoTiff(const char* wkt, GEOTIFFPARAM* parm) { return WktToGeoTiffParam(wkt, parm); }

int WktOfSystem(MAPREGISTEREX* reg, ELLIPSOIDPARAM* ellipsoid, DATUMPARAM* datum, char* buffer, int size) {
  return SetWktString(reg, ellipsoid, datum, buffer, size);
}

}  // namespace kst
