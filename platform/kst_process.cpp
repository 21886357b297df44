#include "platform/kst_process.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/kst_unique_fd.h"

namespace kst {
namespace {

bool IsExecutableFile(const std::string& path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The program's file: a name with a separator as it stands, a bare name from
// the folders of $PATH (never the working directory through an empty entry).
std::string FindProgram(const std::string& program) {
  if (program.find('/') != std::string::npos) return IsExecutableFile(program) ? program : std::string();
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  while (start <= folders.size()) {
    size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    std::string folder = folders.substr(start, end - start);
    if (!folder.empty() && folder[0] == '/') {
      std::string candidate = folder + "/" + program;
      if (IsExecutableFile(candidate)) return candidate;
    }
    start = end + 1;
  }
  return {};
}

}  // namespace

bool StartDetachedProcess(const std::string& program, const std::vector<std::string>& arguments) {
  if (program.empty()) return false;
  std::string file = FindProgram(program);
  if (file.empty()) return false;

  // Everything the children need is prepared before fork: after it only
  // async-signal-safe calls are made.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return false;
  UniqueFd reportRead(ends[0]), reportWrite(ends[1]);
  // The children use the raw numbers only: after fork they end by exec or
  // _exit, which run no destructors.
  const int reportEnd = ends[1];

  pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    // The intermediate child starts the program and ends at once, so the
    // program is adopted by init and never waited for here.
    setsid();
    pid_t grandchild = fork();
    if (grandchild == 0) {
      // Only the standard files and the report pipe (closed by exec) stay open.
      int keep = reportEnd;
      if (keep != 3 && dup2(keep, 3) == 3) keep = 3;
      fcntl(keep, F_SETFD, FD_CLOEXEC);
      if (close_range(static_cast<unsigned>(keep) + 1, ~0U, 0) != 0)
        for (int fd = keep + 1; fd < 65536; ++fd) close(fd);
      for (int fd = 3; fd < keep; ++fd) close(fd);
      execv(file.c_str(), argv.data());
      int error = errno;
      ssize_t ignored = write(keep, &error, sizeof error);
      (void)ignored;
      _exit(127);
    }
    _exit(grandchild < 0 ? 1 : 0);
  }
  reportWrite.Close();
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // The pipe closes on a successful exec; an error number arrives otherwise.
  int error = 0;
  ssize_t n;
  do {
    n = read(reportRead.Get(), &error, sizeof error);
  } while (n < 0 && errno == EINTR);
  reportRead.Close();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && n == 0;
}

}  // namespace kst
