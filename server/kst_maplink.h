// Server connections: one TMapLink per server host with a pool of up to
// 16 sockets, so that several threads run requests on one server at once;
// the process-wide list of links (TMapLinkList); and the functions that
// resolve server paths, handles and numbers.
//
// Callers hold a connection handle (the link's address plus 0x01020304) or
// a connection number (its 1-based place in the list), never a pointer;
// a handle is valid while its link stands in the list. 0 and 0xFFFFFFFF
// are never valid.
#ifndef KST_SERVER_MAPLINK_H
#define KST_SERVER_MAPLINK_H

#include <atomic>
#include <cstdint>
#include <mutex>

#include "foundation/kst_lists.h"
#include "platform/kst_sync.h"
#include "server/kst_mapsocket.h"

inline constexpr intptr_t kMapLinkHandleOffset = 0x01020304;
inline constexpr int kMapLinkSockets = 16;
// A down link may be reopened by a path once it has been down this long.
inline constexpr uint32_t kMapLinkRetryMs = 15000;
// The longest wait for a free socket.
inline constexpr uint32_t kMapLinkSocketWaitMs = 20000;

class TMapLink {
 public:
  TMapLink();
  ~TMapLink();
  TMapLink(const TMapLink&) = delete;
  TMapLink& operator=(const TMapLink&) = delete;

  // Closes every socket, then creates and connects the first one (no
  // login): 1 or 0. A failure marks the link down.
  int Open(const char* host, int port, int quiet);
  // Waits for lent-out sockets (waits of up to 10 s, stopping at the first
  // that times out), then closes and frees every socket.
  void Close();
  // A new socket; after the first it connects and logs in under the
  // session ident. Null when 16 exist, when the link never tried to log in,
  // or when connecting or logging in fails.
  TMapSocket* AppendMapSocket();
  // Lends a socket (waiting up to 20 s for a free one): the socket and its
  // 1-based index, or null. Every socket lent is given back with
  // FreeMapSocket.
  TMapSocket* GetMapSocket(int& index);
  void FreeMapSocket(TMapSocket* socket, int index);
  // Brings a link back: a link not marked down whose first socket proves
  // alive gives 1; otherwise the link is reopened at its host and port and,
  // when it holds a login, logs in again with it. 1 when both succeed.
  int MakeUp();
  // 1 when the first socket is open and its probe finds no connection error.
  int IsActive();
  // Probes the first socket; a missing or broken one marks the link down.
  void Probe();
  // 1 when the path names this link's host (letter case ignored).
  int CheckHostName(const char* path) const;
  int CheckHostName(const char16_t* path) const;

  // ---- Login and identity ----
  int RegisterUser(const TMCUSERPARM* data, int quiet);
  int RegisterSystemUser(int mode, int quiet);
  // Logs in again with the stored kind and data.
  int RegisterUser();
  // Forgets the login and reopens the connection without one.
  int UnRegisterUser();
  // The 32-byte access value of the password key; size must be 32: 1 or 0.
  int GetUserIdent(void* buffer, int size) const;
  // The process user's identifier, enciphered: the bytes enciphered, 0 for
  // a null buffer or a size below 16.
  int GetUserSIDhex(void* buffer, int size) const;

