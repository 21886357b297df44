// Angles in degrees, minutes and seconds behind the exported angle
// functions: records and texts to and from radians.
#ifndef KST_FOUNDATION_DEGREES_H
#define KST_FOUNDATION_DEGREES_H

#include "kstmap/degrees.h"

namespace kst {

double RecordToRadians(const DEGREEREC& degree);
double RecordToRadians(const SIGNDEGREEREC& degree);
// Degrees (modulo 360), minutes and seconds, each with the angle's sign; the
// signed form splits the absolute value and keeps the sign apart.
void RadiansToRecord(double radian, DEGREEREC& degree);
void RadiansToRecord(double radian, SIGNDEGREEREC& degree);
// "D°MM'SS.ss"" into buffer when it fits whole: buffer, or null.
char* RadiansToAngleText(double radian, char* buffer, int size);
char16_t* RadiansToAngleText(double radian, char16_t* buffer, int size);
// "D°M'S"" or decimal degrees (first 31 characters after blanks) in radians;
// 0 for anything else.
double AngleTextToRadians(const char* text);
double AngleTextToRadians(const char16_t* text);

}  // namespace kst

#endif
