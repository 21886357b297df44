// The vector file of a sheet: a table of fixed-length records addressed by
// object number ("TAB"), holding the 40 bytes of vector data that a host
// attaches to an object. TTableFile serves one sheet's file at a time for a
// map storage; TVectorFile is the map-level access of the object handle.
//
// File layout (little-endian): a 128-byte head at 0; the offset table (one
// u32 file position per object number, 0: no record) in whole 64 KiB blocks
// from 128; the record area behind it, records allocated one after another
// and never reused.
#ifndef KST_VECTORMAP_VECTORFILE_H
#define KST_VECTORMAP_VECTORFILE_H

#include <cstdint>
#include <memory>

#include "kstdefs.h"

namespace kst {

// Vector data of an object: five 8-byte words whose content the host
// defines; stored and returned unchanged.
struct VECDATA {
  uint64_t Word[5];
};
static_assert(sizeof(VECDATA) == 40);

#pragma pack(push, 1)
struct TABLEHEAD {
  uint32_t Ident;          // "TAB\0"
  uint32_t Length;         // file length, brought up to date when the head is written
  uint32_t Version;        // 0x00010001
  uint32_t Modify;         // +1 when the table is created or grows and for each added record
  uint32_t TablePosition;  // offset table (128 once created)
  uint32_t TableCapacity;  // entries, a multiple of 16384 (0: no table yet)
  uint32_t FirstRecord;    // 0: directly after the table
  uint32_t RecordCount;    // records allocated
  uint32_t RecordLength;   // bytes per record (48 for vector records)
  uint8_t Zero[92];
};

// One record of a vector file.
struct VECRECORD {
  int32_t Number;  // object number
  uint32_t Key;    // object key
  VECDATA Data;
};
#pragma pack(pop)
static_assert(sizeof(TABLEHEAD) == 128);
static_assert(sizeof(VECRECORD) == 48);

inline constexpr uint32_t kTableIdent = 0x00424154;  // "TAB"
inline constexpr uint32_t kTableVersion = 0x00010001;
inline constexpr int kTableBlockEntries = 16384;     // entries of one 64 KiB table block
inline constexpr int kTableBlockBytes = 65536;
inline constexpr int kTableWindowRecords = 2048;     // records of the record window
inline constexpr int kTableRecordLimit = 4096;       // longest record length accepted from a file

// The transfers of a sheet's vector file that a table goes through; the
// map storage answers them (a local file, or the map server).
class TVectorFileIo {
 public:
  // Opens the sheet's vector file, creating an empty one when missing: 1, or 0.
  virtual int OpenVectFile(int sheet) = 0;
  // Length of the sheet's open vector file in bytes; 0 when unknown.
  virtual int64_t GetVectFileLength(int sheet) = 0;
  // Reads up to length bytes at the position: the count read (less than
  // length only at the end of the file, 0 past it), or -1 when the read fails.
  virtual int ReadVectBuffer(int sheet, int64_t position, void* buffer, int length) = 0;
  // Writes length bytes at the position: the count written, 0 on failure.
  virtual int WriteVectBuffer(int sheet, int64_t position, const void* buffer, int length) = 0;

 protected:
  ~TVectorFileIo() = default;
};

// The vector table of one map storage; one sheet's file open at a time.
// Not thread-safe: the storage calls it under its own lock. Failures give 0
// or null and leave their code in GetLastError(): 60003 read, 60004 write,
// 60005 bad head or record length, 60006 open. The destructor saves
// through the storage as well, so a storage calls Free before it closes the
// sheets' files.
class KST_EXPORT TTableFile {
 public:
  explicit TTableFile(TVectorFileIo* storage);
  ~TTableFile();
  TTableFile(const TTableFile&) = delete;
  TTableFile& operator=(const TTableFile&) = delete;

  // Save, then free both window buffers.
  void Free();
  void Close() { Save(); }
  // Forgets both windows and the open sheet without writing.
  void Clear();
  // Saves the current sheet's file and opens the sheet's one, reading and
  // checking its head: 1, or 0 (60006 open, 60003 short head, 60005 bad head).
  int Open(int sheet);
  // Opens (creating) the sheet's file and writes a new head with the
  // record length (48 for 0): 1, or 0.
  int Create(int sheet, int recordLength);
  // Raw transfers of the open sheet's file (counts as TVectorFileIo's).
  int Read(int64_t position, void* buffer, int length);
  int Write(int64_t position, const void* buffer, int length);
  // Writes what changed: the windows, then the head with the file length
  // brought up to date. 1, or 0 when a write failed.
  int Save();
  // Write the offset (record) window when it changed or always is set:
  // 1, or 0 without a window or when the write fails.
  int SaveOffsetBlock(int always);
  int SaveRecordBlock(int always);
  // Creates the window buffers: 1, or 0 (60005 for a bad record length).
  int Allocate();

