/* Map server connections: opening connections by host and port, logins,
   the server's version and state, lists of a user's data, folders and
   files on the server, and server paths ("HOST#host#port#ALIAS#name").
   Connections are addressed by their number in the process list, from 1;
   the functions without a number act on connection 1. An unknown number
   gives 0 (or null). Paths on the server are UTF-16, at most 8191
   characters; longer ones are refused before anything is sent. */
#ifndef KSTMAP_MAPSERVER_H
#define KSTMAP_MAPSERVER_H

#include "../kstdefs.h"

KST_BEGIN_DECLS

#pragma pack(push, 1)
/* Login data: user name and password key (32 hexadecimal digits). */
typedef struct TMCUSERPARM {
  char UserName[32];
  char Password[64];
} TMCUSERPARM;
/* The heads of the server's lists; the entries after them are the
   server's. Ident 0x7F7F7F7F, Length the list's bytes (head included),
   0 and 1 in an empty list. */
typedef struct TMCDATALIST {
  uint32_t Ident;
  uint32_t Length;
  int32_t Word1;
  int32_t Word2;
  char Rest[36];
} TMCDATALIST;
typedef struct TMCMAPLIST {
  uint32_t Ident;
  uint32_t Length;
  int32_t Word1;
  int32_t Word2;
  char Rest[272];
} TMCMAPLIST;
#pragma pack(pop)

/* ---- Connections ---- */
KST_API int mapActiveServerCount(void);
/* The number of the connection to host and port (opened when new; one
   that cannot be reached is kept, marked down, only with keepDown), or 0. */
KST_API int mapOpenConnect(const char* host, int port);
KST_API int mapOpenConnectEx(const char* host, int port, int keepDown);
KST_API int mapOpenConnectUn(const WCHAR* host, int port);
/* 1 closed or released, -1 while a server map or raster uses it, 0. */
KST_API int mapCloseConnect(int number);
/* -1 in use, 1 may be closed, 0 unknown. */
KST_API int mapCanCloseConnect(int number);
KST_API int mapIsServerActiveEx(int number);
KST_API int mapIsServerActive(void);
/* The server build from the login, 0 when unknown. */
KST_API int mapGetServerVersion(int number);
KST_API int mapGetConnectPortEx(int number);
KST_API int mapGetConnectPort(void);
/* The host into buffer (size bytes): 2 a name ("localhost" when none),
   1 an address, 0 when it does not fit. */
KST_API int mapGetConnectHostEx(int number, char* buffer, int size);
KST_API int mapGetConnectHost(char* buffer, int size);
/* The number of a logged-in connection serving the server path, else 0. */
KST_API int mapCheckConnectForAlias(const char* path);
/* UTF-16 forms: the text argument is converted from the ANSI code page
   (at most 1023 bytes); 0 for a null argument. */
KST_API int mapCheckConnectForAliasUn(const WCHAR* path);
KST_API int mapOpenConnectExUn(const WCHAR* host, int port, int keepDown);
/* The host (or "localhost") into buffer of size bytes (size / 2 - 1
   characters and a terminator): the characters written, 0 for an unknown
   number or a host longer than 1024 characters. */
KST_API int mapGetConnectHostExUn(int number, WCHAR* buffer, int size);
/* Reopens the connection at host and port: the open result (1 or 0); a
   success remembers them as the last host and port. A connection that an
   open server map or raster uses is not reopened (0). */
KST_API int mapSetConnectParametersEx(int number, const char* host, int port);
KST_API int mapSetConnectParametersExUn(int number, const WCHAR* host, int port);
/* With connection 1: reopens it (quiet: no message boxes) and gives the
   result; without one: remembers host and port and gives 0. */
KST_API int mapSetConnectParameters(const char* host, int port, int quiet);
/* The kind of data the host works with on the connection (negative kinds
   become 0): the stored kind, 0 for an unknown number. */
KST_API int mapSetActiveDataType(int number, int kind);
KST_API int mapGetActiveDataType(int number);
/* Non-zero (0x800) when the server allows monitoring. */
KST_API int mapIsServerMonitoringEnable(int number);
/* Does nothing: 0. */
KST_API int mapSendMapsEx(void);

/* ---- Login ---- */
/* The login's result (1 or 0); a success remembers the data for the next
   connection opened through a server path. Without connection 1,
   mapRegisterUser only remembers the data and gives 1. */
KST_API int mapRegisterUserEx(int number, TMCUSERPARM* data);
KST_API int mapRegisterUser(TMCUSERPARM* data);
/* Forgets the connection's login and reopens it without one (the open
   result); the Ex form also forgets the remembered login mode. */
KST_API int mapUnRegisterUserEx(int number);
KST_API int mapUnRegisterUser(void);
/* The system login of the process user on the connection: 1 or 0; the Ex
   form remembers the system login for connections opened by path. */
KST_API int mapRegisterSystemUserEx(int number);
KST_API int mapRegisterSystemUser(void);
/* 0 password login, 1 system login (0 for an unknown number). */
KST_API int mapGetRegisterUserType(int number);
/* The connection's user name (the remembered one for an unknown number);
   the text stays valid until the thread's next call. */
KST_API const char* mapGetCurrentUserNameEx(int number);
KST_API const char* mapGetCurrentUserName(void);
/* "user@computer" of the connection, empty for an unknown number. */
KST_API const WCHAR* mapGetCurrentUserNameUn(int number);
/* The server's state block (freed with mapFreeServerState), its version
   text into name (size in bytes), or null. */
KST_API char* mapGetServerState(int number, WCHAR* name, int size, int value);
KST_API void mapFreeServerState(char* state);

/* ---- Lists, folders and files ---- */
/* The list's length (288 for an empty one, the size when it was cut to
   the buffer), 0 on failure; a given buffer holds at least 288 bytes. */
