// The layer-matrix 3D view's pictures, palette, top view with its column
// records, and the projection with layer bands, ticks and labels (see
// kst_mtl3d.h).
#include "document/kst_mtl3d.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "document/kst_kestrum.h"
#include "foundation/kst_catalogue.h"
#include "matrix/kst_mtl.h"
#include "matrix/kst_mtlchain.h"
#include "platform/kst_text.h"
#include "render/kst_paint_control.h"

namespace kst {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kErrorMemory = 60001;
constexpr size_t kHeaderBytes = 40 + 256 * 4 + 40;

// Each of the three low components times the factor, truncated.
uint32_t Scaled(uint32_t c, double f) {
  return uint32_t(int((c & 0xFF) * f)) | (uint32_t(int(((c >> 8) & 0xFF) * f)) << 8) |
         (uint32_t(int(((c >> 16) & 0xFF) * f)) << 16);
}

}  // namespace

TMtl3D::TMtl3D(TKestrum* document) : doc_(document) {}

TMtl3D::~TMtl3D() {
  FreeBuffers();
  DeleteBitmap();
}

void TMtl3D::FreeBuffers() {
  delete[] levels_;
  delete[] thickness_;
  delete[] columns_;
  levels_ = nullptr;
  thickness_ = nullptr;
  columns_ = nullptr;
}

int TMtl3D::SetDrawSize(int width, int height) {
  // Sizes that make no picture release pictures and buffers, so a build
  // with them draws nothing instead of drawing into the old size.
  const int32_t wn = ViewPictureWidth(width, height);
  if (wn == 0) {
    FreeBuffers();
    DeleteBitmap();
    W_ = H_ = cx_ = cy_ = 0;
    return 0;
  }
  const int layers = doc_ ? std::max(0, doc_->GetMaxLayerCount()) : 0;
  const bool complete = levels_ && thickness_ && columns_ && maskBits_ && outBits_;
  if (wn == W_ && height == H_ && layers == layerCount_ && complete) return 0;
  const bool resized = wn != W_ || height != H_ || !maskBits_ || !outBits_;
  layerCount_ = layers;
  cx_ = width / 2;
  cy_ = height / 2;
  W_ = int32_t(wn);
  H_ = height;
  // The buffers go first: none of the old size outlives a new size.
  FreeBuffers();
  if (resized && !CreateBitmap()) return 0;
  levels_ = new (std::nothrow) uint16_t[size_t(W_) * size_t(H_)]();
  // At least one value per column, so a document without layers still
  // has its (unused) table.
  thickness_ = new (std::nothrow) double[size_t(W_) * size_t(std::max(1, layerCount_))]();
  columns_ = new (std::nothrow) Column[size_t(W_)]();
  if (!levels_ || !thickness_ || !columns_) {
    FreeBuffers();
    return 0;
  }
  return 1;
}

int TMtl3D::CreateBitmap() {
  DeleteBitmap();
  if (W_ < 1 || H_ < 1) return 0;
  headers_ = new (std::nothrow) uint8_t[kHeaderBytes];
  if (!headers_) {
    ErrorMessage(kErrorMemory, "BITMAP HEADER");
    return 0;
  }
  std::memset(headers_, 0, kHeaderBytes);
  const BITMAPINFOHEADER mask = ViewPictureHeader(W_, H_, 8);
  std::memcpy(headers_, &mask, 40);
  // Drawing with red 1 or red 2 stores the values 1 and 2.
  RGBQUAD* colours = reinterpret_cast<RGBQUAD*>(headers_ + 40);
  colours[1] = RGBQUAD{0, 0, 1, 0};
  colours[2] = RGBQUAD{0, 0, 2, 0};
  const BITMAPINFOHEADER out = ViewPictureHeader(W_, H_, 32);
  std::memcpy(headers_ + 40 + 256 * 4, &out, 40);
  outHeader_ = reinterpret_cast<BITMAPINFOHEADER*>(headers_ + 40 + 256 * 4);

  maskDc_ = CreateCompatibleDC(0);
  outDc_ = CreateCompatibleDC(0);
  if (!maskDc_ || !outDc_) {
    ErrorMessage(kErrorMemory, "HDC-DIB");
    DeleteBitmap();
    return 0;
  }
  void* bits = nullptr;
  maskBitmap_ = CreateDIBSection(maskDc_, reinterpret_cast<const BITMAPINFO*>(headers_), &bits);
  maskBits_ = static_cast<uint8_t*>(bits);
  bits = nullptr;
  BITMAPINFO info{};
  info.bmiHeader = *outHeader_;
  outBitmap_ = CreateDIBSection(outDc_, &info, &bits);
  outBits_ = static_cast<uint32_t*>(bits);
  if (!maskBits_ || !outBits_) {
    ErrorMessage(kErrorMemory, "DIB-SECTION");
    DeleteBitmap();
    return 0;
  }
  SelectObject(maskDc_, maskBitmap_);
  SelectObject(outDc_, outBitmap_);
  // Every row of the sections is W pixels (W is a multiple of 32).
  maskTop_ = maskBits_ + size_t(H_ - 1) * size_t(W_);
  outTop_ = outBits_ + size_t(H_ - 1) * size_t(W_);
  return 1;
}

