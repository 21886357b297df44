// Editing of the four kinds of lists of a classifier: the possible and
// obligatory semantics of each kind (POS records, with their display
// order), the defaults of each semantic, the value lists of numeric
// semantics, and the semantic lists of layers. A list read from the file is
// never enlarged in place: it is copied into the arena first.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "classifier/kst_rsc_bytes.h"
#include "classifier/kst_rsc_edit.h"
#include "classifier/kst_rsc_query_util.h"
#include "platform/kst_text.h"

namespace kst {

using namespace rsc;
using namespace rscedit;

namespace {

#pragma pack(push, 1)
// The head of a grown defaults or value list in the arena; the list follows.
struct LISTGROWTH {
  // GrowthHead recognises a growth block by this value, found 16 bytes before the first entry of a
  // list that lies outside the image.
  uint16_t Mark;   // 0x7FFF
  uint16_t Spare;  // spare entries
  uint16_t Room;   // entries plus spare ones at creation
  uint16_t Zero;
  // rscAppendDef sets this to 0, because a defaults block is measured in spare entries; ValueRoom
  // goes by Free instead.
  uint32_t Size;   // block bytes, this head included (value lists)
  uint32_t Free;   // free bytes (value lists)
};
// The head is copied and addressed as raw bytes, and the list starts right behind it, so its size
// must stay 16.
static_assert(sizeof(LISTGROWTH) == 16);
#pragma pack(pop)

constexpr uint16_t kGrowthMark = 0x7FFF;
constexpr uint32_t kGrowthHead = sizeof(LISTGROWTH);
constexpr size_t kSpare = offsetof(LISTGROWTH, Spare), kFree = offsetof(LISTGROWTH, Free);
constexpr uint32_t kDefSize = sizeof(TABDEF);
constexpr uint32_t kDefGrowth = 20;
constexpr uint32_t kValueSize = sizeof(TABCLS);
constexpr uint32_t kKeySize = sizeof(TABCLSKEY);
// Bytes added to a value list when it moves into a new growth block. The head comes out of them,
// which leaves 4080 bytes free plus whatever extra the caller asked for.
constexpr uint32_t kValueRoom = 4096;
// Distance in bytes between layer records in memory, and also the smallest length a record states.
constexpr uint32_t kSegRecord = 60;

constexpr size_t kSemType = offsetof(TABSEM, Type), kSemClsCount = offsetof(TABSEM, ClsCount),
                 kSemDefCount = offsetof(TABSEM, DefCount);

// ---- POS records -------------------------------------------------------------

// A kind's POS list in memory: the obligatory codes, then the possible ones,
// and their order numbers when the kind is ordered.
struct PosList {
  // The first `must` codes are the obligatory ones and the rest are possible. Changing a code's
  // kind therefore means moving it across that border.
  std::vector<uint32_t> codes;
  // Runs parallel to codes: order[k] is the display number, from 1, of codes[k]. Whatever moves or
  // removes a code has to do the same here.
  std::vector<uint32_t> order;  // empty: not ordered
  uint32_t must = 0;

