// Exported utility functions: angles, dates and times, numbers, scales and
// keys as texts, their buffer limits and null arguments.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "foundation/kst_datetime.h"
#include "kstmap.h"
#include "platform/kst_screen.h"
#include "platform/kst_text.h"
#include "platform/kst_time.h"
#include "kstsxf.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
double Rad(double degrees) { return degrees * kPi / 180.0; }

// A buffer filled with a marker byte, to see how much a call wrote.
struct Buffer {
  // Larger than the sizes the tests pass, so a write past the stated limit lands inside the array
  // and shows up as a changed marker.
  char data[80];
  Buffer() { std::memset(data, '#', sizeof data); }
  // Give the size passed to the call to check that it kept its limit, or nothing to check that a
  // refused call wrote nothing at all.
  bool Untouched(size_t from = 0) const {
    for (size_t i = from; i < sizeof data; ++i)
      if (data[i] != '#') return false;
    return true;
  }
};

struct WideBuffer {
  // Counts characters, while the Un functions that fill it take their size in bytes: a size of 30
  // means 15 characters.
  WCHAR data[80];
  WideBuffer() {
    for (auto& c : data) c = u'#';
  }
  bool Untouched(size_t from = 0) const {
    for (size_t i = from; i < 80; ++i)
      if (data[i] != u'#') return false;
    return true;
  }
};

// "HH:MM:SS" at the given position of a text.
bool ClockAt(std::string_view text, size_t at) {
  // The length test comes first, so the loop cannot read past the end of a short text.
  if (text.size() < at + 8) return false;
  for (size_t i = 0; i < 8; ++i) {
    char c = text[at + i];
    // Offsets 2 and 5 must be colons and the rest digits. The values are not checked for range, so
    // 99:99:99 would pass.
    if (i % 3 == 2 ? c != ':' : (c < '0' || c > '9')) return false;
  }
  return true;
}

// --- Angles

TEST(UtilityAngles, RadiansSplitIntoDegreesMinutesSeconds) {
  // The carry cases lie just below a round value. 10 degrees and 59.99995 seconds must come out as
  // 10, 1, 0, not as 60 seconds, and a carry at 59 minutes goes on into the degrees.
  struct Case {
    double degrees;
    int d, m;
    double s;
  } cases[] = {
      {10.5, 10, 30, 0},
      {10 + 59.99995 / 3600, 10, 1, 0},    // seconds within 0.0001 of 60 carry
      {10 + 59 / 60.0 + 59.99995 / 3600, 11, 0, 0},  // and the minutes carry on
      {360 - 0.00004 / 3600, 0, 0, 0},     // just short of a full turn
      {370.25, 10, 15, 0},                 // degrees modulo 360
      {-10.5, -10, -30, 0},                // every part keeps the sign
      {-(10 + 59.99995 / 3600), -10, -1, 0},
      {20000, 0, 0, 0},                    // beyond +-10000 degrees
      {12 + 34 / 60.0 + 56.5 / 3600, 12, 34, 56.5},
  };
  for (const auto& c : cases) {
    double r = Rad(c.degrees);
    DEGREEREC rec{};
    mapRadianToDegree(&r, &rec);
    EXPECT_EQ(rec.Degree, c.d) << c.degrees;
    EXPECT_EQ(rec.Minute, c.m) << c.degrees;
    EXPECT_NEAR(rec.Second, c.s, 1e-3) << c.degrees;
  }
  // Passes if it returns: null arguments must be ignored.
  mapRadianToDegree(nullptr, nullptr);
}

