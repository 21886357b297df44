// Projects, layers by number and server copies through the document.
#include "document/kst_docprojects.h"

#include <memory>
#include <new>
#include <string>

#include "document/kst_doccreate.h"
#include "document/kst_doclist.h"
#include "document/kst_filekind.h"
#include "platform/kst_guard.h"
#include "vectormap/kst_map.h"

namespace kst {
namespace {

enum : int { kErrorOpen = 60006, kErrorParameters = 60040 };

// The name is only tested for null, so an empty one passes. The access error is set on failure and
// left alone on success.
TKestrum* Required(HMAP document, const void* name) {
  TKestrum* doc = Doc(document);
  if (!doc || !name) SetAccessError(kErrorParameters);
  return doc && name ? doc : nullptr;
}

}  // namespace

// ---- projects ----

TKestrum* OpenProjectDocument(const char16_t* name) {
  // The pointer owns the document until it is listed, so every early return destroys it.
  std::unique_ptr<TKestrum> doc(new (std::nothrow) TKestrum);
  if (!doc) {
    SetAccessError(kErrorMemory);
    return nullptr;
  }
  // A null name is reported as 60006, the same as a project that fails to open.
  if (!name || !doc->OpenMpt(name, nullptr, 0, 0)) {
    SetAccessError(kErrorOpen);
    return nullptr;
  }
  SetAccessError(0);
  int32_t error = 0;
  // Ownership is given up only once the list has accepted the document; a refused one is destroyed
  // and the list's reason becomes the access error.
  if (DocumentList().Append(doc.get(), &error)) return doc.release();
  SetAccessError(error);
  return nullptr;
}

TKestrum* OpenProjectDocumentAnsi(const char* name) {
  std::u16string wide;
  // A name that can't be converted returns here, before the access error is touched by this code.
  if (!WideName1024(name, wide)) return nullptr;
  return OpenProjectDocument(wide.c_str());
}

int AppendProject(HMAP document, const char16_t* name) {
  TKestrum* doc = Required(document, name);
  return doc ? doc->AppendMpt(name, nullptr, 0) : 0;
}

int AppendProjectAnsi(HMAP document, const char* name) {
  std::u16string wide;
  if (!WideName1024(name, wide)) return 0;
  return AppendProject(document, wide.c_str());
}

int SaveProject(HMAP document, const char16_t* name) {
  TKestrum* doc = Required(document, name);
  return doc ? doc->SaveMpt(name) : 0;
}

int SaveProjectAnsi(HMAP document, const char* name) {
  // Checked before the conversion so that an unlisted handle or a null name gets 60040; the call
  // to SaveProject checks the handle again.
  if (!Required(document, name)) return 0;
  std::u16string wide;
  if (!WideName1024(name, wide)) {
    SetAccessError(kErrorParameters);
    return 0;
  }
  return SaveProject(document, wide.c_str());
}

// ---- layers by number ----

int OpenMtrForMap(HMAP document, const char16_t* name, int mode) {
  TKestrum* doc = Required(document, name);
  return doc ? doc->OpenMtr(name, mode, -1) : 0;
}

int OpenMtrForMapAnsi(HMAP document, const char* name, int mode) {
  std::u16string wide;
  if (!WideName1024(name, wide)) return 0;
  return OpenMtrForMap(document, wide.c_str(), mode);
}

int CloseMtrForMap(HMAP document, int number) {
  // The address of number is never null, so this tests the handle alone.
  TKestrum* doc = Required(document, &number);
  if (!doc) return 0;
  doc->CloseMtr(number);
  // 1 means that the document was listed; it does not tell whether a layer had this number.
  return 1;
}

int OpenRstForMap(HMAP document, const char16_t* name, int mode) {
  TKestrum* doc = Required(document, name);
  int number = 0;
  // OpenRst fills in number, which becomes the result. Any failure, a raster that won't open
  // included, ends with access error 60040.
  if (doc && doc->OpenRst(name, mode, -1, number)) return number;
  SetAccessError(kErrorParameters);
  return 0;
}

int OpenRstForMapAnsi(HMAP document, const char* name, int mode) {
  std::u16string wide;
  if (!WideName1024(name, wide)) return 0;
  return OpenRstForMap(document, wide.c_str(), mode);
}

int CloseRstForMap(HMAP document, int number) {
  // As in CloseMtrForMap, the second argument only satisfies the null test.
  TKestrum* doc = Required(document, &number);
  if (!doc) return 0;
  doc->CloseRst(number);
  return 1;
}

// ---- server copies ----

int CopyDataFromServer(const char16_t* name, int kind, const char16_t* target, int32_t* error) {
  // Stores the code if the caller wants it and gives the 0 to return. On success *error is not
  // written, so callers should judge by the result.
  auto fail = [&](int code) {
    if (error) *error = code;
    return 0;
  };
  if (!name || !target) return fail(kErrorParameters);
  bool vector = kind == 1;
  // A kind of 1 is taken at its word, 0 or less is decided by looking at the file, and 2 or more
  // is refused as not a vector map.
  if (kind <= 0) {
    const uint32_t found = CheckFileKind(name);
    vector = found == kKindPassport || found == kKindSite || found == kKindDotSite || found == kKindSitx;
  }
  if (!vector) return fail(kErrorParameters);
  // The map is a local one, opened for reading outside any document, so the document list is not
  // involved.
  TMap map;
  if (!map.OpenData(name, kStorageRead, nullptr, 0)) return fail(kErrorOpen);
  int code = 0;
  const int result = map.SaveMapAs(target, &code);
  map.CloseData();
  // If the save fails without giving a code, 60006 is reported, so a failure never comes with 0.
  if (!result) return fail(code ? code : kErrorOpen);
  return result;
}

}  // namespace kst