  // ---- Data requests ----
  // Each runs the socket request of the same name on a lent socket (see
  // TMapSocket); without a socket the request's failure value.
  int32_t GetDataType(const char16_t* name);
  int32_t OpenData(const char16_t* name, kst::PASSPORTHEAD* head, int* mode, int* stateFlag);
  void CloseData(int32_t handle);
  int Read(int32_t handle, int sheet, int code, uint32_t offset, void* buffer, int length);
  int Write(int32_t handle, int sheet, int code, int64_t* offset, const void* data, int length, int encipher);
  char* ReadRscAddFile(int32_t handle, const char16_t* name, int* size);
  // Brings the link back first; skips the poll (0) while the first socket
  // is inside an exchange.
  int CheckMode(int32_t* handle, int counter, const char16_t* name, int* mode, int* stateFlag);
  int CheckRscMode(int32_t handle, int counter, uint32_t second);
  int ClearCache(int32_t handle);
  char* GetServerState(char16_t* text, int size, int value);
  int OpenProject(const char16_t* name, char16_t* path, int pathSize, char16_t* serverPath, int serverSize);
  int GetSheetFilesLength(int32_t handle, int sheet, int32_t lengths[4]);
  int OpenList(int32_t handle, int sheet, void* zero, int* mode, int32_t lengths[4]);
  int ClearList(int32_t handle, int sheet, void* desc, void* zero);
  int CreateList(int32_t handle, void* desc, void* zero);
  int GetListMode(int32_t handle, int32_t* words, int room, int sheet);
  int GetUpdatedObjectsList(int32_t handle, int sheet, int32_t limits[4], char** block, int last, int word,
                            int extra);
  int MapSorting(HWND window, int mode, TMapSocket::SortProgress callback, intptr_t user, int32_t handle);
  // The journal; CreateAction raises the link's count of open
  // transactions, CommitAction lowers it.
  int CreateAction(int32_t handle, int type);
  int PutActionRecord(int32_t handle, const void* record);
  int CommitAction(int32_t handle);
  int GetActionInfo(int32_t handle, int* date, int* time, int* task, int* users);
  int GetActionNumberByTime(int32_t handle, int date, int time);
  int ReadAction(int32_t handle, int number, void* head);
  int ReadLastAction(int32_t handle, int selector);
  int ReadLastUndoAction(int32_t handle, int* second, int selector);
  int MarkAction(int32_t handle, int number);
  int GetActionRecord(int32_t handle, int number, int index, void* record);
  int GetActionRecords(int32_t handle, int number, int room, void* buffer);
  int GetActionRecordCount(int32_t handle, int number);
  int AppendObject(int32_t handle, int sheet, void* head, const void* metric, int mode, void* previous, void* next,
                   void* zero, int encipher);
  int ObjectRequest(int32_t command, int32_t handle, int sheet, int number);
  int UpdateObject(int32_t handle, int sheet, int number, const void* head, int word1, int word2);
  void DeleteBackFiles(int32_t handle, int sheet);
  void* ReadBackObject(int32_t handle, int sheet, int number, void* head);
  int ReadBackObjectHeadByNumber(int32_t handle, int sheet, int number, void* head, int copy);
  int GetBackObjectCount(int32_t handle, int sheet);
  int SaveBackObject(int32_t handle, int sheet, const void* head, const void* metric, const void* semantics,
                     const void* graphics);
  int MarkBackObject(int32_t handle, int sheet, int number);
  int DeleteObjectCopyToNumber(int32_t handle, int sheet, int number, int copy);
  int DeleteObjectCopy(int32_t handle, int sheet, int number, int copy);
  // Rasters and matrices on the server, documents and plain files (see
  // TMapSocket; the link passes document mode 0, no window, no error out).
  int32_t OpenRmf(const char16_t* name, int32_t* flags, void* header, SYSTEMTIME* time);
  void CloseRmf(int32_t handle);
  int ReadRmf(int32_t handle, uint32_t offset, void* buffer, int length, int32_t word1, int32_t word2);
  int ReadRmfEx(int32_t handle, int64_t offset, void* buffer, int length, int32_t word1, int32_t word2);
  int GetRmfUpdateTime(int32_t* handle, SYSTEMTIME* time, const char16_t* name);
  int GetRmfTifInfo(int32_t* handle, kst::RMFTIFFINFO* info, int32_t* error, const char16_t* name);
  int ReadDocument(int32_t handle, const char16_t* name, const char16_t* folder, char16_t* path, int size);
  int64_t ReadDocumentInfo(int32_t handle, const char16_t* name, SYSTEMTIME* time);
  int SaveDocument(int32_t handle, const char16_t* localFile, char16_t* serverName, int size, int encipher);
  int DeleteDocument(int32_t handle, const char16_t* name);
  // Folders, files and lists on the server (see TMapSocket).
  int GetFolderList(const char16_t* folder, int word, void* list, int size);
  int CreateFolder(const char16_t* path);
  int DeleteFolder(const char16_t* path, int word1, int word2);
  int DeleteFileW(const char16_t* path);
  int RenameFile(const char16_t* from, const char16_t* to);
  int SaveFile(const char16_t* folder, const char16_t* localFile, int start = 0, int range = 100);
  int ReadFile(const char16_t* serverFile, char16_t* folder, int size, int* error);
  int GetMapList(void* list, int size);
  int GetMtwList(void* list, int size);
  int GetRswList(void* list, int size);
  int GetAlsList(void* list, int size);
  int GetServerUsersListInXml(const char16_t* localFile, int* error);
  int IsCopyDataEnabled(const char16_t* name, int word, int* error);
  int IsGeoDBEnable();
  int GetGeoDBFormats(char* buffer, int size);
  int GetGeoDBGroups(char* buffer, int size);
  // The server's use count of a data handle (requests 501 and 502).
  int AddRef(int32_t handle);
  int Release(int32_t handle);
  int CallGeoDBLoader(HWND window, const char16_t* name, char16_t* result, int size,
                      TMapSocket::LoaderProgress callback, void* parameter);
  int CallUpScheme(HWND window, const char16_t* name, char16_t* result, int size,
                   TMapSocket::LoaderProgress callback, void* parameter, int* error);
  int CallGeoLevel(HWND window, const char16_t* localFile, char16_t* result, int size,
                   TMapSocket::LoaderProgress callback, void* parameter, int* error);
  int SaveToGeoDB(HWND window, const char16_t* description, char16_t* result, int size);
  // The host name into text: 2 for a name ("localhost" when none is
  // stored), 1 for an address, 0 without text or when it does not fit.
  int GetConnectHost(char* text, int room) const;
  // Takes a socket and gives it back; sends nothing.
  void ActionFlush(int32_t handle);
  int OpenTransactions() const { return transactions_; }

