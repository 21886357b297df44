// Layers of a classifier (the SEG table held as 60-byte records in number
// order, with a side entry per position), and the obligatory, possible and
// limiting semantics of object kinds (their POS and LIM records).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "classifier/kst_rsc_query.h"
#include "classifier/kst_rsc_query_util.h"

namespace kst {

using namespace rsc;
using rscq::Open;

namespace {

constexpr int kRscErrLayerName = 60203;
// Stride of the layer table. Every offset into it is position times this value, so layer 3's
// record starts at byte 180 when it stands at position 3.
constexpr uint32_t kSegRecord = 60;
constexpr uint32_t kSegGrowth = 20;
// Layer numbers are kept in one byte, and a class's Parent of up to 254 means a layer, so 255
// records (numbers 0 to 254) fill the range.
constexpr int kMaxLayers = 255;

bool Writable(TMapRsc* rsc) { return rsc && rsc->IsWrite(); }

// Layer record by number, with 60105 for a number at or above the count.
char* LayerRecord(TMapRsc* rsc, int layer) {
  // The negative test comes first because the cast would turn -1 into a huge unsigned number.
  if (layer < 0 || uint32_t(layer) >= rsc->GetRscId()->Seg.Count) {
    rsc->Error(kRscErrNotFound);
    return nullptr;
  }
  return rscGetTabSeg(rsc, layer);
}

// Position of the layer record with the number, -1 when none.
int LayerPosition(TMapRsc* rsc, int layer) {
  char* seg = rsc->GetAddrSeg();
  for (uint32_t p = 0; seg && p < rsc->GetRscId()->Seg.Count; ++p)
    if (uint8_t(seg[kSegRecord * p + 52]) == uint8_t(layer)) return int(p);
  return -1;
}

// A layer other than layer 0 found by name or short name (element kinds 1
// and 2): its number, 0 when only layer 0 or no layer has the text.
int OtherLayerWith(TMapRsc* rsc, const char* text, int kind) {
  int found = rscGetElementbyName(rsc, text, kind);
  // Drops any error the lookup recorded, so a text that is not found does not look like a failure
  // to the caller.
  rsc->Error(0);
  return found;
}

// The possible codes of the kind's POS record, or none.
struct PosList {
  const char* codes = nullptr;
  uint32_t must = 0, may = 0;
  // Reads one array of four-byte codes that starts 16 bytes into the record: first the Must codes,
  // then the Possible ones. With Must 2 and Possible 3, indexes 0 and 1 are obligatory and 2 to 4
  // possible, the first possible code lying at byte 24. A null entry or a kind without a POS
  // record leaves both counts at 0, so Code must not be called then.
  explicit PosList(const RSCOBJINDEX* e) {
    if (!e || !e->Pos) return;
    must = KST_RSC_GET(e->Pos, TABPOS, Must);
    may = KST_RSC_GET(e->Pos, TABPOS, Possible);
    codes = e->Pos + 16;
  }
  uint32_t Code(uint32_t i) const { return Get32(codes + 4 * size_t(i)); }
};

// The common possible semantics: service semantics from the second SEM
// record on, outside 31001..33000, that the kind's own lists do not name.
template <class F>
void ForEachCommonSemantic(TMapRsc* rsc, int incode, F&& f) {
  char* sem = rsc->GetAddrSem();
  uint32_t count = rsc->GetRscId()->Sem.Count;
  for (uint32_t i = 1; sem && i < count; ++i) {
    const char* r = sem + sizeof(TABSEM) * i;
    uint32_t code = KST_RSC_GET(r, TABSEM, Code);
    if (KST_RSC_GET(r, TABSEM, Service) != 1 || (code >= 31001 && code <= 33000)) continue;
    // With incode 0 the kind tests are skipped and the whole common set is visited. For a real
    // kind, a code is dropped when its own lists answer for it or when the kind may not carry it.
    if (incode > 0 && (rscGetOnlyObjCanSem(rsc, incode, code) != 0 || rscGetObjCanSem(rsc, incode, code) != 1))
      continue;
    // The callback stops the walk by returning false, which lets a search end at its hit while a
    // count runs to the end.
    if (!f(code)) return;
  }
}

}  // namespace

// ---- Layers ------------------------------------------------------------------

int rscGetSegment(TMapRsc* rsc, int layer, RSCSEGMENT* segment) {
  if (!Open(rsc) || !segment) return 0;
  char* r = LayerRecord(rsc, layer);
  if (!r) return 0;
  *segment = RSCSEGMENT{};
  segment->Order = KST_RSC_GET(r, TABSEG, Order);
  std::memcpy(segment->Name, r + offsetof(TABSEG, Name), 31);
  // The result is the layer number itself, so layer 0 gives 0 on success as well.
  return layer;
}

int rscGetSegmentByName(TMapRsc* rsc, const char* name) { return rscGetElementbyName(rsc, name, 1); }

int rscSetSegName(TMapRsc* rsc, int layer, const char* name) {
  if (!name || !Writable(rsc)) return 0;
  rsc->Error(0);
  int found = rscGetElementbyName(rsc, name, 1);
  // The lookup returns 0 both for layer 0 and for no match, and only the error code tells them
  // apart. It must therefore be read before the next line clears it.
  bool really = rsc->Error() == 0;
  rsc->Error(0);
  // Giving a layer the name it already has succeeds without marking the classifier as changed.
  if (really && found == layer) return 1;
  if (found != 0) return rsc->Error(kRscErrLayerName), 0;
  char* r = LayerRecord(rsc, layer);
  if (!r) return 0;
  rscq::StoreText(r + offsetof(TABSEG, Name), sizeof(TABSEG::Name), name);
  rsc->SetModify();
  return 1;
}

int rscSetSegOrder(TMapRsc* rsc, int layer, int order) {
  if (!Writable(rsc)) return 0;
  rsc->Error(0);
  char* r = LayerRecord(rsc, layer);
  if (!r) return 0;
  // Compares and stores only the low byte, so order 300 is kept as 44. An equal value leaves the
  // classifier unmarked.
  if (KST_RSC_GET(r, TABSEG, Order) != uint8_t(order)) {
    KST_RSC_PUT(r, TABSEG, Order, uint8_t(order));
    rsc->SetModify();
  }
  return 1;
}

int rscAppendSeg(TMapRsc* rsc, const RSCSEG* segment) {
  if (!segment || !Writable(rsc)) return 0;
  rsc->Error(0);
  // The zeroed 32-byte buffer takes at most 31 bytes, so the name is terminated even if the source
  // field is full.
  char name[32] = {};
  std::memcpy(name, segment->Name, 31);
  if (OtherLayerWith(rsc, name, 1)) return rsc->Error(kRscErrLayerName), 0;

  RSCHEAD& h = *rsc->GetRscId();
  // Numbers run from 0 without gaps, so the old count is both the position and the number of the
  // new layer.
  uint32_t count = h.Seg.Count;
  char key[32] = {};
  if (segment->Short[0])
    std::memcpy(key, segment->Short, 15);
  else
    std::snprintf(key, 16, "LAYER%u", std::max<uint32_t>(count, 1) - 1);
  // Make the short name unique: append "1" while it is short, then put a
  // "1" in front; when that form is taken too, the layer is refused.
  while (OtherLayerWith(rsc, key, 2)) {
    // Each pass changes the key and looks it up again. A taken "ROAD" becomes "ROAD1", then
    // "ROAD11", up to 14 characters; the zeroed buffer keeps it terminated.
    size_t length = std::strlen(key);
    if (length < 14) {
      key[length] = '1';
    } else if (key[0] != '1') {
      // Overwrites the first character and does not insert one, so the length stays within the
      // field. This can happen once per key, which is what ends the loop.
      key[0] = '1';
    } else {
      return rsc->Error(kRscErrLayerName), 0;
    }
  }
  rsc->Error(0);
  if (count >= uint32_t(kMaxLayers)) return 0;

  // Spare records are tracked apart from Count. When none is left, a block with 20 more is taken
  // and the old records are copied before the table pointer changes, so a failed allocation leaves
  // the old table in use.
  if (rsc->SegFreeRecords() == 0) {
    char* table = rsc->GetMemoryBlock((count + kSegGrowth) * kSegRecord);
    if (!table) return rsc->Error(kRscErrMemory), 0;
    if (count && rsc->GetAddrSeg()) std::memcpy(table, rsc->GetAddrSeg(), size_t(count) * kSegRecord);
    rsc->SetAddrSeg(table);
    rsc->SegFreeRecords(kSegGrowth);
  }
  h.Seg.Count = uint16_t(count + 1);
  h.Seg.Length = (count + 1) * kSegRecord;
  // Uses up one spare record; right after growth this leaves 19.
  rsc->SegFreeRecords(rsc->SegFreeRecords() - 1);

  char* r = rsc->GetAddrSeg() + size_t(count) * kSegRecord;
  std::memset(r, 0, kSegRecord);
  KST_RSC_PUT(r, TABSEG, Length, uint32_t(kSegRecord));
  rscq::StoreText(r + offsetof(TABSEG, Name), sizeof(TABSEG::Name), name);
  rscq::StoreText(r + offsetof(TABSEG, Short), sizeof(TABSEG::Short), key);
  KST_RSC_PUT(r, TABSEG, Number, uint8_t(count));
  KST_RSC_PUT(r, TABSEG, Order, uint8_t(segment->Order));
  // The side table runs parallel to the records by position, so the new position must start empty.
  if (RSCSEGADDR* side = rsc->TabSegItem(int(count))) *side = RSCSEGADDR{};
  rsc->SetModify();
  return int(count);
}

// Short stays empty here, which makes rscAppendSeg generate the short name.
int rscAppendSegment(TMapRsc* rsc, const RSCSEGMENT* segment) {
  if (!segment) return 0;
  RSCSEG seg = {};
  seg.Length = kSegRecord;
  std::memcpy(seg.Name, segment->Name, 31);
  seg.Order = uint8_t(segment->Order);
  return rscAppendSeg(rsc, &seg);
}

// Removes a layer and all that hangs on it: the record and its side entry go first, later layers
// are renumbered, and then kinds and classes are deleted or moved to the new numbers. Layer 0
// cannot be deleted.
int rscDeleteSegment(TMapRsc* rsc, int layer) {
  if (!Writable(rsc) || !rsc->GetAddrSeg()) return 0;
  rsc->Error(0);
  int position = layer == 0 ? -1 : LayerPosition(rsc, layer);
  if (position < 0) return 0;

  RSCHEAD& h = *rsc->GetRscId();
  char* seg = rsc->GetAddrSeg();
  uint32_t count = h.Seg.Count;
  // Records and their side entries move one place forward.
  std::memmove(seg + size_t(position) * kSegRecord, seg + size_t(position + 1) * kSegRecord,
               size_t(count - position - 1) * kSegRecord);
  // Runs upward so that each entry is read before it is overwritten, keeping side entries beside
  // their moved records.
  for (uint32_t p = uint32_t(position); p + 1 < count; ++p) *rsc->TabSegItem(int(p)) = *rsc->TabSegItem(int(p + 1));
  // The freed last entry keeps nothing of the layer that stood there.
  *rsc->TabSegItem(int(count - 1)) = RSCSEGADDR{};
  for (uint32_t p = 0; p + 1 < count; ++p) {
    char* r = seg + size_t(p) * kSegRecord;
    int number = KST_RSC_GET(r, TABSEG, Number);
    // Closes the gap in the numbers: deleting layer 2 of 0 to 4 turns 3 and 4 into 2 and 3. The
    // key of a full-name record must follow, or it would point to another layer.
    if (number <= layer) continue;
    KST_RSC_PUT(r, TABSEG, Number, uint8_t(number - 1));
    if (char* full = rsc->TabSegItem(int(p))->FName) KST_RSC_PUT(full, TABFNM, Key, uint32_t(number - 1));
  }
  // The freed slot counts as spare again, so the next append can use it without a new block.
  rsc->SegFreeRecords(rsc->SegFreeRecords() + 1);
  h.Seg.Count = count - 1;
  rsc->SetModify();

  // Kinds of the layer are deleted (a series member with its series);
  // kinds of later layers move down with their layer.
  int kinds = int(h.Obj.Count);
  for (int i = 1; i <= kinds; ++i) {
    RSCOBJINDEX* e = rsc->GetTabRsc(i);
    if (!e->Obj || e->Flags == kIndexDeletedInFile || e->Flags == kIndexDeleted) continue;
    if (e->Segment == layer) {
      if (e->Flags & kIndexSeries)
        rscDeleteSeria(rsc, e->Code, e->Local);
      else
        rscDeleteObject(rsc, i);
    } else if (e->Segment > layer) {
      rscSetObjSegment(rsc, i, e->Segment - 1);
    }
  }

  // Classes: those whose chain of parents ends at the layer are deleted;
  // then classes under later layers follow their layer's new number.
  auto parentOf = [&](uint32_t ident) -> const char* {
    for (int c = 0; c < rsc->ClassCount(); ++c) {
      RSCCLASSADDR* a = rsc->ClassItem(c);
      if (a->Record && a->Ident == ident) return a->Record;
    }
    return nullptr;
  };
  // Marking and clearing are separate passes. Clearing a class while others are still being tested
  // would break the parent chains that lead through it.
  std::vector<bool> gone(size_t(rsc->ClassCount()), false);
  for (int c = 0; c < rsc->ClassCount(); ++c) {
    RSCCLASSADDR* a = rsc->ClassItem(c);
    if (!a->Record || KST_RSC_GET(a->Record, TABDSJ, Length) == 0) continue;
    uint32_t parent = KST_RSC_GET(a->Record, TABDSJ, Parent), level = KST_RSC_GET(a->Record, TABDSJ, Level);
    // Climbs from class to class until Parent is a layer number. A class of level 2 with Parent
    // 300, where class 300 has Parent 5, ends at layer 5 after one step. The level bounds the
    // climb, so a circular chain cannot loop forever.
    for (uint32_t step = 0; parent > 254 && step < level; ++step) {
      const char* up = parentOf(parent);
      if (!up) break;
      parent = KST_RSC_GET(up, TABDSJ, Parent);
    }
    if (parent <= 254 && parent == uint32_t(layer)) gone[size_t(c)] = true;
  }
  for (int c = 0; c < rsc->ClassCount(); ++c) {
    RSCCLASSADDR* a = rsc->ClassItem(c);
    if (!a->Record) continue;
    if (gone[size_t(c)]) {
      // Length 0 marks the record itself as deleted. It has to be written before the entry is
      // reset, since that loses the pointer to the record.
      KST_RSC_PUT(a->Record, TABDSJ, Length, 0u);
      *a = RSCCLASSADDR{};
      continue;
    }
    uint32_t parent = KST_RSC_GET(a->Record, TABDSJ, Parent);
    // Only a Parent that is a layer number shifts, such as 5 to 4 when layer 2 goes. Identifiers
    // of parent classes, above 254, stay as they are.
    if (parent <= 254 && parent > uint32_t(layer)) KST_RSC_PUT(a->Record, TABDSJ, Parent, parent - 1);
  }
  rsc->SetStyle();
  return 1;
}

int rscMoveSegmentObjects(TMapRsc* rsc, int from, int to) {
  if (!Writable(rsc)) return 0;
  rsc->Error(0);
  int count = int(rsc->GetRscId()->Seg.Count);
  // Layer 0 is refused both as source and as target, and so is any number at or above the count.
  if (from < 1 || from >= count || to < 1 || to >= count) return rsc->Error(kRscErrNotFound), 0;
  for (int i = 1; i <= int(rsc->GetRscId()->Obj.Count); ++i) {
    RSCOBJINDEX* e = rsc->GetTabRsc(i);
    if (e->Obj && e->Segment == from) rscSetObjSegment(rsc, i, to);
  }
  rsc->SetStyle();
  return to;
}

namespace {

// Shared walk of the counting functions. Kinds are numbered from 1, and entries without an Obj
// record are passed over before the predicate sees them.
template <class P>
int CountKinds(TMapRsc* rsc, P&& take) {
  if (!Open(rsc)) return 0;
  int n = 0;
  for (uint32_t i = 1; i <= rsc->GetRscId()->Obj.Count; ++i) {
    const RSCOBJINDEX* e = rsc->GetTabRsc(int(i));
    if (e->Obj && take(*e)) ++n;
  }
  return n;
}

}  // namespace

int rscGetSegmentObjectCount(TMapRsc* rsc, int layer) {
  return CountKinds(rsc, [&](const RSCOBJINDEX& e) { return e.Segment == layer; });
}

int rscGetSegmentObjectRealCount(TMapRsc* rsc, int layer) {
  return CountKinds(rsc, [&](const RSCOBJINDEX& e) { return e.Segment == layer && e.Code != 0; });
}

int rscGetSegmentObjNumber(TMapRsc* rsc, int layer, int local) {
  return CountKinds(rsc, [&](const RSCOBJINDEX& e) { return e.Segment == layer && e.Local == uint8_t(local); });
}

// ---- Semantics of object kinds -----------------------------------------------

char* rscGetTabPos(TMapRsc* rsc, int incode) {
  RSCOBJINDEX* e = rscKindEntry(rsc, incode);
  return e ? e->Pos : nullptr;
}

char* rscGetTabLim(TMapRsc* rsc, int incode) {
  RSCOBJINDEX* e = rscKindEntry(rsc, incode);
  return e ? e->Lim : nullptr;
}

int rscGetObjMustSemCount(TMapRsc* rsc, int incode) {
  RSCOBJINDEX* e = rscKindEntry(rsc, incode);
  return e ? int(PosList(e).must) : 0;
}

int rscGetObjMustSem(TMapRsc* rsc, int incode, int n) {
  RSCOBJINDEX* e = rscKindEntry(rsc, incode);
  if (!e) return 0;
  PosList list(e);
  // n counts from 1. A kind without a POS record has must 0, so every n ends here with the error.
  if (n < 1 || uint32_t(n) > list.must) return rsc->Error(kRscErrNotFound), 0;
  return int(list.Code(uint32_t(n - 1)));
}

int rscGetObjOnlyPosSemCount(TMapRsc* rsc, int incode) {
  RSCOBJINDEX* e = rscKindEntry(rsc, incode);
  return e ? int(PosList(e).may) : 0;
}

int rscGetObjOnlyPosSem(TMapRsc* rsc, int incode, int n) {
  RSCOBJINDEX* e = rscKindEntry(rsc, incode);
  if (!e) return 0;
  PosList list(e);
  if (n < 1 || uint32_t(n) > list.may) return rsc->Error(kRscErrNotFound), 0;
  // Possible codes follow the obligatory ones: with two obligatory codes, n = 1 reads index 2.
  return int(list.Code(list.must + uint32_t(n - 1)));
}

// Counts the kind's own possible codes plus the common ones; incode 0 asks for the common ones
// alone. It must walk the same sets as rscGetObjPosSem, or an index within the count would find
// nothing.
int rscGetObjPosSemCount(TMapRsc* rsc, int incode) {
  if (!Open(rsc)) return 0;
  if (incode < 0 || uint32_t(incode) > rsc->GetRscId()->Obj.Count) return rsc->Error(kRscErrNotFound), 0;
  int n = incode > 0 ? int(PosList(rsc->GetTabRsc(incode)).may) : 0;
  ForEachCommonSemantic(rsc, incode, [&](uint32_t) { return ++n, true; });
  return n;
}

int rscGetObjPosSem(TMapRsc* rsc, int incode, int n) {
  if (!Open(rsc) || n < 1) return 0;
  if (incode < 0 || uint32_t(incode) > rsc->GetRscId()->Obj.Count) return rsc->Error(kRscErrNotFound), 0;
  if (incode > 0) {
    PosList list(rsc->GetTabRsc(incode));
    if (uint32_t(n) <= list.may) return int(list.Code(list.must + uint32_t(n - 1)));
    // Past the kind's own list, n becomes an index into the common semantics. With 3 own codes, n
    // = 5 becomes 2 and the walk stops at the second common code. An n beyond both lists returns 0
    // without setting an error.
    n -= int(list.may);
  }
  uint32_t found = 0;
  ForEachCommonSemantic(rsc, incode, [&](uint32_t code) {
    if (--n > 0) return true;
    found = code;
    return false;
  });
  return int(found);
}

int rscGetObjLimSemCount(TMapRsc* rsc, int incode) {
  RSCOBJINDEX* e = rscKindEntry(rsc, incode);
  // Limiting semantics are read only for kinds flagged as a series; others count 0 even with a LIM
  // record.
  if (!e || !(e->Flags & kIndexSeries) || !e->Lim) return 0;
  return (KST_RSC_GET(e->Lim, TABLIM, Semantic1) ? 1 : 0) + (KST_RSC_GET(e->Lim, TABLIM, Semantic2) ? 1 : 0);
}

int rscGetObjLimSem(TMapRsc* rsc, int incode, int n) {
  RSCOBJINDEX* e = rscKindEntry(rsc, incode);
  if (!e) return 0;
  if (n < 1 || n > 2) return rsc->Error(kRscErrNotFound), 0;
  if (!(e->Flags & kIndexSeries) || !e->Lim) return 0;
  // n picks the field itself, so an unused field gives 0.
  return int(n == 1 ? KST_RSC_GET(e->Lim, TABLIM, Semantic1) : KST_RSC_GET(e->Lim, TABLIM, Semantic2));
}

}  // namespace kst
