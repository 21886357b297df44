// The object metric operations that need the document: units of its
// place kinds, its height matrices and map scale, and its real distances.
#include "document/kst_objmetric.h"

#include <string>

#include "document/kst_doccoords.h"
#include "document/kst_docinfo.h"
#include "geodesy/kst_geodetic.h"
#include "objects/kst_mapplane.h"
#include "objects/kst_objgeom_seams.h"
#include "objects/kst_objmetric.h"
#include "platform/kst_text.h"

namespace kst {

// A plane offset goes straight to the object. For the other kinds the offset is a vector, while
// TransformPoints works on positions, so the offset and the origin are both converted and their
// images subtracted, which cancels a shift of origin. If a kind maps x to 1000 + 0.5x, an offset
// of 10 gives 1005 and the origin 1000, so the object moves by 5.
int RelocateObjectByKind(TKestrum& doc, TObjectInfo& info, const DOUBLEPOINT& offset, int kind) {
  if (kind == kKindPlane) return info.RelocateObject(offset);
  // The offset is the difference of the offset point and the origin, both
  // taken into plane metres.
  DOUBLEPOINT in[2] = {offset, DOUBLEPOINT{0, 0}}, out[2] = {};
  TransformPoints(doc, in, kind, out, kKindPlane, 2);
  return info.RelocateObject(DOUBLEPOINT{out[0].X - out[1].X, out[0].Y - out[1].Y});
}

// The points and the step come in plane metres, but a metric that is not real is held in map
// units, so both are converted before BuildCircular. With a Unit of 0.5 a step of 10 becomes 20.
// An object without a map, or whose map facts can't be read, keeps the values as given.
int CreateArc(TKestrum& doc, TObjectInfo& info, const DOUBLEPOINT& p1, const DOUBLEPOINT& p2, const DOUBLEPOINT& p3,
              double step) {
  if (step == 0 || !info.Metric().Metric()) return 0;
  // Working copies, because PlaneToMap rewrites the coordinates in place and the caller's points
  // are const.
  DOUBLEPOINT a = p1, b = p2, c = p3;
  MetricMapPlane facts;
  if (info.Map() && GetMetricMapPlane(info.Map(), info.ListNumber(), &facts) && !facts.IsRealMetric) {
    if (facts.Unit != 0) step /= facts.Unit;
    for (DOUBLEPOINT* p : {&a, &b, &c}) PlaneToMap(doc, p->X, p->Y);
  }
  return info.Metric().BuildCircular(&a, &b, &c, step);
}

// Only a head object with a metric is measured, and it must be an area or a line whose contour 0
// passes GetExclusiveSubject; others give 0.0.
double SquareWithHeight(HMAP document, TObjectInfo& info, double precision) {
  if (!info.IsHead() || !info.Metric().Metric()) return 0.0;
  bool area = info.Local() == 1;
  if (!area && !(info.Local() == 0 && info.Metric().GetExclusiveSubject(0))) return 0.0;
  const ObjectReliefAccess& relief = ObjectRelief();
  double total = 0;
  TObjectInfo part;
  // The first polygon counts positive and the later ones are taken off it: parts of 100, 10 and 5
  // give 85. A negative value is a code, not an area, so it replaces the sum gathered so far and
  // ends the loop.
  for (int n = 0; n < info.PolyCount(); ++n) {
    part.Object(&info, n);
    double value = relief.squareWithHeight ? relief.squareWithHeight(document, &part, precision) : -1.0;
    if (value < 0) {
      total = value;
      break;
    }
    total = n == 0 ? value : total - value;
  }
  // Code -1, which also stands for a relief hook that isn't installed, falls back to the area
  // without heights, the same call as mapSquare. Code -2 becomes 0.0, and other negative codes
  // reach the caller unchanged.
  if (total == -1.0) return info.Square(0, -1);
  return total == -2.0 ? 0.0 : total;
}

// A negative answer from the hook, or no hook, falls back to the length mapLength gives, so the
// caller can't tell from the result which of the two it got.
double LengthWithHeight(HMAP document, TObjectInfo& info) {
  const ObjectReliefAccess& relief = ObjectRelief();
  double length = relief.lengthWithHeight ? relief.lengthWithHeight(document, &info) : -1.0;
  return length < 0 ? info.LengthReal(-1, 1) : length;
}

// A result of 0.0 means either that no nearest point was found or that the point lies on the
// object.
double DistancePointObject(HMAP document, TObjectInfo& info, int subject, const DOUBLEPOINT& point) {
  DOUBLEPOINT nearest{};
  if (!info.SeekNearVirtualPoint(point.X, point.Y, &nearest, subject)) return 0.0;
  return RealDistance(document, point, nearest);
}

int ZoneLineObjectOfDocument(TKestrum& doc, TObjectInfo& object, double distance) {
  // For a map of 1:50 000 the precision passed on is 50 metres.
  return ZoneLineObject(object, distance, docinfo::MapScale(doc) * 0.001);
}

int VisibilityZoneAnsi(HMAP document, const char* name, TBUILDZONEVISIBILITY* parm) {
  std::u16string wide = AnsiToUtf16(name);
  // The name is cut to 1023 UTF-16 units, which leaves room for a terminator in a buffer of 1024.
  // A name that converts to nothing returns 0 without calling the hook.
  if (wide.size() > 1023) wide.resize(1023);
  return wide.empty() ? 0 : VisibilityZone(document, wide.c_str(), parm, 0);
}

// The work is done by a hook of the relief table; until one is set the result is 0, the same as a
// refusal.
int VisibilityZone(HMAP document, const char16_t* name, TBUILDZONEVISIBILITY* parm, HANDLE paint) {
  const ObjectReliefAccess& relief = ObjectRelief();
  return relief.visibilityZone ? relief.visibilityZone(document, name, parm, paint) : 0;
}

int VisibilityFromPoint(HMAP document, const DOUBLEPOINT& observer, const DOUBLEPOINT& target, double height) {
  const ObjectReliefAccess& relief = ObjectRelief();
  return relief.visibilityFromPoint ? relief.visibilityFromPoint(document, &observer, &target, height) : 0;
}

// The hook is looked up last, so a zero site or option returns 0 whether or not a hook is
// installed.
int CreateObjectVoid(HMAP document, HSITE site, TObjectInfo& area, int option) {
  if (!site || !option || !ObjectVoids().createVoid) return 0;
  return ObjectVoids().createVoid(document, site, &area, option);
}

}  // namespace kst
