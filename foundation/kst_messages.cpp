// Message language, message boxes, the error-code table and error reports.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>

#include "foundation/kst_catalogue.h"
#include "platform/kst_guard.h"
#include "foundation/kst_seams.h"
#include "foundation/kst_messages.h"
#include "platform/kst_text.h"
#include "platform/kst_window.h"

namespace kst {
namespace {

// Only the value 2 selects Russian texts; 1, 6 and 7 all read the English column.
int gLanguage = 1;
// Zero suppresses the boxes, but ReportError still builds and copies its text.
int gMessageEnable = 1;
// While this is null, boxes go to DefaultMessageBox; otherwise the call receives
// gMessageBoxParameter as its first argument.
MESSAGEBOXCALL gMessageBoxCall = nullptr;
intptr_t gMessageBoxParameter = 0;
HWND gNoticeWindow = 0;

// Error code -> catalogue-1 number; every other code maps to 13.
struct CodeMessage {
  int code;
  int number;
};
// Searched from the top, so the rows need no order. Two codes may share a text, as 60011 and
// 600011 do.
const CodeMessage kCodeMessages[] = {
    {60001, 11}, {60002, 12},  {60003, 7},   {60004, 8},   {60005, 5},   {60006, 3},
    {60007, 21}, {60008, 22},  {60011, 4},   {600011, 4},  {60012, 27},  {60014, 33},
    {60015, 34}, {60016, 3},   {60020, 9},   {60021, 134}, {60030, 10},  {60031, 2},
    {60032, 221}, {60040, 20}, {60050, 26},  {60060, 23},  {60061, 231}, {60070, 230},
    {60104, 17}, {60107, 18},  {60108, 19},  {60114, 232}, {60301, 24},  {60302, 25},
    {60998, 6},
};

constexpr int kUnknownErrorNumber = 13;
constexpr int kErrorBoxStyle = 0x12010;
constexpr size_t kReportNameLimit = 260;
constexpr size_t kReportOutputBytes = 1024;

}  // namespace

// Binary search: the table must be sorted by ascending number, or existing rows are missed. The
// result points at the row's own text, not at a copy.
const char16_t* FindMessage(const CatalogueRow* table, size_t count, int number, bool russian) {
  const CatalogueRow* end = table + count;
  const CatalogueRow* it = std::lower_bound(
      table, end, number, [](const CatalogueRow& e, int n) { return e.number < n; });
  // The search stops at the first row not below number, which may be the end or a higher number,
  // so a gap in the numbering is caught here. The end is tested first because it can't be read.
  if (it == end || it->number != number) return kUndefinedMessage;
  return russian ? it->ru : it->en;
}

int KestrumLanguageValue() { return gLanguage; }
void StoreKestrumLanguage(int language) { gLanguage = language; }

// For example, 60004 gives 8, while 60009 has no row and gives 13.
int ErrorCodeMessageNumber(int code) {
  for (const auto& e : kCodeMessages)
    if (e.code == code) return e.number;
  return kUnknownErrorNumber;
}

}  // namespace kst

using kst::FindMessage;

const char16_t* _alltextEN(int number) { return FindMessage(kst::kCatalogue1, kst::kCatalogue1Count, number, false); }
const char16_t* _alltextRU(int number) { return FindMessage(kst::kCatalogue1, kst::kCatalogue1Count, number, true); }
const char16_t* _alltext(int number) { return kst::gLanguage == 2 ? _alltextRU(number) : _alltextEN(number); }

const char16_t* _alltext2EN(int number) { return FindMessage(kst::kCatalogue2, kst::kCatalogue2Count, number, false); }
const char16_t* _alltext2RU(int number) { return FindMessage(kst::kCatalogue2, kst::kCatalogue2Count, number, true); }
const char16_t* _alltext2(int number) { return kst::gLanguage == 2 ? _alltext2RU(number) : _alltext2EN(number); }
// A positive language overrides the stored one for this call only; zero or less falls back to the
// stored one.
const char16_t* _alltext2(int number, int language) {
  if (language <= 0) return _alltext2(number);
  return language == 2 ? _alltext2RU(number) : _alltext2EN(number);
}

namespace {

// Converts into an 8-bit buffer through the ANSI code page; terminator at
// byte size - 1. Returns the bytes written with the terminator, or 0 when the
// text had to be cut to fit (the buffer then holds the cut text).
int CopyAnsi(const char16_t* text, char* buffer, int size) {
  if (!buffer || size < 1) return 0;
  std::string ansi = kst::Utf16ToAnsi(text);
  // One byte is held back for the terminator. With size 5, a text of 7 bytes leaves 4 and returns
  // 0, while a text of 3 bytes returns 4.
  size_t n = std::min(ansi.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, ansi.data(), n);
  buffer[n] = 0;
  buffer[size - 1] = 0;
  return n < ansi.size() ? 0 : static_cast<int>(n + 1);
}

// The result 1 tells only that the buffer and size passed the check; it is not a length as in
// CopyAnsi.
int CopyWide(const char16_t* text, char16_t* buffer, int size) {
  if (!buffer || size < 2) return 0;
  kst::CopyToWideBuffer(buffer, static_cast<size_t>(size), text);
  return 1;
}

}  // namespace

