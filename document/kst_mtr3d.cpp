// The 3D view's pictures, palette, mask plane, top view, shading and
// projection (see kst_mtr3d.h).
#include "document/kst_mtr3d.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "document/kst_kestrum.h"
#include "document/kst_mtdaccess.h"
#include "document/kst_mtlaccess.h"
#include "document/kst_paintview.h"
#include "foundation/kst_catalogue.h"
#include "matrix/kst_mtd.h"
#include "matrix/kst_mtl.h"
#include "matrix/kst_mtr.h"
#include "platform/kst_text.h"
#include "raster/kst_rmfchain.h"
#include "raster/kst_rst.h"
#include "render/kst_paint_control.h"
#include "render/kst_view_scale.h"

namespace kst {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kErrorMemory = 60001;

// The document's background while the top view is built (red first): the
// empty colour-plane pixel.
constexpr COLORREF kBuildBackground = 0x70D0A0;

// The document settings the top view replaces, given back when it ends on
// any way out: the background colour, the display scale with the draw
// factors it stood for (so a zoom between whole denominators survives)
// and the turn of the view.
class DocumentSettings {
 public:
  explicit DocumentSettings(TKestrum& doc) : doc_(doc), paint_(doc.GetPaintControl()) {
    back_ = doc.GetBackColor();
    show_ = paint_.GetShowScale();
    horizontal_ = paint_.GetHorizontalDrawScale();
    vertical_ = paint_.GetVerticalDrawScale();
    turned_ = paint_.TurnIsActive();
    angle_ = paint_.GetTurnAngle();
  }
  ~DocumentSettings() {
    RestoreTurn();
    double h = horizontal_, v = vertical_;
    doc_.TMapControl::SetViewScale(h, v, paint_);
    if (paint_.GetShowScale() != show_) {
      paint_.SetShowScale(show_);
      SetScaleBands(paint_.Bands(), show_);
    }
    doc_.SetBackColor(back_);
  }
  DocumentSettings(const DocumentSettings&) = delete;
  DocumentSettings& operator=(const DocumentSettings&) = delete;
  // Turns the view by the angle (radians).
  void Turn(double angle) {
    changedTurn_ = true;
    SetupTurn(doc_, angle, 0);
  }
  // The turn the view had (none, or its angle).
  void RestoreTurn() {
    if (!changedTurn_) return;
    changedTurn_ = false;
    SetupTurn(doc_, turned_ ? angle_ : 0.0, 0);
  }

