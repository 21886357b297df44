// Writes the map of the C-language metric and search-context test: one
// sheet in plane metres of a transverse Mercator system (axis 39 degrees
// east on WGS 84) with four objects:
//   key 31  area, layer 1, code 1: the square 6000000..6001000 x 500000..501000
//   key 32  line, layer 2, code 2: (6002000, 500000) (6002000, 503000) (6006000, 503000)
//   key 33  point, layer 2, code 1: (6000500, 500500)
//   key 34  area, layer 3, code 2: the triangle (6010000, 510000) (6010000, 512000) (6012000, 510000)
// The folder is the first argument; the passport is "<folder>/metric.sit".
#include <string>
#include <vector>

#include "common/map_writer.h"
#include "common/rsc_writer.h"
#include "common/test_paths.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string folder = argv[1];
  kst::test::PassportLayout l;
  l.mapName = "Metric";
  l.rscName = "map.rsc";
  l.scale = 10000;
  l.placeKind = 1;
  kst::test::SetTransverseMercator(l, 39.0);
  l.sheets = {kst::test::SheetFilesLayout("m1")};
  std::vector<kst::test::SheetObjectLayout> objects(4);
  auto set = [&](int i, uint32_t key, int local, int layer, int code, std::vector<int32_t> points) {
    objects[size_t(i)].key = key;
    objects[size_t(i)].local = uint16_t(local | layer << 8);
    objects[size_t(i)].code = uint16_t(code);
    objects[size_t(i)].points = std::move(points);
  };
  set(0, 31, 1, 1, 1, {6000000, 500000, 6000000, 501000, 6001000, 501000, 6001000, 500000, 6000000, 500000});
  set(1, 32, 0, 2, 2, {6002000, 500000, 6002000, 503000, 6006000, 503000});
  set(2, 33, 2, 2, 1, {6000500, 500500});
  set(3, 34, 1, 3, 2, {6010000, 510000, 6010000, 512000, 6012000, 510000, 6010000, 510000});
  kst::test::WriteSheetMap(folder, "metric.sit", l, {objects});
  kst::test::WriteBytes(folder + "/map.rsc", kst::test::SmallClassifier().Build());
  return 0;
}
