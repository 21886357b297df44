/*
 * Checks the recoding of text between code pages 866, 1251 and KOI8-R, the recognition of numbers
 * and the grouping of digits with blanks. The recoding tables are compared byte by byte with
 * iconv, and where iconv finds no counterpart the replacement must match a list kept here. The
 * recoding functions are then run on whole strings, to show when they change a text and where they
 * stop. Most text functions exist for narrow and wide characters, and those pairs are run on the
 * same cases.
 */
#include "foundation/kst_codepage.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>
#include <map>
#include <optional>
#include <string>

#include "kstmap.h"
#include "platform/kst_text.h"

namespace {

// glibc's iconv is the judge of the standard mappings: one byte in, the
// converted byte out, or nothing when the target code page lacks it.
std::optional<unsigned char> Iconv(const char* from, const char* to, unsigned char byte) {
  // iconv_open takes the target first, the reverse of this function's own parameters.
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) ADD_FAILURE() << "iconv_open " << from << " -> " << to;
  char in[1] = {static_cast<char>(byte)};
  char out[8];
  char* inp = in;
  char* outp = out;
  size_t inLeft = 1, outLeft = sizeof out;
  size_t r = iconv(cd, &inp, &inLeft, &outp, &outLeft);
  iconv_close(cd);
  // Counts as a mapping only if the conversion succeeded and wrote exactly one byte, that is,
  // seven of the eight output bytes are still free.
  if (r == static_cast<size_t>(-1) || outLeft != sizeof out - 1) return std::nullopt;
  return static_cast<unsigned char>(out[0]);
}

// Replacements the library uses where the target lacks the character.
std::map<int, int> Pairs(const char* text) {
  std::map<int, int> out;
  for (const char* p = text; *p;) {
    unsigned from, to;
    int used;
    // %n stores how many characters were read and is not counted in the result, so a full pair
    // returns 2. The pointer then moves on by that length, and the loop ends at the first item
    // that is not a pair.
    if (std::sscanf(p, " %x:%x%n", &from, &to, &used) != 2) break;
    out[static_cast<int>(from)] = static_cast<int>(to);
    p += used;
  }
  return out;
}

// Each pair is a source byte and the byte the library writes for it. The list must name exactly
// the bytes iconv cannot convert: one too many fails in ExpectTable just as one too few does.
const std::map<int, int> kWin2DosMissing = Pairs(
    "80:3F 81:3F 82:27 83:3F 84:22 85:3A 86:C5 87:D8 88:3F 89:25 8A:3F 8B:3C 8C:3F 8D:3F 8E:3F 8F:3F "
    "90:3F 91:27 92:27 93:22 94:22 95:07 96:2D 97:2D 98:3F 99:54 9A:3F 9B:3E 9C:3F 9D:3F 9E:3F 9F:3F "
    "A3:3F A5:3F A6:B3 A7:15 A9:63 AB:3C AC:BF AD:2D AE:52 B1:2B B2:49 B3:69 B4:3F B5:E7 B6:14 BB:3E "
    "BC:3F BD:3F BE:3F");
// Shared by the two tables from 866 to 1251, which differ only in the look-alike letters below.
const std::map<int, int> kText2WinMissing = Pairs(
    "B0:2D B1:2D B2:2D B3:A6 B4:2B B5:A6 B6:A6 B7:AC B8:AC B9:A6 BA:A6 BB:AC BC:2D BD:2D BE:2D BF:AC "
    "C0:4C C1:2B C2:54 C3:2B C4:2D C5:2B C6:A6 C7:A6 C8:4C C9:E3 CA:A6 CB:54 CC:A6 CD:3D CE:2B CF:A6 "
    "D0:A6 D1:54 D2:54 D3:4C D4:4C D5:2D D6:E3 D7:2B D8:2B D9:2D DA:2D DB:2D DC:2D DD:A6 DE:A6 DF:2D "
    "F9:95 FB:76 FE:A6");
// Latin letters that Dos2Win turns into the Cyrillic letters of the same shape. 41:C0 makes a
// Latin A the 1251 byte C0.
const std::map<int, int> kLookAlikes = Pairs(
    "41:C0 42:C2 43:D1 45:C5 48:CD 4B:CA 4D:CC 50:D0 54:D2 58:D5 61:E0 63:F1 65:E5 6F:EE 70:F0 78:F5 "
    "79:F3");

