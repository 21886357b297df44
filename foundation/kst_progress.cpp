#include "foundation/kst_progress.h"

#include <string>

#include "platform/kst_text.h"
#include "platform/kst_window.h"

namespace {

constexpr UINT kMessageStage = 0x590;
constexpr UINT kMessageProgress = 0x593;
constexpr int kCancel = 2;

std::u16string Limited(const char16_t* text, size_t max) {
  std::u16string copy(text, kst::WideLength(text, max));
  return copy;
}

}  // namespace

TMessageProcess::~TMessageProcess() { Close(); }

// Sends one message to the box's window; a reply of 0x590 is a request to
// stop, kept until the next progress report answers it.
void TMessageProcess::Send(UINT message, WPARAM wparam, LPARAM lparam) {
  if (kst::SendMessageTo(owner_, message, wparam, lparam) == static_cast<LRESULT>(kMessageStage))
    stopAsked_ = true;
}

int TMessageProcess::Progress(int percent, int seconds) {
  Send(kMessageProgress, percent, seconds);
  if (!stopAsked_) return kContinue;
  stopAsked_ = false;
  return kCancel;
}

int TMessageProcess::OpenWide(HWND owner, const char16_t* text, const char16_t* caption, int percent,
                              int seconds) {
  if (!text || !caption) return 0;
  if (owner_) return kContinue;
  if (!kst::IsWindowRegistered(owner)) return 0;
  owner_ = owner;
  stopAsked_ = false;
  std::u16string message = Limited(text, 1023);
  std::u16string title = Limited(caption, 511);
  Send(kMessageProgress, -1, reinterpret_cast<LPARAM>(message.c_str()));
  Send(kMessageStage, -1, reinterpret_cast<LPARAM>(title.c_str()));
  Send(kMessageProgress, percent, seconds);
  return kContinue;
}

int TMessageProcess::ShowWide(HWND owner, const char16_t* text, const char16_t* caption, int percent,
                              int seconds) {
  if (!owner_) return OpenWide(owner, text, caption, percent, seconds);
  if (caption) {
    std::u16string title = Limited(caption, 511);
    Send(kMessageStage, -1, reinterpret_cast<LPARAM>(title.c_str()));
  }
  if (Progress(percent, seconds) == kContinue) return kContinue;
  return Close();
}

int TMessageProcess::Open(HWND owner, const char* text, const char* caption, int, int percent, int seconds) {
  if (!text || !caption) return 0;
  return OpenWide(owner, kst::AnsiToUtf16(text).c_str(), kst::AnsiToUtf16(caption).c_str(), percent, seconds);
}

int TMessageProcess::Open(HWND owner, const char16_t* text, const char16_t* caption, int, int percent,
                          int seconds) {
  return OpenWide(owner, text, caption, percent, seconds);
}

int TMessageProcess::Show(HWND owner, const char* text, const char* caption, int, int percent, int seconds) {
  std::u16string wideText = text ? kst::AnsiToUtf16(text) : std::u16string();
  std::u16string wideCaption = caption ? kst::AnsiToUtf16(caption) : std::u16string();
  return ShowWide(owner, text ? wideText.c_str() : nullptr, caption ? wideCaption.c_str() : nullptr, percent,
                  seconds);
}

int TMessageProcess::Show(HWND owner, const char16_t* text, const char16_t* caption, int, int percent,
                          int seconds) {
  return ShowWide(owner, text, caption, percent, seconds);
}

int TMessageProcess::Update(int percent, int seconds) {
  if (!owner_) return 0;
  return Progress(percent, seconds);
}

int TMessageProcess::Close() {
  if (!owner_) return 0;
  kst::SendMessageTo(owner_, kMessageProgress, -2, 0);
  owner_ = 0;
  stopAsked_ = false;
  return 1;
}
