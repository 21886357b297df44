/* Accessors of an object-record context: the metric and semantics blocks of
   one object record, with a cursor over its semantics. */
#ifndef KSTSXF_H
#define KSTSXF_H

#include "kstdefs.h"

KST_BEGIN_DECLS

typedef struct SXFCONTEXT {
  char* Metric;          /* metric block; its first 32-bit value is the metric type */
  int32_t TextMetric;    /* non-zero for a metric with texts */
  int32_t CursorStarted; /* non-zero once the semantic cursor was started */
  char* Semantic;        /* semantics block */
  char* SemanticCursor;  /* current position in the semantics block */
} SXFCONTEXT;

/* The first 32-bit value of the metric block; 0 for a null context or metric. */
KST_API int sxfMetricType(const SXFCONTEXT* context);
/* Non-zero for a text metric; 0 for a null context. */
KST_API int sxfIsTextMetric(const SXFCONTEXT* context);
/* The metric block and the semantics block; null for a null context. */
KST_API char* sxfMetricAddress(const SXFCONTEXT* context);
KST_API char* sxfSemanticBase(const SXFCONTEXT* context);
/* Resets the semantic cursor to the start of the semantics, marks it started
   and returns that address; null for a null context. */
KST_API char* sxfSemanticAddress(SXFCONTEXT* context);

KST_END_DECLS

#endif
