// Helpers of the GPS tests: UTF-16 names and pseudo-terminal pairs.
#ifndef KST_TESTS_GPS_GPS_TEST_UTIL_H
#define KST_TESTS_GPS_GPS_TEST_UTIL_H

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "platform/kst_text.h"

namespace kst::test {

inline std::u16string U16(const std::string& s) { return Utf8ToUtf16(s); }

// A pseudo-terminal: the test holds the master end, the library opens the
// other end by name. The master is raw and does not echo.
class Pty {
 public:
  Pty() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    const char* name = ptsname(master_);
    if (name) name_ = name;
    termios tio{};
    if (tcgetattr(master_, &tio) == 0) {
      cfmakeraw(&tio);
      tcsetattr(master_, TCSANOW, &tio);
    }
  }
  ~Pty() { CloseMaster(); }
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;
  bool ok() const { return master_ >= 0 && !name_.empty(); }
  int master() const { return master_; }
  const std::string& name() const { return name_; }
  void Write(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
  }
  void CloseMaster() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
  }

 private:
  int master_ = -1;
  std::string name_;
};

}  // namespace kst::test

#endif
