// Compound signs: a whole draw list (IMGDRAW) as the parameters of one
// primitive (function 147), its elements drawn one after another on the
// same object through the current table; and the same list drawn in a
// caller's colour, transparency or size through a VECTORMIX (function 201,
// records built by callers, never stored).
#ifndef KST_RENDER_COMPOUND_H
#define KST_RENDER_COMPOUND_H

#include <cstddef>

#include "kstmap/imglibrary.h"
#include "kstmap/polydata.h"

namespace kst {

class TPaintMetric;

// Parameters of function 201: a caller's list and its mix.
#pragma pack(push, 1)
struct DRAWMIXED {
  const char* Draw;  // an IMGDRAW
  VECTORMIX Mix;
};
#pragma pack(pop)
static_assert(sizeof(DRAWMIXED) == 32);

int ScreenDraw(void* context, const POLYDATAEX* data, const char* parameters, float scale);
int SkeletDraw(void* context, const POLYDATAEX* data, const char* parameters, float scale);
// Hit tests: 1 at the first element that covers the test frame, 0 when
// none does or an element ends the list; an empty or broken list is tested
// as the object's line.
int TestScreenDraw(void* context, const POLYDATAEX* data, const char* parameters, float scale);
int TestScreenDrawMixed(void* context, const POLYDATAEX* data, const char* parameters, float scale);
int ScreenDrawMixed(void* context, const POLYDATAEX* data, const char* parameters, float scale);
int SkeletDrawMixed(void* context, const POLYDATAEX* data, const char* parameters, float scale);
int pmetDraw(void* context, const POLYDATAEX* data, const char* parameters, float scale);
int pmetDrawMixed(void* context, const POLYDATAEX* data, const char* parameters, float scale);
// A compound sign in a legend sample: at `scale`, or the sample scale when
// that is negative, or 1.0; plug-in elements at the sample scale.
int ExampleDraw(TPaintMetric* metric, const POLYDATAEX* data, const char* parameters, size_t length, float scale,
                float sampleScale);
// One element with the mix: 1 when drawn, 0 when it is to be drawn as it
// is. Hatching (153, 166) takes the mix as a polygon glass record; a true
// text takes the mix colour unless it is the kept colour; vector signs,
// fills by vector signs and (on the screen) vector nodes take the mix;
// decorated (157), dash (158) and shifted (159) lines pass it to their own
// elements.
int ScreenDrawElementMixed(int number, TPaintMetric* metric, const POLYDATAEX* data, const char* parameters,
                           size_t length, float scale, const VECTORMIX* mix);
int pmetDrawElementMixed(int number, TPaintMetric* metric, const POLYDATAEX* data, const char* parameters,
                         size_t length, float scale, const VECTORMIX* mix);

// True when a draw list of `length` bytes is sound for walking: its
// signature and its own length within the record.
bool DrawListFits(const char* parameters, size_t length);

}  // namespace kst

#endif
