// Sorting a map in place: each sheet is copied object by object, in
// drawing order, into a temporary sheet that then replaces the sheet's
// files. A sheet whose objects could not all be written keeps its files.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "classifier/kst_maprsc.h"
#include "foundation/kst_catalogue.h"
#include "foundation/kst_messages.h"
#include "objects/kst_maplist.h"
#include "objects/kst_mapsort.h"
#include "objects/kst_objinfo.h"
#include "objects/kst_semvalue.h"
#include "platform/kst_text.h"
#include "platform/kst_window.h"
#include "vectormap/kst_map.h"
#include "vectormap/kst_mapsort_order.h"
#include "vectormap/kst_showindex.h"
#include "vectormap/kst_vectorfile.h"

namespace kst {
namespace {

bool HasGuid(char* semantics) {
  if (!semantics) return false;
  TSemnEdit view{TObjectSemn(reinterpret_cast<SEMANTIC*>(semantics))};
  return view.FindCode(kSemObjectGuid) != nullptr;
}

// kPassed leaves an object out without spoiling the sheet. kFailed lets the remaining objects be
// tried but bars the sheet from being written back. kAbort ends the whole run.
enum class Moved { kWritten, kPassed, kFailed, kAbort };

// One sorting run over a map. Run settles the precision and the layer order, then SortSheet fills
// a temporary sheet through MoveObject and puts it in place of the source sheet with Remove. The
// request is held by reference and must outlive the object.
class InPlace {
 public:
  InPlace(TMap* map, const MapSortRequest& request) : map_(map), r_(request), report_(request) {}
  int Run();

 private:
  // 1 sorted or passed over as the mode says, 0 not sorted, -1 the whole
  // run ends (cancelled or stopped after a write error).
  int SortSheet(int s, int sheets);
  Moved MoveObject(int s, int i, TMapTempList& temp);
  void StageText(int s);
  int EndByUser(TMapTempList& temp, bool fromWindow);

