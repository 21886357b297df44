/* Sorting a map into drawing order, in place or by rebuilding it (with a
   change of coordinate precision, of the single-file format or of its
   password), and reconciling a map's object codes with its classifier.
   Mode bits: 0x01 skip sheets already sorted, 0x02 keep deleted objects,
   0x04 raise normal precision, 0x08 discrete units (map of sheets), 0x10
   centimetres, 0x20 millimetres, 0x40 maximum precision in radians; the
   whole value 0x590 sorts in place with stage texts to the window.
   Progress (message, value1, value2) goes to the callback when given, else
   to the window: 0x586 sheet start and end of the run, 0x587 a sheet that
   cannot be processed, 0x585 percentage of a sheet, 0x590 stage texts and
   percentages; an answer equal to the message cancels. Format: -1 ".sit",
   1 ".sitx" (one-sheet maps), else kept. Password mode: 1 set the
   password, -1 remove protection, else kept. Every function answers 1 on
   success, 0 on failure or cancel. */
#ifndef KSTMAP_MAPSORT_H
#define KSTMAP_MAPSORT_H

#include "../kstdefs.h"

KST_BEGIN_DECLS

/* Progress callback: the caller's parameter, message and two values. */
typedef int32_t (*SORTINGCALL)(void* parm, int64_t message, int64_t value1, int64_t value2);

/* Open the named map (for reading when a result name is asked) and
   rebuild it sorted; with a result name (size in bytes) the sorted copy is
   left in the sort folder beside the map and its name written there. */
KST_API int MapSortingWithEventUn(const WCHAR* name, int mode, HWND window, SORTINGCALL call, void* parm,
                                  WCHAR* result, int resultSize);
/* The same with 8-bit names and no window. */
KST_API int MapSortingWithEvent(const char* name, int mode, SORTINGCALL call, void* parm, char* result,
                                int resultSize);
/* With a result name a rebuild, else the choice of in-place sorting or a
   rebuild by the mode, format and password mode. */
KST_API int MapSortingWithEventPro(const WCHAR* name, int mode, HWND window, SORTINGCALL call, void* parm,
                                   WCHAR* result, int resultSize, int format, int passwordMode,
                                   const WCHAR* password);
/* Sorts the document's map (0: the main map) without a callback. */
KST_API int MapSortingSitePro(HMAP hMap, HSITE hSite, int mode, HWND window, int format, int passwordMode,
                              const WCHAR* password);
KST_API int gsMapSorting(HMAP hMap, HSITE hSite, HWND window, int mode);
/* The gs forms run with message boxes off; the switch is set back as it
   was when they return. */
KST_API int gsMapSortingWithEvent(const char* name, int mode, SORTINGCALL call, void* parm, char* result,
                                  int resultSize);
KST_API int gsMapSortingWithEventUn(const WCHAR* name, int mode, SORTINGCALL call, void* parm, WCHAR* result,
                                    int resultSize);
/* error (may be null) receives an error code, message (size in bytes, may
   be null) the name or text that goes with it: 60003 register of sheet 1
   not readable, 60004 an unchanged sheet not copied, 60006 map not opened,
   60011 folder, map or sheet not created, 60040 no classifier or a map on
   the server, 60106 cancelled. */
KST_API int gsMapSortingWithEventPro(const WCHAR* name, int mode, SORTINGCALL call, void* parm, WCHAR* result,
                                     int resultSize, int format, int passwordMode, const WCHAR* password,
                                     int32_t* error, WCHAR* message, int messageSize);
/* Opens the map with exclusive access and messages off (both set back
   when it returns), reconciles its object code table with its classifier
   and records the classifier's state in the passport. */
KST_API int gsMapRecodeUn(const WCHAR* name);
KST_API int gsMapRecode(const char* name);

KST_END_DECLS

#endif
