#include "select/kst_select_area.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "objects/kst_dataedit.h"
#include "objects/kst_mapplane.h"
#include "objects/kst_objinfo.h"
#include "objects/kst_objmap.h"
#include "select/kst_mapselect.h"

namespace kst {
namespace {

enum : int { kOutside = 2, kOnVertex = 3, kOnEdge = 4 };

bool OnBorder(int r) { return r == kOnVertex || r == kOnEdge; }

// The points of contour n of an editor, each moved by the origin.
std::vector<DOUBLEPOINT> Points(TDataEdit& edit, int n, const DOUBLEPOINT& origin) {
  std::vector<DOUBLEPOINT> points;
  if (!edit.FirstPointSubject(n)) return points;
  const int count = edit.PointCount();
  points.reserve(size_t(count > 0 ? count : 0));
  for (int k = 1; k <= count; ++k) {
    if (!edit.GoPointSubject(k, n)) break;
    points.push_back(DOUBLEPOINT{edit.XDouble() + origin.X, edit.YDouble() + origin.Y});
  }
  return points;
}

double Cross(const DOUBLEPOINT& o, const DOUBLEPOINT& a, const DOUBLEPOINT& b) {
  return (a.X - o.X) * (b.Y - o.Y) - (a.Y - o.Y) * (b.X - o.X);
}

// Whether the segments a-b and c-d meet (touching counts), within tol.
bool SegmentsMeet(const DOUBLEPOINT& a, const DOUBLEPOINT& b, const DOUBLEPOINT& c, const DOUBLEPOINT& d,
                  double tol) {
  auto within = [tol](double v, double lo, double hi) {
    return v >= std::min(lo, hi) - tol && v <= std::max(lo, hi) + tol;
  };
  const double d1 = Cross(c, d, a), d2 = Cross(c, d, b), d3 = Cross(a, b, c), d4 = Cross(a, b, d);
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
  auto onSegment = [&](const DOUBLEPOINT& p, const DOUBLEPOINT& s, const DOUBLEPOINT& e, double cross) {
    return std::abs(cross) <= tol * std::max(1.0, std::hypot(e.X - s.X, e.Y - s.Y)) && within(p.X, s.X, e.X) &&
           within(p.Y, s.Y, e.Y);
  };
  return onSegment(a, c, d, d1) || onSegment(b, c, d, d2) || onSegment(c, a, b, d3) || onSegment(d, a, b, d4);
}

bool CrossesContour(const DOUBLEPOINT& a, const DOUBLEPOINT& b, const std::vector<DOUBLEPOINT>& contour) {
  for (size_t i = 1; i < contour.size(); ++i)
    if (SegmentsMeet(a, b, contour[i - 1], contour[i], 0.001)) return true;
  return false;
}

// The area as the tests see it: its editor (map units), the contours that
// take part (0 outer, the others holes) and their points.
struct Area {
  TDataEdit& edit;
  int contours;
  std::vector<std::vector<DOUBLEPOINT>> points;