  TMap* map_;
  const MapSortRequest& r_;
  SortReporter report_;
  std::array<uint8_t, 256> layers_{};
  std::vector<char> formula_;
  SortMetricKind metricKind_ = SortMetricKind::kKeep;
  // Filled by MoveObject and emptied for each sheet; SortSheet reads it after the write-back to
  // rebuild the show index.
  std::vector<std::pair<HEADRECORD, int>> indexed_;  // heads written and their new numbers
  bool sheetFailed_ = false;
};

// Dropping the temporary sheet is enough to cancel, since the source sheet is replaced only by
// Remove. The log line is written only when the window ended the run.
int InPlace::EndByUser(TMapTempList& temp, bool fromWindow) {
  temp.Delete();
  if (fromWindow)
    WriteSortLog(map_, u"Map sorting end by user", u"Окончание сортировки карты по требованию пользователя");
  return -1;
}

int InPlace::Run() {
  const int mode = r_.mode;
  bool toFloat = false;
  if (mode != 0x590) {
    if ((mode & 0x04) && map_->GetPrecision() == 0) {
      map_->SetPrecision(1);
      map_->SetPrecisionType(1);
    }
    if (mode & 0x08) {
      if (map_->IsRealPlace() == 0) {
        map_->SetPrecision(0);
        toFloat = true;
      }
      WriteSortLog(map_, u"Map precision - normal", u"Точность координат - нормальная");
    }
  }
  // Floats win when mode bit 0x08 has just lowered the precision. Otherwise a map with a precision
  // set, and not the mini one, stores doubles, and the rest keep each metric's kind.
  if (toFloat) metricKind_ = SortMetricKind::kFloat;
  else if (map_->GetPrecision() != 0 && !map_->IsPrecisionMini()) metricKind_ = SortMetricKind::kDouble;

  TMapRsc* rsc = map_->GetResource();
  if (!rsc || !rsc->IsActive()) return 0;
  layers_ = SortLayerSequence(rsc);
  WriteSortLog(map_, u"Map sorting begin", u"Начало сортировки карты");
  if (map_->CreateAction(kSortAction)) map_->CommitAction(0, nullptr);

  const int sheets = map_->Count();
  int unsorted = 0;
  for (int s = 1; s <= sheets; ++s) {
    const int done = SortSheet(s, sheets);
    // A negative result stops the run at once, while 0 only counts the sheet and goes on to the
    // next. Sheets finished before a stop keep their new order.
    if (done < 0) return 0;
    if (done == 0) ++unsorted;
  }
  report_.Send(kSortSheet, sheets, sheets);
  if (unsorted) {
    WriteSortLog(map_, u"Map sorting end with error", u"Аварийное окончание сортировки карты");
    return 0;
  }
  WriteSortLog(map_, u"Map sorting end", u"Окончание сортировки карты");
  return 1;
}

void InPlace::StageText(int s) {
  if (r_.mode != 0x590 || !report_.HasWindow()) return;
  std::u16string text = _alltext2(169);
  const char* nomenclature = map_->Nomenclature(s);
  text += AnsiToUtf16(nomenclature ? nomenclature : "");
  if (text.size() > 127) text.resize(127);
  // The window receives a pointer into a local string, so it must have finished with the text when
  // this method returns.
  report_.ToWindow(kSortStage, -1, reinterpret_cast<intptr_t>(text.c_str()));
  report_.ToWindow(kSortStage, 0, 0);
}

int InPlace::SortSheet(int s, int sheets) {
  if (s > 1) map_->CloseList(s - 1);
  if (report_.Cancels(kSortSheet, sheets, s - 1)) return -1;
  if (!map_->IsOpenList(s)) {
    if (report_.Cancels(kSortSheetError, sheets, s)) return -1;
    return 0;
  }
  // 0x590 is a mode of its own with bit 0x01 clear, so it has to be named here to pass over sheets
  // already sorted.
  const bool skip = (r_.mode & 0x01) || r_.mode == 0x590;
  if (skip && map_->IsListSorted(s)) return report_.Cancels(kSortPercent, 100, s) ? -1 : 1;

  TMapTempList temp;
  if (!temp.Create(map_, s, r_.passwordMode, r_.password)) {
    if (report_.Cancels(kSortSheetError, sheets, s)) return -1;
    return 0;
  }
  const int records = map_->GetObjectCount(s);
  // An empty sheet counts as done and its files are left alone.
  if (records <= 0) {
    temp.Delete();
    return 1;
  }
  StageText(s);

  const bool keepDeleted = r_.mode != 0x590 && (r_.mode & 0x02);
  const SortSheetOrder order = BuildSortOrder(
      records, [&](int i) { return reinterpret_cast<const HEADRECORD*>(map_->GetHead(i, s)); }, layers_, keepDeleted);
  // One error report is sent for each object listed in badLocal, and each can cancel the run.
  for (size_t k = 0; k < order.badLocal.size(); ++k) {
    if (report_.Cancels(kSortSheetError, sheets, s)) return EndByUser(temp, false);
    if (report_.HasWindow() && !map_->IsOpenList(s)) break;
  }
  formula_ = SortFormulaKinds(map_->GetResource());
  // Holds only while the temporary sheet is being filled; it is set back to 0 before the
  // write-back.
  temp.TempMap().SetLoadState(-1);
  indexed_.clear();
  sheetFailed_ = false;

  SortProgress progress(records);
  // Stage percentages go to the window only in mode 0x590 and without a callback. The value 100 is
  // held back in the loop and sent once after it.
  const bool windowPercent = r_.mode == 0x590 && report_.HasWindow() && !report_.HasCall();
  int handled = 0;
  for (int i : order.records) {
    if (!map_->IsOpenList(s)) break;
    const Moved moved = MoveObject(s, i, temp);
    if (moved == Moved::kAbort) {
      if (report_.HasWindow()) report_.ToWindow(kSortSheetError, sheets, s);
      temp.Delete();
      WriteSortLog(map_, u"Map sorting end with error", u"Аварийное окончание сортировки карты");
      return -1;
    }
    if (moved == Moved::kFailed) sheetFailed_ = true;
    const int percent = progress.Step(++handled);
    if (percent < 0) continue;
    if (report_.Cancels(kSortPercent, percent, s)) return EndByUser(temp, !report_.HasCall());
    if (windowPercent && percent < 100 && report_.ToWindow(kSortStage, percent, 0) == kSortStage)
      return EndByUser(temp, true);
  }
  temp.TempMap().SetLoadState(0);
  report_.Send(kSortPercent, 100, s);
  if (windowPercent) report_.ToWindow(kSortStage, 100, 0);

  // A sheet missing an object it had is not written back.
  if (sheetFailed_) {
    temp.Delete();
    return 0;
  }
  // Mode bit 0x02 also keeps the sheet's back copies. When the write-back fails the source sheet
  // stays as it was, so it must not be marked sorted below.
  if (!temp.Remove(0, 0, (r_.mode & 0x02) ? 1 : 0)) return 0;

  map_->SetListSorted(s, 1);
  map_->UpdateSheetMode(s);
  if (TMapStorage* storage = map_->GetStorage()) storage->IsOrder(0);
  // Without bit 0x02 deleted objects were not asked for in the order, so their count starts again
  // from zero.
  if (!(r_.mode & 0x02)) map_->ClearDeleteObjectCount(s);
  // The sheet's show index names the new numbers.
  char16_t sin[1024] = {};
  if (TMapStorage* storage = map_->GetStorage(); storage && storage->GetSinName(s, sin, int(sizeof(sin)))) {
    map_->CloseList(s);
    TShowIndexTable index;
    index.Create(sin);
    for (auto& [head, number] : indexed_) index.SetIndex(reinterpret_cast<const FVSPR*>(&head), number);
    index.Close();
  }
  return 1;
}

// Copies object i of sheet s to the end of the temporary sheet. The calling order decides the new
// numbers, so SortSheet must call it in drawing order.
Moved InPlace::MoveObject(int s, int i, TMapTempList& temp) {
  char* stored = map_->GetHead(i, s);
  if (!stored) return Moved::kPassed;
  // A local copy: later changes to head, such as the cleared vector bit, do not reach the source
  // sheet.
  HEADRECORD head;
  std::memcpy(&head, stored, sizeof(head));
  const char* metric = map_->GetData(stored, s);
  char* semantics = map_->GetSemn(stored, s);
  char* graphics = head.Graphic ? map_->GetDraw(stored, s) : nullptr;
  TMapRsc* rsc = map_->GetResource();
  TObjectDesc desc(reinterpret_cast<FVSPR*>(&head));
  if (head.Code && rsc) desc.Press(rsc->GetObjPress(head.Code));

  TDataEdit edit;
  SortMetricRepair repair;
  // With structure control on, a missing metric or one left without points is logged and the
  // object is passed over, which does not count as a write failure. Log code 2 stands for
  // structure faults, 1 for the other cases.
  if (!RepairSortMetric(metric, head, true, edit, repair)) {
    map_->WriteToLog(s, head.Key, repair.badPoints ? 2 : 1);
    return Moved::kPassed;
  }
  if (repair.badPoints) map_->WriteToLog(s, head.Key, 2);
  if (repair.cut || repair.replaced) map_->WriteToLog(s, head.Key, 1);
  ApplySortMetricKind(edit, metricKind_);

  VECDATA vector{};
  bool hasVector = false;
  // The vector record is read under the old number i, and can be stored only after AppendObject
  // has given the new one. If it cannot be read, the state bit is cleared so that the head does
  // not announce a record that will not follow.
  if (head.State & kStateVector3D) {
    TVectorFile file(map_);
    hasVector = file.Record(s, i, &vector) != 0;
    if (!hasVector) head.State &= uint16_t(~kStateVector3D);
  }

  // Both objects are declared outside the branches because semantics may point into their buffers
  // until AppendObject has run.
  TObjectInfo object;
  TSemnEdit guided;
  // The size check covers codes beyond the classifier's kinds and an empty table, which is also
  // what a write error leaves behind.
  if (head.Code < formula_.size() && formula_[head.Code]) {
    object.Object(map_, desc, edit.Data(), TObjectSemn(reinterpret_cast<SEMANTIC*>(semantics)), s, i,
                  TObjectDraw(graphics));
    const int byFormula = object.UpdateSemanticByFormula(0);
    const int byDefault = object.AppendDefaultSemantic();
    if (byFormula > 0 || byDefault > 0) semantics = reinterpret_cast<char*>(object.Semantic().Address());
  } else if (map_->GetAutoObjectGUID() && !HasGuid(semantics)) {
    if (semantics) guided.Load(TObjectSemn(reinterpret_cast<SEMANTIC*>(semantics)));
    else guided.Allocate(4096);
    INTQUAD guid{};
    char text[40];
    // Semantics is switched to the edited record only when all three steps succeed; otherwise the
    // object goes on with what it had.
    if (CreateTheGUID(&guid) && GUIDToString(&guid, text) && guided.Append(TSemBlock(kSemObjectGuid, kSemGuid, text, 0)))
      semantics = reinterpret_cast<char*>(guided.Address());
  }

  const int number = temp.AppendObject(desc, edit.Data(), TObjectSemn(reinterpret_cast<SEMANTIC*>(semantics)),
                                       TObjectDraw(graphics));
  if (number > 0) {
    indexed_.push_back({head, number});
    if (hasVector) TVectorFile(&temp.TempMap()).Record(1, &vector, number, head.Key);
    return Moved::kWritten;
  }
  // This sheet can no longer be written back, so its remaining objects are tried without formulas.
  // SortSheet fills the table again for the next sheet.
  formula_.clear();
  map_->WriteToLog(s, head.Key, 3);
  return SortWriteErrorContinues() ? Moved::kFailed : Moved::kAbort;
}

}  // namespace

int SortMapInPlace(TMap* map, const MapSortRequest& request) {
  if (!map) return 0;
  InPlace sorting(map, request);
  return sorting.Run();
}

}  // namespace kst
