/*
 * Opens, creates and edits dBASE tables through a DBFBASE handle, one current record at a time.
 * Smaller read-only tables are mapped whole; the others pass through a window, a buffer of
 * consecutive records that is written back before another range replaces it. The cursor functions
 * point Current at a record and the field functions work on its bytes, so a successful move has to
 * come before a value is read or put. Edits reach the file when the window moves or when dbfClose
 * runs, which also completes the header and the end mark. Text passes to callers as Windows 1251
 * through dbfGetValueAnsi and is converted back by dbfPutValue.
 */
#include "formats/kst_dbf.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <memory>

#include "kstmap/messages.h"
#include "kstmap/numbers.h"
#include "platform/kst_text.h"

namespace kst {

namespace {

void Report(int code, const std::u16string& name) { mapErrorMessageUn(code, name.c_str()); }

// Fields of type 'O' are copied byte for byte, without trimming or code page conversion.
bool IsText(char type) { return type != 'O'; }

// Records of the loaded window.
uint32_t WindowRecords(const DBFBASE* t) {
  // WindowFirst 0 means that nothing is loaded. The last window may be short: with 105 records, 50
  // per window and first record 101, it holds 5.
  if (!t->WindowFirst) return 0;
  const uint32_t count = t->Header.RecordCount;
  if (t->WindowFirst > count) return 0;
  return std::min(t->PerWindow, count - t->WindowFirst + 1);
}

uint32_t RecordLength(const DBFBASE* t) { return t->Header.RecordLength; }

uint64_t RecordOffset(const DBFBASE* t, uint32_t number) {
  // Records count from 1: with a header of 97 bytes and records of 20, record 3 starts at 97 + 2 *
  // 20 = 137. The 64-bit product keeps large tables from wrapping. Passing the record count plus 1
  // gives the end of the data.
  return uint64_t(t->Header.HeaderLength) + uint64_t(number - 1) * RecordLength(t);
}

// Writes the loaded window back. false (60004 reported) on failure.
bool FlushWindow(DBFBASE* t) {
  // A mapped table has no File and nothing to write, so this counts as success.
  if (!t->WindowChanged || !t->File) return true;
  // Only the records that exist are written, not the unused tail of the buffer, which would
  // otherwise make the file longer. On failure WindowChanged stays set and the next flush tries
  // again.
  const size_t bytes = size_t(WindowRecords(t)) * RecordLength(t);
  size_t done = 0;
  if (!WriteFileAt(t->File.Get(), RecordOffset(t, t->WindowFirst), t->Window.data(), bytes, &done) ||
      done != bytes) {
    Report(kDbfWriteFault, t->FileName);
    return false;
  }
  t->WindowChanged = 0;
  return true;
}

// Loads window k (records k x per + 1 ...). false when it cannot be read.
bool LoadWindow(DBFBASE* t, uint32_t k) {
  if (t->Mapped) return true;
  // Windows are numbered from 0: with 50 records per window, k = 2 starts at record 101.
  const uint32_t first = k * t->PerWindow + 1;
  if (t->WindowFirst == first) return true;
  // Pending edits must be saved before the buffer is overwritten. If that fails, the old window
  // stays loaded with its edits.
  if (!FlushWindow(t)) return false;
  // Current points into the buffer about to be reused. Clearing it together with WindowFirst means
  // that a failed read leaves no current record instead of a pointer to wrong bytes.
  t->Current = nullptr;
  t->WindowFirst = 0;
  const uint32_t count = t->Header.RecordCount;
  if (first > count) return false;
  const uint32_t records = std::min(t->PerWindow, count - first + 1);
  const size_t bytes = size_t(records) * RecordLength(t);
  size_t done = 0;
  if (!ReadFileAt(t->File.Get(), RecordOffset(t, first), t->Window.data(), bytes, &done) || done != bytes)
    return false;
  t->WindowFirst = first;
  return true;
}

// Makes record n current (loading its window). false outside 1..count.
bool Locate(DBFBASE* t, uint32_t n) {
  // A number out of range leaves the cursor where it was.
  if (n < 1 || n > t->Header.RecordCount) return false;
  if (!(t->WindowFirst && n >= t->WindowFirst && n < t->WindowFirst + WindowRecords(t))) {
    // For record 105 and 50 per window, 104 / 50 = 2 selects the window starting at 101. A mapped
    // table already has all its records in view, so a miss there cannot be loaded.
    if (t->Mapped || !LoadWindow(t, (n - 1) / t->PerWindow)) return false;
  }
  const char* base = t->Mapped ? t->Records : t->Window.data();
  // Mapped records are reached through the same writable pointer, so code that changes a record
  // has to check ReadOnly() first.
  t->Current = const_cast<char*>(base) + size_t(n - t->WindowFirst) * RecordLength(t);
  t->CurrentNumber = n;
  return true;
}

// The first byte of each record is its deletion flag, '*' for deleted and a blank otherwise.
bool Deleted(const DBFBASE* t) { return t->Current && t->Current[0] == '*'; }

bool ValidField(const DBFBASE* t, int field) { return t && field >= 1 && field <= int(t->Fields.size()); }

// Field offsets and a check that the fields fit in the record.
bool LayOut(DBFBASE* t) {
  t->Offsets.clear();
  // Fields start after the deletion flag: widths 10 and 5 give offsets 1 and 11 and need a record
  // of at least 16 bytes. A longer record is accepted.
  uint32_t offset = 1;
  for (const DBFFIELD& f : t->Fields) {
    t->Offsets.push_back(offset);
    offset += f.Width;
  }
  return offset <= t->Header.RecordLength;
}

void SetUpWindow(DBFBASE* t) {
  const uint32_t length = std::max<uint32_t>(RecordLength(t), 1);
  // At least one record fits, even when a record is longer than kDbfWindowBytes. The length was
  // raised to 1 above to avoid a division by zero.
  t->PerWindow = std::max<uint32_t>(kDbfWindowBytes / length, 1);
  t->WindowLength = t->PerWindow * length;
  t->Window.assign(size_t(t->WindowLength) + 1024, ' ');
}

// The raw bytes of a field of the current record.
const char* FieldBytes(const DBFBASE* t, int field) { return t->Current + t->Offsets[size_t(field - 1)]; }

bool ValidUtf8(const unsigned char* p, size_t n) {
  for (size_t i = 0; i < n;) {
    const unsigned char c = p[i];
    // The number of continuation bytes that the lead byte calls for; 9 marks a byte that cannot
    // start a character.
    size_t extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 9;
    // Also refuses a character cut off by the end of the text, and the lead bytes 0xC0 and 0xC1,
    // which could only encode ASCII in two bytes.
    if (extra == 9 || (extra == 1 && c < 0xC2) || i + extra >= n + (extra ? 0 : 1)) return false;
    for (size_t k = 1; k <= extra; ++k)
      if ((p[i + k] & 0xC0) != 0x80) return false;
    i += extra + 1;
  }
  return true;
}

// Windows 1251 bytes that code page 866 lacks and what they become.
unsigned char SpecialWinToDos(unsigned char b) {
  // A result of 0 tells the table builder that there is no replacement.
  switch (b) {
    case 0x82: case 0x91: case 0x92: return 0x27;
    case 0x84: case 0x93: case 0x94: return 0x22;
    case 0x85: return 0x3A;
    case 0x86: return 0xC5;
    case 0x87: return 0xD8;
    case 0x89: return 0x25;
    case 0x8B: case 0xAB: return 0x3C;
    case 0x9B: case 0xBB: return 0x3E;
    case 0x95: return 0x07;
    case 0x96: case 0x97: case 0xAD: return 0x2D;
    case 0x99: return 0x54;
    case 0xA6: return 0xB3;
    case 0xA7: return 0x15;
    case 0xA9: return 0x63;
    case 0xAC: return 0xBF;
    case 0xAE: return 0x52;
    case 0xB1: return 0x2B;
    case 0xB2: return 0x49;
    case 0xB3: return 0x69;
    case 0xB5: return 0xE7;
    case 0xB6: return 0x14;
    default: return 0;
  }
}

struct WinToDosTable {
  unsigned char map[256];
  WinToDosTable() {
    for (int b = 0; b < 256; ++b) {
      if (b < 0x80) {
        map[b] = static_cast<unsigned char>(b);
        continue;
      }
      const char16_t ch = ByteToChar16(static_cast<unsigned char>(b), 1251);
      unsigned char d = Char16ToByte(ch, 866);
      // A high byte that comes back as '?' or as ASCII has no counterpart in code page 866; the
      // special cases are asked next, and '?' is the last resort.
      if (d == '?' || d < 0x80) {
        const unsigned char s = SpecialWinToDos(static_cast<unsigned char>(b));
        d = s ? s : static_cast<unsigned char>('?');
      }
      map[b] = d;
    }
  }
};

const WinToDosTable& WinToDos() {
  // Built once, on the first conversion that needs it.
  static const WinToDosTable table;
  return table;
}

void Today(DBFHEADER& h) {
  const std::time_t now = std::time(nullptr);
  // The date is taken in UTC. tm_mon counts from 0, hence the 1 added to the month below.
  std::tm utc = {};
  gmtime_r(&now, &utc);
  h.Year = static_cast<uint8_t>(std::clamp(utc.tm_year, 0, 255));  // years since 1900
  h.Month = static_cast<uint8_t>(utc.tm_mon + 1);
  h.Day = static_cast<uint8_t>(utc.tm_mday);
}

// Reads the header and descriptors; the error code, or 0.
int ReadStructure(DBFBASE* t, uint64_t fileSize) {
  // The 32 bytes land directly in DBFHEADER, so its layout must match the file. dbfRead serves
  // both the mapped and the file case, and with a buffer given it does not need the window, which
  // is not set up yet.
  if (!dbfRead(t, 0, reinterpret_cast<char*>(&t->Header), 32)) return kDbfReadFault;
  const uint32_t headerLength = t->Header.HeaderLength;
  // These tables have 48-byte field descriptors; the other versions use 32-byte ones.
  t->Level7 = (t->Header.Version & 0x07) == 4 ? 1 : 0;
  if (headerLength > fileSize) return kDbfReadFault;
  t->Fields.clear();
  if (t->Level7) {
    // Each block is read from 64 + 48 * i and its name taken at byte 4, so the first name lies at
    // file offset 68.
    const int count = headerLength > 64 ? int((headerLength - 64) / 48) : 0;
    for (int i = 0; i < count; ++i) {
      unsigned char d[48];
      if (!dbfRead(t, uint32_t(64 + 48 * i), reinterpret_cast<char*>(d), 48)) return kDbfReadFault;
      if (d[4] == 0x0D) break;
      DBFFIELD f = {};
      // The name is cut to 10 bytes, and the zeroed structure supplies its terminator.
      std::memcpy(f.Name, d + 4, 10);
      f.Type = char(d[36]);
      f.Width = d[37];
      t->Fields.push_back(f);
    }
  } else {
    // The 33 bytes are the 32-byte header and the closing 0x0D: a header length of 97 leaves 64
    // bytes, or 2 fields.
    const int count = headerLength > 33 ? int((headerLength - 33) / 32) : 0;
    if (count > 0) {
      std::vector<DBFFIELD> fields(static_cast<size_t>(count));
      // The descriptors are read straight into the array, so DBFFIELD has to stay exactly 32 bytes
      // long and in file order.
      if (!dbfRead(t, 32, reinterpret_cast<char*>(fields.data()), uint32_t(count) * 32)) return kDbfReadFault;
      for (const DBFFIELD& f : fields) {
        if (f.Name[0] == 0x0D) break;  // the end of the descriptors comes early (extra header bytes)
        t->Fields.push_back(f);
        t->Fields.back().Name[10] = 0;
      }
    }
  }
  char mark = 0;
  // A missing end mark is reported but does not stop the opening; only unusable fields or a zero
  // record length do.
  if (headerLength < 1 || !dbfRead(t, headerLength - 1, &mark, 1) || mark != 0x0D) Report(kDbfBadStructure, t->FileName);
  if (t->Fields.empty() || t->Header.RecordLength == 0 || !LayOut(t)) return kDbfBadStructure;
  // The number of whole records that the file can hold. With a 97-byte header, 20-byte records and
  // a file of 200 bytes this is 103 / 20 = 5. A header count of 0 or above this is replaced, while
  // a smaller one is kept, so later reads stay inside the file.
  const uint64_t fit = fileSize > headerLength ? (fileSize - headerLength) / t->Header.RecordLength : 0;
  if (t->Header.RecordCount == 0 || t->Header.RecordCount > fit) t->Header.RecordCount = uint32_t(fit);
  return 0;
}

// The code page named by the ".cpg" file beside an unmarked table.
int CodePageFile(const std::u16string& table) {
  std::u16string name = table;
  const size_t dot = name.rfind(u'.');
  const size_t slash = name.find_last_of(u"/\\");
  // The dot counts only when it follows the last slash; otherwise a dot in a folder name would cut
  // the path there.
  if (dot != std::u16string::npos && (slash == std::u16string::npos || dot > slash)) name.resize(dot);
  name += u".cpg";
  std::string text;
  if (!ReadWholeFile(name, &text, 256)) return 0;
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32) text.pop_back();
  const std::string upper = ToUpper(text);
  if (upper == "UTF-8" || upper == "UTF8" || upper == "65001") return 65001;
  // The number may stand anywhere in the text, so "CP1251" and "windows-1251" both match. A final
  // 0 leaves the choice to the test in dbfGetValueAnsi.
  if (upper.find("1251") != std::string::npos) return 1251;
  if (upper.find("866") != std::string::npos) return 866;
  return 0;
}

}  // namespace

