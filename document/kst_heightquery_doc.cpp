// The document's height questions over all its height sources: the first
// or the finest height at a point, triangle heights, heights along a
// segment and over a grid, whether any source covers a frame, the colour
// bands of the relief palette and of quality palettes, and the per-matrix
// reads and writes of height and quality matrices.
#include <algorithm>
#include <cmath>

#include "document/kst_heightquery.h"
#include "document/kst_heightsource.h"
#include "document/kst_mapcontrol.h"
#include "matrix/kst_mtd.h"
#include "matrix/kst_mtlchain.h"
#include "matrix/kst_mtr.h"
#include "matrix/kst_tinchain.h"

namespace kst {

namespace {

// Marks an empty cell in the integer grids. It is separate from kNoHeight, which marks a missing
// height in the double values.
constexpr int32_t kNoCell = -111111;

// Borders count as inside, so a point on the common edge of two frames is held by both.
bool Holds(const DFRAME& f, double x, double y) { return x >= f.X1 && x <= f.X2 && y >= f.Y1 && y <= f.Y2; }
// Frames that merely touch overlap: one ending at X 10 meets one starting at X 10.
bool Overlaps(const DFRAME& a, const DFRAME& f) { return !(a.X1 > f.X2 || f.X1 > a.X2 || a.Y1 > f.Y2 || f.Y1 > a.Y2); }
// The order of arguments matters: a is the outer frame, f the inner.
bool Contains(const DFRAME& a, const DFRAME& f) { return a.X1 <= f.X1 && a.X2 >= f.X2 && a.Y1 <= f.Y1 && a.Y2 >= f.Y2; }

bool TinHolds(const TINCHAIN& item, double x, double y) {
  return x >= item.X1 && x <= item.X2 && y >= item.Y1 && y <= item.Y2;
}

// Rounds halves away from zero: 2.5 becomes 3 and -2.5 becomes -3. The range is checked before the
// cast, since converting a double that does not fit is undefined; the negated tests send NaN to
// kNoCell as well.
int32_t RoundCell(double v) {
  v = v > 0 ? v + 0.5 : v - 0.5;
  if (!(v < 2147483647.0) || !(v > -2147483648.0)) return kNoCell;
  return int32_t(v);
}

}  // namespace

// Gives the height of the finest active surface over the point. The bound drops only after a
// surface has really answered, so a fine one with a gap here does not shut out a coarser one. With
// equal elements the earlier in the chain wins.
double TMapControl::GetSurfaceHeight(double x, double y) {
  double result = kNoHeight, bound = 1e300;
  TINCHAIN* item = tinChain;
  for (int i = 1; item && i <= tinCount; ++i, item = item->Next) {
    if (!TinHolds(*item, x, y) || !item->Tin.IsActive() || !(item->Tin.MeterInElement() < bound)) continue;
    double h = 0;
    if (item->Tin.GetPlaneSurfaceHeight(h, x, y) == 1) {
      result = h;
      bound = item->Tin.MeterInElement();
    }
  }
  return result;
}

// Asks one surface by its number, with no fallback to others; an unknown number, a point outside
// and an inactive surface all give kNoHeight.
double TMapControl::GetTinSurfaceHeight(int n, double x, double y) {
  TINCHAIN* item = GetTinChain(n);
  if (!item || !TinHolds(*item, x, y) || !item->Tin.IsActive()) return kNoHeight;
  double h = 0;
  return item->Tin.GetPlaneSurfaceHeight(h, x, y) == 1 ? h : kNoHeight;
}

// Takes the first source that answers, in a fixed order and whatever its element size between
// kinds; GetPrecisionHeightValue is the one that compares sizes.
double TMapControl::GetHeightValue(double x, double y) {
  double h = GetMtdElementHeight(x, y);
  if (h != kNoHeight) return h;
  if (cntGetRmfElementHeight(&mtrChain, x, y, &h) && h > kNoHeight) return h;
  h = GetElementHeight(x, y);
  if (h != kNoHeight) return h;
  return GetSurfaceHeight(x, y);
}

// Looks for the finest source across all kinds with one running bound. A later source replaces the
// result only when strictly finer: after a 10 m height matrix a 5 m layer matrix takes over, and a
// surface with a 5 m element is then not asked.
double TMapControl::GetPrecisionHeightValue(double x, double y, TPaintControl* paint) {
  double result = kNoHeight, bound = 1e300;
  RMFCHAIN* item = mtrChain.Chain;
  for (int i = 1; item && i <= mtrChain.Count; ++i, item = item->Next) {
    if (!(item->ElementX < bound) || !(item->ElementY < bound)) continue;
    TMtr* mtr = item->GetMtr();
    double v = 0;
    if (!mtr || !item->GetRmfElementHeightChain(x, y, &v, paint) || !(v > kNoHeight)) continue;
    // Drops a value outside the matrix's own minimum and maximum, both brought to metres first
    // because v is already in metres.
    if (v < mtr->HeightUnitToMeter(mtr->Minimum()) || v > mtr->HeightUnitToMeter(mtr->Maximum())) continue;
    result = v;
    // The smaller side becomes the bound and both sides of the next matrix must be below it: after
    // 10 by 20 a matrix of 8 by 15 is passed over.
    bound = std::min(item->ElementX, item->ElementY);
  }
  // Layer matrices, then point matrices, asked while finer than the bound.
  auto walk = [&](MTLCHAIN* m, int count, bool points) {
    for (int i = 1; m && i <= count; ++i, m = m->Next) {
      if (!(m->ElementX < bound) || !(m->ElementY < bound) || !Holds(m->FrameMeters, x, y)) continue;
      double v = kNoHeight;
      bool ok = false;
      if (points) {
        TMtd* mtd = MtlChainGetMtd(*m);
        ok = mtd && mtd->GetPlaneMtdHeight(v, x, y) != 0;
      } else {
        TMtl* mtl = MtlChainMatrix(*m);
        ok = mtl && mtl->IsActive() && mtl->GetPlaneHeight(v, x, y) != 0;
      }
      if (ok) {
        result = v;
        bound = std::min(m->ElementX, m->ElementY);
      }
    }
  };
  walk(mtlChain, mtlCount, false);
  walk(mtdChain, mtdCount, true);
  TINCHAIN* tin = tinChain;
  for (int i = 1; tin && i <= tinCount; ++i, tin = tin->Next) {
    if (!(tin->Tin.MeterInElement() < bound) || !TinHolds(*tin, x, y) || !tin->Tin.IsActive()) continue;
    double h = 0;
    if (tin->Tin.GetPlaneSurfaceHeight(h, x, y) == 1) {
      result = h;
      bound = tin->Tin.MeterInElement();
    }
  }
  return result;
}

// Ranks the kinds instead of mixing them: height matrices, then layer matrices, point matrices and
// surfaces. Element size decides only within a kind, so a coarse height matrix beats a finer layer
// matrix.
double TMapControl::GetPrecisionHeightTriangle(double x, double y, TPaintControl* paint) {
  double result = kNoHeight, bound = 1e7;
  RMFCHAIN* item = mtrChain.Chain;
  for (int i = 1; item && i <= mtrChain.Count; ++i, item = item->Next) {
    if (!Holds(item->FrameMeters, x, y) || !(item->ElementX < bound) || !(item->ElementY < bound)) continue;
    TMtr* mtr = item->GetMtr();
    if (!mtr || !mtr->IsActive()) continue;
    double v = 0;
    // Here v is still in the matrix's own units, as is the pseudo code; it is turned into metres
    // only once accepted.
    if (!mtr->GetPlanePointTriangle(v, x, y, paint) || !(v > mtr->PseudoCode())) continue;
    result = mtr->HeightUnitToMeter(v);
    bound = std::min(item->ElementX, item->ElementY);
  }
  if (result != kNoHeight) return result;
  auto walk = [&](MTLCHAIN* m, int count, bool points) {
    // Each kind starts again from the wide bound, so the search for the finest stays within that
    // kind.
    bound = 1e7;
    for (int i = 1; m && i <= count; ++i, m = m->Next) {
      if (!Holds(m->FrameMeters, x, y) || !(m->ElementX < bound) || !(m->ElementY < bound)) continue;
      double v = kNoHeight;
      bool ok = false;
      if (points) {
        TMtd* mtd = MtlChainGetMtd(*m);
        ok = mtd && mtd->GetPlaneMtdHeight(v, x, y) != 0 && v > kNoHeight;
      } else {
        TMtl* mtl = MtlChainMatrix(*m);
        ok = mtl && mtl->IsActive() && mtl->GetPlaneHeightTriangle(v, x, y) != 0;
      }
      if (ok) {
        result = v;
        bound = std::min(m->ElementX, m->ElementY);
      }
    }
  };
  walk(mtlChain, mtlCount, false);
  if (result != kNoHeight) return result;
  walk(mtdChain, mtdCount, true);
  if (result != kNoHeight) return result;
  return GetSurfaceHeight(x, y);
}

// Fills n rows of a cells with heights times ten to the power of decimals, so 12.5 with two
// decimals is stored as 1250. Matrices are tried in bulk first, then single cells are completed.
// Returns 1 when no cell is missing, otherwise minus the number missing, and 0 for unusable
// arguments.
int TMapControl::GetPrecisionHeightFrame(int32_t* cells, int a, int n, int decimals, const DFRAME& frame,
                                         int& smallest, int& largest, TPaintControl* paint) {
  if (!cells || a <= 0 || n <= 0) return 0;
  // Starts as a reversed range, which the caller gets back unchanged when no cell receives a
  // height.
  smallest = 2000000000;
  largest = -2000000000;
  const int64_t total = int64_t(a) * n;
  // Must come before any filling, because the later steps recognise an empty cell by this value.
  std::fill(cells, cells + total, kNoCell);
  if (!std::isfinite(frame.X1) || !std::isfinite(frame.X2) || !std::isfinite(frame.Y1) || !std::isfinite(frame.Y2))
    return -int(std::min<int64_t>(total, INT32_MAX));
  const int p = std::clamp(decimals, 0, 3);
  TPaintControl* context = paint ? paint : &paintControl;
  // The wanted spacing is the X extent per row, but not below elementMin: 1000 over 100 rows gives
  // 10.
  const double e = std::max(elementMin, (frame.X2 - frame.X1) / n);
  double low = 2000000000.0, high = -2000000000.0;
  auto fill = [&](TMtr* mtr) { return mtr->GetPlaneFrame(cells, a, n, p, frame, low, high, context); };
  // A reduced copy of the given level, null when the matrix has none.
  auto level = [&](TMtr* mtr, int k) -> TMtr* {
    // Both a matrix without stored copies and a request answered by the matrix itself count as
    // having no reduced level.
    if (!mtr->DuplicateOffset()) return nullptr;
    TMtr* copy = mtr->GetMtrClass(k, context);
    return copy && copy != mtr ? copy : nullptr;
  };
  // Accepts a listed item only if it also belongs to the height chain.
  auto heightItem = [&](int k) -> RMFCHAIN* {
    RMFCHAIN* item = GetMtrListItem(k);
    return item && RmfChainNumber(&mtrChain, item) > 0 ? item : nullptr;
  };
  int result = 0;
  // First pass: the matrix holding the whole frame whose element is nearest
  // to the wanted spacing, or a reduced copy of it.
  TMtr* best = nullptr;
  double bestDistance = 1e6;
  for (int k = 1; k <= GetMtrListCount(); ++k) {
    RMFCHAIN* item = heightItem(k);
    TMtr* mtr = item ? item->GetMtr() : nullptr;
    if (!mtr || !Contains(item->FrameMeters, frame)) continue;
    const double d = e - item->ElementX;
    // Passes over matrices whose element is more than three times the wanted spacing.
    if (d < -2 * e) continue;
    // A coarser matrix is charged double. With a spacing of 10, an element of 8 has distance 2
    // while one of 12 has distance 4.
    const double o = d >= 0 ? d : -2 * d;
    if (!(o < bestDistance)) continue;
    best = mtr;
    // Less than a third of the spacing away is close enough to stop looking.
    if (o < e / 3) break;
    const double size = item->ElementX;
    // A first copy is reckoned at twice the element, a second at four times. For spacing 10 and
    // element 2 the matrix is 8 away, the first copy 6 and the second 2; since 2 is under 10/3,
    // the second is taken and the search ends.
    if (d > 0 && e - 2 * size > 0) {
      TMtr* one = level(mtr, 1);
      if (!one) {
        // Without a copy the full matrix stays the candidate, at its own distance.
        bestDistance = o;
        continue;
      }
      best = one;
      if (e - 2 * size < e / 3) break;
      bestDistance = e - 2 * size;
      if (e - 4 * size > 0) {
        TMtr* two = level(mtr, 2);
        if (two) {
          best = two;
          if (e - 4 * size < e / 3) break;
          bestDistance = e - 4 * size;
        }
      }
      continue;
    }
    bestDistance = o;
  }
  if (best && fill(best) == 1) result = 1;
  // Second pass: every fine enough matrix overlapping the frame fills the
  // cells still empty.
  for (int k = 1; result != 1 && k <= GetMtrListCount(); ++k) {
    RMFCHAIN* item = heightItem(k);
    TMtr* mtr = item ? item->GetMtr() : nullptr;
    if (!mtr || !Overlaps(item->FrameMeters, frame)) continue;
    const double d = e - item->ElementX;
    // Only elements finer than the spacing on both sides take part; cells that need a coarser
    // matrix are left to the triangle heights below.
    if (d < -2 * e || !(item->ElementX < e) || !(item->ElementY < e)) continue;
    const double size = item->ElementX;
    TMtr* use = mtr;
    if (d > 0 && e - 2 * size > 0) {
      if (TMtr* one = level(mtr, 1)) {
        use = one;
        if (e - 4 * size > 0)
          if (TMtr* two = level(mtr, 2)) use = two;
      }
    }
    if (fill(use) == 1) result = 1;
  }
  // Last, the triangle height of every source for each cell left.
  const double factor = std::pow(10.0, p);
  const double stepX = (frame.X2 - frame.X1) / n, stepY = (frame.Y2 - frame.Y1) / a;
  int64_t missing = 0;
  for (int r = 0; r < n; ++r) {
    // Rows run down from X2 and columns up from Y1. With four rows over X 0 to 100 the samples lie
    // at 100, 75, 50 and 25, so the X1 and Y2 edges are not sampled.
    const double x = frame.X2 - r * stepX;
    for (int c = 0; c < a; ++c) {
      int32_t& cell = cells[int64_t(r) * a + c];
      // Cells filled by the passes above are kept, but still counted into the range.
      if (cell != kNoCell) {
        low = std::min(low, double(cell));
        high = std::max(high, double(cell));
        continue;
      }
      const double h = GetPrecisionHeightTriangle(x, frame.Y1 + c * stepY, context);
      if (!(h > kNoHeight)) {
        ++missing;
        continue;
      }
      cell = RoundCell(h * factor);
      low = std::min(low, double(cell));
      high = std::max(high, double(cell));
    }
  }
  // Fails only when no height was found. The range is in the same scaled units as the cells.
  if (low <= high) {
    smallest = int(low);
    largest = int(high);
  }
  // Capped so that a count beyond 32 bits still fits the negative result.
  return missing == 0 ? 1 : -int(std::min<int64_t>(missing, INT32_MAX));
}

// Both ends belong to the count: five points over a length of 100 lie 25 apart. One point is
// refused, as the step would divide by zero. A point without height gets kNoHeight in its place
// and the call still returns 1.
int TMapControl::GetHeightArray(double* heights, int count, const DOUBLEPOINT* first, const DOUBLEPOINT* last) {
  if (!heights || count <= 1 || !first || !last) return 0;
  const double dx = (last->X - first->X) / (count - 1), dy = (last->Y - first->Y) / (count - 1);
  double x = first->X, y = first->Y;
  for (int k = 0; k < count - 1; ++k, x += dx, y += dy) heights[k] = GetPrecisionHeightValue(x, y, nullptr);
  // Taken from the end point itself, so rounding gathered by the repeated additions cannot shift
  // it.
  heights[count - 1] = GetPrecisionHeightValue(last->X, last->Y, nullptr);
  return 1;
}

// Without a given frame the open main map's frame is used; with neither, one source of whatever
// kind is enough for 1, wherever it lies.
int TMapControl::HeightValuePresence(const DFRAME* given) {
  DFRAME frame{};
  if (given) {
    frame = *given;
  } else if (mainMap.IsOpen() && mainMap.GetStorage()) {
    frame = mainMap.MetreFrame();
  } else {
    return mtrChain.Count > 0 || mtlCount > 0 || mtdCount > 0 || tinCount > 0 ? 1 : 0;
  }
  RMFCHAIN* item = mtrChain.Chain;
  for (int i = 1; item && i <= mtrChain.Count; ++i, item = item->Next)
    if (Overlaps(item->FrameMeters, frame)) return 1;
  MTLCHAIN* m = mtlChain;
  for (int i = 1; m && i <= mtlCount; ++i, m = m->Next) {
    if (!Overlaps(m->FrameMeters, frame)) continue;
    TMtl* mtl = MtlChainMatrix(*m);
    if (!mtl) break;
    // A layer matrix over the frame counts only if it has layers.
    if (mtl->LayerCount() > 0) return 1;
  }
  m = mtdChain;
  for (int i = 1; m && i <= mtdCount; ++i, m = m->Next)
    if (Overlaps(m->FrameMeters, frame)) return 1;
  TINCHAIN* tin = tinChain;
  for (int i = 1; tin && i <= tinCount; ++i, tin = tin->Next)
    if (Overlaps(DFRAME{tin->X1, tin->Y1, tin->X2, tin->Y2}, frame)) return 1;
  return 0;
}

double TMapControl::GetHeightValue(int n, double x, double y, TPaintControl* paint) {
  RMFCHAIN* item = GetMtrChain(n);
  double h = kNoHeight;
  // The local is not returned after a failed read, whatever the read left in it.
  return item && item->GetRmfElementHeightChain(x, y, &h, paint) ? h : kNoHeight;
}

int TMapControl::GetMtrInterpHeight(int n, int method, double x, double y, double& height) {
  RMFCHAIN* item = GetMtrChain(n);
  TMtr* mtr = item ? item->GetMtr() : nullptr;
  // Set before the matrix is asked, so an unknown number returns 0 and leaves kNoHeight behind.
  height = kNoHeight;
  return mtr ? mtr->GetInterpValue(method, x, y, height, nullptr) : 0;
}

int TMapControl::GetMtqInterpValue(int n, int method, double x, double y, double& value, TPaintControl* paint) {
  RMFCHAIN* item = GetMtqChain(n);
  TMtr* mtr = item ? item->GetMtr() : nullptr;
  value = kNoHeight;
  // The document's own paint control stands in when the caller gives none.
  return mtr ? mtr->GetInterpValue(method, x, y, value, paint ? paint : &paintControl) : 0;
}

// Writes to the matrix numbered n alone; 0 when there is no such matrix.
int TMapControl::PutHeightValue(int n, double x, double y, double height) {
  RMFCHAIN* item = GetMtrChain(n);
  TMtr* mtr = item ? item->GetMtr() : nullptr;
  return mtr ? mtr->PutPlanePointHeight(height, x, y) : 0;
}

// The same write as PutHeightValue, but n counts in the chain of quality matrices.
int TMapControl::PutMtqValue(int n, double x, double y, double value) {
  RMFCHAIN* item = GetMtqChain(n);
  TMtr* mtr = item ? item->GetMtr() : nullptr;
  return mtr ? mtr->PutPlanePointHeight(value, x, y) : 0;
}

int TMapControl::GetMtrNumberInPoint(double x, double y, int k) { return cntGetRmfNumberInPoint(&mtrChain, x, y, k); }

// Splits the range between the matrix's minimum and maximum evenly among the palette colours: for
// 0 to 1000 m and ten colours, band 3 covers 300 to 400.
int TMapControl::GetMtrColorDesc(int n, int i, MTRCOLORDESCEX* record) {
  RMFCHAIN* item = GetMtrChain(n);
  TMtr* mtr = item ? item->GetMtr() : nullptr;
  const TBaseColors& colours = paintControl.GetMtrPalette().Colors();
  const int count = colours.GetColorCount();
  if (!record || !mtr || count < 1 || i < 0 || i >= count) return 0;
  const double low = mtr->HeightUnitToMeter(mtr->Minimum()), high = mtr->HeightUnitToMeter(mtr->Maximum());
  const double band = (high - low) / count;
  record->Color = colours.GetColor(i);
  record->Value = low + band * i;
  record->ValueTo = record->Value + band;
  return 1;
}

// The colours belong to the matrix itself here, not to the document. An index past them, up to
// 255, is still answered with colour 0.
int TMapControl::GetMtqColorDesc(int n, int i, MTRCOLORDESCEX* record) {
  RMFCHAIN* item = GetMtqChain(n);
  TMtr* mtr = item ? item->GetMtr() : nullptr;
  const int count = item ? item->Colors.GetColorCount() : 0;
  if (!record || !mtr || count < 1 || i < 0 || i > 255) return 0;
  record->Color = i < count ? item->Colors.GetColor(i) : 0;
  // A diapason set since opening, or one stored in the file.
  if (mtr->IsTopDiapason() || (mtr->TopDiapasonOffset() != 0 && mtr->TopDiapasonLength() != 0)) {
    // The stored values are upper limits, so a band starts where the one before ends; band 0 has
    // none before it and starts at the matrix minimum.
    record->Value = i == 0 ? mtr->HeightUnitToMeter(mtr->Minimum()) : mtr->TopDiapason(i - 1);
    record->ValueTo = mtr->TopDiapason(i);
    return 1;
  }
  const double low = mtr->HeightUnitToMeter(mtr->Minimum()), high = mtr->HeightUnitToMeter(mtr->Maximum());
  const double band = (high - low) / count;
  record->Value = low + band * i;
  record->ValueTo = record->Value + band;
  return 1;
}

// The number n is only checked for existence: the colour changes in the document's single relief
// palette and so for its other height matrices too.
COLORREF TMapControl::SetMtrColor(int n, COLORREF colour, int i) {
  TBaseColors& colours = paintControl.GetMtrPalette().Colors();
  if (!GetMtrChain(n) || i < 0 || i >= colours.GetColorCount()) return 0;
  return colours.SetColor(colour, i);
}

// Changes this one matrix's colours, unlike SetMtrColor.
COLORREF TMapControl::SetMtqColor(int n, COLORREF colour, int i) {
  RMFCHAIN* item = GetMtqChain(n);
  if (!item || i < 0 || i >= item->Colors.GetColorCount()) return 0;
  return item->Colors.SetColor(colour, i);
}

void TMapControl::SetUserHeightRange(double lowest, double highest, int flag) {
  heightMin = lowest;
  heightMax = highest;
  userDiapason = 1;
  viewOutUserDiapason = flag != 0 ? 1 : 0;
}

// The flag is cleared first, so that SetDiapasonRelief already runs with the user's range switched
// off.
void TMapControl::ResetUserHeightRange() {
  userDiapason = 0;
  SetDiapasonRelief();
}

namespace {

// Plain functions wrap the members because a member function cannot be stored in an ordinary
// function pointer.
double PrecisionValueOf(TMapControl& doc, double x, double y, TPaintControl* paint) {
  return doc.GetPrecisionHeightValue(x, y, paint);
}
double PrecisionTriangleOf(TMapControl& doc, double x, double y, TPaintControl* paint) {
  return doc.GetPrecisionHeightTriangle(x, y, paint);
}
// The ends arrive as references, so the null tests on them in GetHeightArray cannot trigger by
// this route.
int HeightArrayOf(TMapControl& doc, double* heights, int count, const DOUBLEPOINT& first, const DOUBLEPOINT& last) {
  return doc.GetHeightArray(heights, count, &first, &last);
}

}  // namespace

void InstallDocumentHeightQueries() {
  DocumentHeightAccess access;
  access.precisionHeightValue = PrecisionValueOf;
  access.precisionHeightTriangle = PrecisionTriangleOf;
  access.heightArray = HeightArrayOf;
  InstallDocumentHeightAccess(access);
}

}  // namespace kst
