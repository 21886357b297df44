// Path names relative to a template file, display forms of names, and
// prefix lists.
#include <array>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/kst_paths.h"

#include "foundation/kst_folders.h"
#include "foundation/kst_seams.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"

namespace {

template <class C>
using Str = std::basic_string<C>;
template <class C>
using View = std::basic_string_view<C>;

// Both UnionPathName forms refuse a longer result even when the caller's buffer has room for it.
constexpr size_t kMaxPath = 1023;  // longest full path built here

template <class C>
bool IsSep(C c) {
  return c == C('\\') || c == C('/');
}

// True when text begins with the ASCII prefix, without regard to case.
template <class C>
bool StartsNoCase(View<C> text, std::string_view prefix) {
  // The size test comes first so that the cut piece is as long as the prefix. The prefix is
  // widened character by character, which is right for ASCII text only.
  return text.size() >= prefix.size() &&
         kst::SameNameNoCase(text.substr(0, prefix.size()), Str<C>(prefix.begin(), prefix.end()));
}

template <class C>
size_t FindNoCase(View<C> text, std::string_view what, size_t from) {
  // Adding on the left side keeps the unsigned arithmetic from wrapping when text is shorter than
  // what.
  for (size_t i = from; i + what.size() <= text.size(); ++i)
    if (StartsNoCase(text.substr(i), what)) return i;
  return View<C>::npos;
}

// The view may be a piece of a longer text without a closing zero, so a terminated copy is made
// for the C-style call.
bool IsServerName(View<char16_t> name) { return kst::ServerNames().isAliasName(Str<char16_t>(name).c_str()) != 0; }
bool IsServerName(View<char> name) { return IsServerName(kst::AnsiToUtf16(name)); }

template <class C>
bool IsWebLayerName(View<C> name) {
  return StartsNoCase(name, "WMS#") || StartsNoCase(name, "WMTS#") || StartsNoCase(name, "WFS#") ||
         StartsNoCase(name, "WCS#");
}

template <class C>
bool IsNormalPath(View<C> name) {
  // Callers rely on an empty name failing here: UnionPath reads name[0] after this test without
  // checking the length again.
  return !name.empty() && !IsServerName(name) && !IsWebLayerName(name);
}

// Length of the drive and folder of a path: everything up to and including
// its last separator (or the drive "X:" when there is no separator).
template <class C>
size_t FolderLength(View<C> path) {
  // A drive counts as a folder of length 2, so "C:a.map" gives 2, "a.map" gives 0 and
  // "C:\maps\a.map" gives 8. The scan below runs backwards and stops at the drive.
  size_t start = (path.size() >= 2 && path[1] == C(':')) ? 2 : 0;
  for (size_t i = path.size(); i > start; --i)
    if (IsSep(path[i - 1])) return i;
  return start;
}

template <class C>
Str<C> Literal(std::string_view ascii) {
  return Str<C>(ascii.begin(), ascii.end());
}

// Turns a server or web-layer name into a plain one; other names come back unchanged. A server
// name is reduced to what follows "ALIAS#", so "HOST#srv#ALIAS#roads" becomes "roads"; without
// that mark the whole name is kept.
template <class C>
Str<C> AliasToNormal(View<C> name) {
  if (IsServerName(name)) {
    size_t from = StartsNoCase(name, "HOST#") ? 5 : 0;
    size_t alias = FindNoCase(name, "ALIAS#", from);
    return Str<C>(alias == View<C>::npos ? name : name.substr(alias + 6));
  }
  Str<C> out(name);
  if (IsWebLayerName(name)) {
    for (auto& c : out)
      if (c == C('"') || c == C('/') || c == C(':') || c == C('=') || c == C('?') || c == C('|')) c = C('_');
  }
  return out;
}

// Offset in name of its short form against the template's folder.
template <class C>
size_t ShortOffset(View<C> templ, View<C> name) {
  // With the template "C:\maps\a.map" and the name "C:\maps\sub\b.txt", t is 8 and n is 12, so the
  // short form is "sub\b.txt". Since t includes the closing separator, a name in "C:\maps2\" does
  // not match. Zero means that nothing can be cut.
  size_t t = FolderLength(templ);
  size_t n = FolderLength(name);
  if (n >= t && kst::SameNameNoCase(name.substr(0, t), templ.substr(0, t))) return t;
  return 0;
}

// The leading "./" marks a name as relative to the template, and UnionPath takes it off again when
// it joins the two. A name outside the template's folder stays as given.
template <class C>
Str<C> CutPath(View<C> templ, View<C> name) {
  size_t offset = ShortOffset(templ, name);
  if (offset == 0) return Str<C>(name);
  return Literal<C>("./") + Str<C>(name.substr(offset));
}

// Full path of name against the template's folder.
template <class C>
Str<C> UnionPath(View<C> templ, View<C> name) {
  // A template that begins with '#' has no folder to join, and server or web-layer names are not
  // paths, so name passes through.
  if ((!templ.empty() && templ[0] == C('#')) || !IsNormalPath(name)) return Str<C>(name);
  Str<C> folder(templ.substr(0, FolderLength(templ)));
  // A single dot stands for the folder itself, returned with its closing separator.
  if (name.size() == 1 && name[0] == C('.')) return folder;
  // "./b.txt" loses its first two characters before the join. A name such as "../b.txt" does not
  // match here and is appended to the folder as it is, without resolving the step up.
  if (name.size() >= 2 && name[0] == C('.') && IsSep(name[1])) return folder + Str<C>(name.substr(2));
  bool absolute = (name.size() >= 2 && name[1] == C(':')) || IsSep(name[0]);
  if (absolute) return Str<C>(name);
  return folder + Str<C>(name);
}

// Shortens a path to at most room characters, giving up the folder first, then the extension, then
// the end of the name. For room 20, "C:\projects\maps\town.map" keeps the 8 characters of
// "town.map", which leaves 12: 9 for the beginning and 3 for "../", so the result is
// "C:\projec../town.map".
template <class C>
Str<C> PathToShort(View<C> path, size_t room) {
  if (path.size() <= room) return Str<C>(path);
  // A path ending with a separator shows its last folder as the name.
  View<C> core = path;
  while (!core.empty() && IsSep(core.back())) core.remove_suffix(1);
  View<C> tail = path.substr(core.size());
  size_t folder = FolderLength(core);
  View<C> file = core.substr(folder);
  size_t dot = file.find_last_of(C('.'));
  View<C> name = dot == View<C>::npos ? file : file.substr(0, dot);
  // Of several closing separators one is kept, to show that the name is a folder.
  Str<C> nameExt = Str<C>(file) + Str<C>(tail.substr(0, tail.empty() ? 0 : 1));
  if (name.size() > room) return Str<C>(name.substr(0, room));
  if (nameExt.size() > room) return nameExt.substr(0, room);
  size_t left = room - nameExt.size();
  if (left < 6) return nameExt;  // less than 3 characters for drive and folder
  // The drive (cut when it alone is too long) and the folder's beginning.
  return Str<C>(core.substr(0, left - 3)) + Literal<C>("../") + nameExt;
}

// Copies text into an 8-bit buffer of size bytes; false when it does not fit.
bool Put(std::string_view text, char* buffer, int size) {
  // The sign is tested before the cast, because a negative size would turn into a huge one.
  return size > 0 && kst::CopyWholeToBuffer(buffer, static_cast<size_t>(size), text);
}

// Copies text into a wide buffer of size bytes (size/2 - 1 characters).
bool PutWide(std::u16string_view text, WCHAR* buffer, int size) {
  return size > 0 && kst::CopyWholeToWideBuffer(buffer, static_cast<size_t>(size), text);
}

// ---- Prefix lists ------------------------------------------------------------

constexpr size_t kPrefixSlot = 16;
constexpr uint64_t kPrefixFileLimit = 1 << 20;

// List numbers 1 to 4 of the callers are indexes 0 to 3 here. Slots are padded with zeros, but a
// prefix of 16 bytes fills its slot and has no closing zero, so its length must be read with a
// bound.
struct PrefixLists {
  std::vector<std::array<char, kPrefixSlot>> lists[4];
};

// Guards the set of handles and also the lists behind them: a list is used under this lock, so it
// cannot be deleted meanwhile.
std::mutex gPrefixMutex;
// The handles now open. A handle is a bare pointer, so it is looked up here before it is followed;
// a closed or foreign value is simply not found.
std::set<PrefixLists*> gPrefixHandles;

// Reads one list: a line a prefix. Lines longer than a slot are left out,
// since a cut prefix would remove text that is not a prefix.
bool ReadPrefixFile(const char* file, std::vector<std::array<char, kPrefixSlot>>* list) {
  if (!file || !*file) return false;
  std::string bytes;
  if (!kst::ReadWholeFile(kst::AnsiToUtf16(file), &bytes, kPrefixFileLimit)) return false;
  bytes.resize(std::strlen(bytes.c_str()));  // the text ends at a zero byte
  if (bytes.empty()) return false;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    // Lines may end with "\r\n" or "\n"; the last one may have no ending at all.
    size_t stop = (end > start && bytes[end - 1] == '\r') ? end - 1 : end;
    // An empty line is stored as an all-zero slot, which DeletePrefix skips.
    if (stop - start <= kPrefixSlot) {
      std::array<char, kPrefixSlot> slot{};
      std::memcpy(slot.data(), bytes.data() + start, stop - start);
      list->push_back(slot);
    }
    start = end + 1;
  }
  // Success means that the file had text, even if each of its lines was too long to keep.
  return true;
}