  // ---- State ----
  intptr_t Handle() const { return reinterpret_cast<intptr_t>(this) + kMapLinkHandleOffset; }
  const char* HostName() const { return host_; }
  int Port() const { return port_; }
  int IsDown() const { return down_.load(); }
  uint32_t DownTime() const { return downTime_.load(); }
  void MarkDown();
  int LoginState() const { return loginState_.load(); }
  int LoginKind() const { return loginKind_; }
  int32_t SessionIdent() const { return session_; }
  int32_t ServerVersion() const { return version_; }
  int32_t ServerFlags() const { return flags_; }
  int IsLocal() const { return local_; }
  // Whether the link keeps local caches of its maps' sheets: by default
  // only for a server on another host (a link to this machine reads the
  // server's files as fast as a cache); 1 or 0 tells it to or not to,
  // -1 goes back to the default.
  int UsesCache() const {
    const int use = cacheUse_.load();
    return use < 0 ? (local_ ? 0 : 1) : (use ? 1 : 0);
  }
  void SetCacheUse(int use) { cacheUse_ = use < 0 ? -1 : (use ? 1 : 0); }
  const char16_t* DisplayUserName() const { return displayName_; }
  // The login's user name (at most 32 characters) into text of 33 bytes.
  void LoginUserName(char text[33]) const;
  // The kind of data the host works with on this connection (0 or more).
  int ActiveDataType() const { return activeKind_; }
  void SetActiveDataType(int kind) { activeKind_ = kind < 0 ? 0 : kind; }
  int SocketCount();
  int BusyCount();
  int AddRef() { return ++refs_; }
  int Release() { return --refs_; }
  int RefCount() const { return refs_.load(); }
  // The first socket (for probes and tests), null when none.
  TMapSocket* FirstSocket();

