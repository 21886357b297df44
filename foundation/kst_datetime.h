// Packed dates (YYYYMMDD) and times (HHMMSS) as texts, the time of day and
// the progress time, behind the exported date and time functions.
#ifndef KST_FOUNDATION_DATETIME_H
#define KST_FOUNDATION_DATETIME_H

#include <string>

#include "kstmap/datetime.h"

namespace kst {

// "DD/MM/YYYY", "DD.MM.YYYY", "YYYY/MM/DD" or "YYYY.MM.DD" (first 31
// characters) packed as YYYYMMDD; 0 when it cannot be read.
int DateTextToPacked(const char* text);
int DateTextToPacked(const char16_t* text);
// "HH:MM:SS" packed as HHMMSS; a text without colon is read as a number.
int TimeTextToPacked(const char* text);
int TimeTextToPacked(const char16_t* text);
// "DD/MM/YYYY" and "HH:MM:SS" into buffer when they fit whole: buffer, or null.
char* PackedDateText(int date, char* buffer, int size);
char16_t* PackedDateText(int date, char16_t* buffer, int size);
char* PackedTimeText(int time, char* buffer, int size);
char16_t* PackedTimeText(int time, char16_t* buffer, int size);
// The local time as "HH:MM:SS": the characters written with the terminator,
// or 0 when it does not fit.
int TimeOfDay(char* buffer, int size);
int TimeOfDay(char16_t* buffer, int size);

// "HH:MM:SS / HH:MM:SS": the time from start to now (one day added when the
// day changed) and the time left for total - done units at the rate so far.
std::string ProgressTimeText(const SYSTEMTIME& start, const SYSTEMTIME& now, int total, double done);
// The same up to the local time now, into buffer: 1, or 0 when it does not fit.
int ProgressTime(const SYSTEMTIME& start, int total, double done, char* buffer, int size);
int ProgressTime(const SYSTEMTIME& start, int total, double done, char16_t* buffer, int size);

}  // namespace kst

#endif
