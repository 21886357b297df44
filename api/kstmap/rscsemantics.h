/* Semantics of a classifier (typed attributes of objects, by code): their
   descriptions, names and short names, value lists, flags, and the lists
   of semantics of each object kind. The functions whose first argument is
   a document (HMAP) work on the classifier of the document's main map. A
   null handle gives the failure result: 0, or the empty text for 8-bit
   names. Value-list entries count from 1. */
#ifndef KSTMAP_RSCSEMANTICS_H
#define KSTMAP_RSCSEMANTICS_H

#include "../kstdefs.h"

KST_BEGIN_DECLS

#pragma pack(push, 1)
/* The short description of a semantic (88 bytes). Use is neither read nor
   written by the functions that take this record. */
typedef struct RSCSEMANTIC {
  uint32_t Code;
  uint32_t Type;
  uint32_t Reply;   /* several values allowed */
  uint32_t Enable;  /* use on an object kind */
  uint32_t Service;
  char Name[32];
  char Unit[8];
  uint32_t Reserve;
  double Minimum;
  double Default;
  double Maximum;
} RSCSEMANTIC;

/* The full description in the layout of this interface (112 bytes): the
   short record, then width, decimals and short name. mapGetRscSemanticEx
   leaves Reserve as the caller had it. The functions named "ByCode" and
   mapAppendRscSemanticEx, mapUpdateRscSemanticEx take the classifier's own
   layout instead: the same fields with 4 reserved bytes before the name
   (name at byte 24, unit at 56). */
typedef struct RSCSEMANTICEX {
  uint32_t Code;
  uint32_t Type;
  uint32_t Reply;
  uint32_t Enable;
  uint32_t Service;
  char Name[32];
  char Unit[8];
  uint32_t Reserve;
  double Minimum;
  double Default;
  double Maximum;
  uint32_t Size;
  uint32_t Decimal;
  char ShortName[16];
} RSCSEMANTICEX;
#pragma pack(pop)

/* Semantics of the classifier. */
KST_API int mapRscSemanticCount(HMAP hMap);
KST_API int mapRscSemanticAmount(HRSC hRsc);
KST_API int mapGetRscSemanticCount(HRSC hRsc);
KST_API int mapRscSemanticCode(HMAP hMap, int number);
KST_API int mapRscSemanticCodeByNumber(HRSC hRsc, int number);
KST_API int mapGetRscSemanticCodeByNumber(HRSC hRsc, int number);
KST_API const char* mapRscSemanticNameByNumber(HRSC hRsc, int number);
KST_API const char* mapGetRscSemanticNameByNumber(HRSC hRsc, int number);
KST_API int mapGetRscSemanticNameByNumberUn(HRSC hRsc, int number, WCHAR* name, int size);
/* The empty text for a null document, null when its classifier is not open. */
KST_API const char* mapRscSemanticName(HMAP hMap, int code);
KST_API int mapRscSemanticNameUn(HMAP hMap, int code, WCHAR* name, int size);
KST_API int mapGetRscSemanticNameUn(HRSC hRsc, int code, WCHAR* name, int size);
KST_API int mapGetRscSemanticNameUnicode(HRSC hRsc, int code, WCHAR* name, int size);
KST_API int mapSetRscSemanticNameUn(HRSC hRsc, int code, const WCHAR* name);
KST_API int mapSetRscSemanticNameUnicode(HRSC hRsc, int code, const WCHAR* name);
KST_API int mapRscSemanticCodeByKey(HMAP hMap, const char* key);
KST_API int mapRscSemanticCodeByKeyUn(HMAP hMap, const WCHAR* key);
KST_API int mapGetRscSemanticCodeByKey(HRSC hRsc, const char* key);
KST_API int mapGetRscSemanticCodeByKeyUn(HRSC hRsc, const WCHAR* key);
KST_API int mapGetRscSemanticByShortName(HRSC hRsc, const char* key);
KST_API int mapGetRscSemanticByKey(HRSC hRsc, const char* key);
KST_API int mapGetRscSemanticByShortNameUn(HRSC hRsc, const WCHAR* key);
KST_API int mapGetRscSemanticByKeyUn(HRSC hRsc, const WCHAR* key);
KST_API const char* mapGetRscSemanticShortName(HRSC hRsc, int code);
KST_API const char* mapGetRscSemanticKey(HRSC hRsc, int code);
KST_API int mapGetRscSemanticShortNameUn(HRSC hRsc, int code, WCHAR* key, int size);
KST_API int mapGetRscSemanticKeyUn(HRSC hRsc, int code, WCHAR* key, int size);
KST_API int mapSetRscSemanticShortName(HRSC hRsc, int code, const char* key);
KST_API int mapSetRscSemanticKey(HRSC hRsc, int code, const char* key);
KST_API int mapSetRscSemanticShortNameUn(HRSC hRsc, int code, const WCHAR* key);
KST_API int mapRscSemanticTypeByCode(HRSC hRsc, int code);
KST_API int mapGetRscSemanticTypeByCode(HRSC hRsc, int code);
KST_API int mapSetRscSemanticDecimal(HRSC hRsc, int code, int size, int decimal);
KST_API int mapRscSemanticDescribe(HRSC hRsc, RSCSEMANTIC* semantic, int code);
KST_API int mapGetRscSemantic(HRSC hRsc, RSCSEMANTIC* semantic, int code);
KST_API int mapGetRscSemanticEx(HRSC hRsc, RSCSEMANTICEX* semantic, int code);
KST_API int mapGetRscSemanticExByCode(HRSC hRsc, void* semantic, int code);
KST_API int mapAppendRscSemantic(HRSC hRsc, const RSCSEMANTIC* semantic);
KST_API int mapAppendRscSemanticEx(HRSC hRsc, const void* semantic);
KST_API int mapUpdateRscSemantic(HRSC hRsc, int code, const RSCSEMANTIC* semantic, int flag);
KST_API int mapUpdateRscSemanticEx(HRSC hRsc, int code, void* semantic, int flag);
KST_API int mapDeleteRscSemantic(HRSC hRsc, int code);
KST_API int mapGetRscApplySemantic(HRSC hRsc, int code, int32_t* possible, int32_t* obligatory, int32_t* series);
KST_API int mapGetRscSemantic3DListFlag(HRSC hRsc, int code);
KST_API int mapSetRscSemantic3DListFlag(HRSC hRsc, int code);
KST_API int mapGetRscSemanticNotEditFlag(HRSC hRsc, int code);
KST_API int mapSetRscSemanticNotEditFlag(HRSC hRsc, int code, int flag);

