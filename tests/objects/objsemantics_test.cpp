// Reading and changing an object's semantics through the handle by the
// classifier's value types: numbers with decimals, value lists, times, long
// texts in pieces, default and allowed semantics.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <memory>
#include <vector>
#include <algorithm>
#include <string>

#include "kstmap/objsemantics.h"
#include "objects/fake_map.h"
#include "objects/kst_objhandles.h"
#include "platform/kst_text.h"

namespace kst::test {
namespace {

// Drives the semantics of one object, made anew for each test on the fake map and its classifier.
// Values go in through the append and set calls, which convert text by the type of the code, and
// come back either by position, counted from 1, or by code and occurrence. Some tests also look at
// the stored block through Semantic() to see the type behind the shown text. Two tests hand an
// object over to the handle list and read it through the exported map functions, freeing the
// handle at the end.
class ObjectSemantics : public FakeMapTest {
 protected:
  ObjectSemantics() { info_.CreateObject(map_.map(), 1, int(kIdDouble2), 0); }
  // A failed read gives "<null>", so it can't be mistaken for an empty value.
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
  // The last word may run past n: for 600 the loop stops at 601 characters, and the cut drops the
  // final blank.
  t.resize(n);
  return t;
}

// The reader by code returns the semantic's position among all codes, not its occurrence. The
// second value of code 24 is therefore found at 3, because code 7 sits at 2. Occurrence 0 gives
// the same answer as 1, and one past the last gives 0.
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

// The table pairs input with stored and shown forms. A decimal comma is accepted, and text without
// digits becomes zero in a numeric code. Code 7 shows no decimals, so 12.7 stays stored in full
// but reads "13". A list name turns into its value, Forest into 3. The time 10:20:30 packs to
// 102030, while the impossible 25:61:00 is kept as text.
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
    // A new object per case keeps the value under test at position 1.
    TObjectInfo o(map_.map(), 1, int(kIdDouble2), 0);
    ASSERT_EQ(o.AppendSemantic(c.code, c.text, 0), 1);
    TSemBlock b;
    char* p = o.Semantic().GoNumber(1);
    ASSERT_TRUE(p);
    TSemBase* v = o.Semantic().Walker().Value(p);
    if (c.type == kSemInt8) {
      // For the small integer any type code up to kSemInt32 is accepted, so the test does not pin
      // the storage width.
      EXPECT_LE(v->Type(), kSemInt32);
    } else {
      EXPECT_EQ(v->Type(), c.type);
    }
    // A number of -1 in the table marks text cases, whose numeric reading is not checked.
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
  // The scale is a power of ten: 1234 with -2 reads as 12.34.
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
  // On success this call returns the buffer size, 64 here, not the text length; the UTF-16 variant
  // in the next test returns 1.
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
  // Entry number and stored value differ: Forest is the second entry of the list, but its value is
  // 3.
  EXPECT_STREQ(info_.SemanticClassificatorName(21, 2), "Forest");
  EXPECT_EQ(info_.SemanticClassificatorCode(21, 2), 3);