DBFBASE::~DBFBASE() {
  if (Mapped) mapCloseTheFileMapping(&Mapping);
}

// ---- opening, creating, closing ----

DBFBASE* dbfOpen(const char16_t* name, int mode) {
  if (!name || !*name) return nullptr;
  auto t = std::make_unique<DBFBASE>();
  t->FileName = std::u16string(name).substr(0, 1023);
  t->Mode = mode;
  uint64_t size = 0;
  if (mode == kDbfReadOnly) {
    FileHandle file(OpenFile(t->FileName, kAccessRead, kShareReadWrite, kOpenExisting));
    if (!file) {
      Report(kDbfCannotOpen, t->FileName);
      return nullptr;
    }
    const int64_t s = FileSize(file.Get());
    size = s > 0 ? uint64_t(s) : 0;
    // Empty tables and those from kDbfMapLimit upwards are read through the window instead.
    if (size > 0 && size < kDbfMapLimit) {
      // The mapping opens the file again by name, so this handle is no longer needed.
      file.Close();
      if (mapOpenTheFileMappingUn(t->FileName.c_str(), 0, 0, &t->Mapping) == 0) return nullptr;
      t->Mapped = true;
    } else {
      t->File = std::move(file);
    }
  } else {
    t->File.Reset(OpenFile(t->FileName, kAccessReadWrite, kShareReadWrite, kOpenExisting));
    if (!t->File) {
      // Only kDbfReadWrite insists on write access; the remaining modes fall back to reading and
      // mark the table read-only, which makes the editing functions return 0.
      if (mode == kDbfReadWrite) {
        Report(kDbfCannotOpen, t->FileName);
        return nullptr;
      }
      t->File.Reset(OpenFile(t->FileName, kAccessRead, kShareReadWrite, kOpenExisting));
      if (!t->File) {
        Report(kDbfCannotOpen, t->FileName);
        return nullptr;
      }
      t->SetReadOnlyFile();
    }
    const int64_t s = FileSize(t->File.Get());
    size = s > 0 ? uint64_t(s) : 0;
  }
  int error = 0;
  try {
    error = ReadStructure(t.get(), size);
  } catch (const std::bad_alloc&) {
    // The field lists grow with what the file declares, so running out of memory is turned into an
    // ordinary error code.
    error = kDbfNoMemory;
  }
  if (error) {
    Report(error, t->FileName);
    return nullptr;
  }
  // The ".cpg" file is consulted only when the header names no code page.
  if (t->Header.CodePage == kDbfMarkNone) t->TextCodePage = CodePageFile(t->FileName);
  if (t->Mapped) {
    t->Records = static_cast<const char*>(t->Mapping.View) + t->Mapping.StartInView + t->Header.HeaderLength;
    // A mapped table is treated as one window that starts at record 1 and holds every record, so
    // Locate never has to load anything. For an empty table WindowRecords still gives 0.
    t->PerWindow = std::max<uint32_t>(t->Header.RecordCount, 1);
    t->WindowLength = t->Header.RecordCount * uint32_t(t->Header.RecordLength);
    t->WindowFirst = 1;
  } else {
    try {
      SetUpWindow(t.get());
    } catch (const std::bad_alloc&) {
      Report(kDbfNoMemory, t->FileName);
      return nullptr;
    }
  }
  return t.release();
}

