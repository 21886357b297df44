// Exported functions of the dBASE tables (api/kstmap/dbf.h): each a guard
// and one call of TDbfControl.
#include <cstdlib>
#include <cstring>
#include <memory>

#include "formats/kst_dbf_control.h"
#include "kstmap/dbf.h"
#include "platform/kst_guard.h"
#include "platform/kst_text.h"

using kst::TDbfControl;

namespace {

// A table handle is the address of the TDbfControl that OpenTable released, so the cast is the
// whole lookup; any other non-zero value would be used as an object.
TDbfControl* Control(HANDLE h) { return reinterpret_cast<TDbfControl*>(h); }

// The type of name selects the ANSI or the UTF-16 overload of Open.
template <class Name>
HANDLE OpenTable(const Name* name, int mode) {
  // The unique_ptr frees the control when Open fails or throws; after release the handle owns it
  // until dbCloseTable.
  auto control = std::make_unique<TDbfControl>();
  if (!control->Open(name, mode)) return 0;
  return HANDLE(control.release());
}

std::string FieldName(const WCHAR* name) { return kst::CutText(kst::Utf16ToAnsi(name), 31); }

// The control survives the reopening, so the caller's handle stays the same. After a 0 it holds no
// table but must still be closed.
int ReopenTable(TDbfControl* control) {
  return control->PostRecord();
}

int NameAndType(TDbfControl* c, int number, char* name, int size) {
  if (!c->GetValueName(number, name, size)) return 0;
  return c->GetValueType(number);
}

int NameAndTypeUn(TDbfControl* c, int number, WCHAR* name, int size) {
  char text[16];
  // size counts bytes, so below 2 not even the terminating zero of a UTF-16 text fits.
  if (size < 2 || !c->GetValueName(number, text, sizeof text)) return 0;
  kst::CopyToWideBuffer(name, size_t(size), kst::AnsiToUtf16(text));
  return c->GetValueType(number);
}

// The result tells only that the field was read: v starts at 0, and that is what the caller gets
// when ParseInteger stores nothing.
int ValueAsInt(TDbfControl* c, const char* field, int* value) {
  char text[64];
  if (!c->GetValue(field, text, sizeof text)) return 0;
  long long v = 0;
  kst::ParseInteger(text, &v);
  *value = int(v);
  return 1;
}

// 'O' fields: big-endian, positive values with the sign bit set, negative
// values with every bit inverted.
double OrderedDouble(const unsigned char* bytes) {
  uint64_t bits = 0;
  // Shifting the bytes in one by one gives the same number whatever the byte order of the
  // processor.
  for (int i = 0; i < 8; ++i) bits = (bits << 8) | bytes[i];
  // 1.0 (0x3FF0000000000000) is stored as BF F0 00..., whose top bit is set, so only that bit is
  // flipped back. -1.0 (0xBFF0000000000000) is stored as 40 0F FF..., whose top bit is clear, so
  // all bits are inverted.
  bits = (bits & 0x8000000000000000ull) ? bits ^ 0x8000000000000000ull : ~bits;
  double v;
  std::memcpy(&v, &bits, 8);
  return v;
}

// Binary fields are taken straight from the current record, since their bytes are no text; other
// types go through GetValue and ParseDouble.
int ValueAsDouble(TDbfControl* c, const char* field, double* value) {
  kst::DBFBASE* table = c->Table();
  const int number = c->GetNameNumber(field);
  // The record pointer is dereferenced below without the dbf functions, so a missing current
  // record has to be caught here.
  if (!number || !table || !table->Current) return 0;
  const int type = c->GetValueType(number);
  if (type == 'O' || type == 8) {
    // A narrower field would make the eight-byte read run into the next field or past the record.
    if (c->GetValueSize(number) < 8) return 0;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(table->Current + table->Offsets[size_t(number - 1)]);
    if (type == 'O') {
      *value = OrderedDouble(bytes);
    } else {
      // Type 8 holds a double in the processor's own byte order; memcpy is needed because a field
      // may start at an unaligned address.
      std::memcpy(value, bytes, 8);
    }
    return 1;
  }
  // A field's width is held in one byte, so the longest stored text, 255 bytes, fits with its
  // zero.
  char text[264];
  if (!c->GetValue(number, text, sizeof text)) return 0;
  double v = 0;
  kst::ParseDouble(text, &v);
  *value = v;
  return 1;
}

// Code type 0 lets the table's mark choose the conversion. The result is the text length, so an
// empty value gives 0 just as a failed read does.
int ValueAsCharUn(TDbfControl* c, const WCHAR* field, WCHAR* buffer, int size) {
  const int number = c->GetNameNumber(FieldName(field).c_str());
  if (!number || !c->GetValue(number, buffer, size, 0)) return 0;
  return int(kst::WideLength(buffer));
}

int PutValueUn(TDbfControl* c, const WCHAR* field, const WCHAR* text) {
  kst::DBFBASE* table = c->Table();
  if (!table) return 0;
  // A table held in UTF-8 takes UTF-8; any other the ANSI code page.
  const std::string bytes = table->Header.CodePage == kst::kDbfMarkUtf8
                                ? kst::CutUtf8(kst::Utf16ToUtf8(text), 259)
                                : kst::CutText(kst::Utf16ToAnsi(text), 259);
  // Only the value follows the table's mark; the field name is passed in the ANSI code page in
  // either case.
  return c->PutValue(FieldName(field).c_str(), bytes.c_str(), int(bytes.size()));
}

}  // namespace

