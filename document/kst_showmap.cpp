// One vector map of the document painted into the current picture: the
// palette, fill intensity and sign scale taken from the map, then every
// sheet the selection admits and the view meets, in draw order.
#include <algorithm>
#include <cstdint>

#include "classifier/kst_maprsc.h"
#include "document/kst_mapcontrol.h"
#include "foundation/kst_colors.h"
#include "platform/kst_text.h"
#include "render/kst_paint_control.h"
#include "select/kst_mapselect.h"
#include "vectormap/kst_map.h"
#include "vectormap/kst_mapcolors.h"
#include "vectormap/kst_passport_format.h"

namespace kst {

namespace {

// Sets the paint control's palette from the map's colours for the visual
// type and colour model of the paint control; number is the map's number
// in the document (it marks the print colours of a CMYK palette).
void SetMapPalette(TPaintControl& paint, TMap& map, int number) {
  TMapColors& colors = map.GetMapColors();
  const int count = colors.GetColorCount();
  COLORREF shown[TBaseColors::kMaxColors] = {};
  for (int i = 0; i < count && i < TBaseColors::kMaxColors; ++i) shown[i] = colors.GetColor(i);
  TMapRsc* rsc = map.GetResource();
  const uint32_t* cmyk = rsc ? rsc->GetCMYKPalette() : nullptr;
  const int visual = paint.GetVisualType();
  const int model = paint.GetColorModel();
  if (visual == 1 || visual == 2) {
    paint.SetPaletteMap(count, shown, 100);
  } else if (model == 2) {
    COLORREF table[256] = {};
    if (cmyk)
      for (int i = 0; i < std::min(count, 256); ++i) {
        uint8_t bytes[4];
        for (int k = 0; k < 4; ++k) bytes[k] = uint8_t(cmyk[i] >> (8 * k));
        table[i] = CmykToRgb(bytes);
      }
    paint.SetPaletteMap(count, table, -1);
  } else if (model == 1) {
    if (cmyk) paint.SetPaletteCMYK(count, cmyk, number, -1);
  } else {
    paint.SetPaletteMap(count, shown, -1);
  }
  paint.SetPaletteDib(shown, count);
}

// The sign scale: the draw scale over the base scale in the map's scale;
// nautical charts (type 20, classifier "S52") take the draw scale alone.
float SignScaleOf(TPaintControl& paint, TMap& map) {
  const double draw = paint.GetHorizontalDrawScale();
  const int base = paint.GetBaseScale();
  double scale = base > 0 ? draw * map.Scale() / base : draw;
  TMapRsc* rsc = map.GetResource();
  const char* code = rsc ? rsc->ClassificatorCode() : nullptr;
  if (map.MapType() == 20 && code && EqualNoCase(code, "S52")) scale = draw;
  return static_cast<float>(scale);
}

bool BorderIsZero(const SHEETDESC* desc) {
  if (!desc) return true;
  const LISTREGISTER& r = desc->Register;
  return r.X1 == 0 && r.Y1 == 0 && r.X2 == 0 && r.Y2 == 0 && r.X3 == 0 && r.Y3 == 0 && r.X4 == 0 && r.Y4 == 0;
}

}  // namespace

int TMapControl::ShowMap(TDocMap& doc, int number, TPaintControl& paint) {
  return ShowMap(doc, GetPaintViewSelect(number), number, paint);
}

int TMapControl::ShowMap(TDocMap& doc, TMapSelect* select, int number, TPaintControl& paint) {
  return ShowMap(doc, select, number, paint, 0);
}

int TMapControl::ShowMap(TDocMap& doc, TMapSelect* select, int number, TPaintControl& paint, int onlySheet) {
  if (!doc.IsOpen()) return 0;
  TMap& map = doc.Map();
  map.HideAdjust();
  const int sheets = map.Count();
  if (sheets < 1) {
    map.FreeAdjust();
    paint.SetCurrentSite(nullptr);
    return 0;
  }
  const int bright = paint.GetCurrentBright(), contrast = paint.GetCurrentContrast();
  paint.SetBrightContrast(map.GetMapColors().GetBright(), map.GetMapColors().GetContrast());
  SetMapPalette(paint, map, number);
  paint.SetTransparent(std::clamp(map.GetTransparent(), 0, 100));
  paint.SetBackLightText(map.GetBackLightText());

  // The selection of the paint request serves this map when it was made
  // for it or for another map of the same classifier.
  if (TMapSelect* remembered = paint.GetPaintSelect()) {
    TMap* owner = remembered->GetMap();
    if (owner && (owner == &map || (owner->GetResource() && owner->GetResource() == map.GetResource())))
      select = remembered;
  }

  DFRAME frame = *paint.GetDrawFrame();
  if (map.NeedTranslate(*paint.GetTranslate())) paint.TranslateFrameToMap(frame, *map.GetTranslate());
  const float signScale = SignScaleOf(paint, map);
  paint.SetMapHorizontalViewScale(signScale);
  if (map.IsRealMetric()) {
    paint.SetListPosition(map, 1);
    const double u = map.GetMetInDis();
    if (!paint.IsScreenType() && u > 0) paint.EnlargeListDrawBorder(int(map.Scale() / 100.0 / u + 0.5));
  }
  map.FreeAdjust();

  int32_t stop = 0;
  int32_t* breakWord = &stop;
  for (int sheet = 1; sheet <= sheets && stop != -1; ++sheet) {
    if (onlySheet > 0 && sheet != onlySheet) continue;
    if (select && !select->ListCheck(sheet)) continue;
    int noFrame = 0;
    if (map.IsRealPlace() <= 0) {
      if (!map.CheckMetFrame(sheet, &frame)) continue;
    } else if (BorderIsZero(map.GetListDesc(sheet))) {
      noFrame = 1;
    } else if (map.IsUpdateBorder()) {
      noFrame = map.IsUpdateBorder();
    } else if (!map.CheckMetFrame(sheet, &frame)) {
      continue;
    }
    VISUALOBJECTPARM parm;
    parm.Paint = &paint;
    parm.Map = &map;
    parm.Select = select;
    parm.Break = breakWord;
    parm.List = sheet;
    parm.RecalcFrame = noFrame;
    parm.SignScale = signScale;
    paint.SetCurrentList(sheet);
    const int result = paint.ShowList(parm);
    paint.SetCurrentList(-1);
    if (result == -1) stop = -1;
  }

  paint.SetCurrentSite(nullptr);
  paint.SetTransparent(100);
  paint.SetBrightContrast(bright, contrast);
  return stop == -1 ? -1 : 1;
}

int TMapControl::ShowSitesToDib(const RECT& rect, TPaintControl& paint) {
  TDibMemory& dib = paint.Dib();
  if (dib.Height() < rect.bottom - rect.top || dib.RowBytes() / 4 < rect.right - rect.left) return 0;
  RECT place = rect;
  paint.SetDrawPlace(place);
  ShowSituationPlace(0, paint);
  const double scale = paint.GetShowScale();
  const double low = mainMap.scaleLow < 2 ? 0.0 : double(mainMap.scaleLow);
  if (mainMap.visible && mainMap.SheetCount() > 0 && low <= scale && scale <= double(mainMap.scaleHigh)) {
    paint.SetCurrentSite(nullptr);
    ShowMap(mainMap, nullptr, 0, paint);
  }
  ShowSituationPlace(1, paint);
  return 1;
}

}  // namespace kst
