// The classifier writer. The new image is gathered in memory from the loaded
// tables and the records edited into the arena; the finished image then
// replaces the classifier's file through a temporary file that is flushed
// and renamed, so that a failed save never damages the file it replaces.
#include "classifier/kst_rsc_rewrite.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <unordered_set>

#include "classifier/kst_rsc_bytes.h"
#include "classifier/kst_rsc_files3d.h"
#include "classifier/kst_rsc_image.h"
#include "classifier/kst_rsc_query_util.h"
#include "foundation/kst_catalogue.h"
#include "foundation/kst_ini.h"
#include "kstmap/messages.h"
#include "platform/kst_file.h"

namespace kst {

using namespace rsc;

namespace {

enum : int { kErrTempCreate = 60011, kErrTempWrite = 60002 };
// WriteOut sends the image in pieces of this size, and each piece counts as one write for the
// fault switch.
constexpr uint32_t kWritePiece = 32768;
constexpr uint32_t kObjPlaceholder = 112;
// Limit in bytes for the layer-extension block: 681 items fit (16 + 48 * 681 = 32704), a 682nd
// would not.
constexpr uint32_t kSisLimit = 32720;
// Offset of the TAB body in the image. The head, the HDR tag and body and the TAB tag laid down by
// rscBuildRscImage must add up to it, because the finished TAB is copied to this place at the end.
constexpr uint32_t kTabAt = 1360;

// Compared with a write count that starts at 1 in each WriteOut call, so 0 never matches, and a
// set number stays in force for later saves.
std::atomic<int> g_fault{0};

// Either flag is enough. A deleted kind still takes up its internal code: WriteObj leaves a
// placeholder for it, WriteSigns an empty screen sign and WriteDsj an entry with class 0.
bool Deleted(const RSCOBJINDEX& e) { return (e.Flags & (kIndexDeletedInFile | kIndexDeleted)) != 0; }

RSCTABLE Entry(uint32_t offset, uint32_t length, uint32_t count) { return RSCTABLE{offset, length, count}; }

// Writes the object records in the order of internal codes, which start at 1. Besides filling the
// image it can change the loaded classifier, since short records and placeholders are brought to
// their new form in memory too.
void WriteObj(TMapRsc* rsc, RscImage& out, TRSCSAVEDATA& d) {
  const uint32_t count = rsc->GetRscId()->Obj.Count;
  uint32_t at = out.Begin(RscTag("OBJ"));
  char placeholderName[32] = {};
  _alltext2(159, placeholderName, sizeof placeholderName);
  for (uint32_t i = 1; i <= count; ++i) {
    RSCOBJINDEX& e = *rsc->GetTabRsc(int(i));
    if (!e.Obj) continue;
    uint32_t length = Get32(e.Obj);
    if (length < kObjPlaceholder || Deleted(e)) {
      // A short record or a deleted kind's placeholder needs 112 bytes in
      // memory as well: a new arena record takes its place there.
      uint32_t keep = Deleted(e) ? 96 : std::min<uint32_t>(length, kObjPlaceholder);
      // A record that is long enough is edited where it lies; only a shorter one moves to the
      // arena, and e.Obj then follows it.
      char* record = e.Obj;
      if (length < kObjPlaceholder) {
        record = rsc->GetMemoryBlock(kObjPlaceholder);
        if (record) {
          std::memset(record, 0, kObjPlaceholder);
          std::memcpy(record, e.Obj, keep);
          e.Obj = record;
          rsc->Codes().Changed();
        }
      }
      if (record) {
        Put32(record, kObjPlaceholder);
        if (Deleted(e)) {
          Put32(record + offsetof(TABOBJ, Code), 0);
          record[offsetof(TABOBJ, RelationCount)] = 0;
          std::memcpy(record + offsetof(TABOBJ, Name), placeholderName, 32);
          std::memset(record + 96, 0, kObjPlaceholder - 96);
        }
        out.Append(record, kObjPlaceholder);
        continue;
      }
      // No arena memory: the file still gets a whole record.
      char copy[kObjPlaceholder] = {};
      std::memcpy(copy, e.Obj, std::min<uint32_t>(length, kObjPlaceholder));
      Put32(copy, kObjPlaceholder);
      out.Append(copy, kObjPlaceholder);
      continue;
    }
    out.Append(e.Obj, length);
  }
  d.Head.Obj = Entry(at, out.Size() - at, count);
}

// CLS: per semantic the value list block (entries, then value-key records).
void WriteCls(TMapRsc* rsc, RscImage& out, TRSCSAVEDATA& d) {
  const uint32_t n = d.Head.Sem.Count;
  uint32_t at = out.Begin(RscTag("CLS")), total = 0;
  for (uint32_t s = 0; s < n; ++s) {
    // The working copy starts with a 4-byte tag, so record s lies at 4 + 84 * s, for example
    // record 2 at 172. New offsets go into this copy only; the lists are still found through the
    // loaded SEM records.
    char* sem = &d.Sem[4 + 84 * size_t(s)];
    rscq::ValueList list(rsc, rsc->GetOffSem() + 84 * size_t(s));
    uint32_t values = list.Count();
    // Taken before the entries are appended, so the offset is that of the first entry; a semantic
    // without values gets 0.
    Put32(sem + offsetof(TABSEM, ClsOffset), values ? out.Size() : 0);
    Put32(sem + offsetof(TABSEM, ClsCount), values);
    if (!values) continue;
    out.Append(list.Entry(0), 36 * size_t(values));
    // Key records are found by their position, not by their code, so each entry must get one, or
    // the keys after a gap would belong to the wrong values.
    for (uint32_t k = 0; k < values; ++k) {
      if (const char* key = list.KeyRecord(k)) {
        out.Append(key, Get32(key));
        continue;
      }
      // A value without its key record gets one keyed by the value code.
      TABCLSKEY record = {};
      // Only the fixed part is written, so the value has no full name; value 7 gets the key "7".
      record.Length = sizeof record;
      record.Code = list.Value(k);
      std::snprintf(record.Key, sizeof record.Key, "%u", unsigned(record.Code));
      out.Append(&record, sizeof record);
    }
    total += values;
  }
  d.Head.Cls = Entry(at, out.Size() - at, total);
}

// DEF: per semantic its default records; then SEM from the working copy.
void WriteDefSem(TMapRsc* rsc, RscImage& out, TRSCSAVEDATA& d) {
  const uint32_t n = d.Head.Sem.Count;
  const RSCHEAD& h = *rsc->GetRscId();
  const char* table = rsc->GetAddrDef();
  uint32_t at = out.Begin(RscTag("DEF")), total = 0;
  for (uint32_t s = 0; s < n; ++s) {
    char* sem = &d.Sem[4 + 84 * size_t(s)];
    const RSCSEMADDR* e = rsc->TabSemAt(int(s));
    const char* def = e ? e->Def : nullptr;
    uint32_t count = Get32(sem + offsetof(TABSEM, DefCount));
    // Defaults that lie in the loaded DEF table are cut to the whole records left before its end:
    // with 100 bytes left, 100 / 32 allows 3. Defaults stored elsewhere keep the count of their
    // SEM record.
    if (def && table && def >= table && def < table + h.Def.Length)
      count = std::min<uint32_t>(count, uint32_t((table + h.Def.Length - def) / 32));
    if (!def) count = 0;
    Put32(sem + offsetof(TABSEM, DefOffset), count ? out.Size() : 0);
    Put32(sem + offsetof(TABSEM, DefCount), count);
    out.Append(def, 32 * size_t(count));
    total += count;
  }
  d.Head.Def = Entry(at, out.Size() - at, total);
  // SEM can be written only now, because the CLS and DEF offsets in its records have just been
  // settled. The tag at the start of the working copy is left out.
  at = out.Begin(RscTag("SEM"));
  out.Append(d.Sem.data() + 4, 84 * size_t(n));
  d.Head.Sem = Entry(at, 84 * n, n);
}

// POS and LIM: a list shared by the members of a series is written once.
void WritePosLim(TMapRsc* rsc, RscImage& out, TRSCSAVEDATA& d, bool lim) {
  const uint32_t count = rsc->GetRscId()->Obj.Count;
  uint32_t at = out.Begin(lim ? RscTag("LIM") : RscTag("POS")), written = 0;
  // Sharing is recognised by the address of the record, not by its content.
  std::unordered_set<const char*> done;
  for (uint32_t i = 1; i <= count; ++i) {
    const RSCOBJINDEX& e = *rsc->GetTabRsc(int(i));
    const char* r = lim ? e.Lim : e.Pos;
    // The insert stands last on purpose: a deleted kind must not mark a shared list as done. If
    // kinds 5, 6 and 7 share a list and 5 is deleted, 6 writes it and 7 skips it.
    if (!e.Obj || !r || Deleted(e) || !done.insert(r).second) continue;
    if (lim) {
      out.Padded(r, Get32(r), 8);
    } else {
      // A list with neither obligatory nor possible entries is left out and not counted.
      if (Get16(r + offsetof(TABPOS, Must)) == 0 && Get16(r + offsetof(TABPOS, Possible)) == 0) continue;
      out.Append(r, Get32(r));
    }
    ++written;
  }
  RSCTABLE entry = Entry(at, out.Size() - at, written);
  (lim ? d.Head.Lim : d.Head.Pos) = entry;
}

// SEG: each layer with its codes, then the layer-extension block.
void WriteSeg(TMapRsc* rsc, RscImage& out, TRSCSAVEDATA& d) {
  const uint32_t layers = std::min<uint32_t>(rsc->GetRscId()->Seg.Count, 256);
  const char* table = rsc->GetAddrSeg();
  uint32_t at = out.Begin(RscTag("SEG"));
  for (uint32_t p = 0; p < layers && table; ++p) {
    const char* r = table + 60 * size_t(p);
    const RSCSEGADDR* e = rsc->TabSegItem(int(p));
    // The stored count is used only when the code list is there; otherwise the layer is written as
    // having none.
    uint32_t k = e && e->Codes ? Get16(r + offsetof(TABSEG, Count)) : 0;
    char head[56];
    std::memcpy(head, r, 56);
    // The file record is a 56-byte head and at least one code word: 3 codes give 68 bytes, and no
    // codes give 60 with a zero word.
    Put32(head, 56 + 4 * std::max<uint32_t>(k, 1));
    Put16(head + offsetof(TABSEG, Count), uint16_t(k));
    out.Append(head, 56);
    if (k)
      out.Append(e->Codes, 4 * size_t(k));
    else
      out.Zeros(4);
  }
  // The entry is closed before the extension block is begun, so its length covers the layers
  // alone.
  d.Head.Seg = Entry(at, out.Size() - at, table ? layers : 0);
  d.Head.SegExtension = 0;
  uint32_t items = 0, block = out.Size();
  for (uint32_t p = 0; p < layers && table; ++p) {
    const RSCSEGADDR* e = rsc->TabSegItem(int(p));
    if (!e || !e->Ext) continue;
    if (16 + 48 * (items + 1) > kSisLimit) break;
    // The block head is reserved with the first item and filled in after the loop, when the number
    // of items is known. Without items no block is written and SegExtension stays 0.
    if (!items) out.Zeros(16);
    TABSEGEXT item = RscRead<TABSEGEXT>(e->Ext);
    // The short name is taken from the SEG table, so the extension agrees with the layer record
    // even if its own copy differs.
    std::memcpy(item.Short, table + 60 * size_t(p) + offsetof(TABSEG, Short), 16);
    std::memset(item.Reserve, 0, sizeof item.Reserve);
    out.Append(&item, sizeof item);
    ++items;
  }
  if (items) {
    // The address is fetched after the last append, because the image may move in memory as it
    // grows.
    char* b = out.At(block);
    Put32(b, kRscLayerExtensionTag);
    Put32(b + 4, 16 + 48 * items);
    Put32(b + 8, items);
    d.Head.SegExtension = 1;
  }
}

// PAR and PRN: screen signs of every kind (an empty sign where there is
// none), print signs of the kinds that have one.
void WriteSigns(TMapRsc* rsc, RscImage& out, TRSCSAVEDATA& d, bool print) {
  const uint32_t count = rsc->GetRscId()->Obj.Count;
  uint32_t at = out.Begin(print ? RscTag("PRN") : RscTag("PAR")), written = 0;
  for (uint32_t i = 1; i <= count; ++i) {
    const RSCOBJINDEX& e = *rsc->GetTabRsc(int(i));
    const char* r = print ? e.Prn : e.Par;
    // A record under 8 bytes is treated like a missing one.
    bool none = !r || Deleted(e) || Get32(r) < 8;
    // Print signs are optional, so a kind without one takes no place in PRN, whereas PAR gets a
    // record for each internal code.
    if (print && (none || !e.Obj)) continue;
    if (none) {
      char empty[12] = {};
      // The empty sign holds its length and the internal code; kind 5 gives 12, then 5, then
      // zeros.
      Put32(empty, 12);
      Put16(empty + 4, uint16_t(i));
      out.Append(empty, 12);
    } else {
      out.Padded(r, Get32(r), 4);
    }
    ++written;
  }
  RSCTABLE entry = Entry(at, out.Size() - at, written);
  (print ? d.Head.Prn : d.Head.Par) = entry;
}

// A table of fixed records copied whole.
RSCTABLE WriteFixed(RscImage& out, uint32_t tag, const char* table, uint32_t count, uint32_t size) {
  uint32_t at = out.Begin(tag);
  if (table)
    out.Append(table, size_t(count) * size);
  else
    count = 0;
  // A missing table gives an entry with length and count 0, whatever count the loaded head had.
  return Entry(at, count * size, count);
}

// GRS: the used entries of the value-dependent sign table, group by group.
void WriteGrs(TMapRsc* rsc, RscImage& out, TRSCSAVEDATA& d) {
  uint32_t at = out.Begin(RscTag("GRS")), groups = 0;
  const int capacity = rsc->GetTabGrsCount();
  int i = 0;
  while (i < capacity) {
    const RSCGRSITEM* first = rsc->GetTabGrsItem(i);
    // The used entries stand at the front of the table, and a zero group number ends them.
    if (!first || first->Group == 0) break;
    int end = i;
    // The group head comes before its items, so this first pass adds up their number and total
    // length; a second pass copies them. The key is the value of the group's first entry unless an
    // entry with Flag 1 replaces it, the last such entry winning.
    uint32_t items = 0, length = sizeof(TABGRS), key = first->Value;
    for (; end < capacity; ++end) {
      const RSCGRSITEM* e = rsc->GetTabGrsItem(end);
      if (e->Group != first->Group) break;
      if (!e->Item) continue;
      ++items;
      length += Get32(e->Item);
      if (e->Flag == 1) key = e->Value;
    }
    // A group whose items are all null leaves nothing in the file and is not counted.
    if (items) {
      TABGRS head = {length, first->Group, first->Semantic, items, key};
      out.Append(&head, sizeof head);
      for (int k = i; k < end; ++k)
        if (const char* item = rsc->GetTabGrsItem(k)->Item) out.Append(item, Get32(item));
      ++groups;
    }
    i = end;
  }
  d.Head.Grs = Entry(at, out.Size() - at, groups);
}

void WriteFrm(TMapRsc* rsc, RscImage& out, TRSCSAVEDATA& d) {
  const TABTAB* tab = rsc->GetAddrTab();
  const char* frm = rsc->GetAddrFrm();
  if (!tab || !tab->Frm.Count || !frm) {
    // d.Tab began as a copy of the loaded TAB, so the entry must be cleared here, or it would keep
    // an offset into the old file.
    d.Tab.Frm = {};
    return;
  }
  uint32_t at = out.Begin(RscTag("FRM")), written = 0;
  RecordWalk walk(const_cast<char*>(frm), tab->Frm.Length);
  for (uint32_t n = 0; n < tab->Frm.Count; ++n) {
    char* r = walk.Peek(sizeof(TABFRM));
    if (!r) break;
    // Records with a zero word at byte 4 are dropped, and the count takes in only those written.
    if (Get32(r + 4) != 0) {
      out.Append(r, Get32(r));
      ++written;
    }
    walk.Skip(Get32(r));
  }
  d.Tab.Frm = Entry(at, out.Size() - at, written);
}

// FNM: the 64-byte head, then sections 1 (kinds), 2 (semantics), 3 (layers),
// 5 (classes), 6 (wide short names of semantics), 7 (palette texts, none)
// and 8 (further texts of kinds).
void WriteFnm(TMapRsc* rsc, RscImage& out, TRSCSAVEDATA& d) {
  uint32_t at = out.Begin(RscTag("FNM"));
  // Reserves the section head; its lengths and counts are gathered in a local copy and put in
  // place once the sections are written.
  out.Zeros(sizeof(TABFNMHEAD));
  TABFNMHEAD head = {};
  auto put = [&](int section, const char* record, uint32_t key) {
    if (!record) return;
    uint32_t length = Get32(record);
    if (length < sizeof(TABFNM)) return;
    uint32_t where = out.Size();
    out.Append(record, length);
    // The key is set in the image, not in the loaded record. It is the internal code, semantic
    // code, layer position or class number, depending on the section, and replaces whatever key
    // the record carried.
    Put32(out.At(where + 4), key);
    head.Section[section - 1].Length += length;
    ++head.Section[section - 1].Count;
  };
  const uint32_t kinds = rsc->GetRscId()->Obj.Count;
  const uint32_t semantics = d.Head.Sem.Count;
  for (uint32_t i = 1; i <= kinds; ++i) {
    const RSCOBJINDEX& e = *rsc->GetTabRsc(int(i));
    if (e.Obj && !Deleted(e)) put(1, e.FullName, i);
  }
  for (uint32_t s = 0; s < semantics; ++s)
    if (const RSCSEMADDR* e = rsc->TabSemAt(int(s))) put(2, e->FName, Get32(&d.Sem[4 + 84 * size_t(s)]));
  // Uses the layer count that WriteSeg has set, so WriteSeg must run first.
  for (uint32_t p = 0; p < std::min<uint32_t>(d.Head.Seg.Count, 256); ++p)
    if (const RSCSEGADDR* e = rsc->TabSegItem(int(p))) put(3, e->FName, p);
  for (int c = 0; c < rsc->ClassCount(); ++c)
    if (const RSCCLASSADDR* e = rsc->ClassItem(c)) put(5, e->FName, e->Ident);
  for (uint32_t s = 0; s < semantics; ++s)
    if (const RSCSEMADDR* e = rsc->TabSemAt(int(s))) put(6, e->Key, Get32(&d.Sem[4 + 84 * size_t(s)]));
  for (uint32_t i = 1; i <= kinds; ++i) {
    const RSCOBJINDEX& e = *rsc->GetTabRsc(int(i));
    if (e.Obj && !Deleted(e)) put(8, e.Further, i);
  }
  std::memcpy(out.At(at), &head, sizeof head);
  // The TAB entry counts the head and sections 1, 2, 3 and 5 only. Sections 6 and 8 are written
  // behind them and are not in this length: with 100, 200, 50 and 40 bytes in the first four and
  // 60 in section 6, the entry gets the head size plus 390.
  uint32_t counted = sizeof head;
  for (int s : {0, 1, 2, 4}) counted += head.Section[s].Length;
  d.Tab.Fnm = Entry(at, counted, 1);
}

// DSJ: one entry per kind with its class, then the classes of their own.
void WriteDsj(TMapRsc* rsc, RscImage& out, TRSCSAVEDATA& d) {
  if (!rsc->GetAddrTab() || rsc->ClassCount() == 0) {
    d.Tab.Dsj = {};
    return;
  }
  const uint32_t kinds = rsc->GetRscId()->Obj.Count;
  uint32_t at = out.Begin(RscTag("DSJ")), written = 0;
  // Every internal code keeps its place, so that the entries of later kinds
  // stay theirs even where a kind has no record.
  for (uint32_t i = 1; i <= kinds; ++i) {
    const RSCOBJINDEX& e = *rsc->GetTabRsc(int(i));
    TABDSJKIND entry = {};
    entry.Ident = e.Obj && !Deleted(e) ? e.ClassIdent : 0;
    out.Append(&entry, sizeof entry);
  }
  for (int c = 0; c < rsc->ClassCount(); ++c) {
    const RSCCLASSADDR* e = rsc->ClassItem(c);
    // Only class numbers above 254 get a record of their own: 254 is skipped, 255 is written.
    if (!e || !e->Record || e->Ident <= 254) continue;
    uint32_t length = Get32(e->Record);
    out.Append(e->Record, length >= sizeof(TABDSJ) ? length : sizeof(TABDSJ));
    ++written;
  }
  // The length spans the entries of the kinds and the class records, but the count is that of the
  // class records alone.
  d.Tab.Dsj = Entry(at, out.Size() - at, written);
}

void Write3D(TMapRsc* rsc, RscImage& out, TRSCSAVEDATA& d) {
  const TABTAB* tab = rsc->GetAddrTab();
  if (!tab || (!tab->L3d.Count && !tab->P3d.Count)) {
    d.Tab.L3d = d.Tab.P3d = {};
    return;
  }
  uint32_t at = out.Begin(RscTag("L3D"));
  if (const char* l3d = rsc->GetAddrL3d()) {
    RecordWalk walk(const_cast<char*>(l3d), tab->L3d.Length);
    for (uint32_t n = 0; n < tab->L3d.Count; ++n) {
      // 300 bytes are asked for so that the word at 296, cleared below, lies within the record.
      char* r = walk.Peek(300);
      if (!r) break;
      uint32_t where = out.Size();
      out.Append(r, Get32(r));
      // Cleared in the image only; the loaded record keeps its word.
      Put32(out.At(where + 296), 0);
      walk.Skip(Get32(r));
    }
  }
  d.Tab.L3d = Entry(at, out.Size() - at, tab->L3d.Count);
  at = out.Begin(RscTag("P3D"));
  const uint32_t kinds = rsc->GetRscId()->Obj.Count;
  uint32_t written = 0;
  for (uint32_t i = 1; i <= kinds; ++i) {
    const RSCOBJINDEX& e = *rsc->GetTabRsc(int(i));
    if (!e.Obj || Deleted(e) || (!e.View3D[0] && !e.View3D[1])) continue;
    // A kind can have up to two views, each written as a record of its own, so P3D may hold more
    // records than there are kinds.
    for (const char* view : e.View3D) {
      if (!view) continue;
      char record[32];
      // The view is copied first, because the word at 24 is cleared for the file but must stay in
      // the loaded record.
      std::memcpy(record, view, 32);
      Put32(record + 24, 0);
      out.Append(record, 32);
      ++written;
    }
  }
  d.Tab.P3d = Entry(at, 32 * written, written);
}

// The final copy: into the target handle, the map server, or through a
// temporary file renamed over the classifier's own file.
bool FaultAt(int& writes) { return ++writes == g_fault.load(); }

// Brings the finished image to disk and is the first step to touch the classifier's file. A given
// handle or the alias is written in place; without either, the temporary file takes over. Returns
// 1, or 0 through fail, which sets the error code and shows the message.
int WriteOut(TMapRsc* rsc, TRSCSAVEDATA& d, HANDLE file) {
  const std::string& image = d.Image;
  const uint32_t length = uint32_t(image.size());
  int writes = 0;
  auto fail = [&](int code) {
    rsc->Error(code);
    mapErrorMessageUn(code, d.Name.c_str());
    return 0;
  };
  if (file || rsc->GetAliasHandle()) {
    int64_t at = 0;
    for (uint32_t done = 0; done < length;) {
      uint32_t piece = std::min(kWritePiece, length - done);
      // The fault test comes first, so a simulated failure skips the real write.
      if (FaultAt(writes) || rsc->WriteRscFile(&at, image.data() + done, piece, file) != piece)
        return fail(kRscErrWrite);
      done += piece;
      at += piece;
    }
    // Cuts off what is left of a target that was longer than the new image.
    if (file) SetFileSize(file, length);
    return 1;
  }
  FileRewrite rewrite;
  if (!rewrite.Begin(rsc->GetRscFullName())) return fail(kErrTempCreate);
  for (uint32_t done = 0; done < length;) {
    uint32_t piece = std::min(kWritePiece, length - done);
    if (FaultAt(writes) || !rewrite.Write(image.data() + done, piece)) return fail(kRscErrWrite);
    done += piece;
  }
  // The commit counts as a write too: an image of 100000 bytes takes 4 pieces, so fault number 5
  // hits the rename.
  if (FaultAt(writes) || !rewrite.Commit()) return fail(kRscErrWrite);
  // The classifier's handle still holds the replaced file: it moves to the new one.
  rsc->CloseRscFile();
  rsc->OpenRscFile(rsc->GetRscFullName());
  return 1;
}

}  // namespace

void SetRscRewriteFault(int n) { g_fault = n; }

// Lays out the image from front to back, then goes back to fill in TAB and the head, whose offsets
// and lengths are known only once the tables are written. Both start as copies of the loaded ones,
// so a writer must set the entry of its table even when it writes nothing.
int rscBuildRscImage(TMapRsc* rsc, TRSCSAVEDATA* data) {
  TRSCSAVEDATA& d = *data;
  const RSCHEAD& h = *rsc->GetRscId();
  d.Head = h;
  d.Head.HdrOffset = 332;
  if (const TABTAB* tab = rsc->GetAddrTab()) d.Tab = *tab;
  d.Image.clear();
  // The loaded length and 64 KB to spare keep the image from being moved repeatedly while it
  // grows.
  d.Image.reserve(size_t(h.Length) + 65536);
  RscImage out(d.Image);
  out.Zeros(kRscHeadSize);
  out.Word(RscTag("HDR"));
  out.Append(rsc->GetHdr(), kRscHdrSize);
  out.Word(RscTag("TAB"));
  out.Zeros(sizeof(TABTAB));
  d.Head.Tab = Entry(kTabAt, sizeof(TABTAB), 1);

  WriteObj(rsc, out, d);
  const char* sem = rsc->GetOffSem();
  // Semantics that are counted but not in memory stop the save, rather than being written as an
  // empty table.
  if (!sem && h.Sem.Count) {
    mapErrorMessageUn(kRscErrBad, d.Name.c_str());
    return rsc->Error(kRscErrBad), 0;
  }
  d.Sem.assign(4, '\0');
  Put32(&d.Sem[0], RscTag("SEM"));
  d.Sem.append(sem ? sem : "", 84 * size_t(sem ? h.Sem.Count : 0));
  // Must be set before the writers below: WriteCls, WriteDefSem and WriteFnm take their number of
  // semantics from here.
  d.Head.Sem.Count = sem ? h.Sem.Count : 0;

  WriteCls(rsc, out, d);
  WriteDefSem(rsc, out, d);
  WritePosLim(rsc, out, d, false);
  WriteSeg(rsc, out, d);
  WriteSigns(rsc, out, d, false);
  WritePosLim(rsc, out, d, true);
  WriteSigns(rsc, out, d, true);
  d.Head.Pal = WriteFixed(out, RscTag("PAL"), rsc->GetAddrPal(), h.Pal.Count, sizeof(TABPAL));
  d.Head.Txt = WriteFixed(out, RscTag("TXT"), rsc->GetAddrTxt(), h.Txt.Count, sizeof(TABTXT));
  WriteGrs(rsc, out, d);
  d.Head.Iml = WriteFixed(out, RscTag("IML"), rsc->GetAddrIml(), h.Iml.Count, sizeof(TABIML));
  {
    uint32_t at = out.Begin(RscTag("CMY"));
    // CMY has a fixed size of 1024 bytes and is written as zeros when no table is loaded.
    if (const char* cmy = rsc->GetAddrCmyk())
      out.Append(cmy, 1024);
    else
      out.Zeros(1024);
    d.Tab.Cmy = Entry(at, 1024, 1);
  }
  WriteFrm(rsc, out, d);
  WriteFnm(rsc, out, d);
  WriteDsj(rsc, out, d);
  // Edited 3D libraries are written before the table that names them.
  if (d.Flag3D && rsc->GetAddrTab() && rsc->GetAddrL3d()) {
    const TABTAB* tab = rsc->GetAddrTab();
    RecordWalk walk(rsc->GetAddrL3d(), tab->L3d.Length);
    for (uint32_t n = 0; n < tab->L3d.Count; ++n) {
      char* r = walk.Peek(300);
      if (!r) break;
      // A failure ends the build here, before WriteOut has touched the classifier's file.
      if (!rscGethFiles3D(rsc, r, &d)) return 0;
      walk.Skip(Get32(r));
    }
  }
  Write3D(rsc, out, d);
  if (out.TooLarge()) {
    mapErrorMessageUn(kRscErrMemory, d.Name.c_str());
    return rsc->Error(kRscErrMemory), 0;
  }

  std::memcpy(out.At(kTabAt), &d.Tab, sizeof d.Tab);
  // The counter wraps, 65535 being followed by 0. Only the new head is changed here, so a failed
  // save leaves the loaded counter alone.
  d.Head.Mode = (d.Head.Mode + 1) % 65536;
  d.Head.Encoding = kRscEncodingAnsi;
  d.Head.Length = out.Size();
  // The head goes in last, when its table entries and the total length are final.
  std::memcpy(out.At(0), &d.Head, kRscHeadSize);
  return 1;
}

int rscTotalGethRsc(TMapRsc* rsc, TRSCSAVEDATA* data, HANDLE file) {
  if (!rsc || !data || !rsc->IsActive()) return 0;
  // Without a table of value-dependent signs nothing is saved, and no message is shown.
  if (!rsc->GetTabGrsCount()) return 0;
  // The date and computer name are set first, because the build copies the loaded head and HDR.
  rsc->SetCorrectDate();
  rsc->SetComputerNameUn();
  int ok;
  try {
    // WriteOut runs only on a complete image. Running out of memory in either step is caught below
    // and becomes an error code and a message.
    ok = rscBuildRscImage(rsc, data) && WriteOut(rsc, *data, file);
  } catch (const std::bad_alloc&) {
    mapErrorMessageUn(kRscErrMemory, data->Name.c_str());
    rsc->Error(kRscErrMemory);
    ok = 0;
  }
  if (!ok) return 0;
  rsc->SetMode();
  // Keeps the loaded counter within the same range as the saved one.
  rsc->GetRscId()->Mode %= 65536;
  return 1;
}

int RscRewrite(TMapRsc* rsc, const char16_t* name, HANDLE file) {
  if (!rsc || !rsc->IsActive()) return 0;
  rsc->Error(0);
  TRSCSAVEDATA data;
  // The given name is used in messages only together with a target file; otherwise they name the
  // classifier's own file.
  data.Name = file && name ? name : rsc->GetRscFullName();
  data.Flag3D = rsc->Is3DFlag();
  int ok = rscTotalGethRsc(rsc, &data, file);
  // Clears any code that a step left behind although the save succeeded.
  if (ok) rsc->Error(0);
  return ok;
}

int rscSave(TMapRsc* rsc, int force) { return rsc ? rsc->Save(force) : 0; }

int rscCommit(TMapRsc* rsc) { return rscSave(rsc, 0); }

int rscBackCopy(TMapRsc* rsc, int restore) {
  if (!rsc || !rsc->GetRscFullName()[0]) return 0;
  std::u16string file(rsc->GetRscFullName());
  size_t slash = file.find_last_of(u"/\\");
  size_t dot = file.find_last_of(u'.');
  // A dot counts as the start of an extension only after the last slash: "maps/town.rsc" gives
  // "maps/town.~rs", but "maps.v2/town" gives "maps.v2/town.~rs".
  std::u16string back = (dot != std::u16string::npos && (slash == std::u16string::npos || dot > slash)
                             ? file.substr(0, dot)
                             : file) +
                        u".~rs";
  if (!restore) {
    if (FileExists(back)) DeleteFile(back);
    return CopyFileW(file.c_str(), back.c_str());
  }
  // Without a back copy the classifier's file is left as it is. A restore replaces the file only;
  // the loaded tables are not read again here.
  if (!FileExists(back)) return 0;
  return CopyFileW(back.c_str(), file.c_str());
}

}  // namespace kst
