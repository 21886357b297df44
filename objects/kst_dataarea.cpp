// Areas of metrics on the ellipsoid: each contour projected into a
// transverse projection centred on it, wide contours cut into strips of
// longitude first.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "objects/kst_dataedit.h"
#include "objects/kst_mapplane.h"

namespace kst {
namespace {

// The strip widths are in radians of longitude, the unit of the L values they are compared with.
// SquareSubjectRealByZone clamps any width it is given into the range between these two.
constexpr double kStripNarrow = 0.0523598776;  // 3 degrees
constexpr double kStripWide = 0.0872664626;    // 5 degrees
// Largest distance in radians between a contour's middle and the map's axis meridian at which
// SetTranslate still leaves the map's own plane in use.
constexpr double kOwnPlaneReach = 0.0349;      // 2 degrees

// Objects made by metricgeo::New are given back through metricgeo::Delete. Holding them in a
// unique_ptr releases them on the early returns as well.
struct TranslateDeleter {
  void operator()(TTranslate* t) const { metricgeo::Delete(t); }
};
using TranslatePtr = std::unique_ptr<TTranslate, TranslateDeleter>;

// Stored coordinates to geodetic B, L.
void StoredToGeo(const MetricMapPlane& m, double x, double y, double& b, double& l) {
  // Here the stored pair already is B and L, so only the origin is added; Unit and the zero
  // offsets belong to plane coordinates.
  if (m.IsRealGeo) {
    b = x + m.OriginX;
    l = y + m.OriginY;
    return;
  }
  metricgeo::XY2BL(m.Translate, (x + m.OriginX) * m.Unit + m.ZeroX, (y + m.OriginY) * m.Unit + m.ZeroY, b, l);
}

// Inverse of StoredToGeo: the zero offsets come off first, then the unit, then the origin, in the
// reverse order of the way in.
void GeoToStored(const MetricMapPlane& m, double b, double l, double& x, double& y) {
  if (m.IsRealGeo) {
    x = b - m.OriginX;
    y = l - m.OriginY;
    return;
  }
  double mx, my;
  metricgeo::BL2XY(m.Translate, b, l, mx, my);
  // A zero unit counts as 1, which keeps the two divisions below finite.
  double unit = m.Unit != 0 ? m.Unit : 1;
  x = (mx - m.ZeroX) / unit - m.OriginX;
  y = (my - m.ZeroY) / unit - m.OriginY;
}

// For these projections the strips are cut directly in stored coordinates. For the others
// SquareSubjectRealByZone first reloads the contour through a latitude and longitude translation.
bool CutAsStored(int projection) {
  return projection == 3 || projection == 8 || projection == 27 || projection == 28 ||
         (projection >= 33 && projection <= 36);
}

// 0.5 * |sum (Y[i-1] - Y[i]) * (X[i-1] + X[i])| taken relative to the
// first point, which changes nothing for a closed contour.
double RingArea(const std::vector<DOUBLEPOINT>& p) {
  if (p.size() < 2) return 0;
  // The sum is returned signed and doubled, so callers take fabs and multiply by 0.5. For X, Y of
  // (0,0) (0,1) (1,1) (1,0) (0,0) only the third side counts: (1 - 0) * (1 + 1) = 2, and half of
  // that is the area 1. Working from the first point keeps the products small, so large
  // coordinates lose fewer digits. A side from the last point back to the first is not added here.
  double x0 = p[0].X, y0 = p[0].Y, sum = 0;
  for (size_t i = 1; i < p.size(); ++i)
    sum += ((p[i - 1].Y - y0) - (p[i].Y - y0)) * ((p[i - 1].X - x0) + (p[i].X - x0));
  return sum;
}

}  // namespace

// Returns 1 with an empty vector for a subobject without points, and 0 only when the subobject
// cannot be reached. The cursor is left on subobject n.
int TDataEdit::SubjectPoints(int n, std::vector<DOUBLEPOINT>& out) {
  out.clear();
  if (!DescPointSubject(n)) return 0;
  int c = CountAt(desc_);
  out.resize(size_t(c));
  const uint32_t kind = Kind();
  const uint16_t flags = Flags();
  const char* at = desc_ + 4;
  // Both double kinds begin a point with X and Y, so 16 bytes are copied and the step of psize_
  // passes over a height.
  if (kind == kIdDouble2 || kind == kIdDouble3) {
    for (int k = 0; k < c; ++k, at += psize_) {
      std::memcpy(&out[size_t(k)].X, at, 8);
      std::memcpy(&out[size_t(k)].Y, at + 8, 8);
    }
  } else {
    for (int k = 0; k < c; ++k, at += psize_)
      ReadMetricPoint(at, kind, flags, &out[size_t(k)].X, &out[size_t(k)].Y, nullptr);
  }
  return 1;
}

bool TDataEdit::IsOuterContour(int i, bool first) {
  // Without the multi flag each later contour is a hole. With a block of marks, -1 means outer.
  // With the flag but no block, the contour's first point is tested against contour 0. An
  // unreadable or empty contour counts as a hole.
  if (first) return true;
  if (!(Flags() & kMetricMulti)) return false;
  if (MultiOffset()) return MultiEntry(i) == -1;
  std::vector<DOUBLEPOINT> p;
  if (!SubjectPoints(i, p) || p.empty()) return false;
  return Inside(p[0].X, p[0].Y, 0) != 1;
}

int TDataEdit::SetTranslate(const MetricMapPlane& m, const FVSPR* head, TTranslate* local) {
  // A result of 0 tells SquareReal to stay in the map's plane; 1 means that local is now centred
  // on the contour's longitude.
  if (!local || !m.IsGeo || !m.Translate) return 0;
  double x, y;
  // A header frame with a zero Y1 or Y2 counts as absent, and the middle is then taken from the
  // first contour.
  if (head && head->Y1 && head->Y2) {
    x = (double(head->X1) + head->X2) * 0.5;
    y = (double(head->Y1) + head->Y2) * 0.5;
  } else {
    std::vector<DOUBLEPOINT> p;
    if (!SubjectPoints(0, p) || p.empty()) return 0;
    DFRAME f;
    if (SubjectFrame(f, 0)) {
      x = (f.X1 + f.X2) * 0.5;
      y = (f.Y1 + f.Y2) * 0.5;
    } else {
      // Without a frame the middle point of the list stands in: 5 points give index 2, 4 points
      // give index 1.
      x = p[(p.size() + 1) / 2 - 1].X;
      y = p[(p.size() + 1) / 2 - 1].Y;
    }
  }
  double b, l;
  StoredToGeo(m, x, y, b, l);
  if (m.MapType == 1 || (m.MapType >= 10 && m.MapType <= 14)) {
    if (std::fabs(m.AxisMeridian - l) <= kOwnPlaneReach) return 0;
  }
  return metricgeo::SetTopo(local, l, nullptr);
}

double TDataEdit::SquareReal(const MetricMapPlane& m, const FVSPR* head, int n) {
  // With n below zero the whole metric is measured and holes are subtracted. With n given, that
  // one contour's area comes back positive even if it is a hole.
  if (!Base() || text_ || !psize_ || !m.Translate) return 0;
  TranslatePtr local(metricgeo::New());
  bool own = SetTranslate(m, head, local.get()) == 1;
  double axis = own ? metricgeo::AxisMeridian(local.get()) : 0;
  int from = n < 0 ? 0 : n, to = n < 0 ? SubjectCount() : n;
  double total = 0;
  bool first = true;
  for (int i = from; i <= to; ++i) {
    std::vector<DOUBLEPOINT> p;
    // One unreadable contour makes the whole result 0 rather than a sum that lacks a part.
    if (!SubjectPoints(i, p)) return 0;
    if (p.empty()) continue;
    for (auto& q : p) {
      if (own) {
        double b, l;
        StoredToGeo(m, q.X, q.Y, b, l);
        // Keeps a contour that crosses the 180 degree meridian in one piece: with the axis at 3.1,
        // a longitude of -3.1 becomes about 3.183, next to its neighbours instead of a full turn
        // away.
        if (l < 0 && std::fabs(l - axis) > M_PI) l += 2 * M_PI;
        metricgeo::BL2XY(local.get(), b, l, q.X, q.Y);
      } else {
        q.X = (q.X + m.OriginX) * m.Unit + m.ZeroX;
        q.Y = (q.Y + m.OriginY) * m.Unit + m.ZeroY;
      }
    }
    double area = std::fabs(RingArea(p));
    // Empty contours were skipped before first is cleared, so the first contour that has points is
    // the one taken as outer.
    total += n >= 0 || IsOuterContour(i, first) ? area : -area;
    first = false;
  }
  // The total is still doubled here. Holes that outweigh the outer contours give 0, not a negative
  // area.
  return total < 0 ? 0 : total * 0.5;
}

double TDataEdit::SquareSubjectReal(int n, double L0, TTranslate& source) {
  // Unlike SquareReal, this takes the points as coordinates in the plane of source, not as stored
  // map coordinates. They go through B, L into a projection centred on L0.
  if (!Base() || n < 0) return 0;
  std::vector<DOUBLEPOINT> p;
  if (!SubjectPoints(n, p)) return 0;
  TranslatePtr topo(metricgeo::New());
  metricgeo::SetTopo(topo.get(), L0, &source);
  for (auto& q : p) {
    double b, l;
    metricgeo::XY2BL(&source, q.X, q.Y, b, l);
    metricgeo::BL2XY(topo.get(), b, l, q.X, q.Y);
  }
  // Both running directions measure the same area.
  return std::fabs(RingArea(p)) * 0.5;
}

int TDataEdit::LoadSubjectTranslate2D(TDataEdit& other, int n, const MetricMapPlane& m, TTranslate& target) {
  if (!other.Base() || !IsMetricSignature(other.Kind())) return 0;
  std::vector<DOUBLEPOINT> p;
  other.SubjectPoints(n, p);
  // 16 bytes for each point of two doubles, plus 16 for the 12-byte header and the first
  // descriptor.
  int64_t need = int64_t(p.size()) * 16 + 16;
  if (own_ && Base() == own_ && bufsize_ >= need) {
    Clear(kIdDouble2, 0);
  } else {
    if (own_ && Base() != own_) own_ = nullptr;
    if (!Allocate(kIdDouble2, 0, int(std::min<int64_t>(need + 64, kEditBufferLimit)))) return 0;
  }
  for (auto& q : p) {
    double b, l, x, y;
    StoredToGeo(m, q.X, q.Y, b, l);
    metricgeo::BL2XY(&target, b, l, x, y);
    if (!AppendPoint(x, y)) return 0;
  }
  return 1;
}

double TDataEdit::SquareRealByZone(const MetricMapPlane& m, const FVSPR* head) {
  if (!Base() || !m.Translate || text_) return 0;
  double y1, y2;
  if (head && head->Y1 && head->Y2) {
    double b, l1, l2;
    StoredToGeo(m, head->X1, head->Y1, b, l1);
    StoredToGeo(m, head->X2, head->Y2, b, l2);
    y1 = l1;
    y2 = l2;
  } else {
    DFRAME f;
    SubjectFrame(f, 0);
    y1 = f.Y1;
    y2 = f.Y2;
  }
  double width = kStripNarrow;
  // SubjectCount leaves out the first contour, so above 99 means more than 100 contours. Wider
  // strips mean fewer cuts for such large metrics.
  if (SubjectCount() > 99 || SubjectPointCount(0) >= 1000) width = kStripWide;
  if (width > std::fabs(y2 - y1)) return SquareReal(m, head, -1);
  double sum = 0;
  bool first = true;
  for (int g = 0; g <= SubjectCount(); ++g) {
    // An empty contour must not use up first, or the first real contour could be subtracted as a
    // hole.
    if (SubjectPointCount(g) <= 0) continue;
    double area = SquareSubjectRealByZone(m, g, width, nullptr);
    sum += IsOuterContour(g, first) ? area : -area;
    first = false;
  }
  return sum;
}

namespace {

// The part of a closed ring on one side of the line Y = c (west: Y <= c),
// cut along that line; the area of the pieces adds up to the ring's.
std::vector<DOUBLEPOINT> ClipY(const std::vector<DOUBLEPOINT>& ring, double c, bool west) {
  std::vector<DOUBLEPOINT> out;
  // A point exactly on the line belongs to both sides, so the two pieces meet along the cut
  // without a gap.
  auto in = [&](const DOUBLEPOINT& p) { return west ? p.Y <= c : p.Y >= c; };
  size_t n = ring.size();
  if (n < 2) return out;
  for (size_t i = 0; i + 1 < n; ++i) {
    const DOUBLEPOINT &a = ring[i], &b = ring[i + 1];
    if (in(a)) out.push_back(a);
    if (in(a) != in(b)) {
      // The ends lie on different sides, so their Y differ and the division is by a nonzero value.
      // From (0,0) to (10,4) with c = 1, t is 0.25 and the cut falls at X = 2.5.
      double t = (c - a.Y) / (b.Y - a.Y);
      out.push_back(DOUBLEPOINT{a.X + t * (b.X - a.X), c});
    }
  }
  // Closes the piece again, since the loop expects its input ring to end with a copy of its first
  // point.
  if (!out.empty()) out.push_back(out.front());
  return out;
}

}  // namespace

double TDataEdit::SquareSubjectRealByZone(const MetricMapPlane& m, int n, double width, TTranslate* local) {
  // A null local means that the record holds stored map coordinates; otherwise they lie in local's
  // plane. The result is one contour's area without a sign, and SquareRealByZone adds or subtracts
  // it.
  if (!m.Translate || SubjectPointCount(n) <= 0) return 0;
  width = std::clamp(width, kStripNarrow, kStripWide);
  DFRAME f;
  SubjectFrame(f, n);
  auto west = [&](double x, double y) {
    double b, l;
    if (local)
      metricgeo::XY2BL(local, x, y, b, l);
    else
      StoredToGeo(m, x, y, b, l);
    return l;
  };
  double l1 = west(f.X1, f.Y1), l2 = west(f.X2, f.Y2);
  // A contour narrower than one strip needs no cutting and is measured whole about its own middle.
  if (width > std::fabs(l2 - l1)) return local ? SquareSubjectReal(n, (l1 + l2) * 0.5, *local) : SquareReal(m, nullptr, n);
  TranslatePtr geographic;
  TDataEdit converted;
  TDataEdit* source = this;
  int sub = n;
  // From here on the converted copy takes the place of this record: its contour is number 0, local
  // names its plane, and the frame is taken again because the strip edges are computed from it.
  if (!local && !CutAsStored(m.MaterialProjection)) {
    geographic.reset(metricgeo::New());
    metricgeo::SetLatLon(geographic.get(), m.Translate);
    if (!converted.LoadSubjectTranslate2D(*this, n, m, *geographic)) return 0;
    source = &converted;
    sub = 0;
    local = geographic.get();
    source->SubjectFrame(f, 0);
  }
  std::vector<DOUBLEPOINT> ring;
  source->SubjectPoints(sub, ring);
  if (ring.size() < 2) return 0;
  // ClipY sees only the sides between neighbouring points, so an open contour needs its closing
  // side as a real point.
  if (std::memcmp(&ring.front(), &ring.back(), sizeof(DOUBLEPOINT)) != 0) ring.push_back(ring.front());
  // The Y of the strip's east edge: the frame's middle X on its west side,
  // moved east by the width.
  double xm = (f.X1 + f.X2) * 0.5, b, l, xc, yc;
  // The step east is made in longitude and then projected back, because the width is an angle and
  // not a plane distance.
  if (local) {
    metricgeo::XY2BL(local, xm, f.Y1, b, l);
    metricgeo::BL2XY(local, b, l + width, xc, yc);
  } else {
    StoredToGeo(m, xm, f.Y1, b, l);
    GeoToStored(m, b, l + width, xc, yc);
  }
  double total = 0;
  // Strip by strip from the west until the rest fits in one.
  std::vector<DOUBLEPOINT> rest = ring;
  // A closed ring with any area has at least 4 points, the closing one included. Even a full turn
  // in 3 degree strips takes only 120 passes, so the guard just bounds the loop.
  for (int guard = 0; guard < 400 && rest.size() >= 4; ++guard) {
    DFRAME rf{rest[0].X, rest[0].Y, rest[0].X, rest[0].Y};
    for (auto& q : rest) {
      rf.X1 = std::min(rf.X1, q.X), rf.X2 = std::max(rf.X2, q.X);
      rf.Y1 = std::min(rf.Y1, q.Y), rf.Y2 = std::max(rf.Y2, q.Y);
    }
    double w1 = west(rf.X1, rf.Y1), w2 = west(rf.X2, rf.Y2);
    // A cut line outside the remaining frame would split nothing off, so the rest is then measured
    // as the last piece.
    bool last = width > std::fabs(w2 - w1) || !(yc > rf.Y1 && yc < rf.Y2);
    std::vector<DOUBLEPOINT> piece = last ? rest : ClipY(rest, yc, true);
    TDataEdit part;
    part.Create(kIdDouble2, 0);
    for (auto& q : piece) part.AppendPoint(q.X, q.Y);
    if (local) {
      double pb, pl1, pl2;
      metricgeo::XY2BL(local, rf.X1, rf.Y1, pb, pl1);
      // The east bound of this piece is the cut line, or the frame's edge for the last piece, so
      // the projection is centred on the strip and not on all that remains.
      metricgeo::XY2BL(local, rf.X2, std::min(rf.Y2, last ? rf.Y2 : yc), pb, pl2);
      total += part.SquareSubjectReal(0, (pl1 + pl2) * 0.5, *local);
    } else {
      total += part.SquareReal(m, nullptr, 0);
    }
    if (last) break;
    rest = ClipY(rest, yc, false);
    // The next strip's east edge.
    if (local) {
      metricgeo::XY2BL(local, xm, yc, b, l);
      metricgeo::BL2XY(local, b, l + width, xc, yc);
    } else {
      // The next edge is one width east of the cut just made, at the same middle X.
      StoredToGeo(m, xm, yc, b, l);
      GeoToStored(m, b, l + width, xc, yc);
    }
  }
  return total;
}

int TDataEdit::LoadDataPlane(const LONGMETRIC* record, int text, const MetricMapPlane* m) {
  if (!Load(record, text)) return 0;
  // Without a plane, or when the coordinates already are real plane ones, the loaded record stays
  // as it is and this still counts as success.
  if (!m || !m->Translate || (m->IsRealMetric && !m->IsRealGeo)) return 1;
  int r = ForEachSubject([&](double& x, double& y) {
    if (m->IsRealGeo) {
      // The sums are temporaries computed before the call, so writing the result over x and y
      // cannot disturb the input.
      metricgeo::BL2XY(m->Translate, x + m->OriginX, y + m->OriginY, x, y);
    } else {
      x = (x + m->OriginX) * m->Unit + m->ZeroX;
      y = (y + m->OriginY) * m->Unit + m->ZeroY;
    }
  });
  return r ? 1 : 0;
}

int TDataEdit::LoadDataPlane(const LONGMETRIC* record, int text, TMap* map, int sheet) {
  MetricMapPlane m;
  // When the map gives no plane the record is still loaded, with its coordinates as stored; the
  // area calls below return 0 in that case.
  return LoadDataPlane(record, text, GetMetricMapPlane(map, sheet, &m) ? &m : nullptr);
}

double TDataEdit::SquareReal(TMap* map, int sheet, const FVSPR* head, int n) {
  MetricMapPlane m;
  return GetMetricMapPlane(map, sheet, &m) ? SquareReal(m, head, n) : 0;
}

double TDataEdit::SquareRealByZone(TMap* map, int sheet, const FVSPR* head) {
  MetricMapPlane m;
  return GetMetricMapPlane(map, sheet, &m) ? SquareRealByZone(m, head) : 0;
}

double TDataEdit::SquareSubjectRealByZone(TMap* map, int sheet, int n, double width, TTranslate* local) {
  MetricMapPlane m;
  return GetMetricMapPlane(map, sheet, &m) ? SquareSubjectRealByZone(m, n, width, local) : 0;
}

int TDataEdit::SetTranslate(TMap* map, int sheet, const FVSPR* head, TTranslate* local) {
  MetricMapPlane m;
  return GetMetricMapPlane(map, sheet, &m) ? SetTranslate(m, head, local) : 0;
}

}  // namespace kst
