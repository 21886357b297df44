// Damaged chains of reduced copies: a level pointing back into the chain,
// to itself, below its own header or beyond the file, a truncated level
// header and an absurdly deep chain. Counting, synchronising and choosing
// a level end, and the main image reads back unchanged.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/test_paths.h"
#include "raster/kst_rst.h"
#include "raster/rmf_fixture.h"
#include "raster/rmf_writer.h"

using kst::TRst;
using kst::test::ScratchDir;
using rmftest::Wide;

namespace {

// The undamaged file and the byte offsets of its two level headers, at which the cases do their
// damage.
struct Chain {
  std::string bytes;
  uint32_t level1 = 0, level2 = 0;
};

// Joins the blocks row by row. A block without an address is left out, so a lost block makes the
// result shorter and the comparison fails.
std::vector<char> MainPixels(TRst& r) {
  std::vector<char> out;
  for (int br = 0; br < r.BlockStringCount(); ++br) {
    for (int bc = 0; bc < r.BlockColumnCount(); ++bc) {
      const char* b = r.GetBlockAddress(br, bc);
      if (b) out.insert(out.end(), b, b + r.CurrentBlockSize(br, bc));
    }
  }
  return out;
}

// A 1024 x 1024 8-bit raster with two levels.
Chain Build(const std::string& path) {
  Chain c;
  TRst r;
  EXPECT_EQ(r.Create(Wide(path).c_str(), 1024, 1024, 8, nullptr, 1, 1), 1);
  for (int br = 0; br < 4; ++br) {
    for (int bc = 0; bc < 4; ++bc) {
      // 1024 / 256 gives 4 x 4 blocks, filled with 1 to 16: block (2, 3) holds 12. Swapped or
      // zeroed blocks can therefore be told apart.
      std::vector<char> b(256 * 256, char(br * 4 + bc + 1));
      // The qualified name calls TRmf's own WriteBlock, whatever TRst declares under that name.
      EXPECT_GT(r.TRmf::WriteBlock(br, bc, b.data(), int(b.size())), 0);
    }
  }
  EXPECT_EQ(r.UpdateDuplicate(2, nullptr), 1);
  // Each level's offset is kept by the image above it, so the second one comes from the child.
  // Both are taken before Close, and the file is read after it.
  c.level1 = r.DuplicateOffset();
  c.level2 = r.Child()->DuplicateOffset();
  r.Close();
  c.bytes = rmftest::ReadBytes(path);
  return c;
}

}  // namespace

TEST(RstBadChain, DamagedChainsEndAndLeaveTheMainImage) {
  ScratchDir dir("rst_bad_chain");
  const std::string path = dir.file("c.rsw");
  const Chain good = Build(path);
  // The cases rely on this order: a link from level 2 to level 1 points backwards, and cutting the
  // file inside level 2's header leaves that of level 1 whole.
  ASSERT_GT(good.level2, good.level1);
  std::vector<char> pixels;
  {
    TRst r;
    ASSERT_EQ(r.Open(Wide(path).c_str()), 1);
    pixels = MainPixels(r);
    ASSERT_EQ(r.GetDuplicatesCount(), 2);
  }
  struct Case {
    const char* what;
    std::function<void(std::string&)> damage;
    int count;
  };
  // The link to the next level is at byte 12 of a header; header 0 is the main image.
  const auto offsetAt = [](std::string& b, uint32_t header, uint32_t value) { rmftest::Put32(b, header + 12, value); };
  // The last number is how many levels can still be reached. A bad link ends the chain after the
  // level that holds it, while a bad header is not counted itself.
  const std::vector<Case> cases = {
      {"level 2 points back to level 1", [&](std::string& b) { offsetAt(b, good.level2, good.level1); }, 2},
      {"level 1 points to itself", [&](std::string& b) { offsetAt(b, good.level1, good.level1); }, 1},
      {"level 1 points below its header", [&](std::string& b) { offsetAt(b, good.level1, 100); }, 1},
      {"the main image points beyond the file", [&](std::string& b) { offsetAt(b, 0, 0x7FFFFFF0); }, 0},
      {"level 2's header is cut", [&](std::string& b) { b.resize(good.level2 + 100); }, 1},
      {"level 2's label is wrong", [&](std::string& b) { rmftest::Put32(b, good.level2, 0x0057544D); }, 1},
      {"twenty more levels", [&](std::string& b) {
         // Copies of level 2's header appended one after another, each
         // pointing to the next.
         const std::string header = b.substr(good.level2, 320);
         uint32_t at = uint32_t(b.size());
         offsetAt(b, good.level2, at);
         // The first copy lands at the old end of the file and the last one gets link 0. That
         // makes 2 + 20 = 22 levels, and the count must stop at the limit.
         for (int i = 0; i < 20; ++i) {
           b += header;
           offsetAt(b, at, i < 19 ? at + 320 : 0);
           at += 320;
         }
       },
       TRst::kMaxDuplicateDepth},
  };
  for (const Case& c : cases) {
    // Starts from the good bytes, so damage does not add up from case to case.
    std::string bytes = good.bytes;
    c.damage(bytes);
    ASSERT_TRUE(rmftest::WriteBytes(path, bytes));
    {
      TRst r;
      ASSERT_EQ(r.Open(Wide(path).c_str()), 1) << c.what;
      EXPECT_EQ(r.GetDuplicatesCount(), c.count) << c.what;
      // Synchronising may write to the file, so the pixels are compared afterwards, through a
      // second open. Scale has no result to check; it just has to return.
      r.SaveDuplicates(0);
      EXPECT_NE(r.GetRstClass(3, nullptr), nullptr) << c.what;
      r.Scale(2000);
      r.Close();
    }
    {
      TRst ro;
      ASSERT_EQ(ro.Open(Wide(path).c_str(), 0x80000000u), 1) << c.what;
      EXPECT_EQ(MainPixels(ro), pixels) << c.what;
      EXPECT_NE(ro.GetRstClass(3, nullptr), nullptr) << c.what;
    }
  }
}
