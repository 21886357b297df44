// The area of an object's terrain surface over the document's heights: the
// object cut into grid cells as fine as the height data, each piece
// triangulated by ear cutting and its triangles measured with their
// three-dimensional sides.
#include <algorithm>
#include <cmath>
#include <vector>

#include "document/kst_docinfo.h"
#include "document/kst_heightquery.h"
#include "document/kst_heightsource.h"
#include "document/kst_kestrum.h"
#include "geodesy/kst_translate.h"
#include "geometry/kst_objectcut.h"
#include "matrix/kst_tinchain.h"
#include "objects/kst_dataedit.h"
#include "objects/kst_objdesc.h"
#include "objects/kst_objinfo.h"
#include "raster/kst_rmfchain.h"

namespace kst {

namespace {

constexpr double kNone = -111111.0;
constexpr double kNoElement = 1000000.0;
constexpr double kCrossTolerance = 0.001;
constexpr double kPi = 3.14159265358979323846;

using Ring = std::vector<DOUBLEPOINT>;  // closed: the last point repeats the first

bool Overlaps(const DFRAME& a, double x1, double y1, double x2, double y2) {
  return !(x1 > a.X2 || a.X1 > x2 || y1 > a.Y2 || a.Y1 > y2);
}

double Cross(const DOUBLEPOINT& o, const DOUBLEPOINT& a, const DOUBLEPOINT& b) {
  return (a.X - o.X) * (b.Y - o.Y) - (a.Y - o.Y) * (b.X - o.X);
}

double PointSegment(const DOUBLEPOINT& p, const DOUBLEPOINT& a, const DOUBLEPOINT& b) {
  const double dx = b.X - a.X, dy = b.Y - a.Y, len = dx * dx + dy * dy;
  double t = len > 0 ? ((p.X - a.X) * dx + (p.Y - a.Y) * dy) / len : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.X - a.X - t * dx, p.Y - a.Y - t * dy);
}

// The distance between two segments, 0 when they cross.
double SegmentDistance(const DOUBLEPOINT& a, const DOUBLEPOINT& b, const DOUBLEPOINT& c, const DOUBLEPOINT& d) {
  const double d1 = Cross(a, b, c), d2 = Cross(a, b, d), d3 = Cross(c, d, a), d4 = Cross(c, d, b);
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return 0;
  return std::min({PointSegment(a, c, d), PointSegment(b, c, d), PointSegment(c, a, b), PointSegment(d, a, b)});
}

// 1 inside, 2 outside, 0 on the boundary (within the tolerance).
int InsideRing(const Ring& ring, const DOUBLEPOINT& p) {
  bool inside = false;
  for (size_t k = 0; k + 1 < ring.size(); ++k) {
    const DOUBLEPOINT& a = ring[k];
    const DOUBLEPOINT& b = ring[k + 1];
    if (PointSegment(p, a, b) <= 1e-9) return 0;
    if ((a.Y > p.Y) != (b.Y > p.Y) && p.X < a.X + (p.Y - a.Y) * (b.X - a.X) / (b.Y - a.Y)) inside = !inside;
  }
  return inside ? 1 : 2;
}

// The surface measure of one document: heights at plane points and the
// carriage of plane points into the system the sides are measured in.
class SurfaceMeter {
 public:
  SurfaceMeter(TKestrum& doc, TObjectInfo& info) : doc_(doc) {
    planar_ = doc.GetCalculationConventional() == 1 || !info.SetTopoTranslate(&local_);
  }

  // The height at a stored point and the point in the measuring system;
  // false when the document has no height there.
  bool Vertex(const DOUBLEPOINT& p, DOUBLEPOINT& measured, double& height) {
    height = PrecisionHeightValue(doc_, p.X, p.Y, nullptr);
    if (height == kNone) return false;
    measured = p;
    if (!planar_) {
      double b = p.X, l = p.Y;
      doc_.XY2BL(b, l);
      if (l < 0) l += 2 * kPi;
      local_.BL2XY(b, l, measured.X, measured.Y);
    }
    return true;
  }

