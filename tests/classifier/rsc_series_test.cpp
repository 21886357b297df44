// Series selection by semantic values: the member chosen by gates and the
// member table, kinds named by key, value texts read as list keys, and the
// default value a member stands for.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "classifier/kst_rsc_query.h"
#include "common/object_semantics.h"
#include "classifier/rsc_query_fixture.h"
#include "platform/kst_text.h"

namespace kst::test {
namespace {

TEST(RscSeries, OneLimitingSemantic) {
  OpenedRsc rsc(QueryClassifier());
  ASSERT_TRUE(rsc.ok());
  // Series A: gates 10, 20, 30 of semantic 7, members 1, 2, 3, default gate 1.
  struct Case {
    std::optional<double> width;
    int kind;
  } cases[] = {{15, kSeriesA2}, {10, kSeriesA1}, {30, kSeriesA3}, {31, kSeriesA1}, {-5, kSeriesA1},
               {std::nullopt, kSeriesA1}};
  for (const Case& c : cases) {
    SemanticRecord r;
    r.Text(9, "name");
    if (c.width) r.Double(7, *c.width);
    std::vector<char> bytes = r.Bytes();
    EXPECT_EQ(rscGetObjIncodeSemantic(rsc.get(), 500, 0, bytes.data()), c.kind) << c.width.value_or(-1);
    EXPECT_EQ(rsc->Error(), 0);
    StoredSemantics view(bytes.data());
    EXPECT_EQ(rsc->GetObjIncode(500, 0, &view), c.kind);
  }
  // Without semantics a series gives no member, and without a record the
  // first kind of the code.
  EXPECT_EQ(rscGetObjIncodeSem(rsc.get(), 500, 0, nullptr), kSeriesA1);
  std::vector<char> empty = SemanticRecord().Bytes();
  EXPECT_EQ(rscGetObjIncodeSemantic(rsc.get(), 500, 0, empty.data()), kSeriesA1);
  EXPECT_EQ(rscGetObjIncodeSemantic(rsc.get(), 500, 0, nullptr), kSeriesA1);
  // A kind outside any series is itself the answer.
  EXPECT_EQ(rscGetObjIncodeSemantic(rsc.get(), 62131000, 0, empty.data()), kLine);
  EXPECT_EQ(rscGetObjIncodeSemantic(rsc.get(), 999, 0, empty.data()), 0);
  EXPECT_EQ(rsc->Error(), 60105);
  EXPECT_EQ(rscGetObjIncodeSemantic(rsc.get(), 0, 0, empty.data()), 0);
  EXPECT_EQ(rsc->IsModify(), 0);
}

TEST(RscSeries, TwoLimitingSemantics) {
  OpenedRsc rsc(QueryClassifier());
  ASSERT_TRUE(rsc.ok());
  // Series B: gates 10, 20 of semantic 7 (default gate 2) and 1, 2 of
  // semantic 8 (default 1); table 1 2 / 3 200.
  struct Case {
    std::optional<double> width, lanes;
    int kind;
  } cases[] = {{5, 1, kSeriesB1},    {15, 1, kSeriesB2}, {5, 2, kSeriesB3},
               {15, 2, kSeriesB200}, {99, 2, kSeriesB200}, {std::nullopt, std::nullopt, kSeriesB2},
               {5, 7, kSeriesB1}};
  for (const Case& c : cases) {
    SemanticRecord r;
    if (c.width) r.Double(7, *c.width);
    if (c.lanes) r.Int32(8, int32_t(*c.lanes));
    std::vector<char> bytes = r.Bytes();
    EXPECT_EQ(rscGetObjIncodeSemantic(rsc.get(), 600, 2, bytes.data()), c.kind)
        << c.width.value_or(-1) << " " << c.lanes.value_or(-1);
  }
}

TEST(RscSeries, ValueListKeysChooseGates) {
  RscFileLayout layout = QueryClassifier();
  layout.series[0].semantic1 = 4;  // series A limited by the value-list semantic
  layout.series[0].gates1 = {1, 2, 3};
  layout.pos[2].possible = {4};
  OpenedRsc rsc(layout);
  ASSERT_TRUE(rsc.ok());
  struct Case {
    const char* text;
    int kind;
  } cases[] = {{"SHALLOW", kSeriesA1}, {"deep key", kSeriesA2}, {"3", kSeriesA3}, {"2", kSeriesA2}};
  for (const Case& c : cases) {
    std::vector<char> bytes = SemanticRecord().Text(4, c.text).Bytes();
    EXPECT_EQ(rscGetObjIncodeSemantic(rsc.get(), 500, 0, bytes.data()), c.kind) << c.text;
  }
}

TEST(RscSeries, KindsNamedByKey) {
  RscFileLayout layout = QueryClassifier();
  layout.objectCodeType = 1;
  OpenedRsc rsc(layout);
  ASSERT_TRUE(rsc.ok());
  std::vector<char> byKey = SemanticRecord().Text(32811, "a1").Double(7, 15).Bytes();
  // The key wins even over another external code.
  EXPECT_EQ(rscGetObjIncodeSemantic(rsc.get(), 500, 0, byKey.data()), kArea);
  EXPECT_EQ(rscGetObjIncodeSemantic(rsc.get(), 0, 0, byKey.data()), kArea);
  std::vector<char> unknown = SemanticRecord().Text(32811, "none").Double(7, 15).Bytes();
  EXPECT_EQ(rscGetObjIncodeSemantic(rsc.get(), 500, 0, unknown.data()), kSeriesA2);
  EXPECT_EQ(rscGetObjIncodeSemantic(rsc.get(), 0, 0, unknown.data()), 0);
  EXPECT_EQ(rscGetObjIncodeSem(rsc.get(), 0, 0, nullptr), 0);
  EXPECT_EQ(rscGetObjIncodeSem(rsc.get(), 500, 0, nullptr), 0);  // a series needs semantics
}

TEST(RscSeries, TextsReadAsListKeys) {
  OpenedRsc rsc(QueryClassifier());
  ASSERT_TRUE(rsc.ok());
  struct Case {
    const char* text;
    int result;
    uint32_t value;
  } cases[] = {
      {"12", 0, 0},          {"+5", 0, 0},        {"0", 0, 0},       {"", 0, 0},
      {"shallow", 1, 1},     {" VERY ", 1, 4},    {"missing", 0, 0}, {"012", 0, 0},
      {"99999999999", 0, 0},  // above 4294967295: looked up as a key, and not found
      {"0123456789012345678901234567890123", 0, 0},
  };
  for (const Case& c : cases) {
    uint32_t value = 77;
    EXPECT_EQ(rscGetKeyLim(rsc.get(), 4, c.text, &value), c.result) << c.text;
    if (c.result) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
  // A long number is a key when the list has it.
  RscFileLayout layout = QueryClassifier();
  layout.semantics[1].values.push_back({5, "Huge", "99999999999", ""});
  OpenedRsc withKey(layout, 0, "query2");
  ASSERT_TRUE(withKey.ok());
  uint32_t value = 0;
  EXPECT_EQ(rscGetKeyLim(withKey.get(), 4, "99999999999", &value), 1);
  EXPECT_EQ(value, 5u);
  EXPECT_EQ(rscGetKeyLim(withKey.get(), 4, "4294967295", &value), 0);
  EXPECT_EQ(rscGetKeyLim(nullptr, 4, "shallow", &value), 0);
}

TEST(RscSeries, DefaultValueTexts) {
  OpenedRsc rsc(QueryClassifier());
  ASSERT_TRUE(rsc.ok());
  struct Case {
    int kind;
    uint32_t code;
    int result;
    std::string text;
  } cases[] = {
      {kSeriesA2, 7, 1, "  20.0"},  // its gate, field size 6, one decimal
      {kSeriesA1, 7, 1, "  10.0"},  // the default gate's member
      {kSeriesB200, 8, 1, "2"},     // gate 2 of the second semantic, no decimals
      {kSeriesB3, 7, 1, "  10.0"},
      {kLine, 20, 1, "5.00"},       // not a series member: the default record
      {kLine, 7, 1, "   7.5"},
      {kLine, 9, 0, ""},            // no default record
      {kDeleted, 7, 0, ""},
      {0, 7, 0, ""},
  };
  for (const Case& c : cases) {
    char buffer[32] = {};
    EXPECT_EQ(rscGetDefValueSemantic(rsc.get(), c.kind, c.code, buffer, sizeof buffer), c.result)
        << c.kind << " " << c.code;
    EXPECT_EQ(std::string(buffer), c.text) << c.kind << " " << c.code;
  }
  rscGetDefValueSemantic(rsc.get(), kLine, 9, nullptr, 0);
  char small[4];
  EXPECT_EQ(rsc->GetDefValueSemantic(kSeriesA2, 7, small, sizeof small), 1);
  EXPECT_STREQ(small, "  2");  // never beyond the buffer
  EXPECT_EQ(rsc->IsModify(), 0);
}

TEST(RscSeries, BrokenSeriesRecordsAreReadSafely) {
  // Gate counts larger than the record: the kinds are no series members,
  // and nothing behind the record is read.
  std::vector<uint8_t> bytes = QueryClassifier().Build();
  uint32_t lim = ReadU32(bytes, kRscLim);
  bytes[lim + 20] = 0xFF;
  bytes[lim + 21] = 0x7F;
  ScratchDir dir("series_broken");
  std::string path = dir.file("broken.rsc");
  WriteBytes(path, std::vector<unsigned char>(bytes.begin(), bytes.end()));
  TMapRsc rsc;
  ASSERT_EQ(rsc.OpenRsc(Utf8ToUtf16(path).c_str(), 0), 1);
  std::vector<char> r = SemanticRecord().Double(7, 15).Bytes();
  EXPECT_EQ(rscGetObjIncodeSemantic(&rsc, 500, 0, r.data()), kSeriesA1);
  EXPECT_EQ(rsc.GetTabLim(kSeriesA2), nullptr);
  char buffer[16];
  EXPECT_EQ(rscGetDefValueSemantic(&rsc, kSeriesA2, 7, buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "   7.5");
}

}  // namespace
}  // namespace kst::test

namespace kst::test {
namespace {

// Random and cut semantics records: every value found lies inside the
// record, and series selection over them never reads outside it.
TEST(RscSemanticRecords, RandomAndCutRecordsAreReadWithinTheirBytes) {
  OpenedRsc rsc(QueryClassifier());
  ASSERT_TRUE(rsc.ok());
  std::vector<char> good = SemanticRecord().Text(9, "Volga").Double(7, 15).Int32(8, 2).Int16(4, 1).Bytes();
  std::mt19937 random(7);
  for (int round = 0; round < 2000; ++round) {
    std::vector<char> bytes = good;
    int flips = int(random() % 6);
    for (int f = 0; f < flips; ++f) bytes[random() % bytes.size()] = char(random());
    if (round % 3 == 0) bytes[2] = char(0xFF), bytes[3] = char(0xFF);  // the long form
    size_t cut = random() % (bytes.size() + 1);
    std::vector<char> exact(bytes.begin(), bytes.begin() + long(cut));  // no slack for the sanitizer
    StoredSemantics record(exact.data(), uint32_t(exact.size()));
    for (uint32_t code : {4u, 7u, 8u, 9u, 32811u}) {
      if (const RscSemanticValue* v = record.FindCode(code)) {
        char text[300];
        v->StringValue(text, sizeof text);
        EXPECT_FALSE(std::isnan(v->DoubleValue()) && v->Kind() != 8);
      }
    }
    rscGetObjIncodeSem(rsc.get(), 600, 2, &record);
  }
}

}  // namespace
}  // namespace kst::test
