// The object handle's group union: the members of an object group that
// touch the object are united into its metric one by one, through the union
// engine that geometry/ installs (ObjectUnionAccess), with progress sent to
// the process-wide message window.
#include <cstdint>
#include <utility>
#include <vector>

#include "foundation/kst_catalogue.h"
#include "foundation/kst_messages.h"
#include "objects/kst_objgeom_seams.h"
#include "objects/kst_objgroup.h"
#include "objects/kst_objinfo.h"
#include "platform/kst_window.h"

namespace kst {
namespace {

ObjectUnionAccess gUnions;

constexpr UINT kUnionProgress = 0x590;
constexpr int kUnionStageText = 215;  // "Union of objects"
constexpr int32_t kUnionErrLimit = 60109;

// Progress of one union. A reply of 0x590 to the stage or a percent message
// cancels; the end message goes out once, after the start was sent.
class UnionProgress {
 public:
  UnionProgress() : window_(IsMessageEnable() ? NoticeWindow() : HWND(0)) {}
  ~UnionProgress() { End(); }
  bool Start() {
    started_ = true;
    return Send(WPARAM(uint32_t(0xFFFFFFFF)));
  }
  bool Percent(int joined, int total) { return Send(WPARAM(total > 0 ? joined * 100 / total : 0)); }
  void End() {
    if (!started_ || ended_) return;
    ended_ = true;
    if (window_) SendMessageTo(window_, kUnionProgress, WPARAM(uint32_t(0xFFFFFFFE)), 0);
  }
  // A cancel at the start ends without the end message.
  void Quiet() { ended_ = true; }

 private:
  bool Send(WPARAM w) {
    if (!window_) return true;
    const LPARAM text = reinterpret_cast<LPARAM>(_alltext(kUnionStageText));
    return SendMessageTo(window_, kUnionProgress, w, text) != LRESULT(kUnionProgress);
  }
  HWND window_;
  bool started_ = false;
  bool ended_ = false;
};

}  // namespace

void InstallObjectUnionAccess(const ObjectUnionAccess& access) { gUnions = access; }
const ObjectUnionAccess& ObjectUnions() { return gUnions; }

int TObjectInfo::UnionGroupData(double precision, TObjectGroup* group, int remove) {
  if (!map_ || !desc_.Ident() || !metric_.Metric()) return 0;
  const int local = ObjectLocal();
  if (local != 0 && local != 1) return 0;
  if (!group || !group->Check() || group->ListCount() < 1) return 0;
  TObjectGroup work(group);
  if (!work.Check()) return 0;
  const int total = group->ObjectCountGroup();

  UnionProgress progress;
  if (!progress.Start()) {
    progress.Quiet();
    return -1;
  }
  if (!work.FindObjectNumber(list_, number_)) return 0;

  const MetricMapPlane& facts = Facts();
  const bool geo = facts.IsRealGeo != 0;
  const bool metres = facts.IsRealMetric != 0;
  TDataEdit A;
  if (!A.Load(metric_) || (geo && !GeoToPlane(A))) return 0;
  const uint32_t kind = metric_.Kind();
  const int text = metric_.IsTextMetric();

  // The map's own join distance on maps storing plane metres (1 : 10000
  // gives 0.1 m); elsewhere the engine's default.
  double tolerance = metres ? map_->Scale() / 100000.0 : -1.0;
  if (precision > tolerance && int64_t(precision * 100000) != 0) tolerance = precision;

  double hx = 0, hy = 0;
  objmap::SheetOrigin(map_, list_, &hx, &hy);
  const auto unite = ObjectUnions().uniteMetrics;
  int joined = 0;
  // Joined members leave the map only once the whole union has succeeded:
  // a failure or a cancel later in the scan would otherwise lose them.
  std::vector<std::pair<int, int>> members;  // sheet, object number
  bool scan = true;
  while (scan) {
    scan = false;
    const int entries = work.ListCount();
    if (entries < 1) return 0;
    if (entries == 1) {
      const int only = work.ListNumber(1);
      if (work.ObjectCount(only) == 1 && work.FindObjectNumber(list_, number_)) break;
    }
    for (int t = 1; t <= entries && !scan; ++t) {
      const int sheet = work.ListNumber(t);
      const int count = work.ObjectCount(sheet);
      for (int k = 1; k <= count; ++k) {
        const int number = work.ObjectNumber(sheet, k);
        if (sheet == list_ && number == number_) continue;
        if (!objmap::HasStorage(map_)) return 0;
        const FVSPR* at = objmap::Head(map_, sheet, number);
        if (!at) return 0;
        const FVSPR head = *at;
        if (head.State & kStateCancel) continue;
        const StoredRecord rec = objmap::Metric(map_, &head, sheet);
        TDataEdit B;
        if (!rec.Address || rec.Available < 16 || !B.Load(reinterpret_cast<const LONGMETRIC*>(rec.Address), 0))
          return 0;
        if (geo) {
          if (!GeoToPlane(B)) return 0;
        } else if (!metres) {
          // Both metrics measured from this object's sheet origin.
          double sx = 0, sy = 0;
          objmap::SheetOrigin(map_, sheet, &sx, &sy);
          if ((sx != hx || sy != hy) && !B.RelocateObject(DOUBLEPOINT{sx - hx, sy - hy})) return 0;
        }
        if (!progress.Percent(joined, total)) return -1;
        TDataEdit united;
        int32_t error = 0;
        const int r = unite ? unite(A, B, local, tolerance, united, &error) : -1;
        if (r < 0) continue;
        if (r == 0) {
          if (error == kUnionErrLimit) {
            error_ = kUnionErrLimit;
            return 0;
          }
          continue;
        }
        if (!A.Load(united)) return 0;
        work.DeleteObject(sheet, number);
        ++joined;
        members.push_back({sheet, number});
        if (!progress.Percent(joined, total)) return -1;
        scan = true;  // a member apart from A may touch what A has become
        break;
      }
    }
  }

  if (joined == 0) {
    group->Load(&work);
    return 0;
  }
  if (geo && !PlaneToGeo(A)) return 0;
  TDataEdit before;
  if (!before.Load(metric_)) return 0;
  const int dirty = metric_.IsDirty();
  const FVSPR headBefore = head_;
  auto restore = [&] {
    metric_.Load(before);
    metric_.IsDirty(dirty);
    head_ = headBefore;
  };
  if (!metric_.Load(A.Metric(), text)) {
    restore();
    return 0;
  }
  if (metric_.Kind() != kind) metric_.ChangeKind(int(kind));
  metric_.IsDirty(1);
  objmap::BuildBorder(map_, list_, &head_, metric_.Metric(), semn_.Address(), draw_.Address());
  if (remove) {
    // A member that cannot be deleted undoes the union: the members deleted
    // before it come back and the object keeps its metric.
    for (size_t k = 0; k < members.size(); ++k) {
      if (map_->DeleteObject(members[k].second, members[k].first)) continue;
      while (k-- > 0) map_->UnDeleteObject(members[k].second, members[k].first);
      restore();
      return 0;
    }
  }
  group->Load(&work);
  return 1;
}

}  // namespace kst
