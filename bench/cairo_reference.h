// The reference drawing the screen benchmarks are timed against: cairo's
// aliased stroke of the same polylines, each a run of points of one array.
#ifndef KST_BENCH_CAIRO_REFERENCE_H
#define KST_BENCH_CAIRO_REFERENCE_H

#include <cairo.h>

#include <cstddef>

namespace kst::bench {

// Strokes count polylines of perLine points each, taken one after another
// from pts; pixel centres are at +0.5. X and Y read a point's coordinates.
template <class P, class X, class Y>
void CairoStrokePolylines(cairo_t* cr, const P* pts, int count, int perLine, X x, Y y) {
  for (int i = 0; i < count; ++i) {
    const P* p = pts + static_cast<size_t>(i) * perLine;
    cairo_move_to(cr, x(p[0]) + 0.5, y(p[0]) + 0.5);
    for (int k = 1; k < perLine; ++k) cairo_line_to(cr, x(p[k]) + 0.5, y(p[k]) + 0.5);
    cairo_stroke(cr);
  }
}

}  // namespace kst::bench

#endif
