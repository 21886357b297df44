// Coordinates as one-line texts in English or Russian (the process-wide
// language: 2 selects Russian; Russian texts are written in the ANSI code
// page), and the process-wide units of heights (0 metres, 1 feet).
#ifndef KST_GEODESY_POINTTEXT_H
#define KST_GEODESY_POINTTEXT_H

#include <cstdint>

#include "kstdefs.h"

namespace kst {

inline constexpr double kFeetInMetre = 3.2808333333465;
// The least buffer size, in bytes, that GeoToString and PlaneToString write
// into.
inline constexpr int kCoordinateTextSize = 81;

// mapSetCurrentUnitsFormat: stores 0 or 1 and returns it; 0 otherwise.
int SetCurrentUnitsFormat(int format);
int GetCurrentUnitsFormat();

// mapGeoToString: a geodetic point (radians) in style 0 radians, 1 degrees
// (b and l are left in degrees), 2 degrees, minutes and seconds, with a
// datum label by ellipsoid and map type. A height above -20000 (not 0) is
// shown. Nothing for a null buffer or size below kCoordinateTextSize.
void GeoToString(double& b, double& l, const double* h, char* buffer, int size, int style, int mapType,
                 int ellipsoid);
// mapGeoToGradString: one angle (radians) as degrees, minutes and seconds
// followed by the seconds sign; three-digit degrees with the longitude flag. Seconds
// that round to 60 carry into the minutes, and 60 minutes into the degrees.
// Nothing for a null buffer or size of 15 or less.
void GeoToGradString(double angle, char* buffer, int size, int longitude);
// mapPlaneToString: a plane point in metres with a label by map type; a
// height above -111111 is shown; coordinates beyond 1e9 show as "???".
// Nothing for a null buffer or size below kCoordinateTextSize.
void PlaneToString(double x, double y, const double* h, char* buffer, int size, int mapType);
// mapLongToString: digits grouped by blanks; 1, or 0 for a null buffer or
// size below 16.
int LongToString(int32_t value, char* buffer, int size);
// The wide form of an 8-bit text made by one of the above: converted into
// at most size / 2 characters (size in bytes), always terminated; the
// number of characters, 0 for a null buffer or size below 2.
int WideCoordinateText(const char* text, char16_t* buffer, int size);
// mapPlaneToStringUn: PlaneToString through a 1024-byte buffer.
int PlaneToStringUn(double x, double y, const double* h, char16_t* buffer, int size, int mapType);

}  // namespace kst

#endif
