// Project files: the open, append and save flows, the "MAP" and "LEGEND"
// sections, stored names, palette texts and the progress messages of the
// list readers.
#include "document/kst_project.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "document/kst_doclist.h"
#include "document/kst_filekind.h"
#include "foundation/kst_catalogue.h"
#include "foundation/kst_messages.h"
#include "foundation/kst_paths.h"
#include "foundation/kst_seams.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"
#include "platform/kst_window.h"
#include "vectormap/kst_mapcolors.h"

namespace kst {
namespace {

enum : int {
  kErrorData = 60005,
  kErrorNotFound = 60007,
  kErrorCreate = 60011,
};

constexpr char16_t kMissingMapText[] = u"\n ( [MAP] PATH= ? )";

std::u16string Bounded(const char16_t* text, size_t limit) {
  return text ? std::u16string(text, WideLength(text, limit)) : std::u16string();
}

bool IsServerName(const char16_t* name) {
  const ServerNameAccess& names = ServerNames();
  return name && names.isAliasName && names.isAliasName(name) != 0;
}

// The missing-map report: the project's path and the marker text, cut to
// limit characters.
void ReportMissingMap(const char16_t* project, size_t limit) {
  std::u16string text = Bounded(project, 1023) + kMissingMapText;
  if (text.size() > limit) text.resize(limit);
  ReportError(0, kErrorData, text.c_str(), nullptr);
}

// Reads the "MAP" PATH value and resolves it: "*" when missing.
std::u16string MainMapValue(const char16_t* project, const TMapProject& context, bool serverStep) {
  TIniProfile ini("MAP", project, 0);
  char16_t value[1024];
  ini.GetString("PATH", value, sizeof value, "*");
  std::u16string name = PlatformName(value);
  if (name == u"*" || IsServerName(name.c_str())) return name;
  if (serverStep && context.serverFlag && context.serverFolder[0] && FolderOf(name).empty() &&
      name.find(u':') == std::u16string::npos) {
    std::u16string joined = Bounded(context.serverFolder, 259) + name.substr(0, 259);
    if (joined.size() > 1023) joined.resize(1023);
    name = joined;
  }
  std::u16string full;
  if (TMapProject::ResolveName(project, name.c_str(), full)) name = full;
  return name;
}

void PutInt(TIniProfile& ini, const char* key, long long value) {
  char text[32];
  std::snprintf(text, sizeof text, "%lld", value);
  ini.WriteString(key, text);
}

}  // namespace

bool ProjectFileExists(const std::u16string& name) {
  if (name.empty()) return false;
  FileHandle file(OpenFile(name, kAccessRead, kShareReadWrite, kOpenExisting));
  return static_cast<bool>(file);
}

TMapProject::TMapProject() = default;

bool TMapProject::ProjectExists(const char16_t* name) {
  if (ProjectFileExists(Bounded(name, 1023))) return true;
  ReportError(0, kErrorNotFound, name, nullptr);
  return false;
}

// ---- names ----

bool TMapProject::IsSpecialName(const char16_t* name) { return !name || !name[0] || !IsNormalName(name); }

std::u16string TMapProject::StoredName(const char16_t* project, const char16_t* name) {
  if (!name) return std::u16string();
  if (!project || !project[0] || IsSpecialName(name)) return name;
  const char16_t* tail = ShortName(project, name);
  if (tail == name) return name;
  std::u16string stored = tail;
  for (char16_t& c : stored)
    if (c == u'/') c = u'\\';
  return stored;
}

bool TMapProject::ResolveName(const char16_t* project, const char16_t* value, std::u16string& full) {
  if (!project || !value) return false;
  char16_t buffer[260];
  if (!LongName(project, value, buffer)) return false;
  full = buffer;
  return true;
}

// ---- palette texts ----

int TMapProject::SavePalette(const TBaseColors* colours, char* buffer, int size) {
  if (!colours || !buffer || size < 1) return 0;
  buffer[0] = 0;
  const int count = colours->GetColorCount();
  int used = 0;
  for (int k = 0; k < count; ++k) {
    char entry[16];
    const int n = std::snprintf(entry, sizeof entry, k + 1 < count ? "0x%06X," : "0x%06X;",
                                static_cast<unsigned>(colours->GetBaseColor(k)));
    if (used + n + 1 > size) break;
    std::memcpy(buffer + used, entry, size_t(n) + 1);
    used += n;
  }
  return 1;
}

int TMapProject::LoadPalette(TBaseColors* colours, const char* text) {
  if (!colours || !text || text[0] == '*') return 0;
  const char* p = text;
  int k = 0;
  while (*p && k < 256) {
    if (*p == ';') break;
    if (*p == ',') {  // keeps entry k
      ++p;
      ++k;
      continue;
    }
    const char* end = p;
    while (*end && *end != ',' && *end != ';') ++end;
    const size_t length = size_t(end - p);
    if (length >= 16) {  // the walk goes on at the token's 17th character
      p += 16;
      ++k;
      continue;
    }
    if (!*end) {  // a last token that no separator follows
      ++k;
      break;
    }
    if (length <= 13) {
      char token[16];
      std::memcpy(token, p, length);
      token[length] = 0;
      unsigned value = 0;
      if (std::sscanf(token, "%X", &value) == 1) {
        colours->SetColorCount(k + 1);
        colours->SetColor(value, k);
      }
    }
    ++k;
    p = end + 1;
  }
  return k;
}

// ---- progress ----

ProjectProgress::ProjectProgress(int count, int stageText, uint32_t startMessage, bool force, bool endAlways)
    : endAlways_(endAlways) {
  window_ = NoticeWindow();
  on_ = (count >= 26 || force) && window_ && IsMessageEnable();
  if (on_) SendMessageTo(window_, startMessage, WPARAM(-1), reinterpret_cast<LPARAM>(_alltext2(stageText)));
}

ProjectProgress::~ProjectProgress() {
  if (on_ || (endAlways_ && window_)) SendMessageTo(window_, TMapProject::kMessageNotice, WPARAM(-2), 0);
}

bool ProjectProgress::Item(uint32_t message, int percent, const char16_t* name, unsigned number, unsigned total) {
  if (!on_) return true;
  // The catalogue's "%s ... %u ... %u" filled by hand: the name, then the
  // two numbers.
  std::u16string pattern = _alltext2(6);
  std::u16string text;
  int argument = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == u'%' && i + 1 < pattern.size()) {
      const char16_t kind = pattern[i + 1];
      if (kind == u's' && argument == 0) {
        text += Bounded(name, 1023);
        ++argument;
        ++i;
        continue;
      }
      if (kind == u'u' && argument > 0) {
        const std::string digits = std::to_string(argument == 1 ? number : total);
        text.append(digits.begin(), digits.end());
        ++argument;
        ++i;
        continue;
      }
    }
    text += pattern[i];
  }
  const LRESULT answer = SendMessageTo(window_, message, WPARAM(percent), reinterpret_cast<LPARAM>(text.c_str()));
  return answer != LRESULT(TMapProject::kMessageNotice);
}

