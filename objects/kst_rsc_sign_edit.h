// Editing the signs of a classifier's object kinds with the graphic
// description editor: replacing a sign by a checked function, and
// appending a primitive to a kind's sign.
#ifndef KST_OBJECTS_RSC_SIGN_EDIT_H
#define KST_OBJECTS_RSC_SIGN_EDIT_H

#include "classifier/kst_maprsc.h"

namespace kst {

// Replaces the screen (print: the print) sign of a kind by parameters of
// `length` bytes; the function must be one a description may hold, or a
// library sign (250). The internal code, or 0.
int RscSetObjectImage(TMapRsc* rsc, int incode, int length, int function, const char* parameters, int print);
// Appends a primitive to the kind's screen sign, or with the print flag to
// its print sign (made from the screen sign when the kind has none). A
// library sign (250) takes it into its description; any other sign becomes
// a draw list (147), and the function must suit the kind's localization.
// The append's result (the element count), or 0 with both signs unchanged.
int RscAppendObjectPrimitive(TMapRsc* rsc, int incode, int function, const char* parameters, int print);

}  // namespace kst

#endif
