// Serial ports over termios, with an eventfd to wake a waiting reader.
#include "platform/kst_serial.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "platform/kst_file.h"
#include "platform/kst_text.h"

namespace kst {

namespace {

// The prefix is widened byte by byte, so it has to be plain ASCII.
bool StartsNoCase(const std::u16string& text, const char* prefix) {
  size_t n = std::strlen(prefix);
  if (text.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (ToUpper(text[i]) != ToUpper(static_cast<char16_t>(prefix[i]))) return false;
  return true;
}

// The port number of "COMn"/"\\.\COMn", or 0 when the rest is no number.
int ComNumber(const std::u16string& name) {
  // Skips the 7 characters of the device form or the 3 of "COM".
  size_t start = StartsNoCase(name, "\\\\.\\COM") ? 7 : 3;
  // One to three digits are accepted, so n stays at or below 999 and cannot overflow.
  if (name.size() <= start || name.size() > start + 3) return 0;
  int n = 0;
  for (size_t i = start; i < name.size(); ++i) {
    if (name[i] < u'0' || name[i] > u'9') return 0;
    n = n * 10 + (name[i] - u'0');
  }
  return n;
}

// Returns 0 for a rate without a constant. Configure must refuse that value, because a speed of 0
// asks a terminal to hang up.
speed_t SpeedConstant(int baud) {
  switch (baud) {
    case 50: return B50;
    case 75: return B75;
    case 110: return B110;
    case 134: return B134;
    case 150: return B150;
    case 200: return B200;
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 1800: return B1800;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    case 460800: return B460800;
    case 500000: return B500000;
    case 576000: return B576000;
    case 921600: return B921600;
    case 1000000: return B1000000;
    default: return 0;
  }
}

// The steady clock keeps deadlines unaffected when the wall clock is set.
int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

// The plain form has to be in capitals; the device form matches in either case. Whatever follows
// the prefix is not looked at here, so a name may pass and still have no valid number.
bool IsComPortName(const std::u16string& name) {
  return name.rfind(u"COM", 0) == 0 || StartsNoCase(name, "\\\\.\\COM");
}

// COM3 gives the value of KESTRUM_COM3 when that is set and not empty, else /dev/ttyS2, since COM
// numbers start at 1 and ttyS numbers at 0. A COM name without a usable number gives an empty
// path, which the open methods report as file not found.
std::string SerialDevicePath(const std::u16string& name) {
  if (IsComPortName(name)) {
    int n = ComNumber(name);
    if (n <= 0) return std::string();
    std::string var = "KESTRUM_COM" + std::to_string(n);
    if (const char* set = std::getenv(var.c_str()); set && *set) return set;
    return "/dev/ttyS" + std::to_string(n - 1);
  }
  std::string path = Utf16ToUtf8(name);
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

// Maps errno to the system codes that SystemErrorText puts into words. Values not listed become an
// invalid parameter.
uint32_t SerialErrorCode(int err) {
  switch (err) {
    case 0: return kSysSuccess;
    case ENOENT:
    case ENXIO:
    case ENODEV: return kSysFileNotFound;
    case ENOTDIR: return kSysPathNotFound;
    case EACCES:
    case EPERM: return kSysAccessDenied;
    case EBADF: return kSysInvalidHandle;
    case ENOMEM: return kSysNotEnoughMemory;
    case EBUSY:
    case EWOULDBLOCK: return kSysSharingViolation;
    case ENAMETOOLONG: return kSysFilenameTooLong;
    case EIO: return kSysReadFault;
    case ENOTTY:
    case EINVAL: return kSysInvalidParameter;
    default: return kSysInvalidParameter;
  }
}

std::u16string SystemErrorText(uint32_t code) {
  switch (code) {
    case kSysSuccess: return u"The operation completed successfully.";
    case kSysFileNotFound: return u"The system cannot find the file specified.";
    case kSysPathNotFound: return u"The system cannot find the path specified.";
    case kSysAccessDenied: return u"Access is denied.";
    case kSysInvalidHandle: return u"The handle is invalid.";
    case kSysNotEnoughMemory: return u"Not enough memory resources are available to process this command.";
    case kSysReadFault: return u"The system cannot read from the specified device.";
    case kSysWriteFault: return u"The system cannot write to the specified device.";
    case kSysSharingViolation:
      return u"The process cannot access the file because it is being used by another process.";
    case kSysFilenameTooLong: return u"The filename or extension is too long.";
    default: return u"The parameter is incorrect.";
  }
}

SerialPort::SerialPort() {}

SerialPort::~SerialPort() { Close(); }

// Tries for exclusive use first: read and write with an advisory lock. If the open or the lock
// fails, the port is opened for reading only and without a lock, and an error returned comes from
// that second attempt.
uint32_t SerialPort::OpenPort(const std::string& path) {
  Close();
  if (path.empty()) return kSysFileNotFound;
  // O_NONBLOCK keeps the open from waiting for a carrier, and O_NOCTTY keeps the device from
  // becoming the controlling terminal.
  int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Someone holds the port: the shared read-only form below.
    ::close(fd);
    fd = -1;
  }
  if (fd < 0) fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return SerialErrorCode(errno);
  fd_ = fd;
  // The result may be -1; the methods that use wake_ check for it and then work without waking.
  wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  return kSysSuccess;
}

// Unlike OpenPort, takes no lock and does not fall back to reading only.
uint32_t SerialPort::OpenDevice(const std::string& path) {
  Close();
  if (path.empty()) return kSysFileNotFound;
  int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return SerialErrorCode(errno);
  fd_ = fd;
  wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  return kSysSuccess;
}

bool SerialPort::Configure(int baud, uint32_t* error) {
  termios tio{};
  speed_t speed = SpeedConstant(baud);
  if (fd_ < 0 || ::tcgetattr(fd_, &tio) != 0 || speed == 0) {
    // Checked in this order because errno is meaningful only when tcgetattr was reached and
    // failed; an unsupported rate is reported as EINVAL.
    if (error) *error = fd_ < 0 ? kSysInvalidHandle : SerialErrorCode(speed == 0 ? EINVAL : errno);
    return false;
  }
  ::cfmakeraw(&tio);
  // Eight data bits, no parity, one stop bit and no hardware flow control. CLOCAL ignores the
  // modem lines, and CREAD turns the receiver on.
  tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
  tio.c_cflag |= CS8 | CLOCAL | CREAD;
  ::cfsetispeed(&tio, speed);
  ::cfsetospeed(&tio, speed);
  if (::tcsetattr(fd_, TCSANOW, &tio) != 0) {
    if (error) *error = SerialErrorCode(errno);
    return false;
  }
  return true;
}

// Makes the line raw at the speeds it already has. On something that is no terminal tcgetattr
// fails, and the device is left as it was.
void SerialPort::MakeRaw() {
  termios tio{};
  if (fd_ < 0 || ::tcgetattr(fd_, &tio) != 0) return;
  speed_t in = ::cfgetispeed(&tio), out = ::cfgetospeed(&tio);
  ::cfmakeraw(&tio);
  ::cfsetispeed(&tio, in);
  ::cfsetospeed(&tio, out);
  ::tcsetattr(fd_, TCSANOW, &tio);
}

bool SerialPort::SetImmediateReads(uint32_t* error) {
  termios tio{};
  if (fd_ < 0) {
    if (error) *error = kSysInvalidHandle;
    return false;
  }
  if (::tcgetattr(fd_, &tio) != 0) {
    if (error) *error = SerialErrorCode(errno);
    return false;
  }
  // With both at 0 a read returns at once, with 0 bytes when nothing has arrived. ReadByte
  // therefore does not take 0 for an end of data.
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  if (::tcsetattr(fd_, TCSANOW, &tio) != 0) {
    if (error) *error = SerialErrorCode(errno);
    return false;
  }
  return true;
}

// Drops input not yet read and output not yet sent, then ends a break condition on the line.
void SerialPort::Purge() {
  if (fd_ < 0) return;
  ::tcflush(fd_, TCIOFLUSH);
  ::ioctl(fd_, TIOCCBRK);
}

// Returns 1 with a byte, 0 when none came before the timeout or a wake-up, and -1 on an error. It
// reads, waits once in poll, and reads again, so waiting data is delivered without a poll.
int SerialPort::ReadByte(unsigned char* byte, int timeoutMs, uint32_t* error) {
  if (fd_ < 0) return 0;
  for (int round = 0; round < 2; ++round) {
    ssize_t got = ::read(fd_, byte, 1);
    if (got == 1) return 1;
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
      if (error) *error = SerialErrorCode(errno);
      return -1;
    }
    if (got == 0) {
      // A terminal without data reads 0; a file or a hung-up device at its
      // end too: wait, and tell a hang-up by poll.
    }
    if (round == 1) return 0;
    pollfd fds[2] = {{fd_, POLLIN, 0}, {wake_, POLLIN, 0}};
    int n = ::poll(fds, wake_ >= 0 ? 2 : 1, timeoutMs);
    if (n <= 0) return 0;
    // A wake-up wins over data that arrived during the wait; those bytes stay queued for a later
    // call.
    if (wake_ >= 0 && (fds[1].revents & POLLIN)) return 0;
    // A hang-up counts as an error only when no input is left, so bytes received before it can
    // still be read.
    if ((fds[0].revents & (POLLERR | POLLNVAL)) ||
        ((fds[0].revents & POLLHUP) && !(fds[0].revents & POLLIN))) {
      if (error) *error = kSysReadFault;
      return -1;
    }
  }
  return 0;
}

// Sleeps for ms unless Wake cuts it short. The event is not consumed, so further pauses return at
// once until Rearm.
void SerialPort::Pause(int ms) {
  if (wake_ < 0) {
    ::usleep(static_cast<useconds_t>(ms) * 1000u);
    return;
  }
  pollfd fd{wake_, POLLIN, 0};
  ::poll(&fd, 1, ms);
}

// The eventfd stays readable after this, so a reader that begins to wait only later is woken too.
void SerialPort::Wake() {
  if (wake_ >= 0) {
    uint64_t one = 1;
    ssize_t w = ::write(wake_, &one, sizeof one);
    (void)w;
  }
}

// One read sets the counter back to 0 however many wake-ups were added, and being non-blocking it
// returns at once when there were none.
void SerialPort::Rearm() {
  if (wake_ >= 0) {
    uint64_t value = 0;
    ssize_t r = ::read(wake_, &value, sizeof value);
    (void)r;
  }
}

// Returns the number of bytes written, which is short, with a write fault in error, when time runs
// out. After a device error it returns -1 even if some bytes had already gone out.
int64_t SerialPort::Write(const void* data, size_t length, uint32_t* error) {
  if (fd_ < 0) {
    if (error) *error = kSysInvalidHandle;
    return -1;
  }
  const auto* bytes = static_cast<const unsigned char*>(data);
  // One limit for the whole call: a second plus 10 ms per byte, so 100 bytes get 2000 ms.
  int64_t deadline = NowMs() + 1000 + 10 * static_cast<int64_t>(length);
  size_t done = 0;
  while (done < length) {
    ssize_t put = ::write(fd_, bytes + done, length - done);
    if (put > 0) {
      done += static_cast<size_t>(put);
      continue;
    }
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
      if (error) *error = SerialErrorCode(errno);
      return -1;
    }
    int64_t left = deadline - NowMs();
    if (left <= 0) break;
    // The output queue is full: wait for room, but no longer than the time left.
    pollfd fd{fd_, POLLOUT, 0};
    if (::poll(&fd, 1, static_cast<int>(left)) <= 0) break;
    if (fd.revents & (POLLERR | POLLHUP | POLLNVAL)) {
      if (error) *error = kSysWriteFault;
      return -1;
    }
  }
  if (done < length && error) *error = kSysWriteFault;
  return static_cast<int64_t>(done);
}

// Closing the descriptor also gives up the lock taken by OpenPort. Resetting both to -1 makes a
// second call harmless, as happens when the destructor follows an explicit Close.
void SerialPort::Close() {
  if (fd_ >= 0) ::close(fd_);
  if (wake_ >= 0) ::close(wake_);
  fd_ = wake_ = -1;
}

}  // namespace kst