// ---- flows ----

int TMapProject::ReadLists(TKestrum* doc, const char16_t* path, const char16_t* password, int passwordLength,
                           int mode) {
  const int previous = doc->SetAppendDataMode(1);
  OpenRstList(doc, path, mode);
  OpenMtrList(doc, path, mode);
  OpenTinList(doc, path, mode);
  OpenMtlList(doc, path, mode);
  OpenMtqList(doc, path, mode);
  OpenMtdList(doc, path, mode);
  OpenWMSList(doc, path);
  OpenSiteList(doc, path, password, passwordLength, 1, mode);
  OpenInsetList(doc, path);
  doc->SetAppendDataMode(previous);
  return 1;
}

int TMapProject::OpenProject(TKestrum* doc, const char16_t* name, const char16_t* password, int passwordLength,
                             int mode) {
  serverFlag = 0;
  if (!doc || !name) return 0;
  doc->SetMapProjectName(u"");
  // A project named on the map server is not fetched from it: 0.
  if (IsServerName(name)) return 0;
  if (!ProjectExists(name)) return 0;
  const std::u16string path = Bounded(name, 1023);
  OpenMainMap(doc, path.c_str(), password, passwordLength, mode);
  ReadLists(doc, path.c_str(), password, passwordLength, mode);
  doc->SetMapProjectName(path.c_str());
  return 1;
}

int TMapProject::AppendProject(TKestrum* doc, const char16_t* name, const char16_t* password, int passwordLength) {
  if (!doc || !name) return 0;
  if (IsServerName(name)) return 0;
  if (!ProjectExists(name)) return 0;
  const std::u16string path = Bounded(name, 1023);
  AppendMainMap(doc, path.c_str());
  ReadLists(doc, path.c_str(), password, passwordLength, 0);
  return 1;
}