  // Ear cutting of a closed contour (the last point repeats the first);
  // simple: a convex contour whose diagonals need no test. The surface
  // area, or -1 when a vertex has no height.
  double Contour(Ring contour, bool simple) {
    double total = 0;
    while (contour.size() >= 4) {
      const int n = int(contour.size());
      auto point = [&](int k) -> const DOUBLEPOINT& { return contour[size_t(k - 1)]; };
      Ring rest;
      int a = 1;
      for (;;) {
        const int last = a == 1 ? n - 2 : n - 1;
        DOUBLEPOINT p1{}, p2{}, p3{};
        double h1 = 0, h2 = 0, h3 = 0;
        if (!Vertex(point(a), p1, h1) || !Vertex(point(a + 1), p2, h2)) return -1;
        double s12 = Side(p1, p2, h1, h2);
        int i = a, cut = 0;
        bool rejected = false;
        for (; i < last; ++i) {
          if (!simple && Rejected(contour, a, i + 2)) {
            rejected = true;
            break;
          }
          if (!Vertex(point(i + 2), p3, h3)) return -1;
          const double s23 = Side(p2, p3, h2, h3), s13 = Side(p1, p3, h1, h3);
          const double s = (s12 + s23 + s13) * 0.5;
          const double product = s * (s - s12) * (s - s23) * (s - s13);
          if (product > 0) total += std::sqrt(product);
          p2 = p3, h2 = h3, s12 = s13;
          ++cut;
        }
        if (!rejected) break;
        rest.push_back(point(a));
        a = cut > 0 ? i + 1 : a + 1;
      }
      if (rest.empty()) return total;
      rest.push_back(point(a));
      rest.push_back(rest.front());
      // Every diagonal refused (a self-crossing or degenerate contour):
      // the pass would repeat itself; the area cut so far is the answer.
      if (rest.size() >= contour.size()) return total;
      contour.swap(rest);
    }
    return total;
  }

 private:
  static double Side(const DOUBLEPOINT& a, const DOUBLEPOINT& b, double ha, double hb) {
    const double d = std::hypot(b.X - a.X, b.Y - a.Y);
    return std::sqrt(d * d + (ha - hb) * (ha - hb));
  }

  // The diagonal from point a to point j crosses a side that does not end
  // at either of them, or leaves the contour.
  static bool Rejected(const Ring& contour, int a, int j) {
    const int n = int(contour.size());
    auto same = [n](int u, int v) { return u == v || (u == n && v == 1) || (u == 1 && v == n); };
    const DOUBLEPOINT& pa = contour[size_t(a - 1)];
    const DOUBLEPOINT& pj = contour[size_t(j - 1)];
    for (int k = 1; k < n; ++k) {
      if (same(k, a) || same(k + 1, a) || same(k, j) || same(k + 1, j)) continue;
      if (SegmentDistance(pa, pj, contour[size_t(k - 1)], contour[size_t(k)]) <= kCrossTolerance) return true;
    }
    const DOUBLEPOINT middle{(pa.X + pj.X) / 2, (pa.Y + pj.Y) / 2};
    return InsideRing(contour, middle) == 2;
  }

  TKestrum& doc_;
  TTranslate local_;
  bool planar_ = true;
};

Ring RingOf(TDataEdit& edit) {
  Ring ring;
  const int count = edit.SubjectPointCount(0);
  for (int k = 1; k <= count; ++k) {
    DOUBLEPOINT p{};
    if (edit.PointXY(k, 0, p.X, p.Y)) ring.push_back(p);
  }
  if (!ring.empty() && (ring.front().X != ring.back().X || ring.front().Y != ring.back().Y))
    ring.push_back(ring.front());
  return ring;
}

bool EditOf(const Ring& ring, TDataEdit& edit) {
  if (!edit.Create(kIdDouble2, 0)) return false;
  for (const DOUBLEPOINT& p : ring)
    if (!edit.AppendPoint(p.X, p.Y)) return false;
  return true;
}

}  // namespace

