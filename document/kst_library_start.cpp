// The shared library's start-up: installs the library's services when the
// dynamic loader loads libkestrum64.so, before a host can call any exported
// function. Built into the shared library only (CMakeLists.txt): programs
// linked with the static archive reach InstallLibraryServices through the
// document or call it themselves.
#include "document/kst_library_install.h"

namespace {

// The seam tables are constant-initialised, so this may run before or after
// the static initialisers of other files; being linked last, it runs after
// them.
__attribute__((constructor)) void StartLibrary() { kst::InstallLibraryServices(); }

}  // namespace
