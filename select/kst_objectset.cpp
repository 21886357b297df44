// TObjectSet: gathering, extending, releasing, moving and writing groups of
// objects tied by the group semantics 32801 to 32803.
#include "select/kst_objectset.h"

#include <cmath>
#include <cstdlib>
#include <new>
#include <string>

#include "foundation/kst_catalogue.h"
#include "objects/kst_objhandles.h"
#include "objects/kst_objmap.h"
#include "objects/kst_semantic.h"
#include "select/kst_mapselect.h"

namespace kst {

namespace {

// The range test relies on the three group codes being consecutive numbers.
bool IsGroupCode(int code) { return code >= kGroupLeader && code <= kGroupEqual; }

// The text of semantic n; empty when it has none.
std::string ValueText(TObjectInfo& object, int n) {
  char buffer[256] = {};
  if (!object.SemanticValue(n, buffer, int(sizeof buffer))) return {};
  return buffer;
}

// Whether a value text names no number (empty or unreadable); such a group
// code matches every group number.
bool IsOpenValue(const std::string& text) {
  // Blanks are skipped, then strtod must advance for the text to count as a number. "12" and "12a"
  // name a number, while "", "  " and "abc" are open.
  size_t i = text.find_first_not_of(" \t");
  if (i == std::string::npos) return true;
  char* end = nullptr;
  std::strtod(text.c_str() + i, &end);
  return end == text.c_str() + i;
}

// The stored semantics of an object of the sheet viewed in place; an empty
// view for damaged or missing records.
bool StoredView(TMap* map, int sheet, const FVSPR* head, TWorkSemantic& view) {
  if (!head || !head->Semantic) return false;
  StoredRecord sr = objmap::Semantics(map, head, sheet);
  // The record length is worked out within the bytes available, and 0 covers both a missing record
  // and one that cannot be measured.
  uint32_t length = sr.Address ? SemanticRecordLength(sr.Address, sr.Available) : 0;
  if (!length) return false;
  uint32_t headSize = SemanticHeadSize(sr.Address);
  // Both numbers are unsigned, so without this test a head larger than the record would make the
  // difference below wrap to a huge length.
  if (headSize > length) return false;
  // The view works directly on the stored bytes without a copy. Callers use it for searching, and
  // read the whole object before they change anything.
  view.Access(const_cast<char*>(sr.Address) + headSize, int32_t(length - headSize), 0);
  return true;
}

bool Carries(TWorkSemantic& view, int code, int32_t group) { return view.FindCodeAndValue(code, group) != nullptr; }

}  // namespace

int32_t GroupNumberOf(double value) {
  // Converting a double outside the int32_t range is undefined, so such values and NaN become 0,
  // which stands for no group. Fractions are cut towards zero: 7.9 gives 7. The lower bound is
  // -2147483649 because -2147483648.5 still cuts to a valid number.
  if (!std::isfinite(value) || value >= 2147483648.0 || value <= -2147483649.0) return 0;
  return int32_t(value);
}

// ---- construction and sections ------------------------------------------

TObjectSet::TObjectSet() = default;

TObjectSet::TObjectSet(TObjectInfo* object, int code) { Build(object, code); }

TObjectSet::~TObjectSet() { FreeMemory(); }

TObjectSet::TObjectSet(const TObjectSet& other) { CopyFrom(other); }

TObjectSet& TObjectSet::operator=(const TObjectSet& other) {
  if (this != &other) {
    FreeMemory();
    CopyFrom(other);
  }
  return *this;
}

// Expects an empty set, which the copy constructor and the assignment both provide. Objects are
// packed anew from the first section on. The place of a running iteration is not copied, so the
// copy has to start with GetFirst.
void TObjectSet::CopyFrom(const TObjectSet& other) {
  for (Section* s = other.first_; s; s = s->next)
    for (int i = 0; i < s->count; ++i) {
      Section* target = InitSectionChain();
      // When memory runs out, InitSectionChain has already emptied this set and recorded the
      // error, so nothing is left to undo.
      if (!target) return;
      target->items[target->count++] = s->items[i];
      ++count_;
    }
  shift_ = other.shift_;
  centre_ = other.centre_;
  angle_ = other.angle_;
  map_ = other.map_;
  own_ = other.own_;
  group_ = other.group_;
  error_ = other.error_;
  sheet_ = other.sheet_;
  type_ = other.type_;
  leaderMet_ = other.leaderMet_;
  pending_ = other.pending_;
  changed_ = other.changed_;
  current_ = first_;
}

// Resets the fields but not the slots. Both callers empty or free the sections first, as the count
// drops to 0 here while the sections keep their own counts.
void TObjectSet::ResetMembers() {
  map_ = nullptr;
  group_ = type_ = leaderMet_ = count_ = sheet_ = pending_ = error_ = changed_ = 0;
  shift_ = {0, 0};
  centre_ = {0, 0};
  angle_ = 0;
  cursor_ = active_ = 0;
  current_ = first_;
  own_.InitObject();
}

// Empties the set but keeps its sections allocated for reuse. Pointers to its objects remain
// addressable but then refer to blank slots.
void TObjectSet::InitVariable() {
  for (Section* s = first_; s; s = s->next) {
    for (int i = 0; i < s->count; ++i) s->items[i].InitObject();
    s->count = 0;
  }
  ResetMembers();
}

void TObjectSet::InitObjectChain() { InitVariable(); }

void TObjectSet::FreeMemory() {
  while (first_) {
    Section* s = first_;
    first_ = s->next;
    delete s;
    --sections_;
  }
  if (sections_ != 0) {
    error_ = kObjectSetErrMemory;
    ErrorMessage(kObjectSetErrMemory, "Objects set");
  }
  sections_ = 0;
  ResetMembers();
}

// Returns the first section with a free slot, or links a new one at the end. Filling sections in
// order keeps them dense, which the position arithmetic of GetSectionNumber depends on.
TObjectSet::Section* TObjectSet::InitSectionChain() {
  Section* last = nullptr;
  for (Section* s = first_; s; s = s->next) {
    if (s->count < kObjectSetSection) return s;
    last = s;
  }
  Section* made = nullptr;
  try {
    made = new Section;
  } catch (const std::bad_alloc&) {
    made = nullptr;
  }
  if (!made) {
    // Running out of memory costs the whole set, so pointers to its objects are invalid after a
    // failed append.
    FreeMemory();
    // The error is set after FreeMemory because the reset inside it clears error_.
    error_ = kObjectSetErrMemory;
    ErrorMessage(kObjectSetErrMemory, "Objects set");
    return nullptr;
  }
  made->prev = last;
  if (last)
    last->next = made;
  else
    first_ = made;
  ++sections_;
  return made;
}

// ---- access ---------------------------------------------------------------

TObjectInfo* TObjectSet::GetFirst() {
  current_ = first_;
  cursor_ = 0;
  active_ = 1;
  return GetNext();
}

TObjectInfo* TObjectSet::GetNext() {
  // Once the last object has been passed, further calls answer null until GetFirst starts a new
  // round.
  if (!active_) return nullptr;
  while (current_) {
    // The cursor moves on as the object is returned, so it names the next slot to visit.
    if (cursor_ < current_->count) return &current_->items[cursor_++];
    current_ = current_->next;
    cursor_ = 0;
  }
  active_ = 0;
  return nullptr;
}

int TObjectSet::GetSectionNumber(int n, int* place) const {
  if (n < 1 || n > count_) return 0;
  // Positions and sections both count from 1. If a section held 10 objects, n = 11 would give
  // section 2, place 1.
  if (place) *place = (n - 1) % kObjectSetSection + 1;
  return (n - 1) / kObjectSetSection + 1;
}

TObjectSet::Section* TObjectSet::GetSection(int number) const {
  Section* s = first_;
  // A number beyond the chain stops at the last section. GetObjectW therefore checks the place
  // against the count of that section.
  for (int i = 1; s && i < number && s->next; ++i) s = s->next;
  return s;
}

TObjectInfo* TObjectSet::GetObjectW(int n) {
  int place = 0;
  int number = GetSectionNumber(n, &place);
  if (!number) return nullptr;
  Section* s = GetSection(number);
  return s && place <= s->count ? &s->items[place - 1] : nullptr;
}

TObjectInfo* TObjectSet::Find(int number) {
  for (Section* s = first_; s; s = s->next)
    for (int i = 0; i < s->count; ++i)
      if (s->items[i].ObjectNumber() == number) {
        // The iteration place moves to just after the object found, so a running GetNext round
        // continues from there. Holds makes the same search without touching it.
        current_ = s;
        cursor_ = i + 1;
        return &s->items[i];
      }
  return nullptr;
}

bool TObjectSet::Holds(int number) {
  for (Section* s = first_; s; s = s->next)
    for (int i = 0; i < s->count; ++i)
      if (s->items[i].ObjectNumber() == number) return true;
  return false;
}

TObjectInfo* TObjectSet::Holding(TObjectInfo& object) {
  for (Section* s = first_; s; s = s->next)
    for (int i = 0; i < s->count; ++i) {
      TObjectInfo& item = s->items[i];
      if (&item == &object) return &item;
      // A stored object: the same map, sheet and number.
      if (object.ObjectNumber() > 0 && item.ObjectNumber() == object.ObjectNumber() && object.Map() == map_ &&
          object.ListNumber() == sheet_)
        return &item;
    }
  return nullptr;
}

TObjectInfo* TObjectSet::FindGeneral(int32_t group) {
  if (!group) group = group_;
  for (int n = 1; n <= count_; ++n) {
    TObjectInfo* o = GetObjectW(n);
    // A group of 0 stands for the set's own group. If that is 0 as well, the last test keeps
    // objects without a leader code from matching.
    if (o && GetGroupSemn(o, kGroupLeader) == group && group) return o;
  }
  return nullptr;
}

// Finds the next object that leads or belongs to a group other than the given one. The search
// starts at *place, which then receives the position found, so a caller can resume there. It is
// left unchanged when nothing is found.
TObjectInfo* TObjectSet::FindNoEgualGroup(int32_t group, int* place) {
  int from = place && *place > 0 ? *place : 1;
  for (int n = from; n <= count_; ++n) {
    TObjectInfo* o = GetObjectW(n);
    if (!o) continue;
    for (int code : {kGroupLeader, kGroupMember}) {
      int32_t v = GetGroupSemn(o, code);
      if (v && v != group) {
        if (place) *place = n;
        return o;
      }
    }
  }
  return nullptr;
}

// The two overloads differ only in the argument type. A long is a group number and the answer is
// the object's code in that group, while an int is a code and the answer is the group number. The
// long(...) casts in this class pick the question, and dropping one silently asks the other.
int TObjectSet::GetGroupSemn(TObjectInfo* object, long group) {
  if (!object) return 0;
  int32_t g = group ? GroupNumberOf(double(group)) : group_;
  int amount = object->SemanticAmount();
  for (int n = 1; n <= amount; ++n) {
    int code = object->SemanticCode(n);
    if (!IsGroupCode(code)) continue;
    std::string text = ValueText(*object, n);
    // An open value matches whatever group is asked for. The first matching semantic decides, in
    // the order in which the object stores them.
    if (IsOpenValue(text) || GroupNumberOf(object->SemanticDoubleValue(n)) == g) return code;
  }
  return 0;
}

int32_t TObjectSet::GetGroupSemn(TObjectInfo* object, int code) {
  if (!object) return 0;
  int amount = object->SemanticAmount();
  for (int n = 1; n <= amount; ++n) {
    if (object->SemanticCode(n) != code) continue;
    // A code without text is passed over, so a later semantic with the same code can still supply
    // the number.
    if (ValueText(*object, n).empty()) continue;
    return GroupNumberOf(object->SemanticDoubleValue(n));
  }
  return 0;
}

// Answers the first group code of the object, whatever its group number. The number is cleared
// first, so it is 0 whenever the result is 0.
int TObjectSet::IsObjectGroup(TObjectInfo* object, int32_t* group) {
  if (group) *group = 0;
  if (!object) return 0;
  int amount = object->SemanticAmount();
  for (int n = 1; n <= amount; ++n) {
    int code = object->SemanticCode(n);
    if (!IsGroupCode(code)) continue;
    if (group) *group = GroupNumberOf(object->SemanticDoubleValue(n));
    return code;
  }
  return 0;
}

// ---- building -------------------------------------------------------------

int TObjectSet::InitBuild(TObjectInfo* object, int code, int wanted) {
  if (!object) return 0;
  if (!first_ && !InitSectionChain()) return 0;
  // The reset blanks all slots, so the object passed in must not be one of this set's own.
  InitVariable();
  if (code == kGroupLeader || code == kGroupMember) {
    if (!AppendGeneral(object, 0)) return 0;
    // AppendGeneral works on a copy, so own_ keeps the object as it was before the new group code.
    // It is set last because the reset clears it.
    own_ = *object;
    return kGroupMember;
  }
  if (code == kGroupEqual) {
    if (!AppendEguitable(object, 0)) return 0;
    own_ = *object;
    return kGroupEqual;
  }
  int found = 0;
  int32_t group = 0;
  int amount = object->SemanticAmount();
  for (int n = 1; n <= amount && !found; ++n) {
    int c = object->SemanticCode(n);
    // A non-zero wanted accepts that code alone, otherwise the first group code found is taken.
    if (wanted ? c == wanted : IsGroupCode(c)) {
      found = c;
      group = GroupNumberOf(object->SemanticDoubleValue(n));
    }
  }
  // Number 0 means no group, and without a map and sheet there would be nothing to scan.
  if (!found || !group || !object->Map() || !object->ListNumber()) return 0;
  map_ = object->Map();
  sheet_ = object->ListNumber();
  group_ = group;
  // Leader and member objects belong to the same kind of set, which is recorded under the leader
  // code.
  type_ = found == kGroupMember ? kGroupLeader : found;
  // The result tells Build what to look for in the sheet: the leader when starting from a member,
  // members when starting from the leader, and otherwise objects of equal rank.
  int look = kGroupEqual;
  if (found == kGroupMember) {
    look = kGroupLeader;
  } else if (found == kGroupLeader) {
    look = kGroupMember;
    leaderMet_ = 1;
  }
  if (!Append(object, 0)) return 0;
  own_ = *object;
  return look;
}

int TObjectSet::Build(TObjectInfo* object, int wanted) {
  int look = InitBuild(object, 0, wanted);
  if (!look) return 0;
  int self = object->ObjectNumber();
  int count = objmap::ObjectCount(map_, sheet_);
  int hint = 0;
  for (int i = 1; i <= count; ++i) {
    // InitBuild has already stored the starting object in the first position, so the scan must not
    // add it again.
    if (i == self) continue;
    const FVSPR* h = objmap::Head(map_, sheet_, i, &hint);
    if (!h || (h->State & kStateCancel)) continue;
    TWorkSemantic view;
    if (!StoredView(map_, sheet_, h, view)) continue;
    bool take = Carries(view, look, group_);
    // While the leader is still sought, members are taken too, so their order in the sheet does
    // not matter. Starting from member 3 with leader 5, object 2 is taken as a member, 5 ends the
    // search for the leader, and 8 is then taken as a member.
    if (look == kGroupLeader && !leaderMet_) {
      if (take) {
        leaderMet_ = 1;
        look = kGroupMember;
      } else {
        take = Carries(view, kGroupMember, group_);
      }
    }
    if (!take) continue;
    // The whole object is read only after its semantics matched in place, which spares reading the
    // rest of the sheet in full.
    TObjectInfo read;
    if (!read.Object(map_, sheet_, i)) continue;
    if (!Append(&read, 0)) return 0;
  }
  if (type_ == kGroupLeader && !leaderMet_) return NominateGeneral(self);
  return 1;
}

int TObjectSet::BuildInsertKnot(TObjectInfo* object) {
  if (!object) return 0;
  int32_t a = GetGroupSemn(object, kGroupLeader);
  if (!a) a = GetGroupSemn(object, kGroupMember);
  // An object that neither leads nor belongs to a numbered group has no connected groups to
  // follow.
  if (!a) return 0;
  if (!Build(object, 0)) return 0;
  int self = object->ObjectNumber();
  int place = 1;
  // The groups are followed from one to the next, and since they may refer to each other in a
  // circle the number of rounds is limited.
  for (int guard = 0; guard < 1000000; ++guard) {
    TObjectInfo* member = FindNoEgualGroup(a, &place);
    if (!member) return 1;
    int32_t leads = GetGroupSemn(member, kGroupLeader);
    // The group a member leads is followed before the group it belongs to.
    bool fromLeader = leads && leads != a;
    int32_t c = fromLeader ? leads : GetGroupSemn(member, kGroupMember);
    int appended = 0;
    int count = objmap::ObjectCount(map_, sheet_);
    for (int i = 1; i <= count; ++i) {
      // Groups overlap in the objects that connect them, so those already held are skipped to
      // avoid duplicates.
      if (i == self || Holds(i)) continue;
      const FVSPR* h = objmap::Head(map_, sheet_, i);
      if (!h || (h->State & kStateCancel)) continue;
      TWorkSemantic view;
      if (!StoredView(map_, sheet_, h, view)) continue;
      if (!Carries(view, kGroupMember, c) && !Carries(view, kGroupLeader, c)) continue;
      TObjectInfo read;
      if (!read.Object(map_, sheet_, i)) continue;
      if (!Append(&read, 0)) return 0;
      ++appended;
    }
    // The place stays when a led group added nothing, so the same member is looked at again for
    // its other code. Say it leads 7, belongs to 5, and a is 5. The first round follows 7 and adds
    // nothing. The second, with a = 7, follows 5 and then moves on.
    if (!(appended == 0 && fromLeader)) ++place;
    a = c;
  }
  return 1;
}

int TObjectSet::BuildSelect(TMapSelect* context) {
  if (!IsActive() || !context) return 0;
  context->SetMap(map_);
  // Earlier conditions and the earlier sample are dropped first, so that the context ends up with
  // exactly the objects of this set.
  context->SelectAll();
  context->ClearSample();
  for (int n = 1; n <= count_; ++n) {
    TObjectInfo* o = GetObjectW(n);
    // Objects without a number are not stored in the sheet yet, so a sample cannot name them.
    if (o && o->ObjectNumber() > 0) context->AppendSample(o->ObjectNumber(), sheet_);
  }
  return 1;
}

int TObjectSet::Object(TObjectSet* other) {
  // The set itself is refused as a source because InitBuild would empty it before it is copied.
  if (!other || other == this || !other->IsActive()) return 0;
  TObjectInfo* first = other->GetObjectW(1);
  int code = other->GetGroupSemn(first, long(other->group_));
  if (!InitBuild(first, code, 0)) return 0;
  for (int n = 2; n <= other->count_; ++n)
    if (!Append(other->GetObjectW(n), 0)) return 0;
  return 1;
}

// ---- appending ------------------------------------------------------------

int TObjectSet::Append(TObjectInfo* object, int mark) {
  if (!object) return 0;
  Section* s = InitSectionChain();
  if (!s) return 0;
  TObjectInfo& slot = s->items[s->count];
  slot = *object;
  if (mark) {
    // The semantics are marked changed so that a later Save or CommitStep writes the object even
    // if nothing else touches it.
    slot.Semantic().Walker().IsDirty(1);
    changed_ = 1;
  }
  ++s->count;
  ++count_;
  // The result is the place within the section, not the position in the whole set. Callers treat
  // it as success and reach the new object through count_.
  return s->count;
}

int TObjectSet::AppendGroupCode(TObjectInfo& object, int code, int32_t group) {
  std::string text = std::to_string(group);
  // The length includes the closing zero, so group 125 is passed with length 4.
  return object.AppendSemantic(code, text.c_str(), int(text.size()) + 1);
}

int TObjectSet::CommitStep(TObjectInfo* copy, int commit) {
  // A deleted or unchanged object needs no writing and counts as success.
  if (commit && copy && !IsDeletedObject(*copy) && copy->Semantic().IsDirty()) {
    if (!copy->Commit(1)) return 0;
    changed_ = 0;
  }
  return 1;
}

int TObjectSet::AppendGeneral(TObjectInfo* object, int commit) {
  if (!object) return 0;
  // The key of the leader becomes the group number, so an object without a key is committed first
  // when writing is allowed.
  if (commit && !object->ObjectKey() && !object->Commit(1)) return 0;
  // The code is added to a copy, so the caller's object does not show it. The copy is also taken
  // before RemoveAll, which may blank the slot that object points to.
  TObjectInfo copy(*object);
  int32_t key = int32_t(object->ObjectKey());
  if (key && GetGroupSemn(&copy, kGroupLeader) == key) {
    DeleteSemantic(&copy, key);
    if (object->ObjectNumber() && Holds(object->ObjectNumber())) RemoveAll(0);
  }
  // A leader can only open a set. Members are added afterwards by AppendSubordinate, which needs
  // the leader's group number.
  if (count_ > 0) return 0;
  TMap* map = copy.Map();
  if (map && !objmap::IsOpenList(map, copy.ListNumber())) return 0;
  map_ = map;
  sheet_ = copy.ListNumber();
  type_ = kGroupLeader;
  group_ = key;
  leaderMet_ = 1;
  if (!AppendGroupCode(copy, kGroupLeader, key)) return 0;
  int place = Append(&copy, 1);
  if (!place) return 0;
  if (!CommitStep(GetObjectW(count_), commit)) return 0;
  return place;
}

int TObjectSet::AppendSubordinate(TObjectInfo* object, int commit) {
  // A subordinate needs a set already opened by a leader, and it must come from the same map.
  if (!object || count_ < 1 || type_ != kGroupLeader || object->Map() != map_) return 0;
  if (commit && !object->ObjectKey() && !object->Commit(1)) return 0;
  TObjectInfo copy(*object);
  // An object already held is taken out first so that it does not appear twice. The copy must
  // exist by then, as Remove moves another object into the freed slot.
  if (copy.ObjectNumber() && Holds(copy.ObjectNumber())) RemoveNumber(copy.ObjectNumber(), 0);
  int32_t old = GetGroupSemn(&copy, kGroupMember);
  if (old) DeleteSemantic(&copy, old);
  // The copy is placed on the set's sheet, since later reads and searches use a single sheet
  // number for the whole group.
  copy.ListNumber(sheet_);
  if (!AppendGroupCode(copy, kGroupMember, group_)) return 0;
  int place = Append(&copy, 1);
  if (!place) return 0;
  if (!CommitStep(GetObjectW(count_), commit)) return 0;
  return place;
}

int TObjectSet::AppendEguitable(TObjectInfo* object, int commit) {
  if (!object) return 0;
  if (commit && !object->ObjectKey() && !object->Commit(1)) return 0;
  if (!group_) group_ = int32_t(object->ObjectKey());
  TObjectInfo copy(*object);
  int32_t old = GetGroupSemn(&copy, kGroupEqual);
  if (old) DeleteSemantic(&copy, old);
  // The first object opens the set and gives it its map, sheet and group number. Later ones must
  // match the type and the map.
  if (count_ < 1) {
    if (!object->Map()) return 0;
    map_ = object->Map();
    sheet_ = object->ListNumber();
    type_ = kGroupEqual;
    group_ = int32_t(object->ObjectKey());
  } else if (type_ != kGroupEqual || object->Map() != map_) {
    return 0;
  }
  copy.ListNumber(sheet_);
  if (!AppendGroupCode(copy, kGroupEqual, group_)) return 0;
  int place = Append(&copy, 1);
  if (!place) return 0;
  if (!CommitStep(GetObjectW(count_), commit)) return 0;
  return place;
}

int TObjectSet::AppendGeneralNew(TObjectInfo* object, int commit) {
  if (!object) return 0;
  if (commit && !object->ObjectKey() && !object->Commit(1)) return 0;
  if (GetGroupSemn(object, kGroupLeader)) {
    TObjectSet temp;
    // The object's old group is built in a temporary set and dissolved in the sheet before the
    // object opens a new one.
    if (temp.Build(object, kGroupLeader) && temp.count_ > 0) temp.RemoveAll(1);
    // The object is read again because its codes were stripped in the stored record, while this
    // handle still shows the old ones.
    object->Object(object->Map(), object->ListNumber(), object->ObjectNumber());
  }
  return AppendGeneral(object, commit);
}

int TObjectSet::AppendSubordinateNew(TObjectInfo* object, int commit) {
  if (!object || count_ < 1 || type_ != kGroupLeader || object->Map() != map_) return 0;
  if (commit && !object->ObjectKey() && !object->Commit(1)) return 0;
  if (GetGroupSemn(object, kGroupMember)) {
    TObjectSet temp;
    // The old group as a whole is dissolved, not just this object's membership, since saving an
    // emptied set strips the codes from its other objects too.
    if (temp.Build(object, kGroupMember) && temp.count_ > 0) temp.RemoveAll(1);
  }
  return AppendSubordinate(object, commit);
}

int TObjectSet::AppendNext(TObjectInfo* object, int code) {
  if (!IsActive() || !object) return 0;
  if (code == kGroupMember) {
    if (!AppendSubordinate(object, 0)) return 0;
    // The result is the code to look for next: the leader until it has been met, then members.
    return leaderMet_ ? kGroupMember : kGroupLeader;
  }
  if (code == kGroupEqual) return AppendEguitable(object, 0) ? kGroupEqual : 0;
  if (code == kGroupLeader && !leaderMet_) {
    TObjectInfo read;
    // The leader is read afresh from the sheet and appended with the codes it has there, without
    // marking it as changed.
    if (!read.Object(object->Map(), sheet_, object->ObjectNumber())) return 0;
    if (!Append(&read, 0)) return 0;
    leaderMet_ = 1;
    return kGroupMember;
  }
  return 0;
}

int TObjectSet::NominateGeneral(int number) {
  if (!IsActive()) return 0;
  TObjectInfo* leader = nullptr;
  TObjectInfo* candidate = nullptr;
  for (int n = 1; n <= count_ && !(leader && candidate); ++n) {
    TObjectInfo* o = GetObjectW(n);
    // The present leader must not belong to another group as a member, and the candidate must not
    // lead one. A number of 0 accepts the first suitable candidate.
    if (!leader && GetGroupSemn(o, long(group_)) == kGroupLeader && !GetGroupSemn(o, kGroupMember)) {
      leader = o;
      continue;
    }
    if (!candidate && !GetGroupSemn(o, kGroupLeader) && (!number || o->ObjectNumber() == number)) candidate = o;
  }
  if (!leader || !candidate) return 0;
  if (type_ != kGroupEqual) {
    // The old codes of both objects go before the new ones are added, otherwise each would carry
    // both roles in the group. Groups of equal rank have no leader code, so nothing is rewritten
    // there.
    DeleteSemantic(leader, group_);
    DeleteSemantic(candidate, group_);
    AppendGroupCode(*leader, kGroupMember, group_);
    AppendGroupCode(*candidate, kGroupLeader, group_);
  }
  changed_ = 1;
  return 1;
}

// ---- removing -------------------------------------------------------------

int TObjectSet::Remove(TObjectInfo* object, int commit) {
  if (!IsActive() || !object) return 0;
  int index = 0;
  for (int n = 1; n <= count_; ++n)
    if (GetObjectW(n) == object) index = n;
  if (!index) return 0;
  // A group does not outlive its leader here: removing the leader empties the whole set.
  if (type_ == kGroupLeader && GetGroupSemn(object, kGroupLeader) == group_) {
    RemoveAll(commit);
    return 1;
  }
  if (commit) {
    if (!IsDeletedObject(*object)) {
      DeleteSemantic(object, group_);
      if (!object->Commit(1)) return 0;
    }
  } else {
    changed_ = 1;
    pending_ = 1;
  }
  TObjectInfo* last = GetObjectW(count_);
  // The last object fills the gap, which keeps the sections dense. Removing the 2nd of 5 moves the
  // 5th to position 2, so the order changes and the caller's pointer then names another object, or
  // a blank slot if it was the last.
  if (last != object) *object = *last;
  last->InitObject();
  int place = 0;
  // The section is looked up before count_ drops, because the slot to release is still the last
  // position.
  Section* s = GetSection(GetSectionNumber(count_, &place));
  if (s) --s->count;
  --count_;
  return 1;
}

int TObjectSet::Remove(int n, int commit) {
  TObjectInfo* o = GetObjectW(n);
  return o ? Remove(o, commit) : 0;
}

int TObjectSet::RemoveNumber(int number, int commit) {
  if (number < 1 || number > objmap::ObjectCount(map_, sheet_)) return 0;
  // Find also moves the iteration place, so removing by number disturbs a running GetNext round.
  TObjectInfo* o = Find(number);
  return o ? Remove(o, commit) : 0;
}

int TObjectSet::RemoveKey(uint32_t key, int commit) {
  for (int n = 1; n <= count_; ++n) {
    TObjectInfo* o = GetObjectW(n);
    if (o && o->ObjectKey() == key) return Remove(o, commit);
  }
  return 0;
}

void TObjectSet::RemoveAll(int save) {
  // own_ is copied out because InitVariable clears it. It is the only remaining trace of the
  // group, and Save needs it to find the codes to strip from the sheet.
  TObjectInfo keep(own_);
  InitVariable();
  if (keep.IsHead() && keep.ObjectNumber() > 0) {
    own_ = keep;
    // Without an immediate save the stored codes stay as they are until the next Save acts on this
    // mark.
    pending_ = 1;
    changed_ = 1;
  }
  if (save) Save(1);
}

int TObjectSet::DeleteSemantic(TObjectInfo* object, int32_t group) {
  if (!object) return 0;
  if (!group) group = group_;
  // Goes backwards because deleting a semantic renumbers those after it. Deleting number 2 in a
  // forward pass would turn 3 into 2 and skip it.
  for (int n = object->SemanticAmount(); n >= 1; --n) {
    int code = object->SemanticCode(n);
    if (IsGroupCode(code) && GroupNumberOf(object->SemanticDoubleValue(n)) == group) object->DeleteSemantic(n);
  }
  return 1;
}

int TObjectSet::DeleteAllSemantic(TObjectInfo* object) {
  if (!object) return 0;
  for (int n = object->SemanticAmount(); n >= 1; --n)
    if (IsGroupCode(object->SemanticCode(n))) object->DeleteSemantic(n);
  return 1;
}

int TObjectSet::UpdateSemantic(TObjectInfo* object, int32_t group) {
  if (!object) return 0;
  int32_t number = group ? group : group_;
  int c = 0;
  if (number) {
    c = GetGroupSemn(object, long(number));
  } else {
    c = IsObjectGroup(object, &number);
  }
  // Groups of equal rank are refused, as this clean-up handles leader and member codes only.
  if (c == kGroupEqual) return 0;
  TMap* map = object->Map();
  int sheet = object->ListNumber();
  if (!map || !objmap::IsOpenList(map, sheet)) return 0;
  if (c != kGroupLeader && c != kGroupMember) return 1;
  int count = objmap::ObjectCount(map, sheet);
  for (int i = 1; i <= count; ++i) {
    // The object itself and those the set still holds keep their codes. The sheet and map are
    // compared first because a number is unique only within its sheet.
    if (i == object->ObjectNumber() || (map == map_ && sheet == sheet_ && Holds(i))) continue;
    const FVSPR* h = objmap::Head(map, sheet, i);
    if (!h || (h->State & kStateCancel)) continue;
    TWorkSemantic view;
    if (!StoredView(map, sheet, h, view)) continue;
    char* block = view.FindCode(kGroupLeader);
    bool match = block ? Carries(view, kGroupLeader, number) : false;
    if (!block) match = view.FindCode(kGroupMember) && Carries(view, kGroupMember, number);
    if (!match) continue;
    TObjectInfo read;
    if (!read.Object(map, sheet, i)) continue;
    DeleteSemantic(&read, number);
    // A failed commit ends the pass, and the objects written before it stay written.
    if (!read.Commit(1)) return 0;
  }
  return 1;
}

int TObjectSet::UpdateDeleteObject() {
  if (!own_.IsHead() || own_.ObjectNumber() < 1 || !pending_) return 1;
  if (!UpdateSemantic(&own_, 0)) return 0;
  // The original object keeps its codes if it is still in the set. Otherwise it loses them last,
  // since UpdateSemantic reads the group number from it.
  if (Holds(own_.ObjectNumber()) || IsDeletedObject(own_)) return 1;
  int32_t number = 0;
  IsObjectGroup(&own_, &number);
  DeleteSemantic(&own_, number);
  return own_.Commit(1) ? 1 : 0;
}

int TObjectSet::Save(int force) {
  if (!force && !changed_) return 1;
  // A set emptied by RemoveAll can still be saved, because own_ tells which group to strip.
  if (!IsActive() && !own_.IsHead()) return 0;
  // Codes of the dissolved group are stripped before the members are written, so that the current
  // members are committed last.
  if (!UpdateDeleteObject()) return 0;
  int result = 1;
  for (int n = 1; n <= count_; ++n) {
    TObjectInfo* o = GetObjectW(n);
    if (!o || IsDeletedObject(*o)) continue;
    // One failed commit does not stop the others. The marks below are then left set, so the next
    // Save tries again.
    if ((o->Semantic().IsDirty() || o->Metric().IsDirty()) && !o->Commit(1)) result = 0;
  }
  if (!result) return 0;
  changed_ = 0;
  pending_ = 0;
  return IsActive();
}

int TObjectSet::Delete() {
  if (!IsActive()) return 0;
  TObjectInfo* passed = nullptr;
  for (int n = 1; n <= count_; ++n) {
    TObjectInfo* o = GetObjectW(n);
    // The leader is passed over in this round and deleted in the second one, after the objects
    // that refer to it.
    if (!passed && GetGroupSemn(o, long(group_)) == kGroupLeader) {
      passed = o;
      continue;
    }
    if (!IsDeletedObject(*o)) o->Delete();
  }
  if (passed)
    for (int n = 1; n <= count_; ++n) {
      TObjectInfo* o = GetObjectW(n);
      if (!IsDeletedObject(*o)) o->Delete();
    }
  return 1;
}

int TObjectSet::DeleteObject(TObjectInfo* object) {
  if (!object) return 0;
  // Before a leader goes, the objects outside this set lose their codes for the group, so they do
  // not refer to a leader that no longer exists.
  if (GetGroupSemn(object, long(group_)) == kGroupLeader && !UpdateSemantic(object, 0)) return 0;
  return object->Delete();
}

// ---- moving and frame -------------------------------------------------------

int TObjectSet::Relocate(const DOUBLEPOINT& shift, int commit) {
  if (!IsActive()) return 0;
  // Only a committed shift is remembered, and only the latest one, for Revert to undo.
  if (commit) shift_ = shift;
  for (int n = 1; n <= count_; ++n) {
    TObjectInfo* o = GetObjectW(n);
    if (o->RelocateObject(shift) && commit) {
      o->Desc().Cancel(0);
      o->Commit(1);
    }
  }
  return 1;
}

int TObjectSet::Rotate(const DOUBLEPOINT& centre, double angle, int commit) {
  if (!IsActive()) return 0;
  if (commit) centre_ = centre, angle_ = angle;
  for (int n = 1; n <= count_; ++n) {
    TObjectInfo* o = GetObjectW(n);
    if (o->RotateObject(centre, angle) && commit) {
      o->Desc().Cancel(0);
      o->Commit(1);
    }
  }
  return 1;
}

int TObjectSet::Scope(const DOUBLEPOINT& centre, const DOUBLEPOINT& factors) {
  if (!IsActive()) return 0;
  for (int n = 1; n <= count_; ++n)
    if (!GetObjectW(n)->ScopeObject(factors, centre)) return 0;
  return 1;
}

int TObjectSet::ScopeAndRelocate(const DOUBLEPOINT& centre, const DOUBLEPOINT& factors, const DOUBLEPOINT& shift) {
  if (!IsActive()) return 0;
  for (int n = 1; n <= count_; ++n)
    if (!GetObjectW(n)->ScopeAndRelocateObject(factors, centre, shift)) return 0;
  return 1;
}

int TObjectSet::Revert() {
  if (!IsActive()) return 0;
  if (shift_.X != 0 || shift_.Y != 0) {
    // A shift of (10, -5) is undone by (-10, 5).
    DOUBLEPOINT back{-shift_.X, -shift_.Y};
    Relocate(back, 1);
    // Relocate has just recorded the reverse shift. Without clearing it the next Revert would move
    // the objects again.
    shift_ = {0, 0};
  }
  if (angle_ != 0) {
    DOUBLEPOINT centre = centre_;
    double angle = angle_;
    Rotate(centre, -angle, 1);
    // Rotate records the reverse angle in the same way, so it is cleared too.
    angle_ = 0;
  }
  for (int n = 1; n <= count_; ++n) {
    TObjectInfo* o = GetObjectW(n);
    if (IsDeletedObject(*o)) {
      o->Desc().Cancel(0);
      o->Undelete();
      o->Commit(1);
    }
  }
  return 1;
}

int TObjectSet::ViewObjectFramePlane(DFRAME* frame) {
  if (!IsActive() || !frame) return 0;
  for (int n = 1; n <= count_; ++n) {
    DFRAME f{};
    if (!GetObjectW(n)->ViewObjectFramePlane(&f, 0)) return 0;
    // The first frame seeds the result, because starting from zeros would stretch it to the
    // origin. Frames from 2 to 5 and from 4 to 9 give 2 to 9. If a later object fails, the
    // caller's frame holds the partial result.
    if (n == 1) {
      *frame = f;
      continue;
    }
    if (f.X1 < frame->X1) frame->X1 = f.X1;
    if (f.Y1 < frame->Y1) frame->Y1 = f.Y1;
    if (f.X2 > frame->X2) frame->X2 = f.X2;
    if (f.Y2 > frame->Y2) frame->Y2 = f.Y2;
  }
  return 1;
}

// ---- merging ------------------------------------------------------------------

int TObjectSet::AppendByType(TObjectInfo* object, int commit) {
  return type_ == kGroupEqual ? AppendEguitable(object, commit) : AppendSubordinate(object, commit);
}

int TObjectSet::Union(TObjectSet* other, int kind, TObjectInfo* object, int commit) {
  if (!other || other == this || !IsActive() || !other->IsActive() || !object) return 0;
  // The object must carry a code of the other group, and that code decides how the two sets can be
  // joined.
  int b = other->GetGroupSemn(object, long(other->group_));
  if (!b) return 0;
  switch (kind) {
    case 1: {
      if (b == kGroupLeader) return UnionHierarchy(other, commit);
      // The other set holds the object whichever handle names it: its own
      // copy loses the group codes too.
      TObjectInfo* held = other->Holding(*object);
      other->DeleteSemantic(object, other->group_);
      if (!held) return 1;
      if (held != object) other->DeleteSemantic(held, other->group_);
      return AppendByType(object, commit) ? 1 : 0;
    }
    case 2:
      return UnionWithDestroy(other, commit);
    case 3:
      return b == kGroupEqual ? 0 : UnionHierarchy(other, commit);
    default:
      return 0;
  }
}

int TObjectSet::UnionHierarchy(TObjectSet* other, int commit) {
  if (!other || other == this) return 0;
  for (int n = 1; n <= other->count_; ++n) {
    TObjectInfo* o = other->GetObjectW(n);
    // Only the leader of the other group is appended here. It keeps its own leader code, so its
    // members stay tied to it and the group becomes a branch of this one.
    if (other->GetGroupSemn(o, long(other->group_)) == kGroupLeader) return AppendByType(o, commit) ? 1 : 0;
  }
  return 1;
}

int TObjectSet::UnionWithDestroy(TObjectSet* other, int commit) {
  if (!other || other == this) return 0;
  for (int n = 1; n <= other->count_; ++n) {
    TObjectInfo* o = other->GetObjectW(n);
    // The codes of the other group go first, so the object ends up in this group alone. A failure
    // part way leaves the earlier objects already moved over.
    other->DeleteSemantic(o, other->group_);
    if (!AppendByType(o, commit)) return 0;
  }
  return 1;
}

}  // namespace kst
