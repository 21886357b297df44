// The NTLM settings of the whole server test program (and so of the test
// servers it starts): the one user with its password, set before any test
// runs. Kept out of peer_process.cpp, which the benchmarks share without
// GoogleTest.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "peer_process.h"

namespace kst::test {
namespace {

// The NTLM settings of the whole test process (and so of the servers it
// starts): the one user with its password.
class NtlmSettings : public ::testing::Environment {
 public:
  void SetUp() override {
    path_ = WriteNtlmUsers("right", kNtlmPassword);
    setenv("NTLM_USER_FILE", path_.c_str(), 1);
    setenv("NTLMUSER", kNtlmUser, 1);
  }
  void TearDown() override { std::remove(path_.c_str()); }

 private:
  std::string path_;
};

[[maybe_unused]] ::testing::Environment* const gNtlm = ::testing::AddGlobalTestEnvironment(new NtlmSettings);

}  // namespace

}  // namespace kst::test
