/*
 * These tests cover message boxes, error reports and the text catalogues in English and Russian.
 * The fixture installs a callback in place of the real box; it records its arguments in a global
 * that the tests then read. Language, message switch and callback are global settings, so SetUp
 * sets them before each test. Several tests check how texts are cut to the size of a buffer, where
 * the 8-bit and 16-bit functions answer differently.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/kst_catalogue.h"
#include "kstmap.h"

namespace {

// Holds the arguments of the latest call only; calls tells whether there was one at all.
struct BoxCall {
  intptr_t parameter = 0;
  HWND owner = 0;
  std::u16string text, caption;
  int style = 0;
  int calls = 0;
};
BoxCall gBox;

// Answers 6, so a test can see that the callback's answer is handed back to the caller. The texts
// are copied into strings, which keeps them readable after the call; neither pointer may be null.
int RecordBox(intptr_t parameter, HWND owner, const WCHAR* text, const WCHAR* caption, int style) {
  gBox.parameter = parameter;
  gBox.owner = owner;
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
    // 77 is an arbitrary value that must come back as the first argument of the callback.
    mapSetMessageBoxCall(RecordBox, 77);
  }
  // Without this the callback would stay installed for tests that run later in the same program.
  void TearDown() override {
    mapSetMessageBoxCall(nullptr, 0);
    mapSetKestrumLanguage(1);
  }
};

TEST_F(Messages, LanguageIsMappedOnStore) {
  // 5 is stored as 2, while 2, 6 and 7 are kept. The other values tried here become 1.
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
  // A code without a text of its own gets the general text, still followed by the name.
  mapErrorMessageUn(12345, u"x");
  EXPECT_EQ(gBox.text, u"Unknown error - x");
}

TEST_F(Messages, SuppressedBoxesCallNothing) {
  // The result is the former setting, 1 from SetUp.
  EXPECT_EQ(mapMessageEnable(0), 1);
  EXPECT_EQ(mapMessageBoxUn(0, u"t", u"c", 0), 0);
  EXPECT_EQ(mapErrorMessageUn(60006, u"f"), 0);
  EXPECT_EQ(gBox.calls, 0);
  mapMessageEnable(1);
}

TEST_F(Messages, ReportNameIsCutAndOutputLimitedTo1024Bytes) {
  std::u16string name(600, u'n');
  WCHAR out[1100];
  // The filling shows up in the comparison if the terminator is missing.
  for (auto& c : out) c = u'#';
  mapErrorMessageExUn(0, 60007, name.c_str(), out);
  // The name is cut to 260 characters. With the 17 of the text that makes 277.
  std::u16string expected = std::u16string(u"File not found - ") + std::u16string(260, u'n');
  EXPECT_EQ(std::u16string(out), expected);
  std::u16string longName(2000, u'z');
  // The report is still written to the buffer while boxes are switched off.
  mapMessageEnable(0);
  mapErrorMessageExUn(0, 60007, longName.c_str(), out);
  EXPECT_EQ(std::u16string(out).size(), 17u + 260u);
  mapMessageEnable(1);
}

TEST_F(Messages, UndefinedNumbersGiveQuestionMarks) {
  EXPECT_EQ(std::u16string(_alltext(90)), u" ??? ");
  EXPECT_EQ(std::u16string(_alltext2(34)), u" ??? ");
  // Number 140 has an empty text, which is not the same as an undefined number.
  EXPECT_EQ(std::u16string(_alltext(140)), u"");
  char16_t buf[8] = {u'x', u'x', u'x', u'x', u'x', u'x', u'x', u'x'};
  // The size counts bytes, so 1 has no room for a character and the buffer stays as it was. 8
  // bytes take three characters and the terminator, and the cut text "Err" still gives 1.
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

TEST_F(Messages, OnlyLanguageTwoSelectsRussian) {
  for (int language : {1, 6, 7}) {
    mapSetKestrumLanguage(language);
    EXPECT_EQ(std::u16string(_alltext(1)), u"Error Message") << language;
    EXPECT_EQ(std::u16string(_alltext2(10)), u"Undefined") << language;
  }
  // The unmapped setter keeps any value; 3 still gives English texts.
  SetKestrumLanguage(3);
  EXPECT_EQ(GetKestrumLanguage(), 3);
  EXPECT_EQ(mapGetKestrumLanguage(), 3);
  EXPECT_EQ(std::u16string(_alltext(13)), u"Unknown error - ");
  SetKestrumLanguage(2);
  EXPECT_EQ(std::u16string(_alltext(13)), u"Неизвестная ошибка - ");
  // An explicit language of catalogue 2: 2 Russian, other positive English,
  // 0 or below the current one.
  EXPECT_EQ(std::u16string(_alltext2(10, 1)), u"Undefined");
  EXPECT_EQ(std::u16string(_alltext2(10, 6)), u"Undefined");
  EXPECT_EQ(std::u16string(_alltext2(10, 0)), u"Не установлено");
  mapSetKestrumLanguage(1);
  // An explicit 2 wins over the current language, which is English here.
  EXPECT_EQ(std::u16string(_alltext2(10, 2)), u"Не установлено");
  EXPECT_EQ(std::u16string(_alltext2(10, -1)), u"Undefined");
}

TEST_F(Messages, EightBitCopiesInTheAnsiCodePage) {
  mapSetKestrumLanguage(2);
  char buf[32];
  std::memset(buf, '#', sizeof buf);
  // "Ошибок нет" in code page 1251, with its terminator: 11 bytes.
  EXPECT_EQ(_alltext(37, buf, 32), 11);
  EXPECT_STREQ(buf, "\xCE\xF8\xE8\xE1\xEE\xEA \xED\xE5\xF2");
  EXPECT_EQ(buf[12], '#');
  // A text that does not fit is cut, terminated in the last byte, and gives 0.
  std::memset(buf, '#', sizeof buf);
  // Four bytes take three letters and the terminator. This 8-bit form reports the cut with 0,
  // while the 16-bit form below returns 1 for a cut text.
  EXPECT_EQ(_alltext2(10, buf, 4), 0);
  EXPECT_STREQ(buf, "\xCD\xE5 ");
  EXPECT_EQ(buf[4], '#');
  EXPECT_EQ(_alltext(1, static_cast<char*>(nullptr), 10), 0);
  char16_t wide[4];
  EXPECT_EQ(_alltext2(10, static_cast<char16_t*>(nullptr), 8), 0);
  EXPECT_EQ(_alltext2(10, wide, 8), 1);
  EXPECT_EQ(std::u16string(wide), u"Не ");
}

TEST_F(Messages, EightBitBoxAndReportConvertTheirTexts) {
  // Code page 1251 text and caption; at most 511 and 255 characters reach the box.
  std::string text(600, 'a'), caption(300, 'c');
  EXPECT_EQ(mapMessageBox(5, text.c_str(), caption.c_str(), 4), 6);
  EXPECT_EQ(gBox.owner, 5);
  EXPECT_EQ(gBox.text, std::u16string(511, u'a'));
  EXPECT_EQ(gBox.caption, std::u16string(255, u'c'));
  EXPECT_EQ(gBox.style, 4);
  mapMessageBox(0, "\xCA\xE0\xF0\xF2\xE0", nullptr, 0);
  // The bytes are read as code page 1251, and a null caption arrives as an empty string.
  EXPECT_EQ(gBox.text, u"Карта");
  EXPECT_EQ(gBox.caption, u"");

  // A null 8-bit name reads "???"; the output holds at most 259 bytes.
  char out[300];
  std::memset(out, '#', sizeof out);
  // 23 is the length of the report, 22, and its terminator.
  EXPECT_EQ(mapErrorMessageEx(9, 60003, nullptr, out), 23);
  EXPECT_STREQ(out, "Read fault, file - ???");
  EXPECT_EQ(gBox.owner, 9);
  EXPECT_EQ(gBox.text, u"Read fault, file - ???");
  std::string name(400, 'n');
  std::memset(out, '#', sizeof out);
  mapErrorMessageEx(0, 60003, name.c_str(), out);
  // 259 characters and the terminator fill bytes 0 to 259, so byte 260 must be untouched.
  EXPECT_EQ(std::strlen(out), 259u);
  EXPECT_EQ(out[260], '#');
  // The box is not bound by the small output: it gets the 19 characters of the text and 260 of the
  // name.
  EXPECT_EQ(gBox.text.size(), 19u + 260u);
}

TEST_F(Messages, ReportsWithoutResultAndTheSwitch) {
  EXPECT_EQ(IsMessageEnable(), 1);
  ErrorMessageEx(3, 60050, "base.sit");
  EXPECT_EQ(gBox.owner, 3);
  EXPECT_EQ(gBox.text, u"Data access denied - base.sit");
  ErrorMessage(60998, nullptr);
  // ErrorMessage has no window argument and reports with owner 0, while ErrorMessageEx passes its
  // own on.
  EXPECT_EQ(gBox.owner, 0);
  EXPECT_EQ(gBox.text, u"Too many sheets in map - ???");
  EXPECT_EQ(gBox.calls, 2);
  mapMessageEnable(0);
  EXPECT_EQ(IsMessageEnable(), 0);
  EXPECT_EQ(mapIsMessageEnable(), 0);
  ErrorMessage(60998, "x");
  // The count is still 2, so the suppressed report did not reach the callback.
  EXPECT_EQ(gBox.calls, 2);
  mapMessageEnable(1);
  // Without a callback the default box answers at once with its default button.
  mapSetMessageBoxCall(nullptr, 0);
  // In the Win32 style bits 0x104 is a yes/no box with the second button as default, and 7 is the
  // answer No.
  EXPECT_EQ(mapMessageBoxUn(0, u"question", u"caption", 0x104), 7);
}

TEST_F(Messages, NoticeWindowAndErrorCodes) {
  // The setter returns the window stored before, so this needs a start without one. The reset to 0
  // below restores that state.
  EXPECT_EQ(mapSetHandleForMessage(11), 0);
  EXPECT_EQ(mapSetHandleForMessage(12), 11);
  EXPECT_EQ(mapGetHandleForMessage(), 12);
  mapSetHandleForMessage(0);
  struct Case {
    int code;
    const char16_t* text;
  } cases[] = {{60001, u"Memory error for file - "}, {60016, u"Open fault, file - "},
               {60021, u"Socket error"}, {60060, u"Maps which are opened on Quillon, \ncannot be kept in other formats or maps by the user -\n\n"},
               {60114, u"This type of information is not supported  - "}, {0, u"Unknown error - "}};
  for (const auto& c : cases) {
    // An empty name leaves the bare catalogue text, which shows that most texts bring their own
    // separator and "Socket error" does not. Code 0 has no text of its own here and is reported as
    // unknown.
    mapErrorMessageUn(c.code, u"");
    EXPECT_EQ(gBox.text, c.text) << c.code;
  }
}

}  // namespace
