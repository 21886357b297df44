// Names and lookups: native names, case-insensitive resolution of existing
// names, what a name tells of its file, and folder listings.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <mutex>

#include "platform/kst_file.h"
#include "platform/kst_file_internal.h"
#include "platform/kst_folders.h"
#include "platform/kst_text.h"

namespace kst {

char16_t FoldNameChar(char16_t c) { return c == u'\\' ? u'/' : ToLower(c); }
unsigned char FoldNameChar(char c) {
  return c == '\\' ? '/' : ToLowerByte(static_cast<unsigned char>(c));
}

namespace file_detail {
namespace {

// Owns an open directory stream, so an exception inside a listing loop
// cannot leak it.
struct DirCloser {
  void operator()(DIR* d) const { closedir(d); }
};
using DirStream = std::unique_ptr<DIR, DirCloser>;

// Listings of folders by folded name, so that a run of case-blind lookups
// in one folder (creating a thousand sheets' files, say) reads the folder
// once. A listing stands while the folder keeps the identity and the
// modification time it had when it was read and no other change was made
// through this layer (the change count); files this layer creates are
// entered into it as they are made. A name it gives that is gone from the
// folder makes the lookup read the folder again. What another process
// creates within the clock tick of a listing's last change may be missed
// until the folder changes again.
struct FolderListing {
  dev_t dev = 0;
  ino_t ino = 0;
  int64_t mtime = 0;
  uint64_t changes = 0;
  // Folded name: the smallest entry of that name in byte order.
  std::unordered_map<std::u16string, std::string> names;
};

struct Listings {
  std::mutex mutex;
  std::unordered_map<std::string, FolderListing> folders;
  uint64_t changes = 0;
};
Listings& ListingTable() {
  static Listings* table = new Listings();  // left to the end of the process
  return *table;
}
constexpr size_t kMaxListings = 64;

int64_t ModifiedNs(const struct stat& st) {
  return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}
bool SameState(const FolderListing& l, const struct stat& st, uint64_t changes) {
  return l.dev == st.st_dev && l.ino == st.st_ino && l.mtime == ModifiedNs(st) && l.changes == changes;
}

void EnterName(FolderListing& listing, const std::string& entry) {
  auto [it, fresh] = listing.names.try_emplace(Fold(Utf8ToUtf16(entry)), entry);
  if (!fresh && entry < it->second) it->second = entry;
}

// Reads the folder into a listing; false when it cannot be read.
bool ReadListing(const std::string& folder, const struct stat& st, uint64_t changes, FolderListing* out) {
  DirStream dir(opendir(folder.empty() ? "." : folder.c_str()));
  if (!dir) return false;
  out->dev = st.st_dev, out->ino = st.st_ino, out->mtime = ModifiedNs(st), out->changes = changes;
  out->names.clear();
  while (struct dirent* e = readdir(dir.get())) {
    const std::string entry = e->d_name;
    if (entry != "." && entry != "..") EnterName(*out, entry);
  }
  return true;
}

// Finds an entry of the folder equal to name without regard to case; the
// smallest such name in byte order, so the choice does not depend on the
// order of the folder.
bool FindNoCase(const std::string& folder, const std::string& name, std::string* found) {
  const std::u16string want = Fold(Utf8ToUtf16(name));
  Listings& table = ListingTable();
  for (int attempt = 0; attempt < 2; ++attempt) {
    struct stat st;
    if (stat(folder.empty() ? "." : folder.c_str(), &st) != 0) return false;
    std::lock_guard<std::mutex> lock(table.mutex);
    auto it = table.folders.find(folder);
    if (it == table.folders.end() || attempt > 0 || !SameState(it->second, st, table.changes)) {
      if (it == table.folders.end()) {
        if (table.folders.size() >= kMaxListings) table.folders.clear();
        it = table.folders.try_emplace(folder).first;
      }
      if (!ReadListing(folder, st, table.changes, &it->second)) {
        table.folders.erase(it);
        return false;
      }
    }
    auto hit = it->second.names.find(want);
    if (hit == it->second.names.end()) return false;
    struct stat entry;
    if (lstat(JoinNative(folder, hit->second).c_str(), &entry) == 0) {
      *found = hit->second;
      return true;
    }
    it->second.changes = ~uint64_t(0);  // gone: read the folder again
  }
  return false;
}

// Walks the native name component by component. Returns the resolved name
// and the number of components resolved; *complete tells whether all were.
std::string ResolveComponents(const std::string& native, bool* complete, bool* lastMissing) {
  *complete = false;
  *lastMissing = false;
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= native.size()) {
    size_t slash = native.find('/', start);
    if (slash == std::string::npos) slash = native.size();
    parts.push_back(native.substr(start, slash - start));
    start = slash + 1;
  }
  std::string current = (!native.empty() && native[0] == '/') ? "/" : "";
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    if (part.empty()) continue;
    std::string candidate = JoinNative(current, part);
    struct stat st;
    if (part == "." || part == ".." || lstat(candidate.c_str(), &st) == 0) {
      current = candidate;
      continue;
    }
    std::string match;
    if (!FindNoCase(current, part, &match)) {
      bool last = true;
      for (size_t j = i + 1; j < parts.size(); ++j)
        if (!parts[j].empty()) last = false;
      *lastMissing = last;
      return current;
    }
    current = JoinNative(current, match);
  }
  *complete = true;
  return current;
}

}  // namespace

