// Object series of a classifier: creating and changing series records and
// attaching kinds to them, with the exported mapSeria... functions.
#ifndef KST_CLASSIFIER_RSC_SERIES_EDIT_H
#define KST_CLASSIFIER_RSC_SERIES_EDIT_H

#include <cstdint>

#include "classifier/kst_maprsc.h"
#include "classifier/kst_rsc_access.h"

namespace kst {

#pragma pack(push, 1)
// The gate values given for one series semantic.
struct RSCSERIALIMIT {
  int32_t Code;
  int32_t Count;
  double Values[256];
};
static_assert(sizeof(RSCSERIALIMIT) == 8 + 8 * 256);

// A cell of a series: gate numbers from 1 of the two semantics.
struct RSCSERIACELL {
  int32_t Code1;
  int32_t Gate1;
  int32_t Code2;
  int32_t Gate2;
};
static_assert(sizeof(RSCSERIACELL) == 16);

struct RSCSERIADESC {
  int32_t Code;
  int32_t Local;
  int32_t Count;  // member kinds
  int32_t Code1;
  int32_t Count1;
  int32_t Code2;
  int32_t Count2;
};
static_assert(sizeof(RSCSERIADESC) == 28);
#pragma pack(pop)

// The exported operations; 0 on refusal.
int RscSeriaCreate(TMapRsc* rsc, const RSCSERIALIMIT* first, const RSCSERIALIMIT* second, const RSCOBJECT* kind);
int RscSeriaAppendObject(TMapRsc* rsc, const RSCOBJECT* kind, const RSCSERIACELL* cell);
int RscSeriaSetObject(TMapRsc* rsc, int incode, const RSCSERIACELL* cell);
int RscSeriaGetObject(TMapRsc* rsc, uint32_t code, int local, const RSCSERIACELL* cell);
int RscSeriaDescribe(TMapRsc* rsc, uint32_t code, int local, RSCSERIADESC* desc);
int RscSeriaDescribeLimit(TMapRsc* rsc, int incode, RSCSERIALIMIT* limit);
// Adds gate values to a series (a new second semantic when it has one).
int RscSeriaUpdate(TMapRsc* rsc, uint32_t code, int local, const RSCSERIALIMIT* first, const RSCSERIALIMIT* second);
// A semantic for the first member, spread over the series.
int RscSeriaSetObjectSemantic(TMapRsc* rsc, uint32_t code, int local, int semantic, int use);

}  // namespace kst

#endif
