// Painting a document through a host's drawing callbacks: the view set to
// the host's resolution, the maps painted with the callbacks in place of
// the device, progress reported through the table's progress slot.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "document/kst_mappaint.h"
#include "document/kst_mappaint_scope.h"
#include "platform/kst_text.h"
#include "select/kst_mapselect.h"
#include "vectormap/kst_map.h"

namespace kst {
namespace {

// The paint step in force while the callbacks paint; the view's own step is put back by Restore.
enum : int { kScriptVisualType = 15, kScriptPaintStep = 500 };

// What the stop poll reports progress from while a script painting runs.
struct ScriptProgress {
  const SCRIPTTABLEPRO* table = nullptr;
  TPaintControl* paint = nullptr;
  void* parm = nullptr;
  // Percentage at which the current sheet or user map begins; the poll adds the drawn part of
  // share to it.
  int32_t base = 0;
  // Highest percentage the poll may take as sent. It is set equal to base at the start of each
  // sheet or user map, so progress inside one is reported only above its start.
  int32_t last = 0;
  float share = 100;
  // Number of objects in the sheet being painted, the divisor of the drawn fraction; below 1 the
  // fraction stays 0.
  int32_t count = 0;
};

// Rounds halves up for the non-negative values used here: 66.67 gives 67 and 31.25 gives 31.
int32_t Percent(double v) { return static_cast<int32_t>(std::trunc(v + 0.5)); }

// The stop poll: sends a percentage above the last one sent; 1 (stop) when
// the host answers 0.
int32_t ScriptPercent(void* data) {
  auto* record = static_cast<ScriptProgress*>(data);
  if (!record || !record->table || !record->table->Percent) return 0;
  const int current = record->paint ? record->paint->GetCurrentObject() : 0;
  const double f = record->count >= 1 ? double(std::max(current, 0)) / record->count : 0.0;
  // With base 25, share 25 and 50 of 200 objects drawn, this is 25 + 25 * 0.25 = 31.25, sent as
  // 31.
  const int32_t percent = Percent(record->base + record->share * f);
  if (percent <= record->last) return 0;
  record->last = percent;
  return record->table->Percent(percent, record->parm) == 0 ? 1 : 0;
}

int SheetObjects(TMap& map, int sheet) { return map.GetObjectCount(sheet); }

// The older table reached through the adapters: the host parameter is the
// address of the table.
const SCRIPTTABLEEX* Old(void* parm) { return parm ? *static_cast<const SCRIPTTABLEEX* const*>(parm) : nullptr; }

int32_t ExPercent(int32_t percent, void* parm) {
  const SCRIPTTABLEEX* t = Old(parm);
  return t && t->Percent ? t->Percent(percent) : 0;
}
// Goes out as a polyline of two points, through the same slot as ExPolyline.
int32_t ExLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, void* parm) {
  const SCRIPTTABLEEX* t = Old(parm);
  const POINT points[2] = {{x1, y1}, {x2, y2}};
  return t && t->Polyline ? t->Polyline(points, 2) : 0;
}
int32_t ExPolyline(const POINT* points, int32_t count, void* parm) {
  const SCRIPTTABLEEX* t = Old(parm);
  return t && t->Polyline ? t->Polyline(points, count) : 0;
}
// The older polygon callback also wants a frame, which is built here from the points of the first
// part; later parts do not widen it. The checks on parts and counts[0] come first because the
// frame starts from points[0].
int32_t ExPolygon(const POINT* points, const int32_t* counts, int32_t parts, void* parm) {
  const SCRIPTTABLEEX* t = Old(parm);
  if (!t || !t->Polygon || !points || !counts || parts < 1 || counts[0] < 1) return 0;
  RECT border{points[0].x, points[0].y, points[0].x, points[0].y};
  for (int i = 1; i < counts[0]; ++i) {
    border.left = std::min(border.left, points[i].x), border.right = std::max(border.right, points[i].x);
    border.top = std::min(border.top, points[i].y), border.bottom = std::max(border.bottom, points[i].y);
  }
  // Right and bottom lie one past the last point: x from 10 to 20 gives left 10 and right 21.
  ++border.right, ++border.bottom;
  return t->Polygon(points, counts, parts, &border);
}
int32_t ExText(int32_t x, int32_t y, const WCHAR* text, const LOGFONTW* font, int32_t align, int32_t horizontal,
               COLORREF colour, int32_t, void* parm) {
  const SCRIPTTABLEEX* t = Old(parm);
  if (!t || !t->Text) return 0;
  // The buffer starts zeroed and takes at most 1023 bytes, so the text stays terminated however
  // long it is. A null text is sent as an empty string.
  char ansi[1024] = {};
  if (text) {
    const std::string converted = Utf16ToAnsi(text);
    std::memcpy(ansi, converted.data(), std::min(converted.size(), sizeof ansi - 1));
  }
  // The older callback has one alignment argument, so the two alignments are merged by their bits.
  return t->Text(x, y, ansi, font, align | horizontal, colour);
}
// The older callback takes the thickness before the colour, and has no place for the second
// argument.
int32_t ExPen(COLORREF colour, int32_t, int32_t thickness, void* parm) {
  const SCRIPTTABLEEX* t = Old(parm);
  return t && t->Pen ? t->Pen(thickness, colour) : 0;
}
int32_t ExBrush(COLORREF colour, int32_t transparency, int32_t hatch, int32_t style, void* parm) {
  const SCRIPTTABLEEX* t = Old(parm);
  if (!t) return 0;
  if (t->Brush) t->Brush(colour, transparency, hatch, style);
  return t->Pen ? t->Pen(style, hatch) : 0;
}

}  // namespace