void TMtl3D::DeleteBitmap() {
  delete[] headers_;
  headers_ = nullptr;
  outHeader_ = nullptr;
  // The contexts go first, so the sections are no longer selected when
  // they are deleted.
  for (HDC* dc : {&maskDc_, &outDc_})
    if (*dc) {
      DeleteDC(*dc);
      *dc = 0;
    }
  for (HBITMAP* b : {&maskBitmap_, &outBitmap_})
    if (*b) {
      DeleteObject(*b);
      *b = 0;
    }
  maskBits_ = nullptr;
  outBits_ = nullptr;
  maskTop_ = nullptr;
  outTop_ = nullptr;
}

void TMtl3D::SetReliefPalette(int) {
  std::fill(palette_, palette_ + kPaletteSize, 0u);
  palette_[kBackground] = 0xA0D0D0;
  palette_[kNoData] = 0;
  if (!doc_) return;
  const TMtrPalette& relief = doc_->GetPaintControl().GetMtrPalette();
  const int count = std::min(relief.Count(), int(kColours));
  static const double kShades[5] = {0.8, 0.92, 0.74, 0.85, 0.68};
  for (int i = 0; i < count; ++i) {
    const uint32_t c = PixelForm(uint32_t(relief.Colors().GetColor(i)));
    palette_[i] = c;
    for (int s = 0; s < 5; ++s) palette_[kColours * (s + 1) + i] = Scaled(c, kShades[s]);
  }
}

TMaskPlane TMtl3D::Mask() const {
  return ViewMask(levels_ && maskBits_ && maskDc_, maskBits_, W_, H_, cx_, cy_);
}

void TMtl3D::ShowGrid() { MaskShowGrid(Mask(), view_.Azimuth, view_.GridStep); }

void TMtl3D::AngleCut() { MaskAngleCut(Mask()); }

void TMtl3D::PutShadow() {
  if (!doc_ || H_ < 1) return;
  MaskPutShadow(Mask(), levels_, shade_, doc_->GetPaintControl().GetSlopeTable());
}

void TMtl3D::Set3DParm(MTR3DVIEWEX* record) {
  if (!record) return;
  view_ = *record;
  view_.MatrixName[sizeof view_.MatrixName - 1] = 0;
}

HBITMAP TMtl3D::BuildMtl3D(MTR3DVIEWEX* record) {
  if (!record) return 0;
  int changed = SetDrawSize(record->Width, record->Height);
  if (!levels_ || !thickness_ || !columns_ || !maskBits_ || !outBits_) return 0;
  // The name is read within its field even when the caller left it
  // unterminated.
  char name[sizeof record->MatrixName];
  std::memcpy(name, record->MatrixName, sizeof name - 1);
  name[sizeof name - 1] = 0;
  // The ground is compared with the view the top view was made for, so a
  // record taken by Set3DParm in between does not hide a change.
  const MTR3DVIEWEX& made = ground_;
  if (!grounded_ || std::memcmp(&record->CenterX, &made.CenterX, 16) != 0 ||
      std::strcmp(name, made.MatrixName) != 0 || record->Azimuth != made.Azimuth || record->Scale != made.Scale ||
      record->Flags != made.Flags)
    changed = 1;
  view_ = *record;
  std::memcpy(view_.MatrixName, name, sizeof name);
  SetReliefPalette(0);
  ShowGrid();
  if (view_.Flags & 1) AngleCut();
  if (changed) {
    ShowMatrix();
    ground_ = view_;
    grounded_ = true;
  }
  if (view_.ShowShadow) PutShadow();
  Show3D();
  return outBitmap_;
}

