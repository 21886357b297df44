// Project sections of the document's user maps ("SITELIST"), insets
// ("INSET") and the XML file beside its settings file ("XMLIST").
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "document/kst_inset.h"
#include "document/kst_project.h"
#include "document/kst_project_items.h"
#include "document/kst_site.h"
#include "foundation/kst_messages.h"
#include "foundation/kst_paths.h"
#include "document/kst_doccoords.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"
#include "platform/kst_time.h"
#include "vectormap/kst_mapcolors.h"

namespace kst {
namespace {

enum : int { kErrorNotFound = 60007 };
// What a newly opened user map has.
constexpr uint32_t kSiteScaleLow = 1;
// Fits in a signed 32-bit int, which matters because SCALETOP is read back through ToInt and held
// as an int in SiteKeys.
constexpr uint32_t kSiteScaleHigh = 2000000000u;

// Every number goes out as decimal text. The long long parameter carries unsigned 32-bit scales
// and colours without turning large ones negative.
void PutInt(TIniProfile& ini, const char* key, long long value) {
  char text[32];
  std::snprintf(text, sizeof text, "%lld", value);
  ini.WriteString(key, text);
}

// Numbered keys are the word followed directly by the number, so word "EDIT" and n 3 give "EDIT3".
// The readers rebuild or strip the same form.
void PutKey(TIniProfile& ini, const char* word, int n, long long value) {
  char key[48];
  std::snprintf(key, sizeof key, "%s%i", word, n);
  PutInt(ini, key, value);
}

// Keeps six decimals, so anything finer than 0.000001 of a coordinate unit is lost between saving
// and opening.
void PutReal(TIniProfile& ini, const char* word, int n, double value) {
  char key[48];
  char text[64];
  std::snprintf(key, sizeof key, "%s%i", word, n);
  std::snprintf(text, sizeof text, "%.6f", value);
  ini.WriteString(key, text);
}

// Base 0 lets the text choose its radix: "16" and "0x10" both give 16, but "010" is octal and
// gives 8. Null or non-numeric text gives 0.
int ToInt(const char* text) { return text ? static_cast<int>(std::strtol(text, nullptr, 0)) : 0; }

// True for names that are not plain files. Callers must keep these away from StoredName and
// ResolveName, which treat a name as a path relative to the project.
bool IsServerOrWfs(const std::u16string& name) {
  return StartsWithNoCase(std::u16string_view(name), u"WFS#") || TMapProject::IsSpecialName(name.c_str());
}

// The keys of one "SITELIST" entry, gathered before they are applied.
struct SiteKeys {
  // The start values mean "key absent". Fields where 0 is a real setting, such as edit or visible,
  // start at -1; the others start at 0, which ApplySiteKeys ignores.
  int edit = -1, inquiry = -1, scaling = -1, bright = 0, contrast = 0, transparent = 0;
  int top = 0, bottom = 0, visible = -1, overmap = -1, paletteNumber = 0;
  std::string palette;
};

// Changes only what the entry named, so everything else stays as OpenSite left it. This mirrors
// SaveSiteList, which leaves out keys that hold their usual value.
void ApplySiteKeys(SITCHAIN& chain, const SiteKeys& keys) {
  TDocMap& site = chain.map;
  TMap& map = site.Map();
  if (keys.edit >= 0) site.edit = keys.edit;
  if (keys.inquiry >= 0) site.inquiry = keys.inquiry;
  if (keys.scaling >= 0) map.SetScalingToLevel(keys.scaling);
  if (keys.bright != 0) map.GetMapColors().SetBright(keys.bright);
  if (keys.contrast != 0) map.GetMapColors().SetContrast(keys.contrast);
  // Values above 100 are capped, so a stored 250 is applied as 100.
  if (keys.transparent > 0) map.SetTransparent(keys.transparent > 100 ? 100 : keys.transparent);
  // Only positive numbers reach the cast, so a negative value in the file cannot turn into a huge
  // unsigned scale.
  if (keys.top > 0) site.scaleHigh = static_cast<uint32_t>(keys.top);
  if (keys.bottom > 0) site.scaleLow = static_cast<uint32_t>(keys.bottom);
  if (keys.visible >= 0) site.visible = keys.visible;
  // Only an explicit 0 changes the place; an absent key (-1) or a 1 leaves the chain where it was
  // opened.
  if (keys.overmap == 0) chain.place = 0;
  // The palette number goes first so that the stored colours stay.
  if (keys.paletteNumber >= 1 && keys.paletteNumber <= map.GetMapColors().GetPaletteCount() &&
      keys.paletteNumber != map.GetPaletteNumber())
    map.SetPaletteByNumber(keys.paletteNumber);
  if (!keys.palette.empty()) TMapProject::LoadPalette(&map.GetMapColors(), keys.palette.c_str());
}

// Expects the word with its entry number already stripped. Unknown words are ignored without
// error, and a word that appears twice keeps its last value.
void ReadSiteKey(SiteKeys& keys, const char* word, const char* value) {
  struct Field {
    const char* word;
    int SiteKeys::*field;
  };
  static const Field kFields[] = {
      {"EDIT", &SiteKeys::edit},
      {"INQUIRY", &SiteKeys::inquiry},
      {"SCALING", &SiteKeys::scaling},
      {"BRIGHT", &SiteKeys::bright},
      {"CONTRAST", &SiteKeys::contrast},
      {"TRANSPARENT", &SiteKeys::transparent},
      {"SCALETOP", &SiteKeys::top},
      {"SCALEBOTTOM", &SiteKeys::bottom},
      {"VISIBLE", &SiteKeys::visible},
      {"OVERMAP", &SiteKeys::overmap},
      {"PALETTENUMBER", &SiteKeys::paletteNumber},
  };
  // The palette is the one text value, so it cannot go through the int table. The whole word is
  // compared, so "PALETTENUMBER" does not end up here.
  if (EqualNoCase(std::string_view(word), "PALETTE")) {
    // The limit matches the 3072-character buffer OpenSiteList reads values into, less its
    // terminator.
    keys.palette.assign(value ? value : "", value ? strnlen(value, 3071) : 0);
    return;
  }
  // Member pointers let one loop fill any int field, so a new numeric key needs a SiteKeys field,
  // a row here and a line in ApplySiteKeys.
  for (const Field& f : kFields)
    if (EqualNoCase(std::string_view(word), f.word)) {
      keys.*(f.field) = ToInt(value);
      return;
    }
}

}  // namespace

// ---- user maps ----

int TMapProject::OpenSiteList(TKestrum* doc, const char16_t* project, const char16_t* password, int passwordLength,
                              int, int mode) {
  // Returns 0 when there is no document or no usable COUNT, and 1 once the walk has run, even if
  // some or all of the maps could not be opened.
  if (!doc) return 0;
  TIniProfile ini("SITELIST", project, 0);
  const int count = ini.GetInt("COUNT", 0);
  if (count < 1 || count > 100000) return 0;
  // A real main map counts as one item already done in the progress figures. With 4 user maps and
  // a main map, the first entry shows as 2 of 5, or 40 percent.
  const int main = doc->mainMap.SheetCount() > 0 && doc->mainMap.Map().IsRealPlace() ? 1 : 0;
  const int total = count + main;
  {
    ProjectProgress progress(count, 8, kMessageProgress, false, true);
    uint32_t lastTick = GetTickCount();
    int lastPercent = -1;
    bool failed = false;
    bool reported = false;
    int walked = 0;
    int index = 0;  // entry number to continue the walk from
    const char* key = ini.GetNumberByKey("PATH", index);
    // The walk follows the PATH keys in file order instead of counting 1 to COUNT, so gaps in the
    // numbering do no harm. COUNT only limits how many entries are taken.
    while (key && walked < count) {
      // The suffix ties an entry's keys together. "PATH12" gives "12", and "PATH12%" gives "12" as
      // well, because a trailing percent sign is dropped when something precedes it.
      std::string suffix(key + 4, strnlen(key + 4, 31));
      if (suffix.size() >= 2 && suffix.back() == '%') suffix.pop_back();
      const int entry = index;
      // The next key of another entry, found while the entry's own keys are
      // walked below.
      auto nextEntry = [&]() -> const char* {
        // Moves index as a side effect, so the next turn of the outer loop starts from the PATH
        // key returned here. PATH keys with the current suffix are passed over as duplicates.
        for (int j = entry + 1;; ++j) {
          const char* other = ini.GetKeyByNumber(j);
          if (!other) return nullptr;
          if (StartsWithNoCase(std::string_view(other), "PATH")) {
            std::string s(other + 4, strnlen(other + 4, 31));
            if (s.size() >= 2 && s.back() == '%') s.pop_back();
            if (EqualNoCase(std::string_view(s), std::string_view(suffix))) continue;
            index = j;
            return other;
          }
        }
      };
      // Counted before any check, so skipped entries use up COUNT too and the progress figures
      // still move forward.
      ++walked;
      char16_t value[1024];
      const std::string pathKey = "PATH" + suffix;
      if (!ini.GetString(pathKey.c_str(), value, sizeof value, static_cast<const char*>(nullptr)) || !value[0]) {
        key = nextEntry();
        continue;
      }
      doc->SetAppendDataMode(1);
      std::u16string name = PlatformName(value);
      if (!IsServerOrWfs(name)) {
        // With serverFlag set, a bare name with neither folder nor colon is looked up in
        // serverFolder. The two are simply joined, so serverFolder has to end in its own
        // separator.
        if (serverFlag && FolderOf(name).empty() && name.find(u':') == std::u16string::npos) {
          if (!serverFolder[0]) {
            // The missing folder affects every bare name alike, so it is reported once for the
            // whole list and not once per entry.
            if (!reported) ReportError(0, kErrorNotFound, name.c_str(), nullptr);
            reported = true;
            key = nextEntry();
            continue;
          }
          name = std::u16string(serverFolder, WideLength(serverFolder, 259)) + name;
          if (name.size() > 1023) name.resize(1023);
        }
        std::u16string full;
        if (!IsSpecialName(name.c_str()) && ResolveName(project, name.c_str(), full)) name = full;
        // After one map has failed to open, later plain files are first checked for existence and
        // missing ones are skipped without calling OpenSite. Special names have no file to check
        // and still go through.
        if (failed && !IsSpecialName(name.c_str()) && !ProjectFileExists(name)) {
          key = nextEntry();
          continue;
        }
      }
      if (progress.On()) {
        const int k = walked + main;
        const int percent = int(int64_t(k) * 100 / total);
        const uint32_t now = GetTickCount();
        // Refreshes only when the percentage changed and more than 200 ms have passed. The
        // unsigned subtraction stays right when the tick counter wraps to zero.
        if (percent != lastPercent && now - lastTick >= 201) {
          lastPercent = percent;
          lastTick = now;
          // A false result ends the walk. Maps opened so far stay in the document, and the region
          // is still set below.
          if (!progress.Item(kMessageProgress, percent, name.c_str(), unsigned(k), unsigned(total))) break;
        }
      }
      SITCHAIN* chain = doc->OpenSite(name.c_str(), mode, nullptr, 0, password, passwordLength, 1);
      if (!chain) {
        failed = true;
        key = nextEntry();
        continue;
      }
      doc->SetAppendDataMode(0);
      SiteKeys keys;
      const char* next = nullptr;
      // An entry owns the keys between its PATH and the next PATH with another suffix. Keys
      // written after that point are not picked up, so SaveSiteList must keep each entry's keys
      // together.
      for (int j = entry + 1;; ++j) {
        const char* other = ini.GetKeyByNumber(j);
        if (!other) break;
        if (StartsWithNoCase(std::string_view(other), "PATH")) {
          std::string s(other + 4, strnlen(other + 4, 31));
          if (s.size() >= 2 && s.back() == '%') s.pop_back();
          if (EqualNoCase(std::string_view(s), std::string_view(suffix))) continue;
          index = j;
          next = other;
          break;
        }
        const std::string_view word(other);
        // The key must end in the suffix and have something before it. For suffix "2", "EDIT2"
        // leaves "EDIT"; "EDIT12" leaves "EDIT1", which ReadSiteKey does not know and drops.
        if (word.size() <= suffix.size() ||
            !EqualNoCase(word.substr(word.size() - suffix.size()), std::string_view(suffix)))
          continue;
        char text[3072];
        if (!ini.GetValueByNumber(j, text, sizeof text)) text[0] = 0;
        ReadSiteKey(keys, std::string(word.substr(0, word.size() - suffix.size())).c_str(), text);
      }
      // Applied only after all keys are gathered, so the order of PALETTE and PALETTENUMBER in the
      // file does not matter.
      ApplySiteKeys(*chain, keys);
      key = next;
    }
    doc->SetRegion(doc->GetPaintControl());
  }
  return 1;
}

// Writes each user map under its number, PATH first and then only the settings that differ from
// the usual ones. A number without a chain is left out, which OpenSiteList tolerates.
int TMapProject::SaveSiteList(TKestrum* doc, const char16_t* project) {
  if (!doc) return 0;
  TIniProfile ini("SITELIST", project, 1);
  const int count = doc->GetSiteCount();
  PutInt(ini, "COUNT", count);
  for (int n = 1; n <= count; ++n) {
    SITCHAIN* chain = doc->GetSiteChainByNumber(n);
    if (!chain) continue;
    TDocMap& site = chain->map;
    TMap& map = site.Map();
    char key[48];
    std::snprintf(key, sizeof key, "PATH%i", n);
    const std::u16string file = site.FileName();
    // Server and WFS names are written unchanged; file names go through StoredName, which
    // ResolveName undoes on opening.
    ini.WriteString(key, IsServerOrWfs(file) ? file.c_str() : StoredName(project, file.c_str()).c_str());
    if (!site.edit) PutKey(ini, "EDIT", n, 0);
    if (!site.inquiry) PutKey(ini, "INQUIRY", n, 0);
    if (map.IsScalingToLevel()) PutKey(ini, "SCALING", n, 1);
    if (map.GetMapColors().GetBright() != 0) PutKey(ini, "BRIGHT", n, map.GetMapColors().GetBright());
    if (map.GetMapColors().GetContrast() != 0) PutKey(ini, "CONTRAST", n, map.GetMapColors().GetContrast());
    if (map.GetTransparent() != 100) PutKey(ini, "TRANSPARENT", n, map.GetTransparent());
    if (!site.visible) PutKey(ini, "VISIBLE", n, 0);
    if (chain->place == 0) PutKey(ini, "OVERMAP", n, 0);
    if (site.scaleLow != kSiteScaleLow) PutKey(ini, "SCALEBOTTOM", n, site.scaleLow);
    if (site.scaleHigh != kSiteScaleHigh) PutKey(ini, "SCALETOP", n, site.scaleHigh);
    if (map.IsPaletteUnique()) {
      char palette[kPaletteSize];
      SavePalette(&map.GetMapColors(), palette, kPaletteSize);
      std::snprintf(key, sizeof key, "PALETTE%i", n);
      ini.WriteString(key, palette);
    }
    if (map.GetPaletteNumber() != 1) PutKey(ini, "PALETTENUMBER", n, map.GetPaletteNumber());
  }
  return 1;
}

// ---- insets ----

int TMapProject::SaveInsetList(TKestrum* doc, const char16_t* project) {
  if (!doc) return 0;
  TIniProfile ini("INSET", project, 1);
  int written = 0;
  const int count = static_cast<int>(doc->insetList.Count());
  for (int n = 1; n <= count; ++n) {
    INSETITEM item;
    if (!doc->insetList.Get(n, item)) continue;
    // Numbers only the insets that could be read, without gaps, because OpenInsetList looks keys
    // up by number from 1 to COUNT. If the second of three fails, the third becomes PATH2 and
    // COUNT is 2.
    const int k = ++written;
    char key[48];
    std::snprintf(key, sizeof key, "PATH%i", k);
    ini.WriteString(key, StoredName(project, item.Name).c_str());
    std::snprintf(key, sizeof key, "NAME%i", k);
    ini.WriteString(key, item.Title);
    PutKey(ini, "PLACE", k, item.Place);
    PutKey(ini, "SCALE", k, item.Scale);
    PutKey(ini, "TOP", k, item.Top);
    PutKey(ini, "BOTTOM", k, item.Bottom);
    PutKey(ini, "VIEW", k, item.View);
    PutKey(ini, "SCHEME", k, item.Scheme);
    PutReal(ini, "FPX", k, item.First.X);
    PutReal(ini, "FPY", k, item.First.Y);
    PutReal(ini, "SPX", k, item.Second.X);
    PutReal(ini, "SPY", k, item.Second.Y);
    PutReal(ini, "FFX", k, item.Centre.X);
    PutReal(ini, "FFY", k, item.Centre.Y);
    std::snprintf(key, sizeof key, "PLACETYPE%i", k);
    ini.WriteString(key, item.Kind == 4 ? "GEO" : "PLANE");
    PutKey(ini, "TRANSPARENCE", k, item.Transparence);
    PutKey(ini, "DCOLOR", k, static_cast<long long>(item.BackColor));
    PutKey(ini, "BVIEW", k, item.BorderView);
    PutKey(ini, "BCOLOR", k, static_cast<long long>(item.BorderColor));
    PutKey(ini, "BTHICK", k, item.BorderThick);
  }
  // COUNT comes last because the number of insets really written is known only now.
  PutInt(ini, "COUNT", written);
  return 1;
}

int TMapProject::OpenInsetList(TKestrum* doc, const char16_t* project) {
  if (!doc || !project) return 0;
  TIniProfile ini("INSET", project, 0);
  const int count = ini.GetInt("COUNT", 0);
  // Bounded like the other lists, so a crafted COUNT cannot loop for
  // billions of missing entries.
  if (count < 1 || count > 100000) return 0;
  auto intKey = [&](const char* word, int n, int missing) {
    char key[48];
    std::snprintf(key, sizeof key, "%s%i", word, n);
    return ini.GetInt(key, missing);
  };
  auto realKey = [&](const char* word, int n, double& out) {
    char key[48];
    char text[260];
    std::snprintf(key, sizeof key, "%s%i", word, n);
    ini.GetString(key, text, sizeof text, "0");
    out = std::strtod(text, nullptr);
  };
  // Tells a missing key from a stored zero, which realKey alone cannot do because it reads both as
  // 0.
  auto present = [&](const char* word, int n) {
    char key[48];
    std::snprintf(key, sizeof key, "%s%i", word, n);
    return ini.GetValueByKey(key) != nullptr;
  };
  const std::u16string path(project, WideLength(project, 1023));
  for (int n = 1; n <= count; ++n) {
    INSETITEM item = DefaultInsetItem();
    item.Scale = 1000;
    item.Top = 320000000;
    item.BorderThick = 500;
    char key[48];
    std::snprintf(key, sizeof key, "PATH%i", n);
    char16_t value[1024];
    ini.GetString(key, value, sizeof value, "*");
    // The lone "*" is the default passed to GetString, so it marks a number without a PATH key;
    // that number is skipped without a message.
    if (value[0] == u'*' && value[1] == 0) continue;
    const std::u16string stored = PlatformName(value);
    std::u16string first;
    if (!ResolveName(project, stored.c_str(), first)) first = stored;
    std::u16string found = first;
    if (!ProjectFileExists(found)) {
      // Once more one folder above the project's.
      size_t cut = std::u16string::npos;
      // Looks for the second separator from the end. For "C:\maps\area\town.map" the cut falls
      // after "C:\maps\", so the parent folder remains.
      int separators = 0;
      for (size_t i = path.size(); i > 0; --i)
        if (IsPathSeparator(path[i - 1]) && ++separators == 2) {
          cut = i;
          break;
        }
      std::u16string upper;
      if (cut != std::u16string::npos) {
        // The "x" stands in for a project file name, since ResolveName expects a file and works
        // from its folder.
        const std::u16string above = path.substr(0, cut) + u"x";
        if (!ResolveName(above.c_str(), stored.c_str(), upper)) upper.clear();
      }
      if (upper.empty() || !ProjectFileExists(upper)) {
        // Reports the name tried first, beside the project, and not the one from the folder above.
        // The other insets are still opened.
        ReportError(0, kErrorNotFound, first.c_str(), nullptr);
        continue;
      }
      found = upper;
    }
    CopyToWideBuffer(item.Name, sizeof item.Name, found);
    std::snprintf(key, sizeof key, "NAME%i", n);
    ini.GetString(key, item.Title, sizeof item.Title, "");
    item.Place = intKey("PLACE", n, 0);
    item.Scale = intKey("SCALE", n, 1000);
    item.Top = intKey("TOP", n, 320000000);
    item.Bottom = intKey("BOTTOM", n, 1);
    item.View = intKey("VIEW", n, 1);
    item.Scheme = intKey("SCHEME", n, 0);
    // FPX decides for both corners. Without it the default item's corners stay; with it, any of
    // the other three that is missing reads as 0.
    if (present("FPX", n)) {
      realKey("FPX", n, item.First.X);
      realKey("FPY", n, item.First.Y);
      realKey("SPX", n, item.Second.X);
      realKey("SPY", n, item.Second.Y);
    }
    if (present("FFX", n)) {
      realKey("FFX", n, item.Centre.X);
      realKey("FFY", n, item.Centre.Y);
    }
    char kind[16];
    std::snprintf(key, sizeof key, "PLACETYPE%i", n);
    ini.GetString(key, kind, sizeof kind, "PLANE");
    // Any text other than GEO, including a missing key, counts as plane coordinates, kind 3.
    item.Kind = EqualNoCase(std::string_view(kind), "GEO") ? 4 : 3;
    item.Transparence = intKey("TRANSPARENCE", n, 0);
    item.BackColor = static_cast<COLORREF>(intKey("DCOLOR", n, 8355711));
    item.BorderView = intKey("BVIEW", n, 1);
    item.BorderColor = static_cast<COLORREF>(intKey("BCOLOR", n, 0));
    item.BorderThick = intKey("BTHICK", n, 500);
    // Plane corners are converted once the document can do so, and the kind changes with them so
    // that the numbers and their meaning agree. The next save then writes GEO.
    if (item.Kind != 4 && doc->IsGeoSupported()) {
      PlaneToGeoWgs84(*doc, item.First.X, item.First.Y, nullptr);
      PlaneToGeoWgs84(*doc, item.Second.X, item.Second.Y, nullptr);
      item.Kind = 4;
    }
    doc->insetList.Append(item);
  }
  return 1;
}

// ---- the XML note ----

int TMapProject::SaveXMLList(TKestrum* doc, const char16_t* project) {
  if (!doc) return 0;
  TIniProfile ini("XMLIST", project, 1);
  const char16_t* iniName = doc->GetMapIniNameUn();
  if (!iniName || !iniName[0]) return 0;
  std::u16string xml(iniName, WideLength(iniName, 1023));
  const size_t folder = FolderOf(xml).size();
  const size_t dot = xml.rfind(u'.');
  // A dot inside the folder part is not an extension. In "C:\a.b\map" the dot is at 4, before the
  // file name, so nothing is cut and the result is "C:\a.b\map.xml".
  if (dot != std::u16string::npos && dot >= folder) xml.resize(dot);
  xml += u".xml";
  // PATH is written only if the XML file exists now; without it the method still returns 1.
  if (ProjectFileExists(xml)) ini.WriteString("PATH", StoredName(project, xml.c_str()).c_str());
  return 1;
}

}  // namespace kst
