// The shared table of open 3D sign library files.
#include "classifier/kst_p3dtable.h"

#include <mutex>
#include <new>
#include <string_view>
#include <vector>

#include "classifier/kst_rsc_files3d.h"
#include "kstmap/messages.h"
#include "platform/kst_text.h"

namespace kst {

namespace {

// Holds the one list behind every TP3DTable, which has no fields of its own. An item's index plus
// 1 is its file number, so items must not be erased or reordered: with files 1, 2 and 3 open,
// erasing the second would leave the third file answering to 2.
struct Shared {
  // Recursive because Open and Create call Close on failure while they hold it, and Close locks
  // again; a plain mutex would deadlock there.
  std::recursive_mutex lock;
  std::vector<P3DITEM> items;
  ~Shared() {
    // Frees the files still open when the process ends, whatever their Count; for a free slot the
    // delete of null does nothing.
    for (P3DITEM& item : items) delete item.File;
  }
};

// The list is built on the first call, so code that runs during static initialization can use it
// too.
Shared& Table() {
  static Shared shared;
  return shared;
}

bool SamePath(const TP3DFile* file, const char16_t* path) {
  // The file is tested first because a free slot has none to ask for a path.
  return file && EqualNoCase(std::u16string_view(file->GetPath()), std::u16string_view(path));
}

}  // namespace

TP3DTable& P3DTable() {
  static TP3DTable table;
  return table;
}

// Linear search that takes no lock itself. Open and Create hold the lock from this search through
// Append, so two threads cannot both miss a path and add it twice.
int TP3DTable::ItemByName(const char16_t* path) const {
  if (!path) return 0;
  const std::vector<P3DITEM>& items = Table().items;
  for (size_t i = 0; i < items.size(); ++i)
    if (SamePath(items[i].File, path)) return int(i + 1);
  return 0;
}

// Takes the lowest free slot before growing the list. With items 1 to 3 and the second freed, the
// new file gets number 2; with none free it gets 4.
int TP3DTable::Append(const P3DITEM& item) {
  std::vector<P3DITEM>& items = Table().items;
  for (size_t i = 0; i < items.size(); ++i)
    if (!items[i].File) {
      items[i] = item;
      return int(i + 1);
    }
  // May move the items, so a P3DITEM reference must not be kept across Append; the File pointers
  // stay good. It can throw bad_alloc, which Open and Create catch.
  items.push_back(item);
  return int(items.size());
}

TP3DFile* TP3DTable::Item(int number) const {
  const std::vector<P3DITEM>& items = Table().items;
  // Zero and negative numbers are refused before the cast to size_t. A free slot also gives null,
  // so one null test covers both a bad number and a closed file.
  return number >= 1 && size_t(number) <= items.size() ? items[size_t(number) - 1].File : nullptr;
}

int TP3DTable::Count(int number) const {
  std::lock_guard<std::recursive_mutex> hold(Table().lock);
  return Item(number) ? Table().items[size_t(number) - 1].Count : 0;
}

int TP3DTable::Open(const char16_t* path, uint32_t mode) {
  // An empty path is refused without a message.
  if (!path || !path[0]) return 0;
  Shared& shared = Table();
  std::lock_guard<std::recursive_mutex> hold(shared.lock);
  if (int number = ItemByName(path)) {
    // Each successful Open needs its own Close. Two Opens of one path return the same number with
    // Count 2; the first Close leaves 1, the second frees the file.
    ++shared.items[size_t(number) - 1].Count;
    return number;
  }
  TP3DFile* file = new (std::nothrow) TP3DFile;
  if (!file) {
    mapErrorMessageUn(kP3DErrMemory, path);
    return 0;
  }
  int number;
  try {
    // The item is entered with Count 1 before the file is read, so a single Close undoes
    // everything if reading fails.
    number = Append(P3DITEM{file, 1});
  } catch (const std::bad_alloc&) {
    // No item owns the file yet and there is no number to Close, so it is deleted directly.
    delete file;
    mapErrorMessageUn(kP3DErrMemory, path);
    return 0;
  }
  if (!file->Open(path, mode)) {
    // Brings Count from 1 to 0, which deletes the file and frees the slot. No message is raised
    // here, unlike in Create.
    Close(number);
    return 0;
  }
  return number;
}

int TP3DTable::Create(const char16_t* path, const P3DHEAD* head) {
  if (!path || !path[0]) return 0;
  // The null test must come first, since the others read the head. Length must equal the head
  // alone.
  if (!head || head->Ident != kP3DIdent || head->Length != sizeof(P3DHEAD) || head->Version != kP3DVersion) {
    mapErrorMessageUn(kP3DErrBad, path);
    return 0;
  }
  Shared& shared = Table();
  std::lock_guard<std::recursive_mutex> hold(shared.lock);
  // Unlike Open, an open path is not shared, as its file was not made from this head.
  if (ItemByName(path)) {
    mapErrorMessageUn(kP3DErrCreate, path);
    return 0;
  }
  TP3DFile* file = new (std::nothrow) TP3DFile;
  if (!file) {
    mapErrorMessageUn(kP3DErrMemory, path);
    return 0;
  }
  int number;
  try {
    number = Append(P3DITEM{file, 1});
  } catch (const std::bad_alloc&) {
    delete file;
    mapErrorMessageUn(kP3DErrMemory, path);
    return 0;
  }
  if (!file->Create(path, head)) {
    // The error flag lives in the file, so it must be read before Close deletes it.
    mapErrorMessageUn(file->GetLastErrorFlag(), path);
    Close(number);
    return 0;
  }
  return number;
}

void TP3DTable::Close(int number) {
  Shared& shared = Table();
  std::lock_guard<std::recursive_mutex> hold(shared.lock);
  // Unknown numbers and freed slots are ignored, which also keeps the index below in range.
  if (!Item(number)) return;
  P3DITEM& item = shared.items[size_t(number) - 1];
  if (--item.Count <= 0) {
    delete item.File;
    // The slot stays in the list for Append to reuse. After the last Close a caller must forget
    // the number, since it may come to mean another file.
    item = P3DITEM{nullptr, 0};
  }
}

// ---- Members of one file -------------------------------------------------------------

char* TP3DTable::GetHead(int n) const { return Item(n) ? Item(n)->GetHead() : nullptr; }
// Gives the file object, not text; PathOf shows how to reach the text.
const TP3DFile* TP3DTable::GetPath(int n) const { return Item(n); }
int TP3DTable::GetEditFlag(int n) const { return Item(n) ? Item(n)->GetEditFlag() : 0; }
int TP3DTable::SetEditFlag(int n) const { return Item(n) ? Item(n)->SetEditFlag() : 0; }
void TP3DTable::ClearEditFlag(int n) const {
  if (Item(n)) Item(n)->ClearEditFlag();
}
int TP3DTable::GetLastErrorFlag(int n) const { return Item(n) ? Item(n)->GetLastErrorFlag() : 0; }
void TP3DTable::ClearLastErrorFlag(int n) const {
  if (Item(n)) Item(n)->ClearLastErrorFlag();
}
int TP3DTable::GetWriteFlag(int n) const { return Item(n) ? Item(n)->GetWriteFlag() : 0; }
int TP3DTable::ObjParamRealCount(int n) const { return Item(n) ? Item(n)->GetObjParamRealCount() : 0; }
int TP3DTable::TextureRealCount(int n) const { return Item(n) ? Item(n)->GetTextureRealCount() : 0; }
int TP3DTable::OtherRecordRealCount(int n) const { return Item(n) ? Item(n)->GetOtherRecordRealCount() : 0; }

int TP3DTable::CreateRecTable(int n, int expected, int table) const {
  return Item(n) ? Item(n)->CreateRecTable(expected, table) : 0;
}
int TP3DTable::GetNewRecord(int n, int table) const { return Item(n) ? Item(n)->GetNewRecord(table) : 0; }
RSCRECORD* TP3DTable::GetRecord(int n, int k, int type) const { return Item(n) ? Item(n)->GetRecord(k, type) : nullptr; }
int TP3DTable::GetObjParamRefer(int n, uint32_t key) const { return Item(n) ? Item(n)->GetObjParamRefer(key) : 0; }
char* TP3DTable::GetParam(int n, int k) const { return Item(n) ? Item(n)->GetParam(k) : nullptr; }
int TP3DTable::GetParamNumberbyKey(int n, uint32_t key) const {
  return Item(n) ? Item(n)->GetParamNumberbyKey(key) : 0;
}
int TP3DTable::GetTextureNumberbyKey(int n, uint32_t key) const {
  return Item(n) ? Item(n)->GetTextureNumberbyKey(key) : 0;
}
int TP3DTable::GetOtherNumberbyKey(int n, uint32_t key) const {
  return Item(n) ? Item(n)->GetOtherNumberbyKey(key) : 0;
}
int TP3DTable::Set3DImageParam(int n, uint32_t key, int value, int length, const char* parameters) const {
  // Null parameters give 0 here, before the file is asked.
  return Item(n) && parameters ? Item(n)->Set3DImageParam(key, value, length, parameters) : 0;
}
int TP3DTable::Create3DImage(int n, RSCRECORD* desc, int value, int length, const char* parameters,
                             const char* name) const {
  return Item(n) && desc && parameters ? Item(n)->Create3DImage(desc, value, length, parameters, name) : 0;
}
int TP3DTable::CreateRecordTree(int n, RSCRECORD* desc, int type, int length, const char* data) const {
  // Only the descriptor is checked; data is passed on even when null.
  return Item(n) && desc ? Item(n)->CreateRecordTree(desc, type, length, data) : 0;
}
int TP3DTable::Create3DDefaultImage(int n, RSCRECORD* desc) const {
  return Item(n) && desc ? Item(n)->Create3DDefaultImage(desc) : 0;
}
int TP3DTable::Create3DTexture(int n, RSCRECORD* desc, const ::RECTEXTURE* texture, const char* name) const {
  return Item(n) && desc && texture ? Item(n)->Create3DTexture(desc, texture, name) : 0;
}
int TP3DTable::Replace3DTexture(int n, RSCRECORD* desc, const ::RECTEXTURE* texture, const char* name) const {
  return Item(n) && desc && texture ? Item(n)->Replace3DTexture(desc, texture, name) : 0;
}
int TP3DTable::Create3DMaterial(int n, RSCRECORD* desc, const ::ACT3DMATERIALMODE* material,
                                const char* name) const {
  return Item(n) && desc && material ? Item(n)->Create3DMaterial(desc, material, name) : 0;
}

// ---- The save's access ------------------------------------------------------------------

namespace {

// Free functions taking a file number first, so they can be stored in the access fields without a
// table object.
int WriteFlagOf(int n) { return P3DTable().GetWriteFlag(n); }
int EditFlagOf(int n) { return P3DTable().GetEditFlag(n); }
void ClearEditFlagOf(int n) { P3DTable().ClearEditFlag(n); }
const char16_t* PathOf(int n) {
  const TP3DFile* file = P3DTable().Item(n);
  return file ? file->GetPath() : nullptr;
}
const char* HeadOf(int n) { return P3DTable().GetHead(n); }
int RecordCountOf(int n, int group) {
  TP3DFile* file = P3DTable().Item(n);
  if (!file) return 0;
  // A group outside 1 to 3 counts as 0 records, matching the refusal in RecordOf.
  return group == 1 ? file->GetObjParamRealCount() : group == 2 ? file->GetTextureRealCount()
                                                                 : group == 3 ? file->GetOtherRecordRealCount() : 0;
}
// Both outputs are written only on success; after false the caller must not read them.
bool RecordOf(int n, int group, int k, const char** bytes, uint32_t* state) {
  TP3DFile* file = P3DTable().Item(n);
  if (!file || group < 1 || group > 3) return false;
  const RSCRECORD* d = file->GetRecord(k, group == 1 ? 1 : group == 2 ? 2 : 3);
  if (!d) return false;
  *bytes = d->Record;
  *state = uint32_t(d->State);
  return true;
}

}  // namespace

// Ties the seven access fields to the functions above, so the save works with file numbers and
// needs no knowledge of the table class.
void InstallP3DLibraryAccess() {
  Rsc3DLibraryAccess access;
  access.writeFlag = WriteFlagOf;
  access.editFlag = EditFlagOf;
  access.clearEditFlag = ClearEditFlagOf;
  access.path = PathOf;
  access.head = HeadOf;
  access.recordCount = RecordCountOf;
  access.record = RecordOf;
  InstallRsc3DLibraryAccess(access);
}

}  // namespace kst
