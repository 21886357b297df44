// Object editing of a map: appends, rewrites with their back copies,
// deletes, restores and draw-order moves, each told to the host's change
// callback.
#include <cmath>
#include <cstring>
#include <vector>

#include "vectormap/kst_map.h"
#include "vectormap/kst_map_seek.h"

namespace kst {

namespace {

#pragma pack(push, 1)
// The change notice given to the host's change callback.
struct ChangeNotice {
  int64_t Site;
  uint16_t Sheet;
  uint8_t Kind;   // 1 appended, 2 deleted, 4 changed
  uint8_t Parts;  // 1 head, 2 metric, 4 semantics, 8 graphics; 0xFF a sheet reload
  int32_t Key;
  int32_t Number;
  int32_t Reserve;
};
#pragma pack(pop)
static_assert(sizeof(ChangeNotice) == 24);

// A stored record copied out of the sheet caches, whose pointers a later
// read may move.
std::vector<char> Copy(const char* record, uint32_t length) {
  return record && length ? std::vector<char>(record, record + length) : std::vector<char>();
}

}  // namespace

void TMap::NotifyChange(int sheet, int kind, int parts, uint32_t key, int number) {
  if (!changeCall_) return;
  ChangeNotice notice{};
  notice.Site = static_cast<int64_t>(reinterpret_cast<intptr_t>(GetSiteIdent()));
  notice.Sheet = static_cast<uint16_t>(sheet);
  notice.Kind = static_cast<uint8_t>(kind);
  notice.Parts = static_cast<uint8_t>(parts);
  notice.Key = static_cast<int32_t>(key);
  notice.Number = number;
  changeCall_(changeParm_, &notice);
}

// Grows the corners of a real-place map's sheet to hold the object's frame
// with a margin of scale / 200; true when a corner moved. Corners: 1
// south-west, 2 north-west, 3 north-east, 4 south-east.
bool TMap::GrowCorners(int sheet, const HEADRECORD& head) {
  SHEETDESC* d = GetListDesc(sheet);
  if (!d || !IsRealPlace() || (head.X1 == 0 && head.X2 == 0)) return false;
  LISTREGISTER& r = d->Register;
  const double m = std::floor(Scale() / 200.0 + 0.9);
  const double x1 = head.X1 - m, y1 = head.Y1 - m, x2 = head.X2 + m, y2 = head.Y2 + m;
  if (r.X1 >= r.X3 || r.Y1 >= r.Y3) {
    r.X1 = r.X4 = x1;
    r.X2 = r.X3 = x2;
    r.Y1 = r.Y2 = y1;
    r.Y3 = r.Y4 = y2;
    return true;
  }
  bool changed = false;
  if (x1 < r.X1) r.X1 = r.X4 = x1, changed = true;
  if (y1 < r.Y1) r.Y1 = r.Y2 = y1, changed = true;
  if (x2 > r.X3) r.X3 = r.X2 = x2, changed = true;
  if (y2 > r.Y3) r.Y3 = r.Y4 = y2, changed = true;
  return changed;
}

// The metre frame of a sheet of a sheet map widened to hold its frame
// object, then the map border rebuilt.
void TMap::TakeFrameObject(int sheet, const HEADRECORD& head) {
  SHEETDESC* d = GetListDesc(sheet);
  if (!d) return;
  if (!IsRealPlace()) {
    const double unit = GetMetInDis();
    const double x1 = (head.X1 + d->OriginX) * unit + zeroX_, x2 = (head.X2 + d->OriginX) * unit + zeroX_;
    const double y1 = (head.Y1 + d->OriginY) * unit + zeroY_, y2 = (head.Y2 + d->OriginY) * unit + zeroY_;
    double* f = d->FrameMetres;
    f[0] = std::min(f[0], x1);
    f[1] = std::min(f[1], y1);
    f[2] = std::max(f[2], x2);
    f[3] = std::max(f[3], y2);
    storage_->IsDirty(1);
  }
  CreateMapBorder(0);
}

int TMap::GetCommitObjectParm(COMMITOBJECTPARM* parm) {
  if (!parm) return 0;
  *parm = commitParm_;
  return 1;
}

int TMap::AppendObject(int sheet, FVSPR* given, const char* metric, const char* semantics, const char* graphics) {
  if (!IsWrite() || !given) return 0;
  const int stateBefore = MapState();
  HEADRECORD* head = AsHead(given);
  SHEETDESC* d = GetListDesc(sheet);
  if (!d || !IsOpenList(sheet)) return 0;
  if (head->Code == kFrameObjectCode && !IsRealPlace() && !HeadDeleted(*head)) {
    // A sheet keeps one frame object.
    if (int frame = GetListFrameNumber(sheet, nullptr)) DeleteObject(frame, sheet);
  }
  head->Next = head->Back = 0;
  head->Metric = head->Semantic = head->Graphic = 0;
  int n = storage_->AppendObjectData(sheet, head, metric, semantics, graphics, kPartHead, GetResource());
  if (n == 0) return 0;
  if (n < 0) n = -n;
  if (HeadDeleted(*head)) return n;
  if (GrowCorners(sheet, *head)) UpdateListBorder(1, storage_->WorkMode() && IsMapLocal() ? 1 : 0);
  if (head->Code == kFrameObjectCode) {
    d->FrameObject = n;
    TakeFrameObject(sheet, *head);
  }
  NotifyChange(sheet, 1, kPartHead, head->Key, n);
  mapseek::UpdateCountByObject(this, 1, reinterpret_cast<const char*>(head), metric, semantics, sheet, n, stateBefore);
  return n;
}

int TMap::UpdateObject(int number, int sheet, FVSPR* given, const char* metric, const char* semantics,
                       const char* graphics, int graphicsChanged) {
  if (!given || !storage_ || !IsWrite()) return 0;
  const int stateBefore = MapState();
  HEADRECORD* head = AsHead(given);
  SHEETDESC* d = GetListDesc(sheet);
  if (!d || !IsOpenList(sheet)) return 0;
  const int count = GetZeroHead(sheet)->Count;
  d->Sorted = 0;
  if (number < 1 || number > count) {
    if (head->Next || head->Back) return Error(60040), 0;
    // An object the sheet does not hold is appended, never written over
    // another object.
    return AppendObject(sheet, given, metric, semantics, graphics);
  }
  const char* cached = storage_->GetHead(sheet, number);
  if (!cached) return 0;
  HEADRECORD stored;
  std::memcpy(&stored, cached, sizeof stored);
  if (cached != reinterpret_cast<const char*>(head)) {
    head->Next = stored.Next;
    head->Back = stored.Back;
  }
  // The records are rewritten where they are stored now.
  head->Metric = stored.Metric;
  head->Semantic = stored.Semantic;
  head->Graphic = stored.Graphic;
  head->Local = static_cast<uint16_t>((head->Local & ~0xF0) | (stored.Local & 0xF0));
  int kind;
  if (HeadDeleted(*head)) {
    kind = 2;
    if (head->Code == kFrameObjectCode) d->FrameObject = 0;
  } else {
    kind = 4;
    if (number == d->FrameObject && head->Code != kFrameObjectCode) d->FrameObject = 0;
  }
  if (!graphicsChanged) graphics = nullptr;

  // The stored records, copied out of the caches.
  const int64_t metricAt = int64_t{stored.Metric} * ((stored.Local & 0xF0) ? 16 : 1);
  std::vector<char> oldMetric, oldSemn, oldDraw;
  if (stored.Metric) {
    const char* p = storage_->GetLongMetric(sheet, metricAt);
    oldMetric = Copy(p, StoredMetricLength(p));
  }
  if (stored.Semantic) {
    const char* p = storage_->GetSemantic(sheet, stored.Semantic);
    oldSemn = Copy(p, StoredSemanticsLength(p));
  }
  if (stored.Graphic) {
    const char* p = storage_->GetGraphic(sheet, stored.Graphic);
    oldDraw = Copy(p, StoredGraphicsLength(p));
  }

  const int journal = storage_->WorkMode();
  int back = 0;
  if (journal) {
    if (metric || semantics || graphics) {
      static const char kEmptySemantics[4] = {'\xFF', '\x7F', 4, 0};
      back = storage_->SaveBackObject(sheet, &stored, oldMetric.empty() ? nullptr : oldMetric.data(),
                                      oldSemn.empty() ? kEmptySemantics : oldSemn.data(),
                                      oldDraw.empty() ? nullptr : oldDraw.data());
    } else {
      back = storage_->SaveBackHead(sheet, &stored);
    }
    if (!back) {
      WriteToLog("Save back object failure", 0);
      return 0;
    }
  }
  // Records are written under the data lock whether or not the journal is
  // on: another process may be appending to the same files.
  if (!storage_->LockListData(sheet)) return 0;
  const HEADRECORD before = *head;
  auto fail = [&](const char* text) {
    storage_->UnLockListData(sheet);
    head->Metric = before.Metric;
    head->Semantic = before.Semantic;
    head->Graphic = before.Graphic;
    head->Local = before.Local;
    if (text) WriteToLog(text, 0);
    return 0;
  };
  auto failed = [this]() {
    int e = storage_->GetLastError();
    return e == 60004 || e == 60005 || e == 60011;
  };
  int parts = kPartHead;
  if (graphics) {
    if (head->Graphic && (oldDraw.empty() || oldDraw.size() < StoredGraphicsLength(graphics))) head->Graphic = 0;
    storage_->Error(0);
    if (storage_->WriteObjectDraw(sheet, head, graphics) > 0) {
      if (!(d->FileFlags & kSheetGraphics)) {
        d->FileFlags |= kSheetGraphics;
        storage_->IsDirty(1);
      }
    } else if (failed()) {
      return fail("Write object graphics failure");
    }
    if (head->Graphic) parts |= kPartGraphicsBit;
  }
  if (metric) {
    const uint32_t length = StoredMetricLength(metric);
    if (head->Metric) {
      if (oldMetric.empty()) {
        head->Metric = 0;
      } else if (length > oldMetric.size()) {
        // A longer record stays only where it is the last of the file; a
        // file whose length is not known cannot show that.
        const int64_t end = storage_->RecordFileLength(sheet, 1);
        if (end < 0 || metricAt + static_cast<int64_t>(oldMetric.size()) < end) head->Metric = 0;
      }
      if (!head->Metric) head->Local &= static_cast<uint16_t>(~0xF0);
    }
    storage_->Error(0);
    if (storage_->WriteObjectData(sheet, head, metric) <= 0) return fail("Write object data failure");
    parts |= kPartMetricBit;
  }
  if (semantics) {
    if (head->Semantic && (oldSemn.empty() || oldSemn.size() < StoredSemanticsLength(semantics))) head->Semantic = 0;
    storage_->Error(0);
    if (storage_->WriteObjectSemn(sheet, head, semantics) > 0) {
      if (!(d->FileFlags & kSheetSemantics)) {
        d->FileFlags |= kSheetSemantics;
        storage_->IsDirty(1);
      }
    } else if (failed()) {
      return fail("Write object semantics failure");
    }
    parts |= kPartSemanticsBit;
  }
  storage_->UnLockListData(sheet);
  if (metric && GrowCorners(sheet, *head)) UpdateListBorder(1, journal ? 1 : 0);
  if (!storage_->UpdateObjectData(sheet, number, head, parts, back)) return 0;
  if (journal) {
    NotifyChange(sheet, kind, parts, head->Key, number);
    mapseek::UpdateCountByObject(this, kind, reinterpret_cast<const char*>(head), metric, semantics, sheet, number,
                                 stateBefore);
  }
  return number;
}

// Deletes or restores an object: the storage sets or clears the deleted bit.
int TMap::MarkDeleted(int number, int sheet, bool deleted) {
  if (!storage_ || !IsOpenList(sheet)) return 0;
  const int stateBefore = MapState();
  char* cached = storage_->GetHead(sheet, number);
  if (!cached) return 0;
  HEADRECORD head;
  std::memcpy(&head, cached, sizeof head);
  if (!(deleted ? storage_->DeleteObject(sheet, number, &head) : storage_->UnDeleteObject(sheet, number, &head)))
    return 0;
  SHEETDESC* d = GetListDesc(sheet);
  if (d) d->Sorted = 0;
  const bool journal = storage_->WorkMode() != 0;
  if (journal) NotifyChange(sheet, deleted ? 2 : 4, kPartHead, head.Key, number);
  if (deleted && head.Code == kFrameObjectCode && d) d->FrameObject = 0;
  storage_->UpdateMode();
  if (journal)
    mapseek::UpdateCountByObject(this, deleted ? 2 : 1, reinterpret_cast<const char*>(&head), nullptr, nullptr, sheet,
                                 number, stateBefore);
  return number;
}

int TMap::DeleteObject(int number, int sheet) { return MarkDeleted(number, sheet, true); }

int TMap::UnDeleteObject(int number, int sheet) { return MarkDeleted(number, sheet, false); }

int TMap::MoveInChain(int number, int sheet, FVSPR* head, int (TMapStorage::*move)(int, int, HEADRECORD*)) {
  if (!storage_ || !head || !IsOpenList(sheet)) return 0;
  const char* cached = storage_->GetHead(sheet, number);
  const uint16_t flags = cached ? AsHead(const_cast<char*>(cached))->Flags : 0;
  int n = (storage_->*move)(sheet, number, AsHead(head));
  // A move that had nothing to do is no change.
  const bool changed = n != number || AsHead(head)->Flags != flags;
  if (n && changed && storage_->WorkMode()) NotifyChange(sheet, 4, kPartHead, AsHead(head)->Key, number);
  storage_->UpdateMode();
  return n;
}

int TMap::UpdateObjectUp(int number, int sheet, FVSPR* head) {
  return MoveInChain(number, sheet, head, &TMapStorage::UpdateObjectUp);
}

int TMap::UpdateObjectDown(int number, int sheet, FVSPR* head) {
  return MoveInChain(number, sheet, head, &TMapStorage::UpdateObjectDown);
}

// Answers the object's number after the move (not a bare 1), so that a
// handle that takes the result keeps naming its object.
int TMap::UpdateObjectNormal(int number, int sheet, FVSPR* head) {
  return MoveInChain(number, sheet, head, &TMapStorage::UpdateObjectNormal);
}

}  // namespace kst
