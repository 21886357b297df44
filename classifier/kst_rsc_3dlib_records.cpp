// The 3D signs of object kinds (one reference per view level) and the
// records of the classifier's 3D libraries read and edited through the
// classifier: images, the record tree, textures, materials, rules, marks,
// and the semantics that name a library.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "classifier/kst_maprsc.h"
#include "classifier/kst_p3dtable.h"
#include "classifier/kst_rsc_3dlib.h"
#include "classifier/kst_rsc_3dtree.h"
#include "classifier/kst_rsc_bytes.h"
#include "platform/kst_text.h"

namespace kst {

using rsc::Get32;
using rsc::Put32;

namespace {

// Serves two linked stores: the View3D slots of index_, which say what image an object kind shows
// at each of three levels, and the image, texture and other records inside the open library files.
// Most calls turn a library code into a file number, find a record by key or number, and then read
// or edit it in place. An edit is usually noted three times: in the record's State, in the file's
// edit flag and through Count3DChange. Deleting marks a record and leaves it in its table, so the
// numbers of the records behind it do not shift. Returned pointers lead into the stored records,
// which the caller does not own.
OBJ3DREFER* Refer(char* slot) { return reinterpret_cast<OBJ3DREFER*>(slot); }

int ClampLevel(int level) { return level < 0 ? 0 : level > 2 ? 2 : level; }

// Clearing all 32 bytes first removes the tail of a longer old name and keeps a zero after the 31
// characters that may be copied. A null name leaves the field blank.
void PutName(char* record, const char* name) {
  std::memset(record + 16, 0, 32);
  if (name) std::memcpy(record + 16, name, strnlen(name, 31));
}

bool IsTree(const char* parameters) {
  if (!parameters) return false;
  const int32_t ident = int32_t(Get32(parameters));
  return ident == kTreeIdent || ident == kTreeIdentOther;
}

// The tree of an image record that holds one.
char* TreeOf(char* record) {
  // The length is tested before the ident is read, so a record too short to hold a tree's first 16
  // bytes is turned away without reading past its end.
  if (!record || Get32(record) < kP3DImageHead + 16 || !IsTree(record + kP3DImageHead)) return nullptr;
  return record + kP3DImageHead;
}

// The texture descriptions of an image's tree, in order.
template <class F>
void ForEachDescription(char* tree, F f) {
  // A null tree is accepted, so the result of TreeOf can be passed on without a test; an image
  // without a tree then simply has no descriptions.
  if (!tree) return;
  TDrawTree reader(tree);
  for (int d = 1, n = reader.DescribeCount(); d <= n; ++d)
    if (char* desc = reader.GetDescribe(d)) f(desc);
}

}  // namespace

// Object kinds count from 1, and index_ is used with that number directly. A kind out of range
// leaves kRscErrNotFound in error_, and callers turn the null into their own empty result.
RSCOBJINDEX* TMapRsc::Kind3D(int object) {
  if (object < 1 || object > GetObjCount()) {
    error_ = kRscErrNotFound;
    return nullptr;
  }
  return &index_[object];
}

// ---- References of object kinds -----------------------------------------------------------

int TMapRsc::Is3DParam(int object, int level) {
  if (!Ready3D()) return 0;
  RSCOBJINDEX* e = Kind3D(object);
  if (!e || level < 0 || level > 2) return 0;
  return e->View3D[level] ? 1 : 0;
}

char* TMapRsc::Get3DObject(int object, int level) {
  if (!Ready3D()) return nullptr;
  RSCOBJINDEX* e = Kind3D(object);
  if (!e) return nullptr;
  // Each row is the order in which levels are tried. Level 1 prefers 0 to 2 as a substitute, and a
  // request for level 2 on a kind that has just level 0 passes 2 and 1 and returns the level 0
  // reference. Null means that the kind has no 3D sign at all.
  static const int kOrder[3][3] = {{0, 1, 2}, {1, 0, 2}, {2, 1, 0}};
  for (int l : kOrder[ClampLevel(level)])
    if (e->View3D[l]) return e->View3D[l];
  return nullptr;
}

// Relies on the FileNumber and ImageNumber that AdjustRecordWithParam or Set3DImageToObject put
// into the reference. The result points behind the image head, inside the stored record.
char* TMapRsc::Get3DParam(int object, int level) {
  char* slot = Get3DObject(object, level);
  if (!slot) return nullptr;
  char* record = P3DTable().GetParam(Refer(slot)->FileNumber, Refer(slot)->ImageNumber);
  return record && Get32(record) >= kP3DImageHead ? record + kP3DImageHead : nullptr;
}

int TMapRsc::Get3DLength(int object, int level) {
  char* slot = Get3DObject(object, level);
  if (!slot || Refer(slot)->Function != k3DImageFunction) return 0;
  char* record = P3DTable().GetParam(Refer(slot)->FileNumber, Refer(slot)->ImageNumber);
  return record ? int(Get32(record + 12)) : 0;
}

int TMapRsc::Get3DFunction(int object, int level) {
  char* slot = Get3DObject(object, level);
  return slot ? Refer(slot)->Function : 0;
}

// Uses the same fallback as Get3DObject, so for equal arguments this code and the key from
// Get3DObjectKey come from one reference. The level they belong to may differ from the level asked
// for.
int TMapRsc::Get3DObjectLibraryCode(int object, int level) {
  char* slot = Get3DObject(object, level);
  return slot ? Refer(slot)->Code : 0;
}

uint32_t TMapRsc::Get3DObjectKey(int object, int level) {
  char* slot = Get3DObject(object, level);
  return slot ? Refer(slot)->Key : 0;
}

// Binds the kind to an image that must already exist in an open library; a missing image gives 0
// and leaves the old reference as it was. The level is clamped, so 7 sets level 2.
int TMapRsc::Set3DImageToObject(int object, int level, int code, uint32_t key) {
  if (!Ready3D()) return 0;
  RSCOBJINDEX* e = Kind3D(object);
  if (!e) return 0;
  level = ClampLevel(level);
  const int file = Get3DLibraryFileNumber(code);
  const int number = P3DTable().GetParamNumberbyKey(file, key);
  char* record = P3DTable().GetParam(file, number);
  if (!number || !record) return 0;
  char*& slot = e->View3D[level];
  // An existing reference is rewritten in place and keeps its Distance. A new one starts zeroed,
  // so its distance is 0 until Set3DObjectDistance is called.
  if (!slot) {
    char* made = GetMemoryBlock(sizeof(OBJ3DREFER));
    if (!made) return error_ = kRscErrMemory, 0;
    std::memset(made, 0, sizeof(OBJ3DREFER));
    slot = made;
  }
  OBJ3DREFER* ref = Refer(slot);
  ref->ImageNumber = number;
  ref->FileNumber = file;
  ref->Function = k3DImageFunction;
  ref->Length = Get32(record) + 32;
  ref->Object = uint16_t(object);
  ref->Code = code;
  ref->Level = level;
  ref->Key = key;
  Count3DChange();
  return 1;
}

// Empties the slot and leaves the image in its library. Later binding passes go through the slots,
// so the reference does not return. The result is 1 even when the slot was empty already.
int TMapRsc::Delete3DImageFromObject(int object, int level) {
  if (!Ready3D()) return 0;
  RSCOBJINDEX* e = Kind3D(object);
  if (!e) return 0;
  e->View3D[ClampLevel(level)] = nullptr;
  Count3DChange();
  return 1;
}

int TMapRsc::Get3DObjectDistance(int object, int level) {
  if (!Ready3D()) return 0;
  RSCOBJINDEX* e = Kind3D(object);
  if (!e || level <= 0) return 0;
  // No other level is tried here: the distance belongs to the reference itself, and a level
  // without one answers 0. Levels above 2 read level 2.
  char* slot = e->View3D[level == 1 ? 1 : 2];
  return slot ? Refer(slot)->Distance : 0;
}

// A distance is kept in the classifier file with its reference, so it
// counts as a change: a save without force writes it.
int TMapRsc::Set3DObjectDistance(int object, int level, int distance) {
  if (!Ready3D()) return 0;
  RSCOBJINDEX* e = Kind3D(object);
  if (!e) return 0;
  // Every level up to 1 sets the distance of level 1 and every higher one that of level 2; level 0
  // has no distance of its own. Without a reference there is nowhere to keep the value, hence 0.
  char* slot = e->View3D[level <= 1 ? 1 : 2];
  if (!slot) return 0;
  Refer(slot)->Distance = distance;
  Count3DChange();
  return 1;
}

// ---- Record heads -----------------------------------------------------------------------------

namespace {

// The file of a library and the number of its n-th record of a type among
// the live other records (types other than 1, 2, 6).
int NthOther(TP3DFile* file, int n, int type) {
  int seen = 0;
  for (int i = 1, count = file->GetOtherRecordRealCount(); i <= count; ++i) {
    const RSCRECORD* d = file->GetRecord(i, 3);
    // The counter moves only for live records of the type. With types 4, 5, 4 (deleted) and 4 in
    // the table, the second record of type 4 is number 4. The result is a table number, fit for
    // GetRecord(i, 3).
    if (d->Type == type && d->State != kRecordDeleted && ++seen == n) return i;
  }
  return 0;
}

int TableOf(int type) { return type == 1 || type == 6 ? 1 : type == 2 ? 2 : 3; }

// The first other record of the type with the key.
int OtherOfType(TP3DFile* file, uint32_t key, int type) {
  // Key and type are both compared because rules, materials and further types share this table,
  // and a key alone might belong to a record of another type.
  for (int i = 1, count = file->GetOtherRecordRealCount(); i <= count; ++i) {
    const RSCRECORD* d = file->GetRecord(i, 3);
    if (d->Key == key && d->Type == type) return i;
  }
  return 0;
}

}  // namespace

// Images and textures answer with the table's own count, while the other types count their live
// records one by one. This matches the numbering of TakeRecordHead, so a loop from 1 to this count
// can pass its index straight there.
int TMapRsc::TakeRecordCount(int code, int type) {
  if (!Ready3D()) return 0;
  TP3DFile* file = P3DTable().Item(Get3DLibraryFileNumber(code));
  if (!file) return 0;
  if (type == 1 || type == 6) return file->GetObjParamRealCount();
  if (type == 2) return file->GetTextureRealCount();
  int count = 0;
  for (int i = 1, n = file->GetOtherRecordRealCount(); i <= n; ++i) {
    const RSCRECORD* d = file->GetRecord(i, 3);
    if (d->Type == type && d->State != kRecordDeleted) ++count;
  }
  return count;
}

int TMapRsc::TakeRecordHead(int number, int code, int type, ::RECHEAD* head) {
  if (!Ready3D() || !head) return 0;
  TP3DFile* file = P3DTable().Item(Get3DLibraryFileNumber(code));
  if (!file) return 0;
  const int table = TableOf(type);
  // For the other types the number means the n-th live record of that type and is turned into a
  // table number; images and textures use the table number as given. The table number is returned,
  // so it may differ from the argument.
  const int n = table == 3 ? NthOther(file, number, type) : number;
  const RSCRECORD* d = file->GetRecord(n, table == 3 ? 3 : type == 2 ? 2 : 1);
  if (!d || !d->Record) return 0;
  std::memcpy(head, d->Record, sizeof(::RECHEAD));
  return n;
}

// Takes no library code: it reads the image table of the library whose code is 1, and the number
// is the image's number in that table.
const ::RECHEAD* TMapRsc::TakeCodeRecordHead(int number) {
  if (!Ready3D()) return nullptr;
  const RSCRECORD* d = P3DTable().GetRecord(Get3DLibraryFileNumber(1), number, 1);
  return d ? reinterpret_cast<const ::RECHEAD*>(d->Record) : nullptr;
}

const ::RECHEAD* TMapRsc::TakeKeyRecordHead(int code, uint32_t key) {
  if (!Ready3D()) return nullptr;
  const int file = Get3DLibraryFileNumber(code);
  TP3DTable& table = P3DTable();
  const RSCRECORD* d = nullptr;
  // The key is sought among images, then textures, then the other records, and the first table
  // that has it wins. The n declared in this condition stays in scope for the branches below.
  if (int n = table.GetParamNumberbyKey(file, key))
    d = table.GetRecord(file, n, 1);
  else if ((n = table.GetTextureNumberbyKey(file, key)))
    d = table.GetRecord(file, n, 2);
  else if ((n = table.GetOtherNumberbyKey(file, key)))
    d = table.GetRecord(file, n, 3);
  return d ? reinterpret_cast<const ::RECHEAD*>(d->Record) : nullptr;
}

// The type selects the table and is not compared further. Types other than 1, 2 and 6 are looked
// up among the other records by key alone, so the caller must check the type of what it gets if
// that matters.
int TMapRsc::TakeKeyRecordNumberByType(int code, uint32_t key, int type) {
  if (!Ready3D()) return 0;
  const int file = Get3DLibraryFileNumber(code);
  TP3DTable& table = P3DTable();
  const int t = TableOf(type);
  return t == 1 ? table.GetParamNumberbyKey(file, key)
                : t == 2 ? table.GetTextureNumberbyKey(file, key) : table.GetOtherNumberbyKey(file, key);
}

const ::RECHEAD* TMapRsc::TakeKeyRecordHeadByType(int code, uint32_t key, int type) {
  const int n = TakeKeyRecordNumberByType(code, key, type);
  if (!n) return nullptr;
  const int t = TableOf(type);
  const RSCRECORD* d = P3DTable().GetRecord(Get3DLibraryFileNumber(code), n, t == 1 ? 1 : t == 2 ? 2 : 3);
  return d ? reinterpret_cast<const ::RECHEAD*>(d->Record) : nullptr;
}

// ---- Images -------------------------------------------------------------------------------------

char* TMapRsc::Get3DImageParam(int code, uint32_t key) {
  if (!Ready3D()) return nullptr;
  error_ = 0;
  const int file = Get3DLibraryFileNumber(code);
  char* record = P3DTable().GetParam(file, P3DTable().GetParamNumberbyKey(file, key));
  return record && Get32(record) >= kP3DImageHead ? record + kP3DImageHead : nullptr;
}

int TMapRsc::Set3DImageParam(int code, uint32_t key, int value, int length, const char* parameters) {
  if (!Ready3D()) return 0;
  const int file = Get3DLibraryFileNumber(code);
  if (!file) return 0;
  TP3DTable& table = P3DTable();
  // The file's error flag is cleared first, so the flag copied into error_ after a failure belongs
  // to this call and not to an earlier one.
  table.ClearLastErrorFlag(file);
  const int number = table.Set3DImageParam(file, key, value, length, parameters);
  if (!number) {
    error_ = table.GetLastErrorFlag(file);
    return 0;
  }
  Count3DChange();
  return number;
}

int TMapRsc::Set3DImageParamVersion(int code, uint32_t key, int version) {
  if (!Ready3D()) return 0;
  const int file = Get3DLibraryFileNumber(code);
  TP3DTable& table = P3DTable();
  RSCRECORD* d = table.GetRecord(file, table.GetParamNumberbyKey(file, key), 1);
  if (!d) return 0;
  // A version above 111 turns the image into type 6, in the descriptor and at offset 4 of the
  // stored head, so that the two agree. Types 1 and 6 share a table and a key range, so number and
  // key stay valid. A lower version leaves the type alone.
  if (version > 111) {
    d->Type = 6;
    if (d->Record) Put32(d->Record + 4, 6);
  }
  table.SetEditFlag(file);
  return 1;
}

int TMapRsc::Set3DImageName(int code, uint32_t key, const char* name) {
  if (!Ready3D() || !name) return 0;
  const int file = Get3DLibraryFileNumber(code);
  TP3DTable& table = P3DTable();
  RSCRECORD* d = table.GetRecord(file, table.GetParamNumberbyKey(file, key), 1);
  if (!d || !d->Record) return 0;
  PutName(d->Record, name);
  d->State = kRecordChanged;
  table.SetEditFlag(file);
  Count3DChange();
  return 1;
}

int TMapRsc::Create3DImage(int code, int value, int length, const char* parameters, const char* name) {
  if (!Ready3D() || !IsTree(parameters)) return 0;
  const int file = Get3DLibraryFileNumber(code);
  if (!file) return 0;
  // The key is the next free one for images, so a new image does not replace an existing one. The
  // parameters were tested for a tree ident above and need at least four readable bytes for that.
  RSCRECORD desc{nullptr, code, kRecordChanged, 1, TakeFreeKey(code, 1)};
  const int number = P3DTable().Create3DImage(file, &desc, value, length, parameters, name);
  if (number) Count3DChange();
  return number;
}

int TMapRsc::CreateRecordTree(int code, int type, int length, const char* data) {
  if (!Ready3D() || type != 7) return 0;
  const int file = Get3DLibraryFileNumber(code);
  if (!file) return 0;
  // Type 7 has no key range in TakeFreeKey, which would return 0 for it, so the record gets the
  // fixed key kKeyImage.
  RSCRECORD desc{nullptr, code, kRecordChanged, 7, kKeyImage};
  const int number = P3DTable().CreateRecordTree(file, &desc, type, length, data);
  if (number) Count3DChange();
  return number;
}

int TMapRsc::Delete3DImage(int code, uint32_t key) {
  if (!Ready3D()) return 0;
  const int file = Get3DLibraryFileNumber(code);
  TP3DTable& table = P3DTable();
  RSCRECORD* d = table.GetRecord(file, table.GetParamNumberbyKey(file, key), 1);
  if (!d) return 0;
  // Each reference to the image, at any level of any kind, is dropped before the image is marked
  // deleted. Code and key are compared together, since two libraries may use the same key. The
  // record keeps its place, so ImageNumber in the remaining references still fits.
  for (int k = 1, kinds = GetObjCount(); k <= kinds; ++k)
    for (char*& slot : index_[k].View3D)
      if (slot && Refer(slot)->Code == code && Refer(slot)->Key == key) slot = nullptr;
  d->State = kRecordDeleted;
  Count3DChange();
  table.SetEditFlag(file);
  return 1;
}

uint32_t TMapRsc::Create3DDefaultMark(int code, const char* name) {
  if (!IsActive()) return 0;
  TP3DFile* file = P3DTable().Item(Get3DLibraryFileNumber(code));
  if (!file) return 0;
  const uint32_t key = TakeFreeKey(code, 1);
  TEditTree tree;
  // A fresh tree gets a single function, number 2, with its initial values; the same 2 goes into
  // the image head at offset 52 below.
  if (!tree.Create() || !tree.AppendFunctionWithInit(2)) return 0;
  const int length = tree.Length();
  if (length < 16) return 0;
  const int number = file->GetNewRecord(1);
  const uint32_t size = uint32_t(length) + kP3DImageHead;
  char* record = number ? file->GetMemoryBlock(size) : nullptr;
  if (!record) return error_ = kRscErrMemory, 0;
  // The descriptor is completed here and copied over the table's entry at the end, once the record
  // holds its head and tree. The tree is copied into the file's memory because the editor goes
  // away on return.
  RSCRECORD desc{record, code, kRecordChanged, 1, key};
  TP3DFile::FillHead(record, size, desc, name, false);
  // The stored value is the tree's length plus 8: a tree of 100 bytes gives 108.
  Put32(record + 48, uint32_t(length) + 8);
  Put32(record + 52, 2);
  std::memcpy(record + kP3DImageHead, tree.Address(), size_t(length));
  *file->GetRecord(number, 1) = desc;
  Count3DChange();
  file->SetEditFlag();
  return key;
}

// The tree is loaded into an editor, changed there and written back through Set3DImageParam with
// the editor's length, which may differ from the old one. The version 1114 then makes the image
// type 6. The result is the key, or 0 when a step fails.
uint32_t TMapRsc::Replace3DMark(int code, uint32_t key, int number, const char* mark, int length) {
  if (!Ready3D() || !mark || !Get3DLibrary(code)) return 0;
  const char* parameters = Get3DImageParam(code, key);
  if (!IsTree(parameters)) return 0;
  TEditTree editor;
  if (!editor.Load(reinterpret_cast<const F3DTREE*>(parameters))) return 0;
  if (!editor.ReplaceMark(number, reinterpret_cast<const F3DMARK*>(mark), length)) return 0;
  if (!Set3DImageParam(code, key, 1, editor.Length(), reinterpret_cast<const char*>(editor.Address()))) return 0;
  if (!Set3DImageParamVersion(code, key, 1114)) return 0;
  return key;
}

uint32_t TMapRsc::GetObject3DHeight(int code, uint32_t key, double* bottom, double* height) {
  // Both results are optional and are zeroed before any test, so after a failure the caller finds
  // 0 in them and not old values.
  if (bottom) *bottom = 0;
  if (height) *height = 0;
  char* parameters = Get3DImageParam(code, key);
  if (!IsTree(parameters)) return 0;
  float low = 0, high = 0;
  if (!TDrawTree(parameters).Heigth(&low, &high)) return 0;
  if (bottom) *bottom = low;
  if (height) *height = high;
  return key;
}

double TMapRsc::GetObject3DAxis(int code, uint32_t key) {
  char* parameters = Get3DImageParam(code, key);
  return IsTree(parameters) ? TDrawTree(parameters).Get3DAxis() : 0.0;
}

// ---- Textures ---------------------------------------------------------------------------------------

int TMapRsc::TakeTextureCount(int code) {
  return Ready3D() ? P3DTable().TextureRealCount(Get3DLibraryFileNumber(code)) : 0;
}

::RECTEXTURE* TMapRsc::TakeTexture(int code, int number) {
  if (!Ready3D()) return nullptr;
  const RSCRECORD* d = P3DTable().GetRecord(Get3DLibraryFileNumber(code), number, 2);
  // The texture starts behind the record head. The number is a place in the texture table, such as
  // a description holds at offset 108 after AdjustRecordWithTexture.
  return d && d->Record ? reinterpret_cast<::RECTEXTURE*>(d->Record + kP3DRecHead) : nullptr;
}

int TMapRsc::Create3DTexture(int code, const ::RECTEXTURE* texture, const char* name) {
  if (!Ready3D()) return 0;
  const int file = Get3DLibraryFileNumber(code);
  if (!file) return 0;
  RSCRECORD desc{nullptr, code, kRecordChanged, 2, TakeFreeKey(code, 2)};
  const int number = P3DTable().Create3DTexture(file, &desc, texture, name);
  if (number) Count3DChange();
  return number;
}

int TMapRsc::Replace3DTexture(int code, uint32_t key, const ::RECTEXTURE* texture, const char* name) {
  if (!Ready3D()) return 0;
  const int file = Get3DLibraryFileNumber(code);
  if (!file) return 0;
  // The caller's key is kept, so the tree descriptions that name this texture by key go on naming
  // it after the replacement.
  RSCRECORD desc{nullptr, code, kRecordChanged, 2, key};
  const int number = P3DTable().Replace3DTexture(file, &desc, texture, name);
  if (number) Count3DChange();
  return number;
}

int TMapRsc::Delete3DTexture(int code, uint32_t key) {
  if (!Ready3D()) return 0;
  const int file = Get3DLibraryFileNumber(code);
  TP3DTable& table = P3DTable();
  RSCRECORD* texture = table.GetRecord(file, table.GetTextureNumberbyKey(file, key), 2);
  if (!texture || !texture->Record) return 0;
  for (int i = 1, count = table.ObjParamRealCount(file); i <= count; ++i) {
    RSCRECORD* image = table.GetRecord(file, i, 1);
    if (!image->Record || image->State == kRecordDeleted) continue;
    ForEachDescription(TreeOf(image->Record), [&](char* desc) {
      // Descriptions are matched by key, as the number at 108 is just a run-time value. A match
      // loses its number and key, and byte 6 goes to 0, so AdjustRecordWithTexture will skip it
      // from then on. Only images that were touched are marked changed.
      if (Get32(desc + 112) != texture->Key) return;
      Put32(desc + 108, 0);
      Put32(desc + 112, 0);
      desc[6] = 0;
      desc[4] = 1;
      image->State = kRecordChanged;
    });
  }
  texture->State = kRecordDeleted;
  Count3DChange();
  table.SetEditFlag(file);
  return 1;
}

int TMapRsc::Used3DTexture(int code, uint32_t key) {
  if (!Ready3D()) return 0;
  const int file = Get3DLibraryFileNumber(code);
  TP3DTable& table = P3DTable();
  const RSCRECORD* texture = table.GetRecord(file, table.GetTextureNumberbyKey(file, key), 2);
  if (!texture || !texture->Record) return 0;
  int used = 0;
  for (int i = 1, count = table.ObjParamRealCount(file); i <= count; ++i) {
    const RSCRECORD* image = table.GetRecord(file, i, 1);
    if (!image->Record || image->State == kRecordDeleted) continue;
    bool uses = false;
    // Counts images, not descriptions: an image that uses the texture in three descriptions adds
    // 1. Deleted images are left out. A missing texture also gives 0, just like one that nobody
    // uses.
    ForEachDescription(TreeOf(image->Record), [&](char* desc) { uses = uses || Get32(desc + 112) == texture->Key; });
    if (uses) ++used;
  }
  return used;
}

int TMapRsc::Get3DParamTextureCount(const char* parameters) {
  return IsTree(parameters) ? TDrawTree(const_cast<char*>(parameters)).DescribeCount() : 0;
}

char* TMapRsc::Get3DParamDescByNumber(int, const char* parameters, int number) {
  return IsTree(parameters) ? TDrawTree(const_cast<char*>(parameters)).GetDescribe(number) : nullptr;
}

::RECTEXTURE* TMapRsc::Get3DParamTextureByNumber(int code, const char* parameters, int number) {
  if (!Ready3D()) return nullptr;
  // The description's number at 108 is used, so the parameters must come from the library given by
  // code, and its texture numbers must have been set by AdjustRecordWithTexture.
  const char* desc = Get3DParamDescByNumber(0, parameters, number);
  return desc ? TakeTexture(code, int(Get32(desc + 108))) : nullptr;
}

// ---- Materials ----------------------------------------------------------------------------------------

::ACT3DMATERIALMODE* TMapRsc::Take3DMaterial(int code, int number) {
  if (!Ready3D()) return nullptr;
  const RSCRECORD* d = P3DTable().GetRecord(Get3DLibraryFileNumber(code), number, 3);
  // The number counts all the other records, not just materials. If a rule is number 1 and a
  // material number 2, then 1 gives null and 2 gives the material; TakeRecordHead returns such
  // numbers.
  if (!d || d->Type != 5 || !d->Record) return nullptr;
  return reinterpret_cast<::ACT3DMATERIALMODE*>(d->Record + kP3DRecHead);
}

int TMapRsc::Replace3DMaterial(int code, uint32_t key, const ::ACT3DMATERIALMODE* material) {
  if (!Ready3D() || !material) return 0;
  TP3DFile* file = P3DTable().Item(Get3DLibraryFileNumber(code));
  if (!file) return 0;
  const int n = OtherOfType(file, key, 5);
  RSCRECORD* d = file->GetRecord(n, 3);
  if (!d || !d->Record) return 0;
  // A material has a fixed size, so it is overwritten in place. The head in front of it, with key
  // and name, is untouched, and the record does not move.
  std::memcpy(d->Record + kP3DRecHead, material, sizeof(::ACT3DMATERIALMODE));
  d->State = kRecordChanged;
  Count3DChange();
  file->SetEditFlag();
  return n;
}

int TMapRsc::Delete3DMaterial(int code, uint32_t key) {
  if (!Ready3D()) return 0;
  TP3DFile* file = P3DTable().Item(Get3DLibraryFileNumber(code));
  if (!file) return 0;
  const int n = OtherOfType(file, key, 5);
  RSCRECORD* d = file->GetRecord(n, 3);
  if (!d) return 0;
  d->State = kRecordDeleted;
  Count3DChange();
  file->SetEditFlag();
  return n;
}

int TMapRsc::Replace3DMaterialName(int code, uint32_t key, const char* name) {
  if (!Ready3D() || !name) return 0;
  TP3DFile* file = P3DTable().Item(Get3DLibraryFileNumber(code));
  if (!file) return 0;
  const int n = OtherOfType(file, key, 5);
  RSCRECORD* d = file->GetRecord(n, 3);
  if (!d || !d->Record) return 0;
  // Only 31 characters will be stored, so only those are compared. "GLASS" is refused with 0 when
  // another live material is called "Glass", while the material's own key is skipped, so changing
  // just the case of its name works.
  const size_t length = strnlen(name, 31);
  for (int i = 1, count = file->GetOtherRecordRealCount(); i <= count; ++i) {
    const RSCRECORD* o = file->GetRecord(i, 3);
    if (o->Type != 5 || o->State == kRecordDeleted || !o->Record || o->Key == key) continue;
    const char* stored = o->Record + 16;
    if (strnlen(stored, 32) == length && EqualNoCase(std::string_view(stored, length), std::string_view(name, length)))
      return 0;
  }
  PutName(d->Record, name);
  Count3DChange();
  file->SetEditFlag();
  return 1;
}

int TMapRsc::Create3DMaterial(int code, const ::ACT3DMATERIALMODE* material, const char* name) {
  if (!Ready3D()) return 0;
  const int file = Get3DLibraryFileNumber(code);
  if (!file) return 0;
  // TakeFreeKey looks at type 5 alone here, so rules in the same table do not push the material
  // keys up.
  RSCRECORD desc{nullptr, code, kRecordChanged, 5, TakeFreeKey(code, 5)};
  const int number = P3DTable().Create3DMaterial(file, &desc, material, name);
  if (number) Count3DChange();
  return number;
}

// ---- Rules ------------------------------------------------------------------------------------------------

uint32_t TMapRsc::Create3DRule(int code, const ::RECRULE* rule, const char* name) {
  // A rule states its own length, and the caller must supply that many readable bytes. The lower
  // bound also rejects negative lengths, and the upper one, 16 MB, keeps the sum with the record
  // head within 32 bits.
  if (!Ready3D() || !rule || rule->Length < int32_t(sizeof(::RECRULE)) || rule->Length > 0x1000000) return 0;
  TP3DFile* file = P3DTable().Item(Get3DLibraryFileNumber(code));
  if (!file) return 0;
  const uint32_t key = TakeFreeKey(code, 4);
  const int number = file->GetNewRecord(3);
  const uint32_t size = uint32_t(rule->Length) + kP3DRecHead;
  char* record = number ? file->GetMemoryBlock(size) : nullptr;
  if (!record) return error_ = kRscErrMemory, 0;
  RSCRECORD desc{record, code, kRecordChanged, 4, key};
  TP3DFile::FillHead(record, size, desc, name, true);
  std::memcpy(record + kP3DRecHead, rule, size_t(rule->Length));
  *file->GetRecord(number, 3) = desc;
  Count3DChange();
  file->SetEditFlag();
  return key;
}

uint32_t TMapRsc::Replace3DRule(int code, uint32_t key, const ::RECRULE* rule, const char* name) {
  if (!Ready3D() || !rule || rule->Length < int32_t(sizeof(::RECRULE)) || rule->Length > 0x1000000) return 0;
  TP3DFile* file = P3DTable().Item(Get3DLibraryFileNumber(code));
  if (!file) return 0;
  RSCRECORD* d = file->GetRecord(file->GetOtherNumberbyKey(key), 3);
  // Without a rule under this key a new one is made, under a key from TakeFreeKey and not the one
  // passed in. The caller must go on with the returned key.
  if (!d || d->Type != 4 || !d->Record) return Create3DRule(code, rule, name);
  const uint32_t size = uint32_t(rule->Length) + kP3DRecHead;
  char* record = d->Record;
  const uint32_t stored = Get32(record + kP3DRecHead);
  // A longer rule gets a new block with the old head copied over; otherwise the block is reused
  // and the whole old rule cleared, so none of its bytes remain behind a shorter one. If 200 bytes
  // become 120, the block stays; going to 150 later then takes a new block, since 120 is the
  // length now stored.
  if (stored < uint32_t(rule->Length)) {
    char* moved = file->GetMemoryBlock(size);
    if (!moved) return error_ = kRscErrMemory, 0;
    std::memcpy(moved, record, kP3DRecHead);
    d->Record = record = moved;
  } else {
    std::memset(record + kP3DRecHead, 0, stored);
  }
  d->State = kRecordChanged;
  Put32(record, size);
  // A null name keeps the present one, which survives a move because the head was copied.
  if (name) PutName(record, name);
  std::memcpy(record + kP3DRecHead, rule, size_t(rule->Length));
  Count3DChange();
  file->SetEditFlag();
  return key;
}

uint32_t TMapRsc::Delete3DRule(int code, uint32_t key) {
  if (!Ready3D()) return 0;
  TP3DFile* file = P3DTable().Item(Get3DLibraryFileNumber(code));
  if (!file) return 0;
  RSCRECORD* d = file->GetRecord(file->GetOtherNumberbyKey(key), 3);
  if (!d || d->Type != 4) return 0;
  d->State = kRecordDeleted;
  Count3DChange();
  file->SetEditFlag();
  return key;
}

int TMapRsc::Get3DRuleDistance(int code, uint32_t key, int which) {
  if (!Ready3D() || (which != 1 && which != 2)) return 0;
  TP3DFile* file = P3DTable().Item(Get3DLibraryFileNumber(code));
  if (!file) return 0;
  // Key 0 stands for the default rule. Both distances are read at offsets counted from the start
  // of the record, 52 for the first and 56 for the second, and 0 is also the answer when there is
  // no such rule.
  const RSCRECORD* d = file->GetRecord(file->GetOtherNumberbyKey(key ? key : kDefaultRuleKey), 3);
  if (!d || d->Type != 4 || !d->Record) return 0;
  return int32_t(Get32(d->Record + (which == 1 ? 52 : 56)));
}

// ---- Semantics naming a library -------------------------------------------------------------------------

int TMapRsc::Get3DLibCode(uint32_t semantic) {
  if (!IsActive()) return 0;
  char16_t name[1024] = {};
  if (!GetSemNameUnicode(semantic, name, sizeof name)) return 0;
  std::string text = Utf16ToAnsi(name);
  if (text.size() > 259) text.resize(259);
  // All the text behind the marker is taken as the library's file name. A semantic named "Trees
  // P3D#park" asks for "park", which Get3DLibraryCodeByName completes to "park.p3d". The marker is
  // matched with its case.
  const size_t at = text.find("P3D#");
  return at == std::string::npos ? 0 : Get3DLibraryCodeByName(text.c_str() + at + 4);
}

// Codes of 0 or less are refused, because Get3DLibCode answers 0 for a semantic whose library is
// not listed, and such semantics would all match.
int TMapRsc::GetSemantic3DList(int code, int32_t* codes, int count) {
  if (!IsActive() || code <= 0) return 0;
  int found = 0;
  for (int i = 1, n = GetSemCount(); i <= n; ++i) {
    const char* sem = GetTabSemByOrder(i);
    if (!sem || !(uint8_t(sem[67]) & 0x08)) continue;
    const uint32_t semantic = Get32(sem);
    if (Get3DLibCode(semantic) != code) continue;
    // The list stops at count entries but the counting goes on: 5 matches with room for 3 store 3
    // and return 5. A null list makes this a plain count, as GetSemantic3DListCount uses it.
    if (codes && found < count) codes[found] = int32_t(semantic);
    ++found;
  }
  return found;
}

int TMapRsc::GetSemantic3DListCount(int code) { return GetSemantic3DList(code, nullptr, 0); }

// Marks are indexed by kind number, so marks[0] is not used and a length of 10 covers kinds 1 to
// 9. Entries are set to 1 and never cleared, so the caller must zero the array first. At most 254
// semantics take part.
int TMapRsc::GetAll3DSemObjects(uint8_t* marks, int length) {
  if (!IsActive() || !marks) return 0;
  std::vector<uint32_t> semantics;
  for (int i = 1, n = GetSemCount(); i <= n && semantics.size() < 254; ++i) {
    const char* sem = GetTabSemByOrder(i);
    if (sem && (uint8_t(sem[67]) & 0x08)) semantics.push_back(Get32(sem));
  }
  int marked = 0;
  // The error is saved and put back, so whatever the many tests below leave in error_ does not
  // reach the caller of a plain query.
  const int saved = error_;
  for (int k = 1, kinds = GetObjCount(); k <= kinds && k < length; ++k) {
    if (!GetTabPos(k)) continue;
    for (uint32_t semantic : semantics)
      if (GetObjCanSem(k, semantic)) {
        marks[k] = 1;
        ++marked;
        // One fitting semantic is enough, so a kind that allows several is marked and counted
        // once.
        break;
      }
  }
  error_ = saved;
  return marked;
}

}  // namespace kst
