#include "select/kst_select_area.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "foundation/kst_processors.h"
#include "geodesy/kst_translate.h"
#include "objects/kst_dataedit.h"
#include "objects/kst_mapplane.h"
#include "objects/kst_objinfo.h"
#include "objects/kst_objmap.h"
#include "select/kst_mapselect.h"
#include "select/kst_select_progress.h"
#include "vectormap/kst_hotrecords.h"
#include "vectormap/kst_map.h"

namespace kst {
namespace {

enum : int { kNoContour = 0, kIn = 1, kOutside = 2, kOnVertex = 3, kOnEdge = 4 };
constexpr double kCrossTolerance = 0.001;
constexpr int kMaxWorkers = 8;
constexpr int kSmallSheet = 99;
constexpr auto kWaitRound = std::chrono::milliseconds(10000);

std::atomic<int> gWorkerLimit{-1};
std::atomic<int> gLastWorkers{0};

bool OnBorder(int r) { return r == kOnVertex || r == kOnEdge; }
bool Meets(int r) { return r == kIn || OnBorder(r); }

// Entries of the metric's multipolygon descriptor; -1 without one.
int DescriptorEntries(const TDataEdit& edit) {
  const TObjectData data = edit.Data();
  if (!data.IsMultiPolygon()) return -1;
  const MULTIDESCDATA* d = data.GetMultiDesc();
  return d && d->Length > 0 ? d->Length / 4 : -1;
}

// How the map's stored points become map units.
struct SheetPlace {
  DOUBLEPOINT origin{0, 0};  // added to stored points (0 on maps of real coordinates)
  TTranslate* geo = nullptr;  // maps of geodetic coordinates: B, L to plane metres
  int realMetric = 0;

  SheetPlace() = default;
  SheetPlace(TMap* map, int sheet) {
    MetricMapPlane facts;
    if (!GetMetricMapPlane(map, sheet, &facts)) return;
    if (facts.IsRealGeo && facts.Translate) {
      geo = facts.Translate;
      origin = DOUBLEPOINT{facts.OriginX, facts.OriginY};
    } else if (facts.IsRealMetric) {
      realMetric = 1;
    } else {
      origin = DOUBLEPOINT{facts.OriginX, facts.OriginY};
    }
  }
  DOUBLEPOINT ToMap(double x, double y) const {
    if (geo) {
      double px = 0, py = 0;
      geo->BL2XY(x + origin.X, y + origin.Y, px, py);
      return DOUBLEPOINT{px, py};
    }
    return DOUBLEPOINT{x + origin.X, y + origin.Y};
  }
  // A map point back in the stored units of the sheet.
  DOUBLEPOINT ToStored(const DOUBLEPOINT& p) const {
    if (geo) {
      double b = 0, l = 0;
      geo->XY2BL(p.X, p.Y, b, l);
      return DOUBLEPOINT{b - origin.X, l - origin.Y};
    }
    return DOUBLEPOINT{p.X - origin.X, p.Y - origin.Y};
  }
};

double Cross(const DOUBLEPOINT& o, const DOUBLEPOINT& a, const DOUBLEPOINT& b) {
  return (a.X - o.X) * (b.Y - o.Y) - (a.Y - o.Y) * (b.X - o.X);
}

// Whether the segments a-b and c-d meet (touching counts), within tol.
bool SegmentsMeet(const DOUBLEPOINT& a, const DOUBLEPOINT& b, const DOUBLEPOINT& c, const DOUBLEPOINT& d,
                  double tol) {
  const double d1 = Cross(c, d, a), d2 = Cross(c, d, b);
  if ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) {
    const double d3 = Cross(a, b, c), d4 = Cross(a, b, d);
    if ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)) return true;
  }
  // An end on the other segment lies within tol of that segment's frame:
  // frames farther apart (twice tol, clear of rounding) settle the pair.
  const double gap = 2 * tol;
  if (std::min(a.X, b.X) > std::max(c.X, d.X) + gap || std::max(a.X, b.X) < std::min(c.X, d.X) - gap ||
      std::min(a.Y, b.Y) > std::max(c.Y, d.Y) + gap || std::max(a.Y, b.Y) < std::min(c.Y, d.Y) - gap)
    return false;
  auto within = [tol](double v, double lo, double hi) {
    return v >= std::min(lo, hi) - tol && v <= std::max(lo, hi) + tol;
  };
  auto onSegment = [tol](const DOUBLEPOINT& s, const DOUBLEPOINT& e, double cross) {
    return std::abs(cross) <= tol * std::max(1.0, std::hypot(e.X - s.X, e.Y - s.Y));
  };
  return (within(a.X, c.X, d.X) && within(a.Y, c.Y, d.Y) && onSegment(c, d, d1)) ||
         (within(b.X, c.X, d.X) && within(b.Y, c.Y, d.Y) && onSegment(c, d, d2)) ||
         (within(c.X, a.X, b.X) && within(c.Y, a.Y, b.Y) && onSegment(a, b, Cross(a, b, c))) ||
         (within(d.X, a.X, b.X) && within(d.Y, a.Y, b.Y) && onSegment(a, b, Cross(a, b, d)));
}

// The points of contour n of an editor in map units.
void ContourPoints(TDataEdit& edit, int n, const SheetPlace& place, std::vector<DOUBLEPOINT>& points) {
  points.clear();
  if (!edit.FirstPointSubject(n)) return;
  const int count = edit.PointCount();
  points.reserve(size_t(std::max(count, 0)));
  for (int k = 1; k <= count; ++k) {
    double x = 0, y = 0;
    if (!edit.PointXY(k, n, x, y)) break;
    points.push_back(place.ToMap(x, y));
  }
}

// The sides of one area contour sorted into horizontal bands, so that a
// point or a short segment meets only the sides of the bands it lies in.
// The answers are those of TDataEdit::Inside and of its side searches; a
// point level with a vertex of its band is left to the editor itself.
class ContourIndex {
 public:
  static constexpr double kSquareTolerance = 1e-6;  // as TDataEdit::Inside
  static constexpr double kFrameTolerance = 0.001;
  // Farther than this from a side's frame a point is neither on the side
  // nor at one of its ends, rounding of the foot included.
  static constexpr double kNearSide = 0.01;