int TMapPaint::PaintToScriptPro(double horizontal, double vertical, const SCRIPTTABLEPRO* table, int modeFlag,
                                void* parm, TPaintControl& paint) {
  if (!table) return 0;
  HDC dibDC = paint.Dib().CreateDibDC();
  if (!dibDC) return 0;
  // Held outside the guarded lambda, so the settings changed inside are put back, even after an
  // exception, before the lock is released.
  ViewLockScope lock(paint);
  if (!lock.Held()) return 0;
  return GuardPaint(0, [&]() -> int {
    const double drawScale = paint.GetHorizontalDrawScale();
    SetViewScale(1.0, paint);
    const int visual = paint.SetVisualType(kScriptVisualType);
    // Turns pixels per metre into pixels per inch: 10000 per metre is 100 per centimetre, or 254
    // per inch.
    paint.SetHDCMap(dibDC, horizontal / 100 * 2.54, vertical / 100 * 2.54);
    PixelScope pixels(paint);
    pixels.Set(horizontal, vertical);
    const int node = paint.GetNodeView();
    const int step = paint.GetPaintStep();
    // Undoes the settings on each way out, early return and exception included. The poll and the
    // callback table go first, since both point at data that belongs to this call.
    struct Restore {
      TMapPaint& doc;
      TPaintControl& p;
      int visual, node, step;
      double drawScale;
      ~Restore() {
        p.SetBreakCallAndParm(nullptr, nullptr);
        p.ClearScriptTable();
        p.SetPaintStep(step);
        p.SetNodeView(node);
        p.RestoreHDCMap();
        p.SetVisualType(visual);
        doc.SetViewScale(drawScale, p);
      }
    } restore{*this, paint, visual, node, step, drawScale};

    const DFRAME* pix = paint.GetRegionPix();
    // The region's Y axis runs across the picture and its X axis down it, so a region 800 long in
    // Y and 600 in X makes a picture 800 wide and 600 high.
    RECT picture{0, 0, TruncatePicture(pix->Y2 - pix->Y1), TruncatePicture(pix->X2 - pix->X1)};
    if (picture.right < 1 || picture.bottom < 1 || !paint.SetDrawPlace(picture)) return 0;
    paint.SetNodeView(0);
    paint.SetPaintStep(kScriptPaintStep);
    paint.InitPaintCount();
    paint.SetScriptTable(table, modeFlag, parm);

    if (table->Begin) table->Begin(picture.right, picture.bottom, parm);
    const bool mainShown = mainMap.visible && mainMap.IsOpen();
    const int sites = GetSiteCount();
    // A unit of progress per sheet of the main map and per user map.
    const int mainSheets = mainShown ? mainMap.Map().Count() : 100;
    // Three sheets and one user map make four units of 25 percent each.
    float share = 100;
    if (table->Percent) {
      table->Percent(0, parm);
      const int units = sites + mainSheets;
      share = units > 0 ? 100.0f / units : 100.0f;
    }
    ScriptProgress record;
    record.table = table;
    record.paint = &paint;
    record.parm = parm;
    record.share = share;
    // The poll keeps the address of record, so the base, last and count set below reach it without
    // registering it again.
    paint.SetBreakCallAndParm(ScriptPercent, &record);

    int units = 0;
    bool stopped = false;
    if (mainShown) {
      TMap& map = mainMap.Map();
      // Such a map is painted by one ShowMap call without a sheet number; other maps go sheet by
      // sheet, so that the host can follow and stop between sheets.
      if (map.IsRealPlace() > 0) {
        record.count = SheetObjects(map, 1);
        stopped = ShowMap(mainMap, GetPaintViewSelect(0), 0, paint) < 0;
        units = 1;
        if (table->Percent) table->Percent(Percent(share), parm);
      } else {
        units = map.Count();
        for (int k = 1; k <= units && !stopped; ++k) {
          // With a share of 25, sheet 2 starts at 25; the poll then reports values above that, and
          // 50 is sent once the sheet is done.
          record.base = record.last = Percent((k - 1) * share);
          record.count = SheetObjects(map, k);
          stopped = ShowMap(mainMap, GetPaintViewSelect(0), 0, paint, k) < 0;
          if (table->Percent) table->Percent(Percent(k * share), parm);
        }
      }
    }
    // User maps are numbered from 1, as 0 stands for the main map in ShowMap and
    // GetPaintViewSelect.
    for (int t = 1; t <= sites && !stopped; ++t) {
      TDocMap* site = GetMap(t);
      if (!site) break;
      TMapSelect* view = GetPaintViewSelect(t);
      // A user map with no selection of its own is painted whenever it is visible and open.
      if (site->visible && site->IsOpen() && (!view || view->ListCheck(1))) {
        record.base = record.last = Percent((units + t - 1) * share);
        record.count = SheetObjects(site->Map(), 1);
        paint.SetCurrentSite(reinterpret_cast<void*>(site->Map().GetSiteIdent()));
        stopped = ShowMap(*site, view, t, paint) < 0;
      }
      // Sent for maps left out as well, so their share still counts; the cap keeps rounding from
      // passing 100.
      if (table->Percent) table->Percent(std::min(Percent((units + t) * share), 100), parm);
    }
    // Reached after a stop too: the host then still gets 100 and the caller still gets 1.
    paint.SetBreakCallAndParm(nullptr, nullptr);
    if (table->Percent) table->Percent(100, parm);
    return 1;
  });
}

int TMapPaint::PaintToScript(double horizontal, double vertical, const SCRIPTTABLEEX* table, TPaintControl& paint) {
  if (!table) return 0;
  // Zeroed first, so a slot without an adapter, such as Begin, stays null and the painting skips
  // it.
  SCRIPTTABLEPRO adapters{};
  adapters.Percent = ExPercent;
  adapters.Line = ExLine;
  adapters.Polyline = ExPolyline;
  adapters.Pen = ExPen;
  adapters.Polygon = ExPolygon;
  adapters.Brush = ExBrush;
  adapters.Text = ExText;
  // The host parameter must be the address of a pointer to the table, because Old reads the
  // pointer through it. This local outlives the painting, which ends before the return.
  const SCRIPTTABLEEX* address = table;
  return PaintToScriptPro(horizontal, vertical, &adapters, 1, &address, paint);
}

}  // namespace kst
