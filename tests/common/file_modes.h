// Running test code for which file permissions bind, whoever runs the tests.
#ifndef KST_TESTS_COMMON_FILE_MODES_H
#define KST_TESTS_COMMON_FILE_MODES_H

#include <functional>

namespace kst::test {

// Runs body in a forked child process that has dropped every capability,
// so a file or folder without write permission cannot be written there
// even when the tests run as root (the child keeps its user, so the files
// it owns stay as usable as they are for their owner). The body's
// EXPECT/ASSERT failures are printed by the child and fail the calling
// test; so does a child that dies or cannot drop its capabilities. Keep
// the body small: only the calling thread lives on in the child, which
// leaves through _exit.
void RunBoundByFileModes(const std::function<void()>& body);

}  // namespace kst::test

#endif
