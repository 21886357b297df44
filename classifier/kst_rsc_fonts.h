// The fonts of text signs: the Windows font request of a kind's text sign,
// of a given text record and at a view factor, and the measure of a text
// in a font.
#ifndef KST_CLASSIFIER_RSC_FONTS_H
#define KST_CLASSIFIER_RSC_FONTS_H

#include <cstdint>

#include "classifier/kst_maprsc.h"
#include "kstmap/signrecords.h"

namespace kst {

// The text parameters of a kind's sign (print flag: its print sign when it
// has one): of the first text element, also inside a library sign's
// description or a template; null when the sign has none.
const IMGTEXT* RscKindText(TMapRsc* rsc, int incode, int print);
// The font of a kind's text sign: 1, or 0 when the sign has no text.
int RscObjectFont(TMapRsc* rsc, int incode, LOGFONTW* font, int print);
// The font of the label kind related to the kind through a semantic; its
// first primitive must be a text.
int RscObjectSemanticFont(TMapRsc* rsc, int incode, uint32_t semantic, LOGFONTW* font, int print);
// The screen text font of a kind at a view factor, with its line interval.
int RscLogFont(TMapRsc* rsc, int incode, double factor, LOGFONTA* font, int32_t* interval);
// The sign factor of a text at a view factor by the kind's press and scale
// rules.
double RscTextFactor(TMapRsc* rsc, int incode, double factor);
// The font of text parameters at factor 1.
int RscTextFont(const IMGTEXT* text, LOGFONTW* font);
// Measures a text (lines split at LF; CR ends nothing) in the font, whose
// height field is set for the measure: 1, -1 when the text was cut after
// 4096 bytes (the lines before are measured), -2 without a device context,
// 0 for bad arguments or a font that cannot be made (outputs untouched).
int TextSizeUn(LOGFONTW* font, double height, const char16_t* text, double* total, double* width);

// The process-wide scale method of signs: when non-zero, signs of enlarged
// views grow with the full view factor. 0 at load.
int SignScaleMethod();
int SetSignScaleMethod(int method);

}  // namespace kst

#endif
