// Deleting, moving and copying matrix files with their companions, over
// the container file operations shared with rasters.
#include "document/kst_mtrfiles.h"

#include "raster/kst_rstfiles.h"

namespace kst {

namespace {

bool OldNameFits(const std::u16string& name) { return !name.empty() && name.size() <= kMtrOldNameChars; }

// The new name with room for the companion that goes with it.
bool NewNameFits(const std::u16string& from, const std::u16string& to) {
  if (to.empty() || to.size() > kMtrNewNameChars) return false;
  return !AdditionalFileExists(from) || AdditionalFileName(to).size() <= kMtrNewNameChars;
}

}  // namespace

int DeleteMtrFile(const std::u16string& name) {
  if (!OldNameFits(name)) return 0;
  return DeleteContainerFile(name, {u".~~w", u".~mw", u".~mt"});
}

int MoveMtrFile(const std::u16string& from, const std::u16string& to) {
  if (!OldNameFits(from) || !NewNameFits(from, to)) return 0;
  return MoveContainerFile(from, to);
}

int CopyMtrFile(const std::u16string& from, const std::u16string& to, bool failIfExists) {
  if (!OldNameFits(from) || !NewNameFits(from, to)) return 0;
  return CopyContainerFile(from, to, failIfExists);
}

}  // namespace kst
