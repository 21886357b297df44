// Exported message functions: language, message boxes and error reports.
#include "foundation/kst_messages.h"
#include "foundation/kst_seams.h"
#include "platform/kst_guard.h"

extern "C" {

KST_API void mapSetKestrumLanguage(int language) { KST_TRY_VOID(true, kst::SetLanguageCode(language)); }
// The fallback 1 equals the language set at load.
KST_API int mapGetKestrumLanguage(void) { return KST_TRY(1, true, kst::KestrumLanguageValue()); }

// Gives the previous switch, so a caller can turn messages off and later pass the result back to
// restore them.
KST_API int mapMessageEnable(int enable) { return KST_TRY(0, true, kst::SetMessageEnable(enable)); }
KST_API int mapIsMessageEnable(void) { return KST_TRY(0, true, kst::MessageEnableValue()); }

KST_API void mapSetMessageBoxCall(MESSAGEBOXCALL call, intptr_t parameter) {
  KST_TRY_VOID(true, kst::SetMessageBoxCall(call, parameter));
}

// Passes the texts on uncut; only the 8-bit form below shortens them.
KST_API int mapMessageBoxUn(HWND owner, const WCHAR* text, const WCHAR* caption, int style) {
  return KST_TRY(0, true, kst::ShowMessageBox(owner, text, caption, style));
}

KST_API int mapMessageBox(HWND owner, const char* text, const char* caption, int style) {
  return KST_TRY(0, true, kst::ShowMessageBoxAnsi(owner, text, caption, style));
}

KST_API int mapErrorMessageExUn(HWND owner, int code, const WCHAR* name, WCHAR* text) {
  return KST_TRY(0, true, kst::ReportError(owner, code, name, text));
}

// With a text buffer the result is the length of the copied text, not the answer from the box.
KST_API int mapErrorMessageEx(HWND owner, int code, const char* name, char* text) {
  return KST_TRY(0, true, kst::ReportErrorAnsi(owner, code, name, text));
}

// With owner 0 and no text buffer, the result here is the one from the box, or 0 while messages
// are off.
KST_API int mapErrorMessageUn(int code, const WCHAR* name) { return KST_TRY(0, true, kst::ReportError(0, code, name, nullptr)); }
KST_API int mapErrorMessage(int code, const char* name) { return KST_TRY(0, true, kst::ReportErrorAnsi(0, code, name, nullptr)); }

KST_API HWND mapSetHandleForMessage(HWND window) { return KST_TRY(HWND(0), true, kst::SetNoticeWindow(window)); }
KST_API HWND mapGetHandleForMessage(void) { return KST_TRY(HWND(0), true, kst::NoticeWindow()); }

// Belongs to one document, unlike the notice window above. The condition tests the same service
// pointer that the last argument calls through, so the two must be changed together.
KST_API int mapSetHandleForEvent(HMAP document, HWND window, int events) {
  return KST_TRY(0, document && kst::Documents().setEventWindow, kst::Documents().setEventWindow(document, window, events));
}

KST_API HWND mapGetHandleForEvent(HMAP document) {
  return KST_TRY(HWND(0), document && kst::Documents().getEventWindow, kst::Documents().getEventWindow(document));
}

}  // extern "C"
