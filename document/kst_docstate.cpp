// The state of an open document and its maps as the exported functions ask
// for it, and the 8-bit and buffer forms of the names and open functions.
#include <cstring>

#include "document/kst_doclist.h"
#include "document/kst_site.h"
#include "server/kst_maplink.h"
#include "platform/kst_guard.h"
#include "platform/kst_text.h"

namespace kst {
namespace {

// Set as the access error when a project or main name is asked of an unknown document, or the
// project name's buffer is refused.
enum : int32_t { kErrorParameters = 60040 };

// Converts an 8-bit name and cuts it to characters - 1 UTF-16 units. Twice that many bytes are
// read, since a character may take two bytes in a multibyte code page. With 1024, a plain name of
// 3000 letters is read to 2048 bytes and cut to 1023 units. The name must not be null, and
// characters must be at least 1, or the unsigned subtraction wraps.
std::u16string Wide(const char* name, size_t characters) {
  std::u16string wide = AnsiToUtf16(std::string_view(name, strnlen(name, characters * 2)));
  if (wide.size() > characters - 1) wide.resize(characters - 1);
  return wide;
}

}  // namespace

// Resolves a site for the functions below. 0 and the document's own address both mean the main
// map; anything else is looked up in the list of user maps and gives null when it is not there.
// The result points into the document, so the caller must not free it or keep it past the map's
// closing.
TDocMap* MapOfDocument(TKestrum& document, HSITE site) {
  if (site == 0 || site == reinterpret_cast<HSITE>(&document)) return &document.mainMap;
  SITCHAIN* chain = reinterpret_cast<SITCHAIN*>(document.siteList.ItemByIdent(site));
  return chain ? &chain->map : nullptr;
}

// A document without sheets in its main map still counts as active when it has a user map.
int IsVectorMapActive(TKestrum& document) {
  return document.mainMap.SheetCount() > 0 || document.GetSiteCount() > 0 ? 1 : 0;
}

// Both the storage and the map's own edit flag must allow editing; a sleeping storage does not
// count as editable.
int IsVectorMapEdit(TKestrum& document) {
  TDocMap& map = document.mainMap;
  TMapStorage* storage = map.GetStorage();
  return storage && storage->IsActive() && storage->IsEdit() && !storage->IsSleep() && map.edit ? 1 : 0;
}

// A main map without storage counts as a site map.
int IsMapSite(TKestrum& document) {
  TMapStorage* storage = document.mainMap.GetStorage();
  return storage ? storage->IsRealPlace() : 1;
}

int IsMapFromServer(TKestrum& document, HSITE site) {
  TDocMap* map = MapOfDocument(document, site);
  return map && map->GetStorage() && map->GetStorage()->GetAliasHandle() != 0 ? 1 : 0;
}

// A sleeping storage or one without an alias handle gives 0 before the flag is asked for;
// IsMapFromServer, in contrast, does not look at sleep.
int GetMapStateFlag(TKestrum& document, HSITE site) {
  TDocMap* map = MapOfDocument(document, site);
  TMapStorage* storage = map ? map->GetStorage() : nullptr;
  if (!storage || storage->IsSleep() || !storage->GetAliasHandle()) return 0;
  return storage->GetMapStateFlag();
}

int AdjustSiteData(TKestrum& document, HSITE site) {
  TDocMap* map = MapOfDocument(document, site);
  if (!map) return 0;
  int result = map->AdjustData();
  // A negative result is reported as 1, other values pass unchanged: -1 gives 1, 0 gives 0, 2
  // gives 2.
  return result < 0 ? 1 : result;
}

int SaveMapOnServer(TKestrum& document, HSITE site, int link, const char16_t* name, int withClassifier) {
  TDocMap* map = MapOfDocument(document, site);
  return map ? map->Map().SaveMapOnServer(link, name, withClassifier) : 0;
}

void ClearSiteCache(TKestrum& document, HSITE site) {
  // The block caches of the map's sheets, and for a map on a server that
  // server's cache of its data set.
  TDocMap* map = MapOfDocument(document, site);
  TMapStorage* storage = map ? map->GetStorage() : nullptr;
  if (!storage) return;
  storage->ClearCache();
  // The map's own block cache is already cleared by now; only a map that is not local and has a
  // positive alias handle goes on to the server's cache.
  if (storage->IsMapLocal() || storage->GetAliasHandle() <= 0) return;
  if (TMapLink* link = GetMapLinkByHandle(storage->GetServerHandle()))
    link->ClearCache(static_cast<int32_t>(storage->GetAliasHandle()));
}

// The result tells that the map was found, not that the state was taken: a map without active SITX
// storage gives 1 as well.
int SetLoadState(TKestrum& document, HSITE site, int state) {
  TDocMap* map = MapOfDocument(document, site);
  if (!map) return 0;
  TMapStorage* storage = map->GetStorage();
  if (storage && storage->IsSitXActive()) storage->GetSitX()->SetLoadState(state);
  return 1;
}

void ClearDocCache(TKestrum& document) {
  // Number 0 is the main map and the list's items count from 1, hence the inclusive bound: two
  // user maps give the passes 0, 1 and 2.
  for (int n = 0; n <= document.GetSiteCount(); ++n) ClearSiteCache(document, n == 0 ? 0 : HSITE(document.siteList.Item(n)));
  document.ClearMtrCache();
  document.ClearSitCache();
  document.ClearWmsCache();
}

// ---- names ----

int CopyName(const char16_t* name, char16_t* buffer, int size) {
  // The size is tested before the cast to size_t, where a negative one would turn into a huge
  // length.
  if (!buffer || size < 2) return 0;
  CopyToWideBuffer(buffer, static_cast<size_t>(size), name);
  return 1;
}

int CopyProjectName(TKestrum& document, char16_t* buffer, int size) {
  if (CopyName(document.GetMapProjectNameUn(), buffer, size)) return 1;
  SetAccessError(kErrorParameters);
  return 0;
}

const char* ProjectNameOf(HMAP handle) {
  TKestrum* document = Doc(handle);
  if (!document) SetAccessError(kErrorParameters);
  return document ? document->GetMapProjectName() : "";
}

const char* MainNameOf(HMAP handle) {
  TKestrum* document = Doc(handle);
  if (!document) SetAccessError(kErrorParameters);
  return document ? document->GetMainName() : "";
}

// An unknown document gives an empty string here too, but the access error is left as it was.
const char* MainMapNameOf(HMAP handle) {
  TKestrum* document = Doc(handle);
  return document ? document->GetMapDocName() : "";
}

// ---- 8-bit open functions ----

TKestrum* OpenAnyDataAnsi(const char* name, int mode, int32_t* error) {
  // A null name returns before anything is written to the error, so the caller must set its
  // starting value.
  if (!name) return nullptr;
  return OpenAnyData(Wide(name, 1024).c_str(), mode, error, nullptr, 0);
}

TKestrum* OpenDataAnsi(const char* name, int mode) {
  if (!name) return nullptr;
  int32_t error = 0;
  TKestrum* document = OpenAnyDataAnsi(name, mode, &error);
  // Set on success too, so an error left by an earlier call does not remain.
  SetAccessError(error);
  return document;
}

TKestrum* OpenMapDocumentAnsi(const char* name, int mode) {
  if (!name) return nullptr;
  return OpenMapDocument(Wide(name, 1024).c_str(), mode, nullptr, 0);
}

// Names here may run to 4095 units, against 1023 in the open functions.
int AppendAnyDataAnsi(HMAP document, const char* name, int mode, int fitting) {
  if (!name) return 0;
  return AppendAnyData(document, Wide(name, 4096).c_str(), mode, fitting, nullptr, 0);
}

int ReOpenMapAnsi(HMAP handle, const char* name) {
  TKestrum* document = Doc(handle);
  if (!document || !name) return 0;
  return ReOpenMap(*document, Wide(name, 1024).c_str(), nullptr, 0);
}

}  // namespace kst
