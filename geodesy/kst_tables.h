// Built-in reference tables of the coordinate subsystem: ellipsoids,
// projection names, projection parameter flags and the ellipsoid lookups.
#ifndef KST_GEODESY_TABLES_H
#define KST_GEODESY_TABLES_H

#include <cstdint>

#include "kstmap/geodesy.h"

namespace kst {

struct SPHEROID {
  int64_t EPSGCode;     // 0 where none is assigned
  const char* Name;     // English name
  const char* NameRus;  // Russian name (UTF-8), null when the row has none
  double A;             // semi-major axis, metres
  double F;             // flattening
};

// Rows 0..47; row 0 repeats row 1 and is never reached by a lookup.
constexpr int SpheroidsCount = 48;
extern const SPHEROID Spheroids[SpheroidsCount];

// Ellipsoid number of a user ellipsoid given by an ELLIPSOIDPARAM.
constexpr int kUserEllipsoid = 1000;

struct PROJECTIONNAME {
  const char* Name;  // value of the attribute "Type" of a coordinate-system description
  int MapType;
  int Projection;
};
constexpr int ProjectionsCount = 33;
extern const PROJECTIONNAME Projections[ProjectionsCount];

// Indexed by projection kind 0..40; entry 40 is null.
constexpr int ProjectionKindCount = 41;
extern const char* const ProjectionNames[ProjectionKindCount];

// Register fields that a projection kind uses, indexed by kind 0..40.
enum : int {
  kParmAxisMeridian = 0x01,
  kParmMainPointParallel = 0x02,
  kParmFirstMainParallel = 0x04,
  kParmSecondMainParallel = 0x08,
  kParmFalseEasting = 0x10,
  kParmFalseNorthing = 0x20,
  kParmScaleFactor = 0x40,
};
extern const int ProjectionParametersFlags[ProjectionKindCount];

// Fills a and f of row n (1..47), of row 9 (WGS 84) otherwise; returns the row used.
int GetEllipsoidParam(int number, ELLIPSOIDPARAM& ellipsoid);
// EPSG code of row n (1..47), else 0.
int GetEllipsoidEPSGCode(int number);
// First row 1..47 with the EPSG code; 0 for a code of 0 or below or one not found.
int GetEllipsoidByEPSGCode(int code);
// Copies the name of row n (Russian in the ANSI code page for language 2 when
// the row has one) truncated to length - 1 characters; 0 when n is outside
// 1..47, else 1.
int GetEllipsoidNameByNumber(int language, int number, char* buffer, int length);
// English name of row n, an empty text outside 1..47.
const char* GetEllipsoidName(int number);
// a of row n truncated to an integer, else 0.
int GetSemiMajorAxis(int number);
// 1/f of row n truncated to an integer when f > 0, else 0.
int GetInverseFlattening(int number);
// First row 1..47 whose English name equals name without regard to case
// (a and f filled when ellipsoid is given); 0 when none matches.
int FindSpheroid(const char* name, ELLIPSOIDPARAM* ellipsoid);

}  // namespace kst

#endif
