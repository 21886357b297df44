// Sorting a map: the choice between sorting in place and rebuilding, the
// log lines of sorting and the seam to the object-by-object work.
#include <string>

#include "foundation/kst_maperror.h"
#include "foundation/kst_messages.h"
#include "kstmap/numbers.h"
#include "platform/kst_text.h"
#include "vectormap/kst_map.h"
#include "vectormap/kst_mapsort_seam.h"
#include "vectormap/kst_server_seam.h"

namespace kst {
namespace {
// Sorting is decided here and carried out elsewhere: MapSorting first offers the work to the map's
// server, then derives from mode, format and password whether the map can be sorted in place or
// must be rebuilt. Both ways end in a function of this table, and with that function missing the
// sort returns 0. The table therefore has to be installed before the first sort. The log helpers
// choose their text by the current language.
MapSortAccess gSortAccess;
}  // namespace

void InstallMapSortAccess(const MapSortAccess& access) { gSortAccess = access; }
// Returns the table itself, not a copy, so a reference kept by the caller shows a later install.
const MapSortAccess& GetMapSortAccess() { return gSortAccess; }

void WriteSortLog(TMap* map, const char16_t* english, const char16_t* russian) {
  // Languages other than 1 and 2 get no line here, whereas the object errors below fall back to
  // English.
  const int language = KestrumLanguageValue();
  if (language == 1) map->WriteToLog(english, TMapError::kEntryNote);
  else if (language == 2) map->WriteToLog(russian, TMapError::kEntryNote);
}

int TMap::WriteToLog(int sheet, uint32_t key, int kind) {
  char keyText[64] = {};
  mapObjectKeyToString(key, keyText, sizeof(keyText), 0);
  const char* nomenclature = Nomenclature(sheet);
  const bool russian = KestrumLanguageValue() == 2;
  std::u16string line;
  switch (kind) {
    case 1: line = russian ? u"Ошибка в структуре метрики объекта - " : u"Error in metric for object - "; break;
    case 2: line = russian ? u"Ошибка в координатах метрики объекта - " : u"Error in points for object - "; break;
    // Any kind other than 1 and 2 is logged as a write error.
    default: line = russian ? u"Ошибка при записи объекта - " : u"Write error for object - "; break;
  }
  line += AnsiToUtf16(keyText);
  line += u' ';
  line += AnsiToUtf16(nomenclature ? nomenclature : "");
  return WriteToLog(line.c_str(), TMapError::kEntryError);
}

int TMap::MapSorting(HWND window, int mode, SORTINGCALL call, void* parm, int format, int passwordMode,
                     const char16_t* password) {
  // A map on the map server is sorted by its server when that server can;
  // with an older one, or without its link, the map goes on as a local one.
  if (GetAliasHandle() != 0 && storage_) {
    const ServerLinkAccess& server = GetServerLinkAccess();
    int asked = 0;
    const int sorted = server.sortMap ? server.sortMap(GetServerHandle(), GetAliasHandle(), window, mode, call, parm,
                                                       &asked)
                                      : 0;
    // Once the server has taken the request, its failure is final and there is no local attempt.
    // After a success the map rereads what the server changed. With asked still 0 the sort goes on
    // locally.
    if (asked) {
      if (sorted <= 0) return 0;
      AdjustData();
      return 1;
    }
  }
  bool rebuild = false;
  bool formatDecides = true;
  // 0x590 is compared as a whole value because it contains bit 0x10, which would otherwise force a
  // rebuild below. The format and password checks still apply to it.
  if (mode != 0x590) {
    const int precisionType = GetPrecisionType();
    const bool skip = (mode & 0x01) != 0;
    // The first matching bit decides, so 0x30 is handled as 0x10. Bit 0x01 permits staying in
    // place when the precision already fits: on a map of precision type 2, mode 0x11 does not ask
    // for a rebuild and 0x10 does.
    if (mode & 0x10) {
      rebuild = !(precisionType == 2 && skip);
    } else if (mode & 0x20) {
      rebuild = !(precisionType == 3 && skip);
    } else if (mode & 0x40) {
      rebuild = true;
    } else if (mode & 0x04) {
      rebuild = !GetServerHandle() && !(precisionType == 1 && !IsRealGeo());
    } else if (mode & 0x08) {
      if (IsRealPlace() == 0 && (precisionType == 1 || precisionType == 2 || precisionType == 3 || IsRealGeo())) {
        rebuild = true;
        formatDecides = false;
        // This rebuild drops the caller's format and password, so none of them reaches the
        // request.
        format = passwordMode = 0;
        password = nullptr;
      }
    }
  }
  if (!rebuild && formatDecides) {
    // A positive format rebuilds a map that is not SitX; a negative one rebuilds a map that is
    // SitX or has no real place. Format 0 asks for nothing, but a password mode still rebuilds a
    // SitX map.
    if (format > 0) rebuild = !IsSitX();
    else if (format < 0) rebuild = IsRealPlace() == 0 || IsSitX();
    if (passwordMode != 0 && IsSitX()) rebuild = true;
  }
  if (rebuild)
    return MapSortingEx(window, mode, call, parm, nullptr, 0, format, passwordMode, password, nullptr, nullptr, 0);
  if (!gSortAccess.inPlace) return 0;
  return gSortAccess.inPlace(this, MakeSortRequest(window, mode, call, parm, format, passwordMode, password));
}

int TMap::MapSortingEx(HWND window, int mode, SORTINGCALL call, void* parm, char16_t* resultName, int resultSize,
                       int format, int passwordMode, const char16_t* password, int32_t* error, char16_t* message,
                       int messageSize) {
  // Called directly, this always means a rebuild: neither the server nor the in-place choice is
  // considered.
  if (!gSortAccess.rebuild) return 0;
  return gSortAccess.rebuild(this, MakeSortRequest(window, mode, call, parm, format, passwordMode, password,
                                                   resultName, resultSize, error, message, messageSize));
}

}  // namespace kst