  // Copies the record into vectors, so edits touch nothing until StorePos writes them back. A null
  // record gives an empty, unordered list.
  explicit PosList(const char* pos) {
    if (!pos) return;
    uint32_t length = Get32(pos);
    uint32_t m = RscRead<TABPOS>(pos).Must, n = PosCodeCount(pos);
    // The record's own length limits the count, so codes are not read past its end: a length of 28
    // holds at most (28 - 16) / 4 = 3 codes, whatever the counters say.
    n = std::min(n, length >= 16 ? (length - 16) / 4 : 0);
    must = std::min(m, n);
    for (uint32_t k = 0; k < n; ++k) codes.push_back(Get32(pos + 16 + 4 * k));
    // Nothing but the length tells whether a list is ordered. Three codes take 28 bytes, so 32 or
    // more means order numbers follow; a number lying beyond the end is read as 0. One code is
    // never ordered, since the shortest record already has 20 bytes.
    if (n > 1 && length >= 4 * n + 20)
      for (uint32_t k = 0; k < n; ++k)
        order.push_back(16 + 4 * n + 4 * (k + 1) <= length ? Get32(pos + 16 + 4 * n + 4 * k) : 0);
  }
  uint32_t Count() const { return uint32_t(codes.size()); }
  bool Ordered() const { return !order.empty(); }
  int Find(uint32_t code) const {
    auto at = std::find(codes.begin(), codes.end(), code);
    return at == codes.end() ? -1 : int(at - codes.begin());
  }
  // Removes one code with its order number and keeps the obligatory border right. The other order
  // numbers stay as they are, so closing the gap is left to the caller, as rscDeletePosSemantic
  // does.
  void Erase(uint32_t k) {
    codes.erase(codes.begin() + k);
    if (Ordered()) order.erase(order.begin() + k);
    if (k < must) --must;
  }
  // Must agree with the test in the constructor. Four codes give 32 bytes unordered and 48
  // ordered; an empty list still takes 20, with one zero slot.
  uint32_t Length() const {
    uint32_t n = Count();
    if (Ordered() && n > 1) return 16 + 8 * n;
    return std::max<uint32_t>(20, 16 + 4 * n);
  }
};

// Writes the list for the kind: in place when it fits the old record, else
// into a new arena block that every kind sharing the old record takes. The
// record, or null with 60001.
char* StorePos(TMapRsc* rsc, int incode, PosList& list) {
  RSCOBJINDEX& e = *rsc->GetTabRsc(incode);
  char* old = e.Pos;
  // A single code has nothing to be ordered against, and Length and the constructor both treat
  // such a list as unordered.
  if (list.Count() <= 1) list.order.clear();
  uint32_t length = list.Length();
  char* pos = old;
  // The stated length serves as the capacity. Once a list has been stored shorter, the bytes it
  // gave up are forgotten, and growing again takes a new block.
  if (!old || Get32(old) < length) {
    pos = rsc->GetMemoryBlock(length);
    if (!pos) return rsc->Error(kRscErrMemory), nullptr;
    std::memset(pos, 0, length);
    if (old) {
      // Carries over the head fields between the length and the Must counter; the counters and the
      // length are written below for both cases.
      std::memcpy(pos + offsetof(TABPOS, Code), old + offsetof(TABPOS, Code), offsetof(TABPOS, Must) - 4);
    } else {
      KST_RSC_PUT(pos, TABPOS, Code, e.Code);
      pos[offsetof(TABPOS, Local)] = char(e.Local);
    }
    for (int i = 1; i <= rsc->GetObjCount(); ++i) {
      RSCOBJINDEX& other = *rsc->GetTabRsc(i);
      // Without an old record just this kind takes the block. Matching on a null address would
      // hand it to every kind that has no record yet.
      if (i == incode || (old && other.Pos == old)) other.Pos = pos;
    }
  }
  uint32_t n = list.Count();
  Put32(pos, length);
  KST_RSC_PUT(pos, TABPOS, Must, uint16_t(list.must));
  KST_RSC_PUT(pos, TABPOS, Possible, uint16_t(n - list.must));
  // Clears the code area first, so the zero slot of an empty list and any unused bytes hold no old
  // codes.
  std::memset(pos + 16, 0, length - 16);
  for (uint32_t k = 0; k < n; ++k) Put32(pos + 16 + 4 * k, list.codes[k]);
  for (uint32_t k = 0; k < list.order.size(); ++k) Put32(pos + 16 + 4 * n + 4 * k, list.order[k]);
  return pos;
}

// Entry check of the editing functions: null when the edit gate refuses the classifier or the kind
// is not valid.
RSCOBJINDEX* EditKind(TMapRsc* rsc, int incode) {
  if (!rscEditGate(rsc) || !ValidKind(rsc, incode)) return nullptr;
  return rsc->GetTabRsc(incode);
}

// Entry check of the functions that just read: it needs an open classifier, not the edit gate, and
// resets the error code.
RSCOBJINDEX* OpenKind(TMapRsc* rsc, int incode) {
  if (!rsc || !rsc->IsActive()) return nullptr;
  rsc->Error(0);
  return ValidKind(rsc, incode) ? rsc->GetTabRsc(incode) : nullptr;
}

// A kind with a nonzero Number may be edited only when the caller passes a nonzero series.
bool Locked(const RSCOBJINDEX& e, int series) { return e.Number != 0 && !series; }

// ---- Growth blocks ------------------------------------------------------------

bool InImage(TMapRsc* rsc, const char* p) {
  const char* image = rsc->Image();
  return image && p >= image && p < image + rsc->ImageLength();
}

// Null means the list cannot grow where it is. The image test comes first, because the bytes
// before a list in the image belong to other data and could hold the mark by chance.
char* GrowthHead(TMapRsc* rsc, char* list) {
  return list && !InImage(rsc, list) && Get16(list - kGrowthHead) == kGrowthMark ? list - kGrowthHead : nullptr;
}

// A growth block of size bytes (head included) with the head filled.
char* NewGrowthBlock(TMapRsc* rsc, uint32_t size, uint16_t spare, uint16_t room, uint32_t freeBytes) {
  char* block = rsc->GetMemoryBlock(size);
  if (!block) return rsc->Error(kRscErrMemory), nullptr;
  std::memset(block, 0, size);
  LISTGROWTH head = {kGrowthMark, spare, room, 0, size, freeBytes};
  std::memcpy(block, &head, sizeof head);
  return block;
}

// ---- Defaults --------------------------------------------------------------------

char* FindDef(TMapRsc* rsc, char* sem, uint32_t kind) {
  char* list = rsc->GetAddrSemDef(Get32(sem));
  uint32_t count = Get32(sem + kSemDefCount);
  for (uint32_t k = 0; list && k < count; ++k)
    if (Get32(list + kDefSize * k) == kind) return list + kDefSize * k;
  return nullptr;
}

// Entry layout: kind at 0, code at 4, then minimum, value and maximum as doubles at 8, 16 and 24.
// AppendCls reads them back at these offsets.
void PutDef(char* entry, uint32_t kind, uint32_t code, float minimum, float value, float maximum) {
  Put32(entry, kind);
  Put32(entry + 4, code);
  double v[3] = {minimum, value, maximum};
  std::memcpy(entry + 8, v, sizeof v);
}

// The checks and the adjustment shared by the defaults setters: the SEM
// record, or null.
char* DefTarget(TMapRsc* rsc, int kind, uint32_t code, float& minimum, float& value, float maximum, bool list) {
  if (!rscEditGate(rsc) || kind < 0 || kind > rsc->GetObjCount()) return nullptr;
  // The maximum wins over the minimum, and a value outside the range becomes the minimum: 10, 5, 8
  // for minimum, value, maximum turns into 8, 8, 8.
  minimum = std::min(minimum, maximum);
  if (value > maximum || value < minimum) value = minimum;
  char* sem = SemRecord(rsc, code);
  if (!sem) return rsc->Error(kRscErrNotFound), nullptr;
  int type = Get16(sem + kSemType);
  if (type != 1 && !(list && type == 16)) return nullptr;
  return sem;
}

// ---- Value lists -------------------------------------------------------------------

// The value list of a semantic in bytes: entries, key records, bytes in use.
struct Values {
  char* entries = nullptr;
  uint32_t count = 0;
  uint32_t used = 0;
  // False when the stored count and the key records disagree. The functions that walk or move key
  // records stop on it.
  bool sound = true;

