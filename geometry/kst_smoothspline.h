// The cubic smoothing spline of a series of 1-, 2- or 3-dimensional points,
// sampled at unit-spaced parameters, smoothed in place.
#ifndef KST_GEOMETRY_SMOOTHSPLINE_H
#define KST_GEOMETRY_SMOOTHSPLINE_H

#include <cstdint>

extern "C" {

// Smooths count points of `dimension` doubles each (X, Y, H) in place with
// weight p in [0, 1]: 0 puts every coordinate on its least-squares line over
// the point index, 1 leaves the points as they are. Returns 1, or 0 (array
// untouched) for a null array, a dimension outside 1..3, a weight outside
// [0, 1] or NaN, a failed allocation or a zero pivot. Fewer than 4 points:
// 1, untouched.
int SmoothingSpline(double* values, int32_t count, double weight, int32_t dimension);
}

#endif
