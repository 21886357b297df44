/*
 * Checks TSemBase, the holder of one map semantics value, as it is loaded, converted and compared,
 * together with the free helpers for GUID texts and template matching. The usual path is to fill a
 * fresh value and read back its type, scale, size and bytes, because a load picks type and scale
 * from the text itself. Result codes are compared exactly where they carry meaning, so 2 and 5
 * from a comparison are different answers, not just success. Texts outside ASCII are given as
 * escaped bytes of code page 866 or 1251, or as UTF-16 literals.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kstmap/semantics.h"
#include "kstmap/numbers.h"
#include "objects/kst_semvalue.h"

namespace kst {
namespace {

// Reads the number in the width its type names, copying the bytes so that no alignment of Data()
// is assumed. Other types give 0, which is why callers check Type() as well.
int32_t Int(const TSemBase& v) {
  switch (v.Type()) {
    case kSemInt16: { int16_t x; std::memcpy(&x, v.Data(), 2); return x; }
    case kSemInt32: { int32_t x; std::memcpy(&x, v.Data(), 4); return x; }
    default: return 0;
  }
}

// 300 bytes leave room for the longest text stored in these tests, 255 characters and the closing
// zero.
std::string Text(const TSemBase& v) {
  char buffer[300];
  v.StringValue(buffer, sizeof buffer);
  return buffer;
}

// The number is value times ten to the power of scale, so "-3,25" is -325 with scale -2. Digits
// that no longer fit are dropped: "2147483648" becomes 214748364 with scale 1. The type column is
// 2 for 16 bits and 4 for 32 bits, and the switch comes early: 32766 is still short, 32767 is not.
TEST(SemanticValue, NumbersParsedFromText) {
  struct Case {
    const char* text;
    int type;
    int32_t value;
    int scale;
  } cases[] = {
      {"12", 2, 12, 0},           {"-3,25", 2, -325, -2},        {" 0.05", 2, 5, -2},
      {"100000", 4, 100000, 0},   {"3.14159265358979", 4, 314159265, -8},
      {" 7 kg", 2, 7, 0},         {"0", 2, 0, 0},                {"1,5", 2, 15, -1},
      {"1.5", 2, 15, -1},         {"1.2.3", 2, 12, -1},          {"2147483648", 4, 214748364, 1},
      {"2147483647", 4, 2147483647, 0}, {"0.00000000000000001", 2, 0, -16}, {"32766", 2, 32766, 0},
      {"32767", 4, 32767, 0},     {"+0012", 2, 12, 0},           {"-32766", 2, -32766, 0},
  };
  for (const Case& c : cases) {
    TSemBase v;
    EXPECT_NE(v.LoadStringNumber(c.text), 0) << c.text;
    EXPECT_EQ(v.Type(), c.type) << c.text;
    EXPECT_EQ(Int(v), c.value) << c.text;
    EXPECT_EQ(v.Scale(), c.scale) << c.text;
  }
  // The result counts the characters taken as the number. "12e" gives 2 because no digits follow
  // the e, and "2,5E2" gives 1 because the comma ends the number in this form, although "1,5"
  // above reads as 15 with scale -1.
  struct Double {
    const char* text;
    double value;
    int result;
  } doubles[] = {{"1e3", 1000.0, 3}, {"12e", 12.0, 2}, {"12345678901", 12345678901.0, 11}, {"2,5E2", 2.0, 1}};
  for (const Double& c : doubles) {
    TSemBase v;
    EXPECT_EQ(v.LoadStringNumber(c.text), c.result) << c.text;
    EXPECT_EQ(v.Type(), kSemDouble) << c.text;
    EXPECT_EQ(v.DoubleValue(), c.value) << c.text;
  }
  // Texts that are no numbers stay texts.
  for (const char* text : {"abc", "-", "e5"}) {
    TSemBase v;
    // The result is the text's length for "abc" and "-", but 1 for "e5". The requested kSemInt32
    // gives way to kSemAnsi.
    EXPECT_EQ(v.LoadAnyString(kSemInt32, text, 0), int(text[0] == 'e' ? 1 : std::strlen(text))) << text;
    EXPECT_EQ(v.Type(), kSemAnsi) << text;
    EXPECT_EQ(Text(v), text);
  }
  // An empty text is still a text: its size of 1 is the closing zero alone.
  TSemBase empty;
  EXPECT_EQ(empty.LoadAnyString(kSemInt32, "", 0), 1);
  EXPECT_EQ(empty.Type(), kSemAnsi);
  EXPECT_EQ(empty.StringSize(), 1);
  EXPECT_EQ(empty.LoadStringNumber(nullptr), 0);
}

TEST(SemanticValue, TextsStoredWithEvenBlocks) {
  TSemBase v;
  EXPECT_STREQ(v.Value("ab", 0), "ab");
  EXPECT_EQ(v.StringSize(), 3);
  // "ab" and its zero take three bytes and are padded to four, so the second zero compared below
  // is the padding.
  EXPECT_EQ(v.Length() + 2, 8);
  EXPECT_EQ(std::memcmp(v.Data(), "ab\0\0", 4), 0);
  std::string longText(300, 'x');
  v.Value(longText.c_str(), 0);
  // 300 characters and a zero would need 301, but the size is held at 255.
  EXPECT_EQ(v.StringSize(), 255);
  EXPECT_EQ(Text(v), std::string(255, 'x'));
  v.Value(longText.c_str(), 10);  // cut copy, size byte from the whole source
  EXPECT_EQ(v.StringSize(), 255);
  EXPECT_EQ(Text(v), std::string(10, 'x'));

  std::u16string wide(130, u'ж');
  v.Value(wide.c_str());
  EXPECT_EQ(v.Type(), kSemUnicode);
  // UTF-16 sizes stay even, so the limit is 254 bytes, or 127 characters of the 130 given.
  EXPECT_EQ(v.StringSize(), 254);
  char16_t back[200];
  EXPECT_EQ(v.StringUnicode(back, sizeof back), 1);
  EXPECT_EQ(std::u16string(back), std::u16string(127, u'ж'));
  char16_t small[4];
  // The buffer size is in bytes: 8 here, enough for three characters and the closing zero.
  v.StringUnicode(small, sizeof small);
  EXPECT_EQ(std::u16string(small), u"жжж");
}

TEST(SemanticValue, ConversionsToNumbersAndTexts) {
  TSemBase v;
  v.Value(short(1234));
  v.Scale(-2);
  EXPECT_DOUBLE_EQ(v.DoubleValue(), 12.34);
  EXPECT_EQ(v.LongValue(), 12);
  TSemBase c((signed char)-5);
  EXPECT_EQ(c.Type(), kSemInt16);
  EXPECT_EQ(c.LongValue(), -5);

  // Values beyond 32 bits are held at 2147483392, which is 2^31 less 256, with the sign kept.
  // Fractions are cut toward zero, so -2.7 gives -2.
  struct LongCase {
    double value;
    int32_t expected;
  } longs[] = {{3.0e9, 2147483392}, {-2.7, -2}, {-3.0e9, -2147483392}};
  for (const LongCase& k : longs) EXPECT_EQ(TSemBase(k.value).LongValue(), k.expected) << k.value;
  TSemBase guid;
  ASSERT_EQ(guid.LoadAnyString(kSemGuid, "00112233445566778899AABBCCDDEEFF", 0), 1);
  // A GUID has no numeric reading, and the two conversions say so differently: -111111 as a long,
  // 0.0 as a double.
  EXPECT_EQ(guid.LongValue(), -111111);
  EXPECT_EQ(guid.DoubleValue(), 0.0);

  // Fractions are padded with zeros, as 1.5 to "1.50" and 1.2345 to "1.234500", while a whole 2.0
  // has no point at all. Zero and 5000000000.0 take the exponent form.
  struct TextCase {
    TSemBase value;
    const char* text;
  } texts[] = {{TSemBase(2.0), "2"},           {TSemBase(1.5), "1.50"},
               {TSemBase(1.25), "1.250"},      {TSemBase(1.2345), "1.234500"},
               {TSemBase(0.0), "0.000000E+00"}, {TSemBase(5000000000.0), "5.000000E+09"},
               {TSemBase(int32_t(7)), "7"},     {TSemBase(-0.5), "-0.50"}};
  for (const TextCase& k : texts) EXPECT_EQ(Text(k.value), k.text);
  TSemBase half(short(5));
  half.Scale(-1);
  EXPECT_EQ(Text(half), "0.50");
  char one[1] = {'x'};
  // One byte has room for the closing zero only, and the call still succeeds.
  EXPECT_EQ(half.StringValue(one, 1), 1);
  EXPECT_EQ(one[0], 0);
  TSemBase unknown;
  unknown.Type(50);
  EXPECT_EQ(Text(unknown), "-111111");
  EXPECT_EQ(unknown.Length(), 52);

  char hex[40];
  // 32 digits need 33 bytes with the zero, so a buffer of 32 is refused rather than given a cut
  // GUID.
  EXPECT_EQ(guid.StringValue(hex, 32), 0);
  EXPECT_EQ(guid.StringValue(hex, sizeof hex), 33);
  EXPECT_STREQ(hex, "00112233445566778899AABBCCDDEEFF");
  char8_t utf8[16];
  TSemBase w;
  w.Value(u"Ёж");
  EXPECT_EQ(w.StringUnicode8(reinterpret_cast<char*>(utf8), sizeof utf8), 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(utf8)), "\xD0\x81\xD0\xB6");
}

TEST(SemanticValue, DosTextsReadWithoutChangingTheValue) {
  TSemBase v;
  // "Дом" in code page 866, loaded as DOS text: stored as ANSI (1251).
  ASSERT_EQ(v.LoadAnyString(kSemDos, "\x84\xae\xac", 0), 1);
  EXPECT_EQ(v.Type(), kSemAnsi);
  EXPECT_EQ(Text(v), "\xc4\xee\xec");
  // A type 0 value read as text keeps its bytes and type.
  ASSERT_NE(v.StringInDos(), nullptr);
  EXPECT_EQ(v.Type(), kSemDos);
  char buffer[16];
  // For a DOS text the result is the buffer size, not the length of the text.
  EXPECT_EQ(v.StringValue(buffer, sizeof buffer), int(sizeof buffer));
  EXPECT_STREQ(buffer, "\xc4\xee\xec");
  EXPECT_EQ(v.Type(), kSemDos);
  EXPECT_STREQ(v.Data(), "\x84\xae\xac");
  // Unlike StringValue(), this call rewrites the value itself, and the type follows. A number has
  // no text to convert and gives null.
  EXPECT_STREQ(v.StringInAnsi(), "\xc4\xee\xec");
  EXPECT_EQ(v.Type(), kSemAnsi);
  EXPECT_EQ(TSemBase(int32_t(1)).StringInAnsi(), nullptr);
}

TEST(SemanticValue, GuidTexts) {
  unsigned char g[16];
  // i * 17 puts the digit i in both halves of byte i, from 00 to FF, so a swapped byte or half
  // shows up in the text.
  for (int i = 0; i < 16; ++i) g[i] = uint8_t(i * 17);
  char text[33];
  EXPECT_EQ(GUIDToString(g, text), 33);
  EXPECT_STREQ(text, "00112233445566778899AABBCCDDEEFF");
  unsigned char back[16] = {};
  EXPECT_EQ(StringToGUID("00112233445566778899aabbccddeeff", back), 1);
  EXPECT_EQ(std::memcmp(back, g, 16), 0);
  // The third bad text fails only at its last digit, after fifteen good bytes. keep[0] still being
  // 9 shows that nothing is written before the whole text has passed.
  unsigned char keep[16] = {9};
  for (const char* bad : {"", "0011", "00112233445566778899AABBCCDDEEFG", "00112233445566778899AABBCCDDEEFF0"})
    EXPECT_EQ(StringToGUID(bad, keep), 0) << bad;
  EXPECT_EQ(keep[0], 9);
  EXPECT_EQ(GUIDToString(nullptr, text), 0);

  TSemBase v;
  EXPECT_EQ(v.LoadAnyString(kSemGuid, "not a guid", 0), 0);
  EXPECT_EQ(v.Type(), 0);
  INT64TWO q;
  TSemBase t;
  // text still holds the 32 digits, so the GUID is parsed out of a stored string here.
  t.Value(text, 0);
  EXPECT_EQ(t.QuidValue(&q), 1);
  EXPECT_EQ(std::memcmp(&q, g, 16), 0);
  EXPECT_EQ(TSemBase(1.0).QuidValue(&q), 0);

  INTQUAD a, b;
  ASSERT_EQ(CreateTheGUID(&a), 1);
  ASSERT_EQ(CreateTheGUID(&b), 1);
  EXPECT_NE(std::memcmp(&a, &b, 16), 0);
  EXPECT_EQ(CreateTheGUID(nullptr), 0);
}

// 2 is a match. Against a plain pattern 1 and 4 give the order: "Moscow" comes before "Mosz", and
// "abcd" after "abc". A failed template gives 5 or 1, depending on where it broke off. Letter case
// is ignored, also for the 1251 letters, but trailing blanks count.
TEST(SemanticTemplates, EightBitTexts) {
  struct Case {
    const char* text;
    const char* pattern;
    int result;
  } cases[] = {
      {"Moscow", "mos%%", 2},   {"Moscow", "*cow", 2},    {"Moscow", "%sco%", 2},  {"Moscow", "M?scow", 2},
      {"Moscow", "Mos*w", 2},   {"Moscow", "Mos", 4},     {"Moscow", "Mosz", 1},   {"Mos", "Moscow", 1},
      {"river  ", "RIVER", 4},  {"river", "RIVER  ", 1},  {"river  ", "RIVER  ", 2}, {"abcd", "abc", 4},
      {"abc", "abcd", 1},       {"any", "*", 2},          {"any", "%", 2},         {"Moscow", "*cox", 1},
      {"Moscow", "%xyz%", 5},   {"Mo", "%xyz%", 5},      {"M", "%xyz%", 1},       {"Moscow", "M*s*w", 2},  {"Moscow", "M*x*", 5},
      {"Moscow", "M*c", 2} /* a last segment may stand anywhere */,     {"ab", "ab??x", 5},       {"\xe4\xee\xec", "\xc4\xce\xcc", 2},
      {"Moscow", "*", 2},       {"Moscow", "Mo*?", 2},    {"Mo", "Mo*cow", 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mapCompareTemplateString(c.text, c.pattern), c.result) << c.text << " / " << c.pattern;
  }
  // The foundation's mapCompareString answers through the same matcher.
  EXPECT_EQ(mapCompareString("Moscow", "mos%%"), 2);
  EXPECT_EQ(mapCompareString("Moscow", "Mosz"), 1);
  EXPECT_EQ(mapCompareTemplateString(nullptr, "a"), 0);
  EXPECT_EQ(mapCompareTemplateString("a", nullptr), 0);
}

