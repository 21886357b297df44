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
#include "platform/kst_gdi.h"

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
// and localization in a width x height rectangle, by the table of sample shapes; the
// decorated and pattern lines (146, 157) are shortened by their
// sub-blocks, whose lengths are read only within the record.
ExampleShape BuildExampleObject(int width, int height, int function, const char* parameters, size_t length,
                                int localization);
// The same into `shape`, whose vectors keep their capacity.
void BuildExampleObject(int width, int height, int function, const char* parameters, size_t length,
                        int localization, ExampleShape& shape);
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

// The full sample-text rule of the device road: a text sign (142) shows
// the name of its font (the 16-bit number at byte 22) when that font's
// character set is not 0, else "12345"; a text template (152) the string
// at byte 32 when byte 30 is not 0, else "12345"; anything else, or an
// empty name, "AaBbCc".
std::string ExampleTextFull(int function, const char* parameters, size_t length, TMapRsc* rsc);

// The sign on a prepared polygon onto the device context (visual type 0:
// the current one with erase 1): 0 for function 0, null parameters or
// polygon, else 1. The polygon's own text pointer is given back.
int PaintExampleObjectByFuncData(TKestrum& doc, HDC dc, const RECT& rect, int function, const char* parameters,
                                 POLYDATAEX* data, int colours, const COLORREF* palette, int visual, int erase);
// The central sample painter: a one-element compound sign as its element,
// a combined sign (150) as its last point sign or line with its strokes,
// the point signs 165/171 moved by their offsets, no parameters or
// function 0 a grey cross. Returns 1 (0 for a null rectangle).
int PaintExampleObjectByFunc(TKestrum& doc, HDC dc, const RECT& rect, int function, const char* parameters,
                             int colours, const COLORREF* palette, int visual, const char16_t* text,
                             int localization, float scale, TMapRsc* rsc, int erase, void* semantic);
// The sample of an object kind of the classifier by its internal code (an
// unknown kind: the grey cross of the empty sign). Returns 1.
int PaintExampleObjectKind(TKestrum& doc, HDC dc, const RECT& rect, int code, TMapRsc* rsc, int visual,
                           const char16_t* text, float scale, void* semantic);
// The sign on the caller's polygon (null: an example object) with the
// fill intensity at 100 for the call; function 0 or null parameters give
// the empty sample. Returns 1.
int PaintExampleObjectReal(TKestrum& doc, HDC dc, const RECT& rect, int function, const char* parameters,
                           POLYDATAEX* data, int colours, const COLORREF* palette, int visual, const char* text,
                           int erase, void* semantic);

// The object kind's sign on the caller's polygon with erase 1: its
// result; the empty sample (0 for a null rectangle) when the kind has no
// usable sign record.
KST_EXPORT int kstPaintExampleObjectByIncodeData(TKestrum* doc, HDC dc, RECT* rect, int code, TMapRsc* rsc,
                                                 POLYDATAEX* data, int visual);
KST_EXPORT int kstPaintExampleObjectByFuncData(TKestrum* doc, HDC dc, RECT* rect, int function,
                                               const char* parameters, POLYDATAEX* data, int colours,
                                               const COLORREF* palette, int visual, int erase);

// The largest mark of a compound sign (149 elements, also inside its
// decorated-line elements) or of a decorated line (157 sub-blocks): the
// one with the largest product of the int32 values at bytes 24 and 36 of
// its parameters; null without one. `length` bounds every read.
const char* LargestMark(int function, const char* parameters, size_t length, size_t* markLength);

}  // namespace kst

#endif