// Checks a table byte by byte: the standard mapping where iconv has one
// (unless overridden), the listed replacement where it has none.
void ExpectTable(const unsigned char* table, const char* from, const char* to,
                 const std::map<int, int>& missing, const std::map<int, int>& overrides) {
  for (int b = 0; b < 256; ++b) {
    auto standard = Iconv(from, to, static_cast<unsigned char>(b));
    // Overrides are tried first because iconv does have a mapping for those bytes and would
    // otherwise decide.
    if (overrides.count(b)) {
      EXPECT_EQ(table[b], overrides.at(b)) << from << " byte " << std::hex << b;
    } else if (standard) {
      // Keeps the replacement lists honest: a byte that iconv can convert must not be listed as
      // missing.
      EXPECT_FALSE(missing.count(b)) << from << " byte " << std::hex << b << " has a character in " << to;
      EXPECT_EQ(table[b], *standard) << from << " byte " << std::hex << b;
    } else {
      // Leaves the function on an unlisted byte, since the at() below would throw for it.
      ASSERT_TRUE(missing.count(b)) << from << " byte " << std::hex << b << " lacks a replacement";
      EXPECT_EQ(table[b], missing.at(b)) << from << " byte " << std::hex << b;
    }
  }
}

TEST(CodePageTables, AgreeWithTheStandardMappingsOutsideTheirReplacements) {
  ExpectTable(Win2DosIndex(), "CP1251", "CP866", kWin2DosMissing, {});
  ExpectTable(Text2WinIndex(), "CP866", "CP1251", kText2WinMissing, {});
  ExpectTable(Dos2WinIndex(), "CP866", "CP1251", kText2WinMissing, kLookAlikes);

  // KOI8-R: 9A, 9E and BF become blanks although 1251 has them; of the
  // characters 1251 lacks, A0..AF (but A3) shift to E0..EF, B0 stays.
  std::map<int, int> koiMissing, koiOverrides{{0x9A, 0x20}, {0x9E, 0x20}, {0xBF, 0x20}};
  // Builds the KOI8-R replacements by rule. The loop stops at BF, so if iconv lacked a counterpart
  // for a byte from C0 up, ExpectTable would report it.
  for (int b = 0x80; b <= 0xBF; ++b) {
    if (Iconv("KOI8-R", "CP1251", static_cast<unsigned char>(b))) continue;
    // A5, for example, would become A5 + 40 = E5 in hexadecimal. A3 is left out, and bytes that
    // iconv can convert have already been skipped.
    bool shifted = (b >= 0xA0 && b <= 0xAF && b != 0xA3);
    koiMissing[b] = shifted ? b + 0x40 : (b == 0xB0 ? 0xB0 : 0x20);
  }
  ExpectTable(Koi82WinIndex(), "KOI8-R", "CP1251", koiMissing, koiOverrides);
}

TEST(CodePageTables, KoiLettersBecomeTheSameLettersOf1251) {
  for (int b = 0xC0; b <= 0xFF; ++b) {
    char text[2] = {static_cast<char>(b), 0};
    // Independent of iconv: the original and the recoded byte are both turned into UTF-16 through
    // their own code pages and must give the same character.
    Koi82Win(text, 1);
    EXPECT_EQ(kst::ByteToChar16(static_cast<unsigned char>(text[0]), kst::kCodePage1251),
              kst::ByteToChar16(static_cast<unsigned char>(b), kst::kCodePageKoi8r))
        << std::hex << b;
  }
}

