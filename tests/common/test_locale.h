// Switches the process to a host locale built for the test (localedef into a
// scratch folder), so code can be checked against what such a host sets:
// decimal commas, Turkish dotted and dotless i. Restores the C locale after.
#ifndef KST_TESTS_COMMON_TEST_LOCALE_H
#define KST_TESTS_COMMON_TEST_LOCALE_H

#include <memory>
#include <string>

#include "common/test_env.h"
#include "common/test_paths.h"

namespace kst::test {

class ScopedHostLocale {
 public:
  // name is a locale source and a charmap, e.g. "de_DE" and "UTF-8".
  ScopedHostLocale(const std::string& name, const std::string& charmap);
  ~ScopedHostLocale();
  ScopedHostLocale(const ScopedHostLocale&) = delete;
  ScopedHostLocale& operator=(const ScopedHostLocale&) = delete;

  // False when the locale could not be built or set (the caller skips).
  bool active() const { return active_; }
  const std::string& why() const { return why_; }

 private:
  ScratchDir dir_{"locale"};
  std::unique_ptr<ScopedEnv> path_;
  bool active_ = false;
  std::string why_;
};

}  // namespace kst::test

#endif