DBFBASE* dbfCreate(const char16_t* name, const DBFCREATE* description) {
  if (!name || !*name || !description) return nullptr;
  const std::u16string fileName = std::u16string(name).substr(0, 1023);
  if (description->Size <= 31) {
    Report(kDbfBadDescription, fileName);
    return nullptr;
  }
  auto t = std::make_unique<DBFBASE>();
  t->FileName = fileName;
  t->Mode = kDbfReadWrite;
  DBFHEADER& h = t->Header;
  h.Version = 3;
  Today(h);
  switch (description->CodeType) {
    case kDbfCodeDos: h.CodePage = kDbfMarkDos; break;
    case kDbfCodeUtf8: h.CodePage = kDbfMarkUtf8; break;
    case kDbfCodeNone: h.CodePage = kDbfMarkNone; break;
    default: h.CodePage = kDbfMarkWindows; break;
  }
  // The deletion flag takes the first byte.
  uint32_t recordLength = 1;
  const int count = std::clamp(description->Count, 0, int(kDbfMaxFields));
  for (int i = 0; i < count; ++i) {
    const DBFCREATEFIELD& in = description->Field[i];
    uint32_t width = in.Width;
    // Russian letters take two bytes in UTF-8, so the width, given in characters, is doubled: 50
    // becomes 100, while 200 becomes 400 and is then limited to 254.
    if (description->CodeType == kDbfCodeUtf8 && in.Type == 'C') width *= 2;
    width = std::min<uint32_t>(width, 254);
    // The record length is stored in 16 bits. The field that would pass the limit and all those
    // after it are left out.
    if (recordLength + width > 65000) break;
    DBFFIELD f = {};
    std::memcpy(f.Name, in.Name, strnlen(in.Name, 10));
    f.Type = in.Type;
    f.Width = static_cast<uint8_t>(width);
    f.Decimals = in.Decimals;
    t->Fields.push_back(f);
    recordLength += width;
  }
  if (t->Fields.empty()) {
    Report(kDbfBadStructure, fileName);
    return nullptr;
  }
  h.RecordLength = static_cast<uint16_t>(recordLength);
  // Three fields give 3 * 32 + 33 = 129 bytes.
  h.HeaderLength = static_cast<uint16_t>(t->Fields.size() * 32 + 33);
  LayOut(t.get());
  // Creating empties an existing file of that name, so this comes after all the checks on the
  // description. Exclusive access is tried first, then shared.
  t->File.Reset(OpenFile(fileName, kAccessReadWrite, 0, kCreateAlways));
  if (!t->File) t->File.Reset(OpenFile(fileName, kAccessReadWrite, kShareReadWrite, kCreateAlways));
  if (!t->File) {
    Report(kDbfCannotOpen, fileName);
    return nullptr;
  }
  // Header, descriptors and the closing 0x0D go out in one write. The end mark 0x1A follows in
  // dbfClose, and only once records were appended.
  std::string bytes(reinterpret_cast<const char*>(&h), 32);
  bytes.append(reinterpret_cast<const char*>(t->Fields.data()), t->Fields.size() * 32);
  bytes += '\x0D';
  size_t done = 0;
  if (!WriteFileAt(t->File.Get(), 0, bytes.data(), bytes.size(), &done) || done != bytes.size()) {
    Report(kDbfWriteFault, fileName);
    return nullptr;
  }
  SetUpWindow(t.get());
  return t.release();
}

