#include "foundation/kst_library.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/kst_catalogue.h"
#include "foundation/kst_folders.h"
#include "kstmap/messages.h"
#include "platform/kst_file.h"
#include "platform/kst_library.h"
#include "platform/kst_process.h"
#include "platform/kst_system.h"
#include "platform/kst_text.h"

namespace {

constexpr size_t kMaxName = 1023;      // characters of a library or help path
constexpr size_t kMaxFunction = 259;   // bytes of an entry point name

HINSTANCE ToHandle(void* library) { return reinterpret_cast<HINSTANCE>(library); }
void* FromHandle(HINSTANCE handle) { return reinterpret_cast<void*>(handle); }

std::u16string Limited(const char16_t* text, size_t max) {
  return std::u16string(text, kst::WideLength(text, max));
}

std::u16string FromAnsi(const char* text, size_t max) {
  return kst::AnsiToUtf16(std::string_view(text, strnlen(text, max)));
}

std::string FunctionName(const char16_t* function) {
  std::string name = kst::Utf16ToAnsi(Limited(function, kMaxFunction));
  if (name.size() > kMaxFunction) name.resize(kMaxFunction);
  return name;
}

bool IsReadableFile(const std::u16string& path) {
  HANDLE file = kst::OpenFile(path, kst::kAccessRead, kst::kShareReadWrite, kst::kOpenExisting);
  if (!file) return false;
  kst::CloseFile(file);
  return true;
}

}  // namespace

void* LoadMapLibraryEx(char16_t* name, int size, HINSTANCE& handle, const char16_t* function, int report) {
  handle = 0;
  if (!name) return nullptr;
  const std::u16string given = Limited(name, kMaxName);
  const kst::PathParts parts = kst::SplitPath(given);
  const std::u16string file = parts.name + parts.extension;
  const std::string native = kst::NativePath(given);

  // 1. A full path as it stands. A relative path with a folder is not tried:
  //    it would be resolved against the working directory.
  void* library = nullptr;
  bool elsewhere = false;
  if ((!parts.drive.empty() || !parts.folder.empty()) && !native.empty() && native[0] == '/')
    library = kst::OpenLibrary(native);
  // 2. The host program's folder with the file name.
  if (!library && !file.empty()) {
    std::u16string shell = kst::ShellFolderUn();
    if (!shell.empty()) {
      std::u16string candidate = shell + file;
      if (candidate.size() <= kMaxName) library = kst::OpenLibrary(kst::NativePath(candidate));
    }
    // 3. The file name on the system's library search path. Trying the name
    //    as passed once more would add nothing: a bare name has just been
    //    searched, and a relative one is never taken from the working folder.
    if (!library) library = kst::OpenLibrary(kst::NativePath(file));
    elsewhere = library != nullptr;
  }
  if (!library) {
    if (report) mapErrorMessageUn(kErrorLibraryNotFound, given.c_str());
    return nullptr;
  }
  handle = ToHandle(library);
  if (!function) return nullptr;

  std::string entryName = FunctionName(function);
  void* entry = kst::FindSymbol(library, entryName.c_str());
  if (!entry) {
    kst::CloseLibrary(library);
    handle = 0;
    if (report) {
      std::u16string item = given + u" : " + Limited(function, kMaxFunction);
      mapErrorMessageUn(kErrorLibraryBad, item.c_str());
    }
    return nullptr;
  }
  if (size >= 2 && elsewhere) {
    std::string loaded = kst::LoadedLibraryPath(library);
    if (!loaded.empty()) kst::CopyToWideBuffer(name, static_cast<size_t>(size), kst::Utf8ToUtf16(loaded));
  }
  return entry;
}

void* LoadMapLibrary(const char16_t* name, HINSTANCE& handle, const char16_t* function, int report) {
  handle = 0;
  if (!name) return nullptr;
  std::u16string copy = Limited(name, kMaxName);
  return LoadMapLibraryEx(copy.data(), 0, handle, function, report);
}

void* LoadMapLibrary(const char* name, HINSTANCE& handle, const char* function, int report) {
  handle = 0;
  if (!name) return nullptr;
  std::u16string wide = FromAnsi(name, kMaxName);
  std::u16string entry = function ? FromAnsi(function, kMaxName) : std::u16string();
  return LoadMapLibraryEx(wide.data(), 0, handle, function ? entry.c_str() : nullptr, report);
}