  void Build(TDataEdit& edit, int n) {
    ContourPoints(edit, n, SheetPlace(), points_);
    closed_ = points_.size() >= 2 && edit.IsClosedSubject(n);
    if (points_.empty()) return;
    minX_ = maxX_ = points_[0].X;
    minY_ = maxY_ = points_[0].Y;
    for (const DOUBLEPOINT& p : points_) {
      minX_ = std::min(minX_, p.X), maxX_ = std::max(maxX_, p.X);
      minY_ = std::min(minY_, p.Y), maxY_ = std::max(maxY_, p.Y);
    }
    const size_t sides = points_.size() - 1;
    bands_ = int(std::clamp<size_t>(sides / 4, 1, 4096));
    height_ = (maxY_ - minY_) / bands_;
    if (!(height_ > 0)) bands_ = 1, height_ = 1;
    sides_.assign(size_t(bands_), {});
    degenerate_.assign(size_t(bands_), 0);
    low_.assign(points_.size(), 0);
    for (size_t i = 1; i < points_.size(); ++i) {
      const DOUBLEPOINT& a = points_[i - 1];
      const DOUBLEPOINT& c = points_[i];
      const double y1 = std::min(a.Y, c.Y) - kFrameTolerance;
      const double y2 = std::max(a.Y, c.Y) + kFrameTolerance;
      const double ex = c.X - a.X, ey = c.Y - a.Y;
      const bool degenerate = ex * ex + ey * ey < kSquareTolerance;
      low_[i] = Band(y1);
      for (int b = Band(y1); b <= Band(y2); ++b) {
        sides_[size_t(b)].push_back(int(i));
        if (degenerate) degenerate_[size_t(b)] = 1;
      }
    }
  }

  // TDataEdit::Inside: 1 inside, 2 outside, 3 on a vertex, 4 on a side, 0
  // not a closed contour; -1 when the editor must answer.
  int Inside(const DOUBLEPOINT& p) const {
    if (!closed_) return 0;
    if (!(p.X == p.X) || !(p.Y == p.Y)) return 0;
    if (p.X < minX_ - kFrameTolerance || p.X > maxX_ + kFrameTolerance || p.Y < minY_ - kFrameTolerance ||
        p.Y > maxY_ + kFrameTolerance)
      return kOutside;
    const int at = Band(p.Y);
    const std::vector<int>& band = sides_[size_t(at)];
    // One pass settles a point away from every side of its band: no vertex
    // or side is then within the tolerance, so the answer is the count of
    // crossings (or the editor's, for a side of no length in the band or a
    // vertex level with the point). Near a side the full tests follow.
    bool close = false, level = false;
    int crossings = 0;
    for (int i : band) {
      const DOUBLEPOINT& a = points_[size_t(i - 1)];
      const DOUBLEPOINT& c = points_[size_t(i)];
      if (p.X > std::min(a.X, c.X) - kNearSide && p.X < std::max(a.X, c.X) + kNearSide &&
          p.Y > std::min(a.Y, c.Y) - kNearSide && p.Y < std::max(a.Y, c.Y) + kNearSide) {
        close = true;
        break;
      }
      if (a.Y == p.Y || c.Y == p.Y) {
        level = true;
        continue;
      }
      if ((a.Y < p.Y) == (c.Y < p.Y)) continue;
      const double x = a.X + (p.Y - a.Y) * (c.X - a.X) / (c.Y - a.Y);
      if (x > p.X) ++crossings;
    }
    if (!close) {
      if (degenerate_[size_t(at)] || level) return -1;
      return crossings % 2 ? kIn : kOutside;
    }
    for (int i : band)
      for (const DOUBLEPOINT& v : {points_[size_t(i - 1)], points_[size_t(i)]}) {
        const double dx = v.X - p.X, dy = v.Y - p.Y;
        if (dx * dx + dy * dy < kSquareTolerance) return kOnVertex;
      }
    for (int i : band) {
      const DOUBLEPOINT& a = points_[size_t(i - 1)];
      const DOUBLEPOINT& c = points_[size_t(i)];
      const double ex = c.X - a.X, ey = c.Y - a.Y, len = ex * ex + ey * ey;
      if (len < kSquareTolerance) return -1;
      const double t = ((p.X - a.X) * ex + (p.Y - a.Y) * ey) / len;
      const double fx = a.X + t * ex, fy = a.Y + t * ey;
      if (fx > std::min(a.X, c.X) - kFrameTolerance && fx < std::max(a.X, c.X) + kFrameTolerance &&
          fy > std::min(a.Y, c.Y) - kFrameTolerance && fy < std::max(a.Y, c.Y) + kFrameTolerance) {
        const double dx = fx - p.X, dy = fy - p.Y;
        if (dx * dx + dy * dy < kSquareTolerance) return kOnEdge;
      }
    }
    crossings = 0;
    for (int i : band) {
      const DOUBLEPOINT& a = points_[size_t(i - 1)];
      const DOUBLEPOINT& c = points_[size_t(i)];
      if (a.Y == p.Y || c.Y == p.Y) return -1;
      if ((a.Y < p.Y) == (c.Y < p.Y)) continue;
      const double x = a.X + (p.Y - a.Y) * (c.X - a.X) / (c.Y - a.Y);
      if (x > p.X) ++crossings;
    }
    return crossings % 2 ? kIn : kOutside;
  }

  // Whether the segment a-b meets a side within the tolerance of the cut.
  bool Crosses(const DOUBLEPOINT& a, const DOUBLEPOINT& b, double tol) const {
    if (points_.size() < 2) return false;
    const double y1 = std::min(a.Y, b.Y) - tol, y2 = std::max(a.Y, b.Y) + tol;
    if (y2 < minY_ - kFrameTolerance || y1 > maxY_ + kFrameTolerance) return false;
    const double x1 = std::min(a.X, b.X) - tol, x2 = std::max(a.X, b.X) + tol;
    if (x2 < minX_ - kFrameTolerance || x1 > maxX_ + kFrameTolerance) return false;
    const int first = Band(y1), last = Band(y2);
    for (int band = first; band <= last; ++band)
      for (int i : sides_[size_t(band)]) {
        // A side in several bands is tested where its lower end lies.
        if (band != std::max(first, low_[size_t(i)])) continue;
        const DOUBLEPOINT& c = points_[size_t(i - 1)];
        const DOUBLEPOINT& d = points_[size_t(i)];
        if (SegmentsMeet(a, b, c, d, tol)) return true;
      }
    return false;
  }

