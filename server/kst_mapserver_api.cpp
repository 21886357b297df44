// The exported map server connections (kstmap/mapserver.h): each function
// resolves the connection number and forwards to one TMapLink method or
// list operation.
#include "kstmap/mapserver.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/kst_guard.h"
#include "platform/kst_text.h"
#include "server/kst_maplink.h"
#include "server/kst_server_install.h"

namespace kst {
namespace {

const char16_t* U(const WCHAR* text) { return reinterpret_cast<const char16_t*>(text); }
char16_t* U(WCHAR* text) { return reinterpret_cast<char16_t*>(text); }

// The link of a number (1-based), null when the number names none.
TMapLink* ByNumber(int number) { return number > 0 ? MapLinkList().Item(number) : nullptr; }

template <typename Result, typename Call>
Result OnLink(int number, Result failure, Call call) {
  TMapLink* link = ByNumber(number);
  return link ? call(*link) : failure;
}

bool StartsNoCase(const char* text, const char* prefix) {
  for (; *prefix; ++text, ++prefix) {
    char a = *text, b = *prefix;
    if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 32);
    if (a != b) return false;
  }
  return true;
}

// The last host and port remembered while no connection was open (none
// until the connection parameters are set that way).
struct LastHost {
  char host[260] = {};
  int port = 0;
};
LastHost& Last() {
  static LastHost last;
  return last;
}

int OpenConnect(const char* host, int port, int keepDown) {
  if (!host) return 0;
  // Not quiet: a server that cannot be reached is told to the user (while
  // messages are enabled), who may try again.
  return MapLinkList().Open(host, port, 0, keepDown);
}

int RegisterUser(int number, TMCUSERPARM* data) {
  TMapLink* link = ByNumber(number);
  if (!link) return 0;
  const int result = link->RegisterUser(data, 0);
  if (result && data) SetRememberedLogin(1, data->UserName, data->Password);
  return result;
}

int ConnectHost(int number, char* buffer, int size) {
  TMapLink* link = ByNumber(number);
  if (!link || !buffer) return 0;
  const char* host = link->HostName();
  if (!host || !host[0]) {
    if (size < 10) return 0;
    std::memcpy(buffer, "localhost", 10);
    return 2;
  }
  return link->GetConnectHost(buffer, size);
}

int CheckConnectForAlias(const char* path) {
  if (!path || MapLinkList().Count() == 0) return 0;
  int number = 0;
  if (StartsNoCase(path, "ALIAS#")) {
    number = 1;
  } else {
    if (!StartsNoCase(path, "HOST#")) return 0;
    const char* rest = path + 5;
    std::string host;
    for (const char* at = rest; *at && *at != '#' && !StartsNoCase(at, "ALIAS#"); ++at) host += *at;
    if (host.size() < 5) host.assign(rest, std::min<size_t>(std::strlen(rest), 255));
    number = MapLinkList().GetConnectByName(host.c_str());
    if (number <= 0) return 0;
  }
  TMapLink* link = ByNumber(number);
  return link && link->LoginState() == 1 ? number : 0;
}

const char* DataNameFromAlias(const char* name) {
  if (!name) return nullptr;
  const size_t length = std::strlen(name);
  for (size_t i = 0; i + 6 <= length; ++i)
    if (StartsNoCase(name + i, "ALIAS#")) return i + 7 < length ? name + i + 6 : nullptr;
  return nullptr;
}

const char16_t* DataNameFromAliasUn(const char16_t* name) {
  if (!name) return nullptr;
  const std::u16string_view text(name, WideLength(name, 1u << 20));
  for (size_t i = 0; i + 6 <= text.size(); ++i) {
    bool match = true;
    for (size_t k = 0; k < 6 && match; ++k) {
      char16_t c = text[i + k];
      if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
      match = c == u"ALIAS#"[k];
    }
    if (match) return i + 7 < text.size() ? name + i + 6 : nullptr;
  }
  return nullptr;
}

int BuildAliasName(const char* host, int port, const char* name, char* buffer, int size) {
  if (!host || !name || !buffer) return 0;
  const std::string path =
      std::string("HOST#") + host + "#" + std::to_string(port ? port : 2047) + "#ALIAS#" + name;
  if (size < 0 || static_cast<size_t>(size) < path.size() + 1) return 0;
  std::memcpy(buffer, path.c_str(), path.size() + 1);
  return 1;
}

int BuildAliasNameUn(const char16_t* host, int port, const char16_t* name, char16_t* buffer, int size) {
  if (!host || !name || !buffer || size < 2) return 0;
  const std::string h = Utf16ToAnsi(std::u16string_view(host, WideLength(host, 1023)));
  const std::string n = Utf16ToAnsi(std::u16string_view(name, WideLength(name, 1023)));
  char path[1024];
  if (!BuildAliasName(h.c_str(), port, n.c_str(), path, sizeof path)) return 0;
  const std::u16string wide = AnsiToUtf16(path);
  const size_t count = std::min(wide.size(), static_cast<size_t>(size / 2 - 1));
  std::memcpy(buffer, wide.data(), count * 2);
  buffer[count] = 0;
  return static_cast<int>(count);
}

int OpenConnectUn(const WCHAR* host, int port, int keepDown) {
  if (!host) return 0;
  const std::string narrow = Utf16ToAnsi(std::u16string_view(U(host), WideLength(U(host), 1023)));
  return OpenConnect(narrow.c_str(), port, keepDown);
}

// A UTF-16 argument in the ANSI code page, at most 1023 bytes.
std::string NarrowArgument(const WCHAR* text) {
  std::string narrow = Utf16ToAnsi(std::u16string_view(U(text), WideLength(U(text), 1023)));
  if (narrow.size() > 1023) narrow.resize(1023);
  return narrow;
}

void RememberLastHost(const char* host, int port) {
  std::snprintf(Last().host, sizeof Last().host, "%s", host);
  Last().port = port;
}

// Reopens a connection at another host and port. A connection that an open
// server map or raster still uses is not reopened (0): its data handles
// would no longer name anything on the new server.
int SetConnectParametersEx(int number, const char* host, int port) {
  TMapLink* link = ByNumber(number);
  if (!link || MapLinkList().CanClose(number) == -1) return 0;
  const int result = link->Open(host, port, 0);
  if (result && host) RememberLastHost(host, port);
  return result;
}

int ConnectHostUn(int number, WCHAR* buffer, int size) {
  TMapLink* link = ByNumber(number);
  if (!link || !buffer || size < 2) return 0;
  const char* host = link->HostName();
  const std::string text = host && host[0] ? std::string(host, strnlen(host, 1025)) : std::string("localhost");
  if (text.size() > 1024) return 0;
  const std::u16string wide = AnsiToUtf16(text);
  const size_t count = std::min(wide.size(), static_cast<size_t>(size / 2 - 1));
  std::memcpy(buffer, wide.data(), count * 2);
  U(buffer)[count] = 0;
  return static_cast<int>(count);
}

// The user name texts handed out stay valid until the thread's next call.
const char* CurrentUserName(int number) {
  thread_local char text[64];
  TMapLink* link = ByNumber(number);
  if (link) link->LoginUserName(text);
  else RememberedUserName(text);
  return text;
}

int RegisterSystemUserEx(int number) {
  TMapLink* link = ByNumber(number);
  if (!link) return 0;
  const int result = link->RegisterSystemUser(1, 0);
  if (result) SetRememberedLoginMode(2);
  return result;
}

}  // namespace
}  // namespace kst