TEST(UtilityAngles, SignedRecordKeepsTheSignApart) {
  // Ten degrees and almost a full minute, negative. The seconds carry into the minute as in the
  // plain record, but the parts stay positive and only Sign is -1.
  double r = Rad(-(10 + 59.99995 / 3600));
  SIGNDEGREEREC rec{};
  mapRadianToSignDegree(&r, &rec);
  EXPECT_EQ(rec.Degree, 10);
  EXPECT_EQ(rec.Minute, 1);
  EXPECT_NEAR(rec.Second, 0, 1e-6);
  EXPECT_EQ(rec.Sign, -1);
  r = 0;
  mapRadianToSignDegree(&r, &rec);
  // Zero counts as positive, so Sign is 1 and not 0.
  EXPECT_EQ(rec.Sign, 1);

  double back = 0;
  // 30 minutes are 0.5 degrees and 36 seconds are 0.01, which makes 10.51 degrees. Sign applies to
  // the whole sum.
  SIGNDEGREEREC in{10, 30, 36.0f, -1};
  mapSignDegreeToRadian(&in, &back);
  EXPECT_NEAR(back, -Rad(10.51), 1e-12);
  DEGREEREC plain{10, 30, 36.0f};
  mapDegreeToRadian(&plain, &back);
  EXPECT_NEAR(back, Rad(10.51), 1e-12);
  mapDegreeToRadian(nullptr, &back);
  mapSignDegreeToRadian(&in, nullptr);
}

TEST(UtilityAngles, AngleTextAndBack) {
  struct Case {
    double degrees;
    // The literals are split after the degree sign because a hex escape would otherwise take the
    // digits that follow as part of its value.
    const char* text;  // in code page 1251: 0xB0 is the degree sign
  } cases[] = {
      {10.5, "10\xB0" "30'00.00\""},
      {-10.5, "-10\xB0" "30'00.00\""},
      {-0.5, "-0\xB0" "30'00.00\""},
      {10 + 30 / 60.0 + 59.996 / 3600, "10\xB0" "31'00.00\""},  // never "60.00" seconds
      {359 + 59 / 60.0 + 59.999 / 3600, "0\xB0" "00'00.00\""},
      {123 + 4 / 60.0 + 5.67 / 3600, "123\xB0" "04'05.67\""},
  };
  for (const auto& c : cases) {
    Buffer b;
    // 15 is the smallest accepted size: a sign, three digits of degrees, the rest of the pattern
    // and the terminator.
    EXPECT_EQ(mapRadianToAngle(Rad(c.degrees), b.data, 15), b.data) << c.text;
    EXPECT_STREQ(b.data, c.text);
    EXPECT_TRUE(b.Untouched(15));
  }
  EXPECT_NEAR(mapAngleToRadian("10\xB0" "30'00.00\""), Rad(10.5), 1e-12);
  EXPECT_NEAR(mapAngleToRadian("-10\xB0" "30'00.00\""), Rad(-10.5), 1e-12);
  EXPECT_NEAR(mapAngleToRadian("-0\xB0" "30'"), Rad(-0.5), 1e-12);  // the sign is the whole angle's
  EXPECT_NEAR(mapAngleToRadian("  12\xB0" "34'56.5\""), Rad(12 + 34 / 60.0 + 56.5 / 3600), 1e-12);
  // Without a degree sign the number is read as decimal degrees.
  EXPECT_NEAR(mapAngleToRadian("  45.25"), Rad(45.25), 1e-12);
  EXPECT_NEAR(mapAngleToRadian("-45.25"), Rad(-45.25), 1e-12);
  EXPECT_EQ(mapAngleToRadian("   "), 0);
  EXPECT_EQ(mapAngleToRadian(""), 0);
  EXPECT_EQ(mapAngleToRadian(nullptr), 0);
  EXPECT_NEAR(mapAngleToRadianUn(u"-10\u00B0" "30'36\""), Rad(-10.51), 1e-12);

  Buffer small;
  // One radian would need only 13 bytes here, yet 14 is refused: the limit is fixed and does not
  // depend on the value.
  EXPECT_EQ(mapRadianToAngle(1.0, small.data, 14), nullptr);
  EXPECT_TRUE(small.Untouched());
  EXPECT_EQ(mapRadianToAngle(1.0, nullptr, 20), nullptr);

  WideBuffer w;
  // 30 bytes hold 15 characters, the same limit as the narrow form; 29 is refused below.
  EXPECT_EQ(mapRadianToAngleUn(Rad(-10.5), w.data, 30), w.data);
  EXPECT_EQ(std::u16string(w.data), u"-10\u00B0" "30'00.00\"");
  EXPECT_TRUE(w.Untouched(15));
  WideBuffer wsmall;
  EXPECT_EQ(mapRadianToAngleUn(1.0, wsmall.data, 29), nullptr);
  EXPECT_TRUE(wsmall.Untouched());
}

