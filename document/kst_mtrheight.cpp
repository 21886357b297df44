/*
 * Answers height queries in metres at plane points, and gives the height range of a whole
 * document. AbsoluteHeight tries up to four kinds of source in a fixed order and stops at the
 * first kind that yields a height. GeneralHeight and GeneralHeightOfMtr compare the requested size
 * with a matrix element: up to twice the element they read one triangle value, above that they
 * average a grid through WindowMean. A missing height travels between these functions as kNone.
 * ReliefRange reads no points and merges the limits stored with the matrices and TINs.
 */
#include "document/kst_mtrheight.h"

#include <algorithm>
#include <cmath>

#include "matrix/kst_mtl.h"
#include "matrix/kst_mtlchain.h"
#include "matrix/kst_mtr.h"
#include "matrix/kst_tinchain.h"

namespace kst {

namespace {

// Compared with ==, so it must be handed on unchanged and kept out of unit conversion and sums.
constexpr double kNone = -111111.0;

// The borders belong to the frame, so a point on an edge shared by two matrices is held by both.
bool Holds(const DFRAME& f, double x, double y) { return x >= f.X1 && x <= f.X2 && y >= f.Y1 && y <= f.Y2; }

// Triangle value of a matrix in metres, or kNone.
double Triangle(TMtr& mtr, double x, double y, TPaintControl* paint) {
  double v = 0;
  // The test against the pseudo code is made in the matrix's own units, before conversion to
  // metres.
  if (!mtr.GetPlanePointTriangle(v, x, y, paint) || !(v > mtr.PseudoCode())) return kNone;
  return mtr.HeightUnitToMeter(v);
}

// The mean of read over the points x - h + i e, y - h + j e within the
// square of half side h; only the points inside the frame are visited (the
// others give no height), so a large square costs no more than the frame.
template <class Read>
double WindowMean(const DFRAME& frame, double x, double y, double h, double e, Read read) {
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(h) || !(e > 0)) return kNone;
  // Gives the first and last step that fall inside the frame. With centre 100, h 10, e 4 and a
  // frame from 95 to 200, the start is 90, first is ceil(5/4) = 2 and last is floor(20/4) = 5, so
  // 98, 102, 106 and 110 are read. A frame outside the square gives last below first, hence no
  // height.
  auto range = [&](double centre, double low, double high, int64_t& first, int64_t& last) {
    const double start = centre - h;
    first = low > start ? int64_t(std::ceil((low - start) / e)) : 0;
    last = int64_t(std::floor((std::min(centre + h, high) - start) / e));
    return first <= last;
  };
  int64_t i0, i1, j0, j1;
  if (!range(x, frame.X1, frame.X2, i0, i1) || !range(y, frame.Y1, frame.Y2, j0, j1)) return kNone;
  double sum = 0;
  int64_t count = 0;
  for (int64_t i = i0; i <= i1; ++i)
    for (int64_t j = j0; j <= j1; ++j) {
      const double v = read(x - h + double(i) * e, y - h + double(j) * e);
      // Points without a height leave both the sum and the count alone, so gaps do not pull the
      // mean down.
      if (v == kNone) continue;
      sum += v;
      ++count;
    }
  return count ? sum / double(count) : kNone;
}

}  // namespace

double AbsoluteHeight(TMapControl& doc, double x, double y, const CALC_ABSOLUTE_HEIGHT& parm, TPaintControl* paint) {
  if (!std::isfinite(x) || !std::isfinite(y)) return kNone;
  // The bound is the smaller element side of the last item that answered, and a later item must be
  // finer on both sides to replace it. With elements 25, 10 and 10 all holding a height, the
  // second wins, as 10 < 10 fails for the third.
  double result = kNone, bound = 1e200;
  const uint8_t mtrMode = parm.Modes[0], mtlMode = parm.Modes[1];
  if (mtrMode != 255) {
    for (int n = 1; n <= doc.GetMtrCount(); ++n) {
      RMFCHAIN* item = doc.GetMtrChain(n);
      if (!item || !Holds(item->FrameMeters, x, y) || !(item->ElementX < bound) || !(item->ElementY < bound))
        continue;
      TMtr* mtr = item->GetMtr();
      if (!mtr || !mtr->IsActive()) continue;
      if (mtrMode == 0) {
        double v = kNone;
        if (!item->GetRmfElementHeightChain(x, y, &v, paint)) continue;
        result = v;
      } else if (mtrMode == 1) {
        const double v = Triangle(*mtr, x, y, paint);
        if (v == kNone) continue;
        result = v;
      }
      // Moved only after the read has succeeded, so a fine matrix with a gap at this point does
      // not hide a coarser one.
      bound = std::min(item->ElementX, item->ElementY);
    }
    if (result != kNone) return result;
  }
  if (mtlMode != 255) {
    MTLCHAIN* m = doc.GetMtlChainBegin();
    for (int i = 1; m && i <= doc.GetMtlCount(); ++i, m = m->Next) {
      if (!(m->ElementX < bound) || !(m->ElementY < bound) || !Holds(m->FrameMeters, x, y)) continue;
      TMtl* mtl = MtlChainMatrix(*m);
      if (!mtl || !mtl->IsActive()) continue;
      double v = kNone;
      int ok = 0;
      if (mtlMode == 0)
        ok = mtl->GetPlaneHeight(v, x, y);
      else if (mtlMode == 1)
        ok = mtl->GetPlaneHeightTriangle(v, x, y);
      else
        continue;
      if (!ok) continue;
      result = v;
      bound = std::min(m->ElementX, m->ElementY);
    }
    if (result != kNone) return result;
  }
  // The last two sources are switched on by 0 alone, while the first two are switched off by 255.
  if (parm.Modes[2] == 0) {
    result = doc.GetMtdHeight(x, y, parm);
    if (result != kNone) return result;
  }
  if (parm.Modes[3] == 0) return doc.GetSurfaceHeight(x, y);
  return kNone;
}

