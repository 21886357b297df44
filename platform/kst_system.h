// Facts about the machine and the process: computer and user names,
// processor count, unique identifiers.
#ifndef KST_PLATFORM_SYSTEM_H
#define KST_PLATFORM_SYSTEM_H

#include <cstdint>
#include <string>

#include "kstdefs.h"

namespace kst {

// Longest computer name the library keeps.
inline constexpr size_t kMaxComputerName = 15;

// The host name (gethostname), cut to 15 characters; empty when unknown.
std::string ComputerName();
// The login name of the process's user (the user database, else $USER or
// $LOGNAME); empty when unknown.
std::string UserName();
// The process's user as the user database records it (empty fields when
// the user is not found).
struct UserAccount {
  std::string name, home;
};
UserAccount CurrentUserAccount();
// The value of an environment variable of the process; empty when it is
// not set. Code outside the platform layer reads its environment only
// through this.
std::string EnvironmentValue(const char* name);

// Processors available to the process; at least 1.
int ProcessorCount();

// Physical memory of the machine and the part of it that is free, in KiB;
// 0 when unknown.
int64_t PhysicalMemoryKb();
int64_t FreePhysicalMemoryKb();

// A random (version 4) GUID from /dev/urandom. False, and a zero GUID, when
// no random bytes could be read.
bool NewGuid(GUID& guid);

}  // namespace kst

#endif
