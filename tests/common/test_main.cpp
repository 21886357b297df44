// The main of the test programs linked with the static archive: the
// library's services are installed as the shared library installs them when
// it is loaded, then the selected tests run as GoogleTest's own main runs
// them. Tests that install stand-ins do so afterwards and keep them (the
// start runs once). The program exits with the skip code that the test
// entries declare (KST_TEST_SKIP_CODE) when every test that ran was skipped
// and none failed, so that ctest reports such an entry as skipped instead of
// passed; an entry where some tests passed and others skipped passes.
#include <gtest/gtest.h>

#include "document/kst_library_install.h"

int main(int argc, char** argv) {
  kst::InstallLibraryServices();
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  const testing::UnitTest& run = *testing::UnitTest::GetInstance();
  if (result == 0 && run.skipped_test_count() > 0 && run.successful_test_count() == 0 &&
      run.failed_test_count() == 0)
    return KST_TEST_SKIP_CODE;
  return result;
}
