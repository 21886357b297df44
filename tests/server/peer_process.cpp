/*
 * Runs the test map server as a child process with its standard input and output on two pipes, and
 * speaks to it line by line. The constructor starts it and waits for a "PORT n" line; from then on
 * a command is one line written and one line read back, so a command answered with more lines
 * would leave the next one reading old text.
 */
#include "peer_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace kst::test {

std::string WriteNtlmUsers(const std::string& name, const std::string& password) {
  const char* folder = std::getenv("TMPDIR");
  std::string path = std::string(folder && *folder ? folder : "/tmp") + "/kst_ntlm_" + std::to_string(getpid()) + "_" +
                     name + ".users";
  std::ofstream out(path, std::ios::trunc);
  out << "KESTRUM:" << kNtlmUser << ":" << password << "\n";
  return path;
}

PeerProcess::PeerProcess(const std::vector<std::string>& options) {
  signal(SIGPIPE, SIG_IGN);  // a server that is gone must not end the tests
  int toChild[2], fromChild[2];
  if (pipe2(toChild, O_CLOEXEC) != 0) return;
  if (pipe2(fromChild, O_CLOEXEC) != 0) {
    close(toChild[0]);
    close(toChild[1]);
    return;
  }
  std::vector<std::string> args{KST_SERVER_PEER, "--user", std::string(kPeerUser) + ":" + kPeerKey};
  args.insert(args.end(), options.begin(), options.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_ = fork();
  if (pid_ == 0) {
    // The copies made by dup2 do not carry close-on-exec, so the server keeps just these two ends
    // of the pipes.
    dup2(toChild[0], 0);
    dup2(fromChild[1], 1);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(toChild[0]);
  // With the parent's copy of the write end closed, a server that dies shows as end of file in
  // ReadLine instead of a full wait.
  close(fromChild[1]);
  in_ = toChild[1];
  out_ = fromChild[0];
  if (pid_ < 0) return;
  const std::string first = ReadLine();
  if (first.rfind("PORT ", 0) == 0) port_ = std::atoi(first.c_str() + 5);
}

PeerProcess::~PeerProcess() {
  Kill();
  if (in_ >= 0) close(in_);
  if (out_ >= 0) close(out_);
}

std::string PeerProcess::ReadLine() {
  std::string line;
  while (out_ >= 0) {
    pollfd wait{out_, POLLIN, 0};
    // The 30 seconds start again with each byte; on a timeout, end of file or error the part read
    // so far is returned.
    if (poll(&wait, 1, 30000) <= 0) break;
    char c;
    if (read(out_, &c, 1) != 1) break;
    if (c == '\n') return line;
    line += c;
  }
  return line;
}

std::string PeerProcess::Command(const std::string& line) {
  if (pid_ <= 0 || in_ < 0) return {};
  const std::string text = line + "\n";
  if (write(in_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) return {};
  return ReadLine();
}

int PeerProcess::Stat(const std::string& name) {
  std::istringstream words(Command("stats"));
  std::string word;
  while (words >> word)
    if (word.rfind(name + "=", 0) == 0) return std::atoi(word.c_str() + name.size() + 1);
  return -1;
}

void PeerProcess::Kill() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
}

std::string PeerProcess::Path(const std::string& name) const {
  return "HOST#127.0.0.1#" + std::to_string(port_) + "#ALIAS#" + name;
}

}  // namespace kst::test
