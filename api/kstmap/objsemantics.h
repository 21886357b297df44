/* The semantics (attribute values) of an object handle, and text templates
   filled from them. A number is the 1-based number of a semantic in the
   object's record (in stored order), a code a semantic code of the
   classifier; an occurrence counts the values of a repeated code from 1.
   Every function answers its failure result (0, 0.0, null or an empty
   string) for a null, freed or foreign handle, a null buffer or a size
   below 1; texts written into buffers are always terminated. 8-bit texts
   are in the ANSI code page; buffer sizes are in bytes. */
#ifndef KSTMAP_OBJSEMANTICS_H
#define KSTMAP_OBJSEMANTICS_H

#include "../kstdefs.h"
#include "rscsemantics.h"

KST_BEGIN_DECLS

/* A semantic's description for the object's kind (88 bytes). */
typedef struct SEMANTICTYPE {
  int32_t Code;
  int32_t Type;
  int32_t Reply;   /* several values allowed */
  int32_t Reserve;
  int32_t Service;
  char Name[32];
  char Unit[8];
  int32_t Reserve2;
  double Minimum;
  double Default;
  double Maximum;
} SEMANTICTYPE;

/* A parsed text template (mapTakeStringToPieces), valid until
   mapFreeFormula. */
typedef intptr_t HFORMULA;

/* ---- reading ---- */
/* The semantics record of the handle, its length stored through the
   pointer (which may be null); null without a record. */
KST_API char* mapSemanticBuffer(HOBJ info, int32_t* length);
KST_API int mapSemanticAmount(HOBJ info);
KST_API int mapSemanticCode(HOBJ info, int number);
/* The number of the first semantic with the code; 0 for a code of 0 or
   less or none. */
KST_API int mapSemanticNumber(HOBJ info, int code);
/* The value as text; 1 or 0. */
KST_API int mapSemanticValue(HOBJ info, int number, char* buffer, int size);
/* The value as UTF-16; the semantic's number or 0. */
KST_API int mapSemanticValueUn(HOBJ info, int number, WCHAR* buffer, int size);
KST_API int mapSemanticValueUnicode(HOBJ info, int number, WCHAR* buffer, int size);
/* 1 for values stored as UTF-16 text. */
KST_API int IsSemanticUnicode(HOBJ info, int number);
KST_API int mapIsSemanticUnicode(HOBJ info, int number);
/* The value as a number; 0.0 on failure. */
KST_API double mapSemanticDoubleValue(HOBJ info, int number);
KST_API double mapSemanticLongValue(HOBJ info, int number);
/* The value as the classifier shows it (list values by name); FullName
   with its unit. Non-zero on success. */
KST_API int mapSemanticValueName(HOBJ info, int number, char* buffer, int size);
KST_API int mapSemanticValueNameUn(HOBJ info, int number, WCHAR* buffer, int size);
KST_API int mapSemanticValueNameUnicode(HOBJ info, int number, WCHAR* buffer, int size);
KST_API int mapSemanticValueFullName(HOBJ info, int number, char* buffer, int size);
KST_API int mapSemanticValueFullNameUn(HOBJ info, int number, WCHAR* buffer, int size);
/* The occurrence-th value of the code: the semantic's number or 0. */
KST_API int mapSemanticCodeValue(HOBJ info, int code, char* buffer, int size, int occurrence);
KST_API int mapSemanticCodeValueUn(HOBJ info, int code, WCHAR* buffer, int size, int occurrence);
KST_API double mapSemanticCodeDoubleValue(HOBJ info, int code, int occurrence);
KST_API int mapSemanticCodeValueName(HOBJ info, int code, char* buffer, int size, int occurrence);
KST_API int mapSemanticCodeValueNameUn(HOBJ info, int code, WCHAR* buffer, int size, int occurrence);
/* The classifier's name of semantic N: "" for a null handle, null when the
   object has no semantic N. Ex copies it (buffer emptied first): 1, or 0
   for a missing semantic. Un: UTF-16. FullName: the full wide name. */
