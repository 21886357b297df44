/* Utility functions around the map interface: angles, packed dates and times,
   numbers, scales and object keys as texts, progress times, block
   compression, exchanged memory and a few document settings.
   8-bit texts are in the ANSI code page. Functions ending in Un take UTF-16
   buffers whose size is given in bytes; they copy at most size/2 - 1
   characters and always terminate. Numbers are written and read with a point
   as decimal separator whatever the locale. */
#ifndef KSTMAP_UTILITY_H
#define KSTMAP_UTILITY_H

#include "../kstdefs.h"

KST_BEGIN_DECLS

/* An angle in degrees, minutes and seconds. */
typedef struct DEGREEREC {
  int32_t Degree;
  int32_t Minute;
  float Second;
} DEGREEREC;

/* The same with a sign (1 positive, -1 negative); the three fields are then
   non-negative. */
typedef struct SIGNDEGREEREC {
  int32_t Degree;
  int32_t Minute;
  float Second;
  int32_t Sign;
} SIGNDEGREEREC;

/* --- Angles (radians <-> degrees, minutes, seconds) */

/* radians = (degrees + minutes/60 + seconds/3600) * pi/180; nothing for a
   null argument. */
KST_API void mapDegreeToRadian(const DEGREEREC* degree, double* radian);
/* The same, negated when the sign is negative. */
KST_API void mapSignDegreeToRadian(const SIGNDEGREEREC* degree, double* radian);
/* Splits radians into degrees (modulo 360), minutes and seconds, each with
   the angle's sign; angles beyond +-10000 degrees give 0. Seconds within
   0.0001 of 60 carry into the minutes, 60 minutes into the degrees. */
KST_API void mapRadianToDegree(const double* radian, DEGREEREC* degree);
/* The same for the absolute value, with the sign in the record. */
KST_API void mapRadianToSignDegree(const double* radian, SIGNDEGREEREC* degree);
/* Text "D°MM'SS.ss"" (degree sign of the ANSI code page), "-" in front of a
   negative angle. Size at least 15 bytes (30 for the wide form); returns the
   buffer, or null for a null or small buffer. */
KST_API char* mapRadianToAngle(double radian, char* buffer, int size);
KST_API WCHAR* mapRadianToAngleUn(double radian, WCHAR* buffer, int size);
/* Parses "D°M'S"" (negative when the text begins with '-') or decimal
   degrees into radians; 0 for a null or blank text. */
KST_API double mapAngleToRadian(const char* text);
KST_API double mapAngleToRadianUn(const WCHAR* text);

/* --- Packed dates (YYYYMMDD) and times (HHMMSS) */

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

/* --- Numbers, scales and object keys as texts */

/* The value with decimals (0..16) decimals, its integer part grouped by
   three with blanks. Size at least 16 (32 bytes wide). 1, or 0 for a null or
   small buffer or a text that does not fit. */
KST_API int mapDoubleToString(double value, char* buffer, int size, int decimals);
KST_API int mapDoubleToStringUn(double value, WCHAR* buffer, int size, int decimals);
/* Decimal text grouped by three: size at least 32 bytes (wide: 32 bytes for
   int, 64 for 64-bit values). 1, or 0. */
KST_API int mapLongToStringUn(int value, WCHAR* buffer, int size);
KST_API int mapInt64ToString(long long value, char* buffer, int size);
KST_API int mapInt64ToStringUn(long long value, WCHAR* buffer, int size);
/* decimals < 0: the value; 0: truncated to an integer; else truncated (not
   rounded) to that many decimals, at most 9. */
KST_API double mapRoundDouble(double value, int decimals);
/* "1 : 25 000" for a denominator above 1, "2 : 1" for a scale factor of 1 or
   less; the value is clamped to 0.0001..999999999. Size at least 16 (32 bytes
   wide). 1 (wide: the characters written with the terminator), or 0. */
KST_API int mapScaleToString(double scale, char* buffer, int size);
KST_API int mapScaleToStringUn(double scale, WCHAR* buffer, int size);
/* Object key text: format 2 one decimal number, 1 (and any other non-zero
   value) "high/low" 16-bit halves; 0 means the library's format. Size at
   least 12 (24 bytes wide). 1 (wide: the characters written with the
   terminator), or 0. */
KST_API int mapObjectKeyToString(unsigned key, char* buffer, int size, unsigned format);
KST_API int mapObjectKeyToStringUn(unsigned key, WCHAR* buffer, int size, unsigned format);
/* Parses "N" or "H/L" (also "H\L"), leading blanks skipped, into a key;
   1, or 0 for any other character, a number out of range or more than 32
   characters. */
KST_API int mapStringToObjectKey(const char* text, int* key);
KST_API int mapStringToObjectKeyUn(const WCHAR* text, int* key);
/* The library's key format, 2 at load; the setter stores 1 or 2 (any other
   value as 1) and returns what it stored. */
KST_API int mapGetObjectKeyFormat(void);
KST_API int mapSetObjectKeyFormat(int format);

/* --- Compression, memory and miscellany */

/* Block compression with the library's block compressor (LZW-type coder and
   JPEG for 8- or 24-bit blocks): the output length, 0 on failure. */
KST_API int mapCompressLZW(const char* source, int length, char* target, int size);
KST_API int mapDecompressLZW(const char* source, int length, char* target, int size);
KST_API int mapCompressJPEG(const char* source, int width, int height, int bits, int quality,
                            char* target, int size);
KST_API int mapDecompressJPEG(const char* source, int width, int height, int bits, int quality,
                              char* target, int size);
/* Memory for buffers that the host hands back to mapFree; null on failure.
   mapFree ignores null. */
KST_API void* mapAllocate(unsigned size);
KST_API void mapFree(void* buffer);
/* Template comparison of 8-bit texts ('%' or '*' at either end, trailing
   blanks ignored): 2 match; 1, 4 or 5 mismatch; 0 for a null argument. */
KST_API int mapCompareString(const char* text, const char* pattern);
/* Always 0. */
KST_API int mapMarkVectorization(void);
/* Saves the map (0 or the document handle: the main map) of the document;
   1, or 0 for a null document or an unknown map. */
KST_API int mapFlushData(HMAP document, HSITE map);
/* Only for a main map with a passport and map type 1 or 14: sets its axis
   meridian to the middle of the 6-degree zone of the longitude (radians), or
   of the zone number in the millions of the plane Y (metres), and saves the
   map. 1, else 0. */
KST_API int mapSetAxisMeridianByMeridian(HMAP document, double longitude);
KST_API int mapSetAxisMeridianByPlaneY(HMAP document, double y);
/* The document's node-view mode; 0 for a null document. The setter returns
   the mode it set. */
KST_API int mapGetNodeView(HMAP document);
KST_API int mapSetNodeView(HMAP document, int mode);
/* Keeps a window position on the virtual screen, clear of a taskbar: 1 when
   x or y was changed, 0 when neither was or an argument is null. */
KST_API int mapAdjustFormBounds(int* x, int* y, int* width, int* height);

KST_END_DECLS

#endif
