// Object series made and changed through the exported functions, kept
// over save and reopen.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/object_semantics.h"
#include "common/opened_rsc.h"
#include "kstmap/rscseries.h"
#include "classifier/kst_rsc_rewrite.h"
#include "common/object_semantics.h"
#include "common/opened_rsc.h"
#include "rsc_api_fixture.h"

namespace kst::test {
namespace {

::RSCSERIALIMIT Limit(int code, std::initializer_list<double> values) {
  ::RSCSERIALIMIT l{};
  // Value initialisation leaves Count at 0, and the loop uses it both as write index and as total.
  // Limit(7, {30, 10, 20}) ends with Count 3 and the values in the order given, so sorting is left
  // to the functions under test.
  l.Code = code;
  for (double v : values) l.Values[l.Count++] = v;
  return l;
}

::RSCOBJECT Kind(uint32_t code, uint32_t local, const char* name) {
  ::RSCOBJECT k{};
  k.Length = sizeof k;
  k.Code = code;
  k.Local = local;
  k.Segment = 1;
  // strcpy checks no size, so a name passed here has to fit Name together with its terminator.
  std::strcpy(k.Name, name);
  return k;
}

// The gate values of a series semantic as mapSeriaDescribeLimit gives them.
std::vector<double> GatesOf(HRSC h, int incode, int code) {
  ::RSCSERIALIMIT read{};
  // Code is the input that picks the semantic. Values and Count are used only after success, so a
  // refusal gives an empty list, which equals none of the expected gate lists.
  read.Code = code;
  if (!mapSeriaDescribeLimit(h, incode, &read)) return {};
  return std::vector<double>(read.Values, read.Values + read.Count);
}

class SeriesEditTest : public RscApiTest {
 protected:
  // The cell is taken by value so that a test can write it as a brace list. The local code is
  // fixed at 0, as in the Kind calls of these tests.
  int Get(HRSC h, int code, ::RSCSERIACELL cell) { return mapSeriaGetObject(h, code, 0, &cell); }
};

TEST_F(SeriesEditTest, CreateAppendAndDescribe) {
  const ::RSCOBJECT kind = Kind(777, 0, "Street");
  // Two different gates are the least a new series takes. 10 and 10.0000001 differ by less than
  // the step between floats near 10 (about 0.00000095), so as floats they are one gate.
  const ::RSCSERIALIMIT one = Limit(7, {10}), same = Limit(7, {10, 10.0000001}), width = Limit(7, {30, 10, 20});
  EXPECT_EQ(mapSeriaCreate(h_, &one, nullptr, &kind), 0);
  EXPECT_EQ(mapSeriaCreate(h_, &same, nullptr, &kind), 0);
  const ::RSCSERIALIMIT unknown = Limit(999, {1, 2});
  EXPECT_EQ(mapSeriaCreate(h_, &unknown, nullptr, &kind), 0);
  const int first = mapSeriaCreate(h_, &width, nullptr, &kind);
  ASSERT_GT(first, 0);
  EXPECT_EQ(mapSeriaCreate(h_, &width, nullptr, &kind), 0);  // already a series
  ::RSCSERIADESC desc{};
  ASSERT_EQ(mapSeriaDescribe(h_, 777, 0, &desc), 1);
  EXPECT_EQ(desc.Count, 1);
  EXPECT_EQ(desc.Code1, 7);
  EXPECT_EQ(desc.Count1, 3);
  EXPECT_EQ(desc.Code2, 0);
  // A new series has its first member in all three cells; gate 0, which is below the numbering
  // from 1, finds it as well.
  for (int g : {0, 1, 2, 3}) EXPECT_EQ(Get(h_, 777, {7, g, 0, 0}), first) << g;
  EXPECT_FLOAT_EQ(rsc_->GetDefMin(first, 7), 10.0f);
  EXPECT_FLOAT_EQ(rsc_->GetDefMax(first, 7), 30.0f);
  EXPECT_EQ(rsc_->GetObjMustSem(first, 1), 7);

  const ::RSCSERIACELL third{7, 3, 0, 0}, lowest{7, 1, 0, 0};
  // Appending makes a new object and gives it one cell: gate 3 now leads to it, while gate 2 still
  // leads to the first member.
  const int second = mapSeriaAppendObject(h_, &kind, &third);
  ASSERT_GT(second, first);
  EXPECT_EQ(Get(h_, 777, {7, 3, 0, 0}), second);
  EXPECT_EQ(Get(h_, 777, {7, 2, 0, 0}), first);
  const ::RSCSERIACELL wrong{8, 1, 0, 0};
  EXPECT_EQ(mapSeriaAppendObject(h_, &kind, &wrong), 0);
  // Setting a cell moves no other cell and makes no object: the second member now holds gates 1
  // and 3, the first keeps gate 2, and the member count stays 2.
  ASSERT_EQ(mapSeriaSetObject(h_, second, &lowest), second);
  EXPECT_EQ(Get(h_, 777, {7, 1, 0, 0}), second);
  ASSERT_EQ(mapSeriaDescribe(h_, 777, 0, &desc), 1);
  EXPECT_EQ(desc.Count, 2);

  // The gates went in as 30, 10, 20 and come back ascending; gate numbers in cells refer to this
  // sorted order.
  EXPECT_EQ(GatesOf(h_, second, 7), (std::vector<double>{10, 20, 30}));
  ::RSCSERIALIMIT read{};
  read.Code = 8;
  EXPECT_EQ(mapSeriaDescribeLimit(h_, second, &read), 0);

  TMapRsc again;
  // The save has to come before the second open, because the new object reads the file and not the
  // memory of the first one.
  ASSERT_EQ(rsc_->Save(1), 1);
  ASSERT_EQ(again.OpenRsc(rsc_->GetRscPath(), 0), 1);
  HRSC h2 = reinterpret_cast<HRSC>(&again);
  ASSERT_EQ(mapSeriaDescribe(h2, 777, 0, &desc), 1);
  EXPECT_EQ(desc.Count, 2);
  EXPECT_EQ(desc.Count1, 3);
  EXPECT_EQ(Get(h2, 777, {7, 1, 0, 0}), second);
  EXPECT_EQ(Get(h2, 777, {7, 2, 0, 0}), first);

  ASSERT_EQ(mapSeriaDelete(h2, 777, 0), 1);
  EXPECT_LE(again.GetObjIncode(777, 0), 0);
}

TEST_F(SeriesEditTest, TwoSemanticsAddressCellsByBothGates) {
  const ::RSCOBJECT kind = Kind(888, 0, "Lane road");
  const ::RSCSERIALIMIT width = Limit(7, {10, 20}), lanes = Limit(8, {1, 2, 3});
  const int first = mapSeriaCreate(h_, &width, &lanes, &kind);
  ASSERT_GT(first, 0);
  const char* record = rsc_->GetTabRsc(first)->Lim;
  TABLIM head;
  std::memcpy(&head, record, sizeof head);
  EXPECT_EQ(head.Count1, 2);
  EXPECT_EQ(head.Count2, 3);
  // The record is a head of 32 bytes, 8 bytes for each of the 2 + 3 gates and one byte for each of
  // the 2 * 3 cells: 78 bytes.
  EXPECT_EQ(head.Length, 32u + 8 * 5 + 6);

  const ::RSCSERIACELL last{7, 2, 8, 3};
  const int second = mapSeriaAppendObject(h_, &kind, &last);
  ASSERT_GT(second, 0);
  // A cell holds the member's number within the series, not its internal code. The first semantic
  // runs fastest, so gates 2 and 3 reach the last byte of the record.
  EXPECT_EQ(uint8_t(record[head.Length - 1]), 2);  // cell 1 + 2 * 2 = 5
  EXPECT_EQ(Get(h_, 888, last), second);
  EXPECT_EQ(Get(h_, 888, {7, 1, 8, 3}), first);
  const ::RSCSERIACELL beyond{7, 3, 8, 1};
  EXPECT_EQ(mapSeriaAppendObject(h_, &kind, &beyond), 0);  // no gate 3

  // The table has 6 cells, so a list of 5 is refused and the old cells stay in force.
  std::vector<uint8_t> cells(5, 1);
  EXPECT_EQ(rsc_->UpdateExtendSeria(rsc_->GetTabRsc(first)->Lim, 5, cells.data()), nullptr);
  EXPECT_EQ(Get(h_, 888, last), second);
  EXPECT_EQ(rsc_->GetGateCount(888, 0, 8), 3);
  EXPECT_EQ(rsc_->GetGateCount(888, 0, 9), 0);

  // Dropping the first semantic makes the second the first.
  char* dropped = rsc_->DeleteLimit(rsc_->CopyTabLim(record), 1);
  // The deletion is given the result of CopyTabLim and not the record that the two members use.
  ASSERT_NE(dropped, nullptr);
  std::memcpy(&head, dropped, sizeof head);
  EXPECT_EQ(head.Semantic1, 8u);
  EXPECT_EQ(head.Count1, 3);
  EXPECT_EQ(head.Semantic2, 0u);
  EXPECT_EQ(head.Length, 32u + 9 * 3);
}

TEST_F(SeriesEditTest, UpdateAddsGatesAndASecondSemantic) {
  const ::RSCOBJECT kind = Kind(999, 0, "Path");
  const ::RSCSERIALIMIT width = Limit(7, {10, 20});
  const int first = mapSeriaCreate(h_, &width, nullptr, &kind);
  ASSERT_GT(first, 0);
  const ::RSCSERIACELL upper{7, 2, 0, 0};
  const int second = mapSeriaAppendObject(h_, &kind, &upper);
  ASSERT_GT(second, 0);
  // One value is enough here because it joins existing gates: 15 falls between 10 and 20, and the
  // old gate 2 becomes gate 3.
  const ::RSCSERIALIMIT more = Limit(7, {15}), lanes = Limit(8, {1, 2, 3}), other = Limit(20, {1, 2});
  EXPECT_EQ(mapSeriaUpdate(h_, 999, 0, &other, &lanes), 0);  // 20 and 8 are both new
  ASSERT_EQ(mapSeriaUpdate(h_, 999, 0, &more, &lanes), first);
  ::RSCSERIADESC desc{};
  ASSERT_EQ(mapSeriaDescribe(h_, 999, 0, &desc), 1);
  EXPECT_EQ(desc.Count1, 3);
  EXPECT_EQ(desc.Code2, 8);
  EXPECT_EQ(desc.Count2, 3);
  EXPECT_EQ(rsc_->GetTabRsc(first)->Lim, rsc_->GetTabRsc(second)->Lim);
  // The new gate's cells were filled from the default cell; member 2 kept its gate.
  EXPECT_EQ(Get(h_, 999, {7, 3, 8, 1}), second);
  // Just the presence of a member is checked: an update must not leave a cell empty.
  EXPECT_NE(Get(h_, 999, {7, 2, 8, 3}), 0);
  EXPECT_EQ(mapSeriaUpdate(h_, 999, 0, &other, nullptr), 0);  // two semantics already

  // Any member stands for the whole series. The copies get consecutive internal codes, keep their
  // member numbers and share a record of their own, so editing one series leaves the other alone.
  const int copy = rsc_->CopySeria(second);
  ASSERT_GT(copy, second);
  EXPECT_NE(rsc_->GetTabRsc(copy)->Lim, rsc_->GetTabRsc(first)->Lim);
  EXPECT_EQ(rsc_->GetTabRsc(copy)->Lim, rsc_->GetTabRsc(copy + 1)->Lim);
  EXPECT_EQ(rsc_->GetTabRsc(copy + 1)->Number, 2);
  EXPECT_EQ(rsc_->CopySeria(kPoint), 0);

  // The semantic is set for the kind as a whole, so it must show up on the second member although
  // the call returns the first.
  ASSERT_EQ(mapSeriaSetObjectSemantic(h_, 999, 0, 9, 1), first);
  EXPECT_EQ(rsc_->GetTabRsc(first)->Pos, rsc_->GetTabRsc(second)->Pos);
  EXPECT_GT(rsc_->GetObjCanSem(second, 9), 0);
}

TEST_F(SeriesEditTest, ObjectsFindTheirMemberThroughTheGates) {
  UseObjectSemantics();
  const ::RSCOBJECT kind = Kind(555, 0, "Gated");
  const ::RSCSERIALIMIT width = Limit(7, {10, 20, 30});
  const int first = mapSeriaCreate(h_, &width, nullptr, &kind);
  ASSERT_GT(first, 0);
  const ::RSCSERIACELL top{7, 3, 0, 0};
  const int wide = mapSeriaAppendObject(h_, &kind, &top);
  ASSERT_GT(wide, 0);
  // A value takes the lowest gate that is not below it: 25 and 30 reach gate 3, 15 reaches gate 2.
  // 35 is above the last gate and falls back to the default member.
  struct Case {
    double value;
    int kind;
  } cases[] = {{25, wide}, {30, wide}, {15, first}, {35, first}};
  for (const Case& c : cases) {
    SemanticRecord r;
    r.Double(7, c.value);
    const std::vector<char> bytes = r.Bytes();
    StoredSemantics view(bytes.data());
    EXPECT_EQ(rsc_->GetObjIncode(555, 0, &view), c.kind) << c.value;
  }
}

TEST(SeriesValueList, ValuesMoveOntoTheListEntries) {
  // This test does not use the RscApiTest fixture, as it needs a classifier with an extra list
  // semantic, so it installs the rewrite itself.
  InstallRscRewrite(kst::RscRewrite);
  RscFileLayout layout = QueryClassifier();
  RscSemanticLayout kindOf = SemanticLayout(40, 16, "Surface", "SURFACE", 10);
  kindOf.values = {{10, "Sand", "", ""}, {20, "Gravel", "", ""}, {30, "Asphalt", "", ""}};
  layout.semantics.push_back(kindOf);
  OpenedRsc rsc(layout, 0, "series_list");
  ASSERT_TRUE(rsc.ok());
  HRSC h = reinterpret_cast<HRSC>(rsc.get());
  const ::RSCOBJECT kind = Kind(444, 0, "Surfaced");
  const ::RSCSERIALIMIT low = Limit(40, {1, 2, 5});  // all below the list: its first entry
  EXPECT_EQ(mapSeriaCreate(h, &low, nullptr, &kind), 0);
  // Each value moves down to the nearest list entry, and the entries are then sorted. The values
  // 1, 2 and 5 above all end on entry 10, which leaves a single gate and therefore no series.
  const ::RSCSERIALIMIT mixed = Limit(40, {25, 15, 30});  // 20, 10, 30
  const int first = mapSeriaCreate(h, &mixed, nullptr, &kind);
  ASSERT_GT(first, 0);
  EXPECT_EQ(GatesOf(h, first, 40), (std::vector<double>{10, 20, 30}));
}

}  // namespace
}  // namespace kst::test