int TMapProject::SaveProject(TKestrum* doc, const char16_t* name) {
  if (!doc || !name || !name[0]) return 0;
  const std::u16string path = Bounded(name, 1023);
  // The sections go to a temporary file beside the project (so names stored
  // relative to its folder are the same), which replaces the project only
  // when every section is written.
  std::u16string temp;
  {
    FileHandle file(CreateTempFile(FolderOf(path), u"~mpt", u".tmp", &temp));
    if (!file) {
      ReportError(0, kErrorCreate, path.c_str(), nullptr);
      return 0;
    }
  }
  bool saved = false;
  try {
    saved = SaveMainMap(doc, temp.c_str()) != 0;
    if (saved) {
      SaveRstList(doc, temp.c_str());
      SaveMtrList(doc, temp.c_str());
      SaveTinList(doc, temp.c_str());
      SaveMtlList(doc, temp.c_str());
      SaveMtqList(doc, temp.c_str());
      SaveMtdList(doc, temp.c_str());
      SaveWMSList(doc, temp.c_str());
      SaveSiteList(doc, temp.c_str());
      SaveInsetList(doc, temp.c_str());
      SaveXMLList(doc, temp.c_str());
      SaveLegend(doc, temp.c_str());
    }
  } catch (...) {
    DeleteFile(temp);
    throw;
  }
  if (saved) {
    // A section that could not be written back leaves an incomplete file.
    TIniProfile check("MAP", temp.c_str(), 0);
    saved = check.GetKeyByNumber(1) != nullptr;
  }
  // The finished text replaces the project through the platform's rewrite
  // (temporary file, flush, rename), which keeps an existing project's
  // permission bits.
  std::string text;
  saved = saved && ReadWholeFile(temp, &text) && RewriteFile(path, text.data(), text.size());
  DeleteFile(temp);
  if (!saved) {
    ReportError(0, kErrorCreate, path.c_str(), nullptr);
    return 0;
  }
  return 1;
}

// ---- "MAP" ----

int TMapProject::OpenMainMap(TKestrum* doc, const char16_t* project, const char16_t* password, int passwordLength,
                             int mode) {
  if (!doc || !project) return 0;
  try {
    doc->Close();
    const std::u16string value = MainMapValue(project, *this, true);
    if (value == u"*" || CheckFileKind(value.c_str()) == kKindMpt) {
      ReportMissingMap(project, 1023);
      return 0;
    }
    if (SameNameNoCase(value, Bounded(project, 1023))) {
      ReportError(0, kErrorData, project, nullptr);
      return 0;
    }
    if (!doc->OpenData(value.c_str(), mode, nullptr, password, passwordLength)) return 0;
    doc->isProject = 1;

    TIniProfile ini("MAP", project, 0);
    const int back = ini.GetInt("BCOLOR", -1);
    if (back != -1) doc->SetBackColor(static_cast<COLORREF>(back));
    doc->GetPaintControl().SetFillIntensity(ini.GetInt("Intensity", 100));
    doc->GetPaintControl().SetTransparentSquare(ini.GetInt("TRANSPARENTSQUARE", 0));
    if (doc->mainMap.SheetCount() < 1) return 1;

    TDocMap& main = doc->mainMap;
    TMap& map = main.Map();
    doc->MapEdit(0, ini.GetInt("EDIT", 1));
    const int top = ini.GetInt("SCALETOP", 320000000);
    const int bottom = ini.GetInt("SCALEBOTTOM", 1);
    if (bottom >= 0 && top >= 0 && bottom <= top) {
      main.scaleLow = static_cast<uint32_t>(bottom);
      main.scaleHigh = static_cast<uint32_t>(top);
    }
    map.GetMapColors().SetBright(ini.GetInt("BRIGHT", 0));
    map.GetMapColors().SetContrast(ini.GetInt("CONTRAST", 0));
    map.SetTransparent(ini.GetInt("TRANSPARENT", 100));  // clamped to 0..100
    map.SetBackLightText(ini.GetInt("BACKLIGHTTEXT", 0));
    const int visible = ini.GetInt("VISIBLE", -1);
    if (visible >= 0) doc->MapVisible(0, visible);
    // The palette number is stored first so that the palette text, which
    // holds the colours as they were, is not replaced by the classifier's.
    int number = ini.GetInt("PALETTENUMBER", 1);
    if (number < 1 || number > map.GetMapColors().GetPaletteCount()) number = 1;
    if (number != map.GetPaletteNumber()) map.SetPaletteByNumber(number);
    char palette[kPaletteSize];
    ini.GetString("PALETTE", palette, kPaletteSize, "*");
    LoadPalette(&map.GetMapColors(), palette);
    const int scale = ini.GetInt("SCALE", 0);
    if (scale != 0) doc->SetShowScale(scale);
    return 1;
  } catch (...) {
    return 0;
  }
}

