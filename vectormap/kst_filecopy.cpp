// Whole-file copies and sets of files replaced together.
#include "vectormap/kst_filecopy.h"

#include "platform/kst_file.h"

namespace kst {

// Copies files and swaps new files in for old ones by writing beside the target and renaming.
// ReplaceByCopy and TransferFile do this for one file with CopyBlocks. StagedFiles does it for a
// set with two lists: items_ for files staged but not yet renamed, placed_ for renamed ones whose
// old versions can still come back. Stage, Copy and Write fill the first list, Place turns its
// entries into the second, and Keep or Undo empties that. The destructor calls Undo, so a Place
// without Keep is rolled back.
bool CopyBlocks(const std::u16string& from, const std::u16string& to) {
  HANDLE in = OpenFile(from, kAccessRead, kShareRead | kShareWrite, kOpenExisting);
  if (!in) return false;
  HANDLE out = OpenFile(to, kAccessReadWrite, 0, kCreateAlways);
  if (!out) return CloseFile(in), false;
  std::vector<char> buffer(0x40000);
  bool ok = true;
  for (;;) {
    size_t got = 0;
    if (!ReadFile(in, buffer.data(), buffer.size(), &got)) ok = false;
    if (!ok || got == 0) break;
    size_t put = 0;
    if (!WriteFile(out, buffer.data(), got, &put) || put != got) {
      ok = false;
      break;
    }
  }
  // A copy counts only once it is flushed, since callers go on to rename it over the target.
  if (ok && !FlushFile(out)) ok = false;
  CloseFile(out);
  CloseFile(in);
  return ok;
}

bool ReplaceByCopy(const std::u16string& from, const std::u16string& to) {
  const std::u16string part = to + u".part";
  if (!CopyBlocks(from, part) || !MoveFile(part, to, kMoveReplaceExisting | kMoveWriteThrough)) {
    DeleteFile(part);
    return false;
  }
  return true;
}

bool TransferFile(const std::u16string& from, const std::u16string& to, int move) {
  // Has to come first: with move set, the source deleted at the end would be the target itself.
  if (SameNameNoCase(from, to)) return true;
  if (move && MoveFile(from, to, kMoveReplaceExisting | kMoveCopyAllowed | kMoveWriteThrough)) return true;
  if (!FileExists(from)) return false;
  if (!ReplaceByCopy(from, to)) return false;
  if (move) DeleteFile(from);
  return true;
}

// The reference points into items_, so it holds only until that list changes.
const std::u16string& StagedFiles::Stage(const std::u16string& target) {
  items_.emplace_back(target + u".part", target);
  return items_.back().first;
}

bool StagedFiles::Copy(const std::u16string& from, const std::u16string& target) {
  if (CopyBlocks(from, Stage(target))) return true;
  Unstage();
  return false;
}

void StagedFiles::Unstage() {
  if (items_.empty()) return;
  DeleteFile(items_.back().first);
  items_.pop_back();
}

bool StagedFiles::Write(const std::u16string& target, const void* data, size_t length) {
  HANDLE out = OpenFile(Stage(target), kAccessReadWrite, 0, kCreateAlways);
  if (!out) return Unstage(), false;
  size_t put = 0;
  bool ok = length == 0 || (WriteFile(out, data, length, &put) && put == length);
  if (ok) ok = FlushFile(out);
  CloseFile(out);
  if (!ok) Unstage();
  return ok;
}

bool StagedFiles::Place() {
  // Drops the old files of an earlier Place, which can no longer be undone from here on.
  Keep();
  for (size_t i = 0; i < items_.size(); ++i) {
    const auto& [part, target] = items_[i];
    // The old file steps aside first, so that a target that cannot be
    // replaced (held open) fails the placing before anything changed.
    std::u16string old;
    if (FileExists(target)) {
      old = target + u".undo";
      if (!MoveFile(target, old, kMoveReplaceExisting)) {
        Undo();
        Abandon();
        return false;
      }
    }
    if (!MoveFile(part, target, kMoveReplaceExisting | kMoveWriteThrough)) {
      // This target is not in placed_ yet, so Undo would miss it and its old file is put back
      // here.
      if (!old.empty()) MoveFile(old, target, kMoveReplaceExisting);
      Undo();
      Abandon();
      return false;
    }
    placed_.emplace_back(target, old);
  }
  items_.clear();
  return true;
}

void StagedFiles::Keep() {
  for (const auto& item : placed_)
    if (!item.second.empty()) DeleteFile(item.second);
  placed_.clear();
}

void StagedFiles::Undo() {
  for (auto it = placed_.rbegin(); it != placed_.rend(); ++it) {
    // An empty second name means there was no old file, so going back means deleting the new one.
    if (it->second.empty()) DeleteFile(it->first);
    else MoveFile(it->second, it->first, kMoveReplaceExisting | kMoveWriteThrough);
  }
  placed_.clear();
}

bool StagedFiles::Commit() {
  if (!Place()) return false;
  Keep();
  return true;
}

void StagedFiles::Abandon() {
  for (const auto& item : items_) DeleteFile(item.first);
  items_.clear();
}

}  // namespace kst
