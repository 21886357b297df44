/*
 * Checks the text layer: conversions between UTF-8, UTF-16 and single-byte code pages, copies
 * bounded by a size, case folding and comparison, and the formatting and parsing of numbers. Most
 * tests walk a table of cases. The comparison tests also lean on the conversions: a table written
 * once in UTF-16 is turned into bytes and run through the code page overloads, so a broken
 * conversion fails there too. Two tests change the host locale to show that results do not follow
 * it, and the last one feeds in seeded random texts.
 */
#include "platform/kst_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "common/oracle.h"
#include "common/test_locale.h"
#include "common/test_paths.h"

namespace {

TEST(Text, Utf8RoundTripsThroughUtf16) {
  const std::string samples[] = {"", "plain", "\xD0\x9A\xD0\xB0\xD1\x80\xD1\x82\xD0\xB0", "\xF0\x9F\x97\xBA map"};
  for (const auto& s : samples) EXPECT_EQ(kst::Utf16ToUtf8(kst::Utf8ToUtf16(s)), s) << s;
}

TEST(Text, MalformedUtf8BecomesReplacementCharacter) {
  // One U+FFFD stands for each bad byte here, not for each bad sequence: the truncated E2 82 gives
  // two and ED A0 80 gives three. A decoder that merges a broken sequence into one sign would
  // fail.
  struct Case { std::string in; std::u16string out; } cases[] = {
    {"\xC0\xAF", u"\uFFFD\uFFFD"},         // overlong '/'
    {"a\xE2\x82", u"a\uFFFD\uFFFD"},       // truncated sequence
    {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
    {"\xFF", u"\uFFFD"},
  };
  for (const auto& c : cases) EXPECT_EQ(kst::Utf8ToUtf16(c.in), c.out);
}

TEST(Text, CodePagesMapCyrillicAndUnmappableGivesQuestionMark) {
  EXPECT_EQ(kst::ByteToChar16(0xC0, kst::kCodePage1251), u'\u0410');
  EXPECT_EQ(kst::ByteToChar16(0x80, kst::kCodePage866), u'\u0410');
  EXPECT_EQ(kst::ByteToChar16(0xE1, kst::kCodePageKoi8r), u'\u0410');
  // Byte 0x98 has no character in 1251. It decodes to a plain '?', the sign the other direction
  // also uses for a character the page lacks, so a '?' alone does not tell a failed mapping from a
  // real question mark.
  EXPECT_EQ(kst::ByteToChar16(0x98, kst::kCodePage1251), u'?');
  EXPECT_EQ(kst::Char16ToByte(u'\u0401', kst::kCodePage1251), 0xA8);
  EXPECT_EQ(kst::Char16ToByte(u'\u4E2D', kst::kCodePage1251), '?');
}

TEST(Text, BufferCopiesNeverPassTheGivenSize) {
  char16_t wide[4] = {1, 1, 1, 1};
  // The size counts bytes, terminator included: 6 bytes are three char16_t, so two characters and
  // the zero fit, and wide[3] keeps its 1.
  EXPECT_EQ(kst::CopyToWideBuffer(wide, 6, u"abcdef"), 2u);
  EXPECT_EQ(wide[2], 0);
  EXPECT_EQ(wide[3], 1);
  EXPECT_EQ(kst::CopyToWideBuffer(wide, 1, u"a"), 0u);
  char narrow[3] = {1, 1, 1};
  EXPECT_EQ(kst::CopyToBuffer(narrow, 2, "xyz"), 1u);
  EXPECT_EQ(narrow[1], 0);
  EXPECT_EQ(narrow[2], 1);
}

TEST(Text, WholeCopiesFitOrLeaveTheBufferAlone) {
  char16_t wide[4] = {1, 1, 1, 1};
  EXPECT_FALSE(kst::CopyWholeToWideBuffer(wide, 6, u"abc"));  // room for two characters only
  EXPECT_EQ(wide[0], 1);
  EXPECT_TRUE(kst::CopyWholeToWideBuffer(wide, 8, u"abc"));
  EXPECT_EQ(std::u16string(wide), u"abc");
  EXPECT_FALSE(kst::CopyWholeToWideBuffer(nullptr, 8, u"a"));
  char narrow[3] = {1, 1, 1};
  EXPECT_FALSE(kst::CopyWholeToBuffer(narrow, 3, "xyz"));
  EXPECT_EQ(narrow[0], 1);
  EXPECT_TRUE(kst::CopyWholeToBuffer(narrow, 3, "xy"));
  EXPECT_STREQ(narrow, "xy");
  // Even an empty text needs one byte for its terminator, so size 0 is refused.
  EXPECT_FALSE(kst::CopyWholeToBuffer(narrow, 0, ""));
}

TEST(Text, Utf8CutsKeepWholeCharacters) {
  // max counts bytes. With two three-byte characters and a limit of 5, the limit falls inside the
  // second, so the cut moves back to 3. A limit past the end returns the text whole.
  struct { const char* text; size_t max; const char* out; } cases[] = {
    {"a\xD0\x9A" "b", 2, "a"},          // the two bytes of one letter stay together
    {"a\xD0\x9A" "b", 3, "a\xD0\x9A"},
    {"\xE2\x82\xAC\xE2\x82\xAC", 5, "\xE2\x82\xAC"},
    {"abc", 10, "abc"},
    {"abc", 0, ""},
  };
  for (auto c : cases) EXPECT_EQ(kst::CutUtf8(c.text, c.max), c.out) << c.text << " " << c.max;
  EXPECT_EQ(kst::CutText(std::u16string(u"abcd"), 2), u"ab");
}

}  // namespace

namespace {

TEST(TextCase, WideLettersFoldBothWays) {
  // No single distance joins the pairs: U+0430 and U+0410 are 0x20 apart, U+0451 and U+0401 0x50,
  // U+0491 and U+0490 one. The Georgian pairs are not those of Unicode's own case tables, so
  // swapping in a general Unicode mapping would break these rows.
  struct Case { char16_t lower, upper; } letters[] = {
    {u'a', u'A'}, {u'z', u'Z'}, {u'\u00E9', u'\u00C9'}, {u'\u00FF', u'\u0178'},
    {u'\u0430', u'\u0410'}, {u'\u044F', u'\u042F'}, {u'\u0451', u'\u0401'},
    {u'\u0452', u'\u0402'}, {u'\u045F', u'\u040F'}, {u'\u0491', u'\u0490'},
    {u'\u048B', u'\u048A'}, {u'\u04BF', u'\u04BE'}, {u'\u0561', u'\u0531'},
    {u'\u0586', u'\u0556'}, {u'\u10D0', u'\u10A0'}, {u'\u10F5', u'\u10C5'},
  };
  for (const auto& c : letters) {
    EXPECT_EQ(kst::ToUpper(c.lower), c.upper) << int(c.lower);
    EXPECT_EQ(kst::ToLower(c.upper), c.lower) << int(c.upper);
  }
  // U+00D7 and U+00F7 are signs lying 0x20 apart among letters that pair at that distance, so a
  // plain range shift would turn one into the other. Unicode does give U+00B5 a capital and U+0460
  // a small letter; here both stay as they are.
  const char16_t unchanged[] = {u'1', u'_', u'\u00DF', u'\u00B5', u'\u00F7', u'\u00D7', u'\u2116', u'\u0460'};
  for (char16_t ch : unchanged) {
    EXPECT_EQ(kst::ToUpper(ch), ch) << int(ch);
    EXPECT_EQ(kst::ToLower(ch), ch) << int(ch);
  }
  EXPECT_EQ(kst::ToUpper(std::u16string_view(u"\u0451\u043B\u043A\u0430 Tree")), u"\u0401\u041B\u041A\u0410 TREE");
}

TEST(TextCase, BytesFoldLikeTheirCharacters) {
  struct Case { int codePage; unsigned char lower, upper; } cases[] = {
    {kst::kCodePage1251, 0xB8, 0xA8}, {kst::kCodePage1251, 0xE0, 0xC0}, {kst::kCodePage1251, 0xFF, 0xDF},
    {kst::kCodePage1251, 0x9A, 0x8A}, {kst::kCodePage1251, 0xB4, 0xA5}, {kst::kCodePage1251, 0xBC, 0xA3},
    {kst::kCodePage1251, 0xB3, 0xB2}, {kst::kCodePage1251, 'q', 'Q'},
    {kst::kCodePage866, 0xF1, 0xF0}, {kst::kCodePage866, 0xA0, 0x80}, {kst::kCodePage866, 0xE0, 0x90},
    {kst::kCodePageKoi8r, 0xA3, 0xB3}, {kst::kCodePageKoi8r, 0xC1, 0xE1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kst::ToUpperByte(c.lower, c.codePage), c.upper) << c.codePage << " " << int(c.lower);
    EXPECT_EQ(kst::ToLowerByte(c.upper, c.codePage), c.lower) << c.codePage << " " << int(c.upper);
  }
  // Every byte folds to the byte of its character's other case when the code
  // page has that character, and stays as it is otherwise.
  for (int cp : {kst::kCodePage1251, kst::kCodePage866, kst::kCodePageKoi8r}) {
    for (int b = 0; b < 256; ++b) {
      auto byte = static_cast<unsigned char>(b);
      char16_t ch = kst::ByteToChar16(byte, cp);
      auto expected = [&](char16_t other) {
        // A high byte that decodes to '?' has no character and must stay, while 0x3F is a real
        // question mark and goes on to the mapping. That is also why a mapped '?' counts as a
        // failure only when the other character is not ASCII.
        if (b >= 0x80 && ch == u'?') return byte;
        unsigned char mapped = kst::Char16ToByte(other, cp);
        return (other < 0x80 || mapped != '?') ? mapped : byte;
      };
      EXPECT_EQ(kst::ToUpperByte(byte, cp), expected(kst::ToUpper(ch))) << cp << " " << b;
      EXPECT_EQ(kst::ToLowerByte(byte, cp), expected(kst::ToLower(ch))) << cp << " " << b;
    }
  }
  EXPECT_EQ(kst::ToUpperByte(0xB5, kst::kCodePage1251), 0xB5);  // micro sign: no capital in 1251
  EXPECT_EQ(kst::ToUpper("\xB8\xEB\xEA\xE0 tree", kst::kCodePage1251), "\xA8\xCB\xCA\xC0 TREE");
  EXPECT_EQ(kst::ToUpper("\xD1\x91\xD0\xBB\xD0\xBA\xD0\xB0", kst::kCodePageUtf8),
            "\xD0\x81\xD0\x9B\xD0\x9A\xD0\x90");
  EXPECT_EQ(kst::ToLower("\xD0\x81\xD0\x9B", kst::kCodePageUtf8), "\xD1\x91\xD0\xBB");
}

TEST(TextCase, CompareIgnoresCaseOfLatinAndCyrillic) {
  struct Case { std::u16string a, b; int sign; } wide[] = {
    {u"\u0401\u043B\u043A\u0430", u"\u0451\u041B\u041A\u0410", 0},
    {u"Map", u"mAP", 0},
    {u"abc", u"ABD", -1},
    {u"ab", u"AbC", -1},
    {u"_", u"a", -1},  // folded to lower case: '_' sorts before letters
    {u"\u044F", u"\u0410", 1},
    {u"", u"", 0},
  };
  auto sign = [](int v) { return (v > 0) - (v < 0); };
  for (const auto& c : wide) {
    EXPECT_EQ(sign(kst::CompareNoCase(c.a, c.b)), c.sign) << kst::Utf16ToUtf8(c.a) << " / " << kst::Utf16ToUtf8(c.b);
    EXPECT_EQ(sign(kst::CompareNoCase(c.b, c.a)), -c.sign);
    // The table runs again as 1251 bytes and as UTF-8 and must give the same signs. A new row that
    // orders U+0451 against another letter needs care: its code follows U+044F in UTF-16, but its
    // 1251 byte 0xB8 comes before 0xE0.
    std::string a = kst::Utf16ToCodePage(c.a, kst::kCodePage1251), b = kst::Utf16ToCodePage(c.b, kst::kCodePage1251);
    EXPECT_EQ(sign(kst::CompareNoCase(a, b, kst::kCodePage1251)), c.sign) << kst::Utf16ToUtf8(c.a);
    EXPECT_EQ(sign(kst::CompareNoCase(kst::Utf16ToUtf8(c.a), kst::Utf16ToUtf8(c.b), kst::kCodePageUtf8)), c.sign);
  }
  // Code page 0 is the ANSI code page.
  EXPECT_EQ(kst::CompareNoCase("\xA8\xC6", "\xB8\xE6"), 0);
}

TEST(TextCase, EqualityPrefixAndSuffixIgnoreCase) {
  struct Case { std::u16string text, part; bool equal, starts, ends; } cases[] = {
    {u"HOST#srv", u"host#", false, true, false},
    {u"Ёж.DLL", u"ёЖ.dll", true, true, true},
    {u"name.Engl", u".ENGL", false, false, true},
    {u"ab", u"abc", false, false, false},  // a part longer than the text
    {u"abc", u"", false, true, true},
    {u"a/b", u"A\\B", false, false, false},  // separators are not letters
  };
  for (const auto& c : cases) {
    std::string label = kst::Utf16ToUtf8(c.text) + " / " + kst::Utf16ToUtf8(c.part);
    EXPECT_EQ(kst::EqualNoCase(c.text, c.part), c.equal) << label;
    EXPECT_EQ(kst::StartsWithNoCase(c.text, c.part), c.starts) << label;
    EXPECT_EQ(kst::EndsWithNoCase(c.text, c.part), c.ends) << label;
    // Rows must keep to characters that 1251 has, or the byte half would no longer test the same
    // text.
    std::string text = kst::Utf16ToCodePage(c.text, kst::kCodePage1251);
    std::string part = kst::Utf16ToCodePage(c.part, kst::kCodePage1251);
    EXPECT_EQ(kst::EqualNoCase(text, part, kst::kCodePage1251), c.equal) << label;
    EXPECT_EQ(kst::StartsWithNoCase(text, part, kst::kCodePage1251), c.starts) << label;
    EXPECT_EQ(kst::EndsWithNoCase(text, part, kst::kCodePage1251), c.ends) << label;
  }
}

}  // namespace

namespace {

TEST(TextNumbers, FormatAcceptsOneFloatingConversionOnly) {
  // Doubled percent signs are literal text and do not count as conversions: "%%%g%%" holds just
  // one, the %g.
  struct Case { const char* format; double value; const char* text; } ok[] = {
    {"%.2f", 1234567.891, "1234567.89"},
    {"%.0f", -0.4, "-0"},
    {"%e", 1500.0, "1.500000e+03"},
    {"%+08.3lf m", 2.5, "+002.500 m"},
    {"%%%g%%", 0.25, "%0.25%"},
  };
  for (const auto& c : ok) EXPECT_EQ(kst::FormatDouble(c.format, c.value), c.text) << c.format;
  // Only one double is passed, so a format that would take anything else has to be refused: '*'
  // takes an extra int, L a long double, %s and %n a pointer.
  for (const char* bad : {"%s", "%d", "%f %f", "%*f", "%.*f", "plain", "%", "%Lf", "%n"}) {
    char buffer[16] = "x";
    EXPECT_EQ(kst::FormatDouble(buffer, sizeof buffer, bad, 1.0), -1) << bad;
    EXPECT_EQ(buffer[0], 0) << bad;
  }
  char small[5];
  // As with snprintf, the result is the full length, so a caller detects a cut when it is not
  // below the size: 6 against 5.
  EXPECT_EQ(kst::FormatDouble(small, sizeof small, "%.3f", 12.5), 6);  // needs 6, cut to 4
  EXPECT_STREQ(small, "12.5");
}

TEST(TextNumbers, ParseReadsDecimalPrefixes) {
  // used counts the characters consumed, leading blank included: " 12.5e3x" gives 7 and leaves the
  // x. An exponent without digits is left unread, so "1e" gives 1; 0 means that no number was
  // found.
  struct Case { const char* text; size_t used; double value; } doubles[] = {
    {" 12.5e3x", 7, 12500.0}, {"-.5", 3, -0.5}, {"+7.", 3, 7.0}, {"1e", 1, 1.0},
    {"2E-2", 4, 0.02}, {"1,5", 1, 1.0}, {".", 0, 0}, {"abc", 0, 0}, {"0x10", 1, 0.0}, {"", 0, 0},
  };
  for (const auto& c : doubles) {
    double v = -99;
    EXPECT_EQ(kst::ParseDouble(c.text, &v), c.used) << c.text;
    if (c.used) {
      EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
  }
  // One past INT64_MAX is refused with 0, neither wrapped nor clamped, while INT64_MIN is read in
  // full.
  struct ICase { const char* text; size_t used; long long value; } ints[] = {
    {"+42", 3, 42}, {" 7z", 2, 7}, {"-9223372036854775808", 20, INT64_MIN},
    {"9223372036854775807", 19, INT64_MAX}, {"9223372036854775808", 0, 0}, {"-", 0, 0}, {"x1", 0, 0},
  };
  for (const auto& c : ints) {
    long long v = -99;
    EXPECT_EQ(kst::ParseInteger(c.text, &v), c.used) << c.text;
    if (c.used) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

// A host that switches to a locale with a decimal comma changes nothing.
TEST(TextNumbers, IndependentOfTheHostLocale) {
  kst::test::ScopedHostLocale host("de_DE", "UTF-8");
  KST_NEED(host.active(), "locales (" + host.why() + ")");
  char probe[32];
  // Proves that the switch took hold; under a locale with a decimal point the checks below would
  // pass and show nothing.
  std::snprintf(probe, sizeof probe, "%.1f", 1.5);
  EXPECT_STREQ(probe, "1,5");  // the host's formatting does change
  EXPECT_EQ(kst::FormatDouble("%.3f", 1234.5), "1234.500");
  double v = 0;
  EXPECT_EQ(kst::ParseDouble("3.25", &v), 4u);
  EXPECT_EQ(v, 3.25);
}

// A Turkish host folds I to dotless i in its own functions; ours fold Latin
// letters the same everywhere.
TEST(TextCase, IndependentOfTheHostLocale) {
  kst::test::ScopedHostLocale host("tr_TR", "UTF-8");
  KST_NEED(host.active(), "locales (" + host.why() + ")");
  EXPECT_TRUE(kst::EqualNoCase(std::string_view("SHIFTTURN"), std::string_view("ShiftTurn")));
  EXPECT_TRUE(kst::EqualNoCase(std::string_view("AFFINE"), std::string_view("affine"), kst::kCodePageUtf8));
  EXPECT_EQ(kst::ToUpper(std::string_view("ini"), kst::kCodePage1251), "INI");
  EXPECT_EQ(kst::ToLower(u'I'), u'i');
  EXPECT_EQ(kst::ToUpperLatin('i'), 'I');
  EXPECT_EQ(kst::ToUpperLatin('\xE0'), '\xE0');  // a Cyrillic letter of a sheet name keeps its case
  EXPECT_TRUE(kst::IsLatinLetter('i') && kst::IsLatinLetter('Z'));
  // '@' and '[' are the codes just before 'A' and just after 'Z', so a range one too wide shows
  // here.
  EXPECT_FALSE(kst::IsLatinLetter('\xC0') || kst::IsLatinLetter('@') || kst::IsLatinLetter('['));
}

}  // namespace

namespace {

// Random formats and number texts: a format is either refused or formats
// safely (the sanitizers catch a conversion that reads a wrong argument),
// and parsing never reads past its text.
TEST(TextNumbers, RandomFormatsAndTextsAreHandledSafely) {
  // The fixed seed gives the same inputs in each run, so a failure can be repeated.
  std::mt19937 rng(5);
  const char formatChars[] = "%%%-+ #0123456789.lLhqjztfFeEgGaAdisxXopnc*$' ";
  int accepted = 0;
  for (int i = 0; i < 20000; ++i) {
    std::string format;
    size_t length = rng() % 10;
    for (size_t k = 0; k < length; ++k) format.push_back(formatChars[rng() % (sizeof formatChars - 1)]);
    char buffer[64];
    int n = kst::FormatDouble(buffer, sizeof buffer, format.c_str(), -12.75);
    if (n >= 0) {
      ++accepted;
      // Looks at the stored text and not at n, since a wide field such as %99f can need more than
      // the 64 bytes of the buffer.
      EXPECT_LT(std::strlen(buffer), sizeof buffer) << format;
    } else {
      EXPECT_EQ(buffer[0], 0) << format;
    }
  }
  EXPECT_GT(accepted, 0);
  const char numberChars[] = "0123456789+-.eE ,x";
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    size_t length = rng() % 12;
    for (size_t k = 0; k < length; ++k) text.push_back(numberChars[rng() % (sizeof numberChars - 1)]);
    // A view without a terminator: parsing must stay within it.
    std::vector<char> exact(text.begin(), text.end());
    // The copy into a vector matters: a std::string keeps a zero after its text, which would hide
    // a read one past the end.
    std::string_view view(exact.data(), exact.size());
    double d;
    long long ll;
    EXPECT_LE(kst::ParseDouble(view, &d), view.size());
    EXPECT_LE(kst::ParseInteger(view, &ll), view.size());
  }
}

}  // namespace