// Works on single bytes without the locale: 'a' to 'z' and 0xE0 to 0xFF move down by 32, so 0xE0
// becomes 0xC0. The length does not change, which lets DeletePrefix use positions in the
// upper-case copy for the text itself.
char UpperByte(char c) {
  unsigned char b = static_cast<unsigned char>(c);
  if ((b >= 'a' && b <= 'z') || b >= 0xE0) return static_cast<char>(b - 32);
  return c;
}

// Removes spaces, not tabs, at both ends in place. The closing zero moves along with the text,
// hence the + 1 below.
void TrimBlanks(char* text) {
  size_t len = std::strlen(text);
  while (len > 0 && text[len - 1] == ' ') text[--len] = '\0';
  size_t lead = 0;
  while (text[lead] == ' ') ++lead;
  if (lead) std::memmove(text, text + lead, len - lead + 1);
}

// Removes at most one prefix from text in place. Returns 0 for an empty list, with text untouched,
// 1 when a prefix was removed and 2 when none matched; in the last two cases outer spaces are
// trimmed as well.
int DeletePrefix(const PrefixLists& lists, char* text, int list) {
  const auto& prefixes = lists.lists[list - 1];
  if (prefixes.empty()) return 0;
  std::string upper(text, strnlen(text, 259));
  for (auto& c : upper) c = UpperByte(c);
  bool removed = false;
  // File order decides: the first prefix that can be removed ends the search.
  for (const auto& slot : prefixes) {
    std::string prefix(slot.data(), strnlen(slot.data(), kPrefixSlot));
    // An empty prefix would match at every position and has no last character to look at.
    if (prefix.empty()) continue;
    for (auto& c : prefix) c = UpperByte(c);
    for (size_t pos = upper.find(prefix); pos != std::string::npos && !removed; pos = upper.find(prefix, pos + 1)) {
      size_t end = pos + prefix.size();
      char next = text[end];
      // A prefix that ends with a dot needs no word end behind it: "ST." turns "St.Main" into
      // "Main".
      if (pos == 0 && prefix.back() == '.') {
        std::memmove(text, text + end, std::strlen(text + end) + 1);
        removed = true;
      } else if (next == '\0' || next == ' ' || next == '.') {
        if (pos == 0) {
          // The space or dot behind the prefix goes too, so "St Main" becomes "Main". At the end
          // of the text there is no such character, and the cut must not pass the closing zero.
          size_t cut = end + (next ? 1 : 0);
          std::memmove(text, text + cut, std::strlen(text + cut) + 1);
          removed = true;
        } else if (upper[pos - 1] == ' ') {
          text[pos] = '\0';  // the prefix stands behind the name
          removed = true;
        }
      }
    }
    if (removed) break;
  }
  TrimBlanks(text);
  return removed ? 1 : 2;
}

}  // namespace

