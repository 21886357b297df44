// Conversions between metrics and the rings of the overlay, shared by the
// union, remainder and line-cut engines.
#ifndef KST_GEOMETRY_UNION_RINGS_H
#define KST_GEOMETRY_UNION_RINGS_H

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/kst_objectcut_overlay.h"
#include "geometry/kst_pointcross.h"
#include "objects/kst_objinfo.h"
#include "vectormap/kst_map.h"

namespace kst::unionrings {

// Contour 0 and, with holes, every subobject of a metric.
inline std::vector<overlay::Ring> Contours(TDataEdit& m, bool holes) {
  std::vector<overlay::Ring> out;
  const int last = holes ? m.SubjectCount() : 0;
  for (int n = 0; n <= last; ++n) out.push_back(pcContourPoints(m, n));
  return out;
}

// 1 when every point of every contour has finite coordinates.
inline int Finite(TDataEdit& m) {
  for (int n = 0; n <= m.SubjectCount(); ++n)
    for (const DOUBLEPOINT& p : pcContourPoints(m, n))
      if (!std::isfinite(p.X) || !std::isfinite(p.Y)) return 0;
  return 1;
}

// The metric becomes the part: its shell as main contour, each hole (or
// further line) as a subobject. 1, or 0 when a point cannot be written.
inline int WritePolygon(TDataEdit& result, int kind, const overlay::Ring& shell,
                        const std::vector<overlay::Ring>& holes) {
  if (!result.Create(kind, 0)) return 0;
  if (!result.AppendPointsSubject(0, shell.data(), int(shell.size()))) return 0;
  for (const overlay::Ring& h : holes) {
    const int n = result.CreateSubject();
    if (!n || !result.AppendPointsSubject(n, h.data(), int(h.size()))) return 0;
  }
  result.FirstPointSubject(0);
  return 1;
}

// The tolerance of an object: 0.001 m, 0.01 m on maps smaller than
// 1:500000, or the caller's value when greater.
inline double ObjectPrecision(TObjectInfo* info, double value) {
  const double base = info && info->Map() && info->Map()->Scale() > 500000 ? 0.01 : 0.001;
  return std::max(base, value);
}

inline int WritePolygon(TDataEdit& result, int kind, const overlay::Polygon& part) {
  return WritePolygon(result, kind, part.shell, part.holes);
}

}  // namespace kst::unionrings

#endif