double GeneralHeight(TMapControl& doc, double x, double y, double size) {
  if (doc.GetMtrCount() < 1 || !(size > 0) || !std::isfinite(size)) return kNone;
  int chosen = 0;
  double best = 1e200, element = 0;
  for (int n = 1; n <= doc.GetMtrCount(); ++n) {
    MTRDESCRIBE d;
    if (!doc.GetMtrDescribe(n, &d)) continue;
    const double e = d.ElementInPlane;
    if (!(std::min(size, e) > 0)) continue;
    // The ratio is 1 for an exact match and grows both ways. For size 100 and elements 10 and 25
    // the ratios are 10 and 4, so 25 is chosen; 100/25 exceeds 2, and a 5 by 5 grid is averaged
    // where the frame covers it. On equal ratios the earlier matrix stays.
    const double ratio = std::max(size, e) / std::min(size, e);
    if (ratio < best) {
      best = ratio;
      chosen = n;
      element = e;
    }
  }
  if (!chosen || !(element > 0)) return kNone;
  // The whole document is asked here; the chosen matrix only decided that a single point is
  // enough.
  if (size / element <= 2.0) return doc.GetPrecisionHeightTriangle(x, y, nullptr);
  return WindowMean(doc.GetMtrChain(chosen)->FrameMeters, x, y, size * 0.5, element,
                    [&](double px, double py) { return doc.GetHeightValue(chosen, px, py, nullptr); });
}

double HeightTriangleOfMtr(TMapControl& doc, int n, double x, double y) {
  RMFCHAIN* item = doc.GetMtrChain(n);
  TMtr* mtr = item ? item->GetMtr() : nullptr;
  return mtr ? Triangle(*mtr, x, y, nullptr) : kNone;
}

double GeneralHeightOfMtr(TMapControl& doc, int n, double x, double y, double size) {
  MTRDESCRIBE d;
  if (!(size > 0) || !std::isfinite(size) || !doc.GetMtrDescribe(n, &d) || !(d.ElementInPlane > 0)) return kNone;
  const double e = d.ElementInPlane;
  if (size / e <= 2.0) return HeightTriangleOfMtr(doc, n, x, y);
  // Matrix n alone is read, so its gaps are not filled from other matrices.
  return WindowMean(doc.GetMtrChain(n)->FrameMeters, x, y, size * 0.5, e,
                    [&](double px, double py) { return HeightTriangleOfMtr(doc, n, px, py); });
}

int ReliefRange(TMapControl& doc, double& lowest, double& highest) {
  // The limits start reversed so that the first value replaces both. A document with no matrices
  // or TINs leaves lowest above highest, and the result is still 1.
  lowest = 1e10;
  highest = -1e10;
  for (int n = 1; n <= doc.GetMtrCount(); ++n) {
    RMFCHAIN* item = doc.GetMtrChain(n);
    TMtr* mtr = item ? item->GetMtr() : nullptr;
    const double lo = mtr ? mtr->HeightUnitToMeter(mtr->Minimum()) : 0;
    const double hi = mtr ? mtr->HeightUnitToMeter(mtr->Maximum()) : 0;
    lowest = std::min(lowest, lo);
    highest = std::max(highest, hi);
  }
  MTLCHAIN* m = doc.GetMtlChainBegin();
  for (int i = 1; m && i <= doc.GetMtlCount(); ++i, m = m->Next) {
    lowest = std::min(lowest, m->MinHeight);
    highest = std::max(highest, m->MaxHeight);
  }
  for (int n = 1; n <= doc.GetTinCount(); ++n) {
    TINCHAIN* tin = doc.GetTinChain(n);
    if (!tin) break;
    lowest = std::min(lowest, tin->H1);
    highest = std::max(highest, tin->H2);
  }
  return 1;
}

}  // namespace kst
