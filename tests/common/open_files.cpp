/*
 * Lists the process's descriptors and a folder's entries through readdir, so a test can compare
 * the state before and after a call.
 */
#include "common/open_files.h"

#include <dirent.h>

#include <algorithm>

namespace kst::test {

int OpenDescriptorCount() {
  DIR* dir = opendir("/proc/self/fd");
  // Without /proc the result is -1, which differs from a count of zero.
  if (!dir) return -1;
  int count = 0;
  while (struct dirent* e = readdir(dir))
    if (e->d_name[0] != '.') ++count;
  closedir(dir);
  return count - 1;  // the listing's own descriptor
}

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return names;
  while (struct dirent* e = readdir(dir)) {
    std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  // readdir gives no fixed order; sorting lets two listings be compared directly.
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> HiddenEntries(const std::string& folder) {
  std::vector<std::string> hidden;
  for (const std::string& name : FolderEntries(folder))
    if (name[0] == '.') hidden.push_back(name);
  return hidden;
}

}  // namespace kst::test
