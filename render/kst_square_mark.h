// Areas filled with a repeated 32 x 32 bit pattern: one pattern on an
// optional background (138) or several coloured layers (144). On the
// screen the pattern is tiled pixel for pixel over the area's mask,
// anchored at the object's frame corner, so it moves with the object. On
// devices the area is cut into cells one mark step apart: cells wholly
// inside get the mark's strokes, cells on the outline get the mark cut to
// the area (or nothing, on request). The device tiler also serves the
// device stripes of 136 and the fills by vector signs.
#ifndef KST_RENDER_SQUARE_MARK_H
#define KST_RENDER_SQUARE_MARK_H

#include <cstddef>
#include <cstdint>

#include "kstmap/polydata.h"
#include "kstmap/signrecords.h"

namespace kst {

class TPaintMetric;
struct SQUAREVISUAL;

// One screen layer: background and mark pixel values (picture byte order),
// and a pattern behind a 4-byte head whose second byte is its side (32, or
// 16 for 16 rows of 2 bytes).
struct SQMARKPARM {
  uint32_t FillColor;
  uint32_t MarkColor;
  const uint8_t* Pattern;
};

// The 32 row words of the pattern aligned to the frame corner: row k
// serves the picture rows y with (y - FrameTop) mod 32 = k, bit 31 the
// columns x with (x - FrameLeft) mod 32 (16 for a 16-cell pattern) = 0.
void SquareMarkMaske(const SQUAREVISUAL* visual, const SQMARKPARM* parm, uint32_t rows[32]);
// Every masked pixel gets MarkColor on a set pattern bit, else FillColor.
void SquareBrushVisual(TPaintMetric* metric, SQUAREVISUAL* visual, const SQMARKPARM* parm, const uint32_t rows[32]);
// Only masked pixels on set pattern bits get MarkColor.
void IceSquareBrushVisual(TPaintMetric* metric, SQUAREVISUAL* visual, const SQMARKPARM* parm,
                          const uint32_t rows[32]);

// Screen entries 138 and 144 (the 144 record: 4 bytes of arrangement, then
// an IMGMULTIMARK whose Length lies within the record).
int MetSquareMark(TPaintMetric* metric, const POLYDATAEX* data, const IMGSQUAREMARK* square, float scale);
int MetMultiSquareMark(TPaintMetric* metric, const POLYDATAEX* data, const char* record, float scale);
// Device entry 144: layer by layer through the tiler, each layer mixed into
// light grey while the map is translucent.
int pmetMultiSquareMark(TPaintMetric* metric, const POLYDATAEX* data, const char* record, float scale);
// A 144 record of `length` stored bytes whose multi-mark fits in it.
bool MultiSquareMarkFits(const char* parameters, size_t length);

// The device tiler: the square mark in device pixels (mark Size, PosV and
// PosH; colour a device COLORREF) over the area. The caller's points are
// never changed; `pattern` (128 bytes, may be null) receives the last cut
// pattern built. Cells are limited to the device's page.
void DeviceSquareMark(TPaintMetric* metric, const POLYDATAEX* data, const IMGSQUAREMARK* square, uint8_t* pattern);

}  // namespace kst

#endif