// Takes ownership: the table is freed on every path, even when a write fails. Failures are
// reported but not returned.
void dbfClose(DBFBASE* table) {
  if (!table) return;
  std::unique_ptr<DBFBASE> t(table);
  if (!t->File || t->ReadOnly()) return;
  size_t done = 0;
  if (t->HeaderChanged &&
      (!WriteFileAt(t->File.Get(), 0, &t->Header, 32, &done) || done != 32))
    Report(kDbfWriteFault, t->FileName);
  FlushWindow(t.get());
  if (t->Appended) {
    // Appended records overwrite the old end mark, so a new one goes right after the last record
    // unless it is there already. This follows the flush, so that the records are in place first.
    const uint64_t end = RecordOffset(t.get(), t->Header.RecordCount + 1);
    char last = 0;
    if (!ReadFileAt(t->File.Get(), end, &last, 1, &done) || done != 1 || last != 0x1A) {
      const char eof = 0x1A;
      if (!WriteFileAt(t->File.Get(), end, &eof, 1, &done) || done != 1) Report(kDbfWriteFault, t->FileName);
    }
  }
}

// Forces the pending changes into the file by closing and reopening it. The old pointer is invalid
// afterwards, even when null is returned, and the cursor has to be set again on the new handle.
DBFBASE* dbfPostRecord(DBFBASE* table) {
  if (!table) return nullptr;
  const std::u16string name = table->FileName;
  const int mode = table->Mode;
  dbfClose(table);
  return dbfOpen(name.c_str(), mode);
}

