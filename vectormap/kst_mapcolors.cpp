/*
 * Fills a map's colour set from a classifier palette and passes palette queries on to the
 * classifier. Construction and RestoreColors both go through LoadPalette, which needs an active
 * classifier but no open map. The queries go through Ready, which also demands an open map with at
 * least one sheet.
 */
#include "vectormap/kst_mapcolors.h"

#include <algorithm>
#include <cstring>

#include "vectormap/kst_map.h"

namespace kst {

TMapColors::TMapColors(TMap* map) : map_(map) { RestoreColors(); }

bool TMapColors::Ready() const {
  return map_ && map_->GetStorage() && map_->IsOpen() && map_->Count() > 0 && map_->GetResource() &&
         map_->GetResource()->IsActive();
}

// The count is clamped to kMaxColors, so a buffer of that size is large enough. A result of 0
// means the palette exists but has no colours.
int TMapColors::ClassifierPalette(TMapRsc* rsc, int n, COLORREF* colours) {
  const char* palette = n >= 1 && rsc && rsc->IsActive() ? rsc->GetPalette(n) : nullptr;
  if (!palette) return -1;
  const int count = std::clamp(rsc->GetRscColorCount(), 0, kMaxColors);
  if (count > 0) std::memcpy(colours, palette, sizeof(COLORREF) * size_t(count));
  return count;
}

int TMapColors::LoadPalette(TMapRsc* rsc, int n) {
  COLORREF colours[kMaxColors];
  const int count = ClassifierPalette(rsc, n, colours);
  if (count < 0) return 0;
  // Read before the base colours are replaced and set again afterwards, so that loading leaves
  // both settings as they were.
  const int bright = GetBright(), contrast = GetContrast();
  if (count > 0) InitBaseColors(colours, count);
  SetContrast(contrast);
  SetBright(bright);
  return 1;
}

void TMapColors::RestoreColors() {
  if (map_) LoadPalette(map_->GetResource(), map_->GetPaletteNumber());
}

int TMapColors::GetPaletteCount() const { return Ready() ? map_->GetResource()->GetPaletteCount() : 0; }

const char* TMapColors::GetPaletteName(int n) const {
  const char* name = Ready() ? map_->GetResource()->GetPaletteName(n) : nullptr;
  return name ? name : "";
}

int TMapColors::GetPaletteName(int n, char16_t* buffer, int size) const {
  return Ready() ? map_->GetResource()->GetPaletteName(n, buffer, size) : 0;
}

TMapColors* TMapColors::GetPaletteByNumber(int n) {
  // The palette is changed through the map, and the map's own colour set is returned, which need
  // not be this object.
  if (!Ready() || !map_->SetPaletteByNumber(n)) return nullptr;
  return &map_->GetMapColors();
}

}  // namespace kst
