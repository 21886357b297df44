/* Object kinds of a classifier, addressed by internal code (1..count):
   listing by layer, lookups by code, series number, identifier, key and
   name, descriptions, names and keys, and the display-scale rules of their
   signs. The functions whose first argument is a document (HMAP) work on
   the classifier of the document's main map. A null handle gives the
   failure result: 0, or the empty text for the 8-bit name and key. */
#ifndef KSTMAP_RSCOBJECTS_H
#define KSTMAP_RSCOBJECTS_H

#include "../kstdefs.h"

KST_BEGIN_DECLS

#pragma pack(push, 1)
/* The exchange record of an object kind; Bot and Top are scale
   denominators of the display borders. */
typedef struct RSCOBJECT {
  uint32_t Length; /* 64 */
  uint32_t Code;
  uint32_t Local;
  uint32_t Segment;
  uint32_t Scale;
  uint32_t Direct;
  uint32_t Bot;
  uint32_t Top;
  char Name[32];
} RSCOBJECT;

/* A relation of an object kind: the internal code of the related (label)
   kind, the semantic code it shows, then the stored words. */
typedef struct RSCRELATION {
  uint32_t Incode;
  uint32_t Semantic;
  uint32_t Word;
  uint16_t Half;
  uint8_t Reserve;
  uint8_t Limit;
} RSCRELATION;
#pragma pack(pop)

/* Counting and listing by layer; numbers count from 1. */
KST_API int mapRscObjectCount(HMAP hMap);
KST_API int mapGetRscObjectCount(HRSC hRsc);
KST_API int mapRscObjectCountInLayer(HMAP hMap, int layer);
KST_API int mapGetRscObjectCountInLayer(HRSC hRsc, int layer);
KST_API int mapRscObjectCodeInLayer(HMAP hMap, int layer, int number);
KST_API int mapGetRscObjectCodeInLayer(HRSC hRsc, int layer, int number);
KST_API int mapRscObjectExcodeInLayer(HMAP hMap, int layer, int number);
KST_API int mapGetRscObjectExcodeInLayer(HRSC hRsc, int layer, int number);
KST_API int mapRscObjectLocalInLayer(HMAP hMap, int layer, int number);
KST_API int mapGetRscObjectLocalInLayer(HRSC hRsc, int layer, int number);
KST_API const char* mapRscObjectNameInLayer(HMAP hMap, int layer, int number);
KST_API const char* mapGetRscObjectNameInLayer(HRSC hRsc, int layer, int number);
KST_API int mapRscObjectNameInLayerUn(HMAP hMap, int layer, int number, WCHAR* name, int size);
KST_API int mapGetRscObjectNameInLayerUn(HRSC hRsc, int layer, int number, WCHAR* name, int size);
KST_API int mapRscObjectNameInLayerEx(HMAP hMap, int layer, int number, char* name, int size);
KST_API int mapGetRscObjectNameInLayerEx(HRSC hRsc, int layer, int number, char* name, int size);

/* Finding object kinds. */
KST_API int mapRscObjectCode(HMAP hMap, int code, int local);
KST_API int mapGetRscObjectCode(HRSC hRsc, int code, int local);
KST_API int mapGetRscObjectsCount(HRSC hRsc, int code, int local);
KST_API int mapGetRscObjectCodeByNumber(HRSC hRsc, int code, int local, int number);
KST_API int mapGetRscObjectNumber(HRSC hRsc, int incode);
KST_API int mapGetRscImageSemanticCount(HRSC hRsc, int incode);
KST_API int mapGetRscImageSemanticCode(HRSC hRsc, int incode, int number);
KST_API int mapGetRscObjectIdent(HRSC hRsc, int incode);
KST_API int mapGetRscObjectIdentIncode(HRSC hRsc, int ident);
KST_API int mapGetRscObjectCodeByKey(HRSC hRsc, const char* key);
KST_API int mapGetRscObjectKeyIncode(HRSC hRsc, const char* key);
KST_API int mapGetRscObjectCodeByKeyUn(HRSC hRsc, const WCHAR* key);
KST_API int mapGetRscObjectCodeByName(HRSC hRsc, const char* name);
/* The first kind above start (0..count) whose external code (kind 1), key
   (2) or name (4) matches the pattern ("*" appended; an external code of
   ten digits or more is matched whole); a caller goes on from the last
   answer. Needs the object subsystem's text comparison: 0 until it is
   installed. */
