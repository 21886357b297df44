// Moving, copying and deleting raster files with their companions.
#include "raster/kst_rstfiles.h"

#include <cstring>

#include "foundation/kst_folders.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"
#include "raster/kst_rmflist.h"

namespace kst {

namespace {

// The longest name that still takes a suffix of the companions.
constexpr size_t kCompanionBase = 1020;

// The suffix goes after the whole name, so "a.rst" gives "a.rst.01". Cutting the name to 1020
// characters first keeps the result within 1020 + 3 = 1023.
std::u16string AdditionalName(const std::u16string& name) {
  return name.substr(0, std::min(name.size(), kCompanionBase)) + u".01";
}

// The name with its extension replaced.
std::u16string WithExtension(const std::u16string& name, const char16_t* extension) {
  const PathParts parts = SplitPath(name);
  return parts.drive + parts.folder + parts.name + extension;
}

bool HeldOpen(const std::u16string& name) { return TRmfList::Instance().IsOpen(name.c_str()) != 0; }

bool Readable(const std::u16string& name) {
  // Sharing for both read and write lets a file that another handle has open for writing still
  // count as readable.
  HANDLE file = OpenFile(name, kAccessRead, kShareReadWrite, kOpenExisting);
  if (!file) return false;
  CloseFile(file);
  return true;
}

}  // namespace

// Tries a rename first. If that fails and the source can still be read, it is copied over the
// target and then deleted; a source that cannot be deleted gives 0 and leaves both files in place.
int MoveRstFile(const std::u16string& from, const std::u16string& to) {
  if (from.empty() || to.empty()) return 0;
  if (HeldOpen(from) || HeldOpen(to)) return 0;
  const uint32_t flags = kMoveReplaceExisting | kMoveCopyAllowed | kMoveWriteThrough;
  if (!MoveFile(from, to, flags)) {
    if (!Readable(from)) return 0;
    // The source goes only once its copy is complete.
    if (!CopyFile(from, to, false)) return 0;
    if (!DeleteFile(from)) return 0;
  }
  MoveFile(AdditionalName(from), AdditionalName(to), flags);
  return 1;
}

int CopyRstFile(const std::u16string& from, const std::u16string& to, bool failIfExists) {
  if (from.empty() || to.empty()) return 0;
  // Just the target is checked here: a source that the list holds open may still be copied.
  if (HeldOpen(to)) return 0;
  // The main copy decides: a copied additional file cannot make up for it.
  if (!CopyFile(from, to, failIfExists)) return 0;
  const std::u16string additional = AdditionalName(from);
  if (Readable(additional)) return CopyFile(additional, AdditionalName(to), failIfExists) ? 1 : 0;
  return 1;
}

int DeleteRstFile(const std::u16string& name) {
  return DeleteContainerFile(name, {u".~~w", u".~rw", u".~rt", u".tof"});
}

std::u16string AdditionalFileName(const std::u16string& name) { return AdditionalName(name); }

bool AdditionalFileExists(const std::u16string& name) { return Readable(AdditionalName(name)); }

int MoveContainerFile(const std::u16string& from, const std::u16string& to) {
  if (from.empty() || to.empty()) return 0;
  if (HeldOpen(from) || HeldOpen(to)) return 0;
  const uint32_t flags = kMoveReplaceExisting | kMoveCopyAllowed | kMoveWriteThrough;
  const bool additional = AdditionalFileExists(from);
  if (!MoveFile(from, to, flags)) return 0;
  if (additional && !MoveFile(AdditionalName(from), AdditionalName(to), flags)) {
    // The file without its additional part would lose the data kept there.
    MoveFile(to, from, flags);
    return 0;
  }
  return 1;
}

int CopyContainerFile(const std::u16string& from, const std::u16string& to, bool failIfExists) {
  if (from.empty() || to.empty()) return 0;
  if (HeldOpen(to)) return 0;
  const bool additional = AdditionalFileExists(from);
  if (failIfExists && (FileExists(to) || (additional && FileExists(AdditionalName(to))))) return 0;
  // Must be taken before the copy, since afterwards the target exists either way and a new file
  // could not be told from a replaced one.
  const bool replaced = FileExists(to);
  if (!CopyFile(from, to, failIfExists)) return 0;
  if (!additional) return 1;
  if (CopyFile(AdditionalName(from), AdditionalName(to), failIfExists)) return 1;
  if (!replaced) DeleteFile(to);
  return 0;
}

// The companions are named in two ways: for "a.rst" the suffixes are appended ("a.rst.01",
// "a.rst.ini"), while a work extension takes the place of the old one ("a.~~w").
int DeleteContainerFile(const std::u16string& name, std::initializer_list<const char16_t*> workExtensions) {
  if (name.empty() || HeldOpen(name)) return 0;
  const int result = DeleteFile(name) ? 1 : 0;
  DeleteFile(AdditionalName(name));
  DeleteFile(name + u".ini");
  for (const char16_t* extension : workExtensions) DeleteFile(WithExtension(name, extension));
  return result;
}

bool RstFileAnsiName(const char* name, std::u16string& wide) {
  if (!name) return false;
  // The length search stops at 4096 bytes, so a name without a terminator is not scanned further.
  // The limit of 1023 below counts UTF-16 units after conversion, not bytes of the 8-bit name.
  wide = AnsiToUtf16(std::string_view(name, strnlen(name, 4096)));
  return !wide.empty() && wide.size() <= 1023;
}

}  // namespace kst