// --- Dates and times

TEST(UtilityDates, TextsToPackedDatesAndTimes) {
  // The packed form is year x 10000 + month x 100 + day. Either the year or the day may come
  // first, and single digits are accepted. A missing part or two different separators give 0.
  struct Case {
    const char* text;
    int date;
  } dates[] = {
      {"05.03.2017", 20170305}, {"2017/03/05", 20170305}, {"05/03/2017", 20170305},
      {"2017.03.05", 20170305}, {"20170305", 20170305},   {"5.3.2017", 20170305},
      {"05.03", 0},             {"05/03.2017", 0},         {"", 0},
  };
  for (const auto& c : dates) {
    EXPECT_EQ(mapDateToLong(c.text), c.date) << c.text;
    // Widening character by character is enough because these texts are plain ASCII.
    std::u16string wide(c.text, c.text + std::strlen(c.text));
    EXPECT_EQ(mapDateToLongUn(wide.c_str()), c.date) << c.text;
  }
  EXPECT_EQ(mapDateToLong(nullptr), 0);

  // Packed as hours x 10000 + minutes x 100 + seconds, so 7:05:09 is 70509 with no leading zero.
  // Hours and minutes alone are not accepted.
  struct TimeCase {
    const char* text;
    int time;
  } times[] = {{"12:34:56", 123456}, {"7:05:09", 70509}, {"123456", 123456}, {"12:34", 0}, {"", 0}};
  for (const auto& c : times) {
    EXPECT_EQ(mapTimeToLong(c.text), c.time) << c.text;
    std::u16string wide(c.text, c.text + std::strlen(c.text));
    EXPECT_EQ(mapTimeToLongUn(wide.c_str()), c.time) << c.text;
  }
  EXPECT_EQ(mapTimeToLongUn(nullptr), 0);
}

TEST(UtilityDates, PackedDatesAndTimesToTexts) {
  Buffer b;
  // Ten characters and the terminator need 11 bytes. The text puts the day first and uses slashes,
  // whichever form the date was read from.
  EXPECT_EQ(mapLongToDate(20170305, b.data, 11), b.data);
  EXPECT_STREQ(b.data, "05/03/2017");
  EXPECT_TRUE(b.Untouched(11));
  Buffer small;
  EXPECT_EQ(mapLongToDate(20170305, small.data, 10), nullptr);
  EXPECT_TRUE(small.Untouched());

  // Seconds above 59 carry over: 123475 is 12:34 and 75 seconds, hence 12:35:15. In 125975 the
  // carry goes through the minutes into the hour.
  struct Case {
    int time;
    const char* text;
  } times[] = {{123475, "12:35:15"}, {125975, "13:00:15"}, {70509, "07:05:09"}, {0, "00:00:00"}};
  for (const auto& c : times) {
    Buffer t;
    EXPECT_EQ(mapLongToTime(c.time, t.data, 9), t.data);
    EXPECT_STREQ(t.data, c.text);
  }
  EXPECT_EQ(mapLongToTime(123475, small.data, 8), nullptr);
  EXPECT_TRUE(small.Untouched());

  WideBuffer w;
  // Sizes in bytes again: 22 for the 11 characters of a date, 18 for the 9 of a time, terminators
  // included.
  EXPECT_EQ(mapLongToDateUn(20170305, w.data, 22), w.data);
  EXPECT_EQ(std::u16string(w.data), u"05/03/2017");
  EXPECT_EQ(mapLongToTimeUn(123475, w.data, 18), w.data);
  EXPECT_EQ(std::u16string(w.data), u"12:35:15");
  WideBuffer wsmall;
  EXPECT_EQ(mapLongToDateUn(20170305, wsmall.data, 21), nullptr);
  EXPECT_EQ(mapLongToTimeUn(123475, wsmall.data, 17), nullptr);
  EXPECT_TRUE(wsmall.Untouched());
}

