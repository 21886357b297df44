// The file layer of a classifier: finding, opening, creating, reading and
// writing its file, loading a whole classifier file into one image with its
// byte order turned and every table checked against the file, temporary
// files, and further files loaded into the arena.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <span>
#include <string>

#include "classifier/kst_maprsc.h"
#include "classifier/kst_rsc_bytes.h"
#include "classifier/kst_rsc_turn_param.h"
#include "foundation/kst_codepage.h"
#include "foundation/kst_folders.h"
#include "kstmap/paths.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"

namespace kst {

using namespace rsc;

namespace {

// One table of callbacks shared by the whole process; methods of a classifier with alias_ set use
// it in place of file calls. A callback left null makes the matching read, write or further-file
// load answer 0.
RscServerAccess g_server;

constexpr uint32_t kReadPiece = 131072;

// Only the low 16 bits decide, so a style of 0x00010302 counts as old just like 0x0302.
bool IsOldStyle(uint32_t style) {
  uint32_t low = style & 0xFFFF;
  return low == 0x0302 || low == 0x0401 || low == 0x0405;
}

// Copies at most N - 1 characters and ends the array with a NUL, so a longer name is cut without
// any sign to the caller. N comes from the array type, so a plain pointer does not compile here.
template <size_t N>
void CopyName(char16_t (&to)[N], std::u16string_view from) {
  size_t n = std::min(from.size(), N - 1);
  std::copy_n(from.data(), n, to);
  to[n] = 0;
}

}  // namespace

void InstallRscServerAccess(const RscServerAccess& access) { g_server = access; }
const RscServerAccess& RscServer() { return g_server; }

// ---- Byte order --------------------------------------------------------------

int rscTurnHeader(TMapRsc*, RSCHEAD* head) {
  // Turning is its own inverse, so a second call on the same header undoes the first. Load calls
  // it once on the header it reads first and once on the copy inside the image. The text fields
  // are bytes and stay as they are. A null header counts as done.
  if (!head) return 1;
  RSCHEAD& r = *head;
  for (uint32_t RSCHEAD::*f : {&RSCHEAD::Ident, &RSCHEAD::Length, &RSCHEAD::Version, &RSCHEAD::Mark, &RSCHEAD::Style,
                               &RSCHEAD::Mode, &RSCHEAD::Language, &RSCHEAD::MaxKey, &RSCHEAD::Scale,
                               &RSCHEAD::ScaleTable, &RSCHEAD::Reserve2, &RSCHEAD::Reserve3, &RSCHEAD::ExampleScale,
                               &RSCHEAD::Encoding, &RSCHEAD::ColorCount})
    r.*f = __builtin_bswap32(r.*f);
  for (RSCTABLE RSCHEAD::*t : {&RSCHEAD::Obj, &RSCHEAD::Sem, &RSCHEAD::Cls, &RSCHEAD::Def, &RSCHEAD::Pos,
                               &RSCHEAD::Seg, &RSCHEAD::Lim, &RSCHEAD::Par, &RSCHEAD::Prn, &RSCHEAD::Pal,
                               &RSCHEAD::Txt, &RSCHEAD::Iml, &RSCHEAD::Grs, &RSCHEAD::Tab})
    RscTurnTable(r.*t);
  return 1;
}

// BindTab calls this before it reads any offset of the block, because its range checks need the
// entries in native order. Only the six entries are turned here; the records they point to are
// left to rscTurnTable.
int rscTurnTableTab(TMapRsc* rsc, TABTAB* tab) {
  if (!rsc || !tab) return 0;
  for (RSCTABLE TABTAB::*t : {&TABTAB::Cmy, &TABTAB::L3d, &TABTAB::P3d, &TABTAB::Frm, &TABTAB::Fnm, &TABTAB::Dsj})
    RscTurnTable(tab->*t);
  return 1;
}

namespace {

// ---- Byte order of the tables ----
//
// Each table is described once, by the words of its records that are turned
// and the way its records follow each other; one walk (TurnRecords) turns
// any of them and never leaves the bytes it is given.

// A word of a record: its offset and width (2, 4 or 8; a count word read
// but not turned may be 1). A word past the fixed head of a record is
// turned only when the record holds `least` bytes (0: up to the word's own
// end).
struct TurnWord {
  uint16_t offset;
  uint8_t width;
  // With 0 only the word's own end counts: {8, 4} is turned from a record length of 12 on. A
  // larger value ties words together: {272, 2, 276} and {274, 2, 276} are both turned at 276 bytes
  // or more, and neither below that.
  uint16_t least = 0;
};
// Takes offset and width from the record type, so a layout follows a change of the struct. The
// width must come out as 2, 4 or 8 for TurnWordAt to do anything.
#define KST_TURN_WORD(Type, Field) \
  TurnWord { offsetof(Type, Field), sizeof(Type::Field) }

enum class Step : uint8_t {
  kFixed,        // records of `size` bytes back to back
  kLengthFirst,  // records led by their length, turned and checked before the rest of the record
  kHeadFirst,    // records led by their length; the whole head is turned, then the length checked
};

// A record's hook for what its words alone do not describe.
using TurnRest = void (*)(TMapRsc& rsc, char* record, uint32_t length);

// For kLengthFirst the words must leave out the leading length, since the walk turns it itself and
// a second turn would undo that. For kHeadFirst the words must include it, because the walk reads
// it only after they are turned.
struct RecordLayout {
  Step step;
  uint16_t size;  // a fixed record's size; the least length of a led record
  std::span<const TurnWord> words;
  // Items after the head, inside the record: as many as the sum of the
  // count words (width 0: unused), in their own layout.
  TurnWord itemCount[2] = {};
  const RecordLayout* items = nullptr;
  TurnRest rest = nullptr;
};

void TurnWordAt(char* p, uint8_t width) {
  if (width == 2) Turn16(p);
  if (width == 4) Turn32(p);
  if (width == 8) Turn64(p);
}
// An unused count entry has width 0 and yields 0, so layouts with one count or none can share the
// same summing loop.
uint32_t WordAt(const char* p, uint8_t width) {
  return width == 1 ? uint8_t(*p) : width == 2 ? Get16(p) : width == 4 ? Get32(p) : 0;
}

// Turns up to `count` records of `layout` at `at`, within `room` bytes;
// answers the bytes of the records walked.
uint64_t TurnRecords(TMapRsc& rsc, char* at, uint64_t room, uint32_t count, const RecordLayout& layout) {
  // Stops at the first record that does not fit, since the place of the next one depends on a
  // sound length. The answer counts whole records only, which lets a caller find what follows
  // them. Sizes in the layouts are above 0 and a led record may not be shorter than its size, so
  // each round moves forward.
  uint64_t done = 0;
  for (uint32_t i = 0; i < count; ++i) {
    char* r = at + done;
    uint64_t left = room - done;
    uint32_t length = layout.size;
    if (layout.step == Step::kLengthFirst) {
      if (left < 4) break;
      // The length has to be native before it can be compared. With a least size of 96 and 200
      // bytes left, lengths from 96 to 200 are walked on, while 95 or 201 ends the walk with the
      // rest of the record unturned.
      Turn32(r);
      length = Get32(r);
      if (length < layout.size || length < 4 || length > left) break;
    } else if (left < layout.size) {
      break;
    }
    // In a kHeadFirst walk length is still the least size here, so words past the fixed head are
    // left alone until the real length is known.
    for (const TurnWord& w : layout.words) {
      if (w.offset + w.width <= length && w.least <= length) TurnWordAt(r + w.offset, w.width);
    }
    if (layout.step == Step::kHeadFirst) {
      length = Get32(r);
      if (length < layout.size || length > left) break;
    }
    if (layout.items) {
      uint32_t n = 0;
      // The counts are read after the words were turned, so they are native by now. Even a count
      // that is too large does no harm to the neighbours: the items get only the bytes between the
      // head and the end of this record.
      for (const TurnWord& c : layout.itemCount) n += WordAt(r + c.offset, c.width);
      TurnRecords(rsc, r + layout.size, length - layout.size, n, *layout.items);
    }
    // The hook runs last, when the head's offsets, counts and numbers can already be read in
    // native order.
    if (layout.rest) layout.rest(rsc, r, length);
    done += length;
  }
  return done;
}

constexpr TurnWord kWord32[] = {{0, 4}};
constexpr TurnWord kWord64[] = {{0, 8}};
constexpr RecordLayout kCode32{Step::kFixed, 4, kWord32};
constexpr RecordLayout kBound64{Step::kFixed, 8, kWord64};

// OBJ: object kinds with their label relations.
constexpr TurnWord kRelateWords[] = {KST_TURN_WORD(TABRELATE, Ident), KST_TURN_WORD(TABRELATE, Semantic)};
constexpr RecordLayout kRelate{Step::kFixed, sizeof(TABRELATE), kRelateWords};
constexpr TurnWord kObjWords[] = {KST_TURN_WORD(TABOBJ, Code), KST_TURN_WORD(TABOBJ, Incode),
                                  KST_TURN_WORD(TABOBJ, Ident), KST_TURN_WORD(TABOBJ, Number)};
// RelationCount is missing from the word list because it is only read as an item count, not
// turned. It gives the number of relation records that follow the head inside the object's own
// length.
constexpr RecordLayout kObj{Step::kLengthFirst, sizeof(TABOBJ), kObjWords, {KST_TURN_WORD(TABOBJ, RelationCount)},
                            &kRelate};

// SEM, and through it the value lists (CLS, with the value-key records
// after the entries of a list written with them) and the limits (DEF).
constexpr TurnWord kClsWords[] = {KST_TURN_WORD(TABCLS, Code)};
constexpr RecordLayout kCls{Step::kFixed, sizeof(TABCLS), kClsWords};
constexpr TurnWord kClsKeyWords[] = {KST_TURN_WORD(TABCLSKEY, Length), KST_TURN_WORD(TABCLSKEY, Code)};
// The least size of 8 covers just the two words turned, so the remaining text of a key record is
// stepped over by its length and not touched.
constexpr RecordLayout kClsKey{Step::kHeadFirst, 8, kClsKeyWords};
constexpr TurnWord kDefWords[] = {KST_TURN_WORD(TABDEF, Object), KST_TURN_WORD(TABDEF, Code),
                                  KST_TURN_WORD(TABDEF, Minimum), KST_TURN_WORD(TABDEF, Default),
                                  KST_TURN_WORD(TABDEF, Maximum)};
constexpr RecordLayout kDef{Step::kFixed, sizeof(TABDEF), kDefWords};

// Runs once for each semantic record after its words are turned, and reaches its value list and
// limits through offsets counted from the start of the image. That is why rscTurnTable has no
// walks of its own for CLS and DEF. An offset outside its table is skipped, and BuildSemantics
// later clears it.
void TurnSemanticLists(TMapRsc& rsc, char* r, uint32_t) {
  const RSCHEAD& h = *rsc.GetRscId();
  char* image = const_cast<char*>(rsc.Image());
  uint32_t co = KST_RSC_GET(r, TABSEM, ClsOffset), cn = KST_RSC_GET(r, TABSEM, ClsCount);
  if (char* cls = rsc.GetAddrCls(); cls && co >= h.Cls.Offset && co < h.Cls.Offset + h.Cls.Length) {
    // The room runs from the list's start to the end of the CLS table, not to the end of the list:
    // a table at 1000 with length 500 and a list at 1200 gives 300 bytes.
    uint64_t room = uint64_t(cls + h.Cls.Length - (image + co));
    uint64_t entries = TurnRecords(rsc, image + co, room, cn, kCls);
    // The table is taken to carry value-key records when it has at least 116 bytes for each entry:
    // with 10 entries, 1160 bytes or more. The same test is made in BuildSemantics and
    // TerminateTexts, and the three must stay alike or they would disagree on where a list ends.
    if (uint64_t(h.Cls.Length) >= uint64_t(116) * h.Cls.Count)
      TurnRecords(rsc, image + co + entries, room - entries, uint32_t(entries / sizeof(TABCLS)), kClsKey);
  }
  uint32_t dofs = KST_RSC_GET(r, TABSEM, DefOffset), dn = KST_RSC_GET(r, TABSEM, DefCount);
  if (char* def = rsc.GetAddrDef(); def && dofs >= h.Def.Offset && dofs < h.Def.Offset + h.Def.Length)
    TurnRecords(rsc, image + dofs, uint64_t(def + h.Def.Length - (image + dofs)), dn, kDef);
}
constexpr TurnWord kSemWords[] = {KST_TURN_WORD(TABSEM, Code),      KST_TURN_WORD(TABSEM, Type),
                                  KST_TURN_WORD(TABSEM, Size),      KST_TURN_WORD(TABSEM, ClsOffset),
                                  KST_TURN_WORD(TABSEM, ClsCount),  KST_TURN_WORD(TABSEM, DefOffset),
                                  KST_TURN_WORD(TABSEM, DefCount)};
constexpr RecordLayout kSem{Step::kFixed, sizeof(TABSEM), kSemWords, {}, nullptr, TurnSemanticLists};

// POS: the obligatory and possible semantic codes follow the head.
constexpr TurnWord kPosWords[] = {KST_TURN_WORD(TABPOS, Code), KST_TURN_WORD(TABPOS, Must),
                                  KST_TURN_WORD(TABPOS, Possible)};
constexpr RecordLayout kPos{Step::kLengthFirst, sizeof(TABPOS), kPosWords,
                            {KST_TURN_WORD(TABPOS, Must), KST_TURN_WORD(TABPOS, Possible)}, &kCode32};

// SEG: the layer's semantic codes follow the head.
constexpr TurnWord kSegWords[] = {KST_TURN_WORD(TABSEG, Count)};
constexpr RecordLayout kSeg{Step::kLengthFirst, sizeof(TABSEG), kSegWords, {KST_TURN_WORD(TABSEG, Count)},
                            &kCode32};

// LIM: the bounds of both semantics follow the head.
constexpr TurnWord kLimWords[] = {KST_TURN_WORD(TABLIM, Code),      KST_TURN_WORD(TABLIM, Semantic1),
                                  KST_TURN_WORD(TABLIM, Count1),    KST_TURN_WORD(TABLIM, Default1),
                                  KST_TURN_WORD(TABLIM, Semantic2), KST_TURN_WORD(TABLIM, Count2),
                                  KST_TURN_WORD(TABLIM, Default2)};
constexpr RecordLayout kLim{Step::kLengthFirst, sizeof(TABLIM), kLimWords,
                            {KST_TURN_WORD(TABLIM, Count1), KST_TURN_WORD(TABLIM, Count2)}, &kBound64};

// PAR and PRN: the parameter block of a sign lies in the record after its
// head and is turned within the record's length.
void TurnSignBlock(TMapRsc&, char* r, uint32_t length) {
  constexpr uint32_t head = sizeof(TABPAR);
  // The sign number selects how the block is read, so it has to be turned first; the record walk
  // does that before it calls this hook. A record with nothing behind its head has no block to
  // turn.
  if (length > head) TurnSignParam(KST_RSC_GET(r, TABPAR, Number), r + head, length - head, true);
}
constexpr TurnWord kParWords[] = {KST_TURN_WORD(TABPAR, Incode), KST_TURN_WORD(TABPAR, Number)};
constexpr RecordLayout kPar{Step::kLengthFirst, sizeof(TABPAR), kParWords, {}, nullptr, TurnSignBlock};

// TXT and IML.
constexpr TurnWord kTxtWords[] = {KST_TURN_WORD(TABTXT, Code)};
constexpr RecordLayout kTxt{Step::kFixed, sizeof(TABTXT), kTxtWords};
constexpr TurnWord kImlWords[] = {KST_TURN_WORD(TABIML, Code), KST_TURN_WORD(TABIML, Load)};
constexpr RecordLayout kIml{Step::kFixed, sizeof(TABIML), kImlWords};

// GRS: the group's value records follow the head.
constexpr TurnWord kValueWords[] = {KST_TURN_WORD(IMAGEVALUE, Length), KST_TURN_WORD(IMAGEVALUE, Value),
                                    KST_TURN_WORD(IMAGEVALUE, Number)};
constexpr RecordLayout kValue{Step::kHeadFirst, sizeof(IMAGEVALUE), kValueWords};
constexpr TurnWord kGrsWords[] = {KST_TURN_WORD(TABGRS, Group), KST_TURN_WORD(TABGRS, Semantic),
                                  KST_TURN_WORD(TABGRS, Count), KST_TURN_WORD(TABGRS, Key)};
constexpr RecordLayout kGrs{Step::kLengthFirst, sizeof(TABGRS), kGrsWords, {KST_TURN_WORD(TABGRS, Count)},
                            &kValue};

// FRM: the words of a formula's body, each when the record reaches it.
constexpr TurnWord kFrmWords[] = {KST_TURN_WORD(TABFRM, Code), {8, 4}, {272, 2, 276}, {274, 2, 276}, {276, 4}};
constexpr RecordLayout kFrm{Step::kLengthFirst, sizeof(TABFRM), kFrmWords};

// FNM: the head's {length, count} pairs of sections 1..5, then their records.
constexpr TurnWord kSectionWords[] = {{0, 4}, {4, 4}};
// Describes the pairs in the FNM head only. The records of the sections use kFnm, and their start
// is worked out from the lengths in these pairs.
constexpr RecordLayout kFnmSection{Step::kFixed, 8, kSectionWords};
constexpr TurnWord kFnmWords[] = {KST_TURN_WORD(TABFNM, Length), KST_TURN_WORD(TABFNM, Key)};
constexpr RecordLayout kFnm{Step::kHeadFirst, sizeof(TABFNM), kFnmWords};
constexpr int kFnmTurnedSections = 5;

// DSJ: one entry per object kind, then the classes.
constexpr TurnWord kDsjKindWords[] = {KST_TURN_WORD(TABDSJKIND, Ident)};
constexpr RecordLayout kDsjKind{Step::kFixed, sizeof(TABDSJKIND), kDsjKindWords};
constexpr TurnWord kDsjWords[] = {KST_TURN_WORD(TABDSJ, Length), KST_TURN_WORD(TABDSJ, Ident),
                                  KST_TURN_WORD(TABDSJ, Level), KST_TURN_WORD(TABDSJ, Parent)};
constexpr RecordLayout kDsj{Step::kFixed, sizeof(TABDSJ), kDsjWords};

#undef KST_TURN_WORD

}  // namespace

// Turns every loaded table; each walk stays inside its table.
int rscTurnTable(TMapRsc* rsc) {
  // Needs the table addresses set and the TABTAB entries already native, both done by BindTab, and
  // must run before CheckTags compares the tags. It is not to be run twice on one image, as the
  // second run would turn the tables back.
  if (!rsc) return 0;
  TMapRsc& r = *rsc;
  const RSCHEAD& h = *r.GetRscId();
  for (char* t : {r.GetAddrObj(), r.GetAddrCls(), r.GetAddrDef(), r.GetAddrSem(), r.GetAddrPos(), r.GetAddrSeg(),
                  r.GetAddrPar(), r.GetAddrLim(), r.GetAddrPrn(), r.GetAddrPal(), r.GetAddrTxt(), r.GetAddrGrs(),
                  r.GetAddrIml(), r.GetAddrCmyk(), r.GetAddrFrm(), r.GetAddrFnm()})
    if (t) Turn32(t - 4);  // the table's tag

  // Null when the classifier has no further tables; FRM, FNM and the class table are then left
  // out, because their entries live in this block.
  const TABTAB* tab = r.GetAddrTab();
  struct Table {
    char* at;
    const RSCTABLE* entry;
    const RecordLayout& layout;
  };
  const Table tables[] = {
      {r.GetAddrObj(), &h.Obj, kObj},
      {r.GetAddrSem(), &h.Sem, kSem},
      {r.GetAddrPos(), &h.Pos, kPos},
      {r.GetAddrSeg(), &h.Seg, kSeg},
      {r.GetAddrLim(), &h.Lim, kLim},
      {r.GetAddrPar(), &h.Par, kPar},
      {r.GetAddrPrn(), &h.Prn, kPar},
      {r.GetAddrTxt(), &h.Txt, kTxt},
      {r.GetAddrIml(), &h.Iml, kIml},
      {r.GetAddrGrs(), &h.Grs, kGrs},
      {tab ? r.GetAddrFrm() : nullptr, tab ? &tab->Frm : nullptr, kFrm},
  };
  // CLS and DEF are reached through the semantic records, while for PAL and CMYK only the tag is
  // turned.
  for (const Table& t : tables)
    if (t.at) TurnRecords(r, t.at, t.entry->Length, t.entry->Count, t.layout);

  const char* image = r.Image();
  if (char* f = r.GetAddrFnm(); f && tab) {
    // The walk over the sections is held by the end of the image rather than by the table's stored
    // length.
    uint64_t limit = uint64_t(r.ImageLength()) - (f - image);
    TurnRecords(r, f, sizeof(TABFNMHEAD), kFnmTurnedSections, kFnmSection);
    uint64_t at = sizeof(TABFNMHEAD);
    for (int s = 0; s < kFnmTurnedSections; ++s) {
      uint32_t length = Get32(f + 8 * s), count = Get32(f + 8 * s + 4);
      // Each section starts where the stored length of the one before ends, not where its last
      // record ended. With lengths 100 and 50 the second section starts 100 bytes after the first,
      // even when the walk over the first stopped early. The min keeps a section from running past
      // the image.
      uint64_t end = std::min<uint64_t>(at + length, limit);
      if (end > at) TurnRecords(r, f + at, end - at, count, kFnm);
      at += length;
      if (at >= limit) break;
    }
  }
  if (char* d = r.GetAddrAddObj(); d && tab) {
    uint64_t limit = uint64_t(r.ImageLength()) - (d - image);
    // The bytes walked give the start of the class records, which lie directly behind one entry
    // for each object kind.
    uint64_t kinds = TurnRecords(r, d, limit, h.Obj.Count, kDsjKind);
    TurnRecords(r, d + kinds, limit - kinds, tab->Dsj.Count, kDsj);
  }
  return 1;
}

// ---- Files -------------------------------------------------------------------

int TMapRsc::OpenRscFile(const char16_t* path) {
  // Answers 1 when opened for reading and writing, -1 when only reading is possible and 0 when
  // nothing was opened. Load turns -1 into read-only access. An alias opens no file: the marker in
  // file_ merely shows it as open, and its data goes through g_server.
  if (alias_) {
    file_ = kRscServerMarker;
    return 1;
  }
  CloseRscFile();
  if (!path || !*path) return 0;
  // The assignment inside the condition keeps the handle. Read-only is tried second, so a
  // write-protected file is still found in its own place before other folders are searched.
  if ((file_ = OpenFile(path, kAccessReadWrite, kShareReadWrite, kOpenExisting))) return 1;
  if ((file_ = OpenFile(path, kAccessRead, kShareReadWrite, kOpenExisting))) return -1;
  // Not found where it was named: a classifier of the same name in the
  // common classifier folder or in the host program's folder. Such a copy
  // belongs to another place and is only read, never rewritten.
  std::u16string name(NameOf(path));
  const char16_t* folders[] = {CommonRscFolderUn(), ShellFolderUn()};
  for (int i = 0; i < 2; ++i) {
    const char16_t* folder = folders[i];
    if (!folder || !*folder) {
      if (i == 1) return 0;
      continue;
    }
    // The folder and the name are joined without a separator, so the folder text must already end
    // with one.
    std::u16string other = std::u16string(folder) + name;
    // path_ is replaced by the path actually opened. LoadFileToMemory builds further file names
    // from path_, so they are then looked for beside the copy that was found.
    if ((file_ = OpenFile(other, kAccessRead, kShareReadWrite, kOpenExisting))) {
      CopyName(path_, other);
      return -1;
    }
  }
  return 0;
}

void TMapRsc::CloseRscFile() {
  // The marker is not a real handle and must not reach CloseFile. For an alias the only thing to
  // do is to drop it.
  if (alias_) {
    if (file_ == kRscServerMarker) file_ = 0;
    return;
  }
  if (file_ && file_ != kRscServerMarker) CloseFile(file_);
  file_ = 0;
}

int TMapRsc::CreateRscFile(const char16_t* path) {
  CloseRscFile();
  if (!path || !*path) return 0;
  file_ = OpenFile(path, kAccessReadWrite, kShareReadWrite, kCreateAlways);
  return file_ ? 1 : 0;
}

// Answers the number of bytes read, which can be less than asked for at the end of the file;
// callers that need all of them must compare. Null or zero arguments, a failed read and a negative
// answer from the server callback all give 0.
uint32_t TMapRsc::ReadRscFile(uint32_t offset, void* buffer, uint32_t count) {
  if (!buffer || !count) return 0;
  if (alias_) return g_server.read ? uint32_t(std::max(0, g_server.read(this, offset, buffer, count))) : 0;
  if (!file_) return 0;
  size_t done = 0;
  if (!ReadFileAt(file_, offset, buffer, count, &done)) return 0;
  return uint32_t(done);
}

uint32_t TMapRsc::WriteRscFile(int64_t* offset, const void* buffer, uint32_t count, HANDLE file) {
  // An offset of -1 means append. On success the offset receives the place where the data was
  // written; on failure it keeps its value. A file passed in by the caller takes precedence over
  // file_ and is written directly even for an alias.
  if (!offset || !buffer) return 0;
  if (alias_ && !file) {
    if (!g_server.write) return 0;
    int64_t at = g_server.write(this, *offset, buffer, count);
    if (at < 0) return 0;
    *offset = at;
    return count;
  }
  HANDLE f = file ? file : file_;
  if (!f || f == kRscServerMarker) return 0;
  int64_t at = *offset;
  // Appending takes the current size as the place to write: in a file of 500 bytes the data lands
  // at 500 and the offset returns as 500. An empty file gives no place to append to, so the call
  // answers 0.
  if (at == -1) {
    at = FileSize(f);
    if (at <= 0) return 0;
  } else if (at < 0) {
    return 0;
  }
  size_t done = 0;
  // A partial write counts as a failure, so the answer is either the full count or 0.
  if (!WriteFileAt(f, uint64_t(at), buffer, count, &done) || done != count) return 0;
  *offset = at;
  return count;
}

uint32_t TMapRsc::LengthRscFile() const {
  // Also gives 0 when the size cannot be held in 32 bits, because offsets and lengths in the
  // header are 32 bits wide. Load relies on this: a header length above the answer is refused
  // before memory is taken.
  if (alias_ || !file_ || file_ == kRscServerMarker) return 0;
  int64_t size = FileSize(file_);
  return size > 0 && size <= int64_t(UINT32_MAX) ? uint32_t(size) : 0;
}

void TMapRsc::EndRscFile(uint32_t length) {
  if (alias_ || !file_ || file_ == kRscServerMarker) return;
  SetFileSize(file_, length);
}

// Keeps the bare file name in both wide and ANSI form. The ANSI form is made from the wide buffer
// after CopyName, so a cut name is cut in both.
void TMapRsc::StoreNames(const char16_t* path) {
  std::u16string_view name = NameOf(path);
  CopyName(fileName_, name);
  CopyToBuffer(fileNameAnsi_, sizeof fileNameAnsi_, Utf16ToAnsi(fileName_));
}

int TMapRsc::CreateRscTemp(const char* base) {
  std::u16string folder, prefix = u"Rsc", suffix;
  if (base && *base) {
    std::u16string b = AnsiToUtf16(base);
    folder = std::u16string(FolderOf(b));
    prefix = std::u16string(NameOf(b));
    suffix = u".temprsc.rsc";
  }
  std::u16string name;
  // The old file is closed only once the new one exists, so when no temporary file can be made the
  // classifier keeps the file it had open.
  HANDLE f = CreateTempFile(folder, prefix, suffix, &name);
  if (!f) return 0;
  CloseRscFile();
  file_ = f;
  CopyName(fileName_, name);
  CopyToBuffer(fileNameAnsi_, sizeof fileNameAnsi_, Utf16ToAnsi(fileName_));
  return 1;
}

// The file is closed before it is deleted, as an open handle can block the deletion. An alias has
// no file of its own here and is left alone.
void TMapRsc::DeleteRscTemp() {
  if (alias_) return;
  CloseRscFile();
  if (fileName_[0]) DeleteFile(fileName_);
}

// Starts a new classifier: drops the old file and image, creates the file and fills the header in
// memory. Nothing is written to the file yet. Answers 0 on success, unlike CreateRscFile, which
// answers 1.
int TMapRsc::CreateTRscBase(const char16_t* path) {
  CloseRscFile();
  ReleaseImage();
  if (!path) return kRscErrOpen;
  StoreNames(path);
  accessMode_ = kRscReadWrite;
  if (!CreateRscFile(path)) return kRscErrOpen;
  CopyName(path_, path);
  head_ = RSCHEAD{};
  head_.Ident = kRscSignature;
  head_.Length = kRscHeadSize;
  head_.Version = kRscVersion;
  head_.Mark = kRscMark;
  return 0;
}

int TMapRsc::CloseRscBase() {
  error_ = 0;
  CloseRscFile();
  ReleaseImage();
  return 0;
}

// Lets a failing step clean up and return in one statement. The code is handed back unchanged,
// although CloseRscBase sets error_ to 0.
int TMapRsc::Exit(int code) {
  CloseRscBase();
  return code;
}

// Needs an open file as well as an old style, so it has to be asked before the file is closed.
int TMapRsc::IsOldVersion() const { return file_ && IsOldStyle(head_.Style) ? 1 : 0; }

// Converts in place and only while the header says KOI8. After a load the encoding is set to ANSI,
// so texts that were already converted pass through unchanged.
char* TMapRsc::DecodeString(char* text, int length) const {
  if (text && head_.Encoding == kRscEncodingKoi8) Koi82Win(text, length);
  return text;
}

// ---- Loading -----------------------------------------------------------------

// The steps of loading that need the classifier's private members.
struct RscLoader {
  TMapRsc& r;
  uint32_t length = 0;  // file length from the header

