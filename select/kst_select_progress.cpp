/*
 * Tells the host's window how far a selection walk has come and brings back its wish to stop. The
 * constructor opens the exchange, Report turns a position into a percentage for ReportPercent,
 * which remembers the last one sent and the stop, and End, also run by the destructor, closes it.
 */
#include "select/kst_select_progress.h"

#include "foundation/kst_catalogue.h"
#include "foundation/kst_messages.h"
#include "platform/kst_window.h"

namespace kst {
namespace {

constexpr UINT kMessagePercent = 0x590, kMessageStage = 0x593;

}  // namespace

SelectProgress::SelectProgress(HWND window, int stage) : window_(window) {
  if (!window_) return;
  const char16_t* text = FindMessage(kCatalogue2, kCatalogue2Count, stage, KestrumLanguageValue() == 2);
  // The inversion announces its stage with the percentage message.
  // with wParam -1 as a 32-bit integer.
  if (stage == kInvert)
    SendMessageTo(window_, kMessagePercent, WPARAM(0xFFFFFFFFu), reinterpret_cast<LPARAM>(text));
  else
    SendMessageTo(window_, kMessageStage, WPARAM(-1), reinterpret_cast<LPARAM>(text));
  SendMessageTo(window_, kMessagePercent, 1, 0);
}

bool SelectProgress::Report(int sheet, int sheets, int j, int n) {
  if (!window_ || sheets < 1 || n < 1) return !stopped_;
  // Object 50 of 100 on sheet 2 of 4 gives 12.51 + 25, cut to 37.
  const float part = float(100.0 / sheets / n * j + 0.01);
  return ReportPercent(int(double(part) + 100.0 / sheets * (sheet - 1)));
}

bool SelectProgress::ReportPercent(int percent) {
  // After a stop nothing more is sent and the answer stays false.
  if (!window_ || stopped_) return !stopped_;
  if (percent <= 0 || percent <= last_) return true;
  last_ = percent;
  if (SendMessageTo(window_, kMessagePercent, static_cast<WPARAM>(percent), 0) == LRESULT(kMessagePercent))
    stopped_ = true;
  return !stopped_;
}

void SelectProgress::End() {
  if (!window_ || ended_) return;
  ended_ = true;
  SendMessageTo(window_, kMessagePercent, WPARAM(-2), 0);
}

}  // namespace kst
