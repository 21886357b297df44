// Exported functions of the user maps of a document: identity and lookup,
// opening and closing, names, sheets and files.
#include <cstring>
#include <string>

#include "document/kst_doclist.h"
#include "document/kst_kestrum.h"
#include "document/kst_site.h"
#include "kstmap/sites.h"
#include "objects/kst_objhandles.h"
#include "platform/kst_guard.h"
#include "platform/kst_text.h"

using kst::Doc;
using kst::TDocMap;
using kst::TKestrum;

namespace {

// Null covers both a pair that names no map and a map without storage.
kst::TMapStorage* StorageOf(HMAP hMap, HSITE hSite) {
  TDocMap* map = kst::MapOfDocument(hMap, hSite);
  return map ? map->GetStorage() : nullptr;
}
HSITE SiteHandle(TKestrum& doc, int number) {
  // The main map has no chain entry, so its handle is the address of the document itself; user
  // maps are identified by their chain entry. Callers must keep negative numbers out, since
  // anything but 0 goes to the chain.
  return number == 0 ? reinterpret_cast<HSITE>(&doc) : reinterpret_cast<HSITE>(doc.GetSiteChainByNumber(number));
}

std::u16string Wide(const WCHAR* text, size_t characters) {
  // Reads no more than the given number of characters. Null and an empty text look the same
  // afterwards, which is why OpenSite is told separately about a null name.
  return text ? std::u16string(text, kst::WideLength(text, characters)) : std::u16string();
}
std::u16string WideOf(const char* text, size_t characters) {
  if (!text) return std::u16string();
  // Up to two bytes are read per character, because a character of a multi-byte code page can take
  // two. The result is then cut to leave room for a terminator: with 260, at most 520 bytes are
  // read and 259 characters kept.
  std::u16string wide = kst::AnsiToUtf16(std::string_view(text, strnlen(text, characters * 2)));
  if (wide.size() > characters - 1) wide.resize(characters - 1);
  return wide;
}

// Wide output: at most size/2 - 1 characters, terminated; 1.
int PutWide(std::u16string_view text, WCHAR* buffer, int size) {
  if (!buffer || size < 2) return 0;
  // The size is in bytes, not characters: size 10 leaves room for 4 characters and the terminator,
  // size 2 for the terminator alone. A cut text still returns 1, so callers cannot detect
  // truncation.
  const size_t room = size_t(size) / 2 - 1;
  const size_t n = text.size() < room ? text.size() : room;
  std::memcpy(buffer, text.data(), n * sizeof(char16_t));
  buffer[n] = 0;
  return 1;
}
// 8-bit output: at most len - 1 bytes, terminated; 1.
int PutAnsi(std::string_view text, char* buffer, int len) {
  if (!buffer || len < 1) return 0;
  // The check for len >= 1 above keeps len - 1 from wrapping around. With len 5, "abcdefg" is
  // stored as "abcd".
  const size_t n = text.size() < size_t(len) - 1 ? text.size() : size_t(len) - 1;
  std::memcpy(buffer, text.data(), n);
  buffer[n] = 0;
  return 1;
}
// Wide output of an 8-bit text: the characters written with the
// terminator, 0 for an empty text.
int PutWideCount(const char* text, WCHAR* buffer, int size) {
  // An empty text returns 0 without touching the buffer, so after a 0 the buffer may still hold
  // old contents.
  if (!buffer || size < 2 || !text || !text[0]) return 0;
  const std::u16string wide = kst::AnsiToUtf16(std::string_view(text, strnlen(text, 4096)));
  const size_t room = size_t(size) / 2 - 1;
  const size_t n = wide.size() < room ? wide.size() : room;
  std::memcpy(buffer, wide.data(), n * sizeof(char16_t));
  buffer[n] = 0;
  // Counts the terminator: "AB" gives 3 in a large buffer, and 2 in one of 4 bytes, where only "A"
  // fits.
  return static_cast<int>(n + 1);
}

// Lets the functions that return a text pointer give an empty string instead of null.
const char* Text(const char* text) { return text ? text : ""; }

HSITE ByName(HMAP hMap, const std::u16string& name) {
  TKestrum* doc = Doc(hMap);
  // An empty name is refused, so it cannot match a map whose file name is empty.
  if (!doc || name.empty()) return 0;
  // Runs from the main map, 0, up to and including GetSiteCount, so the main map wins when two
  // maps share a file name.
  for (int n = 0; n <= doc->GetSiteCount(); ++n) {
    TDocMap* map = doc->GetMap(n);
    if (map && map->IsOpen() && map->SheetCount() > 0 && kst::EqualNoCase(map->FileName(), name))
      return SiteHandle(*doc, n);
  }
  return 0;
}

// Nomenclature matching: the text without trailing blanks, case ignored,
// followed by blanks only.
bool NomenclatureMatches(const char* nomenclature, std::string_view text) {
  if (!nomenclature) return false;
  const size_t length = strnlen(nomenclature, 256);
  // Besides ruling out a shorter nomenclature, this keeps the view taken on the next line inside
  // the text.
  if (length < text.size()) return false;
  if (kst::CompareNoCase(std::string_view(nomenclature, text.size()), text) != 0) return false;
  // Only blanks may follow the match: "N-37" matches "N-37  " but not "N-37-A".
  for (size_t k = text.size(); k < length; ++k)
    if (nomenclature[k] != ' ') return false;
  return true;
}

HSITE ByNomenclature(HMAP hMap, const char* text, int* sheetOut) {
  TKestrum* doc = Doc(hMap);
  if (!doc) return 0;
  // A view of the caller's text, not a copy; trimming the blanks only shortens the view and leaves
  // the text as it is.
  std::string_view wanted(text ? text : "", text ? strnlen(text, 1024) : 0);
  while (!wanted.empty() && wanted.back() == ' ') wanted.remove_suffix(1);
  for (int n = 0; n <= doc->GetSiteCount(); ++n) {
    TDocMap* map = doc->GetMap(n);
    // The storage is dereferenced for the sheet count below, so a map without one is skipped.
    if (!map || !map->GetStorage()) continue;
    for (int sheet = 1; sheet <= map->GetStorage()->Count(); ++sheet) {
      if (!NomenclatureMatches(map->Map().Nomenclature(sheet), wanted)) continue;
      // Written only on a match; when nothing is found the caller's value stays as it was.
      if (sheetOut) *sheetOut = sheet;
      return SiteHandle(*doc, n);
    }
  }
  return 0;
}

HSITE OpenSite(HMAP hMap, const std::u16string& name, int mode, int transform, const WCHAR* password,
               int passwordLength, bool nullName) {
  TKestrum* doc = Doc(hMap);
  // Only a null name is refused here; an empty one is still handed to the document.
  if (!doc || nullName) return 0;
  if (kst::SITCHAIN* site = doc->OpenSite(name.c_str(), mode, nullptr, transform, password, passwordLength, 0))
    return reinterpret_cast<HSITE>(site);
  // When no user map comes back and the name is the main map's own file, the document's handle is
  // returned. A successful result is therefore not always a chain entry.
  if (!name.empty() && doc->mainMap.IsOpen() && kst::EqualNoCase(doc->mainMap.FileName(), name))
    return reinterpret_cast<HSITE>(doc);
  return 0;
}

int CloseByName(HMAP hMap, const WCHAR* name, size_t characters) {
  TKestrum* doc = Doc(hMap);
  if (!doc) return 0;
  if (!name) {
    // A null name makes the same call as site 0 in mapCloseSiteForMap; an empty string goes
    // through the search instead.
    doc->CloseSite(0);
    return 1;
  }
  const std::u16string wanted = Wide(name, characters);
  // Starts at 1, so the main map is never closed by its name.
  for (int n = 1; n <= doc->GetSiteCount(); ++n) {
    if (kst::EqualNoCase(doc->GetMap(n)->FileName(), wanted)) {
      doc->CloseSite(n);
      // Leaves the loop at once: only the first match is closed, and the numbers are not used
      // again after the close.
      return 1;
    }
  }
  return 0;
}

}  // namespace

