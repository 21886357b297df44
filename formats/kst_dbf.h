// dBASE tables: one open table (DBFBASE) and the dbf functions that open,
// create and close tables, move a record cursor, read and write field
// values, and append, delete and undelete records.
//
// A table of less than 1,048,576,000 bytes opened read-only (mode 1) is
// mapped into memory whole; any other table is read and written through a
// window of 262144 / record length records. Text fields follow the
// code-page mark of the header (byte 29): 0x57 Windows code page 1251,
// 0x26 DOS code page 866, 0xFF UTF-8, 0 none. Texts of an unmarked table
// are in the code page that a ".cpg" file beside it names (as shapefile
// writers leave it); without one they are written as UTF-8 and read as
// UTF-8 when valid, else as code page 866, which older writers used.
// Level-7 tables (first byte 4) are read only.
//
// Failures of opening, creating and writing are reported at once with the
// file name through mapErrorMessageUn: 60001 memory, 60003 read, 60004
// write, 60005 bad structure, 60006 cannot open or create, 60040 bad
// description. Field numbers are 1-based; a number outside 1..fields
// gives 0.
#ifndef KST_FORMATS_DBF_H
#define KST_FORMATS_DBF_H

#include <cstdint>
#include <string>
#include <vector>

#include "kstmap/filemapping.h"
#include "platform/kst_file.h"

namespace kst {

enum : int {
  kDbfNoMemory = 60001,
  kDbfReadFault = 60003,
  kDbfWriteFault = 60004,
  kDbfBadStructure = 60005,
  kDbfCannotOpen = 60006,
  kDbfBadDescription = 60040,
};

// Open modes.
enum : int { kDbfReadOnly = 1, kDbfReadWrite = 2 };

// Code-page marks of the header and the types of a description.
enum : uint8_t { kDbfMarkWindows = 0x57, kDbfMarkDos = 0x26, kDbfMarkUtf8 = 0xFF, kDbfMarkNone = 0 };
enum : int32_t { kDbfCodeDos = 1, kDbfCodeWindows = 2, kDbfCodeUtf8 = 3, kDbfCodeNone = 4 };

enum : uint32_t { kDbfMapLimit = 1048576000u, kDbfWindowBytes = 262144u };

#pragma pack(push, 1)
struct DBFHEADER {
  uint8_t Version;
  uint8_t Year;  // years since 1900
  uint8_t Month;
  uint8_t Day;
  uint32_t RecordCount;
  uint16_t HeaderLength;
  uint16_t RecordLength;
  uint8_t Reserved[16];
  uint8_t Flags;
  uint8_t CodePage;
  uint8_t Reserved2[2];
};
static_assert(sizeof(DBFHEADER) == 32);

struct DBFFIELD {
  char Name[11];
  char Type;
  uint8_t Reserved[4];
  uint8_t Width;
  uint8_t Decimals;
  uint8_t Reserved2[14];
};
static_assert(sizeof(DBFFIELD) == 32);
#pragma pack(pop)

// One field of a description.
struct DBFCREATEFIELD {
  char Type = 'C';
  uint8_t Decimals = 0;
  uint16_t Width = 0;
  char Name[12] = {};
};
static_assert(sizeof(DBFCREATEFIELD) == 16);

enum : int { kDbfMaxFields = 512 };

// The description of a new table; Size must be above 31.
struct DBFCREATE {
  int32_t Size = int32_t(sizeof(DBFCREATE));
  int32_t Count = 0;
  int32_t CodeType = 0;  // kDbfCode...
  DBFCREATEFIELD Field[kDbfMaxFields];
};

class DBFBASE {
 public:
  DBFBASE() = default;
  DBFBASE(const DBFBASE&) = delete;
  DBFBASE& operator=(const DBFBASE&) = delete;
  ~DBFBASE();

