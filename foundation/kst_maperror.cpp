/*
 * Appends entries to a log file and passes error codes on to a window. Open reaches the file in
 * two ways: file_ carries the share mode and the byte locks, while writer_, opened from the path
 * of file_, does the writing. An error goes through ReportText, which stores the code, builds the
 * text, tells the window and then logs it. Before a successful Open, and after a close, WriteToLog
 * returns 0.
 */
#include "foundation/kst_maperror.h"

#include <cstdio>
#include <string>

#include "foundation/kst_catalogue.h"
#include "foundation/kst_prepare_file.h"
#include "kstmap/messages.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"
#include "platform/kst_time.h"
#include "platform/kst_window.h"

namespace {

// A pause follows each failed try, so five failures delay an entry by about 500 ms, with lock_
// held throughout.
constexpr int kLockTries = 5;
constexpr uint32_t kLockPauseMs = 100;
constexpr uint64_t kLockBytes = 32;

// "dd/MM/yyyy  " of the local date.
std::string DateText() {
  SYSTEMTIME now;
  kst::GetLocalTime(now);
  char text[40];
  std::snprintf(text, sizeof(text), "%02u/%02u/%04u  ", now.wDay, now.wMonth, now.wYear);
  return text;
}

// The opening or closing line in the current language, in the ANSI code page.
std::string MarkLine(bool opening) {
  const char16_t* words = TMapError::LanguageCode() == 2
                              ? (opening ? u"КАРТА ОТКРЫТА. " : u"КАРТА ЗАКРЫТА.")
                              : (opening ? u"OPEN MAP. " : u"CLOSE MAP.");
  return kst::Utf16ToAnsi(words) + DateText();
}

}  // namespace

TMapError::~TMapError() { CloseFile(); }

int TMapError::LanguageCode() { return kst::KestrumLanguageValue(); }

void TMapError::CloseFile() {
  kst::CriticalLock hold(lock_);
  writer_.Close();
  if (file_) kst::CloseFile(file_);
  file_ = 0;
}

// The old log is closed first, even when the new path is null. Mode 6 acts as 2, and mode 4 as 3.
int TMapError::Open(const char16_t* path, int mode) {
  CloseFile();
  if (!path) return 0;
  mode &= 3;
  if (mode == 0) mode = 3;
  mode_ = mode;
  HANDLE file = OpenTheFileUn(path, static_cast<int>(kst::kAccessReadWrite),
                              static_cast<int>(mode == 1 ? kst::kShareRead : kst::kShareReadWrite),
                              static_cast<int>(kst::kOpenAlways));
  if (!file) return 0;
  if (!writer_.Open(kst::HandlePath(file), mode != 1)) {
    kst::CloseFile(file);
    return 0;
  }
  {
    // file_ is set only once writer_ is open, because WriteToLog takes a nonzero file_ as leave to
    // write.
    kst::CriticalLock hold(lock_);
    file_ = file;
  }
  WriteToLog(MarkLine(true).c_str(), kEntryOpen);
  return 1;
}

int TMapError::Close(int writeLine) {
  if (writeLine && file_) WriteToLog(MarkLine(false).c_str(), kEntryNote);
  CloseFile();
  return 0;
}

int TMapError::WriteToLog(const char* text, int type) {
  if (!text) return 0;
  kst::CriticalLock hold(lock_);
  if (!file_) return 0;
  std::string entry;
  if (type != kEntryContinue) {
    const char* marker = type == kEntryError ? ">>>> " : type == kEntryOpen ? "---> " : "     ";
    SYSTEMTIME now;
    kst::GetLocalTime(now);
    char time[24];
    std::snprintf(time, sizeof(time), "%02u:%02u:%02u ", now.wHour, now.wMinute, now.wSecond);
    // The line break leads the entry instead of ending it, so a continuation can still extend the
    // line.
    entry = std::string("\n") + marker + time;
  }
  entry += text;
  bool locked = false;
  if (mode_ != 1) {
    for (int i = 0; i < kLockTries && !(locked = kst::LockFile(file_, 0, kLockBytes)); ++i)
      kst::Sleep(kLockPauseMs);
  }
  bool written = writer_.Append(entry.data(), entry.size());
  if (locked) kst::UnlockFile(file_, 0, kLockBytes);
  if (!written) return 0;
  // Counts the text without marker and time; an empty text gives 1 because 0 means failure.
  size_t length = std::char_traits<char>::length(text);
  return length ? static_cast<int>(length) : 1;
}

int TMapError::WriteToLog(const char16_t* text, int type) {
  if (!text) return 0;
  return WriteToLog(kst::CutText(kst::Utf16ToAnsi(text), 1023).c_str(), type);
}

// Code 0 only resets the stored error. The message is sent before the entry is written and without
// taking lock_ here, so this method does not block a handler on another thread that writes to the
// log.
void TMapError::ReportText(int code, const char16_t* name, size_t logLimit) {
  error_ = code;
  if (code == 0) return;
  char16_t text[1024] = {};
  mapErrorMessageExUn(0, code, name, text);
  SendMessageW(code, 0);
  WriteToLog(kst::CutText(kst::Utf16ToAnsi(text), logLimit).c_str(), kEntryError);
}

void TMapError::ErrorMessage(int code, const char16_t* name) { ReportText(code, name, 1023); }

void TMapError::ErrorMessage(int code, const char* name) {
  std::u16string wide = kst::AnsiToUtf16(name ? name : "???");
  ReportText(code, wide.c_str(), 259);
}

int TMapError::SendMessageW(WPARAM wparam, LPARAM lparam) {
  if (!window_) return 0;
  return static_cast<int>(kst::SendMessageTo(window_, kMessageError, wparam, lparam));
}