KST_API const char* mapSemanticName(HOBJ info, int number);
KST_API int mapSemanticNameEx(HOBJ info, int number, char* buffer, int size);
KST_API int mapSemanticNameUn(HOBJ info, int number, WCHAR* buffer, int size);
KST_API int mapSemanticFullName(HOBJ info, int number, WCHAR* buffer, int size);
/* All values of semantic N's code joined, and the size such a text needs. */
KST_API int mapSemanticStringLength(HOBJ info, int number);
KST_API int mapSemanticString(HOBJ info, int number, char* buffer, int size);
KST_API int mapSemanticStringUnicode(HOBJ info, int number, WCHAR* buffer, int size);
/* The classifier's description of the code for the object's kind. */
KST_API int mapSemanticDescribe(HOBJ info, SEMANTICTYPE* type, int code);
KST_API int mapSemanticDescribeEx(HOBJ info, RSCSEMANTICEX* type, int code);
/* The classifier's list of values of the code (entries from 1). */
KST_API int mapSemanticClassificatorCount(HOBJ info, int code);
KST_API const char* mapSemanticClassificatorName(HOBJ info, int code, int index);
KST_API int mapSemanticClassificatorNameEx(HOBJ info, int code, int index, char* buffer, int size);
KST_API int mapSemanticClassificatorNameUn(HOBJ info, int code, int index, WCHAR* buffer, int size);
KST_API int mapSemanticClassificatorCode(HOBJ info, int code, int index);
/* The semantics the object's kind may still take; the list forms write at
   most count codes and answer how many. */
KST_API int mapIsAvailableSemantic(HOBJ info);
KST_API int mapAvailableSemanticCount(HOBJ info);
KST_API int mapAvailableSemanticCode(HOBJ info, int index);
KST_API int mapAvailableSemanticList(HOBJ info, int32_t* list, int count);
/* The obligatory codes of the kind that the object lacks. */
KST_API int mapAvailableMustSemanticList(HOBJ info, int32_t* list, int count);

/* ---- changing ---- */
/* Adds a value (a code that may not repeat replaces its old value); the
   new number of semantics, or 0. */
KST_API int mapAppendSemantic(HOBJ info, int code, const char* value, int size);
KST_API int mapAppendSemanticUn(HOBJ info, int code, const WCHAR* value, int size);
KST_API int mapAppendSemanticUnicode(HOBJ info, int code, const WCHAR* value, int size);
KST_API int mapAppendSemanticDouble(HOBJ info, int code, double value);
KST_API int mapAppendSemanticLong(HOBJ info, int code, int32_t value);
/* Removes semantic N (-1: all). */
KST_API int mapDeleteSemantic(HOBJ info, int number);
KST_API int mapSetSemanticCode(HOBJ info, int number, int code);
KST_API int mapSetSemanticValue(HOBJ info, int number, const char* value, int size);
KST_API int mapSetSemanticValueUn(HOBJ info, int number, const WCHAR* value, int size);
KST_API int mapSetSemanticValueUnicode(HOBJ info, int number, const WCHAR* value, int size);
/* Recomputes the semantics computed by formula (flag: all of them); how
   many changed. */
KST_API int mapUpdateSemanticByFormula(HOBJ info, int flag);
/* Rewrites every semantic through its text value, in order. */
KST_API void mapAlignSemantic(HOBJ info);

/* ---- text templates ---- */
/* Parses a template whose tokens are "%#" with a semantic code and an
   optional default text in square brackets ("%#9[none]"); null when the
   text is null or holds no token. */
KST_API HFORMULA mapTakeStringToPiecesUn(const WCHAR* text);
KST_API HFORMULA mapTakeStringToPieces(const char* text);
/* Fills the template from the object's semantics: the characters (bytes
   in the 8-bit form) written, 0 on failure. */
KST_API int mapBuildFormulaStringUn(HFORMULA formula, HOBJ info, WCHAR* buffer, int size);
KST_API int mapBuildFormulaString(HFORMULA formula, HOBJ info, char* buffer, int size);
/* Frees the template; nothing for null or an unknown value. */
KST_API void mapFreeFormula(HFORMULA formula);

KST_END_DECLS

#ifdef __cplusplus
static_assert(sizeof(SEMANTICTYPE) == 88, "SEMANTICTYPE");
#endif

#endif
