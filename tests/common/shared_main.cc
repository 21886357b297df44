// The main of the test programs that link the shared library, whose
// services install themselves when it loads.
#include "common/run_tests.h"

int main(int argc, char** argv) { return kst::test::RunTests(argc, argv); }