int _alltext(int number, char* buffer, int size) { return CopyAnsi(_alltext(number), buffer, size); }
int _alltext(int number, char16_t* buffer, int size) { return CopyWide(_alltext(number), buffer, size); }
int _alltext2(int number, char* buffer, int size) { return CopyAnsi(_alltext2(number), buffer, size); }
int _alltext2(int number, char16_t* buffer, int size) { return CopyWide(_alltext2(number), buffer, size); }

namespace kst {

void SetLanguageCode(int language) {
  switch (language) {
    case 1: case 2: case 6: case 7: gLanguage = language; break;
    case 5: gLanguage = 2; break;
    default: gLanguage = 1; break;
  }
}

int SetMessageEnable(int enable) {
  int previous = gMessageEnable;
  gMessageEnable = enable;
  return previous;
}

void SetMessageBoxCall(MESSAGEBOXCALL call, intptr_t parameter) {
  gMessageBoxCall = call;
  gMessageBoxParameter = parameter;
}

int ShowMessageBox(HWND owner, const char16_t* text, const char16_t* caption, int style) {
  if (!gMessageEnable) return 0;
  return gMessageBoxCall ? gMessageBoxCall(gMessageBoxParameter, owner, text, caption, style)
                         : DefaultMessageBox(owner, text, caption, style);
}

int ShowMessageBoxAnsi(HWND owner, const char* text, const char* caption, int style) {
  // The cut is made before conversion, so the limits count source bytes. A null pointer becomes an
  // empty text, and both strings live until the box call returns.
  std::u16string t = AnsiToUtf16(text ? std::string_view(text).substr(0, 511) : std::string_view());
  std::u16string c = AnsiToUtf16(caption ? std::string_view(caption).substr(0, 255) : std::string_view());
  return ShowMessageBox(owner, t.c_str(), c.c_str(), style);
}

int ReportError(HWND owner, int code, const char16_t* name, char16_t* text) {
  std::u16string work = _alltext(ErrorCodeMessageNumber(code));
  if (name) work.append(name, WideLength(name, kReportNameLimit));
  if (text) {
    // The limit is in bytes and includes the terminator. A text of 50 characters takes 102 bytes;
    // one of 600 is held to 1024 bytes, which is 511 characters and the terminator. Only this copy
    // is cut, the box gets the whole text.
    size_t bytes = std::min(work.size() * 2 + 2, kReportOutputBytes);
    size_t chars = bytes / 2 - 1;
    std::memcpy(text, work.data(), chars * 2);
    text[chars] = 0;
  }
  // Tested after the copy, so a caller still receives the text while messages are off.
  if (!gMessageEnable) return 0;
  return ShowMessageBox(owner, work.c_str(), _alltext(1), kErrorBoxStyle);
}

// The result depends on text: without it, the box's result; with it, the byte count from CopyAnsi,
// or 0 when the text was cut to 260 bytes. The box is still shown in both cases if messages are
// on.
int ReportErrorAnsi(HWND owner, int code, const char* name, char* text) {
  std::u16string wide = name ? AnsiToUtf16(std::string_view(name).substr(0, 1023)) : u"???";
  if (!text) return ReportError(owner, code, wide.c_str(), nullptr);
  // Larger than the 512 characters, terminator included, that ReportError writes at most.
  char16_t buffer[1024];
  ReportError(owner, code, wide.c_str(), buffer);
  return CopyAnsi(buffer, text, 260);
}

HWND SetNoticeWindow(HWND window) {
  HWND previous = gNoticeWindow;
  gNoticeWindow = window;
  return previous;
}

HWND NoticeWindow() { return gNoticeWindow; }
int MessageEnableValue() { return gMessageEnable; }

}  // namespace kst

// Stores the value unchanged, whereas SetLanguageCode maps it to 1, 2, 6 or 7 first.
void SetKestrumLanguage(int language) { kst::gLanguage = language; }
int GetKestrumLanguage() { return kst::gLanguage; }
int IsMessageEnable() { return kst::gMessageEnable; }

void ErrorMessageEx(HWND owner, int code, const char* name) {
  KST_TRY_VOID(true, kst::ReportErrorAnsi(owner, code, name, nullptr));
}
void ErrorMessage(int code, const char* name) { ErrorMessageEx(0, code, name); }
