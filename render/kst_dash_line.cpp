/*
 * Draws a line whose pattern of dashes, gaps and marks repeats along every part of an object. The
 * stored record is first read into a sequence with lengths in pixels or device units, which is
 * then fitted to the length of each part so that the pattern ends as intended. A walker follows
 * the part segment by segment, carrying the current element and its remaining distance across the
 * vertices, and hands visible pieces to a painter. Screen and device share the reading, fitting
 * and walking code and differ in their painter, unit conversion and clip frame.
 */
#include "render/kst_dash_line.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/kst_font_table.h"
#include "platform/kst_gdi.h"
#include "render/kst_area_fill.h"
#include "render/kst_clip_span.h"
#include "render/kst_compound.h"
#include "render/kst_device_draw.h"
#include "render/kst_line_signs.h"
#include "render/kst_paint_metric.h"
#include "render/kst_paint_seams.h"
#include "render/kst_text_sign.h"
#include "render/kst_thick_line.h"
#include "render/kst_vector_sign.h"

namespace kst {

namespace {

// Element lengths and widths beyond this many pixels cover far more than
// any picture or page; the cap keeps every sum finite and exact enough.
constexpr double kMaxPixels = 1.0e9;
// The clip frame reaches at most this far beyond the picture, so that a
// corrupted margin cannot switch the clipping off.
constexpr double kMaxMargin = 10000.0;

// Copied byte by byte because elements follow one another at whatever offsets their lengths give.
int32_t Int(const char* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3, so both directions round alike.
double RoundHalf(double v) { return std::trunc(v + (v < 0 ? -0.5 : 0.5)); }
// A double beyond the int32 range may not be cast, so it is held at the ends first.
int32_t Coord(double v) { return static_cast<int32_t>(std::clamp(v, -2147483647.0, 2147483647.0)); }
bool Same(const DRAWPOINT& a, const DRAWPOINT& b) { return a.X == b.X && a.Y == b.Y; }
int32_t TruncInt(double v) { return static_cast<int32_t>(std::clamp(v, -2147483647.0, 2147483647.0)); }

DashKind KindOf(int32_t function) {
  switch (function) {
    case 128: return DashKind::Line;
    case 149: return DashKind::Vector;
    case 151: return DashKind::TrueType;
    // An unknown function number is no error: the element becomes a gap of its stored length.
    default: return DashKind::Blank;
  }
}
bool IsMark(DashKind k) { return k == DashKind::Vector || k == DashKind::TrueType; }

// Whether an element's parameters hold what its primitive reads.
bool ParamsFit(DashKind kind, const char* params, size_t bytes) {
  // Checked once while the record is read; the painters afterwards use the parameters as their
  // record types without a further test.
  switch (kind) {
    case DashKind::Line: return bytes >= sizeof(IMGLINE);
    case DashKind::Vector: return VectorSignFits(params, bytes);
    case DashKind::TrueType: return bytes >= sizeof(IMGTRUETYPE);
    default: return true;
  }
}

// The area worth drawing in, with the pattern's margin already added to its sides.
struct Frame {
  double left, top, right, bottom;
  int Code(const DRAWPOINT& p) const {
    // One bit per side: 1 left, 2 right, 4 above, 8 below. Two points that share a bit lie beyond
    // the same side, so the segment between them cannot enter the frame. The right and bottom
    // edges themselves count as outside.
    int c = p.X < left ? 1 : (p.X >= right ? 2 : 0);
    return c | (p.Y < top ? 4 : (p.Y >= bottom ? 8 : 0));
  }
  // The distances along S + t·(ux, uy), 0 <= t <= length, between which the
  // segment lies inside the frame; tIn > tOut when it misses it.
  void Span(const DRAWPOINT& s, double ux, double uy, double length, double* tIn, double* tOut) const {
    // The direction is a unit vector, so the parameter t is a distance in pixels and starts out as
    // the whole segment.
    double t0 = 0, t1 = length;
    const bool inside = ClipSpan(s.X, s.Y, ux, uy, left, top, right, bottom, t0, t1);
    if (!inside) {
      *tIn = length + 1, *tOut = -1;
      return;
    }
    *tIn = t0, *tOut = t1;
  }
};

// What draws the pieces of one call: the screen picture or the device.
struct Painter {
  virtual ~Painter() = default;
  // q and p are the ends of the piece, which lies on one straight segment.
  virtual void Thin(const DashElement& e, const DRAWPOINT& q, const DRAWPOINT& p) = 0;
  // The polygon has six points and its last one repeats the first.
  virtual void Band(const DashElement& e, DRAWPOINT* polygon) = 0;
  virtual void TrueType(const DashElement& e, const DRAWPOINT& q, const DRAWPOINT& p) = 0;
  virtual void Vector(const DashElement& e, const DRAWPOINT& q, double ux, double uy, double length) = 0;
  // Set for devices; the walker then offsets both sides of a band equally and joins a closed ring
  // at its first point.
  bool device = false;
};

// A one-part POLYDATAEX over `points` carrying the object's semantics and
// classifier.
POLYDATAEX Local(const POLYDATAEX* data, DRAWPOINT* points, int32_t* count) {
  // The result points at the caller's points and count and owns neither, so both must outlive it.
  // At least one point is needed, because the border starts from it.
  POLYDATAEX d{};
  d.Points = points;
  d.PolyCounts = count;
  d.Count = 1;
  d.Semantic = data->Semantic;
  d.MapRsc = data->MapRsc;
  d.ShowScale = data->ShowScale;
  // Of the object's flags only the fixed colour one is handed on to the pieces.
  d.Flags = static_cast<uint8_t>(data->Flags & POLYDATA_FIXEDCOLOR);
  d.Height = -111111.0f;
  FRAME& f = d.Border;
  f = {points[0].X, points[0].Y, points[0].X, points[0].Y};
  for (int32_t i = 1; i < *count; ++i) {
    f.X1 = std::min(f.X1, points[i].X), f.Y1 = std::min(f.Y1, points[i].Y);
    f.X2 = std::max(f.X2, points[i].X), f.Y2 = std::max(f.Y2, points[i].Y);
  }
  return d;
}

// The corners of a band piece from q to e, half-width offsets by the rule
// of the screen (the two sides may differ by a pixel) or of devices
// (symmetric).
void Corners(const DRAWPOINT& q, const DRAWPOINT& e, double ux, double uy, double w, bool symmetric,
             DRAWPOINT* a, DRAWPOINT* b, DRAWPOINT* c, DRAWPOINT* d) {
  // The half-width vector stands at right angles to the direction. Corners a and b lie at q, c and
  // d at e; a and d are on one side, b and c on the other.
  const double h[2] = {uy * w / 2, -ux * w / 2};
  double lo[2], hi[2];
  for (int i = 0; i < 2; ++i) {
    const double r1 = RoundHalf(h[i]);
    if (symmetric) {
      lo[i] = hi[i] = r1;
      continue;
    }
    // The two offsets add up to the rounded full width. For a horizontal band of width 3 the half
    // is -1.5: r1 is -2 and r2 is -3 + 2 = -1, so the sides lie 1 and 2 pixels off the line. The
    // symmetric rule would give 2 and 2.
    const double r2 = RoundHalf(2 * h[i]) - r1;
    if (r1 > 0) lo[i] = r1, hi[i] = r2;
    else lo[i] = r2, hi[i] = r1;
  }
  *a = {Coord(q.X - lo[0]), Coord(q.Y - lo[1])};
  *b = {Coord(q.X + hi[0]), Coord(q.Y + hi[1])};
  *c = {Coord(e.X + hi[0]), Coord(e.Y + hi[1])};
  *d = {Coord(e.X - lo[0]), Coord(e.Y - lo[1])};
}

// The walk of one part along the fitted elements.
class PartWalk {
 public:
  PartWalk(const DashSequence& seq, const DashFitting& fit, const Frame& frame, Painter& painter)
      : seq_(seq), fit_(fit), frame_(frame), painter_(painter) {
    // One repetition covers the fitted elements in use, which may be fewer than the sequence
    // holds.
    for (int i = 0; i < fit.used; ++i) cycle_ += fit.d[i];
  }

  void Run(const DRAWPOINT* q, int32_t n) {
    // Written as a negated comparison so that a NaN length also stops here.
    if (!(cycle_ >= 1.0)) return;  // no progress per repetition: nothing to walk
    int32_t k = 1;
    while (k < n && Same(q[k], q[0])) ++k;
    // With every point equal to the first there is no direction to walk in.
    if (k >= n) return;
    // Repeated points at the end are passed over to find the segment that really closes the part.
    // For A B C C the index is 2, so B to C is treated as last.
    int32_t lastDistinct = n - 1;
    while (lastDistinct > 0 && Same(q[lastDistinct], q[lastDistinct - 1])) --lastDistinct;
    const bool closed = Same(q[0], q[n - 1]);
    cur_ = 0;
    // From here on u_ is the distance from the current segment's start to the current element's
    // end.
    u_ = fit_.d[0];
    start_ = q[0];
    startHere_ = true;
    bandOpen_ = false;
    if (painter_.device && closed && Element(0).kind == DashKind::Line && Element(0).width > 2.0) {
      // The wedge at the ring's first point, from its closing segment.
      int32_t back = n - 2;
      while (back > 0 && Same(q[back], q[0])) --back;
      // Taking up the band's end corners from the closing segment makes the first piece join it
      // like any other vertex.
      if (!Same(q[back], q[0])) {
        const double l = Length(q[back], q[0]);
        const double ux = (static_cast<double>(q[0].X) - q[back].X) / l;
        const double uy = (static_cast<double>(q[0].Y) - q[back].Y) / l;
        DRAWPOINT a, b;
        Corners(q[back], q[0], ux, uy, Element(0).width, true, &a, &b, &bandC_, &bandD_);
        prevS_ = q[back];
        bandOpen_ = true;
      }
    }
    DRAWPOINT s = q[0];
    for (int32_t j = k; j < n; ++j) {
      const DRAWPOINT p = q[j];
      // Segment divides by the length of its segment, so equal neighbours must not reach it.
      if (Same(p, s)) continue;
      Segment(s, p, j == lastDistinct);
      lastS_ = s;
      s = p;
    }
    // The end mark still open at the part's end.
    const DashElement& e = Element(cur_);
    // A mark is drawn once its end is reached, and rounding can leave the last one just short of
    // the part's end. Only the element planned as the end is completed this way.
    if (cur_ == fit_.end && IsMark(e.kind) && !Same(start_, s)) {
      if (e.kind == DashKind::Vector) {
        const double dist = Length(start_, s);
        // When the pattern is marks alone, a remnant must exceed nine tenths of the mark's length:
        // for a mark of 10, a rest of 9.5 is drawn and one of 8 is not.
        if (fit_.K >= 1.0 || dist > 0.9 * fit_.d[cur_]) Mark(e, start_, s, s, false, 0, 0);
      } else {
        Mark(e, start_, s, s, false, 0, 0);
      }
    }
  }

 private:
  const DashElement& Element(int i) const { return seq_.e[i]; }
  int Next(int i) const { return i + 1 < fit_.used ? i + 1 : 0; }

  static double Length(const DRAWPOINT& a, const DRAWPOINT& b) {
    // The differences are taken in double, where two distant int32 coordinates cannot overflow.
    // Segments along an axis skip the square root and stay exact.
    const double dx = static_cast<double>(b.X) - a.X, dy = static_cast<double>(b.Y) - a.Y;
    if (dx == 0) return std::fabs(dy);
    if (dy == 0) return std::fabs(dx);
    return std::sqrt(dx * dx + dy * dy);
  }

  DRAWPOINT At(const DRAWPOINT& s, double ux, double uy, double t) const {
    // The offset is rounded before it is added to the start, so equal distances from one start
    // give the same point.
    return {Coord(s.X + RoundHalf(ux * t)), Coord(s.Y + RoundHalf(uy * t))};
  }

  // Moves on by whole repetitions while more than two of them lie before
  // `limit` (the sequence comes back to the same element).
  void SkipCycles(double limit) {
    const double gap = limit - u_;
    // With a cycle of 10, u_ at 5 and a limit of 98 the gap is 93, so u_ moves on by 8 cycles to
    // 85. At least one repetition is left for the ordinary steps, and the current element stays
    // the same.
    if (gap > 2 * cycle_) u_ += (std::floor(gap / cycle_) - 1) * cycle_;
  }

  void Segment(const DRAWPOINT& s, const DRAWPOINT& p, bool last) {
    const double lambda = Length(s, p);
    const double dx = static_cast<double>(p.X) - s.X, dy = static_cast<double>(p.Y) - s.Y;
    // Along an axis the direction is exactly 1, 0 or -1, which keeps horizontal and vertical bands
    // straight.
    const double ux = dx == 0 ? 0 : (dy == 0 ? (dx > 0 ? 1 : -1) : dx / lambda);
    const double uy = dy == 0 ? 0 : (dx == 0 ? (dy > 0 ? 1 : -1) : dy / lambda);
    // The segment's end mirrored beyond itself: a mark that would start at the very end still gets
    // a direction.
    const DRAWPOINT fallback{Coord(2.0 * p.X - s.X), Coord(2.0 * p.Y - s.Y)};
    // A mark already under way takes the full walk even when the segment is hidden, since its
    // start may lie on an earlier, visible segment.
    if ((frame_.Code(s) & frame_.Code(p)) && !IsMark(Element(cur_).kind)) {
      // Not drawn: the sequence only moves on.
      SkipCycles(lambda);
      while (lambda > u_) {
        cur_ = Next(cur_);
        u_ += fit_.d[cur_];
      }
      // A mark that runs on past the vertex needs its true start, whereas a line may resume at the
      // vertex because the stretch before it is hidden.
      if (IsMark(Element(cur_).kind)) start_ = At(s, ux, uy, u_ - fit_.d[cur_]);
      else start_ = p;
      startHere_ = false;
      bandOpen_ = false;
      // The distance is now measured from the next segment's start. Leaving this out would shift
      // the pattern at each vertex.
      u_ -= lambda;
      return;
    }
    double tIn, tOut;
    frame_.Span(s, ux, uy, lambda, &tIn, &tOut);
    // Two pixels of slack allow for rounding at the frame's edge. A miss turns into the range
    // lambda - 1 to 1, so just an element that spans nearly the whole segment still counts as
    // visible.
    tIn -= 2, tOut += 2;
    // An element that ends exactly on the vertex does not end here; it is carried over with a
    // distance of 0.
    while (lambda > u_) {
      const int next = Next(cur_);
      // At the part's end a next element that would fit by less than half is not begun, and the
      // current one runs on to the end. With u_ 95, a next length of 12 and lambda 100, 95 + 6 is
      // past 100 and the walk stops there.
      if (last && cur_ != fit_.end && u_ + fit_.d[next] / 2 > lambda) break;
      // Negative when the element began on an earlier segment.
      const double from = u_ - fit_.d[cur_];
      const bool visible = u_ >= tIn && from <= tOut;
      const DRAWPOINT e = At(s, ux, uy, u_);
      if (visible) Draw(Element(cur_), s, p, e, ux, uy, fallback);
      // The state moves on for hidden elements too, so the pattern does not depend on what is
      // visible.
      start_ = e;
      startHere_ = true;
      // The element ended within the segment, so the next one has no band to join.
      bandOpen_ = false;
      cur_ = next;
      u_ += fit_.d[cur_];
      if (!visible) {
        // Before the frame whole repetitions are passed over up to it,
        // beyond it up to the segment's last repetitions.
        if (u_ < tIn) SkipCycles(tIn);
        else if (u_ - fit_.d[cur_] > tOut) SkipCycles(lambda);
        // The skip moved u_ without moving the start point, which has to be worked out again for
        // elements that draw from it.
        if (IsMark(Element(cur_).kind) || Element(cur_).kind == DashKind::Line)
          start_ = At(s, ux, uy, u_ - fit_.d[cur_]);
      }
    }
    const DashElement& c = Element(cur_);
    // A line is cut at the vertex: this part is drawn now and the rest starts at the vertex. A
    // mark is not cut, so its start stays where it is.
    if (c.kind == DashKind::Line) {
      const double from = u_ - fit_.d[cur_];
      if (from <= tOut && lambda >= tIn) Piece(c, s, p, p, ux, uy);
      else bandOpen_ = false;
      start_ = p;
    }
    // A mark still open will see this and take its direction from the straight line between its
    // ends, not from the segment it ends on.
    startHere_ = false;
    u_ -= lambda;
  }

  // One element from its start to e within the segment s -> p.
  void Draw(const DashElement& el, const DRAWPOINT& s, const DRAWPOINT& p, const DRAWPOINT& e, double ux,
            double uy, const DRAWPOINT& fallback) {
    switch (el.kind) {
      case DashKind::Blank: return;
      case DashKind::Line: Piece(el, s, p, e, ux, uy); return;
      // startHere_ tells the mark whether the segment's own direction may be used.
      default: Mark(el, start_, e, p, startHere_, ux, uy, &fallback); return;
    }
  }

  // A line element's piece from its start to e on the segment s -> p.
  void Piece(const DashElement& el, const DRAWPOINT& s, const DRAWPOINT& p, const DRAWPOINT& e, double ux,
             double uy) {
    // The width was settled when the record was read; below 2 a plain line does and no join is
    // kept.
    if (el.width < 2.0) {
      painter_.Thin(el, start_, e);
      bandOpen_ = false;
      return;
    }
    DRAWPOINT a, b, c, d;
    Corners(start_, e, ux, uy, el.width, painter_.device, &a, &b, &c, &d);
    DRAWPOINT j = a;
    // When the band continues from the segment before, j is one of that band's end corners, picked
    // by the side of the turn, so the polygon also fills the wedge at the vertex. Otherwise j
    // repeats a and adds no area.
    if (bandOpen_ && Same(start_, s)) j = thick::Side(s, prevS_, p) == 6 ? bandD_ : bandC_;
    DRAWPOINT polygon[6] = {a, j, b, c, d, a};
    painter_.Band(el, polygon);
    // A piece that reaches the segment's end may continue past the vertex.
    bandOpen_ = Same(e, p);
    bandC_ = c, bandD_ = d, prevS_ = s;
  }

  // A mark from q towards e (p the segment's end, fallback beyond it).
  void Mark(const DashElement& el, const DRAWPOINT& q, const DRAWPOINT& e, const DRAWPOINT& p, bool here,
            double ux, double uy, const DRAWPOINT* fallback = nullptr) {
    DRAWPOINT toward = e;
    // If the mark shrinks to a point by rounding, the segment's end gives the direction, and
    // failing that the mirrored point beyond it.
    if (Same(toward, q)) toward = Same(p, q) ? (fallback ? *fallback : p) : p;
    if (!here || (ux == 0 && uy == 0)) {
      const double l = Length(q, toward);
      if (l > 0) {
        ux = (static_cast<double>(toward.X) - q.X) / l;
        uy = (static_cast<double>(toward.Y) - q.Y) / l;
      } else {
        // No direction can be found, so the mark points to the right.
        ux = 1, uy = 0;
      }
    }
    if (el.kind == DashKind::TrueType) painter_.TrueType(el, q, toward);
    else painter_.Vector(el, q, ux, uy, Length(q, toward));
  }

  const DashSequence& seq_;
  const DashFitting& fit_;
  const Frame& frame_;
  Painter& painter_;
  double cycle_ = 0;
  // Between segments these fields hold the whole position in the pattern: which element is
  // current, how far off its end is and where it starts.
  int cur_ = 0;
  double u_ = 0;
  DRAWPOINT start_{}, lastS_{};
  bool startHere_ = true;
  bool bandOpen_ = false;
  // End corners and segment start of the last band, valid only while bandOpen_ is set.
  DRAWPOINT bandC_{}, bandD_{}, prevS_{};
};

// Every part of the data walked with the painter.
void WalkParts(const POLYDATAEX* data, const DashSequence& seq, const Frame& frame, Painter& painter) {
  const DRAWPOINT* p = data->Points;
  for (int32_t part = 0; part < data->Count; ++part) {
    const int32_t n = data->PolyCounts[part];
    // The parts lie one after another in a single array, so a negative count leaves no way to find
    // those that follow.
    if (n < 0) return;
    const DRAWPOINT* q = p;
    // Moved on before the tests below, so a skipped part still gives up its points.
    p += n;
    if (n < 2) continue;
    const double length = PolylineLength(q, n);
    if (!(length >= 1.0)) continue;
    // Each part is fitted by itself, so the pattern starts afresh with the first element. Equal
    // end points make it closed.
    const DashFitting fit = FitDashPart(seq, length, Same(q[0], q[n - 1]));
    if (fit.skip || fit.used < 1) continue;
    PartWalk(seq, fit, frame, painter).Run(q, n);
  }
}

// The copy of a TrueType sign in the mix colour, unless its colour is the
// kept one (picture colours compared).
IMGTRUETYPE MixedTrueType(const TPaintMetric* metric, const char* params, const VECTORMIX* mix) {
  // The record may be stored unaligned and must not change, so the colour is set in a copy. A null
  // mix, or a mix colour of -1, gives the copy as stored.
  IMGTRUETYPE sign;
  std::memcpy(&sign, params, sizeof(sign));
  if (mix && mix->Color != -1) {
    const bool kept = mix->KeepColor != -1 &&
                      metric->GetScreenColor(static_cast<uint32_t>(mix->KeepColor)) ==
                          metric->GetScreenColor(sign.Text.Color);
    if (!kept) sign.Text.Color = static_cast<uint32_t>(mix->Color);
  }
  return sign;
}

void PlaceVector(XVisualVector& v, const DRAWPOINT& q, double ux, double uy, double length, float scale) {
  v.First = q;
  // At least one pixel, so that the second point differs from the first for a unit direction along
  // an axis and Length never becomes 0.
  const double l = std::max(length, 1.0);
  v.Second = {Coord(q.X + RoundHalf(ux * l)), Coord(q.Y + RoundHalf(uy * l))};
  v.DirX = TruncInt(RoundHalf(ux * l));
  v.DirY = TruncInt(RoundHalf(uy * l));
  v.Length = l;
  v.Cos = ux;
  v.Sin = uy;
  v.Scale = scale;
  v.ScaleV = scale;
  v.ScaleH = scale;
  v.TurnSign = 1;
}

// Each method offers the piece to the mix first, if there is one, and falls back to the plain
// screen primitive on 0. Text marks get their mixed colour in a copy of the record instead, and
// vector marks take the mix directly.
struct ScreenPainter final : Painter {
  TPaintMetric* metric;
  const POLYDATAEX* data;
  float scale;
  const VECTORMIX* mix;
  ScreenPainter(TPaintMetric* m, const POLYDATAEX* d, float s, const VECTORMIX* x)
      : metric(m), data(d), scale(s), mix(x) {}

  void Thin(const DashElement& e, const DRAWPOINT& q, const DRAWPOINT& p) override {
    DRAWPOINT two[2] = {q, p};
    int32_t count = 2;
    POLYDATAEX local = Local(data, two, &count);
    if (mix && ScreenDrawElementMixed(128, metric, &local, e.params, e.paramBytes, scale, mix)) return;
    MetLine(metric, &local, reinterpret_cast<const IMGLINE*>(e.params), scale);
  }
  void Band(const DashElement& e, DRAWPOINT* polygon) override {
    int32_t count = 6;
    POLYDATAEX local = Local(data, polygon, &count);
    // Scale 1.0, because the polygon's corners already carry the scaled width.
    if (mix && ScreenDrawElementMixed(135, metric, &local, e.params, e.paramBytes, 1.0f, mix)) return;
    MetSquare(metric, &local, reinterpret_cast<const IMGSQUARE*>(e.params), 1.0f);
  }
  void TrueType(const DashElement& e, const DRAWPOINT& q, const DRAWPOINT& p) override {
    DRAWPOINT two[2] = {q, p};
    int32_t count = 2;
    POLYDATAEX local = Local(data, two, &count);
    const IMGTRUETYPE sign = MixedTrueType(metric, e.params, mix);
    MetTrueType(metric, &local, &sign, scale);
  }
  void Vector(const DashElement& e, const DRAWPOINT& q, double ux, double uy, double length) override {
    // The mark goes by its placed direction and length, so no two-point polyline is built; the
    // object's own data is passed on.
    XVisualVector v(metric);
    PlaceVector(v, q, ux, uy, length, scale);
    v.ShowVectorDirect(reinterpret_cast<const IMGVECTOREX*>(e.params), 0, data, mix);
  }
};

// Uses the direct device primitives when the metric's transparency value is above 99, and the pmet
// ones with the sign scale otherwise.
struct DevicePainter final : Painter {
  TPaintMetric* metric;
  const POLYDATAEX* data;
  float scale;
  const VECTORMIX* mix;
  bool opaque;
  bool hasSemantic = false;
  uint32_t semantic = 0;
  DevicePainter(TPaintMetric* m, const POLYDATAEX* d, float s, const VECTORMIX* x)
      : metric(m), data(d), scale(s), mix(x), opaque(m->GetTransparent() > 99) {
    device = true;
    // Looked up once for all pieces of the call; a semantic colour found here takes the place of
    // the line elements' stored colour.
    hasSemantic = data->Semantic && SemanticColour(data, 31002, &semantic);
  }
  uint32_t OwnColour(const DashElement& e) const {
    const uint32_t colour = static_cast<uint32_t>(Int(e.params));
    return hasSemantic ? semantic : colour;
  }
  uint32_t DeviceColour(const DashElement& e) const {
    // The semantic colour is used as found, while a stored one is first turned into a print
    // colour.
    return hasSemantic ? semantic : metric->GetPrintColor(static_cast<uint32_t>(Int(e.params)));
  }

  void Thin(const DashElement& e, const DRAWPOINT& q, const DRAWPOINT& p) override {
    DRAWPOINT two[2] = {q, p};
    int32_t count = 2;
    POLYDATAEX local = Local(data, two, &count);
    if (mix && pmetDrawElementMixed(128, metric, &local, e.params, e.paramBytes, opaque ? 1.0f : scale, mix))
      return;
    if (opaque) {
      // The width is 1 because the walker sends only lines narrower than 2 this way.
      const IMGLINE line{DeviceColour(e), 1};
      DeviceLinePlotter(metric, &local, &line);
    } else {
      const IMGLINE line{OwnColour(e), 1};
      pmetLine(metric, &local, &line, scale);
    }
  }
  void Band(const DashElement& e, DRAWPOINT* polygon) override {
    int32_t count = 6;
    POLYDATAEX local = Local(data, polygon, &count);
    if (mix && pmetDrawElementMixed(135, metric, &local, e.params, e.paramBytes, opaque ? 1.0f : scale, mix))
      return;
    // The direct primitive takes a colour ready for the device, so it is converted here.
    if (opaque) {
      const IMGSQUARE square{DeviceColour(e)};
      DeviceSquare(metric, &local, &square, 100, 0);
    } else {
      pmetSquare(metric, &local, reinterpret_cast<const IMGSQUARE*>(e.params), scale);
    }
  }
  void TrueType(const DashElement& e, const DRAWPOINT& q, const DRAWPOINT& p) override {
    DRAWPOINT two[2] = {q, p};
    int32_t count = 2;
    POLYDATAEX local = Local(data, two, &count);
    const IMGTRUETYPE sign = MixedTrueType(metric, e.params, mix);
    pmetTrueType(metric, &local, &sign, scale);
  }
  void Vector(const DashElement& e, const DRAWPOINT& q, double ux, double uy, double length) override {
    XVisualVector v(metric);
    PlaceVector(v, q, ux, uy, length, scale);
    v.pmetShowVectorDirect(reinterpret_cast<const IMGVECTOREX*>(e.params), 0, data, mix);
  }
};

// A null array or an empty count ends the call with 0 before anything is read.
bool Usable(const POLYDATAEX* data) { return data && data->Points && data->PolyCounts && data->Count > 0; }

// Scales below 0.2 are raised to it and a NaN becomes 0.2 as well, so later products stay finite
// for an ordinary scale.
float SignScale(float scale) { return scale < 0.2f || !(scale == scale) ? 0.2f : scale; }

}  // namespace

bool DashRecordFits(const char* parameters, size_t length) {
  if (!parameters || length < sizeof(IMGDASH)) return false;
  const int32_t own = Int(parameters);
  // The sign is tested before the cast, as a negative length would turn into a huge size.
  return own >= 0 && static_cast<size_t>(own) <= length;
}

bool ReadDashSequence(TPaintMetric* metric, const IMGDASH* record, float scale, bool device, DashSequence* out) {
  if (!metric || !record || !out) return false;
  const char* r = reinterpret_cast<const char*>(record);
  const int32_t length = Int(r);
  const int32_t count = Int(r + 4);
  // The record's own length is the bound for everything below, so the caller must have compared it
  // with the real size, as DashRecordFits does.
  if (length < kDashMinimumRecord || count < 0) return false;
  scale = SignScale(scale);
  DashSequence& q = *out;
  q = DashSequence{};
  q.scale = scale;
  const double pixels = HorPixelInMeter / 1000000.0;
  auto toPixels = [&](int32_t micrometres) -> double {
    // The scaled value is held in the int32 range before it goes to the metric.
    if (device) return metric->Metric2Device(TruncInt(static_cast<double>(micrometres) * scale));
    return std::trunc(static_cast<double>(static_cast<float>(micrometres) * scale) * pixels);
  };
  // Elements within the record: a 12-byte head and the parameters their
  // function reads, or the list ends there.
  int32_t at = static_cast<int32_t>(sizeof(IMGDASH));
  const int wanted = std::min(count, kDashElements);
  while (q.count < wanted && at <= length - static_cast<int32_t>(sizeof(IMGDASHELEMENT))) {
    const int32_t own = Int(r + at);
    // Comparing with the room left, rather than adding `own` to `at`, cannot overflow. A length
    // shorter than the head would also keep the loop from moving on properly.
    if (own < static_cast<int32_t>(sizeof(IMGDASHELEMENT)) || own > length - at) break;
    DashElement& e = q.e[q.count];
    e.function = Int(r + at + 4);
    e.kind = KindOf(e.function);
    // Points into the record, which must therefore outlive the sequence.
    e.params = r + at + sizeof(IMGDASHELEMENT);
    e.paramBytes = static_cast<size_t>(own) - sizeof(IMGDASHELEMENT);
    if (!ParamsFit(e.kind, e.params, e.paramBytes)) break;
    const int32_t step = Int(r + at + 8);
    // A positive length gives at least one pixel, however small the scale is.
    if (step > 0) e.s = std::clamp(std::max(toPixels(step), 1.0), 1.0, kMaxPixels);
    else e.s = 0;  // a length of 0 or less covers nothing (a negative one would walk backwards)
    if (e.kind == DashKind::Line) {
      const uint32_t thick = static_cast<uint32_t>(Int(e.params + 4));
      if (device) {
        e.width = std::clamp<double>(metric->Metric2Device(TruncInt(static_cast<double>(thick) * scale)), 0,
                                     kMaxPixels);
      } else if (scale < 1.0f) {
        e.width = 1;
      } else {
        const int64_t t = static_cast<int64_t>(std::min(static_cast<double>(thick) * scale, kMaxPixels * 250));
        // Thickness 1000 at scale 1 gives 4 and, less one, 3 pixels; 500 gives 1, and anything
        // under 250 gives 0. Both small results are drawn as thin lines.
        int64_t w = t / 250;
        if (t >= 250) --w;
        e.width = static_cast<double>(w);
      }
    }
    ++q.count;
    at += own;
  }
  if (q.count == 0) return false;
  const int32_t last = Int(r + 8);
  q.lastNegative = last < 0;
  // An index outside the elements read counts as 0. A negative one is also remembered, because it
  // switches off the fitting of short parts.
  q.last = last >= 0 && last < q.count ? last : 0;
  for (int i = 0; i < q.count; ++i) {
    // C adds up lines and gaps, which may stretch, and V the marks. Cl and Vl do the same up to
    // and including the last element.
    const bool mark = IsMark(q.e[i].kind);
    (mark ? q.V : q.C) += q.e[i].s;
    if (i <= q.last) (mark ? q.Vl : q.Cl) += q.e[i].s;
  }
  // If the elements up to the last one have no length, the whole sequence serves as the closing
  // stretch.
  if (q.Cl + q.Vl <= 0) q.Cl = q.C, q.Vl = q.V;
  if (q.C + q.V <= 0) return false;
  double margin = static_cast<double>(Int(r + 12)) * scale;
  margin = device ? metric->Metric2Device(TruncInt(margin)) : margin * pixels;
  // A negative margin becomes 0, so the frame is never smaller than the picture.
  q.margin = std::clamp(margin, 0.0, kMaxMargin);
  return true;
}

DashFitting FitDashPart(const DashSequence& q, double length, bool closed) {
  DashFitting f;
  const double T = q.C + q.V;
  const int count = q.count;
  if (count < 1 || T <= 0 || !(length >= 1.0)) {
    f.skip = true;
    return f;
  }
  auto roundN = [](double v) {
    const double r = RoundHalf(v);
    // Held well within the int64 range before the cast, which a huge ratio would otherwise leave.
    return static_cast<int64_t>(std::clamp(r, -9.0e15, 9.0e15));
  };
  int64_t n;
  if (closed) {
    // A closed part holds whole repetitions only, so that the pattern meets its own start.
    n = std::max<int64_t>(1, roundN(length / T));
    f.K = static_cast<double>(n) * q.C;
    f.M = static_cast<double>(n) * q.V;
    f.end = count - 1;
  } else {
    // An open part holds n - 1 repetitions and then the elements up to `last`. For a dash of 20, a
    // gap of 10, last 0 and length 100 this is 80 / 30 + 1 = 3.67, so n is 4 and K is 110.
    n = std::max<int64_t>(1, roundN((length - (q.Cl + q.Vl)) / T + 1));
    f.K = static_cast<double>(n - 1) * q.C + q.Cl;
    f.M = static_cast<double>(n - 1) * q.V + q.Vl;
    f.end = q.last;
  }
  f.n = n;
  auto mark = [&](int i) { return IsMark(q.e[i].kind); };
  if (n > 1) {
    f.used = count;
    if (f.K < 1.0) {
      if (f.M < 1.0) {
        f.skip = true;
        return f;
      }
      // With marks alone there is nothing else to adjust, so the marks themselves stretch or
      // shrink.
      for (int i = 0; i < count; ++i) f.d[i] = std::max(1.0, q.e[i].s * length / f.M);
    } else {
      for (int i = 0; i < count; ++i)
        f.d[i] = mark(i) ? q.e[i].s : std::max(1.0, q.e[i].s * (length - f.M) / f.K);
    }
    return f;
  }
  if (q.lastNegative) {
    f.used = count;
    // A negative last index leaves the stored lengths as they are.
    for (int i = 0; i < count; ++i) f.d[i] = q.e[i].s;
    return f;
  }
  if (count == 1) {
    f.used = 1;
    f.end = 0;
    // One more than the part, so the element cannot end before the part does.
    f.d[0] = length + 1;
    return f;
  }
  const double ratio = length / T;
  int used;
  // A short part uses just the first 2, 4 or 6 elements, and never more than there are.
  if (count < 4 || ratio < 0.5) used = 2;
  else if (count < 6 || ratio < 1.0) used = 4;
  else used = 6;
  f.used = used;
  double E = 0;
  for (int i = 0; i < used; ++i) E += q.e[i].s;
  // An open part ends on its first element again, a closed one holds the chosen elements twice. A
  // dash of 20 and a gap of 10 on an open length of 30 have the reference 50, giving 12, 6 and 12.
  const double reference = closed ? 2 * E : E + q.e[0].s;
  f.end = closed ? used - 1 : 0;
  if (reference <= 0) {
    // The chosen elements have no length at all, so the part is shared out evenly: by 3, 5 or 7
    // when open, by 4, 8 or 12 when closed.
    const double qd = closed ? (used == 2 ? 4 : used == 4 ? 8 : 12) : (used == 2 ? 3 : used == 4 ? 5 : 7);
    for (int i = 0; i < used; ++i) f.d[i] = length / qd;
  } else {
    for (int i = 0; i < used; ++i) f.d[i] = mark(i) ? q.e[i].s : std::max(1.0, q.e[i].s * length / reference);
  }
  return f;
}

int DashLineMixed(TPaintMetric* metric, const POLYDATAEX* data, const IMGDASH* record, float scale,
                  const VECTORMIX* mix) {
  if (!metric || !Usable(data) || !record) return 0;
  DashSequence seq;
  if (!ReadDashSequence(metric, record, scale, false, &seq)) return 0;
  const int32_t* size = metric->GetDrawSize();
  const double m = seq.margin;
  // The margin is rounded outwards, so no part of it is lost.
  const Frame frame{-std::floor(m), -std::floor(m), std::ceil(size[0] + m), std::ceil(size[1] + m)};
  ScreenPainter painter(metric, data, seq.scale, mix);
  WalkParts(data, seq, frame, painter);
  // 1 means that the record was usable, even if every part was too short to draw.
  return 1;
}

int DashLine(TPaintMetric* metric, const POLYDATAEX* data, const IMGDASH* record, float scale) {
  return DashLineMixed(metric, data, record, scale, nullptr);
}

int pmetDashLineMixed(TPaintMetric* metric, const POLYDATAEX* data, const IMGDASH* record, float scale,
                      const VECTORMIX* mix) {
  if (!metric || !Usable(data) || !record) return 0;
  DashSequence seq;
  if (!ReadDashSequence(metric, record, scale, true, &seq)) return 0;
  // The page of the device (the draw size when the device gives none).
  HDC dc = metric->GetCurrentDC();
  double w = dc ? GetDeviceCaps(dc, kHorzRes) : 0, h = dc ? GetDeviceCaps(dc, kVertRes) : 0;
  if (w <= 0) w = metric->GetDrawSize()[0];
  if (h <= 0) h = metric->GetDrawSize()[1];
  const double m = seq.margin;
  Frame frame{-std::floor(m), -std::floor(m), std::ceil(w + m), std::ceil(h + m)};
  // Without any page size the frame is made practically endless, so nothing is clipped away by
  // mistake.
  if (w <= 0 || h <= 0) frame = {-1e18, -1e18, 1e18, 1e18};
  DevicePainter painter(metric, data, seq.scale, mix);
  WalkParts(data, seq, frame, painter);
  return 1;
}

int pmetDashLine(TPaintMetric* metric, const POLYDATAEX* data, const IMGDASH* record, float scale) {
  return pmetDashLineMixed(metric, data, record, scale, nullptr);
}

}  // namespace kst
