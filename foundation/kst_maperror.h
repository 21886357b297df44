// The error reporter and plain-text log of one open map storage.
//
// Log format: 8-bit ANSI text, only appended to. Each entry but a
// continuation starts a new line: LF, a five-character marker (">>>> " for
// errors, "---> " for the opening line, five blanks otherwise), the local
// time "HH:mm:ss", a blank and the text. A continuation (type 4) appends its
// text to the current line. Each entry is written whole in one append, so
// entries of several writers interleave only as whole entries.
//
// Modes: 1 opens the log shared for reading only (no other writer) and
// writes without byte locks; 2 and 3 share it for reading and writing, write
// through to the disk, and lock bytes 0..31 around each entry (5 tries 100 ms
// apart; the entry is written even without the lock).
#ifndef KST_FOUNDATION_MAPERROR_H
#define KST_FOUNDATION_MAPERROR_H

#include <cstdint>

#include "kstdefs.h"
#include "platform/kst_append.h"
#include "platform/kst_sync.h"

class KST_EXPORT TMapError {
 public:
  enum : int { kEntryNote = 0, kEntryError = 1, kEntryOpen = 2, kEntryContinue = 4 };
  enum : UINT { kMessageError = 0x587 };

  TMapError() = default;
  // Closes the file without a closing line.
  ~TMapError();
  TMapError(const TMapError&) = delete;
  TMapError& operator=(const TMapError&) = delete;

  // Opens or creates the log and writes the opening line. Only the two low
  // bits of mode count (0 is 3). 1, or 0 for a null path or a file that
  // cannot be opened.
  int Open(const char16_t* path, int mode);
  // Writes the closing line first when writeLine is set; closes the file. 0.
  int Close(int writeLine);
  // Writes one entry. The bytes of the text written (1 for an empty text),
  // or 0 for a null text, without an open file, or when the write failed.
  int WriteToLog(const char* text, int type);
  // The text converted to the ANSI code page (at most 1023 bytes).
  int WriteToLog(const char16_t* text, int type);
  // Reports an error: stores the code as the last error (0 ends here), shows
  // the report while message boxes are enabled, sends message 0x587 (wParam
  // the code) to the notice window and writes the report as an error entry.
  void ErrorMessage(int code, const char16_t* name);
  // 8-bit name ("???" when null); the logged text is cut at 259 bytes.
  void ErrorMessage(int code, const char* name);
  // Sends message 0x587 to the notice window; its answer, or 0 without one.
  int SendMessageW(WPARAM wparam, LPARAM lparam);

  int IsLogActive() const { return file_ != 0; }
  HANDLE File() const { return file_; }
  HWND MessageHandle() const { return window_; }
  HWND MessageHandle(HWND window) { return window_ = window; }
  int Error() const { return error_; }
  int Error(int code) { return error_ = code; }
  int Mode() const { return mode_; }
  void Lock() { lock_.Enter(); }
  void UnLock() { lock_.Leave(); }
  // The process-wide language (2: Russian).
  static int LanguageCode();

 private:
  void CloseFile();
  void ReportText(int code, const char16_t* name, size_t logLimit);

  kst::CriticalSection lock_;
  HWND window_ = 0;
  HANDLE file_ = 0;
  int32_t error_ = 0;
  int32_t mode_ = 0;
  kst::AppendWriter writer_;
};

#endif
