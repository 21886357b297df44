/*
 * Answers questions about the host and the process by asking the system anew on each call, with
 * nothing cached. Failures come back as empty strings, zeros, a count of 1 or false instead of
 * exceptions or error codes. UserName builds on CurrentUserAccount and falls back to
 * EnvironmentValue.
 */
#include "platform/kst_system.h"

#include <fcntl.h>
#include <pwd.h>
#include <sched.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/kst_unique_fd.h"

namespace kst {

std::string ComputerName() {
  char buffer[256] = {};
  // The last byte is kept out of the call and stays zero, so a cut host name is still terminated.
  if (gethostname(buffer, sizeof buffer - 1) != 0) return {};
  std::string name(buffer);
  if (name.size() > kMaxComputerName) name.resize(kMaxComputerName);
  return name;
}

UserAccount CurrentUserAccount() {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  UserAccount account;
  // The effective user is looked up. The strings in entry point into buffer, so they are copied to
  // account before buffer goes away.
  if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
    if (found->pw_name) account.name = found->pw_name;
    if (found->pw_dir) account.home = found->pw_dir;
  }
  return account;
}

std::string EnvironmentValue(const char* name) {
  const char* value = name ? std::getenv(name) : nullptr;
  return value ? std::string(value) : std::string();
}

std::string UserName() {
  std::string name = CurrentUserAccount().name;
  if (!name.empty()) return name;
  for (const char* variable : {"USER", "LOGNAME"})
    if (std::string value = EnvironmentValue(variable); !value.empty()) return value;
  return {};
}

int64_t PhysicalMemoryKb() {
  struct sysinfo info {};
  if (sysinfo(&info) != 0) return 0;
  // The totals are counted in units of mem_unit bytes; widening to 64 bits first keeps the product
  // from overflowing where the fields are 32 bits wide.
  return static_cast<int64_t>(info.totalram) * info.mem_unit / 1024;
}

int64_t FreePhysicalMemoryKb() {
  struct sysinfo info {};
  if (sysinfo(&info) != 0) return 0;
  return static_cast<int64_t>(info.freeram + info.bufferram) * info.mem_unit / 1024;
}

int ProcessorCount() {
  cpu_set_t set;
  CPU_ZERO(&set);
  // The affinity mask comes first because it may allow fewer processors than are online.
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    int count = CPU_COUNT(&set);
    if (count > 0) return count;
  }
  long online = sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<int>(online) : 1;
}

bool NewGuid(GUID& guid) {
  std::memset(&guid, 0, sizeof guid);
  unsigned char bytes[16];
  UniqueFd fd(open("/dev/urandom", O_RDONLY | O_CLOEXEC));
  if (!fd) return false;
  size_t got = 0;
  // A read may return fewer bytes than asked; guid stays zero until all 16 are there.
  while (got < sizeof bytes) {
    ssize_t n = read(fd.Get(), bytes + got, sizeof bytes - got);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  fd.Close();
  if (got != sizeof bytes) return false;
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  // The bytes are packed high byte first whatever the host's order: 00 11 22 33 gives Data1
  // 0x00112233. Byte 6 is the high byte of Data3, so the version is its top digit.
  guid.Data1 = (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | bytes[3];
  guid.Data2 = static_cast<uint16_t>((bytes[4] << 8) | bytes[5]);
  guid.Data3 = static_cast<uint16_t>((bytes[6] << 8) | bytes[7]);
  std::memcpy(guid.Data4, bytes + 8, 8);
  return true;
}

}  // namespace kst
