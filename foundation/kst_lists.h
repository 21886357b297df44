// The library's containers: the pointer list THandleListKst and the record
// list TSimpleListKst, and the sorted and keyed lists built on them. Every
// process-wide registry is one of these lists.
//
// Entries are numbered from 1; number 0 and numbers above the count name no
// entry and give 0 or null. No operation throws or stores an error code:
// refusals and memory exhaustion are results (0 or null) and leave the list
// as it was. Lists grow by a fixed step, never shrink, and are not copied.
//
// Each list has its own recursive critical section, created by the
// constructor and created again by any locking operation that finds it
// missing. Callers that walk a shared list take Lock(), read Count() and
// Item(), and call UnLock().
#ifndef KST_FOUNDATION_LISTS_H
#define KST_FOUNDATION_LISTS_H

#include <cstddef>
#include <cstdint>

#include "kstdefs.h"
#include "platform/kst_sync.h"

// A list of untyped pointers that it does not own. A null pointer is never
// stored. Elements are read and changed under the list's lock.
class KST_EXPORT THandleListKst {
 public:
  // Growth step in elements; below 1 it is 256.
  explicit THandleListKst(int step = 256);
  // Frees the array, not the elements, and deletes the critical section.
  ~THandleListKst();
  THandleListKst(const THandleListKst&) = delete;
  THandleListKst& operator=(const THandleListKst&) = delete;

  // Adds a non-null pointer at the end. Returns the new count (the element's
  // number), or 0 for null, when the maximum count is reached or memory runs out.
  int Append(void* item);
  int Append(char* item) { return Append(static_cast<void*>(item)); }
  int Append(std::nullptr_t) { return 0; }
  // Places a non-null pointer at number max(n, 1), moving the later elements
  // up; above the count (or on an empty list) it appends. The maximum count is
  // not checked here. Returns the new count, or 0.
  int Insert(void* item, int n);
  // Removes element n (1..count), moving the later elements down.
  void Delete(int n);
  // Removes the first element equal to the pointer; its former number, or 0.
  int DeleteByItem(void* item);
  // The number of the first element equal to the pointer, or 0.
  int Check(void* item);
  // Replaces element n with a non-null pointer; 1, or 0 when n is out of range.
  int Update(int n, void* item);
  // Element n, or null when n is out of range.
  void* Item(int n);
  // The count, read without locking.
  int Count() const { return count_; }
  // The element array itself, null while none is allocated.
  void** List() const { return list_; }
  // Frees the array and empties the list.
  void Clear();
  void Lock();
  void UnLock();
  // Sets the growth step (256 when below 1) and returns it.
  int SetReserve(int step);
  int GetReserve() const { return step_; }
  // Largest count that Append accepts (0: no limit). Returns 0 for a negative
  // value without changing anything, else 1.
  int SetMaxListElementCount(int maximum);
  // Makes sure an array of at least size bytes exists, keeping the elements
  // and zero-filling the new part. 1, or 0 when memory runs out.
  int Allocate(int size);

 protected:
  // Grows the array for one more element; false when it cannot.
  bool Reserve();

  void** list_ = nullptr;
  int32_t count_ = 0;
  int32_t allocated_ = 0;  // bytes
  int32_t step_ = 256;     // elements
  int32_t maximum_ = 0;
  kst::CriticalSection section_;
};

// A list of fixed-size records lying back to back in one buffer; record n
// starts at (n - 1) * record size. Item() pointers stay valid until the next
// change of the list, which may move the buffer.
class KST_EXPORT TSimpleListKst {
 public:
  // Record size in bytes (0 means 32) and growth step in records (below 16
  // means 256).
  explicit TSimpleListKst(uint32_t recordSize = 32, uint32_t step = 256);
  ~TSimpleListKst();
  TSimpleListKst(const TSimpleListKst&) = delete;
  TSimpleListKst& operator=(const TSimpleListKst&) = delete;

  // Copies length bytes of a record to the end; the rest of a shorter record
  // is zero. On an empty list a longer length first raises the record size;
  // on a non-empty list a longer length is refused. Returns the new count (the
  // record's number), or 0.
  int Append(const void* record, uint32_t length);
  // Places a record at number max(n, 1), moving the later records up; above
  // the count it appends and gives Append's result. Returns n.
  int Insert(uint32_t n, const void* record, uint32_t length);
  // Removes record n, moving the later records down.
  void Delete(uint32_t n);
  // Copies a full record over record n; 1, or 0 for n out of range or null.
  int UpdateItem(uint32_t n, const void* record);
  // The address of record n, or null when n is out of range. Not locked.
  char* Item(uint32_t n) const;
  // The count, read without locking.
  uint32_t Count() const { return count_; }
  // Frees the buffer and empties the list.
  void Clear();
  void Lock();
  void UnLock();
  // Sets the growth step (256 for 0) and returns it.
  uint32_t SetReserve(uint32_t step);
  // Reallocates the buffer to size bytes, keeping its contents. 0 when the
  // size is below the current allocated size or memory runs out, else 1.
  int Allocate(uint32_t size);

 protected:
  // Grows the buffer for one more record; false when it cannot.
  bool Reserve();
  // Checks a record length. On an empty list a longer length raises the
  // record size (with setOnEmpty any positive length becomes it); on a
  // non-empty list a longer length is refused. False when it cannot be stored.
  bool AcceptLength(uint32_t length, bool setOnEmpty);

