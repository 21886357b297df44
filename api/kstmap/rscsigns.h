/* Signs of a classifier's object kinds: the screen and print sign records,
   the primitives of a compound sign (a draw list, function 147; numbers
   count from 1) and the size of a kind's sign. With the print flag the
   print sign is read when the kind has one, else the screen sign. A null
   handle gives the failure result (0, the empty text for parameters). */
#ifndef KSTMAP_RSCSIGNS_H
#define KSTMAP_RSCSIGNS_H

#include "../kstdefs.h"
#include "signrecords.h"

KST_BEGIN_DECLS

/* The extent of a turned sign: its four corners. */
typedef struct IMAGEFRAME {
  DOUBLEPOINT Points[4];
} IMAGEFRAME;

KST_API int mapGetRscObjectFunction(HRSC hRsc, int incode);
KST_API int mapGetRscObjectParametersSize(HRSC hRsc, int incode);
KST_API const char* mapGetRscObjectParameters(HRSC hRsc, int incode);
KST_API int mapGetRscPrintObjectFunction(HRSC hRsc, int incode);
KST_API int mapGetRscPrintObjectParametersSize(HRSC hRsc, int incode);
KST_API const char* mapGetRscPrintObjectParameters(HRSC hRsc, int incode);
KST_API int mapGetRscPrimitiveCount(HRSC hRsc, int incode, int print);
KST_API int mapGetRscPrimitiveFunction(HRSC hRsc, int incode, int number, int print);
KST_API const char* mapGetRscPrimitiveParameters(HRSC hRsc, int incode, int number, int print);
KST_API int mapGetRscPrimitiveLength(HRSC hRsc, int incode, int number, int print);
KST_API int mapGetRscImageSuitable(HRSC hRsc, int local, int incode);
/* Drops the print sign; 1. */
KST_API int mapDeleteRscPrintObjectParameters(HRSC hRsc, int incode);
KST_API int mapGetRscImageSize(HRSC hRsc, int incode, IMAGESIZE* size, int length, const char* text);
KST_API int mapGetRscPrnImageSize(HRSC hRsc, int incode, IMAGESIZE* size, int length, const char* text);

/* Replaces the screen (print) sign by parameters of length bytes; unless
   the function is 250 it must be a function a graphic description may
   hold. The internal code, or 0. */
KST_API int mapSetRscObjectImage(HRSC hRsc, int incode, int length, int function, const char* parameters);
KST_API int mapSetRscPrintObjectImage(HRSC hRsc, int incode, int length, int function, const char* parameters);
/* Appends a primitive to the screen sign, or with the print flag to the
   print sign (made from the screen sign when the kind has none); the third
   argument is not used. A sign that is not a library sign (250) becomes a
   draw list (147), and the function must suit the kind's localization.
   The element count, or 0 with the signs unchanged. */
KST_API int mapAppendRscObjectPrimitive(HRSC hRsc, int incode, int32_t reserve, int function, const char* parameters,
                                        int print);

/* The base colour of the kind's screen (print) sign: 0xFF000000 when the
   sign has none; a palette reference is looked up in the first palette. */
KST_API int mapGetRscObjectBaseColor(HRSC hRsc, int incode, int print);
/* The semantic codes whose values the screen sign (selector 0), the print
   sign (1) or both (2) show, up to capacity - 1 of them; their number. */
KST_API int mapGetRscObjectLabelSemantics(HRSC hRsc, int incode, int selector, int capacity, int32_t* codes);
/* The extent of a sign given by function and parameters, turned by the
   angle (radians); 1, or 0. */
KST_API int mapGetRscMarkFrame(HRSC hRsc, int function, const char* parameters, double angle, IMAGEFRAME* frame);
/* The size of a vector sign, read within its own length; with an object,
   its texts show the object's values and its "ImageScale" semantic (31001)
   of 5..2000 scales the extents by value / 100. The object and classifier
   may be null. 1, or 0 for a missing sign or one shorter than 4 bytes. */
KST_API int mapGetVectorSizeEx(const IMGVECTOREX* vector, IMAGESIZE* size, HOBJ info, HRSC hRsc);

/* The font of the kind's text sign (print flag: its print sign): face and
   character set from the classifier's font of the text's font code, height,
   weight and styles from the text; the other fields stay as the caller set
   them. 1, or 0 when the sign has no text. */
KST_API int mapGetRscObjectFont(HRSC hRsc, int incode, LOGFONTW* font, int print);
/* The same for the label kind that the kind's relation for the semantic
   refers to; that kind's first primitive must be a text. */
KST_API int mapGetRscObjectSemanticFont(HRSC hRsc, int incode, int semantic, LOGFONTW* font, int print);
/* The kind's screen text font at a view factor, by the kind's press and
   scale rules, and its line interval. 1, or 0 (the screen sign must be a
   text). */
KST_API int mapGetRscLogFont(HRSC hRsc, int incode, double factor, LOGFONTA* font, int32_t* interval);
/* The font of text parameters at factor 1; the handle is not used. */
KST_API int mapGetRscTextFont(HRSC hRsc, const IMGTEXT* text, LOGFONTW* font);
/* Measures a text (lines end at LF) in the font, whose height and width
   fields are set for the measure: the width of the widest line and the
   line count times the tallest line. 1; -1 when the text was cut after
   4096 bytes (the lines before are measured); -2 without a device
   context; 0 for a missing argument, a height below 0.001 or a font that
   cannot be made, with the outputs untouched. */
KST_API int mapGetTextSizeUn(LOGFONTW* font, double height, const WCHAR* text, double* total, double* width);

KST_END_DECLS

#endif
