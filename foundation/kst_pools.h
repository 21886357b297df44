// Growing text pools and block-allocated record arrays.
//
// TLongStringKst is an 8-bit text pool that grows as text is appended; the
// buffer always holds one zero-terminated text (the used part). A caller who
// wants separate strings appends each with its terminator. Results that are
// pointers into the buffer stay valid until the next growth.
// TLongStringUnKst is the same for UTF-16 text (sizes in bytes).
// TLongStringArrayKst / TLongStringArrayUnKst keep a numbered (from 1) list of
// strings in one pool, addressed by offsets so that the pool may move.
// TDataArrayKst hands out fixed-size records from chained blocks that never
// move, numbered (from 1) through a pointer list.
#ifndef KST_FOUNDATION_POOLS_H
#define KST_FOUNDATION_POOLS_H

#include <cstdint>
#include <mutex>
#include <vector>

#include "foundation/kst_lists.h"
#include "kstdefs.h"

// The buffer of a text pool: its usable size and the free bytes at its end.
// Behind the usable size lie 16 spare bytes for the terminator.
class KST_EXPORT TPoolBufferKst {
 public:
  TPoolBufferKst() = default;
  ~TPoolBufferKst() { Release(); }
  TPoolBufferKst(const TPoolBufferKst&) = delete;
  TPoolBufferKst& operator=(const TPoolBufferKst&) = delete;

  uint32_t getSize() const { return size_; }
  uint32_t getFree() const { return free_; }
  uint32_t getLength() const { return size_ - free_; }

 protected:
  void Release();
  // Grows by n bytes: without a buffer to n + 8191, with one to n + s +
  // middle + 4095, both rounded down to whole pages, less the spare bytes.
  // terminator bytes behind the text are kept. False when memory runs out.
  bool Grow(uint32_t n, uint32_t middle, uint32_t terminator);
  // n bytes at the end, zeroed and counted as used, followed by terminator
  // zero bytes; null when memory runs out.
  char* Place(uint32_t n, uint32_t middle, uint32_t terminator);

  char* buffer_ = nullptr;
  uint32_t size_ = 0;
  uint32_t free_ = 0;
};

class KST_EXPORT TLongStringKst : public TPoolBufferKst {
 public:
  // An empty pool without a buffer; the growth step is raised to at least 4096.
  explicit TLongStringKst(int step = 4096);

  // Frees the buffer and zeroes size and free bytes.
  void freeMemory();
  // Grows the usable size (see the growth rule in the source). 1, or 0 when
  // memory runs out (the pool is then unchanged).
  int allocateMemory(uint32_t n);

  // Appends length bytes of text (the string length when below 1). Returns
  // the stored copy, or null for null or empty text or when memory runs out.
  char* addValue(const char* text, int length = 0);
  // Appends UTF-16 text converted to UTF-8; the copy, or null.
  char* addValue(const char16_t* text);
  // Precision 1..16 (more is cut to 16): fixed-point with that many decimals;
  // below 1: rounded half away from zero, as an integer. 1, or 0.
  int addValue(double value, int precision);
  // Decimal integer. 1, or 0.
  int addValue(int value);

  // Reserves n bytes at the end, counted as used; the caller fills them.
  // Null when memory runs out.
  char* getPlace(uint32_t n);
  // The text's end, or null without a buffer.
  char* getCurrentPoint();
  // Writes length bytes (the string length when below 1) at offset, growing
  // as needed; the used length becomes at least offset + length. The length
  // written, or 0.
  int putString(const char* text, int offset, int length = 0);
  // Overwrites bytes within the used text without growing. The length, or 0
  // for null or empty text or a range past the used length.
  int updateString(const char* text, int offset, int length = 0);
  // Makes position (inside the used text, or just past it) the new end. 1, or 0.
  int cutString(const char* position);
  // Removes the bytes from..to (both inside the used text, from <= to). 1, or 0.
  int deleteString(const char* from, const char* to);

  char* getBuffer() const { return buffer_; }
  uint32_t getStep() const { return step_; }

 private:
  uint32_t step_ = 4096;
};

class KST_EXPORT TLongStringUnKst : public TPoolBufferKst {
 public:
  void freeMemory();
  int allocateMemory(uint32_t n);
  // Appends byteCount bytes of text (twice the string length when below 1;
  // an odd count loses its last byte). The copy, or null.
  char16_t* addValue(const char16_t* text, int byteCount = 0);
  char16_t* getPlace(uint32_t n);
  char16_t* getCurrentPoint();
  // Sets the used length to n bytes (n at most the used length) and
  // terminates there. 1, or 0.
  int cutLength(uint32_t n);

  char16_t* getBuffer() const { return reinterpret_cast<char16_t*>(buffer_); }

 private:
  uint32_t Middle() const { return size_ > 16383 ? size_ / 4 : 4096; }
};

