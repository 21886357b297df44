// A loopback server of the web tests: a Python script of tests/document
// started with its arguments, waited for until it has written its port to
// the file named among them, and stopped with SIGTERM. Header-only, so
// that programs linking the shared library use it without the test
// helpers' library.
#ifndef KST_TESTS_COMMON_LOOPBACK_SERVER_H
#define KST_TESTS_COMMON_LOOPBACK_SERVER_H

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace kst::test {

// The whole of a file, "" when it cannot be read.
inline std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class LoopbackServer {
 public:
  // Starts python3 with the script (a name in tests/document) and its
  // arguments, among them the port file: the port, "" when the server did
  // not write it within ten seconds.
  std::string Start(const std::string& script, const std::vector<std::string>& arguments,
                    const std::string& portFile) {
    const std::string path = std::string(KST_TEST_SOURCE_DIR) + "/document/" + script;
    std::vector<std::string> words = {"python3", path};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    if (posix_spawnp(&pid_, "python3", nullptr, nullptr, argv.data(), environ) != 0) {
      pid_ = 0;
      return "";
    }
    std::string port;
    for (int i = 0; i < 200 && (port = ReadWhole(portFile)).empty(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return port;
  }
  void Stop() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    pid_ = 0;
  }

 private:
  pid_t pid_ = 0;
};

}  // namespace kst::test

#endif
