/*
 * Draws dotted and dashed lines on devices, with the pattern stretched or shrunk to fit each part
 * of the line. The sign entries turn a record's lengths into device pixels and settle its colour,
 * then hand over to a device drawer. The drawer picks a sink, and FitWalk walks the fitted pattern
 * along the points, telling the sink where dashes begin, bend and end. The sinks draw through
 * DeviceLinePlotter, DeviceSquare or DeviceLinePS. Lines that are thick for their dash length
 * bypass the walk on the pen route and use the pen's own dash style. Translucent signs are blended
 * over white first and then drawn with the mask pen.
 */
#include "render/kst_dot_device.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kstmap/measure.h"
#include "platform/kst_gdi.h"
#include "platform/kst_raster.h"
#include "render/kst_clip_span.h"
#include "render/kst_device_draw.h"
#include "render/kst_dot_signs.h"
#include "render/kst_glass.h"
#include "render/kst_paint_metric.h"
#include "render/kst_paint_seams.h"
#include "render/kst_shift_line.h"

namespace kst {

namespace {

constexpr uint32_t kNone = 0xFFFFFFFFu;
constexpr int kMaxDashPoints = 128;

// Halves go away from zero, so -2.5 gives -3, and the limit keeps the cast within int32_t.
int32_t Round(double v) { return static_cast<int32_t>(std::clamp(v + (v >= 0 ? 0.5 : -0.5), -2.0e9, 2.0e9)); }
// int(int(value x s) x f + 0.5), the products limited first.
int32_t DeviceLength(uint32_t value, float s, double f) {
  // The first product is cut to a whole number before the factor applies: 5 x 1.5 at factor 1
  // gives 7, where a single rounding at the end would give 8.
  const double p = std::trunc(std::clamp(static_cast<double>(static_cast<float>(value) * s), 0.0, 4294967295.0));
  return static_cast<int32_t>(std::clamp(p * f + 0.5, -2.0e9, 2.0e9));
}

uint32_t DotColour(const POLYDATAEX* data, uint32_t colour) {
  uint32_t v = 0;
  // A colour stored in the semantic data under 31002 takes precedence over the sign's own, unless
  // the object is flagged as having a fixed colour.
  if (data && data->Semantic && !(data->Flags & POLYDATA_FIXEDCOLOR) && SemanticColour(data, 31002, &v)) return v;
  return colour;
}

// A device colour laid over white by a glass record.
uint32_t OverWhite(uint32_t colour, int32_t bright, int32_t contrast, int32_t transparency) {
  uint32_t pixel = 0xFFFFFF;
  IMGPOLYGONGLASS glass{colour, bright, contrast, transparency};
  PrepareColor(&pixel, &glass, 0);
  return pixel & 0xFFFFFFu;
}

struct ClipFrame {
  double left, top, right, bottom;
  // Both ends beyond the same side.
  bool Outside(const DRAWPOINT& a, const DRAWPOINT& b) const {
    // Right and bottom are exclusive, so a point at x = right counts as outside. A segment that
    // passes a corner without touching the frame is not caught here; Span finds that.
    return (a.X < left && b.X < left) || (a.X >= right && b.X >= right) || (a.Y < top && b.Y < top) ||
           (a.Y >= bottom && b.Y >= bottom);
  }
  // The distances along a + t (ux, uy), 0 <= t <= length, between which the
  // segment lies within the frame grown by `grow`; false when it misses it.
  bool Span(const DRAWPOINT& a, double ux, double uy, double length, double grow, double* tIn,
            double* tOut) const {
    double t0 = 0, t1 = length;
    const bool inside = ClipSpan(a.X, a.Y, ux, uy, left - grow, top - grow, right + grow, bottom + grow, t0, t1);
    *tIn = t0, *tOut = t1;
    return inside;
  }
};
// The picture (the draw size), else the device's page at its viewport
// origin, grown by the pen.
ClipFrame PictureFrame(TPaintMetric* m, double grow, double growFar) {
  // Device coordinates count from the viewport origin, so a page 2000 wide with its origin at 100
  // spans -100 to 1900 before growing. Without a draw size or page size the frame is practically
  // endless and nothing is cut.
  const int32_t* size = m->GetDrawSize();
  if (size[0] > 0 && size[1] > 0) return {-grow, -grow, size[0] + growFar, size[1] + growFar};
  HDC dc = m->GetCurrentDC();
  const int w = dc ? GetDeviceCaps(dc, kHorzRes) : 0, h = dc ? GetDeviceCaps(dc, kVertRes) : 0;
  if (w <= 0 || h <= 0) return {-1e18, -1e18, 1e18, 1e18};
  POINT origin{0, 0};
  GetViewportOrgEx(dc, &origin);
  return {-origin.x - grow, -origin.y - grow, w - origin.x + growFar, h - origin.y + growFar};
}

double SegmentLength(const DRAWPOINT& a, const DRAWPOINT& b) {
  // Subtracting as doubles avoids the int32_t overflow that two far-apart coordinates could cause.
  const double dx = static_cast<double>(b.X) - a.X, dy = static_cast<double>(b.Y) - a.Y;
  if (dx == 0) return std::fabs(dy);
  if (dy == 0) return std::fabs(dx);
  return std::sqrt(dx * dx + dy * dy);
}

// What a drawer does with the dashes of a part, in walk order.
struct DashSink {
  // Order of calls from FitWalk: Part once for a part that gets a pattern, then Enter for each
  // segment within reach, before any dash on it. Begin opens a dash, Vertex carries it over a
  // segment end, and End, Break or PartEnd closes it. Finish comes last.
  virtual ~DashSink() = default;
  virtual void Part(const DRAWPOINT*, int32_t) {}
  // A drawn segment begins.
  virtual void Enter(const DRAWPOINT&, const DRAWPOINT&) {}
  // A dash starts at c in segment (s, e).
  virtual void Begin(DRAWPOINT c, const DRAWPOINT& s, const DRAWPOINT& e) = 0;
  // The dash goes on through the segment end e.
  virtual void Vertex(DRAWPOINT e) = 0;
  virtual void End(DRAWPOINT c) = 0;
  // A segment that is not drawn ends the pending dash.
  virtual void Break() {}
  // A part ends inside a dash; `continues` when the next part starts at
  // its last point.
  virtual void PartEnd(const DRAWPOINT* last, bool continues) = 0;
  // The walk is over.
  virtual void Finish() {}
};

using Position = DRAWPOINT (*)(const DRAWPOINT& s, double ux, double uy, double d);
DRAWPOINT PlainPosition(const DRAWPOINT& s, double ux, double uy, double d) {
  return {Round(s.X + ux * d), Round(s.Y + uy * d)};
}
DRAWPOINT BandPosition(const DRAWPOINT& s, double ux, double uy, double d) {
  // The extra 0.49 makes nearly any fraction of a row go to the next one: y = 10.2 becomes 10.69
  // and rounds to 11, while PlainPosition gives 10.
  return {Round(s.X + ux * d), Round(s.Y + uy * d + 0.49)};
}

// The fitted pattern walked along every part.
void FitWalk(const POLYDATAEX* data, double dash, double gap, bool halfGapFirst, const ClipFrame& clip,
             Position position, DashSink& sink) {
  if (!data || !data->Points || !data->PolyCounts || dash + gap < 1) return;
  struct Finished {
    // Finish runs from a destructor so that the return on a negative count also lets the sink draw
    // what it still holds.
    DashSink& sink;
    ~Finished() { sink.Finish(); }
  } finished{sink};
  const DRAWPOINT* p = data->Points;
  for (int32_t part = 0; part < data->Count; ++part) {
    const int32_t n = data->PolyCounts[part];
    if (n < 0) return;
    const DRAWPOINT* pts = p;
    // Advanced before any part is skipped, so the next part starts at its own points; from here on
    // p is the first point of the next part.
    p += n;
    if (n < 2) continue;
    double length = 0;
    for (int32_t i = 0; i + 1 < n; ++i) length += SegmentLength(pts[i], pts[i + 1]);
    if (length < 1.0) continue;
    const bool closed = pts[0].X == pts[n - 1].X && pts[0].Y == pts[n - 1].Y;
    double fd, fg;
    if (!FitDashPattern(length, closed, dash, gap, &fd, &fg)) continue;
    const bool one = fg == 0;
    // State of the pattern: in a dash or a gap, and what is left of it.
    bool inDash = !(halfGapFirst && !one);
    // Starting with half an element makes the pattern symmetrical and lets a closed line meet
    // itself in the middle of one. For length 100, dash 6 and gap 4 the dashes are 0-3, 7-13 and
    // so on to 97-100; starting with half a gap they are 2-8 to 92-98. A single dash gets a length
    // no segment can use up.
    double left = one ? 1e300 : (inDash ? fd / 2 : fg / 2);
    const double period = fd + fg;
    bool open = false;
    sink.Part(pts, n);
    for (int32_t i = 0; i + 1 < n; ++i) {
      const DRAWPOINT& s = pts[i];
      const DRAWPOINT& e = pts[i + 1];
      const double d = SegmentLength(s, e);
      // Repeated points have no direction, and dividing by their zero length would spoil ux and
      // uy.
      if (d <= 0) continue;
      if (clip.Outside(s, e)) {
        if (open) sink.Break(), open = false;
        // The pattern advances without drawing.
        double run = d;
        // Whole periods leave the state unchanged, so fmod drops them. With dash 6, gap 4 and 3
        // left of a dash, a segment of 1008 leaves 1005, then 5; the gap takes 4, and the next
        // dash has 5 left.
        if (run >= left && !one) {
          run -= left;
          inDash = !inDash;
          left = inDash ? fd : fg;
          run = std::fmod(run, period);
          while (run >= left) run -= left, inDash = !inDash, left = inDash ? fd : fg;
        }
        left -= run;
        continue;
      }
      const double ux = (static_cast<double>(e.X) - s.X) / d, uy = (static_cast<double>(e.Y) - s.Y) / d;
      // Only the run within reach of the frame is walked element by element
      // (two pixels more for the rounding of dash ends): the element ends on
      // the segment lie at closed-form distances, so those before and after
      // it are passed over in one step and the visible dashes fall exactly
      // where the whole walk puts them.
      double lo = 0, hi = d;
      // When the segment misses the frame, this makes the search below pass over every element
      // that ends before d, so only the state at the segment end is worked out.
      if (!clip.Span(s, ux, uy, d, 2.0, &lo, &hi)) lo = d + 1, hi = d;
      sink.Enter(s, e);
      const bool dash0 = inDash;
      const double next0 = inDash ? fg : fd;  // the element after the current one
      // Distance of the end of element j (0: the current one) from s.
      auto end = [&](int64_t j) { return left + static_cast<double>(j / 2) * period + (j & 1 ? next0 : 0.0); };
      // The first element that ends at or past `t` (none with one dash).
      auto firstEndingAt = [&](double t, bool strictly) {
        if (one || left >= t) return int64_t{0};
        // Starts from an even element near t, and the two loops correct it by single steps. With 3
        // left of a dash, dash 6, gap 4 and t = 48, j starts at 8 (end 43), passes 9 (end 47) and
        // stops at 10 (end 53).
        int64_t j = 2 * static_cast<int64_t>(std::floor((t - left) / period));
        auto before = [&](int64_t k) { return strictly ? end(k) <= t : end(k) < t; };
        while (j > 0 && !before(j - 1)) --j;
        while (before(j)) ++j;
        return j;
      };
      int64_t j = firstEndingAt(std::min(lo, d), false);
      if (j > 0) {
        // The elements that end before the frame: an open dash still ends
        // where it ends, the element in reach begins where it begins.
        if (open) sink.End(position(s, ux, uy, end(0))), open = false;
        // Dashes and gaps alternate, so an odd number of elements passed flips the state found at
        // s.
        inDash = dash0 != ((j & 1) != 0);
        if (inDash && end(j - 1) <= d) sink.Begin(position(s, ux, uy, end(j - 1)), s, e), open = true;
      } else if (inDash && !open) {
        sink.Begin(position(s, ux, uy, 0), s, e), open = true;
      }
      while (!one && end(j) <= d) {
        const double at = end(j);
        if (at > hi) {
          // Past the frame: the dash in reach ends, the rest only moves on.
          if (open) sink.End(position(s, ux, uy, at)), open = false;
          // The strict search finds the element that runs on past d, so something is left of it
          // for the next segment. If it is a dash it stays unopened, and the next segment within
          // reach begins it at its start.
          j = firstEndingAt(d, true);
          inDash = dash0 != ((j & 1) != 0);
          break;
        }
        const DRAWPOINT c = position(s, ux, uy, at);
        if (inDash) {
          sink.End(c);
          open = false;
          inDash = false;
        } else {
          inDash = true;
          sink.Begin(c, s, e);
          open = true;
        }
        ++j;
      }
      // What remains of the current element is carried over the vertex, so the pattern runs on
      // round corners.
      left = one ? left : end(j) - d;
      if (open) sink.Vertex(position(s, ux, uy, d));
    }
    if (open) {
      const DRAWPOINT& last = pts[n - 1];
      // The count of the next part is tested before p[0] is read, because p may already stand
      // behind the last point.
      const bool continues = part + 1 < data->Count && data->PolyCounts[part + 1] > 0 && p[0].X == last.X &&
                             p[0].Y == last.Y;
      sink.PartEnd(&last, continues);
    }
  }
}

// One-pixel dashes: each piece a two-point line.
struct OneSink : DashSink {
  TPaintMetric* m;
  IMGLINE line;
  DRAWPOINT start{};
  OneSink(TPaintMetric* metric, uint32_t colour) : m(metric), line{colour, 1} {}
  void Piece(DRAWPOINT a, DRAWPOINT b) {
    DRAWPOINT pts[2] = {{a.X, a.Y}, {b.X, b.Y}};
    int32_t count = 2;
    POLYDATAEX d{};
    d.Points = pts;
    d.PolyCounts = &count;
    d.Count = 1;
    DeviceLinePlotter(m, &d, &line);
  }
  void Begin(DRAWPOINT c, const DRAWPOINT&, const DRAWPOINT&) override { start = c; }
  // Draws up to the vertex and starts again there, so a dash that turns a corner becomes one
  // straight piece per segment.
  void Vertex(DRAWPOINT e) override {
    Piece(start, e);
    start = e;
  }
  void End(DRAWPOINT c) override { Piece(start, c); }
  // Vertex has already drawn up to the last point, so nothing is pending here.
  void PartEnd(const DRAWPOINT*, bool) override {}
};

// Band corners of a direction: Q - a and Q + b.
struct Corners {
  double ax, ay, bx, by;
};
// Splits the band width into whole pixels on both sides of the line, along the normal (uy, -ux).
// For a level line of width 5, h is -2.5 and the offsets are 3 above and 2 below. Drawn the other
// way h is 2.5 and the swap in the lambda gives the same 3 above and 2 below, so the band covers
// the same rows in both directions.
Corners BandCorners(double ux, double uy, double hw) {
  auto one = [](double h, double* a, double* b) {
    const double r1 = Round(h);
    const double r2 = h > 0 ? Round(2 * h - r1 - 0.49) : Round(2 * h - r1 + 0.49);
    if (r1 > 0) *a = r1, *b = r2;
    else *a = r2, *b = r1;
  };
  Corners c{};
  one(uy * hw, &c.ax, &c.bx);
  one(-ux * hw, &c.ay, &c.by);
  return c;
}

// Thick dashes: each piece a filled band polygon, joined across vertices.
struct ThickSink : DashSink {
  TPaintMetric* m;
  IMGSQUARE square;
  double hw;
  bool plainJoins;  // Thick > Dash: every piece starts flat
  Corners k{};
  DRAWPOINT start{};
  DRAWPOINT prevC{}, prevD{};
  DRAWPOINT segStart{}, prevSegStart{}, segEnd{};
  bool haveClosingJoin = false;
  DRAWPOINT closingJoin{};
  const DRAWPOINT* partFirst = nullptr;
  ThickSink(TPaintMetric* metric, uint32_t colour, double width, bool flat)
      : m(metric), square{colour}, hw(width / 2), plainJoins(flat) {}

