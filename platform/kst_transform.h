// Plane transformation from tie points, in place of the transformation
// library that the platform supplies: a least-squares affine fit of target
// points (X north, Y east) to source points (column, row).
#ifndef KST_PLATFORM_TRANSFORM_H
#define KST_PLATFORM_TRANSFORM_H

#include "kstdefs.h"

namespace kst {

enum : int { kTransformAffine = 3 };

// A transformation of count point pairs of the given kind (only affine is
// known); null for fewer than three pairs, null arrays, another kind, or
// points that fix no affine transformation (all on one line).
void* CreateTransform(int count, const DOUBLEPOINT* source, const DOUBLEPOINT* target, int kind);
// X0, A1, B1, Y0, A2, B2 of X = X0 + A1 I + B1 J, Y = Y0 + A2 I + B2 J;
// 0 for a null handle or array, else 1.
int GetTransformParam(void* transform, double* values);
void FreeTransform(void* transform);

}  // namespace kst

#endif
