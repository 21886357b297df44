#include "document/kst_doclist.h"

#include <new>

#include "document/kst_filekind.h"
#include "foundation/kst_folders.h"
#include "foundation/kst_messages.h"
#include "platform/kst_file.h"
#include "platform/kst_guard.h"
#include "platform/kst_text.h"
#include "render/kst_dib_memory.h"
#include "server/kst_maplink.h"
#include "server/web/kst_weblibrary.h"
#include "vectormap/kst_map_copy.h"

namespace kst {
namespace {

enum : int32_t {
  kErrorOpen = 60006,
  kErrorNotFound = 60007,
  kErrorTooMany = 60020,
  kErrorParameters = 60040,
};

void SetError(int32_t* error, int32_t code) {
  if (error) *error = code;
}

bool Readable(const char16_t* name) {
  FileHandle file(OpenFile({name, WideLength(name, 4095)}, kAccessRead, kShareReadWrite, kOpenExisting));
  return static_cast<bool>(file);
}

// Lists a new document; a refused one is destroyed again.
TKestrum* ListOrDestroy(TKestrum* document, int32_t* error) {
  if (DocumentList().Append(document, error)) return document;
  delete document;
  return nullptr;
}

}  // namespace

// ---- the list ----

int TDocumentList::Append(TKestrum* document, int32_t* error) {
  if (!document) return 0;
  list_.Lock();
  const bool full = maximum_ > 0 && list_.Count() >= maximum_;
  int n = full ? 0 : list_.Append(static_cast<void*>(document));
  list_.UnLock();
  if (!n) SetError(error, full ? int32_t(kErrorTooMany) : int32_t(kErrorMemory));
  return n;
}

int TDocumentList::Check(HMAP document) { return document ? list_.Check(reinterpret_cast<void*>(document)) : 0; }

namespace {
// The document this thread found listed last, and the list's count of
// removals read before that check.
struct LastDocument {
  HMAP document = 0;
  uint64_t removed = 0;
};
thread_local LastDocument tLastDocument;
}  // namespace

TKestrum* TDocumentList::Find(HMAP document) {
  if (!document) return nullptr;
  LastDocument& last = tLastDocument;
  const uint64_t removed = removed_.load(std::memory_order_acquire);
  if (last.document == document && last.removed == removed) return reinterpret_cast<TKestrum*>(document);
  if (!Check(document)) return nullptr;
  last = {document, removed};
  return reinterpret_cast<TKestrum*>(document);
}

int TDocumentList::Remove(HMAP document) {
  if (!document) return 0;
  const int place = list_.DeleteByItem(reinterpret_cast<void*>(document));
  if (place) removed_.fetch_add(1, std::memory_order_acq_rel);
  return place;
}

TKestrum* TDocumentList::Item(int n) { return static_cast<TKestrum*>(list_.Item(n)); }

int TDocumentList::SetMaxCount(int count) {
  list_.Lock();
  int result = 0;
  if (count >= 1 && maximum_ == 0) {
    maximum_ = count;
    list_.SetMaxListElementCount(count);
    result = 1;
  }
  list_.UnLock();
  return result;
}

TDocumentList& DocumentList() {
  static TDocumentList* list = new TDocumentList;  // documents left open at exit are not closed
  return *list;
}

namespace {
// The list is built when the library is loaded.
[[maybe_unused]] TDocumentList& gListAtLoad = DocumentList();
}  // namespace

TKestrum* GetKestrum(int n) { return DocumentList().Item(n); }

// ---- opening and closing ----

TKestrum* OpenAnyData(const char16_t* name, int mode, int32_t* error, const char16_t* password, int size) {
  if (!name) {
    SetError(error, kErrorParameters);
    return nullptr;
  }
  SetError(error, 0);
  TKestrum* document = new (std::nothrow) TKestrum;
  if (!document) {
    SetError(error, kErrorMemory);
    return nullptr;
  }
  if (!document->OpenData(name, mode, error, password, size)) {
    delete document;
    return nullptr;
  }
  return ListOrDestroy(document, error);
}

TKestrum* OpenMapDocument(const char16_t* name, int mode, const char16_t* password, int size) {
  TKestrum* document = new (std::nothrow) TKestrum;
  if (!document) {
    SetAccessError(kErrorMemory);
    return nullptr;
  }
  if (!document->OpenMap(name, mode, password, size)) {
    delete document;
    SetAccessError(kErrorOpen);
    return nullptr;
  }
  SetAccessError(0);
  int32_t error = 0;
  TKestrum* listed = ListOrDestroy(document, &error);
  if (!listed) SetAccessError(error);
  return listed;
}

void CloseDocument(HMAP handle) {
  if (DocumentList().Remove(handle)) delete reinterpret_cast<TKestrum*>(handle);
}

int DeleteDocumentMap(HMAP handle) {
  TKestrum* document = DocumentList().Find(handle);
  if (!document) return 0;
  // The name is taken whole and in UTF-16, so a name outside the ANSI code
  // page or beyond 1023 characters still finds the map's files.
  const std::u16string name = document->mainMap.FileName();
  CloseDocument(handle);
  return name.empty() ? 0 : DeleteMapByName(name.c_str(), 0);
}

int AppendAnyData(HMAP handle, const char16_t* name, int mode, int fitting, const char16_t* password, int size) {
  TKestrum* document = DocumentList().Find(handle);
  if (!document || !name) {
    SetAccessError(kErrorParameters);
    return 0;
  }
  (void)password;
  (void)size;
  SetAccessError(0);
  const uint32_t kind = CheckFileKind(name);
  bool opened = false;
  int number = 0;
  switch (kind) {
    case kKindPassport:
    case kKindSite:
    case kKindSitx:
    case kKindWfs:
      opened = document->OpenSite(name, mode, nullptr, fitting, password, size, 0) != nullptr;
      break;
    case kKindMtw:
    case kKindWcs: opened = document->OpenMtr(name, mode, fitting) != 0; break;
    case kKindMtl: opened = document->OpenMtl(name, mode) != 0; break;
    case kKindMtq: opened = document->OpenMtq(name, mode) != 0; break;
    case kKindBir: opened = document->OpenBir(name) != 0; break;
    case kKindWms: opened = document->OpenWMS(name) != 0; break;
    case kKindMpt: opened = document->AppendMpt(name, password, size) != 0; break;
    case kKindRsw:
    case kKindRswt: opened = document->OpenRst(name, mode, fitting, number) != nullptr; break;
    case kKindNone: {
      const int code = Readable(name) ? kErrorParameters : kErrorNotFound;
      ReportError(0, code, name, nullptr);
      SetAccessError(code);
      return 0;
    }
    default:
      ReportError(0, kErrorParameters, name, nullptr);
      SetAccessError(kErrorParameters);
      return 0;
  }
  if (!opened) {
    SetAccessError(kErrorOpen);
    return 0;
  }
  // Every kind added as a user map answers as one, the way the file check
  // folds them; a coverage answers as the height matrix it becomes.
  switch (kind) {
    case kKindSite:
    case kKindSitx:
    case kKindWfs: return static_cast<int>(kKindPassport);
    case kKindWcs: return static_cast<int>(kKindMtw);
    default: return static_cast<int>(kind);
  }
}

int ReOpenMap(TKestrum& document, const char16_t* name, const char16_t* password, int size) {
  // The present main map stays open until the new one has opened, so a
  // failure leaves the document as it was, password-protected map and all.
  if (!document.OpenMap(name, 0, password, size, true)) return 0;
  char16_t built[2048 / sizeof(char16_t)];
  if (BuildIniNameUn(name, built, sizeof built)) document.SetMapIniName(built);
  document.SetRegion(document.GetPaintControl());
  return 1;
}

int CloseKestrum() {
  // Every map server connection is closed and the web-layer client is
  // released. The drawing engine is shut down only when no document
  // is open any more: open documents keep painting.
  CloseMapLink();
  FreeWebLibraries();
  if (DocumentList().Count() == 0) CloseGDIPlus();
  return 1;
}

}  // namespace kst