  // Whether a point of a side lies nearer to p than the distance.
  bool Near(const DOUBLEPOINT& p, double distance) const {
    if (points_.empty()) return false;
    const double limit = distance * distance;
    if (points_.size() == 1) {
      const double dx = points_[0].X - p.X, dy = points_[0].Y - p.Y;
      return dx * dx + dy * dy < limit;
    }
    const double y1 = p.Y - distance, y2 = p.Y + distance;
    if (y2 < minY_ - kFrameTolerance || y1 > maxY_ + kFrameTolerance) return false;
    const int first = Band(y1), last = Band(y2);
    for (int band = first; band <= last; ++band)
      for (int i : sides_[size_t(band)]) {
        if (band != std::max(first, low_[size_t(i)])) continue;
        const DOUBLEPOINT& a = points_[size_t(i - 1)];
        const DOUBLEPOINT& c = points_[size_t(i)];
        const double ex = c.X - a.X, ey = c.Y - a.Y, len = ex * ex + ey * ey;
        double t = len > 0 ? ((p.X - a.X) * ex + (p.Y - a.Y) * ey) / len : 0;
        t = std::clamp(t, 0.0, 1.0);
        const double dx = a.X + t * ex - p.X, dy = a.Y + t * ey - p.Y;
        if (dx * dx + dy * dy < limit) return true;
      }
    return false;
  }

 private:
  int Band(double y) const {
    const double b = std::floor((y - minY_) / height_);
    return int(std::clamp(b, 0.0, double(bands_ - 1)));
  }
  std::vector<DOUBLEPOINT> points_;
  std::vector<std::vector<int>> sides_;
  std::vector<uint8_t> degenerate_;  // per band: a side shorter than the tolerance
  std::vector<int> low_;             // per side: the band of its lower end
  double minX_ = 0, maxX_ = 0, minY_ = 0, maxY_ = 0, height_ = 1;
  int bands_ = 1;
  bool closed_ = false;
};

// The area as one checker sees it: its own copy of the area metric (the
// point tests move the editor's cursor), the contours that take part, the
// outer contours with their holes, and an editor for the objects' metrics.
// Each worker of a walk holds its own.
class AreaCheck {
 public:
  explicit AreaCheck(TMapSelect& select) : select_(select), map_(select.GetMap()) {
    ready_ = map_ && select.AreaSelect() && area_.Load(select.AreaSource()) > 0;
    if (!ready_) return;
    frame_ = *select.AreaFrame();
    mode_ = select.AreaInside();
    distance_ = select.AreaDistance();
    contours_ = select.SubjectFlag() ? area_.SubjectCount() + 1 : 1;
    counts_.resize(size_t(contours_));
    for (int n = 0; n < contours_; ++n) counts_[size_t(n)] = area_.SubjectPointCount(n);
    index_.resize(size_t(contours_));
    for (int n = 0; n < contours_; ++n) index_[size_t(n)].Build(area_, n);
    desc_ = contours_ >= 2 && DescriptorEntries(area_) >= contours_;
    holes_.assign(size_t(contours_), {});
    for (int n = 0; n < contours_; ++n) {
      const int entry = desc_ ? area_.MultiEntry(n) : (n == 0 ? -1 : 0);
      if (entry < 0)
        outer_.push_back(n);
      else if (entry < contours_)
        holes_[size_t(entry)].push_back(n);
    }
  }

  bool Ready() const { return ready_; }

  // Header and metric read from the map (null metric: the frame's centre).
  int TestHead(const FVSPR& head, const LONGMETRIC* metric, uint32_t available, int sheet) {
    if (!ready_) return 1;
    // The frame test comes first: a header apart from the area is decided
    // without its metric.
    Place(sheet);
    if (!MeetsFrame(head)) return mode_ == kAreaOutside ? 1 : 0;
    const int local = head.Local & 0xF;
    if (!metric || available < 16 || metric->Length > available ||
        !object_.Load(metric, local == kLocalTitle || local == kLocalMixed)) {
      if (!object_.Create(kIdDouble2, 0) ||
          !object_.AppendPoint((double(head.X1) + head.X2) * 0.5, (double(head.Y1) + head.Y2) * 0.5))
        return 0;
    }
    return Test(head, object_, sheet);
  }

  // TestHead with the metric fetched (a StoredRecord) only for a head whose
  // frame meets the area.
  template <class Fetch>
  int TestFetched(const FVSPR& head, int sheet, Fetch&& fetch) {
    if (!ready_) return 1;
    Place(sheet);
    if (!MeetsFrame(head)) return mode_ == kAreaOutside ? 1 : 0;
    const StoredRecord record = fetch();
    return TestHead(head, reinterpret_cast<const LONGMETRIC*>(record.Address), record.Available, sheet);
  }

  int TestStored(const FVSPR& stored, int sheet) {
    if (!ready_) return 1;
    // Reading the metric may replace the cached block the header lies in.
    const FVSPR head = stored;
    Place(sheet);
    if (!MeetsFrame(head)) return mode_ == kAreaOutside ? 1 : 0;
    StoredRecord record = objmap::Metric(map_, &head, sheet);
    return TestHead(head, reinterpret_cast<const LONGMETRIC*>(record.Address), record.Available, sheet);
  }

