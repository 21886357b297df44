// A benchmark's own temporary folder under $TMPDIR (else /tmp), made once
// per program from the given prefix ("/tmp" itself when it cannot be made).
#ifndef KST_BENCH_BENCH_FOLDER_H
#define KST_BENCH_BENCH_FOLDER_H

#include <cstdlib>
#include <string>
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

}  // namespace kst::bench

#endif