TEST(UtilityDates, CurrentTimeOfDay) {
  Buffer b;
  EXPECT_EQ(mapGetTheTime(b.data, 9), 9);
  // The text comes from the running clock, so only its shape can be checked.
  EXPECT_TRUE(ClockAt(b.data, 0) && std::strlen(b.data) == 8) << b.data;
  Buffer small;
  EXPECT_EQ(mapGetTheTime(small.data, 8), 0);
  EXPECT_TRUE(small.Untouched());
  WideBuffer w;
  // The size goes in as 18 bytes, but the result counts 9 characters with the terminator, as in
  // the narrow form.
  EXPECT_EQ(mapGetTheTimeUn(w.data, 18), 9);
  EXPECT_EQ(std::u16string(w.data).size(), 8u);
  EXPECT_EQ(mapGetTheTimeUn(nullptr, 18), 0);
}

// A moment in January 2026. The other fields stay zero, so a test sets only the day and the time
// of day.
SYSTEMTIME At(int day, int h, int m, int s) {
  SYSTEMTIME t{};
  t.wYear = 2026;
  t.wMonth = 1;
  t.wDay = static_cast<WORD>(day);
  t.wHour = static_cast<WORD>(h);
  t.wMinute = static_cast<WORD>(m);
  t.wSecond = static_cast<WORD>(s);
  return t;
}

TEST(UtilityDates, ProgressTimeElapsedAndLeft) {
  // Time left is elapsed x (total - done) / done. With 25 of 100 done after 100 seconds, that is
  // 100 x 75 / 25 = 300 seconds, or 00:05:00. Hours are not wrapped at 24, so a run into the next
  // day can show 25:00:00.
  struct Case {
    SYSTEMTIME start, now;
    int total;
    double done;
    const char* text;
  } cases[] = {
      {At(1, 10, 0, 0), At(1, 10, 1, 40), 100, 25, "00:01:40 / 00:05:00"},
      {At(1, 10, 0, 0), At(1, 10, 1, 40), 100, 0, "00:01:40 / 00:00:00"},    // nothing done yet
      {At(1, 10, 0, 0), At(1, 10, 1, 40), 100, 150, "00:01:40 / 00:00:00"},  // done clamped to total
      {At(1, 10, 0, 0), At(1, 10, 1, 40), -5, 3, "00:01:40 / 00:00:00"},     // negative total counts as 0
      {At(1, 10, 0, 0), At(1, 10, 0, 10), 5, 3, "00:00:10 / 00:00:07"},      // 6.67 s rounded
      {At(1, 23, 59, 0), At(2, 0, 1, 0), 10, 5, "00:02:00 / 00:02:00"},      // across midnight
      {At(1, 8, 0, 0), At(2, 9, 0, 0), 2, 1, "25:00:00 / 25:00:00"},         // next day, later hour
  };
  for (const auto& c : cases)
    EXPECT_EQ(kst::ProgressTimeText(c.start, c.now, c.total, c.done), c.text) << c.text;

  SYSTEMTIME start{};
  // Starting from now makes the elapsed part unpredictable by a second or so, so only its shape is
  // checked. The part after it is fixed, because nothing is done yet.
  kst::GetLocalTime(start);
  Buffer b;
  EXPECT_EQ(mapSetTimeString(&start, 10, 0, b.data, 64), 1);
  EXPECT_TRUE(ClockAt(b.data, 0) && std::string(b.data).substr(8) == " / 00:00:00") << b.data;
  Buffer small;
  // The text has just 19 characters, but the call insists on 64 bytes, and the wide form on 128.
  EXPECT_EQ(mapSetTimeString(&start, 10, 0, small.data, 63), 0);
  EXPECT_EQ(mapSetTimeString(nullptr, 10, 0, small.data, 64), 0);
  EXPECT_TRUE(small.Untouched());
  WideBuffer w;
  EXPECT_EQ(mapSetTimeStringUn(&start, 10, 0, w.data, 128), 1);
  EXPECT_EQ(std::u16string(w.data).size(), 19u);
  EXPECT_EQ(mapSetTimeStringUn(&start, 10, 0, w.data, 127), 0);
}

// --- Numbers, scales and keys

