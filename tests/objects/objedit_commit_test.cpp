// Edits of a stored object through the host's object interface reach the
// map: a new start of a closed contour and values lengthened in semantics
// records below and above the 4,096 bytes an editor is loaded with, each
// committed and read back after the map is opened again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/edit_map.h"
#include "common/map_writer.h"
#include "common/test_paths.h"
#include "foundation/kst_messages.h"
#include "kstmap.h"
#include "objects/kst_semantic.h"

namespace kst {
namespace {

// A map of one sheet holding the given objects, opened through the host's
// interface and opened afresh on demand.
class StoredObjectEdit : public ::testing::Test {
 protected:
  void SetUp() override { oldMessages_ = SetMessageEnable(0); }
  void TearDown() override {
    if (map_) mapCloseData(map_);
    SetMessageEnable(oldMessages_);
  }
  void Write(const std::vector<test::SheetObjectLayout>& objects) {
    if (map_) mapCloseData(map_);
    name_ = test::WriteEditMap(dir_.path(), "edit.sit", "e1", objects, 1);
    map_ = mapOpenDataUn(name_.c_str(), 0);
    ASSERT_NE(map_, 0);
  }
  // The stored object read from the map opened again.
  HOBJ ReadBack(int number) {
    mapCloseData(map_);
    map_ = mapOpenDataUn(name_.c_str(), 0);
    if (!map_) return 0;
    HOBJ h = mapCreateObject(map_, 1, 0, 0);
    if (h && !mapReadObjectByNumber(map_, 0, h, 1, number)) {
      mapFreeObject(h);
      return 0;
    }
    return h;
  }
  test::ScratchDir dir_{"objects_stored_edit"};
  std::u16string name_;
  HMAP map_ = 0;
  int oldMessages_ = 0;
};

std::vector<DOUBLEPOINT> PlanePoints(HOBJ h) {
  std::vector<DOUBLEPOINT> out;
  for (int k = 1; k <= mapPointCount(h, 0); ++k) {
    DOUBLEPOINT p{};
    mapGetPlanePoint(h, &p, k, 0);
    out.push_back(p);
  }
  return out;
}

// The new start is an edit of the points like any other: the commit writes
// it, near the origin and where projected maps lie.
TEST_F(StoredObjectEdit, ANewStartOfAClosedContourIsCommitted) {
  for (const int base : {0, 6100000}) {
    SCOPED_TRACE(testing::Message() << "at " << base);
    const int x = base, y = base ? 7500000 : 0;
    test::SheetObjectLayout area;
    area.local = 1 | (2 << 8);
    area.code = 18;
    area.points = {x, y, x + 100, y, x + 100, y + 100, x, y + 100, x, y};
    Write({area});
    HOBJ h = mapCreateObject(map_, 1, 0, 0);
    ASSERT_NE(mapReadObjectByNumber(map_, 0, h, 1, 1), 0);
    ASSERT_EQ(mapSetFirstPointOfLockedContour(h, 0, 3), 1);
    ASSERT_GT(mapCommit(h), 0);
    mapFreeObject(h);
    HOBJ back = ReadBack(1);
    ASSERT_NE(back, 0);
    const std::vector<DOUBLEPOINT> want = {{x + 100.0, y + 100.0}, {x + 0.0, y + 100.0}, {x + 0.0, y + 0.0},
                                           {x + 100.0, y + 0.0}, {x + 100.0, y + 100.0}};
    const std::vector<DOUBLEPOINT> got = PlanePoints(back);
    ASSERT_EQ(got.size(), want.size());
    for (size_t k = 0; k < want.size(); ++k) {
      EXPECT_NEAR(got[k].X, want[k].X, 1e-6) << k;
      EXPECT_NEAR(got[k].Y, want[k].Y, 1e-6) << k;
    }
    mapFreeObject(back);
  }
}

// A semantics record of `length` bytes: blocks of code 9 ("Name"), block 5
// holding "ab" and block 6 "cd", the rest filler texts, the last "end".
std::vector<unsigned char> NameRecord(int32_t length) {
  TSemnEdit s;
  s.Allocate(1 << 17);
  auto filler = [&](int n) { s.Append(9, std::string(size_t(n), char('f' + s.Count() % 10)).c_str(), 0, kSemAnsi); };
  for (int i = 0; i < 4; ++i) filler(100);
  s.Append(9, "ab", 0, kSemAnsi);
  s.Append(9, "cd", 0, kSemAnsi);
  // A text block of n characters, n odd, takes n + 5 bytes; the fillers
  // take what the last block leaves, none longer than 249 characters.
  const int32_t last = 3 + 5, most = 249 + 5;
  while (length - s.Length() - last > 2 * most) filler(249);
  int32_t rest = length - s.Length() - last;
  if (rest > most) filler(249), rest -= most;
  filler(rest - 5);
  s.Append(9, "end", 0, kSemAnsi);
  const unsigned char* p = reinterpret_cast<const unsigned char*>(s.Address());
  return std::vector<unsigned char>(p, p + s.Length());
}

std::string Value(HOBJ h, int n) {
  char buffer[512] = {};
  return mapSemanticValue(h, n, buffer, sizeof buffer) ? buffer : "<none>";
}

std::u16string WideValue(HOBJ h, int n) {
  WCHAR buffer[256] = {};
  if (!mapSemanticValueUnicode(h, n, buffer, sizeof buffer)) return u"<none>";
  return std::u16string(reinterpret_cast<const char16_t*>(buffer));
}

// A value lengthened in a stored record grows the editor's buffer as an
// append does, below and above the 4,096 bytes the record is loaded into,
// and across that size; the other values stay as they were.
TEST_F(StoredObjectEdit, LongerValuesInLargeSemanticsAreCommitted) {
  const std::string longer(200, 'x');
  struct Case {
    int32_t length;
    std::string value;
  } cases[] = {
      {1000, "abcdef"}, {4090, "abcdef"}, {4000, longer}, {4096, "abcdef"}, {4900, "abcdef"}, {4900, longer},
      {20000, longer},
  };
  const std::u16string wide = u"été 中";
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.length << " bytes, " << c.value.size() << " characters");
    test::SheetObjectLayout line;
    line.local = 0 | (1 << 8);
    line.code = 17;
    line.points = {6100200, 7500300, 6100400, 7500500};
    line.semantics = NameRecord(c.length);
    ASSERT_EQ(int32_t(line.semantics.size()), c.length);
    Write({line});
    HOBJ h = mapCreateObject(map_, 1, 0, 0);
    ASSERT_NE(mapReadObjectByNumber(map_, 0, h, 1, 1), 0);
    const int count = mapSemanticAmount(h);
    ASSERT_EQ(Value(h, 5), "ab");
    EXPECT_EQ(mapSetSemanticValue(h, 5, c.value.c_str(), int(c.value.size())), 1);
    EXPECT_EQ(mapSetSemanticValueUnicode(h, 6, reinterpret_cast<const WCHAR*>(wide.c_str()), 0), 1);
    EXPECT_EQ(Value(h, 5), c.value);
    ASSERT_GT(mapCommit(h), 0);
    mapFreeObject(h);
    HOBJ back = ReadBack(1);
    ASSERT_NE(back, 0);
    EXPECT_EQ(mapSemanticAmount(back), count);
    EXPECT_EQ(Value(back, 5), c.value);
    EXPECT_EQ(WideValue(back, 6), wide);
    EXPECT_EQ(Value(back, 4), std::string(100, char('f' + 3)));
    EXPECT_EQ(Value(back, count), "end");
    mapFreeObject(back);
  }
}

}  // namespace
}  // namespace kst