  // CheckObjectForArea.
  int Test(const FVSPR& head, TDataEdit& object, int sheet) {
    if (!ready_) return 1;
    Place(sheet);
    if (!MeetsFrame(head)) return mode_ == kAreaOutside ? 1 : 0;
    if (mode_ == kAreaNear) return Near(head, object);
    if (counts_.empty() || counts_[0] < 1) return 0;
    if (!object.FirstPointSubject(0) || object.PointCount() < 1) return 0;
    const int local = head.Local & 0xF;
    if (local == kLocalPoint) return PointRule(object);
    ObjectContours(object, local, false);
    switch (mode_) {
      case kAreaInside:
        return Inside(object, local) ? 1 : 0;
      case kAreaOutside:
        // An area object that holds the area is not outside it.
        return Outside() && !(local == kLocalSquare && AreaInsideObject(object)) ? 1 : 0;
      default:
        break;
    }
    if (Touches(object)) return 1;
    return local == kLocalSquare && AreaInsideObject(object) ? 1 : 0;
  }

  int Frame(const FVSPR& head, const DOUBLEPOINT& origin) {
    DFRAME own{head.X1 + origin.X, head.Y1 + origin.Y, head.X2 + origin.X, head.Y2 + origin.Y};
    return FrameMeets(own);
  }
  int FrameMeets(const DFRAME& own) const {
    return !(frame_.X1 > own.X2 || frame_.Y1 > own.Y2 || own.X1 > frame_.X2 || own.Y1 > frame_.Y2);
  }

 private:
  void Place(int sheet) {
    if (sheet == sheet_) return;
    sheet_ = sheet;
    place_ = SheetPlace(map_, sheet);
  }

  bool MeetsFrame(const FVSPR& head) {
    if (place_.geo) {
      // Frames of geodetic maps are compared in plane metres.
      DFRAME own{1e300, 1e300, -1e300, -1e300};
      for (double x : {double(head.X1), double(head.X2)})
        for (double y : {double(head.Y1), double(head.Y2)}) {
          const DOUBLEPOINT p = place_.ToMap(x, y);
          own = DFRAME{std::min(own.X1, p.X), std::min(own.Y1, p.Y), std::max(own.X2, p.X), std::max(own.Y2, p.Y)};
        }
      return FrameMeets(own);
    }
    return Frame(head, place_.origin) != 0;
  }

  int In(const DOUBLEPOINT& p, int n) {
    const int r = index_[size_t(n)].Inside(p);
    return r >= 0 ? r : area_.Inside(p.X, p.Y, n);
  }

  // A side of the segment meets contour k (TDataEdit::CrossCutData at the
  // tolerance of 0.001).
  bool Crosses(const DOUBLEPOINT& a, const DOUBLEPOINT& b, int k) {
    if (counts_[size_t(k)] < 2) return false;
    return index_[size_t(k)].Crosses(a, b, kCrossTolerance);
  }

  // The object's contours that take part, in map units. `near`: the rule of
  // the distance test (an area object without a covering descriptor but
  // with one gives none).
  void ObjectContours(TDataEdit& object, int local, bool near) {
    const int count = object.SubjectCount() + 1;
    const int entries = DescriptorEntries(object);
    objectDesc_ = entries >= 0;
    // An area object's polygons: the descriptor's outer rings with their
    // holes, or without a descriptor contour 0 with the others as its holes.
    objectCount_ = count;
    objectPolygons_ = local != kLocalSquare || count < 2 ? kContourZero
                      : entries >= count                 ? kMarked
                      : entries < 0                      ? kFirstWithHoles
                                                         : kContourZero;
    // The buffers of the last object are reused.
    std::vector<int>& which = which_;
    which.clear();
    if (local == kLocalSquare && entries >= count && (near || count >= 2)) {
      for (int n = 0; n < count; ++n)
        if (object.MultiEntry(n) < 0) which.push_back(n);
    } else if (local == kLocalSquare && near && entries >= 0) {
      // A descriptor too short for the contours: nothing takes part.
    } else if (local == kLocalSquare && !near && (count < 2 || entries >= 0)) {
      which.push_back(0);
    } else {
      for (int n = 0; n < count; ++n) which.push_back(n);
    }
    taken_.resize(which.size());
    for (size_t i = 0; i < which.size(); ++i) ContourPoints(object, which[i], place_, taken_[i]);
  }

  // Point objects in modes 1, 2 and 4.
  int PointRule(TDataEdit& object) {
    if (!object.GoPointSubject(1, 0)) return 0;
    const DOUBLEPOINT p = place_.ToMap(object.XDouble(), object.YDouble());
    if (!desc_) {
      const int decided = PointInPolygon(p, 0, In(p, 0));
      return decided == -1 ? mode_ == kAreaOutside : decided;
    }
    // The outer contours in order: a point in a hole of one may lie in a
    // polygon of another (an island in a lake).
    int result = kNoContour;
    bool inHole = false;
    for (int k : outer_) {
      result = In(p, k);
      if (!Meets(result)) continue;
      const int decided = PointInPolygon(p, k, result);
      if (decided != -1) return decided;
      inHole = true;
    }
    if (inHole) return mode_ == kAreaOutside;
    return PointInPolygon(p, 0, result);
  }

  // A point object against outer contour k that gave `result` and k's
  // holes; -1 for a point inside one of the holes.
  int PointInPolygon(const DOUBLEPOINT& p, int k, int result) {
    if (result == kNoContour) return 0;
    if (result == kOutside) return mode_ == kAreaOutside;
    if (OnBorder(result)) return mode_ == kAreaTouch;
    for (int h : holes_[size_t(k)]) {
      const int r = In(p, h);
      if (r == kOutside) continue;
      if (r == kIn) return -1;
      if (OnBorder(r)) return mode_ == kAreaTouch;
      return mode_ != kAreaOutside;
    }
    return mode_ != kAreaOutside;
  }

  // Mode 2: every contour strictly inside one outer contour and clear of
  // its holes (a contour in a lake may lie on an island in it).
  bool Inside(TDataEdit& object, int local) {
    for (const auto& contour : taken_) {
      if (contour.empty()) return false;
      bool within = false;
      for (int k : outer_) {
        bool all = true;
        for (const DOUBLEPOINT& p : contour)
          if (In(p, k) != kIn) {
            all = false;
            break;
          }
        for (size_t h = 0; all && h < holes_[size_t(k)].size(); ++h)
          all = ClearOfHole(contour, holes_[size_t(k)][h], object, local == kLocalSquare);
        if (!all) continue;
        within = true;
        break;
      }
      if (!within) return false;
    }
    return true;
  }