TEST(UtilityNumbers, GroupedNumberTexts) {
  // Rounding has to come before grouping: 999.999 with two decimals becomes 1000.00 and only then
  // gains its space. Exact halves go to the even digit, so -1234.25 gives 234.2 and 12.5 gives 12.
  // Negative decimals count as none.
  struct Case {
    double value;
    int decimals;
    const char* text;
  } cases[] = {
      {1234567.891, 2, "1 234 567.89"}, {1234567, 0, "1 234 567"}, {-1234.25, 1, "-1 234.2"},
      {-123456.0, 0, "-123 456"},       {999.999, 2, "1 000.00"},  {12.5, -3, "12"},
      {0.125, 3, "0.125"},
  };
  for (const auto& c : cases) {
    Buffer b;
    EXPECT_EQ(mapDoubleToString(c.value, b.data, 16, c.decimals), 1) << c.text;
    EXPECT_STREQ(b.data, c.text);
    EXPECT_TRUE(b.Untouched(16));
  }
  Buffer big;
  EXPECT_EQ(mapDoubleToString(1.5, big.data, 40, 20), 1);  // decimals limited to 16
  EXPECT_STREQ(big.data, "1.5000000000000000");
  Buffer small;
  EXPECT_EQ(mapDoubleToString(1.0, small.data, 15, 2), 0);
  EXPECT_TRUE(small.Untouched());
  Buffer tooLong;
  // Unlike a size below the minimum, which leaves the buffer alone, a text that outgrows an
  // accepted size leaves an empty string.
  EXPECT_EQ(mapDoubleToString(1e20, tooLong.data, 16, 2), 0);  // does not fit: nothing but the terminator
  EXPECT_EQ(tooLong.data[0], 0);
  EXPECT_TRUE(tooLong.Untouched(1));

  WideBuffer w;
  EXPECT_EQ(mapDoubleToStringUn(1234567.891, w.data, 32, 2), 1);
  EXPECT_EQ(std::u16string(w.data), u"1 234 567.89");
  EXPECT_EQ(mapDoubleToStringUn(1.0, w.data, 31, 2), 0);

  EXPECT_EQ(mapLongToStringUn(1234567, w.data, 32), 1);
  EXPECT_EQ(std::u16string(w.data), u"1 234 567");
  // INT_MIN has no positive counterpart in int, so a conversion that simply negated the value
  // would overflow. LLONG_MIN below tests the same for 64 bits.
  EXPECT_EQ(mapLongToStringUn(INT_MIN, w.data, 32), 1);
  EXPECT_EQ(std::u16string(w.data), u"-2 147 483 648");
  EXPECT_EQ(mapLongToStringUn(1, w.data, 31), 0);

  Buffer i64;
  // 19 digits, 6 spaces and the sign make 26 characters, which fit in the required 32 bytes.
  EXPECT_EQ(mapInt64ToString(LLONG_MIN, i64.data, 32), 1);
  EXPECT_STREQ(i64.data, "-9 223 372 036 854 775 808");
  EXPECT_EQ(mapInt64ToString(123, i64.data, 32), 1);
  EXPECT_STREQ(i64.data, "123");
  EXPECT_EQ(mapInt64ToString(123, i64.data, 31), 0);
  EXPECT_EQ(mapInt64ToStringUn(LLONG_MAX, w.data, 64), 1);
  EXPECT_EQ(std::u16string(w.data), u"9 223 372 036 854 775 807");
  EXPECT_EQ(mapInt64ToStringUn(1, w.data, 63), 0);
  EXPECT_EQ(mapInt64ToString(1, nullptr, 32), 0);
}

