// Earlier states of an object: reading the map's back copies into the
// handle, walking the edit journal back to an action, and cancelling back
// copies. The restored state stays in the handle until the caller commits.
#include <cstring>
#include <vector>

#include "objects/kst_objinfo.h"
#include "vectormap/kst_map.h"

namespace kst {
namespace {

// Reads a whole stored part at a position: its head first, then the
// length the head gives, checked against the part's limits.
bool ReadWholePart(TMap* map, int sheet, int part, int back, uint32_t position,
                   std::vector<char>& out) {
  // Position 0 means the part has nothing stored, so it counts as a failed read.
  if (!position) return false;
  char head[8] = {};
  uint32_t length = 0;
  if (part == kPartMetric) {
    // Eight bytes are enough to judge a metric: its kind comes first and its total length at byte
    // 4, and both are checked before any buffer is sized from them.
    if (!map->ReadObjectPart(sheet, part, back, position, head, 8)) return false;
    std::memcpy(&length, head + 4, 4);
    uint32_t kind;
    std::memcpy(&kind, head, 4);
    if (!IsMetricSignature(kind) || length < 16 || length >= kMetricLimit) return false;
  } else if (part == kPartSemantic) {
    if (!map->ReadObjectPart(sheet, part, back, position, head, 4)) return false;
    // Two 0xFF bytes at offsets 2 and 3 mean that the first four bytes do not settle the length,
    // so the head is read again with eight. Otherwise the last four bytes stay zero from the
    // initialisation.
    if (uint8_t(head[2]) == 0xFF && uint8_t(head[3]) == 0xFF && !map->ReadObjectPart(sheet, part, back, position, head, 8))
      return false;
    length = SemanticRecordLength(head, 8);
    if (!length || length > (1u << 26)) return false;
  } else {
    if (!map->ReadObjectPart(sheet, part, back, position, head, 8)) return false;
    uint32_t ident;
    std::memcpy(&ident, head, 4);
    std::memcpy(&length, head + 4, 4);
    if (ident != kDrawIdent || length < 12 || length > kDrawLimit) return false;
  }
  // The length covers the head too, so the whole part is read again from the same position.
  out.assign(length, 0);
  return map->ReadObjectPart(sheet, part, back, position, out.data(), int(length)) != 0;
}

}  // namespace

// Loads the parts named by head into the handle and adopts that head last, so head_ still gives
// the live positions while the parts are read. With current set, the parts come from the live
// record (back 0, positions from head_). Otherwise they come from the back copy at head's own
// positions. Returns n, or 0 on the first part that fails.
int TObjectInfo::ReadObjectCopy(int n, FVSPR& head, int current) {
  if (!map_) return 0;
  std::vector<char> part;
  if (head.Metric) {
    uint32_t position = current ? head_.Metric : head.Metric;
    if (position) {
      if (!ReadWholePart(map_, list_, kPartMetric, current ? 0 : 1, position, part)) return 0;
      int local = head.Local & 0xF;
      if (!metric_.Load(reinterpret_cast<LONGMETRIC*>(part.data()), local == kLocalTitle || local == kLocalMixed))
        return 0;
      // Marked as changed so that a commit limited to changed parts still writes the restored
      // metric.
      metric_.IsDirty(1);
    }
  }
  // From here the head must name the live record's position, not the back copy's. The same is done
  // for the semantics and the graphics.
  head.Metric = head_.Metric;
  if (head.Semantic) {
    uint32_t position = current ? head_.Semantic : head.Semantic;
    if (position) {
      if (!ReadWholePart(map_, list_, kPartSemantic, current ? 0 : 1, position, part)) return 0;
      if (!semn_.Load(TObjectSemn(part.data()), uint32_t(part.size()))) return 0;
      semn_.CheckLength(1);
      semn_.Walker().IsDirty(1);
    }
  }
  head.Semantic = head_.Semantic;
  if (head.Graphic) {
    uint32_t position = current ? head_.Graphic : head.Graphic;
    if (position) {
      if (!ReadWholePart(map_, list_, kPartDraw, current ? 0 : 1, position, part)) return 0;
      if (!draw_.Load(TObjectDraw(reinterpret_cast<IMGDRAW*>(part.data()), uint32_t(part.size())))) return 0;
      draw_.IsDirty(1);
    }
    head.Graphic = head_.Graphic;
  } else if (draw_.Address()) {
    // The earlier state had no graphics, so those now in the handle must go. A missing metric or
    // semantics, by contrast, leaves the handle's own in place.
    draw_.Clear();
  }
  // The links belong to the live record and are carried over before head_ is overwritten.
  head.Next = head_.Next;
  head.Back = head_.Back;
  head_ = head;
  desc_ = &head_;
  return n;
}

int TObjectInfo::RestoreBackObject(int copy) {
  if (!map_ || number_ == 0 || copy <= 0 || !objmap::IsOpenList(map_, list_)) return 0;
  FVSPR head{};
  int r = map_->BackObjectHead(list_, copy, &head);
  // The key must match, so a copy of another object is refused before it touches the handle.
  if (!r || head.Key != desc_.Key()) return 0;
  // The sign of r tells where the parts are: -7 gives copy 7 with the parts read from the live
  // record, while 7 reads them from the back copies.
  return ReadObjectCopy(r < 0 ? -r : r, head, r < 0);
}

int TObjectInfo::ReadObjectCopyByNumber(int n) {
  if (n < 1 || !desc_.Ident() || number_ == 0 || !map_ || !objmap::IsOpenList(map_, list_)) return 0;
  FVSPR head{};
  int r = map_->BackObjectHeadByNumber(list_, n, &head, desc_.Key());
  if (!r) return 0;
  return ReadObjectCopy(r < 0 ? -r : r, head, r < 0);
}

int TObjectInfo::RestoreBackObject(int32_t date, int32_t time) {
  if (!map_ || list_ == 0 || number_ == 0) return 0;
  int a = map_->JournalActionByTime(date, time);
  if (a <= 0) return 0;
  // The walk includes the action it is given: if action 5 is found, it goes back through 4, while
  // action 1 stays 1.
  return RestoreBackObjectByAction(a == 1 ? a : a - 1);
}

// Goes from the newest action down to the given one, so that each older state replaces the newer
// one in the handle. Returns the number of this object's records met, and 0 if an action head
// cannot be read or a restore fails.
int TObjectInfo::RestoreBackObjectByAction(int action) {
  if (!map_ || list_ == 0 || number_ == 0 || !desc_.Ident()) return 0;
  int count = 0;
  std::vector<ACTIONRECORD> records(32);
  for (int a = map_->JournalLastAction(); a >= action && a > 0; --a) {
    ACTIONHEAD head{};
    if (!map_->JournalReadAction(a, &head)) return 0;
    if ((head.Type >= 60000 && head.Type <= 60003) || head.Type == 60008) continue;
    if (head.Type == 60004) break;
    if (records.size() < size_t(head.Count) + 1) records.resize(size_t(head.Count) + 1);
    if (!map_->JournalActionRecords(a, head.Count, records.data())) break;
    for (int i = 0; i < head.Count; ++i) {
      const ACTIONRECORD& r = records[size_t(i)];
      // Records are matched by sheet and key, not by the object's number.
      if (r.List != list_ || r.Key != desc_.Key()) continue;
      ++count;
      if (r.Operation == 2) desc_.Cancel(0);
      else if (!RestoreBackObject(int(r.Back))) return 0;
    }
  }
  desc_.Cancel(0);
  return count;
}

int TObjectInfo::DeleteObjectCopy(int n) {
  if (!desc_.Ident() || !map_ || n <= 0 || number_ == 0 || !objmap::IsOpenList(map_, list_)) return 0;
  return map_->DeleteBackCopy(list_, n, desc_.Key());
}

int TObjectInfo::DeleteObjectCopyToNumber(int n) {
  if (!desc_.Ident() || !map_ || n <= 0 || number_ == 0 || !objmap::IsOpenList(map_, list_)) return 0;
  return map_->DeleteBackCopiesToNumber(list_, n, desc_.Key());
}

}  // namespace kst