int dbfReadDbfStructure(DBFBASE* table, DBFCREATE* description, int maxFields) {
  if (!table || !description || maxFields < 1) return 0;
  const int count = std::min({int(table->Fields.size()), maxFields, int(kDbfMaxFields)});
  description->Count = count;
  switch (table->Header.CodePage) {
    case kDbfMarkDos: description->CodeType = kDbfCodeDos; break;
    case kDbfMarkUtf8: description->CodeType = kDbfCodeUtf8; break;
    case kDbfMarkNone: description->CodeType = kDbfCodeNone; break;
    // Any other code page mark is described as Windows, so a copy made from this description may
    // carry a different mark.
    default: description->CodeType = kDbfCodeWindows; break;
  }
  for (int i = 0; i < count; ++i) {
    const DBFFIELD& f = table->Fields[size_t(i)];
    DBFCREATEFIELD& out = description->Field[i];
    out = DBFCREATEFIELD();
    out.Type = f.Type;
    out.Decimals = f.Decimals;
    out.Width = f.Width;
    std::memcpy(out.Name, f.Name, strnlen(f.Name, 10));
  }
  return count;
}

const char* dbfRead(DBFBASE* t, uint32_t offset, char* buffer, uint32_t count) {
  if (!t) return nullptr;
  if (t->Mapped) {
    const char* p = mapReadTheFileMapping(&t->Mapping, offset, count);
    if (!p) return nullptr;
    // Without a buffer the result points into the mapping or the window. A pointer into the window
    // is good only until the window is loaded or reused.
    if (!buffer) return p;
    std::memcpy(buffer, p, count);
    return buffer;
  }
  if (!t->File) return nullptr;
  if (!buffer) {
    if (t->Window.size() < count) return nullptr;
    if (t->WindowFirst && offset == RecordOffset(t, t->WindowFirst)) return t->Window.data();
    // The window now serves as plain read space, so its edits are saved first and it is marked as
    // holding no records; the cursor is lost.
    if (!FlushWindow(t)) return nullptr;
    t->WindowFirst = 0;
    t->Current = nullptr;
    buffer = t->Window.data();
  }
  size_t done = 0;
  if (!ReadFileAt(t->File.Get(), offset, buffer, count, &done) || done != count) return nullptr;
  return buffer;
}

