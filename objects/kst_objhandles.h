// The object handles of the C interface: handles that the library created
// for a host are listed while they live, so that every exported object
// function can refuse a null, freed or foreign handle before using it.
#ifndef KST_OBJECTS_OBJHANDLES_H
#define KST_OBJECTS_OBJHANDLES_H

#include <atomic>
#include <cstdint>
#include <memory>

#include "kstdefs.h"
#include "objects/kst_objinfo.h"

namespace kst {

// Lists a new handle and gives it to the caller; null for null.
HOBJ ListObjectHandle(std::unique_ptr<TObjectInfo> info);

namespace handles_detail {
// The handles this thread found listed, two per set chosen by the handle's
// address (the one found last first), each set with the list's count of
// freed handles when it was filled: while no handle has been freed since,
// they are still listed, so a host calling the interface over its handles
// in turn (objects compared pair by pair) finds them without the list's
// lock. A set filled before a handle was freed counts as empty, so a free
// costs nothing here.
struct LastFound {
  static constexpr int kSets = 2048;
  struct Set {
    TObjectInfo* info[2];
    uint64_t freed;
  };
  Set sets[kSets] = {};
  static size_t Index(const TObjectInfo* raw) {
    const uint64_t a = uint64_t(reinterpret_cast<uintptr_t>(raw) >> 3);
    return size_t((a * 0x9E3779B97F4A7C15ull) >> 53) % kSets;
  }
  bool Has(const TObjectInfo* raw, uint64_t freed) const {
    const Set& set = sets[Index(raw)];
    return set.freed == freed && (set.info[0] == raw || set.info[1] == raw);
  }
  void Keep(TObjectInfo* raw, uint64_t freed) {
    Set& set = sets[Index(raw)];
    if (set.freed != freed) set = Set{{nullptr, nullptr}, freed};
    if (set.info[0] == raw) return;
    set.info[1] = set.info[0];
    set.info[0] = raw;
  }
};
extern thread_local constinit LastFound tLastFound;
// Raised (under the list's lock) by every handle freed.
extern constinit std::atomic<uint64_t> gFreed;
// The list searched under its lock; the handle kept as found last.
TObjectInfo* FindListed(TObjectInfo* raw);
}  // namespace handles_detail

// The listed handle behind h, or null. Every exported object function
// starts here, so the answer for a handle found before comes inline.
inline TObjectInfo* ObjectOf(HOBJ h) {
  if (h == 0) return nullptr;
  TObjectInfo* raw = reinterpret_cast<TObjectInfo*>(h);
  if (handles_detail::tLastFound.Has(raw, handles_detail::gFreed.load(std::memory_order_acquire))) return raw;
  return handles_detail::FindListed(raw);
}
// The handle behind h when this thread found it listed before and no
// handle was freed since, without a lock or a call; null otherwise (ObjectOf
// then answers). For the interface's hottest readers.
inline TObjectInfo* FoundObject(HOBJ h) {
  TObjectInfo* raw = reinterpret_cast<TObjectInfo*>(h);
  return h && handles_detail::tLastFound.Has(raw, handles_detail::gFreed.load(std::memory_order_acquire)) ? raw
                                                                                                          : nullptr;
}
inline HOBJ HandleOf(TObjectInfo* info) { return reinterpret_cast<HOBJ>(info); }
// Removes h from the list and destroys it; an unlisted value is ignored.
// A borrowed handle is only removed from the list.
void FreeObjectHandle(HOBJ h);
// Lists an object that another holder owns (an object of an object set)
// without taking it; its owner unlists it before the object moves or goes.
HOBJ ListBorrowedHandle(TObjectInfo* info);
// Removes a borrowed handle from the list; an owned or unlisted one is
// left alone.
void UnlistBorrowedHandle(HOBJ h);

// mapCreateCopyObject(AsNew): a new handle holding a copy of the whole
// source object (as a new object: number and key 0); null on failure.
HOBJ CreateCopyHandle(TObjectInfo& source, bool asNew);
// mapCopyObjectAsNew: the source copied into target, then number and key 0.
int CopyObjectAsNew(TObjectInfo& target, TObjectInfo& source);
// mapReadCopyObject / mapReadCopySubject (subject -1: all subobjects).
int ReadCopyObject(TObjectInfo& target, TObjectInfo& source, int subject);
// mapClearObject: a new empty object on the handle's own map.
int ClearObject(TObjectInfo& info, int sheet, int kind);
// mapSetObjectKey: 0 for key 0, else the key set.
int SetObjectKey(TObjectInfo& info, uint32_t key);
// mapSetObjectListNumber: key and number 0, the handle moved to the sheet
// (out of range: 1); the sheet set.
int SetObjectListNumber(TObjectInfo& info, int sheet);
// mapClearObjectNumber: 1.
int ClearObjectNumber(TObjectInfo& info);
// mapListName: the sheet's name with trailing blanks cut, "" when none.
const char* TrimmedListName(TObjectInfo& info);
// mapListNameEx: the name into buffer (size bytes, emptied first); 1, 0
// for a null buffer or a size below 1.
int CopyListName(TObjectInfo& info, char* buffer, int size);
// mapListNameUn: the name as UTF-16 into size bytes; characters written.
int CopyListNameUn(TObjectInfo& info, char16_t* buffer, int size);
// mapReadObjectFromMemory: caller-held records as sheet 1, number 0; the
// header and metric are required. 1 or 0.
int ReadObjectFromMemory(TObjectInfo& info, const char* head, const char* metric, const char* semantics,
                         const char* graphics);
// mapReadObjectCopyByNumber: 0 for n < 1 or an object not in the map.
int ReadObjectCopyByNumber(TObjectInfo& info, int n);
// mapCommitObjectAsNew / mapCommitWithPlaceAsNew.
int CommitWithPlaceAsNew(TObjectInfo& info);
// mapCommitObjectByOrder: the commit with the storage's free-append flag
// of sheet 1 set for its time; 0 when the sheet is not open.
int CommitByOrder(TObjectInfo& info);
// The deleted mark of the object the handle holds.
inline bool IsDeletedObject(TObjectInfo& info) { return info.Head() && (info.Head()->State & 1); }
// A reader's result: null when nothing was read, 1 for a deleted object,
// else the handle.
inline HOBJ ReadResult(TObjectInfo* read, TObjectInfo& info) {
  return !read ? HOBJ(0) : IsDeletedObject(info) ? HOBJ(1) : HandleOf(&info);
}
// The Ex form: 0, 1 (deleted) or 2.
inline int ReadResultEx(TObjectInfo* read, TObjectInfo& info) { return !read ? 0 : IsDeletedObject(info) ? 1 : 2; }

}  // namespace kst

#endif
