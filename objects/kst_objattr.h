// The object handle's attributes as the C interface hands them out: texts
// copied into callers' buffers (always terminated), label texts in either
// text form, and the semantics record.
#ifndef KST_OBJECTS_OBJATTR_H
#define KST_OBJECTS_OBJATTR_H

#include <cstdint>

#include "kstmap/rscsemantics.h"
#include "objects/kst_objinfo.h"

namespace kst {

// True when every character (up to the terminator or limit) is one that the
// 8-bit label and value forms hold whatever the ANSI code page.
bool FitsEightBitText(const char16_t* text, int limit);

// An 8-bit text into a buffer emptied first (at most size - 1 bytes and a
// terminator): 1, or 0 for a null text or buffer or a size below 1.
int CopyNameText(const char* text, char* buffer, int size);
// The same converted to UTF-16 (size / 2 characters with the terminator):
// the characters written, 0 for a null or empty text, a null buffer or a
// size below 2.
int CopyNameTextUn(const char* text, char16_t* buffer, int size);

// mapSemanticNameEx / Un: the classifier's name of semantic n; 0 for a
// missing semantic (the buffer left empty).
int SemanticNameEx(TObjectInfo& info, int n, char* buffer, int size);
int SemanticNameUn(TObjectInfo& info, int n, char16_t* buffer, int size);
// mapSemanticClassificatorNameEx / Un: list value `index` of the code; 0
// for a size below 1 or no such value.
int ClassificatorNameEx(TObjectInfo& info, int code, int index, char* buffer, int size);
int ClassificatorNameUn(TObjectInfo& info, int code, int index, char16_t* buffer, int size);
// mapSemanticValue: 1 with the value in the buffer, else 0.
int SemanticValueText(TObjectInfo& info, int n, char* buffer, int size);
// mapSemanticDescribeEx: the classifier's description of the code for the
// object's kind in the interface's layout (Reserve left as it was); 0
// without map or description.
int SemanticDescribeInterface(TObjectInfo& info, ::RSCSEMANTICEX* record, int code);
// mapSemanticBuffer: the record and its length (through a pointer that may
// be null); null without a record.
char* SemanticRecord(TObjectInfo& info, int32_t* length);

// mapGetText: the label of subobject n as 8-bit text (UTF-16 labels
// converted); 1 or 0.
int LabelText(TObjectInfo& info, char* buffer, int size, int n);
// mapGetTextUn: needs a size above 2; 1 for a UTF-16 label, else the
// characters converted; 0 on failure.
int LabelTextUn(TObjectInfo& info, char16_t* buffer, int size, int n);

}  // namespace kst

#endif
