// What the map storage needs of the map server client and of the WFS
// client, which lie above it: one table of functions that the server
// subsystem installs once. Until it is installed (or for a member left
// null), server maps ("HOST#" names) and WFS maps ("WFS#" names) cannot be
// opened: OpenPasp answers 0, and server reads and writes answer 0.
#ifndef KST_VECTORMAP_SERVER_SEAM_H
#define KST_VECTORMAP_SERVER_SEAM_H

#include <cstdint>
#include <vector>

#include "kstdefs.h"
#include "kstmap/mapsort.h"
#include "kstmap/translog.h"

namespace kst {

struct PASSPORTHEAD;
struct SHEETDESC;
struct FVZER;
struct HEADRECORD;

// The local cache of one sheet of a server map, a file of the cache folder
// enciphered under the storage's first cache key. Areas 0 to 3 hold the
// sheet's head, metric, semantics and graphics files at their own
// positions; the passport span holds the passport head (848 bytes at 0)
// and the sheet's record (1728 bytes at 848), each read back with the start
// and length it was written with. An area keeps only bytes that continue
// what it holds from position 0: a write that would leave a gap is refused.
class ServerSheetCache {
 public:
  virtual ~ServerSheetCache() = default;
  // Opens the cache of a sheet of the server path (creating it, or
  // emptying one that is damaged or kept under another key) sized for the
  // four file lengths: non-zero when open.
  virtual int Open(const char16_t* path, int sheet, const int64_t lengths[4], const uint8_t key[32]) = 0;
  // Non-zero when the sheet's cache holds data under the key and its
  // passport head reads into head; the cache stays closed.
  virtual int CheckAccess(const char16_t* path, int sheet, const uint8_t key[32], PASSPORTHEAD* head) = 0;
  virtual int IsOpen() = 0;
  // 1 when the open cache holds no data.
  virtual int IsEmpty() = 0;
  // Bytes read from the position on (0 when none are held) / bytes stored
  // (0 refused).
  virtual int Read(int area, int64_t position, void* buffer, int length) = 0;
  virtual int Write(int area, int64_t position, const void* data, int length) = 0;
  virtual int ReadPassport(int position, void* buffer, int length) = 0;
  virtual int WritePassport(int position, const void* data, int length) = 0;
  // 1 when the sheet changed since the cache was filled: another change
  // stamp, or another zero head (48 bytes) than area 0 holds.
  virtual int CheckMode(uint32_t stamp, const void* zero) = 0;
  virtual uint32_t Stamp() = 0;
  // The server's update number of the sheet that the cache has taken in.
  virtual uint32_t UpdateNumber() = 0;
  virtual void SetState(uint32_t stamp, uint32_t updateNumber) = 0;
  virtual void SetUpdateNumber(uint32_t updateNumber) = 0;
  // Grows the areas for the file lengths: 1 or 0.
  virtual int UpdateSize(const int64_t lengths[4]) = 0;
  // Empties the cache: 1 or 0 (the cache is then closed).
  virtual int Clear() = 0;
  // Writes what is pending and closes.
  virtual void Close() = 0;
};

struct ServerLinkAccess {
  // The link of a "HOST#" map name, 0 when there is none.
  HANDLE (*linkByAlias)(const char16_t* name) = nullptr;
  // The link's state: 0 gone (or down without a local cache), 1
  // connected, 2 working from its local cache only (its server cannot be
  // reached).
  int (*linkState)(HANDLE link) = nullptr;
  // The link's user name (UTF-16, may be null).
  const char16_t* (*userName)(HANDLE link) = nullptr;
  // Opens a data set: fills the 848-byte head, the rights word and the
  // map-state flag; the server map handle, or 0.
  intptr_t (*openData)(HANDLE link, const char16_t* name, PASSPORTHEAD* head, int* rights, int* stateFlag) = nullptr;
  void (*closeData)(HANDLE link, intptr_t serverMap) = nullptr;
  // Bytes transferred, -1 when the connection failed. A write's position
  // -1 appends and receives the position used.
  int (*read)(HANDLE link, intptr_t serverMap, int sheet, int code, int64_t position, void* buffer, int length) = nullptr;
  int (*write)(HANDLE link, intptr_t serverMap, int sheet, int code, int64_t* position, const void* data, int length,
               int flag) = nullptr;
  // Checks the map on the server, reconnecting when needed (the handle may
  // change); non-zero when the map changed; mode as the server link gives.
  int (*checkMode)(HANDLE link, intptr_t* serverMap, int mapState, const char16_t* name, int* mode) = nullptr;
  // The user's 16-byte identity; 0 when there is none.
  int (*getUserIdent)(HANDLE link, void* buffer, int size) = nullptr;
  int (*getListMode)(HANDLE link, intptr_t serverMap, int* modes, int count, int sheet) = nullptr;
  // The link of a number in the process-wide list of links, 0 for none.
  HANDLE (*linkByNumber)(int number) = nullptr;
  // Uploads one local file under the server map name; 0 on failure.
  int (*saveFile)(HANDLE link, const char16_t* serverName, const char16_t* localFile, int progress,
                  int step) = nullptr;
  // WFS: the local passport name of a "WFS#" name (at most size
  // characters with the terminator); a handle or 0. closeWfs frees it.
  HANDLE (*openWfs)(const char16_t* name, char16_t* realName, int size) = nullptr;
  void (*closeWfs)(HANDLE wfs) = nullptr;
  // Passes a committed edit action of a WFS map (the document, the map's
  // user-map identifier, a copy of the action head, its number) back to
  // the service; 0 when not sent.
  int (*wfsTransaction)(HMAP document, HSITE site, const ACTIONHEAD* head, int number) = nullptr;
  // Opens a sheet of a server map: fills the zero head, the failed file
  // and the lengths of the head, metric, semantics and graphics files. 1,
  // -1 when the connection failed, 0 on failure. Until installed, sheets
  // of server maps do not open (60003).
  int (*openList)(HANDLE link, intptr_t serverMap, int sheet, FVZER* zero, uint32_t* failedFile,
                  int64_t lengths[4]) = nullptr;
  // Creates a sheet on the server from its record and zero head. 1 or 0.
  int (*createList)(HANDLE link, intptr_t serverMap, int sheet, const SHEETDESC* record, const FVZER* zero) = nullptr;
  // ---- Changed objects and file lengths of a server sheet ----
  // The objects of the sheet changed since the update number. counts: the
  // object count and the lengths of the metric, semantics and graphics
  // files, replaced by the server's; answer receives an UPDATEANSWERHEAD,
  // its items and the records they point to. The items plus 1, 0 when
  // nothing changed, -1 when the whole sheet must be reloaded.
  int (*updatedObjects)(HANDLE link, intptr_t serverMap, int sheet, int64_t counts[4], std::vector<char>* answer,
                        int start, int limit, int flag) = nullptr;
  // The lengths of the sheet's head, metric, semantics and graphics files
  // on the server. 1, or 0.
  int (*sheetFilesLength)(HANDLE link, intptr_t serverMap, int sheet, int32_t lengths[4]) = nullptr;
  // ---- Object edits of a server sheet ----
  // Appends an object with its metric (may be null); parts is the
  // caller's parts mask, encipher non-zero to encipher the metric. On
  // success head receives the stored head and, when the server's zero
  // head is valid, zero, previous and next the sheet's zero head and the
  // neighbours' heads (those without a link stay as given). The new
  // number, -1 when the connection failed, 0 on failure.
  int (*appendObject)(HANDLE link, intptr_t serverMap, int sheet, HEADRECORD* head, const char* metric, int parts,
                      int encipher, HEADRECORD* previous, HEADRECORD* next, FVZER* zero) = nullptr;
  // Replaces the head of object number; parts and back are the caller's
  // parts mask and back-copy number. The server's result (non-zero on
  // success), -1 when the connection failed, 0 on failure.
  int (*updateObject)(HANDLE link, intptr_t serverMap, int sheet, int number, const HEADRECORD* head, int parts,
                      int back) = nullptr;
  // One of the ServerEdit changes of object number. The server's result:
  // non-zero on success (the object's new number for the moves), -1 when
  // the connection failed, 0 on failure.
  int (*editObject)(HANDLE link, intptr_t serverMap, int edit, int sheet, int number) = nullptr;
  // ---- The journal and the back copies of a server map ----
  // The storage's journal and back-copy calls of the same names, asked of
  // the server; their results as the server gives them (0 on failure).
  int (*createAction)(HANDLE link, intptr_t serverMap, int type) = nullptr;
  int (*putActionRecord)(HANDLE link, intptr_t serverMap, const ACTIONRECORD* record) = nullptr;
  int (*commitAction)(HANDLE link, intptr_t serverMap) = nullptr;
  // The transaction count; date, time, task and users may be null.
  int (*actionInfo)(HANDLE link, intptr_t serverMap, int* date, int* time, int* task, int* users) = nullptr;
  int (*actionNumberByTime)(HANDLE link, intptr_t serverMap, int date, int time) = nullptr;
  int (*readAction)(HANDLE link, intptr_t serverMap, int number, ACTIONHEAD* head) = nullptr;
  int (*readLastAction)(HANDLE link, intptr_t serverMap, int selector) = nullptr;
  int (*readLastUndoAction)(HANDLE link, intptr_t serverMap, int* second, int selector) = nullptr;
  int (*markAction)(HANDLE link, intptr_t serverMap, int number) = nullptr;
  int (*actionRecord)(HANDLE link, intptr_t serverMap, int number, int index, ACTIONRECORD* record) = nullptr;
  // Bytes received into room records.
  int (*actionRecords)(HANDLE link, intptr_t serverMap, int number, int room, ACTIONRECORD* records) = nullptr;
  int (*actionRecordCount)(HANDLE link, intptr_t serverMap, int number) = nullptr;
  // A copy of an object's earlier state (records may be null; none: a
  // copy of the head only); the copy's number.
  int (*saveBackObject)(HANDLE link, intptr_t serverMap, int sheet, const HEADRECORD* head, const char* metric,
                        const char* semantics, const char* graphics) = nullptr;
  // Copy number's head; 1, or 0.
  int (*readBackObject)(HANDLE link, intptr_t serverMap, int sheet, int copy, HEADRECORD* head) = nullptr;
  int (*backObjectCount)(HANDLE link, intptr_t serverMap, int sheet) = nullptr;
  int (*markBackObject)(HANDLE link, intptr_t serverMap, int sheet, int copy) = nullptr;
  void (*deleteBackFiles)(HANDLE link, intptr_t serverMap, int sheet) = nullptr;
  // ---- Documents kept with a server map ----
  // Fetches a document into a file in the local folder, writing that
  // file's name (at most size characters with the terminator); the link's
  // result, 0 on failure.
  int (*readDocument)(HANDLE link, intptr_t serverMap, const char16_t* name, const char16_t* localFolder,
                      char16_t* localName, int size) = nullptr;
  int (*saveDocument)(HANDLE link, intptr_t serverMap, const char16_t* localFile, const char16_t* name, int size,
                      int flag) = nullptr;
  int (*deleteDocument)(HANDLE link, intptr_t serverMap, const char16_t* name) = nullptr;
  // The document's size (0 when absent) and its modification time.
  int64_t (*readDocumentInfo)(HANDLE link, intptr_t serverMap, const char16_t* name, SYSTEMTIME* time) = nullptr;
  // 1 when the document name belongs to the link's host.
  int (*checkHostName)(HANDLE link, const char16_t* name) = nullptr;
  // The link's host name (8-bit, ANSI code page), or null.
  const char* (*hostName)(HANDLE link) = nullptr;
  // ---- The local cache of server sheets ----
  // 1 when the link keeps local caches of its maps' sheets, 0 when it is
  // told to do without (every read then goes to the server).
  int (*usesCache)(HANDLE link) = nullptr;
  // A new, closed sheet cache that the caller deletes, or null.
  ServerSheetCache* (*newSheetCache)() = nullptr;
  // ---- Sorting ----
  // Sorts the data set on the link's server, its progress going to the
  // callback or else the window; *asked is 1 when the server was asked
  // (a link of a server of build 0x30505 or later), else 0 and the caller
  // sorts the map itself. The server's answer: 1 sorted, 0 or below not.
  int (*sortMap)(HANDLE link, intptr_t serverMap, HWND window, int mode, SORTINGCALL call, void* parm,
                 int* asked) = nullptr;
};

// The answer of updatedObjects: this head, Count items, then the records
// the items point to (offsets from the start of the answer; 0 none,
// kRecordRemoved when the object's record was removed).
#pragma pack(push, 1)
struct UPDATEANSWERHEAD {
  int32_t Count;         // changed objects
  int32_t UpdateNumber;  // the sheet's new update number
  int32_t Second;        // passed through to the change list
  int32_t ChangeStamp;   // the sheet record's new change counter
  uint8_t Zero[48];      // the sheet's new zero head
};
struct UPDATEANSWERITEM {
  int32_t Number;
  uint32_t Metric, Semantics, Graphics;
  uint8_t Head[48];  // the object's new head
};
#pragma pack(pop)
static_assert(sizeof(UPDATEANSWERHEAD) == 64 && sizeof(UPDATEANSWERITEM) == 64, "update answer");
inline constexpr uint32_t kRecordRemoved = 0xFFFF0000u;

// The changes of editObject.
enum ServerEdit : int {
  kServerDelete = 1,
  kServerUnDelete = 2,
  kServerMoveUp = 3,
  kServerMoveDown = 4,
  kServerMoveNormal = 5,
};

// Installs the table (a copy is kept); an empty table restores the
// defaults.
void InstallServerLinkAccess(const ServerLinkAccess& access);
const ServerLinkAccess& GetServerLinkAccess();

}  // namespace kst

#endif
