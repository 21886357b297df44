// Frames of drawn signs: the border functions of BorderTable and the walk
// that picks one for a sign (imgPrepareBorderEx). A border function only
// moves the frame's bounds outwards (left and top to the minimum, right and
// bottom to the maximum); 1, or 0 for a missing frame, data or parameters
// and for a negative point count (the frame as it was before the walk).
#ifndef KST_RENDER_SIGN_BORDER_H
#define KST_RENDER_SIGN_BORDER_H

#include <cstddef>
#include <cstdint>

#include "kstmap/imglibrary.h"
#include "kstmap/polydata.h"

namespace kst {

int LineBorder(const POLYDATAEX* data, const char* parameters, const IMGCONTEXT* context, FRAME* frame);
// A square of half-side `half` around the first point.
int PointBorder(const POLYDATAEX* data, int half, FRAME* frame);
int MarkBorder(const POLYDATAEX* data, const char* parameters, const IMGCONTEXT* context, FRAME* frame);
int CircleBorder(const POLYDATAEX* data, const char* parameters, const IMGCONTEXT* context, FRAME* frame);
int MultiMarkBorder(const POLYDATAEX* data, const char* parameters, const IMGCONTEXT* context, FRAME* frame);
int TextBorder(const POLYDATAEX* data, const char* parameters, const IMGCONTEXT* context, FRAME* frame);
// The decorated line of a head of `headLength` bytes whose elements lie
// from `elements` to `end` (the record's own end, which bounds every read).
int DecorateLineBorder(const POLYDATAEX* data, uint32_t headLength, const char* elements, const char* end,
                       const IMGCONTEXT* context, FRAME* frame);
int DecorateLineBorder1(const POLYDATAEX* data, const char* parameters, const IMGCONTEXT* context, FRAME* frame);
int DecorateLineEx(const POLYDATAEX* data, const char* parameters, const IMGCONTEXT* context, FRAME* frame);
// 158: the points grown by the reach of the dash elements.
int DashLineBorder(const POLYDATAEX* data, const char* parameters, const IMGCONTEXT* context, FRAME* frame);
int ScreenDrawBorder(const POLYDATAEX* data, const char* parameters, const IMGCONTEXT* context, FRAME* frame);
int VectorBorder(const POLYDATAEX* data, const char* parameters, const IMGCONTEXT* context, FRAME* frame);
int GraphicMarkBorder(const POLYDATAEX* data, const char* parameters, const IMGCONTEXT* context, FRAME* frame);
// The box a picture (171) paints; the tables would give it the extent of
// its points only, which leaves the picture outside its object's frame.
int PictureBorder(const POLYDATAEX* data, const char* parameters, const IMGCONTEXT* context, FRAME* frame);
int GradientBorder(const POLYDATAEX* data, const char* parameters, const IMGCONTEXT* context, FRAME* frame);
int VectorMixBorder(const POLYDATAEX* data, const char* parameters, const IMGCONTEXT* context, FRAME* frame);
int LibraryBorder(const POLYDATAEX* data, const char* parameters, const IMGCONTEXT* context, FRAME* frame);

// The frame of sign `number` (entry 0 for a number outside 0..255) drawn
// over a copy of the data with DX and DY 0; without parameters or context
// the points' extent. 0 without data or frame.
int PrepareSignBorder(const POLYDATAEX* data, int number, const char* parameters, const IMGCONTEXT* context,
                      FRAME* frame);
// The same for a record read from a classifier or a graphic description:
// 0 for 199, 200 and 201 (their records hold a pointer) and above 254,
// also for such elements inside compound and decorated signs.
int PrepareStoredSignBorder(const POLYDATAEX* data, int number, const char* parameters, const IMGCONTEXT* context,
                            FRAME* frame);

// Installs PrepareStoredSignBorder as the object frames' sign border
// (SignBorderAccess), keeping the spline members; part of InstallSignDrawing.
void InstallSignBorders();

}  // namespace kst

#endif
