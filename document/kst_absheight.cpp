// The absolute-height calculator and its exported functions' work.
#include "document/kst_absheight.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "document/kst_doccoords.h"
#include "document/kst_docinfo.h"
#include "document/kst_kestrum.h"
#include "document/kst_objaccess.h"
#include "kstmap/mapinfo.h"
#include "kstmap/siteinfo.h"
#include "kstmap/siteobjects.h"
#include "kstmap/sites.h"
#include "objects/kst_objinfo.h"

namespace kst {

namespace {

// Marks a height that is not known. It is compared by exact value, so it has to be assigned as it
// stands and never be the outcome of arithmetic; real heights are expected to lie above it.
constexpr double kEmpty = -111111.0;
constexpr double kPi = 3.14159265358979323846;
constexpr int kAbsoluteHeightCode = 4;
// Heights closer than this are one height: a centimetre, the finest step
// in which maps give heights.
constexpr double kSameHeight = 0.01;

// Plane distance only; heights play no part in nearness anywhere in the search.
double Distance(const DOUBLEPOINT& a, const DOUBLEPOINT& b) { return std::hypot(a.X - b.X, a.Y - b.Y); }

// Snaps values within 1e-6 of 0, 1 or -1 to them.
double Snap(double v) {
  for (double s : {0.0, 1.0, -1.0})
    if (std::fabs(v - s) < 1e-6) return s;
  return v;
}

// The direction of (dx north, dy east) as an angle from +Y toward +X in
// [0, 2 pi); the axis directions exactly.
double Direction(double dx, double dy) {
  // X points north and Y east, so sin goes with dx and cos with dy, the same convention as the
  // sin_ and cos_ tables. A step of (10, 0) gives pi/2 and (-10, 0) gives 3 pi/2.
  if (dx == 0 && dy > 0) return 0;
  if (dx == 0 && dy < 0) return kPi;
  if (dy == 0 && dx > 0) return kPi / 2;
  if (dy == 0 && dx < 0) return 3 * kPi / 2;
  double a = std::atan2(dx, dy);
  return a < 0 ? a + 2 * kPi : a;
}

// The edges count as inside, and the frame's two corners may come in either order.
bool InsideFrame(const DFRAME& f, const DOUBLEPOINT& p) {
  return p.X >= std::min(f.X1, f.X2) && p.X <= std::max(f.X1, f.X2) && p.Y >= std::min(f.Y1, f.Y2) &&
         p.Y <= std::max(f.Y1, f.Y2);
}

// The object's absolute-height semantic, when it has one.
bool SemanticHeight(TObjectInfo& info, double& value) {
  // Semantics are numbered from 1. The first one with the height code decides: if its value is not
  // finite the object counts as having none, even if a later one repeats the code.
  const int count = info.SemanticAmount();
  for (int n = 1; n <= count; ++n)
    if (info.SemanticCode(n) == kAbsoluteHeightCode) {
      value = info.SemanticDoubleValue(n);
      return std::isfinite(value);
    }
  return false;
}

}  // namespace

// Searches outward from the point in equal sectors, keeping for each the nearest height found so
// far. The main map goes first because the distances it leaves behind limit what has to be read
// from the site maps. A height closer than the tolerance sets exact_, which stops all loops and is
// returned as it is; otherwise Calculate blends the sector heights. On failure the result is 0 and
// point.H stays kEmpty.
int TCalcAbsH::CalcAbsoluteHeight(TKestrum& document, XYHDOUBLE& point, int sectorCount) {
  point.H = kEmpty;
  if (!Initiation(document, point, sectorCount)) return 0;
  if (mainMap_) MainMapProcessing();
  if (!exact_) SituationProcessing();
  point.H = exact_ ? found_ : Calculate();
  return point.H != kEmpty ? 1 : 0;
}

bool TCalcAbsH::Initiation(TKestrum& document, const XYHDOUBLE& point, int sectorCount) {
  // A multiple of 4 puts a ray on each axis, so no sector spans two quadrants. The box test in
  // FrameSectorCrossing depends on this.
  if (sectorCount < 4 || sectorCount > 256 || sectorCount % 4 != 0) return false;
  if (!std::isfinite(point.X) || !std::isfinite(point.Y)) return false;
  doc_ = &document;
  handle_ = reinterpret_cast<HMAP>(&document);
  // A document without an open main map is still accepted, and then only the site maps are
  // searched. An open main map with no sheets is refused.
  TDocMap* main = document.GetMap(0);
  if (main && main->IsOpen()) {
    if (main->SheetCount() < 1) return false;
    mainMap_ = true;
  }
  if (!GetMapLimit(document, limit_, 3)) return false;
  // At scale 1:25000 the tolerance is 2.5 plane units; at 1:10000 and larger scales it is held at
  // 1.
  tolerance_ = std::max(1.0, docinfo::MapScale(document) / 10000.0);
  point_ = DOUBLEPOINT{point.X, point.Y};
  if (!InsideFrame(limit_, point_)) return false;

  sectorCount_ = sectorCount;
  alpha_ = 2 * kPi / sectorCount;
  // Twice the larger axis distance to a frame edge reaches past the farthest corner, which is at
  // most 1.42 times that distance away. In a frame from 0 to 100 on both axes, the point (30, 50)
  // gives 70 and 50, so the radius is 140 while the farthest corner lies at about 86.
  const double dx = std::max(std::fabs(point.X - limit_.X1), std::fabs(point.X - limit_.X2));
  const double dy = std::max(std::fabs(point.Y - limit_.Y1), std::fabs(point.Y - limit_.Y2));
  radius_ = 2 * std::max(dx, dy);
  // A frame shrunk to the point itself gives radius 0, which would leave no room for a height to
  // be nearer than the starting distance.
  if (!(radius_ > 0)) radius_ = 2 * tolerance_;
  // Each sector starts at the full radius with no height, so the test "nearer than distance_" also
  // keeps out whatever lies beyond the radius.
  distance_.assign(size_t(sectorCount), radius_);
  height_.assign(size_t(sectorCount), kEmpty);
  objectSectors_.assign(size_t(sectorCount), 0);
  // One ray more than there are sectors: sector i lies between rays i and i + 1, and the last ray
  // repeats the first so that i + 1 needs no wrapping.
  sin_.resize(size_t(sectorCount) + 1);
  cos_.resize(size_t(sectorCount) + 1);
  for (int i = 0; i < sectorCount; ++i) {
    // Rounding leaves sin(pi) slightly off 0; snapping makes the axis rays exact, so points on an
    // axis get a side value free of that error.
    sin_[size_t(i)] = Snap(std::sin(i * alpha_));
    cos_[size_t(i)] = Snap(std::cos(i * alpha_));
  }
  sin_[size_t(sectorCount)] = sin_[0];
  cos_[size_t(sectorCount)] = cos_[0];
  return true;
}

// Zero inside the frame, else the distance to its nearest edge or corner. From (0, 0) to a frame
// from (3, 4) to (10, 10) it is 5.
double TCalcAbsH::PointToFrameDistance(const DFRAME& f) const {
  const double x1 = std::min(f.X1, f.X2), x2 = std::max(f.X1, f.X2);
  const double y1 = std::min(f.Y1, f.Y2), y2 = std::max(f.Y1, f.Y2);
  const double dx = point_.X < x1 ? x1 - point_.X : point_.X > x2 ? point_.X - x2 : 0.0;
  const double dy = point_.Y < y1 ? y1 - point_.Y : point_.Y > y2 ? point_.Y - y2 : 0.0;
  return std::hypot(dx, dy);
}

void TCalcAbsH::MainMapProcessing() {
  const int sheets = mapGetListCount(handle_);
  // Distance from the point to each sheet's centre; -1 marks a sheet that has no frame or has
  // already been taken.
  std::vector<double> centre(size_t(sheets) + 1, -1.0);
  std::vector<DFRAME> frames(size_t(sheets) + 1);
  for (int s = 1; s <= sheets; ++s) {
    DFRAME& f = frames[size_t(s)];
    if (mapGetListFrame(handle_, s, &f))
      centre[size_t(s)] = Distance(point_, DOUBLEPOINT{(f.X1 + f.X2) / 2, (f.Y1 + f.Y2) / 2});
  }
  std::vector<char> sheetSectors(static_cast<size_t>(sectorCount_), 0);
  // The nearest sheet is chosen anew in each round, because the sheet just read may have shrunk
  // radius_ and ruled out others.
  while (!exact_) {
    int best = 0;
    for (int s = 1; s <= sheets; ++s) {
      if (centre[size_t(s)] < 0 || PointToFrameDistance(frames[size_t(s)]) > radius_) continue;
      if (!best || centre[size_t(s)] < centre[size_t(best)]) best = s;
    }
    if (!best) break;
    centre[size_t(best)] = -1.0;
    bool any = false;
    // The assignment has to run for every sector, as it also fills the mask passed on to the
    // objects; |= does not stop at the first hit as || would.
    for (int i = 0; i < sectorCount_; ++i) any |= (sheetSectors[size_t(i)] = FrameSectorCrossing(i, frames[size_t(best)]));
    if (any) SheetProcessing(0, best, &sheetSectors, true);
  }
}

// Works like the sheet loop of the main map, but takes each site map by the frame of its sheet 1
// and passes no sector mask. It starts with the radius the main map left, so distant site maps may
// be skipped without reading an object.
void TCalcAbsH::SituationProcessing() {
  const int sites = mapGetSiteCount(handle_);
  std::vector<double> centre(size_t(sites) + 1, -1.0);
  std::vector<DFRAME> frames(size_t(sites) + 1);
  std::vector<HSITE> idents(size_t(sites) + 1, 0);
  for (int n = 1; n <= sites; ++n) {
    idents[size_t(n)] = mapGetSiteIdent(handle_, n);
    DFRAME& f = frames[size_t(n)];
    // A site without an identifier, sheets or a frame keeps -1 and is never chosen.
    if (idents[size_t(n)] && mapGetSiteListCount(handle_, idents[size_t(n)]) > 0 &&
        mapGetSiteListFrame(handle_, idents[size_t(n)], 1, &f))
      centre[size_t(n)] = Distance(point_, DOUBLEPOINT{(f.X1 + f.X2) / 2, (f.Y1 + f.Y2) / 2});
  }
  while (!exact_) {
    int best = 0;
    for (int n = 1; n <= sites; ++n) {
      // A frame whose nearest edge or corner is within the radius can hold
      // a nearer height, even with all four corners beyond it.
      if (centre[size_t(n)] < 0 || PointToFrameDistance(frames[size_t(n)]) > radius_) continue;
      if (!best || centre[size_t(n)] < centre[size_t(best)]) best = n;
    }
    if (!best) break;
    centre[size_t(best)] = -1.0;
    SheetProcessing(idents[size_t(best)], 1, nullptr, false);
  }
}

// Site 0 means the main map. Interleaved reading takes every tenth object in ten passes: with 25
// objects, pass 1 reads 1, 11 and 21, and pass 5 reads 5, 15 and 25. Objects from the whole number
// range are thus met early, and the sooner all sectors have a height, the more of the later
// objects fail the radius test.
void TCalcAbsH::SheetProcessing(HSITE site, int sheet, const std::vector<char>* sheetSectors, bool interleaved) {
  const int count = site ? mapGetSiteObjectCountInList(handle_, site, sheet) : mapGetObjectCount(handle_, sheet);
  TObjectInfo info;
  const int passes = interleaved ? 10 : 1;
  for (int pass = 1; pass <= passes && !exact_; ++pass)
    for (int number = pass; number <= count && !exact_; number += passes) {
      if (ReadObjectByNumberEx(*doc_, site, info, sheet, number) != 2) continue;
      ObjectProcessing(info, sheetSectors, site != 0);
    }
}

// Sorts out objects that cannot matter before their points are read: first by frame distance, then
// by lack of any height, then by sectors.
void TCalcAbsH::ObjectProcessing(TObjectInfo& info, const std::vector<char>* sheetSectors, bool userMap) {
  double semantic = kEmpty;
  const bool hasSemantic = SemanticHeight(info, semantic);
  const int local = info.ObjectLocal();
  // These two kinds are handled as a single point, which falls into one sector and needs no sector
  // mask.
  if (local == 2 || local == 4) {
    ObjectPointProcessing(info, hasSemantic, semantic);
    return;
  }
  DFRAME frame{};
  if (!info.ObjectFramePlane(&frame) || PointToFrameDistance(frame) > radius_) return;
  if (!hasSemantic && !info.Is3D()) return;
  bool any = false;
  for (int i = 0; i < sectorCount_; ++i) {
    const bool allowed = !sheetSectors || (*sheetSectors)[size_t(i)];
    // objectSectors_ has to be filled before the contour is cut, since Cut2DProcessing and
    // Cut3DProcessing look only at the sectors marked here.
    any |= (objectSectors_[size_t(i)] = allowed && FrameSectorCrossing(i, frame));
  }
  if (!any) return;
  // Point heights are used only when GetHeightType gives zero; a 3D object with another height
  // type is treated as flat at its semantic height, or skipped if it has none.
  if (info.Is3D() && !info.GetHeightType())
    Object3DProcessing(info, hasSemantic, semantic, userMap);
  else if (hasSemantic)
    Object2DProcessing(info, semantic);
  else
    return;
  if (!exact_) ShrinkRadius();
}

// The object's own point height comes before the semantic. The sector distance is tightened here,
// but radius_ follows only at the next ShrinkRadius.
void TCalcAbsH::ObjectPointProcessing(TObjectInfo& info, bool hasSemantic, double semantic) {
  DOUBLEPOINT p{};
  // Without a readable first point the centre of the object's frame stands in for it.
  if (!info.GetObjectPlanePoint(p, 1, 0)) {
    DFRAME f{};
    if (!info.ObjectFramePlane(&f)) return;
    p = DOUBLEPOINT{(f.X1 + f.X2) / 2, (f.Y1 + f.Y2) / 2};
  }
  double h = kEmpty;
  if (info.Is3D() && !info.GetHeightType() && info.HPlane(1, 0) > kEmpty)
    h = info.HPlane(1, 0);
  else if (hasSemantic)
    h = semantic;
  else
    return;
  const double d = Distance(point_, p);
  if (d < tolerance_) return ExactHit(h);
  // With 8 sectors, a point due north has direction pi/2 and falls into sector 2. The upper limit
  // catches an angle just below 2 pi that rounds up to the sector count.
  const int sector = std::min(sectorCount_ - 1, int(Direction(p.X - point_.X, p.Y - point_.Y) / alpha_));
  if (d < distance_[size_t(sector)]) {
    distance_[size_t(sector)] = d;
    height_[size_t(sector)] = h;
  }
}

void TCalcAbsH::Object2DProcessing(TObjectInfo& info, double height) {
  for (int n = 0; n < info.PolyCount() && !exact_; ++n) {
    const int count = info.PointCount(n);
    DOUBLEPOINT a{}, b{};
    if (count < 1 || !info.GetObjectPlanePoint(a, 1, n)) continue;
    // A part with a single point is cut as a segment of zero length.
    if (count == 1) Cut2DProcessing(a, a, height);
    for (int k = 2; k <= count && !exact_; ++k, a = b)
      if (info.GetObjectPlanePoint(b, k, n)) Cut2DProcessing(a, b, height);
  }
  if (!exact_) ShrinkRadius();
}

void TCalcAbsH::Object3DProcessing(TObjectInfo& info, bool hasSemantic, double semantic, bool userMap) {
  // Main map heights must lie between -1000 and 10000, or the semantic replaces them; on a site
  // map it replaces only missing ones. What is still out of range is dropped by Cut3DProcessing.
  auto heightOf = [&](int k, int n) {
    double h = info.HPlane(k, n);
    if (userMap) {
      if (h <= kEmpty && hasSemantic) h = semantic;
    } else if (!(h > -1000 && h < 10000)) {
      h = hasSemantic ? semantic : kEmpty;
    }
    return h;
  };
  for (int n = 0; n < info.PolyCount() && !exact_; ++n) {
    const int count = info.PointCount(n);
    DOUBLEPOINT a{}, b{};
    if (count < 1 || !info.GetObjectPlanePoint(a, 1, n)) continue;
    double ha = heightOf(1, n);
    if (count == 1) Cut3DProcessing(a, ha, a, ha);
    for (int k = 2; k <= count && !exact_; ++k) {
      // An unreadable point is passed over, and the next segment runs from the last readable point
      // with its height.
      if (!info.GetObjectPlanePoint(b, k, n)) continue;
      const double hb = heightOf(k, n);
      Cut3DProcessing(a, ha, b, hb);
      a = b;
      ha = hb;
    }
  }
}

void TCalcAbsH::Cut2DProcessing(const DOUBLEPOINT& a, const DOUBLEPOINT& b, double height) {
  // The ends are tested before any sector, so a vertex at the point counts whatever the sector
  // mask says.
  if (Distance(point_, a) < tolerance_ || Distance(point_, b) < tolerance_) return ExactHit(height);
  const DFRAME cut{std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
  for (int i = 0; i < sectorCount_; ++i) {
    if (!objectSectors_[size_t(i)] || !FrameSectorCrossing(i, cut)) continue;
    DOUBLEPOINT q{};
    if (!FindNearestPoint(i, a, b, q)) continue;
    const double d = Distance(point_, q);
    if (d < tolerance_) return ExactHit(height);
    // A nearer height also shortens the sector that later FrameSectorCrossing calls test, so
    // following segments are turned away sooner.
    if (d < distance_[size_t(i)]) {
      distance_[size_t(i)] = d;
      height_[size_t(i)] = height;
    }
  }
}

void TCalcAbsH::Cut3DProcessing(const DOUBLEPOINT& a, double ha, const DOUBLEPOINT& b, double hb) {
  // Written as a negated range so that NaN fails too; kEmpty at either end drops the whole
  // segment.
  if (!(ha >= -1000 && ha <= 10000) || !(hb >= -1000 && hb <= 10000)) return;
  const bool nearA = Distance(point_, a) < tolerance_, nearB = Distance(point_, b) < tolerance_;
  if (nearA && nearB) return ExactHit((ha + hb) / 2);
  if (nearA) return ExactHit(ha);
  if (nearB) return ExactHit(hb);
  const double length = Distance(a, b);
  const DFRAME cut{std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
  for (int i = 0; i < sectorCount_; ++i) {
    if (!objectSectors_[size_t(i)] || !FrameSectorCrossing(i, cut)) continue;
    DOUBLEPOINT q{};
    if (!FindNearestPoint(i, a, b, q)) continue;
    // The height is interpolated along the segment: from 100 to 120 over a length of 50, a point
    // 10 from the start gets 104. Segments shorter than the tolerance take the mean, which also
    // avoids dividing by zero.
    const double h = length < tolerance_ ? (ha + hb) / 2 : ha + (hb - ha) * Distance(a, q) / length;
    const double d = Distance(point_, q);
    if (d < tolerance_) return ExactHit(h);
    if (d < distance_[size_t(i)]) {
      distance_[size_t(i)] = d;
      height_[size_t(i)] = h;
    }
  }
}

// A quick test that may pass a frame which misses the sector, but does not reject one that reaches
// into it within its current distance. FindNearestPoint does the exact work afterwards.
bool TCalcAbsH::FrameSectorCrossing(int sector, const DFRAME& f) const {
  const double d = distance_[size_t(sector)];
  const size_t i = size_t(sector);
  const DOUBLEPOINT r0{point_.X + d * sin_[i], point_.Y + d * cos_[i]};
  const DOUBLEPOINT r1{point_.X + d * sin_[i + 1], point_.Y + d * cos_[i + 1]};
  // The box spanned by the point and the two ray ends holds the sector up
  // to its distance (a sector lies within one quadrant).
  const double bx1 = std::min({point_.X, r0.X, r1.X}), bx2 = std::max({point_.X, r0.X, r1.X});
  const double by1 = std::min({point_.Y, r0.Y, r1.Y}), by2 = std::max({point_.Y, r0.Y, r1.Y});
  const double fx1 = std::min(f.X1, f.X2), fx2 = std::max(f.X1, f.X2);
  const double fy1 = std::min(f.Y1, f.Y2), fy2 = std::max(f.Y1, f.Y2);
  // Strict comparisons: a frame that only touches the box still counts.
  if (fx2 < bx1 || fx1 > bx2 || fy2 < by1 || fy1 > by2) return false;
  // Every corner behind the start ray, or every corner past the end ray.
  const DOUBLEPOINT corners[4] = {{fx1, fy1}, {fx1, fy2}, {fx2, fy1}, {fx2, fy2}};
  // A frame is convex, so if all its corners lie beyond one ray, the whole frame does.
  bool behindStart = true, pastEnd = true;
  for (const DOUBLEPOINT& c : corners) {
    const double vx = c.X - point_.X, vy = c.Y - point_.Y;
    // Positive: counter-clockwise of the ray (toward larger angles).
    const double s0 = cos_[i] * vx - sin_[i] * vy, s1 = cos_[i + 1] * vx - sin_[i + 1] * vy;
    behindStart &= s0 < 0;
    pastEnd &= s1 > 0;
  }
  return !(behindStart || pastEnd);
}

// Cuts the segment down to the part inside the sector and gives a point of that part, or false
// when nothing is left. The sector's distance is not checked here; the callers compare it.
bool TCalcAbsH::FindNearestPoint(int sector, const DOUBLEPOINT& a, const DOUBLEPOINT& b, DOUBLEPOINT& found) const {
  const size_t i = size_t(sector);
  constexpr double kCross = 0.001;
  // The side values of a point of the segment are linear in its parameter
  // t: clip t to where the point lies counter-clockwise of the start ray
  // and clockwise of the end ray, within the crossing tolerance.
  auto side = [&](const DOUBLEPOINT& p, size_t ray) {
    // The rays have unit length, so this is the signed distance from the ray's line, and kCross is
    // a plane distance.
    return cos_[ray] * (p.X - point_.X) - sin_[ray] * (p.Y - point_.Y);
  };
  double t0 = 0, t1 = 1;
  auto clip = [&](double fa, double fb) {  // keeps f(t) >= -kCross
    fa += kCross;
    fb += kCross;
    if (fa < 0 && fb < 0) return false;
    if (fa < 0 || fb < 0) {
      // With side values -2 and 6 after the tolerance is added, t is 0.25 and the part before it
      // is cut off. The two values have opposite signs here, so the divisor cannot be 0.
      const double t = fa / (fa - fb);
      if (fa < 0)
        t0 = std::max(t0, t);
      else
        t1 = std::min(t1, t);
    }
    return t0 <= t1;
  };
  // The second call negates the side values because the part to keep lies before the end ray,
  // toward smaller angles.
  if (!clip(side(a, i), side(b, i)) || !clip(-side(a, i + 1), -side(b, i + 1))) return false;
  const DOUBLEPOINT p0{a.X + (b.X - a.X) * t0, a.Y + (b.Y - a.Y) * t0};
  const DOUBLEPOINT p1{a.X + (b.X - a.X) * t1, a.Y + (b.Y - a.Y) * t1};
  // Both ends on the side of the sector's directions, not behind the point.
  const double mid = (sin_[i] + sin_[i + 1]) * (p0.X + p1.X - 2 * point_.X) +
                     (cos_[i] + cos_[i + 1]) * (p0.Y + p1.Y - 2 * point_.Y);
  if (mid < -kCross) return false;
  const double d0 = Distance(point_, p0), d1 = Distance(point_, p1);
  // Ends equally far away give their midpoint, which is nearer than either. Seen from (0, 0) with
  // 4 sectors, a segment from (0, 10) to (10, 0) gives (5, 5), at about 7.07 instead of 10.
  if (std::fabs(d0 - d1) < 0.001)
    found = DOUBLEPOINT{(p0.X + p1.X) / 2, (p0.Y + p1.Y) / 2};
  else
    found = d0 < d1 ? p0 : p1;
  return true;
}

// A sector without a height still holds the starting radius, so radius_ begins to fall only once
// every sector has one. Distances 40, 25, 200 and 30 give 200; when the third drops to 60, the
// radius becomes 60.
void TCalcAbsH::ShrinkRadius() {
  double largest = -1.0;
  for (double d : distance_)
    if (d > 0) largest = std::max(largest, d);
  radius_ = largest;
}

double TCalcAbsH::Calculate() const {
  // Sectors of one height make one entry at their smallest distance, with
  // the height of its nearest sector. One point of an object that two
  // sectors find is worked out in each from crossings up to the crossing
  // tolerance apart, so heights within kSameHeight of an entry's lowest
  // are that entry's.
  struct Entry {
    double height, distance;
  };
  std::vector<Entry> sectors;
  for (int i = 0; i < sectorCount_; ++i)
    if (height_[size_t(i)] != kEmpty) sectors.push_back({height_[size_t(i)], distance_[size_t(i)]});
  if (sectors.empty()) return kEmpty;
  // Sorting by height puts equal heights next to each other, so one pass can merge them.
  std::sort(sectors.begin(), sectors.end(), [](const Entry& a, const Entry& b) { return a.height < b.height; });
  std::vector<Entry> entries;
  double lowest = 0;
  for (const Entry& sector : sectors) {
    // Measured from the entry's lowest height, not from the previous one, so a chain of small
    // steps cannot run together: of 10.000, 10.008 and 10.016 the third starts a new entry.
    if (entries.empty() || sector.height - lowest > kSameHeight) {
      entries.push_back(sector);
      lowest = sector.height;
    } else if (sector.distance < entries.back().distance) {
      entries.back() = sector;
    }
  }
  if (entries.size() == 1) return entries.front().height;
  // Mean weighted by 1 / distance: height 100 at distance 10 and 130 at 20 give (10 + 6.5) / 0.15
  // = 110. Because of the merging, a contour seen in seven sectors weighs no more than one seen in
  // a single sector at the same distance.
  double weighted = 0, weights = 0;
  for (const Entry& e : entries)
    if (e.distance > 0) {
      weighted += e.height / e.distance;
      weights += 1 / e.distance;
    }
  return weights > 0 ? weighted / weights : kEmpty;
}

}  // namespace kst
