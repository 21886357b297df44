/*
 * Reads and writes whole files as raw bytes, the text forms going through the byte ones, makes
 * scratch folders, and runs shell commands, whose output also tells whether a program exists.
 */
#include "common/test_paths.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace kst::test {

ScratchDir::ScratchDir(const std::string& name) {
  static std::atomic<int> counter{0};
  std::filesystem::path base = std::filesystem::path(KST_TEST_BINARY_DIR) / "scratch";
  std::filesystem::create_directories(base);
  // The process id separates test programs running at once and the counter separates objects
  // within one, e.g. locale-4711-0, then locale-4711-1.
  path_ = (base / (name + "-" + std::to_string(getpid()) + "-" + std::to_string(counter++))).string();
  // Process ids are reused, so a folder left by a killed run may already have this name.
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  // The error_code form reports a failure without throwing, which would end the program from a
  // destructor.
  std::filesystem::remove_all(path_, ec);
}

std::vector<unsigned char> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened gives an empty vector, the same as an empty file.
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

std::map<std::string, std::vector<unsigned char>> FolderFiles(const std::string& folder) {
  std::map<std::string, std::vector<unsigned char>> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.is_regular_file()) files[entry.path().filename().string()] = ReadBytes(entry.path().string());
  return files;
}

void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

void WriteText(const std::string& path, const std::string& text) {
  WriteBytes(path, std::vector<unsigned char>(text.begin(), text.end()));
}

std::string ReadText(const std::string& path) {
  auto b = ReadBytes(path);
  return std::string(b.begin(), b.end());
}

std::string CommandOutput(const std::string& command) {
  std::string out;
  if (FILE* f = popen(command.c_str(), "r")) {
    char chunk[65536];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) out.append(chunk, n);
    pclose(f);
  }
  return out;
}

std::vector<unsigned char> RandomBytes(size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::vector<unsigned char> v(n);
  // The standard fixes the output of mt19937, so a seed gives the same bytes everywhere; the cast
  // keeps the low 8 bits.
  for (auto& b : v) b = static_cast<unsigned char>(gen());
  return v;
}

bool HasProgram(const std::string& name) {
  return !CommandOutput("command -v '" + name + "' 2>/dev/null").empty();
}

}  // namespace kst::test
