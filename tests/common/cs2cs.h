// PROJ's cs2cs command as a reference for coordinate conversions; tests
// skip when it is not installed.
#ifndef KST_TESTS_COMMON_CS2CS_H
#define KST_TESTS_COMMON_CS2CS_H

#include <string>

namespace kst::test {

bool HaveCs2cs();
// Converts one point between two systems given as PROJ texts; the values
// are in cs2cs's own order (easting or longitude first; degrees for
// geographic systems). False when it cannot run.
bool Cs2csPoint(const std::string& from, const std::string& to, double a, double b, double* outA, double* outB);
// From a plane system (x north, y east, metres) to WGS 84 degrees.
bool Cs2cs(const std::string& system, double x, double y, double* lat, double* lon);
// Transverse Mercator on WGS 84 with scale 1 and false easting 500000.
std::string TmercSystem(double axisDegrees);

}  // namespace kst::test

#endif
