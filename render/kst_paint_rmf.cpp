// Which part of a raster or a surface falls into the draw place.
#include <algorithm>
#include <cmath>

#include "render/kst_paint_control.h"

namespace kst {

namespace {

// The frame in draw-place pixels: Y by the horizontal, X by the vertical
// element factor.
DFRAME ScaleByElements(const TPaintControl& paint, const DFRAME& frame) {
  DFRAME f;
  f.X1 = paint.VerElem2Pix(frame.X1);
  f.X2 = paint.VerElem2Pix(frame.X2);
  f.Y1 = paint.HorElem2Pix(frame.Y1);
  f.Y2 = paint.HorElem2Pix(frame.Y2);
  return f;
}

}  // namespace

// Returns 1 when the scaled frame meets the draw place. With a turn active only that answer is
// given and out stays unwritten. Otherwise out is the overlap in whole pixels, edges included: for
// a place from 0 to 100, f.X1 = 120 leaves 120 against 100, so 0. A TIFF-backed raster answers 1
// even then, so out may be inverted.
int TPaintControl::CheckViewRmf(const DFRAME& frame, FRAME& out, const TBlockSource* raster) {
  // The fraction keeps its sign: 10.75 stores 0.75, -2.25 stores -0.25. A non-finite edge stores
  // 0.
  subElementY_ = std::isfinite(frame.Y1) ? frame.Y1 - std::trunc(frame.Y1) : 0;
  subElementX_ = std::isfinite(frame.X2) ? frame.X2 - std::trunc(frame.X2) : 0;
  DFRAME f = ScaleByElements(*this, frame);
  const double px1 = GetDrawPlaceBottom(), py1 = GetDrawPlaceLeft();
  const double px2 = GetDrawPlaceTop(), py2 = GetDrawPlaceRight();
  if (TurnIsActive()) {
    TurnFrame(f, f);
    return f.X1 <= px2 && f.X2 >= px1 && f.Y1 <= py2 && f.Y2 >= py1 ? 1 : 0;
  }
  out.X1 = TruncatePicture(std::fmax(f.X1, px1));
  out.Y1 = TruncatePicture(std::fmax(f.Y1, py1));
  out.X2 = std::min(GetDrawPlaceTop(), RoundPicture(f.X2));
  out.Y2 = std::min(GetDrawPlaceRight(), RoundPicture(f.Y2));
  if (raster && raster->IsTiffBacked()) return 1;
  return out.X2 >= out.X1 && out.Y2 >= out.Y1 ? 1 : 0;
}

// Takes no account of a turn and always fills out, inverted when the result is 0.
int TPaintControl::CheckViewTin(const DFRAME& frame, FRAME& out) {
  const DFRAME f = ScaleByElements(*this, frame);
  out.X1 = std::max(RoundPicture(f.X1), GetDrawPlaceBottom());
  out.Y1 = std::max(RoundPicture(f.Y1), GetDrawPlaceLeft());
  out.X2 = std::min(GetDrawPlaceTop(), RoundPicture(f.X2));
  out.Y2 = std::min(GetDrawPlaceRight(), RoundPicture(f.Y2));
  return out.X2 >= out.X1 && out.Y2 >= out.Y1 ? 1 : 0;
}

}  // namespace kst
