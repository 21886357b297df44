/* Layers of a classifier, identified by their numbers: names, short names
   (keys), drawing order, semantic lists and seek semantics. A null handle
   gives the failure result (0, or null for texts). */
#ifndef KSTMAP_RSCLAYERS_H
#define KSTMAP_RSCLAYERS_H

#include "../kstdefs.h"

KST_BEGIN_DECLS

#pragma pack(push, 1)
/* The exchange record of a layer: its order and 8-bit name. */
typedef struct RSCSEGMENT {
  int32_t Order;
  char Name[32];
} RSCSEGMENT;
#pragma pack(pop)

KST_API int mapGetRscSegmentCount(HRSC hRsc);
/* Null for a null handle, the empty text for a closed classifier. */
KST_API const char* mapGetRscSegmentName(HRSC hRsc, int layer);
KST_API int mapGetRscSegmentNameUn(HRSC hRsc, int layer, WCHAR* name, int size);
KST_API int mapGetRscSegmentNameUnicode(HRSC hRsc, int layer, WCHAR* name, int size);
KST_API int mapSetRscSegmentNameUn(HRSC hRsc, int layer, const WCHAR* name);
KST_API int mapSetRscSegmentNameUnicode(HRSC hRsc, int layer, const WCHAR* name);
KST_API int mapSetRscSegmentName(HRSC hRsc, int layer, const char* name);
/* Sets a name made unique with "~00".."~99", copied back when size > 0:
   1 as given, 2 with a suffix. */
KST_API int mapSetRscSegmentCheckedName(HRSC hRsc, int layer, char* name, int size);
KST_API int mapGetSegmentByName(HRSC hRsc, const char* name);
KST_API int mapGetSegmentByNameUn(HRSC hRsc, const WCHAR* name);
KST_API int mapGetRscSegmentByShortName(HRSC hRsc, const char* key);
KST_API int mapGetRscSegmentByKey(HRSC hRsc, const char* key);
KST_API int mapGetRscSegmentByShortNameUn(HRSC hRsc, const WCHAR* key);
KST_API int mapGetRscSegmentNameSize(HRSC hRsc);
KST_API int mapGetRscSegmentOrder(HRSC hRsc, int layer);
KST_API int mapSetRscSegmentOrder(HRSC hRsc, int layer, int order);
KST_API int mapGetRscSegmentObjectCount(HRSC hRsc, int layer);
KST_API int mapDeleteRscSegment(HRSC hRsc, int layer);
KST_API int mapMoveRscSegmentObjects(HRSC hRsc, int from, int to);
KST_API int mapAppendRscSegment(HRSC hRsc, const RSCSEGMENT* segment);
/* The record comes before the layer number. */
KST_API int mapGetRscSegment(HRSC hRsc, RSCSEGMENT* segment, int layer);
KST_API const char* mapGetRscSegmentShortName(HRSC hRsc, int layer);
KST_API const char* mapGetRscSegmentKey(HRSC hRsc, int layer);
KST_API int mapGetRscSegmentShortNameUn(HRSC hRsc, int layer, WCHAR* key, int size);
KST_API int mapSetRscSegmentShortName(HRSC hRsc, int layer, const char* key);
KST_API int mapSetRscSegmentKey(HRSC hRsc, int layer, const char* key);
KST_API int mapGetRscSegmentSemanticCount(HRSC hRsc, int layer);
KST_API int mapGetRscSegmentSemanticCode(HRSC hRsc, int layer, int number);
KST_API int mapAppendRscSegmentSemantic(HRSC hRsc, int layer, int code);
KST_API int mapDeleteRscSegmentSemantic(HRSC hRsc, int layer, int code);
KST_API int mapBuildRscSegmentSemantic(HRSC hRsc, int layer, int flag);
KST_API int mapGetRscSegmentSeekIdentCount(HRSC hRsc, int layer);
KST_API int mapGetRscSegmentSeekIdentCode(HRSC hRsc, int layer, int number);
KST_API int mapGetRscSegmentSeekIdentFlag(HRSC hRsc, int layer, int code);
KST_API int mapSetRscSegmentSeekIdentFlag(HRSC hRsc, int layer, int code, int flag);

/* Classes: the user hierarchy below the layers, identified by numbers of
   256 and up; a parent is a layer number or another class. A null handle
   gives 0. */
KST_API int mapGetRscClassCount(HRSC hRsc);
/* Identifier of the number-th class (from 1); 0 for a deleted one. */
KST_API int mapGetRscClassIdent(HRSC hRsc, int number);
KST_API int mapGetRscClassLevel(HRSC hRsc, int ident);
KST_API int mapGetRscClassParent(HRSC hRsc, int ident);
KST_API int mapGetRscClassGenericSegment(HRSC hRsc, int ident);
KST_API int mapGetRscClassNameUnicode(HRSC hRsc, int ident, WCHAR* name, int size);
KST_API int mapSetRscClassNameUnicode(HRSC hRsc, int ident, const WCHAR* name);
KST_API int mapGetRscClassKeyUnicode(HRSC hRsc, int ident, WCHAR* key, int size);
/* Refused when another class has the key. */
KST_API int mapSetRscClassKeyUnicode(HRSC hRsc, int ident, const WCHAR* key);
KST_API int mapGetRscClassIdentbyKeyUn(HRSC hRsc, const WCHAR* key);
/* The new class's identifier. */
KST_API int mapAppendRscClass(HRSC hRsc, int parent, const WCHAR* key, const WCHAR* name);
/* Deletes the class and the classes below it; their object kinds go back
   to the parent class. */
KST_API int mapDeleteRscClass(HRSC hRsc, int ident);
KST_API int mapGetRscSegmentClassCount(HRSC hRsc, int parent);
KST_API int mapGetRscObjectClass(HRSC hRsc, int incode);
/* Moves the object kind into the class (and the class's layer). */
KST_API int mapSetRscObjectClass(HRSC hRsc, int incode, int ident);

KST_END_DECLS

#endif