void FolderChanged() {
  Listings& table = ListingTable();
  std::lock_guard<std::mutex> lock(table.mutex);
  ++table.changes;
}

// Enters the created file into its folder's listing when that was current.
static void NoteCreatedFileOrThrow(const std::string& path, const struct stat& before) {
  const size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "" : slash == 0 ? "/" : path.substr(0, slash);
  const std::string entry = slash == std::string::npos ? path : path.substr(slash + 1);
  struct stat st;
  const bool stated = stat(folder.empty() ? "." : folder.c_str(), &st) == 0;
  Listings& table = ListingTable();
  std::lock_guard<std::mutex> lock(table.mutex);
  auto it = table.folders.find(folder);
  if (it == table.folders.end()) return;
  // Only a listing that was current when the file was made takes it.
  if (!stated || !SameState(it->second, before, table.changes)) {
    table.folders.erase(it);
    return;
  }
  EnterName(it->second, entry);
  it->second.mtime = ModifiedNs(st);
}

void NoteCreatedFile(const std::string& path, const struct stat& before) {
  // Called once the file and its handle exist: running out of memory here
  // must not lose the handle, so the listings are only dropped instead.
  try {
    NoteCreatedFileOrThrow(path, before);
  } catch (...) {
    FolderChanged();
  }
}

bool FolderState(const std::string& path, struct stat* st) {
  const size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  return stat(folder.c_str(), st) == 0;
}

std::u16string Fold(std::u16string_view s) {
  std::u16string out(s);
  for (auto& c : out) c = FoldNameChar(c);
  return out;
}