TEST(UtilityNumbers, RoundDoubleTruncates) {
  // Digits are cut towards zero, so -2.789 gives -2. Plain truncation would fail for 0.29, since
  // 0.29 x 100 is slightly below 29 in binary and would yield 0.28. Negative decimals return the
  // value unchanged, and with 12 decimals the digits after 1.23456789 are still dropped.
  struct Case {
    double value;
    int decimals;
    double result;
  } cases[] = {
      {2.789, 2, 2.78},  {-2.789, 0, -2},  {-2.789, 2, -2.78},       {2.789, -1, 2.789},
      {0.29, 2, 0.29},   {1.005, 3, 1.005}, {1.23456789012, 12, 1.234567890},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(mapRoundDouble(c.value, c.decimals), c.result) << c.value;
}

TEST(UtilityNumbers, ScaleTexts) {
  // Scales below 1 turn the ratio round, so 0.5 is 2 : 1. The ends are limited: 0 gives 10 000 : 1
  // and 5e9 gives 1 : 999 999 999. That last text has 15 characters and so just fills the required
  // 16 bytes.
  struct Case {
    double scale;
    const char* text;
  } cases[] = {{25000, "1 : 25 000"}, {0.5, "2 : 1"},         {1, "1 : 1"},
               {0, "10 000 : 1"},     {5e9, "1 : 999 999 999"}, {1234.5678, "1 : 1 235"}};
  for (const auto& c : cases) {
    Buffer b;
    EXPECT_EQ(mapScaleToString(c.scale, b.data, 16), 1) << c.text;
    EXPECT_STREQ(b.data, c.text);
    EXPECT_TRUE(b.Untouched(16));
  }
  Buffer small;
  EXPECT_EQ(mapScaleToString(25000, small.data, 15), 0);
  EXPECT_EQ(mapScaleToString(std::nan(""), small.data, 16), 0);
  EXPECT_TRUE(small.Untouched());
  WideBuffer w;
  // The wide form returns the length with its terminator, 10 + 1, where the narrow one returns 1.
  EXPECT_EQ(mapScaleToStringUn(25000, w.data, 32), 11);
  EXPECT_EQ(std::u16string(w.data), u"1 : 25 000");
  EXPECT_EQ(mapScaleToStringUn(25000, w.data, 31), 0);
}

TEST(UtilityKeys, KeyTextsInBothFormats) {
  // The format is a setting of the library that outlives a test. The cases with format 0 use it,
  // so the test stops here if it is not 2.
  ASSERT_EQ(mapGetObjectKeyFormat(), 2);
  // 65538 is 1 x 65536 + 2, so it reads 1/2 when split into halves. Format 2 writes the whole
  // number, 0 follows the library setting, and 7 behaves like 1. The longest text, 65535/65535,
  // needs exactly 12 bytes with its terminator.
  struct Case {
    unsigned key, format;
    const char* text;
  } cases[] = {{65538, 2, "65538"}, {65538, 1, "1/2"},  {65538, 7, "1/2"},
               {65538, 0, "65538"}, {0xFFFFFFFFu, 1, "65535/65535"}};
  for (const auto& c : cases) {
    Buffer b;
    EXPECT_EQ(mapObjectKeyToString(c.key, b.data, 12, c.format), 1) << c.text;
    EXPECT_STREQ(b.data, c.text);
  }
  Buffer small;
  EXPECT_EQ(mapObjectKeyToString(1, small.data, 11, 2), 0);
  EXPECT_TRUE(small.Untouched());

  // Of these values only 2 is stored as given; the others become 1. The setter returns what it
  // stored.
  struct FormatCase {
    int in, stored;
  } formats[] = {{5, 1}, {2, 2}, {0, 1}, {-2, 1}, {1, 1}};
  for (auto f : formats) {
    EXPECT_EQ(mapSetObjectKeyFormat(f.in), f.stored);
    EXPECT_EQ(mapGetObjectKeyFormat(), f.stored);
  }
  WideBuffer w;
  EXPECT_EQ(mapObjectKeyToStringUn(65538, w.data, 24, 0), 4);  // library format now 1
  EXPECT_EQ(std::u16string(w.data), u"1/2");
  EXPECT_EQ(mapObjectKeyToStringUn(65538, w.data, 23, 0), 0);
  // Puts back the format that the test expects at its start, so that it can run again in the same
  // process.
  mapSetObjectKeyFormat(2);
}

TEST(UtilityKeys, KeyTextsParsed) {
  // Each half must fit in 16 bits and a single number in 32, so 70000/1 and 4294967296 are
  // refused. Leading spaces and a backslash are accepted; trailing spaces, signs and a third part
  // are not.
  struct Case {
    const char* text;
    int ok;
    unsigned key;
  } cases[] = {
      {"1/2", 1, 65538},     {"65538", 1, 65538},      {"   1\\2", 1, 65538}, {"1/2 ", 0, 0},
      {"1/", 0, 0},          {"/2", 0, 0},             {"1/2/3", 0, 0},       {"70000/1", 0, 0},
      {"1/70000", 0, 0},     {"4294967295", 1, 0xFFFFFFFFu}, {"4294967296", 0, 0}, {"", 0, 0},
      {"12a", 0, 0},         {"-1", 0, 0},
      {"000000000000000000000000000000001", 0, 0},  // 33 characters
      {"00000000000000000000000000000001", 1, 1},   // 32 characters
  };
  for (const auto& c : cases) {
    // A marker value: a failed parse must leave the caller's key as it was.
    int key = -7;
    EXPECT_EQ(mapStringToObjectKey(c.text, &key), c.ok) << c.text;
    // The key is a signed int, so 4294967295 arrives as -1 and has to be compared as unsigned.
    if (c.ok) EXPECT_EQ(static_cast<unsigned>(key), c.key) << c.text;
    else EXPECT_EQ(key, -7) << c.text;
    std::u16string wide(c.text, c.text + std::strlen(c.text));
    int wkey = -7;
    EXPECT_EQ(mapStringToObjectKeyUn(wide.c_str(), &wkey), c.ok) << c.text;
    // Covers both outcomes: the same key after success, the untouched marker after failure.
    EXPECT_EQ(wkey, key) << c.text;
  }
  int key = 0;
  EXPECT_EQ(mapStringToObjectKey(nullptr, &key), 0);
  EXPECT_EQ(mapStringToObjectKey("1", nullptr), 0);
}

// --- Memory, window positions, record contexts

TEST(UtilityMisc, MemoryAndConstants) {
  char* p = static_cast<char*>(mapAllocate(64));
  ASSERT_NE(p, nullptr);
  std::memset(p, 1, 64);
  mapFree(p);
  // A request for zero bytes still yields a pointer, which has to be freed like the others.
  void* empty = mapAllocate(0);
  EXPECT_NE(empty, nullptr);
  mapFree(empty);
  mapFree(nullptr);
  EXPECT_EQ(mapMarkVectorization(), 0);
}

TEST(UtilityMisc, FormPositionKeptOnTheScreen) {
  // The layout is shared by the whole process, so it is kept here and restored at the end of the
  // test.
  kst::ScreenLayout saved = kst::CurrentScreenLayout();
  kst::ScreenLayout bottomBar;  // 1920 x 1080, taskbar 40 high along the bottom
  bottomBar.taskbar = {0, 1040, 1920, 1080};
  kst::ScreenLayout rightBar;  // two screens side by side, taskbar 60 wide on the right
  // The second screen lies to the left, so valid x values start at -1920 and the right edge is
  // still at 1920.
  rightBar.left = -1920;
  rightBar.width = 3840;
  rightBar.taskbar = {1860, 0, 1920, 1080};
  // A corner must stay at least 40 pixels inside the area left by the taskbar. With the bar at the
  // bottom the last valid x is 1920 - 40 = 1880 and the last y is 1040 - 40 = 1000. A coordinate
  // outside its range goes back to the left or top edge, and the other one is kept.
  struct Case {
    const kst::ScreenLayout* screen;
    int x, y, result, newX, newY;
  } cases[] = {
      {&bottomBar, 100, 100, 0, 100, 100}, {&bottomBar, -5, 100, 1, 0, 100},   {&bottomBar, 1881, 100, 1, 0, 100},
      {&bottomBar, 1880, 1000, 0, 1880, 1000}, {&bottomBar, 100, 1001, 1, 100, 0}, {&bottomBar, 10, -1, 1, 10, 0},
      {&rightBar, -1000, 100, 0, -1000, 100}, {&rightBar, 1821, 1040, 1, -1920, 1040},
      {&rightBar, 1820, 1041, 1, 1820, 0},
  };
  for (const auto& c : cases) {
    kst::SetScreenLayout(*c.screen);
    int x = c.x, y = c.y, w = 300, h = 200;
    EXPECT_EQ(mapAdjustFormBounds(&x, &y, &w, &h), c.result) << c.x << "," << c.y;
    EXPECT_EQ(x, c.newX);
    EXPECT_EQ(y, c.newY);
    // The size is not adjusted, even where the form reaches past the edge: 300 wide at x 1880 is
    // left as it is.
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 200);
  }
  int x = -5, y = 0, w = 1;
  // An x of -5 would normally be moved, but with one pointer null nothing may be changed.
  EXPECT_EQ(mapAdjustFormBounds(&x, &y, &w, nullptr), 0);
  EXPECT_EQ(x, -5);
  kst::SetScreenLayout(saved);
}

