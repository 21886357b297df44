#include <gtest/gtest.h>

#include <string>

#include "foundation/kst_catalogue.h"
#include "mapapi.h"

namespace {

struct BoxCall {
  intptr_t parameter = 0;
  std::u16string text, caption;
  int style = 0;
  int calls = 0;
};
BoxCall gBox;

int RecordBox(intptr_t parameter, HWND, const WCHAR* text, const WCHAR* caption, int style) {
  gBox.parameter = parameter;
  gBox.text = text;
  gBox.caption = caption;
  gBox.style = style;
  ++gBox.calls;
  return 6;
}

class Messages : public ::testing::Test {
 protected:
  void SetUp() override {
    gBox = {};
    mapSetKestrumLanguage(1);
    mapMessageEnable(1);
    mapSetMessageBoxCall(RecordBox, 77);
  }
  void TearDown() override {
    mapSetMessageBoxCall(nullptr, 0);
    mapSetKestrumLanguage(1);
  }
};

TEST_F(Messages, LanguageIsMappedOnStore) {
  struct { int in, stored; } cases[] = {{1, 1}, {2, 2}, {5, 2}, {3, 1}, {0, 1}, {-4, 1}, {6, 6}, {7, 7}, {8, 1}};
  for (auto c : cases) {
    mapSetKestrumLanguage(c.in);
    EXPECT_EQ(mapGetKestrumLanguage(), c.stored) << c.in;
  }
}

TEST_F(Messages, ErrorReportGoesToTheCallbackWithCodeTextAndName) {
  EXPECT_EQ(mapErrorMessageUn(600011, u"a.sit"), 6);
  EXPECT_EQ(gBox.parameter, 77);
  EXPECT_EQ(gBox.text, u"Create error, file - a.sit");
  EXPECT_EQ(gBox.caption, u"Error Message");
  EXPECT_EQ(gBox.style, 0x12010);
  mapErrorMessageUn(12345, u"x");
  EXPECT_EQ(gBox.text, u"Unknown error - x");
}

TEST_F(Messages, SuppressedBoxesCallNothing) {
  EXPECT_EQ(mapMessageEnable(0), 1);
  EXPECT_EQ(mapMessageBoxUn(0, u"t", u"c", 0), 0);
  EXPECT_EQ(mapErrorMessageUn(60006, u"f"), 0);
  EXPECT_EQ(gBox.calls, 0);
  mapMessageEnable(1);
}

TEST_F(Messages, ReportNameIsCutAndOutputLimitedTo1024Bytes) {
  std::u16string name(600, u'n');
  WCHAR out[1100];
  for (auto& c : out) c = u'#';
  mapErrorMessageExUn(0, 60007, name.c_str(), out);
  std::u16string expected = std::u16string(u"File not found - ") + std::u16string(260, u'n');
  EXPECT_EQ(std::u16string(out), expected);
  std::u16string longName(2000, u'z');
  mapMessageEnable(0);
  mapErrorMessageExUn(0, 60007, longName.c_str(), out);
  EXPECT_EQ(std::u16string(out).size(), 17u + 260u);
  mapMessageEnable(1);
}

TEST_F(Messages, UndefinedNumbersGiveQuestionMarks) {
  EXPECT_EQ(std::u16string(_alltext(90)), u" ??? ");
  EXPECT_EQ(std::u16string(_alltext2(34)), u" ??? ");
  EXPECT_EQ(std::u16string(_alltext(140)), u"");
  char16_t buf[8] = {u'x', u'x', u'x', u'x', u'x', u'x', u'x', u'x'};
  EXPECT_EQ(_alltext(1, buf, 1), 0);
  EXPECT_EQ(buf[0], u'x');
  EXPECT_EQ(_alltext(1, buf, 8), 1);
  EXPECT_EQ(std::u16string(buf), u"Err");
}

TEST_F(Messages, RussianLanguageSelectsRussianTexts) {
  mapSetKestrumLanguage(2);
  mapErrorMessageUn(60107, u"libx.so");
  EXPECT_EQ(gBox.caption, u"Обработчик ошибок");
  EXPECT_EQ(gBox.text, u"Библиотека не найдена - libx.so");
}

}  // namespace