  // No point of the contour inside or on hole h of the area, no side
  // meeting it, and for an area object the hole not inside one of its
  // polygons (the object would cover the hole).
  bool ClearOfHole(const std::vector<DOUBLEPOINT>& contour, int h, TDataEdit& object, bool square) {
    for (size_t i = 0; i < contour.size(); ++i) {
      if (Meets(In(contour[i], h))) return false;
      if (i + 1 < contour.size() && Crosses(contour[i], contour[i + 1], h)) return false;
    }
    if (!square || counts_[size_t(h)] < 1 || !area_.GoPointSubject(1, h)) return true;
    const DOUBLEPOINT p = place_.ToStored(DOUBLEPOINT{area_.XDouble(), area_.YDouble()});
    return objectPolygons_ == kContourZero ? !Meets(object.Inside(p.X, p.Y, 0)) : !InPolygon(object, p);
  }

  // Mode 4: no point inside or on an outer contour (a contour wholly in one
  // hole excepted), no side crossing one.
  bool Outside() {
    bool walked = false;
    for (const auto& contour : taken_) {
      for (int k : outer_) {
        if (counts_[size_t(k)] < 1) continue;
        walked = true;
        for (size_t i = 0; i < contour.size(); ++i) {
          const int r = In(contour[i], k);
          if (r == kIn) {
            int hole = -1;
            if (i == 0)
              for (int h : holes_[size_t(k)])
                if (In(contour[i], h) == kIn) {
                  hole = h;
                  break;
                }
            if (hole < 0) return false;
            for (size_t j = 1; j < contour.size(); ++j)
              if (In(contour[j], hole) != kIn) return false;
            break;
          }
          if (OnBorder(r)) return false;
          if (i + 1 < contour.size() && Crosses(contour[i], contour[i + 1], k)) return false;
        }
      }
    }
    return walked;
  }

  // Mode 1: a point on a border, a change between inside and outside, a
  // point inside an outer contour and in none of its holes, or a side
  // crossing a contour.
  bool Touches(TDataEdit&) {
    const size_t last = objectDesc_ ? taken_.size() : std::min<size_t>(taken_.size(), 1);
    for (size_t c = 0; c < last; ++c) {
      const auto& contour = taken_[c];
      for (int k : outer_) {
        int previous = -1;
        for (size_t i = 0; i < contour.size(); ++i) {
          const int r = In(contour[i], k);
          if (OnBorder(r)) return true;
          if (r == kNoContour) break;
          if (i > 0 && r != previous) return true;
          if (r == kIn) {
            bool inHole = false;
            for (int h : holes_[size_t(k)]) {
              const int a = In(contour[i], h);
              if (OnBorder(a)) return true;
              if (a == kIn) {
                inHole = true;
                break;
              }
            }
            if (!inHole) return true;
          }
          previous = r;
          if (i + 1 < contour.size())
            for (int m = 0; m < contours_; ++m)
              if (Crosses(contour[i], contour[i + 1], m)) return true;
        }
      }
    }
    return false;
  }

  // IsAreaInside, once the walks found no crossing with the object's outer
  // rings: a point of an outer contour of the area inside or on a polygon
  // of the object (stored units of the object) and not inside one of that
  // polygon's holes. Every outer contour is tried, so an object holding any
  // part of the area meets it. A hole's side that meets the area puts a part
  // of the area in the polygon even when every point of the area lies in
  // the hole.
  bool AreaInsideObject(TDataEdit& object) {
    if (!object.FirstPointSubject(0)) return false;
    for (int n : outer_) {
      if (!area_.FirstPointSubject(n)) continue;
      const int count = counts_[size_t(n)];
      for (int k = 1; k <= count; ++k) {
        if (!area_.GoPointSubject(k, n)) break;
        const DOUBLEPOINT p = place_.ToStored(DOUBLEPOINT{area_.XDouble(), area_.YDouble()});
        if (objectPolygons_ == kContourZero ? Meets(object.Inside(p.X, p.Y, 0)) : InPolygon(object, p)) return true;
      }
    }
    return objectPolygons_ != kContourZero && HoleMeetsArea(object);
  }

  // The outer ring whose hole contour n of the object is; -1 for an outer
  // ring.
  int HoleOf(const TDataEdit& object, int n) const {
    if (objectPolygons_ == kMarked) return object.MultiEntry(n);
    return n == 0 ? -1 : 0;
  }

  // A point (stored units) inside or on a polygon of the object and not
  // inside one of its holes.
  bool InPolygon(TDataEdit& object, const DOUBLEPOINT& p) {
    for (int o = 0; o < objectCount_; ++o) {
      if (HoleOf(object, o) >= 0) continue;
      const int r = object.Inside(p.X, p.Y, o);
      if (OnBorder(r)) return true;
      if (r != kIn) continue;
      bool inHole = false;
      for (int h = 0; h < objectCount_ && !inHole; ++h) {
        if (h == o || HoleOf(object, h) != o) continue;
        const int a = object.Inside(p.X, p.Y, h);
        if (OnBorder(a)) return true;
        inHole = a == kIn;
      }
      if (!inHole) return true;
    }
    return false;
  }

  // A side of a hole of the object meets a contour of the area.
  bool HoleMeetsArea(TDataEdit& object) {
    for (int h = 0; h < objectCount_; ++h) {
      if (HoleOf(object, h) < 0) continue;
      ContourPoints(object, h, place_, hole_);
      for (size_t i = 0; i + 1 < hole_.size(); ++i)
        for (int m = 0; m < contours_; ++m)
          if (Crosses(hole_[i], hole_[i + 1], m)) return true;
    }
    return false;
  }

  // Mode 0 (CheckMeasureDistance): a point of the object inside or on an
  // area contour taking part, or nearer than the distance to one.
  int Near(const FVSPR& head, TDataEdit& object) {
    ObjectContours(object, head.Local & 0xF, true);
    std::vector<int> areas{0};
    if (desc_)
      for (int k : outer_)
        if (k != 0) areas.push_back(k);
    for (const auto& contour : taken_)
      for (const DOUBLEPOINT& p : contour)
        for (int k : areas) {
          if (Meets(In(p, k))) return 1;
          // The nearest point of the contour (TDataEdit::SeekNearVirtualPoint).
          if (counts_[size_t(k)] < 1) return 0;
          if (index_[size_t(k)].Near(p, distance_)) return 1;
        }
    return 0;
  }

