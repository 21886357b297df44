// The main of the test programs linked with the static archive: the
// library's services are installed as the shared library installs them when
// it is loaded, then the selected tests run (common/run_tests.h). Tests that
// install stand-ins do so afterwards and keep them (the start runs once).
#include "common/run_tests.h"
#include "document/kst_library_install.h"

int main(int argc, char** argv) {
  kst::InstallLibraryServices();
  return kst::test::RunTests(argc, argv);
}
