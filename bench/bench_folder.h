// A benchmark's own temporary folder under $TMPDIR (else /tmp), made once
// per program from the given prefix ("/tmp" itself when it cannot be made).
#ifndef KST_BENCH_BENCH_FOLDER_H
#define KST_BENCH_BENCH_FOLDER_H

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace kst::bench {

inline std::string MakeBenchFolder(const char* prefix) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + "XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back(0);
  const char* made = mkdtemp(buffer.data());
  return std::string(made ? made : "/tmp");
}

// The folder (one per program) and what it holds go with the run. The path
// is copied, since the caller's string may be destroyed before the exit
// handlers run.
inline void RemoveAtExit(const std::string& folder) {
  static char path[4096];
  if (folder.empty() || folder == "/tmp" || path[0] != 0) return;
  std::snprintf(path, sizeof path, "%s", folder.c_str());
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  });
}

}  // namespace kst::bench

#endif