TEST(CodePageRecoding, ConditionalAndUnconditional) {
  // The length is given apart from the text so that a case can stop short of its end. Dos2Win acts
  // only if a high byte lies within that length, and then recodes the look-alikes too: "AB" with
  // byte 80 changes in all three places, while "ABC" stays as it is. The same bytes with a length
  // of 1 show that a high byte further on does not count.
  struct Case {
    const char* what;
    char* (*recode)(char*, int);
    std::string in;
    int length;
    std::string out;
  } cases[] = {
      {"Dos2Win leaves pure ASCII", Dos2Win, "ABC", 3, "ABC"},
      {"Dos2Win turns look-alikes with Cyrillic", Dos2Win, "AB\x80", 3, "\xC0\xC2\xC0"},
      {"Dos2Win only within length", Dos2Win, "\x80\x80", 1, "\xC0\x80"},
      {"Dos2Win ignores high bytes past length", Dos2Win, "A\x80", 1, "A\x80"},
      {"Text2Win keeps Latin letters", Text2Win, "ABC\x80", 4, "ABC\xC0"},
      {"Text2Win stops at the terminator", Text2Win, std::string("\x80\0\x80", 3), 3, std::string("\xC0\0\x80", 3)},
      {"Win2Dos recodes Cyrillic", Win2Dos, "\xCF\xF0\xE8\xE2\xE5\xF2 A", 8, "\x8F\xE0\xA8\xA2\xA5\xE2 A"},
      {"Win2Dos leaves pure ASCII", Win2Dos, "plain", 5, "plain"},
      {"Ansi2Dos is Win2Dos", Ansi2Dos, "\xA8\xB8", 2, "\xF0\xF1"},
      {"Koi82Win unconditionally", Koi82Win, "\xF0\xD2\xC9\xD7\xC5\xD4", 6, "\xCF\xF0\xE8\xE2\xE5\xF2"},
      {"zero length", Text2Win, "\x80", 0, "\x80"},
      {"mapDos2Win is Text2Win", mapDos2Win, "AB\x80", 3, "AB\xC0"},
      {"mapWin2Dos is Dos2Win", mapWin2Dos, "AB\x80", 3, "\xC0\xC2\xC0"},
      {"mapWin2Dos reads DOS bytes", mapWin2Dos, "\xC0\xE0", 2, "\x4C\xF0"},
      {"mapWin2Dos leaves pure ASCII", mapWin2Dos, "ABC", 3, "ABC"},
  };
  for (const auto& c : cases) {
    std::string text = c.in;
    // The terminator is added beyond the given length, for the functions that also stop at a zero
    // byte.
    text.push_back('\0');
    // The functions work in place and return the pointer they were given, or null for null.
    EXPECT_EQ(c.recode(text.data(), c.length), text.data()) << c.what;
    EXPECT_EQ(text.substr(0, c.out.size()), c.out) << c.what;
    EXPECT_EQ(c.recode(nullptr, 3), nullptr) << c.what;
  }
}

// The exported mapWin2Dos is the DOS-to-Windows recoding with look-alike
// letters: every high byte, and the Latin letters beside it, go through
// Dos2WinIndex.
TEST(CodePageRecoding, ExportedWin2DosRecodesEveryHighByteByDos2WinIndex) {
  const unsigned char* table = Dos2WinIndex();
  for (int b = 0x80; b <= 0xFF; ++b) {
    // The high byte switches the recoding on for the whole text, so A and x change as well. The
    // digit has no look-alike and stays.
    char text[] = {static_cast<char>(b), 'A', 'x', '1', 0};
    ASSERT_EQ(mapWin2Dos(text, 4), text);
    EXPECT_EQ(static_cast<unsigned char>(text[0]), table[b]) << std::hex << b;
    EXPECT_EQ(static_cast<unsigned char>(text[1]), 0xC0) << std::hex << b;
    EXPECT_EQ(static_cast<unsigned char>(text[2]), 0xF5) << std::hex << b;
    EXPECT_EQ(text[3], '1') << std::hex << b;
  }
}

TEST(CodePageText, SeekRussianCharAndSeekChar) {
  EXPECT_EQ(SeekRussianChar("abc\xC0", 4), 1);
  // The Cyrillic byte is at index 3, just past a length of 3. In the next line a zero byte ends
  // the search before it.
  EXPECT_EQ(SeekRussianChar("abc\xC0", 3), 0);
  EXPECT_EQ(SeekRussianChar("ab\0\xC0", 4), 0);
  EXPECT_EQ(SeekRussianChar(nullptr, 4), 0);

  char text[] = "abc\xE0x";
  for (char c : {'a', 'b', 'c'}) EXPECT_EQ(SeekChar(text, c), std::strchr(text, c)) << c;
  EXPECT_EQ(SeekChar(text, '\xE0'), text + 3);  // the ending byte is still compared
  EXPECT_EQ(SeekChar(text, 'x'), nullptr);
  // A control character ends the scan like a high byte: it is compared first, and nothing behind
  // it is seen. That is why neither z nor the terminator is found here.
  char controlled[] = "ab\tz";
  EXPECT_EQ(SeekChar(controlled, 'z'), nullptr);
  EXPECT_EQ(SeekChar(controlled, '\t'), controlled + 2);
  EXPECT_EQ(SeekChar(controlled, '\0'), nullptr);
  char plain[] = "ab";
  // In plain text the scan ends at the terminator, which is itself compared, so the result matches
  // strchr.
  EXPECT_EQ(SeekChar(plain, '\0'), plain + 2);
  EXPECT_EQ(SeekChar(nullptr, 'a'), nullptr);
}

