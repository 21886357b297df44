// The access layer of a classifier: free functions, first argument the
// classifier, that read the object index and the loaded tables in place.
//
// Conventions: a null classifier gives the failure value at once; a closed
// one (no object index) gives it without touching the error code. Internal
// codes run from 1 to the object count; a code or number that names
// nothing sets 60105, another bad argument 60005. Failure values: 0 for
// numbers, null for records, and for texts one static empty string unless
// said otherwise. Texts are the 8-bit texts of the loaded records. Queries
// never count as changes.
#ifndef KST_CLASSIFIER_RSC_ACCESS_H
#define KST_CLASSIFIER_RSC_ACCESS_H

#include "classifier/kst_maprsc.h"

namespace kst {

inline constexpr int LastFuncNumber = 255;

// Description of an object kind exchanged with applications.
struct RSCOBJECT {
  uint32_t Length;  // 64
  uint32_t Code;
  uint32_t Local;
  uint32_t Segment;
  uint32_t Scale;
  uint32_t Direct;
  uint32_t Bot;  // lower visibility bound (scale denominator)
  uint32_t Top;  // upper visibility bound
  char Name[32];
};
static_assert(sizeof(RSCOBJECT) == 64);

// Extended description of a semantic.
struct RSCSEMANTICEX {
  uint32_t Code;
  uint32_t Type;
  uint32_t Reply;
  uint32_t Enable;  // use on the object kind: 3 series, 2 obligatory, 1 possible, 0 not allowed
  uint32_t Service;
  uint32_t Reserve;
  char Name[32];
  char Unit[8];
  double Minimum;
  double Default;
  double Maximum;
  uint32_t Size;
  uint32_t Decimal;
  char ShortName[16];
};
static_assert(sizeof(RSCSEMANTICEX) == 112);

struct RSCDEF {
  double Minimum;
  double Default;
  double Maximum;
};
static_assert(sizeof(RSCDEF) == 24);

struct APPLYSEMANTIC {
  uint32_t Possible;
  uint32_t Obligatory;
  uint32_t Series;
};
static_assert(sizeof(APPLYSEMANTIC) == 12);

// Classifier-wide properties.
int rscIsActive(const TMapRsc* rsc);
int rscGetObjCount(const TMapRsc* rsc);
int rscGetSemCount(const TMapRsc* rsc);  // rsc not null
int rscGetScale(const TMapRsc* rsc);
int rscScale(TMapRsc* rsc, int scale);
const char* rscDate(TMapRsc* rsc);  // eight digits, not terminated
int rscMaxKey(TMapRsc* rsc);
int rscSetMaxKey(TMapRsc* rsc);
int rscColorStyle(TMapRsc* rsc);
const char* rscClassificatorCode(TMapRsc* rsc);
int rscSetClassificatorCode(TMapRsc* rsc, const char* code);
int rscGetClassificatorLanguage(TMapRsc* rsc);
int rscSetClassificatorLanguage(TMapRsc* rsc, int language);
int rscScaleTableNumber(TMapRsc* rsc);
int rscSetScaleTableNumber(TMapRsc* rsc, int flag);
int rscGetScaleItem(TMapRsc* rsc, int index);
int rscGetTableScaleItem(TMapRsc* rsc, int row, int index);
int rscApiOpenFlag(TMapRsc* rsc);
int rscSetApiOpenFlag(TMapRsc* rsc, int value);
int rscGetRscObjectCodeType(TMapRsc* rsc);  // rsc not null
int rscSetRscObjectCodeType(TMapRsc* rsc, int type);
int rscGetRscDescribe(TMapRsc* rsc, RSCCREATE* create, PALETTE256* palette);
int rscGetLastFunction();
char* rscGetOffSem(TMapRsc* rsc);

// Fixed sizes.
inline int rscGetObjNameSize() { return 32; }
inline int rscGetSemNameSize() { return 32; }
inline int rscGetSemValueSize() { return 32; }
inline int rscGetSemUnitSize() { return 8; }
inline int rscGetLocalCount() { return 6; }
inline int rscGetLocalNameSize() { return 16; }
inline int rscGetFrameCode() { return kRscFrameIncode; }

// Object kinds by internal code.
// The index entry of an internal code of an open classifier: null for a
// null or closed classifier, and with 60105 for a code out of range.
RSCOBJINDEX* rscKindEntry(TMapRsc* rsc, int incode);
int rscGetObjExcode(TMapRsc* rsc, int incode);
int rscGetObjSegment(TMapRsc* rsc, int incode);
int rscGetObjLocal(TMapRsc* rsc, int incode);
int rscGetObjExtloc(TMapRsc* rsc, int incode);
int rscGetObjExtend(TMapRsc* rsc, int incode);
int rscGetObjFunction(TMapRsc* rsc, int incode);
const char* rscGetObjName(TMapRsc* rsc, int incode);
const char* rscGetObjKey(TMapRsc* rsc, int incode);  // null for null or closed
int rscGetObjIdent(TMapRsc* rsc, int incode);
int rscGetObjDirect(TMapRsc* rsc, int incode);
int rscGetBoundInclude(TMapRsc* rsc, int incode);
int rscGetDescribeObj(TMapRsc* rsc, int incode, RSCOBJECT* object);  // rsc open
int rscGetObjectScaleBorder(TMapRsc* rsc, int incode, int* bottom, int* top);

// Object kinds by external code.
// The first kind in index order with the code and localization (0 when
// none, with 60105), found through the classifier's code index.
int rscGetObjIncode(TMapRsc* rsc, uint32_t excode, int local);
// The same by a walk of the index, and the first SEM record of a semantic
// code by a walk of SEM: what the code index must give.
int rscScanObjIncode(TMapRsc* rsc, uint32_t excode, int local);
char* rscScanSemRecord(TMapRsc* rsc, uint32_t code);
int rscGetObjExtendIncode(TMapRsc* rsc, uint32_t excode, int local, int number);
int rscGetNextObjIncode(TMapRsc* rsc, uint32_t excode, int incode);
int rscGetObjNumber(TMapRsc* rsc, uint32_t excode, int local);
int rscCheckObjectCode(TMapRsc* rsc, uint32_t excode, int local);
int rscGetObjIdentIncode(TMapRsc* rsc, uint32_t ident);
int rscGetServObjIncode(TMapRsc* rsc, int local);
int rscGetServObjExcode(TMapRsc* rsc, int local);
// Element kinds: 1 layer name, 2 layer short name, 3 semantic name,
// 4 semantic short name, 5 object key, 6 object name.
int rscGetElementbyName(TMapRsc* rsc, const char* text, int kind);

// Layers (what the access functions need of them).
int rscGetSegCount(const TMapRsc* rsc);
char* rscGetTabSeg(TMapRsc* rsc, int layer);
const char* rscGetSegName(TMapRsc* rsc, int layer);
const char* rscGetSegShortName(TMapRsc* rsc, int layer);
int rscGetSegOrder(TMapRsc* rsc, int layer);
int rscGetOnlyObjCanSem(TMapRsc* rsc, int incode, uint32_t code);
int rscGetObjCanSem(TMapRsc* rsc, int incode, uint32_t code);

// Semantics by code.
char* rscGetTabSem(TMapRsc* rsc, uint32_t code);
const char* rscGetSemName(TMapRsc* rsc, uint32_t code);
const char* rscGetSemShortName(TMapRsc* rsc, uint32_t code);
int rscGetSemValuePoleSize(TMapRsc* rsc, uint32_t code);
int rscGetSemValuePoleDecimal(TMapRsc* rsc, uint32_t code);
int rscGetSemService(TMapRsc* rsc, uint32_t code);
int rscGetSemReply(TMapRsc* rsc, int code);
int rscGetSemComposite(TMapRsc* rsc, int code);
const char* rscGetSemUnit(TMapRsc* rsc, uint32_t code);  // rsc not null
int rscGetSemOrderExcode(TMapRsc* rsc, int position);
const char* rscGetSemOrderName(TMapRsc* rsc, int position);
int rscSemanticDescribeEx(TMapRsc* rsc, RSCSEMANTICEX* semantic, uint32_t code, int incode);
int rscGetSemInfo(TMapRsc* rsc, uint32_t code, APPLYSEMANTIC* apply);

// Defaults and limits of a semantic for an object kind.
char* rscGetTabDef(TMapRsc* rsc, int incode, uint32_t code);
float rscGetDefMin(TMapRsc* rsc, int incode, uint32_t code);
float rscGetDefDef(TMapRsc* rsc, int incode, uint32_t code);
float rscGetDefMax(TMapRsc* rsc, int incode, uint32_t code);
char* rscCheckTabDef(TMapRsc* rsc, int incode, uint32_t code);
int rscGetDefValue(TMapRsc* rsc, int incode, uint32_t code, RSCDEF* value);

// Text trimming.
int rscClearofBlank(char* text, int length);
const char* ClearOfBlankConst(const char* text, int* length);

}  // namespace kst

#endif