  kst::CriticalSection section_;
  char* buffer_ = nullptr;
  uint32_t count_ = 0;
  uint32_t recordSize_ = 32;
  uint32_t step_ = 256;
  uint32_t allocated_ = 0;  // bytes
};

// A list of signed 32-bit numbers.
class KST_EXPORT TNumberList : public TSimpleListKst {
 public:
  TNumberList() : TSimpleListKst(4, 256) {}
  // Adds a value; its number, or 0.
  int Append(int32_t value) { return TSimpleListKst::Append(&value, sizeof value); }
  // Value n, or 0 when n is out of range.
  int32_t Item(uint32_t n) const;
  // The first value, or null when the list is empty.
  int32_t* List() const;
};

// Records of d caller bytes followed by a signed 32-bit key, kept in
// ascending order of key. The order among equal keys is not kept.
class KST_EXPORT TSimpleListOrder : public TSimpleListKst {
 public:
  TSimpleListOrder(uint32_t dataSize, uint32_t step = 256);

  // Inserts length data bytes (at most the data size given at construction)
  // with the key in the record's last four bytes. The record's number, or 0
  // for null data, an over-long length or exhausted memory.
  int Append(const void* data, uint32_t length, int32_t key);
  // The start of a record with this key, or null.
  char* FindItemByData(int32_t key) const;

 protected:
  int32_t KeyOf(uint32_t n) const;
};

class TKeyListOrder;

// A pointer list that owns its TKeyListOrder elements. Its growth step is its
// fan-out: the first Item() call on an empty list creates that many lists.
class KST_EXPORT TKeyTreeList : public THandleListKst {
 public:
  explicit TKeyTreeList(int fanOut = 256) : THandleListKst(fanOut) {}
  // Destroys every element (with its own sub-lists).
  ~TKeyTreeList();

  // Element n, creating the fan-out elements first when the list is empty.
  TKeyListOrder* Item(int n);
  // Appends one new empty list; the new count, or 0.
  int Append();
};

// A sorted list of 32-bit values under unsigned 32-bit keys that can spread a
// key range over eight sub-lists (two levels at most).
class KST_EXPORT TKeyListOrder : public TSimpleListOrder {
 public:
  TKeyListOrder() : TSimpleListOrder(4, 256), subLists_(8) {}

  // Sets the key range [low, high] (high raised to low + 1 when not above
  // low) and the keys per sub-list; fewer than 16 keeps every key here.
  // Forgets the smallest and largest key stored. Returns 1.
  int SetBorder(uint32_t low, uint32_t high);
  // Stores a value under a key: a positive number, or 0 for key 0, a key
  // below the low border, or on failure.
  int Append(uint32_t value, uint32_t key);
  // The value stored under the key, or 0.
  uint32_t Find(uint32_t key);

 private:
  friend class TObjectKeyList;
  uint32_t minKey_ = 0;
  uint32_t maxKey_ = 0;
  uint32_t low_ = 0;
  uint32_t high_ = 0;
  uint32_t step_ = 0;  // keys per sub-list; 0 keeps every key here
  TKeyTreeList subLists_;
};

// An index from unsigned 32-bit keys to 32-bit values: a direct array over a
// dense key range, and 256 key-range lists.
class KST_EXPORT TObjectKeyList {
 public:
  // Key range from first to last and the expected number of keys.
  TObjectKeyList(uint32_t first, uint32_t last, uint32_t expected);
  ~TObjectKeyList();
  TObjectKeyList(const TObjectKeyList&) = delete;
  TObjectKeyList& operator=(const TObjectKeyList&) = delete;

  // Stores a value under a key; a positive number, or 0.
  int Append(uint32_t value, uint32_t key);
  // The value stored under the key, or 0. Not locked.
  uint32_t Find(uint32_t key);
  void Lock();
  void UnLock();

 private:
  TKeyListOrder& RangeList(uint32_t key);

  uint32_t* direct_ = nullptr;
  TKeyListOrder lists_[256];
  uint32_t span_ = 1;
  uint32_t minKey_ = 0;
  uint32_t maxKey_ = 0;
  uint32_t low_ = 0;
  uint32_t high_ = 0;
  kst::CriticalSection section_;
};

// A list of 32-bit integers kept in owned blocks.
class KST_EXPORT TIntList : public THandleListKst {
 public:
  // Block size in bytes, raised to at least 4096.
  explicit TIntList(int blockSize = 4096);
  ~TIntList();

  // Adds a value: 1, or 0 when no block can be had.
  int Append(int32_t value);
  // Value n, or 0 when n is out of range.
  int32_t Item(uint32_t n);
  // Places the value at number max(n, 1), moving the later values up; above
  // the count it appends. 1, or 0 when no block can be had.
  int Insert(uint32_t n, int32_t value);
  // Allocates one zeroed block and makes it the last; 1, or 0.
  int AllocateBlock();
  // The number of values.
  uint32_t ValueCount() const { return valueCount_; }

 private:
  int32_t& Slot(uint32_t n);

  uint32_t blockSize_;
  uint32_t valueCount_ = 0;
  uint32_t freeSlots_ = 0;
  uint32_t perBlock_;
  uint32_t nextSlot_ = 0;
};

#endif
