#include "document/kst_mapcontrol.h"

#include <algorithm>

#include "foundation/kst_font_table.h"
#include "foundation/kst_parms.h"
#include "render/kst_view_scale.h"
#include "select/kst_mapselect.h"

namespace kst {

TMapControl::TMapControl() : activeSelect(std::make_unique<TMapSelect>(static_cast<TMap*>(nullptr))) {
  // A document without its mutex still works; it only never adjusts.
  try {
    mutex = new RobustMutex(false);
  } catch (...) {
    mutex = nullptr;
  }
}

TMapControl::~TMapControl() {
  // Every map closes, and tells the host, while the document is whole.
  CloseSite(0);
  mainMap.CloseData();
  delete mutex;
  mutex = nullptr;
  insetList.DeleteAll();
}

// ---- main map, maps by number ----

int TMapControl::OpenMap(const char16_t* name, int mode, const char16_t* password, int passwordLength, bool keep) {
  closing = 0;
  if (!name) return 0;
  mainMap.SetOwner(this, nullptr);
  if (!mainMap.OpenData(name, mode, password, passwordLength, keep)) return 0;
  // The active selection is bound to the map just opened and, like its
  // view and seek selections, selects everything of it. The map it was
  // bound to may be gone already (a map opened beside it replaced it), so
  // it is unbound first.
  activeSelect->SetMap(nullptr);
  activeSelect->SelectAll();
  activeSelect->SetMap(&mainMap.Map());
  // Opening may succeed with a warning: keep it through the steps below.
  const int warning = mainMap.GetLastError();
  paintControl.SetMapScale(mainMap.Scale());
  mainMap.visible = 1;
  mainMap.edit = 1;
  mainMap.scaleLow = 1;
  mainMap.scaleHigh = 2000000000u;
  double h = paintControl.GetHorizontalDrawScale(), v = paintControl.GetVerticalDrawScale();
  SetViewScale(h, v, paintControl);
  if (warning) mainMap.Error(warning);
  return 1;
}

void TMapControl::CloseMap() {
  mainMap.CloseData();
  SetRegion(paintControl);
}

void TMapControl::Close() {
  closing = 1;
  CloseTin(0);
  CloseMtl(0);
  CloseMtd(0);
  CloseMtq(0);
  CloseWMS(0);
  CloseMtr(0);
  CloseRst(0);
  CloseSite(0);
  mainMap.CloseData();
  closing = 0;
}

int TMapControl::IsActive() {
  if (mainMap.IsOpen()) return 1;
  return GetSiteCount() > 0 || rstChain.Count > 0 || mtrChain.Count > 0 || mtqChain.Count > 0 || mtlCount > 0 ||
                 mtdCount > 0 || tinCount > 0 || wmsCount > 0
             ? 1
             : 0;
}

int TMapControl::ActiveMapNumber() {
  TDocMap* map = GetMap(activeMapNumber);
  if (map && map->SheetCount() > 0) return activeMapNumber;
  activeMapNumber = 0;
  if (mainMap.SheetCount() > 0) return 0;
  if (GetSiteCount() > 0) return activeMapNumber = 1;
  return 0;
}

int TMapControl::ActiveMapNumber(int n) {
  if (n < 0 || n > GetSiteCount()) return 0;
  return activeMapNumber = n;
}

// ---- adjusting ----

int TMapControl::SetAdjustMode(int mode) {
  int previous = adjustMode;
  adjustMode = mode;
  return previous;
}

int TMapControl::AdjustData() {
  if (adjustMode || !mutex) return kAdjustNone;
  WaitResult wait = mutex->Wait(10);
  if (wait != WaitResult::kSignaled && wait != WaitResult::kAbandoned) return kAdjustNone;
  int changed = 0;
  if (mainMap.IsOpen()) {
    int result = mainMap.AdjustData();
    if (result == kAdjustLost) {
      mutex->Release();
      return kAdjustLost;
    }
    if (result < 0) changed = 1;
  }
  // A user map whose files are gone is closed; the one behind it takes its
  // number.
  for (int n = 1; n <= GetSiteCount();) {
    TDocMap* map = GetMap(n);
    const int result = map->IsOpen() ? map->AdjustData() : kAdjustNone;
    if (result == kAdjustLost) {
      CloseSite(n);
      changed = 1;
      continue;
    }
    if (result < 0) changed = 1;
    ++n;
  }
  // The layers are adjusted under the paint lock, so that no paint of this
  // document runs meanwhile; each chain adjusts the layers it holds.
  paintControl.ClassLock();
  RMFCHAIN* item = rstChain.Chain;
  for (int i = 1; item && i <= rstChain.Count; ++i, item = item->Next)
    if (item->GetRmf() && AdjustRst(item) != 0) changed = 1;
  for (CHAININFO* chain : {&mtrChain, &mtqChain}) {
    item = chain->Chain;
    for (int i = 1; item && i <= chain->Count; ++i, item = item->Next)
      if (item->GetRmf() && AdjustMtr(item) == 1) changed = 1;
  }
  paintControl.ClassUnLock();
  mutex->Release();
  return changed ? kAdjustChanged : kAdjustNone;
}

int TMapControl::CheckMapStateFlag() {
  // Only user maps held on the map server carry the flag.
  auto flagged = [](TDocMap& map) {
    TMapStorage* storage = map.GetStorage();
    return storage && !storage->IsSleep() && storage->GetAliasHandle() > 0 && (storage->GetMapStateFlag() & 1);
  };
  for (int n = 1; n <= GetSiteCount(); ++n) {
    TDocMap& map = *GetMap(n);
    if (!flagged(map)) continue;
    map.AdjustData();
    if (flagged(map)) return 1;
  }
  return 0;
}

int TMapControl::ClearSitCache() {
  int refreshed = 0;
  for (int n = 0; n <= GetSiteCount(); ++n) {
    TDocMap* map = GetMap(n);
    if (!map || !map->GetStorage()) return 0;
    // Maps backed by a web feature service are refreshed through the
    // service's client; others are left as they are.
    if (!map->GetStorage()->GetHWFS()) continue;
  }
  return refreshed;
}

// ---- view scale ----

int TMapControl::SetViewScale(double& horizontal, double& vertical, TPaintControl& paint) {
  ViewScaleDocument document;
  document.setRegion = [this, &paint]() { SetRegion(paint); };
  return kst::SetViewScale(paint, paint.Bands(), horizontal, vertical, document);
}

int TMapControl::ChangeViewScale(double k, TPaintControl& paint) {
  if (!(k >= 1e-5)) k = 1;
  double h = paint.GetDrawScale() * k, v = h;
  return SetViewScale(h, v, paint);
}

int TMapControl::SetViewScale(double f, TPaintControl& paint) {
  double h = f, v = f;
  return SetViewScale(h, v, paint);
}

// ---- settings ----

void TMapControl::SetCommitObjectParm(const COMMITOBJECTPARM* parm) {
  if (parm) commitParm = LimitCommitObjectParm(*parm);
}

int TMapControl::SetChangeCall(ChangeCall call, void* parm) {
  changeCall = call;
  changeParm = parm;
  mainMap.Map().SetChangeCall(call, parm);
  for (int n = 1; n <= GetSiteCount(); ++n) GetMap(n)->Map().SetChangeCall(call, parm);
  return 1;
}

int TMapControl::SetAppendDataMode(int mode) {
  const int previous = appendDataMode;
  if (mode == 0) {
    SetRegion(paintControl);
    SetDiapasonRelief();
  }
  appendDataMode = mode;
  return previous;
}

}  // namespace kst