TEST(CodePageText, StringIsNumber) {
  // A number is an optional sign and digits, with no leading zero unless the zero stands alone.
  // The text is judged by its characters and not by its value, so thirteen digits pass although
  // they exceed 32 bits.
  struct Case { const char* text; int number; } cases[] = {
      {"0", 1}, {"7", 1}, {"007", 0}, {"05", 0}, {"+12", 1}, {"-0", 1}, {"-", 0}, {"+", 0},
      {"", 0}, {"12a", 0}, {" 12", 0}, {"1234567890123", 1}, {"a", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StringIsNumber(c.text), c.number) << c.text;
    std::u16string wide = kst::Utf8ToUtf16(c.text);
    EXPECT_EQ(StringIsNumber(wide.c_str()), c.number) << c.text;
  }
  // The casts choose the overload, as a bare nullptr would fit both.
  EXPECT_EQ(StringIsNumber(static_cast<const char*>(nullptr)), 0);
  EXPECT_EQ(StringIsNumber(static_cast<const WCHAR*>(nullptr)), 0);
}

TEST(CodePageText, CanSaveAsAnsi) {
  char buffer[16];
  // The result counts the bytes written including the terminator, so the numero sign and a digit
  // give 3 and an empty text gives 1. This leaves 0 free to mean refusal.
  struct Case { std::u16string text; int result; std::string bytes; } cases[] = {
      {u"\u21165", 3, "\xB9" "5"},                     // numero sign and a digit
      {u"\u0401\u0436 \u00AB\u00B0\u00BB", 7, "\xA8\xE6 \xAB\xB0\xBB"},
      {u"plain", 6, "plain"},
      {u"", 1, ""},
      {u"\u20AC1", 0, ""},                             // euro sign
      {u"a\u007F", 0, ""},                             // DEL is not below U+007F
      {u"\u045F", 0, ""},                              // above U+045E
      {u"\u040D", 0, ""},                              // in the range but not in 1251
      {u"\u00E9", 0, ""},
  };
  for (const auto& c : cases) {
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(CanSaveAsAnsi(c.text.c_str(), buffer, sizeof buffer), c.result) << kst::Utf16ToUtf8(c.text);
    if (c.result) {
      EXPECT_STREQ(buffer, c.bytes.c_str());
    }
  }
  EXPECT_EQ(CanSaveAsAnsi(nullptr, buffer, 16), 0);
  EXPECT_EQ(CanSaveAsAnsi(u"a", nullptr, 16), 0);
  // One character needs two bytes with its terminator.
  EXPECT_EQ(CanSaveAsAnsi(u"a", buffer, 1), 0);
  EXPECT_EQ(CanSaveAsAnsi(u"abcdef", buffer, 4), 0);  // cannot hold it whole
  // A refusal for lack of room still leaves the part that fitted, terminated, in the buffer.
  // Callers must go by the result and not by the buffer.
  EXPECT_STREQ(buffer, "abc");
  // Three characters and the terminator fill the buffer exactly.
  EXPECT_EQ(CanSaveAsAnsi(u"abc", buffer, 4), 4);

  // Cyrillic is accepted only while the OEM code page is 866 or 1251.
  int oem = kst::OemCodePage();
  kst::SetOemCodePage(kst::kCodePageKoi8r);
  EXPECT_EQ(CanSaveAsAnsi(u"\u0416", buffer, 16), 0);
  // The numero sign is still accepted under KOI8-R, so the code page restricts the Cyrillic
  // letters and not every character outside ASCII.
  EXPECT_EQ(CanSaveAsAnsi(u"\u2116", buffer, 16), 2);
  kst::SetOemCodePage(kst::kCodePage1251);
  EXPECT_EQ(CanSaveAsAnsi(u"\u0416", buffer, 16), 2);
  // The OEM code page is shared state, so the value saved above is put back for the tests that
  // follow.
  kst::SetOemCodePage(oem);
}