void TMtl3D::Paint(HDC hdc, MTR3DVIEWEX* record) {
  if (!hdc) return;
  if (BuildMtl3D(record)) PaintDevice(hdc);
}

void TMtl3D::PaintDevice(HDC hdc) {
  if (!hdc || !outDc_ || !outBits_) return;
  BitBlt(hdc, 0, 0, W_, H_, outDc_, 0, 0, kSrcCopy);
}

void TMtl3D::ShowMatrix() {
  if (!levels_ || !maskBits_ || !thickness_ || !columns_ || !doc_) return;
  ++topViews_;
  TPaintControl& paint = doc_->GetPaintControl();
  const int scale = doc_->GetShowScale();
  doc_->SetShowScale(view_.Scale);
  const double hmin = doc_->GetHeightMin(), hmax = doc_->GetHeightMax();
  const double bmin = doc_->GetMinBotLevelHeight();
  const size_t pixels = size_t(W_) * size_t(H_);
  std::memset(levels_, 0, pixels * sizeof(uint16_t));
  const int layers = std::max(1, layerCount_);
  std::fill(thickness_, thickness_ + size_t(W_) * size_t(layers), 0.0);
  // The thicknesses of one point: as many as the table holds, and room for
  // all a matrix gives (at most 256).
  std::vector<double> work;
  try {
    work.assign(size_t(std::max(layerCount_, 256)), 0.0);
  } catch (const std::bad_alloc&) {
    doc_->SetShowScale(scale);
    return;
  }
  const TopViewTurn turn(view_.Azimuth);
  for (int c = 0; c < W_; ++c) columns_[c] = Column{10000, -1, 0};
  const double s1 = 511 / std::max(1.0, hmax - hmin);
  const double s2 = 511 / std::max(1.0, hmax - bmin);
  std::u16string wanted;
  if (view_.MatrixName[0]) wanted = CutText(AnsiToUtf16(view_.MatrixName), 1024);
  const double kX = paint.GetVerPixInMet(), kY = paint.GetHorPixInMet();
  const int shadowMode = paint.GetMtrShadow();
  uint16_t* levelTop = levels_ + (H_ - 1) * size_t(W_);

  const int count = doc_->GetMtlCount();
  for (int i = 1; i <= count; ++i) {
    MTLCHAIN* item = doc_->GetMtlChain(i);
    TMtl* m = item ? MtlChainMatrix(*item) : nullptr;
    if (!m) break;
    const double U = m->HeightMeterToUnit(1.0);
    if (!(U != 0) || m->Height() == 0) break;
    const int Lm = int(std::min<uint32_t>(m->LayerCount(), 256));
    if (i == 1) shade_ = (shadowMode >= 1 ? shadowMode : 1.0) * 768 * s1 / U;
    const double eX = item->ElementX * kX, eY = item->ElementY * kY;
    if (!wanted.empty() && !EqualNoCase(std::u16string_view(m->Name()), wanted)) continue;
    if (!(eX > 0) || !(eY > 0)) continue;
    const double rows = m->Height();
    const double offX = kX * (view_.CenterX - item->FrameMeters.X1);
    const double offY = kY * (view_.CenterY - item->FrameMeters.Y1);
    const int n = std::min(layerCount_, Lm);
    int running = 1, previous = H_ - 1;
    for (int c = 0; c < W_; ++c) {
      const double u = c - cx_;
      int first = -1, last = -1;
      double lastRow = 0, lastColumn = 0;
      for (int r = 0; r < H_; ++r) {
        const ptrdiff_t at = c - ptrdiff_t(r) * W_;
        if (levelTop[at] || maskTop_[at] == 1) continue;
        const double w = cy_ - r;
        const double row = rows - (turn.North(u, w) + offX) / eX, column = (turn.East(u, w) + offY) / eY;
        if (!std::isfinite(row) || !std::isfinite(column)) continue;
        double h;
        if (!m->GetHeightTriangle(h, row, column)) continue;
        if (!(h >= item->MinHeight && h <= item->MaxHeight)) continue;
        levelTop[at] = uint16_t(TruncView((h - hmin) * s1 + 1.0));
        if (first < 0) first = r;
        last = r;
        lastRow = row;
        lastColumn = column;
      }
      if (first < 0) continue;
      Column& record = columns_[c];
      record.first = int16_t(std::min<int>(record.first, first));
      if (last <= record.last) continue;
      record.last = int16_t(last);
      if (!m->GetPowersTriangle(lastRow, lastColumn, work.data())) continue;
      // A front edge that comes nearer (or stays, while it came nearer)
      // faces the viewer; one that recedes is drawn darker.
      const bool nearer = last > previous || (last == previous && running);
      record.tag = uint16_t(nearer ? i : (i | 0x8000));
      if (last != previous) running = last > previous;
      double* row = thickness_ + size_t(c) * size_t(layers);
      // A layer empty at the point has no thickness to draw.
      for (int j = 0; j < n; ++j) row[j] = std::max(0.0, work[size_t(j)]) * s2;
      previous = last;
    }
  }
  doc_->SetShowScale(scale);
}

