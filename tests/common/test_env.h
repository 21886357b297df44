// Sets an environment variable for one scope (null: unsets it) and restores
// the old value afterwards.
#ifndef KST_TESTS_COMMON_TEST_ENV_H
#define KST_TESTS_COMMON_TEST_ENV_H

#include <string>

namespace kst::test {

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_, old_;
  bool had_ = false;
};

}  // namespace kst::test

#endif