TEST(UtilityMisc, RecordContextAccessors) {
  // Aligned for a 32-bit value, because the metric record starts with its type.
  alignas(4) char metric[8] = {};
  int32_t type = 0x7FFC7FFC;
  std::memcpy(metric, &type, 4);
  char semantic[4] = {1, 2, 3, 4};
  // The last pointer starts three bytes into the semantic data, so the checks below can tell a
  // cursor that was set back to the start from one that was left alone.
  SXFCONTEXT context{metric, 1, 0, semantic, semantic + 3};
  EXPECT_EQ(sxfMetricType(&context), 0x7FFC7FFC);
  EXPECT_EQ(sxfIsTextMetric(&context), 1);
  EXPECT_EQ(sxfMetricAddress(&context), metric);
  EXPECT_EQ(sxfSemanticBase(&context), semantic);
  EXPECT_EQ(sxfSemanticAddress(&context), semantic);
  EXPECT_EQ(context.SemanticCursor, semantic);
  EXPECT_EQ(context.CursorStarted, 1);

  // A context without a metric record has type 0, the same answer as for no context at all.
  SXFCONTEXT noMetric{};
  EXPECT_EQ(sxfMetricType(&noMetric), 0);
  EXPECT_EQ(sxfMetricType(nullptr), 0);
  EXPECT_EQ(sxfIsTextMetric(nullptr), 0);
  EXPECT_EQ(sxfMetricAddress(nullptr), nullptr);
  EXPECT_EQ(sxfSemanticBase(nullptr), nullptr);
  EXPECT_EQ(sxfSemanticAddress(nullptr), nullptr);
}

}  // namespace

