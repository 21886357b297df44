// Classes of a classifier: the user hierarchy of 48-byte class records below
// the layers, their full names and keys, and the classes of object kinds.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "classifier/kst_rsc_access.h"
#include "classifier/kst_rsc_edit.h"
#include "classifier/kst_rsc_query_util.h"
#include "platform/kst_text.h"

namespace kst {

using namespace rsc;

namespace {

// Idents below 256 belong to layers, so the methods here that take a class ident refuse smaller
// ones, and the first class appended to an empty hierarchy gets 256.
constexpr uint32_t kFirstClass = 256;

// The live class record of an entry, or null (an emptied or deleted entry).
char* LiveRecord(const RSCCLASSADDR* e) {
  return e && e->Record && KST_RSC_GET(e->Record, TABDSJ, Length) != 0 ? e->Record : nullptr;
}

// A wide key as 8-bit text of at most `limit` characters.
std::string KeyText(const char16_t* key, size_t limit) {
  // A null key gives empty text. The cut comes after the conversion, so `limit` counts 8-bit
  // characters and not wide units.
  if (!key) return {};
  std::string text = Utf16ToAnsi(std::u16string_view(key, WideLength(key, 1023)));
  return text.substr(0, limit);
}

std::string_view StoredKey(const char* record) {
  return rscq::Field(record + offsetof(TABDSJ, Key), sizeof(TABDSJ::Key));
}

}  // namespace

// `number` is a 1-based place in the class table. An emptied entry keeps its place and gives 0, so
// a caller that walks the numbers has to pass over zeros instead of stopping at one.
int TMapRsc::GetAddSegmentIdent(int number) const {
  if (number < 1) return 0;
  const RSCCLASSADDR* e = ClassItem(number - 1);
  return IsActive() && LiveRecord(e) ? int(e->Ident) : 0;
}

int TMapRsc::GetAddSegmentLevel(int ident) const {
  char* r = ident >= int(kFirstClass) ? LiveRecord(ClassOf(uint32_t(ident))) : nullptr;
  return r ? int(KST_RSC_GET(r, TABDSJ, Level)) : 0;
}

int TMapRsc::GetAddSegmentParent(int ident) const {
  char* r = ident >= int(kFirstClass) ? LiveRecord(ClassOf(uint32_t(ident))) : nullptr;
  return r ? int(KST_RSC_GET(r, TABDSJ, Parent)) : 0;
}

// Climbs the Parent words until one is at most 254, which is a layer. With class 257 (level 2,
// parent 256) and class 256 (level 1, parent 5), the first step moves from 256 to 5 and the second
// returns 5. A result of 0 means either layer 0 or that the class or one of its parents is not
// live.
int TMapRsc::GetAddSegmentGenericSegment(int ident) const {
  char* r = ident >= int(kFirstClass) ? LiveRecord(ClassOf(uint32_t(ident))) : nullptr;
  if (!r) return 0;
  uint32_t level = KST_RSC_GET(r, TABDSJ, Level);
  uint32_t parent = KST_RSC_GET(r, TABDSJ, Parent);
  // At most `level` steps up: a damaged chain (a loop) ends there.
  for (uint32_t step = 0; step < level; ++step) {
    if (parent <= 254) return int(parent);
    char* up = LiveRecord(ClassOf(parent));
    if (!up) return 0;
    parent = KST_RSC_GET(up, TABDSJ, Parent);
  }
  // Reached when the steps are used up; a class of level 0 comes here directly with its own Parent
  // word.
  return parent <= 254 ? int(parent) : 0;
}

// Counts direct children only; `parent` may be a layer or a class ident. Classes stored with level
// 0 carry Parent 0, so they are counted under layer 0 too.
int TMapRsc::GetSegmentClassCount(int parent) const {
  if (!IsActive() || parent < 0) return 0;
  int n = 0;
  for (int i = 0; i < classCount_; ++i)
    if (char* r = LiveRecord(&classes_[i]); r && KST_RSC_GET(r, TABDSJ, Parent) == uint32_t(parent)) ++n;
  return n;
}

// Level is 1 under a layer and the parent's level plus 1 under a class. A number up to 255 that
// matches no layer still makes a class, with level 0 and parent 0; such a class can take neither
// subclasses nor object kinds.
int TMapRsc::AppendAdditionSegment(int parent, const char16_t* key, const char16_t* name) {
  if (!rscEditGate(this) || parent < 0) return 0;
  uint32_t level = 0, under = 0;
  if (parent > 255) {
    char* up = LiveRecord(ClassOf(uint32_t(parent)));
    if (!up || KST_RSC_GET(up, TABDSJ, Level) == 0) return 0;
    level = KST_RSC_GET(up, TABDSJ, Level) + 1;
    under = uint32_t(parent);
  } else if (parent < GetSegCount() && rscGetTabSeg(this, parent)) {
    level = 1;
    under = uint32_t(parent);
  }
  std::string text = KeyText(key, 30);
  // The key may name no layer (by short name) and no other class.
  if (rscGetElementbyName(this, text.c_str(), 2) != 0 || Error() == 0) return Error(0), 0;
  // The layer lookup can return 0 for layer 0 as well, so its error code is what tells "not
  // found". That expected error is cleared here, or a successful append would leave it set.
  Error(0);
  // An empty key is compared like any other, so a second class without a key is refused.
  if (GetClassIdentbyKeyUn(key ? AnsiToUtf16(text).c_str() : u"")) return 0;
  // Room in the class table is secured before the record's block is taken, so a failure here
  // leaves no unused record behind.
  if (classSpare_ == 0 && ReAllocateTabSegAddr() != 1) return 0;
  char* record = GetMemoryBlock(sizeof(TABDSJ));
  if (!record) return Error(kRscErrMemory), 0;
  // nextClass_ moves past each ident given out, so the ident of a class just deleted is not handed
  // to the next one: after 256 is deleted the next class is 257.
  uint32_t ident = std::max(nextClass_, kFirstClass);
  TABDSJ r = {};
  r.Length = sizeof(TABDSJ);
  std::memcpy(r.Key, text.data(), text.size());
  r.Ident = ident;
  r.Level = level;
  r.Parent = under;
  std::memcpy(record, &r, sizeof r);
  if (!SetAddrAddSegment(ident, record)) return 0;
  nextClass_ = ident + 1;
  // The result is not checked: if the name cannot be stored, the class stays without one and its
  // ident is still returned.
  if (name) SetAddSegmentFullNameUn(int(ident), name);
  SetModify();
  return int(ident);
}

// Deletes the class with everything below it and moves the object kinds of all these classes to
// its parent class, or to no class (0) when the parent is a layer. With the chain 256, 257, 258,
// deleting 257 also removes 258, and the kinds of both go to 256.
int TMapRsc::DeleteAdditionSegment(int ident) {
  if (!rscEditGate(this) || ident < int(kFirstClass)) return 0;
  char* record = LiveRecord(ClassOf(uint32_t(ident)));
  if (!record) return 0;
  uint32_t parent = KST_RSC_GET(record, TABDSJ, Parent);
  const uint32_t target = parent > 255 ? parent : 0;
  // A class goes when its chain of parents reaches the deleted one.
  auto below = [&](const char* r) {
    uint32_t up = KST_RSC_GET(r, TABDSJ, Parent);
    for (uint32_t step = 0, level = KST_RSC_GET(r, TABDSJ, Level); step < level && up > 255; ++step) {
      if (up == uint32_t(ident)) return true;
      const char* next = LiveRecord(ClassOf(up));
      if (!next) return false;
      up = KST_RSC_GET(next, TABDSJ, Parent);
    }
    return false;
  };
  // The idents are gathered before any record is emptied, because `below` climbs through live
  // records; deleting during the search would cut the chain and leave deeper classes behind.
  std::vector<uint32_t> gone{uint32_t(ident)};
  for (int i = 0; i < classCount_; ++i)
    if (char* r = LiveRecord(&classes_[i]); r && r != record && below(r)) gone.push_back(classes_[i].Ident);
  for (uint32_t g : gone) {
    RSCCLASSADDR* e = ClassOf(g);
    // The record is marked as deleted while the entry still points to it; clearing the entry loses
    // the address.
    KST_RSC_PUT(e->Record, TABDSJ, Length, 0u);
    *e = RSCCLASSADDR{};
  }
  for (uint32_t i = 1; i <= head_.Obj.Count; ++i)
    if (std::find(gone.begin(), gone.end(), index_[i].ClassIdent) != gone.end()) index_[i].ClassIdent = target;
  SetModify();
  return 1;
}

int TMapRsc::SetAddSegmentFullNameUn(int ident, const char16_t* name) {
  if (!rscEditGate(this) || !name || ident < int(kFirstClass)) return 0;
  RSCCLASSADDR* e = ClassOf(uint32_t(ident));
  if (!LiveRecord(e)) return 0;
  size_t units = WideLength(name, 4095);
  char* record = rscStoreFullName(this, e->FName, uint32_t(ident), name, units);
  if (!record) return 0;
  e->FName = record;
  SetModify();
  return int(2 * (units + 1));
}

// `size` is in bytes and must hold the whole name with its terminator: three units need 8. A name
// that does not fit is not cut; the result is 0 and the buffer stays as it was.
int TMapRsc::GetAddSegmentFullNameUn(int ident, char16_t* buffer, int size) const {
  if (!buffer || size < 2 || ident < int(kFirstClass)) return 0;
  const RSCCLASSADDR* e = ClassOf(uint32_t(ident));
  if (!LiveRecord(e)) return 0;
  std::u16string text = rscq::FullNameText(e->FName);
  size_t bytes = 2 * (text.size() + 1);
  if (text.empty() || bytes > size_t(size)) return 0;
  std::copy(text.begin(), text.end(), buffer);
  buffer[text.size()] = 0;
  return int(bytes);
}

int TMapRsc::GetClassKeyUn(int ident, char16_t* buffer, int size) const {
  if (!buffer || size < 8 || ident < int(kFirstClass)) return 0;
  char* r = LiveRecord(ClassOf(uint32_t(ident)));
  if (!r) return 0;
  rscq::CopyWide(buffer, size, AnsiToUtf16(StoredKey(r)));
  return 8;
}

// The key lookup ignores case and may find this same class, which is allowed, so a key can be
// changed in case only. A null key is stored as an empty one.
int TMapRsc::SetClassKeyUn(int ident, const char16_t* key) {
  if (!rscEditGate(this) || ident < int(kFirstClass)) return 0;
  char* r = LiveRecord(ClassOf(uint32_t(ident)));
  if (!r) return 0;
  std::string text = KeyText(key, 31);
  int other = GetClassIdentbyKeyUn(AnsiToUtf16(text).c_str());
  if (other && other != ident) return 0;
  rscq::StoreText(r + offsetof(TABDSJ, Key), sizeof(TABDSJ::Key), text.c_str());
  SetModify();
  return 32;
}

int TMapRsc::GetClassIdentbyKeyUn(const char16_t* key) const {
  if (!IsActive() || !key) return 0;
  std::string text = KeyText(key, 31);
  for (int i = 0; i < classCount_; ++i)
    if (char* r = LiveRecord(&classes_[i]); r && EqualNoCase(StoredKey(r), text)) return int(classes_[i].Ident);
  return 0;
}

int TMapRsc::GetAdditionSegment(int code) const {
  return IsActive() && code >= 1 && uint32_t(code) <= head_.Obj.Count ? int(index_[code].ClassIdent) : 0;
}

// Keeps a kind's layer equal to the layer its class descends from, moving the kind to that layer
// first if needed.
int TMapRsc::SetAdditionSegment(int code, int ident) {
  if (!rscEditGate(this) || code < 1 || uint32_t(code) > head_.Obj.Count || !index_[code].Obj) return 0;
  if (ident < int(kFirstClass) || GetAddSegmentLevel(ident) == 0) return 0;
  int layer = GetAddSegmentGenericSegment(ident);
  if (index_[code].Segment != uint32_t(layer)) rscSetObjSegment(this, code, layer);
  // Success of the move is read back from the index; if the layer did not change, the kind keeps
  // its old class.
  if (index_[code].Segment != uint32_t(layer)) return 0;
  index_[code].ClassIdent = uint32_t(ident);
  SetModify();
  return 1;
}

}  // namespace kst
