// The condition functions of search contexts, bitCount and the select list.
#include "select/kst_msl.h"

#include <bit>

#include "select/kst_select_install.h"
#include "vectormap/kst_select_list_seam.h"

namespace kst {

namespace {

// Runs a change and, when asked, marks the context active.
template <class F>
void Change(TMapSelect* s, bool active, F change) {
  // A null context is left alone here, so the wrappers below need no test of their own before
  // passing the change on.
  if (!s) return;
  change(*s);
  if (active) s->SetActive();
}

// The flag setters of layers, localizations and codes: 1 for exactly 1.
template <class F>
int SetFlag(TMapSelect* s, int value, F set) {
  // The answer 2 cannot be confused with a flag, which is 0 or 1.
  if (!s) return 2;
  // Other non-zero values switch the flag off: 1 gives 1, while 5 and -1 give 0.
  int flag = value == 1 ? 1 : 0;
  set(*s, flag);
  // Switching a flag off does not mark the context active here, since it lifts a restriction
  // instead of adding one.
  if (flag) s->SetActive();
  return flag;
}

}  // namespace

TMapSelect* mslSetSegment(TMapSelect* s, int layer) {
  Change(s, true, [&](TMapSelect& c) { c.SegmentSet(layer); });
  return s;
}
void mslClearSegment(TMapSelect* s, int layer) { Change(s, false, [&](TMapSelect& c) { c.SegmentClear(layer); }); }
// The overload without an argument acts on the whole set, and the one with an argument on a single
// element. The same pairing serves localizations, objects and lists below.
void mslSetAllSegments(TMapSelect* s) { Change(s, false, [](TMapSelect& c) { c.SegmentSet(); }); }
void mslClearAllSegments(TMapSelect* s) { Change(s, true, [](TMapSelect& c) { c.SegmentClear(); }); }
int mslCheckSegment(TMapSelect* s, int layer) { return s ? s->SegmentCheck(layer) : 2; }
int mslSetSegmentFlag(TMapSelect* s, int value) {
  return SetFlag(s, value, [](TMapSelect& c, int f) { c.SegmentSelect(f); });
}

TMapSelect* mslSetLocal(TMapSelect* s, int local) {
  Change(s, false, [&](TMapSelect& c) { c.LocalSet(local); });
  return s;
}
TMapSelect* mslClearLocal(TMapSelect* s, int local) {
  Change(s, true, [&](TMapSelect& c) { c.LocalClear(local); });
  return s;
}
void mslSetAllLocals(TMapSelect* s) { Change(s, false, [](TMapSelect& c) { c.LocalSet(); }); }
void mslClearAllLocals(TMapSelect* s) { Change(s, true, [](TMapSelect& c) { c.LocalClear(); }); }
int mslCheckLocal(TMapSelect* s, int local) { return s ? s->LocalCheck(local) : 2; }
int mslSetLocalFlag(TMapSelect* s, int value) {
  return SetFlag(s, value, [](TMapSelect& c, int f) { c.LocalSelect(f); });
}

void mslSetObject(TMapSelect* s, int code) { Change(s, false, [&](TMapSelect& c) { c.ObjectSet(code); }); }
void mslClearObject(TMapSelect* s, int code) { Change(s, true, [&](TMapSelect& c) { c.ObjectClear(code); }); }
void mslSetAllObjects(TMapSelect* s) { Change(s, false, [](TMapSelect& c) { c.ObjectSet(); }); }
void mslClearAllObjects(TMapSelect* s) { Change(s, true, [](TMapSelect& c) { c.ObjectClear(); }); }
int mslCheckObject(TMapSelect* s, int code) { return s ? s->ObjectCheck(code) : 2; }
int mslSetObjectFlag(TMapSelect* s, int value) {
  return SetFlag(s, value, [](TMapSelect& c, int f) { c.ObjectSelect(f); });
}

void mslSetList(TMapSelect* s, int sheet) { Change(s, false, [&](TMapSelect& c) { c.ListSet(sheet); }); }
void mslClearList(TMapSelect* s, int sheet) { Change(s, true, [&](TMapSelect& c) { c.ListClear(sheet); }); }
void mslSetAllLists(TMapSelect* s) { Change(s, false, [](TMapSelect& c) { c.ListSet(); }); }
void mslClearAllLists(TMapSelect* s) { Change(s, true, [](TMapSelect& c) { c.ListClear(); }); }
int mslSetListFlag(TMapSelect* s, int value) {
  // The value goes on unchanged instead of being reduced to 0 or 1, so this setter uses Change and
  // not SetFlag.
  Change(s, value != 0, [&](TMapSelect& c) { c.ListSelect(value); });
  return s ? value : 0;
}

int mslSemanticCode(TMapSelect* s, int n) { return s ? s->SemanticCode(n) : 0; }
int mslSemanticLink(TMapSelect* s, int code) {
  if (!s) return 0;
  // The context becomes active whatever the code is, even if the link ends up the same.
  s->SetActive();
  return s->SemanticLink(code);
}
int mslGetSemanticLink(TMapSelect* s) { return s ? s->SemanticLink() : 0; }
int mslSetMeasureLink(TMapSelect* s, int code) { return s ? s->MeasureLink(code) : 0; }
int mslMeasureClear(TMapSelect* s) { return s ? s->MeasureClear() : 0; }
int mslMeasureAdd(TMapSelect* s, const MEASUREMENT* item) { return s ? s->MeasureAdd(item) : 0; }
int mslMeasureCondition(TMapSelect* s, int n, int which) { return s ? s->MeasureCondition(n, which) : 0; }
double mslMeasureValue(TMapSelect* s, int n, int which) { return s ? s->MeasureValue(n, which) : 0.0; }

int mslTotalSeekForMapSelect(TMapSelect* s) { return s ? s->TotalSeekForMapSelect() : 1; }
int mslVisibleSeekSelect(TMapSelect* s) { return s ? s->VisibleSeekSelect() : 1; }

int bitCount(const char* bits, int n) {
  if (!bits || n <= 0) return 0;
  int count = 0;
  // The cast to an unsigned byte is needed because popcount takes unsigned types only and a plain
  // char may be signed.
  for (int i = 0; i < n / 8; ++i) count += std::popcount(uint8_t(bits[i]));
  // The remaining bits are masked from the lowest up. For n = 11 one full byte is counted, then
  // byte 1 with the mask 7. When n is a multiple of 8 the next byte is not read, as it may lie
  // beyond the buffer.
  if (int rest = n % 8) count += std::popcount(uint8_t(uint8_t(bits[n / 8]) & ((1u << rest) - 1)));
  return count;
}

// Every map lists the contexts created over it.
void InstallSelectLists() {
  // The list travels as void*, so both callbacks must agree on the type: the pointer made as
  // TSelectList* is cast back to the same type before it is deleted.
  InstallMapSelectListAccess(MapSelectListAccess{[](TMap* map) -> void* { return new TSelectList(map); },
                                                 [](void* list) { delete static_cast<TSelectList*>(list); }});
}

// The base starts as an empty list, and the assignment then fills it, so copying has a single
// implementation.
TSelectList::TSelectList(const TSelectList& other) : THandleListKst(256), map_(other.map_) { *this = other; }

TSelectList& TSelectList::operator=(const TSelectList& other) {
  // Without this test Clear would empty the source before its items are read.
  if (this == &other) return *this;
  Clear();
  map_ = other.map_;
  auto& source = const_cast<TSelectList&>(other);
  // Only the pointers are copied, so both lists then name the same contexts. Items are numbered
  // from 1.
  for (int i = 1; i <= source.Count(); ++i) Append(source.Item(i));
  return *this;
}

int TSelectList::Insert(TMapSelect* select) { return select ? Append(static_cast<void*>(select)) : 0; }

int TSelectList::Remove(TMapSelect* select) { return select ? DeleteByItem(select) : 0; }

TMapSelect* TSelectList::CreateSelect() {
  auto* select = new TMapSelect(map_);
  // Insert answers a position from 1, so 0 means the context is not listed. It is then deleted
  // here, because nobody else holds it.
  if (!Insert(select)) {
    delete select;
    return nullptr;
  }
  return select;
}

}  // namespace kst