using namespace kst;

extern "C" {

KST_API int mapActiveServerCount(void) { return KST_TRY(0, true, MapLinkList().Count()); }
KST_API int mapOpenConnect(const char* host, int port) { return KST_TRY(0, host, OpenConnect(host, port, 0)); }
KST_API int mapOpenConnectEx(const char* host, int port, int keepDown) {
  return KST_TRY(0, host, OpenConnect(host, port, keepDown));
}
KST_API int mapOpenConnectUn(const WCHAR* host, int port) { return KST_TRY(0, host, OpenConnectUn(host, port, 0)); }
KST_API int mapCloseConnect(int number) { return KST_TRY(0, number > 0, MapLinkList().Close(number)); }
KST_API int mapCanCloseConnect(int number) { return KST_TRY(0, number > 0, MapLinkList().CanClose(number)); }
KST_API int mapIsServerActiveEx(int number) {
  return KST_TRY(0, true, OnLink(number, 0, [](TMapLink& l) { return l.IsActive(); }));
}
KST_API int mapIsServerActive(void) { return mapIsServerActiveEx(1); }
KST_API int mapGetServerVersion(int number) {
  return KST_TRY(0, true, OnLink(number, 0, [](TMapLink& l) { return static_cast<int>(l.ServerVersion()); }));
}
KST_API int mapGetConnectPortEx(int number) {
  return KST_TRY(0, true, OnLink(number, 0, [](TMapLink& l) { return l.Port(); }));
}
KST_API int mapGetConnectPort(void) { return mapGetConnectPortEx(1); }
KST_API int mapGetConnectHostEx(int number, char* buffer, int size) {
  return KST_TRY(0, buffer, ConnectHost(number, buffer, size));
}
KST_API int mapGetConnectHost(char* buffer, int size) {
  return KST_TRY(0, buffer, ByNumber(1) ? ConnectHost(1, buffer, size) : [&] {
    if (!Last().host[0] || size <= 0) return 0;
    std::snprintf(buffer, static_cast<size_t>(size), "%s", Last().host);
    return 1;
  }());
}
KST_API int mapCheckConnectForAlias(const char* path) { return KST_TRY(0, path, CheckConnectForAlias(path)); }
KST_API int mapCheckConnectForAliasUn(const WCHAR* path) {
  return KST_TRY(0, path, CheckConnectForAlias(NarrowArgument(path).c_str()));
}
KST_API int mapOpenConnectExUn(const WCHAR* host, int port, int keepDown) {
  return KST_TRY(0, host, OpenConnectUn(host, port, keepDown));
}
KST_API int mapGetConnectHostExUn(int number, WCHAR* buffer, int size) {
  return KST_TRY(0, buffer, ConnectHostUn(number, buffer, size));
}
KST_API int mapSetConnectParametersEx(int number, const char* host, int port) {
  return KST_TRY(0, true, SetConnectParametersEx(number, host, port));
}
KST_API int mapSetConnectParametersExUn(int number, const WCHAR* host, int port) {
  return KST_TRY(0, host, SetConnectParametersEx(number, NarrowArgument(host).c_str(), port));
}
KST_API int mapSetConnectParameters(const char* host, int port, int quiet) {
  return KST_TRY(0, true, ByNumber(1) ? ByNumber(1)->Open(host, port, quiet) : [&] {
    if (host) RememberLastHost(host, port);
    return 0;
  }());
}
KST_API int mapSetActiveDataType(int number, int kind) {
  return KST_TRY(0, true, OnLink(number, 0, [&](TMapLink& l) {
    l.SetActiveDataType(kind);
    return l.ActiveDataType();
  }));
}
KST_API int mapGetActiveDataType(int number) {
  return KST_TRY(0, true, OnLink(number, 0, [](TMapLink& l) { return l.ActiveDataType(); }));
}
KST_API int mapIsServerMonitoringEnable(int number) {
  return KST_TRY(0, true, OnLink(number, 0, [](TMapLink& l) { return static_cast<int>(l.ServerFlags() & 0x800); }));
}
KST_API int mapSendMapsEx(void) { return 0; }

KST_API int mapRegisterUserEx(int number, TMCUSERPARM* data) { return KST_TRY(0, true, RegisterUser(number, data)); }
KST_API int mapRegisterUser(TMCUSERPARM* data) {
  return KST_TRY(0, true, ByNumber(1) ? RegisterUser(1, data) : [&] {
    if (data) SetRememberedLogin(1, data->UserName, data->Password);
    else SetRememberedLogin(1, nullptr, nullptr);
    return 1;
  }());
}
KST_API int mapUnRegisterUserEx(int number) {
  return KST_TRY(0, true, OnLink(number, 0, [](TMapLink& l) {
    const int result = l.UnRegisterUser();
    SetRememberedLogin(0, nullptr, nullptr);
    return result;
  }));
}
KST_API int mapUnRegisterUser(void) {
  return KST_TRY(0, true, OnLink(1, 0, [](TMapLink& l) { return l.UnRegisterUser(); }));
}
KST_API int mapRegisterSystemUserEx(int number) { return KST_TRY(0, true, RegisterSystemUserEx(number)); }
KST_API int mapRegisterSystemUser(void) {
  return KST_TRY(0, true, OnLink(1, 0, [](TMapLink& l) { return l.RegisterSystemUser(1, 0); }));
}
KST_API int mapGetRegisterUserType(int number) {
  return KST_TRY(0, true, OnLink(number, 0, [](TMapLink& l) { return l.LoginKind() == 1 ? 1 : 0; }));
}
KST_API const char* mapGetCurrentUserNameEx(int number) {
  return KST_TRY(static_cast<const char*>(nullptr), true, CurrentUserName(number));
}
KST_API const char* mapGetCurrentUserName(void) { return mapGetCurrentUserNameEx(1); }
KST_API const WCHAR* mapGetCurrentUserNameUn(int number) {
  static const char16_t kEmpty[1] = {0};
  return KST_TRY(static_cast<const WCHAR*>(nullptr), true,
                 reinterpret_cast<const WCHAR*>(
                     OnLink(number, static_cast<const char16_t*>(kEmpty), [](TMapLink& l) { return l.DisplayUserName(); })));
}
KST_API char* mapGetServerState(int number, WCHAR* name, int size, int value) {
  return KST_TRY(static_cast<char*>(nullptr), true,
                 OnLink(number, static_cast<char*>(nullptr),
                        [&](TMapLink& l) { return l.GetServerState(U(name), size, value); }));
}
KST_API void mapFreeServerState(char* state) { KST_TRY_VOID(state, delete[] state); }

KST_API int mapGetMapListforUserEx(int number, TMCMAPLIST* list, int size) {
  return KST_TRY(0, true, OnLink(number, 0, [&](TMapLink& l) { return l.GetMapList(list, size); }));
}
KST_API int mapGetAlsListforUserEx(int number, TMCMAPLIST* list, int size) {
  return KST_TRY(0, true, OnLink(number, 0, [&](TMapLink& l) { return l.GetAlsList(list, size); }));
}
KST_API int mapGetMtwListforUserEx(int number, TMCMAPLIST* list, int size) {
  return KST_TRY(0, true, OnLink(number, 0, [&](TMapLink& l) { return l.GetMtwList(list, size); }));
}
KST_API int mapGetRswListforUserEx(int number, TMCMAPLIST* list, int size) {
  return KST_TRY(0, true, OnLink(number, 0, [&](TMapLink& l) { return l.GetRswList(list, size); }));
}
KST_API int mapGetMapListforUser(TMCMAPLIST* list, int size) { return mapGetMapListforUserEx(1, list, size); }
KST_API int mapGetAlsListforUser(TMCMAPLIST* list, int size) { return mapGetAlsListforUserEx(1, list, size); }
KST_API int mapGetMtwListforUser(TMCMAPLIST* list, int size) { return mapGetMtwListforUserEx(1, list, size); }
KST_API int mapGetRswListforUser(TMCMAPLIST* list, int size) { return mapGetRswListforUserEx(1, list, size); }
KST_API int mapGetFolderList(int number, const WCHAR* folder, int flag, TMCDATALIST* list, int size) {
  return KST_TRY(0, true, OnLink(number, 0, [&](TMapLink& l) { return l.GetFolderList(U(folder), flag, list, size); }));
}
KST_API int mapCreateFolderOnServer(int number, const WCHAR* folder) {
  return KST_TRY(0, folder, OnLink(number, 0, [&](TMapLink& l) { return l.CreateFolder(U(folder)); }));
}
KST_API int mapDeleteFolderOnServer(int number, const WCHAR* folder, int word1, int word2) {
  return KST_TRY(0, folder, OnLink(number, 0, [&](TMapLink& l) { return l.DeleteFolder(U(folder), word1, word2); }));
}
KST_API int mapDeleteFileOnServer(int number, const WCHAR* file) {
  return KST_TRY(0, file, OnLink(number, 0, [&](TMapLink& l) { return l.DeleteFileW(U(file)); }));
}
KST_API int mapRenameFileOnServer(int number, const WCHAR* oldName, const WCHAR* newName) {
  return KST_TRY(0, oldName && newName,
                 OnLink(number, 0, [&](TMapLink& l) { return l.RenameFile(U(oldName), U(newName)); }));
}
KST_API int mapSaveFileOnServer(int number, const WCHAR* folder, const WCHAR* localFile) {
  return KST_TRY(0, folder && localFile,
                 OnLink(number, 0, [&](TMapLink& l) { return l.SaveFile(U(folder), U(localFile)); }));
}
KST_API int mapReadFileOnServer(int number, const WCHAR* serverFile, WCHAR* local, int size, int* error) {
  return KST_TRY(0, true,
                 OnLink(number, 0, [&](TMapLink& l) { return l.ReadFile(U(serverFile), U(local), size, error); }));
}

KST_API int mapGetServerUsersListInXml(int number, const WCHAR* name, int* error) {
  return KST_TRY(0, true, OnLink(number, 0, [&](TMapLink& l) { return l.GetServerUsersListInXml(U(name), error); }));
}
KST_API int mapIsCopyDataEnabled(int number, const WCHAR* name, int word, int* error) {
  return KST_TRY(0, true, OnLink(number, 0, [&](TMapLink& l) { return l.IsCopyDataEnabled(U(name), word, error); }));
}
KST_API int mapIsGeoDBEnable(int number) {
  return KST_TRY(0, true, OnLink(number, 0, [](TMapLink& l) { return l.IsGeoDBEnable(); }));
}
KST_API int mapGetGeoDBFormats(int number, char* buffer, int size) {
  return KST_TRY(0, buffer, OnLink(number, 0, [&](TMapLink& l) { return l.GetGeoDBFormats(buffer, size); }));
}
KST_API int mapGetGeoDBGroups(int number, char* buffer, int size) {
  return KST_TRY(0, buffer, OnLink(number, 0, [&](TMapLink& l) { return l.GetGeoDBGroups(buffer, size); }));
}

KST_API int mapSaveToGeoDB(int number, HWND window, const WCHAR* name, WCHAR* result, int size) {
  return KST_TRY(0, name, OnLink(number, 0, [&](TMapLink& l) { return l.SaveToGeoDB(window, U(name), U(result), size); }));
}
KST_API int mapCallGeoDBLoader(int number, HWND window, const WCHAR* name, WCHAR* result, int size) {
  return KST_TRY(0, true, OnLink(number, 0, [&](TMapLink& l) {
    return l.CallGeoDBLoader(window, U(name), U(result), size, nullptr, nullptr);
  }));
}
KST_API int mapCallGeoDBLoaderEx(int number, MAPLOADERCALL call, void* parameter, const WCHAR* name, WCHAR* result,
                                 int size) {
  return KST_TRY(0, true, OnLink(number, 0, [&](TMapLink& l) {
    return l.CallGeoDBLoader(0, U(name), U(result), size, call, parameter);
  }));
}
KST_API int mapCallGeoLevel(int number, MAPLOADERCALL call, void* parameter, const WCHAR* name, WCHAR* result,
                            int size) {
  return KST_TRY(0, true, OnLink(number, 0, [&](TMapLink& l) {
    return l.CallGeoLevel(0, U(name), U(result), size, call, parameter, nullptr);
  }));
}
KST_API int mapCallGeoLevelEx(int number, MAPLOADERCALL call, void* parameter, const WCHAR* name, WCHAR* result,
                              int size, int* error) {
  return KST_TRY(0, true, OnLink(number, 0, [&](TMapLink& l) {
    return l.CallGeoLevel(0, U(name), U(result), size, call, parameter, error);
  }));
}
KST_API int mapCallUpScheme(int number, MAPLOADERCALL call, void* parameter, const WCHAR* name, WCHAR* result,
                            int size, int* error) {
  return KST_TRY(0, true, ByNumber(number) ? ByNumber(number)->CallUpScheme(0, U(name), U(result), size, call,
                                                                             parameter, error)
                                           : [&] {
                                               if (error) *error = 60040;
                                               return 0;
                                             }());
}

KST_API int mapIsAliasName(const char* name) {
  return KST_TRY(0, name, StartsNoCase(name, "HOST#") ? 2 : StartsNoCase(name, "ALIAS#") ? 1 : 0);
}
KST_API int mapIsAliasNameUn(const WCHAR* name) {
  return KST_TRY(0, name, [&] {
    const std::u16string_view text(U(name), WideLength(U(name), 8));
    if (text.substr(0, 5) == u"HOST#") return 2;
    return text.substr(0, 6) == u"ALIAS#" ? 1 : 0;
  }());
}
KST_API const char* mapGetDataNameFromAlias(const char* name) {
  return KST_TRY(static_cast<const char*>(nullptr), name, DataNameFromAlias(name));
}
KST_API const WCHAR* mapGetDataNameFromAliasUn(const WCHAR* name) {
  return KST_TRY(static_cast<const WCHAR*>(nullptr), name,
                 reinterpret_cast<const WCHAR*>(DataNameFromAliasUn(U(name))));
}
KST_API int mapBuildAliasName(const char* host, int port, const char* name, char* buffer, int size) {
  return KST_TRY(0, host && name && buffer, BuildAliasName(host, port, name, buffer, size));
}
KST_API int mapBuildAliasNameUn(const WCHAR* host, int port, const WCHAR* name, WCHAR* buffer, int size) {
  return KST_TRY(0, host && name && buffer, BuildAliasNameUn(U(host), port, U(name), U(buffer), size));
}

}  // extern "C"
