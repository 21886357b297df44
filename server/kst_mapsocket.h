// One TCP connection to the map server (TMapSocket): connecting, framed
// records and raw runs, the receive checks, draining stale input,
// reconnecting and logging in again, and the session key with the data
// coder that enciphers bulk data. The exchange (Exchange) is the
// request/reply cycle every server request follows.
//
// A socket serves one exchange at a time: its lock is held from the send of
// a request to the last byte of its reply. Results: 0 (or null) for
// failure unless a member says otherwise. Reports go through the error
// catalogue (shown only while messages are enabled); LastError keeps the
// last code reported, 0 when none.
#ifndef KST_SERVER_MAPSOCKET_H
#define KST_SERVER_MAPSOCKET_H

#include <cstdint>
#include <string>
#include <thread>

#include "foundation/kst_datacoder.h"
#include "kstdefs.h"
#include "platform/kst_sync.h"
#include "server/kst_mcrecord.h"

class TMessageProcess;

namespace kst {
struct PASSPORTHEAD;
struct RMFTIFFINFO;
// The part of a server document name sent to the server (from the first
// "ALIAS#" or "DOC#" after a '#' following "HOST#"), empty when none.
std::u16string ServerDocumentPart(const char16_t* name);
// UTC calendar time and nanoseconds since 1970 (milliseconds kept).
int64_t NsOfSystemTime(const SYSTEMTIME& time);
SYSTEMTIME SystemTimeOfNs(int64_t ns);
// The pauses of the server link while the server is busy with a data set:
// Sleep unless a test puts its own clock in (null restores Sleep). Returns
// the previous clock.
using LinkPause = void (*)(uint32_t ms);
LinkPause SetLinkPause(LinkPause pause);
void LinkSleep(uint32_t ms);
// The alias part of a server path (from "ALIAS#" on), empty when the name
// has none.
std::u16string ServerAliasPart(const char16_t* name);
}

// A connection handle the caller keeps, given to a socket's sends and
// receives in place of its own connection (-1: none, the own one).
struct AltSocket {
  int fd = -1;
};

// What an exchange sends and what it takes back.
struct TMapExchange {
  int replySize = kst::kRecordHead;  // bytes of the reply, received in full
  bool checkCommand = true;          // the reply must repeat the command
  bool checkSize = true;             // its length word must be replySize
  const char* name = nullptr;        // the operation or data set reported
  // Bulk data that follows the request (writes): enciphered under the
  // session key as the request's coding mark (argument 4) says.
  const void* sendData = nullptr;
  int sendLength = 0;
  // Bulk data announced by the reply: the reply word at this offset gives
  // its bytes (0: none), the word at codingOffset its coding mark. More
  // than capacity is a malformed reply.
  int bulkCountOffset = 0;
  int codingOffset = 28;
  void* bulk = nullptr;
  int bulkCapacity = 0;
  int bulkReceived = 0;  // out
  // Status 60050: with a handle and a data-set name the data set is opened
  // again (Reopen), argument 1 takes the new handle and the request is
  // repeated once; without them the exchange gives -1.
  int32_t* handle = nullptr;
  const char* reopenName = nullptr;
};

class TMapSocket {
 public:
  TMapSocket();
  ~TMapSocket();
  TMapSocket(const TMapSocket&) = delete;
  TMapSocket& operator=(const TMapSocket&) = delete;

