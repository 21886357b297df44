#include "document/kst_paintview.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "classifier/kst_maprsc.h"
#include "document/kst_doclist.h"
#include "geodesy/kst_epsg.h"
#include "platform/kst_sync.h"
#include "select/kst_mapselect.h"

namespace kst {
namespace {

TMapColors* SiteColorsOf(TKestrum& doc, HSITE site) {
  TDocMap* map = MapOfDocument(doc, site);
  return map ? &map->Map().GetMapColors() : nullptr;
}

// The free-standing paint contexts handed out to hosts.
struct PaintControlRegistry {
  CriticalSection lock;
  std::vector<TPaintControl*> items;
};

PaintControlRegistry& Registry() {
  static PaintControlRegistry* registry = new PaintControlRegistry;
  return *registry;
}

}  // namespace

// ---- picture and colours of the main map ----

int PictureWidth(TKestrum& doc) {
  int32_t width = 0, height = 0;
  doc.GetPaintControl().GetPictureBorder(width, height);
  return width;
}

int PictureHeight(TKestrum& doc) {
  int32_t width = 0, height = 0;
  doc.GetPaintControl().GetPictureBorder(width, height);
  return height;
}

void PictureSize(TKestrum* doc, int32_t& width, int32_t& height) {
  width = height = 0;
  if (doc) doc->GetPaintControl().GetPictureBorder(width, height);
}

void PictureSize(TKestrum* doc, double& width, double& height) {
  width = height = 0;
  if (doc) doc->GetPaintControl().GetPictureBorder(width, height);
}

COLORREF MapColor(TKestrum& doc, int index) {
  const TMapColors& colours = doc.mainMap.Map().GetMapColors();
  const unsigned i = static_cast<unsigned>(index);
  return i < static_cast<unsigned>(colours.GetColorCount()) ? colours.GetColor(index) : 0;
}

int MapColorCount(TKestrum& doc) { return doc.mainMap.Map().GetMapColors().GetColorCount(); }

COLORREF SetBackColor(TKestrum& doc, COLORREF colour) {
  doc.SetBackColor(colour);
  return doc.GetBackColor();
}

int SetIntensity(TKestrum& doc, int percent) {
  doc.GetPaintControl().SetFillIntensity(percent);
  return 1;
}

// ---- colours of a site's map ----

int SiteBright(TKestrum& doc, HSITE site) {
  TMapColors* colours = SiteColorsOf(doc, site);
  return colours ? colours->GetBright() : 0;
}

int SiteContrast(TKestrum& doc, HSITE site) {
  TMapColors* colours = SiteColorsOf(doc, site);
  return colours ? colours->GetContrast() : 0;
}

int SetSiteBright(TKestrum& doc, HSITE site, int value) {
  TMapColors* colours = SiteColorsOf(doc, site);
  return colours ? colours->SetBright(value) : 0;
}

int SetSiteContrast(TKestrum& doc, HSITE site, int value) {
  TMapColors* colours = SiteColorsOf(doc, site);
  return colours ? colours->SetContrast(value) : 0;
}

int SiteColorsCount(TKestrum& doc, HSITE site) {
  TMapColors* colours = SiteColorsOf(doc, site);
  return colours ? colours->GetColorCount() : 0;
}

int SitePalette(TKestrum& doc, HSITE site, COLORREF* buffer, int count, bool base) {
  TMapColors* colours = SiteColorsOf(doc, site);
  if (!colours || !buffer || count < 0) return 0;
  const int n = std::min(count, 256);
  for (int i = 0; i < n; ++i) buffer[i] = base ? colours->GetBaseColor(i) : colours->GetColor(i);
  return 1;
}

int SetSiteColors(TKestrum& doc, HSITE site, const COLORREF* colours, int count) {
  TMapColors* set = SiteColorsOf(doc, site);
  if (!set) return 0;
  // A count the colour set refuses would still wipe its base colours.
  if (colours && (count < 1 || count > 32000)) return 1;
  const int bright = set->GetBright(), contrast = set->GetContrast();
  set->InitBaseColors(colours, count);
  set->SetBright(bright);
  set->SetContrast(contrast);
  return 1;
}

int SetSitePaletteByNumber(TKestrum& doc, HSITE site, int number) {
  TDocMap* map = MapOfDocument(doc, site);
  return map ? map->Map().SetPaletteByNumber(number) : 0;
}

int SitePaletteNumber(TKestrum& doc, HSITE site) {
  TDocMap* map = MapOfDocument(doc, site);
  return map ? map->Map().GetPaletteNumber() : 0;
}

int SitePaletteCount(TKestrum& doc, HSITE site) {
  TDocMap* map = MapOfDocument(doc, site);
  if (!map || !map->IsOpen()) return 0;
  TMapRsc* rsc = map->GetResource();
  return rsc ? rsc->GetPaletteCount() : 0;
}

// ---- view selection ----

int CopyViewSelect(TKestrum& doc, TMapSelect& select) {
  TMapSelect* view = doc.GetViewSelect();
  if (view != &select) select.SetSelect(view);
  return 1;
}

// ---- grid ----

int IsGridActive(TKestrum& doc) {
  if (!doc.gridActive) return 0;
  return doc.gridParm.Under ? -1 : 1;
}

int SetGridActive(TKestrum& doc, int value) {
  if (value < 0) doc.gridParm.Under = 1;
  if (value > 0) doc.gridParm.Under = 0;
  doc.gridActive = value < 0 ? -1 : value > 0 ? 1 : 0;
  return doc.gridActive;
}

int GetGridParm(TKestrum& doc, GRIDPARM& parm) {
  static_assert(sizeof(GRIDPARM) <= sizeof(GRIDPARMEX), "GRIDPARM is the head of GRIDPARMEX");
  std::memcpy(static_cast<void*>(&parm), &doc.gridParm, sizeof parm);
  return 1;
}

int GetGridParm(TKestrum& doc, GRIDPARMEX& parm) {
  parm = doc.gridParm;
  return 1;
}

int SetGridParm(TKestrum& doc, const GRIDPARM& parm) {
  std::memcpy(static_cast<void*>(&doc.gridParm), &parm, sizeof parm);
  doc.gridParm.OriginX = doc.gridParm.OriginY = 0.0;
  return 1;
}

int SetGridParm(TKestrum& doc, const GRIDPARMEX& parm) {
  doc.gridParm = parm;
  return 1;
}

// ---- turn, scale and region ----

double SetupTurn(TKestrum& doc, double angle, double tolerance) {
  TPaintControl& paint = doc.GetPaintControl();
  const double result = paint.SetTurnAngle(angle, tolerance);
  doc.SetRegion(paint);
  return result;
}

// The document's own scale methods, so that setting a view scale snaps it
// to a tiled web layer's scales as the document does.
int SetViewScale(TKestrum& doc, int32_t* x, int32_t* y, float scale) {
  int32_t px = x ? *x : 0, py = y ? *y : 0;
  const int result = doc.SetViewScale(px, py, static_cast<double>(scale));
  if (x) *x = px;
  if (y) *y = py;
  return result;
}

int ChangeViewScale(TKestrum& doc, int32_t* x, int32_t* y, float factor) {
  int32_t px = x ? *x : 0, py = y ? *y : 0;
  const int result = doc.ChangeViewScale(px, py, factor);
  if (x) *x = px;
  if (y) *y = py;
  return result;
}

double SetRealShowScale(TKestrum& doc, double scale) { return doc.SetRealShowScale(scale); }

int SetRegion(TKestrum& doc) {
  doc.SetRegion(doc.GetPaintControl());
  return 1;
}

// ---- free-standing paint contexts ----

TPaintControl* CreatePaintControl(TKestrum* doc) {
  auto* paint = new TPaintControl(doc);
  if (doc) paint->CopyOwnerSettings(doc->GetPaintControl());
  PaintControlRegistry& registry = Registry();
  CriticalLock hold(registry.lock);
  try {
    registry.items.push_back(paint);
  } catch (...) {
    delete paint;
    throw;
  }
  return paint;
}

TPaintControl* FindPaintControl(intptr_t handle) {
  if (!handle) return nullptr;
  auto* paint = reinterpret_cast<TPaintControl*>(handle);
  PaintControlRegistry& registry = Registry();
  CriticalLock hold(registry.lock);
  return std::find(registry.items.begin(), registry.items.end(), paint) != registry.items.end() ? paint : nullptr;
}

void FreePaintControl(intptr_t handle) {
  auto* paint = reinterpret_cast<TPaintControl*>(handle);
  {
    PaintControlRegistry& registry = Registry();
    CriticalLock hold(registry.lock);
    auto it = std::find(registry.items.begin(), registry.items.end(), paint);
    if (it == registry.items.end()) return;
    registry.items.erase(it);
  }
  delete paint;
}

HMAP PaintControlDocument(TPaintControl& paint) {
  const HMAP doc = reinterpret_cast<HMAP>(paint.GetOwner());
  return Doc(doc) ? doc : 0;
}

int SetPaintControlDocument(TPaintControl& paint, HMAP doc) {
  paint.SetOwner(reinterpret_cast<void*>(doc));
  return 1;
}

HDC PaintControlDC(TPaintControl& paint) { return paint.Dib().CreateDibDC(); }

int SetPaintControlProjection(TPaintControl& paint, int code) {
  MAPREGISTEREX reg{};
  DATUMPARAM datum{};
  ELLIPSOIDPARAM ellipsoid{};
  const int kind = GetParametersForEPSG(code, &reg, &datum, &ellipsoid);
  if (!kind) return 0;
  if (!paint.SetDocProjection(&reg, &datum, &ellipsoid, 0, nullptr)) return 0;
  if (TKestrum* doc = Doc(reinterpret_cast<HMAP>(paint.GetOwner()))) doc->SetRegion(paint);
  return kind;
}

}  // namespace kst
