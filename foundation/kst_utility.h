// The progress-time text of mapSetTimeString, apart from the clock.
#ifndef KST_FOUNDATION_UTILITY_H
#define KST_FOUNDATION_UTILITY_H

#include <string>

#include "kstdefs.h"

namespace kst {

// "HH:MM:SS / HH:MM:SS": the time from start to now (one day added when the
// day changed) and the time left for total - done units at the rate so far.
std::string ProgressTimeText(const SYSTEMTIME& start, const SYSTEMTIME& now, int total, double done);

}  // namespace kst

#endif
