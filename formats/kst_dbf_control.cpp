/*
 * Collects the field list of a new table and forwards work on one open table to the dbf functions.
 * A list is filled first and then passed to Create, which, like Open, replaces the table held
 * before. Access by field name first turns the name into a 1-based number, with 0 for an unknown
 * one. Values are read in the Windows code page or UTF-8 and widened to UTF-16 only in the last
 * step.
 */
#include "formats/kst_dbf_control.h"

#include <cstring>

#include "platform/kst_text.h"

namespace kst {

namespace {

// The first name is read for at most 11 bytes, so it needs no terminator within them; the second
// must be zero-terminated.
bool SameName(const char* a, const char* b) {
  return EqualNoCase(std::string_view(a, strnlen(a, 11)), std::string_view(b));
}

// Code page 1252: Latin-1 with its own 0x80..0x9F.
std::u16string Cp1252ToUtf16(std::string_view text) {
  // 0xFFFD stands for the bytes that code page 1252 leaves undefined.
  static const char16_t high[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
  std::u16string out;
  out.reserve(text.size());
  // Outside 0x80..0x9F a byte equals its Unicode code point. The unsigned type keeps bytes from
  // 0x80 up from turning negative and missing the table.
  for (unsigned char c : text) out += c >= 0x80 && c < 0xA0 ? high[c - 0x80] : char16_t(c);
  return out;
}

}  // namespace

// ---- TDbfStructure ----

int TDbfStructure::Append(const char* name, char type, int width, int decimals) {
  if (Count >= kDbfMaxFields || Count < 0 || !name) return 0;
  // Cutting before the search makes names that differ only after 10 characters duplicates: after
  // "ObjectNameA", "ObjectNameB" is refused.
  const std::string cut(name, strnlen(name, 10));
  if (Find(cut.c_str())) return 0;
  if (width > 254) width = 254;
  if (type == 'N' && width > 18) width = 18;
  if (width < 0) width = 0;
  DBFCREATEFIELD& f = Field[Count];
  // Clearing the slot zeroes all 12 name bytes, so the copy of at most 10 stays terminated.
  f = DBFCREATEFIELD();
  f.Type = type;
  f.Width = uint16_t(width);
  f.Decimals = uint8_t(decimals < 0 ? 0 : decimals > 255 ? 255 : decimals);
  std::memcpy(f.Name, cut.data(), cut.size());
  return ++Count;
}

int TDbfStructure::Find(const char* name) const {
  if (!name) return 0;
  // Count is a public member, so the array size bounds the loop as well.
  for (int i = 0; i < Count && i < kDbfMaxFields; ++i)
    if (SameName(Field[i].Name, name)) return i + 1;
  return 0;
}

int TDbfStructure::AppendMapFields() {
  static const struct {
    const char* name;
    int width;
  } fields[] = {{"ObjectCode", 12}, {"ObjectKey", 32}, {"ObjectID", 12}, {"ObjectName", 254}};
  // Fields already present keep their own type and width, so a repeated call adds nothing. When
  // the list fills up, the rest are left out and only the count shows it.
  for (const auto& f : fields)
    if (!Find(f.name)) Append(f.name, 'C', f.width, 0);
  return Count;
}

int TDbfStructure::DeleteLastField() {
  if (Count > 0) Field[--Count] = DBFCREATEFIELD();
  return Count;
}

int TDbfStructure::ControlName(const char* name) {
  if (!name) return 0;
  if (name[0] >= '0' && name[0] <= '9') return 0;
  static const char forbidden[] = "\"';:\\/,<!@#$%^&*()-|{}[]\x1B.+=?>\xD7\xF7\xB9~` ";
  // An empty name never enters the loop and passes.
  for (const char* p = name; *p; ++p)
    if (std::memchr(forbidden, *p, sizeof forbidden - 1)) return 0;
  // The search length above leaves out the terminating zero of the list.
  return 1;
}

// ---- TDbfControl ----

int TDbfControl::Open(const char16_t* name, int mode) {
  Close();
  table_ = dbfOpen(name, mode);
  return table_ ? 1 : 0;
}

int TDbfControl::Open(const char* name, int mode) {
  // A null name returns before Close, so the table held so far stays open.
  if (!name) return 0;
  return Open(CutText(AnsiToUtf16(name), 1023).c_str(), mode);
}

int TDbfControl::Create(const char16_t* name, const TDbfStructure& structure) {
  Close();
  table_ = dbfCreate(name, &structure);
  return table_ ? 1 : 0;
}

int TDbfControl::Create(const char* name, const TDbfStructure& structure) {
  if (!name) return 0;
  return Create(CutText(AnsiToUtf16(name), 1023).c_str(), structure);
}

void TDbfControl::Close() {
  dbfClose(table_);
  // Without this, the destructor or the next Open would close the same table twice.
  table_ = nullptr;
}

int TDbfControl::PostRecord() {
  if (!table_) return 0;
  DBFBASE* old = table_;
  // dbfPostRecord closes the old table, so the member is cleared first; an exception then cannot
  // leave it pointing to a closed table.
  table_ = nullptr;
  table_ = dbfPostRecord(old);
  return table_ ? 1 : 0;
}

int TDbfControl::ReadDbfStructure(TDbfStructure& structure, int maxFields) {
  return dbfReadDbfStructure(table_, &structure, maxFields);
}

int TDbfControl::GetValue(const char* fieldName, char* buffer, int size) {
  const int field = dbfGetNameNumber(table_, fieldName);
  if (!field || !dbfGetValueAnsi(table_, field, buffer, size)) return 0;
  return dbfGetValueType(table_, field);
}

int TDbfControl::GetValue(int field, char* buffer, int size) { return dbfGetValueAnsi(table_, field, buffer, size); }

int TDbfControl::GetValue(int field, char16_t* buffer, int size, int codeType) {
  if (!buffer || size < 2) return 0;
  char text[264];
  if (!dbfGetValueAnsi(table_, field, text, sizeof text)) return 0;
  // The mark is consulted only for code type 0; an explicit type overrides it.
  if (codeType == 0 && table_->Header.CodePage == kDbfMarkUtf8) codeType = 3;
  std::u16string wide;
  switch (codeType) {
    case 1:
      DosDB2Win(text);
      wide = AnsiToUtf16(text);
      break;
    case 3: wide = Utf8ToUtf16(text); break;
    case 4: wide = Cp1252ToUtf16(text); break;
    default: wide = AnsiToUtf16(text); break;
  }
  CopyToWideBuffer(buffer, size_t(size), wide);
  return 1;
}

int TDbfControl::PutValue(const char* fieldName, const char* text, int length) {
  // An unknown name becomes field 0, which lies outside the valid numbers and gives 0.
  return dbfPutValue(table_, dbfGetNameNumber(table_, fieldName), text, length);
}

int TDbfControl::PutValue(int field, const char* text, int length) {
  return dbfPutValue(table_, field, text, length);
}

}  // namespace kst
