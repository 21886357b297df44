// Painting the document's vector maps into one of its 1-bit rasters.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "document/kst_mapcontrol.h"
#include "foundation/kst_messages.h"
#include "platform/kst_window.h"
#include "raster/kst_rmfchain.h"
#include "raster/kst_rst.h"
#include "render/kst_paint_control.h"

namespace kst {

namespace {

// Raster blocks that meet the working area are read, painted over in the paint context's DIB at
// one pixel per element, reduced to two values, merged into the bits just read and written back.
// The DIB is filled with kMarker before painting, and a pixel that still holds it afterwards
// leaves its element as it was read. ElementView and NoticeOff are scope guards, so early returns
// still give back the view and the notice window. Save comes after the last block, so a run that
// stops early returns 0 without reaching it.
constexpr uint32_t kMarker = 0xFFFFFFFFu;
constexpr UINT kProgress = 0x590;

// The view at one picture pixel per raster element, undone at the end of
// the scope (draw factors and pixel size).
class ElementView {
 public:
  // The scales and pixel sizes are captured here, so the object must be built before anything
  // changes them.
  ElementView(TMapControl& doc, TPaintControl& paint)
      : doc_(doc), paint_(paint), h_(paint.GetDrawScale()), v_(paint.GetVerticalDrawScale()),
        ph_(*paint.GetHorizontalPixel()), pv_(*paint.GetVerticalPixel()) {}
  ~ElementView() { Restore(); }
  // A copy would restore the view a second time when it went out of scope.
  ElementView(const ElementView&) = delete;
  ElementView& operator=(const ElementView&) = delete;
  // The factors are taken from the saved scale, not the current one, so calling this again for
  // each block does not multiply q up.
  void Set(double q, double precision) {
    double h = h_ * q, v = v_ * q;
    doc_.SetViewScale(h, v, paint_);
    double ph = precision, pv = precision;
    paint_.SetPixel(ph, pv);
  }
  // The view scale is given back after each block; the pixel size at the
  // end.
  void RestoreScale() {
    double h = h_, v = v_;
    doc_.SetViewScale(h, v, paint_);
  }
  void Restore() {
    double ph = ph_, pv = pv_;
    paint_.SetPixel(ph, pv);
    RestoreScale();
  }

 private:
  TMapControl& doc_;
  TPaintControl& paint_;
  double h_, v_, ph_, pv_;
};

// The notice window is kept off while a block is written, so the write
// reports no progress of its own.
class NoticeOff {
 public:
  // The old window is stored before the global one is cleared; the initialiser must stay ahead of
  // the body.
  NoticeOff() : window_(NoticeWindow()) { SetNoticeWindow(0); }
  ~NoticeOff() { SetNoticeWindow(window_); }
  NoticeOff(const NoticeOff&) = delete;
  NoticeOff& operator=(const NoticeOff&) = delete;