namespace relief {

double SquareWithHeight(TKestrum& doc, TObjectInfo& info, double step) {
  if (!info.Metric().Metric() || info.PointCount(0) < 2) return 0.0;
  const int conventional = !info.Map() || doc.GetCalculationConventional() != 0 ? 1 : 0;
  const bool sources = doc.GetMtrCount() > 0 || doc.GetMtlCount() > 0 || doc.GetMtdCount() > 0 ||
                       doc.GetTinCount() > 0;
  if (!sources && !info.Is3D()) return info.Square(conventional, -1);

  DFRAME frame{};
  if (!info.ObjectFramePlane(&frame)) return 0.0;
  // The finest element of the height matrices over the object, else of
  // its layer matrices; a surface only tells that heights exist.
  double e = kNoElement;
  bool present = false;
  RMFCHAIN* item = doc.GetMtrChainBegin();
  for (int i = 0; item && i < doc.GetMtrCount(); ++i, item = item->Next) {
    const DFRAME& f = item->FrameMeters;
    if (!Overlaps(frame, f.X1, f.Y1, f.X2, f.Y2)) continue;
    present = true;
    if (item->ElementX > 0) e = std::min(e, item->ElementX);
  }
  if (!present) {
    MTLCHAIN* layer = doc.GetMtlChainBegin();
    for (int i = 0; layer && i < doc.GetMtlCount(); ++i, layer = layer->Next) {
      const DFRAME& f = layer->FrameMeters;
      if (!Overlaps(frame, f.X1, f.Y1, f.X2, f.Y2)) continue;
      present = true;
      if (layer->ElementX > 0) e = std::min(e, layer->ElementX);
    }
  }
  if (!present) {
    TINCHAIN* tin = doc.GetTinChainBegin();
    for (int i = 0; tin && i < doc.GetTinCount(); ++i, tin = tin->Next)
      if (Overlaps(frame, tin->X1, tin->Y1, tin->X2, tin->Y2)) present = true;
  }
  if (!present) return info.Square(conventional, -1);
  if (e == kNoElement) e = docinfo::MapScale(doc) / 2000.0;
  const double d = step > 0 ? step : e;

  // The object's main contour in document plane metres.
  Ring object;
  const int count = info.PointCount(0);
  for (int k = 1; k <= count; ++k) {
    DOUBLEPOINT p{};
    if (!info.GetPlanePoint(p, k, 0)) return 0.0;
    object.push_back(p);
  }
  if (object.front().X != object.back().X || object.front().Y != object.back().Y) object.push_back(object.front());
  SurfaceMeter meter(doc, info);

  int nx = 1, ny = 1;
  double x0 = frame.X1, y0 = frame.Y1;
  if (d > 0 && std::isfinite(d)) {
    // The cells from the one holding the frame's low corner to the one
    // holding its high corner. Rounding toward zero would start the grid
    // inside the frame on negative coordinates, and a span cut to whole
    // metres would drop the last cells of a step below one metre or of no
    // whole number of metres: both lose area.
    auto cells = [d](double low, double high, double& origin) {
      const double first = std::floor(low / d), last = std::floor(high / d);
      origin = d * first;
      const double k = last - first + 1;
      return k > 0 && k < 2147483647.0 ? int(k) : 0;
    };
    nx = cells(frame.X1, frame.X2, x0);
    ny = cells(frame.Y1, frame.Y2, y0);
    if (nx < 1 || ny < 1) return 0.0;
  }
  if ((nx == 1 && ny == 1) || d == 0) {
    const double area = meter.Contour(object, false);
    return area < 0 ? -1.0 : area;
  }

  TDataEdit whole;
  if (!EditOf(object, whole)) return 0.0;
  double total = 0;
  for (int row = 0; row < ny; ++row) {
    const double y = y0 + row * d;
    for (int column = 0; column < nx; ++column) {
      const double x = x0 + column * d;
      if (!Overlaps(frame, x, y, x + d, y + d)) continue;
      const Ring cell{{x, y}, {x, y + d}, {x + d, y + d}, {x + d, y}, {x, y}};
      TDataEdit square;
      if (!EditOf(cell, square)) return 0.0;
      TObjectCut cut;
      bool pieces = false;
      if (cut.LoadObjects(whole, square, 1, -1.0, 0)) {
        while (TDataEdit* piece = cut.GetNextObject()) {
          pieces = true;
          const double area = meter.Contour(RingOf(*piece), false);
          if (area < 0) return -1.0;
          total += area;
        }
      }
      if (!pieces && InsideRing(object, cell.front()) == 1) {
        const double area = meter.Contour(cell, true);
        if (area < 0) return -1.0;
        total += area;
      }
    }
  }
  return total;
}

}  // namespace relief

}  // namespace kst