 private:
  TKestrum& doc_;
  TPaintControl& paint_;
  COLORREF back_ = 0;
  int show_ = 0;
  double horizontal_ = 1, vertical_ = 1;
  int turned_ = 0;
  double angle_ = 0;
  bool changedTurn_ = false;
};

// The view switches of the document's height, layer and point matrices and
// rasters, switched off while it lives and given back in the same order.
class LayersOff {
 public:
  // Room for one switch per layer: false when it could not be had.
  bool Reserve(TKestrum& doc) {
    try {
      const size_t count = size_t(std::max(0, doc.GetMtrCount())) + size_t(std::max(0, doc.GetMtlCount())) +
                           size_t(std::max(0, doc.GetMtdCount())) + size_t(std::max(0, doc.GetRstCount()));
      fields_.reserve(count);
      values_.reserve(count);
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  }
  void SwitchOff(TKestrum& doc) {
    for (int i = 1; i <= doc.GetMtrCount(); ++i)
      if (RMFCHAIN* item = doc.GetMtrChain(i)) Add(item->View);
    for (int i = 1; i <= doc.GetMtlCount(); ++i)
      if (MTLCHAIN* item = doc.GetMtlChain(i)) Add(item->View);
    for (int i = 1; i <= doc.GetMtdCount(); ++i)
      if (MTLCHAIN* item = doc.GetMtdChain(i)) Add(item->View);
    for (int i = 1; i <= doc.GetRstCount(); ++i)
      if (RMFCHAIN* item = cntGetRmfChain(&doc.rstChain, i)) Add(item->View);
  }
  void Restore() {
    for (size_t i = 0; i < fields_.size(); ++i) *fields_[i] = values_[i];
    fields_.clear();
    values_.clear();
  }
  ~LayersOff() { Restore(); }

 private:
  // Within the reserved room: no allocation.
  void Add(int32_t& view) {
    if (fields_.size() == fields_.capacity()) return;
    fields_.push_back(&view);
    values_.push_back(view);
    view = 0;
  }
  std::vector<int32_t*> fields_;
  std::vector<int32_t> values_;
};

}  // namespace

// The element position in one matrix's frame of a pixel's plane offset
// from the centre (pixels north and east).
struct TMtr3D::Geometry {
  double kX = 0, kY = 0;    // view pixels per metre along X and Y
  double eX = 1, eY = 1;    // pixels per element along X and Y
  double X0 = 0, Y0 = 0;    // the frame's lowest X and Y
  double rows = 0;          // element rows
  double centreX = 0, centreY = 0;
  double Row(double dX) const { return rows - (dX + kX * (centreX - X0)) / eX; }
  double Column(double dY) const { return (dY + kY * (centreY - Y0)) / eY; }
};

TMtr3D::TMtr3D(TKestrum* document, long width, long height) : doc_(document) { SetDrawSize(width, height); }

TMtr3D::~TMtr3D() {
  if (logPalette_) DeleteObject(logPalette_);
  DeleteBitmap();
  delete[] levels_;
}

int TMtr3D::SetDrawSize(long width, long height) {
  // Sizes that make no picture release the pictures, so a build with them
  // draws nothing instead of drawing into the old size.
  const int32_t wn = ViewPictureWidth(width, height);
  if (wn == 0) {
    DeleteBitmap();
    delete[] levels_;
    levels_ = nullptr;
    W_ = H_ = cx_ = cy_ = 0;
    return 0;
  }
  if (wn == W_ && height == H_ && levels_ && maskBits_) return 0;
  cx_ = int32_t(width / 2);
  cy_ = int32_t(height / 2);
  W_ = wn;
  H_ = int32_t(height);
  delete[] levels_;
  levels_ = nullptr;
  built_ = 0;
  if (!CreateBitmap()) return 0;
  levels_ = new (std::nothrow) uint16_t[size_t(W_) * size_t(H_)];
  if (!levels_) return 0;
  std::memset(levels_, 0, size_t(W_) * size_t(H_) * sizeof(uint16_t));
  return 1;
}

int TMtr3D::CreateBitmap() {
  if (maskHeader_) DeleteBitmap();
  maskHeader_ = new (std::nothrow) uint8_t[40 + 256 * 4];
  if (!maskHeader_) {
    ErrorMessage(kErrorMemory, "BITMAP HEADER");
    return 0;
  }
  std::memset(maskHeader_, 0, 40 + 256 * 4);
  const BITMAPINFOHEADER mask = ViewPictureHeader(W_, H_, 8);
  std::memcpy(maskHeader_, &mask, 40);
  maskColours_ = reinterpret_cast<RGBQUAD*>(maskHeader_ + 40);
  for (int i = 0; i < 256; ++i) maskColours_[i] = RGBQUAD{0, 0, uint8_t(i), 0};
  colourHeader_ = ViewPictureHeader(W_, H_, 32);
  outHeader_ = colourHeader_;

  maskDc_ = CreateCompatibleDC(0);
  colourDc_ = CreateCompatibleDC(0);
  outDc_ = CreateCompatibleDC(0);
  if (!maskDc_ || !colourDc_ || !outDc_) {
    ErrorMessage(kErrorMemory, "HDC-DIB");
    DeleteBitmap();
    return 0;
  }
  if (identity_) DeleteObject(identity_);
  identity_ = 0;
  {
    std::vector<RGBQUAD> entries;
    try {
      entries.resize(256);
    } catch (const std::bad_alloc&) {
      ErrorMessage(kErrorMemory, "LOGPALETTE");
      DeleteBitmap();
      return 0;
    }
    for (int i = 0; i < 256; ++i) entries[size_t(i)] = RGBQUAD{0, 0, uint8_t(i), 0};
    identity_ = CreatePalette(entries.data(), 256);
  }
  void* bits = nullptr;
  maskBitmap_ = CreateDIBSection(maskDc_, reinterpret_cast<const BITMAPINFO*>(maskHeader_), &bits);
  maskBits_ = static_cast<uint8_t*>(bits);
  bits = nullptr;
  BITMAPINFO info{};
  info.bmiHeader = colourHeader_;
  colourBitmap_ = CreateDIBSection(colourDc_, &info, &bits);
  colourBits_ = static_cast<uint32_t*>(bits);
  bits = nullptr;
  info.bmiHeader = outHeader_;
  outBitmap_ = CreateDIBSection(outDc_, &info, &bits);
  outBits_ = static_cast<uint32_t*>(bits);
  if (!maskBits_ || !colourBits_ || !outBits_) {
    ErrorMessage(kErrorMemory, "DIB-SECTION");
    DeleteBitmap();
    return 0;
  }
  SelectObject(maskDc_, maskBitmap_);
  SelectObject(colourDc_, colourBitmap_);
  SelectObject(outDc_, outBitmap_);
  if (identity_) SelectObject(maskDc_, identity_);
  // Every row of the sections is W pixels (W is a multiple of 32).
  maskTop_ = maskBits_ + size_t(H_ - 1) * size_t(W_);
  colourTop_ = colourBits_ + size_t(H_ - 1) * size_t(W_);
  outTop_ = outBits_ + size_t(H_ - 1) * size_t(W_);
  return 1;
}

void TMtr3D::DeleteBitmap() {
  delete[] maskHeader_;
  maskHeader_ = nullptr;
  maskColours_ = nullptr;
  // The contexts go first, so the sections and the palette are no longer
  // selected when they are deleted.
  for (HDC* dc : {&maskDc_, &colourDc_, &outDc_})
    if (*dc) {
      DeleteDC(*dc);
      *dc = 0;
    }
  if (identity_) DeleteObject(identity_);
  identity_ = 0;
  for (HBITMAP* b : {&maskBitmap_, &colourBitmap_, &outBitmap_})
    if (*b) {
      DeleteObject(*b);
      *b = 0;
    }
  maskBits_ = nullptr;
  colourBits_ = nullptr;
  outBits_ = nullptr;
  maskTop_ = nullptr;
  colourTop_ = nullptr;
  outTop_ = nullptr;
}

void TMtr3D::SetPaletteMtr(int style) {
  std::fill(palette_, palette_ + 256, 0u);
  palette_[kWaterDeep] = 0x006080;
  palette_[kWaterSurface] = 0x0080C0;
  palette_[kBackground] = 0xA0D0D0;
  palette_[kNoData] = 0;
  if (doc_) {
    TMtrPalette& relief = doc_->GetPaintControl().GetMtrPalette();
    const int n = relief.Count();
    const int previous = relief.Style();
    relief.Style(style);
    const int count = std::min(n, 256);
    for (int i = 0; i < count; ++i) palette_[i] = PixelForm(uint32_t(relief.Colors().GetColor(i)));
    relief.Style(previous);
  }
  SetupPalette();
}

void TMtr3D::SetupPalette() {
  if (logPalette_) DeleteObject(logPalette_);
  RGBQUAD entries[256];
  for (int i = 0; i < 256; ++i) std::memcpy(&entries[i], &palette_[i], 4);
  logPalette_ = CreatePalette(entries, 256);
}

void TMtr3D::SetPaletteDib() {
  if (!maskColours_) return;
  for (int i = 0; i < 256; ++i) std::memcpy(&maskColours_[i], &palette_[i], 4);
}

TMaskPlane TMtr3D::Mask() const {
  return ViewMask(levels_ && maskBits_ && maskDc_, maskBits_, W_, H_, cx_, cy_);
}

void TMtr3D::ShowGrid() { MaskShowGrid(Mask(), view_.Azimuth, view_.GridStep); }

void TMtr3D::AngleCut() { MaskAngleCut(Mask()); }

HBITMAP TMtr3D::BuildMtr3D(MTR3DVIEWEX* record) {
  if (!record) return 0;
  int changed = SetDrawSize(record->Width, record->Height);
  if (!levels_ || !maskBits_) return 0;
  // The name is read within its field even when the caller left it
  // unterminated.
  char name[256];
  std::memcpy(name, record->MatrixName, 255);
  name[255] = 0;
  if (!built_) {
    changed = 1;
  } else if (std::memcmp(&record->CenterX, &view_.CenterX, 16) != 0 || std::strcmp(name, view_.MatrixName) != 0 ||
             record->Scale != view_.Scale || record->Azimuth != view_.Azimuth || record->Flags != view_.Flags ||
             record->ColorByHeight != view_.ColorByHeight || record->ShowMap != view_.ShowMap ||
             record->ShowRasters != view_.ShowRasters || record->ShowMtq != view_.ShowMtq) {
    changed = 1;
  }
  view_ = *record;
  std::memcpy(view_.MatrixName, name, 256);
  SetPaletteMtr(view_.PaletteStyle);
  SetPaletteDib();
  ShowGrid();
  if (view_.Flags & 1) AngleCut();
  if (changed || view_.Rebuild || filterChanged_) {
    ShowMatrix();
    built_ = 1;
    filterChanged_ = 0;
  }
  if (view_.ShowShadow) PutShadow();
  ShowMtr3D();
  return outBitmap_;
}

HBITMAP TMtr3D::BuildMtr3Dold(MTR3DVIEW* record) {
  if (!record) return 0;
  MTR3DVIEWEX ex{};
  ex.CenterX = record->CenterX;
  ex.CenterY = record->CenterY;
  ex.Scale = record->Scale;
  ex.ReliefHeight = record->ReliefHeight;
  ex.GridStep = record->GridStep;
  ex.PaletteStyle = record->PaletteStyle;
  ex.Grid = record->Grid;
  const double dx = record->ObserverX - record->CenterX, dy = record->ObserverY - record->CenterY;
  if (std::fabs(dx) + std::fabs(dy) >= 1.0) ex.Azimuth = int16_t(TruncView((std::atan2(dy, dx) + kPi) * 180 / kPi));
  const double s = dx * dx + dy * dy + record->ObserverHeight * record->ObserverHeight;
  if (s > 0.001) {
    const double ratio = std::clamp(record->ObserverHeight / std::sqrt(s), -1.0, 1.0);
    ex.Elevation = int16_t(TruncView(std::asin(ratio) * 180 / kPi));
  }
  ex.ColorByHeight = 1;
  ex.Width = W_;
  ex.Height = H_;
  return BuildMtr3D(&ex);
}

void TMtr3D::Paint(HDC hdc, MTR3DVIEW* record) {
  if (!hdc || !record) return;
  if (BuildMtr3Dold(record)) PaintDevice(hdc);
}

void TMtr3D::PaintEx(HDC hdc, MTR3DVIEWEX* record) {
  if (!hdc || !record) return;
  record->MatrixName[255] = 0;
  if (BuildMtr3D(record)) PaintDevice(hdc);
}

void TMtr3D::PaintAngle(HDC hdc, MTR3DVIEWEX* record) {
  if (!hdc || !record || !outBits_ || !levels_) return;
  view_ = *record;
  view_.MatrixName[255] = 0;
  ShowMtr3D();
  PaintDevice(hdc);
}

void TMtr3D::PaintDevice(HDC hdc) {
  if (!hdc || !outBits_) return;
  // Contexts here are 32-bit, where a palette changes no colour; the view's
  // palette is not selected into the caller's context, which would then
  // hold a handle that the next build deletes.
  BITMAPINFO info{};
  info.bmiHeader = outHeader_;
  SetDIBitsToDevice(hdc, 0, 0, W_, H_, 0, 0, 0, H_, outBits_, &info);
}

void TMtr3D::ShowMatrix() {
  if (!levels_ || !maskBits_ || !doc_) return;
  TPaintControl& paint = doc_->GetPaintControl();
  DocumentSettings settings(*doc_);
  doc_->SetBackColor(kBuildBackground);
  for (size_t i = 0, n = size_t(W_) * size_t(H_); i < n; ++i) colourBits_[i] = kEmptyPixel;
  // Cleared before the map, so a top view ended early keeps no old levels.
  std::memset(levels_, 0, size_t(W_) * size_t(H_) * sizeof(uint16_t));
  doc_->SetShowScale(view_.Scale);
  ++topViews_;
  if (view_.ShowMap) {
    // The turn first, so the region is the one of the layers as shown.
    LayersOff layers;
    if (!layers.Reserve(*doc_)) return;
    // The view's turn takes the picture the other way round from the
    // plane, so the map lies under the levels.
    settings.Turn(-view_.Azimuth * kPi / 180);
    layers.SwitchOff(*doc_);
    ShowMapPicture();
    layers.Restore();
    settings.RestoreTurn();
  }

  const TopViewTurn turn(view_.Azimuth);
  const int N = paint.GetMtrPalette().Count();
  uint8_t T[512];
  for (int i = 0; i < 512; ++i) T[i] = uint8_t(std::clamp((i - 1) * N / 511, 0, 255));
  Geometry geo;
  geo.kX = paint.GetVerPixInMet();
  geo.kY = paint.GetHorPixInMet();
  geo.centreX = view_.CenterX;
  geo.centreY = view_.CenterY;
  const double g = doc_->GetHeightMin() - 0.001;
  const double s = 511 / std::max(0.001, (doc_->GetHeightMax() + 0.001) - g);

  // One source over every pixel that has no level yet and lies outside
  // the cut wedge.
  auto cover = [&](auto&& height, double low, double high) {
    for (int c = 0; c < W_; ++c) {
      const double u = c - cx_;
      for (int r = 0; r < H_; ++r) {
        const ptrdiff_t at = c - ptrdiff_t(r) * W_;
        uint16_t& level = (levels_ + (H_ - 1) * size_t(W_))[at];
        if (level || maskTop_[at] == 1) continue;
        const double w = cy_ - r;
        double h;
        if (!height(h, geo.Row(turn.North(u, w)), geo.Column(turn.East(u, w)))) continue;
        if (h < low || h > high || h < filterLow_ || h > filterHigh_) continue;
        const int L = TruncView((h - g) * s + 1.0);
        if (!view_.ColorByHeight) {
          level = uint16_t(L);
        } else if (L >= 1) {
          level = uint16_t(L);
          if (!view_.ShowMap || colourTop_[at] == kEmptyPixel) colourTop_[at] = palette_[T[L % 512]];
        }
      }
    }
  };

  std::u16string wanted;
  if (view_.MatrixName[0]) wanted = CutText(AnsiToUtf16(view_.MatrixName), 1024);
  for (int i = 1; i <= doc_->GetMtrCount(); ++i) {
    RMFCHAIN* item = doc_->GetMtrChain(i);
    TMtr* m = item ? item->GetMtr() : nullptr;
    if (!m) continue;
    if (!wanted.empty() && !EqualNoCase(std::u16string_view(m->Name()), wanted)) continue;
    geo.eX = item->ElementX * geo.kX;
    geo.eY = item->ElementY * geo.kY;
    if (!(geo.eX > 0) || !(geo.eY > 0)) continue;
    geo.X0 = item->FrameMeters.X1;
    geo.Y0 = item->FrameMeters.Y1;
    geo.rows = m->Height();
    cover([m](double& h, double row, double column) { return m->GetHeightTriangle(h, row, column); },
          m->MinimumHeight(), m->MaximumHeight());
  }
  // Layer matrices, then point matrices, in chain order; each chain ends at
  // its first item without an open matrix. The first of each sets the
  // shading factor.
  const int shadowMode = paint.GetMtrShadow();
  for (int kind = 0; kind < 2; ++kind) {
    const int count = kind == 0 ? doc_->GetMtlCount() : doc_->GetMtdCount();
    for (int i = 1; i <= count; ++i) {
      MTLCHAIN* item = kind == 0 ? doc_->GetMtlChain(i) : doc_->GetMtdChain(i);
      TMtl* m = kind == 0 ? mtlaccess::Matrix(*doc_, i) : static_cast<TMtl*>(mtdaccess::Matrix(*doc_, i));
      if (!item || !m) break;
      if (i == 1) {
        const double U = m->HeightMeterToUnit(1.0);
        if (U > 0) shade_ = (shadowMode >= 1 ? shadowMode : 1.0) * 768 * s / U;
      }
      geo.eX = item->ElementX * geo.kX;
      geo.eY = item->ElementY * geo.kY;
      if (!(geo.eX > 0) || !(geo.eY > 0)) continue;
      geo.X0 = item->FrameMeters.X1;
      geo.Y0 = item->FrameMeters.Y1;
      geo.rows = m->Height();
      cover([m](double& h, double row, double column) { return m->GetHeightTriangle(h, row, column); },
            item->MinHeight, item->MaxHeight);
    }
  }
  if (view_.ShowMtq) ShowQuality(geo, N);
  if (view_.ShowRasters) ShowRasterColours(geo);
}

void TMtr3D::ShowMapPicture() {
  double px = view_.CenterX, py = view_.CenterY;
  doc_->GetPaintControl().Plane2Picture(px, py);
  RECT rect;
  rect.left = TruncView(px - cx_);
  rect.right = rect.left + 2 * cx_;
  rect.top = TruncView(py - H_ / 2);
  rect.bottom = rect.top + H_;
  doc_->Paint95(colourDc_, 1, rect, 0);
}

// Quality matrices over the pixels the height colours left empty. The
// colour index is taken per metre, as the value range is: k = (v u - vmin)
// N / (vmax - vmin) for a value v of unit factor u.
void TMtr3D::ShowQuality(const Geometry& geometry, int N) {
  const TopViewTurn turn(view_.Azimuth);
  Geometry geo = geometry;
  for (int i = 1; i <= doc_->GetMtqCount(); ++i) {
    RMFCHAIN* item = doc_->GetMtqChain(i);
    TMtr* m = item ? item->GetMtr() : nullptr;
    if (!m || !item->View) continue;
    geo.eX = item->ElementX * geo.kX;
    geo.eY = item->ElementY * geo.kY;
    if (!(geo.eX > 0) || !(geo.eY > 0)) continue;
    geo.X0 = item->FrameMeters.X1;
    geo.Y0 = item->FrameMeters.Y1;
    geo.rows = m->Height();
    const double u = m->HeightUnitToMeter(1.0);
    const double vmin = m->Minimum() * u, vmax = m->Maximum() * u;
    const double f = vmax - vmin > 0 ? N / (vmax - vmin) : 1.0;
    const int C = std::min(item->Colors.GetColorCount(), 256);
    if (C < 1) continue;
    // Before any pixel gave an index, a value past the colours takes the
    // last colour.
    int previous = C - 1;
    for (int c = 0; c < W_; ++c) {
      const double uc = c - cx_;
      for (int r = 0; r < H_; ++r) {
        const ptrdiff_t at = c - ptrdiff_t(r) * W_;
        if (colourTop_[at] != kEmptyPixel) continue;
        const double w = cy_ - r;
        const double row = geo.Row(turn.North(uc, w)), column = geo.Column(turn.East(uc, w));
        if (!(row >= 0 && row < m->Height() && column >= 0 && column < m->Width())) continue;
        double v;
        if (!m->TRmf::GetPoint(v, int(row), int(column))) continue;
        const double metres = v * u;
        if (!(metres >= vmin && metres <= vmax)) continue;
        int k = TruncView((metres - vmin) * f);
        if (k >= C || k < 0) k = previous;
        if (item->ColorView[k]) colourTop_[at] = PixelForm(uint32_t(item->Colors.GetColor(k)));
        previous = k;
      }
    }
  }
}

// The rasters over the whole top view, each element written over what is
// there: palette rasters by their shown colours, 1-bit rasters in their
// first colour where the bit equals the negative flag, 16-bit ones by their
// 5-5-5 channels and wider ones as their colour, both inverted for a
// negative raster.
void TMtr3D::ShowRasterColours(const Geometry& geometry) {
  const TopViewTurn turn(view_.Azimuth);
  Geometry geo = geometry;
  for (int i = 1; i <= doc_->GetRstCount(); ++i) {
    RMFCHAIN* item = cntGetRmfChain(&doc_->rstChain, i);
    TRst* rst = item ? item->GetRst() : nullptr;
    if (!rst || !item->View) continue;
    geo.eX = item->ElementX * geo.kX;
    geo.eY = item->ElementY * geo.kY;
    if (!(geo.eX > 0) || !(geo.eY > 0)) continue;
    geo.X0 = item->FrameMeters.X1;
    geo.Y0 = item->FrameMeters.Y1;
    geo.rows = rst->Height();
    const int bits = rst->ElementSize();
    const uint32_t invert = rst->Negative() ? 0xFFFFFFu : 0u;
    const int negative = rst->Negative() ? 1 : 0;
    const uint32_t first = PixelForm(uint32_t(item->Colors.GetColor(0)));
    for (int c = 0; c < W_; ++c) {
      const double uc = c - cx_;
      for (int r = 0; r < H_; ++r) {
        const double w = cy_ - r;
        const double row = geo.Row(turn.North(uc, w)), column = geo.Column(turn.East(uc, w));
        if (!(row >= 0 && row < rst->Height() && column >= 0 && column < rst->Width())) continue;
        int v;
        if (!rst->GetPoint(v, int(row), int(column))) continue;
        uint32_t& pixel = colourTop_[c - ptrdiff_t(r) * W_];
        const uint32_t e = uint32_t(v);
        if (bits == 8 || bits == 4) {
          if (item->ColorView[e & 0xFF]) pixel = PixelForm(uint32_t(item->Colors.GetColor(int(e & 0xFF))));
        } else if (bits == 1) {
          if (int(e & 1) == negative) pixel = first;
        } else if (bits == 16) {
          pixel = ((((e >> 10) & 31) * 8) << 16 | (((e >> 5) & 31) * 8) << 8 | (e & 31) * 8) ^ invert;
        } else {
          pixel = (PixelForm(e) & 0xFFFFFF) ^ invert;
        }
      }
    }
  }
}

void TMtr3D::PutShadow() {
  if (!levels_ || !maskBits_ || H_ < 1 || !doc_) return;
  MaskPutShadow(Mask(), levels_, shade_, doc_->GetPaintControl().GetSlopeTable());
}

void TMtr3D::ShowMtr3D() {
  if (!outBits_ || !levels_ || !maskBits_ || !doc_ || H_ < 1) return;
  TPaintControl& paint = doc_->GetPaintControl();
  const uint8_t(*shades)[256] = paint.GetShadeTable();
  const int hmin = TruncView(doc_->GetHeightMin()), hmax = TruncView(doc_->GetHeightMax());
  double range = double(hmax) - double(hmin);
  if (!(range > 0)) range = 0.001;
  const double waterFloor = std::max(double(TruncView(water_)), double(hmin));
  const int Lw = std::min(511, TruncView((waterFloor - hmin) * 511 / range));
  const double e = view_.Elevation * kPi / 180;
  double rho = std::cos(e) * std::max(2, view_.ReliefHeight) / 511;
  if (rho < 0.001) rho = 0;
  double rise[512];
  uint8_t T[512];
  const int N = paint.GetMtrPalette().Count();
  for (int i = 0; i < 512; ++i) {
    rise[i] = i * rho;
    T[i] = uint8_t(std::clamp((i - 1) * N / 511, 0, 255));
  }
  const double step = std::sin(e);
  for (size_t i = 0, n = size_t(W_) * size_t(H_); i < n; ++i) outBits_[i] = palette_[kBackground];
  const bool byHeight = view_.ColorByHeight && !view_.ShowMap && !view_.ShowRasters;
  auto shade = [&](uint32_t colour, int G) {
    if (!shades) return colour;
    return uint32_t(shades[G][colour & 0xFF]) | (uint32_t(shades[G][(colour >> 8) & 0xFF]) << 8) |
           (uint32_t(shades[G][(colour >> 16) & 0xFF]) << 16);
  };
  const uint16_t* levelTop = levels_ + (H_ - 1) * size_t(W_);
  uint32_t S = (view_.Flags & 1) ? kSideDark : kSideLight;
  // The previous level, the level saved by the last row and the grid flag
  // carry from column to column.
  int pl = 0, q = 0, saved = 0;
  for (int c = 0; c < W_; ++c) {
    if (c >= cx_) S = kSideLight;
    const bool hatched = c & 1;
    // Rows counted from the top starting at 1; only rows 1..H are written.
    auto put = [&](int row, uint32_t v) {
      if (row >= 1 && row <= H_) outTop_[c - ptrdiff_t(row - 1) * W_] = v;
    };
    auto hatch = [&](int row) {
      if (hatched) put(row, S);
    };
    int k = H_ + 1;
    double B = H_;
    int G = 0;
    uint32_t V = palette_[kNoData];
    bool done = false;
    for (int r = H_ - 1; r >= 0 && !done; --r, B -= step) {
      const uint32_t P = V;
      pl = saved;
      const ptrdiff_t at = c - ptrdiff_t(r) * W_;
      const int l = levelTop[at];
      int lambda;
      if (l == 0) {
        V = palette_[kNoData];
        lambda = 0;
      } else {
        const uint8_t m = maskTop_[at];
        if (view_.ShowShadow) G = m & 0xFC;
        if (view_.Grid) q = m & 2;
        lambda = l > 511 ? 0 : l;
        if (lambda < Lw) {
          V = q ? palette_[kWaterDeep] : palette_[kWaterSurface];
          lambda = Lw;
        } else {
          V = colourTop_[at];
          if (q)
            V = uint32_t(int((V & 0xFF) * 0.8)) | (uint32_t(int(((V >> 8) & 0xFF) * 0.8)) << 8) |
                (uint32_t(int(((V >> 16) & 0xFF) * 0.8)) << 16);
        }
      }
      const int y = TruncView(B - rise[lambda]);
      if (y > k || (y == k && !q)) {
        saved = lambda;
        continue;
      }
      if (y == k && q) ++k;
      if (lambda == 0) {
        saved = 0;
        --k;
        continue;
      }
      if (P != palette_[kNoData]) {
        saved = lambda;
        --k;
        while (k > y) {
          if (k <= 0) {
            done = true;
            break;
          }
          if (byHeight && rho > 0.001)
            V = palette_[T[std::clamp(std::max(TruncView((B - k) / rho), pl), 0, 511)]];
          else if (!byHeight)
            V = colourTop_[at];
          if (view_.ShowShadow) V = shade(V, G);
          if (V == 0) hatch(k); else put(k, V);
          --k;
        }
      } else {
        uint32_t F;
        if (lambda == Lw) {
          saved = lambda;
          const int y2 = TruncView(B - rise[std::min(l, 511)]);
          while (k > y2 && !done) {
            --k;
            if (k <= 0) done = true;
            else hatch(k);
          }
          F = palette_[kWaterDeep];
        } else {
          saved = lambda;
          F = P;
        }
        if (done) break;
        --k;
        while (k > y) {
          if (k <= 0) {
            done = true;
            break;
          }
          if (F == 0) hatch(k); else put(k, F);
          --k;
        }
      }
      if (done || k <= 0) break;
      if (view_.ShowShadow) V = shade(V, G);
      if (V == 0) hatch(k); else put(k, V);
    }
  }
}

// ---- the document's side ----

TMtr3D* TKestrum::OpenMtr3D(long width, long height) { return new (std::nothrow) TMtr3D(this, width, height); }

void TKestrum::CloseMtr3D(TMtr3D* view) { delete view; }

void TKestrum::PaintMtr3D(TMtr3D* view, HDC hdc, MTR3DVIEW* parm) {
  if (view && hdc && parm) view->Paint(hdc, parm);
}

}  // namespace kst
