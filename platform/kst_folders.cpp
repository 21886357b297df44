#include "platform/kst_folders.h"

#include <dlfcn.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/kst_system.h"

namespace kst {
namespace {

std::string WithSeparator(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder.push_back('/');
  return folder;
}

std::string HomeFolder() {
  std::string home = EnvironmentValue("HOME");
  return home.empty() ? CurrentUserAccount().home : home;
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

std::string AppDataFolder() {
  std::string folder = EnvironmentValue("KESTRUM_APPDATA");
  if (folder.empty()) folder = EnvironmentValue("XDG_CONFIG_HOME");
  if (folder.empty()) {
    std::string home = HomeFolder();
    if (!home.empty()) folder = WithSeparator(home) + ".config";
  }
  return WithSeparator(folder);
}

std::string TempFolder() {
  std::string folder = EnvironmentValue("TMPDIR");
  if (folder.empty()) folder = "/tmp";
  return WithSeparator(folder);
}

std::string HostProgramPath() {
  std::vector<char> buffer(4096);
  ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
  if (n <= 0 || static_cast<size_t>(n) >= buffer.size()) return {};
  return std::string(buffer.data(), static_cast<size_t>(n));
}

std::string HostProgramFolder() { return FolderOf(HostProgramPath()); }

std::string LibraryPath() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&LibraryPath), &info) == 0 || !info.dli_fname) return {};
  std::string path = info.dli_fname;
  if (path.empty() || path[0] != '/') {
    // The main program reports the name it was started by; ask the kernel.
    return HostProgramPath();
  }
  return path;
}

std::string LibraryFolder() { return FolderOf(LibraryPath()); }

bool IsRemotePath(const std::string& path) {
  if (path.size() >= 2 && (path[0] == '/' || path[0] == '\\') && (path[1] == '/' || path[1] == '\\'))
    return true;
  if (path.empty()) return false;
  // The nearest existing folder tells the file system of a file yet to be made.
  std::string probe = path;
  struct statfs fs{};
  while (statfs(probe.c_str(), &fs) != 0) {
    while (probe.size() > 1 && probe.back() == '/') probe.pop_back();
    size_t slash = probe.rfind('/');
    if (probe == "/" || probe == ".") return false;
    probe = slash == std::string::npos ? std::string(".") : probe.substr(0, slash == 0 ? 1 : slash);
  }
  switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x6969UL:      // NFS
    case 0x517BUL:      // SMB
    case 0xFF534D42UL:  // CIFS
    case 0xFE534D42UL:  // SMB2
    case 0x5346414FUL:  // AFS
    case 0x73757245UL:  // Coda
    case 0x01021997UL:  // 9P
    case 0x00C36400UL:  // Ceph
      return true;
    default:
      return false;
  }
}

}  // namespace kst
