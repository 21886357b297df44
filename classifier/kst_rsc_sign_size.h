// Drawn sizes of signs at natural size, without drawing them: texts through
// the font table, marks from their patterns, TrueType marks, pictures and
// graphic marks from their records; vector signs and image-library signs
// through the services that own them.
#ifndef KST_CLASSIFIER_RSC_SIGN_SIZE_H
#define KST_CLASSIFIER_RSC_SIGN_SIZE_H

#include <cstddef>

#include "kstmap/signrecords.h"

namespace kst {

class TMapRsc;

// Measures of signs that other subsystems own. Each answers non-zero when
// it filled the record; a service that is not installed measures nothing.
struct TSignSizeServices {
  // Vector sign (149): extents and base point; texts with the classifier's
  // fonts.
  int (*VectorSize)(const IMGVECTOREX* sign, size_t length, IMAGESIZE* size, TMapRsc* rsc) = nullptr;
  // Image-library sign (250): the plug-in's frame of its image at scale 1.
  int (*LibrarySize)(const IMGLIBRARY* sign, size_t length, IMAGESIZE* size) = nullptr;
  // Image-library sign (250): the plug-in's frame of its image (left, top,
  // right, bottom) in a picture of 1000 by 1000 at 3000 / 1000000.
  int (*LibraryFrame)(const IMGLIBRARY* sign, size_t length, FRAME* frame) = nullptr;
};

// The installed services (process-wide; installed once at start-up by the
// subsystems that provide them).
TSignSizeServices& SignSizeServices();

// Flag bits that a text record gives a size record: width code, alignment,
// font number; bits not named by the alignment keep their value.
void SetTextSizeFlags(const IMGTEXT& text, IMAGESIZE* size);

// rscGetTextSize: the size of a text for a string of at most length
// characters (string may be null).
int TextSize(const IMGTEXT& text, IMAGESIZE* size, const char* string, int length);

// The size of a sign of `function` with parameters of `length` bytes, for a
// string where texts need one: fills the size fields (the caller has set
// Function and the kind's flag bits). A draw list is measured by its first
// element. 1 when a size was filled, 0 for a function without a size or
// parameters too short for it.
int SignSize(int function, const void* parameters, size_t length, const char* string, int stringLength,
             IMAGESIZE* size, TMapRsc* rsc);

// The width across the line that a line sign of `function` covers, in
// micrometres: its thickest stroke, with both strokes of a line drawn beside
// another and twice the sideways shift of a moved one; the widest element of
// a draw list (function 147, an IMGDRAW record). 0 for a sign that draws no
// line or parameters too short for it.
uint32_t SignLineWidth(int function, const void* parameters, size_t length);

// rscGetImageSize: the size of a kind's sign (print flag: its print record
// when it has one) for a string; the record is zeroed first. 1 when a size
// was filled or the kind has no sign; 0 for an area kind, a sign without a
// size, a null or closed classifier, or (with 60105) a bad internal code.
int rscGetImageSize(TMapRsc* rsc, int incode, IMAGESIZE* size, int length, const char* string, int print);

}  // namespace kst

#endif
