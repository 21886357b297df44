// The 3D sign library file: reading and checking, creating, the record
// tables and the record creators and replacers.
#include "classifier/kst_p3dfile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "classifier/kst_rsc_3dtree.h"
#include "classifier/kst_rsc_bytes.h"
#include "foundation/kst_catalogue.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"

namespace kst {

using rsc::Get32;
using rsc::Put32;

// A memory block: its head, then the bytes handed out.
struct TP3DFile::Block {
  // Leads to the block taken before this one. The chain starts at the newest block, and that is
  // the only one tried for free room.
  Block* Next;
  uint32_t Capacity;  // bytes, the head included
  uint32_t Used;      // bytes, the head included
};

namespace {

// The size of Block with 8-byte pointers: 8 + 4 + 4. It must follow any change to Block, because
// the code steps over the head by this constant and not by sizeof.
constexpr uint32_t kBlockHead = 16;
constexpr uint32_t kFirstBlock = 0x11000;  // 69,632 bytes
constexpr uint32_t kReadPiece = 0x40000;
constexpr int kTableStep = 20;
// A record or tree taken from a caller is at most this long.
constexpr uint64_t kMaxRecord = 0x40000000;

// Rounds value up to a multiple of step: Round(100, 8) is 107 / 8 * 8 = 104, and Round(104, 8)
// stays 104. The 64-bit type keeps a size near the 32-bit limit from wrapping.
uint64_t Round(uint64_t value, uint64_t step) { return (value + step - 1) / step * step; }

// The name of a record: at most 31 characters and a zero.
void PutName(char* record, const char* name) {
  // The whole field, +16 to +47, is cleared first, so a short name put over a longer one leaves no
  // old characters behind and the closing zero is already in place.
  std::memset(record + 16, 0, 32);
  if (!name) return;
  size_t n = 0;
  while (n < 31 && name[n]) ++n;
  std::memcpy(record + 16, name, n);
}

// A catalogue text in the ANSI code page, cut to 31 characters.
void CatalogueName(int number, char* out32) {
  char text[260] = {};
  _alltext2(number, text, sizeof text);
  std::memset(out32, 0, 32);
  std::memcpy(out32, text, std::min<size_t>(31, std::strlen(text)));
}

// The table of a record type: 1 images, 2 textures, 3 others.
int TableOfType(int type) { return type == 1 || type == 6 ? 1 : type == 2 ? 2 : 3; }

}  // namespace

TP3DFile::TP3DFile() { std::memset(Path, 0, sizeof Path); }

TP3DFile::~TP3DFile() { Close(); }

// Frees the image and the records made later alike, since both live in the chain. Descriptors hold
// raw addresses into these blocks, so the tables must go at the same time. Close does that; Open
// and Create call this on failure only after Close has dropped the tables.
void TP3DFile::CloseMemory() {
  while (MemoryChain) {
    // Read before the delete, because Next lies inside the block being freed.
    Block* next = MemoryChain->Next;
    ::operator delete(static_cast<void*>(MemoryChain));
    MemoryChain = next;
  }
  Head = nullptr;
  ImageSize = 0;
}

// Leaves null pointers and zero counts, so a second call, or the destructor after a call, finds
// nothing to free.
void TP3DFile::Close() {
  CloseMemory();
  delete[] ImageTable;
  delete[] TextureTable;
  delete[] OtherTable;
  ImageTable = TextureTable = OtherTable = nullptr;
  ImageCapacity = TextureCapacity = OtherCapacity = 0;
  ImageCount = TextureCount = OtherCount = 0;
}

// Puts a zeroed block at the front of the chain with size bytes marked as used. capacity includes
// the head and must be at least 16, or the subtraction in the first test would wrap. The 32-bit
// ceiling is there because Capacity and Used are stored as uint32_t.
char* TP3DFile::NewBlock(uint64_t size, uint64_t capacity) {
  if (capacity > UINT32_MAX || size > capacity - kBlockHead) return nullptr;
  void* memory = ::operator new(size_t(capacity), std::nothrow);
  if (!memory) return nullptr;
  std::memset(memory, 0, size_t(capacity));
  Block* block = static_cast<Block*>(memory);
  block->Next = MemoryChain;
  block->Capacity = uint32_t(capacity);
  block->Used = uint32_t(kBlockHead + size);
  MemoryChain = block;
  return static_cast<char*>(memory) + kBlockHead;
}

// A size of 100 needs 104 bytes. If the newest block lacks them, Round(120, 4096) gives 4096,
// which is raised by 65536 to a block of 69,632; the 69,512 bytes left serve later calls. A size
// of 0 still takes 8 bytes, so its address is not shared with the next caller.
char* TP3DFile::GetMemoryBlock(uint32_t size) {
  const uint64_t need = Round(size ? size : 8, 8);
  if (MemoryChain && MemoryChain->Capacity - MemoryChain->Used >= need) {
    char* at = reinterpret_cast<char*>(MemoryChain) + MemoryChain->Used;
    MemoryChain->Used += uint32_t(need);
    std::memset(at, 0, size_t(need));
    return at;
  }
  uint64_t capacity = Round(need + kBlockHead, 4096);
  if (capacity < 65536) capacity += 65536;
  return NewBlock(need, capacity);
}

// ---- Reading ---------------------------------------------------------------------

// Every record of the stated count lies in the file with a length its type
// allows, and the blocks it carries lie inside it.
bool TP3DFile::Accept(uint64_t size) const {
  const P3DHEAD* h = reinterpret_cast<const P3DHEAD*>(Head);
  // The size test must stay first: the other fields may be read only when 24 bytes are present.
  if (size < sizeof(P3DHEAD) || h->Ident != kP3DIdent || h->Length != size || h->Version != kP3DVersion)
    return false;
  uint64_t at = sizeof(P3DHEAD);
  for (uint32_t n = 0; n < h->Count; ++n) {
    // Makes sure the 48-byte record head can be read. The length test below then keeps the whole
    // record inside the image, and its lower bound of 48 makes each round move forward.
    if (at + kP3DRecHead > size) return false;
    const char* r = Head + at;
    const uint32_t length = Get32(r), type = Get32(r + 4);
    if (length < kP3DRecHead || length > size - at) return false;
    switch (type) {
      case 1:
      case 6:
        // The block at +56 carries its own length at +60 (trees and
        // models), and holds at least a tree's 16-byte head.
        if (length < kP3DImageHead + 16 || Get32(r + 60) > length - kP3DImageHead) return false;
        break;
      case 2:
        // The block at +48 begins with its own length, which counts those four bytes too. In a
        // record of 148 bytes it may state 4 to 100. Testing length first keeps the subtraction
        // from wrapping.
        if (length < kP3DRecHead + 4 || Get32(r + 48) < 4 || Get32(r + 48) > length - kP3DRecHead) return false;
        break;
      case 4:
        if (length < kP3DRecHead + 12 || Get32(r + 48) < 12 || Get32(r + 48) > length - kP3DRecHead) return false;
        break;
      case 5:
        if (length < kP3DMaterialLength) return false;
        break;
      case 7:
        if (length < kP3DImageHead) return false;
        break;
      case 3: break;
      default: return false;  // a record no table would keep
    }
    at += length;
  }
  return true;
}

// The current file is dropped first, so a failed call leaves no image, old or new. The tables are
// not built here: call CreateRecTable for each table that is needed before adding records to it.
int TP3DFile::Open(const char16_t* path, uint32_t mode) {
  Close();
  LastErrorFlag = 0;
  if (!path) return LastErrorFlag = kP3DErrOpen, 0;
  uint32_t access = mode < 0x40000000u ? kAccessReadWrite : mode;
  WriteFlag = (access & kAccessWrite) ? 1 : 0;
  FileHandle file(OpenFile(path, access, kShareReadWrite, kOpenExisting));
  if (!file && access != kAccessRead) {
    file.Reset(OpenFile(path, kAccessRead, kShareReadWrite, kOpenExisting));
    WriteFlag = 0;
  }
  if (!file) return LastErrorFlag = kP3DErrOpen, 0;
  size_t n = 0;
  while (n < 1023 && path[n]) ++n;
  std::memset(Path, 0, sizeof Path);
  std::memcpy(Path, path, n * 2);

  const int64_t size = FileSize(file.Get());
  if (size <= 0) return LastErrorFlag = size == 0 ? kP3DErrMemory : kP3DErrRead, 0;
  // The block takes size + 16 bytes, and that sum has to fit the 32-bit Capacity.
  if (uint64_t(size) > UINT32_MAX - 2 * kBlockHead) return LastErrorFlag = kP3DErrBad, 0;
  // This block is exactly full, so the next GetMemoryBlock starts another one. Records made later
  // thus keep their 8-byte alignment even when the file's size is not a multiple of 8.
  char* image = NewBlock(uint64_t(size), uint64_t(size) + kBlockHead);
  if (!image) return LastErrorFlag = kP3DErrMemory, 0;
  Head = image;
  ImageSize = uint64_t(size);
  for (uint64_t done = 0; done < uint64_t(size);) {
    // A file of 600,000 bytes is read as 262,144, 262,144 and 75,712. A piece that comes back
    // short counts as a failed read.
    size_t piece = size_t(std::min<uint64_t>(kReadPiece, uint64_t(size) - done)), got = 0;
    if (!ReadFile(file.Get(), image + done, piece, &got) || got != piece) {
      CloseMemory();
      return LastErrorFlag = kP3DErrRead, 0;
    }
    done += piece;
  }
  // CreateRecTable and the replacers use the lengths stored in the records, so an image that is
  // refused here must not stay reachable through Head.
  if (!Accept(uint64_t(size))) {
    CloseMemory();
    return LastErrorFlag = kP3DErrBad, 0;
  }
  return 1;
}

// ---- Creating ----------------------------------------------------------------------

int TP3DFile::Create(const char16_t* path, const P3DHEAD* head) {
  LastErrorFlag = 0;
  if (!path || !head || head->Ident != kP3DIdent || head->Length != sizeof(P3DHEAD) ||
      head->Version != kP3DVersion)
    return LastErrorFlag = kP3DErrHead, 0;
  // Done only after the arguments have passed, so a refused head leaves the file now held in
  // memory as it was.
  Close();
  // Unlike the exact block in Open, this one has spare room: 40 of 69,632 bytes are used, and the
  // first new records follow the head in the same block.
  char* image = NewBlock(sizeof(P3DHEAD), kFirstBlock);
  if (!image) return LastErrorFlag = kP3DErrMemory, 0;
  std::memcpy(image, head, sizeof(P3DHEAD));
  Head = image;
  ImageSize = sizeof(P3DHEAD);
  size_t n = 0;
  while (n < 1023 && path[n]) ++n;
  std::memset(Path, 0, sizeof Path);
  std::memcpy(Path, path, n * 2);
  FileHandle file(OpenFile(path, kAccessReadWrite, kShareReadWrite, kCreateAlways));
  size_t done = 0;
  if (!file || !WriteFile(file.Get(), image, sizeof(P3DHEAD), &done) || done != sizeof(P3DHEAD)) {
    CloseMemory();
    return LastErrorFlag = kP3DErrCreate, 0;
  }
  EditFlag = 1;
  WriteFlag = 1;
  return 1;
}

// ---- Tables ---------------------------------------------------------------------------

bool TP3DFile::Table(int table, RSCRECORD**& array, int*& capacity, int*& count) {
  switch (table) {
    case 1: array = &ImageTable, capacity = &ImageCapacity, count = &ImageCount; return true;
    case 2: array = &TextureTable, capacity = &TextureCapacity, count = &TextureCount; return true;
    case 3: array = &OtherTable, capacity = &OtherCapacity, count = &OtherCount; return true;
    default: return false;
  }
}

char* TP3DFile::GetHead() const { return Head; }
const char16_t* TP3DFile::GetPath() const { return Path; }
int TP3DFile::GetWriteFlag() const { return WriteFlag; }
int TP3DFile::GetEditFlag() const { return EditFlag; }
// EditFlag is a counter: each call, and each record made or changed, adds one. Test it for
// non-zero, not for 1.
int TP3DFile::SetEditFlag() { return ++EditFlag; }
void TP3DFile::ClearEditFlag() { EditFlag = 0; }
int TP3DFile::GetLastErrorFlag() const { return LastErrorFlag; }
void TP3DFile::ClearLastErrorFlag() { LastErrorFlag = 0; }
int TP3DFile::SetLastErrorFlag(int code) { return LastErrorFlag = code; }
int TP3DFile::GetObjParamRealCount() const { return ImageCount; }
int TP3DFile::GetTextureRealCount() const { return TextureCount; }
int TP3DFile::GetOtherRecordRealCount() const { return OtherCount; }

int TP3DFile::GetTableCapacity(int table) const {
  return table == 1 ? ImageCapacity : table == 2 ? TextureCapacity : table == 3 ? OtherCapacity : 0;
}

int TP3DFile::CreateRecTable(int expected, int table) {
  RSCRECORD** array;
  int *capacity, *count;
  if (!Table(table, array, capacity, count)) return 0;
  // A table that exists is kept as it is; the image is not read again and expected has no effect.
  if (*array) return *capacity;
  const P3DHEAD* h = reinterpret_cast<const P3DHEAD*>(Head);
  // The records are counted from the image, which Open checked; the
  // expected count only sizes the table.
  const uint32_t records = Head ? h->Count : 0;
  int fit = 0;
  uint64_t at = sizeof(P3DHEAD);
  // Create accepts a head with any Count although no records follow it. The bound by ImageSize
  // ends the walk at once in that case, as 24 + 48 exceeds 24.
  for (uint32_t n = 0; n < records && at + kP3DRecHead <= ImageSize; ++n) {
    const uint32_t length = Get32(Head + at);
    if (length < kP3DRecHead) break;
    if (TableOfType(int(Get32(Head + at + 4))) == table) ++fit;
    at += length;
  }
  // With expected 5 and 12 matching records the room is 12 + 20 = 32. A negative expected counts
  // as 0 and a huge one is cut to 16,777,216, but the records found fit in either case.
  const int room = std::max(expected < 0 ? 0 : std::min(expected, 1 << 24), fit) + kTableStep;
  RSCRECORD* made = new (std::nothrow) RSCRECORD[size_t(room)]();
  if (!made) return 0;
  int filled = 0;
  at = sizeof(P3DHEAD);
  for (uint32_t n = 0; n < records && at + kP3DRecHead <= ImageSize; ++n) {
    char* r = Head + at;
    const uint32_t length = Get32(r);
    if (length < kP3DRecHead) break;
    const int type = int(Get32(r + 4));
    if (type >= 1 && type <= 7 && TableOfType(type) == table)
      made[filled++] = RSCRECORD{r, 0, kRecordRead, type, Get32(r + 8)};
    at += length;
  }
  *array = made;
  *capacity = room;
  *count = filled;
  return room;
}

// Also starts a table that does not exist yet, with room for 20. After Open, call CreateRecTable
// first: once an array exists that function returns early, and the image's own records would stay
// out of the table.
int TP3DFile::GetNewRecord(int table) {
  RSCRECORD** array;
  int *capacity, *count;
  if (!Table(table, array, capacity, count)) return 0;
  if (*array && *count < *capacity) {
    (*array)[*count] = RSCRECORD{};
    return ++*count;
  }
  const int room = *capacity + kTableStep;
  RSCRECORD* grown = new (std::nothrow) RSCRECORD[size_t(room)]();
  if (!grown) return 0;
  // Descriptors are copied by value, so their Record pointers stay good; only addresses of the
  // descriptors themselves change.
  if (*array) std::copy(*array, *array + *count, grown);
  delete[] *array;
  *array = grown;
  *capacity = room;
  return ++*count;
}

RSCRECORD* TP3DFile::GetRecord(int number, int type) {
  // This picks a table, not a record type. Type 6 leads to table 3 here, although TableOfType
  // files such records under images, so ask for any image with 1.
  const int table = type == 2 ? 2 : type == 1 ? 1 : 3;
  RSCRECORD** array;
  int *capacity, *count;
  Table(table, array, capacity, count);
  if (!*array || number < 1 || number > *count) return nullptr;
  return &(*array)[number - 1];
}

int TP3DFile::NumberByKey(const RSCRECORD* array, int count, uint32_t key) const {
  // A linear search in table order, so with duplicate keys the lowest number wins. The 0 for no
  // match is outside the range of GetRecord, which then returns null; the replacers rely on that.
  for (int i = 0; array && i < count; ++i)
    if (array[i].Key == key) return i + 1;
  return 0;
}
int TP3DFile::GetParamNumberbyKey(uint32_t key) const { return NumberByKey(ImageTable, ImageCount, key); }
int TP3DFile::GetTextureNumberbyKey(uint32_t key) const { return NumberByKey(TextureTable, TextureCount, key); }
int TP3DFile::GetOtherNumberbyKey(uint32_t key) const { return NumberByKey(OtherTable, OtherCount, key); }
int TP3DFile::GetObjParamRefer(uint32_t key) const { return GetParamNumberbyKey(key); }

char* TP3DFile::GetParam(int number) {
  RSCRECORD* d = GetRecord(number, 1);
  return d ? d->Record : nullptr;
}

// ---- Records ------------------------------------------------------------------------------

void TP3DFile::FillHead(char* record, uint32_t length, const RSCRECORD& desc, const char* name, bool keyName) {
  // Writes the 48 bytes that CreateRecTable reads back, with type at +4 and key at +8. The
  // descriptor must therefore carry its Type and Key before this call.
  Put32(record, length);
  Put32(record + 4, uint32_t(desc.Type));
  Put32(record + 8, desc.Key);
  Put32(record + 12, 0);
  if (name) {
    PutName(record, name);
  } else if (keyName) {
    char text[32];
    std::snprintf(text, sizeof text, "%ul", unsigned(desc.Key));
    PutName(record, text);
  } else {
    PutName(record, nullptr);
  }
}

// Only desc gets the record's address here; the table's descriptor is still zeroed. The creators
// copy *desc into it afterwards, once Record is set.
char* TP3DFile::NewRecord(int table, RSCRECORD* desc, uint32_t length, int* number) {
  *number = GetNewRecord(table);
  if (!*number) return LastErrorFlag = kP3DErrMemory, nullptr;
  char* record = GetMemoryBlock(length);
  if (!record) return LastErrorFlag = kP3DErrMemory, nullptr;
  desc->Record = record;
  return record;
}

int TP3DFile::Create3DImage(RSCRECORD* desc, int value, int length, const char* parameters, const char* name) {
  if (!desc || !parameters || length < 16 || uint64_t(length) > kMaxRecord) return 0;
  const int32_t ident = int32_t(Get32(parameters));
  // The second field of the parameters is their own length. It lands at +60 of the record, where
  // Accept tests it when the file is read again.
  if ((ident != kTreeIdent && ident != kTreeIdentOther) || Get32(parameters + 4) > uint32_t(length)) return 0;
  LastErrorFlag = 0;
  int number;
  const uint32_t size = uint32_t(length) + kP3DImageHead;
  char* record = NewRecord(1, desc, size, &number);
  if (!record) return 0;
  FillHead(record, size, *desc, name, true);
  *GetRecord(number, 1) = *desc;
  // Counts the bytes from +48 to the end of the record: the length field, the value and the
  // parameters. For 100 bytes of parameters it is 108 in a record of 156.
  Put32(record + 48, uint32_t(length) + 8);
  Put32(record + 52, uint32_t(value));
  std::memcpy(record + kP3DImageHead, parameters, size_t(length));
  ++EditFlag;
  return number;
}

int TP3DFile::Set3DImageParam(uint32_t key, int value, int length, const char* parameters) {
  if (!parameters || length < 8 || uint64_t(length) > kMaxRecord || Get32(parameters + 4) > uint32_t(length))
    return 0;
  const int number = GetParamNumberbyKey(key);
  RSCRECORD* d = GetRecord(number, 1);
  if (!d) return 0;
  LastErrorFlag = 0;
  const uint32_t size = uint32_t(length) + kP3DImageHead;
  char* record = d->Record;
  // The stored length serves as the room available, and it shrinks with a shorter block.
  // Parameters of 200, then 100, then 150 bytes reuse the place once and move the record the
  // second time.
  if (!record || Get32(record) < size) {
    char* moved = GetMemoryBlock(size);
    if (!moved) return LastErrorFlag = kP3DErrMemory, 0;
    // The 56 bytes carried over keep the type, key and name. The old bytes stay in their block
    // until CloseMemory, but the descriptor no longer leads to them.
    if (record) std::memcpy(moved, record, kP3DImageHead);
    else FillHead(moved, size, *d, nullptr, true);
    d = GetRecord(number, 1);
    d->Record = record = moved;
  } else {
    std::memset(record + kP3DImageHead, 0, size_t(length));
  }
  d->State = kRecordChanged;
  Put32(record, size);
  Put32(record + 48, uint32_t(length) + 8);
  Put32(record + 52, uint32_t(value));
  std::memcpy(record + kP3DImageHead, parameters, size_t(length));
  ++EditFlag;
  return number;
}

int TP3DFile::Create3DDefaultImage(RSCRECORD* desc) {
  if (!desc) return 0;
  TEditTree tree;
  if (!tree.Create() || !tree.AppendFunctionWithInit(6)) return LastErrorFlag = kP3DErrMemory, 0;
  const int length = tree.Length();
  if (length < 16) return 0;
  LastErrorFlag = 0;
  int number;
  const uint32_t size = uint32_t(length) + kP3DImageHead;
  char* record = NewRecord(1, desc, size, &number);
  if (!record) return 0;
  char name[32];
  CatalogueName(203, name);
  FillHead(record, size, *desc, name, false);
  *GetRecord(number, 1) = *desc;
  Put32(record + 48, uint32_t(length) + 8);
  Put32(record + 52, 0);
  // The record gets its own copy, so the local tree may be destroyed on return.
  std::memcpy(record + kP3DImageHead, tree.Address(), size_t(length));
  ++EditFlag;
  return 2;
}

int TP3DFile::CreateRecordTree(RSCRECORD* desc, int type, int length, const char* data) {
  if (!desc || type != 7 || length < 0 || uint64_t(length) > kMaxRecord || (length && !data)) return 0;
  LastErrorFlag = 0;
  // With no data the record is 56 bytes long, the least that Accept takes for type 7.
  const uint32_t size = uint32_t(length) + kP3DImageHead;
  desc->Type = 7;
  // One tree per library: a stored tree is replaced under its own
  // descriptor, and no other record is touched.
  int number = 0;
  for (int i = 1; i <= OtherCount; ++i)
    if (OtherTable[i - 1].Type == 7 && OtherTable[i - 1].State != kRecordDeleted) {
      number = i;
      break;
    }
  char* record;
  if (number) {
    // New room is taken even if the old record is large enough. The descriptor keeps its number,
    // but its key and the rest are overwritten from *desc below.
    record = GetMemoryBlock(size);
    if (!record) return LastErrorFlag = kP3DErrMemory, 0;
    desc->Record = record;
  } else {
    record = NewRecord(3, desc, size, &number);
    if (!record) return 0;
  }
  char name[32];
  CatalogueName(129, name);
  FillHead(record, size, *desc, name, false);
  if (length) std::memcpy(record + kP3DRecHead, data, size_t(length));
  *GetRecord(number, 3) = *desc;
  ++EditFlag;
  return number;
}

int TP3DFile::Create3DTexture(RSCRECORD* desc, const ::RECTEXTURE* texture, const char* name) {
  if (!desc || !texture || !name || texture->Length < 4 || uint64_t(texture->Length) > kMaxRecord) return 0;
  LastErrorFlag = 0;
  int number;
  const uint32_t size = uint32_t(texture->Length) + kP3DRecHead;
  char* record = NewRecord(2, desc, size, &number);
  if (!record) return 0;
  FillHead(record, size, *desc, name, false);
  // Length covers the structure and the data after it, so the caller must supply that many bytes
  // in one piece, starting at texture.
  std::memcpy(record + kP3DRecHead, texture, size_t(texture->Length));
  *GetRecord(number, 2) = *desc;
  ++EditFlag;
  return number;
}

int TP3DFile::Replace3DTexture(RSCRECORD* desc, const ::RECTEXTURE* texture, const char* name) {
  if (!desc || !texture || !name || texture->Length < 4 || uint64_t(texture->Length) > kMaxRecord) return 0;
  const int number = GetTextureNumberbyKey(desc->Key);
  RSCRECORD* d = GetRecord(number, 2);
  // An unknown key becomes a new record, and desc then receives its address. When the key is
  // found, desc supplies only the key and is not written to.
  if (!d || !d->Record) return Create3DTexture(desc, texture, name);
  LastErrorFlag = 0;
  const uint32_t size = uint32_t(texture->Length) + kP3DRecHead;
  char* record = d->Record;
  // Compares the texture blocks, both of which count their own length field. Going from 100 to 60
  // clears all 100 old bytes before the copy, so none remain behind the new data, and the record
  // length becomes 108.
  if (Get32(record + kP3DRecHead) >= uint32_t(texture->Length)) {
    std::memset(record + kP3DRecHead, 0, Get32(record + kP3DRecHead));
  } else {
    char* moved = GetMemoryBlock(size);
    if (!moved) return LastErrorFlag = kP3DErrMemory, 0;
    std::memcpy(moved, record, kP3DRecHead);
    d->Record = record = moved;
  }
  d->State = kRecordChanged;
  Put32(record, size);
  PutName(record, name);
  std::memcpy(record + kP3DRecHead, texture, size_t(texture->Length));
  ++EditFlag;
  return number;
}

int TP3DFile::Create3DMaterial(RSCRECORD* desc, const ::ACT3DMATERIALMODE* material, const char* name) {
  if (!desc || !material || !name || !OtherTable || OtherCount == 0) return 0;
  // Names are compared as they would be stored, so two that differ only after the 31st character
  // count as the same, and the second is refused with 0. A deleted material no longer holds its
  // name.
  const size_t n = std::min<size_t>(31, std::strlen(name));
  for (int i = 0; i < OtherCount; ++i) {
    const RSCRECORD& o = OtherTable[i];
    if (o.Type != 5 || o.State == kRecordDeleted || !o.Record) continue;
    const char* stored = o.Record + 16;
    if (strnlen(stored, 32) == n && EqualNoCase(std::string_view(stored, n), std::string_view(name, n))) return 0;
  }
  LastErrorFlag = 0;
  int number;
  char* record = NewRecord(3, desc, kP3DMaterialLength, &number);
  if (!record) return 0;
  FillHead(record, kP3DMaterialLength, *desc, name, false);
  *GetRecord(number, 3) = *desc;
  // 48 bytes of head and 72 of material make up the 120 of kP3DMaterialLength, the least that
  // Accept takes for type 5.
  std::memcpy(record + kP3DRecHead, material, sizeof(::ACT3DMATERIALMODE));
  ++EditFlag;
  return number;
}

}  // namespace kst
