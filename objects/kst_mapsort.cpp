/*
 * Holds the steps that the sorting runs draw on: sending progress and reading the answer, flagging
 * kinds with formula semantics, and making a metric fit to be written again. Reports go through
 * SortReporter, whose answer decides whether a run goes on. InstallMapSorting hands both sorting
 * functions to the map's seam.
 */
#include "objects/kst_mapsort.h"

#include <algorithm>
#include <cstring>

#include "classifier/kst_maprsc.h"
#include "foundation/kst_catalogue.h"
#include "foundation/kst_messages.h"
#include "objects/kst_objdesc.h"
#include "platform/kst_window.h"

namespace kst {

int64_t SortReporter::Send(UINT message, int64_t value1, int64_t value2) const {
  if (r_.call) return r_.call(r_.parm, message, value1, value2);
  return ToWindow(message, value1, value2);
}

int64_t SortReporter::ToWindow(UINT message, int64_t value1, int64_t value2) const {
  // The 0 returned without a window differs from the report messages, so a run with nobody
  // listening is not cancelled.
  if (!r_.window) return 0;
  return static_cast<int64_t>(SendMessageTo(r_.window, message, static_cast<WPARAM>(value1),
                                            static_cast<LPARAM>(value2)));
}

// With 250 records a percent is 2.5 records: 2 handled give 0, equal to the starting value, so -1;
// 3 give 1, which is reported; 4 give 1 again, so -1.
int SortProgress::Step(int handled) {
  if (records_ <= 0) return -1;
  const double step = records_ / 100.0;
  const int percent = static_cast<int>(std::min(100.0, handled / step));
  if (percent == last_) return -1;
  last_ = percent;
  return percent;
}

std::vector<char> SortFormulaKinds(TMapRsc* rsc) {
  std::vector<char> flags;
  if (!rsc || !rsc->IsActive()) return flags;
  const int kinds = rsc->GetObjCount();
  // One slot more than the kinds, so the code itself is the index. Without an active classifier
  // the vector is empty, so callers must check its size first.
  flags.assign(size_t(std::max(kinds, 0)) + 1, 0);
  for (int kind = 15; kind <= kinds; ++kind) {
    const int count = rsc->GetObjPosSemCount(kind);
    for (int n = 1; n <= count; ++n) {
      const int type = rsc->GetSemType(uint32_t(rsc->GetObjPosSem(kind, n)));
      if (type == 22 || type == 23) {
        flags[size_t(kind)] = 1;
        break;
      }
    }
  }
  return flags;
}

bool RepairSortMetric(const char* record, const HEADRECORD& head, bool structControl, TDataEdit& edit,
                      SortMetricRepair& repair) {
  repair = {};
  const int local = HeadLocal(head);
  const int text = local == kLocalTitle || local == kLocalMixed ? 1 : 0;
  int32_t kind = 0;
  if (record) std::memcpy(&kind, record, 4);
  if (record && kind >= int32_t(0x7FF87FF8)) {
    TObjectData view(const_cast<char*>(record));
    std::vector<char> copy;
    // The point count is lowered in a private copy, because the record passed in is only to be
    // read.
    if (view.PointLimit() < view.PointCount()) {
      copy.assign(record, record + view.Length());
      TObjectData(copy.data()).PointCount(view.PointLimit());
      record = copy.data();
      repair.cut = true;
    }
    if (!edit.Load(reinterpret_cast<const LONGMETRIC*>(record), text)) return false;
    // Without structure control nothing is checked here, and a metric without points is accepted
    // by the last return of this branch.
    if (structControl && edit.StructControl() <= 0) {
      repair.badPoints = true;
      if (edit.TotalPointCount() == 0) return false;
    }
    if (local == kLocalLine && edit.Data().IsMultiPolygon() && !edit.Data().GetMultiDesc()) {
      edit.SetMultiPolygon(0, 0);
      edit.SetMultiPolygon(1, 1);
    }
    return edit.TotalPointCount() > 0 || !structControl;
  }
  // A missing metric is passed over in place; a record of an older kind,
  // and a missing one in a rebuild, becomes one point at the frame's middle.
  if (!record && structControl) return false;
  if (!edit.Create(kIdDouble2, text)) return false;
  // The sum is taken in 64 bits so that two large coordinates cannot overflow; the halving drops
  // the fraction, so 10 and 13 give 11.
  const double x = double((int64_t(head.X1) + int64_t(head.X2)) / 2);
  const double y = double((int64_t(head.Y1) + int64_t(head.Y2)) / 2);
  edit.AppendPoint(x, y);
  repair.replaced = true;
  return true;
}

void ApplySortMetricKind(TDataEdit& edit, SortMetricKind kind) {
  if (kind == SortMetricKind::kKeep) return;
  const bool d3 = IsMetric3D(edit.Kind());
  if (kind == SortMetricKind::kFloat) edit.ChangeKind(int(d3 ? kIdFloat3 : kIdFloat2));
  else edit.ChangeKind(int(d3 ? kIdDouble3 : kIdDouble2));
}

bool SortWriteErrorContinues() {
  // With message boxes disabled nobody is asked and the run goes on.
  return !MessageEnableValue() || ShowMessageBox(NoticeWindow(), _alltext2(170), _alltext2(171), 0x2004) != kIdNo;
}

void CopySortText(char16_t* buffer, int size, const std::u16string& text) {
  if (!buffer || size < 2) return;
  // The size is in bytes and one character is kept for the terminator: 10 bytes hold 4 characters
  // and the zero.
  const size_t room = size_t(size) / 2 - 1;
  const size_t n = std::min(room, text.size());
  std::copy_n(text.data(), n, buffer);
  buffer[n] = 0;
}

void SetSortError(const MapSortRequest& request, int code, const std::u16string& message) {
  if (request.error) *request.error = code;
  CopySortText(request.message, request.messageSize, message);
}

void InstallMapSorting() {
  MapSortAccess access;
  access.inPlace = SortMapInPlace;
  access.rebuild = SortMapByRebuilding;
  InstallMapSortAccess(access);
}

}  // namespace kst