// Each export gives the guard its fallback result, the condition on its arguments and the call to
// make.
KST_API HANDLE dbOpenTable(const char* name, int mode) { return KST_TRY(HANDLE(0), name, OpenTable(name, mode)); }
KST_API HANDLE dbOpenTableUn(const WCHAR* name, int mode) { return KST_TRY(HANDLE(0), name, OpenTable(name, mode)); }
// The destructor of the control closes the table, so the handle is dead afterwards.
KST_API void dbCloseTable(HANDLE table) { KST_TRY_VOID(table, delete Control(table)); }
KST_API int dbReopenTable(HANDLE table) { return KST_TRY(0, table, ReopenTable(Control(table))); }
KST_API int dbGetFieldCount(HANDLE table) { return KST_TRY(0, table, Control(table)->GetValueCount()); }
KST_API int dbGetRecordCount(HANDLE table) { return KST_TRY(0, table, Control(table)->GetRecordCount()); }
KST_API int dbGetNameAndTypeByNumber(HANDLE table, int number, char* name, int size) {
  return KST_TRY(0, table && name, NameAndType(Control(table), number, name, size));
}
KST_API int dbGetNameAndTypeByNumberUn(HANDLE table, int number, WCHAR* name, int size) {
  return KST_TRY(0, table && name, NameAndTypeUn(Control(table), number, name, size));
}
KST_API int dbGetPresicionByNumber(HANDLE table, int number) {
  return KST_TRY(0, table, Control(table)->GetValuePresicion(number));
}
KST_API int dbGotoFirst(HANDLE table) { return KST_TRY(0, table, Control(table)->GoFirstRecord()); }
KST_API int dbGotoNext(HANDLE table) { return KST_TRY(0, table, Control(table)->GoNextRecord()); }
KST_API int dbGetValueAsInt(HANDLE table, const char* field, int* value) {
  return KST_TRY(0, table && field && value, ValueAsInt(Control(table), field, value));
}
KST_API int dbGetValueAsIntUn(HANDLE table, const WCHAR* field, int* value) {
  return KST_TRY(0, table && field && value, ValueAsInt(Control(table), FieldName(field).c_str(), value));
}
KST_API int dbGetValueAsDouble(HANDLE table, const char* field, double* value) {
  return KST_TRY(0, table && field && value, ValueAsDouble(Control(table), field, value));
}
KST_API int dbGetValueAsDoubleUn(HANDLE table, const WCHAR* field, double* value) {
  return KST_TRY(0, table && field && value, ValueAsDouble(Control(table), FieldName(field).c_str(), value));
}
// Gives the field's type character on success, unlike the wide twin, which gives a length.
KST_API int dbGetValueAsChar(HANDLE table, const char* field, char* buffer, int size) {
  return KST_TRY(0, table && field && buffer, Control(table)->GetValue(field, buffer, size));
}
KST_API int dbGetValueAsCharUn(HANDLE table, const WCHAR* field, WCHAR* buffer, int size) {
  return KST_TRY(0, table && field && buffer, ValueAsCharUn(Control(table), field, buffer, size));
}
KST_API int dbPutValue(HANDLE table, const char* field, const char* text) {
  return KST_TRY(0, table && field && text, Control(table)->PutValue(field, text, int(std::strlen(text))));
}
KST_API int dbPutValueUn(HANDLE table, const WCHAR* field, const WCHAR* text) {
  return KST_TRY(0, table && field && text, PutValueUn(Control(table), field, text));
}
