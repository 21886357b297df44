// A progress box shown through the host's window: while an operation waits
// for something outside the library, the owner window is told the text, the
// percentage done and the seconds left, and may ask the operation to stop.
//
// Messages sent to the owner (texts are UTF-16, valid during the call):
//   0x593, wParam -1, lParam the text        the box opens with this text
//   0x590, wParam -1, lParam the caption     the caption (stage text) changes
//   0x593, wParam percent, lParam seconds    progress; a reply of 0x590 asks to stop
//   0x593, wParam -2, lParam 0               the box closes
#ifndef KST_FOUNDATION_PROGRESS_H
#define KST_FOUNDATION_PROGRESS_H

#include "kstdefs.h"

class KST_EXPORT TMessageProcess {
 public:
  static constexpr int kContinue = 6;  // the answer that lets the operation go on

  TMessageProcess() = default;
  ~TMessageProcess();
  TMessageProcess(const TMessageProcess&) = delete;
  TMessageProcess& operator=(const TMessageProcess&) = delete;

  // Opens the box. 6 when a box is open afterwards (also when one was open
  // before); 0 for null texts or an owner that is not a registered window.
  // 8-bit texts are in the ANSI code page; wide texts are cut to 1023
  // (text) and 511 (caption) characters. kind is the box's kind.
  int Open(HWND owner, const char* text, const char* caption, int kind, int percent, int seconds);
  int Open(HWND owner, const char16_t* text, const char16_t* caption, int kind, int percent, int seconds);
  // Without a box: Open. With one: reports the progress (and a new caption
  // when given); 6 while the owner lets the operation go on, else the box is
  // closed and Close's result (never 6) is returned.
  int Show(HWND owner, const char* text, const char* caption, int kind, int percent, int seconds);
  int Show(HWND owner, const char16_t* text, const char16_t* caption, int kind, int percent, int seconds);
  // Progress for the open box: 6 to go on, 2 when the owner asked to stop,
  // 0 without a box.
  int Update(int percent, int seconds);
  // Closes the box: 1 when one was open, else 0.
  int Close();

  HWND Box() const { return owner_; }

 private:
  void Send(UINT message, WPARAM wparam, LPARAM lparam);
  int Progress(int percent, int seconds);
  int OpenWide(HWND owner, const char16_t* text, const char16_t* caption, int percent, int seconds);
  int ShowWide(HWND owner, const char16_t* text, const char16_t* caption, int percent, int seconds);
  HWND owner_ = 0;  // the window showing the box; 0: no box open
  bool stopAsked_ = false;
};

#endif
