// Selected objects of the document's maps highlighted over the picture:
// each map's palette with the selection colour behind its colours, then
// every sheet the selection and the view admit, object by object, thinned
// out on request when a sheet holds many selected objects.
#include <algorithm>
#include <cstdint>

#include "document/kst_mapcontrol.h"
#include "render/kst_paint_control.h"
#include "render/kst_select_type.h"
#include "select/kst_mapselect.h"
#include "vectormap/kst_headrecord.h"
#include "vectormap/kst_map.h"
#include "vectormap/kst_mapcolors.h"

namespace kst {

namespace {

constexpr uint32_t kNoColour = 0xFFFFFFFFu;
constexpr int kOwnSign = 255, kLineSign = 128;
constexpr int kRopInvert = 6, kRopCopyPen = 13;

// The skip period of thinned highlighting after `drawn` objects of a sheet
// holding `count`: 0 for none.
int ThinningPeriod(int count, int drawn) {
  const bool large = count > 20000;
  if (drawn > 2500) return large ? 75 : 25;
  if (drawn > 1000) return large ? 50 : 10;
  if (large && drawn > 500) return 25;
  if (large && drawn > 350) return 10;
  return 0;
}

}  // namespace

TMapSelect* TMapControl::GetPaintSeekSelect(int number) { return GetSeekSelect(number); }

TMapSelect* TMapControl::GetPaintViewSelect(int number) { return GetViewSelect(number); }

void TMapControl::ShowSelectData(int number, uint32_t colour, TMapSelect* select, TPaintControl& paint) {
  const int first = number < 0 ? 0 : number;
  const int last = number < 0 ? GetSiteCount() : number;
  for (int n = first; n <= last; ++n) {
    TDocMap* doc = GetMap(n);
    if (!doc) continue;
    TMapSelect* selection = select ? select : GetPaintSeekSelect(n);
    if (!selection || !selection->GetMap() || !doc->IsOpen() || doc->SheetCount() < 1) continue;
    TMap& map = doc->Map();

    // The selection colour goes just behind the map's colours; a map that
    // already fills the palette's 256 entries keeps them all.
    TMapColors& colors = map.GetMapColors();
    const int count = std::clamp(colors.GetColorCount(), 0, 256);
    COLORREF table[257] = {};
    for (int i = 0; i < count; ++i) table[i] = colors.GetColor(i);
    table[count] = colour;
    paint.SetPaletteMap(std::min(count + 1, 256), table, 100);

    DFRAME frame = *paint.GetDrawFrame();
    if (map.NeedTranslate(*paint.GetTranslate())) paint.TranslateFrameToMap(frame, *map.GetTranslate());
    const int sheets = doc->SheetCount();
    for (int sheet = 1; sheet <= sheets; ++sheet)
      if (ShowSelectList(n, sheet, frame, selection, colour, paint) == -1) return;
  }
}

int TMapControl::ShowSelectList(int number, int sheet, const DFRAME& frame, TMapSelect* select, uint32_t colour,
                                TPaintControl& paint) {
  TDocMap* doc = GetMap(number);
  if (!doc || !doc->IsOpen() || !select) return 0;
  TMap& map = doc->Map();
  TMapSelect* view = nullptr;
  if (totalSeekViewRule) {
    view = GetPaintViewSelect(number);
    if (!view || !doc->visible || !view->ListCheck(sheet)) return 0;
  }
  const bool sample = select->IsSample() != 0;
  if (!select->ListCheck(sheet)) return 0;
  if (sample && !select->CheckSample(sheet)) return 0;
  if (!map.CheckMetFrame(sheet, &frame)) return 0;
  FVZER* zero = map.GetZeroHead(sheet);
  if (!zero) return 0;
  const int lock = map.LockListForRead(sheet);
  paint.SetListPosition(map, sheet);
  paint.SetSelectColor(colour);

  // The two drawing records: the object's own sign, and the contour of
  // lines and areas (also the own sign when inverting).
  const bool invert = colour == kNoColour;
  int32_t ownWords[2] = {static_cast<int32_t>(colour), 0};
  PAINTPARM own{kOwnSign, invert ? kRopInvert : kRopCopyPen, reinterpret_cast<char*>(ownWords)};
  int32_t contourWords[2] = {static_cast<int32_t>(colour), invert ? 0 : paint.GetSelectThick()};
  PAINTPARM contour{invert ? kOwnSign : kLineSign, invert ? kRopInvert : kRopCopyPen,
                    reinterpret_cast<char*>(contourWords)};
  const bool ownForLines = GetSelectType() != 0;
  const bool onlyLinesAndAreas = !sample && select->MeasureSelect() != 0;

  const int stored = sample ? select->GetSamplesCount(sheet) : zero->Count;
  int period = 0, skip = 0, drawn = 0;
  bool stopped = false;
  // One stored object: false to stop the sheet.
  auto visit = [&](FVSPR* head, int objectNumber) {
    if (HeadDeleted(*reinterpret_cast<HEADRECORD*>(head))) return true;
    if (period > 0 && skip > 0) {
      --skip;
      return true;
    }
    skip = period > 0 ? period - 1 : 0;
    const int local = head->Local & 0xF;
    if (!paint.CheckViewSelectObject(*head)) return true;
    if (view && !view->CheckObject(*head, objectNumber, sheet)) return true;
    if ((!sample || select->SampleComplex()) && !select->CheckObjectHead(*head, objectNumber, sheet)) return true;
    if (onlyLinesAndAreas && local > 1) return true;
    paint.ShowSelectObject(map, sheet, *head, local >= 2 || ownForLines ? &own : &contour);
    ++drawn;
    if (liteSelect) {
      period = ThinningPeriod(stored, drawn);
      skip = period > 0 ? period - 1 : 0;
    }
    if (paint.CheckPaintAndBreak() == -1) {
      stopped = true;
      return false;
    }
    return true;
  };

  if (sample) {
    for (int k = 1; k <= stored; ++k) {
      const int objectNumber = k == 1 ? select->GetFirstSample(sheet) : select->GetSample(k, sheet);
      if (objectNumber <= 0) continue;
      auto* head = reinterpret_cast<FVSPR*>(map.GetHead(objectNumber, sheet));
      if (head && !visit(head, objectNumber)) break;
    }
  } else {
    int objectNumber = zero->First, hint = 0;
    ChainSeen seen;
    for (int k = 0; k < stored && objectNumber > 0; ++k) {
      auto* head = reinterpret_cast<FVSPR*>(map.GetHead(objectNumber, sheet, &hint));
      if (!head || !seen.Pass(objectNumber)) break;
      const int next = head->Next;
      if (!visit(head, objectNumber)) break;
      objectNumber = next;
    }
  }

  paint.SetSelectColor(kNoColour);
  map.UnLockListForRead(sheet, lock);
  return stopped ? -1 : 1;
}

}  // namespace kst
