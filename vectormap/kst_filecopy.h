// Whole-file copies of map files that never leave a target cut: new
// content is written beside the target under a temporary name, flushed, and
// only then renamed over it.
#ifndef KST_VECTORMAP_FILECOPY_H
#define KST_VECTORMAP_FILECOPY_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kst {

// Copies a file block by block into a new file, flushed; false on any
// failed read or write.
bool CopyBlocks(const std::u16string& from, const std::u16string& to);
// Copies a file over another through a temporary name beside the target.
bool ReplaceByCopy(const std::u16string& from, const std::u16string& to);
// Moves (move set; falling back to a copy and a delete) or copies a file
// over another; a file onto itself is left alone.
bool TransferFile(const std::u16string& from, const std::u16string& to, int move);

// A set of files replaced together: each target's new content goes to its
// temporary name first; Place renames them into place in the order they
// were staged, each old target kept under a name of its own until Keep
// drops them or Undo puts them back. Temporary files not placed are
// deleted, and a placing not kept is undone.
class StagedFiles {
 public:
  StagedFiles() = default;
  ~StagedFiles() {
    Undo();
    Abandon();
  }
  StagedFiles(const StagedFiles&) = delete;
  StagedFiles& operator=(const StagedFiles&) = delete;

  // The temporary name for the target (registered for Commit).
  const std::u16string& Stage(const std::u16string& target);
  // Stages a copy of a whole file (Copy and Write unstage what failed).
  bool Copy(const std::u16string& from, const std::u16string& target);
  // Stages bytes as the whole new content.
  bool Write(const std::u16string& target, const void* data, size_t length);
  // Renames every staged file into place; false when a rename fails, with
  // every target as it was before and the staged files deleted.
  bool Place();
  // After Place: the old targets are deleted, or put back (the new files
  // deleted).
  void Keep();
  void Undo();
  // Place and Keep.
  bool Commit();
  void Abandon();
  // Deletes the temporary file staged last and forgets it.
  void Unstage();
  const std::vector<std::pair<std::u16string, std::u16string>>& Items() const { return items_; }

 private:
  std::vector<std::pair<std::u16string, std::u16string>> items_;  // temporary, target
  // Targets placed and not yet kept: the target and the name its old file
  // was moved to (empty when there was none).
  std::vector<std::pair<std::u16string, std::u16string>> placed_;
};

}  // namespace kst

#endif
