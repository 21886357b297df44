// The sample walks of a search context over its whole map, the inversion
// of the sample, and the two cached counts with their upkeep by the map's
// object edits.
#include <memory>
#include <new>
#include <string_view>

#include "foundation/kst_messages.h"
#include "objects/kst_objmap.h"
#include "select/kst_mapselect.h"
#include "select/kst_select_area.h"
#include "select/kst_sample_walk.h"
#include "select/kst_select_progress.h"
#include "platform/kst_text.h"

namespace kst {
namespace {

// UpdateSelectCountByObject compares these values whole, in a switch, so a sum of two of them,
// such as 3, reaches its default branch and leaves the counts as they are.
enum : int { kChangeAppend = 1, kChangeDelete = 2, kChangeUpdate = 4 };

bool Deleted(const FVSPR& head) { return (head.State & kStateCancel) != 0; }

// The sheets of a bound map with storage; 0 when the walks cannot run.
int WalkSheets(TMap* map) { return map && objmap::HasStorage(map) ? objmap::SheetCount(map) : 0; }

// The context's own window is preferred, and the notice window stands in when the context has
// none.
HWND WalkWindow(const TMapSelect& select) {
  HWND window = select.GetWinHandle();
  return window ? window : NoticeWindow();
}

}  // namespace

// Adds every object that passes the context's conditions to the sample. Numbers already sampled
// stay, since AppendSample answers -1 for them and changes nothing.
int TMapSelect::SetSampleBySelectObjects() {
  TMap* map = f_.map;
  // An empty locals mask with its flag on means that nothing can be selected.
  // UpdateSelectCountByObject leaves the context in this state when the last sampled object is
  // deleted.
  if (!map || (f_.localFlag && f_.locals == 0)) return 0;
  const int sheets = WalkSheets(map);
  if (sheets < 1) return 0;
  SetActive();
  // Blocks may remain in the buffer while the sample condition is off, so they are freed before a
  // new sample starts. ClearSample also sets the condition to 0, which is why SampleSelect(1) has
  // to follow it.
  if (!IsSample()) {
    ClearSample();
    SampleSelect(1);
  }
  SelectProgress progress(WalkWindow(*this), SelectProgress::kBySelect);
  for (int sheet = 1; sheet <= sheets; ++sheet) {
    const int count = objmap::ObjectCount(map, sheet);
    int hint = 0;
    for (int number = 1; number <= count; ++number) {
      // A stop by the user keeps what was sampled so far and still answers 1, whereas
      // SetSampleByObject drops the whole sample.
      if (!progress.Report(sheet, sheets, number, count)) return 1;
      const FVSPR* at = objmap::Head(map, sheet, number, &hint);
      if (!at) continue;
      // The header is copied because a later read of the map may replace the cached block it lies
      // in.
      const FVSPR head = *at;
      if (Deleted(head) || !CheckObjectHead(head, number, sheet)) continue;
      AppendSample(number, sheet);
    }
  }
  return 1;
}

// Adds to the sample, or with `remove` takes from it, every object of one code that is not
// deleted. The other conditions of the context are not consulted.
int TMapSelect::SetSampleByObject(int code, int remove) {
  TMap* map = f_.map;
  const int sheets = WalkSheets(map);
  if (sheets < 1) return 0;
  SetActive();
  if (!IsSample()) {
    ClearSample();
    SampleSelect(1);
  }
  bool stopped = false;
  {
    SelectProgress progress(WalkWindow(*this), SelectProgress::kByObject);
    for (int sheet = 1; sheet <= sheets && !stopped; ++sheet) {
      const int count = objmap::ObjectCount(map, sheet);
      int hint = 0;
      for (int number = 1; number <= count; ++number) {
        const FVSPR* at = objmap::Head(map, sheet, number, &hint);
        if (!at) break;
        const FVSPR head = *at;
        if (Deleted(head)) continue;
        if (!progress.Report(sheet, sheets, number, count)) {
          stopped = true;
          break;
        }
        // Only the low 16 bits of `code` take part: 65537 selects the same objects as 1.
        if (head.Code != uint16_t(code)) continue;
        if (remove)
          DeleteSample(number, sheet);
        else
          AppendSample(number, sheet);
      }
    }
  }
  // Stopping frees the whole sample, including numbers that were in it before the call, and
  // switches the sample condition off. The answer is 1 all the same.
  if (stopped) ClearSample();
  return 1;
}

// Replaces the sample by its complement over the open sheets. With five objects, a sample of 2 and
// 4 and object 5 deleted, the result is 1 and 3.
int TMapSelect::InvertSample() {
  TMap* map = f_.map;
  if (!map || !IsSample()) return 0;
  const int sheets = WalkSheets(map);
  if (sheets < 1) return 0;
  // The complement is built apart because this sample is still being read by InSample. A failure
  // before the Load therefore leaves the old sample as it was, and the pointer frees the partial
  // one.
  std::unique_ptr<TSample> inverted(new (std::nothrow) TSample(map));
  if (!inverted) return 0;
  inverted->SampleSelect(1);
  SetActive();
  {
    SelectProgress progress(WalkWindow(*this), SelectProgress::kInvert);
    for (int sheet = 1; sheet <= sheets; ++sheet) {
      // A sheet that is not open gets no block in the result, even if the old sample had one for
      // it.
      if (!objmap::IsOpenList(map, sheet)) continue;
      const int count = objmap::ObjectCount(map, sheet);
      int hint = 0;
      for (int number = 1; number <= count; ++number) {
        progress.Report(sheet, sheets, number, count);  // the inversion cannot be stopped
        if (InSample(number, sheet)) continue;
        const FVSPR* at = objmap::Head(map, sheet, number, &hint);
        if (at && Deleted(*at)) continue;
        // Numbers come in increasing order: each goes behind the last.
        if (!inverted->FastAppendSample(number, sheet)) return 0;
      }
    }
  }
  if (!Load(inverted.get())) return 0;
  SampleSelect(1);
  // With this flag at 0, PartnerPasses lets membership in the sample decide alone, without testing
  // the conditions as well.
  SampleComplex(0);
  // The counts follow the new sample.
  IsChanged(1);
  return 1;
}

// Has to run before a cached count is read. Both counts share one changed flag and one map state,
// so they are dropped together; -1 marks a count that must be made again.
void TMapSelect::CheckCountCache() {
  const int state = objmap::MapState(f_.map);
  if (f_.changed || f_.mapState != state) {
    f_.selectedCount = f_.markedCount = -1;
    f_.changed = 0;
    f_.mapState = state;
  }
}

// Inversion turns round the area result only: an object that fails the header conditions gives 0
// either way, and without an area the flag has no effect. The area test comes last because each
// call sets up a new checker with its own copy of the area.
int TMapSelect::CountTest(const FVSPR& head, int number, int sheet) {
  if (!CheckObjectHead(head, number, sheet)) return 0;
  if (!f_.areaFlag) return 1;
  const int area = CheckHeadForArea(*this, head, sheet);
  return f_.inversion == 1 ? !area : area;
}

// Membership in the other context's sample is enough by itself unless that sample is complex; then
// the header conditions must hold too.
int TMapSelect::PartnerPasses(TMapSelect& other, const FVSPR& head, int number, int sheet) {
  if (other.IsSample()) {
    if (!other.InSample(number, sheet)) return 0;
    return other.SampleComplex() ? other.CheckObjectHead(head, number, sheet) : 1;
  }
  return other.CheckObjectHead(head, number, sheet);
}

// Answers from the cache when it is still valid, otherwise counts over the sheets that take part.
int TMapSelect::GetSelectObjectCount() {
  TMap* map = f_.map;
  const int sheets = WalkSheets(map);
  if (sheets < 1) return 0;
  CheckCountCache();
  if (f_.selectedCount != -1) return f_.selectedCount;
  int sum = 0;
  for (int sheet = 1; sheet <= sheets; ++sheet) {
    if (f_.sheetFlag && !ListCheck(sheet)) continue;
    // For a sample the block sizes are summed without reading any header, so the other conditions
    // and the area play no part.
    if (IsSample()) {
      sum += GetSamplesCount(sheet);
      continue;
    }
    const int count = objmap::ObjectCount(map, sheet);
    int hint = 0;
    for (int number = 1; number <= count; ++number) {
      const FVSPR* at = objmap::Head(map, sheet, number, &hint);
      if (!at) break;
      const FVSPR head = *at;
      if (!Deleted(head) && CountTest(head, number, sheet)) ++sum;
    }
  }
  return f_.selectedCount = sum;
}

// Counts the objects that pass both this context and `other`. Both must be bound to the same map,
// because object numbers are compared directly.
int TMapSelect::GetMarkObjectCount(TMapSelect* other) {
  TMap* map = f_.map;
  if (!other || !map || !objmap::HasStorage(map) || !objmap::IsActive(map)) return 0;
  const int sheets = objmap::SheetCount(map);
  if (sheets < 1 || other->GetMap() != map) return 0;
  CheckCountCache();
  // The partner is compared by address only; a different one makes the marked count invalid but
  // leaves the selected count alone.
  if (other != f_.partner) {
    f_.markedCount = -1;
    f_.partner = other;
  }
  // Clearing the partner's changed flag here hides the change from its own CheckCountCache, so its
  // two counts must be dropped at the same time or it would go on answering with old ones.
  if (other->IsChanged()) {
    f_.markedCount = -1;
    other->IsChanged(0);
    other->f_.selectedCount = other->f_.markedCount = -1;
  }
  if (f_.markedCount != -1) return f_.markedCount;
  int sum = 0;
  for (int sheet = 1; sheet <= sheets; ++sheet) {
    if (!objmap::IsOpenList(map, sheet)) continue;
    if (f_.sheetFlag && !ListCheck(sheet)) continue;
    if (other->ListSelect() && !other->ListCheck(sheet)) continue;
    // With a sample only its numbers are visited, and this context's own header and area
    // conditions are not tested again.
    if (IsSample()) {
      if (!CheckSample(sheet)) continue;
      const int count = GetSamplesCount(sheet);
      for (int position = 1; position <= count; ++position) {
        const int number = GetSample(position, sheet);
        const FVSPR* at = objmap::Head(map, sheet, number);
        if (!at) break;
        const FVSPR head = *at;
        if (!Deleted(head) && PartnerPasses(*other, head, number, sheet)) ++sum;
      }
      continue;
    }
    const int count = objmap::ObjectCount(map, sheet);
    int hint = 0;
    for (int number = 1; number <= count; ++number) {
      const FVSPR* at = objmap::Head(map, sheet, number, &hint);
      if (!at) break;
      const FVSPR head = *at;
      if (Deleted(head) || !PartnerPasses(*other, head, number, sheet)) continue;
      if (CountTest(head, number, sheet)) ++sum;
    }
  }
  return f_.markedCount = sum;
}

// Adjusts the cached selected count for one edited object, sparing a full recount. A `stateBefore`
// of 0 or more says the map's state has already moved on; a negative one says the edit is still to
// be counted in it.
void TMapSelect::UpdateSelectCountByObject(int sheet, int number, const FVSPR* given, const char*, const char*,
                                           int change, int stateBefore) {
  TMap* map = f_.map;
  if (!given || f_.selectedCount == -1 || !map) return;
  const int state = objmap::MapState(map);
  const int counted = stateBefore >= 0 ? stateBefore : state;
  const bool sampledDelete = change == kChangeDelete && IsSample();
  // A count that is already out of date is not adjusted. Deletion from a sample goes on
  // regardless, since the number must also leave the sample.
  if (!f_.changed ? (f_.mapState != counted && !sampledDelete) : !sampledDelete) return;
  // The stored state is moved along with the edit so that CheckCountCache keeps the adjusted
  // count. With state 7 and a negative `stateBefore`, 8 is stored, which matches once the map
  // reaches 8.
  if (stateBefore >= 0)
    f_.mapState = state;
  else
    f_.mapState = objmap::HasStorage(map) ? state + 1 : 1;
  const FVSPR head = *given;
  // Sheets the context leaves out do not count.
  if (f_.sheetFlag && !ListCheck(sheet)) return;
  // The marked count depends on the partner, which may have gone: it is
  // computed again on its next request.
  switch (change) {
    case kChangeUpdate:
      // The object's state before the change cannot be read back once the
      // change is written: without a sample the count is made again.
      if (!IsSample()) f_.selectedCount = -1;
      f_.markedCount = -1;
      break;
    case kChangeDelete:
      if (IsSample()) {
        if (!InSample(number, sheet)) break;
        DeleteSample(number, sheet);
        --f_.selectedCount;
        f_.markedCount = -1;
        // When the last sampled object goes, the locals mask is emptied so that the context
        // selects nothing, and the changed flag forces the counts to be made again.
        if (f_.selectedCount <= 0) {
          f_.selectedCount = 0;
          f_.locals = 0;
          f_.localFlag = 1;
          f_.changed = 1;
        }
        SetActive();
      } else if (CountTest(head, number, sheet)) {
        --f_.selectedCount;
        f_.markedCount = -1;
      }
      break;
    case kChangeAppend:
      // A new object does not join an existing sample, so the count stays.
      if (IsSample()) break;
      // The records are written already: the map's are read.
      if (CountTest(head, number, sheet)) {
        ++f_.selectedCount;
        f_.markedCount = -1;
      }
      break;
    default:
      break;
  }
}

}  // namespace kst

