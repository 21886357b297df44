// User maps of a document: the records, their list, opening, closing and
// the per-map settings addressed by map number.
#include "document/kst_site.h"

#include <cstring>
#include <new>
#include <string>

#include "document/kst_mapcontrol.h"
#include "foundation/kst_catalogue.h"
#include "foundation/kst_messages.h"
#include "platform/kst_text.h"

namespace kst {
namespace {
// Keeps a document's user maps as separately allocated records in a list numbered from 1; in most
// of the control's functions number 0 means the main map. OpenSite returns the record of a file
// already listed, or builds one, opens or creates its map, fits it to the document's projection
// and appends it last, so an earlier failure destroys the record and leaves the list as it was.
// Closing takes the record out of the list and deletes it. Opening and closing both move
// activeMapNumber, while the settings functions look the map up by number and return a fallback
// when there is none.
constexpr int kErrorMemory = 60001;
// Message-box styles: Yes, No and Cancel with a question icon, task-modal.
constexpr int kAskStyle = 0x2023;
constexpr int kAnswerYes = 6, kAnswerCancel = 2;

// An empty name matches nothing, not even another empty one, so maps without a file name are never
// taken for the same file.
bool SameFile(std::u16string_view a, std::u16string_view b) { return !a.empty() && EqualNoCase(a, b); }
}  // namespace

// The selection starts without a map; OpenSite binds it once the map is open.
SITCHAIN::SITCHAIN() : activeSelect(std::make_unique<TMapSelect>(static_cast<TMap*>(nullptr))) {}

SITCHAIN::~SITCHAIN() {
  // The selection is bound to the map: it goes first.
  activeSelect.reset();
}

// For "D:/maps/north.v2.map" the folder and the last extension go and the key is "north.v2". All 8
// bytes are then used and no terminator follows, so keys are compared with memcmp, not as strings.
// Longer names with the same start share a key, so an equal key alone does not prove the same
// file.
void SiteNameKey(const char16_t* name, char key[8]) {
  std::memset(key, 0, 8);
  if (!name) return;
  std::u16string_view view(name, WideLength(name, 4095));
  // The folder is cut before the dot is looked for; otherwise the dot in "a.b/map" would end the
  // name inside the folder.
  const size_t slash = view.find_last_of(u"/\\");
  if (slash != std::u16string_view::npos) view.remove_prefix(slash + 1);
  const size_t dot = view.find_last_of(u'.');
  if (dot != std::u16string_view::npos) view = view.substr(0, dot);
  const std::string ansi = Utf16ToAnsi(view.substr(0, 259));
  std::memcpy(key, ansi.data(), ansi.size() < 8 ? ansi.size() : 8);
}

// ---- the list ----

int TSiteList::ItemNumber(const TMap* map) {
  if (!map) return 0;
  for (int n = 1; n <= Count(); ++n)
    if (&Chain(n)->map.Map() == map) return n;
  return 0;
}

int TSiteList::ChangeOrder(int from, int to) {
  if (from == to) return 1;
  SITCHAIN* chain = Chain(from);
  if (!chain) return 0;
  // Delete has to take out only the list entry, because the record is used again below. The target
  // position is applied to a list that is already one shorter.
  Delete(from);
  if (!Insert(static_cast<void*>(chain), to)) {
    // The record stays listed: at the end rather than lost.
    Append(static_cast<void*>(chain));
    return 0;
  }
  return Count();
}

void TSiteList::Close(int number) {
  SITCHAIN* chain = Chain(number);
  if (!chain) return;
  // The record leaves the list first, so no lookup by number can reach a map whose data is being
  // closed. Its address, which callers hold as the user-map handle, is invalid after this
  // function.
  Delete(number);
  chain->map.CloseData();
  delete chain;
}

// ---- the control ----

TDocMap* TMapControl::GetMap(int number) {
  if (number == 0) return &mainMap;
  SITCHAIN* chain = siteList.Chain(number);
  return chain ? &chain->map : nullptr;
}

// The answer for an unknown or null map is -1, because 0 already means the main map.
int TMapControl::GetMapNumber(const TDocMap* map) {
  if (map == &mainMap) return 0;
  for (int n = 1; map && n <= GetSiteCount(); ++n)
    if (&siteList.Chain(n)->map == map) return n;
  return -1;
}

int TMapControl::GetMapNumber(const TMap* map) {
  if (map && map == &mainMap.Map()) return 0;
  const int n = siteList.ItemNumber(map);
  // ItemNumber says 0 for "not listed", which here would read as the main map, so it becomes -1.
  return n > 0 ? n : -1;
}

// A null name is refused, while an empty one asks for a temporary map built on rscName. The
// returned record belongs to the list, not to the caller. A non-zero skipSystem leaves out the
// whole projection step.
SITCHAIN* TMapControl::OpenSite(const char16_t* name, int mode, const char16_t* rscName, int transform,
                                const char16_t* password, int passwordLength, int skipSystem) {
  if (!name) return nullptr;
  const std::u16string fileName(name, WideLength(name, 4095));
  char key[8] = {};
  if (!fileName.empty()) {
    // The main map is never also a user map.
    if (mainMap.IsOpen() && SameFile(mainMap.FileName(), fileName)) return nullptr;
    SiteNameKey(fileName.c_str(), key);
    // A file that is already listed is returned as it stands: mode, password and transform are not
    // applied again, and only the active number moves. The 8-byte key is a quick filter before the
    // full name comparison.
    for (int n = 1; n <= GetSiteCount(); ++n) {
      SITCHAIN* chain = siteList.Chain(n);
      if (std::memcmp(chain->nameKey, key, 8) == 0 && SameFile(chain->map.FileName(), fileName)) {
        activeMapNumber = n;
        return chain;
      }
    }
  }
  // Until the list has accepted the record this pointer owns it, so each early return below also
  // destroys the map opened so far.
  std::unique_ptr<SITCHAIN> site(new (std::nothrow) SITCHAIN);
  if (!site) {
    ReportError(0, kErrorMemory, fileName.c_str(), nullptr);
    return nullptr;
  }
  site->place = 1;
  site->map.visible = 1;
  site->map.edit = 1;
  std::memcpy(site->nameKey, key, 8);
  // The map gets the record's raw address, which holds because the record is allocated on its own
  // and cannot be copied.
  site->map.SetOwner(this, site.get());

  if (fileName.empty()) {
    // The classifier is taken from the argument, then from the open main map, then from the first
    // user map; with none found the opening fails. GetRscFileName is given the buffer size in
    // bytes, 4096 for 2048 characters.
    std::u16string rsc = rscName ? std::u16string(rscName, WideLength(rscName, 2047)) : std::u16string();
    char16_t buffer[2048] = {};
    if (rsc.empty() && mainMap.IsOpen() && mainMap.SheetCount() > 0 &&
        mainMap.Map().GetRscFileName(buffer, sizeof buffer))
      rsc = buffer;
    if (rsc.empty() && GetSiteCount() > 0 &&
        siteList.Chain(1)->map.Map().GetRscFileName(buffer, sizeof buffer))
      rsc = buffer;
    if (rsc.empty() || !site->map.CreateTemp(rsc.c_str())) return nullptr;
    const int scale = GetMapScale();
    if (scale > 0) site->map.Map().Scale(scale);
  } else if (!site->map.OpenData(fileName.c_str(), mode, password, passwordLength)) {
    return nullptr;
  }
  TMap& map = site->map.Map();
  map.SetChangeCall(changeCall, changeParm);

  TMapStorage* storage = map.GetStorage();
  if (!skipSystem && IsActive() && !(storage && storage->IsSleep())) {
    if (map.IsTempMap()) {
      // A temporary map takes the document's projection.
      MAPREGISTEREX reg = *paintControl.GetRegister();
      // This is a copy, so the changes below do not reach the document's own register. The name is
      // replaced by the new map's sheet name, cut to leave room for the terminator.
      reg.DeviceCapability = 1;
      reg.RealPlace = 1;
      const char* sheet = map.SheetName(1);
      std::memset(reg.Name, 0, sizeof reg.Name);
      if (sheet) std::strncpy(reg.Name, sheet, sizeof reg.Name - 1);
      DATUMPARAM datum;
      ELLIPSOIDPARAM ellipsoid;
      paintControl.GetTranslate()->GetDatum(datum);
      paintControl.GetTranslate()->GetEllipsoidParam(ellipsoid);
      map.MapRegister(&reg);
      if (!(storage && storage->IsHidePassport())) {
        map.SetMapDatum(&datum);
        map.SetEllipsoidParameters(&ellipsoid);
      }
      site->map.ResetProjection();
    } else if ((storage && storage->GetAliasHandle() != 0) || transform == 0) {
      map.CheckNeedTranslate();
    } else if (IsGeoSupported() && site->map.GetTranslate().CompareProjection(*GetTranslate()) != 0 &&
               site->map.IsGeo() && mainMap.IsGeo()) {
      // Transform 1 on a map that is not IsRealGeo gives 6 and rewrites its files. Transform -1
      // asks: Yes rewrites, Cancel gives up the opening, No goes on to CheckNeedTranslate. With
      // messages disabled or a user translation set, -1 counts as No without asking.
      int answer = 0;  // no
      if (!map.IsRealGeo()) {
        if (transform == 1) {
          answer = kAnswerYes;
        } else if (transform == -1 && !IsSetUserTranslate() && MessageEnableValue()) {
          std::u16string text = _alltext2(192);
          text += fileName;
          if (text.size() > 1023) text.resize(1023);
          answer = ShowMessageBox(NoticeWindow(), text.c_str(), _alltext2(191), kAskStyle);
        }
      }
      if (answer == kAnswerCancel) return nullptr;
      if (answer == kAnswerYes) {
        if (!TransformSiteMap(site->map, mainMap)) return nullptr;
      } else {
        map.CheckNeedTranslate();
      }
    }
  }

  if (totalSelectFlag) {
    TMapSelect* seek = site->map.SeekSelect();
    seek->LocalClear();
    seek->LocalSelect(1);
  }
  // The selection points into the record, so it can be bound only to the map at its final address.
  site->activeSelect->SetMap(&map);
  if (!siteList.Append(static_cast<void*>(site.get()))) {
    ReportError(0, kErrorMemory, fileName.c_str(), nullptr);
    return nullptr;
  }
  activeMapNumber = GetSiteCount();
  return site.release();
}

int TMapControl::CloseSite(int number) {
  if (number == 0) {
    // Closing from the end keeps the remaining numbers valid. Going upwards with three maps would
    // close the first, then the former third, and miss the second.
    for (int n = GetSiteCount(); n >= 1; --n) siteList.Close(n);
  } else {
    siteList.Close(number);
  }
  // The last user map becomes active, or the main map (0) when none is left, even if number named
  // no map.
  return activeMapNumber = GetSiteCount();
}

int TransformSiteMap(TDocMap& map, TDocMap& target) {
  if (!map.Map().TransformByMap(&target.Map())) return 0;
  map.ResetProjection();
  return 1;
}

// ---- settings by number ----

TMapSelect* TMapControl::GetRealSelect(int number) {
  TDocMap* map = GetMap(number);
  return map ? map->RealSelect() : nullptr;
}

TMapSelect* TMapControl::GetActiveSelect(int number) {
  if (number == 0) return activeSelect.get();
  // Number 0 was answered with the document's own selection; negative numbers never reach the
  // list.
  SITCHAIN* chain = number > 0 ? siteList.Chain(number) : nullptr;
  return chain ? chain->activeSelect.get() : nullptr;
}

int TMapControl::IsUserMapEdit(int number) {
  TDocMap* map = GetMap(number);
  // This is the flag alone, and an unknown number counts as editable; MapEdit(number) also asks
  // the storage.
  return map ? map->edit : 1;
}

int TMapControl::MapEdit(int number, int value) {
  TDocMap* map = GetMap(number);
  if (!map) return -1;
  // A negative value is stored here, not treated as a query as in MapVisible, MapViewOrder and
  // MapInquiry.
  return map->edit = value;
}

int TMapControl::MapEdit(int number) {
  TDocMap* map = GetMap(number);
  if (!map || !map->IsOpen()) return 0;
  TMapStorage* storage = map->GetStorage();
  return storage->IsEdit() && !storage->IsSleep() && map->edit ? 1 : 0;
}

int TMapControl::MapVisible(int number, int value) {
  TDocMap* map = GetMap(number);
  if (!map) return -1;
  if (value >= 0) map->visible = value;
  return map->visible;
}

int TMapControl::MapViewOrder(int number, int value) {
  // The main map has no drawing place of its own, so 0 gives -1 like an unknown number.
  SITCHAIN* chain = number > 0 ? siteList.Chain(number) : nullptr;
  if (!chain) return -1;
  if (value >= 0) chain->place = value;
  return chain->place;
}

int TMapControl::MapInquiry(int number, int value) {
  TDocMap* map = GetMap(number);
  if (!map) return -1;
  // The value before the change is returned, whereas MapVisible and MapViewOrder return the one
  // now in force.
  const int previous = map->inquiry;
  if (value >= 0) map->inquiry = value;
  return previous;
}

std::u16string TMapControl::MapFileName(int number) {
  TDocMap* map = GetMap(number);
  return map ? map->FileName() : std::u16string();
}

std::string TMapControl::MapFileNameA(int number) { return Utf16ToAnsi(MapFileName(number)); }

std::string TMapControl::MapSheetName(int number) {
  TDocMap* map = GetMap(number);
  if (!map || !map->GetStorage()) return std::string();
  const char* name = map->GetStorage()->Name();
  return name ? std::string(name, strnlen(name, 31)) : std::string();
}

TMapRsc* TMapControl::GetResource(int number) {
  TDocMap* map = GetMap(number);
  return map ? map->GetResource() : nullptr;
}

int TMapControl::GetViewObjectCount(int number) {
  TDocMap* map = GetMap(number);
  if (!map) return 0;
  if (!map->visible) return 0;
  TMapSelect* view = map->ViewSelect();
  // Only an active view selection narrows the count; otherwise the map's whole object count is
  // returned.
  if (view && view->IsSelectActive()) return CountSelected(*map, view);
  return map->Map().GetRealObjectCount();
}

}  // namespace kst
