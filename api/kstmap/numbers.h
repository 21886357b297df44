/* Numbers, scales and object keys as texts, and the template comparison of
   texts.
   Texts, buffers and numbers as in degrees.h. */
#ifndef KSTMAP_NUMBERS_H
#define KSTMAP_NUMBERS_H

#include "../kstdefs.h"

KST_BEGIN_DECLS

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

/* Template comparison of 8-bit texts ('%' or '*' at either end, trailing
   blanks ignored): 2 match; 1, 4 or 5 mismatch; 0 for a null argument.
   The comparison is the object subsystem's: until it installs it
   (ObjectAccess in foundation/kst_seams.h) the result is 0. */
KST_API int mapCompareString(const char* text, const char* pattern);

KST_END_DECLS

#endif
