// Number texts of the demonstration program, in the process's locale.
#ifndef KST_DEMO_FORMAT_H
#define KST_DEMO_FORMAT_H

#include <string>

namespace ombrel {

// General format: the shortest text with at most 15 significant digits;
// fixed notation from 1e-5 up to 15 integer digits, else d.dddE[-]x.
// "NAN", "INF" and "-INF" for values that are not finite.
std::string FloatToStr(double value);

// Kilometres with exactly three decimals followed by " км".
std::string DistanceText(double kilometres);

}  // namespace ombrel

#endif