  FileHandle File;                  // null when the table is mapped
  std::vector<char> Window;         // records of one window plus 1024 spare bytes
  const char* Records = nullptr;    // the window's first record (in Window or in the mapping)
  char* Current = nullptr;          // the current record, or null
  std::u16string FileName;
  int Mode = 0;
  uint32_t WindowLength = 0;        // bytes of one window
  uint32_t CurrentNumber = 0;       // 1-based, 0 without a current record
  uint32_t WindowFirst = 0;         // 1-based first record of the window, 0 when none is loaded
  uint32_t PerWindow = 0;
  int WindowChanged = 0;
  int Appended = 0;
  int HeaderChanged = 0;
  DBFHEADER Header = {};
  std::vector<DBFFIELD> Fields;
  std::vector<uint32_t> Offsets;    // of each field inside a record
  FILEMAPPING Mapping = {};
  bool Mapped = false;
  int Level7 = 0;
  // Code page of the texts of an unmarked table (mark 0), from the ".cpg"
  // file beside it: 1251, 866, 65001 (UTF-8), or 0 when it names none.
  int TextCodePage = 0;

  bool ReadOnly() const { return Mode == kDbfReadOnly || !File || readOnlyFile_; }
  void SetReadOnlyFile() { readOnlyFile_ = true; }

 private:
  bool readOnlyFile_ = false;
};

DBFBASE* dbfOpen(const char16_t* name, int mode);
DBFBASE* dbfCreate(const char16_t* name, const DBFCREATE* description);
void dbfClose(DBFBASE* table);
// Closes and opens again with the same name and mode: the new table, or null.
DBFBASE* dbfPostRecord(DBFBASE* table);
int dbfReadDbfStructure(DBFBASE* table, DBFCREATE* description, int maxFields);
// count bytes at a file offset into buffer, or (null buffer) a pointer to
// them inside the window or the mapping; null on failure.
const char* dbfRead(DBFBASE* table, uint32_t offset, char* buffer, uint32_t count);
uint32_t dbfGetRecordCount(DBFBASE* table);
uint32_t dbfGetRecordNumber(DBFBASE* table);
int dbfGoFirstRecord(DBFBASE* table);
int dbfGoNextRecord(DBFBASE* table);
int dbfGoPrevRecord(DBFBASE* table);
int dbfGoLastRecord(DBFBASE* table);
// n, -1 for a deleted record (current all the same), 0 outside 1..count.
int dbfGoRecordByNumber(DBFBASE* table, uint32_t number);
int dbfAppendRecord(DBFBASE* table);
int dbfDeleteRecord(DBFBASE* table);
int dbfUnDeleteRecord(DBFBASE* table);
int dbfGetValueCount(DBFBASE* table);
int dbfGetValueName(DBFBASE* table, int field, char* buffer, int size);
int dbfGetNameNumber(DBFBASE* table, const char* name);
int dbfGetValueSize(DBFBASE* table, int field);
int dbfGetValueType(DBFBASE* table, int field);
int dbfGetValuePresicion(DBFBASE* table, int field);
// The stored text (blanks trimmed, 'O' fields raw). 1 or 0.
int dbfGetValue(DBFBASE* table, int field, char* buffer, int size);
// As dbfGetValue, converted to the Windows code page (tables marked UTF-8
// stay UTF-8). 1 or 0.
int dbfGetValueAnsi(DBFBASE* table, int field, char* buffer, int size);
// Writes a Windows code page text (UTF-8 for tables marked 0xFF). 1 or 0.
int dbfPutValue(DBFBASE* table, int field, const char* text, int length);
int dbfSeekRecordByValue(DBFBASE* table, int field, const char* pattern);

// 1 when any of the first length bytes (up to a zero) is 128 or above.
int SeekRussianCharDB(const char* text, int length);
// Windows code page 1251 to DOS code page 866, in place.
void Win2DosDB(char* text, int length);
// DOS code page 866 to Windows code page 1251, a zero-terminated text in place.
void DosDB2Win(char* text);

}  // namespace kst

#endif