// ---- the cursor ----

uint32_t dbfGetRecordCount(DBFBASE* t) { return t ? t->Header.RecordCount : 0; }
uint32_t dbfGetRecordNumber(DBFBASE* t) { return t && t->Current ? t->CurrentNumber : 0; }

int dbfGoRecordByNumber(DBFBASE* t, uint32_t number) {
  if (!t || !Locate(t, number)) return 0;
  // A deleted record gives -1 but still becomes current, so it can be read or undeleted.
  return Deleted(t) ? -1 : int(number);
}

int dbfGoFirstRecord(DBFBASE* t) {
  if (!t || !Locate(t, 1)) return 0;
  return Deleted(t) ? dbfGoNextRecord(t) : 1;
}

int dbfGoNextRecord(DBFBASE* t) {
  if (!t || !t->Current) return 0;
  // Reaching the end gives 0, and the cursor then rests on the last record looked at, which may be
  // a deleted one.
  for (uint32_t n = t->CurrentNumber + 1; n <= t->Header.RecordCount; ++n) {
    if (!Locate(t, n)) return 0;
    if (!Deleted(t)) return int(n);
  }
  return 0;
}

int dbfGoPrevRecord(DBFBASE* t) {
  if (!t || !t->Current) return 0;
  // The test uses the value before the decrement: starting at record 3, the loop visits 2 and 1,
  // then stops without reaching 0.
  for (uint32_t n = t->CurrentNumber; n-- > 1;) {
    if (!Locate(t, n)) return 0;
    if (!Deleted(t)) return int(n);
  }
  return 0;
}

int dbfGoLastRecord(DBFBASE* t) {
  // In an empty table the count is 0, which Locate refuses.
  if (!t || !Locate(t, t->Header.RecordCount)) return 0;
  return Deleted(t) ? dbfGoPrevRecord(t) : int(t->CurrentNumber);
}

int dbfAppendRecord(DBFBASE* t) {
  if (!t || t->ReadOnly()) return 0;
  const uint32_t length = RecordLength(t);
  const uint32_t number = t->Header.RecordCount + 1;
  const std::string blank(length, ' ');
  size_t done = 0;
  // The blank record goes to the file before the count changes, so a failed write leaves the table
  // as it was.
  if (!WriteFileAt(t->File.Get(), RecordOffset(t, number), blank.data(), length, &done) || done != length) {
    Report(kDbfWriteFault, t->FileName);
    return 0;
  }
  // Has to be taken before the count grows, since WindowRecords depends on it. With a window from
  // 101 holding 5 of 50 records, record 106 equals 101 + 5 and is blanked in the buffer as well;
  // otherwise the window would show stale bytes there. If the window is full, Locate loads the
  // next one.
  const uint32_t loaded = WindowRecords(t);
  t->Header.RecordCount = number;
  t->HeaderChanged = 1;
  t->Appended = 1;
  // The new record joins the loaded window when it follows its last record there.
  if (t->WindowFirst && number == t->WindowFirst + loaded && loaded < t->PerWindow)
    std::memset(t->Window.data() + size_t(loaded) * length, ' ', length);
  return Locate(t, number) ? 1 : 0;
}

