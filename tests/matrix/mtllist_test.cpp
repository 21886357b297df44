// The shared lists of layer and point matrices: one entry per name in any
// letter case with its reference count, entry reuse, refusals that leave
// the list as it was, and the point-matrix list's type test.
#include <gtest/gtest.h>

#include <string>

#include "common/test_paths.h"
#include "matrix/kst_mtllist.h"
#include "matrix/mtl_writer.h"
#include "platform/kst_text.h"

namespace kst {
namespace {

class MtlListTest : public ::testing::Test {
 protected:
  std::u16string Write(const std::string& name, uint32_t label) {
    const std::string path = dir_.file(name);
    rmftest::WriteBytes(path, mtltest::MatrixFile(label, false));
    return Utf8ToUtf16(path);
  }
  test::ScratchDir dir_{"mtl_list"};
};

TEST_F(MtlListTest, OneEntryPerNameInAnyCase) {
  TMtlList list;
  const std::u16string name = Write("shared.mtl", kMtlLabel);
  const int first = list.Open(name.c_str(), 0x80000000u);
  ASSERT_EQ(first, 1);
  std::u16string upper = Utf8ToUtf16(dir_.file("SHARED.MTL"));
  EXPECT_EQ(list.Open(upper.c_str(), 0x80000000u), first);
  EXPECT_EQ(list.ReferenceCount(first), 2);
  EXPECT_EQ(list.ItemByName(upper.c_str()), first);
  list.Close(first);
  ASSERT_NE(list.Item(first), nullptr);
  EXPECT_EQ(list.Item(first)->LayerCount(), 3u);
  list.Close(first);
  EXPECT_EQ(list.Item(first), nullptr);
  EXPECT_EQ(list.ItemByName(name.c_str()), 0);
  // The freed entry is the next file's.
  const std::u16string other = Write("other.mtl", kMtlLabel);
  EXPECT_EQ(list.Open(other.c_str(), 0x80000000u), 1);
  EXPECT_EQ(list.Count(), 1);
  list.Close(1);
}

TEST_F(MtlListTest, RefusalsLeaveTheListAsItWas) {
  TMtlList list;
  const int kept = list.Open(Write("kept.mtl", kMtlLabel).c_str(), 0x80000000u);
  ASSERT_EQ(kept, 1);
  EXPECT_EQ(list.Open(Write("heights.mtw", 0x0057544D).c_str(), 0x80000000u), 0);
  EXPECT_EQ(list.Open(Utf8ToUtf16(dir_.file("missing.mtl")).c_str(), 0), 0);
  EXPECT_EQ(list.Open(nullptr, 0), 0);
  EXPECT_EQ(list.Count(), 1);
  for (int never : {0, -1, 2, 99}) list.Close(never);
  EXPECT_EQ(list.ReferenceCount(kept), 1);
  list.Close(kept);
  list.Close(kept);  // freed: nothing
  EXPECT_EQ(list.ReferenceCount(kept), 0);
  EXPECT_EQ(list.ItemByName(nullptr), 0);
}

TEST_F(MtlListTest, ThePointListOpensPointMatricesOnly) {
  TMtdList points;
  EXPECT_EQ(points.Open(Write("layers.mtl", kMtlLabel).c_str(), 0x80000000u), 0);
  const std::string path = dir_.file("points.mtd");
  rmftest::WriteBytes(path, mtltest::PointMatrixFile(mtltest::PointLayout{}));
  const int n = points.Open(Utf8ToUtf16(path).c_str(), 0x80000000u);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(points.Item(n)->Label(), kMtdLabel);
  // The process lists are separate objects with their own entries.
  EXPECT_NE(static_cast<void*>(&MtlList()), static_cast<void*>(&MtdList()));
  points.Close(n);
}

}  // namespace
}  // namespace kst
