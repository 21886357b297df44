// Internal pieces of the exported utility functions that depend on the clock
// or are shared with other text formatters.
#ifndef KST_FOUNDATION_UTILITY_H
#define KST_FOUNDATION_UTILITY_H

#include <string>
#include <string_view>

#include "kstdefs.h"

namespace kst {

// Groups the integer part of a formatted number with a blank before every
// three digits counted leftwards from the last point or comma; a comma
// becomes a point and the fraction is kept. A leading sign stays attached to
// the digits ("-1 234.50").
std::string GroupThousands(std::string_view formatted);

// The local time of day (date fields included).
SYSTEMTIME LocalTimeNow();

// "HH:MM:SS / HH:MM:SS": the time from start to now (one day added when the
// day changed) and the time left for total - done units at the rate so far.
std::string ProgressTimeText(const SYSTEMTIME& start, const SYSTEMTIME& now, int total, double done);

}  // namespace kst

#endif