std::string JoinNative(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// Resolves a name for opening: an existing file by its exact or
// case-insensitive name; a missing file inside an existing folder by its
// folder's resolved name and the name's own last component.
bool Resolve(std::u16string_view name, bool allowMissing, Resolved* out) {
  std::string native = NativePath(name);
  while (native.size() > 1 && native.back() == '/') native.pop_back();
  if (native.empty()) return Fail(kSysPathNotFound);
  if (native.find('\0') != std::string::npos) return Fail(kSysInvalidName);  // would name another file
  if (stat(native.c_str(), &out->st) == 0) {
    out->path = native;
    out->exists = true;
    return true;
  }
  bool complete = false, lastMissing = false;
  std::string resolved = ResolveComponents(native, &complete, &lastMissing);
  if (complete && stat(resolved.c_str(), &out->st) == 0) {
    out->path = resolved;
    out->exists = true;
    return true;
  }
  if (!lastMissing) return Fail(kSysPathNotFound);
  if (!allowMissing) return Fail(kSysFileNotFound);
  size_t slash = native.find_last_of('/');
  std::string last = slash == std::string::npos ? native : native.substr(slash + 1);
  out->path = JoinNative(resolved, last);
  out->exists = false;
  return true;
}

uint32_t AttributesOf(const std::string& path, const struct stat& st) {
  uint32_t a = 0;
  if (S_ISDIR(st.st_mode)) {
    a |= kAttrDirectory;
  } else {
    a |= kAttrArchive;
    if (!(st.st_mode & S_IWUSR)) a |= kAttrReadOnly;
  }
  size_t slash = path.find_last_of('/');
  std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
  if (!last.empty() && last[0] == '.' && last != "." && last != "..") a |= kAttrHidden;
  return a;
}

int64_t TimeNs(const struct timespec& t) {
  return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

void FillInfo(const std::string& path, const struct stat& st, FileInfo* info) {
  info->attributes = AttributesOf(path, st);
  info->size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
  info->writeTimeNs = TimeNs(st.st_mtim);
  info->identity = IdentityOf(st);
}

}  // namespace file_detail

using namespace file_detail;

// ---- Names -------------------------------------------------------------------

std::string NativePath(std::u16string_view name) {
  std::u16string n(name);
  for (auto& c : n)
    if (c == u'\\') c = u'/';
  if (n.rfind(u"//?/UNC/", 0) == 0) {
    n.erase(2, 6);  // keeps "//" before the server name
  } else if (n.rfind(u"//?/", 0) == 0 || n.rfind(u"//./", 0) == 0) {
    n.erase(0, 4);
  }
  return Utf16ToUtf8(n);
}

std::u16string FromNativePath(std::string_view native) { return Utf8ToUtf16(native); }

std::string FindExistingPath(std::u16string_view name) {
  Resolved r;
  if (!Resolve(name, false, &r)) return std::string();
  return r.path;
}

std::u16string_view FolderOf(std::u16string_view name) {
  size_t i = name.size();
  while (i > 0 && !IsPathSeparator(name[i - 1])) --i;
  return name.substr(0, i);
}

std::u16string_view NameOf(std::u16string_view name) { return name.substr(FolderOf(name).size()); }

namespace {
template <class C>
bool SameFoldedName(std::basic_string_view<C> a, std::basic_string_view<C> b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldNameChar(a[i]) != FoldNameChar(b[i])) return false;
  return true;
}
}  // namespace

bool SameNameNoCase(std::u16string_view a, std::u16string_view b) { return SameFoldedName(a, b); }
bool SameNameNoCase(std::string_view a, std::string_view b) { return SameFoldedName(a, b); }

std::u16string TempFolderWide() { return FromNativePath(TempFolder()); }

// ---- Files by name -------------------------------------------------------------

uint32_t GetFileAttributes(std::u16string_view name) {
  Resolved r;
  if (!Resolve(name, false, &r)) return kAttrInvalid;
  return AttributesOf(r.path, r.st);
}

bool SetFileAttributes(std::u16string_view name, uint32_t attributes) {
  Resolved r;
  if (!Resolve(name, false, &r)) return false;
  if (S_ISDIR(r.st.st_mode)) return true;
  mode_t mode = r.st.st_mode & 07777;
  mode_t next = (attributes & kAttrReadOnly) ? (mode & ~(S_IWUSR | S_IWGRP | S_IWOTH)) : (mode | S_IWUSR);
  if (next != mode && chmod(r.path.c_str(), next) != 0) return FailErrno();
  return true;
}

bool FileInfoOf(std::u16string_view name, FileInfo* info) {
  Resolved r;
  if (!info || !Resolve(name, false, &r)) return false;
  if (SettleFile(IdentityOf(r.st)) && stat(r.path.c_str(), &r.st) != 0) return FailErrno();
  FillInfo(r.path, r.st, info);
  return true;
}

bool FileExists(std::u16string_view name) {
  Resolved r;
  return Resolve(name, false, &r) && !S_ISDIR(r.st.st_mode);
}

bool FolderExists(std::u16string_view name) {
  Resolved r;
  return Resolve(name, false, &r) && S_ISDIR(r.st.st_mode);
}