  // A table lies within the file: offset and length (and, with a record
  // size, count records) inside the image.
  bool Inside(const RSCTABLE& t, uint32_t recordSize = 0) const {
    // An offset of 0 means the table is absent and passes. The sum is made in 64 bits: offset
    // 0xFFFFFFF0 with length 0x20 would wrap to 0x10 in 32 bits and look as if it fitted. Without
    // a record size the count is not tested.
    if (!t.Offset) return true;
    uint64_t end = uint64_t(t.Offset) + t.Length;
    if (end > length) return false;
    return !recordSize || uint64_t(recordSize) * t.Count <= t.Length;
  }
  char* At(uint32_t offset) const { return r.image_ + offset; }
  // The tag lies in the four bytes before the table, so the table's offset must be at least 4. The
  // lower bounds on the offsets in CheckTables and BindTab see to that.
  bool TagAt(const char* table, const char (&tag)[4]) const { return Get32(table - 4) == RscTag(tag); }

  int Load(const char16_t* path);
  int CheckTables();
  int BindTab();
  int CheckTags();
  void Decode();
  void TerminateTexts();
  int BuildClasses();
  void BindFullNames();
  void BindLayerExtension();
  int BuildSemantics();
};

// Works on the header copy in r.head_ and may clear entries there. It must pass before BindTab
// turns offsets into addresses, since BindTab does not test the main tables again.
int RscLoader::CheckTables() {
  RSCHEAD& h = r.head_;
  // Offsets: within the file; the required tables behind the header.
  const RSCTABLE* all[] = {&h.Obj, &h.Sem, &h.Cls, &h.Def, &h.Pos, &h.Seg, &h.Lim,
                           &h.Par, &h.Prn, &h.Pal, &h.Txt, &h.Iml, &h.Grs};
  for (const RSCTABLE* t : all)
    if (t->Offset > length) return kRscErrBad;
  if (h.HdrOffset > length) return kRscErrBad;
  const RSCTABLE* required[] = {&h.Obj, &h.Sem, &h.Cls, &h.Def, &h.Pos, &h.Seg,
                                &h.Lim, &h.Par, &h.Pal, &h.Txt, &h.Grs};
  for (const RSCTABLE* t : required)
    if (t->Offset < kRscHeadSize) return kRscErrBad;
  // The optional tables: absent when empty or misplaced.
  for (RSCTABLE* t : {&h.Prn, &h.Iml}) {
    // An empty optional table loses only its offset, while a misplaced one loses its whole entry.
    // Either way BindTab then leaves the address null, and code using PRN or IML has to allow for
    // that.
    if (t->Offset && t->Length == 0)
      t->Offset = 0;
    else if (t->Offset && t->Offset < 329)
      *t = RSCTABLE{};
  }
  // HdrOffset is a bare offset without a length, so the fixed size kRscHdrSize is tested. Load
  // copies that many bytes from there.
  if (h.HdrOffset && (h.HdrOffset < kRscHeadSize || uint64_t(h.HdrOffset) + kRscHdrSize > length))
    return kRscErrBad;
  // Extents and record counts of fixed-size tables; variable tables hold at
  // least their smallest records.
  if (!Inside(h.Obj, 96) || !Inside(h.Sem, 84) || !Inside(h.Cls, 36) || !Inside(h.Def, 32) ||
      !Inside(h.Pos) || !Inside(h.Seg) || !Inside(h.Lim) || !Inside(h.Par, 8) || !Inside(h.Prn, 8) ||
      !Inside(h.Pal, 1056) || !Inside(h.Txt, 72) || !Inside(h.Iml, 120) || !Inside(h.Grs, 20))
    return kRscErrBad;
  if (h.Tab.Offset && (h.Tab.Offset < kRscHeadSize || uint64_t(h.Tab.Offset) + sizeof(TABTAB) > length))
    return kRscErrBad;
  return 0;
}

// Sets the table addresses and checks the entries of the optional TABTAB block. That block is used
// in place, so clearing an entry here changes the image itself. Answers 0 or an error code.
int RscLoader::BindTab() {
  RSCHEAD& h = r.head_;
  r.obj_ = At(h.Obj.Offset);
  r.sem_ = At(h.Sem.Offset);
  r.segTable_ = At(h.Seg.Offset);
  r.pos_ = At(h.Pos.Offset);
  r.def_ = At(h.Def.Offset);
  r.cls_ = At(h.Cls.Offset);
  r.par_ = At(h.Par.Offset);
  r.lim_ = At(h.Lim.Offset);
  r.pal_ = At(h.Pal.Offset);
  r.txt_ = At(h.Txt.Offset);
  r.grs_ = At(h.Grs.Offset);
  r.prn_ = h.Prn.Offset ? At(h.Prn.Offset) : nullptr;
  r.iml_ = h.Iml.Offset ? At(h.Iml.Offset) : nullptr;
  r.classCount_ = 0;
  if (!h.Tab.Offset) return 0;
  char* t = At(h.Tab.Offset);
  // The tag and the entries are turned here, ahead of the other tables, because the tests below
  // compare these offsets and lengths with the file length.
  if (r.turned_) {
    Turn32(t - 4);
    rscTurnTableTab(&r, reinterpret_cast<TABTAB*>(t));
  }
  r.tab_ = reinterpret_cast<TABTAB*>(t);
  TABTAB& tab = *r.tab_;
  // The larger of the stored length and the least size must fit: a CMY entry with a stored length
  // of 100 still needs 1024 bytes before the end of the file.
  auto inside = [&](const RSCTABLE& e, uint64_t least) {
    return e.Offset >= kRscHeadSize && uint64_t(e.Offset) + std::max<uint64_t>(e.Length, least) <= length;
  };
  if (tab.Cmy.Offset) {
    if (!inside(tab.Cmy, 1024)) return kRscErrBad;
    r.cmy_ = At(tab.Cmy.Offset);
  }
  if (tab.L3d.Offset) {
    if (!inside(tab.L3d, 0)) return kRscErrBad;
    r.l3d_ = At(tab.L3d.Offset);
  }
  if (tab.P3d.Offset) {
    if (!inside(tab.P3d, 0) || uint64_t(32) * tab.P3d.Count > tab.P3d.Length) return kRscErrBad;
    r.p3d_ = At(tab.P3d.Offset);
  }
  if (tab.Frm.Offset) {
    if (!inside(tab.Frm, 0)) return kRscErrBad;
    r.frm_ = At(tab.Frm.Offset);
  }
  if (tab.Fnm.Offset > 327 && tab.Fnm.Offset < length && tab.Fnm.Count) {
    // The head and the sections it describes must lie in the file.
    uint64_t end = uint64_t(tab.Fnm.Offset) + 64;
    if (end > length) return kRscErrBad;
    r.fnm_ = At(tab.Fnm.Offset);
    // Only the first 40 bytes are turned, which are five pairs of 8 bytes. They are turned back
    // after the sum, because rscTurnTable turns the same pairs later and would otherwise spoil
    // them.
    if (r.turned_)  // the head is needed before the tables are turned
      for (uint32_t at = 0; at < 40; at += 4) Turn32(r.fnm_ + at);
    for (int s = 0; s < 5; ++s) end += Get32(r.fnm_ + 8 * s);
    if (r.turned_)
      for (uint32_t at = 0; at < 40; at += 4) Turn32(r.fnm_ + at);
    if (end > length) return kRscErrBad;
    // Sections 6..8 are not turned in a big-endian file; those that do not
    // fit the file are dropped.
    for (int s = 5; s < 8; ++s) {
      // A section's start depends on the lengths before it, so when one does not fit, the later
      // ones cannot be placed either. If section 7 runs past the file, 7 and 8 are set to zero
      // while 6 stays usable.
      end += Get32(r.fnm_ + 8 * s);
      if (end > length)
        for (int k = s; k < 8; ++k) {
          Put32(r.fnm_ + 8 * k, 0);
          Put32(r.fnm_ + 8 * k + 4, 0);
        }
    }
  } else if (tab.Fnm.Offset) {
    // A name table with no records or an unusable offset is treated as absent instead of failing
    // the load.
    tab.Fnm.Offset = 0;
    tab.Fnm.Count = 0;
  }
  if (tab.Dsj.Offset > 327 && tab.Dsj.Offset < length && tab.Dsj.Count) {
    // One 16-byte entry for each object kind comes first, then 48 bytes for each class: 100 kinds
    // and 10 classes need 1600 + 480 = 2080 bytes. BuildClasses walks the records without further
    // tests and relies on this sum.
    uint64_t end = uint64_t(tab.Dsj.Offset) + 16ull * h.Obj.Count + 48ull * tab.Dsj.Count;
    if (end > length) return kRscErrBad;
    r.dsj_ = At(tab.Dsj.Offset);
    r.classCount_ = int(tab.Dsj.Count);
  } else if (tab.Dsj.Offset) {
    tab.Dsj.Offset = 0;
    tab.Dsj.Count = 0;
  }
  return 0;
}

int RscLoader::CheckTags() {
  RSCHEAD& h = r.head_;
  // The tags can be compared only after rscTurnTable has run on a turned file. A wrong tag in one
  // of these tables ends the load.
  if (!TagAt(r.obj_, "OBJ") || !TagAt(r.lim_, "LIM") || !TagAt(r.par_, "PAR") || !TagAt(r.cls_, "CLS") ||
      !TagAt(r.def_, "DEF") || !TagAt(r.pos_, "POS") || !TagAt(r.segTable_, "SEG") || !TagAt(r.sem_, "SEM"))
    return kRscErrBad;
  if ((r.prn_ && !TagAt(r.prn_, "PRN")) || (r.iml_ && !TagAt(r.iml_, "IML")) || !TagAt(r.pal_, "PAL") ||
      !TagAt(r.txt_, "TXT") || !TagAt(r.grs_, "GRS"))
    return kRscErrBad;
  if (h.HdrOffset && !TagAt(At(h.HdrOffset), "HDR")) return kRscErrBad;
  if (r.tab_) {
    TABTAB& tab = *r.tab_;
    if (!TagAt(reinterpret_cast<char*>(r.tab_), "TAB")) return kRscErrBad;
    if ((r.cmy_ && !TagAt(r.cmy_, "CMY")) || (r.frm_ && !TagAt(r.frm_, "FRM"))) return kRscErrBad;
    // Full names and classes are extras, so a wrong tag drops the table and the load goes on.
    // Address, entry and class count are cleared together so that no later step sees half of a
    // table.
    if (r.fnm_ && !TagAt(r.fnm_, "FNM")) {
      r.fnm_ = nullptr;
      tab.Fnm.Offset = tab.Fnm.Count = 0;
    }
    if (r.dsj_ && !TagAt(r.dsj_, "DSJ")) {
      r.dsj_ = nullptr;
      r.classCount_ = 0;
      tab.Dsj.Offset = tab.Dsj.Count = 0;
    }
    if ((r.l3d_ && !TagAt(r.l3d_, "L3D")) || (r.p3d_ && !TagAt(r.p3d_, "P3D"))) return kRscErrBad;
  }
  return 0;
}

// Converts the header, layer and object texts; BuildSemantics converts the rest. Both the working
// header and its copy in the image are converted so that they stay equal. The encoding mark is
// left as it is, because BuildSemantics still has to see KOI8.
void RscLoader::Decode() {
  RSCHEAD& h = r.head_;
  if (h.Encoding != kRscEncodingKoi8) return;
  RSCHEAD* image = reinterpret_cast<RSCHEAD*>(r.image_);
  for (RSCHEAD* x : {&h, image}) {
    Koi82Win(x->Type, 32);
    Koi82Win(x->Name, 32);
  }
  RecordWalk seg(r.segTable_, h.Seg.Length);
  for (uint32_t i = 0; i < h.Seg.Count; ++i) {
    char* rec = seg.Peek(56);
    if (!rec) break;
    Koi82Win(rec + 4, 32);
    seg.Skip(Get32(rec));
  }
  RecordWalk obj(r.obj_, h.Obj.Length);
  for (uint32_t i = 0; i < h.Obj.Count; ++i) {
    char* rec = obj.Peek(96);
    if (!rec) break;
    Koi82Win(rec + 48, 32);
    obj.Skip(Get32(rec));
  }
}

// Texts handed out by the queries end inside their fixed fields.
void RscLoader::TerminateTexts() {
  // Runs after BuildSemantics and BuildClasses, because it reaches value lists and classes through
  // the tables they fill.
  RSCHEAD& h = r.head_;
  RSCHEAD* image = reinterpret_cast<RSCHEAD*>(r.image_);
  for (RSCHEAD* x : {&h, image}) {
    x->Type[31] = x->Name[31] = x->Code[7] = 0;
  }
  RecordWalk obj(r.obj_, h.Obj.Length);
  for (uint32_t i = 0; i < h.Obj.Count; ++i) {
    char* rec = obj.Peek(96);
    if (!rec) break;
    // The relation count is cut to what fits behind the 96-byte head: a record of 128 bytes holds
    // (128 - 96) / 16 = 2 relations, so a stored 5 becomes 2 and a stored 1 stays.
    uint32_t len = Get32(rec);
    rec[16 + 31] = rec[48 + 31] = 0;
    // No more relations than the record holds.
    rec[90] = char(std::min<uint32_t>(uint8_t(rec[90]), (len - 96) / 16));
    obj.Skip(len);
  }
  RecordWalk seg(r.segTable_, h.Seg.Length);
  for (uint32_t i = 0; i < h.Seg.Count; ++i) {
    char* rec = seg.Peek(56);
    if (!rec) break;
    rec[4 + 31] = rec[36 + 15] = 0;
    seg.Skip(Get32(rec));
  }
  bool withKeys = uint64_t(h.Cls.Length) >= uint64_t(116) * h.Cls.Count;
  for (uint32_t i = 0; i < h.Sem.Count; ++i) {
    char* rec = r.sem_ + sizeof(TABSEM) * i;
    KST_RSC_TERMINATE(rec, TABSEM, Name);
    KST_RSC_TERMINATE(rec, TABSEM, Short);
    KST_RSC_TERMINATE(rec, TABSEM, Unit);
    RSCSEMADDR& e = r.semTable_[i];
    // BuildSemantics leaves this address null when the list does not fit its table, and the entry
    // loops below would then have nothing to walk.
    if (!e.Cls) continue;
    uint32_t n = KST_RSC_GET(rec, TABSEM, ClsCount);
    for (uint32_t k = 0; k < n; ++k) KST_RSC_TERMINATE(e.Cls + sizeof(TABCLS) * k, TABCLS, Name);
    if (!withKeys) continue;
    // Value-key records: the key, and the wide full name after it.
    char* first = e.Cls + sizeof(TABCLS) * n;
    // The walk is limited to the bytes left in the CLS table, as the key records have lengths of
    // their own and their end is not known beforehand.
    RecordWalk keys(first, uint32_t(r.cls_ + h.Cls.Length - first));
    for (uint32_t k = 0; k < n; ++k) {
      char* key = keys.Peek(sizeof(TABCLSKEY));
      if (!key) break;
      uint32_t len = KST_RSC_GET(key, TABCLSKEY, Length);
      KST_RSC_TERMINATE(key, TABCLSKEY, Key);
      // Two zero bytes make one wide NUL. The record needs at least two bytes behind the fixed
      // part, or the write would fall on the fixed fields.
      if (len >= sizeof(TABCLSKEY) + 2) key[len - 1] = key[len - 2] = 0;
      keys.Skip(len);
    }
  }
  // Full-name records end with a wide NUL.
  for (int s = 1; s <= 8; ++s)
    FnmSections(r.fnm_, r.image_ + r.imageLength_).ForEach(s, [](char* rec) {
      uint32_t len = KST_RSC_GET(rec, TABFNM, Length);
      rec[len - 1] = rec[len - 2] = 0;
    });
  for (uint32_t i = 0; i < h.Pal.Count; ++i) KST_RSC_TERMINATE(r.pal_ + sizeof(TABPAL) * i, TABPAL, Name);
  for (uint32_t i = 0; i < h.Txt.Count; ++i) {
    KST_RSC_TERMINATE(r.txt_ + sizeof(TABTXT) * i, TABTXT, Font);
    KST_RSC_TERMINATE(r.txt_ + sizeof(TABTXT) * i, TABTXT, Name);
  }
  for (uint32_t i = 0; r.iml_ && i < h.Iml.Count; ++i) {
    KST_RSC_TERMINATE(r.iml_ + sizeof(TABIML) * i, TABIML, File);
    KST_RSC_TERMINATE(r.iml_ + sizeof(TABIML) * i, TABIML, Name);
  }
  for (int i = 0; i < r.classCount_; ++i) KST_RSC_TERMINATE(r.classes_[i].Record, TABDSJ, Key);
}

int RscLoader::BuildClasses() {
  // Twenty spare entries are added so that classes can be appended without a new table at once.
  // The trailing parentheses set all entries to zero, so names not bound later stay null.
  uint32_t room = uint32_t(r.classCount_) + 20;
  r.classes_ = new (std::nothrow) RSCCLASSADDR[room]();
  if (!r.classes_) return kRscErrMemory;
  r.classCapacity_ = room * sizeof(RSCCLASSADDR);
  r.classSpare_ = 20;
  r.nextClass_ = 256;
  if (!r.dsj_) {
    r.classCount_ = 0;
    return 0;
  }
  // Class records follow the per-kind entries; BindTab checked their extent.
  char* rec = r.dsj_ + uint64_t(sizeof(TABDSJKIND)) * r.head_.Obj.Count;
  uint32_t largest = 0;
  for (int i = 0; i < r.classCount_; ++i, rec += sizeof(TABDSJ)) {
    r.classes_[i].Record = rec;
    r.classes_[i].Ident = KST_RSC_GET(rec, TABDSJ, Ident);
    largest = std::max(largest, r.classes_[i].Ident);
  }
  // The next free number lies above all numbers in use: a largest number of 300 gives 301, and a
  // largest of 40 gives 257. Without a class table it stays at 256.
  r.nextClass_ = std::max<uint32_t>(256, largest) + 1;
  return 0;
}

// Full names of layers (section 3) and classes (section 5).
void RscLoader::BindFullNames() {
  if (!r.fnm_) return;
  FnmSections fnm(r.fnm_, r.image_ + r.imageLength_);
  // The key of a section 3 record is the layer number, used directly as an index, so values above
  // 255 are passed over. Class names are matched by number instead, and must wait until
  // BuildClasses has filled the Ident fields.
  fnm.ForEach(3, [&](char* rec) {
    uint32_t key = KST_RSC_GET(rec, TABFNM, Key);
    if (key <= 255) r.seg_[key].FName = rec;
  });
  fnm.ForEach(5, [&](char* rec) {
    uint32_t key = KST_RSC_GET(rec, TABFNM, Key);
    for (int i = 0; i < r.classCount_; ++i)
      if (r.classes_[i].Ident == key) r.classes_[i].FName = rec;
  });
}

void RscLoader::BindLayerExtension() {
  RSCHEAD& h = r.head_;
  // The optional block starts directly behind the layer table and is known by its tag alone. At
  // least its 16-byte head must lie in the file before the tag and lengths are read; without a
  // block SegExtension stays 0.
  uint64_t at = uint64_t(h.Seg.Offset) + h.Seg.Length;
  h.SegExtension = 0;
  if (at + 16 > length || Get32(At(uint32_t(at))) != kRscLayerExtensionTag) return;
  h.SegExtension = 1;
  char* block = At(uint32_t(at));
  // The block's own length is capped at the end of the file. An item is used only when all 48 of
  // its bytes lie before this end, so a count that is too large just ends the loop early.
  uint64_t blockEnd = std::min<uint64_t>(at + Get32(block + 4), length);
  uint32_t n = Get32(block + 8);
  char* item = block + 16;
  for (uint32_t i = 0; i < n && uint64_t(item - r.image_) + 48 <= blockEnd; ++i, item += 48) {
    char name[17] = {};
    // The 16-byte names need not end with a NUL, so they are copied into 17 zeroed bytes before
    // strcmp compares them.
    std::memcpy(name, item, 16);
    RecordWalk seg(r.segTable_, h.Seg.Length);
    for (uint32_t p = 0; p < h.Seg.Count && p < 256; ++p) {
      char* rec = seg.Peek(56);
      if (!rec) break;
      char key[17] = {};
      std::memcpy(key, rec + 36, 16);
      if (std::strcmp(key, name) == 0) {
        // Layer 0 gets no extension even when its name matches. The search stops at the first
        // match, so of several layers with one name only the first is considered.
        if (p > 0) r.seg_[p].Ext = item;
        break;
      }
      seg.Skip(Get32(rec));
    }
  }
}

// Fills one entry for each semantic record with the addresses of its list, limits, full name and
// key. It also finishes the KOI8 conversion, since the semantic texts and lists are visited here
// anyway.
int RscLoader::BuildSemantics() {
  RSCHEAD& h = r.head_;
  uint32_t room = h.Sem.Count + 20;
  r.semTable_ = new (std::nothrow) RSCSEMADDR[room]();
  if (!r.semTable_) return kRscErrMemory;
  r.semCapacity_ = room * sizeof(RSCSEMADDR);
  r.semSpare_ = 20;
  bool koi8 = h.Encoding == kRscEncodingKoi8;
  FnmSections fnm(r.fnm_, r.image_ + r.imageLength_);
  // Value-key records follow a list's entries unless the file predates them.
  bool withKeys = uint64_t(h.Cls.Length) >= uint64_t(116) * h.Cls.Count;
  for (uint32_t i = 0; i < h.Sem.Count; ++i) {
    char* rec = r.sem_ + sizeof(TABSEM) * i;
    RSCSEMADDR& e = r.semTable_[i];
    e.Code = KST_RSC_GET(rec, TABSEM, Code);
    if (koi8) {
      Koi82Win(rec + offsetof(TABSEM, Name), sizeof(TABSEM::Name));
      Koi82Win(rec + offsetof(TABSEM, Unit), sizeof(TABSEM::Unit));
    }
    uint32_t co = KST_RSC_GET(rec, TABSEM, ClsOffset), cn = KST_RSC_GET(rec, TABSEM, ClsCount);
    // The whole list must fit, with its key records at their least size if the file has them. Only
    // then is the address stored, so later loops over ClsCount entries stay inside the CLS table.
    uint64_t listBytes = uint64_t(sizeof(TABCLS)) * cn + (withKeys ? uint64_t(sizeof(TABCLSKEY)) * cn : 0);
    if (co >= h.Cls.Offset && co < uint64_t(h.Cls.Offset) + h.Cls.Length &&
        co + listBytes <= uint64_t(h.Cls.Offset) + h.Cls.Length) {
      e.Cls = At(co);
      if (koi8)
        for (uint32_t k = 0; k < cn; ++k)
          Koi82Win(e.Cls + sizeof(TABCLS) * k + offsetof(TABCLS, Name), sizeof(TABCLS::Name));
    } else {
      // The count is cleared along with the offset, so code that goes by the count finds an empty
      // list and does not follow an address that was refused.
      KST_RSC_PUT(rec, TABSEM, ClsOffset, 0u);
      KST_RSC_PUT(rec, TABSEM, ClsCount, 0u);
    }
    uint32_t dofs = KST_RSC_GET(rec, TABSEM, DefOffset), dn = KST_RSC_GET(rec, TABSEM, DefCount);
    if (dofs >= h.Def.Offset && dofs < uint64_t(h.Def.Offset) + h.Def.Length &&
        dofs + uint64_t(sizeof(TABDEF)) * dn <= uint64_t(h.Def.Offset) + h.Def.Length) {
      e.Def = At(dofs);
    } else {
      KST_RSC_PUT(rec, TABSEM, DefOffset, 0u);
      KST_RSC_PUT(rec, TABSEM, DefCount, 0u);
    }
    e.FName = fnm.Find(2, e.Code);
    e.Key = fnm.Find(6, e.Code);
  }
  // These three tables do not depend on the semantics; they are converted here while the koi8 flag
  // still reflects the file's encoding.
  if (koi8) {
    for (uint32_t i = 0; r.iml_ && i < h.Iml.Count; ++i)
      Koi82Win(r.iml_ + sizeof(TABIML) * i + offsetof(TABIML, Name), sizeof(TABIML::Name));
    for (uint32_t i = 0; i < h.Pal.Count; ++i)
      Koi82Win(r.pal_ + sizeof(TABPAL) * i + offsetof(TABPAL, Name), sizeof(TABPAL::Name));
    for (uint32_t i = 0; i < h.Txt.Count; ++i)
      Koi82Win(r.txt_ + sizeof(TABTXT) * i + offsetof(TABTXT, Name), sizeof(TABTXT::Name));
  }
  return 0;
}

// Answers 0, or an error code after Exit has closed the file and released the image. On success
// the file stays open for later reads and writes.
int RscLoader::Load(const char16_t* path) {
  RSCHEAD& h = r.head_;
  r.CloseRscFile();
  r.ReleaseImage();
  r.StoreNames(path);
  // The full path; a copy found in another folder stores its own.
  CopyName(r.path_, path);
  // Must follow the storing of path_, because OpenRscFile overwrites path_ when it opens a copy
  // from another folder.
  int opened = r.OpenRscFile(path);
  if (opened == 0) return r.Exit(kRscErrOpen);
  if (opened == -1) r.accessMode_ = kRscReadOnly;
  if (r.ReadRscFile(0, &h, kRscHeadSize) != kRscHeadSize) return r.Exit(kRscErrBad);
  r.turned_ = false;
  // A file of the other byte order is recognised by its mark alone. Turning the header also turns
  // the mark into kRscMarkTurned, which the next test accepts beside kRscMark.
  if (h.Mark != kRscMark && __builtin_bswap32(h.Mark) == kRscMarkTurned) {
    rscTurnHeader(&r, &h);
    r.turned_ = true;
  }
  if (h.Ident != kRscSignature || (h.Mark != kRscMark && h.Mark != kRscMarkTurned))
    return r.Exit(kRscErrBad);
  // IsOldVersion is evaluated before Exit closes the file, and it needs the file open to answer
  // yes. An old style thus gets its own error code, while other foreign versions count as damaged.
  if (h.Version != kRscVersion) return r.Exit(r.IsOldVersion() ? kRscErrOldVersion : kRscErrBad);
  // A file that holds nothing beyond the header is refused. The size test that follows leaves out
  // an alias, because LengthRscFile answers 0 for it.
  if (h.Length <= kRscHeadSize) return r.Exit(kRscErrBad);
  // A length the file cannot hold is not allocated.
  if (!r.alias_ && h.Length > r.LengthRscFile()) return r.Exit(kRscErrRead);
  length = h.Length;
  r.image_ = new (std::nothrow) char[length];
  if (!r.image_) return r.Exit(kRscErrMemory);
  r.imageLength_ = length;
  // Reads in pieces of at most kReadPiece: 300,000 bytes come as 131,072, 131,072 and 37,856. A
  // short piece fails the load, so later steps can count on a fully filled image.
  for (uint32_t at = 0; at < length;) {
    uint32_t piece = std::min(kReadPiece, length - at);
    if (r.ReadRscFile(at, r.image_ + at, piece) != piece) return r.Exit(kRscErrRead);
    at += piece;
  }
  RSCHEAD* image = reinterpret_cast<RSCHEAD*>(r.image_);
  // The image was read afresh from the file, so its header is still in the file's byte order
  // although h has been turned already.
  if (r.turned_) rscTurnHeader(&r, image);
  // The file's own header governs; the copy read first may only differ by
  // what the checks below clear.
  std::memcpy(&h, image, kRscHeadSize);
  if (int code = CheckTables()) return r.Exit(code);
  // Carries the entries that CheckTables cleared back into the image, so both headers describe the
  // same tables.
  std::memcpy(image, &h, kRscHeadSize);
  if (int code = BindTab()) return r.Exit(code);
  if (r.turned_) rscTurnTable(&r);
  if (int code = CheckTags()) return r.Exit(code);
  Decode();
  if (int code = BuildClasses()) return r.Exit(code);
  BindFullNames();
  BindLayerExtension();
  if (h.HdrOffset)
    std::memcpy(&r.hdr_, At(h.HdrOffset), kRscHdrSize);
  else
    r.hdr_ = RSCHDR{};
  if (int code = BuildSemantics()) return r.Exit(code);
  TerminateTexts();
  // From here on the texts are ANSI, and a header still marked KOI8 would make DecodeString
  // convert them a second time. This must therefore stay behind BuildSemantics.
  h.Encoding = kRscEncodingAnsi;
  image->Encoding = kRscEncodingAnsi;
  image->SegExtension = h.SegExtension;
  if (r.turned_) {
    // The working header shows native order, while the image keeps the turned mark as a record of
    // how the file was written.
    h.Mark = kRscMark;
    image->Mark = kRscMarkTurned;
  }
  return 0;
}

int TMapRsc::OpenTRscBase(const char16_t* path) {
  if (!path) return kRscErrOpen;
  RscLoader loader{*this};
  int code = loader.Load(path);
  // A load can fail after BuildClasses has already allocated its table, so the side tables are
  // dropped for all failures in this one place.
  if (code) ReleaseSideTables();
  return code;
}

int TMapRsc::OpenTRscBase(const char16_t* path, uint32_t mode) {
  // The mode is set before loading because Load may lower it to read-only when the file cannot be
  // opened for writing.
  accessMode_ = mode;
  return OpenTRscBase(path);
}

// These plain functions accept a null classifier and then answer a neutral or error value: opening
// and creating give kRscErrOpen, Exit gives back the code, and DecodeString returns the text
// unchanged.
int rscOpenTRscBase(TMapRsc* rsc, const char16_t* path) {
  if (!rsc || !path) return kRscErrOpen;
  return rsc->OpenTRscBase(path);
}
int rscCreateTRscBase(TMapRsc* rsc, const char16_t* path) { return rsc ? rsc->CreateTRscBase(path) : kRscErrOpen; }
int rscCloseRscBase(TMapRsc* rsc) { return rsc ? rsc->CloseRscBase() : 0; }
int rscExit(TMapRsc* rsc, int code) { return rsc ? rsc->Exit(code) : code; }
int rscIsOldVersion(TMapRsc* rsc) { return rsc ? rsc->IsOldVersion() : 0; }
char* rscDecodeString(TMapRsc* rsc, char* text, int length) {
  return rsc ? rsc->DecodeString(text, length) : text;
}

// ---- Further files -----------------------------------------------------------

namespace {

// The largest further file a classifier loads into its arena. These are the
// pictures of graphic marks, drawn at sign size: an uncompressed 32-bit
// bitmap of 4096 x 4096 pixels (64 MB) is far beyond any real one. A larger
// file is refused like one that cannot be read.
constexpr uint32_t kMaxFurtherFileSize = uint32_t{64} << 20;

}  // namespace

// Answers the number of the file in further_, counted from 1, or 0 on failure. A file already
// loaded under the same name, ignoring case, gives its old number and is not read again.
int TMapRsc::LoadFileToMemory(const char* name) {
  if (!name || !*name) return 0;
  std::u16string wide = AnsiToUtf16(name);
  if (!alias_) {
    // The name is completed against the classifier's own path. For an alias it goes to the server
    // as given, since the files are found there.
    char16_t full[260] = {};
    if (mapBuildLongNameUn(path_, wide.c_str(), full)) wide = full;
  }
  uint32_t nameBytes = uint32_t(wide.size() * 2);
  for (uint32_t i = 1; i <= further_.Count(); ++i) {
    auto* item = reinterpret_cast<RSCFURTHERFILE*>(further_.Item(i));
    // The lengths are compared first, so the view built over the stored name cannot reach past it.
    if (item->NameLength == nameBytes && SameNameNoCase(std::u16string_view(item->Name, wide.size()), wide))
      return int(i);
  }
  std::string data;
  if (alias_) {
    char* bytes = nullptr;
    uint32_t count = 0;
    // The buffer received from the callback is released here with delete[], so the callback must
    // allocate it with new[]. A file above the limit leaves data empty and is refused below, after
    // the buffer has been released.
    if (!g_server.readFile || !g_server.readFile(this, wide.c_str(), &bytes, &count) || !bytes) return 0;
    if (count <= kMaxFurtherFileSize) data.assign(bytes, count);
    delete[] bytes;
  } else if (!ReadWholeFile(wide, &data, kMaxFurtherFileSize)) {
    return 0;
  }
  if (data.empty()) return 0;
  // The data starts at the next multiple of 16 behind the name and its NUL. A name of 10
  // characters takes 20 bytes; 22 with the NUL rounds up to 32. The block then has 20 + 32 = 52
  // bytes besides the data, which covers that start.
  uint32_t dataAt = (nameBytes + 2 + 15) / 16 * 16;
  uint64_t size = uint64_t(nameBytes) + data.size() + 32;
  if (dataAt + data.size() > size || size > UINT32_MAX) return 0;
  char* block = GetMemoryBlock(uint32_t(size));
  if (!block) return 0;
  std::memcpy(block, wide.c_str(), nameBytes + 2);
  std::memcpy(block + dataAt, data.data(), data.size());
  // The entry holds addresses into the block and no copies, so it is good only as long as the
  // block stays where it is.
  RSCFURTHERFILE item{nameBytes, uint32_t(data.size()), reinterpret_cast<char16_t*>(block), block + dataAt};
  return further_.Append(&item, sizeof item);
}

// Takes the numbers LoadFileToMemory answers, so its failure value 0 gives null here.
const RSCFURTHERFILE* TMapRsc::FurtherFile(int n) const {
  return n > 0 ? reinterpret_cast<const RSCFURTHERFILE*>(further_.Item(uint32_t(n))) : nullptr;
}

}  // namespace kst