 private:
  void RestoreGivenUp();
  // Logs in with the stored kind and data, quiet; 1 when there is none to
  // use (a link that never logged in).
  int LogInAgain();
  // Lends the first free socket; the caller holds the lock and a unit of
  // the semaphore. Null when none is free.
  TMapSocket* TakeFreeSocket(int& index);
  void TakeLogin(TMapSocket* socket);

  TMapSocket* sockets_[kMapLinkSockets] = {};
  uint32_t busy_[kMapLinkSockets] = {};
  mutable kst::CriticalSection lock_;
  std::mutex reopen_;  // serialises MakeUp's reopen
  kst::Semaphore semaphore_{0, kMapLinkSockets};
  int count_ = 0;
  int busyCount_ = 0;
  TMCUSERPARM login_{};
  int loginKind_ = 0;
  std::atomic<int> loginState_{0};
  char16_t displayName_[128] = {};
  char host_[256] = "localhost";
  int port_ = 2047;
  int isName_ = 1;
  std::atomic<int> closing_{0};
  int activeKind_ = 0;
  int transactions_ = 0;
  int32_t session_ = 0;
  int32_t version_ = 0;
  int32_t flags_ = 0;
  std::atomic<int> down_{0};
  std::atomic<uint32_t> downTime_{0};
  int local_ = 1;
  std::atomic<int> cacheUse_{-1};
  std::atomic<int> refs_{0};
};

class TMapLinkList {
 public:
  TMapLinkList();
  ~TMapLinkList();
  // Opens (or shares) the link of a server path: its number, or 0.
  int Open(const char* path, int quiet, int keepDown);
  int Open(const char* host, int port, int quiet, int keepDown);
  // The link of a host: its number when not down; when down, minus its
  // number once it has been down longer than 15 s, else its number. 0 none.
  int GetConnectByName(const char* host);
  // Lowers the reference count; the last one removes and frees the link:
  // 1, -1 while a server map uses it, 0 for an unknown number.
  int Close(int number);
  int CanClose(int number);
  // Closes and frees every link.
  void Close();
  int Append();
  TMapLink* Item(int number);
  TMapLink* ItemByHandle(intptr_t handle);
  int NumberOf(TMapLink* link);
  int Count();
  void Lock() { list_.Lock(); }
  void UnLock() { list_.UnLock(); }

 private:
  THandleListKst list_{256};
};

// The process list.
TMapLinkList& MapLinkList();

// Splits a server path into host ("HOST#" prefix kept, at most 255
// characters) and port (0 when the path has none).
void SplitServerPath(const char* path, char* host, int* port);

// The handle of a server path's connection, logging in with the
// remembered login (or the login dialog); 0 for a path that does not
// begin with "HOST#".
intptr_t GetMapLinkHandleByAlias(const char* path, int quiet);
intptr_t GetMapLinkHandleByAlias(const char16_t* path, int quiet);
intptr_t GetMapLinkHandleForUser(const char* path, const TMCUSERPARM* data, int windowsLogin, int quiet);
// The link of a handle when it is listed and not down.
TMapLink* GetMapLinkByHandle(intptr_t handle);
// The same after probing the link: mode 0 refuses a down link, -1 returns
// it anyway, other values bring it back first (MakeUp).
TMapLink* GetMapLinkByHandleEx(intptr_t handle, int mode);
TMapLink* GetMapLinkByNumber(int number);
// Closes every link of the process.
void CloseMapLink();

// The remembered login of the process: mode 0 none, 1 password (user name
// and password key), 2 system login. The key is kept only here.
void SetRememberedLogin(int mode, const char* user, const char* passwordKey);
int RememberedLoginMode();
// Changes only the remembered mode, keeping the user name and key.
void SetRememberedLoginMode(int mode);
// The remembered user name into text of 64 bytes (empty when none).
void RememberedUserName(char text[64]);

// The access value of any text of at least 32 characters; 0 for null
// arguments or a size other than 32.
int mlnGetUserIdent(const char* text, void* buffer, int size);

#endif
