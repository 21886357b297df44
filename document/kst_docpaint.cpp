// What the document adds around its painter: the viewport origin of the
// host's device context, texts with alpha, the paint notice to the host,
// the choice of the selection to mark, and the temporary settings of
// printing.
#include <functional>

#include "document/kst_kestrum.h"
#include "platform/kst_gdi.h"
#include "platform/kst_window.h"
#include "render/kst_render_seams.h"
#include "render/kst_view_scale.h"
#include "select/kst_mapselect.h"

namespace kst {

namespace {

constexpr UINT kPaintNotice = 0x591;

// The number of the selection's map in the document: 0 also when the
// selection has no map or its map is not one of the document's.
int SelectMapNumber(TMapControl& doc, TMapSelect* select) {
  TMap* map = select ? select->GetMap() : nullptr;
  if (!map) return 0;
  // Maps are matched by the address of their TMap, so two maps opened from the same file still get
  // different numbers.
  for (int n = 1; n <= doc.GetSiteCount(); ++n) {
    TDocMap* site = doc.GetMap(n);
    if (site && &site->Map() == map) return n;
  }
  return 0;
}

// The document as the view scale functions reach it.
ViewScaleDocument ViewDocument(TKestrum& doc) {
  // The callbacks hold the document by reference, so the result must not outlive it; the callers
  // here build it for a single call.
  ViewScaleDocument document;
  // The qualified name runs the TMapControl version even if TKestrum has its own SetRegion.
  document.setRegion = [&doc]() { doc.TMapControl::SetRegion(doc.GetPaintControl()); };
  document.tiledWebScale = [&doc](double scale, double& snapped) {
    // The hook is looked up at each call, so one installed later is still found; without a hook
    // the answer is 0 and snapped stays untouched.
    const auto call = WebScales().tiledWebScale;
    return call ? call(reinterpret_cast<HMAP>(&doc), scale, snapped) : 0;
  };
  return document;
}

// Sends the paint notice when the host asked for it.
void PostPaintNotice(TKestrum& doc) {
  // Both a window and bit 0 of the mask are needed: a mask of 3 sends the notice, a mask of 2 does
  // not. The message carries the document's address.
  if (doc.eventWindow && (doc.eventMask & 0x1))
    PostMessageTo(doc.eventWindow, kPaintNotice, static_cast<WPARAM>(reinterpret_cast<uintptr_t>(&doc)), 1);
}

}  // namespace

// The first call sets the origin to zero just to learn the host's own. With a host origin of (10,
// 20) and a rect starting at (5, 7), painting runs at (15, 27) and (10, 20) is put back. If the
// origin can't be read, the map is still painted but the result is 0.
int TKestrum::Paint(HDC dc, int erase, RECT& rect) {
  POINT origin{0, 0};
  const bool moved = SetViewportOrgEx(dc, 0, 0, &origin);
  if (moved) SetViewportOrgEx(dc, origin.x + rect.left, origin.y + rect.top, nullptr);
  TMapPaint::Paint(dc, erase, rect, paintControl, nullptr);
  return moved && SetViewportOrgEx(dc, origin.x, origin.y, nullptr) ? 1 : 0;
}

int TKestrum::Paint95(HDC dc, int erase, RECT& rect, int alpha) {
  // Any non-zero alpha becomes 255. After painting the setting goes to 0, not to its former value.
  paintControl.SetOutTextWithAlpha(alpha ? 255 : 0);
  const int result = TMapPaint::Paint(dc, erase, rect, paintControl, nullptr);
  paintControl.SetOutTextWithAlpha(0);
  PostPaintNotice(*this);
  return result;
}

int TKestrum::PaintByFrame(HDC dc, int erase, DFRAME& frame, int width, int height, int alpha, TMapSelect* select,
                           XIMAGEDESC* image, TPaintControl* paint) {
  if (width < 1 || height < 1) return 0;
  // A null paint means the document's own control; the last argument tells the painter whether
  // that one is in use or a caller's.
  return PaintByFrameLock(dc, erase, frame, width, height, alpha, select, paint ? *paint : paintControl, image,
                          paint == nullptr || paint == &paintControl);
}

// The selection to mark is the caller's if given, else the document's total selection if its flag
// is set, else none. The result is 0 on every path.
int TKestrum::Paint95AndSelect(HDC dc, int erase, RECT& rect, TMapSelect* select, uint32_t colour, int alpha) {
  const int a = alpha ? 255 : 0;
  if (select) {
    paintControl.SetOutTextWithAlpha(a);
    PaintAndSelect(dc, erase, rect, SelectMapNumber(*this, select), select, colour, paintControl);
    paintControl.SetOutTextWithAlpha(0);
    PostPaintNotice(*this);
    return 0;
  }
  if (totalSelectFlag) {
    const int rule = totalSeekMapRule;
    paintControl.SetOutTextWithAlpha(a);
    // A negative rule names no single map, so it is passed on as it is, without a selection.
    if (rule < 0) {
      PaintAndSelect(dc, erase, rect, rule, nullptr, colour, paintControl);
      paintControl.SetOutTextWithAlpha(0);
      return 0;
    }
    TMapSelect* seek = GetPaintSeekSelect(rule);
    // Without a seek selection for the map, -2 replaces its number; TotalPaintSelect95 likewise
    // refuses rules below -1.
    PaintAndSelect(dc, erase, rect, seek ? rule : -2, seek, colour, paintControl);
    paintControl.SetOutTextWithAlpha(0);
    PostPaintNotice(*this);
    return 0;
  }
  // Paint95 handles the alpha setting and the notice itself.
  Paint95(dc, erase, rect, alpha);
  return 0;
}

void TKestrum::Print(HDC dc, RECT& rect, const PRINTPARM* print) {
  if (!dc || !print) return;
  // The setters return the former values, which are put back at the end so that printing leaves
  // the screen settings as they were.
  const int visual = paintControl.SetVisualType(print->TypeBase + 3 * print->TypeMultiplier);
  const int model = paintControl.SetColorModel(print->ColorModel);
  const int display = paintControl.GetShowScale();
  // A scale below 1 counts as 1, which also keeps the division below from dividing by zero.
  const double printScale = print->Scale < 1 ? 1.0 : double(print->Scale);
  // A display scale of 100000 printed at 50000 gives k = 2, so the draw scale doubles. A ratio
  // under 0.00001, as from a display scale of 0, falls back to 1.
  double k = display / printScale;
  if (k < 1e-5) k = 1.0;
  double h = k * paintControl.GetDrawScale(), v = h;
  SetViewScale(h, v, paintControl);
  const int step = paintControl.GetPaintStep();
  // The paint step is 0 only while the device is painted.
  paintControl.SetPaintStep(0);
  PaintDevice(dc, 1, rect, nullptr, 0, print, paintControl);
  paintControl.SetPaintStep(step);
  SetShowScale(display);
  paintControl.SetVisualType(visual);
  paintControl.SetColorModel(model);
}

void TKestrum::PaintSelect95(HDC dc, RECT& rect, TMapSelect* select, uint32_t colour) {
  if (!select) return;
  PaintSelectObjects(dc, rect, SelectMapNumber(*this, select), colour, select, paintControl);
}

int TKestrum::TotalPaintSelect95(HDC dc, RECT& rect, uint32_t colour) {
  const int rule = totalSeekMapRule;
  // Rules below -1 mark nothing, -1 goes to the painter unchecked, and from 0 up the map and its
  // seek selection must both exist.
  if (rule < -1) return 0;
  if (rule >= 0 && (!GetMap(rule) || !GetPaintSeekSelect(rule))) return 0;
  PaintSelectObjects(dc, rect, rule, colour, nullptr, paintControl);
  return 1;
}

int TKestrum::SetShowScale(int scale) {
  // The kst:: prefix is required: inside the class the plain name finds this member, which hides
  // the free function.
  return kst::SetShowScale(paintControl, paintControl.Bands(), scale, ViewDocument(*this));
}

int TKestrum::ChangeViewScale(int32_t& x, int32_t& y, float k) {
  return kst::ChangeViewScale(paintControl, paintControl.Bands(), x, y, k, ViewDocument(*this));
}

int TKestrum::SetViewScale(int32_t& x, int32_t& y, double s) {
  return SetViewScaleAt(paintControl, paintControl.Bands(), x, y, s, ViewDocument(*this));
}

double TKestrum::GetRealShowScale() const { return kst::GetRealShowScale(paintControl); }

double TKestrum::SetRealShowScale(double s) {
  return kst::SetRealShowScale(paintControl, paintControl.Bands(), s, ViewDocument(*this));
}

}  // namespace kst