KST_API int mapGetRscSeekObjectCode(HRSC hRsc, int start, int kind, const char* pattern);
/* The kind related through a semantic code; relations by position from 1. */
KST_API int mapGetRscObjectRelate(HRSC hRsc, int incode, int code);
KST_API int mapGetRscObjectRelateCount(HRSC hRsc, int incode);
KST_API int mapGetRscObjectRelateOrder(HRSC hRsc, int incode, int position, RSCRELATION* relation);

/* Descriptions, names and keys. */
KST_API int mapGetRscObject(HRSC hRsc, int incode, RSCOBJECT* object);
KST_API int mapAppendRscObject(HRSC hRsc, const RSCOBJECT* object);
KST_API int mapUpdateRscObject(HRSC hRsc, int incode, RSCOBJECT* object);
KST_API int mapCopyRscObject(HRSC hRsc, int incode);
KST_API int mapDeleteRscObject(HRSC hRsc, int incode);
KST_API int mapGetRscObjectLocal(HRSC hRsc, int incode);
KST_API int mapGetRscObjectSegment(HRSC hRsc, int incode);
KST_API const char* mapGetRscObjectName(HRSC hRsc, int incode);
KST_API int mapGetRscObjectNameUn(HRSC hRsc, int incode, WCHAR* name, int size);
KST_API int mapGetRscObjectNameUnicode(HRSC hRsc, int incode, WCHAR* name, int size);
KST_API int mapSetRscObjectNameUn(HRSC hRsc, int incode, const WCHAR* name);
KST_API int mapSetRscObjectNameUnicode(HRSC hRsc, int incode, const WCHAR* name);
KST_API const char* mapGetRscObjectKey(HRSC hRsc, int incode);
KST_API int mapGetRscObjectKeyUn(HRSC hRsc, int incode, WCHAR* key, int size);
/* Refused (the empty text) when another kind has the key. */
KST_API const char* mapSetRscObjectKey(HRSC hRsc, int incode, const char* key);

/* Display-scale rules of the sign. */
KST_API int mapGetRscObjectPressure(HRSC hRsc, int incode);
KST_API int mapSetRscObjectPressure(HRSC hRsc, int incode, int flag);
KST_API int mapGetRscObjectPressLimit(HRSC hRsc, int incode);
KST_API int mapSetRscObjectPressLimit(HRSC hRsc, int incode, int limit);
KST_API int mapGetRscObjectScale(HRSC hRsc, int incode);
KST_API int mapSetRscObjectScale(HRSC hRsc, int incode, int flag);
KST_API int mapGetRscObjectScaleLimit(HRSC hRsc, int incode);
KST_API int mapSetRscObjectScaleLimit(HRSC hRsc, int incode, int limit);
KST_API int mapSetRscObjectScaleBorder(HRSC hRsc, int incode, int bottom, int top);
KST_API int mapGetRscObjectScaleBorder(HRSC hRsc, int incode, int* bottom, int* top);
KST_API int mapGetRscObjectBotScaleInclude(HRSC hRsc, int incode);
KST_API int mapGetRscObjectTopScaleInclude(HRSC hRsc, int incode);
KST_API int mapGetRscObjectBottom(HRSC hRsc, int incode);
KST_API int mapGetRscObjectTop(HRSC hRsc, int incode);

KST_END_DECLS

#endif