static int MarkRecord(DBFBASE* t, char mark) {
  if (!t || t->ReadOnly() || !t->Current) return 0;
  // Changes the window only; the file follows at the next flush.
  t->Current[0] = mark;
  t->WindowChanged = 1;
  return 1;
}

// The contents stay in the record. The next, previous, first and last moves skip it until it is
// undeleted.
int dbfDeleteRecord(DBFBASE* t) { return MarkRecord(t, '*'); }
int dbfUnDeleteRecord(DBFBASE* t) { return MarkRecord(t, ' '); }

// ---- fields ----

int dbfGetValueCount(DBFBASE* t) { return t ? int(t->Fields.size()) : 0; }

int dbfGetValueName(DBFBASE* t, int field, char* buffer, int size) {
  // A full name has 10 characters, so at least 11 are required and the name is never cut.
  if (!ValidField(t, field) || !buffer || size <= 10) return 0;
  const DBFFIELD& f = t->Fields[size_t(field - 1)];
  const size_t n = strnlen(f.Name, 10);
  std::memcpy(buffer, f.Name, n);
  buffer[n] = 0;
  return 1;
}

int dbfGetNameNumber(DBFBASE* t, const char* name) {
  if (!t || !name) return 0;
  for (size_t i = 0; i < t->Fields.size(); ++i) {
    const DBFFIELD& f = t->Fields[i];
    // Stored names may fill all 10 bytes without a terminator, hence the bounded length. A longer
    // search name matches nothing.
    if (EqualNoCase(std::string_view(f.Name, strnlen(f.Name, 10)), name)) return int(i + 1);
  }
  return 0;
}

int dbfGetValueSize(DBFBASE* t, int field) { return ValidField(t, field) ? t->Fields[size_t(field - 1)].Width : 0; }
int dbfGetValueType(DBFBASE* t, int field) {
  return ValidField(t, field) ? static_cast<unsigned char>(t->Fields[size_t(field - 1)].Type) : 0;
}
int dbfGetValuePresicion(DBFBASE* t, int field) {
  return ValidField(t, field) ? t->Fields[size_t(field - 1)].Decimals : 0;
}

int dbfGetValue(DBFBASE* t, int field, char* buffer, int size) {
  if (!ValidField(t, field) || !t->Current || !buffer || size < 1) return 0;
  const DBFFIELD& f = t->Fields[size_t(field - 1)];
  const char* p = FieldBytes(t, field);
  size_t n = f.Width;
  if (IsText(f.Type)) {
    while (n > 0 && *p == ' ') ++p, --n;
    while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == 0)) --n;
  }
  // A value too long for the buffer is cut without an error; the result is still 1.
  n = std::min(n, size_t(size - 1));
  std::memcpy(buffer, p, n);
  buffer[n] = 0;
  return 1;
}

int dbfGetValueAnsi(DBFBASE* t, int field, char* buffer, int size) {
  if (!dbfGetValue(t, field, buffer, size)) return 0;
  if (!IsText(t->Fields[size_t(field - 1)].Type)) return 1;
  const uint8_t mark = t->Header.CodePage;
  // An unmarked table goes by its ".cpg" page. If that is unknown, text with high bytes that form
  // valid UTF-8 is converted from UTF-8, and the rest falls through to the code page 866
  // conversion below.
  if (mark == kDbfMarkNone) {
    if (t->TextCodePage == 1251) return 1;
    // Our own unmarked tables hold UTF-8; older writers' hold code page 866.
    const size_t n = std::strlen(buffer);
    if (t->TextCodePage == 65001 ||
        (t->TextCodePage == 0 && SeekRussianCharDB(buffer, int(n)) &&
         ValidUtf8(reinterpret_cast<unsigned char*>(buffer), n))) {
      // The result fits in place, because a character takes one byte in 1251 and at least one in
      // UTF-8.
      CopyToBuffer(buffer, size_t(size), Utf16ToCodePage(Utf8ToUtf16(buffer), 1251));
      return 1;
    }
  }
  if (mark == kDbfMarkDos || mark == kDbfMarkNone) DosDB2Win(buffer);
  return 1;
}

