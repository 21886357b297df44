#include "foundation/kst_findfile.h"

#include <cstring>
#include <string>
#include <vector>

#include "foundation/kst_prepare_file.h"
#include "platform/kst_disk.h"
#include "platform/kst_text.h"

namespace {

std::u16string WithSeparator(std::u16string_view folder) {
  std::u16string result(folder);
  if (!result.empty() && !kst::IsPathSeparator(result.back())) result += u'/';
  return result;
}

bool IsFolder(const kst::FindEntry& entry) { return (entry.attributes & kst::kAttrDirectory) != 0; }

void WritePath(const char16_t* folder, const kst::FindEntry& entry, char16_t* path, int size) {
  if (path && size >= 2) kst::CopyToWideBuffer(path, static_cast<size_t>(size), WithSeparator(folder) + entry.name);
}

// Names of the entries of a folder (subfolders or files), "." and ".." left out.
std::vector<kst::FindEntry> List(std::u16string_view folder, bool folders) {
  std::vector<kst::FindEntry> entries;
  kst::FindEntry entry;
  HANDLE search = kst::FindFirstFile(WithSeparator(folder) + u"*", &entry);
  if (!search) return entries;
  do {
    if (entry.name == u"." || entry.name == u"..") continue;
    if (IsFolder(entry) == folders) entries.push_back(entry);
  } while (kst::FindNextFile(search, &entry));
  kst::FindClose(search);
  return entries;
}

// A subfolder entry that is a link is deleted as a file, never entered.
bool IsRealFolder(std::u16string_view folder, const kst::FindEntry& entry) {
  return IsFolder(entry) && !kst::IsSymbolicLink(WithSeparator(folder) + entry.name);
}

bool FindCopy(const std::u16string& file, std::u16string_view name, std::u16string_view folder, char16_t* path,
              int size) {
  for (const kst::FindEntry& entry : List(folder, false)) {
    if (!kst::SameNameNoCase(entry.name, name)) continue;
    std::u16string candidate = WithSeparator(folder) + entry.name;
    if (TCompareFile().Compare(file.c_str(), candidate.c_str())) {
      if (path && size >= 2) kst::CopyToWideBuffer(path, static_cast<size_t>(size), candidate);
      return true;
    }
  }
  for (const kst::FindEntry& entry : List(folder, true)) {
    if (!IsRealFolder(folder, entry)) continue;
    if (FindCopy(file, name, WithSeparator(folder) + entry.name, path, size)) return true;
  }
  return false;
}

}  // namespace

void TFindControl::Close() {
  if (Search) kst::FindClose(Search);
  Search = 0;
}

int TFindData::Find(TFindControl& control, const char16_t* mask, const char16_t* folder, char16_t* path, int size,
                    int folders) {
  control.Close();
  if (!folder || !*folder) return 0;
  std::u16string pattern = WithSeparator(folder) + (mask ? std::u16string(mask) : std::u16string(u"*.*"));
  if (pattern.size() > 1023) pattern.resize(1023);
  control.Search = kst::FindFirstFile(pattern, &control.Entry);
  if (!control.Search) return 0;
  do {
    if (control.Entry.name.empty() || control.Entry.name[0] == u'.') continue;
    if (IsFolder(control.Entry) != (folders != 0)) continue;
    WritePath(folder, control.Entry, path, size);
    return 1;
  } while (kst::FindNextFile(control.Search, &control.Entry));
  control.Close();
  return 0;
}

int TFindData::FindNext(TFindControl& control, const char16_t* folder, char16_t* path, int size, int folders) {
  if (!control.Search || !folder) return 0;
  while (kst::FindNextFile(control.Search, &control.Entry)) {
    // "." and ".." would lead a walk back up or around in circles
    if (control.Entry.name == u"." || control.Entry.name == u"..") continue;
    if (IsFolder(control.Entry) != (folders != 0)) continue;
    WritePath(folder, control.Entry, path, size);
    return 1;
  }
  return 0;
}

int TFindData::DeleteFolder(TFindControl& control, const char16_t* folder, int force) {
  control.Close();
  if (!folder || !*folder) return 0;
  kst::FindEntry entry;
  HANDLE search = kst::FindFirstFile(WithSeparator(folder) + u"*.*", &entry);
  if (!search) {
    kst::RemoveFolder(folder);
    return 0;
  }
  std::vector<std::u16string> files;
  do {
    if (entry.name.empty() || entry.name[0] == u'.') continue;
    if (!IsRealFolder(folder, entry)) files.push_back(WithSeparator(folder) + entry.name);
  } while (kst::FindNextFile(search, &entry));
  kst::FindClose(search);
  bool ok = true;
  for (const std::u16string& file : files) {
    if (kst::DeleteFile(file)) continue;
    if (force && kst::SetFileAttributes(file, kst::kAttrArchive) && kst::DeleteFile(file)) continue;
    ok = false;
  }
  return kst::RemoveFolder(folder) && ok ? 1 : 0;
}

int TFindData::DeleteFolder(const char16_t* folder, int force) {
  if (!folder || !*folder) return 0;
  if (kst::IsSymbolicLink(folder)) return kst::DeleteFile(folder) ? 1 : 0;  // the link, not its target
  bool ok = true;
  for (const kst::FindEntry& entry : List(folder, true)) {
    if (!IsRealFolder(folder, entry)) continue;  // links go with the files
    std::u16string sub = WithSeparator(folder) + entry.name;
    ok = DeleteFolder(sub.c_str(), force) && ok;
  }
  TFindControl control;
  return DeleteFolder(control, folder, force) && ok ? 1 : 0;
}

int TFindData::FindFile(const char16_t* file, const char16_t* folder, char16_t* path, int size) {
  if (!file || !folder) return 0;
  std::u16string name(file);
  if (kst::FileSizeOf(name) <= 0) return 0;
  kst::FileHandle readable(kst::OpenFile(name, kst::kAccessRead, kst::kShareReadWrite, kst::kOpenExisting));
  if (!readable) return 0;
  return FindCopy(name, kst::NameOf(name), folder, path, size) ? 1 : 0;
}

int TFindData::GetFileCountAndSize(const char16_t* mask, const char16_t* folder, long long& total) {
  total = 0;
  if (!folder || !*folder) return 0;
  kst::FindEntry entry;
  HANDLE search = kst::FindFirstFile(WithSeparator(folder) + (mask ? std::u16string(mask) : u"*.*"), &entry);
  if (!search) return 0;
  int count = 0;
  do {
    if (IsFolder(entry)) continue;
    ++count;
    total += static_cast<long long>(entry.size);
  } while (kst::FindNextFile(search, &entry));
  kst::FindClose(search);
  return count;
}

KST_EXPORT int DeleteTheDirectoryRecursively(const char16_t* folder) { return TFindData().DeleteFolder(folder, 0); }

KST_EXPORT int DeleteTheDirectoryRecursively(const char* folder) {
  if (!folder || !*folder) return 0;
  return DeleteTheDirectoryRecursively(kst::AnsiToUtf16(folder).c_str());
}

KST_EXPORT int CheckDiskFreeSpaceExUn(const char16_t* path, double bytes) {
  if (!path) return 0;
  uint64_t available = 0, free = 0;
  if (!kst::DiskFreeSpace(path, &available, &free)) return 0;  // unknown space is no room
  if (free == 0) return 0;
  return bytes <= static_cast<double>(available) ? 1 : 0;
}

KST_EXPORT int CheckDiskFreeSpaceEx(const char* path, double bytes) {
  if (!path) return 0;
  return CheckDiskFreeSpaceExUn(kst::AnsiToUtf16(path).c_str(), bytes);
}

