/* Message language, message boxes and error reports. */
#ifndef KSTMAP_MESSAGES_H
#define KSTMAP_MESSAGES_H

#include "../kstdefs.h"

KST_BEGIN_DECLS

/* The host's replacement for the message box: receives the parameter given to
   mapSetMessageBoxCall first; answers with message-box answer codes
   (1 OK, 2 cancel, 6 yes, 7 no). */
typedef int (*MESSAGEBOXCALL)(intptr_t parameter, HWND owner, const WCHAR* text,
                              const WCHAR* caption, int style);

/* Stores the language: 1, 2, 6, 7 unchanged, 5 as 2, anything else as 1.
   2 selects the Russian texts. */
KST_API void mapSetKestrumLanguage(int language);
KST_API int mapGetKestrumLanguage(void);

/* Allows (non-zero) or suppresses (0) message boxes; returns the previous flag. */
KST_API int mapMessageEnable(int enable);
KST_API int mapIsMessageEnable(void);
/* Replaces the message box by a callback; null restores the default box. */
KST_API void mapSetMessageBoxCall(MESSAGEBOXCALL call, intptr_t parameter);
/* 0 without showing anything while boxes are suppressed; else the answer. */
KST_API int mapMessageBoxUn(HWND owner, const WCHAR* text, const WCHAR* caption, int style);
KST_API int mapMessageBox(HWND owner, const char* text, const char* caption, int style);

/* Error report: the code's text followed by the name (at most 260
   characters), shown in a box while boxes are enabled; copied into text
   (at most 1024 bytes) when given. Stores the code nowhere. */
KST_API int mapErrorMessageExUn(HWND owner, int code, const WCHAR* name, WCHAR* text);
KST_API int mapErrorMessageEx(HWND owner, int code, const char* name, char* text);
KST_API int mapErrorMessageUn(int code, const WCHAR* name);
KST_API int mapErrorMessage(int code, const char* name);

/* Process-wide notice window of long operations; returns the previous one. */
KST_API HWND mapSetHandleForMessage(HWND window);
KST_API HWND mapGetHandleForMessage(void);

/* The document's event window: after each paint the document posts message
   0x591 (wParam the document, lParam 1) to it when bit 1 of events is set.
   The setter gives 0 for a null document, else 1; the getter gives 0 for a
   null document. Both answer 0 until the document subsystem installs its
   services (DocumentAccess in foundation/kst_seams.h). */
KST_API int mapSetHandleForEvent(HMAP document, HWND window, int events);
KST_API HWND mapGetHandleForEvent(HMAP document);

KST_END_DECLS

#endif
