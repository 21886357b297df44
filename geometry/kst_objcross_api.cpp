// Exported functions of crossing points and cutting by a line of two map
// objects (api/kstmap/objcross.h): the tolerance rule, plane copies, and
// the engines of crossing-point lists and of cuts by a line.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

#include "geodesy/kst_measure.h"
#include "geometry/kst_crosspoints.h"
#include "geometry/kst_cutbyline.h"
#include "geometry/kst_objectconsent.h"
#include "geometry/kst_objectcut.h"
#include "geometry/kst_objectunion.h"
#include "geometry/kst_pointcross.h"
#include "geometry/kst_pointcross_search.h"
#include "geometry/kst_squareunion.h"
#include "geometry/kst_union_rings.h"
#include "kstmap/objcross.h"
#include "objects/kst_dataedit.h"
#include "objects/kst_objdesc.h"
#include "objects/kst_objhandles.h"
#include "objects/kst_objinfo.h"
#include "platform/kst_guard.h"
#include "vectormap/kst_map.h"

namespace kst {
namespace {

static_assert(sizeof(::CROSSPOINT) == sizeof(CROSSPOINT) && offsetof(::CROSSPOINT, SecondSubject) ==
                                                                  offsetof(CROSSPOINT, SecondSubject));

// The tolerance of two objects: the greater of their tolerances.
double PairPrecision(TObjectInfo* first, TObjectInfo* second, double value) {
  return std::max(unionrings::ObjectPrecision(first, value), unionrings::ObjectPrecision(second, value));
}

HANDLE CrossPoints(HOBJ a, HOBJ b, double precision) {
  TObjectInfo *first = ObjectOf(a), *second = ObjectOf(b);
  if (!first || !second) return 0;
  const double tolerance = PairPrecision(first, second, precision);
  if (!first->IsCrossObjectFrame(second, tolerance)) return 0;
  auto list = std::make_unique<TPointCrossObject>();
  if (list->LoadObjects(first, second, tolerance) <= 0) return 0;
  return HANDLE(list.release());
}

HANDLE SubjectCrossPoints(HOBJ a, HOBJ b, int firstSubject, int secondSubject, double precision) {
  TObjectInfo *first = ObjectOf(a), *second = ObjectOf(b);
  if (!first || !second) return 0;
  auto list = std::make_unique<TPointCrossObject>();
  if (list->LoadObjects(first, second, firstSubject, secondSubject, PairPrecision(first, second, precision)) <= 0)
    return 0;
  return HANDLE(list.release());
}

int CrossPoint(HANDLE list, int number, ::CROSSPOINT* point) {
  CROSSPOINT record{};
  if (!reinterpret_cast<TPointCrossObject*>(list)->GetPoint(number, &record)) return 0;
  std::memcpy(point, &record, sizeof record);
  return 1;
}

HANDLE CutByLine(HOBJ l, HOBJ o, int mode, double precision) {
  TObjectInfo *line = ObjectOf(l), *object = ObjectOf(o);
  if (!line || !object || (mode != 0 && mode != 1)) return 0;
  const double tolerance = PairPrecision(line, object, precision);
  if (!line->IsCrossObjectFrame(object, tolerance)) return 0;
  TDataEdit lineCopy, objectCopy;
  if (!line->PutDataPlane(lineCopy) || !object->PutDataPlane(objectCopy)) return 0;
  auto cut = std::make_unique<TObjectCutByLine>();
  if (!cut->LoadObjects(lineCopy, objectCopy, mode, tolerance)) return 0;
  return HANDLE(cut.release());
}

HOBJ NextCut(HANDLE cut, HOBJ o) {
  TObjectInfo* out = ObjectOf(o);
  if (!out) return 0;
  TDataEdit* piece = reinterpret_cast<TObjectCutByLine*>(cut)->GetNextObject();
  return piece && out->GetDataPlane(*piece) ? o : 0;
}

// The polygons of an area as contour numbers, the outer contour first: the
// main polygon (the main contour and the holes of a multipolygon flagged
// 0, or every subobject of a plain area), then each separate polygon of a
// multipolygon (a subobject flagged -1) with the holes flagged with its
// number.
std::vector<std::vector<int>> PolygonsOf(TObjectInfo* info, TDataEdit& m) {
  std::vector<std::vector<int>> polygons{{0}};
  const int count = m.SubjectCount();
  if (!info->IsMultiPolygon()) {
    for (int n = 1; n <= count; ++n) polygons[0].push_back(n);
    return polygons;
  }
  std::vector<int> polygonOf(size_t(count) + 1, -1);
  polygonOf[0] = 0;
  for (int n = 1; n <= count; ++n) {
    const int flag = info->GetSubjectMultiFlag(n);
    if (flag == -1) {
      polygonOf[size_t(n)] = int(polygons.size());
      polygons.push_back({n});
    } else if (flag >= 0 && flag < n && polygonOf[size_t(flag)] >= 0 &&
               polygons[size_t(polygonOf[size_t(flag)])].front() == flag) {
      polygons[size_t(polygonOf[size_t(flag)])].push_back(n);
    }
  }
  return polygons;
}

// The metric of one polygon of `source` (contour numbers, outer first).
int PolygonMetric(TDataEdit& target, TDataEdit& source, const std::vector<int>& contours) {
  std::vector<overlay::Ring> holes;
  for (size_t i = 1; i < contours.size(); ++i) holes.push_back(pcContourPoints(source, contours[i]));
  return unionrings::WritePolygon(target, kIdDouble2, pcContourPoints(source, contours[0]), holes);
}

overlay::Polygon PieceOf(TDataEdit& piece) {
  overlay::Polygon part{pcContourPoints(piece, 0), {}};
  for (int n = 1; n <= piece.SubjectCount(); ++n) part.holes.push_back(pcContourPoints(piece, n));
  return part;
}

// A plane copy, rounded to 1e-6 unless its map keeps geodetic coordinates
// of a finer precision kind.
bool PlaneCopy(TObjectInfo* info, TDataEdit& copy) {
  if (!info->PutDataPlane(copy)) return false;
  TMap* map = info->Map();
  if (!(map->IsGeo() && map->GetPrecisionType() != 1)) copy.RoundObject();
  return true;
}

// The union of two areas of which at least one has several polygons: each
// polygon of the second is united with every polygon gathered so far that
// it meets (the polygons of the first to begin with); a polygon that meets
// none stays a polygon of its own. A united polygon takes the place of the
// first gathered polygon it took in. False when no two polygons meet.
bool UnitePolygons(TDataEdit& firstCopy, const std::vector<std::vector<int>>& firstPolygons, TDataEdit& secondCopy,
                   const std::vector<std::vector<int>>& secondPolygons, double adjust, double base,
                   std::vector<overlay::Polygon>& gathered) {
  constexpr size_t kNone = size_t(-1);
  TDataEdit x, y;
  for (const std::vector<int>& contours : firstPolygons) {
    if (!PolygonMetric(x, firstCopy, contours)) return false;
    gathered.push_back(PieceOf(x));
  }
  auto engine = std::make_unique<TObjectUnion>();
  bool united = false;
  for (const std::vector<int>& contours : secondPolygons) {
    if (!PolygonMetric(y, secondCopy, contours)) return false;
    size_t place = kNone;
    // A polygon grown by a union may meet one it missed before: the scan
    // repeats until nothing more joins.
    for (bool joined = true; joined;) {
      joined = false;
      for (size_t i = 0; i < gathered.size() && !joined; ++i) {
        if (i == place || !unionrings::WritePolygon(x, kIdDouble2, gathered[i])) continue;
        if (!engine->LoadObjects(x, y, 1, adjust, base)) continue;
        TDataEdit* piece = engine->GetObjectW();
        if (!piece) continue;
        if (place == kNone) {
          place = i;
        } else {
          gathered.erase(gathered.begin() + long(i));
          if (i < place) --place;
        }
        gathered[place] = PieceOf(*piece);
        if (!unionrings::WritePolygon(y, kIdDouble2, gathered[place])) return false;
        united = joined = true;
      }
    }
    if (place == kNone) gathered.push_back(PieceOf(y));
  }
  return united;
}

// A metric of polygons: a multipolygon when there are several (each
// further outer contour flagged -1, each hole with its outer contour's
// number), else a plain area.
int WritePolygons(TDataEdit& m, const std::vector<overlay::Polygon>& polygons) {
  std::vector<overlay::Ring> rings;
  std::vector<int> flags;
  for (const overlay::Polygon& p : polygons) {
    const int outer = int(rings.size());
    rings.push_back(p.shell);
    flags.push_back(-1);
    for (const overlay::Ring& h : p.holes) {
      rings.push_back(h);
      flags.push_back(outer);
    }
  }
  if (rings.empty()) return 0;
  if (!unionrings::WritePolygon(m, kIdDouble2, rings[0], std::vector<overlay::Ring>(rings.begin() + 1, rings.end())))
    return 0;
  if (polygons.size() < 2) return 1;
  if (!m.SetMultiPolygon(1, 0)) return 0;
  for (size_t n = 1; n < flags.size(); ++n)
    if (!m.Data().SetSubjectMultiFlag(int(n), flags[n]) && flags[n] != 0) return 0;
  return 1;
}

HOBJ ObjectsUnion(HOBJ a, HOBJ b, HOBJ r, int mode, double precision) {
  TObjectInfo *first = ObjectOf(a), *second = ObjectOf(b), *result = ObjectOf(r);
  if (!first || !second || !result || !first->Map() || !second->Map() || (mode != 0 && mode != 1)) return 0;
  TDataEdit firstCopy, secondCopy;
  if (!PlaneCopy(first, firstCopy) || !PlaneCopy(second, secondCopy)) return 0;
  const double adjust = PairPrecision(first, second, precision), base = PairPrecision(first, second, 0.0);
  if (mode == 1) {
    const std::vector<std::vector<int>> firstPolygons = PolygonsOf(first, firstCopy),
                                        secondPolygons = PolygonsOf(second, secondCopy);
    if (firstPolygons.size() > 1 || secondPolygons.size() > 1) {
      std::vector<overlay::Polygon> polygons;
      TDataEdit united;
      if (!UnitePolygons(firstCopy, firstPolygons, secondCopy, secondPolygons, adjust, base, polygons)) return 0;
      return WritePolygons(united, polygons) && result->GetDataPlane(united) ? r : 0;
    }
  }
  TObjectUnion engine;
  if (!engine.LoadObjects(firstCopy, secondCopy, mode, adjust, base)) return 0;
  TDataEdit* united = engine.GetObjectW();
  return united && result->GetDataPlane(*united) ? r : 0;
}

// The parts of the second object outside the first, from plane copies made
// at creation (so the result does not depend on the handles staying
// valid). A line of several parts in mode 0 is walked part after part.
struct ConsentResult {
  TObjectConsent engine;
  TDataEdit area, other, part;
  int mode = 0, current = 0, parts = 0;
  double tolerance = 0;