/* Value lists. */
KST_API int mapRscSemanticClassificatorCount(HRSC hRsc, int code);
KST_API int mapGetRscSemanticClassificatorCount(HRSC hRsc, int code);
KST_API const char* mapRscSemanticClassificatorName(HRSC hRsc, int code, int entry);
KST_API const char* mapGetRscSemanticClassificatorName(HRSC hRsc, int code, int entry);
KST_API int mapGetRscSemanticClassificatorNameUn(HRSC hRsc, int code, int entry, WCHAR* name, int size);
KST_API int mapRscSemanticClassificatorCode(HRSC hRsc, int code, int entry);
KST_API int mapGetRscSemanticClassificatorCode(HRSC hRsc, int code, int entry);
/* Null when no entry has the value. */
KST_API const char* mapRscSemanticClassificatorShortName(HRSC hRsc, int code, int value);
KST_API int mapAppendRscClassificator(HRSC hRsc, int code, int value, const char* name);
KST_API int mapAppendRscClassificatorUn(HRSC hRsc, int code, int value, const WCHAR* name);
KST_API int mapUpdateRscClassificatorName(HRSC hRsc, int code, int entry, const char* name);
KST_API int mapUpdateRscClassificatorNameUn(HRSC hRsc, int code, int entry, const WCHAR* name);
KST_API int mapFindRscClassificatorCode(HRSC hRsc, int code, const char* name);
KST_API int mapFindRscClassificatorCodeUn(HRSC hRsc, int code, const WCHAR* name);
KST_API const char* mapGetRscClsKey(HRSC hRsc, int code, int entry);
KST_API int mapSetRscClsKey(HRSC hRsc, int code, int entry, const char* key);
KST_API int mapGetRscClsKeyValue(HRSC hRsc, int code, const char* key);
KST_API int mapGetRscSemanticClassificatorFullNameUn(HRSC hRsc, int code, int entry, WCHAR* name, int size);
/* The size comes before the buffer here. */
KST_API int mapGetRscClsFullNameUn(HRSC hRsc, int code, int entry, int size, WCHAR* name);
KST_API int mapSetRscClsFullNameUn(HRSC hRsc, int code, int entry, const WCHAR* name);

/* Semantics of object kinds. List types: 1 possible, 2 obligatory, 3 series,
   4 obligatory and possible (for codes: the kind's display order). */
KST_API int mapGetRscSemanticObjectCount(HRSC hRsc, int incode, int type);
KST_API int mapGetRscSemanticObjectCode(HRSC hRsc, int incode, int number, int type);
KST_API int mapGetRscSemanticObjectCodeList(HRSC hRsc, int incode, int32_t* codes, int count);
KST_API int mapGetRscSemanticObjectUsed(HRSC hRsc, int incode, int code);
KST_API int mapGetRscSemanticOnlyObjectUsed(HRSC hRsc, int incode, int code);
KST_API int mapEnableRscSemantic(HRSC hRsc, int incode, int code, int type);
KST_API int mapAppendRscSemanticObject(HRSC hRsc, int incode, int code, int type);
KST_API int mapUpdateRscSemanticObject(HRSC hRsc, int incode, int code, int type);
KST_API int mapDeleteRscSemanticObject(HRSC hRsc, int incode, int code);
KST_API int mapSortRscObjSemantic(HRSC hRsc, int incode, int count, const int32_t* codes, int32_t* order);
KST_API int mapSetRscObjSemanticOrder(HRSC hRsc, int incode, int count, const int32_t* codes);

KST_END_DECLS

#endif
