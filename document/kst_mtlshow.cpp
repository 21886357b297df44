// Drawing the document's layer matrices: each element's height coloured
// through the document's height palette and range, shaded by the slope
// between its diagonal neighbours, block by block on the calling thread so
// that the host can stop the drawing after any block; a turned view pixel
// by pixel. Also the painters the document installs for its layer-matrix
// chain (MatrixPaintAccess showMtl, shownMtl).
#include "document/kst_mtlshow.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "document/kst_doclist.h"
#include "document/kst_kestrum.h"
#include "document/kst_mapcontrol.h"
#include "document/kst_mtrshow.h"
#include "foundation/kst_colors.h"
#include "matrix/kst_mtl.h"
#include "matrix/kst_mtlchain.h"
#include "raster/kst_rmfchain.h"
#include "render/kst_layer_paint.h"
#include "render/kst_paint_control.h"

namespace kst {

namespace {

// The error of a matrix without its layer header.
constexpr int kNoLayerHeader = 60001;



// The turned view: the element under the unturned position of each pixel.
void ShowTurnedMtl(TPaintControl& paint, TMtl& m, const MTRSHOWVIEW& v, const DIBCONTEXT& t, const DFRAME& D) {
  // Three colour bytes are written per pixel, so pictures of other than 3 or 4 bytes per pixel are
  // left alone.
  if (!t.Top || t.Bytes < 3 || t.Bytes > 4 || t.Stride < t.Bytes || t.Rows <= 0) return;
  // Intensities of 0 and 100 both write the plain colour, and those between mix it with what the
  // picture already holds.
  const bool mix = v.Intensity >= 1 && v.Intensity <= 99;
  ForTurnedElements(paint, v, t, D, t.Rows, t.Stride / t.Bytes, m.Height(), m.Width(),
                    [&](uint8_t* p, int row, int column) {
                      int32_t h;
                      if (!m.GetHeight(h, row, column)) return;
                      // A height outside the document's range leaves the pixel as it was.
                      if (h > v.hi || h < v.lo) return;
                      // With a range of 100 to 600 and 16 colours the factor is 0.032, so a height
                      // of 350 gets index 8. The negated test that follows also rejects a result
                      // that is not a number.
                      const double i = std::trunc((h - v.lo) * v.factor);
                      if (!(i >= 0)) return;
                      if (i >= v.Count) {
                        p[0] = 0, p[1] = 0, p[2] = 255;
                        return;
                      }
                      const uint32_t colour = v.Dib[int(i) & 0xFF];
                      if (mix)
                        MixedMtrColor(p, v.Bright, v.Contrast, v.Intensity, colour & 0xFFFFFF);
                      else
                        p[0] = uint8_t(colour), p[1] = uint8_t(colour >> 8), p[2] = uint8_t(colour >> 16);
                    });
}

}  // namespace

// Sets the element size in the paint context and works out the matrix frame in elements. False
// means there is nothing to draw, either because a size or frame is unusable or because the view
// check failed. Callers must run it before ShowChainMtl, which takes both frames from it.
bool PrepareMtlLayer(MTLCHAIN& item, TMtl& m, TPaintControl& paint, DFRAME& D, FRAME& F) {
  if (!(item.ElementX > 0) || !(item.ElementY > 0) || !ShowFinite(item.ElementX) || !ShowFinite(item.ElementY)) return false;
  paint.SetMeterInElement(item.ElementX, item.ElementY);
  // The frame in elements from the item's frame in metres (the document's
  // region leaves layer matrices' element frames to their drawing).
  D.X1 = item.FrameMeters.X1 / item.ElementX;
  // With a corner at 1000 metres and elements of 25 metres, X1 is 40, and 200 rows put X2 at 240.
  D.Y1 = item.FrameMeters.Y1 / item.ElementY;
  D.X2 = D.X1 + m.Height();
  D.Y2 = D.Y1 + m.Width();
  if (!ShowFinite(D.X1) || !ShowFinite(D.Y1) || !ShowFinite(D.X2) || !ShowFinite(D.Y2)) return false;
  return paint.CheckViewRmf(D, F, nullptr) != 0;
}

void SetMtlViewBorder(TMtl& m, MTRSHOWVIEW& v) {
  v.Border.clear();
  // The border is taken only when block flags are already set in the view, so this must run after
  // BlockFlags is filled in.
  if (TDataEdit* border = m.GetBorder(); border && v.BlockFlags && border->SubjectPointCount(0) > 0) {
    for (int n = 0; n <= border->SubjectCount(); ++n) {
      std::vector<DOUBLEPOINT> points;
      for (int k = 1; k <= border->SubjectPointCount(n); ++k) {
        double x, y;
        // An unreadable point ends its own contour, and the points gathered before it are kept.
        if (!border->PointXY(k, n, x, y)) break;
        points.push_back(DOUBLEPOINT{x, y});
      }
      v.Border.push_back(std::move(points));
    }
  }
}

// Returns 0 when the item has no layer matrix, -1 when the drawing was stopped, and 1 otherwise,
// even if nothing could be drawn. The caller must have set the height palette into the paint
// context, since the colours are copied from there.
int ShowChainMtl(TMapControl& doc, MTLCHAIN& item, DIBCONTEXT* target, TPaintControl& paint, int maskType,
                 int hatchStep, DFRAME D, FRAME F, int blockFlags) {
  if (item.Kind == 1) return 0;
  TMtl* m = MtlChainGetMtl(item);
  if (!m) return 0;
  const DIBCONTEXT own = OwnShowPicture(paint, false);
  const DIBCONTEXT& out = target ? *target : own;
  const TAdjustReader reading(*m);
  if (!out.Top || out.Stride <= 0 || out.Rows <= 0) return 1;

  auto view = std::make_unique<MTRSHOWVIEW>();
  MTRSHOWVIEW& v = *view;
  v.Layer = 1;
  if (!SetShowGeometry(v, paint, *m)) return 1;
  v.ElementBytes = m->ElementSize() / 8;
  // Colours: the height palette as the caller set it into the DIB table.
  const TMtrPalette& palette = paint.GetMtrPalette();
  v.Count = palette.Count();
  v.Style = palette.Style();
  v.Bright = palette.Colors().GetBright();
  v.Contrast = palette.Colors().GetContrast();
  v.Intensity = item.Intensity;
  for (int i = 0; i < 256; ++i) v.Dib[i] = paint.ScreenColorAt(i);
  v.PseudoCode = m->PseudoCode();
  // The document's range is turned into the matrix's own units once, so stored heights can be
  // compared with it directly. Equal limits get a factor of 1, which avoids dividing by zero.
  v.lo = m->HeightMeterToUnit(doc.GetHeightMin());
  v.hi = m->HeightMeterToUnit(doc.GetHeightMax());
  v.factor = v.lo < v.hi ? v.Count / (v.hi - v.lo) : 1.0;
  v.LayerHeader = m->LayerHeader() ? 1 : 0;
  // A missing layer header is reported on the matrix but does not stop the call. The height size
  // stays 0 and the shading setup is skipped.
  if (!v.LayerHeader) m->Error(kNoLayerHeader);
  v.HeightBytes = v.LayerHeader ? int32_t(m->HeightSizeBytes()) : 0;
  if (v.HeightBytes != 0) {
    v.Shadow = paint.GetMtrShadow();
    const double denominator = m->MeterInElement() * m->HeightMeterToUnit(1.0);
    // The slope factor relates a height difference to the element size, both in matrix units. A
    // zero or non-finite divisor gives 0 instead of spreading through the shading.
    v.ShadowFactor = denominator != 0 && std::isfinite(denominator) ? v.Shadow * 128.0 * 2.0 / denominator : 0;
    if (!std::isfinite(v.ShadowFactor)) v.ShadowFactor = 0;
  }
  v.Slope = paint.GetSlopeTable();
  v.ShadeTable = paint.GetShadeTable();
  if (blockFlags && m->BlockFlags()) {
    v.BlockFlags = m->BlockFlags();
    v.FlagCount = m->BlockCount();
  }
  SetMtlViewBorder(*m, v);

  // A turned view needs neither the stripe nor the block buffers set up below, so it is finished
  // here.
  if (paint.TurnIsActive()) {
    ShowTurnedMtl(paint, *m, v, out, D);
    return 1;
  }
  // One stripe on the calling thread, in the paint context's shared buffers.
  MTRSHOWSTATE s;
  int size = 0;
  if (!SetStripeBlocks(s, v, D, F, size)) return 1;
  s.Paint = &paint;
  s.View = &v;
  s.Matrix = m;
  s.Target = &out;
  s.D = D;
  s.F = F;
  const int step = paint.BuildShadeMask(maskType, hatchStep, s.Hatch);
  // The hatch step is held to 8 at most, and a mask that yields no positive step turns hatching
  // off.
  s.HatchStep = step > 0 ? std::min(step, 8) : 0;
  int first = size;
  s.Block = paint.GetRmfCommonBlockAddrFirst(first);
  s.BlockSize = first;
  // Compressed blocks need a further buffer for their packed bytes. If it cannot be had, the block
  // pointer is cleared, and that skips the drawing below.
  if (m->CompressNumber() != 0) {
    int packed = size;
    s.Packed = paint.GetRmfCommonDecompressBlockAddr(packed);
    s.PackedSize = packed;
    if (!s.Packed) s.Block = nullptr;
  }
  if (v.Shadow) {
    int second = size;
    s.Second = paint.GetRmfCommonBlockAddrSecond(second);
    s.SecondSize = second;
  }
  if (s.Block) ShowMtrBlocksThread(&s);
  // The buffers belong to the paint context and are shared, so they are released on this path
  // whether or not anything was drawn.
  paint.ClearRmfCommonBlock();
  return s.Stopped ? -1 : 1;
}

// Draws the visible items whose ViewOrder equals the pass, so the host can place matrices between
// other layers by calling once per pass. The -1 of a stopped drawing ends the walk at once.
int ShowMtlPlace(TMapControl& doc, MTLCHAIN* chain, int count, int pass, DIBCONTEXT* target, TPaintControl& paint) {
  MTLCHAIN* item = chain;
  for (int n = 1; item && n <= count; ++n, item = item->Next) {
    if (item->ViewOrder != pass || item->View == 0) continue;
    const double scale = paint.GetShowScale();
    // A lower limit below 2 means no lower limit, which is the state OpenMatrix gives a new item.
    const double low = item->ScaleBottom < 2 ? 0.0 : double(item->ScaleBottom);
    if (scale < low || scale > double(item->ScaleTop)) continue;
    TMtl* m = MtlChainGetMtl(*item);
    if (!m) {
      // A point matrix has no layer matrix to draw and is passed over, while a layer item without
      // its matrix fails the whole call.
      if (item->Kind == 1) continue;
      return 0;
    }
    DFRAME D{};
    FRAME F{};
    if (!PrepareMtlLayer(*item, *m, paint, D, F)) continue;
    if (!m->LayerHeader()) m->Error(kNoLayerHeader);
    SetHeightPaletteDib(paint);
    if (ShowChainMtl(doc, *item, target, paint, 0, 0, D, F, 1) == -1) return -1;
  }
  return 1;
}

// A number of 1 or more draws that one matrix even if it is hidden, without hatching or block
// flags. Number 0 draws the visible ones with their own mask and with block flags, and a negative
// number does the same without the flags.
int ShowMtl(TMapControl& doc, MTLCHAIN* chain, int count, int number, TPaintControl& paint) {
  MTLCHAIN* item = chain;
  for (int n = 1; item && n <= count; ++n, item = item->Next) {
    if (number >= 1 && n != number) continue;
    if (number < 1 && item->View == 0) continue;
    TMtl* m = MtlChainGetMtl(*item);
    if (!m) {
      if (item->Kind == 1 && number < 1) continue;
      return 0;
    }
    DFRAME D{};
    FRAME F{};
    if (PrepareMtlLayer(*item, *m, paint, D, F)) {
      SetHeightPaletteDib(paint);
      // View serves twice: nonzero makes the item visible, and its value is the hatch step.
      const int type = number < 1 ? item->MaskType : 0, step = number < 1 ? item->View : 0;
      if (ShowChainMtl(doc, *item, nullptr, paint, type, step, D, F, number == 0 ? 1 : 0) == -1) return -1;
    }
    if (number >= 1) break;
  }
  return 1;
}

namespace {

// The chain arrives untyped and must be a list of MTLCHAIN. The document is found from the paint
// context's owner, and a place of 0 or more selects drawing by pass, in which case number is
// ignored.
int PaintLayerChain(void* chain, int count, int number, int place, TPaintControl& paint) {
  auto* first = static_cast<MTLCHAIN*>(chain);
  TKestrum* doc = Doc(reinterpret_cast<HMAP>(paint.GetOwner()));
  if (!first || count < 1 || !doc) return 0;
  if (place >= 0) return ShowMtlPlace(*doc, first, count, place, nullptr, paint);
  return ShowMtl(*doc, first, count, number, paint);
}

int ShownLayers(void* chain, int count) {
  int shown = 0;
  auto* item = static_cast<MTLCHAIN*>(chain);
  for (int n = 1; item && n <= count; ++n, item = item->Next)
    if (MtlChainGetMtl(*item) && MtlChainCheckView(*item) != 0) ++shown;
  return shown;
}

}  // namespace

void InstallMtlPaint() {
  // The present set of painters is fetched first and only two entries are replaced, so those
  // installed for other matrix kinds survive.
  MatrixPaintAccess access = MatrixPainters();
  access.showMtl = PaintLayerChain;
  access.shownMtl = ShownLayers;
  InstallMatrixPaintAccess(access);
}

}  // namespace kst
