// Exported date and time functions: packed dates and times as texts, the
// time of day and the progress time.
#include "foundation/kst_datetime.h"
#include "platform/kst_guard.h"

extern "C" {

KST_API int mapDateToLong(const char* text) { return KST_TRY(0, text, kst::DateTextToPacked(text)); }
KST_API int mapDateToLongUn(const WCHAR* text) { return KST_TRY(0, text, kst::DateTextToPacked(text)); }

KST_API char* mapLongToDate(int date, char* buffer, int size) {
  return KST_TRY_PTR(buffer && size >= 11, kst::PackedDateText(date, buffer, size));
}
KST_API WCHAR* mapLongToDateUn(int date, WCHAR* buffer, int size) {
  return KST_TRY_PTR(buffer && size >= 22, kst::PackedDateText(date, buffer, size));
}

KST_API int mapTimeToLong(const char* text) { return KST_TRY(0, text, kst::TimeTextToPacked(text)); }
KST_API int mapTimeToLongUn(const WCHAR* text) { return KST_TRY(0, text, kst::TimeTextToPacked(text)); }

KST_API char* mapLongToTime(int time, char* buffer, int size) {
  return KST_TRY_PTR(buffer && size >= 9, kst::PackedTimeText(time, buffer, size));
}
KST_API WCHAR* mapLongToTimeUn(int time, WCHAR* buffer, int size) {
  return KST_TRY_PTR(buffer && size >= 18, kst::PackedTimeText(time, buffer, size));
}

KST_API int mapGetTheTime(char* buffer, int size) { return KST_TRY(0, buffer && size >= 9, kst::TimeOfDay(buffer, size)); }
KST_API int mapGetTheTimeUn(WCHAR* buffer, int size) {
  return KST_TRY(0, buffer && size >= 18, kst::TimeOfDay(buffer, size));
}

KST_API int mapSetTimeString(const SYSTEMTIME* start, int total, double done, char* buffer, int size) {
  return KST_TRY(0, start && buffer && size >= 64, kst::ProgressTime(*start, total, done, buffer, size));
}
KST_API int mapSetTimeStringUn(const SYSTEMTIME* start, int total, double done, WCHAR* buffer, int size) {
  return KST_TRY(0, start && buffer && size >= 128, kst::ProgressTime(*start, total, done, buffer, size));
}

}  // extern "C"
