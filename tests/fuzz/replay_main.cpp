// Runs one fuzz target's harness (named by the first argument) over every
// file of the folders that follow, in name order, as libFuzzer replays a
// corpus: the kept corpora and every input a fuzz run found faulty
// (fuzz/regressions/<target>) run in the ordinary test builds, under their
// sanitizers. Exits 0 when every input returned, 2 for an unknown target;
// a fault aborts the program with the sanitizer's report.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

struct FuzzReplayTarget {
  const char* name;
  int (*run)(const uint8_t*, size_t);
};
extern const FuzzReplayTarget kFuzzReplayTargets[];
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s TARGET [FOLDER...]\n", argv[0]);
    return 2;
  }
  const FuzzReplayTarget* target = kFuzzReplayTargets;
  while (target->name && std::strcmp(target->name, argv[1]) != 0) ++target;
  if (!target->name) {
    std::fprintf(stderr, "no fuzz target %s\n", argv[1]);
    return 2;
  }
  LLVMFuzzerInitialize(&argc, &argv);
  namespace fs = std::filesystem;
  int count = 0;
  for (int i = 2; i < argc; ++i) {
    std::error_code error;
    if (!fs::is_directory(argv[i], error)) continue;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(argv[i], error))
      if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
      std::ifstream in(file, std::ios::binary);
      const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
      std::fprintf(stderr, "%s\n", file.string().c_str());
      target->run(bytes.data(), bytes.size());
      ++count;
    }
  }
  std::printf("%d inputs replayed\n", count);
  return 0;
}