double TMtl3D::ScaleStep(double span, int reliefHeight) {
  // Each step with 1.5 x the step written out, so that a bound such as
  // 0.15 compares as the decimal it is (1.5 x 0.1 computes above it).
  static const double kSteps[][2] = {
      {0.05, 0.075},   {0.1, 0.15},     {0.2, 0.3},       {0.5, 0.75},      {1, 1.5},         {2, 3},
      {5, 7.5},        {10, 15},        {20, 30},         {50, 75},         {100, 150},       {200, 300},
      {500, 750},      {1000, 1500},    {2000, 3000},     {5000, 7500},     {10000, 15000},   {20000, 30000},
      {50000, 75000},  {100000, 150000}, {200000, 300000}, {500000, 750000}};
  const double f = 24 * span / std::max(2, reliefHeight);
  for (const auto& step : kSteps)
    if (f < step[1]) return step[0];
  return 1000000;
}

void TMtl3D::Show3D() {
  if (!levels_ || !maskBits_ || !outBits_ || !columns_ || !thickness_) return;
  labelCount_ = 0;
  std::fill(outBits_, outBits_ + size_t(W_) * size_t(H_), uint32_t(kFace));
  if (!doc_ || H_ < 1) return;
  TPaintControl& paint = doc_->GetPaintControl();
  const uint8_t(*shades)[256] = paint.GetShadeTable();
  const double hmin = doc_->GetHeightMin(), hmax = doc_->GetHeightMax();
  const double bmin = doc_->GetMinBotLevelHeight();
  const double e = view_.Elevation * kPi / 180;
  const double span = std::max(1.0, hmax - bmin);
  double d = std::cos(e) * std::max(2, view_.ReliefHeight);
  if (d < 0.001) d = 0;
  const double rho = d / 511;
  const double base = std::max(1.0, hmin - bmin) * d / span * 1.05;
  // Relief colours beyond the 32 the view palette holds would index the
  // shaded copies (or past the palette with grid lines): the index table
  // spreads the height range over the colours held instead.
  const int N = std::clamp(paint.GetMtrPalette().Count(), 0, int(kColours));
  double rise[512];
  uint8_t T[512];
  for (int i = 0; i < 512; ++i) {
    rise[i] = view_.LayerScale == 3 ? base : base + i * std::max(1.0, hmax - hmin) * rho / span;
    T[i] = uint8_t(std::max(0, (i - 1) * N / 511));
  }
  const double step = ScaleStep(span, view_.ReliefHeight);
  const double t = view_.LayerScale != 0 ? step / span * d : 0;
  double u0 = step, p0 = 0;
  if (view_.LayerScale == 1) {
    u0 = std::ceil(bmin / step) * step;
    p0 = (bmin - std::floor(bmin / step) * step) / span * d + 1.0;
  }
  const bool labelled = view_.Elevation < 46;
  const double sinE = std::sin(e);
  const int reserve = TruncView(rise[0]);
  const int layers = std::max(1, layerCount_);
  const uint16_t* levelTop = levels_ + (H_ - 1) * size_t(W_);
  auto shade = [&](uint32_t colour, int G) {
    if (!shades) return colour;
    return uint32_t(shades[G][colour & 0xFF]) | (uint32_t(shades[G][(colour >> 8) & 0xFF]) << 8) |
           (uint32_t(shades[G][(colour >> 16) & 0xFF]) << 16);
  };

  // The previous level and the grid flag carry from column to column.
  int pl = 0, q = 0, lastLevel = 0;
  for (int c = 0; c < W_; ++c) {
    // Rows counted from the top starting at 0; only rows inside are written.
    auto put = [&](int row, uint32_t v) {
      if (row >= 0 && row < H_) outTop_[c - ptrdiff_t(row) * W_] = v;
    };
    auto darken = [&](int row) {
      if (row >= 2 && row < H_) {
        uint32_t& p = outTop_[c - ptrdiff_t(row) * W_];
        p = Scaled(p, 0.8);
      }
    };
    int n = c + 1;
    const uint16_t tag = columns_[c].tag;
    const double* thick = thickness_ + size_t(c) * size_t(layers);
    int k = H_, off = reserve, g = 0, G = 0, P = kNoData;
    double B = H_;
    bool end = false;

    // The layer face of rows y .. k - 1 under the first ground after no
    // data: bands, the fill below them, ticks, the black top row. False
    // when the column ends.
    auto layerFace = [&](int y) {
      MTLCHAIN* item = doc_->GetMtlChain(tag & 0xFF);
      TMtl* m = item ? MtlChainMatrix(*item) : nullptr;
      if (!m) return false;
      const int L = int(std::min<uint32_t>(m->LayerCount(), uint32_t(layerCount_)));
      const double dim = (tag & 0x8000) ? 0.8 : 1.0;
      auto colour = [&](int j) { return Scaled(PixelForm(m->LayerColor(j)), dim); };
      const int bottom = k - 1;
      // The bands: layer j covers the rows while the thickness left of the
      // layers so far stays above 0, one pixel per row; only rows 2 and
      // below are written, rows above the picture are passed over.
      int64_t r = y;
      if (L >= 1) {
        double rest = thick[0] * rho;
        int j = 1;
        while (r <= bottom) {
          while (rest <= 0 && j < L) rest += thick[j++] * rho;
          if (rest <= 0) break;
          // Rows of this layer: those while rest - m > 0, held to the face.
          const double left = double(bottom) + 1 - double(r);
          double rows = std::ceil(rest);
          if (!(rows <= left)) rows = left;
          const int64_t next = r + int64_t(rows);
          const uint32_t v = colour(j);
          for (int64_t row = std::max<int64_t>(r, 2); row < next && row < H_; ++row) put(int(row), v);
          rest -= double(next - r);
          r = next;
        }
      }
      const uint32_t fill = (n & 1) || L < 1 ? uint32_t(kFace) : colour(L);
      for (int64_t row = std::max<int64_t>(r, 2); row <= bottom && row < H_; ++row) put(int(row), fill);
      if (t > 3.0) {
        Label* label = nullptr;
        if (n != 0 && n % 240 == 0 && labelled) {
          if (labelCount_ < kLabelFaces) {
            label = &labels_[labelCount_++];
            *label = Label{};
            label->column = n;
            if (view_.LayerScale != 1 && y < 0) label->offset = TruncView(TruncView(-y / t) * step);
          }
          n = 0;
        }
        auto tick = [&](int row) {
          darken(row);
          if (label && label->count < kLabelTicks) label->rows[label->count++] = row;
        };
        const int top = std::max(y, 0), low = std::min(bottom, H_ - 1);
        if (view_.LayerScale == 1) {
          double p = p0;
          for (int row = low; row >= top; --row)
            if (p >= t) {
              tick(row);
              p -= t - 1;
            } else {
              p += 1;
            }
        } else {
          double p = y < 0 ? std::fmod(-double(y), t) : 0;
          for (int row = top; row <= low; ++row)
            if (p >= t) {
              tick(row);
              p -= t - 1;
            } else {
              p += 1;
            }
        }
      }
      if (y >= 2) put(y, 0);
      k = y;
      return true;
    };

    for (int r = H_ - 1; r >= 0 && !end; --r, B -= sinE) {
      pl = lastLevel;
      const ptrdiff_t at = c - ptrdiff_t(r) * W_;
      int l = levelTop[at];
      // A level above the table (a matrix outside the document's range)
      // counts as no data.
      if (l > 511) l = 0;
      lastLevel = l;
      int x = kNoData, lambda = 0;
      if (l != 0) {
        const uint8_t mask = maskTop_[at];
        if (view_.ShowShadow) G = mask & 0xFC;
        if (view_.Grid) q = mask & 2;
        x = (T[l] + (q ? 32 : 0)) & 0xFF;
        lambda = l;
      }
      const int y = TruncView(B - rise[lambda]);
      if (y > k - off) {
        P = x;
        continue;
      }
      if (y == k - off) {
        if (!q) continue;
        --g;
        ++k;
      }
      if (l == 0) {
        if (--k < 1) break;
        ++g;
        P = kNoData;
        continue;
      }
      if (off == 0) {
        // A face after a gap reaches down at most by the reserve.
        const int m = g > rise[0] ? reserve : g;
        k += m;
      }
      if (tag != 0 && P == kNoData) {
        if (!layerFace(y)) break;
      } else {
        // Rows below the picture are passed over at once.
        if (k > H_ && k - 1 > y) k = std::max(y + 1, int(H_));
        while (k - 1 > y) {
          const int row = k - 1;
          if (row < 1) {
            end = true;
            break;
          }
          uint32_t v;
          if (tag == 0 && P == kNoData) {
            v = palette_[kNoData];
          } else {
            const int h = rho > 0.001 ? std::max(TruncView((B - row - rise[0]) / rho), pl) : pl;
            v = palette_[T[h & 511]];
            if (tag != 0 && view_.ShowShadow) v = shade(v, G);
          }
          put(row, v);
          --k;
        }
        if (end) break;
      }
      if (--k < 1) break;
      uint32_t v = palette_[x];
      if (view_.ShowShadow) v = shade(v, G);
      put(k, v);
      off = 0;
      g = 0;
      P = x;
    }
  }
  if (view_.Elevation <= 45 && labelCount_ > 0) DrawLabels(u0, step);
}

