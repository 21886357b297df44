// Undo and redo of whole journal actions: each record of the action is
// replayed backwards into a new action (60005 an undo, 60007 a redo), which
// is what the next redo replays in turn. An action whose records cannot be
// read, or of which no record could be applied, is not replayed: the call
// fails with the error reported, writes no action, and the action stays for
// another try.
#include <cstring>
#include <string>
#include <vector>

#include "foundation/kst_catalogue.h"
#include "foundation/kst_messages.h"
#include "platform/kst_window.h"
#include "vectormap/kst_map.h"

namespace kst {

namespace {

constexpr int kSplitRecords = 63999;
constexpr int kErrorRead = 60003, kErrorData = 60005;
constexpr UINT kMessageStage = 0x593;
constexpr UINT kMessagePercent = 0x590;

// Reads a whole record of a back file: its first eight bytes give the length.
std::vector<char> BackRecord(TMapStorage& s, int sheet, int part, uint32_t position) {
  if (!position) return {};
  char head[8] = {};
  auto read = [&](int64_t at, void* to, int n) {
    return part == 1 ? s.ReadBackData(sheet, at, to, n)
           : part == 2 ? s.ReadBackSemn(sheet, at, to, n)
                       : s.ReadBackDraw(sheet, at, to, n);
  };
  if (read(position, head, 4) != 4) return {};
  if (part != 2 || (head[2] == '\xFF' && head[3] == '\xFF')) {
    if (read(position, head, 8) != 8) return {};
  }
  const uint32_t length = part == 1 ? StoredMetricLength(head) : part == 2 ? StoredSemanticsLength(head)
                                                                           : StoredGraphicsLength(head);
  const uint32_t limit = part == 1 ? 0x1FFFFFF : part == 2 ? 0x3FFFFFF : 0x40000;
  if (length < 4 || length > limit) return {};
  std::vector<char> out(length);
  if (read(position, out.data(), static_cast<int>(length)) != static_cast<int>(length)) return {};
  return out;
}

}  // namespace

// Writes back copy `copy` of the object as its current state, with the
// deleted bit cleared; the copy is cancelled. 1 when written.
int TMap::RestoreBackCopy(int sheet, int number, int copy) {
  const char* cached = storage_->GetHead(sheet, number);
  if (!cached) return 0;
  HEADRECORD stored;
  std::memcpy(&stored, cached, sizeof stored);
  HEADRECORD saved{};
  const int r = copy > 0 ? storage_->ReadBackObject(sheet, copy, &saved) : 0;
  if (!r || saved.Key != stored.Key) {
    if (!HeadDeleted(stored)) return 0;
    stored.State &= static_cast<uint16_t>(~kHeadDeleted);
    return UpdateObject(number, sheet, reinterpret_cast<FVSPR*>(&stored), nullptr, nullptr, nullptr, 0) ? 1 : 0;
  }
  std::vector<char> metric, semantics, graphics;
  if (r > 0) {
    metric = BackRecord(*storage_, sheet, 1, saved.Metric);
    semantics = BackRecord(*storage_, sheet, 2, saved.Semantic);
    graphics = BackRecord(*storage_, sheet, 3, saved.Graphic);
    if (saved.Metric && metric.empty()) return 0;
    if (saved.Semantic && semantics.empty()) return 0;
    if (saved.Graphic && graphics.empty()) return 0;
    // Parts the earlier state did not have are removed.
    if (semantics.empty() && stored.Semantic) semantics = {'\xFF', '\x7F', 4, 0};
    if (graphics.empty() && stored.Graphic) graphics = {'\xFE', '\x7F', '\xFF', '\x7F', 12, 0, 0, 0, 0, 0, 0, 0};
  }
  HEADRECORD head = saved;
  head.State &= static_cast<uint16_t>(~kHeadDeleted);
  head.Next = stored.Next;
  head.Back = stored.Back;
  if (!UpdateObject(number, sheet, reinterpret_cast<FVSPR*>(&head), metric.empty() ? nullptr : metric.data(),
                    semantics.empty() ? nullptr : semantics.data(), graphics.empty() ? nullptr : graphics.data(),
                    graphics.empty() ? 0 : 1))
    return 0;
  // The copy goes only once it is the object again, so that a failed write
  // leaves it for the next undo.
  storage_->DeleteObjectCopy(sheet, copy, saved.Key);
  return 1;
}

// Replays one journal record: 1 applied, 0 skipped.
int TMap::ReplayRecord(const ACTIONRECORD& record, bool undo) {
  const int sheet = record.List;
  if (sheet < 1 || !IsOpenList(sheet)) return 0;
  int number = static_cast<int>(record.Object);
  const char* head = number > 0 ? storage_->GetHead(sheet, number) : nullptr;
  const bool byKey = !head || AsHead(const_cast<char*>(head))->Key != record.Key;
  // A move leaves the key on its deleted old head: the live head is the object.
  const bool moved = !byKey && record.Operation != 2 && HeadDeleted(*AsHead(const_cast<char*>(head)));
  if (byKey || moved) {
    // The object was renumbered since (a move or a sort): found by its key.
    int found = 0;
    const int count = GetZeroHead(sheet)->Count;
    for (int n = 1; n <= count && !found; ++n) {
      const char* h = storage_->GetHead(sheet, n);
      if (h && AsHead(const_cast<char*>(h))->Key == record.Key && (byKey || !HeadDeleted(*AsHead(const_cast<char*>(h)))))
        found = n;
    }
    if (found) number = found;
    else if (byKey) return 0;
  }
  switch (record.Operation) {
    case 1: return DeleteObject(number, sheet) ? 1 : 0;
    case 2: return UnDeleteObject(number, sheet) ? 1 : 0;
    case 4: return RestoreBackCopy(sheet, number, static_cast<int>(record.Back));
    // A restore names no back copy: undone and redone by deleting again.
    case 8: return DeleteObject(number, sheet) ? 1 : 0;
    default: return 0;
  }
}

int TMap::ReplayAction(int flags, bool undo) {
  if (!storage_ || !storage_->IsActionWrite()) return 0;
  if (undo) storage_->Lock();
  storage_->HideAdjust();
  auto release = [&](int result) {
    storage_->FreeAdjust();
    if (undo) storage_->UnLock();
    return result;
  };
  int undone = 0;
  int a = undo ? storage_->ReadLastAction(flags & 1) : storage_->ReadLastUndoAction(&undone, flags & 1);
  int count = a ? storage_->GetActionRecordCount(a) : 0;
  if (!a || !count) return release(0);
  const HWND window = NoticeWindow();
  const char16_t* stage = _alltext(undo ? 162 : 163);
  int skipped = 0;
  for (;;) {
    ACTIONHEAD head{};
    storage_->ReadAction(a, &head);
    const float step = 100.0f / static_cast<float>(count);
    ACTIONRECORD fixed[8];
    std::vector<ACTIONRECORD> grown;
    ACTIONRECORD* records = fixed;
    if (count > 8) {
      try {
        grown.resize(static_cast<size_t>(count) + (undo ? 1 : 0));
      } catch (const std::bad_alloc&) {
        storage_->ErrorMessage(60001, stage);
        return release(0);
      }
      records = grown.data();
    }
    if (window) SendMessageTo(window, kMessageStage, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(stage));
    if (!storage_->GetActionRecords(a, count, records)) {
      // Replaying nothing and marking the action would lose it unreplayed.
      storage_->ErrorMessage(kErrorRead, stage);
      return release(0);
    }
    storage_->CreateAction(undo ? kActionUndo : kActionRedo);
    storage_->Error(0);
    int sent = -1, applied = 0, missed = 0;
    for (int k = 1; k <= count; ++k) {
      const int percent = static_cast<int>(static_cast<float>(k) * step);
      if (percent != sent && window) SendMessageTo(window, kMessagePercent, static_cast<WPARAM>(percent), 0);
      sent = percent;
      const ACTIONRECORD& r = records[count - k];
      if (r.List < 1) continue;  // names no object: nothing to replay
      if (ReplayRecord(r, undo)) ++applied;
      else ++missed;
    }
    if (missed && !applied) {
      // Not one record could be applied: the action was not replayed and
      // stays as it is, and no empty undo or redo action is left to stand
      // for it (one that did journal a change is kept). The code is the one
      // a failed operation stored, else the records no longer match the map.
      if (!storage_->DropAction()) storage_->CommitAction(0, nullptr);
      const int code = storage_->GetLastError() ? storage_->GetLastError() : kErrorData;
      storage_->ErrorMessage(code, stage);
      return release(0);
    }
    storage_->CommitAction(0, nullptr);
    skipped += missed;
    storage_->MarkAction(a);
    if (!undo) break;
    // The parts of an action that the journal split are undone together.
    const int b = storage_->ReadLastAction(flags & 1);
    const int next = b ? storage_->GetActionRecordCount(b) : 0;
    if (b != 0 && b == a - 1 && next > kSplitRecords) {
      a = b;
      count = next;
      continue;
    }
    break;
  }
  if (skipped) {
    // Records that could no longer be applied are reported, not lost silently.
    std::string line = std::string(undo ? "Undo" : "Redo") + " action: " + std::to_string(skipped) +
                       " record(s) could not be applied";
    WriteToLog(line.c_str(), 0);
  }
  release(1);
  if (window) SendMessageTo(window, kMessagePercent, static_cast<WPARAM>(-2), 0);
  return 1;
}

int TMap::AbolitionLastAction(int flags) { return ReplayAction(flags, true); }

int TMap::RedoLastAction(int flags) { return ReplayAction(flags, false); }

}  // namespace kst
