// The measure conditions of a search context: lengths, areas, perimeters
// and point heights of an object against up to 100 numeric conditions.
#include <cmath>
#include <cstring>

#include "objects/kst_mapplane.h"
#include "select/kst_compare.h"

namespace kst {

MEASUREMENTDATA::MEASUREMENTDATA() { pmInit(this); }

void pmInit(MEASUREMENTDATA* d) {
  if (!d) return;
  std::memset(d->Items, 0, sizeof d->Items);
  d->Count = 0;
  d->Link = kLinkOr;
}

// The items lie inside the structure, so there is nothing to release and freeing is the same as
// emptying.
void pmFree(MEASUREMENTDATA* d) { pmInit(d); }

int pmAdd(MEASUREMENTDATA* d, const MEASUREMENT* item) {
  // The count is checked at both ends before it serves as an index. The result is the number of
  // the new condition, counted from 1.
  if (!d || !item || d->Count < 0 || d->Count >= kMeasureLimit) return 0;
  d->Items[d->Count] = *item;
  return ++d->Count;
}

namespace {

const MEASUREMENT* Item(const MEASUREMENTDATA* d, int n) {
  // Conditions are numbered from 1. The extra test against kMeasureLimit keeps a damaged Count
  // from leading outside the array.
  return d && n >= 1 && n <= d->Count && n <= kMeasureLimit ? &d->Items[n - 1] : nullptr;
}

}  // namespace

int pmMeasureKind(const MEASUREMENTDATA* d, int n) { return Item(d, n) ? Item(d, n)->Kind : 0; }
int pmRange(const MEASUREMENTDATA* d, int n) { return Item(d, n) ? Item(d, n)->Range : 0; }
int pmFirstCondition(const MEASUREMENTDATA* d, int n) { return Item(d, n) ? Item(d, n)->Condition1 : 0; }
int pmSecondCondition(const MEASUREMENTDATA* d, int n) { return Item(d, n) ? Item(d, n)->Condition2 : 0; }
double pmFirstValue(const MEASUREMENTDATA* d, int n) { return Item(d, n) ? Item(d, n)->Value1 : 0.0; }
double pmSecondValue(const MEASUREMENTDATA* d, int n) { return Item(d, n) ? Item(d, n)->Value2 : 0.0; }
int pmGetLinkCode(const MEASUREMENTDATA* d) { return d ? d->Link & 0x30 : 0; }

int pmSetLinkCode(MEASUREMENTDATA* d, int code) {
  return d ? d->Link = WithLinkCode(d->Link, code) : 0;
}

int pmTestCondition(int condition, double given, double x) {
  switch (condition) {
    case kCondLess: return x < given;
    case kCondLessEq: return x <= given;
    case kCondMore: return x > given;
    case kCondNotEq: return x != given;
    case kCondMoreEq: return x >= given;
    case kCondAny: return 1;
    // Equality allows a difference of 0.09, so 10.05 matches 10 and 10.2 does not. The exact test
    // comes first because equal infinities differ by NaN and would fail the tolerance.
    default: return x == given || std::fabs(x - given) <= 0.09;
  }
}

int pmTest(const MEASUREMENTDATA* d, int n, double x) {
  const MEASUREMENT* m = Item(d, n);
  // The value -1.0 stands for "not measured", as MeasureCheck sets it for a length, and satisfies
  // no condition, not even kCondAny.
  if (!m || x == -1.0) return 0;
  if (!pmTestCondition(m->Condition1, m->Value1, x)) return 0;
  // With Range 2 both conditions must hold: more than 5 and less than 10 accepts 7 and refuses 12.
  return m->Range == 2 ? pmTestCondition(m->Condition2, m->Value2, x) : 1;
}

int pmTestByHeight(const MEASUREMENTDATA* d, int n, TDataEdit* metric) {
  if (!Item(d, n) || !metric || !metric->Metric() || !IsMetric3D(metric->Kind())) return 0;
  for (int s = 0; s <= metric->SubjectCount(); ++s) {
    int count = metric->SubjectPointCount(s);
    // Points are numbered from 1, and a single point of any subject that meets the condition is
    // enough.
    for (int k = 1; k <= count; ++k)
      if (pmTest(d, n, metric->HNDouble(k))) return 1;
  }
  return 0;
}

double TPlaneMeasure::FirstValue(int n, double value) {
  if (!Item(&d_, n)) return 0;
  return d_.Items[n - 1].Value1 = value;
}

double TPlaneMeasure::SecondValue(int n, double value) {
  if (!Item(&d_, n)) return 0;
  return d_.Items[n - 1].Value2 = value;
}

double SelectMetersInDis(TMap* map) {
  MetricMapPlane plane;
  // MeasureCheck divides by this result, so an unknown, zero, negative or NaN unit becomes 1.0.
  if (!map || !GetMetricMapPlane(map, 1, &plane) || !(plane.Unit > 0)) return 1.0;
  return plane.Unit;
}

int TPlaneMeasure::MeasureCheck(TMap* map, int sheet, const FVSPR* head, TDataEdit* metric) const {
  if (!map || !head || !metric) return 1;
  int local = head->Local & 0xF;
  double length = local == 0 || local == 1 || local == 4 ? dePolyPerimeter(metric) : -1.0;
  bool areaLike = local == 1 || (local == 0 && metric->GetExclusiveSubject(0));
  bool is3D = metric->Metric() && IsMetric3D(metric->Kind());
  double unit = SelectMetersInDis(map);
  double square = 0, plane = 0;
  bool haveSquare = false, havePlane = false;
  bool orForm = (d_.Link & kLinkOr) != 0;
  for (int n = 1; n <= d_.Count && n <= kMeasureLimit; ++n) {
    bool applies = false, passes = false;
    switch (d_.Items[n - 1].Kind) {
      case kMeasureLength:
        if ((applies = local == 0)) passes = Test(n, length);
        break;
      case kMeasurePerimeter:
        if ((applies = local == 1)) passes = Test(n, length);
        break;
      case kMeasureSquare:
        if ((applies = areaLike)) {
          // The real area is divided by the square of the unit: 400 with a unit of 2 gives 100. It
          // is computed at the first condition that needs it and reused by later ones.
          if (!haveSquare) square = metric->SquareReal(map, sheet, head, -1) / (unit * unit), haveSquare = true;
          passes = Test(n, square);
        }
        break;
      case kMeasureSquareInMap:
        if ((applies = areaLike)) {
          if (!havePlane) plane = metric->Square(), havePlane = true;
          passes = Test(n, plane);
        }
        break;
      case kMeasureHeight:
        if ((applies = is3D)) passes = TestByHeight(n, metric);
        break;
      default: break;
    }
    if (orForm && applies && passes) return 1;
    // In the "and" form a condition that does not apply also rejects. A length joined with a
    // perimeter thus accepts nothing, as one needs localization 0 and the other 1.
    if (!orForm && !(applies && passes)) return 0;
  }
  // Without conditions the "or" form refuses the object and the "and" form accepts it.
  return orForm ? 0 : 1;
}

}  // namespace kst
