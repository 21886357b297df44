// The progress protocol of the selection walks: 0x593 (the inversion: 0x590)
// with wParam -1 and the stage text of the message catalogue, 0x590 with 1,
// 0x590 with each new whole percentage, 0x590 with -2 at the end. A reply of
// 0x590 to a percentage asks the walk to stop. Without a window nothing is
// sent and the walk is never stopped.
#ifndef KST_SELECT_SELECT_PROGRESS_H
#define KST_SELECT_SELECT_PROGRESS_H

#include "kstdefs.h"

namespace kst {

class SelectProgress {
 public:
  // Stage texts of the message catalogue.
  enum : int { kArea = 160, kByObject = 161, kBySelect = 162, kInvert = 163 };
  // Starts the protocol for the stage (sends the first two messages).
  SelectProgress(HWND window, int stage);
  ~SelectProgress() { End(); }
  SelectProgress(const SelectProgress&) = delete;
  SelectProgress& operator=(const SelectProgress&) = delete;

  // The percentage for object j (from 1) of the n objects of sheet s of S
  // sheets: (100 / S / n) * j + 0.01 in single precision, plus (100 / S) *
  // (s - 1), truncated. Sent when above 0 and above the last one sent.
  // false when the window asked to stop.
  bool Report(int sheet, int sheets, int j, int n);
  bool ReportPercent(int percent);
  // Sends the end message once.
  void End();
  bool Stopped() const { return stopped_; }

 private:
  HWND window_ = 0;
  int last_ = 0;
  bool stopped_ = false;
  bool ended_ = false;
};

}  // namespace kst

#endif
