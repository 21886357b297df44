/*
 * Connects the storage, classifier and raster code to the map server: small adapters turn their
 * calls into calls on a server link, and InstallServerServices at the end hands them over in
 * tables. An adapter looks its link up by handle on each call, as a link may be gone by then, and
 * turns the outcome into the return code its caller expects. Server classifiers can also be
 * answered from a local cache file, guarded by a lock of its own. Web layers and tile stores go to
 * the web client libraries instead of a link.
 */
#include "server/kst_server_install.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "classifier/kst_maprsc.h"
#include "classifier/kst_rsc_edit.h"
#include "foundation/kst_seams.h"
#include "platform/kst_text.h"
#include "raster/kst_rmf_server.h"
#include "server/kst_mapcache.h"
#include "server/kst_maplink.h"
#include "server/web/kst_weblibrary.h"
#include "vectormap/kst_passport_format.h"
#include "vectormap/kst_server_seam.h"

namespace kst {
namespace {

// The handle is passed on as it comes, without a test that the link is up; RmfLinkByAlias makes
// that test for the rasters.
HANDLE LinkByAlias(const char16_t* name) { return GetMapLinkHandleByAlias(name, 0); }

// Gives 1 for a link that is up, 2 for one that is down but can work from its cache, and 0 when
// there is neither a connection nor a cache, or when the handle is unknown.
int LinkState(HANDLE handle) {
  TMapLink* link = MapLinkList().ItemByHandle(handle);
  if (!link) return 0;
  if (!link->IsDown()) return 1;
  // A link that lost its server works from its local cache, if it keeps one.
  return link->UsesCache() ? 2 : 0;
}

int LinkUsesCache(HANDLE handle) {
  TMapLink* link = MapLinkList().ItemByHandle(handle);
  return link && link->UsesCache() ? 1 : 0;
}

const char16_t* LinkUserName(HANDLE handle) {
  TMapLink* link = MapLinkList().ItemByHandle(handle);
  return link ? link->DisplayUserName() : nullptr;
}

// Gives nothing before a login has succeeded. A buffer below 16 bytes is refused, and a longer one
// gets as many of the 32 identifier bytes as it holds: a size of 20 receives the first 20, a size
// of 64 receives 32 and keeps its other bytes.
int LinkUserIdent(HANDLE handle, void* buffer, int size) {
  TMapLink* link = MapLinkList().ItemByHandle(handle);
  if (!link || !buffer || size < 16 || link->LoginState() != 1) return 0;
  uint8_t ident[32];
  link->GetUserIdent(ident, 32);
  std::memcpy(buffer, ident, static_cast<size_t>(std::min(size, 32)));
  std::memset(ident, 0, sizeof ident);
  return 1;
}

HANDLE LinkByNumber(int number) {
  TMapLink* link = GetMapLinkByNumber(number);
  return link ? link->Handle() : 0;
}

// Null for a handle that is not in the list. The adapters for reading, writing and editing turn
// that into -1, a lost connection, and keep 0 for a request that was refused; the simple queries
// give 0 for both.
TMapLink* Link(HANDLE handle) { return MapLinkList().ItemByHandle(handle); }

// Server handles travel as 32-bit words.
bool FitsHandle(intptr_t map) { return map > 0 && map <= INT32_MAX; }

intptr_t LinkOpenData(HANDLE handle, const char16_t* name, PASSPORTHEAD* head, int* rights, int* stateFlag) {
  TMapLink* link = Link(handle);
  if (!link) return 0;
  const intptr_t map = link->OpenData(name, head, rights, stateFlag);
  // A refused open over a broken connection marks the link down, so that
  // the storage can tell a lost server from a data set it does not hold.
  if (!map) link->Probe();
  return map;
}

// A map that does not fit is left alone instead of being cut to a word: 0x100000005 would become 5
// and close some other data set.
void LinkCloseData(HANDLE handle, intptr_t map) {
  if (TMapLink* link = Link(handle); link && FitsHandle(map)) link->CloseData(static_cast<int32_t>(map));
}

int LinkRead(HANDLE handle, intptr_t map, int sheet, int code, int64_t position, void* buffer, int length) {
  TMapLink* link = Link(handle);
  if (!link) return -1;
  // The wire position is an unsigned 32-bit word, so 4294967296 is refused here; cast without the
  // test it would wrap to 0 and read the start of the data.
  if (!FitsHandle(map) || position < 0 || position > UINT32_MAX) return 0;
  return link->Read(static_cast<int32_t>(map), sheet, code, static_cast<uint32_t>(position), buffer, length);
}

int LinkWrite(HANDLE handle, intptr_t map, int sheet, int code, int64_t* position, const void* data, int length,
              int flag) {
  TMapLink* link = Link(handle);
  if (!link) return -1;
  // Unlike a read, a write lets position -1 through to the link. The position goes by address, so
  // the link can change it; RscWrite depends on this for the offset it gives back.
  if (!FitsHandle(map) || !position || *position < -1 || *position > UINT32_MAX) return 0;
  return link->Write(static_cast<int32_t>(map), sheet, code, position, data, length, flag);
}

int LinkCheckMode(HANDLE handle, intptr_t* map, int mapState, const char16_t* name, int* mode) {
  TMapLink* link = Link(handle);
  if (!link || !map || !FitsHandle(*map)) return 0;
  // The link works on a 32-bit copy, because the caller's handle is a wider intptr_t. The copy
  // goes back only when it is positive, so a failed check does not replace a usable handle with 0
  // or a negative number.
  int32_t server = static_cast<int32_t>(*map);
  int flag = 0;
  const int result = link->CheckMode(&server, mapState, name, mode, &flag);
  if (server > 0) *map = server;
  return result;
}

int LinkListMode(HANDLE handle, intptr_t map, int* modes, int count, int sheet) {
  TMapLink* link = Link(handle);
  if (!link || !FitsHandle(map)) return 0;
  return link->GetListMode(static_cast<int32_t>(map), modes, count, sheet);
}

// Gives -1 for a lost connection, 0 for a refusal and 1 for success. The caller's lengths, four
// entries, and failedFile are written on success alone; the mode the link reports is not passed
// on.
int LinkOpenList(HANDLE handle, intptr_t map, int sheet, FVZER* zero, uint32_t* failedFile, int64_t lengths[4]) {
  TMapLink* link = Link(handle);
  if (!link) return -1;
  if (!FitsHandle(map) || !zero) return 0;
  int mode = 0;
  int32_t got[4] = {};
  const int result = link->OpenList(static_cast<int32_t>(map), sheet, zero, &mode, got);
  if (result == -1) return -1;
  if (result <= 0) return 0;
  if (failedFile) *failedFile = 0;
  // The lengths are unsigned 32-bit words on the wire.
  for (int i = 0; i < 4; ++i) lengths[i] = static_cast<uint32_t>(got[i]);
  return 1;
}

int LinkCreateList(HANDLE handle, intptr_t map, int, const SHEETDESC* record, const FVZER*) {
  TMapLink* link = Link(handle);
  if (!link || !FitsHandle(map) || !record) return 0;
  uint8_t desc[1728];
  uint8_t zero[48];
  // The link gets a private 1728-byte copy, so the caller's const record stays as it was. What
  // comes back in zero is not handed on, and the two unnamed parameters play no part.
  std::memcpy(desc, record, sizeof desc);
  return link->CreateList(static_cast<int32_t>(map), desc, zero) > 0 ? 1 : 0;
}

int LinkAppendObject(HANDLE handle, intptr_t map, int sheet, HEADRECORD* head, const char* metric, int parts,
                     int encipher, HEADRECORD* previous, HEADRECORD* next, FVZER* zero) {
  TMapLink* link = Link(handle);
  if (!link) return -1;
  // Of the pointers, head and zero are required here; metric, previous and next go to the link
  // untested.
  if (!FitsHandle(map) || !head || !zero) return 0;
  return link->AppendObject(static_cast<int32_t>(map), sheet, head, metric, parts, previous, next, zero, encipher);
}

int LinkUpdateObject(HANDLE handle, intptr_t map, int sheet, int number, const HEADRECORD* head, int parts,
                     int back) {
  TMapLink* link = Link(handle);
  if (!link) return -1;
  if (!FitsHandle(map) || !head) return 0;
  return link->UpdateObject(static_cast<int32_t>(map), sheet, number, head, parts, back);
}

int LinkEditObject(HANDLE handle, intptr_t map, int edit, int sheet, int number) {
  // The table is indexed by the distance from kServerDelete, so its order must follow the edit
  // constants: kServerDelete itself gives index 0 and command 401. Another edit kind needs its
  // command here as well as a wider range test below, or the index would run past the table.
  static constexpr int32_t kCommands[] = {401, 404, 413, 414, 415};
  TMapLink* link = Link(handle);
  if (!link) return -1;
  if (!FitsHandle(map) || edit < kServerDelete || edit > kServerMoveNormal) return 0;
  return link->ObjectRequest(kCommands[edit - kServerDelete], static_cast<int32_t>(map), sheet, number);
}

// The journal and back copies: handles that do not fit a wire word are
// refused, a link gone reports a lost connection.
template <class Call>
int OnLink(HANDLE handle, intptr_t map, Call call) {
  // Both tests come before the call, so the lambdas below can use the link and the 32-bit handle
  // without checks of their own. What the lambda returns goes back unchanged, a negative number
  // included. Pointer arguments are not tested on this path; they reach the link as the storage
  // gave them.
  TMapLink* link = Link(handle);
  if (!link) return -1;
  if (!FitsHandle(map)) return 0;
  return call(*link, static_cast<int32_t>(map));
}

int LinkCreateAction(HANDLE h, intptr_t map, int type) {
  return OnLink(h, map, [&](TMapLink& l, int32_t m) { return l.CreateAction(m, type); });
}
int LinkPutActionRecord(HANDLE h, intptr_t map, const ACTIONRECORD* record) {
  return OnLink(h, map, [&](TMapLink& l, int32_t m) { return l.PutActionRecord(m, record); });
}
int LinkCommitAction(HANDLE h, intptr_t map) {
  // The answer is reduced to 1 or 0, so a -1 from this function can only mean that no link has the
  // handle.
  return OnLink(h, map, [&](TMapLink& l, int32_t m) { return l.CommitAction(m) ? 1 : 0; });
}
int LinkActionInfo(HANDLE h, intptr_t map, int* date, int* time, int* task, int* users) {
  return OnLink(h, map, [&](TMapLink& l, int32_t m) { return l.GetActionInfo(m, date, time, task, users); });
}
int LinkActionNumberByTime(HANDLE h, intptr_t map, int date, int time) {
  return OnLink(h, map, [&](TMapLink& l, int32_t m) { return l.GetActionNumberByTime(m, date, time); });
}
int LinkReadAction(HANDLE h, intptr_t map, int number, ACTIONHEAD* head) {
  return OnLink(h, map, [&](TMapLink& l, int32_t m) { return l.ReadAction(m, number, head); });
}
int LinkReadLastAction(HANDLE h, intptr_t map, int selector) {
  return OnLink(h, map, [&](TMapLink& l, int32_t m) { return l.ReadLastAction(m, selector); });
}
int LinkReadLastUndoAction(HANDLE h, intptr_t map, int* second, int selector) {
  return OnLink(h, map, [&](TMapLink& l, int32_t m) { return l.ReadLastUndoAction(m, second, selector); });
}
int LinkMarkAction(HANDLE h, intptr_t map, int number) {
  return OnLink(h, map, [&](TMapLink& l, int32_t m) { return l.MarkAction(m, number); });
}
int LinkActionRecord(HANDLE h, intptr_t map, int number, int index, ACTIONRECORD* record) {
  return OnLink(h, map, [&](TMapLink& l, int32_t m) { return l.GetActionRecord(m, number, index, record); });
}
int LinkActionRecords(HANDLE h, intptr_t map, int number, int room, ACTIONRECORD* records) {
  return OnLink(h, map, [&](TMapLink& l, int32_t m) { return l.GetActionRecords(m, number, room, records); });
}
int LinkActionRecordCount(HANDLE h, intptr_t map, int number) {
  return OnLink(h, map, [&](TMapLink& l, int32_t m) { return l.GetActionRecordCount(m, number); });
}
int LinkSaveBackObject(HANDLE h, intptr_t map, int sheet, const HEADRECORD* head, const char* metric,
                       const char* semantics, const char* graphics) {
  return OnLink(h, map,
                [&](TMapLink& l, int32_t m) { return l.SaveBackObject(m, sheet, head, metric, semantics, graphics); });
}
int LinkReadBackObject(HANDLE h, intptr_t map, int sheet, int copy, HEADRECORD* head) {
  return OnLink(h, map, [&](TMapLink& l, int32_t m) { return l.ReadBackObject(m, sheet, copy, head) ? 1 : 0; });
}
int LinkBackObjectCount(HANDLE h, intptr_t map, int sheet) {
  return OnLink(h, map, [&](TMapLink& l, int32_t m) { return l.GetBackObjectCount(m, sheet); });
}
int LinkMarkBackObject(HANDLE h, intptr_t map, int sheet, int copy) {
  return OnLink(h, map, [&](TMapLink& l, int32_t m) { return l.MarkBackObject(m, sheet, copy); });
}
void LinkDeleteBackFiles(HANDLE h, intptr_t map, int sheet) {
  // The lambda returns 0 merely because OnLink needs an int; the result is dropped, and a missing
  // link or a handle that does not fit passes unnoticed.
  OnLink(h, map, [&](TMapLink& l, int32_t m) {
    l.DeleteBackFiles(m, sheet);
    return 0;
  });
}

int LinkSheetFilesLength(HANDLE handle, intptr_t map, int sheet, int32_t lengths[4]) {
  TMapLink* link = Link(handle);
  // A missing link gives 0 here, not -1. The lengths stay signed 32-bit words, unlike those of
  // LinkOpenList.
  if (!link || !FitsHandle(map) || !lengths) return 0;
  return link->GetSheetFilesLength(static_cast<int32_t>(map), sheet, lengths) ? 1 : 0;
}

// A sorting run's progress, handed on to the caller's callback.
struct SortCall {
  SORTINGCALL call;
  void* parm;
};
// user is the address of the SortCall on LinkSortMap's stack, so it may be used only until
// MapSorting returns. The caller's answer travels back as an int, in which TMapSocket::MapSorting
// takes -1 or the message number itself as the wish to stop.
int RelaySortProgress(intptr_t user, int message, int value1, int value2) {
  const SortCall* c = reinterpret_cast<const SortCall*>(user);
  return static_cast<int>(c->call(c->parm, message, value1, value2));
}

int LinkSortMap(HANDLE handle, intptr_t map, HWND window, int mode, SORTINGCALL call, void* parm, int* asked) {
  constexpr int32_t kSortingServer = 0x30505;  // the first build that sorts its data sets
  *asked = 0;
  // asked tells a server that cannot sort from one that was asked and failed: it stays 0 when
  // there is no link or the server's build is too old, and is 1 from then on, even if the handle
  // turns out not to fit. It must point at an int.
  TMapLink* link = GetMapLinkByHandle(handle);
  if (!link || link->ServerVersion() < kSortingServer) return 0;
  *asked = 1;
  if (!FitsHandle(map)) return 0;
  SortCall relay{call, parm};
  // With no callback the relay is left out and null goes down instead. Passing the relay
  // regardless would make the socket prefer it over the window and call through a null pointer.
  return link->MapSorting(window, mode, call ? RelaySortProgress : nullptr, reinterpret_cast<intptr_t>(&relay),
                          static_cast<int32_t>(map));
}

// The change list of a sheet as the storage takes it: the block's head
// and entries become an UPDATEANSWERHEAD and its items (entry 0, the
// sheet's, gives the zero head), the data area follows the items, and
// the positions become offsets from the start of the answer.
int LinkUpdatedObjects(HANDLE handle, intptr_t map, int sheet, int64_t counts[4], std::vector<char>* answer,
                       int start, int limit, int flag) {
  TMapLink* link = Link(handle);
  if (!link || !FitsHandle(map) || !counts || !answer) return 0;
  // The caller's 64-bit counts are squeezed into the wire's words: 5000000000 becomes 2147483647
  // and a negative count becomes 0.
  int32_t limits[4];
  for (int i = 0; i < 4; ++i) limits[i] = static_cast<int32_t>(std::clamp<int64_t>(counts[i], 0, INT32_MAX));
  char* bytes = nullptr;
  const int got = link->GetUpdatedObjectsList(static_cast<int32_t>(map), sheet, limits, &bytes, start, limit, flag);
  if (got == -1) return -1;
  if (got <= 0 || !bytes) return 0;
  // The link hands over an array that this function must free; holding it here frees it on the
  // ways out below, also when enlarging the answer throws.
  const std::unique_ptr<char[]> block(bytes);
  // The words are copied out with memcpy because the block is a plain byte array, which may not be
  // read through an integer pointer.
  auto word = [&](size_t at) {
    uint32_t v;
    std::memcpy(&v, block.get() + at, 4);
    return v;
  };
  // entries counts the sheet's entry 0 too, so 3 entries make 2 items. The subtraction relies on
  // entry 0 being there.
  const uint32_t entries = word(16), area = word(12);
  const size_t items = entries - 1;
  const size_t areaAt = sizeof(UPDATEANSWERHEAD) + items * sizeof(UPDATEANSWERITEM);
  answer->assign(areaAt + area, 0);
  UPDATEANSWERHEAD head{};
  head.Count = static_cast<int32_t>(items);
  head.UpdateNumber = static_cast<int32_t>(word(24));
  head.ChangeStamp = static_cast<int32_t>(word(32));
  head.Second = static_cast<int32_t>(word(36));
  // Entry 0 starts at byte 64, right after the block's head, and like the others keeps its record
  // head 16 bytes in.
  std::memcpy(head.Zero, block.get() + 64 + 16, sizeof head.Zero);
  std::memcpy(answer->data(), &head, sizeof head);
  for (size_t i = 0; i < items; ++i) {
    // Entry 0 is passed over: item 0 is read from byte 128, item 1 from byte 192.
    const size_t entry = 64 + 64 * (i + 1);
    UPDATEANSWERITEM item{};
    item.Number = static_cast<int32_t>(word(entry));
    uint32_t* places[3] = {&item.Metric, &item.Semantics, &item.Graphics};
    for (int k = 0; k < 3; ++k) {
      // Positions in the block count from the start of its data area, so they are moved by areaAt:
      // 40 becomes areaAt + 40. The values 0 and kRecordRemoved are marks, not places, and must
      // stay as they are, or the storage would follow them into the answer.
      const uint32_t position = word(entry + 4 + 4 * static_cast<size_t>(k));
      *places[k] = position == 0 || position == kRecordRemoved ? position : static_cast<uint32_t>(areaAt + position);
    }
    std::memcpy(item.Head, block.get() + entry + 16, sizeof item.Head);
    std::memcpy(answer->data() + sizeof head + i * sizeof item, &item, sizeof item);
  }
  // In the block the data area begins after the head and the entries, at byte 256 for 3 entries;
  // in the answer it begins at areaAt.
  std::memcpy(answer->data() + areaAt, block.get() + 64 + 64 * size_t{entries}, area);
  // The caller's limits are replaced by what the link left in their place, widened as unsigned
  // words.
  for (int i = 0; i < 4; ++i) counts[i] = static_cast<uint32_t>(limits[i]);
  // The result counts entry 0: 2 items give 3. Without items it is 0, although counts and the
  // answer, with the sheet's head in it, have been written.
  return items ? static_cast<int>(entries) : 0;
}

// ---- A classifier kept on the server (its data handle and link) ----

// The local cache of a server classifier (".rch"): the whole file, fetched
// when the cache is filled, so a read it answers never meets bytes it was
// not given. length is the file's length as the cached head gives it, 0
// while the cache holds no file.
struct RscCacheHold {
  // Guards the cache and length together, as neither has protection of its own. RscRead and
  // RscWrite take it; RscOpenCache does not need it, since nobody else knows the new object yet.
  std::mutex lock;
  TRscCache cache;
  uint32_t length = 0;
};

// The largest classifier file a cache takes.
constexpr uint32_t kRscCacheLimit = 256u << 20;
// 511 units of 1024 bytes. Pieces therefore start on a unit boundary, and a coded cache does not
// have to read back a unit shared with the piece before.
constexpr int kRscFetchPiece = 0x7FC00;

// The link of a server classifier while its server can be reached.
TMapLink* AwakeLink(TMapRsc* rsc) {
  // A positive alias handle is required besides a live link, because the reads name the classifier
  // by it.
  TMapLink* link = rsc ? Link(rsc->GetServerHandle()) : nullptr;
  return link && !link->IsDown() && rsc->GetAliasHandle() > 0 ? link : nullptr;
}

// The file length of the classifier the cache holds, 0 when it holds none.
uint32_t CachedRscLength(TRscCache& cache) {
  // A file counts as held only if its head can be read, its length is plausible and DataEnd
  // reaches that length, so a cache filled in part counts as empty. The test is not for equality
  // because a coded cache rounds DataEnd up to a whole unit.
  RSCHEAD head{};
  if (cache.Read(&head, 0, sizeof head) != static_cast<int>(sizeof head)) return 0;
  if (head.Length < sizeof head || head.Length > kRscCacheLimit) return 0;
  return cache.Head().DataEnd >= head.Length ? head.Length : 0;
}

// Makes the cache hold the server's file: kept when its head is the
// server's, else emptied and filled anew. The caller holds the lock.
void FillRscCache(RscCacheHold& hold, TMapLink& link, int32_t handle) {
  // The server's head is fetched before anything is changed. If that fails, the cache and
  // hold.length stay as they are, and what was cached can still answer.
  RSCHEAD server{};
  if (link.Read(handle, 0, 730, 0, &server, sizeof server) != static_cast<int>(sizeof server)) return;
  RSCHEAD cached{};
  // Only the heads are compared, which costs one short read from the server instead of the whole
  // file.
  hold.length = CachedRscLength(hold.cache);
  if (hold.length && hold.cache.Read(&cached, 0, sizeof cached) == static_cast<int>(sizeof cached) &&
      std::memcmp(&cached, &server, sizeof cached) == 0)
    return;
  // length goes to 0 first and is set again after the last piece, so whichever way the filling
  // ends early, RscRead sees an empty cache and turns to the server. A file beyond the limit ends
  // here as well, with the cache left empty.
  hold.length = 0;
  if (!hold.cache.Clear()) return;
  if (server.Length < sizeof server || server.Length > kRscCacheLimit) return;
  std::vector<char> piece(static_cast<size_t>(std::min<uint32_t>(server.Length, kRscFetchPiece)));
  for (uint32_t at = 0; at < server.Length;) {
    // A file of 1200000 bytes comes in pieces of 523264, 523264 and 153472 bytes.
    const int want = static_cast<int>(std::min<uint32_t>(server.Length - at, kRscFetchPiece));
    // A short count is a failure just like an error: with a gap in it the cache could not stand
    // for the file, so it is emptied.
    if (link.Read(handle, 0, 730, at, piece.data(), want) != want || hold.cache.Write(piece.data(), at, want) != want) {
      hold.cache.Clear();
      return;
    }
    at += static_cast<uint32_t>(want);
  }
  hold.length = server.Length;
}

void* RscOpenCache(TMapRsc* rsc, const char16_t* name, const char* key, int keyLength) {
  TMapLink* listed = rsc ? Link(rsc->GetServerHandle()) : nullptr;
  // Null means that the classifier works without a cache, and RscRead then asks the server each
  // time.
  if (!listed || !name || !*name || !listed->UsesCache()) return nullptr;
  // The cache is named by the classifier's whole server path, so that it
  // lies in the cache folder and the same name on two servers does not meet.
  std::u16string path(name, WideLength(name, 1023));
  // On host "srv", port 5000, the name "maps/a.rsc" becomes "HOST#srv#5000#ALIAS#maps/a.rsc". A
  // name that already starts with HOST# is kept, and one with ALIAS# gets just the host part in
  // front.
  if (!StartsWithNoCase(path, u"HOST#")) {
    const std::u16string server =
        u"HOST#" + AnsiToUtf16(listed->HostName()) + u"#" + AnsiToUtf16(std::to_string(listed->Port())) + u"#";
    path = server + (StartsWithNoCase(path, u"ALIAS#") ? path : u"ALIAS#" + path);
  }
  auto hold = std::make_unique<RscCacheHold>();
  // Keyed first, then compared: the cached head reads back only under the
  // key it was written with.
  if (!hold->cache.Open(path.c_str(), key, key ? keyLength : 0, nullptr)) return nullptr;
  // With the server in reach the cache is compared and, if need be, filled anew. Otherwise the
  // file left from an earlier run is used as it stands, if it is complete.
  if (TMapLink* link = AwakeLink(rsc)) FillRscCache(*hold, *link, rsc->GetAliasHandle());
  else hold->length = CachedRscLength(hold->cache);
  // Ownership passes to the caller, who gives the pointer back to RscCloseCache.
  return hold.release();
}

// The cast must name the type RscOpenCache released, as the destructor closes the cache file and
// saves its changed head. No read or write may still be using the object.
void RscCloseCache(void* cache) { delete static_cast<RscCacheHold*>(cache); }

int RscRead(TMapRsc* rsc, uint32_t offset, void* buffer, uint32_t count) {
  if (!rsc || !buffer || count == 0 || count > INT32_MAX) return 0;
  // The link may be null here: a classifier whose server is out of reach is still read from its
  // cache.
  TMapLink* link = AwakeLink(rsc);
  if (auto* hold = static_cast<RscCacheHold*>(rsc->ServerCache())) {
    std::lock_guard<std::mutex> guard(hold->lock);
    // A (re)load reads the head first: the cache must still be the
    // server's file.
    if (link && offset == 0 && count == sizeof(RSCHEAD)) FillRscCache(*hold, *link, rsc->GetAliasHandle());
    // The sum is made in 64 bits; in 32 bits offset 4294967295 plus 16 would wrap to 15 and pass
    // the test. An empty cache has length 0, which no count of 1 or more can meet.
    if (uint64_t{offset} + count <= hold->length &&
        hold->cache.Read(buffer, offset, static_cast<int>(count)) == static_cast<int>(count))
      return static_cast<int>(count);
  }
  // Reached when there is no cache, when the range goes past what it holds or when reading it
  // failed.
  if (!link) return 0;
  const int got = link->Read(rsc->GetAliasHandle(), 0, 730, offset, buffer, static_cast<int>(count));
  // A lost connection, -1 from the link, becomes 0 here; a shorter count than asked for is passed
  // on as it is.
  return got < 0 ? 0 : got;
}

// Gives the offset the link reports, or -1 on failure, a missing link included. The offset may be
// -1 on the way in, as LinkWrite allows too.
int64_t RscWrite(TMapRsc* rsc, int64_t offset, const void* buffer, uint32_t count) {
  TMapLink* link = rsc ? Link(rsc->GetServerHandle()) : nullptr;
  if (!link || count == 0 || count > INT32_MAX || offset < -1 || offset > UINT32_MAX) return -1;
  // The server's file changes: the cache no longer holds it (the next
  // opening fills it again).
  if (auto* hold = static_cast<RscCacheHold*>(rsc->ServerCache())) {
    std::lock_guard<std::mutex> guard(hold->lock);
    // This comes before the write, so the cache is emptied even if the write then fails: the
    // server may have taken part of the data by that time.
    hold->length = 0;
    hold->cache.Clear();
  }
  int64_t at = offset;
  const int result = link->Write(rsc->GetAliasHandle(), 0, 730, &at, buffer, static_cast<int>(count), 0);
  return result > 0 ? at : -1;
}

// data and length are set on success alone; after a false they still hold what the caller put
// there.
bool RscReadFile(TMapRsc* rsc, const char16_t* name, char** data, uint32_t* length) {
  TMapLink* link = rsc ? Link(rsc->GetServerHandle()) : nullptr;
  if (!link || !data || !length) return false;
  int size = 0;
  char* got = link->ReadRscAddFile(rsc->GetAliasHandle(), name, &size);
  if (!got) return false;
  *data = got;
  *length = static_cast<uint32_t>(size);
  return true;
}

int RscCheck(TMapRsc* rsc, HANDLE server, uint32_t mode, uint32_t style) {
  // The link is found by the server argument, not by the classifier's own server handle, while the
  // data handle does come from the classifier.
  TMapLink* link = Link(server);
  if (!link || !rsc) return 0;
  return link->CheckRscMode(rsc->GetAliasHandle(), static_cast<int>(mode), style);
}

// ---- Rasters and matrices on the server (the container file's seam) ----

// A connection that cannot be made (its link down) gives 0, so the
// container file works from its local cache.
intptr_t RmfLinkByAlias(const char16_t* name, int mode) {
  const intptr_t handle = GetMapLinkHandleByAlias(name, mode);
  return GetMapLinkByHandle(handle) ? handle : 0;
}

int RmfLinkIsUp(intptr_t handle, int probe, int mode) {
  TMapLink* link = Link(handle);
  if (!link) return 0;
  // Probe goes first because IsDown tells the last known state; a connection that broke since then
  // would otherwise pass as up.
  if (probe) link->Probe();
  // Mode 1 tries to bring a lost link back and gives MakeUp's result; in other modes a lost link
  // simply gives 0.
  if (link->IsDown() && mode == 1) return link->MakeUp();
  return link->IsDown() ? 0 : 1;
}

int32_t RmfOpen(intptr_t handle, const char16_t* name, int32_t* flags, void* header, SYSTEMTIME* time) {
  TMapLink* link = Link(handle);
  return link ? link->OpenRmf(name, flags, header, time) : 0;
}

int32_t RmfRead(intptr_t handle, int32_t server, uint32_t offset, void* buffer, int32_t length, int32_t level,
                int32_t section) {
  TMapLink* link = Link(handle);
  return link ? link->ReadRmf(server, offset, buffer, length, level, section) : 0;
}

// The offset is 64 bits wide, so this read can name places that RmfRead's 32-bit offset cannot
// reach.
int32_t RmfReadEx(intptr_t handle, int32_t server, int64_t offset, void* buffer, int32_t length, int32_t part) {
  TMapLink* link = Link(handle);
  return link ? link->ReadRmfEx(server, offset, buffer, length, 0, part) : 0;
}

int RmfUpdateTime(intptr_t handle, int32_t* server, SYSTEMTIME* time, const char16_t* name) {
  TMapLink* link = Link(handle);
  return link ? link->GetRmfUpdateTime(server, time, name) : 0;
}

int RmfTiffInfo(intptr_t handle, int32_t* server, RMFTIFFINFO* info, int32_t* error, const char16_t* name) {
  TMapLink* link = Link(handle);
  if (!link) {
    // Without a link nobody else would fill in the error, so a code is set here; in other cases it
    // is left to the link.
    if (error) *error = 60040;
    return 0;
  }
  return link->GetRmfTifInfo(server, info, error, name);
}

void RmfClose(intptr_t handle, int32_t server) {
  if (TMapLink* link = Link(handle)) link->CloseRmf(server);
}

// ---- Documents kept with a server map ----

int DocRead(HANDLE handle, intptr_t map, const char16_t* name, const char16_t* folder, char16_t* local, int size) {
  TMapLink* link = Link(handle);
  return link && FitsHandle(map) ? link->ReadDocument(static_cast<int32_t>(map), name, folder, local, size) : 0;
}

// A size of 1 is less than one char16_t and therefore counts as no room, just like 0.
int DocSave(HANDLE handle, intptr_t map, const char16_t* file, const char16_t* name, int size, int flag) {
  TMapLink* link = Link(handle);
  // The storage's name buffer takes the server's name only when the
  // caller gave it room (size in bytes); a size of 0 leaves it untouched.
  char16_t* out = size >= 2 ? const_cast<char16_t*>(name) : nullptr;
  return link && FitsHandle(map) ? link->SaveDocument(static_cast<int32_t>(map), file, out, size, flag) : 0;
}

int DocDelete(HANDLE handle, intptr_t map, const char16_t* name) {
  TMapLink* link = Link(handle);
  return link && FitsHandle(map) ? link->DeleteDocument(static_cast<int32_t>(map), name) : 0;
}

int64_t DocInfo(HANDLE handle, intptr_t map, const char16_t* name, SYSTEMTIME* time) {
  TMapLink* link = Link(handle);
  return link && FitsHandle(map) ? link->ReadDocumentInfo(static_cast<int32_t>(map), name, time) : 0;
}

int DocHostName(HANDLE handle, const char16_t* name) {
  TMapLink* link = Link(handle);
  return link ? link->CheckHostName(name) : 0;
}

const char* DocHost(HANDLE handle) {
  TMapLink* link = Link(handle);
  return link ? link->HostName() : nullptr;
}

}  // namespace

// Gives 2 for a name with the host in it, 1 for an alias alone and 0 for other names, null
// included. Case does not matter: "host#srv" gives 2.
int ServerAliasKind(const char16_t* name) {
  if (!name) return 0;
  if (StartsWithNoCase(name, u"HOST#")) return 2;
  if (StartsWithNoCase(name, u"ALIAS#")) return 1;
  return 0;
}

int LinkSaveFile(HANDLE handle, const char16_t* serverName, const char16_t* localFile, int progress, int step) {
  TMapLink* link = Link(handle);
  return link ? link->SaveFile(serverName, localFile, progress, step) : 0;
}

// ---- web-service layers ----

int RealWfsName(const char16_t* name, char16_t* buffer, int size) { return MapWFS().GetRealName(name, buffer, size); }
int RealWcsName(const char16_t* name, char16_t* buffer, int size) { return MapWCS().GetRealName(name, buffer, size); }

// A "WFS#" map: the client's layer handle and the local map it names (size
// in characters).
HANDLE OpenWfs(const char16_t* name, char16_t* realName, int size) {
  // The test for 2 leaves room for one character and the closing zero.
  if (!realName || size < 2) return 0;
  const int64_t layer = MapWFS().Open(name);
  if (!layer) return 0;
  // The buffer is emptied first, so that a client which reports success without writing a name is
  // noticed below. In that case the layer just opened is closed again, as the caller gets no
  // handle to do it with.
  realName[0] = 0;
  // The client takes its size in bytes: 260 characters are passed as 520.
  if (!MapWFS().GetRealName(name, realName, size * 2) || !realName[0]) {
    MapWFS().Close(layer);
    return 0;
  }
  return static_cast<HANDLE>(layer);
}

void CloseWfs(HANDLE wfs) {
  if (wfs) MapWFS().Close(static_cast<int64_t>(wfs));
}

int WfsTransaction(HMAP document, HSITE site, const ACTIONHEAD* head, int number) {
  return MapWFS().Transaction(reinterpret_cast<int64_t>(document), reinterpret_cast<int64_t>(site), head, number);
}

// The "WCS#" layers of block containers, by handle: the client's real-name
// entry asks for the layer's name.
std::mutex wcsLock;
// WcsOpen adds a name, WcsRealName looks it up and WcsClose removes it, each under wcsLock.
std::map<intptr_t, std::u16string> wcsNames;

intptr_t WcsOpen(const char16_t* name) {
  const int64_t layer = MapWCS().Open(name);
  if (!layer) return 0;
  // The lock is taken after the client has opened the layer, so a slow server does not hold up the
  // other layers.
  std::lock_guard<std::mutex> hold(wcsLock);
  wcsNames[static_cast<intptr_t>(layer)] = name;
  return static_cast<intptr_t>(layer);
}

int WcsRealName(intptr_t layer, char16_t* buffer, int size) {
  std::u16string name;
  {
    std::lock_guard<std::mutex> hold(wcsLock);
    auto it = wcsNames.find(layer);
    if (it == wcsNames.end()) return 0;
    // The name is copied under the lock and used after it is released. The client's call then
    // blocks nobody, and a WcsClose on another thread cannot pull the text away from under it.
    name = it->second;
  }
  return MapWCS().GetRealName(name.c_str(), buffer, size);
}

void WcsClose(intptr_t layer) {
  {
    std::lock_guard<std::mutex> hold(wcsLock);
    // The name goes before the layer is closed. In the opposite order, a handle that the client
    // gives out again at once could lose its new name here.
    wcsNames.erase(layer);
  }
  MapWCS().Close(layer);
}

// The tile stores of "MTWS" matrices, read through the WMS client.
intptr_t SqliteConnect(const char16_t* path, int zoom, int blockWidth, int blockHeight) {
  TWmsLibrary& lib = WmsLibrary();
  // Opening a store is what loads the library; the functions below just test that it is loaded, as
  // a connection cannot have come about without it.
  if (!path || !lib.InitLibrary()) return 0;
  return static_cast<intptr_t>(lib.wmsCreateSQLiteConnect(path, zoom, blockWidth, blockHeight));
}

void SqliteDelete(intptr_t connection) {
  TWmsLibrary& lib = WmsLibrary();
  if (connection && lib.Loaded()) lib.wmsDeleteSQLiteConnect(connection);
}

int SqliteBlock(intptr_t connection, char* buffer, int size, int row, int column) {
  TWmsLibrary& lib = WmsLibrary();
  if (!connection || !lib.Loaded()) return 0;
  return lib.wmsGetSQLiteMatrixBlock(connection, buffer, size, 0.0, row, column);
}

int SqliteZoom(intptr_t connection) {
  TWmsLibrary& lib = WmsLibrary();
  if (!connection || !lib.Loaded()) return 0;
  return lib.wmsGetSQLiteMatrixZoom(connection);
}

// Asks the server first, then falls back on the local caches; 0 means that neither knows the name.
// The order matters, since a cached sheet may belong to data the server no longer has under that
// name.
uint32_t ServerDataKind(const char16_t* name) {
  const intptr_t handle = GetMapLinkHandleByAlias(name, 1);
  if (TMapLink* link = GetMapLinkByHandle(handle)) {
    if (const int32_t kind = link->GetDataType(name)) return static_cast<uint32_t>(kind);
    // A server still there that names no kind is taken to hold a map; a
    // link that went down with the question answers from its caches below.
    link->Probe();
    if (!link->IsDown()) return kPassportSignature;
  }
  // A link that lost its server after a login works from its local caches:
  // a name whose map sheet is kept there is a map.
  TMapLink* listed = MapLinkList().ItemByHandle(handle);
  // The caches speak for the server only when the link is down after a login that had succeeded; a
  // link that is up has been dealt with above.
  if (!listed || !listed->IsDown() || listed->LoginState() != 1 || !listed->UsesCache()) return 0;
  TMapCache cache;
  return cache.CheckExist(name, 1) ? kPassportSignature : 0;
}

// Fills the tables and hands each one over when it is complete. An adapter added above takes
// effect only once it is also entered here, and the entries must match the calling code in meaning
// as well as type, since many of them share one signature.
void InstallServerServices() {
  ServerNameAccess names;
  names.isAliasName = ServerAliasKind;
  names.realWfsName = RealWfsName;
  names.realWcsName = RealWcsName;
  InstallServerNameAccess(names);

  ServerLinkAccess links;
  links.linkByAlias = LinkByAlias;
  links.linkState = LinkState;
  links.usesCache = LinkUsesCache;
  links.newSheetCache = NewServerSheetCache;
  links.userName = LinkUserName;
  links.getUserIdent = LinkUserIdent;
  links.linkByNumber = LinkByNumber;
  links.openData = LinkOpenData;
  links.closeData = LinkCloseData;
  links.read = LinkRead;
  links.write = LinkWrite;
  links.checkMode = LinkCheckMode;
  links.getListMode = LinkListMode;
  links.openList = LinkOpenList;
  links.createList = LinkCreateList;
  links.sheetFilesLength = LinkSheetFilesLength;
  links.sortMap = LinkSortMap;
  links.updatedObjects = LinkUpdatedObjects;
  links.appendObject = LinkAppendObject;
  links.updateObject = LinkUpdateObject;
  links.editObject = LinkEditObject;
  links.createAction = LinkCreateAction;
  links.putActionRecord = LinkPutActionRecord;
  links.commitAction = LinkCommitAction;
  links.actionInfo = LinkActionInfo;
  links.actionNumberByTime = LinkActionNumberByTime;
  links.readAction = LinkReadAction;
  links.readLastAction = LinkReadLastAction;
  links.readLastUndoAction = LinkReadLastUndoAction;
  links.markAction = LinkMarkAction;
  links.actionRecord = LinkActionRecord;
  links.actionRecords = LinkActionRecords;
  links.actionRecordCount = LinkActionRecordCount;
  links.saveBackObject = LinkSaveBackObject;
  links.readBackObject = LinkReadBackObject;
  links.backObjectCount = LinkBackObjectCount;
  links.markBackObject = LinkMarkBackObject;
  links.deleteBackFiles = LinkDeleteBackFiles;
  links.readDocument = DocRead;
  links.saveDocument = DocSave;
  links.deleteDocument = DocDelete;
  links.readDocumentInfo = DocInfo;
  links.checkHostName = DocHostName;
  links.hostName = DocHost;
  links.saveFile = LinkSaveFile;
  links.openWfs = OpenWfs;
  links.closeWfs = CloseWfs;
  links.wfsTransaction = WfsTransaction;
  InstallServerLinkAccess(links);

  RscServerAccess rsc;
  rsc.read = RscRead;
  rsc.write = RscWrite;
  rsc.readFile = RscReadFile;
  rsc.openCache = RscOpenCache;
  rsc.closeCache = RscCloseCache;
  InstallRscServerAccess(rsc);
  // The rights check is installed by a call of its own and is not part of the table before it.
  InstallRscServerCheck(RscCheck);

  RmfServerAccess rmf;
  rmf.linkByAlias = RmfLinkByAlias;
  rmf.linkIsUp = RmfLinkIsUp;
  rmf.openRmf = RmfOpen;
  rmf.readRmf = RmfRead;
  rmf.readRmfEx = RmfReadEx;
  rmf.updateTime = RmfUpdateTime;
  rmf.tiffInfo = RmfTiffInfo;
  rmf.closeRmf = RmfClose;
  rmf.wcsOpen = WcsOpen;
  rmf.wcsRealName = WcsRealName;
  rmf.wcsClose = WcsClose;
  rmf.sqliteConnect = SqliteConnect;
  rmf.sqliteDelete = SqliteDelete;
  rmf.sqliteBlock = SqliteBlock;
  rmf.sqliteZoom = SqliteZoom;
  InstallRmfServerAccess(rmf);
}

}  // namespace kst
