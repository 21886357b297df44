// The main function of the test programs: runs the selected tests as
// GoogleTest's own main does, and exits with the skip code that the test
// entries declare (KST_TEST_SKIP_CODE) when every test that ran was skipped
// and none failed, so that ctest reports such an entry as skipped instead of
// passed. An entry where some tests passed and others skipped passes.
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  const testing::UnitTest& run = *testing::UnitTest::GetInstance();
  if (result == 0 && run.skipped_test_count() > 0 && run.successful_test_count() == 0 &&
      run.failed_test_count() == 0)
    return KST_TEST_SKIP_CODE;
  return result;
}