int dbfPutValue(DBFBASE* t, int field, const char* text, int length) {
  if (!ValidField(t, field) || t->ReadOnly() || !t->Current || !text || length <= 0) return 0;
  const DBFFIELD& f = t->Fields[size_t(field - 1)];
  const size_t width = f.Width;
  std::string bytes(text, size_t(length));
  const uint8_t mark = t->Header.CodePage;
  const int page = mark == kDbfMarkNone ? t->TextCodePage : 0;
  // The caller's text is taken as Windows 1251. An unmarked table is written in UTF-8 unless its
  // ".cpg" file names 1251 or 866.
  if (mark == kDbfMarkNone && page != 1251 && page != 866) {
    bytes = CutUtf8(Utf16ToUtf8(CodePageToUtf16(bytes, 1251)), 255);
  }
  if (bytes.size() > width) {
    // bytes[cut] is the first byte dropped. With width 3 and two letters of two bytes each, byte 3
    // continues the second letter, so cut goes back to 2 and only the first letter is stored.
    size_t cut = width;
    // A UTF-8 character is not split.
    if ((mark == kDbfMarkNone && page != 1251 && page != 866) || mark == kDbfMarkUtf8)
      while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80) --cut;
    bytes.resize(cut);
  }
  if ((mark == kDbfMarkDos || page == 866) && SeekRussianCharDB(bytes.data(), int(bytes.size())))
    Win2DosDB(bytes.data(), int(bytes.size()));
  char* p = t->Current + t->Offsets[size_t(field - 1)];
  if (bytes.size() < width) {
    // The whole field is blanked first so that nothing of a longer old value remains. Numbers are
    // set to the right: "12" in a field of 5 gets three blanks before it.
    std::memset(p, ' ', width);
    const bool right = f.Type == 'N' || f.Type == 'F';
    std::memcpy(p + (right ? width - bytes.size() : 0), bytes.data(), bytes.size());
  } else {
    std::memcpy(p, bytes.data(), width);
  }
  t->WindowChanged = 1;
  return 1;
}

int dbfSeekRecordByValue(DBFBASE* t, int field, const char* pattern) {
  if (!ValidField(t, field) || !pattern) return 0;
  const size_t width = t->Fields[size_t(field - 1)].Width;
  std::string text;
  // Each search starts again at the first record and skips deleted ones. On a match the cursor
  // stays on the record found.
  for (int n = dbfGoFirstRecord(t); n > 0; n = dbfGoNextRecord(t)) {
    // Fields have no terminator, so the width is given. The value is compared as stored, with its
    // padding and in the table's own code page.
    text.assign(FieldBytes(t, field), width);
    if (mapCompareString(text.c_str(), pattern) == 2) return n;
  }
  return 0;
}

// ---- code pages ----

int SeekRussianCharDB(const char* text, int length) {
  // Any byte from 0x80 up counts, not only letters; the scan ends at a zero byte or at length.
  if (!text) return 0;
  for (int i = 0; i < length && text[i]; ++i)
    if (static_cast<unsigned char>(text[i]) >= 0x80) return 1;
  return 0;
}

void Win2DosDB(char* text, int length) {
  // Plain ASCII is the same in both code pages, so it returns before the table is needed.
  if (!text || !SeekRussianCharDB(text, length)) return;
  const WinToDosTable& table = WinToDos();
  for (int i = 0; i < length; ++i) text[i] = char(table.map[static_cast<unsigned char>(text[i])]);
}

void DosDB2Win(char* text) {
  if (!text) return;
  // Converts in place up to the terminator. The letters lie in two ranges with different shifts:
  // 0x80 becomes 0xC0 and 0xE0 becomes 0xF0. High bytes that match no branch, such as 0xB0 to
  // 0xDF, are left unchanged.
  for (unsigned char* p = reinterpret_cast<unsigned char*>(text); *p; ++p) {
    const unsigned char b = *p;
    if (b >= 0x80 && b <= 0xAF) *p = static_cast<unsigned char>(b + 0x40);
    else if (b >= 0xE0 && b <= 0xEF) *p = static_cast<unsigned char>(b + 0x10);
    else if (b == 0xF0) *p = 0xA8;  // Ё
    else if (b == 0xF1) *p = 0xB8;  // ё
    else if (b == 0xFC) *p = 0xB9;
  }
}

}  // namespace kst
