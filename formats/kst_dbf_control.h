// Helpers over the dbf functions: TDbfStructure builds the description of
// a new table field by field (with the standard fields that tie a row to a
// map object), TDbfControl wraps one open table for callers that work by
// field name. A db handle of the exported interface is a TDbfControl.
#ifndef KST_FORMATS_DBF_CONTROL_H
#define KST_FORMATS_DBF_CONTROL_H

#include "formats/kst_dbf.h"

namespace kst {

class TDbfStructure : public DBFCREATE {
 public:
  TDbfStructure() = default;
  // The new field count, or 0: 512 fields exist, a null name, or a field of
  // that name (case ignored). Widths are limited to 254 ('N' to 18); the
  // name is cut to 10 characters.
  int Append(const char* name, char type, int width, int decimals);
  // 1-based number of the field of that name (case ignored), or 0.
  int Find(const char* name) const;
  // Appends ObjectCode, ObjectKey, ObjectID and ObjectName where missing;
  // the field count.
  int AppendMapFields();
  int DeleteLastField();
  // 0 when the name begins with a digit or holds a character that field
  // names may not hold; 1 otherwise.
  static int ControlName(const char* name);
};

class TDbfControl {
 public:
  TDbfControl() = default;
  ~TDbfControl() { Close(); }
  TDbfControl(const TDbfControl&) = delete;
  TDbfControl& operator=(const TDbfControl&) = delete;

  int Open(const char16_t* name, int mode);
  int Open(const char* name, int mode);  // ANSI code page
  int Create(const char16_t* name, const TDbfStructure& structure);
  int Create(const char* name, const TDbfStructure& structure);
  void Close();
  // Closes and reopens the table, writing pending changes; 1, or 0 (the
  // control then holds no table).
  int PostRecord();
  int ReadDbfStructure(TDbfStructure& structure, int maxFields);

  // The field's text in the Windows code page; the field's type character,
  // or 0 when the field is unknown or unreadable.
  int GetValue(const char* fieldName, char* buffer, int size);
  int GetValue(int field, char* buffer, int size);
  // The field as UTF-16 (size in bytes). codeType: 1 DOS text, 2 ANSI, 3
  // UTF-8, 4 code page 1252; 0 by the table's mark (UTF-8 for tables held
  // in UTF-8, else the ANSI code page). Non-zero on success.
  int GetValue(int field, char16_t* buffer, int size, int codeType);
  int PutValue(const char* fieldName, const char* text, int length);
  int PutValue(int field, const char* text, int length);

  int GetValueCount() { return dbfGetValueCount(table_); }
  int GetRecordCount() { return int(dbfGetRecordCount(table_)); }
  int GetValueName(int field, char* buffer, int size) { return dbfGetValueName(table_, field, buffer, size); }
  int GetValueType(int field) { return dbfGetValueType(table_, field); }
  int GetValuePresicion(int field) { return dbfGetValuePresicion(table_, field); }
  int GetValueSize(int field) { return dbfGetValueSize(table_, field); }
  int GetNameNumber(const char* name) { return dbfGetNameNumber(table_, name); }
  int GoFirstRecord() { return dbfGoFirstRecord(table_); }
  int GoNextRecord() { return dbfGoNextRecord(table_); }
  int GoPrevRecord() { return dbfGoPrevRecord(table_); }
  int GoLastRecord() { return dbfGoLastRecord(table_); }
  int GoRecordByNumber(int number) { return number > 0 ? dbfGoRecordByNumber(table_, uint32_t(number)) : 0; }
  int GetRecordNumber() { return int(dbfGetRecordNumber(table_)); }
  int AppendRecord() { return dbfAppendRecord(table_); }
  int DeleteRecord() { return dbfDeleteRecord(table_); }
  int UnDeleteRecord() { return dbfUnDeleteRecord(table_); }
  int SeekRecordByValue(int field, const char* pattern) { return dbfSeekRecordByValue(table_, field, pattern); }
  const char* Read(uint32_t offset, char* buffer, uint32_t count) { return dbfRead(table_, offset, buffer, count); }

  DBFBASE* Table() const { return table_; }

 private:
  DBFBASE* table_ = nullptr;
};

}  // namespace kst

#endif
