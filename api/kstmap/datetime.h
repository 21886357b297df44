/* Packed dates (YYYYMMDD) and times (HHMMSS) as texts, the time of day and
   the progress time.
   Texts, buffers and numbers as in degrees.h. */
#ifndef KSTMAP_DATETIME_H
#define KSTMAP_DATETIME_H

#include "../kstdefs.h"

KST_BEGIN_DECLS

/* "DD/MM/YYYY", "DD.MM.YYYY", "YYYY/MM/DD" or "YYYY.MM.DD" to YYYYMMDD; a
   text without separator is read as a plain number; one separator gives 0. */
KST_API int mapDateToLong(const char* text);
KST_API int mapDateToLongUn(const WCHAR* text);
/* "DD/MM/YYYY"; size at least 11 (22 bytes wide). The buffer, or null. */
KST_API char* mapLongToDate(int date, char* buffer, int size);
KST_API WCHAR* mapLongToDateUn(int date, WCHAR* buffer, int size);
/* "HH:MM:SS" to HHMMSS; a text without colon is read as a plain number; one
   colon gives 0. */
KST_API int mapTimeToLong(const char* text);
KST_API int mapTimeToLongUn(const WCHAR* text);
/* "HH:MM:SS"; 60 seconds or more carry one minute, 60 minutes or more one
   hour. Size at least 9 (18 bytes wide). The buffer, or null. */
KST_API char* mapLongToTime(int time, char* buffer, int size);
KST_API WCHAR* mapLongToTimeUn(int time, WCHAR* buffer, int size);
/* The local time as "HH:MM:SS"; the characters written with the terminator
   (9), 0 for a null or small buffer (9 bytes; 18 wide). */
KST_API int mapGetTheTime(char* buffer, int size);
KST_API int mapGetTheTimeUn(WCHAR* buffer, int size);
/* "HH:MM:SS / HH:MM:SS": time elapsed since start (the time of day of a
   local-time record) and the estimated time left for total - done units.
   Size at least 64 (128 bytes wide). 1, or 0 for null arguments or a small
   buffer. */
KST_API int mapSetTimeString(const SYSTEMTIME* start, int total, double done, char* buffer, int size);
KST_API int mapSetTimeStringUn(const SYSTEMTIME* start, int total, double done, WCHAR* buffer, int size);

KST_END_DECLS

#endif