extern "C" {

// ---- identity and lookup ----

KST_API void* mapGetMap(HMAP hMap, HSITE hSite) {
  return KST_TRY(static_cast<void*>(nullptr), true, [&]() -> void* {
    TDocMap* map = kst::MapOfDocument(hMap, hSite);
    return map ? static_cast<void*>(&map->Map()) : nullptr;
  }());
}
KST_API int mapGetSiteCount(HMAP hMap) { return KST_TRY(0, Doc(hMap), Doc(hMap)->GetSiteCount()); }
KST_API HSITE mapGetSiteIdent(HMAP hMap, int number) {
  // Negative numbers are stopped here because SiteHandle would pass them on to the chain.
  return KST_TRY(HSITE(0), Doc(hMap) && number >= 0, SiteHandle(*Doc(hMap), number));
}
KST_API int mapGetSiteNumber(HMAP hMap, HSITE hSite) {
  return KST_TRY(0, Doc(hMap), Doc(hMap)->siteList.ItemNumber(hSite));
}
KST_API HSITE mapGetSiteIdentByNameUn(HMAP hMap, const WCHAR* name) {
  return KST_TRY(HSITE(0), name, ByName(hMap, Wide(name, 4095)));
}
KST_API HSITE mapGetSiteIdentByName(HMAP hMap, const char* name) {
  return KST_TRY(HSITE(0), name, ByName(hMap, WideOf(name, 260)));
}
KST_API HSITE mapGetSiteIdentByNomenclature(HMAP hMap, const char* text, int* sheet) {
  return KST_TRY(HSITE(0), text, ByNomenclature(hMap, text, sheet));
}
KST_API HSITE mapGetSiteIdentByNomenclatureUn(HMAP hMap, const WCHAR* text, int* sheet) {
  return KST_TRY(HSITE(0), true, [&] {
    std::string ansi = kst::Utf16ToAnsi(Wide(text, 1023));
    // The limit is applied again in bytes, since 1023 characters can convert to more than 1023
    // bytes.
    if (ansi.size() > 1023) ansi.resize(1023);
    return ByNomenclature(hMap, ansi.c_str(), sheet);
  }());
}
KST_API HSITE mapGetSiteIdentBySheetName(HMAP hMap, const char* text, int* sheet) {
  return mapGetSiteIdentByNomenclature(hMap, text, sheet);
}
KST_API HSITE mapGetSiteIdentBySheetNameUn(HMAP hMap, const WCHAR* name, int* sheetOut) {
  return KST_TRY(HSITE(0), Doc(hMap) && name, [&]() -> HSITE {
    TKestrum& doc = *Doc(hMap);
    const std::u16string wanted = Wide(name, 4095);
    for (int n = 0; n <= doc.GetSiteCount(); ++n) {
      TDocMap* map = doc.GetMap(n);
      if (!map) break;
      const int sheet = map->Map().GetListNumberBySheetName(wanted.c_str());
      // A result of 0 or less means that this map has no sheet of that name, and the next map is
      // tried.
      if (sheet <= 0) continue;
      if (sheetOut) *sheetOut = sheet;
      return SiteHandle(doc, n);
    }
    return 0;
  }());
}
KST_API HSITE mapGetActiveSite(HMAP hMap) {
  return KST_TRY(HSITE(0), Doc(hMap), SiteHandle(*Doc(hMap), Doc(hMap)->ActiveMapNumber()));
}
KST_API int mapSetActiveSite(HMAP hMap, HSITE hSite) {
  // With an argument ActiveMapNumber sets the active map; without one, as in mapGetActiveSite, it
  // reads it.
  return KST_TRY(0, Doc(hMap), Doc(hMap)->ActiveMapNumber(Doc(hMap)->siteList.ItemNumber(hSite)));
}
KST_API HSITE mapGetCurrentViewSite(HMAP hMap) {
  return KST_TRY(HSITE(0), Doc(hMap), reinterpret_cast<HSITE>(Doc(hMap)->GetPaintControl().GetCurrentSite()));
}
KST_API HSITE mapGetObjectSiteIdent(HMAP hMap, HOBJ hObj) {
  return KST_TRY(HSITE(0), Doc(hMap) && kst::ObjectOf(hObj), [&]() -> HSITE {
    TKestrum& doc = *Doc(hMap);
    const int n = doc.GetMapNumber(kst::ObjectOf(hObj)->Map());
    // A negative number means the object's map is not one of this document, and it must not reach
    // SiteHandle.
    return n < 0 ? 0 : SiteHandle(doc, n);
  }());
}
KST_API HMAP mapGetObjectDocIdent(HOBJ hObj) {
  // The document is found through the object's own map, so an object without a map gives 0.
  return KST_TRY(HMAP(0), kst::ObjectOf(hObj) && kst::ObjectOf(hObj)->Map(), kst::ObjectOf(hObj)->Map()->GetParent());
}

// ---- opening and closing ----

KST_API HSITE mapOpenSiteForMapUn(HMAP hMap, const WCHAR* name, int mode) {
  // Goes on with transform -1 and no password. The null test on name is made here because Wide
  // turns null into an empty text.
  return KST_TRY(HSITE(0), true, OpenSite(hMap, Wide(name, 4095), mode, -1, nullptr, 0, !name));
}
KST_API HSITE mapOpenSiteForMapExUn(HMAP hMap, const WCHAR* name, int mode, int transform) {
  return KST_TRY(HSITE(0), true, OpenSite(hMap, Wide(name, 4095), mode, transform, nullptr, 0, !name));
}
KST_API HSITE mapOpenSiteForMapEx(HMAP hMap, const char* name, int mode, int transform) {
  // Null is refused by the condition itself, so OpenSite is told the name is present.
  return KST_TRY(HSITE(0), name, OpenSite(hMap, WideOf(name, 260), mode, transform, nullptr, 0, false));
}
KST_API HSITE mapOpenSiteForMap(HMAP hMap, const char* name, int mode) {
  return mapOpenSiteForMapEx(hMap, name, mode, -1);
}
KST_API HSITE mapOpenSiteForMapPro(HMAP hMap, const WCHAR* name, int mode, int transform, const WCHAR* password,
                                   int passwordLength) {
  return KST_TRY(HSITE(0), true,
                 OpenSite(hMap, Wide(name, 4095), mode, transform, password, passwordLength, !name));
}
KST_API int mapCloseSiteForMap(HMAP hMap, HSITE hSite) {
  return KST_TRY(0, Doc(hMap), [&] {
    TKestrum& doc = *Doc(hMap);
    // The comma operator closes first and then yields 1.
    if (hSite == 0) return doc.CloseSite(0), 1;
    const int n = doc.siteList.ItemNumber(hSite);
    // Has to stop here: CloseSite(0) is the call made above for site 0, and a handle that resolves
    // to number 0 must not trigger it.
    if (n == 0) return 0;
    doc.CloseSite(n);
    return 1;
  }());
}
KST_API int mapCloseSiteForMapByNameUn(HMAP hMap, const WCHAR* name) {
  return KST_TRY(0, true, CloseByName(hMap, name, 4095));
}
KST_API int mapCloseSiteForMapByName(HMAP hMap, const char* name) {
  return KST_TRY(0, true, [&] {
    // Null is kept apart before the conversion, because WideOf would turn it into an empty name
    // and the call would become a search.
    if (!name) return CloseByName(hMap, nullptr, 0);
    const std::u16string wide = WideOf(name, 1024);
    return CloseByName(hMap, wide.c_str(), 1024);
  }());
}

// ---- names, sheets and files ----

KST_API const char* mapGetSiteFileName(HMAP hMap, HSITE hSite) {
  return KST_TRY(static_cast<const char*>(""), kst::MapOfDocument(hMap, hSite), Text(kst::MapOfDocument(hMap, hSite)->Map().GetMapNameA()));
}
KST_API int mapGetSiteFileNameUn(HMAP hMap, HSITE hSite, WCHAR* buffer, int size) {
  return KST_TRY(0, buffer && size >= 2 && kst::MapOfDocument(hMap, hSite), PutWide(kst::MapOfDocument(hMap, hSite)->FileName(), buffer, size));
}
KST_API int mapGetSiteFileNameEx(HMAP hMap, HSITE hSite, char* buffer, int size) {
  return KST_TRY(0, buffer && size > 0 && kst::MapOfDocument(hMap, hSite), [&] {
    std::u16string name = kst::MapOfDocument(hMap, hSite)->FileName();
    // Two limits apply: 1023 characters before the conversion, then the caller's buffer size in
    // bytes.
    if (name.size() > 1023) name.resize(1023);
    return PutAnsi(kst::Utf16ToAnsi(name), buffer, size);
  }());
}
KST_API int mapGetSitePathUn(HMAP hMap, HSITE hSite, WCHAR* buffer, int size) {
  return KST_TRY(0, buffer && size >= 2 && kst::MapOfDocument(hMap, hSite),
                 PutWide(kst::MapOfDocument(hMap, hSite)->Map().GetMapPath(), buffer, size));
}
KST_API int mapGetMapFilesName(HMAP hMap, HSITE hSite, int sheet, int kind, WCHAR* buffer, int size) {
  return KST_TRY(0, buffer && size >= 2 && kst::MapOfDocument(hMap, hSite),
                 kst::MapOfDocument(hMap, hSite)->Map().GetFilesName(sheet, kind, buffer, size));
}
KST_API int mapGetSheetFilesLength(HMAP hMap, HSITE hSite, int sheet, int32_t* heads, int32_t* metrics,
                                   int32_t* semantics, int32_t* graphics) {
  return KST_TRY(0, StorageOf(hMap, hSite), [&] {
    // The lengths go into locals first, so the caller may pass null for any output, and all of
    // them stay unchanged on failure.
    int32_t h = 0, m = 0, s = 0, g = 0;
    const int result = StorageOf(hMap, hSite)->GetSheetFilesLength(sheet, &h, &m, &s, &g);
    if (result) {
      if (heads) *heads = h;
      if (metrics) *metrics = m;
      if (semantics) *semantics = s;
      if (graphics) *graphics = g;
    }
    return result;
  }());
}
KST_API const char* mapGetLogPath(HMAP hMap, HSITE hSite) {
  return KST_TRY(static_cast<const char*>(""), StorageOf(hMap, hSite), [&] {
    // Each thread has its own string, and the pointer returned is valid only until the next call
    // on the same thread. A caller comparing the paths of two maps must copy the first one.
    thread_local std::string path;
    path = StorageOf(hMap, hSite)->GetLogPathA();
    return path.c_str();
  }());
}
KST_API int mapGetLogPathUn(HMAP hMap, HSITE hSite, WCHAR* buffer, int size) {
  return KST_TRY(0, buffer && size >= 2 && kst::MapOfDocument(hMap, hSite), [&] {
    const char16_t* path = kst::MapOfDocument(hMap, hSite)->Map().GetLogPath();
    // An empty path gives 0 and leaves the buffer alone; PutWide by itself would store an empty
    // text and return 1.
    return path && path[0] ? PutWide(path, buffer, size) : 0;
  }());
}
KST_API void mapMessageToLog(HMAP hMap, HSITE hSite, const char* text, int type) {
  KST_TRY_VOID(text && StorageOf(hMap, hSite) && StorageOf(hMap, hSite)->IsActive(),
               StorageOf(hMap, hSite)->WriteToLog(text, type));
}
KST_API void mapMessageToLogUn(HMAP hMap, HSITE hSite, const WCHAR* text, int type) {
  KST_TRY_VOID(text, [&] {
    std::string ansi = kst::Utf16ToAnsi(Wide(text, 4095));
    // The message is cut to 259 bytes after the conversion. The 8-bit function it goes to then
    // checks the storage, so only the text is tested here.
    if (ansi.size() > 259) ansi.resize(259);
    mapMessageToLog(hMap, hSite, ansi.c_str(), type);
  }());
}
KST_API const char* mapGetSiteName(HMAP hMap, HSITE hSite) {
  return KST_TRY(static_cast<const char*>(""), StorageOf(hMap, hSite), Text(StorageOf(hMap, hSite)->Name()));
}
KST_API const WCHAR* mapGetSiteNameEx(HMAP hMap, HSITE hSite) {
  return KST_TRY(static_cast<const WCHAR*>(u""), StorageOf(hMap, hSite), [&]() -> const WCHAR* {
    const char16_t* name = StorageOf(hMap, hSite)->MainName();
    // The literal lives as long as the program, so the pointer stays valid when the map has no
    // name.
    return name ? name : u"";
  }());
}
KST_API int mapSetSiteNameEx(HMAP hMap, HSITE hSite, const WCHAR* name) {
  return KST_TRY(0, name && StorageOf(hMap, hSite), StorageOf(hMap, hSite)->MainName(name));
}
KST_API int mapGetSiteNameUn(HMAP hMap, HSITE hSite, WCHAR* buffer, int size) {
  // mapGetSiteNameEx gives an empty text when the pair names no map, so with a nonnull hMap this
  // can return 1 with an empty buffer.
  return KST_TRY(0, hMap && buffer && size >= 2, PutWide(mapGetSiteNameEx(hMap, hSite), buffer, size));
}
KST_API int mapGetSiteListCount(HMAP hMap, HSITE hSite) {
  return KST_TRY(0, StorageOf(hMap, hSite), StorageOf(hMap, hSite)->Count());
}
KST_API int mapGetSiteSheetName(HMAP hMap, HSITE hSite, int sheet, char* buffer, int len) {
  return KST_TRY(0, buffer && len > 0 && kst::MapOfDocument(hMap, hSite), [&] {
    const char* name = kst::MapOfDocument(hMap, hSite)->Map().SheetName(sheet);
    // A null name gives 0 with the buffer untouched, while an empty name is stored and gives 1.
    return name ? PutAnsi(name, buffer, len) : 0;
  }());
}
KST_API int mapGetSiteSheetNameUn(HMAP hMap, HSITE hSite, int sheet, WCHAR* buffer, int size) {
  return KST_TRY(0, buffer && size >= 2 && kst::MapOfDocument(hMap, hSite),
                 kst::MapOfDocument(hMap, hSite)->Map().GetSheetName(sheet, buffer, size));
}
KST_API int mapGetSiteNomenclature(HMAP hMap, HSITE hSite, int sheet, char* buffer, int len) {
  return KST_TRY(0, buffer && len > 0 && kst::MapOfDocument(hMap, hSite), [&] {
    const char* text = kst::MapOfDocument(hMap, hSite)->Map().Nomenclature(sheet);
    return text ? PutAnsi(text, buffer, len) : 0;
  }());
}
KST_API int mapGetSiteListNameEx(HMAP hMap, HSITE hSite, int sheet, char* buffer, int len) {
  return mapGetSiteNomenclature(hMap, hSite, sheet, buffer, len);
}
KST_API const char* mapGetSiteListName(HMAP hMap, HSITE hSite, int sheet) {
  // Storage is obtained through the map, so a passed test also means that the map dereferenced
  // below exists.
  return KST_TRY(static_cast<const char*>(""), StorageOf(hMap, hSite) && StorageOf(hMap, hSite)->IsActive(),
                 Text(kst::MapOfDocument(hMap, hSite)->Map().Nomenclature(sheet)));
}
KST_API int mapGetSiteNomenclatureUn(HMAP hMap, HSITE hSite, int sheet, WCHAR* buffer, int size) {
  // Returns the number of characters written with the terminator, not 1 as the 8-bit form does.
  // The text comes through mapGetSiteListName, so a map whose storage is not active gives an empty
  // text and hence 0.
  return KST_TRY(0, buffer && size >= 2 && kst::MapOfDocument(hMap, hSite),
                 PutWideCount(mapGetSiteListName(hMap, hSite, sheet), buffer, size));
}
KST_API int mapGetSiteListNameUn(HMAP hMap, HSITE hSite, int sheet, WCHAR* buffer, int size) {
  return mapGetSiteNomenclatureUn(hMap, hSite, sheet, buffer, size);
}

}  // extern "C"
