// The generated map that the read benchmarks share: 1,000,000 objects
// (half lines, three tenths closed areas, the rest points) in one sheet,
// written once into $KST_BENCH_DATA (default: the temporary folder) and
// reused while its object count matches.
#ifndef KST_BENCH_GENERATED_MAP_H
#define KST_BENCH_GENERATED_MAP_H

#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/map_writer.h"
#include "common/rsc_writer.h"
#include "foundation/kst_messages.h"
#include "platform/kst_text.h"
#include "vectormap/kst_map.h"

namespace bench {

constexpr int kObjects = 1000000;
// Goes into the generated files' names; raised whenever Generate changes.
inline constexpr int kGeneration = 1;

// ---- Generated objects ------------------------------------------------------------

// Localizations of the generated objects.
enum : int { kLine = 0, kArea = 1, kPoint = 2 };

struct GeneratedObject {
  int local = 0;
  int code = 0;
  std::vector<int32_t> points;  // X, Y pairs in decimetres (X north, Y east)
};

inline uint32_t Mix(uint32_t v) {
  v ^= v >> 16;
  v *= 0x7FEB352Du;
  v ^= v >> 15;
  v *= 0x846CA68Bu;
  v ^= v >> 16;
  return v;
}

// Object index (0-based) → its kind and points: half lines of 2 to 33
// points, three tenths closed areas of 4 to 24 corners, the rest points,
// on a grid of 100 m cells, 1000 cells a row.
inline void Generate(int index, GeneratedObject* o) {
  uint32_t h = Mix(uint32_t(index) * 2654435761u + 1);
  int kind = int(h % 10);
  o->local = kind < 5 ? kLine : kind < 8 ? kArea : kPoint;
  o->code = 1000 + int(h % 7) + o->local * 100;
  int32_t baseX = 60000000 + (index / 1000) * 1000, baseY = 5000000 + (index % 1000) * 1000;
  int n = o->local == kLine ? 2 + int((h >> 8) % 32) : o->local == kArea ? 4 + int((h >> 8) % 21) : 1;
  o->points.resize(size_t(n) * 2);
  uint32_t s = h;
  for (int i = 0; i < n; ++i) {
    s = Mix(s + uint32_t(i));
    o->points[size_t(i) * 2] = baseX + int32_t(s % 1000);
    o->points[size_t(i) * 2 + 1] = baseY + int32_t((s >> 14) % 1000);
  }
  if (o->local == kArea) {  // closed contour
    o->points.push_back(o->points[0]);
    o->points.push_back(o->points[1]);
  }
}

inline std::string DataFolder() {
  const char* env = std::getenv("KST_BENCH_DATA");
  std::string dir = env && *env ? env : (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
  dir += "/kst_map_read_bench";
  mkdir(dir.c_str(), 0755);
  return dir;
}

inline std::string MapPath() { return DataFolder() + "/objects-" + std::to_string(kGeneration) + ".sit"; }

inline std::unique_ptr<kst::TMap> OpenMap() {
  auto map = std::make_unique<kst::TMap>();
  if (!map->OpenData(kst::Utf8ToUtf16(MapPath()).c_str(), kst::kStorageRead)) return nullptr;
  return map;
}

inline bool MapReady() {
  auto map = OpenMap();
  return map && map->GetZeroHead(1) && map->GetLastObjectNumber(1) == kObjects;
}

inline void WriteMap() {
  kst::test::PassportLayout l;
  l.mapName = "Generated objects";
  l.rscName = "objects.rsc";
  l.scale = 10000;
  l.sheets = {kst::test::SheetFilesLayout("objects-" + std::to_string(kGeneration))};
  std::vector<kst::test::SheetObjectLayout> objects(kObjects);
  GeneratedObject o;
  for (int i = 0; i < kObjects; ++i) {
    Generate(i, &o);
    objects[size_t(i)].local = uint16_t(o.local);
    objects[size_t(i)].code = uint16_t(o.code);
    objects[size_t(i)].points = std::move(o.points);
  }
  kst::test::WriteSheetMap(DataFolder(), "objects-" + std::to_string(kGeneration) + ".sit", l, {objects});
  std::vector<uint8_t> rsc = kst::test::SmallClassifier().Build();
  std::ofstream(DataFolder() + "/objects.rsc", std::ios::binary)
      .write(reinterpret_cast<const char*>(rsc.data()), std::streamsize(rsc.size()));
}

inline void PrepareMap() {
  static bool ready = false;
  if (ready) return;
  kst::SetMessageEnable(0);
  if (!MapReady()) WriteMap();
  ready = true;
}

}  // namespace bench

#endif
