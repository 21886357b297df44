// Adjusted filtering and smoothing on the maps of a document.
#include "document/kst_generalize.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "document/kst_doclist.h"
#include "document/kst_docwalk.h"
#include "document/kst_siteobjects.h"
#include "foundation/kst_messages.h"
#include "geometry/kst_generalfilter.h"
#include "geometry/kst_generalspline.h"
#include "objects/kst_objdesc.h"
#include "objects/kst_objinfo.h"

namespace kst {
namespace {

// The objects of one list of one map; deleted ones are passed over.
class ListNeighbours final : public GeneralNeighbours {
 public:
  // Keeps a reference to the map, so the map must outlive this object.
  ListNeighbours(TMap& map, int list) : map_(map), list_(list) {}
  int Count() override { return ObjectCountInList(map_, list_); }
  // Objects are numbered from 1. Bit 0 of State marks a deleted one, which gives 0 just as an
  // unreadable head does, so callers skip both alike.
  int Read(int number, TObjectInfo& work) override {
    FVSPR head;
    if (!ReadHead(map_, list_, number, head) || (head.State & 1)) return 0;
    return work.Object(&map_, list_, number) ? 1 : 0;
  }
  // Unlike Read, this does not screen out deleted objects; a caller that cares must look at State
  // itself.
  int Head(int number, FVSPR& head) override { return ReadHead(map_, list_, number, head) ? 1 : 0; }
  // The index of the heads' frames is built on the first question and kept
  // for the list's whole run.
  bool Near(const DFRAME& frame, std::vector<int>& out) override {
    if (!index_.Built()) {
      const int count = Count();
      // Each slot starts as an inverted frame (X1 above X2). Deleted or unreadable objects keep
      // it, so slot i - 1 still belongs to object i.
      std::vector<DFRAME> frames(size_t(std::max(count, 0)), DFRAME{1, 1, 0, 0});
      for (int i = 1; i <= count; ++i) {
        FVSPR head;
        if (ReadHead(map_, list_, i, head) && !(head.State & 1))
          frames[size_t(i) - 1] = DFRAME{double(head.X1), double(head.Y1), double(head.X2), double(head.Y2)};
      }
      index_.Build(frames);
    }
    index_.Query(frame, out);
    return true;
  }

 private:
  TMap& map_;
  int list_;
  // Built once and not refreshed: frames that change after the first Near call are not seen by
  // later ones.
  GeneralFrameIndex index_;
};

// The map of the document that holds the object, or null.
TMap* ObjectMap(TKestrum& doc, TObjectInfo& info) {
  // A negative map number means the map is not part of this document, so an object of a foreign
  // map is refused.
  TMap* map = info.Map();
  return map && doc.GetMapNumber(map) >= 0 ? map : nullptr;
}

}  // namespace

int GeneralFilter(TKestrum& doc, TObjectInfo& info, double tolerance) {
  // Written as a negated comparison so that NaN is refused along with zero and negative values.
  if (!(tolerance > 0) || !std::isfinite(tolerance)) return 0;
  TMap* map = ObjectMap(doc, info);
  const int list = info.ListNumber();
  if (!map || list < 1) return 0;
  ListNeighbours neighbours(*map, list);
  TGeneralFilter filter;
  return filter.Run(NoticeWindow(), neighbours, list, info, tolerance) ? 1 : 0;
}

int GeneralFilterInMap(TKestrum& doc, HSITE site, int sheet, double tolerance, HWND window) {
  if (!(tolerance > 0) || !std::isfinite(tolerance) || !site || sheet < 1) return 0;
  TDocMap* docMap = MapOfDocument(doc, site);
  if (!docMap) return 0;
  TMap& map = docMap->Map();
  ListNeighbours neighbours(map, sheet);
  TGeneralFilter filter;
  TObjectInfo object;
  // One work object is created up front and refilled by Read for each number in the loop.
  if (!object.CreateObject(&map, sheet, int(kIdFloat2), 0)) return 0;
  const int count = neighbours.Count();
  for (int i = 1; i <= count; ++i) {
    // A skipped object does not stop the run, but a filter that fails on a readable one ends it
    // with 0.
    if (neighbours.Read(i, object) && !filter.Run(0, neighbours, sheet, object, tolerance)) return 0;
    // Reports progress in percent: object 50 of 200 sends 25. A zero reply cancels the run; the -2
    // message is then sent, as it is after the last object.
    if (!GeneralSendMessage(window, WPARAM(unsigned((100.0 / count) * i)), 0)) {
      GeneralSendMessage(window, WPARAM(-2), 0);
      return 0;
    }
  }
  GeneralSendMessage(window, WPARAM(-2), 0);
  return 1;
}

int GeneralBendSpline(TKestrum& doc, TObjectInfo& info, int bend, int points, double tolerance, double precision) {
  // Zero is accepted for all four settings; the negated tests also turn NaN away.
  if (bend < 0 || points < 0 || !(tolerance >= 0) || !(precision >= 0)) return 0;
  TMap* map = ObjectMap(doc, info);
  const int list = info.ListNumber();
  if (!map || list < 1) return 0;
  ListNeighbours neighbours(*map, list);
  TGeneralSpline spline;
  return spline.Run(NoticeWindow(), neighbours, list, info, bend, points, tolerance, precision) ? 1 : 0;
}

}  // namespace kst