  // ---- Connection ----
  // Takes the first run of non-blank characters of host (at most 255; a
  // null host keeps the stored one), a non-zero port, then OpenSocket.
  int Open(const char* host, int port, int isName, int quiet);
  // Resolves and connects (IPv4): 1 or 0.
  int OpenSocket(int quiet);
  // Sends the close record first when asked; the login version word
  // becomes 0 and the session key is cleared.
  void Close(int sendClose);
  // After a reply of a fixed size with nothing behind it that broke the
  // rules: the connection is given up only when the reply came short of
  // size bytes or its own length word names more, so that the rest of it
  // could not be told from the next reply. A whole record leaves the
  // stream in step.
  void CloseIfOutOfStep(const void* reply, int received, int size);
  // 1 while the socket is open and its probe finds no connection error.
  int IsActive();
  // Makes sure the socket is open and logged in: 1 was open, -1
  // reconnected and logged in again (server handles of this socket are
  // void), 0 failed (*error -2 login failed, -3 connection failed).
  int IsOpen(int* error);
  // IsOpen; after a reconnection closes the old handle (102) and opens the
  // data set again by name, storing the new handle: -1; 1 was open; 0.
  int Reopen(int32_t* handle, const char* name, int* error);
  // The same with the wide name, opened with 104 (101 on old servers).
  int Reopen(int32_t* handle, const char16_t* name, int* error);
  // Host into buffer: 2 for a name, 1 for an address ("localhost" and 2
  // when empty); 0 when it does not fit or the buffer is under 10 bytes.
  int GetConnectHost(char* buffer, int size) const;

  // Closes a connection the caller keeps (the close record first, over
  // that connection, when asked); the caller's handle becomes -1.
  void CloseSocket(int& socket, int sendClose);
  // Releases the worker thread when one is kept (waiting for it to end);
  // nothing in the library starts one.
  void CloseThread();

  // ---- Records and raw runs ----
  // The forms with an AltSocket run on that connection instead of the
  // socket's own (a connection of its own type, so that a count is never
  // taken for one); only errors of the own connection close it.
  // The record's length (low 15 bits) in one send: that length, or 0.
  int Send(const TMCRECORD* record) { return Send(record, AltSocket{}); }
  int Send(const TMCRECORD* record, AltSocket alternate);
  int Send(const void* bytes, int count) { return Send(bytes, count, AltSocket{}); }
  int Send(const void* bytes, int count, AltSocket alternate);
  // One receive: the bytes (at least 1) or 0. A time-out asks the user to
  // wait again (message 199) unless quiet or messages are off.
  int Recv(void* buffer, int size, int quiet) { return Recv(buffer, size, AltSocket{}, quiet); }
  int Recv(void* buffer, int size, AltSocket alternate, int quiet);
  // Receives until size bytes came or a receive gave 0: the bytes.
  int RecvSize(void* buffer, int size, int quiet) { return RecvSize(buffer, size, AltSocket{}, quiet); }
  int RecvSize(void* buffer, int size, AltSocket alternate, int quiet);
  // The library's work folder for server files (the application data
  // folder's "Velmoran/", created), kept once made; null when it cannot be
  // made.
  static const char16_t* GetWorkPath();
  // Drops count bytes (in portions of 262144 read 1024 at a time; a failed
  // receive abandons its portion).
  void RecvClear(int64_t count);
  // Drops up to count bytes 1024 at a time, stopping at a failed receive.
  void RecvClearShort(uint32_t count);
  // Drains waiting input (at most 10 rounds) under the lock.
  void Reset();

  // ---- The exchange ----
  // Sends the request and takes the reply (request and reply may be the
  // same record when replySize is at most 292; a larger reply goes to
  // reply, which must hold replySize bytes): 1 success, -1 status 60050
  // left to the caller, 0 failure (reported through the catalogue with the
  // shape's name).
  int Exchange(TMCRECORD* request, void* reply, TMapExchange& shape);
  // After a reply with status 60013: 1 repeat now, -1 repeat after the
  // automatic pause taken here, 0 stop.
  int WaitMessage(const TMCRECORD& reply, TMessageProcess& process);
  // Opens a data set by 8-bit name (servers of build 0x60000 and lower):
  // the handle, 0 on failure.
  int32_t OpenData(const char* name, kst::PASSPORTHEAD* head, int* value);