  // Setting a value-list semantic from a name stores the entry's value.
  info_.AppendSemantic(21, "1", 0);
  // The second append of code 21 replaced the first value, so position 1 now holds 1.
  ASSERT_EQ(info_.SemanticDoubleValue(1), 1.0);
  ASSERT_TRUE(info_.SetSemanticValue(1, "Forest", 0));
  EXPECT_EQ(info_.SemanticDoubleValue(1), 3.0);
  ASSERT_TRUE(info_.SetSemanticValue(1, "1", 0));
  EXPECT_EQ(info_.SemanticDoubleValue(1), 1.0);
}

TEST_F(ObjectSemantics, LongTextsAreStoredInPiecesAndReadWhole) {
  std::string text = LongText(600);
  // With at most 254 characters to a piece, 600 characters need at least three, since two hold
  // only 508.
  ASSERT_GT(info_.AppendSemantic(22, text.c_str(), 0), 2);
  int pieces = info_.SemanticAmount();
  EXPECT_GE(pieces, 3);
  std::string joined;
  for (int n = 1; n <= pieces; ++n) {
    EXPECT_EQ(info_.SemanticCode(n), 22);
    std::string piece = Text(n);
    EXPECT_LE(piece.size(), 254u);
    if (n > 1) {
      // A text is split before a blank or comma, which then opens the next piece. No character is
      // lost or added, so plain joining restores the original.
      EXPECT_TRUE(piece[0] == ' ' || piece[0] == ',') << piece;
    }
    joined += piece;
  }
  EXPECT_EQ(joined, text);
  char whole[700];
  EXPECT_EQ(info_.SemanticString(1, whole, sizeof whole), 600);
  EXPECT_EQ(std::string(whole), text);
  char small[500];
  // A buffer too small for the whole text gives 0 here, unlike the single-value readers, which cut
  // to fit.
  EXPECT_EQ(info_.SemanticString(1, small, sizeof small), 0);
  // This length counts the terminating zero, hence 601 for 600 characters.
  EXPECT_EQ(info_.SemanticStringLength(1), 601);
  char16_t wide[700];
  EXPECT_EQ(info_.SemanticStringUnicode(1, wide, sizeof wide), 600);
}

// The longest value of each text type, read through the exported readers:
// whole into a buffer that just holds it, cut to the buffer otherwise. A
// long UTF-16 text (type 128) lives only inside the record.
TEST_F(ObjectSemantics, LongestTextsOfEachTypeAreReadWhole) {
  struct Case {
    int type;
    std::u16string text;
  };
  // One character outside the ANSI range at the end pushes the whole text into a UTF-16 type. The
  // length then decides which one: 126 characters are stored as kSemUnicode, 150 and 300 as
  // kSemLongUnicode.
  const std::u16string cjk(1, u'\u4E16');
  const Case cases[] = {
      {kSemAnsi, std::u16string(254, u'a')},
      {kSemUnicode, std::u16string(125, u'b') + cjk},
      {kSemLongUnicode, std::u16string(149, u'c') + cjk},
      {kSemLongUnicode, std::u16string(299, u'd') + cjk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << ", " << c.text.size() << " characters");
    auto owned = std::make_unique<TObjectInfo>(map_.map(), 1, int(kIdDouble2), 0);
    ASSERT_GT(owned->AppendSemanticUnicode(22, c.text.c_str(), 0), 0);
    // The list takes ownership of the object, so from here on it is reached through the handle
    // until FreeObjectHandle.
    HOBJ h = ListObjectHandle(std::move(owned));
    ASSERT_NE(h, 0);
    char* p = ObjectOf(h)->Semantic().GoNumber(1);
    ASSERT_TRUE(p);
    ASSERT_EQ(ObjectOf(h)->Semantic().Walker().Value(p)->Type(), c.type);
    const std::string ansi = Utf16ToAnsi(c.text);
    const int chars = int(c.text.size());
    // For 254 characters the sizes 255, 254 and 10 leave room for 254, 253 and 9 characters before
    // the terminator.
    for (int size : {chars + 1, chars, 10}) {
      SCOPED_TRACE(testing::Message() << "buffer of " << size);
      const size_t shown = size_t(std::min(chars, size - 1));
      // The extra element past the announced size holds an 'x' that must survive, which shows that
      // the reader stays within its limit.
      std::vector<char> text(size_t(size) + 1, 'x');
      ASSERT_EQ(mapSemanticValue(h, 1, text.data(), size), 1);
      EXPECT_EQ(std::string(text.data()), ansi.substr(0, shown));
      EXPECT_EQ(text[size_t(size)], 'x');
      // Refilling wipes the previous result, so a reader that writes nothing can't pass on old
      // text.
      std::fill(text.begin(), text.end(), 'x');
      ASSERT_EQ(mapSemanticCodeValue(h, 22, text.data(), size, 1), 1);
      EXPECT_EQ(std::string(text.data()), ansi.substr(0, shown));
      std::vector<char16_t> wide(size_t(size) + 1, u'x');
      // The UTF-16 readers take the buffer size in bytes, twice the number of characters.
      const int bytes = 2 * size;
      ASSERT_EQ(mapSemanticValueUn(h, 1, wide.data(), bytes), 1);
      EXPECT_EQ(std::u16string(wide.data()), c.text.substr(0, shown));
      EXPECT_EQ(wide[size_t(size)], u'x');
      std::fill(wide.begin(), wide.end(), u'x');
      ASSERT_EQ(mapSemanticValueUnicode(h, 1, wide.data(), bytes), 1);
      EXPECT_EQ(std::u16string(wide.data()), c.text.substr(0, shown));
      std::fill(wide.begin(), wide.end(), u'x');
      ASSERT_EQ(mapSemanticCodeValueUn(h, 22, wide.data(), bytes, 1), 1);
      EXPECT_EQ(std::u16string(wide.data()), c.text.substr(0, shown));
      // A text semantic's value name is the value itself.
      std::fill(wide.begin(), wide.end(), u'x');
      ASSERT_NE(mapSemanticValueNameUn(h, 1, wide.data(), bytes), 0);
      EXPECT_EQ(std::u16string(wide.data()), c.text.substr(0, shown));
    }
    FreeObjectHandle(h);
  }
}

// A number far into a long UTF-16 text is read from the text itself.
TEST_F(ObjectSemantics, NumbersAreReadFromTheWholeLongText) {
  // The number starts after 140 blanks, further in than the 126 characters of the short UTF-16
  // case above, and the trailing characters force UTF-16 storage.
  const std::u16string text = std::u16string(140, u' ') + u"42.75" + std::u16string(5, u'\u4E16');
  auto owned = std::make_unique<TObjectInfo>(map_.map(), 1, int(kIdDouble2), 0);
  ASSERT_GT(owned->AppendSemanticUnicode(22, text.c_str(), 0), 0);
  HOBJ h = ListObjectHandle(std::move(owned));
  ASSERT_NE(h, 0);
  EXPECT_DOUBLE_EQ(mapSemanticDoubleValue(h, 1), 42.75);
  // The long reader drops the fraction, and a position that does not exist reads as 0.
  EXPECT_DOUBLE_EQ(mapSemanticLongValue(h, 1), 42.0);
  EXPECT_DOUBLE_EQ(mapSemanticCodeDoubleValue(h, 22, 1), 42.75);
  EXPECT_DOUBLE_EQ(mapSemanticDoubleValue(h, 2), 0.0);
  FreeObjectHandle(h);
}

TEST_F(ObjectSemantics, ReplacingDeletingAndRetyping) {
  info_.AppendSemantic(22, "one", 0);
  info_.AppendSemantic(22, "two", 0);  // not repeatable: replaces
  ASSERT_EQ(info_.SemanticAmount(), 1);
  EXPECT_EQ(Text(1), "two");
  // Code 31002 sets a state bit in the object's description. The bit must go again when that
  // semantic is deleted, whether singly or with the rest.
  info_.AppendSemanticLong(31002, 255);
  EXPECT_TRUE(info_.Desc().Ident()->State & kStateBySemantic);
  EXPECT_EQ(info_.DeleteSemantic(2), 1);
  EXPECT_FALSE(info_.Desc().Ident()->State & kStateBySemantic);
  info_.AppendSemanticLong(31002, 255);
  // Position -1 deletes all semantics at once; deleting from the then empty record returns 0.
  EXPECT_EQ(info_.DeleteSemantic(-1), 1);
  EXPECT_EQ(info_.SemanticAmount(), 0);
  EXPECT_FALSE(info_.Desc().Ident()->State & kStateBySemantic);
  EXPECT_EQ(info_.DeleteSemantic(1), 0);

  // A ready-made block is stored with its own type, so "2.25" stays text under a numeric code
  // until AlignSemantic converts it.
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
  // A code unknown to the classifier gives an empty name and sets the error, whereas a position
  // past the end gives a null pointer.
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
  // The date is stored as one number, year * 10000 + month * 100 + day in UTC: 5 March 2024 would
  // be 20240305.
  double date = (utc.tm_year + 1900) * 10000 + (utc.tm_mon + 1) * 100 + utc.tm_mday;
  EXPECT_EQ(info_.SemanticCodeDoubleValue(32850, 1), date);
  // With a null buffer of size 0 the call still reports the position, which serves as a test for
  // presence.
  EXPECT_GT(info_.SemanticCodeValue(32851, nullptr, 0, 1), 0);
  // Both codes are now present, so a second call adds nothing.
  EXPECT_EQ(info_.AppendDefaultSemantic(), 0);
  EXPECT_EQ(info_.SemanticAmount(), 2);
}

TEST_F(ObjectSemantics, AllowedSemantics) {
  info_.DescribeObject(20, 0);
  int codes[8] = {};
  // Numbering starts at 1, so number 0 yields no code.
  EXPECT_EQ(info_.AvailableSemantic(codes, 0), 0);
  EXPECT_EQ(info_.AvailableSemantic(codes, 1), 1);
  EXPECT_EQ(codes[0], 32850);
  int all = info_.AvailableSemanticCount();
  EXPECT_GE(all, 4);
  info_.AppendSemantic(22, "x", 0);
  // Code 22 can't be repeated, so once it is set it drops out of the semantics still on offer.
  EXPECT_EQ(info_.AvailableSemanticCount(), all - 1);
  int32_t must[4];
  EXPECT_EQ(info_.AvailableMustSemantic(must, 4), 2);
  EXPECT_EQ(info_.IsAvailableSemantic(), 1);
}

}  // namespace
}  // namespace kst::test
