// Hatched areas. On the screen the area's mask (the area rasteriser) is
// ANDed with a stripe pattern anchored at the object's frame corner, so
// the stripes move with the object: horizontal, vertical, a grid of both
// and the two diagonals; pixels between the stripes are left as they are
// and no outline is drawn. Hatching given by angle and step (153, 166)
// becomes a stripe record (136) on the screen. On devices 136 is tiled as
// a 32 x 32 pattern by the mark filler; 153 and 166 are drawn as lines
// cut at the area's contours (kst_hatch_device.cpp).
#ifndef KST_RENDER_HATCH_H
#define KST_RENDER_HATCH_H

#include <cstddef>
#include <cstdint>

#include "kstmap/polydata.h"
#include "kstmap/signrecords.h"

namespace kst {

class TPaintMetric;
struct SQUAREVISUAL;

// Stripe thickness or gap in screen pixels: 1 below 250 micrometres (also
// for values that read negative), else value / 250.
int32_t HatchPixels(int32_t micrometres);

// Screen entries 136, 153, 166 and their forms with a mix record (only its
// Color is used; -1 or a null mix keeps the record's colour).
int MetGlassSquareCross(TPaintMetric* metric, const POLYDATAEX* data, const IMGSQUARECROSS* cross, float scale);
int MetGlassSquareCrossMixing(TPaintMetric* metric, const POLYDATAEX* data, const IMGSQUARECROSS* cross,
                              const IMGPOLYGONGLASS* mix);
int MetHatchSquare(TPaintMetric* metric, const POLYDATAEX* data, const IMGHATCHSQUARE* hatch, float scale);
int MetHatchSquareMixing(TPaintMetric* metric, const POLYDATAEX* data, const IMGHATCHSQUARE* hatch,
                         const IMGPOLYGONGLASS* mix);
int MetHatchSquareShift(TPaintMetric* metric, const POLYDATAEX* data, const IMGHATCHSQUARESHIFT* hatch, float scale);
int MetHatchSquareShiftMixing(TPaintMetric* metric, const POLYDATAEX* data, const IMGHATCHSQUARESHIFT* hatch,
                              const IMGPOLYGONGLASS* mix);

// The stripe record of a hatching record whose line record starts at
// `lineOffset` (16 for 153, 20 for 166): false when Length is below 24.
bool HatchToCross(const IMGHATCHSQUARE* hatch, size_t lineOffset, IMGSQUARECROSS* cross);

// Writers over a built mask (t, g in pixels; colour a picture pixel value).
void SquareHorCrossVisual(TPaintMetric* metric, SQUAREVISUAL* visual, uint32_t colour, int32_t t, int32_t g);
void SquareVertCrossVisual(TPaintMetric* metric, SQUAREVISUAL* visual, uint32_t colour, int32_t t, int32_t g);
void SquareQuadrCrossVisual(TPaintMetric* metric, SQUAREVISUAL* visual, uint32_t colour, int32_t t, int32_t g);
void SquareIncline45CrossVisual(TPaintMetric* metric, SQUAREVISUAL* visual, uint32_t colour, int32_t t, int32_t g);
void SquareIncline135CrossVisual(TPaintMetric* metric, SQUAREVISUAL* visual, uint32_t colour, int32_t t,
                                 int32_t g);
// Writes the colour to the pixel of every set bit of `bits`: bit k to the
// pixel k places left of `pixel` (bit 0 is the rightmost pixel of a word).
void PutValueByElement(uint32_t* pixel, uint32_t bits, uint32_t colour);

// The 32 x 32 device pattern of a stripe kind (1, 2, 3; others empty) for
// t and g in device pixels, the pair first replaced by one whose period
// divides 32. Rows of 4 bytes, column 0 in the first byte's top bit.
// Returns t' * 256 + g'.
int BuildHatchMark32x32(int32_t kind, int32_t t, int32_t g, uint8_t pattern[128]);

// Device entry 136: the pattern tiled over the area by the mark filler.
int pmetSquareCross(TPaintMetric* metric, const POLYDATAEX* data, const IMGSQUARECROSS* cross, float scale);

}  // namespace kst

#endif