  Values(TMapRsc* rsc, char* sem) {
    count = Get32(sem + kSemClsCount);
    entries = rsc->GetAddrSemCls(Get32(sem));
    // An empty list counts as sound, with no bytes in use.
    if (!count) return;
    rscq::ValueList list(rsc, sem);
    const char* last = list.Count() == count ? list.KeyRecord(count - 1) : nullptr;
    if (!entries || !last) {
      sound = false;
      return;
    }
    // The end of the last key record is the end of the list, so `used` covers the entries and all
    // key records.
    used = uint32_t(last + Get32(last) - entries);
  }
  // Key records vary in length, so the k-th is reached by stepping over those before it. The start
  // depends on count, so this no longer fits once an entry has been inserted.
  char* Key(uint32_t k) const {
    char* p = entries + kValueSize * size_t(count);
    for (uint32_t i = 0; i < k; ++i) p += Get32(p);
    return p;
  }
  int Find(uint32_t value) const {
    for (uint32_t k = 0; k < count; ++k)
      if (Get32(entries + kValueSize * k) == value) return int(k);
    return -1;
  }
};

// Makes the list a growth block with at least `need` free bytes; the new
// entries address, or null.
char* ValueRoom(TMapRsc* rsc, char* sem, const Values& v, uint32_t need, uint32_t extra) {
  char* head = GrowthHead(rsc, v.entries);
  // The comparison is strict: exactly `need` free bytes are not enough. SetClsFullNameUn passes
  // one less than it needs for this reason.
  if (head && Get32(head + kFree) > need) return v.entries;
  // With 300 bytes in use and no extra, the block has 300 + 4096 = 4396 bytes, of which 4396 - 16
  // - 300 = 4080 are free.
  uint32_t size = v.used + extra + kValueRoom;
  char* block = NewGrowthBlock(rsc, size, 20, uint16_t(std::min<uint32_t>(v.count + 20, 0xFFFF)),
                               size - kGrowthHead - v.used);
  if (!block) return nullptr;
  if (v.used) std::memcpy(block + kGrowthHead, v.entries, v.used);
  rsc->SetAddrSemCls(Get32(sem), block + kGrowthHead);
  return block + kGrowthHead;
}

// Moves the bytes of a value list from an offset to its end by delta.
void MoveTail(char* entries, uint32_t used, uint32_t from, int64_t delta) {
  if (delta) std::memmove(entries + from + delta, entries + from, used - from);
}

std::string_view Trimmed(std::string_view t) {
  while (!t.empty() && uint8_t(t.front()) <= 32) t.remove_prefix(1);
  while (!t.empty() && uint8_t(t.back()) <= 32) t.remove_suffix(1);
  return t;
}

// ---- Layers --------------------------------------------------------------------------

struct Layer {
  char* record = nullptr;
  RSCSEGADDR* side = nullptr;
  uint32_t count = 0;
  Layer(TMapRsc* rsc, int layer) {
    if (layer < 0 || layer >= rsc->GetSegCount()) return;
    record = rscGetTabSeg(rsc, layer);
    if (!record) return;
    // The side table is indexed by the place of the record in the table, which is worked out from
    // its address and not taken from the layer number.
    side = rsc->TabSegItem(int((record - rsc->GetAddrSeg()) / kSegRecord));
    count = side && side->Codes ? KST_RSC_GET(record, TABSEG, Count) : 0;
  }
  explicit operator bool() const { return record && side; }
  uint32_t Code(uint32_t k) const { return side->Codes[k]; }
  int Find(uint32_t code) const {
    for (uint32_t k = 0; k < count; ++k)
      if (Code(k) == code) return int(k);
    return -1;
  }
  // Writes the record but leaves the member count at its old value, and the callers rely on that
  // afterwards. The length has 56 fixed bytes and at least one code slot: 0 or 1 codes give 60, 3
  // codes give 68.
  void SetCount(uint32_t n) {
    KST_RSC_PUT(record, TABSEG, Count, uint16_t(n));
    Put32(record, std::max<uint32_t>(kSegRecord, 56 + 4 * n));
  }
};

}  // namespace

// Closes the gap, clears the slot freed at the end and lowers the count. An index past the end
// changes nothing.
void rscedit::DeleteDefAt(TMapRsc* rsc, uint32_t code, uint32_t k) {
  char* sem = SemRecord(rsc, code);
  char* list = sem ? rsc->GetAddrSemDef(code) : nullptr;
  uint32_t count = sem ? Get32(sem + kSemDefCount) : 0;
  if (!list || k >= count) return;
  rsc->SetModify();
  std::memmove(list + kDefSize * k, list + kDefSize * (k + 1), kDefSize * size_t(count - k - 1));
  std::memset(list + kDefSize * size_t(count - 1), 0, kDefSize);
  Put32(sem + kSemDefCount, count - 1);
  // In a growth block the freed slot becomes spare again. A list in the image has no such counter,
  // so its next append copies it.
  if (char* head = GrowthHead(rsc, list)) Put16(head + kSpare, uint16_t(Get16(head + kSpare) + 1));
}

// ---- POS records: the functions ---------------------------------------------------

char* rscAppendPos(TMapRsc* rsc, int incode, int series) {
  RSCOBJINDEX* e = EditKind(rsc, incode);
  if (!e || Locked(*e, series)) return nullptr;
  if (e->Pos) return e->Pos;
  PosList empty(nullptr);
  char* pos = StorePos(rsc, incode, empty);
  if (pos) rsc->SetModify();
  return pos;
}

// Adds a possible semantic. On the way it drops listed codes that no longer have a SEM record, and
// stores the list even if the wanted code turns out to be present.
int rscAppendPosSemantic(TMapRsc* rsc, int incode, uint32_t code, int series) {
  RSCOBJINDEX* e = EditKind(rsc, incode);
  if (!e) return 0;
  if (!rsc->GetAddrSem())
    rsc->Error(kRscErrNotFound);
  else if (!SemRecord(rsc, code))
    return rsc->Error(kRscErrNotFound), 0;
  if (Locked(*e, series)) return 0;
  if (!e->Pos && !rscAppendPos(rsc, incode, series)) return 0;
  PosList list(e->Pos);
  bool dropped = false;
  // k advances only when the code stays, because Erase moves the next code into the same place.
  for (uint32_t k = 0; k < list.Count();) {
    if (SemRecord(rsc, list.codes[k])) {
      ++k;
    } else {
      list.Erase(k);
      dropped = true;
    }
  }
  // A code already listed is not added twice; the result is its place in the whole list, counted
  // from 1.
  if (int place = list.Find(code); place >= 0) {
    if (dropped) {
      rsc->SetModify();
      StorePos(rsc, incode, list);
    }
    return place + 1;
  }
  list.codes.push_back(code);
  // Count already includes the new code here, so a fourth code gets order number 4 and is shown
  // last.
  if (list.Ordered()) list.order.push_back(list.Count());
  if (!StorePos(rsc, incode, list)) return 0;
  rsc->SetModify();
  // The new code is last, so this is its place among the possible ones: 5 codes with 2 obligatory
  // give 3.
  return int(list.Count() - list.must);
}

int rscAppendObjectSemantic(TMapRsc* rsc, int incode, uint32_t code, int use, int series) {
  int result = rscAppendPosSemantic(rsc, incode, code, series);
  // With use 2 the code is first added as possible and then moved over the border. Any other use
  // leaves it possible.
  if (use == 2 && result) return rscSetTypeMustSemantic(rsc, incode, code, series);
  return result;
}

int rscDeletePosSemantic(TMapRsc* rsc, int incode, uint32_t code, int series) {
  RSCOBJINDEX* e = EditKind(rsc, incode);
  if (!e) return 0;
  // Unlike in the other setters, a locked kind is refused here only when rscGetObjCanSem answers 3
  // for the code.
  if (Locked(*e, series) && rscGetObjCanSem(rsc, incode, code) == 3) return 0;
  rsc->Error(0);
  if (!e->Pos) return incode;
  rscDeleteObjectRelate(rsc, incode, code);
  PosList list(e->Pos);
  if (int k = list.Find(code); k >= 0) {
    bool drop = list.Ordered() && list.Count() < 3;
    // The number has to be read before Erase removes it, as the renumbering below depends on it.
    uint32_t number = list.Ordered() ? list.order[uint32_t(k)] : 0;
    list.Erase(uint32_t(k));
    if (drop) list.order.clear();
    // Closes the gap in the display order: with numbers 3, 1, 2, deleting the code numbered 1
    // leaves 2, 1.
    for (uint32_t& o : list.order)
      if (o > number) --o;
    StorePos(rsc, incode, list);
  }
  rsc->SetModify();
  return incode;
}

int rscSetTypeMustSemantic(TMapRsc* rsc, int incode, uint32_t code, int series) {
  RSCOBJINDEX* e = EditKind(rsc, incode);
  if (!e || Locked(*e, series)) return 0;
  if (!e->Pos) return incode;
  rsc->SetModify();
  PosList list(e->Pos);
  int k = list.Find(code);
  // A code not listed yet is appended first. That path comes back here with the code in the list,
  // so the calls do not go round again.
  if (k < 0) return rscAppendObjectSemantic(rsc, incode, code, 2, series);
  if (uint32_t(k) < list.must) return k + 1;
  // The possible codes before it move one place up; it ends the obligatory ones.
  std::rotate(list.codes.begin() + list.must, list.codes.begin() + k, list.codes.begin() + k + 1);
  // The numbers travel with their codes, so a change from possible to obligatory leaves the
  // display order as it was.
  if (list.Ordered()) std::rotate(list.order.begin() + list.must, list.order.begin() + k, list.order.begin() + k + 1);
  // With A obligatory and B, C, D possible, choosing D gives A, D, B, C and raises the border from
  // 1 to 2. The length is unchanged, so the record is rewritten in place.
  ++list.must;
  StorePos(rsc, incode, list);
  return int(list.must);
}

// The reverse move: with A, B, C obligatory and D possible, releasing B gives A, C, D, B and two
// obligatory codes.
int rscSetTypePosSemantic(TMapRsc* rsc, int incode, uint32_t code, int series) {
  RSCOBJINDEX* e = EditKind(rsc, incode);
  if (!e || Locked(*e, series) || !e->Pos) return 0;
  rsc->SetModify();
  PosList list(e->Pos);
  int k = list.Find(code);
  if (k < 0) return 0;
  if (uint32_t(k) >= list.must) return k - int(list.must) + 1;
  // The codes after it move one place down; it goes to the last place.
  std::rotate(list.codes.begin() + k, list.codes.begin() + k + 1, list.codes.end());
  if (list.Ordered()) std::rotate(list.order.begin() + k, list.order.begin() + k + 1, list.order.end());
  --list.must;
  StorePos(rsc, incode, list);
  return int(list.Count());
}

// Numbers the listed codes as the caller names them; codes the kind lacks and repeats are skipped,
// and codes not named follow in list order. For the list A, B, C, D and the request C, X, A, C the
// numbers are C 1, A 2, B 3, D 4.
int rscSetObjSemanticOrder(TMapRsc* rsc, int incode, int count, const uint32_t* codes) {
  RSCOBJINDEX* e = EditKind(rsc, incode);
  if (!e || count < 1 || !codes || !e->Pos) return 0;
  PosList list(e->Pos);
  uint32_t n = list.Count();
  if (n > 1) {
    // Zero marks a code without a number yet, which works because numbering starts at 1.
    list.order.assign(n, 0);
    uint32_t next = 1;
    for (int g = 0; g < count; ++g)
      if (int k = list.Find(codes[g]); k >= 0 && list.order[uint32_t(k)] == 0) list.order[uint32_t(k)] = next++;
    for (uint32_t& o : list.order)
      if (o == 0) o = next++;
    if (!StorePos(rsc, incode, list)) return 0;
  }
  rsc->SetModify();
  return int(n);
}

// For an unordered list the place in the list serves as the number. 0 means that the code is not
// listed.
int rscGetObjSemOrderNumber(TMapRsc* rsc, int incode, uint32_t code) {
  RSCOBJINDEX* e = OpenKind(rsc, incode);
  if (!e) return 0;
  PosList list(e->Pos);
  int k = list.Find(code);
  if (k < 0) return 0;
  return list.Ordered() ? int(list.order[uint32_t(k)]) : k + 1;
}

int rscIsObjSemOrdered(TMapRsc* rsc, int incode) {
  RSCOBJINDEX* e = OpenKind(rsc, incode);
  return e && PosList(e->Pos).Ordered() ? 1 : 0;
}

// Fills out with places in codes, counted from 1, in display order; codes itself is not changed.
// With an invalid kind or an unordered list the places come out as 1, 2, 3 and so on.
int rscSortObjSemantic(TMapRsc* rsc, int incode, int count, const uint32_t* codes, int32_t* out) {
  if (!codes || count < 1 || !out || !rsc || !rsc->IsActive()) return 0;
  rsc->Error(0);
  RSCOBJINDEX* e = ValidKind(rsc, incode) ? rsc->GetTabRsc(incode) : nullptr;
  PosList list(e ? e->Pos : nullptr);
  std::vector<int32_t> place(static_cast<size_t>(count));
  for (int j = 0; j < count; ++j) place[size_t(j)] = j + 1;
  if (list.Ordered()) {
    std::vector<uint32_t> number(static_cast<size_t>(count));
    uint32_t after = list.Count();
    for (int j = 0; j < count; ++j) {
      int k = list.Find(codes[j]);
      // Codes the kind does not list get numbers above its count and so keep their input order at
      // the end. With A 2, B 3, C 1 and the input B, X, C the numbers are 3, 4, 1 and out becomes
      // 3, 1, 2.
      number[size_t(j)] = k >= 0 ? list.order[uint32_t(k)] : ++after;
    }
    std::stable_sort(place.begin(), place.end(),
                     [&](int32_t a, int32_t b) { return number[size_t(a - 1)] < number[size_t(b - 1)]; });
  }
  std::copy(place.begin(), place.end(), out);
  return 1;
}

// ---- Defaults: the functions --------------------------------------------------------

char* rscAppendDef(TMapRsc* rsc, int kind, uint32_t code, float minimum, float value, float maximum) {
  char* sem = DefTarget(rsc, kind, code, minimum, value, maximum, false);
  if (!sem) return nullptr;
  // Append and update hand over to each other depending on whether the entry exists. Both look it
  // up the same way, so this ends after one step.
  if (FindDef(rsc, sem, uint32_t(kind))) return rscUpdateDef(rsc, kind, code, minimum, value, maximum);
  char* list = rsc->GetAddrSemDef(code);
  uint32_t count = Get32(sem + kSemDefCount);
  char* head = GrowthHead(rsc, list);
  if (head && Get16(head + kSpare) > 0) {
    Put16(head + kSpare, uint16_t(Get16(head + kSpare) - 1));
  } else {
    uint32_t room = count + kDefGrowth;
    // One of the 20 new slots is used up at once by the entry written below, hence 19 spare. A
    // list of 5 entries gets room for 25.
    head = NewGrowthBlock(rsc, kGrowthHead + kDefSize * room, kDefGrowth - 1, uint16_t(std::min<uint32_t>(room, 0xFFFF)), 0);
    if (!head) return nullptr;
    KST_RSC_PUT(head, LISTGROWTH, Size, 0);  // a defaults block keeps entries only
    if (list && count) std::memcpy(head + kGrowthHead, list, kDefSize * size_t(count));
    list = head + kGrowthHead;
    rsc->SetAddrSemDef(code, list);
  }
  PutDef(list + kDefSize * size_t(count), uint32_t(kind), code, minimum, value, maximum);
  Put32(sem + kSemDefCount, count + 1);
  return sem;
}

// For a semantic of type 16 this changes an existing entry but cannot create one, since
// rscAppendDef accepts type 1 alone.
char* rscUpdateDef(TMapRsc* rsc, int kind, uint32_t code, float minimum, float value, float maximum) {
  char* sem = DefTarget(rsc, kind, code, minimum, value, maximum, true);
  if (!sem) return nullptr;
  rsc->SetModify();
  char* entry = FindDef(rsc, sem, uint32_t(kind));
  if (!entry) return rscAppendDef(rsc, kind, code, minimum, value, maximum);
  PutDef(entry, uint32_t(kind), code, minimum, value, maximum);
  return sem;
}

// Returns the SEM record whether or not an entry for the kind was found.
char* rscDeleteDef(TMapRsc* rsc, int kind, uint32_t code) {
  if (!rscEditGate(rsc) || kind < 0) return nullptr;
  char* sem = SemRecord(rsc, code);
  if (!sem) return nullptr;
  char* list = rsc->GetAddrSemDef(code);
  uint32_t count = Get32(sem + kSemDefCount);
  for (uint32_t k = 0; list && k < count; ++k)
    if (Get32(list + kDefSize * k) == uint32_t(kind)) {
      DeleteDefAt(rsc, code, k);
      break;
    }
  return sem;
}

// Removes the kind's entry from the defaults of every semantic, skipping those that have none.
int rscDeleteDefObject(TMapRsc* rsc, int kind) {
  if (!rscEditGate(rsc) || kind < 0) return 0;
  char* sem = rsc->GetAddrSem();
  for (uint32_t s = 0; sem && s < rsc->GetRscId()->Sem.Count; ++s) {
    char* r = sem + sizeof(TABSEM) * s;
    if (Get32(r + kSemDefCount)) rscDeleteDef(rsc, kind, Get32(r));
  }
  return kind;
}

// ---- Value lists: the functions ---------------------------------------------------------

char* TMapRsc::AppendCls(uint32_t code, uint32_t value, const char* name) {
  if (!IsWrite() || !name) return nullptr;
  error_ = 0;
  char* sem = rscedit::SemRecord(this, code);
  if (!sem) return Error(kRscErrNotFound), nullptr;
  Values v(this, sem);
  if (!v.sound) return nullptr;
  if (v.count) {
    if (Get16(sem + kSemType) != 1 || v.Find(value) >= 0) return nullptr;
  } else {
    // With no values any address still registered is ignored, so ValueRoom starts a new block and
    // copies nothing.
    v.entries = nullptr;
    Put16(sem + kSemType, 1);
  }
  char* entries = ValueRoom(this, sem, v, kValueSize + kKeySize, 0);
  if (!entries) return nullptr;
  char* head = entries - kGrowthHead;
  if (Get32(head + kFree) < kValueSize + kKeySize) return nullptr;
  v.entries = entries;
  // The key records move up to make room for the new entry.
  uint32_t keys = kValueSize * v.count;
  MoveTail(entries, v.used, keys, kValueSize);
  char* entry = entries + keys;
  std::memset(entry, 0, kValueSize);
  Put32(entry, value);
  CopyField(entry + 4, 32, name, 31);
  char* key = entries + v.used + kValueSize;
  std::memset(key, 0, kKeySize);
  Put32(key, kKeySize);
  Put32(key + 4, value);
  // The key text: the value in decimal, "_1" appended while taken.
  std::string text = std::to_string(int32_t(value));
  for (bool taken = true; taken && text.size() < 63;) {
    taken = false;
    // v.Key would still start from the old count, so the walk begins behind the entries including
    // the new one. It stops before the new key record, which has no text yet.
    char* k = entries + kValueSize * size_t(v.count + 1);
    for (uint32_t i = 0; i < v.count; ++i, k += Get32(k))
      if (EqualNoCase(rscq::Field(k + 8, 64), text)) taken = true;
    if (taken) text += "_1";
  }
  CopyField(key + 8, 64, text.c_str(), 63);
  Put16(head + kSpare, uint16_t(std::max<int>(Get16(head + kSpare) - 1, 0)));
  Put32(head + kFree, Get32(head + kFree) - (kValueSize + kKeySize));
  Put32(sem + kSemClsCount, v.count + 1);
  // The type and the count must be stored before the defaults are updated: rscUpdateDef creates an
  // entry just for type 1, and the new value belongs to the list by then.
  Put16(sem + kSemType, 1);
  // The common defaults take in the new value.
  double low = value, high = value;
  if (const char* def = FindDef(this, sem, 0)) {
    // Only the limits widen and the default value is kept: 1, 3, 10 with a new value 15 becomes 1,
    // 3, 15.
    low = std::min(GetDouble(def + 8), double(value));
    high = std::max(GetDouble(def + 24), double(value));
    rscUpdateDef(this, 0, code, float(low), float(GetDouble(def + 16)), float(high));
  } else {
    // Without common defaults the range is taken from all values, the new one included, and the
    // smallest becomes the default.
    for (uint32_t i = 0; i <= v.count; ++i) {
      double x = double(Get32(entries + kValueSize * i));
      low = std::min(low, x);
      high = std::max(high, x);
    }
    rscUpdateDef(this, 0, code, float(low), float(low), float(high));
  }
  SetModify();
  return sem;
}

// Returns 1 when the value is missing from a list that has values. A semantic without values, or
// not of type 1, gives 0, as does an error.
int rscCheckClassificatorCode(TMapRsc* rsc, uint32_t code, uint32_t value) {
  if (!rsc || !rsc->IsActive()) return 0;
  rsc->Error(0);
  char* sem = SemRecord(rsc, code);
  if (!sem) return rsc->Error(kRscErrNotFound), 0;
  Values v(rsc, sem);
  return Get16(sem + kSemType) == 1 && v.count && v.Find(value) < 0 ? 1 : 0;
}

// The position counts from 1. Just the name field of the entry is rewritten, so the key and the
// full name stay.
int rscUpdateClassificatorName(TMapRsc* rsc, uint32_t code, int position, const char* name) {
  if (!rscEditGate(rsc) || !name) return 0;
  char* sem = SemRecord(rsc, code);
  if (!sem) return rsc->Error(kRscErrNotFound), 0;
  int type = Get16(sem + kSemType);
  Values v(rsc, sem);
  if ((type != 1 && type != 16) || position < 1 || uint32_t(position) > v.count || !v.entries) return 0;
  CopyField(v.entries + kValueSize * size_t(position - 1) + 4, 32, name, 31);
  rsc->SetModify();
  return position;
}

// The result points into the list itself, past the length and value of the key record. AppendCls
// and the full name functions move these bytes, so it should not be kept across them.
char* TMapRsc::GetAddrKeyCls(uint32_t code, uint32_t value) {
  char* sem = IsActive() ? rscedit::SemRecord(this, code) : nullptr;
  if (!sem) return nullptr;
  Values v(this, sem);
  int k = v.sound ? v.Find(value) : -1;
  return k >= 0 ? v.Key(uint32_t(k)) + 8 : nullptr;
}

// Any result other than value means the key was not stored: the value that already has this key,
// ignoring case, or value + 1 when the value is not listed.
uint32_t TMapRsc::SetAddrKeyCls(uint32_t code, uint32_t value, const char* key) {
  char* sem = IsActive() && key ? rscedit::SemRecord(this, code) : nullptr;
  if (!sem) return 0;
  Values v(this, sem);
  if (!v.sound) return 0;
  std::string_view text = Trimmed(std::string_view(key, strnlen(key, 63)));
  char* mine = nullptr;
  char* k = v.count ? v.Key(0) : nullptr;
  for (uint32_t i = 0; i < v.count; ++i, k += Get32(k)) {
    uint32_t other = Get32(v.entries + kValueSize * i);
    if (other == value) {
      // The key is not written yet, because a later record may still hold the same text.
      mine = k;
    } else if (EqualNoCase(rscq::Field(k + 8, 64), text)) {
      return other;
    }
  }
  if (!mine) return value + 1;
  std::string stored(text);
  CopyField(mine + 8, 64, stored.c_str(), 63);
  return value;
}

// Returns the length of the name in bytes without its terminator, or 0 on failure.
int TMapRsc::SetClsFullNameUn(uint32_t code, uint32_t value, const char16_t* text) {
  char* sem = IsActive() && text ? rscedit::SemRecord(this, code) : nullptr;
  if (!sem) return 0;
  Values v(this, sem);
  int k = v.sound ? v.Find(value) : -1;
  if (k < 0) return 0;
  // The text keeps its terminator in the record: opening a classifier
  // ends every stored full name with one.
  uint32_t length = uint32_t(2 * WideLength(text, 1024));
  uint32_t stored = length + 2;
  uint32_t old = Get32(v.Key(uint32_t(k))) - kKeySize;
  // A stored name of 10 bytes replaced by 6 characters needs 12 + 2 = 14, so the tail moves by 4.
  // A shorter name gives a negative delta, needs no room and is changed where it lies.
  int64_t delta = int64_t(stored) - old;
  if (delta > 0) {
    char* entries = ValueRoom(this, sem, v, uint32_t(delta) - 1, stored);
    if (!entries) return 0;
    v.entries = entries;
  }
  // Looked up again because ValueRoom may have moved the list.
  char* key = v.Key(uint32_t(k));
  // Uses the old record length, so it must be taken before the new length is written below.
  uint32_t after = uint32_t(key - v.entries) + Get32(key);
  MoveTail(v.entries, v.used, after, delta);
  std::memcpy(key + kKeySize, text, length);
  Put16(key + kKeySize + length, 0);
  Put32(key, kKeySize + stored);
  if (char* head = GrowthHead(this, v.entries)) Put32(head + kFree, uint32_t(int64_t(Get32(head + kFree)) - delta));
  return int(length);
}

// Bytes stored behind the fixed part of the key record, including the terminator that
// SetClsFullNameUn writes; 0 when there is no full name.
int TMapRsc::GetClsFullNameSizeUn(uint32_t code, uint32_t value) {
  char* sem = IsActive() ? rscedit::SemRecord(this, code) : nullptr;
  if (!sem) return 0;
  Values v(this, sem);
  int k = v.sound ? v.Find(value) : -1;
  return k >= 0 ? int(Get32(v.Key(uint32_t(k))) - kKeySize) : 0;
}

int TMapRsc::GetClsFullNameUn(uint32_t code, uint32_t value, char16_t* buffer, int size) {
  if (!buffer || size <= 1) return 0;
  buffer[0] = 0;
  int length = GetClsFullNameSizeUn(code, value);
  char* sem = rscedit::SemRecord(this, code);
  if (!sem) return 0;
  Values v(this, sem);
  int k = v.sound ? v.Find(value) : -1;
  if (k < 0) return 0;
  if (length >= 2) {
    std::u16string name = rscq::WideAt(v.Key(uint32_t(k)) + kKeySize, size_t(length) / 2);
    if (!name.empty()) {
      rscq::CopyWide(buffer, size, name);
      return length;
    }
  }
  // Without a full name, or with an empty one, the short name of the entry is given. Positions
  // there count from 1.
  return GetClassificatorNameUnicode(code, k + 1, buffer, size);
}

void TMapRsc::DeleteClsFullNameUn(uint32_t code, uint32_t value) {
  char* sem = IsActive() ? rscedit::SemRecord(this, code) : nullptr;
  if (!sem) return;
  Values v(this, sem);
  int k = v.sound ? v.Find(value) : -1;
  if (k < 0) return;
  char* key = v.Key(uint32_t(k));
  uint32_t length = Get32(key) - kKeySize;
  if (!length) return;
  // Pulls the following key records over the name; the key record itself stays, cut back to its
  // fixed size.
  MoveTail(v.entries, v.used, uint32_t(key - v.entries) + kKeySize + length, -int64_t(length));
  Put32(key, kKeySize);
  if (char* head = GrowthHead(this, v.entries)) Put32(head + kFree, Get32(head + kFree) + length);
}

// ---- Semantic lists of layers ---------------------------------------------------------------

int rscAppendSegSemCode(TMapRsc* rsc, int layer, uint32_t code) {
  if (!rscEditGate(rsc)) return 0;
  Layer s(rsc, layer);
  if (!s || s.Find(code) >= 0) return 0;
  auto* codes = reinterpret_cast<uint32_t*>(rsc->GetMemoryBlock(4 * (s.count + 1)));
  if (!codes) return rsc->Error(kRscErrMemory), 0;
  if (s.count) std::memcpy(codes, s.side->Codes, 4 * size_t(s.count));
  codes[s.count] = code;
  // The longer copy replaces the old array only now that it is complete, so a failed allocation
  // leaves the layer unchanged.
  s.side->Codes = codes;
  s.SetCount(s.count + 1);
  rsc->SetModify();
  return int(s.count + 1);
}

int rscDeleteSegSemCode(TMapRsc* rsc, int layer, uint32_t code) {
  if (!rscEditGate(rsc)) return 0;
  Layer s(rsc, layer);
  int k = s ? s.Find(code) : -1;
  if (k < 0) return 0;
  std::memmove(s.side->Codes + k, s.side->Codes + k + 1, 4 * size_t(s.count - uint32_t(k) - 1));
  s.SetCount(s.count - 1);
  // s.count still holds the number before the deletion, so 1 means that the list has just become
  // empty.
  if (s.count == 1) {
    Put32(s.record + sizeof(TABSEG), 0);  // the record's first code slot
    s.side->Codes = nullptr;
  }
  rsc->SetModify();
  return 1;
}

// Replaces the layer's list with the union of the semantics of its kinds, each code once and in
// the order first met. With obligatory set, just the obligatory codes are collected.
char* rscBuildSegmentSemantic(TMapRsc* rsc, int layer, int obligatory) {
  if (!rscEditGate(rsc) || rsc->GetSemCount() < 1) return nullptr;
  Layer s(rsc, layer);
  if (!s) return nullptr;
  std::vector<uint32_t> found;
  for (int i = 1; i <= rsc->GetObjCount(); ++i) {
    RSCOBJINDEX& e = *rsc->GetTabRsc(i);
    if (!e.Obj || e.Code == 0 || e.Segment != layer) continue;
    PosList list(e.Pos);
    // The obligatory codes stand first in the list, so stopping at must selects exactly those.
    uint32_t upto = obligatory ? list.must : list.Count();
    for (uint32_t k = 0; k < upto; ++k)
      if (std::find(found.begin(), found.end(), list.codes[k]) == found.end()) found.push_back(list.codes[k]);
  }
  if (!found.empty()) {
    auto* codes = reinterpret_cast<uint32_t*>(rsc->GetMemoryBlock(uint32_t(4 * found.size())));
    if (!codes) return rsc->Error(kRscErrMemory), nullptr;
    std::copy(found.begin(), found.end(), codes);
    s.side->Codes = codes;
    Put32(s.record, uint32_t(56 + 4 * found.size()));
  } else {
    s.side->Codes = nullptr;
  }
  KST_RSC_PUT(s.record, TABSEG, Count, uint16_t(found.size()));
  rsc->SetModify();
  return s.record;
}

int rscGetSegSemCount(TMapRsc* rsc, int layer) {
  if (!rsc || !rsc->IsActive()) return 0;
  Layer s(rsc, layer);
  return s ? int(s.count) : 0;
}

// The blanks are cleared in the caller's own buffer, which is why name is not const. A name that
// another layer already has, ignoring case, is refused before anything is written.
int rscSetSegShortName(TMapRsc* rsc, int layer, char* name) {
  if (!rscEditGate(rsc) || !name || layer < 0 || layer >= rsc->GetSegCount()) return 0;
  rscClearofBlank(name, int(std::strlen(name)) + 1);
  std::string_view wanted(name);
  char* target = nullptr;
  for (int other = 0; other < rsc->GetSegCount(); ++other) {
    char* r = rscGetTabSeg(rsc, other);
    if (!r) return 0;
    // The layer's own name is not compared, so setting the same name again succeeds.
    if (other == layer)
      target = r;
    else if (EqualNoCase(rscq::Field(r + offsetof(TABSEG, Short), 16), wanted))
      return 0;
  }
  rsc->Error(0);
  CopyField(target + offsetof(TABSEG, Short), 16, name, 15);
  rsc->SetModify();
  return 1;
}

// ---- Twins of TMapRsc -----------------------------------------------------------------------------

char* TMapRsc::AppendPos(int code, int series) { return rscAppendPos(this, code, series); }
int TMapRsc::DeletePos(int code, int series) {
  RSCOBJINDEX* e = EditKind(this, code);
  if (!e || Locked(*e, series)) return 0;
  // Just this kind lets go of the record; kinds that share it keep it.
  e->Pos = nullptr;
  SetModify();
  return code;
}
int TMapRsc::AppendPosSemantic(int code, uint32_t semantic, int series) {
  return rscAppendPosSemantic(this, code, semantic, series);
}
int TMapRsc::AppendObjectSemantic(int code, uint32_t semantic, int use, int series) {
  return rscAppendObjectSemantic(this, code, semantic, use, series);
}
int TMapRsc::DeletePosSemantic(int code, uint32_t semantic, int series) {
  return rscDeletePosSemantic(this, code, semantic, series);
}
int TMapRsc::SetTypeMustSemantic(int code, uint32_t semantic, int series) {
  return rscSetTypeMustSemantic(this, code, semantic, series);
}
int TMapRsc::SetTypePosSemantic(int code, uint32_t semantic, int series) {
  return rscSetTypePosSemantic(this, code, semantic, series);
}
int TMapRsc::SetObjSemanticOrder(int code, int count, const uint32_t* codes) {
  return rscSetObjSemanticOrder(this, code, count, codes);
}
int TMapRsc::GetObjSemOrderNumber(int code, uint32_t semantic) { return rscGetObjSemOrderNumber(this, code, semantic); }
int TMapRsc::IsObjSemOrdered(int code) { return rscIsObjSemOrdered(this, code); }
int TMapRsc::SortObjSemantic(int code, int count, const uint32_t* codes, int32_t* out) {
  return rscSortObjSemantic(this, code, count, codes, out);
}
char* TMapRsc::AppendDef(int kind, uint32_t code, float minimum, float value, float maximum) {
  return rscAppendDef(this, kind, code, minimum, value, maximum);
}
char* TMapRsc::UpdateDef(int kind, uint32_t code, float minimum, float value, float maximum) {
  return rscUpdateDef(this, kind, code, minimum, value, maximum);
}
char* TMapRsc::DeleteDef(int kind, uint32_t code) { return rscDeleteDef(this, kind, code); }
int TMapRsc::DeleteDefObject(int kind) { return rscDeleteDefObject(this, kind); }
int TMapRsc::CheckClassificatorCode(uint32_t code, uint32_t value) {
  return rscCheckClassificatorCode(this, code, value);
}
int TMapRsc::UpdateClassificatorName(uint32_t code, int position, const char* name) {
  return rscUpdateClassificatorName(this, code, position, name);
}
int TMapRsc::AppendSegSemCode(int layer, uint32_t code) { return rscAppendSegSemCode(this, layer, code); }
int TMapRsc::DeleteSegSemCode(int layer, uint32_t code) { return rscDeleteSegSemCode(this, layer, code); }
char* TMapRsc::BuildSegmentSemantic(int layer, int obligatory) { return rscBuildSegmentSemantic(this, layer, obligatory); }
int TMapRsc::GetSegSemCount(int layer) { return rscGetSegSemCount(this, layer); }
// The position counts from 1; a position outside the list gives 0.
uint32_t TMapRsc::GetSegSemCode(int layer, int position) {
  Layer s(this, layer);
  return s && position >= 1 && uint32_t(position) <= s.count ? s.Code(uint32_t(position - 1)) : 0;
}
int TMapRsc::IsSemanticInSegment(int layer, uint32_t code) {
  Layer s(this, layer);
  // Find gives -1 for a code that is not there, so the result is its place from 1, or 0.
  return s ? s.Find(code) + 1 : 0;
}
int TMapRsc::SetSegShortName(int layer, char* name) { return rscSetSegShortName(this, layer, name); }

}  // namespace kst
