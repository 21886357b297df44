// The map's sheet locks for readers and writers, its refresh after changes
// made by other documents or processes, saving its passport, and its
// transaction-log commits.
#include "vectormap/kst_map.h"
#include "vectormap/kst_storage_list.h"

namespace kst {

namespace {

constexpr int kPolls = 33;
constexpr int kDropPolls = 100;

}  // namespace

void TMap::LockList(int sheet) {
  if (LISTSTACK* s = storage_ ? storage_->GetListStack(sheet) : nullptr) s->section.Enter();
}

void TMap::UnLockList(int sheet) {
  if (LISTSTACK* s = storage_ ? storage_->GetListStack(sheet) : nullptr) s->section.Leave();
}

int TMap::LockListForRead(int sheet) {
  if (!storage_ || noLock_) return 0;
  LISTSTACK* s = storage_->GetListStack(sheet);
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
  if (!storage_ || !storage_->IsEdit() || !edit_) return 0;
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
  if (number) *number = action;
  return result;
}

int TMap::UpdateMap() {
  if (!storage_ || !storage_->IsActive() || storage_->Count() < 1) return 0;
  return OpenMap(nullptr, 0, nullptr, 0, 0);
}

int TMap::AdjustData() {
  if (!storage_ || !storage_->IsActive() || storage_->IsTempMap()) return 0;
  storage_->CheckServerState();
  Save(0);
  int changed = 1;
  int mode = storage_->CheckMode(&changed);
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
  TMapRsc* rsc = GetResource();
  if (rsc && rsc->IsActive() && rsc->AdjustData() < 0) result = -1;
  if (rsc && rsc->IsActive() && rsc->ColorStyle() != colorStyle_) {
    RestoreColors();
    result = -1;
  }
  if (mode != 0) {
    // Every sheet is closed and the passport read again: the other
    // writer's objects are seen from the next read on.
    storage_->CloseList(-1);
    if (storage_->IsActive() && storage_->Count() > 0) OpenMap(nullptr, 0, nullptr, 0, 0);
    result = -1;
  }
  storage_->UnLockAdjustPriority();
  return result;
}

}  // namespace kst
