// Exported number functions: numbers, scales and object keys as texts, and
// the template comparison of texts.
#include <cmath>

#include "foundation/kst_numbers.h"
#include "foundation/kst_seams.h"
#include "platform/kst_guard.h"

extern "C" {

// The size test is only a lower bound: a long value can still fail to fit, and DoubleText then
// returns 0. Note that decimals comes last here but second in DoubleText.
KST_API int mapDoubleToString(double value, char* buffer, int size, int decimals) {
  return KST_TRY(0, buffer && size >= 16, kst::DoubleText(value, decimals, buffer, size));
}
KST_API int mapDoubleToStringUn(double value, WCHAR* buffer, int size, int decimals) {
  return KST_TRY(0, buffer && size >= 32, kst::DoubleText(value, decimals, buffer, size));
}

// The int widens to long long, so it shares the 64-bit formatting.
KST_API int mapLongToStringUn(int value, WCHAR* buffer, int size) {
  return KST_TRY(0, buffer && size >= 32, kst::GroupedIntegerText(value, buffer, size));
}
KST_API int mapInt64ToString(long long value, char* buffer, int size) {
  return KST_TRY(0, buffer && size >= 32, kst::GroupedIntegerText(value, buffer, size));
}
KST_API int mapInt64ToStringUn(long long value, WCHAR* buffer, int size) {
  return KST_TRY(0, buffer && size >= 64, kst::GroupedIntegerText(value, buffer, size));
}

// The fallback is the value itself, because 0 would look like a genuine result.
KST_API double mapRoundDouble(double value, int decimals) {
  return KST_TRY(value, true, kst::RoundToDecimals(value, decimals));
}

// NaN is refused here because the clamp in ScaleText would let it through to an integer
// conversion.
KST_API int mapScaleToString(double scale, char* buffer, int size) {
  return KST_TRY(0, buffer && size >= 16 && !std::isnan(scale), kst::ScaleTextOf(scale, buffer, size));
}
KST_API int mapScaleToStringUn(double scale, WCHAR* buffer, int size) {
  return KST_TRY(0, buffer && size >= 32 && !std::isnan(scale), kst::ScaleTextOf(scale, buffer, size));
}

// Twelve holds the longest key text: "65535/65535" is 11 characters and the terminator.
KST_API int mapObjectKeyToString(unsigned key, char* buffer, int size, unsigned format) {
  return KST_TRY(0, buffer && size >= 12, kst::ObjectKeyText(key, format, buffer, size));
}
KST_API int mapObjectKeyToStringUn(unsigned key, WCHAR* buffer, int size, unsigned format) {
  return KST_TRY(0, buffer && size >= 24, kst::ObjectKeyText(key, format, buffer, size));
}

// On 0 the caller's key keeps its old value, so the result must be checked before the key is used.
KST_API int mapStringToObjectKey(const char* text, int* key) {
  return KST_TRY(0, text && key, kst::ObjectKeyFromText(text, key));
}
KST_API int mapStringToObjectKeyUn(const WCHAR* text, int* key) {
  return KST_TRY(0, text && key, kst::ObjectKeyFromText(text, key));
}

// The fallback 2 equals the format set at load.
KST_API int mapGetObjectKeyFormat(void) { return KST_TRY(2, true, kst::ObjectKeyFormat()); }
// Returns the format now in force, 1 or 2, not the previous one.
KST_API int mapSetObjectKeyFormat(int format) { return KST_TRY(0, true, kst::SetObjectKeyFormat(format)); }

// A result of 0 means that no comparison was made, for a null argument or an absent service. A
// mismatch has its own non-zero codes and a match is 2, so the result can't be used as a truth
// value.
KST_API int mapCompareString(const char* text, const char* pattern) {
  return KST_TRY(0, text && pattern && kst::Objects().compareTemplateString,
                 kst::Objects().compareTemplateString(text, pattern));
}

}  // extern "C"
