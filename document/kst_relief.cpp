// Lengths over the relief, and the relief members of the objects' seam.
#include <algorithm>
#include <cmath>
#include <vector>

#include "document/kst_docinfo.h"
#include "document/kst_doclist.h"
#include "document/kst_heightquery.h"
#include "document/kst_heightsource.h"
#include "document/kst_kestrum.h"
#include "document/kst_reliefstep.h"
#include "document/kst_visibility.h"
#include "objects/kst_objgeom_seams.h"
#include "objects/kst_objinfo.h"
#include "raster/kst_rmfchain.h"

namespace kst {

namespace {

constexpr double kEmpty = -111111.0;

// The piece of a walk: its plane length (0 when its square does not exceed
// 1e-6) with the height difference.
double Piece(double planar, double dh) {
  if (planar * planar <= 1e-6) planar = 0;
  return std::sqrt(planar * planar + dh * dh);
}

}  // namespace

namespace relief {

// The step of the walk: the finest height matrix, else the finest layer
// matrix, else 1/2000 of the scale (metres).
double WalkStep(TKestrum& doc) {
  constexpr double kNone = 10000000.0;
  double step = kNone;
  RMFCHAIN* item = doc.GetMtrChainBegin();
  for (int i = 0; item && i < doc.GetMtrCount(); ++i, item = item->Next)
    if (item->ElementX > 0) step = std::min(step, item->ElementX);
  if (step == kNone) {
    MTLCHAIN* layer = doc.GetMtlChainBegin();
    for (int i = 0; layer && i < doc.GetMtlCount(); ++i, layer = layer->Next)
      if (layer->ElementX > 0) step = std::min(step, layer->ElementX);
  }
  if (step == kNone) step = docinfo::MapScale(doc) / 2000.0;
  return step > 0 ? step : 1.0;
}


double LengthWithHeight(TKestrum& doc, TObjectInfo& info) {
  if (!info.Metric().Metric() || info.PointCount(0) < 2) return 0.0;
  const bool own = info.Is3D() != 0;
  const bool heights = doc.GetMtrCount() > 0 || doc.GetMtlCount() > 0 || doc.GetTinCount() > 0 ||
                       doc.GetMtdCount() > 0;
  if (!heights && !own) return info.ConventionalSubjectLength(-1);
  // With the conventional switch on, the walk's points stay in the
  // document's plane and its steps are plane distances; otherwise they
  // measure along the side as its length F does.
  const bool plane = doc.GetCalculationConventional() == 1;
  const double h = WalkStep(doc);
  auto ground = [&](const DOUBLEPOINT& p) { return PrecisionHeightValue(doc, p.X, p.Y, nullptr); };

  double total = 0;
  std::vector<double> samples;
  for (int n = 0; n < info.PolyCount(); ++n) {
    const int count = info.PointCount(n);
    for (int k = 1; k < count; ++k) {
      DOUBLEPOINT a{}, b{};
      if (!info.GetObjectPlanePoint(a, k, n) || !info.GetObjectPlanePoint(b, k + 1, n)) continue;
      // The side on the ellipsoid where the map has one, else in its plane,
      // in either state of the conventional switch.
      const double F = info.SideLength(k, n, 1);
      if (!(F > 0) || !std::isfinite(F)) continue;
      const double ownA = own ? info.HPlane(k, n) : kEmpty, ownB = own ? info.HPlane(k + 1, n) : kEmpty;
      if (F < h) {
        const double ha = own ? ownA : ground(a), hb = own ? ownB : ground(b);
        total += (ha != kEmpty && hb != kEmpty) ? Piece(F, hb - ha) : F;
        continue;
      }
      const double steps = std::trunc(F / h);
      if (steps > 1e7) {  // a side far longer than the heights can resolve
        total += F;
        continue;
      }
      const int m = int(steps);
      const double t = m * h / F;
      const DOUBLEPOINT p{a.X + (b.X - a.X) * t, a.Y + (b.Y - a.Y) * t};
      samples.assign(size_t(m) + 1, kEmpty);
      if (m == 1) {
        samples[0] = ground(a);
        samples[1] = ground(p);
      } else if (!HeightArrayOfDocument(doc, samples.data(), m + 1, a, p)) {
        total += F;
        continue;
      }
      // Where the document has no height along the side, a metric with
      // heights of its own is measured between its own end heights: the gap
      // filling would turn its slope into two steps.
      if (own && std::all_of(samples.begin(), samples.end(), [](double v) { return v == kEmpty; }) &&
          ground(b) == kEmpty) {
        total += (ownA != kEmpty && ownB != kEmpty) ? Piece(F, ownB - ownA) : F;
        continue;
      }
      if (own && (m == 1 || samples[0] == kEmpty)) samples[0] = ownA;
      if (own && m > 1 && samples[size_t(m)] == kEmpty) samples[size_t(m)] = ownB;
      HeightArray(samples.data(), m + 1);
      const double step = plane ? std::hypot(p.X - a.X, p.Y - a.Y) / m : h;
      for (int i = 1; i <= m; ++i) total += Piece(step, samples[size_t(i)] - samples[size_t(i - 1)]);
      double end = ground(b);
      if (end == kEmpty) end = samples[size_t(m)];
      total += Piece(plane ? std::hypot(b.X - p.X, b.Y - p.Y) : F - m * h, end - samples[size_t(m)]);
    }
  }
  return total;
}

}  // namespace relief

namespace {

double SquareOverRelief(HMAP document, TObjectInfo* info, double step) {
  TKestrum* doc = Doc(document);
  return doc && info ? relief::SquareWithHeight(*doc, *info, step) : 0.0;
}

double LengthOverRelief(HMAP document, TObjectInfo* info) {
  TKestrum* doc = Doc(document);
  return doc && info ? relief::LengthWithHeight(*doc, *info) : 0.0;
}

int Zone(HMAP document, const char16_t* name, TBUILDZONEVISIBILITY* parm, HANDLE paint) {
  TKestrum* doc = Doc(document);
  if (!doc || !name || !parm) return 0;
  TVisibilityZ zone;
  return zone.BuildSection(*doc, name, *parm, reinterpret_cast<TPaintControl*>(paint));
}

int Visibility(HMAP document, const DOUBLEPOINT* observer, const DOUBLEPOINT* target, double height) {
  TKestrum* doc = Doc(document);
  return doc && observer && target ? relief::VisibilityFromPoint(*doc, *observer, *target, height) : 0;
}

}  // namespace

void InstallReliefServices() {
  ObjectReliefAccess access;
  access.lengthWithHeight = LengthOverRelief;
  access.squareWithHeight = SquareOverRelief;
  access.visibilityZone = Zone;
  access.visibilityFromPoint = Visibility;
  InstallObjectReliefAccess(access);
}

}  // namespace kst
