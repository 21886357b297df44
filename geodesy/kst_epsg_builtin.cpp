#include "geodesy/kst_epsg_builtin.h"

#include <cstring>
#include <numbers>
#include <string>

#include "geodesy/kst_datum.h"
#include "geodesy/kst_register.h"
#include "geodesy/kst_tables.h"
#include "platform/kst_text.h"

namespace kst {
namespace {

constexpr double kDegree = std::numbers::pi / 180;
constexpr DATUMPARAM kDatumWgs84{0, 0, 0, 0, 0, 0, 0, 7, 0};

// How the EPSG lookup builds the register of a built-in projected system.
enum class LookupRegister {
  kMercator,  // the projection kind, completed from the code
  kZone,      // a Gauss-Kruger zone of the code's number
  kMapType,   // the map type's register
};

struct BuiltInSystem {
  int first, last;  // EPSG codes
  // The parameters of the code.
  int answer;                // 1 projected, 2 geographic
  int mapType;               // of the register
  int registerEllipsoid;     // EllipsoideKind of the register, 0: the map type's
  int ellipsoid;             // built-in ellipsoid number
  const DATUMPARAM* datum;   // null: none
  bool sphere;               // the inverse flattening reads as 0
  // What the EPSG lookups describe without the tables (name null: nothing).
  const char* name;          // a zone's name continues with its number
  LookupRegister lookup;     // projected systems
  int projection;            // kMercator: the projection kind
  int lookupEllipsoid;       // kMercator: EllipsoideKind of the register, 0 none
  int geodetic, method, axis1, axis2;                    // projected systems
  int ellipsoidCode, transformation;                     // geodetic systems
  const char *ellipsoidName, *transformationName;
  const DATUMPARAM* lookupDatum;
};

using L = LookupRegister;

// By code; the ranges do not overlap.
constexpr BuiltInSystem kSystems[] = {
    {3395, 3395, 1, 19, 9, 9, nullptr, false, "WGS 84 / World Mercator", L::kMercator, 8, 0, 4326, 9804, 4, 1},
    // The pseudo-Mercator: WGS 84 coordinates on the sphere of radius a.
    {3857, 3857, 1, 19, 0, 45, nullptr, true, "WGS 84 / Pseudo-Mercator", L::kMercator, 35, 45, 4326, 1024, 4, 1},
    {4200, 4200, 2, 16, 1, 1, &kDatumSk95},
    {4284, 4284, 2, 16, 1, 1, &kDatumSk42, false, "Pulkovo 1942", L::kMercator, 0, 0, 0, 0, 0, 0, 7024, 5044,
     "Krassowsky 1940", "Pulkovo 1942 to WGS 84 (20)", &kDatumSk42},
    {4326, 4326, 2, 16, 0, 9, nullptr, false, "WGS 84", L::kMercator, 0, 0, 0, 0, 0, 0, 7030, 0, "WGS 84", "WGS 84",
     &kDatumWgs84},
    {4327, 4327, 2, 16, 0, 9},
    {4329, 4329, 2, 16, 0, 9},
    {4740, 4740, 2, 16, 10, 10, &kDatumPz90},
    {4923, 4923, 2, 16, 10, 10, &kDatumPz90},
    {28401, 28460, 1, 1, 1, 1, &kDatumSk42, false, "Pulkovo 1942 / Gauss-Kruger zone ", L::kZone, 0, 0, 4284, 9807,
     1, 4},
    {41001, 41001, 1, 19, 0, 45, nullptr, true},
    {54003, 54003, 1, 17, 0, 9, nullptr, false, "WGS 84 / World Miller Cylindrical", L::kMapType, 0, 0, 4326, 0, 4,
     1},
    {102113, 102113, 1, 19, 0, 45, nullptr, true},
    {900913, 900913, 1, 19, 0, 45, nullptr, true},
};

const BuiltInSystem* Find(int code) {
  for (const BuiltInSystem& s : kSystems)
    if (code >= s.first && code <= s.last) return &s;
  return nullptr;
}

int ZoneOf(int code) { return code - 28400; }

void CopyName(char* target, size_t size, const std::string& text) { CopyToBuffer(target, size, text); }

}  // namespace

int BuiltInProjectedSystem(int code, MAPREGISTEREX* reg, EPSGRECTSYS* system) {
  const BuiltInSystem* s = Find(code);
  if (!s || s->answer != 1 || !s->name) return 0;
  std::string name = s->name;
  if (reg) {
    switch (s->lookup) {
      case L::kMercator:
        std::memset(reg, 0, sizeof *reg);
        reg->MaterialProjection = s->projection;
        if (s->lookupEllipsoid) reg->EllipsoideKind = s->lookupEllipsoid;
        TMapRegister::FillMapRegister(reg, code);
        break;
      case L::kZone:
        *reg = TMapRegister();
        TMapRegister::RegisterFromMapType(*reg, s->mapType);
        reg->AxisMeridian = ((code - s->first) * 6 + 3) * kDegree;
        reg->ZoneNumber = ZoneOf(code);
        reg->EllipsoideKind = s->registerEllipsoid;
        reg->EPSGCode = code;
        break;
      case L::kMapType:
        std::memset(reg, 0, sizeof *reg);
        reg->Length = sizeof *reg;
        TMapRegister::RegisterFromMapType(*reg, s->mapType);
        break;
    }
  }
  if (s->lookup == L::kZone) name += std::to_string(ZoneOf(code));
  if (system) {
    *system = EPSGRECTSYS{code, s->geodetic, 9001, s->method, s->axis1, s->axis2, {}};
    CopyName(system->Name, sizeof system->Name, name);
  }
  return 1;
}

int BuiltInGeodeticSystem(int code, ELLIPSOIDPARAM* ellipsoid, DATUMPARAM* datum, EPSGGEODSYS* system) {
  const BuiltInSystem* s = Find(code);
  if (!s || s->answer != 2 || !s->name) return 0;
  if (ellipsoid) GetEllipsoidParam(s->ellipsoid, *ellipsoid);
  if (datum) *datum = *s->lookupDatum;
  if (system) {
    *system = EPSGGEODSYS{code, 9122, s->ellipsoidCode, s->transformation, {}, {}, {}};
    CopyName(system->Name, sizeof system->Name, s->name);
    CopyName(system->EllipsoidName, sizeof system->EllipsoidName, s->ellipsoidName);
    CopyName(system->TransformationName, sizeof system->TransformationName, s->transformationName);
  }
  return 1;
}

int BuiltInParameters(int code, MAPREGISTEREX* reg, DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid) {
  const BuiltInSystem* s = Find(code < 1 ? 4326 : code);
  if (!s) return 0;
  if (reg) {
    *reg = TMapRegister(s->mapType);
    reg->EPSGCode = code;
    if (s->lookup == L::kZone) reg->AxisMeridian = ((code - s->first) * 6 + 3) * kDegree;
    if (s->registerEllipsoid) reg->EllipsoideKind = s->registerEllipsoid;
  }
  if (ellipsoid) {
    GetEllipsoidParam(s->ellipsoid, *ellipsoid);
    if (s->sphere) ellipsoid->InverseFlattening = 0;
  }
  if (datum && s->datum) *datum = *s->datum;
  return s->answer;
}

}  // namespace kst
