// Sign samples for legends drawn through the paint context's DIB: the
// example object that fits a sign and a localization (a diagonal, a
// rectangle, a point, a text baseline), its sample text, and the DIB road
// into a caller's image.
#ifndef KST_DOCUMENT_EXAMPLE_H
#define KST_DOCUMENT_EXAMPLE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "kstmap/polydata.h"
#include "kstmap/script.h"

namespace kst {

class TKestrum;
class TMapRsc;

// The points and parts of an example object, relative to the rectangle's
// top-left corner.
struct ExampleShape {
  std::vector<DRAWPOINT> points;
  std::vector<int32_t> counts;
};

// The margin of a sample rectangle of width x height: 0 for the empty sign
// (127), 4 when the smaller side is below 48, else that side / 12.
int ExampleMargin(int function, int width, int height);
// The example object of a sign (parameters of `length` bytes, may be null)
// and localization in a width x height rectangle, by the Part's table; the
// decorated and pattern lines (146, 157) are shortened by their
// sub-blocks, whose lengths are read only within the record.
ExampleShape BuildExampleObject(int width, int height, int function, const char* parameters, size_t length,
                                int localization);
// The shorter sample-text rule of the DIB road: "12345" for a text sign
// (142) whose font (the 16-bit number at byte 22) has character set 0 and
// for a text template (152) whose byte 30 is 0, else "AaBbCc".
std::string ExampleText(int function, const char* parameters, size_t length, TMapRsc* rsc);

// The sample into the paint context's DIB on the polygon (palette: the
// caller's, else the main map's): 0 for null parameters or polygon or
// function 0, else the painter's result.
KST_EXPORT int kstPaintExampleObjectByFuncDataToDib(TKestrum* doc, int erase, RECT* rect, int function,
                                                    const char* parameters, POLYDATAEX* data, int colours,
                                                    const COLORREF* palette);
// Builds the example object (function 0: the default grey line; a
// combined sign 150 drawn as its last line or text colour's line) and
// paints it into the DIB with erase 0: 1, 0 for a null document or
// rectangle.
KST_EXPORT int kstPaintExampleObjectByFuncToDib(TKestrum* doc, RECT* rect, int function, const char* parameters,
                                                int colours, const COLORREF* palette, const char* text,
                                                int localization, float scale);

}  // namespace kst

#endif
