/* Object series: kinds of one external code and localization whose member
   is chosen by the values of up to two semantics (gates). A null handle or
   record gives 0. */
#ifndef KSTMAP_RSCSERIES_H
#define KSTMAP_RSCSERIES_H

#include "../kstdefs.h"
#include "rscobjects.h"

KST_BEGIN_DECLS

#pragma pack(push, 1)
/* The gate values of one series semantic. */
typedef struct RSCSERIALIMIT {
  int32_t Code;
  int32_t Count;
  double Values[256];
} RSCSERIALIMIT;

/* A cell: gate numbers from 1 of a first and a second semantic (0: none). */
typedef struct RSCSERIACELL {
  int32_t Code1;
  int32_t Gate1;
  int32_t Code2;
  int32_t Gate2;
} RSCSERIACELL;

typedef struct RSCSERIADESC {
  int32_t Code;
  int32_t Local;
  int32_t Count;  /* member kinds */
  int32_t Code1;
  int32_t Count1;
  int32_t Code2;
  int32_t Count2;
} RSCSERIADESC;
#pragma pack(pop)

/* A series of the kind (appended when missing) limited by one or two
   semantics of at least two distinct gate values; the first member. */
KST_API int mapSeriaCreate(HRSC hRsc, const RSCSERIALIMIT* first, const RSCSERIALIMIT* second,
                           const RSCOBJECT* object);
/* A new member for a cell; its internal code. */
KST_API int mapSeriaAppendObject(HRSC hRsc, const RSCOBJECT* object, const RSCSERIACELL* cell);
/* Gives a cell to a member; the member's internal code. */
KST_API int mapSeriaSetObject(HRSC hRsc, int incode, const RSCSERIACELL* cell);
/* The member of a cell (gate numbers 0 count as 1), 0 for an empty cell. */
KST_API int mapSeriaGetObject(HRSC hRsc, int code, int local, const RSCSERIACELL* cell);
KST_API int mapSeriaDescribe(HRSC hRsc, int code, int local, RSCSERIADESC* desc);
/* The gate values of the limit's semantic: 1 or 2, which semantic it is. */
KST_API int mapSeriaDescribeLimit(HRSC hRsc, int incode, RSCSERIALIMIT* limit);
KST_API int mapSeriaDelete(HRSC hRsc, int code, int local);
/* Adds gate values; a limit of a semantic new to a one-semantic series
   makes it the second. The first member, or 0. */
KST_API int mapSeriaUpdate(HRSC hRsc, int code, int local, const RSCSERIALIMIT* first, const RSCSERIALIMIT* second);
/* A semantic (kind of use 1 possible, 2 obligatory) for every member. */
KST_API int mapSeriaSetObjectSemantic(HRSC hRsc, int code, int local, int semantic, int use);

KST_END_DECLS

#endif
