// Reading and changing an object's semantics through the handle by the
// classifier's value types: numbers with decimals, value lists, times, long
// texts in pieces, default and allowed semantics.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>

#include "objects/fake_map.h"

namespace kst::test {
namespace {

class ObjectSemantics : public FakeMapTest {
 protected:
  ObjectSemantics() { info_.CreateObject(map_.map(), 1, int(kIdDouble2), 0); }
  std::string Text(int n) {
    char buffer[300] = {};
    return info_.SemanticValue(n, buffer, sizeof buffer) ? buffer : "<null>";
  }
  TObjectInfo info_;
};

// A long text of words with blanks, commas at fixed places.
std::string LongText(size_t n) {
  std::string t;
  while (t.size() < n) t += (t.size() % 50 == 40) ? "word, " : "word ";
  t.resize(n);
  return t;
}

TEST_F(ObjectSemantics, OccurrencesByCode) {
  info_.AppendSemantic(24, "first", 0);
  info_.AppendSemantic(7, "3", 0);
  info_.AppendSemantic(24, "second", 0);
  char buffer[64];
  EXPECT_EQ(info_.SemanticCodeValue(24, buffer, sizeof buffer, 0), 1);
  EXPECT_STREQ(buffer, "first");
  EXPECT_EQ(info_.SemanticCodeValue(24, buffer, sizeof buffer, 1), 1);
  EXPECT_EQ(info_.SemanticCodeValue(24, buffer, sizeof buffer, 2), 3);
  EXPECT_STREQ(buffer, "second");
  EXPECT_EQ(info_.SemanticCodeValue(24, buffer, sizeof buffer, 3), 0);
  EXPECT_EQ(info_.SemanticCode(2), 7);
  EXPECT_EQ(info_.SemanticCode(9), 0);
}

TEST_F(ObjectSemantics, ValuesTakeTheClassifiersTypes) {
  struct Case {
    int code;
    const char* text;
    int type;        // stored value type
    double number;   // stored value as a number
    const char* shown;
  } cases[] = {
      {20, "1,5", kSemDouble, 1.5, "1.50"},
      {20, "no digits", kSemDouble, 0.0, "0.00"},
      {7, "12.7", kSemDouble, 12.7, "13"},
      {21, "Forest", kSemInt32, 3, "3"},
      {21, "7", kSemInt8, 7, "7"},
      {23, "25:61:00", kSemAnsi, -1, "25:61:00"},
      {23, "10:20:30", kSemInt32, 102030, "102030"},
      {22, "plain", kSemAnsi, -1, "plain"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TObjectInfo o(map_.map(), 1, int(kIdDouble2), 0);
    ASSERT_EQ(o.AppendSemantic(c.code, c.text, 0), 1);
    TSemBlock b;
    char* p = o.Semantic().GoNumber(1);
    ASSERT_TRUE(p);
    TSemBase* v = o.Semantic().Walker().Value(p);
    if (c.type == kSemInt8) {
      EXPECT_LE(v->Type(), kSemInt32);
    } else {
      EXPECT_EQ(v->Type(), c.type);
    }
    if (c.number >= 0) {
      EXPECT_DOUBLE_EQ(o.SemanticDoubleValue(1), c.number);
    }
    char shown[64] = {};
    ASSERT_TRUE(o.SemanticValue(1, shown, sizeof shown));
    EXPECT_STREQ(shown, c.shown);
  }
}

TEST_F(ObjectSemantics, ScaledNumberReadsWithItsDecimalsAndATextStaysAText) {
  TSemBlock scaled;
  scaled.Code(20);
  scaled.Value(int32_t(1234));
  scaled.GetData()->Scale(-2);
  info_.AppendSemantic(scaled);
  EXPECT_EQ(Text(1), "12.34");
  char16_t wide[32];
  ASSERT_TRUE(info_.SemanticValueUnicode(1, wide, sizeof wide));
  EXPECT_EQ(std::u16string(wide), u"12.34");
  TSemBlock text(20, kSemAnsi, "about ten", 0);
  info_.AppendSemantic(text);
  EXPECT_EQ(Text(2), "about ten");
  char full[64];
  EXPECT_EQ(info_.SemanticValueFullName(1, full, sizeof full), int(sizeof full));
  EXPECT_STREQ(full, "12.34 m");
}

TEST_F(ObjectSemantics, ValueListNamesAndUnits) {
  info_.AppendSemantic(21, "Forest", 0);
  char16_t wide[64];
  ASSERT_EQ(info_.SemanticValueFullNameUnicode(1, wide, sizeof wide), 1);
  EXPECT_STREQ(map_.rsc->GetSemUnit(21), "ha");
  EXPECT_EQ(std::u16string(wide), u"Mixed forest ha");
  char name[64];
  EXPECT_GT(info_.SemanticValueName(1, name, sizeof name), 0);
  EXPECT_NE(std::string(name).find("orest"), std::string::npos) << name;
  EXPECT_EQ(info_.SemanticClassificatorCount(21), 2);
  EXPECT_STREQ(info_.SemanticClassificatorName(21, 2), "Forest");
  EXPECT_EQ(info_.SemanticClassificatorCode(21, 2), 3);

  // Setting a value-list semantic from a name stores the entry's value.
  info_.AppendSemantic(21, "1", 0);
  ASSERT_EQ(info_.SemanticDoubleValue(1), 1.0);
  ASSERT_TRUE(info_.SetSemanticValue(1, "Forest", 0));
  EXPECT_EQ(info_.SemanticDoubleValue(1), 3.0);
  ASSERT_TRUE(info_.SetSemanticValue(1, "1", 0));
  EXPECT_EQ(info_.SemanticDoubleValue(1), 1.0);
}

TEST_F(ObjectSemantics, LongTextsAreStoredInPiecesAndReadWhole) {
  std::string text = LongText(600);
  ASSERT_GT(info_.AppendSemantic(22, text.c_str(), 0), 2);
  int pieces = info_.SemanticAmount();
  EXPECT_GE(pieces, 3);
  std::string joined;
  for (int n = 1; n <= pieces; ++n) {
    EXPECT_EQ(info_.SemanticCode(n), 22);
    std::string piece = Text(n);
    EXPECT_LE(piece.size(), 254u);
    if (n > 1) {
      EXPECT_TRUE(piece[0] == ' ' || piece[0] == ',') << piece;
    }
    joined += piece;
  }
  EXPECT_EQ(joined, text);
  char whole[700];
  EXPECT_EQ(info_.SemanticString(1, whole, sizeof whole), 600);
  EXPECT_EQ(std::string(whole), text);
  char small[500];
  EXPECT_EQ(info_.SemanticString(1, small, sizeof small), 0);
  EXPECT_EQ(info_.SemanticStringLength(1), 601);
  char16_t wide[700];
  EXPECT_EQ(info_.SemanticStringUnicode(1, wide, sizeof wide), 600);
}

TEST_F(ObjectSemantics, ReplacingDeletingAndRetyping) {
  info_.AppendSemantic(22, "one", 0);
  info_.AppendSemantic(22, "two", 0);  // not repeatable: replaces
  ASSERT_EQ(info_.SemanticAmount(), 1);
  EXPECT_EQ(Text(1), "two");
  info_.AppendSemanticLong(31002, 255);
  EXPECT_TRUE(info_.Desc().Ident()->State & kStateBySemantic);
  EXPECT_EQ(info_.DeleteSemantic(2), 1);
  EXPECT_FALSE(info_.Desc().Ident()->State & kStateBySemantic);
  info_.AppendSemanticLong(31002, 255);
  EXPECT_EQ(info_.DeleteSemantic(-1), 1);
  EXPECT_EQ(info_.SemanticAmount(), 0);
  EXPECT_FALSE(info_.Desc().Ident()->State & kStateBySemantic);
  EXPECT_EQ(info_.DeleteSemantic(1), 0);

  TSemBlock asText(20, kSemAnsi, "2.25", 0);
  info_.AppendSemantic(asText);
  EXPECT_EQ(info_.AlignSemantic(), 0);  // one semantic: unchanged
  EXPECT_EQ(info_.Semantic().Walker().Value(info_.Semantic().GoNumber(1))->Type(), kSemAnsi);
  TSemBlock other(7, kSemAnsi, "3.5", 0);
  info_.AppendSemantic(other);
  info_.AlignSemantic();
  EXPECT_EQ(info_.Semantic().Walker().Value(info_.Semantic().GoNumber(1))->Type(), kSemDouble);
  EXPECT_DOUBLE_EQ(info_.SemanticDoubleValue(1), 2.25);
  EXPECT_DOUBLE_EQ(info_.SemanticDoubleValue(2), 4.0);  // written with no decimals

  EXPECT_EQ(info_.SetSemanticCode(1, 7), 1);
  EXPECT_EQ(info_.SemanticCode(1), 7);
}

TEST_F(ObjectSemantics, NamesAndDescriptions) {
  info_.AppendSemanticLong(20, 5);
  info_.AppendSemanticLong(999, 5);
  EXPECT_STREQ(info_.SemanticName(1), "Depth");
  EXPECT_EQ(info_.Error(), 0);
  EXPECT_STREQ(info_.SemanticName(2), "");
  EXPECT_EQ(info_.Error(), kObjErrNoName);
  EXPECT_EQ(info_.SemanticName(3), nullptr);
  SEMANTICTYPEEX ex{};
  ASSERT_TRUE(info_.SemanticDescribeEx(&ex, 20));
  EXPECT_EQ(ex.Code, 20);
  EXPECT_EQ(ex.Decimal, 2);
  EXPECT_STREQ(ex.Unit, "m");
  SEMANTICTYPE type{};
  ASSERT_TRUE(info_.SemanticDescribe(&type, 21));
  EXPECT_STREQ(type.Name, "Cover");
  EXPECT_EQ(info_.SemanticDescribe(&type, 999), 0);
}

TEST_F(ObjectSemantics, DefaultSemanticsAddTheCreationDateAndTimeOnce) {
  info_.DescribeObject(20, 0);
  std::time_t before = std::time(nullptr);
  ASSERT_EQ(info_.AppendDefaultSemantic(), 2);
  std::tm utc{};
  gmtime_r(&before, &utc);
  double date = (utc.tm_year + 1900) * 10000 + (utc.tm_mon + 1) * 100 + utc.tm_mday;
  EXPECT_EQ(info_.SemanticCodeDoubleValue(32850, 1), date);
  EXPECT_GT(info_.SemanticCodeValue(32851, nullptr, 0, 1), 0);
  EXPECT_EQ(info_.AppendDefaultSemantic(), 0);
  EXPECT_EQ(info_.SemanticAmount(), 2);
}

TEST_F(ObjectSemantics, AllowedSemantics) {
  info_.DescribeObject(20, 0);
  int codes[8] = {};
  EXPECT_EQ(info_.AvailableSemantic(codes, 0), 0);
  EXPECT_EQ(info_.AvailableSemantic(codes, 1), 1);
  EXPECT_EQ(codes[0], 32850);
  int all = info_.AvailableSemanticCount();
  EXPECT_GE(all, 4);
  info_.AppendSemantic(22, "x", 0);
  EXPECT_EQ(info_.AvailableSemanticCount(), all - 1);
  int32_t must[4];
  EXPECT_EQ(info_.AvailableMustSemantic(must, 4), 2);
  EXPECT_EQ(info_.IsAvailableSemantic(), 1);
}

}  // namespace
}  // namespace kst::test
