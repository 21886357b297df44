// Vector marks built outside a classifier: a vector sign editor that a host
// fills subject by subject and then makes the sign of an object kind.
#ifndef KST_CLASSIFIER_RSC_VECTORMARK_H
#define KST_CLASSIFIER_RSC_VECTORMARK_H

#include <cstdint>

#include "classifier/kst_maprsc.h"
#include "classifier/kst_rsc_edit_vector.h"

namespace kst {

// A new editor holding an empty vector sign, or null.
TVectorImageEdit* CreateVectorMark();
int FreeVectorMark(TVectorImageEdit* mark);
// Appends a subject of a kind (0, 1, 6, 7, 64..68) drawing a line (128),
// an area (129), a point (135) or a text (160) through count points (pairs
// of 32-bit integers, first coordinate first); the mark's base moves so
// that no coordinate is negative. 1, or 0.
int AppendFrameToVectorMark(TVectorImageEdit* mark, int kind, int function, const char* parameters, int length,
                            const int32_t* points, int count);
// Makes the mark the kind's screen sign (print 0) or print sign (print 1):
// the kind's code, as setting a sign answers, or 0.
int AppendVectorToObjectImage(TMapRsc* rsc, int incode, TVectorImageEdit* mark, int print);

}  // namespace kst

#endif
