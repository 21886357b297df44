// The main of the test programs that link the shared library (whose
// services install themselves when it loads): a run whose tests were all
// skipped exits with the entry's skip code, so that ctest reports it
// skipped.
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