HINSTANCE xwLoadLibrary(const char16_t* name) {
  return name ? ToHandle(kst::OpenLibrary(kst::NativePath(Limited(name, kMaxName)))) : 0;
}

HINSTANCE xwLoadLibrary(const char* name) {
  return name ? ToHandle(kst::OpenLibrary(kst::NativePath(FromAnsi(name, kMaxName)))) : 0;
}

void* xwGetProcAddress(HINSTANCE handle, const char* function) {
  return kst::FindSymbol(FromHandle(handle), function);
}

int xwFreeLibrary(HINSTANCE handle) { return kst::CloseLibrary(FromHandle(handle)) ? 1 : 0; }

// ---- help ----

namespace {

// The help file of the language: the base name gets the language's suffix
// unless it already ends with it (limited to 259 characters), and ".chm".
std::u16string LanguageHelpName(std::u16string_view name, int language) {
  kst::PathParts parts = kst::SplitPath(name);
  std::u16string_view suffix = language == 2 ? u"" : language == 3 ? u".fr" : language == 5 ? u".ua" : u".engl";
  std::u16string base = parts.name;
  if (!suffix.empty() && (base.size() < suffix.size() + 1 || !kst::EndsWithNoCase(base, suffix))) base += suffix;
  if (base.size() > 259) base.resize(259);
  return parts.drive + parts.folder + base + u".chm";
}

std::string HelpViewer() {
  std::string viewer = kst::EnvironmentValue("KESTRUM_HELP_VIEWER");
  return viewer.empty() ? "hh.exe" : viewer;
}

}  // namespace

int HelpNameLang(const char* name, char* buffer, int size) {
  if (!name || !buffer || size <= 0) return 0;
  std::u16string built = LanguageHelpName(kst::AnsiToUtf16(name), kst::KestrumLanguageValue());
  kst::CopyToBuffer(buffer, static_cast<size_t>(size), kst::Utf16ToAnsi(built));
  return 1;
}

int HelpNameLangUn(const char16_t* name, char16_t* buffer, int size) {
  if (!name || !buffer || size <= 0) return 0;
  int language = kst::KestrumLanguageValue();
  std::u16string built = language == 2 ? std::u16string(name) : LanguageHelpName(name, language);
  kst::CopyToWideBuffer(buffer, static_cast<size_t>(size), built);
  return 1;
}

void HelpExecUn(const char16_t* file, const char16_t* topic) {
  if (!file) return;
  std::u16string path = Limited(file, kMaxName);
  if (!IsReadableFile(path)) {
    kst::PathParts parts = kst::SplitPath(path);
    path = std::u16string(kst::ShellFolderUn()) + parts.name + u".chm";
    if (!IsReadableFile(path)) {
      mapErrorMessageUn(kErrorFileNotFound, path.c_str());
      return;
    }
  }
  std::u16string argument = path;
  if (topic && *topic) argument += u"::" + Limited(topic, kMaxName) + u".htm";
  // The viewer gets the path as one argument; no shell reads it.
  kst::StartDetachedProcess(HelpViewer(), {kst::NativePath(argument)});
}

void HelpExec(const char16_t* file, const char16_t* topic) { HelpExecUn(file, topic); }

void HelpExecA(const char* file, const char* topic) {
  if (!file) return;
  std::u16string wideFile = FromAnsi(file, kMaxName);
  std::u16string wideTopic = topic ? FromAnsi(topic, kMaxName) : std::u16string();
  HelpExecUn(wideFile.c_str(), topic ? wideTopic.c_str() : nullptr);
}

void HelpExecLangUn(const char16_t* file, const char16_t* topic) {
  if (!file) return;
  if (kst::KestrumLanguageValue() == 2) return HelpExecUn(file, topic);
  char16_t name[1024];
  HelpNameLangUn(file, name, sizeof name);
  HelpExecUn(name, topic);
}

void HelpExecLang(const char* file, const char* topic) {
  if (!file) return;
  char name[1024];
  HelpNameLang(file, name, sizeof name);
  HelpExecA(name, topic);
}

void* ProcAddress(HINSTANCE handle, const char16_t* function) {
  return xwGetProcAddress(handle, FunctionName(function).c_str());
}
