// Runs the selected tests as GoogleTest's own main runs them. The result is
// the skip code that the test entries declare (KST_TEST_SKIP_CODE) when
// every test that ran was skipped and none failed, so that ctest reports
// such an entry as skipped instead of passed; an entry where some tests
// passed and others skipped passes.
#ifndef KST_TESTS_COMMON_RUN_TESTS_H
#define KST_TESTS_COMMON_RUN_TESTS_H

#include <gtest/gtest.h>

namespace kst::test {

inline int RunTests(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  const testing::UnitTest& run = *testing::UnitTest::GetInstance();
  if (result == 0 && run.skipped_test_count() > 0 && run.successful_test_count() == 0 &&
      run.failed_test_count() == 0)
    return KST_TEST_SKIP_CODE;
  return result;
}

}  // namespace kst::test

#endif