  void Part(const DRAWPOINT* pts, int32_t n) override {
    haveClosingJoin = false;
    partFirst = pts;
    const bool closed = pts[0].X == pts[n - 1].X && pts[0].Y == pts[n - 1].Y;
    // An open part has no segment before its first point, and flat pieces take no join.
    if (!closed || plainJoins) return;
    // The join before the first piece comes from the closing segment.
    int32_t j = n - 2;
    while (j >= 0 && pts[j].X == pts[0].X && pts[j].Y == pts[0].Y) --j;
    // Points equal to the first are passed over at both ends, as they would give a zero length and
    // no direction. If all points coincide there is no join.
    int32_t second = 1;
    while (second < n && pts[second].X == pts[0].X && pts[second].Y == pts[0].Y) ++second;
    if (j < 0 || second >= n) return;
    const double d = SegmentLength(pts[0], pts[j]);
    // The direction points from the first point back to the one before it, so the b and a corners
    // are swapped compared with the closing segment's own walk.
    const Corners c = BandCorners((double(pts[j].X) - pts[0].X) / d, (double(pts[j].Y) - pts[0].Y) / d, hw);
    DOUBLEPOINT f{double(pts[0].X), double(pts[0].Y)}, l{double(pts[j].X), double(pts[j].Y)},
        s{double(pts[second].X), double(pts[second].Y)};
    if (tmsPointSideNearLine(&f, &l, &s) == 6) closingJoin = {Round(f.X + c.bx), Round(f.Y + c.by)};
    else closingJoin = {Round(f.X - c.ax), Round(f.Y - c.ay)};
    haveClosingJoin = true;
  }
  // Must come before any piece of the segment: Piece reads k for the band and the segment points
  // for the join. The previous start is kept to tell which way the line turns at the vertex.
  void Enter(const DRAWPOINT& s, const DRAWPOINT& e) override {
    prevSegStart = segStart;
    segStart = s, segEnd = e;
    const double d = SegmentLength(s, e);
    k = BandCorners((double(e.X) - s.X) / d, (double(e.Y) - s.Y) / d, hw);
  }
  void Piece(DRAWPOINT a0, DRAWPOINT b0, bool continued) {
    DRAWPOINT A{Round(a0.X - k.ax), Round(a0.Y - k.ay)}, B{Round(a0.X + k.bx), Round(a0.Y + k.by)};
    DRAWPOINT C{Round(b0.X + k.bx), Round(b0.Y + k.by)}, D{Round(b0.X - k.ax), Round(b0.Y - k.ay)};
    // J is the extra corner that fills the wedge between two bands at a bend. With J equal to A
    // the polygon is a plain four-cornered band.
    DRAWPOINT J = A;
    if (continued && !plainJoins) {
      DOUBLEPOINT v{double(a0.X), double(a0.Y)}, before{double(prevSegStart.X), double(prevSegStart.Y)},
          after{double(segEnd.X), double(segEnd.Y)};
      // The side on which the next segment lies decides which end corner of the previous piece is
      // on the outside of the bend.
      J = tmsPointSideNearLine(&v, &before, &after) == 6 ? prevD : prevC;
    } else if (!continued && haveClosingJoin && partFirst && a0.X == partFirst->X && a0.Y == partFirst->Y) {
      J = closingJoin;
    }
    DRAWPOINT poly[6] = {{A.X, A.Y}, {J.X, J.Y}, {B.X, B.Y}, {C.X, C.Y}, {D.X, D.Y}, {A.X, A.Y}};
    int32_t count = 6;
    POLYDATAEX d{};
    d.Points = poly;
    d.PolyCounts = &count;
    d.Count = 1;
    DeviceSquare(m, &d, &square, 100, 0);
    // Kept for the next piece, which uses one of them as its join if the dash goes on over the
    // vertex.
    prevC = C, prevD = D;
  }
  bool continued = false;
  void Begin(DRAWPOINT c, const DRAWPOINT&, const DRAWPOINT&) override {
    start = c;
    continued = false;
  }
  void Vertex(DRAWPOINT e) override {
    Piece(start, e, continued);
    start = e;
    continued = true;
  }
  void End(DRAWPOINT c) override { Piece(start, c, continued); }
  // As with one-pixel dashes, the last Vertex call has drawn the piece already.
  void PartEnd(const DRAWPOINT*, bool) override {}
};

// Pen-drawn dashes: polylines of at most 128 points with DeviceLinePS.
struct PenSink : DashSink {
  TPaintMetric* m;
  IMGLINE line;
  double width;
  DRAWPOINT objectFirst{};
  std::vector<DRAWPOINT>& pts;
  PenSink(TPaintMetric* metric, uint32_t colour, uint32_t thick, double w, const DRAWPOINT& first,
          std::vector<DRAWPOINT>& buffer)
      : m(metric), line{colour, thick}, width(w), objectFirst(first), pts(buffer) {}
  void Add(DRAWPOINT c) {
    // The buffer is reserved for this many points, so adding does not reallocate; points beyond
    // the limit are not taken.
    if (pts.size() < kMaxDashPoints) pts.push_back({c.X, c.Y});
  }
  void Draw(int closed) {
    if (pts.size() >= 2) {
      int32_t count = static_cast<int32_t>(pts.size());
      POLYDATAEX d{};
      d.Points = pts.data();
      d.PolyCounts = &count;
      d.Count = 1;
      DeviceLinePS(m, &d, &line, width, 100, closed);
    }
    pts.clear();
  }
  // A dash carried from the previous part goes on when the next dash
  // begins at its end, and is drawn first otherwise.
  void Begin(DRAWPOINT c, const DRAWPOINT&, const DRAWPOINT&) override {
    // A part that starts where the last one ended begins with half a dash at the same point, so
    // the two halves become one polyline without a seam. The coordinates match exactly because
    // both were rounded to the shared vertex.
    if (carried && !pts.empty() && pts.back().X == c.X && pts.back().Y == c.Y) {
      carried = false;
      return;
    }
    if (carried) Draw(0);
    carried = false;
    pts.clear();
    Add(c);
  }
  void Vertex(DRAWPOINT e) override { Add(e); }
  void End(DRAWPOINT c) override {
    Add(c);
    Draw(0);
  }
  void Break() override {
    carried = false;
    Draw(0);
  }
  void PartEnd(const DRAWPOINT* last, bool continues) override {
    if (continues) {
      carried = true;
      return;
    }
    // Compared with the first point of the whole record, not of this part, so a ring made of
    // several connected parts is also drawn as closed.
    Draw(last->X == objectFirst.X && last->Y == objectFirst.Y ? 1 : 0);
  }
  void Finish() override {
    // The part that was to continue the dash may have been skipped, for instance for having fewer
    // than two points, or may have lain outside the frame; the dash is drawn here then.
    if (carried) Draw(0);
    carried = false;
  }
  bool carried = false;
};

// Transparent dots on devices: the mask pen while they are drawn, the copy
// pen afterwards.
struct MaskMode {
  TPaintMetric* m;
  bool on;
  // The mask pen combines pen and surface bit by bit with AND, so white leaves the surface as it
  // is; this is why translucent colours are laid over white first. The destructor sets the copy
  // pen rather than the mode found here, and it also covers early returns.
  MaskMode(TPaintMetric* metric, bool mask) : m(metric), on(mask) {
    if (on) xwSetROPMode(m->GetCurrentDC(), kR2MaskPen);
  }
  ~MaskMode() {
    if (on) xwSetROPMode(m->GetCurrentDC(), kR2CopyPen);
  }
};

}  // namespace

bool FitDashPattern(double length, bool closed, double dash, double gap, double* fd, double* fg) {
  const double period = dash + gap;
  // Written as negated comparisons so that NaN is refused too.
  if (!(period >= 1) || !(length > 0)) return false;
  // The nearest whole number of periods: length 103 with dash 6 and gap 4 gives 10, and each
  // element is stretched by 1.03 to 6.18 and 4.12. A closed line gets at least two periods.
  double n = std::floor(length / period + 0.5);
  n = std::max(n, closed ? 2.0 : 1.0);
  // Too short for the pattern, the line becomes one solid dash: an open length of 4 against a
  // period of 10, or a closed length of 8. A gap of 0 is the mark of this case that FitWalk tests;
  // fitted gaps are at least 1.
  if (length < n * period / 2) {
    *fd = length + 1.0;
    *fg = 0;
    return true;
  }
  const double k = length / (n * period);
  *fd = std::max(1.0, dash * k);
  *fg = std::max(1.0, gap * k);
  return true;
}

void DeviceDotOneImage(TPaintMetric* m, const POLYDATAEX* d, const DOTTHICKPARM* parm) {
  if (!m || !d || !parm || parm->Color == kNone) return;
  OneSink sink(m, parm->Color);
  FitWalk(d, parm->Dash, parm->Blank, false, PictureFrame(m, 0, 0), PlainPosition, sink);
}

void DeviceDotThickImage(TPaintMetric* m, const POLYDATAEX* d, double width, const DOTTHICKPARM* parm) {
  if (!m || !d || !parm || parm->Color == kNone || !(width > 0)) return;
  width = std::min(width, 1.0e6);
  const double hw = width / 2;
  // When the pen is thicker than the dash is long, bands are joined flat and the pattern starts
  // with half a gap.
  const bool flat = parm->Thick > parm->Dash;
  ThickSink sink(m, parm->Color, width, flat);
  // The frame grows by half the band width, so a line just outside the picture still shows the
  // part of its band that reaches in.
  FitWalk(d, parm->Dash, parm->Blank, flat, PictureFrame(m, std::floor(hw), std::ceil(hw)), BandPosition, sink);
}

void DeviceLineDash(TPaintMetric* m, const POLYDATAEX* d, const IMGDOT* dot, double width) {
  if (!m || !dot || dot->Color == kNone) return;
  // Limited one below the maximum because the gap is made one pixel longer in the next statement:
  // a Blank of 3 gives a gap of 4.
  const int32_t blank = static_cast<int32_t>(std::min<uint32_t>(dot->Blank, INT32_MAX - 1));
  DOTTHICKPARM parm{blank < 0 ? 1 : blank + 1, std::max(static_cast<int32_t>(std::min<uint32_t>(dot->Dash, INT32_MAX)), 1),
                    static_cast<int32_t>(std::min<uint32_t>(dot->Thick, INT32_MAX)), dot->Color};
  if (parm.Thick < 2) DeviceDotOneImage(m, d, &parm);
  else DeviceDotThickImage(m, d, width, &parm);
}

void DeviceNewDashPS(TPaintMetric* m, const POLYDATAEX* d, const IMGDOT* dot, double width) {
  if (!m || !d || !dot || !d->Points || !d->PolyCounts || d->Count < 1) return;
  // The pen's own dash style takes over once the thickness reaches two thirds of the dash: with
  // dash 6, thickness 4 goes there (12 >= 12) and thickness 3 is fitted (9 < 12). The 64-bit
  // factors keep the products from overflowing.
  if (3ull * dot->Thick >= 2ull * dot->Dash) {
    DeviceLineDashPS(m, d, dot);
    return;
  }
  width = std::clamp(width, 0.0, 1.0e6);
  const double grow = std::ceil(width / 2);
  std::vector<DRAWPOINT> buffer;
  buffer.reserve(kMaxDashPoints);
  PenSink sink(m, dot->Color, dot->Thick, width, d->Points[0], buffer);
  FitWalk(d, dot->Dash, dot->Blank, false, PictureFrame(m, grow, grow), PlainPosition, sink);
}

// Draws with the lengths as given, not fitted to the line, through the script callbacks, the
// antialiased graphics or a GDI pen, in that order of preference. A part with no points ends the
// drawing in each case.
void DeviceLineDashPS(TPaintMetric* m, const POLYDATAEX* d, const IMGDOT* dot) {
  if (!m || !d || !dot || !d->Points || !d->PolyCounts || d->Count < 1) return;
  if (m->GetScriptMode()) {
    const SCRIPTTABLEPRO& t = m->GetScriptTable();
    // The dash style is passed on before the polylines that are to use it.
    if (t.Dash)
      t.Dash(dot->Color, 100, static_cast<int32_t>(std::min<uint32_t>(dot->Thick, INT32_MAX)),
             static_cast<int32_t>(std::min<uint32_t>(dot->Dash, INT32_MAX)),
             static_cast<int32_t>(std::min<uint32_t>(dot->Blank, INT32_MAX)), m->GetScriptData());
    const DRAWPOINT* p = d->Points;
    for (int32_t i = 0; i < d->Count; ++i) {
      const int32_t n = d->PolyCounts[i];
      if (n <= 0) break;
      pmetPolyLine(m, reinterpret_cast<const POINT*>(p), n);
      p += n;
    }
    return;
  }
  HDC dc = m->GetCurrentDC();
  if (GraphicsHolder* holder = AntialiasedGraphics(m)) {
    gdiplus::Graphics& g = *holder->graphics;
    const int32_t n0 = d->PolyCounts[0];
    // One pen serves all parts, so the first part alone decides whether the end cap is round.
    const bool closed = n0 > 0 && d->Points[0].X == d->Points[n0 - 1].X && d->Points[0].Y == d->Points[n0 - 1].Y;
    const double w = dot->Thick < 1 ? 1.0 : static_cast<double>(dot->Thick);
    gdiplus::Pen pen;
    pen.colour = gdiplus::MakeArgb(255, dot->Color);
    pen.width = w;
    pen.startCap = gdiplus::LineCapFlat;
    pen.endCap = closed ? gdiplus::LineCapRound : gdiplus::LineCapFlat;
    pen.join = gdiplus::LineJoinRound;
    // GDI+ counts dash lengths in pen widths: a dash of 12 with a pen of 4 is entered as 3.
    pen.dashes = {std::max(0.1, dot->Dash / w), std::max(0.1, dot->Blank / w)};
    const DRAWPOINT* p = d->Points;
    for (int32_t i = 0; i < d->Count; ++i) {
      const int32_t n = d->PolyCounts[i];
      if (n <= 0) break;
      // Each segment is a line of its own, so the pattern starts afresh at every vertex.
      for (int32_t k = 0; k + 1 < n; ++k) {
        PointD seg[2] = {{double(p[k].X), double(p[k].Y)}, {double(p[k + 1].X), double(p[k + 1].Y)}};
        holder->Note(g.DrawLines(pen, seg, 2));
      }
      p += n;
    }
    m->GdiGraphics();
    return;
  }
  if (!dc) return;
  LOGBRUSH lb{kBsSolid, dot->Color, 0};
  const uint32_t style[2] = {std::max<uint32_t>(dot->Dash, 1), std::max<uint32_t>(dot->Blank, 1)};
  HPEN pen = ExtCreatePen(kPsGeometric | kPsUserStyle | kPsEndcapFlat, std::max<uint32_t>(dot->Thick, 1), &lb, 2,
                          style);
  HGDIOBJ old = pen ? SelectObject(dc, pen) : 0;
  const DRAWPOINT* p = d->Points;
  for (int32_t i = 0; i < d->Count; ++i) {
    const int32_t n = d->PolyCounts[i];
    if (n <= 0) break;
    xwPolyLine(dc, reinterpret_cast<const POINT*>(p), n);
    p += n;
  }
  // The old pen goes back first, because a pen must not be deleted while it is selected.
  if (old) SelectObject(dc, old);
  if (pen) DeleteObject(pen);
}

int pmetDot(TPaintMetric* m, const POLYDATAEX* d, const IMGDOT* dot, float scale) {
  if (!m || !dot) return 0;
  uint32_t colour = m->GetPrintColor(DotColour(d, dot->Color));
  const bool translucent = m->GetTransparent() <= 99;
  // The no-colour value is kept from the blend: OverWhite returns 24 bits, so the test below would
  // no longer recognise it.
  if (translucent && colour != kNone) colour = OverWhite(colour, 0, 0, m->GetTransparent());
  MaskMode mask(m, translucent);
  if (colour == kNone) return 1;
  // Below scale 1 the dash and gap keep their lengths while the thickness still shrinks, so a
  // small map keeps a visible pattern.
  const float lengths = std::max(scale, 1.0f);
  const double f = m->GetDeviceFactorX();
  const int32_t blank = DeviceLength(dot->Blank, lengths, f) + 1;
  DOTTHICKPARM parm{blank < 0 ? 1 : blank, std::max(DeviceLength(dot->Dash, lengths, f), 1),
                    DeviceLength(dot->Thick, scale, f), colour};
  if (parm.Thick < 2) DeviceDotOneImage(m, d, &parm);
  else DeviceDotThickImage(m, d, parm.Thick, &parm);
  return 1;
}

namespace {
int PenDots(TPaintMetric* m, const POLYDATAEX* d, const IMGDOT& dot, float scale, uint32_t colour, bool mask) {
  MaskMode mode(m, mask);
  const float lengths = std::max(scale, 1.0f);
  const double f = m->GetDeviceFactorX();
  IMGDOT device{colour, static_cast<uint32_t>(std::max(DeviceLength(dot.Thick, scale, f), 0)),
                static_cast<uint32_t>(std::max(DeviceLength(dot.Dash, lengths, f), 0)),
                static_cast<uint32_t>(std::max(DeviceLength(dot.Blank, lengths, f), 0))};
  // The pen width keeps its fraction, whereas the record's thickness is rounded; the rounded one
  // decides between fitted dashes and the pen's own style.
  const double width = std::clamp(static_cast<double>(static_cast<float>(dot.Thick) * scale) * f, 0.0, 1.0e6);
  DeviceNewDashPS(m, d, &device, width);
  return 1;
}
}  // namespace

int pmetDotPS(TPaintMetric* m, const POLYDATAEX* d, const IMGDOT* dot, float scale) {
  if (!m || !dot) return 0;
  uint32_t colour = m->GetPrintColor(DotColour(d, dot->Color));
  const bool translucent = m->GetTransparent() <= 99;
  if (translucent) colour = OverWhite(colour, 0, 0, m->GetTransparent());
  return PenDots(m, d, *dot, scale, colour, translucent);
}

int pmetDotGlass(TPaintMetric* m, const POLYDATAEX* d, const IMGDOTGLASS* dot, float scale) {
  if (!m || !dot) return 0;
  const uint32_t colour =
      OverWhite(m->GetPrintColor(DotColour(d, dot->Dot.Color)), dot->Bright, dot->Contrast, dot->Transparency);
  // The record brings its own transparency, so the mask pen is used here whatever the metric's
  // transparency is.
  return PenDots(m, d, dot->Dot, scale, colour, true);
}

int pmetLineDot(TPaintMetric* m, const POLYDATAEX* d, const IMGLINEDOT* record, float scale) {
  if (!m || !record) return 0;
  const IMGLINE line = record->Line;
  const IMGDOT dot = record->Dot;
  // The line comes first so that the dots are drawn on top of it.
  pmetLine(m, d, &line, scale);
  return pmetDot(m, d, &dot, scale);
}

int pmetShiftDot(TPaintMetric* m, const POLYDATAEX* d, const IMGSHIFTDOT* record, float scale) {
  if (!m || !record || !d || !d->Points || !d->PolyCounts) return 0;
  const IMGDOT dot = record->Dot;
  const double micrometres =
      std::trunc(std::clamp(static_cast<double>(static_cast<float>(ShiftDotMicrometres(record->Shift)) * scale), -4.0e9, 4.0e9));
  const int32_t shift = static_cast<int32_t>(std::clamp(micrometres * m->GetDeviceFactorX() + 0.5, -1.0e6, 1.0e6));
  const SignTable& table = m->GetDeviceTable();
  // The copy keeps the other fields of the record, such as the flags and semantic data that
  // DotColour reads, and is narrowed to one part per call.
  POLYDATAEX copy = *d;
  copy.Count = 1;
  DRAWPOINT* p = d->Points;
  for (int32_t i = 0; i < d->Count; ++i) {
    const int32_t n = d->PolyCounts[i];
    if (n <= 0) break;
    DRAWPOINT* shifted = p;
    // The builder can redirect the pointer and returns the number of points, so both are stored in
    // the copy only after the call.
    int32_t count = BuildShiftLine(m, &shifted, p, n, shift);
    copy.Points = shifted;
    copy.PolyCounts = &count;
    // Calling through the device's sign table lets whatever is registered there as 129 draw the
    // shifted part.
    CallSign(table, 129, m, &copy, reinterpret_cast<const char*>(&dot), sizeof(dot), scale);
    // Steps by the source count n, because the shifted line may have a different number of points.
    p += n;
  }
  return 1;
}

}  // namespace kst