  // Loads part n of the line alone; 1, or 0.
  int LoadPart(int n) {
    current = n;
    if (!unionrings::WritePolygon(part, kIdDouble2, pcContourPoints(other, n), {})) return 0;
    return engine.LoadObjects(part, area, 0, 0, tolerance);
  }
};

HANDLE ObjectsConsent(HOBJ a, HOBJ b, int mode, double precision) {
  TObjectInfo *first = ObjectOf(a), *second = ObjectOf(b);
  if (!first || !second || (mode != 0 && mode != 1)) return 0;
  auto result = std::make_unique<ConsentResult>();
  result->mode = mode;
  result->tolerance = PairPrecision(first, second, precision);
  if (!first->PutDataPlane(result->area) || !second->PutDataPlane(result->other)) return 0;
  // Objects apart are not refused: the remainder is then the second whole.
  int loaded;
  if (mode == 0 && result->other.SubjectCount() > 0) {
    result->parts = result->other.SubjectCount();
    loaded = result->LoadPart(0);
  } else {
    loaded = result->engine.LoadObjects(result->other, result->area, mode, 0, result->tolerance);
  }
  return loaded ? HANDLE(result.release()) : 0;
}

HOBJ NextConsent(HANDLE h, HOBJ o) {
  TObjectInfo* out = ObjectOf(o);
  if (!out) return 0;
  ConsentResult* r = reinterpret_cast<ConsentResult*>(h);
  for (;;) {
    if (TDataEdit* piece = r->engine.GetNextObject()) return out->GetDataPlane(*piece) ? o : 0;
    if (r->mode != 0 || r->current >= r->parts || !r->LoadPart(r->current + 1)) return 0;
  }
}

// ---- Crossing results ----

// The pieces of the second object inside the first: those of the separate
// polygons of multipolygons (gathered at creation, delivered first, the
// last gathered first), then those of the engine loaded with the two main
// polygons.
struct CrossResult {
  TObjectCutSubLine engine;
  std::vector<overlay::Polygon> gathered;
  TDataEdit piece;
};

// Cuts one polygon of the first by one of the second into `out`.
void GatherPieces(TDataEdit& area, TDataEdit& other, int mode, double tolerance, int checkHoles,
                  std::vector<overlay::Polygon>& out) {
  auto engine = std::make_unique<TObjectCutSubLine>();
  engine->CheckHoles = checkHoles;
  if (!engine->LoadObjects(area, other, mode, tolerance, 1)) return;
  while (TDataEdit* piece = engine->TObjectCut::GetNextObject()) out.push_back(PieceOf(*piece));
}

HANDLE CrossPieces(HOBJ a, HOBJ b, int flags, double precision) {
  TObjectInfo *first = ObjectOf(a), *second = ObjectOf(b);
  const int mode = flags & 0x1F, checkHoles = flags & 0x20 ? 1 : 0;
  if (!first || !second || (mode != 0 && mode != 1)) return 0;
  const double tolerance = PairPrecision(first, second, precision);
  if (!first->IsCrossObjectFrame(second, tolerance)) return 0;
  TDataEdit firstCopy, secondCopy;
  if (!first->PutDataPlane(firstCopy) || !second->PutDataPlane(secondCopy)) return 0;
  auto result = std::make_unique<CrossResult>();
  result->engine.CheckHoles = checkHoles;
  result->engine.MultiFlag = 0;
  // Every pair of polygons but the two main ones is cut here; the polygons
  // of one multipolygon do not overlap, so the pieces do not either.
  const std::vector<std::vector<int>> firstPolygons = PolygonsOf(first, firstCopy);
  const std::vector<std::vector<int>> secondPolygons =
      mode == 1 ? PolygonsOf(second, secondCopy) : std::vector<std::vector<int>>{};
  TDataEdit firstMain, secondMain;
  TDataEdit* area = &firstCopy;
  TDataEdit* other = &secondCopy;
  if (firstPolygons.size() > 1) {
    if (!PolygonMetric(firstMain, firstCopy, firstPolygons[0])) return 0;
    area = &firstMain;
  }
  if (secondPolygons.size() > 1) {
    if (!PolygonMetric(secondMain, secondCopy, secondPolygons[0])) return 0;
    other = &secondMain;
  }
  if (firstPolygons.size() > 1 || secondPolygons.size() > 1) {
    TDataEdit x, y;
    for (size_t i = 0; i < firstPolygons.size(); ++i) {
      if (i > 0 && !PolygonMetric(x, firstCopy, firstPolygons[i])) return 0;
      TDataEdit& polygon = i == 0 ? *area : x;
      if (secondPolygons.size() <= 1) {
        if (i > 0) GatherPieces(polygon, *other, mode, tolerance, checkHoles, result->gathered);
        continue;
      }
      for (size_t j = 0; j < secondPolygons.size(); ++j) {
        if (i == 0 && j == 0) continue;
        if (j > 0 && !PolygonMetric(y, secondCopy, secondPolygons[j])) return 0;
        GatherPieces(polygon, j == 0 ? *other : y, mode, tolerance, checkHoles, result->gathered);
      }
    }
    // Delivered last gathered first, as the engine's gathered parts are.
    std::reverse(result->gathered.begin(), result->gathered.end());
  }
  if (!result->engine.LoadObjects(*area, *other, mode, tolerance, 1) && result->gathered.empty()) return 0;
  return HANDLE(result.release());
}

HANDLE ObjectsCrossSquare(HOBJ a, HOBJ b, double precision) {
  TObjectInfo *first = ObjectOf(a), *second = ObjectOf(b);
  if (!first || !second || first->ObjectLocal() != 1 || second->ObjectLocal() != 1) return 0;
  return CrossPieces(a, b, 0x21, precision);
}

HOBJ NextCross(HANDLE h, HOBJ o) {
  TObjectInfo* out = ObjectOf(o);
  if (!out) return 0;
  CrossResult* r = reinterpret_cast<CrossResult*>(h);
  if (!r->gathered.empty()) {
    const overlay::Polygon part = std::move(r->gathered.back());
    r->gathered.pop_back();
    return unionrings::WritePolygon(r->piece, kIdDouble2, part) && out->GetDataPlane(r->piece) ? o : 0;
  }
  return r->engine.GetNextObject(out) ? o : 0;
}

int CheckOverlap(HOBJ x, HOBJ y, double precision);

// Two areas united: overlapping or touching ones by the union engine,
// areas apart by bridges within the connection limit.
HOBJ SquareObjectsUnion(HOBJ a, HOBJ b, HOBJ r, double precision, int extra) {
  TObjectInfo *first = ObjectOf(a), *second = ObjectOf(b), *result = ObjectOf(r);
  if (!first || !second || !result || !first->Map()) return 0;
  if (first->ObjectLocal() != 1 || second->ObjectLocal() != 1) return 0;
  if (CheckOverlap(a, b, 0) != 4) return ObjectsUnion(a, b, r, 1, precision);
  TSquareUnion engine;
  return engine.Union((long long)first, (long long)second, (long long)result, precision, extra) ? r : 0;
}

// ---- Relations ----

bool InsideOrOn(int code) { return code == 1 || code == 3 || code == 4; }

// The inside test of two main contours: the first object's first point in
// the second's main contour, then the other way round.
int InsideTest(TDataEdit& a, TDataEdit& b, int firstInside, int secondInside) {
  double ax, ay, bx, by;
  if (!a.PointXY(1, 0, ax, ay) || !b.PointXY(1, 0, bx, by)) return 0;
  const int o = b.Inside(ax, ay, 0);
  if (InsideOrOn(o)) return firstInside;
  const int u = a.Inside(bx, by, 0);
  if (InsideOrOn(u)) return secondInside;
  return o || u ? 4 : 0;
}

// Whether a load of the crossing engine finds crossings.
bool Crosses(TDataEdit& a, TDataEdit& b, int mode, int secondSubject, int firstSubject) {
  TPointCross engine;
  return engine.LoadObjects(a, b, mode, secondSubject, firstSubject, -1) && engine.CrossCount > 0;
}

int CheckInsideObject(HOBJ x, HOBJ y) {
  TObjectInfo *first = ObjectOf(x), *second = ObjectOf(y);
  if (!first || !second) return 0;
  if (!first->IsCrossObjectFrame(second, 0)) return 4;
  TDataEdit a, b;
  if (!first->PutDataPlane(a) || !second->PutDataPlane(b)) return 0;
  if (Crosses(a, b, 0, 0, 0)) return 3;
  return InsideTest(a, b, 1, 2);
}

// As CheckInsideObject, with the holes of the containing object: an object
// found inside is tested against each hole of the other (3 it crosses the
// hole, `inHole` it lies in it).
int HoleTest(TDataEdit& inner, TDataEdit& outer, bool innerFirst, int inside, int inHole) {
  double x, y;
  if (!inner.PointXY(1, 0, x, y)) return 0;
  for (int i = 1; i <= outer.SubjectCount(); ++i) {
    const bool crosses = innerFirst ? Crosses(inner, outer, 0, i, 0) : Crosses(outer, inner, 0, 0, i);
    if (crosses) return 3;
    if (InsideOrOn(outer.Inside(x, y, i))) return inHole;
  }
  return inside;
}

int CheckInsideObjectEx(HOBJ x, HOBJ y) {
  TObjectInfo *first = ObjectOf(x), *second = ObjectOf(y);
  if (!first || !second) return 0;
  if (!first->IsCrossObjectFrame(second, 0)) return 4;
  TDataEdit a, b;
  if (!first->PutDataPlane(a) || !second->PutDataPlane(b)) return 0;
  if (Crosses(a, b, 0, 0, 0)) return 3;
  const int code = InsideTest(a, b, 1, 2);
  if (code == 1) return HoleTest(a, b, true, 1, -1);
  if (code == 2) return HoleTest(b, a, false, 2, -2);
  return code;
}

// A point of contour m of `other` strictly inside the main contour of
// `area`: its first such vertex, else the midpoint of its first side whose
// midpoint lies strictly inside (the midpoint is the point written).
bool InnerPointOf(TDataEdit& area, TDataEdit& other, int m, DOUBLEPOINT* point) {
  const int count = other.SubjectPointCount(m);
  double x, y, nx, ny;
  for (int k = 1; k <= count; ++k)
    if (other.PointXY(k, m, x, y) && area.Inside(x, y, 0) == 1) {
      *point = {x, y};
      return true;
    }
  for (int k = 1; k < count; ++k)
    if (other.PointXY(k, m, x, y) && other.PointXY(k + 1, m, nx, ny) &&
        area.Inside((x + nx) / 2, (y + ny) / 2, 0) == 1) {
      *point = {(x + nx) / 2, (y + ny) / 2};
      return true;
    }
  return false;
}

// The crossings of contour `firstSubject` of a with contour `secondSubject`
// of b decide: the first crossing not on a vertex of contour `onContour`
// of `vertexOwner`; else a vertex or side midpoint of one object strictly
// inside the other (`areasOnly`: only where the containing one is an
// area). 3 with a common point, 5 when none is found (the point keeps the
// first crossing), -1 when they do not cross.
int CrossingPoint(TDataEdit& a, TDataEdit& b, int secondSubject, int firstSubject, TDataEdit& vertexOwner,
                  int onContour, bool firstArea, bool secondArea, DOUBLEPOINT* point) {
  TPointCross engine;
  if (!engine.LoadObjects(a, b, 0, secondSubject, firstSubject, -1) || engine.CrossCount == 0) return -1;
  *point = {engine.FirstCross[0].X, engine.FirstCross[0].Y};
  for (int i = 0; i < engine.CrossCount; ++i)
    if (vertexOwner.Inside(engine.FirstCross[i].X, engine.FirstCross[i].Y, onContour) != 3) {
      *point = {engine.FirstCross[i].X, engine.FirstCross[i].Y};
      return 3;
    }
  if (firstArea && InnerPointOf(a, b, secondSubject, point)) return 3;
  if (secondArea && InnerPointOf(b, a, firstSubject, point)) return 3;
  return 5;
}

int CheckInsideObjectPoint(HOBJ x, HOBJ y, DOUBLEPOINT* point) {
  TObjectInfo *first = ObjectOf(x), *second = ObjectOf(y);
  if (!first || !second) return 0;
  if (!first->IsCrossObjectFrame(second, 0)) return 4;
  TDataEdit a, b;
  if (!first->PutDataPlane(a) || !second->PutDataPlane(b)) return 0;
  const bool firstArea = first->ObjectLocal() == 1, secondArea = second->ObjectLocal() == 1;
  const int crossed = CrossingPoint(a, b, 0, 0, a, 0, firstArea, secondArea, point);
  if (crossed >= 0) return crossed;
  const int code = InsideTest(a, b, 1, 2);
  if (code != 1 && code != 2) return code;
  // The inner object against each hole of the other.
  TDataEdit& inner = code == 1 ? a : b;
  TDataEdit& outer = code == 1 ? b : a;
  double px, py;
  if (!inner.PointXY(1, 0, px, py)) return 0;
  for (int i = 1; i <= outer.SubjectCount(); ++i) {
    TDataEdit hole;
    if (!unionrings::WritePolygon(hole, kIdDouble2, pcContourPoints(outer, i), {})) return 0;
    const int r = code == 1 ? CrossingPoint(inner, hole, 0, 0, hole, 0, true, false, point)
                            : CrossingPoint(hole, inner, 0, 0, hole, 0, false, true, point);
    if (r >= 0) return r;
    if (InsideOrOn(outer.Inside(px, py, i))) return code == 1 ? -1 : -2;
  }
  return code;
}

// Whether a piece counts as a common or remaining part: in area mode a
// ring of at least 4 points, in line mode any piece.
template <class Engine>
bool HasPiece(Engine& engine, int mode) {
  while (TDataEdit* piece = engine.GetNextObject())
    if (mode != 1 || piece->SubjectPointCount(0) >= 4) return true;
  return false;
}

// The copies and engines of the relation code, kept per thread from one
// call to the next: their buffers and lists are reused instead of being
// allocated and zeroed for every pair. Each call starts them from their
// initial state.
struct OverlapScratch {
  TDataEdit a, b;
  TObjectCut cut;
  TObjectConsent consent;
};

OverlapScratch& OverlapEngines() {
  thread_local OverlapScratch scratch;
  return scratch;
}

double TotalArea(const std::vector<overlay::Polygon>& pieces) {
  double total = 0;
  for (const overlay::Polygon& p : pieces) {
    total += std::fabs(overlay::SignedArea(p.shell));
    for (const overlay::Ring& h : p.holes) total -= std::fabs(overlay::SignedArea(h));
  }
  return total;
}

double RingLength(const overlay::Ring& r) {
  double total = 0;
  for (size_t k = 1; k < r.size(); ++k) total += std::hypot(r[k].X - r[k - 1].X, r[k].Y - r[k - 1].Y);
  return total;
}

// The relation code of an area against an object when either has several
// polygons or the second is a line of several parts: every polygon and
// every part takes part. The common part (area, or line strictly inside),
// the second's remainder outside the first and the first's outside the
// second come from the overlay; a meeting of the contours tells a touch
// (5, 6) from a lying apart (2, 4). The codes mean what they mean for
// single contours.
int OverlapOfParts(TDataEdit& a, TDataEdit& b, int mode, double tolerance) {
  const std::vector<overlay::Ring> ra = unionrings::Contours(a, true), rb = unionrings::Contours(b, true);
  bool met = false;
  std::vector<crossing::Hit> hits;
  for (size_t i = 0; i < ra.size() && !met; ++i)
    for (size_t j = 0; j < rb.size() && !met; ++j) {
      hits.clear();
      crossing::FindHits(ra[i], true, rb[j], mode == 1, tolerance, true, hits);
      met = !hits.empty();
    }
  bool common = false, remainder = false, firstOutside = true;
  if (mode == 1) {
    const double small = tolerance * tolerance;
    common = TotalArea(overlay::Overlay(ra, rb, overlay::kIntersection, tolerance)) > small;
    remainder = TotalArea(overlay::Overlay(rb, ra, overlay::kDifference, tolerance)) > small;
    firstOutside = TotalArea(overlay::Overlay(ra, rb, overlay::kDifference, tolerance)) > small;
  } else {
    crossing::RegionTester inside;
    std::vector<overlay::Ring> region;
    for (const overlay::Ring& r : ra) region.push_back(r);
    inside.Build(region, tolerance);
    for (const overlay::Ring& part : rb) {
      for (const overlay::Ring& piece : overlay::ClipLine(part, ra, true, tolerance)) {
        if (RingLength(piece) <= tolerance) continue;
        // A stretch along the contour is no common part.
        for (size_t k = 1; k < piece.size() && !common; ++k)
          common = inside.Locate((piece[k - 1].X + piece[k].X) / 2, (piece[k - 1].Y + piece[k].Y) / 2) == 1;
      }
      for (const overlay::Ring& piece : overlay::ClipLine(part, ra, false, tolerance))
        remainder = remainder || RingLength(piece) > tolerance;
    }
  }
  if (common && !firstOutside) return 1;
  if (common && remainder) return 3;
  if (common) return met ? 5 : 2;
  return met ? 6 : 4;
}

// Whether the relation needs every part: an area of several polygons, or
// a second object of several polygons or line parts.
bool SeveralParts(TDataEdit& a, TDataEdit& b, int mode) {
  if (a.SubjectCount() > 0 && overlay::ShellCount(unionrings::Contours(a, true)) > 1) return true;
  if (b.SubjectCount() == 0) return false;
  return mode != 1 || overlay::ShellCount(unionrings::Contours(b, true)) > 1;
}

// How two objects lie (codes of mapCheckOverlap in objcross.h).
int CheckOverlap(HOBJ x, HOBJ y, double precision) {
  TObjectInfo *first = ObjectOf(x), *second = ObjectOf(y);
  if (!first || !second || !first->Metric().Metric() || !second->Metric().Metric()) return 0;
  if (!first->MainContourClosed()) return 0;
  const double tolerance = PairPrecision(first, second, precision);
  if (!first->IsCrossObjectFrame(second, tolerance)) return 4;
  OverlapScratch& scratch = OverlapEngines();
  TDataEdit &a = scratch.a, &b = scratch.b;
  if (!first->PutDataPlane(a) || !second->PutDataPlane(b)) return 0;
  const int mode = b.IsClosedSubject(0) ? 1 : second->ObjectLocal();
  if ((mode == 0 || mode == 1) && SeveralParts(a, b, mode)) return OverlapOfParts(a, b, mode, tolerance);
  TObjectCut& cut = scratch.cut;
  cut.InitObjectCut();
  cut.CrossCount = cut.MultiFlag = 0;
  if (!cut.LoadObjects(a, b, mode, tolerance, 0) || cut.CrossCount == 0)
    return InsideTest(a, b, 1, 2);  // no crossing: which one holds the other
  bool firstTouches = true, secondTouches = true;
  for (int i = 0; i < cut.CrossCount; ++i) {
    firstTouches = firstTouches && cut.FirstCross[i].State == 3;
    secondTouches = secondTouches && cut.SecondCross[i].State == 3;
  }
  if (firstTouches) return 1;
  if (secondTouches) return 5;
  const bool common = HasPiece(cut, mode);
  // The remainder engine works on the overlay alone (no crossing lists);
  // it only has to tell whether a piece comes.
  TObjectConsent& consent = scratch.consent;
  consent.ErrorCode = 0;
  const bool remainder = consent.TestPiece(b, a, mode, 0, tolerance) > 0;
  if (common && remainder) return 3;
  if (common) return 5;
  if (remainder) return 6;
  return InsideTest(a, b, 1, 2);
}

// The point-in-contour code of a point in the document's plane metres
// against subobject n, on a plane copy (the same coordinates the point is
// given in, whatever the map stores).
int CheckInsidePoint(HOBJ o, int n, const DOUBLEPOINT* point) {
  TObjectInfo* info = ObjectOf(o);
  if (!info) return 0;
  TDataEdit copy;
  if (!info->PutDataPlane(copy) || n < 0 || n > copy.SubjectCount()) return 0;
  return copy.Inside(point->X, point->Y, n);
}

// Equal main contours: the same number of points, pairwise within 1e-6.
int CompareObject(HOBJ x, HOBJ y) {
  TObjectInfo *first = ObjectOf(x), *second = ObjectOf(y);
  if (!first || !second) return 0;
  TDataEdit a, b;
  if (!first->PutDataPlane(a) || !second->PutDataPlane(b)) return 0;
  const int count = a.SubjectPointCount(0);
  if (count != b.SubjectPointCount(0)) return 0;
  for (int k = 1; k <= count; ++k) {
    double ax, ay, bx, by;
    if (!a.PointXY(k, 0, ax, ay) || !b.PointXY(k, 0, bx, by)) return 0;
    if (std::fabs(ax - bx) > 1e-6 || std::fabs(ay - by) > 1e-6) return 0;
  }
  return 1;
}

// Whether the contours cross or touch: the separate polygons of
// multipolygons against the other whole (mode 1), then the two whole
// objects (mode 0).
int ObjectsCross(HOBJ x, HOBJ y) {
  TObjectInfo *first = ObjectOf(x), *second = ObjectOf(y);
  if (!first || !second) return 0;
  if (!first->IsCrossObjectFrame(second, 0)) return 0;
  TDataEdit a, b;
  if (!first->PutDataPlane(a) || !second->PutDataPlane(b)) return 0;
  // The flagged subobjects (separate polygons) of a multipolygon.
  auto separate = [](TObjectInfo* info, TDataEdit& plane) {
    std::vector<int> parts;
    if (info->IsMultiPolygon())
      for (int j = 1; j <= plane.SubjectCount(); ++j)
        if (info->GetSubjectMultiFlag(j)) parts.push_back(j);
    return parts;
  };
  const std::vector<int> ofFirst = separate(first, a), ofSecond = separate(second, b);
  for (int j : ofFirst)
    if (Crosses(a, b, 1, 0, j)) return 1;
  for (int j : ofSecond)
    if (Crosses(a, b, 1, j, 0)) return 1;
  // Two separate polygons may meet where neither main contour does.
  for (int i : ofFirst)
    for (int j : ofSecond)
      if (Crosses(a, b, 1, j, i)) return 1;
  return Crosses(a, b, 0, 0, 0) ? 1 : 0;
}

// Where the cut p1 p2 meets the sides of subobject n from point `first` to
// `last` (plane metres); see mapCrossCutAndSubject.
int CrossCutAndSubject(HOBJ o, const DOUBLEPOINT* p1, const DOUBLEPOINT* p2, int first, int last,
                       ::NUMBERPOINT* out1, ::NUMBERPOINT* out2, int n, double precision) {
  TObjectInfo* info = ObjectOf(o);
  if (!info || first < 1) return 0;
  TDataEdit copy;
  if (!info->PutDataPlane(copy) || n < 0 || n > copy.SubjectCount()) return 0;
  const int count = copy.SubjectPointCount(n);
  if (count < first || count < last) return 0;
  out1->Number = out1->Kind = out1->Vertex = 0;
  out2->Number = out2->Kind = out2->Vertex = 0;
  auto onSegment = [&](const DOUBLEPOINT* a, const DOUBLEPOINT* b, const DOUBLEPOINT* q) {
    TMEASUREDATA data{};
    return tms::InsidePointCut(a, b, q, precision) && tms::Distance(&data, q, a, b) < precision;
  };
  auto at = [&](const DOUBLEPOINT* a, const DOUBLEPOINT* b) { return tms::DistancePoint(a, b) < precision; };
  auto put = [](::NUMBERPOINT* out, const DOUBLEPOINT& p, int number, int kind, int vertex) {
    out->X = p.X;
    out->Y = p.Y;
    out->Number = number;
    out->Kind = kind;
    out->Vertex = vertex;
  };
  // An end of the cut when the vertex lies at it, else the vertex's place
  // on the cut: the code of the end (-1, -2) or 1.
  auto onCut = [&](const DOUBLEPOINT& vertex, const DOUBLEPOINT& prevPoint, DOUBLEPOINT& out) {
    if (at(&vertex, p1)) return out = *p1, -1;
    if (at(&vertex, p2)) return out = *p2, -2;
    const DOUBLEPOINT three[3] = {*p1, *p2, prevPoint};
    if (!copy.SeekVirtualPointOnSegment(vertex.X, vertex.Y, three, &out)) out = vertex;
    return 1;
  };
  DOUBLEPOINT prev, next;
  if (!copy.PointXY(first, n, prev.X, prev.Y)) return 0;
  // The cut's line values at the vertices, formed relative to its first end.
  double dPrev = tms::LineValue(*p1, *p2, prev);
  int code = 0;
  for (int i = first; i < last; ++i) {
    if (!copy.PointXY(i + 1, n, next.X, next.Y)) return 0;
    const double dNext = tms::LineValue(*p1, *p2, next);
    DOUBLEPOINT p;
    if (onSegment(p1, p2, &prev)) {
      code = onCut(prev, prev, p);
      put(out1, p, i, 1, i);
    }
    if (onSegment(p1, p2, &next)) {
      const int answer = onCut(next, prev, p);
      put(out2, p, i + 1, 1, i + 1);
      return answer;
    }
    if (onSegment(&prev, &next, p1)) {
      if (at(&prev, p1)) {
        if (!out1->Number) put(out1, *p1, i, 1, i);
      } else if (at(&next, p1)) {
        if (!out2->Number) put(out2, *p1, i + 1, 1, i + 1);
      } else if (!out1->Number) {
        put(out1, *p1, i, 0, 0);
      }
      code = -1;
    }
    if (onSegment(&prev, &next, p2)) {
      if (at(&prev, p2)) {
        if (!out1->Number) put(out1, *p2, i, 1, i), code = -2;
      } else if (at(&next, p2)) {
        if (out2->Number) return code;
        put(out2, *p2, i + 1, 1, i + 1);
        code = -2;
      } else if (!out1->Number) {
        put(out1, *p2, i, 0, 0);
        code = -2;
      } else {
        if (out2->Number) return code;
        put(out2, *p2, i, 0, 0);
        code = -1;
      }
    }
    if (out2->Number || out1->Number) return code;
    if (std::fabs(dPrev) >= precision && std::fabs(dNext) >= precision && (dPrev < 0) != (dNext < 0)) {
      DOUBLEPOINT cross;
      if (tms::CrossLines(*p1, *p2, prev, next, &cross) && tms::InsidePointCut(p1, p2, &cross, precision) &&
          tms::InsidePointCut(&prev, &next, &cross, precision)) {
        put(out1, cross, i, 0, 0);
        out2->Number = 0;
        return 1;
      }
    }
    prev = next;
    dPrev = dNext;
  }
  return 0;
}

int CrossCutData(const DOUBLEPOINT* p1, const DOUBLEPOINT* p2, const DOUBLEPOINT* p3, const DOUBLEPOINT* p4,
                 DOUBLEPOINT* c1, DOUBLEPOINT* c2, double precision) {
  TMEASUREDATA data{};
  return tms::CrossCutData(&data, p1, p2, p3, p4, c1, c2, precision);
}

int InsertPointCross(HOBJ a, HOBJ b) {
  TObjectInfo *first = ObjectOf(a), *second = ObjectOf(b);
  return first && second ? first->InsertPointCross(second) : 0;
}

}  // namespace
}  // namespace kst

