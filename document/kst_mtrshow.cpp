// Drawing the document's height and quality matrices: the layer passes,
// drawing on request, the reduced copy that suits the view, the colours and
// the colour range, the visible block range cut into stripes over worker
// threads, and the turned view drawn pixel by pixel. Also the painters the
// document installs for its matrix chains (MatrixPaintAccess).
#include "document/kst_mtrshow.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>

#include "document/kst_doclist.h"
#include "document/kst_kestrum.h"
#include "document/kst_mapcontrol.h"
#include "foundation/kst_colors.h"
#include "foundation/kst_processors.h"
#include "matrix/kst_mtr.h"
#include "objects/kst_dataedit.h"
#include "raster/kst_rmf_format.h"
#include "raster/kst_rmfchain.h"
#include "render/kst_layer_paint.h"
#include "render/kst_paint_control.h"
#include "server/web/kst_weblibrary.h"

namespace kst {

namespace {


// The inner end values of a colour range: just inside hi and lo, never 0.
double InnerTop(double hi) {
  // The factor has to pull towards smaller values on both sides of zero: 100 becomes 99.99999999
  // and -100 becomes -100.00000001. A result of 0 is replaced by 1e-10.
  const double t = hi > 0 ? hi * 0.9999999999 : hi * 1.0000000001;
  return t == 0 ? 1e-10 : t;
}
double InnerBottom(double lo) {
  // The mirror case moves upwards: 100 becomes 100.00000001, -100 becomes -99.99999999.
  const double o = lo > 0 ? lo * 1.0000000001 : lo * 0.9999999999;
  return o == 0 ? 1e-10 : o;
}


// The border of the matrix in elements, copied per drawing.
void CopyBorder(TMtr& m, MTRSHOWVIEW& v) {
  v.Border.clear();
  TDataEdit* border = m.GetBorder();
  // The outline is copied only for a matrix that has block flags; otherwise v.Border stays empty.
  if (!border || !m.BlockFlags()) return;
  // Contour 0 is the main one and subjects follow from 1, hence one part more than the subject
  // count. Points are numbered from 1.
  const int parts = border->SubjectCount() + 1;
  if (parts < 1 || border->SubjectPointCount(0) < 1) return;
  for (int n = 0; n < parts; ++n) {
    std::vector<DOUBLEPOINT> points;
    const int count = border->SubjectPointCount(n);
    for (int k = 1; k <= count; ++k) {
      double x, y;
      // A point that cannot be read ends its contour, which is kept with the points read so far.
      if (!border->PointXY(k, n, x, y)) break;
      points.push_back(DOUBLEPOINT{x, y});
    }
    v.Border.push_back(std::move(points));
  }
}

// Steps 4 and 5 of drawing a layer: colours, shading and the colour range.
void FillColours(TMapControl& doc, RMFCHAIN& layer, TMtr& m, TPaintControl& paint, MTRSHOWVIEW& v) {
  const bool quality = m.Label() == kLabelMtq;
  v.Quality = quality ? 1 : 0;
  int shadow;
  COLORREF colours[256] = {};
  int count;
  if (quality) {
    std::memcpy(v.ColorView, layer.ColorView, 256);
    shadow = layer.Shadow;
    count = layer.Colors.GetColorCount();
    // The table takes 256 colours at most, while v.Count later keeps the full count, so code using
    // v.Count must limit its own index into the tables.
    for (int i = 0; i < std::min(count, 256); ++i) colours[i] = layer.Colors.GetColor(i);
  } else {
    shadow = paint.GetMtrShadow();
    const TMtrPalette& palette = paint.GetMtrPalette();
    count = palette.Count();
    for (int i = 0; i < std::min(count, 256); ++i) colours[i] = palette.Colors().GetColor(i);
    v.Style = palette.Style();
  }
  paint.SetPaletteDib(colours, std::min(count, 256));
  // The colours are read back after SetPaletteDib because the pixels need the values as the paint
  // control shows them, not the COLORREF values put in.
  for (int i = 0; i < 256; ++i) v.Dib[i] = paint.ScreenColorAt(i);
  v.Count = count;
  // Strengths outside 0..16 switch shading off, which also saves the second block buffer of every
  // stripe.
  v.Shadow = shadow >= 0 && shadow <= 16 ? shadow : 0;
  const double denominator = m.MeterInElement() * m.HeightMeterToUnit(1.0);
  // With strength 4, 10 metres per element and one height unit per metre the factor is 4 * 128 * 2
  // / 10 = 102.4; with ten units per metre it is 10.24. A zero or non-finite divisor gives 0.
  v.ShadowFactor = v.Shadow && denominator != 0 && std::isfinite(denominator) ? v.Shadow * 128.0 * 2.0 / denominator : 0;
  if (!std::isfinite(v.ShadowFactor)) v.ShadowFactor = 0;
  v.Slope = paint.GetSlopeTable();
  v.Bright = layer.Colors.GetBright();
  v.Contrast = layer.Colors.GetContrast();
  v.Intensity = layer.Colors.GetIntensity();
  v.Minimum = m.Minimum();
  v.Maximum = m.Maximum();
  v.PseudoCode = m.PseudoCode();
  v.UnitPerMeter = m.HeightMeterToUnit(1.0);
  // A quality matrix is coloured over its own range. Height matrices share the document's range,
  // converted from metres to each matrix's units, so that equal heights get equal colours across
  // neighbouring matrices.
  if (quality) {
    v.lo = m.Minimum();
    v.hi = m.Maximum();
  } else {
    v.lo = m.HeightMeterToUnit(doc.GetHeightMin());
    v.hi = m.HeightMeterToUnit(doc.GetHeightMax());
  }
  // Colours per unit of value: 16 colours over 0 to 800 give 0.02. An empty or reversed range
  // takes 1.0 instead of dividing by zero or turning negative.
  v.factor = v.hi > v.lo ? count / (v.hi - v.lo) : 1.0;
  v.Clamp = doc.GetMtrChainUserDiapason() && doc.GetMtrChainViewOutUserDiapason() ? 1 : 0;
  v.t = InnerTop(v.hi);
  v.o = InnerBottom(v.lo);
  // The out-of-range switches of a quality matrix (its addition's view-out
  // bytes): values above Maximum, below Minimum drawn in the end colours.
  v.Above = quality && m.Addition() && m.Addition()->ViewOutMaximum != 0 ? 1 : 0;
  v.Below = quality && m.Addition() && m.Addition()->ViewOutMinimum != 0 ? 1 : 0;
  v.Classes = quality && m.TopDiapasonOffset() != 0 ? 1 : 0;
  if (v.Classes) {
    for (int k = 0; k < 256; ++k) v.Limits[k] = m.TopDiapason()[k];
    // A class limit beyond the 256 stored is the empty value.
    if (count > 256) m.Error(kRmfErrorFormat);
  }
}

// A turned view, or a matrix in another system than the view's, pixel by
// pixel from the element under each pixel (RstPixelPlace): no block flags,
// border mask, hatching or shading.
void ShowPixelsMtr(TPaintControl& paint, TMtr& m, const MTRSHOWVIEW& v, const DIBCONTEXT& t,
                   const RstPixelPlace& place, const FRAME& F) {
  // Three bytes are written per pixel, so only pictures of 3 or 4 bytes per pixel qualify, and the
  // stride must hold at least one pixel.
  if (!t.Top || t.Bytes < 3 || t.Bytes > 4 || t.Stride < t.Bytes || t.Rows <= 0) return;
  // Intensities from 1 to 99 mix the colour with the pixel already there; any other value
  // overwrites it.
  const bool mix = v.Intensity >= 1 && v.Intensity <= 99;
  // Elements over 32 bits are read through the double overload; narrower ones go through int and
  // are widened afterwards.
  const bool wide = m.ElementSize() > 32;
  ForPlacedElements(v, t, place, &F,
                    [&](uint8_t* p, int row, int column) {
                      double value;
                      if (wide) {
                        if (!m.TRmf::GetPoint(value, row, column, &paint)) return;
                      } else {
                        int raw;
                        if (!m.TRmf::GetPoint(raw, row, column, &paint)) return;
                        value = raw;
                      }
                      const int index = MtrColorIndex(v, value, true);
                      if (index < 0) return;
                      // An index past the palette paints the pixel red, as the bytes run blue,
                      // green, red. A negative index leaves the pixel as it was.
                      if (index >= v.Count) {
                        p[0] = 0, p[1] = 0, p[2] = 255;
                        return;
                      }
                      // A quality matrix can switch single colours off, and their pixels keep what
                      // was drawn before.
                      if (v.Quality && !v.ColorView[index & 0xFF]) return;
                      const uint32_t colour = v.Dib[index & 0xFF];
                      if (mix) {
                        MixedMtrColor(p, v.Bright, v.Contrast, v.Intensity, colour & 0xFFFFFF);
                      } else {
                        p[0] = uint8_t(colour), p[1] = uint8_t(colour >> 8), p[2] = uint8_t(colour >> 16);
                      }
                    });
}

// Runs the stripes: one on the calling thread, several on threads of
// their own (stripe 0 included), a stripe whose thread cannot start on the
// calling thread at once; returns when every stripe has ended.
void RunStripes(std::vector<std::unique_ptr<MTRSHOWSTATE>>& states) {
  if (states.size() == 1) {
    ShowMtrBlocksThread(states[0].get());
    return;
  }
  std::vector<std::thread> threads;
  for (auto& st : states) {
    try {
      threads.emplace_back(ShowMtrBlocksThread, st.get());
    } catch (const std::system_error&) {
      ShowMtrBlocksThread(st.get());
    }
  }
  // The stripes hold bare pointers to the view, the matrix, the target picture and buffers owned
  // by the caller, so no thread may outlive this call.
  for (std::thread& t : threads) t.join();
}

// Draws the visible blocks of the copy in stripes.
int ShowMtrBlocks(TPaintControl& paint, TMtr& m, const MTRSHOWVIEW& v, const DIBCONTEXT& target, const DFRAME& D,
                  const FRAME& F, int maskType, int hatchStep) {
  const double BW = v.BlockWidth, BH = v.BlockHeight;
  // Block rows count downwards from the top edge D.X2, columns rightwards from D.Y1, so the larger
  // X gives the smaller row. With D.X2 = 1000, rr = 2, F.X from 100 to 400 and blocks 256 high,
  // the rows run from trunc(200 / 256) = 0 to trunc(800 / 256) = 3.
  const double lastRow = std::min(double(v.BlockRows - 1), std::trunc((D.X2 - F.X1 * v.rr) / BH));
  const double firstRow = std::max(0.0, std::trunc((D.X2 - F.X2 * v.rr) / BH));
  const double firstColumn = std::max(0.0, std::trunc((F.Y1 * v.rc - D.Y1) / BW));
  const double lastColumn = std::min(double(v.BlockColumns - 1), std::trunc((F.Y2 * v.rc - D.Y1) / BW));
  if (!(lastRow >= firstRow) || !(lastColumn >= firstColumn)) return 0;
  const int i0 = int(firstRow), i1 = int(lastRow), j0 = int(firstColumn), j1 = int(lastColumn);
  const int R = i1 - i0 + 1, C = j1 - j0 + 1;
  int n = MtrStripeCount(GetProcessorNumber(), R, C);
  // The longer side of the block range is cut, and each stripe covers the whole of the shorter
  // one. Two rows by twelve columns are therefore divided by columns.
  const bool alongColumns = R < C;
  const std::vector<std::pair<int, int>> ranges = alongColumns ? RstStripeRanges(j0, j1, n) : RstStripeRanges(i0, i1, n);
  n = int(ranges.size());
  if (n < 1) return 0;
  // Computed in 64 bits and limited before the conversion to int; 256 x 256 elements of 32 bits
  // take 262144 bytes.
  const int64_t size64 = int64_t(v.BlockWidth) * v.BlockHeight * v.Bits / 8;
  if (size64 <= 0 || size64 > 0x3FFFFFFF / 2) return 0;
  const int size = int(size64);
  const bool compressed = m.CompressNumber() != 0;
  uint8_t hatch[8] = {};
  const int step = paint.BuildShadeMask(maskType, hatchStep, hatch);

  std::vector<std::unique_ptr<MTRSHOWSTATE>> states;
  std::vector<std::unique_ptr<char[]>> buffers;
  for (int s = 0; s < n; ++s) {
    auto st = std::make_unique<MTRSHOWSTATE>();
    st->Paint = &paint;
    st->View = &v;
    st->Matrix = &m;
    st->Target = &target;
    st->D = D;
    st->F = F;
    if (alongColumns) {
      st->FirstRow = i0, st->LastRow = i1;
      st->FirstColumn = ranges[size_t(s)].first, st->LastColumn = ranges[size_t(s)].second;
    } else {
      st->FirstRow = ranges[size_t(s)].first, st->LastRow = ranges[size_t(s)].second;
      st->FirstColumn = j0, st->LastColumn = j1;
    }
    // The pattern array has eight bytes, so the step may not exceed 8.
    st->HatchStep = step > 0 ? std::min(step, 8) : 0;
    std::memcpy(st->Hatch, hatch, 8);
    if (s == 0) {
      // The first stripe works in the paint context's shared buffers.
      int first = size;
      // The size goes in by reference and is stored as the call leaves it, so the stripe works
      // with the size the buffer really has.
      st->Block = paint.GetRmfCommonBlockAddrFirst(first);
      st->BlockSize = first;
      if (compressed) {
        int packed = size;
        st->Packed = paint.GetRmfCommonDecompressBlockAddr(packed);
        st->PackedSize = packed;
        // A missing unpacking buffer is reported through Block, which is the one pointer tested
        // before the stripes start.
        if (!st->Packed) st->Block = nullptr;
      }
      if (v.Shadow) {
        int second = size;
        st->Second = paint.GetRmfCommonBlockAddrSecond(second);
        st->SecondSize = second;
      }
    } else {
      // One allocation serves up to three equal pieces, in the order block, packed data, second
      // block for shading. A compressed and shaded matrix takes 3 * size bytes.
      const int parts = 1 + (compressed ? 1 : 0) + (v.Shadow ? 1 : 0);
      std::unique_ptr<char[]> memory(new (std::nothrow) char[size_t(size) * size_t(parts)]);
      // No thread is running yet, so leaving here needs no joining and the smart pointers free the
      // earlier stripes.
      if (!memory) return 0;
      char* at = memory.get();
      st->Block = at, st->BlockSize = size, at += size;
      if (compressed) st->Packed = at, st->PackedSize = size, at += size;
      if (v.Shadow) st->Second = at, st->SecondSize = size;
      // The states keep only raw pointers into this memory; the vector owns it until RunStripes
      // has returned.
      buffers.push_back(std::move(memory));
    }
    states.push_back(std::move(st));
  }
  if (!states[0]->Block) return 0;
  RunStripes(states);
  paint.ClearRmfCommonBlock();  // the shared buffers were written raw
  return 1;
}

// A height or quality matrix layer is drawn from a local or awake file.
bool Asleep(RMFCHAIN& item) {
  TRmf* r = item.GetRmf();
  return r && r->IsRmfSleep() && r->Label() == 0;
}

// Steps 3 and 4 of a pass: the element frame and its visible part, and the
// coverage service's refresh; false when the layer does not show.
bool PrepareLayer(RMFCHAIN& item, int number, TPaintControl& paint, DFRAME& D, FRAME& F) {
  TMtr* m = item.GetMtr();
  if (!m) return false;
  // Written as !(x > 0) so that NaN is rejected together with zero and negative sizes.
  if (!(item.ElementX > 0) || !(item.ElementY > 0) || !ShowFinite(item.ElementX) || !ShowFinite(item.ElementY)) return false;
  // The element size has to be set before CheckViewRmf, because D is measured in elements of this
  // size.
  paint.SetMeterInElement(item.ElementX, item.ElementY);
  D.X1 = item.FrameElements.X1;
  D.Y1 = item.FrameElements.Y1;
  // X runs along the rows and Y along the columns, so the height extends X and the width extends
  // Y.
  D.X2 = D.X1 + m->Height();
  D.Y2 = D.Y1 + m->Width();
  if (!ShowFinite(D.X1) || !ShowFinite(D.Y1) || !ShowFinite(D.X2) || !ShowFinite(D.Y2)) return false;
  if (!paint.CheckViewRmf(D, F, nullptr)) return false;
  // Asked only after the layer has proved visible, so hidden layers cause no coverage request.
  if (m->GetHWCS()) {
    DFRAME frame = *paint.GetDrawFrame();
    MapWCS().ShowWCS(int64_t(m->GetHWCS()), reinterpret_cast<HMAP>(paint.GetOwner()), number, &frame);
  }
  return true;
}

}  // namespace

int ShowChainMtr(TMapControl& doc, RMFCHAIN& layer, DIBCONTEXT* target, TPaintControl& paint, int maskType,
                 int hatchStep, DFRAME D, FRAME F, int blockFlags) {
  TMtr* matrix = layer.GetMtr();
  if (!matrix || !matrix->IsRmfActive()) return 0;
  const DIBCONTEXT own = OwnShowPicture(paint, true);
  const DIBCONTEXT& out = target ? *target : own;
  if (!out.Top || out.Stride <= 0 || out.Rows <= 0) return 0;
  // The reduced copy that suits the view.
  const double rc = paint.HorPix2Elem(1.0);
  // Chosen by elements per picture pixel. From here on geometry and pixels come from the copy,
  // while activity and the coordinate system were taken from, or are checked on, the full matrix.
  TMtr* copy = matrix->GetMtrClass(RstShowLevel(rc), &paint);
  if (!copy || !copy->IsRmfActive()) return 0;
  const TAdjustReader reading(*copy);

  // A matrix in another system than the view's is placed by its converted
  // frame as the layer has it, whatever copy is drawn.
  TTranslate* system = paint.IsGeoSupported() ? paint.GetTranslate() : nullptr;
  const bool convert = matrix->CheckNeedTranslate(system) != 0;
  double elementX = layer.ElementX, elementY = layer.ElementY;
  // The caller's D and F are in elements of the layer's size. A copy with another element size
  // needs both worked out again.
  if (copy != matrix || layer.Precision != std::max(1.0, copy->Precision())) {
    double mx = copy->MeterInElementX(), my = copy->MeterInElementY();
    // When the sizes along the two axes are missing, the single element size serves for both and
    // is stored in the copy, so later drawings find it there.
    if (mx < 1e-6 || my < 1e-6) {
      mx = my = copy->MeterInElement();
      if (mx >= 1e-6) {
        copy->MeterInElementX(mx);
        copy->MeterInElementY(my);
        copy->IsHeader(1);
        copy->IsAddition(1);
      }
    }
    // The last resort is one metre per element, which keeps the divisions below defined.
    if (!(mx >= 1e-6) || !(my >= 1e-6) || !ShowFinite(mx) || !ShowFinite(my)) mx = my = 1.0;
    paint.SetMeterInElement(mx, my);
    // Metres become elements: a location of 6000000 with 20 metres per element gives 300000, and
    // 500 rows put D.X2 at 300500.
    D.X1 = copy->LocationX() / mx;
    D.Y1 = copy->LocationY() / my;
    D.X2 = D.X1 + copy->Height();
    D.Y2 = D.Y1 + copy->Width();
    if (!ShowFinite(D.X1) || !ShowFinite(D.Y1) || !ShowFinite(D.X2) || !ShowFinite(D.Y2)) return 0;
    // A matrix that needs conversion goes on even when this frame misses the view, as its place is
    // found through the two coordinate systems further down.
    if (!paint.CheckViewRmf(D, F, nullptr) && !convert) return 0;
    elementX = mx, elementY = my;
  }

  auto view = std::make_unique<MTRSHOWVIEW>();
  MTRSHOWVIEW& v = *view;
  // Must follow SetMeterInElement above, since the pixel and element factors are read from the
  // paint control for the size now set.
  if (!SetShowGeometry(v, paint, *copy)) return 0;
  FillColours(doc, layer, *copy, paint, v);
  if (blockFlags && copy->BlockFlags()) {
    v.BlockFlags = copy->BlockFlags();
    v.FlagCount = copy->BlockCount();
  }
  CopyBorder(*copy, v);

  // A matrix in another system than the view's is warped into the view
  // pixel by pixel; so is every matrix of a turned view.
  RstPixelPlace place;
  place.paint = &paint;
  place.turned = paint.TurnIsActive() != 0;
  place.D = D;
  place.eX = v.rr, place.eY = v.rc;
  place.height = copy->Height(), place.width = copy->Width();
  if (convert) {
    const double ex = elementX, ey = elementY;
    place.view = system;
    place.file = matrix->GetTranslate();
    // Metres per picture pixel: 2 elements per pixel of 10 metres each give 20.
    place.metresX = v.rr * ex, place.metresY = v.rc * ey;
    // The location is the lower left corner and rows are counted from the top, so the upper edge
    // is the location plus the full height: 6000000 + 500 * 20 = 6010000.
    place.top = copy->LocationX() + double(copy->Height()) * ex;
    place.left = copy->LocationY();
    place.elementX = ex, place.elementY = ey;
    RstPlaceShift(paint, place);
    if (!(ex > 0) || !(ey > 0) || !ShowFinite(place.metresX) || !ShowFinite(place.metresY)) return 0;
  }
  if (place.turned || place.file) {
    // A converted matrix is limited by the layer's frame in document metres, as F belongs to the
    // unconverted position.
    ShowPixelsMtr(paint, *copy, v, out, place,
                  convert ? RstPictureFrame(layer.FrameDocMeters, place.metresX, place.metresY) : F);
    return 1;
  }
  // The blocks are placed on whole picture rows and columns from Xmax and
  // Ymin: the element frame moves by the fractions of the view's picture
  // offsets that those drop, so the matrix lies where the vector maps do.
  RstPixelPlace fraction;
  RstPlaceShift(paint, fraction);
  // Both edges move by the same amount, so the size in elements stays: a shift of 0.25 pixel at 2
  // elements per pixel moves the frame by 0.5.
  D.X1 -= fraction.shiftX * v.rr, D.X2 -= fraction.shiftX * v.rr;
  D.Y1 -= fraction.shiftY * v.rc, D.Y2 -= fraction.shiftY * v.rc;
  // Replaces the offsets from SetShowGeometry, which do not know the moved frame. An edge at
  // 300500.5 leaves 0.5.
  v.subRow = D.X2 - std::trunc(D.X2);
  v.subColumn = D.Y1 - std::trunc(D.Y1);
  ShowMtrBlocks(paint, *copy, v, out, D, F, maskType, hatchStep);
  return 1;
}

// Draws the layers whose ViewOrder equals the pass and returns 1 if at least one was drawn.
// Sleeping layers, hidden ones and those without a matrix are passed over, but still count towards
// n.
int ShowMtrPlace(TMapControl& doc, RMFCHAIN* chain, int count, int pass, DIBCONTEXT* target, TPaintControl& paint) {
  int drawn = 0;
  RMFCHAIN* item = chain;
  for (int n = 1; item && n <= count; ++n, item = item->Next) {
    if (item->ViewOrder != pass || Asleep(*item) || item->View == 0 || !item->GetMtr()) continue;
    const double scale = paint.GetShowScale();
    // A lower bound under 2 means no lower bound. Both limits are inclusive: with 1000 and 50000 a
    // scale of 50000 is drawn, 50001 is not.
    const double low = item->ScaleBottom < 2 ? 0.0 : double(item->ScaleBottom);
    if (scale < low || scale > double(item->ScaleTop)) continue;
    DFRAME D{};
    FRAME F{};
    if (!PrepareLayer(*item, n, paint, D, F)) continue;
    if (ShowChainMtr(doc, *item, target, paint, item->MaskType, item->View, D, F, 1)) drawn = 1;
  }
  return drawn;
}

// With number from 1 exactly that layer is drawn, even if asleep or hidden, without hatching and
// without block flags. Zero draws the chain's visible layers with flags, a negative number draws
// them without. The result is 1 in every case.
int ShowMtr(TMapControl& doc, RMFCHAIN* chain, int count, int number, TPaintControl& paint) {
  RMFCHAIN* item = chain;
  for (int n = 1; item && n <= count; ++n, item = item->Next) {
    if (number >= 1 && n != number) continue;
    if (!item->GetMtr()) continue;
    int type = 0, step = 0;
    if (number < 1) {
      if (Asleep(*item) || item->View == 0) continue;
      type = item->MaskType, step = item->View;
    }
    DFRAME D{};
    FRAME F{};
    if (PrepareLayer(*item, n, paint, D, F)) ShowChainMtr(doc, *item, nullptr, paint, type, step, D, F, number == 0 ? 1 : 0);
    if (number >= 1) break;
  }
  return 1;
}

namespace {

TMapControl* DocumentOf(TPaintControl& paint) {
  TKestrum* doc = Doc(reinterpret_cast<HMAP>(paint.GetOwner()));
  return doc;
}

// Entry point for both matrix chains: a place from 0 selects one layer pass, a negative one
// selects drawing on request by number. Returns 0 for an empty chain or when the paint control's
// owner is not a known document.
int PaintMatrixChain(void* chain, int count, int number, int place, TPaintControl& paint) {
  auto* first = static_cast<RMFCHAIN*>(chain);
  TMapControl* doc = DocumentOf(paint);
  if (!first || count < 1 || !doc) return 0;
  if (place >= 0) return ShowMtrPlace(*doc, first, count, place, nullptr, paint);
  return ShowMtr(*doc, first, count, number, paint);
}

int ShownMatrices(void* chain, int count) {
  int shown = 0;
  auto* item = static_cast<RMFCHAIN*>(chain);
  for (int n = 1; item && n <= count; ++n, item = item->Next)
    if (item->GetMtr() && item->IsRmfView()) ++shown;
  return shown;
}

// A null array only asks for the number of colours, limited to max; a negative limit gives 0.
int MatrixPalette(TPaintControl& paint, COLORREF* colours, int max) {
  const TMtrPalette& palette = paint.GetMtrPalette();
  const int n = std::min(palette.Count(), max);
  if (colours)
    for (int i = 0; i < n; ++i) colours[i] = palette.Colors().GetColor(i);
  return std::max(n, 0);
}

}  // namespace

void InstallMatrixPaint() {
  // Starts from the table already installed and changes four entries, so the remaining ones keep
  // their painters.
  MatrixPaintAccess access = MatrixPainters();
  access.showMtr = PaintMatrixChain;
  // Heights and qualities share one painter because FillColours tells them apart by the matrix
  // label.
  access.showMtq = PaintMatrixChain;
  access.shownMtr = ShownMatrices;
  access.palette = MatrixPalette;
  InstallMatrixPaintAccess(access);
}

void WalkPlacedElements(const MTRSHOWVIEW& v, const DIBCONTEXT& t, const RstPixelPlace& place, const FRAME* F,
                        void (*each)(void* context, uint8_t* pixel, int row, int column), void* context) {
  int64_t xFirst, xLast, yFirst, yEnd;
  if (!RstPixelRange(place, t, v.Xmin, v.Xmax, v.Ymin, v.Ymax, F, xFirst, xLast, yFirst, yEnd)) return;
  // One entry per pixel of a line, allocated once and refilled by RstLocateRow for each picture
  // row.
  std::vector<int32_t> rows(size_t(yEnd - yFirst)), columns(rows.size());
  for (int64_t x = xFirst; x <= xLast; ++x) {
    // Top points at picture row Xmax and memory runs downwards, so row Xmax - 2 starts two strides
    // further on.
    uint8_t* line = t.Top - (int64_t(v.Xmax) - x) * t.Stride;
    RstLocateRow(place, x, yFirst, yEnd, rows.data(), columns.data());
    for (int64_t y = yFirst; y < yEnd; ++y) {
      const size_t k = size_t(y - yFirst);
      // A negative row marks a pixel with no element under it, and each is not called for it.
      if (rows[k] >= 0) each(context, line + (y - v.Ymin) * t.Bytes, rows[k], columns[k]);
    }
  }
}

void WalkTurnedElements(TPaintControl& paint, const MTRSHOWVIEW& v, const DIBCONTEXT& t, const DFRAME& D,
                        int64_t rows, int64_t width, int64_t heightElements, int64_t widthElements,
                        void (*each)(void* context, uint8_t* pixel, int row, int column), void* context) {
  RstPixelPlace place;
  place.paint = &paint;
  place.turned = true;
  place.D = D;
  place.eX = v.rr, place.eY = v.rc;
  place.height = heightElements, place.width = widthElements;
  DIBCONTEXT picture = t;
  // Row count and stride come from the arguments, not from t, and are capped to what the 32-bit
  // fields can hold.
  picture.Rows = int32_t(std::min<int64_t>(rows, INT32_MAX));
  picture.Stride = int32_t(std::min<int64_t>(width * std::max(1, t.Bytes), INT32_MAX));
  WalkPlacedElements(v, picture, place, nullptr, each, context);
}

bool SetShowGeometry(MTRSHOWVIEW& v, TPaintControl& paint, TRmf& file) {
  v.rc = paint.HorPix2Elem(1.0);
  v.rr = paint.VerPix2Elem(1.0);
  v.pc = paint.HorElem2Pix(1.0);
  v.pr = paint.VerElem2Pix(1.0);
  // These factors are used later as multipliers and divisors, so zero, negative, NaN and huge
  // values all end the drawing here.
  if (!(v.rc > 0) || !(v.rr > 0) || !(v.pc > 0) || !(v.pr > 0) || !ShowFinite(v.rc) || !ShowFinite(v.rr) || !ShowFinite(v.pc) ||
      !ShowFinite(v.pr))
    return false;
  v.subRow = paint.GetSubElementOffsetX();
  v.subColumn = paint.GetSubElementOffsetY();
  v.Xmin = paint.GetDrawPlaceBottom();
  v.Xmax = paint.GetDrawPlaceTop();
  v.Ymin = paint.GetDrawPlaceLeft();
  v.Ymax = paint.GetDrawPlaceRight();
  v.Bits = file.ElementSize();
  v.BlockWidth = file.BlockWidth();
  v.BlockHeight = file.BlockHeight();
  v.BlockRows = file.BlockStringCount();
  v.BlockColumns = file.BlockColumnCount();
  v.CutWidth = int32_t(file.CutBlockWidth());
  v.CutHeight = int32_t(file.CutBlockHeight());
  if (v.BlockWidth <= 0 || v.BlockHeight <= 0 || v.BlockRows <= 0 || v.BlockColumns <= 0) return false;
  // A cut size outside 1..BlockWidth means that the last block is not cut, and the full width is
  // used.
  if (v.CutWidth <= 0 || v.CutWidth > v.BlockWidth) v.CutWidth = v.BlockWidth;
  if (v.CutHeight <= 0 || v.CutHeight > v.BlockHeight) v.CutHeight = v.BlockHeight;
  return true;
}

bool SetStripeBlocks(MTRSHOWSTATE& s, const MTRSHOWVIEW& v, const DFRAME& D, const FRAME& F, int& size) {
  // The same block range and size limit as in ShowMtrBlocks; a change to one has to be made in the
  // other too. The state and size are written only on success.
  const double BW = v.BlockWidth, BH = v.BlockHeight;
  const double lastRow = std::min(double(v.BlockRows - 1), std::trunc((D.X2 - F.X1 * v.rr) / BH));
  const double firstRow = std::max(0.0, std::trunc((D.X2 - F.X2 * v.rr) / BH));
  const double firstColumn = std::max(0.0, std::trunc((F.Y1 * v.rc - D.Y1) / BW));
  const double lastColumn = std::min(double(v.BlockColumns - 1), std::trunc((F.Y2 * v.rc - D.Y1) / BW));
  if (!(lastRow >= firstRow) || !(lastColumn >= firstColumn)) return false;
  const int64_t size64 = int64_t(v.BlockWidth) * v.BlockHeight * v.Bits / 8;
  if (size64 <= 0 || size64 > 0x3FFFFFFF / 2) return false;
  size = int(size64);
  s.FirstRow = int(firstRow), s.LastRow = int(lastRow), s.FirstColumn = int(firstColumn), s.LastColumn = int(lastColumn);
  return true;
}

// The 1e15 bound keeps accepted values well inside the range of int64_t and exactly countable in a
// double.
bool ShowFinite(double v) { return std::isfinite(v) && std::fabs(v) < 1e15; }

DIBCONTEXT OwnShowPicture(TPaintControl& paint, bool shadow) {
  TDibMemory& dib = paint.Dib();
  DIBCONTEXT own;
  own.Top = dib.TopRow();
  own.Stride = dib.RowBytes();
  own.Rows = dib.Height();
  // The paint control's own picture has 4 bytes per pixel, which is why its width is the row
  // length divided by 4.
  own.Bytes = 4;
  own.Width = dib.RowBytes() / 4;
  own.Kind = paint.GetVisualType();
  if (shadow) {
    own.Second = dib.Shadow();
    own.SecondStride = dib.RowWidth() / 4;
  }
  return own;
}

void SetHeightPaletteDib(TPaintControl& paint) {
  const TMtrPalette& palette = paint.GetMtrPalette();
  COLORREF colours[256] = {};
  // Limited by the local array; palette colours past 256 are not passed on.
  const int n = std::min(palette.Count(), 256);
  for (int i = 0; i < n; ++i) colours[i] = palette.Colors().GetColor(i);
  paint.SetPaletteDib(colours, n);
}

}  // namespace kst
