// shapely as the judge of the nearest point of each object to each point
// in the document's nearest-point tests.
#ifndef KST_TESTS_DOCUMENT_SHAPELY_REACH_H
#define KST_TESTS_DOCUMENT_SHAPELY_REACH_H

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "common/test_paths.h"
#include "kstdefs.h"

namespace kst {

// Per point, per object: shapely's distance from the point to the object's
// contour (an area's boundary) and the nearest point of it; false when
// shapely cannot be run. Paired: point i with object i alone (out[i][0]).
struct Reach {
  double distance;
  DOUBLEPOINT nearest;
};
inline bool ShapelyReach(const std::string& file, const std::vector<std::vector<double>>& objects,
                         const std::vector<int>& locals, const std::vector<DOUBLEPOINT>& points,
                         std::vector<std::vector<Reach>>& out, bool paired = false) {
  std::ostringstream script;
  script.precision(17);
  script << "from shapely import wkt\nfrom shapely.ops import nearest_points\ngs = [";
  for (size_t i = 0; i < objects.size(); ++i) {
    script << (i ? ", " : "") << "wkt.loads('" << (locals[i] == 2 ? "POINT(" : "LINESTRING(");
    for (size_t k = 0; k + 1 < objects[i].size(); k += 2) script << (k ? ", " : "") << objects[i][k] << " " << objects[i][k + 1];
    script << ")')";
  }
  script << "]\nps = [";
  for (size_t i = 0; i < points.size(); ++i) script << (i ? ", " : "") << "wkt.loads('POINT(" << points[i].X << " " << points[i].Y << ")')";
  script << "]\nfor i, p in enumerate(ps):\n  for g in " << (paired ? "[gs[i]]" : "gs") << ":\n"
            "    n = nearest_points(g, p)[0]\n    print(repr(g.distance(p)), repr(n.x), repr(n.y))\n";
  const std::string code = script.str();
  test::WriteBytes(file, std::vector<unsigned char>(code.begin(), code.end()));
  FILE* pipe = popen(("/usr/bin/python3 " + file + " 2>/dev/null").c_str(), "r");
  if (!pipe) return false;
  std::string text;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
  if (pclose(pipe) != 0) return false;
  std::istringstream in(text);
  out.assign(points.size(), std::vector<Reach>(paired ? 1 : objects.size()));
  for (auto& row : out)
    for (Reach& r : row)
      if (!(in >> r.distance >> r.nearest.X >> r.nearest.Y)) return false;
  return true;
}

}  // namespace kst

#endif
