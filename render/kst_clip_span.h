// The part of a segment within a frame, by the parametric (Liang-Barsky)
// walk over the frame's four sides: the segment is p + t (dx, dy), and the
// range of t given is narrowed to the part that lies within x0..x1,
// y0..y1 (edges included).
#ifndef KST_RENDER_CLIP_SPAN_H
#define KST_RENDER_CLIP_SPAN_H

#include <algorithm>

namespace kst {

// true with [t0, t1] narrowed when some of the range lies within the
// frame; false (t0 and t1 then partly narrowed) when none does.
inline bool ClipSpan(double px, double py, double dx, double dy, double x0, double y0, double x1, double y1,
                     double& t0, double& t1) {
  auto side = [&](double p, double q) {
    if (p == 0) return q >= 0;
    const double r = q / p;
    if (p < 0) {
      if (r > t1) return false;
      t0 = std::max(t0, r);
    } else {
      if (r < t0) return false;
      t1 = std::min(t1, r);
    }
    return true;
  };
  return side(-dx, px - x0) && side(dx, x1 - px) && side(-dy, py - y0) && side(dy, y1 - py) && t0 <= t1;
}

}  // namespace kst

#endif