  // ---- Data requests (kst_mapdata.cpp, kst_mapsheets.cpp) ----
  // Names are server paths: "HOST#host#port#ALIAS#..." or "ALIAS#...".
  // The kind of a data set as a signature word ("MPT" a project), 0.
  int32_t GetDataType(const char16_t* name);
  // Opens a data set by its UTF-16 alias part (the 8-bit form for servers
  // of build 0x60000 and lower): the handle, 0 on failure.
  int32_t OpenData(const char16_t* name, kst::PASSPORTHEAD* head, int* mode, int* stateFlag);
  void CloseData(int32_t handle);
  // Reads a file of the data set in chunks of at most 523264 bytes: the
  // bytes read, -1 without a connection or for a handle the server no
  // longer knows, 0 on failure.
  int Read(int32_t handle, int sheet, int code, uint32_t offset, void* buffer, int length);
  // Writes at *offset (-1 appends; the server's offset comes back): the
  // server's result word, -1 as for Read, 0 on failure.
  int Write(int32_t handle, int sheet, int code, int64_t* offset, const void* data, int length, int encipher);
  // A classifier's additional file: a new[] buffer of *size bytes, or null.
  char* ReadRscAddFile(int32_t handle, const char16_t* name, int* size);
  // Polls a data set (the handle may be replaced): non-zero when it
  // changed since the counter; *mode -3 when the server did not answer.
  int CheckMode(int32_t* handle, int counter, const char16_t* name, int* mode, int* stateFlag);
  // 1 when the classifier head on the server differs from the counters.
  int CheckRscMode(int32_t handle, int counter, uint32_t second);
  int ClearCache(int32_t handle);
  // The server's state block (new[]), its version text into text (size in
  // bytes), or null.
  char* GetServerState(char16_t* text, int size, int value);
  // Fetches a project into a new file of the temporary folder: the bytes
  // fetched, 0 on failure. The local name goes to path, the server path
  // (when asked) to serverPath; sizes in bytes.
  int OpenProject(const char16_t* name, char16_t* path, int pathSize, char16_t* serverPath, int serverSize);
  // Sheets: the lengths of a sheet's head, metric, semantics and graphics
  // files (reply +28, 0); opening a sheet (reply +28, -1 reopen, 0);
  // clearing and creating (1 / the new number, 0); the sheet's mode words.
  int GetSheetFilesLength(int32_t handle, int sheet, int32_t lengths[4]);
  int OpenList(int32_t handle, int sheet, void* zero, int* mode, int32_t lengths[4]);
  int ClearList(int32_t handle, int sheet, void* desc, void* zero);
  int CreateList(int32_t handle, void* desc, void* zero);
  int GetListMode(int32_t handle, int32_t* words, int room, int sheet);
  // The objects of a sheet changed since a transaction (request 135 when
  // extra is non-zero, else 134): limits (four words) in and out, the
  // block (new[], its length + 64 bytes) through *block. The block's
  // length; -1 when the whole sheet is to be reloaded; 0. A block whose
  // entries or data area do not fit its length is refused (60302).
  int GetUpdatedObjectsList(int32_t handle, int sheet, int32_t limits[4], char** block, int last, int word,
                            int extra);
  // Has the server sort the data set on a temporary connection of its own,
  // logged in as this one, passing the server's progress to the callback
  // (user value, message, two values; an answer of -1 or of the message
  // stops) or, without one, to the window (messages 0x585 to 0x588; an
  // answer equal to the message stops at once with 0). The server's
  // negative start answer, 1 when the run ended, 0 on failure.
  using SortProgress = int (*)(intptr_t user, int message, int value1, int value2);
  int MapSorting(HWND window, int mode, SortProgress callback, intptr_t user, int32_t handle);
  // ---- The journal of a data set on the server (kst_mapjournal.cpp) ----
  // Records are 16 bytes (ACTIONRECORD), heads 16 bytes (ACTIONHEAD).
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
  // Up to room records into buffer: the bytes received. A longer answer
  // reports 60040; its surplus is taken off the connection and dropped.
  int GetActionRecords(int32_t handle, int number, int room, void* buffer);
  int GetActionRecordCount(int32_t handle, int number);
  // ---- Object edits (kst_mapedits.cpp) ----
  // Heads are 48 bytes (FVSPR), the zero record 48 bytes (FVZER), the
  // metric a LONGMETRIC record (its length at offset 4, at most 32 MB).
  // The new object's number; -1 for a handle to reopen; 0. A zero record
  // that does not begin "HDR" leaves the caller's records as they were.
  int AppendObject(int32_t handle, int sheet, void* head, const void* metric, int mode, void* previous, void* next,
                   void* zero, int encipher);
  // Delete (401), restore (404), order up (413), down (414), normal (415):
  // the server's result, -1, or 0.
  int ObjectRequest(int32_t command, int32_t handle, int sheet, int number);
  int UpdateObject(int32_t handle, int sheet, int number, const void* head, int word1, int word2);
  // ---- Object history (back copies, kst_mapbackcopy.cpp) ----
  // Heads are 48 bytes; in a copy the words at 36, 40 and 44 hold the
  // server's positions of its semantics, metric and graphic description.
  void DeleteBackFiles(int32_t handle, int sheet);
  // The copy's head into head (returned), or null.
  void* ReadBackObject(int32_t handle, int sheet, int number, void* head);
  int ReadBackObjectHeadByNumber(int32_t handle, int sheet, int number, void* head, int copy);
  int GetBackObjectCount(int32_t handle, int sheet);
  // Keeps an object's state: its records first (each may be null), then
  // the head with their positions. The server's result word, or 0.
  int SaveBackObject(int32_t handle, int sheet, const void* head, const void* metric, const void* semantics,
                     const void* graphics);
  int MarkBackObject(int32_t handle, int sheet, int number);
  int DeleteObjectCopyToNumber(int32_t handle, int sheet, int number, int copy);
  int DeleteObjectCopy(int32_t handle, int sheet, int number, int copy);
  int InExchange() const { return exchange_; }