void TMtl3D::DrawLabels(double firstValue, double step) {
  if (!outDc_) return;
  LOGFONTA lf{};
  lf.lfHeight = 16;
  lf.lfWeight = 700;
  lf.lfUnderline = 1;
  lf.lfPitchAndFamily = 0x10;
  // The platform's font matching maps the face to a monospace font.
  std::strcpy(lf.lfFaceName, "Courier");
  const HFONT font = CreateFontIndirectA(&lf);
  const HGDIOBJ old = font ? SelectObject(outDc_, font) : 0;
  SetBkMode(outDc_, kTransparent);
  SetTextAlign(outDc_, kTaBottom);
  for (int f = 0; f < labelCount_; ++f) {
    const Label& label = labels_[f];
    for (int i = 0; i < label.count; ++i) {
      const double value = firstValue + label.offset + i * step;
      char text[48];
      if (step > 1)
        std::snprintf(text, sizeof text, "%5i", TruncView(value));
      else if (step > 0.1)
        std::snprintf(text, sizeof text, "%6.1f", value);
      else
        std::snprintf(text, sizeof text, "%6.2f", value);
      ExtTextOutA(outDc_, label.column, label.rows[i], 0, nullptr, text, int(std::strlen(text)), nullptr);
    }
  }
  if (old) SelectObject(outDc_, old);
  if (font) DeleteObject(font);
}

}  // namespace kst