bool IsWritablePlace(std::u16string_view name) {
  Resolved r;
  if (Resolve(name, false, &r)) {
    // Opening for writing without creating or truncating changes nothing,
    // and fails for everything that would refuse the writer (rights, a
    // read-only medium, a running program).
    if (S_ISDIR(r.st.st_mode)) return false;
    return static_cast<bool>(UniqueFd(::open(r.path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)));
  }
  // A missing file: its folder must exist and take new files.
  std::u16string_view folder = FolderOf(name);
  std::string place = folder.empty() ? std::string(".") : NativePath(folder);
  struct stat st {};
  return stat(place.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && access(place.c_str(), W_OK | X_OK) == 0;
}

int64_t FileSizeOf(std::u16string_view name) {
  Resolved r;
  if (!Resolve(name, false, &r) || S_ISDIR(r.st.st_mode)) return -1;
  if (SettleFile(IdentityOf(r.st)) && stat(r.path.c_str(), &r.st) != 0) return FailErrno(), -1;
  return r.st.st_size;
}

bool SameFile(std::u16string_view a, std::u16string_view b) {
  Resolved ra, rb;
  if (!Resolve(a, false, &ra) || !Resolve(b, false, &rb)) return false;
  return IdentityOf(ra.st) == IdentityOf(rb.st);
}


// ---- Folder listing ----------------------------------------------------------------

bool MatchesMask(std::u16string_view name, std::u16string_view mask) {
  if (mask.empty() || mask == u"*" || mask == u"*.*") return !name.empty();
  // Iterative wildcard match with backtracking to the last '*'.
  size_t n = 0, m = 0, starM = std::u16string_view::npos, starN = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == u'?' || FoldNameChar(mask[m]) == FoldNameChar(name[n]))) {
      ++n;
      ++m;
    } else if (m < mask.size() && mask[m] == u'*') {
      starM = m++;
      starN = n;
    } else if (starM != std::u16string_view::npos) {
      m = starM + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == u'*') ++m;
  // "name.*" also matches "name" without an extension.
  if (m + 2 == mask.size() && mask[m] == u'.' && mask[m + 1] == u'*') return true;
  return m == mask.size();
}

HANDLE FindFirstFile(std::u16string_view pattern, FindEntry* entry) {
  std::u16string_view folder = FolderOf(pattern);
  std::u16string_view mask = NameOf(pattern);
  std::string dirPath;
  if (folder.empty()) {
    dirPath = ".";
  } else {
    Resolved r;
    if (!Resolve(folder, false, &r)) return Fail(kSysPathNotFound), 0;
    if (!S_ISDIR(r.st.st_mode)) return Fail(kSysPathNotFound), 0;
    dirPath = r.path;
  }
  DirStream dir(opendir(dirPath.c_str()));
  if (!dir) return FailErrno(), 0;
  auto search = std::make_shared<SearchObject>();
  while (struct dirent* e = readdir(dir.get())) {
    FindEntry item;
    item.name = FromNativePath(e->d_name);
    if (!MatchesMask(item.name, mask)) continue;
    std::string full = JoinNative(dirPath, e->d_name);
    struct stat st;
    if (stat(full.c_str(), &st) != 0 && lstat(full.c_str(), &st) != 0) continue;
    item.attributes = AttributesOf(full, st);
    item.size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
    item.writeTimeNs = TimeNs(st.st_mtim);
    search->entries.push_back(std::move(item));
  }
  dir.reset();
  auto rank = [](const std::u16string& n) { return n == u"." ? 0 : n == u".." ? 1 : 2; };
  std::sort(search->entries.begin(), search->entries.end(), [&](const FindEntry& a, const FindEntry& b) {
    if (rank(a.name) != rank(b.name)) return rank(a.name) < rank(b.name);
    std::u16string fa = Fold(a.name), fb = Fold(b.name);
    return fa != fb ? fa < fb : a.name < b.name;
  });
  if (search->entries.empty()) return Fail(kSysFileNotFound), 0;
  if (entry) *entry = search->entries[0];
  search->next = 1;
  Registry& reg = Reg();
  std::lock_guard<std::mutex> lock(reg.mutex);
  intptr_t handle = reg.next;
  reg.next += 4;
  reg.searches.emplace(handle, std::move(search));
  tLastError = kSysSuccess;
  return handle;
}

bool FindNextFile(HANDLE search, FindEntry* entry) {
  std::shared_ptr<SearchObject> s;
  {
    Registry& reg = Reg();
    std::lock_guard<std::mutex> lock(reg.mutex);
    auto it = reg.searches.find(search);
    if (it == reg.searches.end()) return Fail(kSysInvalidHandle);
    s = it->second;
  }
  if (s->next >= s->entries.size()) return Fail(kSysNoMoreFiles);
  if (entry) *entry = s->entries[s->next];
  ++s->next;
  return true;
}

bool FindClose(HANDLE search) {
  Registry& reg = Reg();
  std::lock_guard<std::mutex> lock(reg.mutex);
  if (reg.searches.erase(search) == 0) return Fail(kSysInvalidHandle);
  return true;
}

}  // namespace kst