namespace {

// Random and cut texts through every parser: no fault, and results within
// what the texts can express.
TEST(UtilityParsers, RandomTextsAreHandledWithinBounds) {
  // A fixed seed makes each run produce the same texts, so a failure can be repeated. The unsigned
  // arithmetic wraps by definition.
  uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
  const char alphabet[] = "0123456789/.:\\'\" -+\xB0" "eE,x\t";
  for (int round = 0; round < 20000; ++round) {
    char text[48];
    // At most 46 characters, which leaves room for the terminator in the 48 bytes.
    size_t length = next() % (sizeof text - 1);
    // Most characters come from the alphabet, to get past the first checks of the parsers; its
    // terminator is left out of the choice. The others are arbitrary bytes from 1 to 255, since a
    // 0 would cut the text short.
    for (size_t i = 0; i < length; ++i)
      text[i] = (next() & 3) ? alphabet[next() % (sizeof alphabet - 1)] : static_cast<char>(next() % 255 + 1);
    text[length] = 0;
    double angle = mapAngleToRadian(text);
    EXPECT_TRUE(std::isfinite(angle)) << text;
    // The dates and times have no expected value here; the calls only have to return.
    mapDateToLong(text);
    mapTimeToLong(text);
    int key = 0;
    mapStringToObjectKey(text, &key);
    // These texts hold bytes above 127, so they are converted and not just widened as in the
    // tables above.
    std::u16string wide = kst::AnsiToUtf16(text);
    // Compared exactly, without a tolerance: both forms must give the same number for the same
    // text.
    EXPECT_EQ(mapAngleToRadianUn(wide.c_str()), mapAngleToRadian(text)) << text;
    int wideKey = 0;
    EXPECT_EQ(mapStringToObjectKeyUn(wide.c_str(), &wideKey), mapStringToObjectKey(text, &key)) << text;
  }
}

}  // namespace
