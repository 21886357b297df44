// Exported functions over an object handle's semantics, and the text
// templates filled from them.
#include "kstmap/objsemantics.h"
#include "objects/kst_objattr.h"
#include "objects/kst_objhandles.h"
#include "objects/kst_strformula.h"
#include "platform/kst_guard.h"

using kst::FormulaOf;
using kst::ObjectOf;

extern "C" {

// ---- reading ----

KST_API char* mapSemanticBuffer(HOBJ info, int32_t* length) {
  return KST_TRY_PTR(ObjectOf(info), kst::SemanticRecord(*ObjectOf(info), length));
}
KST_API int mapSemanticAmount(HOBJ info) { return KST_TRY(0, ObjectOf(info), ObjectOf(info)->SemanticAmount()); }
KST_API int mapSemanticCode(HOBJ info, int number) {
  return KST_TRY(0, ObjectOf(info), ObjectOf(info)->SemanticCode(number));
}
KST_API int mapSemanticNumber(HOBJ info, int code) {
  return KST_TRY(0, ObjectOf(info), ObjectOf(info)->SemanticNumber(code));
}
// The handle, the buffer and a size above zero are all required, otherwise the answer is 0. Here
// number is the position of the semantic within the object, not its code.
KST_API int mapSemanticValue(HOBJ info, int number, char* buffer, int size) {
  return KST_TRY(0, ObjectOf(info) && buffer && size > 0, kst::SemanticValueText(*ObjectOf(info), number, buffer, size));
}
// Wide buffers need a size above 1 because size counts bytes and a single WCHAR takes two of them;
// the narrow variants are content with one byte.
KST_API int mapSemanticValueUn(HOBJ info, int number, WCHAR* buffer, int size) {
  return KST_TRY(0, ObjectOf(info) && buffer && size > 1, ObjectOf(info)->SemanticValueUnicode(number, buffer, size));
}
// Makes the same call under the same conditions as mapSemanticValueUn, so both names must give the
// same answer. A change to one has to be repeated in the other.
KST_API int mapSemanticValueUnicode(HOBJ info, int number, WCHAR* buffer, int size) {
  return KST_TRY(0, ObjectOf(info) && buffer && size > 1, ObjectOf(info)->SemanticValueUnicode(number, buffer, size));
}
KST_API int IsSemanticUnicode(HOBJ info, int number) {
  return KST_TRY(0, ObjectOf(info), ObjectOf(info)->IsSemanticUnicode(number));
}
KST_API int mapIsSemanticUnicode(HOBJ info, int number) {
  return KST_TRY(0, ObjectOf(info), ObjectOf(info)->IsSemanticUnicode(number));
}
KST_API double mapSemanticDoubleValue(HOBJ info, int number) {
  return KST_TRY(0.0, ObjectOf(info), ObjectOf(info)->SemanticDoubleValue(number));
}
// The value travels as a double even though the name says long; a double holds every 32-bit
// integer exactly, so such values lose nothing on the way.
KST_API double mapSemanticLongValue(HOBJ info, int number) {
  return KST_TRY(0.0, ObjectOf(info), ObjectOf(info)->SemanticLongValue(number));
}
KST_API int mapSemanticValueName(HOBJ info, int number, char* buffer, int size) {
  return KST_TRY(0, ObjectOf(info) && buffer && size > 0, ObjectOf(info)->SemanticValueName(number, buffer, size));
}
KST_API int mapSemanticValueNameUn(HOBJ info, int number, WCHAR* buffer, int size) {
  return KST_TRY(0, ObjectOf(info) && buffer && size > 1,
                 ObjectOf(info)->SemanticValueNameUnicode(number, buffer, size));
}
// Another name for the call in mapSemanticValueNameUn, with the same conditions; keep the two in
// step.
KST_API int mapSemanticValueNameUnicode(HOBJ info, int number, WCHAR* buffer, int size) {
  return KST_TRY(0, ObjectOf(info) && buffer && size > 1,
                 ObjectOf(info)->SemanticValueNameUnicode(number, buffer, size));
}
KST_API int mapSemanticValueFullName(HOBJ info, int number, char* buffer, int size) {
  return KST_TRY(0, ObjectOf(info) && buffer && size > 0, ObjectOf(info)->SemanticValueFullName(number, buffer, size));
}
KST_API int mapSemanticValueFullNameUn(HOBJ info, int number, WCHAR* buffer, int size) {
  return KST_TRY(0, ObjectOf(info) && buffer && size > 1,
                 ObjectOf(info)->SemanticValueFullNameUnicode(number, buffer, size));
}
// Finds the value by semantic code instead of by position. A code may be repeated within one
// object, and occurrence picks which of its values is meant.
KST_API int mapSemanticCodeValue(HOBJ info, int code, char* buffer, int size, int occurrence) {
  return KST_TRY(0, ObjectOf(info) && buffer && size > 0,
                 ObjectOf(info)->SemanticCodeValue(code, buffer, size, occurrence));
}
KST_API int mapSemanticCodeValueUn(HOBJ info, int code, WCHAR* buffer, int size, int occurrence) {
  return KST_TRY(0, ObjectOf(info) && buffer && size > 1,
                 ObjectOf(info)->SemanticCodeValueUn(code, buffer, size, occurrence));
}
KST_API double mapSemanticCodeDoubleValue(HOBJ info, int code, int occurrence) {
  return KST_TRY(0.0, ObjectOf(info), ObjectOf(info)->SemanticCodeDoubleValue(code, occurrence));
}
KST_API int mapSemanticCodeValueName(HOBJ info, int code, char* buffer, int size, int occurrence) {
  return KST_TRY(0, ObjectOf(info) && buffer && size > 0,
                 ObjectOf(info)->SemanticCodeValueName(code, buffer, size, occurrence));
}
KST_API int mapSemanticCodeValueNameUn(HOBJ info, int code, WCHAR* buffer, int size, int occurrence) {
  return KST_TRY(0, ObjectOf(info) && buffer && size > 1,
                 ObjectOf(info)->SemanticCodeValueNameUn(code, buffer, size, occurrence));
}
// A handle that does not resolve yields an empty string and not null, so a caller can read the
// result of that case without a null test. The cast gives the fallback the function's own pointer
// type.
KST_API const char* mapSemanticName(HOBJ info, int number) {
  return KST_TRY(static_cast<const char*>(""), ObjectOf(info), ObjectOf(info)->SemanticName(number));
}
KST_API int mapSemanticNameEx(HOBJ info, int number, char* buffer, int size) {
  return KST_TRY(0, ObjectOf(info) && buffer, kst::SemanticNameEx(*ObjectOf(info), number, buffer, size));
}
KST_API int mapSemanticNameUn(HOBJ info, int number, WCHAR* buffer, int size) {
  return KST_TRY(0, ObjectOf(info) && buffer, kst::SemanticNameUn(*ObjectOf(info), number, buffer, size));
}
KST_API int mapSemanticFullName(HOBJ info, int number, WCHAR* buffer, int size) {
  return KST_TRY(0, ObjectOf(info) && buffer, ObjectOf(info)->SemanticFullName(number, buffer, size));
}
KST_API int mapSemanticStringLength(HOBJ info, int number) {
  return KST_TRY(0, ObjectOf(info), ObjectOf(info)->SemanticStringLength(number));
}
KST_API int mapSemanticString(HOBJ info, int number, char* buffer, int size) {
  return KST_TRY(0, ObjectOf(info) && buffer && size > 0, ObjectOf(info)->SemanticString(number, buffer, size));
}
KST_API int mapSemanticStringUnicode(HOBJ info, int number, WCHAR* buffer, int size) {
  return KST_TRY(0, ObjectOf(info) && buffer && size > 1, ObjectOf(info)->SemanticStringUnicode(number, buffer, size));
}
// Takes a semantic code, not a position, and needs a structure to fill as well as the object,
// whose classifier knowledge answers the question.
KST_API int mapSemanticDescribe(HOBJ info, SEMANTICTYPE* type, int code) {
  return KST_TRY(0, ObjectOf(info) && type, ObjectOf(info)->SemanticDescribe(type, code));
}
KST_API int mapSemanticDescribeEx(HOBJ info, RSCSEMANTICEX* type, int code) {
  return KST_TRY(0, ObjectOf(info) && type, kst::SemanticDescribeInterface(*ObjectOf(info), type, code));
}
KST_API int mapSemanticClassificatorCount(HOBJ info, int code) {
  return KST_TRY(0, ObjectOf(info), ObjectOf(info)->SemanticClassificatorCount(code));
}
// Addresses an entry of the value list that belongs to a code: code picks the list, index the
// entry in it. As in mapSemanticName, the fallback is an empty string.
KST_API const char* mapSemanticClassificatorName(HOBJ info, int code, int index) {
  return KST_TRY(static_cast<const char*>(""), ObjectOf(info), ObjectOf(info)->SemanticClassificatorName(code, index));
}
KST_API int mapSemanticClassificatorNameEx(HOBJ info, int code, int index, char* buffer, int size) {
  return KST_TRY(0, ObjectOf(info) && buffer, kst::ClassificatorNameEx(*ObjectOf(info), code, index, buffer, size));
}
KST_API int mapSemanticClassificatorNameUn(HOBJ info, int code, int index, WCHAR* buffer, int size) {
  return KST_TRY(0, ObjectOf(info) && buffer, kst::ClassificatorNameUn(*ObjectOf(info), code, index, buffer, size));
}
KST_API int mapSemanticClassificatorCode(HOBJ info, int code, int index) {
  return KST_TRY(0, ObjectOf(info), ObjectOf(info)->SemanticClassificatorCode(code, index));
}
// Answers whether at least one more semantic could be added. One held code that may repeat is
// enough for 1, whatever the other lists contain.
KST_API int mapIsAvailableSemantic(HOBJ info) {
  return KST_TRY(0, ObjectOf(info), ObjectOf(info)->IsAvailableSemantic());
}
// Builds the complete list of addable codes just to count it, and the count stops at 1024. Use
// mapAvailableSemanticList when the codes themselves are needed too.
KST_API int mapAvailableSemanticCount(HOBJ info) {
  return KST_TRY(0, ObjectOf(info), ObjectOf(info)->AvailableSemanticCount());
}
// The index runs from 1 to the count, and 0 comes back outside that range. Each call builds the
// list anew, so a loop over the indexes repeats the work, and an append or delete between calls
// can shift the positions.
KST_API int mapAvailableSemanticCode(HOBJ info, int index) {
  return KST_TRY(0, ObjectOf(info), ObjectOf(info)->AvailableSemanticCode(index));
}
// Writes at most count codes and returns how many were written. The entries are 32-bit integers,
// so count is a number of elements and not of bytes.
KST_API int mapAvailableSemanticList(HOBJ info, int32_t* list, int count) {
  return KST_TRY(0, ObjectOf(info) && list && count > 0, ObjectOf(info)->AvailableSemantic(list, count));
}
// Lists just the obligatory codes the object does not hold yet. Unlike mapAvailableSemanticList it
// leaves out a held code even when that code may repeat.
KST_API int mapAvailableMustSemanticList(HOBJ info, int32_t* list, int count) {
  return KST_TRY(0, ObjectOf(info) && list && count > 0, ObjectOf(info)->AvailableMustSemantic(list, count));
}

// ---- changing ----

KST_API int mapAppendSemantic(HOBJ info, int code, const char* value, int size) {
  return KST_TRY(0, ObjectOf(info) && value, ObjectOf(info)->AppendSemantic(code, value, size));
}
KST_API int mapAppendSemanticUn(HOBJ info, int code, const WCHAR* value, int size) {
  return KST_TRY(0, ObjectOf(info) && value, ObjectOf(info)->AppendSemanticUnicode(code, value, size));
}
// Same call as mapAppendSemanticUn; the value has to be given, while size goes through unchanged.
KST_API int mapAppendSemanticUnicode(HOBJ info, int code, const WCHAR* value, int size) {
  return KST_TRY(0, ObjectOf(info) && value, ObjectOf(info)->AppendSemanticUnicode(code, value, size));
}
// AppendSemanticDouble takes its value by reference; what it gets here is this function's own
// parameter, so the caller's variable cannot change.
KST_API int mapAppendSemanticDouble(HOBJ info, int code, double value) {
  return KST_TRY(0, ObjectOf(info), ObjectOf(info)->AppendSemanticDouble(code, value));
}
KST_API int mapAppendSemanticLong(HOBJ info, int code, int32_t value) {
  return KST_TRY(0, ObjectOf(info), ObjectOf(info)->AppendSemanticLong(code, value));
}
// Position -1 removes all semantics of the object at once; any other number removes the one at
// that position, and those behind it move up.
KST_API int mapDeleteSemantic(HOBJ info, int number) {
  return KST_TRY(0, ObjectOf(info), ObjectOf(info)->DeleteSemantic(number));
}
// Rewrites the code alone. The stored value keeps its bytes and its type, even when the classifier
// prescribes another type for the new code.
KST_API int mapSetSemanticCode(HOBJ info, int number, int code) {
  return KST_TRY(0, ObjectOf(info), ObjectOf(info)->SetSemanticCode(number, code));
}
KST_API int mapSetSemanticValue(HOBJ info, int number, const char* value, int size) {
  return KST_TRY(0, ObjectOf(info) && value, ObjectOf(info)->SetSemanticValue(number, value, size));
}
KST_API int mapSetSemanticValueUn(HOBJ info, int number, const WCHAR* value, int size) {
  return KST_TRY(0, ObjectOf(info) && value, ObjectOf(info)->SetSemanticValueUnicode(number, value, size));
}
KST_API int mapSetSemanticValueUnicode(HOBJ info, int number, const WCHAR* value, int size) {
  return KST_TRY(0, ObjectOf(info) && value, ObjectOf(info)->SetSemanticValueUnicode(number, value, size));
}
// With flag 0 just the semantics of type 22 are recomputed, with any other flag those of type 23
// as well. The result is the number of values that really changed, so 0 is also the answer when
// everything was up to date.
KST_API int mapUpdateSemanticByFormula(HOBJ info, int flag) {
  return KST_TRY(0, ObjectOf(info), ObjectOf(info)->UpdateSemanticByFormula(flag));
}
KST_API void mapAlignSemantic(HOBJ info) { KST_TRY_VOID(ObjectOf(info), ObjectOf(info)->AlignSemantic()); }

// ---- text templates ----

KST_API HFORMULA mapTakeStringToPiecesUn(const WCHAR* text) {
  return KST_TRY(HFORMULA(0), text, kst::ListFormulaUn(text));
}
KST_API HFORMULA mapTakeStringToPieces(const char* text) { return KST_TRY(HFORMULA(0), text, kst::ListFormula(text)); }
// Both handles have to resolve before anything is built. The template and the object are separate
// arguments, so one template can be filled from several objects in turn.
KST_API int mapBuildFormulaStringUn(HFORMULA formula, HOBJ info, WCHAR* buffer, int size) {
  return KST_TRY(0, FormulaOf(formula) && ObjectOf(info) && buffer,
                 kst::BuildFormulaStringUn(*FormulaOf(formula), *ObjectOf(info), buffer, size));
}
KST_API int mapBuildFormulaString(HFORMULA formula, HOBJ info, char* buffer, int size) {
  return KST_TRY(0, FormulaOf(formula) && ObjectOf(info) && buffer,
                 kst::BuildFormulaString(*FormulaOf(formula), *ObjectOf(info), buffer, size));
}
// The handle is passed on as it is, without being resolved first as the build functions do. It
// must not be used for building afterwards.
KST_API void mapFreeFormula(HFORMULA formula) { KST_TRY_VOID(true, kst::FreeFormula(formula)); }

}  // extern "C"
