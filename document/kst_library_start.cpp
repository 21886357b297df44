// The shared library's start-up: installs the library's services when the
// dynamic loader loads libkestrum64.so, before a host can call any exported
// function. Built into the shared library only (CMakeLists.txt): programs
// linked with the static archive reach InstallLibraryServices through the
// document or call it themselves.
#include "document/kst_library_install.h"

namespace {

// Runs after the static initialisers of the library's own files (the
// default priority, and this file is linked last), all of which only
// constant-initialise the seam tables.
__attribute__((constructor)) void StartLibrary() { kst::InstallLibraryServices(); }

}  // namespace
