/*
 * Manages the memory block that picture polygons are built in, and works out where a painting and
 * each map sheet lie in picture pixels. SetDrawPlace comes first: it fills drawTop_, drawLeft_ and
 * drawFrame_, which SetListPosition and the turned branch of SetPosition then read. SetPosition
 * reaches the map only through the installed MapViewAccess getters. X is the vertical axis growing
 * upward and Y the horizontal one, while picture rows grow downward, so vertical values are
 * subtracted from a top edge.
 */
#include "render/kst_map_place.h"

#include <cmath>
#include <cstdlib>

#include "foundation/kst_catalogue.h"
#include "render/kst_render_seams.h"

namespace kst {

// ---- point buffer ----

void TMapMetricMemory::FreeBuffPoint() {
  std::free(block_);
  block_ = nullptr;
  polyData_ = POLYDATAEX{};
  pointArea_ = nullptr;
  polyArea_ = nullptr;
  textArea_ = nullptr;
  pointLimit_ = 0;
}

void TMapMetricMemory::SetPointers() {
  polyData_.Points = pointArea_;
  polyData_.PolyCounts = polyArea_;
  polyData_.Texts = textArea_;
}

int TMapMetricMemory::AllocBuffPoint(int points, int parts) {
  // Any existing block satisfies the call, whatever its size; to grow, the block has to be freed
  // first, as Reallocate does.
  if (block_) return 1;
  int pointLimit = points;
  if (points > kMaxPoints) {
    if (polyLimit_ > kMaxPoints) return 0;
    pointLimit = kMaxPoints;
  } else if (points < 1) {
    pointLimit = kDefaultPoints;
  }
  int polyLimit = kDefaultParts, textLimit = kDefaultTexts;
  if (parts >= 1) polyLimit = textLimit = parts > kMaxPoints ? kMaxPoints : parts;

  // The int32_t counts come after the pointers, so they are aligned without padding. With parts =
  // 10 the block has room for 10 texts and 10 counts.
  const size_t pointBytes = size_t(pointLimit) * sizeof(DRAWPOINT);
  const size_t textBytes = size_t(textLimit) * sizeof(char*);
  const size_t size = pointBytes + textBytes + size_t(polyLimit) * sizeof(int32_t) + kMultiBlockRoom;
  void* block = std::malloc(size);
  if (!block) {
    if (!errorReported_) {
      errorReported_ = 1;
      ErrorMessage(60001, "POINTBUFFER");
    }
    return 0;
  }
  block_ = block;
  char* bytes = static_cast<char*>(block);
  pointArea_ = reinterpret_cast<DRAWPOINT*>(bytes);
  textArea_ = reinterpret_cast<char**>(bytes + pointBytes);
  polyArea_ = reinterpret_cast<int32_t*>(bytes + pointBytes + textBytes);
  pointLimit_ = pointLimit;
  polyLimit_ = polyLimit;
  textLimit_ = textLimit;
  SetPointers();
  polyData_.Height = 0;
  return 1;
}

// The old block is freed before the new one is requested, so its contents and all pointers into it
// are lost. A result of 1 can come from the second try with 1,048,576 points, fewer than asked
// for; the limits tell what was obtained.
int TMapMetricMemory::Reallocate(int points, int parts) {
  FreeBuffPoint();
  if (AllocBuffPoint(points, parts)) return 1;
  return AllocBuffPoint(0, 0);
}

int TMapMetricMemory::ReAllocBuffPoint(int points, int parts) {
  if (block_ && pointLimit_ >= points) return 1;
  if (points > kMaxPoints) {
    if (block_ && polyLimit_ > kMaxPoints) return 0;
    points = kMaxPoints;
  }
  return Reallocate(points, parts);
}

POLYDATAEX* TMapMetricMemory::GetPolyData(int points, int parts) {
  if (!(block_ && pointLimit_ >= points)) {
    if (points > kMaxPoints) points = kMaxPoints;
    if (!(block_ && polyLimit_ > kMaxPoints)) Reallocate(points, parts);
  }
  SetPointers();
  return &polyData_;
}

POLYDATAEX* TMapMetricMemory::GetPolyDataAndClear() {
  if (!block_) AllocBuffPoint(0, 0);
  SetPointers();
  polyData_.IsMetric = 0;
  polyData_.Flags = 0;
  polyData_.Reserve = 0;
  polyData_.MapRsc = nullptr;
  polyData_.Height = 0;
  polyData_.DX = 0;
  polyData_.DY = 0;
  return &polyData_;
}

// ---- draw place ----

int TMapPlace::SetDrawPlace(RECT& rect) {
  // A rectangle at the edge of the integer range is moved in rather than
  // widened past it.
  if (rect.right <= rect.left) {
    if (rect.left > INT32_MAX - 4) rect.left = INT32_MAX - 4;
    rect.right = rect.left + 4;
  }
  if (rect.bottom <= rect.top) {
    if (rect.top > INT32_MAX - 4) rect.top = INT32_MAX - 4;
    rect.bottom = rect.top + 4;
  }
  // Taken in 64 bits, since left = -2147483648 with right = 2147483647 gives 4294967295, which
  // does not fit an int32_t.
  const int64_t width64 = int64_t(rect.right) - rect.left;
  const int64_t height64 = int64_t(rect.bottom) - rect.top;
  const int32_t width = width64 > INT32_MAX ? INT32_MAX : int32_t(width64);
  const int32_t height = height64 > INT32_MAX ? INT32_MAX : int32_t(height64);
  drawSize_[0] = width;
  drawSize_[1] = height;

  drawLeft_ = rect.left + regionPix_.Y1;
  drawTop_ = regionPix_.X2 - rect.top;

  // The place's edges truncated to whole pixels; an edge that misses a whole
  // pixel only by the rounding error of the region's position counts as it.
  auto whole = [](double v) {
    const double r = std::round(v);
    // For example 1234.9999999 becomes 1235, while 1234.7 becomes 1234.
    return TruncatePicture(std::fabs(v - r) < 1e-6 ? r : v);
  };
  placeLeft_ = whole(drawLeft_);
  placeTop_ = whole(drawTop_);
  const int64_t right = int64_t(placeLeft_) + width;
  const int64_t bottom = int64_t(placeTop_) - height;
  placeRight_ = right > INT32_MAX ? INT32_MAX : int32_t(right);
  placeBottom_ = bottom < INT32_MIN ? INT32_MIN : int32_t(bottom);

  // The rectangle is turned back in the pixel plane, then scaled to metres,
  // so that the frame covers it also when the two pixel factors differ.
  DFRAME pix{drawTop_ - height, drawLeft_, drawTop_, drawLeft_ + width};
  if (turnActive_) InverseFrame(pix, pix);
  drawFrame_.X1 = pix.X1 * verMetInPix_;
  drawFrame_.Y1 = pix.Y1 * horMetInPix_;
  drawFrame_.X2 = pix.X2 * verMetInPix_;
  drawFrame_.Y2 = pix.Y2 * horMetInPix_;

  // Both edges of the region are counted, so Y1 = 0 and Y2 = 799 make a width of 800.
  const double pictureWidth = std::trunc(regionPix_.Y2 - regionPix_.Y1 + 1);
  const double pictureHeight = std::trunc(regionPix_.X2 - regionPix_.X1 + 1);
  return rect.right >= 0 && rect.bottom >= 0 && rect.left <= pictureWidth && rect.top <= pictureHeight ? 1 : 0;
}

// The border's lower limits (1) lie above its upper ones (-1), so no stored point falls inside it.
void TMapPlace::SetEmptyPosition() {
  reprojection_ = 0;
  horPixInUnit_ = 0;
  verPixInUnit_ = 0;
  listVerOffset_ = 0;
  listHorOffset_ = 0;
  listDrawBorder_ = FRAME{1, 1, -1, -1};
}

void TMapPlace::SetPosition(TMap& map, int sheet, const DFRAME& frame) {
  if (!MapViewsInstalled()) return SetEmptyPosition();
  const MapViewAccess& maps = MapViews();
  double ox = 0, oy = 0;
  if (!maps.getListOrigin(map, sheet, ox, oy)) ox = oy = 0;
  const double u = maps.getMetInDis(map);
  if (!(u > 0) || !std::isfinite(u)) return SetEmptyPosition();
  double mx = 0, my = 0;
  maps.getMapOrigin(map, mx, my);

  double zx = 0, zy = 0, offX = 0, offY = 0;
  DFRAME border = frame;
  // Without reprojection the factors take stored units to pixels: 0.05 m per unit at 0.25 m per
  // pixel gives 0.2. With it they take metres, and zx, zy, offX and offY stay 0, so the offsets
  // hold no storage zero or sheet origin.
  if (!maps.needTranslate(map, *this)) {
    reprojection_ = 0;
    verPixInUnit_ = u / verMetInPix_;
    horPixInUnit_ = u / horMetInPix_;
    double zeroX = 0, zeroY = 0;
    if (maps.getStorageZero(map, zeroX, zeroY)) {
      zx = zeroX * verPixInMet_;
      zy = zeroY * horPixInMet_;
    }
    offX = ox;
    offY = oy;
  } else {
    reprojection_ = 1;
    verPixInUnit_ = 1.0 / verMetInPix_;
    horPixInUnit_ = 1.0 / horMetInPix_;
    TranslateFrameToMap(border, *maps.getTranslate(map));
  }

  // Goes from plane metres to the sheet's own units and adds one unit outward on each side. With
  // mx = 0, u = 0.5 and ox = 500, X from 1000 to 1100 becomes 1499 to 1701.
  listDrawBorder_.X1 = TruncatePicture((border.X1 - mx) / u - ox - 1);
  listDrawBorder_.Y1 = TruncatePicture((border.Y1 - my) / u - oy - 1);
  listDrawBorder_.X2 = TruncatePicture((border.X2 - mx) / u - ox + 1);
  listDrawBorder_.Y2 = TruncatePicture((border.Y2 - my) / u - oy + 1);

  if (!turnActive_) {
    listVerOffset_ = frame.X2 * verPixInMet_ - zx - offX * verPixInUnit_;
    listHorOffset_ = frame.Y1 * horPixInMet_ - zy - offY * horPixInUnit_;
  } else {
    // The sheet's origin is turned in the pixel plane and measured from the draw place, so here
    // the offsets depend on an earlier SetDrawPlace and not on frame.
    const DOUBLEPOINT p{zx + offX * verPixInUnit_, zy + offY * horPixInUnit_};
    DOUBLEPOINT turned;
    Turn(p, turned);
    listVerOffset_ = drawTop_ - turned.X;
    listHorOffset_ = drawLeft_ - turned.Y;
  }
}

void TMapPlace::SetListPositionForSeek(TMap& map, int sheet, const DFRAME& frame) {
  const int32_t active = turnActive_;
  turnActive_ = 0;
  SetPosition(map, sheet, frame);
  turnActive_ = active;
}

void TMapPlace::EnlargeListDrawBorder(int n) {
  // The sum is formed in 64 bits, and n is widened before it is negated, because -n overflows an
  // int when n is INT32_MIN.
  auto shift = [](int32_t value, int64_t by) { return TruncatePicture(double(int64_t(value) + by)); };
  listDrawBorder_.X1 = shift(listDrawBorder_.X1, -int64_t(n));
  listDrawBorder_.Y1 = shift(listDrawBorder_.Y1, -int64_t(n));
  listDrawBorder_.X2 = shift(listDrawBorder_.X2, n);
  listDrawBorder_.Y2 = shift(listDrawBorder_.Y2, n);
}

void TMapPlace::SetMeterInElement(double metersX, double metersY) {
  if (!(metersX > 0) || !(metersY > 0) || !std::isfinite(metersX) || !std::isfinite(metersY)) return;
  metersInElementX_ = metersX;
  metersInElementY_ = metersY;
  // Y is horizontal, so metersY feeds the horizontal pair: 2 m elements at 0.5 m per pixel give 4
  // pixels per element and 0.25 back.
  elemToPixH_ = metersY / horMetInPix_;
  elemToPixV_ = metersX / verMetInPix_;
  pixToElemH_ = 1.0 / elemToPixH_;
  pixToElemV_ = 1.0 / elemToPixV_;
}

TMapMetricMemory* TMapPlace::GetBuffer() {
  // The pointer returned is never null; after a failed allocation it is the point area that is
  // null, and the next call tries again.
  if (!buffer_.GetGlobalPointArea()) buffer_.AllocBuffPoint(0, 0);
  return &buffer_;
}

}  // namespace kst
