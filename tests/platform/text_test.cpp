#include "platform/kst_text.h"

#include <gtest/gtest.h>

namespace {

TEST(Text, Utf8RoundTripsThroughUtf16) {
  const std::string samples[] = {"", "plain", "\xD0\x9A\xD0\xB0\xD1\x80\xD1\x82\xD0\xB0", "\xF0\x9F\x97\xBA map"};
  for (const auto& s : samples) EXPECT_EQ(kst::Utf16ToUtf8(kst::Utf8ToUtf16(s)), s) << s;
}

TEST(Text, MalformedUtf8BecomesReplacementCharacter) {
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
  EXPECT_EQ(kst::ByteToChar16(0x98, kst::kCodePage1251), u'?');
  EXPECT_EQ(kst::Char16ToByte(u'\u0401', kst::kCodePage1251), 0xA8);
  EXPECT_EQ(kst::Char16ToByte(u'\u4E2D', kst::kCodePage1251), '?');
}

TEST(Text, BufferCopiesNeverPassTheGivenSize) {
  char16_t wide[4] = {1, 1, 1, 1};
  EXPECT_EQ(kst::CopyToWideBuffer(wide, 6, u"abcdef"), 2u);
  EXPECT_EQ(wide[2], 0);
  EXPECT_EQ(wide[3], 1);
  EXPECT_EQ(kst::CopyToWideBuffer(wide, 1, u"a"), 0u);
  char narrow[3] = {1, 1, 1};
  EXPECT_EQ(kst::CopyToBuffer(narrow, 2, "xyz"), 1u);
  EXPECT_EQ(narrow[1], 0);
  EXPECT_EQ(narrow[2], 1);
}

}  // namespace
