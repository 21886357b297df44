// Whole-sheet file operations of a storage: emptying a sheet and copying
// or moving its files to or from another folder.
#include <cstring>
#include <vector>

#include "platform/kst_file.h"
#include "platform/kst_text.h"
#include "vectormap/kst_filecopy.h"
#include "vectormap/kst_mapstorage.h"

namespace kst {
namespace {

bool LocalHandle(HANDLE h) { return h != 0 && (h < kRequestHead || h > kRequestBackLast); }

// Truncates an open local file; a missing handle is left alone.
void CutFile(HANDLE h, uint64_t size) {
  if (LocalHandle(h)) SetFileSize(h, size);
}

std::u16string WithSeparator(std::u16string folder) {
  if (!folder.empty() && !IsPathSeparator(folder.back())) folder += u'/';
  return folder;
}

}  // namespace

int TMapStorage::ClearList(int sheet) {
  SHEETDESC* d = GetListDesc(sheet);
  LISTSTACK* s = GetListStack(sheet);
  if (!d || !s) return Error(60040), 0;
  // Emptying a sheet on the server is the server link's; none is installed.
  if (serverMap_ != 0) return Error(60004), 0;
  if (sitxActive_) {
    int error = 0;
    if (!sitx_.ClearList(&error)) return Error(error ? error : 60004), 0;
  }
  if (!LocalHandle(s->files[kSlotHead]) && !sitxActive_) {
    if (!OpenList(sheet)) return 0;
  }
  const FVZER zero = NewZeroHead();
  if (!sitxActive_) {
    HANDLE head = s->files[kSlotHead];
    // Another process may be linking objects into this sheet: without its
    // lock the sheet is left as it is.
    const bool lockable = !tempMap_;
    if (lockable && !LockHead(head)) return Error(60004), 0;
    const bool written = Write(head, 0, &zero, sizeof zero) == static_cast<int>(sizeof zero);
    if (written) SetFileSize(head, sizeof zero);
    if (lockable) UnLockHead(head);
    if (!written) return Error(60004), 0;
  }
  s->zero = zero;
  d->RecordCount = 0;
  d->DeletedCount = 0;
  if (IsRealMetric() || head_.Register.RealPlace) {
    head_.X1m = head_.Y1m = head_.X2m = head_.Y2m = 0;
    std::memset(d->FrameMetres, 0, sizeof d->FrameMetres);
    d->Register.X1 = d->Register.Y1 = d->Register.X2 = d->Register.Y2 = 0;
    d->Register.X3 = d->Register.Y3 = d->Register.X4 = d->Register.Y4 = 0;
    d->Register.B1 = d->Register.L1 = d->Register.B2 = d->Register.L2 = 0;
    d->Register.B3 = d->Register.L3 = d->Register.B4 = d->Register.L4 = 0;
  }
  d->Sorted = 0;
  d->FileFlags = static_cast<uint8_t>((d->FileFlags | 1) & ~0x18);
  if (!sitxActive_) {
    CutFile(s->files[kSlotData], 8);
    CutFile(s->files[kSlotSemn], 8);
    for (int slot : {static_cast<int>(kSlotDraw), static_cast<int>(kSlotVector)}) {
      if (LocalHandle(s->files[slot])) CloseFile(s->files[slot]);
      s->files[slot] = 0;
    }
    char16_t name[1024];
    if (GetDrawName(sheet, name, sizeof name)) DeleteFile(name);
    if (GetVectName(sheet, name, sizeof name)) DeleteFile(name);
  }
  dirty_ = 1;
  Save(1);
  ClearListBuffers(sheet);
  if (!tempMap_) DeleteBackFiles(sheet);
  return 1;
}

int TMapStorage::CopyList(int sheet, const char16_t* path, int direction, int move) {
  if (!GetListDesc(sheet) || !GetListStack(sheet)) return Error(60040), 0;
  if (!path) return 0;
  const std::u16string given(path);
  const std::u16string folder = WithSeparator(given);
  if (SameNameNoCase(folder, WithSeparator(folder_))) return 1;
  if (serverMap_ != 0) return 0;
  // A path that starts with one backslash names a folder inside the map's
  // folder; any other path is used as it stands.
  std::u16string target = folder;
  if (direction == 0) {
    target = WithSeparator(folder_);
  } else if (given.size() >= 1 && given[0] == u'\\' && (given.size() < 2 || given[1] != u'\\')) {
    target = WithSeparator(folder_) + folder.substr(1);
    for (char16_t& c : target)
      if (c == u'\\') c = u'/';
    if (!FolderExists(target) && !CreateFolder(target)) {
      ErrorMessage(60011, target.c_str());
      return Error(60011), 0;
    }
  }
  CloseList(sheet);
  if (sitxActive_) {
    const std::u16string own(NameOf(name_));
    const std::u16string from = (direction == 0 ? folder : WithSeparator(folder_)) + own;
    const std::u16string to = target + own;
    if (!TransferFile(from, to, move)) return Error(60004), 0;
    TransferFile(from + u".sin", to + u".sin", 0);
    return 1;
  }
  int result = 1;
  char16_t name[1024];
  auto fileName = [&](int i) {
    switch (i) {
      case 0: return GetHeadName(sheet, name, sizeof name);
      case 1: return GetDataName(sheet, name, sizeof name);
      case 2: return GetSemnName(sheet, name, sizeof name);
      case 3: return GetDrawName(sheet, name, sizeof name);
      default: return GetSinName(sheet, name, sizeof name);
    }
  };
  for (int i = 0; i < 5; ++i) {
    if (fileName(i) == 0) {
      if (i < 2) result = 0;
      continue;
    }
    const std::u16string own(name);
    const std::u16string other = (direction == 0 ? folder : target) + std::u16string(NameOf(own));
    const std::u16string& from = direction == 0 ? other : own;
    const std::u16string& to = direction == 0 ? own : other;
    if (!FileExists(from)) {
      // Heads and metrics must exist; the other files are optional.
      if (i < 2) result = 0;
      continue;
    }
    if (!TransferFile(from, to, move)) result = 0;
  }
  if (!result) Error(60004);
  return result;
}

}  // namespace kst
