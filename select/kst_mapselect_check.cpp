// The object tests of a search context: the header conditions, then
// semantics, title and measures, with the sample and the inversion rule.
#include <cstring>

#include "objects/kst_objinfo.h"
#include "objects/kst_objmap.h"
#include "objects/kst_semvalue.h"
#include "select/kst_mapselect.h"

namespace kst {

// The title test counts only for the two localizations that carry text, and only when a non-empty
// pattern is set. Otherwise the title plays no part in the verdict.
bool TMapSelect::TitleApplies(int local) const {
  return (local == kLocalTitle || local == kLocalMixed) && f_.titleFlag && f_.titleLength > 0;
}

int TMapSelect::TitleMatches(TDataEdit& metric) const {
  // The bound is inclusive because subjects are numbered from 0 up to SubjectCount(). With a count
  // of 2, subjects 0, 1 and 2 are tried, and one match is enough.
  for (int n = 0; n <= metric.SubjectCount(); ++n) {
    if (!metric.FirstPointSubject(n) || !metric.GetTextData()) continue;
    char16_t text[256];
    // The size is given in bytes, so 512 for 256 characters. A text that cannot be read ends the
    // whole test as no match, without trying later subjects.
    if (!metric.GetText(text, int(sizeof text))) return 0;
    bool match = f_.textMode == 1 ? CompareStringUn(text, f_.title) == kCmpEqual : WcsiCmp(text, f_.title) == 0;
    if (match) return 1;
  }
  return 0;
}

int TMapSelect::VerifyObject(const FVSPR& head, const LONGMETRIC* metric, const SEMANTIC* semantics, int number,
                             int sheet) {
  const char* record = reinterpret_cast<const char*>(metric);
  // The clamp keeps an unsigned length above INT32_MAX from turning negative in the cast, which
  // would make the metric look too short below.
  int32_t size = metric ? int32_t(std::min<uint32_t>(metric->Length, INT32_MAX)) : 0;
  return VerifyObject(head, record, size, TObjectSemn(const_cast<SEMANTIC*>(semantics)), number, sheet);
}

int TMapSelect::VerifyObject(const FVSPR& head, const char* metric, int32_t metricSize, TObjectSemn semantics,
                             int number, int sheet) {
  const SelectFields& f = f_;
  if (f.frozenFlag && sheet > 0 && number > FrozenCount(sheet)) return 0;
  // Filter 2 rejects objects whose code is 0, filter 1 rejects those with a non-zero code, and
  // other values reject nothing.
  if (f.drawFilter == 2 ? head.Code == 0 : f.drawFilter == 1 && head.Code != 0) return 0;
  int local = head.Local & 0xF;
  if (f.localFlag && !(f.locals >> local & 1)) return 0;
  if (f.layerFlag && !Bit(f.layers, head.Local >> 8)) return 0;
  // An object with code 0 skips the code test and goes on to the later conditions.
  if (f.codeFlag && head.Code && !Bit(f.codes, head.Code)) return 0;
  if (f.frameFlag && !FrameCheck(head)) return 0;
  if (f.keyFlag && !KeyCheck(head.Key)) return 0;
  bool title = TitleApplies(local);
  if (f.semanticFlag) {
    // Semantics and title act as alternatives. A semantic hit drops the title test. A miss leaves
    // the decision to the title only if there is at most one semantic condition and the title
    // applies. With two conditions a miss rejects at once.
    if (f.semantics.CheckSemantic(semantics, *this))
      title = false;
    else if (f.semantics.GetCount() > 1 || !title)
      return 0;
  }
  if (!title && !f.measureFlag) return 1;

  TDataEdit edit;
  if (metric && metricSize >= 16) {
    edit.SetBuffer(const_cast<char*>(metric), metricSize, local == kLocalTitle || local == kLocalMixed ? 1 : 0);
    if (title && !TitleMatches(edit)) return 0;
    return MeasureCheck(sheet, &head, &edit);
  }
  // Without a metric the title cannot be tested; the centre of the header
  // frame stands for the object in the measure test.
  if (!f.measureFlag) return 0;
  // The coordinates are summed as doubles and halved, so X1 = 100 and X2 = 300 give a one-point
  // metric at 200.
  if (!edit.Create(kIdDouble2, 0) || !edit.AppendPoint((head.X1 + double(head.X2)) * 0.5, (head.Y1 + double(head.Y2)) * 0.5))
    return 0;
  return MeasureCheck(sheet, &head, &edit);
}

int TMapSelect::CheckObjectHead(const FVSPR& head, int number, int sheet) {
  TMap* map = f_.map;
  if (!map) return Inverted(VerifyObject(head, nullptr, 0, TObjectSemn(), number, sheet));
  StoredRecord metric, semantics;
  // The records are fetched only when a condition will read them, which keeps header-only searches
  // cheap.
  if (f_.measureFlag || TitleApplies(head.Local & 0xF)) metric = objmap::Metric(map, &head, sheet);
  if (f_.semanticFlag) semantics = objmap::Semantics(map, &head, sheet);
  int32_t size = int32_t(std::min<uint32_t>(metric.Available, INT32_MAX));
  return Inverted(VerifyObject(head, metric.Address, size,
                               TObjectSemn(const_cast<char*>(semantics.Address)), number, sheet));
}

int TMapSelect::CheckObject(const FVSPR& head, int number, int sheet) {
  if (IsSample()) {
    // A number outside the sample is refused here directly, so the inversion rule does not turn it
    // into a hit.
    if (!InSample(number, sheet)) return 0;
    if (!SampleComplex()) return 1;
  }
  return CheckObjectHead(head, number, sheet);
}

int TMapSelect::CheckObject(TObjectDesc desc, int number, int sheet) {
  return desc.Ident() ? CheckObject(*desc.Ident(), number, sheet) : 0;
}

int TMapSelect::CheckObject(const FVSPR& head, TObjectData metric, TObjectSemn semantics, int number, int sheet) {
  int32_t size = int32_t(std::min<uint32_t>(metric.Length(), INT32_MAX));
  return Inverted(
      VerifyObject(head, reinterpret_cast<const char*>(metric.Address()), size, semantics, number, sheet));
}

int TMapSelect::CheckObject(TObjectInfo& object) {
  const FVSPR* head = object.Head();
  if (!head) return 0;
  if (f_.sheetFlag && !f_.inversion && !Bit(f_.sheets, uint32_t(object.ListNumber()) % kSelectSheets)) return 0;
  if (IsSample()) return InSample(object.ObjectNumber(), object.ListNumber());
  TDataEdit& metric = object.Metric();
  const char* record = reinterpret_cast<const char*>(metric.Metric());
  // The smaller of the recorded length and the buffer size is used, so the tests do not read past
  // the buffer.
  int32_t size = record ? int32_t(std::min<uint32_t>(metric.Length(), uint32_t(metric.BufferSize()))) : 0;
  return Inverted(VerifyObject(*head, record, size, TObjectSemn(object.Semantic().Address()), object.ObjectNumber(),
                               object.ListNumber()));
}

int TMapSelect::CheckObject(TObjectInfo* object) { return object ? CheckObject(*object) : 0; }

}  // namespace kst
