// Measures of signs that change nothing: the colour that best represents a
// sign, the semantics a sign takes values from, and the frame of a turned
// sign. Parameters given without a length are read within the lengths
// they state themselves (kUnboundedParameters).
#ifndef KST_CLASSIFIER_RSC_SIGN_MEASURES_H
#define KST_CLASSIFIER_RSC_SIGN_MEASURES_H

#include <cstddef>
#include <cstdint>

#include "classifier/kst_maprsc.h"
#include "classifier/kst_rsc_query_types.h"
#include "kstmap/rscsigns.h"

namespace kst {

inline constexpr size_t kUnboundedParameters = size_t(1) << 24;
inline constexpr uint32_t kNoColour = 0xFF000000u;

// The base colour of one sign primitive of `length` parameter bytes;
// kNoColour when it carries none. A palette reference 0xF0000000 + n gives
// colour n of the first palette (0 beyond the colour count).
uint32_t rscGetBasePrimColor(TMapRsc* rsc, int function, const char* parameters, size_t length);
// The base colour of a kind's screen (print flag: print) sign: 0 without a
// sign; 0 with 60105 for a bad internal code.
uint32_t rscGetObjectBaseColor(TMapRsc* rsc, int incode, int print);
// The semantic codes the kind's screen sign (which 0), print sign (1) or
// both (2) take values from, stored once each in discovery order while
// the list of `size` bytes has room (size / 4 - 1 codes); their number.
int RscSemanticListFormingView(TMapRsc* rsc, int incode, int which, int size, int32_t* list);
// The four corners of a sign's extent turned by the angle: 1, or 0 when a
// pointer is missing, the classifier is closed or a library sign's library
// cannot tell.
int rscGetImageFrame(TMapRsc* rsc, int function, const char* parameters, double angle, IMAGEFRAME* frame);

// The size of a vector sign (its own length bounds every read): fields 2
// to 7 of the size record; the object's "ImageScale" (31001) of 5..2000
// scales the extents by value / 100, texts show the object's values when
// semantics are given (value names from the classifier). 1, or 0 for a
// missing sign or one shorter than 4 bytes.
int rscGetVectorSize(const IMGVECTOREX* vector, IMAGESIZE* size, const RscObjectSemantics* semantics, TMapRsc* rsc);
// The image byte (or the parameters) of subject `place` (from 1) of a vector
// sign; 0 (null) when there is no such subject within the sign.
int rscGetVectorElementIdent(const IMGVECTOREX* vector, int place);
const char* rscGetVectorElementParam(const IMGVECTOREX* vector, int place);
// Turns a point about a centre by the sine and cosine of the angle; 1.
int rscTurnPoint(const DOUBLEPOINT* centre, DOUBLEPOINT* point, double sine, double cosine);

}  // namespace kst

#endif
