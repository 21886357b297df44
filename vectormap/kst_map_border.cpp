// Sheet borders from their corners or their objects, the map border and the
// zero point of a vector map.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "geodesy/kst_translate.h"
#include "vectormap/kst_map.h"

namespace kst {

namespace {

// The extremes of the four plane corners of a sheet register.
void CornerFrame(const LISTREGISTER& r, double* frame) {
  // Whatever order the corners come in, the frame is least X, least Y, greatest X, greatest Y; a
  // tilted sheet gets the box around it.
  const double xs[4] = {r.X1, r.X2, r.X3, r.X4}, ys[4] = {r.Y1, r.Y2, r.Y3, r.Y4};
  frame[0] = *std::min_element(xs, xs + 4);
  frame[1] = *std::min_element(ys, ys + 4);
  frame[2] = *std::max_element(xs, xs + 4);
  frame[3] = *std::max_element(ys, ys + 4);
}

// Copied bytewise because a field inside a record need not be aligned for an int32_t.
int32_t Int32At(const char* p, int offset) {
  int32_t v = 0;
  std::memcpy(&v, p + offset, 4);
  return v;
}

}  // namespace

// Must follow a change of the map border, as in CreateMapBorder, since the zero point kept here
// would otherwise be stale. The counter moves even without storage.
void TMap::TakeNullPoint() {
  ++factsState_;
  if (storage_) storage_->SetNullPoint(&zeroX_, &zeroY_, &metInDis_);
}

int TMap::CreateListBorder(int sheet) {
  if (!SheetInMap(sheet)) return 0;
  SHEETDESC* d = storage_->GetListDesc(sheet);
  CornerFrame(d->Register, d->FrameMetres);
  const int scale = storage_->Scale();
  // Only the two minimums move, and only above 1:25000: scale 50000 gives 125 and scale 500000
  // gives 2500.
  if (!storage_->IsRealPlace() && scale > 25000) {
    const double m = scale > 499999 ? std::floor(scale / 200.0 + 0.5) : std::floor(scale / 400.0 + 0.5);
    d->FrameMetres[0] -= m;
    d->FrameMetres[1] -= m;
  }
  return 1;
}

int TMap::CreateMapBorder(int sheet) {
  // Sheet 0 is accepted here, unlike in the sheet methods; callers pass it after changing a sheet
  // frame.
  if (!storage_ || sheet < 0 || sheet > storage_->Count()) return 0;
  storage_->CreateMapBorder(sheet);
  TakeNullPoint();
  return 1;
}

// Takes the frame straight from the corners, without the margin CreateListBorder subtracts. With
// save 0 the passport is left marked dirty for a later save.
int TMap::UpdateListBorder(int sheet, int save) {
  if (!SheetInMap(sheet)) return 0;
  CornerFrame(storage_->GetListDesc(sheet)->Register, storage_->GetListDesc(sheet)->FrameMetres);
  storage_->IsDirty(1);
  CreateMapBorder(0);
  UpdateListGeoBorder(sheet);
  if (save) {
    storage_->SetUpdateBorder(0);
    Save(1);
  } else {
    storage_->IsDirty(1);
  }
  return 1;
}

int TMap::UpdateListBorder(int sheet, const DOUBLEPOINT* first, const DOUBLEPOINT* second) {
  if (!SheetInMap(sheet) || !first || !second) return 0;
  double* f = storage_->GetListDesc(sheet)->FrameMetres;
  // The points are stored unsorted, so first must hold the minimums, or CheckMetFrame compares
  // wrongly. The register corners stay as they were, and a later rebuild from them replaces this
  // frame.
  f[0] = first->X, f[1] = first->Y, f[2] = second->X, f[3] = second->Y;
  storage_->IsDirty(1);
  return CreateMapBorder(0);
}

int TMap::UpdateListGeoBorder(int sheet) {
  if (!SheetInMap(sheet)) return 0;
  if (!IsGeo()) return 0;
  LISTREGISTER& r = storage_->GetListDesc(sheet)->Register;
  const double* plane[4][2] = {{&r.X1, &r.Y1}, {&r.X2, &r.Y2}, {&r.X3, &r.Y3}, {&r.X4, &r.Y4}};
  double* geo[4][2] = {{&r.B1, &r.L1}, {&r.B2, &r.L2}, {&r.B3, &r.L3}, {&r.B4, &r.L4}};
  for (int i = 0; i < 4; ++i) GetTranslate()->XY2BL(*plane[i][0], *plane[i][1], *geo[i][0], *geo[i][1]);
  storage_->IsDirty(1);
  return 1;
}

int TMap::UpdateListBorderByObjects() {
  if (!storage_ || !storage_->IsRealPlace() || storage_->Count() < 1 || !IsOpenList(1)) return 0;
  // Reversed extremes, so that the first object counted replaces all four.
  double x1 = 2000000000, y1 = 2000000000, x2 = -2000000000, y2 = -2000000000;
  bool any = false;
  const int mode = LockListForRead(1);
  const FVZER* zero = GetZeroHead(1);
  const int count = zero ? zero->Count : 0;
  int number = zero ? zero->First : 0;
  // The walk follows record links; the step limit ends it even if the links form a loop.
  for (int walked = 0; number > 0 && number <= count && walked < count; ++walked) {
    const char* head = GetHead(number, 1);
    if (!head) break;
    uint16_t state = 0;
    std::memcpy(&state, head + 34, 2);
    // A record with the low state bit set adds nothing to the extent, but its link is still
    // followed.
    if (!(state & 1)) {
      any = true;
      x1 = std::min<double>(x1, Int32At(head, 12));
      y1 = std::min<double>(y1, Int32At(head, 16));
      x2 = std::max<double>(x2, Int32At(head, 20));
      y2 = std::max<double>(y2, Int32At(head, 24));
    }
    number = Int32At(head, 0);
  }
  UnLockListForRead(1, mode);
  LISTREGISTER& r = storage_->GetListDesc(1)->Register;
  if (any) {
    // Scale 1000 gives a margin of 5, scale 100 gives 1.
    const double m = std::floor(storage_->Scale() / 200.0 + 0.9);
    // Corners run 1 (min X, min Y), 2 (max X, min Y), 3 (max X, max Y), 4 (min X, max Y).
    r.X1 = r.X4 = x1 - m;
    r.X2 = r.X3 = x2 + m;
    r.Y1 = r.Y2 = y1 - m;
    r.Y3 = r.Y4 = y2 + m;
  } else {
    r.X1 = r.Y1 = r.X2 = r.Y2 = r.X3 = r.Y3 = r.X4 = r.Y4 = 0;
  }
  return UpdateListBorder(1, 0);
}

// Converts in place; on a 0 return the frame is unchanged.
int TMap::FrameGeoToPlane(DFRAME* frame) {
  if (!frame || !storage_ || !IsGeo()) return 0;
  // Corners and side midpoints of the geodetic frame.
  *frame = FrameOfEdgePoints(*frame, [this](double& b, double& l) { GetTranslate()->BL2XY(b, l); });
  return 1;
}

int TMap::CheckMetFrame(int sheet, const DFRAME* frame) {
  if (!frame || !SheetInMap(sheet)) return 0;
  const double* f = storage_->GetListDesc(sheet)->FrameMetres;
  // Touching edges count as overlap: a sheet ending at X 100 meets a frame starting at 100, but
  // not one starting at 101.
  return f[0] > frame->X2 || frame->X1 > f[2] || f[1] > frame->Y2 || frame->Y1 > f[3] ? 0 : 1;
}

// The frame in map units counts from the zero point alone, so it converts
// back without the sheet origin (as the exported sheet frame does).
int TMap::GetListFrame(int sheet, DFRAME* frame) {
  if (!frame || !SheetInMap(sheet)) return 0;
  const double* u = storage_->GetListDesc(sheet)->FrameUnits;
  if (storage_->IsRealMetric()) {
    *frame = {u[0], u[1], u[2], u[3]};
    return 1;
  }
  // With a unit of 0.5 and zero X of 1000, a stored 200 becomes 1100.
  const double unit = storage_->UnitSize(), zx = storage_->ZeroX(), zy = storage_->ZeroY();
  *frame = {u[0] * unit + zx, u[1] * unit + zy, u[2] * unit + zx, u[3] * unit + zy};
  return 1;
}

}  // namespace kst