  [[maybe_unused]] TMapSelect& select_;
  TMap* map_;
  bool ready_ = false;
  TDataEdit area_;
  TDataEdit object_;
  DFRAME frame_{};
  int mode_ = 0;
  double distance_ = 0;
  int contours_ = 1;
  bool desc_ = false;
  bool objectDesc_ = false;
  std::vector<int> counts_;
  std::vector<int> outer_;
  std::vector<std::vector<int>> holes_;
  std::vector<std::vector<DOUBLEPOINT>> taken_;
  std::vector<int> which_;
  std::vector<DOUBLEPOINT> hole_;
  // How the object's contours make its polygons for IsAreaInside.
  enum Polygons { kContourZero, kMarked, kFirstWithHoles };
  Polygons objectPolygons_ = kContourZero;
  int objectCount_ = 1;
  std::vector<ContourIndex> index_;
  int sheet_ = -1;
  SheetPlace place_;
};

// Map units of a plane point of the bound map.
DOUBLEPOINT PlaneToUnits(TMap* map, const DOUBLEPOINT& p, double* unit) {
  MetricMapPlane facts;
  if (!GetMetricMapPlane(map, 1, &facts) || facts.IsRealGeo || facts.IsRealMetric || !(facts.Unit > 0)) {
    *unit = 1.0;
    return p;
  }
  *unit = facts.Unit;
  return DOUBLEPOINT{(p.X - facts.ZeroX) / facts.Unit, (p.Y - facts.ZeroY) / facts.Unit};
}

// Geodetic radians of the source system into plane metres of the map.
bool GeoToMapPlane(TTranslate* source, TMap* map, DOUBLEPOINT& p) {
  TTranslate* target = objmap::Translate(map);
  if (!target) return false;
  double b = p.X, l = p.Y;
  if (source && source != target) source->BL2BL(b, l, *target);
  target->BL2XY(b, l, p.X, p.Y);
  return true;
}

void ResetKeepingInversion(TMapSelect& select, int filter, int subject) {
  if (filter == 0) {
    const int inversion = select.InversionFlag();
    select.SelectAll();
    select.InversionFlag(inversion);
  }
  select.AreaFilter(filter);
  select.SubjectFlag(subject);
}

void StoreArea(TMapSelect& select, const DFRAME& frame, double distance, int mode) {
  select.AreaDistance(distance);
  select.AreaInside(mode);
  select.AreaSelect(1);
  *select.AreaFrame() = frame;
}

// The shares of a walk over a hot sheet: runs of objects that the workers
// take in turn, each run's results kept apart so that joining them in run
// order gives one ascending list.
struct AreaWalk {
  TMapSelect* select = nullptr;
  TMapSelect* second = nullptr;
  int sheet = 1;
  int inversion = 0;
  int count = 0;
  int run = 1;
  const HotSheetRecords* records = nullptr;
  std::vector<std::vector<int32_t>> found;  // per run
  // The counters the workers change, apart from what they only read.
  alignas(64) std::atomic<int> next{0};
  std::atomic<int> done{0};
  std::atomic<bool> stop{false};
};

// Takes runs until none is left: the objects that pass the context (and
// `second`) and the area test (its failure under inversion). The heads and
// metrics come from the sheet's caches without the sheet lock.
void WalkRuns(AreaWalk& w) {
  TMapSelect& select = *w.select;
  TMapSelect* const second = w.second;
  const HotSheetRecords& records = *w.records;
  const int sheet = w.sheet;
  const bool passing = w.inversion == 0;
  AreaCheck check(select);
  const int runs = int(w.found.size());
  // A run's numbers gather here and go to their slot once it is walked:
  // the slots of neighbouring runs share cache lines.
  std::vector<int32_t> out;
  out.reserve(size_t(w.run));
  for (int r = w.next.fetch_add(1, std::memory_order_relaxed); r < runs;
       r = w.next.fetch_add(1, std::memory_order_relaxed)) {
    if (w.stop.load(std::memory_order_relaxed)) break;
    const int first = r * w.run + 1, last = std::min(w.count, first + w.run - 1);
    out.clear();
    for (int number = first; number <= last; ++number) {
      const FVSPR* at = records.Head(number);
      if (!at) continue;
      const FVSPR head = *at;
      if (head.State & kStateCancel) continue;
      if (!select.CheckObjectHead(head, number, sheet)) continue;
      if (second && !second->CheckObjectHead(head, number, sheet)) continue;
      if ((check.TestFetched(head, sheet, [&] { return records.Metric(at); }) != 0) == passing) out.push_back(number);
    }
    w.found[size_t(r)].assign(out.begin(), out.end());
    w.done.fetch_add(last - first + 1, std::memory_order_relaxed);
  }
}

