// Files the fuzz targets found faulty (fuzz/regressions), opened as a host
// opens data: each opens or is refused with its error code, and what opens
// answers its reads and paints, without a fault, a hang or a huge
// allocation.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/rsc_writer.h"
#include "common/test_paths.h"
#include "kstmap.h"
#include "platform/kst_text.h"

namespace {

namespace fs = std::filesystem;

std::string Finding(const std::string& target, const std::string& name) {
  return std::string(KST_TEST_SOURCE_DIR) + "/../fuzz/regressions/" + target + "/" + name;
}

TEST(FuzzFindings, DamagedFilesOpenOrGiveTheirCodes) {
  kst::test::ScratchDir dir("fuzz_findings");
  // The classifier the user maps name, as the fuzz targets write it.
  {
    const std::vector<uint8_t> rsc = kst::test::SmallClassifier().Build();
    std::ofstream(dir.file("map.rsc"), std::ios::binary).write(reinterpret_cast<const char*>(rsc.data()), rsc.size());
  }
  struct Case {
    const char* target;
    const char* finding;
    const char* openAs;
    int error;  // 0: opens
  } cases[] = {
      // A height matrix whose header scale is NaN: opens, its register scale 0.
      {"fuzz_mtw", "scale-nan", "m.mtw", 0},
      // Blocks of a gigabyte: opens; its heights are not read.
      {"fuzz_mtw", "block-of-a-gigabyte", "b.mtw", 0},
      // A quality matrix whose reduced copy would need more blocks than a
      // table holds (its block grid covers a corner of it only).
      {"fuzz_mtq", "duplicate-block-count", "q.mtq", 60006},
      // A quality matrix whose block table lies past the end of the file.
      {"fuzz_mtq", "block-table-past-the-file", "t.mtq", 60006},
      // A height matrix whose block grid covers a corner of it only.
      {"fuzz_mtw", "grid-short-of-the-matrix", "g.mtw", 60006},
      // A raster whose block size overflows 64 bits.
      {"fuzz_rsw", "block-size-overflow", "o.rsw", 60006},
      // A passport whose code table length reaches past the file (and
      // whose sheets are missing): refused, nothing allocated for the table.
      {"fuzz_passport", "code-table-length", "p.map", 60006},
      // A user map whose zero head counts 2^31 - 1 objects and whose draw
      // chain links an object to itself: opens, and paints each object once.
      {"fuzz_sitx", "line-stroke-spins", "s.sitx", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.target) + "/" + c.finding);
    const std::string path = dir.file(c.openAs);
    ASSERT_TRUE(fs::copy_file(Finding(c.target, c.finding), path, fs::copy_options::overwrite_existing));
    int32_t error = -1;
    HMAP doc = mapOpenAnyData(kst::Utf8ToUtf16(path).c_str(), 0, &error);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(doc != 0, c.error == 0);
    if (!doc) continue;
    double x = mapGetMapX1(doc), y = mapGetMapY1(doc);
    mapGetHeightValue(doc, x, y);
    int32_t value = 0;
    mapGetRstPoint(doc, 1, &value, 0, 0);
    constexpr int kSide = 96;
    std::vector<uint32_t> pixels(kSide * kSide, 0xFFFFFFFFu);
    RECT rect{0, 0, kSide, kSide};
    mapPaintToDib32(doc, reinterpret_cast<char*>(pixels.data() + (kSide - 1) * kSide), kSide * 4, kSide, &rect);
    mapCloseData(doc);
  }
}

}  // namespace
