// Message language, message boxes and error reports behind the exported
// message functions.
#ifndef KST_FOUNDATION_MESSAGES_H
#define KST_FOUNDATION_MESSAGES_H

#include <cstdint>

#include "kstmap/errors.h"
#include "kstmap/messages.h"

namespace kst {

// The language as mapSetKestrumLanguage stores it: 1, 2, 6 and 7 kept, 5 as
// 2, anything else 1.
void SetLanguageCode(int language);
int KestrumLanguageValue();
// Stores the message switch and gives the previous one.
int SetMessageEnable(int enable);
int MessageEnableValue();
void SetMessageBoxCall(MESSAGEBOXCALL call, intptr_t parameter);
// The host's message-box call, or the platform's box; 0 while messages are
// off. The 8-bit form cuts the text to 511 and the caption to 255 bytes.
int ShowMessageBox(HWND owner, const char16_t* text, const char16_t* caption, int style);
int ShowMessageBoxAnsi(HWND owner, const char* text, const char* caption, int style);
// The error code's message followed by name (at most 260 characters),
// copied into text (at most 1024 bytes) when given, then shown.
int ReportError(HWND owner, int code, const char16_t* name, char16_t* text);
// The same for an 8-bit name ("???" for none) and an 8-bit text of 260 bytes.
int ReportErrorAnsi(HWND owner, int code, const char* name, char* text);
// The window for notices: the setter gives the previous one.
HWND SetNoticeWindow(HWND window);
HWND NoticeWindow();

}  // namespace kst

#endif
