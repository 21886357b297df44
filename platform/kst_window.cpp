/*
 * Keeps a mutex-guarded table from window handle to host callback and runs those callbacks on the
 * sender's own thread. The lookup copies the pointer out and drops the lock before the call, so a
 * procedure may itself send messages or register windows without deadlock. The fallback message
 * box does not use the table.
 */
#include "platform/kst_window.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/kst_text.h"

namespace kst {
namespace {

std::mutex& WindowsLock() {
  static std::mutex m;
  return m;
}
std::unordered_map<HWND, KSTWINDOWPROC>& Windows() {
  static std::unordered_map<HWND, KSTWINDOWPROC> w;
  return w;
}

KSTWINDOWPROC Find(HWND window) {
  if (!window) return nullptr;
  std::lock_guard<std::mutex> lock(WindowsLock());
  auto it = Windows().find(window);
  return it == Windows().end() ? nullptr : it->second;
}

}  // namespace

bool IsWindowRegistered(HWND window) { return Find(window) != nullptr; }

void RegisterWindow(HWND window, KSTWINDOWPROC procedure) {
  std::lock_guard<std::mutex> lock(WindowsLock());
  if (procedure)
    Windows()[window] = procedure;
  else
    Windows().erase(window);
}

LRESULT SendMessageTo(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  KSTWINDOWPROC proc = Find(window);
  return proc ? proc(window, message, wparam, lparam) : 0;
}

bool PostMessageTo(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  KSTWINDOWPROC proc = Find(window);
  if (!proc) return false;
  proc(window, message, wparam, lparam);
  return true;
}

int DefaultMessageBox(HWND, const char16_t* text, const char16_t* caption, int style) {
  std::string t = Utf16ToUtf8(text ? std::u16string_view(text) : std::u16string_view());
  std::string c = Utf16ToUtf8(caption ? std::u16string_view(caption) : std::u16string_view());
  std::fprintf(stderr, "[%s] %s\n", c.c_str(), t.c_str());
  // Buttons of each box type, in order; the default-button bits pick one.
  static const int kButtons[][3] = {
      {kIdOk, kIdOk, kIdOk},          {kIdOk, kIdCancel, kIdCancel},
      {kIdAbort, kIdRetry, kIdIgnore}, {kIdYes, kIdNo, kIdCancel},
      {kIdYes, kIdNo, kIdNo},         {kIdRetry, kIdCancel, kIdCancel},
  };
  // The low four bits choose the row and the default-button bits the column: 0x103 gives row 3,
  // column 1, so No. Two-button rows repeat their last answer, so 0x204 gives No as well.
  int type = style & kMbTypeMask;
  // A type without a row of its own is answered as a plain OK box.
  if (type > 5) type = 0;
  int def = (style & kMbDefMask) >> 8;
  if (def > 2) def = 0;
  return kButtons[type][def];
}

}  // namespace kst