int TMapProject::AppendMainMap(TKestrum* doc, const char16_t* project) {
  if (!doc || !project) return 0;
  try {
    const std::u16string value = MainMapValue(project, *this, false);
    const uint32_t kind = value == u"*" ? 0 : CheckFileKind(value.c_str());
    if (value == u"*" || kind == kKindMpt) {
      ReportMissingMap(project, 259);
      return 0;
    }
    if ((kind == kKindPassport || kind == kKindDotSite || kind == kKindSitx) && value.size() >= 4 &&
        EqualNoCase(std::u16string_view(value).substr(value.size() - 4), u".map"))
      return 1;
    return AppendAnyData(static_cast<HMAP>(reinterpret_cast<intptr_t>(doc)), value.c_str(), 0, -1, nullptr, 0) ? 1
                                                                                                                : 0;
  } catch (...) {
    return 0;
  }
}

int TMapProject::SaveMainMap(TKestrum* doc, const char16_t* project) {
  if (!doc || !project) return 0;
  TIniProfile ini("MAP", project, 1);
  if (!ini.IsWritable()) {
    ReportError(0, kErrorCreate, project, nullptr);
    return 0;
  }
  ini.WriteString("PATH", StoredName(project, doc->GetMapDocNameUn()).c_str());
  PutInt(ini, "SCALE", doc->GetShowScale());
  char colour[16];
  std::snprintf(colour, sizeof colour, "0x%X", static_cast<unsigned>(doc->GetBackColor()));
  ini.WriteString("BCOLOR", colour);
  PutInt(ini, "Intensity", doc->GetPaintControl().GetFillIntensity());
  PutInt(ini, "TRANSPARENTSQUARE", doc->GetPaintControl().GetTransparentSquare());
  if (doc->mainMap.SheetCount() >= 1) {
    TDocMap& main = doc->mainMap;
    TMap& map = main.Map();
    PutInt(ini, "BRIGHT", map.GetMapColors().GetBright());
    PutInt(ini, "CONTRAST", map.GetMapColors().GetContrast());
    PutInt(ini, "TRANSPARENT", map.GetTransparent());
    PutInt(ini, "BACKLIGHTTEXT", map.GetBackLightText());
    PutInt(ini, "VISIBLE", doc->MapVisible(0, -1));
    PutInt(ini, "EDIT", doc->IsUserMapEdit(0));
    PutInt(ini, "SCALEBOTTOM", main.scaleLow);
    PutInt(ini, "SCALETOP", main.scaleHigh);
    char palette[kPaletteSize + 48];
    SavePalette(&map.GetMapColors(), palette, kPaletteSize + 48);
    ini.WriteString("PALETTE", palette);
    PutInt(ini, "PALETTENUMBER", map.GetPaletteNumber());
  }
  return 1;
}

// ---- "LEGEND" ----

int TMapProject::SaveLegend(TKestrum* doc, const char16_t* project) {
  if (!doc || !project || !project[0]) return 0;
  const char16_t* iniName = doc->GetMapIniNameUn();
  if (!iniName || !iniName[0]) return 0;
  TIniProfile settings("LEGEND", iniName, 0);
  if (!settings.GetKeyByNumber(1)) return 0;
  TIniProfile out("LEGEND", project, 1);
  struct Group {
    const char* count;
    const char* name;
    const char* group;
    int first;
  };
  static const Group kGroups[] = {
      {"Count", "Name%i", "Group%i", 0},          {"RswCount", "RswName%i", "RswGroup%i", 1},
      {"MtwCount", "MtwName%i", "MtwGroup%i", 1}, {"MtlCount", "MtlName%i", "MtlGroup%i", 1},
      {"MtqCount", "Mtqname%i", "MtqGroup%i", 1}, {"WmsCount", "WmsName%i", "WmsGroup%i", 1},
  };
  for (const Group& group : kGroups) {
    const int count = settings.GetInt(group.count, 0);
    if (count == 0) continue;
    PutInt(out, group.count, count);
    // A count beyond the entries the section can hold names nothing more.
    const int last = count < TIniProfile::kMaxEntries ? count : TIniProfile::kMaxEntries;
    for (int i = group.first; i <= last; ++i) {
      char key[32];
      char value[1024];
      std::snprintf(key, sizeof key, group.name, i);
      settings.GetString(key, value, sizeof value, "*");
      if (value[0] == '*') continue;
      out.WriteString(key, value);
      std::snprintf(key, sizeof key, group.group, i);
      settings.GetString(key, value, sizeof value, "*");
      if (value[0] != '*') out.WriteString(key, value);
    }
  }
  return 1;
}

}  // namespace kst