KST_API int mapGetMapListforUserEx(int number, TMCMAPLIST* list, int size);
KST_API int mapGetAlsListforUserEx(int number, TMCMAPLIST* list, int size);
KST_API int mapGetMtwListforUserEx(int number, TMCMAPLIST* list, int size);
KST_API int mapGetRswListforUserEx(int number, TMCMAPLIST* list, int size);
KST_API int mapGetMapListforUser(TMCMAPLIST* list, int size);
KST_API int mapGetAlsListforUser(TMCMAPLIST* list, int size);
KST_API int mapGetMtwListforUser(TMCMAPLIST* list, int size);
KST_API int mapGetRswListforUser(TMCMAPLIST* list, int size);
/* The folder list's full length (52 for an empty one); a smaller buffer
   (at least 52 bytes) gets what fits with its length word set to the
   buffer size. 0 on failure. */
KST_API int mapGetFolderList(int number, const WCHAR* folder, int flag, TMCDATALIST* list, int size);
/* The server's answer word, 0 on failure. */
KST_API int mapCreateFolderOnServer(int number, const WCHAR* folder);
KST_API int mapDeleteFolderOnServer(int number, const WCHAR* folder, int word1, int word2);
KST_API int mapDeleteFileOnServer(int number, const WCHAR* file);
KST_API int mapRenameFileOnServer(int number, const WCHAR* oldName, const WCHAR* newName);
/* Uploads a local file into a server folder: 1 when every byte was sent. */
KST_API int mapSaveFileOnServer(int number, const WCHAR* folder, const WCHAR* localFile);
/* Downloads a server file into the local folder named in local (size in
   bytes), writing the file's full path back into it: 1, or 0 with the
   code in *error (60040 bad arguments, 60032 server too old, 60021 no
   answer, or the server's status). */
KST_API int mapReadFileOnServer(int number, const WCHAR* serverFile, WCHAR* local, int size, int* error);
/* The server's user list (XML) into the local file name (at most 1023
   characters): 1 or 0, the code in error (60040 without a name). */
KST_API int mapGetServerUsersListInXml(int number, const WCHAR* name, int* error);
/* The server's answer whether the data set may be copied (its word), or
   0 with the code in error (60032 server too old, 60040 not a server
   data set name, 60302 bad reply, the server's status). */
KST_API int mapIsCopyDataEnabled(int number, const WCHAR* name, int word, int* error);
/* The server's geodatabase state (0 none or unknown). */
KST_API int mapIsGeoDBEnable(int number);
/* The geodatabase's formats or groups as the server gives them into
   buffer: the bytes received (at most size), 0 on failure. */
KST_API int mapGetGeoDBFormats(int number, char* buffer, int size);
KST_API int mapGetGeoDBGroups(int number, char* buffer, int size);
/* Progress of a geodatabase loader: the caller's parameter and the
   percentage (0 to 99 while loading, 100 at the end). */
typedef int32_t (*MAPLOADERCALL)(void* parameter, int32_t value);
/* Loaders run by the server: the package loader (name: a package on the
   server), the level loader (name: a local file, uploaded first) and the
   scheme loader. The window (when given) gets message 0x590 with -1, the
   percentages, 100 and -2. With a result buffer (size in bytes) the
   loader's log is fetched into the folder named there (or the work
   folder's "harvold.client") and its path written into it. 1 loaded, -1
   failed with its log fetched, 0 failed (the code in error where given;
   mapCallUpScheme sets 60040 for an unknown number). */
/* Uploads the files of a package description (an XML file whose node
   "dsl" has "item" nodes naming files; an item missing at its path is
   looked for in the description's folder, else skipped), then the
   description itself, and runs the package loader on it (as
   mapCallGeoDBLoader). */
KST_API int mapSaveToGeoDB(int number, HWND window, const WCHAR* name, WCHAR* result, int size);
KST_API int mapCallGeoDBLoader(int number, HWND window, const WCHAR* name, WCHAR* result, int size);
KST_API int mapCallGeoDBLoaderEx(int number, MAPLOADERCALL call, void* parameter, const WCHAR* name, WCHAR* result,
                                 int size);
KST_API int mapCallGeoLevel(int number, MAPLOADERCALL call, void* parameter, const WCHAR* name, WCHAR* result,
                            int size);
KST_API int mapCallGeoLevelEx(int number, MAPLOADERCALL call, void* parameter, const WCHAR* name, WCHAR* result,
                              int size, int* error);
KST_API int mapCallUpScheme(int number, MAPLOADERCALL call, void* parameter, const WCHAR* name, WCHAR* result,
                            int size, int* error);

/* ---- Server paths ---- */
/* 2 for "HOST#...", 1 for "ALIAS#..." (letter case ignored; exact case in
   the UTF-16 form), 0 otherwise. */
KST_API int mapIsAliasName(const char* name);
KST_API int mapIsAliasNameUn(const WCHAR* name);
/* The text after the first "ALIAS#" that starts more than 7 characters
   before the end, or null. */
KST_API const char* mapGetDataNameFromAlias(const char* name);
KST_API const WCHAR* mapGetDataNameFromAliasUn(const WCHAR* name);
/* "HOST#host#port#ALIAS#name" (port 2047 when 0) into buffer: 1, or 0
   for a null argument or a buffer smaller than the path and its zero.
   The UTF-16 form takes the size in bytes and gives the characters
   written. */
KST_API int mapBuildAliasName(const char* host, int port, const char* name, char* buffer, int size);
KST_API int mapBuildAliasNameUn(const WCHAR* host, int port, const WCHAR* name, WCHAR* buffer, int size);

KST_END_DECLS

#endif