  // ---- Rasters and matrices on the server (kst_maprmf.cpp) ----
  // Opens a container file by its server path: the server's handle, the
  // flags word, the 320-byte header (first word 0 when it did not come)
  // and the update time (zero unless the status was 0); 0 on failure.
  int32_t OpenRmf(const char16_t* name, int32_t* flags, void* header, SYSTEMTIME* time);
  void CloseRmf(int32_t handle);
  // Bytes read at an offset, asked in chunks of at most 524288 bytes
  // (520192 while more remains); 0 when a request failed.
  int ReadRmf(int32_t handle, uint32_t offset, void* buffer, int length, int32_t word1, int32_t word2);
  int ReadRmfEx(int32_t handle, int64_t offset, void* buffer, int length, int32_t word1, int32_t word2);
  // 1 (the time, or zeros), 0, or -2 when the raster could not be opened
  // again; the handle may be replaced.
  int GetRmfUpdateTime(int32_t* handle, SYSTEMTIME* time, const char16_t* name);
  // The 32-byte TIFF description: 1; 0 with the code in *error; -2.
  int GetRmfTifInfo(int32_t* handle, kst::RMFTIFFINFO* info, int32_t* error, const char16_t* name);
  // Makes sure the socket is open; after a reconnection opens the raster
  // again by name and stores its handle. 1, or 0 (*error -2 the raster
  // could not be opened again).
  int ReopenRmf(int32_t* handle, const char16_t* name, int* error);

  // ---- Documents and plain files (kst_mapdocs.cpp) ----
  // Mode 0: a document of a data set (requests 171, 172) under its
  // "HOST#...#DOC#word#path" name, kept locally as
  // folder\host#word\path (separators of word and path become '_');
  // mode 1: a plain file (137, 138) under the name as given, the local
  // path given in path; a larger mode is the download command itself (28
  // a server file, 17 the user list). Sizes in bytes. 1 or 0; *error gets the code.
  int ReadDocument(int32_t handle, const char16_t* name, const char16_t* folder, char16_t* path, int size, int mode,
                   int* error);
  // The document's length (0 when absent) and time.
  int64_t ReadDocumentInfo(int32_t handle, const char16_t* name, SYSTEMTIME* time);
  // Sends a local file; the server's name ("HOST#host#" and the name the
  // server gave) into serverName. The window gets 0x590 with -1, the
  // percentages and -2. 1 when every byte was sent.
  int SaveDocument(int32_t handle, const char16_t* localFile, char16_t* serverName, int size, int encipher,
                   HWND window, int mode, int* error);
  int DeleteDocument(int32_t handle, const char16_t* name);