 private:
  HWND window_;
};

// The top byte is ignored, so 0x00FFFFFF is white yet differs from kMarker. The marker itself
// would also pass as white and has to be sorted out before this test.
inline bool White(uint32_t p) { return (p & 0xFF) >= 252 && ((p >> 8) & 0xFF) >= 252 && ((p >> 16) & 0xFF) >= 252; }

}  // namespace

int TMapControl::ShowMapToRst(int n, const DFRAME& area, TPaintControl& paint) {
  RMFCHAIN* item = rstChain.Find(n);
  if (!item) return 0;
  TRst* rst = item->GetRst();
  if (!rst) return 0;
  const DFRAME& frame = item->FrameMeters;
  const double top = std::min(frame.X2, area.X2), bottom = std::max(frame.X1, area.X1);
  const double left = std::max(frame.Y1, area.Y1), right = std::min(frame.Y2, area.Y2);
  // X grows upwards and Y to the right. Areas that merely touch still pass, and the negated form
  // also refuses a NaN limit.
  if (!(bottom <= top) || !(left <= right)) return 0;

  const int BW = rst->BlockWidth(), BH = rst->BlockHeight();
  TDibMemory& dib = paint.Dib();
  // One whole block must fit the DIB at four bytes a pixel, since blocks are painted in one piece.
  if (BW <= 0 || BH <= 0 || !dib.TopRow() || dib.Height() < BH || dib.RowBytes() / 4 < BW) return 0;
  const double m = rst->MeterInElement();
  // m is a divisor below, so zero, negative, NaN and infinite values stop here.
  if (!(m >= 1e-6) || !std::isfinite(m)) return 0;

  // The block range of the working area.
  auto elementRow = [&](double x) { return int64_t(rst->Height()) - 1 - int64_t(std::trunc((x - frame.X1) / m)); };
  auto elementColumn = [&](double y) { return int64_t(std::trunc((y - frame.Y1) / m)); };
  // Rows count down from the top edge, so the top limit gives the first block. With 1000 rows, m =
  // 1 and BH = 256, a top 300 above X1 is row 999 - 300 = 699, in block row 2.
  const int64_t i0 = std::max<int64_t>(0, elementRow(top) / BH);
  const int64_t i1 = std::min<int64_t>(rst->BlockStringCount() - 1, elementRow(bottom) / BH);
  const int64_t j0 = std::max<int64_t>(0, elementColumn(left) / BW);
  const int64_t j1 = std::min<int64_t>(rst->BlockColumnCount() - 1, elementColumn(right) / BW);
  if (i1 < i0 || j1 < j0) return 0;
  const int64_t K = (i1 - i0 + 1) * (j1 - j0 + 1);

  // Geometry at one pixel per element.
  const double s = paint.GetShowScale();
  double q = s / rst->Scale();
  if (q < 1e-5) q = 1.0;
  ElementView view(*this, paint);
  view.Set(q, item->Precision);
  // The upper left corner of the first block, in metres until Plane2Picture converts the pair in
  // place. This needs the element view set just above.
  double x0 = frame.X2 - double(i0) * BH * m, y0 = frame.Y1 + double(j0) * BW * m;
  paint.Plane2Picture(x0, y0);  // x0: picture column, y0: picture row
  double L = top, T = left, R = bottom, B = right;
  paint.Plane2Picture(L, T);
  paint.Plane2Picture(R, B);
  // (L, T) came from the top-left corner, (R, B) from the bottom-right.
  const double pl = L, pt = T, pr = R, pb = B;
  view.RestoreScale();

  const int bits = rst->ElementSize();
  const int negative = rst->Negative();
  const int size = int(std::min<int64_t>(rst->BlockSize(), 0x3FFFFFFF));
  int blockSize = size, packedSize = size;
  char* block = paint.GetRmfCommonBlockAddrFirst(blockSize);
  char* packed = paint.GetRmfCommonDecompressBlockAddr(packedSize);
  if (!block || !packed) return 0;
  const HWND window = NoticeWindow();
  // 0.0254 metres make an inch, so a precision of 11811 dots per metre gives about 300 dots per
  // inch.
  const double dpi = item->Precision * 0.0254;

  int64_t done = 0;
  for (int64_t i = i0; i <= i1; ++i) {
    for (int64_t j = j0; j <= j1; ++j, ++done) {
      // The block is read before painting because elements the maps do not touch must go back with
      // their old bits. An unreadable block is skipped but still counts in done.
      if (!rst->ReadBlock(int(i), int(j), block, blockSize, packed, packedSize, nullptr)) continue;
      const int h = rst->CurrentBlockHeight(int(i)), w = rst->CurrentBlockWidth(int(j));
      if (h <= 0 || w <= 0 || h > BH || w > BW) continue;
      // One pixel per element lets blocks be placed by plain steps: with BW = 256, the third block
      // column starts at x0 + 512.
      const double bx = x0 + double(j - j0) * BW, by = y0 + double(i - i0) * BH;
      // TopRow is the highest address used: picture rows run downwards through decreasing memory.
      auto pixel = [&](int k, int l) { return reinterpret_cast<uint32_t*>(dib.TopRow() - int64_t(k) * dib.RowBytes()) + l; };
      for (int k = 0; k < h; ++k) std::fill(pixel(k, 0), pixel(k, 0) + w, kMarker);
      {
        view.Set(q, item->Precision);
        paint.SetHDCMap(dib.DrawDC(), dpi, dpi);
        const RECT rect{int32_t(std::lround(bx)), int32_t(std::lround(by)), int32_t(std::lround(bx)) + BW,
                        int32_t(std::lround(by)) + BH};
        ShowSitesToDib(rect, paint);
        paint.RestoreHDCMap();
        view.RestoreScale();
      }
      for (int k = 0; k < h; ++k)
        for (int l = 0; l < w; ++l) {
          // Painting covers the full block, so pixels beyond the working area are marked again to
          // keep their elements unchanged.
          const double px = bx + l, py = by + k;
          if (px < pl || px > pr || py < pt || py > pb) *pixel(k, l) = kMarker;
        }
      // Any other element size ends the run before a block has been written.
      if (bits != 1) return 0;
      // Elements of the block, the first in the high bit of a byte, rows of
      // exactly w elements.
      auto* bytes = reinterpret_cast<uint8_t*>(block);
      for (int k = 0; k < h; ++k)
        for (int l = 0; l < w; ++l) {
          const uint32_t p = *pixel(k, l);
          if (p == kMarker) continue;
          // Without negative, white sets the bit and other colours clear it; with negative the two
          // swap.
          const bool set = White(p) != (negative != 0);
          // Bits run on across rows with no padding: k = 1, w = 10, l = 3 gives e = 13, which is
          // byte 1, mask 0x04.
          const int64_t e = int64_t(k) * w + l;
          const uint8_t bit = uint8_t(0x80 >> (e % 8));
          if (set)
            bytes[e / 8] |= bit;
          else
            bytes[e / 8] &= uint8_t(~bit);
        }
      int written;
      {
        NoticeOff off;
        written = rst->WriteBlock(int(i), int(j), block, int(rst->CurrentBlockSize(int(i), int(j))));
      }
      if (!written) return 0;
      if (window) {
        // done is still the count before this block, so four blocks report 0, 25, 50 and 75; the
        // 100 follows the loop.
        const WPARAM percent = WPARAM(done * 100 / K);
        // A reply equal to the message number asks to stop.
        if (SendMessageTo(window, kProgress, percent, 0) == LRESULT(kProgress)) {
          SendMessageTo(window, kProgress, WPARAM(-2), 0);
          return 0;
        }
      }
    }
  }
  if (window) SendMessageTo(window, kProgress, 100, 0);
  paint.ClearRmfCommonBlock();
  return rst->Save(1);
}

}  // namespace kst
