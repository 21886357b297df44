// Folders of the machine that the library builds its paths from. Every
// folder returned here ends with the native separator '/', or is empty when
// it cannot be determined. Paths are UTF-8 file-system names.
#ifndef KST_PLATFORM_FOLDERS_H
#define KST_PLATFORM_FOLDERS_H

#include <string>

namespace kst {

// Names the library keeps under the application data folder.
inline constexpr const char* kSettingsFolderName = "Velmoran";      // holds the shared settings file
inline constexpr const char* kSettingsFileName = "Velmoran64.ini";
inline constexpr const char* kDataFolderName = "Velmoran.LOG";      // logs and settings of server data

// The user's application data folder: $KESTRUM_APPDATA when set and not
// empty, else $XDG_CONFIG_HOME, else ~/.config (home from $HOME or the user
// database). Empty when none of them is known. The folder is not created.
std::string AppDataFolder();

// The temporary folder: $TMPDIR when set and not empty, else /tmp.
std::string TempFolder();

// Full file name of the program that started the process (/proc/self/exe),
// and its folder. Empty when unknown.
std::string HostProgramPath();
std::string HostProgramFolder();

// Full file name of the module that holds this code (the library itself, or
// the program it is linked into), and its folder. Empty when unknown.
std::string LibraryPath();
std::string LibraryFolder();

// True for a path on a network file system: it begins with two separators
// (a share name) or its nearest existing folder lies on NFS, SMB/CIFS, AFS,
// Coda, 9P or Ceph.
bool IsRemotePath(const std::string& path);

}  // namespace kst

#endif