extern "C" {

KST_API double mapSetPrecision(HOBJ info, double value) {
  return KST_TRY(0.0, kst::ObjectOf(info), kst::unionrings::ObjectPrecision(kst::ObjectOf(info), value));
}

KST_API HANDLE mapCreateObjectCrossPointsEx(HOBJ first, HOBJ second, double precision) {
  return KST_TRY(HANDLE(0), first && second, kst::CrossPoints(first, second, precision));
}
KST_API HANDLE mapCreateObjectCrossPoints(HOBJ first, HOBJ second) {
  return KST_TRY(HANDLE(0), first && second, kst::CrossPoints(first, second, 0.0));
}
KST_API HANDLE mapCreateSubjectCrossPointsEx(HOBJ first, HOBJ second, int firstSubject, int secondSubject,
                                             double precision) {
  return KST_TRY(HANDLE(0), first && second, kst::SubjectCrossPoints(first, second, firstSubject, secondSubject, precision));
}
KST_API HANDLE mapCreateSubjectCrossPoints(HOBJ first, HOBJ second, int firstSubject, int secondSubject) {
  return KST_TRY(HANDLE(0), first && second, kst::SubjectCrossPoints(first, second, firstSubject, secondSubject, 0.0));
}
KST_API int mapGetCrossCount(HANDLE list) {
  return KST_TRY(0, list, reinterpret_cast<kst::TPointCrossObject*>(list)->PointCount);
}
KST_API int mapGetCrossPoint(HANDLE list, int number, CROSSPOINT* point) {
  return KST_TRY(0, list && point, kst::CrossPoint(list, number, point));
}
KST_API void mapFreeCrossPoints(HANDLE list) { KST_TRY_VOID(list, delete reinterpret_cast<kst::TPointCrossObject*>(list)); }

KST_API HANDLE mapCreateObjectCutByLine(HOBJ line, HOBJ info, int mode, double precision) {
  return KST_TRY(HANDLE(0), line && info, kst::CutByLine(line, info, mode, precision));
}
KST_API HOBJ mapGetNextCut(HANDLE cut, HOBJ out) { return KST_TRY(HOBJ(0), cut && out, kst::NextCut(cut, out)); }
KST_API void mapFreeObjectsCut(HANDLE cut) { KST_TRY_VOID(cut, delete reinterpret_cast<kst::TObjectCutByLine*>(cut)); }

KST_API HANDLE mapCreateObjectsConsent(HOBJ first, HOBJ second, int mode, double precision) {
  return KST_TRY(HANDLE(0), first && second, kst::ObjectsConsent(first, second, mode, precision));
}
KST_API HOBJ mapGetNextConsent(HANDLE consent, HOBJ out) {
  return KST_TRY(HOBJ(0), consent && out, kst::NextConsent(consent, out));
}
KST_API void mapFreeObjectsConsent(HANDLE consent) {
  KST_TRY_VOID(consent, delete reinterpret_cast<kst::ConsentResult*>(consent));
}

KST_API HANDLE mapCreateObjectsCross(HOBJ first, HOBJ second, int flags, double precision) {
  return KST_TRY(HANDLE(0), first && second, kst::CrossPieces(first, second, flags, precision));
}
KST_API HANDLE mapCreateObjectsCrossSquare(HOBJ first, HOBJ second, double precision) {
  return KST_TRY(HANDLE(0), first && second, kst::ObjectsCrossSquare(first, second, precision));
}
KST_API HOBJ mapGetNextCross(HANDLE cross, HOBJ out) {
  return KST_TRY(HOBJ(0), cross && out, kst::NextCross(cross, out));
}
KST_API void mapFreeObjectsCross(HANDLE cross) {
  KST_TRY_VOID(cross, delete reinterpret_cast<kst::CrossResult*>(cross));
}
KST_API HOBJ mapSquareObjectsUnion(HOBJ first, HOBJ second, HOBJ result, double precision, int extra) {
  return KST_TRY(HOBJ(0), first && second && result, kst::SquareObjectsUnion(first, second, result, precision, extra));
}

KST_API HOBJ mapGetObjectsUnion(HOBJ first, HOBJ second, HOBJ result, int mode, double precision) {
  return KST_TRY(HOBJ(0), first && second && result, kst::ObjectsUnion(first, second, result, mode, precision));
}

KST_API int mapCheckInsideObject(HOBJ first, HOBJ second) {
  return KST_TRY(0, first && second, kst::CheckInsideObject(first, second));
}
KST_API int mapCheckInsideObjectEx(HOBJ first, HOBJ second) {
  return KST_TRY(0, first && second, kst::CheckInsideObjectEx(first, second));
}
KST_API int mapCheckOverlap(HOBJ first, HOBJ second, double precision) {
  return KST_TRY(0, first && second, kst::CheckOverlap(first, second, precision));
}
KST_API int mapCheckInsidePoint(HOBJ info, int subject, const DOUBLEPOINT* point) {
  return KST_TRY(0, info && point, kst::CheckInsidePoint(info, subject, point));
}
KST_API int mapCheckInsideObjectPoint(HOBJ first, HOBJ second, DOUBLEPOINT* point) {
  return KST_TRY(0, first && second && point, kst::CheckInsideObjectPoint(first, second, point));
}
KST_API int mapCompareObject(HOBJ first, HOBJ second) {
  return KST_TRY(0, first && second, kst::CompareObject(first, second));
}
KST_API int mapGetObjectsCross(HOBJ first, HOBJ second) {
  return KST_TRY(0, first && second, kst::ObjectsCross(first, second));
}
KST_API int mapCrossCutData(const DOUBLEPOINT* p1, const DOUBLEPOINT* p2, const DOUBLEPOINT* p3, const DOUBLEPOINT* p4,
                            DOUBLEPOINT* cross1, DOUBLEPOINT* cross2, double precision) {
  return KST_TRY(0, p1 && p2 && p3 && p4 && cross1 && cross2,
                 kst::CrossCutData(p1, p2, p3, p4, cross1, cross2, precision));
}
KST_API int mapGetPointPosition(const DOUBLEPOINT* point, const DOUBLEPOINT* start, const DOUBLEPOINT* end,
                                double precision) {
  return KST_TRY(0, point && start && end, kst::tms::PointPositionNearCut(point, start, end, precision));
}
KST_API int mapSeekPointNormalLine(const DOUBLEPOINT* start, const DOUBLEPOINT* end, DOUBLEPOINT* point1,
                                   DOUBLEPOINT* point2, double distance, const DOUBLEPOINT* base) {
  return KST_TRY(0, start && end && point1 && point2,
                 kst::tms::SeekPointNormalLine(start, end, point1, point2, distance, base));
}

KST_API int mapCrossCutAndSubject(HOBJ info, const DOUBLEPOINT* p1, const DOUBLEPOINT* p2, int first, int last,
                                  NUMBERPOINT* out1, NUMBERPOINT* out2, int subject, double precision) {
  return KST_TRY(0, info && p1 && p2 && out1 && out2,
                 kst::CrossCutAndSubject(info, p1, p2, first, last, out1, out2, subject, precision));
}

KST_API int mapInsertPointCross(HOBJ first, HOBJ second) {
  return KST_TRY(0, first && second, kst::InsertPointCross(first, second));
}

}  // extern "C"
