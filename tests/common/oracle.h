// What a test needs from the machine before it can judge: an outside tool
// or library that serves as its reference (cs2cs, GEOS, GDAL's tools,
// ImageMagick, a Python module...). KST_NEED(have, package) goes first in
// a test body, a fixture's SetUp or another void function of the test:
// when `have` is false the test stops there. In a developer's own run it
// skips; in a checking run (KST_REQUIRE_ORACLES=1, which
// scripts/run-tests.sh sets) it fails naming the Debian package, so a
// package dropped from scripts/packages.sh turns the run red instead of
// leaving it green while checking nothing. The test entries' reading in
// tests/CMakeLists.txt treats KST_NEED like GTEST_SKIP (the test runs in an
// entry of its own, where a skip shows).
#ifndef KST_TESTS_COMMON_ORACLE_H
#define KST_TESTS_COMMON_ORACLE_H

#include <gtest/gtest.h>

#include <string>

namespace kst::test {

// True when the run must have every oracle (KST_REQUIRE_ORACLES set to a
// value other than 0 or empty).
bool OraclesRequired();

// For a check that needs an outside tool in a test that judges more
// without it: returns `have`; when it is false in a checking run, the test
// fails naming the package (and goes on with the rest). The check runs
// only when this is true: if (Wanted(HasProgram("xmllint"), "...")) ...
bool Wanted(bool have, const std::string& package);

// True when the Python interpreter imports the module (a dotted name).
bool HavePython3Module(const std::string& module, const std::string& python = "/usr/bin/python3");

}  // namespace kst::test

#define KST_NEED(have, package)                                                                   \
  if (have) {                                                                                     \
  } else if (::kst::test::OraclesRequired())                                                      \
    GTEST_FAIL() << "missing " << (package) << ": this run (KST_REQUIRE_ORACLES) does not skip "  \
                 << "what it cannot check (scripts/packages.sh --tests installs the packages)";   \
  else                                                                                            \
    GTEST_SKIP() << "needs " << (package)

#endif
