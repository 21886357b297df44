// The classifier object: construction, the object index built over a loaded
// image, the memory arena and side tables, and the life cycle (open, save,
// revert, reload from another file, save under another name, close).
#include "classifier/kst_maprsc.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "classifier/kst_rsc_bytes.h"
#include "classifier/kst_rsc_image.h"
#include "classifier/kst_rsc_rewrite.h"
#include "kstmap/messages.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"

namespace kst {

using namespace rsc;

// Head of one arena block; the memory handed out follows it in the same allocation. Blocks are
// chained from the newest to the oldest, and only the newest is filled.
struct TMapRsc::ArenaBlock {
  ArenaBlock* prev;
  uint32_t size;
  uint32_t used;  // bytes, the head included
};


namespace {

// The writer behind closing and saving. It can be exchanged, also for null, and rscGethRsc then
// reports a write error.
RscRewriteFunction g_rewrite = RscRewrite;

// A table of n zeroed records, or null when memory runs out.
template <class T>
T* NewZeroed(size_t n) {
  return new (std::nothrow) T[n]();
}

}  // namespace

void InstallRscRewrite(RscRewriteFunction function) { g_rewrite = function; }

// Writes the classifier through the installed writer and returns its answer, 0 being failure.
// CloseRsc and Save pass an empty name and no handle; SaveAs passes the target's name and handle.
// Without a writer the message names the classifier's own path when the name is empty.
int rscGethRsc(TMapRsc* rsc, const char16_t* name, HANDLE file) {
  if (!rsc) return 0;
  if (g_rewrite) return g_rewrite(rsc, name, file);
  rsc->Error(kRscErrWrite);
  mapErrorMessageUn(kRscErrWrite, name && *name ? name : rsc->GetRscPath());
  return 0;
}

// ---- Layer order -------------------------------------------------------------

int TSegmentListOrder::Append(int layer, int order) {
  int32_t value = layer;
  return TSimpleListOrder::Append(&value, sizeof value, order);
}

// Positions count from 1, so 0 can stand for a layer that is not in the list.
int TSegmentListOrder::Find(int layer) const {
  for (uint32_t i = 1; i <= Count(); ++i)
    if (Get32(TSimpleListKst::Item(i)) == uint32_t(layer)) return int(i);
  return 0;
}

// A 0 means no such position, but it may also be layer 0 itself, which BuildIndex appends as the
// first one.
int TSegmentListOrder::Item(int position) const {
  const char* p = position > 0 ? TSimpleListKst::Item(uint32_t(position)) : nullptr;
  return p ? int(Get32(p)) : 0;
}

// ---- Construction ------------------------------------------------------------

TMapRsc::TMapRsc() = default;

TMapRsc::~TMapRsc() {
  // Closing comes first because it may still write changes, which needs the image and the tables.
  // It returns early when there is no index, so the calls below also free what a failed open left
  // behind.
  CloseRsc();
  CloseMemory();
  ReleaseImage();
  ReleaseSideTables();
  CloseRscFile();
}

// The table addresses point into the image or the arena; they go with it.
void TMapRsc::ReleaseImage() {
  ForgetTables();
  delete[] image_;
  image_ = nullptr;
  imageLength_ = 0;
  turned_ = false;
}

void TMapRsc::ReleaseSideTables() {
  codes_.Changed();
  delete[] index_;
  index_ = nullptr;
  indexCapacity_ = indexSpare_ = 0;
  delete[] grsTable_;
  grsTable_ = nullptr;
  grsCapacity_ = grsSpare_ = 0;
  delete[] names3D_;
  names3D_ = nullptr;
  names3DCapacity_ = 0;
  delete[] semTable_;
  semTable_ = nullptr;
  semCapacity_ = semSpare_ = 0;
  delete[] palTable_;
  palTable_ = nullptr;
  palCapacity_ = 0;
  delete[] classes_;
  classes_ = nullptr;
  classCount_ = 0;
  classCapacity_ = classSpare_ = 0;
  // SetAddrAddSegment raises this past each class it adds; here it goes back to its start.
  nextClass_ = 256;
}

// Frees nothing: the addresses belong to the image or the arena. The counts in head_ stay, so code
// that runs afterwards has to test the addresses.
void TMapRsc::ForgetTables() {
  obj_ = sem_ = cls_ = def_ = pos_ = segTable_ = lim_ = par_ = prn_ = pal_ = txt_ = iml_ = grs_ = nullptr;
  cmy_ = l3d_ = p3d_ = frm_ = fnm_ = dsj_ = nullptr;
  frmSpare_ = 0;
  tab_ = nullptr;
  refsBound_ = false;
}

// ---- Arena -------------------------------------------------------------------

char* TMapRsc::GetMemoryBlock(uint32_t size) {
  // Hands out memory that lives until CloseMemory and cannot be freed singly. It is not zeroed, so
  // callers clear it themselves. Null means an inactive classifier, too large a size or no memory;
  // error_ is set here only for the first.
  if (!IsActive()) {
    error_ = kRscErrBad;
    return nullptr;
  }
  // Keeps the rounding and the block size below from wrapping in 32 bits.
  if (size > UINT32_MAX - 65536 - 4096) return nullptr;
  // Rounds up to a multiple of 8, 13 to 16 for example, so that later blocks stay aligned.
  size = (size + 7) & ~7u;
  if (!arena_ || arena_->size - arena_->used < size) {
    // The result is always more than 61440 bytes above the size, which leaves room for the head:
    // 64 gives 65536, and 100000 gives 163840. What was left in the former block is not used
    // again.
    uint32_t blockSize = (size + 65536) / 4096 * 4096;
    auto* block = static_cast<ArenaBlock*>(::operator new(blockSize, std::nothrow));
    if (!block) return nullptr;
    block->prev = arena_;
    block->size = blockSize;
    block->used = sizeof(ArenaBlock);
    arena_ = block;
  }
  char* p = reinterpret_cast<char*>(arena_) + arena_->used;
  arena_->used += size;
  return p;
}

// Counts the bytes in use with the heads, not the full size of the blocks.
uint64_t TMapRsc::ArenaBytes() const {
  uint64_t bytes = 0;
  for (const ArenaBlock* b = arena_; b; b = b->prev) bytes += b->used;
  return bytes;
}

// Makes every address got from GetMemoryBlock stale, so the members that describe arena memory are
// reset with it. Returns 1 when there was something to free.
int TMapRsc::CloseMemory() {
  int had = arena_ ? 1 : 0;
  while (arena_) {
    ArenaBlock* prev = arena_->prev;
    ::operator delete(arena_);
    arena_ = prev;
  }
  further_.Clear();
  segSpare_ = 0;
  semBlock_ = nullptr;  // a grown SEM table lived in the arena
  semBlockRoom_ = 0;
  return had;
}

// ---- Side tables -------------------------------------------------------------

int TMapRsc::ReAllocateTabSem() {
  uint32_t count = head_.Sem.Count;
  uint32_t room = count + 20;
  RSCSEMADDR* table = NewZeroed<RSCSEMADDR>(room);
  if (!table) return error_ = kRscErrMemory;
  // semCapacity_ is in bytes, so it is divided to get entries.
  uint32_t old = semCapacity_ / sizeof(RSCSEMADDR);
  if (semTable_) std::copy_n(semTable_, std::min(old, count), table);
  delete[] semTable_;
  semTable_ = table;
  semCapacity_ = room * sizeof(RSCSEMADDR);
  semSpare_ = 20;
  return 1;
}

// Expects head_.Sem.Count to include the new semantic already: after a rise from 5 to 6, entries 0
// to 4 are searched and the code goes into entry 5. A code already there returns 1 and takes no
// spare entry. Without a spare entry it returns 0, and the table must be grown first.
int TMapRsc::AppendTabSemItem(uint32_t code) {
  uint32_t count = head_.Sem.Count;
  if (!semTable_ || count == 0) return 0;
  if (count == 1 && code == 0) {
    semTable_[0] = RSCSEMADDR{};
    return 1;
  }
  for (uint32_t i = 0; i + 1 < count; ++i)
    if (semTable_[i].Code == code) return 1;
  if (semSpare_ == 0 || count > semCapacity_ / sizeof(RSCSEMADDR)) return 0;
  semTable_[count - 1] = RSCSEMADDR{};
  semTable_[count - 1].Code = code;
  --semSpare_;
  return 1;
}

// Closes the gap by moving the later entries down and clears the last one, so the table keeps the
// order of the semantics. The count in head_ is left to the caller.
int TMapRsc::DeleteTabSemItem(uint32_t code) {
  if (!semTable_) return 0;
  uint32_t count = std::min<uint32_t>(head_.Sem.Count, semCapacity_ / sizeof(RSCSEMADDR));
  for (uint32_t i = 0; i < count; ++i) {
    if (semTable_[i].Code != code) continue;
    std::copy(semTable_ + i + 1, semTable_ + count, semTable_ + i);
    semTable_[count - 1] = RSCSEMADDR{};
    ++semSpare_;
    return 1;
  }
  return 0;
}

RSCSEMADDR* TMapRsc::TabSemItem(uint32_t code) const {
  if (!semTable_) return nullptr;
  // The count may run ahead of the table until it is grown, so the smaller of the two bounds the
  // search.
  uint32_t count = std::min<uint32_t>(head_.Sem.Count, semCapacity_ / sizeof(RSCSEMADDR));
  for (uint32_t i = 0; i < count; ++i)
    if (semTable_[i].Code == code) return &semTable_[i];
  return nullptr;
}

RSCSEMADDR* TMapRsc::TabSemAt(int position) const {
  if (!semTable_ || position < 0) return nullptr;
  uint32_t count = std::min<uint32_t>(head_.Sem.Count, semCapacity_ / sizeof(RSCSEMADDR));
  return uint32_t(position) < count ? &semTable_[position] : nullptr;
}

// One field of a semantic's side entry; the value list and the limits are
// reached only while the classifier is open.
char* TMapRsc::SemField(uint32_t code, char* RSCSEMADDR::*field, bool open) const {
  RSCSEMADDR* e = !open || IsActive() ? TabSemItem(code) : nullptr;
  return e ? e->*field : nullptr;
}

int TMapRsc::SetSemField(uint32_t code, char* RSCSEMADDR::*field, char* value, bool open) {
  RSCSEMADDR* e = !open || IsActive() ? TabSemItem(code) : nullptr;
  if (!e) return 0;
  e->*field = value;
  return 1;
}

// The value list can be read while the classifier is closed, but set only while it is open.
char* TMapRsc::GetAddrSemCls(uint32_t code) const { return SemField(code, &RSCSEMADDR::Cls, false); }
int TMapRsc::SetAddrSemCls(uint32_t code, char* address) { return SetSemField(code, &RSCSEMADDR::Cls, address, true); }
char* TMapRsc::GetAddrSemDef(uint32_t code) const { return SemField(code, &RSCSEMADDR::Def, true); }
int TMapRsc::SetAddrSemDef(uint32_t code, char* address) { return SetSemField(code, &RSCSEMADDR::Def, address, true); }
char* TMapRsc::GetAddrSemFName(uint32_t code) const { return SemField(code, &RSCSEMADDR::FName, false); }
int TMapRsc::SetAddrSemFName(uint32_t code, char* record) {
  return SetSemField(code, &RSCSEMADDR::FName, record, false);
}
char* TMapRsc::GetAddrSemKey(uint32_t code) const { return SemField(code, &RSCSEMADDR::Key, false); }
int TMapRsc::SetAddrSemKey(uint32_t code, char* record) { return SetSemField(code, &RSCSEMADDR::Key, record, false); }

// Same growth as for the semantics, but over classCount_, which is kept apart from the layer count
// in the head.
int TMapRsc::ReAllocateTabSegAddr() {
  uint32_t room = uint32_t(classCount_) + 20;
  RSCCLASSADDR* table = NewZeroed<RSCCLASSADDR>(room);
  if (!table) return error_ = kRscErrMemory;
  uint32_t old = classCapacity_ / sizeof(RSCCLASSADDR);
  if (classes_) std::copy_n(classes_, std::min<uint32_t>(old, uint32_t(classCount_)), table);
  delete[] classes_;
  classes_ = table;
  classCapacity_ = room * sizeof(RSCCLASSADDR);
  classSpare_ = 20;
  return 1;
}

RSCCLASSADDR* TMapRsc::ClassOf(uint32_t ident) const {
  if (!IsActive()) return nullptr;
  for (int i = 0; i < classCount_; ++i)
    if (classes_[i].Ident == ident) return &classes_[i];
  return nullptr;
}

char* TMapRsc::GetAddrAddSegment(uint32_t ident) const {
  RSCCLASSADDR* c = ClassOf(ident);
  return c ? c->Record : nullptr;
}

// Replaces the record of a known class, or takes a spare entry for a new one. It does not grow the
// table: with no spare entry left it returns 0, and ReAllocateTabSegAddr has to come first.
int TMapRsc::SetAddrAddSegment(uint32_t ident, char* record) {
  if (!IsActive() || !classes_) return 0;
  if (RSCCLASSADDR* c = ClassOf(ident)) {
    c->Record = record;
    return 1;
  }
  // A new class takes a spare entry.
  if (classSpare_ == 0 || uint32_t(classCount_ + 1) > classCapacity_ / sizeof(RSCCLASSADDR)) return 0;
  classes_[classCount_] = RSCCLASSADDR{record, nullptr, ident};
  ++classCount_;
  --classSpare_;
  // Keeps the next free ident above all stored ones: ident 300 raises it to 301, a lower one
  // leaves it.
  nextClass_ = std::max(nextClass_, ident + 1);
  return 1;
}

char* TMapRsc::GetAddrSegFName(uint32_t ident) const {
  RSCCLASSADDR* c = ClassOf(ident);
  return c ? c->FName : nullptr;
}

int TMapRsc::SetAddrSegFName(uint32_t ident, char* record) {
  RSCCLASSADDR* c = ClassOf(ident);
  if (!c) return 0;
  c->FName = record;
  return 1;
}

// Unlike the semantics' and classes' capacities, palCapacity_ counts entries, of 16 bytes each.
int TMapRsc::ReAllocateTabPalAddr() {
  uint32_t room = head_.Pal.Count + 5;
  uint8_t* table = NewZeroed<uint8_t>(size_t(room) * 16);
  if (!table) return error_ = kRscErrMemory;
  if (palTable_) std::memcpy(table, palTable_, std::min<size_t>(palCapacity_, size_t(room)) * 16);
  delete[] palTable_;
  palTable_ = table;
  palCapacity_ = room;
  return 1;
}

// Counts the kinds, semantics and layers that have a full-name record. Kinds are indexed from 1,
// the other two from 0.
int TMapRsc::FullName() const {
  int n = 0;
  if (index_)
    for (uint32_t i = 1; i <= head_.Obj.Count; ++i) n += index_[i].FullName ? 1 : 0;
  for (uint32_t i = 0; semTable_ && i < head_.Sem.Count; ++i) n += semTable_[i].FName ? 1 : 0;
  for (uint32_t p = 0; p < head_.Seg.Count && p < 256; ++p) n += seg_[p].FName ? 1 : 0;
  return n;
}

// ---- 3D library names ------------------------------------------------------------
// Places: {32-bit length (18 + 2 x name length), library, file number, word,
// wide name with its NUL}; the free places follow the used ones.

namespace {
// Four 32-bit words come before the name. With the closing NUL of two bytes this makes the 18 in
// the length.
constexpr uint32_t k3DHead = 16;
}

// The place of a library among the used places, or null.
char* TMapRsc::Find3DPlace(int library) const {
  // Steps from place to place by their lengths, so one bad length would lead astray: the walk ends
  // at a free place (library 0), at a length below 18 or at one that runs past the buffer.
  if (!IsActive() || library <= 0 || !names3D_ || !tab_) return nullptr;
  uint32_t at = 0;
  for (uint32_t i = 0; i < tab_->L3d.Count && at + k3DHead <= names3DCapacity_; ++i) {
    char* r = names3D_ + at;
    uint32_t len = Get32(r);
    if (Get32(r + 4) == 0 || len < 18 || len > names3DCapacity_ - at) break;
    if (Get32(r + 4) == uint32_t(library)) return r;
    at += len;
  }
  return nullptr;
}

// The size counts characters and must include the NUL. A length of 28 means (28 - 18) / 2 = 5
// characters, so 6 are needed and 6 is returned; a smaller buffer is left untouched and gives 0.
int TMapRsc::GetP3DName(int library, char16_t* buffer, int size) const {
  const char* r = buffer ? Find3DPlace(library) : nullptr;
  if (!r) return 0;
  int n = int((Get32(r) - 18) / 2);
  if (size < n + 1) return 0;
  std::memcpy(buffer, r + k3DHead, size_t(n) * 2);
  buffer[n] = 0;
  return n + 1;
}

// A 0 stands for an unknown library as well as for a place whose number has not been set yet.
int TMapRsc::GetP3DNumber(int library) const {
  const char* r = Find3DPlace(library);
  return r ? int(Get32(r + 8)) : 0;
}

int TMapRsc::SetP3DNumber(int library, int number) {
  char* r = Find3DPlace(library);
  if (!r) return 0;
  Put32(r + 8, uint32_t(number));
  return number;
}

// Stores the name in the first free place, growing the buffer when the name does not fit. Names
// are cut at 1024 characters, and there are at most as many places as the TAB counts 3D libraries.
int TMapRsc::SetP3DName(int library, const char16_t* name) {
  if (!IsActive() || library <= 0 || !names3D_ || !tab_ || !name) return 0;
  uint32_t n = 0;
  while (name[n] && n < 1024) ++n;
  uint32_t at = 0;
  for (uint32_t i = 0; i < tab_->L3d.Count; ++i) {
    // The bound is tested first, so the library word is read only inside the buffer.
    if (at + k3DHead > names3DCapacity_ || Get32(names3D_ + at + 4) == 0) {
      uint32_t need = 18 + 2 * n;
      // A name of 5 characters needs 28 bytes. The min keeps the first subtraction from wrapping
      // when the walk has come past the end.
      if (names3DCapacity_ - std::min(at, names3DCapacity_) < n + 19 || names3DCapacity_ - at < need) {
        uint32_t grown = names3DCapacity_ + std::max<uint32_t>(4096, (need + 4095) / 4096 * 4096);
        // The new tail must be zero, because a library word of 0 is what marks a place as free.
        // The growth is 4096 bytes, as the longest name needs just 2066.
        char* buffer = NewZeroed<char>(grown);
        if (!buffer) return 0;
        std::memcpy(buffer, names3D_, names3DCapacity_);
        delete[] names3D_;
        names3D_ = buffer;
        names3DCapacity_ = grown;
      }
      char* r = names3D_ + at;
      Put32(r, need);
      Put32(r + 4, uint32_t(library));
      // The file number stays 0 until SetP3DNumber fills it in.
      Put32(r + 8, 0);
      Put32(r + 12, 0);
      std::memcpy(r + k3DHead, name, size_t(n) * 2);
      Put16(r + k3DHead + 2 * n, 0);
      return 1;
    }
    uint32_t len = Get32(names3D_ + at);
    if (len < 18) return 0;  // a broken place ends the table
    at += len;
  }
  return 0;  // every place is taken: nothing stored
}

// ---- Small members -------------------------------------------------------------

uint64_t TMapRsc::NextStamp() {
  // One counter for the whole process, first answer 1, so a stamp never repeats and 0 is never
  // given out. Relaxed order is enough, since only the number itself has to be unique.
  static std::atomic<uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

// The stamp is renewed even without write access, but the count, which decides whether closing or
// saving writes the file, rises only with it.
int TMapRsc::SetModify() {
  codes_.Changed();
  Restamp();
  if (IsWrite()) ++modify_;
  return int(modify_);
}

int TMapRsc::SetStyle() {
  if (IsWrite()) {
    ++head_.Style;
    // The image holds its own copy of the head, so the new style number is put there as well.
    if (image_) reinterpret_cast<RSCHEAD*>(image_)->Style = head_.Style;
  }
  return int(head_.Style);
}

uint32_t TMapRsc::AccessMode(uint32_t mode) {
  // A mode below the write bit means read and write; from a higher one only the two top bits are
  // kept.
  accessMode_ = mode < kRscWriteBit ? kRscReadWrite : mode & 0xC0000000u;
  return accessMode_;
}

// Permissions add up over the calls, while the access mode follows this call's argument alone: 0
// makes the classifier read-only and leaves the bits gathered before.
int TMapRsc::UpdateRscEditFlag(int permission) {
  editPermission_ |= permission;
  accessMode_ = permission ? kRscReadWrite : kRscReadOnly;
  return permission;
}

int TMapRsc::ApiOpenFlag(int flag) {
  if (IsActive()) apiOpen_ = flag;
  return 0;
}

// Exchanges one server alias for another. A classifier opened from a file has alias 0 and keeps
// it.
int TMapRsc::UpdateAliasHandle(int alias) {
  if (alias_ && alias) alias_ = alias;
  return alias_;
}

int TMapRsc::GetRscName(char16_t* buffer, int size) const {
  if (!IsActive() || !buffer || size < 2) return 0;
  CopyToWideBuffer(buffer, size_t(size), path_);
  return 1;
}

// ---- Building the index ------------------------------------------------------------

int TMapRsc::OpenRsc(const char16_t* path, uint32_t mode) {
  if (!path) return 0;
  // The old classifier goes first, and is saved if it was changed. The layer entries are cleared
  // by hand, since their code lists lay in the arena that closing frees.
  CloseRsc();
  std::fill(std::begin(seg_), std::end(seg_), RSCSEGADDR{});
  AccessMode(mode);
  // The base loader returns 0 on success and an error code otherwise, the reverse of the OpenRsc
  // methods.
  if (int code = rscOpenTRscBase(this, path)) {
    error_ = code;
    return 0;
  }
  return OpenRsc();
}

// Second half of opening: the image and head_ must be loaded already. Returns 1, or 0 with the
// reason in error_ when building fails.
int TMapRsc::OpenRsc() {
  error_ = 0;
  if (!image_) return 0;
  uint32_t count = head_.Obj.Count;
  // Kinds are numbered from 1, so entry 0 is unused, and 100 entries are spare: 500 kinds give 601
  // entries.
  index_ = NewZeroed<RSCOBJINDEX>(size_t(count) + 101);
  if (!index_) return error_ = kRscErrMemory, 0;
  indexCapacity_ = count + 101;
  indexSpare_ = 100;
  codes_.Changed();
  if (!BuildIndex()) return 0;
  // What opening mends in memory (empty signs, a missing TAB, old value
  // lists, service semantics, the frame kind) is made again at every open;
  // it is no change of the file, so a classifier only read is never
  // rewritten.
  ResetModify();
  return 1;
}

// Links the tables of the loaded image. The kinds come first, because signs, semantics, series and
// names are all hung on their entries; then the arena is opened for what has to be built or
// mended, and the layer order comes last, as it reads the packed layer records.
int TMapRsc::BuildIndex() {
  const uint32_t count = head_.Obj.Count;
  // Object records.
  {
    char* p = obj_;
    uint32_t rest = head_.Obj.Length;
    for (uint32_t n = 0; n < count && rest >= sizeof(TABOBJ); ++n) {
      const TABOBJ obj = RscRead<TABOBJ>(p);
      uint32_t len = obj.Length, code = obj.Incode;
      // The length must cover the fixed part and stay within the table, or the walk could leave
      // it.
      bool fits = len >= sizeof(TABOBJ) && len <= rest;
      if (fits && code >= 1 && code <= count) {
        // The entry is chosen by the record's internal code, not by its place in the file; of two
        // records with one code the later stands.
        RSCOBJINDEX& e = index_[code];
        e.Obj = p;
        e.Local = obj.Local;
        e.Segment = obj.Segment;
        e.ExtLoc = obj.ExtLoc;
        e.Press = obj.Press;
        e.Number = obj.Number;
        e.Code = obj.Code;
        // The table of class idents counts from 0, hence code - 1.
        e.ClassIdent = dsj_ ? KST_RSC_GET(dsj_ + sizeof(TABDSJKIND) * size_t(code - 1), TABDSJKIND, Ident) : 0;
        e.Flags = 0;
        // An external code of 0 marks a deleted kind, except for the internal codes 1 to 15, which
        // never get the mark.
        if (e.Code == 0 && code >= 16) e.Flags |= kIndexDeletedInFile;
        if (e.Number) e.Flags |= kIndexSeries;
      }
      if (fits) {
        p += len;
        rest -= len;
        continue;
      }
      // A broken length: go on at the record 112 bytes further when it is one.
      if (rest >= 112 + sizeof(TABOBJ)) {
        char* q = p + 112;
        // The record there is taken only when both its code and its length are in range; otherwise
        // the walk ends and the kinds found so far stay.
        uint32_t ql = KST_RSC_GET(q, TABOBJ, Length), qc = KST_RSC_GET(q, TABOBJ, Incode);
        if (qc >= 1 && qc <= count && ql >= sizeof(TABOBJ) && ql <= rest - 112) {
          p = q;
          rest -= 112;
          continue;
        }
      }
      break;
    }
  }
  // The kinds in order of (code, localization), so that each POS and LIM
  // record finds the kinds of its code at once.
  std::vector<std::pair<uint64_t, uint32_t>> kinds;
  try {
    // Reserving for all kinds up front means that the appends below need no further memory, so
    // this is the one place that has to catch the failure.
    kinds.reserve(pos_ || lim_ ? count : 0);
  } catch (const std::bad_alloc&) {
    return error_ = kRscErrMemory, 0;
  }
  // The key puts the localization in the low eight bits: code 1000 with localization 2 becomes
  // 256002.
  for (uint32_t i = 1; (pos_ || lim_) && i <= count; ++i)
    if (index_[i].Obj) kinds.emplace_back(uint64_t(index_[i].Code) << 8 | index_[i].Local, i);
  std::sort(kinds.begin(), kinds.end());
  auto kindsOf = [&](uint32_t code, uint8_t local) {
    uint64_t key = uint64_t(code) << 8 | local;
    // Kind numbers start at 1, so a pair with 0 sorts before all kinds of the key, and the search
    // lands on the first of them.
    auto from = std::lower_bound(kinds.begin(), kinds.end(), std::make_pair(key, 0u));
    auto to = from;
    while (to != kinds.end() && to->first == key) ++to;
    return std::make_pair(from, to);
  };
  // Possible semantics, by external code and localization.
  {
    RecordWalk walk(pos_, head_.Pos.Length);
    for (uint32_t n = 0; n < head_.Pos.Count; ++n) {
      char* r = walk.Peek(sizeof(TABPOS));
      if (!r) break;
      const TABPOS pos = RscRead<TABPOS>(r);
      uint32_t codes = uint32_t(pos.Must) + pos.Possible;
      // The codes of four bytes must fit into the record; 4ull keeps the product from wrapping. A
      // record that fails is passed over, and the walk goes on.
      if (sizeof(TABPOS) + 4ull * codes <= pos.Length) {
        auto [from, to] = kindsOf(pos.Code, pos.Local);
        // The last matching record stands here, unlike the series records below, where the first
        // does.
        for (auto at = from; at != to; ++at) index_[at->second].Pos = r;
      }
      walk.Skip(pos.Length);
    }
  }
  // Screen signs; a function number the painter does not know reads as no sign.
  {
    RecordWalk walk(par_, head_.Par.Length);
    for (uint32_t n = 0; n < head_.Par.Count; ++n) {
      char* r = walk.Peek(sizeof(TABPAR));
      if (!r) break;
      // Read before the length may be cut below, so that the walk still steps over the whole
      // original record.
      uint32_t len = KST_RSC_GET(r, TABPAR, Length);
      if (KST_RSC_GET(r, TABPAR, Number) >= 255) {
        KST_RSC_PUT(r, TABPAR, Length, uint32_t(sizeof(TABPAR)));
        KST_RSC_PUT(r, TABPAR, Number, uint16_t(0));
      }
      uint32_t code = KST_RSC_GET(r, TABPAR, Incode);
      if (code >= 1 && code <= count) {
        index_[code].Par = r;
        index_[code].Function = KST_RSC_GET(r, TABPAR, Number);
      }
      walk.Skip(len);
    }
  }
  // Print signs.
  {
    RecordWalk walk(prn_, head_.Prn.Length);
    for (uint32_t n = 0; prn_ && n < head_.Prn.Count; ++n) {
      char* r = walk.Peek(sizeof(TABPAR));
      if (!r) break;
      uint32_t code = KST_RSC_GET(r, TABPAR, Incode);
      if (code >= 1 && code <= count) index_[code].Prn = r;
      walk.Skip(KST_RSC_GET(r, TABPAR, Length));
    }
  }
  // Series records: the first whole record of a code and localization
  // serves its series members.
  {
    RecordWalk walk(lim_, head_.Lim.Length);
    for (uint32_t n = 0; n < head_.Lim.Count; ++n) {
      char* r = walk.Peek(sizeof(TABLIM));
      if (!r) break;
      const TABLIM lim = RscRead<TABLIM>(r);
      uint32_t len = lim.Length;
      uint64_t a = lim.Count1, b = lim.Count2;
      // Besides the limits of eight bytes each there is a table of one byte per cell. With counts
      // 3 and 2 that is 40 + 6 = 46 bytes after the head; with 3 and 0 it is 24 + 3 = 27.
      if (sizeof(TABLIM) + 8 * (a + b) + (b ? a * b : a) <= len) {
        auto [from, to] = kindsOf(lim.Code, lim.Local);
        for (auto at = from; at != to; ++at) {
          RSCOBJINDEX& e = index_[at->second];
          if ((e.Flags & kIndexSeries) && !e.Lim) e.Lim = r;
        }
      }
      walk.Skip(len);
    }
  }
  // A kind keeps its series flag only if a record was found, so after this the flag implies a
  // non-null Lim.
  for (uint32_t i = 1; i <= count; ++i)
    if (!index_[i].Lim) index_[i].Flags &= uint16_t(~kIndexSeries);
  // Full names of the kinds.
  FnmSections(fnm_, image_ + imageLength_).ForEach(1, [&](char* r) {
    uint32_t key = KST_RSC_GET(r, TABFNM, Key);
    if (key >= 1 && key <= count) index_[key].FullName = r;
  });
  // Must come before the first request for arena memory, which MakeTab may make on the next line.
  if (!OpenMemory(32768)) return error_ = kRscErrMemory, 0;
  if (!tab_ && !MakeTab()) return error_ = kRscErrMemory, 0;
  // The full-name table must hold 64 bytes for each counted record, 128 for 2 for example.
  // Anything else is replaced by an empty head in the arena.
  if (tab_->Fnm.Count == 0 || uint64_t(tab_->Fnm.Length) != 64ull * tab_->Fnm.Count || !fnm_) {
    char* head = GetMemoryBlock(64);
    if (!head) return error_ = kRscErrMemory, 0;
    std::memset(head, 0, 64);
    fnm_ = head;
    tab_->Fnm = RSCTABLE{1, 64, 1};
  }
  if (!BuildLayers()) return 0;
  if (!BuildOldValueLists()) return 0;
  AppendSystemSemantic();
  for (int i = 1; i <= 14; ++i) rscAppendPosSemantic(this, i, 32800, 0);
  if (!rscCheckFrameCode(this)) {
    // A helper that failed without naming a reason gets the general error, so a failed open does
    // not end with error_ at 0.
    if (!error_) error_ = kRscErrBad;
    return 0;
  }
  std::fill(std::begin(fontNumbers_), std::end(fontNumbers_), 0);
  if (!rscFillFontTable(this)) {
    if (!error_) error_ = kRscErrBad;
    return 0;
  }
  rscSetTextRefer(this, 0, 0);
  SetUserObjectRefer();
  OpenFormulaLibraries();
  if (!BuildGrsTable()) return 0;
  // SetP3DName and Find3DPlace refuse to work without this buffer, so it is made before Init3D.
  // Being zeroed, it consists of free places.
  names3D_ = NewZeroed<char>(4096);
  if (!names3D_) return error_ = kRscErrMemory, 0;
  names3DCapacity_ = 4096;
  Init3D();
  order_.Clear();
  // BuildLayers has packed the records to 60 bytes, so record k starts at 60 * k. Byte 52 is
  // compared with the layer number and byte 53 is its order; a layer that no record names gets
  // order 0.
  for (uint32_t p = 0; p < head_.Seg.Count; ++p) {
    int order = 0;
    for (uint32_t k = 0; k < head_.Seg.Count; ++k)
      if (uint8_t(segTable_[60 * k + 52]) == p) {
        order = uint8_t(segTable_[60 * k + 53]);
        break;
      }
    order_.Append(int(p), order);
  }
  return 1;
}

// A TAB for a classifier without one: CMYK colours from the first palette
// and an empty full-name head.
int TMapRsc::MakeTab() {
  // All three blocks are got before any address is set, so a failure leaves the classifier's
  // tables as they were.
  char* tab = GetMemoryBlock(sizeof(TABTAB));
  char* cmy = GetMemoryBlock(1024);
  char* fnm = GetMemoryBlock(64);
  if (!tab || !cmy || !fnm) return 0;
  std::memset(tab, 0, sizeof(TABTAB));
  std::memset(cmy, 0, 1024);
  std::memset(fnm, 0, 64);
  // The colour block has 1024 bytes, four for each of at most 256 colours.
  uint32_t colours = std::min<uint32_t>(head_.ColorCount, 256);
  if (pal_ && head_.Pal.Count) RscFillCmyk(cmy, pal_, colours);
  tab_ = reinterpret_cast<TABTAB*>(tab);
  tab_->Cmy = RSCTABLE{1, 1024, 1};
  tab_->Fnm = RSCTABLE{0, 64, 1};
  cmy_ = cmy;
  fnm_ = fnm;
  head_.Tab = RSCTABLE{1, 72, 1};
  return 1;
}

// Layer records: their codes go to the side table, the records are packed
// into 60-byte records in place.
int TMapRsc::BuildLayers() {
  // Relies on a write position that never passes the read position, as no accepted record is
  // shorter than 60 bytes. The first record that breaks the rules ends the loop.
  char* p = segTable_;
  uint32_t rest = head_.Seg.Length;
  uint32_t packed = 0;
  for (; packed < head_.Seg.Count && packed < 256 && rest >= 60; ++packed) {
    uint32_t len = KST_RSC_GET(p, TABSEG, Length);
    uint32_t k = KST_RSC_GET(p, TABSEG, Count);
    if (len < 60 || len > rest || sizeof(TABSEG) + 4ull * k > len || (k >= 2 && len > 60 + 4 * k)) break;
    if (k) {
      // The codes are copied out before the move, because packing overwrites them: after a record
      // of 68 bytes the next one moves from offset 68 to 60.
      auto* codes = reinterpret_cast<uint32_t*>(GetMemoryBlock(4 * k));
      if (!codes) return error_ = kRscErrMemory, 0;
      std::memcpy(codes, p + sizeof(TABSEG), 4 * size_t(k));
      seg_[packed].Codes = codes;
    }
    std::memmove(segTable_ + 60 * packed, p, 60);
    KST_RSC_PUT(segTable_ + 60 * packed, TABSEG, Length, 60u);
    p += len;
    rest -= len;
  }
  // Layers after a broken record are dropped, so later loops see only packed ones.
  head_.Seg.Count = packed;
  return 1;
}

// Value lists of files written before value-key records existed get
// extensible blocks in the arena whose keys are the value codes.
int TMapRsc::BuildOldValueLists() {
  // A value with its key record takes 116 bytes, so a table at least that long for its count
  // already has keys and is left alone.
  if (uint64_t(head_.Cls.Length) >= 116ull * head_.Cls.Count) return 1;
  for (uint32_t i = 0; i < head_.Sem.Count; ++i) {
    char* rec = sem_ + sizeof(TABSEM) * i;
    uint32_t n = KST_RSC_GET(rec, TABSEM, ClsCount);
    RSCSEMADDR& e = semTable_[i];
    if (!e.Cls || n == 0) continue;
    // This is a head of 16 bytes and 180 bytes for each of n + 20 values. For n = 10 it gives
    // 5416, of which 5416 - 16 - 1160 = 4240 are entered as free.
    uint64_t size = 180ull * n + 3616;
    if (size > UINT32_MAX / 2) return error_ = kRscErrMemory, 0;
    char* block = GetMemoryBlock(uint32_t(size));
    if (!block) return error_ = kRscErrMemory, 0;
    std::memset(block, 0, 16);
    Put16(block, 0x7FFF);
    Put16(block + 2, 20);
    Put16(block + 4, uint16_t(std::min<uint32_t>(n + 20, 0xFFFF)));
    Put32(block + 8, uint32_t(size));
    Put32(block + 12, uint32_t(size - 16 - 116ull * n));
    char* entries = block + 16;
    std::memcpy(entries, e.Cls, sizeof(TABCLS) * size_t(n));
    char* key = entries + sizeof(TABCLS) * size_t(n);
    for (uint32_t k = 0; k < n; ++k, key += sizeof(TABCLSKEY)) {
      TABCLSKEY record{};
      record.Length = sizeof(TABCLSKEY);
      record.Code = KST_RSC_GET(entries + sizeof(TABCLS) * k, TABCLS, Code);
      // The key is the code in decimal digits, so the value 7 gets the key "7".
      std::snprintf(record.Key, sizeof record.Key, "%d", int(record.Code));
      std::memcpy(key, &record, sizeof record);
    }
    // The side entry points past the 16-byte head, at the values themselves; the old list stays
    // unchanged in the image.
    e.Cls = entries;
  }
  return 1;
}

// Works in two passes over the same records: the first counts the entries, the second fills them.
// Both must stop at the same items, or the second would write past the table, so a change to one
// loop's conditions belongs in the other too.
int TMapRsc::BuildGrsTable() {
  uint64_t entries = 0;
  {
    RecordWalk walk(grs_, head_.Grs.Length);
    for (uint32_t n = 0; n < head_.Grs.Count; ++n) {
      char* r = walk.Peek(sizeof(TABGRS));
      if (!r) break;
      uint32_t len = KST_RSC_GET(r, TABGRS, Length), items = KST_RSC_GET(r, TABGRS, Count), found = 0;
      for (uint32_t at = sizeof(TABGRS); found < items && at + sizeof(IMAGEVALUE) <= len; ++found) {
        uint32_t il = KST_RSC_GET(r + at, IMAGEVALUE, Length);
        if (il < sizeof(IMAGEVALUE) || il > len - at) break;
        at += il;
      }
      // A record without a usable item still takes one entry: records with 3 and 0 items give 3 +
      // 1 = 4 entries and a capacity of 105.
      entries += found ? found : 1;
      walk.Skip(len);
    }
  }
  grsCapacity_ = uint32_t(entries) + 101;
  grsSpare_ = 100;
  grsTable_ = NewZeroed<RSCGRSITEM>(grsCapacity_);
  if (!grsTable_) return error_ = kRscErrMemory, 0;
  RSCGRSITEM* e = grsTable_;
  RecordWalk walk(grs_, head_.Grs.Length);
  for (uint32_t n = 0; n < head_.Grs.Count; ++n) {
    char* r = walk.Peek(sizeof(TABGRS));
    if (!r) break;
    const TABGRS grs = RscRead<TABGRS>(r);
    uint32_t len = grs.Length, items = grs.Count, found = 0;
    // The fields common to a record's entries. An item's entry then gets its own address and key;
    // a record without items is stored like this, with a null item.
    RSCGRSITEM head{grs.Semantic, uint16_t(grs.Group), 0, grs.Key, 0, nullptr};
    for (uint32_t at = sizeof(TABGRS); found < items && at + sizeof(IMAGEVALUE) <= len; ++found) {
      const IMAGEVALUE item = RscRead<IMAGEVALUE>(r + at);
      uint32_t il = item.Length;
      if (il < sizeof(IMAGEVALUE) || il > len - at) break;
      *e = head;
      e->Item = r + at;
      e->Key = item.Number;
      ++e;
      at += il;
    }
    if (!found) *e++ = head;
    walk.Skip(len);
  }
  return 1;
}

// ---- Closing, saving, reloading ---------------------------------------------------

void TMapRsc::CloseServerCache() {
  if (serverCache_ && RscServer().closeCache) RscServer().closeCache(serverCache_);
  serverCache_ = nullptr;
}

// The index marks an opened classifier; without one only the server cache is closed. Pending
// changes are written while the image, the arena and the side tables still exist, and after that
// everything is released.
void TMapRsc::CloseRsc() {
  if (!index_) {
    CloseServerCache();
    return;
  }
  error_ = 0;
  rscFreeFontTable(this);
  CloseFormulaLibraries();
  BreakUserObjectRefer();
  if (IsWrite() && modify_) {
    if (rscGethRsc(this, u"", 0)) ResetModify();
  }
  Free3D();
  flag3D_ = 0;
  // The index has to go as well, since it is what a later call tests to see that nothing is open.
  ReleaseSideTables();
  CloseMemory();
  CloseRscBase();
  order_.Clear();
  ResetModify();
  alias_ = 0;
  server_ = 0;
  editPermission_ = 0;
  apiOpen_ = 0;
  ForgetTables();
  CloseServerCache();
}

// A 0 means failure but also nothing to do: no write access, or no changes without force. After a
// failed write the change count stays, so a later call tries again.
int TMapRsc::Save(int force) {
  error_ = 0;
  if (!IsWrite() || (!force && !modify_)) return 0;
  int result = rscGethRsc(this, u"", 0);
  if (result) ResetModify();
  return result;
}

int TMapRsc::Revert() {
  if (!IsActive()) return 0;
  uint32_t mode = accessMode_;
  // Copied, because closing and reopening work on path_ itself.
  std::u16string path(path_);
  int api = apiOpen_, flag3D = flag3D_;
  // Must come before the closing below, which would otherwise write the very changes that are to
  // be dropped.
  ResetModify();
  int result;
  if (alias_) {
    int alias = alias_, permission = editPermission_;
    HANDLE server = server_;
    // Reads try the local cache first, so it is emptied to have the content come from the server
    // again.
    ClearCache();
    result = OpenAliasRsc(path.c_str(), alias, server, permission, "", 0);
  } else {
    CloseRsc();
    std::fill(std::begin(seg_), std::end(seg_), RSCSEGADDR{});
    accessMode_ = mode;
    if (int code = rscOpenTRscBase(this, path.c_str())) {
      error_ = code;
      return 0;
    }
    result = OpenRsc();
  }
  if (flag3D) flag3D_ = Init3D() ? flag3D : 0;
  if (IsActive()) apiOpen_ = api;
  return result;
}

// Takes over the content of another file while keeping this classifier's own name, path, alias and
// rights. Changes still pending are written to its own file by the closing, before the other file
// is read.
int TMapRsc::LoadRscFrom(const char16_t* path) {
  if (!path || (!fileName_[0] && !IsActive())) return 0;
  std::u16string name(fileName_), full(path_);
  std::string ansi(fileNameAnsi_);
  uint32_t mode = accessMode_;
  int api = apiOpen_, permission = editPermission_, alias = alias_, flag3D = flag3D_;
  HANDLE server = server_;
  CloseRsc();
  std::fill(std::begin(seg_), std::end(seg_), RSCSEGADDR{});
  accessMode_ = kRscReadWrite;
  int ok = 0;
  if (int code = rscOpenTRscBase(this, path))
    error_ = code;
  else
    ok = OpenRsc();
  auto restore = [&] {
    std::copy_n(name.c_str(), name.size() + 1, fileName_);
    std::copy_n(full.c_str(), full.size() + 1, path_);
    CopyToBuffer(fileNameAnsi_, sizeof fileNameAnsi_, ansi);
    server_ = server;
    alias_ = alias;
    editPermission_ = permission;
    accessMode_ = mode;
  };
  // The open has put the other file's identity into the members. It is replaced before anything
  // below uses path_ or the server fields.
  restore();
  if (!ok) {
    // The classifier goes back to its own file.
    int error = error_;
    // Closing clears the alias, the server and the permissions, so they are put back a second time
    // for the reopening.
    CloseRsc();
    restore();
    if (alias)
      OpenAliasRsc(full.c_str(), alias, server, permission, "", 0);
    else if (rscOpenTRscBase(this, full.c_str()) == 0)
      OpenRsc();
    if (IsActive()) apiOpen_ = api;
    // Reopening resets error_, so the reason of the failed load is restored for the caller.
    error_ = error;
    return 0;
  }
  apiOpen_ = api;
  if (flag3D) flag3D_ = Init3D() ? flag3D : 0;
  if (alias) {
    // The other file's content goes to the server as the classifier's file.
    file_ = kRscServerMarker;
    ClearCache();
    int64_t at = 0;
    WriteRscFile(&at, image_, imageLength_, 0);
    ResetModify();
  } else {
    CloseRscFile();
    // If its own file cannot be opened, the new content stays in memory as a read-only classifier.
    if (OpenRscFile(path_) == -1) accessMode_ = kRscReadOnly;
    // Marks the new content as changed, so with write access the next save or close writes it into
    // the classifier's own file.
    SetModify();
  }
  return 1;
}

int TMapRsc::SaveAs(const char16_t* path) {
  if (!path || !*path || !IsActive()) return 0;
  FileRewrite target;
  if (!target.Begin(path)) {
    error_ = kRscErrOpen;
    mapErrorMessageUn(kRscErrOpen, path);
    return 0;
  }
  int result = rscGethRsc(this, path, target.Handle());
  // Commit is reached only after the writer has succeeded, and a failed commit counts as a failed
  // save.
  if (result && !target.Commit()) {
    error_ = kRscErrWrite;
    mapErrorMessageUn(kRscErrWrite, path);
    result = 0;
  }
  if (result) ResetModify();
  return result;
}

int TMapRsc::OpenAliasRsc(const char16_t* name, int alias, HANDLE server, int editPermission, const char* cacheKey,
                          int cacheKeyLength) {
  // Refused before the closing, so a bad call leaves the current classifier open.
  if (!name || !alias) return 0;
  CloseRsc();
  // Set after the closing, which zeroes these fields, and before the loader runs.
  alias_ = alias;
  server_ = server;
  editPermission_ = editPermission;
  accessMode_ = editPermission ? kRscReadWrite : kRscReadOnly;
  // Reads come from the classifier's local cache first (and from it alone
  // while the server cannot be reached); what the server sends is kept.
  if (RscServer().openCache) serverCache_ = RscServer().openCache(this, name, cacheKey, cacheKeyLength);
  if (rscOpenTRscBase(this, name) != 0 || !OpenRsc()) {
    // Whatever went wrong inside, the caller of an alias open sees the one code for a failed open.
    error_ = kRscErrOpen;
    return 0;
  }
  return 1;
}

}  // namespace kst
