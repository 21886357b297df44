/*
 * Runs the cs2cs command in a shell, one process for each converted point, and reads two numbers
 * back from its output.
 */
#include "common/cs2cs.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace kst::test {

bool HaveCs2cs() { return std::system("command -v cs2cs >/dev/null 2>&1") == 0; }

bool Cs2csPoint(const std::string& from, const std::string& to, double a, double b, double* outA, double* outB) {
  char command[1024];
  std::snprintf(command, sizeof command, "echo '%.10f %.10f' | cs2cs -f %%.10f %s +to %s 2>/dev/null", a, b,
                from.c_str(), to.c_str());
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command, "r"), pclose);
  if (!pipe) return false;
  // Output that does not begin with two numbers gives false.
  return std::fscanf(pipe.get(), "%lf %lf", outA, outB) == 2;
}

bool Cs2cs(const std::string& system, double x, double y, double* lat, double* lon) {
  // cs2cs puts easting and longitude first, hence y before x and lon before lat.
  return Cs2csPoint(system, "+proj=longlat +datum=WGS84", y, x, lon, lat);
}

std::string TmercSystem(double axisDegrees) {
  return "+proj=tmerc +lat_0=0 +k=1 +x_0=500000 +y_0=0 +datum=WGS84 +lon_0=" + std::to_string(axisDegrees);
}

}  // namespace kst::test
