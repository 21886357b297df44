// The main of the test programs linked with the static archive: the
// library's services are installed as the shared library installs them
// when it is loaded, then the tests run. Tests that install stand-ins do so
// afterwards and keep them (the start runs once).
#include <gtest/gtest.h>

#include "document/kst_library_install.h"

int main(int argc, char** argv) {
  kst::InstallLibraryServices();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
