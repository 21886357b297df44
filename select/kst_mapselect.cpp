// The search context: construction, reset and copy, the condition sets,
// the semantic, measure and title conditions, and the freeze and build of
// the conditions from what a map holds.
#include "select/kst_mapselect.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "classifier/kst_maprsc.h"
#include "classifier/kst_rsc_tree.h"
#include "foundation/kst_numbers.h"
#include "objects/kst_objinfo.h"
#include "objects/kst_objmap.h"
#include "platform/kst_text.h"
#include "select/kst_select_install.h"

namespace kst {

namespace {

// Whether two maps show the data of one storage.
bool SameStorage(TMap* a, TMap* b) {
  if (a == b) return true;
  const void* sa = objmap::Storage(a);
  // Two maps that both lack a storage do not count as sharing one, so SetMap treats a change
  // between them as a change of data.
  return sa && sa == objmap::Storage(b);
}

// A value with a wildcard must be kept as text whatever the semantic's type, because a pattern
// such as "12*" has no numeric form.
bool HasTemplate(const char* text) { return std::strpbrk(text, "*?") != nullptr; }

bool HasTemplate(const char16_t* text) {
  for (; *text; ++text)
    if (*text == u'*' || *text == u'?') return true;
  return false;
}

TMapSelect* Context(HSELECT h) { return reinterpret_cast<TMapSelect*>(h); }

}  // namespace

// The classifier tree filters its kinds, layers and localizations by a
// search context.
void InstallRscTreeSelect() {
  // The handle passed back must be the address of a live context, the value that operator long
  // long yields; the callbacks use it without a null check. They answer from the set bits alone,
  // not from the switches that turn the conditions on.
  InstallRscTreeSelectAccess(RscTreeSelectAccess{
      [](HSELECT h, int incode) { return Context(h)->ObjectCheck(incode); },
      [](HSELECT h, int layer) { return Context(h)->SegmentCheck(layer); },
      [](HSELECT h, int local) { return Context(h)->LocalCheck(local); }});
}

TMapSelect::TMapSelect(TMap* map) : TSample(map) { SelectAll(); }

// The classifier is stored after the reset, which leaves that field alone. GetClassifier uses it
// only while no map is bound.
TMapSelect::TMapSelect(TMapRsc* rsc) : TSample(static_cast<TMap*>(nullptr)) {
  SelectAll();
  f_.rsc = rsc;
}

// The full reset gives the fields defined values before SetSelect reads the active flag, and it is
// the whole result when the source is null.
TMapSelect::TMapSelect(TMapSelect* other) : TSample(static_cast<TMap*>(nullptr)) {
  SelectAll();
  SetSelect(other);
}

TMapSelect::TMapSelect(const TMapSelect& other) : TSample(static_cast<TMap*>(nullptr)) {
  SelectAll();
  SetSelect(&other);
}

TMapSelect& TMapSelect::operator=(const TMapSelect& other) {
  // The guard is needed because SetSelect resets before it compares pointers: passing an active
  // context to itself would wipe its conditions.
  if (this != &other) SetSelect(&other);
  return *this;
}

TMapSelect::~TMapSelect() { EndFreeze(); }

TMapRsc* TMapSelect::GetClassifier() const {
  // A bound map decides alone: if its classifier is missing or inactive the result is null, with
  // no fallback to the one given at construction.
  if (f_.map) {
    TMapRsc* rsc = objmap::Resource(f_.map);
    return rsc && rsc->IsActive() ? rsc : nullptr;
  }
  return f_.rsc && f_.rsc->IsActive() ? f_.rsc : nullptr;
}

void TMapSelect::SetMap(TMap* map) {
  // Unbinding keeps all conditions. Since the reset below needs a previous map, binding another
  // map after a null does not reset the context, whatever its storage.
  if (!map) {
    f_.map = nullptr;
    f_.parent = 0;
    return;
  }
  if (f_.map && !SameStorage(f_.map, map)) SelectAll();
  f_.map = map;
  f_.parent = HMAP(reinterpret_cast<intptr_t>(objmap::Parent(map)));
}

// The bound map, its parent, the classifier and the window survive the reset; conditions, sample,
// freeze and cached counts do not.
void TMapSelect::SelectAll() {
  ClearSample();
  f_.semantics.Clear();
  pmFree(&f_.measures.Record());
  f_.changed = 1;
  f_.area.Filter = 0;
  f_.area.Distance = 0.0;
  f_.area.Mode = 0;
  f_.areaFlag = 0;
  f_.area.Frame = DFRAME{};
  f_.area.Metric.Free();
  f_.frame = FRAME{};
  f_.keyMin = 0;
  f_.keyMax = 0x7FFFFFFF;
  f_.layerFlag = f_.localFlag = f_.codeFlag = f_.sheetFlag = f_.semanticFlag = f_.keyFlag = 0;
  f_.areaFlag = f_.frameFlag = f_.measureFlag = f_.totalSeek = 0;
  f_.inversion = 0;
  // Even a reset context filters: 2 passes only coded objects, so a caller that also wants objects
  // of code 0 must choose filter 0.
  f_.drawFilter = 2;
  // -1 marks both counts as not computed; the map state stored below belongs to them and tells
  // when they are out of date.
  f_.markedCount = f_.selectedCount = -1;
  f_.partner = nullptr;
  f_.mapState = f_.map ? objmap::MapState(f_.map) : 0;
  f_.locals = 0xFFFFFFFFu;
  // Full sets make the bit checks succeed for every number, so switching one of these conditions
  // on without clearing its set first excludes nothing.
  std::memset(f_.layers, 0xFF, sizeof f_.layers);
  std::memset(f_.codes, 0xFF, sizeof f_.codes);
  std::memset(f_.sheets, 0xFF, sizeof f_.sheets);
  EndFreeze();
  SampleComplex(0);
  f_.titleFlag = f_.titleLength = 0;
  f_.title[0] = 0;
  f_.textMode = 1;
  f_.active = 0;
}

// An inactive context loses only its sample before the copy, so with a null source its sets and
// switches stay as they were; an active one is reset completely.
void TMapSelect::SetSelect(const TMapSelect* source) {
  if (f_.active)
    SelectAll();
  else
    ClearSample();
  if (!source || source == this) return;
  CopyFrom(*source);
  f_.changed = 1;
}

// ---- Sets ------------------------------------------------------------------

void TMapSelect::SegmentSet(int layer) { Changed(), SetBit(f_.layers, uint32_t(layer) % kSelectLayers); }
// The unsigned cast keeps the index in range for negative numbers too, as the remainder cannot be
// negative. Editing bits does not switch the condition on; SegmentSelect does that, and the same
// split holds for localizations, codes and sheets.
void TMapSelect::SegmentClear(int layer) { Changed(), ClearBit(f_.layers, uint32_t(layer) % kSelectLayers); }
void TMapSelect::SegmentSet() { Changed(), std::memset(f_.layers, 0xFF, sizeof f_.layers); }
void TMapSelect::SegmentClear() { Changed(), std::memset(f_.layers, 0, sizeof f_.layers); }
void TMapSelect::LocalSet(int local) { Changed(), f_.locals |= 1u << (uint32_t(local) % kSelectLocals); }
void TMapSelect::LocalClear(int local) { Changed(), f_.locals &= ~(1u << (uint32_t(local) % kSelectLocals)); }
void TMapSelect::LocalSet() { Changed(), f_.locals = 0xFFFFFFFFu; }
void TMapSelect::LocalClear() { Changed(), f_.locals = 0; }
void TMapSelect::ObjectSet(int code) { Changed(), SetBit(f_.codes, uint32_t(code) % kSelectCodes); }
void TMapSelect::ObjectClear(int code) { Changed(), ClearBit(f_.codes, uint32_t(code) % kSelectCodes); }
void TMapSelect::ObjectSet() { Changed(), std::memset(f_.codes, 0xFF, sizeof f_.codes); }
void TMapSelect::ObjectClear() { Changed(), std::memset(f_.codes, 0, sizeof f_.codes); }
void TMapSelect::ListSet(int sheet) { Changed(), SetBit(f_.sheets, uint32_t(sheet) % kSelectSheets); }
void TMapSelect::ListClear(int sheet) { Changed(), ClearBit(f_.sheets, uint32_t(sheet) % kSelectSheets); }
void TMapSelect::ListSet() { Changed(), std::memset(f_.sheets, 0xFF, sizeof f_.sheets); }
void TMapSelect::ListClear() { Changed(), std::memset(f_.sheets, 0, sizeof f_.sheets); }

// Bits are only added, so on full sets this changes nothing but the flags. To select just this
// object's kind, clear the four sets first and switch their conditions on.
void TMapSelect::ObjectSet(TObjectInfo& object) {
  ListSet(object.ListNumber());
  SegmentSet(object.SegmentNumber());
  LocalSet(object.Local());
  ObjectSet(object.Code());
  f_.active = 1;
}

void TMapSelect::ObjectSet(TObjectInfo* object) {
  if (object) ObjectSet(*object);
}

// ---- Key, frame, switches --------------------------------------------------

int TMapSelect::KeySelect(int flag) {
  Changed();
  // The active flag is only ever raised here; switching the condition off again does not lower it,
  // and SelectAll is what clears it.
  if (flag) f_.active = 1;
  return f_.keyFlag = flag;
}

int TMapSelect::FrameSet(const FRAME* frame) {
  Changed();
  if (!frame) {
    f_.frame = FRAME{};
    return f_.frameFlag = 0;
  }
  f_.frame = *frame;
  return f_.frameFlag = 1;
}

int TMapSelect::FrameClear() { return FrameSet(nullptr); }

int TMapSelect::FrameCheck(const FRAME& o) const {
  if (!f_.frameFlag) return 1;
  const FRAME& c = f_.frame;
  // The frames pass when they overlap or merely touch: with a condition of X 0 to 10, an object
  // starting at X 10 passes and one starting at 11 fails. Both frames must have X1 <= X2 and Y1 <=
  // Y2.
  return !(c.X1 > o.X2 || c.Y1 > o.Y2 || c.X2 < o.X1 || c.Y2 < o.Y1);
}

int TMapSelect::FrameCheck(const FVSPR& head) const { return FrameCheck(FRAME{head.X1, head.Y1, head.X2, head.Y2}); }

int TMapSelect::DrawObjectSelect(int filter) {
  // The unsigned comparison rejects negative values as well: -1 becomes 4294967295, which is above
  // 2.
  if (uint32_t(filter) > 2) return -1;
  Changed();
  if (filter) f_.active = 1;
  return f_.drawFilter = filter;
}

int TMapSelect::TotalSeekSelect(TMap* map, int visible) {
  f_.totalSeek = 0;
  f_.active = 1;
  // Bit 1 is granted only for the map this context is bound to, bit 2 for a nonzero visible; both
  // together give 3. A different map silently leaves bit 1 off.
  if (map && map == f_.map) f_.totalSeek |= 1;
  if (visible) f_.totalSeek |= 2;
  return f_.totalSeek;
}

// ---- Semantic conditions ---------------------------------------------------

int TMapSelect::SemanticCode(int n) {
  TSemBlock* block = f_.semantics.GetValue(n);
  return block ? block->Code() : 0;
}

namespace {

// The storage type of a condition value on the semantic: 4 without a
// classifier, else by the semantic's type in the classifier.
int ValueType(TMapRsc* rsc, int code, int* semType) {
  *semType = rsc ? rsc->GetSemType(uint32_t(code)) : -1;
  if (!rsc) return kSemInt32;
  switch (*semType) {
    case 1: return kSemInt8;
    // Passed through unchanged so that SemanticAppend can recognise it and try the text as an
    // object key first.
    case 12: return 12;
    // The value is stored as a number; SemanticValue turns it back into a name through the
    // classifier.
    case 16: return kSemInt32;
    default: return kSemAnsi;
  }
}

TSemBlock EmptyValue(int code) {
  TSemBlock block;
  block.Code(code);
  block.GetData()->Type(kSemInt32);
  block.GetData()->Scale(0);
  block.Value(int32_t(0));
  return block;
}

}  // namespace

int TMapSelect::AppendValue(int condition, const TSemBlock& block) {
  // The semantic condition is switched on only once the set has taken the block, so a refused
  // block leaves the switch as it was.
  if (!f_.semantics.Append(condition, &block)) return 0;
  f_.semanticFlag = f_.active = f_.changed = 1;
  return 1;
}

int TMapSelect::SemanticAppend(int condition, int code, const char* value) {
  if (!code) return 0;
  // Set before the value is loaded, so a call that then fails still leaves the context active and
  // marked as changed.
  f_.active = f_.changed = 1;
  if (!value) value = "";
  int semType = -1;
  int type = ValueType(GetClassifier(), code, &semType);
  TSemBlock block = EmptyValue(code);
  int key = 0;
  // A text that reads as a key is stored as an integer. Anything else goes to LoadAnyString, as
  // ANSI text when it holds a wildcard, otherwise with the type chosen above.
  if (type == 12 && ObjectKeyFromText(value, &key)) {
    block.Value(int32_t(key));
  } else if (!block.GetData()->LoadAnyString(HasTemplate(value) ? kSemAnsi : type, value, 0)) {
    return 0;
  }
  return AppendValue(condition, block);
}

int TMapSelect::SemanticAppend(int condition, int code, const char16_t* value) {
  if (!value) return SemanticAppend(condition, code, "");
  if (!code) return 0;
  f_.active = f_.changed = 1;
  int semType = -1;
  int type = ValueType(GetClassifier(), code, &semType);
  TSemBlock block = EmptyValue(code);
  if (type == 12) {
    std::string ansi = Utf16ToAnsi(std::u16string_view(value, WideLength(value, 63)));
    // The limit of 63 was applied to UTF-16 units, and the conversion can yield more bytes than
    // that, so the length is cut a second time.
    if (ansi.size() > 63) ansi.resize(63);
    int key = 0;
    if (ObjectKeyFromText(ansi.c_str(), &key)) block.Value(int32_t(key));
  } else if (!block.GetData()->LoadAnyString(HasTemplate(value) ? kSemUnicode : type, value)) {
    return 0;
  }
  return AppendValue(condition, block);
}

int TMapSelect::SemanticDelete(int n) {
  Changed();
  int result = f_.semantics.Delete(n);
  // Removing the last condition switches the semantic test off; while others remain the switch
  // keeps its value.
  if (f_.semantics.GetCount() == 0) f_.semanticFlag = 0;
  return result;
}

void TMapSelect::SemanticClear() {
  f_.semantics.Clear();
  Changed();
  f_.semanticFlag = 0;
}

int TMapSelect::SemanticValue(int n, char* text, int size) {
  TSemBlock* block = f_.semantics.GetValue(n);
  if (!block || !text || size < 1) return 0;
  TMapRsc* rsc = GetClassifier();
  int type = rsc ? rsc->GetSemType(uint32_t(block->Code())) : -1;
  // The stored type is checked too, because a wildcard condition on such a semantic is held as
  // text and must be returned by StringValue.
  if (type == 12 && block->Type() == kSemInt32)
    return ObjectKeyText(uint32_t(block->LongValue()), unsigned(ObjectKeyFormat()), text, size);
  // The type can be 16 only when a classifier was found, since it is -1 otherwise, so rsc needs no
  // second check.
  if (type == 16) {
    const char* name = rsc->GetSemValueName(uint32_t(block->Code()), uint32_t(block->LongValue()));
    if (!name) return 0;
    size_t length = std::min(std::strlen(name), size_t(size - 1));
    std::memcpy(text, name, length);
    text[length] = 0;
    // The result is the buffer size, not the text length: a name of 8 bytes with size 5 is cut to
    // 4 bytes plus the zero, and 5 is returned.
    return size;
  }
  return block->StringValue(text, size);
}

int TMapSelect::SemanticValueUnicode(int n, char16_t* text, int size) {
  TSemBlock* block = f_.semantics.GetValue(n);
  // The size counts bytes, and the terminating zero of a UTF-16 text alone takes two.
  if (!block || !text || size < 2) return 0;
  TMapRsc* rsc = GetClassifier();
  int type = rsc ? rsc->GetSemType(uint32_t(block->Code())) : -1;
  if (type == 12 && block->Type() == kSemInt32)
    return ObjectKeyText(uint32_t(block->LongValue()), unsigned(ObjectKeyFormat()), text, size);
  if (type == 16) return rsc->GetClsFullNameUn(uint32_t(block->Code()), uint32_t(block->LongValue()), text, size);
  return block->StringUnicode(text, size);
}

const char* TMapSelect::SemanticCodeName(int n) {
  TSemBlock* block = f_.semantics.GetValue(n);
  if (!block || !block->Code()) return nullptr;
  TMapRsc* rsc = GetClassifier();
  const char* name = rsc ? rsc->GetSemName(uint32_t(block->Code())) : nullptr;
  return name ? name : "";
}

int TMapSelect::CheckSemantic(TObjectSemn semantics) {
  return !f_.semanticFlag ? 1 : f_.semantics.CheckSemantic(semantics, *this);
}

// ---- Measure conditions -----------------------------------------------------

FLAG TMapSelect::MeasureSelect(FLAG flag) {
  Changed();
  if (flag) f_.active = 1;
  return f_.measureFlag = flag;
}

int TMapSelect::MeasureAdd(const MEASUREMENT* item) {
  Changed();
  if (!pmAdd(&f_.measures.Record(), item)) return 0;
  f_.active = f_.measureFlag = 1;
  return 1;
}

int TMapSelect::MeasureLink(int code) {
  Changed();
  f_.active = 1;
  return f_.measures.SetLinkCode(code);
}

int TMapSelect::MeasureCondition(int i, int which) const {
  return which == 1 ? f_.measures.FirstCondition(i) : which == 2 ? f_.measures.SecondCondition(i) : -1;
}

double TMapSelect::MeasureValue(int i, int which) const {
  return which == 1 ? f_.measures.FirstValue(i) : which == 2 ? f_.measures.SecondValue(i) : -1.0;
}

int TMapSelect::MeasureClear() {
  Changed();
  f_.measures.Clear();
  return f_.measureFlag = 0;
}

int TMapSelect::MeasureCheck(int sheet, const FVSPR* head, TDataEdit* metric) const {
  // A condition switched on with no measures added passes every object.
  if (!f_.measureFlag || f_.measures.Count() == 0) return 1;
  return f_.measures.MeasureCheck(f_.map, sheet, head, metric);
}

// ---- Title -----------------------------------------------------------------

int TMapSelect::TitleSet(const char16_t* text, int mode) {
  size_t length = text ? WideLength(text, kSelectTitleSize - 1) : 0;
  // memcpy needs a valid pointer even for zero bytes, hence the empty literal for null. The length
  // was limited to one below the array size, which leaves room for the terminator.
  std::memcpy(f_.title, text ? text : u"", length * sizeof(char16_t));
  f_.title[length] = 0;
  f_.titleLength = int32_t(length);
  f_.titleFlag = length ? 1 : 0;
  f_.textMode = mode;
  return 1;
}

// ---- Map contents -------------------------------------------------------------

int TMapSelect::FreezeMapStaff() {
  TMap* map = f_.map;
  int sheets = map && objmap::HasStorage(map) ? objmap::SheetCount(map) : 0;
  if (sheets < 1) return 0;
  // Reached only when the map has sheets, so a call that returns 0 keeps an earlier freeze. The
  // old freeze must end before frozen_ is given a new array.
  EndFreeze();
  if (sheets == 1) {
    // One sheet needs no array: frozen_ stays unset and FrozenCount answers from this field.
    f_.frozenOne = objmap::ObjectCount(map, 1);
  } else {
    frozen_ = new int32_t[size_t(sheets)];
    frozenSheets_ = sheets;
    for (int s = 1; s <= sheets; ++s) frozen_[s - 1] = objmap::ObjectCount(map, s);
    f_.frozenOne = frozen_[0];
  }
  f_.frozenFlag = 1;
  return 1;
}

int TMapSelect::DefreezeMapStaff() {
  EndFreeze();
  return 1;
}

int TMapSelect::FrozenCount(int sheet) const {
  if (sheet < 1) return 0;
  if (!frozen_) return sheet == 1 ? f_.frozenOne : 0;
  // Sheets count from 1 and the array from 0, so sheet 3 is at index 2. After a freeze of 3
  // sheets, sheet 4 gives 0.
  return sheet <= frozenSheets_ ? frozen_[sheet - 1] : 0;
}

namespace {

// Objects of sheet 1 that are not deleted, counted up to `limit`.
int RealObjectCount(TMap* map, int limit) {
  int lock = objmap::LockRead(map, 1);
  int count = objmap::ObjectCount(map, 1), real = 0;
  // Counting stops one past the limit, which is enough for the caller's comparison: with 500000
  // the result is at most 500001. Leaving the loop early still reaches the unlock.
  for (int i = 1; i <= count && real <= limit; ++i) {
    const FVSPR* head = objmap::Head(map, 1, i);
    if (!head) break;
    if (!(head->State & kStateCancel)) ++real;
  }
  objmap::UnlockRead(map, 1, lock);
  return real;
}

}  // namespace

int TMapSelect::SetSelectByMap(TMap* map, int force) {
  if (map) SetMap(map);
  // The four conditions go off before any early return, so a result of 1 for a map judged too
  // large means no filtering by them, not a failure.
  f_.localFlag = f_.codeFlag = f_.layerFlag = f_.sheetFlag = 0;
  Changed();
  map = f_.map;
  if (!map) return 0;
  int sheets = objmap::HasStorage(map) ? objmap::SheetCount(map) : 0;
  if (sheets < 1) return 1;
  // Without force, more than 150 sheets or more than 500000 undeleted objects on sheet 1 skip the
  // scan. The sheet test comes first and spares the object count.
  if (!force && (sheets > 150 || RealObjectCount(map, 500000) > 500000)) return 1;
  f_.active = 1;
  f_.locals = 0;
  std::memset(f_.codes, 0, sizeof f_.codes);
  std::memset(f_.layers, 0, sizeof f_.layers);
  std::memset(f_.sheets, 0, sizeof f_.sheets);
  for (int s = 1; s <= sheets; ++s) {
    int lock = objmap::LockRead(map, s);
    if (!lock) return 0;
    int count = objmap::ObjectCount(map, s);
    if (count > 0) {
      // The conditions go on only when a sheet has records. Deleted ones count here, so a sheet
      // holding nothing else is still selected, though its objects add no localization, layer or
      // code.
      f_.localFlag = f_.codeFlag = f_.layerFlag = f_.sheetFlag = 1;
      SetBit(f_.sheets, uint32_t(s) % kSelectSheets);
    }
    for (int i = 1; i <= count; ++i) {
      const FVSPR* head = objmap::Head(map, s, i);
      if (!head) break;
      if (head->State & kStateCancel) continue;
      // Local packs two values: the low four bits are the localization and the bits from 8 up the
      // layer, so 0x0305 gives localization 5 and layer 3.
      f_.locals |= 1u << (head->Local & 0xF);
      SetBit(f_.layers, head->Local >> 8);
      SetBit(f_.codes, head->Code);
    }
    objmap::UnlockRead(map, s, lock);
  }
  return 1;
}

namespace {

template <size_t N>
void Combine(uint8_t (&to)[N], const uint8_t (&from)[N], bool both) {
  // With bytes 1100 and 1010 in binary, both gives 1000 and either gives 1110.
  for (size_t i = 0; i < N; ++i) to[i] = uint8_t(both ? to[i] & from[i] : to[i] | from[i]);
}

}  // namespace

int TMapSelect::SelectAndSelect(const TMapSelect* other) {
  if (!other) return 0;
  const SelectFields& o = other->f_;
  // Sheet numbers mean something only within one map, so the sheet sets are combined only when
  // both contexts are bound to the same one.
  if (f_.map == o.map && o.sheetFlag) f_.sheetFlag = 1, Combine(f_.sheets, o.sheets, true);
  // Where this context's condition was off, its stored set still takes part; left full by
  // SelectAll, it makes the result equal to the other's set.
  if (o.codeFlag) f_.codeFlag = 1, Combine(f_.codes, o.codes, true);
  if (o.localFlag) f_.localFlag = 1, f_.locals &= o.locals;
  if (o.layerFlag) f_.layerFlag = 1, Combine(f_.layers, o.layers, true);
  return 1;
}

int TMapSelect::SelectOrSelect(const TMapSelect* other) {
  if (!other) return 0;
  const SelectFields& o = other->f_;
  if (f_.map == o.map && (f_.sheetFlag || o.sheetFlag)) f_.sheetFlag = 1, Combine(f_.sheets, o.sheets, false);
  // One side being on is enough to switch the condition on. A side that is off with a full set
  // makes the union full: all codes joined with code 7 alone remain all codes, so nothing is
  // excluded.
  if (f_.codeFlag || o.codeFlag) f_.codeFlag = 1, Combine(f_.codes, o.codes, false);
  if (f_.localFlag || o.localFlag) f_.localFlag = 1, f_.locals |= o.locals;
  if (f_.layerFlag || o.layerFlag) f_.layerFlag = 1, Combine(f_.layers, o.layers, false);
  return 1;
}

}  // namespace kst
