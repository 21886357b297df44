// Measure conditions in metres for the exported interface.
#include "select/kst_select_measure.h"

#include "select/kst_msl.h"

namespace kst {

namespace {

// The factor from metres (square metres) to map units of a kind; 0 when the
// kind needs a map and the context has none.
double UnitFactor(TMapSelect& select, int kind) {
  // Kinds without a map unit, such as height, get factor 1 even when no map is bound.
  if (kind != kMeasureLength && kind != kMeasurePerimeter && kind != kMeasureSquare) return 1.0;
  if (!select.GetMap()) return 0.0;
  // The factor is metres per unit: SelectMeasureAppend divides by it and SelectMeasureValue
  // multiplies. At 0.5 metres per unit a length of 10 is stored as 20 and a square of 10 as 40.
  double p = SelectMetersInDis(select.GetMap());
  return kind == kMeasureSquare ? p * p : p;
}

}  // namespace

int SelectMeasureAppend(TMapSelect& select, int kind, int condition1, double value1, int condition2, double value2) {
  if (kind != kMeasureLength && kind != kMeasureSquare && kind != kMeasurePerimeter && kind != kMeasureHeight)
    return 0;
  MEASUREMENT item{kind, 1, condition1, 0, value1, 0.0};
  if (condition2) {
    // A second condition is accepted just as the upper end of a closed range, from value1 to
    // value2.
    if (condition1 != kCondMoreEq || condition2 != kCondLessEq) return 0;
    item.Range = 2;
    item.Condition2 = condition2;
    item.Value2 = value2;
  }
  // Must come before the divisions, since UnitFactor answers 0 without a map. Heights are refused
  // here too.
  if (!select.GetMap()) return 0;
  double factor = UnitFactor(select, kind);
  item.Value1 /= factor;
  item.Value2 /= factor;
  return mslMeasureAdd(&select, &item);
}

void SelectMeasureClear(TMapSelect& select) { select.MeasureClear(); }

void SelectMeasureLink(TMapSelect& select, int link) {
  // Other codes leave the present link as it is.
  if (link == kLinkOr || link == kLinkAnd) mslSetMeasureLink(&select, link);
}

int SelectMeasureValue(TMapSelect& select, int number, double* value1, double* value2) {
  int range = select.MeasureRange(number);
  if (!range || !value1) return 0;
  double factor = UnitFactor(select, select.MeasureKind(number));
  if (factor == 0.0) return 0;
  *value1 = select.MeasureValue(number, 1) * factor;
  // A caller that passes no value2 gets the lower end of a range and the result 1.
  if (range != 2 || !value2) return 1;
  *value2 = select.MeasureValue(number, 2) * factor;
  return 2;
}

int SelectMeasureCondition(TMapSelect& select, int number, int* condition1, int* condition2) {
  int range = select.MeasureRange(number);
  if (!range || !condition1) return 0;
  *condition1 = select.MeasureCondition(number, 1);
  if (range != 2 || !condition2) return 1;
  *condition2 = select.MeasureCondition(number, 2);
  return 2;
}

}  // namespace kst
