#include "foundation/kst_folders.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "foundation/kst_catalogue.h"
#include "foundation/kst_prepare_file.h"
#include "foundation/kst_seams.h"
#include "platform/kst_file.h"
#include "platform/kst_folders.h"
#include "platform/kst_system.h"
#include "platform/kst_text.h"

namespace kst {
namespace {

constexpr size_t kMaxChars = kFolderBufferSize - 1;

// One folder or name in both forms.
struct FolderValue {
  char16_t wide[kFolderBufferSize];
  char ansi[kFolderBufferSize];

  void Store(std::u16string_view text) {
    CopyToWideBuffer(wide, sizeof wide, text);
    RefreshAnsi();
  }
  size_t RefreshAnsi() {
    return CopyToBuffer(ansi, sizeof ansi, Utf16ToAnsi(wide));
  }
  void Clear() { wide[0] = 0, ansi[0] = 0; }
  bool Empty() const { return wide[0] == 0; }
};

FolderValue gData, gIni, gShell, gCommonRsc;
char16_t gHostData[kFolderBufferSize];
// Guards the computations on first use; the values themselves are set by
// the host before it works with documents and read without a lock.
std::mutex gFirstUse;

bool IsSeparator(char16_t c) { return c == u'/' || c == u'\\'; }

std::u16string WithSeparator(std::u16string folder) {
  if (!folder.empty() && !IsSeparator(folder.back())) folder.push_back(u'/');
  return folder;
}

std::u16string Wide(const std::string& utf8) { return Utf8ToUtf16(utf8); }

// The folder a path names: a last component with an extension is a file name
// and is dropped, as is the name of an existing file (programs here have no
// extension); otherwise it is the last folder. A separator is added.
std::u16string FolderFromPath(std::u16string_view path) {
  PathParts parts = SplitPath(path);
  std::u16string folder = parts.drive + parts.folder;
  if (parts.extension.empty() && !(parts.name.size() && FileExists(path))) folder += parts.name;
  return WithSeparator(std::move(folder));
}

void ComputeIniPath() {
  std::u16string folder = Wide(AppDataFolder());
  if (folder.empty()) folder = TempFolderWide();
  std::u16string settings = folder + Wide(kSettingsFolderName) + u"/";
  if (CreateFolder(settings) || FileLastError() != kSysPathNotFound) folder = settings;
  gIni.Store(folder + Wide(kSettingsFileName));
}

void ComputeShellFolder() { gShell.Store(Wide(HostProgramFolder())); }

const FolderValue& Ini() {
  std::lock_guard<std::mutex> lock(gFirstUse);
  if (gIni.Empty()) ComputeIniPath();
  return gIni;
}

const FolderValue& Shell() {
  std::lock_guard<std::mutex> lock(gFirstUse);
  if (gShell.Empty()) ComputeShellFolder();
  return gShell;
}

void SetCommonRsc(const char16_t* path) {
  size_t length = WideLength(path, kFolderBufferSize);
  if (length < 2) {
    gCommonRsc.Clear();
    return;
  }
  std::u16string folder(path, std::min(length, kMaxChars - 1));
  gCommonRsc.Store(WithSeparator(std::move(folder)));
}

// A server or web-layer name as one file name in the data folder: the
// characters that cannot stand in a file name, and every separator, become
// '_', so the name can never reach outside the data folder.
std::u16string DataFolderFileName(std::u16string_view name, std::u16string_view replaced) {
  std::u16string file(name);
  for (char16_t& c : file)
    if (IsSeparator(c) || replaced.find(c) != std::u16string_view::npos) c = u'_';
  return file;
}

// Whether the settings file can be written where it is named: only asked,
// so that building a name changes no file, attribute or folder.
bool ProbeWritable(std::u16string_view path) { return IsWritablePlace(path); }

}  // namespace

PathParts SplitPath(std::u16string_view path) {
  PathParts parts;
  if (path.size() >= 2 && path[1] == u':' &&
      ((path[0] >= u'A' && path[0] <= u'Z') || (path[0] >= u'a' && path[0] <= u'z'))) {
    parts.drive = path.substr(0, 2);
    path.remove_prefix(2);
  }
  size_t separator = path.find_last_of(u"/\\");
  std::u16string_view file = path;
  if (separator != std::u16string_view::npos) {
    parts.folder = path.substr(0, separator + 1);
    file = path.substr(separator + 1);
  }
  size_t point = file.rfind(u'.');
  if (point != std::u16string_view::npos) {
    parts.name = file.substr(0, point);
    parts.extension = file.substr(point);
  } else {
    parts.name = file;
  }
  return parts;
}

int ResolveDataFolder() {
  // The application data folder always exists on the platform the library
  // was made for; here it is made when missing.
  std::u16string app = Wide(AppDataFolder());
  std::u16string folder;
  int result = 0;
  if (!app.empty() && (CreateFolder(app) || FolderExists(app))) {
    folder = app + Wide(kDataFolderName) + u"/";
    result = 1;
  } else {
    folder = TempFolderWide();
  }
  gData.Store(folder);
  CreateFolder(folder);  // a folder that cannot be made keeps its name all the same
  return result;
}

namespace {
// The data folder is resolved when the library is loaded.
[[maybe_unused]] const int gDataFolderAtLoad = ResolveDataFolder();
}  // namespace

const char16_t* DataFolderUn() { return gData.wide; }
const char* DataFolder() { return gData.ansi; }
const char16_t* ShellFolderUn() { return Shell().wide; }
const char* ShellFolder() { return Shell().ansi; }
const char16_t* CommonRscFolderUn() { return gCommonRsc.wide; }
const char* CommonRscFolder() { return gCommonRsc.ansi; }
const char16_t* HostDataFolderUn() { return gHostData; }

std::u16string BuildIniName(std::u16string_view name, size_t capacity) {
  constexpr std::u16string_view kExtension = u".ini";
  const size_t baseMax = capacity > kExtension.size() ? capacity - kExtension.size() : 0;
  std::u16string nameText(name);
  std::u16string base;
  if (ServerNames().isAliasName(nameText.c_str())) {
    base = CutText(DataFolderUn() + DataFolderFileName(name, u""), baseMax);
  } else if (StartsWithNoCase(name, u"WMS#") || StartsWithNoCase(name, u"WMTS#")) {
    base = CutText(DataFolderUn() + DataFolderFileName(name.substr(0, 127), u"\"/:=?|"), baseMax);
  } else if (StartsWithNoCase(name, u"WFS#") || StartsWithNoCase(name, u"WCS#")) {
    char16_t local[kFolderBufferSize] = {};
    const ServerNameAccess& server = ServerNames();
    auto realName = StartsWithNoCase(name, u"WFS#") ? server.realWfsName : server.realWcsName;
    if (realName(nameText.c_str(), local, static_cast<int>(sizeof local)) && local[0])
      base = CutText(std::u16string(local, WideLength(local, kMaxChars)), baseMax);
    else  // no client to name the local file: keep the settings in the data folder
      base = CutText(DataFolderUn() + DataFolderFileName(name.substr(0, 127), u"\"/:=?|"), baseMax);
  } else {
    base = nameText;
    if (IsRemotePath(NativePath(name))) base += u"." + Wide(ComputerName());
    // A cut document name would name another file: no name at all instead.
    if (base.size() > baseMax) return {};
  }
  std::u16string built = base + std::u16string(kExtension);
  if (ProbeWritable(built)) return built;

  // Not writable there: a copy in the temporary folder stands in for it.
  std::u16string fallback = TempFolderWide() + SplitPath(built).name + std::u16string(kExtension);
  fallback = CutText(std::move(fallback), std::min(capacity, kMaxChars));
  if (!FileExists(fallback) && FileExists(built)) TCopyFile().Copy(built.c_str(), fallback.c_str());
  return fallback;
}

int BuildIniNameUn(const char16_t* name, char16_t* buffer, int size) {
  if (!name || !buffer || size < 520) return 0;
  std::u16string built = BuildIniName(name, static_cast<size_t>(size) / 2 - 1);
  if (built.empty()) return 0;
  CopyToWideBuffer(buffer, static_cast<size_t>(size), built);
  return 1;
}

// ---- the values as the exported functions set and give them ----

const char* IniPath() { return Ini().ansi; }
const char16_t* IniPathUn() { return Ini().wide; }

void SetIniPath(const char* name) { gIni.Store(AnsiToUtf16(std::string_view(name, strnlen(name, kMaxChars)))); }

int SetIniPathUn(const char16_t* name) {
  if (name) CopyToWideBuffer(gIni.wide, sizeof gIni.wide, std::u16string_view(name, WideLength(name, 511)));
  return static_cast<int>(gIni.RefreshAnsi()) + 1;
}

void CopyShellFolder(char* buffer, int size) { CopyToBuffer(buffer, static_cast<size_t>(size), ShellFolder()); }

const char16_t* CopyShellFolderUn(char16_t* buffer, int size) {
  if (!buffer || size < 2) return ShellFolderUn();
  CopyToWideBuffer(buffer, static_cast<size_t>(size), ShellFolderUn());
  return buffer;
}

void SetShellFolderUn(const char16_t* path) {
  gShell.Store(FolderFromPath(std::u16string_view(path, WideLength(path, kMaxChars))));
}

void SetShellFolder(const char* path) {
  gShell.Store(FolderFromPath(AnsiToUtf16(std::string_view(path, strnlen(path, kMaxChars)))));
}

void SetHostDataFolder(const char16_t* path) {
  if (!path || !*path) {
    gHostData[0] = 0;
    return;
  }
  CopyToWideBuffer(gHostData, sizeof gHostData, FolderFromPath(std::u16string_view(path, WideLength(path, kMaxChars))));
}

void CopyHostDataFolder(char16_t* buffer, int size) {
  size_t length = WideLength(gHostData);
  if (length < static_cast<size_t>(size))
    std::copy(gHostData, gHostData + length + 1, buffer);
  else
    buffer[0] = 0;
}

const char* SetCommonRscFolder(const char* path) {
  if (!path) {
    gCommonRsc.Clear();
    return gCommonRsc.ansi;
  }
  std::u16string wide = AnsiToUtf16(std::string_view(path, strnlen(path, kMaxChars)));
  SetCommonRsc(wide.c_str());
  return gCommonRsc.Empty() ? gCommonRsc.ansi : path;
}

int SetCommonRscFolderUn(const char16_t* path) {
  SetCommonRsc(path);
  return 1;
}

int BuildIniNameAnsi(const char* name, char* buffer, int size) {
  std::string built = Utf16ToAnsi(BuildIniName(AnsiToUtf16(name), static_cast<size_t>(size) - 1));
  if (built.empty() || built.size() >= static_cast<size_t>(size)) return 0;
  CopyToBuffer(buffer, static_cast<size_t>(size), built);
  return 1;
}

// ---- a document's settings file, through the document subsystem ----

const char16_t* SetDocumentIniNameUn(HMAP document, const char16_t* name) {
  const DocumentAccess& access = Documents();
  if (!access.setIniName || !access.getIniNameUn) return nullptr;
  return access.setIniName(document, name) ? access.getIniNameUn(document) : nullptr;
}

const char* SetDocumentIniName(HMAP document, const char* name) {
  const DocumentAccess& access = Documents();
  if (!access.setIniName || !access.getIniName) return nullptr;
  std::u16string wide = AnsiToUtf16(std::string_view(name, strnlen(name, kMaxChars)));
  return access.setIniName(document, wide.c_str()) ? access.getIniName(document) : nullptr;
}

const char* DocumentIniName(HMAP document) {
  const DocumentAccess& access = Documents();
  const char* name = document && access.getIniName ? access.getIniName(document) : nullptr;
  return name ? name : "";
}

const char16_t* DocumentIniNameUn(HMAP document) {
  const DocumentAccess& access = Documents();
  const char16_t* name = document && access.getIniNameUn ? access.getIniNameUn(document) : nullptr;
  return name ? name : u"";
}

int CopyDocumentIniName(HMAP document, char16_t* buffer, int size) {
  const DocumentAccess& access = Documents();
  if (!access.getIniNameUn) return 0;
  const char16_t* name = access.getIniNameUn(document);
  if (!name || !*name) return 0;
  CopyToWideBuffer(buffer, static_cast<size_t>(size), name);
  return 1;
}

}  // namespace kst
