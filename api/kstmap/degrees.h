/* Angles in degrees, minutes and seconds: radians to and from records and
   texts.
   8-bit texts are in the ANSI code page. Functions ending in Un take UTF-16
   buffers whose size is given in bytes; they copy at most size/2 - 1
   characters and always terminate. Numbers are written and read with a point
   as decimal separator whatever the locale. */
#ifndef KSTMAP_DEGREES_H
#define KSTMAP_DEGREES_H

#include "../kstdefs.h"

KST_BEGIN_DECLS

/* An angle in degrees, minutes and seconds. */
typedef struct DEGREEREC {
  int32_t Degree;
  int32_t Minute;
  float Second;
} DEGREEREC;

/* The same with a sign (1 positive, -1 negative); the three fields are then
   non-negative. */
typedef struct SIGNDEGREEREC {
  int32_t Degree;
  int32_t Minute;
  float Second;
  int32_t Sign;
} SIGNDEGREEREC;


/* radians = (degrees + minutes/60 + seconds/3600) * pi/180; nothing for a
   null argument. */
KST_API void mapDegreeToRadian(const DEGREEREC* degree, double* radian);
/* The same, negated when the sign is negative. */
KST_API void mapSignDegreeToRadian(const SIGNDEGREEREC* degree, double* radian);
/* Splits radians into degrees (modulo 360), minutes and seconds, each with
   the angle's sign; angles beyond +-10000 degrees give 0. Seconds within
   0.0001 of 60 carry into the minutes, 60 minutes into the degrees. */
KST_API void mapRadianToDegree(const double* radian, DEGREEREC* degree);
/* The same for the absolute value, with the sign in the record. */
KST_API void mapRadianToSignDegree(const double* radian, SIGNDEGREEREC* degree);
/* Text "D°MM'SS.ss"" (degree sign of the ANSI code page), "-" in front of a
   negative angle. Size at least 15 bytes (30 for the wide form); returns the
   buffer, or null for a null or small buffer. */
KST_API char* mapRadianToAngle(double radian, char* buffer, int size);
KST_API WCHAR* mapRadianToAngleUn(double radian, WCHAR* buffer, int size);
/* Parses "D°M'S"" (negative when the text begins with '-') or decimal
   degrees into radians; 0 for a null or blank text. */
KST_API double mapAngleToRadian(const char* text);
KST_API double mapAngleToRadianUn(const WCHAR* text);

KST_END_DECLS

#endif