namespace kst {

int IsNormalName(const char* name) { return IsNormalPath(View<char>(name)) ? 1 : 0; }
int IsNormalName(const char16_t* name) { return IsNormalPath(View<char16_t>(name)) ? 1 : 0; }

int AliasToNormalName(const char* name, char* buffer, int size) {
  return Put(AliasToNormal(View<char>(name)), buffer, size) ? 1 : 0;
}
int AliasToNormalName(const char16_t* name, char16_t* buffer, int size) {
  return PutWide(AliasToNormal(View<char16_t>(name)), buffer, size) ? 1 : 0;
}

const char* ShortName(const char* templateName, const char* name) {
  // The result points into name and lives as long as it does; nothing is copied.
  return name + ShortOffset(View<char>(templateName), View<char>(name));
}
const char16_t* ShortName(const char16_t* templateName, const char16_t* name) {
  return name + ShortOffset(View<char16_t>(templateName), View<char16_t>(name));
}

const char16_t* ShellShortName(const char16_t* name) {
  const char16_t* shell = ShellFolderUn();
  if (!name || !shell || !*shell) return name;
  // The shell folder serves as the template, so its part up to the last separator is what gets
  // compared.
  return ShortName(shell, name);
}

char* CutPathName(const char* templateName, const char* name, char* buffer, int size) {
  return Put(CutPath(View<char>(templateName), View<char>(name)), buffer, size) ? buffer : nullptr;
}
char16_t* CutPathName(const char16_t* templateName, const char16_t* name, char16_t* buffer, int size) {
  return PutWide(CutPath(View<char16_t>(templateName), View<char16_t>(name)), buffer, size) ? buffer : nullptr;
}

const char* UnionPathName(const char* templateName, const char* name, char* buffer, int size) {
  if (!name) return nullptr;
  if (!templateName || !buffer || buffer == name) return name;
  std::string full = UnionPath(View<char>(templateName), View<char>(name));
  // The joined name is complete before the buffer is written, and a name that does not fit yields
  // the original pointer instead of a cut path.
  return full.size() <= kMaxPath && Put(full, buffer, size) ? buffer : name;
}

// Unlike the 8-bit form, this one returns null when the full name does not fit, and its names must
// not be null.
char16_t* UnionPathName(const char16_t* templateName, const char16_t* name, char16_t* buffer, int size) {
  std::u16string full = UnionPath(View<char16_t>(templateName), View<char16_t>(name));
  return full.size() <= kMaxPath && PutWide(full, buffer, size) ? buffer : nullptr;
}

std::u16string PlatformName(std::u16string_view name) {
  std::u16string out(name);
  if (!IsNormalPath(name)) return out;
  for (char16_t& c : out)
    if (c == u'\\') c = u'/';
  return out;
}

int LongName(const char16_t* templateName, const char16_t* name, char16_t* buffer) {
  // PutWide takes bytes, so 260 characters are passed as 520; one of them is for the closing zero.
  return PutWide(UnionPath(View<char16_t>(templateName), View<char16_t>(name)), buffer, 260 * 2) ? 1 : 0;
}

int ShortPath(const char* path, char* buffer, int size) {
  // One place is kept for the closing zero. The size must be at least 1, or the subtraction would
  // wrap to a huge room.
  return Put(PathToShort(View<char>(path), static_cast<size_t>(size) - 1), buffer, size) ? 1 : 0;
}
int ShortPath(const char16_t* path, char16_t* buffer, int size) {
  // Here size counts characters, while PutWide wants bytes.
  return PutWide(PathToShort(View<char16_t>(path), static_cast<size_t>(size) - 1), buffer, size * 2) ? 1 : 0;
}

HANDLE OpenPrefixFiles(const char* file1, const char* file2, const char* file3, const char* file4) {
  auto lists = std::make_unique<PrefixLists>();
  const char* files[4] = {file1, file2, file3, file4};
  bool any = false;
  // The read stands to the left of || so that it runs for each file; the other way round, the
  // first success would skip the rest.
  for (int i = 0; i < 4; ++i) any = ReadPrefixFile(files[i], &lists->lists[i]) || any;
  if (!any) return 0;
  std::lock_guard<std::mutex> lock(gPrefixMutex);
  // Inserted before the release: if the insertion throws, the unique pointer still frees the
  // lists.
  gPrefixHandles.insert(lists.get());
  return reinterpret_cast<HANDLE>(lists.release());
}

void ClosePrefixFiles(HANDLE handle) {
  auto* lists = reinterpret_cast<PrefixLists*>(handle);
  {
    std::lock_guard<std::mutex> lock(gPrefixMutex);
    // The erase decides who deletes, so closing a handle a second time does nothing. After it no
    // other call can find the lists, and the delete can run outside the lock.
    if (!gPrefixHandles.erase(lists)) return;
  }
  delete lists;
}

int DeletePrefixFromText(HANDLE handle, char* text, int list) {
  auto* lists = reinterpret_cast<PrefixLists*>(handle);
  std::lock_guard<std::mutex> lock(gPrefixMutex);
  return gPrefixHandles.count(lists) ? DeletePrefix(*lists, text, list) : 0;
}

}  // namespace kst