  // ---- Folders, files and lists (kst_mapfolders.cpp) ----
  // Paths are UTF-16, at most 8191 characters (longer ones are refused
  // before anything is sent). The folder list: its full length (52 for an
  // empty one; a smaller buffer gets what fits, its length word set to the
  // buffer size, the rest drained), 0 on failure.
  int GetFolderList(const char16_t* folder, int word, void* list, int size);
  // Reply +28, or 0.
  int CreateFolder(const char16_t* path);
  int DeleteFolder(const char16_t* path, int word1, int word2);
  int DeleteFileW(const char16_t* path);
  int RenameFile(const char16_t* from, const char16_t* to);
  // Uploads a local file into a server folder in framed pieces: 1 when
  // every byte was sent. The library's message window (when set) gets
  // 0x590 with -1 and "Copy map - " and the file name, the position from
  // start (for start 0 and range 100), and -2.
  int SaveFile(const char16_t* folder, const char16_t* localFile, int start = 0, int range = 100);
  // Downloads a server file into the folder (the full local path is
  // written back into it; size in bytes): 1 or 0, the code in *error.
  // command 0 is request 28; 17 fetches the user list into folder as named.
  int ReadFile(const char16_t* serverFile, char16_t* folder, int size, int* error, int32_t command = 0);
  // The lists of maps, matrices, rasters and atlases: the list's length
  // (288 for an empty one; the buffer size when it was cut), 0.
  int GetMapList(void* list, int size);
  int GetMtwList(void* list, int size);
  int GetRswList(void* list, int size);
  int GetAlsList(void* list, int size);

  // ---- User list and geodatabase (kst_mapgeodb.cpp) ----
  // Downloads the server's user list (XML) into the local file (at most
  // 1023 characters): 1 or 0, the code in *error (60040 without a name).
  int GetServerUsersListInXml(const char16_t* localFile, int* error);
  // Reply +28 of the copy-right request (176) for the data set, or 0 with
  // the code in *error (60032 old server, 60040 no alias part, 60302, the
  // server's status); nothing is reported.
  int IsCopyDataEnabled(const char16_t* name, int word, int* error);
  // Reply +28 of request 136 without a payload (server build 0x60100 on),
  // or 0.
  int IsGeoDBEnable();
  // The server's format list (139) or group list (140) into buffer: the
  // bytes received (at most size; the rest is drained), 0 on failure.
  int GetGeoDBFormats(char* buffer, int size, int groups = 0);
  int GetGeoDBGroups(char* buffer, int size) { return GetGeoDBFormats(buffer, size, 1); }
  // Tells the server that a data handle is used once more (501) or once
  // less (502); no reply. 1 when the socket is connected and the handle is
  // not 0 (whether or not the send succeeded), else 0.
  int AddRef(int32_t handle);
  int Release(int32_t handle);
  // Geodatabase loaders run on the server: the package loader (136), the
  // scheme loader (143, with a UTC stamp) and the level loader (142, after
  // uploading the local file). The window gets 0x590 with -1, the
  // percentages (at most 99), 100 and -2; the callback the percentages and
  // 100. With a result text, the loader's log is fetched into its folder
  // (or the work folder's "harvold.client") and its path written there.
  // 1 loaded, -1 failed with its log fetched, 0 failed.
  using LoaderProgress = int (*)(void* parameter, int value);
  int CallGeoDBLoader(HWND window, const char16_t* name, char16_t* result, int size, LoaderProgress callback,
                      void* parameter);
  int CallUpScheme(HWND window, const char16_t* name, char16_t* result, int size, LoaderProgress callback,
                   void* parameter, int* error);
  int CallGeoLevel(HWND window, const char16_t* localFile, char16_t* result, int size, LoaderProgress callback,
                   void* parameter, int* error);
  // Uploads the files that the package description (XML, node "dsl" with
  // "item" nodes naming files; a missing one is looked for in the
  // description's folder, else skipped) names, then the description, and
  // loads it (as CallGeoDBLoader). The window gets 0x590 with the share of
  // items done and the item's path.
  int SaveToGeoDB(HWND window, const char16_t* description, char16_t* result, int size);

