/*
 * Runs a test body in a child process without capabilities and turns the child's exit code into a
 * check of the calling test. The child compares gtest's failure counts before and after the body;
 * the parent waits and reports.
 */
#include "common/file_modes.h"

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace kst::test {
namespace {

int FailedParts() {
  const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
  if (!info) return 0;
  const testing::TestResult* result = info->result();
  int failed = 0;
  for (int i = 0; i < result->total_part_count(); ++i) failed += result->GetTestPartResult(i).failed();
  return failed;
}

// Clears the effective, permitted and inheritable sets of the process (it
// has one thread here): without CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH
// the permission bits bind a superuser too, access() included.
bool DropCapabilities() {
  // Version 3 of the interface passes each set as two 32-bit halves, hence an array; its zeros
  // clear them.
  __user_cap_header_struct head{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct none[_LINUX_CAPABILITY_U32S_3] = {};
  return syscall(SYS_capset, &head, none) == 0;
}

enum : int { kPassed = 0, kFailed = 1, kNoDrop = 2 };

}  // namespace

void RunBoundByFileModes(const std::function<void()>& body) {
  // Text still buffered at the fork would be printed by both processes.
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t child = fork();
  ASSERT_GE(child, 0) << "fork failed";
  if (child == 0) {
    int code = kNoDrop;
    if (DropCapabilities()) {
      // The child inherits failures recorded before the fork, so only an increase counts against
      // the body.
      const int before = FailedParts();
      body();
      code = FailedParts() > before ? kFailed : kPassed;
    }
    // _exit does not flush stdio, so the body's messages would be lost without this.
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(code);
  }
  int status = 0;
  pid_t waited;
  // A signal can interrupt the wait; the child is still there to be waited for.
  do waited = waitpid(child, &status, 0);
  while (waited < 0 && errno == EINTR);
  ASSERT_EQ(waited, child) << "the child bound by file modes was lost";
  ASSERT_TRUE(WIFEXITED(status)) << "the child bound by file modes died (status " << status << ")";
  const int code = WEXITSTATUS(status);
  EXPECT_EQ(code, kPassed) << (code == kNoDrop ? "the child could not drop its capabilities"
                                               : "checks failed in the child bound by file modes (above)");
}

}  // namespace kst::test