// The objects of the sheet that pass, in ascending order over the runs
// given back: walked on worker threads where the sheet is hot and large
// enough, the calling thread then reporting the percentage in rounds (and
// walking alone when no worker could be started); otherwise on the calling
// thread, object by object, into one run.
bool WalkSheet(TMapSelect& select, TMapSelect* second, int sheet, int sheets, int inversion, SelectProgress* progress,
               std::vector<std::vector<int32_t>>& runs) {
  TMap* map = select.GetMap();
  const int count = objmap::ObjectCount(map, sheet);
  runs.clear();
  if (count < 1) return true;
  int workers = 1;
  HotSheetRecords records;
  // The first read opens the sheet's files, which may then be held whole.
  if (count > kSmallSheet && objmap::Head(map, sheet, 1) && GetHotSheetRecords(map->GetStorage(), sheet, &records))
    workers = std::min(kMaxWorkers, GetProcessorNumber());
  gLastWorkers.store(0);
  if (workers <= 1) {
    std::vector<int32_t>& found = runs.emplace_back();
    AreaCheck check(select);
    int hint = 0;
    for (int number = 1; number <= count; ++number) {
      if (progress && !progress->Report(sheet, sheets, number, count)) return false;
      const FVSPR* at = objmap::Head(map, sheet, number, &hint);
      if (!at) continue;
      const FVSPR head = *at;
      if (head.State & kStateCancel) continue;
      if (!select.CheckObjectHead(head, number, sheet)) continue;
      if (second && !second->CheckObjectHead(head, number, sheet)) continue;
      if ((check.TestStored(head, sheet) != 0) == (inversion == 0)) found.push_back(number);
    }
    return true;
  }
  AreaWalk walk;
  walk.select = &select;
  walk.second = second;
  walk.sheet = sheet;
  walk.inversion = inversion;
  walk.count = count;
  walk.records = &records;
  // Runs small enough that the workers finish together, large enough that
  // taking one costs nothing beside walking it.
  walk.run = std::clamp(count / (workers * 32), 64, 16384);
  walk.found.resize(size_t((count + walk.run - 1) / walk.run));
  std::mutex lock;
  std::condition_variable ended;
  int running = 0;
  std::vector<std::thread> threads;
  int started = 0;
  const int limit = gWorkerLimit.load();
  for (int k = 0; k < workers; ++k) {
    if (limit >= 0 && started >= limit) break;
    {
      std::lock_guard<std::mutex> hold(lock);
      ++running;
    }
    try {
      threads.emplace_back([&walk, &lock, &ended, &running] {
        WalkRuns(walk);
        std::lock_guard<std::mutex> hold(lock);
        --running;
        ended.notify_all();
      });
      ++started;
    } catch (const std::system_error&) {
      std::lock_guard<std::mutex> hold(lock);
      --running;
      break;
    }
  }
  gLastWorkers.store(started);
  // Without a worker the calling thread walks every run itself.
  if (started == 0) WalkRuns(walk);
  {
    std::unique_lock<std::mutex> hold(lock);
    while (running > 0) {
      ended.wait_for(hold, kWaitRound, [&] { return running <= 0; });
      const int walked = walk.done.load();
      hold.unlock();
      if (progress && !walk.stop.load() && !progress->Report(sheet, sheets, std::min(walked, count), count))
        walk.stop = true;
      hold.lock();
    }
  }
  for (auto& t : threads) t.join();
  if (walk.stop.load()) return false;
  if (progress && !progress->Report(sheet, sheets, count, count)) return false;
  runs = std::move(walk.found);
  return true;
}

bool WalkAndSample(TMapSelect& select, TMapSelect* second, int sheet, int sheets, int inversion,
                   SelectProgress* progress) {
  std::vector<std::vector<int32_t>> runs;
  if (!WalkSheet(select, second, sheet, sheets, inversion, progress, runs)) return false;
  // Room for all of them at once: the sample grows by a fixed step, which
  // copies the buffer again and again for a large result.
  size_t total = 0;
  for (const auto& run : runs) total += run.size();
  const int64_t need = int64_t(select.GetSampleMemoryLength()) + 4 * int64_t(total) + 64;
  if (need > select.GetSampleMemorySize() && need < (int64_t(1) << 30)) select.Allocate(int(need));
  // Each run ascends and follows the one before: appended a run at a time.
  for (const auto& run : runs) select.AppendSamples(run.data(), int(run.size()), sheet);
  return true;
}

}  // namespace

int AreaSet(TMapSelect& select, double distance, const DOUBLEPOINT* point, int filter, int mode, int subject) {
  TMap* map = select.GetMap();
  if (!map || !point) return 0;
  select.SetActive();
  ResetKeepingInversion(select, filter, subject);
  TDataEdit& area = *select.AreaSource();
  if (!area.Create(kIdDouble2, 0)) return 0;
  DOUBLEPOINT p = *point;
  TTranslate* view = objmap::DocTranslate(map);
  if (view && objmap::Parent(map) && !GeoToMapPlane(view, map, p)) return 0;
  double unit = 1.0;
  p = PlaneToUnits(map, p, &unit);
  if (!area.AppendPoint(p.X, p.Y)) return 0;
  DFRAME frame{};
  area.ObjectFrame(frame);
  double d = distance / unit;
  if (!(d >= 0)) {
    d = 0;
  } else {
    if (mode == kAreaTouch) mode = kAreaNear;
    if (mode == kAreaNear) frame = DFRAME{frame.X1 - d, frame.Y1 - d, frame.X2 + d, frame.Y2 + d};
  }
  StoreArea(select, frame, d, mode);
  select.IsChanged(1);
  return 1;
}

