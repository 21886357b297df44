// The classifier's 3D sign libraries: opening the files of the L3D table in
// the shared table, adding, creating and deleting libraries, lookups by
// code, binding the object kinds' 3D references and the images' texture
// numbers, and new record keys.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "classifier/kst_maprsc.h"
#include "classifier/kst_p3dtable.h"
#include "classifier/kst_rsc_3dlib.h"
#include "classifier/kst_rsc_3dtree.h"
#include "classifier/kst_texture_bmp.h"
#include "classifier/kst_rsc_bytes.h"
#include "foundation/kst_folders.h"
#include "kstmap/messages.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"

namespace kst {

using rsc::Get32;
using rsc::Put32;

namespace {

// Keeps the table of a classifier's 3D sign libraries, a run of records at l3d_ counted and
// measured by tab_->L3d, and ties each record to an open file in the shared P3DTable(). Init3D
// opens the listed files, binds the object kinds' references to image numbers and the images'
// descriptions to texture numbers, and then sets flag3D_, which adding or creating a library
// requires. Appending moves the table to a new block and deleting shifts its tail, so a record's
// address does not outlast either. The library code is the handle to keep, and methods look the
// record up again by it.
constexpr uint32_t kTabl3DLength = sizeof(TABL3D);

// The name and extension of a path (either separator).
std::string_view LeafName(std::string_view path) {
  // The colon counts as a separator too, so a drive-relative path such as "C:a.p3d" gives "a.p3d".
  // A path that ends in a separator gives an empty name.
  size_t slash = path.find_last_of("/\\:");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::u16string WithSeparator(std::u16string folder) {
  if (!folder.empty() && folder.back() != u'/' && folder.back() != u'\\') folder += u'/';
  return folder;
}

// Tests a path by opening it for reading and closing it at once, so a file that exists but cannot
// be read counts as absent in Initp3DFile's search.
bool Readable(const std::u16string& path) {
  HANDLE file = OpenFile(path, kAccessRead, kShareReadWrite, kOpenExisting);
  if (!file) return false;
  CloseFile(file);
  return true;
}

// The library file name of a path: name and extension, cut to 255
// characters and trimmed of blanks and control characters; empty for a
// name that would reach outside its folder.
std::string LibraryFileName(const char16_t* path) {
  std::string name(LeafName(Utf16ToAnsi(path ? path : u"")));
  // 255 characters leave room for the closing zero in the 256 bytes of TABL3D::FileName. The cut
  // comes before the trim, so blanks that end up last after it are removed as well.
  if (name.size() > 255) name.resize(255);
  size_t a = 0, b = name.size();
  while (a < b && uint8_t(name[a]) <= ' ') ++a;
  while (b > a && uint8_t(name[b - 1]) <= ' ') --b;
  name = name.substr(a, b - a);
  if (name == "." || name == "..") name.clear();
  return name;
}

TABL3D* AsTabl3D(char* record) { return reinterpret_cast<TABL3D*>(record); }

}  // namespace

// ---- The L3D table ------------------------------------------------------------------

int TMapRsc::Get3DLibraryCount() { return IsActive() && tab_ && l3d_ ? int(tab_->L3d.Count & 0xFFFF) : 0; }

// Turns a place in the table, from 1, into a code. Records carry their own length, so the walk
// starts at the first one each time. A length below 304, or one that runs past the table's end,
// stops it with 0, which no listed library should have as its code.
int TMapRsc::Get3DLibraryCode(int number) {
  const int count = Get3DLibraryCount();
  if (number < 1 || number > count) return 0;
  uint64_t at = 0;
  for (int i = 1; i <= count; ++i) {
    if (at + kTabl3DLength > tab_->L3d.Length) return 0;
    TABL3D* t = AsTabl3D(l3d_ + at);
    if (t->Length < kTabl3DLength || t->Length > tab_->L3d.Length - at) return 0;
    if (i == number) return t->Code;
    at += t->Length;
  }
  return 0;
}

// Walks like Get3DLibraryCode but compares codes, and the first match wins. The result points into
// the table itself, so writes through it change the table, and the pointer must be fetched again
// after a library is added or deleted.
char* TMapRsc::Get3DLibrary(int code) {
  const int count = Get3DLibraryCount();
  if (code <= 0) return nullptr;
  uint64_t at = 0;
  for (int i = 1; i <= count; ++i) {
    if (at + kTabl3DLength > tab_->L3d.Length) return nullptr;
    TABL3D* t = AsTabl3D(l3d_ + at);
    if (t->Length < kTabl3DLength || t->Length > tab_->L3d.Length - at) return nullptr;
    if (t->Code == code) return l3d_ + at;
    at += t->Length;
  }
  return nullptr;
}

// The reverse of Get3DLibraryCode: with codes 1, 4 and 6 listed, code 4 gives 2.
// AdjustRecordWithTexture expects this place and not the code.
int TMapRsc::Get3DLibraryOrder(int code) {
  for (int i = 1, count = Get3DLibraryCount(); i <= count; ++i)
    if (code > 0 && Get3DLibraryCode(i) == code) return i;
  return 0;
}

int TMapRsc::Get3DLibraryCodeByName(const char* name) {
  if (!name) return 0;
  std::string leaf(LeafName(std::string_view(name)));
  // Folders are dropped and a missing extension is filled in before the comparison without case,
  // so "maps/City" finds a library stored as "city.p3d", while "city.old" is compared as it is.
  if (leaf.find('.') == std::string::npos) leaf += ".p3d";
  for (int i = 1, count = Get3DLibraryCount(); i <= count; ++i) {
    const TABL3D* t = AsTabl3D(Get3DLibrary(Get3DLibraryCode(i)));
    if (t && EqualNoCase(std::string_view(t->FileName, strnlen(t->FileName, 256)), leaf)) return t->Code;
  }
  return 0;
}

const char* TMapRsc::Get3DLibraryName(int code) {
  static const char kEmpty[1] = "";
  const TABL3D* t = AsTabl3D(Get3DLibrary(code));
  if (!t) return kEmpty;
  // The terminator is written into the table's own record, so a name that fills all 32 bytes loses
  // its last character there and the returned pointer can be read as a C string.
  const_cast<TABL3D*>(t)->Name[31] = 0;
  return t->Name;
}

const char* TMapRsc::Get3DLibraryFileName(int code) {
  static const char kEmpty[1] = "";
  TABL3D* t = AsTabl3D(Get3DLibrary(code));
  if (!t) return kEmpty;
  t->FileName[255] = 0;
  return t->FileName;
}

int TMapRsc::Get3DLibraryFileNumber(int code) {
  const TABL3D* t = AsTabl3D(Get3DLibrary(code));
  // The stored number is believed only while the shared table still has a file under it. A stale
  // number therefore reads as 0, the same as a library that was not opened.
  return t && P3DTable().Item(t->FileNumber) ? t->FileNumber : 0;
}

char* TMapRsc::GetLibrary(int code) { return P3DTable().GetHead(Get3DLibraryFileNumber(code)); }

// ---- Opening ------------------------------------------------------------------------------

int TMapRsc::Init3D() {
  if (!IsActive() || !tab_) return 0;
  const int count = Get3DLibraryCount();
  int opened = 0;
  for (int i = 1; i <= count; ++i) {
    char* record = Get3DLibrary(Get3DLibraryCode(i));
    if (record && Initp3DFile(record))
      ++opened;
    else
      AdjustRecordWithParam();
  }
  // A classifier that lists no library is ready for its first one.
  if (!opened && count) {
    AdjustRecordWithParam();
    return 0;
  }
  AdjustRecordWithParam();
  // The argument is the place in the table. This pass needs the file numbers set by Initp3DFile,
  // so it follows the opening loop; a library that failed to open has no file number and is passed
  // over.
  for (int i = 1; i <= count; ++i) AdjustRecordWithTexture(i);
  flag3D_ = 1;
  return 1;
}

// Libraries stay open in the shared table when a classifier closes (their
// unsaved edits with them), for the next classifier that names them.
void TMapRsc::Free3D() {}

int TMapRsc::Initp3DFile(char* tabl3d) {
  if (!IsActive() || !tab_ || !tabl3d) return 0;
  error_ = 0;
  TABL3D* t = AsTabl3D(tabl3d);
  // A record that already has a file number is left alone. The 2 is nonzero, so Init3D counts the
  // library as opened, yet it can be told from the 1 of a fresh opening.
  if (t->FileNumber) return 2;
  const std::u16string name = AnsiToUtf16(std::string(LeafName(std::string_view(t->FileName, strnlen(t->FileName, 256)))));
  if (name.empty() || name == u"." || name == u"..") return 0;
  std::u16string folder;
  if (!alias_) {
    std::u16string_view own(path_);
    size_t slash = own.find_last_of(u"/\\");
    if (slash != std::u16string_view::npos) folder = std::u16string(own.substr(0, slash + 1));
  }
  std::u16string a = (folder + name).substr(0, 259);
  std::u16string b = (WithSeparator(ShellFolderUn()) + name).substr(0, 1023);
  const std::u16string common = CommonRscFolderUn();
  std::u16string c = common.empty() ? std::u16string() : (WithSeparator(common) + name).substr(0, 1023);
  // The search goes beside the classifier, then to the shell folder, then to the common folder.
  // The common path is taken without a test, so a file found nowhere is still tried there, or at
  // the first path when no common folder is set.
  const std::u16string& path = Readable(a) ? a : Readable(b) ? b : !c.empty() ? c : a;
  const int number = P3DTable().Open(path.c_str(), IsWrite() ? kRscReadWrite : kRscReadOnly);
  if (!number) return 0;
  if (!Find3DPlace(t->Code)) SetP3DName(t->Code, path.c_str());
  SetP3DNumber(t->Code, number);
  t->FileNumber = number;
  TP3DTable& table = P3DTable();
  if (!table.CreateRecTable(number, 0, 1) || !table.CreateRecTable(number, 0, 2) ||
      !table.CreateRecTable(number, 0, 3)) {
    error_ = kRscErrMemory;
    return 0;
  }
  // Create3DDefaultImage begins with Ready3D(), and Init3D raises flag3D_ only after its opening
  // loop. The flag is lent for this one call and then put back, so a failed Init3D does not leave
  // it raised.
  const int ready = flag3D_;
  flag3D_ = 1;
  Create3DDefaultImage(t->Code);
  flag3D_ = ready;
  return 1;
}

int TMapRsc::AdjustRecordWithParam() {
  if (!IsActive() || !index_) return 0;
  const int kinds = GetObjCount();
  int result = 1;
  // A reference to a library that is not listed is not bound: its kind has
  // no 3D sign at that level. The references after it are bound all the
  // same, so one stray reference does not take the others' signs away.
  auto bind = [&](OBJ3DREFER* ref) {
    const TABL3D* t = AsTabl3D(Get3DLibrary(ref->Code));
    if (!t) return result = 0, false;
    // A library that is listed but not open still binds, with file number 0. The slot survives
    // that way, and a later pass can fill in the real numbers once the file is open.
    ref->FileNumber = t->FileNumber;
    ref->ImageNumber = P3DTable().GetParamNumberbyKey(t->FileNumber, ref->Key);
    return true;
  };
  // The first call fills the View3D slots from the stored table, and later calls renew the numbers
  // through the slots. Reading the table again would bring back references that were since deleted
  // and miss those made by Set3DImageToObject, which live outside it.
  if (!refsBound_) {
    // The smaller of the stated count and the number of whole 32-byte records that fit is used: a
    // count of 10 with a length of 256 gives 8.
    const uint32_t count = tab_ && p3d_ ? std::min(tab_->P3d.Count, tab_->P3d.Length / 32) : 0;
    for (uint32_t i = 0; i < count; ++i) {
      OBJ3DREFER* ref = reinterpret_cast<OBJ3DREFER*>(p3d_ + 32 * size_t(i));
      if (ref->Object < 1 || ref->Object > kinds || ref->Level < 0 || ref->Level > 2) continue;
      if (bind(ref)) index_[ref->Object].View3D[ref->Level] = reinterpret_cast<char*>(ref);
    }
    refsBound_ = true;
    return result;
  }
  for (int k = 1; k <= kinds; ++k)
    for (char*& slot : index_[k].View3D)
      if (slot && !bind(reinterpret_cast<OBJ3DREFER*>(slot))) slot = nullptr;
  return result;
}

int TMapRsc::AdjustRecordWithTexture(int number) {
  TP3DTable& table = P3DTable();
  const int file = Get3DLibraryFileNumber(Get3DLibraryCode(number));
  if (!file) return 0;
  for (int i = 1, count = table.ObjParamRealCount(file); i <= count; ++i) {
    char* record = table.GetParam(file, i);
    if (!record || Get32(record) < kP3DImageHead + 16) continue;
    TDrawTree tree(record + kP3DImageHead);
    const int32_t ident = int32_t(Get32(record + kP3DImageHead));
    if (ident != kTreeIdent && ident != kTreeIdentOther) continue;
    for (int d = 1, n = tree.DescribeCount(); d <= n; ++d) {
      char* desc = tree.GetDescribe(d);
      // Byte 6 at zero marks a description without a texture, the state Delete3DTexture leaves
      // behind. Otherwise the key at 112 is the lasting link, and the number at 108 is worked out
      // from it for this session.
      if (!desc || !desc[6]) continue;
      Put32(desc + 108, uint32_t(table.GetTextureNumberbyKey(file, Get32(desc + 112))));
    }
  }
  return 1;
}

// ---- Adding, creating, deleting ------------------------------------------------------------

// A new TABL3D for the path (in a local buffer of the caller), or the
// listed one with the same file name (*listed set).
char* TMapRsc::NewL3DRecord(const char16_t* path, const char* name, bool* listed) {
  *listed = false;
  const std::string file = LibraryFileName(path);
  if (file.empty()) return nullptr;
  for (int i = 1, count = Get3DLibraryCount(); i <= count; ++i) {
    char* r = Get3DLibrary(Get3DLibraryCode(i));
    const TABL3D* t = AsTabl3D(r);
    if (t && EqualNoCase(std::string_view(t->FileName, strnlen(t->FileName, 256)), file)) {
      *listed = true;
      return r;
    }
  }
  // The new code is one above the larger of the count and the highest code in use. With codes 1
  // and 5 listed, the count is 2, the highest is 5 and the new code is 6.
  int code = Get3DLibraryCount();
  for (int i = 1, count = code; i <= count; ++i) code = std::max(code, Get3DLibraryCode(i));
  char* record = GetMemoryBlock(kTabl3DLength);
  if (!record) return error_ = kRscErrBad, nullptr;
  std::memset(record, 0, kTabl3DLength);
  TABL3D* t = AsTabl3D(record);
  t->Length = kTabl3DLength;
  std::memcpy(t->FileName, file.data(), file.size());
  if (name) std::memcpy(t->Name, name, strnlen(name, 31));
  t->Code = code + 1;
  return record;
}

// Appends the record to the L3D table in the arena; 1, or 0 with 60005.
int TMapRsc::AppendL3DRecord(const char* record) {
  const uint32_t length = l3d_ ? tab_->L3d.Length : 0;
  char* grown = GetMemoryBlock(length + kTabl3DLength);
  if (!grown) return error_ = kRscErrBad, 0;
  if (length) std::memcpy(grown, l3d_, length);
  std::memcpy(grown + length, record, kTabl3DLength);
  // The old block is left as it was, but l3d_ now points to the copy. A record pointer taken
  // earlier no longer refers to the live table, which is why the callers fetch the record again by
  // code.
  l3d_ = grown;
  tab_->L3d.Length = length + kTabl3DLength;
  tab_->L3d.Count = uint32_t(Get3DLibraryCount() + 1);
  return 1;
}

char* TMapRsc::Append3DLibrary(const char16_t* path, const char* name) {
  if (!IsActive() || !flag3D_) return nullptr;
  if (!tab_) return error_ = kRscErrBad, nullptr;
  bool listed;
  char* record = NewL3DRecord(path, name, &listed);
  if (!record || listed) return record;
  // The file is opened while the record is still outside the table, so a failure here leaves the
  // list as it was. If the append then fails, the file just opened is closed again.
  if (Initp3DFile(record) == 0 || !AsTabl3D(record)->FileNumber) return nullptr;
  const int code = AsTabl3D(record)->Code;
  if (!AppendL3DRecord(record)) {
    P3DTable().Close(AsTabl3D(record)->FileNumber);
    return nullptr;
  }
  AdjustRecordWithParam();
  AdjustRecordWithTexture(Get3DLibraryOrder(code));
  Count3DChange();
  return Get3DLibrary(code);
}

char* TMapRsc::New3DLibrary(const char16_t* path, const char* name) {
  if (!IsActive() || !flag3D_) return nullptr;
  if (!tab_) return error_ = kRscErrBad, nullptr;
  bool listed;
  char* record = NewL3DRecord(path, name, &listed);
  if (!record || listed) return record;
  // The new file goes beside the classifier (where Initp3DFile looks
  // first), never over a file that is there already.
  std::u16string folder;
  {
    std::u16string_view own(path_);
    size_t slash = own.find_last_of(u"/\\");
    if (slash != std::u16string_view::npos) folder = std::u16string(own.substr(0, slash + 1));
  }
  const std::u16string file =
      (folder + AnsiToUtf16(std::string_view(AsTabl3D(record)->FileName, strnlen(AsTabl3D(record)->FileName, 256))))
          .substr(0, 259);
  if (alias_ || FileExists(file)) {
    mapErrorMessageUn(kP3DErrCreate, file.c_str());
    return nullptr;
  }
  const int code = AsTabl3D(record)->Code;
  // The record joins the table before the file is created, because Create3DDefaultImage below
  // finds the file number by looking the code up in the table.
  if (!AppendL3DRecord(record)) return nullptr;
  tab_->L3d.Offset = 1;
  P3DHEAD head{};
  head.Ident = kP3DIdent;
  head.Length = sizeof(P3DHEAD);
  head.Version = kP3DVersion;
  head.Create = 1;
  TP3DTable& table = P3DTable();
  const int number = table.Create(file.c_str(), &head);
  TABL3D* t = AsTabl3D(Get3DLibrary(code));
  t->FileNumber = number;
  // Without a file number the setup is skipped, and the record stays listed with FileNumber 0,
  // which the lookups treat as a library that is not open.
  if (number) {
    if (!Find3DPlace(code)) SetP3DName(code, file.c_str());
    SetP3DNumber(code, number);
    table.CreateRecTable(number, 0, 1);
    table.CreateRecTable(number, 0, 2);
    table.CreateRecTable(number, 0, 3);
    Create3DDefaultImage(code);
  }
  Count3DChange();
  return Get3DLibrary(code);
}

// Slots that refer to the library are emptied first, so no object kind is left holding its code.
// Then its place in the path table, its L3D record and its open file go. An inactive classifier
// lists nothing, so it ends at the first test.
int TMapRsc::Delete3DLibrary(int code) {
  char* record = Get3DLibrary(code);
  if (!record) return 0;
  const int kinds = GetObjCount();
  for (int k = 1; k <= kinds; ++k)
    for (char*& slot : index_[k].View3D)
      if (slot && reinterpret_cast<OBJ3DREFER*>(slot)->Code == code) slot = nullptr;
  // The library's place in the path table goes first (it is found among
  // as many places as there are libraries); the places behind it move down.
  if (char* place = Find3DPlace(code)) {
    char* end = place;
    while (end + 16 <= names3D_ + names3DCapacity_) {
      const uint32_t len = Get32(end);
      if (Get32(end + 4) == 0 || len < 18 || len > uint32_t(names3D_ + names3DCapacity_ - end)) break;
      end += len;
    }
    const uint32_t len = Get32(place);
    // With places of 40, 60 and 50 bytes and the first one deleted, the used part is 150 bytes:
    // 110 move down and the last 40 are cleared, so the walk above will meet a zero there as the
    // end.
    std::memmove(place, place + len, size_t(end - place - len));
    std::memset(end - len, 0, len);
  }
  record = Get3DLibrary(code);
  // The file number and length are read before the move, since afterwards this address holds the
  // next library's record. For the second of three 304-byte records, 912 - 304 - 304 = 304 bytes
  // move and the table shrinks to 608.
  const int number = AsTabl3D(record)->FileNumber;
  const uint32_t at = uint32_t(record - l3d_), length = AsTabl3D(record)->Length;
  const uint32_t total = tab_->L3d.Length;
  std::memmove(record, record + length, total - at - length);
  if (number) P3DTable().Close(number);
  tab_->L3d.Count = uint32_t(Get3DLibraryCount() - 1);
  tab_->L3d.Length = total - length;
  Count3DChange();
  return 1;
}

// ---- Images made for a library ------------------------------------------------------------------

int TMapRsc::Create3DDefaultImage(int code) {
  if (!Ready3D()) return 0;
  const int file = Get3DLibraryFileNumber(code);
  if (!file) return 0;
  TP3DTable& table = P3DTable();
  if (table.GetParamNumberbyKey(file, kKeyImage)) return 1;
  RSCRECORD desc{nullptr, code, kRecordChanged, 1, kKeyImage};
  const int made = table.Create3DDefaultImage(file, &desc);
  if (made) Count3DChange();
  return made;
}

// Types 1 and 6 share the image keys, and each other type has its own base. An unknown type or an
// unlisted library gives 0, and a library that is not open gives the bare base.
uint32_t TMapRsc::TakeFreeKey(int code, int type) {
  uint32_t base;
  switch (type) {
    case 1:
    case 6: base = kKeyImage; break;
    case 2: base = kKeyTexture; break;
    case 3: base = kKeyOther; break;
    case 4: base = kKeyRule; break;
    case 5: base = kKeyMaterial; break;
    default: return 0;
  }
  if (!Get3DLibrary(code)) return 0;
  TP3DFile* file = P3DTable().Item(Get3DLibraryFileNumber(code));
  if (!file) return base;
  const int table = type == 1 || type == 6 ? 1 : type == 2 ? 2 : 3;
  const int count = table == 1 ? file->GetObjParamRealCount() : table == 2 ? file->GetTextureRealCount()
                                                                          : file->GetOtherRecordRealCount();
  if (count == 0) return base;
  uint32_t largest = base;
  for (int i = 1; i <= count; ++i) {
    const RSCRECORD* d = file->GetRecord(i, table == 1 ? 1 : table == 2 ? 2 : type);
    // Types 3, 4 and 5 lie in one table, so the others are skipped. State is not looked at: a
    // deleted record still holds its key, and the key is not given out again while the record
    // remains.
    if (!d || (table == 3 && d->Type != type)) continue;
    largest = std::max(largest, d->Key);
  }
  return largest + 1;
}

}  // namespace kst

namespace kst {

int RscIsActive3DLibrary(TMapRsc* rsc) {
  const int count = rsc->Get3DLibraryCount();
  if (count == 0) return 1;
  for (int i = 1; i <= count; ++i)
    if (rsc->Get3DLibraryFileNumber(rsc->Get3DLibraryCode(i))) return 1;
  return 0;
}

int RscLibraryNameUn(TMapRsc* rsc, int code, char16_t* buffer, int size) {
  if (!buffer || size < 2) return 0;
  const std::u16string name = AnsiToUtf16(rsc->Get3DLibraryName(code));
  // The size is in bytes and one character is kept for the zero: a buffer of 20 bytes takes 9
  // characters. An unknown code has an empty name, which gives an empty string and 0.
  const size_t room = size_t(size / 2) - 1, n = std::min(room, name.size());
  std::memcpy(buffer, name.data(), n * 2);
  buffer[n] = 0;
  return int(n);
}

bool IsTextureBmp(std::u16string_view name) {
  TextureImage image;
  return LoadTextureBmp(name, &image);
}

}  // namespace kst