// Numbered strings (from 1) in one pool, addressed by their offsets so that
// the pool may move. Offset 0 names no string: the pool begins with 8 bytes
// of preamble. Each string is followed by a zero character counted as used.
// Entries whose text is empty hold no string and read back as null.
template <class Char, class Pool>
class KST_EXPORT TLongStringArrayCore {
 public:
  // Splits text at every occurrence of separator (null: no split) and adds
  // each piece; an empty piece between two separators gives an empty entry,
  // an empty rest none. 1, or 0 for null or empty text.
  int Add(const Char* text, const Char* separator);
  // As Add, but only the pieces Seek does not find; empty pieces are not
  // added, since an empty entry ends every later Seek. 1 when something was
  // added, else 0.
  int AddUnique(const Char* text, const Char* separator);
  // The first entry beginning with the first length characters of text (the
  // string length when below 1), case-insensitive; the search stops at the
  // first empty entry. 0 when none matches.
  int Seek(const Char* text, int length = 0) const;
  // Removes entry n; its text stays in the pool.
  void Delete(int n);
  // Empties the pool (keeping its buffer) and the list.
  void ClearArray();
  int Count() const { return static_cast<int>(offsets_.size()); }

 protected:
  // Entry n's text, or null.
  const Char* Text(int n) const;
  // Stores units characters as entry n (0: a new entry at the end). False
  // when memory runs out or n is out of range.
  bool Put(int n, const Char* text, size_t units);

  Pool pool_;
  std::vector<int64_t> offsets_;  // in characters

 private:
  int64_t Store(const Char* text, size_t units);
};

extern template class TLongStringArrayCore<char, TLongStringKst>;
extern template class TLongStringArrayCore<char16_t, TLongStringUnKst>;

// 8-bit strings; the pool starts with 8 blanks.
class KST_EXPORT TLongStringArrayKst : public TLongStringArrayCore<char, TLongStringKst> {
 public:
  // Appends the text (length bytes, the string length when below 1) as a
  // new entry. 1, or 0 when memory runs out.
  int AddPoint(const char* text, int length = 0);
  using TLongStringArrayCore::AddUnique;
  // UTF-16 text converted to UTF-8 (at most 4095 bytes) first.
  int AddUnique(const char16_t* text, const char* separator);
  const char* GetValue(int n) const { return Text(n); }
  // Entry n converted from UTF-8 to UTF-16 (size in bytes). 1, or 0.
  int GetValueUn(int n, char16_t* buffer, int size) const;
  // A new text for entry n (a UTF-16 text converted to at most 1023 UTF-8
  // bytes); the old text stays unused in the pool. 1, or 0 out of range.
  int Update(int n, const char* text) { return UpdatePoint(n, text, 0); }
  int Update(int n, const char16_t* text);
  int UpdatePoint(int n, const char* text, int length = 0);
};

// UTF-16 strings; the pool starts with 8 zero bytes.
class KST_EXPORT TLongStringArrayUnKst : public TLongStringArrayCore<char16_t, TLongStringUnKst> {
 public:
  // Appends the text (byteCount bytes, twice the string length when below
  // 1). The new entry count, or 0 when memory runs out.
  int AddPoint(const char16_t* text, int byteCount = 0);
  const char16_t* GetValueUn(int n) const { return Text(n); }
  // At most size / 2 - 1 characters, terminated. 1, or 0.
  int GetValueUn(int n, char16_t* buffer, int size) const;
  // Entry n converted to UTF-8, at most size - 1 bytes. 1, or 0.
  int GetValue(int n, char* buffer, int size) const;
  int Update(int n, const char16_t* text) { return UpdatePoint(n, text, 0); }
  int UpdatePoint(int n, const char16_t* text, int byteCount = 0);
};

// Block header of a record array; records follow it.
struct DATACHAINKst {
  DATACHAINKst* Next;  // null for the last block
  DATACHAINKst* Prev;  // null for the first block
  uint32_t Size;       // header plus records, bytes
  uint32_t Free;       // unused bytes at the block's end
};

// The pointer list (with its own lock) numbers the records.
class KST_EXPORT TDataArrayKst : public THandleListKst {
 public:
  TDataArrayKst(int recordSize, int step = 256);
  // Frees every block: the records live no longer than the array.
  ~TDataArrayKst();
  TDataArrayKst(const TDataArrayKst&) = delete;
  TDataArrayKst& operator=(const TDataArrayKst&) = delete;

  void Lock() { lock_.lock(); }
  void UnLock() { lock_.unlock(); }

  // A zero-filled block for count records plus reserve spare ones, linked
  // at the end and its count records listed. The number of the first new
  // record, or 0 (wrong record size, count < 1, reserve < 0, no memory).
  int Allocate(int recordSize, int count, int reserve);
  // Copies the record into the last block's free space (a new block for
  // 1 + reserve records when there is none). Its number, or 0.
  int Append(const void* record, int size, int reserve);
  // Copies the record over record n. 1, or 0.
  int Update(int n, const void* record, int size);
  // size bytes from the front of the last block's free space, not listed;
  // null when there is too little.
  void* GetFreeItem(int size);
  DATACHAINKst* GetLastChain();
  // Empties the list and frees every block.
  void Clear();

  int ChainCount() const { return chainCount_; }
  int RecordSize() const { return recordSize_; }

 private:
  std::recursive_mutex lock_;
  DATACHAINKst* first_ = nullptr;
  int32_t chainCount_ = 0;
  int32_t recordCount_ = 0;
  int32_t recordSize_ = 0;
};

#endif
