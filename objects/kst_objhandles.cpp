// The list of live object handles and the handle operations of the C
// interface that need no document.
#include "objects/kst_objhandles.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/kst_text.h"
#include "vectormap/kst_map.h"

namespace kst {

namespace {

// A handle's value is the object's address, and that address keys this list. A non-null owner
// means the list destroys the object when the handle is freed. A null owner marks a borrowed
// object that another holder keeps. The map and gFreed change under lock, while readers compare
// gFreed with their thread's own table without taking it.
struct HandleList {
  std::mutex lock;
  std::unordered_map<TObjectInfo*, std::unique_ptr<TObjectInfo>> live;
};

HandleList& Handles() {
  static HandleList* list = new HandleList;  // outlives every static destructor that may free a handle
  return *list;
}

}  // namespace

namespace handles_detail {
// A fresh table holds null pointers and count 0, which equals the starting gFreed, so Has would
// report a null pointer as listed. ObjectOf and FoundObject therefore test h for 0 themselves.
thread_local constinit LastFound tLastFound;
constinit std::atomic<uint64_t> gFreed{0};
}  // namespace handles_detail

using handles_detail::gFreed;
using handles_detail::tLastFound;

HOBJ ListObjectHandle(std::unique_ptr<TObjectInfo> info) {
  if (!info) return 0;
  // Taken before the move below, which leaves info empty.
  TObjectInfo* raw = info.get();
  HandleList& list = Handles();
  std::lock_guard<std::mutex> hold(list.lock);
  list.live.emplace(raw, std::move(info));
  return HandleOf(raw);
}

HOBJ ListBorrowedHandle(TObjectInfo* info) {
  if (!info) return 0;
  HandleList& list = Handles();
  std::lock_guard<std::mutex> hold(list.lock);
  // try_emplace leaves an existing entry alone, so borrowing an object the list already owns does
  // not drop its owner.
  list.live.try_emplace(info, nullptr);
  return HandleOf(info);
}

void UnlistBorrowedHandle(HOBJ h) {
  if (h == 0) return;
  HandleList& list = Handles();
  std::lock_guard<std::mutex> hold(list.lock);
  auto at = list.live.find(reinterpret_cast<TObjectInfo*>(h));
  // A non-null owner means an owned handle, which must go through FreeObjectHandle.
  if (at == list.live.end() || at->second) return;
  gFreed.fetch_add(1, std::memory_order_release);
  list.live.erase(at);
}

namespace handles_detail {
TObjectInfo* FindListed(TObjectInfo* raw) {
  HandleList& list = Handles();
  std::lock_guard<std::mutex> hold(list.lock);
  if (!list.live.count(raw)) return nullptr;
  // Relaxed order is enough because gFreed is raised under the lock held here, so the count kept
  // belongs to the list state just searched.
  tLastFound.Keep(raw, gFreed.load(std::memory_order_relaxed));
  return raw;
}
}  // namespace handles_detail

void FreeObjectHandle(HOBJ h) {
  if (h == 0) return;
  // Declared outside the block so that the object is destroyed after the lock is released. A
  // destructor that lists or unlists a handle would otherwise lock the same non-recursive mutex
  // twice.
  std::unique_ptr<TObjectInfo> dead;
  {
    HandleList& list = Handles();
    std::lock_guard<std::mutex> hold(list.lock);
    auto at = list.live.find(reinterpret_cast<TObjectInfo*>(h));
    if (at == list.live.end()) return;
    gFreed.fetch_add(1, std::memory_order_release);
    // For a borrowed handle this moves a null pointer, and nothing is destroyed.
    dead = std::move(at->second);
    list.live.erase(at);
  }
}

HOBJ CreateCopyHandle(TObjectInfo& source, bool asNew) {
  auto info = std::make_unique<TObjectInfo>();
  info->Object(&source, -1);
  if (asNew) {
    info->ObjectNumber(0);
    info->Desc().Key(0u);
  }
  return ListObjectHandle(std::move(info));
}

int CopyObjectAsNew(TObjectInfo& target, TObjectInfo& source) {
  // When the copy fails, the target's number and key are not reset here.
  if (!target.Object(&source, -1)) return 0;
  target.ObjectNumber(0);
  target.Desc().Key(0u);
  return 1;
}

int ReadCopyObject(TObjectInfo& target, TObjectInfo& source, int subject) {
  return target.Object(&source, subject) ? 1 : 0;
}

int ClearObject(TObjectInfo& info, int sheet, int kind) { return info.CreateObject(info.Map(), sheet, kind, 0); }

int SetObjectKey(TObjectInfo& info, uint32_t key) {
  if (key == 0 || !info.Head()) return 0;
  info.Desc().Key(key);
  // Keys from 0x80000000 up come back negative, so a caller should test for 0 and not for a
  // positive result.
  return int(key);
}

int SetObjectListNumber(TObjectInfo& info, int sheet) {
  if (info.Head()) info.Desc().Key(0u);
  info.ObjectNumber(0);
  return info.ListNumber(sheet);
}

int ClearObjectNumber(TObjectInfo& info) {
  info.ObjectNumber(0);
  return 1;
}

const char* TrimmedListName(TObjectInfo& info) {
  // A copy of the map's name, so that trimming never touches the sheet's own record.
  thread_local char buffer[256];
  CopyToBuffer(buffer, sizeof buffer, info.ListName());
  // Only trailing blanks go: "A 1  " becomes "A 1", and a name of blanks alone becomes "".
  size_t n = std::strlen(buffer);
  while (n > 0 && buffer[n - 1] == ' ') buffer[--n] = 0;
  return buffer;
}

int CopyListName(TObjectInfo& info, char* buffer, int size) {
  if (!buffer || size < 1) return 0;
  buffer[0] = 0;
  CopyToBuffer(buffer, size_t(size), TrimmedListName(info));
  return 1;
}

int CopyListNameUn(TObjectInfo& info, char16_t* buffer, int size) {
  // The size is in bytes, and fewer than two cannot hold even the UTF-16 terminator.
  if (!buffer || size < 2) return 0;
  buffer[0] = 0;
  const std::u16string wide = AnsiToUtf16(TrimmedListName(info));
  CopyToWideBuffer(buffer, size_t(size), wide);
  return int(std::char_traits<char16_t>::length(buffer));
}

int ReadObjectFromMemory(TObjectInfo& info, const char* head, const char* metric, const char* semantics,
                         const char* graphics) {
  if (!head || !metric) return 0;
  FVSPR copy;
  // The header is copied, so head must have sizeof(FVSPR) readable bytes but needs no alignment.
  // Metric, semantics and graphics are passed on as the caller's own pointers.
  std::memcpy(&copy, head, sizeof copy);
  TObjectDraw draw = graphics ? TObjectDraw(reinterpret_cast<IMGDRAW*>(const_cast<char*>(graphics))) : TObjectDraw();
  return info.Object(info.Map(), TObjectDesc(&copy), TObjectData(const_cast<char*>(metric)),
                     TObjectSemn(const_cast<char*>(semantics)), 1, 0, draw)
             ? 1
             : 0;
}

int ReadObjectCopyByNumber(TObjectInfo& info, int n) {
  if (n < 1 || info.ObjectNumber() == 0) return 0;
  return info.ReadObjectCopyByNumber(n);
}

int CommitWithPlaceAsNew(TObjectInfo& info) {
  info.ObjectNumber(0);
  if (info.Head()) info.Desc().Key(0u);
  return info.CommitWithPlace(1, 0);
}

int CommitByOrder(TObjectInfo& info) {
  TMap* map = info.Map();
  if (!map || !map->IsOpenList(info.ListNumber())) return 0;
  // Raised after the checks above, so a refused call leaves the storage's flag as it was.
  map->IsFreeAppend(1, 1);
  const int result = info.Commit(1);
  map->IsFreeAppend(1, 0);
  return result;
}

}  // namespace kst
