// Keeping reduced copies in step: precision, the border scaled per level,
// masks reduced row by row, and a block changed by mask rebuilding only
// the level-1 block over it.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "common/test_paths.h"
#include "objects/kst_dataedit.h"
#include "objects/kst_objdesc.h"
#include "raster/kst_rst.h"
#include "raster/rmf_fixture.h"

using kst::TDataEdit;
using kst::TRst;
using kst::test::ScratchDir;
using rmftest::Wide;

namespace {

using Row = std::vector<std::pair<double, double>>;

// Points are numbered from 1 while contours start at 0. Reading stops at the first point that
// cannot be fetched, so a damaged contour gives a shorter row and fails the size or equality check
// of the caller.
Row Points(TDataEdit* edit, int contour) {
  Row out;
  const int count = edit->SubjectPointCount(contour);
  for (int k = 1; k <= count; ++k) {
    double x, y;
    if (!edit->PointXY(k, contour, x, y)) break;
    out.emplace_back(x, y);
  }
  return out;
}

// A mask of rows contours with the given points, each row's Y its number.
TDataEdit Mask(int rows, const std::vector<int>& xs) {
  TDataEdit m;
  m.Create(int(kst::kIdLong2), 0);
  for (int i = 0; i < rows; ++i) {
    // Contour 0 exists as soon as the object is created, so a new one is needed only from row 1
    // on. Creating one for row 0 as well would shift each row's contour number away from its Y.
    if (i > 0) m.CreateSubject();
    for (int x : xs) m.AppendPointSubject(i, x, i);
  }
  return m;
}

// The bytes are copied out of the raster so that they can still be compared after it has been
// closed and reopened. A block without an address gives an empty vector.
std::vector<char> Block(kst::TRmf& r, int row, int column) {
  const char* b = r.GetBlockAddress(row, column);
  if (!b) return {};
  return std::vector<char>(b, b + r.CurrentBlockSize(row, column));
}

}  // namespace

TEST(RstSync, WithoutCopiesItIsASave) {
  ScratchDir dir("rst_sync_plain");
  TRst r;
  ASSERT_EQ(r.Create(Wide(dir.file("p.rsw")).c_str(), 64, 64, 8, nullptr, 1, 1), 1);
  r.Scale(5000);
  EXPECT_NE(r.SaveDuplicates(0), 0);
  EXPECT_EQ(r.IsHeader(), 0);
}

TEST(RstSync, PrecisionOfLevels) {
  ScratchDir dir("rst_sync_precision");
  TRst r;
  ASSERT_EQ(r.Create(Wide(dir.file("p.rsw")).c_str(), 256, 256, 8, nullptr, 1, 0.5), 1);
  ASSERT_EQ(r.GetHeader()->Precision, 0.5);
  ASSERT_EQ(r.CreateDuplicate(nullptr, 1), 1);
  ASSERT_EQ(r.SaveDuplicates(0), 1);
  // Synchronising rewrites the precision of both headers: the base goes from 0.5 to 1, and level 1
  // gets a quarter of that, matching its four times larger element.
  EXPECT_EQ(r.GetHeader()->Precision, 1.0);
  EXPECT_EQ(r.Child()->GetHeader()->Precision, 0.25);
  EXPECT_DOUBLE_EQ(r.Child()->MeterInElementX(), 4 * r.MeterInElementX());
}

TEST(RstSync, BorderIsScaledIntoEveryLevel) {
  ScratchDir dir("rst_sync_border");
  const std::string name = dir.file("b.rsw");
  TRst r;
  ASSERT_EQ(r.Create(Wide(name).c_str(), 1024, 1024, 8, nullptr, 1, 1), 1);
  ASSERT_EQ(r.UpdateDuplicate(2, nullptr), 1);  // levels 1 and 2
  ASSERT_EQ(r.GetDuplicatesCount(), 2);
  TDataEdit border;
  border.Create(int(kst::kIdDouble2), 0);
  // The ring is closed, its fifth point repeating the first, so five points are expected back in
  // each level.
  for (auto p : {std::pair{400.0, 100.0}, {800.0, 100.0}, {800.0, 600.0}, {400.0, 600.0}, {400.0, 100.0}})
    border.AppendPoint(p.first, p.second);
  ASSERT_EQ(r.SetBorder(&border, 0), 1);
  // With 0 as the second argument the copies are brought up to date within the call, so no change
  // is left pending.
  EXPECT_EQ(r.IsBorderChanged(), 0);
  TRst* one = r.Child();
  ASSERT_NE(one, nullptr);
  TRst* two = one->Child();
  ASSERT_NE(two, nullptr);
  const Row r1 = Points(one->GetBorder(), 0), r2 = Points(two->GetBorder(), 0);
  ASSERT_EQ(r1.size(), 5u);
  ASSERT_EQ(r2.size(), 5u);
  // Each level divides by 4: 400, 100 becomes 100, 25 here and 25, 6.25 in level 2. The corner
  // 800, 600 ends as 50, 37.5, so fractions are kept.
  EXPECT_EQ(r1[0], std::make_pair(100.0, 25.0));
  EXPECT_EQ(r2[0], std::make_pair(25.0, 6.25));
  EXPECT_EQ(r2[2], std::make_pair(50.0, 37.5));
  // A deferred border only marks the copies for the next synchronisation.
  ASSERT_EQ(r.SetBorder(&border, 1), 1);
  EXPECT_EQ(r.IsBorderChanged(), 1);
  EXPECT_EQ(r.SaveDuplicates(0), 1);
  EXPECT_EQ(r.IsBorderChanged(), 0);
}

