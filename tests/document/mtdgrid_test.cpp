// Heights of a point matrix of 100,000 generated points on smooth terrain,
// filled through the exported point-matrix functions: exact at the points,
// between them the eight-sector rule computed here from the generated
// points, and within 5 % of GDAL's gdal_grid inverse distance (power 1,
// the same radius) over the same points, which judges plausibility.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/oracle.h"
#include "document/doc_fixture.h"
#include "kstmap/document.h"
#include "kstmap/mtd.h"

namespace kst::test {
namespace {

constexpr double kSize = 2000;  // metres, from (0, 0)
constexpr int kPoints = 100000;
constexpr double kDensity = kPoints / (kSize * kSize);
constexpr double kEmpty = -111111.0;

double Terrain(double x, double y) {
  return 100 + 10 * std::sin(x / 300) + 5 * std::cos(y / 200) + 3 * std::sin((x + y) / 500);
}

// The generated points with the search of the neighbours of a place.
struct Cloud {
  static constexpr double kCell = 40;
  static constexpr int kCells = int(kSize / kCell) + 1;
  std::vector<XYZC> points;
  std::vector<std::vector<int>> cells = std::vector<std::vector<int>>(size_t(kCells * kCells));

  void Add(const XYZC& p) {
    cells[size_t(Cell(p.X) * kCells + Cell(p.Y))].push_back(int(points.size()));
    points.push_back(p);
  }
  static int Cell(double v) { return std::clamp(int(v / kCell), 0, kCells - 1); }
  template <class F>
  void Near(double x, double y, double r, F f) const {
    for (int i = Cell(x - r); i <= Cell(x + r); ++i)
      for (int j = Cell(y - r); j <= Cell(y + r); ++j)
        for (int k : cells[size_t(i * kCells + j)]) {
          const XYZC& p = points[size_t(k)];
          const double d = std::hypot(p.X - x, p.Y - y);
          if (d <= r) f(k, d);
        }
  }
  // The eight-sector rule at a place without a point within r / 100: the
  // nearest point of each 45-degree sector (counted from east, through
  // north) closer than r, their heights weighted by inverse distance.
  double Sectors(double x, double y, double r) const {
    double height[8], distance[8];
    for (int s = 0; s < 8; ++s) height[s] = kEmpty, distance[s] = r;
    Near(x, y, r, [&](int k, double d) {
      const XYZC& p = points[size_t(k)];
      double angle = std::atan2(p.X - x, p.Y - y);
      if (angle < 0) angle += 2 * M_PI;
      const int s = std::min(int(angle / (M_PI / 4)), 7);
      if (d < distance[s]) distance[s] = d, height[s] = p.Z;
    });
    double sum = 0, weight = 0;
    int used = 0;
    for (int s = 0; s < 8; ++s)
      if (height[s] != kEmpty) sum += height[s] / distance[s], weight += 1 / distance[s], ++used;
    return used == 0 ? kEmpty : sum / weight;
  }
};

std::string RunCommand(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  return pclose(pipe) == 0 ? out : std::string();
}

class MtdGridTest : public DocumentTest {};

TEST_F(MtdGridTest, HundredThousandPointsAgainstSectorRuleAndGdalGrid) {
  KST_NEED(std::system("command -v gdal_grid >/dev/null 2>&1 && command -v gdal_translate >/dev/null 2>&1") == 0,
           "gdal-bin (gdal_grid, gdal_translate)");
  // Coordinates and heights on the millimetre grid the matrix stores.
  std::mt19937_64 random(72);
  std::uniform_int_distribution<int> along(0, int(kSize * 1000));
  Cloud cloud;
  for (int i = 0; i < kPoints; ++i) {
    const double x = along(random) / 1000.0, y = along(random) / 1000.0;
    cloud.Add(XYZC{x, y, std::round(Terrain(x, y) * 1000) / 1000, uint32_t(i % 3)});
  }

  // 10 m elements in element blocks of 16: point blocks of 20 m, 100 x 100.
  BUILDMTL parm{};
  parm.Length = 160;
  parm.X2 = parm.Y2 = kSize;
  parm.ElementInPlane = 10;
  parm.LayerCount = 1;
  parm.LayerSizeBytes = 4;
  parm.Scale = 10000;
  parm.BlockSide = 16;
  parm.CodeCount = 3;
  std::vector<int> capacities(100 * 100, 0);
  for (const XYZC& p : cloud.points)
    ++capacities[size_t(std::min(int((kSize - p.X) / 20), 99) * 100 + std::min(int(p.Y / 20), 99))];
  const std::string name = dir_.file("cloud.mtd");
  HMAP doc = mapCreateMtdByBlockPointCount(name.c_str(), &parm, capacities.data(), nullptr);
  ASSERT_NE(doc, 0);
  for (const XYZC& p : cloud.points) ASSERT_EQ(mapPutMtdDot(doc, 1, &p), 1);
  ASSERT_EQ(mapSetMtdDensity(doc, 1, kDensity), 1);
  ASSERT_NE(mapSaveMtd(doc, 1), 0);
  mapCloseData(doc);
  doc = mapOpenMtd(name.c_str(), 0);
  ASSERT_NE(doc, 0);
  ASSERT_EQ(mapGetMtdPointCount(doc, 1), kPoints);
  const double radius = std::sqrt(32 / kDensity);

  // At a point with no other point within R / 100 the answer is its height.
  int alone = 0;
  for (int i = 0; i < kPoints; ++i) {
    const XYZC& p = cloud.points[size_t(i)];
    int close = 0;
    cloud.Near(p.X, p.Y, radius / 100, [&](int, double) { ++close; });
    if (close != 1) continue;
    ++alone;
    ASSERT_EQ(mapGetMtdHeight(doc, p.X, p.Y), p.Z) << i;
  }
  EXPECT_GT(alone, kPoints * 95 / 100);

  // gdal_grid over the same points: its X is our Y (east).
  const std::string csv = dir_.file("cloud.csv"), vrt = dir_.file("cloud.vrt");
  const std::string tif = dir_.file("grid.tif"), xyz = dir_.file("grid.xyz");
  {
    std::ofstream out(csv);
    out << "e,n,z\n";
    char line[96];
    for (const XYZC& p : cloud.points) {
      std::snprintf(line, sizeof line, "%.3f,%.3f,%.3f\n", p.Y, p.X, p.Z);
      out << line;
    }
  }
  std::ofstream(vrt) << "<OGRVRTDataSource><OGRVRTLayer name=\"cloud\"><SrcDataSource>" << csv
                     << "</SrcDataSource><GeometryType>wkbPoint</GeometryType>"
                        "<GeometryField encoding=\"PointFromColumns\" x=\"e\" y=\"n\" z=\"z\"/>"
                        "</OGRVRTLayer></OGRVRTDataSource>\n";
  const std::string r = std::to_string(radius);
  const std::string grid = "gdal_grid -q -a invdist:power=1:smoothing=0:radius1=" + r + ":radius2=" + r +
                           ":nodata=-9999 -zfield z -txe 0 2000 -tye 0 2000 -outsize 50 50 -ot Float64 -of GTiff '" +
                           vrt + "' '" + tif + "' 2>&1 && gdal_translate -q -of XYZ '" + tif + "' '" + xyz +
                           "' 2>&1 && cat '" + xyz + "'";
  std::istringstream lines(RunCommand(grid));
  int compared = 0, sectorChecked = 0;
  double e, n, z;
  while (lines >> e >> n >> z) {
    if (z == -9999) continue;
    ++compared;
    const double ours = mapGetMtdHeight(doc, n, e);
    ASSERT_NE(ours, kEmpty) << n << " " << e;
    EXPECT_LE(std::fabs(ours - z), 0.05 * std::fabs(z)) << n << " " << e;
    int close = 0;
    cloud.Near(n, e, radius / 100, [&](int, double) { ++close; });
    if (close != 0) continue;
    ++sectorChecked;
    EXPECT_NEAR(ours, cloud.Sectors(n, e, radius), 1e-9) << n << " " << e;
  }
  EXPECT_EQ(compared, 2500);
  EXPECT_GT(sectorChecked, 2400);
  mapCloseData(doc);
}

}  // namespace
}  // namespace kst::test