namespace kst {
namespace {

// Shortens the view without copying, so the result lives only as long as the caller's text.
std::string_view WithoutTrailingBlanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

int SetSampleAllObjects(TMapSelect& sample, int sheet) {
  TMap* map = sample.GetMap();
  if (!map || !objmap::IsOpenList(map, sheet)) return 0;
  // This must precede the test of IsSample below: clearing switches the sample off, so the quick
  // appending path is then taken.
  if (sheet == 1 && objmap::SheetCount(map) == 1) sample.ClearSample();
  const bool sorted = sample.IsSample() != 0;
  const int count = objmap::ObjectCount(map, sheet);
  int added = 0, hint = 0;
  for (int number = 1; number <= count; ++number) {
    const FVSPR* at = objmap::Head(map, sheet, number, &hint);
    if (!at || Deleted(*at)) continue;
    // Only numbers newly stored are counted: with 2 and 4 of five objects already in a running
    // sample, the answer is 3.
    const int r = sorted ? sample.AppendSample(number, sheet) : sample.FastAppendSample(number, sheet);
    if (r == 1) ++added;
  }
  if (!sorted && added) sample.SampleSelect(1);
  return added;
}

uint32_t SampleKey(TMapSelect& sample, int sheet, int position) {
  TMap* map = sample.GetMap();
  if (!map || !sample.CheckSample(sheet) || position < 1 || position > sample.GetSamplesCount(sheet)) return 0;
  const FVSPR* at = objmap::Head(map, sheet, sample.GetSample(position, sheet));
  return at && !Deleted(*at) ? at->Key : 0;
}

// The first sheet whose nomenclature begins with the name settles the answer. If it is not open or
// lacks the key, later sheets that match are not tried.
int SelectSampleByName(TMapSelect& sample, const char* name, uint32_t key) {
  TMap* map = sample.GetMap();
  if (!map || !name) return 0;
  const std::string_view wanted = WithoutTrailingBlanks(name);
  const int sheets = objmap::SheetCount(map);
  for (int sheet = 1; sheet <= sheets; ++sheet) {
    if (!StartsWithNoCase(std::string_view(objmap::Nomenclature(map, sheet)), wanted)) continue;
    if (!objmap::IsOpenList(map, sheet)) return 0;
    const int count = objmap::ObjectCount(map, sheet);
    int hint = 0;
    for (int number = 1; number <= count; ++number) {
      const FVSPR* at = objmap::Head(map, sheet, number, &hint);
      if (at && at->Key == key) return sample.AppendSample(number, sheet);
    }
    return 0;
  }
  return 0;
}

int SelectSampleByList(TMapSelect& sample, int sheet, uint32_t key) {
  TMap* map = sample.GetMap();
  if (!map || sheet == 0 || !objmap::IsOpenList(map, sheet)) return 0;
  const int count = objmap::ObjectCount(map, sheet);
  int hint = 0;
  for (int number = 1; number <= count; ++number) {
    const FVSPR* at = objmap::Head(map, sheet, number, &hint);
    if (at && at->Key == key) return sample.AppendSample(number, sheet);
  }
  return 0;
}

// Unlike SelectSampleByName, this compares the whole nomenclature and keeps trailing blanks in the
// name.
int UnselectSampleByName(TMapSelect& sample, const char* name, uint32_t key) {
  TMap* map = sample.GetMap();
  if (!map || !name) return 0;
  const int sheets = objmap::SheetCount(map);
  for (int sheet = 1; sheet <= sheets; ++sheet)
    if (EqualNoCase(std::string_view(objmap::Nomenclature(map, sheet)), std::string_view(name)))
      return UnselectSampleByList(sample, sheet, key);
  return 0;
}

int UnselectSampleByList(TMapSelect& sample, int sheet, uint32_t key) {
  TMap* map = sample.GetMap();
  if (!map || sheet < 1) return 0;
  const int count = objmap::ObjectCount(map, sheet);
  int hint = 0;
  for (int number = 1; number <= count; ++number) {
    const FVSPR* at = objmap::Head(map, sheet, number, &hint);
    if (!at) break;
    // Deleted objects are passed over, so one sharing the key does not hide a live one behind it.
    // The answer is also 0 when the object exists but is not in the sample.
    if (at->Key == key && !Deleted(*at)) return sample.DeleteSample(number, sheet);
  }
  return 0;
}

}  // namespace kst