  // Address of the object's record in the record window, valid until the
  // next call; null when it has none.
  char* GetRecord(int number);
  // Copies the first length bytes of the object's record of the sheet
  // (opened when another one is open): 1, or 0 when length exceeds the
  // record length or there is no record (the buffer is then untouched).
  int GetRecord(int sheet, int number, void* buffer, int length);
  // Stores the object's record (length bytes of data, the rest of the
  // record zero) or, for null data, removes it. A sheet whose file cannot
  // be opened gets a new one with 48-byte records, unless the file is there
  // with a head of another kind (60005), which is kept untouched. With
  // writeThrough the record, its offset entry and a changed head go to the
  // file at once. 1, or 0.
  int PutRecord(int sheet, int number, const void* data, int length, int writeThrough);
  // Address of the object's entry in the offset window, creating or growing
  // the table as needed; null on failure.
  uint32_t* GetRecordOffset(int number);
  // Brings the table block of the entry into the offset window: its address,
  // or null (60003).
  uint32_t* ReadOffsetBlock(int number);
  // Brings the record at the file position into the record window: its
  // address, or null outside the record area (60003 for a failed read).
  char* ReadRecordBlock(uint32_t position);
  // Grows the offset table to at least count entries, moving records that
  // the table would cover behind the record area: 1, or 0.
  int ReplaceOffset(int count);

  int GetLastError() const { return error_; }
  int Error(int code) { return error_ = code; }
  int Sheet() const { return sheet_; }
  const TABLEHEAD& Head() const { return head_; }
  int ExpectedCount() const { return expected_; }
  void ExpectedCount(int count) { expected_ = count > 0 ? count : 1024; }

 private:
  uint64_t TableEnd() const;
  uint64_t FirstRecordPosition() const;
  uint64_t RecordsEnd() const;
  uint32_t RecordBlockBytes() const;
  int CheckHead() const;
  int ReadHead();
  int WriteHead();
  int WriteOffsetEntry(const uint32_t* entry);
  int WriteZeroBlocks(uint64_t from, uint64_t to);
  int MoveRecords(uint64_t from, uint64_t to, uint64_t bytes);
  int ShiftEntries(uint64_t from, uint64_t to, int64_t displacement);
  // Reads length bytes at the position, zeros beyond the end: 1, or 0 (60003).
  int ReadPadded(uint64_t position, char* buffer, uint32_t length);
  void ForgetWindows();

  TVectorFileIo* io_;
  TABLEHEAD head_{};
  int headChanged_ = 0;
  int error_ = 0;
  std::unique_ptr<char[]> offsetBuffer_;
  uint64_t offsetBegin_ = 0;  // file position of the offset window
  int offsetLoaded_ = 0;
  int offsetChanged_ = 0;
  std::unique_ptr<char[]> recordBuffer_;
  uint32_t recordBufferLength_ = 0;  // record length the buffer was made for
  uint64_t recordBegin_ = 0;  // file position of the record window
  uint32_t recordSize_ = 0;   // bytes of the window (0: nothing loaded)
  int recordChanged_ = 0;
  int expected_ = 1024;
  int sheet_ = 0;
};

// What a vector file needs of its map: the object's record read and written
// through the storage (counts of bytes, 0 on failure).
class TVectorRecordAccess {
 public:
  virtual int ReadVector(int sheet, int number, void* record, int length) = 0;
  virtual int WriteVector(int sheet, int number, const void* record, int length) = 0;

 protected:
  ~TVectorRecordAccess() = default;
};

// The vector records of a map's objects, as the object handle uses them.
// Each call fails with 0 without a map, without a buffer or for a number
// below 1.
class KST_EXPORT TVectorFile {
 public:
  explicit TVectorFile(TVectorRecordAccess* map = nullptr) : map_(map) {}
  // Object number's vector data of the sheet into vector: 1, or 0 when the
  // object has none (vector untouched).
  int Record(int sheet, int number, VECDATA* vector) const;
  // Writes the object's record (number, key, vector): non-zero on success.
  int Record(int sheet, const VECDATA* vector, int number, uint32_t key) const;
  TVectorRecordAccess* Map() const { return map_; }

 private:
  TVectorRecordAccess* map_;
};

}  // namespace kst

#endif
