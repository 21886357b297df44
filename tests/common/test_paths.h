// Helpers shared by the test programs: scratch folders and file bytes.
#ifndef KST_TESTS_COMMON_TEST_PATHS_H
#define KST_TESTS_COMMON_TEST_PATHS_H

#include <map>
#include <string>
#include <vector>

namespace kst::test {

// A fresh empty folder under the build tree, removed with its contents when
// the object is destroyed. Path ends without a separator.
class ScratchDir {
 public:
  explicit ScratchDir(const std::string& name = "scratch");
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::vector<unsigned char> ReadBytes(const std::string& path);
// The regular files directly in a folder (not in its subfolders), by name,
// with their bytes: compared before and after a call that must leave the
// folder as it was.
std::map<std::string, std::vector<unsigned char>> FolderFiles(const std::string& folder);
void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes);
void WriteText(const std::string& path, const std::string& text);
std::string ReadText(const std::string& path);
// n bytes of a fixed pseudo-random sequence of the seed.
std::vector<unsigned char> RandomBytes(size_t n, unsigned seed);
// The standard output of a shell command (empty when it cannot be run).
std::string CommandOutput(const std::string& command);
// True when a program of that name is on the search path. A test that
// needs a missing one skips itself (scripts/packages.sh --tests installs
// them all).
bool HasProgram(const std::string& name);

}  // namespace kst::test

#endif
