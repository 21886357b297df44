/*
 * Decides whether a missing outside tool fails the run or is passed over, and probes for Python
 * modules.
 */
#include "common/oracle.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace kst::test {

bool OraclesRequired() {
  const char* v = std::getenv("KST_REQUIRE_ORACLES");
  return v && *v && std::strcmp(v, "0") != 0;
}

bool Wanted(bool have, const std::string& package) {
  // ADD_FAILURE does not leave the function, so the caller still gets false and can go on with its
  // other checks.
  if (!have && OraclesRequired())
    ADD_FAILURE() << "missing " << package << ": this run (KST_REQUIRE_ORACLES) does not leave out what it "
                  << "cannot check (scripts/packages.sh --tests installs the packages)";
  return have;
}

bool HavePython3Module(const std::string& module, const std::string& python) {
  const std::string command = "'" + python + "' -c 'import " + module + "' > /dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

}  // namespace kst::test
