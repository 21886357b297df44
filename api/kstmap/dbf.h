/* dBASE tables of the "db" family: a handle over one open table, values
   read and written by field name, records walked from the first. Field
   names are 8-bit in the ANSI code page (the Un forms take UTF-16, cut to
   31 characters). Texts are in the Windows code page: tables marked for
   the DOS code page are converted both ways, tables marked UTF-8 hold
   UTF-8 (the Un forms convert). Field numbers are 1-based. A null handle
   gives 0. Opening failures are reported with the file name
   (mapErrorMessageUn: 60003, 60005, 60006, 60001). */
#ifndef KSTMAP_DBF_H
#define KSTMAP_DBF_H

#include "../kstdefs.h"

KST_BEGIN_DECLS

/* Opens a table: mode 1 read only (mapped into memory below 1,048,576,000
   bytes), 2 read and write, other values read and write falling back to
   read only. The handle, or 0. */
KST_API HANDLE dbOpenTable(const char* name, int mode);
KST_API HANDLE dbOpenTableUn(const WCHAR* name, int mode);
/* Writes pending changes, closes the table and frees the handle. */
KST_API void dbCloseTable(HANDLE table);
/* Closes and reopens the table, writing all pending changes: 1, or 0 when
   reopening failed (the handle then holds no table). */
KST_API int dbReopenTable(HANDLE table);

KST_API int dbGetFieldCount(HANDLE table);
KST_API int dbGetRecordCount(HANDLE table);
/* The type character of field number, with its name in the buffer (size
   above 10; the Un form's size in bytes); 0 on failure. */
KST_API int dbGetNameAndTypeByNumber(HANDLE table, int number, char* name, int size);
KST_API int dbGetNameAndTypeByNumberUn(HANDLE table, int number, WCHAR* name, int size);
/* The decimals of field number. */
KST_API int dbGetPresicionByNumber(HANDLE table, int number);

/* The first or next record that is not deleted: its number, or 0. */
KST_API int dbGotoFirst(HANDLE table);
KST_API int dbGotoNext(HANDLE table);

/* The field of the current record as a decimal integer (blanks: 0) or a
   number ('O' fields decoded from their 8 bytes): 1, or 0 when the field
   is unknown or unreadable (the value unchanged). */
KST_API int dbGetValueAsInt(HANDLE table, const char* field, int* value);
KST_API int dbGetValueAsIntUn(HANDLE table, const WCHAR* field, int* value);
KST_API int dbGetValueAsDouble(HANDLE table, const char* field, double* value);
KST_API int dbGetValueAsDoubleUn(HANDLE table, const WCHAR* field, double* value);
/* The field's text: the type character, or 0. The Un form: the number of
   UTF-16 characters written (size in bytes), or 0. */
KST_API int dbGetValueAsChar(HANDLE table, const char* field, char* buffer, int size);
KST_API int dbGetValueAsCharUn(HANDLE table, const WCHAR* field, WCHAR* buffer, int size);
/* Writes the text into the field of the current record (numbers
   right-aligned, texts left-aligned, cut to the width): 1 or 0. The Un
   form converts the text for the table's code page. */
KST_API int dbPutValue(HANDLE table, const char* field, const char* text);
KST_API int dbPutValueUn(HANDLE table, const WCHAR* field, const WCHAR* text);

KST_END_DECLS

#endif
