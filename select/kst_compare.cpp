// The semantic conditions of a search context: adding, removing and
// numbering conditions, and the test of an object's semantics record.
#include "select/kst_compare.h"

#include <cstring>

#include "classifier/kst_maprsc.h"
#include "select/kst_mapselect.h"

namespace kst {

// Keeps up to 64 conditions in fixed slots and tests a semantics record against them. A
// condition's number is stored apart from its slot, so a deletion leaves a hole that the next
// append can fill, while the numbers in use still run from 1 to Count. The com functions edit this
// state, and CheckSemantic reads it in slot order, stopping at the first condition that settles
// the answer.
COMPARE::COMPARE() { comInit(this); }

void comInit(COMPARE* r) {
  if (!r) return;
  for (TSemBlock& b : r->Slots) {
    b = TSemBlock();
    b.GetData()->Type(kSemInt32);
    b.GetData()->Scale(0);
  }
  std::memset(r->Condition, 0, sizeof r->Condition);
  r->Reserve = 0;
  comClear(r);
}

// Zeroing the numbers is what frees the slots. Old blocks and condition codes stay in place until
// comAppend overwrites them, so a slot must be read only while its number is non-zero.
void comClear(COMPARE* r) {
  if (!r) return;
  std::memset(r->Number, 0, sizeof r->Number);
  r->Count = 0;
  r->Distinct = 0;
  r->Link = kLinkOr;
}

namespace {

// The slot holding condition number n, -1 when none does.
int SlotOf(const COMPARE* r, int number) {
  if (!r || r->Count <= 0 || number < 1) return -1;
  for (int i = 0; i < kCompareLimit; ++i)
    if (r->Number[i] == number) return i;
  return -1;
}

// Whether a used slot other than `except` carries the semantic code.
bool CodeInOtherSlot(const COMPARE* r, int code, int except) {
  for (int i = 0; i < kCompareLimit; ++i)
    if (i != except && r->Number[i] && r->Slots[i].Code() == code) return true;
  return false;
}

}  // namespace

int comAppend(COMPARE* r, int condition, const TSemBlock* block) {
  if (!r || !block) return 0;
  int slot = -1;
  for (int i = 0; i < kCompareLimit && slot < 0; ++i)
    if (!r->Number[i]) slot = i;
  if (slot < 0 || r->Count >= kCompareLimit) return 0;
  // A code outside 0 to 7, such as 9 or -1, is stored as EQUAL and not refused.
  if (condition < kCondPass || condition > kCondAny) condition = kCondEqual;
  r->Slots[slot] = *block;
  r->Condition[slot] = condition;
  // The new condition is numbered last even when it fills an early hole: with three conditions,
  // deleting number 2 and appending again puts number 3 into the second slot.
  r->Number[slot] = ++r->Count;
  if (condition == kCondPass)
    r->Link |= kLinkPassAdded;
  else if (!CodeInOtherSlot(r, block->Code(), slot))
    ++r->Distinct;
  return r->Count;
}

int comDelete(COMPARE* r, int number) {
  int slot = SlotOf(r, number);
  if (slot < 0) return 0;
  r->Number[slot] = 0;
  if (r->Condition[slot] != kCondPass) {
    // The code must be read before the next line wipes it, because the search for other carriers
    // needs it.
    int code = r->Slots[slot].Code();
    r->Slots[slot].Code(0);
    if (!CodeInOtherSlot(r, code, slot) && r->Distinct > 0) --r->Distinct;
  }
  // Closes the gap in the numbering: after number 2 of four is removed, 3 becomes 2 and 4 becomes
  // 3, though no block moves.
  for (int i = 0; i < kCompareLimit; ++i)
    if (r->Number[i] > number) --r->Number[i];
  --r->Count;
  return 1;
}

int comGetCondition(const COMPARE* r, int number) {
  int slot = SlotOf(r, number);
  return slot < 0 ? 0 : r->Condition[slot];
}

TSemBlock* comGetValue(COMPARE* r, int number) {
  int slot = SlotOf(r, number);
  return slot < 0 ? nullptr : &r->Slots[slot];
}

int comSetLinkCode(COMPARE* r, int code) {
  return r ? r->Link = WithLinkCode(r->Link, code) : 0;
}

namespace {

// The comparison mode for a semantic: 1 for text semantics of the
// classifier, 0 for all others and without a classifier.
int TextMode(TMapRsc* rsc, int code) {
  return rsc && rsc->IsActive() && rsc->GetSemType(uint32_t(code)) == 0 ? 1 : 0;
}

// Whether some block of the code compares with the reference so that the
// result shares a bit with the condition.
bool AnyBlockMatches(TWorkSemantic& walker, const TSemBlock& slot, int condition, int mode) {
  const TSemBase* reference = slot.GetData();
  // An object may repeat a semantic, so its blocks of this code are tried until one fits. A result
  // of 4 (greater) passes MOREEQ, as 4 & 6 is 4, but fails LESSEQ, as 4 & 3 is 0.
  for (char* b = walker.FindCode(slot.Code()); b; b = walker.FindCodeNext(slot.Code()))
    if (walker.Value(b)->Compare(reference, mode) & condition) return true;
  return false;
}

}  // namespace

int TCompare::CheckSemantic(TObjectSemn record, TMapSelect& context) const {
  const COMPARE& r = r_;
  if (!record.Address() || record.Length() <= 4) {
    if (r.Distinct == 0) return 1;
    if (!(r.Link & kLinkPassAdded)) return 0;
    for (int i = 0; i < kCompareLimit; ++i)
      if (r.Number[i] && r.Condition[i] != kCondPass) return 0;
    return 1;
  }
  TSemnEdit edit(record);
  TWorkSemantic& walker = edit.Walker();
  TMapRsc* rsc = context.GetClassifier();

  // A single condition takes this branch whatever the link code, since OR and AND agree on one
  // condition.
  if ((r.Link & kLinkOr) || r.Count <= 1) {
    int textMode = context.TextCompareMode();
    for (int i = 0, seen = 0; i < kCompareLimit && seen < r.Count; ++i) {
      if (!r.Number[i]) continue;
      ++seen;
      int code = r.Slots[i].Code();
      if (r.Condition[i] == kCondPass) {
        if (!walker.FindCode(code)) return 1;
        continue;
      }
      int mode = textMode == 0 ? -1 : TextMode(rsc, code);
      if (AnyBlockMatches(walker, r.Slots[i], r.Condition[i], mode)) return 1;
    }
    return 0;
  }

  // The AND form needs at least one block for each distinct code. Conditions on codes 9, 9 and 12
  // give Distinct 2, so an object with one block fails before any comparison.
  if (walker.SemanticsAmount() < r.Distinct) return 0;
  for (int i = 0, seen = 0; i < kCompareLimit && seen < r.Count; ++i) {
    if (!r.Number[i]) continue;
    ++seen;
    int code = r.Slots[i].Code();
    if (r.Condition[i] == kCondPass) {
      if (walker.FindCode(code)) return 0;
      continue;
    }
    if (!AnyBlockMatches(walker, r.Slots[i], r.Condition[i], TextMode(rsc, code))) return 0;
  }
  return 1;
}

}  // namespace kst
