// The settings of the paint context that the paint and view interface
// reads and changes: the picture size, the selection line and the settings
// a free-standing context takes from its document.
#include "render/kst_paint_control.h"

namespace kst {
namespace {

int32_t PictureSide(double side) { return side < 2147483647.0 ? static_cast<int32_t>(side) : 0x7FFFFFFF; }

}  // namespace

void TPaintControl::CopyOwnerSettings(TPaintControl& owner) {
  SetVisualType(owner.GetVisualType());
  SetPrintBackColor(owner.GetPrintBackColor());
  SetMtrShadow(owner.GetMtrShadow());
  SetMtrShadowIntensity(owner.GetMtrShadowIntensity());
  SetBaseScale(owner.baseScale_);
  register_ = owner.register_;
  translate_ = owner.translate_;
  docProjection_ = owner.docProjection_;
  SetGeoSupported(owner.IsGeoSupported());
}

int TPaintControl::GetPictureBorder(int32_t& width, int32_t& height) const {
  double w = 0, h = 0;
  GetPictureBorder(w, h);
  width = PictureSide(w);
  height = PictureSide(h);
  return width;
}

double TPaintControl::GetPictureBorder(double& width, double& height) const {
  const DFRAME* pix = GetRegionPix();
  width = pix->Y2 - pix->Y1;
  height = pix->X2 - pix->X1;
  return height;
}

int TPaintControl::SetSelectLineThick(int thick) {
  const int previous = GetSelectThick();
  SetSelectThick(thick >= 1 && thick <= 8000 ? thick : 500);
  return previous;
}

}  // namespace kst
