// The show index table of a sheet: its file, its checks against the
// sheet, and the insertion point it gives by the classifier's layer order.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/opened_rsc.h"
#include "common/rsc_writer.h"
#include "common/map_writer.h"
#include "common/test_paths.h"
#include "objects/kst_objdesc.h"
#include "platform/kst_file.h"
#include "vectormap/kst_showindex.h"

namespace kst {
namespace {

using Bytes = std::vector<unsigned char>;
using test::Get32;

// Packs the layer into the high byte of Local and the local type into the low byte, so layer 7
// gives 0x0700 | local. The other fields stay zero.
FVSPR Head(int local, int layer) {
  FVSPR h{};
  h.Local = uint16_t((layer << 8) | local);
  return h;
}

// path_ and name_ are the same file in two encodings: path_ for reading raw bytes, name_ for the
// table's own calls. Members are initialised in declaration order, so dir_ must stay before path_,
// and path_ before name_.
class ShowIndexTest : public ::testing::Test {
 protected:
  test::ScratchDir dir_{"showindex"};
  std::string path_ = dir_.file("sheet.hdr.sin");
  std::u16string name_ = FromNativePath(path_);

  // A table file whose last recorded number is last.
  void WriteTable(uint32_t last) {
    // A single line object on layer 3 is recorded, and Close writes the file. A failed ASSERT here
    // leaves only this helper, and the calling test runs on.
    TShowIndexTable t;
    t.Create(name_.c_str());
    FVSPR h = Head(kLocalLine, 3);
    ASSERT_EQ(t.SetIndex(&h, int(last)), 1);
    t.Close();
  }
};

TEST_F(ShowIndexTest, NewTableIsWrittenOnlyAfterAnObjectIsRecorded) {
  TShowIndexTable t;
  EXPECT_EQ(t.Create(name_.c_str()), 0);
  EXPECT_EQ(t.State(), 0);
  EXPECT_EQ(FileSizeOf(name_), 0);
  FVSPR area = Head(kLocalSquare, 7);
  ASSERT_EQ(t.SetIndex(&area, 12), 1);
  EXPECT_EQ(t.GetLastNumber(&area, nullptr), 0);  // not consulted before it is opened
  t.Close();
  Bytes b = test::ReadBytes(path_);
  // 68 bytes of header and 4 rows of 256 layers with 4 bytes each: 68 + 4096 = 4164.
  ASSERT_EQ(b.size(), 4164u);
  EXPECT_EQ(Get32(b, 0), kShowIndexIdent);
  EXPECT_EQ(Get32(b, 4), 4164u);
  EXPECT_EQ(Get32(b, 8), kShowIndexVersion);
  EXPECT_EQ(Get32(b, 12), 1u);
  EXPECT_EQ(Get32(b, 16), 64u);
  EXPECT_EQ(Get32(b, 20), 12u);
  // Row 1, layer 7: entry 263, at byte 68 + 1052 = 1120.
  EXPECT_EQ(Get32(b, 68 + 4 * (256 * 1 + 7)), 12u);
  for (size_t at = 24; at < 68; at += 4) EXPECT_EQ(Get32(b, at), 0u);

  // The object count given to Open must equal the last recorded number, here 12. The lookup then
  // finds the area in its own layer and manages without a classifier.
  ASSERT_EQ(t.Open(name_.c_str(), 12), 1);
  EXPECT_EQ(t.GetLastNumber(&area, nullptr), 12);
}

TEST_F(ShowIndexTest, TableOutOfStepWithItsSheetIsDropped) {
  struct Case {
    int objects;
    int opened;
  };
  // The mismatch comes first and deletes the file, which is why the table is written anew in each
  // pass.
  for (Case c : {Case{18, 0}, Case{17, 1}}) {
    SCOPED_TRACE(c.objects);
    WriteTable(17);
    TShowIndexTable t;
    EXPECT_EQ(t.Open(name_.c_str(), c.objects), c.opened);
    EXPECT_EQ(t.State(), c.opened ? 1 : -1);
    EXPECT_EQ(FileExists(name_), c.opened == 1);
    t.Close();
  }
  // A table with nothing recorded fits any sheet.
  TShowIndexTable t;
  // The last pass left a valid table on disk, so the size of 0 below also shows that its old
  // contents are gone.
  t.Create(name_.c_str());
  FVSPR title = Head(kLocalTitle, 0);
  t.SetIndex(&title, 5);
  t.Close();
  EXPECT_EQ(FileSizeOf(name_), 0);  // nothing recorded, nothing written
}

TEST_F(ShowIndexTest, DamagedTablesAreDeleted) {
  WriteTable(9);
  // Each case damages a fresh copy of these bytes. The count passed to Open matches the recorded
  // 9, so a refusal can come only from the damage.
  const Bytes good = test::ReadBytes(path_);
  struct Case {
    const char* name;
    size_t at;  // u32 to change, or ~0 to cut the file
    uint32_t value;
  };
  const Case cases[] = {
      {"short file", ~size_t(0), 4000},
      {"signature", 0, 0x004E4950},
      {"version", 8, 0x00010002},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bad = good;
    if (c.at == ~size_t(0))
      bad.resize(c.value);
    else
      std::memcpy(bad.data() + c.at, &c.value, 4);
    test::WriteBytes(path_, bad);
    TShowIndexTable t;
    EXPECT_EQ(t.Open(name_.c_str(), 9), 0);
    EXPECT_EQ(t.State(), -1);
    EXPECT_FALSE(FileExists(name_));
    FVSPR h = Head(kLocalLine, 3);
    // After a refused Open the lookup answers 0, although layer 3 held the number 9 in the
    // undamaged table.
    EXPECT_EQ(t.GetLastNumber(&h, nullptr), 0);
  }
  TShowIndexTable t;
  // The last damaged table was deleted by Open, so no file is left under this name.
  EXPECT_EQ(t.Open(name_.c_str(), 0), 0);  // missing
  EXPECT_EQ(t.State(), -1);
  EXPECT_EQ(t.Open(u"", 0), 0);
  EXPECT_EQ(t.Open(nullptr, 0), 0);
}

// Layers in drawing order 0, 2, 1, 5, 3, 4; layer 6 is not in the classifier.
TEST_F(ShowIndexTest, InsertionPointFollowsTheLayerOrder) {
  test::RscFileLayout layout = test::SmallClassifier();
  layout.layers.clear();
  const uint8_t order[6] = {0, 2, 1, 4, 5, 3};  // order of layers 0..5
  for (uint8_t l = 0; l < 6; ++l)
    layout.layers.push_back({"Layer" + std::to_string(l), "L" + std::to_string(l), l, order[l], {}, "", {}});
  test::OpenedRsc rsc(layout, 0, "showindex");
  ASSERT_TRUE(rsc.ok());
  // Order indexes count from 1: the fourth layer drawn is layer 5.
  ASSERT_EQ(rsc->GetSegmentByOrderIndex(4), 5);

  {
    TShowIndexTable t;
    t.Create(name_.c_str());
    struct Set {
      int local, layer, number;
    };
    // The numbers rise, so 43 is the last one recorded and the count that Open must be given
    // below.
    for (Set s : {Set{kLocalSquare, 2, 40}, Set{kLocalSquare, 3, 41}, Set{kLocalPoint, 1, 42}, Set{kLocalLine, 4, 43}}) {
      FVSPR h = Head(s.local, s.layer);
      ASSERT_EQ(t.SetIndex(&h, s.number), 1);
    }
    t.Close();
  }
  TShowIndexTable t;
  ASSERT_EQ(t.Open(name_.c_str(), 43), 1);
  struct Case {
    int local, layer, expected;
  };
  // A positive result is the number found in the object's own layer or the nearest earlier one
  // that has the same local type. -1 means that no such layer holds one, and 0 that the lookup
  // does not apply. For a square on layer 5 the search passes layer 1, which has no squares, and
  // stops at layer 2 with 40.
  const Case cases[] = {
      {kLocalSquare, 2, 40},   // its own layer
      {kLocalSquare, 5, 40},   // layer 2 comes before 5, layer 3 after it
      {kLocalSquare, 3, 41},
      {kLocalSquare, 0, -1},   // nothing before the first layer
      {kLocalPoint, 4, 42},    // 3, 5 empty for points, then 1
      {kLocalLine, 5, -1},     // layer 4 comes after 5
      {kLocalLine, 3, -1},
      {kLocalSquare, 6, 0},    // not in the drawing order
      {kLocalTitle, 2, 0},
      {kLocalMixed, 2, 0},
      {kLocalVector, 2, 0},
  };
  for (const Case& c : cases) {
    FVSPR h = Head(c.local, c.layer);
    EXPECT_EQ(t.GetLastNumber(&h, rsc.get()), c.expected) << c.local << "/" << c.layer;
  }
  for (int local : {kLocalTitle, kLocalVector, kLocalMixed}) {
    FVSPR h = Head(local, 1);
    EXPECT_EQ(t.SetIndex(&h, 50), 0) << local;
  }
  FVSPR line = Head(kLocalLine, 1);
  // Zero marks an empty entry, so it cannot be recorded as an object number.
  EXPECT_EQ(t.SetIndex(&line, 0), 0);
  EXPECT_EQ(t.GetLastNumber(nullptr, rsc.get()), 0);
  // The refused calls with number 50 left the last number at 43.
  EXPECT_EQ(t.Image()->LastNumber, 43u);
  for (int l = 0; l < 256; ++l) EXPECT_EQ(t.Image()->Last[3][l], 0u);
  t.Close();
}

TEST_F(ShowIndexTest, AdjustWritesPendingChanges) {
  WriteTable(3);
  TShowIndexTable t;
  ASSERT_EQ(t.Open(name_.c_str(), 3), 1);
  FVSPR point = Head(kLocalPoint, 9);
  ASSERT_EQ(t.SetIndex(&point, 4), 1);
  // The new number is so far only in memory; the file still ends at 3.
  EXPECT_EQ(Get32(test::ReadBytes(path_), 20), 3u);
  t.Adjust();
  EXPECT_EQ(t.Changes(), 0);
  // The file is read before Close, so the new values can only have been written by Adjust.
  Bytes b = test::ReadBytes(path_);
  EXPECT_EQ(Get32(b, 20), 4u);
  EXPECT_EQ(Get32(b, 12), 2u);
  EXPECT_EQ(Get32(b, 68 + 4 * (512 + 9)), 4u);
  t.Close();
}

}  // namespace
}  // namespace kst