TEST(CodePageGrouping, SpaceInsert) {
  // The value is printed with the caller's format, and then the digits before the decimal
  // separator are grouped in threes. Digits after it stay together, as "123.000" shows.
  struct Case { const char* format; double value; const char* text; } cases[] = {
      {"%.2f", 1234567.891, "1 234 567.89"},
      {"%.0f", 1234567, "1 234 567"},
      {"%.1f", -1234.5, "-1 234.5"},
      {"%.1f", -123456.5, "-123 456.5"},  // the sign stays with its digits
      {"%+.0f", 123, "+123"},
      {"%.3f", 123, "123.000"},
      {"%.0f", 5, "5"},
      {"%.2f", 0.5, "0.50"},
  };
  for (const auto& c : cases) {
    char buffer[kGroupingLimit];
    // Returns the length without the terminator, unlike CanSaveAsAnsi, which counts it.
    EXPECT_EQ(SpaceInsert(buffer, c.format, c.value), static_cast<int>(std::strlen(c.text))) << c.format;
    EXPECT_STREQ(buffer, c.text) << c.format;
    WCHAR wide[kGroupingLimit];
    std::u16string format = kst::Utf8ToUtf16(c.format);
    EXPECT_EQ(SpaceInsertUn(wide, format.c_str(), c.value), static_cast<int>(std::strlen(c.text)));
    EXPECT_EQ(kst::Utf16ToUtf8(wide), c.text) << c.format;
  }
  char small[12];
  EXPECT_EQ(SpaceInsert(small, sizeof small, "%.2f", 1234567.891), 0);  // needs 13 bytes
  // A result that does not fit leaves an empty string and not a shortened number.
  EXPECT_STREQ(small, "");
  // Eleven characters and the terminator fill the 12 bytes exactly.
  EXPECT_EQ(SpaceInsert(small, sizeof small, "%.1f", 1234567.0), 11);
  EXPECT_EQ(SpaceInsert(small, sizeof small, "%s", 1.0), 0);
  EXPECT_EQ(SpaceInsert(small, sizeof small, "%.300f", 1.0), 0);  // beyond the working copy
  WCHAR wsmall[6];
  // The size is given in bytes also for wide text: 12 bytes are 6 units. "12 345" needs 7 units
  // with its terminator and is refused, while "1 234" needs exactly 6.
  EXPECT_EQ(SpaceInsertUn(wsmall, sizeof wsmall, u"%.0f", 12345), 0);
  EXPECT_EQ(SpaceInsertUn(wsmall, sizeof wsmall, u"%.0f", 1234), 5);
  EXPECT_EQ(kst::Utf16ToUtf8(wsmall), "1 234");
}

TEST(CodePageGrouping, SpaceInsertCommaSeparator) {
  // A comma written by the format separates like a point and becomes one.
  char buffer[kGroupingLimit];
  // The format prints "98765,5". Grouping must stop at the comma, or the 5 behind it would be
  // counted with the thousands.
  EXPECT_GT(SpaceInsert(buffer, "%.0f,5", 98765), 0);
  EXPECT_STREQ(buffer, "98 765.5");
}

TEST(CodePageGrouping, InsertSeparatingBlanks) {
  // The minus is not counted as a digit: "-123456" has six digits and becomes "-123 456", with no
  // blank after the sign.
  struct Case { const char* in; const char* out; } cases[] = {
      {"1234", "1 234"}, {"123", "123"}, {"", ""}, {"1234567", "1 234 567"},
      {"-1234567", "-1 234 567"}, {"12", "12"}, {"-123456", "-123 456"}, {"-12", "-12"},
  };
  for (const auto& c : cases) {
    // The text grows in place, so the array leaves room for the blanks.
    char text[32];
    std::strcpy(text, c.in);
    // Returns 1 also when there was nothing to insert, as for "123" or an empty text.
    EXPECT_EQ(InsertSeparatingBlanks(text), 1);
    EXPECT_STREQ(text, c.out);
    WCHAR wide[32];
    std::u16string in = kst::Utf8ToUtf16(c.in);
    std::copy(in.begin(), in.end() + 1, wide);
    EXPECT_EQ(InsertSeparatingBlanksUn(wide, sizeof wide), 1);
    EXPECT_EQ(kst::Utf16ToUtf8(wide), c.out);
  }
  char tight[6] = "12345";
  EXPECT_EQ(InsertSeparatingBlanks(tight, sizeof tight), 0);  // "12 345" needs 7 bytes
  // A refusal leaves the text untouched, so the room must be checked before any digit is moved.
  EXPECT_STREQ(tight, "12345");
  char unterminated[4] = {'1', '2', '3', '4'};
  // No zero byte lies within the given size, so the search for the end must stop at that size and
  // refuse the text.
  EXPECT_EQ(InsertSeparatingBlanks(unterminated, sizeof unterminated), 0);
  EXPECT_EQ(InsertSeparatingBlanks(nullptr, 8), 0);
}

}  // namespace
