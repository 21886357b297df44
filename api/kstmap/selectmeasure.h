/* Measure conditions of a search context, given in metres (square metres
   for areas): lengths (kind 1), areas on the ground (kind 2), perimeters
   (kind 3) and point heights (kind 10). Condition codes: 0 PASS, 1 LESS,
   2 EQUAL (within 0.09 map units), 3 LESSEQ, 4 MORE, 5 NOTEQ, 6 MOREEQ,
   7 ANY; link codes 16 OR and 32 AND. Every function gives 0 for a null
   context. */
#ifndef KSTMAP_SELECTMEASURE_H
#define KSTMAP_SELECTMEASURE_H

#include "../kstdefs.h"

KST_BEGIN_DECLS

/* The number of measure conditions. */
KST_API int mapSelectMeasureCount(HSELECT hSelect);
/* Removes every measure condition and switches the measure test off. */
KST_API void mapSelectMeasureClear(HSELECT hSelect);
/* Adds a condition of kind 1, 2, 3 or 10: one condition when condition2 is
   0, or the range MOREEQ value1 (condition1 6) to LESSEQ value2
   (condition2 3); the context's map converts the values into map units.
   1, or 0 for another kind or pair, a context without a map, or when 100
   conditions are stored. */
KST_API int mapSelectMeasureAppend(HSELECT hSelect, int kind, int condition1, double value1, int condition2,
                                   double value2);
/* The range kind of condition number (from 1): 1 one condition, 2 a range;
   0 out of range. */
KST_API int mapIsSelectMeasureRange(HSELECT hSelect, int number);
/* Sets the measure link when the code is 16 or 32; nothing otherwise. */
KST_API void mapSelectMeasureLink(HSELECT hSelect, int link);
/* The measure link (16 or 32). */
KST_API int mapGetSelectMeasureLink(HSELECT hSelect);
/* The measure kind of condition number; 0 out of range. */
KST_API int mapSelectMeasureCode(HSELECT hSelect, int number);
/* The values of condition number in metres (square metres for kind 2):
   2 when a range's second value was also given, 1 otherwise, 0 on failure
   (value2 may be null). */
KST_API int mapSelectMeasureValue(HSELECT hSelect, int number, double* value1, double* value2);
/* The condition codes: 2 when a range's second code was also given, 1
   otherwise, 0 on failure (condition2 may be null). */
KST_API int mapSelectMeasureCondition(HSELECT hSelect, int number, int* condition1, int* condition2);

KST_END_DECLS

#endif /* KSTMAP_SELECTMEASURE_H */