TEST(RstSync, MaskRowsAreReducedFromTheLevelAbove) {
  // Four source rows collapse into one level row, and X is divided by 4 with the fraction dropped:
  // 4 gives 1 and 15 gives 3.
  struct Case {
    std::vector<int> source;  // points of each of the four source rows, width 16
    Row expected;             // points of the level's row
  };
  const std::vector<Case> cases = {
      {{4, 15}, {{1, 0}, {3, 0}}},
      {{0, 15}, {{0, 0}, {3, 0}}},
  };
  for (const Case& c : cases) {
    ScratchDir dir("rst_sync_mask");
    TRst r;
    ASSERT_EQ(r.Create(Wide(dir.file("m.rsw")).c_str(), 16, 4, 8, nullptr, 1, 1), 1);
    ASSERT_EQ(r.CreateDuplicate(nullptr, 1), 1);
    ASSERT_EQ(r.Child()->Width(), 4);
    TDataEdit mask = Mask(4, c.source);
    ASSERT_EQ(r.SetMask(&mask), 1);
    EXPECT_EQ(r.IsMaskChanged(), 0);
    EXPECT_EQ(Points(r.Child()->GetMask(), 0), c.expected);
  }
}

TEST(RstSync, NewMaskRebuildsEveryLevel) {
  ScratchDir dir("rst_sync_mask3");
  TRst r;
  ASSERT_EQ(r.Create(Wide(dir.file("m3.rsw")).c_str(), 256, 256, 8, nullptr, 1, 1), 1);
  ASSERT_EQ(r.UpdateDuplicates(nullptr), 1);
  ASSERT_EQ(r.GetDuplicatesCount(), 3);
  TDataEdit mask = Mask(256, {0, 255});
  ASSERT_EQ(r.SetMask(&mask), 1);
  TRst* level = r.Child();
  // The sides shrink from 256 to 64, 16 and 4, and each level has as many mask rows as its height.
  for (int w : {64, 16, 4}) {
    ASSERT_NE(level, nullptr);
    // SubjectCount leaves contour 0 out, hence the 1 added.
    EXPECT_EQ(level->GetMask()->SubjectCount() + 1, w) << w;
    // The right end follows the same division from level to level: 255 gives 63, then 15, then 3,
    // which is the last column each time.
    EXPECT_EQ(Points(level->GetMask(), w - 1), (Row{{0, w - 1}, {w - 1, w - 1}})) << w;
    level = level->Child();
  }
}

TEST(RstSync, BlockByMaskRebuildsOnlyItsLevelOneBlock) {
  ScratchDir dir("rst_sync_block");
  const std::string name = dir.file("k.rsw");
  std::vector<char> before1[4], before2;
  {
    TRst r;
    ASSERT_EQ(r.Create(Wide(name).c_str(), 2048, 2048, 8, nullptr, 1, 1), 1);
    std::vector<char> b(256 * 256, 1);
    for (int br = 0; br < 8; ++br)
      for (int bc = 0; bc < 8; ++bc) ASSERT_GT(r.TRmf::WriteBlock(br, bc, b.data(), int(b.size())), 0);
    ASSERT_EQ(r.UpdateDuplicate(2, nullptr), 1);
    TRst* one = r.Child();
    // Level 1 measures 512 by 512, which is 2 by 2 blocks of 256; index i below walks them row by
    // row.
    ASSERT_EQ(one->BlockStringCount(), 2);
    for (int i = 0; i < 4; ++i) before1[i] = Block(*one, i / 2, i % 2);
    before2 = Block(*one->Child(), 0, 0);
    std::vector<char> mask(256 * 256, 0);
    // Mask bytes of 0 let the value through, so the whole base block 0, 0 turns from 1 to 9.
    ASSERT_GT(r.PutBlockByMask(0, 0, mask.data(), int(mask.size()), 256, 256, 9), 0);
  }
  // The first raster is closed by now, so what follows is read from the file and not from its
  // memory.
  TRst back;
  ASSERT_EQ(back.Open(Wide(name).c_str()), 1);
  TRst* one = back.GetRstClass(1, nullptr);
  ASSERT_NE(one, &back);
  const std::vector<char> changed = Block(*one, 0, 0);
  ASSERT_EQ(changed.size(), before1[0].size());
  EXPECT_NE(changed, before1[0]);
  EXPECT_EQ(changed[0], 9);
  // The changed base block covers 64 by 64 elements of level 1, so element 64 of the first row is
  // the first one outside it and keeps the old 1.
  EXPECT_EQ(changed[64], 1);
  for (int i = 1; i < 4; ++i) EXPECT_EQ(Block(*one, i / 2, i % 2), before1[i]) << i;
  // Level 2 still holds the bytes from before the change, since this call refreshes level 1 alone.
  EXPECT_EQ(Block(*back.GetRstClass(2, nullptr), 0, 0), before2);
}
