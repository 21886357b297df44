// What a process holds and what a call leaves in a folder: the checks that
// an error path released everything it took, in every build.
#ifndef KST_TEST_OPEN_FILES_H
#define KST_TEST_OPEN_FILES_H

#include <string>
#include <vector>

namespace kst::test {

// Number of descriptors the process holds open (the entries of
// /proc/self/fd, without the one the count itself uses).
int OpenDescriptorCount();
// Names of the entries of a folder, sorted; empty for a missing folder.
std::vector<std::string> FolderEntries(const std::string& folder);
// The entries whose names begin with '.': the temporary files that the
// file layer makes beside the files it writes.
std::vector<std::string> HiddenEntries(const std::string& folder);

}  // namespace kst::test

#endif
