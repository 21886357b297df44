// Construction, opening and closing of a vector map, its classifier and
// its sheets, and the map's object read path over the storage.
#include "vectormap/kst_map.h"

#include <algorithm>
#include <cstring>

#include "classifier/kst_rsc_list.h"
#include "foundation/kst_folders.h"
#include "foundation/kst_messages.h"
#include "foundation/kst_paths.h"
#include "geodesy/kst_tables.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"
#include "vectormap/kst_map_doc.h"
#include "vectormap/kst_map_seek.h"
#include "vectormap/kst_seekindex.h"
#include "vectormap/kst_storage_list.h"

namespace kst {

namespace {

// Error-report bits of a sheet record, one per failed file, and the bit of
// a record without its signature.
uint32_t ReportBit(uint32_t failedFile) {
  // Bit 0x08 is left out of this set because OpenList uses it for a record with a wrong signature.
  // The default 0x20 also takes failedFile 0, an error that names no file.
  switch (failedFile) {
    case kFailedHead: return 0x01;
    case kFailedData: return 0x02;
    case kFailedSemn: return 0x04;
    case kFailedDraw: return 0x10;
    default: return 0x20;
  }
}

const char* FailedName(uint32_t failedFile) {
  switch (failedFile) {
    case kFailedHead: return "HDR";
    case kFailedData: return "DAT";
    case kFailedSemn: return "SEM";
    case kFailedDraw: return "DRW";
    default: return "";
  }
}

}  // namespace

// The search index lives as long as the map object, so SeekIndex and GiveBackStorage use it
// without a null check.
TMap::TMap() : seekIndex_(std::make_unique<TMapSeekIndex>()) {}

TMap::~TMap() {
  CloseData();
  mapseek::Release(this);
}

// ---- Opening -------------------------------------------------------------------

bool TMap::BeginOpen(const char16_t* name) {
  // CloseData leaves closing_ at 1 for a map that was not linked, so the flag is cleared after it.
  // It also leaves no storage, so GetError answers from error_ until a storage is taken.
  CloseData();
  closing_ = 0;
  error_ = name ? 0 : 60040;
  return name != nullptr;
}

int TMap::OpenData(const char16_t* name, uint32_t mode, const char16_t* password, int passwordLength) {
  if (!BeginOpen(name)) return 0;
  // A non-zero mode keeps its two top bits and gains the read bit: 0x40000000 becomes 0xC0000000,
  // and 1 becomes 0x80000000, read only. Mode 0 asks for read and write.
  const uint32_t access = mode ? ((mode & 0xC0000000u) | 0x80000000u) : 0xC0000000u;
  if (!OpenMap(name, access, password, passwordLength, 0)) return 0;
  RestoreColors();
  // Cleared so that the first sheet opened from now on runs the one-time checks in OpenList.
  firstSheet_ = 0;
  return 1;
}

int TMap::OpenData(const char* name, uint32_t mode) {
  // The cast selects the UTF-16 overload, since a bare nullptr would fit both. Going through it
  // still closes the present data and sets 60040.
  if (!name) return OpenData(static_cast<const char16_t*>(nullptr), mode);
  std::u16string wide = AnsiToUtf16(std::string_view(name, strnlen(name, 1023)));
  return OpenData(wide.c_str(), mode);
}

int TMap::OpenDataInfo(const char16_t* name) {
  if (!BeginOpen(name)) return 0;
  // With infoOnly set, a classifier that cannot be opened does not fail the call, and the
  // structure check after an abnormal end is left out.
  return OpenMap(name, 0x80000000u, nullptr, 0, 1);
}

void TMap::GiveBackStorage() {
  if (!storage_) return;
  // The index describes the sheets of the storage being given up, so it is emptied before the
  // pointer goes, in each of the three ownership cases: borrowed (pointer dropped), private
  // (deleted), shared (returned to the list).
  seekIndex_->Clear();
  if (linked_) {
    storage_ = nullptr;
    linked_ = 0;
    return;
  }
  storage_->ClearTempMap();
  if (privateStorage_)
    delete storage_;
  else
    StorageList().Close(storage_);
  storage_ = nullptr;
  privateStorage_ = 0;
}

int TMap::OpenMap(const char16_t* name, uint32_t mode, const char16_t* password, int passwordLength, int infoOnly) {
  int closedBadly = 0;
  if (name) {
    GiveBackStorage();
    std::u16string_view n(name);
    HMAP document = 0;
    // The document is passed only for a user map, one with both parent_ and site_ set, whose name
    // ends in "sitx" in either case. Six characters is the shortest such name with a stem and a
    // dot, as in "a.sitx".
    if (n.size() >= 6 && EndsWithNoCase(n, u"sitx") && parent_ && site_) document = parent_;
    int code = 0;
    TMapStorage* storage = StorageList().Open(name, mode, &closedBadly, password, passwordLength, &code, document);
    if (!storage) {
      // storage_ is null at this point, so GetError reports this value; 60006 stands in when the
      // list gave no code of its own.
      error_ = code ? code : 60006;
      return 0;
    }
    storage_ = storage;
    privateStorage_ = 0;
    name_.assign(n.substr(0, 511));
    nameAnsi_ = Utf16ToAnsi(name_).substr(0, 511);
    // A WFS map's files lie beside the local file its storage opened.
    const std::u16string_view files = storage->GetHWFS() ? std::u16string_view(storage->GetFileName()) : n;
    folder_.assign(FolderOf(files).substr(0, 259));
    folderAnsi_ = Utf16ToAnsi(folder_).substr(0, 263);
  } else {
    // Without a name the storage, the names and the classifier binding stay; only the passport is
    // read again and the values derived from it below are renewed.
    if (!storage_) {
      error_ = 60006;
      return 0;
    }
    if (!storage_->OpenPasp(nullptr, 0, nullptr, nullptr, 0, nullptr, password, passwordLength)) {
      error_ = 60006;
      return 0;
    }
  }
  closing_ = 0;
  // Must come before SetDataProjection, which builds the transformation from the ellipsoid among
  // other things.
  CompleteEllipsoid();
  if (name) {
    // The length is bounded at 260 bytes, so a name without a closing zero is not read beyond
    // that. The stored name is taken relative to the map's folder.
    const char* rscName = storage_->GetRscName();
    const std::u16string rsc = PlatformName(folder_ + AnsiToUtf16(std::string_view(rscName, strnlen(rscName, 260))));
    if (!OpenRsc(rsc.c_str()) && !infoOnly) {
      // A refused open gives the storage back without saving: what the
      // open completed in memory (the ellipsoid) must not reach the file.
      GiveBackStorage();
      CloseRsc();
      error_ = 60006;
      return 0;
    }
  }
  zeroX_ = storage_->Head().ZeroX;
  zeroY_ = storage_->Head().ZeroY;
  // Metres per map unit, the factor in Dis2MetX and its companions. With a unit size of 0.5 and
  // zeroX_ 1000, map x 20 is 20 * 0.5 + 1000 = 1010 m. Real-metric maps use the factor 1.
  metInDis_ = storage_->IsRealMetric() ? 1.0 : storage_->UnitSize();
  SetDataProjection();
  // A map its previous user left abnormally has its structure checked,
  // unless the map's document declined that before.
  if (closedBadly && !infoOnly && GetTotalMapCount() < 32) {
    // The flag belongs to the document and may be absent (null); the control then still runs, but
    // a refusal is not remembered. Setting it to 1 spares the document's later maps the same
    // control.
    int* declined = DocumentStructureDeclined(parent_);
    if (!(declined && *declined) && StructureControl() == -1 && declined) *declined = 1;
  }
  return 1;
}

void TMap::CompleteEllipsoid() {
  const ELLIPSOIDPARAM& stored = storage_->GetRealEllipsoidParameters();
  ellipsoid_ = stored;
  const int kind = storage_->GetRealMapRegister().EllipsoideKind;
  // Only a passport whose semi-major axis is 0 is completed, and only for kinds 1 to 47; any other
  // keeps the stored values, even if they are empty.
  if (stored.SemiMajorAxis == 0 && kind >= 1 && kind <= 47) {
    ELLIPSOIDPARAM known{};
    GetEllipsoidParam(kind, known);
    // With a hidden passport the storage is left alone and only the map's own copy receives the
    // table values.
    if (!storage_->IsHidePassport()) storage_->SetEllipsoidParameters(known);
    ellipsoid_ = known;
  }
}

// The classifier file: as named when it exists, else by its name and
// extension in the common classifier folder, then in the host program's
// folder; else the name unchanged.
std::u16string TMap::FindRsc(const char16_t* name) const {
  std::u16string given(name);
  if (FileExists(given)) return given;
  // The fallback folders are searched by file name alone; the folder part of the given name is
  // dropped.
  const std::u16string file(NameOf(given));
  for (const char16_t* folder : {CommonRscFolderUn(), ShellFolderUn()}) {
    if (!folder || !*folder) continue;
    std::u16string path(folder);
    if (!path.empty() && !IsPathSeparator(path.back())) path += u'/';
    path += file;
    if (FileExists(path)) return path;
  }
  return given;
}

int TMap::OpenRsc(const char16_t* name) {
  if (!name || !*name) return 0;
  // The old binding goes before the new one is tried, so a failed open leaves the map without a
  // classifier. ChangeRsc relies on knowing this and reopens the old one itself. An empty name
  // returns earlier and keeps the binding.
  CloseRsc();
  int code = 0;
  int index = 0;
  // The classifier of a map that is not local is opened through the map's alias and server handle,
  // with a 32-byte key from the storage; the search in local folders applies to local maps only.
  if (storage_ && !storage_->IsMapLocal()) {
    const uint8_t* key = storage_->CacheKey(1);
    index = RscList().OpenAlias(name, storage_->GetAliasHandle(), storage_->GetServerHandle(),
                                storage_->IsRscEdit() ? 0x100 : 0, reinterpret_cast<const char*>(key), 32, &code);
  } else {
    std::u16string file = FindRsc(name);
    index = RscList().Open(file.c_str(), &code);
  }
  if (!index) {
    if (storage_)
      storage_->ErrorMessage(code ? code : 60006, name);
    else
      ReportError(0, code ? code : 60006, name, nullptr);
    return 0;
  }
  rscIdent_ = index;
  // The storage keeps the index too, so it has to follow each successful binding.
  if (storage_) storage_->SetRscIdent(index);
  return index;
}

int TMap::ChangeRsc(const char16_t* name) {
  // IsWrite is 0 without a storage, so it must stand before the calls through storage_. A linked
  // map is refused because its classifier belongs to the map it borrows from.
  if (!name || !IsWrite() || !storage_->IsMapLocal() || linked_) return 0;
  LISTSTACK* first = storage_->GetListStack(1);
  CriticalSection dummy;
  // Gives the lock below something to hold when the map has no record for sheet 1.
  CriticalLock hold(first ? first->section : dummy);
  char16_t previous[1024] = {};
  // Read before OpenRsc, which closes the present classifier; it is needed to bind the old one
  // again if the new one fails.
  if (TMapRsc* rsc = RscList().Item(rscIdent_)) rsc->GetRscName(previous, sizeof previous);
  if (OpenRsc(name)) {
    char16_t now[1024] = {};
    // The name is asked back from the bound classifier because FindRsc may have found the file in
    // another folder. Only its file name goes into the passport, as OpenMap puts the map's folder
    // before it.
    GetResource()->GetRscName(now, sizeof now);
    std::string file = Utf16ToAnsi(NameOf(now));
    CopyToBuffer(storage_->HeadForEdit().RscName, sizeof storage_->Head().RscName, file);
    GetResource()->AdjustData();
    return 1;
  }
  if (previous[0]) OpenRsc(previous);
  return 0;
}

void TMap::CloseRsc() {
  // A linked map only forgets the index: it never opened that list entry, and the lender still
  // uses it.
  if (rscIdent_ && !linked_) RscList().Close(rscIdent_);
  rscIdent_ = 0;
}

void TMap::CloseStorage(TMapStorage* storage) {
  if (!storage || storage == storage_) {
    GiveBackStorage();
    return;
  }
  StorageList().Close(storage);
}

void TMap::SetPrivateStorage(TMapStorage* storage) {
  GiveBackStorage();
  // From here the map owns the storage: GiveBackStorage deletes it instead of returning it to the
  // list.
  storage_ = storage;
  privateStorage_ = storage ? 1 : 0;
  if (storage_) SetDataProjection();
}

void TMap::CloseData() {
  // A linked map drops the borrowed storage and classifier without saving, closing or notifying;
  // these remain the lender's business.
  if (linked_) {
    storage_ = nullptr;
    rscIdent_ = 0;
    zeroX_ = zeroY_ = 0;
    linked_ = 0;
  } else {
    closing_ = 1;
    if (storage_) {
      storage_->CloseList(-1);
      // Pending passport changes are written only for an active, editable map that is not
      // temporary. This must precede GiveBackStorage, which does not save.
      if (storage_->IsActive() && !storage_->IsTempMap() && storage_->IsEdit() && storage_->IsDirty())
        storage_->Save(0);
      if (storage_->IsTempMap()) storage_->ClosePasp();
    }
    // Done after the sheets are closed, and only when SetRemoveFolder asked for it.
    if (removeFolder_ && !folder_.empty()) RemoveFolder(folder_);
    if (TMapRsc* rsc = RscList().Item(rscIdent_)) {
      if (rsc->IsWrite()) rsc->Save(0);
    }
    // Remembered here because GiveBackStorage clears storage_, while the notice is to go out only
    // after the data are gone.
    const bool held = storage_ != nullptr;
    GiveBackStorage();
    CloseRsc();
    // The host forgets every sheet of the closed map (sheet 0: all of them).
    if (held) NotifySheetReload(0);
  }
  // Back to the values of a new map object. As the openers pass through CloseData first,
  // SetRemoveFolder has effect only when called after opening.
  realMetric_ = 1;
  realGeo_ = 0;
  removeFolder_ = 0;
}

int TMap::LinkStorage(TMap* map) {
  // A map cannot link to itself: CloseData would give away the very storage it is about to borrow.
  if (!map || !map->storage_ || map == this) return 0;
  CloseData();
  storage_ = map->storage_;
  site_ = map->site_;
  rscIdent_ = map->rscIdent_;
  zeroX_ = map->zeroX_;
  zeroY_ = map->zeroY_;
  ellipsoid_ = map->ellipsoid_;
  // Marks storage and classifier as borrowed, which is what keeps CloseData, GiveBackStorage and
  // CloseRsc from releasing them.
  linked_ = 1;
  closing_ = 0;
  SetDataProjection();
  return 1;
}

// ---- Sheets --------------------------------------------------------------------

void TMap::ReportSheetError(int sheet, int code, uint32_t failedFile) {
  if (!storage_ || code == 0) return;
  SHEETDESC* d = storage_->GetListDesc(sheet);
  const uint32_t bit = ReportBit(failedFile);
  if (d) {
    // A failure already reported for this file of the sheet is passed over, so repeated open
    // attempts do not repeat the message. Without a sheet record there is nowhere to note it, and
    // the message is sent each time.
    if (d->ErrorBits & bit) return;
    d->ErrorBits |= bit;
  }
  std::u16string text = name_;
  if (failedFile) text += u" (" + AnsiToUtf16(FailedName(failedFile)) + u")";
  // The last error is saved around the report and put back, so the caller still finds the code of
  // the original failure.
  const int keep = storage_->GetLastError();
  storage_->ErrorMessage(code, text.c_str());
  storage_->Error(keep);
}

int TMap::OpenList(int sheet) {
  if (!storage_ || sheet < 1 || sheet > storage_->Count()) return 0;
  SHEETDESC* d = storage_->GetListDesc(sheet);
  if (!d) return 0;
  if (d->Signature != kSheetSignature) {
    if (!(d->ErrorBits & 0x08)) {
      d->ErrorBits |= 0x08;
      storage_->ErrorMessage(60005, name_.c_str());
    }
    return 0;
  }
  uint32_t failed = 0;
  if (!storage_->OpenList(sheet, &failed)) {
    ReportSheetError(sheet, storage_->GetLastError(), failed);
    return 0;
  }
  // The sheet did open, but one of its files failed: this is reported and the result is still 1.
  if (failed && storage_->GetLastError()) ReportSheetError(sheet, storage_->GetLastError(), failed);
  if (!firstSheet_ && !storage_->IsSleep()) {
    // Set before the checks, so that a sheet opened in the course of them does not start them
    // again. While the storage sleeps the flag stays 0 and a later OpenList makes the checks.
    firstSheet_ = 1;
    storage_->IsDataHotReady(sheet);
    // A server map's classifier catches up with the server's copy.
    if (!storage_->IsMapLocal()) GetResource()->AdjustData();
    else CheckObjectCodes();
  }
  return 1;
}

int TMap::IsOpenList(int sheet) {
  if (sheet < 1 || !storage_) return 0;
  LISTSTACK* s = storage_->GetListStack(sheet);
  // The quick path needs both an open head file and an active head cache; otherwise OpenList runs
  // in full.
  if (s && s->files[kSlotHead] != 0 && s->head.IsActive()) return 1;
  return OpenList(sheet);
}

// ---- Classifier ----------------------------------------------------------------

TMapRsc* TMap::GetResource() {
  TMapRsc* rsc = rscIdent_ ? RscList().Item(rscIdent_) : nullptr;
  // The result is never null: an unbound map, or an index the list no longer knows, gets the
  // default classifier.
  return rsc ? rsc : &DefaultRsc();
}

int TMap::GetRscFileName(char16_t* buffer, int size) {
  if (!buffer || size < 2) return 0;
  TMapRsc* rsc = rscIdent_ ? RscList().Item(rscIdent_) : nullptr;
  std::u16string name;
  if (!rsc || !rsc->IsActive()) {
    if (!storage_) return 0;
    const char* stored = storage_->GetRscName();
    name = PlatformName(AnsiToUtf16(std::string_view(stored, strnlen(stored, 260))));
  } else {
    char16_t full[1024] = {};
    rsc->GetRscName(full, sizeof full);
    name = full;
  }
  // size counts bytes: 10 gives 10 / 2 - 1 = 4 characters and the closing zero, 2 gives an empty
  // string. Longer names are cut, still with result 1.
  const size_t n = std::min<size_t>(name.size(), static_cast<size_t>(size / 2 - 1));
  std::memcpy(buffer, name.data(), n * 2);
  buffer[n] = 0;
  return 1;
}

int TMap::GetRscFileName(char* buffer, int size) {
  if (!buffer || size < 1) return 0;
  char16_t wide[1024];
  if (!GetRscFileName(wide, sizeof wide)) return 0;
  CopyToBuffer(buffer, static_cast<size_t>(size), Utf16ToAnsi(wide));
  return 1;
}

int TMap::GetRscNameByName(const char16_t* name, char16_t* buffer, int size) {
  if (!name || !buffer) return 0;
  // This map object itself does the reading, so whatever it had open is closed, and it ends up
  // closed as well.
  CloseData();
  if (!OpenDataInfo(name)) return 0;
  int result = GetRscFileName(buffer, size);
  CloseData();
  return result;
}

std::vector<uint32_t> TMap::BaseColors() const {
  const COLORREF* base = colors_.GetStandardPalette();
  return std::vector<uint32_t>(base, base + colors_.GetColorCount());
}

int TMap::RestoreColors() {
  TMapRsc* rsc = GetResource();
  // With an inactive classifier the colours and the style stay as they were.
  if (rsc->IsActive()) {
    colors_.LoadPalette(rsc, 1);
    colorStyle_ = rsc->ColorStyle();
  }
  return colorStyle_;
}

int TMap::SetPaletteByNumber(int n) {
  if (!colors_.LoadPalette(GetResource(), n)) return 0;
  // Kept only after a successful load, so the number continues to match the colours in use.
  paletteNumber_ = n;
  return 1;
}

int TMap::IsPaletteUnique() {
  COLORREF colours[TBaseColors::kMaxColors];
  const int count = TMapColors::ClassifierPalette(GetResource(), paletteNumber_, colours);
  if (count < 0) return 0;
  // The counts are compared first because the memory comparison below runs over count entries of
  // both palettes.
  if (count != colors_.GetColorCount()) return 1;
  return count > 0 && std::memcmp(colors_.GetStandardPalette(), colours, sizeof(COLORREF) * size_t(count)) != 0 ? 1
                                                                                                               : 0;
}

int TMap::GetUserCount() {
  if (!storage_) return 0;
  // The writers the transaction log records (every opening for writing, in
  // this process or another) plus the other maps of this process that share
  // the storage.
  const int refer = StorageList().GetReferCount(storage_);
  // The reference count includes this map, hence the 1 taken off: 2 logged writers and 3 maps
  // sharing the storage give 2 + 3 - 1 = 4.
  return storage_->GetActionUserCount() + refer - 1;
}

// ---- Object read path ----------------------------------------------------------

char* TMap::GetHead(int number, int sheet, int* hint) { return storage_ ? storage_->GetHead(sheet, number, hint) : nullptr; }

char* TMap::GetLongMetric(int64_t position, int sheet) {
  return storage_ ? storage_->GetLongMetric(sheet, position) : nullptr;
}

char* TMap::GetSemantic(int64_t position, int sheet) {
  return storage_ ? storage_->GetSemantic(sheet, position) : nullptr;
}

char* TMap::GetGraphic(int64_t position, int sheet) {
  return storage_ && position ? storage_->GetGraphic(sheet, position) : nullptr;
}

char* TMap::GetData(const char* head, int sheet) {
  if (!storage_ || !head) return nullptr;
  uint32_t metric;
  // Bytes 40 and 8 are the Metric and Local fields of HEADRECORD. Copying them out avoids any
  // demand on the alignment of head.
  std::memcpy(&metric, head + 40, 4);
  uint16_t local;
  std::memcpy(&local, head + 8, 2);
  // Widened before scaling: a stored position of 0x20000000 times 16 is 0x200000000, which no
  // longer fits 32 bits.
  int64_t position = metric;
  const SHEETDESC* d = storage_->GetListDesc(sheet);
  // Metric positions in 16-byte units (head unit 1 and the sheet's flag).
  if (((local >> 4) & 0x0F) == 1 && d && d->LargeMetric) position *= 16;
  return storage_->GetLongMetric(sheet, position);
}

char* TMap::GetDraw(const char* head, int sheet) {
  if (!storage_ || !head) return nullptr;
  uint32_t position;
  // Byte 44 is the Graphic field. Unlike metric positions it is used without scaling, and 0 means
  // the object has none.
  std::memcpy(&position, head + 44, 4);
  return position ? storage_->GetGraphic(sheet, position) : nullptr;
}

char* TMap::GetSemn(const char* head, int sheet) {
  if (!storage_ || !head) return nullptr;
  uint32_t position;
  // Byte 36 is the Semantic field, where 0 means no semantics.
  std::memcpy(&position, head + 36, 4);
  return position ? storage_->GetSemantic(sheet, position) : nullptr;
}

int TMap::UpdateHead(int number, const char* head, int sheet) {
  // The map takes the number first, the storage the sheet first. Both are int, so the compiler
  // does not notice a swap.
  return storage_ ? storage_->UpdateHead(sheet, number, head) : 0;
}

int TMap::ReadDescBuffer(int sheet, int64_t position, void* buffer, int length) {
  return storage_ ? storage_->ReadDescBuffer(sheet, position, buffer, length) : 0;
}
int TMap::ReadData(int sheet, int64_t position, void* buffer, int length) {
  return storage_ ? storage_->ReadData(sheet, position, buffer, length) : 0;
}
int TMap::ReadSemn(int sheet, int64_t position, void* buffer, int length) {
  return storage_ ? storage_->ReadSemn(sheet, position, buffer, length) : 0;
}
int TMap::ReadDraw(int sheet, int64_t position, void* buffer, int length) {
  return storage_ ? storage_->ReadDraw(sheet, position, buffer, length) : 0;
}

int TMap::ReadVector(int sheet, int number, void* record, int length) {
  // Here the sheet comes first on both sides, unlike GetHead and UpdateHead.
  return storage_ ? storage_->ReadVector(sheet, number, record, length) : 0;
}
int TMap::WriteVector(int sheet, int number, const void* record, int length) {
  return storage_ ? storage_->WriteVector(sheet, number, record, length) : 0;
}

FVZER* TMap::GetZeroHead(int sheet) { return storage_ ? storage_->GetZeroHead(sheet) : nullptr; }

int TMap::GetFirstObjectNumber(int sheet) {
  const FVZER* z = GetZeroHead(sheet);
  // Without a zero head of the right signature the first number is 1 and GetLastObjectNumber gives
  // 0, so a range from first to last is empty.
  return z && z->Ident == kHeadFileSignature ? z->First : 1;
}

int TMap::GetLastObjectNumber(int sheet) {
  const FVZER* z = GetZeroHead(sheet);
  return z && z->Ident == kHeadFileSignature ? z->Last : 0;
}

char* TMap::GetFirstObject(int sheet, int* hint) { return GetHead(GetFirstObjectNumber(sheet), sheet, hint); }
char* TMap::GetLastObject(int sheet, int* hint) { return GetHead(GetLastObjectNumber(sheet), sheet, hint); }

int TMap::IsDataHotReady(int sheet) { return storage_ ? storage_->IsDataHotReady(sheet) : 0; }
int TMap::UpdateListCache(int sheet) { return storage_ ? storage_->UpdateListCache(sheet) : 0; }

}  // namespace kst