int AreaSet(TMapSelect& select, double distance, TObjectInfo& object, int filter, int mode, int build,
            TMapSelect* second, int subject) {
  TMap* map = select.GetMap();
  if (!map) return 0;
  select.SetActive();
  ResetKeepingInversion(select, filter, subject);
  TDataEdit& source = object.Metric();
  if (!source.FirstPointSubject(0) || source.PointCount() < 1) return 0;
  TDataEdit& area = *select.AreaSource();
  if (!area.Create(kIdDouble2, 0)) return 0;
  TMap* from = object.Map();
  const bool same = !from || from == map || objmap::Storage(from) == objmap::Storage(map);
  // The source system: the object's document when it belongs to another.
  void* document = objmap::Parent(map);
  const bool otherDocument = from && !same && objmap::Parent(from) && objmap::Parent(from) != document;
  const bool plane = !otherDocument && (!document || !objmap::DocTranslate(map));
  double unit = 1.0;
  PlaneToUnits(map, DOUBLEPOINT{0, 0}, &unit);
  const DOUBLEPOINT origin{object.OriginX(), object.OriginY()};
  MetricMapPlane facts;
  const bool realGeo = same && GetMetricMapPlane(map, object.ListNumber(), &facts) && facts.IsRealGeo;
  SheetPlace place(map, std::max(object.ListNumber(), 1));
  for (int n = 0; n <= source.SubjectCount(); ++n) {
    if (n > 0 && !area.CreateSubject()) return 0;
    const int count = source.SubjectPointCount(n);
    for (int k = 1; k <= count; ++k) {
      DOUBLEPOINT p{};
      if (same && !realGeo && plane) {
        // The stored points plus the sheet origin are map units already.
        if (!source.GoPointSubject(k, n)) return 0;
        p = DOUBLEPOINT{source.XDouble() + origin.X, source.YDouble() + origin.Y};
      } else if (same && realGeo) {
        if (!source.GoPointSubject(k, n)) return 0;
        p = place.ToMap(source.XDouble(), source.YDouble());
      } else if (plane) {
        if (!object.GetPlanePoint(p, k, n)) return 0;
        p = PlaneToUnits(map, p, &unit);
      } else {
        if (!object.GetGeoPoint(p, k, n)) return 0;
        if (!GeoToMapPlane(objmap::Translate(from ? from : map), map, p)) return 0;
        p = PlaneToUnits(map, p, &unit);
      }
      if (!area.AppendPointSubject(n, p.X, p.Y)) return 0;
    }
  }
  DFRAME frame{};
  area.ObjectFrame(frame);
  double d = distance / unit;
  if (!(d >= 0)) {
    d = 0;
  } else if (mode == kAreaNear || mode == kAreaTouch) {
    frame = DFRAME{frame.X1 - d, frame.Y1 - d, frame.X2 + d, frame.Y2 + d};
  }
  StoreArea(select, frame, d, mode);
  if (source.Data().IsMultiPolygon()) {
    const MULTIDESCDATA* block = source.Data().GetMultiDesc();
    const int entries = DescriptorEntries(source);
    if (!(block && entries >= source.SubjectCount() + 1 &&
          area.LoadMultiDesc(block, unsigned(source.Data().GetMultiDescLength()))))
      area.SetMultiPolygon(1, 1);
  }
  if (build) {
    SetSampleByArea(select, second);
    select.AreaSelect(0);
  } else {
    select.ClearSample();
  }
  select.IsChanged(1);
  return 1;
}

bool FrameArea(TObjectInfo& area, TMap* map, const DFRAME& frame) {
  if (!area.CreateObject(map, 1, kIdDouble2, 0)) return false;
  const double x1 = std::min(frame.X1, frame.X2), x2 = std::max(frame.X1, frame.X2);
  const double y1 = std::min(frame.Y1, frame.Y2), y2 = std::max(frame.Y1, frame.Y2);
  const DOUBLEPOINT corners[] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}, {x1, y1}};
  for (const DOUBLEPOINT& p : corners)
    if (!area.AppendPointPlane(p.X, p.Y, 0)) return false;
  return true;
}

void AreaClear(TMapSelect& select) {
  select.IsChanged(1);
  select.AreaFilter(0);
  select.AreaDistance(0.0);
  select.AreaInside(0);
  if (select.AreaSelect() && select.IsSample()) select.ClearSample();
  if (DFRAME* frame = select.AreaFrame()) *frame = DFRAME{};
  select.AreaSelect(0);
  select.AreaSource()->Free();
}

int CheckHeadForArea(TMapSelect& select, const FVSPR& stored, int sheet) {
  if (!select.GetMap() || !select.AreaSelect()) return 1;
  AreaCheck check(select);
  return check.TestStored(stored, sheet);
}

int CheckHeadForArea(TMapSelect& select, const FVSPR& head, const LONGMETRIC* metric, int sheet) {
  if (!select.GetMap() || !select.AreaSelect()) return 1;
  AreaCheck check(select);
  return check.TestHead(head, metric, metric ? metric->Length : 0, sheet);
}

int CheckHeadForAreaInverted(TMapSelect& select, const FVSPR& head, int sheet) {
  if (!select.GetMap()) return 0;
  const int result = CheckHeadForArea(select, head, sheet);
  return select.InversionFlag() ? !result : result;
}

int CheckObjectForArea(TMapSelect& select, const FVSPR& head, TDataEdit& object, int sheet) {
  if (!select.GetMap() || !select.AreaSelect()) return 1;
  AreaCheck check(select);
  return check.Test(head, object, sheet);
}

int CheckFrame(TMapSelect& select, const DFRAME& frame) {
  const DFRAME* area = select.AreaFrame();
  if (!area) return 0;
  return !(area->X1 > frame.X2 || area->Y1 > frame.Y2 || frame.X1 > area->X2 || frame.Y1 > area->Y2);
}

int CheckFrame(TMapSelect& select, const FVSPR& head, const DOUBLEPOINT& origin) {
  return CheckFrame(select, DFRAME{head.X1 + origin.X, head.Y1 + origin.Y, head.X2 + origin.X, head.Y2 + origin.Y});
}

int SetSampleByAreaForList(TMapSelect& select, TMapSelect* second, int sheet, int inversion) {
  SelectProgress* none = nullptr;
  return WalkAndSample(select, second, sheet, 1, inversion, none) ? 1 : 0;
}

int SetSampleByArea(TMapSelect& select, TMapSelect* second) {
  TMap* map = select.GetMap();
  const int sheets = map && objmap::HasStorage(map) ? objmap::SheetCount(map) : 0;
  if (!map || !select.AreaSelect() || sheets < 1) return 0;
  select.ClearSample();
  select.SetActive();
  select.SampleSelect(1);
  const int inversion = select.InversionFlag();
  select.InversionFlag(0);
  bool stopped = false;
  {
    SelectProgress progress(select.GetWinHandle(), SelectProgress::kArea);
    for (int sheet = 1; sheet <= sheets && !stopped; ++sheet) {
      if (select.ListSelect() && !select.ListCheck(sheet)) continue;
      if (second && second->ListSelect() && !second->ListCheck(sheet)) continue;
      if (!WalkAndSample(select, second, sheet, sheets, inversion, &progress)) stopped = true;
    }
  }
  select.InversionFlag(inversion);
  if (stopped) {
    select.ClearSample();
    return 1;
  }
  select.SampleSelect(1);
  return 1;
}

int SetAreaWorkerLimit(int count) { return gWorkerLimit.exchange(count < 0 ? -1 : count); }

int LastAreaWorkerCount() { return gLastWorkers.load(); }

}  // namespace kst
