// The map's sheet locks for readers and writers, its refresh after changes
// made by other documents or processes, saving its passport, and its
// transaction-log commits.
#include "vectormap/kst_map.h"
#include "vectormap/kst_server_seam.h"
#include "vectormap/kst_storage_list.h"

namespace kst {

namespace {

constexpr int kPolls = 33;
constexpr int kDropPolls = 100;

}  // namespace

// A writer takes the common-buffer lock before the sheet lock, as a lookup
// does: the lookups it makes while it holds the sheet take it again. The
// sheet counts those holds, so that the unlock leaves what the lock took
// even when the storage took the common buffer in between.
void TMap::LockList(int sheet) {
  LISTSTACK* s = storage_ ? storage_->GetListStack(sheet) : nullptr;
  if (!s) return;
  const bool common = storage_->GetCommonBuffer() != nullptr;
  if (common) StorageList().CommonReadLock().Enter();
  s->section.Enter();
  if (common) ++s->commonHolds;
}

void TMap::UnLockList(int sheet) {
  LISTSTACK* s = storage_ ? storage_->GetListStack(sheet) : nullptr;
  if (!s) return;
  const bool common = s->commonHolds > 0;
  if (common) --s->commonHolds;
  s->section.Leave();
  if (common) StorageList().CommonReadLock().Leave();
}

int TMap::LockListForRead(int sheet, bool keepSection) {
  if (!storage_ || noLock_) return 0;
  LISTSTACK* s = storage_->GetListStack(sheet);
  // No writer in the sheet and no refresh waiting: the sheet is taken and
  // the reader counted at once. Nothing is waited for while the sheet is
  // held, so a refresh that needs the sheet cannot be blocked by it.
  if (s && !storage_->GetCommonBuffer() && s->section.TryEnter()) {
    if (storage_->Adjust().TryHideAdjust()) {
      if (storage_->IsDataHotReady(sheet) != 1 || keepSection) return 1;
      s->section.Leave();
      return -1;
    }
    s->section.Leave();
  }
  // A writer in the sheet finishes first.
  if (s) {
    s->section.Enter();
    s->section.Leave();
  }
  storage_->HideAdjust();
  if (storage_->GetCommonBuffer()) {
    StorageList().CommonReadLock().Enter();
    return 2;
  }
  if (s && storage_->IsDataHotReady(sheet) == 1) return -1;
  if (s) s->section.Enter();
  return 1;
}

void TMap::UnLockListForRead(int sheet, int mode) {
  if (!storage_ || mode == 0) return;
  if (mode == 2) {
    storage_->FreeAdjust();
    StorageList().CommonReadLock().Leave();
    return;
  }
  if (mode > 0) {
    if (LISTSTACK* s = storage_->GetListStack(sheet)) s->section.Leave();
  }
  storage_->FreeAdjust();
}

int TMap::Save(int commit) {
  if (!IsWrite()) return 0;
  if (storage_->IsTempMap()) {
    storage_->IsDirty(0);
    return 1;
  }
  // A user map whose objects moved its border first wraps them again.
  if (storage_->IsUpdateBorder()) {
    storage_->SetUpdateBorder(0);
    UpdateListBorderByObjects();
  }
  int changed = storage_->IsDirty();
  if (commit) {
    TMapRsc* rsc = GetResource();
    if (rsc && rsc->IsActive() && rsc->IsWrite()) rsc->Save(0);
  }
  int result = 1;
  if ((changed || commit) && (commit || storage_->IsMapLocal())) {
    // A passport that could not be written stays pending, and the save
    // reports the failure.
    if (!storage_->Save(changed)) return 0;
    result = -1;
  }
  storage_->IsDirty(0);
  return result;
}

int TMap::SaveMode(int state) {
  if (!storage_) return 0;
  storage_->SaveMode(state);
  return state;
}

int TMap::CommitAction(int mode, int* number) {
  int action = 0;
  int result = storage_ ? storage_->CommitAction(mode, &action) : 0;
  if (storage_ && parent_ && result) storage_->PassActionToWfs(parent_, site_, action);
  if (number) *number = action;
  return result;
}

int TMap::UpdateMap() {
  if (!storage_ || !storage_->IsActive() || storage_->Count() < 1) return 0;
  return OpenMap(nullptr, 0, nullptr, 0, 0);
}

int TMap::AdjustData() {
  if (!storage_ || !storage_->IsActive() || storage_->IsTempMap()) return 0;
  const std::u16string name = name_.substr(0, 1023);
  storage_->CheckServerState();
  if (storage_->IsSleep()) {
    const ServerLinkAccess& server = GetServerLinkAccess();
    HANDLE link = server.linkByAlias ? server.linkByAlias(name.c_str()) : 0;
    if (link) {
      // Woken only by a server that can be reached again.
      if (!server.linkState || server.linkState(link) != 1) return 0;
      // Readers are given their time; the reopen goes ahead regardless.
      // The priority lock is left before the reopen, which may give the
      // storage back.
      storage_->LockAdjustPriority();
      storage_->Adjust().WaitReaders(kPolls);
      storage_->UnLockAdjustPriority();
      OpenData(name.c_str(), 0, nullptr, 0);
      return -1;
    }
  }
  Save(0);
  const intptr_t serverBefore = storage_->GetAliasHandle();
  int changed = 1;
  const int mode = storage_->CheckMode(&changed);
  if (mode == 2) {
    storage_->LockAdjustPriority();
    if (storage_->Adjust().WaitReaders(kDropPolls)) {
      storage_->ClearCache();
      if (TMapRsc* rsc = GetResource()) rsc->ClearCache();
    }
    storage_->UnLockAdjustPriority();
    return 2;
  }
  if (changed == 0) return 0;
  storage_->LockAdjustPriority();
  if (!storage_->Adjust().WaitReaders(kPolls)) {
    storage_->UnLockAdjustPriority();
    return 0;
  }
  int result = 0;
  bool rscChanged = false;
  TMapRsc* rsc = GetResource();
  if (rsc && rsc->IsActive()) {
    if (storage_->GetAliasHandle() != serverBefore) rsc->UpdateAliasHandle(int(storage_->GetAliasHandle()));
    if (rsc->AdjustData() < 0 || rsc->Mode() != storage_->RscState()) {
      result = -1;
      rscChanged = true;
    }
    if (rsc->ColorStyle() != colorStyle_ || rsc->GetRscColorCount() > colors_.GetColorCount()) {
      if (!SetPaletteByNumber(paletteNumber_)) RestoreColors();
      colorStyle_ = rsc->ColorStyle();
      result = -1;
    }
  }
  if (mode != 0) {
    if (storage_->IsMapLocal() || !RefreshServerSheets(mode)) {
      // Every sheet is closed and the passport read again: the other
      // writer's objects are seen from the next read on.
      storage_->CloseList(-1);
      if (storage_->IsActive() && storage_->Count() > 0) OpenMap(nullptr, 0, nullptr, 0, 0);
    }
    result = -1;
  }
  AdjustRealSelect(0);
  if (rscChanged && storage_->IsMapLocal()) CheckObjectCodes();
  storage_->UnLockAdjustPriority();
  return result;
}

bool TMap::RefreshServerSheets(int mode) {
  if (!storage_->ReadPasp(-1)) {
    storage_->ClearCache();
    return false;
  }
  const int count = storage_->Count();
  if (count == 1) {
    RefreshServerSheet(1, mode != -1);
    return true;
  }
  std::vector<int> modes(512);
  bool any = false;
  for (int first = 1; first <= count;) {
    const int got = storage_->GetListMode(modes.data(), 512, first);
    if (got <= 0) break;
    any = true;
    for (int k = 0; k < got && first + k <= count; ++k) {
      const SHEETDESC* d = storage_->GetListDesc(first + k);
      if (d && d->ChangeCounter != modes[size_t(k)]) RefreshServerSheet(first + k, true);
    }
    first += got;
  }
  return any;
}

void TMap::RefreshServerSheet(int sheet, bool askChanges) {
  LockList(sheet);
  if (!askChanges || storage_->UpdateListObjects(sheet, 1000, 0, nullptr, 0) < 1) {
    storage_->ClearCache(sheet);
    storage_->OpenList(sheet);
  }
  NotifySheetReload(sheet);
  UnLockList(sheet);
}

void TMap::NotifySheetReload(int sheet) { NotifyChange(sheet, 4, 0xFF, 0xFFFFFFFFu, -1); }

}  // namespace kst