  // ---- Bulk data ----
  // The coding mark this socket sends with bulk data: '!' to servers above
  // build 0x60400, ' ' to older ones; 0 without a session key.
  int SendCodingMark() const;
  // Enciphers (mark '!' 4096-byte pieces, ' ' one run; the whole 16-byte
  // blocks) or deciphers in place when the socket holds a session key.
  void CodeData(void* data, int length, int mark) const;
  void DecodeData(void* data, int length, int mark) const;

  // ---- Logins (password, system, short) ----
  // Password login; null data logs in again from the login record: 1 or 0.
  int RegisterUser(const TMCUSERPARM* data, int32_t session, int quiet);
  // System login (the token rounds); 1 or 0. Mode 0 on an open socket: 1.
  // A negative mode with a session ident on an open socket: the short
  // login.
  int RegisterSystemUser(int mode, int32_t session, int quiet);
  // Short system login of a further socket under a session ident.
  int RegisterSystemUserShort(int32_t session);
  // Not offered: 0.
  int RegisterSystemUserKrb() { return 0; }

  // ---- State ----
  bool HasSocket() const { return socket_ >= 0; }
  // 1 when the socket was closed by the client itself after a reply it
  // could not follow, not by a connection error: the server is there.
  int GivenUp() const { return givenUp_; }
  int LoggedIn() const { return logged_; }
  int32_t SessionIdent() const { return session_; }
  int32_t ServerBuild() const { return serverBuild_; }
  int32_t ServerFlags() const { return serverFlags_; }
  int32_t LoginVersion() const { return login_.Arg4; }
  int LoginKind() const { return loginKind_; }
  const char* HostName() const { return host_; }
  int Port() const { return port_; }
  int IsName() const { return isName_; }
  int IsLocal() const { return local_; }
  // The login record's user name (32 bytes, may lack the terminator).
  const char* StoredUserName() const { return reinterpret_cast<const char*>(login_.Data); }
  // Copies the session key (32 bytes); 0 when there is none.
  int GetSessionKey(uint8_t key[32]) const;
  int LastError() const { return lastError_; }
  kst::CriticalSection& Lock() { return lock_; }

 private:
  friend class TMapSocketLogin;
  void Report(int code, const char* name);
  // Closes after a connection error on the socket's own descriptor.
  void OnError(int error);
  // Reconnects with the stored host and port, then logs in again from the
  // login record: 1, or 0 (*error -3 connection, -2 login).
  int Reconnect(int* error);
  int SendRaw(const void* bytes, int count, AltSocket alternate);
  void ClearSessionKey();
  void SetSessionKey(const uint8_t key[32]);
  int PasswordLoginFailure(int status, const char* user, int quiet);
  // The edit exchange of one record with waiting (reply of the same size).
  int EditRecord(void* record, int size, const char* statusText, const char* wireText);
  int ReceiveList(void* buffer, int size, int headSize, int fullOnShort);
  int FolderRequest(int32_t command, const char16_t* first, const char16_t* second, int word1, int word2,
                    const char* text);
  int GetList(int32_t command, void* list, int size);
  int SendHandleUse(int32_t command, int32_t handle);
  int CallLoader(int32_t command, HWND window, const char16_t* name, char16_t* result, int size,
                 LoaderProgress callback, void* parameter, int* error, const char* text);
  int ReadRmfChunks(int32_t command, int32_t handle, int64_t offset, void* buffer, int length, int32_t word1,
                    int32_t word2);
  // Read failures are shown once per opened data set.
  void ReadFault(int code, const char* name);

  std::thread worker_;  // never started by the library (see CloseThread)
  int socket_ = -1;
  kst::CriticalSection lock_;
  TMCRECORD login_{};   // version word (Arg4), user name, password key, computer name
  TMCRECORD close_{};
  uint8_t buffer_[1024] = {};
  int loginKind_ = 0;
  int32_t serverBuild_ = 0;
  int exchange_ = 0;
  int faultBits_ = 0;
  char host_[256] = "localhost";
  int port_ = 2047;
  int isName_ = 1;
  int logged_ = 0;
  int32_t session_ = 0;
  uint8_t sessionKey_[32] = {};
  TDataCoder coder_;
  int32_t serverFlags_ = 0;
  int local_ = 0;
  int lastError_ = 0;
  int givenUp_ = 0;
};

#endif