  explicit Area(TMapSelect& select)
      : edit(*select.AreaSource()), contours(select.SubjectFlag() ? edit.SubjectCount() + 1 : 1) {
    for (int n = 0; n < contours; ++n) points.push_back(Points(edit, n, DOUBLEPOINT{0, 0}));
  }
  int Inside(const DOUBLEPOINT& p, int n) { return edit.Inside(p.X, p.Y, n); }
  // The first hole whose answer for p is not outside, with that answer.
  int Hole(const DOUBLEPOINT& p, int& answer) {
    for (int h = 1; h < contours; ++h) {
      answer = Inside(p, h);
      if (answer != kOutside && answer != 0) return h;
    }
    return 0;
  }
};

bool NearEnough(Area& area, const std::vector<std::vector<DOUBLEPOINT>>& object, double distance) {
  for (const auto& contour : object)
    for (const DOUBLEPOINT& p : contour) {
      const int r = area.Inside(p, 0);
      if (r == 1 || OnBorder(r)) return true;
      DOUBLEPOINT nearest{};
      if (!area.edit.SeekNearVirtualPoint(p.X, p.Y, 0, &nearest)) return false;
      const double dx = nearest.X - p.X, dy = nearest.Y - p.Y;
      if (dx * dx + dy * dy < distance * distance) return true;
    }
  return false;
}

bool WhollyInside(Area& area, const std::vector<std::vector<DOUBLEPOINT>>& object) {
  for (const auto& contour : object)
    for (const DOUBLEPOINT& p : contour) {
      if (area.Inside(p, 0) != 1) return false;
      int answer = 0;
      if (area.Hole(p, answer)) return false;
    }
  return true;
}

bool WhollyOutside(Area& area, const std::vector<std::vector<DOUBLEPOINT>>& object) {
  bool walked = false;
  for (const auto& contour : object) {
    if (area.points.empty() || area.points[0].empty()) continue;
    walked = true;
    for (size_t i = 0; i < contour.size(); ++i) {
      const int r = area.Inside(contour[i], 0);
      if (r == 1) {
        int answer = 0;
        const int hole = i == 0 ? area.Hole(contour[i], answer) : 0;
        if (!hole || answer != 1) return false;
        for (size_t j = 1; j < contour.size(); ++j)
          if (area.Inside(contour[j], hole) != 1) return false;
        break;
      }
      if (OnBorder(r)) return false;
      if (i + 1 < contour.size() && CrossesContour(contour[i], contour[i + 1], area.points[0])) return false;
    }
  }
  return walked;
}

bool Touches(Area& area, const std::vector<DOUBLEPOINT>& contour) {
  int previous = 0;
  for (size_t i = 0; i < contour.size(); ++i) {
    const int r = area.Inside(contour[i], 0);
    if (OnBorder(r)) return true;
    if (r == 0) return false;
    if (i > 0 && r != previous) return true;
    if (r == 1) {
      int answer = 0;
      if (!area.Hole(contour[i], answer) || OnBorder(answer)) return true;
    }
    previous = r;
    if (i + 1 < contour.size())
      for (const auto& side : area.points)
        if (CrossesContour(contour[i], contour[i + 1], side)) return true;
  }
  return false;
}

}  // namespace

int AreaSet(TMapSelect& select, double distance, TObjectInfo& object, int filter, int mode, int build,
            TMapSelect* second, int subject) {
  TMap* map = select.GetMap();
  if (!map) return 0;
  select.SetActive();
  if (filter == 0) {
    const int inversion = select.InversionFlag();
    select.SelectAll();
    select.InversionFlag(inversion);
  }
  select.AreaFilter(filter);
  select.SubjectFlag(subject);
  TDataEdit& source = object.Metric();
  if (object.Map() != map || !source.FirstPointSubject(0) || source.PointCount() < 1) return 0;
  TDataEdit& area = *select.AreaSource();
  if (!area.Create(kIdDouble2, 0)) return 0;
  // Map units: the object's stored points plus its sheet's origin.
  const DOUBLEPOINT origin{object.OriginX(), object.OriginY()};
  for (int n = 0; n <= source.SubjectCount(); ++n) {
    if (n > 0 && !area.CreateSubject()) return 0;
    for (const DOUBLEPOINT& p : Points(source, n, origin))
      if (!area.AppendPointSubject(n, p.X, p.Y)) return 0;
  }
  MetricMapPlane facts;
  const double unit = GetMetricMapPlane(map, object.ListNumber(), &facts) && facts.Unit > 0 ? facts.Unit : 1.0;
  DFRAME frame{};
  area.ObjectFrame(frame);
  double d = distance / unit;
  if (d < 0) {
    d = 0;
  } else if (mode == kAreaNear || mode == kAreaTouch) {
    frame = DFRAME{frame.X1 - d, frame.Y1 - d, frame.X2 + d, frame.Y2 + d};
  }
  select.AreaDistance(d);
  select.AreaInside(mode);
  select.AreaSelect(1);
  *select.AreaFrame() = frame;
  if (build) {
    SetSampleByArea(select, second);
    select.AreaSelect(0);
  } else {
    select.ClearSample();
  }
  select.IsChanged(1);
  return 1;
}

void AreaClear(TMapSelect& select) {
  select.AreaFilter(0);
  select.AreaDistance(0.0);
  select.AreaInside(0);
  if (select.AreaSelect() && select.IsSample()) select.ClearSample();
  if (DFRAME* frame = select.AreaFrame()) *frame = DFRAME{};
  select.AreaSelect(0);
  select.AreaSource()->Free();
}

int CheckHeadForArea(TMapSelect& select, const FVSPR& stored, int sheet) {
  TMap* map = select.GetMap();
  if (!map || !select.AreaSelect()) return 1;
  // Reading the metric may replace the cached block the header lies in.
  const FVSPR head = stored;
  TDataEdit object;
  StoredRecord record = objmap::Metric(map, &head, sheet);
  const auto* metric = reinterpret_cast<const LONGMETRIC*>(record.Address);
  const int local = head.Local & 0xF;
  if (!metric || record.Available < 16 || metric->Length > record.Available ||
      !object.Load(metric, local == kLocalTitle || local == kLocalMixed)) {
    // Without a metric the centre of the header's frame stands for it.
    if (!object.Create(kIdDouble2, 0) ||
        !object.AppendPoint((double(head.X1) + head.X2) * 0.5, (double(head.Y1) + head.Y2) * 0.5))
      return 0;
  }
  return CheckObjectForArea(select, head, object, sheet);
}

int CheckObjectForArea(TMapSelect& select, const FVSPR& head, TDataEdit& object, int sheet) {
  TMap* map = select.GetMap();
  DFRAME* areaFrame = select.AreaFrame();
  if (!map || !areaFrame) return 1;
  MetricMapPlane facts;
  DOUBLEPOINT origin{0, 0};
  if (GetMetricMapPlane(map, sheet, &facts) && !facts.IsRealMetric && !facts.IsRealGeo)
    origin = DOUBLEPOINT{facts.OriginX, facts.OriginY};
  const int mode = select.AreaInside();
  const DFRAME own{head.X1 + origin.X, head.Y1 + origin.Y, head.X2 + origin.X, head.Y2 + origin.Y};
  if (areaFrame->X1 > own.X2 || areaFrame->Y1 > own.Y2 || own.X1 > areaFrame->X2 || own.Y1 > areaFrame->Y2)
    return mode == kAreaOutside ? 1 : 0;
  Area area(select);
  if (area.points.empty() || area.points[0].empty()) return 0;
  const int local = head.Local & 0xF;
  // The object's contours that take part: an area object its outer contour,
  // other objects every contour.
  std::vector<std::vector<DOUBLEPOINT>> contours;
  const int last = local == kLocalSquare ? 0 : object.SubjectCount();
  for (int n = 0; n <= last; ++n) contours.push_back(Points(object, n, origin));
  if (contours.empty() || contours[0].empty()) return 0;
  switch (mode) {
    case kAreaNear:
      return NearEnough(area, contours, select.AreaDistance()) ? 1 : 0;
    case kAreaInside:
      return WhollyInside(area, contours) ? 1 : 0;
    case kAreaOutside:
      return WhollyOutside(area, contours) ? 1 : 0;
    default:
      break;
  }
  if (local == kLocalPoint) {
    const int r = area.Inside(contours[0][0], 0);
    if (r == 0 || r == kOutside) return 0;
    if (OnBorder(r)) return 1;
    int answer = 0;
    return !area.Hole(contours[0][0], answer) || OnBorder(answer) ? 1 : 0;
  }
  if (Touches(area, contours[0])) return 1;
  // An area object holding the area inside it touches it too.
  if (local != kLocalSquare) return 0;
  for (const DOUBLEPOINT& p : area.points[0]) {
    const int r = object.Inside(p.X - origin.X, p.Y - origin.Y, 0);
    if (r == 1 || OnBorder(r)) return 1;
  }
  return 0;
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
  for (int sheet = 1; sheet <= sheets; ++sheet) {
    if (select.ListSelect() && !select.ListCheck(sheet)) continue;
    if (second && second->ListSelect() && !second->ListCheck(sheet)) continue;
    const int objects = objmap::ObjectCount(map, sheet);
    for (int number = 1; number <= objects; ++number) {
      const FVSPR* at = objmap::Head(map, sheet, number);
      if (!at) break;
      const FVSPR head = *at;
      if (head.State & kStateCancel) continue;
      if (!select.CheckObjectHead(head, number, sheet)) continue;
      if (second && !second->CheckObjectHead(head, number, sheet)) continue;
      if ((CheckHeadForArea(select, head, sheet) != 0) == (inversion == 0)) select.AppendSample(number, sheet);
    }
  }
  select.InversionFlag(inversion);
  select.SampleSelect(1);
  return 1;
}

}  // namespace kst
