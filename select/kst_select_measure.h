// The search context's measure conditions in metres, as the exported
// interface sets and reads them; the context's map converts metres into
// map units (kinds 1 and 3 by the metres per unit, kind 2 by its square).
#ifndef KST_SELECT_SELECT_MEASURE_H
#define KST_SELECT_SELECT_MEASURE_H

#include "select/kst_mapselect.h"

namespace kst {

// 1, or 0 for a kind other than 1, 2, 3 and 10, a pair of conditions other
// than none and (6, 3), a context without a map or a full set.
int SelectMeasureAppend(TMapSelect& select, int kind, int condition1, double value1, int condition2, double value2);
void SelectMeasureClear(TMapSelect& select);
// Passes only the link codes 16 and 32 on.
void SelectMeasureLink(TMapSelect& select, int link);
// 2 when a range's second part was given too, 1 otherwise, 0 on failure.
int SelectMeasureValue(TMapSelect& select, int number, double* value1, double* value2);
int SelectMeasureCondition(TMapSelect& select, int number, int* condition1, int* condition2);

}  // namespace kst

#endif
