// Numbers, scales and object keys as texts, behind the exported number
// functions.
#ifndef KST_FOUNDATION_NUMBERS_H
#define KST_FOUNDATION_NUMBERS_H

#include "kstmap/numbers.h"

namespace kst {

// value with decimals (0..16) decimals, grouped by three: 1, or 0 (buffer
// emptied) when it does not fit.
int DoubleText(double value, int decimals, char* buffer, int size);
int DoubleText(double value, int decimals, char16_t* buffer, int size);
// Decimal text grouped by three: 1, or 0.
int GroupedIntegerText(long long value, char* buffer, int size);
int GroupedIntegerText(long long value, char16_t* buffer, int size);
// decimals < 0: the value; 0: truncated; else truncated to at most 9
// decimals, a product within a few units of the last place of an integer
// taken as that integer.
double RoundToDecimals(double value, int decimals);
// "1 : N" or "N : 1": 1 (wide: the characters written with the terminator),
// or 0.
int ScaleTextOf(double scale, char* buffer, int size);
int ScaleTextOf(double scale, char16_t* buffer, int size);
// The key as one number (format 2) or "high/low" halves; 0: the library's
// format. 1 (wide: the characters written with the terminator), or 0.
int ObjectKeyText(unsigned key, unsigned format, char* buffer, int size);
int ObjectKeyText(unsigned key, unsigned format, char16_t* buffer, int size);
// "N" or "H/L" (or "H\L") after blanks into *key: 1, or 0 leaving it.
int ObjectKeyFromText(const char* text, int* key);
int ObjectKeyFromText(const char16_t* text, int* key);
// The library's key format: 2 at load; the setter stores 1 or 2 and gives it.
int ObjectKeyFormat();
int SetObjectKeyFormat(int format);

}  // namespace kst

#endif
