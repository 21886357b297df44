/*
 * Compiles a locale into the scratch folder and switches the process to it; a failed step records
 * its reason and leaves the object inactive.
 */
#include "common/test_locale.h"

#include <clocale>
#include <cstdlib>

namespace kst::test {

ScopedHostLocale::ScopedHostLocale(const std::string& name, const std::string& charmap) {
  std::string full = name + "." + charmap;
  std::string command = "localedef -i " + name + " -f " + charmap + " '" + dir_.file(full) + "' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) {
    why_ = "localedef cannot build " + full;
    return;
  }
  path_ = std::make_unique<ScopedEnv>("LOCPATH", dir_.path().c_str());
  if (!std::setlocale(LC_ALL, full.c_str())) {
    why_ = "locale " + full + " not usable";
    path_.reset();
    return;
  }
  active_ = true;
}

ScopedHostLocale::~ScopedHostLocale() {
  // Runs before the members are destroyed, so the locale is left before LOCPATH and its folder go.
  if (active_) std::setlocale(LC_ALL, "C");
}

}  // namespace kst::test