TEST(SemanticTemplates, WideTexts) {
  // The percent sign is an ordinary character in the wide matcher, so 'c' is compared with '%' and
  // sorts after it. Only * and ? act as wildcards in these cases.
  EXPECT_EQ(mapCompareStringUn(u"abc", u"ab%%"), 4);
  EXPECT_EQ(mapCompareStringUn(u"Ёлка", u"ёЛ*"), 2);
  EXPECT_EQ(mapCompareStringUn(u"Москва", u"м?скв?"), 2);
  EXPECT_EQ(mapCompareStringUn(u"abc", u"abd"), 1);
  EXPECT_EQ(mapCompareStringUn(nullptr, u"a"), 0);
  EXPECT_EQ(WcsiCmp(u"Ёж", u"ёЖ"), 0);
  EXPECT_EQ(WcsiCmp(u"a", u"B"), -1);
  EXPECT_EQ(WcsiCmp(u"a", nullptr), 1);
}

TEST(SemanticValue, Comparison) {
  TSemBase text12, number12(short(12)), star, text13, number13(short(13));
  text12.Value("12", 0);
  star.Value("1*", 0);
  text13.Value("13", 0);
  // A number meets a text through its own text form, so 12 equals "12" and also fits the pattern
  // "1*" below.
  EXPECT_EQ(text12.Compare(&number12, 0), 2);
  EXPECT_EQ(number12.Compare(&star, 0), 2);
  EXPECT_EQ(number12.Compare(&text13, 0), 1);
  EXPECT_EQ(number12.Compare(&number13, 0), 1);
  EXPECT_EQ(number13.Compare(&number12, 0), 4);
  EXPECT_EQ(TSemBase(1.0).Compare(new (&star) TSemBase(1.0 + 1e-9), 0), 2);
  TSemBase lake, lake1, lake2;
  lake.Value("Blue lake", 0);
  lake1.Value("lake", 0);
  lake2.Value("Lake", 0);
  // With -1 the second text is looked for inside the first, and letter case counts: "lake" is
  // found in "Blue lake", "Lake" is not.
  EXPECT_EQ(lake.Compare(&lake1, -1), 2);
  EXPECT_EQ(lake.Compare(&lake2, -1), 5);
  EXPECT_EQ(lake.Compare(nullptr, 0), 0);
  TSemBase wide;
  wide.Value(u"BLUE*");
  EXPECT_EQ(lake.Compare(&wide, 0), 2);
  TSemBase wideLake;
  wideLake.Value(u"Blue lake");
  EXPECT_EQ(wideLake.Compare(&lake1, -1), 2);
  // A DOS text compares as its ANSI form and stays as it was.
  TSemBase dos;
  dos.LoadAnyString(kSemAnsi, "\xc4\xee\xec", 0);
  dos.StringInDos();
  TSemBase pattern;
  pattern.Value("\xc4*", 0);
  // The pattern begins with the ANSI byte C4 while the stored DOS byte is 84, so a match proves
  // that the converted form was compared.
  EXPECT_EQ(dos.Compare(&pattern, 0), 2);
  EXPECT_EQ(dos.Type(), kSemDos);
}

}  // namespace
}  // namespace kst
